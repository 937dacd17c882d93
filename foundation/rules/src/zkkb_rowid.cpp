// Row and hash identifier variables: 16 bytes in place, shown as four
// 32-bit words in memory order, each in lower-case hexadecimal.
#include "zkkb_rowid.h"

#include <cstdio>
#include <cstring>

#include "zkkb_internal.h"
#include "zkst_string.h"

static_assert(sizeof(ZKKB_RowId_c) == sizeof(ZKKB_Var_c) && sizeof(ZKKB_HashId_c) == sizeof(ZKKB_Var_c));
static_assert(sizeof(zk_rowid_t) == 16 && sizeof(zk_hashid_t) == 16);

namespace {

void Copy_id(unsigned char* to, const void* from) {
  if (from)
    std::memcpy(to, from, 16);
  else
    std::memset(to, 0, 16);
}

void Id_text(const unsigned char* bytes, ZKST_String& text) {
  char buffer[40];
  int n = 0;
  for (int i = 0; i < 4; ++i) {
    uint32_t word;
    std::memcpy(&word, bytes + 4 * i, 4);
    n += std::snprintf(buffer + n, sizeof buffer - n, "%x", word);
  }
  text.Copy(buffer, static_cast<unsigned long>(n));
}

bool All_zero(const unsigned char* bytes) {
  for (int i = 0; i < 16; ++i)
    if (bytes[i]) return false;
  return true;
}

}  // namespace

#define ZKKB_IDENTIFIER_BODY(C, ID, KIND, GETTER)                                                              \
  C::C(ZKKB_Var_c* parent, const ZKST_String& name, unsigned char scope, int32_t count, int32_t type_template) \
      : ZKKB_Var_c(parent, name, scope, 16, count, type_template) {                                            \
    Datatype(KIND);                                                                                            \
  }                                                                                                            \
  C::C(ZKKB_Var_c* aliased, zkkb_alias_e kind) : ZKKB_Var_c(aliased, kind) {}                                  \
  C::C(const ID* id) : ZKKB_Var_c(KIND, 16) { Copy_id(Data(), id); }                                           \
  int32_t C::Is_missing() { return All_zero(Data()) ? 1 : 0; }                                                 \
  ZKKB_Var_c* C::Alias() { return new C(this, ZKKB_ALIAS); }                                                   \
  void C::Set(ZKKB_Var_c* v) {                                                                                 \
    const ID* id = v->GETTER();                                                                                \
    if (static_cast<const void*>(id) != Data()) Copy_id(Data(), id);                                           \
  }                                                                                                            \
  void C::Set(const ID* v) {                                                                                   \
    if (static_cast<const void*>(v) != Data()) Copy_id(Data(), v);                                             \
  }                                                                                                            \
  ZKST_String& C::String(ZKST_String& text) {                                                                  \
    Id_text(Data(), text);                                                                                     \
    return text;                                                                                               \
  }                                                                                                            \
  ZKKB_Var_c* C::Equ(ZKKB_Var_c* v) { return zkkb::Truth(std::memcmp(Data(), v->GETTER(), 16) == 0); }         \
  ZKKB_Var_c* C::Neq(ZKKB_Var_c* v) { return zkkb::Truth(std::memcmp(Data(), v->GETTER(), 16) != 0); }         \
  void C::Clear() { std::memset(Data(), 0, 16); }

ZKKB_IDENTIFIER_BODY(ZKKB_RowId_c, zk_rowid_t, ZKKB_ROWID_DT, RowId)
ZKKB_IDENTIFIER_BODY(ZKKB_HashId_c, zk_hashid_t, ZKKB_HASHID_DT, HashId)
