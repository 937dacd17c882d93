// Managed-object sheets and wizards over a sample object with three pages,
// and the small controls.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

#include <filesystem>

#include "plat/admin/qvopropertysheet.h"
#include "plat/admin/qvosessobject.h"
#include "plat/admin/qvxcdate.h"
#include "plat/admin/qvxcdib.h"
#include "plat/admin/qvxcradiobuttons.h"
#include "plat/admin/qvxnstring.h"
#include "plat/admin/qvxxutility.h"
#include "plat/ui/windows.h"
#include "uitestsupport.h"

namespace {

using plat::ui::testing::CaptureFailures;

// Templates 901 to 903 serve the three sheet pages, and 950 is a plain dialog for the control
// tests. A static text with bars in it is the source of a radio group: InitParseText splits
// "Kilobytes|Megabytes" into two buttons, numbered 0 and 1. The control ids are repeated as plain
// numbers in the pages and tests, so a change here has to be made there too.
const char* kScript = R"(DIALOG 901 0 0 210 100 "General"
FONT 8 "MS Sans Serif"
CONTROL STATIC 9010 7 5 190 12 "" 
CONTROL STATIC -1 7 22 50 10 "Name:"
CONTROL EDIT 9011 60 20 120 12 ""
CONTROL BUTTON 9012 7 40 150 10 "Skip the storage page" BS_AUTOCHECKBOX
CONTROL STATIC 9013 7 56 150 12 "Kilobytes|Megabytes"
END
DIALOG 902 0 0 210 100 "Storage"
CONTROL STATIC -1 7 7 50 10 "Size:"
CONTROL EDIT 9021 60 5 50 12 ""
END
DIALOG 903 0 0 210 100 "Summary"
CONTROL STATIC 9031 7 7 190 60 ""
END
DIALOG 950 0 0 150 60 "Entry"
CONTROL EDIT 9501 7 7 80 12 ""
CONTROL EDIT 9502 7 25 80 12 ""
CONTROL STATIC 9503 7 40 100 12 "Bytes|Kilobytes|Megabytes"
END
)";

// Raised by the SamplePage constructor and lowered by its destructor, so a page that a sheet takes
// and does not delete leaves it above 0 at TearDown.
int g_pagesAlive = 0;

// Declared early because pages and object refer to each other: SamplePage returns a SampleObject
// pointer, and SampleObject creates pages.
class SampleObject;

class SamplePage : public QvoPropertyPage {
 public:
  explicit SamplePage(UINT id) : QvoPropertyPage(id) { ++g_pagesAlive; }
  ~SamplePage() override { --g_pagesAlive; }
  SampleObject* Obj() const;
};

// Holds two sets of values: name, size and unit are what the pages write, while committedName and
// committedSize are copied from them by a successful Commit. Comparing the two sets shows whether
// a value merely reached the object or was really committed.
class SampleObject : public QvoSessObject {
 public:
  SampleObject() : QvoSessObject(18) {}
  int GetNumPages() override { return 3; }
  QvoPropertyPage* GetPageAt(int index) override;
  // Puts back the name alone; size and unit keep their values. The counter rises only after the
  // base class has succeeded, so a failed base call is not counted as a reload.
  QvoResult Reinit(long flags) override {
    QvoResult r = QvoSessObject::Reinit(flags);
    if (r.Failed()) return r;
    ++reinits;
    name = "USERS";
    return r;
  }
  int reinits = 0;
  // The attempt is counted before failCause is looked at, so a commit refused on purpose still
  // adds 1 to commits but leaves the committed values and the modified flag as they were. With
  // failCause 0 the commit goes through.
  QvoResult Commit() override {
    QvoResult r = QvoSessObject::Commit();
    if (r.Failed()) return r;
    ++commits;
    if (failCause) {
      r.SetFailure(failText.GetString(), failCause, 0);
      return r;
    }
    committedName = name;
    committedSize = size;
    SetModified(FALSE);
    return r;
  }
  // Values the pages write at commit time.
  CString name = "USERS";
  int size = 10;
  int unit = 0;
  int commits = 0;
  int failCause = 0;
  CString failText;
  CString committedName;
  int committedSize = 0;
};

// Defined down here because the downcast needs the complete SampleObject type. The cast is
// unchecked, so these pages may only be used in a sheet whose object is a SampleObject.
SampleObject* SamplePage::Obj() const { return static_cast<SampleObject*>(GetQvoObject()); }

class GeneralPage : public SamplePage {
 public:
  GeneralPage() : SamplePage(901) {}
  // The name must be copied from the object before UpdateData(FALSE) sends the members to the
  // controls, or the edit field would start empty. The radio group needs its own order: attach to
  // the control, split its caption into buttons, then select, since there is no button to select
  // before the split.
  void InitializeDialog() override {
    name = Obj()->name;
    UpdateData(FALSE);
    DrawHeading(nullptr, GetDlgItem(9010), "A sample tablespace");
    units.SubclassDlgItem(9013, this);
    units.InitParseText();
    units.SetSelection(Obj()->unit);
  }
  // Serves both directions: UpdateData(FALSE) fills the controls from the members, and a saving
  // exchange fills the members from the controls.
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, 9011, name);
    DDX_Check(dx, 9012, skip);
  }
  // A result of 0 moves to the following page, and any other value names the template to jump to.
  // With the box ticked, Next on 901 goes straight to 903 and page 902 is passed over.
  LRESULT OnWizardNext() override { return skip ? 903 : 0; }
  // Checks the name before writing anything, so a refused name leaves the object's name, unit and
  // SQL text alone. The failure carries message 1000 of "QVT", whose text the fixture writes to a
  // message file. The SQL uses the converted identifier while the object keeps the name as typed:
  // "data_01" is stored as it is but gives CREATE TABLESPACE DATA_01.
  QvoResult UpdateObject() override {
    QvoResult r;
    if (!QvxnString::IsValidTamberID(name)) {
      r.SetFailure("QVT", 1000, 11, 0);
      return r;
    }
    Obj()->name = name;
    Obj()->unit = units.GetSelection();
    Obj()->SetSQLText("CREATE TABLESPACE " + QvxnString::GetTamberId(name));
    return r;
  }
  CString name;
  int skip = 0;
  QvxcRadioButtons units;
};

class StoragePage : public SamplePage {
 public:
  StoragePage() : SamplePage(902) {}
  void InitializeDialog() override {
    size = Obj()->size;
    UpdateData(FALSE);
  }
  void DoDataExchange(CDataExchange* dx) override { DDX_Text(dx, 9021, size); }
  // Accepts whatever number the field held; there is no range check, so this page cannot stop a
  // commit.
  QvoResult UpdateObject() override {
    Obj()->size = size;
    return QvoResult::SUCCESS;
  }
  int size = 0;
};

class SummaryPage : public SamplePage {
 public:
  SummaryPage() : SamplePage(903) {}
  // Builds the text anew on each activation, and from the object rather than from the first page's
  // field. A name typed on page 901 is therefore not seen here while the wizard is still running.
  BOOL OnSetActive() override {
    SetDlgItemText(9031, "Tablespace " + Obj()->name);
    return SamplePage::OnSetActive();
  }
  // Back leads to 901 even when the user came through 902, which lets a test tell a jump by id
  // from a step to the neighbouring page.
  LRESULT OnWizardBack() override { return 901; }
};

// Makes a new page on each call and hands it to the caller, which has to delete it. Indexes 0, 1
// and 2 give templates 901, 902 and 903; any other index gives null, which is how a sheet learns
// that there is no such page.
QvoPropertyPage* SampleObject::GetPageAt(int index) {
  switch (index) {
    case 0: return new GeneralPage;
    case 1: return new StoragePage;
    case 2: return new SummaryPage;
    default: return nullptr;
  }
}

class ObjectSheets : public plat::ui::testing::UiTest {
 protected:
  // The caches are cleared after the message file is written and the variable is set, so that
  // nothing read for an earlier test hides the folder of this one. The page counter is reset as
  // well, which keeps one test's leaked page from failing the next.
  void SetUp() override {
    UiTest::SetUp();
    Register(kScript);
    WriteFile("res/messages/QVT_US.msg", "1000\tThe name is not valid.\n");
    SetEnv("TAMBER_RESOURCES", path("res"));
    plat::res::ClearResourceCaches();
    g_pagesAlive = 0;
  }
  // Runs after the test body, so a sheet must be gone by then for the count to be 0. That is why
  // the tests put their sheets in an inner block or leave the sheet to LaunchDialog.
  void TearDown() override {
    EXPECT_EQ(g_pagesAlive, 0) << "the sheet must delete the pages it took";
    UiTest::TearDown();
  }
  using Step = std::function<void(plat::ui::ModalTarget&)>;
  // Returns a step that notes which template is in front when it runs. It keeps a reference, so
  // the variable passed in must live until the sheet has closed.
  Step At(int& where) {
    return [&where](plat::ui::ModalTarget& t) { where = t.ActiveTemplate(); };
  }
  SampleObject obj;
};

TEST_F(ObjectSheets, WizardFinishCommitsThePagesValues) {
  int second = 0, third = 0;
  std::string summary;
  {
    QvoSessPropertySheet sheet("", nullptr, 0);
    // The user's steps are queued before DoWizard, because that call does not return until the
    // wizard has closed and the steps have to run inside it.
    responder()
        .ExpectSheet(901)
        .SetText(9011, "data_01")
        .Press(ID_WIZNEXT)
        .Call(At(second))
        .SetText(9021, "250")
        .Press(ID_WIZNEXT)
        .Call(At(third))
        .Call([&](plat::ui::ModalTarget& t) { summary = t.GetText(9031); })
        .Press(ID_WIZFINISH);
    EXPECT_EQ(sheet.DoWizard(&obj), ID_WIZFINISH);
  }
  EXPECT_EQ(second, 902);
  EXPECT_EQ(third, 903);
  EXPECT_EQ(summary, "Tablespace USERS");  // pages write the object only at commit
  // A single commit although three pages took part: each page writes its values into the object
  // first, and the object is then committed once.
  EXPECT_EQ(obj.commits, 1);
  EXPECT_EQ(obj.committedName, "data_01");
  EXPECT_EQ(obj.committedSize, 250);
  // The SQL text has the name in upper case, while committedName above keeps the lower case that
  // was typed.
  EXPECT_EQ(obj.GetSQLText(), "CREATE TABLESPACE DATA_01");
}

TEST_F(ObjectSheets, BackAndNextFollowThePageIds) {
  std::vector<int> visited;
  auto here = [&](plat::ui::ModalTarget& t) { visited.push_back(t.ActiveTemplate()); };
  {
    QvoSessPropertySheet sheet("", nullptr, 0);
    responder()
        .ExpectSheet(901)
        .SetCheck(9012, 1)
        .Press(ID_WIZNEXT)
        .Call(here)
        .Press(ID_WIZBACK)
        .Call(here)
        .SetCheck(9012, 0)
        .Press(ID_WIZNEXT)
        .Call(here)
        .Press(ID_WIZNEXT)
        .Call(here)
        .Press(ID_WIZBACK)
        .Call(here)
        .Press(IDCANCEL);
    EXPECT_EQ(sheet.DoWizard(&obj), IDCANCEL);
  }
  // The ticked box gives 903, and Back gives 901. With the box cleared, Next gives 902 and then
  // 903, and the last Back returns to 901 without stopping at 902.
  EXPECT_EQ(visited, (std::vector<int>{903, 901, 902, 903, 901}));
}

TEST_F(ObjectSheets, CancelLeavesTheObjectUnchanged) {
  // Cleared first so that a set flag at the end could only have come from the wizard.
  obj.SetModified(FALSE);
  {
    QvoSessPropertySheet sheet("", nullptr, 0);
    responder()
        .ExpectSheet(901)
        .SetText(9011, "OTHER")
        .Press(ID_WIZNEXT)
        .SetText(9021, "999")
        .Press(ID_WIZNEXT)
        .Press(IDCANCEL);
    EXPECT_EQ(sheet.DoWizard(&obj), IDCANCEL);
  }
  EXPECT_EQ(obj.commits, 0);
  EXPECT_EQ(obj.name, "USERS");
  EXPECT_EQ(obj.size, 10);
  EXPECT_EQ(obj.GetSQLText(), "");
  EXPECT_FALSE(obj.IsModified());
}

// Walks through three failure causes. Cause 8 is expected to open a message box with its text;
// causes 2 and 7 are expected to stay silent, even though cause 2 comes with a text. In each case
// the sheet must still be open after OK, so that the user can correct the input or cancel.
TEST_F(ObjectSheets, FailedCommitsAreShownByCauseAndKeepTheSheetOpen) {
  struct Case {
    int cause;
    const char* text;
    bool shown;
  } cases[] = {{8, "QMR-00942: table or view does not exist", true}, {2, "already told", false}, {7, "", false}};
  for (auto& c : cases) {
    // A new object for each case, so that commits counts one case alone and can be compared with
    // 1.
    SampleObject o;
    o.failCause = c.cause;
    o.failText = c.text;
    bool open = false;
    if (c.shown) responder().ExpectMessageText("QMR-00942").Answer(IDOK);
    {
      QvoSessPropertySheet sheet("Sample", nullptr, 0);
      responder()
          .ExpectSheet(901)
          .Press(IDOK)
          .Call([&](plat::ui::ModalTarget& t) { open = t.IsOpen(); })
          .Press(IDCANCEL);
      EXPECT_EQ(sheet.DoModal(&o, nullptr), IDCANCEL) << c.cause;
    }
    EXPECT_TRUE(open) << c.cause;
    EXPECT_EQ(o.commits, 1) << c.cause;
  }
}

TEST_F(ObjectSheets, APageRefusalStopsTheCommitOnThatPage) {
  int active = 0;
  {
    QvoSessPropertySheet sheet("Sample", nullptr, 0);
    // The answer to the message box is queued apart from the sheet's own steps, since the box
    // opens in the middle of them, during the first OK.
    responder().ExpectMessage(1000).Answer(IDOK);
    responder()
        .ExpectSheet(901)
        .SetText(9011, "9 not valid")
        .SelectPage(1)
        .Press(IDOK)
        .Call(At(active))
        .SetText(9011, "GOOD")
        .Press(IDOK);
    EXPECT_EQ(sheet.DoModal(&obj, nullptr), IDOK);
  }
  // Page 1 was in front when OK was pressed, so finding 901 here shows that the sheet turned back
  // to the page that refused.
  EXPECT_EQ(active, 901);
  // The first OK ended at the page's refusal and did not reach Commit; only the second one, with
  // "GOOD", counts.
  EXPECT_EQ(obj.commits, 1);
  EXPECT_EQ(obj.committedName, "GOOD");
}

TEST_F(ObjectSheets, PagesAreAddedRemovedAndReplacedByIndex) {
  CaptureFailures capture;
  {
    QvoSessPropertySheet sheet("Sample", nullptr, 0);
    // The object has to be set before pages are added, because the sheet gets its pages from the
    // object by index.
    sheet.SetObject(&obj);
    // Starts at index 0 and takes two pages, so the sheet now holds templates 901 and 902.
    EXPECT_TRUE(sheet.AddNPages(0, 2));
    EXPECT_EQ(sheet.GetPageCount(), 2);
    EXPECT_EQ(g_pagesAlive, 2);
    // The argument is the object's page index, not a position in the sheet: index 2 is template
    // 903, and it takes the place of 902.
    EXPECT_TRUE(sheet.ReplaceLastPage(2));
    EXPECT_EQ(sheet.GetPageCount(), 2);
    EXPECT_EQ(sheet.GetPage(1)->GetTemplateId(), 903u);
    EXPECT_EQ(g_pagesAlive, 2);  // the replaced page was deleted
    sheet.RemoveLastNPages(1);
    EXPECT_EQ(sheet.GetPageCount(), 1);
    EXPECT_EQ(g_pagesAlive, 1);
    // The object answers null for index 5, so the call fails and reports it. The capture object at
    // the top of the test collects that report for the next check.
    EXPECT_FALSE(sheet.AddNPages(5, 1));
    EXPECT_TRUE(capture.Any("no page 5"));
    EXPECT_EQ(sheet.GetObjectA(), &obj);
    EXPECT_FALSE(sheet.IsModeless());
  }
  // One page was still in the sheet at the end of the block, so reaching 0 shows that the
  // destructor deletes pages even when the sheet was never displayed.
  EXPECT_EQ(g_pagesAlive, 0);
}

TEST_F(ObjectSheets, ButtonRowAndSqlPanel) {
  std::string sql;
  bool sqlEnabled = true;
  CRect ok, first;
  {
    QvoDBPropertySheet sheet("Sample", nullptr, 0);
    responder()
        .ExpectSheet(901)
        .SetText(9011, "tbs")
        .Press(QVO_IDC_SQL)
        .Call([&](plat::ui::ModalTarget& t) { sql = t.GetText(QVO_IDC_SQLPANEL); })
        .Call([&](plat::ui::ModalTarget&) {
          EXPECT_NE(sheet.GetButtonOnID(ID_APPLY_NOW), nullptr);
          EXPECT_NE(sheet.GetButtonOnID(IDOK), nullptr);
          EXPECT_EQ(sheet.GetButtonOnID(40048), nullptr);
          int x, y, w, h, gap;
          sheet.CalcButtonDimensions(x, y, w, h, gap);
          // The calculated values describe the first place in the row in the sheet's client
          // coordinates. The OK button's rectangle comes in screen coordinates and must be
          // converted before the two can be compared.
          first = CRect(x, y, x + w, y + h);
          sheet.GetButtonOnID(IDOK)->GetWindowRect(&ok);
          sheet.ScreenToClient(&ok);
          sheet.DisableSqlButton();
          sqlEnabled = sheet.GetButtonOnID(QVO_IDC_SQL)->IsWindowEnabled();
        })
        .Press(IDCANCEL);
    EXPECT_EQ(sheet.DoModal(&obj, nullptr), IDCANCEL);
  }
  EXPECT_EQ(sql, "CREATE TABLESPACE TBS");
  EXPECT_FALSE(sqlEnabled);
  EXPECT_EQ(ok, first);
  EXPECT_EQ(obj.commits, 0);
}

TEST_F(ObjectSheets, LaunchDialogShowsTheObjectsSheet) {
  // No sheet is created here: the object makes its own inside LaunchDialog, so the steps have to
  // be waiting before the call.
  responder().ExpectSheet(901).SetText(9011, "LAUNCHED").Press(IDOK);
  obj.SetDialogCaption("Tablespace USERS");
  EXPECT_TRUE(obj.LaunchDialog().Succeeded());
  EXPECT_EQ(obj.committedName, "LAUNCHED");
  // Cancelled: a declined result, and nothing committed.
  responder().ExpectSheet(901).SetText(9011, "CANCELLED").Press(IDCANCEL);
  QvoResult cancelled = obj.LaunchDialog();
  EXPECT_TRUE(cancelled.Failed());
  EXPECT_EQ(cancelled.GetCause(), 7);
  EXPECT_EQ(obj.committedName, "LAUNCHED");
}

TEST_F(ObjectSheets, RadioGroupDateAndTimeControls) {
  struct Dlg : CDialog {
    Dlg() : CDialog(950) {}
    // Counts the group's change notifications, with the control id in the low word and the code in
    // the high word, and passes everything on to the base class.
    BOOL OnCommand(WPARAM w, LPARAM l) override {
      if (LOWORD(w) == 9503 && HIWORD(w) == QVXC_RB_CHANGED) ++changes;
      return CDialog::OnCommand(w, l);
    }
    int changes = 0;
  } dlg;
  ASSERT_TRUE(dlg.Create(950));
  QvxcRadioButtons units;
  ASSERT_TRUE(units.SubclassDlgItem(9503, &dlg));
  ASSERT_TRUE(units.InitParseText());
  EXPECT_EQ(units.GetCount(), 3);
  EXPECT_EQ(units.GetSelection(), 0);
  EXPECT_EQ(units.GetButtonText(2), "Megabytes");
  EXPECT_TRUE(units.SetSelection(2));
  EXPECT_EQ(units.GetSelection(), 2);
  // Three buttons allow indexes 0 to 2, so 3 is refused.
  EXPECT_FALSE(units.SetSelection(3));
  EXPECT_EQ(dlg.changes, 0);  // the program's own choice does not notify
  // Clicks the real Qt button, which is the path a user's choice takes, so this time the parent is
  // notified.
  for (auto* b : static_cast<QWidget*>(dlg.m_hWnd)->findChildren<QAbstractButton*>())
    if (b->text() == "Kilobytes") b->click();
  EXPECT_EQ(dlg.changes, 1);
  EXPECT_EQ(units.GetSelection(), 1);
  // Disabling the group disables its buttons, and enabling gives them back.
  auto buttonsEnabled = [&] {
    // Counts just two of the three buttons, so the full result is 2 and not 3.
    int on = 0;
    for (auto* b : static_cast<QWidget*>(dlg.m_hWnd)->findChildren<QAbstractButton*>())
      if (b->text() == "Kilobytes" || b->text() == "Megabytes") on += b->isEnabled() ? 1 : 0;
    return on;
  };
  units.EnableWindow(FALSE);
  EXPECT_EQ(buttonsEnabled(), 0);
  units.EnableWindow(TRUE);
  EXPECT_EQ(buttonsEnabled(), 2);

  QvxcDate date;
  QvxcTime time;
  ASSERT_TRUE(date.SubclassDlgItem(9501, &dlg));
  ASSERT_TRUE(time.SubclassDlgItem(9502, &dlg));
  ASSERT_TRUE(date.DateInitByLocale(0));
  ASSERT_TRUE(time.TimeInitByLocale(0));
  EXPECT_NE(date.GetFormat().Find("yyyy"), -1);
  // 2024 is a leap year, so 29 February is accepted here; the same day in 2023 is refused further
  // down.
  ASSERT_TRUE(date.SetDate(2024, 2, 29));
  ASSERT_TRUE(time.SetTime(23, 5, 9));
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  ASSERT_TRUE(date.GetDate(y, mo, d));
  ASSERT_TRUE(time.GetTime(h, mi, s));
  EXPECT_EQ(std::vector<int>({y, mo, d, h, mi, s}), std::vector<int>({2024, 2, 29, 23, 5, 9}));
  EXPECT_FALSE(date.SetDate(2023, 2, 29));
  // Writes straight into the window and so goes around SetDate, which leaves GetDate to find out
  // that the text is no date.
  dlg.SetDlgItemText(9501, "not a date");
  EXPECT_FALSE(date.GetDate(y, mo, d));
  CString all;
  EXPECT_TRUE(QvxxUtility::GetRichEditText(&date, all));
  EXPECT_EQ(all, "not a date");
  QvxcDib dib;
  // The file does not exist, so the picture stays empty. Drawing an empty picture returns false,
  // here even without a device context or a rectangle.
  EXPECT_FALSE(dib.CreateDib(path("missing.bmp").c_str()));
  EXPECT_FALSE(dib.DrawBitmap(nullptr, nullptr));
  // The window is destroyed while the attached control objects still exist. They were declared
  // after the dialog, so at the end of the test they would otherwise go first.
  dlg.DestroyWindow();
}

// A sheet that lays out its own row: OK, Revert, Cancel.
class RevertSheet : public QvoDBPropertySheet {
 public:
  RevertSheet() : QvoDBPropertySheet("Revertible") {}
  // Places each button one step of w + gap to the right of the last: with a width of 50 and a gap
  // of 6 the offsets are 0, 56 and 112.
  void CreateSheetButtons() override {
    int x, y, w, h, gap;
    CalcButtonDimensions(x, y, w, h, gap);
    CRect r(x, y, x + w, y + h);
    CreateOKButton(r, 0);
    r.OffsetRect(w + gap, 0);
    CreateRevertButton(r, 0);
    r.OffsetRect(w + gap, 0);
    CreateCancelButton(r, 0);
  }
  // Has to agree with the number of buttons that CreateSheetButtons makes.
  int GetButtonCount() const override { return 3; }
};

TEST_F(ObjectSheets, RevertReloadsTheObjectIntoThePages) {
  std::string afterRevert;
  {
    RevertSheet sheet;
    responder()
        .ExpectSheet(901)
        .SetText(9011, "TYPED")
        .Press(QVO_IDC_REVERT)
        .Call([&](plat::ui::ModalTarget& t) { afterRevert = t.GetText(9011); })
        .Press(IDCANCEL);
    EXPECT_EQ(sheet.DoModal(&obj, nullptr), IDCANCEL);
  }
  // Exactly one reload, so opening the sheet did not call Reinit by itself. The typed name had not
  // reached the object, so "USERS" in the field shows that the page was filled again from it.
  EXPECT_EQ(obj.reinits, 1);
  EXPECT_EQ(afterRevert, "USERS");
  EXPECT_EQ(obj.commits, 0);
}

TEST_F(ObjectSheets, ASheetWithoutButtonsStillClosesWithEscape) {
  // Starts as true so that the test fails if the step below does not run.
  bool hasOk = true;
  {
    QvoDBNoButtons sheet("Plain");
    responder()
        .ExpectSheet(901)
        .Call([&](plat::ui::ModalTarget&) { hasOk = sheet.GetButtonOnID(IDOK) != nullptr; })
        .Press(IDCANCEL);
    EXPECT_EQ(sheet.DoModal(&obj, nullptr), IDCANCEL);
  }
  EXPECT_FALSE(hasOk);
}

TEST_F(ObjectSheets, PicturesAreDrawnIntoStaticControls) {
  // The picture is 8 by 4 and is drawn into 32 by 16, four times its size. The pixel checked at
  // the end, (5, 5), lies below the four rows of the unscaled picture, so it is red only if the
  // drawing was stretched.
  QImage img(8, 4, QImage::Format_RGB32);
  img.fill(Qt::red);
  std::string file = path("heading.png");
  ASSERT_TRUE(img.save(QString::fromStdString(file)));
  QvxcDib dib;
  ASSERT_TRUE(dib.CreateDib(file.c_str()));
  EXPECT_EQ(dib.GetSize(), CSize(8, 4));
  CDialog dlg(903);
  ASSERT_TRUE(dlg.Create(903));
  CClientDC dc(dlg.GetDlgItem(9031));
  CRect r(0, 0, 32, 16);
  EXPECT_TRUE(dib.DrawBitmap(&dc, &r));
  auto* label = static_cast<QWidget*>(dlg.GetDlgItem(9031)->m_hWnd);
  EXPECT_EQ(label->grab().toImage().pixelColor(5, 5), QColor(Qt::red));
  dlg.DestroyWindow();
}

TEST_F(ObjectSheets, ResourceLibrariesRegisterFromTheirFolders) {
  // A library folder with a dialog, a string and a bitmap beside its script.
  WriteFile("res/qvtest/qvtest.rc",
            "DIALOG 960 0 0 120 50 \"From disk\"\n"
            "CONTROL BUTTON 9601 7 7 40 20 \"\" BS_OWNERDRAW\n"
            "CONTROL STATIC 9602 60 7 40 20 \"\" SS_BITMAP\n"
            "END\n"
            "STRINGTABLE\n42100 \"Loaded from disk\"\nEND\n"
            "BITMAP 9601 \"pics/button.png\"\n");
  QImage img(6, 6, QImage::Format_RGB32);
  img.fill(Qt::blue);
  std::filesystem::create_directories(path("res/qvtest/pics"));
  ASSERT_TRUE(img.save(QString::fromStdString(path("res/qvtest/pics/button.png"))));
  // No folder of that name was written, so registering it fails. The folder that does exist is
  // found by its name, with a script of the same name inside.
  EXPECT_FALSE(QvxxUtility::RegisterResource("qvnothere"));
  ASSERT_TRUE(QvxxUtility::RegisterResource("qvtest"));
  CString s;
  EXPECT_TRUE(s.LoadString(42100));
  EXPECT_EQ(s, "Loaded from disk");
  CDialog dlg(960);
  ASSERT_TRUE(dlg.Create(960));
  CBitmapButton button;
  // The button's control id and the bitmap's id are both 9601, and that shared number is how
  // AutoLoad finds the picture.
  EXPECT_TRUE(button.AutoLoad(9601, &dlg));
  CBitmap bmp;
  ASSERT_TRUE(bmp.LoadBitmap(9601));
  EXPECT_EQ(bmp.GetSize(), CSize(6, 6));
  auto* pic = static_cast<CStatic*>(dlg.GetDlgItem(9602));
  // SetBitmap returns the picture shown before, which is null the first time. The frame then holds
  // the very handle it was given, not a copy, so the bitmap has to outlive its use there.
  EXPECT_EQ(pic->SetBitmap(bmp), nullptr);
  EXPECT_EQ(pic->GetBitmap(), HBITMAP(bmp));
  EXPECT_FALSE(bmp.LoadBitmap(4711));
  dlg.DestroyWindow();
}

// A bitmap button shows its up, focused and disabled pictures in those
// states and its down picture while pressed; a picture frame keeps its own
// copy of what a page draws into it.
TEST_F(ObjectSheets, BitmapButtonsAndPictureFramesShowTheirBitmaps) {
  WriteFile("res/qvpics/qvpics.rc",
            "DIALOG 961 0 0 120 50 \"Pictures\"\n"
            "CONTROL BUTTON 9611 7 7 40 20 \"\" BS_OWNERDRAW\n"
            "CONTROL STATIC 9612 60 7 40 20 \"\" SS_BITMAP\n"
            "END\n"
            "BITMAP 9621 \"up.png\"\nBITMAP 9622 \"down.png\"\nBITMAP 9623 \"focus.png\"\n"
            "BITMAP 9624 \"off.png\"\n");
  // Up, down, focused and disabled, in the order of the files, of the ids and of the LoadBitmaps
  // arguments. Index i means the same state in all of them.
  const Qt::GlobalColor colors[] = {Qt::blue, Qt::red, Qt::green, Qt::gray};
  const char* files[] = {"up.png", "down.png", "focus.png", "off.png"};
  QImage pics[4];
  for (int i = 0; i < 4; ++i) {
    pics[i] = QImage(6, 5, QImage::Format_RGB32);
    pics[i].fill(colors[i]);
    ASSERT_TRUE(pics[i].save(QString::fromStdString(path(std::string("res/qvpics/") + files[i]))));
  }
  ASSERT_TRUE(QvxxUtility::RegisterResource("qvpics"));
  CDialog page(961);
  ASSERT_TRUE(page.Create(961));
  // This page is not shown; it exists so that DrawPicture can be called on it.
  QvoPropertyPage painter(961);
  CBitmapButton button;
  ASSERT_TRUE(button.SubclassDlgItem(9611, &page));
  // An id of 0 means that no picture is loaded for that state.
  EXPECT_EQ(button.GetBitmapId(CBitmapButton::kUp), 0u);
  ASSERT_TRUE(button.LoadBitmaps(9621, 9622, 9623, 9624));
  button.SizeToContent();
  auto* b = qobject_cast<QAbstractButton*>(static_cast<QWidget*>(button.m_hWnd));
  ASSERT_NE(b, nullptr);
  // Asks for the picture at its own size, so that no scaling changes the pixels, and converts it
  // to the format of pics, so that a comparison is about the content alone.
  auto shows = [&](QIcon::Mode mode) {
    return b->icon().pixmap(QSize(6, 5), mode).toImage().convertToFormat(QImage::Format_RGB32);
  };
  EXPECT_EQ(shows(QIcon::Normal), pics[0]);
  EXPECT_EQ(shows(QIcon::Active), pics[2]);
  EXPECT_EQ(shows(QIcon::Disabled), pics[3]);
  // Sends the signal directly, without a mouse. The down picture takes the place of the normal one
  // until the release signal brings the up picture back.
  emit b->pressed();
  EXPECT_EQ(shows(QIcon::Normal), pics[1]);
  emit b->released();
  EXPECT_EQ(shows(QIcon::Normal), pics[0]);
  const UINT ids[] = {9621, 9622, 9623, 9624};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(button.GetBitmapId(CBitmapButton::Picture(i)), ids[i]);
  // The 6 by 5 picture plus 4 in each direction gives 10 by 9.
  EXPECT_EQ(b->size(), QSize(10, 9));
  // A picture that does not load is refused and the button keeps its own.
  {
    CaptureFailures failures;
    // The up picture exists and the down picture does not. The whole call is refused, so down is
    // still 9622 afterwards.
    EXPECT_FALSE(button.LoadBitmaps(9621, 4711));
    EXPECT_TRUE(failures.Any("4711"));
  }
  EXPECT_EQ(button.GetBitmapId(CBitmapButton::kDown), 9622u);
  // Only the up picture: it stands in for the others, and pressing changes nothing.
  ASSERT_TRUE(button.LoadBitmaps(9624));
  EXPECT_EQ(button.GetBitmapId(CBitmapButton::kDown), 0u);
  emit b->pressed();
  EXPECT_EQ(shows(QIcon::Normal), pics[3]);
  emit b->released();
  // The frame keeps the picture after the page's bitmap is gone.
  auto* frame = static_cast<CStatic*>(page.GetDlgItem(9612));
  {
    CBitmap bmp;
    ASSERT_TRUE(bmp.LoadBitmap(9622));
    painter.DrawPicture(nullptr, frame, bmp);
    // A different handle shows that the frame made its own copy, which the checks after this block
    // read once bmp is gone.
    EXPECT_NE(frame->GetBitmap(), HBITMAP(bmp));
  }
  auto* label = qobject_cast<QLabel*>(static_cast<QWidget*>(frame->m_hWnd));
  ASSERT_NE(label, nullptr);
  ASSERT_NE(frame->GetBitmap(), nullptr);
  // A bitmap handle points to a QPixmap here, so the frame's copy can be read through it directly.
  EXPECT_EQ(reinterpret_cast<QPixmap*>(frame->GetBitmap())->toImage().convertToFormat(QImage::Format_RGB32), pics[1]);
  EXPECT_EQ(label->pixmap().toImage().convertToFormat(QImage::Format_RGB32), pics[1]);
  // The same picture again keeps the frame's copy; another one replaces it; none empties the frame.
  const HBITMAP kept = frame->GetBitmap();
  {
    CBitmap same, other;
    ASSERT_TRUE(same.LoadBitmap(9622));
    painter.DrawPicture(nullptr, frame, same);
    EXPECT_EQ(frame->GetBitmap(), kept);
    ASSERT_TRUE(other.LoadBitmap(9623));
    // The new picture is checked after the block, when both bitmaps are gone, so the frame must
    // have copied this one as well.
    painter.DrawPicture(nullptr, frame, other);
  }
  EXPECT_EQ(label->pixmap().toImage().convertToFormat(QImage::Format_RGB32), pics[2]);
  painter.DrawPicture(nullptr, frame, nullptr);
  EXPECT_EQ(frame->GetBitmap(), nullptr);
  EXPECT_TRUE(label->pixmap().isNull());
  page.DestroyWindow();
}

TEST_F(ObjectSheets, ScreenshotOfTheSampleSheet) {
  UseScreenshotDir();
  std::string file;
  {
    QvoDBPropertySheet sheet("Tablespace USERS", nullptr, PSH_HASHELP);
    responder()
        .ExpectSheet(901)
        .Call([&](plat::ui::ModalTarget& t) { file = t.Screenshot("sample-sheet"); })
        .Press(IDCANCEL);
    EXPECT_EQ(sheet.DoModal(&obj, nullptr), IDCANCEL);
  }
  ASSERT_FALSE(file.empty());
  QImage img(QString::fromStdString(file));
  ASSERT_FALSE(img.isNull());
  int dark = 0;
  // Counts pixels with a grey value below 80. More than 200 of them means that text and lines were
  // painted and the picture is not just an empty background.
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) dark += qGray(img.pixel(x, y)) < 80;
  EXPECT_GT(dark, 200);
}

}  // namespace
