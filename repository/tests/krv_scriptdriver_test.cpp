// The repository scripts of the deliverable run by the script driver: the
// products' checks, the status table, creation, upgrades and drops, on the
// embedded repository and on PostgreSQL.
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "krv_repositorymgr.h"
#include "krv_test_support.h"
#include "zkfl_gui_channel.h"
#include "zkst_string.h"

namespace {

using krvtest::RepoEnv;

// Fixture for tests that run once per backend: the parameter is the backend name handed to
// Logon(), and logon_ is the logon string that every run and query of a test then uses.
class Scripts : public RepoEnv, public ::testing::WithParamInterface<const char*> {
 protected:
  // The base environment must be up first, since Logon(), Home() and SetSetting() come from it.
  // The scripts are copied rather than used in place, so a test can overwrite one, as the progress
  // test does with console_create.sql, and the deliverable's own files stay as they are.
  void SetUp() override {
    RepoEnv::SetUp();
    logon_ = Logon(GetParam());
    // An empty logon means that the backend cannot be used here. GTEST_SKIP returns from SetUp at
    // once, so nothing below runs, nor does the test body.
    if (logon_.empty()) GTEST_SKIP() << "PostgreSQL tests skipped: " << plat::testing::PgServer::why();
    for (const auto& entry : std::filesystem::directory_iterator(KRV_SCRIPTS))
      std::filesystem::copy_file(entry.path(), Home() + entry.path().filename().string(),
                                 std::filesystem::copy_options::overwrite_existing);
    SetSetting("KRVCTRL_KVL", "");
    // The database may still hold tables of an earlier run, and the tests count on starting
    // without any repository.
    Clean();
  }
  void TearDown() override {
    // GoogleTest calls TearDown after a skipped SetUp too, and then there is no database to clean.
    // The tables go before the base class takes its environment down.
    if (!logon_.empty()) Clean();
    RepoEnv::TearDown();
  }
  // Drops the tables of all four products. IF EXISTS lets it work on a repository that is missing,
  // half made or damaged on purpose. A table added to the product scripts has to be added here as
  // well, or it survives into the next test.
  void Clean() {
    for (const char* t : {"KRV_VERSION", "KRV_CONSOLE_LOG", "KYB_AD_NODES", "ZK_OBJECT", "ZK_REP_CONTROL", "ZK_SQL",
                          "ZK_TUNING_SESSION", "ZK_QOR_RULE"})
      Sql(logon_, std::string("DROP TABLE IF EXISTS ") + t);
  }
  // Each run gets a manager of its own, so no state of one run's object reaches the next; what
  // carries over is the database, the settings and the script files. With batch 1, the default, no
  // confirmation is asked; the tests of the confirmation pass 0.
  krvmgr_status_t RunIt(krvmgr_opt_t option, const char* code = "ALL", int batch = 1) {
    KRV_RepositoryMgr mgr;
    mgr.Batch(batch);
    mgr.Connect(CString(logon_));
    mgr.Product(CString(code));
    mgr.Option(option);
    return mgr.Execute();
  }
  // A batch run whose work-in-progress lines are kept, one string a line
  // (the engine's echo of its input, "kbl> " and "_> ", left out).
  krvmgr_status_t RunLines(krvmgr_opt_t option, std::vector<std::string>& lines, const char* code = "ALL") {
    // The lambda given to the channel captures nothing, so it can reach the buffer only through a
    // static. The pointer is set anew on each call and is stale once the call returns, which also
    // means that two calls must not overlap.
    static std::string* out;
    std::string text;
    out = &text;
    krvmgr_status_t status;
    {
      // The channel lives only for the run: the block closes before the text is split, so nothing
      // is added to the buffer while it is being read.
      ZKFL_Gui_Channel channel(nullptr, [](const ZKST_String& t) { *out += t.Text(); }, nullptr);
      status = RunIt(option, code);
    }
    // The vector is emptied first, so a test can pass the same one to several runs and see the
    // lines of the last run only.
    lines.clear();
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();  // the channel's line ends
      if (line.rfind("kbl> ", 0) != 0 && line.rfind("_> ", 0) != 0) lines.push_back(line);
    }
    return status;
  }
  // The name is compared as it is given, so callers pass it in upper case. The same catalogue
  // query serves both backends.
  bool HasTable(const char* table) {
    return Count(logon_, std::string("SELECT count(*) FROM SYS.USER_TABLES WHERE TABLE_NAME = '") + table + "'") == 1;
  }
  bool HasColumn(const char* table, const char* column) { return ColumnExists(logon_, table, column); }
  // The text the error box showed, the box answered with Cancel.
  void ExpectErrorBox(std::string& detail) {
    // Has to be called before the run that brings up the box. The text is written through the
    // reference while the box is open, so the caller's string must outlive the run and is worth
    // reading only after it. The confirmation uses the same dialog number, so the tests tell the
    // two apart by their texts and buttons.
    responder().ExpectDialog(23300).Call([&](plat::ui::ModalTarget& t) { detail = t.GetText(1005); }).Press(IDCANCEL);
  }
  // Reads the recorded version over a repository connection of its own, opened and closed within
  // the call. A product without a row gives "-", which no test uses as a version, so a comparison
  // with "A", "C" or "1" fails plainly.
  std::string Version(const char* product) {
    ZKDB_Connection::ConnectToRepository(ZKST_String(logon_));
    ZKST_String v;
    {
      // The inner block ends the transaction before the connection is closed. The lists hold
      // pointers to p and v, so both must live through Select, and v is declared outside the block
      // because it is returned.
      ZKDB_ReadOnlyRepositoryTxn t;
      ZKLI_List binds, out;
      ZKST_String p(product);
      binds.Append(&p);
      out.Append(&v);
      // Any status other than 7083 counts as no version found and replaces whatever v holds.
      if (t.Select(ZKST_String("SELECT VERSION FROM KRV_VERSION WHERE PRODUCT = :1"), &binds, &out) != 7083)
        v = ZKST_String("-");
      t.Commit();
    }
    ZKDB_Connection::DisconnectRepository();
    return v.Text();
  }
  std::string logon_;
};

// The third argument names each instance after its backend, so a failing test shows which database
// it ran on. GoogleTest accepts only letters, digits and underscores in such a name, which a
// further backend name has to respect.
INSTANTIATE_TEST_SUITE_P(Backends, Scripts, ::testing::Values("sqlite", "postgresql"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

TEST_P(Scripts, AFreshRepositoryIsCreatedThenFoundUpToDate) {
  // A validation does more than check: on an empty database it creates all the products, and it
  // returns the same status as a validation that finds nothing to do.
  EXPECT_EQ(RunIt(KRVMGR_OPT_VALIDATE), KRVMGR_K_OK);
  EXPECT_EQ(Version("CONSOLE"), "C");
  EXPECT_EQ(Version("KELD"), "1");
  // Creation leaves one row in the log table. The same count after the second validation shows
  // that the insert was not run again.
  EXPECT_EQ(Count(logon_, "SELECT count(*) FROM KRV_CONSOLE_LOG"), 1);
  EXPECT_EQ(RunIt(KRVMGR_OPT_VALIDATE), KRVMGR_K_OK);
  EXPECT_EQ(Count(logon_, "SELECT count(*) FROM KRV_CONSOLE_LOG"), 1) << "an up-to-date repository is left alone";
  EXPECT_EQ(RunIt(KRVMGR_OPT_DROP), KRVMGR_K_DROPPED);
  EXPECT_EQ(Count(logon_, "SELECT count(*) FROM SYS.USER_TABLES WHERE TABLE_NAME = 'KRV_VERSION'"), 0);
}

}  // namespace

// The status table of a fresh repository as the confirmation shows it: a
// header, an empty line and one row a product; Cancel ends the run with 5
// before any step ran.
TEST_P(Scripts, TheConfirmationShowsTheStatusTableAndCancelChangesNothing) {
  // The spacing of the expected tables is compared exactly. Flag S adds the version column, in
  // which a product that is not there yet reads (none). The products come in the order CONSOLE,
  // KELD, PRAV, QOR.
  const struct {
    const char* flags;
    const char* table;
  } cases[] = {
      {"",
       "  Product                            Status\n"
       "\n"
       "  CONSOLE                            To be created\n"
       "  KELD                               To be created\n"
       "  PRAV                               To be created\n"
       "  QOR                                To be created\n"},
      {"S",
       "  Product                 Version              Status\n"
       "\n"
       "  CONSOLE                 (none)               To be created\n"
       "  KELD                    (none)               To be created\n"
       "  PRAV                    (none)               To be created\n"
       "  QOR                     (none)               To be created\n"},
  };
  SetSetting("WIP_WINDOW", "1");
  // The second case can expect the same "To be created" rows only because cancelling the first one
  // left nothing behind.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    SetSetting("DEBUG_FLAGS", c.flags);
    std::string detail, question;
    responder()
        .ExpectDialog(23300)
        .Call([&](plat::ui::ModalTarget& t) {
          // The table is the insert of the pending message the box shows.
          detail = t.GetText(1005);
          // The question and the table sit in different controls of the box and can be read only
          // while it is open, so both are copied out before Cancel is pressed.
          question = t.GetText(1003);
          // The OK button tells this box apart from a plain error message, in which there would be
          // nothing to agree to.
          EXPECT_TRUE(t.HasControl(IDOK));
        })
        .Press(IDCANCEL);
    EXPECT_EQ(RunIt(KRVMGR_OPT_VALIDATE, "ALL", 0), KRVMGR_K_CANCELLED);
    EXPECT_EQ(question, "The repository schemas will be changed as the table shows. Do you want to go on?");
    // The table is message 7031's insert (the box's edit ends its lines with CR LF).
    detail.erase(std::remove(detail.begin(), detail.end(), '\r'), detail.end());
    // The table is searched for within the text, as the box may show more than the table.
    EXPECT_NE(detail.find(c.table), std::string::npos) << detail;
    for (const char* t : {"KRV_VERSION", "ZK_OBJECT", "ZK_SQL", "KRV_CONSOLE_LOG"}) EXPECT_FALSE(HasTable(t)) << t;
  }
}

// OK at the confirmation runs the steps of all four kinds in the window with
// its progress; a second validate finds everything up to date and asks nothing.
TEST_P(Scripts, OkAtTheConfirmationCreatesAndAnUpToDateRepositoryIsLeftAlone) {
  SetSetting("WIP_WINDOW", "1");
  SetSetting("DEBUG_FLAGS", "S");
  // One dialog is announced for the whole test, and the first run uses it up.
  responder().ExpectDialog(23300).Press(IDOK);
  EXPECT_EQ(RunIt(KRVMGR_OPT_VALIDATE, "ALL", 0), KRVMGR_K_OK);
  for (const char* t : {"KRV_VERSION", "ZK_REP_CONTROL", "ZK_OBJECT", "KYB_AD_NODES", "KRV_CONSOLE_LOG", "ZK_SQL",
                        "ZK_TUNING_SESSION", "ZK_QOR_RULE"})
    EXPECT_TRUE(HasTable(t)) << t;
  EXPECT_EQ(Version("CONSOLE"), "C");
  EXPECT_EQ(Count(logon_, "SELECT count(*) FROM KRV_CONSOLE_LOG"), 1);
  // A fresh creation ends with the columns of versions B and C in place, the same shape that an
  // upgraded repository reaches.
  EXPECT_TRUE(HasColumn("ZK_OBJECT", "ZK_STR_ATTR_05"));
  EXPECT_TRUE(HasColumn("KYB_AD_NODES", "LAST_SEEN"));
  // No dialog is expected: one would fail the test.
  EXPECT_EQ(RunIt(KRVMGR_OPT_VALIDATE, "ALL", 0), KRVMGR_K_OK);
  EXPECT_EQ(Count(logon_, "SELECT count(*) FROM KRV_CONSOLE_LOG"), 1);
}

// In batch routing nothing is asked; the progress goes out as lines that
// start at 0%, one a step, and with "V" the summary counts them.
TEST_P(Scripts, CreateRunsEveryStepWithProgressAndValidateAfterItDoesNoWork) {
  SetSetting("DEBUG_FLAGS", "V");
  std::vector<std::string> lines;
  ASSERT_EQ(RunLines(KRVMGR_OPT_CREATE, lines), KRVMGR_K_CREATED);
  // Starting last at -1 lets the first line pass the comparison when it reads 0%; from then on a
  // percentage may repeat but not fall.
  long progress = 0, last = -1;
  std::string announced, done, lastLine;
  bool firstZero = false;
  for (const std::string& line : lines) {
    // The last ": " is taken, so a colon earlier in the line does no harm. For "Creating QOR:
    // 100%" the rest is "100%", and stol reads 100 and stops at the percent sign.
    const auto colon = line.rfind(": ");
    if (line.size() > 1 && line.back() == '%' && colon != std::string::npos) {
      const long percent = std::stol(line.substr(colon + 2));
      if (progress++ == 0) firstZero = percent == 0;
      EXPECT_GE(percent, last) << line;
      EXPECT_LE(percent, 100) << line;
      last = percent;
      lastLine = line;
    }
    // 26 is the length of the prefix "Progress steps announced: ", and 21 below that of "Progress
    // steps done: ", so only the number is kept.
    if (line.rfind("Progress steps announced: ", 0) == 0) announced = line.substr(26);
    if (line.rfind("Progress steps done: ", 0) == 0) done = line.substr(21);
  }
  EXPECT_TRUE(firstZero);
  // The console: 5 drop + 4 + 1 + 2 + 1 + 1 create; each add-on 2 + 2.
  EXPECT_EQ(announced, "26");
  // The sum is 14 steps for the console and 3 times 4 for the add-ons, 26 in all. Done must equal
  // announced: a statement added to a shipped script without its count being raised shows up here.
  EXPECT_EQ(done, "26");
  // A line a step, and the end at 100%.
  EXPECT_EQ(progress, 27);
  EXPECT_EQ(lastLine, "Creating QOR: 100%");
  const std::vector<std::string> order = {"Reading the repository scripts.", "The repository scripts have been read.",
                                          "Checking the repository schema of CONSOLE.",
                                          "Changing the repository schemas.",
                                          "Removing what is left of the repository schema of CONSOLE.",
                                          "Creating the repository schema of CONSOLE.", "Summary"};
  // The position is kept between the searches, so each text must come after the one before it,
  // with any other lines in between. Once a text is missing the position stays at the end, and all
  // the texts after it are reported too.
  size_t at = 0;
  for (const std::string& want : order) {
    while (at < lines.size() && lines[at] != want) ++at;
    EXPECT_LT(at, lines.size()) << "missing or out of order: " << want;
  }
  EXPECT_EQ(Version("CONSOLE"), "C");
  EXPECT_EQ(Version("QOR"), "1");

  ASSERT_EQ(RunLines(KRVMGR_OPT_VALIDATE, lines), KRVMGR_K_OK);
  // Neither the announcement of changes nor a percentage may appear, so the second run is shown to
  // have done no work, not just to have ended well.
  for (const std::string& line : lines) {
    EXPECT_NE(line, "Changing the repository schemas.");
    EXPECT_NE(line.back(), '%') << line;
  }
  EXPECT_EQ(Count(logon_, "SELECT count(*) FROM KRV_CONSOLE_LOG"), 1);

  ASSERT_EQ(RunLines(KRVMGR_OPT_DROP, lines), KRVMGR_K_DROPPED);
  for (const char* t : {"KRV_VERSION", "ZK_REP_CONTROL", "ZK_OBJECT", "KYB_AD_NODES", "KRV_CONSOLE_LOG", "ZK_SQL",
                        "ZK_TUNING_SESSION", "ZK_QOR_RULE"})
    EXPECT_FALSE(HasTable(t)) << t;
}

// The release's version moves A, B, C: each validate upgrades what the
// repository holds, step by step, and the new columns appear.
TEST_P(Scripts, AVersionBumpUpgradesFromAToBToC) {
  // These files stand in for the release's own version: the setting names the script without its
  // extension, and the script sets the version that the run aims for.
  WriteFile("tamber/krvxtrn_a.kvl", "current_version = \"A\";\n");
  WriteFile("tamber/krvxtrn_b.kvl", "current_version = \"B\";\n");
  SetSetting("KRVXTRN_KVL", "krvxtrn_a");
  ASSERT_EQ(RunIt(KRVMGR_OPT_VALIDATE, "CONSOLE"), KRVMGR_K_OK);
  EXPECT_EQ(Version("CONSOLE"), "A");
  EXPECT_TRUE(HasTable("ZK_OBJECT"));
  // A repository made at A lacks the column that the step to B adds. Without this check, finding
  // the column later would prove nothing about the upgrade.
  EXPECT_FALSE(HasColumn("ZK_OBJECT", "ZK_STR_ATTR_05"));

  SetSetting("KRVXTRN_KVL", "krvxtrn_b");
  std::vector<std::string> lines;
  ASSERT_EQ(RunLines(KRVMGR_OPT_UPGRADE, lines, "CONSOLE"), KRVMGR_K_OK);
  EXPECT_EQ(Version("CONSOLE"), "B");
  EXPECT_TRUE(HasColumn("ZK_OBJECT", "ZK_STR_ATTR_05"));
  // LAST_SEEN belongs to C, so its absence shows that the upgrade stopped at the release's version
  // and did not run every step it knows.
  EXPECT_FALSE(HasColumn("KYB_AD_NODES", "LAST_SEEN"));
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Upgrading the repository schema of CONSOLE from version A to B."),
            lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Upgrading CONSOLE: 0%"), lines.end());

  SetSetting("KRVXTRN_KVL", "");
  ASSERT_EQ(RunLines(KRVMGR_OPT_VALIDATE, lines, "CONSOLE"), KRVMGR_K_OK);
  EXPECT_EQ(Version("CONSOLE"), "C");
  EXPECT_TRUE(HasColumn("KYB_AD_NODES", "LAST_SEEN"));
  EXPECT_EQ(Count(logon_, "SELECT count(*) FROM KRV_CONSOLE_LOG"), 1) << "an upgrade keeps the data";
}

// Straight from A to C: two passes, A to B then B to C.
TEST_P(Scripts, AnUpgradeFromAToCTakesBothSteps) {
  WriteFile("tamber/krvxtrn_a.kvl", "current_version = \"A\";\n");
  SetSetting("KRVXTRN_KVL", "krvxtrn_a");
  ASSERT_EQ(RunIt(KRVMGR_OPT_CREATE, "CONSOLE"), KRVMGR_K_CREATED);
  SetSetting("KRVXTRN_KVL", "");
  SetSetting("DEBUG_FLAGS", "V");
  std::vector<std::string> lines;
  ASSERT_EQ(RunLines(KRVMGR_OPT_VALIDATE, lines, "CONSOLE"), KRVMGR_K_OK);
  EXPECT_EQ(Version("CONSOLE"), "C");
  EXPECT_TRUE(HasColumn("ZK_OBJECT", "ZK_STR_ATTR_05"));
  EXPECT_TRUE(HasColumn("KYB_AD_NODES", "LAST_SEEN"));
  // Finding both lines is checked before their order, because a missing line gives the end
  // iterator and would make the comparison meaningless.
  const auto ab = std::find(lines.begin(), lines.end(), "Upgrading the repository schema of CONSOLE from version A to B.");
  const auto bc = std::find(lines.begin(), lines.end(), "Upgrading the repository schema of CONSOLE from version B to C.");
  EXPECT_NE(ab, lines.end());
  EXPECT_NE(bc, lines.end());
  EXPECT_LT(ab, bc);
  // One step for each of the two upgrades: the announced total covers both passes, not only the
  // first.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Progress steps announced: 2"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Progress steps done: 2"), lines.end());
}

// Control scripts of the test's own that the driver refuses: the message in
// the error box, the status, and nothing created.
TEST_P(Scripts, DeclarationAndCheckErrorsStopTheRunBeforeAnyStep) {
  WriteFile("tamber/t_ok.kvl", "repository_version = \"A\";\nreturn KRVMGR_K_UPGRADE;\n");
  WriteFile("tamber/t_bad.kvl", "repository_version = \"Z\";\nreturn KRVMGR_K_INCOMPATIBLE;\n");
  WriteFile("tamber/t_fail.kvl", "return 6;\n");
  // A create step that would leave a table behind. It is added to cases that must stop before any
  // step, so that the table's absence at the end means something.
  const std::string made = "repos::sql_command(\"T\", CREATE, \"CREATE TABLE KRV_VERSION (PRODUCT INTEGER)\");\n";
  // Each name starts with the number of the message. 7058 shows that product names are compared
  // without regard to case: "t" repeats "T". In 7131 the repository is at A and the release at C,
  // but the only step runs from B to C, so nothing leads on from A. In the cycle, A leads to B and
  // B back to A, so C is never reached; the run must notice this before the first step and names
  // A, where it started. A validation that is missing and one that fails give the same 7129.
  const struct {
    const char* name;
    // A std::string, unlike its neighbours, because some of the scripts are put together with the
    // create step above.
    std::string control;
    const char* code;
    krvmgr_status_t status;
    const char* message;
  } cases[] = {
      {"7058", "repos::product(\"T\");\nrepos::product(\"t\");\n", "T", KRVMGR_K_ERROR,
       "Duplicate or unknown name: product t"},
      {"7053 product", "repos::product(\"T\");\nrepos::kvl_script(\"U\", VALIDATE, \"t_ok\");\n", "T",
       KRVMGR_K_ERROR, "Not found: product U"},
      {"7053 kind", "repos::product(\"T\");\nrepos::kvl_command(\"T\", 7, \"x();\");\n", "T", KRVMGR_K_ERROR,
       "Not found: action type 7"},
      {"7130", "repos::product(\"T\");\nrepos::kvl_command(\"T\", UPGRADE, \"x();\", \"A\", \"A\");\n", "T",
       KRVMGR_K_ERROR, "An upgrade step of T needs two different versions, neither of them empty."},
      {"7130 empty", "repos::product(\"T\");\nrepos::kvl_command(\"T\", UPGRADE, \"x();\", \"\", \"B\");\n", "T",
       KRVMGR_K_ERROR, "An upgrade step of T needs two different versions, neither of them empty."},
      {"7129 none", "repos::product(\"T\");\n" + made, "T", KRVMGR_K_ERROR,
       "The repository schema of T could not be checked: it has no validation step, or its validation step failed."},
      {"7129 failed", "repos::product(\"T\");\nrepos::kvl_script(\"T\", VALIDATE, \"t_fail\");\n" + made, "T",
       KRVMGR_K_ERROR,
       "The repository schema of T could not be checked: it has no validation step, or its validation step failed."},
      {"26516", "repos::product(\"T\");\nrepos::kvl_script(\"T\", VALIDATE, \"t_bad\");\n" + made, "T",
       KRVMGR_K_INCOMPATIBLE,
       "The repository schema of T is at version Z, which this release cannot upgrade (Z)."},
      {"7131",
       "repos::product(\"T\");\nrepos::version(\"T\", \"C\");\nrepos::kvl_script(\"T\", VALIDATE, \"t_ok\");\n"
       "repos::sql_command(\"T\", UPGRADE, \"CREATE TABLE KRV_VERSION (PRODUCT INTEGER)\", \"B\", \"C\");\n",
       "T", KRVMGR_K_ERROR, "No upgrade step of T leads on from version A."},
      {"7131 cycle",
       "repos::product(\"T\");\nrepos::version(\"T\", \"C\");\nrepos::kvl_script(\"T\", VALIDATE, \"t_ok\");\n"
       "repos::kvl_command(\"T\", UPGRADE, \"repos::work_in_progress();\", \"A\", \"B\");\n"
       "repos::kvl_command(\"T\", UPGRADE, \"repos::work_in_progress();\", \"B\", \"A\");\n",
       "T", KRVMGR_K_ERROR, "No upgrade step of T leads on from version A."},
      {"7128", "repos::product(\"T\");\nrepos::kvl_script(\"T\", VALIDATE, \"t_ok\");\n" + made, "NOTHING",
       KRVMGR_K_ERROR, "No product of the repository is selected by the product code NOTHING."},
  };
  // All cases write the same file name, so each one replaces the control script of the case
  // before.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("tamber/t_ctrl.kvl", c.control);
    SetSetting("KRVCTRL_KVL", "t_ctrl");
    std::string detail;
    ExpectErrorBox(detail);
    EXPECT_EQ(RunIt(KRVMGR_OPT_VALIDATE, c.code), c.status);
    EXPECT_NE(detail.find(c.message), std::string::npos) << detail;
    EXPECT_EQ(detail.find("Successful"), std::string::npos) << detail;
    EXPECT_EQ(detail.find("07029"), std::string::npos) << detail;
    // KRV_VERSION is the table that the create and upgrade statements in these scripts would make,
    // so it would be there if one of them had run.
    EXPECT_FALSE(HasTable("KRV_VERSION"));
  }
}

// Recording a new version changes the product's row with one statement: a
// record that fails half-way cannot leave the product without a version
// (here a version table of the site's own, whose extra column must be
// given: a new row is refused, the row there can be changed).
TEST_P(Scripts, ANewVersionIsRecordedInTheRowThereIs) {
  WriteFile("tamber/krvxtrn_a.kvl", "current_version = \"A\";\n");
  WriteFile("tamber/krvxtrn_b.kvl", "current_version = \"B\";\n");
  SetSetting("KRVXTRN_KVL", "krvxtrn_a");
  ASSERT_EQ(RunIt(KRVMGR_OPT_CREATE, "CONSOLE"), KRVMGR_K_CREATED);
  // The table can be replaced only after the creation, which makes the usual one. The new table
  // holds the same version A, so the upgrade to B starts from where the repository stands.
  Sql(logon_, "DROP TABLE KRV_VERSION");
  Sql(logon_, "CREATE TABLE KRV_VERSION (PRODUCT VARCHAR2(30), VERSION VARCHAR2(30), SITE VARCHAR2(10) NOT NULL)");
  Sql(logon_, "INSERT INTO KRV_VERSION (PRODUCT, VERSION, SITE) VALUES ('CONSOLE', 'A', 'here')");
  SetSetting("KRVXTRN_KVL", "krvxtrn_b");
  EXPECT_EQ(RunIt(KRVMGR_OPT_UPGRADE, "CONSOLE"), KRVMGR_K_OK);
  EXPECT_EQ(Version("CONSOLE"), "B");
  // The row still carries its SITE value, so it was changed in place. Removing it and inserting a
  // new one without SITE would have been refused by NOT NULL, after the old row was gone.
  EXPECT_EQ(Count(logon_, "SELECT count(*) FROM KRV_VERSION WHERE SITE = 'here'"), 1);
}

namespace {

// The versions A, B and C in every order: a repository made at one version
// and validated by a release at another is upgraded when it is older, left
// alone when it is the same, and incompatible (26516, status 3, nothing
// changed) when it is newer.
TEST_P(Scripts, EachOrderOfTheVersionsIsUpgradedLeftAloneOrIncompatible) {
  for (const char* v : {"A", "B", "C"})
    WriteFile(std::string("tamber/krvxtrn_") + v + ".kvl", std::string("current_version = \"") + v + "\";\n");
  // The elements are made std::string so that < and > below compare the letters and not the
  // addresses of the literals.
  for (const std::string made : {"A", "B", "C"}) {
    for (const std::string release : {"A", "B", "C"}) {
      SCOPED_TRACE("made at " + made + ", validated by " + release);
      // The nine pairs share one database, so each pair has to start without the tables of the one
      // before.
      Clean();
      SetSetting("KRVXTRN_KVL", "krvxtrn_" + made);
      ASSERT_EQ(RunIt(KRVMGR_OPT_CREATE, "CONSOLE"), KRVMGR_K_CREATED);
      ASSERT_EQ(Version("CONSOLE"), made);
      SetSetting("KRVXTRN_KVL", "krvxtrn_" + release);
      // Newer than the release, for example made at C and validated by A: the box names C twice,
      // once as the version found and once as what cannot be upgraded, and the recorded version
      // stays C.
      if (made > release) {
        std::string detail;
        ExpectErrorBox(detail);
        EXPECT_EQ(RunIt(KRVMGR_OPT_VALIDATE, "CONSOLE"), KRVMGR_K_INCOMPATIBLE);
        EXPECT_NE(detail.find("The repository schema of CONSOLE is at version " + made +
                              ", which this release cannot upgrade (" + made + ")."),
                  std::string::npos)
            << detail;
        EXPECT_EQ(Version("CONSOLE"), made) << "nothing was changed";
      } else {
        EXPECT_EQ(RunIt(KRVMGR_OPT_VALIDATE, "CONSOLE"), KRVMGR_K_OK);
        EXPECT_EQ(Version("CONSOLE"), release);
      }
      // The schema never goes back, so its shape follows the higher of the two versions. Made at B
      // and validated by A it stays at B: ZK_STR_ATTR_05 is there, LAST_SEEN is not.
      const std::string reached = std::max(made, release);
      EXPECT_EQ(HasColumn("ZK_OBJECT", "ZK_STR_ATTR_05"), reached >= "B");
      EXPECT_EQ(HasColumn("KYB_AD_NODES", "LAST_SEEN"), reached >= "C");
      EXPECT_EQ(Count(logon_, "SELECT count(*) FROM KRV_CONSOLE_LOG"), 1);
      // Nothing may be left waiting: in the incompatible pairs this proves that the announced box
      // really came up.
      EXPECT_EQ(responder().Pending(), 0u);
    }
  }
}

}  // namespace

namespace {

// A damaged repository is not found valid: a product's table dropped, or a
// second version row, ends the validation with the product's message and
// status 6, and nothing is changed; a later version's column that is missing
// is made again by its upgrade step.
TEST_P(Scripts, AValidationChecksEachProductsTablesAndItsOneVersionRow) {
  ASSERT_EQ(RunIt(KRVMGR_OPT_VALIDATE), KRVMGR_K_OK);
  const struct {
    const char* product;
    const char* table;
    // Puts the table back in its version C shape, later columns included, so that the validation
    // after it finds the repository whole again.
    const char* make;
  } tables[] = {
      {"CONSOLE", "ZK_REP_CONTROL", "CREATE TABLE ZK_REP_CONTROL (ZK_ID INTEGER, ZK_NEXT_ID INTEGER)"},
      {"CONSOLE", "ZK_OBJECT", "CREATE TABLE ZK_OBJECT (ZK_ID INTEGER, ZK_TYPE INTEGER, ZK_STR_ATTR_05 VARCHAR2(200))"},
      {"CONSOLE", "KYB_AD_NODES",
       "CREATE TABLE KYB_AD_NODES (NODE VARCHAR2(64), DISCOVER_FLAGS INTEGER, LAST_SEEN VARCHAR2(30))"},
      {"CONSOLE", "KRV_CONSOLE_LOG", "CREATE TABLE KRV_CONSOLE_LOG (ID INTEGER, TEXT VARCHAR2(200))"},
      {"KELD", "ZK_SQL", "CREATE TABLE ZK_SQL (ZK_SQL_ID INTEGER, ZK_REF_CNT INTEGER, ZK_TEXT VARCHAR2(2000))"},
      {"PRAV", "ZK_TUNING_SESSION", "CREATE TABLE ZK_TUNING_SESSION (ZK_TUNING_SESSION INTEGER, ZK_ANALYSIS INTEGER)"},
      {"QOR", "ZK_QOR_RULE", "CREATE TABLE ZK_QOR_RULE (ZK_ID INTEGER, ZK_TEXT VARCHAR2(200))"},
  };
  // Each round breaks one table and repairs it before the next, so every message can be traced to
  // a single cause.
  for (const auto& t : tables) {
    SCOPED_TRACE(t.table);
    Sql(logon_, std::string("DROP TABLE ") + t.table);
    std::string detail;
    ExpectErrorBox(detail);
    std::vector<std::string> lines;
    // The cause is looked for in the output lines and the general "could not be checked" text in
    // the box, so the run has to be one whose lines are kept.
    EXPECT_EQ(RunLines(KRVMGR_OPT_VALIDATE, lines), KRVMGR_K_ERROR);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        std::string("The repository schema of ") + t.product + " is damaged: its table " + t.table +
                            " is missing. Restore the table, or drop the schema and create it again."),
              lines.end());
    EXPECT_NE(detail.find(std::string("The repository schema of ") + t.product + " could not be checked"),
              std::string::npos)
        << detail;
    EXPECT_FALSE(HasTable(t.table)) << "nothing was made";
    // The recorded version is untouched by the damage: the console is at C, the add-ons at 1.
    EXPECT_EQ(Version(t.product), t.product == std::string("CONSOLE") ? "C" : "1");
    EXPECT_EQ(responder().Pending(), 0u);
    Sql(logon_, t.make);
    // Only ZK_REP_CONTROL gets a row back; the other tables are restored empty, the log table
    // among them.
    if (t.table == std::string("ZK_REP_CONTROL")) Sql(logon_, "INSERT INTO ZK_REP_CONTROL VALUES (1, 1)");
    ASSERT_EQ(RunIt(KRVMGR_OPT_VALIDATE), KRVMGR_K_OK);
  }
  // A second version row.
  Sql(logon_, "INSERT INTO KRV_VERSION (PRODUCT, VERSION) VALUES ('QOR', '1')");
  std::string detail;
  ExpectErrorBox(detail);
  std::vector<std::string> lines;
  EXPECT_EQ(RunLines(KRVMGR_OPT_VALIDATE, lines), KRVMGR_K_ERROR);
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "The repository schema of QOR is damaged: KRV_VERSION holds 2 version rows for it, where it "
                      "keeps one. Delete the rows that are not the schema's version."),
            lines.end());
  EXPECT_EQ(Count(logon_, "SELECT count(*) FROM KRV_VERSION WHERE PRODUCT = 'QOR'"), 2) << "nothing was changed";
  // The two rows are alike, so no condition could pick out just one of them. Both are deleted and
  // one is put back.
  Sql(logon_, "DELETE FROM KRV_VERSION WHERE PRODUCT = 'QOR'");
  Sql(logon_, "INSERT INTO KRV_VERSION (PRODUCT, VERSION) VALUES ('QOR', '1')");
  ASSERT_EQ(RunIt(KRVMGR_OPT_VALIDATE), KRVMGR_K_OK);
  // Columns of versions B and C that went are made again by their upgrades.
  Sql(logon_, "INSERT INTO KRV_CONSOLE_LOG (ID, TEXT) VALUES (7, 'kept')");
  // The row marked 'kept' is inserted just before because the rounds above left the log table
  // empty. Each pass rebuilds one table without its later column while the recorded version stays
  // at C, so the version row alone cannot tell that something is missing. In the second pass
  // LAST_SEEN is already back, and the run must still end well at C.
  for (const char* column : {"LAST_SEEN", "ZK_STR_ATTR_05"}) {
    SCOPED_TRACE(column);
    const bool last = column == std::string("LAST_SEEN");
    Sql(logon_, last ? "DROP TABLE KYB_AD_NODES" : "DROP TABLE ZK_OBJECT");
    Sql(logon_, last ? "CREATE TABLE KYB_AD_NODES (NODE VARCHAR2(64), DISCOVER_FLAGS INTEGER)"
                     : "CREATE TABLE ZK_OBJECT (ZK_ID INTEGER, ZK_TYPE INTEGER)");
    EXPECT_EQ(RunIt(KRVMGR_OPT_VALIDATE), KRVMGR_K_OK);
    EXPECT_TRUE(HasColumn(last ? "KYB_AD_NODES" : "ZK_OBJECT", column));
    EXPECT_EQ(Version("CONSOLE"), "C");
    // Recording C again must not add a second row, which the next validation would refuse as
    // damage.
    EXPECT_EQ(Count(logon_, "SELECT count(*) FROM KRV_VERSION WHERE PRODUCT = 'CONSOLE'"), 1);
    EXPECT_EQ(Count(logon_, "SELECT count(*) FROM KRV_CONSOLE_LOG WHERE TEXT = 'kept'"), 1)
        << "an upgrade keeps the data";
  }
}

// A plain drop says so; the drop before a create says it is created again.
TEST_P(Scripts, APlainDropAndTheDropBeforeACreateHaveTheirOwnTexts) {
  SetSetting("DEBUG_FLAGS", "V");
  std::vector<std::string> lines;
  ASSERT_EQ(RunLines(KRVMGR_OPT_CREATE, lines, "CONSOLE"), KRVMGR_K_CREATED);
  // The first creation finds an empty database; only the second has a schema to drop, and its
  // lines are the ones kept.
  ASSERT_EQ(RunLines(KRVMGR_OPT_CREATE, lines, "CONSOLE"), KRVMGR_K_CREATED);
  // It refers to the vector and does not copy it, so after the drop below it searches the lines of
  // the drop.
  auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  EXPECT_TRUE(has("Dropping the repository schema of CONSOLE before it is created again."));
  ASSERT_EQ(RunLines(KRVMGR_OPT_DROP, lines, "CONSOLE"), KRVMGR_K_DROPPED);
  EXPECT_TRUE(has("Dropping the repository schema of CONSOLE."));
  EXPECT_TRUE(has("Dropping CONSOLE: 0%"));
  for (const std::string& line : lines) EXPECT_EQ(line.find("created again"), std::string::npos) << line;
  EXPECT_FALSE(HasTable("KRV_VERSION"));
}

// A failing statement of a script file is reported with the file and its
// own line, a second definition of a rule too.
TEST_P(Scripts, AnErrorInAScriptFileNamesTheFileAndItsLine) {
  const struct {
    const char* name;
    const char* control;
    const char* message;
    // Kept as text because it is only joined into the expected message.
    const char* line;
  } cases[] = {
      {"second definition", "repos::product(\"T\");\n\nprocedure q() { return 1; }\n\nprocedure q()\n{\nreturn 2;\n}\n",
       "The rule q is already defined.", "5"},
      {"definition of a utility's rule", "procedure krv_record(p, v) { return 1; }\n",
       "The rule krv_record is already defined.", "1"},
      {"unknown procedure", "repos::product(\"T\");\nint x = 1;\nnosuch(3);\n",
       "The rule or procedure nosuch is not defined.", "3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("tamber/t_ctrl.kvl", c.control);
    SetSetting("KRVCTRL_KVL", "t_ctrl");
    std::string detail;
    ExpectErrorBox(detail);
    EXPECT_EQ(RunIt(KRVMGR_OPT_VALIDATE, "T"), KRVMGR_K_ERROR);
    EXPECT_NE(detail.find(c.message), std::string::npos) << detail;
    // WriteFile puts the script under tamber/, and the message gives its path as Home() followed
    // by the file name.
    EXPECT_NE(detail.find("The error occurred in " + Home() + "t_ctrl.kvl at line " + c.line + "."), std::string::npos)
        << detail;
    EXPECT_EQ(detail.find("interactive"), std::string::npos) << detail;
  }
}

}  // namespace

namespace {

// Steps beyond those a product announced (here a create script of the
// site's own, with more statements than counted) never take the progress
// past 100%, and it ends at 100%.
TEST_P(Scripts, TheProgressNeverPassesAHundredAndEndsThere) {
  // Takes the place of the console's script that SetUp copied. It has 12 statements where the
  // shipped one counts 4, and it still makes the three tables that the console's validation looks
  // for.
  WriteFile("tamber/console_create.sql",
            "CREATE TABLE ZK_REP_CONTROL (ZK_ID INTEGER, ZK_NEXT_ID INTEGER);\n"
            "INSERT INTO ZK_REP_CONTROL (ZK_ID, ZK_NEXT_ID) VALUES (1, 1);\n"
            "INSERT INTO ZK_REP_CONTROL (ZK_ID, ZK_NEXT_ID) VALUES (2, 1);\n"
            "INSERT INTO ZK_REP_CONTROL (ZK_ID, ZK_NEXT_ID) VALUES (3, 1);\n"
            "INSERT INTO ZK_REP_CONTROL (ZK_ID, ZK_NEXT_ID) VALUES (4, 1);\n"
            "INSERT INTO ZK_REP_CONTROL (ZK_ID, ZK_NEXT_ID) VALUES (5, 1);\n"
            "INSERT INTO ZK_REP_CONTROL (ZK_ID, ZK_NEXT_ID) VALUES (6, 1);\n"
            "INSERT INTO ZK_REP_CONTROL (ZK_ID, ZK_NEXT_ID) VALUES (7, 1);\n"
            "INSERT INTO ZK_REP_CONTROL (ZK_ID, ZK_NEXT_ID) VALUES (8, 1);\n"
            "INSERT INTO ZK_REP_CONTROL (ZK_ID, ZK_NEXT_ID) VALUES (9, 1);\n"
            "CREATE TABLE ZK_OBJECT (ZK_ID INTEGER, ZK_TYPE INTEGER);\n"
            "CREATE TABLE KYB_AD_NODES (NODE VARCHAR2(64), DISCOVER_FLAGS INTEGER);\n");
  std::vector<std::string> lines;
  ASSERT_EQ(RunLines(KRVMGR_OPT_VALIDATE, lines, "CONSOLE"), KRVMGR_K_OK);
  // Both kinds of line are gathered, since the console's progress begins with the removal steps
  // and goes on through the creation.
  std::vector<long> percents;
  for (const std::string& line : lines)
    if (line.rfind("Creating CONSOLE: ", 0) == 0 || line.rfind("Removing the rest of CONSOLE: ", 0) == 0)
      percents.push_back(std::stol(line.substr(line.rfind(": ") + 2)));
  // 5 removals, the 12 statements above, then 1, 2, 1 and 1 further steps, and the 0% line: 23
  // lines. Reaching the full number shows that the steps beyond the count are run and reported,
  // not dropped.
  ASSERT_EQ(percents.size(), 5u + 12 + 1 + 2 + 1 + 1 + 1);
  for (size_t i = 0; i < percents.size(); ++i) {
    EXPECT_LE(percents[i], 100) << i;
    // The first percentage has none before it to be compared with.
    if (i > 0) {
      EXPECT_GE(percents[i], percents[i - 1]) << i;
    }
  }
  EXPECT_EQ(percents.back(), 100);
  EXPECT_EQ(Version("CONSOLE"), "C");
}

}  // namespace
