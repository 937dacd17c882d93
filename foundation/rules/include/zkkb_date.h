// Date variables: each element points at a ZKDT_Date the variable owns.
#pragma once

#include "zkfc_api.h"

#include "zkkb_var.h"

class ZKFC_API ZKKB_Date_c : public ZKKB_Var_c {
 public:
  ZKKB_Date_c(ZKKB_Var_c* parent, const ZKST_String& name, unsigned char scope, int32_t count, int32_t type_template);
  ZKKB_Date_c(ZKKB_Var_c* aliased, zkkb_alias_e kind);
  // A missing date.
  ZKKB_Date_c();
  explicit ZKKB_Date_c(const ZKDT_Date& date);
  ~ZKKB_Date_c() override;

  using ZKKB_Var_c::Set;
  int32_t Is_missing() override;
  ZKKB_Var_c* Alias() override;
  void Set(ZKKB_Var_c* v) override;
  void Set(const ZKST_String& v) override;
  int32_t Is_zero() override;
  int32_t Is_true() override;
  ZKDT_Date& Date() override;
  using ZKKB_Var_c::Date;
  ZKST_String& String(ZKST_String& text) override;
  using ZKKB_Var_c::String;
  ZKKB_Var_c* Equ(ZKKB_Var_c* v) override;
  ZKKB_Var_c* Neq(ZKKB_Var_c* v) override;
  ZKKB_Var_c* Geq(ZKKB_Var_c* v) override;
  ZKKB_Var_c* Gtr(ZKKB_Var_c* v) override;
  ZKKB_Var_c* Lss(ZKKB_Var_c* v) override;
  ZKKB_Var_c* Leq(ZKKB_Var_c* v) override;
  void Clear() override;
  // An editable date: its value copied, unless it is this variable's own.
  virtual void Set(ZKDT_Date& date);

 private:
  ZKDT_Date& Own() { return *Cur<ZKDT_Date*>(); }
  int Compare(ZKKB_Var_c* v);
};
