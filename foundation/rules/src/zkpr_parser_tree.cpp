// The static tree operations and the process-wide node pool.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "zkpr_parser.h"

namespace {

constexpr size_t kPoolSlots = 500;
constexpr size_t kPoolChildren = 5;

constexpr size_t Node_bytes(size_t children) {
  return offsetof(zkpr_tree, u) + (children ? children : 1) * sizeof(zkpr_tree*);
}

constexpr size_t kSlotBytes = (Node_bytes(kPoolChildren) + alignof(zkpr_tree) - 1) / alignof(zkpr_tree) * alignof(zkpr_tree);

// Slots of up to five children; unguarded, one thread builds trees at a time.
struct Pool {
  alignas(zkpr_tree) unsigned char bytes[kPoolSlots * kSlotBytes];
  bool in_use[kPoolSlots] = {};
  size_t free_count = kPoolSlots;
  size_t hint = 0;

  zkpr_tree* Slot(size_t k) { return reinterpret_cast<zkpr_tree*>(bytes + k * kSlotBytes); }
  bool Holds(const zkpr_tree* node) const {
    auto p = reinterpret_cast<const unsigned char*>(node);
    return p >= bytes && p < bytes + sizeof(bytes);
  }
  size_t Index(const zkpr_tree* node) const {
    return static_cast<size_t>(reinterpret_cast<const unsigned char*>(node) - bytes) / kSlotBytes;
  }
};

Pool g_pool;

// Past the pool, nodes and leaf strings come from slabs: fixed-size slots
// carved from 64 KiB blocks, one free list per size on each thread (a slot
// freed on another thread joins that thread's list). A node's slot starts
// with a word naming its size class, so it goes back to the right list
// whatever its count says by then. Blocks live as long as the process and
// stay listed, so they are never lost.
constexpr size_t kSlabChildren = 16;               // larger nodes are allocated alone
constexpr size_t kStringClass = kSlabChildren + 1;  // leaf strings
constexpr size_t kClasses = kStringClass + 1;
constexpr size_t kHeader = alignof(zkpr_tree) > sizeof(uint64_t) ? alignof(zkpr_tree) : sizeof(uint64_t);
constexpr size_t kBlockBytes = 64 * 1024;

constexpr size_t Round(size_t n) { return (n + alignof(zkpr_tree) - 1) / alignof(zkpr_tree) * alignof(zkpr_tree); }
constexpr size_t Slot_bytes(size_t cls) {
  return cls == kStringClass ? Round(sizeof(std::string)) : kHeader + Round(Node_bytes(cls));
}

std::mutex g_blocks_mutex;
std::vector<void*>* g_blocks = nullptr;  // every block made, for the process's life

struct Slabs {
  void* free[kClasses] = {};
  unsigned char* next[kClasses] = {};
  unsigned char* end[kClasses] = {};

  void* Take(size_t cls) {
    if (void* slot = free[cls]) {
      free[cls] = *static_cast<void**>(slot);
      return slot;
    }
    const size_t bytes = Slot_bytes(cls);
    if (static_cast<size_t>(end[cls] - next[cls]) < bytes) {
      auto* block = static_cast<unsigned char*>(::operator new(kBlockBytes));
      {
        std::lock_guard<std::mutex> lock(g_blocks_mutex);
        if (!g_blocks) g_blocks = new std::vector<void*>();
        g_blocks->push_back(block);
      }
      next[cls] = block;
      end[cls] = block + kBlockBytes;
    }
    void* slot = next[cls];
    next[cls] += bytes;
    return slot;
  }
  void Give(size_t cls, void* slot) {
    *static_cast<void**>(slot) = free[cls];
    free[cls] = slot;
  }
};

thread_local Slabs t_slabs;

// A slot for a node of `children` children, its bytes as they were left:
// the pool's lowest free one when it is allowed and the node fits, else a
// slab's (or the heap's past the slabs' sizes).
inline zkpr_tree* Take_slot(size_t children, bool pool_allowed) {
  if (pool_allowed && children <= kPoolChildren && g_pool.free_count > 0) {
    for (size_t k = g_pool.hint; k < kPoolSlots; ++k) {
      if (!g_pool.in_use[k]) {
        g_pool.in_use[k] = true;
        g_pool.hint = k + 1;
        --g_pool.free_count;
        return g_pool.Slot(k);
      }
    }
  }
  const size_t cls = children ? children : 1;
  unsigned char* slot = cls <= kSlabChildren ? static_cast<unsigned char*>(t_slabs.Take(cls))
                                             : static_cast<unsigned char*>(::operator new(kHeader + Node_bytes(children)));
  *reinterpret_cast<uint64_t*>(slot) = cls <= kSlabChildren ? cls : 0;
  return reinterpret_cast<zkpr_tree*>(slot + kHeader);
}

inline void Free_node(zkpr_tree* node) {
  ++ZKPR_Parser::m_nodes_released;
  if (g_pool.Holds(node)) {
    size_t k = g_pool.Index(node);
    g_pool.in_use[k] = false;
    if (k < g_pool.hint) g_pool.hint = k;
    ++g_pool.free_count;
    return;
  }
  unsigned char* slot = reinterpret_cast<unsigned char*>(node) - kHeader;
  const uint64_t cls = *reinterpret_cast<const uint64_t*>(slot);
  if (cls == 0)
    ::operator delete(slot);
  else
    t_slabs.Give(static_cast<size_t>(cls), slot);
}

zkpr_tree* Allocate(size_t children, bool pool_allowed) {
  zkpr_tree* node = Take_slot(children, pool_allowed);
  std::memset(static_cast<void*>(node), 0, Node_bytes(children));
  return node;
}

// A leaf's fields but its value; the value's slot is zeroed.
inline zkpr_tree* New_leaf(int32_t line, int32_t column, uint32_t hash, uint16_t kind) {
  zkpr_tree* node = Take_slot(1, true);
  node->line = line;
  node->column = column;
  node->hash = hash;
  node->type = 0;
  node->count = kind;
  node->u.child[0] = nullptr;
  return node;
}

// The parse loop's makers: one call takes a slot and fills every field,
// with no zeroing pass. An interior node of none holds one null slot.
inline zkpr_tree* New_node(int32_t type, int32_t line, int32_t column, uint32_t hash, zkpr_tree* const* children,
                           size_t count) {
  zkpr_tree* node = Take_slot(count, true);
  node->line = line;
  node->column = column;
  node->hash = hash;
  node->type = type;
  node->count = static_cast<uint16_t>(count);
  if (count == 0)
    node->u.child[0] = nullptr;
  else if (count <= 4)
    for (size_t k = 0; k < count; ++k) node->u.child[k] = children[k];
  else
    std::memcpy(static_cast<void*>(&node->u.child[0]), children, count * sizeof(zkpr_tree*));
  return node;
}

inline zkpr_tree* New_long_leaf(int32_t line, int32_t column, uint32_t hash, int32_t value) {
  zkpr_tree* node = New_leaf(line, column, hash, ZKPR_LEAF_LONG);
  node->u.l = value;
  return node;
}

inline zkpr_tree* New_double_leaf(int32_t line, int32_t column, uint32_t hash, double value) {
  zkpr_tree* node = New_leaf(line, column, hash, ZKPR_LEAF_DOUBLE);
  node->u.d = value;
  return node;
}

inline zkpr_tree* New_string_leaf(int32_t line, int32_t column, uint32_t hash, std::string_view value) {
  zkpr_tree* node = New_leaf(line, column, hash, ZKPR_LEAF_STRING);
  try {
    node->u.s = ZKPR_Parser::New_string(value);
  } catch (...) {
    Free_node(node);
    throw;
  }
  return node;
}

void Release(zkpr_tree* tree) {
  // the last child is taken in the loop, not by a nested call: chains of
  // single children cost no depth
  for (;;) {
    zkpr_tree* next = nullptr;
    if (tree->type == 0) {
      if (tree->count == ZKPR_LEAF_STRING) ZKPR_Parser::Delete_string(tree->u.s);
    } else if (const uint16_t n = tree->count) {
      for (uint16_t k = 0; k + 1 < n; ++k)
        if (tree->u.child[k]) Release(tree->u.child[k]);
      next = tree->u.child[n - 1];
    }
    Free_node(tree);
    if (!next) return;
    tree = next;
  }
}

zkpr_tree* Copy(const zkpr_tree* tree) {
  const bool leaf = tree->type == 0;
  zkpr_tree* node = Allocate(leaf ? 1 : tree->count, false);
  node->line = tree->line;
  node->column = tree->column;
  node->hash = tree->hash;
  node->type = tree->type;
  node->count = tree->count;
  if (leaf) {
    if (tree->count == ZKPR_LEAF_STRING)
      node->u.s = ZKPR_Parser::New_string(tree->u.s ? std::string_view(*tree->u.s) : std::string_view());
    else
      node->u = tree->u;
  } else {
    for (uint16_t k = 0; k < tree->count; ++k) node->u.child[k] = tree->u.child[k] ? Copy(tree->u.child[k]) : nullptr;
  }
  return node;
}

}  // namespace

void ZKPR_Parser::Build_node(zkpr_tree** out, long count) {
  if (count < 0) count = 0;
  if (count > 65535) throw ZKEX_Warning(ZKPR_STATUS_TOO_DEEP);
  zkpr_tree* node = Allocate(static_cast<size_t>(count), true);
  node->count = static_cast<uint16_t>(count);
  *out = node;
}

void ZKPR_Parser::Build_leaf(zkpr_tree** out, unsigned short kind) {
  zkpr_tree* node = Allocate(1, true);
  node->count = kind;
  if (kind == ZKPR_LEAF_STRING) {
    try {
      node->u.s = New_string({});
    } catch (...) {
      Free_node(node);
      throw;
    }
  }
  *out = node;
}

// The parse loop's nodes, made here where the slots are.

void ZKPR_Parser::Build_pending() {
  const Pending op = m_ops.back();
  const size_t n = m_operands.size() - op.start;
  if (n > 65535) throw ZKEX_Warning(ZKPR_STATUS_TOO_DEEP);
  uint32_t levels = 1;
  for (const uint32_t* l = m_levels.data() + op.start, *end = l + n; l < end; ++l) levels = std::max(levels, *l + 1);
  if (levels > kMaxTreeLevels) [[unlikely]]
    Tree_too_deep();  // the children stay on the list, which the recovery releases
  zkpr_tree* node = New_node(op.type, op.line, op.column, op.hash, m_operands.data() + op.start, n);
  m_ops.pop_back();
  if (n) {
    // the node takes its first child's place
    m_operands[op.start] = node;
    m_operands.resize(op.start + 1);
    m_levels[op.start] = levels;
    m_levels.resize(op.start + 1);
    return;
  }
  if (m_operands.size() == m_operands.capacity()) {
    m_operands.reserve(m_operands.capacity() + kOperandStep);
    m_levels.reserve(m_operands.capacity());
  }
  m_operands.push_back(node);
  m_levels.push_back(1);
}

void ZKPR_Parser::Build_pending_at(size_t position) {
  uint32_t* const pending = m_stack.pending.get();
  while (pending[position] > 0) {
    --pending[position];
    if (m_ops.empty()) break;
    Build_pending();
  }
}

void ZKPR_Parser::Build_leaf_node() {
  zkpr_tree* leaf = m_kind == ZKPR_LEAF_LONG     ? New_long_leaf(m_token_line, m_token_column, m_hash, m_long)
                    : m_kind == ZKPR_LEAF_DOUBLE ? New_double_leaf(m_token_line, m_token_column, m_hash, m_double)
                                                 : New_string_leaf(m_token_line, m_token_column, m_hash, m_text);
  if (m_operands.size() == m_operands.capacity()) [[unlikely]] {
    try {
      m_operands.reserve(m_operands.capacity() + kOperandStep);
      m_levels.reserve(m_operands.capacity());
    } catch (...) {
      Release_tree(leaf);
      throw;
    }
  }
  m_operands.push_back(leaf);
  m_levels.push_back(1);
}

uint64_t ZKPR_Parser::m_nodes_released = 0;

std::string* ZKPR_Parser::New_string(std::string_view value) {
  void* slot = t_slabs.Take(kStringClass);
  try {
    return new (slot) std::string(value);
  } catch (...) {
    t_slabs.Give(kStringClass, slot);
    throw;
  }
}

void ZKPR_Parser::Delete_string(std::string* s) {
  if (!s) return;
  s->~basic_string();
  t_slabs.Give(kStringClass, s);
}

void ZKPR_Parser::Release_tree(zkpr_tree* tree) {
  if (tree) Release(tree);
}

void ZKPR_Parser::Copy_tree(zkpr_tree** out, const zkpr_tree* tree) {
  if (!out) return;
  *out = nullptr;
  if (tree) *out = Copy(tree);
}

zkpr_tree* ZKPR_Parser::Find_opcode(zkpr_tree* tree, long type) {
  if (!tree) return nullptr;
  if (tree->type == type) return tree;
  if (tree->type == 0) return nullptr;
  for (uint16_t k = 0; k < tree->count; ++k) {
    if (zkpr_tree* hit = Find_opcode(tree->u.child[k], type)) return hit;
  }
  return nullptr;
}

void ZKPR_Parser::Get_leaf(const zkpr_tree* tree, std::string& out) {
  out.clear();
  if (!tree || tree->type != 0) return;
  char buf[64];
  switch (tree->count) {
    case ZKPR_LEAF_LONG:
      std::snprintf(buf, sizeof buf, "%d", static_cast<int>(tree->u.l));
      out = buf;
      break;
    case ZKPR_LEAF_DOUBLE:
      std::snprintf(buf, sizeof buf, "%.2f", tree->u.d);
      out = buf;
      break;
    case ZKPR_LEAF_STRING:
      if (tree->u.s) out = *tree->u.s;
      break;
    default:
      break;
  }
}

namespace {

long Truncate(double d) {
  if (std::isnan(d)) return 0;
  if (d >= 2147483647.0) return 2147483647L;
  if (d <= -2147483648.0) return -2147483647L - 1;
  return static_cast<long>(std::trunc(d));
}

}  // namespace

void ZKPR_Parser::Get_leaf(const zkpr_tree* tree, long* out) {
  *out = 0;
  if (!tree || tree->type != 0) return;
  switch (tree->count) {
    case ZKPR_LEAF_LONG: *out = tree->u.l; break;
    case ZKPR_LEAF_DOUBLE: *out = Truncate(tree->u.d); break;
    case ZKPR_LEAF_STRING: *out = tree->u.s ? Truncate(std::strtod(tree->u.s->c_str(), nullptr)) : 0; break;
    default: break;
  }
}

void ZKPR_Parser::Get_leaf(const zkpr_tree* tree, double* out) {
  *out = 0.0;
  if (!tree || tree->type != 0) return;
  switch (tree->count) {
    case ZKPR_LEAF_LONG: *out = tree->u.l; break;
    case ZKPR_LEAF_DOUBLE: *out = tree->u.d; break;
    case ZKPR_LEAF_STRING: *out = tree->u.s ? std::strtod(tree->u.s->c_str(), nullptr) : 0.0; break;
    default: break;
  }
}

long ZKPR_Parser::Pool_free() { return static_cast<long>(g_pool.free_count); }

bool ZKPR_Parser::In_pool(const zkpr_tree* node) { return node && g_pool.Holds(node); }
