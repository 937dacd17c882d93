// A pool of fixed-size items carved from blocks, one bit per item, with a
// lock of its own. Pools are static objects: they cannot be made on the heap.
#pragma once

#include "zkfc_api.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <mutex>

class ZKME_BlockCache;

struct ZKFC_API ZKME_BlockBitMap {
  uint32_t size;        // bytes: 12 plus 4 per 32 items
  uint32_t bitCount;    // items in the block
  int32_t firstClear;   // -1 when the block is full
  uint32_t* Words() { return reinterpret_cast<uint32_t*>(this + 1); }
  const uint32_t* Words() const { return reinterpret_cast<const uint32_t*>(this + 1); }
};

struct ZKFC_API ZKME_BlockDescriptor {
  ZKME_BlockDescriptor* next;
  ZKME_BlockDescriptor* previous;
  ZKME_BlockCache* owner;
  uint32_t itemsUsed;
  unsigned char* firstItem;
  unsigned char* endItems;  // just past the last item
  ZKME_BlockBitMap bitmap;  // bit words follow, then the items
};

class ZKFC_API ZKME_BlockCache {
 public:
  ZKME_BlockCache(unsigned item_size, unsigned items_per_block);
  ~ZKME_BlockCache();
  ZKME_BlockCache(const ZKME_BlockCache&) = delete;
  ZKME_BlockCache& operator=(const ZKME_BlockCache&) = delete;
  static void* operator new(std::size_t) = delete;
  static void* operator new[](std::size_t) = delete;

  unsigned ItemSize() const { return m_itemSize; }
  unsigned ItemsPerBlock() const { return m_itemsPerBlock; }
  unsigned Count() const { return m_count; }
  // Take effect only while the pool holds no block.
  void ItemSize(unsigned size);
  void ItemsPerBlock(unsigned n);

  void* AllocateItem();
  // 1 when the address was an item of the pool and is now free, else 0.
  int DeallocateItem(void* address);
  int IsInCache(const void* address) const;
  void Dump(std::FILE* out = stdout) const;

  // Raised by the exit action registered at the first construction.
  static bool Exiting();

 private:
  ZKME_BlockDescriptor* NewBlock();
  void Unlink(ZKME_BlockDescriptor* d);
  static std::size_t ItemOffset(unsigned items);

  ZKME_BlockDescriptor* m_first = nullptr;
  ZKME_BlockDescriptor* m_last = nullptr;
  unsigned m_count = 0;
  unsigned m_itemSize;
  unsigned m_itemsPerBlock;
  mutable std::mutex m_lock;
};
