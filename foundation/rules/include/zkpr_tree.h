// One node of a parse tree.
#pragma once

#include "zkfc_api.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Leaf kinds (the count of a node whose type is 0).
enum : uint16_t { ZKPR_LEAF_LONG = 1, ZKPR_LEAF_DOUBLE = 2, ZKPR_LEAF_STRING = 3 };

// Interior nodes hold `count` children in source order; a leaf (type 0)
// holds one value. A node is allocated with room for exactly its children
// (at least one slot), so `child` runs past its declared length: a child
// after the first is reached through Child(i), which indexes the node's
// slots from the first (a constant index into `child` past 0 reads, to the
// compiler, beyond the declared array).
struct ZKFC_API zkpr_tree {
  int32_t line;
  int32_t column;
  uint32_t hash;
  int32_t type;
  uint16_t count;
  union {
    int32_t l;
    double d;
    std::string* s;  // owned by the leaf
    zkpr_tree* child[1];
  } u;

  bool Is_leaf() const { return type == 0; }
  zkpr_tree*& Child(size_t i) { return u.child[i]; }
  zkpr_tree* Child(size_t i) const { return u.child[i]; }
};
