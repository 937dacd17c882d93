// The backup wizard of the operating-system-copy method: five pages (the
// database and tablespace state, the tablespaces, the copy method and its
// destination, the schedule, the job's name and what happens to it). On
// Finish it confirms a summary, works out the datafiles of the chosen
// tablespaces, writes the optional backup definition file ".bdf" and the Tcl
// job script "qvbt..." that calls the console's copy job, and submits and
// saves the job.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qvbobject.h"

class QvbBackupWizard : public QvbObject {
 public:
  QvbBackupWizard();
  // Reopened from the job library's saved copy job of that name.
  QvbBackupWizard(BOOL reopened, LPCTSTR jobName);
  ~QvbBackupWizard() override;

  using QvbObject::Init;
  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override;
  QvoResult Commit() override;
  int GetNumPages() override { return 5; }
  QvoPropertyPage* GetPageAt(int index) override;

  // The pages passed by Next, for Back.
  void PushVisitedPage(UINT id) override;
  void PopVisitedPage() override;
  UINT GetPreviousPageId() override;
  UINT GetPreviousPage() { return GetPreviousPageId(); }
  size_t GetVisitedPageCount() const { return pageStack_ ? pageStack_->size() : 0; }

  // The target's tablespaces (column 0 of "HXKGetTablespaces") appended to list.
  void QueryTablespaces(CStringList& list) override;
  void GetTablespaceNames(CStringList& list) { QueryTablespaces(list); }
  void GetScriptText(CString& text) override { text = summary_; }
  void GetSummaryText(CString& text) { text = summary_; }
  UINT GetObjectPageId() { return 12555; }
  UINT GetSchedulePageId() override { return 7301; }
  int ShowWizard() override;

  // Steps of the commit.
  void BuildSummaryText();
  void GetScheduleSummary(CString& text);
  static void ShowMessage(UINT number);
  // Adds ".bdf" where the path does not end in it and asks before an
  // existing file is replaced (not when the save-file dialog asked already).
  BOOL CheckScriptFile();
  void SetDefinitionFileConfirmed(BOOL on) { definitionFileConfirmed_ = on ? 1 : 0; }
  BOOL GetDefinitionFileConfirmed() const { return definitionFileConfirmed_; }
  // The datafiles of the selected tablespaces; FALSE (shown) when the
  // target could not list them all.
  BOOL LoadDatafilesOfTablespaces();
  BOOL CheckSystemTablespace();
  BOOL WriteDefinitionFile();
  BOOL WriteJobScript() override;

  // The texts of the two files as they are written (each line end of the
  // definition file as CR LF, each CR LF of the script as CR CR LF).
  CString GetDefinitionFileText();
  CString GetJobScriptText();
  // Who confirms the summary before anything is written (the confirm dialog
  // unless set).
  void SetConfirmation(std::function<BOOL(const CString& summary)> confirm) { confirm_ = std::move(confirm); }

 private:
  // The destination as the job receives it: FALSE (shown) when it cannot be
  // written into the job's arguments.
  BOOL SetDestinationOfMethod();
  // The chosen tablespaces' elements, each one's count of datafiles, and the
  // chosen datafiles' elements (with forward slashes where slashed), each
  // followed by a blank.
  void GetNameElements(std::string& names, std::string& counts, std::string& datafiles, bool slashed);

  CString summary_;
  std::unique_ptr<std::vector<UINT>> pageStack_;
  int definitionFileConfirmed_ = 0;
  std::function<BOOL(const CString&)> confirm_;
};
