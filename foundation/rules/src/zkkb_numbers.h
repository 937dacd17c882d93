// What the interpreter's general path and the compact form of numeric loops
// share: the loop depth and the cancel check, the variables that name leaves
// found last time, and numbers computed without temporaries.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "zkex_exception.h"
#include "zkkb_execute.h"
#include "zkkb_float.h"
#include "zkkb_rule.h"
#include "zkkb_var.h"
#include "zkpr_parser.h"
#include "zkpr_parser_kbl.h"
#include "zksb_symbol.h"

namespace zkkb {

inline int32_t Loop_depth_change(int32_t d) {
  rule* r = ZKKB_Engine::m_rule_in_progress;
  if (!r) return 0;
  r->loop_depth += d;
  return r->loop_depth;
}

// Keeps the loop depth raised for the time of a loop and lowers it on every
// way out.
struct Loop_scope {
  Loop_scope() { Loop_depth_change(1); }
  ~Loop_scope() { Loop_depth_change(-1); }
  Loop_scope(const Loop_scope&) = delete;
  Loop_scope& operator=(const Loop_scope&) = delete;
};

// A cancel pressed during a run: every frame is unwound and the run ends
// with 7011.
[[noreturn, gnu::cold, gnu::noinline]] inline void Cancelled() {
  while (ZKKB_Engine::m_fp >= 0) {
    ZKKB_Engine::Dealloc_domain();
    --ZKKB_Engine::m_fp;
  }
  ZKKB_Engine::m_fp = -1;
  zkkb::Signal(7011, {});
  throw ZKEX_Warning(7011);
}

inline void Check_cancel() {
  if (ZKKB_Engine::m_ctrl_c_pressed) Cancelled();
}


// The variable a name leaf found last time, kept while the same frame runs
// and the table's entries of that frame and of the globals are unchanged
// (the only ones Locate_variable reads without a parent): a variable
// reference in a loop finds it again without hashing and comparing the name
// in the table. A call binds its arguments in a frame of its own, which is
// then in the same state at every call of its rule (see Call): an argument
// is kept as its place in the frame, whose variable changes from call to
// call. While no node has been freed since, the leaf is the one seen then;
// after that its name is compared (a freed leaf's place may be reused).
struct Found_variable {
  const zkpr_tree* leaf = nullptr;
  uint64_t generation = 0;         // of the frame's entries
  uint64_t global_generation = 0;  // of the globals'
  uint64_t released = 0;           // nodes freed when it was found
  int16_t fp = -1;
  int16_t argument = -1;           // the frame's argument it was, or -1
  std::string name;  // the leaf's name then
  ZKKB_Var_c* variable = nullptr;
};
constexpr std::size_t kFoundSlots = 1024;
// Made on the first lookup and kept for the process: a program that runs no
// rule neither builds nor tears down its 1,024 entries.
inline Found_variable* g_found = nullptr;

// The variable a slot names in the current frame, or nullptr when its
// argument no longer carries the name.
inline ZKKB_Var_c* Slot_variable(const Found_variable& slot, std::string_view name) {
  if (slot.argument < 0) return slot.variable;
  const zkkb_frame_s& f = ZKKB_Engine::m_call_frames[ZKKB_Engine::m_fp];
  if (slot.argument >= f.argument_count || !f.arguments) return nullptr;
  const zkkb_frame_arg_s& a = f.arguments[slot.argument];
  ZKKB_Var_c* v = a.variable;
  if (!a.bound || !v || !v->Name_ptr() || v->Name().View() != name) return nullptr;
  return v;
}

// Locate_variable of a name without a parent, filling the leaf's slot.
[[gnu::noinline]] inline ZKKB_Var_c* Locate_name_slow(const zkpr_tree* leaf) {
  static const std::string none;
  const std::string& text = leaf->u.s ? *leaf->u.s : none;
  const ZKSB_Symbol& table = ZKKB_Engine::Variables();
  const int16_t fp = ZKKB_Engine::m_fp;
  const uint64_t generation = table.Generation(static_cast<uint32_t>(fp));
  const uint64_t global_generation = table.Generation(static_cast<uint32_t>(-1));
  const uint64_t released = ZKPR_Parser::Nodes_released();
  if (!g_found) g_found = new Found_variable[kFoundSlots];
  Found_variable& slot = g_found[(reinterpret_cast<uintptr_t>(leaf) >> 4) % kFoundSlots];
  if (slot.leaf == leaf && slot.generation == generation && slot.global_generation == global_generation &&
      slot.fp == fp && slot.name == text) {
    if (ZKKB_Var_c* v = Slot_variable(slot, text)) {
      slot.released = released;
      return v;
    }
  }
  ZKKB_Var_c* v = ZKKB_Engine::Locate_variable(ZKST_String(text), nullptr);
  if (v) {
    slot.leaf = leaf;
    slot.generation = generation;
    slot.global_generation = global_generation;
    slot.released = released;
    slot.fp = fp;
    slot.name = text;
    slot.variable = v;
    slot.argument = -1;
    if (fp >= 0 && ZKKB_Engine::m_call_frames) {
      const zkkb_frame_s& f = ZKKB_Engine::m_call_frames[fp];
      for (int16_t k = 0; f.arguments && k < f.argument_count; ++k)
        if (f.arguments[k].bound && f.arguments[k].variable == v) {
          slot.argument = k;
          slot.variable = nullptr;
          break;
        }
    }
  }
  return v;
}

// Locate_variable of a name without a parent, through the slots above.
inline ZKKB_Var_c* Locate_name(const zkpr_tree* leaf) {
  if (!g_found) return Locate_name_slow(leaf);
  const Found_variable& slot = g_found[(reinterpret_cast<uintptr_t>(leaf) >> 4) % kFoundSlots];
  const ZKSB_Symbol* table = ZKKB_Engine::m_variables;
  const int16_t fp = ZKKB_Engine::m_fp;
  if (slot.leaf == leaf && table && slot.fp == fp && slot.released == ZKPR_Parser::Nodes_released() &&
      slot.generation == table->Generation(static_cast<uint32_t>(fp)) &&
      slot.global_generation == table->Generation(static_cast<uint32_t>(-1))) {
    if (slot.argument < 0) return slot.variable;
    if (ZKKB_Var_c* v = Slot_variable(slot, leaf->u.s ? std::string_view(*leaf->u.s) : std::string_view()))
      return v;
  }
  return Locate_name_slow(leaf);
}

// ---- numbers without temporaries ----
// A numeric constant, a plain numeric variable or "+", "-", "*", "/" over
// such operands has no side effect, so its value may be computed directly,
// in the kind the general path would give it (arithmetic always in floating
// point), without a temporary for each operand. Anything else, or anything
// that would fail (a missing name, a division by zero), answers false and
// the general path evaluates the node as usual and reports the error.
struct Number {
  zkkb_dt_e kind = ZKKB_INT_DT;
  union {
    int32_t i;
    uint32_t u;
    double d;
  };
  // The conversions of the integer and floating-point variables (a double
  // within 64 bits truncated in place, as zkkb_truncate32 does).
  static uint32_t Truncated(double v) {
    if (v > -9.0e18 && v < 9.0e18) return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(v)));
    return zkkb_truncate32(v);
  }
  double Float() const { return kind == ZKKB_FLOAT_DT ? d : kind == ZKKB_UINT_DT ? static_cast<double>(u) : i; }
  int32_t Int() const {
    return kind == ZKKB_FLOAT_DT ? static_cast<int32_t>(Truncated(d)) : kind == ZKKB_UINT_DT ? static_cast<int32_t>(u) : i;
  }
  uint32_t Uint() const {
    return kind == ZKKB_FLOAT_DT ? Truncated(d) : kind == ZKKB_UINT_DT ? u : static_cast<uint32_t>(i);
  }
};

// The variable a name without subscripts or members finds when it is a
// single integer, unsigned or floating-point value whose data is its own:
// selecting its element 0, as a reference does, changes nothing then.
inline ZKKB_Var_c* Plain_number_variable(const zkpr_tree* n) {
  if (n->type != KBN_VARIABLE || n->count != 1) return nullptr;
  const zkpr_tree* leaf = n->u.child[0];
  if (!leaf || !leaf->Is_leaf() || leaf->count != ZKPR_LEAF_STRING) return nullptr;
  ZKKB_Var_c* v = Locate_name(leaf);
  if (!v || v->Array_elements() != 1 || v->Parent() || !v->Data() || v->Data() != v->Permanent()) return nullptr;
  const zkkb_dt_e kind = v->Datatype();
  if (kind != ZKKB_INT_DT && kind != ZKKB_UINT_DT && kind != ZKKB_FLOAT_DT) return nullptr;
  return v;
}

// Nodes one attempt may visit: a long chain is taken a part at a time by
// the general path, so a failing attempt never repeats a long descent.
constexpr int kNumberNodes = 15;

// a and b compared as a comparison node of the type says.
template <class T>
bool Compare_as(int32_t type, T a, T b) {
  switch (type) {
    case KBN_EQ: return a == b;
    case KBN_NE: return a != b;
    case KBN_GT: return a > b;
    case KBN_LT: return a < b;
    case KBN_GE: return a >= b;
    default: return a <= b;
  }
}

inline bool Is_comparison(const zkpr_tree* n) {
  switch (n->type) {
    case KBN_EQ:
    case KBN_NE:
    case KBN_GT:
    case KBN_LT:
    case KBN_GE:
    case KBN_LE: return true;
    default: return false;
  }
}

inline bool Is_arithmetic(const zkpr_tree* n) {
  switch (n->type) {
    case KBN_ADD:
    case KBN_SUBTRACT:
    case KBN_MULTIPLY:
    case KBN_DIVIDE: return true;
    default: return false;
  }
}

// Runs a WHILE or FOR loop (condition, body, the step after the body or
// null) in the compact form and answers true, or answers false, having run
// nothing, when the loop has a part the general path must run.
bool Run_numeric_loop(zkpr_tree* condition, const zkpr_tree* body, const zkpr_tree* step);

// Runs a procedure's call made by a statement at the top of the script,
// outside any loop, in the compact form and answers true with its value on
// the argument stack, or answers false, having run nothing, when the general
// path must call it.
bool Run_numeric_call(const zkpr_tree* call);

}  // namespace zkkb
