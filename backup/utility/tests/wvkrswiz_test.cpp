// The utility restore wizard walked through the sheet: its refusals at Init,
// the scope page by the database's state, Next by scope, the new names with
// their directory check and the older catalog's recovery, the point in time
// and its future refusal, the summary and the parameter file, and the main
// window's command.
#include "wvkrswiz.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

#include <chrono>
#include <map>
#include <thread>

#include "plat/admin/qvxcdate.h"
#include "plat/console/wvk.h"
#include "plat/server/simulator.h"
#include "plat/ui/cframewnd.h"
#include "plat/ui/cpropertysheet.h"
#include "plat/ui/trace.h"
#include "qvrmainframe.h"
#include "qvrmessages.h"
#include "qvrrenamegridtest.h"
#include "qvrtestfiles.h"
#include "wvkbkwizpages.h"
#include "wvkobjecttest.h"
#include "wvkrswizpages.h"

namespace {

namespace fs = std::filesystem;
using plat::srv::InstanceState;
using plat::ui::ModalKind;
using plat::ui::ModalTarget;
using qvrtest::CheckRenameGridColumns;
using wvktest::Slurp;
using wvktest::WvkTest;

// Expected texts are looked up by message number, so the comparisons below don't depend on the
// wording of a message.
std::string M(UINT n) { return GetAppMessage(n).str(); }

// These must match the file names Register inserts. In the new names' grid system01 comes first,
// so a test that types into row 1 renames users01 and row 2 is users02.
const char kUsers01[] = "/d/users01.dbf";
const char kUsers02[] = "/d/users02.dbf";
const char kSystem01[] = "/d/system01.dbf";

class WvkRestoreWizardTest : public WvkTest {
 protected:
  void SetUp() override {
    WvkTest::SetUp();
    qvrtest::InstallHeadingPictures(clientHome(), TAMBER_QVR_DATA_DIR);
  }
  // DEMO in the utility catalog with three datafiles.
  void Register() {
    // ts_cid 1 ties this database to the datafile rows below, and db_id 7 is the number the
    // end-to-end test uses when it inserts a backup. Change them together.
    On("UCAT",
       "INSERT INTO wvk_db (db_id, db_name, db_cid, ts_cid, pfiles) VALUES (7, 'DEMO', 1, 1, '/p/initDEMO.par')");
    On("UCAT",
       "INSERT INTO wvk_dbfile (ts_cid, file_name, tablespace_name) VALUES (1, '/d/system01.dbf', 'SYSTEM'),"
       " (1, '/d/users01.dbf', 'USERS'), (1, '/d/users02.dbf', 'USERS')");
  }
  // The target in that state and archive mode, as the document reads it.
  void State(InstanceState state, bool archiveLog) {
    // The instance is opened first, whatever state is asked for, so that the archive mode is read
    // through the document's session while the database is open. The wanted state comes last and
    // the status refresh after it; refreshed earlier, the document would still believe the
    // database open.
    plat::srv::sim::SetInstanceState("DEMO", InstanceState::Open);
    plat::srv::sim::SetArchiveMode("DEMO", archiveLog);
    doc_->ReadArchiveMode(doc_->GetSession());
    plat::srv::sim::SetInstanceState("DEMO", state);
    doc_->RefreshDatabaseStatus();
  }
  // Needs Register and State beforehand, or Init refuses. A refusal is recorded as a test failure
  // but the wizard is still returned, so the tests that expect a refusal call Init themselves.
  std::unique_ptr<WvkRestoreWizard> Wizard() {
    auto w = std::make_unique<WvkRestoreWizard>();
    QvoResult r = w->Init("", doc_->GetSession(), 0);
    EXPECT_TRUE(r.Succeeded()) << r.GetErrorText().str();
    return w;
  }
  // The wizard's walk for a restore of the tablespace USERS, to its finish,
  // the script confirmed and the job's submission reported.
  void ExpectTablespaceRestore() {
    // Starts from page 30253, shown for an open database with archiving, where tablespaces are
    // already the chosen scope, so the first Next needs no radio button. The later ones lead from
    // the tablespace page through 30248 and 30221 to 30344. No file gets a new name on the way.
    responder()
        .ExpectSheet(30253)
        .Press(WVK_ID_WIZNEXT)
        .Call([](ModalTarget& t) {
          // The order of the list is not assumed: an entry is selected and its text read back
          // until USERS turns up. The bound of 16 makes a missing tablespace a failure and not an
          // endless loop.
          for (int i = 0; i < 16; ++i) {
            t.Select(7303, i);
            if (t.GetText(7303) == "USERS") return;
          }
          ADD_FAILURE() << "no tablespace USERS";
        })
        .Press(30091)
        .Press(WVK_ID_WIZNEXT)
        .Press(WVK_ID_WIZNEXT)
        .Press(WVK_ID_WIZNEXT)
        .Press(WVK_ID_WIZFINISH);
    responder().ExpectDialog(WVK_IDD_SCRIPT_CONFIRM).Press(IDOK);
    responder().ExpectMessage(14186);
  }
  // Gives null when the wizard has no sheet of this class. The tests call it from steps that run
  // while DoWizard has the sheet up, and check the result before using it.
  static CPropertyPage* ActivePage(WvkWiz& w) {
    auto* sheet = dynamic_cast<CPropertySheet*>(w.GetPropertySheet());
    return sheet ? sheet->GetActivePage() : nullptr;
  }
  // Types a date and time into the until page's entries, in their formats.
  static void TypeMoment(ModalTarget& t, const QDateTime& when) {
    // The formats are taken from the date classes after their locale initialisation, and the text
    // is written with QLocale, so the tests type what the machine's locale calls for and not a
    // fixed pattern.
    QvxcDate date;
    QvxcTime time;
    date.DateInitByLocale();
    time.TimeInitByLocale();
    t.SetText(30109, QLocale().toString(when.date(), QString::fromStdString(date.GetFormat().str())).toStdString());
    t.SetText(30104, QLocale().toString(when.time(), QString::fromStdString(time.GetFormat().str())).toStdString());
  }
  // Counts what the responder has recorded so far. It serves to prove that a message did not
  // appear, which an expectation cannot express.
  size_t Boxes(UINT number) const {
    size_t n = 0;
    for (const auto& m : plat::ui::ModalResponder::Instance().Shown())
      if (m.kind == ModalKind::MessageBox && m.messageNumber == number) ++n;
    return n;
  }
};

TEST_F(WvkRestoreWizardTest, InitAsksToRegisterAndRefusesAnOpenDatabaseWithoutArchiving) {
  // Not registered: the question, and a silent refusal.
  responder().ExpectMessageText("not registered in the utility catalog").Answer(IDCANCEL);
  {
    // This Init runs before Register, so the database is unknown to the catalog. Cause 2 comes
    // with an empty text because the user has already answered the question; cause 3 further down
    // carries a text to show.
    WvkRestoreWizard w;
    QvoResult r = w.Init("", doc_->GetSession(), 0);
    EXPECT_TRUE(r.Failed());
    EXPECT_EQ(r.GetCause(), 2);
    EXPECT_EQ(r.GetErrorText().str(), "");
  }
  // The rows are inserted directly into the catalog's tables, past the catalog object that the
  // first Init has used, so the object is cleared before the next Init.
  Register();
  GetWvkCatalog().Clear();
  State(InstanceState::Open, false);
  {
    WvkRestoreWizard w;
    QvoResult r = w.Init("", doc_->GetSession(), 0);
    EXPECT_TRUE(r.Failed());
    EXPECT_EQ(r.GetCause(), 3);
    // The refusal is three messages joined with nothing between them, so a separator added to the
    // text would fail here.
    EXPECT_EQ(r.GetErrorText().str(), M(13001) + M(13002) + M(13003));
  }
  // Mounted without archiving: a restore job, its name and no flags.
  State(InstanceState::Mounted, false);
  auto w = Wizard();
  EXPECT_EQ(w->GetJobKind(), WVK_JOB_RESTORE);
  EXPECT_EQ(w->IsBackupJob(), 0);
  // Searching backwards from position 0 can match at the very start alone, which makes this a
  // prefix test. The next check asks for something after the prefix, so the bare message is not
  // enough as a job name.
  EXPECT_EQ(w->GetJobName().str().rfind(M(12088), 0), 0u) << w->GetJobName().str();
  EXPECT_GT(w->GetJobName().GetLength(), int(M(12088).size()));
  EXPECT_EQ(w->GetParamFileFlag(), 0);
  EXPECT_EQ(w->GetCatalog(), 0);
  EXPECT_EQ(w->GetControlFile(), 0);
  EXPECT_EQ(w->GetNumPages(), 7);
  // Valid page indexes run from 0 to 6, so 7 is the first one past the end and must give null. The
  // smart pointer would free a page if one came back by mistake.
  std::unique_ptr<QvoPropertyPage> none(w->GetPageAt(7));
  EXPECT_EQ(none, nullptr);
}

TEST_F(WvkRestoreWizardTest, TheScopePageFollowsTheDatabasesState) {
  Register();
  // The preset is the first scope that the state allows. An open database cannot be restored
  // whole, so 7340 is disabled and 7341 is preset; mounted without archiving, the whole database
  // is the one choice left.
  struct Case {
    InstanceState state;
    bool archiveLog;
    int page;
    std::vector<bool> enabled;  // database, tablespaces, datafiles
    int checked;
  } cases[] = {
      {InstanceState::Open, true, 30253, {false, true, true}, 7341},
      {InstanceState::Mounted, true, 30225, {true, true, true}, 7340},
      {InstanceState::Mounted, false, 30252, {true, false, false}, 7340},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    GetWvkCatalog().Clear();
    State(c.state, c.archiveLog);
    auto w = Wizard();
    EXPECT_EQ(w->GetScopePageId(), UINT(c.page));
    // Filled in the order 7340, 7341, 7342 to line up with the table. If the page is not found,
    // the step ends early, the vector stays empty and the comparison after DoWizard fails.
    std::vector<bool> enabled;
    int checked = 0;
    responder()
        .ExpectSheet(c.page)
        .Call([&](ModalTarget& t) {
          CPropertyPage* page = ActivePage(*w);
          ASSERT_NE(page, nullptr);
          for (int id : {7340, 7341, 7342}) {
            enabled.push_back(page->GetDlgItem(id)->IsWindowEnabled() != FALSE);
            if (t.GetCheck(id)) checked = id;
          }
        })
        .Press(IDCANCEL);
    EXPECT_EQ(w->DoWizard(), IDCANCEL);
    EXPECT_EQ(enabled, c.enabled);
    EXPECT_EQ(checked, c.checked);
    // The radio buttons have consecutive numbers in the order of the scopes, so the scope is the
    // distance from the first: 7341 - 7340 = 1 for tablespaces, 2 for datafiles.
    EXPECT_EQ(w->GetRestoreScope(), c.checked - 7340);
  }
}

TEST_F(WvkRestoreWizardTest, NextFollowsTheScopeAndOnlyTheWholeDatabasePassesTheUntilPage) {
  Register();
  // The until page is 30247 and stands in the first row alone: it takes both the whole database
  // and archiving. Tablespaces and datafiles add a selection page, 30273 or 30220, right after the
  // scope page.
  struct Case {
    const char* what;
    InstanceState state;
    bool archiveLog;
    int radio;  // 0: as preset
    std::vector<int> walk;
  } cases[] = {
      {"whole database, archiving", InstanceState::Mounted, true, 0, {30225, 30248, 30221, 30247, 30344}},
      {"tablespaces", InstanceState::Mounted, true, 7341, {30225, 30273, 30248, 30221, 30344}},
      {"datafiles", InstanceState::Mounted, true, 7342, {30225, 30220, 30248, 30221, 30344}},
      {"whole database, not archiving", InstanceState::Mounted, false, 0, {30252, 30248, 30221, 30344}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GetWvkCatalog().Clear();
    State(c.state, c.archiveLog);
    auto w = Wizard();
    std::vector<int> walk, back;
    // The reference stays on this one sheet expectation, so the loops below append to a single
    // script. Nothing is pressed until DoWizard plays it.
    auto& e = responder().ExpectSheet(c.walk.front());
    e.Call([&](ModalTarget& t) { walk.push_back(t.ActiveTemplate()); });
    if (c.radio) e.Press(c.radio);
    for (size_t i = 1; i < c.walk.size(); ++i) {
      e.Press(WVK_ID_WIZNEXT);
      if (c.walk[i] == 30273 || c.walk[i] == 30220) {
        // Choose the first name offered.
        const int available = c.walk[i] == 30273 ? 7303 : 7310;
        e.Select(available, 0).Press(30091);
      }
      // This step runs inside DoWizard, after the loop has ended, so it records the page's own
      // template number and must not use i, which no longer exists by then.
      e.Call([&](ModalTarget& t) {
        walk.push_back(t.ActiveTemplate());
        t.Screenshot("wvk-restore-" + std::to_string(t.ActiveTemplate()));
      });
    }
    // Back retraces the same pages.
    for (size_t i = 1; i < c.walk.size(); ++i)
      e.Press(WVK_ID_WIZBACK).Call([&](ModalTarget& t) { back.push_back(t.ActiveTemplate()); });
    e.Press(IDCANCEL);
    EXPECT_EQ(w->DoWizard(), IDCANCEL);
    EXPECT_EQ(walk, c.walk);
    // The way back is the walk reversed without its last page, where Back is first pressed. For
    // datafiles, 30225, 30220, 30248, 30221, 30344 gives 30221, 30248, 30220, 30225.
    std::vector<int> expected(c.walk.rbegin() + 1, c.walk.rend());
    EXPECT_EQ(back, expected);
  }
}

TEST_F(WvkRestoreWizardTest, ANewNameNeedsItsDirectoryAndAnOlderCatalogLosesRecovery) {
  Register();
  State(InstanceState::Mounted, true);
  auto w = Wizard();
  ASSERT_LT(GetWvkCatalog().WVKGetVersion(), 6u);  // the fixture's catalog is of version 5
  // Recovery is switched on first so that its loss can be seen at the end; it must have become 0
  // once the new names were accepted.
  w->SetRecover(1);
  std::vector<std::string> rows;
  std::vector<int> pages;
  responder()
      .ExpectSheet(30225)
      .Press(WVK_ID_WIZNEXT)
      .Call([&](ModalTarget& t) {
        ASSERT_EQ(t.ActiveTemplate(), 30248);
        auto* page = dynamic_cast<WvkRestoreRenamePg*>(ActivePage(*w));
        ASSERT_NE(page, nullptr);
        // Cells are addressed by column, then row. Column 0 shows the present names and refuses
        // typing; column 1 takes the new ones.
        CMmtx& grid = page->Grid();
        for (long r = 0; r < grid.GetRowCount(); ++r) rows.push_back(grid.GetCellText(0, r).str());
        EXPECT_FALSE(grid.plat_TypeText(0, 0, "/elsewhere/x.dbf"));
        // A bare file name, then the same name under a directory.
        EXPECT_TRUE(grid.plat_TypeText(1, 1, "users01.dbf"));
      })
      .Press(WVK_ID_WIZNEXT)
      .Call([&](ModalTarget& t) { pages.push_back(t.ActiveTemplate()); })
      .Call([&](ModalTarget&) {
        auto* page = dynamic_cast<WvkRestoreRenamePg*>(ActivePage(*w));
        ASSERT_NE(page, nullptr);
        // The trailing blanks are typed on purpose: the pair read back at the end has none. The
        // second name shows that a path with backslashes also counts as having a directory.
        EXPECT_TRUE(page->Grid().plat_TypeText(1, 1, "/n/users01.dbf  "));
        EXPECT_TRUE(page->Grid().plat_TypeText(1, 2, "C:\\n\\users02.dbf"));
      })
      .Press(WVK_ID_WIZNEXT)
      .Call([&](ModalTarget& t) { pages.push_back(t.ActiveTemplate()); })
      .Press(IDCANCEL);
  // Message 13055 answers the bare file name at the first Next. Message 13057 comes at the second
  // one, when the names are good but the catalog's version is below 6. The pending count of 0
  // proves that both were shown.
  responder().ExpectMessage(13055);
  responder().ExpectMessage(13057);
  EXPECT_EQ(w->DoWizard(), IDCANCEL);
  EXPECT_EQ(responder().Pending(), 0u);
  // Every datafile of a whole-database restore is offered.
  EXPECT_EQ(rows, (std::vector<std::string>{kSystem01, kUsers01, kUsers02}));
  // The bare name kept the page; the directories let it go.
  EXPECT_EQ(pages, (std::vector<int>{30248, 30221}));
  EXPECT_EQ(w->GetRecover(), 0);
  const auto shown = responder().Shown();
  // The box is recorded under the number of its first message, although its text joins four of
  // them with line breaks, so it is found by 13057 and then compared whole.
  std::string four;
  for (const auto& m : shown)
    if (m.messageNumber == 13057) four = m.text;
  EXPECT_EQ(four, M(13057) + "\n" + M(13058) + "\n" + M(13059) + "\n" + M(13060));
  CStringList pairs;
  w->GetRenamedDatafilePairs(pairs);
  std::vector<std::string> got;
  // The list alternates new name, old name. system01 was given no new name and so has no pair,
  // which leaves four entries for three datafiles.
  for (POSITION p = pairs.GetHeadPosition(); p;) got.push_back(pairs.GetNext(p).str());
  EXPECT_EQ(got, (std::vector<std::string>{"/n/users01.dbf", kUsers01, "C:\\n\\users02.dbf", kUsers02}));
}

TEST_F(WvkRestoreWizardTest, TheNewNamesGridsColumnsFillTheGrid) {
  Register();
  State(InstanceState::Mounted, true);
  auto w = Wizard();
  // Set after the column check has run, so the test cannot pass merely because the step was
  // skipped or ended early.
  bool checked = false;
  responder()
      .ExpectSheet(30225)
      .Press(WVK_ID_WIZNEXT)
      .Call([&](ModalTarget&) {
        auto* page = dynamic_cast<WvkRestoreRenamePg*>(ActivePage(*w));
        ASSERT_NE(page, nullptr);
        CheckRenameGridColumns(*page, "wvk_resr");
        checked = true;
      })
      .Press(IDCANCEL);
  EXPECT_EQ(w->DoWizard(), IDCANCEL);
  EXPECT_TRUE(checked);
}

TEST_F(WvkRestoreWizardTest, NewNamesWithoutAFileOrADirectoryAreRefusedOnThePage) {
  Register();
  State(InstanceState::Mounted, true);
  // A name is refused when the directory or the file part is missing: "users01.dbf" lacks the
  // first, "/n/" the second. Blanks alone do not hold up Next, and a blank or an apostrophe inside
  // a name is allowed.
  struct Case {
    const char* name;
    bool refused;
  } cases[] = {
      {"users01.dbf", true}, {"/n/", true},           {"C:\\n\\", true},      {"  ", false},
      {"/n/a b.dbf", false}, {"C:\\n\\a.dbf", false}, {"/n/it's.dbf", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto w = Wizard();
    // With recovery on, an accepted new name would bring up message 13057 under this version 5
    // catalog, and no expectation is queued for it.
    w->SetRecover(0);
    int after = 0;
    responder()
        .ExpectSheet(30225)
        .Press(WVK_ID_WIZNEXT)
        .Call([&](ModalTarget&) {
          auto* page = dynamic_cast<WvkRestoreRenamePg*>(ActivePage(*w));
          ASSERT_NE(page, nullptr);
          EXPECT_TRUE(page->Grid().plat_TypeText(1, 0, c.name));
        })
        .Press(WVK_ID_WIZNEXT)
        .Call([&](ModalTarget& t) { after = t.ActiveTemplate(); })
        .Press(IDCANCEL);
    if (c.refused) responder().ExpectMessage(13055);
    EXPECT_EQ(w->DoWizard(), IDCANCEL);
    EXPECT_EQ(responder().Pending(), 0u);
    EXPECT_EQ(after, c.refused ? 30248 : 30221);
  }
}

TEST_F(WvkRestoreWizardTest, ANewNameWithADoubleQuoteIsNeverWrittenIntoTheParameterFile) {
  Register();
  State(InstanceState::Mounted, true);
  auto w = Wizard();
  w->SetRecover(0);
  // Finish is pressed on page 30221, one Next after the names, so the until page is never reached.
  // The final Cancel is needed because the refused Finish leaves the sheet open.
  responder()
      .ExpectSheet(30225)
      .Press(WVK_ID_WIZNEXT)
      .Call([&](ModalTarget&) {
        auto* page = dynamic_cast<WvkRestoreRenamePg*>(ActivePage(*w));
        ASSERT_NE(page, nullptr);
        // Names stand between double quotes in the parameter file, so a quote inside one would end
        // it early. The grid and Next accept this text; the refusal is message 14920, which comes
        // after the script has been confirmed.
        EXPECT_TRUE(page->Grid().plat_TypeText(1, 0, "/n/x\" to \"/etc/passwd"));
      })
      .Press(WVK_ID_WIZNEXT)
      .Press(WVK_ID_WIZFINISH)
      .Press(IDCANCEL);
  responder().ExpectDialog(WVK_IDD_SCRIPT_CONFIRM).Press(IDOK);
  responder().ExpectMessage(14920);
  EXPECT_EQ(w->DoWizard(), IDCANCEL);
  EXPECT_EQ(responder().Pending(), 0u);
  // Nothing was written or submitted.
  EXPECT_EQ(w->GetJob().GetInputFiles().GetCount(), 0);
  EXPECT_EQ(qvrtest::JobCount(*console_), 0u);
  EXPECT_TRUE(TempFiles().empty());
}

TEST_F(WvkRestoreWizardTest, WithACatalogOfVersionSixTheRecoveryStays) {
  Register();
  // The version is changed in the table itself, so the catalog object is cleared afterwards for
  // the new number to be read. With version 6 the same kind of renaming no longer costs the
  // recovery.
  On("UCAT", "UPDATE wvk_catalog_version SET version = 6");
  GetWvkCatalog().Clear();
  State(InstanceState::Mounted, true);
  auto w = Wizard();
  ASSERT_EQ(GetWvkCatalog().WVKGetVersion(), 6u);
  w->SetRecover(1);
  responder()
      .ExpectSheet(30225)
      .Press(WVK_ID_WIZNEXT)
      .Call([&](ModalTarget&) {
        auto* page = dynamic_cast<WvkRestoreRenamePg*>(ActivePage(*w));
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->Grid().plat_TypeText(1, 0, "/n/system01.dbf"));
      })
      .Press(WVK_ID_WIZNEXT)
      .Press(IDCANCEL);
  EXPECT_EQ(w->DoWizard(), IDCANCEL);
  EXPECT_EQ(Boxes(13057), 0u);
  EXPECT_EQ(w->GetRecover(), 1);
}

TEST_F(WvkRestoreWizardTest, TheUntilPageRefusesAFutureOrUnreadableMomentAndWritesItsText) {
  Register();
  State(InstanceState::Mounted, true);
  auto w = Wizard();
  // Two minutes ahead stays in the future even if the time format drops the seconds: at 10:00:59
  // the typed moment becomes 10:02, still 61 seconds away.
  const QDateTime future = QDateTime::currentDateTime().addSecs(120);
  // The seconds are zero so that a format without them loses nothing, and the afternoon hour shows
  // that the text written is in 24-hour form. The test counts on the clock being past this moment.
  const QDateTime past(QDate(2026, 2, 14), QTime(13, 5, 0));
  // The flags start out opposite to what is expected, so a step that never ran shows up as a
  // failure.
  bool boxEnabled = false, dateEnabled = true, dateEnabledAfter = false;
  std::vector<int> pages;
  auto page = [&](ModalTarget& t) { pages.push_back(t.ActiveTemplate()); };
  responder()
      .ExpectSheet(30225)
      .Press(WVK_ID_WIZNEXT)
      .Press(WVK_ID_WIZNEXT)
      .Press(WVK_ID_WIZNEXT)
      .Call([&](ModalTarget& t) {
        ASSERT_EQ(t.ActiveTemplate(), 30247);
        CPropertyPage* p = ActivePage(*w);
        boxEnabled = p->GetDlgItem(30098)->IsWindowEnabled() != FALSE;
        dateEnabled = p->GetDlgItem(30109)->IsWindowEnabled() != FALSE;
      })
      .Press(30098)
      .Call([&](ModalTarget&) { dateEnabledAfter = ActivePage(*w)->GetDlgItem(30109)->IsWindowEnabled() != FALSE; })
      .Call([&](ModalTarget& t) { TypeMoment(t, future); })
      .Press(WVK_ID_WIZNEXT)
      .Call(page)
      .SetText(30109, "not a date")
      .Press(WVK_ID_WIZNEXT)
      .Call(page)
      .Call([&](ModalTarget& t) { TypeMoment(t, past); })
      .Press(WVK_ID_WIZNEXT)
      .Call(page)
      .Press(IDCANCEL);
  // The future moment gives 13010 and the unreadable date 14090. Both keep page 30247, hence its
  // two entries in the list of pages before 30344.
  responder().ExpectMessage(13010);
  responder().ExpectMessage(14090);
  EXPECT_EQ(w->DoWizard(), IDCANCEL);
  EXPECT_EQ(responder().Pending(), 0u);
  EXPECT_TRUE(boxEnabled);
  EXPECT_FALSE(dateEnabled);
  EXPECT_TRUE(dateEnabledAfter);
  EXPECT_EQ(pages, (std::vector<int>{30247, 30247, 30344}));
  // The text has a fixed order and padding, whatever the locale's formats used for typing. The
  // recovery time and the restore time both take the same moment, read as local time.
  EXPECT_EQ(w->GetUntilText().str(), "02/14/2026 13:05:00");
  EXPECT_EQ(w->GetUseUntilText(), 1);
  EXPECT_EQ(w->GetRecoverTime(), time_t(past.toSecsSinceEpoch()));
  EXPECT_EQ(w->GetToTime(), time_t(past.toSecsSinceEpoch()));
}

TEST_F(WvkRestoreWizardTest, TheCurrentMinuteIsAcceptedAndAnOptionsRestoreTimeIsTold) {
  Register();
  State(InstanceState::Mounted, true);
  auto w = Wizard();
  w->SetToTime(1, 0);  // the further options name a restore time
  // Typed and checked within one minute: near its end, wait for the next.
  QDateTime now = QDateTime::currentDateTime();
  // Before second 50 at least ten seconds are left for the walk. Otherwise the sleep ends one
  // second into the next minute: at second 55 it lasts 61 - 55 = 6 seconds. The clock is then read
  // again, as the minute has changed.
  if (now.time().second() >= 50) {
    std::this_thread::sleep_for(std::chrono::seconds(61 - now.time().second()));
    now = QDateTime::currentDateTime();
  }
  const QDateTime minute(now.date(), QTime(now.time().hour(), now.time().minute(), 0));
  std::vector<int> pages;
  responder()
      .ExpectSheet(30225)
      .Press(WVK_ID_WIZNEXT)
      .Press(WVK_ID_WIZNEXT)
      .Press(WVK_ID_WIZNEXT)
      .Press(30098)
      .Call([&](ModalTarget& t) { TypeMoment(t, minute); })
      .Press(WVK_ID_WIZNEXT)
      .Call([&](ModalTarget& t) { pages.push_back(t.ActiveTemplate()); })
      .Press(IDCANCEL);
  // This message informs and does not refuse: the walk still reaches 30344, and the typed minute
  // replaces the restore time of 1 set above.
  responder().ExpectMessageText("restore time of the further options");
  EXPECT_EQ(w->DoWizard(), IDCANCEL);
  EXPECT_EQ(responder().Pending(), 0u);
  EXPECT_EQ(pages, std::vector<int>{30344});
  EXPECT_EQ(w->GetToTime(), time_t(minute.toSecsSinceEpoch()));
}

TEST_F(WvkRestoreWizardTest, TheSummaryListsTheRenamedFilesAndFinishWritesTheParameterFile) {
  Register();
  State(InstanceState::Mounted, true);
  auto w = Wizard();
  std::string summary;
  // Index 0 is chosen twice because an added file leaves the list of those on offer and the next
  // one moves up. Two of the three datafiles are taken, so the grid of new names must have two
  // rows.
  responder()
      .ExpectSheet(30225)
      .Press(7342)
      .Press(WVK_ID_WIZNEXT)
      .Select(7310, 0)
      .Press(30091)
      .Select(7310, 0)
      .Press(30091)
      .Press(WVK_ID_WIZNEXT)
      .Call([&](ModalTarget&) {
        auto* page = dynamic_cast<WvkRestoreRenamePg*>(ActivePage(*w));
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(page->Grid().GetRowCount(), 2);
        EXPECT_TRUE(page->Grid().plat_TypeText(1, 0, "/n/one.dbf"));
        EXPECT_TRUE(page->Grid().plat_TypeText(1, 1, "/n/two.dbf"));
      })
      .Press(WVK_ID_WIZNEXT)
      .Press(WVK_ID_WIZFINISH);
  // The fixture's catalog is older than version 6: the restore loses its recovery.
  responder().ExpectMessage(13057);
  responder()
      .ExpectDialog(WVK_IDD_SCRIPT_CONFIRM)
      .Call([&](ModalTarget& t) { summary = t.GetText(WVK_IDC_SCRIPT_SUMMARY); })
      .Press(IDOK);
  responder().ExpectMessage(14186);
  EXPECT_EQ(w->DoWizard(), ID_WIZFINISH);
  CStringList chosen;
  w->GetDatafiles(chosen);
  ASSERT_EQ(chosen.GetCount(), 2);
  // The chosen names are read back from the wizard, so the expected texts don't depend on the
  // order in which the list offered them.
  const std::string first = chosen.GetHead().str(), second = chosen.GetTail().str();
  const std::string six = "      ", crlf = "\r\n";
  // The summary is checked at its start and its end; what lies between is left open, so lines
  // added there do not fail the test.
  const std::string head = M(13048) + crlf + M(13049) + crlf + crlf + M(12097) + crlf + six + M(14104) + crlf + "\t" +
                           M(14107) + crlf + crlf + six + M(14109) + crlf + "\t" + first + crlf + "\t" + second + crlf +
                           "\t" + crlf + six + M(14062) + crlf + crlf + six;
  EXPECT_EQ(summary.substr(0, head.size()), head);
  CStringList pairs;
  w->GetRenamedDatafilePairs(pairs);
  ASSERT_EQ(pairs.GetCount(), 4);
  std::string tail = crlf + M(13050) + crlf;
  // Each round takes two entries, the new name and then the old one, while the summary prints old
  // to new. An odd number of entries would run off the end, which is why the count is asserted
  // first.
  for (POSITION p = pairs.GetHeadPosition(); p;) {
    const std::string newName = pairs.GetNext(p).str(), oldName = pairs.GetNext(p).str();
    tail += six + "\"" + oldName + "\" to \"" + newName + "\"" + crlf;
  }
  // Without this guard a summary shorter than the expected ending would make the unsigned
  // subtraction wrap, and substr would throw.
  ASSERT_GE(summary.size(), tail.size());
  EXPECT_EQ(summary.substr(summary.size() - tail.size()), tail);
  // The parameter file: the datafiles and their new names, no flags.
  ASSERT_GE(w->GetJob().GetInputFiles().GetCount(), 1);
  // The whole file is compared, so order, spacing and line ends all count. Remap entries are
  // separated by a comma at the line's end, with none after the last. There is no recover line,
  // since the new names cost the restore its recovery.
  EXPECT_EQ(Slurp(w->GetJob().GetInputFiles().GetAt(0).str()), "restore dbfile=\"" + first + "\", \"" + second +
                                                                   "\"\r\n"
                                                                   "archivelog\r\n"
                                                                   "remap=\"" +
                                                                   first +
                                                                   "\" to \"/n/one.dbf\",\r\n"
                                                                   "\"" +
                                                                   second +
                                                                   "\" to \"/n/two.dbf\"\r\n"
                                                                   "parallel=1\r\n"
                                                                   "disk_priority=0\r\n"
                                                                   "disk_io_size=16\r\n"
                                                                   "buffer_size=128\r\n"
                                                                   "taperetry_period=30\r\n"
                                                                   "taperetry_count=100\r\n"
                                                                   "db_name = \"DEMO\"\r\n");
  EXPECT_EQ(w->GetRecover(), 0);
}

// End to end: a tablespace restore chosen in the wizard runs on the console
// through the utility stand-in; with no backup recorded it fails as a job.
TEST_F(WvkRestoreWizardTest, ARestoreRunsThroughTheUtilityAndFailsWithoutABackup) {
  Register();
  // The utility program has to be in the client home's bin folder before the first job is
  // submitted, as the console is to run it for real.
  fs::create_directories(clientHome() + "/bin");
  fs::copy_file(TAMBER_WVK_PROGRAM, clientHome() + "/bin/wvk", fs::copy_options::overwrite_existing);
  State(InstanceState::Open, true);
  // Finish submits the job and returns before its result is known, so the run waits for the
  // console and then fetches success and output by the job's number. The wizard must live until
  // then, because it holds that number.
  auto run = [&]() {
    auto w = Wizard();
    w->SetRecover(0);
    ExpectTablespaceRestore();
    EXPECT_EQ(w->DoWizard(), ID_WIZFINISH);
    EXPECT_EQ(responder().Pending(), 0u);
    EXPECT_TRUE(WaitForJobs());
    const auto [ok, out] = qvrtest::RunsOf(*console_, w->GetJob().GetJobId());
    return std::make_pair(ok, out);
  };
  auto [failedRun, failedOut] = run();
  EXPECT_FALSE(failedRun) << failedOut;
  EXPECT_NE(failedOut.find("WVK-00505"), std::string::npos) << failedOut;
  // A failed restore leaves no row behind, neither as a backup nor as a restore.
  EXPECT_EQ(On("UCAT", "SELECT count(*) FROM wvk_backup").at(0, 0), "0");
  // With a backup recorded, the restore runs and is recorded.
  On("UCAT",
     "INSERT INTO wvk_backup (db_id, kind, mode, objects, options) VALUES (7, 'backup', 'online', 'database', '')");
  auto [ranOk, out] = run();
  EXPECT_TRUE(ranOk) << out;
  // The backup inserted above is in the same table, so the query picks out the restore by its
  // kind. One row also shows that the first, failed run was not recorded later.
  plat::srv::Rows r = On("UCAT", "SELECT objects FROM wvk_backup WHERE kind = 'restore'");
  ASSERT_EQ(r.count(), 1u) << out;
  EXPECT_EQ(r.at(0, 0), "tablespace=USERS");
}

// A lost datafile restored through the wizard: the parameter file it writes,
// run by the utility stand-in, puts the file back and, with the recovery
// chosen, brings it online.
TEST_F(WvkRestoreWizardTest, ALostDatafileRestoredThroughTheWizardIsBackOnDiskAndOnline) {
  // Register is not used here: the catalog must name the paths that DEMO's datafiles really have
  // in the simulator, or the restore could not put the damaged one back.
  On("UCAT", "INSERT INTO wvk_db (db_id, db_name, db_cid, ts_cid, pfiles) VALUES (7, 'DEMO', 1, 1, '')");
  On("UCAT",
     "INSERT INTO wvk_dbfile (ts_cid, file_name, tablespace_name) SELECT 1, file_name, tablespace_name FROM"
     " (SELECT '/u01/app/tamber/data/DEMO/users01.dbf' AS file_name, 'USERS' AS tablespace_name UNION ALL"
     " SELECT '/u02/app/tamber/data/DEMO/users02.dbf', 'USERS')");
  On("UCAT",
     "INSERT INTO wvk_backup (db_id, kind, mode, objects, options) VALUES (7, 'backup', 'online', 'database', '')");
  const std::string users01 = "/u01/app/tamber/data/DEMO/users01.dbf";
  plat::srv::sim::DamageDatafile("DEMO", users01);
  ASSERT_FALSE(fs::exists(plat::srv::sim::DatafilePath("DEMO", users01)));
  State(InstanceState::Open, true);
  auto w = Wizard();
  // The catalog is still of version 5, yet the recovery survives, because no file is given a new
  // name in this walk.
  w->SetRecover(1);
  ExpectTablespaceRestore();
  ASSERT_EQ(w->DoWizard(), ID_WIZFINISH);
  const std::string params = w->GetJob().GetInputFiles().GetAt(0).str();
  // Looked for as a line of its own, so the word inside another parameter would not count. Without
  // it the file would come back but not be brought online.
  ASSERT_NE(Slurp(params).find("\r\nrecover\r\n"), std::string::npos) << Slurp(params);
  std::string out;
  const std::map<std::string, std::string> env = {
      {"WPD_DB_LOGIN", "SYSTEM/" + password_ + "@DEMO"},
      {"WPD_CAT_LOGIN", std::string("UCATOWNER/") + wvktest::kCatalogPassword + "@UCAT"}};
  // The utility is called directly in this process on the file the wizard wrote. Both logons go in
  // through the map, so the process's own environment is left alone.
  ASSERT_EQ(plat::console::wvk::Main({"wvk", params}, env, "", &out), 0) << out;
  EXPECT_TRUE(fs::is_regular_file(plat::srv::sim::DatafilePath("DEMO", users01)));
  // The three columns are joined so that one comparison covers them: online, no recovery needed,
  // and an empty error text.
  EXPECT_EQ(On("DEMO", "SELECT status || '|' || needs_recovery || '|' || error FROM sim_datafile WHERE name = '" +
                           users01 + "'")
                .at(0, 0),
            "ONLINE|0|");
}

TEST_F(WvkRestoreWizardTest, TheMainWindowsCommandRunsTheWizard) {
  Register();
  State(InstanceState::Mounted, true);
  QvrMainFrame frame;
  ASSERT_TRUE(frame.Create(app_.get(), doc_.get()));
  // The frame lives on the stack while the application object lasts until TearDown, so this
  // pointer has to be set back to null before the test ends.
  app_->m_pMainWnd = &frame;
  EXPECT_TRUE(frame.IsCommandEnabled(40102));
  int page = 0;
  // Queued before the command is sent, because SendMessage does not return until the wizard has
  // been cancelled.
  responder().ExpectSheet(30225).Call([&](ModalTarget& t) { page = t.ActiveTemplate(); }).Press(IDCANCEL);
  frame.SendMessage(WM_COMMAND, 40102, 0);
  EXPECT_EQ(page, 30225);
  // An open database without archiving: the refusal's text.
  GetWvkCatalog().Clear();
  State(InstanceState::Open, false);
  // Init's refusal joins three messages; here it is enough that the box contains the first.
  responder().ExpectMessageText(M(13001));
  frame.SendMessage(WM_COMMAND, 40102, 0);
  EXPECT_EQ(responder().Pending(), 0u);
  app_->m_pMainWnd = nullptr;
}

}  // namespace
