// The two dialogs of the operating-system-copy recovery: the step-by-step
// recovery (template 10423), which applies one archived log after another
// until the server's recovery completes, and the question how the database
// is opened after a recovery (templates 43, 44 and 45).
#pragma once

#include "plat/ui/cdialog.h"

class QvbObject;

#define QVB_IDD_RECOVER 10423
#define QVB_IDC_RECOVER_MESSAGE 10004
#define QVB_IDC_RECOVER_LOGNAME 10005
// The buttons of 10423, which are also the dialog's end codes, and the end
// when the recovery added a datafile that must be named.
#define QVB_RECOVER_APPLY_LOG 7483
#define QVB_RECOVER_CONTINUE_DEFAULT 10006
#define QVB_RECOVER_NEW_DATAFILE 7509

class QvbRecoverDlg : public CDialog {
 public:
  QvbRecoverDlg(QvbObject* object, CWnd* parent);
  ~QvbRecoverDlg() override;

  void SetMessage(const CString& message) { message_ = message; }
  CString GetMessage() const { return message_; }
  void SetLogName(const CString& name) { logName_ = name; }
  CString GetLogName() const { return logName_; }
  CString GetErrorText() const { return errorText_; }

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  void OnLogNameChanged() { logNameEdited_ = 1; }
  void OnApplyLog() { RunRecoveryStep(FALSE); }
  void OnContinueDefault() { RunRecoveryStep(TRUE); }

 private:
  void RunRecoveryStep(BOOL automatic);
  void ShowFields();

  int logNameEdited_ = 0;
  CString message_;
  CString logName_;
  QvbObject* object_;  // not owned
  CString errorText_;
};

// The forms of the open question, by what the server allows: RESETLOGS
// required (43), allowed (44, with the choice), not allowed (45).
enum QvbOpenDatabaseForm { QVB_RESETLOGS_REQUIRED = 43, QVB_RESETLOGS_ALLOWED = 44, QVB_RESETLOGS_NOT_ALLOWED = 45 };
#define QVB_IDC_OPEN_NORESETLOGS 7374
#define QVB_IDC_OPEN_RESETLOGS 7375

class QvbOpenDatabaseDlg : public CDialog {
 public:
  QvbOpenDatabaseDlg(QvbOpenDatabaseForm form, CWnd* parent);

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // The allowed form's choice: 0 open without resetting the logs, 1 with RESETLOGS.
  int GetResetLogs() const { return resetLogs_; }
  QvbOpenDatabaseForm GetForm() const { return form_; }
  // The option of the open statement after OK: "RESETLOGS", "NORESETLOGS" or empty.
  CString GetOpenOption() const;

 private:
  QvbOpenDatabaseForm form_;
  int resetLogs_ = 0;
};
