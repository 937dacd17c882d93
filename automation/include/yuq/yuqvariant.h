// An automation variant that builds itself from a number or a text.
//
// Text takes one of two forms: wide (UTF-16, from a const char*) or packed
// (the text's own bytes, from a CString). A packed string's byte length is
// the text's length when that is even and one more (the terminating zero)
// when it is odd, so that it always holds whole 16-bit units.
#pragma once

#include "yuq/yuq_api.h"

#include "plat/ole/variant.h"
#include "plat/ui/cstring.h"

class YUQ_API YuqVariant : public VARIANT {
 public:
  YuqVariant(int value);    // VT_I4
  YuqVariant(short value);  // VT_I2
  YuqVariant(long value);   // VT_I4: the value's low 32 bits
  YuqVariant(const char* text);     // VT_BSTR, wide; null gives a null BSTR
  YuqVariant(const CString& text);  // VT_BSTR, packed; empty gives a null BSTR
  YuqVariant(const YuqVariant&) = delete;
  YuqVariant& operator=(const YuqVariant&) = delete;
  ~YuqVariant();

  VARIANT* GetVariant() { return this; }
};

namespace yuq {

// A packed BSTR of the text (see above); null for empty text.
YUQ_API BSTR AllocPacked(const CString& text);
// The single-byte text of a packed BSTR: its bytes up to the first zero byte.
YUQ_API CString PackedText(BSTR bstr);

}  // namespace yuq
