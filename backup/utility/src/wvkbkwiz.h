// The utility backup wizard: one backup of a release-7 database through the
// older backup utility, in eight pages (database state, scope, tablespaces,
// datafiles, archived logs, further options, schedule, save and submit). On
// Finish it shows the summary, then writes the parameter file and job script
// and submits or saves the job.
#pragma once

#include "wvkwiz.h"

class WvkBackupWizard : public WvkWiz {
 public:
  WvkBackupWizard(int reopened, LPCTSTR jobName);
  ~WvkBackupWizard() override;

  using WvkWiz::Init;
  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override;
  void BuildSummaryText() override;

 protected:
  BOOL SaveAll() override { return WvkObject::SaveAll(); }
  BOOL RestoreAll() override { return WvkObject::RestoreAll(); }
};
