#include "yuq/yuqvariant.h"

#include <cstring>

namespace yuq {

BSTR AllocPacked(const CString& text) {
  if (text.IsEmpty()) return nullptr;
  // An odd length takes the terminating zero along; the string guarantees it is there.
  const size_t len = size_t(text.GetLength()) + (size_t(text.GetLength()) & 1);
  if (len > plat::ole::kMaxStringBytes) return nullptr;
  return SysAllocStringByteLen(text.GetString(), UINT(len));
}

CString PackedText(BSTR bstr) {
  std::string_view bytes = plat::ole::Bytes(bstr);
  return CString(bytes.substr(0, bytes.find('\0')));
}

}  // namespace yuq

YuqVariant::YuqVariant(int value) {
  ::VariantInit(this);
  vt = VT_I4;
  lVal = value;
}

YuqVariant::YuqVariant(short value) {
  ::VariantInit(this);
  vt = VT_I2;
  iVal = value;
}

YuqVariant::YuqVariant(long value) {
  ::VariantInit(this);
  vt = VT_I4;
  lVal = LONG(uint32_t(value));
}

YuqVariant::YuqVariant(const char* text) {
  ::VariantInit(this);
  vt = VT_BSTR;
  bstrVal = text ? plat::ole::AllocWide(text) : nullptr;
}

YuqVariant::YuqVariant(const CString& text) {
  ::VariantInit(this);
  vt = VT_BSTR;
  bstrVal = yuq::AllocPacked(text);
}

YuqVariant::~YuqVariant() { VariantClear(this); }
