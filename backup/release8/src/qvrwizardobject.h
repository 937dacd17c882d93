// What the objects of the release-8 backup, report and restore wizards share:
// the sheet they run in, the stack of the pages left with Next, the summary
// the user confirms, the command list the commit wrote last and the target's
// tablespace names.
#pragma once

#include <functional>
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

  // The summary the commit confirms; each wizard writes its own.
  virtual void BuildSummaryText() = 0;
  // A commit's start: a reopened job kept in the library reads its entry
  // first, then the summary is built and confirmed (by confirm when set, else
  // by the confirm dialog); a refusal fails with code 2.
  QvoResult ConfirmSummary(const std::function<BOOL(const CString&)>& confirm);
  // The summary's job lines: name, description and what is done with the job
  // (the stored-script line only where the wizard offers it).
  void AppendJobLines(CString& s, BOOL scriptLine);
  // The chosen scope (0 database, 1 tablespaces, 2 datafiles) as its line.
  void AppendScopeLine(CString& s, int scope);
  // The tablespaces (scope 1) or datafiles (scope 2) chosen, under their heading.
  void AppendScopeNames(CString& s, int scope);

  std::vector<UINT> visited_;
  CString summary_;
  CString commandText_;

 private:
  const char* source_;
};
