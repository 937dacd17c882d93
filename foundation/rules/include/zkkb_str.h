// String variables: each element points at a ZKST_String the variable owns.
#pragma once

#include "zkfc_api.h"

#include "zkkb_var.h"

class ZKFC_API ZKKB_Str_c : public ZKKB_Var_c {
 public:
  ZKKB_Str_c(ZKKB_Var_c* parent, const ZKST_String& name, unsigned char scope, int32_t count, int32_t type_template);
  ZKKB_Str_c(ZKKB_Var_c* aliased, zkkb_alias_e kind);
  explicit ZKKB_Str_c(const ZKST_String& text);
  ~ZKKB_Str_c() override;

  using ZKKB_Var_c::Set;
  int32_t Is_missing() override;
  ZKKB_Var_c* Alias() override;
  void Set(ZKKB_Var_c* v) override;
  void Set(double v) override;
  void Set(uint32_t v) override;
  void Set(int32_t v) override;
  void Set(const ZKST_String& v) override;
  int32_t Int() override;
  uint32_t Uint() override;
  double Float() override;
  int32_t Is_zero() override;
  int32_t Is_true() override;
  ZKDT_Date& Date(ZKDT_Date& date) override;
  using ZKKB_Var_c::Date;
  // The own text; the given string is left alone.
  ZKST_String& String(ZKST_String& text) override;
  ZKST_String& String() override;
  ZKKB_Var_c* Strcpy(ZKKB_Var_c* v) override;
  ZKKB_Var_c* Strcat(ZKKB_Var_c* v) override;
  int32_t Strlen() override;
  void Chr(int32_t n) override;
  ZKKB_Var_c* Equ(ZKKB_Var_c* v) override;
  ZKKB_Var_c* Neq(ZKKB_Var_c* v) override;
  ZKKB_Var_c* Geq(ZKKB_Var_c* v) override;
  ZKKB_Var_c* Gtr(ZKKB_Var_c* v) override;
  ZKKB_Var_c* Lss(ZKKB_Var_c* v) override;
  ZKKB_Var_c* Leq(ZKKB_Var_c* v) override;
  void Clear() override;
  void Deallocate_tmp() override;
  // A zero-terminated text, copied.
  virtual void Set(const char* text);
  // Points the current element at text, which stays the caller's, and
  // answers the string it pointed at: the caller points it back.
  ZKST_String* Exchange_string(ZKST_String* text);

 private:
  int Compare(ZKKB_Var_c* v);
};
