// The string and list-entry pools are sized once per process from
// "string_cache_size" and "list_cache_size": every case runs in a fresh child.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "plat/registry.h"
#include "plat/testing/fixture.h"
#include "zkfc_hooks.h"
#include "zkfc_test_support.h"
#include "zkli_list.h"
#include "zkme_blockcache.h"
#include "zkst_string.h"

namespace {

// Settings go through the registry here and not through a replaced environment, except where a
// case installs one itself. With the threadsafe style the child runs the test from its start, so
// SetUp and the Preset calls take effect there before the first string or list entry is made.
class CacheTest : public plat::testing::TempEnv {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempEnv::SetUp();
  }
  // A null value removes the setting, which tests the size used when nothing is configured.
  void Preset(const char* name, const char* value) {
    if (value)
      plat::reg::SetString(plat::reg::Root::LocalMachine, plat::testing::kSettingsRoot, name, value);
    else
      plat::reg::DeleteValue(plat::reg::Root::LocalMachine, plat::testing::kSettingsRoot, name);
  }
};

// Ends the child with code 2 on a failed condition, which the parent's ExitedWithCode(0) then
// reports.
#define CHILD_CHECK(cond) \
  if (!(cond)) {          \
    ExitChild(2);        \
  }

// One string opens the first block of 50. With 60 more there are 61, so 11 fall into a second
// block and the count rises by one. After the deletes it must be 0: empty blocks are given back.
TEST_F(CacheTest, StringsFromBlocksOf50) {
  Preset("STRING_CACHE_SIZE", "50");
  EXPECT_EXIT(
      {
        auto* s = new ZKST_String("x");
        CHILD_CHECK(ZKST_String::CacheSize() == 50);
        CHILD_CHECK(ZKST_String::Pool().ItemsPerBlock() == 50);
        CHILD_CHECK(ZKST_String::Pool().IsInCache(s) == 1);
        unsigned before = ZKST_String::Pool().Count();
        ZKST_String* more[60];
        for (auto*& m : more) m = new ZKST_String("y");
        CHILD_CHECK(ZKST_String::Pool().Count() == before + 1);  // 61 objects: two blocks
        for (auto* m : more) delete m;
        delete s;
        CHILD_CHECK(ZKST_String::Pool().Count() == 0);
        ExitChild(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// Size zero turns the pool off: no block is opened and IsInCache denies the string.
TEST_F(CacheTest, StringsFromTheHeapWithZero) {
  Preset("STRING_CACHE_SIZE", "0");
  EXPECT_EXIT(
      {
        std::unique_ptr<ZKST_String> s(new ZKST_String("x"));
        CHILD_CHECK(ZKST_String::CacheSize() == 0);
        CHILD_CHECK(ZKST_String::Pool().Count() == 0);
        CHILD_CHECK(ZKST_String::Pool().IsInCache(s.get()) == 0);
        ExitChild(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(CacheTest, ListEntriesFromBlocksOf50OrTheHeap) {
  struct E : ZKEL_Element {
    ZKEL_Element* Clone() const override { return new E; }
  };
  // 51 entries need a second block for the last one, and Purge must give both back.
  Preset("LIST_CACHE_SIZE", "50");
  EXPECT_EXIT(
      {
        E e;
        ZKLI_List list;
        for (int i = 0; i < 51; ++i) list.Append(&e);
        CHILD_CHECK(ZKLI_ListEntry::CacheSize() == 50);
        CHILD_CHECK(ZKLI_ListEntry::Pool().Count() == 2);
        list.Purge();
        CHILD_CHECK(ZKLI_ListEntry::Pool().Count() == 0);
        ExitChild(0);
      },
      ::testing::ExitedWithCode(0), "");
  Preset("LIST_CACHE_SIZE", nullptr);
  EXPECT_EXIT(
      {
        E e;
        ZKLI_List list;
        list.Append(&e);
        CHILD_CHECK(ZKLI_ListEntry::CacheSize() == 0);
        CHILD_CHECK(ZKLI_ListEntry::Pool().Count() == 0);
        ExitChild(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// The lookup of the size itself makes a string and a list entry. If making them asked for the size
// again, the lookup would call itself without end; afterwards both pools must still take the 16 it
// returned.
TEST_F(CacheTest, ALookupThatMakesStringsAndListsDoesNotRecurse) {
  EXPECT_EXIT(
      {
        static zkfc_test::Environment env;
        env.findSetting = [](const std::string& name, std::string& value) {
          struct E : ZKEL_Element {
            ZKEL_Element* Clone() const override { return new E; }
          } e;
          std::unique_ptr<ZKST_String> s(new ZKST_String(name));
          ZKLI_List l;
          l.Append(&e);
          value = "16";
          return true;
        };
        ZKUT_ScopedEnvironment guard(env);
        std::unique_ptr<ZKST_String> s(new ZKST_String("x"));
        CHILD_CHECK(ZKST_String::CacheSize() == 16);
        CHILD_CHECK(ZKST_String::Pool().IsInCache(s.get()) == 1);
        CHILD_CHECK(ZKLI_ListEntry::CacheSize() == 16);
        ExitChild(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// Static objects are destroyed in reverse order of construction, and late exists before its string
// is made, so it lets go of the string late in the exit. std::exit is needed because _Exit would
// skip the destructors.
TEST_F(CacheTest, ObjectsDestroyedAfterThePoolStillReturnTheirItems) {
  Preset("STRING_CACHE_SIZE", "8");
  EXPECT_EXIT(
      {
        // A string that outlives every static object is released cleanly at exit.
        static std::unique_ptr<ZKST_String> late;
        late.reset(new ZKST_String("late"));
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
