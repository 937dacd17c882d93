// The backup-set limits page of the backup action and the backup wizard: the
// most files per backup set (a slider of 1 to 100), and on a version-7
// server in the wizard the set size with its unit instead.
#pragma once

#include "plat/admin/qvxcradiobuttons.h"
#include "plat/ui/controls.h"
#include "qvrr8page.h"

class QvrBackupFilterPg : public QvrR8Page {
 public:
  explicit QvrBackupFilterPg(QvrObject* object);
  ~QvrBackupFilterPg() override;

  BOOL OnInitDialog() override;
  void InitializeDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  LRESULT OnWizardBack() override;
  LRESULT OnWizardNext() override;
  BOOL OnWizardFinish() override;
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;

  void EnableFilesPerSet(BOOL on);
  void ShowSetSize();

 private:
  BOOL SetSizeTemplate() const;
  void ApplySetSizeRule(BOOL limitOn);
  void StoreSetSize();
  void EnableSetSizeControls(BOOL on);

  CSliderCtrl slider_;
  QvxcRadioButtons unit_;
  BOOL version7_ = FALSE;
};
