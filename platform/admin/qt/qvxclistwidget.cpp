/*
 * Keeps a list control and a vector of row items in step, so that item i on screen always shows
 * rows_[i]. The widget owns the items, and inserting or deleting a row renumbers those from that
 * position on. The items supply text, image and selected state, which are copied into the control
 * on insertion; InvalidateRow copies the texts again after a change.
 */
#include "plat/admin/qvxclistwidget.h"

QvxcRowItem::~QvxcRowItem() = default;
CString QvxcRowItem::GetTextData(int) { return CString(); }
int QvxcRowItem::GetImageIndex() { return -1; }

QvxcListWidget::QvxcListWidget() = default;
QvxcListWidget::~QvxcListWidget() { rows_.clear(); }

BOOL QvxcListWidget::Create(const RECT& rect, DWORD style, CWnd* parent, UINT id) {
  return CListCtrl::Create(style, rect, parent, id);
}

int QvxcListWidget::InsertColumn(LPCTSTR heading, int alignment, int stretch, int widthChars) {
  // Alignment 2 means right and 3 means centre; any other value gives left.
  const int format = alignment == 2 ? LVCFMT_RIGHT : alignment == 3 ? LVCFMT_CENTER : LVCFMT_LEFT;
  return CListCtrl::InsertColumn(GetColumnCount(), heading, format, widthChars, stretch == 0);
}

int QvxcListWidget::InsertRow(int index, QvxcRowItem* row) {
  if (!row) return -1;
  // The widget owns the row from here on, so the caller must not delete it.
  std::unique_ptr<QvxcRowItem> owned(row);
  const int n = NumRows();
  // A negative or too large index appends: in a list of three, both -1 and 10 become 3.
  if (index < 0 || index > n) index = n;
  rows_.insert(rows_.begin() + index, std::move(owned));
  Renumber(index);
  if (InsertItem(index, row->GetTextData(0), row->GetImageIndex()) >= 0) {
    for (int c = 1; c < GetColumnCount(); ++c) SetItemText(index, c, row->GetTextData(c));
    if (row->GetState()) SetItemSelected(index, TRUE);
  }
  return index;
}

BOOL QvxcListWidget::DeleteRow(int index) {
  if (index < 0 || index >= NumRows()) return FALSE;
  // The control drops its item while the row still exists; the row itself is destroyed by the
  // erase below.
  DeleteItem(index);
  rows_.erase(rows_.begin() + index);
  Renumber(index);
  return TRUE;
}

void QvxcListWidget::DeleteAllRows() {
  DeleteAllItems();
  rows_.clear();
}

QvxcRowItem* QvxcListWidget::GetRowInfo(int index) const {
  return index >= 0 && index < NumRows() ? rows_[size_t(index)].get() : nullptr;
}

void QvxcListWidget::InvalidateRow(int index) {
  if (QvxcRowItem* row = GetRowInfo(index))
    for (int c = 0; c < GetColumnCount(); ++c) SetItemText(index, c, row->GetTextData(c));
}

void QvxcListWidget::SetSelected(int index, BOOL selected) { SetItemSelected(index, selected); }

void QvxcListWidget::SelectAll(BOOL select) {
  for (int i = 0; i < NumRows(); ++i) SetItemSelected(i, select);
}

int QvxcListWidget::GetSelectedRows(int max, int* indexes) const {
  int n = 0;
  for (int i = 0; i < NumRows(); ++i) {
    if (!IsItemSelected(i)) continue;
    // Writes at most max indexes but counts on: with five rows selected and max 2, two are written
    // and 5 is returned. Null indexes gives just the count.
    if (indexes && n < max) indexes[n] = i;
    ++n;
  }
  return n;
}

void QvxcListWidget::SizeToFitAllRows(int column, BOOL fitHeight, int) {
  FitColumnWidth(column);
  if (fitHeight) FitHeightToRows();
}

void QvxcListWidget::Renumber(int from) {
  // Rows ahead of the changed position keep their numbers, so the loop starts there.
  for (int i = from; i < NumRows(); ++i) rows_[size_t(i)]->index_ = i;
}
