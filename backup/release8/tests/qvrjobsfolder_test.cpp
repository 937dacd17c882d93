// The jobs folder: the state texts, the active jobs of the target, the
// history collapsed to one row a job, its two pages refilled by the
// document's updates; and the main window's recovery-catalog commands.
#include "qvrjobsfolder.h"

#include <algorithm>
#include <fstream>

#include "plat/admin/qvopropertysheet.h"
#include "plat/admin/qvxndate.h"
#include "plat/console/jobstore.h"
#include "qvrjob.h"
#include "plat/server/serversession.h"
#include "qvrclassfactory.h"
#include "qvrjobpages.h"
#include "qvrmessages.h"
#include "qvrobjecttest.h"

namespace {

using namespace qvrtest;
using plat::srv::Bind;

// The folder is created but not initialised here. Tests that show its pages call Init themselves,
// while those of the list methods use the folder as it is.
class QvrJobsFolderTest : public QvrObjectTest {
 protected:
  void SetUp() override {
    QvrObjectTest::SetUp();
    rep_ = AddRepository();
    folder_ = std::make_unique<QvrJobsFolder>();
  }
  void TearDown() override {
    // The folder goes first, while the document and the sessions it may use still exist. The base
    // class takes those down afterwards.
    folder_.reset();
    QvrObjectTest::TearDown();
  }
  // A job of the recovery tool with its state records (the console's status
  // codes), in order; the target as the console records it ("DEMO").
  void AddJob(const std::string& name, const std::string& target, std::vector<int> states,
              const std::string& operation = "Backup of USERS") {
    auto db = plat::srv::Database::Open(plat::srv::ResolveService("REPOSITORY"));
    db->Execute("INSERT INTO KYB_JOBS (job_kind, job_name, target, operation, job_key) VALUES (1, :n, :t, :o, :k)",
                {Bind::Text(":n", name), Bind::Text(":t", target), Bind::Text(":o", operation),
                 Bind::Text(":k", "key-" + name)});
    plat::srv::Rows id;
    // The highest job_id is the row just inserted, provided that nothing else adds jobs at the
    // same moment. The state records need this id.
    db->Execute("SELECT max(job_id) FROM KYB_JOBS", {}, &id);
    int minute = 0;
    for (int s : states) {
      char time[32];
      // Each state is one minute after the one before, starting at 10:00, so the times keep the
      // order of the vector. The minute field holds for at most 60 states.
      std::snprintf(time, sizeof time, "2026-12-28 10:%02d:00", minute++);
      db->Execute("INSERT INTO KYB_JOB_STATES (job_id, status, state_time) VALUES (:j, :s, :t)",
                  {Bind::Text(":j", id.at(0, 0)), Bind::Int(":s", s), Bind::Text(":t", time)});
    }
  }
  static std::vector<std::string> Column(const QveDataSet* rows, int column) {
    std::vector<std::string> out;
    // A null set gives an empty column, so a failed query shows up as a difference in the
    // comparison and not as a crash.
    for (int r = 0; rows && r < rows->NumRows(); ++r) out.push_back(rows->GetItem(r, column));
    return out;
  }
  static std::vector<std::string> ListColumn(QvxcDataListWidget& list, int column) {
    std::vector<std::string> out;
    for (int r = 0; r < list.NumRows(); ++r) out.push_back(list.GetRowInfo(r)->GetText(column).str());
    return out;
  }
  // A state bit the lists can hold that no status code of the console maps
  // to, under a code of its own (the folder's rules for bits 128 and 64).
  static void MapCode(int code, int bit) {
    auto db = plat::srv::Database::Open(plat::srv::ResolveService("REPOSITORY"));
    db->Execute("INSERT OR REPLACE INTO KYB_JOB_STATE_BITS (status, bit) VALUES (:s, :b)",
                {Bind::Int(":s", code), Bind::Int(":b", bit)});
  }
  static std::string Text(long state) { return QvrJobsFolder::GetStatusText(state).str(); }
  CoWubSes* rep_ = nullptr;
  std::unique_ptr<QvrJobsFolder> folder_;
};

TEST_F(QvrJobsFolderTest, EveryStateHasItsText) {
  // The value is matched as a whole: 3 is not taken for 1 or 2 but gets the same text as 0 and
  // 256. The upper word is ignored, so 65536 + 2 has the text of 2.
  const std::pair<long, UINT> cases[] = {{1, 12037},  {2, 12038},  {4, 12042},   {8, 12039},
                                         {16, 12040}, {32, 12041}, {64, 12036},  {128, 12043},
                                         {0, 12035},  {3, 12035},  {256, 12035}, {65536 + 2, 12038}};
  for (auto [state, number] : cases) EXPECT_EQ(Text(state), CString(GetAppMessage(number)).str()) << state;
}

TEST_F(QvrJobsFolderTest, InitNeedsTheConsoleAndTheRepository) {
  EXPECT_TRUE(folder_->Init("", doc_->GetSession(), 0).Succeeded());
  EXPECT_EQ(folder_->GetNumPages(), 3);
  console_->Stop();
  // Init is called a second time on the same folder, so the console has to be looked for on each
  // call and not remembered from the first success.
  QvoResult r = folder_->Init("", doc_->GetSession(), 0);
  EXPECT_TRUE(r.Failed());
  EXPECT_EQ(r.GetErrorText(), CString(GetAppMessage(14077)));
  EXPECT_EQ(r.GetCause(), 3);
}

TEST_F(QvrJobsFolderTest, ActiveJobsKeepQueuedAndRunningJobsOfTheTarget) {
  // 130 is 128 plus 2, the paused bit together with the running one. The list is expected to show
  // the text of 128, so the pause takes precedence.
  MapCode(99, 130);  // paused while running
  MapCode(98, 64);
  AddJob("Paused", "DEMO", {0, 99});
  AddJob("Done", "DEMO", {0, 1, 6, 2});
  // The target is written in small letters here and still belongs to DEMO. The comparison ignores
  // case, but the row keeps the spelling of the record.
  AddJob("Running", "demo", {0, 1});
  AddJob("Elsewhere", "OTHER", {0, 1});
  AddJob("Cancelled", "DEMO", {98});
  AddJob("Again", "DEMO", {0, 1, 6, 7});  // a run ended, the next one is scheduled
  // The last state decides: this job ends on code 4 and Done on code 2, so both are left out
  // although they ran earlier. Again has also run, but it ends on code 7 and stays in the list.
  AddJob("Failed", "DEMO", {0, 1, 5, 4});
  AddJob("Queued", "DEMO", {0});
  QvoResult r;
  QveDataSet* raw = nullptr;
  folder_->GetActiveJobs(r, raw);
  // The set comes back through a raw pointer that the caller owns. It is taken over before the
  // first assert, so that an early return does not leak it.
  std::unique_ptr<QveDataSet> rows(raw);
  ASSERT_TRUE(r.Succeeded()) << r.GetErrorText().str();
  ASSERT_TRUE(rows);
  EXPECT_EQ(rows->NumColumns(), 9);
  EXPECT_EQ(Column(rows.get(), 0),
            (std::vector<std::string>{"Paused", "Running", "Cancelled", "Again", "Queued"}));
  EXPECT_EQ(Column(rows.get(), 1), (std::vector<std::string>{Text(128), Text(2), Text(64), Text(4), Text(1)}));
  EXPECT_EQ(Column(rows.get(), 3), (std::vector<std::string>(5, "Backup of USERS")));
  EXPECT_EQ(Column(rows.get(), 4), (std::vector<std::string>{"DEMO", "demo", "DEMO", "DEMO", "DEMO"}));
  EXPECT_EQ(Column(rows.get(), 8),
            (std::vector<std::string>{"key-Paused", "key-Running", "key-Cancelled", "key-Again", "key-Queued"}));
  // Under "Submitted" the time of the submission, not the console's node.
  for (const std::string& submitted : Column(rows.get(), 2)) EXPECT_EQ(submitted.size(), 19u) << submitted;
}

TEST_F(QvrJobsFolderTest, TheHistoryCollapsesEachJobToOneRow) {
  const std::string t = "DEMO";  // as the console records the target
  const std::string notStarted = CString(GetAppMessage(12044)).str();
  struct Record {
    const char* job;
    int state;
    const char* time;
    std::string target;
  };
  // A row is written when a job reaches 8, 16 or 32, and records without such an end give none.
  // The first case has submission t1, start t2 and end t3. In the third, the start of A must not
  // be passed on to B, which ends without a start of its own. A removal with no earlier record
  // uses its own time as both start and end.
  struct Case {
    const char* what;
    std::vector<Record> records;
    // name, state text, start, end, submitted of each row
    std::vector<std::vector<std::string>> rows;
  } cases[] = {
      {"submitted, started, failed",
       {{"A", 1, "t1", t}, {"A", 2, "t2", t}, {"A", 16, "t3", t}},
       {{"A", Text(16), "t2", "t3", "t1"}}},
      {"submitted, completed", {{"A", 1, "t1", t}, {"A", 8, "t2", t}}, {{"A", Text(8), notStarted, "t2", "t1"}}},
      {"started, then another job", {{"A", 2, "t1", t}, {"B", 16, "t2", t}}, {{"B", Text(16), notStarted, "t2", ""}}},
      {"removed alone", {{"A", 32, "t1", t}}, {{"A", Text(32), "t1", "t1", "%"}}},
      {"still running", {{"A", 1, "t1", t}, {"A", 2, "t2", t}}, {}},
      {"still submitted", {{"A", 1, "t1", t}}, {}},
      {"another target", {{"A", 1, "t1", "OTHER"}, {"A", 8, "t2", "OTHER"}}, {}},
      {"the connect string is no target name", {{"A", 1, "t1", "SYSTEM@DEMO"}, {"A", 8, "t2", "SYSTEM@DEMO"}}, {}},
      {"scheduled", {{"A", 4, "t1", t}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QveDataSet records(8);
    for (const Record& r : c.records)
      records.AddRow({std::string("id-") + r.job, r.job, std::to_string(r.state), r.time, r.target,
                      std::string("out-") + r.job, "owner", std::string("key-") + r.job});
    std::unique_ptr<QveDataSet> rows(folder_->CollapseJobHistory(&records));
    // This is an ASSERT because the loop below uses the same index for c.rows, which would be read
    // out of range if there were more rows than expected.
    ASSERT_EQ(rows->NumRows(), int(c.rows.size()));
    for (int i = 0; i < rows->NumRows(); ++i) {
      const auto& want = c.rows[size_t(i)];
      // The second column of a record goes to column 5 of the row and the first stays first. These
      // records hold the id first, so the name is expected here and the id on the next line.
      EXPECT_EQ(rows->GetItem(i, 5), want[0]);
      EXPECT_EQ(rows->GetItem(i, 0), "id-" + want[0]);
      EXPECT_EQ(rows->GetItem(i, 1), want[1]);
      EXPECT_EQ(rows->GetItem(i, 2), want[2]);
      EXPECT_EQ(rows->GetItem(i, 3), want[3]);
      EXPECT_EQ(rows->GetItem(i, 4), "out-" + want[0]);
      EXPECT_EQ(rows->GetItem(i, 7), "key-" + want[0]);
      EXPECT_EQ(rows->GetItem(i, 8), want[4]);
      EXPECT_EQ(rows->GetItem(i, 9), "");
    }
  }
}

// Jobs the console ran on its own thread, as it records them: one still
// submitted (its run is far off), one running, one completed, one ended
// failed and one removed from the repository.
TEST_F(QvrJobsFolderTest, TheListsShowTheJobsTheConsoleRan) {
  // Writes the script to a file, commits it to the console and returns the job's id, where 0 means
  // the commit failed. The default schedule text runs the job at once.
  auto submit = [&](const std::string& name, const std::string& script, const char* schedule = "/R=I") {
    plat::console::Submission s;
    s.name = name;
    s.script = WriteFile("tamber/fenrod/temp/" + name + ".tcl", script);
    s.scheduleText = schedule;
    s.notifyProgId = kQvrNotificationProgId;
    s.target = "DEMO";
    s.targetType = 16387;
    std::string error;
    const uint32_t id = console_->Commit(s, &error);
    EXPECT_NE(id, 0u) << error;
    return id;
  };
  const uint32_t later = submit("Later", "puts later\n", "/R=O/SD=20991231/ST=12:00");
  // The script loops until the file "go" exists, so the job stays in the running state for as long
  // as the checks need it.
  const uint32_t running = submit("Running", "while {![file exists " + path("go") + "]} { after 10 }\n");
  const uint32_t done = submit("Done", "puts {all done}\n");
  const uint32_t failed = submit("Failed", "qmrfail the tool refused\n");
  const uint32_t removed = submit("Removed", "puts gone\n");
  ASSERT_TRUE(host_.WaitUntil(
      [&] {
        // The jobs run on the console's thread, so their states have to be waited for. The list of
        // states may still be empty at first, hence the test before back(). The wait needs three
        // jobs ended and this one started, or the lists below would depend on timing.
        const auto st = console_->jobs().States(running);
        return JobEnded(*console_, done) && JobEnded(*console_, failed) && JobEnded(*console_, removed) &&
               !st.empty() && st.back().status == plat::console::status::kStarted;
      },
      std::chrono::seconds(60)));
  // The row is deleted after the job has ended, so the console can no longer write to it. The
  // history below is then expected without this job, as its state records have no job row to go
  // with.
  plat::srv::Database::Open(plat::srv::ResolveService("REPOSITORY"))
      ->Execute("DELETE FROM KYB_JOBS WHERE job_id = :j", {Bind::Int(":j", removed)}, nullptr);

  QvoResult r;
  QveDataSet* raw = nullptr;
  folder_->GetActiveJobs(r, raw);
  std::unique_ptr<QveDataSet> active(raw);
  ASSERT_TRUE(r.Succeeded()) << r.GetErrorText().str();
  // Later waits for its far-off date and Running waits for its file. The jobs that have ended are
  // not here but in the history, so no job appears in both lists.
  EXPECT_EQ(Column(active.get(), 0), (std::vector<std::string>{"Later", "Running"}));
  EXPECT_EQ(Column(active.get(), 1), (std::vector<std::string>{Text(1), Text(2)}));
  EXPECT_EQ(Column(active.get(), 4), (std::vector<std::string>{"DEMO", "DEMO"}));
  EXPECT_EQ(Column(active.get(), 6), (std::vector<std::string>{std::to_string(later), std::to_string(running)}));

  QveParamSet p;
  // The history query takes the date format as its parameter, so the times it returns are already
  // in the form the lists show.
  p.AddItem(QvxnDate::GetDateTimeFormat().str());
  QveDataSet* records = nullptr;
  ASSERT_EQ(rep_->DoDataSQLAction("HXKInternalGetJobHistory", &records, &p, nullptr), 0);
  std::unique_ptr<QveDataSet> recordsHeld(records);
  std::unique_ptr<QveDataSet> history(folder_->CollapseJobHistory(records));
  // Under "Job" the job's name, its id beside it.
  EXPECT_EQ(Column(history.get(), 0), (std::vector<std::string>{"Done", "Failed"}));
  EXPECT_EQ(Column(history.get(), 5), (std::vector<std::string>{std::to_string(done), std::to_string(failed)}));
  EXPECT_EQ(Column(history.get(), 1), (std::vector<std::string>{Text(8), Text(16)}));
  // Each with its start and end, and the run's output.
  const std::string notStarted = CString(GetAppMessage(12044)).str();
  for (int i = 0; i < history->NumRows(); ++i) {
    EXPECT_NE(history->GetItem(i, 2), notStarted);
    EXPECT_FALSE(history->GetItem(i, 3).empty());
    EXPECT_FALSE(history->GetItem(i, 8).empty());  // submitted
  }
  ASSERT_EQ(history->NumRows(), 2);
  for (auto [row, text] : {std::pair{0, "all done"}, {1, "the tool refused"}}) {
    // Column 4 holds the id of the stored output as text. GetLongText returns what was loaded
    // last, so each row needs its own LoadLongText first.
    ASSERT_TRUE(folder_->LoadLongText(history->GetItem(row, 4).c_str()).Succeeded());
    CString output;
    folder_->GetLongText(output);
    EXPECT_NE(output.str().find(text), std::string::npos) << output.str();
  }
  // Creating the file ends the script's loop. Waiting for the end of the job keeps it from still
  // running when the fixture is taken down.
  std::ofstream(path("go")) << "go";
  EXPECT_TRUE(host_.WaitUntil([&] { return JobEnded(*console_, running); }, std::chrono::seconds(60)));
}

TEST_F(QvrJobsFolderTest, TheLibraryListTakesSavedJobsThenStoredScripts) {
  // The saved list has four columns and the scripts have one. The merged list has three, so the
  // "x" is dropped and the script row is filled up with an empty description and its kind.
  QveDataSet saved(4), scripts(1);
  saved.AddRow({"Backup0001", "nightly", "WizardBackup", "x"});
  scripts.AddRow({"weekly"});
  std::unique_ptr<QveDataSet> rows(QvrJobsFolder::MergeLibraryLists(&saved, &scripts));
  ASSERT_EQ(rows->NumRows(), 2);
  EXPECT_EQ(rows->NumColumns(), 3);
  EXPECT_EQ(Column(rows.get(), 0), (std::vector<std::string>{"Backup0001", "weekly"}));
  EXPECT_EQ(Column(rows.get(), 1), (std::vector<std::string>{"nightly", ""}));
  EXPECT_EQ(Column(rows.get(), 2), (std::vector<std::string>{"WizardBackup", CString(GetAppMessage(14219)).str()}));
}

// The two pages in their sheet: hint 1 refills the active jobs at once, hints
// 3 and 4 the history at once and the active jobs when they are shown again.
TEST_F(QvrJobsFolderTest, ThePagesRefillOnTheDocumentsHints) {
  const std::string t = "DEMO";
  AddJob("First", t, {0, 1});
  ASSERT_TRUE(folder_->Init("", doc_->GetSession(), 0).Succeeded());
  QvoPropertySheet sheet("Jobs");
  sheet.SetObject(folder_.get());
  // Takes the first two of the folder's three pages, the active jobs and the history. The library
  // page is left out.
  ASSERT_TRUE(sheet.AddNPages(0, 2));
  auto* active = dynamic_cast<QvrActiveJobsPage*>(sheet.GetPage(0));
  auto* history = dynamic_cast<QvrJobHistoryPage*>(sheet.GetPage(1));
  ASSERT_TRUE(active && history);
  responder()
      .ExpectSheet(QVR_IDD_ACTIVE_JOBS)
      .Call([&](plat::ui::ModalTarget&) {
        EXPECT_EQ(ListColumn(active->GetList(), 0), (std::vector<std::string>{"First"}));
        EXPECT_EQ(active->GetList().NumColumns(), 4);
        AddJob("Second", t, {0, 1});
        // The new job is in the repository but not yet in the list. Hint 1 refills the list while
        // it is on show, so the next line finds both jobs.
        doc_->UpdateAllViews(nullptr, 1, nullptr);
        EXPECT_EQ(ListColumn(active->GetList(), 0), (std::vector<std::string>{"First", "Second"}));
      })
      .SelectPage(1)
      .Call([&](plat::ui::ModalTarget&) {
        EXPECT_TRUE(history->GetList().NumRows() == 0);
        // The first job ends: the history shows it at once, the active list on its next visit.
        auto db = plat::srv::Database::Open(plat::srv::ResolveService("REPOSITORY"));
        // Code 6 ends the run and code 2 completes the job. Both records have the same time, which
        // is later than the 10:00 and 10:01 given by AddJob, so the job now counts as ended.
        for (int code : {6, 2})
          db->Execute(
              "INSERT INTO KYB_JOB_STATES (job_id, status, state_time) SELECT job_id, :s, '2026-12-28 11:00:00'"
              " FROM KYB_JOBS WHERE job_name = 'First'",
              {Bind::Int(":s", code)}, nullptr);
        doc_->UpdateAllViews(nullptr, 3, nullptr);
        EXPECT_EQ(ListColumn(history->GetList(), 0), (std::vector<std::string>{"First"}));
        EXPECT_EQ(ListColumn(history->GetList(), 1), (std::vector<std::string>{Text(8)}));
        // The list behind still shows the ended job. It is marked stale and not queried again,
        // since the user cannot see it.
        EXPECT_EQ(ListColumn(active->GetList(), 0), (std::vector<std::string>{"First", "Second"}));
        EXPECT_TRUE(folder_->IsActiveListStale());
      })
      .SelectPage(0)
      .Call([&](plat::ui::ModalTarget&) {
        // Coming back to the page finds the stale mark, refills the list and clears the mark.
        // Without the mark, First would still be listed as active.
        EXPECT_EQ(ListColumn(active->GetList(), 0), (std::vector<std::string>{"Second"}));
        EXPECT_FALSE(folder_->IsActiveListStale());
        // A job notification only marks the history; hint 1 leaves it as it is.
        doc_->UpdateAllViews(nullptr, 4, nullptr);
        // The active jobs are in front now, so the history is marked and left for its next visit,
        // the reverse of what hint 3 did with the history in front.
        EXPECT_TRUE(folder_->IsHistoryStale());
      })
      .Press(IDCANCEL);
  sheet.DoModal(folder_.get(), nullptr);
  EXPECT_EQ(responder().Pending(), 0u);
}

TEST_F(QvrJobsFolderTest, ADoubleClickOpensOneProgressDialogAndOnlyForTheRecoveryTool) {
  const std::string t = "DEMO";
  // The operation's text decides whether a running job can be followed: one starting with backup
  // or restore can, while the text of the last job matches neither.
  AddJob("A running", t, {0, 1}, "Backup of USERS");
  AddJob("B running", t, {0, 1}, "Restore of USERS");
  AddJob("C queued", t, {0}, "Backup of TOOLS");
  AddJob("D unknown", t, {0, 1}, "Something else");
  ASSERT_TRUE(folder_->Init("", doc_->GetSession(), 0).Succeeded());
  QvoPropertySheet sheet("Jobs");
  sheet.SetObject(folder_.get());
  ASSERT_TRUE(sheet.AddNPages(0, 2));
  auto* active = dynamic_cast<QvrActiveJobsPage*>(sheet.GetPage(0));
  auto clickOn = [&](int row) {
    QvxcDataListWidget& list = active->GetList();
    // The double-click message does not say which row was hit, so the page works from the
    // selection. Deselecting the other rows leaves exactly one job to act on.
    for (int r = 0; r < list.NumRows(); ++r) list.SetSelected(r, r == row);
    active->OnCommand(MAKEWPARAM(QVR_IDC_JOB_LIST, QVR_LIST_DBLCLK), 0);
  };
  responder()
      .ExpectSheet(QVR_IDD_ACTIVE_JOBS)
      .Call([&](plat::ui::ModalTarget&) {
        ASSERT_EQ(ListColumn(active->GetList(), 0),
                  (std::vector<std::string>{"A running", "B running", "C queued", "D unknown"}));
        ASSERT_EQ(doc_->GetBackupMethod(), QVR_METHOD_PLOV);
        clickOn(0);
        clickOn(0);  // the job's dialog is open already
        EXPECT_EQ(doc_->GetProgressDialogs().size(), 1u);
        clickOn(2);  // not running
        clickOn(3);  // no operation the dialog follows
        EXPECT_EQ(doc_->GetProgressDialogs().size(), 1u);
        // Another backup method: no progress dialog at all.
        plat::reg::SetDword(plat::reg::Root::ClassesRoot, kQvrRegistryKey, "ShowStartupDlgVer8Value", 1);
        // The registry value takes effect when the method is chosen again, so it must be written
        // first. Row 1 is a running restore that the dialog could follow, so the method alone
        // keeps the count at 1.
        doc_->ChooseBackupMethod(doc_->GetSession());
        ASSERT_EQ(doc_->GetBackupMethod(), QVR_METHOD_COPIES);
        clickOn(1);
        EXPECT_EQ(doc_->GetProgressDialogs().size(), 1u);
      })
      .Press(IDCANCEL);
  sheet.DoModal(folder_.get(), nullptr);
  // The progress dialog is not part of the sheet and stays open when that is cancelled. It is
  // closed here, before the fixture takes down the document that lists it.
  doc_->CloseProgressDialogs();
}

TEST_F(QvrJobsFolderTest, AFinishedJobShowsItsOutputAndARemovedOneShowsNothing) {
  const std::string t = "DEMO";
  AddJob("Done", t, {0, 1, 6, 2});
  AddJob("Gone", t, {3});  // cancelled: removed from the job system
  {
    auto db = plat::srv::Database::Open(plat::srv::ResolveService("REPOSITORY"));
    // The length has to match the text, which is 19 characters long.
    db->Execute("INSERT INTO KYB_LONG_TEXT (LEN, DATA) VALUES (19, 'Recovery tool: done')", {}, nullptr);
    // The output hangs on the record with code 6, the end of the run, not on the job's last
    // record. The history row has to pick it up from there. Gone has no such record and so gets no
    // output.
    db->Execute("UPDATE KYB_JOB_STATES SET output_id = (SELECT max(ID) FROM KYB_LONG_TEXT) WHERE status = 6", {},
                nullptr);
  }
  ASSERT_TRUE(folder_->Init("", doc_->GetSession(), 0).Succeeded());
  QvoPropertySheet sheet("Jobs");
  sheet.SetObject(folder_.get());
  ASSERT_TRUE(sheet.AddNPages(0, 2));
  auto* history = dynamic_cast<QvrJobHistoryPage*>(sheet.GetPage(1));
  auto clickOn = [&](const std::string& job) {
    QvxcDataListWidget& list = history->GetList();
    for (int r = 0; r < list.NumRows(); ++r) list.SetSelected(r, list.GetRowInfo(r)->GetText(0).str() == job);
    history->OnCommand(MAKEWPARAM(QVR_IDC_JOB_LIST, QVR_LIST_DBLCLK), 0);
  };
  responder()
      .ExpectSheet(QVR_IDD_ACTIVE_JOBS)
      .SelectPage(1)
      .Call([&](plat::ui::ModalTarget&) {
        ASSERT_EQ(ListColumn(history->GetList(), 0), (std::vector<std::string>{"Done", "Gone"}));
        // The dialog is modal, so its answer is queued before the click. Nothing is queued for the
        // second click, which must therefore open no dialog.
        responder()
            .ExpectDialog(QVR_IDD_JOB_DETAIL)
            .Call([](plat::ui::ModalTarget& d) { EXPECT_EQ(d.GetText(QVR_IDC_JOB_OUTPUT), "Recovery tool: done"); })
            .Press(IDOK);
        clickOn("Done");
        clickOn("Gone");  // state 32: no output to show
        EXPECT_EQ(responder().Pending(), 0u);
      })
      .Press(IDCANCEL);
  sheet.DoModal(folder_.get(), nullptr);
}

// The main window's recovery-catalog commands.
class QvrCatalogCommands : public QvrJobsFolderTest {
 protected:
  std::vector<std::string> CommandFiles() {
    std::vector<std::string> out;
    // A directory is read in no fixed order, so a caller that expects more than one file has to
    // sort the result before comparing.
    for (auto& e : fs::directory_iterator(clientHome() + "/fenrod/temp"))
      if (e.path().filename().string().rfind("hxkr", 0) == 0) out.push_back(Slurp(e.path().string()));
    return out;
  }
  std::string Flag() {
    auto db = plat::srv::Database::Open(plat::srv::ResolveService("REPOSITORY"));
    plat::srv::Rows r;
    db->Execute("SELECT use_catalog FROM KYB_QVR_DATABASES", {}, &r);
    // With no row or several, the count is returned in place of the flag, so a missing or doubled
    // entry can be read from the failure text.
    return r.count() == 1 ? r.at(0, 0) : "rows: " + std::to_string(r.count());
  }
};

TEST_F(QvrCatalogCommands, TheCommandsAreEnabledByTheCatalogState) {
  // Command 40111 depends on whether this class is registered and not on the catalog flag, so its
  // two expected values are the same. 40052 is the switch itself and has to be enabled in both
  // states, or the catalog could not be turned on.
  const bool utility = QvrClassFactory::IsRegistered("WvkCatalogLogonDlg");
  struct Case {
    UINT id;
    bool off, on;
  } cases[] = {{40044, false, true}, {40052, true, true},  {40037, false, true},     {40038, false, true},
               {40039, false, true}, {40069, false, true}, {40111, utility, utility}};
  for (const Case& c : cases) {
    doc_->SetUseRecoveryCatalog(FALSE);
    EXPECT_EQ(bool(frame_->IsCommandEnabled(c.id)), c.off) << c.id;
    doc_->SetUseRecoveryCatalog(TRUE);
    EXPECT_EQ(bool(frame_->IsCommandEnabled(c.id)), c.on) << c.id;
  }
  CCmdUI check(40052);
  // The loop ended with the catalog flag set, so the menu item has to show its check mark.
  frame_->OnUpdateCommand(40052, &check);
  EXPECT_EQ(check.checked, 1);
  // A database that is down has no catalog jobs.
  plat::srv::sim::SetInstanceState("DEMO", plat::srv::InstanceState::Started);
  // The document keeps the status it read last, so the change of the instance is not noticed until
  // this call. The first two commands below then go off, while 40069 stays enabled.
  doc_->RefreshDatabaseStatus();
  EXPECT_FALSE(frame_->IsCommandEnabled(40037));
  EXPECT_FALSE(frame_->IsCommandEnabled(40038));
  EXPECT_TRUE(frame_->IsCommandEnabled(40069));
}

TEST_F(QvrCatalogCommands, ResetAndResyncSubmitTheirCatalogJobsOnlyWhenConfirmed) {
  // A target whose catalog logon is stored.
  NewDoc(std::make_unique<CatalogDoc>());
  AddRepository();
  responder().ExpectMessage(14150).Answer(IDNO);
  frame_->SendMessage(WM_COMMAND, 40038, 0);
  responder().ExpectDialog(67).Press(IDCANCEL);
  frame_->SendMessage(WM_COMMAND, 40037, 0);
  // Both questions were refused, so no command file may exist. This has to be checked before the
  // confirmed runs, which leave their files in the same directory.
  EXPECT_TRUE(CommandFiles().empty());
  responder().ExpectMessage(14150).Answer(IDYES);
  // The second message follows the confirmation once the job is submitted. The answers are queued
  // in the order in which the boxes appear.
  responder().ExpectMessage(14186).Answer(IDOK);
  frame_->SendMessage(WM_COMMAND, 40038, 0);
  EXPECT_EQ(CommandFiles(), (std::vector<std::string>{"reset database;"}));
  responder().ExpectDialog(67).Press(IDOK);
  responder().ExpectMessage(14186).Answer(IDOK);
  frame_->SendMessage(WM_COMMAND, 40037, 0);
  auto files = CommandFiles();
  std::sort(files.begin(), files.end());
  // The file of the first command is still there, so the second check finds both. Each command
  // must have written just one file.
  EXPECT_EQ(files, (std::vector<std::string>{"reset database;", "resync catalog;"}));
  EXPECT_EQ(responder().Pending(), 0u);
}

TEST_F(QvrCatalogCommands, TheUseCatalogToggleStoresYesOrNo) {
  doc_->WriteDatabaseEntry("NO", TRUE);  // the target's first use
  EXPECT_EQ(Flag(), "NO");
  // No stored logon: the logon is asked; cancelling it and its choice keeps the catalog on.
  responder().ExpectDialog(11099).Press(IDCANCEL);
  responder().ExpectDialog(30369).Press(IDCANCEL);
  frame_->SendMessage(WM_COMMAND, 40052, 0);
  // Cancelling both dialogs keeps the catalog switched on without a session, and YES has been
  // stored in the repository.
  EXPECT_TRUE(doc_->UseRecoveryCatalog());
  EXPECT_EQ(Flag(), "YES");
  // Switching off needs no logon. No dialog is queued for this step, and one that came up would
  // find no answer.
  frame_->SendMessage(WM_COMMAND, 40052, 0);
  EXPECT_FALSE(doc_->UseRecoveryCatalog());
  EXPECT_EQ(Flag(), "NO");
  // Choosing there to go on without a catalog leaves it off, stored as such.
  responder().ExpectDialog(11099).Press(IDCANCEL);
  // Choice 7548 with OK turns the catalog off again within the same command. The stored flag must
  // follow it back to NO, or the next start would use a catalog that was refused.
  responder().ExpectDialog(30369).Press(7548).Press(IDOK);
  frame_->SendMessage(WM_COMMAND, 40052, 0);
  EXPECT_FALSE(doc_->UseRecoveryCatalog());
  EXPECT_EQ(Flag(), "NO");
  EXPECT_EQ(responder().Pending(), 0u);
}

}  // namespace
