// Database links on a fresh DEMO server: the create parameters, the masked
// password in the SQL panel and the statement log, the password bound
// intact, the drop and re-create of a stored link, the test and the page.
#include "qvos/qvosdl.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "plat/admin/qvopropertysheet.h"
#include "plat/console/schemamanager.h"
#include "plat/server/simulator.h"
#include "plat/ui/trace.h"
#include "qvosobjectstest.h"

namespace {

using V = std::vector<std::string>;
using plat::ui::ModalTarget;

// Blanks, both quotes, "@", ";" and a comment opener: a password that must
// reach the server as one bound value.
const std::string kHostilePassword = "p w'\"@x;-- y";

// Groups the steps the link tests share. NewLink gives an object in create mode, Fixed and Service
// change it through a setter followed by its Check call, and FilesHolding looks for a text in what
// the test left on disk.
class QvosDBLinkTest : public ObjectsTest {
 protected:
  // SetCreating comes before Init, and Init gets an owner with nothing after the dot, because the
  // name does not exist yet and is set last. EXPECT is used because gtest's ASSERT macros return
  // without a value and do not compile in a function that returns one.
  std::unique_ptr<QvosDBLink> NewLink(const char* name) {
    auto l = std::make_unique<QvosDBLink>();
    l->SetCreating(TRUE);
    EXPECT_TRUE(l->Init("SYSTEM.", &ses_, 0).Succeeded());
    l->SetDBLinkName(name);
    return l;
  }
  // Each setter is paired with its Check call, as is done for the mode, public and service fields,
  // so that the change goes through the object's own tracking before GetSQLText or Commit is
  // asked.
  static void Fixed(QvosDBLink& l, const char* user, const std::string& password) {
    l.SetUsername(user);
    l.CheckUsernameModified();
    l.SetPassword(password.c_str());
    l.CheckPasswordModified();
  }
  static void Service(QvosDBLink& l, const char* service) {
    l.SetServiceName(service);
    l.CheckServiceNameModified();
  }
  // Every file below the test's folder (the server's database and journal included).
  std::vector<std::string> FilesHolding(const std::string& secret) {
    std::vector<std::string> hits;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir())) {
      if (!e.is_regular_file()) continue;
      // Binary mode keeps the bytes as they lie on disk, and the search runs over a counted
      // string, so a NUL inside a database file does not end it early.
      std::ifstream in(e.path(), std::ios::binary);
      // The extra parentheses round the first iterator keep this a variable; without them the line
      // would declare a function.
      const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (bytes.find(secret) != std::string::npos) hits.push_back(e.path().string());
    }
    return hits;
  }
};

TEST_F(QvosDBLinkTest, AHostilePasswordIsBoundIntactAndNeverShown) {
  // The server needs a user with exactly this password, or the link test further down would have
  // nothing to succeed against. The trace is cleared next so that the lines searched at the end
  // come from this test.
  plat::srv::sim::SetUser("DEMO", "LINKUSER", kHostilePassword, false);
  plat::ui::ClearTrace();
  auto l = NewLink("BRANCH2");
  // The user is typed in lower case and expected as LINKUSER in the panel and in the parameters,
  // so this also covers the folding of a plain name to upper case.
  Fixed(*l, "linkuser", kHostilePassword);
  Service(*l, "BRANCH_DB");
  const std::string panel = l->GetSQLText().str();
  EXPECT_EQ(panel, "CREATE DATABASE LINK \"BRANCH2\" CONNECT TO \"LINKUSER\" IDENTIFIED BY ******** USING 'BRANCH_DB'");
  EXPECT_EQ(l->ConnectToClause(), "CONNECT TO \"LINKUSER\" IDENTIFIED BY ********");
  ASSERT_TRUE(l->Commit().Succeeded()) << l->Commit().GetErrorText();
  // The eight values are the public word, the link name, then keyword and value in turn for user,
  // password and service. The log shows six stars where the object and its panel show eight, so
  // the two masks must not be compared with each other.
  EXPECT_EQ(LastParams("CreateDBLink"),
            (V{"", "BRANCH2", " CONNECT TO", "\"LINKUSER\"", " IDENTIFIED BY", "******", " USING", "BRANCH_DB"}));

  // The server checked the password as it was typed: the link works.
  QvosDBLink stored;
  ASSERT_TRUE(stored.Init("SYSTEM.BRANCH2", &ses_, 0).Succeeded());
  EXPECT_EQ(stored.GetUsername(), "LINKUSER");
  EXPECT_EQ(stored.GetPassword(), QvosDBLink::kPasswordMask);
  EXPECT_TRUE(stored.TestTheLink().Succeeded());

  // One character less is another password: that link does not work.
  auto wrong = NewLink("BRANCH3");
  // Only the final "y" is cut off. Commit still succeeds, since creating a link does not try its
  // password; the mismatch appears when TestTheLink runs, as cause 3 with message 1203.
  Fixed(*wrong, "LINKUSER", kHostilePassword.substr(0, kHostilePassword.size() - 1));
  Service(*wrong, "BRANCH_DB");
  ASSERT_TRUE(wrong->Commit().Succeeded());
  QvosDBLink other;
  ASSERT_TRUE(other.Init("SYSTEM.BRANCH3", &ses_, 0).Succeeded());
  const QvoResult t = other.TestTheLink();
  EXPECT_TRUE(t.Failed());
  EXPECT_EQ(t.GetCause(), 3);
  EXPECT_EQ(t.GetMessageNumber(), 1203u);

  // Nowhere in the clear: SQL panel, statement log, traces, the test's folder.
  EXPECT_EQ(panel.find(kHostilePassword), std::string::npos);
  // The search uses the first characters rather than the whole password, so a copy that was cut
  // short, or had its quotes doubled, is found as well.
  for (const auto& e : plat::srv::StatementLog()) {
    EXPECT_EQ(e.text.find("p w'"), std::string::npos) << e.text;
    for (const auto& p : e.params) EXPECT_EQ(p.find("p w'"), std::string::npos) << p;
  }
  for (const auto& line : plat::ui::TraceLines()) EXPECT_EQ(line.find("p w'"), std::string::npos) << line;
  ASSERT_TRUE(std::filesystem::exists(path("data/demo.db")));  // the server's store is among the files searched
  EXPECT_EQ(FilesHolding("p w'\"@x"), V{});
  EXPECT_FALSE(FilesHolding("BRANCH3").empty());  // and the search finds what the server keeps
}

// Checks the same settings twice for each mode: as the readable statement in the panel and as the
// values bound by Commit. A part that is not used is sent as an empty string, so the list keeps
// its eight places.
TEST_F(QvosDBLinkTest, CreateParametersByConnectionMode) {
  // CURR carries a user and a password on purpose: with the privileged flag set both are ignored
  // and places four to six stay empty. QUOTED shows the two forms of a service name: it's is bound
  // unchanged, while the panel doubles the quote to it''s.
  struct Case {
    const char* name;
    int privileged, isPublic;
    const char *user, *password, *service;
    V params;
    const char* panel;
  } cases[] = {
      {"CURR",
       1,
       1,
       "SOMEONE",
       "secret",
       "HQ_DB",
       {"PUBLIC ", "CURR", " CONNECT TO CURRENT_USER", "", "", "", " USING", "HQ_DB"},
       "CREATE PUBLIC DATABASE LINK \"CURR\" CONNECT TO CURRENT_USER USING 'HQ_DB'"},
      {"PLAIN", 0, 0, "", "", "", {"", "PLAIN", "", "", "", "", "", ""}, "CREATE DATABASE LINK \"PLAIN\""},
      {"QUOTED",
       0,
       0,
       "",
       "",
       "it's",
       {"", "QUOTED", "", "", "", "", " USING", "it's"},
       "CREATE DATABASE LINK \"QUOTED\" USING 'it''s'"},
  };
  // Every case has its own link name, so the links of earlier rounds can stay on the server, and
  // LastParams is read straight after the Commit it belongs to.
  for (const Case& c : cases) {
    auto l = NewLink(c.name);
    l->SetPrivileged(c.privileged);
    l->CheckPrivilegedModified();
    l->SetPublic(c.isPublic);
    l->CheckPublicModified();
    Fixed(*l, c.user, c.password);
    Service(*l, c.service);
    EXPECT_EQ(l->GetSQLText(), c.panel) << c.name;
    ASSERT_TRUE(l->Commit().Succeeded()) << c.name;
    EXPECT_EQ(LastParams("CreateDBLink"), c.params) << c.name;
  }
}

// User and password must come as a pair. Either one alone makes Commit fail with message 1204 and
// cause 1, and for the missing user the panel shows message 1200 instead of a statement. The run
// count is still zero at the end, which covers both halves.
TEST_F(QvosDBLinkTest, APasswordWithoutAUserIsRefused) {
  auto l = NewLink("NOUSER");
  Fixed(*l, "", "secret");
  EXPECT_EQ(l->GetSQLText(), Msg(1200, "QVX"));
  const QvoResult r = l->Commit();
  EXPECT_TRUE(r.Failed());
  EXPECT_EQ(r.GetMessageNumber(), 1204u);
  EXPECT_EQ(r.GetCause(), 1);
  EXPECT_EQ(Runs("CreateDBLink"), 0);
  // Nor a user without a password: "IDENTIFIED BY USING ..." is no statement.
  auto nopass = NewLink("NOPASS");
  Fixed(*nopass, "svc_user", "");
  const QvoResult second = nopass->Commit();
  EXPECT_EQ(second.GetMessageNumber(), 1204u);
  EXPECT_EQ(second.GetCause(), 1);
  EXPECT_EQ(Runs("CreateDBLink"), 0);
}

// Names are checked on the client, with cause 11, before anything is sent. The list covers a
// closing quote, an apostrophe, a blank, an empty name, a name of 31 characters and a line break.
TEST_F(QvosDBLinkTest, HostileNamesAreRefusedBeforeAnyStatement) {
  for (const char* name :
       {"x\"; DROP TABLE t; --", "a' OR '1'='1", "two words", "", "A23456789012345678901234567890X", "line\nend"}) {
    auto l = NewLink(name);
    const QvoResult r = l->Commit();
    EXPECT_TRUE(r.Failed()) << name;
    EXPECT_EQ(r.GetCause(), 11) << name;
  }
  // The link name is good here, so cause 11 must come from the user name. The password is filled
  // in so that the pair is complete and the refusal for a missing half, cause 1, cannot come
  // first.
  auto bad = NewLink("OKNAME");
  Fixed(*bad, "x\" IDENTIFIED BY y", "pw");
  EXPECT_EQ(bad->Commit().GetCause(), 11);
  EXPECT_EQ(Runs("CreateDBLink"), 0);

  // Created between double quotes, the name stays quoted in its drop.
  auto quoted = NewLink("\"Mixed Link\"");
  ASSERT_TRUE(quoted->Commit().Succeeded());
  EXPECT_EQ(LastParams("CreateDBLink").at(1), "\"Mixed Link\"");
  // The object that made the link is reused for the drop, so create mode is switched off by hand
  // first.
  quoted->SetCreating(FALSE);
  // Drop opens its question while it runs, so the answer has to be queued before the call.
  plat::ui::ModalResponder::Instance().ExpectMessage(1201).Answer(IDYES);
  ASSERT_TRUE(quoted->Drop().Succeeded()) << quoted->Drop().GetErrorText();
  EXPECT_EQ(LastParams("DropDBLink"), (V{"", "\"Mixed Link\""}));
}

TEST_F(QvosDBLinkTest, LoadsStoredLinksWithTheMaskInPlaceOfThePassword) {
  QvosDBLink fixed;
  ASSERT_TRUE(fixed.Init("SALES.BRANCH", &ses_, 0).Succeeded());
  EXPECT_EQ(fixed.GetUsername(), "KYBOPER");
  EXPECT_EQ(fixed.GetPassword(), "********");
  EXPECT_EQ(fixed.GetServiceName(), "BRANCH_DB");
  EXPECT_EQ(fixed.GetPrivileged(), 0);
  EXPECT_EQ(fixed.GetPublic(), 0);
  // Loading must not count as editing: the object is unmodified and its SQL text is empty until a
  // field is changed.
  EXPECT_FALSE(fixed.IsModified());
  EXPECT_EQ(fixed.GetSQLText(), "");

  QvosDBLink hq;
  // The owner is given in lower case and still selects the public link. This link connects as the
  // current user, so it has no password, and the field is empty rather than masked.
  ASSERT_TRUE(hq.Init("public.HQ", &ses_, 0).Succeeded());
  EXPECT_EQ(hq.GetPrivileged(), 1);
  EXPECT_EQ(hq.GetPublic(), 1);
  EXPECT_EQ(hq.GetPassword(), "");
  EXPECT_EQ(hq.GetCreationDate(), "2026-01-06 10:00:00");

  // A link made like the fixed-user one never inherits its password.
  QvosDBLink copy(fixed);
  EXPECT_EQ(copy.GetUsername(), "KYBOPER");
  EXPECT_EQ(copy.GetServiceName(), "BRANCH_DB");
  EXPECT_EQ(copy.GetPassword(), "");
}

TEST_F(QvosDBLinkTest, AChangedLinkIsDroppedAndCreatedAgain) {
  QvosDBLink hq;
  ASSERT_TRUE(hq.Init("PUBLIC.HQ", &ses_, 0).Succeeded());
  // One changed field is enough to replace the whole link. The panel joins the drop and the create
  // with nothing between them, and the full string is compared, so a separator would fail this
  // test.
  Service(hq, "HQ2_DB");
  EXPECT_TRUE(hq.IsModified());
  EXPECT_EQ(
      hq.GetSQLText(),
      "DROP PUBLIC DATABASE LINK \"HQ\"CREATE PUBLIC DATABASE LINK \"HQ\" CONNECT TO CURRENT_USER USING 'HQ2_DB'");
  ASSERT_TRUE(hq.Commit().Succeeded());
  // Queries are skipped because loading the link is logged too. The order matters: the new link
  // has the same name as the old one, which must be gone before the create.
  V order;
  for (const auto& e : plat::srv::StatementLog())
    if (!e.query) order.push_back(e.action);
  EXPECT_EQ(order, (V{"DropDBLink", "CreateDBLink"}));
  EXPECT_EQ(LastParams("DropDBLink"), (V{"PUBLIC ", "\"HQ\""}));
  QvosDBLink again;
  ASSERT_TRUE(again.Init("PUBLIC.HQ", &ses_, 0).Succeeded());
  EXPECT_EQ(again.GetServiceName(), "HQ2_DB");
  // Committed: nothing more to run.
  ASSERT_TRUE(hq.Commit().Succeeded());
  EXPECT_EQ(Runs("CreateDBLink"), 1);

  // A stored fixed-user link holds only the mask: it is not re-created with it.
  QvosDBLink branch;
  ASSERT_TRUE(branch.Init("SALES.BRANCH", &ses_, 0).Succeeded());
  Service(branch, "OTHER_DB");
  const QvoResult r = branch.Commit();
  EXPECT_EQ(r.GetMessageNumber(), 1205u);
  EXPECT_EQ(Runs("DropDBLink"), 1);
}

TEST_F(QvosDBLinkTest, DropAsksFirst) {
  QvosDBLink hq;
  ASSERT_TRUE(hq.Init("PUBLIC.HQ", &ses_, 0).Succeeded());
  auto& responder = plat::ui::ModalResponder::Instance();
  // Answering no gives a failed result with cause 7 and an empty text, so a caller can tell a
  // declined drop from an error and has nothing to display.
  responder.ExpectMessage(1201).Answer(IDNO);
  const QvoResult no = hq.Drop();
  EXPECT_EQ(no.GetCause(), 7);
  EXPECT_EQ(no.GetErrorText(), "");
  EXPECT_EQ(Runs("DropDBLink"), 0);
  responder.ExpectMessage(1201).Answer(IDYES);
  ASSERT_TRUE(hq.Drop().Succeeded());
  EXPECT_EQ(LastParams("DropDBLink"), (V{"PUBLIC ", "\"HQ\""}));
  // The result of Init is not looked at here; the empty service name is what shows that the link
  // is no longer stored.
  QvosDBLink gone;
  gone.Init("PUBLIC.HQ", &ses_, 0);
  EXPECT_EQ(gone.GetServiceName(), "");
}

// The page in the console's schema-manager host.
class QvosDBLinkPage : public QvosDBLinkTest {
 protected:
  void SetUp() override {
    QvosDBLinkTest::SetUp();
    host_ = std::make_unique<plat::console::SchemaManager>(&ses_);
    host_->RegisterKind<QvosDBLink>();
  }
  void TearDown() override {
    host_.reset();
    QvosDBLinkTest::TearDown();
  }
  std::unique_ptr<plat::console::SchemaManager> host_;
};

TEST_F(QvosDBLinkPage, ANewLinkIsTypedWithItsPasswordMaskedAndCommitted) {
  plat::srv::sim::SetUser("DEMO", "LINKUSER", kHostilePassword, false);
  auto* l = dynamic_cast<QvosDBLink*>(host_->New(43, "SYSTEM"));
  ASSERT_NE(l, nullptr);
  std::string panel;
  // Each flag starts at the opposite of what is expected later, so a Call step that never ran
  // would fail the test instead of passing unnoticed.
  bool testVisible = true, userEnabledBefore = true, userEnabledAfter = false, currentEnabled = false;
  // ShowSheet is modal, so the whole script is queued first and played while the sheet is open.
  // The user field is read before and after the fixed-user radio is pressed, because that press is
  // what enables it.
  plat::ui::ModalResponder::Instance()
      .ExpectSheet(9250)
      .Call([&](ModalTarget&) {
        CWnd* page = l->GetPropertySheet()->GetPage(0);
        testVisible = page->GetDlgItem(IDC_DL_TEST)->IsWindowVisible();
        userEnabledBefore = page->GetDlgItem(IDC_DL_USER)->IsWindowEnabled();
        currentEnabled = page->GetDlgItem(IDC_DL_CURRENTUSER)->IsWindowEnabled();
      })
      .SetText(IDC_DL_NAME, "TYPED")
      .Press(IDC_DL_FIXEDUSER)
      .Call([&](ModalTarget&) {
        userEnabledAfter = l->GetPropertySheet()->GetPage(0)->GetDlgItem(IDC_DL_USER)->IsWindowEnabled();
      })
      .SetText(IDC_DL_USER, "LINKUSER")
      .SetText(IDC_DL_PASSWORD, kHostilePassword)
      .SetText(IDC_DL_SERVICE, "BRANCH_DB")
      .Press(QVO_IDC_SQL)
      .Call([&](ModalTarget& t) { panel = t.GetText(QVO_IDC_SQLPANEL); })
      .Press(IDOK);
  EXPECT_EQ(host_->ShowSheet(l), IDOK);
  EXPECT_FALSE(testVisible);
  EXPECT_FALSE(userEnabledBefore);
  EXPECT_TRUE(userEnabledAfter);
  EXPECT_TRUE(currentEnabled);
  EXPECT_EQ(panel, "CREATE DATABASE LINK \"TYPED\" CONNECT TO \"LINKUSER\" IDENTIFIED BY ******** USING 'BRANCH_DB'");
  EXPECT_EQ(LastParams("CreateDBLink"),
            (V{"", "TYPED", " CONNECT TO", "\"LINKUSER\"", " IDENTIFIED BY", "******", " USING", "BRANCH_DB"}));
  for (const auto& line : host_->Journal()) EXPECT_EQ(line.find("p w'"), std::string::npos) << line;
  for (const auto& line : plat::ui::TraceLines()) EXPECT_EQ(line.find("p w'"), std::string::npos) << line;
  for (const auto& e : plat::srv::StatementLog()) EXPECT_EQ(e.text.find("p w'"), std::string::npos) << e.text;
  EXPECT_EQ(FilesHolding("p w'\"@x"), V{});
}

TEST_F(QvosDBLinkPage, AStoredLinkIsShownDisabledAndTested) {
  // A checked value of 0 matches no radio. It stands for the current-user link on release 5, where
  // none of the three modes is shown as chosen.
  struct Case {
    int release;
    const char* name;
    int checked;  // the mode's radio
    bool currentEnabled;
  } cases[] = {{5, "PUBLIC.HQ", 0, false},
               {7, "PUBLIC.HQ", IDC_DL_CURRENTUSER, false},
               {7, "SALES.BRANCH", IDC_DL_FIXEDUSER, false},
               {7, "SALES.ARCHIVE", IDC_DL_CONNECTEDUSER, false}};
  for (const Case& c : cases) {
    plat::srv::sim::SetReleaseCode("DEMO", c.release);
    QvoSessObject* l = host_->Open(43, c.name);
    ASSERT_NE(l, nullptr) << c.name;
    std::vector<int> checks;
    std::string user, password, created;
    bool nameEnabled = true, userEnabled = true, testVisible = false;
    plat::ui::ModalResponder::Instance()
        .ExpectSheet(9250)
        .Call([&](ModalTarget& t) {
          for (int id : {IDC_DL_CURRENTUSER, IDC_DL_CONNECTEDUSER, IDC_DL_FIXEDUSER}) checks.push_back(t.GetCheck(id));
          user = t.GetText(IDC_DL_USER);
          password = t.GetText(IDC_DL_PASSWORD);
          created = t.GetText(IDC_DL_CREATED);
          CWnd* page = l->GetPropertySheet()->GetPage(0);
          nameEnabled = page->GetDlgItem(IDC_DL_NAME)->IsWindowEnabled();
          userEnabled = page->GetDlgItem(IDC_DL_USER)->IsWindowEnabled();
          testVisible = page->GetDlgItem(IDC_DL_TEST)->IsWindowVisible();
        })
        .Press(IDCANCEL);
    EXPECT_EQ(host_->ShowSheet(l), IDCANCEL) << c.name;
    // This relies on the three radio ids being consecutive in the order current, connected, fixed,
    // the same order in which checks was filled. For SALES.ARCHIVE the expected values are 0, 1,
    // 0.
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(checks.at(i), IDC_DL_CURRENTUSER + i == c.checked ? 1 : 0) << c.name << " radio " << i;
    EXPECT_FALSE(nameEnabled);
    EXPECT_FALSE(userEnabled);
    EXPECT_TRUE(testVisible);
    EXPECT_EQ(user, c.checked == IDC_DL_FIXEDUSER ? "KYBOPER" : "") << c.name;
    EXPECT_EQ(password, c.checked == IDC_DL_FIXEDUSER ? "********" : "") << c.name;
    EXPECT_FALSE(created.empty());
    host_->Close(l);
  }
  // Checked once after the loop: across all four cases, opening a sheet and cancelling it sent
  // neither a drop nor a create.
  EXPECT_EQ(Runs("DropDBLink") + Runs("CreateDBLink"), 0);

  // The test button runs the test of the stored link and tells the outcome.
  QvoSessObject* hq = host_->Open(43, "PUBLIC.HQ");
  // The sheet is expected first and the message second, because message 1202 appears while the
  // sheet is still open, between the test button and the cancel.
  plat::ui::ModalResponder::Instance().ExpectSheet(9250).Press(IDC_DL_TEST).Press(IDCANCEL);
  plat::ui::ModalResponder::Instance().ExpectMessage(1202).Answer(IDOK);
  EXPECT_EQ(host_->ShowSheet(hq), IDCANCEL);
  int tests = 0;
  for (const auto& e : plat::srv::StatementLog()) tests += e.action == "TestDBLink";
  EXPECT_EQ(tests, 1);
}

TEST_F(QvosDBLinkPage, TheCurrentUserModeIsOfferedFromRelease6On) {
  for (int release : {5, 6}) {
    plat::srv::sim::SetReleaseCode("DEMO", release);
    QvoSessObject* l = host_->New(43, "SYSTEM");
    ASSERT_NE(l, nullptr);
    // Starts at the wrong answer for each release, true for 5 and false for 6, so the value must
    // really be read from the page. The connected-user radio is the default of a new link on both
    // releases.
    bool enabled = release < 6;
    int checked = -1;
    plat::ui::ModalResponder::Instance()
        .ExpectSheet(9250)
        .Call([&](ModalTarget& t) {
          enabled = l->GetPropertySheet()->GetPage(0)->GetDlgItem(IDC_DL_CURRENTUSER)->IsWindowEnabled();
          checked = t.GetCheck(IDC_DL_CONNECTEDUSER);
        })
        .Press(IDCANCEL);
    EXPECT_EQ(host_->ShowSheet(l), IDCANCEL);
    EXPECT_EQ(enabled, release >= 6) << release;
    EXPECT_EQ(checked, 1) << release;
    host_->Close(l);
  }
}

}  // namespace
