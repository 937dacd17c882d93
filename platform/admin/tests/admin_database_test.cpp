// The database object of the outside library: its three read-only pages on a
// simulated server in each instance state, its sheet, commit and drop.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "plat/admin/qvoidatabase.h"
#include "plat/admin/qvoidatabasepages.h"
#include "plat/admin/qvoidatabasepropertysheet.h"
#include "plat/admin/qvxxutility.h"
#include "plat/server/database.h"
#include "plat/server/serversession.h"
#include "plat/server/services.h"
#include "plat/server/simulator.h"
#include "plat/sql/cowubses.h"
#include "uitestsupport.h"

namespace {

using plat::srv::InstanceState;
using plat::ui::ModalTarget;
using Strings = std::vector<std::string>;

class AdminDatabase : public plat::ui::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(QvxxUtility::RegisterResource("qvxar"));
    // Zero means the logon worked. A failed assertion in SetUp keeps the test body from running
    // without a session.
    ASSERT_EQ(ses_.OpenSession("SYSTEM", plat::srv::sim::DemoPassword().c_str(), "DEMO", 0), 0);
    // Drops what the logon itself wrote to the log.
    plat::srv::ClearStatementLog();
  }
  void TearDown() override {
    // The session is closed while the environment it was opened in still exists.
    ses_.CloseSession();
    UiTest::TearDown();
  }
  std::string One(const std::string& sql) {
    auto db = plat::srv::Database::Open(plat::srv::ResolveService("DEMO"));
    plat::srv::Rows r;
    db->Execute(sql, {}, &r);
    return r.count() ? r.at(0, 0) : std::string("<none>");
  }
  template <typename P>
  static P* PageOf(QvoSessObject& o, int index) {
    // Gives null when no sheet is up or the page is of another class. The object has a sheet just
    // while LaunchDialog runs, so this is for use inside the responder's calls.
    return o.GetPropertySheet() ? dynamic_cast<P*>(o.GetPropertySheet()->GetPage(index)) : nullptr;
  }
  // Column 0 of every row of a page's list.
  static Strings FirstColumn(QvoiDatabaseListPg* p) {
    Strings out;
    // A missing page becomes a visible mismatch in the comparison instead of a crash.
    if (!p) return {"<no page>"};
    for (int r = 0; r < p->GetList().NumRows(); ++r) out.push_back(p->GetList().GetCellText(r, 0).str());
    return out;
  }
  CoWubSes ses_;
};

// The general page needs a mounted database for its name and archive mode, tablespaces need an
// open one, and redo log groups are there from mounted on. A started instance therefore gives
// messages on all three pages, yet the general page still shows instance, status and release.
TEST_F(AdminDatabase, ThePagesShowWhatTheServerAnswersInEachState) {
  const std::string notOpen = "database not open";
  struct Case {
    InstanceState state;
    // Serves twice: its keys tell which fields to read from the page, its values what they should
    // hold.
    std::map<int, std::string> general;
    bool generalMessage;
    Strings tablespaces;
    bool tablespaceMessage;
    Strings groups;
    bool groupMessage;
  } cases[] = {
      {InstanceState::Open,
       {{QVOI_IDC_DB_INSTANCE, "DEMO"},
        {QVOI_IDC_DB_NAME, "DEMO"},
        {QVOI_IDC_DB_STATUS, "Open"},
        {QVOI_IDC_DB_RELEASE, "8.0.3"},
        {QVOI_IDC_DB_ARCHIVEMODE, "ARCHIVELOG"}},
       false,
       {"SYSTEM", "TEMP", "USERS"},
       false,
       {"1", "2", "3"},
       false},
      {InstanceState::Mounted,
       {{QVOI_IDC_DB_INSTANCE, "DEMO"},
        {QVOI_IDC_DB_NAME, "DEMO"},
        {QVOI_IDC_DB_STATUS, "Mounted"},
        {QVOI_IDC_DB_RELEASE, "8.0.3"},
        {QVOI_IDC_DB_ARCHIVEMODE, "ARCHIVELOG"}},
       false,
       {},
       true,
       {"1", "2", "3"},
       false},
      {InstanceState::Started,
       {{QVOI_IDC_DB_INSTANCE, "DEMO"},
        {QVOI_IDC_DB_NAME, ""},
        {QVOI_IDC_DB_STATUS, "Started"},
        {QVOI_IDC_DB_RELEASE, "8.0.3"},
        {QVOI_IDC_DB_ARCHIVEMODE, ""}},
       true,
       {},
       true,
       {},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.state));
    // Set before the object is made and the sheet opened, because the pages show the state they
    // find when they load.
    plat::srv::sim::SetInstanceState("DEMO", c.state);
    QvoiDatabase db;
    ASSERT_TRUE(db.Init("DEMO", &ses_, 0).Succeeded());
    db.SetDialogCaption("Database DEMO");
    std::map<int, std::string> general;
    std::string messages[3];
    Strings tablespaces, groups;
    QvoResult loads[3];
    // This script is queued now and played while LaunchDialog runs. Texts, rows and load results
    // are copied into locals there, since the pages are gone once the sheet closes.
    responder()
        .ExpectSheet(QVOI_IDD_DATABASE_GENERAL)
        .Call([&](ModalTarget& t) {
          for (const auto& [id, text] : c.general) general[id] = t.GetText(id);
          messages[0] = t.GetText(QVOI_IDC_DB_MESSAGE);
          loads[0] = PageOf<QvoiDatabaseGeneralPg>(db, 0)->GetLoadResult();
        })
        .SelectPage(1)
        .Call([&](ModalTarget& t) {
          // The pages use one id for their message field, so it must be read after the page has
          // been selected.
          messages[1] = t.GetText(QVOI_IDC_DB_MESSAGE);
          tablespaces = FirstColumn(PageOf<QvoiDatabaseListPg>(db, 1));
          loads[1] = PageOf<QvoiDatabaseListPg>(db, 1)->GetLoadResult();
        })
        .SelectPage(2)
        .Call([&](ModalTarget& t) {
          messages[2] = t.GetText(QVOI_IDC_DB_MESSAGE);
          groups = FirstColumn(PageOf<QvoiDatabaseListPg>(db, 2));
          loads[2] = PageOf<QvoiDatabaseListPg>(db, 2)->GetLoadResult();
        })
        .Press(IDCANCEL);
    QvoResult r = db.LaunchDialog(nullptr);
    // Cause 7 is how a cancelled sheet reports back, also when pages failed to load.
    EXPECT_EQ(r.GetCause(), 7);
    EXPECT_EQ(general, c.general);
    EXPECT_EQ(tablespaces, c.tablespaces);
    EXPECT_EQ(groups, c.groups);
    const bool expected[3] = {c.generalMessage, c.tablespaceMessage, c.groupMessage};
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(loads[i].Failed(), expected[i]);
      EXPECT_EQ(!messages[i].empty(), expected[i]) << messages[i];
      // A page that could not load shows the error text of its own load result, word for word. A
      // page that loaded has an empty message.
      if (expected[i]) {
        EXPECT_EQ(loads[i].GetCause(), 3);
        EXPECT_EQ(messages[i], loads[i].GetErrorText().str());
      }
    }
  }
}

TEST_F(AdminDatabase, TheListsCarryTheQueriesHeadingsAndTheTablespaceGauge) {
  QvoiDatabase db;
  ASSERT_TRUE(db.Init("DEMO", &ses_, 0).Succeeded());
  Strings tsHeadings, groupHeadings, users, group3;
  // The starting values differ from the expected ones, so a call that did not run would show. That
  // is why the redo gauge starts at -2: -1 is its right answer.
  int gauge = -1, over = -1, redoGauge = -2;
  std::string usersGauge;
  auto headings = [](QvxcDataListWidget& l) {
    Strings out;
    for (int c = 0; c < l.NumColumns(); ++c) out.push_back(l.GetColumnHeading(c).str());
    return out;
  };
  auto row = [](QvxcDataListWidget& l, int r) {
    Strings out;
    for (int c = 0; c < l.NumColumns(); ++c) out.push_back(l.GetCellText(r, c).str());
    return out;
  };
  responder()
      .ExpectSheet(QVOI_IDD_DATABASE_GENERAL)
      .SelectPage(1)
      .Call([&](ModalTarget&) {
        QvxcDataListWidget& l = PageOf<QvoiDatabaseListPg>(db, 1)->GetList();
        tsHeadings = headings(l);
        // Rows count from 0, so row 2 is USERS, after SYSTEM and TEMP.
        users = row(l, 2);
        gauge = l.GetGaugeColumn();
        over = l.GetGaugeOverColumn();
        usersGauge = l.GetGaugeText(2).str();
        EXPECT_EQ(l.GetDlgCtrlID(), QVOI_IDC_DB_LIST);
        EXPECT_TRUE(l.IsWindowVisible());
      })
      .SelectPage(2)
      .Call([&](ModalTarget&) {
        QvxcDataListWidget& l = PageOf<QvoiDatabaseListPg>(db, 2)->GetList();
        groupHeadings = headings(l);
        group3 = row(l, 2);
        redoGauge = l.GetGaugeColumn();
      })
      .Press(IDOK);
  EXPECT_TRUE(db.LaunchDialog(nullptr).Succeeded());
  EXPECT_EQ(tsHeadings, (Strings{"Name", "Status", "Size (K)", "Used (K)", "Used"}));
  // USERS: two files of 10 MB with 3 MB and 512 KB used.
  EXPECT_EQ(users, (Strings{"USERS", "ONLINE", "20480", "3584", "18"}));
  // Columns count from 0 as well: 4 is the percentage under Used, 3 the amount under Used (K).
  EXPECT_EQ(gauge, 4);
  EXPECT_EQ(over, 3);
  // Ten places stand for 100 percent, and 18 percent fills one whole place.
  EXPECT_EQ(usersGauge, "[#         ] 18%");
  EXPECT_EQ(groupHeadings, (Strings{"Group", "Thread", "Sequence", "Size (K)", "Members", "Archived", "Status"}));
  // The member count is asked from the server, so the test follows the simulator's data. The other
  // values are fixed.
  EXPECT_EQ(group3, (Strings{"3", "1", "43", "1024", One("SELECT count(*) FROM sim_log_member WHERE group_no = 3"),
                             "NO", "CURRENT"}));
  // -1 means the list has no gauge column.
  EXPECT_EQ(redoGauge, -1);
}

TEST_F(AdminDatabase, OkCommitsNothingAndTheSqlButtonIsOff) {
  QvoiDatabase db;
  ASSERT_TRUE(db.Init("DEMO", &ses_, 0).Succeeded());
  // Cleared after Init, so the log below holds what the sheet did.
  plat::srv::ClearStatementLog();
  // Starts as TRUE, so the check fails if the call that reads the button does not run.
  BOOL sqlEnabled = TRUE;
  responder()
      .ExpectSheet(QVOI_IDD_DATABASE_GENERAL)
      .Call([&](ModalTarget&) {
        CWnd* b = db.GetPropertySheet()->GetButtonOnID(QVO_IDC_SQL);
        // A failed assertion here leaves this function alone, and the script still goes on to
        // press OK.
        ASSERT_NE(b, nullptr);
        sqlEnabled = b->IsWindowEnabled();
        EXPECT_NE(dynamic_cast<QvoiDatabasePropertySheet*>(db.GetPropertySheet()), nullptr);
      })
      .Press(IDOK);
  EXPECT_TRUE(db.LaunchDialog(nullptr).Succeeded());
  EXPECT_FALSE(sqlEnabled);
  // The object lets go of its sheet when the dialog ends.
  EXPECT_EQ(db.GetPropertySheet(), nullptr);
  Strings statements;
  // Queries and the CommitSQL entries are passed over. Anything left would be a statement that
  // changes the database, and the sheet must not send one.
  for (const plat::srv::LogEntry& e : plat::srv::StatementLog())
    if (!e.query && e.action != "CommitSQL") statements.push_back(e.action);
  EXPECT_EQ(statements, Strings{});
  EXPECT_TRUE(db.Commit().Succeeded());
}

// The object is used without Init, so counting and making pages must not need a session.
TEST_F(AdminDatabase, PagesByIndexAndNoDrop) {
  QvoiDatabase db;
  EXPECT_EQ(db.GetNumPages(), 3);
  struct Case {
    int index;
    UINT templateId;  // 0: no page
  } cases[] = {{-1, 0},
               {0, QVOI_IDD_DATABASE_GENERAL},
               {1, QVOI_IDD_DATABASE_TABLESPACES},
               {2, QVOI_IDD_DATABASE_REDOLOGS},
               {3, 0}};
  for (const Case& c : cases) {
    // The caller owns the page that comes back. An index below 0 or from 3 on gives null, which
    // counts as template 0 here.
    std::unique_ptr<QvoPropertyPage> p(db.GetPageAt(c.index));
    EXPECT_EQ(p ? p->GetTemplateId() : 0u, c.templateId) << c.index;
  }
  EXPECT_FALSE(db.OnDrop(nullptr, 1));
}

// Init is left out on purpose. The sheet must still open, with the reason in the message field and
// the status field empty, and close as usual.
TEST_F(AdminDatabase, WithoutASessionThePagesSayWhy) {
  QvoiDatabase db;
  std::string message, instance;
  responder()
      .ExpectSheet(QVOI_IDD_DATABASE_GENERAL)
      .Call([&](ModalTarget& t) {
        message = t.GetText(QVOI_IDC_DB_MESSAGE);
        instance = t.GetText(QVOI_IDC_DB_STATUS);
      })
      .Press(IDCANCEL);
  EXPECT_EQ(db.LaunchDialog(nullptr).GetCause(), 7);
  EXPECT_EQ(message, "The database object has no session.");
  EXPECT_EQ(instance, "");
}

TEST_F(AdminDatabase, ScreenshotOfTheDatabaseSheet) {
  QvoiDatabase db;
  ASSERT_TRUE(db.Init("DEMO", &ses_, 0).Succeeded());
  db.SetDialogCaption("Database DEMO");
  responder()
      .ExpectSheet(QVOI_IDD_DATABASE_GENERAL)
      .Call([](ModalTarget& t) { t.Screenshot("admin-database-general"); })
      .SelectPage(1)
      .Call([](ModalTarget& t) { t.Screenshot("admin-database-tablespaces"); })
      .SelectPage(2)
      .Call([&](ModalTarget& t) {
        t.Screenshot("admin-database-redologs");
        // Checks that the list is filled when the picture is taken, so the image does not show an
        // empty page.
        EXPECT_EQ(FirstColumn(PageOf<QvoiDatabaseListPg>(db, 2)), (Strings{"1", "2", "3"}));
      })
      .Press(IDCANCEL);
  EXPECT_EQ(db.LaunchDialog(nullptr).GetCause(), 7);
}

}  // namespace
