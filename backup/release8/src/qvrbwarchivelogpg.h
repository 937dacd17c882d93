// The backup wizard's archived-log page: all archived logs, those of a time
// range (with or without a start) or none, whether they are deleted after the
// backup, and on a version-7 server the size of their backup sets.
#pragma once

#include "plat/admin/qvxcdate.h"
#include "plat/admin/qvxcradiobuttons.h"
#include "qvrr8page.h"

class QvrBwArchiveLogPg : public QvrR8Page {
 public:
  explicit QvrBwArchiveLogPg(QvrObject* object);
  ~QvrBwArchiveLogPg() override;

  void InitializeDialog() override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  LRESULT OnWizardBack() override;
  LRESULT OnWizardNext() override;
  BOOL OnWizardFinish() override;

 private:
  void EnableRange(BOOL on);
  void OnMode(int mode);
  void EnableSetSize(BOOL on);
  void StoreSetSize();
  void LoadTimes();

  QvxcDate fromDate_;
  QvxcTime fromTime_;
  QvxcDate untilDate_;
  QvxcTime untilTime_;
  QvxcRadioButtons unit_;
};
