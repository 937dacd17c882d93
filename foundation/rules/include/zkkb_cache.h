// Pools of ready-made temporaries of one kind, from which the engine takes
// integer, unsigned, float and string temporaries and to which they return.
#pragma once

#include "zkfc_api.h"

#include <cstdint>

#include "zkkb_var.h"

class ZKFC_API ZKKB_Cache {
 public:
  virtual ~ZKKB_Cache();
  ZKKB_Cache(const ZKKB_Cache&) = delete;
  ZKKB_Cache& operator=(const ZKKB_Cache&) = delete;

  // A temporary of the kind with its cleared value: from a slot, else new;
  // none for a kind without a cache (codes other than 1, 2, 3, 8).
  ZKKB_Var_c* Get_tmp(int32_t kind) {
    ZKKB_Var_c* var;
    if (m_available > 0) {
      while (!*m_take) ++m_take;
      var = *m_take;
      *m_take = nullptr;
      if (m_put > m_take) m_put = m_take;
      --m_available;
    } else if (m_spare_count > 0 && kind == m_kind) {
      var = m_spares[--m_spare_count];
    } else {
      return New_tmp(kind);
    }
    // The numbers are cleared in place: a temporary has one element.
    switch (m_kind) {
      case 1:
      case 2:
        *reinterpret_cast<int32_t*>(var->Data()) = 0;
        break;
      case 3:
        *reinterpret_cast<double*>(var->Data()) = 0.0;
        break;
      default:
        var->Clear();
        break;
    }
    return var;
  }
  // Gives a temporary back: an alias is deleted; while the cache is full, a
  // temporary that lives beyond the fixed pools waits among the spares for
  // the next take that finds the slots empty, any other is deleted; a
  // variable that is not a temporary is left alone.
  void Put_tmp(ZKKB_Var_c* var) {
    if (!var->Is_temp()) return;
    if (var->Is_alias()) {
      delete var;
      return;
    }
    if (m_available >= m_capacity) {
      if (m_spare_count < m_spare_room && Spare_worthy(var))
        m_spares[m_spare_count++] = var;
      else if (!Keep_spare(var))
        delete var;
      return;
    }
    while (*m_put) ++m_put;
    *m_put = var;
    ++m_available;
    if (m_take > m_put) m_take = m_put;
  }

  int32_t Available() const { return m_available; }
  // Temporaries kept beyond the slots.
  int32_t Spares() const { return m_spare_count; }
  int32_t Capacity() const { return m_capacity; }
  // The slot a temporary sits in, -1 when it is in none.
  int32_t Slot_of(const ZKKB_Var_c* var) const;

  // The engine's four caches, sized by "kb_int_cache", "kb_uint_cache",
  // "kb_float_cache" and "kb_string_cache" (a negative value gives 0).
  static void Build_engine_caches();
  static void Delete_engine_caches();

 protected:
  explicit ZKKB_Cache(int32_t kind, int32_t slots);

 private:
  // A new temporary of a cached kind holding 0 (or ""); none for another code.
  static ZKKB_Var_c* New_tmp(int32_t kind);
  // Keeps a temporary of the cache's kind whose object and data both live
  // beyond the fixed pools (the spares grow in blocks of 256); false when it
  // is to be deleted.
  bool Keep_spare(ZKKB_Var_c* var);
  bool Spare_worthy(const ZKKB_Var_c* var) const {
    return var->Datatype() == m_kind && !var->Is_dcached() && ZKKB_Var_c::In_spill_pool(var);
  }

  ZKKB_Var_c** m_slots = nullptr;
  int32_t m_available = 0;
  int32_t m_capacity = 0;
  ZKKB_Var_c** m_take = nullptr;
  ZKKB_Var_c** m_put = nullptr;
  ZKKB_Var_c** m_last = nullptr;
  int32_t m_unused1 = 0;
  int32_t m_unused2 = 0;
  int32_t m_kind = 0;
  ZKKB_Var_c** m_spares = nullptr;
  int32_t m_spare_count = 0;
  int32_t m_spare_room = 0;
};

class ZKFC_API ZKKB_Int_cache : public ZKKB_Cache {
 public:
  explicit ZKKB_Int_cache(int32_t slots) : ZKKB_Cache(1, slots) {}
};
class ZKFC_API ZKKB_Uint_cache : public ZKKB_Cache {
 public:
  explicit ZKKB_Uint_cache(int32_t slots) : ZKKB_Cache(2, slots) {}
};
class ZKFC_API ZKKB_Float_cache : public ZKKB_Cache {
 public:
  explicit ZKKB_Float_cache(int32_t slots) : ZKKB_Cache(3, slots) {}
};
class ZKFC_API ZKKB_String_cache : public ZKKB_Cache {
 public:
  explicit ZKKB_String_cache(int32_t slots) : ZKKB_Cache(8, slots) {}
};
