/*
 * Checks SAFEARRAY element layout, index bounds, refused shapes, locking and copying. Ownership
 * runs through all of it: putting an element stores a copy, so the caller still frees its own
 * value, and getting one returns a copy that the caller must free too. Each test builds its own
 * arrays, so the tests do not depend on their order.
 */
#include <gtest/gtest.h>

#include "plat/ole/safearray.h"

namespace {

// Converts the string copy it was given, then frees it. A failed get yields a marker text, so the
// caller's comparison reports it as an ordinary mismatch.
std::string Text(SAFEARRAY* psa, LONG col, LONG row) {
  LONG idx[2] = {col, row};
  BSTR b = nullptr;
  if (FAILED(SafeArrayGetElement(psa, idx, &b))) return "<failed>";
  std::string s = plat::ole::ToUtf8(b);
  SysFreeString(b);
  return s;
}

TEST(SafeArray, TwoDimensionalStringsAreAddressedColumnFirst) {
  SAFEARRAYBOUND b[2] = {{3, 0}, {2, 0}};  // 3 columns, 2 rows
  SAFEARRAY* psa = SafeArrayCreate(VT_BSTR, 2, b);
  ASSERT_NE(psa, nullptr);
  EXPECT_EQ(SafeArrayGetDim(psa), 2u);
  EXPECT_EQ(plat::ole::ElementCount(psa, 1), 3u);
  EXPECT_EQ(plat::ole::ElementCount(psa, 2), 2u);
  // Dimensions count from 1 here, and asking for one past the last gives 0 elements.
  EXPECT_EQ(plat::ole::ElementCount(psa, 3), 0u);
  VARTYPE vt;
  ASSERT_EQ(SafeArrayGetVartype(psa, &vt), S_OK);
  EXPECT_EQ(vt, VT_BSTR);
  for (LONG r = 0; r < 2; ++r)
    for (LONG c = 0; c < 3; ++c) {
      LONG idx[2] = {c, r};
      BSTR s = plat::ole::AllocWide("r" + std::to_string(r) + "c" + std::to_string(c));
      // A BSTR is passed as itself, whereas a LONG or a VARIANT is passed by address, as in the
      // tests below.
      ASSERT_EQ(SafeArrayPutElement(psa, idx, s), S_OK);
      SysFreeString(s);
    }
  EXPECT_EQ(Text(psa, 2, 1), "r1c2");
  EXPECT_EQ(Text(psa, 0, 1), "r1c0");
  // The first index varies fastest: a row's cells lie side by side.
  void *p00, *p10, *p01;
  LONG i00[2] = {0, 0}, i10[2] = {1, 0}, i01[2] = {0, 1};
  SafeArrayPtrOfIndex(psa, i00, &p00);
  SafeArrayPtrOfIndex(psa, i10, &p10);
  SafeArrayPtrOfIndex(psa, i01, &p01);
  EXPECT_EQ(static_cast<char*>(p10) - static_cast<char*>(p00), ptrdiff_t(sizeof(BSTR)));
  // Cell (c, r) lies at slot c + 3 * r, so stepping one row skips the three columns.
  EXPECT_EQ(static_cast<char*>(p01) - static_cast<char*>(p00), ptrdiff_t(3 * sizeof(BSTR)));
  // Outside either dimension.
  const LONG outside[][2] = {{3, 0}, {0, 2}, {-1, 0}, {0, -1}};
  // Each index must be checked against its own dimension. {3, 0} works out to slot 3, which is
  // inside the block of six and belongs to {0, 1}, so a check of the flat offset alone would
  // accept it.
  for (auto& idx : outside) {
    BSTR got = nullptr;
    EXPECT_EQ(SafeArrayGetElement(psa, idx, &got), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayPutElement(psa, idx, nullptr), DISP_E_BADINDEX);
  }
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
}

TEST(SafeArray, BoundsWithALowerBound) {
  // Lower bound 5 with 3 elements gives the upper bound 5 + 3 - 1 = 7. Index 7 is therefore the
  // last valid one and 4 is just below the first.
  SAFEARRAY* psa = SafeArrayCreateVector(VT_I4, 5, 3);
  LONG lo = 0, hi = 0;
  ASSERT_EQ(SafeArrayGetLBound(psa, 1, &lo), S_OK);
  ASSERT_EQ(SafeArrayGetUBound(psa, 1, &hi), S_OK);
  EXPECT_EQ(lo, 5);
  EXPECT_EQ(hi, 7);
  EXPECT_EQ(SafeArrayGetLBound(psa, 2, &lo), DISP_E_BADINDEX);
  LONG idx = 7, value = -9, got = 0;
  ASSERT_EQ(SafeArrayPutElement(psa, &idx, &value), S_OK);
  ASSERT_EQ(SafeArrayGetElement(psa, &idx, &got), S_OK);
  EXPECT_EQ(got, -9);
  idx = 4;
  EXPECT_EQ(SafeArrayGetElement(psa, &idx, &got), DISP_E_BADINDEX);
  SafeArrayDestroy(psa);
}

TEST(SafeArray, VariantElementsAreCopiesBothWays) {
  SAFEARRAY* psa = SafeArrayCreateVector(VT_VARIANT, 0, 2);
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = plat::ole::AllocWide("job");
  LONG i = 0;
  ASSERT_EQ(SafeArrayPutElement(psa, &i, &v), S_OK);
  VariantClear(&v);  // the array kept its own copy
  VARIANT got;
  VariantInit(&got);
  ASSERT_EQ(SafeArrayGetElement(psa, &i, &got), S_OK);
  ASSERT_EQ(got.vt, VT_BSTR);
  EXPECT_EQ(plat::ole::ToUtf8(got.bstrVal), "job");
  // Getting into a variant that holds something frees it first.
  ASSERT_EQ(SafeArrayGetElement(psa, &i, &got), S_OK);
  VariantClear(&got);
  // Slot 1 was never written, so it must read back as an empty variant.
  i = 1;
  ASSERT_EQ(SafeArrayGetElement(psa, &i, &got), S_OK);
  EXPECT_EQ(got.vt, VT_EMPTY);
  SafeArrayDestroy(psa);
}

TEST(SafeArray, RefusesWhatItCannotHold) {
  SAFEARRAYBOUND one{1, 0};
  EXPECT_EQ(SafeArrayCreate(VT_EMPTY, 1, &one), nullptr);
  EXPECT_EQ(SafeArrayCreate(VARTYPE(99), 1, &one), nullptr);
  EXPECT_EQ(SafeArrayCreate(VT_BSTR, 0, &one), nullptr);
  SAFEARRAYBOUND nine[9];
  for (auto& b : nine) b = one;
  // Each of the nine bounds is an ordinary one-element range, so only their number can cause the
  // refusal.
  EXPECT_EQ(SafeArrayCreate(VT_BSTR, 9, nine), nullptr);
  // (2^32 - 1) squared is just under 2^64 elements, and multiplying by the size of a VARIANT
  // overflows 64 bits.
  SAFEARRAYBOUND huge[2] = {{0xFFFFFFFFu, 0}, {0xFFFFFFFFu, 0}};
  EXPECT_EQ(SafeArrayCreate(VT_VARIANT, 2, huge), nullptr);
  // Ten elements starting at 0x7FFFFFFF would end at index 0x80000008, which a LONG cannot hold.
  SAFEARRAYBOUND wraps{10, 0x7FFFFFFF};
  EXPECT_EQ(SafeArrayCreate(VT_I4, 1, &wraps), nullptr);
  // A dimension of length 0 is allowed: 2 * 0 = 0 elements, yet the array exists and has to be
  // destroyed.
  SAFEARRAYBOUND empty[2] = {{2, 0}, {0, 0}};
  SAFEARRAY* psa = SafeArrayCreate(VT_BSTR, 2, empty);
  ASSERT_NE(psa, nullptr);
  EXPECT_EQ(plat::ole::TotalElements(psa), 0u);
  SafeArrayDestroy(psa);
}

TEST(SafeArray, ALockedArrayIsNotDestroyed) {
  SAFEARRAY* psa = SafeArrayCreateVector(VT_BSTR, 0, 1);
  void* data = nullptr;
  // Access also takes a lock. Until the matching unaccess, destroying is refused and the caller
  // still owns the array.
  ASSERT_EQ(SafeArrayAccessData(psa, &data), S_OK);
  EXPECT_EQ(data, psa->pvData);
  EXPECT_EQ(SafeArrayDestroy(psa), DISP_E_ARRAYISLOCKED);
  ASSERT_EQ(SafeArrayUnaccessData(psa), S_OK);
  // The lock count is back at 0, so an unmatched unlock must be an error and not push it below
  // zero.
  EXPECT_EQ(SafeArrayUnlock(psa), E_UNEXPECTED);
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
  EXPECT_EQ(SafeArrayDestroy(nullptr), S_OK);
}

TEST(SafeArray, CopyIsIndependent) {
  SAFEARRAYBOUND b[2] = {{2, 0}, {1, 0}};
  SAFEARRAY* psa = SafeArrayCreate(VT_BSTR, 2, b);
  LONG idx[2] = {1, 0};
  // Three bytes are not a whole number of 16-bit characters, so a copy measured in characters
  // would change the length.
  BSTR s = SysAllocStringByteLen("odd", 3);
  SafeArrayPutElement(psa, idx, s);
  SysFreeString(s);
  SAFEARRAY* copy = nullptr;
  ASSERT_EQ(SafeArrayCopy(psa, &copy), S_OK);
  // Destroying the source first means the copy cannot pass by sharing its strings.
  SafeArrayDestroy(psa);
  BSTR got = nullptr;
  ASSERT_EQ(SafeArrayGetElement(copy, idx, &got), S_OK);
  EXPECT_EQ(SysStringByteLen(got), 3u);
  EXPECT_EQ(plat::ole::Bytes(got), "odd");
  SysFreeString(got);
  SafeArrayDestroy(copy);
}

}  // namespace
