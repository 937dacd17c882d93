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
#include "zkkb_numbers.h"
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
using zkkb::Check_cancel;
using zkkb::Compare_as;
using zkkb::Is_arithmetic;
using zkkb::Is_comparison;
using zkkb::kNumberNodes;
using zkkb::Locate_name;
using zkkb::Loop_scope;
using zkkb::Number;
using zkkb::Plain_number_variable;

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
      if (!Number_of(n->u.child[0], left, budget) || !Number_of(n->Child(1), right, budget)) return false;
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
    case KBN_MOD: {
      // In the left operand's kind, as the general path takes it: an integer
      // or unsigned left operand (a floating-point one is refused there).
      if (n->count < 2) return false;
      zkpr_tree* const* operands = n->u.child;
      Number left, right;
      if (!Number_of(operands[0], left, budget) || !Number_of(operands[1], right, budget)) return false;
      if (left.kind == ZKKB_INT_DT) {
        const int32_t y = right.Int();
        if (y == 0) return false;  // 8011 from the general path
        out.kind = ZKKB_INT_DT;
        out.i = y == -1 ? 0 : left.i % y;  // INT_MIN % -1 faults on the processor
        return true;
      }
      if (left.kind == ZKKB_UINT_DT) {
        const uint32_t y = right.Uint();
        if (y == 0) return false;
        out.kind = ZKKB_UINT_DT;
        out.u = left.u % y;
        return true;
      }
      return false;
    }
    default: return false;
  }
}

bool Number_of(const zkpr_tree* n, Number& out) {
  int budget = kNumberNodes;
  return Number_of(n, out, budget);
}


// A comparison of two such operands, by the left operand's kind as the
// variables compare.
bool Compared(const zkpr_tree* n, bool& out) {
  if (n->count < 2) return false;
  Number left, right;
  int budget = kNumberNodes;
  if (!Number_of(n->u.child[0], left, budget) || !Number_of(n->Child(1), right, budget)) return false;
  auto compare = [n](auto a, auto b) { return Compare_as(n->type, a, b); };
  switch (left.kind) {
    case ZKKB_INT_DT: out = compare(left.i, right.Int()); break;
    case ZKKB_UINT_DT: out = compare(left.u, right.Uint()); break;
    default: out = compare(left.d, right.Float()); break;
  }
  return true;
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

void While_loop(zkpr_tree* n) {
  Loop_scope depth;
  if (zkkb::Run_numeric_loop(Child(n, 0), Child(n, 1), nullptr)) return;
  for (;;) {
    Check_cancel();
    if (ZKKB_Engine::Debug_watch()) ZKKB_Engine::Check_line_break(n);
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
  if (present(cond) && zkkb::Run_numeric_loop(cond, Child(n, 3), present(step) ? step : nullptr)) return;
  for (;;) {
    Check_cancel();
    if (ZKKB_Engine::Debug_watch()) ZKKB_Engine::Check_line_break(n);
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
        if (Debug_watch() && n) Check_debug(n);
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
      if (Debug_watch() && Child(n, 0)) Check_debug(Child(n, 0));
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
      // A definition that fails (a rule of that name is there) names its own line.
      if (definition && definition->line > 0) m_line = definition->line;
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
      // The frames and values of calls that run on are theirs to unwind.
      if (!zkkb::Rule_in_use::Any()) Reset_stack();
      return;
    case KBN_DROP_VARIABLES: Drop_variables(0); return;
    case KBN_DROP_ALL:
      Drop_variables(0);
      Drop_rules(0, ZKST_String("*::*"));
      if (m_debug_buffers && m_debug_buffers->Count() > 1) Drop_buffer(ZKST_String("*"));
      if (!zkkb::Rule_in_use::Any()) Reset_stack();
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
      for (int which : {0, 2, 3, 1}) Listing(which);
      return;
    case KBN_PRINT: Examine(n); return;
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
      if (!m_ignore_inline_debug) Debugger(n);
      return;
    case KBN_BREAK_BUFFER_LINE:
    case KBN_BREAK_LINE: Set_break(n); return;
    case KBN_CANCEL_BUFFER_LINE:
    case KBN_CANCEL_LINE: Cancel_break(n); return;
    case KBN_CANCEL_ALL: Cancel_all_breaks(n); return;
    case KBN_GOTO_BUFFER:
    case KBN_GOTO_LINE: Goto_line(n); return;
    case KBN_LOAD_BUFFER: Load_buffer_statement(n); return;
    case KBN_UNLOAD_BUFFER: {
      ZKST_String name;
      zkkb::Evaluate_text(Child(n, 0), name);
      Drop_buffer(name);
      return;
    }
    case KBN_DROP_BUFFERS: Drop_buffer(ZKST_String("*")); return;
    case KBN_SHOW_BUFFERS: Show_buffers(); return;
    case KBN_SHOW_BREAKS: Show_breaks(); return;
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
    case KBN_MOD_ASSIGN: Mod(n); return;
    case KBN_MOD: {
      Number direct;
      if (Number_of(n, direct)) {
        ZKKB_Engine::Push_arg(direct.kind == ZKKB_UINT_DT ? ZKKB_Engine::Alloc_tmp_uint(direct.u)
                                                          : ZKKB_Engine::Alloc_tmp_int(direct.i));
        return;
      }
      Mod(n);
      return;
    }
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
      // A temporary (a literal's integer included) is negated as it is; a
      // named value through an unsigned copy.
      const bool temp = v->Is_temp();
      Held t(temp ? v : nullptr);
      if (!temp) t.Reset(Alloc_tmp_uint(v->Uint()));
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
