// A compact text form of a parse tree, for golden comparisons:
// an interior node is "type(child child ...)", a leaf is its value
// ("name" for a string, 12 for a long, 1.5d for a double), each followed by
// "@line:column" when positions are asked for.
#pragma once

#include <cstdio>
#include <string>

#include "zkpr_tree.h"

inline void Tree_text(const zkpr_tree* t, std::string& out, bool positions) {
  if (!t) {
    out += "null";
    return;
  }
  if (t->type == 0) {
    char buf[64];
    if (t->count == ZKPR_LEAF_LONG) {
      std::snprintf(buf, sizeof buf, "%d", static_cast<int>(t->u.l));
      out += buf;
    } else if (t->count == ZKPR_LEAF_DOUBLE) {
      std::snprintf(buf, sizeof buf, "%gd", t->u.d);
      out += buf;
    } else {
      out += '\'';
      out += t->u.s ? *t->u.s : std::string("?");
      out += '\'';
    }
  } else {
    out += std::to_string(t->type);
    out += '(';
    for (uint16_t k = 0; k < t->count; ++k) {
      if (k) out += ' ';
      Tree_text(t->u.child[k], out, positions);
    }
    out += ')';
  }
  if (positions) out += "@" + std::to_string(t->line) + ":" + std::to_string(t->column);
}

inline std::string Tree_text(const zkpr_tree* t, bool positions = false) {
  std::string s;
  Tree_text(t, s, positions);
  return s;
}
