// The schedule page of the utility backup wizard: it hosts the schedule
// control and moves the job's schedule string between the control and the
// utility job object (whose console job keeps it). In debug mode only
// "/R=I" is accepted, so a debugging run never waits for a time.
#pragma once

#include "plat/ui/mmdx32.h"
#include "qvrschedulehost.h"
#include "wvkwiz.h"

#define WVK_IDD_SCHEDULE 30316
#define WVK_IDC_SCHEDULE_CONTROL 30024

class WvkSchedulePg : public WvkWizPage {
 public:
  WvkSchedulePg(WvkObject* object, int index);
  ~WvkSchedulePg() override;

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  void InitializeDialog() override;

  // The local offset from GMT for the control ("+5.5"); FALSE when the time
  // zone cannot be read.
  static BOOL GetGMTOffsetText(CString& text);
  // The message of a control error code (0 for 0, a failed check).
  static UINT GetScheduleErrorMessage(SCODE code);

  // toControl: the object's string into the control; else the control's
  // string into the object. The answer is the control's.
  BOOL TransferSchedule(BOOL toControl);
  void LoadSchedule();
  // 8509 with the control's error, then 8510 (loading) or 8511 (leaving);
  // 1 after OK or Yes, 0 after No.
  int ShowScheduleError(BOOL loading);
  Mmdx32& GetControl() { return control_; }

 private:
  void Paint();

  Mmdx32 control_;
  QvrScheduleHost host_;
  WvkObject* object_;  // not owned
};
