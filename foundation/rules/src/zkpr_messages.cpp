/*
 * Passes parser messages, message texts and cancel checks through replaceable hooks held in one
 * process-wide state. Without a signal hook messages queue up until purged, and without a text
 * loader the built-in English texts serve.
 */
#include "zkpr_messages.h"

namespace {

struct Hooks {
  ZKPR_Messages::Signal_fn signal;
  ZKPR_Messages::Text_fn text;
  ZKPR_Messages::Cancel_fn cancel;
  std::vector<ZKPR_Message> pending;
};

// Built on first use, so the hooks can be set from other static initialisers.
Hooks& State() {
  static Hooks hooks;
  return hooks;
}

}  // namespace

void ZKPR_Messages::Signal(const ZKPR_Message& message) {
  Hooks& h = State();
  // Messages queued before a hook is set are not replayed to it; they stay in Pending until Purge.
  if (h.signal)
    h.signal(message);
  else
    h.pending.push_back(message);
}

std::string ZKPR_Messages::Text(long number) {
  Hooks& h = State();
  // The loader's answer is final: an empty text from it does not fall back to the default.
  if (h.text) return h.text(number);
  return Default_text(number);
}

std::string ZKPR_Messages::Default_text(long number) {
  switch (number) {
    case 7000: return "Ambiguous abbreviation \"%1\" at line %2, column %3; it may stand for:\n%4";
    case 7023: return "End of input.";
    case 7063: return "The statement is nested too deeply: more than 1000 constructs are open at once.";
    case 7064: return "Syntax error at \"%1\", line %2, column %3; expected one of:\n%4";
    case 7153: return " in file ";
    case 7190: return "<end of statement>";
    case 7194: return "Line %1 is longer than %2 bytes.";
    case 7198: return "Line %1, column %2: the byte %3 is not valid text (a NUL byte or invalid UTF-8).";
    case 7818: return "_> ";
    // An unknown number gives an empty text, not an error.
    default: return {};
  }
}

bool ZKPR_Messages::Cancel_pressed() {
  Hooks& h = State();
  return h.cancel && h.cancel();
}

void ZKPR_Messages::Set_signal(Signal_fn fn) { State().signal = std::move(fn); }
void ZKPR_Messages::Set_text_loader(Text_fn fn) { State().text = std::move(fn); }
void ZKPR_Messages::Set_cancel_check(Cancel_fn fn) { State().cancel = std::move(fn); }
const std::vector<ZKPR_Message>& ZKPR_Messages::Pending() { return State().pending; }
void ZKPR_Messages::Purge() { State().pending.clear(); }
