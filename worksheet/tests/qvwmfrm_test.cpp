// The main frame, its panes and bars, and the history dialog, offscreen
// against the demo server.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QWidget>
#include <QTextDocument>
#include <QTimer>
#include <QKeyEvent>
#include <QEventLoop>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>

#include "plat/admin/qvxabasiclogondlg.h"
#include "plat/server/simulator.h"
#include "plat/tempfile.h"
#include "plat/ui/cframewnd.h"
#include "plat/ui/cprintinfo.h"
#include "plat/ui/trace.h"
#include "qvwapp.h"
#include "qvwchist.h"
#include "qvwdoc.h"
#include "qvwmfrm.h"
#include "uitestsupport.h"

namespace {

constexpr int kOk = 1, kCancel = 2;

class QvwFrameTest : public plat::ui::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    plat::ui::SetScreenSizeForTesting(1024, 768);
    plat::ui::ClearTrace();
    frame_ = std::make_unique<CQvwMfrm>();
    app_ = std::make_unique<CQvwApp>(frame_.get());
    ASSERT_TRUE(app_->InitInstance());
    ASSERT_TRUE(frame_->Create(app_.get()));
    doc_ = app_->GetDocument();
    password_ = plat::srv::sim::DemoPassword();
  }
  void TearDown() override {
    plat::ui::SetDragDropHook(nullptr);
    frame_.reset();
    app_.reset();
    plat::ui::SetScreenSizeForTesting(0, 0);
    for (const auto& line : plat::ui::TraceLines())
      EXPECT_EQ(line.find("Assertion failed"), std::string::npos) << line;
    UiTest::TearDown();
  }
  void ExpectLogon(int role = 0, const std::string& service = "DEMO") {
    responder()
        .ExpectDialog(QvxaBasicLogonDlg::IDD)
        .SetText(QvxaBasicLogonDlg::IDC_USER, "SYSTEM")
        .SetText(QvxaBasicLogonDlg::IDC_PASSWORD, password_)
        .SetText(QvxaBasicLogonDlg::IDC_SERVICE, service)
        .Call([role](plat::ui::ModalTarget& t) {
          if (role) t.Select(QvxaBasicLogonDlg::IDC_ROLE, role);
        })
        .Press(kOk);
  }
  void Connect() {
    ExpectLogon();
    frame_->SendCommand(CQvwMfrm::ID_CONNECT);
    ASSERT_TRUE(doc_->GetSession()->IsLoggedOn());
  }
  QvwPaneBar* EntryBar() { return static_cast<QvwPaneBar*>(frame_->EntryView()->GetBar()); }
  QvwPaneBar* DisplayBar() { return static_cast<QvwPaneBar*>(frame_->DisplayView()->GetBar()); }
  // Clicks the entry bar's small button for that command.
  void ClickEntryButton(UINT id) {
    QvwPaneBar* bar = EntryBar();
    for (size_t i = 0; i < bar->SmallButtonCount(); ++i)
      if (UINT(bar->SmallButton(i).GetDlgCtrlID()) == id)
        return static_cast<QAbstractButton*>(bar->SmallButton(i).GetSafeHwnd())->click();
    ADD_FAILURE() << "no button " << id;
  }
  std::string Entry() { return std::string(QvxnString::StripCR(frame_->EntryText().c_str())); }
  std::string Display() { return std::string(QvxnString::StripCR(frame_->DisplayText().c_str())); }
  std::string DisplayAfter(size_t from) { return Display().substr(from); }
  std::string LastTemp() {
    std::string last;
    for (const auto& l : plat::ui::TraceLines())
      if (l.rfind("Temporary File ", 0) == 0) last = l.substr(15, l.find(" used") - 15);
    return last;
  }
  QvwCmdHist* History() { return QvxcModableDialog::Find<QvwCmdHist>(); }
  std::string Screenshot(const std::string& name) {
    frame_->ShowFrame();
    plat::ui::ProcessPostedMessages();
    return plat::ui::SaveScreenshot(frame_.get(), name);
  }

  std::unique_ptr<CQvwMfrm> frame_;
  std::unique_ptr<CQvwApp> app_;
  CQvwDoc* doc_ = nullptr;
  std::string password_;
};

TEST(QvwLayout, LayoutButtonsGivesTheStatedRectangles) {
  CRect large, group;
  std::vector<CRect> small;
  QvwDialogBar::LayoutButtons(40, 40, 24, 24, {3, 4}, large, group, small);
  auto r = [](const CRect& c) { return std::vector<LONG>{c.left, c.top, c.right, c.bottom}; };
  EXPECT_EQ(r(large), (std::vector<LONG>{5, 5, 45, 45}));
  ASSERT_EQ(small.size(), 7u);
  EXPECT_EQ(r(small[0]), (std::vector<LONG>{13, 57, 37, 81}));
  EXPECT_EQ(r(small[3]), (std::vector<LONG>{13, 140, 37, 164}));
  EXPECT_EQ(r(small[6]), (std::vector<LONG>{13, 218, 37, 242}));
  EXPECT_EQ(r(group), (std::vector<LONG>{11, 55, 39, 244}));
  // One group of one (the display bar); an odd difference rounds towards zero.
  QvwDialogBar::LayoutButtons(40, 40, 23, 24, {1}, large, group, small);
  ASSERT_EQ(small.size(), 1u);
  EXPECT_EQ(r(small[0]), (std::vector<LONG>{13, 57, 36, 81}));  // x = (40 - 23 + 6) / 2 = 11
  EXPECT_EQ(r(group), (std::vector<LONG>{11, 55, 38, 83}));
}

TEST_F(QvwFrameTest, ThePanesAndTheWindowTakeTheStatedSizes) {
  EXPECT_EQ(frame_->GetDBAppWindow(), CRect(212, 75, 812, 692));
  int cur = 0, min = 0;
  frame_->Splitter().GetRowInfo(1, cur, min);
  EXPECT_EQ(min, 75);
  EXPECT_EQ(frame_->Splitter().GetPane(0, 0), frame_->DisplayView());
  EXPECT_EQ(frame_->Splitter().GetPane(1, 0), frame_->EntryView());
  // The status bar's indicators.
  ASSERT_EQ(frame_->StatusBar().GetCount(), 4);
  EXPECT_EQ(frame_->StatusBar().GetItemID(1), 59137u);
  EXPECT_EQ(frame_->StatusBar().GetItemID(3), 59139u);
  // The bars: buttons laid out from their pictures, tips from the messages.
  QvwPaneBar* e = EntryBar();
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(e->SmallButtonCount(), 7u);
  CRect r;
  e->LargeButton().GetWindowRect(&r);
  e->ScreenToClient(&r);
  EXPECT_EQ(r, CRect(5, 5, 45, 45));
  e->SmallButton(3).GetWindowRect(&r);
  e->ScreenToClient(&r);
  EXPECT_EQ(r, CRect(15, 128, 35, 148));  // 40 × 40 and 20 × 20 pictures
  EXPECT_EQ(plat::ui::ToolTipOf(&e->SmallButton(3)), "Execute");
  EXPECT_EQ(DisplayBar()->SmallButtonCount(), 1u);
  EXPECT_EQ(plat::ui::ToolTipOf(&DisplayBar()->SmallButton(0)), "Save display");
  // The display starts with the session's banner.
  EXPECT_EQ(Display().rfind("Tamber SQL worksheet session", 0), 0u);

  // A low screen makes the display pane lower.
  plat::ui::SetScreenSizeForTesting(800, 500);
  CQvwMfrm low;
  CQvwApp lowApp(&low);
  ASSERT_TRUE(lowApp.InitInstance());
  ASSERT_TRUE(low.Create(&lowApp));
  EXPECT_EQ(low.GetDBAppWindow(), CRect(100, 0, 700, 500));  // display 210 high
}

TEST_F(QvwFrameTest, ConnectAsksOnceAndKeepsThePasswordOutOfEveryText) {
  struct Case {
    int role;
    std::string service, shown;
  } cases[] = {{0, "DEMO", "connect SYSTEM@DEMO"}, {2, "DEMO", "connect SYSTEM@DEMO AS SYSDBA"},
               {1, "DEMO", "connect SYSTEM@DEMO AS SYSOPER"}, {0, "", "connect SYSTEM"}};
  for (const auto& c : cases) {
    ExpectLogon(c.role, c.service);
    frame_->SendCommand(CQvwMfrm::ID_CONNECT);
    EXPECT_EQ(responder().Pending(), 0u) << c.shown;  // the session asked nothing more
    EXPECT_EQ(Entry(), c.shown);
    EXPECT_EQ(std::string(doc_->GetHistory()[doc_->GetHistory().GetSize() - 1]), c.shown);
    EXPECT_FALSE(doc_->HasPendingLogon());
  }
  EXPECT_EQ(Display().find(password_), std::string::npos);
  EXPECT_EQ(Entry().find(password_), std::string::npos);
  // The last one has no service: the local service, which is not the demo.
  ExpectLogon(0, "DEMO");
  frame_->SendCommand(CQvwMfrm::ID_CONNECT);
  EXPECT_TRUE(doc_->GetSession()->IsLoggedOn());
  EXPECT_EQ(std::string(frame_->GetTitle()), "QVW - DEMO - [Untitled]");
  // Cancelled: nothing runs.
  const auto stored = doc_->m_commandsStored;
  responder().ExpectDialog(QvxaBasicLogonDlg::IDD).Press(kCancel);
  frame_->SendCommand(CQvwMfrm::ID_CONNECT);
  EXPECT_EQ(doc_->m_commandsStored, stored);
}

TEST_F(QvwFrameTest, ExecuteRunsTheFileOrATemporaryCopyOfTheEditedEntry) {
  Connect();
  const std::string dir = path("work");
  ::mkdir(dir.c_str(), 0700);
  const std::string file = dir + "/q.txt";
  std::ofstream(file) << "select 40 + 2 answer;\n";
  responder().ExpectMessage(10008).Answer(IDNO);  // the connect line is not kept
  frame_->OpenEntryFile(QvxnString(file.c_str()));
  EXPECT_FALSE(frame_->EntryModified());
  EXPECT_EQ(std::string(frame_->GetTitle()), "QVW - DEMO - [q.txt]");
  // Unedited: the file itself; no temporary file.
  size_t from = Display().size();
  ASSERT_TRUE(plat::ui::TriggerMenuItem(frame_.get(), CQvwMfrm::ID_EXECUTE));
  EXPECT_EQ(LastTemp(), "");
  EXPECT_EQ(DisplayAfter(from), "answer\n------\n    42\n\n1 row selected.\n\n");
  // Edited: a new file beside it with its extension, gone after the run.
  frame_->SetEntryText(std::string("select 7 seven;\n"));
  from = Display().size();
  ClickEntryButton(CQvwMfrm::ID_EXECUTE);
  const std::string temp = LastTemp();
  EXPECT_EQ(temp.rfind(dir + "/~QVW", 0), 0u) << temp;
  EXPECT_EQ(temp.substr(temp.size() - 4), ".txt");
  struct stat sb{};
  EXPECT_NE(::stat(temp.c_str(), &sb), 0);
  EXPECT_EQ(DisplayAfter(from), "seven\n-----\n    7\n\n1 row selected.\n\n");
  EXPECT_EQ(std::string(doc_->GetHistory()[doc_->GetHistory().GetSize() - 1]), "select 7 seven;\r\n");
  // An entry that never had a file: the system's temporary directory and "sql".
  responder().ExpectMessage(10025).Answer(IDNO);  // the edited file's text is not kept
  frame_->SendCommand(CQvwMfrm::ID_NEW_ENTRY);
  EXPECT_EQ(Entry(), "");
  EXPECT_EQ(frame_->EntryFile(), "");
  frame_->SetEntryText(std::string("select 1 one;"));
  frame_->SendCommand(CQvwMfrm::ID_EXECUTE);
  EXPECT_EQ(LastTemp().rfind(plat::TempDirectory() + "/~QVW", 0), 0u) << LastTemp();
  EXPECT_EQ(LastTemp().substr(LastTemp().size() - 4), ".sql");
}

// An error in what the user typed names its line there, never the
// temporary file it ran through; an unedited file keeps its name.
TEST_F(QvwFrameTest, AFailedStatementTypedInTheWindowNamesItsLineAlone) {
  Connect();
  frame_->SetEntryText(std::string("select 1 one from dual;\n\nselect * from qvw_none;\n"));
  size_t from = Display().size();
  frame_->SendCommand(CQvwMfrm::ID_EXECUTE);
  EXPECT_EQ(DisplayAfter(from),
            "one\n---\n  1\n\n1 row selected.\n\nError at line 3:\nQMR-00942: table or view does not exist\n\n");
  const std::string dir = path("work");
  ::mkdir(dir.c_str(), 0700);
  const std::string file = dir + "/bad.sql";
  std::ofstream(file) << "select * from qvw_none;\n";
  responder().ExpectMessage(10008).Answer(IDNO);  // the typed text is not kept
  frame_->OpenEntryFile(QvxnString(file.c_str()));
  from = Display().size();
  frame_->SendCommand(CQvwMfrm::ID_EXECUTE);
  EXPECT_EQ(DisplayAfter(from), "Error at line 1 of " + file + ":\nQMR-00942: table or view does not exist\n\n");
}

TEST_F(QvwFrameTest, CommandsAreDroppedWhileTheSessionIsBusy) {
  frame_->SetEntryText(std::string("select 1;"));
  doc_->GetSession()->m_nBusy = 1;
  const size_t from = Display().size();
  frame_->SendCommand(CQvwMfrm::ID_EXECUTE);
  ClickEntryButton(CQvwMfrm::ID_EXECUTE);
  ClickEntryButton(CQvwMfrm::ID_NEW_ENTRY);
  EXPECT_TRUE(plat::ui::TriggerMenuItem(frame_.get(), CQvwMfrm::ID_HISTORY));
  EXPECT_EQ(History(), nullptr);
  EXPECT_EQ(Display().size(), from);
  EXPECT_EQ(Entry(), "select 1;");
  EXPECT_EQ(doc_->m_commandsStored, 0);
  doc_->GetSession()->m_nBusy = 0;

  // During a run (the session's logon request is open) commands have no effect.
  frame_->SetEntryText(std::string("connect SYSTEM@DEMO"));
  responder()
      .ExpectDialog(QvxaBasicLogonDlg::IDD)
      .Call([this](plat::ui::ModalTarget&) {
        EXPECT_EQ(doc_->GetSession()->m_nBusy, 1);
        ClickEntryButton(CQvwMfrm::ID_NEW_ENTRY);
        frame_->SendCommand(CQvwMfrm::ID_HISTORY);
      })
      .SetText(QvxaBasicLogonDlg::IDC_PASSWORD, password_)
      .Press(kOk);
  frame_->SendCommand(CQvwMfrm::ID_EXECUTE);
  EXPECT_EQ(History(), nullptr);
  EXPECT_EQ(Entry(), "connect SYSTEM@DEMO");
  EXPECT_TRUE(doc_->GetSession()->IsLoggedOn());
  EXPECT_EQ(doc_->GetSession()->m_nBusy, 0);
}

TEST_F(QvwFrameTest, HelpAboutInTheWindowReachesTheApplicationsAboutBox) {
  std::string shown;
  responder()
      .ExpectDialog(QvwAboutDlg::IDD)
      .Call([&](plat::ui::ModalTarget& t) { shown = t.GetText(QvwAboutDlg::IDC_VERSION); })
      .Press(1);
  ASSERT_TRUE(plat::ui::TriggerMenuItem(frame_.get(), 57664));
  EXPECT_EQ(shown, "Tamber SQL worksheet\nVersion 8.0.3");
  // A command nobody takes stays unhandled.
  EXPECT_FALSE(frame_->SendMessage(WM_COMMAND, MAKEWPARAM(57999, 0), 0));
}

TEST_F(QvwFrameTest, SpoolAndSpoolOffSwapTheirMenuItems) {
  Connect();
  auto shown = [&](UINT id) {
    for (auto& [item, enabled] : plat::ui::MenuItemsShown(frame_.get(), 2))
      if (item == id) return true;
    return false;
  };
  EXPECT_TRUE(shown(43012));
  EXPECT_FALSE(shown(43013));
  const std::string spool = path("out.lst");
  responder().ExpectFileDialog().Path(spool).Answer(IDOK);
  ASSERT_TRUE(plat::ui::TriggerMenuItem(frame_.get(), CQvwMfrm::ID_SPOOL));
  EXPECT_EQ(Entry(), "SPOOL " + spool);
  EXPECT_EQ(doc_->m_spooling, 1);
  EXPECT_FALSE(shown(43012));
  EXPECT_TRUE(shown(43013));
  EXPECT_EQ(Screenshot("qvw-spooling").empty(), std::getenv("TAMBER_SCREENSHOTS") == nullptr);
  frame_->SetEntryText(std::string("select 3 three;"));
  frame_->SendCommand(CQvwMfrm::ID_EXECUTE);
  ASSERT_TRUE(plat::ui::TriggerMenuItem(frame_.get(), CQvwMfrm::ID_SPOOL_OFF));
  EXPECT_EQ(Entry(), "SPOOL OFF");
  EXPECT_EQ(doc_->m_spooling, 0);
  EXPECT_TRUE(shown(43012));
  EXPECT_EQ(ReadFile(spool), "three\n-----\n    3\n\n1 row selected.\n\n");
  // Spool off while not spooling does nothing.
  const auto stored = doc_->m_commandsStored;
  frame_->SendCommand(CQvwMfrm::ID_SPOOL_OFF);
  EXPECT_EQ(doc_->m_commandsStored, stored);
}

TEST_F(QvwFrameTest, RunScriptRunsTheChosenFile) {
  Connect();
  const std::string script = WriteFile("s.sql", "select 'ran' r;\n");
  responder().ExpectFileDialog().Path(script).Answer(IDOK);
  const size_t from = Display().size();
  ASSERT_TRUE(plat::ui::TriggerMenuItem(frame_.get(), CQvwMfrm::ID_RUN_SCRIPT));
  EXPECT_EQ(Entry(), "@" + script);
  EXPECT_TRUE(frame_->EntryModified());
  EXPECT_EQ(DisplayAfter(from), "r\n---\nran\n\n1 row selected.\n\n");
}

TEST_F(QvwFrameTest, SaveSaveAsAndSaveDisplayWriteTheTexts) {
  frame_->SetEntryText(std::string("select 1;\nselect 2;"));
  const std::string saved = path("e.sql");
  responder().ExpectFileDialog().Path(saved).Answer(IDOK);
  ClickEntryButton(CQvwMfrm::ID_SAVE_ENTRY);  // no file yet: save as
  EXPECT_EQ(ReadFile(saved), "select 1;\nselect 2;");
  EXPECT_FALSE(frame_->EntryModified());
  EXPECT_EQ(std::string(frame_->EntryView()->GetDirectory()), path("") );
  EXPECT_EQ(std::string(frame_->EntryView()->GetExtension()), "sql");
  frame_->SetEntryText(std::string("select 3;"));
  ASSERT_TRUE(plat::ui::TriggerMenuItem(frame_.get(), CQvwMfrm::ID_SAVE_ENTRY));
  EXPECT_EQ(ReadFile(saved), "select 3;");
  const std::string shown = path("d.txt");
  responder().ExpectFileDialog().Path(shown).Answer(IDOK);
  static_cast<QAbstractButton*>(DisplayBar()->SmallButton(0).GetSafeHwnd())->click();
  EXPECT_EQ(ReadFile(shown), Display());
}

TEST_F(QvwFrameTest, BadFilesAreRefusedAndTheEntryStaysAsItWas) {
  frame_->SetEntryText(std::string("keep me"));
  frame_->SetEntryModified(false);
  const std::string binary = path("b.bin");
  std::ofstream(binary, std::ios::binary) << std::string("ab\0cd", 5);
  const std::string huge = path("huge.sql");
  { std::ofstream(huge) << "x"; }
  ASSERT_EQ(::truncate(huge.c_str(), 100L * 1024 * 1024), 0);
  const std::string latin1 = WriteFile("l.sql", "select '\xE9';\n");
  struct Case {
    std::string path, message;
  } cases[] = {{binary, "QVW-01006"}, {huge, "QVW-01005"}, {latin1, "QVW-01006"},
               {path("missing.sql"), "No such file"}, {path(""), "Is a directory"}};
  for (const auto& c : cases) {
    responder().ExpectMessageText(c.message).Answer(IDOK);
    frame_->OpenEntryFile(QvxnString(c.path.c_str()));
    EXPECT_EQ(responder().Pending(), 0u) << c.path;
    EXPECT_EQ(Entry(), "keep me");
    EXPECT_EQ(frame_->EntryFile(), "");
  }
  // Saving or printing below a file: a message, nothing written, the entry still modified.
  const std::string notDir = WriteFile("plain", "x");
  frame_->EntryView()->m_path = (notDir + "/x.sql").c_str();
  frame_->EntryView()->m_directory = (notDir + "/").c_str();
  frame_->SetEntryText(std::string("changed"));
  responder().ExpectMessageText("QVW-01003").Answer(IDOK);
  frame_->SendCommand(CQvwMfrm::ID_SAVE_ENTRY);
  EXPECT_TRUE(frame_->EntryModified());
  responder().ExpectFileDialog().Path(notDir + "/p.txt").Answer(IDOK);
  responder().ExpectMessageText("Cannot print to").Answer(IDOK);
  frame_->SendCommand(CQvwMfrm::ID_PRINT_ENTRY);
  EXPECT_EQ(responder().Pending(), 0u);
  EXPECT_EQ(ReadFile(notDir), "x");
}

TEST_F(QvwFrameTest, SavingWhereAccessIsDeniedOffersSaveAs) {
  const std::string ro = path("ro");
  ::mkdir(ro.c_str(), 0500);
  if (::access(ro.c_str(), W_OK) == 0) GTEST_SKIP() << "running with rights that ignore file modes";
  const std::string target = ro + "/x.sql";
  frame_->SetEntryText(std::string("changed"));
  frame_->EntryView()->m_path = target.c_str();
  frame_->EntryView()->m_directory = (ro + "/").c_str();
  responder().ExpectMessageText("QVW-01002").Answer(IDNO);
  frame_->SendCommand(CQvwMfrm::ID_SAVE_ENTRY);
  EXPECT_TRUE(frame_->EntryModified());
  struct stat sb{};
  EXPECT_NE(::stat(target.c_str(), &sb), 0);
  const std::string other = path("other.sql");
  responder().ExpectMessageText("QVW-01002").Answer(IDYES);
  responder().ExpectFileDialog().Path(other).Answer(IDOK);
  frame_->SendCommand(CQvwMfrm::ID_SAVE_ENTRY);
  EXPECT_EQ(ReadFile(other), "changed");
  EXPECT_EQ(frame_->EntryFile(), other);
  ::chmod(ro.c_str(), 0700);
}

TEST_F(QvwFrameTest, PrintWritesTheTextInPages) {
  std::string text;
  for (int i = 1; i <= 61; ++i) text += "line " + std::to_string(i) + "\n";
  frame_->SetEntryText(text);
  const std::string out = path("p.txt");
  responder().ExpectFileDialog().Path(out).Answer(IDOK);
  ASSERT_TRUE(plat::ui::TriggerMenuItem(frame_.get(), CQvwMfrm::ID_PRINT_ENTRY));
  std::string want;
  for (int i = 1; i <= 60; ++i) want += "line " + std::to_string(i) + "\n";
  want += "\fline 61\n";
  EXPECT_EQ(ReadFile(out), want);
}

// The framework's print command reaches the active pane, whose pages hold
// none of the texts; a cancelled print dialog prints nothing; the pane takes
// neither print-direct nor preview.
TEST_F(QvwFrameTest, TheFrameworksPrintCommandPrintsNoneOfTheTexts) {
  frame_->SetEntryText(std::string("select name from sim_tablespace;\n"));
  frame_->DisplayView()->AppendOutput("SYSTEM\n");
  plat::ui::ClearPrintJobs();
  responder().ExpectPrintDialog().Answer(IDOK);
  ASSERT_TRUE(frame_->OnCommand(MAKEWPARAM(ID_FILE_PRINT, 0), 0));
  EXPECT_EQ(responder().Pending(), 0u);
  auto jobs = plat::ui::PrintJobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].source, static_cast<const void*>(frame_->GetActiveView()));
  EXPECT_FALSE(jobs[0].preview);
  ASSERT_FALSE(jobs[0].pages.empty());
  for (size_t page = 0; page < jobs[0].pages.size(); ++page) EXPECT_TRUE(jobs[0].Texts(page).empty()) << page;

  plat::ui::ClearPrintJobs();
  responder().ExpectPrintDialog().Answer(IDCANCEL);
  ASSERT_TRUE(frame_->EntryView()->OnCommand(MAKEWPARAM(ID_FILE_PRINT, 0), 0));
  EXPECT_TRUE(plat::ui::PrintJobs().empty());
  EXPECT_FALSE(frame_->EntryView()->OnCommand(MAKEWPARAM(ID_FILE_PRINT_PREVIEW, 0), 0));
  EXPECT_FALSE(frame_->DisplayView()->OnCommand(MAKEWPARAM(ID_FILE_PRINT_DIRECT, 0), 0));
  EXPECT_TRUE(plat::ui::PrintJobs().empty());
}

TEST_F(QvwFrameTest, EnablingFollowsTheTexts) {
  struct Case {
    UINT id;
    bool empty, filled;
  } cases[] = {{43005, false, true}, {43006, false, true}, {43007, false, true}, {43010, false, true},
               {43002, true, true},  {43011, true, true},  {43014, true, true},  {43015, false, true},
               {43016, false, false}, {57642, false, true}, {57633, false, true}};
  for (const auto& c : cases) EXPECT_EQ(frame_->IsCommandEnabled(c.id) != 0, c.empty) << c.id;
  frame_->SetEntryText(std::string("x"));
  doc_->AddToHistory("a");
  doc_->AddToHistory("b");
  for (const auto& c : cases) EXPECT_EQ(frame_->IsCommandEnabled(c.id) != 0, c.filled) << c.id;
  // A disabled command is not run from its menu.
  frame_->SetEntryText(std::string(""));
  EXPECT_FALSE(plat::ui::TriggerMenuItem(frame_.get(), CQvwMfrm::ID_EXECUTE));
}

TEST_F(QvwFrameTest, PreviousAndNextRecallTheHistory) {
  doc_->AddToHistory("one");
  doc_->AddToHistory("two");
  ClickEntryButton(CQvwMfrm::ID_PREVIOUS);
  EXPECT_EQ(Entry(), "one");
  EXPECT_TRUE(frame_->EntryModified());
  EXPECT_FALSE(frame_->IsCommandEnabled(CQvwMfrm::ID_PREVIOUS));
  ASSERT_TRUE(plat::ui::TriggerMenuItem(frame_.get(), CQvwMfrm::ID_NEXT));
  EXPECT_EQ(Entry(), "two");
}

TEST_F(QvwFrameTest, TheHistoryDialogListsRefreshesRecallsAndDrags) {
  // Nothing stored: no line, the recall button disabled.
  ClickEntryButton(CQvwMfrm::ID_HISTORY);
  QvwCmdHist* h = History();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->m_list.GetCount(), 0);
  EXPECT_EQ(h->m_list.GetCurSel(), -1);
  EXPECT_FALSE(h->GetDlgItem(QvwCmdHist::IDC_RECALL)->IsWindowEnabled());
  h->DestroyWindow();
  plat::ui::ProcessPostedMessages();
  EXPECT_EQ(History(), nullptr);

  for (int i = 1; i <= 25; ++i) doc_->AddToHistory(QvxnString(("cmd " + std::to_string(i)).c_str()));
  frame_->SendCommand(CQvwMfrm::ID_HISTORY);
  h = History();
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(h->m_list.GetCount(), 20);
  CString line;
  h->m_list.GetText(0, line);
  EXPECT_EQ(line, "cmd 6");
  EXPECT_EQ(h->m_list.GetCurSel(), 19);
  CString full;
  h->GetDlgItemText(QvwCmdHist::IDC_FULL, full);
  EXPECT_EQ(full, "cmd 25");
  // The same command opens no second dialog.
  frame_->SendCommand(CQvwMfrm::ID_HISTORY);
  EXPECT_EQ(History(), h);
  // Every new command drops the top line and adds one at the bottom.
  doc_->AddToHistory("multi\r\nline");
  ASSERT_EQ(h->m_list.GetCount(), 20);
  h->m_list.GetText(0, line);
  EXPECT_EQ(line, "cmd 7");
  h->m_list.GetText(19, line);
  EXPECT_EQ(line, "multi ...");
  h->GetDlgItemText(QvwCmdHist::IDC_FULL, full);
  EXPECT_EQ(full, "multi\r\nline");
  EXPECT_EQ(Screenshot("qvw-history-main").empty(), std::getenv("TAMBER_SCREENSHOTS") == nullptr);
  plat::ui::SaveScreenshot(h, "qvw-history");

  // Recall by the button and by a double click.
  plat::ui::ClickListItem(&h->m_list, 18);
  h->GetDlgItemText(QvwCmdHist::IDC_FULL, full);
  EXPECT_EQ(full, "cmd 25");
  static_cast<QAbstractButton*>(h->GetDlgItem(QvwCmdHist::IDC_RECALL)->GetSafeHwnd())->click();
  EXPECT_EQ(Entry(), "cmd 25");
  EXPECT_TRUE(frame_->EntryModified());
  plat::ui::ClickListItem(&h->m_list, 0, true);
  EXPECT_EQ(Entry(), "cmd 7");

  // Dragging a line into the entry pane replaces the entry text.
  plat::ui::SetDragDropHook([this](const COleDataObject& data, DROPEFFECT allowed) {
    EXPECT_EQ(allowed, DROPEFFECT(DROPEFFECT_COPY));
    return plat::ui::DropOn(frame_->EntryView(), data);
  });
  plat::ui::ClickListItem(&h->m_list, 19);
  EXPECT_EQ(Entry(), "multi\nline");
  h->DestroyWindow();
}

TEST(QvwShortForm, CommandsAreShortenedAsStated) {
  struct Case {
    std::string in, out;
  } cases[] = {{std::string(80, 'a'), std::string(80, 'a')},
               {std::string(81, 'b'), std::string(80, 'b') + " ..."},
               {"x\r\nrest", "x ..."},
               {std::string(90, 'c') + "\r\nmore", std::string(80, 'c') + " ..."},
               {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(std::string(QvwCmdHist::ShortForm(c.in.c_str())), c.out);
}

TEST_F(QvwFrameTest, TheEntryPaneTakesDropsAndTabs) {
  COleDataObject other;
  other.plat_SetData(CF_TEXT, "not ours");
  responder().ExpectMessageText("Nothing to paste!").Answer(IDOK);
  EXPECT_EQ(plat::ui::DropOn(frame_->EntryView(), other), DROPEFFECT(DROPEFFECT_NONE));
  COleDataObject ours;
  ours.plat_SetData(app_->GetDragFormat(), std::string("select 9;\0", 10));
  EXPECT_EQ(plat::ui::DropOn(frame_->EntryView(), ours), DROPEFFECT(DROPEFFECT_COPY));
  EXPECT_EQ(Entry(), "select 9;");
  // Files from the shell: one is opened, several give message 1000.
  const std::string f = WriteFile("dropped.sql", "select 'd';\n");
  responder().ExpectMessage(10008).Answer(IDNO);  // the dropped text is modified
  EXPECT_TRUE(plat::ui::DropFilesOn(frame_->EntryView(), {f}));
  EXPECT_EQ(Entry(), "select 'd';\n");
  EXPECT_EQ(frame_->EntryFile(), f);
  responder().ExpectMessage(1000).Answer(IDOK);
  EXPECT_TRUE(plat::ui::DropFilesOn(frame_->EntryView(), {f, f}));
  EXPECT_EQ(responder().Pending(), 0u);
  // Tab and Ctrl+Tab type a tab in the entry pane.
  frame_->SendCommand(CQvwMfrm::ID_NEW_ENTRY);
  auto* edit = EntryBar()->GetEditCtrl();
  edit->plat_TypeTab(false);
  edit->plat_TypeTab(true);
  EXPECT_EQ(Entry(), "\t\t");
}

TEST_F(QvwFrameTest, FocusingAPaneSwapsTheFrames) {
  frame_->ShowFrame();
  QWidget* w = static_cast<QWidget*>(frame_->GetSafeHwnd());
  w->activateWindow();
  QApplication::setActiveWindow(w);
  plat::ui::ProcessPostedMessages();
  DisplayBar()->GetEditCtrl()->SetFocus();
  plat::ui::ProcessPostedMessages();
  EXPECT_EQ(doc_->m_entryHasFocus, 0);
  EXPECT_TRUE(DisplayBar()->FocusFrameShown());
  EXPECT_FALSE(EntryBar()->FocusFrameShown());
  EXPECT_EQ(frame_->FocusedView(), frame_->DisplayView());
  // Clear all on the focused display lifts its read-only state for the clear.
  frame_->SendCommand(CQvwMfrm::ID_CLEAR_ALL);
  EXPECT_EQ(Display(), "");
  EXPECT_TRUE(static_cast<QPlainTextEdit*>(DisplayBar()->GetEditCtrl()->GetSafeHwnd())->isReadOnly());
  EntryBar()->GetEditCtrl()->SetFocus();
  plat::ui::ProcessPostedMessages();
  EXPECT_EQ(doc_->m_entryHasFocus, 1);
  EXPECT_TRUE(EntryBar()->FocusFrameShown());
  EXPECT_FALSE(DisplayBar()->FocusFrameShown());
}

TEST_F(QvwFrameTest, AQueryShowsInTheMainWindow) {
  Connect();
  frame_->SetEntryText(std::string("select name, status from sim_tablespace order by name;"));
  frame_->SendCommand(CQvwMfrm::ID_EXECUTE);
  EXPECT_NE(Display().find("3 rows selected."), std::string::npos);
  EXPECT_EQ(Screenshot("qvw-main").empty(), std::getenv("TAMBER_SCREENSHOTS") == nullptr);
  // The framework's exit command closes the window.
  frame_->SetEntryModified(false);
  frame_->SendCommand(57665);
  EXPECT_TRUE(frame_->ExitRequested());
  EXPECT_EQ(frame_->GetSafeHwnd(), nullptr);
}

// A run of many rows, driven by a real event loop: a zero timer of the loop
// counts its ticks and measures the display pane while the run goes on.
class QvwLongRunTest : public QvwFrameTest {
 protected:
  static constexpr int kLines = 2000;
  static constexpr long kChars = 100000;
  struct Watch {
    int ticksWhileRunning = 0;
    int largestLines = 0;
    long largestChars = 0;
  };
  CRichEditCtrl* DisplayEdit() { return DisplayBar()->GetEditCtrl(); }
  // Runs the entry text and the event loop until the run ends; step is
  // called at each tick while the run goes on.
  Watch RunWatched(const std::string& text, const std::function<void(int)>& step = {}) {
    Watch w;
    CoWubSes* s = doc_->GetSession();
    frame_->SetEntryText(QvxnString(text.c_str()));
    frame_->SendCommand(CQvwMfrm::ID_EXECUTE);
    if (!s->IsRunning()) return w;  // ended in its first slice
    QEventLoop loop;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      if (!s->IsRunning()) return loop.quit();
      ++w.ticksWhileRunning;
      CRichEditCtrl* e = DisplayEdit();
      w.largestLines = std::max(w.largestLines, e->GetLineCount());
      const int at = e->LineIndex(e->GetLineCount() - 1);
      w.largestChars = std::max(w.largestChars, long(at) + e->LineLength(at));
      if (step) step(w.ticksWhileRunning);
    });
    timer.start();
    loop.exec();
    return w;
  }
  static size_t Lines(const std::string& s) { return static_cast<size_t>(std::count(s.begin(), s.end(), '\n')); }
};

constexpr const char* kMillionRows =
    "with recursive c(n) as (select 1 union all select n + 1 from c where n < 1000000)\n"
    "select n, n * 2 as twice, 'row ' || n as label from c;\n";

TEST_F(QvwLongRunTest, AMillionRowsRunWhileTheWindowHandlesItsEventsAndTheDisplayStaysBounded) {
  Connect();
  frame_->DisplayView()->SetLimits(kLines, kChars);
  frame_->DisplayView()->ClearDisplay();
  const std::string spool = path("million.lst");
  RunWatched("SPOOL " + spool);
  ASSERT_EQ(doc_->m_spooling, 1);
  const Watch w = RunWatched(kMillionRows);
  EXPECT_FALSE(doc_->GetSession()->IsRunning());
  EXPECT_EQ(doc_->GetSession()->m_nBusy, 0);
  EXPECT_EQ(doc_->WaitCursorDepth(), 0);
  // The loop went round many times during the run, and the pane never grew
  // beyond its bounds (its marker line included).
  EXPECT_GT(w.ticksWhileRunning, 100);
  EXPECT_LE(w.largestLines, kLines);
  EXPECT_LE(w.largestChars, kChars);
  // Nor is the output kept a second time in the pane's undo history.
  EXPECT_EQ(static_cast<QPlainTextEdit*>(DisplayEdit()->GetSafeHwnd())->document()->availableUndoSteps(), 0);
  const std::string shown = Display();
  EXPECT_LE(static_cast<long>(shown.size()), kChars + kLines);
  // The first line says how many lines went; with the lines shown they are
  // all the run wrote: headings, the rows, a blank line, the count, a blank line.
  const long dropped = frame_->DisplayView()->DroppedLines();
  EXPECT_GT(dropped, 990000);
  const std::string marker =
      "--- " + std::to_string(dropped) + " earlier lines are not shown; SPOOL keeps the whole output ---\n";
  EXPECT_EQ(shown.substr(0, marker.size()), marker);
  // The columns keep the widths of the first page (3, 5 and 7) until a
  // number does not fit: a number is never split, its column widens and the
  // rows from there stand under the headings again (n at 1,000, 10,000,
  // 100,000 and 1,000,000, twice at 50,000 and 500,000); a wider label goes
  // on over the next lines within its column.
  auto linesOf = [](size_t n) { return (std::to_string(n).size() + 4 + 6) / 7; };
  size_t rowLines = 0;
  for (size_t n = 1; n <= 1000000; ++n) rowLines += linesOf(n);
  const size_t headingLines = 6 * 3;
  EXPECT_EQ(Lines(shown) - 1 + static_cast<size_t>(dropped), rowLines + headingLines + 5);
  const std::string tail = "1000000 2000000 row 100\n                0000\n\n1000000 rows selected.\n\n";
  ASSERT_GE(shown.size(), tail.size());
  EXPECT_EQ(shown.substr(shown.size() - tail.size()), tail);
  // The spool file has every row, in order.
  RunWatched("SPOOL OFF");
  const std::string file = ReadFile(spool);
  EXPECT_EQ(Lines(file), rowLines + headingLines + 5);
  EXPECT_EQ(file.substr(0, 50), "  n twice label\n--- ----- -------\n  1     2 row 1\n");
  // Every row, in order: each number whole on the row's first line, the
  // pieces of the label put together again, no line wider than the
  // headings' dashes, and the headings again wherever a column widened.
  auto nextLine = [&](size_t& at) {
    const size_t end = file.find('\n', at);
    std::string line = file.substr(at, end - at);
    at = end + 1;
    return line;
  };
  auto trim = [](std::string p) {
    p.erase(0, p.find_first_not_of(' ') == std::string::npos ? p.size() : p.find_first_not_of(' '));
    while (!p.empty() && p.back() == ' ') p.pop_back();
    return p;
  };
  size_t pos = 0;
  nextLine(pos);
  std::string dashes = nextLine(pos);
  size_t expected = 1, widest = dashes.size(), headings = 0;
  bool inOrder = true;
  std::vector<std::string> widened;
  for (; expected <= 1000000 && pos < file.size(); ++expected) {
    if (file[pos] == '\n') {
      ++pos;
      const std::string heading = nextLine(pos);
      dashes = nextLine(pos);
      widest = std::max(widest, dashes.size());
      ++headings;
      widened.push_back(std::to_string(expected) + ": " + heading);
    }
    const size_t a = dashes.find(' '), b = dashes.find(' ', a + 1) - a - 1;
    std::string label;
    std::string first;
    for (size_t k = linesOf(expected); k > 0; --k) {
      const std::string line = nextLine(pos);
      widest = std::max(widest, line.size());
      if (first.empty()) first = line;
      label += line.size() > a + b + 2 ? line.substr(a + b + 2) : std::string();
    }
    if (trim(first.substr(0, a)) != std::to_string(expected) ||
        trim(first.substr(a + 1, b)) != std::to_string(2 * expected) || label != "row " + std::to_string(expected)) {
      inOrder = false;
      break;
    }
  }
  EXPECT_TRUE(inOrder) << "row " << expected;
  EXPECT_EQ(headings, 6u);
  EXPECT_EQ(widened, (std::vector<std::string>{"1000:    n twice label", "10000:     n twice label",
                                               "50000:     n  twice label", "100000:      n  twice label",
                                               "500000:      n   twice label", "1000000:       n   twice label"}));
  EXPECT_EQ(widest, std::string("------- ------- -------").size());
  EXPECT_EQ(file.substr(file.size() - tail.size()), tail);
}

TEST_F(QvwLongRunTest, EscapeInAPaneCancelsTheRunAndTheWorksheetGoesOn) {
  Connect();
  frame_->DisplayView()->ClearDisplay();
  auto* entry = static_cast<QPlainTextEdit*>(EntryBar()->GetEditCtrl()->GetSafeHwnd());
  int pressedAt = 0;
  const Watch w = RunWatched(kMillionRows, [&](int tick) {
    if (tick != 5) return;
    pressedAt = tick;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(entry, &press);
  });
  EXPECT_EQ(pressedAt, 5);
  EXPECT_LT(w.ticksWhileRunning, 50);  // the run stopped soon after, not at its end
  EXPECT_FALSE(doc_->GetSession()->IsRunning());
  EXPECT_EQ(doc_->GetSession()->m_nBusy, 0);
  EXPECT_EQ(doc_->WaitCursorDepth(), 0);
  const std::string shown = Display();
  // The entry ran from the temporary file: the error names the entry's line
  // alone, never the file.
  const std::string tail = "\nError at line 1:\nQMR-01013: user requested cancel of current operation\n\n";
  EXPECT_EQ(shown.find("~QVW"), std::string::npos);
  ASSERT_GE(shown.size(), tail.size());
  EXPECT_EQ(shown.substr(shown.size() - tail.size()), tail);
  EXPECT_EQ(shown.find("rows selected"), std::string::npos);
  EXPECT_EQ(Entry(), kMillionRows);
  // The worksheet goes on: the next command runs and the title is the service's.
  const size_t before = shown.size();
  RunWatched("select 'again' as w;");
  EXPECT_EQ(Display().substr(before), "w\n-----\nagain\n\n1 row selected.\n\n");
  EXPECT_NE(frame_->GetTitle().Find("DEMO"), -1);
  // Escape with no run going on does nothing.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(entry, &press);
  plat::ui::ProcessPostedMessages();
  EXPECT_EQ(Display().substr(before), "w\n-----\nagain\n\n1 row selected.\n\n");
}

TEST_F(QvwLongRunTest, CommandsOtherThanCancelAreDroppedWhileARunGoesOn) {
  Connect();
  frame_->DisplayView()->ClearDisplay();
  int storedBefore = -1, storedAfter = -2;
  RunWatched(kMillionRows, [&](int tick) {
    if (tick == 3) {
      // Execute and new entry reach the frame while the run goes on: nothing happens.
      storedBefore = doc_->m_commandsStored;
      frame_->SendCommand(CQvwMfrm::ID_EXECUTE);
      frame_->SendCommand(CQvwMfrm::ID_NEW_ENTRY);
      storedAfter = doc_->m_commandsStored;
    }
    if (tick == 6) frame_->PostCommand(CQvwMfrm::ID_CANCEL_RUN);
  });
  EXPECT_EQ(storedAfter, storedBefore);
  EXPECT_EQ(Entry(), kMillionRows);
  EXPECT_NE(Display().find("QMR-01013"), std::string::npos);
}

TEST_F(QvwLongRunTest, OutputIsNotKeptForUndoButTypingIs) {
  Connect();
  for (int i = 0; i < 3; ++i) frame_->AppendDisplay("some output\r\n");
  EXPECT_EQ(static_cast<QPlainTextEdit*>(DisplayEdit()->GetSafeHwnd())->document()->availableUndoSteps(), 0);
  CRichEditCtrl* entry = EntryBar()->GetEditCtrl();
  entry->plat_TypeText("select");
  auto* entryDoc = static_cast<QPlainTextEdit*>(entry->GetSafeHwnd())->document();
  EXPECT_GT(entryDoc->availableUndoSteps(), 0);
  // An undoable replacement adds to the history; a plain one empties it.
  entry->ReplaceSel(" 1", TRUE);
  EXPECT_GT(entryDoc->availableUndoSteps(), 0);
  entry->ReplaceSel(";");
  EXPECT_EQ(entryDoc->availableUndoSteps(), 0);
  EXPECT_EQ(Entry(), "select 1;");
}

TEST_F(QvwLongRunTest, TheDisplayKeepsItsBoundsForOneVeryLongLineToo) {
  Connect();
  frame_->DisplayView()->SetLimits(100, 1000);
  frame_->DisplayView()->ClearDisplay();
  frame_->AppendDisplay("start\r\n" + std::string(5000, 'x'));
  // The first line goes; of the long last line only its end stays, so that
  // the display holds three quarters of its bound.
  const std::string marker = "--- 1 earlier lines are not shown; SPOOL keeps the whole output ---\n";
  EXPECT_EQ(Display(), marker + std::string(750 - marker.size(), 'x'));
  EXPECT_EQ(frame_->DisplayView()->DroppedLines(), 1);
  // Clearing the display starts the count again.
  frame_->DisplayView()->ClearDisplay();
  EXPECT_EQ(frame_->DisplayView()->DroppedLines(), 0);
  frame_->AppendDisplay("one\r\n");
  EXPECT_EQ(Display(), "one\n");
}

TEST_F(QvwLongRunTest, AHiddenDisplayTakesItsOutputWhenReadOrShownAndTellsItAsItWillHoldIt) {
  Connect();
  QvwDisplayView* view = frame_->DisplayView();
  view->SetLimits(100, 1000);
  std::string many;
  for (int i = 0; i < 300; ++i) many += "row " + std::to_string(i) + "\tend\r\n";
  // Texts held as given, and texts the control holds in its own way (a
  // no-break space, a lone CR, bytes that make no character or not in their
  // shortest form, a NUL, separators, marks and specials).
  const std::string cases[] = {
      "one\r\ntwo\r\n", many, "caf\xc3\xa9 \xe2\x82\xac \xf0\x9d\x84\x9e\r\n", many + "caf\xc3\xa9\r\n",
      "x\xc2\xa0y\r\n", "a\rb\r\n", "bad \xff byte\r\n", std::string("nul\0after\r\n", 11),
      many + "x\xc2\xa0y\r\n", "\xef\xbb\xbf" "bom\r\n", "line\xe2\x80\xa8sep\r\n", "frame\xef\xb7\x90\r\n",
      "object\xef\xbf\xbc\r\n", "long \xc0\x80 \xe0\x80\x80\r\n", "half \xed\xa0\x80\r\n", "high \xf5\x80\x80\x80\r\n",
      "cut \xe2\x82", "c1 \xc2\x85 del \x7f\r\n", "plane \xf0\x9f\xbf\xbe\r\n",
  };
  for (const std::string& out : cases) {
    view->ClearDisplay();
    frame_->AppendDisplay(out);
    // The end of a run leaves it to the control's timer while no one sees it.
    frame_->DisplayCaretToEnd();
    EXPECT_TRUE(view->HasPending());
    const std::string told = frame_->DisplayText();
    view->SyncNow();
    EXPECT_FALSE(view->HasPending());
    CString held;
    DisplayEdit()->GetWindowText(held);
    EXPECT_EQ(told, std::string(held, size_t(held.GetLength()))) << out.substr(0, 40);
  }
  // Shown, the control takes what it lagged behind at once, and so at the
  // end of each run from then on.
  frame_->AppendDisplay("after\r\n");
  frame_->DisplayCaretToEnd();
  EXPECT_TRUE(view->HasPending());
  frame_->ShowFrame();
  EXPECT_FALSE(view->HasPending());
  frame_->AppendDisplay("more\r\n");
  frame_->DisplayCaretToEnd();
  EXPECT_FALSE(view->HasPending());
  CString held;
  DisplayEdit()->GetWindowText(held);
  const std::string now(QvxnString::StripCR(held));
  ASSERT_GE(now.size(), 12u);
  EXPECT_EQ(now.substr(now.size() - 12), "\nafter\nmore\n");
}

TEST_F(QvwLongRunTest, TheDisplayTrimsTextOfOneByteCharactersAsTextOfWiderOnes) {
  Connect();
  QvwDisplayView* view = frame_->DisplayView();
  view->SetLimits(100, 1000);
  // Each text is written in lines of letters and once more with each letter
  // "e" made "\xc3\xa9" (one character, two bytes): the display must keep the same
  // lines of both, the marker the same count.
  auto widen = [](const std::string& t) {
    std::string w;
    for (char c : t) w += c == 'e' ? std::string("\xc3\xa9") : std::string(1, c);
    return w;
  };
  auto narrow = [](const std::string& t) {
    std::string n;
    for (size_t i = 0; i < t.size(); ++i) {
      if (t.compare(i, 2, "\xc3\xa9") == 0) {
        n += 'e';
        ++i;
      } else {
        n += t[i];
      }
    }
    return n;
  };
  struct Case {
    int lines;
    int width;      // 0: lines of lengths that vary from 0 to 59
    int perAppend;  // lines written at a time
  } cases[] = {{200, 6, 200}, {50, 40, 50}, {150, 0, 150}, {400, 0, 7}, {30, 90, 1}, {3, 900, 3}};
  for (const Case& c : cases) {
    std::vector<std::string> writes(1);
    for (int i = 0; i < c.lines; ++i) {
      const int width = c.width ? c.width : (i * 37) % 60;
      std::string line = std::to_string(i) + ' ';
      while (int(line.size()) < width) line += "line "[line.size() % 5];
      writes.back() += line + "\r\n";
      if ((i + 1) % c.perAppend == 0) writes.emplace_back();
    }
    view->ClearDisplay();
    for (const auto& w : writes) frame_->AppendDisplay(w);
    const std::string ascii = Display();
    const long dropped = view->DroppedLines();
    view->ClearDisplay();
    for (const auto& w : writes) frame_->AppendDisplay(widen(w));
    EXPECT_EQ(narrow(Display()), ascii) << c.lines << " lines of " << c.width;
    EXPECT_EQ(view->DroppedLines(), dropped);
    EXPECT_GT(dropped, 0);
  }
  // Lines that hold exactly the characters kept: 29 lines of 25 with their
  // line ends are 753 (the last line end not counted), three quarters of 1,004.
  view->SetLimits(100, 1004);
  for (const bool wide : {false, true}) {
    view->ClearDisplay();
    std::string text;
    for (int i = 0; i < 60; ++i) {
      const std::string line = std::to_string(100 + i) + std::string(22, 'e');
      text += (wide ? widen(line) : line) + "\r\n";
    }
    frame_->AppendDisplay(text);
    EXPECT_EQ(view->DroppedLines(), 31) << wide;
  }
  view->SetLimits(100, 1000);
  // The line bound: 200 short lines written at once keep the last 74 and the marker.
  view->ClearDisplay();
  std::string lines;
  for (int i = 0; i < 200; ++i) lines += "line " + std::to_string(i) + "\r\n";
  frame_->AppendDisplay(lines);
  EXPECT_EQ(Display().substr(0, 78),
            "--- 126 earlier lines are not shown; SPOOL keeps the whole output ---\nline 126");
}

}  // namespace
