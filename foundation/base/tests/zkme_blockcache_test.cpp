/*
 * Checks a pool that carves fixed-size items out of blocks, each block tracking its used slots in
 * a bit map. The tests follow a slot through allocation, release and reuse, then the block count
 * as blocks fill and empty. They also compare the pool's text dump through DumpText. Each test has
 * its own static pool and frees its items before ending.
 */
#include "zkme_blockcache.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "zkfc_test_support.h"

namespace {

using PoolTest = zkfc_test::Test;

std::string DumpText(const ZKME_BlockCache& pool) {
  std::FILE* f = std::tmpfile();
  pool.Dump(f);
  // Moves back to the start, since the dump left the position at the end; C also demands a
  // repositioning between writing and reading one stream.
  std::rewind(f);
  std::string out;
  char buf[512];
  while (size_t n = std::fread(buf, 1, sizeof buf, f)) out.append(buf, n);
  std::fclose(f);
  // Addresses differ from run to run.
  std::string masked;
  // Replaces 0x and the hex digits after it: "at 0x7f3a" becomes "at ADDR".
  for (size_t i = 0; i < out.size();) {
    if (out.compare(i, 2, "0x") == 0) {
      masked += "ADDR";
      i += 2;
      while (i < out.size() && std::isxdigit(static_cast<unsigned char>(out[i]))) ++i;
    } else {
      masked += out[i++];
    }
  }
  return masked;
}

TEST_F(PoolTest, ItemsComeFromBlocksAndFreedSlotsAreReused) {
  static ZKME_BlockCache pool(24, 3);
  void* a = pool.AllocateItem();
  void* b = pool.AllocateItem();
  void* c = pool.AllocateItem();
  EXPECT_EQ(pool.Count(), 1u);
  EXPECT_EQ(static_cast<char*>(b) - static_cast<char*>(a), 24);
  EXPECT_EQ(static_cast<char*>(c) - static_cast<char*>(b), 24);
  void* d = pool.AllocateItem();  // the block is full: a second one
  EXPECT_EQ(pool.Count(), 2u);
  EXPECT_EQ(pool.DeallocateItem(b), 1);
  // The second block still has two free slots, yet the hole left by b in the first one is filled.
  EXPECT_EQ(pool.AllocateItem(), b);
  EXPECT_EQ(pool.IsInCache(c), 1);
  int outside;
  EXPECT_EQ(pool.IsInCache(&outside), 0);
  EXPECT_EQ(pool.DeallocateItem(&outside), 0);
  EXPECT_EQ(pool.DeallocateItem(static_cast<char*>(a) + 1), 0);  // not an item's start
  for (void* p : {a, b, c}) EXPECT_EQ(pool.DeallocateItem(p), 1);
  EXPECT_EQ(pool.Count(), 1u);  // an emptied block is given back at once
  EXPECT_EQ(pool.DeallocateItem(d), 1);
  EXPECT_EQ(pool.Count(), 0u);
  void* again = pool.AllocateItem();
  EXPECT_EQ(pool.Count(), 1u);
  EXPECT_EQ(pool.DeallocateItem(again), 1);  // the static pool ends empty
}

TEST_F(PoolTest, SettersTakeEffectOnlyWithoutBlocks) {
  static ZKME_BlockCache pool(8, 2);
  pool.ItemSize(16);
  pool.ItemsPerBlock(4);
  EXPECT_EQ(pool.ItemSize(), 16u);
  void* p = pool.AllocateItem();
  // The item p keeps a block alive, so both setters are ignored and 16 and 4 stay.
  pool.ItemSize(32);
  pool.ItemsPerBlock(10);
  EXPECT_EQ(pool.ItemSize(), 16u);
  EXPECT_EQ(pool.ItemsPerBlock(), 4u);
  pool.DeallocateItem(p);
}

TEST_F(PoolTest, DumpWritesEveryBlockAndItsBits) {
  static ZKME_BlockCache pool(8, 70);
  std::vector<void*> items;
  for (int i = 0; i < 66; ++i) items.push_back(pool.AllocateItem());
  pool.DeallocateItem(items[1]);
  // One digit per item, 64 to a row: only item 1 is free in the first row; the second covers items
  // 64 to 69, of which 64 and 65 are used. That makes 63 + 2 = 65.
  const std::string bits = "1011111111111111111111111111111111111111111111111111111111111111\n   110000";
  EXPECT_EQ(DumpText(pool),
            "ZKME_BlockCache at ADDR\n"
            " Item size = 8\n"
            " Items per block = 70\n"
            " Count of block descriptors = 1\n"
            " [1] ZKME_BlockDescriptor at ADDR\n"
            "  Items used = 65\n"
            "  ZKME_BlockBitMap at ADDR\n"
            "   Size = 24 (bytes)\n"
            "   Bit count = 70\n"
            "   First clear bit = 1\n"
            "   Bits:\n"
            "   " + bits + "\n"
            " Total items in cache = 65\n");
  for (size_t i = 0; i < items.size(); ++i)
    if (i != 1) pool.DeallocateItem(items[i]);
  EXPECT_EQ(DumpText(pool),
            "ZKME_BlockCache at ADDR\n Item size = 8\n Items per block = 70\n Count of block descriptors = 0\n"
            " Total items in cache = 0\n");
}

}  // namespace
