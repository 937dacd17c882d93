/*
 * Checks, without a server session, the grid that holds query results and the ordered list that
 * carries an action's parameters, mainly at their edges: short rows, positions outside the grid,
 * null text.
 */
#include "plat/sql/qvedataset.h"

#include <gtest/gtest.h>

#include "plat/server/database.h"
#include "plat/sql/qveparamset.h"

namespace {

TEST(QveDataSetTest, CellsOutsideTheSetReadEmpty) {
  QveDataSet empty;
  EXPECT_EQ(empty.NumRows(), 0);
  EXPECT_EQ(empty.NumColumns(), 0);
  EXPECT_EQ(empty.GetItem(0, 0), "");

  QveDataSet d;
  d.AddRow({"a", "b"});
  d.AddRow({"c"});
  d.AddRow({"d", "e", "f"});  // widens the set
  ASSERT_EQ(d.NumRows(), 3);
  ASSERT_EQ(d.NumColumns(), 3);
  const char* expect[3][3] = {{"a", "b", ""}, {"c", "", ""}, {"d", "e", "f"}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(d.GetItem(r, c), expect[r][c]) << r << "," << c;
  // Each pair lies one step past a different edge of the 3 by 3 set; a refused write must not grow
  // it.
  for (auto [r, c] : {std::pair{-1, 0}, {0, -1}, {3, 0}, {0, 3}}) {
    EXPECT_EQ(d.GetItem(r, c), "");
    EXPECT_FALSE(d.SetItem(r, c, "x"));
  }
  // Row 1 was added with one value, yet its column 2 is writable because the widest row sets the
  // bounds.
  EXPECT_TRUE(d.SetItem(1, 2, "z"));
  EXPECT_EQ(d.GetItem(1, 2), "z");
  EXPECT_EQ(d.NumRows(), 3);
}

TEST(QveDataSetTest, TakesQueryRows) {
  plat::srv::Rows rows;
  rows.columns = 2;
  for (const char* h : {"A", "B"}) rows.headings.emplace_back(h);
  // Cells lie row by row, so with 2 columns item (1, 0) is cell 1 * 2 + 0 = 2, "3".
  rows.cells = {"1", "2", "3", "4"};
  plat::srv::Rows copy = rows;
  QveDataSet d(std::move(copy));
  EXPECT_EQ(d.NumRows(), 2);
  EXPECT_EQ(d.GetItem(1, 0), "3");
  QveColumnSet h(rows.headings);
  EXPECT_EQ(h.NumColumns(), 2);
  EXPECT_EQ(h.GetItem(1), "B");
  EXPECT_EQ(h.GetItem(2), "");
}

TEST(QveParamSetTest, KeepsOrderAndClears) {
  QveParamSet p;
  p.AddItem("one");
  p.AddItem(std::string("two"));
  // Null text still takes a place in the list, as an empty item.
  p.AddItem(static_cast<const char*>(nullptr));
  ASSERT_EQ(p.NumItems(), 3);
  EXPECT_EQ(p.items()[1], "two");
  EXPECT_EQ(p.items()[2], "");
  p.ClearItems();
  EXPECT_EQ(p.NumItems(), 0);
}

}  // namespace
