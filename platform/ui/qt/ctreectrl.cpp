// The tree control on QTreeWidget, and image lists.
#include "plat/ui/ctreectrl.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QPalette>
#include <QPixmap>
#include <QScrollBar>
#include <QPointer>
#include <QTreeWidget>

#include <vector>

#include "plat/ui/resourcechain.h"
#include "plat/ui/trace.h"
#include "imagelistimpl.h"
#include "wndimpl.h"

using plat::ui::Q;
using plat::ui::S;

// ---- image lists ----


CImageList::CImageList() : p_(std::make_unique<Impl>()) {}
CImageList::~CImageList() = default;

// Loads a picture, makes the mask colour transparent and cuts the strip into images of width cx.
// Returns the index of the first one added, or -1 with the list unchanged when there is no path or
// the file cannot be loaded.
static int AddCut(CImageList::Impl& p, const QString& path, COLORREF mask) {
  QImage img;
  if (path.isEmpty() || !img.load(path)) return -1;
  // The loops below read each row as 32-bit QRgb values, which this format guarantees.
  img = img.convertToFormat(QImage::Format_ARGB32);
  // A COLORREF keeps red in its lowest byte and blue in its third, the reverse of QRgb, so the
  // bytes are taken apart and put together again: 0x0000FF gives pure red.
  QRgb key = qRgb(mask & 0xff, (mask >> 8) & 0xff, (mask >> 16) & 0xff);
  for (int y = 0; y < img.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x)
      if ((line[x] & 0xffffff) == (key & 0xffffff)) line[x] = 0;
  }
  int first = int(p.images.size());
  // A picture no wider than one image is kept whole, at its own width.
  if (img.width() <= p.cx) {
    p.images.push_back(QPixmap::fromImage(img));
  } else {
    // Only full widths are cut: with cx 16, a strip of 70 gives 4 images and its last 6 columns
    // are dropped. The step must be above zero or the loop would not end; both Create forms
    // replace a smaller width with 16.
    for (int x = 0; x + p.cx <= img.width(); x += p.cx) p.images.push_back(QPixmap::fromImage(img.copy(x, 0, p.cx, img.height())));
  }
  // The list's height follows the picture added last; SetImageList uses it for the tree's icon
  // size.
  if (p.images.size() > size_t(first)) p.cy = p.images.back().height();
  return first;
}

// The old images go first, so a bitmap that cannot be found or loaded leaves the list empty and
// returns FALSE. The height comes from the bitmap, not from the caller.
BOOL CImageList::Create(UINT bitmapId, int cx, int, COLORREF mask) {
  p_->images.clear();
  p_->cx = cx > 0 ? cx : 16;
  return AddBitmap(bitmapId, mask) >= 0;
}

BOOL CImageList::Create(int cx, int cy, UINT, int, int) {
  p_->images.clear();
  p_->cx = cx > 0 ? cx : 16;
  p_->cy = cy > 0 ? cy : 16;
  return TRUE;
}

int CImageList::AddFile(const char* path, COLORREF mask) { return AddCut(*p_, Q(path), mask); }

// Returns -1 when no file is found for the id, otherwise what AddCut returns.
int CImageList::AddBitmap(UINT bitmapId, COLORREF mask) {
  std::string file = plat::ui::FindBitmapFile(int(bitmapId));
  return file.empty() ? -1 : AddCut(*p_, Q(file), mask);
}

int CImageList::GetImageCount() const { return int(p_->images.size()); }
int CImageList::GetImageWidth() const { return p_->cx; }
// Drops the images but keeps the width and height, so images added later are cut as before.
BOOL CImageList::DeleteImageList() {
  p_->images.clear();
  return TRUE;
}

// ---- key state ----

namespace {
int g_keys[3] = {0, 0, 0};  // shift, control, other key held
bool g_simulated = false;
}  // namespace

// A key that is down gives -32768, which has the high bit set and is negative, so both usual tests
// work. While keys are simulated the real keyboard is not asked; otherwise only Shift and Control
// are looked up, and other keys read as up.
SHORT GetKeyState(int vk) {
  bool down = false;
  if (g_simulated) {
    // The third slot holds a key code, with 0 for none; the test for zero keeps a query for key 0
    // from matching the empty slot.
    down = (vk == VK_SHIFT && g_keys[0]) || (vk == VK_CONTROL && g_keys[1]) || (vk != 0 && vk == g_keys[2]);
  } else if (plat::ui::HaveWindowSystem()) {
    auto m = QGuiApplication::queryKeyboardModifiers();
    down = (vk == VK_SHIFT && (m & Qt::ShiftModifier)) || (vk == VK_CONTROL && (m & Qt::ControlModifier));
  }
  return down ? SHORT(-32768) : SHORT(0);
}

namespace plat::ui {
// Replaces the whole key state for the lifetime of the object and saves the one before, so objects
// can be nested. They must end in reverse order, or an older state would be put back over a newer
// one.
SimulatedKeys::SimulatedKeys(bool shift, bool control, int otherKey) : hadPrev_(g_simulated) {
  for (int i = 0; i < 3; ++i) prev_[i] = g_keys[i];
  g_keys[0] = shift;
  g_keys[1] = control;
  g_keys[2] = otherKey;
  g_simulated = true;
}
SimulatedKeys::~SimulatedKeys() {
  for (int i = 0; i < 3; ++i) g_keys[i] = prev_[i];
  g_simulated = hadPrev_;
}
}  // namespace plat::ui

// ---- the tree ----

namespace {
// Every item of the control is one of these: the item's data, images and
// state bits are plain members (an item role would be a variant looked up,
// compared and signalled at each change).
struct TreeItem : QTreeWidgetItem {
  DWORD_PTR data = 0;
  int image = -1;
  int selImage = -1;
  UINT state = 0;  // TVIS_ bits but TVIS_EXPANDED, which the widget keeps
};

// A handle is the item's own address. The cast holds because the control creates its items as
// TreeItem; TVI_ROOT, null and the widget's invisible root are not such items and must be sorted
// out before their fields are read.
inline TreeItem* I(HTREEITEM h) { return static_cast<TreeItem*>(reinterpret_cast<QTreeWidgetItem*>(h)); }
inline TreeItem* I(QTreeWidgetItem* i) { return static_cast<TreeItem*>(i); }
// A null item becomes a null handle, and several lookups below return Qt's "no item" answer this
// way.
inline HTREEITEM H(QTreeWidgetItem* i) { return reinterpret_cast<HTREEITEM>(i); }
}  // namespace

// Turns Qt's key and drag events into callbacks, which CTreeCtrl::Create connects to the control.
class PlatTreeWidget : public QTreeWidget {
 public:
  explicit PlatTreeWidget(QWidget* parent) : QTreeWidget(parent) {}
  std::function<void(int)> onKey;
  std::function<void()> onDrag;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    int vk = 0;
    switch (e->key()) {
      case Qt::Key_Backspace: vk = VK_BACK; break;
      case Qt::Key_Delete: vk = VK_DELETE; break;
      case Qt::Key_Return:
      case Qt::Key_Enter: vk = VK_RETURN; break;
      case Qt::Key_Insert: vk = VK_INSERT; break;
      default: break;
    }
    // A translated key stops here and Qt does not act on it; untranslated ones keep Qt's own
    // handling.
    if (vk && onKey) {
      onKey(vk);
      return;
    }
    QTreeWidget::keyPressEvent(e);
  }
  // Qt's drag is not started; the control is told and decides what a drag does.
  void startDrag(Qt::DropActions) override {
    if (onDrag) onDrag();
  }
};

struct CTreeCtrl::Impl {
  CTreeCtrl* self;
  // Becomes null by itself when Qt deletes the widget along with its parent, which is why the
  // methods test it before use.
  QPointer<PlatTreeWidget> tree;  // goes with the window it is a child of
  CImageList* images = nullptr;
  // A counter rather than a flag, so nested changes do not end the guard early. While it is above
  // zero, the expand and collapse handlers set in Create return at once.
  int busy = 0;        // >0 while the control itself changes expansion or the caret
  // The control's own record of the selected item, which GetSelectedItem returns; Qt's current
  // item is set to follow it.
  HTREEITEM caret = nullptr;

  // Null and TVI_ROOT both mean the top level, which Qt keeps as children of an invisible root.
  QTreeWidgetItem* Parent(HTREEITEM h) const {
    if (!tree) return nullptr;
    return (h == TVI_ROOT || h == nullptr) ? tree->invisibleRootItem() : I(h);
  }
  // Gives the item its icon and its selection colours. A new item (not yet
  // in the tree, so no change is signalled) gets only what differs from an
  // item's defaults.
  void Paint(TreeItem* it, bool fresh = false) const {
    // An index outside the list gives no icon, so an item may name an image before the list has
    // it; SetImageList paints the items again.
    int image = it->image;
    if (images && image >= 0 && image < images->GetImageCount())
      it->setIcon(0, QIcon(images->plat_impl()->images[size_t(image)]));
    else if (!fresh)
      it->setIcon(0, QIcon());
    // The colours follow the item's TVIS_SELECTED bit, not the caret. Empty brushes hand the
    // colours back to the widget's defaults.
    bool sel = it->state & TVIS_SELECTED;
    if (fresh && !sel) return;
    QPalette pal = tree->palette();
    it->setBackground(0, sel ? pal.brush(QPalette::Highlight) : QBrush());
    it->setForeground(0, sel ? pal.brush(QPalette::HighlightedText) : QBrush());
  }
  // Starts below the given item and never paints that item itself, so it can be called on the
  // invisible root, which has no TreeItem fields.
  void Repaint(QTreeWidgetItem* it) const {
    for (int i = 0; i < it->childCount(); ++i) {
      Paint(I(it->child(i)));
      Repaint(it->child(i));
    }
  }
  // The item's place among its parent's children. Qt finds it by a walk
  // over the siblings; a walk from one sibling to the next asks for the
  // place after the last one found, so that place is tried first.
  int IndexOf(QTreeWidgetItem* parent, QTreeWidgetItem* it) const {
    // The remembered place is checked against the child that is there now. After an insertion, a
    // sort or a deletion it may be stale, and that costs a search but never gives a wrong index.
    if (hintParent == parent && hintIndex >= 0 && hintIndex < parent->childCount() && parent->child(hintIndex) == it)
      return hintIndex;
    const int i = parent->indexOfChild(it);
    hintParent = parent;
    hintIndex = i;
    return i;
  }
  void Remember(QTreeWidgetItem* parent, int index) const {
    hintParent = parent;
    hintIndex = index;
  }
  // Tells OnDeleteItem of every item below top (and of top itself when
  // withTop), children first, the last child first, while the subtree is
  // still whole; the items are deleted afterwards in one step. Deleting
  // them one by one made Qt look each up among its siblings and take each
  // one's children apart on their own. The walk keeps its place in a
  // stack that stays allocated between deletions.
  void NotifyDeletion(QTreeWidgetItem* top, bool withTop) {
    // OnDeleteItem may itself delete other items and enter this walk again on the same stack. Each
    // call works above its own base and so leaves the outer call's entries alone.
    const size_t base = walk.size();
    walk.emplace_back(top, top->childCount());
    while (walk.size() > base) {
      auto& [it, left] = walk.back();
      if (left > 0) {
        // The count is lowered before the push, because growing the vector can move its entries
        // and leave both references dangling. For a top with children A and B, where B has a child
        // C, the order is C, B, A and then top if wanted.
        QTreeWidgetItem* kid = it->child(--left);
        walk.emplace_back(kid, kid->childCount());
        continue;
      }
      QTreeWidgetItem* done = it;
      walk.pop_back();
      if (done != top || withTop) Notify(done);
    }
  }
  void Notify(QTreeWidgetItem* it) {
    HTREEITEM h = H(it);
    // The owner gets the data while the item still exists, so this is the place to release what
    // the data refers to. The caret is cleared after the call, without OnSelChanging or
    // OnSelChanged.
    self->OnDeleteItem(h, I(it)->data);
    if (caret == h) caret = nullptr;
    if (hintParent == it) hintParent = nullptr;
  }
  // The children of top go (top stays).
  void DeleteChildren(QTreeWidgetItem* top) {
    if (!top->childCount()) return;
    NotifyDeletion(top, false);
    if (hintParent == top) hintParent = nullptr;
    if (tree && top == tree->invisibleRootItem()) {
      // The whole tree: the model is reset once and every item deleted below it.
      tree->clear();
      return;
    }
    // An item deleted without a parent deletes its own children without a search.
    for (QTreeWidgetItem* kid : top->takeChildren()) delete I(kid);
  }
  // The item and its subtree go: one search of its parent's children.
  void DeleteRec(QTreeWidgetItem* it) {
    NotifyDeletion(it, true);
    delete I(it);
  }
  std::vector<std::pair<QTreeWidgetItem*, int>> walk;  // items being told of, and their children left to visit
  // Changed by const lookups, hence mutable; it only saves searches and is no part of the tree's
  // visible state.
  mutable QTreeWidgetItem* hintParent = nullptr;
  mutable int hintIndex = -1;
};

CTreeCtrl::CTreeCtrl() : t_(std::make_unique<Impl>()) { t_->self = this; }

// Named with its class because a destructor cannot reach an override in a derived class, whose
// part is already gone.
CTreeCtrl::~CTreeCtrl() { CTreeCtrl::DestroyWindow(); }

BOOL CTreeCtrl::Create(DWORD, const RECT& rect, CWnd* parent, UINT id) {
  if (t_->tree) return FALSE;
  QWidget* pw = plat::ui::W(parent);
  auto* tree = new PlatTreeWidget(pw);
  tree->setHeaderHidden(true);
  tree->setColumnCount(1);
  // Qt's selection is turned off because the control keeps the caret and paints the selected state
  // itself.
  tree->setSelectionMode(QAbstractItemView::NoSelection);
  tree->setDragEnabled(true);
  tree->setIconSize(QSize(13, 13));
  tree->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  t_->tree = tree;
  impl_->SetWidget(tree, true);
  impl_->id = int(id);
  impl_->parentWnd = parent;
  plat::ui::SetControlId(tree, int(id));
  // Qt has already expanded the item when this arrives. It is closed again under the guard, then
  // Expand asks OnItemExpanding and opens it for real if allowed. Without the guard, closing it
  // would raise itemCollapsed and run the handler below.
  QObject::connect(tree, &QTreeWidget::itemExpanded, [this](QTreeWidgetItem* it) {
    if (t_->busy) return;
    // A user expansion: the control asks first and undoes a refused one.
    ++t_->busy;
    it->setExpanded(false);
    --t_->busy;
    Expand(H(it), TVE_EXPAND);
  });
  // The mirror case: the item is opened again first, so a refused collapse leaves it as it was.
  QObject::connect(tree, &QTreeWidget::itemCollapsed, [this](QTreeWidgetItem* it) {
    if (t_->busy) return;
    ++t_->busy;
    it->setExpanded(true);
    --t_->busy;
    Expand(H(it), TVE_COLLAPSE);
  });
  QObject::connect(tree, &QTreeWidget::itemClicked, [this](QTreeWidgetItem* it, int) { plat_UserClick(H(it)); });
  QObject::connect(tree, &QTreeWidget::itemDoubleClicked,
                   [this](QTreeWidgetItem* it, int) { plat_UserDoubleClick(H(it)); });
  tree->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(tree, &QWidget::customContextMenuRequested, [this](const QPoint& p) {
    if (auto* it = t_->tree->itemAt(p)) plat_UserRightClick(H(it));
  });
  tree->onKey = [this](int vk) { plat_UserKey(UINT(vk)); };
  tree->onDrag = [this]() {
    if (auto* it = t_->tree->currentItem()) plat_UserBeginDrag(H(it));
  };
  // Called last, when the widget and its handlers are in place, so OnCreate can already insert
  // items. A result of -1 takes the window down again.
  if (OnCreate() == -1) {
    DestroyWindow();
    return FALSE;
  }
  return TRUE;
}

BOOL CTreeCtrl::DestroyWindow() {
  if (!t_->tree) return FALSE;
  // Must come before the pointer is cleared: OnDeleteItem is called for the remaining items, and
  // without the tree DeleteAllItems would return at once.
  DeleteAllItems();
  t_->tree = nullptr;
  impl_->DestroyWidget();
  return TRUE;
}

// The control keeps the pointer and does not own the list, so the list must outlive its use here.
// Icons are copied into the items when painted, so a new list means painting them all again; a
// null list removes them.
CImageList* CTreeCtrl::SetImageList(CImageList* list, int) {
  CImageList* old = t_->images;
  t_->images = list;
  if (t_->tree) {
    if (list) t_->tree->setIconSize(QSize(list->GetImageWidth(), list->plat_impl()->cy));
    t_->Repaint(t_->tree->invisibleRootItem());
  }
  return old;
}

CImageList* CTreeCtrl::GetImageList(int) const { return t_->images; }

// The mask says which arguments count; the rest get defaults, such as -1 for an image. Returns
// null when there is no widget.
HTREEITEM CTreeCtrl::InsertItem(UINT mask, LPCTSTR text, int image, int selectedImage, UINT state, UINT stateMask,
                                LPARAM data, HTREEITEM parent, HTREEITEM after) {
  QTreeWidgetItem* p = t_->Parent(parent);
  if (!p) return nullptr;
  auto* it = new TreeItem();
  if (mask & TVIF_TEXT) it->setText(0, Q(text));
  it->image = (mask & TVIF_IMAGE) ? image : -1;
  it->selImage = (mask & TVIF_SELECTEDIMAGE) ? selectedImage : -1;
  it->data = DWORD_PTR((mask & TVIF_PARAM) ? data : 0);
  // The expanded bit is left out because the widget holds it and GetItemState reads it from there.
  it->state = (mask & TVIF_STATE) ? (state & stateMask & ~UINT(TVIS_EXPANDED)) : 0;
  // Painted before it joins the tree, so setting the icon and colours signals no change.
  t_->Paint(it, true);
  if (after == TVI_FIRST) {
    p->insertChild(0, it);
  } else if (after == TVI_LAST || after == nullptr || after == TVI_SORT) {
    p->addChild(it);
  } else {
    // An item that is not a child of this parent gives -1, and the new one goes to the end.
    // Otherwise, after index 4 it lands at 5 and 5 is remembered, so a run of insertions, each
    // after the last, needs no search.
    int at = t_->IndexOf(p, I(after));
    p->insertChild(at < 0 ? p->childCount() : at + 1, it);
    if (at >= 0) t_->Remember(p, at + 1);
  }
  return H(it);
}

// Returns the handles in the order of the input, or nothing without a widget. The items have no
// image and no state bits, so they need no painting; the text is read as UTF-8.
std::vector<HTREEITEM> CTreeCtrl::plat_AppendItems(HTREEITEM parent,
                                                   const std::vector<std::pair<std::string, LPARAM>>& items) {
  std::vector<HTREEITEM> made;
  QTreeWidgetItem* p = t_->Parent(parent);
  if (!p) return made;
  made.reserve(items.size());
  QList<QTreeWidgetItem*> list;
  list.reserve(qsizetype(items.size()));
  for (const auto& [text, data] : items) {
    auto* it = new TreeItem();
    it->setText(0, QString::fromUtf8(text.data(), qsizetype(text.size())));
    it->data = DWORD_PTR(data);
    it->image = it->selImage = -1;
    list.push_back(it);
    made.push_back(H(it));
  }
  // One insertion of the model's rows instead of one per item.
  p->addChildren(list);
  return made;
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR text, int image, int selectedImage, HTREEITEM parent, HTREEITEM after) {
  return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, text, image, selectedImage, 0, 0, 0, parent, after);
}

// The zeros are placeholders: only the text bit is set in the mask, so the item gets no image
// rather than image 0.
HTREEITEM CTreeCtrl::InsertItem(LPCTSTR text, HTREEITEM parent, HTREEITEM after) {
  return InsertItem(TVIF_TEXT, text, 0, 0, 0, 0, 0, parent, after);
}

// OnDeleteItem is called for the item and everything below it before they go. TVI_ROOT empties the
// whole tree.
BOOL CTreeCtrl::DeleteItem(HTREEITEM item) {
  if (!t_->tree || !item) return FALSE;
  if (item == TVI_ROOT) return DeleteAllItems();
  t_->DeleteRec(I(item));
  return TRUE;
}

BOOL CTreeCtrl::plat_DeleteChildren(HTREEITEM item) {
  if (!t_->tree || !item) return FALSE;
  if (item == TVI_ROOT) return DeleteAllItems();
  t_->DeleteChildren(I(item));
  return TRUE;
}

BOOL CTreeCtrl::DeleteAllItems() {
  if (!t_->tree) return FALSE;
  t_->DeleteChildren(t_->tree->invisibleRootItem());
  return TRUE;
}

HTREEITEM CTreeCtrl::GetRootItem() const {
  if (!t_->tree || !t_->tree->topLevelItemCount()) return nullptr;
  return H(t_->tree->topLevelItem(0));
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const {
  QTreeWidgetItem* p = t_->Parent(item);
  return (p && p->childCount()) ? H(p->child(0)) : nullptr;
}

// Qt gives no parent for a top-level item, but its siblings are children of the invisible root, so
// that is used instead.
static QTreeWidgetItem* ParentOf(QTreeWidget* tree, QTreeWidgetItem* it) {
  return it->parent() ? it->parent() : tree->invisibleRootItem();
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const {
  if (!t_->tree || !item || item == TVI_ROOT) return nullptr;
  QTreeWidgetItem* p = ParentOf(t_->tree, I(item));
  int i = t_->IndexOf(p, I(item));
  if (i < 0 || i + 1 >= p->childCount()) return nullptr;
  // The neighbour's place is remembered, so the next step of a walk finds it at the first try and
  // a pass over n siblings does not cost n searches.
  t_->Remember(p, i + 1);
  return H(p->child(i + 1));
}

HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM item) const {
  if (!t_->tree || !item || item == TVI_ROOT) return nullptr;
  QTreeWidgetItem* p = ParentOf(t_->tree, I(item));
  int i = t_->IndexOf(p, I(item));
  if (i <= 0) return nullptr;
  t_->Remember(p, i - 1);
  return H(p->child(i - 1));
}

// A top-level item gives null, since the invisible root is not handed out as a handle.
HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const {
  if (!t_->tree || !item || item == TVI_ROOT) return nullptr;
  return H(I(item)->parent());
}

// Follows the rows as shown: it goes into expanded items and passes over the children of collapsed
// ones.
HTREEITEM CTreeCtrl::GetNextVisibleItem(HTREEITEM item) const {
  if (!t_->tree || !item) return nullptr;
  return H(t_->tree->itemBelow(I(item)));
}

HTREEITEM CTreeCtrl::GetFirstVisibleItem() const {
  if (!t_->tree) return nullptr;
  return H(t_->tree->itemAt(0, 0));
}

HTREEITEM CTreeCtrl::GetSelectedItem() const { return t_->caret; }

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM item) const {
  QTreeWidgetItem* p = t_->Parent(item);
  return p && p->childCount() > 0;
}

// Walks the whole tree at each call, so its cost grows with the number of items. The lambda is
// held in a std::function so that it can call itself.
UINT CTreeCtrl::GetCount() const {
  if (!t_->tree) return 0;
  UINT n = 0;
  std::function<void(QTreeWidgetItem*)> count = [&](QTreeWidgetItem* it) {
    for (int i = 0; i < it->childCount(); ++i) {
      ++n;
      count(it->child(i));
    }
  };
  count(t_->tree->invisibleRootItem());
  return n;
}

CString CTreeCtrl::GetItemText(HTREEITEM item) const {
  if (!t_->tree || !item || item == TVI_ROOT) return CString();
  return CString(S(I(item)->text(0)).c_str());
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, LPCTSTR text) {
  if (!t_->tree || !item || item == TVI_ROOT) return FALSE;
  I(item)->setText(0, Q(text));
  return TRUE;
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const {
  if (!t_->tree || !item || item == TVI_ROOT) return 0;
  return I(item)->data;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data) {
  if (!t_->tree || !item || item == TVI_ROOT) return FALSE;
  I(item)->data = data;
  return TRUE;
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const {
  if (!t_->tree || !item || item == TVI_ROOT) return FALSE;
  image = I(item)->image;
  selectedImage = I(item)->selImage;
  return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM item, int image, int selectedImage) {
  if (!t_->tree || !item || item == TVI_ROOT) return FALSE;
  I(item)->image = image;
  I(item)->selImage = selectedImage;
  t_->Paint(I(item));
  return TRUE;
}

UINT CTreeCtrl::GetItemState(HTREEITEM item, UINT mask) const {
  if (!t_->tree || !item || item == TVI_ROOT) return 0;
  UINT st = I(item)->state;
  // The expanded bit is taken from the widget at each query, so it cannot disagree with what is
  // shown.
  if (I(item)->isExpanded()) st |= TVIS_EXPANDED;
  return st & mask;
}

// Changes just the bits in the mask: with old bits 0x42, a mask of 0x02 and a state of 0, 0x40 is
// left.
BOOL CTreeCtrl::SetItemState(HTREEITEM item, UINT state, UINT mask) {
  if (!t_->tree || !item || item == TVI_ROOT) return FALSE;
  UINT st = I(item)->state;
  st = (st & ~mask) | (state & mask);
  I(item)->state = st & ~UINT(TVIS_EXPANDED);
  if (mask & TVIS_EXPANDED) {
    // The guard keeps the expand handler from treating this as a user action, so OnItemExpanding
    // and OnItemExpanded are not called.
    ++t_->busy;
    I(item)->setExpanded(state & TVIS_EXPANDED);
    --t_->busy;
  }
  t_->Paint(I(item));
  return TRUE;
}

BOOL CTreeCtrl::Expand(HTREEITEM item, UINT code) {
  if (!t_->tree || !item || item == TVI_ROOT) return FALSE;
  TreeItem* it = I(item);
  // The low two bits hold the action and TVE_COLLAPSERESET is a separate flag above them, tested
  // further down. A toggle is settled first, so the handlers hear of a definite expand or
  // collapse.
  UINT action = code & 0x3;
  if (action == TVE_TOGGLE) action = it->isExpanded() ? TVE_COLLAPSE : TVE_EXPAND;
  // A nonzero answer refuses, and nothing has changed by then. The handler may also add children
  // here, before the item opens.
  if (OnItemExpanding(item, action)) return FALSE;
  // The handler may have deleted the item's children or the item's subtree changed; the item stays.
  ++t_->busy;
  it->setExpanded(action == TVE_EXPAND);
  if (action == TVE_EXPAND) it->state |= TVIS_EXPANDEDONCE;
  --t_->busy;
  // Done after the collapse, so the children vanish from view before they are deleted, and before
  // OnItemExpanded, which sees the final state.
  if (code & TVE_COLLAPSERESET) t_->DeleteChildren(it);
  OnItemExpanded(item, action);
  return TRUE;
}

// Null clears the caret. Selecting the item that already is the caret still calls both handlers,
// unlike a click.
BOOL CTreeCtrl::SelectItem(HTREEITEM item) {
  if (!t_->tree) return FALSE;
  HTREEITEM old = t_->caret;
  if (OnSelChanging(old, item, TVC_UNKNOWN)) return FALSE;
  // Set before the widget and OnSelChanged are told, so a handler that asks for the selected item
  // gets the new one.
  t_->caret = item;
  ++t_->busy;
  t_->tree->setCurrentItem(item ? I(item) : nullptr);
  --t_->busy;
  OnSelChanged(old, item, TVC_UNKNOWN);
  return TRUE;
}

// Sorts the direct children by their text and leaves deeper levels alone; null or TVI_ROOT sorts
// the top level.
BOOL CTreeCtrl::SortChildren(HTREEITEM item) {
  QTreeWidgetItem* p = t_->Parent(item);
  if (!p) return FALSE;
  p->sortChildren(0, Qt::AscendingOrder);
  return TRUE;
}

BOOL CTreeCtrl::EnsureVisible(HTREEITEM item) {
  if (!t_->tree || !item || item == TVI_ROOT) return FALSE;
  t_->tree->scrollToItem(I(item));
  return TRUE;
}

// Gives the rectangle in the coordinates of the whole control. Qt measures from the viewport, so
// its offset is added. An item inside a collapsed parent has an empty rectangle and gives FALSE.
BOOL CTreeCtrl::GetItemRect(HTREEITEM item, LPRECT rect, BOOL) const {
  if (!t_->tree || !item || item == TVI_ROOT || !rect) return FALSE;
  QRect r = t_->tree->visualItemRect(I(item));
  if (r.isEmpty()) return FALSE;
  QPoint off = t_->tree->viewport()->mapTo(t_->tree, QPoint(0, 0));
  rect->left = r.left() + off.x();
  rect->top = r.top() + off.y();
  // A QRect's right and bottom are the last pixels inside, while a RECT's lie one past: left 0
  // with width 50 has right() 49 and becomes 50.
  rect->right = r.right() + 1 + off.x();
  rect->bottom = r.bottom() + 1 + off.y();
  return TRUE;
}

HTREEITEM CTreeCtrl::HitTest(CPoint point, UINT* flags) const {
  if (flags) *flags = TVHT_NOWHERE;
  if (!t_->tree) return nullptr;
  // The reverse of the shift in GetItemRect: itemAt wants viewport coordinates, while the caller's
  // point is relative to the control.
  QPoint vp = t_->tree->viewport()->mapFrom(t_->tree, QPoint(point.x, point.y));
  QTreeWidgetItem* it = t_->tree->itemAt(vp);
  if (it && flags) *flags = TVHT_ONITEMLABEL;
  return H(it);
}

void CTreeCtrl::ScrollLines(int lines) {
  if (!t_->tree) return;
  QScrollBar* bar = t_->tree->verticalScrollBar();
  // The scroll bar holds the value within its range, so a step too far stops at the end.
  bar->setValue(bar->value() + lines);
}

int CTreeCtrl::GetScrollLine() const { return t_->tree ? t_->tree->verticalScrollBar()->value() : 0; }

void CTreeCtrl::plat_UserClick(HTREEITEM item) {
  if (!t_->tree || !item) return;
  HTREEITEM old = t_->caret;
  if (old == item) return;  // a click on the caret changes nothing
  // Qt may already have made the clicked item current, so a refusal sets the old one back, or none
  // if there was no caret.
  if (OnSelChanging(old, item, TVC_BYMOUSE)) {
    ++t_->busy;
    t_->tree->setCurrentItem(old ? I(old) : nullptr);
    --t_->busy;
    return;
  }
  t_->caret = item;
  ++t_->busy;
  t_->tree->setCurrentItem(I(item));
  --t_->busy;
  OnSelChanged(old, item, TVC_BYMOUSE);
}

void CTreeCtrl::plat_UserDoubleClick(HTREEITEM item) {
  if (item) OnDblClk(item);
}

void CTreeCtrl::plat_UserKey(UINT vk) { OnKeyDown(vk); }

// The point handed on is 2 pixels inside the item's corner, not the mouse position: an item at
// (20, 40) gives (22, 42). If the item has no rectangle, r stays zero and the point is (2, 2).
void CTreeCtrl::plat_UserRightClick(HTREEITEM item) {
  RECT r{};
  GetItemRect(item, &r, TRUE);
  OnRClick(item, CPoint(r.left + 2, r.top + 2));
}

// Uses the same corner point as a right click, not the place where the drag began.
void CTreeCtrl::plat_UserBeginDrag(HTREEITEM item) {
  RECT r{};
  GetItemRect(item, &r, TRUE);
  OnBeginDrag(item, CPoint(r.left + 2, r.top + 2));
}

void CTreeCtrl::plat_UserToggle(HTREEITEM item) { Expand(item, TVE_TOGGLE); }

// FALSE lets the change go on; the same holds for OnSelChanging.
BOOL CTreeCtrl::OnItemExpanding(HTREEITEM, UINT) { return FALSE; }
void CTreeCtrl::OnItemExpanded(HTREEITEM, UINT) {}
BOOL CTreeCtrl::OnSelChanging(HTREEITEM, HTREEITEM, UINT) { return FALSE; }
void CTreeCtrl::OnSelChanged(HTREEITEM, HTREEITEM, UINT) {}
void CTreeCtrl::OnDeleteItem(HTREEITEM, DWORD_PTR) {}
void CTreeCtrl::OnKeyDown(UINT) {}
// A toggle through Expand, so OnItemExpanding can still refuse it.
void CTreeCtrl::OnDblClk(HTREEITEM item) { Expand(item, TVE_TOGGLE); }
void CTreeCtrl::OnRClick(HTREEITEM, CPoint) {}
void CTreeCtrl::OnBeginDrag(HTREEITEM, CPoint) {}
