#include "yuq/yuqsafearray.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "yuq/yuqvariant.h"

namespace yuq {

std::vector<std::string> SplitList(const std::string& text, int count) {
  std::vector<std::string> items;
  size_t start = 0;
  for (int n = 0; n < count; ++n) {
    const size_t space = text.find(' ', start);
    if (space == std::string::npos) break;  // the items ran out before the count
    items.emplace_back(text, start, space - start);
    start = space + 1;
  }
  return items;
}

bool ScalarBits(const VARIANT& v, int32_t* out) {
  switch (v.vt) {
    case VT_EMPTY:
    case VT_NULL:
      *out = 0;
      return true;
    case VT_I2:
    case VT_BOOL:
      // The 16-bit data with zero high bits, as the element's 32-bit data reads.
      *out = int32_t(uint16_t(v.iVal));
      return true;
    case VT_I4:
    case VT_UI4:
      *out = v.lVal;
      return true;
    default:
      *out = 0;
      return false;
  }
}

}  // namespace yuq

namespace {

template <class T>
std::string JoinNumbers(const std::vector<T>& list) {
  std::string out;
  char buf[24];
  for (T item : list) {
    // "%ld" of a 32-bit long.
    std::snprintf(buf, sizeof buf, "%ld ", long(int32_t(uint32_t(item))));
    out += buf;
  }
  return out;
}

}  // namespace

YuqSafeArray::YuqSafeArray(int count, int destroyOnExit) : m_destroyOnExit(destroyOnExit ? TRUE : FALSE) {
  if (count >= 0) m_pArray = SafeArrayCreateVector(VT_VARIANT, 0, ULONG(count));
}

YuqSafeArray::YuqSafeArray(VARIANT* holder, int destroyOnExit) : m_destroyOnExit(destroyOnExit ? TRUE : FALSE) {
  if (!holder) return;
  if ((holder->vt & (VT_ARRAY | VT_BYREF)) == VT_ARRAY && plat::ole::IsValidVartype(holder->vt))
    m_pArray = holder->parray;
  else if ((holder->vt & (VT_ARRAY | VT_BYREF)) == (VT_ARRAY | VT_BYREF) && holder->pparray)
    m_pArray = *holder->pparray;
}

YuqSafeArray::~YuqSafeArray() {
  if (m_destroyOnExit && m_pArray) SafeArrayDestroy(m_pArray);
}

int YuqSafeArray::NumRows() const { return int(plat::ole::ElementCount(m_pArray, 1)); }

bool YuqSafeArray::PutVariant(int index, VARIANT* value) {
  if (!m_pArray || m_pArray->vt != VT_VARIANT || m_pArray->cDims != 1) return false;
  m_index = index;
  return SUCCEEDED(SafeArrayPutElement(m_pArray, &m_index, value));
}

bool YuqSafeArray::GetVariant(int index, VARIANT* value) {
  if (!m_pArray || m_pArray->vt != VT_VARIANT || m_pArray->cDims != 1) return false;
  m_index = index;
  return SUCCEEDED(SafeArrayGetElement(m_pArray, &m_index, value));
}

void YuqSafeArray::Put(int index, short value) {
  YuqVariant v(value);
  PutVariant(index, v.GetVariant());
}

void YuqSafeArray::Put(int index, int value) {
  YuqVariant v(value);
  PutVariant(index, v.GetVariant());
}

void YuqSafeArray::Put(int index, long value) {
  YuqVariant v(value);
  PutVariant(index, v.GetVariant());
}

void YuqSafeArray::Put(int index, const char* text) {
  YuqVariant v(text);
  PutVariant(index, v.GetVariant());
}

void YuqSafeArray::Put(int index, const std::string& text) {
  YuqVariant v(text);
  PutVariant(index, v.GetVariant());
}

void YuqSafeArray::Put(int index, const std::vector<std::string>& list) {
  std::string joined;
  for (const std::string& item : list) {
    joined += item;
    joined += ' ';
  }
  Put(index, joined);
}

void YuqSafeArray::Put(int index, const std::vector<uint16_t>& list) { Put(index, JoinNumbers(list)); }

void YuqSafeArray::Put(int index, const std::vector<uint32_t>& list) { Put(index, JoinNumbers(list)); }

int32_t YuqSafeArray::GetBits(int index) {
  VARIANT v;
  ::VariantInit(&v);
  int32_t bits = 0;
  if (GetVariant(index, &v)) yuq::ScalarBits(v, &bits);
  VariantClear(&v);
  return bits;
}

void YuqSafeArray::Get(int index, short& value) { value = SHORT(uint16_t(uint32_t(GetBits(index)))); }

void YuqSafeArray::Get(int index, int& value) { value = GetBits(index); }

void YuqSafeArray::Get(int index, long& value) { value = GetBits(index); }

void YuqSafeArray::Get(int index, std::string& text) {
  text.clear();
  VARIANT v;
  ::VariantInit(&v);
  if (GetVariant(index, &v) && v.vt == VT_BSTR) text = yuq::PackedText(v.bstrVal);
  VariantClear(&v);
}

void YuqSafeArray::Get(int index, std::vector<std::string>& list, int count) {
  std::string text;
  Get(index, text);
  for (std::string& item : yuq::SplitList(text, count)) list.push_back(std::move(item));
}

void YuqSafeArray::Get(int index, std::vector<uint16_t>& list, int count) {
  std::string text;
  Get(index, text);
  for (const std::string& item : yuq::SplitList(text, count)) list.push_back(uint16_t(std::atoi(item.c_str())));
}

void YuqSafeArray::Get(int index, std::vector<uint32_t>& list, int count) {
  std::string text;
  Get(index, text);
  for (const std::string& item : yuq::SplitList(text, count))
    list.push_back(uint32_t(std::strtoll(item.c_str(), nullptr, 10)));
}
