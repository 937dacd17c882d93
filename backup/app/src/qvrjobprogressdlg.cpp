#include "qvrjobprogressdlg.h"

#include "plat/ui/controls.h"
#include "qvrmessages.h"

QvrJobProgressDlg::QvrJobProgressDlg() : CDialog(QVR_IDD_JOB_PROGRESS, nullptr) {}

QvrJobProgressDlg::~QvrJobProgressDlg() = default;

void QvrJobProgressDlg::SetJob(DWORD jobId, LPCTSTR jobName, LPCTSTR operation) {
  jobId_ = jobId;
  jobName_ = jobName ? jobName : "";
  operation_ = operation ? operation : "";
}

void QvrJobProgressDlg::Show(int id, BOOL show) {
  if (CWnd* w = GetDlgItem(id)) w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

BOOL QvrJobProgressDlg::OnInitDialog() {
  CString title;
  GetWindowText(title);
  SetWindowText(title + " - " + jobName_);
  if (auto* bar = static_cast<CProgressCtrl*>(GetDlgItem(QVR_IDC_PROGRESS_BAR))) bar->SetRange(0, 100);
  Show(QVR_IDC_PROGRESS_MESSAGE, FALSE);
  ShowWaitingView();
  return TRUE;
}

void QvrJobProgressDlg::ShowWaitingView() {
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

void QvrJobProgressDlg::OnJobNotification(LPARAM hint, const DWORD* jobId) {
  if (!jobId || *jobId != jobId_) return;
  if (hint != 3 && hint != 4) return;
  const CString text = GetAppMessage(hint == 3 ? 14134 : 14135);
  CWnd* message = GetDlgItem(QVR_IDC_PROGRESS_MESSAGE);
  if (message && message->IsWindowVisible()) {
    SetDlgItemText(QVR_IDC_PROGRESS_MESSAGE, text);
  } else {
    SetDlgItemText(QVR_IDC_PROGRESS_STATUS, text);
    if (hint == 3)
      if (auto* bar = static_cast<CProgressCtrl*>(GetDlgItem(QVR_IDC_PROGRESS_BAR))) bar->SetPos(100);
  }
  Show(QVR_IDC_PROGRESS_ANIMATION, FALSE);
  Show(QVR_IDC_PROGRESS_DONE, hint == 3);
  Show(QVR_IDC_PROGRESS_FAILED, hint == 4);
}

void QvrJobProgressDlg::OnOK() {
  if (QvrDoc* doc = GetCurrentQvrDoc()) {
    doc->RemoveProgressDialog(this);
  } else {
    AppMessageBox(GetAppMessage(14046), MB_OK, 0);
  }
  DestroyWindow();
}

void QvrJobProgressDlg::CloseDialog() { DestroyWindow(); }

void QvrJobProgressDlg::PostNcDestroy() {
  if (deleteOnClose_) delete this;
}
