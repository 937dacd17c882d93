// Structure variables: no data of their own; each member is a variable
// whose block holds its elements for every element of the enclosing
// structures.
#pragma once

#include "zkfc_api.h"

#include "zkkb_var.h"

class ZKFC_API ZKKB_Struct_c : public ZKKB_Var_c {
 public:
  ZKKB_Struct_c(ZKKB_Var_c* parent, const ZKST_String& name, unsigned char scope, int32_t count, int32_t type_template);
  // An alias with an alias of every member.
  ZKKB_Struct_c(ZKKB_Var_c* aliased, zkkb_alias_e kind);
  ~ZKKB_Struct_c() override;

  using ZKKB_Var_c::Set;
  ZKKB_Var_c* Alias() override;
  unsigned char Field_count() override { return Member_count(); }
  void Duplicate_elements(ZKKB_Var_c* parent, int32_t copy, int32_t type_template) override;
  // Member by member, matched by position; the types must be the same.
  void Set(ZKKB_Var_c* v) override;
  void Clear() override;
  virtual void Copy_permanent(ZKKB_Var_c* v) { (void)v; }
};
