// The backup program's three sheets: their button rows, ids and texts, and
// how the stored-script sheet's buttons commit.
#include <gtest/gtest.h>

#include <vector>

#include "plat/admin/qvopropertypage.h"
#include "plat/admin/qvosessobject.h"
#include "plat/admin/qvxnstring.h"
#include "qvrbackupsheet.h"
#include "qvrmessages.h"
#include "uitestsupport.h"

namespace {

// The id 951 ties three places together: this dialog template, the page ScriptPage builds from it,
// and the sheet each test tells the responder to expect.
const char* kPages = R"(DIALOG 951 0 0 200 80 "Script"
CONTROL EDIT 9511 7 7 150 12 ""
END
)";

// Shared by a test's page and object, which hold only a pointer to it, so it must outlive both. A
// test sets refuseLeave and failCause before the sheet runs; a failCause of 0 lets the commit
// succeed.
struct Calls {
  int kill = 0, apply = 0, ok = 0, commits = 0;
  BOOL refuseLeave = FALSE;
  int failCause = 0;
};

class ScriptPage : public QvoPropertyPage {
 public:
  explicit ScriptPage(Calls* c) : QvoPropertyPage(951), c_(c) {}
  BOOL OnKillActive() override {
    ++c_->kill;
    return c_->refuseLeave ? FALSE : QvoPropertyPage::OnKillActive();
  }
  BOOL OnApply() override {
    ++c_->apply;
    return TRUE;
  }
  // Counted apart from OnApply, so that a test can tell whether a button went through OnOK or
  // through OnApply.
  void OnOK() override { ++c_->ok; }

 private:
  Calls* c_;
};

class ScriptObject : public QvoSessObject {
 public:
  explicit ScriptObject(Calls* c) : QvoSessObject(6), c_(c) { SetDialogCaption("Stored script - NIGHTLY"); }
  int GetNumPages() override { return 1; }
  // Makes a new page on every call; an index other than 0 gives null, in step with the page count
  // of 1.
  QvoPropertyPage* GetPageAt(int i) override { return i == 0 ? new ScriptPage(c_) : nullptr; }
  QvoResult Commit() override {
    ++c_->commits;
    QvoResult r;
    if (c_->failCause) r.SetFailure("The script cannot be stored.", c_->failCause, 0);
    return r;
  }

 private:
  Calls* c_;
};

class QvrSheets : public plat::ui::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Register(kPages);
  }
};

// A message that cannot be loaded is reported and the text still returned, since gtest's fatal
// ASSERT macros cannot be used in a function that returns a value.
std::string Msg(UINT n, const char* code = "QVR") {
  QvxnString s;
  EXPECT_TRUE(s.LoadMessage(n, code, 0)) << code << " " << n;
  return s.str();
}

struct Button {
  UINT id;
  std::string text;
  bool isDefault;
};

// Checks the row left to right: ids, texts, visible, and that no other row button is there.
template <class Sheet>
void CheckRow(Sheet& sheet, plat::ui::ModalTarget& t, const std::vector<Button>& row, const std::string& shot) {
  // The -1 lets a first button at screen x 0 pass; after it each left edge must be greater than
  // the last, so two buttons at the same x fail.
  int lastLeft = -1;
  for (const Button& b : row) {
    SCOPED_TRACE(b.id);
    CWnd* w = sheet.GetButtonOnID(b.id);
    // A failure here leaves CheckRow before w is used, but not the lambda that called it.
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->IsWindowVisible());
    EXPECT_EQ(t.GetText(int(b.id)), b.text);
    CRect r;
    w->GetWindowRect(&r);
    EXPECT_GT(int(r.left), lastLeft);
    lastLeft = r.left;
  }
  for (UINT other : {UINT(IDOK), UINT(IDCANCEL), UINT(IDHELP), UINT(ID_APPLY_NOW), UINT(QVO_IDC_REVERT),
                     UINT(QVO_IDC_SQL), UINT(QVR_ID_SCRIPT_APPLY)}) {
    bool listed = false;
    for (const Button& b : row) listed |= b.id == other;
    if (!listed) {
      EXPECT_EQ(sheet.GetButtonOnID(other), nullptr) << other;
    }
  }
  // Catches a row button whose id is not among the seven tried above.
  EXPECT_EQ(sheet.GetButtonCount(), int(row.size()));
  t.Screenshot(shot);
}

TEST_F(QvrSheets, BackupSheetHasOkCancelHelpAndTheObjectsCaption) {
  UseScreenshotDir();
  Calls c;
  ScriptObject o(&c);
  // The title given here is empty, so the caption read below has to come from the object's
  // SetDialogCaption.
  QvrBackupSheet sheet("", nullptr, 0);
  // The answers are queued before DoModal, which returns only when the sheet has ended. The lambda
  // runs inside that call, while sheet and o still exist.
  responder().ExpectSheet(951).Call([&](plat::ui::ModalTarget& t) {
    CheckRow(sheet, t, {{IDOK, Msg(12057), true}, {IDCANCEL, "Cancel", false}, {IDHELP, "Help", false}},
             "QvrBackupSheet");
    CString title;
    sheet.GetWindowText(title);
    EXPECT_EQ(title, "Stored script - NIGHTLY");
  }).Press(IDCANCEL);
  EXPECT_EQ(sheet.DoModal(&o, nullptr), IDCANCEL);
}

TEST_F(QvrSheets, ChannelSheetHasApplyRevertHelp) {
  UseScreenshotDir();
  Calls c;
  ScriptObject o(&c);
  QvrChannelPropertySheet sheet("Channel", nullptr, 0);
  responder().ExpectSheet(951).Call([&](plat::ui::ModalTarget& t) {
    // Pins the id to the value MFC gives its standard Apply button.
    EXPECT_EQ(ID_APPLY_NOW, 12321);
    CheckRow(sheet, t,
             {{ID_APPLY_NOW, Msg(13005, "QVX"), true}, {QVO_IDC_REVERT, "&Revert", false}, {IDHELP, "Help", false}},
             "QvrChannelPropertySheet");
  }).Press(IDCANCEL);
  sheet.DoModal(&o, nullptr);
}

TEST_F(QvrSheets, StoredScriptSheetHasOkSaveCancelHelp) {
  UseScreenshotDir();
  Calls c;
  ScriptObject o(&c);
  QvrStoredScriptSheet sheet("Script", nullptr, 0);
  responder().ExpectSheet(951).Call([&](plat::ui::ModalTarget& t) {
    CheckRow(sheet, t,
             {{IDOK, Msg(12057), true},
              {QVR_ID_SCRIPT_APPLY, Msg(12058), false},
              {IDCANCEL, "Cancel", false},
              {IDHELP, "Help", false}},
             "QvrStoredScriptSheet");
  }).Press(IDCANCEL);
  sheet.DoModal(&o, nullptr);
}

// Save (the sheet's apply button) and OK as the page and the commit answer:
// the buttons pressed before the sheet is looked at, the one that ends it.
TEST_F(QvrSheets, StoredScriptSheetSaveAndOkFollowThePageAndTheCommit) {
  // In the first case Save brings apply to 1, then OK brings ok and commits to 1 and ends the
  // sheet with IDOK, which is 1. A Save that also committed would show as commits 2.
  struct Case {
    const char* name;
    BOOL refuseLeave;
    int failCause;
    std::vector<int> presses;
    int last;
    int result;
    int apply, ok, commits;
  } cases[] = {
      // Save applies the pages and commits nothing; OK then commits.
      {"save then ok", FALSE, 0, {QVR_ID_SCRIPT_APPLY}, IDOK, 1, 1, 1, 1},
      // A page that refuses to be left ignores both.
      {"page refuses", TRUE, 0, {QVR_ID_SCRIPT_APPLY, IDOK}, IDCANCEL, IDCANCEL, 0, 0, 0},
      // A failed commit (told already: no box) keeps the sheet open with the values taken.
      {"failed commit", FALSE, 2, {IDOK}, IDCANCEL, IDCANCEL, 0, 1, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Calls c;
    c.refuseLeave = k.refuseLeave;
    c.failCause = k.failCause;
    ScriptObject o(&c);
    QvrStoredScriptSheet sheet("Script", nullptr, 0);
    // Starts false, so the check after DoModal also fails when the callback never ran.
    bool open = false;
    // Held by reference so that the presses, the look at the sheet and the last press extend one
    // expectation, in that order.
    auto& e = responder().ExpectSheet(951);
    for (int id : k.presses) e.Press(id);
    e.Call([&](plat::ui::ModalTarget& t) { open = t.IsOpen(); }).Press(k.last);
    EXPECT_EQ(sheet.DoModal(&o, nullptr), k.result);
    EXPECT_TRUE(open);
    EXPECT_EQ(c.apply, k.apply);
    EXPECT_EQ(c.ok, k.ok);
    EXPECT_EQ(c.commits, k.commits);
  }
}

}  // namespace
