// The two-column grid of the restore and recovery pages (a datafile and its
// new name, or a datafile and whether it comes online): no row header, column
// 1 keeps the width the grid gives it and column 0 takes the rest, and a
// resized column or a vertical scroll bar that comes or goes is taken up by
// the other column, so the two always fill the grid.
#pragma once

#include <functional>

#include "plat/admin/qvxcspreadsheet.h"

class QvrTwoColumnGrid {
 public:
  // source names the page in an assertion's trace.
  explicit QvrTwoColumnGrid(const char* source) : source_(source) {}

  // Attaches to control id of page; headings sets the column headings,
  // clicked (when given) hears a click on a cell. FALSE when the control is
  // not there (asserted).
  BOOL SetUp(CWnd* page, UINT id, const std::function<void(CMmtx&)>& headings,
             std::function<void(long column, long row)> clicked = {});
  // One row per pair of datafile and new name (a missing last name is
  // empty); only the new names are typed, so column 0 is not editable.
  void FillRenames(const CStringList& pairs);

  // Column 0 or 1 was resized to width: the other column takes the change.
  void OnColumnResized(long column, short width);
  // The vertical scroll bar appeared or went: the columns give or take its width.
  void OnScrollBarShown(BOOL shown);

  QvxcSpreadSheet& Sheet() { return grid_; }
  short GetColumnWidth(int column) const { return column == 0 ? width0_ : width1_; }

 private:
  void ApplyWidths();

  const char* source_;
  QvxcSpreadSheet grid_;
  short width0_ = 0;
  short width1_ = 0;
  int scrollBarWidth_ = 0;
  BOOL scrollBarShown_ = FALSE;
};
