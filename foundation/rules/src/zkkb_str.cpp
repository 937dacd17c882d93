// String variables. Each data element holds a pointer to the element's own
// ZKST_String; an alias shares them and deletes none.
#include "zkkb_str.h"

#include "zkdt_date.h"
#include "zkkb_cache.h"
#include "zkkb_engine.h"
#include "zkkb_internal.h"
#include "zkst_string.h"

static_assert(sizeof(ZKKB_Str_c) == sizeof(ZKKB_Var_c));

namespace {
ZKST_String& Own(unsigned char* data) { return **reinterpret_cast<ZKST_String**>(data); }
}  // namespace

ZKKB_Str_c::ZKKB_Str_c(ZKKB_Var_c* parent, const ZKST_String& name, unsigned char scope, int32_t count,
                       int32_t type_template)
    : ZKKB_Var_c(parent, name, scope, sizeof(ZKST_String*), count, type_template) {
  Datatype(ZKKB_STRING_DT);
  if (!Permanent()) return;
  ZKST_String** slots = Slots<ZKST_String*>();
  for (int32_t i = 0; i < Data_elements(); ++i) slots[i] = new ZKST_String();
}

ZKKB_Str_c::ZKKB_Str_c(ZKKB_Var_c* aliased, zkkb_alias_e kind) : ZKKB_Var_c(aliased, kind) {}

ZKKB_Str_c::ZKKB_Str_c(const ZKST_String& text) : ZKKB_Var_c(ZKKB_STRING_DT, sizeof(ZKST_String*)) {
  Cur<ZKST_String*>() = new ZKST_String(text);
}

ZKKB_Str_c::~ZKKB_Str_c() {
  if (Is_alias() || !Permanent()) return;
  ZKST_String** slots = Slots<ZKST_String*>();
  for (int32_t i = 0; i < Data_elements(); ++i) delete slots[i];
}

int32_t ZKKB_Str_c::Is_missing() { return Own(Data()).Text() == "-999" ? 1 : 0; }
ZKKB_Var_c* ZKKB_Str_c::Alias() { return new ZKKB_Str_c(this, ZKKB_ALIAS); }

void ZKKB_Str_c::Set(ZKKB_Var_c* v) {
  ZKST_String text;
  const ZKST_String& source = v->String(text);
  ZKST_String& own = Own(Data());
  if (&source != &own) own.Copy(source);
}
void ZKKB_Str_c::Set(double v) { Own(Data()).Set(v, "%.2f"); }
void ZKKB_Str_c::Set(uint32_t v) { Own(Data()).Set(static_cast<unsigned long>(v), "%lu"); }
void ZKKB_Str_c::Set(int32_t v) { Own(Data()).Set(static_cast<long>(v), "%ld"); }
void ZKKB_Str_c::Set(const ZKST_String& v) {
  ZKST_String& own = Own(Data());
  if (&v != &own) own.Copy(v);
}
void ZKKB_Str_c::Set(const char* text) { Own(Data()).Copy(text ? text : ""); }

ZKST_String* ZKKB_Str_c::Exchange_string(ZKST_String* text) {
  ZKST_String*& own = *reinterpret_cast<ZKST_String**>(Data());
  ZKST_String* const old = own;
  own = text;
  return old;
}

int32_t ZKKB_Str_c::Int() { return zkkb::AtoL(Own(Data())); }
uint32_t ZKKB_Str_c::Uint() { return static_cast<uint32_t>(zkkb::AtoL(Own(Data()))); }
double ZKKB_Str_c::Float() { return zkkb::AtoF(Own(Data())); }
int32_t ZKKB_Str_c::Is_zero() { return Own(Data()).IsNotEmpty() ? 0 : 1; }
int32_t ZKKB_Str_c::Is_true() { return Own(Data()).IsNotEmpty(); }

ZKDT_Date& ZKKB_Str_c::Date(ZKDT_Date& date) {
  date.Set(Own(Data()));
  return date;
}

ZKST_String& ZKKB_Str_c::String(ZKST_String&) { return Own(Data()); }
ZKST_String& ZKKB_Str_c::String() { return Own(Data()); }

ZKKB_Var_c* ZKKB_Str_c::Strcpy(ZKKB_Var_c* v) {
  Set(v);
  return this;
}

ZKKB_Var_c* ZKKB_Str_c::Strcat(ZKKB_Var_c* v) {
  ZKST_String text;
  const ZKST_String& source = v->String(text);
  ZKST_String& own = Own(Data());
  if (&source == &own) {
    const ZKST_String copy(source);
    own += copy;
  } else {
    own += source;
  }
  return this;
}

int32_t ZKKB_Str_c::Strlen() { return static_cast<int32_t>(Own(Data()).CharCount()); }
void ZKKB_Str_c::Chr(int32_t n) { Own(Data()).Copy(static_cast<char>(n & 0xFF)); }

int ZKKB_Str_c::Compare(ZKKB_Var_c* v) {
  ZKST_String text;
  const ZKST_String& other = v->String(text);
  return Own(Data()).Text().compare(other.Text());
}

ZKKB_Var_c* ZKKB_Str_c::Equ(ZKKB_Var_c* v) { return zkkb::Truth(Compare(v) == 0); }
ZKKB_Var_c* ZKKB_Str_c::Neq(ZKKB_Var_c* v) { return zkkb::Truth(Compare(v) != 0); }
ZKKB_Var_c* ZKKB_Str_c::Geq(ZKKB_Var_c* v) { return zkkb::Truth(Compare(v) >= 0); }
ZKKB_Var_c* ZKKB_Str_c::Gtr(ZKKB_Var_c* v) { return zkkb::Truth(Compare(v) > 0); }
ZKKB_Var_c* ZKKB_Str_c::Lss(ZKKB_Var_c* v) { return zkkb::Truth(Compare(v) < 0); }
ZKKB_Var_c* ZKKB_Str_c::Leq(ZKKB_Var_c* v) { return zkkb::Truth(Compare(v) <= 0); }

void ZKKB_Str_c::Clear() { Own(Data()).Copy(""); }

void ZKKB_Str_c::Deallocate_tmp() {
  if (!Is_temp()) return;
  if (ZKKB_Cache* cache = ZKKB_Engine::m_string_cache)
    cache->Put_tmp(this);
  else
    delete this;
}
