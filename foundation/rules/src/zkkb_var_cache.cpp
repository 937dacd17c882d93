// The register cache (blocks for variable objects) and the data cache
// (64-byte blocks for small data blocks): fixed arrays searched from a hint,
// with the heap behind them.
#include <cstddef>
#include <cstring>
#include <new>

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
  }
  return ::operator new(size);
}

void ZKKB_Var_c::operator delete(void* p) {
  if (!p) return;
  if (g_registers.Owns(p)) {
    g_registers.Give(p);
    return;
  }
  ::operator delete(p);
}

unsigned char* ZKKB_Var_c::Get_data_cache(int32_t size) {
  unsigned char* block = nullptr;
  if (size <= ZKKB_DCACHE_BLOCK) {
    if (zkkb_dcache_s* b = g_data.Take()) {
      block = b->data;
      m_flags |= ZKKB_F_DCACHED;
    }
  }
  if (!block) block = new unsigned char[size];
  std::memset(block, 0, size);
  return block;
}

void ZKKB_Var_c::Free_data() {
  if (!m_permanent) return;
  if (g_data.Owns(m_permanent))
    g_data.Give(m_permanent);
  else
    delete[] m_permanent;
  m_permanent = m_data = nullptr;
}

void ZKKB_Var_c::Init_cache() {
  g_registers.Build(Pool_size("kb_maximum_registers"));
  g_data.Build(Pool_size("kb_maximum_data_cache"));
}

void ZKKB_Var_c::Release_cache() {
  g_registers.Release();
  g_data.Release();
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
