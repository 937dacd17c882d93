/*
 * The folder reads job records through the repository session and turns them into the row sets its
 * pages show. States arrive as numbers in text form, are cut to 16 bits and leave as message
 * texts, which the pages later compare with GetStatusText again. Active and history rows are kept
 * only for the current document's target, so without a document both sets are empty. Each set
 * handed out is new and belongs to the caller.
 */
#include "qvrjobsfolder.h"

#include <cstdlib>
#include <string>

#include "plat/admin/qvxndate.h"
#include "plat/ole/coledispatchexception.h"
#include "plat/sql/cowubses.h"
#include "qvrdoc.h"
#include "qvrjob.h"
#include "qvrjoblibrarypage.h"
#include "qvrjobpages.h"
#include "qvrmessages.h"

namespace {

// Text that does not start with a number counts as state 0.
long StateOf(const std::string& text) { return std::atol(text.c_str()); }

}  // namespace

QvrJobsFolder::QvrJobsFolder() : QvrObject(QvoType(4)) {}
QvrJobsFolder::~QvrJobsFolder() = default;

QvoResult QvrJobsFolder::Init(LPCTSTR name, CoWubSes* session, long flags) {
  // The folder lists what the repository holds whatever the object base found.
  QvoSessObject::Init(name, session, flags);
  QvoResult r;
  QvrJob probe;
  // The console is tested before the repository, so when both are missing the caller hears about
  // the console.
  if (!probe.IsConsoleRunning()) {
    r.SetFailure(GetAppMessage(14077), 3, 0);
    return r;
  }
  if (!GetRepositorySession()) {
    r.SetFailure(GetAppMessage(12059), 3, 0);
    return r;
  }
  return QvoResult::SUCCESS;
}

QvoResult QvrJobsFolder::Reinit(long flags) {
  QvoResult r = QvoSessObject::Reinit(flags);
  if (r.Failed()) return r;
  return QvoResult::SUCCESS;
}

// Each page keeps a plain pointer to this folder, so the folder must stay alive as long as a page
// may use it.
QvoPropertyPage* QvrJobsFolder::GetPageAt(int index) {
  switch (index) {
    case 0:
      return new QvrActiveJobsPage(this);
    case 1:
      return new QvrJobHistoryPage(this);
    case 2:
      return new QvrJobLibraryPage(this);
    default:
      return nullptr;
  }
}

CString QvrJobsFolder::GetStatusText(long state) {
  UINT number = 12035;
  // Only the low 16 bits count, and they must equal one value exactly: 65544 reads as 8, but 130,
  // which is 128 and 2 together, falls to the default message. GetActiveJobs therefore passes
  // either 128 alone or the state without it.
  switch (uint16_t(state)) {
    case 1:
      number = 12037;
      break;
    case 2:
      number = 12038;
      break;
    case 4:
      number = 12042;
      break;
    case 8:
      number = 12039;
      break;
    case 16:
      number = 12040;
      break;
    case 32:
      number = 12041;
      break;
    case 64:
      number = 12036;
      break;
    case 128:
      number = 12043;
      break;
    default:
      break;
  }
  return CString(GetAppMessage(number));
}

CoWubSes* QvrJobsFolder::GetRepositorySession() { return QvrJob::GetRepositorySession(); }

void QvrJobsFolder::GetActiveJobs(QvoResult& result, QveDataSet*& out) {
  // Every failing return leaves the caller with null and nothing to free.
  out = nullptr;
  QveParamSet params;
  params.AddItem(QvxnDate::GetDateTimeFormat().str());
  CoWubSes* repository = GetRepositorySession();
  if (!repository) {
    result.SetFailure(GetAppMessage(12059), 3, 0);
    return;
  }
  QvrDoc* doc = GetCurrentQvrDoc();
  const int method = doc ? doc->GetBackupMethod() : QVR_METHOD_PLOV;
  const char* query = method == QVR_METHOD_PLOV      ? "HXKActiveJobsMCW"
                      : method == QVR_METHOD_UTILITY ? "WvkActiveJobsMCW"
                                                     : "QvbActiveJobsMCW";
  QvrDataSetHolder records;
  try {
    QveDataSet* raw = nullptr;
    const short rc = repository->DoDataSQLAction(query, &raw, &params, nullptr);
    // The holder takes the set before the return code is looked at, so a set that comes with an
    // error is freed too.
    records.Reset(raw);
    if (rc != 0) {
      result.SetFailure(GetAppMessage(14078), 49, 0);
      return;
    }
  } catch (const COleDispatchException& e) {
    result.SetFailure(e.m_strDescription.c_str(), 49, 0);
    return;
  } catch (const std::exception&) {
    result.SetFailure(GetAppMessage(12016), 49, 0);
    return;
  }
  QvrDataSetHolder rows(new QveDataSet(9));
  // A null set counts as no records: the caller then gets an empty set and success.
  for (int r = 0; records.Get() && r < records.Get()->NumRows(); ++r) {
    const QveDataSet& q = *records.Get();
    // The console records the target by its name ("DEMO"), not the connect string.
    if (!doc || !QvrJob::IsTargetOf(*doc, q.GetItem(r, 5))) continue;
    const long state = uint16_t(StateOf(q.GetItem(r, 3)));
    // State 130 splits into the 128 bit and rest 2, and is shown with the text for 128. State 8
    // has rest 8 and is left out, while 136 stays in because of its 128 bit.
    const long rest = state & ~128L;
    const bool queued = (state & 128) != 0 || rest == 1 || rest == 2 || rest == 4 || rest == 64;
    if (!queued) continue;
    const CString text = GetStatusText((state & 128) ? 128 : rest);
    // The active page relies on this order: 0 for the name, 1 for the status, 3 for the operation
    // text and 6 for the job number.
    rows.Get()->AddRow({q.GetItem(r, 1), text.str(), q.GetItem(r, 7), q.GetItem(r, 11), q.GetItem(r, 5),
                        q.GetItem(r, 2), q.GetItem(r, 0), q.GetItem(r, 4), q.GetItem(r, 10)});
  }
  out = rows.Release();
  result = QvoResult::SUCCESS;
}

// Makes one row from each run of neighbouring records of a job, so a job's records must stand
// together, earliest first. States 1, 2 and 8 with a, b and c in column 3 give one row with a in
// column 8, b in 2, c in 3 and the status text of 8. A lone record in state 8 gets message 12044
// as its start.
QveDataSet* QvrJobsFolder::CollapseJobHistory(QveDataSet* records) {
  const std::string notStarted = CString(GetAppMessage(12044)).str();
  QvrDoc* doc = GetCurrentQvrDoc();
  QvrDataSetHolder rows(new QveDataSet(10));
  if (!records) return rows.Release();
  const QveDataSet& q = *records;
  const int n = q.NumRows();
  // Two records belong to one job only if columns 7 and 4 both agree.
  auto sameJob = [&](int a, int b) { return q.GetItem(a, 7) == q.GetItem(b, 7) && q.GetItem(a, 4) == q.GetItem(b, 4); };
  int i = 0;
  while (i < n) {
    std::vector<std::string> row(10);
    row[0] = q.GetItem(i, 0);
    row[5] = q.GetItem(i, 1);
    row[6] = q.GetItem(i, 6);
    row[7] = q.GetItem(i, 7);
    const int first = i;
    std::string start = notStarted;
    long state = uint16_t(StateOf(q.GetItem(i, 2)));
    bool made = false;
    if (state == 1) {
      const std::string submitted = q.GetItem(i, 3);
      // A submitted record at the very end makes no row, and since nothing follows it the walk can
      // stop.
      if (i + 1 >= n) break;
      if (!sameJob(first, i + 1)) {
        // The job was submitted and has no further record, so it makes no row; the next record is
        // then read as the first of another job.
        ++i;
        continue;
      }
      ++i;
      row[8] = submitted;
      state = uint16_t(StateOf(q.GetItem(i, 2)));
    }
    if (state == 2) {
      // Started: the row follows from the job's next record, when it has one.
      start = q.GetItem(i, 3);
      // A started job without a later record has not ended and makes no row either. If it is the
      // last record of all, made stays false and the walk ends by itself.
      if (i + 1 < n && !sameJob(first, i + 1)) {
        ++i;
        continue;
      }
      if (i + 1 < n) {
        ++i;
        state = uint16_t(StateOf(q.GetItem(i, 2)));
        row[2] = start;
        row[3] = q.GetItem(i, 3);
        made = true;
      }
    } else if (state == 8 || state == 16) {
      row[2] = start;
      row[3] = q.GetItem(i, 3);
      made = true;
    } else if (state == 32) {
      row[2] = row[3] = q.GetItem(i, 3);
      row[8].assign(1, '%');  // as a character: GCC 12 misreads a one-byte literal here
      made = true;
    }
    if (made && doc && QvrJob::IsTargetOf(*doc, q.GetItem(first, 4))) {
      row[1] = GetStatusText(state).str();
      // Taken from the last record read for the job, not the first; the history page hands this
      // cell to LoadLongText to find the output.
      row[4] = q.GetItem(i, 5);
      rows.Get()->AddRow(row);
    }
    ++i;
  }
  return rows.Release();
}

QveDataSet* QvrJobsFolder::MergeLibraryLists(QveDataSet* savedJobs, QveDataSet* storedScripts) {
  QvrDataSetHolder rows(new QveDataSet(3));
  for (int r = 0; savedJobs && r < savedJobs->NumRows(); ++r)
    rows.Get()->AddRow({savedJobs->GetItem(r, 0), savedJobs->GetItem(r, 1), savedJobs->GetItem(r, 2)});
  // Stored scripts get their kind here, because the catalog's set supplies only the name.
  const std::string kind = CString(GetAppMessage(14219)).str();
  for (int r = 0; storedScripts && r < storedScripts->NumRows(); ++r)
    rows.Get()->AddRow({storedScripts->GetItem(r, 0), "", kind});
  return rows.Release();
}
