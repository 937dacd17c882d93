/*
 * Runs a recovery step by step and then answers how the database is opened. Each button press runs
 * one step on the QvbObject: success closes the dialog with an end code, most failures keep it
 * open with a new message and log name for another try. The second dialog stands apart and turns
 * its form and choice into the option text.
 */
#include "qvbrecoverdlg.h"

#include "plat/admin/qmrtrace.h"
#include "qvbobject.h"

namespace {
const char* const kSource = "qvbcreco";
}

QvbRecoverDlg::QvbRecoverDlg(QvbObject* object, CWnd* parent) : CDialog(QVB_IDD_RECOVER, parent), object_(object) {}

QvbRecoverDlg::~QvbRecoverDlg() = default;

void QvbRecoverDlg::ShowFields() {
  for (auto [id, text] :
       {std::pair{QVB_IDC_RECOVER_MESSAGE, &message_}, std::pair{QVB_IDC_RECOVER_LOGNAME, &logName_}}) {
    // A missing control is reported and skipped, so the other field is still filled.
    if (!plat::ui::HasDlgItem(this, id)) {
      QmrAssertFailedLine(kSource, __LINE__);
      continue;
    }
    SetDlgItemText(id, *text);
  }
}

BOOL QvbRecoverDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  ShowFields();
  return TRUE;
}

BOOL QvbRecoverDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == QVB_IDC_RECOVER_LOGNAME && code == EN_CHANGE) {
    OnLogNameChanged();
    return TRUE;
  }
  if (code == BN_CLICKED && id == QVB_RECOVER_APPLY_LOG) {
    OnApplyLog();
    return TRUE;
  }
  if (code == BN_CLICKED && id == QVB_RECOVER_CONTINUE_DEFAULT) {
    OnContinueDefault();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

// The field is read only once it was edited; until then logName_ keeps the name last set in code.
// Without an object the step counts as succeeded and the dialog closes.
void QvbRecoverDlg::RunRecoveryStep(BOOL automatic) {
  if (!plat::ui::HasDlgItem(this, QVB_IDC_RECOVER_LOGNAME))
    QmrAssertFailedLine(kSource, __LINE__);
  else if (logNameEdited_)
    GetDlgItemText(QVB_IDC_RECOVER_LOGNAME, logName_);
  QvoResult r = object_ ? object_->ApplyRecoveryStep(logName_, errorText_, automatic) : QvoResult::SUCCESS;
  if (r.Succeeded()) {
    EndDialog(automatic ? QVB_RECOVER_CONTINUE_DEFAULT : QVB_RECOVER_APPLY_LOG);
    return;
  }
  // Cause 97 closes the dialog too, but with its own end code, so the caller can tell it from a
  // successful step.
  if (r.GetCause() == 97) {
    EndDialog(QVB_RECOVER_NEW_DATAFILE);
    return;
  }
  if (!errorText_.IsEmpty()) message_ = errorText_;
  logName_ = QvbObject::ExtractLogSuggestion(message_);
  ShowFields();
}

QvbOpenDatabaseDlg::QvbOpenDatabaseDlg(QvbOpenDatabaseForm form, CWnd* parent)
    : CDialog(UINT(form), parent), form_(form) {}

BOOL QvbOpenDatabaseDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (form_ == QVB_RESETLOGS_ALLOWED) {
    CheckDlgButton(QVB_IDC_OPEN_NORESETLOGS, BST_CHECKED);
    CheckDlgButton(QVB_IDC_OPEN_RESETLOGS, BST_UNCHECKED);
    resetLogs_ = 0;
  }
  return TRUE;
}

BOOL QvbOpenDatabaseDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (form_ == QVB_RESETLOGS_ALLOWED && HIWORD(wParam) == BN_CLICKED) {
    if (LOWORD(wParam) == QVB_IDC_OPEN_NORESETLOGS) {
      resetLogs_ = 0;
      return TRUE;
    }
    if (LOWORD(wParam) == QVB_IDC_OPEN_RESETLOGS) {
      resetLogs_ = 1;
      return TRUE;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

// The choice counts for form 44 only: 1 gives RESETLOGS, 0 NORESETLOGS.
CString QvbOpenDatabaseDlg::GetOpenOption() const {
  switch (form_) {
    case QVB_RESETLOGS_REQUIRED:
      return "RESETLOGS";
    case QVB_RESETLOGS_ALLOWED:
      return resetLogs_ ? "RESETLOGS" : "NORESETLOGS";
    default:
      return "";
  }
}
