// The value of an expression node for the engine's own statements. The
// caller releases the value with Deallocate_tmp.
#pragma once

#include <string>

#include "zkkb_engine.h"
#include "zkkb_execute.h"
#include "zkkb_internal.h"
#include "zkpr_tree.h"
#include "zkst_string.h"

namespace zkkb {

inline ZKKB_Var_c* Evaluate(zkpr_tree* node) {
  if (!node) {
    Signal(7031, {});
    ZKKB_Engine::Fatal_error(7031);
  }
  ZKKB_Engine::Execute(node);
  return ZKKB_Engine::Pop_arg();
}

// The text of an expression's value.
inline void Evaluate_text(zkpr_tree* node, ZKST_String& out) {
  Held v(Evaluate(node));
  out = Text_of(v.get());
}

}  // namespace zkkb
