// Integer and unsigned variables. Both compute in 32 bits and wrap; the
// integer keeps the sign in divisions, remainders and right shifts. A
// division or remainder by zero (and the one signed overflow of division)
// raises the processor's fault as an exception, without a fault.
#include "zkkb_int.h"

#include <climits>
#include <cstdlib>

#include "zkkb_cache.h"
#include "zkkb_engine.h"
#include "zkkb_float.h"
#include "zkkb_internal.h"
#include "zkst_string.h"

static_assert(sizeof(ZKKB_Int_c) == sizeof(ZKKB_Var_c) && sizeof(ZKKB_Uint_c) == sizeof(ZKKB_Var_c));

namespace {

template <class T>
T From(int32_t v) {
  return static_cast<T>(v);
}
template <class T>
T From(uint32_t v) {
  return static_cast<T>(v);
}
template <class T>
T From(double v) {
  return static_cast<T>(zkkb_truncate32(v));
}
template <class T>
T From(const ZKST_String& v) {
  return static_cast<T>(zkkb::AtoL(v));
}
inline int32_t Operand(ZKKB_Var_c* v, int32_t) { return v->Int(); }
inline uint32_t Operand(ZKKB_Var_c* v, uint32_t) { return v->Uint(); }

template <class T>
T Add(T a, T b) {
  return static_cast<T>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
template <class T>
T Subtract(T a, T b) {
  return static_cast<T>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
template <class T>
T Multiply(T a, T b) {
  return static_cast<T>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
template <class T>
void Check_division(T a, T b) {
  if (b == 0) zkkb::Divide_by_zero();
  if constexpr (std::is_signed_v<T>) {
    if (a == INT32_MIN && b == -1) zkkb::Integer_overflow();
  }
}
template <class T>
T Divide(T a, T b) {
  Check_division(a, b);
  return a / b;
}
template <class T>
T Mod(T a, T b) {
  Check_division(a, b);
  return a % b;
}
template <class T>
T Shift_left(T a, T b) {
  return static_cast<T>(static_cast<uint32_t>(a) << (static_cast<uint32_t>(b) & 31u));
}
template <class T>
T Shift_right(T a, T b) {
  return static_cast<T>(a >> (static_cast<uint32_t>(b) & 31u));
}
template <class T>
T Bit_and(T a, T b) {
  return a & b;
}
template <class T>
T Bit_or(T a, T b) {
  return a | b;
}

}  // namespace

// The eight operand forms of one operation; the identifier and date forms
// are not provided by the numbers.
#define ZKKB_NUMBER_FORMS(C, T, NAME)                                                \
  void C::NAME(const ZKST_String& v) { Cur<T>() = ::NAME<T>(Cur<T>(), From<T>(v)); } \
  void C::NAME(const zk_hashid_t*) { Invalid(); }                                    \
  void C::NAME(const zk_rowid_t*) { Invalid(); }                                     \
  void C::NAME(const ZKDT_Date&) { Invalid(); }                                      \
  void C::NAME(double v) { Cur<T>() = ::NAME<T>(Cur<T>(), From<T>(v)); }             \
  void C::NAME(uint32_t v) { Cur<T>() = ::NAME<T>(Cur<T>(), From<T>(v)); }           \
  void C::NAME(int32_t v) { Cur<T>() = ::NAME<T>(Cur<T>(), From<T>(v)); }            \
  void C::NAME(ZKKB_Var_c* v) { Cur<T>() = ::NAME<T>(Cur<T>(), Operand(v, T())); }

#define ZKKB_BIT_FORMS(C, T, NAME)                                                   \
  void C::NAME(ZKKB_Var_c* v) { Cur<T>() = ::NAME<T>(Cur<T>(), Operand(v, T())); }   \
  void C::NAME(const ZKST_String& v) { Cur<T>() = ::NAME<T>(Cur<T>(), From<T>(v)); } \
  void C::NAME(double v) { Cur<T>() = ::NAME<T>(Cur<T>(), From<T>(v)); }             \
  void C::NAME(uint32_t v) { Cur<T>() = ::NAME<T>(Cur<T>(), From<T>(v)); }           \
  void C::NAME(int32_t v) { Cur<T>() = ::NAME<T>(Cur<T>(), From<T>(v)); }

#define ZKKB_INTEGER_BODY(C, T, CACHE)                                                    \
  ZKKB_Var_c* C::Alias() { return new C(this, ZKKB_ALIAS); }                              \
  void C::Set(ZKKB_Var_c* v) { Cur<T>() = Operand(v, T()); }                              \
  void C::Set(double v) { Cur<T>() = From<T>(v); }                                        \
  void C::Set(uint32_t v) { Cur<T>() = From<T>(v); }                                      \
  void C::Set(int32_t v) { Cur<T>() = From<T>(v); }                                       \
  void C::Set(const ZKST_String& v) { Cur<T>() = From<T>(v); }                            \
  int32_t C::Int() { return static_cast<int32_t>(Cur<T>()); }                             \
  uint32_t C::Uint() { return static_cast<uint32_t>(Cur<T>()); }                          \
  double C::Float() { return static_cast<double>(Cur<T>()); }                             \
  void* C::Handle() { return reinterpret_cast<void*>(static_cast<uintptr_t>(Cur<T>())); } \
  ZKAR_Array* C::Array() { return static_cast<ZKAR_Array*>(Handle()); }                   \
  int32_t C::Is_zero() { return Cur<T>() == 0 ? 1 : 0; }                                  \
  int32_t C::Is_true() { return static_cast<int32_t>(Cur<T>()); }                         \
  ZKKB_Var_c* C::Equ(ZKKB_Var_c* v) { return zkkb::Truth(Cur<T>() == Operand(v, T())); }  \
  ZKKB_Var_c* C::Neq(ZKKB_Var_c* v) { return zkkb::Truth(Cur<T>() != Operand(v, T())); }  \
  ZKKB_Var_c* C::Geq(ZKKB_Var_c* v) { return zkkb::Truth(Cur<T>() >= Operand(v, T())); }  \
  ZKKB_Var_c* C::Gtr(ZKKB_Var_c* v) { return zkkb::Truth(Cur<T>() > Operand(v, T())); }   \
  ZKKB_Var_c* C::Lss(ZKKB_Var_c* v) { return zkkb::Truth(Cur<T>() < Operand(v, T())); }   \
  ZKKB_Var_c* C::Leq(ZKKB_Var_c* v) { return zkkb::Truth(Cur<T>() <= Operand(v, T())); }  \
  void C::Inc() { Cur<T>() = ::Add<T>(Cur<T>(), 1); }                                     \
  void C::Dec() { Cur<T>() = ::Subtract<T>(Cur<T>(), 1); }                                \
  void C::Clear() { Cur<T>() = 0; }                                                       \
  void C::Bit_negation() { Cur<T>() = static_cast<T>(~static_cast<uint32_t>(Cur<T>())); } \
  void C::Deallocate_tmp() {                                                              \
    if (!Is_temp()) return;                                                               \
    if (ZKKB_Cache* cache = ZKKB_Engine::CACHE)                                           \
      cache->Put_tmp(this);                                                               \
    else                                                                                  \
      delete this;                                                                        \
  }                                                                                       \
  ZKKB_NUMBER_FORMS(C, T, Mod)                                                            \
  ZKKB_NUMBER_FORMS(C, T, Shift_left)                                                     \
  ZKKB_NUMBER_FORMS(C, T, Shift_right)                                                    \
  ZKKB_NUMBER_FORMS(C, T, Multiply)                                                       \
  ZKKB_NUMBER_FORMS(C, T, Divide)                                                         \
  ZKKB_NUMBER_FORMS(C, T, Add)                                                            \
  ZKKB_NUMBER_FORMS(C, T, Subtract)                                                       \
  ZKKB_BIT_FORMS(C, T, Bit_and)                                                           \
  ZKKB_BIT_FORMS(C, T, Bit_or)

// --- integer ---

ZKKB_Int_c::ZKKB_Int_c(ZKKB_Var_c* parent, const ZKST_String& name, unsigned char scope, int32_t count,
                       int32_t type_template)
    : ZKKB_Var_c(parent, name, scope, sizeof(int32_t), count, type_template) {
  Datatype(ZKKB_INT_DT);
}
ZKKB_Int_c::ZKKB_Int_c(ZKKB_Var_c* aliased, zkkb_alias_e kind) : ZKKB_Var_c(aliased, kind) {}
ZKKB_Int_c::ZKKB_Int_c(int32_t value) : ZKKB_Var_c(ZKKB_INT_DT, sizeof(int32_t)) { Cur<int32_t>() = value; }

int32_t ZKKB_Int_c::Is_missing() { return Cur<int32_t>() == -999 ? 1 : 0; }

ZKST_String& ZKKB_Int_c::String(ZKST_String& text) {
  text.Set(static_cast<long>(Cur<int32_t>()), "%ld");
  return text;
}

ZKKB_INTEGER_BODY(ZKKB_Int_c, int32_t, m_int_cache)

// --- unsigned ---

ZKKB_Uint_c::ZKKB_Uint_c(ZKKB_Var_c* parent, const ZKST_String& name, unsigned char scope, int32_t count,
                         int32_t type_template)
    : ZKKB_Var_c(parent, name, scope, sizeof(uint32_t), count, type_template) {
  Datatype(ZKKB_UINT_DT);
}
ZKKB_Uint_c::ZKKB_Uint_c(ZKKB_Var_c* aliased, zkkb_alias_e kind) : ZKKB_Var_c(aliased, kind) {}
ZKKB_Uint_c::ZKKB_Uint_c(uint32_t value) : ZKKB_Var_c(ZKKB_UINT_DT, sizeof(uint32_t)) { Cur<uint32_t>() = value; }

int32_t ZKKB_Uint_c::Is_missing() { return static_cast<int32_t>(Cur<uint32_t>()) == -999 ? 1 : 0; }

ZKST_String& ZKKB_Uint_c::String(ZKST_String& text) {
  text.Set(static_cast<unsigned long>(Cur<uint32_t>()), "%lu");
  return text;
}

void ZKKB_Uint_c::Set(ZKST_String& text) {
  Cur<uint32_t>() = static_cast<uint32_t>(std::strtoull(text.Text().c_str(), nullptr, 10));
}

ZKKB_INTEGER_BODY(ZKKB_Uint_c, uint32_t, m_uint_cache)
