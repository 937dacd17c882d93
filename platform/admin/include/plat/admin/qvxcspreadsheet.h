// The grid wrappers of the list library: QvxcSpreadSheet attaches the grid
// control to the place a dialog template keeps for it (a control of the
// same id, whose rectangle it takes), and QvxcSpread's helpers set the check
// bitmaps of columns, cells and row indicators and pack string lists.
#pragma once

#include "plat/api.h"
#include "plat/ui/cmmtx.h"
#include "plat/ui/collections.h"

class PLAT_API QvxcSpreadSheet : public CMmtx {
 public:
  QvxcSpreadSheet();
  ~QvxcSpreadSheet() override;
  // Makes the grid over control id of parent; false when the parent has no such control.
  BOOL Attach(CWnd* parent, UINT id);
  BOOL IsAttached() const { return attached_; }

 private:
  BOOL attached_ = FALSE;
};

class PLAT_API QvxcSpread {
 public:
  // Column of check bitmaps (bitmap 2 or 4; any other is refused).
  static BOOL SetColumnBitmapByIndex(CMmtx& grid, long column, int bitmap);
  static BOOL SetCellBitmapByColIndexRowIndex(CMmtx& grid, long column, long row, int bitmap);
  static BOOL SetRowIndicatorBitmapByIndex(CMmtx& grid, long row, int bitmap);
  // The strings as one list (the grid's list argument).
  static void GetVariantArray(const CStringArray& in, CStringArray& out);
};
