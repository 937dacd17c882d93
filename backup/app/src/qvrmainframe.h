// The backup program's main window: the command set of its menus, toolbar
// and right-button menus routed by a static table to handlers, the enabling
// of each item from the database state, the archive-log mode and the
// navigator's selection, the menu bar of the backup method and the toolbar
// group of the method.
#pragma once

#include <memory>
#include <vector>

#include "plat/admin/qvxamainframe.h"
#include "plat/ui/cmenu.h"

class QvrDoc;
class QvoSessObject;

// The private message that asks the frame to read the database status again.
#define QVR_WM_DATABASE_STATE_CHANGED (WM_USER + 110)
// The reconnect command that the idle pass puts into the first menu.
#define QVR_ID_RECONNECT_DATABASE 45029

class QvrMainFrame : public QvxaDBFrame {
 public:
  // Bits of the hidden toolbar groups.
  enum : DWORD { kHiddenR8 = 1, kHiddenCopy = 2, kHiddenUtil = 4 };
  // The application buttons of the three groups, in button order.
  static const UINT kR8Buttons[4], kCopyButtons[2], kUtilButtons[2];
  static constexpr UINT kToolbarResource = 7394;

  QvrMainFrame();
  ~QvrMainFrame() override;

  // Makes the window of the application's document (not shown): creation,
  // the application buttons, the common buttons and menus.
  BOOL Create(QvxaDBApp* app, QvrDoc* doc);
  int OnCreate() override;
  // The frame's window goes: the method menu with it.
  void OnDestroy();

  // The frame's active document (null when it has none).
  QvrDoc* GetActiveDocument() const;

  // Commands: the frame's table, then the framework's routing.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // Enabled: the command has a handler here or in the framework, the class
  // it makes (actions and wizards) is there, and its enabling rule (when it
  // has one) allows it now.
  BOOL IsCommandEnabled(UINT id) override;
  // Runs the enabling handler of the command on cmdUI; FALSE when the
  // command has none (cmdUI is left as it was).
  BOOL OnUpdateCommand(UINT id, CCmdUI* cmdUI);
  BOOL HasCommandHandler(UINT id) const;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT OnDatabaseStateChanged(WPARAM wParam, LPARAM lParam);

  // The menu bar of the backup method: the menu resource loaded into the
  // frame's own menu object (replacing the one before), or none when the
  // resource is missing. FALSE when none was loaded.
  BOOL LoadMethodMenu(UINT menuId);
  BOOL HasMethodMenu() const { return methodMenu_ != nullptr; }
  std::vector<CMenuPopup>& GetMenuModel() override;
  // The toolbar group of the document's backup method shown, the others hidden.
  void UpdateToolbarForMethod();
  DWORD GetHiddenToolbarGroups() const { return hiddenGroups_; }

  // The panes: the program's tree view and detail view.
  void InitializeRuntimeClasses(CRuntimeClass** treeView, CRuntimeClass** detailView) override;

  BOOL OnChangeDatabase() override;
  // A new redo log member made by the create-member command (flags 1) gets
  // the group of the focused redo log group preset.
  void PreCreateObject(QvoSessObject* object, long flags) override;

  // Database commands.
  void OnShutdown();
  void OnStartup();
  void OnLogSwitch();
  void OnForceCheckpoint();
  void OnArchiveLogStart();
  void OnArchiveLogStop();
  void OnArchiveLogCurrent();
  void OnArchiveLogNext();
  void OnArchiveLogAll();
  void OnArchiveLogGroup();
  void OnArchiveLogFile();
  void OnRestrictSessions();
  void OnAllowAllSessions();
  void OnStartOnlineBackup();
  void OnEndOnlineBackup();
  void OnTablespaceOnline();
  void OnTablespaceOffline();
  void OnBackupControlFile();
  void OnBackupControlFileToTrace();
  void OnArchiveLogList();
  // Object creation and drop.
  void OnCreateRedoLogGroup();
  void OnCreateRedoLogMember();
  void OnCreateChannel();
  void OnCreateLikeChannel();
  void OnDropObject();
  // Release-8 actions and wizards.
  void OnBackupAction();
  void OnRestoreAction();
  void OnRecoverAction();
  void OnSwitch();
  void OnImageCopy();
  void OnBackupWizard();
  void OnRestoreWizard();
  void OnReportWizard();
  // The datafiles the target reports with errors; 14157 when there are none.
  void OnDatafileErrors();
  // The older utility and the operating-system copies.
  void OnCopyRecoveryWizard();
  // Recovers the focused datafile or tablespace in place by the file-copy path.
  void OnCopyRecover();
  void OnParamFileWizard();
  void OnUtilityBackupWizard();
  void OnUtilityRestoreWizard();
  void OnDebugMode();
  // The recovery catalog.
  void OnCatalogConnect();
  // The stored catalog logon preset in the catalog logon dialog; with
  // allowChoice a cancel offers to go on without a catalog.
  void CatalogLogon(BOOL allowChoice);
  void OnRegisterDatabase();
  void OnUseRecoveryCatalog();
  void OnResyncCatalog();
  void OnResetDatabase();
  void OnStoredScripts();
  void OnUtilityCatalogConnect();
  // Connection.
  void OnReconnectDatabase();

  // Enabling handlers.
  void OnUpdateRedoLogGroupCmd(CCmdUI* ui);
  void OnUpdateRedoLogMemberCmd(CCmdUI* ui);
  void OnUpdateChannelCmd(CCmdUI* ui);
  void OnUpdateStartOnlineBackup(CCmdUI* ui);
  void OnUpdateEndOnlineBackup(CCmdUI* ui);
  void OnUpdateTablespaceOnline(CCmdUI* ui);
  void OnUpdateTablespaceOffline(CCmdUI* ui);
  void OnUpdateBackupAction(CCmdUI* ui);
  void OnUpdateRestoreAction(CCmdUI* ui);
  void OnUpdateRecoverAction(CCmdUI* ui);
  void OnUpdateSwitch(CCmdUI* ui);
  void OnUpdateImageCopy(CCmdUI* ui);
  void OnUpdateDatabaseMountedCmd(CCmdUI* ui);
  void OnUpdateRestoreWizard(CCmdUI* ui);
  void OnUpdateCopyRecoveryWizard(CCmdUI* ui);
  void OnUpdateCopyRecover(CCmdUI* ui);
  void OnUpdateParamFileWizard(CCmdUI* ui);
  void OnUpdateUtilityWizard(CCmdUI* ui);
  void OnUpdateBackupControlFileToTrace(CCmdUI* ui);
  void OnUpdateCatalogConnect(CCmdUI* ui);
  void OnUpdateUseRecoveryCatalog(CCmdUI* ui);
  void OnUpdateResyncCatalog(CCmdUI* ui);
  void OnUpdateCatalogDatabaseCmd(CCmdUI* ui);
  void OnUpdateStoredScripts(CCmdUI* ui);

  // Exactly one tablespace selected in the tree, and the tree focused.
  BOOL IsSingleTablespaceInTree() const;

 private:
  int SelectedCount() const;
  BOOL OneObjectOf(int type) const;
  void RunAction(const char* className, int type);
  void RunWizard(const char* className, bool noChannelStep);
  void ShowBox(UINT number);
  void Message(UINT number);
  // The catalog job of the command, submitted under the job name's base.
  void SubmitCatalogJob(const char* command, UINT jobName, BOOL schedule);
  // The use-catalog item's check mark as the document's flag says.
  void CheckUseCatalogItem();

  std::unique_ptr<std::vector<CMenuPopup>> methodMenu_;
  DWORD hiddenGroups_ = 0;
};

// The application's main window when it is the program's frame, else null.
QvrMainFrame* GetQvrMainFrame();
