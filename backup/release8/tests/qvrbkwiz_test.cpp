// The release-8 backup wizard's object on DEMO: its visited pages, the
// summary the confirm dialog shows, and the commit that writes the command
// file and the job script.
#include "qvrbkwiz.h"

#include <cstdio>

#include "plat/admin/qmrtrace.h"
#include "plat/ui/controls.h"
#include "plat/ui/cpropertypage.h"
#include "plat/ui/cpropertysheet.h"
#include "qvrjobprogressdlg.h"
#include "qvrobjecttest.h"
#include "qvrscriptconfirmdlg.h"
#include "qvrtestfiles.h"

namespace {

using namespace qvrtest;

// Reads an expected file from the test data folder, whose path the build supplies as a macro.
std::string Golden(const std::string& name) { return Slurp(std::string(TAMBER_QVR_TEST_DATA) + "/" + name); }

// Runs the backup wizard's object against DEMO with scripted answers to its dialogs. Wizard()
// supplies an initialised object, and the tests then set choices, queue the answers and call
// Commit or the summary methods directly.
class QvrBackupWizardTest : public QvrObjectRun {
 protected:
  // Returns a wizard that is ready to commit: initialised on the document's session, named and
  // given channel c1. The repository and its channel record are made on the first call only, so a
  // test may ask for several wizards.
  std::unique_ptr<QvrBackupWizard> Wizard() {
    if (!repository_) {
      repository_ = AddRepository();
      AddChannel(repository_, {"c1", "b_%s_%p", "$TAMBER_HOME\\", "DISK", "", "", "", "", "", ""});
    }
    auto w = std::make_unique<QvrBackupWizard>();
    QvoResult r = w->Init("", doc_->GetSession(), 0);
    EXPECT_TRUE(r.Succeeded()) << r.GetErrorText().str();
    // Init named the job as the wizard does; these tests name theirs in turn.
    char name[24];
    // The counter starts at 0 for each test, so the first wizard is Nightly0001 and the second
    // Nightly0002. The expected texts rely on these fixed names.
    std::snprintf(name, sizeof name, "Nightly%04d", ++jobs_);
    w->SetJobBaseName("Nightly");
    w->SetUniqueJobName(name);
    w->AddChannel("c1");
    return w;
  }
  std::vector<std::string> TempFiles() { return qvrtest::TempFiles(clientHome()); }
  CoWubSes* repository_ = nullptr;
  int jobs_ = 0;
};

// Commits three combinations of backup kind and archive log mode and compares the written files
// with stored ones. Both files are read straight after Commit, before the console has run the job,
// because the end of a job deletes them.
TEST_F(QvrBackupWizardTest, TheCommittedJobWritesItsCommandFileAndScriptByteForByte) {
  struct Case {
    int kind, mode;
    const char* golden;
  } cases[] = {{3, 0, "bkwiz_archivelogs.cmd"}, {1, 2, "bkwiz_tablespaces.cmd"}, {0, 1, "bkwiz_database.cmd"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    auto w = Wizard();
    w->SetBackupKind(c.kind);
    w->SetArchiveLogMode(c.mode);
    // Each wizard gets the same tablespaces and dates, so the command files can differ only
    // through the kind, the mode and the job's number.
    w->AddTablespace("USERS");
    w->AddTablespace("TOOLS");
    w->SetArchiveLogFromEnabled(1);
    w->SetArchiveLogFromText("12/01/2026 10:00:00");
    w->SetUntilText("12/02/2026 10:00:00");
    std::string summary;
    // Commit opens its dialogs itself and returns after they close, so the answers must be queued
    // beforehand. The summary is copied from the control before IDOK ends the dialog.
    responder()
        .ExpectDialog(QVR_IDD_SCRIPT_CONFIRM)
        .Call([&](plat::ui::ModalTarget& t) { summary = t.GetText(QVR_IDC_SCRIPT_SUMMARY); })
        .Press(IDOK);
    responder().ExpectMessage(14186);
    QvoResult r = w->Commit();
    ASSERT_TRUE(r.Succeeded()) << r.GetErrorText().str();
    CString shown;
    w->GetSummaryText(shown);
    EXPECT_EQ(summary, shown.str());
    EXPECT_EQ(Slurp(w->GetJob().GetInputFiles().GetHead().str()), Golden(c.golden));
    // One expected script serves all three cases: the job script must not vary with the kind of
    // backup, only the command file does.
    EXPECT_EQ(Slurp(w->GetJob().GetScriptFile().str()), Golden("bkwiz_job.tcl"));
    // Id 0 stands for a job that was not submitted, as the cancelled commit below shows.
    EXPECT_NE(w->GetJob().GetJobId(), 0u);
  }
}

// A quote inside a name is doubled, so O'X becomes 'O''X'; blanks, brackets, semicolons and bytes
// above 127 pass unchanged. The file is checked as text and then parsed again as the tool would
// parse it.
TEST_F(QvrBackupWizardTest, NamesWithQuotesBlanksAndOtherBytesStayInsideTheirLiterals) {
  struct Case {
    int kind;
    std::vector<std::string> names;
    std::string object;
  } cases[] = {
      {1, {"O'X", "MY TS", "\xc3\x9c" "BERSICHT"}, "( tablespace 'O''X', 'MY TS', '\xc3\x9c" "BERSICHT' );"},
      {2, {"/d/a b'c.dbf", "/d/');drop"}, "( datafile '/d/a b''c.dbf', '/d/'');drop' );"},
  };
  for (const Case& c : cases) {
    auto w = Wizard();
    w->SetBackupKind(c.kind);
    w->SetArchiveLogMode(2);
    for (const std::string& n : c.names) {
      if (c.kind == 1) w->AddTablespace(n.c_str());
      if (c.kind == 2) w->AddDatafile(n.c_str());
    }
    responder().ExpectDialog(QVR_IDD_SCRIPT_CONFIRM).Press(IDOK);
    responder().ExpectMessage(14186);
    ASSERT_TRUE(w->Commit().Succeeded());
    const std::string file = Slurp(w->GetJob().GetInputFiles().GetHead().str());
    // The object clause must stand on a line of its own, three blanks in and directly before the
    // closing brace.
    EXPECT_NE(file.find("\r\n   " + c.object + "\r\n} "), std::string::npos) << file;
    // The tool reads the same names back, each one literal.
    auto commands = plat::console::plov::ParseCommands(file);
    // A name that escaped its quotes, such as the one holding ');drop, could add a command or
    // split a word. Three commands must come back, and the quoted words of the third must be as
    // many as the names put in.
    ASSERT_EQ(commands.size(), 3u) << file;
    std::vector<std::string> literals;
    for (const std::string& word : commands[2].words)
      if (word.size() >= 2 && word.front() == '\'') literals.push_back(word);
    EXPECT_EQ(literals.size(), c.names.size()) << file;
  }
}

// Covers the two ways a commit stops early. Cancelling gives cause 2 without text; a missing
// channel gives cause 3 with message 14061. Neither leaves a file behind.
TEST_F(QvrBackupWizardTest, CancelWritesNothingAndNoChannelGives14061) {
  auto w = Wizard();
  w->SetBackupKind(0);
  responder().ExpectDialog(QVR_IDD_SCRIPT_CONFIRM).Press(IDCANCEL);
  QvoResult r = w->Commit();
  EXPECT_TRUE(r.Failed());
  EXPECT_EQ(r.GetCause(), 2);
  EXPECT_EQ(r.GetErrorText(), "");
  EXPECT_TRUE(TempFiles().empty());
  EXPECT_EQ(w->GetJob().GetJobId(), 0u);

  w->RemoveAllChannels();
  // The confirm dialog still comes up without a channel, so the channel check runs after the
  // confirmation.
  responder().ExpectDialog(QVR_IDD_SCRIPT_CONFIRM).Press(IDOK);
  r = w->Commit();
  EXPECT_TRUE(r.Failed());
  EXPECT_EQ(r.GetCause(), 3);
  EXPECT_NE(r.GetErrorText().str().find(GetAppMessage(14061).str()), std::string::npos) << r.GetErrorText().str();
  EXPECT_TRUE(TempFiles().empty());
}

// With 7386 and then 7298 pushed, Back leads to 7298, and after one pop to 7386. Reading the
// previous page does not remove it; that takes a separate pop.
TEST_F(QvrBackupWizardTest, TheVisitedPagesAreAStackAndUnderflowIsReported) {
  auto w = Wizard();
  w->PushVisitedPage(7386);
  w->PushVisitedPage(7298);
  EXPECT_EQ(w->GetPreviousPage(), 7298u);
  w->PopVisitedPage();
  EXPECT_EQ(w->GetPreviousPage(), 7386u);
  w->PopVisitedPage();
  EXPECT_EQ(w->GetVisitedPageCount(), 0u);
  const size_t before = plat::ui::TraceLines().size();
  // Popping the empty stack must leave the count at 0 and not wrap it, and the lookup then answers
  // UINT(-1).
  w->PopVisitedPage();
  EXPECT_EQ(w->GetPreviousPage(), UINT(-1));
  EXPECT_EQ(w->GetVisitedPageCount(), 0u);
  ASSERT_GT(plat::ui::TraceLines().size(), before);
  // The trace has to carry the source name given to the wizard's constructor, which is how a
  // failed check in the shared functions is traced back to its wizard.
  EXPECT_NE(plat::ui::TraceLines().back().find("qvrbkwiz"), std::string::npos) << plat::ui::TraceLines().back();
}

TEST_F(QvrBackupWizardTest, PageTemplatesFollowTheArchiveModeAndTheSummaryItsChoices) {
  auto w = Wizard();
  w->SetArchiveLogModeOn(0);
  // The object page is the one template that is compared under both settings: 7322 without archive
  // mode and 7386 with it.
  EXPECT_EQ(w->GetObjectPageId(), 7322u);
  w->SetArchiveLogModeOn(1);
  EXPECT_EQ(w->GetObjectPageId(), 7386u);
  EXPECT_EQ(w->GetChannelPageId(), 7298u);
  EXPECT_EQ(w->GetOptionsPageId(), 7299u);
  EXPECT_EQ(w->GetFilterPageId(), 7300u);
  EXPECT_EQ(w->GetSchedulePageId(), 7301u);
  EXPECT_EQ(w->GetTablespacePageId(), 7387u);
  EXPECT_EQ(w->GetDatafilePageId(), 7293u);
  EXPECT_EQ(w->GetArchiveLogPageId(), 7294u);

  CStringList names;
  w->GetTablespaceNames(names);
  EXPECT_NE(names.Find("USERS"), nullptr);

  // An empty description makes AppendJobLines leave out message 14221 together with the blank line
  // that follows it.
  w->SetJobDescription("");
  w->SetBackupKind(1);
  w->SetArchiveLogMode(2);
  w->AddTablespace("USERS");
  // Called directly, so the text can be checked without a commit or a dialog.
  w->BuildSummaryText();
  CString s;
  w->GetSummaryText(s);
  const std::string M = "\r\n", T = "\t", I = "      ";
  auto m = [](UINT n) { return std::string(GetAppMessage(n).str()); };
  EXPECT_EQ(s.str(), m(14220) + T + T + "Nightly0001" + M + m(14222) + T + T + M + I + m(14225) + M + M + m(14226) + M +
                         I + m(14104) + M + T + m(14106) + M + M + I + m(12098) + M + T + "USERS" + M + T + M + I +
                         m(14110) + M + T + "c1" + M + T + M + I + "The Incremental level is:\t0" + M + M + I +
                         m(12099) + m(14000))
      << s.str();
}

TEST_F(QvrBackupWizardTest, TheFirstPageMakesRoomForFinishBetweenNextAndCancel) {
  CPropertySheet sheet("Backup");
  CPropertyPage page(QVR_IDD_SCRIPT_CONFIRM);
  sheet.AddPage(&page);
  sheet.SetWizardMode();
  ASSERT_TRUE(sheet.Create());
  CWnd* finish = sheet.GetDlgItem(ID_WIZFINISH);
  // Hidden first, so that the visibility checked at the end can come only from the call under
  // test.
  finish->ShowWindow(SW_HIDE);
  RECT back{}, next{}, cancel{};
  sheet.GetDlgItem(ID_WIZBACK)->GetWindowRect(&back);
  sheet.GetDlgItem(ID_WIZNEXT)->GetWindowRect(&next);
  sheet.GetDlgItem(IDCANCEL)->GetWindowRect(&cancel);
  // Back and Next move left by the distance between the right edges of Next and Cancel. With right
  // edges at 200 and 280, for example, the shift is 80 and Next ends at 120.
  const int shift = cancel.right - next.right;
  // With a shift of 0 the position checks below would pass even if nothing had moved.
  ASSERT_GT(shift, 0);
  EXPECT_TRUE(ShowWizardFinishButton(&page));
  RECT back2{}, next2{};
  sheet.GetDlgItem(ID_WIZBACK)->GetWindowRect(&back2);
  sheet.GetDlgItem(ID_WIZNEXT)->GetWindowRect(&next2);
  EXPECT_EQ(back2.left, back.left - shift);
  EXPECT_EQ(next2.left, next.left - shift);
  EXPECT_EQ(next2.right - next2.left, next.right - next.left);
  EXPECT_TRUE(finish->IsWindowVisible());
  EXPECT_FALSE(ShowWizardFinishButton(nullptr));
  sheet.DestroyWindow();
}

TEST_F(QvrBackupWizardTest, WithoutASessionTheNameListsStayAsTheyWere) {
  // This wizard is never initialised, so it has no session and each list query shows message
  // 12059. The entry already in the list proves that it is neither cleared nor extended.
  QvrBackupWizard w;
  CStringList names;
  names.AddTail("kept");
  responder().ExpectMessage(12059);
  w.GetTablespaceNames(names);
  responder().ExpectMessage(12059);
  w.GetArchiveLogNames(names);
  ASSERT_EQ(names.GetCount(), 1);
  EXPECT_EQ(names.GetHead(), "kept");
}

// For a reopened job kept in the library, ConfirmSummary calls GetJobLibInfo before it builds the
// summary. Cancelling message 14084 there ends the commit with cause 2, so no confirm dialog is
// queued.
TEST_F(QvrBackupWizardTest, AReopenedJobKeptInTheLibraryAsksBeforeTheSummary) {
  Wizard();  // the channel
  // The library holds the job already.
  QveParamSet p;
  for (const char* v : {"Nightly0042", "", "SYSTEM@DEMO", "Nightly"}) p.AddItem(v);
  ASSERT_EQ(repository_->DoVoidSQLAction("HXKInsertSavedJobs", &p, nullptr), 0);
  QvrBackupWizard w(TRUE, "Nightly0042");
  responder().ExpectMessageText("Nightly0042");  // no blob of it yet
  ASSERT_TRUE(w.Init("", doc_->GetSession(), 0).Succeeded());
  w.AddChannel("c1");
  w.SetSaveInLibrary(1);
  responder().ExpectMessage(14084).Answer(IDCANCEL);
  QvoResult r = w.Commit();
  EXPECT_EQ(r.GetCause(), 2);
  CString summary;
  w.GetSummaryText(summary);
  EXPECT_TRUE(summary.IsEmpty());  // the summary was not built, nothing shown
  EXPECT_TRUE(TempFiles().empty());
  // A new job is not asked.
  auto fresh = Wizard();
  // Saving in the library is not enough to be asked: this job was not reopened, so the confirm
  // dialog is the first thing to appear.
  fresh->SetSaveInLibrary(1);
  responder().ExpectDialog(QVR_IDD_SCRIPT_CONFIRM).Press(IDCANCEL);
  EXPECT_EQ(fresh->Commit().GetCause(), 2);
}

TEST_F(QvrBackupWizardTest, ScheduleSummaries) {
  auto w = Wizard();
  auto m = [](UINT n) { return std::string(GetAppMessage(n).str()); };
  const std::string I = "      ", II = I + I, M = "\r\n";
  // Each case pairs a schedule string with its summary. An hourly interval is split at the colon,
  // so HI=02:15 gives 02 and 15 with a message before each. Start, end and GMT get lines only when
  // the string has them, and an unknown repetition letter is shown as it stands.
  struct Case {
    const char* schedule;
    std::string want;
  } cases[] = {
      {"/R=I", I + m(12099) + m(14000)},
      {"/R=O/SD=12/01/26/ST=10:30", I + m(12099) + m(14001) + M + II + m(14008) + "12/01/26 " + m(14009) + "10:30"},
      {"/R=D/DI=07/SD=12/01/26/ST=10:30/ED=12/31/26", I + m(12099) + m(14002) + "07" + M + II + m(14008) + "12/01/26 " +
                                                          m(14009) + "10:30" + M + II + m(14010) + "12/31/26"},
      {"/R=H/HI=02:15/SD=12/01/26/ST=10:30/ED=12/31/26/ET=23:00/GMT",
       I + m(12099) + m(14003) + "02 " + m(14004) + "15" + M + II + m(14008) + "12/01/26 " + m(14009) + "10:30" + M +
           II + m(14010) + "12/31/26 " + m(14011) + "23:00" + M + II + m(14012)},
      {"/R=W/DAY=MO,FR/SD=12/01/26/ST=10:30",
       I + m(12099) + m(14005) + "MO,FR" + M + II + m(14008) + "12/01/26 " + m(14009) + "10:30"},
      {"/R=X/SD=12/01/26/ST=10:30",
       I + m(12099) + "Unknown repetition /R=X" + M + II + m(14008) + "12/01/26 " + m(14009) + "10:30"},
  };
  for (const Case& c : cases) {
    w->SetSchedule(c.schedule);
    CString s;
    w->GetScheduleSummary(s);
    EXPECT_EQ(s.str(), c.want) << c.schedule;
  }
}

// A wizard committed with the confirmation answered; its job's progress dialog
// is open while the console runs the job through tclsh and the tool.
TEST_F(QvrBackupWizardTest, ACommittedJobRunsToItsEndAndItsProgressDialogShowsIt) {
  InstallTool(TAMBER_PLOV_PROGRAM, "plov");
  plat::console::plov::EnsureTables("DEMO");
  for (bool crash : {false, true}) {
    SCOPED_TRACE(crash ? "the tool dies" : "the tool ends");
    // Set before the commit, so the crash is in place when the console starts the tool for this
    // job.
    if (crash) plat::console::plov::InjectCrash("DEMO", "backup");
    auto w = Wizard();
    w->SetBackupKind(crash ? 1 : 0);
    w->SetArchiveLogMode(crash ? 2 : 1);
    w->AddTablespace("USERS");
    w->AddTablespace("SYSTEM");
    w->SetArchiveLogFromEnabled(1);
    w->SetArchiveLogFromText("12/01/2026 10:00:00");
    w->SetUntilText("12/02/2026 10:00:00");
    responder().ExpectDialog(QVR_IDD_SCRIPT_CONFIRM).Press(IDOK);
    responder().ExpectMessage(14186);
    ASSERT_TRUE(w->Commit().Succeeded());
    const DWORD job = w->GetJob().GetJobId();
    const std::string script = w->GetJob().GetScriptFile().str();
    const std::string commands = w->GetJob().GetInputFiles().GetHead().str();
    // Both files must exist now, or their absence after the run would prove nothing.
    ASSERT_TRUE(fs::exists(script) && fs::exists(commands));

    QvrJobProgressDlg prepared;
    prepared.SetJob(job, w->GetUniqueJobName(), GetAppMessage(12079).str().c_str());
    doc_->OpenProgressDialog(prepared);
    ASSERT_EQ(doc_->GetProgressDialogs().size(), 1u);
    // The checks go to the dialog in the document's list, not to the local object it was prepared
    // from.
    auto* dlg = dynamic_cast<QvrJobProgressDlg*>(doc_->GetProgressDialogs()[0]);
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->IsWaitingShown());  // nothing has run yet
    EXPECT_TRUE(dlg->IsTimerRunning());

    EXPECT_TRUE(WaitForJobs());
    // The job's whole history is searched, because the outcome need not be its last recorded
    // state.
    bool succeeded = false, failed = false;
    for (auto& s : console_->jobs().States(job)) {
      succeeded = succeeded || s.status == plat::console::status::kRunSucceeded;
      failed = failed || s.status == plat::console::status::kEndedFailed;
    }
    EXPECT_EQ(succeeded, !crash);
    EXPECT_EQ(failed, crash);
    // The final notification deleted the job's files and ended the dialog.
    EXPECT_FALSE(fs::exists(script));
    EXPECT_FALSE(fs::exists(commands));
    EXPECT_FALSE(dlg->IsTimerRunning());
    CString text;
    dlg->GetDlgItemText(QVR_IDC_PROGRESS_MESSAGE, text);
    EXPECT_EQ(text, GetAppMessage(crash ? 14135 : 14134).str());
    EXPECT_EQ(dlg->GetDlgItem(QVR_IDC_PROGRESS_DONE)->IsWindowVisible(), !crash);
    EXPECT_EQ(dlg->GetDlgItem(QVR_IDC_PROGRESS_FAILED)->IsWindowVisible(), crash);
    // The tool's sessions show all the work done, or half of it when it died.
    EXPECT_TRUE(dlg->PollProgress().Succeeded());
    EXPECT_EQ(dlg->GetPercent(), crash ? 50 : 100);
    // Closing takes the dialog off the document's list, which the second pass needs when it
    // expects exactly one.
    dlg->OnOK();
    EXPECT_TRUE(doc_->GetProgressDialogs().empty());
  }
}

}  // namespace
