// The job progress dialog (template 47): modeless, it follows one job of the
// recovery tool. On a timer it asks the target, through the document's
// current session, for the tool's session of the job and its work done, total
// work and elapsed time, and shows a bar, an animation and the texts of the
// job's steps; the job's final notification shows how it ended. The document
// opens it, keeps it in its list and closes it with itself.
#pragma once

#include "plat/admin/qvoresult.h"
#include "plat/ui/cdialog.h"
#include "plat/ui/cstring.h"
#include "plat/ui/windowtimer.h"
#include "qvrdoc.h"

#define QVR_IDD_JOB_PROGRESS 47
#define QVR_IDC_PROGRESS_BAR 7488
#define QVR_IDC_PROGRESS_INITIAL 7491
#define QVR_IDC_PROGRESS_ELAPSED 7492
#define QVR_IDC_PROGRESS_CAPTION1 7494
#define QVR_IDC_PROGRESS_CAPTION2 7495
#define QVR_IDC_PROGRESS_MESSAGE 7497
#define QVR_IDC_PROGRESS_ANIMATION 7498
#define QVR_IDC_PROGRESS_STATUS 7499
#define QVR_IDC_PROGRESS_JOB_CAPTION 7502
#define QVR_IDC_PROGRESS_JOB_NAME 7503
#define QVR_IDC_WAITING_CAPTION 7505
#define QVR_IDC_WAITING_JOB_NAME 7506
#define QVR_IDC_PROGRESS_DONE 7507
#define QVR_IDC_PROGRESS_FAILED 7508

class QvrJobProgressDlg : public CDialog, public QvrJobProgressListener {
 public:
  QvrJobProgressDlg();
  ~QvrJobProgressDlg() override;

  // The job it follows: the console's id, the unique job name and the
  // operation text the active-jobs list showed.
  void SetJob(DWORD jobId, LPCTSTR jobName, LPCTSTR operation);
  DWORD GetJobId() const override { return jobId_; }
  CString GetJobName() const { return jobName_; }
  CString GetOperation() const { return operation_; }

  BOOL OnInitDialog() override;
  void OnOK() override;
  // The job's final notification: hint 3 ended, 4 failed; only for its own job.
  virtual void OnJobNotification(LPARAM hint, const DWORD* jobId);
  void OnJobUpdate(LPARAM hint, QvrJobHint* job) override { OnJobNotification(hint, job ? &job->jobId : nullptr); }
  void CloseDialog() override;
  // The document's dialogs delete themselves when their window goes.
  void SetDeleteOnClose(BOOL on) { deleteOnClose_ = on; }
  void PostNcDestroy() override;
  BOOL IsWaitingShown() const { return waitingShown_; }

  // The timer message: a tick of this dialog's timer polls.
  void OnTimer(UINT_PTR id);
  // Asks the target for the job's progress (see the fields below).
  QvoResult PollProgress();
  // "JobProgressPollingIntervalInSeconds" in milliseconds (1000 without it).
  static UINT GetPollingInterval();

  UINT_PTR GetTimerId() const { return timerId_; }
  BOOL IsTimerRunning() const { return timerRunning_; }
  int GetPercent() const { return percent_; }
  int GetPhase() const { return phase_; }

 private:
  void ShowWaitingView();
  void UpdateProgressView();
  void Show(int id, BOOL show);
  void PlayAnimation(UINT clip);
  void StopAnimation();
  void StopTimer();
  void SetBar(int pos);

  CString jobName_;
  BOOL waitingShown_ = FALSE;
  BOOL timerRunning_ = FALSE;
  BOOL step2Pending_ = TRUE;
  BOOL step1Pending_ = TRUE;
  BOOL otherStepPending_ = TRUE;
  CString operation_;
  int phase_ = -1;
  DWORD jobId_ = 0;
  CString sessionKey_;
  CString initialInfo_;
  CString workDone_;
  CString elapsedDays_;
  CString totalWork_;
  int percent_ = 0;
  CString commandIdText_;
  UINT_PTR timerId_ = 0;
  BOOL deleteOnClose_ = FALSE;
  plat::ui::WindowTimer timer_;
};
