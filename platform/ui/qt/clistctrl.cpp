#include "plat/ui/clistctrl.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QTreeWidget>

#include <algorithm>
#include <vector>

#include "wndimpl.h"

using plat::ui::Q;
using plat::ui::S;

struct CListCtrl::Impl {
  QTreeWidget* tree = nullptr;
  std::vector<bool> stretch;
};

CListCtrl::CListCtrl() : l_(std::make_unique<Impl>()) {}
CListCtrl::~CListCtrl() { DestroyWindow(); }

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (l_->tree) return FALSE;
  auto* t = new QTreeWidget(plat::ui::W(parent));
  t->setRootIsDecorated(false);
  t->setColumnCount(0);
  t->setSelectionMode(QAbstractItemView::ExtendedSelection);
  t->setUniformRowHeights(true);
  t->header()->setStretchLastSection(false);
  t->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  l_->tree = t;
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
  if (style & 0x10000000L) t->show();  // WS_VISIBLE
  return TRUE;
}

BOOL CListCtrl::DestroyWindow() {
  if (!l_ || !l_->tree) return FALSE;
  // Rows going with the window are no change of selection the parent hears of.
  if (QWidget* w = impl_->widget) w->blockSignals(true);
  l_->tree = nullptr;
  impl_->DestroyWidget();
  return TRUE;
}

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

int CListCtrl::InsertItem(int index, LPCTSTR text) {
  QTreeWidget* t = l_->tree;
  if (!t) return -1;
  const int n = t->topLevelItemCount();
  if (index < 0 || index > n) index = n;
  auto* item = new QTreeWidgetItem;
  item->setText(0, Q(text));
  t->insertTopLevelItem(index, item);
  return index;
}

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
  l_->tree->topLevelItem(index)->setSelected(selected);
  return TRUE;
}

BOOL CListCtrl::IsItemSelected(int index) const {
  return l_->tree && index >= 0 && index < GetItemCount() && l_->tree->topLevelItem(index)->isSelected();
}

void CListCtrl::FitColumnWidth(int column) {
  QTreeWidget* t = l_->tree;
  if (!t) return;
  for (int c = 0; c < t->columnCount(); ++c)
    if ((column < 0 || c == column) && !l_->stretch[size_t(c)]) t->resizeColumnToContents(c);
}

void CListCtrl::FitHeightToRows() {
  QTreeWidget* t = l_->tree;
  if (!t || t->topLevelItemCount() == 0) return;
  const int want = t->header()->sizeHint().height() + t->sizeHintForRow(0) * t->topLevelItemCount() +
                   2 * t->frameWidth() + 4;
  if (want > t->height()) t->resize(t->width(), want);
}

void CListCtrl::plat_ClickItem(int index) {
  if (!l_->tree || index < 0 || index >= GetItemCount()) return;
  QTreeWidgetItem* it = l_->tree->topLevelItem(index);
  l_->tree->setCurrentItem(it, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  emit l_->tree->itemClicked(it, 0);
}

void CListCtrl::plat_DoubleClickItem(int index) {
  if (!l_->tree || index < 0 || index >= GetItemCount()) return;
  plat_ClickItem(index);
  emit l_->tree->itemDoubleClicked(l_->tree->topLevelItem(index), 0);
}
