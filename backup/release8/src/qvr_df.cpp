/*
 * Loads a datafile's tablespace, status and size, collects a requested rename or status change,
 * and sends them on commit. Init and Reinit run the base first and then LoadInfo, which fills the
 * loaded values, copies them over the shown and requested ones and refreshes the state. SetName
 * and SetOnline touch only requested values and refresh again. BuildStatements serves both preview
 * and commit, so the SQL text and the statements sent come from the same steps.
 */
#include "qvr_df.h"

#include <cstdlib>

#include "plat/admin/qmrtrace.h"
#include "qvrdoc.h"
#include "qvrnavsupport.h"
#include "qvrobjectpages.h"

using qvrnav::Failures;
using qvrnav::Guard;

namespace {
// Without a current document only the general page is offered. The constructors store the count,
// so a later change of the backup method does not alter an existing object.
int ActiveMethodPages() {
  QvrDoc* doc = GetCurrentQvrDoc();
  return doc && doc->GetBackupMethod() == QVR_METHOD_PLOV ? 2 : 1;
}
}  // namespace

QvrDatafile::QvrDatafile() : QvoSessObject(19) { pageCount_ = ActiveMethodPages(); }

QvrDatafile::QvrDatafile(const QvoSessObject& source) : QvoSessObject(source) { pageCount_ = ActiveMethodPages(); }

QvrDatafile::~QvrDatafile() = default;

QvoResult QvrDatafile::Init(LPCTSTR name, CoWubSes* session, long flags) {
  // While the flag is set, SetName passes the name to the base. Without it the override would
  // record the name as a requested rename and leave the object unnamed.
  baseNaming_ = true;
  QvoResult r = QvoSessObject::Init(name, session, flags);
  baseNaming_ = false;
  if (r.Failed()) return r;
  return LoadInfo(name);
}

QvoResult QvrDatafile::Reinit(long flags) {
  QvoResult r = QvoSessObject::Reinit(flags);
  if (r.Failed()) return r;
  if (GetName().IsEmpty()) QmrAssertFailedLine(SourceUnit(), __LINE__);
  return LoadInfo(GetName());
}

QvoResult QvrDatafile::LoadInfo(LPCTSTR name) {
  QvoResult r = GetDatafileInfo(name);
  if (r.Failed()) return r;
  TakeLoadedValues();
  RefreshState();
  return QvoResult::SUCCESS;
}

QvoResult QvrDatafile::GetDatafileInfo(LPCTSTR name) {
  std::unique_ptr<QveDataSet> rows;
  QvoResult r = Guard(Failures{3, 12033}, [&] { rows = qvrnav::Query(GetSession(), "GetDatafileInfo", {name}); });
  if (r.Failed()) return r;
  tablespaceLoaded_ = rows->GetItem(0, 0).c_str();
  const std::string status = rows->GetItem(0, 1);
  // SYSTEM and ONLINE count as online; every other status, RECOVER for example, counts as offline.
  committedOffline_ = status == "SYSTEM" || status == "ONLINE" ? 0 : 1;
  sizeLoaded_ = rows->GetItem(0, 2).c_str();
  unitLoaded_ = 0;
  return r;
}

void QvrDatafile::TakeLoadedValues() {
  newName_ = GetName();
  tablespaceShown_ = tablespaceLoaded_;
  requestedOffline_ = committedOffline_;
  sizeShown_ = sizeLoaded_;
  unitShown_ = unitLoaded_;
}

void QvrDatafile::RefreshState() {
  const BOOL modified = newName_ != GetName() || requestedOffline_ != committedOffline_;
  if (modified)
    BuildStatements(0);
  else
    SetSQLText("");
  SetModified(modified);
}

// Renaming A.DBF to B.DBF and taking it offline gives RenameDatafile with A.DBF and B.DBF, then
// ChangeDatafileStatus with B.DBF and " OFFLINE". The order matters, because the second step
// already uses the new name.
QvoResult QvrDatafile::BuildStatements(int execute) {
  std::string text;
  const bool rename = newName_ != GetName();
  // After the rename the file is known by its new name only.
  const CString fileName = rename ? newName_ : GetName();
  struct Step {
    const char* action;
    QveParamSet params;
    int cause;
  };
  std::vector<Step> steps;
  if (rename) {
    Step s{"RenameDatafile", {}, 22};
    s.params.AddItem(GetName().str());
    s.params.AddItem(newName_.str());
    steps.push_back(std::move(s));
  }
  if (requestedOffline_ != committedOffline_) {
    Step s{"ChangeDatafileStatus", {}, 19};
    s.params.AddItem(fileName.str());
    s.params.AddItem(requestedOffline_ ? " OFFLINE" : " ONLINE");
    steps.push_back(std::move(s));
  }
  for (const Step& s : steps) {
    if (execute) {
      QvoResult r = Guard(Failures{s.cause}, [&] { qvrnav::Statement(GetSession(), s.action, s.params); });
      if (r.Failed()) return r;
      // A rename that reached the server is not sent again by a retry.
      if (s.cause == 22) QvoSessObject::SetName(newName_);
    } else {
      QvoResult r = qvrnav::PreviewStatement(*this, s.action, s.params, text);
      if (r.Failed()) return r;
    }
  }
  if (!execute) SetSQLText(text.c_str());
  return QvoResult::SUCCESS;
}

QvoResult QvrDatafile::Commit() {
  if (!IsModified()) return QvoResult::SUCCESS;
  QvoResult r = BuildStatements(1);
  if (r.Failed()) {
    SetSQLText("");
    // What did run (a rename) is the object's state now.
    SetModified(newName_ != GetName() || requestedOffline_ != committedOffline_);
    return r;
  }
  // BuildStatements does not look at the result of its own SetName, so a name that did not take is
  // set again here and its failure returned.
  if (newName_ != GetName()) {
    r = QvoSessObject::SetName(newName_);
    if (r.Failed()) return r;
  }
  AcceptChanges();
  return QvoResult::SUCCESS;
}

QvoResult QvrDatafile::SetName(LPCTSTR name) {
  if (baseNaming_) return QvoSessObject::SetName(name);
  newName_ = name ? name : "";
  RefreshState();
  return QvoResult::SUCCESS;
}

uint64_t QvrDatafile::GetFileSize(CString* sizeText, int* unit) const {
  if (sizeText) *sizeText = sizeShown_;
  if (unit) *unit = unitShown_;
  // Reads the leading digits and gives 0 for an empty text: "2048" with unit 0 is 2097152 bytes,
  // "5" with unit 1 is 5242880.
  const uint64_t n = std::strtoull(sizeShown_.GetString(), nullptr, 10);
  return n * (unitShown_ ? 1048576ull : 1024ull);
}

QvoResult QvrDatafile::SetOnline(int online) {
  requestedOffline_ = online ? 0 : 1;
  RefreshState();
  return QvoResult::SUCCESS;
}

void QvrDatafile::AcceptChanges() {
  committedOffline_ = requestedOffline_;
  SetModified(FALSE);
}

QvoPropertyPage* QvrDatafile::GetPageAt(int index) {
  if (index == 0) return new QvrDatafileGeneralPg(this);
  if (index == 1 && pageCount_ == 2) return new QvrDatafileBackupPg(this);
  return nullptr;
}
