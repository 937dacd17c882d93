// The older utility's wizard framework and saved jobs: the confirmation
// before anything is written, the pages and their buttons, the saved job of
// type 13 in and out of the job library, and a register job run to its end
// by the console through tclsh and the utility stand-in.
#include "wvkwiz.h"

#include "plat/sql/cowubstmt.h"
#include "plat/ui/cpropertysheet.h"
#include "plat/ui/trace.h"
#include "qvrmessages.h"
#include "wvkobjecttest.h"

namespace {

namespace fs = std::filesystem;
using plat::ui::ModalTarget;
using wvktest::kCatalogPassword;
using wvktest::Slurp;
using wvktest::WvkTest;

std::string M(UINT n) { return GetAppMessage(n).str(); }

// A wizard of three pages (any templates serve the framework).
class TestWizard : public WvkWiz {
 public:
  TestWizard() {
    for (UINT id : {7389u, 30275u, 46u}) {
      const int index = GetNumPages();
      AddPage([this, index, id]() -> QvoPropertyPage* {
        auto* p = new WvkWizPage(index, id, this);
        made.push_back(p);
        return p;
      });
    }
  }
  std::vector<WvkWizPage*> made;  // every page handed out, newest last
};

class WvkWizTest : public WvkTest {
 protected:
  size_t ConsoleJobs() { return std::stoul(On("REPOSITORY", "SELECT count(*) FROM KYB_JOBS").at(0, 0)); }
};

TEST_F(WvkWizTest, CommitConfirmsTheSummaryBeforeAnythingIsWritten) {
  auto w = Job<TestWizard>(WVK_JOB_REGISTER);
  w->SetJobName("Register0001");
  w->SetJobDescription("Into the catalog");
  w->SetInitParamFiles("/t/initDEMO.par");
  const std::string want = M(12089) + "\t\tRegister0001\r\n" + M(12090) + "\tInto the catalog\r\n\r\n" + M(12091) +
                           "\t\t" + M(12092) + M(12093) + "\r\n\r\n" + M(12097) +
                           "\r\nregister\r\npfile       = \"/t/initDEMO.par\"\r\n\r\n\r\n";
  std::string shown;
  responder()
      .ExpectDialog(WVK_IDD_SCRIPT_CONFIRM)
      .Call([&](ModalTarget& t) { shown = t.GetText(WVK_IDC_SCRIPT_SUMMARY); })
      .Press(IDCANCEL);
  QvoResult r = w->Commit();
  EXPECT_EQ(r.GetCause(), 2);
  EXPECT_TRUE(r.GetErrorText().IsEmpty());
  EXPECT_EQ(shown, want);
  EXPECT_TRUE(TempFiles().empty());
  EXPECT_EQ(ConsoleJobs(), 0u);

  // Saved as well as submitted: the summary says both.
  w->SetSaveJob(1);
  responder()
      .ExpectDialog(WVK_IDD_SCRIPT_CONFIRM)
      .Call([&](ModalTarget& t) { shown = t.GetText(WVK_IDC_SCRIPT_SUMMARY); })
      .Press(IDOK);
  responder().ExpectMessage(14186);
  r = w->Commit();
  ASSERT_TRUE(r.Succeeded()) << r.GetErrorText().str();
  EXPECT_NE(shown.find(M(12093) + M(12094) + "\r\n"), std::string::npos) << shown;
  EXPECT_EQ(TempFiles().size(), 2u);
  EXPECT_EQ(ConsoleJobs(), 1u);
  plat::srv::Rows set = On("REPOSITORY", "SELECT job_kind, job_id, job_name, kind_text FROM KYB_BACKUPSET_DATA");
  ASSERT_EQ(set.count(), 1u);
  EXPECT_EQ(set.at(0, 0), "2");
  EXPECT_EQ(set.at(0, 1), std::to_string(w->GetJob().GetJobId()));
  EXPECT_EQ(set.at(0, 2), "Register0001");
  EXPECT_EQ(set.at(0, 3), M(13000));
  EXPECT_EQ(On("REPOSITORY", "SELECT count(*) FROM KYB_SAVED_JOBS WHERE job_kind = 2").at(0, 0), "1");
}

// A failure of the job's writing keeps the wizard open (the step said why).
TEST_F(WvkWizTest, AJobThatCannotBeSetUpIsNoSuccess) {
  auto w = Job<TestWizard>(WVK_JOB_REGISTER);
  doc_->connect.clear();  // the catalog logon is gone by the time the script is written
  responder().ExpectDialog(WVK_IDD_SCRIPT_CONFIRM).Press(IDOK);
  responder().ExpectMessage(14921);
  QvoResult r = w->Commit();
  EXPECT_TRUE(r.Failed());
  EXPECT_EQ(r.GetCause(), 2);
  EXPECT_EQ(ConsoleJobs(), 0u);
}

TEST_F(WvkWizTest, AReopenedJobOfTheLibraryAsksBeforeItIsReplaced) {
  {
    auto first = Job<TestWizard>(WVK_JOB_REGISTER);
    first->SetJobName("Register0042");
    QvoResult r;
    ASSERT_EQ(first->SaveJob(r), 1) << r.GetErrorText().str();
  }
  auto again = std::make_unique<WvkWiz>(1, "Register0042");
  ASSERT_TRUE(again->Init("", doc_->GetSession(), 0).Succeeded());
  again->SetSaveJob(1);
  responder().ExpectMessage(12069).Answer(IDCANCEL);
  QvoResult r = again->Commit();
  EXPECT_EQ(r.GetCause(), 2);
  EXPECT_TRUE(TempFiles().empty());
  EXPECT_EQ(ConsoleJobs(), 0u);
}

TEST_F(WvkWizTest, ThePagesNavigateWithTheirHistoryAndButtons) {
  auto w = Job<TestWizard>(WVK_JOB_BACKUP);
  EXPECT_EQ(w->IsPropertySheetMode(), 0);
  w->SetBackupScope(1);  // tablespaces, none chosen yet
  // The sheet owns what GetPageAt gives: a new page every time.
  std::unique_ptr<QvoPropertyPage> a(w->GetPageAt(1)), b(w->GetPageAt(1));
  EXPECT_NE(a.get(), b.get());
  EXPECT_EQ(w->GetPageAt(3), nullptr);
  EXPECT_EQ(w->GetPageAt(-1), nullptr);
  w->made.clear();

  struct Seen {
    size_t history;
    bool back, next, finish, finishShown;
    std::string title;
  };
  std::vector<Seen> seen;
  auto look = [&](ModalTarget&) {
    WvkWizPage* page = w->made.empty() ? nullptr : w->made.front();
    ASSERT_NE(page, nullptr);
    CPropertySheet* sheet = page->GetSheet();
    CString title;
    sheet->GetWindowText(title);
    seen.push_back({w->GetVisitedPageCount(), sheet->GetDlgItem(WVK_ID_WIZBACK)->IsWindowEnabled() != 0,
                    sheet->GetDlgItem(WVK_ID_WIZNEXT)->IsWindowEnabled() != 0,
                    sheet->GetDlgItem(WVK_ID_WIZFINISH)->IsWindowEnabled() != 0,
                    sheet->GetDlgItem(WVK_ID_WIZFINISH)->IsWindowVisible() != 0, title.str()});
  };
  responder()
      .ExpectSheet(7389)
      .Call(look)
      .Press(WVK_ID_WIZNEXT)
      .Call(look)
      .Call([&](ModalTarget&) { w->AddTablespace("USERS"); })
      .Press(WVK_ID_WIZNEXT)
      .Call(look)
      .Press(WVK_ID_WIZBACK)
      .Call(look)
      .Press(WVK_ID_WIZBACK)
      .Call(look)
      .Press(IDCANCEL);
  EXPECT_EQ(w->DoWizard(), IDCANCEL);
  ASSERT_EQ(seen.size(), 5u);
  const std::string title = M(12062);
  const Seen want[] = {{0, false, true, false, true, title},
                       {1, true, true, false, true, title},
                       {2, true, false, true, true, title},
                       {1, true, true, true, true, title},
                       {0, false, true, true, true, title}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(seen[i].history, want[i].history) << i;
    EXPECT_EQ(seen[i].back, want[i].back) << i;
    EXPECT_EQ(seen[i].next, want[i].next) << i;
    EXPECT_EQ(seen[i].finish, want[i].finish) << i;
    EXPECT_EQ(seen[i].finishShown, want[i].finishShown) << i;
    EXPECT_EQ(seen[i].title, want[i].title) << i;
  }
  EXPECT_TRUE(TempFiles().empty());
}

// Finish commits through the page: a declined confirmation keeps the wizard
// open on its page; a confirmed one writes, submits and ends the wizard.
TEST_F(WvkWizTest, FinishCommitsThroughThePage) {
  // The wizard's own sheet, and the object's sheet as a wizard.
  const std::function<int(WvkWiz&)> runs[] = {[](WvkWiz& w) { return w.DoWizard(); },
                                              [](WvkWiz& w) { return w.Backup(WVK_DISPLAY_WIZARD); }};
  size_t jobs = 0;
  for (const auto& run : runs) {
    auto w = Job<TestWizard>(WVK_JOB_RESTORE);
    w->SetRestoreScope(0);
    w->SetBackupJob(0);
    bool open = false;
    responder()
        .ExpectSheet(7389)
        .Press(WVK_ID_WIZNEXT)
        .Press(WVK_ID_WIZFINISH)
        .Call([&](ModalTarget& t) { open = t.IsOpen() && t.ActiveTemplate() == 30275; })
        .Press(WVK_ID_WIZFINISH);
    responder().ExpectDialog(WVK_IDD_SCRIPT_CONFIRM).Press(IDCANCEL);
    responder().ExpectDialog(WVK_IDD_SCRIPT_CONFIRM).Press(IDOK);
    responder().ExpectMessage(14186);
    EXPECT_EQ(run(*w), ID_WIZFINISH);
    EXPECT_TRUE(open);
    EXPECT_EQ(ConsoleJobs(), ++jobs);  // one commit, not one from the page and one from the sheet
    EXPECT_EQ(TempFiles().size(), 2 * jobs);
  }
}

// The options wizard works on a copy shown as a plain sheet: its commit
// neither asks nor writes a job.
TEST_F(WvkWizTest, ARunPropertySheetCommitsWithoutConfirmationOrJob) {
  auto w = Job<TestWizard>(WVK_JOB_BACKUP);
  w->SetJobName("Copied0001");
  // The options wizard's pages are plain pages of the copy.
  struct Options : WvkWiz {
    explicit Options(WvkObject* source) : WvkWiz(source) {
      AddPage([this]() -> QvoPropertyPage* { return new WvkOptionsPage(7389, this); });
    }
  } copy(w.get());
  EXPECT_EQ(copy.GetJobName(), "Copied0001");
  std::unique_ptr<QvoPropertyPage> page(copy.GetPageAt(0));
  EXPECT_EQ(static_cast<WvkOptionsPage*>(page.get())->GetWizard(), &copy);
  responder().ExpectSheet(7389).Press(IDOK);
  EXPECT_EQ(copy.RunPropertySheet(30014), IDOK);
  EXPECT_EQ(copy.IsDirectCommit(), 1);
  EXPECT_EQ(copy.IsPropertySheetMode(), 1);
  EXPECT_TRUE(TempFiles().empty());
  EXPECT_EQ(ConsoleJobs(), 0u);
}

// The job object's own sheet: OK (message 12057), Cancel and Help, no Apply;
// its pages give it the title of the job's kind.
TEST_F(WvkWizTest, TheObjectsSheetHasItsOwnButtons) {
  auto w = Job<TestWizard>(WVK_JOB_BACKUP);
  w->SetDialogCaption("Nightly backup");
  bool ok = false, help = false, apply = true, sql = true;
  std::string okText, title;
  responder()
      .ExpectSheet(7389)
      .Call([&](ModalTarget& t) {
        ok = t.HasControl(IDOK);
        help = t.HasControl(IDHELP);
        apply = t.HasControl(ID_APPLY_NOW);
        sql = t.HasControl(QVO_IDC_SQL);
        okText = t.GetText(IDOK);
        CString caption;
        w->made.front()->GetSheet()->GetWindowText(caption);
        title = caption.str();
      })
      .Press(IDCANCEL);
  EXPECT_EQ(w->Backup(WVK_DISPLAY_MODAL), IDCANCEL);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(help);
  EXPECT_FALSE(apply);
  EXPECT_FALSE(sql);
  EXPECT_EQ(okText, M(12057));
  EXPECT_EQ(title, M(12062));
}

// The saved job of type 13: what it keeps, under which key, and an update
// rather than a second row when a job of that name is saved again.
TEST_F(WvkWizTest, ASavedJobRoundTripsAndIsUpdatedInPlace) {
  auto o = Job(WVK_JOB_BACKUP);
  o->SetJobName("Nightly0007");
  o->SetJobDescription("first");
  o->SetBackupScope(2);
  o->AddDatafile("/d/users01.dbf");
  o->AddDatafile("/d/tools01.dbf");
  o->AddTablespace("USERS");
  o->SetSchedule("/R=D/DI=01/SD=12/01/26/ST=10:30");
  o->SetOffline(1);
  o->SetIncludeArchivedLogs(1);
  o->SetUseArchiveDestination(1);
  o->SetArchiveDestination("/u01/arch /u02/arch");
  o->SetDeleteArchivedLogs(1);
  o->SetControlFile(0);
  o->SetTest(1);
  WvkObject::Options opt;
  opt.parallel = 3;
  opt.bufferSize = 256;
  opt.diskPriority = 1;
  o->SetOptions(opt);
  o->SetMultiplexing(1);
  CStringList g1, g2;
  g1.AddTail("/m/a");
  g1.AddTail("/m/b");
  o->AddMuxGroup(g1);
  o->AddMuxGroup(g2);
  QvoResult r;
  ASSERT_EQ(o->SaveJob(r), 1) << r.GetErrorText().str();
  o->SetJobDescription("second");
  ASSERT_EQ(o->SaveJob(r), 1) << r.GetErrorText().str();
  const std::string connect = doc_->RetrieveConnectString().str();
  plat::srv::Rows rows = On("REPOSITORY", "SELECT job_name, description, connect_string FROM KYB_SAVED_JOBS");
  ASSERT_EQ(rows.count(), 1u);
  EXPECT_EQ(rows.at(0, 0), "Nightly0007");
  EXPECT_EQ(rows.at(0, 1), "second");
  EXPECT_EQ(rows.at(0, 2), connect);

  WvkObject back(1, "Nightly0007");
  back.SetJobKind(WVK_JOB_BACKUP);
  ASSERT_TRUE(back.Init("", doc_->GetSession(), 0).Succeeded());
  EXPECT_EQ(back.GetJobName(), "Nightly0007");
  EXPECT_EQ(back.GetBackupScope(), 2);
  CStringList files, spaces;
  back.GetDatafiles(files);
  back.GetTablespaces(spaces);
  ASSERT_EQ(files.GetCount(), 2);
  EXPECT_EQ(files.GetHead(), "/d/users01.dbf");
  EXPECT_EQ(files.GetTail(), "/d/tools01.dbf");
  EXPECT_EQ(spaces.GetCount(), 1);
  EXPECT_EQ(back.GetSchedule(), "/R=D/DI=01/SD=12/01/26/ST=10:30");
  EXPECT_EQ(back.GetOffline(), 1);
  EXPECT_EQ(back.GetUseArchiveDestination(), 1);
  EXPECT_EQ(back.GetArchiveDestination(), "/u01/arch /u02/arch");
  EXPECT_EQ(back.GetDeleteArchivedLogs(), 1);
  EXPECT_EQ(back.GetControlFile(), 0);
  EXPECT_EQ(back.GetTest(), 1);
  EXPECT_EQ(back.GetOptions().parallel, 3);
  EXPECT_EQ(back.GetOptions().bufferSize, 256);
  EXPECT_EQ(back.GetOptions().diskPriority, 1);
  EXPECT_EQ(back.GetOptions().tapeRetryCount, 100);
  ASSERT_EQ(back.GetMuxGroups().GetCount(), 2);
  EXPECT_EQ(back.GetMuxGroups().GetGroupAt(0)->GetTail(), "/m/b");
  EXPECT_EQ(back.GetMuxGroups().GetGroupAt(1)->GetCount(), 0);
  // The description is the library row's, not the blob's.
  EXPECT_EQ(back.GetJobDescription(), M(13028));

  EXPECT_EQ(back.DropJob("Nightly0007"), 1);
  EXPECT_EQ(On("REPOSITORY", "SELECT count(*) FROM KYB_SAVED_JOBS").at(0, 0), "0");
  long size = 0;
  unsigned char* bytes = nullptr;
  CoWubStmt::LoadBlob(13, &size, &bytes, repository_, ("Nightly0007@" + connect).c_str());
  free(bytes);
  EXPECT_EQ(size, 0);
}

// A job whose saved choices cannot be stored leaves no library row that
// would reopen as defaults; the submitted job stays submitted (12068 says so).
TEST_F(WvkWizTest, ASavedJobWithoutItsBytesLeavesNoLibraryRow) {
  On("REPOSITORY",
     "CREATE TRIGGER no_blobs BEFORE INSERT ON KYB_BLOBS BEGIN SELECT RAISE(ABORT, 'the blob store is full'); END");
  auto o = Job(WVK_JOB_BACKUP);
  o->SetJobName("Nightly0009");
  QvoResult r;
  EXPECT_EQ(o->SaveJob(r), 0);
  EXPECT_EQ(On("REPOSITORY", "SELECT count(*) FROM KYB_SAVED_JOBS").at(0, 0), "0");
  o->SetSaveJob(1);
  responder().ExpectMessage(14186);
  responder().ExpectMessage(12068);
  ASSERT_EQ(o->WriteParamFile(), 1);
  EXPECT_EQ(o->SubmitJob(), 1);
  EXPECT_EQ(ConsoleJobs(), 1u);
  EXPECT_EQ(On("REPOSITORY", "SELECT count(*) FROM KYB_SAVED_JOBS").at(0, 0), "0");
}

// Bytes of a saved job made by hand: the key, the lists and the groups.
class Blob : public QvxcBuffer {
 public:
  void Fields(const char* key, const std::vector<std::string>& files, int groupsAnnounced) {
    Save(8);
    Save(key);
    Save(2);
    Save(int(files.size()));
    for (const std::string& f : files) Save(f.c_str());
    Save(0);
    Save(1);
    Save("/R=I");
    for (int i = 0; i < 8; ++i) Save(0);
    Save("");
    for (int i = 0; i < 13; ++i) Save(i == 1 ? 2 : 0);
    Save(groupsAnnounced);
  }
};

TEST_F(WvkWizTest, SavedJobBytesAreReadWholeOrNotAtAll) {
  const std::string connect = doc_->RetrieveConnectString().str();
  auto store = [&](const std::string& name, const Blob& b) {
    ASSERT_TRUE(CoWubStmt::StoreBlob(13, b.GetUsed(), b.GetBuf(), repository_, (name + "@" + connect).c_str()));
  };
  Blob good;
  good.Fields("NoAtSign", {"/d/a.dbf", "", "/d/a.dbf", "/d/b.dbf"}, 0);
  store("Plain", good);
  WvkObject o(1, "Plain");
  ASSERT_TRUE(o.Init("", doc_->GetSession(), 0).Succeeded());
  EXPECT_EQ(o.GetJobName(), "");  // the key holds no "@"
  CStringList files;
  o.GetDatafiles(files);
  ASSERT_EQ(files.GetCount(), 2);  // no empty name, no repeat
  EXPECT_EQ(files.GetTail(), "/d/b.dbf");
  EXPECT_EQ(o.GetOptions().parallel, 2);

  // A wizard's bytes carry the job kind after the fields: the wizard reads
  // them, a plain job object finds them too long.
  Blob wizard;
  wizard.Fields("Wiz@x", {}, 0);
  wizard.Save(7);
  store("Wiz", wizard);
  WvkWiz w(1, "Wiz");
  ASSERT_TRUE(w.Init("", doc_->GetSession(), 0).Succeeded());
  EXPECT_EQ(w.GetJobName(), "Wiz");
  EXPECT_EQ(w.GetJobKind(), 8);

  // A saved job that is gone leaves the defaults.
  WvkObject gone(1, "Gone");
  ASSERT_TRUE(gone.Init("", doc_->GetSession(), 0).Succeeded());
  EXPECT_EQ(gone.GetJobName(), "Gone");
  EXPECT_EQ(gone.GetOptions().parallel, 1);

  struct Case {
    const char* name;
    Blob blob;
  } cases[] = {{"Wiz", wizard}, {"Short", {}}, {"Groups", {}}};
  cases[1].blob.Fields("Short@x", {"/d/a.dbf"}, 0);
  const std::vector<BYTE> cut(cases[1].blob.GetBuf(), cases[1].blob.GetBuf() + cases[1].blob.GetUsed() - 6);
  cases[1].blob.SetBuf(cut.data(), int(cut.size()));
  cases[2].blob.Fields("Groups@x", {}, 3);  // three groups announced, none there
  store("Short", cases[1].blob);
  store("Groups", cases[2].blob);
  for (const Case& c : cases) {
    WvkObject d(1, c.name);
    d.SetBackupScope(1);
    responder().ExpectMessage(14904);
    ASSERT_TRUE(d.Init("", doc_->GetSession(), 0).Succeeded());
    EXPECT_EQ(d.GetJobName(), c.name) << c.name;
    EXPECT_EQ(d.GetBackupScope(), 1) << c.name;
    CStringList none;
    d.GetDatafiles(none);
    EXPECT_TRUE(none.IsEmpty()) << c.name;
  }
}

TEST_F(WvkWizTest, JobNamesTakeTheNextUniqueIdOfFourDigitsAtLeast) {
  auto o = Job(WVK_JOB_BACKUP);
  struct Case {
    int next;
    const char* name;
  } cases[] = {{7, "WizardBackup0007"}, {12345, "WizardBackup12345"}, {0, "WizardBackup0000"}};
  for (const Case& c : cases) {
    On("REPOSITORY", "UPDATE KYB_UNIQUE_ID SET next_value = " + std::to_string(c.next));
    o->MakeJobName(M(12083).c_str());
    EXPECT_EQ(o->GetJobName(), c.name);
  }
  // The repository cannot give one: its error is shown and the name is the prefix alone.
  On("REPOSITORY", "ALTER TABLE KYB_UNIQUE_ID RENAME TO KYB_UNIQUE_ID_GONE");
  responder().ExpectMessageText("QMR-00942: table or view does not exist");
  o->MakeJobName(M(12083).c_str());
  EXPECT_EQ(o->GetJobName(), M(12083));
}

TEST_F(WvkWizTest, TheSheetTitleFollowsTheJobKind) {
  for (auto [kind, title] : {std::pair{WVK_JOB_REGISTER, 13000}, {WVK_JOB_BACKUP, 12062}, {WVK_JOB_RESTORE, 12063}}) {
    auto w = Job<TestWizard>(kind);
    std::string seen;
    responder()
        .ExpectSheet(7389)
        .Call([&](ModalTarget&) {
          CString caption;
          w->made.front()->GetSheet()->GetWindowText(caption);
          seen = caption.str();
        })
        .Press(IDCANCEL);
    EXPECT_EQ(w->DoWizard(), IDCANCEL);
    EXPECT_EQ(seen, M(UINT(title))) << kind;
  }
}

// The register job, end to end: submitted, run by the console through
// tclsh, its install section leaving the parameter file first for the
// utility, which registers the database in its catalog. No password is in
// any file, in the utility's command line or environment or its parent's.
TEST_F(WvkWizTest, ARegisterJobRunsThroughTheConsoleAndRegistersTheDatabase) {
  fs::create_directories(clientHome() + "/bin");
  fs::copy_file(TAMBER_WVK_PROGRAM, clientHome() + "/bin/wvk", fs::copy_options::overwrite_existing);
  const std::string pfile = WriteFile("initDEMO.par", "db_name = DEMO\n");
  // The agent lacks the utility's job library: the install section copies
  // it from the job's input files and takes them off the list.
  const std::string libs = clientHome() + "/fenrod/scripts/tcl/";
  const std::string installed = clientHome() + "/network/agent/jobs/tamber/rdbms/backup/wvk.tcl";
  ASSERT_TRUE(fs::exists(installed));
  fs::create_directories(libs);
  fs::copy_file(installed, libs + "wvk.tcl");
  fs::remove(installed);
  auto w = Job<TestWizard>(WVK_JOB_REGISTER);
  w->SetJobName("Register0001");
  w->SetInitParamFiles(pfile.c_str());
  responder().ExpectDialog(WVK_IDD_SCRIPT_CONFIRM).Press(IDOK);
  responder().ExpectMessage(14186);
  ASSERT_TRUE(w->Commit().Succeeded());
  const std::string params = w->GetJob().GetInputFiles().GetAt(3).str();
  const std::string paramText = Slurp(params);
  const DWORD job = w->GetJob().GetJobId();
  EXPECT_TRUE(WaitForJobs());
  const auto [ok, out] = qvrtest::RunsOf(*console_, job);
  ASSERT_TRUE(ok) << out;
  EXPECT_NE(out.find("Database DEMO registered in the utility catalog"), std::string::npos) << out;
  EXPECT_NE(
      out.find("Copying " + libs + "wvk.tcl to " + clientHome() + "/network/agent/jobs/tamber/rdbms/backup/wvk.tcl\n"),
      std::string::npos)
      << out;
  EXPECT_EQ(out.find("Copying " + libs + "common.tcl"), std::string::npos) << out;  // installed already
  EXPECT_EQ(Slurp(installed), Slurp(libs + "wvk.tcl"));
  plat::srv::Rows reg = On("UCAT", "SELECT db_name, pfiles FROM wvk_db");
  ASSERT_EQ(reg.count(), 1u);
  EXPECT_EQ(reg.at(0, 0), "DEMO");
  EXPECT_EQ(reg.at(0, 1), pfile);
  plat::srv::Rows run = On("DEMO",
                           "SELECT command_line, parent_command_line, environ, parent_environ, parameter_file"
                           " FROM wvk_run");
  ASSERT_EQ(run.count(), 1u);
  EXPECT_EQ(run.at(0, 0), clientHome() + "/bin/wvk " + params);
  EXPECT_EQ(run.at(0, 4), paramText);
  for (const std::string& secret : {password_, std::string(kCatalogPassword)}) {
    for (size_t col = 0; col < 4; ++col) {
      EXPECT_FALSE(run.at(0, col).empty()) << col;
      EXPECT_EQ(run.at(0, col).find(secret), std::string::npos) << col;
    }
    EXPECT_EQ(out.find(secret), std::string::npos);
    for (const auto& e : fs::recursive_directory_iterator(dir())) {
      if (!e.is_regular_file() || e.path().filename() == "demo-password") continue;
      EXPECT_EQ(Slurp(e.path().string()).find(secret), std::string::npos) << e.path();
    }
    for (const std::string& line : plat::ui::TraceLines()) EXPECT_EQ(line.find(secret), std::string::npos) << line;
    for (const plat::srv::LogEntry& e : plat::srv::StatementLog()) {
      EXPECT_EQ(e.text.find(secret), std::string::npos) << e.text;
      for (const std::string& p : e.params) EXPECT_EQ(p.find(secret), std::string::npos) << e.text;
    }
  }
  // Registered once: a second register job fails with the utility's text.
  auto again = Job<TestWizard>(WVK_JOB_REGISTER);
  responder().ExpectDialog(WVK_IDD_SCRIPT_CONFIRM).Press(IDOK);
  responder().ExpectMessage(14186);
  ASSERT_TRUE(again->Commit().Succeeded());
  EXPECT_TRUE(WaitForJobs());
  std::string second;
  for (auto& s : console_->jobs().States(again->GetJob().GetJobId())) second += s.output;
  EXPECT_EQ(second.find("Copying"), std::string::npos) << second;
  EXPECT_NE(second.find("WVK-00501: database DEMO is registered in the utility catalog already"), std::string::npos)
      << second;
}

}  // namespace
