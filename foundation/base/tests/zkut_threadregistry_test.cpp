/*
 * Starts, lists, cancels and retires threads through ZKUT_ThreadRegistry and checks what the
 * registry reports at each stage. Registering a client enters the calling thread as MAIN, and the
 * first started thread brings a monitor entry with it. An ended thread keeps its entry, and with
 * it its exit code, until a pass by CheckPass or the monitor removes it. Cancelling marks a thread
 * and queues message 7011; the marked thread then unwinds with a ZKEX_Warning at its next cancel
 * point. Workers are held at gates, which TearDown opens before it releases the workbench.
 */
#include "zkut_threadregistry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "plat/resources.h"
#include "zkex_exception.h"
#include "zkfc_runtime_test_support.h"
#include "zkfl_buffer_channel.h"
#include "zkfl_gui_channel.h"
#include "zkut_workbench.h"
#include "zkwz_wip.h"

namespace {

using Clock = std::chrono::steady_clock;

// Waits for a condition that another thread brings about; false when it
// has not come within a generous bound (so that a fault fails, not hangs).
bool Eventually(const std::function<bool()>& condition) {
  const auto until = Clock::now() + std::chrono::seconds(30);
  // The condition comes before the clock, so one that already holds returns at once without
  // sleeping. It runs on the calling thread and may run many times, so it should only observe.
  while (!condition()) {
    if (Clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// A gate that worker threads wait at until the test opens it.
struct Gate {
  std::mutex m;
  std::condition_variable cv;
  // Guarded by m. Nothing sets it back to false, so a thread that arrives after Open passes
  // straight through.
  bool open = false;
  void Open() {
    {
      // Setting the flag under the mutex keeps a waiter from reading it as false and then missing
      // the notification before it falls asleep.
      std::lock_guard g(m);
      open = true;
    }
    cv.notify_all();
  }
  // False when the gate stayed shut for the whole bound.
  bool Wait() {
    std::unique_lock g(m);
    // The predicate covers both a gate opened before the wait began and a wakeup without cause.
    return cv.wait_for(g, std::chrono::seconds(30), [&] { return open; });
  }
};

class ThreadTest : public zkfc_runtime_test::Test {
 protected:
  void SetUp() override {
    Test::SetUp();
    // The texts must be in place before the caches are cleared, or lookups could still be answered
    // from an earlier test's library.
    WriteFile("res/ZKFCUS/strings.msg",
              "7011\tCancelled: %1\n7809\tMAIN\n7146\tNo thread\n7147\tRunning\n7029\tNo file %1\n");
    SetEnv("TAMBER_RESOURCES", path("res"));
    plat::res::ClearResourceCaches();
    breaks_.clear();
    // Records the thread ids in place of breaking connections. The list is static, so the lambda
    // needs no capture, and for the same reason it has to be emptied for each test.
    env().breakConnections = [](unsigned long id) { breaks_.push_back(id); };
  }
  void TearDown() override {
    // Comes first, so that workers still at a gate can end now and do not wait out their 30
    // seconds.
    OpenGates();
    ZKUT_Workbench::Release();
    // The released workbench's monitor ends when woken.
    ZKUT_ThreadRegistry::MonitorInterval(60000);
    // Waiting here keeps this test's monitor from running on into the next test.
    EXPECT_TRUE(Eventually([] { return !ZKUT_ThreadRegistry::MonitorRunning(); }));
    plat::res::ClearResourceCaches();
    Test::TearDown();
  }
  static void Register() {
    ZKUT_Client c;
    c.Name(ZKST_String("Runtime test"));
    c.Version(ZKST_String("2.0"));
    c.Facility(ZKST_String("TST"));
    c.Subkey(ZKST_String("KRVMGR1.5.5"));
    c.Home(ZKST_String("home"));
    ZKUT_Workbench::Register(c);
    // Drops pending messages, so that the tests count only those they cause themselves.
    ZKMM_Message::ReleaseLists();
  }
  // The id of whichever thread calls it. That equals the MAIN entry because the test bodies call
  // it on the thread that registered the client.
  static unsigned long Main() { return ZKUT_WinThread::CurrentThreadId(); }
  // Keeps the registry's order and marks system threads with a star, so one comparison checks
  // order, names and kind.
  static std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (const auto& e : ZKUT_ThreadRegistry::Entries()) out.push_back(e.name + (e.system ? "*" : ""));
    return out;
  }
  // Returns 5 when the gate opened and 99 when it did not in time. Both differ from 7146 and 7147,
  // which ThreadStatus uses for no thread and running.
  static unsigned long WaitAtGate(void* gate) { return static_cast<Gate*>(gate)->Wait() ? 5 : 99; }
  // A gate that outlives the threads waiting at it, opened when the test ends.
  // Every gate stays reachable from a process-wide list, as threads of a test
  // may still be leaving it when the next test runs.
  Gate& NewGate() {
    // The vector is allocated and never freed, so no destructor takes the gates away at process
    // exit either.
    static std::vector<Gate*>* all = new std::vector<Gate*>;
    all->push_back(new Gate);
    gates_.push_back(all->back());
    return *gates_.back();
  }
  void OpenGates() {
    for (Gate* g : gates_) g->Open();
    // Forgets only this test's pointers; the gates themselves live on in the process-wide list.
    gates_.clear();
  }
  std::vector<Gate*> gates_;

  static inline std::vector<unsigned long> breaks_;
};

TEST_F(ThreadTest, WithoutAWorkbenchNothingHappens) {
  Gate& gate = NewGate();
  // Opened beforehand, so that a thread started against expectation would end at once.
  gate.Open();
  EXPECT_EQ(ZKUT_ThreadRegistry::CreateThread(WaitAtGate, &gate, ZKST_String("w"), 0), 0u);
  EXPECT_EQ(ZKUT_ThreadRegistry::CreateThread(ZKST_String("me")), 0u);
  EXPECT_EQ(ZKUT_ThreadRegistry::ThreadStatus(0), 7146u);
  EXPECT_EQ(ZKUT_ThreadRegistry::IsCancelEnabled(0), 0);
  EXPECT_EQ(ZKUT_ThreadRegistry::CancelPressed(0), 0);
  ZKUT_ThreadRegistry::SetCancelled(0);
  EXPECT_TRUE(PendingNumbers().empty());
  EXPECT_TRUE(ZKUT_ThreadRegistry::Entries().empty());
}

TEST_F(ThreadTest, RegistrationNamesTheProgramsThread) {
  Register();
  const auto entries = ZKUT_ThreadRegistry::Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "MAIN");
  EXPECT_EQ(entries[0].threadId, Main());
  // The program's own thread has no thread object behind it, and its status is therefore 7146, the
  // same as for an unknown thread.
  EXPECT_FALSE(entries[0].hasObject);
  EXPECT_EQ(entries[0].cancelEnable, 1);
  EXPECT_EQ(ZKUT_ThreadRegistry::ThreadStatus(0), 7146u);
  // A second client does not register the thread again.
  Register();
  EXPECT_EQ(ZKUT_ThreadRegistry::Entries().size(), 1u);
}

TEST_F(ThreadTest, FirstStartRegistersTheMonitorThenTheThread) {
  Register();
  Gate& gate = NewGate();
  const unsigned long id = ZKUT_ThreadRegistry::CreateThread(WaitAtGate, &gate, ZKST_String("worker"), 0);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(Names(), (std::vector<std::string>{"MAIN", "CheckThread*", "worker"}));
  const auto entries = ZKUT_ThreadRegistry::Entries();
  // The monitor is listed, yet its status reads as no thread, unlike that of a worker.
  EXPECT_EQ(ZKUT_ThreadRegistry::ThreadStatus(static_cast<long>(entries[1].threadId)), 7146u);
  EXPECT_EQ(ZKUT_ThreadRegistry::ThreadStatus(static_cast<long>(id)), 7147u);
  gate.Open();
  ASSERT_TRUE(Eventually([&] { return ZKUT_ThreadRegistry::ThreadStatus(static_cast<long>(id)) != 7147u; }));
  // The exit code can be read only while the entry exists; after the pass below the same id
  // answers 7146.
  EXPECT_EQ(ZKUT_ThreadRegistry::ThreadStatus(static_cast<long>(id)), 5u);
  ZKUT_ThreadRegistry::CheckPass();
  EXPECT_EQ(ZKUT_ThreadRegistry::ThreadStatus(static_cast<long>(id)), 7146u);
  EXPECT_EQ(Names(), (std::vector<std::string>{"MAIN", "CheckThread*"}));
  // Later starts add no second monitor.
  Gate& open = NewGate();
  open.Open();
  ASSERT_NE(ZKUT_ThreadRegistry::CreateThread(WaitAtGate, &open, ZKST_String("second"), 0), 0u);
  // The second thread may already have ended here. It is still listed because no pass has been
  // made since.
  EXPECT_EQ(Names(), (std::vector<std::string>{"MAIN", "CheckThread*", "second"}));
}

TEST_F(ThreadTest, TheMonitorForgetsEndedThreads) {
  Register();
  // Shortens the monitor's interval, since this test makes no CheckPass call: the list can shrink
  // to two only through the monitor's own pass.
  ZKUT_ThreadRegistry::MonitorInterval(2);
  Gate& gate = NewGate();
  gate.Open();
  const unsigned long id = ZKUT_ThreadRegistry::CreateThread(WaitAtGate, &gate, ZKST_String("short"), 0);
  ASSERT_NE(id, 0u);
  EXPECT_TRUE(Eventually([] { return ZKUT_ThreadRegistry::Entries().size() == 2; }));
  EXPECT_EQ(Names(), (std::vector<std::string>{"MAIN", "CheckThread*"}));
}

// Reports its destruction through a flag of the caller's, which must outlive the object. Its exit
// code of 3 tells it apart from the gate workers.
class OwnThread : public ZKUT_WinThread {
 public:
  explicit OwnThread(bool* deleted) : m_deleted(deleted) {}
  ~OwnThread() override { *m_deleted = true; }

 protected:
  unsigned long Run() override { return 3; }

 private:
  bool* m_deleted;
};

TEST_F(ThreadTest, ACallersThreadObjectOutlivesItsEntryWhenTheRegistryDoesNotOwnIt) {
  Register();
  struct Case {
    long deleteObject;
    bool deletedAfterPass;
  } cases[] = {{0, false}, {1, true}};
  for (const auto& c : cases) {
    bool deleted = false;
    auto* t = new OwnThread(&deleted);
    // Created suspended, so it cannot end before it is registered, and the status is certain to be
    // running until ResumeThread below.
    ASSERT_TRUE(t->CreateThread(true));
    const unsigned long id = ZKUT_ThreadRegistry::CreateThread(t, ZKST_String("own"), c.deleteObject);
    EXPECT_EQ(id, t->ThreadId());
    EXPECT_EQ(ZKUT_ThreadRegistry::ThreadStatus(static_cast<long>(id)), 7147u);
    t->ResumeThread();
    ASSERT_TRUE(Eventually([&] { return ZKUT_ThreadRegistry::ThreadStatus(static_cast<long>(id)) == 3u; }));
    ZKUT_ThreadRegistry::CheckPass();
    EXPECT_EQ(ZKUT_ThreadRegistry::ThreadStatus(static_cast<long>(id)), 7146u);
    // The pass removes the entry in both cases, but deletes the object only when deleteObject was
    // 1.
    EXPECT_EQ(deleted, c.deletedAfterPass) << c.deleteObject;
    // With 0 the object still belongs to the caller. With 1 it is already gone, and a second
    // delete would be undefined behaviour.
    if (!deleted) delete t;
  }
}

TEST_F(ThreadTest, AFactoryMadeThreadIsStartedAndOwnedByTheRegistry) {
  Register();
  // Static because the factory is a plain function pointer, for which a lambda may not capture.
  // The separate assignment resets it when the test is repeated in one process.
  static bool deleted;
  deleted = false;
  // Unlike the overload that takes an object, this one deletes the thread at the pass even with a
  // last argument of 0.
  const unsigned long id = ZKUT_ThreadRegistry::CreateThread(
      []() -> ZKUT_WinThread* { return new OwnThread(&deleted); }, ZKST_String("made"), 0);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(Names(), (std::vector<std::string>{"MAIN", "CheckThread*", "made"}));
  // Nothing here resumes the thread, so reaching exit code 3 shows that the registry started it.
  ASSERT_TRUE(Eventually([&] { return ZKUT_ThreadRegistry::ThreadStatus(static_cast<long>(id)) == 3u; }));
  ZKUT_ThreadRegistry::CheckPass();
  EXPECT_TRUE(deleted);
  // The cast selects the factory overload, as a bare nullptr would not say which one is meant. A
  // null factory starts nothing and gives 0.
  EXPECT_EQ(ZKUT_ThreadRegistry::CreateThread(static_cast<ZKUT_WinThread* (*)()>(nullptr), ZKST_String("none"), 0), 0u);
}

TEST_F(ThreadTest, DeleteThreadTakesExactIds) {
  Register();
  // Elsewhere 0 stands for the calling thread, but here it is taken literally and matches no
  // entry.
  ZKUT_ThreadRegistry::DeleteThread(0);
  EXPECT_EQ(Names(), std::vector<std::string>{"MAIN"});
  ZKUT_ThreadRegistry::DeleteThread(static_cast<long>(Main()));
  EXPECT_TRUE(Names().empty());
  // With a workbench present, a thread without an entry counts as enabled and not cancelled.
  // Without a workbench the same question gives 0.
  EXPECT_EQ(ZKUT_ThreadRegistry::IsCancelEnabled(0), 1);
  EXPECT_EQ(ZKUT_ThreadRegistry::CancelPressed(0), 0);
}

// Cancelling is allowed only while the count is above zero. It starts at 1 and runs through 0, -1,
// 0 and 1 here, so two disables need two enables.
TEST_F(ThreadTest, CancelEnableCountNests) {
  Register();
  struct Step {
    void (*op)(long);
    long enabled;
  } steps[] = {{ZKUT_ThreadRegistry::DisableCancel, 0},
               {ZKUT_ThreadRegistry::DisableCancel, 0},
               {ZKUT_ThreadRegistry::EnableCancel, 0},
               {ZKUT_ThreadRegistry::EnableCancel, 1}};
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    steps[i].op(0);
    EXPECT_EQ(ZKUT_ThreadRegistry::IsCancelEnabled(0), steps[i].enabled) << i;
    if (!steps[i].enabled) {
      // A cancel sent to a disabled thread queues no message and is not reported as pressed.
      ZKUT_ThreadRegistry::SetCancelled(0);
      EXPECT_EQ(ZKUT_ThreadRegistry::CancelPressed(0), 0) << i;
      EXPECT_TRUE(PendingNumbers().empty()) << i;
    }
  }
}

TEST_F(ThreadTest, CancelSignalsOnceAndSurfacesAtRefreshAndChannelReads) {
  Register();
  ZKUT_ThreadRegistry::SetCancelled(0);
  ASSERT_EQ(PendingNumbers(), std::vector<long>{7011});
  EXPECT_EQ(ZKMM_Message::Pending(0)->Insert(0).Text(), "MAIN");
  // The argument was 0, but the hook receives the thread's real id.
  EXPECT_EQ(breaks_, std::vector<unsigned long>{Main()});
  ZKUT_ThreadRegistry::SetCancelled(0);
  // The thread is already marked, so the second cancel adds no message.
  EXPECT_EQ(PendingNumbers().size(), 1u);
  EXPECT_EQ(ZKUT_ThreadRegistry::CancelPressed(0), 1);
  // Run twice because Refresh throws without clearing the mark: the thread keeps failing here
  // until something else clears it.
  for (int i = 0; i < 2; ++i) {
    try {
      ZKUT_Workbench::Refresh();
      ADD_FAILURE() << "refresh passed";
    } catch (const ZKEX_Warning& e) {
      EXPECT_EQ(e.Status(), 7011);
    }
  }
  ZKFL_Buffer_Channel b{ZKST_String("line\n")};
  ZKST_String line("old");
  try {
    // A channel read also throws, but it clears the mark and empties the caller's line. It takes
    // nothing from the buffer, so the next read still delivers the first line.
    b.Read(ZKST_String(), line);
    ADD_FAILURE() << "read passed";
  } catch (const ZKEX_Warning& e) {
    EXPECT_EQ(e.Status(), 7011);
  }
  EXPECT_EQ(line.Text(), "");
  EXPECT_EQ(ZKUT_ThreadRegistry::CancelPressed(0), 0);
  ASSERT_EQ(b.Read(ZKST_String(), line), 1);
  EXPECT_EQ(line.Text(), "line");
  ZKMM_Message::ReleaseLists();
  // Once the mark has been cleared, a new cancel signals again with a message of its own.
  ZKUT_ThreadRegistry::SetCancelled(0);
  EXPECT_EQ(PendingNumbers(), std::vector<long>{7011});
  ZKUT_ThreadRegistry::ClearCancelled(0);
  EXPECT_NO_THROW(ZKUT_Workbench::Refresh());
}

TEST_F(ThreadTest, RefreshUnderTheStockEnvironmentFailsAnEnabledCancelledThreadOnly) {
  Register();
  // Marked and cleared under the test's environment, refreshed under the stock one.
  const auto refresh = [] {
    // Lasts only for this call; on return or unwinding the test's environment is in force again.
    ZKUT_ScopedEnvironment stock(ZKUT_Environment::Default());
    try {
      ZKUT_Workbench::Refresh();
      // Written as a long because both returns of the lambda must deduce the same type.
      return 0L;
    } catch (const ZKEX_Warning& e) {
      return e.Status();
    }
  };
  EXPECT_EQ(refresh(), 0);
  ZKUT_ThreadRegistry::SetCancelled(0);
  EXPECT_EQ(refresh(), 7011);
  ZKUT_ThreadRegistry::DisableCancel(0);
  // Disabling hides the mark without erasing it: after EnableCancel the refresh fails again with
  // no new cancel.
  EXPECT_EQ(refresh(), 0);
  ZKUT_ThreadRegistry::EnableCancel(0);
  EXPECT_EQ(refresh(), 7011);
  ZKUT_ThreadRegistry::ClearCancelled(0);
  EXPECT_EQ(refresh(), 0);
  ZKMM_Message::ReleaseLists();
}

// Refresh asks the environment in force, also after an inner one has ended
// and when only the outer one says cancel.
TEST_F(ThreadTest, RefreshAsksTheEnvironmentInForceAfterAnInnerOneEnds) {
  const auto refresh = [] {
    try {
      ZKUT_Workbench::Refresh();
      return 0L;
    } catch (const ZKEX_Warning& e) {
      return e.Status();
    }
  };
  zkfc_test::Environment pressed;
  // Both hooks answer yes for any id, so the outcome depends only on which environment is asked.
  // No client is registered in this test.
  pressed.isCancelEnabled = [](long) { return true; };
  pressed.cancelPressed = [](long) { return true; };
  {
    ZKUT_ScopedEnvironment stock(ZKUT_Environment::Default());
    EXPECT_EQ(refresh(), 0);
    {
      ZKUT_ScopedEnvironment outer(pressed);
      EXPECT_EQ(refresh(), 7011);
      {
        ZKUT_ScopedEnvironment inner(ZKUT_Environment::Default());
        EXPECT_EQ(refresh(), 0);
      }
      // The inner environment has ended, so the answer must come from the outer one again, not
      // from the stock one.
      EXPECT_EQ(refresh(), 7011);
    }
    EXPECT_EQ(refresh(), 0);
  }
}

TEST_F(ThreadTest, CancellingEveryThreadMarksEachEligibleOne) {
  Register();
  Gate& gate = NewGate();
  const unsigned long a = ZKUT_ThreadRegistry::CreateThread(WaitAtGate, &gate, ZKST_String("A"), 0);
  const unsigned long b = ZKUT_ThreadRegistry::CreateThread(WaitAtGate, &gate, ZKST_String("B"), 0);
  ZKUT_ThreadRegistry::DisableCancel(static_cast<long>(b));
  // Here -1 addresses all threads. B is left out because its cancel is disabled, and the monitor
  // is not marked either.
  ZKUT_ThreadRegistry::SetCancelled(-1);
  EXPECT_EQ(breaks_, (std::vector<unsigned long>{Main(), a}));
  std::vector<std::string> inserts;
  // Ends at the null that Pending gives past the last message.
  for (long i = 0; const ZKMM_Message* m = ZKMM_Message::Pending(i); ++i) inserts.push_back(m->Insert(0).Text());
  EXPECT_EQ(inserts, (std::vector<std::string>{"MAIN", "A"}));
  EXPECT_EQ(ZKUT_ThreadRegistry::CancelPressed(static_cast<long>(a)), 1);
  EXPECT_EQ(ZKUT_ThreadRegistry::CancelPressed(static_cast<long>(b)), 0);
  ZKUT_ThreadRegistry::ClearCancelled(-1);
  EXPECT_EQ(ZKUT_ThreadRegistry::CancelPressed(0), 0);
  EXPECT_EQ(ZKUT_ThreadRegistry::CancelPressed(static_cast<long>(a)), 0);
  gate.Open();
}

// The worker loops over one kind of cancel point until it unwinds; its exit
// code is the status it unwound with (1 when it never did).
struct Worker {
  // Written by the worker and read by the test's thread, hence atomic. The kind is set before the
  // thread starts and can stay a plain int.
  std::atomic<bool> ready{false};
  int kind = 0;
};

unsigned long CancelPoints(void* arg) {
  auto* w = static_cast<Worker*>(arg);
  // The read callback answers at once, so a worker reading from this channel never blocks and
  // keeps coming back to the cancel check.
  ZKFL_Gui_Channel gui([](const ZKST_String&, ZKST_String& line) { line = "again"; }, nullptr, nullptr);
  const auto until = Clock::now() + std::chrono::seconds(30);
  try {
    while (Clock::now() < until) {
      switch (w->kind) {
        case 0:
          ZKUT_Workbench::Refresh();
          break;
        case 1: {
          ZKST_String line;
          gui.Read(ZKST_String(), line);
          break;
        }
        default:
          ZKUT_WipRouter::WipMessage(ZKST_String("step"));
          break;
      }
      // Set after a full step, so the test cancels a worker that has already passed its cancel
      // point once unharmed.
      w->ready = true;
    }
  } catch (const ZKEX_Warning& e) {
    // Turns the status into the exit code, which lets the test read 7011 through ThreadStatus.
    return static_cast<unsigned long>(e.Status());
  }
  return 1;
}

TEST_F(ThreadTest, AWorkerCancelledFromAnotherThreadUnwindsAtItsNextCancelPoint) {
  Register();
  for (int kind : {0, 1, 2}) {
    // The worker has returned once its status is known, so it is done with w.
    auto owned = std::make_unique<Worker>();
    Worker& w = *owned;
    w.kind = kind;
    const unsigned long id = ZKUT_ThreadRegistry::CreateThread(CancelPoints, &w, ZKST_String("worker"), 0);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(Eventually([&] { return w.ready.load(); })) << kind;
    ZKUT_ThreadRegistry::SetCancelled(static_cast<long>(id));
    ASSERT_TRUE(Eventually([&] { return ZKUT_ThreadRegistry::ThreadStatus(static_cast<long>(id)) != 7147u; }));
    EXPECT_EQ(ZKUT_ThreadRegistry::ThreadStatus(static_cast<long>(id)), 7011u) << kind;
    // The cancel went to the worker's id, so the calling thread must stay unmarked.
    EXPECT_EQ(ZKUT_ThreadRegistry::CancelPressed(0), 0);
  }
}

// A progress window that delivers its lines on a thread of its own, which
// reads the registry while the line is delivered.
class ThreadedWip : public ZKWZ_Wip {
 public:
  // Runs inside SetCancelled. If the registry's lock were held at that moment, the reader could
  // not finish and delivered would record false.
  void SendWipMessage(const ZKST_String& text, long, long) override {
    lines.push_back(text.Text());
    // Shared with the reader, because a detached thread may still write the flag after this call
    // has given up waiting.
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread reader([done] {
      (void)ZKUT_ThreadRegistry::Entries();
      *done = true;
    });
    // Detached because joining a blocked reader would hang the test instead of failing it.
    reader.detach();
    delivered.push_back(Eventually([&] { return done->load(); }));
  }
  void SendWipMessageNumber(long, long, long) override {}
  std::vector<std::string> lines;
  std::vector<bool> delivered;
};

class ThreadedFactory : public ZKWZ_WipFactory {
 public:
  // Creating the factory also installs it, so it has to exist before the cancel is sent.
  ThreadedFactory() { TheWipFactory(this); }
  ZKWZ_Wip* CreateWip() override { return &wip; }
  void DisplayWip() override {}
  void DismissWip() override {}
  long IsWipCreated() const override { return 1; }
  long IsWipVisible() const override { return 1; }
  // CreateWip hands out the address of this member, so the window lives exactly as long as the
  // factory.
  ThreadedWip wip;
};

TEST_F(ThreadTest, CancelRoutesItsMessageWithoutHoldingTheRegistryLock) {
  Register();
  ZKUT_Workbench::SetWipWindow(1);
  ThreadedFactory factory;
  ZKUT_ThreadRegistry::SetCancelled(0);
  // The text is message 7011 with the thread's name filled in for %1.
  EXPECT_EQ(factory.wip.lines, std::vector<std::string>{"Cancelled: MAIN"});
  EXPECT_EQ(factory.wip.delivered, std::vector<bool>{true});
  EXPECT_EQ(ZKUT_ThreadRegistry::CancelPressed(0), 1);
}

}  // namespace
