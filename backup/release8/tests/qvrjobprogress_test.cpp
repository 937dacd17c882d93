// The job progress dialog against DEMO: the tool's session rows as the
// recovery tool stand-in writes them, polled through the document's session.
#include "plat/ui/canimatectrl.h"
#include "plat/ui/controls.h"
#include "qvrjobprogressdlg.h"
#include "qvrmessages.h"
#include "qvrobjecttest.h"

namespace {

using namespace qvrtest;
using plat::srv::Bind;

class QvrJobProgress : public QvrObjectTest {
 protected:
  // The session table must exist before Step inserts into it. db_ is a connection of the fixture's
  // own, so rows written through it reach the dialog by way of the database.
  void SetUp() override {
    QvrObjectTest::SetUp();
    plat::console::plov::EnsureTables("DEMO");
    db_ = plat::srv::Database::Open(plat::srv::ResolveService("DEMO"));
  }
  // The command id starts with the step and the number of steps, so "2:2Nightly0007" is step 2 of
  // 2 of that job. The elapsed time is given in days.
  void Step(const std::string& commandId, int done, int total, double elapsedDays) {
    db_->Execute(
        "INSERT INTO plov_session (run_id, client_info, command_id, work_done, total_work, elapsed_days)"
        " VALUES (1, :i, :c, :d, :t, :e)",
        {Bind::Text(":i", "id=" + commandId), Bind::Text(":c", commandId), Bind::Int(":d", done),
         Bind::Int(":t", total), Bind::Text(":e", std::to_string(elapsedDays))});
  }
  void SetWork(const std::string& commandId, int done) {
    db_->Execute("UPDATE plov_session SET work_done = :d WHERE command_id = :c",
                 {Bind::Int(":d", done), Bind::Text(":c", commandId)});
  }
  // The job is set before Create because the tests read the percentage straight after Open,
  // without a timer call. The first poll therefore takes place while the dialog opens.
  std::unique_ptr<QvrJobProgressDlg> Open(DWORD job, const char* name, UINT operation) {
    auto dlg = std::make_unique<QvrJobProgressDlg>();
    dlg->SetJob(job, name, GetAppMessage(operation).str().c_str());
    EXPECT_TRUE(dlg->Create(QVR_IDD_JOB_PROGRESS, nullptr));
    dlg->ShowWindow(SW_SHOW);
    return dlg;
  }
  static std::string Text(QvrJobProgressDlg& d, int id) {
    CString s;
    d.GetDlgItemText(id, s);
    return s.str();
  }
  static bool Visible(QvrJobProgressDlg& d, int id) { return d.GetDlgItem(id)->IsWindowVisible(); }
  static int Bar(QvrJobProgressDlg& d) {
    return static_cast<CProgressCtrl*>(d.GetDlgItem(QVR_IDC_PROGRESS_BAR))->GetPos();
  }
  static CAnimateCtrl* Clip(QvrJobProgressDlg& d) {
    return static_cast<CAnimateCtrl*>(d.GetDlgItem(QVR_IDC_PROGRESS_ANIMATION));
  }
  std::shared_ptr<plat::srv::Database> db_;
};

TEST_F(QvrJobProgress, StepsMoveTheBarAndTheEndSetsItToAHundred) {
  Step("1:2Nightly0007", 50, 200, 0.5);
  Step("1:2Other0001", 1, 2, 0);  // another job's session is not counted
  auto dlg = Open(7, "Nightly0007", 12079);
  const std::string backup = GetAppMessage(12079).str();
  // 50 of 200 units give 25 percent. The elapsed half day is shown below in seconds: 0.5 times
  // 86400 is 43200.
  EXPECT_EQ(dlg->GetPercent(), 25);
  EXPECT_EQ(dlg->GetPhase(), 1);
  EXPECT_EQ(Bar(*dlg), 25);
  EXPECT_FALSE(dlg->IsWaitingShown());
  EXPECT_EQ(Text(*dlg, QVR_IDC_PROGRESS_ELAPSED), "43200 " + std::string(GetAppMessage(14136).str()));
  EXPECT_EQ(Text(*dlg, QVR_IDC_PROGRESS_STATUS), backup + GetAppMessage(14128).str());
  EXPECT_FALSE(Text(*dlg, QVR_IDC_PROGRESS_INITIAL).empty());
  EXPECT_EQ(Clip(*dlg)->GetOpenClip(), 56u);
  EXPECT_TRUE(Clip(*dlg)->IsPlaying());
  EXPECT_TRUE(dlg->IsTimerRunning());
  EXPECT_GE(dlg->GetTimerId(), 1001u);

  // Step 2: the bar restarts and stays below 97 until the end.
  SetWork("1:2Nightly0007", 200);
  Step("2:2Nightly0007", 10, 100, 0.1);
  // The work of both steps is added up: 200 and 10 done, out of 200 and 100, is 210 of 300, or 70
  // percent.
  dlg->OnTimer(dlg->GetTimerId());
  EXPECT_EQ(dlg->GetPhase(), 2);
  EXPECT_EQ(dlg->GetPercent(), 70);
  EXPECT_EQ(Bar(*dlg), 70);
  EXPECT_EQ(Text(*dlg, QVR_IDC_PROGRESS_STATUS), backup + GetAppMessage(14132).str());
  SetWork("2:2Nightly0007", 99);
  // 299 of 300 is cut down to 99 percent. That is above the bar's limit, so the bar keeps its last
  // position, 70, while GetPercent reports the new value.
  dlg->OnTimer(dlg->GetTimerId());
  EXPECT_EQ(dlg->GetPercent(), 99);
  EXPECT_EQ(Bar(*dlg), 70);
  dlg->OnTimer(dlg->GetTimerId() + 1);  // another dialog's timer
  EXPECT_EQ(dlg->GetPercent(), 99);

  // The notification carries a pointer to the job's number. Another number or a null pointer
  // leaves the timer and the bar alone; 7 stops the timer and fills the bar.
  const DWORD other = 8, seven = 7;
  dlg->OnJobNotification(3, &other);
  dlg->OnJobNotification(3, nullptr);
  EXPECT_TRUE(dlg->IsTimerRunning());
  EXPECT_EQ(Bar(*dlg), 70);
  dlg->OnJobNotification(3, &seven);
  EXPECT_FALSE(dlg->IsTimerRunning());
  EXPECT_EQ(Bar(*dlg), 100);
  EXPECT_EQ(Text(*dlg, QVR_IDC_PROGRESS_STATUS), GetAppMessage(14134).str());
  EXPECT_TRUE(Visible(*dlg, QVR_IDC_PROGRESS_DONE));
  EXPECT_FALSE(Visible(*dlg, QVR_IDC_PROGRESS_FAILED));
  EXPECT_FALSE(Visible(*dlg, QVR_IDC_PROGRESS_ANIMATION));
  EXPECT_EQ(Clip(*dlg)->GetOpenClip(), 0u);
}

TEST_F(QvrJobProgress, TooLittleWorkWaitsAndAFailureShowsItsPicture) {
  Step("1:2Nightly0009", 1, 200, 0);
  auto dlg = Open(9, "Nightly0009", 12081);
  // 1 of 200 is half a percent, which is cut down to 0. The poll then counts as failed and the
  // waiting view stays up, although the job has a session row.
  EXPECT_TRUE(dlg->PollProgress().Failed());
  EXPECT_TRUE(dlg->IsWaitingShown());
  EXPECT_TRUE(Visible(*dlg, QVR_IDC_PROGRESS_MESSAGE));
  EXPECT_FALSE(Visible(*dlg, QVR_IDC_PROGRESS_BAR));
  EXPECT_EQ(Text(*dlg, QVR_IDC_PROGRESS_MESSAGE), GetAppMessage(14126).str());
  EXPECT_EQ(Text(*dlg, QVR_IDC_WAITING_JOB_NAME), "Nightly0009");
  EXPECT_EQ(Clip(*dlg)->GetOpenClip(), 60u);

  // Work arrives: the progress view takes over, the restore's clip plays.
  SetWork("1:2Nightly0009", 100);
  dlg->OnTimer(dlg->GetTimerId());
  EXPECT_FALSE(Visible(*dlg, QVR_IDC_PROGRESS_MESSAGE));
  EXPECT_TRUE(Visible(*dlg, QVR_IDC_PROGRESS_BAR));
  EXPECT_EQ(Text(*dlg, QVR_IDC_PROGRESS_JOB_NAME), "Nightly0009");
  EXPECT_EQ(Clip(*dlg)->GetOpenClip(), 55u);
  EXPECT_EQ(Bar(*dlg), 50);

  const DWORD nine = 9;
  // Notification 4 is the failed end. It stops the timer as 3 does, but the bar stays at 50, so
  // the dialog shows how far the job got.
  dlg->OnJobNotification(4, &nine);
  EXPECT_FALSE(dlg->IsTimerRunning());
  EXPECT_EQ(Text(*dlg, QVR_IDC_PROGRESS_STATUS), GetAppMessage(14135).str());
  EXPECT_TRUE(Visible(*dlg, QVR_IDC_PROGRESS_FAILED));
  EXPECT_FALSE(Visible(*dlg, QVR_IDC_PROGRESS_DONE));
  EXPECT_EQ(Bar(*dlg), 50);
}

TEST_F(QvrJobProgress, NoSessionOfTheJobWaitsAndTheIntervalIsASetting) {
  auto dlg = Open(5, "Nightly0005", 12051);
  EXPECT_TRUE(dlg->IsWaitingShown());
  auto second = Open(6, "Nightly0006", 12051);
  // Two dialogs can be open at once, so each has its own timer id, by which OnTimer tells its own
  // ticks from another dialog's.
  EXPECT_EQ(second->GetTimerId(), dlg->GetTimerId() + 1);

  EXPECT_EQ(QvrJobProgressDlg::GetPollingInterval(), 1000u);
  // The setting is in seconds and the interval in milliseconds, so 5 becomes 5000. Without the
  // setting the interval is 1000.
  plat::reg::SetDword(plat::reg::Root::ClassesRoot, kQvrRegistryKey, "JobProgressPollingIntervalInSeconds", 5);
  EXPECT_EQ(QvrJobProgressDlg::GetPollingInterval(), 5000u);
}

}  // namespace
