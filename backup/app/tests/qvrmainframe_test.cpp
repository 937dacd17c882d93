// The main window against DEMO: the idle pass (the method's menu bar and
// toolbar group, the state warnings), the enabling of every command with a
// rule, the database commands on the simulated target, the single-instance
// start and the program with its window.
#include "qvrmainframe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "plat/admin/qvoidatabase.h"
#include "plat/admin/qvxadbviews.h"
#include "plat/console/console.h"
#include "plat/namedmutex.h"
#include "plat/registry.h"
#include "plat/server/serversession.h"
#include "plat/server/services.h"
#include "plat/server/simulator.h"
#include "plat/sql/cowubses.h"
#include "plat/ui/cprintinfo.h"
#include "plat/ui/cwnd.h"
#include "plat/ui/oletemplateserver.h"
#include "qvrapp.h"
#include "qvrbackupobject.h"
#include "qvrclassfactory.h"
#include "qvrdatafileerrorsdlg.h"
#include "qvrdbcommanddlgs.h"
#include "qvrdoc.h"
#include "qvrjob.h"
#include "qvrmessages.h"
#include "qvrprogram.h"
#include "uitestsupport.h"

namespace {

using plat::srv::InstanceState;
using Ids = std::vector<UINT>;

// Builds a selection as the tree gives it: count equal nodes, with the focus on that same type and
// name. Tree(18, 2) holds two nodes of type 18, both called USERS, while Tree(18, 1, true) holds
// one node with the container flag set. The flag is separate from the type, so a folder and an
// item in it differ only there. focusedName and selectedName get the same text.
QvxaSelection Tree(int type, int count = 1, bool container = false, const char* name = "USERS") {
  QvxaSelection s;
  s.focus = QvxaSelection::kTree;
  for (int i = 0; i < count; ++i) s.treeNodes.push_back({type, 0, name, ""});
  s.focusedType = type;
  s.containerFocused = container;
  s.focusedName = s.selectedName = name;
  return s;
}

// The list counterpart of Tree. It adds no tree nodes and gives the number of selected rows in
// listSelected instead, so List(9, 2) means two rows of type 9. The container flag keeps its
// default, because no case here needs a folder focused in the list.
QvxaSelection List(int type, int count, const char* name = "USERS") {
  QvxaSelection s;
  s.focus = QvxaSelection::kList;
  s.listSelected = count;
  s.focusedType = type;
  s.focusedName = s.selectedName = name;
  return s;
}

// The ids keep the popup's order, and an item with id 0 is kept too. Expected lists therefore need
// their zeros in the right places, as in {40048, 40049, 40066, 0, 40033, ...}.
Ids ItemIds(const CMenuPopup& popup) {
  Ids ids;
  for (const auto& item : popup.items) ids.push_back(item.id);
  return ids;
}

// Each test gets a fresh fixture with a started console and an initialised application, but no
// document yet. A test calls Open for a method, then State for the target's condition, then queues
// the expected dialogs and messages with responder(), and only then sends the command or the idle
// pass. Open may be called again in a loop, since it closes the document and window before it.
class QvrFrameTest : public plat::ui::testing::UiTest {
 protected:
  // The order matters: the base class prepares the environment first, the console runs before a
  // document logs on, and the application exists before Open hands it to the window.
  void SetUp() override {
    UiTest::SetUp();
    password_ = plat::srv::sim::DemoPassword();
    plat::console::ConsoleOptions o;
    o.runJobs = false;
    // The console logs on to its repository, as the program's does.
    plat::console::Logon repository;
    repository.user = "SYSTEM";
    repository.password = password_;
    repository.service = plat::srv::kRepositoryService;
    // The service name is read from repository before the next line moves that object away. With
    // the two lines swapped, the option would be taken from a moved-from string.
    o.repositoryService = repository.service;
    o.repositoryLogon = std::move(repository);
    console_ = std::make_unique<plat::console::Console>(o);
    // A logon needs a running console; without one it is refused with 14122, as
    // WithoutAConsoleTheLogonIsRefusedWith14122 shows.
    console_->Start();
    QvrJob::RegisterServerClass();
    app_ = std::make_unique<QvrApp>();
    app_->InitInstance("qvrr", "nuv");
    using plat::reg::Root;
    // The key has to exist before values are set in it. ShowStartupDlgVer8Value is left out of the
    // list below because Open writes it for the method it is asked for.
    plat::reg::CreateKey(Root::ClassesRoot, kQvrRegistryKey);
    for (const char* k : {"ShowStartupDlgVer7", "ShowStartupDlgVer7Value", "ShowStartupDlgVer8"})
      plat::reg::SetDword(Root::ClassesRoot, kQvrRegistryKey, k, 0);
  }
  // Takes things down in the reverse order of their making: document and window, application,
  // console, then the base class. The check on console_ covers a SetUp that ended before the
  // console was made.
  void TearDown() override {
    Close();
    app_.reset();
    if (console_) console_->Stop();
    console_.reset();
    UiTest::TearDown();
  }
  // A document with its main window on DEMO for the method: 1 the recovery
  // tool (release 8), 2 the older utility (release 7), 0 operating-system
  // copies (release 8, copies remembered). The target's first release-8
  // logon declines the recovery catalog (the choice is kept).
  void Open(int method) {
    // A test may call Open several times, so whatever the previous call left is closed first. The
    // release code and the remembered method are set before OnNewDocument, because the document
    // picks its method from them during the logon there.
    Close();
    plat::srv::sim::SetReleaseCode("DEMO", method == QVR_METHOD_UTILITY ? 3 : 6);
    // Only the copies method needs a 1 here. For the utility the release code 3 leads to the
    // release-7 settings, which SetUp put at 0, so the value written here does not decide that
    // case.
    plat::reg::SetDword(plat::reg::Root::ClassesRoot, kQvrRegistryKey, "ShowStartupDlgVer8Value",
                        method == QVR_METHOD_COPIES ? 1 : 0);
    app_->SetCommandLine("SYSTEM@DEMO");
    app_->SetStartPassword(password_.c_str());
    // The user and service come from the command line and the password from the application, so no
    // logon dialog is queued for this start.
    app_->m_bCmdLineLogon = TRUE;
    doc_ = std::make_unique<QvrDoc>();
    frame_ = std::make_unique<QvrMainFrame>();
    // An ASSERT in a helper returns from the helper alone, not from the test that called it. A
    // failure in Open is reported, but the lines after the call still run.
    ASSERT_TRUE(frame_->Create(app_.get(), doc_.get()));
    app_->m_pMainWnd = frame_.get();
    // The answer must be queued before OnNewDocument, which is what opens the dialog.
    // catalogDeclined_ keeps a second Open of this method in the same test from queuing an answer
    // that nothing would use.
    if (method == QVR_METHOD_PLOV && !catalogDeclined_) {
      responder().ExpectDialog(63).Press(7375).Press(IDOK);
      catalogDeclined_ = true;
    }
    ASSERT_TRUE(doc_->OnNewDocument());
    // Proves that the settings above really led to the wanted method; otherwise the tests would
    // check the wrong menus and rules.
    ASSERT_EQ(doc_->GetBackupMethod(), method);
  }
  void Close() {
    // Harmless when nothing is open, since each pointer is tested or reset. The document is closed
    // while its window still exists, then the application forgets the window before it is
    // destroyed, and the document goes last because the window was created with a pointer to it.
    if (doc_) doc_->OnCloseDocument();
    if (app_) app_->m_pMainWnd = nullptr;
    frame_.reset();
    doc_.reset();
  }
  // The target in that state with that archive mode, as the document reads it.
  void State(InstanceState state, bool archiveLog) {
    // The document is refreshed twice, first with the target open and then in the wanted state.
    // Each call thus takes the document through Open, whatever state the previous case left
    // behind, and the archive mode is already set at both refreshes.
    plat::srv::sim::SetArchiveMode("DEMO", archiveLog);
    plat::srv::sim::SetInstanceState("DEMO", InstanceState::Open);
    doc_->RefreshDatabaseStatus();
    plat::srv::sim::SetInstanceState("DEMO", state);
    doc_->RefreshDatabaseStatus();
  }
  // Sends the command as a menu or toolbar would, through the window's message handling.
  // SendMessage returns only after the handler is done, so dialogs and messages that the command
  // shows must be queued before this call.
  void Command(UINT id) { frame_->SendMessage(WM_COMMAND, id, 0); }
  // The named statements of that name run since the log was cleared.
  static std::vector<plat::srv::LogEntry> Ran(const std::string& action) {
    // Collects copies of the entries in the order they ran, so a result stays valid after the log
    // is cleared. Statements that failed are included with their error, which is why callers check
    // error as well as the count.
    std::vector<plat::srv::LogEntry> out;
    for (auto& e : plat::srv::StatementLog())
      if (e.action == action) out.push_back(e);
    return out;
  }
  std::string ShownText() const {
    auto shown = plat::ui::ModalResponder::Instance().Shown();
    return shown.empty() ? std::string() : shown.back().text;
  }

  std::string password_;
  // Set once Open has answered the catalog dialog. It lives as long as the fixture object, and
  // googletest makes a new one for each test.
  bool catalogDeclined_ = false;
  // The declaration order is also a safety net: members are destroyed from the last to the first,
  // so the window goes before the document, the document before the application and the
  // application before the console.
  std::unique_ptr<plat::console::Console> console_;
  std::unique_ptr<QvrApp> app_;
  std::unique_ptr<QvrDoc> doc_;
  std::unique_ptr<QvrMainFrame> frame_;
};

// ---- the idle pass ----

TEST_F(QvrFrameTest, TheIdlePassBuildsTheMethodsMenuBarAndShowsOnlyItsToolbarGroup) {
  struct Case {
    int method;
    std::vector<std::string> popups;
    Ids backupItems;
    Ids toolbar;
    // A combination of the kHidden flags, one for each of the two toolbar groups that do not
    // belong to the method.
    DWORD hidden;
  };
  // The three buttons and the closing 0 that stand before the groups with any method. The expected
  // bar in each case is this list followed by the case's own group.
  const Ids common = {57665, 59393, 57664, 0};
  const Case cases[] = {
      {QVR_METHOD_PLOV,
       {"&File", "&Database", "&Object", "&Backup", "&Catalog", "&View", "&Help"},
       {40048, 40049, 40066, 0, 40033, 40036, 40035, 40034, 40032, 0, 40050},
       {40048, 40049, 40066, 40041},
       QvrMainFrame::kHiddenCopy | QvrMainFrame::kHiddenUtil},
      {QVR_METHOD_COPIES,
       {"&File", "&Database", "&Object", "&Backup", "&View", "&Help"},
       {45005, 40063, 40064},
       {45005, 40063},
       QvrMainFrame::kHiddenR8 | QvrMainFrame::kHiddenUtil},
      {QVR_METHOD_UTILITY,
       {"&File", "&Database", "&Object", "&Backup", "&View", "&Help"},
       {40100, 40101, 40102, 0, 40110, 40111},
       {40101, 40102},
       QvrMainFrame::kHiddenR8 | QvrMainFrame::kHiddenCopy},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    Open(c.method);
    // An open target in archive mode gives no state warning with any of the methods, so the idle
    // pass below needs no queued message.
    State(InstanceState::Open, true);
    // Until the first idle pass the window shows all three groups.
    Ids all = common;
    for (UINT id : {40048, 40049, 40066, 40041, 45005, 40063, 40101, 40102}) all.push_back(id);
    EXPECT_EQ(frame_->GetToolbarButtons(), all);
    EXPECT_FALSE(frame_->HasMethodMenu());
    ASSERT_TRUE(doc_->IsNewSessionPending());

    // A FALSE result tells the message loop that there is no more idle work. The pass also has to
    // clear the pending mark, or the menus would be built again on the next one.
    EXPECT_FALSE(app_->OnIdle(0));
    EXPECT_FALSE(doc_->IsNewSessionPending());
    ASSERT_TRUE(frame_->HasMethodMenu());
    const auto& menu = frame_->GetMenuModel();
    std::vector<std::string> titles;
    for (const auto& p : menu) titles.push_back(p.text);
    EXPECT_EQ(titles, c.popups);
    // The first menu's second item is the reconnect command with its text.
    EXPECT_EQ(ItemIds(menu[0]), (Ids{40044, QVR_ID_RECONNECT_DATABASE, 0, 57665}));
    EXPECT_EQ(menu[0].items[1].text, std::string(GetAppMessage(14050).str()));
    // Index 3 is the &Backup popup in all three cases: &File, &Database and &Object come before
    // it, and the extra &Catalog popup of the first case comes after it.
    EXPECT_EQ(ItemIds(menu[3]), c.backupItems);
    Ids bar = common;
    bar.insert(bar.end(), c.toolbar.begin(), c.toolbar.end());
    EXPECT_EQ(frame_->GetToolbarButtons(), bar);
    EXPECT_EQ(frame_->GetHiddenToolbarGroups(), c.hidden);
    // A second idle pass of the same session changes nothing.
    EXPECT_FALSE(app_->OnIdle(0));
    EXPECT_EQ(frame_->GetToolbarButtons(), bar);
  }
}

TEST_F(QvrFrameTest, AReleaseEightTargetAfterTheUtilityHidesItsGroupAndInsertsTheToolsAtSix) {
  Open(QVR_METHOD_UTILITY);
  // The utility's bar is built first, so that the later pass has a group to take away and not just
  // one to add.
  State(InstanceState::Open, true);
  app_->OnIdle(0);
  ASSERT_EQ(frame_->GetToolbarButtons(), (Ids{57665, 59393, 57664, 0, 40101, 40102}));
  // The database changes to a release-8 target through the logon dialog.
  plat::srv::sim::SetReleaseCode("DEMO", 6);
  // The new connection offers the backup method again; its preset is the release's tool.
  responder().ExpectDialog(30700).SetText(30701, "SYSTEM").SetText(30702, password_).SetText(30703, "DEMO").Press(IDOK);
  responder().ExpectDialog(46).Press(IDOK);
  responder().ExpectMessage(14103);  // no start-up picture is installed here
  // The command replaces the session and the method but leaves the bar alone. The mark checked
  // below stays pending until the next idle pass, and that pass swaps the groups.
  Command(QVR_ID_RECONNECT_DATABASE);
  ASSERT_EQ(doc_->GetBackupMethod(), QVR_METHOD_PLOV);
  ASSERT_TRUE(doc_->IsNewSessionPending());
  app_->OnIdle(0);
  // The common part has fewer than six buttons: the group goes to the end.
  EXPECT_EQ(frame_->GetToolbarButtons(), (Ids{57665, 59393, 57664, 0, 40048, 40049, 40066, 40041}));
  EXPECT_EQ(frame_->GetHiddenToolbarGroups(), DWORD(QvrMainFrame::kHiddenCopy | QvrMainFrame::kHiddenUtil));
  EXPECT_EQ(ItemIds(frame_->GetMenuModel()[3]).front(), 40048u);
}

TEST_F(QvrFrameTest, ACancelledReconnectionKeepsTheMethodAndSwitchesTheDebugModeOff) {
  Open(QVR_METHOD_UTILITY);
  // Debug mode must be on beforehand; otherwise the last check on it would pass even if the
  // reconnection left it untouched.
  Command(40110);
  ASSERT_TRUE(doc_->GetDebugMode());
  responder().ExpectDialog(30700).Press(IDCANCEL);
  Command(QVR_ID_RECONNECT_DATABASE);
  EXPECT_TRUE(doc_->m_bMethodChosen);
  EXPECT_EQ(doc_->GetBackupMethod(), QVR_METHOD_UTILITY);
  EXPECT_FALSE(doc_->GetDebugMode());
  EXPECT_NE(doc_->GetSession(), nullptr);
}

TEST_F(QvrFrameTest, TheStateWarningsFollowTheMethodAndTheState) {
  struct Case {
    int method;
    InstanceState state;
    bool archiveLog;
    // Both texts belong to one message box: the first message's text followed directly by the
    // second's. Only the first number is expected from the responder.
    UINT first, second;  // 0: no warning
  };
  // The first column holds the method numbers that Open describes. With 1 a database that is
  // started or down is warned about too, with 2 only a missing archive mode while mounted or open
  // counts, and with 0 nothing is said.
  const Case cases[] = {
      {1, InstanceState::Open, false, 14051, 0},
      {1, InstanceState::Mounted, false, 14052, 0},
      {1, InstanceState::Started, true, 14053, 14168},
      {1, InstanceState::Down, true, 14054, 14169},
      {1, InstanceState::Open, true, 0, 0},
      {1, InstanceState::Mounted, true, 0, 0},
      {2, InstanceState::Open, false, 14051, 0},
      {2, InstanceState::Mounted, false, 14052, 0},
      {2, InstanceState::Started, true, 0, 0},
      {2, InstanceState::Down, false, 0, 0},
      {0, InstanceState::Open, false, 0, 0},
      {0, InstanceState::Mounted, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.method) + " " + plat::srv::StateName(c.state) + (c.archiveLog ? " A" : " N"));
    Open(c.method);
    State(c.state, c.archiveLog);
    // The responder keeps what earlier cases have shown, so the check compares with the count
    // taken here. With a warning the list must grow by exactly one, without one it must stay as it
    // is.
    const size_t before = responder().Shown().size();
    if (c.first) responder().ExpectMessage(c.first);
    app_->OnIdle(0);
    const auto shown = responder().Shown();
    ASSERT_EQ(shown.size(), before + (c.first ? 1 : 0));
    if (c.first) {
      std::string text(GetAppMessage(c.first).str());
      if (c.second) text += GetAppMessage(c.second).str();
      EXPECT_EQ(shown.back().text, text);
      // The masked value is compared with the whole constant because the icon constants share
      // bits. A test for non-zero would also accept the stop or the question icon.
      EXPECT_EQ(shown.back().style & MB_ICONEXCLAMATION, UINT(MB_ICONEXCLAMATION));
    }
  }
}

// ---- enabling ----

TEST_F(QvrFrameTest, EveryEnablingRuleFollowsStateSelectionAndArchiveMode) {
  // What is done to the tablespace USERS before the rule is asked: nothing, put into online
  // backup, or taken offline. The cases on begin backup, end backup, online and offline depend on
  // it.
  enum Prep { kNone, kInBackup, kOffline };
  struct Case {
    const char* what;
    UINT id;
    InstanceState state;
    bool archiveLog;
    QvxaSelection selection;
    Prep prep;
    bool enabled;
  };
  using S = InstanceState;
  // A command with two ids, such as 40025 and 30397, must follow one rule under both. Many rows
  // come in pairs that differ in a single property, so a failing row points at the state, the
  // archive mode, the number selected or the folder flag that the rule misread.
  const Case cases[] = {
      {"group in the tree", 40025, S::Open, true, Tree(9), kNone, true},
      {"group by its other id", 30397, S::Open, true, Tree(9), kNone, true},
      {"group in the list", 40020, S::Open, true, List(9, 1), kNone, true},
      {"two groups in the list", 30401, S::Open, true, List(9, 2), kNone, false},
      {"group folder", 40025, S::Open, true, Tree(9, 1, true), kNone, false},
      {"member for the group command", 40025, S::Open, true, Tree(10), kNone, false},
      {"member", 40024, S::Open, true, Tree(10), kNone, true},
      {"member by its other id", 30399, S::Open, true, List(10, 1), kNone, true},
      {"channel", 40042, S::Open, true, Tree(3), kNone, true},
      {"channel like, nothing selected", 40051, S::Open, true, QvxaSelection{}, kNone, false},
      {"backup: tablespace, open, archiving", 40033, S::Open, true, Tree(18), kNone, true},
      {"backup: tablespace, open, not archiving", 40033, S::Open, false, Tree(18), kNone, false},
      {"backup: database, mounted, not archiving", 40033, S::Mounted, false, Tree(16387), kNone, true},
      {"backup: tablespace, mounted, not archiving", 40033, S::Mounted, false, Tree(18), kNone, false},
      {"backup: one archived log", 40033, S::Open, true, Tree(12), kNone, false},
      {"backup: archived logs folder", 40033, S::Open, true, Tree(12, 1, true), kNone, true},
      {"backup: tablespace folder", 40033, S::Open, true, Tree(18, 1, true), kNone, false},
      {"backup: two tablespaces", 40033, S::Open, true, Tree(18, 2), kNone, false},
      {"backup: database, started", 40033, S::Started, true, Tree(16387), kNone, false},
      {"restore: control file, started", 40036, S::Started, true, Tree(2), kNone, true},
      {"restore: tablespace, started", 40036, S::Started, true, Tree(18), kNone, false},
      {"restore: tablespace, mounted, archiving", 40036, S::Mounted, true, Tree(18), kNone, true},
      {"restore: database, open", 40036, S::Open, true, Tree(16387), kNone, false},
      {"restore: datafile, open", 40036, S::Open, true, Tree(19), kNone, true},
      {"restore: archived log", 40036, S::Open, true, Tree(12), kNone, false},
      {"restore: database folder, mounted", 40036, S::Mounted, false, Tree(16387, 1, true), kNone, true},
      {"recover: database, mounted", 40035, S::Mounted, true, Tree(16387), kNone, true},
      {"recover: database, open", 40035, S::Open, true, Tree(16387), kNone, false},
      {"recover: datafile, open", 40035, S::Open, true, Tree(19), kNone, true},
      {"recover: datafile, not archiving", 40035, S::Open, false, Tree(19), kNone, false},
      {"image copy: control file", 40032, S::Open, true, Tree(2), kNone, true},
      {"image copy: control file folder", 40032, S::Open, true, Tree(2, 1, true), kNone, true},
      {"image copy: datafile folder", 40032, S::Open, true, Tree(19, 1, true), kNone, false},
      {"image copy: not archiving", 40032, S::Mounted, false, Tree(19), kNone, false},
      {"image copy: started", 40032, S::Started, true, Tree(2), kNone, false},
      {"switch: datafile, mounted", 40034, S::Mounted, false, Tree(19), kNone, true},
      {"switch: datafile, started", 40034, S::Started, false, Tree(19), kNone, false},
      {"switch: datafile folder", 40034, S::Open, false, Tree(19, 1, true), kNone, false},
      {"backup wizard, open", 40048, S::Open, false, QvxaSelection{}, kNone, true},
      {"backup wizard, mounted", 40048, S::Mounted, false, QvxaSelection{}, kNone, true},
      {"backup wizard, started", 40048, S::Started, false, QvxaSelection{}, kNone, false},
      {"datafile errors, down", 40050, S::Down, false, QvxaSelection{}, kNone, false},
      {"datafile errors, mounted", 40050, S::Mounted, false, QvxaSelection{}, kNone, true},
      {"datafile errors, open", 40050, S::Open, true, QvxaSelection{}, kNone, true},
      {"restore wizard, started", 40049, S::Started, false, QvxaSelection{}, kNone, true},
      {"restore wizard, down", 40049, S::Down, false, QvxaSelection{}, kNone, false},
      {"copy recovery wizard, archiving", 40063, S::Open, true, QvxaSelection{}, kNone, true},
      {"copy recovery wizard, not archiving", 40063, S::Open, false, QvxaSelection{}, kNone, false},
      {"recover in place: datafile", 40064, S::Down, false, Tree(19), kNone, true},
      {"recover in place: tablespace, up", 40064, S::Mounted, false, Tree(18), kNone, true},
      {"recover in place: tablespace, down", 40064, S::Down, false, Tree(18), kNone, false},
      {"parameter file wizard, down", 40100, S::Down, false, QvxaSelection{}, kNone, true},
      {"utility wizards, down", 40102, S::Down, false, QvxaSelection{}, kNone, true},
      {"control file to trace, down", 40071, S::Down, false, QvxaSelection{}, kNone, true},
      {"begin backup: online", 45006, S::Open, true, Tree(18), kNone, true},
      {"end backup: online", 45007, S::Open, true, Tree(18), kNone, false},
      {"online: online", 45008, S::Open, true, Tree(18), kNone, false},
      {"offline: online", 45009, S::Open, true, Tree(18), kNone, true},
      {"begin backup: in backup", 45006, S::Open, true, Tree(18), kInBackup, false},
      {"end backup: in backup", 45007, S::Open, true, Tree(18), kInBackup, true},
      {"offline: in backup", 45009, S::Open, true, Tree(18), kInBackup, true},
      {"online: offline", 45008, S::Open, true, Tree(18), kOffline, true},
      {"offline: offline", 45009, S::Open, true, Tree(18), kOffline, false},
      {"begin backup: offline", 45006, S::Open, true, Tree(18), kOffline, false},
      {"online: no such tablespace", 45008, S::Open, true, Tree(18, 1, false, "NOSUCH"), kNone, true},
      {"begin backup: in the list", 45006, S::Open, true, List(18, 1), kNone, false},
      {"offline: in the list", 45009, S::Open, true, List(18, 1), kNone, false},
      {"offline: status not readable", 45009, S::Started, true, Tree(18), kNone, false},
      {"online: status not readable", 45008, S::Started, true, Tree(18), kNone, false},
  };
  // One document serves all rows. Commands from the other methods' menus, such as 40063 and 40100,
  // are judged here too, so their rules must depend on state and selection and not on the method
  // in use.
  Open(QVR_METHOD_PLOV);
  CoWubSes* s = doc_->GetSession();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The target is opened before the preparation, because the backup and offline statements have
    // to run against an open database. The wanted state is set only after them.
    State(InstanceState::Open, c.archiveLog);
    QveParamSet ts;
    ts.AddItem("USERS");
    if (c.prep == kInBackup) s->DoVoidSQLAction("StartOnlineBackup", &ts, nullptr);
    if (c.prep == kOffline) {
      // The second parameter carries its own leading blank, the same form that the program's
      // commands 45009 and 45008 pass.
      ts.AddItem(" OFFLINE");
      s->DoVoidSQLAction("AlterTablespaceStatus", &ts, nullptr);
    }
    State(c.state, c.archiveLog);
    doc_->SetSelection(c.selection);
    CCmdUI ui(c.id);
    // The state starts as the opposite of the expected one. A rule that returned without touching
    // the item would otherwise pass whenever the default happened to match.
    ui.enabled = !c.enabled;
    ASSERT_TRUE(frame_->OnUpdateCommand(c.id, &ui));
    EXPECT_EQ(bool(ui.enabled), c.enabled);
    // Put the tablespace back.
    plat::srv::sim::SetInstanceState("DEMO", InstanceState::Open);
    // Rows share one simulated database, so a tablespace left in backup or offline would spoil the
    // rows after it. The instance is opened first, since a row may have ended in another state
    // where these statements could not run.
    QveParamSet back;
    back.AddItem("USERS");
    if (c.prep == kInBackup) s->DoVoidSQLAction("EndOnlineBackup", &back, nullptr);
    if (c.prep == kOffline) {
      back.AddItem(" ONLINE");
      s->DoVoidSQLAction("AlterTablespaceStatus", &back, nullptr);
    }
  }
}

TEST_F(QvrFrameTest, AnItemIsEnabledOnlyWithAHandlerAndItsRule) {
  Open(QVR_METHOD_PLOV);
  // A started but unmounted target lets the table tell the reasons apart: the rule of 40048
  // refuses it, while the rule of 40049 allows it and the missing class alone keeps that item
  // disabled.
  State(InstanceState::Started, false);
  doc_->SetSelection(QvxaSelection{});
  struct Case {
    UINT id;
    bool enabled;
  };
  const Case cases[] = {
      {40017, true},   // a handler and no rule
      {45029, true},   // the reconnect command
      {57665, true},   // the framework's exit
      {40048, false},  // its rule: the database is only started
      {40049, false},  // its rule allows it, but the restore wizard's class is not there
      {40066, false},  // no rule of its own, but the report wizard's class is not there
      {45005, false},  // the document's command: the copy wizard's class is not there
      {40064, false},  // a rule, but no handler yet
      {40037, false},  // no handler
      {12345, false},  // nothing at all
  };
  for (const Case& c : cases) EXPECT_EQ(bool(frame_->IsCommandEnabled(c.id)), c.enabled) << c.id;
  // Without a document the rules leave an item as it is.
  frame_->plat_Attach(app_.get(), nullptr);
  CCmdUI ui(40048);
  ui.enabled = TRUE;
  EXPECT_TRUE(frame_->OnUpdateCommand(40048, &ui));
  EXPECT_TRUE(ui.enabled);
  // Joins the window and the document again, so that the fixture closes them in the condition Open
  // left them in.
  frame_->plat_Attach(app_.get(), doc_.get());
}

TEST_F(QvrFrameTest, TheReportWizardIsEnabledWhateverTheState) {
  Open(QVR_METHOD_PLOV);
  QvrClassEntry entry;
  // Any session object will do for the entry, because the test only asks whether the command is
  // enabled and does not run it.
  entry.create = []() -> QvoSessObject* { return new QvrBackupObject; };
  QvrClassFactory::Register("QvrReportWizard", entry);
  for (InstanceState state : {InstanceState::Down, InstanceState::Started, InstanceState::Mounted}) {
    State(state, false);
    EXPECT_TRUE(frame_->IsCommandEnabled(40066)) << plat::srv::StateName(state);
    // The mounted round is the telling one: there the rule of 40048 allows the command, so only
    // the missing wizard class can keep it disabled.
    EXPECT_FALSE(frame_->IsCommandEnabled(40048)) << plat::srv::StateName(state);  // no class here
  }
  // The factory's entries are shared by the whole process. Left registered, this one would break
  // the test that expects 40066 to be disabled without its class.
  QvrClassFactory::Unregister("QvrReportWizard");
}

// ---- database commands ----

TEST_F(QvrFrameTest, TheArchiveLogCommandsRunWithTheirModeTargetAndDestination) {
  Open(QVR_METHOD_PLOV);
  State(InstanceState::Open, true);
  // params holds three parts in a fixed order: the mode, the target within it and the destination
  // clause. dialogAnswer can use 0 for "no dialog" because IDOK and IDCANCEL are both non-zero.
  struct Case {
    UINT id;
    QvxaSelection selection;
    int dialogAnswer;  // 0: no destination dialog
    std::string typed;
    Ids messages;
    std::vector<std::string> params;  // empty: nothing run
    std::string text;
  };
  // The destination the dialog must offer before anything is typed.
  const std::string dest = "/u01/app/tamber/admin/DEMO/arch/arch";
  // START and STOP ask nothing and confirm with a message; the other modes ask for a destination
  // and stay silent on success. A file name is put in quotes and a group number is not:
  // '/r/redo01.log' but 2. An empty destination still produces its clause, TO ''.
  const Case cases[] = {
      {40027, {}, 0, "", {12007}, {"START", "", ""}, "ALTER SYSTEM ARCHIVE LOG START"},
      {30403, {}, 0, "", {12008}, {"STOP", "", ""}, "ALTER SYSTEM ARCHIVE LOG STOP"},
      {40016, {}, IDOK, "/arch/x", {}, {"ALL", "", "TO '/arch/x'"}, "ALTER SYSTEM ARCHIVE LOG ALL TO '/arch/x'"},
      {40015, {}, IDOK, "", {}, {"NEXT", "", "TO ''"}, "ALTER SYSTEM ARCHIVE LOG NEXT TO ''"},
      {40025,
       Tree(9, 1, false, "2"),
       IDOK,
       "/a",
       {},
       {"GROUP", "2", "TO '/a'"},
       "ALTER SYSTEM ARCHIVE LOG GROUP 2 TO '/a'"},
      {40024,
       Tree(10, 1, false, "/r/redo01.log"),
       IDOK,
       "/a",
       {},
       {"LOGFILE", "'/r/redo01.log'", "TO '/a'"},
       "ALTER SYSTEM ARCHIVE LOG LOGFILE '/r/redo01.log' TO '/a'"},
      {40014, {}, IDCANCEL, "", {}, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    doc_->SetSelection(c.selection);
    plat::srv::ClearStatementLog();
    std::string shownDest;
    // The steps run in the order they are chained, so the text is read before it is overwritten.
    // The callback writes to shownDest by reference, which works because Command returns before
    // the variable goes out of scope.
    if (c.dialogAnswer)
      responder()
          .ExpectDialog(QVR_IDD_ARCHIVE_DEST)
          .Call([&](plat::ui::ModalTarget& t) { shownDest = t.GetText(QVR_IDC_DEST); })
          .SetText(QVR_IDC_DEST, c.typed)
          .Press(c.dialogAnswer);
    for (UINT m : c.messages) responder().ExpectMessage(m);
    Command(c.id);
    if (c.dialogAnswer) {
      EXPECT_EQ(shownDest, dest);
    }
    auto ran = Ran("SystemArchiveLog");
    // Only the cancelled dialog has no parameters; there the statement must not have been sent at
    // all.
    if (c.params.empty()) {
      EXPECT_TRUE(ran.empty());
      continue;
    }
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0].params, c.params);
    EXPECT_EQ(ran[0].text, c.text);
    EXPECT_EQ(ran[0].error, 0);
  }
}

TEST_F(QvrFrameTest, ADestinationWithAQuoteIsRefusedAndNothingIsArchived) {
  Open(QVR_METHOD_PLOV);
  State(InstanceState::Open, true);
  CoWubSes* s = doc_->GetSession();
  // Joins the first column of the archived log list into one string, so that the state before and
  // after can be compared with a single check. The caller owns the returned data set and deletes
  // it; a query that gives none leaves the pointer null, and the result is then empty.
  auto archived = [&] {
    QveDataSet* rows = nullptr;
    s->DoDataFunctionAction("ArchiveLogList", &rows, nullptr);
    std::string all;
    for (int r = 0; rows && r < rows->NumRows(); ++r) all += rows->GetItem(r, 0) + "\n";
    delete rows;
    return all;
  };
  const std::string before = archived();
  plat::srv::ClearStatementLog();
  // The quote after /a would end the destination's literal early and leave the rest of the text
  // outside it.
  responder().ExpectDialog(QVR_IDD_ARCHIVE_DEST).SetText(QVR_IDC_DEST, "/a' ; drop table x; '").Press(IDOK);
  const size_t shown = responder().Shown().size();
  responder().ExpectMessageText("");
  Command(40016);
  // The dialog and the server's refusal; no statement ran to its end.
  ASSERT_EQ(responder().Shown().size(), shown + 2);
  EXPECT_NE(responder().Shown().back().text.find("clause not allowed"), std::string::npos)
      << responder().Shown().back().text;
  // This holds both when no statement was logged and when one was logged with an error; only a
  // success would fail it. The archive list compared next shows that nothing changed on the server
  // either.
  for (auto& e : Ran("SystemArchiveLog")) EXPECT_NE(e.error, 0);
  EXPECT_EQ(archived(), before);
}

TEST_F(QvrFrameTest, TheControlFileGoesToAFileOrATraceWithItsLogOption) {
  Open(QVR_METHOD_PLOV);
  State(InstanceState::Open, true);
  struct Case {
    const char* what;
    // Adds the case's key presses and texts to the expected dialog. It takes the expectation by
    // reference, so that the steps land on the one the responder holds.
    std::function<void(plat::ui::Expectation&)> answer;
    std::string action;
    std::vector<std::string> params;
  };
  const Case cases[] = {
      {"to a file",
       [](auto& e) { e.SetText(QVR_IDC_CTL_FILE, "/b/c.ctl").Press(IDOK); },
       "BackupControlFile",
       {"/b/c.ctl"}},
      {"to a trace, reset logs",
       [](auto& e) { e.Press(QVR_IDC_CTL_TO_TRACE).Press(QVR_IDC_CTL_RESETLOGS).Press(IDOK); },
       "BackupControlFileToTrace",
       {"RESETLOGS"}},
      {"to a trace, box untouched",
       [](auto& e) { e.Press(QVR_IDC_CTL_TO_TRACE).Press(IDOK); },
       "BackupControlFileToTrace",
       {"NORESETLOGS"}},
      {"to a trace, box checked and cleared",
       [](auto& e) {
         // The second press clears the box again, so the option must come out the same as for a
         // box that was not touched.
         e.Press(QVR_IDC_CTL_TO_TRACE).Press(QVR_IDC_CTL_RESETLOGS).Press(QVR_IDC_CTL_RESETLOGS).Press(IDOK);
       },
       "BackupControlFileToTrace",
       {"NORESETLOGS"}},
      {"trace and back to a file: the option is not used",
       [](auto& e) {
         // The box stays checked while the choice goes back to a file. The file statement must
         // then carry only the name and no log option.
         e.Press(QVR_IDC_CTL_TO_TRACE).Press(QVR_IDC_CTL_RESETLOGS).Press(QVR_IDC_CTL_TO_FILE);
         e.SetText(QVR_IDC_CTL_FILE, "/b/d.ctl").Press(IDOK);
       },
       "BackupControlFile",
       {"/b/d.ctl"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plat::srv::ClearStatementLog();
    c.answer(responder().ExpectDialog(QVR_IDD_BACKUP_CONTROLFILE));
    responder().ExpectMessage(12011);
    Command(45011);
    auto ran = Ran(c.action);
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0].params, c.params);
    EXPECT_EQ(ran[0].error, 0);
    // The other of the two statements must not have run as well, whichever one the case expects.
    EXPECT_TRUE(Ran(c.action == "BackupControlFile" ? "BackupControlFileToTrace" : "BackupControlFile").empty());
  }
  // A file backup without a name stays in the dialog; a cancel runs nothing.
  plat::srv::ClearStatementLog();
  // The first OK is refused with message 14216 because no name was given, and the dialog stays
  // open. That is why the same expectation can go on to press Cancel.
  responder().ExpectDialog(QVR_IDD_BACKUP_CONTROLFILE).Press(IDOK).Press(IDCANCEL);
  responder().ExpectMessageText(std::string(GetAppMessage(14216).str()));
  Command(45011);
  EXPECT_TRUE(Ran("BackupControlFile").empty());
  // The trace command of its own: one empty option.
  responder().ExpectMessage(12011);
  Command(40071);
  auto ran = Ran("BackupControlFileToTrace");
  ASSERT_EQ(ran.size(), 1u);
  EXPECT_EQ(ran[0].params, std::vector<std::string>{""});
  EXPECT_EQ(ran[0].text, "ALTER DATABASE BACKUP CONTROLFILE TO TRACE");
}

TEST_F(QvrFrameTest, TheSimpleCommandsRunTheirStatementAndShowTheirMessage) {
  Open(QVR_METHOD_PLOV);
  State(InstanceState::Open, true);
  // The four tablespace commands take their name from this selection, so USERS is the first
  // parameter in each of their rows.
  doc_->SetSelection(Tree(18));
  struct Case {
    UINT id;
    std::string action;
    std::vector<std::string> params;
    UINT message;  // 0: none
  };
  // The order of the last four rows matters, because all of them act on the same tablespace: the
  // backup is begun before it is ended, and the tablespace goes offline before it is brought
  // online. The end state is the one it started from.
  const Case cases[] = {
      {40018, "RedoLogForceCheckpoint", {}, 12000},
      {30394, "RedoLogSwitch", {}, 12009},
      {45003, "SessionDlgRestrict", {}, 12001},
      {45004, "SessionDlgAllowAll", {}, 12002},
      {45006, "StartOnlineBackup", {"USERS"}, 0},
      {45007, "EndOnlineBackup", {"USERS"}, 0},
      {45009, "AlterTablespaceStatus", {"USERS", " OFFLINE"}, 0},
      {45008, "AlterTablespaceStatus", {"USERS", " ONLINE"}, 0},
  };
  int updates = 0;
  // The comparison gives 0 or 1, so only updates with the hint 3003 are counted. The number
  // returned is needed to remove the listener again.
  const int listener = doc_->AddUpdateListener([&](CView*, LPARAM hint, CObject*) { updates += hint == 3003; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    plat::srv::ClearStatementLog();
    if (c.message) responder().ExpectMessage(c.message);
    Command(c.id);
    auto ran = Ran(c.action);
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0].params, c.params);
    EXPECT_EQ(ran[0].error, 0);
  }
  // The log switch updates the views twice (document and frame), each tablespace command once.
  EXPECT_EQ(updates, 2 + 4);
  // The listener refers to the local counter, while the document lives on until TearDown. It has
  // to be gone before the test returns, or an update during the closing would write to a dead
  // variable.
  doc_->RemoveUpdateListener(listener);
  // Both values start as the opposite of what is expected, so the checks fail if the call does not
  // fill them in.
  BOOL known = FALSE, active = TRUE;
  ASSERT_TRUE(doc_->GetTablespaceBackupState(&known, &active));
  EXPECT_TRUE(known);
  EXPECT_FALSE(active);
}

TEST_F(QvrFrameTest, AFailingStatementShowsTheServersTextAndNoConfirmation) {
  Open(QVR_METHOD_PLOV);
  State(InstanceState::Open, true);
  doc_->SetSelection(Tree(18, 1, false, "NOSUCH"));
  responder().ExpectMessageText("NOSUCH");
  // Called on the document directly, because a command sent through the window would not hand back
  // the result that is checked here.
  EXPECT_FALSE(doc_->SetOnlineBackup(TRUE));
  // The archive commands need a mounted database: the server says so, and no 12007.
  State(InstanceState::Started, true);
  const size_t before = responder().Shown().size();
  responder().ExpectMessageText("");
  Command(40027);
  ASSERT_EQ(responder().Shown().size(), before + 1);
  // The start command normally confirms with 12007. The single box shown must be the server's
  // refusal, so a failed statement cannot be followed by a confirmation.
  EXPECT_NE(responder().Shown().back().messageNumber, 12007u);
  EXPECT_FALSE(responder().Shown().back().text.empty());
}

TEST_F(QvrFrameTest, TheArchiveLogListShowsEveryRowOnItsLine) {
  Open(QVR_METHOD_PLOV);
  State(InstanceState::Open, true);
  std::string shown;
  responder()
      .ExpectDialog(QVR_IDD_ARCHIVE_LOG_LIST)
      .Call([&](plat::ui::ModalTarget& t) { shown = t.GetText(QVR_IDC_ARCHIVE_LOG_LIST); })
      .Press(IDOK);
  Command(45026);
  const std::string head =
      "Database log mode              Archive Mode\r\n"
      "Automatic archival             Enabled\r\n"
      "Archive destination            /u01/app/tamber/admin/DEMO/arch/arch\r\n";
  EXPECT_EQ(shown.substr(0, head.size()), head);
  // Three line ends belong to the head compared above, so three more lines must follow it. The
  // last check makes sure that the final row ends its line as well.
  EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 6);
  EXPECT_EQ(shown.substr(shown.size() - 2), "\r\n");
}

// ---- datafile errors ----

const char* const kUsers01 = "/u01/app/tamber/data/DEMO/users01.dbf";
const char* const kUsers02 = "/u02/app/tamber/data/DEMO/users02.dbf";
const char* const kSystem02 = "/u01/app/tamber/data/DEMO/system02.dbf";

TEST_F(QvrFrameTest, TheDatafileErrorsDialogListsTheReportedFilesUnderTheQuerysHeadings) {
  Open(QVR_METHOD_PLOV);
  State(InstanceState::Open, true);
  // The files are damaged in an order that is not alphabetical, so that the expected names below
  // also prove the sorting: both /u01 files come first, system02 before users01, then the /u02
  // file.
  for (const char* f : {kUsers02, kSystem02, kUsers01}) plat::srv::sim::DamageDatafile("DEMO", f);
  QvrDatafileErrorsDlg dlg(doc_->GetSession());
  ASSERT_TRUE(dlg.LoadErrors().Succeeded());
  std::vector<std::string> headings, names, errors;
  // Starts at a value no list can have. If the callback did not run, the row check would fail
  // instead of comparing an untouched zero.
  int rows = -1;
  responder()
      .ExpectDialog(QVR_IDD_DATAFILE_ERRORS)
      .Call([&](plat::ui::ModalTarget& t) {
        t.Screenshot("qvr-datafile-errors");
        // The cells are read while the dialog is open, because the list's window exists only then.
        // The results are kept in locals and checked after DoModal has returned.
        QvxcDataListWidget& list = dlg.GetList();
        EXPECT_NE(list.GetSafeHwnd(), nullptr);
        rows = list.NumRows();
        for (int c = 0; c < list.NumColumns(); ++c) headings.push_back(std::string(list.GetColumnHeading(c)));
        for (int r = 0; r < rows; ++r) {
          names.push_back(std::string(list.GetCellText(r, 0)));
          errors.push_back(std::string(list.GetCellText(r, 1)));
        }
      })
      .Press(IDOK);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(headings, (std::vector<std::string>{"Datafile", "Error", "Change"}));
  EXPECT_EQ(names, (std::vector<std::string>{kSystem02, kUsers01, kUsers02}));
  EXPECT_EQ(errors, (std::vector<std::string>(3, "FILE NOT FOUND")));
}

TEST_F(QvrFrameTest, TheDatafileErrorsLoadFailsWithoutRowsWithoutASessionAndOnAServerError) {
  Open(QVR_METHOD_PLOV);
  // No errors reported: nothing to show and nothing to say.
  State(InstanceState::Open, true);
  {
    QvrDatafileErrorsDlg dlg(doc_->GetSession());
    QvoResult r = dlg.LoadErrors();
    EXPECT_TRUE(r.Failed());
    // Cause 2 marks an empty result and cause 3, used in the two blocks below, a real failure. A
    // caller can tell them apart without looking at the text, which is empty here.
    EXPECT_EQ(r.GetCause(), 2);
    EXPECT_EQ(r.GetErrorText().str(), "");
  }
  // No session: 12016, and no query is run.
  plat::srv::ClearStatementLog();
  {
    QvrDatafileErrorsDlg dlg(nullptr);
    QvoResult r = dlg.LoadErrors();
    EXPECT_TRUE(r.Failed());
    EXPECT_EQ(r.GetCause(), 3);
    QvxnString text;
    text.LoadMessage(12016, "QVR", 1);
    EXPECT_EQ(r.GetErrorText().str(), text.str());
    EXPECT_TRUE(Ran("DatafileErrorsMCWV$").empty());
  }
  // An instance that is not mounted: 12017 with the server's text.
  State(InstanceState::Started, true);
  {
    QvrDatafileErrorsDlg dlg(doc_->GetSession());
    QvoResult r = dlg.LoadErrors();
    EXPECT_TRUE(r.Failed());
    EXPECT_EQ(r.GetCause(), 3);
    QvxnString lead;
    lead.LoadMessage(12017, "QVR", 1);
    const std::string text = r.GetErrorText().str();
    // The text must be longer than the lead message plus its line break, so at least one character
    // comes from the server. This also keeps the substr below within range.
    ASSERT_GT(text.size(), lead.GetLength() + 1);
    EXPECT_EQ(text.substr(0, lead.GetLength() + 1), std::string(lead.str()) + "\n");
    EXPECT_NE(text.find("QMR-"), std::string::npos) << text;
  }
}

TEST_F(QvrFrameTest, TheDatafileErrorsCommandShowsTheListOrSays14157) {
  Open(QVR_METHOD_PLOV);
  State(InstanceState::Open, true);
  // Nothing reported, then a server that refuses the query: 14157 both times.
  responder().ExpectMessage(14157);
  Command(40050);
  State(InstanceState::Started, true);
  responder().ExpectMessage(14157);
  Command(40050);
  // Both queued messages must be used up by now; one left over would mean that one of the two
  // commands stayed silent.
  EXPECT_EQ(responder().Pending(), 0u);
  // A damaged file: the list, and no message.
  State(InstanceState::Mounted, true);
  plat::srv::sim::DamageDatafile("DEMO", kUsers01);
  const size_t before = responder().Shown().size();
  responder().ExpectDialog(QVR_IDD_DATAFILE_ERRORS).Press(IDOK);
  Command(40050);
  // Exactly one more entry, which is the dialog itself, so no 14157 came before or after it.
  ASSERT_EQ(responder().Shown().size(), before + 1);
  EXPECT_EQ(responder().Shown().back().templateId, QVR_IDD_DATAFILE_ERRORS);
}

TEST_F(QvrFrameTest, TheIdlePassShowsTheDatafileErrorsBeforeTheStateWarning) {
  struct Case {
    int method;
    bool damaged;
    std::vector<int> shown;  // dialog templates; message numbers as negatives
  };
  // A mounted database without archive mode earns the warning 14052 with the first two methods.
  // The copies method shows neither the list nor the warning, even with a damaged file. The
  // undamaged case stands first because nothing in the loop repairs the file.
  const Case cases[] = {
      {QVR_METHOD_PLOV, false, {-14052}},
      {QVR_METHOD_PLOV, true, {QVR_IDD_DATAFILE_ERRORS, -14052}},
      {QVR_METHOD_UTILITY, true, {QVR_IDD_DATAFILE_ERRORS, -14052}},
      {QVR_METHOD_COPIES, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.method) + (c.damaged ? " damaged" : ""));
    Open(c.method);
    State(InstanceState::Mounted, false);
    if (c.damaged) plat::srv::sim::DamageDatafile("DEMO", kUsers01);
    for (int s : c.shown) {
      if (s > 0) responder().ExpectDialog(s).Press(IDOK);
      if (s < 0) responder().ExpectMessage(UINT(-s));
    }
    const size_t before = responder().Shown().size();
    app_->OnIdle(0);
    const auto shown = responder().Shown();
    std::vector<int> got;
    // Turns what was shown into the notation of the table: a message box becomes its negative
    // number and a dialog its template id. One comparison then checks the kind, the number and the
    // order.
    for (size_t i = before; i < shown.size(); ++i)
      got.push_back(shown[i].kind == plat::ui::ModalKind::MessageBox ? -int(shown[i].messageNumber)
                                                                     : shown[i].templateId);
    EXPECT_EQ(got, c.shown);
    // Once per session: the next pass shows nothing.
    app_->OnIdle(0);
    EXPECT_EQ(responder().Shown().size(), shown.size());
  }
}

TEST_F(QvrFrameTest, ShutDownAndStartUpChangeTheTargetsState) {
  Open(QVR_METHOD_PLOV);
  State(InstanceState::Open, true);
  Command(40001);
  EXPECT_TRUE(doc_->IsDatabaseDown());
  Command(30389);
  EXPECT_TRUE(doc_->IsDatabaseOpen());
  // The fixture changes the simulated state directly and not through these statements, so a count
  // of one shows that each command sent its statement just once.
  EXPECT_EQ(Ran("ShutdownDatabase").size(), 1u);
  EXPECT_EQ(Ran("StartupDatabase").size(), 1u);
}

TEST_F(QvrFrameTest, AUserWithoutTheRightCannotShutTheDatabaseDown) {
  plat::srv::sim::SetUser("DEMO", "BKUSER", "HUSH7-bk", false);
  // The test uses a session of its own and does not call Open, so the only rights in play are
  // those of the user set up above.
  CoWubSes session;
  ASSERT_EQ(session.OpenSession("BKUSER", "HUSH7-bk", "DEMO", 0), 0);
  QvoiDatabase database;
  ASSERT_TRUE(database.Init("DEMO", &session, 0).Succeeded());
  responder().ExpectMessageText("");
  EXPECT_TRUE(database.DoShutdown().Failed());
  auto ran = Ran("ShutdownDatabase");
  // An entry in the log shows that the statement did reach the server and was refused there, and
  // was not held back beforehand.
  ASSERT_FALSE(ran.empty());
  EXPECT_NE(ran.back().error, 0);
  short status = 0;
  session.DetermineStatus(&status, nullptr, nullptr);
  EXPECT_EQ(status, 3);
}

TEST_F(QvrFrameTest, TheDebugModeCommandTogglesItsCheckMark) {
  Open(QVR_METHOD_UTILITY);
  // The menus with item 40110 are built by the idle pass; before it there would be no item to look
  // at.
  app_->OnIdle(0);
  auto checked = [&] {
    for (auto& p : frame_->GetMenuModel())
      for (auto& i : p.items)
        if (i.id == 40110) return i.checked;
    // Without this a missing item would count as unchecked, and the checks that expect no mark
    // would pass for the wrong reason.
    ADD_FAILURE() << "no item 40110";
    return false;
  };
  EXPECT_FALSE(checked());
  Command(40110);
  EXPECT_TRUE(doc_->GetDebugMode());
  EXPECT_TRUE(checked());
  Command(40110);
  EXPECT_FALSE(doc_->GetDebugMode());
  EXPECT_FALSE(checked());
}

TEST_F(QvrFrameTest, TheRestoreOfTheControlFileWithoutACatalogIsRefused) {
  Open(QVR_METHOD_PLOV);
  // Open has declined the recovery catalog, so the restore of a control file is asked for in a
  // session that works without one. The message is the only thing expected; a further dialog would
  // have no answer queued.
  doc_->SetSelection(Tree(2));
  responder().ExpectMessage(14178);
  Command(40036);
}

TEST_F(QvrFrameTest, TheStateMessageRereadsTheStatus) {
  QvrClassEntry entry;
  entry.create = []() -> QvoSessObject* { return new QvrBackupObject; };
  // The toolbar button 40048 needs both its rule and its class. With the class registered, only
  // the database state decides the two checks on the button below.
  QvrClassFactory::Register("QvrBackupWizard", entry);
  Open(QVR_METHOD_PLOV);
  State(InstanceState::Open, true);
  // Changed behind the document's back, without a refresh. The next check shows that the document
  // still holds its old reading, so the change seen later can only come from the message.
  plat::srv::sim::SetInstanceState("DEMO", InstanceState::Mounted);
  EXPECT_TRUE(doc_->IsDatabaseOpen());
  EXPECT_EQ(frame_->SendMessage(QVR_WM_DATABASE_STATE_CHANGED, 0, 0), 1);
  EXPECT_TRUE(doc_->IsDatabaseMounted());
  // The toolbar's buttons follow the rules at once: the backup wizard needs mounted or open.
  EXPECT_TRUE(frame_->GetToolBar().plat_IsEnabled(40048));
  plat::srv::sim::SetInstanceState("DEMO", InstanceState::Started);
  frame_->SendMessage(QVR_WM_DATABASE_STATE_CHANGED, 0, 0);
  EXPECT_FALSE(frame_->GetToolBar().plat_IsEnabled(40048));
  QvrClassFactory::Unregister("QvrBackupWizard");
}

TEST_F(QvrFrameTest, ASessionThatLostItsServerReadsAsDownInTheRules) {
  Open(QVR_METHOD_PLOV);
  State(InstanceState::Open, true);
  // Only the connection is closed; the document keeps the session object and still takes the
  // database for open until something refreshes the status.
  doc_->GetSession()->CloseSession();
  doc_->SetSelection(Tree(16387));
  // The backup action's rule refreshes the status: it must not throw.
  CCmdUI ui(40033);
  EXPECT_NO_THROW(frame_->OnUpdateCommand(40033, &ui));
  EXPECT_FALSE(ui.enabled);
  EXPECT_TRUE(doc_->IsDatabaseDown());
  // The message is answered with 1 even though there is no server to ask, and reading the status
  // again still gives down.
  EXPECT_EQ(frame_->SendMessage(QVR_WM_DATABASE_STATE_CHANGED, 0, 0), 1);
  EXPECT_TRUE(doc_->IsDatabaseDown());
}

TEST_F(QvrFrameTest, TheMainWindowWithItsMenusAndToolbar) {
  Open(QVR_METHOD_PLOV);
  State(InstanceState::Open, true);
  app_->OnIdle(0);
  frame_->SetWindowPos(0, 0, 900, 500);
  frame_->ShowFrame();
  // Work that the window has posted to itself is done first, so that the picture shows the
  // finished window.
  plat::ui::ProcessPostedMessages();
  // A picture is saved only when the environment variable is set. The returned path must be empty
  // exactly when it is not, so the test is meaningful in both settings.
  EXPECT_EQ(plat::ui::SaveScreenshot(frame_.get(), "qvr-main").empty(), std::getenv("TAMBER_SCREENSHOTS") == nullptr);
}

TEST_F(QvrFrameTest, ThePrintCommandsReachTheActiveViewAndNoMenuCarriesThem) {
  Open(QVR_METHOD_PLOV);
  State(InstanceState::Open, true);
  app_->OnIdle(0);
  // Creates the first contents of the views and leaves the tree active, which the preview below
  // relies on.
  frame_->InitialUpdateFrame();
  ASSERT_NE(frame_->GetTreeView(), nullptr);
  ASSERT_NE(frame_->GetDetailView(), nullptr);
  auto menuIds = [&] {
    std::vector<Ids> out;
    for (const auto& p : frame_->GetMenuModel()) out.push_back(ItemIds(p));
    return out;
  };
  const std::vector<Ids> before = menuIds();
  plat::ui::ClearPrintJobs();

  EXPECT_EQ(frame_->GetView(), frame_->GetTreeView());
  // The preview goes straight to the tree view, with no print dialog queued. The real print job
  // below does ask, so its answer is queued before the command.
  Command(ID_FILE_PRINT_PREVIEW);
  frame_->SetActiveView(frame_->GetDetailView());
  responder().ExpectPrintDialog().Answer(IDOK);
  Command(ID_FILE_PRINT);
  // Copied before the shared list of jobs is cleared, so the checks and the clearing do not get in
  // each other's way.
  const auto jobs = plat::ui::PrintJobs();
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[0].view, "QvrTreeView");
  EXPECT_TRUE(jobs[0].preview);
  EXPECT_EQ(jobs[1].view, "QvrDetailView");
  EXPECT_FALSE(jobs[1].preview);
  plat::ui::ClearPrintJobs();

  // The menus are the program's own: no print or insert-object entry, and as they were.
  for (const Ids& popup : before)
    for (UINT id : popup) EXPECT_TRUE(id != ID_OLE_INSERT_NEW && (id < ID_FILE_PRINT_SETUP || id > ID_FILE_PRINT_PREVIEW)) << id;
  EXPECT_EQ(menuIds(), before);
}

// ---- start-up ----

TEST_F(QvrFrameTest, ASecondInstanceIsRefusedWith14055) {
  // The first instance has to stay alive while the second starts, as its hold on the name is what
  // refuses the other. The test also relies on the fixture's own application, started with two
  // arguments, not counting as a first instance.
  QvrApp first;
  ASSERT_TRUE(first.InitInstance());
  QvrApp second;
  responder().ExpectMessage(14055);
  EXPECT_FALSE(second.InitInstance());
  EXPECT_TRUE(second.IsAlreadyRunning());
  EXPECT_FALSE(first.IsAlreadyRunning());
}

TEST_F(QvrFrameTest, EmbeddedOrForAutomationOnlyTheFactoriesAreRegistered) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> journal;
  };
  const std::string connect = std::string("ConnectTemplate ") + QvrApp::kClsid + " multi";
  // The switch is accepted with a dash or a slash. With either of them the factories are
  // registered and the registry is left alone; a plain start does the opposite.
  const Case cases[] = {
      {{}, {connect, "UpdateRegistry inplace"}},
      {{"-Embedding"}, {connect, "RegisterAll"}},
      {{"/Automation"}, {connect, "RegisterAll"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "plain" : c.args[0]);
    // The journal is shared by the whole process and already holds entries from earlier starts.
    COleTemplateServer::Journal().clear();
    // Made anew in each round, so the instance of the previous round is gone before the next one
    // starts and none of them is refused as a second one.
    QvrApp app;
    app.ParseCommandLine(c.args);
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(COleTemplateServer::Journal(), c.journal);
  }
}

TEST_F(QvrFrameTest, TheAboutBoxNamesTheVersionAndTheMethod) {
  for (int method : {QVR_METHOD_PLOV, QVR_METHOD_UTILITY, QVR_METHOD_COPIES}) {
    SCOPED_TRACE(method);
    Open(method);
    std::string text, shownMethod;
    responder()
        .ExpectDialog(QVR_IDD_ABOUT)
        .Call([&](plat::ui::ModalTarget& t) {
          text = t.GetText(QVR_IDC_ABOUT_TEXT);
          shownMethod = t.GetText(QVR_IDC_ABOUT_METHOD);
        })
        .Press(IDOK);
    Command(57664);
    EXPECT_EQ(text, "Backup program\n" + std::string(app_->GetAboutBoxVersion().str()));
    // The copies method has no message of its own, so its field must be empty. The other two take
    // their names from the same message table as the program.
    const std::string expected = method == QVR_METHOD_PLOV      ? std::string(GetAppMessage(14124).str())
                                 : method == QVR_METHOD_UTILITY ? std::string(GetAppMessage(14123).str())
                                                                : std::string();
    EXPECT_EQ(shownMethod, expected);
  }
}

TEST_F(QvrFrameTest, TheStoredScriptTableNameIsReadUntilOneIsSet) {
  using plat::reg::Root;
  // Filled beforehand, to show that the call empties the variable when the registry has no value
  // and does not merely leave it alone.
  QvxnString name = "left over";
  EXPECT_EQ(std::string(app_->GetTmpTableNameForStoredScript(name).str()), "");
  EXPECT_TRUE(name.IsEmpty());
  plat::reg::CreateKey(Root::LocalMachine, "SOFTWARE\\TAMBER");
  plat::reg::SetString(Root::LocalMachine, "SOFTWARE\\TAMBER", "QMRKYB_TmpTableNameForStoredScript", "BK_SCRIPTS");
  // The empty answer of the first call was not remembered, so the value written in the meantime is
  // found. From here on the name is fixed: the later change to OTHER has no effect.
  EXPECT_EQ(std::string(app_->GetTmpTableNameForStoredScript(name).str()), "BK_SCRIPTS");
  // Once read it stays for the process.
  plat::reg::SetString(Root::LocalMachine, "SOFTWARE\\TAMBER", "QMRKYB_TmpTableNameForStoredScript", "OTHER");
  EXPECT_EQ(std::string(app_->GetTmpTableNameForStoredScript(name).str()), "BK_SCRIPTS");
}

TEST_F(QvrFrameTest, OfTwoRacingStartsExactlyOneWins) {
  // A single try could pass by luck of timing, so the two processes race a hundred times.
  for (int trial = 0; trial < 100; ++trial) {
    int results[2], release[2];
    // Two pipes steer the race: results carries one letter from each child to the parent, and
    // release keeps the children alive until the parent closes its end.
    ASSERT_EQ(pipe(results), 0);
    ASSERT_EQ(pipe(release), 0);
    pid_t pids[2];
    for (pid_t& pid : pids) {
      pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        // Each child closes the ends it does not use. The write end of release is the important
        // one: with a copy of it open in a child, the read below would not see the end of the
        // pipe.
        close(results[0]);
        close(release[1]);
        // Either child may lose, so both queue the refusal message. Each works on its own copy of
        // the responder after the fork.
        responder().ExpectMessage(14055);
        QvrApp app;
        // W stands for the winner and L for one refused because another runs. The question mark
        // keeps a start that failed for some other reason from passing as a proper loss.
        const char won = app.InitInstance() ? 'W' : (app.IsAlreadyRunning() ? 'L' : '?');
        (void)!write(results[1], &won, 1);
        char c;
        (void)!read(release[0], &c, 1);  // holds the mutex until both have answered
        // Leaves at once, without destructors, TearDown or the test runner's own report, all of
        // which belong to the parent alone.
        _exit(0);
      }
    }
    // The parent gives up its write end, so the read loop ends if a child dies without answering
    // instead of waiting for good.
    close(results[1]);
    close(release[0]);
    std::string answers;
    char c;
    while (answers.size() < 2 && read(results[0], &c, 1) == 1) answers += c;
    // Closing this end is the signal that lets both children go. It has to come after both answers
    // have been read and before waitpid, which would otherwise wait for children that wait for the
    // parent.
    close(release[1]);
    for (pid_t pid : pids) waitpid(pid, nullptr, 0);
    close(results[0]);
    // The answers arrive in either order; sorted, one loss and one win give LW. Two winners would
    // give WW.
    std::sort(answers.begin(), answers.end());
    ASSERT_EQ(answers, "LW") << "trial " << trial;
  }
}

// The program as it starts itself, with its window and its own console.
class QvrProgramWindow : public plat::ui::testing::UiTest {
 protected:
  void SetUp() override {
    // No console or application is made here, because QvrProgram brings its own. Only the
    // environment, the password and the remembered start-up choices are prepared.
    UiTest::SetUp();
    password_ = plat::srv::sim::DemoPassword();
    using plat::reg::Root;
    plat::reg::CreateKey(Root::ClassesRoot, kQvrRegistryKey);
    for (const char* k : {"ShowStartupDlgVer8", "ShowStartupDlgVer8Value"})
      plat::reg::SetDword(Root::ClassesRoot, kQvrRegistryKey, k, 0);
  }
  std::string password_;
};

// The start installs every picture the program ships, whatever the case of
// its name ("compinc.BMP"), and the detail pane shows the top picture, not
// its name.
TEST_F(QvrProgramWindow, TheStartInstallsEveryPictureAndThePaneShowsTheTopPicture) {
  // The program is given a local copy, so the fixture's password stays as it was read.
  std::string pw = password_;
  QvrProgramOptions options;
  options.window = true;
  QvrProgram program("SYSTEM@DEMO", pw, options);
  const std::filesystem::path admin = std::filesystem::path(clientHome()) / "fenrod" / "admin";
  int shipped = 0;
  for (const auto& e : std::filesystem::directory_iterator(TAMBER_QVR_DATA_DIR)) {
    ++shipped;
    EXPECT_TRUE(std::filesystem::is_regular_file(admin / e.path().filename())) << e.path().filename();
  }
  // Guards the loop above, which would pass without checking anything if the data directory were
  // empty.
  EXPECT_GT(shipped, 20);
  // Looked up with its exact spelling, which matters on a file system that tells upper and lower
  // case apart.
  EXPECT_TRUE(std::filesystem::is_regular_file(admin / "compinc.BMP"));
  EXPECT_TRUE(std::filesystem::is_regular_file(admin / "qvrtop.bmp"));
  EXPECT_TRUE(std::filesystem::is_regular_file(admin / "qvbdataf.bmp"));
  responder().ExpectDialog(63).Press(7375).Press(IDOK);
  ASSERT_TRUE(program.OpenDocument());
  ASSERT_NE(program.frame(), nullptr);
  QvxaDBDetailView* detail = program.frame()->GetDetailView();
  ASSERT_NE(detail, nullptr);
  // Runs the first fill of the detail pane by hand, so that it has loaded its picture before it is
  // asked about it.
  detail->OnInitialUpdate();
  EXPECT_TRUE(detail->HasPicture());
  EXPECT_EQ(detail->GetPictureText().str(), "");  // the picture itself, not its name
  program.CloseDocument();
}

TEST_F(QvrProgramWindow, WithoutAConsoleTheLogonIsRefusedWith14122) {
  std::string pw = password_;
  QvrProgramOptions options;
  options.window = true;
  QvrProgram program("SYSTEM@DEMO", pw, options);
  // Stopped after the program has been set up but before the document logs on, so it is the logon
  // itself that finds no console.
  program.console().Stop();
  responder().ExpectMessage(14122);
  EXPECT_FALSE(program.OpenDocument());
  // The document object exists even though opening failed; it simply has no session.
  EXPECT_EQ(program.doc()->GetSession(), nullptr);
}

TEST_F(QvrProgramWindow, AConsoleThatGoesWhileTheWindowIsOpenLeavesTheWindowWorking) {
  std::string pw = password_;
  QvrProgramOptions options;
  options.window = true;
  QvrProgram program("SYSTEM@DEMO", pw, options);
  responder().ExpectDialog(63).Press(7375).Press(IDOK);
  ASSERT_TRUE(program.OpenDocument());
  ASSERT_NE(program.frame(), nullptr);
  EXPECT_EQ(program.app().m_pMainWnd, program.frame());
  // Here the console goes only after the logon, so the session already exists and can be used
  // further.
  program.console().Stop();
  EXPECT_FALSE(QvrJob::IsConsoleRunning());
  // The first idle pass comes after the console has stopped and must still build the menus of the
  // method.
  program.app().OnIdle(0);
  EXPECT_TRUE(program.frame()->HasMethodMenu());
  // The target's own commands need no console.
  responder().ExpectMessage(12000);
  program.frame()->SendMessage(WM_COMMAND, 40018, 0);
  // The document still closes and keeps its settings.
  program.CloseDocument();
  // Closing also takes the window away and clears the application's pointer to it, so neither may
  // be used afterwards. The registry value checked last shows that the settings were written even
  // without a console.
  EXPECT_EQ(program.frame(), nullptr);
  EXPECT_EQ(program.app().m_pMainWnd, nullptr);
  EXPECT_TRUE(plat::reg::QueryDword(plat::reg::Root::ClassesRoot, kQvrRegistryKey, "UseRecoverCatalog").has_value());
}

}  // namespace
