// The confirmation shown before a wizard writes its job: the object's summary
// text in a read-only box (template 7389, item 7370). OK goes on; anything
// else is a cancellation. The operating-system-copy wizards use the same
// dialog under its second name.
#pragma once

#include "plat/ui/cdialog.h"

class QvrBackupObject;
class CPropertyPage;

#define QVR_IDD_SCRIPT_CONFIRM 7389
#define QVR_IDC_SCRIPT_SUMMARY 7370
// The wizard buttons of a sheet.
#define QVR_ID_WIZBACK 12323
#define QVR_ID_WIZNEXT 12324
#define QVR_ID_WIZFINISH 12325

class QvrScriptConfirmDlg : public CDialog {
 public:
  explicit QvrScriptConfirmDlg(QvrBackupObject* object);
  BOOL OnInitDialog() override;

 private:
  QvrBackupObject* object_;  // not owned
};

class QvbScriptConfirmDlg : public QvrScriptConfirmDlg {
 public:
  using QvrScriptConfirmDlg::QvrScriptConfirmDlg;
};

// Moves the page's sheet's Back and Next buttons left by the distance from
// Next's right edge to Cancel's and shows Finish between Next and Cancel.
// FALSE when one of the four buttons is missing.
BOOL ShowWizardFinishButton(CPropertyPage* page);
