// The managed object behind the navigator's jobs node (object type 4, made
// for every backup method): it checks that the console runs and that the
// console repository can be reached, and merges the saved jobs and stored
// scripts into the job library's list.
#pragma once

#include "plat/sql/qvedataset.h"
#include "qvrobject.h"

class QvrJobsFolder : public QvrObject {
 public:
  QvrJobsFolder();
  ~QvrJobsFolder() override;

  using QvrObject::Init;
  // No console: 14077; no repository session: 12059 (both cause 3).
  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override;

  // The job library's rows: every saved job with its first three columns
  // (name, description, kind), then every stored script as its name, an
  // empty description and the kind of message 14219. Either set may be null;
  // the new set is the caller's.
  static QveDataSet* MergeLibraryLists(const QveDataSet* savedJobs, const QveDataSet* storedScripts);
  // The active document's repository session, or the console's repository
  // connection when it has none.
  static CoWubSes* GetRepositorySession();

  // Set by one job page when another must refill on its next activation.
  void SetActiveListStale(BOOL stale) { activeListStale_ = stale; }
  BOOL IsActiveListStale() const { return activeListStale_; }
  void SetHistoryStale(BOOL stale) { historyStale_ = stale; }
  BOOL IsHistoryStale() const { return historyStale_; }

 private:
  BOOL activeListStale_ = FALSE;
  BOOL historyStale_ = FALSE;
};
