// The release-8 restore wizard, the restore action with its rename and
// general pages and the recover action on DEMO: the database states refused,
// the walk of the pages, the command files byte for byte, and a damaged
// datafile restored and recovered by a job the console runs.
#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>
#include <QTime>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "plat/admin/qvopropertysheet.h"
#include "plat/admin/qvxcdate.h"
#include "plat/server/simulator.h"
#include "plat/ui/cframewnd.h"
#include "plat/ui/controls.h"
#include "plat/ui/cpropertysheet.h"
#include "plat/ui/trace.h"
#include "qvrbackupaction.h"
#include "qvrmessages.h"
#include "qvrobjecttest.h"
#include "qvrrecoveraction.h"
#include "qvrrenamegridtest.h"
#include "qvrrestoreaction.h"
#include "qvrrestorepages.h"
#include "qvrrswiz.h"
#include "qvrscriptconfirmdlg.h"
#include "qvrtestfiles.h"

namespace {

using namespace qvrtest;
using plat::srv::InstanceState;
using plat::ui::Expectation;
using plat::ui::ModalTarget;

// The two datafiles of the USERS tablespace on DEMO, in the order the rename grid lists them. They
// must match the names held in sim_datafile exactly, since they serve both as lookup keys and as
// parts of the expected scripts.
const std::string kUsers01 = "/u01/app/tamber/data/DEMO/users01.dbf";
const std::string kUsers02 = "/u02/app/tamber/data/DEMO/users02.dbf";

// The expected command files lie in the folder the build passes in as TAMBER_QVR_TEST_DATA and are
// read whole, so a changed blank or line end in one fails the comparison.
std::string Golden(const std::string& name) { return Slurp(std::string(TAMBER_QVR_TEST_DATA) + "/" + name); }
// Expected texts are taken from the program's own message table by number, so a reworded message
// does not break these tests, while a message used in the wrong place does.
std::string Msg(UINT n) { return GetAppMessage(n).str(); }

// Every test starts with DEMO archiving and with heading pictures in the client home. A test that
// needs another archive mode or instance state sets it before it makes its wizard or action,
// because Init already depends on both.
class QvrRestoreTest : public QvrObjectRun {
 protected:
  void SetUp() override {
    QvrObjectRun::SetUp();
    qvrtest::InstallHeadingPictures(clientHome(), TAMBER_QVR_PICTURES);
    plat::srv::sim::SetArchiveMode("DEMO", true);
  }
  // Made on the first call and kept for the rest of the test, so a test may build several wizards
  // and actions without recording the channels twice. c1 is the default and so the channel a new
  // object starts with; c2 is there for the test that picks a second one.
  CoWubSes* Repository() {
    if (!repository_) {
      repository_ = AddRepository();
      AddChannel(repository_, {"c1", "b_%s_%p", "$TAMBER_HOME\\", "DISK", "", "", "", "", "", ""});
      AddChannel(repository_, {"c2", "b_%s_%p", "$TAMBER_HOME\\", "DISK", "", "", "", "", "", ""});
      SetDefault(repository_, "c1");
    }
    return repository_;
  }
  // With a result pointer the outcome of Init goes to the caller and a refusal is no test failure;
  // without one Init is expected to succeed. The wizard is returned in both cases, so after a
  // refusal the caller must look at the result before using it.
  std::unique_ptr<QvrRestoreWizard> Wizard(QvoResult* result = nullptr) {
    Repository();
    auto w = std::make_unique<QvrRestoreWizard>();
    QvoResult r = w->Init("", doc_->GetSession(), 0);
    if (result)
      *result = r;
    else
      EXPECT_TRUE(r.Succeeded()) << r.GetErrorText().str();
    // A fixed job name keeps the command files the same on every run; the comparison with the
    // stored files depends on it.
    w->SetUniqueJobName("WizardRestore0001");
    return w;
  }
  // Builds a restore, recover or backup action on one object of DEMO. The repository comes first
  // so that the default channel exists when Init runs. The fixed name HXK0001 ends up in the
  // command ids, as in '1:2HXK0001', which the expected scripts spell out.
  template <typename T>
  std::unique_ptr<T> Action(QvoType type, const char* name) {
    Repository();
    auto a = std::make_unique<T>(type);
    QvoResult r = a->Init(name, doc_->GetSession(), 0);
    EXPECT_TRUE(r.Succeeded()) << r.GetErrorText().str();
    a->SetUniqueJobName("HXK0001");
    return a;
  }
  // Reads the first input file of the job. The list must not be empty, so call this only after a
  // commit that succeeded or after checking the list.
  std::string CommandFile(QvrBackupObject& o) { return Slurp(o.GetJob().GetInputFiles().GetHead().str()); }
  // Joins three columns into one text that a test can compare at once: "ONLINE|0|" for a datafile
  // in order, "RECOVER|1|FILE NOT FOUND" for a damaged one, and "none" if the simulator has no
  // such file.
  std::string DatafileState(const std::string& file) {
    auto r =
        Query("SELECT status || '|' || needs_recovery || '|' || error FROM sim_datafile WHERE name = '" + file + "'");
    return r.count() ? r.at(0, 0) : std::string("none");
  }
  // The job the last commit submitted, run by the console: whether it ended well, and its output.
  bool RunJob(QvrBackupObject& o, std::string* out) {
    // The id is zero when nothing was submitted. The states are read only after the wait, and all
    // of them count: one state 6 is needed, and a single 4 or 7 makes the result false even if a 6
    // is there too. Output is appended to the caller's string, which should therefore start empty.
    const DWORD job = o.GetJob().GetJobId();
    EXPECT_NE(job, 0u);
    EXPECT_TRUE(WaitForJobs());
    bool succeeded = false, failed = false;
    for (auto& s : console_->jobs().States(job)) {
      *out += s.output;
      if (s.status == 6) succeeded = true;
      if (s.status == 4 || s.status == 7) failed = true;
    }
    return succeeded && !failed;
  }
  // Gives null when the object shows no sheet or the sheet is of another class. It is meant for
  // the steps a responder runs while the sheet is up; callers that use the page's own members cast
  // the result and check it.
  CPropertyPage* ActivePage(QvrObject& o) {
    auto* sheet = dynamic_cast<CPropertySheet*>(o.GetPropertySheet());
    return sheet ? sheet->GetActivePage() : nullptr;
  }

  // Null until Repository() first runs; that is the mark it tests.
  CoWubSes* repository_ = nullptr;
};

// ---- The wizard ----

TEST_F(QvrRestoreTest, TheWizardRefusesStatesItCannotRestoreIn) {
  // The refused rows leave objectPage at 0 because the loop moves on before reading it. An open
  // database that is not archiving gets three messages joined into one text, so their order
  // counts. Each accepted state has its own first page: 7324, 7302 or 7323.
  struct Case {
    const char* name;
    InstanceState state;
    bool archiving;
    std::string refusal;  // empty: accepted
    UINT objectPage;
  } cases[] = {
      {"started", InstanceState::Started, true, Msg(14160), 0},
      {"open, not archiving", InstanceState::Open, false, Msg(14161) + Msg(14162) + Msg(14163), 0},
      {"down", InstanceState::Down, true, Msg(14164), 0},
      {"open, archiving", InstanceState::Open, true, "", 7324},
      {"mounted, archiving", InstanceState::Mounted, true, "", 7302},
      {"mounted, not archiving", InstanceState::Mounted, false, "", 7323},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The simulator keeps its settings from one case to the next, so each case sets both values,
    // and does so before the wizard is made.
    plat::srv::sim::SetArchiveMode("DEMO", c.archiving);
    plat::srv::sim::SetInstanceState("DEMO", c.state);
    // The document cannot read the archive mode of a database that is not mounted.
    if (c.state == InstanceState::Started || c.state == InstanceState::Down) responder().ExpectMessage(14102);
    QvoResult r;
    auto w = Wizard(&r);
    if (!c.refusal.empty()) {
      EXPECT_TRUE(r.Failed());
      EXPECT_EQ(r.GetCause(), 3);
      EXPECT_EQ(r.GetErrorText().str(), c.refusal);
      continue;
    }
    ASSERT_TRUE(r.Succeeded()) << r.GetErrorText().str();
    EXPECT_EQ(w->GetRestoreObjectPageId(), c.objectPage);
    EXPECT_EQ(w->IsPropertySheetMode(), 0);
    EXPECT_EQ(w->GetJobType(), 8);
    EXPECT_EQ(w->GetSheetMode(), 0);
    EXPECT_EQ(w->GetJobBaseName(), GetAppMessage(12088));
    // An assertion that ends the test, since GetHead below needs a channel in the list.
    ASSERT_EQ(w->GetChannels().GetCount(), 1);
    EXPECT_EQ(w->GetChannels().GetHead(), "c1");
    EXPECT_EQ(w->GetDatafileEntries().GetCount(), 5);
    EXPECT_EQ(w->GetNumPages(), 6);
    // GetPageAt offers all six pages whatever the scope; which of them a user really meets is
    // decided during the walk, which the next test checks. The caller owns each page it gets, and
    // an index past the last one gives null.
    const UINT templates[] = {c.objectPage, 7305, 7304, 7319, 7317, 7303};
    for (int i = 0; i < 6; ++i) {
      std::unique_ptr<QvoPropertyPage> p(w->GetPageAt(i));
      ASSERT_NE(p, nullptr) << i;
      EXPECT_EQ(p->GetTemplateId(), templates[i]) << i;
    }
    EXPECT_EQ(w->GetPageAt(6), nullptr);
  }
}

TEST_F(QvrRestoreTest, TheWizardsWalkFollowsTheStateAndTheScope) {
  // One row is one way through the wizard. The walk starts with the page the sheet opens on and
  // lists the pages in the order Next reaches them. The scope is 0 for the whole database, 1 for
  // tablespaces and 2 for datafiles. Only the whole-database walk of an archiving database passes
  // page 7317, which asks for the moment to restore to.
  struct Case {
    const char* name;
    InstanceState state;
    bool archiving;
    int radio;                                 // 0: the page's own choice
    std::function<void(ModalTarget&)> choose;  // on the selection page
    std::vector<int> walk;
    int scope;
  } cases[] = {
      {"mounted, whole database", InstanceState::Mounted, true, 7340, nullptr, {7302, 7319, 7317, 7303}, 0},
      {"mounted, tablespaces",
       InstanceState::Mounted,
       true,
       7341,
       [](ModalTarget& t) { Pick(t, 7303, "USERS"), t.Press(7121); },
       {7302, 7305, 7319, 7303},
       1},
      {"mounted, datafiles",
       InstanceState::Mounted,
       true,
       7342,
       [](ModalTarget& t) { t.Select(7310, 0), t.Press(7121); },
       {7302, 7304, 7319, 7303},
       2},
      // Open: the whole database is not offered and the wizard starts on tablespaces.
      {"open",
       InstanceState::Open,
       true,
       0,
       [](ModalTarget& t) { Pick(t, 7303, "USERS"), t.Press(7121); },
       {7324, 7305, 7319, 7303},
       1},
      // Not archiving: only the whole database, and no until page.
      {"mounted, not archiving", InstanceState::Mounted, false, 0, nullptr, {7323, 7319, 7303}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plat::srv::sim::SetArchiveMode("DEMO", c.archiving);
    plat::srv::sim::SetInstanceState("DEMO", c.state);
    auto w = Wizard();
    std::vector<int> forward, back;
    std::vector<bool> radios;
    // Notes the page shown, and pictures it with TAMBER_SCREENSHOTS.
    auto here = [](std::vector<int>& pages) {
      // The returned step holds a reference to the list, not a copy. That works because both lists
      // live until the end of the case, after ShowWizard has run the steps.
      return [&pages](ModalTarget& t) {
        pages.push_back(t.ActiveTemplate());
        if (std::getenv("TAMBER_SCREENSHOTS")) t.Screenshot("qvr_restore_page_" + std::to_string(t.ActiveTemplate()));
      };
    };
    // The steps are only recorded here and run when ShowWizard puts up the sheet, so the whole
    // script has to be complete before that call.
    auto& e = responder().ExpectSheet(c.walk.front());
    e.Call([&](ModalTarget&) {
       CPropertyPage* page = ActivePage(*w);
       // Read before any choice is made, so it shows what the page itself allows in this state. A
       // missing page counts as disabled.
       for (int id : {7340, 7341, 7342}) radios.push_back(page && page->GetDlgItem(id)->IsWindowEnabled());
     }).Call(here(forward));
    if (c.radio) e.SetCheck(c.radio, 1);
    // A walk of four pages takes three presses of Next, and with the note of the first page that
    // gives four entries. The choice is made only on 7305 or 7304, the pages where tablespaces or
    // datafiles are picked.
    for (size_t i = 1; i < c.walk.size(); ++i) {
      e.Press(ID_WIZNEXT).Call(here(forward));
      if (c.choose && (c.walk[i] == 7305 || c.walk[i] == 7304)) e.Call(c.choose);
    }
    for (size_t i = 1; i < c.walk.size(); ++i) e.Press(ID_WIZBACK).Call(here(back));
    // Going back to the first page must have emptied the stack of visited pages; a page left on it
    // would send a later Back to the wrong place.
    e.Call([&](ModalTarget&) { EXPECT_EQ(w->GetVisitedPageCount(), 0u); }).Press(IDCANCEL);
    EXPECT_EQ(w->ShowWizard(), IDCANCEL);
    EXPECT_EQ(forward, c.walk);
    // Only pages reached by Back are noted, so the last page of the walk is dropped and the rest
    // reversed: 7302, 7319, 7317, 7303 gives 7317, 7319, 7302.
    EXPECT_EQ(back, std::vector<int>(c.walk.rbegin() + 1, c.walk.rend()));
    EXPECT_EQ(w->GetRestoreScope(), c.scope);
    const bool open = c.state == InstanceState::Open;
    const bool onlyWhole = !c.archiving;
    // The order is whole database, tablespaces, datafiles. Mounted and archiving enables all
    // three, open gives off, on, on, and not archiving gives on, off, off.
    EXPECT_EQ(radios, (std::vector<bool>{!open, !onlyWhole, !onlyWhole}));
    EXPECT_TRUE(w->GetJob().GetInputFiles().IsEmpty());
  }
}

// Two full runs to Finish, each compared in two places: the command file on disk and the summary
// shown for confirmation. The database is mounted because the whole database can be chosen only
// then.
TEST_F(QvrRestoreTest, FinishWritesRestoreOneOfTwoAndRecoverTwoOfTwoByteForByte) {
  plat::srv::sim::SetInstanceState("DEMO", InstanceState::Mounted);
  // The whole database up to a point in time.
  {
    auto w = Wizard();
    std::string summary;
    responder()
        .ExpectSheet(7302)
        .Press(ID_WIZNEXT)
        .Press(ID_WIZNEXT)
        .Call([&](ModalTarget& t) {
          EXPECT_EQ(t.ActiveTemplate(), 7317);
          // The date and time are typed in the formats the program derives from the locale, so the
          // test holds wherever it runs. The summary has one fixed form, Feb 14 1998 13:05:00,
          // which shows that the typed text was read as a date and not just passed on.
          QvxcDate dateFormat;
          QvxcTime timeFormat;
          dateFormat.DateInitByLocale();
          timeFormat.TimeInitByLocale();
          t.SetCheck(7127, 1);
          t.SetText(7137, QLocale()
                              .toString(QDate(1998, 2, 14), QString::fromStdString(dateFormat.GetFormat().str()))
                              .toStdString());
          t.SetText(
              7133,
              QLocale().toString(QTime(13, 5, 0), QString::fromStdString(timeFormat.GetFormat().str())).toStdString());
        })
        .Press(ID_WIZNEXT)
        .Press(ID_WIZFINISH);
    responder()
        .ExpectDialog(QVR_IDD_SCRIPT_CONFIRM)
        .Call([&](ModalTarget& t) { summary = t.GetText(QVR_IDC_SCRIPT_SUMMARY); })
        .Press(IDOK);
    responder().ExpectMessage(14186);
    EXPECT_EQ(w->ShowWizard(), ID_WIZFINISH);
    ASSERT_FALSE(w->GetJob().GetInputFiles().IsEmpty());
    EXPECT_EQ(CommandFile(*w), Golden("rswiz_database.cmd"));
    const std::string M = "\r\n", T = "\t", I = "      ";
    EXPECT_EQ(summary, Msg(14165) + M + Msg(14165) + M + M + Msg(12097) + M + I + Msg(14104) + M + T + Msg(14105) + M +
                           M + I + "The selected Channel(s) are:" + M + T + "c1" + M + T + M + I +
                           "Restore database until time: Feb 14 1998 13:05:00");
  }
  // One datafile under a new name, typed into the rename grid.
  {
    auto w = Wizard();
    w->SetUniqueJobName("WizardRestore0001");
    std::string summary;
    responder()
        .ExpectSheet(7302)
        .SetCheck(7342, 1)
        .Press(ID_WIZNEXT)
        .Call([](ModalTarget& t) { Pick(t, 7310, kUsers01), t.Press(7121); })
        .Press(ID_WIZNEXT)
        .Call([&](ModalTarget& t) {
          ASSERT_EQ(t.ActiveTemplate(), 7319);
          auto* page = dynamic_cast<QvrRestoreRenamePg*>(ActivePage(*w));
          ASSERT_NE(page, nullptr);
          CMmtx& grid = page->Grid();
          // Cells are addressed by column first, then row: column 0 holds the datafile's present
          // name and column 1 the new one. Only the datafile picked on the page before has a row.
          ASSERT_EQ(grid.GetRowCount(), 1);
          EXPECT_EQ(grid.GetCellText(0, 0).str(), kUsers01);
          EXPECT_EQ(grid.GetCellText(1, 0).str(), "");
          // Only the new name is typed; the datafile's own name refuses the edit.
          EXPECT_FALSE(grid.plat_TypeText(0, 0, "/elsewhere.dbf"));
          EXPECT_TRUE(grid.plat_TypeText(1, 0, "/u03/data/users01.dbf"));
        })
        .Press(ID_WIZNEXT)
        .Press(ID_WIZFINISH);
    responder()
        .ExpectDialog(QVR_IDD_SCRIPT_CONFIRM)
        .Call([&](ModalTarget& t) { summary = t.GetText(QVR_IDC_SCRIPT_SUMMARY); })
        .Press(IDOK);
    responder().ExpectMessage(14186);
    EXPECT_EQ(w->ShowWizard(), ID_WIZFINISH);
    ASSERT_FALSE(w->GetJob().GetInputFiles().IsEmpty());
    EXPECT_EQ(CommandFile(*w), Golden("rswiz_datafile.cmd"));
    const std::string M = "\r\n", T = "\t", I = "      ";
    // The rename closes the summary: the old name, the joining text from the message table, then
    // the new name. It is the one part that shows the typed cell got from the grid to the wizard.
    EXPECT_EQ(summary, Msg(14165) + M + Msg(14165) + M + M + Msg(12097) + M + I + Msg(14104) + M + T + Msg(14107) + M +
                           M + I + Msg(14109) + M + T + kUsers01 + M + T + M + I + "The selected Channel(s) are:" + M +
                           T + "c1" + M + T + M + Msg(14167) + M + I + kUsers01 + Msg(14042) +
                           "/u03/data/users01.dbf';" + M);
  }
}

TEST_F(QvrRestoreTest, ADeclinedSummaryOrNoChannelWritesNothing) {
  plat::srv::sim::SetInstanceState("DEMO", InstanceState::Mounted);
  auto w = Wizard();
  // Commit is called directly, without the sheet. Declining the summary gives cause 2 with an
  // empty text, as the user already knows why nothing happened; a missing channel gives cause 3
  // with a message.
  responder().ExpectDialog(QVR_IDD_SCRIPT_CONFIRM).Press(IDCANCEL);
  QvoResult r = w->Commit();
  EXPECT_TRUE(r.Failed());
  EXPECT_EQ(r.GetCause(), 2);
  EXPECT_EQ(r.GetErrorText(), "");
  w->RemoveAllChannels();
  // The confirmation comes before the check for a channel, so it has to be answered with OK here
  // for the commit to get as far as that refusal.
  responder().ExpectDialog(QVR_IDD_SCRIPT_CONFIRM).Press(IDOK);
  r = w->Commit();
  EXPECT_TRUE(r.Failed());
  EXPECT_EQ(r.GetCause(), 3);
  EXPECT_NE(r.GetErrorText().str().find(Msg(14061)), std::string::npos) << r.GetErrorText().str();
  EXPECT_TRUE(w->GetJob().GetInputFiles().IsEmpty());
  EXPECT_EQ(w->GetJob().GetJobId(), 0u);
  // The page stack's underflow names this wizard.
  const size_t before = plat::ui::TraceLines().size();
  // No sheet was shown, so the stack of visited pages is empty. Popping it and asking for the
  // previous page must do no harm: the answer is UINT(-1), and a trace line is written. The count
  // taken before makes sure the line is a new one.
  w->PopVisitedPage();
  EXPECT_EQ(w->GetPreviousPage(), UINT(-1));
  ASSERT_GT(plat::ui::TraceLines().size(), before);
  EXPECT_NE(plat::ui::TraceLines().back().find("qvrrswiz"), std::string::npos) << plat::ui::TraceLines().back();
}

// ---- The rename grid ----

TEST_F(QvrRestoreTest, TheRenameGridsColumnsFillTheGrid) {
  auto a = Action<QvrRestoreAction>(18, "USERS");
  // A failed assertion inside the step leaves only the step, and a step that never ran would fail
  // nothing by itself. The flag, set at the step's very end, shows that all checks were reached.
  bool checked = false;
  responder()
      .ExpectSheet(7314)
      .SelectPage(1)
      .Call([&](ModalTarget& t) {
        ASSERT_EQ(t.ActiveTemplate(), 7194);
        auto* page = dynamic_cast<QvrRestoreRenamePg*>(ActivePage(*a));
        ASSERT_NE(page, nullptr);
        CMmtx& grid = page->Grid();
        // The tablespace's two datafiles, with empty new names.
        ASSERT_EQ(grid.GetRowCount(), 2);
        EXPECT_EQ(grid.GetCellText(0, 1).str(), kUsers02);
        CRect client;
        grid.GetClientRect(&client);
        // The columns may fall short of the grid's inner width by less than 8: with a width of 400
        // they must cover at least 393.
        EXPECT_GT(grid.GetCellAreaWidth(), client.Width() - 8);
        CheckRenameGridColumns(*page, "qvr_resr");
        checked = true;
      })
      .Press(IDCANCEL);
  a->Show();
  EXPECT_TRUE(checked);
}

// ---- The restore action ----

TEST_F(QvrRestoreTest, TheRestoreActionsPagesFollowTheObject) {
  // Only the whole database of an archiving target gets the fourth page, 7185. The control file,
  // type 2, has no page for tags or renaming, just the channel page and one of its own.
  struct Case {
    QvoType type;
    const char* name;
    bool archiving;
    std::vector<UINT> templates;
  } cases[] = {
      {16387, "DEMO", true, {7314, 7194, 7310, 7185}},
      {16387, "DEMO", false, {7314, 7194, 7310}},
      {18, "USERS", true, {7314, 7194, 7310}},
      {19, "/u01/app/tamber/data/DEMO/users01.dbf", true, {7314, 7194, 7310}},
      {2, "", true, {7310, 30345}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.archiving));
    plat::srv::sim::SetArchiveMode("DEMO", c.archiving);
    auto a = Action<QvrRestoreAction>(c.type, c.name);
    EXPECT_EQ(a->GetNumPages(), int(c.templates.size()));
    for (size_t i = 0; i < c.templates.size(); ++i) {
      std::unique_ptr<QvoPropertyPage> p(a->GetPageAt(int(i)));
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->GetTemplateId(), c.templates[i]);
    }
    EXPECT_EQ(a->GetPageAt(int(c.templates.size())), nullptr);
    EXPECT_EQ(a->GetJobType(), 2);
    EXPECT_EQ(a->GetJobBaseName(), GetAppMessage(12081));
    // A position of 0 means the caption begins with this text; what follows it depends on the
    // object.
    EXPECT_EQ(a->GetDialogCaption().Find(GetAppMessage(14058)), 0) << a->GetDialogCaption().str();
  }
}

TEST_F(QvrRestoreTest, TheRestoreActionsCommandLists) {
  const std::string alloc = "allocate channel c1 type disk format '$TAMBER_HOME\\b_%s_%p'; \n";
  // The digits ahead of the job name give the command's place in the job: 1:2 and 2:2 when a
  // recovery follows the restore, 0:2 when the restore stands alone. id("1:2") yields set command
  // id to '1:2HXK0001'; and a line end.
  auto id = [](const char* part) { return std::string("set command id to '") + part + "HXK0001';\n"; };
  // Expected texts keep the program's odd line ends, \n\r in some places and \r\n in others. A
  // quote in a new name is doubled, so a b'c.dbf is written a b''c.dbf. After a switch the
  // recovery must name the new file, since that is the one the database then uses.
  struct Case {
    const char* what;
    QvoType type;
    const char* name;
    bool archiving;
    int switchAfter;
    const char* newName;  // of users01
    const char* tag;
    std::string expected;
  } cases[] = {
      {"tablespace, recovered", 18, "USERS", true, 1, nullptr, nullptr,
       alloc + id("1:2") + "restore (  tablespace 'USERS' );\n\r" + id("2:2") + "\r\n" +
           "recover  tablespace 'USERS';"},
      {"datafile under a new name, recovered", 19, kUsers01.c_str(), true, 1, "/u03/a b'c.dbf", "WEEK",
       alloc + id("1:2") + "set newname for datafile '" + kUsers01 + "' to '/u03/a b''c.dbf'; \n\r" +
           "restore (  datafile '" + kUsers01 + "' from tag 'WEEK'  );\n\rswitch datafile all; \n\r" + id("2:2") +
           "\r\n" + "recover  datafile '/u03/a b''c.dbf';"},
      // Without the flag: restored to the new name, no switch and no recovery.
      {"datafile under a new name, not switched", 19, kUsers01.c_str(), true, 0, "/u03/users01.dbf", nullptr,
       alloc + id("0:2") + "set newname for datafile '" + kUsers01 + "' to '/u03/users01.dbf'; \n\r" +
           "restore (  datafile '" + kUsers01 + "' );\n\r"},
      // Not archiving: never a recovery, whatever the flag says.
      {"database, not archiving", 16387, "DEMO", false, 1, nullptr, nullptr,
       alloc + id("0:2") + "restore (  database );\n\r"},
      // The control file: to its first name, and replicated from it.
      {"control file", 2, "", true, 1, nullptr, nullptr,
       alloc + id("0:2") + "restore ( controlfile to '/u01/app/tamber/data/DEMO/control01.ctl');\n\r" +
           "replicate controlfile from '/u01/app/tamber/data/DEMO/control01.ctl';\n\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plat::srv::sim::SetArchiveMode("DEMO", c.archiving);
    auto a = Action<QvrRestoreAction>(c.type, c.name);
    // The control file keeps the value its Init gave it; its row's flag is not applied.
    if (c.type != 2) a->SetSwitchAfterRestore(c.switchAfter);
    if (c.newName) a->SetDatafileNewName(kUsers01.c_str(), c.newName);
    if (c.tag) a->SetTag(c.tag);
    responder().ExpectMessage(14186);
    QvoResult r = a->Commit();
    ASSERT_TRUE(r.Succeeded()) << r.GetErrorText().str();
    EXPECT_EQ(a->GetCommandText().str(), c.expected);
    // The file holds the command text inside a run block with its line ends converted, so a \n\r
    // in the text is \r\n\r on disk.
    EXPECT_EQ(CommandFile(*a), Crlf("run {  \n" + c.expected + "\n} "));
  }
}

// Checks the way from the grid to the script: the text is typed on the second page and OK is
// pressed right there, so the page must hand its names to the action before the commit starts.
TEST_F(QvrRestoreTest, ANameTypedIntoTheActionsGridIsRestoredToOnOk) {
  auto a = Action<QvrRestoreAction>(19, kUsers01.c_str());
  responder()
      .ExpectSheet(7314)
      .SelectPage(1)
      .Call([&](ModalTarget& t) {
        ASSERT_EQ(t.ActiveTemplate(), 7194);
        auto* page = dynamic_cast<QvrRestoreRenamePg*>(ActivePage(*a));
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(page->Grid().GetRowCount(), 1);
        EXPECT_TRUE(page->Grid().plat_TypeText(1, 0, "/u03/data/users01.dbf"));
      })
      .Press(IDOK);
  responder().ExpectMessage(14186);
  a->Show();
  ASSERT_FALSE(a->GetJob().GetInputFiles().IsEmpty());
  const std::string file = CommandFile(*a);
  EXPECT_NE(file.find("set newname for datafile '" + kUsers01 + "' to '/u03/data/users01.dbf'; \r\n\r"),
            std::string::npos)
      << file;
  EXPECT_NE(file.find("recover  datafile '/u03/data/users01.dbf';"), std::string::npos) << file;
}

TEST_F(QvrRestoreTest, ANewNameWithALineEndIsRefusedAndNoJobIsWritten) {
  auto a = Action<QvrRestoreAction>(19, kUsers01.c_str());
  // Inside the script the part after the line end would stand as a command of its own, which is
  // why the name is refused rather than quoted.
  a->SetDatafileNewName(kUsers01.c_str(), "/u03/x.dbf';\nrecover database;");
  // Refused where the restore names it and again where the recovery does.
  responder().ExpectMessage(14902);
  responder().ExpectMessage(14902);
  QvoResult r = a->Commit();
  EXPECT_TRUE(r.Failed());
  EXPECT_EQ(r.GetCause(), 2);
  EXPECT_EQ(a->GetJob().GetJobId(), 0u);
  const fs::path temp = fs::path(clientHome()) / "fenrod" / "temp";
  // Either no job folder was made or it is empty; both mean that no file was left.
  EXPECT_TRUE(!fs::exists(temp) || fs::is_empty(temp));
}

TEST_F(QvrRestoreTest, AControlFileWhoseNameCannotBeReadIsNotRestored) {
  // The names are removed before the action is made, because Init reads the control file's name.
  // Init reports the failure in a message yet succeeds, leaving the name empty; the commit then
  // refuses with the same text.
  Query("DELETE FROM sim_controlfile");
  Repository();
  auto a = std::make_unique<QvrRestoreAction>(2);
  responder().ExpectMessage(14086);
  ASSERT_TRUE(a->Init("", doc_->GetSession(), 0).Succeeded());
  EXPECT_EQ(a->GetName(), "");
  EXPECT_EQ(a->GetNumPages(), 2);
  EXPECT_EQ(a->GetSwitchAfterRestore(), 0);
  QvoResult r = a->Commit();
  EXPECT_TRUE(r.Failed());
  EXPECT_EQ(r.GetCause(), 3);
  EXPECT_EQ(r.GetErrorText(), GetAppMessage(14086));
  EXPECT_TRUE(a->GetJob().GetInputFiles().IsEmpty());
}

TEST_F(QvrRestoreTest, TheGeneralPageOffersTheTagsAndRefusesATagRestoreWithoutOne) {
  // One tag comes from a backup set and one from a copy, so the list has to be filled from both
  // tables. The sets come first: WEEK, then COPY1.
  Query("INSERT INTO plov_backup_set (run_id, command_id, backup_type, tag) VALUES (1, 'x', 'FULL', 'WEEK')");
  Query("INSERT INTO plov_copy (run_id, object_kind, source, destination, tag) VALUES (1, 'datafile', '" + kUsers01 +
        "', '/b/u.cpy', 'COPY1')");
  auto a = Action<QvrRestoreAction>(18, "USERS");
  std::vector<std::string> tags;
  std::vector<bool> tagBoxOn;
  // Called once before and once after the choice to restore by tag, which gives off, then on.
  auto tagBox = [&](ModalTarget&) { tagBoxOn.push_back(ActivePage(*a)->GetDlgItem(7117)->IsWindowEnabled()); };
  responder()
      .ExpectSheet(7314)
      .Call([&](ModalTarget& t) {
        EXPECT_EQ(t.GetCheck(7374), 1);
        EXPECT_EQ(t.GetCheck(7126), 1);
        auto* box = static_cast<CComboBox*>(ActivePage(*a)->GetDlgItem(7117));
        for (int i = 0; i < box->GetCount(); ++i) {
          CString s;
          box->GetLBText(i, s);
          tags.push_back(s.str());
        }
      })
      .Call(tagBox)
      .SetCheck(7374, 0)
      .SetCheck(7375, 1)
      .Press(7375)
      .Call(tagBox)
      // A restore by tag with no tag chosen stays on the page.
      .SelectPage(1)
      .Call([](ModalTarget& t) { EXPECT_EQ(t.ActiveTemplate(), 7314); })
      .Select(7117, 0)
      .Press(7126)
      .SelectPage(1)
      .Call([](ModalTarget& t) { EXPECT_EQ(t.ActiveTemplate(), 7194); })
      .Press(IDCANCEL);
  // Expected once: the first try to leave the page has no tag and is refused, the second has one
  // and passes.
  responder().ExpectMessage(14158);
  a->Show();
  EXPECT_EQ(a->GetJob().GetJobId(), 0u);
  EXPECT_EQ(tags, (std::vector<std::string>{"WEEK", "COPY1"}));
  EXPECT_EQ(tagBoxOn, (std::vector<bool>{false, true}));
  // Leaving the page stored its values in the action, and Cancel does not take them back. The
  // switch flag is 0 because its box started checked and was pressed once.
  EXPECT_EQ(a->GetTag(), "WEEK");
  EXPECT_EQ(a->GetSwitchAfterRestore(), 0);
}

// ---- The recover action ----

TEST_F(QvrRestoreTest, TheRecoverActionsCommands) {
  const std::string alloc = "allocate channel c1 type disk format '$TAMBER_HOME\\b_%s_%p'; \n";
  const std::string id = "set command id to '0:2HXK0001';\n";
  // Only the whole database has the second page and can take an until line. The tablespace and
  // datafile rows switch the until on as well, and their scripts must still come out without it.
  struct Case {
    QvoType type;
    const char* name;
    bool until;
    int pages;
    std::string expected;
  } cases[] = {
      {16387, "DEMO", true, 2, alloc + id + "set until time 'Feb/14/1998 13:05:00';\r\nrecover  database; "},
      // The until box never checked: no until line, whatever the page showed.
      {16387, "DEMO", false, 2, alloc + id + "recover  database; "},
      {18, "USERS", true, 1, alloc + id + "recover  tablespace 'USERS';"},
      {19, "/u01/app/tamber/data/DEMO/users01.dbf", true, 1, alloc + id + "recover  datafile '" + kUsers01 + "';"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = Action<QvrRecoverAction>(c.type, c.name);
    EXPECT_EQ(a->GetJobType(), 6);
    EXPECT_EQ(a->GetNumPages(), c.pages);
    std::unique_ptr<QvoPropertyPage> first(a->GetPageAt(0));
    EXPECT_EQ(first->GetTemplateId(), 7309u);
    if (c.pages == 2) {
      std::unique_ptr<QvoPropertyPage> second(a->GetPageAt(1));
      EXPECT_EQ(second->GetTemplateId(), 7297u);
    }
    EXPECT_EQ(a->GetPageAt(c.pages), nullptr);
    EXPECT_EQ(a->GetJobBaseName(), GetAppMessage(12080));
    a->SetUntilText("Feb/14/1998 13:05:00");
    a->SetUntilEnabled(c.until ? 1 : 0);
    responder().ExpectMessage(14186);
    ASSERT_TRUE(a->Commit().Succeeded());
    EXPECT_EQ(a->GetCommandText().str(), c.expected);
    EXPECT_EQ(CommandFile(*a), Crlf("run {  \n" + c.expected + "\n} "));
  }
}

TEST_F(QvrRestoreTest, TheRecoverActionAllocatesSeveralChannelsWithoutOption10) {
  plat::srv::sim::SetOption("DEMO", 10, false);
  auto a = Action<QvrRecoverAction>(18, "USERS");
  // The object starts with the default c1, and picking c2 adds to it, which makes two. The pick
  // takes effect at once, so cancelling the sheet does not undo it.
  responder().ExpectSheet(7309).Call([](ModalTarget& t) { Pick(t, 7167, "c2"), t.Press(7121); }).Press(IDCANCEL);
  a->Show();
  CStringList names;
  a->GetChannels(names);
  EXPECT_EQ(names.GetCount(), 2);
}

// ---- End to end ----

TEST_F(QvrRestoreTest, ADamagedDatafileIsRestoredAndRecoveredByTheWizardsJob) {
  InstallTool(TAMBER_PLOV_PROGRAM, "plov");
  // The tablespace backed up by the backup action's job.
  auto backup = Action<QvrBackupAction>(18, "USERS");
  responder().ExpectMessage(14186);
  ASSERT_TRUE(backup->Commit().Succeeded());
  std::string backupOut;
  ASSERT_TRUE(RunJob(*backup, &backupOut)) << backupOut;
  plat::srv::sim::DamageDatafile("DEMO", kUsers01);
  ASSERT_EQ(DatafileState(kUsers01), "RECOVER|1|FILE NOT FOUND");
  EXPECT_FALSE(fs::exists(plat::srv::sim::DatafilePath("DEMO", kUsers01)));  // the file is lost

  // DEMO is open and archiving here, so the wizard starts on 7324 and three presses of Next lead
  // through the datafile and rename pages to the last one.
  auto w = Wizard();
  responder()
      .ExpectSheet(7324)
      .SetCheck(7342, 1)
      .Press(7342)
      .Press(ID_WIZNEXT)
      .Call([](ModalTarget& t) { Pick(t, 7310, kUsers01), t.Press(7121); })
      .Press(ID_WIZNEXT)
      .Press(ID_WIZNEXT)
      .Press(ID_WIZFINISH);
  responder().ExpectDialog(QVR_IDD_SCRIPT_CONFIRM).Press(IDOK);
  responder().ExpectMessage(14186);
  ASSERT_EQ(w->ShowWizard(), ID_WIZFINISH);
  std::string out;
  EXPECT_TRUE(RunJob(*w, &out)) << out;
  EXPECT_NE(out.find("restoring datafile " + kUsers01), std::string::npos) << out;
  EXPECT_NE(out.find("media recovery complete"), std::string::npos) << out;
  EXPECT_EQ(DatafileState(kUsers01), "ONLINE|0|");
  EXPECT_TRUE(fs::is_regular_file(plat::srv::sim::DatafilePath("DEMO", kUsers01)));  // and back on disk
}

// The whole mounted database back to a moment: the tool reads the program's
// until text, and a moment before the oldest backup leaves nothing to restore.
TEST_F(QvrRestoreTest, TheWholeDatabaseIsRestoredUpToAMomentOrNotBeforeItsOldestBackup) {
  InstallTool(TAMBER_PLOV_PROGRAM, "plov");
  auto backup = Action<QvrBackupAction>(16387, "DEMO");
  responder().ExpectMessage(14186);
  ASSERT_TRUE(backup->Commit().Succeeded());
  std::string backupOut;
  ASSERT_TRUE(RunJob(*backup, &backupOut)) << backupOut;
  plat::srv::sim::SetInstanceState("DEMO", InstanceState::Mounted);
  plat::srv::sim::DamageDatafile("DEMO", kUsers02);
  char now[32];
  // Taken after the backup job has ended, so the backup is not later than this moment and may be
  // used for the restore.
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  std::strftime(now, sizeof now, "%m/%d/%Y %H:%M:%S", &tm);
  // The failing case must come first: it leaves the datafile damaged, and the second case then
  // repairs it. The other way round the file would be ONLINE already and the first state could not
  // match.
  struct Case {
    const char* until;
    bool succeeds;
    std::string state;
  } cases[] = {
      {"01/01/2000 00:00:00", false, "RECOVER|1|FILE NOT FOUND"},
      {now, true, "ONLINE|0|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.until);
    auto w = Wizard();
    // The setters take the place of the pages: kind 0 is the whole database, and the until text
    // goes in as a user's entry would. Commit still asks for the confirmation.
    w->SetRestoreKind(0);
    w->SetUntilEnabled(1);
    w->SetUntilText(c.until);
    responder().ExpectDialog(QVR_IDD_SCRIPT_CONFIRM).Press(IDOK);
    responder().ExpectMessage(14186);
    ASSERT_TRUE(w->Commit().Succeeded());
    std::string out;
    EXPECT_EQ(RunJob(*w, &out), c.succeeds) << out;
    EXPECT_EQ(DatafileState(kUsers02), c.state) << out;
    if (!c.succeeds) {
      // The tool prints the moment in its own form, 2000-01-01 for the 01/01/2000 given, so a
      // match shows it understood the date and did not fail for another reason.
      EXPECT_NE(out.find("found to restore before 2000-01-01 00:00:00"), std::string::npos) << out;
    }
  }
  // A datafile that was never damaged must come through the restore of the whole database in order
  // too.
  EXPECT_EQ(DatafileState("/u01/app/tamber/data/DEMO/system01.dbf"), "SYSTEM|0|");
}

TEST_F(QvrRestoreTest, ARestoreWithNoBackupToRestoreFromIsAFailedJob) {
  InstallTool(TAMBER_PLOV_PROGRAM, "plov");
  plat::srv::sim::DamageDatafile("DEMO", kUsers01);
  auto a = Action<QvrRestoreAction>(19, kUsers01.c_str());
  responder().ExpectMessage(14186);
  // The commit succeeds although there is no backup, because the program only writes and submits
  // the script. The lack shows when the tool runs, so it must be looked for in the job's result
  // and output.
  ASSERT_TRUE(a->Commit().Succeeded());
  std::string out;
  EXPECT_FALSE(RunJob(*a, &out)) << out;
  EXPECT_NE(out.find("no backup of datafile " + kUsers01 + " found to restore"), std::string::npos) << out;
  // A failed restore must leave the datafile marked as it was, still in need of recovery.
  EXPECT_EQ(DatafileState(kUsers01), "RECOVER|1|FILE NOT FOUND");
}

}  // namespace
