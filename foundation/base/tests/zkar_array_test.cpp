/*
 * Checks the pointer array with Tracked elements, whose death counts show who owned what. An
 * insert with flag 0 stores the caller's pointer, while flag 1 stores a clone that the array must
 * destroy. The tests cover index checks, growth, copying, replacement, sorting and traversal.
 */
#include "zkar_array.h"

#include <gtest/gtest.h>

#include <vector>

#include "tracked.h"
#include "zkex_exception.h"
#include "zkfc_test_support.h"

namespace {

using ArrayTest = zkfc_test::Test;

int ValueAt(const ZKAR_Array& a, long i) { return static_cast<Tracked*>(a.Element(i))->value; }

std::vector<int> Values(const ZKAR_Array& a) {
  std::vector<int> out;
  for (long i = 0; i < a.Count(); ++i) out.push_back(ValueAt(a, i));
  return out;
}

TEST_F(ArrayTest, CheckedIndexThrowsWith7099) {
  ZKAR_Array a;
  Tracked t(1);
  a.Insert(&t, 0);
  EXPECT_EQ(a[0], &t);
  // With one element, 1 is just past the end and -1 just below the start. Each access throws and
  // also leaves a pending message, hence two entries of 7099 below.
  for (long i : {1L, -1L}) {
    try {
      (void)a[i];
      FAIL() << "no exception for " << i;
    } catch (const ZKEX_Exception& e) {
      EXPECT_EQ(e.Status(), 7099);
    }
  }
  EXPECT_EQ(PendingNumbers(), (std::vector<long>{7099, 7099}));
  // Deleting by a bad index is ignored, unlike reading by one.
  a.Delete(1L);
  a.Delete(-1L);
  EXPECT_EQ(a.Count(), 1);
}

TEST_F(ArrayTest, StorageGrowsInStepsOf100) {
  ZKAR_Array a;
  EXPECT_EQ(a.Capacity(), 0);
  std::vector<Tracked> items;
  items.reserve(101);
  for (int i = 0; i < 101; ++i) items.emplace_back(i);
  for (int i = 0; i < 100; ++i) a.Insert(&items[i], 0);
  EXPECT_EQ(a.Capacity(), 100);
  // The 101st element finds 100 slots full and takes the capacity to 200. Deleting gives no
  // storage back, but Purge does.
  a.Insert(&items[100], 0);
  EXPECT_EQ(a.Capacity(), 200);
  a.Delete(0L);
  EXPECT_EQ(a.Capacity(), 200);
  a.Purge();
  EXPECT_EQ(a.Capacity(), 0);
  EXPECT_EQ(a.Count(), 0);
  ZKAR_Array sized(5);
  EXPECT_EQ(sized.Capacity(), 5);
}

TEST_F(ArrayTest, ReserveKeepsTheElementsAndTheLaterGrowth) {
  std::vector<Tracked> items;
  items.reserve(106);
  for (int i = 0; i < 106; ++i) items.emplace_back(i);
  ZKAR_Array a;
  a.Reserve(4);
  EXPECT_EQ(a.Capacity(), 4);
  for (int i = 0; i < 3; ++i) a.Insert(&items[i], 0);
  a.Reserve(2);  // never shrinks
  EXPECT_EQ(a.Capacity(), 4);
  // Reserve sets exactly the size asked for, 6, without rounding up to a step of 100, and keeps
  // the three elements.
  a.Reserve(6);
  EXPECT_EQ(a.Capacity(), 6);
  EXPECT_EQ(Values(a), (std::vector<int>{0, 1, 2}));
  for (int i = 3; i < 7; ++i) a.Insert(&items[i], 0);
  EXPECT_EQ(a.Capacity(), 106);  // full at 6: 100 more, as from empty
  for (int i = 7; i < 106; ++i) a.Insert(&items[i], 0);
  EXPECT_EQ(a.Count(), 106);
  EXPECT_EQ(ValueAt(a, 105), 105);
  a.Purge();
  EXPECT_EQ(a.Capacity(), 0);
}

TEST_F(ArrayTest, InsertAtFrontAndFind) {
  ZKAR_Array a;
  Tracked x(1), y(2), z(3);
  a.Insert(&x, 0);
  a.Insert(&y, 0);
  // The third argument puts z at the front, so the order becomes 3, 1, 2.
  a.Insert(&z, 0, 1);
  EXPECT_EQ(Values(a), (std::vector<int>{3, 1, 2}));
  int want = 1;
  // The callback follows the comparison convention: 0 means found, anything else goes on.
  auto is = [](ZKEL_Element* e, void* d) -> long { return static_cast<Tracked*>(e)->value == *static_cast<int*>(d) ? 0 : 1; };
  EXPECT_EQ(a.Find(is, &want), &x);
  want = 9;
  EXPECT_EQ(a.Find(is, &want), nullptr);
  EXPECT_EQ(a.Find(nullptr, &want), nullptr);
}

TEST_F(ArrayTest, OwnedClonesAreFreedOnceAndBorrowedNever) {
  Tracked borrowed(1), model(2);
  int cloneId, copyOfBorrowed, copyOfClone;
  {
    ZKAR_Array a;
    a.Insert(&borrowed, 0);
    // Insert returns the stored element, here the clone. Its id is noted now because the object is
    // gone when its deaths are counted.
    cloneId = static_cast<Tracked*>(a.Insert(&model, 1))->id;
    ZKAR_Array copy(a);  // clones what a owns, borrows what a borrows
    EXPECT_EQ(copy.Element(0), &borrowed);
    EXPECT_NE(copy.Element(1), a.Element(1));
    copyOfClone = static_cast<Tracked*>(copy.Element(1))->id;
    ZKAR_Array sum;
    sum += a;  // always clones
    EXPECT_NE(sum.Element(0), &borrowed);
    copyOfBorrowed = static_cast<Tracked*>(sum.Element(0))->id;
    // Deleting the clone by pointer destroys it at once. The count must still be 1 after the
    // block, so the array's own end may not destroy it again.
    a.Delete(a.Element(1));
    EXPECT_EQ(Tracked::DeathsOf(cloneId), 1);
  }
  EXPECT_EQ(Tracked::DeathsOf(cloneId), 1);
  EXPECT_EQ(Tracked::DeathsOf(copyOfClone), 1);
  EXPECT_EQ(Tracked::DeathsOf(copyOfBorrowed), 1);
  EXPECT_EQ(borrowed.DeathsOf(), 0);
  EXPECT_EQ(model.DeathsOf(), 0);
}

TEST_F(ArrayTest, ReplaceDeletesTheOwnedElement) {
  Tracked a(1), b(2), c(3);
  ZKAR_Array arr;
  int cloneId = static_cast<Tracked*>(arr.Insert(&a, 1))->id;
  // Replacing destroys the owned clone in slot 0 and stores a clone of b, so the returned pointer
  // differs from &b.
  ZKEL_Element* stored = arr.Replace(&b, 0, 1);
  EXPECT_EQ(Tracked::DeathsOf(cloneId), 1);
  EXPECT_NE(stored, &b);
  arr.Replace(&c, 0);
  EXPECT_EQ(arr.Element(0), &c);
  // Index 5 lies beyond the single element, so a is appended and the values are 3, 1. A negative
  // index stores nothing and returns null.
  arr.Replace(&a, 5);  // beyond the end: appended
  EXPECT_EQ(Values(arr), (std::vector<int>{3, 1}));
  EXPECT_EQ(arr.Replace(&a, -1), nullptr);
  arr.Replace(&c, 0);  // the same element again keeps it
  EXPECT_EQ(c.DeathsOf(), 0);
}

TEST_F(ArrayTest, SortAndTraverse) {
  std::vector<Tracked> items;
  for (int v : {5, 3, 9, 1}) items.emplace_back(v);
  ZKAR_Array a;
  // Pointers are taken only after the vector is complete, since its growth relocates the elements.
  for (auto& t : items) a.Insert(&t, 0);
  a.Sort([](const ZKEL_Element* x, const ZKEL_Element* y) {
    return static_cast<const Tracked*>(x)->value - static_cast<const Tracked*>(y)->value;
  });
  EXPECT_EQ(Values(a), (std::vector<int>{1, 3, 5, 9}));
  ZKAR_Array empty;
  EXPECT_EQ(empty.Traverse([](ZKEL_Element*, void*) -> long { return 1; }, nullptr), 7083);
  // A callback returning 7083 lets the walk go on. Of 1, 3, 5, 9 the first two return it, then 5
  // returns 42, which becomes the result. An empty array gives 7083 without a call.
  EXPECT_EQ(a.Traverse([](ZKEL_Element* e, void*) -> long { return static_cast<Tracked*>(e)->value > 4 ? 42 : 7083; },
                       nullptr),
            42);
}

}  // namespace
