// The worksheet's OLE pieces: the in-place frame, the server item and the container item.
#include <gtest/gtest.h>

#include "plat/ui/resourcechain.h"
#include "plat/ui/trace.h"
#include "qvwcntritem.h"
#include "qvwdoc.h"
#include "qvwipfrm.h"
#include "qvwsrvritem.h"
#include "uitestsupport.h"

namespace {

class QvwOleTest : public plat::ui::testing::UiTest {
 protected:
  // The base set-up runs first. Clearing the trace then keeps lines left by an earlier test from
  // satisfying a check in this one.
  void SetUp() override {
    UiTest::SetUp();
    plat::ui::ClearTrace();
    ASSERT_TRUE(plat::ui::RegisterResourceLibrary("qvwr"));
  }
  // Matches a whole trace line exactly, so the expected text must include its trailing newline.
  bool Traced(const std::string& line) const {
    for (const auto& l : plat::ui::TraceLines())
      if (l == line) return true;
    return false;
  }
  // Documents in the tests are handed this member's address. As part of the fixture it outlives
  // them, since they are locals of the test body.
  QvwTextPanes panes_;
};

TEST_F(QvwOleTest, TheInPlaceFrameHasItsResizeBarAndPutsItsToolbarInTheContainersFrame) {
  QvwIpfrm frame;
  ASSERT_TRUE(frame.Create());
  EXPECT_NE(frame.m_wndResizeBar.GetSafeHwnd(), nullptr);
  EXPECT_EQ(frame.m_wndResizeBar.GetDlgCtrlID(), 59395);
  EXPECT_EQ(plat::ui::FindDropTarget(&frame), &frame.m_dropTarget);

  CFrameWnd container;
  ASSERT_TRUE(container.CreateFrame("Container"));
  ASSERT_TRUE(frame.OnCreateControlBars(&container, &container));
  CToolBar& bar = frame.m_wndToolBar;
  EXPECT_EQ(bar.GetDlgCtrlID(), 59392);
  std::vector<UINT> buttons;
  // Separators take up an index like any button, so they appear in the collected list as
  // ID_SEPARATOR.
  for (int i = 0; i < bar.GetCount(); ++i) buttons.push_back(bar.GetItemID(i));
  EXPECT_EQ(buttons, (std::vector<UINT>{57635, 57634, 57637, ID_SEPARATOR, 57664, 57669}));
  // The bar is created for the container's frame but owned by the in-place frame, which is why the
  // click below ends in the in-place frame's help handling.
  EXPECT_EQ(bar.GetOwner(), &frame);
  EXPECT_EQ(bar.GetDocking(), DWORD(CBRS_ALIGN_ANY));
  EXPECT_EQ(COleIPFrameWnd::DockingOf(&container), DWORD(CBRS_ALIGN_ANY));
  EXPECT_EQ(bar.GetBarStyle() & (CBRS_TOOLTIPS | CBRS_FLYBY), DWORD(CBRS_TOOLTIPS | CBRS_FLYBY));
  // The toolbar's buttons reach the in-place frame: context help.
  EXPECT_TRUE(bar.plat_Click(57669));
  EXPECT_TRUE(Traced("Context help mode\n"));
  EXPECT_FALSE(bar.plat_Click(ID_SEPARATOR));
}

TEST_F(QvwOleTest, ToolbarsThatCannotBeMadeAreReported) {
  QvwIpfrm frame;
  ASSERT_TRUE(frame.Create());
  CFrameWnd noWindow;  // a container frame whose window was never made
  EXPECT_FALSE(frame.OnCreateControlBars(&noWindow, &noWindow));
  EXPECT_TRUE(Traced("Failed to create toolbar\n"));
}

TEST_F(QvwOleTest, TheInPlaceFramesHelpCommandsGoToTheFrameworksHelp) {
  QvwIpfrm frame;
  ASSERT_TRUE(frame.Create());
  const struct {
    UINT id;
    const char* trace;
  } cases[] = {{57666, "Help index\n"},
               {57671, "Help index\n"},
               {57668, "Help on help\n"},
               {57670, "Help contents\n"},
               {57669, "Context help mode\n"}};
  for (const auto& c : cases) {
    // The comparison below is against the entire trace, so each pass must start empty. It also
    // proves that a command writes exactly one line.
    plat::ui::ClearTrace();
    EXPECT_TRUE(frame.SendMessage(WM_COMMAND, MAKEWPARAM(c.id, 0), 0)) << c.id;
    EXPECT_EQ(plat::ui::TraceLines(), std::vector<std::string>{c.trace}) << c.id;
  }
  // An id with no handler makes SendMessage return zero.
  EXPECT_FALSE(frame.SendMessage(WM_COMMAND, MAKEWPARAM(57999, 0), 0));
}

TEST_F(QvwOleTest, TheServerItemIsThreeThousandSquareAndDrawsNothing) {
  CQvwDoc doc(nullptr, &panes_);
  CQvwSrvrItem* item = doc.OnGetEmbeddedItem();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetDocument(), &doc);
  EXPECT_TRUE(item->IsEmbedded());
  // Starts at a value other than the expected one, so 3000 by 3000 can only come from the call.
  CSize size(1, 1);
  EXPECT_TRUE(item->OnGetExtent(DVASPECT_CONTENT, size));
  EXPECT_EQ(size.cx, 3000);
  EXPECT_EQ(size.cy, 3000);
  // A refused aspect must leave the caller's size alone: cx is still 7 afterwards.
  CSize other(7, 7);
  EXPECT_FALSE(item->OnGetExtent(DVASPECT_ICON, other));
  EXPECT_EQ(other.cx, 7);
  CDC dc;
  // Moves the origin off zero first, so the later check for 0, 0 shows that OnDraw resets it.
  dc.SetWindowOrg(5, 5);
  EXPECT_TRUE(item->OnDraw(&dc, size));
  EXPECT_EQ(dc.GetMapMode(), MM_ANISOTROPIC);
  EXPECT_EQ(dc.GetWindowOrg().x, 0);
  EXPECT_EQ(dc.GetWindowOrg().y, 0);
  EXPECT_EQ(dc.GetWindowExt().cx, 3000);
  EXPECT_EQ(dc.GetWindowExt().cy, 3000);
}

TEST_F(QvwOleTest, TheContainerItemSitsAtItsRectangleAndIsRefusedWhileTheDocumentIsActiveInPlace) {
  CQvwDoc doc(nullptr, &panes_);
  int updates = 0;
  doc.AddUpdateListener([&](CView*, LPARAM, CObject*) { ++updates; });
  QvwCntrItem item(&doc);
  // The call reports success, yet the rectangle read back is still the fixed 200 by 200 one at 10,
  // 10, not the 5 by 5 one passed in.
  EXPECT_TRUE(item.OnChangeItemPosition(CRect(0, 0, 5, 5)));
  CRect at;
  item.OnGetItemPosition(at);
  EXPECT_EQ(at, CRect(10, 10, 210, 210));
  item.OnChange(1, 0);
  EXPECT_EQ(item.LastChange(), 1u);
  // The listener has been attached since before the position change, so the count of one covers
  // both calls.
  EXPECT_EQ(updates, 1);
  // Activation follows the framework, then deactivating its interface deactivates it.
  EXPECT_TRUE(item.Activate());
  EXPECT_EQ(item.GetItemState(), COleClientItem::activeUIState);
  item.OnDeactivateUI(FALSE);
  EXPECT_EQ(item.GetItemState(), COleClientItem::loadedState);
  // While the document is marked active in place, Activate fails and the item stays in
  // loadedState. Clearing the mark makes activation possible again.
  doc.OnInPlaceActivation(TRUE);
  EXPECT_FALSE(item.Activate());
  EXPECT_EQ(item.GetItemState(), COleClientItem::loadedState);
  doc.OnInPlaceActivation(FALSE);
  EXPECT_TRUE(item.CanActivate());
}

}  // namespace
