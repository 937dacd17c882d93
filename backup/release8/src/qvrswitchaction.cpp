/*
 * Turns the choices made in a modal sheet into recovery-tool commands and runs them as a job. Both
 * actions follow one path: Init prepares the base object, the caption and the job name, Show runs
 * the sheet, and Commit builds the command text, keeps it in commandText_ and passes it to
 * RunScript. The image copy also needs a disk channel and a modified object before anything runs.
 */
#include "qvrswitchaction.h"

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxnmsgdlg.h"
#include "plat/ole/coledispatchexception.h"
#include "plat/sql/cowubses.h"
#include "qvrimagecopypg.h"
#include "qvrmessages.h"
#include "qvrschedulepg.h"

namespace {

QvoResult Failure(UINT number, int cause) {
  QvoResult r;
  r.SetFailure("QVR", number, cause, 0);
  return r;
}

}  // namespace

// Switch

QvrSwitchAction::QvrSwitchAction(QvoType type) : QvrObject(type) {}
QvrSwitchAction::~QvrSwitchAction() = default;

QvoResult QvrSwitchAction::Reinit(long flags) { return QvrObject::Reinit(flags); }

QvoResult QvrSwitchAction::Init(LPCTSTR name, CoWubSes* session, long flags) {
  SetJobType(3);
  QvoResult r = QvrObject::Init(name, session, flags);
  if (r.Failed()) return r;
  // The switch allocates no channel.
  SetDialogCaption(CString(GetAppMessage(14059)) + GetDialogCaption());
  SetJobName(GetAppMessage(12082));
  return QvoResult::SUCCESS;
}

QvoPropertyPage* QvrSwitchAction::GetPageAt(int index) { return index == 0 ? new QvrSwitchPg(this) : nullptr; }

BOOL QvrSwitchAction::Show() { return Backup(QVR_DISPLAY_MODAL) == IDOK; }

QvoResult QvrSwitchAction::Commit() {
  if (GetSwitchByTag() == 0) return Failure(14088, 3);
  GetSwitchCommand(commandText_);
  return RunScript(commandText_);
}

// Image copy

QvrImageCopyAction::QvrImageCopyAction(QvoType type) : QvrObject(type) {}
QvrImageCopyAction::~QvrImageCopyAction() = default;

QvoResult QvrImageCopyAction::Reinit(long flags) { return QvrObject::Reinit(flags); }

QvoResult QvrImageCopyAction::Init(LPCTSTR name, CoWubSes* session, long flags) {
  SetJobType(1);
  QvoResult r = QvrObject::Init(name, session, flags);
  if (r.Failed()) return r;
  CStringList disk;
  GetDiskChannelNames(disk);
  // Without a disk channel the copy cannot start, so Init shows the message itself and fails
  // before the caption and job name are set.
  if (disk.IsEmpty()) {
    AppMessageBox(GetAppMessage(14093), MB_OK, 0);
    QvoResult none;
    none.SetFailure("", 2, 0);
    return none;
  }
  SetDialogCaption(CString(GetAppMessage(14060)) + GetDialogCaption());
  SetJobName(GetAppMessage(12084));
  return QvoResult::SUCCESS;
}

QvoPropertyPage* QvrImageCopyAction::GetPageAt(int index) {
  switch (index) {
    case 0:
      return new QvrImageCopyPg(this);
    case 1:
      return new QvrSchedulePg(this);
    default:
      return nullptr;
  }
}

BOOL QvrImageCopyAction::Show() { return Backup(QVR_DISPLAY_MODAL) == IDOK; }

QvoResult QvrImageCopyAction::Commit() {
  if (!IsModified()) {
    QvoResult r;
    r.SetFailure(CString(GetAppMessage(14125)), 11, 0);
    return r;
  }
  AddChannel(copyChannel_);
  CString list;
  if (!GetAllocateChannelCommands(list)) return Failure(14061, 3);
  CString copy, id;
  GetCopyCommand(copy);
  GetSetCommandIdCommand(id, 0, 2);
  // The channel commands come first, because a copy can only run on a channel already allocated.
  commandText_ = list + id + copy;
  return RunScript(commandText_);
}

CString QvrImageCopyAction::GetCopyFileName() {
  if (GetType() != 2) return GetName();
  // If the lookup finds no name, the mark stays cleared: GetDefaultDestination finds no separator
  // in an empty name, and Commit then refuses to run.
  SetModified(FALSE);
  CString name;
  CoWubSes* session = GetSession();
  if (!session) return name;
  QveDataSet* rows = nullptr;
  try {
    session->DoDataSQLAction("ControlfileV$", &rows, nullptr, nullptr);
    if (rows && rows->NumRows() > 0) name = rows->GetItem(0, 0);
  } catch (const COleDispatchException& e) {
    QvxnMsgDlg(e.m_strDescription.c_str()).DoModal();
  }
  // Reached after an exception too, so the rows are freed on both paths; deleting null does
  // nothing.
  delete rows;
  return name;
}

CString QvrImageCopyAction::GetDefaultDestination() {
  const CString name = GetCopyFileName();
  int at = name.ReverseFind('/');
  if (at < 0) at = name.ReverseFind('\\');
  if (at < 0) at = name.ReverseFind('.');
  if (at < 0) return name;
  SetModified(TRUE);
  // For "/u01/data/users01.dbf" the last slash is at 9, so "users01.dbf" is appended to the format
  // directory.
  return GetFormatDirectory() + name.Mid(at + 1);
}
