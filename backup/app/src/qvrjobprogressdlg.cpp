/*
 * Polls a job's progress on a timer and turns each answer into one of two views, waiting or
 * progress. OnInitDialog starts the timer and polls once at once; after that each tick runs
 * PollProgress, whose result picks ShowWaitingView or UpdateProgressView. The progress view reads
 * the strings and the percentage that the poll left in the fields, so the two run strictly in that
 * order. Polling ends with the job's notification or when the dialog closes.
 */
#include "qvrjobprogressdlg.h"

#include "qvrmainframe.h"

#include <cstdlib>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxndate.h"
#include "plat/ole/coledispatchexception.h"
#include "plat/registry.h"
#include "plat/sql/cowubses.h"
#include "plat/ui/canimatectrl.h"
#include "plat/ui/controls.h"
#include "qvrmessages.h"

namespace {

const char* const kSource = "qvrjbprg";
// One counter for the program: every dialog has a timer id of its own.
UINT_PTR nextTimerId = 1001;

constexpr UINT kClipStart = 60;
constexpr UINT kClipBackup = 56;
constexpr UINT kClipRestore = 55;
constexpr UINT kClipRestoreStep2 = 61;

// Column 0.. of row 0 of a named query's answer; FALSE without a row.
BOOL FirstRow(CoWubSes* session, const char* action, QveParamSet& params, std::initializer_list<int> columns,
              std::initializer_list<CString*> into, int* rowCount = nullptr) {
  // The row set belongs to this function once the session has filled it in, so both the throwing
  // and the normal path delete it.
  QveDataSet* rows = nullptr;
  try {
    session->DoDataSQLAction(action, &rows, &params, nullptr);
  } catch (...) {
    delete rows;
    throw;
  }
  const int n = rows ? rows->NumRows() : 0;
  if (rowCount) *rowCount = n;
  if (n > 0) {
    // columns and into run in parallel, so columns needs at least as many entries as into. With
    // {0, 4, 3} the second string gets column 4 and the third column 3.
    auto c = columns.begin();
    for (CString* s : into) *s = CString(rows->GetItem(0, *c++));
  }
  delete rows;
  return n > 0;
}

}  // namespace

QvrJobProgressDlg::QvrJobProgressDlg() : CDialog(QVR_IDD_JOB_PROGRESS, nullptr) {}

// The timer's callback holds this object's pointer, so it must not outlive the dialog.
QvrJobProgressDlg::~QvrJobProgressDlg() { timer_.Kill(); }

// Call this before the window is created: OnInitDialog puts the name in the title and polls with
// it straight away. The operation text is later compared with messages 12079 and 12081 to tell a
// backup from a restore.
void QvrJobProgressDlg::SetJob(DWORD jobId, LPCTSTR jobName, LPCTSTR operation) {
  jobId_ = jobId;
  jobName_ = jobName ? jobName : "";
  operation_ = operation ? operation : "";
}

void QvrJobProgressDlg::Show(int id, BOOL show) {
  if (CWnd* w = GetDlgItem(id)) w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void QvrJobProgressDlg::SetBar(int pos) {
  if (auto* bar = static_cast<CProgressCtrl*>(GetDlgItem(QVR_IDC_PROGRESS_BAR))) bar->SetPos(pos);
}

void QvrJobProgressDlg::PlayAnimation(UINT clip) {
  auto* a = static_cast<CAnimateCtrl*>(GetDlgItem(QVR_IDC_PROGRESS_ANIMATION));
  if (!a) return;
  // The control may still be playing the previous step's clip, so that one is stopped and closed
  // before the next is opened.
  a->Stop();
  a->Close();
  a->Open(clip);
  a->Play(0, UINT(-1), UINT(-1));
}

void QvrJobProgressDlg::StopAnimation() {
  if (auto* a = static_cast<CAnimateCtrl*>(GetDlgItem(QVR_IDC_PROGRESS_ANIMATION))) {
    a->Stop();
    a->Close();
  }
}

UINT QvrJobProgressDlg::GetPollingInterval() {
  const auto seconds =
      plat::reg::QueryDword(plat::reg::Root::ClassesRoot, kQvrRegistryKey, "JobProgressPollingIntervalInSeconds");
  // A stored 5 gives 5000; without the value the interval is 1000.
  return (seconds ? *seconds : 1) * 1000;
}

BOOL QvrJobProgressDlg::OnInitDialog() {
  PlayAnimation(kClipStart);
  timerId_ = nextTimerId++;
  // The callback keeps the id it was set with, and OnTimer drops a tick whose id is not the
  // dialog's or that comes after StopTimer.
  const UINT_PTR id = timerId_;
  timer_.Set(GetPollingInterval(), [this, id] { OnTimer(id); });
  timerRunning_ = TRUE;
  CString title;
  GetWindowText(title);
  SetWindowText(title + " - " + jobName_);
  if (auto* bar = static_cast<CProgressCtrl*>(GetDlgItem(QVR_IDC_PROGRESS_BAR))) bar->SetRange(0, 100);
  Show(QVR_IDC_PROGRESS_MESSAGE, FALSE);
  if (PollProgress().Failed())
    ShowWaitingView();
  else
    UpdateProgressView();
  return TRUE;
}

void QvrJobProgressDlg::OnTimer(UINT_PTR id) {
  if (id != timerId_ || !timerRunning_) return;
  if (PollProgress().Failed())
    ShowWaitingView();
  else
    UpdateProgressView();
}

QvoResult QvrJobProgressDlg::PollProgress() {
  // Emptied first, so that a poll that stops halfway leaves no figures from the previous tick.
  for (CString* s : {&sessionKey_, &initialInfo_, &workDone_, &elapsedDays_, &totalWork_, &commandIdText_}) *s = "";
  percent_ = 0;
  QvoResult result;
  QvoResult quiet;
  // A failure without text: there is no progress to show yet, which is normal while the job has
  // not started its work.
  quiet.SetFailure("", 2, 0);
  QvrMainFrame* frame = GetQvrMainFrame();
  if (!frame) {
    result.SetFailure("No Main Frame", 2, 0);
    AppMessageBox("No Main Frame", MB_OK, 0);
    return result;
  }
  QvrDoc* doc = frame->GetActiveDocument();
  if (!doc) {
    result.SetFailure("QVR", 14046, 2, 0);
    AppMessageBox(GetAppMessage(14046), MB_OK, 0);
    return result;
  }
  CoWubSes* session = doc->GetSession();
  if (!session) return quiet;
  const CString format = QvxnDate::GetDateTimeFormat();
  const CString ident = CString("id=%:2") + jobName_;
  try {
    QveParamSet p1;
    p1.AddItem(ident.str());
    // The queries build on each other: the session key found here is a parameter of the next one,
    // and the command id text later tells which step the job is in.
    if (!FirstRow(session, "GetJobInfoFromSession", p1, {0, 1}, {&sessionKey_, &commandIdText_})) return quiet;
    QveParamSet p2;
    p2.AddItem(format.str());
    p2.AddItem(sessionKey_.str());
    if (!FirstRow(session, "GetJobProgressInitialInfo", p2, {0}, {&initialInfo_})) return quiet;
    QveParamSet p3;
    p3.AddItem(format.str());
    p3.AddItem(format.str());
    p3.AddItem((ident + ",%").str());
    p3.AddItem(ident.str());
    int rows = 0;
    const BOOL found =
        FirstRow(session, "GetJobProgressPolledInfo", p3, {0, 4, 3}, {&workDone_, &elapsedDays_, &totalWork_}, &rows);
    // Zero rows are reported here too, before they count as no progress yet. With several rows,
    // row 0 has already been taken.
    if (rows != 1) QmrAssertFailedLine(kSource, __LINE__);
    if (!found) return quiet;
  } catch (const COleDispatchException& e) {
    result.SetFailure(e.m_strDescription.c_str(), 3, 0);
    return result;
  }
  if (workDone_.IsEmpty() || elapsedDays_.IsEmpty() || totalWork_.IsEmpty()) return quiet;
  const long long done = std::atoll(workDone_.str().c_str());
  const long long total = std::atoll(totalWork_.str().c_str());
  if (done == 0 || total == 0) return quiet;
  // Whole percent, rounded down: 50 of 20000 gives 0, which still counts as waiting, and 200 of
  // 20000 gives 1. The long long operands keep the multiplication by 100 from overflowing an int.
  percent_ = int(done * 100 / total);
  if (percent_ == 0) return quiet;
  return result;
}

void QvrJobProgressDlg::ShowWaitingView() {
  // The waiting view is set up once; later failed polls leave the controls as they are.
  if (waitingShown_) return;
  for (int id : {QVR_IDC_PROGRESS_DONE, QVR_IDC_PROGRESS_FAILED, QVR_IDC_PROGRESS_STATUS, QVR_IDC_PROGRESS_BAR,
                 QVR_IDC_PROGRESS_CAPTION1, QVR_IDC_PROGRESS_CAPTION2, QVR_IDC_PROGRESS_ELAPSED,
                 QVR_IDC_PROGRESS_INITIAL, QVR_IDC_PROGRESS_JOB_CAPTION, QVR_IDC_PROGRESS_JOB_NAME})
    Show(id, FALSE);
  Show(QVR_IDC_PROGRESS_MESSAGE, TRUE);
  SetDlgItemText(QVR_IDC_PROGRESS_MESSAGE, GetAppMessage(14126));
  Show(QVR_IDC_WAITING_CAPTION, TRUE);
  Show(QVR_IDC_WAITING_JOB_NAME, TRUE);
  SetDlgItemText(QVR_IDC_WAITING_JOB_NAME, jobName_);
  waitingShown_ = TRUE;
}

void QvrJobProgressDlg::UpdateProgressView() {
  if (waitingShown_) {
    Show(QVR_IDC_PROGRESS_JOB_CAPTION, TRUE);
    Show(QVR_IDC_PROGRESS_JOB_NAME, TRUE);
    SetDlgItemText(QVR_IDC_PROGRESS_JOB_NAME, jobName_);
    Show(QVR_IDC_PROGRESS_DONE, FALSE);
    Show(QVR_IDC_PROGRESS_FAILED, FALSE);
    for (int id : {QVR_IDC_PROGRESS_STATUS, QVR_IDC_PROGRESS_BAR, QVR_IDC_PROGRESS_CAPTION1, QVR_IDC_PROGRESS_CAPTION2,
                   QVR_IDC_PROGRESS_ELAPSED, QVR_IDC_PROGRESS_INITIAL})
      Show(id, TRUE);
    for (int id : {QVR_IDC_PROGRESS_MESSAGE, QVR_IDC_WAITING_CAPTION, QVR_IDC_WAITING_JOB_NAME}) Show(id, FALSE);
  }
  CString elapsed;
  // The query gives days and the dialog shows whole seconds: "0.25" becomes 21600.
  elapsed.Format("%2d ", int(std::atof(elapsedDays_.str().c_str()) * 86400));
  SetDlgItemText(QVR_IDC_PROGRESS_ELAPSED, elapsed + GetAppMessage(14136));

  const BOOL backup = operation_ == CString(GetAppMessage(12079));
  const BOOL restore = operation_ == CString(GetAppMessage(12081));
  const BOOL step1 = commandIdText_.Find("1:2") >= 0;
  const BOOL step2 = commandIdText_.Find("2:2") >= 0;
  // Each pending flag lets its branch run only once, so later ticks in the same step do not
  // restart the clip or rewrite the texts.
  if (step1 && step1Pending_) {
    SetDlgItemText(QVR_IDC_PROGRESS_INITIAL, initialInfo_);
    UINT message = 14127;
    if (backup) {
      message = 14128;
      PlayAnimation(kClipBackup);
    } else if (restore) {
      message = 14129;
      PlayAnimation(kClipRestore);
    }
    SetDlgItemText(QVR_IDC_PROGRESS_STATUS, operation_ + GetAppMessage(message));
    step1Pending_ = FALSE;
    phase_ = 1;
  } else if (!step1 && !step2 && otherStepPending_) {
    if (backup) PlayAnimation(kClipBackup);
    if (restore) PlayAnimation(kClipRestore);
    SetDlgItemText(QVR_IDC_PROGRESS_INITIAL, initialInfo_);
    SetDlgItemText(QVR_IDC_PROGRESS_STATUS, operation_ + GetAppMessage(14133));
    otherStepPending_ = FALSE;
    phase_ = 0;
  } else if (step2 && step2Pending_) {
    // The second step counts from the beginning again, so the bar drops back from where the first
    // step left it.
    SetBar(1);
    UINT message = 14130;
    if (backup) {
      message = 14132;
    } else if (restore) {
      message = 14131;
      PlayAnimation(kClipRestoreStep2);
    }
    SetDlgItemText(QVR_IDC_PROGRESS_STATUS, operation_ + GetAppMessage(message));
    step2Pending_ = FALSE;
    phase_ = 2;
  }
  // Outside phase 1 the bar is not moved for 97 percent or more. If step 2 is first seen at 98,
  // the bar stays at 1; at 40 it goes to 40.
  if (phase_ == 1 || percent_ < 97) SetBar(percent_);
}

void QvrJobProgressDlg::StopTimer() {
  if (!timerRunning_) return;
  timer_.Kill();
  timerRunning_ = FALSE;
}

void QvrJobProgressDlg::OnJobNotification(LPARAM hint, const DWORD* jobId) {
  if (!jobId || *jobId != jobId_) return;
  if (hint == 3 || hint == 4) {
    StopAnimation();
    const CString text = GetAppMessage(hint == 3 ? 14134 : 14135);
    CWnd* message = GetDlgItem(QVR_IDC_PROGRESS_MESSAGE);
    // A visible message control means the job ended while the waiting view was still up, so the
    // result replaces the waiting text; otherwise it goes to the status line.
    if (message && message->IsWindowVisible()) {
      SetDlgItemText(QVR_IDC_PROGRESS_MESSAGE, text);
    } else {
      SetDlgItemText(QVR_IDC_PROGRESS_STATUS, text);
      if (hint == 3) SetBar(100);
    }
    Show(QVR_IDC_PROGRESS_ANIMATION, FALSE);
    Show(QVR_IDC_PROGRESS_DONE, hint == 3);
    Show(QVR_IDC_PROGRESS_FAILED, hint == 4);
  }
  StopTimer();
}

void QvrJobProgressDlg::OnOK() {
  StopTimer();
  QvrMainFrame* frame = GetQvrMainFrame();
  if (!frame) {
    AppMessageBox("No Main Frame", MB_OK, 0);
  } else if (QvrDoc* doc = frame->GetActiveDocument()) {
    // The document must drop its pointer before DestroyWindow, because PostNcDestroy may delete
    // this object.
    doc->RemoveProgressDialog(this);
  } else {
    AppMessageBox(GetAppMessage(14046), MB_OK, 0);
  }
  DestroyWindow();
}

// Unlike OnOK, this leaves the document's list alone. After DestroyWindow no member may be
// touched.
void QvrJobProgressDlg::CloseDialog() {
  StopTimer();
  DestroyWindow();
}

void QvrJobProgressDlg::PostNcDestroy() {
  // Set the flag only for dialogs created with new.
  if (deleteOnClose_) delete this;
}
