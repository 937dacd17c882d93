// The backup program's OLE pieces: the in-place frame, the server item and
// the client item, the document that holds them, and the views' handling of
// an embedded item.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <string>
#include <vector>

#include "plat/admin/qvxamainframe.h"
#include "plat/admin/qvxcrtreectrl.h"
#include "plat/ole/dispatchobject.h"
#include "plat/ole/objectregistry.h"
#include "plat/ui/cprintinfo.h"
#include "plat/ui/ctreectrl.h"
#include "plat/ui/resourcechain.h"
#include "plat/ui/trace.h"
#include "plat/ui/waitcursor.h"
#include "qvrcntritem.h"
#include "qvrdetailview.h"
#include "qvrdoc.h"
#include "qvrinplaceframe.h"
#include "qvrsrvritem.h"
#include "qvrtreeview.h"
#include "uitestsupport.h"

namespace {

// Runs the embedding, in-place activation and printing code on live document, frame and view
// objects, with every dialog answered by a script and diagnostics read back from the trace. The
// fixtures stack: this one clears the trace and loads the resource library, the next puts a tree
// view and a detail view on one document in one frame, and the last gives both views known content
// to print. An expected dialog must be queued on the responder before the command that opens it is
// sent. Tests that concern both views loop over Panes(), so state left by the first pane carries
// into the second.
class QvrOleTest : public plat::ui::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    plat::ui::ClearTrace();
    ASSERT_TRUE(plat::ui::RegisterResourceLibrary("qvrr"));
  }
  // Matches a substring in any line traced since the last ClearTrace(). A test that looks for text
  // an earlier step may have written has to clear the trace first.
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
  // The toolbar is made in the container's frame, but its owner stays the in-place frame, so its
  // commands come back to the embedded side. Docking is checked on both the bar and the container.
  ASSERT_TRUE(frame.OnCreateControlBars(&container, nullptr));
  CToolBar& bar = frame.m_wndToolBar;
  EXPECT_EQ(bar.GetDlgCtrlID(), 59392);
  std::vector<UINT> buttons;
  for (int i = 0; i < bar.GetCount(); ++i) buttons.push_back(bar.GetItemID(i));
  // Order counts here, and the separator takes a place of its own in the list: three buttons, the
  // separator, then one more button.
  EXPECT_EQ(buttons, (std::vector<UINT>{57635, 57634, 57637, ID_SEPARATOR, 57664}));
  EXPECT_EQ(bar.GetOwner(), &frame);
  EXPECT_EQ(bar.GetDocking(), DWORD(0xF000));
  EXPECT_EQ(COleIPFrameWnd::DockingOf(&container), DWORD(0xF000));
  // Comparing the masked value with the whole mask demands both bits; a plain nonzero test would
  // pass with only one of them set.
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
  // The starting size is deliberately not the expected one, so 3000 by 3000 can only have come
  // from OnGetExtent. The icon case below works the other way round: a refused aspect must leave
  // the caller's size as it was.
  CSize size(1, 1);
  EXPECT_TRUE(item->OnGetExtent(DVASPECT_CONTENT, size));
  EXPECT_EQ(size, CSize(3000, 3000));
  CSize icon(7, 7);
  EXPECT_FALSE(item->OnGetExtent(DVASPECT_ICON, icon));  // the framework's answer
  EXPECT_EQ(icon, CSize(7, 7));

  // No client item: only the mapped area.
  CDC dc;
  // Moves the origin away from zero so that the check for (0, 0) below proves OnDraw sets it,
  // rather than finding a fresh device context's default.
  dc.SetWindowOrg(5, 5);
  EXPECT_TRUE(item->OnDraw(&dc, size));
  EXPECT_EQ(dc.GetMapMode(), MM_ANISOTROPIC);
  EXPECT_EQ(dc.GetWindowOrg(), CPoint(0, 0));
  EXPECT_EQ(dc.GetWindowExt(), CSize(3000, 3000));

  // Constructing an item with a document enters it in that document's list in order of creation,
  // which makes this one the item OnDraw picks. The test keeps plain pointers because the document
  // owns the items.
  auto* first = new QvrCntrItem(&doc);
  auto* second = new QvrCntrItem(&doc);
  ASSERT_EQ(doc.GetClientItems().size(), 2u);
  EXPECT_TRUE(item->OnDraw(&dc, size));
  EXPECT_EQ(first->LastDrawn(), CRect(10, 10, 1010, 1010));
  // Still the empty rectangle: the second item was not drawn at all.
  EXPECT_EQ(second->LastDrawn(), CRect());
  // Deleting an item also removes it from the document's list, so the document does not delete it
  // a second time when it goes.
  delete first;
  EXPECT_EQ(doc.GetClientItems(), (std::vector<COleClientItem*>{second}));
  // The document takes the rest with it.
}

TEST_F(QvrOleTest, TheClientItemSitsAtItsRectangleAndIsRefusedWhileTheDocumentIsActiveInPlace) {
  QvrDoc doc;
  int updates = 0;
  doc.AddUpdateListener([&](CView*, LPARAM, CObject*) { ++updates; });
  auto* item = new QvrCntrItem(&doc);
  // The position change is answered with TRUE but not taken over: the rectangle read back next is
  // the fixed (10, 10, 210, 210), not (0, 0, 5, 5).
  EXPECT_TRUE(item->OnChangeItemPosition(CRect(0, 0, 5, 5)));
  CRect at;
  item->OnGetItemPosition(at);
  EXPECT_EQ(at, CRect(10, 10, 210, 210));
  item->OnChange(1, 0);
  EXPECT_EQ(updates, 1);
  EXPECT_TRUE(item->Activate());
  // Losing the user interface takes this item all the way down to the loaded state, not just to
  // active. The focus test below calls the base class version to stop halfway.
  item->OnDeactivateUI(FALSE);
  EXPECT_EQ(item->GetItemState(), COleClientItem::loadedState);

  QvrInPlaceFrame frame;
  // Having an in-place frame is what makes the document count as active in place, and both
  // CanActivate and Activate then refuse. Setting it back to null lifts the refusal and also keeps
  // the document from holding a pointer to a local frame.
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

// The two panes of a document in a frame, with the classes the user may insert.
class QvrViewItemTest : public QvrOleTest {
 protected:
  void SetUp() override {
    QvrOleTest::SetUp();
    plat::ui::RegisterStandardInsertables();
    // The factory notes the wait cursor depth at the moment the object is made, the only point
    // where a test can see that the cursor was up.
    plat::ole::RegisterInsertableClass("Tamber.Probe", "Probe", [this] {
      waitDepth_ = plat::ui::WaitCursorDepth();
      return static_cast<IUnknown*>(new plat::ole::DispatchObject);
    });
    // This class and the next fail in different ways: one has no factory to call, the other has a
    // factory that returns null. Both must end in the same clean-up.
    plat::ole::RegisterInsertableClass("Tamber.Unmade", "Unmade");  // no factory
    plat::ole::RegisterInsertableClass("Tamber.Empty", "Empty", [] { return static_cast<IUnknown*>(nullptr); });
    // The views hear the document's updates as in the main frame.
    doc_.AddUpdateListener([this](CView* sender, LPARAM hint, CObject* object) {
      ++updates_;
      tree_.OnUpdate(sender, hint, object);
      detail_.OnUpdate(sender, hint, object);
    });
    frame_.plat_Attach(nullptr, &doc_);
    ASSERT_TRUE(frame_.CreateFrame("QVR"));
    ASSERT_TRUE(tree_.CreateView(&frame_, 1, 400, 300));
    ASSERT_TRUE(detail_.CreateView(&frame_, 2, 400, 300));
    tree_.plat_SetFrame(&frame_);
    detail_.plat_SetFrame(&frame_);
  }
  void TearDown() override {
    // The registrations outlive a single test, and the Probe factory captures this fixture. Left
    // registered, it would write to a fixture that no longer exists.
    for (const char* name : {"Tamber.Probe", "Tamber.Unmade", "Tamber.Empty"}) plat::ole::UnregisterClass(name);
    QvrOleTest::TearDown();
  }
  // One pane as the tests see it: the view, its selected item and its selection test.
  struct Pane {
    const char* name;
    CView* view;
    // Points at the view's own member, so dereferencing it after a command gives the selection of
    // that moment, not a copy from when Panes() ran.
    QvrCntrItem** selection;
    BOOL (*isSelected)(CView*, const CObject*);
  };
  std::vector<Pane> Panes() {
    return {{"detail view", &detail_, &detail_.m_pSelection,
             [](CView* v, const CObject* o) { return static_cast<QvrDetailView*>(v)->IsSelected(o); }},
            {"tree view", &tree_, &tree_.m_pSelection,
             [](CView* v, const CObject* o) { return static_cast<QvrTreeView*>(v)->IsSelected(o); }}};
  }
  // The high word of zero is the form a menu choice has. The result tells whether the view handled
  // the command, not whether anything was inserted: a cancelled dialog also gives TRUE.
  static BOOL Insert(CView* view) { return view->OnCommand(MAKEWPARAM(ID_OLE_INSERT_NEW, 0), 0); }
  // The window rectangle comes in screen coordinates; converting it to the view's client area
  // makes it comparable with item rectangles wherever the frame stands.
  static CRect InView(CWnd* window, CView* view) {
    CRect r;
    window->GetWindowRect(&r);
    view->ScreenToClient(&r);
    return r;
  }
  // Needed by tests that move the focus or resize views. The event loop has to run once so that Qt
  // can deliver the activation before the test goes on.
  void Show() {
    frame_.ShowFrame();
    plat::ui::BringToTop(&frame_);
    QApplication::processEvents();
  }

  // Members are destroyed in reverse order, so the views and the frame go before the document they
  // are attached to.
  QvrDoc doc_;
  QvxaDBFrame frame_;
  QvrTreeView tree_;
  QvrDetailView detail_;
  int updates_ = 0;
  // Minus one means the factory has not run, which differs from a run without a wait cursor, where
  // the depth would be 0.
  int waitDepth_ = -1;
};

TEST_F(QvrViewItemTest, InsertingMakesTheChosenObjectInANewItemShownInTheViewAndSelected) {
  for (const Pane& pane : Panes()) {
    SCOPED_TRACE(pane.name);
    updates_ = 0;
    waitDepth_ = -1;
    const size_t before = doc_.GetClientItems().size();
    responder().ExpectInsertObject().Choose("Tamber.Probe");
    ASSERT_TRUE(Insert(pane.view));
    ASSERT_EQ(doc_.GetClientItems().size(), before + 1);
    auto* item = dynamic_cast<QvrCntrItem*>(doc_.GetClientItems().back());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(*pane.selection, item);
    EXPECT_TRUE(pane.isSelected(pane.view, item));
    EXPECT_EQ(waitDepth_, 1);  // made under the wait cursor
    EXPECT_EQ(plat::ui::WaitCursorDepth(), 0);
    EXPECT_EQ(updates_, 1);
    CLSID made{};
    item->GetClassID(&made);
    EXPECT_EQ(made, plat::ole::ClsidForName("Tamber.Probe"));
    // Shown: active in place in this view with its window at the item's rectangle.
    EXPECT_EQ(item->GetItemState(), COleClientItem::activeUIState);
    EXPECT_EQ(doc_.GetInPlaceActiveItem(pane.view), item);
    CWnd* window = item->GetInPlaceWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetParent(), pane.view);
    EXPECT_TRUE(plat::ui::IsFocusWindow(window));
    EXPECT_EQ(InView(window, pane.view), CRect(10, 10, 210, 210));
    // Over what the views show after the update (the detail view's top picture).
    auto* shown = static_cast<QWidget*>(window->GetSafeHwnd());
    ASSERT_NE(shown, nullptr);
    // Qt stacks sibling widgets in the order of the child list, so being last means lying on top
    // of the others.
    EXPECT_EQ(shown->parentWidget()->children().back(), shown);
  }
  EXPECT_TRUE(detail_.HasPicture());
  // Other commands are not the views'.
  EXPECT_FALSE(detail_.OnCommand(MAKEWPARAM(ID_OLE_INSERT_NEW, 1), 0));
  EXPECT_FALSE(tree_.OnCommand(MAKEWPARAM(57664, 0), 0));
}

TEST_F(QvrViewItemTest, ACancelledInsertionMakesNothingAndKeepsTheSelection) {
  // Gives the detail view a selected item first, so that the cancelled dialogs have something to
  // lose: an item in the document and a selection.
  responder().ExpectInsertObject().Choose("Tamber.Note");
  ASSERT_TRUE(Insert(&detail_));
  QvrCntrItem* first = detail_.m_pSelection;
  ASSERT_NE(first, nullptr);
  updates_ = 0;
  for (const Pane& pane : Panes()) {
    SCOPED_TRACE(pane.name);
    QvrCntrItem* kept = *pane.selection;
    responder().ExpectInsertObject().Answer(IDCANCEL);
    EXPECT_TRUE(Insert(pane.view));
    EXPECT_EQ(*pane.selection, kept);
  }
  EXPECT_EQ(doc_.GetClientItems(), (std::vector<COleClientItem*>{first}));
  EXPECT_EQ(updates_, 0);
}

TEST_F(QvrViewItemTest, AnObjectThatCannotBeMadeTakesItsItemAwayAgain) {
  for (const Pane& pane : Panes()) {
    for (const char* name : {"Tamber.Unmade", "Tamber.Empty"}) {
      SCOPED_TRACE(std::string(pane.name) + " " + name);
      // Both panes trace the same text for the same class, so without this the tree view's pass
      // could succeed on the detail view's line.
      plat::ui::ClearTrace();
      updates_ = 0;
      QvrCntrItem* kept = *pane.selection;
      responder().ExpectInsertObject().Choose(name);
      EXPECT_TRUE(Insert(pane.view));
      // A failed insertion must leave the document as it was before: no half-made item in the
      // list, no changed selection and no update sent to the views.
      EXPECT_TRUE(doc_.GetClientItems().empty());
      EXPECT_EQ(*pane.selection, kept);
      EXPECT_EQ(updates_, 0);
      EXPECT_EQ(plat::ui::WaitCursorDepth(), 0);
      EXPECT_TRUE(Traced(std::string("Failed to create the object to insert (") + name + ")"));
      EXPECT_TRUE(responder().Shown().back().kind == plat::ui::ModalKind::InsertObject);  // no box after it
    }
  }
}

TEST_F(QvrViewItemTest, TheFocusGoesOnToTheItemActiveInPlaceWithItsUserInterface) {
  Show();
  ASSERT_NE(QApplication::activeWindow(), nullptr);  // focus moves only inside the active window
  for (const Pane& pane : Panes()) {
    SCOPED_TRACE(pane.name);
    responder().ExpectInsertObject().Choose("Tamber.Sketch");
    ASSERT_TRUE(Insert(pane.view));
    QvrCntrItem* item = *pane.selection;
    ASSERT_NE(item, nullptr);
    CWnd* window = item->GetInPlaceWindow();
    ASSERT_NE(window, nullptr);
    CView* other = pane.view == &detail_ ? static_cast<CView*>(&tree_) : &detail_;
    other->SetFocus();  // the other pane has no item active in it: it keeps the focus
    ASSERT_TRUE(plat::ui::IsFocusWindow(other));
    pane.view->SetFocus();
    EXPECT_TRUE(plat::ui::IsFocusWindow(window));
    EXPECT_FALSE(plat::ui::IsFocusWindow(pane.view));

    // Active in place without its user interface: the view keeps the focus.
    item->COleClientItem::OnDeactivateUI(FALSE);
    ASSERT_EQ(item->GetItemState(), COleClientItem::activeState);
    other->SetFocus();
    pane.view->SetFocus();
    EXPECT_TRUE(plat::ui::IsFocusWindow(pane.view));
    EXPECT_FALSE(plat::ui::IsFocusWindow(window));
    // On the next pass this view plays the other pane, which must keep the focus for itself. An
    // item still active in it could take the focus instead.
    item->Deactivate();
  }
}

TEST_F(QvrViewItemTest, TheActiveItemsRectanglesFollowTheSizeOfItsView) {
  Show();
  for (const Pane& pane : Panes()) {
    SCOPED_TRACE(pane.name);
    // At 300 by 300 the view holds the whole item, whose right and bottom edges are at 210, so
    // nothing is cut off before the view shrinks.
    pane.view->MoveWindow(0, 0, 300, 300);
    responder().ExpectInsertObject().Choose("Tamber.Note");
    ASSERT_TRUE(Insert(pane.view));
    QvrCntrItem* item = *pane.selection;
    ASSERT_NE(item, nullptr);
    CView* other = pane.view == &detail_ ? static_cast<CView*>(&tree_) : &detail_;
    other->MoveWindow(0, 0, 50, 50);  // another view's size leaves the item alone
    EXPECT_EQ(item->plat_ClipRect(), CRect(0, 0, 300, 300));

    // The position stays (10, 10, 210, 210) while the clip becomes (0, 0, 150, 100). The window
    // takes the part common to both, (10, 10, 150, 100).
    pane.view->MoveWindow(0, 0, 150, 100);
    EXPECT_EQ(item->plat_PositionRect(), CRect(10, 10, 210, 210));
    EXPECT_EQ(item->plat_ClipRect(), CRect(0, 0, 150, 100));
    EXPECT_EQ(InView(item->GetInPlaceWindow(), pane.view), CRect(10, 10, 150, 100));
    item->Deactivate();
    pane.view->MoveWindow(0, 0, 80, 80);  // nothing active in place any more
    EXPECT_EQ(item->plat_ClipRect(), CRect(0, 0, 150, 100));
  }
}

// ---- printing ----

using Texts = std::vector<std::string>;

// What the tree shows, one text a shown node, in order.
Texts Shown(const CTreeCtrl* tree) {
  // Nodes under a collapsed parent are skipped by GetNextVisibleItem, so the result depends on the
  // root having been expanded in SetUp.
  Texts out;
  for (HTREEITEM i = tree->GetRootItem(); i; i = tree->GetNextVisibleItem(i)) out.push_back(tree->GetItemText(i).str());
  return out;
}

class QvrViewPrintTest : public QvrViewItemTest {
 protected:
  void SetUp() override {
    QvrViewItemTest::SetUp();
    plat::ui::ClearPrintJobs();
    tree_.OnInitialUpdate();
    // Without a target session the tree is empty: a root with two containers shown below it.
    CTreeCtrl* t = tree_.GetTreeCtrl();
    ASSERT_NE(t, nullptr);
    // Drops whatever the initial update put in, so that the expected texts depend only on the
    // three nodes inserted here.
    t->DeleteAllItems();
    HTREEITEM root = t->InsertItem("DEMO");
    t->InsertItem("Tablespaces", root);
    t->InsertItem("Redo Log Groups", root);
    t->Expand(root, TVE_EXPAND);
    detail_.SetBitmap("qvrtop.bmp");
  }
  void TearDown() override {
    plat::ui::ClearPrintJobs();
    QvrViewItemTest::TearDown();
  }
  static BOOL Send(CView* view, UINT id) { return view->OnCommand(MAKEWPARAM(id, 0), 0); }
  // What a page of a view is expected to hold: the tree's shown nodes, the detail view's picture.
  std::vector<std::string> Expected(CView* view) {
    if (view == &tree_) {
      std::vector<std::string> out;
      for (const std::string& t : Shown(tree_.GetTreeCtrl())) out.push_back(t);
      return out;
    }
    // The picture is expected to cover the view's whole client area. It is described by the same
    // Describe() that Drawn uses, so the rectangle is compared along with the name.
    CRect r;
    detail_.GetClientRect(&r);
    return {plat::ui::DrawOp{plat::ui::DrawOp::Kind::Picture, r, "qvrtop.bmp"}.Describe()};
  }
  static std::vector<std::string> Drawn(const plat::ui::PrintJob& job, CView* view, CView* tree) {
    std::vector<std::string> out;
    // Any page count but one gives an empty list. Expected is not empty for either view, so the
    // comparison then fails instead of indexing a missing page.
    if (job.pages.size() != 1) return out;
    if (view == tree) return job.Texts(0);
    for (const auto& op : job.pages[0]) out.push_back(op.Describe());
    return out;
  }
};

TEST_F(QvrViewPrintTest, PrintAndPreviewOfEachViewRecordAJobWithWhatTheViewDrew) {
  ASSERT_EQ(Shown(tree_.GetTreeCtrl()), (Texts{"DEMO", "Tablespaces", "Redo Log Groups"}));
  struct Form {
    UINT id;
    bool preview, direct;
  };
  const Form forms[] = {{ID_FILE_PRINT, false, false}, {ID_FILE_PRINT_DIRECT, false, true},
                        {ID_FILE_PRINT_PREVIEW, true, false}};
  for (const Pane& pane : Panes()) {
    for (const Form& f : forms) {
      SCOPED_TRACE(std::string(pane.name) + " " + std::to_string(f.id));
      plat::ui::ClearPrintJobs();
      // Of the three commands only this one opens the print dialog. The Pending() check after
      // sending proves that the queued answer was used up.
      if (f.id == ID_FILE_PRINT) responder().ExpectPrintDialog().Answer(IDOK);
      ASSERT_TRUE(Send(pane.view, f.id));
      EXPECT_EQ(responder().Pending(), 0u);
      const auto jobs = plat::ui::PrintJobs();
      ASSERT_EQ(jobs.size(), 1u);
      EXPECT_EQ(jobs[0].view, pane.view == &tree_ ? "QvrTreeView" : "QvrDetailView");
      EXPECT_EQ(jobs[0].source, pane.view);
      EXPECT_EQ(jobs[0].preview, f.preview);
      EXPECT_EQ(jobs[0].direct, f.direct);
      EXPECT_EQ(Drawn(jobs[0], pane.view, &tree_), Expected(pane.view));
      // Guards the indexing below. The tree's comparison covers texts only, so the positions are
      // checked here.
      if (pane.view == &tree_ && jobs[0].pages.size() == 1 && jobs[0].pages[0].size() == 3) {
        // The containers are indented below the root, one line each.
        const auto& ops = jobs[0].pages[0];
        EXPECT_EQ(ops[0].rect.left, 0);
        EXPECT_GT(ops[1].rect.left, 0);
        EXPECT_EQ(ops[2].rect.left, ops[1].rect.left);
        EXPECT_LT(ops[0].rect.top, ops[1].rect.top);
        EXPECT_LT(ops[1].rect.top, ops[2].rect.top);
      }
    }
  }
}

TEST_F(QvrViewPrintTest, ACancelledPrintDialogRecordsNoJob) {
  for (const Pane& pane : Panes()) {
    SCOPED_TRACE(pane.name);
    responder().ExpectPrintDialog().Answer(IDCANCEL);
    // Cancelling still counts as handling the command, so the view answers TRUE although no job is
    // recorded.
    EXPECT_TRUE(Send(pane.view, ID_FILE_PRINT));
    EXPECT_EQ(responder().Shown().back().kind, plat::ui::ModalKind::PrintDialog);
    EXPECT_TRUE(plat::ui::PrintJobs().empty());
  }
}

TEST_F(QvrViewPrintTest, ACommandSentToTheFrameReachesTheViewThatTookTheFocus) {
  Show();
  ASSERT_NE(QApplication::activeWindow(), nullptr);
  for (const Pane& pane : Panes()) {
    SCOPED_TRACE(pane.name);
    // The frame's active view follows the focus, and commands sent to the frame are routed to that
    // view. The assertion after the event loop has run confirms this before anything is sent.
    pane.view->SetFocus();
    QApplication::processEvents();
    ASSERT_EQ(frame_.GetActiveView(), pane.view);
    plat::ui::ClearPrintJobs();
    frame_.SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW, 0);
    const auto jobs = plat::ui::PrintJobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].source, pane.view);
    // The insert-object command too: the view shows its dialog.
    responder().ExpectInsertObject().Answer(IDCANCEL);
    EXPECT_TRUE(frame_.SendMessage(WM_COMMAND, ID_OLE_INSERT_NEW, 0));
    EXPECT_EQ(responder().Shown().back().kind, plat::ui::ModalKind::InsertObject);
  }
  // A command neither the frame nor the view nor an application handles is not handled.
  EXPECT_FALSE(frame_.SendMessage(WM_COMMAND, 43210, 0));
}

}  // namespace
