// The navigator objects' pages, offscreen: what they show from their
// queries and what their controls change.
#include <gtest/gtest.h>

#include <memory>

#include "plat/admin/qvoidatabasepages.h"
#include "plat/admin/qvopropertysheet.h"
#include "plat/ui/controls.h"
#include "qvr_df.h"
#include "qvr_redolog.h"
#include "qvr_ts.h"
#include "qvrinfoobjects.h"
#include "qvrnavtest.h"
#include "qvrobjectpages.h"
#include "qvrredopages.h"

using namespace qvrtest;
using plat::ui::ModalTarget;

namespace {

// Runs the property sheets of the navigator objects without a screen and checks two things: what
// the pages show from the dictionary, and which statements their controls cause. A test makes an
// object on the fixture's session, queues a script on responder(), then calls DoModal or
// LaunchDialog, which plays the script while the sheet is up. The lambdas in the script copy
// control values into locals, and the checks after the modal call compare these with literals,
// dictionary rows or the statement log. The script must be queued before the modal call and has to
// end with IDOK or IDCANCEL, or the sheet stays open.
class QvrNavPages : public QvrNavTest {
 protected:
  // Builds a T on the fixture's session and passes ownership to the caller, who must keep it alive
  // until the modal call returns. A failed Init is recorded as a test failure, but the object is
  // still handed back.
  template <typename T>
  std::unique_ptr<T> Made(const std::string& name, bool creating = false) {
    auto o = std::make_unique<T>();
    // Set before Init, so the flag is already in place when Init runs.
    o->SetCreating(creating);
    QvoResult r = o->Init(name.c_str(), Session(), 0);
    EXPECT_TRUE(r.Succeeded()) << r.GetErrorText().str();
    // Drops whatever Init logged, so Sent and Queried later report only what happened after the
    // object was made.
    plat::srv::ClearStatementLog();
    return o;
  }
  // The page of the sheet's active index.
  template <typename P>
  static P* Page(QvoPropertySheet& sheet, int index = 0) {
    // P must match the real class of the page at index: dynamic_cast gives null for another class,
    // and the callers use the pointer straight away.
    return dynamic_cast<P*>(sheet.GetPage(index));
  }
  std::string ArchivedLog(int sequence) {
    return One("SELECT name FROM sim_archived_log WHERE sequence = " + std::to_string(sequence));
  }
};

TEST_F(QvrNavPages, ArchivedLogPagesShowTheirRow) {
  // The row is changed before the object is made, so that object and pages work from the changed
  // values.
  Dict("UPDATE sim_archived_log SET next_change = 101 WHERE sequence = 40");
  auto log = Made<QvrArchivedLog>(ArchivedLog(40));
  QvoSessPropertySheet sheet("Archived log");
  std::map<int, std::string> general, detail;
  responder()
      .ExpectSheet(7195)
      .Call([&](ModalTarget& t) {
        t.Screenshot("qvr-archived-log");
        for (int id : {7064, 7232, 7233, 7240, 7242}) general[id] = t.GetText(id);
      })
      .SelectPage(1)
      .Call([&](ModalTarget& t) {
        for (int id : {7230, 7231, 7236, 7237}) detail[id] = t.GetText(id);
      })
      .Press(IDCANCEL);
  sheet.DoModal(log.get(), nullptr);
  EXPECT_EQ(general, (std::map<int, std::string>{
                         {7064, ArchivedLog(40)}, {7232, "1"}, {7233, "40"}, {7240, "1020"}, {7242, "NO"}}));
  EXPECT_EQ(detail, (std::map<int, std::string>{
                        {7230, "46288"}, {7231, "2026-01-07 02:03:19"}, {7236, "100"}, {7237, "2026-01-07 11:47:05"}}));
  // Made emptied the log after Init, so both entries come from showing the sheet and not from
  // creating the object.
  EXPECT_EQ(Queried(), (Strings{"ArchivedLogInfo", "ArchivedLogInfo"}));
}

TEST_F(QvrNavPages, DatabaseArchivePageShowsModeChangeArchiverDestinationAndFormat) {
  // Archive mode is on while automatic archival is off. The expected checks for this mix are 7163
  // and 7078 set, 7164 and 7076 clear.
  plat::srv::sim::SetArchiveMode("DEMO", true);
  Dict("UPDATE sim_instance SET automatic_archival = 0, current_change = 48211");
  QvrDatabase db;
  ASSERT_TRUE(db.Init("DEMO", Session(), 0).Succeeded());
  QvoSessPropertySheet sheet("Database");
  // The page is added by hand before DoModal, so the sheet is given its object here and not first
  // by DoModal as in the other tests.
  sheet.SetObject(&db);
  // Puts a single page on the sheet, so template 7071 is active at once. On the whole database
  // sheet the same template sits at index 3.
  ASSERT_TRUE(sheet.AddNPages(3, 1));
  std::map<int, std::string> texts;
  std::map<int, int> checks;
  responder()
      .ExpectSheet(7071)
      .Call([&](ModalTarget& t) {
        for (int id : {7276, 7274, 7275}) texts[id] = t.GetText(id);
        for (int id : {7163, 7164, 7076, 7078}) checks[id] = t.GetCheck(id);
      })
      .Press(IDCANCEL);
  sheet.DoModal(&db, nullptr);
  EXPECT_EQ(texts[7276], "48211");
  // The destination is compared with the parameter row itself, so the check holds whatever path
  // the simulator uses.
  EXPECT_EQ(texts[7274], One("SELECT value FROM sim_parameter WHERE name = 'log_archive_dest'"));
  EXPECT_EQ(texts[7275], "%t_%s.dbf");
  EXPECT_EQ(checks, (std::map<int, int>{{7163, 1}, {7164, 0}, {7076, 0}, {7078, 1}}));
}

// LaunchDialog lets the database object build its own sheet. The script walks the four pages in
// order and records each active template, which proves that the archive page follows the three
// QVOI pages.
TEST_F(QvrNavPages, TheWholeDatabaseSheetShowsTheOutsidePagesAndTheArchivePage) {
  // Archive mode is not set here, yet ARCHIVELOG is expected below, so the test relies on DEMO
  // already being in that mode.
  Dict("UPDATE sim_instance SET automatic_archival = 0, current_change = 48211");
  QvrDatabase db;
  ASSERT_TRUE(db.Init("DEMO", Session(), 0).Succeeded());
  db.SetDialogCaption("Database DEMO");
  std::vector<int> templates;
  std::map<int, std::string> general, archive;
  std::map<int, int> checks;
  Strings tablespaces, groups;
  // Reads the first column of a list page. It must be called from within the script, while the
  // object's sheet exists. A page of another class gives the one entry "<no page>", so the
  // comparison fails with a readable text.
  auto column0 = [&](int index) {
    Strings out;
    auto* p = dynamic_cast<QvoiDatabaseListPg*>(db.GetPropertySheet()->GetPage(index));
    if (!p) return Strings{"<no page>"};
    for (int r = 0; r < p->GetList().NumRows(); ++r) out.push_back(p->GetList().GetCellText(r, 0).str());
    return out;
  };
  responder()
      .ExpectSheet(QVOI_IDD_DATABASE_GENERAL)
      .Call([&](ModalTarget& t) {
        t.Screenshot("qvr-database-general");
        templates.push_back(t.ActiveTemplate());
        for (int id : {QVOI_IDC_DB_INSTANCE, QVOI_IDC_DB_NAME, QVOI_IDC_DB_STATUS, QVOI_IDC_DB_RELEASE,
                       QVOI_IDC_DB_ARCHIVEMODE, QVOI_IDC_DB_MESSAGE})
          general[id] = t.GetText(id);
      })
      .SelectPage(1)
      .Call([&](ModalTarget& t) {
        t.Screenshot("qvr-database-tablespaces");
        templates.push_back(t.ActiveTemplate());
        tablespaces = column0(1);
      })
      .SelectPage(2)
      .Call([&](ModalTarget& t) {
        t.Screenshot("qvr-database-redologs");
        templates.push_back(t.ActiveTemplate());
        groups = column0(2);
      })
      .SelectPage(3)
      .Call([&](ModalTarget& t) {
        t.Screenshot("qvr-database-archive");
        templates.push_back(t.ActiveTemplate());
        for (int id : {7276, 7274, 7275}) archive[id] = t.GetText(id);
        for (int id : {7163, 7164, 7076, 7078}) checks[id] = t.GetCheck(id);
        EXPECT_EQ(db.GetPropertySheet()->GetPageCount(), 4);
      })
      .Press(IDOK);
  // The script leaves with IDOK and not IDCANCEL on purpose: OK sends pending changes, so an empty
  // Sent() afterwards shows that viewing the pages marks nothing as changed.
  EXPECT_TRUE(db.LaunchDialog(nullptr).Succeeded());
  EXPECT_EQ(templates, (std::vector<int>{QVOI_IDD_DATABASE_GENERAL, QVOI_IDD_DATABASE_TABLESPACES,
                                         QVOI_IDD_DATABASE_REDOLOGS, 7071}));
  EXPECT_EQ(general, (std::map<int, std::string>{{QVOI_IDC_DB_INSTANCE, "DEMO"},
                                                 {QVOI_IDC_DB_NAME, "DEMO"},
                                                 {QVOI_IDC_DB_STATUS, "Open"},
                                                 {QVOI_IDC_DB_RELEASE, "8.0.3"},
                                                 {QVOI_IDC_DB_ARCHIVEMODE, "ARCHIVELOG"},
                                                 {QVOI_IDC_DB_MESSAGE, ""}}));
  EXPECT_EQ(tablespaces, (Strings{"SYSTEM", "TEMP", "USERS"}));
  EXPECT_EQ(groups, (Strings{"1", "2", "3"}));
  EXPECT_EQ(archive,
            (std::map<int, std::string>{{7276, "48211"},
                                        {7274, One("SELECT value FROM sim_parameter WHERE name = 'log_archive_dest'")},
                                        {7275, "%t_%s.dbf"}}));
  EXPECT_EQ(checks, (std::map<int, int>{{7163, 1}, {7164, 0}, {7076, 0}, {7078, 1}}));
  // Nothing on the four pages is a change.
  EXPECT_EQ(Sent(), Strings{});
}

// Heading, gauge columns and fill state are not control texts, so the test asks the list widget
// itself while the page is up. The object has an empty name and its list holds both control files.
TEST_F(QvrNavPages, ControlfilePageListsTheFilesWithAGauge) {
  auto cf = Made<QvrControlfile>("");
  QvoSessPropertySheet sheet("Control files");
  // None of the expected values is -1, so a script step that did not run shows up as a failure.
  int rows = -1, gauge = -1, over = -1;
  BOOL grown = FALSE;
  std::string heading, first, gaugeText;
  responder()
      .ExpectSheet(7192)
      .Call([&](ModalTarget&) {
        auto* p = Page<QvrControlfileGeneralPg>(sheet);
        QvxcDataListWidget& l = p->GetList();
        rows = l.NumRows();
        heading = l.GetColumnHeading(0).str();
        first = l.GetCellText(0, 0).str();
        gauge = l.GetGaugeColumn();
        over = l.GetGaugeOverColumn();
        grown = l.IsGrownToFill();
        gaugeText = l.GetGaugeText(0).str();
        EXPECT_EQ(l.GetDlgCtrlID(), 40043);
        EXPECT_TRUE(l.IsWindowVisible());
      })
      .Press(IDCANCEL);
  sheet.DoModal(cf.get(), nullptr);
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(heading, "Control File");
  EXPECT_EQ(first, One("SELECT name FROM sim_controlfile WHERE seq = 1"));
  EXPECT_EQ(gauge, 4);
  EXPECT_EQ(over, 3);
  EXPECT_TRUE(grown);
  // The bar has ten places and shows whole tenths rounded down: 36% is 3.6 tenths, which fills
  // three.
  EXPECT_EQ(gaugeText, "[###       ] 36%");
}

TEST_F(QvrNavPages, AFailedListQueryLeavesTheListEmptyAndThePageOpen) {
  // Must be in place before the sheet opens, since that is when the list is loaded. TearDown
  // clears it for the next test.
  Inject("ControlfileObjectMCW", 1219, "QMR-01219: database not open");
  auto cf = Made<QvrControlfile>("");
  QvoSessPropertySheet sheet("Control files");
  QvoResult load;
  int rows = -1;
  responder()
      .ExpectSheet(7192)
      .Call([&](ModalTarget&) {
        load = Page<QvrControlfileGeneralPg>(sheet)->GetLoadResult();
        rows = Page<QvrControlfileGeneralPg>(sheet)->GetList().NumRows();
      })
      .Press(IDCANCEL);
  sheet.DoModal(cf.get(), nullptr);
  EXPECT_EQ(rows, 0);
  EXPECT_EQ(load.GetCause(), 3);
  QvxnString m;
  m.LoadMessage(12017, "QVR", 1);
  // The load result joins two texts with a line feed: message 12017 from the message file, then
  // the server's text unchanged.
  EXPECT_EQ(load.GetErrorText().str(), m.str() + "\nQMR-01219: database not open");
}

// Opens the same sheet under backup methods 0 and 1. Only the action that feeds the list differs;
// both give two rows and a gauge in column 4.
TEST_F(QvrNavPages, TablespaceListQueryFollowsTheBackupMethod) {
  struct Case {
    int method;
    const char* action;
    int gauge;
  } cases[] = {{0, "TablespaceObjectMCW", 4}, {1, "DatafileBackupMCWV$PP", 4}};
  for (const Case& c : cases) {
    // UseMethod replaces the document and with it the session, so the tablespace must be made
    // after this call, anew in each round.
    UseMethod(c.method);
    auto t = Made<QvrTablespace>("USERS");
    QvoSessPropertySheet sheet("Tablespace");
    CString action;
    int rows = -1, gauge = -2;
    responder()
        .ExpectSheet(7176)
        .Call([&](ModalTarget&) {
          auto* p = Page<QvrTablespaceGeneralPg>(sheet);
          action = p->GetListAction();
          rows = p->GetList().NumRows();
          gauge = p->GetList().GetGaugeColumn();
        })
        .Press(IDCANCEL);
    sheet.DoModal(t.get(), nullptr);
    EXPECT_EQ(action, c.action);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(gauge, c.gauge);
  }
}

// Makes two edits on one page, a new name and offline, and checks the pending text before OK as
// well as the dictionary after it.
TEST_F(QvrNavPages, DatafileGeneralPageRenamesAndTakesOffline) {
  // Read before the sheet opens, because after OK the same lookup gives the new name.
  const std::string file = FileOf(3);
  auto d = Made<QvrDatafile>(file);
  QvoSessPropertySheet sheet("Datafile");
  std::map<int, std::string> shown;
  int online = -1, offline = -1, pages = 0;
  std::string sql;
  responder()
      .ExpectSheet(7175)
      .Call([&](ModalTarget& t) {
        t.Screenshot("qvr-datafile-general");
        for (int id : {7136, 7154, 7062, 7177}) shown[id] = t.GetText(id);
        online = t.GetCheck(7178);
        offline = t.GetCheck(7179);
        pages = sheet.GetPageCount();
      })
      .SetText(7136, "/u03/users01.dbf")
      .Press(7179)
      .Call([&](ModalTarget&) { sql = d->GetSQLText().str(); })
      .Press(IDOK);
  sheet.DoModal(d.get(), nullptr);
  EXPECT_EQ(shown, (std::map<int, std::string>{{7136, file}, {7154, "USERS"}, {7062, "10240"}, {7177, "KB"}}));
  EXPECT_EQ(online, 1);
  EXPECT_EQ(offline, 0);
  EXPECT_EQ(pages, 2);
  // The rename comes first, so the OFFLINE statement already names the new file. GetSQLText joins
  // the two statements without a separator.
  EXPECT_EQ(sql, "ALTER DATABASE RENAME FILE '" + file +
                     "' TO '/u03/users01.dbf'ALTER DATABASE DATAFILE '/u03/users01.dbf' OFFLINE");
  EXPECT_EQ(FileOf(3), "/u03/users01.dbf");
  EXPECT_EQ(One("SELECT status FROM sim_datafile WHERE file_id = 3"), "OFFLINE");
}

TEST_F(QvrNavPages, DatafileBackupPageListsTheFile) {
  const std::string file = FileOf(4);
  auto d = Made<QvrDatafile>(file);
  QvoSessPropertySheet sheet("Datafile");
  CString action;
  std::string cell;
  responder()
      .ExpectSheet(7175)
      .SelectPage(1)
      .Call([&](ModalTarget& t) {
        EXPECT_EQ(t.ActiveTemplate(), 7290);
        // Page looks at index 0 unless told otherwise, so the backup page needs index 1 here,
        // matching the SelectPage above.
        auto* p = Page<QvrDatafileBackupPg>(sheet, 1);
        action = p->GetListAction();
        cell = p->GetList().GetCellText(0, 0).str();
        EXPECT_EQ(p->GetList().NumRows(), 1);
      })
      .Press(IDCANCEL);
  sheet.DoModal(d.get(), nullptr);
  EXPECT_EQ(action, "DatafileBackupPageMCW");
  EXPECT_EQ(cell, file);
}

// Pressing 7112 on a read-only tablespace sends the change to read-write at once, without waiting
// for OK, while the offline request itself stays pending. Pressing 7111 withdraws that request
// again, and Cancel then has nothing left to drop.
TEST_F(QvrNavPages, OfflineOnAReadOnlyTablespaceMakesItReadWriteAtOnce) {
  // Comes before Made, so the object starts out read-only.
  Dict("UPDATE sim_tablespace SET status = 'READ ONLY' WHERE name = 'USERS'");
  auto t = Made<QvrTablespace>("USERS");
  QvoSessPropertySheet sheet("Tablespace");
  std::string before, afterClick, sqlNormal, sqlTemporary, sqlImmediate;
  int readOnlyBox = -1;
  bool modesVisible = false;
  responder()
      .ExpectSheet(7176)
      .Call([&](ModalTarget& t2) {
        t2.Screenshot("qvr-tablespace-general");
        before = One("SELECT status FROM sim_tablespace WHERE name = 'USERS'");
        readOnlyBox = t2.GetCheck(7180);
      })
      .Press(7112)
      .Call([&](ModalTarget&) {
        // Asks the dictionary and not the page: ONLINE at this point, before any OK, proves that
        // the statement has already run.
        afterClick = One("SELECT status FROM sim_tablespace WHERE name = 'USERS'");
        modesVisible = sheet.GetPage(0)->GetDlgItem(7181)->IsWindowVisible();
        // Taken before anything is chosen in 7181, so NORMAL is the default mode. Choices 1 and 2
        // below give TEMPORARY and IMMEDIATE.
        sqlNormal = t->GetSQLText().str();
      })
      .Select(7181, 1)
      .Call([&](ModalTarget&) { sqlTemporary = t->GetSQLText().str(); })
      .Select(7181, 2)
      .Call([&](ModalTarget&) { sqlImmediate = t->GetSQLText().str(); })
      .Press(7111)
      .Call([&](ModalTarget& t2) {
        // With the request withdrawn, the mode list is hidden and there is no pending text. The
        // read-only box stays clear because the tablespace really is read-write by now.
        CWnd* page = sheet.GetPage(0);
        EXPECT_FALSE(page->GetDlgItem(7181)->IsWindowVisible());
        EXPECT_TRUE(page->GetDlgItem(7180)->IsWindowEnabled());
        EXPECT_EQ(t2.GetCheck(7180), 0);
        EXPECT_FALSE(t->IsModified());
        EXPECT_EQ(t->GetSQLText(), "");
      })
      .Press(IDCANCEL);
  sheet.DoModal(t.get(), nullptr);
  EXPECT_EQ(before, "READ ONLY");
  EXPECT_EQ(readOnlyBox, 1);
  EXPECT_EQ(afterClick, "ONLINE");
  EXPECT_TRUE(modesVisible);
  EXPECT_EQ(sqlNormal, "ALTER TABLESPACE \"USERS\" OFFLINE NORMAL");
  EXPECT_EQ(sqlTemporary, "ALTER TABLESPACE \"USERS\" OFFLINE TEMPORARY");
  EXPECT_EQ(sqlImmediate, "ALTER TABLESPACE \"USERS\" OFFLINE IMMEDIATE");
  // Cancelled: the offline request was never sent.
  EXPECT_EQ(One("SELECT status FROM sim_tablespace WHERE name = 'USERS'"), "ONLINE");
  // Sent joins parameters with a bar, so the blank before READ WRITE belongs to the second
  // parameter.
  EXPECT_EQ(Sent(), (Strings{"AlterTablespaceStatus(USERS| READ WRITE)"}));
}

TEST_F(QvrNavPages, ReadOnlyBoxOfAnOlderServerLeavesTheRequest) {
  auto t = Made<QvrTablespace>("USERS");
  // Lowered after Made, so Init still met the usual release and the older one counts from the
  // opening of the sheet. The press on 7180 must then leave both box and object unchanged.
  plat::srv::sim::SetReleaseCode("DEMO", 1);
  QvoSessPropertySheet sheet("Tablespace");
  int box = -1;
  responder().ExpectSheet(7176).Press(7180).Call([&](ModalTarget& t2) { box = t2.GetCheck(7180); }).Press(IDCANCEL);
  sheet.DoModal(t.get(), nullptr);
  EXPECT_EQ(box, 0);
  EXPECT_FALSE(t->IsReadOnly());
  EXPECT_FALSE(t->IsModified());
}

// Adds a member to an existing group and checks when the remove button 7060 is enabled: off for a
// member loaded with the group, on for one added on this page.
TEST_F(QvrNavPages, GroupPageRemovesOnlyMembersAddedOnIt) {
  auto g = Made<QvrRedoLogGroup>("1");
  QvoSessPropertySheet sheet("Group");
  // The flags start as the opposite of what is expected, so a lambda that did not run fails the
  // test.
  bool removeOnLoaded = true, removeOnAdded = false, numberEnabled = true;
  std::string thread;
  int listed = -1;
  responder()
      .ExpectSheet(7065)
      .Call([&](ModalTarget& t) {
        t.Screenshot("qvr-redo-group");
        thread = t.GetText(7080);
        numberEnabled = sheet.GetPage(0)->GetDlgItem(7053)->IsWindowEnabled();
        EXPECT_FALSE(Page<QvrRedoLogGroupGeneralPg>(sheet)->GetUnits().AreButtonsEnabled());
        EXPECT_FALSE(sheet.GetPage(0)->GetDlgItem(7062)->IsWindowEnabled());
      })
      .SetText(7058, "/r/c.log")
      .Press(7059)
      .Select(7057, 0)
      .Call([&](ModalTarget&) { removeOnLoaded = sheet.GetPage(0)->GetDlgItem(7060)->IsWindowEnabled(); })
      .Select(7057, 2)
      .Call([&](ModalTarget&) {
        removeOnAdded = sheet.GetPage(0)->GetDlgItem(7060)->IsWindowEnabled();
        // The number of members loaded at the start is the border for removal. Here it is 2:
        // entries 0 and 1 were loaded, and entry 2 is the first that may be removed.
        listed = Page<QvrRedoLogGroupGeneralPg>(sheet)->GetListedAtStart();
      })
      .Press(IDOK);
  sheet.DoModal(g.get(), nullptr);
  EXPECT_EQ(thread, "1");
  EXPECT_FALSE(numberEnabled);
  EXPECT_EQ(listed, 2);
  EXPECT_FALSE(removeOnLoaded);
  EXPECT_TRUE(removeOnAdded);
  // The two loaded members are not sent again. The two bars in a row enclose an empty second
  // parameter; the last one is the group number.
  EXPECT_EQ(Sent(), (Strings{"AddRedoLogMember('/r/c.log'||1)"}));
  EXPECT_EQ(One("SELECT group_no FROM sim_log_member WHERE member = '/r/c.log'"), "1");
}

// Switches a new group from a size (7055) to reuse (7054) and back, and checks that the size
// clause follows each time.
TEST_F(QvrNavPages, NewGroupPageSizeUnitAndReuse) {
  auto g = Made<QvrRedoLogGroup>("", true);
  QvoSessPropertySheet sheet("Group");
  std::string sized, reused, back;
  bool threadVisible = true;
  responder()
      .ExpectSheet(7065)
      .Call([&](ModalTarget&) { threadVisible = sheet.GetPage(0)->GetDlgItem(7080)->IsWindowVisible(); })
      .SetText(7058, "/r/n1.log")
      .Press(7059)
      .Press(7055)
      .SetText(7062, "100")
      .Call([&](ModalTarget&) {
        auto* p = Page<QvrRedoLogGroupGeneralPg>(sheet);
        p->GetUnits().SetSelection(1);
        // Tells the page about the new unit by hand, with the control id in the low word and the
        // notification code in the high word. Unit 1 turns 100 into SIZE 100M.
        p->OnCommand(MAKEWPARAM(7056, WORD(QVXC_RB_CHANGED)), 0);
        sized = g->GetSizeClause().str();
      })
      .Press(7054)
      .Call([&](ModalTarget& t) {
        reused = g->GetSizeClause().str();
        // Reuse blanks the size field and locks the unit buttons, since a clause holds either
        // REUSE or a size.
        EXPECT_EQ(t.GetText(7062), "");
        EXPECT_FALSE(Page<QvrRedoLogGroupGeneralPg>(sheet)->GetUnits().AreButtonsEnabled());
      })
      .Press(7055)
      .Call([&](ModalTarget& t) {
        // Nothing is typed again, yet 100 and its unit M are back, so both are kept while reuse is
        // chosen.
        back = t.GetText(7062);
        EXPECT_TRUE(Page<QvrRedoLogGroupGeneralPg>(sheet)->GetUnits().AreButtonsEnabled());
        EXPECT_EQ(g->GetSizeClause(), "SIZE 100M");
      })
      .Press(IDCANCEL);
  sheet.DoModal(g.get(), nullptr);
  EXPECT_FALSE(threadVisible);
  EXPECT_EQ(sized, "SIZE 100M");
  EXPECT_EQ(reused, "REUSE");
  EXPECT_EQ(back, "100");
  EXPECT_TRUE(Sent().empty());
}

TEST_F(QvrNavPages, MemberPageSelectsThePresetGroupByItsNumber) {
  // Leaves groups 1 and 3, so that position and number no longer agree: group 3 is now second in
  // the list. A page that chose by position would show the wrong group.
  Dict("DELETE FROM sim_log_group WHERE group_no = 2");
  struct Case {
    int preset, group;
    const char* shown;
  } cases[] = {{1, 3, "3"}, {0, 0, "1"}};
  for (const Case& c : cases) {
    auto m = std::make_unique<QvrRedoLogMember>();
    m->SetCreating(TRUE);
    ASSERT_TRUE(m->Init("", Session(), 0).Succeeded());
    if (c.preset) {
      m->SetGroupPreset(1);
      m->SetGroupNumber(c.group);
    }
    QvoSessPropertySheet sheet("Member");
    std::string shown;
    responder().ExpectSheet(7066).Call([&](ModalTarget& t) { shown = t.GetText(7063); }).Press(IDCANCEL);
    sheet.DoModal(m.get(), nullptr);
    EXPECT_EQ(shown, c.shown);
    // Page and object must agree. Without a preset the page shows group 1, and the member holds 1
    // too, although the test gave it no number.
    EXPECT_EQ(m->GetGroupNumber(), std::atoi(c.shown));
  }
}

// An existing member shows its group but cannot be moved: 7063 is disabled, and the reuse and size
// choices are hidden. OK sends a single rename, old name first, and the member stays in group 3.
TEST_F(QvrNavPages, ExistingMemberPageOffersOnlyItsName) {
  // The sort order makes the pick repeatable when the group has more than one member.
  const std::string file = One("SELECT member FROM sim_log_member WHERE group_no = 3 ORDER BY member LIMIT 1");
  auto m = Made<QvrRedoLogMember>(file);
  QvoSessPropertySheet sheet("Member");
  std::string shownFile, shownGroup;
  bool groupEnabled = true, reuseVisible = true;
  responder()
      .ExpectSheet(7066)
      .Call([&](ModalTarget& t) {
        shownFile = t.GetText(7064);
        shownGroup = t.GetText(7063);
        groupEnabled = sheet.GetPage(0)->GetDlgItem(7063)->IsWindowEnabled();
        reuseVisible = sheet.GetPage(0)->GetDlgItem(7054)->IsWindowVisible() ||
                       sheet.GetPage(0)->GetDlgItem(7055)->IsWindowVisible();
      })
      .SetText(7064, "/r/renamed.log")
      .Press(IDOK);
  sheet.DoModal(m.get(), nullptr);
  EXPECT_EQ(shownFile, file);
  EXPECT_EQ(shownGroup, "3");
  EXPECT_FALSE(groupEnabled);
  EXPECT_FALSE(reuseVisible);
  EXPECT_EQ(Sent(), (Strings{"RenameRedoLogMember(" + file + "|/r/renamed.log)"}));
  EXPECT_EQ(One("SELECT group_no FROM sim_log_member WHERE member = '/r/renamed.log'"), "3");
}

TEST_F(QvrNavPages, MemberPageOfAFailedGroupListShowsTheServerText) {
  Inject("NavRedoGroups", 1034, "QMR-01034: the instance is not available");
  auto m = std::make_unique<QvrRedoLogMember>();
  m->SetCreating(TRUE);
  // Init succeeds in spite of the injected error, so the group list is not asked for until the
  // sheet opens.
  ASSERT_TRUE(m->Init("", Session(), 0).Succeeded());
  QvoSessPropertySheet sheet("Member");
  BOOL filled = TRUE;
  // Queued ahead of the sheet's script because the message comes up while the page is still
  // filling. The sheet opens all the same, with IsFilled false.
  responder().ExpectMessageText("QMR-01034: the instance is not available").Answer(IDOK);
  responder()
      .ExpectSheet(7066)
      .Call([&](ModalTarget&) { filled = Page<QvrRedoLogMemberGeneralPg>(sheet)->IsFilled(); })
      .Press(IDCANCEL);
  sheet.DoModal(m.get(), nullptr);
  EXPECT_FALSE(filled);
}

}  // namespace
