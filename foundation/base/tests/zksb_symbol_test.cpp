#include "zksb_symbol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "zkfc_test_support.h"

namespace {

using SymbolTest = zkfc_test::Test;

int kA = 1, kB = 2, kC = 3;

TEST_F(SymbolTest, ZeroBucketsMeans200) {
  ZKSB_Symbol t("t", 0);
  EXPECT_EQ(t.Buckets(), 200);
  ZKSB_Symbol u("u", 7);
  EXPECT_EQ(u.Buckets(), 7);
}

TEST_F(SymbolTest, KeysAndNameTogetherFindTheData) {
  ZKSB_Symbol t("t", 3);
  EXPECT_EQ(t.Insert(1, 2, "name", &kA).Text(), "name");
  t.Insert(1, "name", &kB);
  t.Insert("Name", &kC);
  EXPECT_EQ(t.Count(), 3);
  EXPECT_EQ(t.Find(1, 2, "name"), &kA);
  EXPECT_EQ(t.Find(1, "name"), &kB);
  EXPECT_EQ(t.Find("Name"), &kC);
  EXPECT_EQ(t.Find("name"), nullptr);  // case matters
  EXPECT_EQ(t.Find(2, 1, "name"), nullptr);
}

TEST_F(SymbolTest, DuplicatesMakeTwoEntries) {
  ZKSB_Symbol t("t", 1);
  t.Insert(5, "x", &kA);
  t.Insert(5, "x", &kB);
  EXPECT_EQ(t.Count(), 2);
  EXPECT_EQ(t.Find(5, "x"), &kA);
  t.Delete(5, "x");
  EXPECT_EQ(t.Count(), 1);
  EXPECT_EQ(t.Find(5, "x"), &kB);
  t.Delete(5, "x");
  EXPECT_EQ(t.Find(5, "x"), nullptr);
  t.Insert(5, "x", &kC);  // the freed head is used again
  EXPECT_EQ(t.Find(5, "x"), &kC);
}

// A delete given the name string an insert answered takes the first entry of
// those keys and that text, as one given the text does.
TEST_F(SymbolTest, DeleteWithTheStoredNameTakesTheFirstMatch) {
  ZKSB_Symbol t("t", 1);
  const ZKST_String& head = t.Insert(1, 0, "x", &kA);   // heads the only bucket
  t.Insert(0, 1, "x", &kB);                            // same text, other keys
  const ZKST_String& second = t.Insert(1, 0, "x", &kC);  // behind the head
  t.Delete(0, 1, head);  // the head's keys differ: the other entry goes
  EXPECT_EQ(t.Count(), 2);
  EXPECT_EQ(t.Find(0, 1, "x"), nullptr);
  EXPECT_EQ(t.Find(1, 0, "x"), &kA);
  t.Delete(1, 0, second);  // the head matches first
  EXPECT_EQ(t.Count(), 1);
  EXPECT_EQ(t.Find(1, 0, "x"), &kC);
  t.Delete(1, 0, head);  // the freed head's text names the entry behind it
  EXPECT_EQ(t.Count(), 0);
  EXPECT_EQ(t.Find(1, 0, "x"), nullptr);
  t.Delete(1, 0, head);
  EXPECT_EQ(t.Count(), 0);

  ZKSB_Symbol wide("wide", 7);
  const ZKST_String& y = wide.Insert(3, 0, "y", &kA);
  const ZKST_String& z = wide.Insert(3, 0, "z", &kB);
  const uint64_t generation = wide.Generation(3);
  wide.Delete(4, 0, y);  // other keys: nothing
  EXPECT_EQ(wide.Count(), 2);
  wide.Delete(3, 0, y);
  EXPECT_EQ(wide.Find(3, 0, "y"), nullptr);
  EXPECT_EQ(wide.Find(3, 0, "z"), &kB);
  EXPECT_NE(wide.Generation(3), generation);
  wide.Delete(3, 0, ZKST_String(z.Text()));
  EXPECT_EQ(wide.Count(), 0);
}

// Every entry is visited once even when the callback changes the table.
ZKSB_Symbol* g_table;
std::map<std::string, int>* g_visits;

TEST_F(SymbolTest, TraversalThatDeletesVisitsEachEntryOnce) {
  ZKSB_Symbol t("t", 1);  // one bucket: one chain
  for (const char* n : {"a", "b", "c", "d"}) t.Insert(n, &kA);
  std::map<std::string, int> visits;
  g_table = &t;
  g_visits = &visits;
  t.Traverse(
      [](ZKSB_Element_c* e) {
        ++(*g_visits)[e->Name().Text()];
        if (e->Name().Text() == "b" || e->Name().Text() == "a") g_table->Delete(e->Name());
      },
      &kB);
  EXPECT_EQ(visits, (std::map<std::string, int>{{"a", 1}, {"b", 1}, {"c", 1}, {"d", 1}}));
  EXPECT_EQ(t.Count(), 2);
}

TEST_F(SymbolTest, TraversalThatInsertsEnds) {
  ZKSB_Symbol t("t", 2);
  for (const char* n : {"a", "b", "c"}) t.Insert(n, &kA);
  std::map<std::string, int> visits;
  g_table = &t;
  g_visits = &visits;
  t.Traverse(
      [](ZKSB_Element_c* e) {
        EXPECT_EQ(e->Data2(), &kC);
        ++(*g_visits)[e->Name().Text()];
        g_table->Insert(e->Name().Text() + "+", &kB);
      },
      &kC);
  EXPECT_EQ(visits, (std::map<std::string, int>{{"a", 1}, {"b", 1}, {"c", 1}}));
  EXPECT_EQ(t.Count(), 6);
}

std::string* g_order;

// The names of a one-bucket table in chain order.
std::string Chain(ZKSB_Symbol& t) {
  std::string order;
  g_order = &order;
  t.Traverse([](ZKSB_Element_c* e) { *g_order += e->Name().Text(); }, nullptr);
  return order;
}

TEST_F(SymbolTest, AnInsertGoesToTheFreedHeadOrBehindTheLastEntry) {
  ZKSB_Symbol t("t", 1);
  struct Step {
    char op;  // i insert, d delete, p purge
    const char* name;
    const char* chain;
  };
  const Step steps[] = {
      {'i', "a", "a"}, {'i', "b", "ab"}, {'i', "c", "abc"}, {'d', "c", "ab"}, {'i', "d", "abd"}, {'d', "b", "ad"},
      {'d', "d", "a"}, {'i', "e", "ae"}, {'d', "a", "e"},   {'i', "f", "fe"}, {'i', "g", "feg"}, {'p', "", ""},
      {'i', "h", "h"}, {'i', "j", "hj"}, {'d', "h", "j"},   {'d', "j", ""},   {'i', "k", "k"},   {'i', "l", "kl"},
  };
  for (const Step& s : steps) {
    if (s.op == 'i') t.Insert(s.name, &kA);
    if (s.op == 'd') t.Delete(ZKST_String(s.name));
    if (s.op == 'p') t.Purge();
    EXPECT_EQ(Chain(t), s.chain) << s.op << ' ' << s.name;
  }
  EXPECT_EQ(t.Count(), 2);
}

TEST_F(SymbolTest, PurgeEmptiesTheTable) {
  ZKSB_Symbol t("t", 4);
  for (int i = 0; i < 50; ++i) t.Insert(static_cast<uint32_t>(i), "k", &kA);
  static int purged;
  purged = 0;
  t.Purge([](ZKSB_Element_c* e) {
    EXPECT_EQ(e->Data2(), nullptr);
    ++purged;
  });
  EXPECT_EQ(purged, 50);
  EXPECT_EQ(t.Count(), 0);
  EXPECT_EQ(t.Find(3, "k"), nullptr);
  int calls = 0;
  g_visits = nullptr;
  t.Traverse([](ZKSB_Element_c*) { ADD_FAILURE() << "called on an empty table"; }, &calls);
}

// A wide table whose entries sit in a few of its buckets: finding, deleting,
// walking and purging pass over the untouched buckets, and a bucket emptied
// by a delete or a purge takes entries again.
TEST_F(SymbolTest, AWideTableWithFewEntriesBehavesAsAnyOther) {
  ZKSB_Symbol t("wide", 1021);
  EXPECT_EQ(t.Find("absent"), nullptr);
  t.Delete("absent");
  t.Purge();
  EXPECT_EQ(t.Count(), 0);
  static int visits;
  visits = 0;
  t.Traverse([](ZKSB_Element_c*) { ++visits; }, nullptr);
  EXPECT_EQ(visits, 0);
  const std::string names[] = {"a", "b", "c", "a1", "zz"};
  for (int round = 0; round < 2; ++round) {
    for (const std::string& n : names) t.Insert(ZKST_String(n), &kA);
    EXPECT_EQ(t.Count(), 5);
    t.Delete(ZKST_String("b"));
    EXPECT_EQ(t.Find(ZKST_String("b")), nullptr);
    t.Insert(ZKST_String("b"), &kB);
    EXPECT_EQ(t.Find(ZKST_String("b")), &kB);
    visits = 0;
    t.Traverse([](ZKSB_Element_c*) { ++visits; }, nullptr);
    EXPECT_EQ(visits, 5);
    t.Purge();
    EXPECT_EQ(t.Count(), 0);
    for (const std::string& n : names) EXPECT_EQ(t.Find(ZKST_String(n)), nullptr) << n;
  }
}

// A traversal visits the buckets in the order of the names' hash modulo the
// bucket count, keys added, and each bucket in chain order (a freed head is
// taken again first): listings of entries with equal names rely on it.
// Checked against a model of the chains over random inserts and deletes.
TEST_F(SymbolTest, ATraversalVisitsBucketsInHashOrderAndEachChainInOrder) {
  constexpr uint32_t kBuckets = 5;
  ZKSB_Symbol t("t", kBuckets);
  struct Chain {
    std::string head;  // empty: no head or a freed one
    std::vector<std::string> rest;
  };
  std::vector<Chain> model(kBuckets + 1);
  std::map<std::string, uint32_t> live;  // name -> key
  std::mt19937 random(7);
  static std::string walked;
  for (int step = 0; step < 400; ++step) {
    const uint32_t key = random() % 3;
    const std::string name = "n" + std::to_string(random() % 40);
    const uint32_t b = (key + ZKST_String::ComputeHash(name)) % kBuckets;
    Chain& c = model[b];
    auto found = live.find(name);
    if (found == live.end()) {
      t.Insert(key, ZKST_String(name), &kA);
      live[name] = key;
      if (c.head.empty())
        c.head = name;
      else
        c.rest.push_back(name);
    } else {
      const uint32_t had = found->second;
      Chain& d = model[(had + ZKST_String::ComputeHash(name)) % kBuckets];
      t.Delete(had, ZKST_String(name));
      live.erase(found);
      if (d.head == name)
        d.head.clear();
      else
        d.rest.erase(std::find(d.rest.begin(), d.rest.end(), name));
    }
    std::string expected;
    for (const Chain& m : model) {
      if (!m.head.empty()) expected += m.head + ",";
      for (const std::string& r : m.rest) expected += r + ",";
    }
    walked.clear();
    t.Traverse([](ZKSB_Element_c* e) { walked += e->Name().Text() + ","; }, nullptr);
    ASSERT_EQ(walked, expected) << "step " << step;
    ASSERT_EQ(t.Count(), static_cast<long>(live.size()));
  }
}

// A lookup answers the entry a walk of the chains meets first, also among
// entries of equal keys and name, while the table grows, shrinks and is
// purged. Checked against the traversal over random inserts and deletes.
TEST_F(SymbolTest, AFindAnswersTheFirstEntryOfItsKeysAndNameInChainOrder) {
  for (long buckets : {3L, 7L, 1021L}) {
    ZKSB_Symbol t("t", buckets);
    static std::vector<int> data(3000);
    struct Entry {
      uint32_t key;
      std::string name;
      void* data;
    };
    static std::vector<Entry> walked;
    std::mt19937 random(static_cast<unsigned>(buckets));
    for (int step = 0; step < 3000; ++step) {
      const uint32_t key = random() % 3;
      const std::string name = "v" + std::to_string(random() % 60);
      const unsigned op = random() % 100;
      if (op < 55)
        t.Insert(key, ZKST_String(name), &data[static_cast<size_t>(step)]);
      else if (op < 99)
        t.Delete(key, ZKST_String(name));
      else
        t.Purge();
      walked.clear();
      t.Traverse([](ZKSB_Element_c* e) { walked.push_back({e->Key1(), e->Name().Text(), e->Data()}); }, nullptr);
      ASSERT_EQ(t.Count(), static_cast<long>(walked.size())) << "step " << step;
      for (uint32_t k = 0; k < 3; ++k)
        for (int n = 0; n < 60; ++n) {
          const std::string probe = "v" + std::to_string(n);
          void* expected = nullptr;
          for (const Entry& w : walked)
            if (w.key == k && w.name == probe) {
              expected = w.data;
              break;
            }
          ASSERT_EQ(t.Find(k, ZKST_String(probe)), expected) << buckets << " buckets, step " << step << ' ' << probe;
        }
    }
  }
}

// Entries a table has not yet put in their chains (none is put there before
// a traversal, a delete, a purge or a duplicate needs it) end where entries
// put there at once would: two tables given the same random inserts, deletes
// and purges, one walked after every step, the other now and then, find the
// same data and walk the same entries in the same order.
TEST_F(SymbolTest, EntriesLeftOutOfTheirChainsEndAsThoseChainedAtOnce) {
  for (long buckets : {1L, 5L, 211L}) {
    ZKSB_Symbol every("every", buckets), seldom("seldom", buckets);
    static std::vector<int> data(2000);
    static std::string walked;
    auto walk = [](ZKSB_Symbol& t) {
      walked.clear();
      t.Traverse(
          [](ZKSB_Element_c* e) {
            walked += std::to_string(e->Key1()) + e->Name().Text() + "=" +
                      std::to_string(static_cast<int*>(e->Data()) - data.data()) + ",";
          },
          nullptr);
      return walked;
    };
    std::mt19937 random(static_cast<unsigned>(buckets) + 11);
    for (int step = 0; step < 2000; ++step) {
      const uint32_t key = random() % 2;
      const ZKST_String name("p" + std::to_string(random() % 30));
      const unsigned op = random() % 100;
      for (ZKSB_Symbol* t : {&every, &seldom}) {
        if (op < 65)
          t->Insert(key, name, &data[static_cast<size_t>(step)]);
        else if (op < 99)
          t->Delete(key, name);
        else
          t->Purge();
      }
      const std::string expected = walk(every);
      ASSERT_EQ(seldom.Count(), every.Count()) << buckets << " buckets, step " << step;
      for (uint32_t k = 0; k < 2; ++k)
        for (int n = 0; n < 30; ++n) {
          const ZKST_String probe("p" + std::to_string(n));
          ASSERT_EQ(seldom.Find(k, probe), every.Find(k, probe)) << buckets << " buckets, step " << step;
        }
      if (random() % 25 == 0) ASSERT_EQ(walk(seldom), expected) << buckets << " buckets, step " << step;
    }
    EXPECT_EQ(walk(seldom), walk(every));
  }
}

// Tables large enough for the big element blocks, made one after another
// (a block one gives back is taken by the next): each finds its own entries
// only, with their names and data.
TEST_F(SymbolTest, LargeTablesMadeInTurnHoldOnlyTheirOwnEntries) {
  constexpr int kNames = 60000;
  for (int round = 0; round < 3; ++round) {
    ZKSB_Symbol t("large", kNames);
    static std::vector<int> data(kNames);
    const std::string tag = "r" + std::to_string(round) + "_";
    for (int i = 0; i < kNames; ++i) {
      const ZKST_String& stored = t.Insert(ZKST_String(tag + std::to_string(i)), &data[static_cast<size_t>(i)]);
      ASSERT_EQ(stored.Text(), tag + std::to_string(i));
    }
    EXPECT_EQ(t.Count(), kNames);
    for (int i = 0; i < kNames; i += 7) {
      EXPECT_EQ(t.Find(ZKST_String(tag + std::to_string(i))), &data[static_cast<size_t>(i)]) << i;
      if (round > 0) EXPECT_EQ(t.Find(ZKST_String("r0_" + std::to_string(i))), nullptr) << i;
    }
    static long visited;
    static bool names_ok;
    visited = 0;
    names_ok = true;
    t.Traverse(
        [](ZKSB_Element_c* e) {
          ++visited;
          const auto* at = static_cast<const int*>(e->Data());
          names_ok &= e->Name().Text().ends_with("_" + std::to_string(at - data.data()));
        },
        nullptr);
    EXPECT_EQ(visited, kNames);
    EXPECT_TRUE(names_ok);
  }
}

}  // namespace

TEST_F(SymbolTest, GenerationChangesWithEveryChangeAndDiffersBetweenTables) {
  ZKSB_Symbol t("t", 3), u("u", 3);
  EXPECT_NE(t.Generation(), u.Generation());
  uint64_t g = t.Generation();
  t.Insert("a", &kA);
  EXPECT_NE(t.Generation(), g);
  g = t.Generation();
  EXPECT_EQ(t.Find("a"), &kA);
  t.Delete("missing");
  EXPECT_EQ(t.Generation(), g) << "a lookup or a delete that finds nothing changes nothing";
  t.Delete("a");
  EXPECT_NE(t.Generation(), g);
  g = t.Generation();
  t.Insert("b", &kB);
  const uint64_t after_insert = t.Generation();
  t.Purge();
  EXPECT_NE(t.Generation(), g);
  EXPECT_NE(t.Generation(), after_insert);
  EXPECT_NE(t.Generation(), u.Generation());
}

TEST_F(SymbolTest, GenerationOfAFirstKeyChangesWithItsEntriesOnly) {
  ZKSB_Symbol t("t", 3);
  const uint64_t one = t.Generation(1), two = t.Generation(2), all = t.Generation(static_cast<uint32_t>(-1));
  t.Insert(1, "a", &kA);
  EXPECT_NE(t.Generation(1), one);
  EXPECT_EQ(t.Generation(2), two);
  EXPECT_EQ(t.Generation(static_cast<uint32_t>(-1)), all);
  const uint64_t after = t.Generation(1);
  t.Delete(2, "missing");
  EXPECT_EQ(t.Generation(2), two);
  t.Delete(1, "a");
  EXPECT_NE(t.Generation(1), after);
  t.Insert(static_cast<uint32_t>(-1), "g", &kB);
  EXPECT_NE(t.Generation(static_cast<uint32_t>(-1)), all);
  const uint64_t before_purge = t.Generation(2);
  t.Purge();
  EXPECT_NE(t.Generation(2), before_purge);
}
