// The backup wizard's last page: the job's name and description, and whether
// the job is submitted, saved in the job library or stored as a script of the
// recovery catalog (at least one of the three).
#pragma once

#include "qvrr8page.h"

class QvrBwSaveSubmitPg : public QvrR8Page {
 public:
  static constexpr UINT kTemplate = 7312;
  explicit QvrBwSaveSubmitPg(QvrObject* object);
  ~QvrBwSaveSubmitPg() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardBack() override;
  BOOL OnWizardFinish() override;

 private:
  BOOL Validate();
};
