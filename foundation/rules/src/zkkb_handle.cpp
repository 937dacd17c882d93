// Handle, array-pointer and pointer variables. Each element holds a pointer
// of the machine's size; a pointer variable owns the hidden alias through
// which it reaches its target.
#include "zkkb_handle.h"

#include "zkkb_internal.h"
#include "zkst_string.h"

static_assert(sizeof(ZKKB_Handle_c) == sizeof(ZKKB_Var_c) && sizeof(ZKKB_Array_c) == sizeof(ZKKB_Var_c) &&
              sizeof(ZKKB_Ptr_c) == sizeof(ZKKB_Var_c));

namespace {

ZKST_String& Number_text(uintptr_t n, ZKST_String& text) {
  text.Set(static_cast<unsigned long>(n), "%lu");
  return text;
}

// What a pointer points at: the target's current element, or a structure
// (which has no data) by its identifier.
uintptr_t Identity(ZKKB_Var_c* target) {
  if (!target) return 0;
  if (target->Data()) return reinterpret_cast<uintptr_t>(target->Data());
  return static_cast<uintptr_t>(static_cast<uint32_t>(target->Id()));
}

}  // namespace

#define ZKKB_POINTER_COMPARISONS(C, OTHER)                                          \
  int32_t C::Is_missing() { return Number() == 0 ? 1 : 0; }                         \
  int32_t C::Is_zero() { return Number() == 0 ? 1 : 0; }                            \
  int32_t C::Is_true() { return Number() != 0 ? 1 : 0; }                            \
  ZKST_String& C::String(ZKST_String& text) { return Number_text(Number(), text); } \
  ZKKB_Var_c* C::Equ(ZKKB_Var_c* v) { return zkkb::Truth(Number() == (OTHER)); }    \
  ZKKB_Var_c* C::Neq(ZKKB_Var_c* v) { return zkkb::Truth(Number() != (OTHER)); }    \
  ZKKB_Var_c* C::Geq(ZKKB_Var_c* v) { return zkkb::Truth(Number() >= (OTHER)); }    \
  ZKKB_Var_c* C::Gtr(ZKKB_Var_c* v) { return zkkb::Truth(Number() > (OTHER)); }     \
  ZKKB_Var_c* C::Lss(ZKKB_Var_c* v) { return zkkb::Truth(Number() < (OTHER)); }     \
  ZKKB_Var_c* C::Leq(ZKKB_Var_c* v) { return zkkb::Truth(Number() <= (OTHER)); }    \
  ZKKB_Var_c* C::Alias() { return new C(this, ZKKB_ALIAS); }                        \
  C::C(ZKKB_Var_c* aliased, zkkb_alias_e kind) : ZKKB_Var_c(aliased, kind) {}

// --- handle ---

ZKKB_Handle_c::ZKKB_Handle_c(ZKKB_Var_c* parent, const ZKST_String& name, unsigned char scope, int32_t count,
                             int32_t type_template)
    : ZKKB_Var_c(parent, name, scope, sizeof(void*), count, type_template) {
  Datatype(ZKKB_HANDLE_DT);
}
ZKKB_Handle_c::ZKKB_Handle_c(void* handle) : ZKKB_Var_c(ZKKB_HANDLE_DT, sizeof(void*)) { Cur<void*>() = handle; }
uintptr_t ZKKB_Handle_c::Number() { return reinterpret_cast<uintptr_t>(Cur<void*>()); }
void ZKKB_Handle_c::Set(ZKKB_Var_c* v) { Cur<void*>() = v->Handle(); }
void ZKKB_Handle_c::Set(void* handle) { Cur<void*>() = handle; }
void ZKKB_Handle_c::Clear() { Cur<void*>() = nullptr; }
ZKKB_POINTER_COMPARISONS(ZKKB_Handle_c, reinterpret_cast<uintptr_t>(v->Handle()))

// --- array pointer ---

ZKKB_Array_c::ZKKB_Array_c(ZKKB_Var_c* parent, const ZKST_String& name, unsigned char scope, int32_t count,
                           int32_t type_template)
    : ZKKB_Var_c(parent, name, scope, sizeof(ZKAR_Array*), count, type_template) {
  Datatype(ZKKB_ARRAY_DT);
}
ZKKB_Array_c::ZKKB_Array_c(ZKAR_Array* array) : ZKKB_Var_c(ZKKB_ARRAY_DT, sizeof(ZKAR_Array*)) {
  Cur<ZKAR_Array*>() = array;
}
uintptr_t ZKKB_Array_c::Number() { return reinterpret_cast<uintptr_t>(Cur<ZKAR_Array*>()); }
void ZKKB_Array_c::Set(ZKKB_Var_c* v) { Cur<ZKAR_Array*>() = v->Array(); }
void ZKKB_Array_c::Set(ZKAR_Array* array) { Cur<ZKAR_Array*>() = array; }
void ZKKB_Array_c::Clear() { Cur<ZKAR_Array*>() = nullptr; }
ZKKB_POINTER_COMPARISONS(ZKKB_Array_c, reinterpret_cast<uintptr_t>(v->Array()))

// --- pointer ---

ZKKB_Ptr_c::ZKKB_Ptr_c(ZKKB_Var_c* parent, const ZKST_String& name, unsigned char scope, int32_t count,
                       int32_t type_template)
    : ZKKB_Var_c(parent, name, scope, sizeof(ZKKB_Var_c*), count, type_template) {
  Datatype(ZKKB_PTR_DT);
}

ZKKB_Ptr_c::ZKKB_Ptr_c(ZKKB_Var_c* target) : ZKKB_Var_c(ZKKB_PTR_DT, sizeof(ZKKB_Var_c*)) {
  Cur<ZKKB_Var_c*>() = Target_alias(target);
}

ZKKB_Ptr_c::~ZKKB_Ptr_c() {
  if (Is_alias() || !Permanent()) return;
  ZKKB_Var_c** slots = Slots<ZKKB_Var_c*>();
  for (int32_t i = 0; i < Data_elements(); ++i) Release_target(slots[i]);
}

ZKKB_Var_c* ZKKB_Ptr_c::Target_alias(ZKKB_Var_c* target) {
  if (!target) return nullptr;
  ZKKB_Var_c* alias = target->Alias();
  alias->Hide_tmp();
  return alias;
}

void ZKKB_Ptr_c::Release_target(ZKKB_Var_c* alias) {
  if (!alias) return;
  alias->Restore_tmp();
  alias->Deallocate_tmp();
}

uintptr_t ZKKB_Ptr_c::Number() { return Identity(Cur<ZKKB_Var_c*>()); }

// The new target is made before the old one goes, so that a pointer set
// from itself keeps its target.
void ZKKB_Ptr_c::Set(ZKKB_Var_c* v) {
  ZKKB_Var_c* target = Target_alias(v->Ptr());
  ZKKB_Var_c* old = Cur<ZKKB_Var_c*>();
  Cur<ZKKB_Var_c*>() = target;
  Release_target(old);
}

// Pointing nowhere releases the target's alias.
void ZKKB_Ptr_c::Clear() {
  ZKKB_Var_c* old = Cur<ZKKB_Var_c*>();
  Cur<ZKKB_Var_c*>() = nullptr;
  Release_target(old);
}

void ZKKB_Ptr_c::Step(int32_t by) {
  ZKKB_Var_c* target = Cur<ZKKB_Var_c*>();
  if (!target) NullPointer();
  target->Element(static_cast<int32_t>(target->Element()) + by);
}

void ZKKB_Ptr_c::Inc() { Step(1); }
void ZKKB_Ptr_c::Dec() { Step(-1); }

ZKKB_POINTER_COMPARISONS(ZKKB_Ptr_c, Identity(v->Ptr()))
