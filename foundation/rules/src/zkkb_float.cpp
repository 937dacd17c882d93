// Floating-point variables.
#include "zkkb_float.h"

#include <cmath>

#include "zkkb_cache.h"
#include "zkkb_engine.h"
#include "zkkb_internal.h"
#include "zkst_string.h"

static_assert(sizeof(ZKKB_Float_c) == sizeof(ZKKB_Var_c));

uint32_t zkkb_truncate32(double v) {
  // Within 64 bits the conversion truncates and the low 32 bits are the
  // value modulo 2^32, as below.
  if (v > -9.0e18 && v < 9.0e18) return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(v)));
  if (!std::isfinite(v)) return 0;
  double t = std::fmod(std::trunc(v), 4294967296.0);
  if (t < 0) t += 4294967296.0;
  return static_cast<uint32_t>(t);
}

ZKKB_Float_c::ZKKB_Float_c(ZKKB_Var_c* parent, const ZKST_String& name, unsigned char scope, int32_t count,
                           int32_t type_template)
    : ZKKB_Var_c(parent, name, scope, sizeof(double), count, type_template) {
  Datatype(ZKKB_FLOAT_DT);
}
ZKKB_Float_c::ZKKB_Float_c(ZKKB_Var_c* aliased, zkkb_alias_e kind) : ZKKB_Var_c(aliased, kind) {}
ZKKB_Float_c::ZKKB_Float_c(double value) : ZKKB_Var_c(ZKKB_FLOAT_DT, sizeof(double)) { Cur<double>() = value; }

int32_t ZKKB_Float_c::Is_missing() { return Cur<double>() == -999.0 ? 1 : 0; }
ZKKB_Var_c* ZKKB_Float_c::Alias() { return new ZKKB_Float_c(this, ZKKB_ALIAS); }

void ZKKB_Float_c::Set(ZKKB_Var_c* v) { Cur<double>() = v->Float(); }
void ZKKB_Float_c::Set(double v) { Cur<double>() = v; }
void ZKKB_Float_c::Set(uint32_t v) { Cur<double>() = v; }
void ZKKB_Float_c::Set(int32_t v) { Cur<double>() = v; }
void ZKKB_Float_c::Set(const ZKST_String& v) { Cur<double>() = zkkb::AtoF(v); }
void ZKKB_Float_c::Set(ZKST_String& v) { Cur<double>() = zkkb::AtoF(v); }

int32_t ZKKB_Float_c::Int() { return static_cast<int32_t>(zkkb_truncate32(Cur<double>())); }
uint32_t ZKKB_Float_c::Uint() { return zkkb_truncate32(Cur<double>()); }
double ZKKB_Float_c::Float() { return Cur<double>(); }
int32_t ZKKB_Float_c::Is_zero() { return Cur<double>() == 0.0 ? 1 : 0; }
int32_t ZKKB_Float_c::Is_true() { return Cur<double>() != 0.0 ? 1 : 0; }

ZKST_String& ZKKB_Float_c::String(ZKST_String& text) {
  text.Set(Cur<double>(), "%.2f");
  return text;
}

ZKKB_Var_c* ZKKB_Float_c::Equ(ZKKB_Var_c* v) { return zkkb::Truth(Cur<double>() == v->Float()); }
ZKKB_Var_c* ZKKB_Float_c::Neq(ZKKB_Var_c* v) { return zkkb::Truth(Cur<double>() != v->Float()); }
ZKKB_Var_c* ZKKB_Float_c::Geq(ZKKB_Var_c* v) { return zkkb::Truth(Cur<double>() >= v->Float()); }
ZKKB_Var_c* ZKKB_Float_c::Gtr(ZKKB_Var_c* v) { return zkkb::Truth(Cur<double>() > v->Float()); }
ZKKB_Var_c* ZKKB_Float_c::Lss(ZKKB_Var_c* v) { return zkkb::Truth(Cur<double>() < v->Float()); }
ZKKB_Var_c* ZKKB_Float_c::Leq(ZKKB_Var_c* v) { return zkkb::Truth(Cur<double>() <= v->Float()); }

void ZKKB_Float_c::Inc() { Cur<double>() += 1.0; }
void ZKKB_Float_c::Dec() { Cur<double>() -= 1.0; }
void ZKKB_Float_c::Clear() { Cur<double>() = 0.0; }

#define ZKKB_FLOAT_FORMS(NAME, OP)                                                  \
  void ZKKB_Float_c::NAME(const ZKST_String& v) { Cur<double>() OP zkkb::AtoF(v); } \
  void ZKKB_Float_c::NAME(const zk_hashid_t*) { Invalid(); }                        \
  void ZKKB_Float_c::NAME(const zk_rowid_t*) { Invalid(); }                         \
  void ZKKB_Float_c::NAME(const ZKDT_Date&) { Invalid(); }                          \
  void ZKKB_Float_c::NAME(double v) { Cur<double>() OP v; }                         \
  void ZKKB_Float_c::NAME(uint32_t v) { Cur<double>() OP v; }                       \
  void ZKKB_Float_c::NAME(int32_t v) { Cur<double>() OP v; }                        \
  void ZKKB_Float_c::NAME(ZKKB_Var_c* v) { Cur<double>() OP v->Float(); }

ZKKB_FLOAT_FORMS(Multiply, *=)
ZKKB_FLOAT_FORMS(Add, +=)
ZKKB_FLOAT_FORMS(Subtract, -=)

// A text divisor of 0 leaves the value as it is; the others divide as the
// floating-point unit does.
void ZKKB_Float_c::Divide(const ZKST_String& v) {
  const double d = zkkb::AtoF(v);
  if (d != 0.0) Cur<double>() /= d;
}
void ZKKB_Float_c::Divide(const zk_hashid_t*) { Invalid(); }
void ZKKB_Float_c::Divide(const zk_rowid_t*) { Invalid(); }
void ZKKB_Float_c::Divide(const ZKDT_Date&) { Invalid(); }
void ZKKB_Float_c::Divide(double v) { Cur<double>() /= v; }
void ZKKB_Float_c::Divide(uint32_t v) { Cur<double>() /= v; }
void ZKKB_Float_c::Divide(int32_t v) { Cur<double>() /= v; }
void ZKKB_Float_c::Divide(ZKKB_Var_c* v) { Cur<double>() /= v->Float(); }

void ZKKB_Float_c::Deallocate_tmp() {
  if (!Is_temp()) return;
  if (ZKKB_Cache* cache = ZKKB_Engine::m_float_cache)
    cache->Put_tmp(this);
  else
    delete this;
}
