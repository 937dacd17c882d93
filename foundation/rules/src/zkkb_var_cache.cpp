// The register cache (blocks for variable objects) and the data cache
// (64-byte blocks for small data blocks): fixed arrays searched from a hint.
// Behind each, while the pools are not hidden, a spill pool of free lists
// grown in blocks of 256, so that more live temporaries than the caches hold
// do not fall through to the heap one by one; then the heap.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "zkfc_hooks.h"
#include "zkkb_internal.h"
#include "zkkb_var.h"

struct zkkb_vcache_s {
  alignas(std::max_align_t) unsigned char object[zkkb::kVarBlock];
  int32_t in_use;
};

struct zkkb_dcache_s {
  alignas(std::max_align_t) unsigned char data[ZKKB_DCACHE_BLOCK];
  int32_t in_use;
};

zkkb_vcache_s* ZKKB_Var_c::m_reg_cache_base = nullptr;
zkkb_vcache_s* ZKKB_Var_c::m_reg_cache_end = nullptr;
zkkb_vcache_s* ZKKB_Var_c::m_reg_cache_next = nullptr;
int32_t ZKKB_Var_c::m_reg_cache_free = 0;
zkkb_dcache_s* ZKKB_Var_c::m_data_cache_base = nullptr;
zkkb_dcache_s* ZKKB_Var_c::m_data_cache_end = nullptr;
zkkb_dcache_s* ZKKB_Var_c::m_data_cache_next = nullptr;
int32_t ZKKB_Var_c::m_data_cache_free = 0;

namespace {

// The steps shared by both pools, over the class's members.
template <class Block>
struct Pool {
  Block*& base;
  Block*& end;  // the last block
  Block*& next;
  int32_t& free;
  int32_t saved_free = 0;
  int32_t blocks = 0;
  bool hidden = false;

  void Build(int32_t n) {
    Release();
    base = new Block[n];
    for (int32_t i = 0; i < n; ++i) base[i].in_use = 0;
    end = base + n - 1;
    next = base;
    free = n;
    blocks = n;
  }
  void Release() {
    delete[] base;
    base = end = next = nullptr;
    free = saved_free = blocks = 0;
    hidden = false;
  }
  // A free block, or null when the heap must serve.
  Block* Take() {
    if (free <= 0) return nullptr;
    for (; next <= end; ++next) {
      if (!next->in_use) {
        Block* b = next;
        b->in_use = 1;
        --free;
        ++next;
        return b;
      }
    }
    return nullptr;
  }
  bool Owns(const void* p) const {
    if (!base) return false;
    auto* c = static_cast<const unsigned char*>(p);
    return c >= reinterpret_cast<const unsigned char*>(base) && c <= reinterpret_cast<const unsigned char*>(end);
  }
  void Give(void* p) {
    auto* b = static_cast<Block*>(p);  // the object or data starts its block
    b->in_use = 0;
    ++free;
    if (b < next) next = b;
  }
  void Hide() {
    if (hidden) return;
    saved_free = free;
    free = 0;
    hidden = true;
  }
  // The blocks given back while hidden count as free again.
  void Restore() {
    if (!hidden) return;
    free += saved_free;
    saved_free = 0;
    hidden = false;
  }
};

// Every block that comes from neither fixed pool carries a header saying
// where it came from: a spill pool's free list or the heap.
constexpr std::size_t kHeader = ZKKB_Var_c::kBlockHeader;
enum Origin : uintptr_t { kFromHeap = 0x5a4b4845, kFromSpill = ZKKB_Var_c::kSpillMark };

inline Origin& Origin_of(void* payload) {
  return *reinterpret_cast<Origin*>(static_cast<unsigned char*>(payload) - kHeader);
}

void* From_heap(std::size_t size) {
  auto* raw = static_cast<unsigned char*>(::operator new(size + kHeader));
  *reinterpret_cast<Origin*>(raw) = kFromHeap;
  return raw + kHeader;
}

// Fixed-size blocks of Payload bytes on a free list; the chunks they sit in
// are kept while any block is in use and freed when the pools are released.
template <std::size_t Payload>
struct Spill {
  static constexpr std::size_t kBlock = kHeader + (Payload + kHeader - 1) / kHeader * kHeader;
  static constexpr std::size_t kPerChunk = 256;
  void* head = nullptr;  // the free payloads, linked through their first word
  std::vector<unsigned char*> chunks;
  long live = 0;

  void* Take() {
    if (!head) Grow();
    void* p = head;
    head = *static_cast<void**>(p);
    Origin_of(p) = kFromSpill;
    ++live;
    return p;
  }
  void Give(void* p) {
    *static_cast<void**>(p) = head;
    head = p;
    --live;
  }
  [[gnu::noinline]] void Grow() {
    auto* chunk = static_cast<unsigned char*>(::operator new(kBlock * kPerChunk));
    chunks.push_back(chunk);
    for (std::size_t i = kPerChunk; i-- > 0;) {
      void* p = chunk + i * kBlock + kHeader;
      *static_cast<void**>(p) = head;
      head = p;
    }
  }
  void Release() {
    if (live != 0) return;  // blocks still in use keep their chunks
    for (unsigned char* c : chunks) ::operator delete(c);
    chunks.clear();
    head = nullptr;
  }
};

Spill<zkkb::kVarBlock> g_spill_registers;
Spill<ZKKB_DCACHE_BLOCK> g_spill_data;

Pool<zkkb_vcache_s> g_registers{ZKKB_Var_c::m_reg_cache_base, ZKKB_Var_c::m_reg_cache_end, ZKKB_Var_c::m_reg_cache_next,
                                ZKKB_Var_c::m_reg_cache_free};
Pool<zkkb_dcache_s> g_data{ZKKB_Var_c::m_data_cache_base, ZKKB_Var_c::m_data_cache_end, ZKKB_Var_c::m_data_cache_next,
                           ZKKB_Var_c::m_data_cache_free};

int32_t Pool_size(const char* setting) {
  const long n = zkfc::GetEnvInt(setting, -999);
  return n < 1 || n > INT32_MAX ? 16 : static_cast<int32_t>(n);
}

}  // namespace

void* ZKKB_Var_c::operator new(std::size_t size) {
  if (size <= zkkb::kVarBlock) {
    if (zkkb_vcache_s* b = g_registers.Take()) return b->object;
    // Objects made while the pools are hidden outlive them: those take the heap.
    if (g_registers.base && !g_registers.hidden) return g_spill_registers.Take();
  }
  return From_heap(size);
}

void ZKKB_Var_c::operator delete(void* p) {
  if (!p) return;
  if (g_registers.Owns(p)) {
    g_registers.Give(p);
    return;
  }
  if (Origin_of(p) == kFromSpill) {
    g_spill_registers.Give(p);
    return;
  }
  ::operator delete(static_cast<unsigned char*>(p) - kHeader);
}

unsigned char* ZKKB_Var_c::Get_data_cache(int32_t size) {
  unsigned char* block = nullptr;
  if (size <= ZKKB_DCACHE_BLOCK) {
    if (zkkb_dcache_s* b = g_data.Take()) {
      block = b->data;
      m_flags |= ZKKB_F_DCACHED;
    } else if (g_data.base && !g_data.hidden) {
      block = static_cast<unsigned char*>(g_spill_data.Take());
    }
    if (block) {
      std::memset(block, 0, ZKKB_DCACHE_BLOCK);  // the whole block: a few stores, no call
      return block;
    }
  }
  block = static_cast<unsigned char*>(From_heap(static_cast<std::size_t>(size)));
  std::memset(block, 0, static_cast<std::size_t>(size));
  return block;
}

void ZKKB_Var_c::Free_data() {
  if (!m_permanent) return;
  if (g_data.Owns(m_permanent))
    g_data.Give(m_permanent);
  else if (Origin_of(m_permanent) == kFromSpill)
    g_spill_data.Give(m_permanent);
  else
    ::operator delete(m_permanent - kHeader);
  m_permanent = m_data = nullptr;
}

void ZKKB_Var_c::Init_cache() {
  g_registers.Build(Pool_size("kb_maximum_registers"));
  g_data.Build(Pool_size("kb_maximum_data_cache"));
}

void ZKKB_Var_c::Release_cache() {
  g_registers.Release();
  g_data.Release();
  g_spill_registers.Release();
  g_spill_data.Release();
}

void ZKKB_Var_c::Hide_cache() {
  g_registers.Hide();
  g_data.Hide();
}

void ZKKB_Var_c::Restore_cache() {
  g_registers.Restore();
  g_data.Restore();
}

int32_t ZKKB_Var_c::Register_blocks() { return g_registers.blocks; }
int32_t ZKKB_Var_c::Register_free() { return g_registers.free; }
int32_t ZKKB_Var_c::Data_blocks() { return g_data.blocks; }
int32_t ZKKB_Var_c::Data_free() { return g_data.free; }
bool ZKKB_Var_c::In_register_cache(const void* p) { return g_registers.Owns(p); }
bool ZKKB_Var_c::In_data_cache(const void* p) { return g_data.Owns(p); }

