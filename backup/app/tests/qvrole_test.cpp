// The backup program's OLE pieces: the in-place frame, the server item and
// the client item, and the document that holds them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plat/ui/resourcechain.h"
#include "plat/ui/trace.h"
#include "qvrcntritem.h"
#include "qvrdoc.h"
#include "qvrinplaceframe.h"
#include "qvrsrvritem.h"
#include "uitestsupport.h"

namespace {

class QvrOleTest : public plat::ui::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    plat::ui::ClearTrace();
    ASSERT_TRUE(plat::ui::RegisterResourceLibrary("qvrr"));
  }
  static bool Traced(const std::string& part) {
    for (const auto& l : plat::ui::TraceLines())
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
};

TEST_F(QvrOleTest, TheInPlaceFrameHasItsResizeBarAndPutsItsToolbarInTheContainersFrame) {
  QvrInPlaceFrame frame;
  ASSERT_TRUE(frame.Create());
  EXPECT_NE(frame.m_wndResizeBar.GetSafeHwnd(), nullptr);
  EXPECT_EQ(frame.m_wndResizeBar.GetDlgCtrlID(), 59395);
  EXPECT_EQ(plat::ui::FindDropTarget(&frame), &frame.m_dropTarget);

  CFrameWnd container;
  ASSERT_TRUE(container.CreateFrame("Container"));
  ASSERT_TRUE(frame.OnCreateControlBars(&container, nullptr));
  CToolBar& bar = frame.m_wndToolBar;
  EXPECT_EQ(bar.GetDlgCtrlID(), 59392);
  std::vector<UINT> buttons;
  for (int i = 0; i < bar.GetCount(); ++i) buttons.push_back(bar.GetItemID(i));
  EXPECT_EQ(buttons, (std::vector<UINT>{57635, 57634, 57637, ID_SEPARATOR, 57664}));
  EXPECT_EQ(bar.GetOwner(), &frame);
  EXPECT_EQ(bar.GetDocking(), DWORD(0xF000));
  EXPECT_EQ(COleIPFrameWnd::DockingOf(&container), DWORD(0xF000));
  EXPECT_EQ(bar.GetBarStyle() & 0x30u, 0x30u);

  CFrameWnd noWindow;  // a container frame whose window was never made
  QvrInPlaceFrame other;
  ASSERT_TRUE(other.Create());
  EXPECT_FALSE(other.OnCreateControlBars(&noWindow, nullptr));
  EXPECT_TRUE(Traced("Failed to create toolbar"));
}

TEST_F(QvrOleTest, TheServerItemIsThreeThousandSquareAndDrawsTheFirstClientItem) {
  QvrDoc doc;
  QvrSrvrItem* item = doc.OnGetEmbeddedItem();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetDocument(), &doc);
  EXPECT_TRUE(item->IsAutoDelete());
  CSize size(1, 1);
  EXPECT_TRUE(item->OnGetExtent(DVASPECT_CONTENT, size));
  EXPECT_EQ(size, CSize(3000, 3000));
  CSize icon(7, 7);
  EXPECT_FALSE(item->OnGetExtent(DVASPECT_ICON, icon));  // the framework's answer
  EXPECT_EQ(icon, CSize(7, 7));

  // No client item: only the mapped area.
  CDC dc;
  dc.SetWindowOrg(5, 5);
  EXPECT_TRUE(item->OnDraw(&dc, size));
  EXPECT_EQ(dc.GetMapMode(), MM_ANISOTROPIC);
  EXPECT_EQ(dc.GetWindowOrg(), CPoint(0, 0));
  EXPECT_EQ(dc.GetWindowExt(), CSize(3000, 3000));

  auto* first = new QvrCntrItem(&doc);
  auto* second = new QvrCntrItem(&doc);
  ASSERT_EQ(doc.GetClientItems().size(), 2u);
  EXPECT_TRUE(item->OnDraw(&dc, size));
  EXPECT_EQ(first->LastDrawn(), CRect(10, 10, 1010, 1010));
  EXPECT_EQ(second->LastDrawn(), CRect());
  delete first;
  EXPECT_EQ(doc.GetClientItems(), (std::vector<COleClientItem*>{second}));
  // The document takes the rest with it.
}

TEST_F(QvrOleTest, TheClientItemSitsAtItsRectangleAndIsRefusedWhileTheDocumentIsActiveInPlace) {
  QvrDoc doc;
  int updates = 0;
  doc.AddUpdateListener([&](CView*, LPARAM, CObject*) { ++updates; });
  auto* item = new QvrCntrItem(&doc);
  EXPECT_TRUE(item->OnChangeItemPosition(CRect(0, 0, 5, 5)));
  CRect at;
  item->OnGetItemPosition(at);
  EXPECT_EQ(at, CRect(10, 10, 210, 210));
  item->OnChange(1, 0);
  EXPECT_EQ(updates, 1);
  EXPECT_TRUE(item->Activate());
  item->OnDeactivateUI(FALSE);
  EXPECT_EQ(item->GetItemState(), COleClientItem::loadedState);

  QvrInPlaceFrame frame;
  doc.SetInPlaceFrame(&frame);
  EXPECT_FALSE(item->CanActivate());
  EXPECT_FALSE(item->Activate());
  doc.SetInPlaceFrame(nullptr);
  EXPECT_TRUE(item->CanActivate());

  // An item without its server document is reported and still answers.
  QvrCntrItem lone;
  plat::ui::ClearTrace();
  EXPECT_TRUE(lone.CanActivate());
  EXPECT_TRUE(Traced("QVRCNTI"));
}

}  // namespace
