/*
 * Checks how progress messages are routed and how the indicator objects keep track of one another.
 * The router sends a line to the window, the batch channel and the log as the flags say, and
 * raises when a cancel is pending. Recording doubles stand in for the window, its factory, the
 * processing steps and the progress bars. Much of the state, such as the flags, the installed
 * window and the lists of active indicators, is shared by the process, so objects are removed
 * again within a test and their lifetimes matter.
 */
#include "zkwz_progress.h"

#include <gtest/gtest.h>

#include "plat/resources.h"
#include "zkex_exception.h"
#include "zkfc_runtime_test_support.h"
#include "zkfl_gui_channel.h"
#include "zkpm_uiplatformmgr.h"
#include "zkut_threadregistry.h"
#include "zkut_workbench.h"
#include "zkwz_processing.h"
#include "zkwz_wip.h"

namespace {

// Constructing a window object installs it as the current one, so a test only has to create it. A
// line is kept as "text|a|b", and calls that carry just a number leave no trace.
class RecordingWip : public ZKWZ_Wip {
 public:
  void SendWipMessage(const ZKST_String& text, long a, long b) override {
    lines.push_back(text.Text() + "|" + std::to_string(a) + "|" + std::to_string(b));
  }
  void SendWipMessageNumber(long, long, long) override {}
  std::vector<std::string> lines;
};

class RecordingFactory : public ZKWZ_WipFactory {
 public:
  // Installs itself for as long as it lives. The window it hands out is its own member, so whoever
  // receives it must not delete it.
  RecordingFactory() { TheWipFactory(this); }
  ZKWZ_Wip* CreateWip() override { return &wip; }
  void DisplayWip() override {}
  void DismissWip() override {}
  long IsWipCreated() const override { return 1; }
  long IsWipVisible() const override { return 1; }
  RecordingWip wip;
};

class Step : public ZKWZ_Processing {
 public:
  ZKEL_Element* Clone() const override { return nullptr; }
  void SetTitle(const ZKST_String& title) override { titles.push_back(title.Text()); }
  void Initialize(long, long) override {
    // A level of -999 marks an object that has not been entered in the list. Checking it makes a
    // second Initialize harmless: the object is not entered twice and keeps its level.
    if (Level() == -999) Init();
  }
  void Initialize(const ZKST_String&, long) override {
    if (Level() == -999) Init();
  }
  void DeInitialize() override { DeInit(); }
  void Successful() override { ++successes; }
  void ProcessingWhat(const ZKST_String&) override {}
  void WipMessage(const ZKST_String&, long, long) override {}
  void WipMessageNumber(long, long, long) override {}
  std::vector<std::string> titles;
  int successes = 0;
};

class Bar : public ZKWZ_Progress {
 public:
  ZKEL_Element* Clone() const override { return nullptr; }
  void Initialize(long, int, int, int) override {
    if (Level() == -999) Init();
  }
  void Initialize(const ZKST_String&, int, int, int) override {
    if (Level() == -999) Init();
  }
  void SetRange(int, int, int) override {}
  void SetPosition(int p) override { positions.push_back(p); }
  void Step() override { ++steps; }
  // The test calls this by hand to take the bar out of the list again.
  void End() { DeInit(); }
  std::vector<int> positions;
  int steps = 0;
};

using ProgressTest = zkfc_runtime_test::Test;

TEST_F(ProgressTest, LinesGoToTheWindowAndTheBatchChannel) {
  SetWipFlags(1 | 2);
  RecordingFactory factory;
  ZKFL_Gui_Channel gui(nullptr, CaptureWrite, CaptureError);
  ZKUT_WipRouter::WipMessage(ZKST_String("%1 of %2 done"), ZKST_Arg(3L), ZKST_Arg("five"));
  // The window gets the bare line and two zeros, while the batch channel gets the same text with
  // "\r\n" at its end.
  EXPECT_EQ(factory.wip.lines, std::vector<std::string>{"3 of five done|0|0"});
  EXPECT_EQ(Joined(written_), "3 of five done\r\n");
}

TEST_F(ProgressTest, RoutingFollowsTheFlags) {
  // Static so that the lambda below can use it without a capture. It therefore outlives the test
  // and is cleared before use.
  static std::vector<std::string> logged;
  logged.clear();
  env().printToLog = [](const std::string& line) { logged.push_back(line); };
  RecordingFactory factory;
  ZKFL_Gui_Channel gui(nullptr, CaptureWrite, CaptureError);
  struct Case {
    long flags;
    size_t window, batch, log;
  } cases[] = {{0, 0, 0, 0}, {1, 0, 1, 0}, {2, 1, 0, 0}, {4, 0, 0, 1}, {8, 0, 0, 1}, {15, 1, 1, 1}};
  for (const auto& c : cases) {
    SetWipFlags(c.flags);
    factory.wip.lines.clear();
    written_.clear();
    logged.clear();
    ZKUT_WipRouter::WipMessage(7039);
    EXPECT_EQ(factory.wip.lines.size(), c.window) << c.flags;
    EXPECT_EQ(written_.size(), c.batch) << c.flags;
    EXPECT_EQ(logged.size(), c.log) << c.flags;
    // With no line expected there is no element 0 to look at.
    if (c.log) {
      EXPECT_EQ(logged[0], "Timing stack");
    }
  }
}

TEST_F(ProgressTest, AMessageWithoutTextRoutesItsNumber) {
  SetWipFlags(1);
  ZKFL_Gui_Channel gui(nullptr, CaptureWrite, CaptureError);
  // A number without a text does not raise and leaves no pending message. The line names the
  // number instead, and the argument is not used.
  ZKUT_WipRouter::WipMessage(99999, ZKST_Arg("ignored"));
  EXPECT_EQ(Joined(written_), "Can't load message id: 99999\r\n");
  EXPECT_TRUE(PendingNumbers().empty());
}

TEST_F(ProgressTest, TheBaseRoutesItsNumberedMessagesHere) {
  SetWipFlags(1);
  ZKFL_Gui_Channel gui(nullptr, CaptureWrite, CaptureError);
  // The text of this message has an insert; with no argument given, the insert is left empty after
  // "Cancelled: ".
  ZKUT_WipRouter::WipMessage(7011);
  EXPECT_EQ(Joined(written_), "Cancelled: \r\n");
}

TEST_F(ProgressTest, EveryRoutedLineIsACancelPointEvenWithoutFlags) {
  // The resources have to be in place and the caches cleared before the client registers, so that
  // these texts are found and not ones loaded earlier.
  WriteFile("res/ZKFCUS/strings.msg", "7011\tCancelled: %1\n7809\tMAIN\n");
  SetEnv("TAMBER_RESOURCES", path("res"));
  plat::res::ClearResourceCaches();
  ZKUT_Client c;
  c.Name(ZKST_String("Progress test"));
  c.Version(ZKST_String("2.0"));
  c.Facility(ZKST_String("TST"));
  c.Subkey(ZKST_String("KRVMGR1.5.5"));
  c.Home(ZKST_String("home"));
  ZKUT_Workbench::Register(c);
  RecordingFactory factory;
  ZKUT_Workbench::SetWipWindow(0);
  ZKUT_ThreadRegistry::SetCancelled(0);
  try {
    ZKUT_WipRouter::WipMessage(ZKST_String("step"));
    // Reached only if the cancel was missed. No window is wanted at this point, and the call still
    // has to raise 7011.
    ADD_FAILURE() << "routing passed";
  } catch (const ZKEX_Warning& e) {
    EXPECT_EQ(e.Status(), 7011);
  }
  EXPECT_TRUE(factory.wip.lines.empty());
  // While cancel is enabled the refresh raises before anything is delivered;
  // with cancel disabled the line goes out.
  ZKUT_ThreadRegistry::ClearCancelled(0);
  ZKUT_Workbench::SetWipWindow(1);
  ZKUT_ThreadRegistry::SetCancelled(0);
  factory.wip.lines.clear();
  EXPECT_THROW(ZKUT_WipRouter::WipMessage(ZKST_String("late")), ZKEX_Warning);
  // The cancel set above is still pending; disabling only stops it from raising. The list then
  // holds "disabled" alone, which shows that "late" never reached the window.
  ZKUT_ThreadRegistry::DisableCancel(0);
  ZKUT_WipRouter::WipMessage(ZKST_String("disabled"));
  EXPECT_EQ(factory.wip.lines, std::vector<std::string>{"disabled|0|0"});
  // The registration and the cached texts would otherwise carry over into later tests.
  ZKUT_Workbench::Release();
  plat::res::ClearResourceCaches();
}

TEST_F(ProgressTest, ProcessingLevelsCountFromOneAndProgressFromZero) {
  EXPECT_EQ(ZKWZ_Processing::CurrentLevel(), 0);
  EXPECT_EQ(ZKWZ_Progress::CurrentLevel(), -1);
  Step outer, middle, inner;
  outer.Initialize(7039L, 0);
  middle.Initialize(ZKST_String("m"), 0);
  // Already entered, so this changes nothing, and the next object gets level 3 and not 4.
  middle.Initialize(ZKST_String("again"), 0);
  inner.Initialize(7039L, 0);
  EXPECT_EQ(outer.Level(), 1);
  EXPECT_EQ(middle.Level(), 2);
  EXPECT_EQ(inner.Level(), 3);
  // Positions count from 0 although levels count from 1, so the object of level 1 is at position
  // 0. -1 asks for the newest, and a position past the end gives null.
  EXPECT_EQ(ZKWZ_Processing::ProcessingAt(-1), &inner);
  EXPECT_EQ(ZKWZ_Processing::ProcessingAt(0), &outer);
  EXPECT_EQ(ZKWZ_Processing::ProcessingAt(2), &inner);
  EXPECT_EQ(ZKWZ_Processing::ProcessingAt(3), nullptr);
  EXPECT_EQ(ZKWZ_Processing::Current(), &inner);
  std::vector<ZKWZ_Processing*> walk;
  for (ZKWZ_Processing* p = ZKWZ_Processing::First(); p; p = ZKWZ_Processing::Next()) walk.push_back(p);
  EXPECT_EQ(walk, (std::vector<ZKWZ_Processing*>{&outer, &middle, &inner}));
  // Objects may leave out of order. Inner keeps level 3 but moves down to position 1, so a level
  // must not be used as a position. Leaving a second time has no effect.
  middle.DeInitialize();
  EXPECT_EQ(ZKWZ_Processing::CurrentLevel(), 2);
  EXPECT_EQ(inner.Level(), 3);
  EXPECT_EQ(ZKWZ_Processing::ProcessingAt(1), &inner);
  middle.DeInitialize();
  EXPECT_EQ(ZKWZ_Processing::CurrentLevel(), 2);
  inner.DeInitialize();
  outer.DeInitialize();
  EXPECT_EQ(ZKWZ_Processing::CurrentLevel(), 0);
  EXPECT_EQ(ZKWZ_Processing::ProcessingAt(-1), nullptr);

  Bar first, second;
  first.Initialize(7039L, 0, 10, 1);
  second.Initialize(ZKST_String("t"), 0, 10, 1);
  EXPECT_EQ(first.Level(), 0);
  EXPECT_EQ(second.Level(), 1);
  EXPECT_EQ(ZKWZ_Progress::ProgressAt(-1), &second);
  second.End();
  first.End();
  EXPECT_EQ(ZKWZ_Progress::CurrentLevel(), -1);
}

TEST_F(ProgressTest, DisplayCallsReachTheTopOnlyWithAWindowOutsideBatchMode) {
  Step step;
  step.Initialize(7039L, 0);
  Bar bar;
  bar.Initialize(7039L, 0, 10, 1);
  struct Case {
    bool window;
    long flags;
    int steps;
  } cases[] = {{false, 0, 0}, {true, 1, 0}, {true, 0, 3}, {true, 2, 3}};
  for (const auto& c : cases) {
    // The window exists only for one round; its destruction at the end of the round removes it
    // before the next one starts.
    std::unique_ptr<RecordingWip> wip(c.window ? new RecordingWip : nullptr);
    SetWipFlags(c.flags);
    bar.steps = 0;
    bar.positions.clear();
    step.titles.clear();
    step.successes = 0;
    // Three steps reach the bar one by one, while 0 and -2 add none, so the expected total is 3.
    // Without a window, or with batch flag 1 set, nothing arrives.
    ZKWZ_Progress::StepProgress(3);
    ZKWZ_Progress::StepProgress(0);
    ZKWZ_Progress::StepProgress(-2);
    ZKWZ_Progress::ProgressPosition(7);
    ZKWZ_Processing::Title(ZKST_String("named"));
    ZKWZ_Processing::Title(7039L);
    ZKWZ_Processing::ProcessingSuccessful();
    EXPECT_EQ(bar.steps, c.steps) << c.window << c.flags;
    const bool shown = c.steps != 0;
    EXPECT_EQ(bar.positions, shown ? std::vector<int>{7} : std::vector<int>{});
    EXPECT_EQ(step.titles, shown ? (std::vector<std::string>{"named", "Timing stack"}) : std::vector<std::string>{});
    EXPECT_EQ(step.successes, shown ? 1 : 0);
  }
  bar.End();
  step.DeInitialize();
}

TEST_F(ProgressTest, TheNewestWindowObjectStaysInstalled) {
  EXPECT_EQ(ZKWZ_Wip::TheWip(), nullptr);
  auto* older = new RecordingWip;
  RecordingWip newer;
  EXPECT_EQ(ZKWZ_Wip::TheWip(), &newer);
  // The destructor may clear the installed pointer only when it points to the object being
  // destroyed; the older one must leave the newer one in place.
  delete older;
  EXPECT_EQ(ZKWZ_Wip::TheWip(), &newer);
  {
    // A copy does not install itself, and destroying it leaves the original installed.
    RecordingWip copy(newer);
    EXPECT_EQ(ZKWZ_Wip::TheWip(), &newer);
  }
  EXPECT_EQ(ZKWZ_Wip::TheWip(), &newer);
  {
    RecordingFactory f;
    EXPECT_EQ(ZKWZ_WipFactory::TheWipFactory(), &f);
  }
  EXPECT_EQ(ZKWZ_WipFactory::TheWipFactory(), nullptr);
}

class StepItem : public ZKPM_UIMgrItem {
 public:
  explicit StepItem(int* deleted) : m_deleted(deleted) {}
  ~StepItem() override { ++*m_deleted; }
  // The pointer travels as void*, so it is first converted to the base type under which it will be
  // used. Converting from Step directly would be wrong if the base did not sit at the same
  // address. The caller owns the new object.
  void* CreateItem() override { return static_cast<ZKWZ_Processing*>(new Step); }

 private:
  // Not owned; the counter has to outlive the item, because the destructor writes to it.
  int* m_deleted;
};

class BarItem : public StepItem {
 public:
  using StepItem::StepItem;
  void* CreateItem() override { return static_cast<ZKWZ_Progress*>(new Bar); }
};

class Manager : public ZKPM_UIPlatformMgr {
 public:
  explicit Manager(int* deleted) {
    // The manager takes ownership of both items, which is why the count of deletions is 2 once it
    // is gone.
    SetProcessingMgr(new StepItem(deleted));
    SetProgressMgr(new BarItem(deleted));
  }
};

TEST_F(ProgressTest, TheManagerMakesIndicatorsFromItsItems) {
  EXPECT_EQ(ZKPM_UIPlatformMgr::CreateProcessingObject(), nullptr);
  EXPECT_EQ(ZKPM_UIPlatformMgr::CreateProgressObject(), nullptr);
  int deleted = 0;
  // The count only grows: it is still one higher after the manager is destroyed. Other tests may
  // have raised it too, so it is compared with its value at the start.
  const long count = ZKPM_UIPlatformMgr::Count();
  {
    Manager m(&deleted);
    EXPECT_EQ(ZKPM_UIPlatformMgr::Count(), count + 1);
    std::unique_ptr<ZKWZ_Processing> p(ZKPM_UIPlatformMgr::CreateProcessingObject());
    std::unique_ptr<ZKWZ_Progress> q(ZKPM_UIPlatformMgr::CreateProgressObject());
    EXPECT_NE(dynamic_cast<Step*>(p.get()), nullptr);
    EXPECT_NE(dynamic_cast<Bar*>(q.get()), nullptr);
  }
  EXPECT_EQ(deleted, 2);
  EXPECT_EQ(ZKPM_UIPlatformMgr::CreateProcessingObject(), nullptr);
  EXPECT_EQ(ZKPM_UIPlatformMgr::Count(), count + 1);
}

}  // namespace
