// Pools of ready-made temporaries: a slot array with a take cursor (no full
// slot before it) and a put cursor (no empty slot before it), so that the
// last-in first-out use of expression evaluation finds a slot at once.
#include "zkkb_cache.h"

#include "zkfc_hooks.h"
#include "zkkb_cache.h"
#include "zkkb_engine.h"
#include "zkkb_float.h"
#include "zkkb_int.h"
#include "zkkb_str.h"
#include "zkkb_var.h"
#include "zkst_string.h"

ZKKB_Var_c* ZKKB_Cache::New_tmp(int32_t kind) {
  switch (kind) {
    case ZKKB_INT_DT:
      return new ZKKB_Int_c(0);
    case ZKKB_UINT_DT:
      return new ZKKB_Uint_c(0u);
    case ZKKB_FLOAT_DT:
      return new ZKKB_Float_c(0.0);
    case ZKKB_STRING_DT:
      return new ZKKB_Str_c(ZKST_String());
    default:
      return nullptr;
  }
}

namespace {

int32_t Cache_size(const char* setting) {
  const long n = zkfc::GetEnvInt(setting, -999);
  if (n < 0) return 0;
  return n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
}

}  // namespace

ZKKB_Cache::ZKKB_Cache(int32_t kind, int32_t slots) : m_kind(kind) {
  if (slots <= 0) return;
  m_slots = new ZKKB_Var_c*[slots]();
  m_capacity = slots;
  m_take = m_slots;
  m_put = m_last = m_slots + slots - 1;
  for (int32_t i = 0; i < slots; ++i) {
    m_slots[i] = New_tmp(kind);
    ++m_available;
  }
}

ZKKB_Cache::~ZKKB_Cache() {
  for (int32_t i = 0; i < m_capacity; ++i) delete m_slots[i];
  delete[] m_slots;
  for (int32_t i = 0; i < m_spare_count; ++i) delete m_spares[i];
  delete[] m_spares;
}

bool ZKKB_Cache::Keep_spare(ZKKB_Var_c* var) {
  // Only what a rebuild of the fixed pools leaves alone, so that those are
  // whole again once every temporary is given back.
  if (m_capacity <= 0 || !Spare_worthy(var)) return false;
  if (m_spare_count == m_spare_room) {
    constexpr int32_t kStep = 256;
    auto** grown = new ZKKB_Var_c*[static_cast<size_t>(m_spare_room) + kStep];
    for (int32_t i = 0; i < m_spare_count; ++i) grown[i] = m_spares[i];
    delete[] m_spares;
    m_spares = grown;
    m_spare_room += kStep;
  }
  m_spares[m_spare_count++] = var;
  return true;
}

int32_t ZKKB_Cache::Slot_of(const ZKKB_Var_c* var) const {
  for (int32_t i = 0; i < m_capacity; ++i)
    if (m_slots[i] == var) return i;
  return -1;
}

void ZKKB_Cache::Build_engine_caches() {
  Delete_engine_caches();
  ZKKB_Engine::m_float_cache = new ZKKB_Float_cache(Cache_size("kb_float_cache"));
  ZKKB_Engine::m_int_cache = new ZKKB_Int_cache(Cache_size("kb_int_cache"));
  ZKKB_Engine::m_uint_cache = new ZKKB_Uint_cache(Cache_size("kb_uint_cache"));
  ZKKB_Engine::m_string_cache = new ZKKB_String_cache(Cache_size("kb_string_cache"));
}

void ZKKB_Cache::Delete_engine_caches() {
  for (ZKKB_Cache** c : {&ZKKB_Engine::m_float_cache, &ZKKB_Engine::m_int_cache, &ZKKB_Engine::m_uint_cache,
                         &ZKKB_Engine::m_string_cache}) {
    ZKKB_Cache* cache = *c;
    *c = nullptr;  // the temporaries being deleted must not come back here
    delete cache;
  }
}
