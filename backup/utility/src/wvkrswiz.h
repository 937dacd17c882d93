// The utility restore wizard: one restore of a release-7 database through the
// older backup utility, in seven pages (what to restore, tablespaces,
// datafiles, new names, archived logs, the point in time, further options).
// It has no schedule or save page: Finish shows the summary, then writes the
// parameter file and job script and submits the job at once.
#pragma once

#include "wvkwiz.h"

class WvkRestoreWizard : public WvkWiz {
 public:
  WvkRestoreWizard();
  ~WvkRestoreWizard() override;

  int GetNumPages() override { return 7; }
  // A new page at every call (the sheet owns it); null outside 0-6.
  QvoPropertyPage* GetPageAt(int index) override;
  using WvkWiz::Init;
  // Not registered in the utility catalog: the registration question, then
  // a silent refusal (cause 2); open without ARCHIVELOG mode: 13001-13003.
  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override;
  void BuildSummaryText() override;

  // The scope page's template by the database's state.
  UINT GetScopePageId() const;
};
