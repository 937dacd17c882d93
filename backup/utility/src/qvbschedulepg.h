// The schedule page of the file-copy backup wizard: it hosts the schedule
// control, moves the job's schedule string between the control and the
// backup object, and drives the wizard's Back, Next and Finish itself (the
// page after it is 12559).
#pragma once

#include "plat/admin/qvopropertypage.h"
#include "plat/ui/mmdx32.h"
#include "qvrschedulehost.h"

class QvbObject;

#define QVB_IDC_SCHEDULE_CONTROL 7051
#define QVB_IDD_NEXT_AFTER_SCHEDULE 12559

class QvbSchedulePg : public QvoPropertyPage {
 public:
  // The page's template is the object's schedule page id (7301 in the
  // file-copy backup wizard).
  explicit QvbSchedulePg(QvbObject* object);
  ~QvbSchedulePg() override;

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  LRESULT OnWizardBack() override;
  LRESULT OnWizardNext() override;
  BOOL OnWizardFinish() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;

  static BOOL GetGMTOffsetText(CString& text);
  static UINT GetScheduleErrorMessage(SCODE code);
  BOOL TransferSchedule(BOOL toControl);
  void LoadSchedule();
  int ShowScheduleError(BOOL loading);
  BOOL CanLeavePage() { return OnKillActive(); }
  Mmdx32& GetControl() { return control_; }

 private:
  void Paint();
  void SetButtons(BOOL back, BOOL next, BOOL finish);

  Mmdx32 control_;
  QvrScheduleHost host_;
  QvbObject* object_;  // not owned
  UINT templateId_;
};
