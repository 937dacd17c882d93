// The job library page of the jobs folder: the saved jobs of the method and
// the target's stored scripts listed together, reopened in their own wizards
// with the base name set before Init, deleted by the Delete key, and refilled
// on a library change; a saved job whose kind no longer matches its blob.
#include "plat/admin/qvopropertysheet.h"
#include "plat/server/serversession.h"
#include "plat/sql/cowubstmt.h"
#include "plat/ui/clistctrl.h"
#include "plat/ui/ctreectrl.h"  // the virtual keys
#include "qvbbkwiz.h"
#include "qvrbkwiz.h"
#include "qvrjoblibrarypage.h"
#include "qvrjobsfolder.h"
#include "qvrmessages.h"
#include "qvrobjecttest.h"
#include "qvrrpwiz.h"
#include "qvrstoredscriptpage.h"
#include "qvrtestfiles.h"
#include "wvkbkwiz.h"
#include "wvkbkwizpages.h"
#include "wvkcatalog.h"

namespace {

using namespace qvrtest;
using plat::ui::ModalTarget;
using Rows = std::vector<std::vector<std::string>>;

// The space, semicolon, quotes and brackets are syntax to SQL or Tcl, so the logon has to carry
// this text through unchanged. UseCatalog gives the one constant to the simulated user, to the
// stored logon and to the connect call.
const char kCatalogPassword[] = "Rc pw;'[exit 3]\"";

// UtilityDoc places this between a slash and an at sign, so it must contain neither of them, or
// the connect string could be split at the wrong place.
const char kUtilityCatalogPassword[] = "Uc_pw;'[exit3]\"$x";

// A document whose stored logon of the older utility's catalog is UCAT's.
class UtilityDoc : public QvrDoc {
 public:
  // The owner and the service have to be the user and the catalog that the test creates under
  // UCAT. A test that uses this document sets both up before UseMethod opens it.
  BOOL GetCatalogConnectString(CString& c) override {
    c = (std::string("UCATOWNER/") + kUtilityCatalogPassword + "@UCAT").c_str();
    return TRUE;
  }
};

// The folder with its library page as its only page, so that a sheet shows it.
class LibraryFolder : public QvrJobsFolder {
 public:
  // The base folder reports three pages. This count and GetPageAt must agree: index 0 gives a new
  // library page bound to this folder, and another index gives null.
  int GetNumPages() override { return 1; }
  QvoPropertyPage* GetPageAt(int index) override { return index == 0 ? new QvrJobLibraryPage(this) : nullptr; }
};

// The folder is initialised with the session of the current document, so a test that replaces doc_
// must initialise folder_ again, as UseMethod does. Otherwise the folder would go on working with
// the session of a document that is gone.
class QvrJobLibrary : public QvrObjectTest {
 protected:
  void SetUp() override {
    QvrObjectTest::SetUp();
    qvrtest::InstallHeadingPictures(clientHome(), TAMBER_QVR_PICTURES);
    rep_ = AddRepository();
    // The backup wizard's Init asks for a channel with a message box when the target has none.
    // With c1 here as the default, SaveBackup can initialise a wizard without queueing an answer
    // for that message.
    AddChannel(rep_, {"c1", "b_%s_%p", "$TAMBER_HOME\\", "DISK", "", "", "", "", "", ""});
    SetDefault(rep_, "c1");
    ASSERT_TRUE(folder_.Init("", doc_->GetSession(), 0).Succeeded());
  }
  // A backup wizard's saved job of the tablespace USERS.
  void SaveBackup(const char* name, const char* description) {
    QvrBackupWizard w;
    ASSERT_TRUE(w.Init("", doc_->GetSession(), 0).Succeeded());
    w.SetUniqueJobName(name);
    w.SetJobDescription(description);
    // Kind 1 is the tablespace backup, which is why a tablespace is added next. The double-click
    // test reads this choice back from control 7301 of the reopened wizard.
    w.SetBackupKind(1);
    w.AddTablespace("USERS");
    QvoResult r;
    // A failed ASSERT leaves just this helper, not the calling test, which then goes on without
    // the job. The later row checks would fail too, so look at the first failure.
    ASSERT_TRUE(w.SaveJob(r)) << r.GetErrorText().str();
  }
  void SaveReport(const char* name, const char* description) {
    QvrReportWizard w;
    ASSERT_TRUE(w.Init("", doc_->GetSession(), 0).Succeeded());
    w.SetUniqueJobName(name);
    w.SetJobDescription(description);
    w.SetReportType(2);  // obsolete backups
    QvoResult r;
    ASSERT_TRUE(w.SaveJob(r)) << r.GetErrorText().str();
  }
  // A new document whose backup method is method (2 on a release-7 server).
  void UseMethod(int method, std::unique_ptr<QvrDoc> doc = std::make_unique<QvrDoc>()) {
    // The release code and the registry values decide the method, so they must be written before
    // OnNewDocument. Code 5 leads to the older utility; code 6 leads to the recovery tool with the
    // value 0 and to file copies with the value 1. The assert on GetBackupMethod below confirms
    // the choice.
    if (method == QVR_METHOD_UTILITY) {
      plat::srv::sim::SetReleaseCode("DEMO", 5);
      plat::reg::SetDword(plat::reg::Root::ClassesRoot, kQvrRegistryKey, "ShowStartupDlgVer7", 0);
      plat::reg::SetDword(plat::reg::Root::ClassesRoot, kQvrRegistryKey, "ShowStartupDlgVer7Value", 0);
    } else {
      plat::srv::sim::SetReleaseCode("DEMO", 6);
      plat::reg::SetDword(plat::reg::Root::ClassesRoot, kQvrRegistryKey, "ShowStartupDlgVer8Value",
                          method == QVR_METHOD_PLOV ? 0 : 1);
    }
    doc_.reset();
    // The start password and the command-line flag belong to the application and have to be set
    // before OnNewDocument, since no logon dialog is queued with the responder here.
    app_->m_bCmdLineLogon = TRUE;
    app_->SetStartPassword(password_.c_str());
    doc_ = std::move(doc);
    // The frame gets a raw pointer to the document, so it must be attached again whenever doc_ is
    // replaced.
    frame_->plat_Attach(app_.get(), doc_.get());
    // The recovery tool is the one method here for which the startup dialog is expected. Its
    // answer must be queued first, because OnNewDocument does not return until the dialog is
    // closed.
    if (method == QVR_METHOD_PLOV) responder().ExpectDialog(63).Press(7375).Press(IDOK);
    ASSERT_TRUE(doc_->OnNewDocument());
    ASSERT_EQ(doc_->GetBackupMethod(), method);
    // The earlier rep_ belonged to the document just destroyed, so the repository session is taken
    // afresh and the folder is bound to the new session.
    rep_ = AddRepository();
    ASSERT_TRUE(folder_.Init("", doc_->GetSession(), 0).Succeeded());
  }
  void OnRepository(const std::string& sql) {
    auto db = plat::srv::Database::Open(plat::srv::ResolveService("REPOSITORY"));
    db->Execute(sql, {}, nullptr);
  }
  // A recovery catalog in use, with the target registered in it.
  void UseCatalog() {
    // Opening in append mode keeps the services already listed. The temporary stream closes at the
    // end of the statement, so the entry is on disk before the next line uses the name CATALOG.
    std::ofstream(servicesFile(), std::ios::app) << "CATALOG = sqlite:catalog.db\n";
    plat::srv::sim::SetUser("CATALOG", "RCAT", kCatalogPassword, false);
    plat::srv::sim::CreateRecoveryCatalog("CATALOG");
    auto target = plat::srv::Database::Open(plat::srv::ResolveService("DEMO"));
    plat::srv::Rows id;
    // The target's own id, name and reset data are copied into the catalog row, so that the
    // catalog knows DEMO under the same identity the instance reports.
    target->Execute("SELECT db_id, db_name, reset_change, reset_time FROM sim_instance WHERE id = 1", {}, &id);
    auto catalog = plat::srv::Database::Open(plat::srv::ResolveService("CATALOG"));
    catalog->Execute("INSERT INTO rc_database (db_id, db_name, reset_change, reset_time) VALUES (:i, :n, :c, :t)",
                     {plat::srv::Bind::Text(":i", id.at(0, 0)), plat::srv::Bind::Text(":n", id.at(0, 1)),
                      plat::srv::Bind::Text(":c", id.at(0, 2)), plat::srv::Bind::Text(":t", id.at(0, 3))});
    // Setting the flag says that a catalog is in use but opens no session. ConnectCatalog has to
    // follow, or the library fill fails as in the test of a catalog without a session.
    doc_->SetUseRecoveryCatalog(TRUE);
    doc_->SaveCatalogConnectString("RCAT", kCatalogPassword, "CATALOG");
    ASSERT_TRUE(doc_->ConnectCatalog("RCAT", kCatalogPassword, "CATALOG"));
  }
  static Rows RowsOf(QvxcDataListWidget& list) {
    Rows rows;
    for (int r = 0; r < list.NumRows(); ++r)
      rows.push_back({list.GetCellText(r, 0).str(), list.GetCellText(r, 1).str(), list.GetCellText(r, 2).str()});
    return rows;
  }
  // Rows are returned in ascending order, so comparing with a list of one index also proves that
  // no second row stayed selected.
  static std::vector<int> Selected(QvxcDataListWidget& list) {
    std::vector<int> out;
    for (int r = 0; r < list.NumRows(); ++r)
      if (list.IsItemSelected(r)) out.push_back(r);
    return out;
  }
  // Shows the folder's sheet and runs fn on its library page.
  void WithPage(const std::function<void(QvrJobLibraryPage&)>& fn) {
    QvoSessPropertySheet sheet("Jobs");
    bool ran = false;
    // The steps are queued before DoModal, which blocks until the sheet closes. The callback runs
    // inside that modal loop, so the page passed to fn must not be kept after fn returns.
    responder()
        .ExpectSheet(QVR_IDD_JOB_LIBRARY)
        .Call([&](ModalTarget&) {
          // A failed ASSERT inside the lambda leaves just the lambda. In that case ran stays false
          // and the check after DoModal fails as well, so a callback that was skipped cannot pass
          // unnoticed.
          auto* page = dynamic_cast<QvrJobLibraryPage*>(sheet.GetPage(0));
          ASSERT_NE(page, nullptr);
          ran = true;
          fn(*page);
        })
        .Press(IDCANCEL);
    sheet.DoModal(&folder_, nullptr);
    EXPECT_TRUE(ran);
  }
  // Counts log entries by action name since the last ClearStatementLog. A test that wants the
  // statements of one step has to clear the log just before it.
  static size_t Ran(const std::string& action) {
    size_t n = 0;
    for (const plat::srv::LogEntry& e : plat::srv::StatementLog())
      if (e.action == action) ++n;
    return n;
  }
  std::string Backup() const { return GetAppMessage(14217).str(); }
  std::string Report() const { return GetAppMessage(14218).str(); }
  std::string Script() const { return GetAppMessage(14219).str(); }

  CoWubSes* rep_ = nullptr;
  LibraryFolder folder_;
};

TEST_F(QvrJobLibrary, TheSavedJobsOfTheTargetAreListedUnderTheThreeHeadings) {
  // The report is saved first but expected second below, so the list does not follow the order of
  // saving.
  SaveReport("Report0002", "weekly report");
  SaveBackup("Backup0001", "nightly");
  // Another target's job and another method's job are not this library's.
  OnRepository(
      "INSERT INTO KYB_SAVED_JOBS (job_kind, job_name, description, base_name, connect_string) VALUES"
      " (1, 'Other0003', '', 'Backup', 'SYSTEM@ELSEWHERE'), (2, 'Util0004', '', 'Backup', 'SYSTEM@DEMO')");
  WithPage([&](QvrJobLibraryPage& page) {
    plat::ui::SaveScreenshot(&page, "qvr-job-library");
    QvxcDataListWidget& list = page.GetList();
    EXPECT_EQ(list.GetDlgCtrlID(), QVR_IDC_JOB_LIBRARY_LIST);
    EXPECT_TRUE(list.IsWindowVisible());
    ASSERT_EQ(list.NumColumns(), 3);
    EXPECT_EQ(list.GetColumnHeading(0).str(), GetAppMessage(12045).str());
    EXPECT_EQ(list.GetColumnHeading(1).str(), GetAppMessage(12056).str());
    EXPECT_EQ(list.GetColumnHeading(2).str(), GetAppMessage(12055).str());
    EXPECT_EQ(RowsOf(list), (Rows{{"Backup0001", "nightly", Backup()}, {"Report0002", "weekly report", Report()}}));
  });
}

TEST_F(QvrJobLibrary, TheQueryFollowsTheMethodAndWithoutARepositoryTheFillFails) {
  const struct {
    int method;
    const char* query;
  } cases[] = {{QVR_METHOD_PLOV, "HXKGetJobLibMCW"},
               {QVR_METHOD_UTILITY, "WvkGetJobLibMCW"},
               {QVR_METHOD_COPIES, "QvbGetJobLibMCW"}};
  for (const auto& c : cases) {
    UseMethod(c.method);
    // Stored scripts belong to the recovery tool's library only, whatever the catalog flag says.
    if (c.method != QVR_METHOD_PLOV) doc_->SetUseRecoveryCatalog(TRUE);
    QvrJobLibraryPage page(&folder_);
    // The log is cleared after the page is built, so the counts below belong to FillJobLibrary
    // alone. The query of the current method must have run once and the other two not at all.
    plat::srv::ClearStatementLog();
    EXPECT_TRUE(page.FillJobLibrary().Succeeded()) << c.method;
    for (const char* q : {"HXKGetJobLibMCW", "WvkGetJobLibMCW", "QvbGetJobLibMCW"})
      EXPECT_EQ(Ran(q), std::string(q) == c.query ? 1u : 0u) << c.method << " " << q;
    EXPECT_EQ(Ran("GetListSoredOfScript"), 0u);
  }
  // Without a repository session nothing is read.
  doc_.reset();
  QvrJobLibraryPage page(&folder_);
  // The folder still exists but its document is gone. The fill has to report this as a failed
  // result with cause 3 and a message, not as an empty library that looks like success.
  QvoResult r = page.FillJobLibrary();
  EXPECT_TRUE(r.Failed());
  EXPECT_EQ(r.GetCause(), 3);
  QvxnString text;
  text.LoadMessage(12059, "QVR", 1);
  EXPECT_EQ(r.GetErrorText().str(), text.str());
}

TEST_F(QvrJobLibrary, WithACatalogTheStoredScriptsFollowTheSavedJobs) {
  SaveBackup("Backup0001", "nightly");
  UseCatalog();
  auto obj = Object(18, "USERS");
  ASSERT_TRUE(obj->StoreScriptInCatalog("weekly", "{\nbackup database;\n}\n"));
  // Stored after "weekly" but expected before it, so the scripts are not listed in the order they
  // were stored. The apostrophe in the name has to survive the SQL of storing and listing.
  ASSERT_TRUE(obj->StoreScriptInCatalog("it's", "{\nbackup database;\n}\n"));
  WithPage([&](QvrJobLibraryPage& page) {
    EXPECT_EQ(RowsOf(page.GetList()),
              (Rows{{"Backup0001", "nightly", Backup()}, {"it's", "", Script()}, {"weekly", "", Script()}}));
  });
}

TEST_F(QvrJobLibrary, ACatalogInUseWithoutASessionLeavesTheListHiddenAndEmpty) {
  SaveBackup("Backup0001", "nightly");
  doc_->SetUseRecoveryCatalog(TRUE);
  ASSERT_EQ(doc_->GetCatalogSession(), nullptr);
  WithPage([&](QvrJobLibraryPage& page) {
    // A saved job exists, yet the list must stay empty. Without the catalog session the library
    // would be incomplete, and the fill fails as a whole instead of showing the saved jobs by
    // themselves.
    QvoResult r = page.FillJobLibrary();
    EXPECT_TRUE(r.Failed());
    EXPECT_EQ(r.GetCause(), 3);
    QvxnString text;
    text.LoadMessage(14046, "QVR", 1);
    EXPECT_EQ(r.GetErrorText().str(), text.str());
    EXPECT_EQ(page.GetList().NumRows(), 0);
    EXPECT_FALSE(page.GetList().IsWindowVisible());
  });
}

TEST_F(QvrJobLibrary, TheDeleteKeyDropsTheSelectedJobAndKeepsTheSelectionInTheList) {
  for (const char* n : {"Backup0001", "Backup0002", "Backup0003", "Backup0004"}) SaveBackup(n, "");
  WithPage([&](QvrJobLibraryPage& page) {
    QvxcDataListWidget& list = page.GetList();
    ASSERT_EQ(list.NumRows(), 4);
    // No row selected: the key does nothing.
    plat::srv::ClearStatementLog();
    list.plat_KeyDown(VK_DELETE);
    EXPECT_EQ(Ran("HXKDropSavedJobs"), 0u);
    EXPECT_EQ(list.NumRows(), 4);
    // Another key does nothing either.
    list.SetSelected(1, TRUE);
    list.plat_KeyDown(VK_RETURN);
    EXPECT_EQ(list.NumRows(), 4);
    // A row inside the list: the same index stays selected.
    list.plat_KeyDown(VK_DELETE);
    // Row 1 was Backup0002. Once it is gone, index 1 is Backup0003, and that row is the one
    // selected, so pressing the key again would delete the next job.
    EXPECT_EQ(Ran("HXKDropSavedJobs"), 1u);
    EXPECT_EQ(RowsOf(list),
              (Rows{{"Backup0001", "", Backup()}, {"Backup0003", "", Backup()}, {"Backup0004", "", Backup()}}));
    EXPECT_EQ(Selected(list), std::vector<int>{1});
    // The last row: the new last row is selected.
    list.SelectAll(FALSE);
    // Row 2 is the last of three. After its deletion two rows remain and index 2 is out of range,
    // so the selection moves back to index 1.
    list.SetSelected(2, TRUE);
    page.DeleteLibraryEntry();
    EXPECT_EQ(RowsOf(list), (Rows{{"Backup0001", "", Backup()}, {"Backup0003", "", Backup()}}));
    EXPECT_EQ(Selected(list), std::vector<int>{1});
  });
  // The blob went with the row.
  long size = 0;
  unsigned char* bytes = nullptr;
  // The blob's key is the job name, an at sign and the connect string. A failed load and a load of
  // zero bytes both count as gone. The pointer starts as null, so the free below is valid in
  // either case.
  EXPECT_FALSE(CoWubStmt::LoadBlob(11, &size, &bytes, rep_, "Backup0004@SYSTEM@DEMO") && size > 0);
  free(bytes);
}

TEST_F(QvrJobLibrary, AStoredScriptRowIsNeverDroppedAsASavedJob) {
  UseCatalog();
  auto obj = Object(18, "USERS");
  ASSERT_TRUE(obj->StoreScriptInCatalog("weekly", "{\nbackup database;\n}\n"));
  // A saved job of the same name as the script.
  SaveBackup("weekly", "");
  WithPage([&](QvrJobLibraryPage& page) {
    QvxcDataListWidget& list = page.GetList();
    // Both rows have the same name and an empty description, so the third column is what tells
    // them apart. Deleting by name alone would hit the saved job as well.
    ASSERT_EQ(RowsOf(list), (Rows{{"weekly", "", Backup()}, {"weekly", "", Script()}}));
    // A double click opens the script in its editor.
    std::string opened;
    // These steps are queued while the library sheet is already running. The double click opens a
    // second modal sheet and returns when that one is cancelled, so opened is filled by the next
    // check.
    responder()
        .ExpectSheet(QVR_IDD_STORED_SCRIPT)
        .Call([&](ModalTarget& t) { opened = t.GetText(QVR_IDC_SCRIPT_NAME); })
        .Press(IDCANCEL);
    list.plat_DoubleClickItem(1);
    EXPECT_EQ(opened, "weekly");
    EXPECT_EQ(responder().Pending(), 0u);
    plat::srv::ClearStatementLog();
    list.SelectAll(FALSE);
    list.SetSelected(1, TRUE);
    page.DeleteLibraryEntry();
    EXPECT_EQ(Ran("HXKDropSavedJobs"), 0u);
    EXPECT_EQ(RowsOf(list), (Rows{{"weekly", "", Backup()}}));
  });
  // The script went from the recovery catalog; the saved job stayed.
  WithPage([&](QvrJobLibraryPage& page) { EXPECT_EQ(RowsOf(page.GetList()), (Rows{{"weekly", "", Backup()}})); });
}

TEST_F(QvrJobLibrary, ADoubleClickReopensEachRowInItsOwnWizard) {
  SaveBackup("Backup0001", "nightly");
  SaveReport("Report0002", "weekly report");
  WithPage([&](QvrJobLibraryPage& page) {
    QvxcDataListWidget& list = page.GetList();
    // The backup job: its wizard with the saved kind (tablespaces) chosen.
    int tablespaces = -1;
    // The variable starts at -1, so if the callback did not run, the check for 1 below would fail.
    responder().ExpectSheet(7386).Call([&](ModalTarget& t) { tablespaces = t.GetCheck(7301); }).Press(IDCANCEL);
    list.plat_DoubleClickItem(0);
    EXPECT_EQ(tablespaces, 1);
    // The report job: the report wizard with the saved report type chosen.
    int obsolete = -1;
    responder().ExpectSheet(30357).Call([&](ModalTarget& t) { obsolete = t.GetCheck(7376); }).Press(IDCANCEL);
    list.plat_DoubleClickItem(1);
    EXPECT_EQ(obsolete, 1);
    EXPECT_EQ(responder().Pending(), 0u);
  });
}

TEST_F(QvrJobLibrary, TheOlderUtilitysJobReopensInItsBackupWizard) {
  std::ofstream(servicesFile(), std::ios::app) << "UCAT = sqlite:ucat.db\n";
  plat::srv::sim::SetUser("UCAT", "UCATOWNER", kUtilityCatalogPassword, false);
  plat::srv::sim::CreateUtilityCatalog("UCAT", 5);
  // The utility's catalog object is shared by the whole program. It is cleared here and again at
  // the end, so that nothing read by another test is used here and nothing of UCAT is left behind.
  GetWvkCatalog().Clear();
  UseMethod(QVR_METHOD_UTILITY, std::make_unique<UtilityDoc>());
  {
    auto ucat = plat::srv::Database::Open(plat::srv::ResolveService("UCAT"));
    // The utility's catalog must know DEMO before the wizard below is initialised. The inner block
    // also closes this connection before the wizard starts its work.
    ucat->Execute("INSERT INTO wvk_db (db_id, db_name, db_cid, ts_cid, pfiles) VALUES (7, 'DEMO', 1, 1, '/p/init.par')",
                  {}, nullptr);
  }
  {
    WvkBackupWizard w(0, "");
    ASSERT_TRUE(w.Init("", doc_->GetSession(), 0).Succeeded());
    w.SetJobName("Weekly0001");
    w.SetJobDescription("weekly");
    // Scope 1 goes with the tablespace added next. It is checked below by the page that the
    // reopened wizard reaches, not by reading a control.
    w.SetBackupScope(1);
    w.AddTablespace("USERS");
    QvoResult r;
    ASSERT_EQ(w.SaveJob(r), 1) << r.GetErrorText().str();
  }
  WithPage([&](QvrJobLibraryPage& page) {
    QvxcDataListWidget& list = page.GetList();
    ASSERT_EQ(list.NumRows(), 1);
    EXPECT_EQ(list.GetCellText(0, 0).str(), "Weekly0001");
    EXPECT_EQ(list.GetCellText(0, 1).str(), "weekly");
    // Its wizard, at the saved scope: Next leads to the tablespaces.
    int page2 = 0;
    // Two presses of Next leave the first page and the one after it. The page then in front has to
    // be the tablespace selection, which follows from the saved scope.
    responder()
        .ExpectSheet(30278)
        .Press(WVK_ID_WIZNEXT)
        .Press(WVK_ID_WIZNEXT)
        .Call([&](ModalTarget& t) { page2 = t.ActiveTemplate(); })
        .Press(IDCANCEL);
    list.plat_DoubleClickItem(0);
    EXPECT_EQ(page2, WVK_IDD_TABLESPACESEL);
  });
  GetWvkCatalog().Clear();
}

// A file-copy job reopens in the copy wizard, with its saved tablespaces.
TEST_F(QvrJobLibrary, AFileCopyJobReopensInTheCopyWizard) {
  UseMethod(QVR_METHOD_COPIES);
  {
    QvbBackupWizard w;
    ASSERT_TRUE(w.Init("", doc_->GetSession(), 0).Succeeded());
    w.SetUniqueJobName("Copies0005");
    w.SetJobDescription("copies");
    w.AddTablespace("USERS");
    QvoResult r;
    ASSERT_TRUE(w.SaveJob(r)) << r.GetErrorText().str();
  }
  WithPage([&](QvrJobLibraryPage& page) {
    QvxcDataListWidget& list = page.GetList();
    ASSERT_EQ(list.NumRows(), 1);
    EXPECT_EQ(list.GetCellText(0, 0).str(), "Copies0005");
    std::string chosen;
    responder()
        .ExpectSheet(12555)
        .Press(QVR_ID_WIZNEXT)
        .Call([&](ModalTarget& t) {
          // Row 0 is selected before the text is read, so chosen is the first tablespace in the
          // reopened wizard.
          t.Select(7451, 0);
          chosen = t.GetText(7451);
        })
        .Press(IDCANCEL);
    list.plat_DoubleClickItem(0);
    EXPECT_EQ(chosen, "USERS");
    EXPECT_EQ(responder().Pending(), 0u);
  });
}

TEST_F(QvrJobLibrary, AJobWhoseKindNoLongerMatchesItsBlobIsShownAndCanBeDeleted) {
  SaveBackup("Mixed0003", "");
  // The row now says report while the blob has the backup layout.
  OnRepository("UPDATE KYB_SAVED_JOBS SET base_name = '" + Report() + "' WHERE job_name = 'Mixed0003'");
  // The row's base_name decides which wizard opens, so the report wizard gets a blob written by
  // the backup wizard. The load has to notice the difference in layout and leave the wizard at its
  // defaults.
  WithPage([&](QvrJobLibraryPage& page) {
    QvxcDataListWidget& list = page.GetList();
    ASSERT_EQ(RowsOf(list), (Rows{{"Mixed0003", "", Report()}}));
    // The load's message; nothing of the blob reached the wizard, which starts afresh.
    responder().ExpectMessageText("is damaged");
    responder().ExpectSheet(30357).Press(IDCANCEL);
    list.plat_DoubleClickItem(0);
    EXPECT_EQ(responder().Pending(), 0u);
    ASSERT_EQ(list.NumRows(), 1);
    list.SetSelected(0, TRUE);
    // Deleting must not depend on a readable blob, or a damaged job could not be removed from the
    // library.
    list.plat_KeyDown(VK_DELETE);
    EXPECT_EQ(list.NumRows(), 0);
  });
}

TEST_F(QvrJobLibrary, ALibraryChangeRefillsAndJobNotificationsMarkTheListsStale) {
  WithPage([&](QvrJobLibraryPage& page) {
    ASSERT_EQ(page.GetList().NumRows(), 0);
    // The job is saved while the page is on show, and saving does not refresh the list. The row
    // count therefore stays 0 until a hint causes a refill.
    SaveBackup("Backup0001", "");
    // Job notifications only mark the job lists.
    page.OnUpdate(3, nullptr);
    EXPECT_EQ(page.GetList().NumRows(), 0);
    EXPECT_TRUE(folder_.IsActiveListStale());
    EXPECT_TRUE(folder_.IsHistoryStale());
    // Both flags are reset between the hints, so that a flag found set afterwards comes from the
    // hint just sent.
    folder_.SetActiveListStale(FALSE);
    folder_.SetHistoryStale(FALSE);
    page.OnUpdate(4, nullptr);
    EXPECT_TRUE(folder_.IsActiveListStale());
    folder_.SetActiveListStale(FALSE);
    folder_.SetHistoryStale(FALSE);
    page.OnUpdate(2, nullptr);
    EXPECT_EQ(page.GetList().NumRows(), 0);
    EXPECT_FALSE(folder_.IsActiveListStale() || folder_.IsHistoryStale());
    // A library change refills.
    page.OnUpdate(1, nullptr);
    EXPECT_EQ(page.GetList().NumRows(), 1);
    EXPECT_TRUE(folder_.IsHistoryStale());
    EXPECT_FALSE(folder_.IsActiveListStale());
  });
}

TEST_F(QvrJobLibrary, TheFolderMergesSavedJobsAndScriptsAndNeedsTheConsole) {
  QveDataSet saved(3);
  saved.AddRow({"Backup0001", "nightly", "Backup wizard"});
  QveDataSet scripts(1);
  scripts.AddRow({"weekly"});
  // The caller owns the merged set. The scripts have one column and the result has three, so a
  // script row gets an empty description and the script text as its kind.
  std::unique_ptr<QveDataSet> merged(QvrJobsFolder::MergeLibraryLists(&saved, &scripts));
  ASSERT_EQ(merged->NumRows(), 2);
  EXPECT_EQ(merged->NumColumns(), 3);
  EXPECT_EQ(merged->GetItem(1, 0), "weekly");
  EXPECT_EQ(merged->GetItem(1, 1), "");
  EXPECT_EQ(merged->GetItem(1, 2), Script());
  // Two null lists give an empty set, not a null pointer, so the caller can read the row count
  // without a check.
  std::unique_ptr<QveDataSet> none(QvrJobsFolder::MergeLibraryLists(nullptr, nullptr));
  EXPECT_EQ(none->NumRows(), 0);
  // Without the console the folder refuses.
  console_->Stop();
  LibraryFolder folder;
  QvoResult r = folder.Init("", doc_->GetSession(), 0);
  EXPECT_TRUE(r.Failed());
  EXPECT_EQ(r.GetCause(), 3);
  EXPECT_EQ(r.GetErrorText(), CString(GetAppMessage(14077)));
}

}  // namespace
