// The parse loop's own way to make tree nodes: one call that takes a slot
// from the pool or the slabs and fills every field, with no zeroing pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "zkpr_tree.h"

namespace zkpr {

// An interior node of `count` children (at most 65535) copied from
// `children`; a node of none holds one null slot.
zkpr_tree* New_node(int32_t type, int32_t line, int32_t column, uint32_t hash, zkpr_tree* const* children,
                    size_t count);

// Leaves of each kind.
zkpr_tree* New_long_leaf(int32_t line, int32_t column, uint32_t hash, int32_t value);
zkpr_tree* New_double_leaf(int32_t line, int32_t column, uint32_t hash, double value);
zkpr_tree* New_string_leaf(int32_t line, int32_t column, uint32_t hash, std::string_view value);

}  // namespace zkpr
