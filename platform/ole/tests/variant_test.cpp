/*
 * Checks what VariantInit, VariantClear and VariantCopy do with each kind of content: strings and
 * arrays are duplicated, interfaces gain a reference, and by-reference values share their pointer.
 * A variant owns what it holds unless it is by reference, so the tests clear the owning ones and
 * use reference and live counts to show that nothing is released twice or kept.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "plat/ole/safearray.h"
#include "plat/ole/variant.h"
#include "testobjects.h"

namespace {

using plat::ole::testing::CountedObject;
using plat::ole::testing::RefCount;

TEST(Variant, InitLeavesAnEmptyZeroedVariant) {
  VARIANT v;
  // Junk bytes first, so that the zero checks cannot pass by luck.
  std::memset(&v, 0xAB, sizeof v);
  VariantInit(&v);
  EXPECT_EQ(v.vt, VT_EMPTY);
  EXPECT_EQ(v.lVal, 0);
  EXPECT_EQ(v.parray, nullptr);
}

TEST(Variant, CopyIsDeepAndKeepsByteLengths) {
  VARIANT src, dst;
  VariantInit(&src);
  VariantInit(&dst);
  src.vt = VT_BSTR;
  src.bstrVal = SysAllocStringByteLen("abc", 3);
  ASSERT_EQ(VariantCopy(&dst, &src), S_OK);
  ASSERT_EQ(dst.vt, VT_BSTR);
  EXPECT_NE(dst.bstrVal, src.bstrVal);
  EXPECT_EQ(SysStringByteLen(dst.bstrVal), 3u);
  EXPECT_EQ(plat::ole::Bytes(dst.bstrVal), "abc");
  // Copying over a variant that holds something frees what it held.
  VARIANT other;
  VariantInit(&other);
  other.vt = VT_I4;
  other.lVal = 7;
  ASSERT_EQ(VariantCopy(&dst, &other), S_OK);
  EXPECT_EQ(dst.vt, VT_I4);
  EXPECT_EQ(dst.lVal, 7);
  // Copying onto itself must not clear the destination first, since that would free the very
  // string being copied.
  EXPECT_EQ(VariantCopy(&src, &src), S_OK);
  EXPECT_EQ(VariantClear(&src), S_OK);
  EXPECT_EQ(src.vt, VT_EMPTY);
}

TEST(Variant, ArraysAreCopiedElementByElement) {
  VARIANT src, dst;
  VariantInit(&src);
  VariantInit(&dst);
  src.vt = VT_ARRAY | VT_BSTR;
  src.parray = SafeArrayCreateVector(VT_BSTR, 0, 2);
  LONG i = 1;
  BSTR s = plat::ole::AllocWide("two");
  ASSERT_EQ(SafeArrayPutElement(src.parray, &i, s), S_OK);
  SysFreeString(s);
  ASSERT_EQ(VariantCopy(&dst, &src), S_OK);
  ASSERT_NE(dst.parray, src.parray);
  BSTR replaced = plat::ole::AllocWide("changed");
  // Changes the copy only; if the two arrays shared storage, src would read back "changed".
  ASSERT_EQ(SafeArrayPutElement(dst.parray, &i, replaced), S_OK);
  SysFreeString(replaced);
  BSTR got = nullptr;
  ASSERT_EQ(SafeArrayGetElement(src.parray, &i, &got), S_OK);
  EXPECT_EQ(plat::ole::ToUtf8(got), "two");
  SysFreeString(got);
  VariantClear(&src);
  VariantClear(&dst);
}

TEST(Variant, InterfacesAreCountedAndReferencesAreShallow) {
  auto* obj = new CountedObject;
  VARIANT a, b;
  VariantInit(&a);
  VariantInit(&b);
  a.vt = VT_DISPATCH;
  a.pdispVal = obj;  // takes the creation reference
  ASSERT_EQ(VariantCopy(&b, &a), S_OK);
  EXPECT_EQ(RefCount(obj), 2u);
  VariantClear(&b);
  EXPECT_EQ(RefCount(obj), 1u);

  LONG target = 5;
  b.vt = VT_I4 | VT_BYREF;
  // The variant only borrows the address of target. The copy carries the same pointer, and
  // clearing it must neither free nor alter the 5 stored there.
  b.plVal = &target;
  VARIANT c;
  VariantInit(&c);
  ASSERT_EQ(VariantCopy(&c, &b), S_OK);
  EXPECT_EQ(c.plVal, &target);
  EXPECT_EQ(VariantClear(&c), S_OK);
  EXPECT_EQ(target, 5);

  EXPECT_EQ(CountedObject::Live(), 1);
  VariantClear(&a);
  EXPECT_EQ(CountedObject::Live(), 0);
}

TEST(Variant, UnknownTypesAreRefusedAndLeftAlone) {
  // Each value fails differently: a bare VT_VARIANT, an unknown number, an unknown element type
  // under the array flag, a stray high bit, and a reference to VT_NULL.
  const VARTYPE bad[] = {VARTYPE(VT_VARIANT), VARTYPE(99), VARTYPE(VT_ARRAY | 99), VARTYPE(0x8000 | VT_I4),
                         VARTYPE(VT_NULL | VT_BYREF)};
  for (VARTYPE vt : bad) {
    VARIANT v, d;
    VariantInit(&v);
    VariantInit(&d);
    v.vt = vt;
    // The 42 is a witness: a refused clear must leave both the type and the value as they were.
    v.lVal = 42;
    EXPECT_EQ(VariantClear(&v), DISP_E_BADVARTYPE) << vt;
    EXPECT_EQ(v.vt, vt);
    EXPECT_EQ(v.lVal, 42);
    EXPECT_EQ(VariantCopy(&d, &v), DISP_E_BADVARTYPE) << vt;
    EXPECT_EQ(d.vt, VT_EMPTY);
  }
  // The bare array flag is a known type: it is how event notifications travel.
  EXPECT_TRUE(plat::ole::IsValidVartype(VT_ARRAY));
}

}  // namespace
