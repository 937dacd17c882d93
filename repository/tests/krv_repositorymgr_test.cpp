// The repository manager's run: its statuses on the embedded repository and
// on PostgreSQL, the login and its errors, the operation's text form, and
// the error reporter.
#include "krv_repositorymgr.h"

#include <string>

#include "krv_test_support.h"
#include "zkst_string.h"

namespace {

using krvtest::RepoEnv;

// Runs each test once per backend. SetUp writes a small set of repository scripts that leave their
// traces in the table krv_made, and the tests judge a run by its status, by the dialogs it shows
// and by the rows or the absence of that table.
class Run : public RepoEnv, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    RepoEnv::SetUp();
    logon_ = Logon(GetParam());
    // The skip leaves SetUp at once with logon_ empty, but TearDown still runs, which is why it
    // tests logon_ before sending a statement.
    if (logon_.empty()) GTEST_SKIP() << "PostgreSQL tests skipped: " << plat::testing::PgServer::why();
    // A table left by an earlier run would make the script's CREATE TABLE fail and Made() answer
    // true for a run that did nothing.
    Sql(logon_, "DROP TABLE IF EXISTS krv_made");
    // The repository scripts of these runs record that they ran and what
    // for: the validation step a row of its own, a create or drop step one
    // with its operation.
    WriteFile("tamber/krvutil.kvl",
              "repos::execute(\"CREATE TABLE krv_made (operation INTEGER, product VARCHAR(20))\");\n"
              "procedure made(op) {\nrepos::execute(\"INSERT INTO krv_made VALUES (:1, :2)\", op, \"CONSOLE\");\n}\n");
    WriteFile("tamber/krvctrl.kvl",
              "repos::product(\"CONSOLE\");\n"
              "repos::version(\"CONSOLE\", \"1\");\n"
              "repos::kvl_script(\"CONSOLE\", VALIDATE, \"made_check\");\n"
              "repos::kvl_command(\"CONSOLE\", CREATE, \"made(CREATE);\");\n"
              "repos::kvl_command(\"CONSOLE\", DROP, \"made(DROP);\");\n");
    // The procedure made comes from krvutil.kvl. The version set here equals the current_version
    // of krvxtrn.kvl, so the upgrade case expects KRVMGR_K_OK and a validation row only.
    WriteFile("tamber/made_check.kvl",
              "made(VALIDATE);\n"
              "repository_version = \"1\";\n"
              "return KRVMGR_K_OK;\n");
    WriteFile("tamber/krvxtrn.kvl", "current_version = \"1\";\n");
    SetSetting("KRVCTRL_KVL", "");
  }
  void TearDown() override {
    if (!logon_.empty()) Sql(logon_, "DROP TABLE IF EXISTS krv_made");
    RepoEnv::TearDown();
  }
  // Asks the catalogue instead of the table itself, so a missing table gives false and not a
  // failed statement. The name is in upper case there although the scripts write it in lower case.
  bool Made() { return Count(logon_, "SELECT count(*) FROM SYS.USER_TABLES WHERE TABLE_NAME = 'KRV_MADE'") == 1; }
  // Swaps the part between the first "/" and the first "@": "u/p@s" becomes
  // "u/not-the-password@s". User and service stay valid, so only the password can be refused.
  std::string WrongLogon() const {
    const std::string::size_type slash = logon_.find('/'), at = logon_.find('@');
    return logon_.substr(0, slash) + "/not-the-password" + logon_.substr(at);
  }
  std::string logon_;
};

// The parameter is also the test's name suffix, as in Backends/Run.<test>/sqlite.
INSTANTIATE_TEST_SUITE_P(Backends, Run, ::testing::Values("sqlite", "postgresql"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

TEST_P(Run, DebugLetterDReturnsZeroWithoutWindowOrConnection) {
  // The D stands beside another letter here, so it has to be found anywhere in the setting.
  SetSetting("DEBUG_FLAGS", "VD");
  KRV_RepositoryMgr mgr;
  // With this logon any attempt to connect would be refused, so KRVMGR_K_OK below also shows that
  // none was made.
  mgr.Connect(CString(WrongLogon()));
  mgr.PromptForConnect(1);  // no dialog either: an unexpected one fails the test
  EXPECT_EQ(mgr.Execute(), KRVMGR_K_OK);
  EXPECT_EQ(ZKUI_WipDialog::IsCreated(), 0);
  EXPECT_FALSE(Made());
}

TEST_P(Run, EachOperationRunsTheScriptsAndAnswersItsStatus) {
  const struct {
    krvmgr_opt_t option;
    krvmgr_status_t status;
  } cases[] = {{KRVMGR_OPT_VALIDATE, KRVMGR_K_OK},
               {KRVMGR_OPT_CREATE, KRVMGR_K_CREATED},
               {KRVMGR_OPT_DROP, KRVMGR_K_DROPPED},
               {KRVMGR_OPT_UPGRADE, KRVMGR_K_OK}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    // Each case needs a fresh table: the script creates it again, and the count below must not see
    // rows of the case before.
    Sql(logon_, "DROP TABLE IF EXISTS krv_made");
    {
      // The inner block destroys the manager before the rows are counted.
      KRV_RepositoryMgr mgr;
      mgr.Batch(1);  // no confirmation is asked
      mgr.Connect(CString(logon_));
      mgr.Product(CString("CONSOLE"));
      mgr.Option(c.option);
      EXPECT_EQ(mgr.Execute(), c.status);
      // The connection was released; the window's earlier state is back.
      EXPECT_EQ(ZKDB_Connection::RepositoryConnected(), 0);
      EXPECT_EQ(ZKUI_WipDialog::IsCreated(), 0);
    }
    // Every run checks the product; a create or drop also runs its steps.
    const int op = c.option == KRVMGR_OPT_CREATE || c.option == KRVMGR_OPT_DROP ? c.option : KRVMGR_OPT_VALIDATE;
    // Exactly one row, so a step that runs twice fails as well as one that is left out. The
    // scripts write their own VALIDATE, CREATE and DROP numbers, so the count also relies on these
    // matching the krvmgr_opt_t values.
    EXPECT_EQ(Count(logon_, "SELECT count(*) FROM krv_made WHERE operation = " + std::to_string(op) +
                                " AND product = 'CONSOLE'"),
              1);
  }
}

TEST_P(Run, ARefusedLogonIsStatusFourAfterOneBoxAndWritesNothing) {
  std::string detail;
  responder()
      .ExpectDialog(23300)
      .Call([&](plat::ui::ModalTarget& t) {
        // Kept for the checks after the run, as the control's text can only be read while the box
        // is open.
        detail = t.GetText(1005);
        EXPECT_EQ(t.GetText(1003), "The repository operation reported errors.");
        EXPECT_TRUE(t.HasControl(2));
      })
      .Press(IDCANCEL);
  KRV_RepositoryMgr mgr;
  mgr.Connect(CString(WrongLogon()));
  EXPECT_EQ(mgr.Execute(), KRVMGR_K_LOGON);
  EXPECT_FALSE(detail.empty());
  // The box may describe the failed logon but must not show the password that was tried.
  EXPECT_EQ(detail.find("not-the-password"), std::string::npos) << detail;
  // The box has used up the pending messages; none may be left for a later one to show again.
  EXPECT_EQ(ZKMM_Message::Count(), 0);
  EXPECT_EQ(ZKDB_Connection::RepositoryConnected(), 0);
  EXPECT_FALSE(Made());
}

TEST_P(Run, ACancelledLoginIsStatusFiveAndConnectsNothing) {
  // The login opens with the user taken from the logon string, the part before the slash.
  responder()
      .ExpectDialog(23301)
      .Call([&](plat::ui::ModalTarget& t) { EXPECT_EQ(t.GetText(1088), logon_.substr(0, logon_.find('/'))); })
      .Press(IDCANCEL);
  KRV_RepositoryMgr mgr;
  mgr.Connect(CString(logon_));
  mgr.PromptForConnect(1);
  EXPECT_EQ(mgr.Execute(), KRVMGR_K_CANCELLED);
  // After a cancel the manager no longer holds the logon it was given.
  EXPECT_EQ(mgr.Connect().str(), "");
  EXPECT_FALSE(Made());
}

// The login dialog hands user, password and service on apart: a password
// holding "/", "@", quotes, blanks or other bytes logs on as it was typed.
TEST_P(Run, HardPasswordsTypedInTheLoginLogOn) {
  // Everything after the first "@" of the fixture's logon; the second user logs on to the same
  // service.
  const std::string service = logon_.substr(logon_.find('@') + 1);
  for (const std::string& password : HardPasswords()) {
    SCOPED_TRACE(password);
    const std::string user = SetSecondUser(GetParam(), logon_, password);
    // The second user's table, in its own schema on the embedded server.
    Sql(logon_, "DROP TABLE IF EXISTS " + std::string(std::string(GetParam()) == "postgresql" ? "" : user + ".") +
                    "krv_made");
    responder().ExpectDialog(23301).SetText(1088, user).SetText(1089, password).SetText(1090, service).Press(IDOK);
    // Connect is not called, so the logon can come only from what was typed into the dialog.
    KRV_RepositoryMgr mgr;
    mgr.Batch(1);
    mgr.Product(CString("CONSOLE"));
    mgr.PromptForConnect(1);
    EXPECT_EQ(mgr.Execute(), KRVMGR_K_OK);
    // Checked inside the loop, so that a login that never appeared is reported for its own
    // password and not carried into the next round.
    EXPECT_EQ(responder().Pending(), 0u);
  }
  Sql(logon_, "DROP TABLE IF EXISTS krv_made");
}

TEST_P(Run, AWrongPasswordInTheLoginShowsTheErrorThenAsksAgain) {
  // Cuts out the text between "/" and "@". For "u/p@s" the slash is at 1 and the "@" at 3, which
  // gives 3 - 1 - 1 = 1 character, "p".
  const std::string password = logon_.substr(logon_.find('/') + 1, logon_.find('@') - logon_.find('/') - 1);
  // The three dialogs are expected in this order: a login with a wrong password, the error box,
  // and a second login. Cancel in the error box closes only that box; the run goes back to the
  // login.
  responder().ExpectDialog(23301).SetText(1089, "wrong").Press(IDOK);
  responder().ExpectDialog(23300).Press(IDCANCEL);
  responder().ExpectDialog(23301).SetText(1089, password).Press(IDOK);
  KRV_RepositoryMgr mgr;
  // Supplies the user and the service, since the dialogs above fill in the password alone.
  mgr.Connect(CString(WrongLogon()));
  mgr.Product(CString("CONSOLE"));
  mgr.PromptForConnect(1);
  EXPECT_EQ(mgr.Execute(), KRVMGR_K_OK);
  EXPECT_TRUE(Made());
}

TEST_P(Run, CancelInAFailedStatementsBoxEndsTheRunWithStatusSix) {
  // Replaces the script from SetUp. The first statement names a table that does not exist; the
  // second would create krv_made if the script went on after the failure.
  WriteFile("tamber/krvutil.kvl",
            "repos::execute(\"INSERT INTO krv_nowhere VALUES (1)\");\n"
            "repos::execute(\"CREATE TABLE krv_made (operation INTEGER)\");\n");
  std::string detail;
  // The statement's box offers Cancel alone ("allow_ignore" 0); its messages
  // were shown there, so the run ends without a second box.
  responder()
      .ExpectDialog(23300)
      .Call([&](plat::ui::ModalTarget& t) {
        detail = t.GetText(1005);
        // Control 5 is the Ignore button (IDIGNORE), which is offered only when allow_ignore is
        // set.
        EXPECT_FALSE(t.HasControl(5));
      })
      .Press(IDCANCEL);
  KRV_RepositoryMgr mgr;
  mgr.Connect(CString(logon_));
  EXPECT_EQ(mgr.Execute(), KRVMGR_K_ERROR);
  EXPECT_NE(detail.find("INSERT INTO krv_nowhere VALUES (1)"), std::string::npos) << detail;
  EXPECT_EQ(ZKDB_Connection::RepositoryConnected(), 0);
  EXPECT_EQ(ZKMM_Message::Count(), 0);
  EXPECT_FALSE(Made());  // the script ended at the failed statement
}

TEST_P(Run, AMissingRepositoryScriptIsStatusSix) {
  // SetUp wrote this script, so it has to be removed here, before the run looks for it.
  std::filesystem::remove(path("tamber/krvutil.kvl"));
  std::string detail;
  responder().ExpectDialog(23300).Call([&](plat::ui::ModalTarget& t) { detail = t.GetText(1005); }).Press(IDCANCEL);
  KRV_RepositoryMgr mgr;
  mgr.Connect(CString(logon_));
  EXPECT_EQ(mgr.Execute(), KRVMGR_K_ERROR);
  EXPECT_NE(detail.find("Errors while processing Repository Manager:"), std::string::npos) << detail;
}

using Manager = RepoEnv;

TEST_F(Manager, TheOperationTextSelectsItsOperationOrIsRefused) {
  // Letter case and trailing blanks do not matter: "validate  " and "DROP" are both accepted.
  const struct {
    const char* text;
    krvmgr_opt_t option;
  } good[] = {{"validate  ", KRVMGR_OPT_VALIDATE},
              {"Create", KRVMGR_OPT_CREATE},
              {"DROP", KRVMGR_OPT_DROP},
              {"dnl ", KRVMGR_OPT_DNL}};
  KRV_RepositoryMgr mgr;
  for (const auto& g : good) {
    mgr.Option(CString(g.text));
    EXPECT_EQ(mgr.Option(), g.option) << g.text;
  }
  // Refused are a leading blank, a trailing character and the empty text. UPGRADE is refused as
  // text too, although KRVMGR_OPT_UPGRADE can be set through the typed overload.
  for (const char* bad : {" drop", "UPGRADE", "DROP;", ""}) {
    std::string detail;
    responder().ExpectDialog(23300).Call([&](plat::ui::ModalTarget& t) { detail = t.GetText(1005); }).Press(IDCANCEL);
    try {
      mgr.Option(CString(bad));
      ADD_FAILURE() << "accepted " << bad;
    } catch (krvmgr_status_t s) {
      EXPECT_EQ(s, KRVMGR_K_ERROR);
    }
    EXPECT_NE(detail.find(std::string("The operation ") + bad + " is not one of"), std::string::npos) << detail;
    // The last accepted text was "dnl ", and a refused one must leave that operation in place.
    EXPECT_EQ(mgr.Option(), KRVMGR_OPT_DNL);
  }
}

TEST_F(Manager, ErrorsWithNothingPendingShowsNothingAndPromptCancelThrowsFive) {
  KRV_RepositoryMgr mgr;
  KRV_RepositoryMgr::Errors(2, 1, 1);  // no box is expected
  responder().ExpectDialog(23300).Press(IDOK);
  // OK is returned as an answer, while Cancel in the same prompt leaves through a thrown status.
  EXPECT_EQ(KRV_RepositoryMgr::Prompt(CString("Go on?"), 3), KRVMGR_MSG_OK);
  responder().ExpectDialog(23300).Press(IDCANCEL);
  EXPECT_THROW(KRV_RepositoryMgr::Prompt(CString("Go on?"), 3), krvmgr_status_t);
  responder().ExpectDialog(23300).Press(IDCANCEL);
  try {
    KRV_RepositoryMgr::ShellHelp();
  } catch (krvmgr_status_t s) {
    EXPECT_EQ(s, KRVMGR_K_CANCELLED);
  }
}

TEST_F(Manager, IgnoreInTheErrorBoxGoesOnAndEveryOtherAnswerThrowsSix) {
  KRV_RepositoryMgr mgr;
  for (int press : {IDIGNORE, IDCANCEL}) {
    // Each round needs its own pending message: without one Errors shows no box, and the box of
    // the round before has cleared the last.
    ZKMM_Message::InitSignal(7011);
    responder().ExpectDialog(23300).Press(press);
    if (press == IDIGNORE)
      EXPECT_NO_THROW(KRV_RepositoryMgr::Errors(0x42, 1, 0));
    else
      EXPECT_THROW(KRV_RepositoryMgr::Errors(0x42, 1, 0), krvmgr_status_t);
    EXPECT_EQ(ZKMM_Message::Count(), 0);
  }
}

TEST_F(Manager, DestroyingOneOfTwoManagersClearsActive) {
  // On the heap, so that it can be destroyed while the second manager still exists.
  auto* first = new KRV_RepositoryMgr;
  KRV_RepositoryMgr second;
  EXPECT_EQ(KRV_RepositoryMgr::Active(), 1);
  EXPECT_EQ(KRV_RepositoryMgr::Refresh(), 1);
  delete first;
  // Active is a flag and not a count of managers: the first destructor clears it although the
  // second manager is still alive.
  EXPECT_EQ(KRV_RepositoryMgr::Active(), 0);
  EXPECT_EQ(KRV_RepositoryMgr::Refresh(), 0);
}

TEST_F(Manager, TheWholeRunFunctionHonoursTheDebugLetter) {
  SetSetting("DEBUG_FLAGS", "D");
  // A create that really ran would answer KRVMGR_K_CREATED, so KRVMGR_K_OK shows that the letter
  // ended the run early.
  EXPECT_EQ(krv_repository_manager(KRVMGR_OPT_CREATE, CString("ALL"), CString("x/y@NOWHERE"), 0, 1, nullptr),
            KRVMGR_K_OK);
  // The manager used by the function must be gone when it returns, or the flag would still be set.
  EXPECT_EQ(KRV_RepositoryMgr::Active(), 0);
}

}  // namespace
