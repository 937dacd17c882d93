#include "yuq/yuqvariant.h"

#include <cstring>

namespace yuq {

BSTR AllocPacked(const std::string& text) {
  if (text.empty()) return nullptr;
  // An odd length takes the terminating zero along; c_str() guarantees it is there.
  const size_t len = text.size() + (text.size() & 1);
  if (len > plat::ole::kMaxStringBytes) return nullptr;
  return SysAllocStringByteLen(text.c_str(), UINT(len));
}

std::string PackedText(BSTR bstr) {
  std::string_view bytes = plat::ole::Bytes(bstr);
  return std::string(bytes.substr(0, bytes.find('\0')));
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

YuqVariant::YuqVariant(const std::string& text) {
  ::VariantInit(this);
  vt = VT_BSTR;
  bstrVal = yuq::AllocPacked(text);
}

YuqVariant::~YuqVariant() { VariantClear(this); }
