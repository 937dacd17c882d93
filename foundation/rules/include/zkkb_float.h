// Floating-point variables: doubles stored in place.
#pragma once

#include "zkfc_api.h"

#include "zkkb_var.h"

// Gives the engine's variable interface a double as its value, with numeric sets and reads,
// comparisons, stepping and four arithmetic families. The argument's type picks the Set overload,
// and Value or the virtual readers take the number back from the current element. Declaring a Set
// or String here would hide the base's other overloads, so the two using lines keep them callable.
class ZKFC_API ZKKB_Float_c : public ZKKB_Var_c {
 public:
  ZKKB_Float_c(ZKKB_Var_c* parent, const ZKST_String& name, unsigned char scope, int32_t count, int32_t type_template);
  ZKKB_Float_c(ZKKB_Var_c* aliased, zkkb_alias_e kind);
  explicit ZKKB_Float_c(double value);

  using ZKKB_Var_c::Set;
  using ZKKB_Var_c::String;
  int32_t Is_numeric() override { return 1; }
  int32_t Is_missing() override;
  ZKKB_Var_c* Alias() override;
  void Set(ZKKB_Var_c* v) override;
  void Set(double v) override;
  void Set(uint32_t v) override;
  void Set(int32_t v) override;
  // Chosen for a const or temporary text; a non-const ZKST_String picks the Set(ZKST_String&)
  // overload below instead.
  void Set(const ZKST_String& v) override;
  int32_t Int() override;
  uint32_t Uint() override;
  double Float() override;
  int32_t Is_zero() override;
  int32_t Is_true() override;
  ZKST_String& String(ZKST_String& text) override;
  void Chr(int32_t n) override { Set(n); }
  ZKKB_Var_c* Equ(ZKKB_Var_c* v) override;
  ZKKB_Var_c* Neq(ZKKB_Var_c* v) override;
  ZKKB_Var_c* Geq(ZKKB_Var_c* v) override;
  ZKKB_Var_c* Gtr(ZKKB_Var_c* v) override;
  ZKKB_Var_c* Lss(ZKKB_Var_c* v) override;
  ZKKB_Var_c* Leq(ZKKB_Var_c* v) override;
  void Inc() override;
  void Dec() override;
  void Clear() override;
  ZKKB_OPERAND_FORMS(Multiply, override)
  ZKKB_OPERAND_FORMS(Divide, override)
  ZKKB_OPERAND_FORMS(Add, override)
  ZKKB_OPERAND_FORMS(Subtract, override)
  void Deallocate_tmp() override;
  // An editable text read as a floating-point number.
  virtual void Set(ZKST_String& text);

  double Value() const { return Cur<double>(); }
};

// The low 32 bits of a double rounded toward zero (0 for an infinity or NaN).
ZKFC_API uint32_t zkkb_truncate32(double v);
