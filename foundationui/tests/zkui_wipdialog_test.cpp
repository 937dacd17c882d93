// The work-in-progress window, its factories, and the processing and progress items.
#include <atomic>
#include <thread>

#include "plat/ui/controls.h"
#include "zkgui_test_support.h"
#include "zkpm_uiplatformmgr.h"
#include "zkui_processing.h"
#include "zkut_wiprouter.h"

namespace {

// Adds nothing to ZkguiTest and only gives these tests a suite name of their own. The dialog, its
// line count, its bar bounds and the level counters are static, so a test relies on starting with
// no window: the tests below expect TheDialog() to be null or IsCreated() to be 0 before their
// first message. Items are local objects whose scopes set the nesting, and Pane() and Control()
// read back what the window shows.
class WipTest : public ZkguiTest {};

// The dialog must exist and the id must name a progress bar, since neither the pointer nor the
// cast is checked. Bars 0, 1 and 2 are read here as 1301, 1304 and 1309.
int BarPos(int id) {
  return static_cast<CProgressCtrl*>(ZKUI_WipDialog::TheDialog()->GetDlgItem(id))->GetPos();
}
int WindowHeight() {
  CRect r;
  ZKUI_WipDialog::TheDialog()->GetWindowRect(&r);
  return r.Height();
}
// GetWindowRect answers in screen coordinates, so the rectangle is moved to the dialog's client
// area first. Its bottom is then a distance from the top of the window that can be compared with
// WindowHeight().
int MarkerBottom(int id) {
  ZKUI_WipDialog* d = ZKUI_WipDialog::TheDialog();
  CRect r;
  d->GetDlgItem(id)->GetWindowRect(&r);
  d->ScreenToClient(&r);
  return r.bottom;
}

TEST_F(WipTest, LoadingTheLibraryInstallsTheFactoriesAndTheMessageBox) {
  ASSERT_NE(ZKWZ_WipFactory::TheWipFactory(), nullptr);
  EXPECT_NE(dynamic_cast<ZKUI_WipFactory*>(ZKWZ_WipFactory::TheWipFactory()), nullptr);
  EXPECT_NE(ZKPM_UIPlatformMgr::MessageBoxFunction(), nullptr);
  EXPECT_GE(ZKPM_UIPlatformMgr::Count(), 1);
  ZKWZ_Processing* p = ZKPM_UIPlatformMgr::CreateProcessingObject();
  ZKWZ_Progress* g = ZKPM_UIPlatformMgr::CreateProgressObject();
  ASSERT_NE(dynamic_cast<ZKUI_Processing*>(p), nullptr);
  ASSERT_NE(dynamic_cast<ZKUI_Progress*>(g), nullptr);
  EXPECT_EQ(static_cast<ZKUI_Processing*>(p)->Flags(), 0x30000);
  EXPECT_EQ(static_cast<ZKUI_Progress*>(g)->Flags(), 0x20000);
  // -999 is the level of an item that was made but never begun, which is also why making and
  // deleting both items opens no window.
  EXPECT_EQ(p->Level(), -999);
  delete p;
  delete g;
  // Nothing was shown: no window was made.
  EXPECT_EQ(ZKUI_WipDialog::TheDialog(), nullptr);
}

TEST_F(WipTest, TheFirstMessageMakesAHiddenWindowThatAutoActivateShows) {
  EXPECT_EQ(ZKUI_WipDialog::IsCreated(), 0);
  ZKUT_WipRouter::WipMessage(ZKST_String("first"));
  EXPECT_EQ(ZKUI_WipDialog::IsCreated(), 1);
  EXPECT_EQ(ZKUI_WipDialog::IsVisible(), 0);
  EXPECT_EQ(Pane(), "first\r\n");
  ZKUI_WipDialog::AutoActivate(1);
  ZKUT_WipRouter::WipMessage(ZKST_String("second"));
  EXPECT_EQ(ZKUI_WipDialog::IsVisible(), 1);
  ZKUI_WipDialog::Dismiss();
  EXPECT_EQ(ZKUI_WipDialog::IsVisible(), 0);
  ZKUI_WipDialog::Display();
  EXPECT_EQ(ZKUI_WipDialog::IsVisible(), 1);
}

TEST_F(WipTest, MessagesFromTheGuiThreadAndAWorkerReachThePaneIndented) {
  // While this item is open its level adds two spaces to each message. An explicit indent adds to
  // that, so indent 1 from the worker comes out with four spaces.
  ZKUI_Processing outer(ZKST_String("Outer step"), 0);
  std::atomic<bool> done{false};
  std::thread worker([&] {
    ZKUT_WipRouter::WipMessage(ZKST_String("from the worker"));
    ZKUI_WipDialog::WipMessage(ZKST_String("worker, indent 1"), 1, 0);
    done = true;
  });
  // Pumping has to come before the join: join alone would block the GUI thread, and it could
  // handle no window messages while the worker still runs.
  plat::ui::PumpUntil([&] { return done.load(); });
  worker.join();
  ZKUT_WipRouter::WipMessage(ZKST_String("from the GUI thread"));
  EXPECT_EQ(Pane(),
            "Outer step\r\n"
            "  from the worker\r\n"
            "    worker, indent 1\r\n"
            "  from the GUI thread\r\n");
  EXPECT_EQ(Control(1306), "Outer step");
  outer.Successful();
}

TEST_F(WipTest, AWorkerFloodWhileTheGuiThreadWritesEndsWithEveryLine) {
  constexpr int kWorker = 10000, kGui = 200;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    for (int i = 0; i < kWorker; ++i) ZKUI_WipDialog::WipMessage(ZKST_String("w"), 0, 0);
    done = true;
  });
  for (int i = 0; i < kGui; ++i) ZKUI_WipDialog::WipMessage(ZKST_String("g"), 0, 0);
  plat::ui::PumpUntil([&] { return done.load(); });
  worker.join();
  const std::string pane = Pane();
  size_t w = 0, g = 0;
  // Counts lines by the character in front of each line end, and at += 2 steps over the "\r\n"
  // just found. An empty first line would make at - 1 wrap, and a line not ending in 'w' counts as
  // a GUI line. The order between the two threads is left open.
  for (size_t at = 0; (at = pane.find("\r\n", at)) != std::string::npos; at += 2) {
    (pane[at - 1] == 'w' ? w : g)++;
  }
  EXPECT_EQ(w, size_t(kWorker));
  EXPECT_EQ(g, size_t(kGui));
  EXPECT_EQ(ZKUI_WipDialog::m_nLines, kWorker + kGui);
}

TEST_F(WipTest, TheHistoryLimitKeepsTheLastLinesUnderTheCutLine) {
  // With a limit of 3, four lines may stand, and the fifth triggers the cut: 1 and 2 go, and the
  // cut line stands above 3, 4 and 5. That makes four lines again, so from then on each message
  // causes a cut.
  env_.settings["max_wip_history_lines"] = "3";
  // After message n, the pane (the first cut keeps as many lines as later ones).
  const std::vector<std::string> expected = {
      "1\r\n",
      "1\r\n2\r\n",
      "1\r\n2\r\n3\r\n",
      "1\r\n2\r\n3\r\n4\r\n",
      "--- earlier lines removed ---\r\n3\r\n4\r\n5\r\n",
      "--- earlier lines removed ---\r\n4\r\n5\r\n6\r\n",
      "--- earlier lines removed ---\r\n5\r\n6\r\n7\r\n",
      "--- earlier lines removed ---\r\n6\r\n7\r\n8\r\n",
  };
  for (int n = 1; n <= 8; ++n) {
    ZKUI_WipDialog::WipMessage(ZKST_String(std::to_string(n)), 0, 0);
    const std::string pane = Pane();
    EXPECT_EQ(pane, expected[n - 1]) << "after message " << n;
    long lines = 0;
    for (size_t at = 0; (at = pane.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    // The cut line counts as a line too, so after message 5 the count is 4, not 3.
    EXPECT_EQ(ZKUI_WipDialog::m_nLines, lines) << "after message " << n;
  }
}

TEST_F(WipTest, PauseHoldsMessagesBackBetweenItsTwoNotices) {
  ZKUI_WipDialog::WipMessage(ZKST_String("before"), 0, 0);
  ZKUI_WipDialog* d = ZKUI_WipDialog::TheDialog();
  EXPECT_EQ(Control(1292), "&Pause");
  d->OnCommand(MAKEWPARAM(1292, BN_CLICKED), 0);
  EXPECT_EQ(Control(1292), "&Resume");
  // This message is dropped rather than queued: it is missing from the pane even after the resume.
  ZKUI_WipDialog::WipMessage(ZKST_String("while paused"), 0, 0);
  d->OnCommand(MAKEWPARAM(1292, BN_CLICKED), 0);
  ZKUI_WipDialog::WipMessage(ZKST_String("after"), 0, 0);
  EXPECT_EQ(Pane(), "before\r\n--- messages paused ---\r\n--- messages resumed ---\r\nafter\r\n");
  EXPECT_EQ(Control(1292), "&Pause");
  d->OnCommand(MAKEWPARAM(1290, BN_CLICKED), 0);
  EXPECT_EQ(Pane(), "");
  EXPECT_EQ(ZKUI_WipDialog::m_nLines, 0);
}

TEST_F(WipTest, AWindowFlagTurnedOnLaterShowsTheMessagesFromThen) {
  env_.flags = 0;
  // With the flag off the message is not kept for later, so only the second one reaches the pane.
  ZKUI_WipDialog::WipMessage(ZKST_String("hidden"), 0, 0);
  env_.flags = 2;
  ZKUI_WipDialog::WipMessage(ZKST_String("shown"), 0, 0);
  EXPECT_EQ(Pane(), "shown\r\n");
}

TEST_F(WipTest, NestedProcessingsIndentAndOnlyTheOutermostReports) {
  struct Case {
    bool succeed;
    long innerFlags;
    std::string tail;
  };
  const Case cases[] = {
      {false, 0, "    c\r\n*** The processing did not complete successfully.\r\n"},
      {true, 0, "    c\r\n*** The processing completed successfully.\r\n"},
      {false, 0x8, "    c\r\n  *** The processing did not complete successfully.\r\n"
                   "*** The processing did not complete successfully.\r\n"},
  };
  for (const Case& c : cases) {
    // The window outlives each case, so the pane must be emptied or the earlier case's lines would
    // stand before "a".
    ZKUI_WipDialog::ClearWipMessages();
    std::vector<long> levels;
    {
      ZKUI_Processing one(ZKST_String("a"), 0);
      levels.push_back(ZKUI_WipDialog::CurrentProcessingLevel());
      {
        ZKUI_Processing two(ZKST_String("b"), c.innerFlags);
        levels.push_back(ZKUI_WipDialog::CurrentProcessingLevel());
        {
          ZKUI_Processing three(ZKST_String("c"), 0);
          levels.push_back(ZKUI_WipDialog::CurrentProcessingLevel());
          // The innermost item succeeds in every case and still prints nothing, because a nested
          // item without flag 0x8 leaves the report to the outermost one.
          three.Successful();
        }
        levels.push_back(ZKUI_WipDialog::CurrentProcessingLevel());
        // Without this call the item counts as failed when its scope ends. With flag 0x8 it then
        // reports for itself, indented by two spaces like its own title.
        if (c.succeed) two.Successful();
      }
      levels.push_back(ZKUI_WipDialog::CurrentProcessingLevel());
      if (c.succeed) one.Successful();
    }
    levels.push_back(ZKUI_WipDialog::CurrentProcessingLevel());
    EXPECT_EQ(levels, (std::vector<long>{1, 2, 3, 2, 1, 0}));
    EXPECT_EQ(Pane(), "a\r\n  b\r\n" + c.tail);
    EXPECT_EQ(ZKWZ_Processing::CurrentLevel(), 0);
  }
}

TEST_F(WipTest, AProcessingOfMessageZeroShowsNothingAndIsPushed) {
  // The L suffix makes the argument a message number instead of a text. Even with an empty text
  // the item takes a level.
  ZKUI_Processing p(0L, 0);
  EXPECT_EQ(p.Level(), 1);
  EXPECT_EQ(p.What().Text(), "");
  EXPECT_EQ(ZKUI_WipDialog::CurrentProcessingLevel(), 1);
  p.Successful();
}

TEST_F(WipTest, ProgressBarsStackAndTheWindowGrowsAndShrinksWithThem) {
  ZKUI_Progress first(ZKST_String("zero"), 0, 10, 1);
  ZKUI_Progress second(ZKST_String("one"), 0, 10, 1);
  {
    ZKUI_Progress third(ZKST_String("two"), 0, 100000, 500);
    // Progress levels count from 0, so the third bar has level 2, while the first processing has
    // level 1.
    EXPECT_EQ(third.Level(), 2);
    EXPECT_EQ(WindowHeight(), MarkerBottom(1004));
    EXPECT_EQ(Control(1313), "two");
    // 0..100000 step 500 shows 0..1000 step 5; 50000 is 500.
    EXPECT_EQ(ZKUI_WipDialog::m_progressHighBound[2], 1000);
    EXPECT_EQ(ZKUI_WipDialog::m_progressStep[2], 5);
    third.SetPosition(50000);
    EXPECT_EQ(BarPos(1309), 500);
    // Every step of 500 moves the scaled bar by 5.
    third.Step();
    third.Step();
    EXPECT_EQ(BarPos(1309), 510);
    third.SetPosition(20000);  // backwards: not shown
    EXPECT_EQ(BarPos(1309), 510);
    {
      ZKUI_Progress fourth(ZKST_String("three"), 0, 10, 1);
      ZKUI_Progress fifth(ZKST_String("four"), 0, 10, 1);
      EXPECT_EQ(fifth.Level(), 4);
      fifth.Step();
      // Initialising again must not take another level: the current level stays 4. The item at
      // level 4 also leaves the text of the fourth bar at "three".
      fifth.Initialize(ZKST_String("again"), 0, 5, 1);
      EXPECT_EQ(Control(1317), "three");
      EXPECT_EQ(WindowHeight(), MarkerBottom(1005));
      EXPECT_EQ(ZKWZ_Progress::CurrentLevel(), 4);
    }
    EXPECT_EQ(ZKWZ_Progress::CurrentLevel(), 2);
  }
  EXPECT_EQ(WindowHeight(), MarkerBottom(1003));
  EXPECT_EQ(Control(1313), "");
  // Small bars move only by whole steps and never beyond the top.
  second.SetPosition(4);
  EXPECT_EQ(BarPos(1304), 4);
  // From 4, twenty steps of 1 would reach 24, but the bar stops at its top of 10.
  for (int i = 0; i < 20; ++i) second.Step();
  EXPECT_EQ(BarPos(1304), 10);
  ZKUI_Progress never;
  EXPECT_EQ(never.Level(), -999);
}

TEST_F(WipTest, DestroyThenDisplayMakesANewWindowOnTheSameThreadObject) {
  ZKUI_WipDialog::WipMessage(ZKST_String("one"), 0, 0);
  ZKUI_WipThread* thread = ZKUI_WipThread::TheThread();
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(thread->Starts(), 1);
  ZKUI_WipDialog::Destroy();
  EXPECT_EQ(ZKUI_WipDialog::TheDialog(), nullptr);
  EXPECT_EQ(ZKWZ_Wip::TheWip(), nullptr);
  // Destroy clears the dialog and the Wip pointer but keeps the thread object, which the next
  // Display starts a second time. The old messages do not come back.
  EXPECT_EQ(ZKUI_WipThread::TheThread(), thread);
  ZKUI_WipDialog::Display();
  EXPECT_EQ(ZKUI_WipDialog::IsVisible(), 1);
  EXPECT_EQ(ZKUI_WipThread::TheThread(), thread);
  EXPECT_EQ(thread->Starts(), 2);
  EXPECT_EQ(Pane(), "");
  ZKUI_WipThread::DeleteTheThread();
  EXPECT_EQ(ZKUI_WipThread::TheThread(), nullptr);
}

TEST_F(WipTest, ACompletionThatHidesTheWindowRunsOnItsOwnThread) {
  ZKUI_WipDialog::Display();
  {
    ZKUI_Processing p(ZKST_String("hide me"), 0x1);
    p.Successful();
  }
  EXPECT_EQ(ZKUI_WipDialog::IsVisible(), 1);  // it was visible when the item began
  // Now the item begins with the window hidden, so flag 0x1 hides it again on completion although
  // it was displayed in between.
  ZKUI_WipDialog::Dismiss();
  {
    ZKUI_Processing p(ZKST_String("hide me"), 0x1);
    ZKUI_WipDialog::Display();
    p.Successful();
  }
  EXPECT_EQ(ZKUI_WipDialog::IsVisible(), 0);
}

TEST_F(WipTest, HostileMessagesAndProgressValuesAreShownSafely) {
  const std::string big(1 << 20, 'x');
  ZKUI_WipDialog::WipMessage(ZKST_String(big), 0, 0);
  // The length 3 is needed, as the string would otherwise end at the zero byte. That byte is shown
  // as U+FFFD, the bytes EF BF BD expected below.
  ZKUI_WipDialog::WipMessage(ZKST_String(std::string("a\0b", 3)), 0, 0);
  ZKUI_WipDialog::WipMessage(ZKST_String(std::string("bad \xff\xfe utf8")), 0, 0);
  ZKUI_WipDialog::WipMessage(ZKST_String("two\nlines"), 0, 0);
  const std::string pane = Pane();
  EXPECT_EQ(pane.substr(0, ZKUI_WipDialog::kMaxMessageBytes), big.substr(0, ZKUI_WipDialog::kMaxMessageBytes));
  // The literal is split before "b" because b is a hex digit and would otherwise be read as part
  // of the \xBD escape.
  EXPECT_NE(pane.find(" ...\r\na\xEF\xBF\xBD" "b\r\nbad "), std::string::npos);
  EXPECT_NE(pane.find("\r\ntwo\r\nlines\r\n"), std::string::npos);
  // The first three messages give one line each and "two\nlines" gives two, so 3 + 2 = 5.
  EXPECT_EQ(ZKUI_WipDialog::m_nLines, 5);
  ZKUI_WipDialog::InitProgress(9, ZKST_String("odd"), 50, -50, -3);  // level 9 is bar 0
  EXPECT_EQ(ZKUI_WipDialog::m_progressHighBound[0], 50);
  EXPECT_EQ(ZKUI_WipDialog::m_progressStep[0], 1);
  ZKUI_WipDialog::ProgressPosition(0, 2147483647);
  EXPECT_EQ(BarPos(1301), 50);
  // The lowest int is written as a subtraction because 2147483648 does not fit an int. The
  // position lies behind the bar, so it stays at 50.
  ZKUI_WipDialog::ProgressPosition(0, -2147483647 - 1);
  EXPECT_EQ(BarPos(1301), 50);
  ZKUI_WipDialog::InitProgress(0, ZKST_String("huge"), -2147483647 - 1, 2147483647, 2147483647);
  ZKUI_WipDialog::StepProgress(0);
  ZKUI_WipDialog::StepProgress(0);
  // Bounds and step are scaled down by 100, and two of the largest steps must end at the top
  // without wrapping: 2147483647 / 100 is 21474836 in integer division.
  EXPECT_EQ(BarPos(1301), 2147483647 / 100);
}

TEST_F(WipTest, ScreenshotOfTheWindowWithARunningBar) {
  ZKUI_WipDialog::Display();
  ZKUI_Processing p(ZKST_String("Creating the repository"), 0);
  ZKUI_WipDialog::WipMessage(ZKST_String("Running krvutil.kvl"), 0, 0);
  ZKUI_Progress bar(ZKST_String("Steps"), 0, 40, 1);
  for (int i = 0; i < 17; ++i) bar.Step();
  EXPECT_EQ(BarPos(1301), 17);
  // The markers of work going on and of none are the style's pictures, not letters.
  ZKUI_WipDialog* d = ZKUI_WipDialog::TheDialog();
  auto* busy = static_cast<CStatic*>(d->GetDlgItem(1311));
  auto* idle = static_cast<CStatic*>(d->GetDlgItem(1312));
  EXPECT_EQ(busy->GetIcon(), plat::ui::ActivityIcon(true));
  EXPECT_EQ(idle->GetIcon(), plat::ui::ActivityIcon(false));
  EXPECT_NE(plat::ui::ActivityIcon(true), plat::ui::ActivityIcon(false));
  EXPECT_EQ(Control(1311), "");
  EXPECT_TRUE(busy->IsWindowVisible());
  EXPECT_FALSE(idle->IsWindowVisible());
  // Taken before Successful(), while the processing and its bar are still open, so the picture
  // shows the busy marker and the bar at 17 of 40.
  plat::ui::SaveScreenshot(d, "zkgui_wip_window");
  p.Successful();
}

}  // namespace
