#include <gtest/gtest.h>

#include "builders.h"
#include "yuq/yuqsafearray.h"

namespace {

using yuqtest::Bytes;
using yuqtest::Element;
using yuqtest::Items;
using yuqtest::NumbersOf;
using yuqtest::Strings;

VARIANT Holder(YuqSafeArray& a) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ARRAY | VT_VARIANT;
  v.parray = a.GetSafeArray();
  return v;
}

TEST(YuqSafeArray, ListsTravelAsSpaceTerminatedPackedText) {
  YuqSafeArray a(4, TRUE);
  a.Put(0, Strings({"a", "b"}));
  a.Put(1, NumbersOf<CWordArray>({WORD(65535), WORD(7)}));
  a.Put(2, NumbersOf<CDWordArray>({DWORD(0xFFFFFFFFu), DWORD(5)}));
  a.Put(3, CStringArray());
  VARIANT h = Holder(a);
  EXPECT_EQ(Bytes(Element(h, 0)), "a b ");
  EXPECT_EQ(Bytes(Element(h, 1)), "65535 7 ");
  EXPECT_EQ(Bytes(Element(h, 2)), std::string("-1 5 \0", 6));  // odd length: zero byte included
  EXPECT_EQ(Element(h, 3).vt, VT_BSTR);
  EXPECT_EQ(Element(h, 3).bstrVal, nullptr);

  CStringArray names = Strings({"kept"});
  a.Get(0, names, 2);
  EXPECT_EQ(Items(names), (std::vector<std::string>{"kept", "a", "b"}));
  CWordArray words;
  a.Get(1, words, 2);
  EXPECT_EQ(words.vec(), (std::vector<WORD>{65535, 7}));
  CDWordArray dwords;
  a.Get(2, dwords, 2);
  EXPECT_EQ(dwords.vec(), (std::vector<DWORD>{0xFFFFFFFFu, 5}));
}

TEST(YuqSafeArray, AFrameworkStringIsPackedAndReadBack) {
  YuqSafeArray a(3, TRUE);
  const CString abc("abc");
  a.Put(0, abc);             // packed: the text's bytes and a zero byte
  a.Put(1, CString("wxyz"));  // a temporary takes the same overload
  a.Put(2, abc.GetString());  // a plain pointer is wide text
  VARIANT h = Holder(a);
  EXPECT_EQ(Bytes(Element(h, 0)), std::string("abc\0", 4));
  EXPECT_EQ(Bytes(Element(h, 1)), "wxyz");
  EXPECT_EQ(SysStringByteLen(Element(h, 2).bstrVal), 6u);
  CString got;
  a.Get(0, got);
  EXPECT_EQ(got, "abc");
  a.Get(1, got);
  EXPECT_EQ(got, "wxyz");
  a.Get(2, got);
  EXPECT_EQ(got, "a");  // wide text read as packed stops at the first zero byte
}

TEST(YuqSafeArray, SplittingStopsWhereTheItemsEnd) {
  struct Case {
    std::string text;
    int count;
    std::vector<std::string> items;
  } cases[] = {
      {"a b", 2, {"a"}},          // text after the last space is not an item
      {"a b ", 1, {"a"}},
      {"a b ", 5, {"a", "b"}},    // a count beyond the items reads what there is
      {"  ", 2, {"", ""}},
      {"x ", 0, {}},
      {"x ", -3, {}},
  };
  for (const Case& c : cases) {
    YuqSafeArray a(1, TRUE);
    a.Put(0, CString(c.text));
    CStringArray got;
    a.Get(0, got, c.count);
    EXPECT_EQ(Items(got), c.items) << '"' << c.text << "\" " << c.count;
  }
}

TEST(YuqSafeArray, TypedElementsReadBack) {
  YuqSafeArray a(5, TRUE);
  EXPECT_EQ(a.NumRows(), 5);
  a.Put(0, short(-1));
  a.Put(1, 100000);
  a.Put(2, long(-7));
  a.Put(3, "wide");
  a.Put(4, CString("packed"));
  short s = 0;
  int i = 0;
  long l = 0;
  CString t;
  a.Get(0, s);
  EXPECT_EQ(s, -1);
  a.Get(0, i);
  EXPECT_EQ(i, 0xFFFF);  // the 16-bit data, not converted
  a.Get(1, i);
  EXPECT_EQ(i, 100000);
  a.Get(2, l);
  EXPECT_EQ(l, -7);
  a.Get(4, t);
  EXPECT_EQ(t, "packed");
  // A wide element read as packed text stops at its first zero byte.
  a.Get(3, t);
  EXPECT_EQ(t, "w");
}

TEST(YuqSafeArray, UnreadableElementsGiveZeroAndEmptyText) {
  YuqSafeArray a(2, TRUE);
  a.Put(0, CString("text"));
  a.Put(1, 5);
  a.Put(7, 9);  // outside: the array stays as it was
  int n = 99;
  CString t = "old";
  a.Get(0, n);  // a string's pointer bits are not a number
  EXPECT_EQ(n, 0);
  a.Get(1, t);
  EXPECT_EQ(t, "");
  a.Get(-1, n);
  EXPECT_EQ(n, 0);

  // Wrappers over no array, a non-array variant, and arrays of another shape.
  VARIANT none;
  VariantInit(&none);
  none.vt = VT_I4;
  none.lVal = 0x1234;  // not an address
  YuqSafeArray overNumber(&none, TRUE);
  EXPECT_EQ(overNumber.GetSafeArray(), nullptr);
  EXPECT_EQ(overNumber.NumRows(), 0);
  overNumber.Get(0, n);
  EXPECT_EQ(n, 0);
  YuqSafeArray overNull(static_cast<VARIANT*>(nullptr), TRUE);
  EXPECT_EQ(overNull.NumRows(), 0);

  SAFEARRAYBOUND b[2] = {{2, 0}, {2, 0}};
  VARIANT grid;
  VariantInit(&grid);
  grid.vt = VT_ARRAY | VT_BSTR;
  grid.parray = SafeArrayCreate(VT_BSTR, 2, b);
  {
    YuqSafeArray overGrid(&grid, FALSE);
    EXPECT_EQ(overGrid.NumRows(), 2);
    overGrid.Put(0, CString("x"));  // a string grid holds no variants
    overGrid.Get(0, t);
    EXPECT_EQ(t, "");
  }
  LONG idx[2] = {0, 0};
  BSTR cell = nullptr;
  ASSERT_EQ(SafeArrayGetElement(grid.parray, idx, &cell), S_OK);
  EXPECT_EQ(cell, nullptr);  // the caller's array was not destroyed and is unchanged
  VariantClear(&grid);
}

}  // namespace
