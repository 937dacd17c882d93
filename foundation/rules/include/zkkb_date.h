// Date variables: each element points at a date the variable owns. The date
// objects are made, copied, compared and freed through a seam that the dates
// module installs; without it a date variable has no dates and every
// operation on one raises error 8015.
#pragma once

#include "zkkb_var.h"

struct ZKKB_DateSeam {
  // A new date: a copy of the given one, or (null) one of the current time.
  ZKDT_Date* (*make)(const ZKDT_Date* copy_of) = nullptr;
  void (*destroy)(ZKDT_Date* date) = nullptr;
  void (*assign)(ZKDT_Date& to, const ZKDT_Date& from) = nullptr;
  int (*isMissing)(const ZKDT_Date& date) = nullptr;
  void (*setMissing)(ZKDT_Date& date) = nullptr;
  // Below 0, 0 or above 0 as a is earlier than, equal to or later than b.
  int (*compare)(const ZKDT_Date& a, const ZKDT_Date& b) = nullptr;
};
ZKKB_DateSeam& zkkb_date_seam();

class ZKKB_Date_c : public ZKKB_Var_c {
 public:
  ZKKB_Date_c(ZKKB_Var_c* parent, const ZKST_String& name, unsigned char scope, int32_t count,
              int32_t type_template);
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
  ZKDT_Date& Own();
  int Compare(ZKKB_Var_c* v);
};
