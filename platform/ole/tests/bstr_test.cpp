/*
 * Tests the BSTR functions: length bookkeeping, null input, the size limit, and conversion between
 * UTF-8 and UTF-16. Strings are also passed through a VARIANT and a SAFEARRAY to show that copies
 * keep the packed or wide form.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "plat/ole/bstr.h"
#include "plat/ole/safearray.h"
#include "plat/ole/variant.h"

namespace {

TEST(Bstr, ByteLengthStringsKeepTheirBytesAndAreZeroTerminated) {
  struct Case {
    const char* bytes;
    UINT len;
    UINT units;
  } cases[] = {{"", 0, 0}, {"a", 1, 0}, {"abc", 3, 1}, {"abcd", 4, 2}, {"ab\0d", 4, 2}};
  for (const Case& c : cases) {
    BSTR b = SysAllocStringByteLen(c.bytes, c.len);
    ASSERT_NE(b, nullptr) << c.len;
    EXPECT_EQ(SysStringByteLen(b), c.len);
    EXPECT_EQ(SysStringLen(b), c.units);
    EXPECT_EQ(std::memcmp(b, c.bytes, c.len), 0);
    const auto* raw = reinterpret_cast<const unsigned char*>(b);
    EXPECT_EQ(raw[c.len], 0);
    // Two zero bytes are required after the content, also when an odd length puts them at an odd
    // offset.
    EXPECT_EQ(raw[c.len + 1], 0);
    EXPECT_EQ(plat::ole::Bytes(b), std::string_view(c.bytes, c.len));
    SysFreeString(b);
  }
}

TEST(Bstr, NullAndZeroedForms) {
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_EQ(SysStringByteLen(nullptr), 0u);
  EXPECT_EQ(plat::ole::ToUtf8(nullptr), "");
  SysFreeString(nullptr);
  // A null source with a length gives a zero-filled string, not a null one.
  BSTR z = SysAllocStringByteLen(nullptr, 6);
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(plat::ole::Bytes(z), std::string(6, '\0'));
  SysFreeString(z);
  EXPECT_EQ(SysAllocStringByteLen("x", plat::ole::kMaxStringBytes + 1), nullptr);
  // The limit counts bytes, so this many two-byte units exceed it. The refusal must come before
  // the source is read, because the literal is far shorter than the length passed.
  EXPECT_EQ(SysAllocStringLen(u"x", plat::ole::kMaxStringBytes), nullptr);
}

TEST(Bstr, TheFormASenderChoseTravelsWithTheStringAndItsCopies) {
  // Four bytes take in the literal's terminating zero, which Text leaves out of its result below.
  BSTR packed = SysAllocStringByteLen("abc", 4);
  BSTR wide = plat::ole::AllocWide("abc");
  EXPECT_TRUE(plat::ole::IsPacked(packed));
  EXPECT_FALSE(plat::ole::IsPacked(wide));
  EXPECT_FALSE(plat::ole::IsPacked(nullptr));
  EXPECT_EQ(plat::ole::Text(packed), "abc");
  EXPECT_EQ(plat::ole::Text(wide), "abc");
  EXPECT_EQ(plat::ole::Text(nullptr), "");
  for (BSTR b : {packed, wide}) {
    VARIANT from, to;
    VariantInit(&from);
    VariantInit(&to);
    from.vt = VT_BSTR;
    // Borrowed from the loop variable, so only the copy in "to" is cleared at the end and b is
    // freed once.
    from.bstrVal = b;
    ASSERT_EQ(VariantCopy(&to, &from), S_OK);
    EXPECT_EQ(plat::ole::IsPacked(to.bstrVal), plat::ole::IsPacked(b));
    EXPECT_EQ(plat::ole::Text(to.bstrVal), "abc");
    SAFEARRAY* a = SafeArrayCreateVector(VT_BSTR, 0, 1);
    LONG i = 0;
    // A string is passed as the BSTR itself, whereas SafeArrayGetElement takes the address of a
    // variable to fill.
    ASSERT_EQ(SafeArrayPutElement(a, &i, b), S_OK);
    BSTR back = nullptr;
    ASSERT_EQ(SafeArrayGetElement(a, &i, &back), S_OK);
    EXPECT_EQ(plat::ole::IsPacked(back), plat::ole::IsPacked(b));
    SysFreeString(back);
    SafeArrayDestroy(a);
    VariantClear(&to);
    SysFreeString(b);
  }
}

TEST(Bstr, WideConversionRoundTrips) {
  struct Case {
    std::string utf8;
    std::u16string wide;
  } cases[] = {
      {"", u""},
      {"NODE\thost1", u"NODE\thost1"},
      {"\xC3\xA9", u"\u00E9"},
      {"\xE2\x82\xAC", u"\u20AC"},
      {"\xF0\x9D\x84\x9E", u"\U0001D11E"},
  };
  for (const Case& c : cases) {
    BSTR b = plat::ole::AllocWide(c.utf8);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(std::u16string(plat::ole::View(b)), c.wide);
    // Length counts UTF-16 units, so the last row, one character of four UTF-8 bytes, has length 2
    // as a surrogate pair.
    EXPECT_EQ(SysStringLen(b), c.wide.size());
    EXPECT_EQ(plat::ole::ToUtf8(b), c.utf8);
    SysFreeString(b);
  }
}

TEST(Bstr, MalformedTextBecomesReplacementCharacters) {
  // A lone continuation byte, a truncated sequence and an overlong form.
  BSTR b = plat::ole::AllocWide("a\x80" "b\xE2\x82" "c\xC0\xAF");
  // One replacement per bad byte: 1 for the lone 80, 2 for E2 82 and 2 for C0 AF. The input
  // literal is split because a hex escape would otherwise swallow the following b or c.
  EXPECT_EQ(std::u16string(plat::ole::View(b)), u"a\uFFFDb\uFFFD\uFFFDc\uFFFD\uFFFD");
  SysFreeString(b);
  // An unpaired surrogate, and text after an embedded zero, which conversion does not reach.
  const char16_t units[] = {u'x', 0xD800, u'y', 0, u'z'};
  BSTR w = SysAllocStringLen(units, 5);
  // EF BF BD is U+FFFD in UTF-8. The string holds five units, but the result ends before the zero,
  // so z is missing.
  EXPECT_EQ(plat::ole::ToUtf8(w), "x\xEF\xBF\xBDy");
  SysFreeString(w);
}

}  // namespace
