#include "zkli_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "tracked.h"
#include "zkfc_test_support.h"

namespace {

using ListTest = zkfc_test::Test;

int ValueOf(ZKEL_Element* e) { return static_cast<Tracked*>(e)->value; }

std::vector<int> Walk(ZKLI_List& l) {
  std::vector<int> out;
  for (ZKEL_Element* e = l.First(); e; e = l.Next()) out.push_back(ValueOf(e));
  return out;
}

TEST_F(ListTest, OwnershipFollowsTheCopyAction) {
  struct Case {
    ZKLI_CopyAction listDefault, action;
    bool owned;
  } cases[] = {
      {ZKLI_REFERENCE, ZKLI_REFERENCE, false}, {ZKLI_REFERENCE, ZKLI_CLONE, true},
      {ZKLI_REFERENCE, ZKLI_DEFAULT, false},   {ZKLI_CLONE, ZKLI_DEFAULT, true},
      {ZKLI_CLONE, ZKLI_REFERENCE, false},
  };
  for (const Case& c : cases) {
    Tracked original(7);
    int storedId;
    {
      ZKLI_List list(c.listDefault);
      ZKEL_Element* stored = list.Append(&original, c.action);
      storedId = static_cast<Tracked*>(stored)->id;
      EXPECT_EQ(stored == &original, !c.owned);
      list.Delete(1L);
      EXPECT_EQ(list.Count(), 0);
      EXPECT_EQ(Tracked::DeathsOf(storedId), c.owned ? 1 : 0);
      list.Append(&original, c.action);  // and once more, freed by the destructor
      if (c.owned) storedId = static_cast<Tracked*>(list.Last())->id;
    }
    EXPECT_EQ(Tracked::DeathsOf(storedId), c.owned ? 1 : 0) << "action " << c.action;
    EXPECT_EQ(original.DeathsOf(), 0);
  }
}

TEST_F(ListTest, CursorWalksAndSeesLateAppends) {
  ZKLI_List list;
  EXPECT_EQ(list.First(), nullptr);
  EXPECT_EQ(list.Next(), nullptr);
  Tracked a(1), b(2), c(3);
  list.Append(&a);
  list.Append(&b);
  EXPECT_EQ(Walk(list), (std::vector<int>{1, 2}));
  EXPECT_EQ(list.Next(), nullptr);
  list.Append(&c);
  ASSERT_NE(list.Next(), nullptr);
  EXPECT_EQ(list.Next(), nullptr);
}

TEST_F(ListTest, DeletingTheEntryUnderTheCursorMovesItOn) {
  ZKLI_List list;
  Tracked a(1), b(2), c(3);
  list.Append(&a);
  list.Append(&b);
  list.Append(&c);
  EXPECT_EQ(ValueOf(list.First()), 1);  // cursor on b
  list.Delete(static_cast<ZKEL_Element*>(&b));
  EXPECT_EQ(ValueOf(list.Next()), 3);
  EXPECT_EQ(b.DeathsOf(), 0);
}

TEST_F(ListTest, PositionsOutsideTheListAreIgnored) {
  ZKLI_List list;
  Tracked a(1), b(2);
  list.Append(&a);
  list.Append(&b);
  EXPECT_EQ(list[2], nullptr);
  EXPECT_EQ(list[-1], nullptr);
  EXPECT_EQ(ValueOf(list[1]), 2);
  EXPECT_EQ(list.Select(0), nullptr);
  EXPECT_EQ(ValueOf(list.Select(2)), 2);
  EXPECT_EQ(list.Select(3), nullptr);
  list.Delete(0L);
  list.Delete(3L);
  EXPECT_EQ(list.Count(), 2);
}

TEST_F(ListTest, TrimLeavesNMinusOneEntries) {
  struct Case {
    long n, remaining;
  } cases[] = {{1, 0}, {0, 0}, {6, 5}, {3, 2}, {5, 4}};
  for (const Case& c : cases) {
    ZKLI_List list(ZKLI_CLONE);
    for (int i = 1; i <= 5; ++i) {
      Tracked t(i);
      list.Append(&t);
    }
    list.Trim(c.n);
    EXPECT_EQ(list.Count(), c.remaining) << "Trim(" << c.n << ")";
    std::vector<int> expect;
    for (int i = 1; i <= c.remaining; ++i) expect.push_back(i);
    EXPECT_EQ(Walk(list), expect);
  }
}

TEST_F(ListTest, MergeMovesOwnershipAndEmptiesTheSource) {
  Tracked borrowed(1), cloned(2);
  int cloneId;
  ZKLI_List target;
  {
    ZKLI_List source;
    source.Append(&borrowed, ZKLI_REFERENCE);
    cloneId = static_cast<Tracked*>(source.Append(&cloned, ZKLI_CLONE))->id;
    source.First();
    target.Merge(&source);
    EXPECT_EQ(source.Count(), 0);
    EXPECT_EQ(source.Next(), nullptr);
    EXPECT_EQ(source.First(), nullptr);
    target.Merge(nullptr);
  }
  EXPECT_EQ(Tracked::DeathsOf(cloneId), 0);  // moved, not deleted, with its source
  EXPECT_EQ(Walk(target), (std::vector<int>{1, 2}));
  target.Purge();
  EXPECT_EQ(Tracked::DeathsOf(cloneId), 1);
  EXPECT_EQ(borrowed.DeathsOf(), 0);
}

TEST_F(ListTest, CopiesCloneEveryElement) {
  Tracked a(1), b(2);
  ZKLI_List list;
  list.Append(&a);
  list.Append(&b);
  ZKLI_List copy(list);
  ZKLI_List* heap = list.Copy();
  ZKLI_List assigned;
  assigned = list;
  ZKLI_List& same = assigned;  // a self-assignment, as code that holds the list twice makes it
  assigned = same;
  for (ZKLI_List* l : {&copy, heap, &assigned}) {
    EXPECT_EQ(Walk(*l), (std::vector<int>{1, 2}));
    EXPECT_NE(l->Select(1), &a);
  }
  const int id = static_cast<Tracked*>(heap->Select(1))->id;
  delete heap;
  EXPECT_EQ(Tracked::DeathsOf(id), 1);
  EXPECT_EQ(a.DeathsOf(), 0);
}

TEST_F(ListTest, TraverseStopsAtTheFirstOtherStatus) {
  ZKLI_List list;
  int calls = 0;
  EXPECT_EQ(list.Traverse([](ZKEL_Element*, void* d) -> long { return ++*static_cast<int*>(d), 1; }, &calls), 7083);
  EXPECT_EQ(calls, 0);
  Tracked a(1), b(2), c(3);
  list.Append(&a);
  list.Append(&b);
  list.Append(&c);
  auto fn = [](ZKEL_Element* e, void* d) -> long {
    ++*static_cast<int*>(d);
    return static_cast<Tracked*>(e)->value == 2 ? 7022 : 7083;
  };
  EXPECT_EQ(list.Traverse(fn, &calls), 7022);
  EXPECT_EQ(calls, 2);
}

TEST_F(ListTest, DeleteCallbackSeesTheElementBeforeItGoes) {
  static std::vector<int> seen;
  seen.clear();
  ZKLI_List list(ZKLI_CLONE);
  Tracked a(1), b(2);
  list.Append(&a);
  list.Append(&b);
  list.Purge([](ZKEL_Element* e) { seen.push_back(static_cast<Tracked*>(e)->value); });
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace
