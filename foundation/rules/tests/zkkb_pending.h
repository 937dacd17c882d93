// What a rule-language test reads back of a failure: the last pending
// message with its inserts, the runtime error a call ends with, and the text
// form of a variable.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "zkkb_vars.h"
#include "zkmm_message.h"
#include "zkst_string.h"

namespace kbpending {

// The number and inserts of the last pending message.
struct Pending {
  long number = 0;
  std::vector<std::string> inserts;
  bool operator==(const Pending&) const = default;
};
inline Pending LastPending() {
  Pending p;
  const long n = ZKMM_Message::Count();
  if (n == 0) return p;
  const ZKMM_Message* m = ZKMM_Message::Pending(n - 1);
  p.number = m->Id();
  for (long i = 0; i < m->InsertCount(); ++i) p.inserts.push_back(m->Insert(static_cast<int>(i)).Text());
  return p;
}
inline std::ostream& operator<<(std::ostream& os, const Pending& p) {
  os << p.number;
  for (const auto& s : p.inserts) os << " [" << s << "]";
  return os;
}

// Runs f, which must end with the runtime error of the number, and answers
// the message it left.
template <class F>
Pending RuntimeError(F&& f, long number) {
  ZKMM_Message::Purge();
  try {
    f();
    ADD_FAILURE() << "no error, expected " << number;
  } catch (const ZKKBRuntimeError& e) {
    EXPECT_EQ(e.Status(), number);
  }
  return LastPending();
}

// The text form of a variable.
inline std::string Text(ZKKB_Var_c* v) {
  ZKST_String s;
  return v->String(s).Text();
}

}  // namespace kbpending
