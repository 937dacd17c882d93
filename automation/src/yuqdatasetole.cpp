#include "yuq/yuqdatasetole.h"

#include <cstdlib>

BOOL YuqDataSetOLE::SetSize(unsigned rows, unsigned cols) {
  SAFEARRAYBOUND b[2] = {{cols, 0}, {rows, 0}};
  SAFEARRAY* psa = SafeArrayCreate(VT_BSTR, 2, b);
  if (!psa) return FALSE;
  m_pArray = psa;
  m_nRows = rows;
  m_nCols = cols;
  return TRUE;
}

BOOL YuqDataSetOLE::SetSafeArray(SAFEARRAY* psa) {
  if (!psa) {
    m_pArray = nullptr;
    m_nRows = m_nCols = 0;
    return TRUE;
  }
  if (psa->vt != VT_BSTR || psa->cDims != 2 || psa->rgsabound[0].lLbound != 0 || psa->rgsabound[1].lLbound != 0)
    return FALSE;
  m_pArray = psa;
  m_nCols = psa->rgsabound[0].cElements;
  m_nRows = psa->rgsabound[1].cElements;
  return TRUE;
}

BOOL YuqDataSetOLE::SetVariant(const VARIANT& v) {
  if (v.vt != (VT_ARRAY | VT_BSTR)) return FALSE;
  return SetSafeArray(v.parray);
}

BOOL YuqDataSetOLE::GetVariant(VARIANT* out) const {
  if (!out) return FALSE;
  out->vt = VT_ARRAY | VT_BSTR;
  out->parray = m_pArray;
  return TRUE;
}

BOOL YuqDataSetOLE::GetItem(unsigned row, unsigned col, CString* out) const {
  if (!out) return FALSE;
  out->Empty();
  if (!InBounds(row, col) || !m_pArray) return FALSE;
  const LONG idx[2] = {LONG(col), LONG(row)};
  void* slot = nullptr;
  if (FAILED(SafeArrayPtrOfIndex(m_pArray, idx, &slot))) return FALSE;
  // Converted where it lies: a fetched copy would only be freed again.
  *out = plat::ole::ToUtf8(*static_cast<BSTR*>(slot));
  return TRUE;
}

const char* YuqDataSetOLE::GetItem(unsigned row, unsigned col) const {
  CString text;
  if (!GetItem(row, col, &text) || text.IsEmpty()) return "";
  m_copies.push_back(std::move(text));
  return m_copies.back().GetString();
}

BOOL YuqDataSetOLE::SetItem(unsigned row, unsigned col, const char* text) {
  return SetItem(row, col, CString(text));
}

BOOL YuqDataSetOLE::SetItem(unsigned row, unsigned col, const CString& text) {
  if (!InBounds(row, col) || !m_pArray) return FALSE;
  const LONG idx[2] = {LONG(col), LONG(row)};
  void* slot = nullptr;
  if (FAILED(SafeArrayPtrOfIndex(m_pArray, idx, &slot))) return FALSE;
  BSTR s = plat::ole::AllocWide(text.str());
  if (!s) return FALSE;
  // Stored in place: the array owns the new string, and the old one goes.
  BSTR* cell = static_cast<BSTR*>(slot);
  SysFreeString(*cell);
  *cell = s;
  return TRUE;
}

unsigned YuqDataSetOLE::GetItemI(unsigned row, unsigned col) const {
  CString text;
  GetItem(row, col, &text);
  return unsigned(std::atoi(text));
}

void YuqDataSetOLE::DumpToOutput(unsigned row, unsigned col, CString* out) const {
  CString cell;
  if (GetItem(row, col, &cell)) *out += cell;
}

void YuqDataSetOLE::GetBlockElement(unsigned row, unsigned col, unsigned index, CStringArray* out) const {
  CString cell;
  if (GetItem(row, col, &cell)) (*out)[int(index)] = cell;
}
