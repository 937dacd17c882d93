// The value of an expression node for the engine's own statements:
// constants directly, anything else through the interpreter's seam (7031
// when it is not there). The caller releases the value with Deallocate_tmp.
#pragma once

#include <string>

#include "zkkb_engine.h"
#include "zkkb_engine_seams.h"
#include "zkkb_internal.h"
#include "zkpr_tree.h"
#include "zkst_string.h"

namespace zkkb {

inline ZKKB_Var_c* Evaluate(zkpr_tree* node) {
  if (node && node->Is_leaf()) {
    switch (node->count) {
      case ZKPR_LEAF_LONG: return ZKKB_Engine::Alloc_tmp_int(node->u.l);
      case ZKPR_LEAF_DOUBLE: return ZKKB_Engine::Alloc_tmp_float(node->u.d);
      default: return ZKKB_Engine::Alloc_tmp_string(ZKST_String(node->u.s ? *node->u.s : std::string()));
    }
  }
  auto execute = zkkb_engine_seams().execute;
  if (!execute || !node) {
    Signal(7031, {});
    ZKKB_Engine::Fatal_error(7031);
  }
  execute(node);
  return ZKKB_Engine::Pop_arg();
}

// The text of an expression's value.
inline void Evaluate_text(zkpr_tree* node, ZKST_String& out) {
  ZKKB_Var_c* v = Evaluate(node);
  try {
    ZKST_String text;
    out = v->String(text);
  } catch (...) {
    v->Deallocate_tmp();
    throw;
  }
  v->Deallocate_tmp();
}

}  // namespace zkkb
