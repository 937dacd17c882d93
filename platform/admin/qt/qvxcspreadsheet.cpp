/*
 * Puts a spreadsheet control in the place of a dialog's placeholder and offers index-checked
 * helpers for marking grid columns and rows. Attach works once; later calls return FALSE.
 */
#include "plat/admin/qvxcspreadsheet.h"

#include "plat/ui/crichedit.h"  // window styles
#include "plat/ui/cwnd.h"

QvxcSpreadSheet::QvxcSpreadSheet() = default;
QvxcSpreadSheet::~QvxcSpreadSheet() = default;

BOOL QvxcSpreadSheet::Attach(CWnd* parent, UINT id) {
  if (attached_ || !parent || !plat::ui::HasDlgItem(parent, int(id))) return FALSE;
  CWnd* place = parent->GetDlgItem(int(id));
  CRect rect;
  place->GetWindowRect(&rect);
  // Create takes coordinates relative to the parent, while the placeholder's rectangle was read in
  // screen coordinates.
  parent->ScreenToClient(&rect);
  const BOOL visible = place->IsWindowVisible();
  if (!Create(WS_CHILD | WS_BORDER | (visible ? WS_VISIBLE : 0), rect, parent, id)) return FALSE;
  attached_ = TRUE;
  return TRUE;
}

BOOL QvxcSpread::SetColumnBitmapByIndex(CMmtx& grid, long column, int bitmap) {
  // The check bitmap a page names may be either of the two it shows.
  if ((bitmap != CMmtx::kCheckMark && bitmap != CMmtx::kEmptyBox) || column < 0 || column >= grid.GetColumnCount()) return FALSE;
  // Either accepted bitmap turns on the same column check; the choice between them is not passed
  // on.
  grid.SetColumnCheck(column);
  return TRUE;
}

BOOL QvxcSpread::SetCellBitmapByColIndexRowIndex(CMmtx& grid, long column, long row, int bitmap) {
  return grid.SetCellBitmap(column, row, bitmap);
}

BOOL QvxcSpread::SetRowIndicatorBitmapByIndex(CMmtx& grid, long row, int bitmap) {
  if (row < 0 || row >= grid.GetRowCount()) return FALSE;
  grid.SetRowIndicator(row, bitmap);
  return TRUE;
}

// The two arrays must be different objects, because out is emptied before in is read.
void QvxcSpread::GetVariantArray(const CStringArray& in, CStringArray& out) {
  out.RemoveAll();
  for (int i = 0; i < in.GetSize(); ++i) out.Add(in.GetAt(i));
}
