// The engine state the variables use, their lookup by name under a parent,
// declaration by kind, duplication, and the temporaries of every kind.
#include <new>

#include "zkkb_cache.h"
#include "zkkb_date.h"
#include "zkkb_engine.h"
#include "zkkb_float.h"
#include "zkkb_handle.h"
#include "zkkb_int.h"
#include "zkkb_rowid.h"
#include "zkkb_runtimeerror.h"
#include "zkkb_str.h"
#include "zkkb_struct.h"
#include "zkkb_var.h"
#include "zksb_symbol.h"
#include "zkst_string.h"

int16_t ZKKB_Engine::m_fp = -1;
int32_t ZKKB_Engine::m_next_id = 1;
ZKSB_Symbol* ZKKB_Engine::m_variables = nullptr;
ZKKB_Cache* ZKKB_Engine::m_int_cache = nullptr;
ZKKB_Cache* ZKKB_Engine::m_uint_cache = nullptr;
ZKKB_Cache* ZKKB_Engine::m_float_cache = nullptr;
ZKKB_Cache* ZKKB_Engine::m_string_cache = nullptr;

namespace {
// Made once, out of the way of the lookups that use the table.
[[gnu::noinline]] ZKSB_Symbol* New_table(const char* name, long buckets) {
  return new ZKSB_Symbol(ZKST_String(name), buckets);
}
}  // namespace

ZKSB_Symbol& ZKKB_Engine::Variables() {
  if (!m_variables) m_variables = New_table("VARIABLES", 509);
  return *m_variables;
}

void ZKKB_Engine::Fatal_error(long status) { throw ZKKBRuntimeError(status); }

ZKKB_Var_c* ZKKB_Engine::Locate_variable(const ZKST_String& name, ZKKB_Var_c* parent) {
  ZKSB_Symbol& table = Variables();
  if (parent) {
    const auto key = static_cast<uint32_t>(parent->Id());
    auto* member = static_cast<ZKKB_Var_c*>(table.Find(static_cast<uint32_t>(parent->Fp()), key, name));
    if (!member) member = static_cast<ZKKB_Var_c*>(table.Find(static_cast<uint32_t>(-1), key, name));
    if (member && parent->Is_alias()) member = parent->Fields(member->Position());
    return member;
  }
  auto* var = static_cast<ZKKB_Var_c*>(table.Find(static_cast<uint32_t>(m_fp), 0, name));
  if (!var) var = static_cast<ZKKB_Var_c*>(table.Find(static_cast<uint32_t>(-1), 0, name));
  return var;
}

ZKKB_Var_c* ZKKB_Engine::Alloc_var(ZKKB_Var_c* parent, const ZKST_String& name, unsigned char scope, int32_t kind,
                                   int32_t count, int32_t type_template) {
  switch (kind) {
    case ZKKB_INT_DT:
      return new ZKKB_Int_c(parent, name, scope, count, type_template);
    case ZKKB_UINT_DT:
      return new ZKKB_Uint_c(parent, name, scope, count, type_template);
    case ZKKB_FLOAT_DT:
      return new ZKKB_Float_c(parent, name, scope, count, type_template);
    case ZKKB_DATE_DT:
      return new ZKKB_Date_c(parent, name, scope, count, type_template);
    case ZKKB_PTR_DT:
      return new ZKKB_Ptr_c(parent, name, scope, count, type_template);
    case ZKKB_HANDLE_DT:
      return new ZKKB_Handle_c(parent, name, scope, count, type_template);
    case ZKKB_ARRAY_DT:
      return new ZKKB_Array_c(parent, name, scope, count, type_template);
    case ZKKB_STRING_DT:
      return new ZKKB_Str_c(parent, name, scope, count, type_template);
    case ZKKB_ROWID_DT:
      return new ZKKB_RowId_c(parent, name, scope, count, type_template);
    case ZKKB_HASHID_DT:
      return new ZKKB_HashId_c(parent, name, scope, count, type_template);
    case ZKKB_STRUCT_DT:
      return new ZKKB_Struct_c(parent, name, scope, count, type_template);
    default:
      return nullptr;
  }
}

ZKKB_Var_c* ZKKB_Engine::Duplicate_variable(ZKKB_Var_c* model, ZKKB_Var_c* parent, const ZKST_String& name,
                                            unsigned char scope, int32_t count, int32_t copy, int32_t type_template) {
  ZKKB_Var_c* var = Alloc_var(parent, name, scope, model->Datatype(), count, type_template);
  if (!var) return nullptr;
  var->Subtype(model->Subtype());
  const uint16_t current = model->Element();
  if (copy && !model->Is_struct() && !model->Is_typedef() && !var->Is_typedef()) {
    for (int32_t i = 0; i < model->Array_elements(); ++i) {
      var->Element(i);
      model->Element(i);
      var->Set(model);
    }
    model->Element(current);
  }
  if (current < var->Array_elements()) var->Element(current);
  if (model->Is_struct()) model->Duplicate_elements(var, copy, type_template);
  return var;
}

namespace {

template <class F>
ZKKB_Var_c* Make(F&& f) {
  try {
    return f();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

ZKKB_Var_c* ZKKB_Engine::Alloc_tmp_date() {
  return Make([] { return new ZKKB_Date_c(); });
}
ZKKB_Var_c* ZKKB_Engine::Alloc_tmp_date(const ZKDT_Date& date) {
  return Make([&] { return new ZKKB_Date_c(date); });
}
ZKKB_Var_c* ZKKB_Engine::Alloc_tmp_handle(void* handle) {
  return Make([&] { return new ZKKB_Handle_c(handle); });
}
ZKKB_Var_c* ZKKB_Engine::Alloc_tmp_ptr(ZKKB_Var_c* target) {
  return Make([&] { return new ZKKB_Ptr_c(target); });
}
ZKKB_Var_c* ZKKB_Engine::Alloc_tmp_array(ZKAR_Array* array) {
  return Make([&] { return new ZKKB_Array_c(array); });
}
ZKKB_Var_c* ZKKB_Engine::Alloc_tmp_rowid(const zk_rowid_t* id) {
  return Make([&] { return new ZKKB_RowId_c(id); });
}
ZKKB_Var_c* ZKKB_Engine::Alloc_tmp_hashid(const zk_hashid_t* id) {
  return Make([&] { return new ZKKB_HashId_c(id); });
}

ZKKB_Var_c* ZKKB_Engine::Alloc_tmp_var(zkkb_dt_e kind) {
  ZKKB_Cache* cache = nullptr;
  switch (kind) {
    case ZKKB_INT_DT:
      cache = m_int_cache;
      break;
    case ZKKB_UINT_DT:
      cache = m_uint_cache;
      break;
    case ZKKB_FLOAT_DT:
      cache = m_float_cache;
      break;
    case ZKKB_STRING_DT:
      cache = m_string_cache;
      break;
    case ZKKB_DATE_DT:
      return Alloc_tmp_date();
    case ZKKB_PTR_DT:
      return Alloc_tmp_ptr();
    case ZKKB_HANDLE_DT:
      return Alloc_tmp_handle();
    case ZKKB_ARRAY_DT:
      return Alloc_tmp_array();
    case ZKKB_ROWID_DT:
      return Alloc_tmp_rowid();
    case ZKKB_HASHID_DT:
      return Alloc_tmp_hashid();
    default:
      return nullptr;
  }
  if (cache) return cache->Get_tmp(kind);
  return Make([&]() -> ZKKB_Var_c* {
    switch (kind) {
      case ZKKB_INT_DT:
        return new ZKKB_Int_c(0);
      case ZKKB_UINT_DT:
        return new ZKKB_Uint_c(0u);
      case ZKKB_FLOAT_DT:
        return new ZKKB_Float_c(0.0);
      default:
        return new ZKKB_Str_c(ZKST_String());
    }
  });
}
