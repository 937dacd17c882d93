// The older utility's navigator objects: made by a backup-method-2
// document's factory, the release-8 behaviour on their own templates and ids.
#include "wvknavobjects.h"

#include <gtest/gtest.h>

#include <memory>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvopropertysheet.h"
#include "plat/ui/trace.h"
#include "qvrnavtest.h"
#include "wvknavpages.h"

using namespace qvrtest;
using plat::ui::ModalTarget;

namespace {

// Runs the shared navigator setup first and then sets the document to backup method 2, because the
// document's factory decides by that method which classes it makes. Objects made through Made
// therefore come out as the Wvk classes.
class WvkNavObjects : public QvrNavTest {
 protected:
  void SetUp() override {
    QvrNavTest::SetUp();
    UseMethod(2);
  }
  // Makes an object the way the document does, through its factory, then casts it to T, marks it
  // as new or existing and runs Init on the test's session. A wrong class fails the test and
  // returns null, while a failed Init is reported but still returns the object.
  template <typename T>
  std::unique_ptr<T> Made(QvoType type, const std::string& name, bool creating = false) {
    std::unique_ptr<QvoSessObject> o(doc_->CreateNewSessObject(type));
    auto* t = dynamic_cast<T*>(o.get());
    EXPECT_NE(t, nullptr) << type;
    if (!t) return nullptr;
    // Ownership leaves o only after the cast has succeeded, so an object of the wrong class is
    // still freed on the early return above.
    o.release();
    t->SetCreating(creating);
    QvoResult r = t->Init(name.c_str(), Session(), 0);
    EXPECT_TRUE(r.Succeeded()) << r.GetErrorText().str();
    // Init may send statements of its own. Dropping them here lets a test compare what was sent
    // with exactly what its sheet did.
    plat::srv::ClearStatementLog();
    return std::unique_ptr<T>(t);
  }
};

// Goes through the factory's two forms, from a type number and from an existing object. Each case
// holds a captureless lambda that tests the dynamic class, since a type number alone would not
// tell a Wvk object from its counterpart.
TEST_F(WvkNavObjects, FactoryOfMethodTwoMakesTheUtilityClasses) {
  struct Case {
    QvoType type;
    bool (*is)(QvoSessObject*);
  } cases[] = {{2, [](QvoSessObject* o) { return dynamic_cast<WvkControlfile*>(o) != nullptr; }},
               {9, [](QvoSessObject* o) { return dynamic_cast<WvkRedoLogGroup*>(o) != nullptr; }},
               {10, [](QvoSessObject* o) { return dynamic_cast<WvkRedoLogMember*>(o) != nullptr; }},
               {12, [](QvoSessObject* o) { return dynamic_cast<WvkArchivedLog*>(o) != nullptr; }},
               {18, [](QvoSessObject* o) { return dynamic_cast<WvkTablespace*>(o) != nullptr; }},
               {19, [](QvoSessObject* o) { return dynamic_cast<WvkDatafile*>(o) != nullptr; }}};
  for (const Case& c : cases) {
    std::unique_ptr<QvoSessObject> o(doc_->CreateNewSessObject(c.type));
    ASSERT_NE(o, nullptr) << c.type;
    EXPECT_TRUE(c.is(o.get())) << c.type;
    EXPECT_EQ(o->GetType(), c.type);
    std::unique_ptr<QvoSessObject> copy(doc_->CreateNewSessObject(o.get()));
    // A copy is made for all six types, but its class is compared for the four types other than 2
    // and 12.
    if (c.type != 2 && c.type != 12) {
      EXPECT_TRUE(c.is(copy.get())) << c.type;
    }
  }
  // The database is made from a plain QvoiDatabase, and still comes out as WvkDatabase with the
  // utility's archive page at index 3.
  QvoiDatabase db;
  std::unique_ptr<QvoSessObject> d(doc_->CreateNewSessObject(&db));
  EXPECT_NE(dynamic_cast<WvkDatabase*>(d.get()), nullptr);
  std::unique_ptr<QvoPropertyPage> archive(d->GetPageAt(3));
  EXPECT_NE(dynamic_cast<WvkDatabaseArchivePg*>(archive.get()), nullptr);
}

// An index past the last page gives null and not an error. The pages are handed to unique_ptr, so
// the caller frees what GetPageAt returns.
TEST_F(WvkNavObjects, DatafileHasOnlyItsGeneralPage) {
  auto d = Made<WvkDatafile>(19, FileOf(3));
  EXPECT_EQ(d->GetNumPages(), 1);
  std::unique_ptr<QvoPropertyPage> first(d->GetPageAt(0)), second(d->GetPageAt(1));
  EXPECT_NE(dynamic_cast<WvkDatafileGeneralPg*>(first.get()), nullptr);
  EXPECT_EQ(second, nullptr);
}

TEST_F(WvkNavObjects, DatafilePageUsesTheUtilityIdsAndRenames) {
  const std::string file = FileOf(4);
  auto d = Made<WvkDatafile>(19, file);
  QvoSessPropertySheet sheet("Datafile");
  std::map<int, std::string> shown;
  // Starts as true, the failing value, so that the check after DoModal also fails if the call
  // inside the sheet never ran.
  bool twinIds = true;
  responder()
      .ExpectSheet(30146)
      .Call([&](ModalTarget& t) {
        for (int id : {30108, 30126, 30034, 30409}) shown[id] = t.GetText(id);
        twinIds = t.HasControl(7136) || t.HasControl(7178);
        EXPECT_EQ(t.GetCheck(30148), 1);
      })
      .SetText(30108, "/u03/it's.dbf")
      .Press(30149)
      .Press(IDOK);
  sheet.DoModal(d.get(), nullptr);
  EXPECT_EQ(shown, (std::map<int, std::string>{{30108, file}, {30126, "USERS"}, {30034, "10240"}, {30409, "KB"}}));
  EXPECT_FALSE(twinIds);
  // One OK sends two changes, and their order matters: the rename goes first, so the status change
  // has to name the file by its new path. The apostrophe in the path appears undoubled here.
  EXPECT_EQ(Sent(),
            (Strings{"RenameDatafile(" + file + "|/u03/it's.dbf)", "ChangeDatafileStatus(/u03/it's.dbf| OFFLINE)"}));
  EXPECT_EQ(FileOf(4), "/u03/it's.dbf");
}

TEST_F(WvkNavObjects, TablespacePageListsDatafileBackupsWithoutGauge) {
  auto t = Made<WvkTablespace>(18, "USERS");
  QvoSessPropertySheet sheet("Tablespace");
  CString action;
  // The start values differ from the expected 2, -1 and 30082, so a call that never ran cannot
  // pass.
  int rows = -1, gauge = 0, listId = 0;
  responder()
      .ExpectSheet(30147)
      .Call([&](ModalTarget&) {
        // The page is reached through the running sheet and its values are copied out, as the
        // list's window has to exist for its control id to be read.
        auto* p = dynamic_cast<WvkTablespaceGeneralPg*>(sheet.GetPage(0));
        action = p->GetListAction();
        rows = p->GetList().NumRows();
        gauge = p->GetList().GetGaugeColumn();
        listId = p->GetList().GetDlgCtrlID();
      })
      .Press(30081)
      .Select(30151, 1)
      .Press(IDOK);
  sheet.DoModal(t.get(), nullptr);
  EXPECT_EQ(action, "DatafileBackupMCWV$PP");
  EXPECT_EQ(rows, 2);
  // A gauge column of -1 means that the list has none.
  EXPECT_EQ(gauge, -1);
  EXPECT_EQ(listId, 30082);
  EXPECT_EQ(Sent(), (Strings{"AlterTablespaceStatus(USERS| OFFLINE TEMPORARY)"}));
  EXPECT_EQ(One("SELECT status FROM sim_tablespace WHERE name = 'USERS'"), "OFFLINE");
}

// Shows two read-only sheets in turn, an archived log with two pages and the control files. Both
// end with a cancel, so the dictionary stays as it was for the comparisons that follow.
TEST_F(WvkNavObjects, InformationPagesUseTheUtilityIds) {
  auto log = Made<WvkArchivedLog>(12, One("SELECT name FROM sim_archived_log WHERE sequence = 41"));
  QvoSessPropertySheet sheet("Archived log");
  std::string name, size, lastChange;
  responder()
      .ExpectSheet(30163)
      .Call([&](ModalTarget& t) {
        name = t.GetText(30036);
        size = t.GetText(30186);
      })
      .SelectPage(1)
      .Call([&](ModalTarget& t) {
        EXPECT_EQ(t.ActiveTemplate(), 30164);
        lastChange = t.GetText(30178);
      })
      .Press(IDCANCEL);
  sheet.DoModal(log.get(), nullptr);
  EXPECT_EQ(name, One("SELECT name FROM sim_archived_log WHERE sequence = 41"));
  EXPECT_EQ(size, "938");
  EXPECT_EQ(lastChange, "47754");

  auto cf = Made<WvkControlfile>(2, "");
  QvoSessPropertySheet cfSheet("Control files");
  int rows = -1, id = 0;
  responder()
      .ExpectSheet(30160)
      .Call([&](ModalTarget&) {
        auto* p = dynamic_cast<WvkControlfileGeneralPg*>(cfSheet.GetPage(0));
        rows = p->GetList().NumRows();
        id = p->GetList().GetDlgCtrlID();
        EXPECT_EQ(p->GetListAction(), "ControlfileObjectMCW");
      })
      .Press(IDCANCEL);
  cfSheet.DoModal(cf.get(), nullptr);
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(id, 30406);
}

TEST_F(WvkNavObjects, DatabaseArchivePageUsesTheUtilityIds) {
  // Sets a known change number before the page is filled, so that the text 51000 can only have
  // come from the instance.
  Dict("UPDATE sim_instance SET current_change = 51000");
  QvoiDatabase source;
  std::unique_ptr<QvoSessObject> made(doc_->CreateNewSessObject(&source));
  auto* db = dynamic_cast<WvkDatabase*>(made.get());
  ASSERT_NE(db, nullptr);
  ASSERT_TRUE(db->Init("DEMO", Session(), 0).Succeeded());
  QvoSessPropertySheet sheet("Database");
  sheet.SetObject(db);
  // Adds one page from index 3, the archive page, so the sheet opens directly on it.
  ASSERT_TRUE(sheet.AddNPages(3, 1));
  std::string change, format;
  int started = -1, stopped = -1;
  bool twin = true;
  responder()
      .ExpectSheet(30041)
      .Call([&](ModalTarget& t) {
        change = t.GetText(30210);
        format = t.GetText(30209);
        started = t.GetCheck(30046);
        stopped = t.GetCheck(30048);
        twin = t.HasControl(7276);
      })
      .Press(IDCANCEL);
  sheet.DoModal(db, nullptr);
  EXPECT_EQ(change, "51000");
  EXPECT_EQ(format, "%t_%s.dbf");
  // Exactly one of the two buttons is set, which the sum shows. The next check then ties the
  // choice to the instance's automatic archival value.
  EXPECT_EQ(started + stopped, 1);
  EXPECT_EQ(started, One("SELECT automatic_archival FROM sim_instance") == "1" ? 1 : 0);
  EXPECT_FALSE(twin);
}

// Adds a member to the existing group 2 and checks that, with the added row selected, control
// 30032 is enabled before OK.
TEST_F(WvkNavObjects, RedoGroupPageUsesTheUtilityIds) {
  auto g = Made<WvkRedoLogGroup>(9, "2");
  QvoSessPropertySheet sheet("Group");
  std::string thread, number;
  bool removeAdded = false;
  responder()
      .ExpectSheet(30037)
      .Call([&](ModalTarget& t) {
        thread = t.GetText(30050);
        number = t.GetText(30025);
      })
      .SetText(30030, "/r/w'3.log")
      .Press(30031)
      .Select(30029, 2)
      .Call([&](ModalTarget&) { removeAdded = sheet.GetPage(0)->GetDlgItem(30032)->IsWindowEnabled(); })
      .Press(IDOK);
  sheet.DoModal(g.get(), nullptr);
  EXPECT_EQ(thread, "1");
  EXPECT_EQ(number, "2");
  EXPECT_TRUE(removeAdded);
  // The apostrophe in /r/w'3.log arrives doubled inside the quoted name. The middle argument is
  // empty because REUSE was not chosen.
  EXPECT_EQ(Sent(), (Strings{"AddRedoLogMember('/r/w''3.log'||2)"}));
}

// The group is opened as a new one with no number. The sheet is cancelled after browsing, so the
// chosen path is read from the edit field and no member is made.
TEST_F(WvkNavObjects, RedoGroupBrowseOpensTheTwinsFileDialog) {
  auto g = Made<WvkRedoLogGroup>(9, "", true);
  QvoSessPropertySheet sheet("Group");
  std::string chosen;
  // The default extension "dbf" completes a name chosen without one; the
  // whole path is kept, so the member is made where it was chosen.
  responder().ExpectFileDialog().Path("/var/redo/extra01").Answer(IDOK);
  responder().ExpectSheet(30037).Press(30005).Call([&](ModalTarget& t) { chosen = t.GetText(30030); }).Press(IDCANCEL);
  sheet.DoModal(g.get(), nullptr);
  EXPECT_EQ(chosen, "/var/redo/extra01.dbf");
}

TEST_F(WvkNavObjects, MemberPresetGroupAndItsPage) {
  auto m = std::make_unique<WvkRedoLogMember>();
  m->SetCreating(TRUE);
  ASSERT_TRUE(m->Init("", Session(), 0).Succeeded());
  // The group is preset after Init and before the sheet opens, so the page already shows 2 and the
  // test never types it.
  m->SetGroupPreset(1);
  m->SetGroupNumber(2);
  QvoSessPropertySheet sheet("Member");
  std::string shown;
  responder()
      .ExpectSheet(30038)
      .Call([&](ModalTarget& t) { shown = t.GetText(30035); })
      .SetText(30036, "/r/m2c.log")
      .Press(30026)
      .Press(IDOK);
  sheet.DoModal(m.get(), nullptr);
  EXPECT_EQ(shown, "2");
  // Pressing 30026 puts REUSE in the middle argument, and the preset group 2 becomes the last one.
  EXPECT_EQ(Sent(), (Strings{"AddRedoLogMember('/r/m2c.log'|REUSE|2)"}));
  EXPECT_EQ(One("SELECT group_no FROM sim_log_member WHERE member = '/r/m2c.log'"), "2");
}

// Both objects are used without Init, so Reinit runs into their internal checks, which write trace
// lines naming a source unit. The trace is cleared first so that earlier lines cannot satisfy or
// spoil the searches.
TEST_F(WvkNavObjects, InternalChecksNameTheUtilitySourceUnit) {
  plat::ui::ClearTrace();
  auto d = std::make_unique<WvkDatafile>();
  d->Reinit();
  auto t = std::make_unique<WvkTablespace>();
  t->Reinit();
  std::string traces;
  for (const std::string& l : plat::ui::TraceLines()) traces += l + "\n";
  EXPECT_NE(traces.find("wvk_df"), std::string::npos) << traces;
  EXPECT_NE(traces.find("wvk_ts"), std::string::npos) << traces;
  EXPECT_EQ(traces.find("qvr_df"), std::string::npos) << traces;
}

}  // namespace
