/*
 * Leads the user through a restore and turns the choices into one script that restores and then
 * recovers. The database's state decides early on what is possible: Init refuses some states, and
 * the object page picks its template and enables its radios by whether the database is open and
 * archives its logs. That page stores the scope, 0 for the whole database, 1 for tablespaces and 2
 * for datafiles, and the later page, the commands and the summary follow from it. Finish depends
 * on the scope, the chosen names and the channel list together.
 */
#include "qvrrswiz.h"

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxnmsgdlg.h"
#include "plat/ole/coledispatchexception.h"
#include "plat/sql/cowubses.h"
#include "qvrallocchannelpg.h"
#include "qvrbwselectionpg.h"
#include "qvrmessages.h"
#include "qvrrestorepages.h"
#include "qvrscriptconfirmdlg.h"
#include "qvruntiltimepg.h"
#include "qvrwizardsheet.h"
#include "qvrwizardsupport.h"

namespace {

const char* const kSource = "qvrrswiz";
const char* const kCrLf = "\r\n";
const char* const kTab = "\t";
const char* const kInd = "      ";

CString Msg(UINT n) { return CString(GetAppMessage(n)); }

}  // namespace

QvrRestoreWizard::QvrRestoreWizard() : QvrWizardObject(kSource) {}

QvrRestoreWizard::~QvrRestoreWizard() { RemoveAllDatafileEntries(); }

QvoResult QvrRestoreWizard::Init(LPCTSTR name, CoWubSes* session, long flags) {
  QvoResult r = QvrObject::Init(name, session, flags);
  if (r.Failed()) return r;
  // Only a mounted database, or an open one that archives its logs, can be restored here.
  CString refusal;
  if (IsDatabaseStarted()) {
    refusal = Msg(14160);
  } else if (IsDatabaseOpen() && !IsArchiveLogModeOn()) {
    refusal = Msg(14161) + Msg(14162) + Msg(14163);
  } else if (IsDatabaseDown()) {
    refusal = Msg(14164);
  }
  // An empty refusal means that none of the states above applied, and the wizard may start.
  if (!refusal.IsEmpty()) {
    r.SetFailure(refusal, 3, 0);
    return r;
  }
  QvrStartWizard(*this, visited_, 8, 12088, 0);
  // The selection pages go on to the rename page.
  SetSheetMode(0);
  LoadDatafileTablespaceNames();
  return QvoResult::SUCCESS;
}

// The answer serves both as the object page's template and as its page id, so it depends on the
// database state alone. A database without archiving gets 7323 whether or not it is open; with
// archiving it is 7324 when open and 7302 otherwise.
UINT QvrRestoreWizard::GetRestoreObjectPageTemplate() {
  if (!IsArchiveLogModeOn()) return 7323;
  return IsDatabaseOpen() ? 7324 : 7302;
}

QvoPropertyPage* QvrRestoreWizard::GetPageAt(int index) {
  switch (index) {
    case 0:
      return new QvrRsObjectPg(this);
    case 1:
      return new QvrBwTablespacePg(this);
    case 2:
      return new QvrBwDatafilePg(this);
    case 3:
      return new QvrRestoreRenamePg(this);
    case 4:
      return new QvrUntilTimePg(this);
    case 5:
      return new QvrAllocChannelPg(this);
    default:
      return nullptr;
  }
}

void QvrRestoreWizard::QueryArchivedLogs(CStringList& list) { RunQuery("HXKGetArchivelogs", list); }

QvoResult QvrRestoreWizard::Commit() {
  // Never reopened from the library: the summary alone is confirmed, by the dialog.
  QvoResult result = ConfirmSummary({});
  if (result.Failed()) return result;
  CString channels;
  // Without channel commands the commit stops before any script text exists, and nothing is run.
  if (!GetAllocateChannelCommands(channels)) {
    result.SetFailure("QVR", 14061, 3, 0);
    return result;
  }
  const int scope = GetRestoreScope();
  CString restore, recover, first, second;
  GetWizardRestoreCommand(restore, scope);
  GetWizardRecoverCommand(recover, scope);
  GetSetCommandIdCommand(first, 1, 2);
  GetSetCommandIdCommand(second, 2, 2);
  // The text order is the run order. Channels must exist before the restore uses them, each id
  // command stands right before the command it belongs to, and recovery comes last because it
  // works on the restored files.
  commandText_ = channels + first + restore + second + recover;
  return RunScript(commandText_);
}

void QvrRestoreWizard::BuildSummaryText() {
  CString& s = summary_;
  s = Msg(14165) + kCrLf + Msg(14165);
  s += CString(kCrLf) + kCrLf + Msg(12097) + kCrLf;
  s += kInd + Msg(14104) + kCrLf;
  const int scope = GetRestoreScope();
  AppendScopeLine(s, scope);
  AppendScopeNames(s, scope);
  s += CString(kCrLf) + kInd + "The selected Channel(s) are:" + kCrLf + kTab;
  GetChannelListText(s);
  GetRestoreSummaryText(s);
  CStringList pairs;
  GetRenamedDatafilePairs(pairs);
  // With no renamed datafile the summary ends here, without the rename heading.
  if (pairs.IsEmpty()) return;
  s += CString(kCrLf) + Msg(14167) + kCrLf;
  // The list is flat, two entries to a rename, the new name before the old one. Entries "b.dbf",
  // "a.dbf" give one line with a.dbf first and b.dbf after the message.
  for (POSITION p = pairs.GetHeadPosition(); p;) {
    const CString newName = pairs.GetNext(p);
    // The test of p keeps an odd number of entries from reading past the end; the old name is then
    // empty.
    const CString oldName = p ? pairs.GetNext(p) : CString();
    s += kInd + oldName + Msg(14042) + newName + "';" + kCrLf;
  }
}

// The object page

namespace {
// Indexed by scope, as is kNext in OnWizardNext: 0 the database, 1 tablespaces, 2 datafiles. The
// three arrays must keep the same order.
const int kRadios[] = {7340, 7341, 7342};
const char* const kBitmaps[] = {"dbdbsel.bmp", "dbtssel.bmp", "dbdfsel.bmp"};
const int kHeading = 7354;

// A free function on the object, because the constructor needs the id for its base before the page
// exists.
UINT ObjectPageId(QvrObject* o) { return o->GetRestoreObjectPageTemplate(); }
}  // namespace

QvrRsObjectPg::QvrRsObjectPg(QvrObject* object) : QvrR8Page(object, ObjectPageId(object), 14014, kHeading) {}

QvrRsObjectPg::~QvrRsObjectPg() = default;

BOOL QvrRsObjectPg::OnInitDialog() {
  QvrR8Page::OnInitDialog();
  const BOOL shown = ShowWizardFinishButton(this);
  EnableSheetButton(QVR_IDC_BACK, FALSE);
  EnableSheetButton(QVR_IDC_NEXT, TRUE);
  if (Obj()->IsChannelListEmpty()) EnableSheetButton(QVR_IDC_FINISH, FALSE);
  if (Obj()->IsDatabaseOpen() && Obj()->IsArchiveLogModeOn()) {
    // An open database is not restored as a whole.
    GetDlgItem(kRadios[0])->EnableWindow(FALSE);
    // Checking a radio from code sends no click, so the kind is stored by hand beside it. The
    // radio and the stored kind must match: 7341 goes with 1, 7340 with 0.
    CheckRadioButton(7340, 7342, 7341);
    Obj()->SetRestoreKind(1);
  } else {
    // Mounted without archiving, only the whole database can be chosen, so both other radios are
    // disabled.
    if (Obj()->IsDatabaseMounted() && !Obj()->IsArchiveLogModeOn()) {
      GetDlgItem(kRadios[1])->EnableWindow(FALSE);
      GetDlgItem(kRadios[2])->EnableWindow(FALSE);
    }
    CheckRadioButton(7340, 7342, 7340);
    Obj()->SetRestoreKind(0);
  }
  // i is captured by value, since the loop variable is gone by the time a click arrives.
  for (int i = 0; i < 3; ++i) plat::ui::OnNotify(this, UINT(kRadios[i]), BN_CLICKED, [this, i] { OnScope(i); });
  return shown;
}

void QvrRsObjectPg::OnScope(int scope) {
  EnableSheetButton(QVR_IDC_FINISH, scope == 0 && !Obj()->IsChannelListEmpty());
  // The kind has to be stored before the two calls below, which read the scope back from the
  // object. UpdateFinishState then has the last word on the Finish button.
  Obj()->SetRestoreKind(scope);
  UpdateFinishState();
  LoadScopeBitmap();
}

// Finish needs a channel and a complete choice. With a channel, scope 0 turns it on at once, while
// scope 1 with no tablespace chosen leaves it off; with no channel it is off for each scope.
void QvrRsObjectPg::UpdateFinishState() {
  const int scope = Obj()->GetRestoreScope();
  CStringList names;
  if (scope == 1) Obj()->GetTablespaces(names);
  if (scope == 2) Obj()->GetDatafiles(names);
  BOOL finish = scope == 0 || ((scope == 1 || scope == 2) && !names.IsEmpty());
  if (Obj()->IsChannelListEmpty()) finish = FALSE;
  EnableSheetButton(QVR_IDC_FINISH, finish);
  EnableSheetButton(QVR_IDC_BACK, FALSE);
  EnableSheetButton(QVR_IDC_NEXT, TRUE);
}

void QvrRsObjectPg::LoadScopeBitmap() {
  const int scope = Obj()->GetRestoreScope();
  // A scope outside 0 to 2 keeps the heading as it is instead of reading past the array.
  if (scope >= 0 && scope < 3) LoadHeading(kBitmaps[scope]);
}

BOOL QvrRsObjectPg::OnSetActive() {
  const BOOL r = QvrR8Page::OnSetActive();
  // Worked out again on each visit, because channels and names may have changed on other pages
  // since the last one.
  UpdateFinishState();
  LoadScopeBitmap();
  PaintHeading();
  return r;
}

BOOL QvrRsObjectPg::OnKillActive() {
  EnableSheetButton(QVR_IDC_FINISH, !Obj()->IsChannelListEmpty());
  // The whole database restores every datafile; the selection pages mark theirs when they are left.
  if (Obj()->GetRestoreScope() == 0)
    Obj()->SelectAllDatafiles();
  else
    Obj()->ClearDatafileSelection();
  return QvrR8Page::OnKillActive();
}

LRESULT QvrRsObjectPg::OnWizardNext() {
  static const UINT kNext[] = {7319, 7305, 7304};
  const int scope = Obj()->GetRestoreScope();
  // Scope 0 has no names to pick and goes straight to the rename page 7319; 1 goes to the
  // tablespaces 7305 and 2 to the datafiles 7304. A scope out of range is treated like 0.
  return GoNext(ObjectPageId(Obj()), scope >= 0 && scope < 3 ? kNext[scope] : 7319);
}

BOOL QvrRsObjectPg::OnWizardFinish() { return CommitObject(); }
