// The wizard framework, the login dialog and the message box.
#include "krv_messagebox.h"
#include "plat/ui/messagebox.h"
#include "zkgui_test_support.h"
#include "zkmm_message.h"
#include "zkui_dblogininfo.h"
#include "zkwiz_wizard.h"

namespace {

class DialogsTest : public ZkguiTest {
 protected:
  void SetUp() override {
    ZkguiTest::SetUp();
    Register(R"(DIALOG 700 0 0 200 100 "Page 0"
  CONTROL STATIC 7000 10 10 100 10 "zero"
END
DIALOG 701 0 0 200 100 "Page 1"
  CONTROL STATIC 7001 10 10 100 10 "one"
END
DIALOG 702 0 0 200 100 "Page 2"
  CONTROL STATIC 7002 10 10 100 10 "two"
END
DIALOG 703 0 0 200 100 "Page 3"
  CONTROL STATIC 7003 10 10 100 10 "three"
END
)", "wizardpages");
  }
};

class Page : public ZKWIZ_WizardPage {
 public:
  Page(UINT id, std::vector<int>* asked) : ZKWIZ_WizardPage(id), asked_(asked) {}
  int FinishPage() override {
    if (asked_) asked_->push_back(int(GetTemplateId()));
    return consent;
  }
  BOOL OnSetActive() override {
    SetupWizardButtons();
    // The page's jump is set when it shows (its initialisation clears it).
    if (jump >= 0) SetNextPage(jump);
    GetWizardSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT | PSWIZB_FINISH);
    return ZKWIZ_WizardPage::OnSetActive();
  }
  int consent = 1;
  int jump = -1;
  std::vector<int>* asked_;
};

TEST(WizardPageStackTest, HoldsAHundredAndAnswersMinusOneWhenEmpty) {
  ZKWIZ_WizardPageStack s;
  EXPECT_EQ(s.pop(), -1);
  EXPECT_EQ(s.pop(), -1);
  for (int i = 0; i < 101; ++i) s.push(i);
  EXPECT_EQ(s.size(), 100);
  EXPECT_EQ(s.pop(), 99);  // the 101st push was dropped
  ZKWIZ_WizardPageStack copy = s;
  EXPECT_EQ(copy.pop(), 98);
  EXPECT_EQ(s.size(), 99);
}

TEST_F(DialogsTest, BackReturnsToThePagesVisitedAndStaysOnTheFirst) {
  for (bool byText : {true, false}) {
    std::vector<int> asked;
    Page p0(700, &asked), p1(701, &asked), p2(702, &asked), p3(703, &asked);
    std::unique_ptr<ZKWIZ_WizardSheet> sheet =
        byText ? std::make_unique<ZKWIZ_WizardSheet>("Setup") : std::make_unique<ZKWIZ_WizardSheet>(UINT(23500));
    for (Page* p : {&p0, &p1, &p2, &p3}) sheet->AddPage(p);
    sheet->SetNumberOfPages(4);
    p1.jump = 3;
    std::vector<int> seen;
    auto where = [&](plat::ui::ModalTarget& t) { seen.push_back(t.ActiveTemplate()); };
    responder()
        .ExpectSheet(700)
        .Call(where)
        .Press(ZKWIZ_NEXT)
        .Call(where)
        .Press(ZKWIZ_NEXT)  // the jump from 1 to 3
        .Call(where)
        .Press(ZKWIZ_BACK)
        .Call(where)
        .Press(ZKWIZ_BACK)
        .Call(where)
        .Press(ZKWIZ_BACK)
        .Call(where)
        .Call([](plat::ui::ModalTarget& t) { t.Screenshot("zkgui_wizard_page"); })
        .Press(ZKWIZ_FINISH);
    EXPECT_EQ(sheet->DoModal(), ID_WIZFINISH) << byText;
    EXPECT_EQ(seen, (std::vector<int>{700, 701, 703, 701, 700, 700})) << byText;
    EXPECT_EQ(asked, (std::vector<int>{700, 701, 702, 703})) << byText;
    EXPECT_EQ(sheet->SetupWizardButtons(), 0) << "laid out once";
  }
}

TEST_F(DialogsTest, APageThatRefusesKeepsTheWizardOpenAndLaterPagesAreNotAsked) {
  std::vector<int> asked;
  Page p0(700, &asked), p1(701, &asked), p2(702, &asked);
  ZKWIZ_WizardSheet sheet("Setup");
  for (Page* p : {&p0, &p1, &p2}) sheet.AddPage(p);
  sheet.SetNumberOfPages(3);
  p1.consent = 0;
  responder()
      .ExpectSheet(700)
      .Press(ZKWIZ_FINISH)
      .Call([](plat::ui::ModalTarget& t) { EXPECT_TRUE(t.IsOpen()); })
      .Call([&](plat::ui::ModalTarget&) { p1.consent = 1; })
      .Press(ZKWIZ_FINISH);
  EXPECT_EQ(sheet.DoModal(), ID_WIZFINISH);
  EXPECT_EQ(asked, (std::vector<int>{700, 701, 700, 701, 702}));
  EXPECT_EQ(sheet.GetPointerToPage(3), nullptr);
  EXPECT_EQ(sheet.GetPointerToPage(-1), nullptr);
}

struct LoginCase {
  const char* preset;
  const char* typedPassword;  // nullptr: leave the field
  int press;
  INT_PTR result;
  const char* out;
};

TEST_F(DialogsTest, TheLoginDialogRoundTripsAConnectString) {
  const LoginCase cases[] = {
      {"bkuser/hush7@DEMO", nullptr, IDOK, IDOK, "bkuser/hush7@DEMO"},
      {"bkuser", nullptr, IDOK, IDOK, "bkuser"},
      {"bkuser/hush7@DEMO", "", IDOK, IDOK, "bkuser@DEMO"},
      {"bkuser/hush7", nullptr, IDOK, IDOK, "bkuser/hush7"},
      {"bkuser/hush7@DEMO", "other", IDCANCEL, IDCANCEL, ""},
  };
  for (const LoginCase& c : cases) {
    ZKUI_DbLoginInfo dlg;
    dlg.ConnectString(ZKST_String(c.preset));
    auto& e = responder().ExpectDialog(23301);
    e.Call([](plat::ui::ModalTarget& t) { EXPECT_TRUE(t.HasControl(11104)); });
    if (c.typedPassword) e.SetText(1089, c.typedPassword);
    e.Press(c.press);
    ZKST_String out("unchanged");
    EXPECT_EQ(dlg.GetUserConnInfo(out), c.result) << c.preset;
    EXPECT_EQ(out.Text(), c.out) << c.preset;
  }
}

TEST_F(DialogsTest, AReadOnlyServiceComesBackAsPresetAndThePasswordIsMasked) {
  ZKUI_DbLoginInfo dlg;
  dlg.ConnectString(ZKST_String("system/secret@REPOSITORY"));
  dlg.SvcIsReadOnly(1);
  dlg.SetTitle(ZKST_String("Repository Login"));
  responder()
      .ExpectDialog(23301)
      .Call([&](plat::ui::ModalTarget& t) {
        EXPECT_EQ(t.GetText(1088), "system");
        EXPECT_FALSE(dlg.GetDlgItem(1090)->IsWindowEnabled());
        CString title;
        dlg.GetWindowText(title);
        EXPECT_EQ(title.str(), "Repository Login");
        plat::ui::SaveScreenshot(&dlg, "zkgui_login_dialog");
      })
      .SetText(1088, "admin")
      .Press(IDOK);
  ZKST_String out;
  EXPECT_EQ(dlg.GetUserConnInfo(out), IDOK);
  EXPECT_EQ(out.Text(), "admin/secret@REPOSITORY");
}

TEST_F(DialogsTest, TheMessageBoxAnswersByStyle) {
  struct Case {
    int style;
    int press;
    unsigned status;
    krvmgr_msgstatus_t answer;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {0, IDOK, 1, KRVMGR_MSG_OK, {"OK"}},
      {2, IDCANCEL, 2, KRVMGR_MSG_CANCEL, {"Cancel"}},
      {524, IDYES, 6, KRVMGR_MSG_YES, {"&Yes", "&No"}},
      {524, IDNO, 7, KRVMGR_MSG_NO, {"&Yes", "&No"}},
      {66, IDIGNORE, 5, KRVMGR_MSG_IGNORE, {"&Ignore", "Cancel"}},
      {0x1 | 0x4 | 0x8 | 0x10, 3, 3, KRVMGR_MSG_ABORT, {"OK", "&Yes", "&No"}},
  };
  for (const Case& c : cases) {
    responder()
        .ExpectDialog(23300)
        .Call([&](plat::ui::ModalTarget& t) {
          EXPECT_EQ(t.GetText(1003), "Proceed?");
          for (size_t i = 0; i < c.labels.size(); ++i) {
            const int id = c.style == (0x1 | 0x4 | 0x8 | 0x10) ? std::vector<int>{1, 6, 7}[i]
                           : c.style == 524                   ? std::vector<int>{6, 7}[i]
                           : c.style == 66                    ? std::vector<int>{5, 2}[i]
                           : c.style == 2                     ? 2
                                                              : 1;
            EXPECT_EQ(t.GetText(id), c.labels[i]) << c.style;
          }
        })
        .Press(c.press == 3 ? 7 : c.press);
    KRV_MessageBox box(ZKST_String("Proceed?"), c.style, 0);
    const unsigned status = c.press == 3 ? 7u : c.status;
    EXPECT_EQ(box.Status(), status) << c.style;
    EXPECT_EQ(KRV_MessageBox::MapStatus(box.Status()), c.press == 3 ? KRVMGR_MSG_NO : c.answer) << c.style;
    EXPECT_EQ(box.IconId(), c.style == 524 ? 32514 : 32516) << c.style;
  }
  responder().ExpectDialog(23300).Press(IDYES);
  EXPECT_EQ(ZKMessageBox(ZKST_String("Sure?"), 524), 6u);
  responder().ExpectDialog(23300).Press(IDNO);
  EXPECT_EQ(ZKMessageBox(ZKST_String("Sure?"), 524), 7u);
  EXPECT_EQ(KRV_MessageBox::MapStatus(3), KRVMGR_MSG_ABORT);  // closed without a button
}

TEST_F(DialogsTest, PendingMessagesBecomeTheDetailOnceAndAreGone) {
  ZKMM_Message::InitSignal(7011);
  std::string detail;
  responder()
      .ExpectDialog(23300)
      .Call([&](plat::ui::ModalTarget& t) { detail = t.GetText(1005); })
      .Press(IDCANCEL);
  KRV_MessageBox first(ZKST_String("Failed"), 3, 0);
  EXPECT_EQ(detail, "ZK-07011: The operation was cancelled by the user.\r\n\r\n");
  EXPECT_EQ(first.MessageText().Text(), detail);
  responder().ExpectDialog(23300).Press(IDOK);
  KRV_MessageBox second(ZKST_String("Again"), 3, 0);
  EXPECT_EQ(second.MessageText().Text(), "");
}

TEST_F(DialogsTest, AMessageNumberWithoutTextNamesTheNumber) {
  std::string text;
  responder().ExpectDialog(23300).Call([&](plat::ui::ModalTarget& t) { text = t.GetText(1003); }).Press(IDOK);
  KRV_MessageBox box(999999L, 0, 0);
  EXPECT_EQ(text, "Message 999999 has no text.");
}

}  // namespace
