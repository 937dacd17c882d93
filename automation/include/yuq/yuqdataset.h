// A grid of text cells, rows by columns, with block, row and column
// operations. The base holds only the counts; cells live in derived classes
// (YuqDataSetOLE keeps them in a safe array). Out-of-bounds cells give FALSE,
// an empty text or 0; nothing throws.
#pragma once

#include "yuq/yuq_api.h"

#include "plat/ole/types.h"
#include "plat/ui/cobject.h"
#include "plat/ui/collections.h"
#include "plat/ui/cstring.h"

class YUQ_API YuqDataSet : public CObject {
 public:
  YuqDataSet() = default;
  ~YuqDataSet() override = default;

  virtual BOOL SetSize(unsigned rows, unsigned cols);
  virtual BOOL GetItem(unsigned row, unsigned col, CString* out) const;
  virtual const char* GetItem(unsigned row, unsigned col) const;
  virtual BOOL SetItem(unsigned row, unsigned col, const CString& text);
  virtual BOOL SetItem(unsigned row, unsigned col, const char* text);
  virtual unsigned GetItemI(unsigned row, unsigned col) const;
  virtual BOOL SetItemI(unsigned row, unsigned col, unsigned value);

  unsigned NumRows() const { return m_nRows; }
  unsigned NumCols() const { return m_nCols; }
  // The older name of NumCols.
  unsigned NumColumns() const;

  // Appends a row when the set grants one and writes the values into it.
  BOOL AddRow(const CStringArray& values);

  // From the cell (*row, *col) onward in row order, each later row from
  // column 0: the first cell equal to text (case-sensitive) is left in the
  // two values. Both must be non-null.
  BOOL FindItem(const CString& text, unsigned* row, unsigned* col) const;
  // The first row after afterRow (from row 0 when afterRow is -1) whose cell
  // in column col equals text; -1 when none.
  int FindItem(const CString& text, unsigned col, unsigned afterRow) const;

  BOOL SetRow(unsigned row, const CStringArray& values);
  BOOL SetCol(unsigned col, const CStringArray& values);
  BOOL GetRow(unsigned row, CStringArray* out) const;
  BOOL GetCol(unsigned col, CStringArray* out) const;
  BOOL SetRowI(unsigned row, const CUIntArray& values);
  BOOL SetColI(unsigned col, const CUIntArray& values);
  BOOL GetRowI(unsigned row, CUIntArray* out) const;
  BOOL GetColI(unsigned col, CUIntArray* out) const;

  // Writes the grid to the trace: "No data.\n" without columns, else each
  // row's cells separated by ", " and ended by "\n".
  void DumpToOutput() const;

 protected:
  virtual BOOL AddRow();
  virtual void DumpToOutput(unsigned row, unsigned col, CString* out) const;
  virtual BOOL AddCol();
  virtual void GetBlockElement(unsigned row, unsigned col, unsigned index, CStringArray* out) const;

  BOOL InBounds(unsigned row, unsigned col) const { return row < m_nRows && col < m_nCols; }

  // Inclusive bounds, r0 <= r1 and c0 <= c1. Values fill the block row by row.
  BOOL SetBlock(unsigned r0, unsigned r1, unsigned c0, unsigned c1, const CStringArray& values);
  BOOL GetBlock(unsigned r0, unsigned r1, unsigned c0, unsigned c1, CStringArray* out) const;
  BOOL SetBlockI(unsigned r0, unsigned r1, unsigned c0, unsigned c1, const CUIntArray& values);
  BOOL GetBlockI(unsigned r0, unsigned r1, unsigned c0, unsigned c1, CUIntArray* out) const;
  // Whether a block write needs exactly one value per cell.
  BOOL StrictFitBulkCopy() const { return TRUE; }

  unsigned m_nCols = 0;
  unsigned m_nRows = 0;

 private:
  // The block's cell count; 0 when the block is not a valid one inside the set.
  size_t BlockCells(unsigned r0, unsigned r1, unsigned c0, unsigned c1) const;
};
