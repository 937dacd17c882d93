// The file-copy wizard's schedule page: the offset text and error messages
// under its own source name, the string moved both ways, and its own Back,
// Next and Finish.
#include "qvbschedulepg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "plat/admin/qvopropertysheet.h"
#include "plat/admin/qvxadbapp.h"
#include "plat/admin/qvxxutility.h"
#include "plat/ui/cpropertysheet.h"
#include "plat/ui/trace.h"
#include "qvbobject.h"
#include "qvrmessages.h"
#include "uitestsupport.h"

namespace {

namespace fs = std::filesystem;
using namespace plat::ui;

bool CheckFailed(const char* source) {
  for (const std::string& l : TraceLines())
    if (l.find("Assertion failed") != std::string::npos && l.find(source) != std::string::npos) return true;
  return false;
}

// A wizard object of one page, the schedule page of template 7301.
class CopyWizard : public QvbObject {
 public:
  UINT GetSchedulePageId() override { return 7301; }
  int GetNumPages() override { return 1; }
  QvoPropertyPage* GetPageAt(int) override { return page = new QvbSchedulePg(this); }
  void PushVisitedPage(UINT id) override { visited.push_back(id); }
  UINT GetPreviousPageId() override { return visited.empty() ? 0 : visited.back(); }
  void PopVisitedPage() override {
    if (!visited.empty()) visited.pop_back();
  }
  QvoResult Commit() override {
    ++commits;
    return commitResult;
  }
  QvbSchedulePg* page = nullptr;  // the sheet's
  std::vector<UINT> visited = {7300};
  int commits = 0;
  QvoResult commitResult = QvoResult::SUCCESS;
};

class QvbSchedule : public plat::ui::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    app_ = std::make_unique<QvxaDBApp>();
    app_->InitInstance("qvrr", "nuv");
    const fs::path dir = fs::path(QvxxUtility::GetTamberHome().str()) / "fenrod" / "admin";
    fs::create_directories(dir);
    fs::copy_file(std::string(TAMBER_QVR_DATA_DIR) + "/schedule.bmp", dir / "schedule.bmp",
                  fs::copy_options::overwrite_existing);
  }
  void TearDown() override {
    app_.reset();
    UiTest::TearDown();
  }
  int Run(CopyWizard& w) {
    QvoSessPropertySheet sheet("", nullptr, 0);
    int r = sheet.DoWizard(&w);
    if (r == -1) {
      sheet.SetWizardMode();
      r = int(sheet.CPropertySheet::DoModal());
    }
    return r;
  }
  std::unique_ptr<QvxaDBApp> app_;
};

TEST_F(QvbSchedule, TheOffsetAndTheErrorsUseThePagesOwnSource) {
  SetEnv("TZ", "IST-5:30");
  CString text;
  EXPECT_TRUE(QvbSchedulePg::GetGMTOffsetText(text));
  EXPECT_EQ(text.str(), "+5.5");
  ClearTrace();
  SetEnv("TZ", "NPT-5:45");
  EXPECT_TRUE(QvbSchedulePg::GetGMTOffsetText(text));
  EXPECT_EQ(text.str(), "+5");
  EXPECT_TRUE(CheckFailed("qvbschpg"));
  EXPECT_EQ(QvbSchedulePg::GetScheduleErrorMessage(SCODE(0x800A03EFu)), 8508u);
  EXPECT_EQ(QvbSchedulePg::GetScheduleErrorMessage(SCODE(0x800A03EDu)), 8506u);
  ClearTrace();
  EXPECT_EQ(QvbSchedulePg::GetScheduleErrorMessage(0), 0u);
  EXPECT_TRUE(CheckFailed("qvbschpg"));
}

// Next records the page's own id and leads to 12559; Back and Next are both
// refused while the control holds no schedule; Finish stays off in the wizard.
TEST_F(QvbSchedule, TheWizardPageNavigatesItselfAndRefusesABadEntry) {
  CopyWizard w;
  w.SetPropertySheetMode(0);
  LRESULT next = 0, refusedBack = 0, refusedNext = 0;
  bool finishEnabled = true, backEnabled = false;
  std::vector<UINT> afterNext;
  responder()
      .ExpectSheet(7301)
      .Call([&](ModalTarget&) {
        CPropertySheet* sheet = w.page->GetSheet();
        finishEnabled = sheet->GetDlgItem(12325)->IsWindowEnabled() != FALSE;
        backEnabled = sheet->GetDlgItem(12323)->IsWindowEnabled() != FALSE;
        next = w.page->OnWizardNext();
        afterNext = w.visited;
      })
      .Select(kScheduleRepeat, 2)
      .SetText(kScheduleInterval, "00")
      .SetText(kScheduleStartDate, "20270105")
      .SetText(kScheduleStartTime, "06:30")
      .Call([&](ModalTarget&) {
        refusedBack = w.page->OnWizardBack();
        refusedNext = w.page->OnWizardNext();
      })
      .Press(IDCANCEL);
  responder().ExpectMessage(8509).Answer(IDNO);
  responder().ExpectMessage(8509).Answer(IDNO);
  EXPECT_EQ(Run(w), IDCANCEL);
  EXPECT_EQ(responder().Pending(), 0u);
  EXPECT_EQ(next, 12559);
  EXPECT_EQ(afterNext, (std::vector<UINT>{7300, 7301}));
  EXPECT_EQ(refusedBack, -1);
  EXPECT_EQ(refusedNext, -1);
  EXPECT_FALSE(finishEnabled);
  EXPECT_TRUE(backEnabled);
  EXPECT_EQ(w.GetSchedule(), "/R=I");  // the refused entry was never written
  EXPECT_NE(w.GetHeadingBitmap(), nullptr);
}

// Finish: at once in a property sheet; in the wizard the object's commit,
// whose failure is shown unless its cause is 2.
TEST_F(QvbSchedule, FinishCommitsInTheWizardOnly) {
  struct Case {
    int sheetMode;
    int cause;  // 0: the commit succeeds
    BOOL finished;
    int commits;
    bool shown;
  } cases[] = {{1, 0, TRUE, 0, false}, {0, 0, TRUE, 1, false}, {0, 2, FALSE, 1, false}, {0, 5, FALSE, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cause);
    CopyWizard w;
    w.SetPropertySheetMode(c.sheetMode);
    if (c.cause) w.commitResult.SetFailure("The copy could not be committed.", c.cause, 0);
    BOOL finished = FALSE;
    responder().ExpectSheet(7301).Call([&](ModalTarget&) { finished = w.page->OnWizardFinish(); }).Press(IDCANCEL);
    if (c.shown) responder().ExpectMessageText("The copy could not be committed.");
    Run(w);
    EXPECT_EQ(responder().Pending(), 0u);
    EXPECT_EQ(finished, c.finished);
    EXPECT_EQ(w.commits, c.commits);
    if (c.sheetMode) {
      EXPECT_EQ(w.GetHeadingBitmap(), nullptr);
    }
  }
}

}  // namespace

TEST_F(QvbSchedule, ThePageTakesItsTemplateFromTheObjectsSchedulePageId) {
  // The copy object's own answer is the sheet's page 7052; the wizard's is 7301.
  QvbObject plain;
  QvbSchedulePg sheetPage(&plain);
  EXPECT_EQ(plain.GetSchedulePageId(), 7052u);
  EXPECT_EQ(sheetPage.GetTemplateId(), 7052u);
  CopyWizard wizard;
  QvbSchedulePg wizardPage(&wizard);
  EXPECT_EQ(wizardPage.GetTemplateId(), 7301u);
}
