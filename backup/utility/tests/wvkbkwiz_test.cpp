// The utility backup wizard and its pages walked through the sheet, the
// schedule page, the options wizard and the parameter-file wizard; a backup
// chosen in the wizard runs on the console through the utility stand-in.
#include "wvkbkwiz.h"

#include "plat/ui/cpropertysheet.h"
#include "plat/ui/mmdx32.h"
#include "plat/ui/trace.h"
#include "qvrmessages.h"
#include "qvrtestfiles.h"
#include "wvkbkwizpages.h"
#include "wvkobjecttest.h"
#include "wvkoptwiz.h"
#include "wvkschedulepg.h"

namespace {

namespace fs = std::filesystem;
using plat::ui::ModalInfo;
using plat::ui::ModalKind;
using plat::ui::ModalTarget;
using wvktest::Slurp;
using wvktest::WvkTest;

// Expected texts are looked up by message number, so a comparison follows the message table and
// not one fixed wording.
std::string M(UINT n) { return GetAppMessage(n).str(); }

// One trace line must hold both the assertion text and the source name, so an assertion from
// another source does not count. The trace is searched whole, which is why callers clear it before
// the call they examine.
bool CheckFailed(const char* source) {
  for (const std::string& l : plat::ui::TraceLines())
    if (l.find("Assertion failed") != std::string::npos && l.find(source) != std::string::npos) return true;
  return false;
}

// Runs the wizards modally against the DEMO database. A test queues its answers on responder()
// first and then calls the modal method, which returns once the queued steps have closed the
// window. Register() has to precede Wizard() unless the catalog already holds DEMO, because Init
// otherwise asks about registration and fails.
class WvkBackupWizardTest : public WvkTest {
 protected:
  void SetUp() override {
    WvkTest::SetUp();
    // A fixed zone keeps schedule and restore times independent of the host's setting. tzset()
    // makes the C library take up the changed variable.
    SetEnv("TZ", "UTC");
    tzset();
    qvrtest::InstallHeadingPictures(clientHome(), TAMBER_QVR_DATA_DIR);
  }
  void TearDown() override {
    WvkTest::TearDown();
    // Called after the base teardown, so the C library's zone matches whatever TZ holds by then.
    tzset();
  }
  // DEMO in the utility catalog, as the parameter-file wizard registers it.
  void Register() {
    On("UCAT",
       "INSERT INTO wvk_db (db_id, db_name, db_cid, ts_cid, pfiles) VALUES (7, 'DEMO', 1, 1, '/p/initDEMO.par')");
  }
  // Builds a wizard for a new job: 0 and an empty name, where the reopening test passes 1 and the
  // saved name. A failed Init is recorded but does not stop the test, so the object is returned
  // either way.
  std::unique_ptr<WvkBackupWizard> Wizard() {
    auto w = std::make_unique<WvkBackupWizard>(0, "");
    QvoResult r = w->Init("", doc_->GetSession(), 0);
    EXPECT_TRUE(r.Succeeded()) << r.GetErrorText().str();
    return w;
  }
  // Collects the message boxes from the responder's whole record, in order. The list spans several
  // wizards within a test, so callers note its size beforehand and compare with the size
  // afterwards.
  std::vector<std::string> Messages() {
    std::vector<std::string> out;
    for (const ModalInfo& m : responder().Shown())
      if (m.kind == ModalKind::MessageBox) out.push_back(m.text);
    return out;
  }
};

TEST_F(WvkBackupWizardTest, TheOffsetTextComesFromTheProgramsOneRoutine) {
  // TZ uses the POSIX sign, where a positive offset lies west of Greenwich, so the text has the
  // opposite sign: "IST-5:30" gives "+5.5". In the daylight case 300 - 60 = 240 minutes west,
  // hence "-4", and the all-year rule keeps that result the same on any date. A 45-minute
  // remainder is dropped from the text and raises the assertion.
  struct Case {
    const char* tz;
    const char* text;
    bool failedCheck;
  } cases[] = {{"IST-5:30", "+5.5", false},  // bias -330
               {"NST3:30", "-3.5", false},
               {"UTC0", "+0", false},
               {"XST5XDT4,J1/0,J365/24", "-4", false},  // bias 300, daylight -60, all year
               {"NPT-5:45", "+5", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tz);
    SetEnv("TZ", c.tz);
    // Without this an assertion left by an earlier call could satisfy or spoil the check for this
    // zone.
    plat::ui::ClearTrace();
    // The old content shows that the routine replaces the text and does not append to it.
    CString text = "stale";
    EXPECT_TRUE(WvkSchedulePg::GetGMTOffsetText(text));
    EXPECT_EQ(text.str(), c.text);
    EXPECT_EQ(CheckFailed("wvkschpg"), c.failedCheck);
  }
}

TEST_F(WvkBackupWizardTest, ControlErrorsNameTheirMessages) {
  // Code 7 is outside the control's own range and gets 8508, the same message as 0x800A03EF, so an
  // unknown error still has a text.
  struct Case {
    uint32_t code;
    UINT message;
  } cases[] = {{0x800A03E8u, 8504}, {0x800A03E9u, 8505}, {0x800A03EAu, 8503}, {0x800A03EBu, 8500}, {0x800A03ECu, 8501},
               {0x800A03EDu, 8506}, {0x800A03EEu, 8502}, {0x800A03F0u, 8507}, {0x800A03EFu, 8508}, {7u, 8508}};
  for (const Case& c : cases) EXPECT_EQ(WvkSchedulePg::GetScheduleErrorMessage(SCODE(c.code)), c.message) << c.code;
  plat::ui::ClearTrace();
  // Zero means no error, so asking for its message is a caller's mistake: the result is 0 and an
  // assertion is traced.
  EXPECT_EQ(WvkSchedulePg::GetScheduleErrorMessage(0), 0u);
  EXPECT_TRUE(CheckFailed("wvkschpg"));
}

// An unregistered database: the question, then the parameter-file wizard
// registers it through a console job run by the utility stand-in; the backup
// wizard itself refuses silently.
TEST_F(WvkBackupWizardTest, AnUnregisteredDatabaseIsRegisteredThroughTheParameterFileWizard) {
  fs::create_directories(clientHome() + "/bin");
  // The program must be in the client home's bin directory before the job is submitted.
  // Overwriting lets the copy succeed when a file is already there.
  fs::copy_file(TAMBER_WVK_PROGRAM, clientHome() + "/bin/wvk", fs::copy_options::overwrite_existing);
  const std::string pfile = WriteFile("initDEMO.par", "db_name = DEMO\n");
  std::string shownFiles, finishText, summary;
  // The whole chain is queued before Init, which opens these windows itself: the question, the
  // parameter-file sheet, the script confirmation and the closing message box.
  responder().ExpectMessageText("not registered in the utility catalog").Answer(IDOK);
  responder()
      .ExpectSheet(WVK_IDD_PARAMFILE)
      .Call([&](ModalTarget& t) {
        shownFiles = t.GetText(30297);
        finishText = t.GetText(WVK_ID_WIZFINISH);
      })
      .SetText(30297, pfile)
      .Press(WVK_ID_WIZFINISH);
  responder()
      .ExpectDialog(WVK_IDD_SCRIPT_CONFIRM)
      .Call([&](ModalTarget& t) { summary = t.GetText(WVK_IDC_SCRIPT_SUMMARY); })
      .Press(IDOK);
  responder().ExpectMessage(14186);
  auto w = std::make_unique<WvkBackupWizard>(0, "");
  QvoResult r = w->Init("", doc_->GetSession(), 0);
  // Init reports failure even though the registration was submitted, because the job does that
  // work separately and this wizard does not go on. Cause 2 goes with a failure that shows no box
  // of its own.
  EXPECT_TRUE(r.Failed());
  EXPECT_EQ(r.GetCause(), 2);
  EXPECT_EQ(responder().Pending(), 0u);
  // The field starts with the unexpanded pattern; the test then replaces it with a real path.
  EXPECT_EQ(shownFiles, "?/dbs/init@.qmr");
  EXPECT_EQ(finishText, "&Register");
  // A find result of 0 means the summary begins with this text. The last four characters are cut
  // off here and compared on their own below.
  EXPECT_EQ(summary.substr(0, summary.size() - 4)
                .find("The database is registered in the utility catalog by the job " + M(13016)),
            0u)
      << summary;
  EXPECT_EQ(summary.substr(summary.size() - 4), "\r\n\r\n");
  // The catalog row is written by the job and not by Init, so the query has to wait for the job to
  // end.
  EXPECT_TRUE(WaitForJobs());
  plat::srv::Rows reg = On("UCAT", "SELECT db_name, pfiles FROM wvk_db");
  ASSERT_EQ(reg.count(), 1u);
  EXPECT_EQ(reg.at(0, 0), "DEMO");
  EXPECT_EQ(reg.at(0, 1), pfile);
  // Registered now: the backup wizard starts.
  auto again = Wizard();
  EXPECT_EQ(again->GetJobKind(), WVK_JOB_BACKUP);
  EXPECT_EQ(again->IsBackupJob(), 1);
  // Just the leading part of the generated name is compared, cut to the length of message 12083,
  // so whatever follows it may vary.
  EXPECT_EQ(again->GetJobName().Left(GetAppMessage(12083).GetLength()), CString(GetAppMessage(12083)));
}

TEST_F(WvkBackupWizardTest, TheParameterFileWizardRefusesADatabaseThatIsNotOpen) {
  plat::srv::sim::SetInstanceState("DEMO", plat::srv::InstanceState::Mounted);
  // The document is refreshed after the simulated state changes and before a wizard is initialised
  // from it.
  doc_->RefreshDatabaseStatus();
  responder().ExpectMessage(13054);
  // The parameter-file wizard is used directly here, so its own refusal is seen without the
  // registration question in front of it.
  WvkParamFileWizard w(0, "");
  QvoResult r = w.Init("", doc_->GetSession(), 0);
  EXPECT_TRUE(r.Failed());
  EXPECT_EQ(r.GetCause(), 2);
  EXPECT_EQ(responder().Pending(), 0u);
}

// The whole-database online backup walked page by page writes the parameter
// file of the job object byte for byte and runs on the console.
TEST_F(WvkBackupWizardTest, AWholeDatabaseBackupIsWrittenAndRunByTheUtility) {
  Register();
  fs::create_directories(clientHome() + "/bin");
  fs::copy_file(TAMBER_WVK_PROGRAM, clientHome() + "/bin/wvk", fs::copy_options::overwrite_existing);
  auto w = Wizard();
  std::vector<int> pages;
  // Records the active page's template. It runs once before the first Next and once after each of
  // the five, which gives the six ids compared below.
  auto page = [&](ModalTarget& t) { pages.push_back(t.ActiveTemplate()); };
  std::string summary;
  responder()
      .ExpectSheet(WVK_IDD_DBSTATE)
      .Call(page)
      .Press(WVK_ID_WIZNEXT)
      .Call(page)
      .SetCheck(30238, 0)
      .Press(WVK_ID_WIZNEXT)
      .Call(page)
      .SetCheck(30076, 1)
      .Press(WVK_ID_WIZNEXT)
      .Call(page)
      .Press(WVK_ID_WIZNEXT)
      .Call(page)
      .Press(WVK_ID_WIZNEXT)
      .Call(page)
      .SetText(30258, "Nightly0001")
      .Press(WVK_ID_WIZFINISH);
  responder()
      .ExpectDialog(WVK_IDD_SCRIPT_CONFIRM)
      .Call([&](ModalTarget& t) { summary = t.GetText(WVK_IDC_SCRIPT_SUMMARY); })
      .Press(IDOK);
  responder().ExpectMessage(14186);
  // DoWizard returns after Finish has gone through the confirmation and the message box, so both
  // had to be queued above.
  EXPECT_EQ(w->DoWizard(), ID_WIZFINISH);
  EXPECT_EQ(pages, (std::vector<int>{30278, 30272, 30221, 30344, 30316, 30239}));
  EXPECT_EQ(w->GetSchedule(), "/R=I");
  // Stops the test here if no input file exists, since the next line reads the first one.
  ASSERT_GE(w->GetJob().GetInputFiles().GetCount(), 1);
  EXPECT_EQ(Slurp(w->GetJob().GetInputFiles().GetAt(0).str()), Golden("wvke_database_online.txt"));
  const std::string six = "      ", crlf = "\r\n";
  // Only the start and the end of the summary are compared; what lies between them is left
  // unchecked. The six blanks are the indent of the detail lines.
  const std::string head = M(12089) + "\t\tNightly0001" + crlf + M(12090) + "\t" + M(13028) + crlf + crlf + M(12091) +
                           "\t\t" + M(12092) + M(12093) + crlf + crlf + M(12097) + crlf + six + M(14104) + crlf + "\t" +
                           M(14105) + crlf + six + M(14062) + crlf + crlf + six;
  EXPECT_EQ(summary.substr(0, head.size()), head);
  const std::string tail = crlf + six + M(12099) + M(14000);
  // Guards the unsigned subtraction below: a summary shorter than the tail would wrap to a huge
  // position.
  ASSERT_GE(summary.size(), tail.size());
  EXPECT_EQ(summary.substr(summary.size() - tail.size()), tail);
  EXPECT_TRUE(WaitForJobs());
  // The console's output is kept so that a failed run prints it with the assertion.
  const auto [ok, out] = qvrtest::RunsOf(*console_, w->GetJob().GetJobId());
  EXPECT_TRUE(ok) << out;
  // The catalog row proves that the utility carried out the job with the online choice, beyond the
  // console reporting success.
  plat::srv::Rows b = On("UCAT", "SELECT kind, mode FROM wvk_backup");
  ASSERT_EQ(b.count(), 1u) << out;
  EXPECT_EQ(b.at(0, 0), "backup");
  EXPECT_EQ(b.at(0, 1), "online");
}

// Next follows the database's archive mode and state, the online choice and
// the scope; Back retraces the pages left.
TEST_F(WvkBackupWizardTest, NextFollowsTheArchivedLogOfferAndTheScope) {
  Register();
  struct Case {
    const char* name;
    bool archiveLog;
    // Presses the buttons from the first page up to the page under test, two Nexts in each case,
    // with the scope or offline choice made in between.
    std::function<void(plat::ui::Expectation&)> steps;
    // The first page, the choice page and the page the second Next leads to. The middle entry is
    // not read below, where 30272 is written out.
    std::vector<int> pages;
  } cases[] = {
      {"open, archiving, tablespaces",
       true,
       [](plat::ui::Expectation& e) { e.Press(WVK_ID_WIZNEXT).Press(7301).Press(WVK_ID_WIZNEXT); },
       {30278, 30272, 30273}},
      {"open, archiving, datafiles",
       true,
       [](plat::ui::Expectation& e) { e.Press(WVK_ID_WIZNEXT).Press(7302).Press(WVK_ID_WIZNEXT); },
       {30278, 30272, 30220}},
      {"open, archiving, logs only",
       true,
       [](plat::ui::Expectation& e) { e.Press(WVK_ID_WIZNEXT).Press(7303).Press(WVK_ID_WIZNEXT); },
       {30278, 30272, 30221}},
      {"open, archiving, offline",
       true,
       [](plat::ui::Expectation& e) { e.Press(30305).Press(WVK_ID_WIZNEXT).Press(WVK_ID_WIZNEXT); },
       {30278, 30272, 30344}},
      {"open, not archiving",
       false,
       [](plat::ui::Expectation& e) { e.Press(WVK_ID_WIZNEXT).Press(WVK_ID_WIZNEXT); },
       {30278, 30272, 30344}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plat::srv::sim::SetArchiveMode("DEMO", c.archiveLog);
    doc_->RefreshDatabaseStatus();
    auto w = Wizard();
    std::vector<int> pages;
    auto& e = responder().ExpectSheet(WVK_IDD_DBSTATE);
    e.Call([&](ModalTarget& t) { pages.push_back(t.ActiveTemplate()); });
    c.steps(e);
    auto look = [&](ModalTarget& t) { pages.push_back(t.ActiveTemplate()); };
    // Looks at the page reached, then at the two pages Back returns to. For the tablespace case
    // this gives 30278, 30273, 30272, 30278, the first entry coming from the look before the
    // steps.
    e.Call(look).Press(WVK_ID_WIZBACK).Call(look).Press(WVK_ID_WIZBACK).Call(look).Press(IDCANCEL);
    EXPECT_EQ(w->DoWizard(), IDCANCEL);
    std::vector<int> want = {c.pages[0], c.pages[2], 30272, 30278};
    EXPECT_EQ(pages, want);
    // The expected choice depends on the case's name: a name containing "offline" expects 1, so
    // renaming a case can change the result. Without archiving 1 is expected although no offline
    // button was pressed.
    EXPECT_EQ(w->GetOffline(), c.archiveLog && std::string(c.name).find("offline") == std::string::npos ? 0 : 1);
    // Both entries pushed by the two Nexts must have been popped by the two Backs, even though the
    // wizard ends by Cancel.
    EXPECT_EQ(w->GetVisitedPageCount(), 0u);
  }
}

TEST_F(WvkBackupWizardTest, TheSavePageRefusesBadNamesAndAJobNeitherSavedNorSubmitted) {
  Register();
  // The first two names fail with submission on, so the name is what is refused. The third name is
  // acceptable and fails because submission is off and the job is not saved either.
  struct Case {
    const char* name;
    int submit;
    UINT message;
  } cases[] = {{"Night@ly", 1, 14019}, {"", 1, 14020}, {"Nightly", 0, 14021}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    auto w = Wizard();
    int stayed = 0;
    auto& e = responder().ExpectSheet(WVK_IDD_DBSTATE);
    // Five Nexts with the default choices lead from the state page to the save page, by way of the
    // archived logs, filter and schedule pages.
    for (int i = 0; i < 5; ++i) e.Press(WVK_ID_WIZNEXT);
    e.SetText(30258, c.name).SetCheck(30233, c.submit).Press(WVK_ID_WIZFINISH);
    // A refused Finish leaves the sheet open on the same page, so Cancel is needed to end
    // DoWizard.
    e.Call([&](ModalTarget& t) { stayed = t.ActiveTemplate(); }).Press(IDCANCEL);
    responder().ExpectMessage(c.message);
    EXPECT_EQ(w->DoWizard(), IDCANCEL);
    EXPECT_EQ(stayed, WVK_IDD_SAVESUBMIT);
    EXPECT_EQ(responder().Pending(), 0u);
    // The refusal has to come before a parameter file is written, or a file would be left behind.
    EXPECT_TRUE(TempFiles().empty());
  }
}

// In debug mode the schedule page lets only "/R=I" through; a string the
// control refuses at start shows one box and leaves "/R=I" in the control.
TEST_F(WvkBackupWizardTest, TheSchedulePageMovesTheStringAndRefusesOthersInDebugMode) {
  using namespace plat::ui;
  Register();
  {
    doc_->SetDebugMode(TRUE);
    auto w = Wizard();
    std::string afterRefusal;
    int stayed = 0;
    auto& e = responder().ExpectSheet(WVK_IDD_DBSTATE);
    // Four Nexts with the default choices end on the schedule page.
    for (int i = 0; i < 4; ++i) e.Press(WVK_ID_WIZNEXT);
    e.Select(kScheduleRepeat, 1)
        .SetText(kScheduleStartDate, "20270105")
        .SetText(kScheduleStartTime, "06:30")
        .Press(WVK_ID_WIZNEXT)
        .Call([&](ModalTarget& t) {
          // Both values are read while the page is still open: the Next was refused and the object
          // keeps its old string. Choosing entry 0 afterwards makes the string "/R=I" again and
          // the next page opens.
          stayed = t.ActiveTemplate();
          afterRefusal = w->GetSchedule().str();
        })
        .Select(kScheduleRepeat, 0)
        .Press(WVK_ID_WIZNEXT)
        .Call([&](ModalTarget& t) { EXPECT_EQ(t.ActiveTemplate(), WVK_IDD_SAVESUBMIT); })
        .Press(IDCANCEL);
    responder().ExpectMessage(13007);
    // Answering No keeps the user on the page with the entry as typed, so the test can correct it.
    responder().ExpectMessage(8509).Answer(IDNO);
    const size_t before = Messages().size();
    EXPECT_EQ(w->DoWizard(), IDCANCEL);
    // The control reports no error: the box has an empty detail text.
    const std::vector<std::string> shown = Messages();
    ASSERT_GE(shown.size(), before + 1);
    // A refusal on leaving ends with message 8511, while a refusal on entering, tested below, ends
    // with 8510.
    EXPECT_EQ(shown.back(), "The schedule cannot be used: \r\n" + M(8511));
    EXPECT_EQ(stayed, WVK_IDD_SCHEDULE);
    EXPECT_EQ(afterRefusal, "/R=I");
    EXPECT_EQ(w->GetSchedule(), "/R=I");
    EXPECT_EQ(responder().Pending(), 0u);
    // Debug mode belongs to the shared document, so it must be off before the later blocks, one of
    // which expects a daily schedule to pass.
    doc_->SetDebugMode(FALSE);
  }
  // The strings the control refuses, as for the release-8 page.
  struct Case {
    const char* stored;
    // The message for the control's error, shown in the middle of the box. An interval of 00 gives
    // 8506, an empty string 8504, a missing start time 8503, a trailing slash 8507, a short end
    // date 8500 and day 9 of the week 8502.
    UINT detail;
  } cases[] = {{"/R=D/IN=00/SD=20270105/ST=06:30", 8506},
               {"", 8504},
               {"/R=O/SD=20270105", 8503},
               {"/R=O/SD=20270105/ST=06:30/", 8507},
               {"/R=O/SD=20270105/ST=06:30/ED=2027", 8500},
               {"/R=W/DAY=9/SD=20270105/ST=06:30", 8502}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    const size_t before = Messages().size();
    auto w = Wizard();
    // The object takes the string without checking it, so the refusal first appears when the page
    // loads it into the control.
    w->SetSchedule(c.stored);
    std::string kind, stored;
    responder().ExpectMessage(8509).Answer(IDOK);
    auto& e = responder().ExpectSheet(WVK_IDD_DBSTATE);
    for (int i = 0; i < 4; ++i) e.Press(WVK_ID_WIZNEXT);
    // At this point the control and the object differ: the control already shows the immediate
    // entry while the object still holds the refused string. The next press writes the control's
    // string over it.
    e.Call([&](ModalTarget& t) {
       kind = t.GetText(kScheduleRepeat);
       stored = w->GetSchedule().str();
     })
        .Press(WVK_ID_WIZNEXT)
        .Press(IDCANCEL);
    EXPECT_EQ(w->DoWizard(), IDCANCEL);
    EXPECT_EQ(kind, "Immediately");
    EXPECT_EQ(stored, c.stored);  // nothing written until the page is left
    EXPECT_EQ(w->GetSchedule(), "/R=I");
    const std::vector<std::string> shown = Messages();
    // Exactly one box more than before, so leaving the page with the replaced string raises no
    // second one.
    ASSERT_EQ(shown.size(), before + 1);
    EXPECT_EQ(shown.back(), "The schedule cannot be used: " + M(c.detail) + "\r\n" + M(8510));
  }
  {
    auto w = Wizard();
    auto& e = responder().ExpectSheet(WVK_IDD_DBSTATE);
    for (int i = 0; i < 4; ++i) e.Press(WVK_ID_WIZNEXT);
    e.Select(kScheduleRepeat, 2)
        .SetText(kScheduleInterval, "03")
        .SetText(kScheduleStartDate, "20270105")
        .SetText(kScheduleStartTime, "06:30")
        .Press(WVK_ID_WIZNEXT)
        .Press(IDCANCEL);
    EXPECT_EQ(w->DoWizard(), IDCANCEL);
    // The string is put together from the fields in order: entry 2 gives /R=D, then the interval,
    // start date and start time as typed.
    EXPECT_EQ(w->GetSchedule(), "/R=D/IN=03/SD=20270105/ST=06:30");
  }
}

// The options wizard edits a copy: Cancel leaves the job as it was, OK
// copies the choices back; each page refuses what it must.
TEST_F(WvkBackupWizardTest, TheOptionsWizardCopiesBackOnlyOnOkAndRefusesBadValues) {
  Register();
  auto w = Wizard();
  // Selected datafiles are what bring up the file groups page; without them the wizard would have
  // two pages and start with I/O.
  w->AddDatafileEntry("/d/users01.dbf", "USERS");
  w->AddDatafileEntry("/d/tools01.dbf", "TOOLS");
  w->SelectAllDatafiles();
  {
    WvkOptionsWizard o(w.get());
    EXPECT_EQ(o.GetNumPages(), 3);  // file groups, I/O, checks
    responder().ExpectSheet(WVK_IDD_OPT_MUX).SelectPage(2).SetCheck(30234, 1).Press(IDCANCEL);
    EXPECT_EQ(o.RunPropertySheet(30014), IDCANCEL);
    // The box was ticked in the wizard's copy, which Cancel throws away.
    EXPECT_EQ(w->GetChecksum(), 0);
  }
  struct Case {
    const char* what;
    std::function<void(plat::ui::Expectation&)> steps;
    std::string message;  // empty: accepted
  } cases[] = {
      {"buffer below the tape size",
       [](plat::ui::Expectation& e) { e.SelectPage(1).SetText(30323, "64").SetText(30356, "128"); }, M(13008)},
      {"out of range", [](plat::ui::Expectation& e) { e.SelectPage(1).SetText(30353, "65"); }, "1 and 64"},
      {"a separator", [](plat::ui::Expectation& e) { e.SelectPage(1).SetText(30318, "1,024"); }, "integer"},
      {"first group empty", [](plat::ui::Expectation& e) { e.SetCheck(30231, 1).Press(30363); }, M(13052)},
      {"second group empty",
       [](plat::ui::Expectation& e) { e.SetCheck(30231, 1).Press(30363).Select(30366, 0).Press(30091).Press(30363); },
       M(13056)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WvkOptionsWizard o(w.get());
    bool stayed = false;
    auto& e = responder().ExpectSheet(WVK_IDD_OPT_MUX);
    c.steps(e);
    // OK is refused, so the sheet must still be open when the step after it looks; Cancel then
    // closes it.
    e.Press(IDOK).Call([&](ModalTarget& t) { stayed = t.IsOpen(); }).Press(IDCANCEL);
    responder().ExpectMessageText(c.message);
    EXPECT_EQ(o.RunPropertySheet(30014), IDCANCEL);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(responder().Pending(), 0u);
  }
  // The cases typed 64 for the buffer and ticked grouping, yet the job keeps 128 and no grouping,
  // because a refused OK copies nothing back.
  EXPECT_EQ(w->GetOptions().bufferSize, 128);
  EXPECT_EQ(w->GetMultiplexing(), 0);
  // Accepted: one group with a file, checksums, a larger buffer.
  {
    WvkOptionsWizard o(w.get());
    responder()
        .ExpectSheet(WVK_IDD_OPT_MUX)
        .SetCheck(30231, 1)
        .Press(30363)
        .Select(30366, 0)
        .Press(30091)
        .SelectPage(1)
        .SetText(30323, "256")
        .SelectPage(2)
        .SetCheck(30234, 1)
        .Press(IDOK);
    // The sheet is opened through the filter page this time, which shows that RunOptions leads to
    // the same wizard and passes its result on.
    WvkFilterPg filter(5, w.get());
    EXPECT_EQ(filter.RunOptions(), IDOK);
  }
  EXPECT_EQ(w->GetChecksum(), 1);
  EXPECT_EQ(w->GetOptions().bufferSize, 256);
  EXPECT_EQ(w->GetMultiplexing(), 1);
  ASSERT_EQ(w->GetMuxGroups().GetCount(), 1);
  EXPECT_EQ(w->GetMuxGroups().GetGroupAt(0)->GetCount(), 1);
}

TEST_F(WvkBackupWizardTest, TheOptionsPagesFollowTheJobKind) {
  Register();
  auto w = Wizard();
  struct Case {
    int kind;
    bool selected;
    int pages;
    UINT first;
  } cases[] = {{WVK_JOB_BACKUP, false, 2, WVK_IDD_OPT_IO},
               {WVK_JOB_BACKUP, true, 3, WVK_IDD_OPT_MUX},
               {WVK_JOB_RESTORE, false, 3, WVK_IDD_OPT_TIME},
               {WVK_JOB_REGISTER, false, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    w->SetJobKind(c.kind);
    // The same object serves all cases, so the entries are rebuilt to keep one case's selection
    // out of the next.
    w->ClearDatafileEntries();
    w->AddDatafileEntry("/d/users01.dbf", "USERS");
    if (c.selected) w->SelectAllDatafiles();
    WvkOptionsWizard o(w.get());
    EXPECT_EQ(o.GetNumPages(), c.pages);
    EXPECT_EQ(o.GetSource(), w.get());
    // A register job has no option pages, so there is no first page to ask for.
    if (c.pages) {
      // GetPageAt hands over a new page; with no sheet to take it, the test has to delete it.
      std::unique_ptr<QvoPropertyPage> p(o.GetPageAt(0));
      EXPECT_EQ(p->GetTemplateId(), c.first);
    }
  }
  // The size spins double and halve.
  EXPECT_EQ(16 + WvkOptIoPg::SizeSpinStep(16, TRUE), 32);
  EXPECT_EQ(32 + WvkOptIoPg::SizeSpinStep(32, FALSE), 16);
  // The function returns the change and not the new size. Halving 9 in whole numbers gives 4, so
  // the step is -5.
  EXPECT_EQ(9 + WvkOptIoPg::SizeSpinStep(9, FALSE), 4);
}

// Clicking the arrows of the I/O page's size spins doubles and halves the
// value in the edit (within the range), while the parallel spin steps by
// one; what the edits show is what OK stores.
TEST_F(WvkBackupWizardTest, TheSizeSpinsDoubleAndHalveWhenClicked) {
  Register();
  auto w = Wizard();
  // The options are copied, four fields are changed and the whole set is written back, so the
  // remaining options keep their values.
  WvkObject::Options start = w->GetOptions();
  start.parallel = 2;
  start.diskIoSize = 64;
  start.tapeIoSize = 16;
  start.bufferSize = 16384;
  w->SetOptions(start);
  std::vector<std::string> seen;
  responder()
      .ExpectSheet(WVK_IDD_OPT_IO)
      .Spin(30371, 1)    // disk: 64 -> 128
      .Spin(30384, -3)   // tape: 16 -> 8, then held at the lower end
      .Spin(30373, 1)    // buffer: held at the upper end
      .Spin(30368, 2)    // parallel: 2 -> 4
      .Call([&](ModalTarget& t) {
        // Read in the order disk, tape, buffer, parallel, which is also the order of the expected
        // list.
        for (int id : {30318, 30356, 30323, 30353}) seen.push_back(t.GetText(id));
      })
      .Spin(30371, -2)   // disk: 128 -> 64 -> 32
      .Press(IDOK);
  WvkFilterPg filter(5, w.get());
  ASSERT_EQ(filter.RunOptions(), IDOK);
  EXPECT_EQ(seen, (std::vector<std::string>{"128", "8", "16384", "4"}));
  // Differs from the 128 seen earlier because two more downward clicks follow that look: 128, 64,
  // 32.
  EXPECT_EQ(w->GetOptions().diskIoSize, 32);
  EXPECT_EQ(w->GetOptions().tapeIoSize, 8);
  EXPECT_EQ(w->GetOptions().bufferSize, 16384);
  EXPECT_EQ(w->GetOptions().parallel, 4);
}

// The restore time page: a time after the recovery time (13006), a backup
// host asked for but not named (13009).
TEST_F(WvkBackupWizardTest, TheRestoreTimePageRefusesALateTimeAndAMissingHost) {
  Register();
  auto w = Wizard();
  w->SetJobKind(WVK_JOB_RESTORE);
  w->SetBackupJob(0);
  const time_t recover = 1798761600;  // 2027-01-01 00:00 UTC
  w->SetRecoverTime(1, recover);
  // The second case sets its time an hour before the recovery time, so it passes the time check
  // and the missing host is what gets refused.
  struct Case {
    const char* what;
    time_t toTime;
    std::function<void(plat::ui::Expectation&)> steps;
    UINT message;
  } cases[] = {{"a day late", recover + 86400, [](plat::ui::Expectation& e) { e.SetCheck(30350, 1); }, 13006},
               {"no host", recover - 3600, [](plat::ui::Expectation& e) { e.SetCheck(30347, 1); }, 13009}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w->SetToTime(1, c.toTime);
    WvkOptionsWizard o(w.get());
    auto& e = responder().ExpectSheet(WVK_IDD_OPT_TIME);
    c.steps(e);
    e.Press(IDOK).Press(IDCANCEL);
    responder().ExpectMessage(c.message);
    EXPECT_EQ(o.RunPropertySheet(30014), IDCANCEL);
    EXPECT_EQ(responder().Pending(), 0u);
  }
  // The backup host box was ticked in the second case, but the refused OK and the Cancel left the
  // job unchanged.
  EXPECT_EQ(w->GetUseBackupHost(), 0);
}

// The tablespace page: an empty choice is refused (14018); a chosen
// tablespace marks its datafile records when the page is left.
TEST_F(WvkBackupWizardTest, TheTablespacePageRefusesAnEmptyChoiceAndMarksTheChosenFiles) {
  Register();
  auto w = Wizard();
  CStringList names;
  w->GetTablespaceNames(names);
  // With one tablespace the count of wrongly marked files below would prove nothing.
  ASSERT_GE(names.GetCount(), 2);
  int stayed = 0, next = 0;
  // The first choice is made and taken back, then made again. If taking it back left a trace, the
  // list of chosen tablespaces would hold more than the one name expected below.
  responder()
      .ExpectSheet(WVK_IDD_DBSTATE)
      .Press(WVK_ID_WIZNEXT)
      .Press(7301)
      .Press(WVK_ID_WIZNEXT)
      .Press(WVK_ID_WIZNEXT)  // nothing chosen
      .Call([&](ModalTarget& t) { stayed = t.ActiveTemplate(); })
      .Select(7303, 0)
      .Press(30091)
      .Press(30051)  // back out again
      .Select(7303, 0)
      .Press(30091)
      .Press(WVK_ID_WIZNEXT)
      .Call([&](ModalTarget& t) { next = t.ActiveTemplate(); })
      .Press(IDCANCEL);
  responder().ExpectMessage(14018);
  EXPECT_EQ(w->DoWizard(), IDCANCEL);
  EXPECT_EQ(responder().Pending(), 0u);
  EXPECT_EQ(stayed, WVK_IDD_TABLESPACESEL);
  EXPECT_EQ(next, WVK_IDD_ARCHIVEDLOG);
  CStringList picked;
  w->GetTablespaces(picked);
  ASSERT_EQ(picked.GetCount(), 1);
  const CString ts = picked.GetHead();
  // Entries are counted by their selection flag, apart for the chosen tablespace and the rest. A
  // tablespace may own several files, so the first count has to be above 0 and not exactly 1.
  int marked = 0, others = 0;
  const CObList& entries = w->GetDatafileEntries();
  for (POSITION p = entries.GetHeadPosition(); p;) {
    auto* e = static_cast<WvkDatafileEntry*>(entries.GetNext(p));
    if (e->GetTablespaceName() == ts)
      marked += e->IsSelected();
    else
      others += e->IsSelected();
  }
  EXPECT_GT(marked, 0);
  EXPECT_EQ(others, 0);
}

// A database that is down: the online choice is open, a new job starts
// offline and skips the archived log page; online offers it.
TEST_F(WvkBackupWizardTest, ADatabaseThatIsDownStartsOfflineAndOnlineOffersTheArchivedLogs) {
  Register();
  plat::srv::sim::SetInstanceState("DEMO", plat::srv::InstanceState::Down);
  doc_->RefreshDatabaseStatus();
  // Queued before Wizard(), because the box appears while Init runs and not in the sheet.
  responder().ExpectMessage(14102);  // the job object cannot read the archive of a database that is down
  auto w = Wizard();
  std::vector<int> pages;
  // Neither 0 nor 1, so a step that never ran cannot pass for a real choice.
  int offlineAtStart = -1;
  auto look = [&](ModalTarget& t) { pages.push_back(t.ActiveTemplate()); };
  // The first pass keeps the offline start and lands on the filter page. Two Backs return to the
  // state page, 30304 switches to online, and the same two Nexts now stop at the archived logs.
  responder()
      .ExpectSheet(WVK_IDD_DBSTATE)
      .Call([&](ModalTarget&) { offlineAtStart = w->GetOffline(); })
      .Press(WVK_ID_WIZNEXT)
      .Press(WVK_ID_WIZNEXT)
      .Call(look)
      .Press(WVK_ID_WIZBACK)
      .Press(WVK_ID_WIZBACK)
      .Press(30304)
      .Press(WVK_ID_WIZNEXT)
      .Press(WVK_ID_WIZNEXT)
      .Call(look)
      .Press(IDCANCEL);
  EXPECT_EQ(w->DoWizard(), IDCANCEL);
  EXPECT_EQ(offlineAtStart, 1);
  EXPECT_EQ(pages, (std::vector<int>{WVK_IDD_FILTER, WVK_IDD_ARCHIVEDLOG}));
  EXPECT_EQ(w->GetOffline(), 0);
}

// A saved job reopened from the job library keeps its scope and choice: the
// tablespace page shows the saved name as chosen and only the rest as
// available.
TEST_F(WvkBackupWizardTest, AReopenedJobShowsItsSavedChoice) {
  Register();
  std::vector<std::string> all;
  {
    // The inner block ends the first wizard before the job is reopened, so what the second one
    // shows has to come from the library.
    auto w = Wizard();
    CStringList names;
    w->GetTablespaceNames(names);
    for (POSITION p = names.GetHeadPosition(); p;) all.push_back(names.GetNext(p).str());
    ASSERT_GE(all.size(), 2u);
    w->SetJobName("Weekly0001");
    w->SetBackupScope(1);
    // The second name is saved, not the first, so a page that merely showed the first entry would
    // fail.
    w->AddTablespace(all[1].c_str());
    QvoResult r;
    ASSERT_EQ(w->SaveJob(r), 1) << r.GetErrorText().str();
  }
  auto w = std::make_unique<WvkBackupWizard>(1, "Weekly0001");
  ASSERT_TRUE(w->Init("", doc_->GetSession(), 0).Succeeded());
  EXPECT_EQ(w->GetJobName(), "Weekly0001");
  int page = 0;
  std::string chosen;
  std::vector<std::string> available;
  auto& e = responder().ExpectSheet(WVK_IDD_DBSTATE);
  e.Press(WVK_ID_WIZNEXT).Press(WVK_ID_WIZNEXT).Call([&](ModalTarget& t) { page = t.ActiveTemplate(); });
  // On this page 7302 and 7303 are the chosen and available lists; on the choice page the same
  // numbers are buttons. A list's text is that of its selected entry, so an entry is selected
  // before it is read.
  e.Select(7302, 0).Call([&](ModalTarget& t) { chosen = t.GetText(7302); });
  // Reads one entry fewer than there are tablespaces, since the saved one must be missing from the
  // available list.
  for (size_t i = 0; i + 1 < all.size(); ++i)
    e.Select(7303, int(i)).Call([&](ModalTarget& t) { available.push_back(t.GetText(7303)); });
  e.Press(IDCANCEL);
  EXPECT_EQ(w->DoWizard(), IDCANCEL);
  EXPECT_EQ(page, WVK_IDD_TABLESPACESEL);
  EXPECT_EQ(chosen, all[1]);
  ASSERT_EQ(available.size(), all.size() - 1);
  for (const std::string& name : available) EXPECT_NE(name, all[1]);
}

}  // namespace
