/*
 * Keeps two grid columns sharing one width, whatever the user or the scroll bar does to them.
 * SetUp attaches the grid and measures the first widths; the grid's events then change width0_ and
 * width1_, and ApplyWidths writes both back. SetUp must succeed first, since filling rows and
 * applying widths do nothing on a grid that is not attached.
 */
#include "qvrtwocolumngrid.h"

#include <utility>

#include "plat/admin/qmrtrace.h"
#include "plat/ui/cframewnd.h"

BOOL QvrTwoColumnGrid::SetUp(CWnd* page, UINT id, const std::function<void(CMmtx&)>& headings,
                             std::function<void(long column, long row)> clicked) {
  if (!grid_.Attach(page, id)) {
    QmrAssertFailedLine(source_, __LINE__);
    return FALSE;
  }
  grid_.SetUp(2, 0);
  // Two columns and no row header: the columns fill the grid.
  grid_.SetRowHeaderWidth(0);
  CMmtx::Events events;
  // The handlers hold this, so the object must stay at its address while the grid can send events.
  events.columnResized = [this](long column, short width) { OnColumnResized(column, width); };
  events.scrollBarShown = [this](bool shown) { OnScrollBarShown(shown ? TRUE : FALSE); };
  if (clicked) events.clicked = std::move(clicked);
  grid_.SetEvents(std::move(events));
  if (headings) headings(grid_);
  // Column 1 keeps the width the grid gives it; column 0 takes the rest.
  scrollBarWidth_ = GetSystemMetrics(SM_CXVSCROLL);
  width1_ = grid_.GetColumnPixelWidth(1);
  // With a cell area of 300, a column 1 of 100 and a shown bar of 16, column 0 gets 184.
  width0_ = short(grid_.GetCellAreaWidth() - width1_ - (scrollBarShown_ ? scrollBarWidth_ : 0));
  grid_.SetColumnPixelWidth(0, width0_);
  return TRUE;
}

void QvrTwoColumnGrid::FillRenames(const CStringList& pairs) {
  if (!grid_.IsAttached()) return;
  for (POSITION p = pairs.GetHeadPosition(); p;) {
    const CString datafile = pairs.GetNext(p);
    const CString newName = p ? pairs.GetNext(p) : CString();
    // Rows are added below those already there, so a second call extends the list.
    const long row = grid_.GetRowCount();
    grid_.InsertRow(row);
    grid_.SetCellText(0, row, datafile);
    grid_.SetCellText(1, row, newName);
    grid_.SetCellEditable(0, row, false);
  }
}

void QvrTwoColumnGrid::ApplyWidths() {
  if (!grid_.IsAttached()) return;
  grid_.SetColumnPixelWidth(0, width0_);
  grid_.SetColumnPixelWidth(1, width1_);
}

void QvrTwoColumnGrid::OnColumnResized(long column, short width) {
  if (column == 0) {
    // The other width is worked out before this one is overwritten. From 200 and 100, resizing
    // column 0 to 230 gives 100 + 200 - 230 = 70 for column 1, and the sum stays 300.
    width1_ = short(width1_ + width0_ - width);
    width0_ = width;
  } else if (column == 1) {
    width0_ = short(width0_ + width1_ - width);
    width1_ = width;
  } else {
    QmrAssertFailedLine(source_, __LINE__);
    return;
  }
  ApplyWidths();
}

void QvrTwoColumnGrid::OnScrollBarShown(BOOL shown) {
  // A repeated notice must change nothing, or the bar's width would be taken twice.
  if ((shown != FALSE) == (scrollBarShown_ != FALSE)) return;
  scrollBarShown_ = shown;
  // The rest goes to column 1 so that an odd width is not lost: 17 splits into 8 and 9.
  const short half = short(scrollBarWidth_ / 2), rest = short(scrollBarWidth_ - half);
  if (shown) {
    width0_ = short(width0_ - half);
    width1_ = short(width1_ - rest);
  } else {
    width0_ = short(width0_ + half);
    width1_ = short(width1_ + rest);
  }
  ApplyWidths();
}
