// Declaration statements: variables, arrays, structures, pointers and named
// types (typedefs) read from their parse trees, and the lookup of named types.
#include <string>

#include "zkkb_control.h"
#include "zkkb_evaluate.h"
#include "zkkb_internal.h"
#include "zkkb_engine.h"
#include "zkkb_var.h"
#include "zkpr_parser_kbl.h"
#include "zksb_symbol.h"
#include "zkst_string.h"

namespace {

// Builds variables and named types from declaration parse trees. Declared_kind settles the data
// type of the statement once, then Name_of and Evaluate read the declarators, and Make creates the
// result, either by duplicating a named type or by allocating a new variable. Structures declared
// in place recurse: their members go through Declare_variable again with the structure as parent.
// Typedefs take the same path with the template flag set, and Locate_typedef finds them later.
constexpr uint32_t kGlobal = static_cast<uint32_t>(-1);
constexpr unsigned long kMaxNameChars = 97;

[[noreturn]] void Fail(long number, std::initializer_list<const ZKST_String*> inserts) {
  // The signal carries the inserts of the message and must come before Fatal_error, which does not
  // return.
  zkkb::Signal(number, inserts);
  ZKKB_Engine::Fatal_error(number);
}

using zkkb::Evaluate;

// Releases a temporary when the scope ends.
struct Tmp_guard {
  // May be null; it is then ignored at the end of the scope.
  ZKKB_Var_c* v = nullptr;
  ~Tmp_guard() {
    if (v) v->Deallocate_tmp();
  }
  // Hands the temporary over: the guard forgets it, and the caller has to release it.
  ZKKB_Var_c* Take() {
    ZKKB_Var_c* t = v;
    v = nullptr;
    return t;
  }
};

const char* Keyword(int32_t type) {
  switch (type) {
    case KBN_TYPE_BOOLEAN: return "BOOLEAN";
    case KBN_TYPE_BYTE: return "BYTE";
    case KBN_TYPE_SHORT: return "SHORT";
    case KBN_TYPE_LONG: return "LONG";
    case KBN_TYPE_DOUBLE: return "DOUBLE";
    case KBN_TYPE_VOID: return "VOID";
    default: return "?";
  }
}

// The data type of a type child, and the named type when it names one.
int32_t Declared_kind(const zkpr_tree* type, ZKKB_Var_c** named) {
  *named = nullptr;
  // A leaf holds the name of a typedef, whereas the built-in types are nodes told apart by their
  // type number.
  if (type->Is_leaf()) {
    ZKST_String name(type->count == ZKPR_LEAF_STRING && type->u.s ? *type->u.s : std::string());
    ZKKB_Var_c* t = ZKKB_Engine::Locate_typedef(name);
    if (!t) {
      ZKST_String procedure(zkkb::Procedure_name());
      Fail(8019, {&name, &procedure});
    }
    *named = t;
    return t->Datatype();
  }
  switch (type->type) {
    case KBN_TYPE_INT: return ZKKB_INT_DT;
    case KBN_TYPE_UINT: return ZKKB_UINT_DT;
    case KBN_TYPE_NUMBER:
    case KBN_TYPE_FLOAT: return ZKKB_FLOAT_DT;
    case KBN_TYPE_DATE: return ZKKB_DATE_DT;
    case KBN_TYPE_PTR: return ZKKB_PTR_DT;
    case KBN_TYPE_HANDLE: return ZKKB_HANDLE_DT;
    case KBN_TYPE_ARRAYPTR: return ZKKB_ARRAY_DT;
    case KBN_TYPE_STRING: return ZKKB_STRING_DT;
    case KBN_TYPE_ROWID: return ZKKB_ROWID_DT;
    case KBN_TYPE_HASHID: return ZKKB_HASHID_DT;
    case KBN_STRUCT: return ZKKB_STRUCT_DT;
    default: {
      // The other type keywords of the grammar declare nothing.
      ZKST_String name(Keyword(type->type));
      ZKST_String procedure(zkkb::Procedure_name());
      Fail(8019, {&name, &procedure});
    }
  }
}

void Name_of(const zkpr_tree* declarator, ZKST_String& name) {
  const zkpr_tree* leaf = declarator->count > 0 ? declarator->u.child[0] : nullptr;
  // A declarator without a proper name leaf yields an empty name, which is not refused here.
  std::string text;
  if (leaf && leaf->Is_leaf() && leaf->count == ZKPR_LEAF_STRING && leaf->u.s) text = *leaf->u.s;
  name.Copy(text.c_str());
  if (name.CharCount() > kMaxNameChars) Fail(8017, {&name});
}

// The members of a structure declared in place, under the new variable or type.
void Declare_members(const zkpr_tree* type, ZKKB_Var_c* owner) {
  // A structure declared in place is its own subtype. This is set before the members are declared
  // under it.
  owner->Subtype(owner->Id());
  // Child 0 is skipped; the member declarations start at child 1.
  for (uint16_t i = 1; i < type->count; ++i)
    ZKKB_Engine::Declare_variable(type->u.child[i], owner, ZKKB_SCOPE_LOCAL);
}

// A variable or type: from the named type's shape, or new of the kind.
ZKKB_Var_c* Make(const zkpr_tree* type, int32_t kind, ZKKB_Var_c* named, ZKKB_Var_c* parent, const ZKST_String& name,
                 unsigned char scope, int32_t count, bool sized, int32_t type_template) {
  if (named) {
    // A named array type brings its own count, so a size on the declarator as well is error 8034.
    // A type of 10 elements gives a variable of 10.
    if (named->Array_elements() > 1) {
      if (sized) Fail(8034, {&name});
      count = named->Array_elements();
    }
    return ZKKB_Engine::Duplicate_variable(named, parent, name, scope, count, 0, type_template);
  }
  ZKKB_Var_c* v = ZKKB_Engine::Alloc_var(parent, name, scope, kind, count, type_template);
  // Tests the kind and not the type node: a pointer to an in-place structure has the pointer kind
  // and gets no members.
  if (kind == ZKKB_STRUCT_DT) Declare_members(type, v);
  return v;
}

}  // namespace

ZKKB_Var_c* ZKKB_Engine::Locate_typedef(const ZKST_String& name) {
  ZKSB_Symbol& table = Variables();
  // The current frame is searched before the global level, so a local type hides a global one of
  // the same name. Null when neither has it.
  auto* t = static_cast<ZKKB_Var_c*>(table.Find(static_cast<uint32_t>(m_fp), kGlobal, name));
  if (!t) t = static_cast<ZKKB_Var_c*>(table.Find(kGlobal, kGlobal, name));
  return t;
}

void ZKKB_Engine::Declare_variable(zkpr_tree* tree, ZKKB_Var_c* parent, unsigned char scope) {
  if (!tree || tree->count < 1) return;
  const zkpr_tree* type = tree->u.child[0];
  ZKKB_Var_c* named = nullptr;
  const int32_t declared = Declared_kind(type, &named);

  // All declarators share the type read above, but count, size and initial value start afresh for
  // each.
  for (uint16_t d = 1; d < tree->count; ++d) {
    const zkpr_tree* declarator = tree->u.child[d];
    const bool pointer = declarator->type == KBN_POINTER_DECL;
    const int32_t kind = pointer ? ZKKB_PTR_DT : declared;
    // A pointer declarator takes nothing from the named type; its kind alone shapes the variable.
    ZKKB_Var_c* shape = pointer ? nullptr : named;
    ZKST_String name;
    Name_of(declarator, name);

    int32_t count = 1;
    bool sized = false;
    Tmp_guard initial;
    // The children after the name are either an initial value or a size expression, told apart by
    // node type.
    for (uint16_t c = 1; c < declarator->count; ++c) {
      zkpr_tree* child = declarator->u.child[c];
      if (child->type == KBN_INITIAL_VALUE && !child->Is_leaf()) {
        if (kind == ZKKB_STRUCT_DT) {
          ZKST_String what("structure");
          Fail(8045, {&what, &name});
        }
        // A further initial value replaces the former, whose temporary has to be released first.
        if (initial.v) initial.Take()->Deallocate_tmp();
        // Evaluated before the variable is made, so the expression cannot refer to the new
        // variable.
        initial.v = Evaluate(child->u.child[0]);
        continue;
      }
      // Scoped to one pass of the loop, so the temporary is released even if the conversion to an
      // integer throws.
      Tmp_guard size;
      size.v = Evaluate(child);
      count = size.v->Int();
      sized = true;
    }
    // A struct type child with a named type never happens: in-place
    // structures carry their members in the type child.
    ZKKB_Var_c* v = Make(type, kind, shape, parent, name, scope, count, sized, 0);
    // Set converts to the variable's own kind as that class defines it; the guard releases the
    // temporary also when Set throws.
    if (initial.v) v->Set(initial.v);
  }
}

void ZKKB_Engine::Declare_typedef(zkpr_tree* tree, ZKKB_Var_c* parent, unsigned char scope) {
  // A typedef needs both a type and a declarator; a tree with less declares nothing.
  if (!tree || tree->count < 2) return;
  const zkpr_tree* type = tree->u.child[0];
  ZKKB_Var_c* named = nullptr;
  const int32_t kind = Declared_kind(type, &named);
  const zkpr_tree* declarator = tree->Child(1);
  ZKST_String name;
  Name_of(declarator, name);
  int32_t count = 1;
  bool sized = false;
  if (declarator->count > 1) {
    Tmp_guard size;
    size.v = Evaluate(declarator->Child(1));
    count = size.v->Int();
    sized = true;
  }
  // The last argument marks the result as a type template, where Declare_variable passes 0.
  Make(type, kind, named, parent, name, scope, count, sized, 1);
}
