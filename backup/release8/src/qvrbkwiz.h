// The release-8 backup wizard's object: what its pages choose, the stack of
// the pages left with Next, the summary the user confirms, and the commit that
// writes the recovery tool's command file and job script and submits the job.
#pragma once

#include <functional>
#include <vector>

#include "qvrwizardobject.h"
#include "qvrservices.h"

class QvrBackupWizard : public QvrWizardObject {
 public:
  QvrBackupWizard();
  // Reopened from the job library's saved job of that name.
  QvrBackupWizard(BOOL reopened, LPCTSTR jobName);
  ~QvrBackupWizard() override;

  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override;
  QvoResult Commit() override;
  // The nine pages, in the order the sheet creates them (the walk is the
  // pages' Next and Back); a new page the sheet owns, null past the last.
  int GetNumPages() override { return 9; }
  QvoPropertyPage* GetPageAt(int index) override;

  // The summary: rebuilt on every Finish, shown by the confirm dialog.
  void BuildSummaryText() override;
  // The schedule string of the owned job as readable lines.
  void GetScheduleSummary(CString& text);

  // The target's archived-log names (column 0 of each row).
  void QueryArchivedLogs(CStringList& list) override;
  void GetArchiveLogNames(CStringList& list) { QueryArchivedLogs(list); }

  // Page templates of this wizard.
  UINT GetBackupObjectPageTemplate() override { return IsArchiveLogModeOn() ? 7386 : 7322; }
  UINT GetObjectPageId() { return GetBackupObjectPageTemplate(); }
  UINT GetChannelsPageId() override { return 7298; }
  UINT GetChannelPageId() { return GetChannelsPageId(); }
  UINT GetOptionsPageId() override { return 7299; }
  UINT GetFilterPageId() override { return IsDBVersion7() ? 30374 : 7300; }
  UINT GetSchedulePageId() override { return 7301; }
  UINT GetArchiveLogPageId() { return GetArchivedLogPageId(); }
  static constexpr UINT kSaveSubmitPageId = 7312;

  // Who confirms the summary before anything is written: the confirm dialog,
  // or (a program without windows, where the request itself is the
  // confirmation) this function, given the summary.
  void SetConfirmation(std::function<BOOL(const CString& summary)> confirm) { confirm_ = std::move(confirm); }

 private:
  std::function<BOOL(const CString&)> confirm_;
};
