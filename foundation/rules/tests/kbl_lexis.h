// The lexical settings that the rule engine gives every kbl parser.
#pragma once

#include "zkpr_parser.h"

inline void Kbl_lexis(ZKPR_Parser& p) {
  p.Terminators("(),[]{}\\`;?@.");
  p.Operators("!%&*+-/<=>~^|:");
  p.Set_compound_opers();
  p.Set_xlate_controls();
  p.Start_comment("/*");
  p.End_comment("*/");
  p.Start_comment2("//");
  p.End_comment2("");
  p.Prompt("kbl> ");
}
