// The until-time page of the recover and restore actions and the restore
// wizard: whether the request stops at a moment, and that moment.
#pragma once

#include "plat/admin/qvxcdate.h"
#include "qvrr8page.h"

class QvrUntilTimePg : public QvrR8Page {
 public:
  explicit QvrUntilTimePg(QvrObject* object);
  ~QvrUntilTimePg() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  LRESULT OnWizardBack() override;
  LRESULT OnWizardNext() override;
  BOOL OnWizardFinish() override;

 private:
  void OnMode(int mode);

  QvxcDate date_;
  QvxcTime time_;
};
