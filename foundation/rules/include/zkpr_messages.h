// The parser's seam to numbered messages and to the workbench.
//
// The parser signals its messages (a number and up to five text inserts) and
// loads a few message texts through these hooks, so that it can later be
// mapped onto the family's message list and message files; tests install
// their own hooks. Without hooks, signalled messages collect on a pending
// list of this seam and texts come from the built-in defaults below.
#pragma once

#include "zkfc_api.h"

#include <functional>
#include <string>
#include <vector>

struct ZKFC_API ZKPR_Message {
  long number = 0;
  std::vector<std::string> inserts;
};

class ZKFC_API ZKPR_Messages {
 public:
  using Signal_fn = std::function<void(const ZKPR_Message&)>;
  using Text_fn = std::function<std::string(long number)>;
  using Cancel_fn = std::function<bool()>;

  // Signals a message: to the installed hook, else onto the pending list.
  static void Signal(const ZKPR_Message& message);
  // The text of a message: from the installed loader, else the default.
  static std::string Text(long number);
  // The built-in text of a message number the parser uses ("" for others).
  static std::string Default_text(long number);
  // Whether the operator asked to cancel (false without a hook).
  static bool Cancel_pressed();

  static void Set_signal(Signal_fn fn);
  static void Set_text_loader(Text_fn fn);
  static void Set_cancel_check(Cancel_fn fn);

  static const std::vector<ZKPR_Message>& Pending();
  static void Purge();
};
