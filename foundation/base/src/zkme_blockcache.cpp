/*
 * Hands out items of one size from malloc'd blocks held in a doubly linked list. A block is a
 * single allocation: descriptor, bitmap words, padding, then the items, and a set bit marks a used
 * item. AllocateItem takes the lowest clear bit of the first block with room and adds a block when
 * there is none; DeallocateItem finds the block by address range and gives it up once its last
 * item is back. The methods that walk the list take m_lock, while NewBlock and Unlink expect their
 * caller to hold it.
 */
#include "zkme_blockcache.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Once set, empty blocks are still unlinked but no longer passed to free.
std::atomic<bool> g_exiting{false};
std::atomic<bool> g_registered{false};

void RaiseExitFlag() { g_exiting.store(true); }

constexpr std::size_t kAlign = alignof(std::max_align_t);

// Rounds up to whole 32-bit words: 32 items need 1 word, 33 need 2.
uint32_t WordsFor(unsigned items) { return (items + 31) / 32; }

}  // namespace

bool ZKME_BlockCache::Exiting() { return g_exiting.load(); }

ZKME_BlockCache::ZKME_BlockCache(unsigned item_size, unsigned items_per_block)
    : m_itemSize(item_size), m_itemsPerBlock(items_per_block) {
  // Exit actions run in reverse order: the flag is raised after the pools
  // constructed later have been destroyed.
  if (!g_registered.exchange(true)) std::atexit(RaiseExitFlag);
}

ZKME_BlockCache::~ZKME_BlockCache() {
  std::lock_guard<std::mutex> g(m_lock);
  // Blocks whose items are still in use stay linked: objects destroyed after
  // the pool give their items back here instead of to the heap.
  for (ZKME_BlockDescriptor* d = m_first; d;) {
    ZKME_BlockDescriptor* next = d->next;
    if (d->itemsUsed == 0) {
      Unlink(d);
      if (!g_exiting.load()) std::free(d);
    }
    d = next;
  }
}

void ZKME_BlockCache::ItemSize(unsigned size) {
  std::lock_guard<std::mutex> g(m_lock);
  // The size can change only while there are no blocks, because item addresses in existing blocks
  // are computed from m_itemSize.
  if (!m_first) m_itemSize = size;
}

void ZKME_BlockCache::ItemsPerBlock(unsigned n) {
  std::lock_guard<std::mutex> g(m_lock);
  if (!m_first) m_itemsPerBlock = n;
}

std::size_t ZKME_BlockCache::ItemOffset(unsigned items) {
  // Items start at the first multiple of kAlign past the descriptor and bitmap, so the first one
  // is as well aligned as the malloc'd block.
  std::size_t head = sizeof(ZKME_BlockDescriptor) + 4u * WordsFor(items);
  return (head + kAlign - 1) / kAlign * kAlign;
}

ZKME_BlockDescriptor* ZKME_BlockCache::NewBlock() {
  // A setting of 0 is taken as 1, so a block has room for at least one item.
  unsigned items = m_itemsPerBlock ? m_itemsPerBlock : 1;
  std::size_t size = ItemOffset(items) + std::size_t(items) * m_itemSize;
  void* mem = std::malloc(size);
  // Nothing is linked or counted yet, so a failed malloc leaves the cache as it was.
  if (!mem) throw std::bad_alloc();
  auto* d = static_cast<ZKME_BlockDescriptor*>(mem);
  d->next = nullptr;
  d->previous = m_last;
  d->owner = this;
  d->itemsUsed = 0;
  d->firstItem = static_cast<unsigned char*>(mem) + ItemOffset(items);
  d->endItems = d->firstItem + std::size_t(items) * m_itemSize;
  d->bitmap.size = 12 + 4 * WordsFor(items);
  d->bitmap.bitCount = items;
  d->bitmap.firstClear = 0;
  uint32_t* w = d->bitmap.Words();
  for (uint32_t i = 0; i < WordsFor(items); ++i) w[i] = 0;
  if (m_last)
    m_last->next = d;
  else
    m_first = d;
  m_last = d;
  ++m_count;
  return d;
}

void ZKME_BlockCache::Unlink(ZKME_BlockDescriptor* d) {
  if (d->previous)
    d->previous->next = d->next;
  else
    m_first = d->next;
  if (d->next)
    d->next->previous = d->previous;
  else
    m_last = d->previous;
  --m_count;
}

void* ZKME_BlockCache::AllocateItem() {
  std::lock_guard<std::mutex> g(m_lock);
  ZKME_BlockDescriptor* d = m_first;
  while (d && d->bitmap.firstClear == -1) d = d->next;
  if (!d) d = NewBlock();
  ZKME_BlockBitMap& bm = d->bitmap;
  uint32_t* w = bm.Words();
  const uint32_t index = static_cast<uint32_t>(bm.firstClear);
  w[index / 32] |= 1u << (index % 32);
  // The next clear bit, scanning a word at a time.
  int32_t next = -1;
  // firstClear was the lowest clear bit, so everything below index is in use and the search can
  // begin just after it.
  for (uint32_t i = index + 1; i < bm.bitCount;) {
    uint32_t word = w[i / 32] | ((1u << (i % 32)) - 1);  // bits below i count as used
    if (word != 0xFFFFFFFFu) {
      uint32_t bit = static_cast<uint32_t>(__builtin_ctz(~word));
      uint32_t candidate = (i / 32) * 32 + bit;
      // Bits past bitCount in the last word are clear but stand for no item. With 33 items, when
      // item 31 is the last one taken, word 1 holds 1, its lowest clear bit gives candidate 33,
      // and next stays -1, which marks the block full.
      if (candidate < bm.bitCount) next = static_cast<int32_t>(candidate);
      break;
    }
    i = (i / 32 + 1) * 32;
  }
  bm.firstClear = next;
  ++d->itemsUsed;
  return d->firstItem + std::size_t(index) * m_itemSize;
}

int ZKME_BlockCache::DeallocateItem(void* address) {
  std::lock_guard<std::mutex> g(m_lock);
  auto* p = static_cast<unsigned char*>(address);
  for (ZKME_BlockDescriptor* d = m_first; d; d = d->next) {
    // With an item size of 0, firstItem equals endItems, so the block is passed over here and the
    // division below never sees 0.
    if (p < d->firstItem || p >= d->endItems) continue;
    std::size_t offset = std::size_t(p - d->firstItem);
    // An address inside an item rather than at its start matches no block and ends in the return
    // of 0.
    if (offset % m_itemSize != 0) continue;
    const uint32_t index = static_cast<uint32_t>(offset / m_itemSize);
    uint32_t* w = d->bitmap.Words();
    if (!(w[index / 32] & (1u << (index % 32)))) return 1;  // already free: nothing to undo
    w[index / 32] &= ~(1u << (index % 32));
    // Keeps firstClear at the lowest clear bit, which the scan in AllocateItem relies on.
    if (d->bitmap.firstClear == -1 || static_cast<uint32_t>(d->bitmap.firstClear) > index)
      d->bitmap.firstClear = static_cast<int32_t>(index);
    if (--d->itemsUsed == 0) {
      Unlink(d);
      if (!g_exiting.load()) std::free(d);
    }
    return 1;
  }
  return 0;
}

// Tests only the address range, so an address in the middle of an item, or in a free one, also
// answers 1.
int ZKME_BlockCache::IsInCache(const void* address) const {
  std::lock_guard<std::mutex> g(m_lock);
  auto* p = static_cast<const unsigned char*>(address);
  for (ZKME_BlockDescriptor* d = m_first; d; d = d->next)
    if (p >= d->firstItem && p < d->endItems) return 1;
  return 0;
}

void ZKME_BlockCache::Dump(std::FILE* out) const {
  std::lock_guard<std::mutex> g(m_lock);
  std::fprintf(out, "ZKME_BlockCache at %p\n", static_cast<const void*>(this));
  std::fprintf(out, " Item size = %u\n", m_itemSize);
  std::fprintf(out, " Items per block = %u\n", m_itemsPerBlock);
  std::fprintf(out, " Count of block descriptors = %u\n", m_count);
  unsigned long total = 0;
  unsigned n = 0;
  for (ZKME_BlockDescriptor* d = m_first; d; d = d->next) {
    std::fprintf(out, " [%u] ZKME_BlockDescriptor at %p\n", ++n, static_cast<const void*>(d));
    std::fprintf(out, "  Items used = %u\n", d->itemsUsed);
    std::fprintf(out, "  ZKME_BlockBitMap at %p\n", static_cast<const void*>(&d->bitmap));
    std::fprintf(out, "   Size = %u (bytes)\n", d->bitmap.size);
    std::fprintf(out, "   Bit count = %u\n", d->bitmap.bitCount);
    std::fprintf(out, "   First clear bit = %d\n", d->bitmap.firstClear);
    std::fprintf(out, "   Bits:\n   ");
    const uint32_t* w = d->bitmap.Words();
    // Item 0 is printed first, with 64 items to a row.
    for (uint32_t i = 0; i < d->bitmap.bitCount; ++i) {
      if (i > 0 && i % 64 == 0) std::fputs("\n   ", out);
      std::fputc((w[i / 32] >> (i % 32)) & 1u ? '1' : '0', out);
    }
    std::fputc('\n', out);
    total += d->itemsUsed;
  }
  std::fprintf(out, " Total items in cache = %lu\n", total);
  std::fflush(out);
}
