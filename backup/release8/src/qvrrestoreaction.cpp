/*
 * Builds the command text for restoring one object and runs it. Init marks the datafiles that the
 * object's type covers and fixes how many pages there are; GetPageAt creates the pages, which are
 * handed this object to work on, and Commit turns its state into text for RunScript. The
 * controlfile_ flag changes several stages: which pages appear, which until page id is reported,
 * and whether Commit insists on a name.
 */
#include "qvrrestoreaction.h"

#include "plat/admin/qvxnmsgdlg.h"
#include "plat/ole/coledispatchexception.h"
#include "plat/sql/cowubses.h"
#include "qvrallocchannelpg.h"
#include "qvrmessages.h"
#include "qvrrestorepages.h"
#include "qvruntiltimepg.h"

QvrRestoreAction::QvrRestoreAction(QvoType type) : QvrObject(type) {
  if (type == 2) controlfile_ = 1;
}

QvrRestoreAction::~QvrRestoreAction() { RemoveAllDatafileEntries(); }

QvoResult QvrRestoreAction::Reinit(long flags) { return QvrObject::Reinit(flags); }

QvoResult QvrRestoreAction::Init(LPCTSTR name, CoWubSes* session, long flags) {
  SetJobType(2);
  QvoResult r = QvrObject::Init(name, session, flags);
  if (r.Failed()) return r;
  CString channel;
  GetDefaultChannel(channel);
  if (!channel.IsEmpty()) AddChannel(channel);
  LoadDatafileTablespaceNames();
  switch (GetType()) {
    case 16387:
      SelectAllDatafiles();
      // The until-time page has index 3, so a count of 3 drops it when archive log mode is off.
      pages_ = IsArchiveLogModeOn() ? 4 : 3;
      break;
    case 18:
      SelectDatafilesOfTablespace(GetName());
      break;
    case 19:
      SelectDatafile(GetName());
      break;
    case 2: {
      CString file;
      GetControlfileName(file);
      // When the lookup failed, the name becomes empty here, and Commit later refuses to run.
      SetName(file);
      pages_ = 2;
      controlfile_ = 1;
      SetSwitchAfterRestore(0);
      break;
    }
    default:
      break;
  }
  SetDialogCaption(CString(GetAppMessage(14058)) + GetDialogCaption());
  SetJobName(GetAppMessage(12081));
  return QvoResult::SUCCESS;
}

BOOL QvrRestoreAction::GetControlfileName(CString& name) {
  name.Empty();
  CoWubSes* session = GetSession();
  if (!session) {
    QvxnMsgDlg(GetAppMessage(14046)).DoModal();
    return FALSE;
  }
  // The data set is deleted on both the catch path and the normal path; its text has been copied
  // into list by then.
  QveDataSet* rows = nullptr;
  CString list;
  try {
    session->DoDataSQLAction("NoMountControlfile", &rows, nullptr, nullptr);
    if (rows && rows->NumRows() > 0) list = rows->GetItem(0, 0).c_str();
  } catch (const COleDispatchException& e) {
    delete rows;
    QvxnMsgDlg(e.m_strDescription.c_str()).DoModal();
    return FALSE;
  }
  delete rows;
  if (list.IsEmpty()) {
    QvxnMsgDlg(GetAppMessage(14086)).DoModal();
    return FALSE;
  }
  // With "a.ctl,b.ctl" the comma is at 5 and Left(5) gives "a.ctl"; a list without a comma is
  // taken whole.
  const int comma = list.Find(',');
  name = comma < 0 ? list : list.Left(comma);
  return TRUE;
}

QvoPropertyPage* QvrRestoreAction::GetPageAt(int index) {
  if (index < 0 || index >= pages_) return nullptr;
  if (controlfile_)
    return index == 0 ? static_cast<QvoPropertyPage*>(new QvrAllocChannelPg(this)) : new QvrUntilTimePg(this);
  switch (index) {
    case 0:
      return new QvrRestoreGeneralPg(this);
    case 1:
      return new QvrRestoreRenamePg(this);
    case 2:
      return new QvrAllocChannelPg(this);
    default:
      return new QvrUntilTimePg(this);
  }
}

BOOL QvrRestoreAction::Show() { return Backup(QVR_DISPLAY_MODAL) != 0; }

QvoResult QvrRestoreAction::Commit() {
  QvoResult result;
  // A control file whose name could not be read is not restored to ''.
  if (controlfile_ && GetName().IsEmpty()) {
    result.SetFailure(GetAppMessage(14086), 3, 0);
    return result;
  }
  CString list;
  if (!GetAllocateChannelCommands(list)) {
    result.SetFailure("QVR", 14061, 3, 0);
    return result;
  }
  CString restore, id;
  GetRestoreCommand(restore);
  // Recovery works on the restored files, so its command follows the restore, behind a second
  // command id.
  if (GetSwitchAfterRestore() && IsArchiveLogModeOn()) {
    CString second, recover;
    GetSetCommandIdCommand(id, 1, 2);
    GetSetCommandIdCommand(second, 2, 2);
    GetRecoverCommand(recover);
    commandText_ = list + id + restore + second + "\r\n" + recover;
  } else {
    GetSetCommandIdCommand(id, 0, 2);
    commandText_ = list + id + restore;
  }
  return RunScript(commandText_);
}
