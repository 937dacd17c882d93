// The worksheet's document: callbacks, output filter, completion, history,
// prompts and logons, against the demo server.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "plat/admin/qvxabasiclogondlg.h"
#include "plat/server/simulator.h"
#include "plat/ui/resourcechain.h"
#include "qvwapp.h"
#include "uitestsupport.h"

namespace {

// Drives a CQvwDoc through a CQvwApp whose panes are a QvwTextPanes, so effects are read back from
// plain fields such as display_, caption_, menu_ and posted_. Commands enter through Execute,
// which takes the whole path of session, callbacks and history, or a test calls one static
// callback directly and passes the document as its context. Dialogs and messages are answered by
// responder(), so an expectation has to be queued before the call that opens the dialog. The
// fixture builds a new application and document for each test, and the session starts without a
// logon.
constexpr int kOk = 1, kCancel = 2;

class QvwDocTest : public plat::ui::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    COleTemplateServer::Journal().clear();
    app_ = std::make_unique<CQvwApp>(&panes_);
    // A fatal failure in SetUp makes the framework skip the test body, so the tests can use doc_
    // without checking it. TearDown still runs.
    ASSERT_TRUE(app_->InitInstance());
    doc_ = app_->GetDocument();
    ASSERT_NE(doc_, nullptr);
    password_ = plat::srv::sim::DemoPassword();
  }
  void TearDown() override {
    app_.reset();
    UiTest::TearDown();
  }
  // Expects the logon dialog and answers it.
  void ExpectLogon(const std::string& user = "SYSTEM", const std::string& service = "DEMO",
                   std::string* seenUser = nullptr, std::string* seenService = nullptr) {
    responder()
        .ExpectDialog(QvxaBasicLogonDlg::IDD)
        .Call([=](plat::ui::ModalTarget& t) {
          // Call comes before the SetText steps, so this reads what the dialog opened with, not
          // what is typed below. The lambda copies the two pointers, so the caller's strings must
          // live until the dialog has been answered.
          if (seenUser) *seenUser = t.GetText(QvxaBasicLogonDlg::IDC_USER);
          if (seenService) *seenService = t.GetText(QvxaBasicLogonDlg::IDC_SERVICE);
        })
        .SetText(QvxaBasicLogonDlg::IDC_USER, user)
        .SetText(QvxaBasicLogonDlg::IDC_PASSWORD, password_)
        .SetText(QvxaBasicLogonDlg::IDC_SERVICE, service)
        .Press(kOk);
  }
  // Removes the carriage returns so that expected texts can be written with plain line feeds.
  // Checks on the line ends themselves have to read panes_.display_.
  std::string Display() const { return std::string(QvxnString::StripCR(panes_.display_.c_str())); }

  // Declared before app_, which receives its address: members are destroyed in reverse order, so
  // the panes outlive the application.
  QvwTextPanes panes_;
  std::unique_ptr<CQvwApp> app_;
  CQvwDoc* doc_ = nullptr;
  std::string password_;
};

TEST_F(QvwDocTest, ANewDocumentHandsTheSessionItsCallbacksAndARunShowsInTheDisplay) {
  std::string seenUser, seenService;
  ExpectLogon("SYSTEM", "DEMO", &seenUser, &seenService);
  doc_->Execute("connect system@demo\n");
  EXPECT_EQ(seenUser, "system");
  EXPECT_EQ(seenService, "demo");
  doc_->Execute("select name from sim_tablespace order by name;\n");
  // The dashes are six wide because SYSTEM, the longest value, is wider than the four-letter
  // heading.
  EXPECT_EQ(Display(), "Connected.\nname\n------\nSYSTEM\nTEMP\nUSERS\n\n3 rows selected.\n\n");
  // Line ends reach the display pane as the rich-edit control wants them.
  EXPECT_NE(panes_.display_.find("Connected.\r\n"), std::string::npos);
  EXPECT_EQ(panes_.caption_, "QVW - DEMO - [Untitled]");
  EXPECT_EQ(doc_->GetSession()->m_nBusy, 0);
  EXPECT_EQ(doc_->WaitCursorDepth(), 0);
  EXPECT_TRUE(panes_.entrySelected_);
  // The caret counts the carriage returns too, hence the raw display_ and not Display().
  EXPECT_EQ(panes_.caret_, panes_.display_.size());
}

TEST_F(QvwDocTest, TheCompletionSetsTheTitleAndDeletesTheTemporaryFile) {
  QvxnString path;
  // The file is made by hand, so the completion of the next Execute has one to delete.
  ASSERT_EQ(app_->CreateTempFile("", "", path), 1);
  struct stat sb{};
  ASSERT_EQ(::stat(path, &sb), 0);
  doc_->Execute("select 1;\n");  // not logged on
  // stat must fail now: a run that ends in an error removes the file as well.
  EXPECT_NE(::stat(path, &sb), 0);
  EXPECT_TRUE(app_->TempFile().IsEmpty());
  EXPECT_EQ(panes_.caption_, "QVW - Not connected - [Untitled]");
  EXPECT_EQ(Display(), "Error at line 1:\nQMR-01012: not logged on\n\n");
}

TEST_F(QvwDocTest, TheOutputHidesThePasswordOfAConnectLine) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"connect bkuser/hush7@DEMO\n", "connect bkuser@DEMO\n"},
      {"connect bkuser/hush7\n", "connect bkuser\n"},
      {"CONNECT bkuser/ti@ger@DEMO AS SYSDBA\n", "CONNECT bkuser@DEMO AS SYSDBA\n"},
      {"  Connect u/p\nnext line 1/2\n", "  Connect u\nnext line 1/2\n"},
      // Text that merely mentions the word keeps its slashes.
      {"reconnect at 01/02/2026\n", "reconnect at 01/02/2026\n"},
      {"NAME\n----\nconnect-role a/b\n", "NAME\n----\nconnect-role a/b\n"},
      {"connect bkuser@DEMO\n", "connect bkuser@DEMO\n"},
  };
  // The cut goes from the slash up to the last @ of the connect string, so a password may contain
  // an @ itself: bkuser/ti@ger@DEMO becomes bkuser@DEMO. Without a service the rest of the word
  // goes.
  for (auto& c : cases) EXPECT_EQ(std::string(CQvwDoc::HidePassword(c.in)), c.out) << c.in;
  // The cheap test in front of it finds the word in either case anywhere, at
  // the very end too, and nothing else.
  const struct {
    const char* text;
    bool holds;
  } words[] = {
      {"", false},           {"c", false},          {"connec", false},       {"connected", false},
      {"CONNECT", true},     {"x\nConnect\t", true}, {"cCcConnect a", true},  {"rows: 3 conneCt", true},
      {"CONNECTs connect", true}, {"ccccc CCCCC", false}, {"row 1\nrow 2\n", false},
  };
  // Letters before the word do not matter, as in "cCcConnect a", but a letter after it does:
  // "connected" fails, and "CONNECTs connect" passes through its second word only.
  for (const auto& w : words) EXPECT_EQ(CQvwDoc::MayHoldConnect(w.text), w.holds) << w.text;
  // 26 is the length of the whole text: 21 for the connect line, 1 for the line feed and 4 for
  // "rest".
  CQvwDoc::OutputCallback(nullptr, "connect a/secret@DEMO\nrest", 26, doc_, 0);
  EXPECT_EQ(Display(), "connect a@DEMO\nrest");
  EXPECT_GT(panes_.repaints_, 0);
}

TEST_F(QvwDocTest, AConnectLineWithAPasswordNeverShowsItAnywhere) {
  ExpectLogon();
  // Spooling is on around the connect line, so a password that slipped through would reach the
  // file as well as the display and the history.
  doc_->Execute("SPOOL " + std::string(path("c.lst").c_str()) + "\nconnect SYSTEM/hunter2@DEMO\nSPOOL OFF\n");
  EXPECT_EQ(Display().find("hunter2"), std::string::npos);
  EXPECT_EQ(ReadFile(path("c.lst")).find("hunter2"), std::string::npos);
  for (int i = 0; i < doc_->GetHistory().GetSize(); ++i)
    EXPECT_EQ(std::string(doc_->GetHistory()[i]).find("hunter2"), std::string::npos);
  EXPECT_TRUE(doc_->GetSession()->IsLoggedOn());
}

TEST_F(QvwDocTest, SpoolingWritesExactlyWhatTheDisplayShowed) {
  ExpectLogon();
  doc_->Execute("connect SYSTEM@DEMO\n");
  // "Connected." was shown before spooling began; without this the display would hold more than
  // the file.
  panes_.display_.clear();
  const std::string spool = path("out.lst");
  const std::string script = WriteFile("s.sql",
                                       "create table t (a integer, b text);\n"
                                       "begin\n insert into t values (1, 'x;y');\n insert into t values (10, 'z');\n"
                                       "end;\n/\n"
                                       "select a, b from t order by a;\n"
                                       "select missing_col from t;\n");
  doc_->Execute(("SPOOL " + spool + "\n@" + script + "\nSPOOL OFF\n").c_str());
  EXPECT_EQ(Display(), ReadFile(spool));
  EXPECT_EQ(Display(),
            "Created.\n\nBlock completed.\n\n a b\n-- ---\n 1 x;y\n10 z\n\n2 rows selected.\n\n"
            "Error at line 8 of " + script + ":\nQMR-00904: \"MISSING_COL\": invalid identifier\n\n");
}

TEST_F(QvwDocTest, TheSpoolStateSwapsTheMenuItemOnlyWhenItChanges) {
  panes_.menu_ = {{{57600, "New"}}, {{43010, "Connect"}, {43012, "Spool"}, {43014, "Run"}}};
  CQvwDoc::SpoolStateCallback(nullptr, 1, doc_);
  EXPECT_EQ(doc_->m_spooling, 1);
  ASSERT_EQ(panes_.menu_[1].size(), 3u);
  EXPECT_EQ(panes_.menu_[1][1].id, 43013u);
  EXPECT_EQ(panes_.menu_[1][1].text, "Stop S&pooling");
  auto before = panes_.menu_;
  // Repeating the same state must neither swap the item back nor insert a second one.
  CQvwDoc::SpoolStateCallback(nullptr, 1, doc_);
  EXPECT_EQ(panes_.menu_[1][1].id, before[1][1].id);
  EXPECT_EQ(panes_.menu_[1].size(), before[1].size());
  CQvwDoc::SpoolStateCallback(nullptr, 0, doc_);
  EXPECT_EQ(panes_.menu_[1][1].id, 43012u);
  EXPECT_EQ(panes_.menu_[1][1].text, "S&pool Output...");
  EXPECT_EQ(panes_.menu_[0].size(), 1u);
}

TEST_F(QvwDocTest, TheHistoryKeepsTwentyCommandsOfAtMost51200Bytes) {
  EXPECT_EQ(doc_->m_recallPosition, -1);
  EXPECT_TRUE(doc_->IsFirstCommand());
  EXPECT_EQ(doc_->GetPreviousCommand(), "");
  EXPECT_EQ(doc_->GetNextCommand(), "");
  EXPECT_EQ(doc_->m_recallPosition, -1);

  // The limit is inclusive: 51200 bytes are stored, 51201 are refused.
  doc_->AddToHistory(QvxnString(std::string(51200, 'a').c_str()));
  EXPECT_EQ(doc_->GetHistory().GetSize(), 1);
  // One message is queued for two refused commands; the flag checked below keeps the second one
  // silent.
  responder().ExpectMessage(1004).Answer(kOk);
  doc_->AddToHistory(QvxnString(std::string(51201, 'b').c_str()));
  doc_->AddToHistory(QvxnString(std::string(51201, 'c').c_str()));  // no second warning
  EXPECT_EQ(doc_->GetHistory().GetSize(), 1);
  EXPECT_EQ(doc_->m_longCommandWarningShown, 1);

  // Adds 20 commands to the one already stored, 21 in all, so the oldest falls out and "cmd 2"
  // becomes the first. m_commandsStored goes on counting the dropped one, but not the two refused.
  for (int i = 2; i <= 21; ++i) doc_->AddToHistory(QvxnString(("cmd " + std::to_string(i)).c_str()));
  EXPECT_EQ(doc_->GetHistory().GetSize(), 20);
  EXPECT_EQ(doc_->GetHistory()[0], "cmd 2");
  EXPECT_EQ(doc_->m_commandsStored, 21);
  EXPECT_EQ(doc_->m_recallPosition, 19);
  EXPECT_TRUE(doc_->IsLastCommand());
  // Recall steps from index 19 to 18 and back; one more step forward returns an empty text and
  // leaves the position at 19.
  EXPECT_EQ(doc_->GetPreviousCommand(), "cmd 20");
  EXPECT_EQ(doc_->GetNextCommand(), "cmd 21");
  EXPECT_EQ(doc_->GetNextCommand(), "");
  EXPECT_EQ(doc_->m_recallPosition, 19);
}

TEST_F(QvwDocTest, ALongCommandRunsAllTheSame) {
  responder().ExpectMessage(1004).Answer(kOk);
  doc_->Execute(("select length('" + std::string(60000, 'x') + "') n;\n").c_str());
  EXPECT_EQ(doc_->GetHistory().GetSize(), 0);
  // The session's own error shows that the command reached it, although the history refused it for
  // its length.
  EXPECT_EQ(Display(), "Error at line 1:\nQMR-01012: not logged on\n\n");
}

TEST_F(QvwDocTest, PromptsAnswerTheTextEmptyCancelOrAuto) {
  struct Case {
    std::function<void(plat::ui::Expectation&)> answer;
    std::string want;
  } cases[] = {
      {[](plat::ui::Expectation& e) { e.Press(kOk); }, ""},
      {[](plat::ui::Expectation& e) { e.SetText(QvwPromptDlg::IDC_ANSWER, "42").Press(kOk); }, "42"},
      {[](plat::ui::Expectation& e) { e.Press(kCancel); }, "CANCEL"},
      {[](plat::ui::Expectation& e) { e.Press(QvwPromptDlg::IDC_AUTO); }, "AUTO"},
  };
  for (auto& c : cases) {
    std::string shownDefault;
    // The default is read before c.answer adds its steps, because SetText would overwrite the
    // field.
    auto& e = responder().ExpectDialog(QvwPromptDlg::IDD).Call([&](plat::ui::ModalTarget& t) {
      shownDefault = t.GetText(QvwPromptDlg::IDC_ANSWER);
    });
    c.answer(e);
    // The buffer and the length start with wrong values, so an empty answer passes only if the
    // callback really writes both.
    char answer[kWubAnswerBufferSize] = "untouched";
    uint32_t len = 99;
    CQvwDoc::PromptCallback(nullptr, "Value of x\nDefault: 7\nmore", nullptr, 0, answer, &len, doc_);
    // Pressing OK on the untouched default "7" yields an empty answer, not "7".
    EXPECT_EQ(std::string(answer), c.want);
    EXPECT_EQ(len, c.want.size());
    EXPECT_EQ(shownDefault, "7");
  }
  EXPECT_EQ(std::string(CQvwDoc::DefaultAnswer("no marker here", "Default: ")), "");
}

TEST_F(QvwDocTest, LogonCopiesTheAnswersBackOrReportsTheCancel) {
  char user[kWubUserBufferSize] = "bkuser", pw[kWubPasswordBufferSize] = "", svc[kWubServiceBufferSize] = "";
  char* bufs[3] = {user, pw, svc};
  // The lengths go in as 0 while the user buffer holds "bkuser"; the dialog must still show that
  // name, so it is taken from the text and not from its length.
  uint32_t lens[3] = {0, 0, 0};
  // Any value other than 0, so that the check after the logon proves the role was written.
  int32_t role = 7;
  int shownRole = -1;
  const std::string longPassword(40, 'p');
  responder()
      .ExpectDialog(QvxaBasicLogonDlg::IDD)
      .Call([&](plat::ui::ModalTarget& t) { EXPECT_EQ(t.GetText(QvxaBasicLogonDlg::IDC_USER), "bkuser"); })
      .SetText(QvxaBasicLogonDlg::IDC_PASSWORD, longPassword)
      .SetText(QvxaBasicLogonDlg::IDC_SERVICE, "DEMO")
      .Press(kOk);
  (void)shownRole;
  EXPECT_EQ(CQvwDoc::LogonCallback(nullptr, bufs, lens, &role, doc_), 0);
  EXPECT_EQ(std::string(pw), longPassword);  // not cut at 30 bytes
  EXPECT_EQ(lens[0], 6u);
  EXPECT_EQ(lens[1], 40u);
  EXPECT_EQ(lens[2], 4u);
  EXPECT_EQ(role, 0);

  responder().ExpectDialog(QvxaBasicLogonDlg::IDD).Press(kCancel);
  // A cancel returns 1 and leaves its reason in the session, where GetError finds code 1 and
  // number 1505.
  EXPECT_EQ(CQvwDoc::LogonCallback(nullptr, bufs, lens, &role, doc_), 1);
  short code = 0, number = 0;
  doc_->GetSession()->GetError(&code, &number, nullptr);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(number, 1505);
}

TEST_F(QvwDocTest, ExitPostsTheExitCommand) {
  doc_->Execute("exit\n");
  // The exit is posted to the panes, which here just record it, so the document stays usable after
  // the command.
  EXPECT_EQ(panes_.posted_, (std::vector<UINT>{57665}));
}

TEST_F(QvwDocTest, CommandsAreDroppedWhileTheSessionIsBusy) {
  doc_->GetSession()->m_nBusy = 1;
  doc_->Execute("select 1;\n");
  // Not even the "not logged on" error appears, so the command was dropped before it reached the
  // session, and before the history too.
  EXPECT_EQ(Display(), "");
  EXPECT_EQ(doc_->GetHistory().GetSize(), 0);
}

}  // namespace
