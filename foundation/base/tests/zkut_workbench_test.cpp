#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <set>
#include <thread>

#include "zkex_exception.h"
#include "zkfc_hooks.h"
#include "zkut_test_support.h"

namespace plat::res {
struct ResourceLibrary;
}
namespace zkut {
// The workbench's language resource library (the library's internals).
ZKFC_API const plat::res::ResourceLibrary* WorkbenchResources();
}  // namespace zkut

namespace {

using zkut_test::WorkbenchEnv;

class Workbench : public WorkbenchEnv {};

std::vector<std::string> g_events;

class RecordingExit : public ZKUT_Exit {
 public:
  explicit RecordingExit(std::string tag) : m_tag(std::move(tag)) {}
  ZKEL_Element* Clone() const override { return new RecordingExit(*this); }
  void Exit() override { g_events.push_back("exit " + m_tag); }

 private:
  std::string m_tag;
};

// Records the text of a message as the exit hook sees it.
class TextExit : public ZKUT_Exit {
 public:
  ZKEL_Element* Clone() const override { return new TextExit(*this); }
  void Exit() override {
    ZKST_String t;
    t.LoadMessage(7178);
    g_events.push_back("text " + t.Text());
  }
};

class PrintingExit : public ZKUT_Exit {
 public:
  explicit PrintingExit(std::string tag) : m_tag(std::move(tag)) {}
  ZKEL_Element* Clone() const override { return new PrintingExit(*this); }
  void Exit() override { std::fprintf(stderr, "[exit %s]", m_tag.c_str()); }

 private:
  std::string m_tag;
};

class RecordingRefresh : public ZKUT_Refresh {
 public:
  RecordingRefresh(std::string tag, long answer) : m_tag(std::move(tag)), m_answer(answer) {}
  ZKEL_Element* Clone() const override { return new RecordingRefresh(*this); }
  long Refresh(void*) override {
    g_events.push_back("refresh " + m_tag);
    return m_answer;
  }

 private:
  std::string m_tag;
  long m_answer;
};

class RecordingCancel : public ZKUT_Cancel {
 public:
  explicit RecordingCancel(std::string tag) : m_tag(std::move(tag)) {}
  ZKEL_Element* Clone() const override { return new RecordingCancel(*this); }
  void Cancel() override { g_events.push_back("cancel " + m_tag); }

 private:
  std::string m_tag;
};

TEST_F(Workbench, FirstRegistrationMakesTwoSlotsAndTheCopyIsCurrent) {
  ZKUT_Client c = MakeClient("Manager");
  ZKUT_Workbench::Register(c);
  ASSERT_EQ(ZKUT_Workbench::ClientCount(), 2);
  EXPECT_EQ(ZKUT_Workbench::Client(0)->Name().Text(), "ZK workbench");
  EXPECT_EQ(ZKUT_Workbench::Client(0)->Subkey().Text(), "ZKLIB1.5.5");
  EXPECT_EQ(ZKUT_Workbench::Client(1)->Name().Text(), "Manager");
  EXPECT_EQ(ZKUT_Workbench::Current(), ZKUT_Workbench::Client(1));
  EXPECT_NE(ZKUT_Workbench::Current(), &c);
  ZKST_String s;
  EXPECT_EQ(ZKUT_Workbench::ProductName(s).Text(), "Manager");
  EXPECT_EQ(ZKUT_Workbench::ProductVersion(s).Text(), "2.0");
  EXPECT_EQ(ZKUT_Workbench::ProductFacility(s).Text(), "TST");
  EXPECT_EQ(ZKUT_Workbench::ThreadId(), static_cast<long>(::gettid()));
}

TEST_F(Workbench, LogHoldsTheHeaderAndTheBannerInOrder) {
  ZKUT_Workbench::Register(MakeClient("Manager"));
  const std::string log = path("tamber/startlog");
  char host[64] = {};
  ::gethostname(host, sizeof host);
  const std::string computer = std::strlen(host) < 16 ? host : "nowhere";
  const std::string home = "H home=" + path("tamber") + "/";
  const std::vector<std::string> expected = {"MARGIN  TITLE", "Computer: " + computer, "Log:      " + log,
                                             std::string(80, '='), "", "",
                                             // the library's block
                                             "START", "", "----", "", "CLIENT", "", "N=ZK workbench V=1.5.5 F=ZKLIB",
                                             "K=ZKLIB1.5.5", "", "HOME", home, "", "R=ZK workbench", "", "----", "",
                                             // the new client's block
                                             "----", "", "CLIENT", "", "N=Manager V=2.0 F=TST", "K=KRVMGR1.5.5", "",
                                             "HOME", home, "", "R=Manager", "", "----", ""};
  EXPECT_EQ(Lines(ReadFile(log)), expected);
  // "wip_logfile" is absent: later lines stay out of the file.
  EXPECT_EQ(ZKUT_Workbench::IsWipLogFile(), 0);
  ZKUT_Workbench::PrintToLog(ZKST_String("later"));
  EXPECT_EQ(Lines(ReadFile(log)).size(), expected.size());
}

TEST_F(Workbench, LogFileNames) {
  struct Case {
    const char* log_file;
    const char* arg;
    const char* startlog;  // nullptr: the fixture's
    std::string expected;
  } cases[] = {
      {"${TEST}/own%1.log", "42", nullptr, "own42.log"},
      {"", "7", "${TEST}/start%1.log", "start7.log"},
      {"", "", "", "zklib.log"},
  };
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(::chdir(dir().c_str()), 0);
  for (const Case& c : cases) {
    auto expand = [&](std::string s) {
      const std::string mark = "${TEST}";
      if (auto p = s.find(mark); p != std::string::npos) s.replace(p, mark.size(), dir());
      return s;
    };
    if (c.startlog) SetReg("", "STARTLOG", expand(c.startlog));
    ZKUT_Client client = MakeClient("Logger");
    client.LogFile(ZKST_String(expand(c.log_file)));
    client.LogFileArg1(ZKST_String(c.arg));
    ZKUT_Workbench::Register(client);
    ZKUT_Workbench::Release();
    EXPECT_NE(ReadFile(path(c.expected)).find("R=Logger"), std::string::npos) << c.expected;
  }
  ASSERT_EQ(::chdir(cwd), 0);
}

TEST_F(Workbench, WipFlagsFollowTheSettings) {
  struct Case {
    const char* batch;
    const char* logfile;
    const char* logtable;
    const char* window;
    long flags;
  } cases[] = {{"1", "0", "0", "0", 1}, {"0", "1", "1", "0", 12}, {"0", "0", "0", "1", 2}, {"1", "1", "1", "1", 15}};
  for (const Case& c : cases) {
    SetReg("", "WIP_BATCH", c.batch);
    SetReg("", "WIP_LOGFILE", c.logfile);
    SetReg("", "WIP_LOGTABLE", c.logtable);
    SetReg("", "WIP_WINDOW", c.window);
    ZKUT_Workbench::Register(MakeClient("Flags"));
    EXPECT_EQ(ZKUT_Workbench::Current()->IsWipMessages(), c.flags);
    EXPECT_EQ(ZKUT_Workbench::IsWipMessages() != 0, c.flags != 0);
    {
      ZKUT_HideWip hide;
      EXPECT_EQ(ZKUT_Workbench::IsWipMessages(), 0);
      EXPECT_EQ(ZKUT_Workbench::IsShowMessages(), 0);
      EXPECT_EQ(ZKUT_Workbench::IsWipLog(), 0);
    }
    ZKUT_Workbench::Release();
  }
}

TEST_F(Workbench, PrintToLogWritesFormattedLinesWithoutCarriageReturns) {
  SetReg("", "WIP_LOGFILE", "1");
  ZKUT_Workbench::Register(MakeClient("Printer"));
  ZKUT_Workbench::PrintToLog(ZKST_String("a\r%1-%2\r"), ZKST_Arg("x"), ZKST_Arg(7L));
  ZKUT_Workbench::PrintToLog(7183, ZKST_Arg("key"));
  ZKUT_Workbench::PrintToLog(ZKST_String("logon %1 done"), ZKST_Arg("bkuser/hush7@db"));
  std::vector<std::string> lines = Lines(ReadFile(path("tamber/startlog")));
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[lines.size() - 3], "ax-7");
  EXPECT_EQ(lines[lines.size() - 2], "K=key");
  EXPECT_EQ(lines.back(), "logon bkuser@db done");
}

TEST_F(Workbench, UnRegisterMovesTheCurrentClientAndReleasesAtTheEnd) {
  ZKUT_Workbench::Register(MakeClient("First"));
  ZKUT_Workbench::Register(MakeClient("Second"));
  ASSERT_EQ(ZKUT_Workbench::ClientCount(), 3);
  ZKUT_Workbench::UnRegister(ZKST_String("second"));  // case-sensitive: no match
  EXPECT_EQ(ZKUT_Workbench::ClientCount(), 3);
  ZKUT_Workbench::UnRegister(ZKST_String("Second"));
  EXPECT_EQ(ZKUT_Workbench::Current()->Name().Text(), "First");
  ZKUT_Workbench::UnRegister(ZKST_String("First"));
  EXPECT_EQ(ZKUT_Workbench::Current()->Name().Text(), "ZK workbench");
  ZKUT_Workbench::UnRegister(ZKST_String("ZK workbench"));
  EXPECT_FALSE(ZKUT_Workbench::Exists());
  EXPECT_EQ(ZKUT_Workbench::Current(), nullptr);
  ZKST_String s("unchanged");
  EXPECT_EQ(ZKUT_Workbench::ProductName(s).Text(), "unchanged");
  EXPECT_EQ(ZKUT_Workbench::IsDebugFlag('A'), 0);
  EXPECT_FALSE(ZKUT_Lock::IsInitialized());
}

TEST_F(Workbench, ClientNamedByMessage) {
  ZKUT_Client c = MakeClient("");
  c.Name(7001L);
  EXPECT_EQ(c.NameMessage(), 7001);
  ZKUT_Workbench::Register(c);
  EXPECT_EQ(ZKUT_Workbench::Current()->Name().Text(), "Named Client");
  ZKUT_Workbench::UnRegister(7001L);
  EXPECT_EQ(ZKUT_Workbench::ClientCount(), 1);
  EXPECT_STREQ(ZKUT_Client::Mask(), "ZKCLIENT_%1");
}

TEST_F(Workbench, ClientCopiesCloneHooksAndLeaveTheLog) {
  ZKUT_Client a = MakeClient("A");
  a.LogFile(ZKST_String("x.log"));
  a.LogFileArg1(ZKST_String("1"));
  a.SetExitCallback(RecordingExit("one"));
  a.SetCancelCallback(RecordingCancel("c1"));
  a.Report(new ZKUT_FileLogWriter(ZKST_String("x.log")));
  ZKUT_Client b(a);
  EXPECT_EQ(b.LogFile().Text(), "");
  EXPECT_EQ(b.LogFileArg1().Text(), "");
  EXPECT_EQ(b.Report(), nullptr);
  EXPECT_EQ(b.ExitCallbackCount(), 1);
  ZKUT_Client c;
  c = a;
  EXPECT_EQ(c.LogFile().Text(), "x.log");
  EXPECT_EQ(c.Report(), nullptr);
  g_events.clear();
  b.Exit();
  c.Cancel();
  EXPECT_EQ(g_events, (std::vector<std::string>{"exit one", "cancel c1"}));
}

TEST_F(Workbench, CancelHooksAreAStack) {
  ZKUT_Client c;
  g_events.clear();
  c.Cancel();  // none: nothing
  c.SetCancelCallback(RecordingCancel("first"));
  c.SetCancelCallback(RecordingCancel("second"));
  c.Cancel();
  c.RemoveCancelCallback();
  c.Cancel();
  c.RemoveCancelCallback();
  c.RemoveCancelCallback();  // empty: nothing
  c.Cancel();
  EXPECT_EQ(g_events, (std::vector<std::string>{"cancel second", "cancel first"}));
}

TEST_F(Workbench, RefreshStopsAtTheFirstHookThatAnswers) {
  ZKUT_Workbench::Register(MakeClient("One"));
  ZKUT_Workbench::SetRefreshCallback(RecordingRefresh("one", 0));
  ZKUT_Workbench::Register(MakeClient("Two"));
  ZKUT_Workbench::SetRefreshCallback(RecordingRefresh("two", 1));
  ZKUT_Workbench::Register(MakeClient("Three"));
  ZKUT_Workbench::SetRefreshCallback(RecordingRefresh("three", 0));
  g_events.clear();
  ZKUT_Workbench::Refresh();
  EXPECT_EQ(g_events, (std::vector<std::string>{"refresh three", "refresh two"}));
}

TEST_F(Workbench, RefreshReachesTheClientsAfterEveryChangeOfTheTable) {
  ZKUT_Workbench::Register(MakeClient("One"));
  ZKUT_Workbench::SetRefreshCallback(RecordingRefresh("one", 0));
  ZKUT_Workbench::UnRegister(ZKST_String("One"));
  ZKUT_Workbench::UnRegister(ZKST_String("ZK workbench"));
  ASSERT_FALSE(ZKUT_Workbench::Exists());
  g_events.clear();
  ZKUT_Workbench::Refresh();
  EXPECT_TRUE(g_events.empty());
  // Registered again after the release: the new client's hook runs.
  ZKUT_Workbench::Register(MakeClient("Two"));
  ZKUT_Workbench::SetRefreshCallback(RecordingRefresh("two", 0));
  ZKUT_Workbench::Refresh();
  EXPECT_EQ(g_events, std::vector<std::string>{"refresh two"});
  ZKUT_Workbench::Release();
  g_events.clear();
  ZKUT_Workbench::Refresh();
  EXPECT_TRUE(g_events.empty());
}

TEST_F(Workbench, RefreshUnwindsACancelledThread) {
  ZKUT_Workbench::Register(MakeClient("One"));
  static bool pressed;
  m_plain.isCancelEnabled = [](long) { return true; };
  m_plain.cancelPressed = [](long) { return pressed; };
  pressed = false;
  EXPECT_NO_THROW(ZKUT_Workbench::Refresh());
  pressed = true;
  try {
    ZKUT_Workbench::Refresh();
    ADD_FAILURE() << "no warning";
  } catch (const ZKEX_Warning& w) {
    EXPECT_EQ(w.Status(), 7011);
  }
}

TEST_F(Workbench, ReleaseRunsExitHooksLastClientFirst) {
  ZKUT_Workbench::Register(MakeClient("One"));
  ZKUT_Workbench::SetExitCallback(RecordingExit("one-a"));
  ZKUT_Workbench::SetExitCallback(RecordingExit("one-b"));
  ZKUT_Workbench::Register(MakeClient("Two"));
  ZKUT_Workbench::SetExitCallback(RecordingExit("two"));
  ZKUT_Workbench::SetExitCallback(TextExit());
  g_events.clear();
  ZKUT_Workbench::Release();
  EXPECT_EQ(g_events, (std::vector<std::string>{"exit two", "text CLIENT", "exit one-a", "exit one-b"}));
  EXPECT_EQ(zkut::WorkbenchResources(), nullptr);
}

TEST_F(Workbench, UnRegisterRunsTheRemovedClientsExitHooks) {
  ZKUT_Workbench::Register(MakeClient("One"));
  ZKUT_Workbench::SetExitCallback(RecordingExit("one"));
  ZKUT_Workbench::Register(MakeClient("Two"));
  g_events.clear();
  ZKUT_Workbench::UnRegister(ZKST_String("One"));
  EXPECT_EQ(g_events, (std::vector<std::string>{"exit one"}));
  ZKUT_Workbench::Release();
  EXPECT_EQ(g_events.size(), 1u);
}

TEST_F(Workbench, ExitHooksRunAtProcessExit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ZKUT_Workbench::Register(MakeClient("One"));
        ZKUT_Workbench::SetExitCallback(PrintingExit("one"));
        ZKUT_Workbench::Register(MakeClient("Two"));
        ZKUT_Workbench::SetExitCallback(PrintingExit("two-a"));
        ZKUT_Workbench::SetExitCallback(PrintingExit("two-b"));
        std::exit(3);
      },
      ::testing::ExitedWithCode(3), "\\[exit two-a\\]\\[exit two-b\\]\\[exit one\\]");
}

TEST_F(Workbench, EndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The resource library and its fallback are missing: the fixed text, exit 0.
  EXPECT_EXIT(
      {
        SetEnv("TAMBER_RESOURCES", path("nothing"));
        ZKUT_Workbench::Register(MakeClient("One"));
      },
      ::testing::ExitedWithCode(0), "ZK-7096: Unable to load resource dll : ZKFCUS\r\n");
  // "startlog" found nowhere.
  EXPECT_EXIT(
      {
        plat::reg::DeleteValue(plat::reg::Root::LocalMachine, plat::testing::kSettingsRoot, "STARTLOG");
        ZKUT_Workbench::Register(MakeClient("One"));
      },
      ::testing::ExitedWithCode(1),
      "Missing startlog root=SOFTWARE.TAMBER cur=SOFTWARE.TAMBER.KRVMGR1.5.5 lib=SOFTWARE.TAMBER.ZKLIB1.5.5 "
      "client=One");
  // An empty home: the text in the log and on the screen, exit 1.
  EXPECT_EXIT(
      {
        SetReg("", "HOME", "");
        ZKUT_Workbench::Register(MakeClient("One"));
      },
      ::testing::ExitedWithCode(1), "Empty home home of One");
  // The log cannot be opened.
  EXPECT_EXIT(
      {
        SetReg("", "STARTLOG", path("missing/deeper/log"));
        ZKUT_Workbench::Register(MakeClient("One"));
      },
      ::testing::ExitedWithCode(1), "No log .*missing/deeper/log for One");
}

TEST_F(Workbench, EmptyHomeIsWrittenToTheLog) {
  SetReg("", "HOME", "");
  const std::string log = path("tamber/startlog");
  GTEST_FLAG_SET(death_test_style, "fast");  // the child writes into this test's directory
  EXPECT_EXIT(ZKUT_Workbench::Register(MakeClient("One")), ::testing::ExitedWithCode(1), "");
  std::vector<std::string> lines = Lines(ReadFile(log));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Empty home home of One");
}

TEST_F(Workbench, LanguageFallsBackToUS) {
  void* h = ZKUT_Workbench::LoadResourceDLL(ZKST_String("ZKFC"), ZKST_String("XX"));
  EXPECT_NE(h, nullptr);
  EXPECT_EQ(h, ZKUT_Workbench::LoadResourceDLL(ZKST_String("ZKFC"), ZKST_String("")));
}

TEST_F(Workbench, ConcurrentRegistrationsKeepTheTableConsistent) {
  ZKUT_Workbench::Register(MakeClient("Main"));
  std::atomic<int> ready{0};
  auto work = [&](const char* a, const char* b) {
    ++ready;
    while (ready.load() < 2) {
    }
    ZKUT_Workbench::Register(MakeClient(a));
    ZKUT_Workbench::Register(MakeClient(b));
    ZKUT_Workbench::UnRegister(ZKST_String(a));
  };
  std::thread t1(work, "T1a", "T1b"), t2(work, "T2a", "T2b");
  t1.join();
  t2.join();
  ASSERT_EQ(ZKUT_Workbench::ClientCount(), 4);
  std::set<std::string> names;
  for (long i = 0; i < 4; ++i) names.insert(ZKUT_Workbench::Client(i)->Name().Text());
  EXPECT_EQ(names, (std::set<std::string>{"ZK workbench", "Main", "T1b", "T2b"}));
  EXPECT_EQ(ZKUT_Workbench::Current(), ZKUT_Workbench::Client(3));
}

TEST_F(Workbench, SixthClientGrowsTheTable) {
  for (int i = 0; i < 6; ++i) ZKUT_Workbench::Register(MakeClient(("C" + std::to_string(i)).c_str()));
  EXPECT_EQ(ZKUT_Workbench::ClientCount(), 7);
  EXPECT_EQ(ZKUT_Workbench::Current()->Name().Text(), "C5");
}

TEST_F(Workbench, ThreadRegistrySeam) {
  ZKUT_Workbench::Register(MakeClient("One"));
  ZKUT_Workbench::Register(MakeClient("Two"));  // the main thread is entered once
  ASSERT_NE(ZKUT_Workbench::ThreadRegistry(), nullptr);
  EXPECT_EQ(ZKUT_Workbench::ThreadRegistry()->Count(), 1);
}

}  // namespace

namespace {

// The library's own resource library, as shipped.
class ShippedTexts : public plat::testing::TempEnv {
 protected:
  void SetUp() override {
    TempEnv::SetUp();
    m_plain.newLogWriter = [](const ZKST_String& name) -> ZKUT_LogWriter* { return new ZKUT_FileLogWriter(name); };
    m_guard.emplace(m_plain);
  }
  void TearDown() override {
    ZKUT_Workbench::Release();
    m_guard.reset();
    TempEnv::TearDown();
  }
  zkfc_test::Environment m_plain;
  std::optional<ZKUT_ScopedEnvironment> m_guard;
};

TEST_F(ShippedTexts, BannerAndKinds) {
  ZKUT_Client c;
  c.Name("Manager");
  c.Version(ZKST_String("1.5.5"));
  c.Facility(ZKST_String("KRV"));
  c.Subkey(ZKST_String("KRVMGR1.5.5"));
  c.Home(ZKST_String("home"));
  ZKUT_Workbench::Register(c);
  const std::string log = ReadFile(path("tamber/startlog"));
  EXPECT_NE(log.find("\n  ZK workbench, version 1.5.5, facility ZKLIB\n  Registry key: ZKLIB1.5.5\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("\nManager is registered.\n"), std::string::npos) << log;
  ZKST_String out;
  EXPECT_EQ(ZKUT_Workbench::GetName(401, ZKST_String("SALES"), out).Text(), "Table, 'SALES',");
  EXPECT_EQ(
      ZKUT_Workbench::FormatPath(out, 505, ZKST_String("A"), ZKST_String(), ZKST_String(), ZKST_String("B")).Text(),
      "public synonym 'A.B'");
  // Every object kind has a display text.
#define HAS_TEXT(code, ...) EXPECT_TRUE(ZKUT_Workbench::Symbol(code, out).IsNotEmpty()) << code;
  ZK_TYPE_KINDS(HAS_TEXT, HAS_TEXT)
#undef HAS_TEXT
  EXPECT_TRUE(ZKUT_Workbench::Symbol(1, out).IsNotEmpty());
}

}  // namespace

namespace {

class Accessors : public zkut_test::WorkbenchEnv {};

TEST_F(Accessors, DoNothingWithoutAWorkbenchAndActOnTheCurrentClient) {
  ZKST_String s("before");
  ZKUT_Workbench::SetUser(ZKST_String("nobody"));
  EXPECT_EQ(ZKUT_Workbench::GetUser(s).Text(), "before");
  ZKUT_Workbench::SessionId(5);
  EXPECT_EQ(ZKUT_Workbench::SessionId(), 0);
  EXPECT_EQ(ZKUT_Workbench::ThreadId(), 0);
  ZKUT_Workbench::SetWipBatch(1);
  EXPECT_EQ(ZKUT_Workbench::IsWipBatch(), 0);

  ZKUT_Workbench::Register(MakeClient("One"));
  ZKUT_Workbench::SetUser(ZKST_String("BKUSER"));
  EXPECT_EQ(ZKUT_Workbench::GetUser(s).Text(), "BKUSER");
  ZKUT_Workbench::SessionId(42);
  EXPECT_EQ(ZKUT_Workbench::Current()->SessionId(), 42);
  EXPECT_EQ(ZKUT_Workbench::StartLog().Text(), "zklib.log");
  const struct {
    void (*set)(long);
    long (*test)();
    long bit;
  } bits[] = {{ZKUT_Workbench::SetWipBatch, ZKUT_Workbench::IsWipBatch, 1},
              {ZKUT_Workbench::SetWipWindow, ZKUT_Workbench::IsWipWindow, 2},
              {ZKUT_Workbench::SetWipLogFile, ZKUT_Workbench::IsWipLogFile, 4},
              {ZKUT_Workbench::SetWipLogTable, ZKUT_Workbench::IsWipLogTable, 8}};
  for (const auto& b : bits) {
    ZKUT_Workbench::Current()->ClearWipFlag(15);
    b.set(1);
    EXPECT_EQ(ZKUT_Workbench::Current()->IsWipMessages(), b.bit);
    EXPECT_NE(b.test(), 0);
    EXPECT_EQ(ZKUT_Workbench::IsWipLog() != 0, b.bit == 4 || b.bit == 8);
    b.set(0);
    EXPECT_EQ(b.test(), 0);
  }
}

TEST_F(Accessors, ProcessHandlers) {
  try {
    ZKUT_Workbench::ErrorHandler();
    ADD_FAILURE() << "returned";
  } catch (const ZKEX_VirtualMemoryError& e) {
    EXPECT_EQ(e.Status(), 7091);
  }
  static std::vector<long> cancelled;
  static bool enabled;
  cancelled.clear();
  m_plain.isCancelEnabled = [](long) { return enabled; };
  m_plain.setCancelled = [](long id) { cancelled.push_back(id); };
  enabled = false;
  ZKUT_Workbench::TrapCtrlC(2);
  enabled = true;
  ZKUT_Workbench::TrapCtrlC(2);
  EXPECT_EQ(cancelled, (std::vector<long>{0}));
}

}  // namespace
