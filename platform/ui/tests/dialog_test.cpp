// Dialogs built from templates, their controls by id, message boxes and the
// responder, file dialogs, RunOnUiThread and screenshots.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QKeyEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTableWidget>
#include <QTreeWidget>

#include <atomic>
#include <map>
#include <filesystem>
#include <thread>

#include "plat/ui/canimatectrl.h"
#include "plat/ui/cframewnd.h"
#include "plat/ui/cwinapp.h"
#include "plat/ui/clistctrl.h"
#include "plat/ui/cmmtx.h"
#include "plat/ui/crichedit.h"
#include "plat/ui/ctreectrl.h"
#include "plat/ui/modalresponder.h"
#include "plat/ui/windows.h"
#include "uitestsupport.h"

namespace {

using plat::ui::testing::CaptureFailures;

// Template 100 is the common subject of most tests here, which address its controls by the number
// after the class. WS_GROUP on 104 opens the radio group and WS_GROUP on 107 closes it, so 104 to
// 106 exclude one another. SPIN 110 has to follow EDIT 109 directly, because UDS_AUTOBUDDY takes
// the control before it as the buddy.
const char* kScript = R"(DIALOG 100 0 0 220 150 "Sample settings"
FONT 8 "MS Sans Serif"
CONTROL STATIC -1 7 7 60 10 "Name:"
CONTROL EDIT 101 70 5 100 12 "" WS_TABSTOP
CONTROL BUTTON 102 7 22 100 10 "Enabled" BS_AUTOCHECKBOX WS_TABSTOP
CONTROL BUTTON 103 110 22 100 10 "Mixed" BS_AUTO3STATE
CONTROL BUTTON 104 7 36 60 10 "Small" BS_AUTORADIOBUTTON WS_GROUP
CONTROL BUTTON 105 70 36 60 10 "Medium" BS_AUTORADIOBUTTON
CONTROL BUTTON 106 133 36 60 10 "Large" BS_AUTORADIOBUTTON
CONTROL COMBO 107 7 50 100 60 "" CBS_DROPDOWNLIST WS_GROUP
CONTROL LISTBOX 108 110 50 100 40 "" LBS_EXTENDEDSEL
CONTROL EDIT 109 7 70 40 12 "" ES_NUMBER
CONTROL SPIN 110 47 70 10 12 "" UDS_AUTOBUDDY UDS_SETBUDDYINT
CONTROL SLIDER 111 7 95 100 15 ""
CONTROL PROGRESS 112 110 95 100 10 ""
CONTROL STATIC 113 7 115 200 10 "Status" WS_DISABLED
CONTROL BUTTON 1 110 130 50 14 "OK" BS_DEFPUSHBUTTON
CONTROL BUTTON 2 165 130 50 14 "Cancel"
END
)";

// Dialog over template 100 with one member for each exchanged control and a counter for each
// watched notification. The initial member values matter: tests compare against "initial", the
// first radio button and an empty combo selection.
class SampleDlg : public CDialog {
 public:
  SampleDlg() : CDialog(100) {}
  BOOL OnInitDialog() override {
    // The combo box gets its strings before the base OnInitDialog runs, because that call moves
    // the members into the controls and an index in choice needs its entry to exist by then.
    auto* combo = static_cast<CComboBox*>(GetDlgItem(107));
    for (const char* s : {"Alpha", "Beta", "Gamma"}) combo->AddString(s);
    auto* list = static_cast<CListBox*>(GetDlgItem(108));
    for (const char* s : {"one", "two", "three"}) list->AddString(s);
    // Registered ahead of the base call too, so the first write of name into the edit already
    // counts in nameChanges. NotificationsFollowTheFramework takes its base count from this.
    plat::ui::OnNotify(this, 101, EN_CHANGE, [this] { ++nameChanges; });
    plat::ui::OnNotify(this, 108, LBN_SELCHANGE, [this] { ++listChanges; });
    plat::ui::OnNotify(this, 107, CBN_SELCHANGE, [this] { ++comboChanges; });
    return CDialog::OnInitDialog();
  }
  // One routine serves both directions: members to controls when the dialog initialises, controls
  // to members on OK. Cancel does not run the second, so the members keep their values.
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, 101, name);
    DDX_Check(dx, 102, enabled);
    DDX_Check(dx, 103, mixed);
    // Given the first button of the group, the exchange holds an offset and not an id: with 106
    // checked, size becomes 106 - 104 = 2.
    DDX_Radio(dx, 104, size);
    DDX_CBIndex(dx, 107, choice);
    // count is an int, so the text must parse as a number. An empty field fails the exchange with
    // a message and leaves the dialog open.
    DDX_Text(dx, 109, count);
  }
  CString name = "initial";
  int enabled = 0, mixed = 0, size = 0, choice = -1, count = 3;
  int nameChanges = 0, listChanges = 0, comboChanges = 0;
};

// Fixture that registers template 100 before each test; tests that need another template register
// it themselves.
class UiDialogs : public plat::ui::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Register(kScript);
  }
};

// The whole script is queued before DoModal, since DoModal does not return until the steps have
// closed the dialog. The Call step stands first so that it sees what the members put into the
// controls, before later steps overwrite them.
TEST_F(UiDialogs, ModalDialogExchangesDataWithItsControls) {
  SampleDlg dlg;
  std::string seenName;
  int seenSize = -1;
  responder()
      .ExpectDialog(100)
      .Call([&](plat::ui::ModalTarget& t) {
        seenName = t.GetText(101);
        // size starts as 0, which checks the first button of the group, so 104 reads as 1.
        seenSize = t.GetCheck(104);
      })
      .SetText(101, "bkuser")
      .SetCheck(102, 1)
      .SetCheck(103, 2)
      .SetCheck(106, 1)
      .Select(107, 2)
      .SetText(109, "7")
      .Press(IDOK);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(seenName, "initial");
  EXPECT_EQ(seenSize, 1);
  EXPECT_EQ(dlg.name, "bkuser");
  EXPECT_EQ(dlg.enabled, 1);
  EXPECT_EQ(dlg.mixed, 2);
  EXPECT_EQ(dlg.size, 2);
  EXPECT_EQ(dlg.choice, 2);
  EXPECT_EQ(dlg.count, 7);
  // The Select step counts as a user's choice and notifies once. Filling the list and the exchange
  // at the start add nothing to the count.
  EXPECT_EQ(dlg.comboChanges, 1);
  EXPECT_EQ(dlg.m_hWnd, nullptr);  // the window is gone after DoModal
}

TEST_F(UiDialogs, EndCodesComeBackFromDoModal) {
  // Ended while it initialises (no window loop) and ended by a button handler.
  struct EarlyEnd : SampleDlg {
    BOOL OnInitDialog() override {
      SampleDlg::OnInitDialog();
      // The end code is set before there is a loop to leave, so DoModal must notice it after
      // OnInitDialog and return 7069. The expectation below therefore carries no steps: none would
      // get a chance to run.
      EndDialog(7069);
      return TRUE;
    }
  } early;
  responder().ExpectDialog(100);
  EXPECT_EQ(early.DoModal(), 7069);
  struct ButtonEnd : SampleDlg {
    BOOL OnInitDialog() override {
      // Here the dialog does reach its steps. SetCheck on 102 acts as a click, the click raises
      // BN_CLICKED, and the handler ends the dialog with 10006, so the script needs no Press.
      plat::ui::OnNotify(this, 102, BN_CLICKED, [this] { EndDialog(10006); });
      return SampleDlg::OnInitDialog();
    }
  } byButton;
  responder().ExpectDialog(100).SetCheck(102, 1);
  EXPECT_EQ(byButton.DoModal(), 10006);
}

// Both changed controls hold values that differ from the members when Cancel is pressed, so a copy
// back on this path would show up in name or enabled.
TEST_F(UiDialogs, CancelLeavesTheMembersAlone) {
  SampleDlg dlg;
  responder().ExpectDialog(100).SetText(101, "changed").SetCheck(102, 1).Press(IDCANCEL);
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.name, "initial");
  EXPECT_EQ(dlg.enabled, 0);
}

// A failed exchange on OK shows a message and returns to the dialog. The script proves this by
// going on: it looks at the open window, enters a valid number and presses OK a second time.
TEST_F(UiDialogs, AFailedCheckKeepsTheDialogOpen) {
  SampleDlg dlg;
  // The message box comes up inside the first Press(IDOK), while the dialog's own script is still
  // under way, so its answer has to be queued before DoModal starts.
  responder().ExpectMessageText("integer").Answer(IDOK);
  bool stillOpen = false;
  responder()
      .ExpectDialog(100)
      .SetText(109, "")
      .Press(IDOK)
      .Call([&](plat::ui::ModalTarget& t) { stillOpen = t.IsOpen(); })
      .SetText(109, "12")
      .Press(IDOK);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(dlg.count, 12);
}

// Pins down which program writes notify: setting an edit's text raises EN_CHANGE, while SetCurSel
// on a list or combo box raises no selection change. Handlers that write to controls depend on
// this difference.
TEST_F(UiDialogs, NotificationsFollowTheFramework) {
  SampleDlg dlg;
  // A dialog made with Create runs OnInitDialog as a modal one does, but returns at once and stays
  // until DestroyWindow.
  ASSERT_TRUE(dlg.Create(100));
  int base = dlg.nameChanges;  // OnInitDialog's own write already counted
  EXPECT_GE(base, 1);
  dlg.SetDlgItemText(101, "programmatic");
  EXPECT_EQ(dlg.nameChanges, base + 1);  // edits notify on program writes too
  auto* list = static_cast<CListBox*>(dlg.GetDlgItem(108));
  list->SetCurSel(1);
  EXPECT_EQ(dlg.listChanges, 0);  // lists do not
  auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(107));
  combo->SetCurSel(0);
  EXPECT_EQ(dlg.comboChanges, 0);
  EXPECT_TRUE(dlg.DestroyWindow());
  EXPECT_EQ(dlg.m_hWnd, nullptr);
}

// Goes through the controls of template 100 one kind at a time and checks return values as well as
// effects, above all for indexes and positions out of range.
TEST_F(UiDialogs, ControlsAnswerByIdLikeTheFramework) {
  SampleDlg dlg;
  ASSERT_TRUE(dlg.Create(100));
  auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(107));
  EXPECT_EQ(combo->GetCount(), 3);
  // A start index of -1 searches from the top. "g" opens "Gamma" at index 2, while "et" occurs
  // only inside "Beta" and so finds nothing.
  EXPECT_EQ(combo->FindString(-1, "g"), 2);       // begins with, letter case ignored
  EXPECT_EQ(combo->FindString(-1, "et"), CB_ERR);
  EXPECT_EQ(combo->FindStringExact(-1, "BETA"), 1);
  EXPECT_EQ(combo->SelectString(-1, "al"), 0);
  CString text;
  combo->GetLBText(0, text);
  EXPECT_EQ(text, "Alpha");
  EXPECT_EQ(combo->SetItemData(1, 77), CB_OKAY);
  EXPECT_EQ(combo->GetItemData(1), 77u);
  // An index past the end does two things: it returns CB_ERR and it clears the selection that
  // SelectString had made on entry 0, which is why GetCurSel gives -1 next.
  EXPECT_EQ(combo->SetCurSel(9), CB_ERR);
  EXPECT_EQ(combo->GetCurSel(), -1);

  auto* list = static_cast<CListBox*>(dlg.GetDlgItem(108));
  list->SetSel(0);
  list->SetSel(2);
  EXPECT_EQ(list->GetSelCount(), 2);
  int sel[4] = {};
  // The first argument is the room in the buffer and the result is how many entries were filled.
  // With rows 0 and 2 selected, sel starts with 0, 2 and the rest stays untouched.
  EXPECT_EQ(list->GetSelItems(4, sel), 2);
  EXPECT_EQ(sel[1], 2);
  // DeleteString returns the number of strings left, here 3 - 1 = 2, and not the index that was
  // removed.
  EXPECT_EQ(list->DeleteString(0), 2);
  EXPECT_EQ(list->DeleteString(5), LB_ERR);

  auto* spin = static_cast<CSpinButtonCtrl*>(dlg.GetDlgItem(110));
  // The range comes before the position, since SetPos clamps to the range in force.
  // UDS_SETBUDDYINT then ties the spin to edit 109 in both directions.
  spin->SetRange32(0, 10);
  spin->SetPos(4);
  CString buddy;
  dlg.GetDlgItemText(109, buddy);
  EXPECT_EQ(buddy, "4");  // the buddy edit shows the position
  dlg.SetDlgItemText(109, "8");
  EXPECT_EQ(spin->GetPos(), 8);  // and is read back from it
  spin->SetPos(50);
  EXPECT_EQ(spin->GetPos(), 10);  // clamped

  auto* progress = static_cast<CProgressCtrl*>(dlg.GetDlgItem(112));
  // PBM_SETRANGE packs both bounds in one value, the lower in the low word and the upper in the
  // high word: 0 to 50.
  progress->SendMessage(PBM_SETRANGE, 0, MAKELONG(0, 50));
  progress->SetStep(20);
  progress->StepIt();
  progress->StepIt();
  EXPECT_EQ(progress->GetPos(), 40);
  // The two steps before gave 40. One more makes 60, which is 10 beyond the upper bound of 50, so
  // the bar starts over and stands at 10.
  progress->StepIt();  // past the end: wraps
  EXPECT_EQ(progress->GetPos(), 10);

  auto* slider = static_cast<CSliderCtrl*>(dlg.GetDlgItem(111));
  slider->SetRange(5, 15);
  slider->SetPos(99);
  EXPECT_EQ(slider->GetPos(), 15);

  EXPECT_FALSE(dlg.GetDlgItem(113)->IsWindowEnabled());
  dlg.GetDlgItem(113)->EnableWindow(TRUE);
  EXPECT_TRUE(dlg.GetDlgItem(113)->IsWindowEnabled());
  dlg.GetDlgItem(113)->ShowWindow(SW_HIDE);
  EXPECT_FALSE(dlg.GetDlgItem(113)->IsWindowVisible());

  // The first two arguments bound the group and the third is the button to check. The others
  // within the bounds are cleared, so the query returns a single id.
  dlg.CheckRadioButton(104, 106, 105);
  EXPECT_EQ(dlg.GetCheckedRadioButton(104, 106), 105);
  // The parameter is unsigned, so -5 travels as a large UINT. It is written and read as a signed
  // number by default, and the cast to int on the way back restores -5.
  dlg.SetDlgItemInt(109, UINT(-5));
  BOOL ok = FALSE;
  EXPECT_EQ(int(dlg.GetDlgItemInt(109, &ok)), -5);
  EXPECT_TRUE(ok);
  dlg.DestroyWindow();
}

// With nothing queued, a modal dialog would wait for a user who is not there. The responder
// records one failure that names the template and cancels the dialog, so the run goes on.
TEST_F(UiDialogs, AnUnexpectedModalFailsAtOnceWithCancel) {
  // Failures raised while this object lives are collected for inspection and do not fail the test
  // itself, so it has to exist before DoModal.
  CaptureFailures capture;
  SampleDlg dlg;
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  ASSERT_EQ(capture.messages().size(), 1u);
  EXPECT_TRUE(capture.Any("unexpected dialog template 100"));
  EXPECT_EQ(dlg.name, "initial");
}

// A script that ends without a button press leaves nothing to close the window. The responder then
// reports it and cancels, and DoModal returns IDCANCEL as if the user had given up.
TEST_F(UiDialogs, StepsThatLeaveTheDialogOpenFailAndCancelIt) {
  CaptureFailures capture;
  SampleDlg dlg;
  responder().ExpectDialog(100).SetText(101, "x");
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_TRUE(capture.Any("still open after its scripted steps"));
}

// The templates are assembled in memory because the script parser already refuses an unknown class
// and a repeated id. This way the checks made while the dialog is being built are reached as well.
TEST_F(UiDialogs, BadTemplatesAreReportedWithTemplateAndId) {
  auto lib = std::make_shared<plat::res::ResourceLibrary>();
  lib->name = "handmade";
  auto addDialog = [&](int id, std::vector<plat::res::ControlTemplate> controls) {
    plat::res::DialogTemplate d;
    d.id = id;
    d.w = 100;
    d.h = 50;
    d.controls = std::move(controls);
    lib->dialogs[id] = d;
  };
  plat::res::ControlTemplate grid;
  grid.cls = "GRID";
  grid.id = 301;
  grid.line = 4;
  addDialog(300, {grid});
  plat::res::ControlTemplate e1;
  e1.cls = "EDIT";
  e1.id = 401;
  // The same control is added twice, so the second 401 clashes with the first.
  addDialog(400, {e1, e1});
  plat::ui::RegisterResourceLibrary(lib);

  // Pairs a template id with the pieces of text its failure has to contain: the template, the
  // control where there is one, and the cause.
  struct Case {
    UINT templateId;
    std::vector<std::string> mentions;
  } cases[] = {
      {999, {"dialog template 999", "no registered resource library"}},
      {300, {"dialog template 300", "control 301", "unknown control class \"GRID\""}},
      {400, {"dialog template 400", "duplicate control id 401"}},
  };
  for (auto& c : cases) {
    // Declared inside the loop so that each case sees just its own failures; one capture for all
    // would let an earlier case satisfy a later one.
    CaptureFailures capture;
    responder().ExpectDialog(int(c.templateId)).Press(IDOK);
    CDialog dlg(c.templateId);
    // A dialog that could not be built gives -1, which differs from IDCANCEL, the result when a
    // window did open and was cancelled.
    EXPECT_EQ(dlg.DoModal(), -1) << c.templateId;
    for (auto& m : c.mentions) EXPECT_TRUE(capture.Any(m)) << "no failure mentions: " << m;
  }
}

// The first script uses an unknown control class and the second repeats id 5. Each must throw, and
// the text of the exception must carry the file name passed beside the script.
TEST_F(UiDialogs, TheParserRefusesBadScriptsWithFileAndLine) {
  const char* bad[] = {
      "DIALOG 1 0 0 10 10 \"x\"\nCONTROL GRID 5 0 0 1 1 \"\"\nEND\n",
      "DIALOG 1 0 0 10 10 \"x\"\nCONTROL EDIT 5 0 0 1 1 \"\"\nCONTROL EDIT 5 0 0 1 1 \"\"\nEND\n",
  };
  for (const char* text : bad) {
    try {
      plat::res::ParseResourceScript(text, "bad.rc");
      // Reached only if the parser returned without throwing.
      ADD_FAILURE() << "accepted: " << text;
    } catch (const plat::res::ResourceError& e) {
      EXPECT_NE(std::string(e.what()).find("bad.rc"), std::string::npos) << e.what();
    }
  }
}

// GetDlgItem hands out a non-null object for an unknown id. Calls on it have no effect and reads
// come back empty, while the recorded failure names both the template and the id, so a caller that
// does not test for null keeps running.
TEST_F(UiDialogs, AMissingControlIdIsReportedNotACrash) {
  SampleDlg dlg;
  ASSERT_TRUE(dlg.Create(100));
  // Starts after Create, so that what it holds comes from the lookup and the calls that follow.
  CaptureFailures capture;
  CWnd* missing = dlg.GetDlgItem(4242);
  ASSERT_NE(missing, nullptr);
  missing->SetWindowText("ignored");
  missing->EnableWindow(FALSE);
  CString t;
  missing->GetWindowText(t);
  EXPECT_EQ(t, "");
  EXPECT_TRUE(capture.Any("template 100"));
  EXPECT_TRUE(capture.Any("no control with id 4242"));
  dlg.DestroyWindow();
}

// The expectation matches on the text of the box, and its answer becomes the return value of
// MessageBox, with no window waiting for a click.
TEST_F(UiDialogs, MessageBoxesAreAnsweredThroughTheResponder) {
  responder().ExpectMessageText("Drop it?").Answer(IDNO);
  SampleDlg dlg;
  ASSERT_TRUE(dlg.Create(100));
  EXPECT_EQ(dlg.MessageBox("Drop it?", "Question", MB_YESNO | MB_ICONQUESTION), IDNO);
  dlg.DestroyWindow();
}

// The scripted path has no extension, so the default "txt" given to the constructor is appended:
// "out/report" becomes "out/report.txt". File name, title and extension are then all taken from
// that completed path.
TEST_F(UiDialogs, FileDialogsTakeTheScriptedPath) {
  responder().ExpectFileDialog().Path(path("out/report"));
  CFileDialog save(FALSE, "txt", nullptr, OFN_OVERWRITEPROMPT, "Text (*.txt)|*.txt|All (*.*)|*.*||");
  EXPECT_EQ(save.DoModal(), IDOK);
  EXPECT_EQ(save.GetPathName(), (path("out/report.txt")).c_str());
  EXPECT_EQ(save.GetFileName(), "report.txt");
  EXPECT_EQ(save.GetFileTitle(), "report");
  EXPECT_EQ(save.GetFileExt(), "txt");
  responder().ExpectFileDialog();  // no path: the user cancelled
  CFileDialog open(TRUE);
  EXPECT_EQ(open.DoModal(), IDCANCEL);
}

// The worker hands over a function and waits for its result, so the GUI thread has to keep
// handling events meanwhile.
TEST_F(UiDialogs, RunOnUiThreadReachesTheGuiThreadFromAWorker) {
  const auto gui = std::this_thread::get_id();
  std::atomic<bool> done{false};
  std::thread::id ranOn;
  int value = 0;
  std::thread worker([&] {
    value = plat::ui::RunOnUiThread([&] {
      ranOn = std::this_thread::get_id();
      return 6 * 7;
    });
    done = true;
  });
  // Pumping must come before join. Joining first would block the GUI thread on a worker that is
  // itself waiting for the GUI thread.
  plat::ui::PumpUntil([&] { return done.load(); });
  worker.join();
  // value and ranOn are plain variables. They are read after join, which orders the worker's
  // writes before these reads.
  EXPECT_EQ(value, 42);
  EXPECT_EQ(ranOn, gui);
  // On the GUI thread itself the call is direct: no deadlock, same thread.
  std::thread::id direct;
  EXPECT_EQ(plat::ui::RunOnUiThread([&] {
              direct = std::this_thread::get_id();
              return 1;
            }),
            1);
  EXPECT_EQ(direct, gui);
}

// DoModal may be called from any thread here: the window and its scripted steps run on the GUI
// thread, while the calling worker is held until the result is there.
TEST_F(UiDialogs, AModalAskedForOnAWorkerRunsOnTheGuiThread) {
  const auto gui = std::this_thread::get_id();
  std::thread::id shownOn;
  responder()
      .ExpectDialog(100)
      .Call([&](plat::ui::ModalTarget&) { shownOn = std::this_thread::get_id(); })
      .SetText(101, "from a worker")
      .Press(IDOK);
  SampleDlg dlg;
  std::atomic<bool> done{false};
  INT_PTR result = 0;
  std::thread worker([&] {
    // The worker writes result and then sets done; the test reads result after join, so only done
    // needs to be atomic.
    result = dlg.DoModal();
    done = true;
  });
  plat::ui::PumpUntil([&] { return done.load(); });
  worker.join();
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(shownOn, gui);
  EXPECT_EQ(dlg.name, "from a worker");
}

// The cursor override is bound to the lifetime of the object, so the inner block ends it.
// Afterwards there must be no override left at all, not merely another shape.
TEST_F(UiDialogs, WaitCursorShowsWhileHeld) {
  {
    CWaitCursor wait;
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  }
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Checks the file's place, its size and that something was drawn. The size is compared with the
// window including its frame, so a picture of the client area alone would fail.
TEST_F(UiDialogs, ScreenshotShowsTheDialogAndItsFrame) {
  const std::string shots = UseScreenshotDir();
  SampleDlg dlg;
  std::string file;
  QSize frame;
  responder()
      .ExpectDialog(100)
      .SetText(101, "bkuser")
      .Call([&](plat::ui::ModalTarget& t) {
        file = t.Screenshot("sample-dialog");
        // The frame is measured inside the step, because the window no longer exists once DoModal
        // has returned.
        if (QWidget* w = QApplication::activeModalWidget()) frame = w->frameGeometry().size();
      })
      .Press(IDOK);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(file, shots + "/sample-dialog.png");
  QImage img(QString::fromStdString(file));
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(img.size(), frame);  // the frame the platform puts around the window is in the picture
  // Rendered glyphs: dark pixels where the labels are.
  int dark = 0;
  // Each comparison adds 0 or 1, so dark ends as the number of pixels with a grey value below 80.
  // An empty background has too few of them to pass 200.
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) dark += qGray(img.pixel(x, y)) < 80;
  EXPECT_GT(dark, 200) << file;
}

TEST_F(UiDialogs, AScreenshotIsDrawnAfreshWithItsFrameAndShowsNothingOfTheWindowsBehind) {
  UseScreenshotDir();
  // A loud window behind the dialog, where its frame lies.
  QWidget behind;
  behind.setAutoFillBackground(true);
  QPalette loud = behind.palette();
  // The dialog itself uses no pure magenta, so any such pixel in the picture can only have come
  // from the window behind.
  loud.setColor(QPalette::Window, QColor(255, 0, 255));
  behind.setPalette(loud);
  behind.setGeometry(0, 0, 1000, 700);
  behind.show();
  behind.repaint();
  QApplication::processEvents();
  SampleDlg dlg;
  std::vector<QImage> shots;
  QRect frame, inner;
  responder()
      .ExpectDialog(100)
      .Call([&](plat::ui::ModalTarget& t) {
        QWidget* w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr);
        // Puts the dialog inside the area the loud window covers. The two rectangles are read
        // after the move, so they describe the window as it is photographed.
        w->move(100, 100);
        frame = w->frameGeometry();
        inner = w->geometry();
        // Screenshot returns the path of the file it wrote, and each image is loaded at once. Two
        // names keep the second picture from replacing the first.
        for (const char* name : {"fresh-1", "fresh-2"}) shots.emplace_back(QString::fromStdString(t.Screenshot(name)));
      })
      .Press(IDOK);
  dlg.DoModal();
  // An ASSERT inside the Call step leaves just that lambda and not the test, so the number of
  // pictures is checked again before the first is used.
  ASSERT_EQ(shots.size(), 2u);
  const QImage& img = shots[0];
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(img.size(), frame.size());
  EXPECT_EQ(img, shots[1]) << "the same window gives the same picture";
  int behindPixels = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) behindPixels += img.pixel(x, y) == qRgb(255, 0, 255);
  EXPECT_EQ(behindPixels, 0);
  // The frame's top rows are one colour, the frame's.
  const int top = inner.top() - frame.top();
  // top is the height of the frame above the client area. On a platform without a frame it is 0
  // and the loop checks nothing.
  for (int y = 0; y < top; ++y)
    for (int x = 0; x < img.width(); ++x) ASSERT_EQ(img.pixel(x, y), img.pixel(0, 0)) << x << "," << y;
}

// Covers both sources of the folder: one already named in the environment is returned unchanged,
// and with the variable unset the test's own "shots" folder is used and written into the variable.
TEST_F(UiDialogs, ScreenshotsGoWhereTheRunSaysAndStay) {
  // A run that names a folder keeps it: the test neither replaces nor removes it.
  const std::string chosen = path("chosen by the run");
  SetEnv("TAMBER_SCREENSHOTS", chosen);
  EXPECT_EQ(UseScreenshotDir(), chosen);
  EXPECT_EQ(std::getenv("TAMBER_SCREENSHOTS"), chosen);
  SampleDlg dlg;
  std::string file;
  responder().ExpectDialog(100).Call([&](plat::ui::ModalTarget& t) { file = t.Screenshot("kept"); }).Press(IDCANCEL);
  dlg.DoModal();
  EXPECT_EQ(file, chosen + "/kept.png");
  // The picture must still be on disk after the dialog has closed.
  EXPECT_TRUE(std::filesystem::exists(file));
  // Without a folder named, the test's own folder takes the pictures.
  UnsetEnv("TAMBER_SCREENSHOTS");
  EXPECT_EQ(UseScreenshotDir(), path("shots"));
  EXPECT_EQ(std::getenv("TAMBER_SCREENSHOTS"), path("shots"));
}

// Four uses of the ampersand: a mnemonic in 131, a doubled one in 133, one kept literal by
// SS_NOPREFIX in 134, and the one on the button. Edit 132 stands right after label 131 because the
// mnemonic of a label belongs to the control that follows it.
const char* kLabels = R"(DIALOG 130 0 0 200 60 "Logon"
FONT 8 "MS Sans Serif"
CONTROL STATIC 131 7 7 60 10 "&Username:"
CONTROL EDIT 132 70 5 100 12 "" WS_TABSTOP
CONTROL STATIC 133 7 22 60 10 "Fish && Chips"
CONTROL STATIC 134 7 37 60 10 "50&off" SS_NOPREFIX
CONTROL BUTTON 1 110 40 50 14 "&OK" BS_DEFPUSHBUTTON
END
)";

// Looks through all top-level windows for a label carrying the id and returns the first, or null.
// Ids are unique within one dialog only, so no second dialog with the same id may be open. A label
// without the property reads as 0, so 0 cannot be searched for.
QLabel* LabelOf(int id) {
  for (QWidget* top : QApplication::topLevelWidgets())
    for (QLabel* l : top->findChildren<QLabel*>())
      if (l->property("plat_id").toInt() == id) return l;
  return nullptr;
}

// How a label of that text looks when "&" is taken literally.
QImage LiteralLook(QLabel* like, const QString& text) {
  // A QLabel without a buddy draws "&" as it stands, which gives the reference picture. Sharing
  // the parent and copying font, alignment, wrapping and size leaves the text as the one thing
  // that can differ. The label is destroyed on return and does not remain in the dialog.
  QLabel plain(text, like->parentWidget());
  plain.setFont(like->font());
  plain.setAlignment(like->alignment());
  plain.setWordWrap(like->wordWrap());
  plain.resize(like->size());
  return plain.grab().toImage();
}

// Pictures are compared because the text of a label does not tell how its ampersand is drawn.
// Label 131 must differ from the literal look, while 133 and 134 must match theirs.
TEST_F(UiDialogs, LabelsTakeTheMnemonicLikeButtons) {
  Register(kLabels, "labels");
  CDialog dlg(130);
  ASSERT_TRUE(dlg.Create(130));
  QLabel* user = LabelOf(131);
  QLabel* fish = LabelOf(133);
  QLabel* off = LabelOf(134);
  ASSERT_TRUE(user && fish && off);
  // The mnemonic moves the focus to the control after the label.
  ASSERT_NE(user->buddy(), nullptr);
  EXPECT_EQ(user->buddy()->property("plat_id").toInt(), 132);
  EXPECT_NE(user->grab().toImage(), LiteralLook(user, "&Username:"));
  EXPECT_EQ(fish->grab().toImage(), LiteralLook(fish, "Fish & Chips"));  // "&&" shows one "&"
  EXPECT_EQ(off->buddy(), nullptr);
  EXPECT_EQ(off->grab().toImage(), LiteralLook(off, "50&off"));  // no prefix: as written
  CString text;
  dlg.GetDlgItemText(131, text);
  EXPECT_EQ(text, "&Username:");  // the text reads back as written
  dlg.DestroyWindow();
}

}  // namespace

namespace {
// Template 140 supplies a multi-line edit, an icon field and a text label; the list test uses it
// merely as a parent window.
const char* kPanesScript = R"(DIALOG 140 0 0 200 120 "Panes"
CONTROL EDIT 141 5 5 190 60 "" ES_MULTILINE WS_VSCROLL
CONTROL STATIC 142 5 70 20 20 "" SS_ICON
CONTROL STATIC 143 30 70 160 10 "label"
END
)";
}  // namespace

// The limit also applies to text set by the program. Text over it is cut and reported once through
// EN_MAXTEXT, and text within it passes silently.
TEST_F(UiDialogs, AMultiLineEditCutsTextBeyondItsLimitAndSaysSo) {
  Register(kPanesScript, "panes");
  CDialog dlg;
  ASSERT_TRUE(dlg.Create(140));
  int full = 0;
  plat::ui::OnNotify(&dlg, 141, EN_MAXTEXT, [&] { ++full; });
  auto* edit = static_cast<CEdit*>(dlg.GetDlgItem(141));
  edit->SetWindowText("no limit set: any length");
  EXPECT_EQ(full, 0);
  edit->SetLimitText(10);
  EXPECT_EQ(edit->GetLimitText(), 10u);
  // Ten characters against a limit of ten: the limit itself still fits, so nothing is cut and
  // nothing reported.
  edit->SetWindowText("0123456789");
  EXPECT_EQ(full, 0);
  // Thirteen characters: the first ten stay, "abc" is dropped, and the one cut gives one
  // notification however many characters were lost.
  edit->SetWindowText("0123456789abc");
  EXPECT_EQ(full, 1);
  CString text;
  edit->GetWindowText(text);
  EXPECT_EQ(text.str(), "0123456789");
  // Zero does not mean that no text is allowed; it sets the limit back to the largest one for a
  // multi-line edit.
  edit->SetLimitText(0);
  EXPECT_EQ(edit->GetLimitText(), plat::ui::kMultiLineEditMaximum);
  EXPECT_TRUE(dlg.DestroyWindow());
}

TEST_F(UiDialogs, SystemIconsFontsAndTextExtents) {
  Register(kPanesScript, "panes");
  CDialog dlg;
  ASSERT_TRUE(dlg.Create(140));
  auto* icon = static_cast<CStatic*>(dlg.GetDlgItem(142));
  // An id that is no system icon gives null and no substitute picture.
  EXPECT_EQ(plat::ui::SystemIcon(12345), nullptr);
  for (int id : {IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK}) {
    HICON h = plat::ui::SystemIcon(id);
    ASSERT_NE(h, nullptr);
    icon->SetIcon(h);
    EXPECT_EQ(icon->GetIcon(), h);
    // The window handle converts to the Qt widget behind the control, which lets the test see that
    // a picture really arrived there and not just that the handle was stored.
    auto* label = static_cast<QLabel*>(static_cast<QWidget*>(icon->GetSafeHwnd()));
    EXPECT_FALSE(label->pixmap().isNull()) << id;
  }
  CWnd* label = dlg.GetDlgItem(143);
  CFont font;
  // With no such face installed, the pitch and family flags have to decide the choice of font.
  font.CreateFont(14, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                  PROOF_QUALITY, FIXED_PITCH | FF_MODERN, "No Such Face At All");
  label->SetFont(&font);
  // Created after SetFont, so that the measurements use the label's new font.
  CClientDC dc(label);
  // In a proportional font four "i" are much narrower than four "W"; equal widths show that the
  // replacement font has a fixed pitch.
  const CSize narrow = dc.GetTextExtent("iiii"), wide = dc.GetTextExtent("WWWW");
  EXPECT_EQ(narrow.cx, wide.cx) << "a fixed pitch face, even when the named one is missing";
  EXPECT_GT(narrow.cx, 0);
  // Eight characters should be twice as wide as four, with one pixel allowed for rounding.
  EXPECT_NEAR(dc.GetTextExtent("WWWWWWWW").cx, 2 * wide.cx, 1);
  // The second argument limits the measurement to the first four of the eight characters.
  EXPECT_EQ(dc.GetTextExtent("WWWWWWWW", 4).cx, wide.cx);
  EXPECT_TRUE(dlg.DestroyWindow());
}

namespace {
// The controls are out of numeric order on purpose: EDIT 156 stands just before SPIN 154 so that
// it becomes its buddy. Cancel is the only button, which is why the test ends with IDCANCEL.
const char* kKindsScript = R"(DIALOG 150 0 0 220 120 "Kinds"
CONTROL EDIT 151 5 5 100 12 "" WS_TABSTOP
CONTROL COMBO 152 5 20 100 60 "" CBS_DROPDOWN
CONTROL ANIMATE 153 110 5 40 40 ""
CONTROL EDIT 156 5 40 40 12 "" ES_NUMBER
CONTROL SPIN 154 45 40 10 12 "" UDS_AUTOBUDDY UDS_SETBUDDYINT
CONTROL SLIDER 155 5 60 100 15 ""
CONTROL BUTTON 2 165 100 50 14 "Cancel"
END
)";

// Limits its texts, and records each scroll with what came as the bar.
class KindsDlg : public CDialog {
 public:
  KindsDlg() : CDialog(150) {}
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, 151, name);
    // DDV_MaxChars applies to the control exchanged just before it, so each of these calls must
    // stay directly below the DDX call for the same control.
    DDV_MaxChars(dx, name, 8);
    DDX_CBString(dx, 152, pick);
    DDV_MaxChars(dx, pick, 5);
  }
  // Both directions write to one list, so the order of scrolls across different controls is kept.
  void OnHScroll(UINT, UINT, CScrollBar* bar) override { Record(bar); }
  void OnVScroll(UINT, UINT, CScrollBar* bar) override { Record(bar); }
  void Record(CScrollBar* bar) {
    // Going through CWnd* makes the cast a real check of the object at run time. A null bar, an
    // object of another class or one with another parent is recorded as -1, which no control id in
    // the template matches.
    CWnd* w = bar;
    scrolled.push_back(dynamic_cast<CScrollBar*>(w) && w->GetParent() == this ? w->GetDlgCtrlID() : -1);
  }
  CString name, pick;
  std::vector<int> scrolled;
};
}  // namespace

// GetDlgItem answers with the class of the control's kind, so the framework's
// own calls reach each control as what it is.
TEST_F(UiDialogs, EachKindOfControlIsReachedAsItsOwnClass) {
  Register(kKindsScript, "kinds");
  KindsDlg dlg;
  responder()
      .ExpectDialog(150)
      .Call([&](plat::ui::ModalTarget&) {
        // DDV_MaxChars limits an edit and the edit of a combo box alike.
        EXPECT_EQ(static_cast<CEdit*>(dlg.GetDlgItem(151))->GetLimitText(), 8u);
        // The limit of the combo box is read from the Qt widget, since it belongs to the line edit
        // inside it. A drop-down list without an edit would have none and stop here.
        auto* combo = qobject_cast<QComboBox*>(static_cast<QWidget*>(dlg.GetDlgItem(152)->GetSafeHwnd()));
        ASSERT_TRUE(combo && combo->lineEdit());
        EXPECT_EQ(combo->lineEdit()->maxLength(), 5);
        auto* animation = dynamic_cast<CAnimateCtrl*>(dlg.GetDlgItem(153));
        ASSERT_NE(animation, nullptr);
        EXPECT_TRUE(animation->Open(4));
        EXPECT_EQ(animation->GetOpenClip(), 4u);
        auto* slider = qobject_cast<QSlider*>(static_cast<QWidget*>(dlg.GetDlgItem(155)->GetSafeHwnd()));
        ASSERT_NE(slider, nullptr);
        // Moving the slider through Qt raises the first scroll, from 155. The Spin step after this
        // call raises the second, from 154.
        slider->setValue(40);
      })
      .Spin(154, 1)
      .Press(IDCANCEL);
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  // Each scroll came with a scroll bar of the control's id in the dialog.
  EXPECT_EQ(dlg.scrolled, (std::vector<int>{155, 154}));
}

namespace {

// A dialog whose tree and grid are members made over its client area: they
// outlive the window that holds them.
class HoldingDlg : public CDialog {
 public:
  // Built on template 100 but without a script of its own: the tree and the grid are added by code
  // in OnInitDialog.
  HoldingDlg() : CDialog(100) {}
  BOOL OnInitDialog() override {
    // The base call comes first. The controls below are created as children of this dialog's
    // window and are destroyed along with it, although the member objects live on.
    CDialog::OnInitDialog();
    tree.Create(WS_CHILD | WS_VISIBLE, CRect(5, 5, 100, 100), this, 120);
    tree.InsertItem("root");
    grid.Create(WS_CHILD | WS_VISIBLE, CRect(110, 5, 200, 100), this, 121);
    // Sizes are given as columns, then rows, so this is a grid of two columns and one row; cell
    // calls use the same order.
    grid.SetUp(2, 1);
    grid.SetCellText(0, 0, "cell");
    return TRUE;
  }
  CTreeCtrl tree;
  CMmtx grid;
};

TEST_F(UiDialogs, ATreeAndAGridOutliveTheDialogThatHeldThem) {
  auto dlg = std::make_unique<HoldingDlg>();
  plat::ui::ModalResponder::Instance().ExpectDialog(100).Press(2);
  EXPECT_EQ(dlg->DoModal(), IDCANCEL);
  // The window is gone: the controls answer as empty ones, and go without harm.
  EXPECT_EQ(dlg->tree.GetCount(), 0u);
  // The texts are held by the grid object itself and not just by its table, so they can still be
  // read, and also written, without a window.
  EXPECT_EQ(dlg->grid.GetCellText(0, 0), "cell");  // the grid keeps its cells
  dlg->grid.SetCellText(0, 0, "later");
  // Destroying the dialog object explicitly places the destructors of the orphaned tree and grid
  // inside the test.
  dlg.reset();
}

namespace {

// A tree that records each OnDeleteItem with the item's text and data.
class RecordingTree : public CTreeCtrl {
 public:
  std::vector<std::string> deleted;

 protected:
  // The item still answers for its text at the time of this call, so the entry can be put together
  // here; "b" with data 2 is recorded as "b=2".
  void OnDeleteItem(HTREEITEM item, DWORD_PTR data) override {
    deleted.push_back(GetItemText(item).str() + "=" + std::to_string(data));
  }
};

// Lists the direct children of an item in order as "text=data". A null handle from the tree ends
// the walk, so an item without children gives an empty list.
std::vector<std::string> Children(const CTreeCtrl& tree, HTREEITEM parent) {
  std::vector<std::string> out;
  for (HTREEITEM c = tree.GetChildItem(parent); c; c = tree.GetNextSiblingItem(c))
    out.push_back(tree.GetItemText(c).str() + "=" + std::to_string(tree.GetItemData(c)));
  return out;
}

}  // namespace

// Mixes inserts, deletes and sibling walks, so that any order the tree might remember between
// calls has to be kept in step with the changes.
TEST_F(UiDialogs, ATreeWalksAppendsAndDeletesItsChildrenInOrder) {
  RecordingTree tree;
  ASSERT_TRUE(tree.Create(0, CRect(0, 0, 200, 200), nullptr, 9));
  HTREEITEM root = tree.InsertItem("root");
  // The last three arguments are the item's data, its parent and the place among the siblings. The
  // data counts only because the mask includes TVIF_PARAM.
  HTREEITEM a = tree.InsertItem(TVIF_TEXT | TVIF_PARAM, "a", 0, 0, 0, 0, 1, root, TVI_LAST);
  // Appends several items in one call and returns their handles in the given order: more[0] is
  // "b", more[1] is "c" and more[2] is "d".
  const std::vector<HTREEITEM> more = tree.plat_AppendItems(root, {{"b", 2}, {"c", 3}, {"d", 4}});
  ASSERT_EQ(more.size(), 3u);
  EXPECT_EQ(Children(tree, root), (std::vector<std::string>{"a=1", "b=2", "c=3", "d=4"}));
  EXPECT_EQ(tree.GetParentItem(more[1]), root);
  int image = 0, selected = 0;
  ASSERT_TRUE(tree.GetItemImage(more[0], image, selected));
  EXPECT_EQ(image, -1);  // as InsertItem without TVIF_IMAGE
  // Inserting after an item, and walks both ways after changes in between.
  HTREEITEM ab = tree.InsertItem(TVIF_TEXT | TVIF_PARAM, "ab", 0, 0, 0, 0, 5, root, a);
  EXPECT_EQ(tree.GetNextSiblingItem(a), ab);
  EXPECT_EQ(tree.GetNextSiblingItem(ab), more[0]);
  // From here on more[0] is a dead handle and must not be used again; its neighbours "ab" and "c"
  // have to close up in both directions.
  EXPECT_TRUE(tree.DeleteItem(more[0]));
  EXPECT_EQ(tree.GetNextSiblingItem(ab), more[1]);
  EXPECT_EQ(tree.GetPrevSiblingItem(more[1]), ab);
  EXPECT_EQ(tree.GetPrevSiblingItem(a), nullptr);
  EXPECT_EQ(tree.GetNextSiblingItem(more[2]), nullptr);
  EXPECT_EQ(tree.deleted, (std::vector<std::string>{"b=2"}));
  // A subtree goes children first, the last child first, then its parent.
  tree.InsertItem(TVIF_TEXT | TVIF_PARAM, "c1", 0, 0, 0, 0, 31, more[1], TVI_LAST);
  tree.InsertItem(TVIF_TEXT | TVIF_PARAM, "c2", 0, 0, 0, 0, 32, more[1], TVI_LAST);
  // Drops the entry for "b", so that the list below covers DeleteAllItems alone.
  tree.deleted.clear();
  EXPECT_TRUE(tree.DeleteAllItems());
  EXPECT_EQ(tree.deleted,
            (std::vector<std::string>{"d=4", "c2=32", "c1=31", "c=3", "ab=5", "a=1", "root=0"}));
  EXPECT_EQ(tree.GetCount(), 0u);
  // Many children: a walk reaches each once, in order.
  root = tree.InsertItem("many");
  std::vector<std::pair<std::string, LPARAM>> rows;
  for (int i = 0; i < 5000; ++i) rows.emplace_back("n" + std::to_string(i), LPARAM(i));
  tree.plat_AppendItems(root, rows);
  int seen = 0;
  // The data equals the position, so comparing it with seen proves order and completeness
  // together: a skipped or repeated item breaks the comparison at that point.
  for (HTREEITEM c = tree.GetChildItem(root); c; c = tree.GetNextSiblingItem(c)) EXPECT_EQ(int(tree.GetItemData(c)), seen++);
  EXPECT_EQ(seen, 5000);
  tree.DestroyWindow();
}

namespace {

// A tree that records, as each item is deleted, its text and its parent's
// (or "-" at the top).
class ParentRecordingTree : public CTreeCtrl {
 public:
  std::vector<std::string> deleted;

 protected:
  // Asks for the parent during the notification, which works only while the item is still
  // attached. An item at the top has no parent and is recorded with "-", as in "top<-".
  void OnDeleteItem(HTREEITEM item, DWORD_PTR) override {
    HTREEITEM parent = GetParentItem(item);
    deleted.push_back(GetItemText(item).str() + "<" + (parent ? GetItemText(parent).str() : std::string("-")));
  }
};

}  // namespace

// Every way of deleting items tells of each while its subtree is still whole
// (its parent still known), children first and the last child first; the
// caret goes with its item and the rest of the tree stays.
TEST_F(UiDialogs, ATreeTellsOfEachDeletedItemWhileItsSubtreeIsWhole) {
  ParentRecordingTree tree;
  ASSERT_TRUE(tree.Create(0, CRect(0, 0, 200, 200), nullptr, 9));
  // Builds six items: "top" with "a" and "b" below it, "a1" and "a2" below "a", and "other" beside
  // "top". It returns the two handles the deletions start from.
  auto build = [&] {
    HTREEITEM top = tree.InsertItem("top");
    HTREEITEM a = tree.InsertItem("a", top);
    tree.InsertItem("a1", a);
    tree.InsertItem("a2", a);
    tree.InsertItem("b", top);
    tree.InsertItem("other");
    return std::pair{top, a};
  };
  struct Case {
    const char* how;
    std::vector<std::string> told;
    UINT left;  // items still in the tree
  };
  // The counts left follow from the six items: deleting "a" takes three and leaves 3, resetting
  // "top" takes its four descendants and leaves 2, and deleting all leaves 0.
  const std::vector<Case> cases = {
      {"item", {"a2<a", "a1<a", "a<top"}, 3},
      {"collapse-reset", {"b<top", "a2<a", "a1<a", "a<top"}, 2},
      {"all", {"other<-", "b<top", "a2<a", "a1<a", "a<top", "top<-"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // Removes what the case before left behind, so that each case starts from the same six items.
    tree.DeleteAllItems();
    auto [top, a] = build();
    // The second child of "a" lies in the part that every case deletes. Selecting it makes the
    // later check for no selection meaningful in all three.
    HTREEITEM a2 = tree.GetNextSiblingItem(tree.GetChildItem(a));
    ASSERT_TRUE(tree.SelectItem(a2));
    // Emptying the tree for this round also added entries, and these must not mix with the ones
    // being tested.
    tree.deleted.clear();
    const std::string how = c.how;
    // TVE_COLLAPSERESET does more than close the branch: it deletes the children of "top", while
    // "top" itself stays.
    const BOOL done = how == "item"             ? tree.DeleteItem(a)
                      : how == "collapse-reset" ? tree.Expand(top, TVE_COLLAPSE | TVE_COLLAPSERESET)
                                                : tree.DeleteAllItems();
    EXPECT_TRUE(done);
    EXPECT_EQ(tree.deleted, c.told);
    EXPECT_EQ(tree.GetCount(), c.left);
    EXPECT_EQ(tree.GetSelectedItem(), nullptr);
    // After deleting all there is no root item left to ask.
    if (c.left) {
      EXPECT_EQ(tree.GetItemText(tree.GetRootItem()), CString("top"));
      EXPECT_EQ(tree.GetItemText(tree.GetNextSiblingItem(tree.GetRootItem())), CString("other"));
    }
  }
  // A tree emptied can be filled again.
  build();
  EXPECT_EQ(tree.GetCount(), 6u);
  tree.DestroyWindow();
}

// The grid's table goes (with the window it is a child of) while one of its
// cells is being edited: the editor closes as the table is destroyed, and no
// end of edit is reported.
TEST_F(UiDialogs, AGridDestroyedWithItsWindowDuringAnEditReportsNoEnd) {
  HoldingDlg dlg;
  ASSERT_TRUE(dlg.Create(100));
  int ended = 0;
  CMmtx::Events events;
  events.editEnded = [&](long, long, CString*) { ++ended; };
  dlg.grid.SetEvents(events);
  auto* table = qobject_cast<QTableWidget*>(static_cast<QWidget*>(dlg.grid.GetSafeHwnd()));
  ASSERT_NE(table, nullptr);
  // The dialog must be visible and in front, or the cell editor could not take the focus, on whose
  // loss this test depends.
  dlg.ShowWindow(SW_SHOW);
  plat::ui::BringToTop(&dlg);
  table->setCurrentCell(0, 0);
  table->editItem(table->item(0, 0));
  auto* editor = table->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);  // its editor is open, with the focus
  editor->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), editor);
  // Deleting the table takes its open editor along. The closing editor loses the focus during
  // destruction, and that must not be passed on as the end of an edit.
  delete table;  // as the window it is a child of deletes it
  QApplication::processEvents();
  EXPECT_EQ(ended, 0);
  // The cell keeps its text in the grid object after the table is gone.
  EXPECT_EQ(dlg.grid.GetCellText(0, 0), "cell");
}

// The methods with the plat_ prefix act as a user would and so raise events, whereas the plain
// setters act for the owner. The expected list therefore holds no entry for the direct
// SetCellText.
TEST_F(UiDialogs, TheGridReportsTypedTextAndClicksAndOffersItsMenu) {
  CMmtx grid;
  ASSERT_TRUE(grid.Create(0, CRect(0, 0, 300, 200), nullptr, 7));
  grid.SetUp(3, 2);
  grid.SetColumnCheck(2);
  std::vector<std::string> events;
  CMmtx::Events e;
  e.textChanged = [&](long c, long r, CString* o, CString* n) {
    events.push_back("108 " + std::to_string(c) + "," + std::to_string(r) + " " + o->str() + ">" + n->str());
  };
  e.clicked = [&](long c, long r) { events.push_back("49 " + std::to_string(c) + "," + std::to_string(r)); };
  // The menu is filled afresh each time it opens. The handler also decides whether it may be used,
  // here only while row 1 is the single selected row.
  e.menuOpening = [&] {
    events.push_back("6");
    grid.AddMenuEntry("Insert", 0);
    grid.EnableMenu(grid.GetSelectedRows() == std::vector<long>{1});
  };
  e.menuEntry = [&](short id) { events.push_back("1 " + std::to_string(id)); };
  grid.SetEvents(e);
  grid.SetCellText(0, 0, "old");
  // The result tells whether the cell accepted the text. This is the one accepted entry, so just
  // one text change is recorded, with the old and the new text.
  EXPECT_TRUE(grid.plat_TypeText(0, 0, "new"));
  grid.SetCellEditable(1, 0, false);
  EXPECT_FALSE(grid.plat_TypeText(1, 0, "refused"));
  grid.SetCellEnabled(0, 1, false);
  EXPECT_FALSE(grid.plat_TypeText(0, 1, "refused"));
  EXPECT_FALSE(grid.plat_TypeText(2, 0, "a check column takes no text"));
  grid.plat_Click(2, 1);
  EXPECT_FALSE(grid.plat_ChooseMenuEntry(0, 0));  // the owner keeps the menu off on row 0
  // Opening the menu is reported for all three attempts, but only this one also reports an entry:
  // row 1 enables the menu and entry 0 exists.
  EXPECT_TRUE(grid.plat_ChooseMenuEntry(1, 0));
  EXPECT_FALSE(grid.plat_ChooseMenuEntry(1, 5));  // no such entry
  EXPECT_EQ(events, (std::vector<std::string>{"108 0,0 old>new", "49 2,1", "6", "6", "1 0", "6"}));
  EXPECT_TRUE(grid.SetCellBitmap(2, 0, CMmtx::kCheckMark));
  EXPECT_FALSE(grid.SetCellBitmap(1, 0, CMmtx::kCheckMark));  // not a check column
  // Rows move with inserts and deletes, with their item values.
  grid.SetRowItem(0, 11);
  grid.SetRowItem(1, 22);
  // The new row 1 pushes the row with 22 to index 2. Deleting row 0 then removes 11 and moves the
  // others up, so the new row with value 0 is first and 22 follows; 2 + 1 - 1 leaves 2 rows.
  grid.InsertRow(1);
  EXPECT_EQ(grid.GetRowItem(2), 22);
  grid.DeleteRow(0);
  EXPECT_EQ(grid.GetRowItem(0), 0);
  EXPECT_EQ(grid.GetRowItem(1), 22);
  EXPECT_EQ(grid.GetRowCount(), 2);
  // A cell's own list replaces its column's.
  CStringArray column, own;
  column.Add("A");
  own.Add("B");
  grid.SetColumnList(0, column);
  grid.SetCellList(0, 1, own);
  EXPECT_EQ(grid.GetCellList(0, 0), std::vector<CString>{CString("A")});
  EXPECT_EQ(grid.GetCellList(0, 1), std::vector<CString>{CString("B")});
}

// Cells changed while Changes live reach the view once each, as they stand
// when the last Changes ends; the grid answers from what it holds at once,
// and shows the changed cells first where the rows move or the view is asked.
TEST_F(UiDialogs, TheGridShowsTheCellsChangedUnderChangesOnceEachAsTheLastEnds) {
  CMmtx grid;
  ASSERT_TRUE(grid.Create(0, CRect(0, 0, 300, 200), nullptr, 7));
  grid.SetUp(3, 2);
  // The heading doubles as a mark: it lets the loop below find this grid's table among all the
  // widgets of the application.
  grid.SetColumnHeading(0, "held");
  // Two characters wide, so that the long text set later is sure to exceed the column.
  grid.SetColumnWidth(0, 2);
  QTableWidget* view = nullptr;
  for (QWidget* w : QApplication::allWidgets())
    if (auto* t = qobject_cast<QTableWidget*>(w); t && t->horizontalHeaderItem(0) && t->horizontalHeaderItem(0)->text() == "held")
      view = t;
  ASSERT_NE(view, nullptr);
  int heard = 0;
  QObject::connect(view, &QTableWidget::itemChanged, view, [&] { ++heard; });
  // Tells a cell whose item does not exist yet, "(none)", from one that exists but is empty.
  auto shown = [&](int r, int c) { return view->item(r, c) ? view->item(r, c)->text().toStdString() : "(none)"; };
  grid.SetCellText(0, 1, "below");
  // The write just before was made outside any Changes and reached the view directly, so the count
  // starts again from here.
  heard = 0;
  {
    CMmtx::Changes outer(grid);
    {
      CMmtx::Changes inner(grid);
      grid.SetCellText(0, 0, "first");
      grid.SetCellEditable(0, 0, false);
      grid.SetCellText(0, 0, "second");
      // Reads come from the grid's own cells and see the latest text, even while the view still
      // shows the old one.
      EXPECT_EQ(grid.GetCellText(0, 0), CString("second"));
    }
    EXPECT_EQ(shown(0, 0), "");  // the outer Changes still holds it
    EXPECT_EQ(heard, 0);
    // A row inserted: the cells held are shown first, the new row's cells each join the view once, formatted.
    grid.InsertRow(1);
    EXPECT_EQ(shown(0, 0), "second");
    EXPECT_FALSE(view->item(0, 0)->flags() & Qt::ItemIsEditable);
    // The inserted row's header shows its (empty) mark, not a number.
    ASSERT_NE(view->verticalHeaderItem(1), nullptr);
    EXPECT_EQ(view->verticalHeaderItem(1)->text(), "");
    heard = 0;
    for (int c = 0; c < 3; ++c) {
      grid.SetCellText(c, 1, CString(("new" + std::to_string(c)).c_str()));
      grid.SetCellEnabled(c, 1, false);
    }
    // The new row's cells have no items in the view until the changes are released.
    EXPECT_EQ(shown(1, 0), "(none)");
    EXPECT_EQ(grid.GetCellText(0, 2), CString("below"));
  }
  // Six changes were made, a text and a state for each of three cells, yet each cell is announced
  // once.
  EXPECT_EQ(heard, 3);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(shown(1, c), "new" + std::to_string(c));
    EXPECT_FALSE(view->item(1, c)->flags() & Qt::ItemIsEnabled);
  }
  EXPECT_EQ(shown(2, 0), "below");
  // A text wider than its column, asked for the column's width: the column has grown for it.
  {
    CMmtx::Changes held(grid);
    const short before = grid.GetColumnPixelWidth(0);
    grid.SetCellText(0, 0, "a text far wider than two characters");
    // Asking for the width needs the view up to date, so the held text is shown first, still
    // within the Changes block, and the column grows for it.
    EXPECT_GT(grid.GetColumnPixelWidth(0), before);
    EXPECT_EQ(shown(0, 0), "a text far wider than two characters");
  }
  // A row deleted under Changes: the rest stay where the grid holds them.
  {
    CMmtx::Changes held(grid);
    grid.SetCellText(0, 2, "last");
    // "last" was set on row 2 and has to end up on row 1 once the row above is gone. The next
    // write goes to row 1 by the new numbering, in column 1.
    grid.DeleteRow(1);
    grid.SetCellText(1, 1, "after");
  }
  EXPECT_EQ(view->rowCount(), 2);
  EXPECT_EQ(shown(1, 0), "last");
  EXPECT_EQ(shown(1, 1), "after");
  // Rows taken away under Changes leave nothing to show.
  {
    CMmtx::Changes held(grid);
    grid.SetCellText(0, 0, "gone");
    // The held change points to a row that no longer exists and must be dropped when the block
    // ends.
    grid.RemoveAllRows();
  }
  EXPECT_EQ(view->rowCount(), 0);
}

TEST_F(UiDialogs, TheGridReportsColumnsResizedAndItsScrollBarShownOrHidden) {
  CMmtx grid;
  ASSERT_TRUE(grid.Create(0, CRect(0, 0, 300, 120), nullptr, 7));
  grid.SetUp(2, 0);
  std::vector<std::string> events;
  CMmtx::Events e;
  e.columnResized = [&](long c, short w) { events.push_back("23 " + std::to_string(c) + " " + std::to_string(w)); };
  e.scrollBarShown = [&](bool shown) { events.push_back(std::string("126 ") + (shown ? "shown" : "hidden")); };
  grid.SetEvents(e);
  // Widths the owner sets are not reported; a user's drag is.
  grid.SetColumnPixelWidth(0, 140);
  EXPECT_EQ(grid.GetColumnPixelWidth(0), 140);
  // Stands for a user's drag, so it is reported as column 1 with width 90, unlike the width set by
  // the owner above.
  grid.plat_ResizeColumn(1, 90);
  EXPECT_EQ(grid.GetColumnPixelWidth(1), 90);
  EXPECT_EQ(grid.GetColumnPixelWidth(2), 0);  // no such column
  // Rows past the grid's height bring the scroll bar; taking them away hides it.
  grid.ShowWindow(SW_SHOW);
  for (long r = 0; r < 40; ++r) grid.InsertRow(r);
  // Runs the posted messages before the rows are taken away again, so that the shown state can be
  // reported separately from the hidden one.
  plat::ui::ProcessPostedMessages();
  grid.RemoveAllRows();
  plat::ui::ProcessPostedMessages();
  EXPECT_EQ(events, (std::vector<std::string>{"23 1 90", "126 shown", "126 hidden"}));
}

// One event of each kind is raised through the plat_ methods, then the owner's own calls are
// checked to raise none; the count of four at the end would reveal any extra.
TEST_F(UiDialogs, TheGridReportsRowChangesDeleteKeysAndEndedEditsAndKeepsItsSettings) {
  CMmtx grid;
  ASSERT_TRUE(grid.Create(0, CRect(0, 0, 300, 200), nullptr, 7));
  grid.SetUp(2, 3);
  std::vector<std::string> events;
  CMmtx::Events e;
  e.rowChanged = [&](long r) { events.push_back("31 " + std::to_string(r)); };
  e.rowDeleteKey = [&](long r) { events.push_back("35 " + std::to_string(r)); };
  e.editEnded = [&](long c, long r, CString* t) {
    events.push_back("41 " + std::to_string(c) + "," + std::to_string(r) + " " + t->str());
  };
  e.cellDeleteKey = [&](long c, long r) { events.push_back("53 " + std::to_string(c) + "," + std::to_string(r)); };
  grid.SetEvents(e);
  grid.SetCellText(1, 2, "typed");
  grid.plat_SelectRow(1);
  grid.plat_DeleteKeyOnRow(1);
  grid.plat_DeleteKeyOnCell(0, 2);
  grid.plat_EndEdit(1, 2);
  grid.plat_DeleteKeyOnRow(3);      // no such row: nothing
  grid.plat_DeleteKeyOnCell(2, 0);  // no such column: nothing
  EXPECT_EQ(events, (std::vector<std::string>{"31 1", "35 1", "53 0,2", "41 1,2 typed"}));
  // Selecting and clearing by the owner reports nothing.
  grid.SelectRow(2);
  EXPECT_EQ(grid.GetSelectedRows(), std::vector<long>{2});
  grid.ClearSelection();
  EXPECT_EQ(grid.HasSelection(), 0);
  // The grid has three rows, so row 7 does not exist; the call selects nothing and adds no event.
  grid.SelectRow(7);
  EXPECT_EQ(grid.HasSelection(), 0);
  EXPECT_EQ(events.size(), 4u);
  EXPECT_GT(grid.GetFontHeight(), 0);
  EXPECT_EQ(CMmtx().GetFontHeight(), 0);  // no window, no font
  grid.SetGridSetting(37, 45);
  // A setting reads back as it was stored, and one that was not set here reads as 0.
  EXPECT_EQ(grid.GetGridSetting(37), 45);
  EXPECT_EQ(grid.GetGridSetting(82), 0);
  // A plain cell offers no list, not even its column's.
  CStringArray list;
  list.Add("A");
  grid.SetColumnList(0, list);
  grid.SetCellPlain(0, 1);
  EXPECT_TRUE(grid.GetCellList(0, 1).empty());
  EXPECT_EQ(grid.GetCellList(0, 0), std::vector<CString>{CString("A")});
}

}  // namespace

TEST_F(UiDialogs, AListTellsItsParentOfClicksDoubleClicksAndKeys) {
  Register(kPanesScript, "panes");
  CDialog dlg;
  ASSERT_TRUE(dlg.Create(140));
  CListCtrl list;
  // The list is created with the dialog as parent and 150 as id, the pair under which the handlers
  // below are registered.
  ASSERT_TRUE(list.Create(WS_VISIBLE, CRect(0, 0, 200, 100), &dlg, 150));
  list.InsertColumn(0, "Name", LVCFMT_LEFT, 10);
  list.InsertItem(0, "a");
  list.InsertItem(1, "b");
  std::vector<std::string> got;
  plat::ui::OnNotify(&dlg, 150, BN_CLICKED, [&] { got.push_back("click"); });
  plat::ui::OnNotify(&dlg, 150, LVN_PLAT_DBLCLK, [&] { got.push_back("double"); });
  // The notification carries no key, so the handler asks the list for the last one while it is
  // being told.
  plat::ui::OnNotify(&dlg, 150, LVN_PLAT_KEYDOWN, [&] { got.push_back("key " + std::to_string(list.GetLastKeyCode())); });
  list.plat_DoubleClickItem(1);  // as a user's: the first click of it arrives first
  EXPECT_TRUE(list.IsItemSelected(1));
  list.plat_DoubleClickItem(5);  // no such row: nothing
  list.plat_KeyDown(VK_DELETE);
  list.plat_ClickItem(0);
  // Keys the list reads from the keyboard.
  QTreeWidget* widget = nullptr;
  for (QWidget* w : QApplication::allWidgets())
    if (auto* t = qobject_cast<QTreeWidget*>(w); t && t->headerItem()->text(0) == "Name" && t->topLevelItemCount() == 2)
      widget = t;
  ASSERT_NE(widget, nullptr);
  // Sent straight to the Qt widget to test the translation of keys: Delete arrives as 46, the
  // value of VK_DELETE, and the letter A, which has no translation, as 0.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &press);
  QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &other);
  EXPECT_EQ(got, (std::vector<std::string>{"click", "double", "key 46", "click", "key 46", "key 0"}));
  list.DestroyWindow();
  EXPECT_TRUE(dlg.DestroyWindow());
}

namespace {

// Uses template id 150, as kKindsScript does; no test here registers both scripts.
const char* kFocusScript = R"(DIALOG 150 0 0 200 60 "Focus"
FONT 8 "MS Sans Serif"
CONTROL EDIT 151 7 5 100 12 "" WS_TABSTOP
CONTROL COMBO 152 7 20 100 60 "" CBS_DROPDOWN WS_TABSTOP
CONTROL COMBO 153 7 35 100 60 "" CBS_DROPDOWNLIST WS_TABSTOP
END
)";

// Finds any kind of control by its id, with the same limits as LabelOf: the first match in any
// top-level window, or null.
QWidget* ControlOf(int id) {
  for (QWidget* top : QApplication::topLevelWidgets())
    for (QWidget* w : top->findChildren<QWidget*>())
      if (w->property("plat_id").toInt() == id) return w;
  return nullptr;
}

// Leaving an edit field or a combo box reports it, as the framework does;
// a combo box opening its list does not leave it.
TEST_F(UiDialogs, LeavingAFieldOrAComboBoxReportsTheLossOfTheFocus) {
  Register(kFocusScript);
  CDialog dlg(150);
  ASSERT_TRUE(dlg.Create(150));
  std::map<int, int> left;
  plat::ui::OnNotify(&dlg, 151, EN_KILLFOCUS, [&] { ++left[151]; });
  plat::ui::OnNotify(&dlg, 152, CBN_KILLFOCUS, [&] { ++left[152]; });
  plat::ui::OnNotify(&dlg, 153, CBN_KILLFOCUS, [&] { ++left[153]; });
  for (int id : {151, 152, 153}) {
    SCOPED_TRACE(id);
    QWidget* w = ControlOf(id);
    ASSERT_NE(w, nullptr);
    // The events are sent directly, so the test does not depend on which window is active. A loss
    // of focus to a popup must leave the count at 0, and the one by Tab must then raise it to 1.
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QCoreApplication::sendEvent(w, &popup);
    EXPECT_EQ(left[id], 0);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(w, &out);
    EXPECT_EQ(left[id], 1);
  }
  EXPECT_TRUE(dlg.DestroyWindow());
}

}  // namespace

namespace {

// Skips hidden windows, so a dialog that exists but is not shown gives null just as a missing one
// does.
QWidget* TopLevelTitled(const char* title) {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->isVisible() && top->windowTitle() == title) return top;
  return nullptr;
}

// A modal dialog without a parent belongs to the application's main window:
// centred on it while it is shown, else on the screen.
TEST_F(UiDialogs, AModalDialogIsCentredOnTheMainWindowWhileItIsShownElseOnTheScreen) {
  Register(kFocusScript, "focus");
  CWinApp app;
  SampleDlg main;
  ASSERT_TRUE(main.Create(100));
  // Registers the window as the application's main window, which is where a dialog without a
  // parent looks for its place.
  app.m_pMainWnd = &main;
  // The hidden round comes first: the main window exists but must be ignored until it is shown.
  for (bool shown : {false, true}) {
    SCOPED_TRACE(shown);
    QPoint expected = QGuiApplication::primaryScreen()->availableGeometry().center();
    if (shown) {
      // Moves the window away from the middle of the screen so that the two possible centres can
      // be told apart; about (290, 230) for the area given here.
      main.MoveWindow(40, 30, 500, 400);
      main.ShowWindow(SW_SHOW);
      QWidget* mw = TopLevelTitled("Sample settings");
      ASSERT_NE(mw, nullptr);
      expected = mw->frameGeometry().center();
    }
    QPoint centre;
    responder()
        .ExpectDialog(150)
        .Call([&](plat::ui::ModalTarget&) {
          if (QWidget* d = TopLevelTitled("Focus")) centre = d->frameGeometry().center();
        })
        .Press(IDCANCEL);
    CDialog dlg(150);
    dlg.DoModal();
    // Allows two pixels in all, since halving odd sizes rounds. If the dialog was not found,
    // centre is still (0, 0) and the distance shows it.
    EXPECT_LE((centre - expected).manhattanLength(), 2) << centre.x() << "," << centre.y() << " for " << expected.x()
                                                        << "," << expected.y();
  }
  // main is destroyed before app, so the pointer is cleared first and app does not keep the
  // address of a window that is gone.
  app.m_pMainWnd = nullptr;
  main.DestroyWindow();
}

}  // namespace
