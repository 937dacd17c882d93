/*
 * Shows rows and columns in a QTreeWidget used as a flat list and tells the parent window of
 * clicks, double clicks, selection changes and keys through Notify. The tree is the store for
 * texts, image numbers and selection, so these exist only between Create and DestroyWindow, and
 * without a tree the calls fall back to failure or empty values. An image list may be set before
 * or after Create; it is borrowed, and the icons are worked out again from the stored image
 * numbers whenever it changes. The plat_ methods drive the same notifications without real input.
 */
#include "plat/ui/clistctrl.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <vector>

#include "imagelistimpl.h"
#include "wndimpl.h"

using plat::ui::Q;
using plat::ui::S;

namespace {
// The data role under which column 0 of a row keeps its image number.
constexpr int kImage = Qt::UserRole + 1;

// Gives the Windows key code for the keys the list's owners handle. Other keys give 0 and are
// still reported.
UINT VirtualKey(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Delete: return 0x2E;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Backspace: return 0x08;
    default: return 0;
  }
}

// Tells the list's parent of every key pressed in the list.
class KeyWatcher : public QObject {
 public:
  KeyWatcher(QObject* owner, std::function<void(UINT)> pressed) : QObject(owner), pressed_(std::move(pressed)) {}
  bool eventFilter(QObject*, QEvent* e) override {
    // The parent hears of the key before the tree acts on it; returning false then lets the tree
    // have it.
    if (e->type() == QEvent::KeyPress) pressed_(VirtualKey(static_cast<QKeyEvent*>(e)->key()));
    return false;
  }

 private:
  std::function<void(UINT)> pressed_;
};

}  // namespace

namespace {

// A cell holding a percentage drawn as a bar filled that far, with the
// number in it.
class GaugeDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    bool ok = false;
    const double v = index.data(Qt::DisplayRole).toString().toDouble(&ok);
    // Text that is not a number, an empty cell included, is drawn as an ordinary cell.
    if (!ok) return QStyledItemDelegate::paint(p, option, index);
    // Rounded, then limited: "49.5" becomes 50 and "120" becomes 100.
    const int pct = std::clamp(int(v + 0.5), 0, 100);
    // One pixel more is taken off at the right and bottom, because drawRect draws its outline one
    // pixel beyond the rectangle there.
    const QRect box = option.rect.adjusted(2, 2, -3, -3);
    p->save();
    // The highlight fills the whole cell and stays visible around the box.
    if (option.state & QStyle::State_Selected) p->fillRect(option.rect, option.palette.highlight());
    p->fillRect(box, option.palette.base());
    QRect filled = box;
    // A box 80 wide at 25 percent is filled for 20 pixels.
    filled.setWidth(box.width() * pct / 100);
    p->fillRect(filled, QColor(0, 0, 160));
    p->setPen(option.palette.mid().color());
    p->drawRect(box);
    // From 50 percent on, the dark bar reaches the number in the middle, which then needs light
    // text.
    p->setPen(pct >= 50 ? QColor(Qt::white) : option.palette.text().color());
    p->drawText(box, Qt::AlignCenter, QString::number(pct) + "%");
    p->restore();
  }
};

}  // namespace

// The state behind the list. A null tree means there is no window; images is not owned and must
// live as long as it is set here.
struct CListCtrl::Impl {
  QTreeWidget* tree = nullptr;
  std::vector<bool> stretch;
  CImageList* images = nullptr;

  // Sets the icon from the stored image number. A number outside the list, or no list, clears the
  // icon but keeps the number, so a later list can still supply it.
  void Paint(QTreeWidgetItem* it) const {
    const int image = it->data(0, kImage).toInt();
    if (images && image >= 0 && image < images->GetImageCount())
      it->setIcon(0, QIcon(images->plat_impl()->images[size_t(image)]));
    else
      it->setIcon(0, QIcon());
  }
  UINT lastKey = 0;
  CWnd* parent = nullptr;
  UINT id = 0;
  void KeyDown(UINT vk) {
    // Stored before the parent is told, so its handler can read the key with GetLastKeyCode.
    lastKey = vk;
    plat::ui::Notify(parent, int(id), LVN_PLAT_KEYDOWN);
  }
};

CListCtrl::CListCtrl() : l_(std::make_unique<Impl>()) {}
CListCtrl::~CListCtrl() { DestroyWindow(); }

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  // A second Create is refused while the window exists.
  if (l_->tree) return FALSE;
  auto* t = new QTreeWidget(plat::ui::W(parent));
  t->setRootIsDecorated(false);
  // A new QTreeWidget has one column already; InsertColumn counts from none.
  t->setColumnCount(0);
  t->setSelectionMode(QAbstractItemView::ExtendedSelection);
  t->setUniformRowHeights(true);
  t->header()->setStretchLastSection(false);
  t->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  l_->tree = t;
  // Applies an image list that was set before the window existed.
  if (l_->images) t->setIconSize(QSize(l_->images->GetImageWidth(), l_->images->plat_impl()->cy));
  impl_->SetWidget(t, true);
  impl_->id = int(id);
  impl_->parentWnd = parent;
  plat::ui::SetControlId(t, int(id));
  QObject::connect(t, &QTreeWidget::itemClicked, [parent, id](QTreeWidgetItem*, int) {
    plat::ui::Notify(parent, int(id), BN_CLICKED);
  });
  QObject::connect(t, &QTreeWidget::itemDoubleClicked, t, [parent, id](QTreeWidgetItem*, int) {
    plat::ui::Notify(parent, int(id), kDoubleClicked);
  });
  QObject::connect(t, &QTreeWidget::itemSelectionChanged, t,
                   [parent, id] { plat::ui::Notify(parent, int(id), LVN_ITEMCHANGED); });
  l_->parent = parent;
  l_->id = id;
  Impl* impl = l_.get();
  // The watcher belongs to the tree and goes with it, which ends its use of the Impl pointer.
  t->installEventFilter(new KeyWatcher(t, [impl](UINT vk) { impl->KeyDown(vk); }));
  if (style & 0x10000000L) t->show();  // WS_VISIBLE
  return TRUE;
}

// Draws one column as gauges; the previous gauge column goes back to plain drawing. A negative
// column just removes the gauge.
void CListCtrl::SetGaugeColumn(int column) {
  if (!l_->tree) return;
  for (int c = 0; c < l_->tree->columnCount(); ++c)
    if (dynamic_cast<GaugeDelegate*>(l_->tree->itemDelegateForColumn(c))) l_->tree->setItemDelegateForColumn(c, nullptr);
  if (column >= 0) l_->tree->setItemDelegateForColumn(column, new GaugeDelegate(l_->tree));
  l_->tree->viewport()->update();
}

BOOL CListCtrl::DestroyWindow() {
  if (!l_ || !l_->tree) return FALSE;
  // Rows going with the window are no change of selection the parent hears of.
  if (QWidget* w = impl_->widget) w->blockSignals(true);
  // Cleared before the widget is destroyed, so a call arriving meanwhile finds a list without a
  // window.
  l_->tree = nullptr;
  impl_->DestroyWidget();
  return TRUE;
}

// Adds the column at the right end; the position argument is not used, and the result is the index
// the column got, or -1 without a window.
int CListCtrl::InsertColumn(int, LPCTSTR heading, int format, int widthChars, bool stretch) {
  QTreeWidget* t = l_->tree;
  if (!t) return -1;
  const int c = t->columnCount();
  t->setColumnCount(c + 1);
  t->headerItem()->setText(c, Q(heading));
  t->headerItem()->setTextAlignment(c, format == LVCFMT_RIGHT    ? Qt::AlignRight
                                       : format == LVCFMT_CENTER ? Qt::AlignHCenter
                                                                 : Qt::AlignLeft);
  const QFontMetrics fm(t->font());
  // The wider of the two wins: a heading of 40 pixels needs 52, while 10 characters of 7 pixels
  // need 70, so the column gets 70.
  t->setColumnWidth(c, std::max(fm.horizontalAdvance(Q(heading)) + 12, fm.averageCharWidth() * widthChars));
  l_->stretch.push_back(stretch);
  if (stretch) t->header()->setSectionResizeMode(c, QHeaderView::Stretch);
  return c;
}

int CListCtrl::GetColumnCount() const { return l_->tree ? l_->tree->columnCount() : 0; }

CString CListCtrl::GetColumnHeading(int column) const {
  if (!l_->tree || column < 0 || column >= GetColumnCount()) return CString();
  return CString(S(l_->tree->headerItem()->text(column)).c_str());
}

int CListCtrl::InsertItem(int index, LPCTSTR text) { return InsertItem(index, text, -1); }

int CListCtrl::InsertItem(int index, LPCTSTR text, int image) {
  QTreeWidget* t = l_->tree;
  if (!t) return -1;
  const int n = t->topLevelItemCount();
  // An index outside the list appends: 9 in a list of 3 rows inserts at 3, and 3 is returned.
  if (index < 0 || index > n) index = n;
  auto* item = new QTreeWidgetItem;
  item->setText(0, Q(text));
  item->setData(0, kImage, image);
  // The icon is set before the item joins the tree, which then shows it complete.
  l_->Paint(item);
  t->insertTopLevelItem(index, item);
  return index;
}

// Returns -1 both for a row without an image and for an index outside the list.
int CListCtrl::GetItemImage(int index) const {
  if (!l_->tree || index < 0 || index >= GetItemCount()) return -1;
  return l_->tree->topLevelItem(index)->data(0, kImage).toInt();
}

// Returns the previous list, which the caller may now free. The rows take their icons from the new
// list by their stored numbers.
CImageList* CListCtrl::SetImageList(CImageList* list, int) {
  CImageList* old = l_->images;
  l_->images = list;
  if (QTreeWidget* t = l_->tree) {
    if (list) t->setIconSize(QSize(list->GetImageWidth(), list->plat_impl()->cy));
    for (int i = 0; i < t->topLevelItemCount(); ++i) l_->Paint(t->topLevelItem(i));
  }
  return old;
}

CImageList* CListCtrl::GetImageList(int) const { return l_->images; }

BOOL CListCtrl::SetItemText(int index, int column, LPCTSTR text) {
  if (!l_->tree || index < 0 || index >= GetItemCount() || column < 0 || column >= GetColumnCount()) return FALSE;
  l_->tree->topLevelItem(index)->setText(column, Q(text));
  return TRUE;
}

CString CListCtrl::GetItemText(int index, int column) const {
  if (!l_->tree || index < 0 || index >= GetItemCount()) return CString();
  return CString(S(l_->tree->topLevelItem(index)->text(column)).c_str());
}

BOOL CListCtrl::DeleteItem(int index) {
  if (!l_->tree || index < 0 || index >= GetItemCount()) return FALSE;
  // Taking the item out of the tree passes it to the caller, so it must be deleted here.
  delete l_->tree->takeTopLevelItem(index);
  return TRUE;
}

BOOL CListCtrl::DeleteAllItems() {
  if (!l_->tree) return FALSE;
  l_->tree->clear();
  return TRUE;
}

int CListCtrl::GetItemCount() const { return l_->tree ? l_->tree->topLevelItemCount() : 0; }

BOOL CListCtrl::SetItemSelected(int index, BOOL selected) {
  if (!l_->tree || index < 0 || index >= GetItemCount()) return FALSE;
  // A change made here reaches the parent as LVN_ITEMCHANGED, just like one made by the user.
  l_->tree->topLevelItem(index)->setSelected(selected);
  return TRUE;
}

BOOL CListCtrl::IsItemSelected(int index) const {
  return l_->tree && index >= 0 && index < GetItemCount() && l_->tree->topLevelItem(index)->isSelected();
}

// A negative column means the whole list. Stretched columns are left out, since the header sets
// their width.
void CListCtrl::FitColumnWidth(int column) {
  QTreeWidget* t = l_->tree;
  if (!t) return;
  for (int c = 0; c < t->columnCount(); ++c)
    if ((column < 0 || c == column) && !l_->stretch[size_t(c)]) t->resizeColumnToContents(c);
}

void CListCtrl::FitHeightToRows() {
  QTreeWidget* t = l_->tree;
  if (!t || t->topLevelItemCount() == 0) return;
  const int want =
      t->header()->sizeHint().height() + t->sizeHintForRow(0) * t->topLevelItemCount() + 2 * t->frameWidth() + 4;
  // The list grows to fit but does not shrink.
  if (want > t->height()) t->resize(t->width(), want);
}

void CListCtrl::plat_ClickItem(int index) {
  if (!l_->tree || index < 0 || index >= GetItemCount()) return;
  QTreeWidgetItem* it = l_->tree->topLevelItem(index);
  // The selection moves first, so a resulting LVN_ITEMCHANGED comes before BN_CLICKED.
  l_->tree->setCurrentItem(it, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  emit l_->tree->itemClicked(it, 0);
}

void CListCtrl::plat_DoubleClickItem(int index) {
  if (!l_->tree || index < 0 || index >= GetItemCount()) return;
  plat_ClickItem(index);
  // The row is looked up again, because a handler of the click may have changed the rows.
  emit l_->tree->itemDoubleClicked(l_->tree->topLevelItem(index), 0);
}

UINT CListCtrl::GetLastKeyCode() const { return l_->lastKey; }

// Takes the path of a real key press, but with the key code given directly.
void CListCtrl::plat_KeyDown(UINT virtualKey) {
  if (!l_->tree) return;
  l_->KeyDown(virtualKey);
}
