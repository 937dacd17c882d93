#include "qvrrecoveraction.h"

#include "qvrallocchannelpg.h"
#include "qvrmessages.h"
#include "qvruntiltimepg.h"

QvrRecoverAction::QvrRecoverAction(QvoType type) : QvrObject(type) {}

QvrRecoverAction::~QvrRecoverAction() = default;

QvoResult QvrRecoverAction::Reinit(long flags) { return QvrObject::Reinit(flags); }

QvoResult QvrRecoverAction::Init(LPCTSTR name, CoWubSes* session, long flags) {
  SetJobType(6);
  QvoResult r = QvrObject::Init(name, session, flags);
  if (r.Failed()) return r;
  CString channel;
  GetDefaultChannel(channel);
  if (!channel.IsEmpty()) AddChannel(channel);
  if (GetType() == 16387) pages_ = 2;
  SetDialogCaption(CString(GetAppMessage(14057)) + GetDialogCaption());
  SetJobName(GetAppMessage(12080));
  return QvoResult::SUCCESS;
}

QvoPropertyPage* QvrRecoverAction::GetPageAt(int index) {
  if (index < 0 || index >= pages_) return nullptr;
  if (index == 0) return new QvrAllocChannelPg(this);
  return new QvrUntilTimePg(this);
}

BOOL QvrRecoverAction::Show() { return Backup(QVR_DISPLAY_MODAL) != 0; }

QvoResult QvrRecoverAction::Commit() {
  QvoResult result;
  CString list;
  if (!GetAllocateChannelCommands(list)) {
    result.SetFailure("QVR", 14061, 3, 0);
    return result;
  }
  CString id, recover;
  GetSetCommandIdCommand(id, 0, 2);
  GetRecoverCommand(recover);
  commandText_ = list + id + recover;
  return RunScript(commandText_);
}
