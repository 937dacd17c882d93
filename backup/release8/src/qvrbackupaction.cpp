/*
 * Prepares a backup job for one object, offers its four pages and turns the settings into a
 * script. Init has to succeed before the pages or Commit use the object, since it sets the job
 * type, default channel and job name.
 */
#include "qvrbackupaction.h"

#include "qvrallocchannelpg.h"
#include "qvrbackupfilterpg.h"
#include "qvrbackupoptionspg.h"
#include "qvrmessages.h"
#include "qvrschedulepg.h"

QvrBackupAction::QvrBackupAction(QvoType type) : QvrObject(type) {}

QvrBackupAction::~QvrBackupAction() = default;

QvoResult QvrBackupAction::Reinit(long flags) { return QvrObject::Reinit(flags); }

QvoResult QvrBackupAction::Init(LPCTSTR name, CoWubSes* session, long flags) {
  SetJobType(0);
  QvoResult r = QvrObject::Init(name, session, flags);
  if (r.Failed()) return r;
  CString channel;
  GetDefaultChannel(channel);
  // A database without a default channel starts with none, and Commit then depends on one being
  // added on the channel page.
  if (!channel.IsEmpty()) AddChannel(channel);
  SetDialogCaption(CString(GetAppMessage(14056)) + GetDialogCaption());
  SetJobName(GetAppMessage(12079));
  return QvoResult::SUCCESS;
}

QvoPropertyPage* QvrBackupAction::GetPageAt(int index) {
  switch (index) {
    case 0:
      return new QvrBackupOptionsPg(this);
    case 1:
      return new QvrAllocChannelPg(this);
    case 2:
      return new QvrBackupFilterPg(this);
    case 3:
      return new QvrSchedulePg(this);
    default:
      return nullptr;
  }
}

BOOL QvrBackupAction::Show() { return Backup(QVR_DISPLAY_MODAL) != 0; }

QvoResult QvrBackupAction::Commit() {
  QvoResult result;
  CString list;
  // Failing here leaves commandText_ as the previous commit set it, and nothing is run.
  if (!GetAllocateChannelCommands(list)) {
    result.SetFailure("QVR", 14061, 3, 0);
    return result;
  }
  CString id, backup;
  GetSetCommandIdCommand(id, 0, 2);
  GetBackupCommand(backup);
  commandText_ = list + id + backup;
  return RunScript(commandText_);
}
