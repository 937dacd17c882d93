// The job progress dialog (template 47): modeless, it follows one job of the
// recovery tool and shows how it ended when the job's final notification
// arrives. The document opens it, keeps it in its list and closes it with
// itself. Polling the target for the work done is not built yet: until the
// notification the dialog shows its waiting view.
#pragma once

#include "plat/ui/cdialog.h"
#include "plat/ui/cstring.h"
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

 private:
  void ShowWaitingView();
  void Show(int id, BOOL show);

  CString jobName_;
  BOOL waitingShown_ = FALSE;
  CString operation_;
  DWORD jobId_ = 0;
  BOOL deleteOnClose_ = FALSE;
};
