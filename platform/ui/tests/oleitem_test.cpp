// Client items made from the class registry, their in-place activation in a
// view, and the insert-object dialog.
#include <gtest/gtest.h>

#include <QApplication>

#include <string>
#include <vector>

#include "plat/ole/dispatchobject.h"
#include "plat/ole/objectregistry.h"
#include "plat/ui/cframewnd.h"
#include "plat/ui/oleframe.h"
#include "uitestsupport.h"

namespace {

// Counts the objects it makes that still live.
class Counted : public plat::ole::DispatchObject {
 public:
  static int& Live() {
    static int n = 0;
    return n;
  }
  Counted() { ++Live(); }

 protected:
  ~Counted() override { --Live(); }
};

class UiOleItems : public plat::ui::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    plat::ui::RegisterStandardInsertables();
    plat::ole::RegisterInsertableClass("Tamber.Counted", "Counted", [] { return static_cast<IUnknown*>(new Counted); });
    ASSERT_TRUE(frame_.CreateFrame("Container"));
    ASSERT_TRUE(view_.CreateView(&frame_, 1, 400, 300));
  }
  void TearDown() override {
    plat::ole::UnregisterClass("Tamber.Counted");
    UiTest::TearDown();
  }
  CLSID CountedId() const { return plat::ole::ClsidForName("Tamber.Counted"); }
  CFrameWnd frame_;
  CView view_;
};

TEST_F(UiOleItems, AnItemMadeFromItsClassHoldsTheObjectUntilReleased) {
  {
    COleClientItem item(nullptr);
    ASSERT_TRUE(item.CreateNewItem(CountedId()));
    EXPECT_NE(item.plat_GetObject(), nullptr);
    EXPECT_EQ(item.GetItemState(), COleClientItem::loadedState);
    CLSID id{};
    item.GetClassID(&id);
    EXPECT_EQ(id, CountedId());
    EXPECT_EQ(Counted::Live(), 1);
  }
  EXPECT_EQ(Counted::Live(), 0);

  // A class nobody registered, one without a factory, one whose factory makes nothing.
  plat::ole::RegisterInsertableClass("Tamber.NoFactory", "No factory");
  plat::ole::RegisterInsertableClass("Tamber.Nothing", "Nothing", [] { return static_cast<IUnknown*>(nullptr); });
  for (const char* name : {"Tamber.Unknown", "Tamber.NoFactory", "Tamber.Nothing"}) {
    SCOPED_TRACE(name);
    COleClientItem item(nullptr);
    EXPECT_FALSE(item.CreateNewItem(plat::ole::ClsidForName(name)));
    EXPECT_EQ(item.plat_GetObject(), nullptr);
    EXPECT_FALSE(item.DoVerb(OLEIVERB_SHOW, &view_));
    EXPECT_EQ(item.GetInPlaceWindow(), nullptr);
  }
  plat::ole::UnregisterClass("Tamber.NoFactory");
  plat::ole::UnregisterClass("Tamber.Nothing");
}

TEST_F(UiOleItems, ShowingAnItemPutsItsWindowInTheViewWithTheFocusAndItsRectsFollowTheView) {
  COleClientItem item(nullptr);
  ASSERT_TRUE(item.OnChangeItemPosition(CRect(10, 10, 210, 210)));
  ASSERT_TRUE(item.CreateNewItem(CountedId()));
  EXPECT_FALSE(item.SetItemRects());  // not active in place yet
  ASSERT_TRUE(item.DoVerb(OLEIVERB_SHOW, &view_));
  EXPECT_EQ(item.GetItemState(), COleClientItem::activeUIState);
  EXPECT_EQ(item.GetActiveView(), &view_);
  CWnd* window = item.GetInPlaceWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetParent(), &view_);
  EXPECT_TRUE(plat::ui::IsFocusWindow(window));
  CRect at;
  window->GetWindowRect(&at);
  view_.ScreenToClient(&at);
  EXPECT_EQ(at, CRect(10, 10, 210, 210));
  EXPECT_EQ(item.plat_ClipRect(), CRect(0, 0, 400, 300));

  // A smaller view clips the window; given rectangles are taken as they are.
  view_.MoveWindow(0, 0, 120, 80);
  ASSERT_TRUE(item.SetItemRects());
  EXPECT_EQ(item.plat_PositionRect(), CRect(10, 10, 210, 210));
  EXPECT_EQ(item.plat_ClipRect(), CRect(0, 0, 120, 80));
  window->GetWindowRect(&at);
  view_.ScreenToClient(&at);
  EXPECT_EQ(at, CRect(10, 10, 120, 80));
  const CRect pos(5, 5, 55, 45), clip(0, 0, 500, 500);
  ASSERT_TRUE(item.SetItemRects(&pos, &clip));
  window->GetWindowRect(&at);
  view_.ScreenToClient(&at);
  EXPECT_EQ(at, pos);

  // The user interface goes first, then the activation with the window.
  item.OnDeactivateUI(FALSE);
  EXPECT_EQ(item.GetItemState(), COleClientItem::activeState);
  EXPECT_EQ(item.GetInPlaceWindow(), window);
  ASSERT_TRUE(item.DoVerb(OLEIVERB_HIDE, &view_));
  EXPECT_EQ(item.GetItemState(), COleClientItem::loadedState);
  EXPECT_EQ(item.GetInPlaceWindow(), nullptr);
  EXPECT_EQ(item.GetActiveView(), nullptr);
}

TEST_F(UiOleItems, TheVerbsGiveTheirStates) {
  struct Case {
    LONG verb;
    COleClientItem::ItemState state;
    bool window;
  };
  const Case cases[] = {
      {OLEIVERB_PRIMARY, COleClientItem::activeUIState, true},
      {OLEIVERB_UIACTIVATE, COleClientItem::activeUIState, true},
      {OLEIVERB_INPLACEACTIVATE, COleClientItem::activeState, true},
      {OLEIVERB_OPEN, COleClientItem::openState, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.verb);
    COleClientItem item(nullptr);
    ASSERT_TRUE(item.CreateNewItem(CountedId()));
    ASSERT_TRUE(item.DoVerb(c.verb, &view_));
    EXPECT_EQ(item.GetItemState(), c.state);
    EXPECT_EQ(item.GetInPlaceWindow() != nullptr, c.window);
  }
  COleClientItem item(nullptr);
  ASSERT_TRUE(item.CreateNewItem(CountedId()));
  EXPECT_FALSE(item.DoVerb(7, &view_));  // a verb the object does not have
  CView windowless;
  EXPECT_FALSE(item.DoVerb(OLEIVERB_SHOW, &windowless));
  EXPECT_EQ(item.GetItemState(), COleClientItem::loadedState);
}

// The view goes while its item is still active in place (as a document that
// outlives its views): the item's window no longer has the view as its parent,
// the item no longer names it, and ending the activation touches nothing gone.
TEST_F(UiOleItems, AViewThatGoesBeforeItsActiveItemLeavesTheItemWithoutAView) {
  COleClientItem item(nullptr);
  ASSERT_TRUE(item.OnChangeItemPosition(CRect(10, 10, 210, 210)));
  ASSERT_TRUE(item.CreateNewItem(CountedId()));
  {
    CView shortLived;
    ASSERT_TRUE(shortLived.CreateView(&frame_, 2, 400, 300));
    ASSERT_TRUE(item.DoVerb(OLEIVERB_SHOW, &shortLived));
    ASSERT_EQ(item.GetActiveView(), &shortLived);
    ASSERT_EQ(item.GetInPlaceWindow()->GetParent(), &shortLived);
  }
  ASSERT_NE(item.GetInPlaceWindow(), nullptr);
  EXPECT_EQ(item.GetInPlaceWindow()->GetParent(), nullptr);
  EXPECT_EQ(item.GetActiveView(), nullptr);
  EXPECT_FALSE(item.SetItemRects());
  // Shown again in a view that lives: a new window in that view.
  ASSERT_TRUE(item.DoVerb(OLEIVERB_SHOW, &view_));
  EXPECT_EQ(item.GetActiveView(), &view_);
  EXPECT_EQ(item.GetInPlaceWindow()->GetParent(), &view_);
  item.Deactivate();
  EXPECT_EQ(item.GetInPlaceWindow(), nullptr);
  {
    CView other;
    ASSERT_TRUE(other.CreateView(&frame_, 3, 400, 300));
    ASSERT_TRUE(item.DoVerb(OLEIVERB_SHOW, &other));
  }
  item.Release();  // the window of a view that is gone
  EXPECT_EQ(Counted::Live(), 0);
}

// An item whose container does not let it be active in place.
class Refusing : public COleClientItem {
 public:
  Refusing() : COleClientItem(nullptr) {}
  BOOL CanActivate() override { return FALSE; }
};

TEST_F(UiOleItems, AnItemRefusedInPlaceIsOpenedInstead) {
  Refusing item;
  ASSERT_TRUE(item.CreateNewItem(CountedId()));
  ASSERT_TRUE(item.DoVerb(OLEIVERB_SHOW, &view_));
  EXPECT_EQ(item.GetItemState(), COleClientItem::openState);
  EXPECT_EQ(item.GetInPlaceWindow(), nullptr);
}

TEST_F(UiOleItems, TheInsertDialogOffersTheInsertableClassesAndMakesTheChosenOne) {
  std::vector<std::string> offered;
  for (const auto& c : plat::ole::InsertableClasses()) offered.push_back(c.userType);
  EXPECT_EQ(offered, (std::vector<std::string>{"Counted", "Tamber Note", "Tamber Sketch"}));

  responder().ExpectInsertObject().Choose("tamber.counted");
  COleInsertDialog dlg;
  EXPECT_EQ(dlg.GetFlags(), IOF_SELECTCREATENEW);
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.GetSelectionType(), UINT(COleInsertDialog::createNewItem));
  EXPECT_EQ(dlg.GetClassID(), CountedId());
  EXPECT_EQ(dlg.GetProgID(), "Tamber.Counted");
  COleClientItem item(nullptr);
  ASSERT_TRUE(dlg.CreateItem(&item));
  EXPECT_EQ(Counted::Live(), 1);

  // The class went away between the choice and the creation.
  plat::ole::UnregisterClass("Tamber.Counted");
  COleClientItem late(nullptr);
  EXPECT_FALSE(dlg.CreateItem(&late));
  EXPECT_EQ(late.plat_GetObject(), nullptr);
}

TEST_F(UiOleItems, ACancelledOrUnmatchedChoiceMakesNothing) {
  responder().ExpectInsertObject().Answer(IDCANCEL);
  COleInsertDialog cancelled;
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
  COleClientItem item(nullptr);
  EXPECT_FALSE(cancelled.CreateItem(&item));

  plat::ui::testing::CaptureFailures failures;
  responder().ExpectInsertObject().Choose("Tamber.NotOffered");
  COleInsertDialog unmatched;
  EXPECT_EQ(unmatched.DoModal(), IDCANCEL);
  EXPECT_TRUE(failures.Any("offers no class \"Tamber.NotOffered\""));
  EXPECT_FALSE(unmatched.CreateItem(&item));
  EXPECT_EQ(item.plat_GetObject(), nullptr);
}

// The view hears when its own window takes the focus.
class FocusView : public CView {
 public:
  void OnSetFocus(CWnd*) override { ++focused; }
  int focused = 0;
};

TEST_F(UiOleItems, AViewHearsTheFocusComing) {
  FocusView view;
  ASSERT_TRUE(view.CreateView(&frame_, 2, 100, 100));
  frame_.ShowFrame();
  plat::ui::BringToTop(&frame_);
  QApplication::processEvents();
  ASSERT_NE(QApplication::activeWindow(), nullptr);  // focus moves only inside the active window
  view.SetFocus();
  EXPECT_EQ(view.focused, 1);
  EXPECT_TRUE(plat::ui::IsFocusWindow(&view));
}

}  // namespace
