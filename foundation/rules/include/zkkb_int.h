// Integer and unsigned variables: 32-bit values stored in place.
#pragma once

#include "zkfc_api.h"

#include "zkkb_var.h"

// Declares the operations that the signed and the unsigned variable share, so the two classes
// offer the same calls over different element types. The overload of Set follows the argument's
// type: 3 takes the int32_t form, 3u the uint32_t form and 3.0 the double form, while a 64-bit
// integer is ambiguous and needs a cast. Keep a backslash on every line but the last, and put no
// // comment inside, since it would swallow the lines joined to it. Bit_and and Bit_or lack
// override, so the compiler does not check their signatures against the base.
#define ZKKB_INTEGER_OPERATIONS                    \
  using ZKKB_Var_c::Set;                           \
  int32_t Is_numeric() override { return 1; }      \
  int32_t Is_missing() override;                   \
  ZKKB_Var_c* Alias() override;                    \
  void Set(ZKKB_Var_c* v) override;                \
  void Set(double v) override;                     \
  void Set(uint32_t v) override;                   \
  void Set(int32_t v) override;                    \
  void Set(const ZKST_String& v) override;         \
  int32_t Int() override;                          \
  uint32_t Uint() override;                        \
  double Float() override;                         \
  void* Handle() override;                         \
  ZKAR_Array* Array() override;                    \
  int32_t Is_zero() override;                      \
  int32_t Is_true() override;                      \
  ZKST_String& String(ZKST_String& text) override; \
  using ZKKB_Var_c::String;                        \
  void Chr(int32_t n) override { Set(n); }         \
  ZKKB_Var_c* Equ(ZKKB_Var_c* v) override;         \
  ZKKB_Var_c* Neq(ZKKB_Var_c* v) override;         \
  ZKKB_Var_c* Geq(ZKKB_Var_c* v) override;         \
  ZKKB_Var_c* Gtr(ZKKB_Var_c* v) override;         \
  ZKKB_Var_c* Lss(ZKKB_Var_c* v) override;         \
  ZKKB_Var_c* Leq(ZKKB_Var_c* v) override;         \
  void Inc() override;                             \
  void Dec() override;                             \
  void Clear() override;                           \
  ZKKB_OPERAND_FORMS(Mod, override)                \
  ZKKB_OPERAND_FORMS(Shift_left, override)         \
  ZKKB_OPERAND_FORMS(Shift_right, override)        \
  ZKKB_OPERAND_FORMS(Multiply, override)           \
  ZKKB_OPERAND_FORMS(Divide, override)             \
  ZKKB_OPERAND_FORMS(Add, override)                \
  ZKKB_OPERAND_FORMS(Subtract, override)           \
  void Bit_negation() override;                    \
  void Deallocate_tmp() override;                  \
  virtual void Bit_and(ZKKB_Var_c* v);             \
  virtual void Bit_and(const ZKST_String& v);      \
  virtual void Bit_and(double v);                  \
  virtual void Bit_and(uint32_t v);                \
  virtual void Bit_and(int32_t v);                 \
  virtual void Bit_or(ZKKB_Var_c* v);              \
  virtual void Bit_or(const ZKST_String& v);       \
  virtual void Bit_or(double v);                   \
  virtual void Bit_or(uint32_t v);                 \
  virtual void Bit_or(int32_t v);

class ZKFC_API ZKKB_Int_c : public ZKKB_Var_c {
 public:
  ZKKB_Int_c(ZKKB_Var_c* parent, const ZKST_String& name, unsigned char scope, int32_t count, int32_t type_template);
  ZKKB_Int_c(ZKKB_Var_c* aliased, zkkb_alias_e kind);
  // Explicit, so a plain number is not silently turned into a variable.
  explicit ZKKB_Int_c(int32_t value);
  ZKKB_INTEGER_OPERATIONS
  int32_t Value() const { return Cur<int32_t>(); }
};

// A sibling of ZKKB_Int_c, not a subclass, so neither may be cast to the other. The same 32 bits
// read differently in each: 0xFFFFFFFF is -1 as int32_t and 4294967295 here.
class ZKFC_API ZKKB_Uint_c : public ZKKB_Var_c {
 public:
  ZKKB_Uint_c(ZKKB_Var_c* parent, const ZKST_String& name, unsigned char scope, int32_t count, int32_t type_template);
  ZKKB_Uint_c(ZKKB_Var_c* aliased, zkkb_alias_e kind);
  // A negative argument wraps modulo 2^32: -1 arrives as 4294967295.
  explicit ZKKB_Uint_c(uint32_t value);
  // The leading decimal digits of an editable text, without a check.
  virtual void Set(ZKST_String& text);
  // Brings in Set(const ZKST_String&) beside the overload above. The constness of the argument
  // alone decides between them, so pass a const reference to avoid the unchecked digit reading.
  ZKKB_INTEGER_OPERATIONS
  uint32_t Value() const { return Cur<uint32_t>(); }
};
