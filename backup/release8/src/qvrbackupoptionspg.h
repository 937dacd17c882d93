// The backup options page of the backup action and the backup wizard: the
// tag (from the existing backup-set tags), the incremental level 0 to 4, and
// the include-control-file and delete-input choices, each stored into the
// object as it changes.
#pragma once

#include "plat/ui/controls.h"
#include "qvrr8page.h"

class QvrBackupOptionsPg : public QvrR8Page {
 public:
  explicit QvrBackupOptionsPg(QvrObject* object);
  ~QvrBackupOptionsPg() override;

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void InitializeDialog() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardBack() override;
  LRESULT OnWizardNext() override;
  BOOL OnWizardFinish() override;

  // The existing tags of the object ("%": of every object) into the tag box.
  void FillTagList();

 private:
  BOOL IncrementalSupported() const;
  void StoreTag();
  void StoreLevel();

  CSpinButtonCtrl levelSpin_;
  CString tag_;
  int includeControlfile_ = 0;
  CString level_;
};
