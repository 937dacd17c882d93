// The backup wizard's first page: what to back up (the whole database,
// tablespaces, datafiles or only archived logs; only the whole database when
// the database does not archive its logs).
#pragma once

#include "qvrr8page.h"

class QvrBwObjectPg : public QvrR8Page {
 public:
  explicit QvrBwObjectPg(QvrObject* object);
  ~QvrBwObjectPg() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  LRESULT OnWizardNext() override;
  BOOL OnWizardFinish() override;

 private:
  void OnKind(int kind);
  void UpdateFinishState();
  void LoadKindBitmap();
};
