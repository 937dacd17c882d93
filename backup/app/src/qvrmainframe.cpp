/*
 * Routes the commands of a backup and recovery window to the document, to action and wizard
 * objects made by class name, and to catalog jobs. OnCommand looks an id up in a static table and
 * runs its handler, while IsCommandEnabled goes through a second table to the update handler that
 * decides whether the id may be used. Both tables are entered with an active document in place, so
 * the handlers can use it without a check of their own. The document holds the selection, the
 * database state and the catalog settings; the frame keeps the menu of the chosen method and a bit
 * mask of removed toolbar groups.
 */
#include "qvrmainframe.h"

#include <algorithm>

#include <cstring>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvoidatabase.h"
#include "plat/admin/qvxcrtree.h"
#include "plat/admin/qvxadbapp.h"
#include "plat/admin/qvxnmsgdlg.h"
#include "plat/resources.h"
#include "plat/sql/cowubses.h"
#include "plat/ui/resourcechain.h"
#include "plat/ui/waitcursor.h"
#include "qvrbackupobject.h"
#include "qvrcatalogdlgs.h"
#include "qvrclassfactory.h"
#include "qvrdatafileerrorsdlg.h"
#include "qvrdetailview.h"
#include "qvrdoc.h"
#include "qvrmessages.h"
#include "qvrscheduledlg.h"
#include "qvrtreeview.h"

// The toolbar buttons that belong to one backup method each. OnCreate packs the three groups into
// one array of 4 + 2 + 2 = 8 ids and UpdateToolbarForMethod repeats the counts, so a change of
// length must be followed in both.
const UINT QvrMainFrame::kR8Buttons[4] = {40048, 40049, 40066, 40041};
const UINT QvrMainFrame::kCopyButtons[2] = {45005, 40063};
const UINT QvrMainFrame::kUtilButtons[2] = {40101, 40102};

namespace {

using Handler = void (QvrMainFrame::*)();
using UpdateHandler = void (QvrMainFrame::*)(CCmdUI*);

// Ties a command id to a member function without arguments; OnCommand calls it through the pointer
// on the current frame.
struct CommandEntry {
  UINT id;
  Handler handler;
};
// The same pairing for update handlers, which receive the CCmdUI whose enabled state or check mark
// they set.
struct UpdateEntry {
  UINT id;
  UpdateHandler handler;
};

// Searched from the top, and the first matching id wins. Several commands carry two or more ids,
// such as 40001 and 30388 for OnShutdown, so a change to one row usually has to be made to its
// partner too. An id must be listed here, in kFrameworkCommands or be 45005, or IsCommandEnabled
// reports it as disabled.
const CommandEntry kCommands[] = {
    {40001, &QvrMainFrame::OnShutdown},
    {30388, &QvrMainFrame::OnShutdown},
    {40002, &QvrMainFrame::OnStartup},
    {30389, &QvrMainFrame::OnStartup},
    {40017, &QvrMainFrame::OnLogSwitch},
    {30394, &QvrMainFrame::OnLogSwitch},
    {40018, &QvrMainFrame::OnForceCheckpoint},
    {30395, &QvrMainFrame::OnForceCheckpoint},
    {40027, &QvrMainFrame::OnArchiveLogStart},
    {30402, &QvrMainFrame::OnArchiveLogStart},
    {40028, &QvrMainFrame::OnArchiveLogStop},
    {30403, &QvrMainFrame::OnArchiveLogStop},
    {40014, &QvrMainFrame::OnArchiveLogCurrent},
    {30391, &QvrMainFrame::OnArchiveLogCurrent},
    {40015, &QvrMainFrame::OnArchiveLogNext},
    {30392, &QvrMainFrame::OnArchiveLogNext},
    {40016, &QvrMainFrame::OnArchiveLogAll},
    {30393, &QvrMainFrame::OnArchiveLogAll},
    {40025, &QvrMainFrame::OnArchiveLogGroup},
    {30401, &QvrMainFrame::OnArchiveLogGroup},
    {40024, &QvrMainFrame::OnArchiveLogFile},
    {30400, &QvrMainFrame::OnArchiveLogFile},
    {45003, &QvrMainFrame::OnRestrictSessions},
    {45004, &QvrMainFrame::OnAllowAllSessions},
    {45006, &QvrMainFrame::OnStartOnlineBackup},
    {45007, &QvrMainFrame::OnEndOnlineBackup},
    {45008, &QvrMainFrame::OnTablespaceOnline},
    {45009, &QvrMainFrame::OnTablespaceOffline},
    {45011, &QvrMainFrame::OnBackupControlFile},
    {40071, &QvrMainFrame::OnBackupControlFileToTrace},
    {45026, &QvrMainFrame::OnArchiveLogList},
    {40019, &QvrMainFrame::OnCreateRedoLogGroup},
    {30396, &QvrMainFrame::OnCreateRedoLogGroup},
    {40022, &QvrMainFrame::OnCreateRedoLogMember},
    {30398, &QvrMainFrame::OnCreateRedoLogMember},
    {40020, &QvrMainFrame::OnDropObject},
    {30397, &QvrMainFrame::OnDropObject},
    {40023, &QvrMainFrame::OnDropObject},
    {30399, &QvrMainFrame::OnDropObject},
    {40041, &QvrMainFrame::OnCreateChannel},
    {40051, &QvrMainFrame::OnCreateLikeChannel},
    {40042, &QvrMainFrame::OnDropObject},
    {40033, &QvrMainFrame::OnBackupAction},
    {40036, &QvrMainFrame::OnRestoreAction},
    {40035, &QvrMainFrame::OnRecoverAction},
    {40034, &QvrMainFrame::OnSwitch},
    {40032, &QvrMainFrame::OnImageCopy},
    {40048, &QvrMainFrame::OnBackupWizard},
    {40049, &QvrMainFrame::OnRestoreWizard},
    {40066, &QvrMainFrame::OnReportWizard},
    {40050, &QvrMainFrame::OnDatafileErrors},
    {40044, &QvrMainFrame::OnCatalogConnect},
    {40039, &QvrMainFrame::OnRegisterDatabase},
    {40052, &QvrMainFrame::OnUseRecoveryCatalog},
    {40037, &QvrMainFrame::OnResyncCatalog},
    {40038, &QvrMainFrame::OnResetDatabase},
    {40069, &QvrMainFrame::OnStoredScripts},
    {40111, &QvrMainFrame::OnUtilityCatalogConnect},
    {40063, &QvrMainFrame::OnCopyRecoveryWizard},
    {40064, &QvrMainFrame::OnCopyRecover},
    {40100, &QvrMainFrame::OnParamFileWizard},
    {40101, &QvrMainFrame::OnUtilityBackupWizard},
    {40102, &QvrMainFrame::OnUtilityRestoreWizard},
    {40110, &QvrMainFrame::OnDebugMode},
    {QVR_ID_RECONNECT_DATABASE, &QvrMainFrame::OnReconnectDatabase},
};

// Holds just the commands whose state depends on something. An id that is in kCommands but not
// here stays enabled, because IsCommandEnabled starts from TRUE. Paired ids must both be listed,
// or the menu and its twin would disagree: 40025 and 30401 share one handler for this reason.
const UpdateEntry kUpdates[] = {
    {40025, &QvrMainFrame::OnUpdateRedoLogGroupCmd},    {30401, &QvrMainFrame::OnUpdateRedoLogGroupCmd},
    {40020, &QvrMainFrame::OnUpdateRedoLogGroupCmd},    {30397, &QvrMainFrame::OnUpdateRedoLogGroupCmd},
    {40024, &QvrMainFrame::OnUpdateRedoLogMemberCmd},   {30400, &QvrMainFrame::OnUpdateRedoLogMemberCmd},
    {40023, &QvrMainFrame::OnUpdateRedoLogMemberCmd},   {30399, &QvrMainFrame::OnUpdateRedoLogMemberCmd},
    {40042, &QvrMainFrame::OnUpdateChannelCmd},         {40051, &QvrMainFrame::OnUpdateChannelCmd},
    {45006, &QvrMainFrame::OnUpdateStartOnlineBackup},  {45007, &QvrMainFrame::OnUpdateEndOnlineBackup},
    {45008, &QvrMainFrame::OnUpdateTablespaceOnline},   {45009, &QvrMainFrame::OnUpdateTablespaceOffline},
    {40033, &QvrMainFrame::OnUpdateBackupAction},       {40036, &QvrMainFrame::OnUpdateRestoreAction},
    {40035, &QvrMainFrame::OnUpdateRecoverAction},      {40034, &QvrMainFrame::OnUpdateSwitch},
    {40032, &QvrMainFrame::OnUpdateImageCopy},          {40048, &QvrMainFrame::OnUpdateDatabaseMountedCmd},
    {40050, &QvrMainFrame::OnUpdateDatabaseMountedCmd}, {40049, &QvrMainFrame::OnUpdateRestoreWizard},
    {40063, &QvrMainFrame::OnUpdateCopyRecoveryWizard}, {40064, &QvrMainFrame::OnUpdateCopyRecover},
    {40100, &QvrMainFrame::OnUpdateParamFileWizard},    {40101, &QvrMainFrame::OnUpdateUtilityWizard},
    {40102, &QvrMainFrame::OnUpdateUtilityWizard},      {40071, &QvrMainFrame::OnUpdateBackupControlFileToTrace},
    {40044, &QvrMainFrame::OnUpdateCatalogConnect},     {40052, &QvrMainFrame::OnUpdateUseRecoveryCatalog},
    {40037, &QvrMainFrame::OnUpdateResyncCatalog},      {40038, &QvrMainFrame::OnUpdateCatalogDatabaseCmd},
    {40039, &QvrMainFrame::OnUpdateCatalogDatabaseCmd}, {40069, &QvrMainFrame::OnUpdateStoredScripts},
};

// The commands that make an object of a class by name: without the class
// (not there yet) the command has nothing to run and is disabled.
struct ClassEntry {
  UINT id;
  const char* className;
};
// The names must match those the handlers pass to the class factory, as this table is compared by
// id alone. Commands 40037 and 40038 both depend on QvrCatalogCommand because SubmitCatalogJob
// makes that object for each of them.
const ClassEntry kClassCommands[] = {
    {40033, "QvrBackupAction"},    {40036, "QvrRestoreAction"},   {40035, "QvrRecoverAction"},
    {40034, "QvrSwitchAction"},    {40032, "QvrImageCopyAction"}, {40048, "QvrBackupWizard"},
    {40049, "QvrRestoreWizard"},   {40066, "QvrReportWizard"},    {40063, "QvbRecoveryWizard"},
    {40100, "WvkParamFileWizard"}, {40101, "WvkBackupWizard"},    {40102, "WvkRestoreWizard"},
    {45005, "QvbBackupWizard"},    {40064, "QvbObject"},          {40037, "QvrCatalogCommand"},  {40038, "QvrCatalogCommand"},
    {40039, "QvrCatalogCommand"},  {40069, "QvrStoredScript"},    {40111, "WvkCatalogLogonDlg"},
};

// The commands the framework handles itself (exit, status bar) and that of
// the application's command map (about).
const UINT kFrameworkCommands[] = {57665, 59393, 57664};

bool In(int t, std::initializer_list<int> set) {
  for (int v : set)
    if (v == t) return true;
  return false;
}

}  // namespace

// Gives null both when there is no application object and when its main window is of another
// class, so callers need to test the result.
QvrMainFrame* GetQvrMainFrame() {
  QvxaDBApp* app = QvxaDBApp::Current();
  return app ? dynamic_cast<QvrMainFrame*>(app->m_pMainWnd) : nullptr;
}

QvrMainFrame::QvrMainFrame() = default;

// Calling OnDestroy here as well as on window destruction does no harm, since resetting an empty
// pointer does nothing.
QvrMainFrame::~QvrMainFrame() { OnDestroy(); }

BOOL QvrMainFrame::Create(QvxaDBApp* app, QvrDoc* doc) { return LoadFrame(0, app, doc); }

int QvrMainFrame::OnCreate() {
  // The base class must have built the frame before toolbar items and menus are added; -1 passes
  // its failure on.
  if (QvxaDBFrame::OnCreate() == -1) return -1;
  UINT ids[8];
  // The offsets 4 and 6 follow from the lengths of the groups before them: the first fills ids 0
  // to 3, the second 4 and 5, the third 6 and 7. All groups start out on the toolbar, and
  // UpdateToolbarForMethod later takes away those the method does not use.
  std::memcpy(ids, kR8Buttons, sizeof kR8Buttons);
  std::memcpy(ids + 4, kCopyButtons, sizeof kCopyButtons);
  std::memcpy(ids + 6, kUtilButtons, sizeof kUtilButtons);
  SetAppToolbarItems(kToolbarResource, ids, 8);
  OnAddCommonToolbarItems(15);
  OnAddCommonMenus(15, FALSE);
  return 0;
}

void QvrMainFrame::OnDestroy() { methodMenu_.reset(); }

// The cast yields null when there is no document or it is not a QvrDoc, and the routing code
// treats both cases as having no document.
QvrDoc* QvrMainFrame::GetActiveDocument() const { return dynamic_cast<QvrDoc*>(GetDoc()); }

// ---- routing ----

BOOL QvrMainFrame::HasCommandHandler(UINT id) const {
  // Command 45005 is not found here because it belongs to the document; IsCommandEnabled therefore
  // answers for it before it calls this method.
  for (const CommandEntry& e : kCommands)
    if (e.id == id) return TRUE;
  for (UINT f : kFrameworkCommands)
    if (f == id) return TRUE;
  return FALSE;
}

BOOL QvrMainFrame::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  for (const CommandEntry& e : kCommands) {
    if (e.id != id) continue;
    // With no document the command is swallowed: TRUE is returned but nothing runs. The handlers
    // rely on this test, as most of them dereference GetActiveDocument() directly. Calling one
    // from elsewhere needs the same test first.
    if (GetActiveDocument()) (this->*e.handler)();
    return TRUE;
  }
  if (id == 45005) {
    // The document's own command.
    if (QvrDoc* doc = GetActiveDocument()) doc->OnCopiesBackupWizard();
    return TRUE;
  }
  return QvxaDBFrame::OnCommand(wParam, lParam);
}

BOOL QvrMainFrame::OnUpdateCommand(UINT id, CCmdUI* cmdUI) {
  // Returns TRUE once the id is found, even if the missing document kept the handler from running,
  // and FALSE for an id with no update rule.
  for (const UpdateEntry& e : kUpdates) {
    if (e.id != id) continue;
    // Without a document the item is left as it is.
    if (GetActiveDocument()) (this->*e.handler)(cmdUI);
    return TRUE;
  }
  return FALSE;
}

BOOL QvrMainFrame::IsCommandEnabled(UINT id) {
  // The class test comes first because it overrules everything else. For 40048, an unregistered
  // QvrBackupWizard gives FALSE at once; when it is registered, the id passes HasCommandHandler
  // and OnUpdateDatabaseMountedCmd then decides by the database state.
  for (const ClassEntry& c : kClassCommands)
    if (c.id == id && !QvrClassFactory::IsRegistered(c.className)) return FALSE;
  if (id == 45005) return TRUE;
  if (!HasCommandHandler(id)) return FALSE;
  CCmdUI ui(id);
  // Enabled is the starting value, so an id without an update handler ends up enabled.
  ui.enabled = TRUE;
  OnUpdateCommand(id, &ui);
  return ui.enabled;
}

LRESULT QvrMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The state message is taken out before the base class sees it; all other messages pass through
  // unchanged.
  if (message == QVR_WM_DATABASE_STATE_CHANGED) return OnDatabaseStateChanged(wParam, lParam);
  return QvxaDBFrame::WindowProc(message, wParam, lParam);
}

LRESULT QvrMainFrame::OnDatabaseStateChanged(WPARAM, LPARAM) {
  // The document has to refresh its status before the toolbar does, because the update handlers
  // read the database state from the document and would otherwise paint the old one.
  if (QvrDoc* doc = GetActiveDocument()) doc->UpdateDatabaseStatus();
  GetToolBar().OnUpdateCmdUI(this, TRUE);
  return 1;
}

// ---- menu and toolbar of the method ----

namespace {
// Turns a menu tree into one flat list, in order. A nested popup adds its children in its place
// and its own title is dropped: an item A followed by a submenu holding B and C becomes A, B, C.
// Separators become entries with id 0 and no text.
void Flatten(const std::vector<plat::res::MenuItem>& items, std::vector<CMenuPopup::Item>& out) {
  for (const auto& c : items) {
    if (c.kind == plat::res::MenuItem::Kind::Separator) {
      out.push_back({0, "", false});
    } else if (c.kind == plat::res::MenuItem::Kind::Item) {
      bool checked = false;
      // The flags are a list of words, and a single "CHECKED" among them is enough to set the
      // mark.
      for (const auto& f : c.flags) checked = checked || f == "CHECKED";
      out.push_back({UINT(c.id), c.text, checked});
    } else {
      Flatten(c.children, out);
    }
  }
}
}  // namespace

BOOL QvrMainFrame::LoadMethodMenu(UINT menuId) {
  // The old menu goes first, so an id without a template leaves methodMenu_ empty and GetMenuModel
  // falls back to the standard menu. The menu bar is rebuilt in either case, and the result tells
  // whether a template was found.
  methodMenu_.reset();
  const plat::res::MenuTemplate* t = plat::ui::FindMenuTemplate(int(menuId));
  if (t) {
    methodMenu_ = std::make_unique<std::vector<CMenuPopup>>();
    for (const auto& top : t->items) {
      // Top-level entries that are not popups are skipped, since the model is a list of popups.
      // Check marks come fresh from the template here, so marks set by OnDebugMode or
      // CheckUseCatalogItem on an earlier method menu are not carried over.
      if (top.kind != plat::res::MenuItem::Kind::Popup) continue;
      CMenuPopup p;
      p.text = top.text;
      Flatten(top.children, p.items);
      methodMenu_->push_back(std::move(p));
    }
  }
  RebuildMenuBar();
  return t != nullptr;
}

// Code that marks or reads menu items should go through this method, because the menu in use may
// be either of the two.
std::vector<CMenuPopup>& QvrMainFrame::GetMenuModel() { return methodMenu_ ? *methodMenu_ : menu_; }

void QvrMainFrame::UpdateToolbarForMethod() {
  QvrDoc* doc = GetActiveDocument();
  if (!doc) return;
  struct Group {
    const UINT* ids;
    int count;
    DWORD bit;
  };
  // Each group is tied to one bit of hiddenGroups_. A set bit means that the group's buttons have
  // been deleted from the toolbar, a clear bit that they are on it.
  const Group r8{kR8Buttons, 4, kHiddenR8}, copy{kCopyButtons, 2, kHiddenCopy}, util{kUtilButtons, 2, kHiddenUtil};
  auto hide = [&](const Group& g) {
    // The bit keeps repeated calls harmless: without it, a group already gone would be deleted
    // again, or in show a group already present would be inserted twice.
    if (hiddenGroups_ & g.bit) return;
    DeleteAppToolbarButtons(g.ids, g.count);
    hiddenGroups_ |= g.bit;
  };
  auto show = [&](const Group& g) {
    if (!(hiddenGroups_ & g.bit)) return;
    InsertAppToolbarButtons(g.ids, g.count, 6);
    hiddenGroups_ &= ~g.bit;
  };
  // Each case leaves exactly one group visible. Going from copies to utility, for example, skips
  // the first hide because that group is already gone, deletes the copy buttons and inserts the
  // two utility ones. An unknown method leaves the toolbar as it is.
  switch (doc->GetBackupMethod()) {
    case QVR_METHOD_COPIES:
      hide(r8), hide(util), show(copy);
      break;
    case QVR_METHOD_UTILITY:
      hide(r8), hide(copy), show(util);
      break;
    case QVR_METHOD_PLOV:
      hide(copy), hide(util), show(r8);
      break;
    default:
      break;
  }
}

// ---- helpers ----

int QvrMainFrame::SelectedCount() const {
  // Counts in whichever pane has the focus. When neither has it the count is 0, which disables the
  // commands that ask for exactly one selected object.
  QvrDoc* doc = GetActiveDocument();
  if (!doc) return 0;
  if (doc->IsTreeFocused()) return doc->NumSelected();
  if (doc->IsRHSFocused()) return doc->NumMCWSelected();
  return 0;
}

BOOL QvrMainFrame::OneObjectOf(int type) const {
  // Containers are excluded because the node that groups objects reports a type too; without that
  // test a command for one object would be enabled on the group.
  QvrDoc* doc = GetActiveDocument();
  return doc && SelectedCount() == 1 && doc->GetFocusedObjType() == type && !doc->IsContainerFocused();
}

BOOL QvrMainFrame::IsSingleTablespaceInTree() const {
  // Stricter than OneObjectOf(18): the selection must be in the tree, so the same tablespace
  // picked in the right-hand pane does not count.
  QvrDoc* doc = GetActiveDocument();
  return doc && doc->IsTreeFocused() && doc->NumSelected() == 1 && doc->GetFocusedObjType() == 18 &&
         !doc->IsContainerFocused();
}

void QvrMainFrame::Message(UINT number) { QvxnMsgDlg(GetAppMessage(number)).DoModal(MB_OK); }

void QvrMainFrame::ShowBox(UINT number) { AppMessageBox(GetAppMessage(number), MB_OK, 0); }

void QvrMainFrame::RunAction(const char* className, int type) {
  QvrDoc* doc = GetActiveDocument();
  // CreateFor picks the object by class name and focused type. A null result ends the command
  // without a message.
  std::unique_ptr<QvoSessObject> action(QvrClassFactory::CreateFor(className, type));
  if (!action) return;
  QvoResult r;
  {
    CWaitCursor wait;
    r = action->Init(doc->GetFocusedObjName(), doc->GetSession(), 0);
  }
  // An action whose Init failed is dropped here without a message from the frame, unlike in
  // RunWizard. The unique_ptr keeps ownership, so the object is destroyed after Run returns.
  if (!r.Failed()) QvrClassFactory::Run(className, action.get());
}

void QvrMainFrame::RunWizard(const char* className, bool noChannelStep) {
  QvrDoc* doc = GetActiveDocument();
  std::unique_ptr<QvoSessObject> wizard;
  QvoResult r;
  {
    CWaitCursor wait;
    wizard.reset(QvrClassFactory::Create(className));
    if (!wizard) return;
    // The option is set before Init so that it is already in place when the wizard prepares
    // itself. Objects that are not QvrBackupObject simply ignore the request.
    if (noChannelStep) {
      if (auto* b = dynamic_cast<QvrBackupObject*>(wizard.get())) b->SetNoChannelStep(TRUE);
    }
    r = wizard->Init("", doc->GetSession(), 0);
  }
  if (r.Succeeded())
    QvrClassFactory::Run(className, wizard.get());
  else if (r.GetCause() != 2)
    QvxnMsgDlg(LPCTSTR(r.GetErrorText())).DoModal(MB_OK);
}

// ---- database commands ----

void QvrMainFrame::OnShutdown() {
  QvrDoc* doc = GetActiveDocument();
  QvoiDatabase database;
  database.Init(doc->GetFocusedObjSessionName(), doc->GetSession(), 0);
  database.DoShutdown();
  // The shutdown may have changed the state that the update handlers test, so the document reads
  // it again.
  doc->RefreshDatabaseStatus();
}

void QvrMainFrame::OnStartup() {
  QvrDoc* doc = GetActiveDocument();
  BOOL opened = FALSE;
  CoWubSes* repository = doc->GetConsoleRepositoryConnection(&opened);
  // Startup needs the console repository connection and ends quietly when there is none. The
  // connection is handed to the object before Init, and the status is read again afterwards, as in
  // OnShutdown.
  if (!repository) return;
  QvoiDatabase database;
  database.ResetSession(repository);
  database.Init(doc->GetFocusedObjSessionName(), doc->GetSession(), 0);
  database.DoStartup();
  doc->RefreshDatabaseStatus();
}

void QvrMainFrame::OnLogSwitch() {
  QvrDoc* doc = GetActiveDocument();
  // The confirmation and the refresh of the views both depend on the switch having succeeded.
  if (!doc->SwitchLogfile()) return;
  Message(12009);
  doc->UpdateAllViews(nullptr, 3003, nullptr);
}

void QvrMainFrame::OnForceCheckpoint() { GetActiveDocument()->ForceCheckpoint(); }

void QvrMainFrame::OnArchiveLogStart() {
  // The keyword selects the operation inside the document. START and STOP confirm success with a
  // message of their own, while the other keywords add none here.
  if (GetActiveDocument()->ArchiveLog("START")) Message(12007);
}

void QvrMainFrame::OnArchiveLogStop() {
  if (GetActiveDocument()->ArchiveLog("STOP")) Message(12008);
}

void QvrMainFrame::OnArchiveLogCurrent() { GetActiveDocument()->ArchiveLog("CURRENT"); }
void QvrMainFrame::OnArchiveLogNext() { GetActiveDocument()->ArchiveLog("NEXT"); }
void QvrMainFrame::OnArchiveLogAll() { GetActiveDocument()->ArchiveLog("ALL"); }
void QvrMainFrame::OnArchiveLogGroup() { GetActiveDocument()->ArchiveLog("GROUP"); }
void QvrMainFrame::OnArchiveLogFile() { GetActiveDocument()->ArchiveLog("LOGFILE"); }
void QvrMainFrame::OnRestrictSessions() { GetActiveDocument()->RestrictSessions(TRUE); }
void QvrMainFrame::OnAllowAllSessions() { GetActiveDocument()->RestrictSessions(FALSE); }
void QvrMainFrame::OnStartOnlineBackup() { GetActiveDocument()->SetOnlineBackup(TRUE); }
void QvrMainFrame::OnEndOnlineBackup() { GetActiveDocument()->SetOnlineBackup(FALSE); }
void QvrMainFrame::OnTablespaceOnline() { GetActiveDocument()->SetTablespaceOnline(TRUE); }
void QvrMainFrame::OnTablespaceOffline() { GetActiveDocument()->SetTablespaceOnline(FALSE); }

void QvrMainFrame::OnBackupControlFile() {
  if (GetActiveDocument()->BackupControlfile()) Message(12011);
}

void QvrMainFrame::OnBackupControlFileToTrace() {
  if (GetActiveDocument()->BackupControlfileToTrace()) Message(12011);
}

void QvrMainFrame::OnArchiveLogList() { GetActiveDocument()->ShowArchiveLogList(); }

// ---- objects ----

void QvrMainFrame::OnCreateRedoLogGroup() { OnObjectCreate(9, 0, "", ""); }
void QvrMainFrame::OnCreateRedoLogMember() { OnObjectCreate(10, 1, "", ""); }
void QvrMainFrame::OnCreateChannel() { OnObjectCreate(3, 0, "", ""); }
void QvrMainFrame::OnCreateLikeChannel() { OnObjectCreatelike(); }
void QvrMainFrame::OnDropObject() { OnObjectDrop(); }

// ---- release-8 actions and wizards ----

void QvrMainFrame::OnBackupAction() {
  QvrDoc* doc = GetActiveDocument();
  int pos = doc->GetFirstSelectionPos();
  // The type comes from the first selected node and not from the focused type as in the other
  // actions, because the node type is needed below. Position 0 means an empty selection, and then
  // nothing runs.
  const QvxaSelectedNode* node = pos ? doc->GetNextSelection(pos) : nullptr;
  if (!node) return;
  int type = node->GetQvoType();
  // Type 12 covers two kinds of node; node type 9991 marks the one for which the factory is asked
  // for type 11. Any other type 12 node keeps its number.
  if (type == 12 && node->GetNodeType() == 9991) type = 11;
  RunAction("QvrBackupAction", type);
}

void QvrMainFrame::OnRestoreAction() {
  QvrDoc* doc = GetActiveDocument();
  // Restoring type 2 depends on the recovery catalog being in use. OnUpdateRestoreAction does not
  // test this, so the command can be chosen without a catalog and the user gets message 14178
  // instead.
  if (doc->GetFocusedObjType() == 2 && !doc->UseRecoveryCatalog()) {
    ShowBox(14178);
    return;
  }
  RunAction("QvrRestoreAction", doc->GetFocusedObjType());
}

void QvrMainFrame::OnRecoverAction() { RunAction("QvrRecoverAction", GetActiveDocument()->GetFocusedObjType()); }
void QvrMainFrame::OnSwitch() { RunAction("QvrSwitchAction", GetActiveDocument()->GetFocusedObjType()); }
void QvrMainFrame::OnImageCopy() { RunAction("QvrImageCopyAction", GetActiveDocument()->GetFocusedObjType()); }
void QvrMainFrame::OnBackupWizard() { RunWizard("QvrBackupWizard", false); }
void QvrMainFrame::OnRestoreWizard() { RunWizard("QvrRestoreWizard", false); }
void QvrMainFrame::OnReportWizard() { RunWizard("QvrReportWizard", true); }
void QvrMainFrame::OnCopyRecoveryWizard() { RunWizard("QvbRecoveryWizard", false); }

void QvrMainFrame::OnCopyRecover() {
  QvrDoc* doc = GetActiveDocument();
  const int type = doc->GetFocusedObjType();
  // OnUpdateCopyRecover enables the command for types 18 and 19 alone, so any other type here
  // means that the two methods have drifted apart.
  if (type != 18 && type != 19) {
    QmrAssertFailedLine("qvrmainfr", __LINE__);
    return;
  }
  // The file-copy object made for the focused kind recovers it when run.
  std::unique_ptr<QvoSessObject> object;
  {
    CWaitCursor wait;
    object.reset(QvrClassFactory::CreateFor("QvbObject", type));
    if (!object) return;
    object->Init(doc->GetFocusedObjName(), doc->GetSession(), 0);
  }
  QvrClassFactory::Run("QvbObject", object.get());
}
void QvrMainFrame::OnParamFileWizard() { RunWizard("WvkParamFileWizard", false); }
void QvrMainFrame::OnUtilityBackupWizard() { RunWizard("WvkBackupWizard", false); }
void QvrMainFrame::OnUtilityRestoreWizard() { RunWizard("WvkRestoreWizard", false); }

void QvrMainFrame::OnDebugMode() {
  QvrDoc* doc = GetActiveDocument();
  doc->SetDebugMode(!doc->GetDebugMode());
  // Two loops reach every item, because Flatten leaves no deeper levels. The mark lives in the
  // menu model, so the bar has to be rebuilt before it shows.
  for (auto& popup : GetMenuModel())
    for (auto& item : popup.items)
      if (item.id == 40110) item.checked = doc->GetDebugMode() != FALSE;
  RebuildMenuBar();
}

void QvrMainFrame::OnDatafileErrors() {
  QvrDatafileErrorsDlg dlg(GetActiveDocument()->GetSession());
  // The errors are loaded before the dialog opens, so a failed query gives message 14157 and no
  // empty dialog.
  if (dlg.LoadErrors().Failed()) {
    ShowBox(14157);
    return;
  }
  dlg.DoModal();
}

// ---- recovery catalog ----

namespace {
// Overwrites a text that held a password before letting it go.
void Wipe(CString& text) {
  std::fill(text.str().begin(), text.str().end(), '\0');
  text.Empty();
}
}  // namespace

void QvrMainFrame::OnCatalogConnect() { CatalogLogon(FALSE); }

// Asks for the catalog user and stores the answer. With allowChoice set, cancelling leads to a
// second question about going on without a catalog; OnCatalogConnect passes FALSE, so there a
// cancel simply ends.
void QvrMainFrame::CatalogLogon(BOOL allowChoice) {
  QvrDoc* doc = GetActiveDocument();
  if (!doc) return;
  CString user, password, service;
  BOOL found = FALSE;
  if (!doc->ReadCatalogConnectString(user, password, service, found)) return;
  QvrCatalogLogonDlg logon(doc, this);
  logon.SetUsername(user);
  logon.SetPassword(password);
  logon.SetService(service);
  // The dialog has been given the password by now, so this local text is no longer needed.
  Wipe(password);
  BOOL ok = FALSE;
  for (;;) {
    const INT_PTR result = logon.DoModal();
    ok = result == IDOK;
    // OK leaves the loop with ok set. Cancel leaves it too unless a choice is allowed, and
    // cancelling the choice dialog ends it without changing the setting. Choosing to use the
    // catalog goes round again, with the same logon object and what it holds.
    if (result != IDCANCEL || !allowChoice) break;
    QvrCatalogCancelDlg choice;
    if (choice.DoModal() != IDOK) break;
    doc->SetUseRecoveryCatalog(choice.m_choice);
    // Going on without a catalog stores nothing; logging on again shows the logon once more.
    if (!choice.m_choice) break;
  }
  if (ok) {
    CString typed = logon.GetPassword();
    // The earlier read reported whether a stored entry exists, and that decides between changing
    // it and adding a new one.
    if (found)
      doc->UpdateCatalogConnectString(logon.GetUsername(), typed, logon.GetService());
    else
      doc->InsertCatalogConnectString(logon.GetUsername(), typed, logon.GetService());
    Wipe(typed);
  }
  logon.SetPassword("");
}

void QvrMainFrame::OnRegisterDatabase() { GetActiveDocument()->RegisterDatabase(TRUE); }

void QvrMainFrame::CheckUseCatalogItem() {
  QvrDoc* doc = GetActiveDocument();
  // The model is marked by hand because it keeps its own copy of the check state; with no document
  // the item is unchecked.
  for (auto& popup : GetMenuModel())
    for (auto& item : popup.items)
      if (item.id == 40052) item.checked = doc && doc->UseRecoveryCatalog();
  RebuildMenuBar();
}

void QvrMainFrame::OnUseRecoveryCatalog() {
  QvrDoc* doc = GetActiveDocument();
  doc->SetUseRecoveryCatalog(!doc->UseRecoveryCatalog());
  // The new choice is saved straight after the toggle. If a logon follows and the user then
  // decides against the catalog, CatalogLogon clears the setting and the entry is written again as
  // "NO".
  doc->WriteDatabaseEntry(doc->UseRecoveryCatalog() ? "YES" : "NO", FALSE);
  if (doc->UseRecoveryCatalog()) {
    CString connect;
    // The stored connect string is fetched just to learn whether there is one, so it is wiped
    // before either way of connecting starts.
    const BOOL stored = doc->GetCatalogConnectString(connect) && !connect.IsEmpty();
    Wipe(connect);
    if (stored)
      doc->ConnectStoredCatalog();
    else
      CatalogLogon(TRUE);
    // Going on without a catalog from the logon is kept as the target's choice too.
    if (!doc->UseRecoveryCatalog()) doc->WriteDatabaseEntry("NO", FALSE);
  }
  CheckUseCatalogItem();
  if (doc->GetFocusedObjType() == 4) doc->UpdateAllViews(nullptr, 1, nullptr);
}

void QvrMainFrame::SubmitCatalogJob(const char* command, UINT jobName, BOOL schedule) {
  QvrDoc* doc = GetActiveDocument();
  std::unique_ptr<QvoSessObject> made(QvrClassFactory::Create("QvrCatalogCommand"));
  // The cast covers two cases at once: a class the factory could not make and an object without
  // the job methods. The pointer is borrowed; made still owns the object.
  auto* object = dynamic_cast<QvrBackupObject*>(made.get());
  if (!object) return;
  QvoResult r;
  {
    CWaitCursor wait;
    r = object->Init("", doc->GetSession(), 0);
  }
  // A job that cannot be made is not scheduled: its failure is shown instead.
  if (r.Failed()) {
    if (r.GetCause() != 2 && !r.GetErrorText().IsEmpty()) QvxnMsgDlg(LPCTSTR(r.GetErrorText())).DoModal(MB_OK);
    return;
  }
  if (schedule) {
    // The dialog works on the job object itself, so it has to run before the job is submitted.
    // Cancelling it returns before any script file is written.
    QvrScheduleDlg dialog(object);
    if (dialog.DoModal() != IDOK) return;
  }
  // The script must exist before the job that uses it is submitted, so a failed write ends here.
  // The job name also has to be set before SubmitJob.
  if (!object->WriteScriptFiles(command)) return;
  object->SetJobName(GetAppMessage(jobName));
  object->SubmitJob();
}

void QvrMainFrame::OnResyncCatalog() { SubmitCatalogJob("resync catalog;", 12085, TRUE); }

void QvrMainFrame::OnResetDatabase() {
  const CString text = CString(GetAppMessage(14150)) + CString(GetAppMessage(14151)) + CString(GetAppMessage(14152));
  // The second button is the default, so pressing Enter by habit answers No. After a Yes the job
  // is submitted without the schedule dialog, since FALSE is passed.
  if (AppMessageBox(text, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2, 0, 14150) == IDNO) return;
  SubmitCatalogJob("reset database;", 12086, FALSE);
}

void QvrMainFrame::OnStoredScripts() {
  QvrDoc* doc = GetActiveDocument();
  // Two different messages tell the user what is missing: 14227 when the catalog cannot be
  // reached, 14228 when there is no catalog session or the registration state is not 0.
  if (!doc->IsCatalogReachable()) {
    Message(14227);
    return;
  }
  CoWubSes* catalog = doc->GetCatalogSession();
  if (catalog && doc->GetRegistrationState(catalog) == 0) {
    std::unique_ptr<QvoSessObject> scripts(doc->CreateNewSessObject(QvoType(6)));
    if (!scripts) return;
    QvoResult r;
    {
      CWaitCursor wait;
      r = scripts->Init("", doc->GetSession(), 0);
    }
    if (r.Failed()) return;
    QvrClassFactory::Run("QvrStoredScript", scripts.get());
    return;
  }
  Message(14228);
}

void QvrMainFrame::OnUtilityCatalogConnect() {
  QvrDoc* doc = GetActiveDocument();
  CString user, password, service;
  BOOL found = FALSE;
  if (!doc->ReadCatalogConnectString(user, password, service, found)) return;
  // The same variables go into the logon and then into the store, and found picks the update or
  // the insert. The password is wiped and the connections are reset after a cancel as well.
  if (QvrClassFactory::Logon("WvkCatalogLogonDlg", this, user, password, service) == IDOK) {
    if (found)
      doc->UpdateCatalogConnectString(user, password, service);
    else
      doc->InsertCatalogConnectString(user, password, service);
  }
  Wipe(password);
  QvrClassFactory::ResetConnections();
}

void QvrMainFrame::PreCreateObject(QvoSessObject* object, long flags) {
  QvrDoc* doc = GetActiveDocument();
  // Acts just for flags of 1, the value OnCreateRedoLogMember passes, so other kinds of object are
  // left untouched.
  if (flags != 1 || !object || !doc) return;
  int pos = doc->GetFirstSelectionPos();
  const QvxaSelectedNode* node = pos ? doc->GetNextSelection(pos) : nullptr;
  if (!node) return;
  // The redo log group above the selected node, else the focused group.
  CString text;
  QvxctStr context;
  // The context string describes the path to the selected node. Searching it for an ancestor of
  // type 9 finds the group even when a member below it is selected.
  const QvxctTok* token = context.ParseContextStr(node->GetContext()) ? context.GetFirstAncestorInstToken(9, 0) : nullptr;
  if (token) {
    text = token->GetValue();
  } else {
    // Without such an ancestor the focused object must itself be a group. Its name is taken from
    // the pane that has the focus, and an empty name means there is nothing to preset.
    if (doc->GetFocusedObjType() != 9) return;
    text = doc->IsRHSFocused() ? doc->GetFocusedObjName() : doc->GetSelectedName();
    if (text.IsEmpty()) return;
  }
  int group = 0;
  // Reads leading digits and stops at the first other character: "12 x" gives 1, then 12. The
  // bound lets a further digit in just while the value is below 100000000, so the result is at
  // most 999999999 and fits a 32-bit int. Text without a leading digit gives 0.
  for (const char* c = text.GetString(); *c >= '0' && *c <= '9' && group < 100000000; ++c)
    group = group * 10 + (*c - '0');
  QvrClassFactory::PresetGroup(object, group);
}

// ---- connection ----

void QvrMainFrame::InitializeRuntimeClasses(CRuntimeClass** treeView, CRuntimeClass** detailView) {
  // Either pointer may be null when the caller wants one of the classes alone.
  if (treeView) *treeView = RUNTIME_CLASS(QvrTreeView);
  if (detailView) *detailView = RUNTIME_CLASS(QvrDetailView);
}

BOOL QvrMainFrame::OnChangeDatabase() {
  QvrDoc* doc = GetActiveDocument();
  if (!doc) return FALSE;
  // The flag is cleared before the base class changes the database and put back if no change took
  // place, so that a cancelled change keeps the method already chosen.
  doc->m_bMethodChosen = FALSE;
  const BOOL changed = QvxaDBFrame::OnChangeDatabase();
  if (!changed) doc->m_bMethodChosen = TRUE;
  QvrClassFactory::ResetConnections();
  doc->SetDebugMode(FALSE);
  return changed;
}

void QvrMainFrame::OnReconnectDatabase() {
  QvrDoc* doc = GetActiveDocument();
  DWORD previous = 0, ignored = 0;
  // Mode 1 applies to the reconnect, and the call hands back the mode it replaces. That mode is
  // restored here just when the database did not change; the second call needs an output argument
  // too, whose value is not used.
  doc->SetStartupDialogMode(1, &previous);
  doc->m_bMethodChosen = FALSE;
  const BOOL changed = OnChangeDatabaseReConnect();
  if (!changed) {
    doc->SetStartupDialogMode(previous, &ignored);
    doc->m_bMethodChosen = TRUE;
  }
  // Runs whether or not the database changed, as in OnChangeDatabase: connections are reset and
  // debug mode goes off in both cases.
  QvrClassFactory::ResetConnections();
  doc->SetDebugMode(FALSE);
}

// ---- enabling ----

void QvrMainFrame::OnUpdateRedoLogGroupCmd(CCmdUI* ui) { ui->Enable(OneObjectOf(9)); }
void QvrMainFrame::OnUpdateRedoLogMemberCmd(CCmdUI* ui) { ui->Enable(OneObjectOf(10)); }
void QvrMainFrame::OnUpdateChannelCmd(CCmdUI* ui) { ui->Enable(OneObjectOf(3)); }

namespace {
// The focused tablespace's backup status: 0 the query failed, 1 "ACTIVE",
// 2 "NOT ACTIVE", 3 anything else (offline).
int BackupStatus(QvrDoc* doc) {
  BOOL known = FALSE, active = FALSE;
  if (!doc->GetTablespaceBackupState(&known, &active)) return 0;
  return !known ? 3 : active ? 1 : 2;
}
}  // namespace

void QvrMainFrame::OnUpdateStartOnlineBackup(CCmdUI* ui) {
  // The selection test comes first so that the status query is not run for other selections. A
  // failed query gives 0, which matches none of the four tablespace commands and leaves them all
  // disabled.
  ui->Enable(IsSingleTablespaceInTree() && BackupStatus(GetActiveDocument()) == 2);
}
void QvrMainFrame::OnUpdateEndOnlineBackup(CCmdUI* ui) {
  ui->Enable(IsSingleTablespaceInTree() && BackupStatus(GetActiveDocument()) == 1);
}
void QvrMainFrame::OnUpdateTablespaceOnline(CCmdUI* ui) {
  ui->Enable(IsSingleTablespaceInTree() && BackupStatus(GetActiveDocument()) == 3);
}
void QvrMainFrame::OnUpdateTablespaceOffline(CCmdUI* ui) {
  if (!IsSingleTablespaceInTree()) return ui->Enable(FALSE);
  const int status = BackupStatus(GetActiveDocument());
  // Both backup states count as online here. Writing this as "not 3" would also enable the command
  // after a failed query.
  ui->Enable(status == 1 || status == 2);
}

void QvrMainFrame::OnUpdateBackupAction(CCmdUI* ui) {
  QvrDoc* doc = GetActiveDocument();
  const int t = doc->GetFocusedObjType();
  const BOOL container = doc->IsContainerFocused();
  // Type 12 is backed up as a whole from its container, and the other types as single objects, so
  // this test and the container test in the last line go together.
  if (!container && t == 12) return ui->Enable(FALSE);
  // The status is refreshed before the mode and state are read, so the decision does not rest on
  // an older answer.
  doc->RefreshDatabaseStatus();
  const BOOL arch = doc->IsArchiveLogMode();
  const bool objects = In(t, {18, 19, 12, 16387});
  // In archive log mode, types 18, 19, 12 and 16387 qualify while the database is mounted or open.
  // Without it, just 16387 qualifies, and it has to be mounted: an open database with type 18
  // selected and no archive log mode gives FALSE.
  const bool state = (doc->IsDatabaseMounted() && arch && objects) ||
                     (doc->IsDatabaseMounted() && !arch && t == 16387) || (doc->IsDatabaseOpen() && arch && objects);
  ui->Enable(SelectedCount() == 1 && (!container || t == 12) && state);
}

void QvrMainFrame::OnUpdateRestoreAction(CCmdUI* ui) {
  QvrDoc* doc = GetActiveDocument();
  const int t = doc->GetFocusedObjType();
  const BOOL container = doc->IsContainerFocused();
  if (t == 12) return ui->Enable(FALSE);
  doc->RefreshDatabaseStatus();
  const BOOL arch = doc->IsArchiveLogMode();
  const bool state =
      (doc->IsDatabaseStarted() && t == 2) || (doc->IsDatabaseMounted() && arch && In(t, {18, 19, 16387})) ||
      (doc->IsDatabaseMounted() && !arch && t == 16387) || (doc->IsDatabaseOpen() && arch && In(t, {18, 19}));
  ui->Enable(SelectedCount() == 1 && (!container || t == 2 || t == 16387) && state);
}

void QvrMainFrame::OnUpdateRecoverAction(CCmdUI* ui) {
  QvrDoc* doc = GetActiveDocument();
  const int t = doc->GetFocusedObjType();
  // Archive log mode is required throughout. With the database open, 18 and 19 pass the last test
  // but 16387 does not, as it has to be mounted.
  ui->Enable(SelectedCount() == 1 && In(t, {18, 19, 16387}) && (!doc->IsContainerFocused() || t == 16387) &&
             doc->IsArchiveLogMode() && (doc->IsDatabaseMounted() || (doc->IsDatabaseOpen() && In(t, {18, 19}))));
}

void QvrMainFrame::OnUpdateSwitch(CCmdUI* ui) {
  QvrDoc* doc = GetActiveDocument();
  ui->Enable(OneObjectOf(19) && (doc->IsDatabaseMounted() || doc->IsDatabaseOpen()));
}

void QvrMainFrame::OnUpdateImageCopy(CCmdUI* ui) {
  QvrDoc* doc = GetActiveDocument();
  const int t = doc->GetFocusedObjType();
  if (t == 12) return ui->Enable(FALSE);
  // Type 2 may be a container, type 19 may not. Either a mounted or an open database will do,
  // provided it is in archive log mode.
  ui->Enable(SelectedCount() == 1 && In(t, {2, 19}) && (!doc->IsContainerFocused() || t == 2) &&
             doc->IsArchiveLogMode() && (doc->IsDatabaseMounted() || doc->IsDatabaseOpen()));
}

void QvrMainFrame::OnUpdateDatabaseMountedCmd(CCmdUI* ui) {
  QvrDoc* doc = GetActiveDocument();
  ui->Enable(doc->IsDatabaseOpen() || doc->IsDatabaseMounted());
}

void QvrMainFrame::OnUpdateRestoreWizard(CCmdUI* ui) { ui->Enable(!GetActiveDocument()->IsDatabaseDown()); }
void QvrMainFrame::OnUpdateCopyRecoveryWizard(CCmdUI* ui) { ui->Enable(GetActiveDocument()->IsArchiveLogMode()); }

void QvrMainFrame::OnUpdateCopyRecover(CCmdUI* ui) {
  CoWubSes* session = GetActiveDocument()->GetSession();
  // Type 19 is enabled whatever the database state. Type 18 also needs a session whose database is
  // up, and the null test must stand before that call.
  ui->Enable(OneObjectOf(19) || (OneObjectOf(18) && session && session->IsDatabaseUp()));
}

void QvrMainFrame::OnUpdateParamFileWizard(CCmdUI* ui) {
  // The command is enabled in every state; the call is here for its effect on the document's
  // status.
  GetActiveDocument()->RefreshDatabaseStatus();
  ui->Enable(TRUE);
}

void QvrMainFrame::OnUpdateUtilityWizard(CCmdUI* ui) { ui->Enable(TRUE); }

void QvrMainFrame::OnUpdateCatalogConnect(CCmdUI* ui) { ui->Enable(GetActiveDocument()->UseRecoveryCatalog()); }

void QvrMainFrame::OnUpdateUseRecoveryCatalog(CCmdUI* ui) {
  ui->Enable(TRUE);
  // The check follows the document's setting, the same one CheckUseCatalogItem copies into the
  // menu model.
  ui->SetCheck(GetActiveDocument()->UseRecoveryCatalog() ? 1 : 0);
}

void QvrMainFrame::OnUpdateResyncCatalog(CCmdUI* ui) {
  QvrDoc* doc = GetActiveDocument();
  doc->RefreshDatabaseStatus();
  // Asks for the catalog to be in use but not to be reachable, unlike OnUpdateCatalogDatabaseCmd,
  // so a resync can be scheduled while the catalog is down.
  ui->Enable((doc->IsDatabaseOpen() || doc->IsDatabaseMounted()) && doc->UseRecoveryCatalog());
}

void QvrMainFrame::OnUpdateCatalogDatabaseCmd(CCmdUI* ui) {
  QvrDoc* doc = GetActiveDocument();
  // The setting is tested first, so reachability is not checked for a target that uses no catalog.
  ui->Enable(doc->UseRecoveryCatalog() && doc->IsCatalogReachable() &&
             (doc->IsDatabaseOpen() || doc->IsDatabaseMounted()));
}

void QvrMainFrame::OnUpdateStoredScripts(CCmdUI* ui) {
  QvrDoc* doc = GetActiveDocument();
  // The database state plays no part, since the scripts are looked up through the catalog session.
  // Registration is tested later, in OnStoredScripts.
  ui->Enable(doc->UseRecoveryCatalog() && doc->IsCatalogReachable());
}
void QvrMainFrame::OnUpdateBackupControlFileToTrace(CCmdUI* ui) { ui->Enable(TRUE); }
