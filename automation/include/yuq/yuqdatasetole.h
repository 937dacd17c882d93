// A data set kept in a two-dimensional safe array of wide strings whose
// first index is the column: the data-set variant is VT_ARRAY | VT_BSTR with
// both lower bounds 0, and cell (row, col) lies at index vector (col, row).
//
// The set never destroys an array: one it creates (SetSize) passes to
// whoever takes it through GetVariant or GetSafeArray; one it is given
// (SetSafeArray, SetVariant) stays the giver's.
#pragma once

#include "yuq/yuq_api.h"

#include <deque>

#include "plat/ole/safearray.h"
#include "yuq/yuqdataset.h"

class YUQ_API YuqDataSetOLE : public YuqDataSet {
 public:
  YuqDataSetOLE() = default;
  YuqDataSetOLE(const YuqDataSetOLE&) = delete;
  YuqDataSetOLE& operator=(const YuqDataSetOLE&) = delete;

  // A new array of cols x rows empty cells; FALSE (nothing changed) when it cannot be made.
  BOOL SetSize(unsigned rows, unsigned cols) override;
  BOOL GetItem(unsigned row, unsigned col, CString* out) const override;
  // The cell's text, valid until the set is destroyed (every call keeps a copy).
  const char* GetItem(unsigned row, unsigned col) const override;
  BOOL SetItem(unsigned row, unsigned col, const CString& text) override;
  BOOL SetItem(unsigned row, unsigned col, const char* text) override;
  unsigned GetItemI(unsigned row, unsigned col) const override;
  using YuqDataSet::DumpToOutput;

  // Takes the array as the cells (null gives 0 by 0). FALSE, nothing changed,
  // for an array that is not two-dimensional of strings with lower bounds 0.
  BOOL SetSafeArray(SAFEARRAY* psa);
  SAFEARRAY* GetSafeArray() const { return m_pArray; }
  // Accepts only VT_ARRAY | VT_BSTR.
  BOOL SetVariant(const VARIANT& v);
  // Writes VT_ARRAY | VT_BSTR and the array, overwriting what out held.
  BOOL GetVariant(VARIANT* out) const;

 protected:
  void DumpToOutput(unsigned row, unsigned col, CString* out) const override;
  void GetBlockElement(unsigned row, unsigned col, unsigned index, CStringArray* out) const override;

 private:
  SAFEARRAY* m_pArray = nullptr;
  mutable std::deque<CString> m_copies;  // a deque keeps each copy in place
};
