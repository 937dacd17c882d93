/*
 * Loads a tablespace's status, collects requested changes to its online and read-only states, and
 * sends them as AlterTablespaceStatus statements. Each state is a requested and a committed value;
 * a difference between them becomes one statement. Setters change the requested side and call
 * RefreshState, which previews through BuildStatements, and Commit runs the same method to
 * execute. MakeReadWrite skips the wait for a commit and executes at once.
 */
#include "qvr_ts.h"

#include "plat/admin/qmrtrace.h"
#include "qvrnavsupport.h"
#include "qvrobjectpages.h"

using qvrnav::Failures;
using qvrnav::Guard;

QvrTablespace::QvrTablespace() : QvoSessObject(18) {}
QvrTablespace::QvrTablespace(const QvoSessObject& source) : QvoSessObject(source) {}
QvrTablespace::~QvrTablespace() = default;

QvoResult QvrTablespace::Init(LPCTSTR name, CoWubSes* session, long flags) {
  // Lets the base Init name the object through SetName without the check and refresh meant for a
  // name typed during creation.
  baseNaming_ = true;
  QvoResult r = QvoSessObject::Init(name, session, flags);
  baseNaming_ = false;
  if (r.Failed()) return r;
  // An empty name is expected only while creating; there is then nothing to load and the state is
  // refreshed from the defaults.
  if (name && *name) return GetTablespaceInfo(name);
  if (!IsCreating()) QmrAssertFailedLine(SourceUnit(), __LINE__);
  RefreshState();
  return QvoResult::SUCCESS;
}

QvoResult QvrTablespace::Reinit(long flags) {
  QvoResult r = QvoSessObject::Reinit(flags);
  if (r.Failed()) return r;
  if (GetName().IsEmpty() && !IsCreating()) QmrAssertFailedLine(SourceUnit(), __LINE__);
  return GetTablespaceInfo(GetName());
}

QvoResult QvrTablespace::GetTablespaceInfo(LPCTSTR name) {
  std::unique_ptr<QveDataSet> rows;
  QvoResult r = Guard(Failures{3, 12030}, [&] { rows = qvrnav::Query(GetSession(), "GetTablespaceInfo", {name}); });
  if (r.Failed()) return r;
  const std::string status = rows->GetItem(0, 0);
  // The one status column feeds both flags: "OFFLINE" gives 1 and 0, "READ ONLY" gives 0 and 1,
  // and any other text gives 0 and 0, online and writable.
  committedOffline_ = status == "OFFLINE";
  committedReadOnly_ = status == "READ ONLY";
  TakeLoadedValues();
  RefreshState();
  return r;
}

// Discards pending requests, including the chosen offline mode.
void QvrTablespace::TakeLoadedValues() {
  requestedOffline_ = committedOffline_;
  requestedReadOnly_ = committedReadOnly_;
  offlineMode_ = 0;
}

void QvrTablespace::RefreshState() {
  const BOOL modified =
      IsCreating() || requestedOffline_ != committedOffline_ || requestedReadOnly_ != committedReadOnly_;
  if (!modified)
    SetSQLText("");
  else
    BuildStatements(0);
  SetModified(modified);
}

// Going offline in normal mode and read only on USERS gives two parameter sets, USERS with "
// OFFLINE NORMAL" and USERS with " READ ONLY", sent in that order. The leading blanks separate the
// words from the name.
QvoResult QvrTablespace::BuildStatements(int execute) {
  // SetName refreshes before the base has the new name, so during creation the name kept aside is
  // preferred.
  const CString name = IsCreating() && !creationName_.IsEmpty() ? creationName_ : GetName();
  std::vector<QveParamSet> steps;
  if (requestedOffline_ != committedOffline_) {
    QveParamSet p;
    p.AddItem(name.str());
    if (requestedOffline_ == 0)
      p.AddItem(" ONLINE");
    else if (offlineMode_ == QVR_TS_OFFLINE_NORMAL)
      p.AddItem(" OFFLINE NORMAL");
    else if (offlineMode_ == QVR_TS_OFFLINE_IMMEDIATE)
      p.AddItem(" OFFLINE IMMEDIATE");
    else if (offlineMode_ == QVR_TS_OFFLINE_TEMPORARY)
      p.AddItem(" OFFLINE TEMPORARY");
    steps.push_back(std::move(p));
  }
  if (requestedReadOnly_ != committedReadOnly_) {
    QveParamSet p;
    p.AddItem(name.str());
    p.AddItem(requestedReadOnly_ ? " READ ONLY" : " READ WRITE");
    steps.push_back(std::move(p));
  }
  std::string text;
  for (const QveParamSet& p : steps) {
    if (execute) {
      QvoResult r = Guard(Failures{5}, [&] { qvrnav::Statement(GetSession(), "AlterTablespaceStatus", p); });
      if (r.Failed()) return r;
    } else {
      QvoResult r = qvrnav::PreviewStatement(*this, "AlterTablespaceStatus", p, text);
      if (r.Failed()) return r;
    }
  }
  // Set only after every step has been previewed, so the text is not replaced by part of the
  // statements.
  if (!execute) SetSQLText(text.c_str());
  return QvoResult::SUCCESS;
}

QvoResult QvrTablespace::Commit() {
  if (!IsModified()) return QvoResult::SUCCESS;
  QvoResult r = BuildStatements(1);
  if (r.Failed()) return r;
  SetCreating(FALSE);
  SetSQLText("");
  AcceptChanges();
  return QvoResult::SUCCESS;
}

QvoResult QvrTablespace::SetName(LPCTSTR name) {
  if (baseNaming_) return QvoSessObject::SetName(name);
  if (!IsCreating()) QmrAssertFailedLine(SourceUnit(), __LINE__);
  creationName_ = name ? name : "";
  RefreshState();
  return QvoSessObject::SetName(name);
}

// The mode only words the OFFLINE statement. Changing it on a tablespace that is already offline
// makes no difference between requested and committed, and so no statement.
QvoResult QvrTablespace::SetOnline(int online, int mode) {
  if (online) {
    requestedOffline_ = 0;
    offlineMode_ = 0;
  } else {
    requestedOffline_ = 1;
    offlineMode_ = mode;
  }
  RefreshState();
  return QvoResult::SUCCESS;
}

QvoResult QvrTablespace::CheckVersion() const {
  if (GetDBVersion() >= 2) return QvoResult::SUCCESS;
  QvoResult r;
  r.SetFailure("QVR", 12032, 9, 0);
  return r;
}

QvoResult QvrTablespace::SetReadOnly(int readOnly) {
  // Checked before the request is stored, so a refusal leaves the state and the SQL text as they
  // were.
  QvoResult r = CheckVersion();
  if (r.Failed()) return r;
  requestedReadOnly_ = readOnly ? 1 : 0;
  RefreshState();
  return QvoResult::SUCCESS;
}

QvoResult QvrTablespace::MakeReadWrite() {
  QvoResult r = CheckVersion();
  if (r.Failed()) return r;
  requestedReadOnly_ = 0;
  // Executes every difference, so a pending online or offline change is sent along with READ
  // WRITE, and AcceptChanges then takes both. With no difference nothing is sent and the call
  // succeeds.
  r = BuildStatements(1);
  if (r.Failed()) return r;
  AcceptChanges();
  return QvoResult::SUCCESS;
}

// Call only once the server has the changes: it makes the requested values the committed ones
// without sending anything.
void QvrTablespace::AcceptChanges() {
  committedOffline_ = requestedOffline_;
  committedReadOnly_ = requestedReadOnly_;
  SetModified(FALSE);
}

QvoPropertyPage* QvrTablespace::GetPageAt(int index) { return index == 0 ? new QvrTablespaceGeneralPg(this) : nullptr; }
