// The interpreter: Execute dispatches on a parse-tree node's type and
// recurses into its children. An expression leaves exactly one value on the
// argument stack; a statement leaves the stack as it found it.
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <csignal>
#include <string>
#include <vector>

#include "zkex_exception.h"
#include "zkfl_channel.h"
#include "zkkb_control.h"
#include "zkkb_evaluate.h"
#include "zkkb_execute.h"
#include "zkkb_float.h"
#include "zkar_array.h"
#include "zkdt_date.h"
#include "zkmm_message.h"
#include "zkut_client.h"
#include "zkkb_rule.h"
#include "zkkb_var.h"
#include "zkpr_parser.h"
#include "zkpr_parser_kbl.h"
#include "zksb_symbol.h"
#include "zkst_arg.h"
#include "zkut_threadregistry.h"
#include "zkut_workbench.h"

using zkkb::Child;
using zkkb::Eval;
using zkkb::Fail;
using zkkb::Held;

namespace zkkb {

const ZKST_String& Own_text(ZKKB_Var_c* v) {
  if (!v->Is_string()) {
    ZKST_String name = Full_name(v);
    ZKST_String rule(Rule_name());
    Fail(8012, {&name, &rule});
  }
  return v->String();
}

}  // namespace zkkb

namespace {

// A temporary copy of a value, of its kind and with its name.
ZKKB_Var_c* Copy_of(ZKKB_Var_c* v) { return ZKKB_Engine::Alloc_tmp_var(v); }

// A named element of a variable with several elements may be selected again
// by the other operand of the same expression: its value is taken first.
ZKKB_Var_c* Stable(ZKKB_Var_c* v) {
  if (!v->Is_temp() && !v->Is_hidden() && v->Array_elements() > 1 && !v->Is_struct()) return Copy_of(v);
  return v;
}

int32_t Loop_depth_change(int32_t d) {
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
void Check_cancel() {
  if (!ZKKB_Engine::m_ctrl_c_pressed) return;
  while (ZKKB_Engine::m_fp >= 0) {
    ZKKB_Engine::Dealloc_domain();
    --ZKKB_Engine::m_fp;
  }
  ZKKB_Engine::m_fp = -1;
  zkkb::Signal(7011, {});
  throw ZKEX_Warning(7011);
}

void Push_leaf(const zkpr_tree* n) {
  switch (n->count) {
    case ZKPR_LEAF_LONG: ZKKB_Engine::Push_arg(ZKKB_Engine::Alloc_tmp_int(n->u.l)); break;
    case ZKPR_LEAF_DOUBLE: ZKKB_Engine::Push_arg(ZKKB_Engine::Alloc_tmp_float(n->u.d)); break;
    case ZKPR_LEAF_STRING:
      ZKKB_Engine::Push_arg(ZKKB_Engine::Alloc_tmp_string(ZKST_String(n->u.s ? *n->u.s : std::string())));
      break;
    default: break;
  }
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
Found_variable g_found[kFoundSlots];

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
[[gnu::noinline]] ZKKB_Var_c* Locate_name_slow(const zkpr_tree* leaf) {
  static const std::string none;
  const std::string& text = leaf->u.s ? *leaf->u.s : none;
  const ZKSB_Symbol& table = ZKKB_Engine::Variables();
  const int16_t fp = ZKKB_Engine::m_fp;
  const uint64_t generation = table.Generation(static_cast<uint32_t>(fp));
  const uint64_t global_generation = table.Generation(static_cast<uint32_t>(-1));
  const uint64_t released = ZKPR_Parser::Nodes_released();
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

// A variable reference: names (leaves) and subscripts, in order.
void Variable_reference(const zkpr_tree* n) {
  ZKKB_Var_c* cur = nullptr;
  for (uint16_t i = 0; i < n->count; ++i) {
    zkpr_tree* c = n->u.child[i];
    if (c->Is_leaf()) {
      if (cur && cur->Is_ptr()) {
        if (ZKKB_Var_c* target = cur->Ptr()) cur = target;
      }
      ZKKB_Var_c* v = cur ? ZKKB_Engine::Locate_variable(ZKST_String(c->u.s ? *c->u.s : std::string()), cur)
                          : Locate_name(c);
      if (!v) {
        const ZKST_String name(c->u.s ? *c->u.s : std::string());
        ZKST_String full;
        ZKKB_Var_c::Full_name(cur, name, full);
        ZKST_String rule(zkkb::Rule_name());
        Fail(8007, {&full, &rule});
      }
      v->Element(0);
      cur = v;
    } else if (c->type == KBN_SUBSCRIPT && cur) {
      const int32_t index = ZKKB_Engine::Integer(Child(c, 0));
      cur->Element(index);
    }
  }
  if (!cur) {
    const ZKST_String what("The address expression names no variable.");
    zkkb::Signal(7031, {&what});
    ZKKB_Engine::Fatal_error(7031);
  }
  ZKKB_Engine::Push_arg(cur);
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
  // The conversions of the integer and floating-point variables.
  double Float() const { return kind == ZKKB_FLOAT_DT ? d : kind == ZKKB_UINT_DT ? static_cast<double>(u) : i; }
  int32_t Int() const {
    return kind == ZKKB_FLOAT_DT ? static_cast<int32_t>(zkkb_truncate32(d))
                                 : kind == ZKKB_UINT_DT ? static_cast<int32_t>(u) : i;
  }
  uint32_t Uint() const {
    return kind == ZKKB_FLOAT_DT ? zkkb_truncate32(d) : kind == ZKKB_UINT_DT ? u : static_cast<uint32_t>(i);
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

bool Number_of(const zkpr_tree* n, Number& out, int& budget) {
  if (!n || --budget < 0) return false;
  if (n->Is_leaf()) {
    if (n->count == ZKPR_LEAF_LONG) {
      out.kind = ZKKB_INT_DT;
      out.i = n->u.l;
      return true;
    }
    if (n->count == ZKPR_LEAF_DOUBLE) {
      out.kind = ZKKB_FLOAT_DT;
      out.d = n->u.d;
      return true;
    }
    return false;
  }
  switch (n->type) {
    case KBN_VARIABLE: {
      ZKKB_Var_c* v = Plain_number_variable(n);
      if (!v) return false;
      out.kind = v->Datatype();
      const unsigned char* data = v->Data();
      if (out.kind == ZKKB_FLOAT_DT)
        std::memcpy(&out.d, data, sizeof out.d);
      else
        std::memcpy(&out.i, data, sizeof out.i);
      return true;
    }
    case KBN_ADD:
    case KBN_SUBTRACT:
    case KBN_MULTIPLY:
    case KBN_DIVIDE: {
      if (n->count < 2) return false;
      Number left, right;
      if (!Number_of(n->u.child[0], left, budget) || !Number_of(n->u.child[1], right, budget)) return false;
      double acc = left.Float();
      const double r = right.Float();
      switch (n->type) {
        case KBN_ADD: acc += r; break;
        case KBN_SUBTRACT: acc -= r; break;
        case KBN_MULTIPLY: acc *= r; break;
        default:
          if (r == 0.0) return false;  // 8011 from the general path
          acc /= r;
          break;
      }
      out.kind = ZKKB_FLOAT_DT;
      out.d = acc;
      return true;
    }
    default: return false;
  }
}

bool Number_of(const zkpr_tree* n, Number& out) {
  int budget = kNumberNodes;
  return Number_of(n, out, budget);
}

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

// A comparison of two such operands, by the left operand's kind as the
// variables compare.
bool Compared(const zkpr_tree* n, bool& out) {
  if (n->count < 2) return false;
  Number left, right;
  int budget = kNumberNodes;
  if (!Number_of(n->u.child[0], left, budget) || !Number_of(n->u.child[1], right, budget)) return false;
  auto compare = [n](auto a, auto b) { return Compare_as(n->type, a, b); };
  switch (left.kind) {
    case ZKKB_INT_DT: out = compare(left.i, right.Int()); break;
    case ZKKB_UINT_DT: out = compare(left.u, right.Uint()); break;
    default: out = compare(left.d, right.Float()); break;
  }
  return true;
}

bool Is_comparison(const zkpr_tree* n) {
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

bool Is_arithmetic(const zkpr_tree* n) {
  switch (n->type) {
    case KBN_ADD:
    case KBN_SUBTRACT:
    case KBN_MULTIPLY:
    case KBN_DIVIDE: return true;
    default: return false;
  }
}

// "v = number" for a plain numeric variable v: set as the variable sets
// itself from a value of that kind.
bool Assign_number(zkpr_tree* n) {
  zkpr_tree* target_node = Child(n, 0);
  zkpr_tree* value_node = Child(n, 1);
  if (!target_node || !value_node) return false;
  if (!(value_node->Is_leaf() || Is_arithmetic(value_node))) return false;
  Number value;
  if (!Number_of(value_node, value)) return false;
  ZKKB_Var_c* target = Plain_number_variable(target_node);
  if (!target) return false;
  unsigned char* data = target->Data();
  switch (target->Datatype()) {
    case ZKKB_INT_DT: {
      const int32_t v = value.Int();
      std::memcpy(data, &v, sizeof v);
      break;
    }
    case ZKKB_UINT_DT: {
      const uint32_t v = value.Uint();
      std::memcpy(data, &v, sizeof v);
      break;
    }
    default: {
      const double v = value.Float();
      std::memcpy(data, &v, sizeof v);
      break;
    }
  }
  return true;
}

// A variable named without subscripts: evaluating it has no side effect.
bool Plain_variable(const zkpr_tree* n) {
  if (!n || n->Is_leaf() || n->type != KBN_VARIABLE || n->count == 0) return false;
  for (uint16_t i = 0; i < n->count; ++i)
    if (!n->u.child[i] || !n->u.child[i]->Is_leaf() || n->u.child[i]->count != ZKPR_LEAF_STRING) return false;
  return true;
}

bool Same_plain_variable(const zkpr_tree* a, const zkpr_tree* b) {
  if (!Plain_variable(a) || !Plain_variable(b) || a->count != b->count) return false;
  for (uint16_t i = 0; i < a->count; ++i) {
    const std::string* x = a->u.child[i]->u.s;
    const std::string* y = b->u.child[i]->u.s;
    if (!x || !y || *x != *y) return false;
  }
  return true;
}

// "s = concat(s, ...)" where the other operands are constants or plain
// variables appends their text to the string s itself instead of copying s
// into a temporary and back: the same result, without the copies that make
// a growing string quadratic. False when the statement is not of that form.
bool Append_in_place(zkpr_tree* n, bool push) {
  zkpr_tree* target_node = Child(n, 0);
  zkpr_tree* value_node = Child(n, 1);
  if (!value_node || value_node->Is_leaf() || value_node->type != KBN_CONCAT || value_node->count == 0) return false;
  if (!Same_plain_variable(target_node, value_node->u.child[0])) return false;
  for (uint16_t i = 1; i < value_node->count; ++i) {
    const zkpr_tree* c = value_node->u.child[i];
    if (!c || !(c->Is_leaf() || Plain_variable(c))) return false;
  }
  ZKKB_Var_c* target = Eval(target_node);
  if (!target->Is_string() || target->Is_temp()) return false;  // the ordinary assignment
  ZKST_String suffix;
  for (uint16_t i = 1; i < value_node->count; ++i) {
    Held v(Eval(value_node->u.child[i]));
    ZKST_String converted;
    suffix += v->String(converted);
  }
  target->String() += suffix;
  if (push) ZKKB_Engine::Push_arg(target);
  return true;
}

void Assign(zkpr_tree* n, bool push) {
  if (!push && Assign_number(n)) return;
  if (Append_in_place(n, push)) return;
  Held value(Stable(Eval(Child(n, 1))));
  ZKKB_Var_c* target = Eval(Child(n, 0));
  if (target == value.get()) {
    // "a = a": the same variable object; set through an alias from a second
    // evaluation of the value.
    Held alias(target->Alias());
    Held again(Eval(Child(n, 1)));
    alias->Set(again.get());
    if (push) ZKKB_Engine::Push_arg(target);
    return;
  }
  target->Set(value.get());
  if (push) ZKKB_Engine::Push_arg(target);
}

void Compound(zkpr_tree* n) {
  ZKKB_Var_c* v = Eval(Child(n, 1));
  Held value(v->Is_temp() || v->Is_struct() ? v : v->Alias());
  Held target(Eval(Child(n, 0)));
  switch (n->type) {
    case KBN_ADD_ASSIGN: target->Add(value.get()); break;
    case KBN_SUB_ASSIGN: target->Subtract(value.get()); break;
    case KBN_MUL_ASSIGN: target->Multiply(value.get()); break;
    case KBN_DIV_ASSIGN: {
      bool failed = false;
      try {
        if (value->Is_numeric() && value->Float() == 0.0)
          failed = true;
        else
          target->Divide(value.get());
      } catch (const ZKEX_Exception&) {
        ZKMM_Message::Purge();
        failed = true;
      }
      if (failed) Fail(8011, {});
      break;
    }
    default: break;
  }
}

// "+", "-", "*", "/": always in floating point.
void Arithmetic(zkpr_tree* n) {
  Number direct;
  if (Number_of(n, direct)) {
    ZKKB_Engine::Push_arg(ZKKB_Engine::Alloc_tmp_float(direct.d));
    return;
  }
  ZKKB_Var_c* left = Eval(Child(n, 0));
  Held acc;
  if (left->Is_temp() && left->Is_float()) {
    acc.Reset(left);
  } else {
    Held l(left);
    acc.Reset(ZKKB_Engine::Alloc_tmp_float(l->Float()));
  }
  Held right(Eval(Child(n, 1)));
  switch (n->type) {
    case KBN_ADD: acc->Add(right.get()); break;
    case KBN_SUBTRACT: acc->Subtract(right.get()); break;
    case KBN_MULTIPLY: acc->Multiply(right.get()); break;
    default: {
      bool failed = false;
      try {
        const double d = right->Float();
        if (d == 0.0) failed = true;
        else acc->Divide(right.get());
      } catch (const ZKEX_Exception&) {
        ZKMM_Message::Purge();
        failed = true;
      }
      if (failed) Fail(8011, {});
    }
  }
  ZKKB_Engine::Push_arg(acc.Take());
}

void Compare(zkpr_tree* n) {
  bool direct = false;
  if (Compared(n, direct)) {
    ZKKB_Engine::Push_arg(zkkb::Truth(direct));
    return;
  }
  Held left(Stable(Eval(Child(n, 0))));
  Held right(Eval(Child(n, 1)));
  ZKKB_Var_c* r = nullptr;
  switch (n->type) {
    case KBN_EQ: r = left->Equ(right.get()); break;
    case KBN_NE: r = left->Neq(right.get()); break;
    case KBN_GT: r = left->Gtr(right.get()); break;
    case KBN_LT: r = left->Lss(right.get()); break;
    case KBN_GE: r = left->Geq(right.get()); break;
    default: r = left->Leq(right.get()); break;
  }
  ZKKB_Engine::Push_arg(r);
}

// Evaluates the node, replacing a named value by a temporary copy when asked.
ZKKB_Var_c* Temporary_of(zkpr_tree* c) {
  ZKKB_Var_c* v = Eval(c);
  if (v->Is_temp()) return v;
  return Copy_of(v);
}

void Cast(zkpr_tree* n) {
  ZKKB_Engine::Execute(Child(n, 1));
  ZKKB_Var_c* v = ZKKB_Engine::Get_arg();
  const zkpr_tree* type = Child(n, 0);
  const int32_t word = type ? type->type : 0;
  ZKKB_Var_c* converted = nullptr;
  switch (word) {
    case KBN_TYPE_INT:
      if (!v->Is_int()) converted = ZKKB_Engine::Alloc_tmp_int(v->Int());
      break;
    case KBN_TYPE_UINT:
      if (!v->Is_uint()) converted = ZKKB_Engine::Alloc_tmp_uint(v->Uint());
      break;
    case KBN_TYPE_HANDLE:
      if (!v->Is_handle()) converted = ZKKB_Engine::Alloc_tmp_handle(v->Handle());
      break;
    case KBN_TYPE_PTR:
      if (!v->Is_ptr()) converted = ZKKB_Engine::Alloc_tmp_ptr(v->Ptr());
      break;
    case KBN_TYPE_ARRAYPTR:
      if (!v->Is_arrayptr() && v->Array_elements() <= 1) converted = ZKKB_Engine::Alloc_tmp_array(v->Array());
      break;
    case KBN_TYPE_FLOAT:
      if (!v->Is_float()) converted = ZKKB_Engine::Alloc_tmp_float(v->Float());
      break;
    case KBN_TYPE_STRING:
      if (!v->Is_string()) converted = ZKKB_Engine::Alloc_tmp_string(zkkb::Text_of(v));
      break;
    default: break;
  }
  if (converted) {
    ZKKB_Engine::Pop_arg();
    v->Deallocate_tmp();
    ZKKB_Engine::Push_arg(converted);
  }
}

void Return_statement(zkpr_tree* n, bool set_return) {
  zkpr_tree* value_node = Child(n, 0);
  if (ZKKB_Engine::m_fp >= 0) {
    rule* r = ZKKB_Engine::m_rule_in_progress;
    zkkb_frame_s& f = ZKKB_Engine::m_call_frames[ZKKB_Engine::m_fp];
    ZKKB_Var_c* value = nullptr;
    if (value_node) {
      value = Eval(value_node);
    } else if (!set_return) {
      value = f.result ? f.result : ZKKB_Engine::m_no_action;
      f.result = nullptr;
    } else {
      return;
    }
    Held hv(value);
    const int32_t status = value->Is_numeric() ? value->Int() : 0;
    if (ZKKB_Engine::m_script_in_progress && value_node) ZKKB_Engine::Set_external_return(value);
    if (r) r->status = status;
    if (set_return) {
      ZKKB_Var_c* previous = f.result;
      f.result = hv.Take();
      if (previous && previous != f.result) previous->Deallocate_tmp();
      return;
    }
    ZKKB_Engine::Push_arg(hv.Take());
    if (zkkb::g_return_frame == ZKKB_Engine::m_fp) {
      zkkb::g_returning = true;
      return;
    }
    throw ZKKBFunctionExit();
  }
  if (!ZKKB_Engine::m_script_in_progress) return;
  if (value_node) {
    Held v(Eval(value_node));
    ZKKB_Engine::Set_external_return(v.get());
  }
  if (set_return) return;
  ZKKB_Engine::m_step_count = ZKKB_Engine::m_step_in_progress = 0;
  ZKKB_Engine::m_debug_in_progress = ZKKB_Engine::m_step_over = 0;
  zkkb::Signal(7023, {});
  ZKKB_Engine::Fatal_error(7023);
}

// ---- numeric loops ----
// A WHILE loop whose condition compares numbers and whose body only changes
// plain numeric variables by numbers (assignments, "+=", "-=", "*=", "++",
// "--", IF over such a comparison) cannot change the variable table, the
// frames or the trees while it runs: its variables are found once and the
// loop runs over a compact form of its tree, with the same results, lines
// and cancel checks as the general path.
namespace numeric {

// Within 64 bits a double converts to a 32-bit integer as the variables
// convert it (the value modulo 2^32, truncated); beyond, the general routine.
inline uint32_t Truncate32(double d) {
  if (d > -9.0e18 && d < 9.0e18) return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(d)));
  return zkkb_truncate32(d);
}

// Operands first (a constant, a variable read in place, an argument of the
// procedure running, a call's value), then arithmetic.
enum Op : uint8_t { kConst, kInt, kUint, kFloat, kSlotInt, kSlotUint, kSlotFloat, kCall, kAdd, kSub, kMul, kDiv };

struct Proc;

struct Expr {
  Op op = kConst;
  bool dynamic = false;  // kCall: the value's kind is known only when it returns
  int16_t slot = -1;     // kSlot*: the argument's place
  uint32_t bits = 0;  // kConst: the value as an integer variable would take it
  double d = 0;       // kConst: as a floating one
  zkkb_dt_e kind = ZKKB_INT_DT;         // of a constant, variable or call
  const unsigned char* data = nullptr;  // a variable's
  int left = -1, right = -1;
  const Expr* l = nullptr;
  const Expr* r = nullptr;
  // kCall: the procedure and its argument expressions (in the program's
  // list of arguments).
  const Proc* proc = nullptr;
  int first_arg = 0, arg_count = 0;
  const Expr* const* args = nullptr;
};

// A call that the compact form cannot finish as the call sequence would
// (a division by zero in the procedure, the depth limit, tracing): the
// statement it is in runs again through the general path, which reports
// what it must. Nothing has been changed by then but the procedures'
// status and "external_return", which that run sets again.
struct Fallback {};

// The arguments of the procedure running in the compact form, one cell each.
uint64_t* g_slots = nullptr;
// Compact calls active; the general path takes over beyond the limit.
int g_depth = 0;
constexpr int kCompactDepth = 100;
constexpr int kMaxDummies = 8;

inline const unsigned char* Slot(int16_t k) { return reinterpret_cast<const unsigned char*>(g_slots + k); }

Number Call_value(const Expr* e);
double Float_of(const Expr* e);

// The value as a floating-point operand takes it; a constant's or a
// variable's without a call.
inline double Operand_float(const Expr* e) {
  const unsigned char* at;
  switch (e->op) {
    case kConst: return e->d;
    case kInt:
    case kSlotInt: {
      at = e->op == kInt ? e->data : Slot(e->slot);
      int32_t v;
      std::memcpy(&v, at, sizeof v);
      return v;
    }
    case kUint:
    case kSlotUint: {
      at = e->op == kUint ? e->data : Slot(e->slot);
      uint32_t v;
      std::memcpy(&v, at, sizeof v);
      return v;
    }
    case kFloat:
    case kSlotFloat: {
      at = e->op == kFloat ? e->data : Slot(e->slot);
      double v;
      std::memcpy(&v, at, sizeof v);
      return v;
    }
    case kCall: return Call_value(e).Float();
    default: return Float_of(e);
  }
}

// Arithmetic, always in floating point.
double Float_of(const Expr* e) {
  if (e->op < kAdd) return Operand_float(e);
  double acc = Operand_float(e->l);
  const double r = Operand_float(e->r);
  switch (e->op) {
    case kAdd: return acc + r;
    case kSub: return acc - r;
    case kMul: return acc * r;
    default:
      if (r == 0.0) {
        if (g_depth > 0) throw Fallback();  // 8011 in the procedure, from the call sequence
        Fail(8011, {});
      }
      acc /= r;
      return acc;
  }
}

// The value as an integer or unsigned operand takes it (the same 32 bits).
inline uint32_t Bits_of(const Expr* e) {
  switch (e->op) {
    case kConst: return e->bits;
    case kInt:
    case kUint:
    case kSlotInt:
    case kSlotUint: {
      uint32_t v;
      std::memcpy(&v, e->op <= kUint ? e->data : Slot(e->slot), sizeof v);
      return v;
    }
    case kCall: return Call_value(e).Uint();
    default: return Truncate32(Float_of(e));
  }
}

// The value with its kind.
Number Value_of(const Expr* e) {
  Number v;
  switch (e->op) {
    case kCall: return Call_value(e);
    case kConst:
      v.kind = e->kind;
      if (v.kind == ZKKB_FLOAT_DT)
        v.d = e->d;
      else
        v.u = e->bits;
      return v;
    case kInt:
    case kUint:
    case kSlotInt:
    case kSlotUint:
      v.kind = e->op == kInt || e->op == kSlotInt ? ZKKB_INT_DT : ZKKB_UINT_DT;
      v.u = Bits_of(e);
      return v;
    default:
      v.kind = ZKKB_FLOAT_DT;
      v.d = Float_of(e);
      return v;
  }
}

enum Action : uint8_t { kSet, kAddTo, kSubtractFrom, kMultiplyBy, kIncrement, kDecrement, kIf, kWhile, kReturn };

struct Condition {
  int32_t type = KBN_LT;
  const Expr* l = nullptr;
  const Expr* r = nullptr;
  int left = -1, right = -1;
  // Both operands integer constants or variables: their 32 bits, read in
  // place, compared as the left one's kind.
  const uint32_t* a = nullptr;
  const uint32_t* b = nullptr;
};

struct Step {
  Action action = kSet;
  bool sets_line = false;  // a statement of its own
  bool integer = true;     // the target's kind: integer or unsigned, else floating
  bool calls = false;      // its value or condition calls a procedure
  int16_t slot = -1;       // the target is this argument of the procedure running
  int32_t line = 0;        // of the statement it is part of
  const zkpr_tree* node = nullptr;  // what the general path runs in its place
  unsigned char* target = nullptr;
  int value = -1;              // expression
  const Expr* v = nullptr;
  // "+" or "-" of two integer constants or variables into an integer
  // target: in floating point that is exact, and its truncation to 32 bits
  // is the sum or difference of the operands' 32 bits.
  const uint32_t* a = nullptr;
  const uint32_t* b = nullptr;
  bool subtract = false;
  int condition = -1;          // kIf, kWhile
  int then_end = 0, else_end = 0;  // kIf: the steps of each branch follow it; kWhile: of its body
};

struct Program {
  std::vector<Expr> exprs;
  std::vector<Step> steps;
  std::vector<Condition> conditions;
  std::vector<int> arg_exprs;  // the calls' arguments, as expressions
  std::vector<const Expr*> args;
  int loop_condition = -1;
  int body_end = 0;  // a FOR loop's step follows the body
  bool condition_calls = false;
  long truth[2] = {0, 1};  // what a false and a true comparison give
};

// A procedure in the compact form, for arguments of the given kinds: the
// call sequence without the frame, as long as its body only computes with
// its arguments (by value) and returns a number on every way.
struct Proc {
  rule* callee = nullptr;
  std::vector<zkkb_dt_e> kinds;  // its arguments', as the call binds copies of the actual ones
  Program body;
  bool compiled = false;  // false while its body is being compiled (a recursive call)
  bool failed = false;
  bool dynamic = false;   // its returns give different kinds
  zkkb_dt_e kind = ZKKB_INT_DT;
};

// What a compilation reads: the procedures made so far (shared by the loop
// and the procedures it calls), and the running procedure's arguments by
// name when a procedure's body is compiled.
struct Scope {
  std::vector<std::unique_ptr<Proc>>* procs = nullptr;
  const zkpr_tree* dummies = nullptr;
  const std::vector<zkkb_dt_e>* kinds = nullptr;
  int calls = 0;      // call expressions added
  int32_t line = 0;   // of the statement being compiled
};
Scope* g_scope = nullptr;
constexpr std::size_t kMaxProcs = 32;

const Proc* Compile_proc(rule* callee, std::vector<zkkb_dt_e>&& kinds);

// The argument of the procedure being compiled that a plain name names, or -1.
int Dummy_slot(const zkpr_tree* n) {
  if (!g_scope || !g_scope->dummies || n->type != KBN_VARIABLE || n->count != 1) return -1;
  const zkpr_tree* leaf = n->u.child[0];
  if (!leaf || !leaf->Is_leaf() || leaf->count != ZKPR_LEAF_STRING || !leaf->u.s) return -1;
  const zkpr_tree* d = g_scope->dummies;
  for (uint16_t k = 0; k < d->count; ++k)
    if (*d->u.child[k]->u.s == *leaf->u.s) return k;
  return -1;
}

int Add_expr(Program& p, const zkpr_tree* n, int& budget);

// A call of a procedure by name with numeric arguments by value.
bool Add_call(Program& p, const zkpr_tree* n, Expr& e, int& budget) {
  const zkpr_tree* name = Child(n, 0);
  const zkpr_tree* list = Child(n, 1);
  if (!g_scope || !name || !name->Is_leaf() || name->count != ZKPR_LEAF_STRING || !name->u.s) return false;
  rule* callee = ZKKB_Engine::Find_rule(ZKST_String(*name->u.s));
  if (!callee) return false;
  const uint16_t count = list ? list->count : 0;
  if (count > kMaxDummies) return false;
  std::vector<int> args;
  std::vector<zkkb_dt_e> kinds;
  for (uint16_t k = 0; k < count; ++k) {
    const zkpr_tree* a = list->u.child[k];
    if (!a) return false;
    if (!a->Is_leaf() && a->type == KBN_ARG_REFERENCE) return false;
    if (!a->Is_leaf() && a->type == KBN_ARG_VALUE) a = Child(a, 0);
    const int x = Add_expr(p, a, budget);
    if (x < 0 || p.exprs[static_cast<size_t>(x)].dynamic) return false;
    args.push_back(x);
    kinds.push_back(p.exprs[static_cast<size_t>(x)].kind);
  }
  const Proc* proc = Compile_proc(callee, std::move(kinds));
  if (!proc) return false;
  e.op = kCall;
  e.proc = proc;
  e.dynamic = !proc->compiled || proc->dynamic;
  e.kind = proc->kind;
  e.first_arg = static_cast<int>(p.arg_exprs.size());
  e.arg_count = count;
  p.arg_exprs.insert(p.arg_exprs.end(), args.begin(), args.end());
  ++g_scope->calls;
  return true;
}

int Add_expr(Program& p, const zkpr_tree* n, int& budget) {
  if (!n || --budget < 0) return -1;
  Expr e;
  if (n->Is_leaf()) {
    Number c;
    if (n->count == ZKPR_LEAF_LONG) {
      c.kind = ZKKB_INT_DT;
      c.i = n->u.l;
    } else if (n->count == ZKPR_LEAF_DOUBLE) {
      c.kind = ZKKB_FLOAT_DT;
      c.d = n->u.d;
    } else {
      return -1;
    }
    e.kind = c.kind;
    e.bits = c.Uint();
    e.d = c.Float();
  } else if (n->type == KBN_VARIABLE && g_scope && g_scope->dummies) {
    // In a procedure only its arguments are read.
    const int k = Dummy_slot(n);
    if (k < 0) return -1;
    e.kind = (*g_scope->kinds)[static_cast<size_t>(k)];
    e.op = e.kind == ZKKB_INT_DT ? kSlotInt : e.kind == ZKKB_UINT_DT ? kSlotUint : kSlotFloat;
    e.slot = static_cast<int16_t>(k);
  } else if (n->type == KBN_VARIABLE) {
    ZKKB_Var_c* v = Plain_number_variable(n);
    // "external_return" changes kind with the values procedures return.
    if (!v || v == ZKKB_Engine::m_ext_return) return -1;
    e.kind = v->Datatype();
    e.op = e.kind == ZKKB_INT_DT ? kInt : e.kind == ZKKB_UINT_DT ? kUint : kFloat;
    e.data = v->Data();
  } else if (n->type == KBN_FUNCTION_CALL) {
    if (!Add_call(p, n, e, budget)) return -1;
  } else if (Is_arithmetic(n) && n->count >= 2) {
    e.op = n->type == KBN_ADD ? kAdd : n->type == KBN_SUBTRACT ? kSub : n->type == KBN_MULTIPLY ? kMul : kDiv;
    e.kind = ZKKB_FLOAT_DT;
    e.left = Add_expr(p, n->u.child[0], budget);
    if (e.left < 0) return -1;
    e.right = Add_expr(p, n->u.child[1], budget);
    if (e.right < 0) return -1;
  } else {
    return -1;
  }
  p.exprs.push_back(e);
  return static_cast<int>(p.exprs.size()) - 1;
}

int Add_condition(Program& p, const zkpr_tree* n) {
  if (!n || n->Is_leaf() || !Is_comparison(n) || n->count < 2) return -1;
  int budget = kNumberNodes;
  Condition c;
  c.type = n->type;
  c.left = Add_expr(p, n->u.child[0], budget);
  if (c.left < 0) return -1;
  c.right = Add_expr(p, n->u.child[1], budget);
  if (c.right < 0) return -1;
  p.conditions.push_back(c);
  return static_cast<int>(p.conditions.size()) - 1;
}

bool Add_steps(Program& p, const zkpr_tree* n, int depth);

bool Add_step(Program& p, const zkpr_tree* n, int depth) {
  if (!n) return true;
  if (n->Is_leaf() || depth > 8) return false;
  const bool in_proc = g_scope->dummies != nullptr;
  const int calls = g_scope->calls;
  Step st;
  st.node = n;
  st.line = g_scope->line;
  switch (n->type) {
    case KBN_BLOCK:
    case KBN_STATEMENT_LIST: return Add_steps(p, n, depth + 1);
    case KBN_STATEMENT: {
      const size_t first = p.steps.size();
      const int32_t outer = g_scope->line;
      g_scope->line = n->line;
      const bool ok = Add_step(p, Child(n, 0), depth + 1);
      g_scope->line = outer;
      if (!ok) return false;
      if (p.steps.size() == first) return false;  // nothing to set the line on
      // A procedure's lines are its own business: the call sequence sets
      // them and gives the caller's back.
      p.steps[first].sets_line = !in_proc;
      p.steps[first].line = n->line;
      return true;
    }
    case KBN_RETURN: {
      // A procedure's "return value;" (the general path has every other).
      const zkpr_tree* value = Child(n, 0);
      if (!in_proc || !value) return false;
      int budget = kNumberNodes;
      st.value = Add_expr(p, value, budget);
      if (st.value < 0) return false;
      st.action = kReturn;
      p.steps.push_back(st);
      return true;
    }
    case KBN_ASSIGN:
    case KBN_ADD_ASSIGN:
    case KBN_SUB_ASSIGN:
    case KBN_MUL_ASSIGN: {
      const zkpr_tree* value = Child(n, 1);
      if (!value) return false;
      if (n->type == KBN_ASSIGN && !(value->Is_leaf() || Is_arithmetic(value) || value->type == KBN_FUNCTION_CALL))
        return false;
      int budget = kNumberNodes;
      st.value = Add_expr(p, value, budget);
      if (st.value < 0) return false;
      st.action = n->type == KBN_ASSIGN ? kSet
                  : n->type == KBN_ADD_ASSIGN ? kAddTo
                  : n->type == KBN_SUB_ASSIGN ? kSubtractFrom : kMultiplyBy;
      break;
    }
    case KBN_POST_INC:
    case KBN_POST_DEC: st.action = n->type == KBN_POST_INC ? kIncrement : kDecrement; break;
    case KBN_IF: {
      st.action = kIf;
      st.condition = Add_condition(p, Child(n, 0));
      if (st.condition < 0) return false;
      st.calls = g_scope->calls != calls;
      const size_t at = p.steps.size();
      p.steps.push_back(st);
      if (!Add_step(p, Child(n, 1), depth + 1)) return false;
      p.steps[at].then_end = static_cast<int>(p.steps.size());
      if (n->count > 2 && !Add_step(p, Child(n, 2), depth + 1)) return false;
      p.steps[at].else_end = static_cast<int>(p.steps.size());
      return true;
    }
    case KBN_WHILE: {
      // A loop within: its body's steps follow it.
      st.action = kWhile;
      st.condition = Add_condition(p, Child(n, 0));
      if (st.condition < 0) return false;
      st.calls = g_scope->calls != calls;
      const size_t at = p.steps.size();
      p.steps.push_back(st);
      if (!Add_step(p, Child(n, 1), depth + 1)) return false;
      p.steps[at].then_end = p.steps[at].else_end = static_cast<int>(p.steps.size());
      return true;
    }
    default: return false;
  }
  st.calls = g_scope->calls != calls;
  if (in_proc) {
    // A procedure changes only its own arguments.
    const int k = Dummy_slot(Child(n, 0));
    if (k < 0) return false;
    st.slot = static_cast<int16_t>(k);
    st.integer = (*g_scope->kinds)[static_cast<size_t>(k)] != ZKKB_FLOAT_DT;
    p.steps.push_back(st);
    return true;
  }
  ZKKB_Var_c* target = Plain_number_variable(Child(n, 0));
  // The variables that comparisons give stay as they are while the loop
  // runs, and "external_return" is the procedures' to change.
  if (!target || target == ZKKB_Var_c::m_true || target == ZKKB_Var_c::m_false || target == ZKKB_Engine::m_ext_return)
    return false;
  st.target = target->Data();
  st.integer = target->Datatype() != ZKKB_FLOAT_DT;
  p.steps.push_back(st);
  return true;
}

bool Add_steps(Program& p, const zkpr_tree* n, int depth) {
  for (uint16_t i = 0; i < n->count; ++i)
    if (!Add_step(p, n->u.child[i], depth)) return false;
  return true;
}

// Where an integer constant's or variable's 32 bits are, else nullptr.
const uint32_t* Integer_bits(const Expr* e) {
  if (e->op == kInt || e->op == kUint) return reinterpret_cast<const uint32_t*>(e->data);
  if (e->op == kConst && e->kind != ZKKB_FLOAT_DT) return &e->bits;
  return nullptr;
}

// Resolves the indices of a compiled program into pointers.
void Link(Program& p) {
  auto at = [&p](int k) { return k < 0 ? nullptr : &p.exprs[static_cast<size_t>(k)]; };
  for (int k : p.arg_exprs) p.args.push_back(at(k));
  for (Expr& e : p.exprs) {
    e.l = at(e.left);
    e.r = at(e.right);
    if (e.op == kCall) e.args = p.args.data() + e.first_arg;
  }
  for (Condition& c : p.conditions) {
    c.l = at(c.left);
    c.r = at(c.right);
    const uint32_t* a = Integer_bits(c.l);
    const uint32_t* b = Integer_bits(c.r);
    if (a && b) {
      c.a = a;
      c.b = b;
    }
  }
  for (Step& st : p.steps) {
    st.v = at(st.value);
    if (st.action != kSet || !st.integer || st.slot >= 0 || !st.v || (st.v->op != kAdd && st.v->op != kSub)) continue;
    const uint32_t* a = Integer_bits(st.v->l);
    const uint32_t* b = Integer_bits(st.v->r);
    if (a && b) {
      st.a = a;
      st.b = b;
      st.subtract = st.v->op == kSub;
    }
  }
  p.truth[0] = ZKKB_Var_c::m_false ? ZKKB_Var_c::m_false->Is_true() : 0;
  p.truth[1] = ZKKB_Var_c::m_true ? ZKKB_Var_c::m_true->Is_true() : 1;
}

// The steps of a program's own level, skipping the branches of its IFs.
template <class F>
void Each_top_step(const Program& p, F f) {
  for (size_t k = 0; k < p.steps.size();) {
    f(p.steps[k]);
    k = p.steps[k].action == kIf || p.steps[k].action == kWhile ? static_cast<size_t>(p.steps[k].else_end) : k + 1;
  }
}

const Proc* Compile_proc(rule* callee, std::vector<zkkb_dt_e>&& kinds) {
  auto& procs = *g_scope->procs;
  for (const auto& made : procs)
    if (made->callee == callee && made->kinds == kinds) return made->failed ? nullptr : made.get();
  if (procs.size() >= kMaxProcs) return nullptr;
  // A procedure as the call sequence runs it without anything besides its
  // body: no entry or return clauses, no dependencies, no external function.
  const zkpr_tree* definition = callee->definition;
  if (callee->external || !definition || definition->Is_leaf() || definition->type != KBN_PROCEDURE ||
      callee->on_entry || callee->on_return || callee->depends_count != 0 ||
      callee->declared_args != static_cast<int16_t>(kinds.size()))
    return nullptr;
  const zkpr_tree* dummies = Child(definition, 1);
  const uint16_t count = dummies ? dummies->count : 0;
  if (count != kinds.size()) return nullptr;
  for (uint16_t k = 0; k < count; ++k) {
    const zkpr_tree* d = dummies->u.child[k];
    if (!d || !d->Is_leaf() || d->count != ZKPR_LEAF_STRING || !d->u.s) return nullptr;
    for (uint16_t j = 0; j < k; ++j)
      if (*dummies->u.child[j]->u.s == *d->u.s) return nullptr;
  }
  procs.push_back(std::make_unique<Proc>());
  Proc& proc = *procs.back();
  proc.callee = callee;
  proc.kinds = std::move(kinds);
  Scope scope;
  scope.procs = &procs;
  scope.dummies = dummies;
  scope.kinds = &proc.kinds;
  Scope* const outer = g_scope;
  g_scope = &scope;
  const bool ok = Add_step(proc.body, Child(definition, 2), 0);
  g_scope = outer;
  outer->calls += scope.calls;
  // Every way through the body ends in a return.
  const Step* last = nullptr;
  Each_top_step(proc.body, [&last](const Step& st) { last = &st; });
  if (!ok || !last || last->action != kReturn) {
    proc.failed = true;
    return nullptr;
  }
  bool first = true;
  for (const Step& st : proc.body.steps) {
    if (st.action != kReturn) continue;
    const Expr& v = proc.body.exprs[static_cast<size_t>(st.value)];
    if (v.dynamic || (!first && v.kind != proc.kind)) proc.dynamic = true;
    proc.kind = v.kind;
    first = false;
  }
  Link(proc.body);
  proc.compiled = true;
  return &proc;
}

bool Holds(const Program& p, const Condition& c) {
  auto compare = [&c](auto a, auto b) { return Compare_as(c.type, a, b); };
  bool truth;
  if (c.a) {
    truth = c.l->kind == ZKKB_INT_DT ? compare(static_cast<int32_t>(*c.a), static_cast<int32_t>(*c.b)) : compare(*c.a, *c.b);
    return p.truth[truth ? 1 : 0] != 0;
  }
  if (c.l->dynamic) {
    const Number left = Call_value(c.l);
    switch (left.kind) {
      case ZKKB_INT_DT: truth = compare(left.i, static_cast<int32_t>(Bits_of(c.r))); break;
      case ZKKB_UINT_DT: truth = compare(left.u, Bits_of(c.r)); break;
      default: truth = compare(left.d, Float_of(c.r)); break;
    }
    return p.truth[truth ? 1 : 0] != 0;
  }
  switch (c.l->kind) {
    case ZKKB_INT_DT:
      truth = compare(static_cast<int32_t>(Bits_of(c.l)), static_cast<int32_t>(Bits_of(c.r)));
      break;
    case ZKKB_UINT_DT: truth = compare(Bits_of(c.l), Bits_of(c.r)); break;
    default: truth = compare(Float_of(c.l), Float_of(c.r)); break;
  }
  return p.truth[truth ? 1 : 0] != 0;
}

// A step's change of its target, read and written as a T.
template <class T, class Value>
void Change(const Step& st, unsigned char* target, Value value) {
  T cur;
  std::memcpy(&cur, target, sizeof cur);
  switch (st.action) {
    case kSet: cur = value(); break;
    case kAddTo: cur += value(); break;
    case kSubtractFrom: cur -= value(); break;
    case kMultiplyBy: cur *= value(); break;
    case kIncrement: cur += T(1); break;
    default: cur -= T(1); break;
  }
  std::memcpy(target, &cur, sizeof cur);
}

template <bool kLoop>
bool Run(const Program& p, int from, int to, Number* result);

// One step; true when it returned (a procedure's).
template <bool kLoop>
inline bool Run_step(const Program& p, int& k, Number* result) {
  const Step& st = p.steps[static_cast<size_t>(k)];
  if (st.action == kWhile) {
    const Condition& c = p.conditions[static_cast<size_t>(st.condition)];
    std::optional<Loop_scope> depth;  // a loop of the running rule's, not of a procedure's
    if (kLoop) depth.emplace();
    for (;;) {
      Check_cancel();
      if (!Holds(p, c)) break;
      if (Run<kLoop>(p, k + 1, st.then_end, result)) return true;
    }
    k = st.else_end;
    return false;
  }
  if (st.action == kIf) {
    const bool returned = Holds(p, p.conditions[static_cast<size_t>(st.condition)])
                              ? Run<kLoop>(p, k + 1, st.then_end, result)
                              : Run<kLoop>(p, st.then_end, st.else_end, result);
    k = st.else_end;
    return returned;
  }
  ++k;
  if (st.action == kReturn) {
    *result = Value_of(st.v);
    return true;
  }
  unsigned char* target = st.slot < 0 ? st.target : reinterpret_cast<unsigned char*>(g_slots + st.slot);
  if (st.a) {
    const uint32_t v = st.subtract ? *st.a - *st.b : *st.a + *st.b;
    std::memcpy(target, &v, sizeof v);
  } else if (st.integer) {
    Change<uint32_t>(st, target, [&st] { return Bits_of(st.v); });  // both integer kinds wrap in 32 bits
  } else {
    Change<double>(st, target, [&st] { return Float_of(st.v); });
  }
  return false;
}

// A loop's step that calls a procedure: when the compact form gives up on
// a call, the step's statement (an IF with its branches) runs through the
// general path instead.
[[gnu::noinline]] void Run_calling_step(const Program& p, int& k) {
  const Step& st = p.steps[static_cast<size_t>(k)];
  const int next = st.action == kIf || st.action == kWhile ? st.else_end : k + 1;
  try {
    Run_step<true>(p, k, nullptr);
  } catch (const Fallback&) {
    ZKKB_Engine::m_line = st.line;
    ZKKB_Engine::Execute(const_cast<zkpr_tree*>(st.node));
    k = next;
  }
}

template <bool kLoop>
bool Run(const Program& p, int from, int to, Number* result) {
  for (int k = from; k < to;) {
    const Step& st = p.steps[static_cast<size_t>(k)];
    if (kLoop) {
      if (st.sets_line) ZKKB_Engine::m_line = st.line;
      if (st.calls) {
        Run_calling_step(p, k);
        continue;
      }
    }
    if (Run_step<kLoop>(p, k, result)) return true;
  }
  return false;
}

// The call sequence's visible effects for a procedure in the compact form:
// the workbench refreshed before and after, the procedure's status and
// "external_return" set from the value it returns.
void Set_external_return(const Number& v) {
  ZKKB_Var_c* x = ZKKB_Engine::m_ext_return;
  if (!x) return;
  if (x->Datatype() == v.kind && x->Array_elements() == 1 && !x->Parent() && x->Data() &&
      x->Data() == x->Permanent()) {
    if (v.kind == ZKKB_FLOAT_DT)
      std::memcpy(x->Data(), &v.d, sizeof v.d);
    else
      std::memcpy(x->Data(), &v.u, sizeof v.u);
    return;
  }
  Held value(v.kind == ZKKB_FLOAT_DT  ? ZKKB_Engine::Alloc_tmp_float(v.d)
             : v.kind == ZKKB_UINT_DT ? ZKKB_Engine::Alloc_tmp_uint(v.u)
                                      : ZKKB_Engine::Alloc_tmp_int(v.i));
  ZKKB_Engine::Set_external_return(value.get());
}

// The compact call's arguments while its body runs.
struct Frame_scope {
  explicit Frame_scope(uint64_t* slots) : saved(g_slots) {
    g_slots = slots;
    ++g_depth;
  }
  ~Frame_scope() {
    g_slots = saved;
    --g_depth;
  }
  Frame_scope(const Frame_scope&) = delete;
  Frame_scope& operator=(const Frame_scope&) = delete;
  uint64_t* saved;
};

Number Call_value(const Expr* e) {
  const Proc& proc = *e->proc;
  // The depth the call sequence would reach, and tracing, are the general
  // path's to handle.
  if (g_depth >= kCompactDepth || ZKKB_Engine::m_fp + g_depth + 1 >= ZKKB_Engine::m_max_call_depth ||
      ZKKB_Engine::m_rule_trace || ZKKB_Engine::m_step_over || ZKKB_Engine::m_step_in_progress)
    throw Fallback();
  uint64_t slots[kMaxDummies];
  for (int k = 0; k < e->arg_count; ++k) {
    const Expr* a = e->args[k];
    if (proc.kinds[static_cast<size_t>(k)] == ZKKB_FLOAT_DT) {
      const double d = Float_of(a);
      std::memcpy(&slots[k], &d, sizeof d);
    } else {
      const uint32_t b = Bits_of(a);
      std::memcpy(&slots[k], &b, sizeof b);
    }
  }
  ZKUT_Workbench::Refresh();
  Number result;
  {
    Frame_scope frame(slots);
    Run<false>(proc.body, 0, static_cast<int>(proc.body.steps.size()), &result);
  }
  if (ZKKB_Engine::m_script_in_progress) Set_external_return(result);
  proc.callee->status = result.Int();
  ZKUT_Workbench::Refresh();
  return result;
}

// The loop's compact form, or false when it has a part the general path
// must run.
// A loop's compact form (its condition, body and, for FOR, the step after
// the body), or false when it has a part the general path must run.
bool Compile(const zkpr_tree* condition, const zkpr_tree* body, const zkpr_tree* step, Program& p,
             std::vector<std::unique_ptr<Proc>>& procs) {
  Scope scope;
  scope.procs = &procs;
  Scope* const outer = g_scope;
  g_scope = &scope;
  p.loop_condition = Add_condition(p, condition);
  p.condition_calls = scope.calls != 0;
  bool ok = p.loop_condition >= 0 && Add_step(p, body, 0);
  p.body_end = static_cast<int>(p.steps.size());
  if (ok && step) ok = Add_step(p, step, 0);
  g_scope = outer;
  if (!ok) return false;
  Link(p);
  return true;
}

// The loop's condition; one that calls a procedure the compact form gives
// up on is evaluated by the general path.
bool Loop_holds(zkpr_tree* condition, const Program& p) {
  const Condition& c = p.conditions[static_cast<size_t>(p.loop_condition)];
  if (!p.condition_calls) return Holds(p, c);
  try {
    return Holds(p, c);
  } catch (const Fallback&) {
    return ZKKB_Engine::Boolean(condition) != 0;
  }
}

// Runs the loop in its compact form; false when it has none.
bool Run_loop(zkpr_tree* condition, const zkpr_tree* body, const zkpr_tree* step) {
  Program program;
  std::vector<std::unique_ptr<Proc>> procs;
  if (!Compile(condition, body, step, program, procs)) return false;
  const int steps = static_cast<int>(program.steps.size());
  for (;;) {
    Check_cancel();
    if (!Loop_holds(condition, program)) return true;
    Run<true>(program, 0, program.body_end, nullptr);
    Run<true>(program, program.body_end, steps, nullptr);
  }
}

}  // namespace numeric

void While_loop(zkpr_tree* n) {
  Loop_scope depth;
  if (numeric::Run_loop(Child(n, 0), Child(n, 1), nullptr)) return;
  for (;;) {
    Check_cancel();
    if (!ZKKB_Engine::Boolean(Child(n, 0))) return;
    try {
      ZKKB_Engine::Execute(Child(n, 1));
    } catch (const ZKKBContinue&) {
    } catch (const ZKKBBreak&) {
      return;
    }
    if (zkkb::g_returning) return;
  }
}

void For_loop(zkpr_tree* n) {
  auto present = [](zkpr_tree* c) { return c && c->type != KBN_OMITTED; };
  zkpr_tree* start = Child(n, 0);
  zkpr_tree* cond = Child(n, 1);
  zkpr_tree* step = Child(n, 2);
  if (present(start)) ZKKB_Engine::Execute(start);
  Loop_scope depth;
  if (present(cond) && numeric::Run_loop(cond, Child(n, 3), present(step) ? step : nullptr)) return;
  for (;;) {
    Check_cancel();
    if (present(cond) && !ZKKB_Engine::Boolean(cond)) return;
    try {
      ZKKB_Engine::Execute(Child(n, 3));
    } catch (const ZKKBContinue&) {
    } catch (const ZKKBBreak&) {
      return;
    }
    if (zkkb::g_returning) return;
    if (present(step)) ZKKB_Engine::Execute(step);
  }
}

bool Case_matches(ZKKB_Var_c* selector, ZKKB_Var_c* label) {
  switch (selector->Datatype()) {
    case ZKKB_INT_DT: return selector->Int() == label->Int();
    case ZKKB_UINT_DT: return selector->Uint() == label->Uint();
    case ZKKB_FLOAT_DT: return selector->Float() == label->Float();
    case ZKKB_STRING_DT: return selector->String().Text() == zkkb::Text_of(label).Text();
    default: label->Invalid();
  }
}

void Switch_statement(zkpr_tree* n) {
  Held selector(Stable(Eval(Child(n, 0))));
  Loop_scope depth;
  zkpr_tree* default_case = nullptr;
  bool matched = false;
  try {
    for (uint16_t i = 1; i < n->count; ++i) {
      zkpr_tree* c = n->u.child[i];
      if (!c || c->Is_leaf() || c->type != KBN_CASE) continue;
      zkpr_tree* label = Child(c, 0);
      const bool is_default = label && !label->Is_leaf() && label->type == KBN_DEFAULT;
      if (!matched) {
        if (is_default) {
          default_case = c;
          continue;
        }
        Held value(Eval(label));
        matched = Case_matches(selector.get(), value.get());
        if (!matched) continue;
      }
      for (uint16_t k = 1; k < c->count; ++k) {
        ZKKB_Engine::Execute(c->u.child[k]);
        if (zkkb::g_returning) return;
      }
    }
    if (!matched && default_case)
      for (uint16_t k = 1; k < default_case->count; ++k) {
        ZKKB_Engine::Execute(default_case->u.child[k]);
        if (zkkb::g_returning) return;
      }
  } catch (const ZKKBBreak&) {
  }
}

void Define_statement(zkpr_tree* n) {
  const ZKST_String name = zkkb::Leaf_text(Child(n, 0));
  zkpr_tree* value_node = Child(n, 1);
  if (!value_node) {
    ZKKB_Var_c* v = ZKKB_Engine::Alloc_var(nullptr, name, ZKKB_SCOPE_GLOBAL, ZKKB_INT_DT, 1, 0);
    v->Set(static_cast<int32_t>(0));
    return;
  }
  Held value(Eval(value_node));
  ZKKB_Var_c* v = ZKKB_Engine::Alloc_var(nullptr, name, ZKKB_SCOPE_GLOBAL, value->Datatype(), 1, 0);
  v->Set(value.get());
}

void Enum_statement(zkpr_tree* n) {
  int32_t counter = 0;
  for (uint16_t i = 0; i < n->count; ++i) {
    zkpr_tree* m = n->u.child[i];
    if (!m || m->Is_leaf()) continue;
    const ZKST_String name = zkkb::Leaf_text(Child(m, 0));
    int32_t value = counter;
    if (zkpr_tree* given = Child(m, 1)) value = ZKKB_Engine::Integer(given);
    ZKKB_Var_c* v = ZKKB_Engine::Alloc_var(nullptr, name, ZKKB_SCOPE_GLOBAL, ZKKB_INT_DT, 1, 0);
    v->Set(value);
    counter = value + 1;
  }
}

void Declaration(zkpr_tree* n, unsigned char scope) {
  zkpr_tree* c = Child(n, 0);
  if (!c) return;
  if (c->type == KBN_ENUM) {
    Enum_statement(c);
  } else if (c->type == KBN_TYPEDEF) {
    ZKKB_Engine::Declare_typedef(c, nullptr, scope);
  } else {
    ZKKB_Engine::Declare_variable(c, nullptr, scope);
  }
}

void In_place_text(zkpr_tree* n) {
  Held v(Eval(Child(n, 0)));
  if (!v->Is_string()) return;
  ZKST_String& text = v->String();
  switch (n->type) {
    case KBN_MAKEUPPER: text.UpCase(); break;
    case KBN_MAKELOWER: text.DownCase(); break;
    case KBN_TRIMLEFT: text.TrimLeading(); break;
    default: text.TrimTrailing(); break;
  }
}

void Str_copy_cat(zkpr_tree* n) {
  ZKKB_Var_c* target = Eval(Child(n, 0));
  Held keep(target);
  Held value(Eval(Child(n, 1)));
  if (n->type == KBN_STRCPY)
    target->Strcpy(value.get());
  else
    target->Strcat(value.get());
  ZKKB_Engine::Push_arg(keep.Take());
}

// The element count from the current element on, lowered to the count given.
int32_t Remaining(ZKKB_Var_c* v, zkpr_tree* count_node) {
  int32_t count = static_cast<int32_t>(v->Array_elements()) - static_cast<int32_t>(v->Element());
  if (count_node) {
    const int32_t given = ZKKB_Engine::Integer(count_node);
    if (given < count) count = given;
  }
  return count;
}

void Memset(zkpr_tree* n) {
  Held target(Eval(Child(n, 0)));
  Held value(Eval(Child(n, 1)));
  const int32_t from = target->Element();
  const int32_t count = Remaining(target.get(), Child(n, 2));
  for (int32_t i = 0; i < count; ++i) {
    target->Element(from + i);
    target->Set(value.get());
  }
}

void Memcpy(zkpr_tree* n) {
  Held target(Eval(Child(n, 0)));
  Held source(Eval(Child(n, 1)));
  const int32_t t0 = target->Element(), s0 = source->Element();
  int32_t count = Remaining(target.get(), nullptr);
  const int32_t other = Remaining(source.get(), nullptr);
  if (other < count) count = other;
  if (zkpr_tree* c = Child(n, 2)) {
    const int32_t given = ZKKB_Engine::Integer(c);
    if (given < count) count = given;
  }
  for (int32_t i = 0; i < count; ++i) {
    target->Element(t0 + i);
    source->Element(s0 + i);
    target->Set(source.get());
  }
}

void Clear_statement(zkpr_tree* n) {
  Held target(Eval(Child(n, 0)));
  const int32_t from = target->Element();
  const int32_t count = Remaining(target.get(), Child(n, 1));
  for (int32_t i = 0; i < count; ++i) {
    target->Element(from + i);
    target->Clear();
  }
}

void Format_value(zkpr_tree* n) {
  Held value(Eval(Child(n, 0)));
  Held format(Eval(Child(n, 1)));
  const ZKST_String& f = zkkb::Own_text(format.get());
  ZKST_String out;
  switch (value->Datatype()) {
    case ZKKB_INT_DT: out.Set(static_cast<long>(value->Int()), f.c_str()); break;
    case ZKKB_FLOAT_DT: out.Set(value->Float(), f.c_str()); break;
    case ZKKB_DATE_DT:
    case ZKKB_ROWID_DT:
    case ZKKB_HASHID_DT:
    case ZKKB_STRING_DT: out.Set(zkkb::Text_of(value.get()), f.c_str()); break;
    case ZKKB_STRUCT_DT: value->Invalid();
    default: out.Set(static_cast<unsigned long>(value->Uint()), f.c_str()); break;
  }
  ZKKB_Engine::Push_arg(ZKKB_Engine::Alloc_tmp_string(out));
}

void Element_of(zkpr_tree* n) {
  Held array(Eval(Child(n, 0)));
  if (!array->Is_arrayptr()) array->Invalid();
  const int32_t index = ZKKB_Engine::Integer(Child(n, 1));
  ZKKB_Var_c* handle = ZKKB_Engine::Alloc_tmp_handle();
  Held h(handle);
  if (ZKAR_Array* a = array->Array()) {
    if (index < 0 || index >= static_cast<int32_t>(a->Count())) {
      ZKMM_Message::Purge();
      ZKST_String name = zkkb::Full_name(array.get());
      ZKST_String high;
      high.Set(static_cast<long>(a->Count()) - 1, "%ld");
      ZKST_String low("0");
      ZKST_String procedure(zkkb::Procedure_name());
      Fail(8006, {&low, &high, &name, &procedure});
    }
    handle->Set(static_cast<void*>((*a)[index]));
  }
  ZKKB_Engine::Push_arg(h.Take());
}

void Count_of(zkpr_tree* n) {
  Held array(Eval(Child(n, 0)));
  if (!array->Is_arrayptr()) array->Invalid();
  ZKAR_Array* a = array->Array();
  ZKKB_Engine::Push_arg(ZKKB_Engine::Alloc_tmp_int(a ? static_cast<int32_t>(a->Count()) : 0));
}

void Print_statement(zkpr_tree* n) {
  Held v(Eval(Child(n, 0)));
  ZKFL_Channel::Printf(ZKST_String("%1\n"), ZKST_Arg(zkkb::Text_of(v.get())));
}

void Text_then(zkpr_tree* n, void (*run)(const ZKST_String&)) {
  ZKST_String text;
  {
    Held v(Eval(Child(n, 0)));
    text = zkkb::Text_of(v.get());
  }
  run(text);
}

}  // namespace

// The kinds a loop runs most take the short way; the rest go through the
// full switch.
void ZKKB_Engine::Execute(zkpr_tree* n) {
  for (;;) {
    if (!n) return;
    switch (n->type) {
      case KBN_STATEMENT:
        m_line = n->line;
        n = Child(n, 0);
        continue;
      case KBN_BLOCK:
        for (uint16_t i = 0; i < n->count && !zkkb::g_returning; ++i) Execute(n->u.child[i]);
        return;
      case KBN_ASSIGN: Assign(n, false); return;
      case KBN_WHILE: While_loop(n); return;
      case KBN_VARIABLE: Variable_reference(n); return;
      default: Execute_node(n); return;
    }
  }
}

void ZKKB_Engine::Execute_node(zkpr_tree* n) {
  if (!n) return;
  switch (n->type) {
    case 0: Push_leaf(n); return;
    case KBN_STATEMENT_LIST:
      Check_cancel();
      [[fallthrough]];
    case KBN_BLOCK:
      for (uint16_t i = 0; i < n->count && !zkkb::g_returning; ++i) Execute(n->u.child[i]);
      return;
    case KBN_STATEMENT:
      m_line = n->line;
      Execute(Child(n, 0));
      return;
    case KBN_BREAK:
      if (m_rule_in_progress && m_rule_in_progress->loop_depth) throw ZKKBBreak();
      return;
    case KBN_CONTINUE:
      if (m_rule_in_progress && m_rule_in_progress->loop_depth) throw ZKKBContinue();
      return;
    case KBN_RETURN: Return_statement(n, false); return;
    case KBN_SET_RETURN: Return_statement(n, true); return;
    case KBN_REPLACE:
    case KBN_DEFINE: {
      // The rule record owns the definition from here on, also when filing
      // fails (the loader then releases it): the statement lets go first.
      zkpr_tree* definition = Child(n, 0);
      n->count = 0;
      if (definition) n->u.child[0] = nullptr;
      Load_rule(definition, n->type == KBN_REPLACE ? 1 : 0);
      return;
    }
    case KBN_RULE:
    case KBN_PROCEDURE:
    case KBN_CALL_STATEMENT:
    case KBN_FUNCTION_CALL: Subroutine(n); return;
    case KBN_DROP_RULES:
      Drop_rules(0, ZKST_String("*::*"));
      Reset_stack();
      return;
    case KBN_DROP_VARIABLES: Drop_variables(0); return;
    case KBN_DROP_ALL:
      Drop_variables(0);
      Drop_rules(0, ZKST_String("*::*"));
      Reset_stack();
      return;
    case KBN_ADD_PACKAGE:
    case KBN_ENABLE_PACKAGE:
    case KBN_DISABLE_PACKAGE: Package_support(n); return;
    case KBN_ACTIVATE: {
      ZKST_String pattern, file;
      zkkb::Evaluate_text(Child(n, 0), pattern);
      zkkb::Evaluate_text(Child(n, 1), file);
      Load_rules(file, pattern);
      return;
    }
    case KBN_DEACTIVATE: {
      ZKST_String pattern;
      zkkb::Evaluate_text(Child(n, 0), pattern);
      Drop_rules(0, pattern);
      return;
    }
    case KBN_COMPILE: {
      ZKST_String source, target;
      zkkb::Evaluate_text(Child(n, 0), source);
      zkkb::Evaluate_text(Child(n, 1), target);
      const long all = Child(n, 2) ? (Boolean(Child(n, 2)) ? 1 : 0) : 0;
      Compile(source, target, all);
      return;
    }
    case KBN_SHOW_PACKAGES: Listing(1); return;
    case KBN_SHOW_VARIABLES: Listing(3); return;
    case KBN_SHOW_RULES: Listing(2); return;
    case KBN_SHOW_STACK: Listing(0); return;
    case KBN_SHOW_ALL:
      for (int which = 0; which <= 3; ++which) Listing(which);
      return;
    case KBN_PRINT: Print_statement(n); return;
    case KBN_ON_EXIT:
      ZKPR_Parser::Release_tree(m_exit);
      m_exit = nullptr;
      ZKPR_Parser::Copy_tree(&m_exit, Child(n, 0));
      return;
    case KBN_ABORT: {
      ZKST_String text;
      zkkb::Evaluate_text(Child(n, 0), text);
      Fail(7031, {&text});
    }
    case KBN_ENABLE_CANCEL: ZKUT_ThreadRegistry::EnableCancel(0); return;
    case KBN_DISABLE_CANCEL: ZKUT_ThreadRegistry::DisableCancel(0); return;
    case KBN_START_STATS: ZKFL_Channel::StartStats(ZKST_String()); return;
    case KBN_STOP_STATS: ZKFL_Channel::ShowStats(ZKST_String()); return;
    case KBN_EXECUTE: Text_then(n, [](const ZKST_String& t) { Execute_buffer(t); }); return;
    case KBN_EXECUTE_COMPILED_FILE: Text_then(n, [](const ZKST_String& t) { Execute_compiled_file(t); }); return;
    case KBN_EXECUTE_SOURCE_FILE: Text_then(n, [](const ZKST_String& t) { Execute_source_file(t, 0); }); return;
    case KBN_EXECUTE_FILE: {
      ZKST_String name;
      zkkb::Evaluate_text(Child(n, 0), name);
      const zkpr_tree* option = Child(n, 1);
      const int32_t kind = option ? option->type : KBN_FILE_DEFAULT;
      const bool compiled = kind == KBN_FILE_BINARY || (kind != KBN_EXECUTE_SOURCE_FILE && m_activate_style == 1);
      if (compiled)
        Execute_compiled_file(name);
      else
        Execute_source_file(name, 0);
      return;
    }
    case KBN_DEFINE_NAME: Define_statement(n); return;
    case KBN_RELEASE_NAME:
    case KBN_RELEASE_TYPEDEF: Release(n); return;
    case KBN_PRINTF:
    case KBN_SPRINTF: Printf_emul(n); return;
    case KBN_SHELL: Shell(n); return;
    case KBN_DEPENDS_RULE: Depends_on_rule(n); return;
    case KBN_DEPENDS_DATA: Depends_on_data(n); return;
    case KBN_ENUM: Enum_statement(n); return;
    case KBN_DECLARE: Declare_variable(n, nullptr, m_default_scope); return;
    case KBN_PERMANENT: Declaration(n, ZKKB_SCOPE_BUILTIN); return;
    case KBN_GLOBAL: Declaration(n, ZKKB_SCOPE_GLOBAL); return;
    case KBN_LOCAL: Declaration(n, ZKKB_SCOPE_LOCAL); return;
    case KBN_DECLARATION: Declaration(n, m_default_scope); return;
    case KBN_IF: {
      const bool truth = Boolean(Child(n, 0));
      if (truth)
        Execute(Child(n, 1));
      else if (n->count > 2)
        Execute(Child(n, 2));
      return;
    }
    case KBN_SWITCH: Switch_statement(n); return;
    case KBN_WHILE: While_loop(n); return;
    case KBN_FOR: For_loop(n); return;
    case KBN_DEBUG:
      // No stop while a statement typed at the debugger's prompt runs.
      if (!m_ignore_inline_debug && !m_debug_in_progress && m_engine) m_engine->Debug();
      return;
    case KBN_GO: m_step_count = m_step_in_progress = m_step_over = 0; return;
    case KBN_RESET:
      Drop_variables(0);
      Reset_rules();
      Reset_stack();
      return;
    case KBN_STEP_OVER:
    case KBN_STEP_INTO:
      m_step_over = n->type == KBN_STEP_OVER ? 1 : 0;
      if (m_debug_in_progress) {
        long count = 1;
        if (zkpr_tree* c = Child(n, 0)) count = Integer(c);
        m_step_count = count < 0 ? 1 : count;
        m_step_in_progress = 1;
      }
      return;
    case KBN_STEP_RETURN:
      if (m_debug_in_progress) {
        if (m_fp >= 0 && m_call_frames) m_call_frames[m_fp].break_on_return = 1;
        m_step_count = m_step_in_progress = m_step_over = 0;
      }
      return;
    case KBN_SET_OUTPUT: {
      ZKST_String name;
      zkkb::Evaluate_text(Child(n, 0), name);
      const ZKST_String mode = Child(n, 1) ? zkkb::Leaf_text(Child(n, 1)) : ZKST_String("w");
      ZKFL_Channel::Redirect(name, mode.c_str());
      return;
    }
    case KBN_SET_NOOUTPUT: ZKFL_Channel::Cancel_redirection(); return;
    case KBN_SET_OPTIMIZE: m_optimize_source = 1; return;
    case KBN_SET_NOOPTIMIZE: m_optimize_source = 0; return;
    case KBN_SET_DEBUG_FLAGS: ZKUT_Workbench::SetDebugFlags(zkkb::Leaf_text(Child(n, 0))); return;
    case KBN_SET_TRACE: m_rule_trace = 1; return;
    case KBN_SET_NOTRACE: m_rule_trace = 0; return;
    case KBN_SET_SOURCE_TRACE: m_source_trace = 1; return;
    case KBN_SET_NOSOURCE_TRACE: m_source_trace = 0; return;
    case KBN_SET_VERIFY: Cli_verify(1); return;
    case KBN_SET_NOVERIFY: Cli_verify(0); return;
    case KBN_BREAK_INLINE: m_ignore_inline_debug = 0; return;
    case KBN_CANCEL_INLINE: m_ignore_inline_debug = 1; return;
    case KBN_SCOPE_GLOBAL: m_default_scope = ZKKB_SCOPE_GLOBAL; return;
    case KBN_SCOPE_LOCAL: m_default_scope = ZKKB_SCOPE_LOCAL; return;
    case KBN_STYLE_BINARY: m_activate_style = 1; return;
    case KBN_STYLE_SOURCE: m_activate_style = 2; return;
    case KBN_BUFFER_NAME: {
      std::string text;
      for (uint16_t i = 0; i < n->count; ++i) {
        if (i) text += '.';
        text += zkkb::Leaf_text(n->u.child[i]).Text();
      }
      Push_arg(Alloc_tmp_string(ZKST_String(text)));
      return;
    }
    case KBN_ALL_BUFFERS: Push_arg(Alloc_tmp_string(ZKST_String("*"))); return;
    case KBN_EXIT:
      m_step_count = m_step_in_progress = m_debug_in_progress = m_step_over = 0;
      zkkb::Signal(7023, {});
      Fatal_error(7023);

    // ---- values ----
    case KBN_TOKENIZE: Tokenize(n); return;
    case KBN_DUAL_INTRINSIC: {
      ZKKB_Var_c* v = Eval(Child(n, 0));
      v->Deallocate_tmp();
      return;
    }
    case KBN_MAKEUPPER:
    case KBN_MAKELOWER:
    case KBN_TRIMLEFT:
    case KBN_TRIMRIGHT: In_place_text(n); return;
    case KBN_SLEEP: Sleep(n); return;
    case KBN_STRCPY:
    case KBN_STRCAT: Str_copy_cat(n); return;
    case KBN_FORMAT: Format_value(n); return;
    case KBN_MEMSET: Memset(n); return;
    case KBN_MEMCPY: Memcpy(n); return;
    case KBN_CLEAR: Clear_statement(n); return;
    case KBN_OUTCOME_SUCCESS:
    case KBN_OMITTED: Push_arg(m_success); return;
    case KBN_OUTCOME_ERROR: Push_arg(m_error); return;
    case KBN_OUTCOME_END_OF_DATA: Push_arg(m_end_of_data); return;
    case KBN_OUTCOME_NO_ACTION: Push_arg(m_no_action); return;
    case KBN_VARIABLE: Variable_reference(n); return;
    case KBN_ASSIGN: Assign(n, false); return;
    case KBN_EXPR_ASSIGN: Assign(n, true); return;
    case KBN_POST_INC:
    case KBN_POST_DEC: {
      Held v(Eval(Child(n, 0)));
      if (n->type == KBN_POST_INC)
        v->Inc();
      else
        v->Dec();
      return;
    }
    case KBN_ADD_ASSIGN:
    case KBN_SUB_ASSIGN:
    case KBN_MUL_ASSIGN:
    case KBN_DIV_ASSIGN: Compound(n); return;
    case KBN_MOD_ASSIGN:
    case KBN_MOD: Mod(n); return;
    case KBN_OR_ASSIGN:
    case KBN_AND_ASSIGN:
    case KBN_XOR_ASSIGN:
    case KBN_BIT_AND:
    case KBN_BIT_OR:
    case KBN_BIT_XOR: Bit_operation(n); return;
    case KBN_ADD:
    case KBN_SUBTRACT:
    case KBN_MULTIPLY:
    case KBN_DIVIDE: Arithmetic(n); return;
    case KBN_CONDITIONAL: Execute(Boolean(Child(n, 0)) ? Child(n, 1) : Child(n, 2)); return;
    case KBN_IN: In_clause(n); return;
    case KBN_EQ:
    case KBN_NE:
    case KBN_GT:
    case KBN_LT:
    case KBN_GE:
    case KBN_LE: Compare(n); return;
    case KBN_SHIFT_LEFT: Shift_left(n); return;
    case KBN_SHIFT_RIGHT: Shift_right(n); return;
    case KBN_SHIFT_RIGHT_ZERO: {
      // ">>>" has no defined value: refused rather than leaving the stack short.
      ZKST_String op(">>>");
      Fail(7031, {&op});
    }
    case KBN_AND:
      if (!Boolean(Child(n, 0))) {
        Push_arg(ZKKB_Var_c::m_false);
        return;
      }
      Push_arg(zkkb::Truth(Boolean(Child(n, 1))));
      return;
    case KBN_OR:
      if (Boolean(Child(n, 0))) {
        Push_arg(ZKKB_Var_c::m_true);
        return;
      }
      Push_arg(zkkb::Truth(Boolean(Child(n, 1))));
      return;
    case KBN_NEGATE: {
      Held v(Temporary_of(Child(n, 0)));
      v->Multiply(static_cast<int32_t>(-1));
      Push_arg(v.Take());
      return;
    }
    case KBN_BIT_NOT: {
      ZKKB_Var_c* v = Eval(Child(n, 0));
      Held t(v->Is_temp() ? v : nullptr);
      if (!v->Is_temp()) {
        t.Reset(Alloc_tmp_uint(v->Uint()));
      }
      t->Bit_negation();
      Push_arg(t.Take());
      return;
    }
    case KBN_INC_VALUE:
    case KBN_DEC_VALUE: {
      ZKKB_Var_c* v = Eval(Child(n, 0));
      Held old(Copy_of(v));
      if (n->type == KBN_INC_VALUE)
        v->Inc();
      else
        v->Dec();
      v->Deallocate_tmp();
      Push_arg(old.Take());
      return;
    }
    case KBN_ADDRESS: {
      ZKKB_Var_c* v = Eval(Child(n, 0));
      Push_arg(Alloc_tmp_ptr(v));
      return;
    }
    case KBN_NOT: {
      Held v(Eval(Child(n, 0)));
      Push_arg(Alloc_tmp_int(v->Is_zero()));
      return;
    }
    case KBN_PRE_INC:
    case KBN_PRE_DEC: {
      ZKKB_Var_c* v = Eval(Child(n, 0));
      if (n->type == KBN_PRE_INC)
        v->Inc();
      else
        v->Dec();
      Push_arg(v);
      return;
    }
    case KBN_CONCAT: Push_arg(Concat(n, 0)); return;
    case KBN_CAST: Cast(n); return;
    case KBN_COMPARE_VERSION: {
      Held a(Eval(Child(n, 0)));
      Held b(Eval(Child(n, 1)));
      const ZKST_String ta = zkkb::Text_of(a.get()), tb = zkkb::Text_of(b.get());
      Push_arg(Alloc_tmp_int(static_cast<int32_t>(ZKUT_Workbench::CompareVersion(ta, tb))));
      return;
    }
    case KBN_IS_HANDLE: Is_statement(n, ZKKB_HANDLE_DT); return;
    case KBN_IS_PTR: Is_statement(n, ZKKB_PTR_DT); return;
    case KBN_IS_ARRAY: Is_statement(n, ZKKB_ARRAY_DT); return;
    case KBN_IS_ROWID: Is_statement(n, ZKKB_ROWID_DT); return;
    case KBN_IS_HASHID: Is_statement(n, ZKKB_HASHID_DT); return;
    case KBN_IS_DATE: Is_statement(n, ZKKB_DATE_DT); return;
    case KBN_IS_STRUCT: Is_statement(n, ZKKB_STRUCT_DT); return;
    case KBN_IS_INT: Is_statement(n, ZKKB_INT_DT); return;
    case KBN_IS_STRING: Is_statement(n, ZKKB_STRING_DT); return;
    case KBN_IS_UINT: Is_statement(n, ZKKB_UINT_DT); return;
    case KBN_IS_FLOAT: Is_statement(n, ZKKB_FLOAT_DT); return;
    case KBN_GET_STRING: Get_string(n); return;
    case KBN_MIN:
    case KBN_MAX: Min_max(n); return;
    case KBN_FORMAT_DATE: Format_date(n); return;
    case KBN_TODAY: Push_arg(Alloc_tmp_date(ZKDT_Date())); return;
    case KBN_STRING: {
      ZKKB_Var_c* v = Eval(Child(n, 0));
      if (!v->Is_string()) {
        Held h(v);
        v = Alloc_tmp_string(zkkb::Text_of(h.get()));
      }
      Push_arg(v);
      return;
    }
    case KBN_EXISTS: Variable_exists(n); return;
    case KBN_PROCEDURE_EXISTS: Procedure_exists(n); return;
    case KBN_PRODUCT_NAME: {
      ZKST_String name;
      if (ZKUT_Client* c = ZKUT_Workbench::Current()) name = c->Name();
      Push_arg(Alloc_tmp_string(name));
      return;
    }
    case KBN_COPYRIGHT: Push_arg(Alloc_tmp_string(ZKST_String("Copyright (c) Tamber. All rights reserved."))); return;
    case KBN_OS_PLATFORM: Push_arg(Alloc_tmp_string(ZKST_String("WIN32"))); return;
    case KBN_USER_INTERFACE: {
      const long type = m_engine ? m_engine->Engine_type() : 0;
      Push_arg(Alloc_tmp_string(ZKST_String(type == 1 ? "GUI" : type == 2 ? "SHELL" : "NONE")));
      return;
    }
    case KBN_ABS:
    case KBN_LOG:
    case KBN_LN:
    case KBN_EXP:
    case KBN_SQRT: Math_operations(n); return;
    case KBN_CHR: {
      const int32_t code = Integer(Child(n, 0));
      ZKKB_Var_c* s = Alloc_tmp_string();
      Held h(s);
      s->Chr(code);
      Push_arg(h.Take());
      return;
    }
    case KBN_POW: Power(n); return;
    case KBN_SUBSTR: Substring(n); return;
    case KBN_IS_MISSING: IsMissing(n); return;
    case KBN_LOCATE: Locate(n); return;
    case KBN_VALUE: {
      Held v(Eval(Child(n, 0)));
      Push_arg(Copy_of(v.get()));
      return;
    }
    case KBN_GET_TEXT: Get_text(n); return;
    case KBN_MAXTEXT: MaxText(n); return;
    case KBN_GETENV: Getenv(n, 0); return;
    case KBN_GETPATH: Getenv(n, 1); return;
    case KBN_STRLEN: {
      Held v(Eval(Child(n, 0)));
      Push_arg(Alloc_tmp_int(v->Strlen()));
      return;
    }
    case KBN_TOKEN_COUNT: Token_count(n); return;
    case KBN_ELEMENT: Element_of(n); return;
    case KBN_COUNT: Count_of(n); return;
    case KBN_INDIRECT: {
      ZKKB_Var_c* v = Eval(Child(n, 0));
      ZKKB_Var_c* target = v->Ptr();
      if (!target) v->NullPointer();
      v->Deallocate_tmp();
      Push_arg(target);
      return;
    }
    default:
      // Constructs read by their parents and those without behaviour.
      return;
  }
}

ZKKB_Var_c* ZKKB_Engine::Evaluate_expression(zkpr_tree* n) { return Eval(n); }

long ZKKB_Engine::Boolean(zkpr_tree* n) {
  bool direct = false;
  if (n && !n->Is_leaf() && Is_comparison(n) && Compared(n, direct)) return zkkb::Truth(direct)->Is_true() ? 1 : 0;
  Held v(Eval(n));
  return v->Is_true() ? 1 : 0;
}

long ZKKB_Engine::Integer(zkpr_tree* n) {
  Held v(Eval(n));
  return v->Int();
}

double ZKKB_Engine::Float(zkpr_tree* n) {
  Held v(Eval(n));
  return v->Float();
}
