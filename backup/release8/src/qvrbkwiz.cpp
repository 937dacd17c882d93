/*
 * Creates the backup wizard's pages and turns the choices they stored in the shared object into a
 * summary to confirm and the command text to run. Init resets the walk through the pages. On
 * Finish a page commits the object, and Commit reads the kind, archived-log mode and channels from
 * that object and not from any control, so each page must have stored its fields by then. Command
 * text is built in order: channels, main backup, archived logs.
 */
#include "qvrbkwiz.h"

#include <cstring>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvopropertysheet.h"
#include "plat/admin/qvxnmsgdlg.h"
#include "plat/ole/coledispatchexception.h"
#include "plat/sql/cowubses.h"
#include "qvrallocchannelpg.h"
#include "qvrbackupfilterpg.h"
#include "qvrbackupoptionspg.h"
#include "qvrbwarchivelogpg.h"
#include "qvrbwobjectpg.h"
#include "qvrbwsavesubmitpg.h"
#include "qvrbwselectionpg.h"
#include "qvrmessages.h"
#include "qvrschedulepg.h"
#include "qvrschedulesummary.h"
#include "qvrwizardsheet.h"
#include "qvrwizardsupport.h"

namespace {

const char* const kSource = "qvrbkwiz";
const char* const kCrLf = "\r\n";
const char* const kTab = "\t";
const char* const kInd = "      ";

CString Msg(UINT n) { return CString(GetAppMessage(n)); }

}  // namespace

QvrBackupWizard::QvrBackupWizard() : QvrWizardObject(kSource) {}
QvrBackupWizard::QvrBackupWizard(BOOL reopened, LPCTSTR jobName) : QvrWizardObject(kSource, reopened, jobName) {}
QvrBackupWizard::~QvrBackupWizard() = default;

QvoResult QvrBackupWizard::Init(LPCTSTR name, CoWubSes* session, long flags) {
  QvoResult r = QvrObject::Init(name, session, flags);
  if (r.Failed()) return r;
  QvrStartWizard(*this, visited_, 7, 12083, 14217);
  SetSheetMode(1);
  return QvoResult::SUCCESS;
}

QvoPropertyPage* QvrBackupWizard::GetPageAt(int index) {
  switch (index) {
    case 0: return new QvrBwObjectPg(this);
    case 1: return new QvrBwTablespacePg(this);
    case 2: return new QvrBwDatafilePg(this);
    case 3: return new QvrBwArchiveLogPg(this);
    case 4: return new QvrBwSaveSubmitPg(this);
    case 5: return new QvrAllocChannelPg(this);
    case 6: return new QvrSchedulePg(this);
    case 7: return new QvrBackupFilterPg(this);
    case 8: return new QvrBackupOptionsPg(this);
    default: return nullptr;
  }
}

void QvrBackupWizard::QueryArchivedLogs(CStringList& list) { RunQuery("HXKGetArchivelogs", list); }

QvoResult QvrBackupWizard::Commit() {
  // Confirmation comes before any command is built or written, so a summary the user turns down
  // leaves no job and no script behind.
  QvoResult result = ConfirmSummary(confirm_);
  if (result.Failed()) return result;
  CString channels;
  if (!GetAllocateChannelCommands(channels)) {
    result.SetFailure("QVR", 14061, 3, 0);
    return result;
  }
  const int kind = GetBackupKind();
  const int mode = GetArchiveLogMode();
  CString main;
  // Kind 3, archived logs alone, leaves main empty; the tests below use that to tell whether a log
  // backup stands alone or follows another one.
  if (kind >= 0 && kind <= 2) GetWizardBackupCommand(main, kind);
  CString text;
  // The first id is 1 when a log backup follows the main one, otherwise 0. Kind 0 with mode 1
  // gives ids 1 and 2; kind 0 with mode 2, or kind 3 with mode 0, gives the single id 0.
  GetSetCommandIdCommand(text, (mode == 0 || mode == 1) && !main.IsEmpty() ? 1 : 0, 2);
  text += main;
  if (mode == 0 || mode == 1) {
    if (!main.IsEmpty()) {
      CString second;
      GetSetCommandIdCommand(second, 2, 2);
      text += second;
    }
    CString logs;
    GetWizardBackupCommand(logs, mode == 0 ? 4 : 5);
    text += "\n";
    text += logs;
  }
  commandText_ = channels + text;
  if (WriteRunBlock(commandText_)) SubmitJob();
  if (GetStoreAsScript()) {
    // The script holds the same text as the job, with braces around it as a block.
    CString script = "{";
    script += "\n";
    script += commandText_;
    script += "\n}\n";
    StoreScriptInCatalog(GetUniqueJobName(), script);
  }
  return QvoSessObject::Commit();
}

void QvrBackupWizard::BuildSummaryText() {
  CString& s = summary_;
  s = "";
  AppendJobLines(s, TRUE);
  s += CString(kCrLf) + Msg(14226) + kCrLf;
  s += kInd + Msg(14104) + kCrLf;
  AppendScopeLine(s, GetBackupKind());
  // Mode 2, no archived logs, falls to the default and adds no line.
  switch (GetArchiveLogMode()) {
    case 0:
      s += kTab + Msg(14062) + kCrLf;
      break;
    case 1:
      s += kTab + Msg(14187) + kCrLf + kCrLf + kInd + Msg(14108) + kCrLf + kInd + "From " + GetArchiveLogFromText() +
           " to " + GetUntilText() + kCrLf;
      break;
    default:
      break;
  }
  AppendScopeNames(s, GetBackupKind());
  // The CString wrapper is needed because two plain character pointers cannot be joined with +.
  s += CString(kCrLf) + kInd + Msg(14110) + kCrLf + kTab;
  GetChannelListText(s);
  GetBackupSummaryText(s);
  CString schedule;
  GetScheduleSummary(schedule);
  s += CString(kCrLf) + schedule;
}

void QvrBackupWizard::GetScheduleSummary(CString& text) { QvrGetScheduleSummary(GetSchedule(), text); }
