// The compact form of numeric loops: a WHILE or FOR loop whose condition
// compares numbers and whose body only changes plain numeric variables by
// them runs over a small program of its own, its variables found once.
// Calls of procedures that only compute with their arguments, numeric
// locals and (from a loop at the top) plain numeric globals run in it too,
// without a frame, with the call sequence's visible effects.
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "zkkb_numbers.h"
#include "zkut_workbench.h"

namespace {

using namespace zkkb;

namespace numeric {

// Within 64 bits a double converts to a 32-bit integer as the variables
// convert it (the value modulo 2^32, truncated); beyond, the general routine.
inline uint32_t Truncate32(double d) {
  if (d > -9.0e18 && d < 9.0e18) return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(d)));
  return zkkb_truncate32(d);
}

// Operands first (a constant, a variable read in place, an element or
// member read in place that selects its element as a reference does, an
// argument of the procedure running, a call's value), then what only a
// call's arguments hold (a variable passed by reference, a string
// constant), then arithmetic, then the remainder (of the left operand's
// integer kind).
enum Op : uint8_t {
  kConst,
  kInt,
  kUint,
  kFloat,
  kSelInt,
  kSelUint,
  kSelFloat,
  kSlotInt,
  kSlotUint,
  kSlotFloat,
  kCall,
  kRef,
  kText,
  kAdd,
  kSub,
  kMul,
  kDiv,
  kMod
};

struct Proc;
struct Expr;

// The routine that takes an expression's value as a floating-point operand,
// chosen for it when its program is linked (see Float_routine).
using Float_fn = double (*)(const Expr*);
// And the routine that takes its value with its kind (see Value_routine).
using Value_fn = Number (*)(const Expr*);

struct Expr {
  Op op = kConst;
  bool dynamic = false;  // kCall: the value's kind is known only when it returns
  int16_t slot = -1;     // kSlot*: the argument's or local's place
  uint32_t bits = 0;  // kConst: the value as an integer variable would take it
  double d = 0;       // kConst: as a floating one
  zkkb_dt_e kind = ZKKB_INT_DT;         // of a constant, variable or call
  const unsigned char* data = nullptr;  // a variable's
  // kSel*: the variable whose element is read, and the element; kRef: the
  // array whose element 0 the reference selects, or null.
  ZKKB_Var_c* select = nullptr;
  int32_t index = 0;
  // kSel*: the subscript's expression when it is not a constant (the
  // element is chosen each time it is read).
  int sub = -1;
  const Expr* s = nullptr;
  int left = -1, right = -1;
  const Expr* l = nullptr;
  const Expr* r = nullptr;
  // kCall: the procedure and its argument expressions (in the program's
  // list of arguments).
  const Proc* proc = nullptr;
  int first_arg = 0, arg_count = 0;
  const Expr* const* args = nullptr;
  // kAdd, kSub: both operands integer (constants, variables or slots), so
  // that an integer result is the sum or difference of their 32 bits (see
  // Bits_of).
  bool integers = false;
  Float_fn fl = nullptr;   // its floating value (see Float_of)
  Value_fn val = nullptr;  // its value (see Value_of)
  // kCall: the arguments bound to copies of floating-point values (a bit
  // each), and whether every argument is such a copy of a number.
  uint8_t float_args = 0;
  bool plain_args = false;
};

// A call that the compact form cannot finish as the call sequence would
// (a division by zero in the procedure, the depth limit, tracing): the
// statement it is in runs again through the general path, which reports
// what it must. Nothing has been changed by then but the procedures'
// status and "external_return", which that run sets again.
struct Fallback {};

// The arguments and locals of the procedure running in the compact form,
// one cell each.
uint64_t* g_slots = nullptr;
// Compact calls active; the general path takes over beyond the limit.
int g_depth = 0;
constexpr int kCompactDepth = 100;
constexpr int kMaxDummies = 8;
constexpr std::size_t kMaxSlots = 16;  // arguments and locals

// What a compact call finds of the engine (its frames, the depth limit,
// tracing, the debugger) stays as it is while only the compact form runs:
// nothing else runs in a compact call but a workbench refresh that has
// something to do. The first call of a compact loop or statement looks, and
// so does the first after such a refresh or after the general path ran a
// part of the loop; the others keep to the depth the look allowed.
int g_allowed_depth = 0;  // compact calls allowed at once
bool g_look_again = true;

// Keeps the look due on entering and on leaving a compact loop or call:
// whatever ran before or runs after may change what the look found.
struct Look_scope {
  Look_scope() { g_look_again = true; }
  ~Look_scope() { g_look_again = true; }
  Look_scope(const Look_scope&) = delete;
  Look_scope& operator=(const Look_scope&) = delete;
};

inline const unsigned char* Slot(int16_t k) { return reinterpret_cast<const unsigned char*>(g_slots + k); }

Number Call_value(const Expr* e);
Number Mod_value(const Expr* e);
double Float_general(const Expr* e);
uint32_t Bits_general(const Expr* e);
[[gnu::always_inline]] inline uint32_t Bits_of(const Expr* e);

// The value as a floating-point operand takes it, through the routine its
// program chose for it.
inline double Float_of(const Expr* e) { return e->fl(e); }

// Where a variable's or an argument's value is, read as a T (an element's
// once it is selected).
inline const unsigned char* Place(const Expr* e) {
  return e->op < kSelInt ? e->data : e->op <= kSelFloat ? e->select->Data() : Slot(e->slot);
}

// The element a subscript's value chooses, selected; one outside the array
// is the general path's to report.
inline void Select_at(ZKKB_Var_c* v, const Expr* subscript) {
  const int32_t i = static_cast<int32_t>(Bits_of(subscript));
  if (i < 0 || i >= v->Array_elements()) throw Fallback();
  v->Element(i);
}

// An element read as a reference reads it: the variable's element selected.
// (Selected already, with its data there, it stays as it is.)
inline void Select(const Expr* e) {
  if (e->s)
    Select_at(e->select, e->s);
  else if (e->select->Element() != e->index || e->select->Data() != e->data)
    e->select->Element(e->index);
}
template <class T>
inline T Read(const Expr* e) {
  T v;
  std::memcpy(&v, Place(e), sizeof v);
  return v;
}

// The value as a floating-point operand takes it; a constant's or a
// variable's without a call.
inline double Operand_float(const Expr* e) {
  switch (e->op) {
    case kConst: return e->d;
    case kInt:
    case kSlotInt: return Read<int32_t>(e);
    case kUint:
    case kSlotUint: return Read<uint32_t>(e);
    case kFloat:
    case kSlotFloat: return Read<double>(e);
    case kSelInt: Select(e); return Read<int32_t>(e);
    case kSelUint: Select(e); return Read<uint32_t>(e);
    case kSelFloat: Select(e); return Read<double>(e);
    case kCall: return Call_value(e).Float();
    case kMod: return e->val(e).Float();
    default: return Float_of(e);
  }
}

// Arithmetic, always in floating point.
double Float_general(const Expr* e) {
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

// The routines of the common expressions, each as Float_general takes the
// value: a constant, an argument or local, a call, and "+ - *" over those
// and other expressions (left operand first).
enum Leaf : uint8_t { kAnyLeaf, kConstLeaf, kSlotFloatLeaf, kSlotIntLeaf };

template <class T>
inline T Read_slot(const Expr* e) {
  T v;
  std::memcpy(&v, Slot(e->slot), sizeof v);
  return v;
}

template <Leaf L>
inline double Leaf_float(const Expr* e) {
  if constexpr (L == kConstLeaf) {
    return e->d;
  } else if constexpr (L == kSlotFloatLeaf) {
    return Read_slot<double>(e);
  } else if constexpr (L == kSlotIntLeaf) {
    return Read_slot<int32_t>(e);
  } else {
    return Float_of(e);
  }
}

template <Leaf L>
double Float_leaf(const Expr* e) {
  return Leaf_float<L>(e);
}

double Float_call(const Expr* e) { return Call_value(e).Float(); }
double Float_mod(const Expr* e) { return e->val(e).Float(); }

template <Op O, Leaf A, Leaf B>
double Float_arith(const Expr* e) {
  const double a = Leaf_float<A>(e->l);
  const double b = Leaf_float<B>(e->r);
  if constexpr (O == kAdd) return a + b;
  if constexpr (O == kSub) return a - b;
  return a * b;
}

Leaf Leaf_of(const Expr* e) {
  switch (e->op) {
    case kConst: return kConstLeaf;
    case kSlotFloat: return kSlotFloatLeaf;
    case kSlotInt: return kSlotIntLeaf;
    default: return kAnyLeaf;
  }
}

template <Op O, Leaf A, Leaf B>
Number Value_arith(const Expr* e) {
  Number v;
  v.kind = ZKKB_FLOAT_DT;
  v.d = Float_arith<O, A, B>(e);
  return v;
}

// Both routines of arithmetic over operands of the given leaves.
struct Arith_routines {
  Float_fn fl;
  Value_fn val;
};

template <Op O, Leaf A, Leaf B>
Arith_routines Arith_of() {
  return {Float_arith<O, A, B>, Value_arith<O, A, B>};
}

template <Op O, Leaf A>
Arith_routines Arith_routine(Leaf b) {
  switch (b) {
    case kConstLeaf: return Arith_of<O, A, kConstLeaf>();
    case kSlotFloatLeaf: return Arith_of<O, A, kSlotFloatLeaf>();
    case kSlotIntLeaf: return Arith_of<O, A, kSlotIntLeaf>();
    default: return Arith_of<O, A, kAnyLeaf>();
  }
}

template <Op O>
Arith_routines Arith_routine(Leaf a, Leaf b) {
  switch (a) {
    case kConstLeaf: return Arith_routine<O, kConstLeaf>(b);
    case kSlotFloatLeaf: return Arith_routine<O, kSlotFloatLeaf>(b);
    case kSlotIntLeaf: return Arith_routine<O, kSlotIntLeaf>(b);
    default: return Arith_routine<O, kAnyLeaf>(b);
  }
}

// Arithmetic's routines, for an expression whose operands are linked.
Arith_routines Arith_routine(const Expr& e) {
  switch (e.op) {
    case kAdd: return Arith_routine<kAdd>(Leaf_of(e.l), Leaf_of(e.r));
    case kSub: return Arith_routine<kSub>(Leaf_of(e.l), Leaf_of(e.r));
    default: return Arith_routine<kMul>(Leaf_of(e.l), Leaf_of(e.r));
  }
}

// The routine for an expression whose operands are linked.
Float_fn Float_routine(const Expr& e) {
  switch (e.op) {
    case kConst: return Float_leaf<kConstLeaf>;
    case kSlotFloat: return Float_leaf<kSlotFloatLeaf>;
    case kSlotInt: return Float_leaf<kSlotIntLeaf>;
    case kCall: return Float_call;
    case kMod: return Float_mod;
    case kAdd:
    case kSub:
    case kMul: return Arith_routine(e).fl;
    default: return Float_general;  // variables, elements and members, division
  }
}

// The value as an integer or unsigned operand takes it (the same 32 bits):
// a constant's or a variable's in place, anything else through
// Bits_general.
[[gnu::always_inline]] inline uint32_t Bits_of(const Expr* e) {
  switch (e->op) {
    case kConst: return e->bits;
    case kInt:
    case kUint:
    case kSlotInt:
    case kSlotUint: return Read<uint32_t>(e);
    default: return Bits_general(e);
  }
}

uint32_t Bits_general(const Expr* e) {
  switch (e->op) {
    case kConst: return e->bits;
    case kInt:
    case kUint:
    case kSlotInt:
    case kSlotUint: return Read<uint32_t>(e);
    case kSelInt:
    case kSelUint: Select(e); return Read<uint32_t>(e);
    case kCall: return Call_value(e).Uint();
    case kMod: return e->val(e).u;
    case kAdd:
    case kSub:
      // In floating point the sum or difference is exact, and its
      // truncation to 32 bits is that of the operands' 32 bits.
      if (e->integers) {
        const uint32_t a = Bits_of(e->l), b = Bits_of(e->r);
        return e->op == kAdd ? a + b : a - b;
      }
      return Truncate32(Float_of(e));
    default: return Truncate32(Float_of(e));
  }
}

// The value with its kind.
Number Value_general(const Expr* e) {
  Number v;
  switch (e->op) {
    case kCall: return Call_value(e);
    case kMod: return Mod_value(e);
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
    case kSelInt:
    case kSelUint:
      v.kind = e->op == kInt || e->op == kSlotInt || e->op == kSelInt ? ZKKB_INT_DT : ZKKB_UINT_DT;
      v.u = Bits_of(e);
      return v;
    default:
      v.kind = ZKKB_FLOAT_DT;
      v.d = Float_of(e);
      return v;
  }
}

inline Number Value_of(const Expr* e) { return e->val(e); }

// The remainder as the general path takes it: in the left operand's kind
// (integer or unsigned: the compilation refuses any other), the right
// operand converted to it. A variable's value on the left is read after the
// right operand is evaluated, a computed one before; a zero divisor is the
// general path's to report.
Number Mod_value(const Expr* e) {
  Number a, b;
  const Op left = e->l->op;
  if (left == kInt || left == kUint || left == kSlotInt || left == kSlotUint) {
    b = Value_of(e->r);
    a = Value_of(e->l);
  } else {
    a = Value_of(e->l);
    b = Value_of(e->r);
  }
  Number v;
  v.kind = a.kind;
  if (a.kind == ZKKB_INT_DT) {
    const int32_t y = b.Int();
    if (y == 0) throw Fallback();
    v.i = y == -1 ? 0 : a.i % y;  // INT_MIN % -1 faults on the processor
  } else {
    const uint32_t y = b.Uint();
    if (y == 0) throw Fallback();
    v.u = a.u % y;
  }
  return v;
}

// The value of an expression that is always floating (a floating constant,
// variable or argument, arithmetic).
Number Value_float(const Expr* e) {
  Number v;
  v.kind = ZKKB_FLOAT_DT;
  v.d = Float_of(e);
  return v;
}

// The remainder of a left operand read without a call (a constant, a
// variable or a slot, read after the right operand as Mod_value reads it)
// by any right one: the 32 bits of both are what the general path converts
// them to (see Bits_of).
template <bool kSigned>
Number Mod_bits(const Expr* e) {
  const uint32_t y = Bits_of(e->r);
  const uint32_t x = Bits_of(e->l);
  if (y == 0) throw Fallback();
  Number v;
  v.kind = e->kind;
  if constexpr (kSigned) {
    const int32_t sy = static_cast<int32_t>(y);
    v.i = sy == -1 ? 0 : static_cast<int32_t>(x) % sy;
  } else {
    v.u = x % y;
  }
  return v;
}

// The same by a constant that is neither 0 nor, for an integer, -1: the
// remainder alone.
template <bool kSigned>
Number Mod_constant(const Expr* e) {
  const uint32_t x = Bits_of(e->l);
  Number v;
  v.kind = e->kind;
  if constexpr (kSigned)
    v.i = static_cast<int32_t>(x) % static_cast<int32_t>(e->r->bits);
  else
    v.u = x % e->r->bits;
  return v;
}

bool Integral(const Expr* e);

Value_fn Mod_routine(const Expr& e) {
  if (!Integral(e.l)) return Mod_value;
  const bool is_signed = e.kind == ZKKB_INT_DT;
  if (e.r->op == kConst && e.r->bits != 0 && !(is_signed && e.r->bits == 0xFFFFFFFFu))
    return is_signed ? Mod_constant<true> : Mod_constant<false>;
  return is_signed ? Mod_bits<true> : Mod_bits<false>;
}

Value_fn Value_routine(const Expr& e) {
  switch (e.op) {
    case kCall: return Call_value;
    case kMod: return Mod_routine(e);
    case kConst: return e.kind == ZKKB_FLOAT_DT ? Value_float : Value_general;
    case kAdd:
    case kSub:
    case kMul: return Arith_routine(e).val;
    case kFloat:
    case kSlotFloat:
    case kSelFloat:
    case kDiv: return Value_float;
    default: return Value_general;
  }
}

enum Action : uint8_t { kSet, kAddTo, kSubtractFrom, kMultiplyBy, kIncrement, kDecrement, kIf, kWhile, kReturn, kDeclare };

struct Program;
struct Condition;
// The routine that tests a condition, chosen for it when its program is
// linked (Holds, or one of Holds_floats).
using Holds_fn = bool (*)(const Program&, const Condition&);

struct Condition {
  int32_t type = KBN_LT;
  Holds_fn holds = nullptr;
  const Expr* l = nullptr;
  const Expr* r = nullptr;
  int left = -1, right = -1;
  // Both operands integer constants or variables: their 32 bits, read in
  // place, compared as the left one's kind.
  const uint32_t* a = nullptr;
  const uint32_t* b = nullptr;
  // Both operands integer, some in slots: their 32 bits compared as the
  // left one's kind (signed for an integer).
  bool integers = false;
  bool is_signed = false;
  // The left operand is floating without a call (a constant, variable,
  // slot or arithmetic): the comparison is of both in floating point.
  bool floats = false;
};

struct Step {
  Action action = kSet;
  bool sets_line = false;  // a statement of its own
  bool own_line = false;   // its line is its innermost statement's
  bool undo = false;       // a procedure's change of a global: logged (see Undo_log)
  bool integer = true;     // the target's kind: integer or unsigned, else floating
  bool calls = false;      // its value or condition calls a procedure
  int16_t slot = -1;       // the target is this argument of the procedure running
  int32_t line = 0;        // of the statement it is part of
  const zkpr_tree* node = nullptr;  // what the general path runs in its place
  unsigned char* target = nullptr;
  // An element or member target: the variable whose element the
  // assignment selects after taking its value, and the element.
  ZKKB_Var_c* select = nullptr;
  int32_t index = 0;
  int sub = -1;                // a subscript that is not a constant (see Select_at)
  const Expr* s = nullptr;
  int value = -1;              // expression
  const Expr* v = nullptr;
  // "+" or "-" of two integer constants or variables into an integer
  // target: in floating point that is exact, and its truncation to 32 bits
  // is the sum or difference of the operands' 32 bits.
  const uint32_t* a = nullptr;
  const uint32_t* b = nullptr;
  bool subtract = false;
  // A member, an element by a constant subscript or a variable set to
  // itself plus or minus an integer operand ("t.calls = t.calls + 1"):
  // read, changed and written in one go, selected as the value and the
  // assignment select it (see Apply).
  bool in_place = false;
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
// its arguments (by value), its numeric locals and the globals in reach, and
// returns a number on every way.
struct Proc {
  rule* callee = nullptr;
  std::vector<zkkb_dt_e> kinds;  // its arguments', as the call binds copies of the actual ones
  // The variables its arguments are bound to by reference (null: by value,
  // or a string constant that its body never names).
  std::vector<ZKKB_Var_c*> refs;
  Program body;
  bool compiled = false;  // false while its body is being compiled (a recursive call)
  bool failed = false;
  bool dynamic = false;   // its returns give different kinds
  zkkb_dt_e kind = ZKKB_INT_DT;
  const Expr* only_return = nullptr;  // a body of one "return value;"
  // A body of "if (condition) return value; return value;": the IF's
  // condition and the value of its return; only_return is the second's.
  const Condition* guard = nullptr;
  const Expr* guarded = nullptr;
  size_t slots = 0;                   // its arguments and locals
};

// What a compilation reads: the procedures made so far (shared by the loop
// and the procedures it calls), and the running procedure's arguments by
// name when a procedure's body is compiled.
struct Scope {
  std::vector<std::unique_ptr<Proc>>* procs = nullptr;
  bool in_proc = false;
  // The procedure's arguments, then its locals as their declarations are
  // compiled: the names its statements find in its frame, with their kinds.
  std::vector<std::string_view> names;
  std::vector<zkkb_dt_e> kinds;
  std::vector<ZKKB_Var_c*> refs;  // the variable an argument is bound to by reference, else null
  int nesting = 0;    // IF and WHILE bodies around the statement compiled
  int calls = 0;      // call expressions added
  int32_t line = 0;   // of the statement being compiled
};
Scope* g_scope = nullptr;
constexpr std::size_t kMaxProcs = 32;

const Proc* Compile_proc(rule* callee, std::vector<zkkb_dt_e>&& kinds, std::vector<ZKKB_Var_c*>&& refs);

// The place of the procedure's argument or local of that name, or -1.
int Slot_named(std::string_view name) {
  for (size_t k = 0; k < g_scope->names.size(); ++k)
    if (g_scope->names[k] == name) return static_cast<int>(k);
  return -1;
}

// The argument or local of the procedure being compiled that a plain name
// names, or -1.
int Dummy_slot(const zkpr_tree* n) {
  if (!g_scope || g_scope->names.empty() || n->type != KBN_VARIABLE || n->count != 1) return -1;
  const zkpr_tree* leaf = n->u.child[0];
  if (!leaf || !leaf->Is_leaf() || leaf->count != ZKPR_LEAF_STRING || !leaf->u.s) return -1;
  return Slot_named(*leaf->u.s);
}

// Whether a name that is neither an argument nor a local of the procedure
// being compiled finds, as it would in the procedure's frame, the variable
// it finds here: such a name finds a global, which is what a loop at the
// top finds.
bool Global_in_reach() { return !g_scope->in_proc || ZKKB_Engine::m_fp < 0; }

inline bool Numeric(zkkb_dt_e kind) { return kind == ZKKB_INT_DT || kind == ZKKB_UINT_DT || kind == ZKKB_FLOAT_DT; }

// Whether a variable may be bound by reference or read and changed through
// a member or subscript in place: declared (no temporary, no alias), not one
// the engine keeps for itself, its data where a reference selecting its
// element 0 leaves it.
bool Referable(const ZKKB_Var_c* v) {
  if (!v || v->Is_hidden_or_temp() || v->Is_alias() || v->Is_typedef()) return false;
  if (v == ZKKB_Engine::m_ext_return || v == ZKKB_Var_c::m_true || v == ZKKB_Var_c::m_false) return false;
  return v->Array_elements() > 1 || v->Data() == v->Permanent();
}

// The variable a name leaf finds as the start of a reference: the variable
// an argument of the procedure being compiled is bound to by reference, or,
// for a name that is neither an argument nor a local, the variable in reach.
// Null for an argument by value, a local or a name not found.
ZKKB_Var_c* Root_variable(const zkpr_tree* leaf) {
  if (!leaf || !leaf->Is_leaf() || leaf->count != ZKPR_LEAF_STRING || !leaf->u.s) return nullptr;
  const int k = Slot_named(*leaf->u.s);
  if (k >= 0) return g_scope->refs[static_cast<size_t>(k)];
  if (!Global_in_reach()) return nullptr;
  return Locate_name(leaf);
}

// A number read or changed in place through a variable reference: a member
// of a structure ("t.calls"), an element by a constant subscript ("a[1]"),
// or what an argument bound by reference names.
struct Place_of {
  unsigned char* data = nullptr;
  zkkb_dt_e kind = ZKKB_INT_DT;
  ZKKB_Var_c* select = nullptr;  // the array whose element the reference selects
  int32_t index = 0;
  const zkpr_tree* sub = nullptr;  // a subscript that is not a constant
};

// The place a variable reference names, when it is one of those above and
// the general path would find it without an error; false for a plain name
// of a variable or an argument by value (taken as such elsewhere) and for
// anything else. The structures on the way have one element each, so that
// the place stays where it is while the loop runs.
bool Ref_place(const zkpr_tree* n, Place_of& out) {
  if (!n || n->Is_leaf() || n->type != KBN_VARIABLE || n->count < 1) return false;
  const zkpr_tree* leaf = n->u.child[0];
  if (!leaf || !leaf->Is_leaf() || leaf->count != ZKPR_LEAF_STRING || !leaf->u.s) return false;
  const int k = Slot_named(*leaf->u.s);
  if (n->count == 1 && (k < 0 || !g_scope->refs[static_cast<size_t>(k)])) return false;
  ZKKB_Var_c* cur = Root_variable(leaf);
  if (!Referable(cur) || cur->Parent()) return false;
  int32_t index = -1;
  for (uint16_t i = 1; i < n->count; ++i) {
    const zkpr_tree* c = n->u.child[i];
    if (!c || index >= 0) return false;  // a subscript comes last
    if (c->Is_leaf()) {
      if (c->count != ZKPR_LEAF_STRING || !c->u.s || !cur->Is_struct() || cur->Array_elements() != 1) return false;
      ZKKB_Var_c* member = ZKKB_Engine::Locate_variable(ZKST_String(*c->u.s), cur);
      if (!Referable(member)) return false;
      cur = member;
    } else if (c->type == KBN_SUBSCRIPT) {
      const zkpr_tree* x = Child(c, 0);
      if (x && !x->Is_leaf() && cur->Array_elements() > 1) {
        // Chosen each time (see Select_at).
        out.sub = x;
        index = 0;
        continue;
      }
      if (!x || !x->Is_leaf() || x->count != ZKPR_LEAF_LONG || x->u.l < 0 || x->u.l >= cur->Array_elements())
        return false;
      index = static_cast<int32_t>(x->u.l);
    } else {
      return false;
    }
  }
  if (!Numeric(cur->Datatype()) || !cur->Permanent()) return false;
  for (const ZKKB_Var_c* p = cur->Parent(); p; p = p->Parent())
    if (p->Array_elements() != 1 || p->Data() != p->Permanent()) return false;
  // An array named without a subscript is its element 0.
  if (index < 0 && cur->Array_elements() != 1) index = 0;
  out.kind = cur->Datatype();
  out.select = index >= 0 ? cur : nullptr;
  out.index = index >= 0 ? index : 0;
  out.data = cur->Permanent() + static_cast<size_t>(out.index) * cur->Len();
  return true;
}

// The variable an actual argument binds by reference: "&name" of a numeric
// variable or a structure, or the name of a structure (which a call always
// binds so); null for anything else.
ZKKB_Var_c* Reference_actual(const zkpr_tree* a, bool reference) {
  if (!a || a->Is_leaf() || a->type != KBN_VARIABLE || a->count != 1) return nullptr;
  ZKKB_Var_c* v = Root_variable(a->u.child[0]);
  if (!Referable(v) || v->Parent()) return nullptr;
  // (A string is always bound by reference.)
  if (v->Is_struct() || (v->Datatype() == ZKKB_STRING_DT && v->Array_elements() == 1)) return v;
  return reference && Numeric(v->Datatype()) ? v : nullptr;
}

int Add_expr(Program& p, const zkpr_tree* n, int& budget);

// A subscript that is not a constant: an integer without a call. One
// outside the array gives the statement to the general path, as a call the
// compact form gives up on does.
int Add_subscript(Program& p, const zkpr_tree* n, int& budget) {
  const size_t first = p.exprs.size();
  const int x = Add_expr(p, n, budget);
  if (x < 0 || p.exprs[static_cast<size_t>(x)].kind != ZKKB_INT_DT) return -1;
  for (size_t k = first; k < p.exprs.size(); ++k)
    if (p.exprs[k].op == kCall) return -1;
  ++g_scope->calls;
  return x;
}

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
  std::vector<ZKKB_Var_c*> refs;
  for (uint16_t k = 0; k < count; ++k) {
    const zkpr_tree* a = list->u.child[k];
    if (!a) return false;
    const bool reference = !a->Is_leaf() && a->type == KBN_ARG_REFERENCE;
    if (!a->Is_leaf() && (reference || a->type == KBN_ARG_VALUE)) a = Child(a, 0);
    if (!a || --budget < 0) return false;
    ZKKB_Var_c* bound = nullptr;
    int x;
    if (!reference && a->Is_leaf() && a->count == ZKPR_LEAF_STRING) {
      // A string constant: the call binds a temporary copy of it.
      Expr text;
      text.op = kText;
      text.kind = ZKKB_STRING_DT;
      p.exprs.push_back(text);
      x = static_cast<int>(p.exprs.size()) - 1;
    } else if ((bound = Reference_actual(a, reference)) != nullptr) {
      // Evaluating the reference selects the variable's element 0.
      Expr ref;
      ref.op = kRef;
      ref.kind = bound->Datatype();
      ref.select = bound->Array_elements() > 1 ? bound : nullptr;
      ref.data = bound->Permanent();
      p.exprs.push_back(ref);
      x = static_cast<int>(p.exprs.size()) - 1;
    } else {
      if (reference) return false;
      // An array passed by value is copied whole, not as its element 0.
      if (!a->Is_leaf() && a->type == KBN_VARIABLE && a->count == 1)
        if (const ZKKB_Var_c* v = Root_variable(a->u.child[0]); v && v->Array_elements() > 1) return false;
      x = Add_expr(p, a, budget);
      if (x < 0 || p.exprs[static_cast<size_t>(x)].dynamic) return false;
    }
    args.push_back(x);
    kinds.push_back(p.exprs[static_cast<size_t>(x)].kind);
    refs.push_back(bound);
  }
  const Proc* proc = Compile_proc(callee, std::move(kinds), std::move(refs));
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
  } else if (Place_of place; n->type == KBN_VARIABLE && Ref_place(n, place)) {
    e.kind = place.kind;
    if (place.sub && (e.sub = Add_subscript(p, place.sub, budget)) < 0) return -1;
    if (place.select) {
      e.op = e.kind == ZKKB_INT_DT ? kSelInt : e.kind == ZKKB_UINT_DT ? kSelUint : kSelFloat;
      e.select = place.select;
      e.index = place.index;
    } else {
      e.op = e.kind == ZKKB_INT_DT ? kInt : e.kind == ZKKB_UINT_DT ? kUint : kFloat;
    }
    e.data = place.data;
  } else if (n->type == KBN_VARIABLE && Dummy_slot(n) >= 0) {
    const int k = Dummy_slot(n);
    // An argument by reference or a string constant is not a number of the procedure's own.
    if (g_scope->refs[static_cast<size_t>(k)] || !Numeric(g_scope->kinds[static_cast<size_t>(k)])) return -1;
    e.kind = g_scope->kinds[static_cast<size_t>(k)];
    e.op = e.kind == ZKKB_INT_DT ? kSlotInt : e.kind == ZKKB_UINT_DT ? kSlotUint : kSlotFloat;
    e.slot = static_cast<int16_t>(k);
  } else if (n->type == KBN_VARIABLE) {
    if (!Global_in_reach()) return -1;
    ZKKB_Var_c* v = Plain_number_variable(n);
    // "external_return" changes kind with the values procedures return.
    if (!v || v == ZKKB_Engine::m_ext_return) return -1;
    e.kind = v->Datatype();
    e.op = e.kind == ZKKB_INT_DT ? kInt : e.kind == ZKKB_UINT_DT ? kUint : kFloat;
    e.data = v->Data();
  } else if (n->type == KBN_FUNCTION_CALL) {
    if (!Add_call(p, n, e, budget)) return -1;
  } else if (n->type == KBN_MOD && n->count >= 2) {
    // Of an integer or unsigned left operand that is not an element (the
    // general path reads an element after the right operand, which may
    // select another); a zero divisor gives the statement to the general
    // path.
    e.op = kMod;
    e.left = Add_expr(p, n->u.child[0], budget);
    if (e.left < 0) return -1;
    const Expr& l = p.exprs[static_cast<size_t>(e.left)];
    if (l.dynamic || (l.kind != ZKKB_INT_DT && l.kind != ZKKB_UINT_DT) || (l.op >= kSelInt && l.op <= kSelFloat))
      return -1;
    e.kind = l.kind;
    e.right = Add_expr(p, n->Child(1), budget);
    if (e.right < 0) return -1;
    ++g_scope->calls;
  } else if (Is_arithmetic(n) && n->count >= 2) {
    e.op = n->type == KBN_ADD ? kAdd : n->type == KBN_SUBTRACT ? kSub : n->type == KBN_MULTIPLY ? kMul : kDiv;
    e.kind = ZKKB_FLOAT_DT;
    e.left = Add_expr(p, n->u.child[0], budget);
    if (e.left < 0) return -1;
    e.right = Add_expr(p, n->Child(1), budget);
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
  c.right = Add_expr(p, n->Child(1), budget);
  if (c.right < 0) return -1;
  p.conditions.push_back(c);
  return static_cast<int>(p.conditions.size()) - 1;
}

bool Add_steps(Program& p, const zkpr_tree* n, int depth);

// "int a = value, b;" (also unsigned and floating-point) in a procedure:
// each name becomes a place of its own after its value is compiled, as the
// declaration makes the variable after evaluating it; one without a value
// starts at 0.
bool Add_locals(Program& p, const zkpr_tree* d, const Step& model) {
  if (!d || d->Is_leaf() || d->type != KBN_DECLARE || d->count < 2) return false;
  const zkpr_tree* type = d->u.child[0];
  if (!type || type->Is_leaf()) return false;  // a named type
  zkkb_dt_e kind;
  switch (type->type) {
    case KBN_TYPE_INT: kind = ZKKB_INT_DT; break;
    case KBN_TYPE_UINT: kind = ZKKB_UINT_DT; break;
    case KBN_TYPE_NUMBER:
    case KBN_TYPE_FLOAT: kind = ZKKB_FLOAT_DT; break;
    default: return false;
  }
  for (uint16_t i = 1; i < d->count; ++i) {
    const zkpr_tree* declarator = d->u.child[i];
    if (!declarator || declarator->Is_leaf() || declarator->type != KBN_DECL_NAME || declarator->count < 1 ||
        declarator->count > 2)
      return false;
    const zkpr_tree* leaf = declarator->u.child[0];
    if (!leaf || !leaf->Is_leaf() || leaf->count != ZKPR_LEAF_STRING || !leaf->u.s) return false;
    // Names the declaration would refuse (taken in the frame, too long)
    // are the general path's to report.
    const std::string_view name = *leaf->u.s;
    if (name.empty() || name.size() > 97 || Slot_named(name) >= 0 || g_scope->names.size() >= kMaxSlots) return false;
    Step st = model;
    st.action = kDeclare;
    st.integer = kind != ZKKB_FLOAT_DT;
    if (declarator->count == 2) {
      const zkpr_tree* initial = declarator->Child(1);
      if (!initial || initial->Is_leaf() || initial->type != KBN_INITIAL_VALUE || initial->count < 1) return false;
      int budget = kNumberNodes;
      st.value = Add_expr(p, initial->u.child[0], budget);
      if (st.value < 0) return false;
    } else {
      Expr zero;
      p.exprs.push_back(zero);
      st.value = static_cast<int>(p.exprs.size()) - 1;
    }
    st.slot = static_cast<int16_t>(g_scope->names.size());
    g_scope->names.push_back(name);
    g_scope->kinds.push_back(kind);
    g_scope->refs.push_back(nullptr);
    p.steps.push_back(st);
  }
  return true;
}

bool Add_step(Program& p, const zkpr_tree* n, int depth) {
  if (!n) return true;
  if (n->Is_leaf() || depth > 8) return false;
  const bool in_proc = g_scope->in_proc;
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
      // The innermost statement names the line (a braced body is a statement
      // too, whose first statement then sets its own line). A procedure's
      // lines are its own business: the call sequence sets them and gives
      // the caller's back.
      if (!p.steps[first].own_line) {
        p.steps[first].own_line = true;
        p.steps[first].sets_line = !in_proc;
        p.steps[first].line = n->line;
      }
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
      // ("a = b" of plain numeric variables sets a from b as any value.)
      if (n->type == KBN_ASSIGN && !(value->Is_leaf() || Is_arithmetic(value) || value->type == KBN_FUNCTION_CALL ||
                                     value->type == KBN_VARIABLE || value->type == KBN_MOD))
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
    case KBN_IF:
    case KBN_WHILE: {
      // IF's branches, or the loop's body, follow its step.
      st.action = n->type == KBN_IF ? kIf : kWhile;
      st.condition = Add_condition(p, Child(n, 0));
      if (st.condition < 0) return false;
      st.calls = g_scope->calls != calls;
      const size_t at = p.steps.size();
      p.steps.push_back(st);
      ++g_scope->nesting;
      bool ok = Add_step(p, Child(n, 1), depth + 1);
      p.steps[at].then_end = static_cast<int>(p.steps.size());
      if (ok && st.action == kIf && n->count > 2) ok = Add_step(p, Child(n, 2), depth + 1);
      p.steps[at].else_end = static_cast<int>(p.steps.size());
      --g_scope->nesting;
      return ok;
    }
    case KBN_DECLARATION:
    case KBN_LOCAL:
      // A procedure's locals of the numeric kinds, declared where they run
      // once per call.
      if (!in_proc || g_scope->nesting != 0) return false;
      if (n->type == KBN_DECLARATION && ZKKB_Engine::m_default_scope != ZKKB_SCOPE_LOCAL) return false;
      return Add_locals(p, Child(n, 0), st);
    default: return false;
  }
  st.calls = g_scope->calls != calls;
  if (Place_of place; Ref_place(Child(n, 0), place)) {
    // A member, an element or a variable bound by reference: a procedure's
    // change of it is a change of a variable outside the procedure (logged
    // at its place, so one whose element is chosen each time stays the
    // loop's own).
    if (place.sub) {
      int budget = kNumberNodes;
      if (in_proc || (st.sub = Add_subscript(p, place.sub, budget)) < 0) return false;
      st.calls = true;
    }
    st.target = place.data;
    st.select = place.select;
    st.index = place.index;
    st.integer = place.kind != ZKKB_FLOAT_DT;
    st.undo = in_proc;
    p.steps.push_back(st);
    return true;
  }
  if (const int k = Dummy_slot(Child(n, 0)); k >= 0) {
    if (g_scope->refs[static_cast<size_t>(k)] || !Numeric(g_scope->kinds[static_cast<size_t>(k)])) return false;
    st.slot = static_cast<int16_t>(k);
    st.integer = g_scope->kinds[static_cast<size_t>(k)] != ZKKB_FLOAT_DT;
    p.steps.push_back(st);
    return true;
  }
  if (!Global_in_reach()) return false;
  ZKKB_Var_c* target = Plain_number_variable(Child(n, 0));
  st.undo = in_proc;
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

// Whether the operand's value is 32 integer bits read without a call or a
// selection: an integer constant, variable or slot.
bool Integral(const Expr* e) {
  switch (e->op) {
    case kInt:
    case kUint:
    case kSlotInt:
    case kSlotUint: return true;
    case kConst: return e->kind != ZKKB_FLOAT_DT;
    default: return false;
  }
}

// Whether the operand's value is 32 integer bits (read or computed): in a
// sum or difference their sum or difference is the exact one's truncation.
bool Integer_operand(const Expr* e) {
  return Integral(e) || e->op == kSelInt || e->op == kSelUint || e->op == kMod;
}

bool Holds(const Program& p, const Condition& c);
Holds_fn Holds_routine(const Condition& c);

// Resolves the indices of a compiled program into pointers.
void Link(Program& p) {
  auto at = [&p](int k) { return k < 0 ? nullptr : &p.exprs[static_cast<size_t>(k)]; };
  for (int k : p.arg_exprs) p.args.push_back(at(k));
  for (Expr& e : p.exprs) {
    e.l = at(e.left);
    e.r = at(e.right);
    e.s = at(e.sub);
    if (e.op == kCall) e.args = p.args.data() + e.first_arg;
  }
  for (Expr& e : p.exprs) {
    e.integers = (e.op == kAdd || e.op == kSub) && Integer_operand(e.l) && Integer_operand(e.r);
    e.fl = Float_routine(e);
    e.val = Value_routine(e);
    if (e.op == kCall) {
      e.plain_args = true;
      for (int k = 0; k < e.arg_count; ++k) {
        const Op a = e.args[k]->op;
        if (a == kRef || a == kText) e.plain_args = false;
        if (e.proc->kinds[static_cast<size_t>(k)] == ZKKB_FLOAT_DT) e.float_args |= static_cast<uint8_t>(1u << k);
      }
    }
  }
  for (Condition& c : p.conditions) {
    c.l = at(c.left);
    c.r = at(c.right);
    const uint32_t* a = Integer_bits(c.l);
    const uint32_t* b = Integer_bits(c.r);
    if (a && b) {
      c.a = a;
      c.b = b;
    } else if (Integral(c.l) && Integral(c.r)) {
      // As Value_of gives the left operand's kind.
      c.integers = true;
      c.is_signed = c.l->op == kConst ? c.l->kind == ZKKB_INT_DT : c.l->op == kInt || c.l->op == kSlotInt;
    } else {
      const Op op = c.l->op;
      c.floats = op == kConst ? c.l->kind == ZKKB_FLOAT_DT
                              : op == kFloat || op == kSlotFloat || op == kSelFloat || (op >= kAdd && op != kMod);
    }
    c.holds = Holds_routine(c);
  }
  for (Step& st : p.steps) {
    st.v = at(st.value);
    st.s = at(st.sub);
    // (Only for a variable's place: Run writes these in place.)
    if (st.action != kSet || !st.integer || st.slot >= 0 || st.undo || st.select || !st.v ||
        (st.v->op != kAdd && st.v->op != kSub))
      continue;
    const uint32_t* a = Integer_bits(st.v->l);
    const uint32_t* b = Integer_bits(st.v->r);
    if (a && b) {
      st.a = a;
      st.b = b;
      st.subtract = st.v->op == kSub;
    }
  }
  for (Step& st : p.steps) {
    if (st.action != kSet || !st.integer || st.slot >= 0 || st.s || st.a || !st.v || !st.v->integers) continue;
    const Expr* l = st.v->l;
    const bool same_element = (l->op == kSelInt || l->op == kSelUint) && !l->s && st.select &&
                              l->select == st.select && l->index == st.index && l->data == st.target;
    const bool same_variable = (l->op == kInt || l->op == kUint) && !st.select && l->data == st.target;
    if (same_element || same_variable) {
      st.in_place = true;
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

const Proc* Compile_proc(rule* callee, std::vector<zkkb_dt_e>&& kinds, std::vector<ZKKB_Var_c*>&& refs) {
  auto& procs = *g_scope->procs;
  for (const auto& made : procs)
    if (made->callee == callee && made->kinds == kinds && made->refs == refs)
      return made->failed ? nullptr : made.get();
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
  proc.refs = std::move(refs);
  Scope scope;
  scope.procs = &procs;
  scope.in_proc = true;
  for (uint16_t k = 0; k < count; ++k) scope.names.push_back(*dummies->u.child[k]->u.s);
  scope.kinds = proc.kinds;
  scope.refs = proc.refs;
  Scope* const outer = g_scope;
  g_scope = &scope;
  const bool ok = Add_step(proc.body, Child(definition, 2), 0);
  g_scope = outer;
  outer->calls += scope.calls;
  // Every way through the body ends in a return (a body that failed to
  // compile may hold an IF whose branches were never closed).
  const Step* last = nullptr;
  if (ok) Each_top_step(proc.body, [&last](const Step& st) { last = &st; });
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
  proc.slots = scope.names.size();
  const std::vector<Step>& steps = proc.body.steps;
  if (steps.size() == 1) proc.only_return = steps[0].v;
  if (steps.size() == 3 && steps[0].action == kIf && steps[0].then_end == 2 && steps[0].else_end == 2 &&
      steps[1].action == kReturn && steps[2].action == kReturn) {
    proc.guard = &proc.body.conditions[static_cast<size_t>(steps[0].condition)];
    proc.guarded = steps[1].v;
    proc.only_return = steps[2].v;
  }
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
  if (c.integers) {
    const uint32_t a = Bits_of(c.l), b = Bits_of(c.r);
    truth = c.is_signed ? compare(static_cast<int32_t>(a), static_cast<int32_t>(b)) : compare(a, b);
    return p.truth[truth ? 1 : 0] != 0;
  }
  if (c.floats) {
    // Value_of would give the left operand's Float_of with the floating kind.
    const double a = Float_of(c.l);
    truth = compare(a, Float_of(c.r));
    return p.truth[truth ? 1 : 0] != 0;
  }
  // The left operand is taken first, as the general path takes it (a call
  // on either side may fail or set "external_return").
  const Number left = Value_of(c.l);
  switch (left.kind) {
    case ZKKB_INT_DT: truth = compare(left.i, static_cast<int32_t>(Bits_of(c.r))); break;
    case ZKKB_UINT_DT: truth = compare(left.u, Bits_of(c.r)); break;
    default: truth = compare(left.d, Float_of(c.r)); break;
  }
  return p.truth[truth ? 1 : 0] != 0;
}

// A comparison in floating point of operands that are constants, arguments
// or locals, or anything else through its routine, as Holds takes it.
template <int32_t T, Leaf A, Leaf B>
bool Holds_floats(const Program& p, const Condition& c) {
  const double a = Leaf_float<A>(c.l);
  const bool truth = Compare_as(T, a, Leaf_float<B>(c.r));
  return p.truth[truth ? 1 : 0] != 0;
}

template <int32_t T, Leaf A>
Holds_fn Floats_routine(Leaf b) {
  switch (b) {
    case kConstLeaf: return Holds_floats<T, A, kConstLeaf>;
    case kSlotFloatLeaf: return Holds_floats<T, A, kSlotFloatLeaf>;
    case kSlotIntLeaf: return Holds_floats<T, A, kSlotIntLeaf>;
    default: return Holds_floats<T, A, kAnyLeaf>;
  }
}

template <int32_t T>
Holds_fn Floats_routine(Leaf a, Leaf b) {
  switch (a) {
    case kConstLeaf: return Floats_routine<T, kConstLeaf>(b);
    case kSlotFloatLeaf: return Floats_routine<T, kSlotFloatLeaf>(b);
    default: return Floats_routine<T, kAnyLeaf>(b);  // (an integer slot is not a floating left operand)
  }
}

// A comparison of two integer constants or variables read in place, or of
// two integer operands, as Holds takes it, with its type and kind chosen
// when the condition is linked.
template <int32_t T, class Bits>
bool Holds_in_place(const Program& p, const Condition& c) {
  const bool truth = Compare_as(T, static_cast<Bits>(*c.a), static_cast<Bits>(*c.b));
  return p.truth[truth ? 1 : 0] != 0;
}

template <int32_t T, class Bits>
bool Holds_integers(const Program& p, const Condition& c) {
  const uint32_t a = Bits_of(c.l), b = Bits_of(c.r);
  const bool truth = Compare_as(T, static_cast<Bits>(a), static_cast<Bits>(b));
  return p.truth[truth ? 1 : 0] != 0;
}

template <class Bits>
Holds_fn Integers_routine(const Condition& c) {
  const bool in_place = c.a != nullptr;
  switch (c.type) {
    case KBN_EQ: return in_place ? Holds_in_place<KBN_EQ, Bits> : Holds_integers<KBN_EQ, Bits>;
    case KBN_NE: return in_place ? Holds_in_place<KBN_NE, Bits> : Holds_integers<KBN_NE, Bits>;
    case KBN_GT: return in_place ? Holds_in_place<KBN_GT, Bits> : Holds_integers<KBN_GT, Bits>;
    case KBN_LT: return in_place ? Holds_in_place<KBN_LT, Bits> : Holds_integers<KBN_LT, Bits>;
    case KBN_GE: return in_place ? Holds_in_place<KBN_GE, Bits> : Holds_integers<KBN_GE, Bits>;
    default: return in_place ? Holds_in_place<KBN_LE, Bits> : Holds_integers<KBN_LE, Bits>;
  }
}

// The routine for a linked condition.
Holds_fn Holds_routine(const Condition& c) {
  if (c.a) return c.l->kind == ZKKB_INT_DT ? Integers_routine<int32_t>(c) : Integers_routine<uint32_t>(c);
  if (c.integers) return c.is_signed ? Integers_routine<int32_t>(c) : Integers_routine<uint32_t>(c);
  if (!c.floats) return Holds;
  const Leaf a = Leaf_of(c.l), b = Leaf_of(c.r);
  switch (c.type) {
    case KBN_EQ: return Floats_routine<KBN_EQ>(a, b);
    case KBN_NE: return Floats_routine<KBN_NE>(a, b);
    case KBN_GT: return Floats_routine<KBN_GT>(a, b);
    case KBN_LT: return Floats_routine<KBN_LT>(a, b);
    case KBN_GE: return Floats_routine<KBN_GE>(a, b);
    default: return Floats_routine<KBN_LE>(a, b);  // as Compare_as takes any other
  }
}

inline bool Test_condition(const Program& p, const Condition& c) { return c.holds(p, c); }

// A step's change of its target, read and written as a T.
// The value is taken before the target is read, as the general path takes
// them (a call in the value may change the target).
template <class T, class Value>
void Change(const Step& st, unsigned char* target, Value value) {
  const T v = st.action == kIncrement || st.action == kDecrement ? T(1) : value();
  // The target is evaluated after the value.
  if (st.s) {
    Select_at(st.select, st.s);
    target = st.select->Data();
  } else if (st.select && (st.select->Element() != st.index || st.select->Data() != st.target)) {
    st.select->Element(st.index);
  }
  T cur;
  std::memcpy(&cur, target, sizeof cur);
  switch (st.action) {
    case kSet: cur = v; break;
    case kAddTo:
    case kIncrement: cur += v; break;
    case kSubtractFrom:
    case kDecrement: cur -= v; break;
    default: cur *= v; break;
  }
  std::memcpy(target, &cur, sizeof cur);
}

template <bool kLoop>
bool Run(const Program& p, int from, int to, Number* result);

// The globals that procedures in the compact form changed during the loop's
// step running: when the compact form gives the step to the general path,
// they are put back first, so that the general run changes them once, and
// so is the next variable identifier.
struct Undo_entry {
  unsigned char* at;
  uint64_t old;
  bool wide;  // 8 bytes (floating point), else 4
};
// Entries are only added at the end and cut back to a mark.
struct Undo_log {
  std::unique_ptr<Undo_entry[]> entries;
  size_t count = 0;
  size_t capacity = 0;
  size_t size() const { return count; }
  const Undo_entry& operator[](size_t k) const { return entries[k]; }
  void resize(size_t n) { count = n; }
  [[gnu::noinline]] void Grow() {
    const size_t more = capacity ? capacity * 2 : 64;
    std::unique_ptr<Undo_entry[]> bigger(new Undo_entry[more]);
    std::copy(entries.get(), entries.get() + count, bigger.get());
    entries = std::move(bigger);
    capacity = more;
  }
  void push_back(const Undo_entry& e) {
    if (count == capacity) Grow();
    entries[count++] = e;
  }
};
Undo_log g_undo;

inline void Log_change(const Step& st) {
  Undo_entry e{st.target, 0, !st.integer};
  std::memcpy(&e.old, st.target, e.wide ? 8 : 4);
  g_undo.push_back(e);
}

// The log's state when a step or condition that calls procedures starts;
// on any way out but Put_back its changes stay.
struct Undo_mark {
  Undo_mark() : size(g_undo.size()), next_id(ZKKB_Engine::m_next_id) {}
  ~Undo_mark() {
    if (g_undo.size() > size) g_undo.resize(size);
  }
  Undo_mark(const Undo_mark&) = delete;
  Undo_mark& operator=(const Undo_mark&) = delete;
  // Every change since, newest first.
  void Put_back() const {
    for (size_t k = g_undo.size(); k > size; --k) {
      const Undo_entry& e = g_undo[k - 1];
      std::memcpy(e.at, &e.old, e.wide ? 8 : 4);
    }
    g_undo.resize(size);
    ZKKB_Engine::m_next_id = next_id;
  }
  size_t size;
  int32_t next_id;
};

// A step that changes its target (an argument's place or a variable's).
[[gnu::always_inline]] inline void Apply(const Step& st) {
  unsigned char* target = st.slot < 0 ? st.target : reinterpret_cast<unsigned char*>(g_slots + st.slot);
  if (st.undo) Log_change(st);
  if (st.in_place) {
    // As Change takes "place = place +- operand": the place selected and
    // read, then the operand, then the target selected again if the
    // operand moved its variable's element, then written.
    const Expr* l = st.v->l;
    if (l->select) Select(l);
    const uint32_t x = Read<uint32_t>(l);
    const uint32_t y = Bits_of(st.v->r);
    const uint32_t v = st.subtract ? x - y : x + y;
    if (st.select && (st.select->Element() != st.index || st.select->Data() != st.target)) st.select->Element(st.index);
    std::memcpy(target, &v, sizeof v);
    return;
  }
  if (st.a) {
    const uint32_t v = st.subtract ? *st.a - *st.b : *st.a + *st.b;
    std::memcpy(target, &v, sizeof v);
  } else if (st.integer) {
    Change<uint32_t>(st, target, [&st] { return Bits_of(st.v); });  // both integer kinds wrap in 32 bits
  } else {
    Change<double>(st, target, [&st] { return Float_of(st.v); });
  }
}

// A condition of the loop's own code that calls procedures: when the
// compact form gives up on a call, the general path evaluates it.
[[gnu::noinline]] bool Holds_or_general(const Program& p, const Condition& c, const zkpr_tree* node) {
  const Undo_mark mark;
  try {
    return Test_condition(p, c);
  } catch (const Fallback&) {
    mark.Put_back();
    const Look_scope look;
    return ZKKB_Engine::Boolean(const_cast<zkpr_tree*>(node)) != 0;
  }
}

// An IF's or WHILE's condition.
template <bool kLoop>
inline bool Test(const Program& p, const Step& st) {
  const Condition& c = p.conditions[static_cast<size_t>(st.condition)];
  if (kLoop && st.calls) return Holds_or_general(p, c, Child(st.node, 0));
  return Test_condition(p, c);
}

// One step; true when it returned (a procedure's).
template <bool kLoop>
bool Run_step(const Program& p, int& k, Number* result) {
  const Step& st = p.steps[static_cast<size_t>(k)];
  if (st.action == kWhile) {
    std::optional<Loop_scope> depth;  // a loop of the running rule's, not of a procedure's
    if (kLoop) depth.emplace();
    for (;;) {
      Check_cancel();
      if (!Test<kLoop>(p, st)) break;
      if (Run<kLoop>(p, k + 1, st.then_end, result)) return true;
    }
    k = st.else_end;
    return false;
  }
  if (st.action == kIf) {
    const bool returned = Test<kLoop>(p, st)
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
  if (st.action == kDeclare) {
    // The variable a declaration makes takes the next identifier.
    ++ZKKB_Engine::m_next_id;
    unsigned char* target = reinterpret_cast<unsigned char*>(g_slots + st.slot);
    if (st.integer) {
      const uint32_t v = Bits_of(st.v);
      std::memcpy(target, &v, sizeof v);
    } else {
      const double v = Float_of(st.v);
      std::memcpy(target, &v, sizeof v);
    }
    return false;
  }
  Apply(st);
  return false;
}

// A change by the loop's own code that calls procedures: when the compact
// form gives up on a call, the change runs through the general path.
[[gnu::noinline]] void Run_calling_step(const Program& p, int& k) {
  const Step& st = p.steps[static_cast<size_t>(k)];
  const int next = k + 1;
  const Undo_mark mark;
  try {
    Apply(st);
    k = next;
  } catch (const Fallback&) {
    mark.Put_back();
    ZKKB_Engine::m_line = st.line;
    const Look_scope look;
    ZKKB_Engine::Execute(const_cast<zkpr_tree*>(st.node));
    k = next;
  }
}

template <bool kLoop>
bool Run(const Program& p, int from, int to, Number* result) {
  for (int k = from; k < to;) {
    const Step& st = p.steps[static_cast<size_t>(k)];
    if (kLoop && st.sets_line) ZKKB_Engine::m_line = st.line;
    if (st.a) {
      // The most common step, in place: integer bits added or subtracted
      // into a variable.
      const uint32_t v = st.subtract ? *st.a - *st.b : *st.a + *st.b;
      std::memcpy(st.target, &v, sizeof v);
      ++k;
      continue;
    }
    if (kLoop && st.calls && st.action < kIf) {
      Run_calling_step(p, k);
      continue;
    }
    if (st.action < kIf) {
      Apply(st);
      ++k;
    } else if (Run_step<kLoop>(p, k, result)) {
      return true;
    }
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

[[gnu::noinline]] void Refresh_busy() {
  g_look_again = true;
  ZKUT_Workbench::Refresh();
  g_look_again = true;
}

// The call sequence's workbench refresh.
inline void Refresh() {
  if (!ZKUT_Workbench::RefreshIdle()) [[unlikely]]
    Refresh_busy();
}

Number Call_value(const Expr* e) {
  const Proc& proc = *e->proc;
  ++ZKKB_Engine::m_compact_calls;
  // The depth the call sequence would reach, and tracing, are the general
  // path's to handle.
  if (g_look_again) [[unlikely]] {
    if (g_depth >= kCompactDepth || ZKKB_Engine::m_fp + g_depth + 1 >= ZKKB_Engine::m_max_call_depth ||
        ZKKB_Engine::m_rule_trace || ZKKB_Engine::m_step_over || ZKKB_Engine::Debug_watch())
      throw Fallback();
    const long by_frames = ZKKB_Engine::m_max_call_depth - ZKKB_Engine::m_fp - 1;
    g_allowed_depth = by_frames < kCompactDepth ? static_cast<int>(by_frames) : kCompactDepth;
    g_look_again = false;
  } else if (g_depth >= g_allowed_depth) {
    throw Fallback();
  }
  uint64_t slots[kMaxSlots];
  for (int k = 0; k < e->arg_count; ++k) {
    const Expr* a = e->args[k];
    if (!e->plain_args) {
      if (a->op == kRef) {
        if (a->select) Select(a);
        continue;
      }
      if (a->op == kText) continue;
    }
    if (e->float_args & (1u << k)) {
      const double d = Float_of(a);
      std::memcpy(&slots[k], &d, sizeof d);
    } else {
      const uint32_t b = Bits_of(a);
      std::memcpy(&slots[k], &b, sizeof b);
    }
  }
  Refresh();
  Number result;
  {
    Frame_scope frame(slots);
    if (proc.guard)
      result = Value_of(Test_condition(proc.body, *proc.guard) ? proc.guarded : proc.only_return);
    else if (proc.only_return)
      result = Value_of(proc.only_return);
    else
      Run<false>(proc.body, 0, static_cast<int>(proc.body.steps.size()), &result);
  }
  // Nothing in the compact form reads "external_return", and the call that
  // finishes last is the outermost: only its value is set there.
  if (ZKKB_Engine::m_script_in_progress && g_depth == 0) Set_external_return(result);
  proc.callee->status = result.kind == ZKKB_FLOAT_DT ? static_cast<int32_t>(Truncate32(result.d)) : result.i;
  Refresh();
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

// The loop's condition.
bool Loop_holds(zkpr_tree* condition, const Program& p) {
  const Condition& c = p.conditions[static_cast<size_t>(p.loop_condition)];
  return p.condition_calls ? Holds_or_general(p, c, condition) : Test_condition(p, c);
}

// A loop whose condition compares two integer constants or variables and
// whose every step sets an integer variable to the sum or difference of
// two (see Run): its steps in order, without looking at any other kind.
template <class T, int32_t kType>
void Run_integer_steps(const Program& p, const Condition& c) {
  const Step* const steps = p.steps.data();
  const size_t count = p.steps.size();
  const T* const a = reinterpret_cast<const T*>(c.a);
  const T* const b = reinterpret_cast<const T*>(c.b);
  for (;;) {
    Check_cancel();
    if (!Compare_as<T>(kType, *a, *b)) return;
    for (size_t k = 0; k < count; ++k) {
      const Step& st = steps[k];
      if (st.sets_line) ZKKB_Engine::m_line = st.line;
      const uint32_t v = st.subtract ? *st.a - *st.b : *st.a + *st.b;
      std::memcpy(st.target, &v, sizeof v);
    }
  }
}

template <class T>
void Run_integer_steps(const Program& p, const Condition& c) {
  switch (c.type) {
    case KBN_EQ: return Run_integer_steps<T, KBN_EQ>(p, c);
    case KBN_NE: return Run_integer_steps<T, KBN_NE>(p, c);
    case KBN_GT: return Run_integer_steps<T, KBN_GT>(p, c);
    case KBN_LT: return Run_integer_steps<T, KBN_LT>(p, c);
    case KBN_GE: return Run_integer_steps<T, KBN_GE>(p, c);
    default: return Run_integer_steps<T, KBN_LE>(p, c);
  }
}

// Runs such a loop; false for any other.
bool Run_integer_loop(const Program& p) {
  const Condition& c = p.conditions[static_cast<size_t>(p.loop_condition)];
  // (A comparison gives the values of the variables true and false.)
  if (!c.a || p.condition_calls || p.truth[0] != 0 || p.truth[1] == 0) return false;
  for (const Step& st : p.steps)
    if (!st.a || st.calls) return false;
  if (c.l->kind == ZKKB_INT_DT)
    Run_integer_steps<int32_t>(p, c);
  else
    Run_integer_steps<uint32_t>(p, c);
  return true;
}

// Runs the loop in its compact form; false when it has none.
bool Run_loop(zkpr_tree* condition, const zkpr_tree* body, const zkpr_tree* step) {
  Program program;
  std::vector<std::unique_ptr<Proc>> procs;
  if (!Compile(condition, body, step, program, procs)) return false;
  ++ZKKB_Engine::m_compact_loops;
  const Look_scope look;
  if (Run_integer_loop(program)) return true;
  const int steps = static_cast<int>(program.steps.size());
  for (;;) {
    Check_cancel();
    if (!Loop_holds(condition, program)) return true;
    Run<true>(program, 0, program.body_end, nullptr);
    if (program.body_end < steps) Run<true>(program, program.body_end, steps, nullptr);
  }
}

// A call made by a statement at the top, outside any loop: its procedure in
// the compact form when it qualifies, its value left on the argument stack
// as the call sequence leaves it. False, with nothing changed, when the call
// does not qualify or the compact form gives up on it.
bool Run_call(const zkpr_tree* node) {
  if (g_scope || g_depth > 0) return false;
  Program program;
  std::vector<std::unique_ptr<Proc>> procs;
  Scope scope;
  scope.procs = &procs;
  g_scope = &scope;
  int budget = kNumberNodes;
  const int x = Add_expr(program, node, budget);
  g_scope = nullptr;
  if (x < 0 || program.exprs[static_cast<size_t>(x)].op != kCall) return false;
  Link(program);
  const Look_scope look;
  const Undo_mark mark;
  Number result;
  try {
    result = Call_value(&program.exprs[static_cast<size_t>(x)]);
  } catch (const Fallback&) {
    mark.Put_back();
    return false;
  }
  ZKKB_Engine::Push_arg(result.kind == ZKKB_FLOAT_DT  ? ZKKB_Engine::Alloc_tmp_float(result.d)
                        : result.kind == ZKKB_UINT_DT ? ZKKB_Engine::Alloc_tmp_uint(result.u)
                                                      : ZKKB_Engine::Alloc_tmp_int(result.i));
  return true;
}

}  // namespace numeric

}  // namespace

uint64_t ZKKB_Engine::m_compact_loops = 0;
uint64_t ZKKB_Engine::m_compact_calls = 0;

// A breakpoint, a step or the source trace needs every statement to pass the
// statement check: such runs take the general path.
bool zkkb::Run_numeric_loop(zkpr_tree* condition, const zkpr_tree* body, const zkpr_tree* step) {
  if (ZKKB_Engine::Debug_watch()) return false;
  return numeric::Run_loop(condition, body, step);
}

bool zkkb::Run_numeric_call(const zkpr_tree* call) {
  if (ZKKB_Engine::m_fp >= 0 || Loop_depth_change(0) != 0 || ZKKB_Engine::Debug_watch()) return false;
  return numeric::Run_call(call);
}
