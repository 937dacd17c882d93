// The repository setup wizard (offscreen, modals answered by the responder)
// and the discovered-node list on the embedded repository.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "krv_discoverednodelist.h"
#include "krvui_wizard.h"
#include "plat/registry.h"
#include "plat/resources.h"
#include "plat/server/simulator.h"
#include "plat/testing/fixture.h"
#include "plat/ui/cwnd.h"
#include "uitestsupport.h"
#include "zkdb_connection.h"
#include "zkdb_txn.h"
#include "zkmm_message.h"
#include "zkui_module.h"
#include "zkui_wipdialog.h"
#include "zkut_workbench.h"

namespace {

// Template ids as the responder sees them: a sheet is expected by its first page, and
// ActiveTemplate() tells which page shows later. The confirmation, the question after a success
// and the error boxes share kBox, so tests tell them apart by their order or their text.
constexpr int kPage0 = 23302, kPage1 = 23303, kPage2 = 23304, kPage3 = 23305, kBox = 23300;

// A test queues the user's answers with responder() first and then calls DoModal(), which uses
// them up while it runs. Pending() at 0 afterwards proves that each expected sheet and box did
// appear.
class KrvwizTest : public plat::ui::testing::UiTest {
 protected:
  // Resource caches and messages belong to the process, not to the fixture object, so they are
  // cleared here as well as in TearDown(). List files named without a directory are looked for in
  // tamber.
  void SetUp() override {
    UiTest::SetUp();
    std::filesystem::create_directories(path("tamber"));
    SetSetting("HELP_PATH", path("help"));
    SetSetting("VERSION_TABLE", "KRV_VERSION");
    SetSetting("ALLOW_IGNORE", "0");
    plat::res::ClearResourceCaches();
    ASSERT_TRUE(zkui::RegisterResources());
    ZKMM_Message::Purge();
  }
  void TearDown() override {
    // A test that ends early on a failed assertion can leave the repository connected; one that
    // ended normally has released it, hence the question first.
    if (ZKDB_Connection::RepositoryConnected()) ZKDB_Connection::DisconnectRepository();
    ZKUI_WipDialog::Destroy();
    ZKUI_WipThread::DeleteTheThread();
    ZKMM_Message::Purge();
    ZKUT_Workbench::Release();
    plat::res::ClearResourceCaches();
    UiTest::TearDown();
  }
  static void SetSetting(const std::string& name, const std::string& value) {
    plat::reg::SetString(plat::reg::Root::LocalMachine, plat::testing::kSettingsRoot, name, value);
  }
  static std::string Logon() { return "SYSTEM/" + plat::srv::sim::DemoPassword() + "@DEMO"; }
  // Runs one statement on a connection of its own and commits it. The connection is gone again on
  // return, so tests can check RepositoryConnected() for what the tested code left behind.
  static void Sql(const std::string& text) {
    ZKDB_Connection::ConnectToRepository(ZKST_String(Logon()));
    {
      // The inner block ends the transaction object before the connection it works on is released.
      ZKDB_ReadWriteRepositoryTxn t;
      t.ExecuteSql(ZKST_String(text), nullptr);
      t.Commit();
    }
    ZKDB_Connection::DisconnectRepository();
  }
  // Reads in binary so that line ends are compared byte for byte. A missing file also reads as "",
  // so a test for an empty file has to check separately that it exists.
  static std::string Read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Checks which page shows.
  static std::function<void(plat::ui::ModalTarget&)> On(int page) {
    // The page is captured by value because the check runs inside DoModal(), long after On() has
    // returned.
    return [page](plat::ui::ModalTarget& t) { EXPECT_EQ(t.ActiveTemplate(), page); };
  }
  // The connection page filled in and Finish pressed.
  static void LogOnAndFinish(plat::ui::Expectation& e, const std::string& user = "bkuser",
                             const std::string& password = "hush7", const std::string& service = "REPO") {
    // The three fields become one logon of the form user/password@service: the defaults give
    // "bkuser/hush7@REPO". The page check comes first, so that text is not typed into some other
    // page's controls unnoticed.
    e.Call(On(kPage3)).SetText(1025, user).SetText(1026, password).SetText(1027, service).Press(ZKWIZ_FINISH);
  }
};

TEST_F(KrvwizTest, TheNodeListSkipsTheProductPageBothWays) {
  KRVUI_Wizard w;
  // Button 1000 picks the node list, which goes from page 0 straight to page 2, and Back from
  // there returns to page 0. Button 1002 picks validate, which goes by page 1 to page 3, and Back
  // then stops at page 1.
  responder()
      .ExpectSheet(kPage0)
      .Press(1000)
      .Press(ZKWIZ_NEXT)
      .Call(On(kPage2))
      .Press(ZKWIZ_BACK)
      .Call(On(kPage0))
      .Press(1002)
      .Press(ZKWIZ_NEXT)
      .Call(On(kPage1))
      .Press(ZKWIZ_NEXT)
      .Call(On(kPage3))
      .Press(ZKWIZ_BACK)
      .Call(On(kPage1))
      .Press(IDCANCEL);
  EXPECT_EQ(w.sheet.DoModal(), IDCANCEL);
  EXPECT_EQ(w.page0.Operation(), KRVMGR_OPT_VALIDATE);
  EXPECT_EQ(responder().Pending(), 0u);
}

// One row of the product test: what is pressed, and the code and choice the page must then hold.
struct CodeCase {
  const char* name;
  bool drop;
  std::vector<int> clicks;  // on the product page
  const char* code;
  // The choice follows the product handler that ran last, not the set of ticked boxes. It is 1
  // with no click at all, and unticking the console with 1006 and then pressing 1014 leaves 2.
  int choice;
};

TEST_F(KrvwizTest, TheProductChoicesSendTheirCodesAndTheLogon) {
  SetSetting("DEBUG_FLAGS", "D");  // the manager answers 0 at once
  // The console starts ticked, so pressing 1014 alone on a validate gives "KELD", and a drop
  // without clicks gives "ALL". The "ONLY" codes need 1006 first: it unticks the console, after
  // which a single add-on can be dropped by itself.
  const CodeCase cases[] = {
      {"console", false, {}, "CONSOLE", 1},
      {"every product", false, {1004}, "ALL", 0},
      {"KELD", false, {1014}, "KELD", 2},
      {"PRAV", false, {1005}, "PRAV", 3},
      {"QOR", false, {1015}, "QOR", 4},
      {"drop the console", true, {}, "ALL", 1},
      {"drop KELD only", true, {1006, 1014}, "KELDONLY", 2},
      {"drop PRAV only", true, {1006, 1005}, "PRAVONLY", 3},
      {"drop QOR only", true, {1006, 1015}, "QORONLY", 4},
  };
  for (const CodeCase& c : cases) {
    // A new wizard for each row, so that ticks and options of the row before do not carry over.
    KRVUI_Wizard w;
    auto& e = responder().ExpectSheet(kPage0);
    // Page 0 starts on validate; only a drop needs a press.
    if (c.drop) e.Press(1001);
    e.Press(ZKWIZ_NEXT).Call(On(kPage1));
    for (int id : c.clicks) e.Press(id);
    e.Press(ZKWIZ_NEXT);
    LogOnAndFinish(e);
    // The question whether to run again. No lets the sheet close with ID_WIZFINISH.
    responder().ExpectDialog(kBox).Press(IDNO);
    EXPECT_EQ(w.sheet.DoModal(), ID_WIZFINISH) << c.name;
    EXPECT_EQ(w.page1.Manager().Product().str(), c.code) << c.name;
    EXPECT_EQ(w.page1.Manager().Option(), c.drop ? KRVMGR_OPT_DROP : KRVMGR_OPT_VALIDATE) << c.name;
    EXPECT_EQ(w.page1.Manager().Connect().str(), "bkuser/hush7@REPO") << c.name;
    EXPECT_EQ(w.page1.Choice(), c.choice) << c.name;
    EXPECT_EQ(responder().Pending(), 0u) << c.name;
  }
}

TEST_F(KrvwizTest, TheBoxesFollowTheConsoleAndTheAddOns) {
  KRVUI_Wizard w;
  // Compares the boxes in a fixed order: every product (1004), console (1006), KELD (1014), PRAV
  // (1005), QOR (1015). The expected list is copied into the returned check, since that runs
  // later.
  auto checks = [](std::vector<int> want) {
    return [want](plat::ui::ModalTarget& t) {
      std::vector<int> got;
      for (int id : {1004, 1006, 1014, 1005, 1015}) got.push_back(t.GetCheck(id));
      EXPECT_EQ(got, want);
    };
  };
  // Ticks survive going back to page 0 and changing the operation: five ticked boxes are still
  // ticked when the drop's product page shows. Unticking the console then clears the three add-ons
  // but leaves 1004 ticked, which gives {1, 0, 0, 0, 0}.
  responder()
      .ExpectSheet(kPage0)
      .Press(ZKWIZ_NEXT)
      .Call(checks({0, 1, 0, 0, 0}))  // the console at the start
      .Press(1014)
      .Call(checks({0, 1, 1, 0, 0}))  // an add-on needs the console
      .Press(1004)
      .Call(checks({1, 1, 1, 1, 1}))
      .Press(ZKWIZ_BACK)
      .Press(1001)  // drop, with every product ticked
      .Press(ZKWIZ_NEXT)
      .Call(On(kPage1))
      .Call([](plat::ui::ModalTarget& t) { EXPECT_EQ(t.GetText(1010).find("dropped") != std::string::npos, true); })
      .Call(checks({1, 1, 1, 1, 1}))
      .Press(1006)  // the console freed: so are the add-ons
      .Call(checks({1, 0, 0, 0, 0}))
      .Press(IDCANCEL);
  EXPECT_EQ(w.sheet.DoModal(), IDCANCEL);
  EXPECT_EQ(w.page1.Choice(), 1) << "the console's handler ran last";
  EXPECT_EQ(w.page1.Manager().Option(), KRVMGR_OPT_DROP);
}

TEST_F(KrvwizTest, YesAfterASuccessShowsTheFirstPageAndFinishRunsAgain) {
  SetSetting("DEBUG_FLAGS", "D");
  KRVUI_Wizard w;
  // The steps after the first Finish are played only once the box has been answered Yes. The
  // second pass presses Next and Finish without typing a logon, so it relies on the connection
  // page keeping its text.
  auto& e = responder().ExpectSheet(kPage0).Press(ZKWIZ_NEXT).Press(ZKWIZ_NEXT);
  LogOnAndFinish(e);
  e.Call([](plat::ui::ModalTarget& t) { EXPECT_TRUE(t.IsOpen()); })
      .Call(On(kPage0))
      .Press(1001)
      .Press(ZKWIZ_NEXT)
      .Press(ZKWIZ_NEXT)
      .Press(ZKWIZ_FINISH);
  // The boxes are answered in the order queued: Yes brings the sheet back to page 0 for the drop,
  // No after the second run ends DoModal().
  responder().ExpectDialog(kBox).Press(IDYES);
  responder().ExpectDialog(kBox).Press(IDNO);
  EXPECT_EQ(w.sheet.DoModal(), ID_WIZFINISH);
  EXPECT_EQ(w.page1.Manager().Option(), KRVMGR_OPT_DROP) << "the second run is a drop";
  EXPECT_EQ(w.page1.Manager().Product().str(), "ALL");
  EXPECT_EQ(responder().Pending(), 0u);
}

// Every page, the confirmation and the work-in-progress window while a
// fresh repository is created, saved as screenshots. A create step of the
// test's own stops until the window has been saved.
TEST_F(KrvwizTest, ScreenshotsOfThePagesAndOfTheWindowDuringACreate) {
  UseScreenshotDir();
  for (const auto& entry : std::filesystem::directory_iterator(KRV_SCRIPTS))
    std::filesystem::copy_file(entry.path(), path("tamber/") + entry.path().filename().string(),
                               std::filesystem::copy_options::overwrite_existing);
  // The creation needs a schema without these tables; leftovers would make it something other than
  // a fresh repository.
  for (const char* t : {"KRV_VERSION", "KRV_CONSOLE_LOG", "KYB_AD_NODES", "ZK_OBJECT", "ZK_REP_CONTROL"})
    Sql(std::string("DROP TABLE IF EXISTS ") + t);
  // Two marker files join the script and the watcher thread: the step makes "reached" and then
  // loops until "go" exists, while the watcher waits for "reached", saves the window and makes
  // "go".
  const std::string reached = path("reached"), go = path("go");
  // The pause is appended to the normal control script, so it is an additional CREATE step and the
  // regular ones stay in place.
  WriteFile("tamber/shot_ctrl.kvl", Read(path("tamber/krvctrl.kvl")) +
                                        "repos::kvl_script(\"CONSOLE\", CREATE, \"shot_pause\");\n");
  WriteFile("tamber/shot_pause.kvl", "SHELL('touch " + reached + "; while [ ! -e " + go +
                                         " ]; do sleep 0.05; done');\n");
  SetSetting("KRVCTRL_KVL", "shot_ctrl");
  SetSetting("KRVXTRN_KVL", "");
  SetSetting("WIP_WINDOW", "1");
  std::vector<std::string> shots;
  // The name is copied but the vector is held by reference, so shots must live until DoModal() has
  // returned.
  auto shot = [&](const char* name) {
    return [&shots, name](plat::ui::ModalTarget& t) { shots.push_back(t.Screenshot(name)); };
  };
  KRVUI_Wizard w;
  responder()
      .ExpectSheet(kPage0)
      .Call(shot("krvwiz_page0"))
      .Press(1000)
      .Press(ZKWIZ_NEXT)
      .Call(On(kPage2))
      .Call(shot("krvwiz_page2_node_list"))
      .Press(ZKWIZ_BACK)
      .Press(1002)
      .Press(ZKWIZ_NEXT)
      .Call(On(kPage1))
      .Call(shot("krvwiz_page1_products"))
      .Press(ZKWIZ_NEXT)
      .Call(On(kPage3))
      .SetText(1025, "SYSTEM")
      .SetText(1026, plat::srv::sim::DemoPassword())
      .SetText(1027, "DEMO")
      .Call(shot("krvwiz_page3_connection"))
      .Press(ZKWIZ_FINISH);
  // The confirmation comes before the work and the question about another run after it, so these
  // two lines must keep their order.
  responder().ExpectDialog(kBox).Call(shot("krvwiz_confirmation")).Press(IDOK);
  responder().ExpectDialog(kBox).Press(IDNO);  // the box after a success: another run? no
  std::string windowShot;
  // DoModal() holds the test's own thread until the operation is over, so the picture has to be
  // taken from a second one.
  std::thread watcher([&] {
    while (!std::filesystem::exists(reached)) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    windowShot = plat::ui::SaveScreenshot(ZKUI_WipDialog::TheDialog(), "krvwiz_wip_window_create");
    WriteFile("go", "");
  });
  EXPECT_EQ(w.sheet.DoModal(), ID_WIZFINISH);
  // The watcher writes windowShot without a lock; only after the join may this thread read it.
  watcher.join();
  EXPECT_EQ(responder().Pending(), 0u);
  shots.push_back(windowShot);
  // Four pages, the confirmation and the work-in-progress window.
  ASSERT_EQ(shots.size(), 6u);
  for (const std::string& s : shots) {
    EXPECT_FALSE(s.empty());
    EXPECT_TRUE(std::filesystem::exists(s)) << s;
  }
  for (const char* t : {"KRV_VERSION", "KRV_CONSOLE_LOG", "KYB_AD_NODES", "ZK_OBJECT", "ZK_REP_CONTROL"})
    Sql(std::string("DROP TABLE IF EXISTS ") + t);
}

// The connection page's password goes to the logon as it was typed: one
// holding "/", "@", quotes, blanks or other bytes logs on and the validate
// runs to its end.
TEST_F(KrvwizTest, HardPasswordsOnTheConnectionPageLogOn) {
  for (const auto& entry : std::filesystem::directory_iterator(KRV_SCRIPTS))
    std::filesystem::copy_file(entry.path(), path("tamber/") + entry.path().filename().string(),
                               std::filesystem::copy_options::overwrite_existing);
  SetSetting("KRVCTRL_KVL", "");
  SetSetting("KRVXTRN_KVL", "");
  // "/" and "@" are also the separators of the logon text: "a/b@c" becomes "KRVPW/a/b@c@DEMO",
  // where a split at the first "@" would take "c@DEMO" for the service.
  for (const std::string password : {"pw/with/slashes", "pw@with@at", "a/b@c", "it's \"quoted\"", " two words ",
                                     "p\xc3\xa4ssw\xc3\xb6rd\xe2\x82\xac"}) {
    SCOPED_TRACE(password);
    // The same user gets the password of this round, so a logon with the one before would not do.
    plat::srv::sim::SetUser("DEMO", "KRVPW", password, true);
    KRVUI_Wizard w;
    auto& e = responder().ExpectSheet(kPage0).Press(ZKWIZ_NEXT).Press(ZKWIZ_NEXT);
    LogOnAndFinish(e, "KRVPW", password, "DEMO");
    responder()
        .ExpectDialog(kBox)
        .Call([](plat::ui::ModalTarget& t) {
          // Failures use the same box template, so the exact text is what proves that the validate
          // succeeded.
          EXPECT_EQ(t.GetText(1003), "The repository operation completed. Do you want to run the wizard again?");
        })
        .Press(IDNO);
    EXPECT_EQ(w.sheet.DoModal(), ID_WIZFINISH);
    EXPECT_EQ(responder().Pending(), 0u);
  }
  for (const char* t : {"KRV_VERSION", "KRV_CONSOLE_LOG", "KYB_AD_NODES", "ZK_OBJECT", "ZK_REP_CONTROL", "ZK_SQL",
                        "ZK_TUNING_SESSION", "ZK_QOR_RULE"})
    Sql(std::string("DROP TABLE IF EXISTS ") + t);
}

TEST_F(KrvwizTest, ARefusedLogonKeepsTheWizardOpenOnItsLastPage) {
  KRVUI_Wizard w;
  auto& e = responder().ExpectSheet(kPage0).Press(ZKWIZ_NEXT).Press(ZKWIZ_NEXT);
  LogOnAndFinish(e, "SYSTEM", "wrong", "DEMO");
  // After the refusal the sheet must still be open on page 3; Cancel is then the only thing that
  // closes it, which is why DoModal() gives IDCANCEL.
  e.Call([](plat::ui::ModalTarget& t) { EXPECT_TRUE(t.IsOpen()); }).Call(On(kPage3)).Press(IDCANCEL);
  std::string detail;
  // The text is copied out while the box is open, because the control is gone once DoModal() has
  // returned.
  responder().ExpectDialog(kBox).Call([&](plat::ui::ModalTarget& t) { detail = t.GetText(1005); }).Press(IDCANCEL);
  EXPECT_EQ(w.sheet.DoModal(), IDCANCEL);
  EXPECT_NE(detail, "") << "the server's refusal is shown";
  EXPECT_EQ(detail.find("wrong"), std::string::npos) << "the password is not";
  EXPECT_EQ(w.page3.EnableFinishButton(), 1) << "Finish is offered again";
  EXPECT_EQ(responder().Pending(), 0u);
}

TEST_F(KrvwizTest, TheApplicationRunsTheWizardAndNamesItsHelpFile) {
  KRVUI_App app;
  responder().ExpectSheet(kPage0).Press(IDCANCEL);
  // In MFC a false return from InitInstance() ends the application without a message loop, which
  // suits a program that is finished when its wizard closes.
  EXPECT_FALSE(app.InitInstance());
  EXPECT_EQ(app.LastResult(), IDCANCEL);
  EXPECT_EQ(app.HelpFile().str(), "NUVUS.HLP>concept");
  // HELP_PATH points to this directory: the name must come out the same whether the file exists or
  // not.
  WriteFile("help/NUVUS.HLP", "");
  responder().ExpectSheet(kPage0).Press(IDCANCEL);
  app.InitInstance();
  EXPECT_EQ(app.HelpFile().str(), "NUVUS.HLP>concept");
  // CreateObject() hands over a raw pointer that the caller must delete. The cast gives null if
  // the name is not registered or stands for another class.
  std::unique_ptr<CObject> made(CRuntimeClass::CreateObject("KRVUI_Page2"));
  EXPECT_NE(dynamic_cast<KRVUI_Page2*>(made.get()), nullptr) << "the pages are made by name";
}

// ---- the discovered-node list ----------------------------------------------

class NodeListTest : public KrvwizTest {
 protected:
  void SetUp() override {
    KrvwizTest::SetUp();
    // Made only after the base SetUp() has prepared settings and resources.
    manager_.emplace();
    Sql("DROP TABLE IF EXISTS KYB_AD_NODES");
    Sql("CREATE TABLE KYB_AD_NODES (NODE VARCHAR2(64), DISCOVER_FLAGS INTEGER)");
  }
  void TearDown() override {
    Sql("DROP TABLE IF EXISTS KYB_AD_NODES");
    // The manager goes before the base TearDown() takes away what it was built on.
    manager_.reset();
    KrvwizTest::TearDown();
  }
  // Optional because a plain member would be constructed before SetUp() and destroyed after
  // TearDown().
  std::optional<KRV_RepositoryMgr> manager_;  // the list reports through the manager
};

TEST_F(NodeListTest, DiscoveredNodesGoOneToALineIntoTheHomeDirectory) {
  // Only rows with flag 2 are expected in the list, so "beta" with 1 is left out. Trailing blanks
  // are cut and leading ones stay: ' gamma.example ' becomes " gamma.example".
  Sql("INSERT INTO KYB_AD_NODES VALUES ('alpha   ', 2)");
  Sql("INSERT INTO KYB_AD_NODES VALUES ('beta', 1)");
  Sql("INSERT INTO KYB_AD_NODES VALUES (' gamma.example ', 2)");
  // Starts as an error, so that KRVMGR_K_OK afterwards can only come from the list.
  krvmgr_status_t status = KRVMGR_K_ERROR;
  // The constructor does the whole job, from logon to finished file, and reports through status. A
  // bare name gets the home directory and ".TXT".
  KRV_DiscoveredNodeList list(ZKST_String("nodes"), status, ZKST_String(Logon()));
  EXPECT_EQ(status, KRVMGR_K_OK);
  EXPECT_EQ(Read(path("tamber/nodes.TXT")), "alpha\n gamma.example\n");
  EXPECT_FALSE(ZKDB_Connection::RepositoryConnected()) << "the connection is released";

  const std::string own = path("out/list.lst");
  std::filesystem::create_directories(path("out"));
  KRV_DiscoveredNodeList again(ZKST_String(own), status, ZKST_String(Logon()));
  EXPECT_EQ(status, KRVMGR_K_OK);
  EXPECT_EQ(Read(own), "alpha\n gamma.example\n") << "a name with its own directory and extension keeps them";
}

TEST_F(NodeListTest, NoDiscoveredNodeGivesAnEmptyFile) {
  Sql("INSERT INTO KYB_AD_NODES VALUES ('beta', 1)");
  krvmgr_status_t status = KRVMGR_K_ERROR;
  KRV_DiscoveredNodeList list(ZKST_String("empty"), status, ZKST_String(Logon()));
  EXPECT_EQ(status, KRVMGR_K_OK);
  // Needed beside the next check, because Read() gives "" for a missing file too.
  EXPECT_TRUE(std::filesystem::exists(path("tamber/empty.TXT")));
  EXPECT_EQ(Read(path("tamber/empty.TXT")), "");
}

TEST_F(NodeListTest, FailuresAreOneBoxAndWriteNoFile) {
  // A refused logon: one box, status 4, no second attempt.
  responder().ExpectDialog(kBox).Press(IDCANCEL);
  // Starts as a success here, the reverse of the tests above, so that the failure code must have
  // been set by the list.
  krvmgr_status_t status = KRVMGR_K_OK;
  KRV_DiscoveredNodeList refused(ZKST_String("nodes"), status, ZKST_String("SYSTEM/wrong@DEMO"));
  EXPECT_EQ(status, KRVMGR_K_LOGON);
  EXPECT_EQ(responder().Pending(), 0u);
  // A repository without the node table: the query fails, status 6, no file.
  Sql("DROP TABLE KYB_AD_NODES");
  responder().ExpectDialog(kBox).Press(IDCANCEL);
  KRV_DiscoveredNodeList failed(ZKST_String("nodes"), status, ZKST_String(Logon()));
  EXPECT_EQ(status, KRVMGR_K_ERROR);
  // The refused logon used the same list name, so this covers both failures.
  EXPECT_FALSE(std::filesystem::exists(path("tamber/nodes.TXT")));
  EXPECT_FALSE(ZKDB_Connection::RepositoryConnected());
  // A file that cannot be made: status 6.
  Sql("CREATE TABLE KYB_AD_NODES (NODE VARCHAR2(64), DISCOVER_FLAGS INTEGER)");
  responder().ExpectDialog(kBox).Press(IDCANCEL);
  KRV_DiscoveredNodeList unwritable(ZKST_String(path("missing/dir/nodes.txt")), status, ZKST_String(Logon()));
  EXPECT_EQ(status, KRVMGR_K_ERROR);
  EXPECT_EQ(responder().Pending(), 0u);
}

TEST_F(NodeListTest, AListThatCannotTakeItsPlaceLeavesNothingHalfWritten) {
  Sql("INSERT INTO KYB_AD_NODES VALUES ('alpha', 2)");
  // An earlier list is replaced whole.
  WriteFile("tamber/old.TXT", "stale\n");
  krvmgr_status_t status = KRVMGR_K_ERROR;
  KRV_DiscoveredNodeList replaced(ZKST_String("old"), status, ZKST_String(Logon()));
  EXPECT_EQ(status, KRVMGR_K_OK);
  EXPECT_EQ(Read(path("tamber/old.TXT")), "alpha\n");
  // A name that is a folder: the list cannot take its place.
  std::filesystem::create_directories(path("tamber/taken.TXT/inside"));
  // "taken" leads to taken.TXT, which is a folder here, and a file cannot replace a folder. The
  // one inside it shows afterwards that the folder was left as it was.
  responder().ExpectDialog(kBox).Press(IDCANCEL);
  KRV_DiscoveredNodeList refused(ZKST_String("taken"), status, ZKST_String(Logon()));
  EXPECT_EQ(status, KRVMGR_K_ERROR);
  EXPECT_TRUE(std::filesystem::is_directory(path("tamber/taken.TXT/inside")));
  // Looks through the whole directory after both the successful and the refused list, since either
  // could leave a file with ".new" in its name.
  for (const auto& entry : std::filesystem::directory_iterator(path("tamber")))
    EXPECT_EQ(entry.path().filename().string().find(".new"), std::string::npos) << "a partial file is left";
  EXPECT_EQ(responder().Pending(), 0u);
}

TEST_F(NodeListTest, TheWizardWritesTheListAndOffersAnotherRun) {
  Sql("INSERT INTO KYB_AD_NODES VALUES ('alpha', 2)");
  KRVUI_Wizard w;
  auto& e = responder()
                .ExpectSheet(kPage0)
                .Press(1000)
                .Press(ZKWIZ_NEXT)
                .Call(On(kPage2))
                .SetText(1006, "wizard")
                .Press(ZKWIZ_NEXT);
  // The helper's page check also shows that Next on the node list page leads directly to the
  // connection page.
  LogOnAndFinish(e, "SYSTEM", plat::srv::sim::DemoPassword(), "DEMO");
  responder().ExpectDialog(kBox).Press(IDNO);
  EXPECT_EQ(w.sheet.DoModal(), ID_WIZFINISH);
  EXPECT_EQ(Read(path("tamber/wizard.TXT")), "alpha\n");
  EXPECT_EQ(responder().Pending(), 0u);
}

}  // namespace
