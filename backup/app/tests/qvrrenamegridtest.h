// The rename grid of the two restore paths' rename pages: the steps that
// resize its columns or show and hide its scroll bar, and the check that its
// two columns fill it after each one.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "plat/ui/cmmtx.h"
#include "plat/ui/trace.h"
#include "qvrmessages.h"

namespace qvrtest {

template <class Page>
struct RenameGridStep {
  const char* what;
  std::function<void(Page&)> act;
  int change0, change1;  // against the widths before the step
};

template <class Page>
std::vector<RenameGridStep<Page>> RenameGridSteps() {
  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  return {
      {"column 0 ten wider", [](Page& p) { p.Grid().plat_ResizeColumn(0, short(p.GetColumnWidth(0) + 10)); }, 10, -10},
      {"column 1 four narrower", [](Page& p) { p.Grid().plat_ResizeColumn(1, short(p.GetColumnWidth(1) - 4)); }, 4, -4},
      {"scroll bar appears", [](Page& p) { p.OnScrollBarShown(TRUE); }, -(bar / 2), -(bar - bar / 2)},
      {"scroll bar reported again", [](Page& p) { p.OnScrollBarShown(TRUE); }, 0, 0},
      {"scroll bar goes", [](Page& p) { p.OnScrollBarShown(FALSE); }, bar / 2, bar - bar / 2},
  };
}

// The page's headings, then every step: the columns change as the step says
// and the grid shows them so; a column the page does not have is a failed
// internal check of the page, traced under its source name.
template <class Page>
void CheckRenameGridColumns(Page& page, const std::string& source) {
  CMmtx& grid = page.Grid();
  EXPECT_EQ(grid.GetColumnHeading(0), GetAppMessage(14030));
  EXPECT_EQ(grid.GetColumnHeading(1), GetAppMessage(14031));
  EXPECT_EQ(page.GetColumnWidth(0) + page.GetColumnWidth(1), grid.GetCellAreaWidth());
  for (const RenameGridStep<Page>& s : RenameGridSteps<Page>()) {
    SCOPED_TRACE(s.what);
    const int w0 = page.GetColumnWidth(0), w1 = page.GetColumnWidth(1);
    s.act(page);
    EXPECT_EQ(page.GetColumnWidth(0), w0 + s.change0);
    EXPECT_EQ(page.GetColumnWidth(1), w1 + s.change1);
    EXPECT_EQ(grid.GetColumnPixelWidth(0), page.GetColumnWidth(0));
    EXPECT_EQ(grid.GetColumnPixelWidth(1), page.GetColumnWidth(1));
  }
  const size_t before = plat::ui::TraceLines().size();
  const int w0 = page.GetColumnWidth(0);
  page.OnColumnResized(2, 50);
  EXPECT_EQ(page.GetColumnWidth(0), w0);
  ASSERT_GT(plat::ui::TraceLines().size(), before);
  EXPECT_NE(plat::ui::TraceLines().back().find(source), std::string::npos);
}

}  // namespace qvrtest
