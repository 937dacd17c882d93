// Helpers the interpreter's parts share: evaluating a child, releasing
// values on every way out, and raising numbered run-time errors.
#pragma once

#include <initializer_list>

#include "zkkb_engine.h"
#include "zkkb_internal.h"
#include "zkkb_var.h"
#include "zkpr_tree.h"
#include "zkst_string.h"

namespace zkkb {

// Releases a popped value when it goes, unless taken. A temporary is hidden
// while held, so that a variable operation that fails on it (and releases
// the temporary that raised) leaves it to the holder: every value is
// released exactly once on every way out.
class Held {
 public:
  explicit Held(ZKKB_Var_c* v = nullptr) { Hold(v); }
  ~Held() { Drop(); }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  ZKKB_Var_c* operator->() const { return m_v; }
  ZKKB_Var_c* get() const { return m_v; }
  // Gives the value back as it was (a temporary again).
  ZKKB_Var_c* Take() {
    ZKKB_Var_c* v = m_v;
    if (m_temp) v->Restore_tmp();
    m_v = nullptr;
    m_temp = false;
    return v;
  }
  void Reset(ZKKB_Var_c* v) {
    Drop();
    Hold(v);
  }

 private:
  void Hold(ZKKB_Var_c* v) {
    m_v = v;
    m_temp = v && v->Is_temp();
    if (m_temp) v->Hide_tmp();
  }
  void Drop() {
    if (m_v && m_temp) {
      m_v->Restore_tmp();
      m_v->Deallocate_tmp();
    }
    m_v = nullptr;
    m_temp = false;
  }
  ZKKB_Var_c* m_v = nullptr;
  bool m_temp = false;
};

inline zkpr_tree* Child(const zkpr_tree* n, uint16_t i) { return n && i < n->count ? n->u.child[i] : nullptr; }

// Executes the node and pops the value it left.
inline ZKKB_Var_c* Eval(zkpr_tree* n) {
  ZKKB_Engine::Execute(n);
  return ZKKB_Engine::Pop_arg();
}

// Signals the message and ends the run with its status.
[[noreturn]] inline void Fail(long number, std::initializer_list<const ZKST_String*> inserts) {
  Signal(number, inserts);
  ZKKB_Engine::Fatal_error(number);
}

// The full name of a variable, for messages.
inline ZKST_String Full_name(ZKKB_Var_c* v) {
  ZKST_String out;
  if (v) v->Shown_name(out);
  return out;
}

// The own text of a string value; another kind is 8012 with the running rule.
const ZKST_String& Own_text(ZKKB_Var_c* v);

// The text conversion of a value (a string answers its own text).
inline ZKST_String Text_of(ZKKB_Var_c* v) {
  ZKST_String t;
  const ZKST_String& r = v->String(t);
  return &r == &t ? t : ZKST_String(r);
}

// The text of a name leaf ("" for anything else).
inline ZKST_String Leaf_text(const zkpr_tree* n) {
  if (n && n->Is_leaf() && n->count == ZKPR_LEAF_STRING && n->u.s) return ZKST_String(*n->u.s);
  return ZKST_String();
}

}  // namespace zkkb
