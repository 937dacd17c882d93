/*
 * Keeps the pending change of a redo log group or member as one parameter set, shows its statement
 * as SQL text and sends it on commit. Setters that affect the statement rebuild their clause and
 * end in RefreshState, which decides whether the object is modified and fills params_. Commit
 * sends params_ as the last refresh left them, so a changed field that is not followed by a
 * refresh would not reach the server. After a successful commit the current state becomes the
 * saved one, against which later changes are measured.
 */
#include "qvr_redolog.h"

#include <algorithm>
#include <cstdlib>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxnmsgdlg.h"
#include "plat/admin/qvxxutility.h"
#include "plat/ui/waitcursor.h"
#include "qvrnavsupport.h"
#include "qvrredopages.h"

using qvrnav::Failures;
using qvrnav::Guard;

namespace qvrnav {
// O'LOG.DBF becomes 'O''LOG.DBF', and an empty name becomes ''.
CString QuotedFile(const CString& file) {
  std::string out = "'";
  for (char c : file.str()) {
    out.push_back(c);
    if (c == '\'') out.push_back('\'');
  }
  out.push_back('\'');
  return CString(out.c_str());
}
}  // namespace qvrnav

namespace {

// The statement text of a kept statement, or the failure; the SQL text shows
// either.
QvoResult FetchText(QvoSessObject& object, const char* action, const QveParamSet& params) {
  // A failure to get the text is shown in place of the SQL text and returned, but both
  // RefreshState methods ignore it. The parameters are filled before this call, so a commit can
  // still send them.
  std::string text;
  QvoResult r = Guard(Failures{8}, [&] { text = qvrnav::StatementText(object.GetSession(), action, params); });
  if (r.Succeeded()) {
    object.SetSQLText(text.c_str());
  } else if (r.GetMessageNumber() == 12016) {
    object.SetSQLText("<error retrieving SQL text>");
  } else {
    QvxnString m;
    m.LoadMessage(1200, "QVX", 1);
    object.SetSQLText(m);
  }
  return r;
}

// Asks the drop question (message number with one insert): Yes answers TRUE.
BOOL ConfirmDrop(UINT number, const CString& insert) {
  QvxnString q;
  q.LoadMessage(number, "QVR", 0);
  // The format is copied out first because Format writes its result into q, the string the format
  // came from.
  const CString format = q;
  q.Format(format.GetString(), insert.GetString());
  return QvxnMsgDlg(q).DoModal(MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// A No to the drop question comes back as a failure with an empty message and cause 7, so the
// caller does not take the object for dropped.
QvoResult Declined() {
  QvoResult r;
  r.SetFailure("", 7, 0);
  return r;
}

}  // namespace

// Group

QvrRedoLogGroup::QvrRedoLogGroup() : QvoSessObject(9) {}

// The cast lets any session object be the source; one that is not a group leaves these fields at
// their defaults.
QvrRedoLogGroup::QvrRedoLogGroup(const QvoSessObject& source) : QvoSessObject(source) {
  if (auto* g = dynamic_cast<const QvrRedoLogGroup*>(&source)) {
    reuse_ = g->reuse_;
    fileSize_ = g->fileSize_;
    sizeUnit_ = g->sizeUnit_;
    members_ = g->members_;
  }
}

QvrRedoLogGroup::~QvrRedoLogGroup() = default;

QvoResult QvrRedoLogGroup::Init(LPCTSTR name, CoWubSes* session, long flags) {
  // Keeps SetName from refreshing while the base Init names the object, since the members and size
  // are not loaded yet.
  baseNaming_ = true;
  QvoResult r = QvoSessObject::Init(name, session, flags);
  baseNaming_ = false;
  return r.Failed() ? r : LoadInfo();
}

QvoResult QvrRedoLogGroup::Reinit(long flags) {
  QvoResult r = QvoSessObject::Reinit(flags);
  return r.Failed() ? r : LoadInfo();
}

// Results go into locals first, so a failed query leaves the object's fields as they were. A new
// group takes the next free number as its name, starts with an empty member list and keeps its
// size and unit; an existing one takes its files and size from the server.
QvoResult QvrRedoLogGroup::LoadInfo() {
  std::vector<CString> members;
  int size = fileSize_;
  CString number = GetName();
  QvoResult r = Guard(Failures{3}, [&] {
    if (IsCreating()) {
      number = qvrnav::Query(GetSession(), "NextLogGroupNumber", {})->GetItem(0, 0).c_str();
    } else {
      auto rows = qvrnav::Query(GetSession(), "NavRedoLogfiles", {GetName().str()});
      for (int i = 0; i < rows->NumRows(); ++i) members.emplace_back(rows->GetItem(i, 0).c_str());
      size = std::atoi(qvrnav::Query(GetSession(), "RedoLogfileSize", {GetName().str()})->GetItem(0, 0).c_str());
    }
  });
  if (r.Failed()) return r;
  members_ = std::move(members);
  if (IsCreating()) {
    // Calls the base directly, as the override would refresh before the saved list and the clauses
    // are up to date.
    QvoSessObject::SetName(number);
  } else {
    fileSize_ = size;
    sizeUnit_ = 0;
  }
  // Must come before the list text is built, which treats everything past the saved count as new.
  SaveMemberList();
  BuildSizeClause();
  BuildMemberListText();
  return QvoResult::SUCCESS;
}

QvoResult QvrRedoLogGroup::AddMember(LPCTSTR file) {
  members_.emplace_back(file ? file : "");
  BuildMemberListText();
  return QvoResult::SUCCESS;
}

QvoResult QvrRedoLogGroup::RemoveMember(LPCTSTR file) {
  const CString f = file ? file : "";
  auto it = std::find(members_.begin(), members_.end(), f);
  if (it != members_.end()) members_.erase(it);
  BuildMemberListText();
  return QvoResult::SUCCESS;
}

QvoResult QvrRedoLogGroup::SetReuse(int reuse) {
  reuse_ = reuse ? 1 : 0;
  BuildSizeClause();
  return QvoResult::SUCCESS;
}

QvoResult QvrRedoLogGroup::SetFileSize(int size, int unit) {
  fileSize_ = size;
  sizeUnit_ = unit ? 1 : 0;
  BuildSizeClause();
  return QvoResult::SUCCESS;
}

// Start with position 0 and call again with the same variable. Past the end, or with a negative
// position, it returns an empty string and leaves position alone.
CString QvrRedoLogGroup::GetNextMember(int& position) const {
  if (position < 0 || size_t(position) >= members_.size()) return CString();
  return members_[size_t(position++)];
}

QvoResult QvrRedoLogGroup::SaveMemberList() {
  saved_ = members_;
  return QvoResult::SUCCESS;
}

// Reuse wins over a size. For a new group, 500 gives "SIZE 500K" with unit 0 and "SIZE 500M" with
// unit 1. An existing group gets no size, because added members take the size of the group.
void QvrRedoLogGroup::BuildSizeClause() {
  if (reuse_)
    sizeClause_ = "REUSE";
  else if (IsCreating())
    sizeClause_.Format("SIZE %d%s", int(fileSize_), sizeUnit_ ? "M" : "K");
  else
    sizeClause_.Empty();
  RefreshState();
}

// Relies on new files standing after the saved ones, where AddMember puts them. With a and b saved
// and c added the list is 'c'; a new group with a and b gives ('a', 'b').
void QvrRedoLogGroup::BuildMemberListText() {
  std::string list;
  for (size_t i = saved_.size(); i < members_.size(); ++i) {
    if (!list.empty()) list += ", ";
    list += qvrnav::QuotedFile(members_[i]).str();
  }
  // No new member gives no list (not "()"), which the check refuses.
  if (!list.empty() && IsCreating()) list = "(" + list + ")";
  memberListText_ = list.c_str();
  RefreshState();
}

// A group being created counts as modified even before it has members, so its statement is shown
// from the start and Validate does the refusing.
void QvrRedoLogGroup::RefreshState() {
  const BOOL modified = IsCreating() || members_.size() > saved_.size();
  if (modified)
    BuildStatement();
  else
    SetSQLText("");
  SetModified(modified);
}

// The order of the parameters belongs to the named statement: adding members takes files, clause
// and group, the same order in which QvrRedoLogMember fills AddRedoLogMember.
QvoResult QvrRedoLogGroup::BuildStatement() {
  params_.ClearItems();
  if (IsCreating()) {
    params_.AddItem(GetName().str());
    params_.AddItem(memberListText_.str());
    params_.AddItem(sizeClause_.str());
  } else {
    params_.AddItem(memberListText_.str());
    params_.AddItem(sizeClause_.str());
    params_.AddItem(GetName().str());
  }
  return FetchText(*this, IsCreating() ? "AddRedoLogGroup" : "AddRedoLogMember", params_);
}

// Checks only a new group and reports the first fault found: no number, then a size of 0 without
// reuse, then no member file. With reuse a size of 0 passes.
QvoResult QvrRedoLogGroup::Validate() {
  if (!IsCreating()) return QvoResult::SUCCESS;
  QvoResult r;
  if (GetName().IsEmpty())
    r.SetFailure("QVR", 1001, 11, 0);
  else if (!reuse_ && fileSize_ == 0)
    r.SetFailure("QVR", 1002, 1, 0);
  else if (memberListText_.IsEmpty())
    r.SetFailure("QVR", 1003, 1, 0);
  return r;
}

QvoResult QvrRedoLogGroup::Commit() {
  if (IsModified()) {
    QvoResult r = Validate();
    if (r.Failed()) return r;
    const char* action = IsCreating() ? "AddRedoLogGroup" : "AddRedoLogMember";
    r = Guard(Failures{4, 0, 1}, [&] { qvrnav::Statement(GetSession(), action, params_); });
    if (r.Failed()) return r;
    // The group exists now: what follows adds members to it.
    SetCreating(FALSE);
    // With the members saved, the rebuilt list is empty, and the refresh clears the SQL text and
    // the modified mark.
    SaveMemberList();
    BuildSizeClause();
    BuildMemberListText();
  }
  return QvoSessObject::Commit();
}

// The question comes before the wait cursor, which then lasts until the statement has returned.
QvoResult QvrRedoLogGroup::Drop() {
  if (!ConfirmDrop(1000, GetName())) return Declined();
  CWaitCursor wait;
  QveParamSet p;
  p.AddItem(GetName().str());
  return Guard(Failures{8}, [&] { qvrnav::Statement(GetSession(), "DropRedoLogGroup", p); });
}

QvoResult QvrRedoLogGroup::SetName(LPCTSTR name) {
  QvoResult r = QvoSessObject::SetName(name);
  // The name is one of the statement's parameters, so a rename has to rebuild them.
  if (r.Succeeded() && !baseNaming_) RefreshState();
  return r;
}

QvoPropertyPage* QvrRedoLogGroup::GetPageAt(int index) {
  return index == 0 ? new QvrRedoLogGroupGeneralPg(this) : nullptr;
}

// Member

QvrRedoLogMember::QvrRedoLogMember() : QvoSessObject(10) {}

// The committed name and the preset mark are not copied. The group's text and the reuse clause are
// derived again from the copied numbers.
QvrRedoLogMember::QvrRedoLogMember(const QvoSessObject& source) : QvoSessObject(source) {
  if (auto* m = dynamic_cast<const QvrRedoLogMember*>(&source)) {
    reuse_ = m->reuse_;
    group_ = m->group_;
    groupText_.Format("%d", int(group_));
    BuildReuseClause();
  }
}

QvrRedoLogMember::~QvrRedoLogMember() = default;

QvoResult QvrRedoLogMember::Init(LPCTSTR name, CoWubSes* session, long flags) {
  baseNaming_ = true;
  QvoResult r = QvoSessObject::Init(name, session, flags);
  baseNaming_ = false;
  return r.Failed() ? r : LoadInfo();
}

QvoResult QvrRedoLogMember::Reinit(long flags) {
  // Drops a pending rename first, since LoadInfo looks the group up by name and the server knows
  // only the committed one. The base is called directly to avoid a refresh halfway.
  if (GetName() != committedName_) QvoSessObject::SetName(committedName_);
  QvoResult r = QvoSessObject::Reinit(flags);
  return r.Failed() ? r : LoadInfo();
}

// A new member runs no lookup and keeps the group number it was given; an existing one reads it
// from the server.
QvoResult QvrRedoLogMember::LoadInfo() {
  int group = group_;
  QvoResult r = Guard(Failures{3}, [&] {
    if (IsCreating())
      qvrnav::Statement(GetSession(), "CommitSQL", QveParamSet());
    else
      group = std::atoi(qvrnav::Query(GetSession(), "GetLogFileGroupNumber", {GetName().str()})->GetItem(0, 0).c_str());
  });
  if (r.Failed()) return r;
  group_ = group;
  groupText_.Format("%d", int(group_));
  BuildReuseClause();
  // Taken before the refresh, which would otherwise compare the name with an outdated one and show
  // a rename.
  SaveOriginalName();
  RefreshState();
  return QvoResult::SUCCESS;
}

void QvrRedoLogMember::BuildReuseClause() { reuseClause_ = reuse_ ? "REUSE" : ""; }

QvoResult QvrRedoLogMember::SetReuse(int reuse) {
  reuse_ = reuse ? 1 : 0;
  BuildReuseClause();
  RefreshState();
  return QvoResult::SUCCESS;
}

QvoResult QvrRedoLogMember::SetGroupNumber(int group) {
  group_ = group;
  groupText_.Format("%d", group);
  RefreshState();
  return QvoResult::SUCCESS;
}

QvoResult QvrRedoLogMember::SaveOriginalName() {
  committedName_ = GetName();
  return QvoResult::SUCCESS;
}

void QvrRedoLogMember::RefreshState() {
  const BOOL modified = IsCreating() || GetName() != committedName_;
  if (modified)
    BuildStatement();
  else
    SetSQLText("");
  SetModified(modified);
}

// Creating passes the file as a quoted literal, then the reuse clause and the group. Renaming
// passes both names as they stand, the committed one first.
QvoResult QvrRedoLogMember::BuildStatement() {
  params_.ClearItems();
  if (IsCreating()) {
    params_.AddItem(qvrnav::QuotedFile(GetName()).str());
    params_.AddItem(reuseClause_.str());
    params_.AddItem(groupText_.str());
  } else {
    params_.AddItem(committedName_.str());
    params_.AddItem(GetName().str());
  }
  return FetchText(*this, IsCreating() ? "AddRedoLogMember" : "RenameRedoLogMember", params_);
}

QvoResult QvrRedoLogMember::Commit() {
  if (IsModified()) {
    QvoResult r = Validate();
    if (r.Failed()) return r;
    const char* action = IsCreating() ? "AddRedoLogMember" : "RenameRedoLogMember";
    r = Guard(Failures{4, 0, 1}, [&] { qvrnav::Statement(GetSession(), action, params_); });
    if (r.Failed()) return r;
    SetCreating(FALSE);
    // Reached only after success, so a rename that failed stays pending against the old name and
    // can be sent again.
    SaveOriginalName();
    RefreshState();
  }
  return QvoSessObject::Commit();
}

QvoResult QvrRedoLogMember::Drop() {
  if (!ConfirmDrop(2000, GetName())) return Declined();
  CWaitCursor wait;
  QveParamSet p;
  p.AddItem(GetName().str());
  return Guard(Failures{8}, [&] { qvrnav::Statement(GetSession(), "DropRedoLogMember", p); });
}

QvoResult QvrRedoLogMember::SetName(LPCTSTR name) {
  QvoResult r = QvoSessObject::SetName(name);
  if (r.Succeeded() && !baseNaming_) RefreshState();
  return r;
}

QvoPropertyPage* QvrRedoLogMember::GetPageAt(int index) {
  return index == 0 ? new QvrRedoLogMemberGeneralPg(this) : nullptr;
}
