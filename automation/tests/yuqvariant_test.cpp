#include <gtest/gtest.h>

#include "yuq/yuqvariant.h"

namespace {

TEST(YuqVariant, NumbersTakeTheirTypes) {
  YuqVariant i(int(-5)), s(short(-2)), l(long(0x7FFFFFFF));
  EXPECT_EQ(i.vt, VT_I4);
  EXPECT_EQ(i.lVal, -5);
  EXPECT_EQ(s.vt, VT_I2);
  EXPECT_EQ(s.iVal, -2);
  EXPECT_EQ(l.vt, VT_I4);
  EXPECT_EQ(l.lVal, 0x7FFFFFFF);
  EXPECT_EQ(i.GetVariant(), static_cast<VARIANT*>(&i));
}

TEST(YuqVariant, PackedTextLengthsAreWholeUnits) {
  struct Case {
    std::string text;
    std::string bytes;  // exactly what the string holds
  } cases[] = {
      {"abc", std::string("abc\0", 4)},
      {"abcd", "abcd"},
      {"a", std::string("a\0", 2)},
      {"\xC3\xA9", "\xC3\xA9"},  // bytes, not widened
  };
  for (const Case& c : cases) {
    YuqVariant v(CString(c.text));
    ASSERT_EQ(v.vt, VT_BSTR);
    ASSERT_NE(v.bstrVal, nullptr);
    EXPECT_EQ(SysStringByteLen(v.bstrVal), c.bytes.size()) << c.text;
    EXPECT_EQ(std::string(plat::ole::Bytes(v.bstrVal)), c.bytes) << c.text;
    EXPECT_EQ(yuq::PackedText(v.bstrVal), c.text);
  }
  const CString three("abc");
  YuqVariant named(three);  // a framework string is packed, never widened
  EXPECT_EQ(SysStringByteLen(named.bstrVal), 4u);
  YuqVariant empty{CString()};
  EXPECT_EQ(empty.vt, VT_BSTR);
  EXPECT_EQ(empty.bstrVal, nullptr);
}

TEST(YuqVariant, WideTextFromACharPointer) {
  YuqVariant v("NODE");
  ASSERT_EQ(v.vt, VT_BSTR);
  EXPECT_EQ(std::u16string(plat::ole::View(v.bstrVal)), u"NODE");
  EXPECT_EQ(SysStringByteLen(v.bstrVal), 8u);
  YuqVariant none(static_cast<const char*>(nullptr));
  EXPECT_EQ(none.vt, VT_BSTR);
  EXPECT_EQ(none.bstrVal, nullptr);
}

}  // namespace
