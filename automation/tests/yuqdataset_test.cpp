#include <gtest/gtest.h>

#include <set>

#include "builders.h"
#include "yuq/yuqdatasetole.h"
#include "yuq/yuqtrace.h"

namespace {

using List = std::vector<std::string>;
using yuqtest::Items;
using yuqtest::Strings;

// A filled cols x rows data-set variant as a tree server sends it: cell (row, col) = "r<row>c<col>".
VARIANT Grid(unsigned cols, unsigned rows) {
  SAFEARRAYBOUND b[2] = {{cols, 0}, {rows, 0}};
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ARRAY | VT_BSTR;
  v.parray = SafeArrayCreate(VT_BSTR, 2, b);
  for (LONG r = 0; r < LONG(rows); ++r)
    for (LONG c = 0; c < LONG(cols); ++c) {
      LONG idx[2] = {c, r};
      BSTR s = plat::ole::AllocWide("r" + std::to_string(r) + "c" + std::to_string(c));
      SafeArrayPutElement(v.parray, idx, s);
      SysFreeString(s);
    }
  return v;
}

TEST(DataSetOLE, AVariantIsAddressedColumnFirst) {
  VARIANT v = Grid(3, 2);
  YuqDataSetOLE ds;
  ASSERT_TRUE(ds.SetVariant(v));
  EXPECT_EQ(ds.NumRows(), 2u);
  EXPECT_EQ(ds.NumCols(), 3u);
  CString cell;
  ASSERT_TRUE(ds.GetItem(1, 2, &cell));
  EXPECT_EQ(cell, "r1c2");
  EXPECT_FALSE(ds.GetItem(2, 0, &cell));
  EXPECT_EQ(cell, "");
  EXPECT_FALSE(ds.GetItem(0, 3, &cell));
  EXPECT_EQ(ds.GetSafeArray(), v.parray);  // the giver's array, used in place
  VariantClear(&v);
}

TEST(DataSetOLE, PackedAndUnpackedCellsAgree) {
  YuqDataSetOLE out;
  ASSERT_TRUE(out.SetSize(2, 3));
  for (unsigned r = 0; r < 2; ++r)
    ASSERT_TRUE(out.SetRow(r, Strings({"a" + std::to_string(r), "\xC3\xA9", ""})));
  VARIANT wire;
  VariantInit(&wire);
  ASSERT_TRUE(out.GetVariant(&wire));
  EXPECT_EQ(wire.vt, VT_ARRAY | VT_BSTR);
  EXPECT_EQ(plat::ole::ElementCount(wire.parray, 1), 3u);  // columns first
  EXPECT_EQ(plat::ole::ElementCount(wire.parray, 2), 2u);
  LONG idx[2] = {1, 1};
  BSTR raw = nullptr;
  ASSERT_EQ(SafeArrayGetElement(wire.parray, idx, &raw), S_OK);
  EXPECT_EQ(std::u16string(plat::ole::View(raw)), u"\u00E9");  // wide on the wire
  SysFreeString(raw);

  YuqDataSetOLE in;
  ASSERT_TRUE(in.SetVariant(wire));
  CStringArray row;
  ASSERT_TRUE(in.GetRow(1, &row));
  EXPECT_EQ(Items(row), (List{"a1", "\xC3\xA9", ""}));
  CStringArray col;
  ASSERT_TRUE(in.GetCol(0, &col));
  EXPECT_EQ(Items(col), (List{"a0", "a1"}));
  VariantClear(&wire);  // whoever takes the created array owns it
}

TEST(DataSetOLE, ShortAndOutOfBoundsWritesAreRefused) {
  YuqDataSetOLE ds;
  ds.SetSize(2, 3);
  ASSERT_TRUE(ds.SetRow(0, Strings({"x", "y", "z"})));
  EXPECT_FALSE(ds.SetRow(1, Strings({"p", "q"})));  // fewer values than columns
  EXPECT_FALSE(ds.SetRow(1, Strings({"p", "q", "r", "s"})));
  EXPECT_FALSE(ds.SetRow(2, Strings({"p", "q", "r"})));
  EXPECT_FALSE(ds.SetItem(0, 3, "w"));
  EXPECT_FALSE(ds.SetCol(0, Strings({"only"})));
  CStringArray row;
  ASSERT_TRUE(ds.GetRow(1, &row));
  EXPECT_EQ(Items(row), (List{"", "", ""}));  // nothing was written
  EXPECT_FALSE(ds.AddRow(Strings({"n", "e", "w"})));  // the safe-array set grants no rows
  EXPECT_EQ(ds.NumRows(), 2u);
  VARIANT v;
  VariantInit(&v);
  ds.GetVariant(&v);
  VariantClear(&v);

  YuqDataSetOLE none;
  EXPECT_FALSE(none.GetRow(0, &row));  // no columns
  EXPECT_FALSE(none.SetItem(0, 0, "x"));
}

TEST(DataSetOLE, OtherVariantsAndArraysAreRefusedWithoutChange) {
  VARIANT good = Grid(2, 2);
  YuqDataSetOLE ds;
  ASSERT_TRUE(ds.SetVariant(good));
  VARIANT list = yuqtest::ArrayOf({yuqtest::Wide("a")});
  EXPECT_FALSE(ds.SetVariant(list));
  VARIANT oneDim;
  VariantInit(&oneDim);
  oneDim.vt = VT_ARRAY | VT_BSTR;
  oneDim.parray = SafeArrayCreateVector(VT_BSTR, 0, 4);
  EXPECT_FALSE(ds.SetVariant(oneDim));
  SAFEARRAYBOUND b[2] = {{2, 1}, {2, 0}};
  SAFEARRAY* shifted = SafeArrayCreate(VT_BSTR, 2, b);
  EXPECT_FALSE(ds.SetSafeArray(shifted));
  EXPECT_EQ(ds.GetSafeArray(), good.parray);
  EXPECT_EQ(ds.NumRows(), 2u);
  CString cell;
  ASSERT_TRUE(ds.GetItem(1, 1, &cell));
  EXPECT_EQ(cell, "r1c1");
  EXPECT_TRUE(ds.SetSafeArray(nullptr));
  EXPECT_EQ(ds.NumRows(), 0u);
  EXPECT_EQ(ds.NumCols(), 0u);
  SafeArrayDestroy(shifted);
  VariantClear(&oneDim);
  VariantClear(&list);
  VariantClear(&good);
}

TEST(DataSetOLE, HandedOutTextsStayValid) {
  YuqDataSetOLE ds;
  ds.SetSize(1, 2);
  ds.SetItem(0, 0, CString("cell"));
  const char* first = ds.GetItem(0, 0);
  std::set<const char*> seen{first};
  for (int i = 0; i < 100; ++i) seen.insert(ds.GetItem(0, 0));
  EXPECT_EQ(seen.size(), 101u);  // a distinct copy each call
  EXPECT_STREQ(first, "cell");   // the first is still there after the copies grew
  EXPECT_STREQ(ds.GetItem(0, 1), "");
  EXPECT_STREQ(ds.GetItem(5, 5), "");
  VARIANT v;
  VariantInit(&v);
  ds.GetVariant(&v);
  VariantClear(&v);
}

TEST(DataSet, FindItemSearchesInRowOrder) {
  YuqDataSetOLE ds;
  ds.SetSize(6, 3);
  ds.SetItem(0, 1, "k");
  ds.SetItem(1, 2, "k");
  ds.SetItem(2, 0, "k");
  ds.SetItem(5, 1, "k");
  ds.SetItem(3, 1, "K");
  // (text, col, afterRow)
  EXPECT_EQ(ds.FindItem("k", 1u, unsigned(-1)), 0);
  EXPECT_EQ(ds.FindItem("k", 1u, 0u), 5);
  EXPECT_EQ(ds.FindItem("k", 1u, 4u), 5);
  EXPECT_EQ(ds.FindItem("k", 1u, 5u), -1);
  EXPECT_EQ(ds.FindItem("K", 1u, unsigned(-1)), 3);
  // (text, &row, &col): from (1,2) on, later rows from column 0.
  struct Case {
    unsigned row, col;
    BOOL found;
    unsigned foundRow, foundCol;
  } cases[] = {{1, 2, TRUE, 1, 2}, {1, 0, TRUE, 1, 2}, {2, 1, TRUE, 5, 1}, {5, 2, FALSE, 5, 2}, {0, 0, TRUE, 0, 1}};
  for (const Case& c : cases) {
    unsigned r = c.row, col = c.col;
    EXPECT_EQ(ds.FindItem("k", &r, &col), c.found) << c.row << "," << c.col;
    EXPECT_EQ(r, c.foundRow);
    EXPECT_EQ(col, c.foundCol);
  }
  VARIANT v;
  VariantInit(&v);
  ds.GetVariant(&v);
  VariantClear(&v);
}

TEST(DataSet, IntegerCellsAndBlocks) {
  YuqDataSetOLE ds;
  ds.SetSize(2, 2);
  ASSERT_TRUE(ds.SetRowI(0, yuqtest::NumbersOf<CUIntArray>({7u, 4294967295u})));
  CString cell;
  ds.GetItem(0, 1, &cell);
  EXPECT_EQ(cell, "-1");  // written with "%d"
  CUIntArray row;
  ASSERT_TRUE(ds.GetRowI(0, &row));
  EXPECT_EQ(row.vec(), (std::vector<UINT>{7, 4294967295u}));
  EXPECT_FALSE(ds.SetColI(0, yuqtest::NumbersOf<CUIntArray>({1u})));
  EXPECT_EQ(ds.GetItemI(1, 1), 0u);
  EXPECT_EQ(ds.NumColumns(), 2u);
  VARIANT v;
  VariantInit(&v);
  ds.GetVariant(&v);
  VariantClear(&v);
}

TEST(DataSet, TheBaseHoldsNoCells) {
  YuqDataSet base;
  ASSERT_TRUE(base.SetSize(2, 2));
  EXPECT_TRUE(base.SetItem(1, 1, "ignored"));
  EXPECT_FALSE(base.SetItem(2, 1, "outside"));
  CString cell = "x";
  EXPECT_TRUE(base.GetItem(1, 1, &cell));
  EXPECT_EQ(cell, "");
  EXPECT_FALSE(base.AddRow(Strings({"a", "b"})));
}

TEST(DataSet, DumpAndObsoleteNameTrace) {
  const size_t before = yuq::TraceJournal().size();
  YuqDataSetOLE empty;
  empty.DumpToOutput();
  VARIANT v = Grid(2, 2);
  YuqDataSetOLE ds;
  ds.SetVariant(v);
  ds.DumpToOutput();
  ds.NumColumns();
  const List journal = yuq::TraceJournal();
  EXPECT_EQ(List(journal.begin() + long(before), journal.end()),
            (List{"No data.\n", "r0c0, r0c1\nr1c0, r1c1\n", "WARNING - NumColumns() is obsolete\n"}));
  VariantClear(&v);
}

}  // namespace
