// What the objects of the release-8 backup, report and restore wizards share:
// the sheet they run in, the stack of the pages left with Next, the summary
// the user confirms, the command list the commit wrote last and the target's
// tablespace names.
#pragma once

#include <vector>

#include "qvrobject.h"

class QvrWizardObject : public QvrObject {
 public:
  ~QvrWizardObject() override;

  // The sheet of the wizard's pages: what DoWizard answers.
  int ShowWizard();

  // Visited pages; Back on an empty stack is a failed check and stays.
  void PushVisitedPage(UINT id) override;
  void PopVisitedPage() override;
  UINT GetPreviousPageId() override;
  UINT GetPreviousPage() { return GetPreviousPageId(); }
  size_t GetVisitedPageCount() const { return visited_.size(); }

  // The summary: rebuilt on every Finish, shown by the confirm dialog.
  void GetScriptText(CString& text) override { text = summary_; }
  void GetSummaryText(CString& text) { GetScriptText(text); }

  // The target's tablespace names (column 0 of each row).
  void QueryTablespaces(CStringList& list) override;
  void GetTablespaceNames(CStringList& list) { QueryTablespaces(list); }

  // The command list Commit wrote last.
  CString GetCommandText() const { return commandText_; }

 protected:
  // source names the wizard in the traces of a failed check.
  explicit QvrWizardObject(const char* source);
  // Reopened from the job library's saved job of that name.
  QvrWizardObject(const char* source, BOOL reopened, LPCTSTR jobName);

  // Column 0 of the named query's rows on the target session.
  void RunQuery(const char* action, CStringList& list);

  std::vector<UINT> visited_;
  CString summary_;
  CString commandText_;

 private:
  const char* source_;
};
