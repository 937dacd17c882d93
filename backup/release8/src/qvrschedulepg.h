// The schedule page of the release-8 wizards and action sheets: the schedule
// control showing the job's schedule string, which the page stores into the
// object each time it is left and before a wizard's commit.
#pragma once

#include "plat/ui/mmdx32.h"
#include "qvrr8page.h"
#include "qvrschedulehost.h"

class QvrSchedulePg : public QvrR8Page {
 public:
  explicit QvrSchedulePg(QvrObject* object);
  ~QvrSchedulePg() override;

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void InitializeDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  LRESULT OnWizardBack() override;
  LRESULT OnWizardNext() override;
  BOOL OnWizardFinish() override;

  // Whether the control holds a schedule the page may leave with.
  BOOL CanLeavePage() { return OnKillActive(); }
  Mmdx32& GetControl() { return control_; }

 private:
  Mmdx32 control_;
  QvrScheduleHost host_;
};
