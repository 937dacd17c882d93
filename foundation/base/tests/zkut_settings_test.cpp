/*
 * Exercises the workbench's settings lookups by planting values and reading them back through
 * ZKUT_Workbench. The fixture registers a client, so a setting is sought in the client's registry
 * key, the library's key, the root key and the environment, and then falls back to the default.
 * SetReg plants registry values, the fixture's own SetEnv plants environment variables, and
 * ZKUT_Workbench::SetEnv writes to the client's key. Refused values surface as exceptions, while
 * missing or circular settings end the process and so run as death tests. The last test needs that
 * no workbench exists.
 */
#include <string>

#include "zkex_exception.h"
#include "zkmm_message.h"
#include "zkut_test_support.h"

namespace {

using zkut_test::ManagerEnv;

// A registered manager client (subkey KRVMGR1.5.5) over the library's client.
class Settings : public ManagerEnv {
 protected:
  // The default of -999 marks the setting as required: when it is found nowhere the process ends
  // instead of returning. Pass a real default wherever absence is an expected outcome.
  static std::string Text(const char* name, const char* def = "-999") {
    ZKST_String out;
    ZKUT_Workbench::Getenv(ZKST_String(name), out, ZKST_String(def));
    return out.Text();
  }
  static std::string Path(const char* name, const char* def = "-999") {
    ZKST_String out;
    ZKUT_Workbench::Getpath(ZKST_String(name), out, ZKST_String(def));
    return out.Text();
  }
  // Gives 0 when the write went through, otherwise the status of the exception, so one comparison
  // covers both outcomes.
  static long StatusOfSetEnv(const char* name) {
    try {
      ZKUT_Workbench::SetEnv(ZKST_String(name), ZKST_String("v"));
    } catch (const ZKEX_Exception& e) {
      return e.Status();
    }
    return 0;
  }
  // Looks at the first pending message without removing it; 0 means none is pending. Purge
  // beforehand if an earlier message could be mistaken for the expected one.
  static long PendingNumber() {
    const ZKMM_Message* m = ZKMM_Message::Pending(0);
    return m ? m->Id() : 0;
  }
};

TEST_F(Settings, LookupOrder) {
  // Each level hides the ones after it.
  SetReg("", "ZK_ORDER", "root");
  // Values are added from the weakest level upwards and none is removed, so each new one has to
  // win over those already planted.
  SetEnv("zk_order", "environment");
  EXPECT_EQ(Text("zk_order", "default"), "root");
  SetReg("ZKLIB1.5.5", "ZK_ORDER", "library");
  EXPECT_EQ(Text("zk_order", "default"), "library");
  SetReg("KRVMGR1.5.5", "ZK_ORDER", "client");
  EXPECT_EQ(Text("zk_order", "default"), "client");
  // The environment is searched under the name as given, the registry in upper case.
  SetEnv("zk_env_only", "from env");
  EXPECT_EQ(Text("zk_env_only", "default"), "from env");
  EXPECT_EQ(Text("ZK_ENV_ONLY", "default"), "default");
  SetEnv("zk_empty", "");
  // A variable that is set but empty counts as found, so the default is not used.
  EXPECT_EQ(Text("zk_empty", "default"), "");
  EXPECT_EQ(Text("zk_nowhere", "default"), "default");
  SetReg("", "DEBUG_FLAGS", "XY");
  EXPECT_EQ(Text("debug_flags"), "XY");
}

// A resolved reference is joined like a directory, with a slash after it: HOME is /app, so
// ${home}log gives /app/log. Nested, INNER becomes /app/sub and ${inner}x becomes /app/sub/x. A
// lone $ or an unclosed ${ stays as plain text.
TEST_F(Settings, Expansion) {
  SetReg("", "HOME", "/app");
  struct Case {
    const char* value;
    std::string expected;
  } cases[] = {
      {"${home}log", "/app/log"},       {"tail ${home", "tail ${home"}, {"a$b${home}", "a$b/app/"}, {"$", "$"},
      {"$$${home}", "$$/app/"},         {"${inner}x", "/app/sub/x"},  // a setting that refers to a setting
      {"${home}${home}", "/app//app/"},
  };
  SetReg("", "INNER", "${home}sub");
  for (const Case& c : cases) {
    SetReg("KRVMGR1.5.5", "ZK_VALUE", c.value);
    EXPECT_EQ(Text("zk_value"), c.expected) << c.value;
  }
  // Only registry values are expanded.
  SetEnv("zk_envref", "${home}");
  EXPECT_EQ(Text("zk_envref"), "${home}");
  EXPECT_EQ(Text("zk_noref", "${home}"), "${home}");
}

// A slash is added unless the value already ends in a slash or backslash, so C:\dir becomes
// C:\dir/. An empty value stays empty and does not turn into the root directory.
TEST_F(Settings, Getpath) {
  struct Case {
    const char* value;
    const char* expected;
  } cases[] = {{"/dir", "/dir/"}, {"/dir/", "/dir/"}, {"C:\\dir\\", "C:\\dir\\"}, {"C:\\dir", "C:\\dir/"}, {"", ""}};
  for (const Case& c : cases) {
    SetReg("", "ZK_PATH", c.value);
    EXPECT_EQ(Path("zk_path"), c.expected) << c.value;
  }
}

// The default passes through the limits as well: with default 0 and range 1 to 10, a missing
// setting gives 1. Likewise 99 drops to 10, -5 rises to 1, and the blanks around 7 are ignored.
TEST_F(Settings, IntegerLookupClampsAndChecks) {
  struct Case {
    const char* value;  // nullptr: found nowhere
    long expected;
  } cases[] = {{nullptr, 1}, {"99", 10}, {" 7 ", 7}, {"-5", 1}, {"", 1}};
  for (const Case& c : cases) {
    // The missing case deletes the value instead of writing an empty one, because an empty
    // registry value still counts as found.
    if (c.value)
      SetReg("", "ZK_INT", c.value);
    else
      plat::reg::DeleteValue(plat::reg::Root::LocalMachine, plat::testing::kSettingsRoot, "ZK_INT");
    // Starts outside the range 1 to 10, so a lookup that left it untouched would fail the
    // comparison.
    long v = -1;
    ZKUT_Workbench::Getenv(ZKST_String("zk_int"), v, 0, 1, 10);
    EXPECT_EQ(v, c.expected) << (c.value ? c.value : "(none)");
  }
  SetReg("", "ZK_INT", "7x");
  try {
    // Text after the digits makes the whole value invalid; the 7 is not salvaged. The same number
    // arrives both in the exception and as a pending message.
    ZKUT_Workbench::GetEnvInt(ZKST_String("zk_int"), 0);
    ADD_FAILURE() << "7x accepted";
  } catch (const ZKEX_Exception& e) {
    EXPECT_EQ(e.Status(), 7038);
    EXPECT_EQ(PendingNumber(), 7038);
  }
  const struct {
    const char* value;
    long expected;
  } bools[] = {{"5", 1}, {"-3", 0}, {"0", 0}, {"1", 1}};
  // Positive numbers read as 1, zero and negative ones as 0.
  for (const auto& b : bools) {
    SetReg("", "ZK_BOOL", b.value);
    EXPECT_EQ(ZKUT_Workbench::GetEnvBool(ZKST_String("zk_bool")), b.expected) << b.value;
  }
}

TEST_F(Settings, RealLookup) {
  double v = 0;
  // A limit of -999.0 means no limit on that side, otherwise the upper one would pull the result
  // down to -999. The default is rounded to two decimals, 0.126 to 0.13.
  ZKUT_Workbench::Getenv(ZKST_String("zk_real"), v, 0.126, -999.0, -999.0);
  EXPECT_DOUBLE_EQ(v, 0.13);
  SetReg("", "ZK_REAL", "2.5");
  // Only the upper limit is active here, and it cuts 2.5 to 1.0.
  ZKUT_Workbench::Getenv(ZKST_String("zk_real"), v, 0.0, -999.0, 1.0);
  EXPECT_DOUBLE_EQ(v, 1.0);
  SetReg("", "ZK_REAL", "two");
  try {
    ZKUT_Workbench::Getenv(ZKST_String("zk_real"), v, 0.0, -999.0, -999.0);
    ADD_FAILURE() << "two accepted";
  } catch (const ZKEX_Exception& e) {
    EXPECT_EQ(e.Status(), 7037);
  }
}

TEST_F(Settings, DebugFlags) {
  SetReg("", "DEBUG_FLAGS", "Ab");
  // Each character is a flag of its own and case matters: Ab sets A and b, but not a.
  EXPECT_EQ(ZKUT_Workbench::IsDebugFlag('A'), 1);
  EXPECT_EQ(ZKUT_Workbench::IsDebugFlag('a'), 0);
  EXPECT_EQ(ZKUT_Workbench::IsDebugFlag('b'), 1);
  // Read once per client.
  SetReg("", "DEBUG_FLAGS", "Z");
  EXPECT_EQ(ZKUT_Workbench::IsDebugFlag('Z'), 0);
  // The registry value goes too, so neither the flags held for the client nor the registry can
  // still supply a Z.
  ZKUT_Workbench::SetDebugFlags(ZKST_String(""));
  plat::reg::DeleteValue(plat::reg::Root::LocalMachine, plat::testing::kSettingsRoot, "DEBUG_FLAGS");
  for (char c : std::string("AbZ")) EXPECT_EQ(ZKUT_Workbench::IsDebugFlag(c), 0);
}

TEST_F(Settings, SetEnvWritesTheClientsKeyInUpperCase) {
  ZKUT_Workbench::SetEnv(ZKST_String("zk_Written"), ZKST_String("value"));
  ZKUT_Workbench::SetEnv(ZKST_String("zk_number"), -12L);
  const std::string key = std::string(plat::testing::kSettingsRoot) + "\\KRVMGR1.5.5";
  std::vector<plat::reg::Value> values = plat::reg::EnumValues(plat::reg::Root::LocalMachine, key);
  std::vector<std::pair<std::string, std::string>> got;
  for (const auto& v : values) got.emplace_back(v.name, v.text);
  // Compares the whole key, so a stray extra value would fail as well. The number is stored as the
  // text -12.
  EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>>{{"ZK_WRITTEN", "value"}, {"ZK_NUMBER", "-12"}}));
  EXPECT_EQ(Text("zk_written"), "value");
}

TEST_F(Settings, OverLongTextsAreRefusedOrSkipped) {
  // Reading: a value of more than 254 characters does not count; the search goes on.
  SetReg("KRVMGR1.5.5", "ZK_LONG", std::string(255, 'x'));
  SetReg("", "ZK_LONG", "short");
  EXPECT_EQ(Text("zk_long"), "short");
  // 254 characters is the longest value that counts, and it hides the short one in the root key
  // again.
  SetReg("KRVMGR1.5.5", "ZK_LONG", std::string(254, 'y'));
  EXPECT_EQ(Text("zk_long"), std::string(254, 'y'));
  // Writing: refused with 7087 before anything is written.
  const struct { std::string name, value; } cases[] = {{"zk_big", std::string(255, 'v')}, {std::string(256, 'n'), "v"}};
  for (const auto& c : cases) {
    // Without this the second case could pass on the 7087 left pending by the first.
    ZKMM_Message::Purge();
    try {
      ZKUT_Workbench::SetEnv(ZKST_String(c.name), ZKST_String(c.value));
      ADD_FAILURE() << "written";
    } catch (const ZKEX_Error& e) {
      EXPECT_EQ(e.Status(), 7087);
      EXPECT_EQ(PendingNumber(), 7087);
    }
  }
  const std::string key = std::string(plat::testing::kSettingsRoot) + "\\KRVMGR1.5.5";
  EXPECT_FALSE(plat::reg::QueryString(plat::reg::Root::LocalMachine, key, "ZK_BIG").has_value());
}

TEST_F(Settings, OverLongKeyPathIsSkipped) {
  const std::string subkey(300, 'K');
  // The client registered last is the one whose key is used. Its path is too long to open, so
  // reading moves on to the library's key, whereas writing has no other key to turn to and is
  // refused.
  ZKUT_Workbench::Register(MakeClient("Long", subkey.c_str()));
  SetReg("ZKLIB1.5.5", "ZK_LIBVALUE", "from library key");
  EXPECT_EQ(Text("zk_libvalue"), "from library key");
  EXPECT_EQ(StatusOfSetEnv("zk_x"), 7087);
}

TEST_F(Settings, MissingSettingsEndTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Serves first as a format for the setting's name, then as a regular expression, in which the
  // dots also match the separators of the key paths.
  const char* expected =
      "Missing %s root=SOFTWARE.TAMBER cur=SOFTWARE.TAMBER.KRVMGR1.5.5 lib=SOFTWARE.TAMBER.ZKLIB1.5.5 client=Manager";
  char buf[256];
  std::snprintf(buf, sizeof buf, expected, "zk_absent");
  EXPECT_EXIT(Text("zk_absent"), ::testing::ExitedWithCode(1), buf);
  EXPECT_EXIT(ZKUT_Workbench::GetEnvBool(ZKST_String("zk_absent")), ::testing::ExitedWithCode(1), buf);
  // For integers too a default of -999 means required; GetEnvBool without a default behaves the
  // same way.
  EXPECT_EXIT(ZKUT_Workbench::GetEnvInt(ZKST_String("zk_absent"), -999), ::testing::ExitedWithCode(1), buf);
  // An unknown reference names the setting it refers to.
  std::snprintf(buf, sizeof buf, expected, "unknown");
  EXPECT_EXIT(
      {
        SetReg("", "ZK_REF", "${unknown}x");
        Text("zk_ref");
      },
      ::testing::ExitedWithCode(1), buf);
  // The client's key is missing: SetEnv cannot write.
  std::snprintf(buf, sizeof buf, expected, "zk_new");
  // The key is deleted inside the statement, so the child process removes it just before the
  // write.
  EXPECT_EXIT(
      {
        plat::reg::DeleteKey(plat::reg::Root::LocalMachine,
                             std::string(plat::testing::kSettingsRoot) + "\\KRVMGR1.5.5");
        ZKUT_Workbench::SetEnv(ZKST_String("zk_new"), ZKST_String("v"));
      },
      ::testing::ExitedWithCode(1), buf);
}

TEST_F(Settings, SelfReferencesEndWithAMessageInsteadOfLooping) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The message names the setting that is reached again. In the next case zk_a leads to zk_b and
  // back to zk_a, so zk_a is named.
  EXPECT_EXIT(
      {
        SetReg("", "ZK_SELF", "a${zk_self}");
        Text("zk_self");
      },
      ::testing::ExitedWithCode(1), "Loop zk_self in SOFTWARE.TAMBER");
  EXPECT_EXIT(
      {
        SetReg("", "ZK_A", "${zk_b}");
        SetReg("", "ZK_B", "${zk_a}");
        Text("zk_a");
      },
      ::testing::ExitedWithCode(1), "Loop zk_a in SOFTWARE.TAMBER");
  // Through the environment, which is not expanded itself: the text keeps growing.
  EXPECT_EXIT(
      {
        SetEnv("zk_grow", "${zk_grow}");
        SetReg("", "ZK_START", "${zk_grow}");
        Text("zk_start");
      },
      ::testing::ExitedWithCode(1), "Loop ZK_START in ");
}

TEST(SettingsWithoutWorkbench, EnvironmentAndDefaultOnly) {
  // Holds only because the fixtures release their workbench in TearDown; a test that left one
  // behind would stop this one here.
  ASSERT_FALSE(ZKUT_Workbench::Exists());
  ZKST_String out;
  ::setenv("zk_nowb", "env", 1);
  ZKUT_Workbench::Getenv(ZKST_String("zk_nowb"), out, ZKST_String("d"));
  EXPECT_EQ(out.Text(), "env");
  ::unsetenv("zk_nowb");
  ZKUT_Workbench::Getenv(ZKST_String("zk_nowb"), out, ZKST_String("d"));
  EXPECT_EQ(out.Text(), "d");
  EXPECT_EQ(ZKUT_Workbench::IsDebugFlag('A'), 0);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The empty pattern matches any error output, so only the exit code is checked.
  EXPECT_EXIT(ZKUT_Workbench::Getenv(ZKST_String("zk_nowb"), out, ZKST_String("-999")), ::testing::ExitedWithCode(1),
              "");
}

}  // namespace
