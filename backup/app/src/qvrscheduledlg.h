// The schedule dialogs: the catalog resynchronisation's (template 67) and the
// one shown before a stored script runs (template 30375). OK stores the
// control's schedule in the object and closes with IDOK; a schedule the
// control refuses keeps the dialog open. Cancel leaves the object as it was.
#pragma once

#include "plat/ui/cdialog.h"
#include "plat/ui/mmdx32.h"
#include "qvrschedulehost.h"

class QvrBackupObject;

#define QVR_IDD_SCHEDULE 67
#define QVR_IDD_SCRIPT_SCHEDULE 30375
#define QVR_IDC_SCHEDULE_CONTROL 7051

class QvrScheduleDlg : public CDialog {
 public:
  explicit QvrScheduleDlg(QvrBackupObject* object) : QvrScheduleDlg(object, QVR_IDD_SCHEDULE, "QvrScheduleDlg") {}
  ~QvrScheduleDlg() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  QvrScheduleDlg(QvrBackupObject* object, UINT templateId, const char* hostName);

 private:
  Mmdx32 control_;
  QvrBackupObject* object_;  // not owned
  QvrScheduleHost host_;
};

class QvrScriptScheduleDlg : public QvrScheduleDlg {
 public:
  explicit QvrScriptScheduleDlg(QvrBackupObject* object)
      : QvrScheduleDlg(object, QVR_IDD_SCRIPT_SCHEDULE, "QvrScriptScheduleDlg") {}
};
