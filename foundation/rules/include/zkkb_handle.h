// Variables that hold a pointer: an untyped host handle, a host array of
// elements (neither owned), and a pointer to another variable, which owns
// the alias through which it reaches its target.
#pragma once

#include "zkfc_api.h"

#include "zkkb_var.h"

// Declares the overrides that the three pointer-holding variable classes share, so that their
// interfaces stay alike while each class has its own definitions. Each class then adds its own
// accessors over the pointer type it stores. The macro holds no access label, so it must be
// expanded in a public section.
#define ZKKB_POINTER_OPERATIONS                    \
  using ZKKB_Var_c::Set;                           \
  using ZKKB_Var_c::String;                        \
  int32_t Is_missing() override;                   \
  ZKKB_Var_c* Alias() override;                    \
  void Set(ZKKB_Var_c* v) override;                \
  int32_t Is_zero() override;                      \
  int32_t Is_true() override;                      \
  ZKST_String& String(ZKST_String& text) override; \
  ZKKB_Var_c* Equ(ZKKB_Var_c* v) override;         \
  ZKKB_Var_c* Neq(ZKKB_Var_c* v) override;         \
  ZKKB_Var_c* Geq(ZKKB_Var_c* v) override;         \
  ZKKB_Var_c* Gtr(ZKKB_Var_c* v) override;         \
  ZKKB_Var_c* Lss(ZKKB_Var_c* v) override;         \
  ZKKB_Var_c* Leq(ZKKB_Var_c* v) override;         \
  void Clear() override;

// Overload choice matters when storing: an argument of type ZKKB_Var_c* or ZKAR_Array* matches
// another Set exactly, so it reaches the void* form only after a cast to void*.
class ZKFC_API ZKKB_Handle_c : public ZKKB_Var_c {
 public:
  ZKKB_Handle_c(ZKKB_Var_c* parent, const ZKST_String& name, unsigned char scope, int32_t count, int32_t type_template);
  ZKKB_Handle_c(ZKKB_Var_c* aliased, zkkb_alias_e kind);
  explicit ZKKB_Handle_c(void* handle);
  ZKKB_POINTER_OPERATIONS
  void Set(void* handle) override;
  void* Handle() override { return Cur<void*>(); }
  // The cast is unchecked: the result is usable only when the stored address came from a
  // ZKAR_Array*.
  ZKAR_Array* Array() override { return static_cast<ZKAR_Array*>(Cur<void*>()); }

 private:
  // The pointer as an integer of full pointer width. Do not narrow it to 32 bits: on a 64-bit
  // platform 0x100000000 would become 0 and look like a null pointer.
  uintptr_t Number();
};

class ZKFC_API ZKKB_Array_c : public ZKKB_Var_c {
 public:
  ZKKB_Array_c(ZKKB_Var_c* parent, const ZKST_String& name, unsigned char scope, int32_t count, int32_t type_template);
  ZKKB_Array_c(ZKKB_Var_c* aliased, zkkb_alias_e kind);
  explicit ZKKB_Array_c(ZKAR_Array* array);
  ZKKB_POINTER_OPERATIONS
  void Set(ZKAR_Array* array) override;
  void* Handle() override { return Cur<ZKAR_Array*>(); }
  ZKAR_Array* Array() override { return Cur<ZKAR_Array*>(); }

 private:
  uintptr_t Number();
};

class ZKFC_API ZKKB_Ptr_c : public ZKKB_Var_c {
 public:
  ZKKB_Ptr_c(ZKKB_Var_c* parent, const ZKST_String& name, unsigned char scope, int32_t count, int32_t type_template);
  ZKKB_Ptr_c(ZKKB_Var_c* aliased, zkkb_alias_e kind);
  // A temporary pointing at the target (none: pointing nowhere).
  explicit ZKKB_Ptr_c(ZKKB_Var_c* target);
  // The alias belongs to this variable, so copying the bare pointer into another one would give a
  // single alias two owners.
  ~ZKKB_Ptr_c() override;
  ZKKB_POINTER_OPERATIONS
  ZKKB_Var_c* Ptr() override { return Cur<ZKKB_Var_c*>(); }
  // Moves the target's current element by one.
  void Inc() override;
  void Dec() override;

 private:
  static ZKKB_Var_c* Target_alias(ZKKB_Var_c* target);
  static void Release_target(ZKKB_Var_c* alias);
  void Step(int32_t by);
  uintptr_t Number();
};
