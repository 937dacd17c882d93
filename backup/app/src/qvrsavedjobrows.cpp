/*
 * Looks up, writes and guards saved-job rows through statements the caller names. Both row
 * functions refuse a null repository first, then do their database work inside
 * QvrRunLibraryStatement, so dispatch and standard exceptions come back as a failed QvoResult.
 */
#include "qvrsavedjobrows.h"

#include <stdexcept>
#include <string>

#include "plat/ole/coledispatchexception.h"
#include "plat/sql/cowubses.h"
#include "plat/sql/qvedataset.h"
#include "plat/sql/qveparamset.h"
#include "qvrmessages.h"

// The result stays a success unless fn throws; whatever fn assigned through its captures before
// the throw is kept.
QvoResult QvrRunLibraryStatement(const std::function<void()>& fn) {
  QvoResult r;
  try {
    fn();
  } catch (const COleDispatchException& e) {
    r.SetFailure(e.m_strDescription.c_str(), 3, 0);
  } catch (const std::exception&) {
    r.SetFailure(GetAppMessage(12016).GetString(), 3, 0);
  }
  return r;
}

namespace {

QvoResult NoRepository() {
  QvoResult r;
  r.SetFailure(GetAppMessage(12059).GetString(), 3, 0);
  return r;
}

// The rows a job library query answers, deleted when it goes.
struct LibraryRows {
  // Starts null so that the destructor is harmless when the query throws before filling it; rows
  // already filled are freed on a throw too.
  QveDataSet* set = nullptr;
  ~LibraryRows() { delete set; }
  int Count() const { return set ? set->NumRows() : 0; }
};

}  // namespace

QvoResult QvrStoreSavedJobRow(CoWubSes* repository, const CString& connectString, const char* getAction,
                              const char* updateAction, const char* insertAction, const CString& job,
                              const CString& description, BOOL* inserted, const CString* base) {
  if (!repository) return NoRepository();
  const std::string name = job.str(), connect = connectString.str(), text = description.str();
  return QvrRunLibraryStatement([&] {
    LibraryRows rows;
    QveParamSet ask;
    ask.AddItem(name);
    ask.AddItem(connect);
    repository->DoDataSQLAction(getAction, &rows.set, &ask, nullptr);
    QveParamSet p;
    if (rows.Count() > 0) {
      // The last two values repeat the name and connect string of the lookup. With base the update
      // takes five parameters, the insert four.
      for (const std::string& v : {name, text, name, connect}) p.AddItem(v);
      if (base) p.AddItem(base->str());
      repository->DoVoidSQLAction(updateAction, &p, nullptr);
    } else {
      for (const std::string& v : {name, text, connect}) p.AddItem(v);
      if (base) p.AddItem(base->str());
      repository->DoVoidSQLAction(insertAction, &p, nullptr);
      // Reached only when the insert did not throw. An update leaves the flag untouched, so the
      // caller must set it beforehand.
      if (inserted) *inserted = TRUE;
    }
  });
}

QvoResult QvrConfirmSavedJobReplaced(CoWubSes* repository, const CString& connectString, const char* getAction,
                                     const CString& job, UINT number) {
  if (!repository) return NoRepository();
  BOOL exists = FALSE;
  QvoResult r = QvrRunLibraryStatement([&] {
    LibraryRows rows;
    QveParamSet ask;
    ask.AddItem(job.str());
    ask.AddItem(connectString.str());
    repository->DoDataSQLAction(getAction, &rows.set, &ask, nullptr);
    exists = rows.Count() > 0;
  });
  // A failed lookup is returned without asking, and a free name succeeds without a box.
  if (r.Failed() || !exists) return r;
  const int answer = number ? AppMessageBox(GetAppMessage(12069), MB_OKCANCEL, 0, number)
                            : AppMessageBox(GetAppMessage(12069), MB_OKCANCEL, 0);
  if (answer != IDOK) {
    QvoResult declined;
    // The empty text and cause 2 set a refusal apart from the real failures, which carry a text
    // and cause 3.
    declined.SetFailure("", 2, 0);
    return declined;
  }
  return r;
}
