#include "yuq/yuqsafearray.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "yuq/yuqvariant.h"

namespace yuq {

void SplitList(const CString& text, int count, CStringArray* items) {
  const std::string& t = text.str();
  size_t start = 0;
  for (int n = 0; n < count; ++n) {
    const size_t space = t.find(' ', start);
    if (space == std::string::npos) break;  // the items ran out before the count
    items->Add(CString(t.substr(start, space - start)));
    start = space + 1;
  }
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

bool GetElement(SAFEARRAY* psa, LONG index, VARIANT* out) {
  if (!psa || psa->vt != VT_VARIANT || psa->cDims != 1) return false;
  return SUCCEEDED(SafeArrayGetElement(psa, &index, out));
}

}  // namespace yuq

namespace {

template <class Array>
CString JoinNumbers(const Array& list) {
  CString out;
  char buf[24];
  for (auto item : list.vec()) {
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

void YuqSafeArray::Put(int index, const CString& text) {
  YuqVariant v(text);
  PutVariant(index, v.GetVariant());
}

void YuqSafeArray::Put(int index, const CStringArray& list) {
  CString joined;
  for (const CString& item : list.vec()) {
    joined += item;
    joined += ' ';
  }
  Put(index, joined);
}

void YuqSafeArray::Put(int index, const CWordArray& list) { Put(index, JoinNumbers(list)); }

void YuqSafeArray::Put(int index, const CDWordArray& list) { Put(index, JoinNumbers(list)); }

int32_t YuqSafeArray::GetBits(int index) {
  VARIANT v;
  ::VariantInit(&v);
  int32_t bits = 0;
  m_index = index;
  if (yuq::GetElement(m_pArray, m_index, &v)) yuq::ScalarBits(v, &bits);
  VariantClear(&v);
  return bits;
}

void YuqSafeArray::Get(int index, short& value) { value = SHORT(uint16_t(uint32_t(GetBits(index)))); }

void YuqSafeArray::Get(int index, int& value) { value = GetBits(index); }

void YuqSafeArray::Get(int index, long& value) { value = GetBits(index); }

void YuqSafeArray::Get(int index, CString& text) {
  text.Empty();
  VARIANT v;
  ::VariantInit(&v);
  m_index = index;
  if (yuq::GetElement(m_pArray, m_index, &v) && v.vt == VT_BSTR) text = yuq::PackedText(v.bstrVal);
  VariantClear(&v);
}

void YuqSafeArray::Get(int index, CStringArray& list, int count) {
  CString text;
  Get(index, text);
  yuq::SplitList(text, count, &list);
}

void YuqSafeArray::Get(int index, CWordArray& list, int count) {
  CString text;
  Get(index, text);
  CStringArray items;
  yuq::SplitList(text, count, &items);
  for (const CString& item : items.vec()) list.Add(WORD(std::atoi(item)));
}

void YuqSafeArray::Get(int index, CDWordArray& list, int count) {
  CString text;
  Get(index, text);
  CStringArray items;
  yuq::SplitList(text, count, &items);
  // atol of a 32-bit long: the item's low 32 bits.
  for (const CString& item : items.vec()) list.Add(DWORD(std::strtoll(item, nullptr, 10)));
}
