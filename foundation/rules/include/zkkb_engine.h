// The rule engine's process-wide state that the variables and temporaries
// use: the current frame, the identifier counter, the variable table, the
// temporaries caches, the fatal error and the temporaries of the kinds
// without a cache. The engine's lifecycle, frames, lookup by scope and the
// interpreter extend this class.
#pragma once

#include <cstdint>

#include "zkkb_var.h"

class ZKSB_Symbol;
class ZKKB_Cache;
class ZKDT_Date;
class ZKAR_Array;

// Seams to engine services that are not built here. A null field means the
// default named beside it.
struct ZKKB_VarSeams {
  // The name of the running rule (default "interactive").
  const char* (*runningRuleName)() = nullptr;
  // The value of the built-in variable "procedure_name" (default: the
  // running rule's name).
  const char* (*procedureName)() = nullptr;
  // Appends a variable declared without a parent to the current call frame's
  // locals (default: nothing; a frame's locals belong to the call sequence).
  void (*addLocal)(ZKKB_Var_c* var) = nullptr;
};
ZKKB_VarSeams& zkkb_var_seams();

class ZKKB_Engine {
 public:
  // The current call frame; -1 at top level.
  static int16_t m_fp;
  // The identifier of the next named variable; starts at 1.
  static int32_t m_next_id;
  // The symbol table "VARIABLES", keyed by (domain, parent key, name).
  // Made on first use when the engine has not set it.
  static ZKSB_Symbol* m_variables;
  static ZKSB_Symbol& Variables();
  // The temporaries caches (null: every temporary is made and deleted).
  static ZKKB_Cache* m_int_cache;
  static ZKKB_Cache* m_uint_cache;
  static ZKKB_Cache* m_float_cache;
  static ZKKB_Cache* m_string_cache;

  // Ends the current execution with the status; never returns.
  [[noreturn]] static void Fatal_error(long status);

  // With a parent, its member of that name (for an alias parent, the
  // alias's own member at that member's position); without, the variable
  // of that name in the current frame's domain, else the global one.
  static ZKKB_Var_c* Locate_variable(const ZKST_String& name, ZKKB_Var_c* parent);
  // A new named variable of the kind under the parent.
  static ZKKB_Var_c* Alloc_var(ZKKB_Var_c* parent, const ZKST_String& name, unsigned char scope, int32_t kind,
                               int32_t count, int32_t type_template);
  // A copy of the model's declaration (and with the copy flag its values)
  // under the parent.
  static ZKKB_Var_c* Duplicate_variable(ZKKB_Var_c* model, ZKKB_Var_c* parent, const ZKST_String& name,
                                        unsigned char scope, int32_t count, int32_t copy, int32_t type_template);

  // New temporaries of the kinds without a cache; none when no memory was had.
  static ZKKB_Var_c* Alloc_tmp_date();
  static ZKKB_Var_c* Alloc_tmp_date(const ZKDT_Date& date);
  static ZKKB_Var_c* Alloc_tmp_handle(void* handle = nullptr);
  static ZKKB_Var_c* Alloc_tmp_ptr(ZKKB_Var_c* target = nullptr);
  static ZKKB_Var_c* Alloc_tmp_array(ZKAR_Array* array = nullptr);
  static ZKKB_Var_c* Alloc_tmp_rowid(const zk_rowid_t* id = nullptr);
  static ZKKB_Var_c* Alloc_tmp_hashid(const zk_hashid_t* id = nullptr);
  // A new temporary of any kind 1 to 10 (the cached kinds from their cache);
  // none for another code.
  static ZKKB_Var_c* Alloc_tmp_var(int32_t kind);
};
