// A first start on a fresh installation: no settings anywhere, and the wizard
// finds the embedded repository's defaults and validates DEMO; the program's
// command line.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "krvui_defaults.h"
#include "krv_repositorymgr.h"
#include "krvui_wizard.h"
#include "plat/resources.h"
#include "plat/server/services.h"
#include "plat/server/simulator.h"
#include "uitestsupport.h"
#include "zkdb_connection.h"
#include "zkdb_txn.h"
#include "zkli_list.h"
#include "zkmm_message.h"
#include "zkui_module.h"
#include "zkui_wipdialog.h"
#include "zkut_workbench.h"

namespace {

namespace fs = std::filesystem;

// Settings cleared before each test. Fill keeps a value it finds, so one left over from the
// caller's environment would hide the default under test; a setting that gains a default belongs
// in this list too.
constexpr const char* kSettings[] = {
    "home", "debug_flags", "startlog", "string_cache_size", "list_cache_size", "timestamp_format", "wip_interval",
    "file_wip_enabled", "local_connection", "default_directory", "scratch_path", "tempfile_mask", "kb_rule_trace",
    "kb_activate_style", "kb_frame_stack_size", "kb_variable_stack_size", "kb_maximum_function_arguments",
    "kb_variable_hash_table_size", "kb_rule_hash_table_size", "kb_int_cache", "kb_uint_cache", "kb_float_cache",
    "kb_string_cache", "kb_maximum_registers", "kb_maximum_data_cache", "kb_init_file", "kb_source_library",
    "kb_source_extension", "kb_binary_extension", "kb_rule_bootstrap_file", "kb_rule_bootstrap_command",
    "kb_maximum_debug_breaks", "krvctrl_kvl", "krvxtrn_kvl", "version_table", "help_path", "allow_ignore",
    "wip_window"};

// Puts each test at the state of a first start. The tests that start programs through the shell
// rely on this as well, since a child process inherits the environment prepared here.
class FirstStartTest : public plat::ui::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // A fresh installation: an empty registry and none of the settings in the environment.
    SetEnv("TAMBER_REGISTRY", path("fresh-registry"));
    for (const char* name : kSettings) UnsetEnv(name);
    // Resources cached under an earlier test's settings must not be carried into this one, so the
    // caches are emptied before the resources are registered.
    plat::res::ClearResourceCaches();
    ASSERT_TRUE(zkui::RegisterResources());
    ZKMM_Message::Purge();
  }
  void TearDown() override {
    // A test that stops at a failed assertion may leave the connection open; it is closed here so
    // that the next test starts unconnected.
    if (ZKDB_Connection::RepositoryConnected()) ZKDB_Connection::DisconnectRepository();
    ZKUI_WipDialog::Destroy();
    ZKUI_WipThread::DeleteTheThread();
    ZKMM_Message::Purge();
    ZKUT_Workbench::Release();
    plat::res::ClearResourceCaches();
    // The base fixture goes last, after what this class and its tests added has been taken down.
    UiTest::TearDown();
  }
  static std::string Setting(const char* name) {
    const char* v = std::getenv(name);
    // Tells a setting that is missing from one that is set but empty; the check of "krvctrl_kvl"
    // depends on the difference.
    return v ? v : "(none)";
  }
};

TEST_F(FirstStartTest, TheDefaultsMakeAHomeWithTheScriptsAndKeepWhatIsGiven) {
  // Given before Fill runs, to show that a default does not replace it.
  SetEnv("allow_ignore", "1");
  const fs::path demo = plat::srv::ResolveService("DEMO").target;
  // Resolving the service yields just a path. The check that the password file is not there yet
  // makes the later one prove that Fill created it.
  EXPECT_FALSE(fs::exists(demo.parent_path() / "demo-password"));
  std::string error;
  ASSERT_TRUE(KRVUI_Defaults::Fill(error)) << error;
  const fs::path home = fs::path(plat::srv::ServicesFile()).parent_path() / "krvwiz" / "home";
  EXPECT_EQ(Setting("home"), home.string());
  EXPECT_EQ(Setting("startlog"), (home / "startlog").string());
  EXPECT_EQ(Setting("scratch_path"), (home / "fenrod/temp").string());
  EXPECT_EQ(Setting("kb_source_library"), (home / "rules").string());
  // The closing slash is part of the value; SetHelpFile then adds none of its own.
  EXPECT_EQ(Setting("help_path"), home.string() + "/");
  // Set and empty: an unset value would read "(none)".
  EXPECT_EQ(Setting("krvctrl_kvl"), "");
  EXPECT_EQ(Setting("version_table"), "KRV_VERSION");
  EXPECT_EQ(Setting("allow_ignore"), "1") << "a setting given stays";
  EXPECT_TRUE(fs::is_directory(home / "fenrod/temp"));
  // The embedded repository is made, with the demo users' password to read.
  EXPECT_TRUE(fs::exists(demo.parent_path() / "demo-password")) << demo;
  size_t scripts = 0;
  for (const auto& e : fs::directory_iterator(KRVUI_Defaults::ScriptsFolder())) {
    ++scripts;
    EXPECT_TRUE(fs::is_regular_file(home / e.path().filename())) << e.path();
  }
  // Without a lower bound an empty scripts folder would pass, as the loop above would then check
  // nothing.
  EXPECT_GT(scripts, 10u);
  // A script changed in the home is kept by the next start.
  { std::ofstream(home / "krvutil.kvl") << "# mine\n"; }
  // The stream in the block above is closed at the block's end, so the changed text is on disk
  // before Fill runs again.
  ASSERT_TRUE(KRVUI_Defaults::Fill(error)) << error;
  std::ifstream in(home / "krvutil.kvl");
  std::stringstream kept;
  kept << in.rdbuf();
  EXPECT_EQ(kept.str(), "# mine\n");
}

TEST_F(FirstStartTest, TheWizardValidatesTheEmbeddedRepositoryOnAFreshInstallation) {
  std::string error;
  ASSERT_TRUE(KRVUI_Defaults::Fill(error)) << error;
  KRVUI_App app;
  std::string again;
  // The answers are queued before InitInstance, which doesn't return until the wizard has closed.
  // The first Next accepts the preset validate, the second the preset console; the three texts
  // then go to the connection page's user, password and service.
  responder()
      .ExpectSheet(23302)
      .Press(ZKWIZ_NEXT)
      .Press(ZKWIZ_NEXT)
      .SetText(1025, "SYSTEM")
      .SetText(1026, plat::srv::sim::DemoPassword())
      .SetText(1027, "DEMO")
      .Press(ZKWIZ_FINISH);
  // After the run that succeeded, the box that offers another run.
  responder().ExpectDialog(23300).Call([&](plat::ui::ModalTarget& t) { again = t.GetText(1003); }).Press(IDNO);
  // FALSE comes back however the wizard ends, so the outcome is read from LastResult. The No in
  // the box makes FinishPage return 1, and the sheet ends with ID_WIZFINISH.
  EXPECT_FALSE(app.InitInstance());
  EXPECT_EQ(app.LastResult(), ID_WIZFINISH);
  // This number is the product page's question; the node-list page asks with 26587. The text
  // therefore also shows which page did the work.
  EXPECT_EQ(again, zkui::Text(26588).Text());
  // Nothing left in the queue means that the wizard and the box both really appeared.
  EXPECT_EQ(responder().Pending(), 0u);
  // The repository is there: the console's version is recorded in DEMO.
  ZKDB_Connection::ConnectToRepository(ZKST_String("SYSTEM/" + plat::srv::sim::DemoPassword() + "@DEMO"));
  // A mark that the query overwrites: if no row is found it stays "-", which the checks below tell
  // apart from an empty version.
  ZKST_String version("-");
  {
    // The block ends the transaction object's life before the repository is disconnected.
    ZKDB_ReadOnlyRepositoryTxn t;
    ZKLI_List out;
    out.Append(&version);
    t.Select(ZKST_String("SELECT VERSION FROM KRV_VERSION WHERE PRODUCT = 'CONSOLE'"), nullptr, &out);
    t.Commit();
  }
  ZKDB_Connection::DisconnectRepository();
  EXPECT_NE(version.Text(), "-");
  EXPECT_FALSE(version.Text().empty());
}

// The batch run on a fresh installation takes the same first-start settings
// as the wizard: validate creates the embedded repository's schemas, and a
// second run finds them in place.
TEST_F(FirstStartTest, ABatchRunOnAFreshInstallationTakesTheFirstStartDefaults) {
  // The password goes into a file that the shell opens as descriptor 3, so it does not appear
  // among the program's arguments.
  const std::string password = WriteFile("pw", plat::srv::sim::DemoPassword() + "\n");
  // Fill is not called in this test: the program has to find its defaults by itself, in its own
  // process.
  const std::string cmd = std::string(KRVWIZ_PROGRAM) + " --batch validate --connect SYSTEM@DEMO --password-fd 3 >" +
                          path("out.txt") + " 2>" + path("err.txt") + " </dev/null 3<" + password;
  // The same command twice: the first run must report that it creates the CONSOLE schema, the
  // second must not. Both end with KRVMGR_K_OK, since a validate that had to create something
  // still counts as a plain success.
  for (const bool first : {true, false}) {
    const int expected = int(KRVMGR_K_OK);
    const int rc = std::system(cmd.c_str());
    // A program ended by a signal has no exit status to compare, so that case stops the test here.
    ASSERT_TRUE(WIFEXITED(rc));
    const std::string out = ReadFile(path("out.txt")), err = ReadFile(path("err.txt"));
    EXPECT_EQ(WEXITSTATUS(rc), expected) << out << err;
    EXPECT_EQ(out.find("Creating the repository schema of CONSOLE.") != std::string::npos, first) << out;
    EXPECT_EQ(err.find("startlog"), std::string::npos) << err;
    EXPECT_NE(out.find("krvwiz: validate ended with status " + std::to_string(expected) + "\n"), std::string::npos)
        << out;
  }
  EXPECT_TRUE(fs::is_directory(fs::path(plat::srv::ServicesFile()).parent_path() / "krvwiz" / "home"));
}

TEST_F(FirstStartTest, HelpGoesToTheStandardOutputAndABadCommandLineIsNamed) {
  struct Case {
    std::string args;
    int status;
    std::string out, err;  // the start of each
  };
  // Each of these ends while the arguments are read, before a display or repository is needed.
  // Help wins even where --connect is missing, with status 0; a bad command line gives 2 and names
  // the offending word ahead of the usage.
  const Case cases[] = {
      {"--help", 0, "usage: krvwiz\n", ""},
      {"--batch validate -h", 0, "usage: krvwiz\n", ""},
      {"--frobnicate", 2, "", "krvwiz: unknown option --frobnicate\nusage: krvwiz\n"},
      {"--batch validate --frobnicate x", 2, "", "krvwiz: unknown option --frobnicate\nusage: krvwiz\n"},
      {"--batch validate --connect", 2, "", "krvwiz: --connect needs a value\nusage: krvwiz\n"},
      {"--batch", 2, "", "krvwiz: --batch needs a value\nusage: krvwiz\n"},
      {"extra", 2, "", "krvwiz: unexpected argument extra\nusage: krvwiz\n"},
  };
  for (const Case& c : cases) {
    const std::string cmd = std::string(KRVWIZ_PROGRAM) + " " + c.args + " >" + path("out.txt") + " 2>" +
                            path("err.txt") + " </dev/null";
    const int rc = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(rc)) << c.args;
    EXPECT_EQ(WEXITSTATUS(rc), c.status) << c.args;
    const std::string out = ReadFile(path("out.txt")), err = ReadFile(path("err.txt"));
    // Compares only as many characters as the case gives, so the usage text may grow without a
    // change here. An empty expectation matches whatever was written.
    EXPECT_EQ(out.substr(0, c.out.size()), c.out) << c.args << ": " << out;
    EXPECT_EQ(err.substr(0, c.err.size()), c.err) << c.args << ": " << err;
    // The comparison above can't fail for an empty text, so silence on the standard error is
    // checked by itself.
    if (c.err.empty()) {
      EXPECT_EQ(err, "") << c.args;
    }
  }
}

// The demo script in a tree of its own (its scripts, the fixture's settings
// and the program linked in): a run without a folder leaves nothing behind,
// a run with one keeps it.
TEST_F(FirstStartTest, TheDemoScriptRemovesItsTemporaryFolderAndKeepsOneGiven) {
  const fs::path root = path("tree"), temp = path("temp");
  fs::create_directories(root / "scripts");
  fs::create_directories(root / "build/bin");
  fs::create_directories(root / "platform/testing/src");
  // Becomes TMPDIR for the script, kept apart from the tree so that a folder left behind shows up
  // as the sole content.
  fs::create_directories(temp);
  fs::copy_file(fs::path(TAMBER_SOURCE_DIR) / "scripts/krvwiz-demo.sh", root / "scripts/krvwiz-demo.sh");
  fs::create_directory_symlink(fs::path(TAMBER_SOURCE_DIR) / "repository", root / "repository");
  fs::create_symlink(fs::path(TAMBER_SOURCE_DIR) / "platform/testing/src/fixture.cpp",
                     root / "platform/testing/src/fixture.cpp");
  fs::create_symlink(KRVWIZ_PROGRAM, root / "build/bin/krvwiz");
  // Gives the script's exit status, or -1 when it did not end normally, which matches none of the
  // expected values. Each run overwrites demo.out, so a failure message shows the output of the
  // run it belongs to.
  auto run = [&](const std::string& args) {
    const std::string cmd = "TMPDIR=" + temp.string() + " XDG_RUNTIME_DIR=" + path("run") + " bash " +
                            (root / "scripts/krvwiz-demo.sh").string() + " " + args + " >" + path("demo.out") +
                            " 2>&1 </dev/null";
    const int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  };
  EXPECT_EQ(run("validate"), 0) << ReadFile(path("demo.out"));
  EXPECT_NE(ReadFile(path("demo.out")).find("removed at the end"), std::string::npos);
  // Checked after a run without a folder argument, the case in which the script has to clean up
  // after itself.
  EXPECT_TRUE(fs::is_empty(temp)) << "the temporary folder is gone";
  const fs::path kept = path("kept");
  // 9 is the status of a finished create and 8 that of a finished drop, so neither is a failure
  // here. The order counts: the drop works on the repository that the create left in the kept
  // folder.
  EXPECT_EQ(run("create " + kept.string()), 9) << ReadFile(path("demo.out"));
  EXPECT_TRUE(fs::exists(kept / "registry"));
  EXPECT_EQ(run("drop " + kept.string()), 8) << ReadFile(path("demo.out"));
  // Runs that were given a folder must not leave anything in the temporary one either.
  EXPECT_TRUE(fs::is_empty(temp));
}

}  // namespace
