// Printing and previewing a view through the print recorder, and the frame's
// active view.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include <string>
#include <vector>

#include "plat/ui/cframewnd.h"
#include "plat/ui/cprintinfo.h"
#include "plat/ui/modalresponder.h"
#include "plat/ui/oleframe.h"
#include "uitestsupport.h"

namespace {

using Texts = std::vector<std::string>;

// A view that draws a line of text and a box; with pages set, it knows its
// last page and draws the page's number.
class PagedView : public CView {
 public:
  // The last page has to be in info before DoPreparePrinting runs. When that call ends in a
  // cancelled dialog, OnBeginPrinting is not reached and calls stays empty.
  BOOL OnPreparePrinting(CPrintInfo* info) override {
    if (pages) info->SetMaxPage(pages);
    return DoPreparePrinting(info);
  }
  void OnBeginPrinting(CDC* dc, CPrintInfo*) override {
    calls.push_back("begin");
    printingDc = dc->IsPrinting() != 0;
  }
  // The page label goes out before the base class draws the view through OnDraw, so with pages at
  // 3 the second page reads "page 2", then "STAFF". The tests compare the texts in that order.
  void OnPrint(CDC* dc, CPrintInfo* info) override {
    if (pages) dc->TextOut(0, 0, ("page " + std::to_string(info->m_nCurPage)).c_str());
    CView::OnPrint(dc, info);
  }
  void OnDraw(CDC* dc) override {
    dc->TextOut(10, 20, "STAFF");
    dc->Rectangle(0, 0, 40, 30);
  }
  void OnEndPrinting(CDC*, CPrintInfo*) override { calls.push_back("end"); }
  // Each entry is put together from the view's own standpoint. When the frame moves from view_ to
  // other, view_ logs "off other from me" and other logs "on me from other". A null off adds
  // nothing, while a null on is written as " none".
  void OnActivateView(BOOL activate, CView* on, CView* off) override {
    calls.push_back(std::string(activate ? "on" : "off") + (on == this ? " me" : on ? " other" : " none") +
                    (off == this ? " from me" : off ? " from other" : ""));
  }
  UINT pages = 0;
  bool printingDc = false;
  // Printing and activation calls share this log, and the tests compare it whole, so a test that
  // repeats an action has to clear it or count from where it stood.
  std::vector<std::string> calls;
};

class UiPrint : public plat::ui::testing::UiTest {
 protected:
  // Recorded jobs are kept outside the fixture, so they are cleared here and again in TearDown.
  // Otherwise a test that expects exactly one job could count an earlier test's.
  void SetUp() override {
    UiTest::SetUp();
    plat::ui::ClearPrintJobs();
    ASSERT_TRUE(frame_.CreateFrame("PAY"));
    ASSERT_TRUE(view_.CreateView(&frame_, 1, 300, 200));
  }
  void TearDown() override {
    plat::ui::ClearPrintJobs();
    UiTest::TearDown();
  }
  CFrameWnd frame_;
  // Declared after frame_, so it is destroyed first, while its parent frame still exists.
  PagedView view_;
};

TEST_F(UiPrint, APrintAfterThePrintDialogRecordsWhatTheViewDrewOnItsOnePage) {
  responder().ExpectPrintDialog().Answer(IDOK);
  view_.OnFilePrint();
  // Nothing pending means that the print dialog was really shown and took its queued answer.
  EXPECT_EQ(responder().Pending(), 0u);
  const auto jobs = plat::ui::PrintJobs();
  ASSERT_EQ(jobs.size(), 1u);
  const plat::ui::PrintJob& job = jobs[0];
  EXPECT_EQ(job.source, &view_);
  EXPECT_FALSE(job.preview);
  EXPECT_FALSE(job.direct);
  // Without a known last page only the first page prints.
  ASSERT_EQ(job.pages.size(), 1u);
  ASSERT_EQ(job.pages[0].size(), 2u);
  EXPECT_EQ(job.pages[0][0].text, "STAFF");
  // Only the corner is compared for the text, which is where TextOut was told to put it. The box
  // after it is compared in full.
  EXPECT_EQ(job.pages[0][0].rect.TopLeft(), CPoint(10, 20));
  EXPECT_EQ(job.pages[0][1].Describe(), "rectangle 0 0 40 30");
  EXPECT_EQ(view_.calls, (std::vector<std::string>{"begin", "end"}));
  EXPECT_TRUE(view_.printingDc);
}

TEST_F(UiPrint, EachCommandFormRecordsItsKindAndEveryPageOfAViewThatKnowsItsLastPage) {
  view_.pages = 3;
  struct Case {
    const char* name;
    bool dialog, preview, direct;
  };
  const Case cases[] = {{"print", true, false, false}, {"direct", false, false, true}, {"preview", false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plat::ui::ClearPrintJobs();
    // The list of shown dialogs grows over the whole loop, so each case compares against its own
    // starting count: one more for "print", no change for "direct" and "preview".
    const size_t shown = responder().Shown().size();
    if (c.dialog) responder().ExpectPrintDialog().Answer(IDOK);
    if (c.preview)
      view_.OnFilePrintPreview();
    else
      view_.OnFilePrint(c.direct ? ID_FILE_PRINT_DIRECT : ID_FILE_PRINT);
    // Only the plain print asks (an unexpected dialog would fail the test).
    EXPECT_EQ(responder().Shown().size(), shown + (c.dialog ? 1 : 0));
    const auto jobs = plat::ui::PrintJobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].preview, c.preview);
    EXPECT_EQ(jobs[0].direct, c.direct);
    ASSERT_EQ(jobs[0].pages.size(), 3u);
    // The index starts at 0 but m_nCurPage starts at 1, so index 0 holds "page 1" and index 2
    // holds "page 3". Index 3 is past the end and gives an empty list.
    for (size_t p = 0; p < 3; ++p) EXPECT_EQ(jobs[0].Texts(p), (Texts{"page " + std::to_string(p + 1), "STAFF"}));
    EXPECT_TRUE(jobs[0].Texts(3).empty());
  }
}

TEST_F(UiPrint, ACancelledPrintDialogPrintsNothing) {
  for (int answer : {IDCANCEL, 0}) {
    SCOPED_TRACE(answer);
    view_.calls.clear();
    auto& e = responder().ExpectPrintDialog();
    if (answer) e.Answer(answer);  // no answer at all cancels too
    view_.OnFilePrint();
    EXPECT_EQ(responder().Shown().back().kind, plat::ui::ModalKind::PrintDialog);
    EXPECT_TRUE(plat::ui::PrintJobs().empty());
    EXPECT_TRUE(view_.calls.empty());  // no printing began
  }
}

TEST_F(UiPrint, TheFramesActiveViewIsTheOneTheFocusLastCameToAndGoesWithItsView) {
  EXPECT_EQ(view_.GetParentFrame(), &frame_);
  PagedView other;
  ASSERT_TRUE(other.CreateView(&frame_, 2, 300, 200));
  // Creating views in the frame does not make either of them active.
  EXPECT_EQ(frame_.GetActiveView(), nullptr);
  frame_.SetActiveView(&view_);
  EXPECT_EQ(view_.calls, (std::vector<std::string>{"on me"}));
  frame_.SetActiveView(&other);
  EXPECT_EQ(view_.calls, (std::vector<std::string>{"on me", "off other from me"}));
  EXPECT_EQ(other.calls, (std::vector<std::string>{"on me from other"}));
  // The active view changes back to view_, yet its log stays at the two entries from before.
  frame_.SetActiveView(&view_, FALSE);  // without notification
  EXPECT_EQ(view_.calls.size(), 2u);
  EXPECT_EQ(frame_.GetActiveView(), &view_);

  // The focus coming to a window inside a view makes that view the active one.
  frame_.ShowFrame();
  plat::ui::BringToTop(&frame_);
  QApplication::processEvents();
  ASSERT_NE(QApplication::activeWindow(), nullptr);
  // The edit is a plain Qt child of the view's widget, which owns it. The frame therefore has to
  // find the view from the focused widget's parents, as the edit itself is no CWnd.
  auto* edit = new QLineEdit(static_cast<QWidget*>(other.GetSafeHwnd()));
  edit->show();
  edit->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(frame_.GetActiveView(), &other);
  view_.SetFocus();
  QApplication::processEvents();
  EXPECT_EQ(frame_.GetActiveView(), &view_);

  // A view that goes is no longer the frame's.
  view_.DestroyWindow();
  EXPECT_EQ(frame_.GetActiveView(), nullptr);
  {
    // Here the view ends by leaving its scope, with no DestroyWindow call, and the frame must
    // still let go of its pointer.
    PagedView brief;
    ASSERT_TRUE(brief.CreateView(&frame_, 3, 10, 10));
    frame_.SetActiveView(&brief);
  }
  EXPECT_EQ(frame_.GetActiveView(), nullptr);
}

TEST_F(UiPrint, AClientItemDrawnOnAContextIsKeptThere) {
  // The item has no object, as CreateNewItem is not called, and Draw still records its rectangle.
  COleClientItem item(nullptr);
  CDC dc;
  ASSERT_TRUE(item.Draw(&dc, CRect(10, 10, 210, 210)));
  ASSERT_EQ(dc.plat_Drawn().size(), 1u);
  EXPECT_EQ(dc.plat_Drawn()[0].Describe(), "item 10 10 210 210");
  dc.plat_DrawPicture(CRect(0, 0, 5, 5), "qvrtop.bmp");
  EXPECT_EQ(dc.plat_Drawn()[1].Describe(), "picture 0 0 5 5 qvrtop.bmp");
  EXPECT_FALSE(dc.IsPrinting());
}

}  // namespace
