// The jobs folder of the navigator (object type 4): the active jobs of the
// current target and its finished jobs, one line each, built from the console
// repository's job state records, and the job library's merged list. Its
// pages are the active jobs, the job history and the job library.
#pragma once

#include <memory>

#include "plat/sql/qvedataset.h"
#include "qvrobject.h"

class QvrJobsFolder : public QvrObject {
 public:
  QvrJobsFolder();
  ~QvrJobsFolder() override;

  using QvrObject::Init;
  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override;
  QvoResult Reinit(long flags = 0) override;
  int GetNumPages() override { return 3; }
  QvoPropertyPage* GetPageAt(int index) override;

  // The state's text (the state taken as 16 bits).
  static CString GetStatusText(long state);
  static CoWubSes* GetRepositorySession();
  // The target's active jobs, nine columns a row; the caller owns the set.
  void GetActiveJobs(QvoResult& result, QveDataSet*& rows);
  // One row of ten columns per finished job of the target.
  QveDataSet* CollapseJobHistory(QveDataSet* records);
  // The saved jobs' first three columns, then each stored script as its name,
  // "" and the stored-script kind text.
  static QveDataSet* MergeLibraryLists(QveDataSet* savedJobs, QveDataSet* storedScripts);

  BOOL IsActiveListStale() const { return activeStale_; }
  void SetActiveListStale(BOOL on) { activeStale_ = on; }
  BOOL IsHistoryStale() const { return historyStale_; }
  void SetHistoryStale(BOOL on) { historyStale_ = on; }

 private:
  BOOL activeStale_ = FALSE;
  BOOL historyStale_ = FALSE;
};

// Owns a data set until it is handed on or goes.
class QvrDataSetHolder {
 public:
  explicit QvrDataSetHolder(QveDataSet* rows = nullptr) : rows_(rows) {}
  void Reset(QveDataSet* rows = nullptr) { rows_.reset(rows); }
  QveDataSet* Get() const { return rows_.get(); }
  QveDataSet* Release() { return rows_.release(); }

 private:
  std::unique_ptr<QveDataSet> rows_;
};
