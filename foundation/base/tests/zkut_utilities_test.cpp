#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "../src/zkut_internal.h"
#include "zkex_exception.h"
#include "zkfc_hooks.h"
#include "zkmm_message.h"
#include "zkut_test_support.h"

namespace {

using zkut_test::ManagerEnv;

class Utilities : public ManagerEnv {
 protected:
  template <class F>
  static long StatusOf(F&& f) {
    try {
      f();
    } catch (const ZKEX_Exception& e) {
      return e.Status();
    }
    return 0;
  }
};

TEST(ObjectKinds, Table) {
  int named = 0, all = 0;
#define COUNT_NAMED(c, n, m) ++named, ++all;
#define COUNT_UNNAMED(c, m) ++all;
  ZK_TYPE_KINDS(COUNT_NAMED, COUNT_UNNAMED)
#undef COUNT_NAMED
#undef COUNT_UNNAMED
  EXPECT_EQ(all, 104);
  EXPECT_EQ(named, 102);
  struct Case {
    long code;
    long message;
    const char* name;
  } cases[] = {{-999, 7717, "???"},
               {11, 7796, "???"},
               {1, 7727, "???"},
               {2, 7800, "ZK_K_OBJ_UNKNOWN_SYSTEM"},
               {401, 7790, "ZK_K_OBJ_TABLE"},
               {233, 7777, "ZK_K_OBJ_IP_HASH_MBIO_COUNT"},
               {9998, 7702, "ZK_K_OBJ_COMMON"},
               {9999, 7727, "???"}};
  for (const Case& c : cases) {
    ZKST_String out;
    EXPECT_EQ(ZKUT_Workbench::MapSymbol(c.code), c.message) << c.code;
    EXPECT_EQ(ZKUT_Workbench::SymbolName(c.code, out).Text(), c.name) << c.code;
  }
  EXPECT_EQ(ZK_K_OBJ_TABLE, 401);
  EXPECT_EQ(ZKUT_Workbench::MapSymbol(505), 7784u);
}

TEST_F(Utilities, NamesAndPaths) {
  struct Case {
    long kind;
    const char* name;
    const char* expected;
  } cases[] = {{401, "SALES", "Table, 'SALES',"}, {401, "", "Table"},        {401, "tAbLe ", "Table"},
               {700, "anything", "Workload"},     {0, "x", "Unknown, 'x',"}, {1, "", "Other kind"}};
  for (const Case& c : cases) {
    ZKST_String out("old");
    EXPECT_EQ(ZKUT_Workbench::GetName(c.kind, ZKST_String(c.name), out).Text(), c.expected) << c.kind << c.name;
  }
  ZKST_String out;
  const ZKST_String e;
  EXPECT_EQ(ZKUT_Workbench::FormatPath(out, 401, ZKST_String("A"), e, ZKST_String("B"), e).Text(), "table 'A.B'");
  EXPECT_EQ(ZKUT_Workbench::FormatPath(out, 401, e, e, e, e).Text(), "table ''");
  EXPECT_EQ(ZKUT_Workbench::Symbol(600, out).Text(), "Environment");
}

TEST_F(Utilities, StrictNumbers) {
  struct IntCase {
    const char* text;
    long value;
    long status;
  } ints[] = {{" 42 ", 42, 0},         {"", 0, 0},
              {"   ", 0, 0},           {"-7", -7, 0},
              {"12abc", 0, 7038},      {"2147483647", 2147483647, 0},
              {"2147483648", 0, 7038}, {"-2147483649", 0, 7038},
              {"0x10", 0, 7038},       {"+3", 3, 0}};
  for (const IntCase& c : ints) {
    long v = -1;
    EXPECT_EQ(StatusOf([&] { ZKUT_Workbench::AtoL(ZKST_String(c.text), v); }), c.status) << c.text;
    if (!c.status) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  struct RealCase {
    const char* text;
    double value;
    long status;
  } reals[] = {{" 2.5 ", 2.5, 0},  {"", 0, 0},          {"1e400", 0, 7037},   {"1.5x", 0, 7037},
               {"-0.25", -0.25, 0}, {"+3", 3, 0},         {"1.", 1, 0},         {".5", 0.5, 0},
               {"2E-3", 0.002, 0},  {"1e+2", 100, 0},     {"nan", 0, 7037},     {"-inf", 0, 7037},
               {"INF", 0, 7037},    {"infinity", 0, 7037}, {"0x10", 0, 7037},    {"0x1p3", 0, 7037},
               {".", 0, 7037},      {"-", 0, 7037},       {"1e", 0, 7037},      {"e5", 0, 7037},
               {"1.2.3", 0, 7037},  {"1e5.5", 0, 7037},   {"- 1", 0, 7037}};
  for (const RealCase& c : reals) {
    double v = -1;
    EXPECT_EQ(StatusOf([&] { ZKUT_Workbench::AtoF(ZKST_String(c.text), v); }), c.status) << c.text;
    if (!c.status) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
  }
  // The pending message names the text.
  ZKMM_Message::Purge();
  long v;
  StatusOf([&] { ZKUT_Workbench::AtoL(ZKST_String("zz"), v); });
  ASSERT_NE(ZKMM_Message::Pending(0), nullptr);
  EXPECT_EQ(const_cast<ZKMM_Message*>(ZKMM_Message::Pending(0))->Message().Text(), "Not integer: zz");
}

TEST_F(Utilities, YesAndNoWords) {
  struct Case {
    const char* text;
    long tf, ed;
  } cases[] = {{"1", 1, 1}, {"0", 0, 0},     {"  ", 0, 0}, {"t", 1, 0},    {"TRUE", 1, 0}, {"tr ", 1, 0},
               {"f", 0, 0}, {"truer", 0, 0}, {"e", 0, 1},  {"enab", 0, 1}, {"d", 0, 0},    {"x", 0, 0}};
  for (const Case& c : cases) {
    long tf = -1, ed = -1;
    ZKUT_Workbench::AtoTF(ZKST_String(c.text), tf);
    ZKUT_Workbench::AtoED(ZKST_String(c.text), ed);
    EXPECT_EQ(tf, c.tf) << c.text;
    EXPECT_EQ(ed, c.ed) << c.text;
  }
}

TEST_F(Utilities, CompareVersion) {
  struct Case {
    const char* a;
    const char* b;
    long result;
  } cases[] = {
      {"8.0.5", "8.0.5.0", 0}, {"8.0.10", "8.0.9", 1}, {"7..9", "7", 0},
      {"7.3", "7.4 ", -1},     {"", "0", 0},           {"1.2.3.4.5.6.7.8.9.10.11", "1.2.3.4.5.6.7.8.9.10.12", 0}};
  for (const Case& c : cases)
    EXPECT_EQ(ZKUT_Workbench::CompareVersion(ZKST_String(c.a), ZKST_String(c.b)), c.result) << c.a << " " << c.b;
  EXPECT_EQ(StatusOf([] { ZKUT_Workbench::CompareVersion(ZKST_String("8.x"), ZKST_String("8")); }), 7038);
}

TEST(Digits, Grouping) {
  struct Case {
    long value;
    const char* sep;
    const char* expected;
  } cases[] = {{-1234, ",", "-1,234"},     {123, ",", "123"},        {0, ",", "0"},       {1234567, ".", "1.234.567"},
               {-123456, ",", "-123,456"}, {1234567, "", "1234567"}, {1000, "'", "1'000"}};
  for (const Case& c : cases) EXPECT_EQ(zkut::GroupDigits(c.value, c.sep), c.expected) << c.value;
  ZKST_String out;
  EXPECT_EQ(ZKUT_Workbench::FormatInteger(out, -1234, 1).Text(), "-1234");  // the C locale has no separator
}

TEST(ConnectStrings, BuildSplitAndDisplay) {
  struct Build {
    const char *u, *p, *s, *expected;
  } builds[] = {{"bkuser", "hush7", "db", "bkuser/hush7@db"},
                {"a/b", "hush7", "db", "a/b@db"},
                {"bkuser", "", "db", "bkuser@db"},
                {"bkuser@x", "pw", "db", "bkuser@x/pw"},
                {"", "", "", ""}};
  for (const Build& b : builds) {
    ZKST_String out;
    ZKUT_Workbench::BuildConnectStr(ZKST_String(b.u), ZKST_String(b.p), ZKST_String(b.s), out);
    EXPECT_EQ(out.Text(), b.expected);
  }
  struct Split {
    const char *text, *u, *p, *s, *shown;
  } splits[] = {{"bkuser", "bkuser", "", "", "bkuser"},
                {"/pw", "", "pw", "", ""},
                {"A@B/C", "A", "C", "B", "A@B"},
                {"u/p@s", "u", "p", "s", "u@s"},
                {"u/p/q@s@t", "u", "pq", "st", "u@st"}};
  for (const Split& s : splits) {
    ZKST_String u("x"), p("x"), v("x"), shown;
    ZKUT_Workbench::SplitConnectStr(ZKST_String(s.text), u, p, v);
    EXPECT_EQ(u.Text(), s.u) << s.text;
    EXPECT_EQ(p.Text(), s.p) << s.text;
    EXPECT_EQ(v.Text(), s.s) << s.text;
    EXPECT_EQ(ZKUT_Workbench::DisplayConnectStr(ZKST_String(s.text), shown).Text(), s.shown) << s.text;
  }
}

TEST(ConnectStrings, MaskedInTexts) {
  struct Case {
    const char* text;
    const char* shown;
  } cases[] = {{"connect bkuser/hush7@db now", "connect bkuser@db now"},
               {"bkuser/hush7@db", "bkuser@db"},
               {"/usr/bin/tool a@b", "/usr/bin/tool a@b"},
               {"a/b/c@d", "a/b/c@d"},
               {"u/@s x/y", "u/@s x/y"},
               {"plov u/p@s\tq/r@t", "plov u@s\tq@t"},
               {"no at sign / here", "no at sign / here"}};
  for (const Case& c : cases) {
    std::string t = c.text;
    zkut::MaskConnectStrings(t);
    EXPECT_EQ(t, c.shown) << c.text;
  }
}

TEST(Text, StripCarriageReturns) {
  ZKST_String t("a\r\nb\r\r\xC3\xA9\r");
  ZKUT_Workbench::StripCarriageReturns(t);
  EXPECT_EQ(t.Text(), "a\nb\xC3\xA9");
}

TEST(CommandLines, SplitIntoWords) {
  struct Case {
    const char* line;
    std::vector<std::string> words;
  } cases[] = {{"prog a  b", {"prog", "a", "b"}},
               {"prog \"two words\" x", {"prog", "two words", "x"}},
               {"echo a;rm -rf x|y", {"echo", "a;rm", "-rf", "x|y"}},
               {"say \\\"q\\\"", {"say", "\"q\""}},
               {"p \"\"", {"p", ""}},
               {"   ", {}}};
  for (const Case& c : cases) EXPECT_EQ(zkut::SplitCommandLine(c.line), c.words) << c.line;
}

TEST_F(Utilities, InvokeCommandRunsAnArgvWithoutWaiting) {
  const std::string fifo = path("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The program is started directly: the shell here is the program, given its script as one word.
  ZKUT_Workbench::InvokeCommand(ZKST_String("/bin/sh -c \"echo started > '" + fifo + "'\""));
  std::ifstream in(fifo);  // blocks until the child writes
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "started");

  ZKMM_Message::Purge();
  EXPECT_EQ(StatusOf([] { ZKUT_Workbench::InvokeCommand(ZKST_String("/no/such/program arg")); }), 7143);
  EXPECT_EQ(const_cast<ZKMM_Message*>(ZKMM_Message::Pending(0))->Message().Text(), "Cannot start /no/such/program arg");
  EXPECT_EQ(StatusOf([] { ZKUT_Workbench::InvokeCommand(ZKST_String("  ")); }), 7143);
  ZKMM_Message::Purge();
  StatusOf([] { ZKUT_Workbench::InvokeCommand(ZKST_String("/no/such/tool bkuser/hush7@db")); });
  EXPECT_EQ(const_cast<ZKMM_Message*>(ZKMM_Message::Pending(0))->Message().Text(),
            "Cannot start /no/such/tool bkuser@db");
}

}  // namespace
