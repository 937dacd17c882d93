// Row and hash identifier variables: 16 bytes stored in place.
#pragma once

#include "zkfc_api.h"

#include "zkkb_var.h"

// Declares what the two identifier variables share; ID is the stored structure. Sets take a
// variable or a pointer to an identifier, and comparison is declared for equality only, with no
// ordering or arithmetic. Since Set(const ID*) is marked override, another identifier type needs a
// matching virtual in ZKKB_Var_c first.
#define ZKKB_IDENTIFIER_OPERATIONS(ID)             \
  using ZKKB_Var_c::Set;                           \
  using ZKKB_Var_c::String;                        \
  int32_t Is_missing() override;                   \
  ZKKB_Var_c* Alias() override;                    \
  void Set(ZKKB_Var_c* v) override;                \
  void Set(const ID* v) override;                  \
  ZKST_String& String(ZKST_String& text) override; \
  ZKKB_Var_c* Equ(ZKKB_Var_c* v) override;         \
  ZKKB_Var_c* Neq(ZKKB_Var_c* v) override;         \
  void Clear() override;

class ZKFC_API ZKKB_RowId_c : public ZKKB_Var_c {
 public:
  ZKKB_RowId_c(ZKKB_Var_c* parent, const ZKST_String& name, unsigned char scope, int32_t count, int32_t type_template);
  ZKKB_RowId_c(ZKKB_Var_c* aliased, zkkb_alias_e kind);
  explicit ZKKB_RowId_c(const zk_rowid_t* id);
  ZKKB_IDENTIFIER_OPERATIONS(zk_rowid_t)
  const zk_rowid_t* RowId() override { return &Cur<zk_rowid_t>(); }
};

// The inherited Set overloads also accept a zk_rowid_t pointer, so passing the wrong kind of
// identifier compiles and lands in the base's version.
class ZKFC_API ZKKB_HashId_c : public ZKKB_Var_c {
 public:
  ZKKB_HashId_c(ZKKB_Var_c* parent, const ZKST_String& name, unsigned char scope, int32_t count, int32_t type_template);
  ZKKB_HashId_c(ZKKB_Var_c* aliased, zkkb_alias_e kind);
  explicit ZKKB_HashId_c(const zk_hashid_t* id);
  ZKKB_IDENTIFIER_OPERATIONS(zk_hashid_t)
  const zk_hashid_t* HashId() override { return &Cur<zk_hashid_t>(); }
};
