// The sheet the release-8 and file-copy wizards run in: Back and Next side by side, Cancel
// to their right and Finish hidden under Next until the first page makes room
// for it (ShowWizardFinishButton). The pages commit on Finish themselves, so
// the sheet closes once a page let Finish through.
#pragma once

#include "plat/admin/qvopropertysheet.h"

class QvrWizardSheet : public QvoSessPropertySheet {
 public:
  QvrWizardSheet() : QvoSessPropertySheet("", nullptr, 0) {}

 protected:
  void CreateButtonRow() override;
  BOOL FinishPages() override { return TRUE; }
};
