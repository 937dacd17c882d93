// The recovery-catalog connection of the backup document: the stored logon,
// the database list, the catalog session's checks and dialogs, and the
// registration job run end to end by the console, tclsh and the tool.
#include "plat/admin/qvxndate.h"
#include "plat/server/serversession.h"
#include "plat/sql/cowubstmt.h"
#include "qvrcatalogdlgs.h"
#include "qvrobjecttest.h"

namespace {

using namespace qvrtest;
using plat::ui::ModalKind;

// A catalog password that no quoting or splitting may change.
const char kCatalogPassword[] = "Rc pw;'[exit 3]\"";

// Gives each test a catalog service with its schema, a second service without one, and a
// repository session. The helpers read and change the databases directly, so results are checked
// without going through the document being tested.
class QvrCatalog : public QvrObjectRun {
 protected:
  void SetUp() override {
    QvrObjectRun::SetUp();
    // Opened for appending so the services already listed stay. The temporary stream closes at the
    // end of the statement, so the entries are on disk before the next line uses them.
    std::ofstream(servicesFile(), std::ios::app) << "CATALOG = sqlite:catalog.db\nBARE = sqlite:bare.db\n";
    plat::srv::sim::SetUser("CATALOG", "RCAT", kCatalogPassword, false);
    // BARE accepts the same logon as CATALOG but never gets the catalog tables, which is what the
    // missing schema case needs.
    plat::srv::sim::SetUser("BARE", "RCAT", kCatalogPassword, false);
    plat::srv::sim::CreateRecoveryCatalog("CATALOG");
    rep_ = AddRepository();
  }
  // Opens the named service's database, runs one statement and returns its rows; a statement that
  // yields none gives an empty result.
  plat::srv::Rows On(const char* service, const std::string& sql) {
    auto db = plat::srv::Database::Open(plat::srv::ResolveService(service));
    plat::srv::Rows r;
    db->Execute(sql, {}, &r);
    return r;
  }
  plat::srv::Rows StoredRow() {
    return On("REPOSITORY", "SELECT dbname, username, password, service FROM kyb_hxk_rc_connect_string");
  }
  // Answers the stored YES or NO. With any number of rows but one it returns the count as text, so
  // a failed comparison says what was found.
  std::string Flag() {
    plat::srv::Rows r = On("REPOSITORY", "SELECT use_catalog FROM KYB_QVR_DATABASES");
    return r.count() == 1 ? r.at(0, 0) : "rows: " + std::to_string(r.count());
  }
  // Registers the demo target in the catalog as the tool would, n times.
  void Register(int n) {
    // The identity is copied from DEMO itself, so the catalog row matches the target that the
    // document checks.
    plat::srv::Rows id = On("DEMO", "SELECT db_id, db_name, reset_change, reset_time FROM sim_instance WHERE id = 1");
    auto catalog = plat::srv::Database::Open(plat::srv::ResolveService("CATALOG"));
    for (int i = 0; i < n; ++i)
      catalog->Execute("INSERT INTO rc_database (db_id, db_name, reset_change, reset_time) VALUES (:i, :n, :c, :t)",
                       {plat::srv::Bind::Text(":i", id.at(0, 0)), plat::srv::Bind::Text(":n", id.at(0, 1)),
                        plat::srv::Bind::Text(":c", id.at(0, 2)), plat::srv::Bind::Text(":t", id.at(0, 3))});
  }
  // Counts what was shown since the start of the test, including the catalog offer made while the
  // document opened.
  size_t Shown(ModalKind kind) const {
    size_t n = 0;
    for (auto& m : plat::ui::ModalResponder::Instance().Shown())
      if (m.kind == kind) ++n;
    return n;
  }
  CoWubSes* rep_ = nullptr;
};

// Saves three logons in turn over the same row. An empty service leaves out the @ part of the
// connect string, and an empty password gives an empty string although the row is found.
TEST_F(QvrCatalog, TheStoredLogonIsEncryptedAndGivesItsConnectString) {
  struct Case {
    const char* user;
    std::string password;
    const char* service;
    std::string connect;
  } cases[] = {
      {"RCAT", kCatalogPassword, "CATALOG", std::string("RCAT/") + kCatalogPassword + "@CATALOG"},
      {"RCAT", kCatalogPassword, "", std::string("RCAT/") + kCatalogPassword},
      {"RCAT", "", "CATALOG", ""},
  };
  CString connect = "untouched";
  // Without a row the answer is FALSE and the caller's string is not written.
  EXPECT_FALSE(doc_->GetCatalogConnectString(connect));  // no row yet
  EXPECT_EQ(connect, "untouched");
  for (const Case& c : cases) {
    doc_->SaveCatalogConnectString(c.user, c.password.c_str(), c.service);
    plat::srv::Rows row = StoredRow();
    ASSERT_EQ(row.count(), 1u) << c.connect;  // saved again: updated, not inserted twice
    EXPECT_EQ(row.at(0, 0), "SYSTEM@DEMO");
    EXPECT_EQ(row.at(0, 1), c.user);
    EXPECT_EQ(row.at(0, 3), c.service);
    // Skipped for the empty password, because an empty string is found in every text and the check
    // would fail.
    if (!c.password.empty()) {
      EXPECT_EQ(row.at(0, 2).find(c.password), std::string::npos);
    }
    EXPECT_TRUE(doc_->GetCatalogConnectString(connect));
    EXPECT_EQ(connect, c.connect.c_str());
    CString u, p, s;
    BOOL found = FALSE;
    ASSERT_TRUE(doc_->ReadCatalogConnectString(u, p, s, found));
    EXPECT_TRUE(found);
    EXPECT_EQ(p, c.password.c_str());
  }
  // Neither the statement texts nor the bound values may show the password, so it has to be
  // encrypted before it is bound.
  for (const plat::srv::LogEntry& e : plat::srv::StatementLog()) {
    EXPECT_EQ(e.text.find(kCatalogPassword), std::string::npos) << e.text;
    for (const std::string& p : e.params) EXPECT_EQ(p.find(kCatalogPassword), std::string::npos) << e.text;
  }
}

// The insert binds the database name first and the update binds it last. Comparing the texts alone
// would miss values bound in the wrong order, so the row is read back as well.
TEST_F(QvrCatalog, TheWriteStatementsHaveTheirTextsAndBindOrders) {
  doc_->InsertCatalogConnectString("RCAT", "pw", "CATALOG");
  doc_->UpdateCatalogConnectString("RUSER", "pw2", "CAT2");
  std::vector<std::string> texts;
  // Queries are left out, so the last two entries are the insert and the update made above,
  // whatever the log held before.
  for (const plat::srv::LogEntry& e : plat::srv::StatementLog())
    if (e.text.find("kyb_hxk_rc_connect_string") != std::string::npos && !e.query) texts.push_back(e.text);
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[texts.size() - 2],
            "INSERT INTO kyb_hxk_rc_connect_string \t\t\tVALUES  (:dbname, :username, :password, :service) ");
  EXPECT_EQ(texts.back(),
            "UPDATE kyb_hxk_rc_connect_string \t\t\tSET username = :username, password = :password, service = :service "
            "\t\t\tWHERE dbname = :dbname ");
  plat::srv::Rows row = StoredRow();
  ASSERT_EQ(row.count(), 1u);
  EXPECT_EQ(row.at(0, 0), "SYSTEM@DEMO");
  EXPECT_EQ(row.at(0, 1), "RUSER");
  EXPECT_EQ(row.at(0, 3), "CAT2");
  CString connect;
  EXPECT_TRUE(doc_->GetCatalogConnectString(connect));
  EXPECT_EQ(connect, "RUSER/pw2@CAT2");
}

// Without a password cipher (its key file cannot be made) a logon is not
// stored at all, rather than stored without its password.
TEST_F(QvrCatalog, WithoutACipherNoLogonIsStored) {
  // A plain file stands where the key's folder would have to be, so the key file cannot be
  // created.
  WriteFile("not-a-folder", "x");
  plat::reg::CreateKey(plat::reg::Root::LocalMachine, "SOFTWARE\\TAMBER");
  plat::reg::SetString(plat::reg::Root::LocalMachine, "SOFTWARE\\TAMBER", "PASSWORD_KEY_FILE",
                       path("not-a-folder/password.key"));
  // The setting is changed before a new document is made, and that document needs its own
  // repository session, which replaces the one from SetUp.
  NewDoc(std::make_unique<QvrDoc>());
  rep_ = AddRepository();
  responder().ExpectMessage(12016);
  doc_->SaveCatalogConnectString("RCAT", kCatalogPassword, "CATALOG");
  EXPECT_EQ(StoredRow().count(), 0u);
  CString connect = "x";
  EXPECT_FALSE(doc_->GetCatalogConnectString(connect));
}

TEST_F(QvrCatalog, AStoredPasswordOfAnotherKeyIsNoPassword) {
  doc_->SaveCatalogConnectString("RCAT", "pw", "CATALOG");
  // Puts bytes in place of the encrypted password that the current key cannot turn back into one.
  On("REPOSITORY", "UPDATE kyb_hxk_rc_connect_string SET password = x'00112233'");
  CString connect = "x";
  // TRUE says that a row exists, not that its logon can be used; callers must also look at the
  // string.
  EXPECT_TRUE(doc_->GetCatalogConnectString(connect));
  EXPECT_EQ(connect, "");  // no password: the logon is asked for again
}

// What the connection meets, the dialog it shows and what it keeps.
TEST_F(QvrCatalog, ConnectingChecksTheSchemaAndTheRegistration) {
  // Each case names the state the connection meets, the dialog expected and its answer, and what
  // must remain afterwards. Agreeing to register is the one case that stores the logon and leaves
  // a registration pending; a target registered once connects without a question or a stored row.
  struct Case {
    const char* name;
    int registrations;
    const char* service;
    const char* password;
    int dialog;  // 0: none; -1: the server's text in a message box
    int answer;
    BOOL result;
    bool session, saved, pending, unreachable;
  } cases[] = {
      {"registered once", 1, "CATALOG", kCatalogPassword, 0, 0, TRUE, true, false, false, false},
      {"not registered, agreed", 0, "CATALOG", kCatalogPassword, QVR_IDD_REGISTER_DATABASE, IDOK, TRUE, true, true,
       true, false},
      {"not registered, cancelled", 0, "CATALOG", kCatalogPassword, QVR_IDD_REGISTER_DATABASE, IDCANCEL, FALSE, false,
       false, false, false},
      {"registered twice", 2, "CATALOG", kCatalogPassword, QVR_IDD_MULTIPLE_REGISTRATION, IDOK, FALSE, false, false,
       false, false},
      {"no catalog schema", 0, "BARE", kCatalogPassword, QVR_IDD_NO_CATALOG, IDOK, FALSE, false, false, false, false},
      {"wrong password", 1, "CATALOG", "wrong", QVR_IDD_CATALOG_BAD_LOGON, IDOK, FALSE, false, false, false, false},
      {"unknown service", 1, "NOSUCH", kCatalogPassword, -1, IDOK, FALSE, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share both databases and the document, so the rows and the pending flag of the
    // case before are cleared first.
    On("CATALOG", "DELETE FROM rc_database");
    On("REPOSITORY", "DELETE FROM kyb_hxk_rc_connect_string");
    Register(c.registrations);
    doc_->SetRegisterPending(FALSE);
    // Positive values name a dialog template and -1 a message box whose text contains the service
    // name. For 0 nothing is queued.
    if (c.dialog > 0)
      responder().ExpectDialog(c.dialog).Press(c.answer);
    else if (c.dialog < 0)
      responder().ExpectMessageText("NOSUCH").Answer(IDOK);
    EXPECT_EQ(doc_->ConnectCatalog("RCAT", c.password, c.service), c.result);
    EXPECT_EQ(doc_->GetCatalogSession() != nullptr, c.session);
    EXPECT_EQ(StoredRow().count(), c.saved ? 1u : 0u);
    EXPECT_EQ(doc_->IsRegisterPending(), c.pending);
    EXPECT_EQ(!doc_->IsCatalogReachable(), c.unreachable);
    // An answer still queued would mean that an expected dialog never appeared.
    EXPECT_EQ(responder().Pending(), 0u);
  }
}

// A catalog that is down does not count as a refusal: the call answers TRUE, keeps a session
// object and stores the logon. Code that wants to use the catalog must therefore ask
// IsCatalogReachable as well.
TEST_F(QvrCatalog, ACatalogDatabaseThatIsDownKeepsTheLogonAndIsMarkedUnreachable) {
  plat::srv::sim::SetInstanceState("CATALOG", plat::srv::InstanceState::Down);
  responder().ExpectDialog(QVR_IDD_CATALOG_UNAVAILABLE).Press(IDOK);
  EXPECT_TRUE(doc_->ConnectCatalog("RCAT", kCatalogPassword, "CATALOG"));
  EXPECT_NE(doc_->GetCatalogSession(), nullptr);
  EXPECT_FALSE(doc_->IsCatalogReachable());
  EXPECT_EQ(StoredRow().count(), 1u);
  // The next attempt clears the mark.
  plat::srv::sim::SetInstanceState("CATALOG", plat::srv::InstanceState::Open);
  Register(1);
  EXPECT_TRUE(doc_->ConnectCatalog("RCAT", kCatalogPassword, "CATALOG"));
  EXPECT_TRUE(doc_->IsCatalogReachable());
}

// The state is 0 for one registration, 1 for none and 2 for more than one. The steps move the
// target from 1 to 0, then to 2, and back to 1 once its name no longer matches.
TEST_F(QvrCatalog, TheRegistrationStateOfATargetOnlyStartedGoesByItsName) {
  CoWubSes catalog;
  ASSERT_EQ(catalog.OpenSession("RCAT", kCatalogPassword, "CATALOG", 0), 0);
  EXPECT_EQ(doc_->GetRegistrationState(&catalog), 1);
  Register(1);
  EXPECT_EQ(doc_->GetRegistrationState(&catalog), 0);
  plat::srv::sim::SetInstanceState("DEMO", plat::srv::InstanceState::Started);
  // The document keeps the status it read earlier, so it must be refreshed after the instance has
  // changed.
  doc_->UpdateDatabaseStatus();
  ASSERT_TRUE(doc_->IsDatabaseStarted());
  EXPECT_EQ(doc_->GetRegistrationState(&catalog), 0);
  Register(1);
  EXPECT_EQ(doc_->GetRegistrationState(&catalog), 2);
  // Only the name changes and the ids still match, so the answer 1 shows that a target that is
  // merely started is looked up by name.
  On("CATALOG", "UPDATE rc_database SET db_name = 'OTHER'");
  EXPECT_EQ(doc_->GetRegistrationState(&catalog), 1);
}

TEST_F(QvrCatalog, TheFirstUseDeclinedWritesNoWithoutALogon) {
  // The radio button only makes the choice; IDOK is what confirms it.
  responder().ExpectDialog(QVR_IDD_USE_CATALOG).Press(QVR_IDC_NO_CATALOG).Press(IDOK);
  doc_->StartCatalog();
  EXPECT_FALSE(doc_->UseRecoveryCatalog());
  EXPECT_EQ(Flag(), "NO");
  EXPECT_EQ(StoredRow().count(), 0u);
  EXPECT_EQ(doc_->GetCatalogSession(), nullptr);
  // Later starts read the flag and ask nothing.
  doc_->StartCatalog();
  EXPECT_EQ(Shown(ModalKind::Dialog), 2u);  // the offer at the document's start and this one
}

// Follows the logon through a cancel, a second try with a refused password and a final cancel. The
// answers are queued in the order in which the dialogs open, so the refusal's dialog comes after
// the logon dialog that causes it.
TEST_F(QvrCatalog, ACancelledLogonOffersLoggingOnAgainOrGoingOnWithout) {
  responder().ExpectDialog(QVR_IDD_USE_CATALOG).Press(IDOK);
  responder()
      .ExpectDialog(QVR_IDD_BASIC_LOGON)
      .Call([](plat::ui::ModalTarget& t) { EXPECT_EQ(t.GetText(QVR_IDC_LOGON_USER), ""); })
      .Press(IDCANCEL);
  responder()
      .ExpectDialog(QVR_IDD_CATALOG_CANCEL)
      .Call([](plat::ui::ModalTarget& t) {
        EXPECT_EQ(t.GetCheck(QVR_IDC_LOGON_AGAIN), 1);
        EXPECT_EQ(t.GetCheck(QVR_IDC_GO_ON_WITHOUT), 0);
      })
      .Press(IDOK);
  // Again: a refused password keeps the dialog open; then it is cancelled for good.
  responder()
      .ExpectDialog(QVR_IDD_BASIC_LOGON)
      .SetText(QVR_IDC_LOGON_USER, "RCAT")
      .SetText(QVR_IDC_LOGON_PASSWORD, "wrong")
      .SetText(QVR_IDC_LOGON_SERVICE, "CATALOG")
      .Press(IDOK)
      .Call([](plat::ui::ModalTarget& t) { EXPECT_TRUE(t.IsOpen()); })
      .Press(IDCANCEL);
  // Opens while the logon dialog is handling IDOK. Once it closes, the logon dialog goes on with
  // its remaining steps and is cancelled.
  responder().ExpectDialog(QVR_IDD_CATALOG_BAD_LOGON).Press(IDOK);
  responder().ExpectDialog(QVR_IDD_CATALOG_CANCEL).Press(QVR_IDC_GO_ON_WITHOUT).Press(IDOK);
  doc_->StartCatalog();
  EXPECT_FALSE(doc_->UseRecoveryCatalog());
  EXPECT_EQ(Flag(), "NO");
  EXPECT_EQ(StoredRow().count(), 0u);  // a refused logon stores nothing
  EXPECT_EQ(doc_->GetCatalogSession(), nullptr);
  EXPECT_EQ(responder().Pending(), 0u);
}

// Without a display both dialogs answer IDCANCEL: the logon is not asked for again and again.
TEST_F(QvrCatalog, ACancelledCancelDialogEndsTheLogon) {
  // Cancelling the second dialog must not count as its preselected choice to log on again, or the
  // two dialogs would follow each other without end.
  responder().ExpectDialog(QVR_IDD_BASIC_LOGON).Press(IDCANCEL);
  responder().ExpectDialog(QVR_IDD_CATALOG_CANCEL).Press(IDCANCEL);
  CString user, password, service;
  doc_->CatalogLogon(user, password, service, TRUE);
  EXPECT_EQ(StoredRow().count(), 0u);
  EXPECT_EQ(doc_->GetCatalogSession(), nullptr);
  EXPECT_EQ(Shown(ModalKind::Dialog), 3u);  // the offer at the document's start, the logon, the cancel dialog
}

TEST_F(QvrCatalog, AStoredLogonThatNoLongerWorksOpensTheLogonWithItAndUpdatesTheRow) {
  Register(1);
  // The flag and the row are set directly, which puts the document in the state of a later start
  // with a password that has since changed.
  doc_->SetUseRecoveryCatalog(TRUE);
  doc_->SaveCatalogConnectString("RCAT", "old password", "CATALOG");
  responder().ExpectDialog(QVR_IDD_CATALOG_BAD_LOGON).Press(IDOK);
  // User and service are filled in from the stored row, so the password is the one field that has
  // to be typed.
  responder()
      .ExpectDialog(QVR_IDD_BASIC_LOGON)
      .Call([](plat::ui::ModalTarget& t) {
        EXPECT_EQ(t.GetText(QVR_IDC_LOGON_USER), "RCAT");
        EXPECT_EQ(t.GetText(QVR_IDC_LOGON_SERVICE), "CATALOG");
      })
      .SetText(QVR_IDC_LOGON_PASSWORD, kCatalogPassword)
      .Press(IDOK);
  // FALSE reports that the stored logon failed, although the logon typed afterwards gave the
  // document a session. The session, not this answer, tells whether the catalog is connected.
  EXPECT_FALSE(doc_->ConnectStoredCatalog());
  EXPECT_NE(doc_->GetCatalogSession(), nullptr);
  CString connect;
  EXPECT_TRUE(doc_->GetCatalogConnectString(connect));
  EXPECT_EQ(connect, std::string("RCAT/") + kCatalogPassword + "@CATALOG");
  // The new password replaces the old one in the same row, so no second row may appear.
  EXPECT_EQ(StoredRow().count(), 1u);
}

// End to end: the target is offered the catalog, registered by the tool at
// the next idle pass, and backed up with its set recorded in the catalog;
// no password of the target or the catalog is left anywhere.
TEST_F(QvrCatalog, RegistrationAndBackupRunThroughTheToolWithoutLeavingAPassword) {
  InstallTool(TAMBER_PLOV_PROGRAM, "plov");
  AddChannel(rep_, {"c1", "b_%s_%p", "$TAMBER_HOME\\", "DISK", "", "", "", "", "", ""});
  // StartCatalog will ask three things in this order: whether to use a catalog, the logon, and
  // whether to register the target. Agreeing to the last only marks the registration as pending;
  // no job runs yet.
  responder().ExpectDialog(QVR_IDD_USE_CATALOG).Press(IDOK);
  responder()
      .ExpectDialog(QVR_IDD_BASIC_LOGON)
      .Call([](plat::ui::ModalTarget& t) { EXPECT_EQ(t.GetText(QVR_IDC_LOGON_USER), ""); })
      .SetText(QVR_IDC_LOGON_USER, "RCAT")
      .SetText(QVR_IDC_LOGON_PASSWORD, kCatalogPassword)
      .SetText(QVR_IDC_LOGON_SERVICE, "CATALOG")
      .Press(IDOK);
  responder().ExpectDialog(QVR_IDD_REGISTER_DATABASE).Press(IDOK);
  doc_->StartCatalog();
  ASSERT_TRUE(doc_->UseRecoveryCatalog());
  EXPECT_EQ(Flag(), "YES");
  EXPECT_EQ(StoredRow().count(), 1u);
  ASSERT_TRUE(doc_->IsRegisterPending());

  // The idle pass: the job "register database;" without a question.
  responder().ExpectMessage(14186);
  EXPECT_FALSE(app_->OnIdle(0));
  EXPECT_FALSE(doc_->IsRegisterPending());
  EXPECT_TRUE(WaitForJobs());
  EXPECT_EQ(On("CATALOG", "SELECT count(*) FROM rc_database").at(0, 0), "1");
  // The tool records the commands of each run, which shows what the idle pass submitted.
  plat::srv::Rows first = Query("SELECT command_file FROM plov_run ORDER BY run_id");
  ASSERT_EQ(first.count(), 1u);
  EXPECT_EQ(first.at(0, 0), "register database;");
  // The first pass cleared the pending flag, so a repeated pass must not register the target
  // again.
  app_->OnIdle(0);  // nothing pending: no second job
  EXPECT_EQ(qvrtest::JobCount(*console_), 1u);

  auto obj = Object(18, "USERS");
  obj->SetJobName("Backup");
  obj->AddChannel("c1");
  obj->SetTag("CAT1");
  CString list, id, backup;
  obj->GetAllocateChannelCommands(list);
  obj->GetSetCommandIdCommand(id, 1, 1);
  obj->GetBackupCommand(backup);
  responder().ExpectMessage(14186);
  // The channel commands come first, then the command id, then the backup, so the channel and the
  // id are in place when the backup command is reached.
  QvoResult r = obj->RunScript(list + id + backup);
  ASSERT_TRUE(r.Succeeded()) << r.GetErrorText().str();
  const DWORD job = obj->GetJob().GetJobId();
  EXPECT_TRUE(WaitForJobs());
  const auto [ok, out] = qvrtest::RunsOf(*console_, job);
  ASSERT_TRUE(ok) << out;
  EXPECT_NE(out.find("connected to recovery catalog database"), std::string::npos) << out;
  plat::srv::Rows sets = On("CATALOG",
                            "SELECT s.command_id, s.tag, o.object_name FROM rc_backup_set s JOIN rc_backup_object o"
                            " ON o.bs_key = s.bs_key");
  ASSERT_EQ(sets.count(), 1u);
  // The two ones passed to GetSetCommandIdCommand come back as 1:1 with the job's unique name
  // right after them.
  EXPECT_EQ(sets.at(0, 0), "1:1" + obj->GetUniqueJobName().str());
  EXPECT_EQ(sets.at(0, 1), "CAT1");
  EXPECT_EQ(sets.at(0, 2), "USERS");

  // No password anywhere: the runs' command lines and environments, every
  // file under the test's folder, the statement log and the trace.
  const std::string secrets[] = {password_, kCatalogPassword};
  plat::srv::Rows runs = Query("SELECT command_line, parent_command_line FROM plov_run");
  ASSERT_EQ(runs.count(), 2u);
  // The names are followed by a slash with nothing behind it, so the tool must get both passwords
  // by another way than its command line.
  EXPECT_EQ(runs.at(1, 0).find(clientHome() + "/bin/plov target SYSTEM/@DEMO rcvcat RCAT/@CATALOG cmdfile"), 0u)
      << runs.at(1, 0);
  plat::srv::Rows environs = Query("SELECT process, environ FROM plov_run_environ");
  ASSERT_EQ(environs.count(), 4u);
  for (const std::string& secret : secrets) {
    for (size_t i = 0; i < runs.count(); ++i) {
      EXPECT_EQ(runs.at(i, 0).find(secret), std::string::npos);
      EXPECT_EQ(runs.at(i, 1).find(secret), std::string::npos);
    }
    for (size_t i = 0; i < environs.count(); ++i) {
      // An empty environment would pass the search below without proving anything.
      EXPECT_FALSE(environs.at(i, 1).empty()) << environs.at(i, 0);
      EXPECT_EQ(environs.at(i, 1).find(secret), std::string::npos) << environs.at(i, 0);
    }
    for (const auto& e : fs::recursive_directory_iterator(dir())) {
      // The simulated server's own record of its demo users' password is the one place it belongs.
      if (!e.is_regular_file() || e.path().filename() == "demo-password") continue;
      EXPECT_EQ(Slurp(e.path().string()).find(secret), std::string::npos) << e.path();
    }
    for (const plat::srv::LogEntry& e : plat::srv::StatementLog()) {
      EXPECT_EQ(e.text.find(secret), std::string::npos) << e.text;
      for (const std::string& p : e.params) EXPECT_EQ(p.find(secret), std::string::npos) << e.text;
    }
    for (const std::string& line : plat::ui::TraceLines()) EXPECT_EQ(line.find(secret), std::string::npos) << line;
  }
}

// The stored script of a command list: the block byte for byte, and what the
// catalog keeps of it.
class QvrStoredCommands : public QvrCatalog {
 protected:
  void SetUp() override {
    QvrCatalog::SetUp();
    // Registered before the connection is made, so ConnectCatalog finds one registration and asks
    // no question during the set-up.
    Register(1);
    doc_->SetUseRecoveryCatalog(TRUE);
    doc_->SaveCatalogConnectString("RCAT", kCatalogPassword, "CATALOG");
    ASSERT_TRUE(doc_->ConnectCatalog("RCAT", kCatalogPassword, "CATALOG"));
  }
  // Finds the newest logged statement that begins with declare, which is the block of the last
  // stored script; empty when there was none.
  std::string LastBlock() {
    std::string last;
    for (const plat::srv::LogEntry& e : plat::srv::StatementLog())
      if (e.text.rfind("declare", 0) == 0) last = e.text;
    return last;
  }
  // Returns a script's lines in their stored order. The name is bound and not pasted into the
  // statement, so a name with quotes is looked up as it is.
  std::vector<std::string> StoredLines(const std::string& name) {
    auto db = plat::srv::Database::Open(plat::srv::ResolveService("CATALOG"));
    plat::srv::Rows r;
    db->Execute(
        "SELECT l.text FROM rc_script s JOIN rc_script_line l ON l.script_key = s.script_key WHERE s.name = :n"
        " ORDER BY l.line_no",
        {plat::srv::Bind::Text(":n", name)}, &r);
    std::vector<std::string> out;
    for (size_t i = 0; i < r.count(); ++i) out.push_back(r.at(i, 0));
    return out;
  }
};

TEST_F(QvrStoredCommands, TheBlockIsWrittenByteForByteAndTheCatalogKeepsTheLines) {
  auto obj = Object(18, "USERS");
  // The text after the closing brace is there to show that storing stops at the brace.
  ASSERT_TRUE(obj->StoreScriptInCatalog(
      "HXK0001", "{\nallocate channel c1 type disk;\nbackup ( tablespace 'O''X' );\n}\nnot stored"));
  // The time is formatted in the database just as the block's to_date mask expects it, so it can
  // be put into the expected text unchanged.
  plat::srv::Rows id = On("DEMO",
                          "SELECT db_id, db_name, reset_change, strftime('%m-%d-%Y %H:%M:%S', reset_time)"
                          " FROM sim_instance WHERE id = 1");
  // Each command line becomes a literal of its own, ended by a carriage return and line feed.
  // Quotes are doubled once more on the way: 'O''X' in the command is written as ''O''''X'' in the
  // block.
  const std::string expected =
      "declare\n"
      "db_name     varchar2(8);\n"
      "reset_scn   number;\n"
      "reset_time  date;\n"
      "db_id       number;\n"
      "line\t\t\tvarchar2(1024);\n"
      "begin\n"
      "db_name := '" +
      id.at(0, 1) +
      "';\n"
      "db_id := " +
      id.at(0, 0) +
      ";\n"
      "reset_scn := " +
      id.at(0, 2) +
      ";\n"
      "reset_time := to_date('" +
      id.at(0, 3) +
      "','MM-DD-YYYY HH24:MI:SS');\n"
      "stw_ledger.setDatabase(db_name, reset_scn, reset_time ,db_id);\n"
      "stw_ledger.replaceScript('HXK0001');\n"
      "line := '{\r\n';stw_ledger.putLine(line);\n"
      "line := 'allocate channel c1 type disk;\r\n';stw_ledger.putLine(line);\n"
      "line := 'backup ( tablespace ''O''''X'' );\r\n';stw_ledger.putLine(line);\n"
      "line := '}\r\n';stw_ledger.putLine(line);\n"
      "stw_ledger.commitChanges;\t\n"
      "end;\n";
  EXPECT_EQ(LastBlock(), expected);
  // Running the block undoes the added level of quoting, so the catalog holds the commands as they
  // were given, apart from the line ends.
  EXPECT_EQ(StoredLines("HXK0001"), (std::vector<std::string>{"{\r\n", "allocate channel c1 type disk;\r\n",
                                                              "backup ( tablespace 'O''X' );\r\n", "}\r\n"}));
}

TEST_F(QvrStoredCommands, HostileNamesAndLinesStayTheirLiterals) {
  auto obj = Object(18, "USERS");
  // The second name closes the quote and the call and adds a call of its own. If it were not
  // quoted, it would delete a script instead of naming one.
  const char* hostile[] = {"it's", "x'); stw_ledger.deleteScript('HXK0001", "a b;c", "[exit 3]"};
  for (const char* name : hostile) {
    // The name goes in without doubling its quotes, so the line is just as awkward as the script
    // name; storing must keep both exactly.
    const std::string line = std::string("backup ( tablespace '") + name + "' );";
    ASSERT_TRUE(obj->StoreScriptInCatalog(name, ("{\n" + line + "\n}\n").c_str())) << name;
    EXPECT_EQ(StoredLines(name), (std::vector<std::string>{"{\r\n", line + "\r\n", "}\r\n"})) << name;
  }
  // Four names must leave four scripts: none was merged with another, lost or deleted by the text
  // of a later one.
  plat::srv::Rows n = On("CATALOG", "SELECT count(*) FROM rc_script");
  EXPECT_EQ(n.at(0, 0), "4");
}

TEST_F(QvrStoredCommands, WithoutACatalogSessionOrFlagNothingIsStored) {
  auto obj = Object(18, "USERS");
  doc_->SetUseRecoveryCatalog(FALSE);
  // The session from SetUp is still open here, so message 14211 is about the flag alone.
  responder().ExpectMessage(14211);
  EXPECT_FALSE(obj->StoreScriptInCatalog("S1", "{\n}\n"));
  responder().ExpectDialog(QVR_IDD_CATALOG_BAD_LOGON).Press(IDOK);
  EXPECT_FALSE(doc_->ConnectCatalog("RCAT", "wrong", "CATALOG"));  // the session is gone
  // The refused logon left no session, and the message is now 14210, although the test has not
  // turned the flag on again.
  responder().ExpectMessage(14210);
  EXPECT_FALSE(obj->StoreScriptInCatalog("S1", "{\n}\n"));
  EXPECT_TRUE(StoredLines("S1").empty());
}

TEST_F(QvrStoredCommands, AStoredScriptRunsThroughTheToolAndIsRecordedInTheCatalog) {
  InstallTool(TAMBER_PLOV_PROGRAM, "plov");
  AddChannel(rep_, {"c1", "b_%s_%p", "$TAMBER_HOME\\", "DISK", "", "", "", "", "", ""});
  auto obj = Object(18, "USERS");
  obj->AddChannel("c1");
  // Set before the backup command is built, so the tag becomes part of the stored text.
  obj->SetTag("S1");
  CString list, backup;
  obj->GetAllocateChannelCommands(list);
  obj->GetBackupCommand(backup);
  ASSERT_TRUE(obj->StoreScriptInCatalog("nightly", "{\n" + list + backup + "\n}\n"));
  obj->SetStoredScriptName("nightly");
  obj->SetJobName("Stored");
  CString execute;
  // The job gets only the command that runs the script by name; the channel and the backup have to
  // come from the catalog.
  obj->GetExecuteScriptCommand(execute);
  responder().ExpectMessage(14186);
  QvoResult r = obj->RunScript(execute);
  ASSERT_TRUE(r.Succeeded()) << r.GetErrorText().str();
  EXPECT_TRUE(WaitForJobs());
  const auto [ok, out] = qvrtest::RunsOf(*console_, obj->GetJob().GetJobId());
  ASSERT_TRUE(ok) << out;
  EXPECT_NE(out.find("executing script: nightly"), std::string::npos) << out;
  plat::srv::Rows sets = On("CATALOG", "SELECT tag FROM rc_backup_set");
  ASSERT_EQ(sets.count(), 1u);
  // The tag was given only in the stored text, so finding it on the backup set proves that the
  // tool ran that text.
  EXPECT_EQ(sets.at(0, 0), "S1");
}

}  // namespace
