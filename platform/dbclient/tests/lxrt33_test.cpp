#include "plat/lxrt33.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

template <class F>
F Entry(int ordinal) {
  FARPROC p = plat::lx::Ordinal(ordinal);
  EXPECT_NE(p, nullptr) << ordinal;
  return reinterpret_cast<F>(p);
}

struct Open {
  void* loader = nullptr;
  void* data = nullptr;
  alignas(8) unsigned char context[LX_GLOBAL_CONTEXT_SIZE] = {};
  alignas(8) unsigned char idrec[LX_LANGUAGE_ID_SIZE] = {};
  void* language = nullptr;
  Open() {
    loader = Entry<lx_ldini_fn>(190)(nullptr, nullptr);
    long err = -1;
    data = Entry<lx_linit_fn>(201)(loader, 1, &err);
    Entry<lx_init_fn>(175)(context, data, nullptr, nullptr);
    language = Entry<lx_currlangid_fn>(117)(idrec, context);
  }
};

TEST(Lxrt33, OpensAndNamesTheLanguage) {
  Open o;
  ASSERT_NE(o.loader, nullptr);
  ASSERT_NE(o.data, nullptr);
  uint32_t status;
  std::memcpy(&status, o.context, 4);
  EXPECT_EQ(status, 0u);
  ASSERT_NE(o.language, nullptr);
  char symbol[32], name[32], version[80];
  Entry<lx_langinfo_fn>(130)(o.language, 61, symbol, 31, o.context);
  Entry<lx_langname_fn>(127)(o.language, name, 31, o.context);
  Entry<lx_version_fn>(293)(version, 80, o.language, o.context);
  EXPECT_STREQ(symbol, "US");
  EXPECT_STREQ(name, "AMERICAN");
  EXPECT_GT(std::string(version).size(), 0u);
  EXPECT_FALSE(plat::lx::IsSingleByte(o.context));
  Entry<lx_close_fn>(203)(o.context);
  Entry<lx_end_fn>(188)(o.loader);
}

TEST(Lxrt33, CutsTextsToTheLimit) {
  Open o;
  char buf[8];
  std::memset(buf, 'x', sizeof buf);
  EXPECT_EQ(Entry<lx_langname_fn>(127)(o.language, buf, 3, o.context), 3u);
  EXPECT_STREQ(buf, "AME");
  EXPECT_EQ(Entry<lx_version_fn>(293)(buf, 5, o.language, o.context), 4u);
  EXPECT_STREQ(buf, "Lang");
}

TEST(Lxrt33, InjectedFailuresAndJournal) {
  struct Case {
    int ordinal;
    long code;
  } cases[] = {{190, 5}, {201, 17}, {175, 23}, {117, 9}};
  for (const Case& c : cases) {
    plat::lx::FailOrdinal(c.ordinal, c.code);
    plat::lx::ClearJournal();
    Open o;
    plat::lx::FailOrdinal(c.ordinal, 0);
    switch (c.ordinal) {
      case 190:
        EXPECT_EQ(o.loader, nullptr);
        break;
      case 201:
        EXPECT_EQ(o.data, nullptr);
        break;
      case 175: {
        uint32_t status;
        std::memcpy(&status, o.context, 4);
        EXPECT_EQ(status, static_cast<uint32_t>(c.code));
        break;
      }
      case 117:
        EXPECT_EQ(o.language, nullptr);
        break;
    }
    EXPECT_EQ(plat::lx::Journal(), (std::vector<int>{190, 201, 175, 117}));
  }
  EXPECT_EQ(plat::lx::Ordinal(1), nullptr);
}

TEST(Lxrt33, IteratesUtf8Characters) {
  Open o;
  lx_iterator it;
  const char* text = "a\xC3\xA9\xE2\x82\xAC!";  // a, e-acute, euro, !
  Entry<lx_iter_start_fn>(231)(text, 65535, &it, o.language, o.context, 1);
  std::vector<std::size_t> lengths;
  while (it.char_length) {
    lengths.push_back(it.char_length);
    Entry<lx_iter_next_fn>(224)(&it, o.context);
  }
  EXPECT_EQ(lengths, (std::vector<std::size_t>{1, 2, 3, 1}));
  Entry<lx_iter_start_fn>(231)("abcdef", 2, &it, o.language, o.context, 1);
  EXPECT_EQ(it.length, 2u);
}

}  // namespace
