// A grid of text cells, rows by columns, with block, row and column
// operations. The base holds only the counts; cells live in derived classes
// (YuqDataSetOLE keeps them in a safe array). Out-of-bounds cells give FALSE,
// an empty text or 0; nothing throws.
#pragma once

#include "yuq/yuq_api.h"

#include <string>
#include <vector>

#include "plat/ole/types.h"

class YUQ_API YuqDataSet {
 public:
  YuqDataSet() = default;
  virtual ~YuqDataSet() = default;

  virtual BOOL SetSize(unsigned rows, unsigned cols);
  virtual BOOL GetItem(unsigned row, unsigned col, std::string* out) const;
  virtual const char* GetItem(unsigned row, unsigned col) const;
  virtual BOOL SetItem(unsigned row, unsigned col, const std::string& text);
  virtual BOOL SetItem(unsigned row, unsigned col, const char* text);
  virtual unsigned GetItemI(unsigned row, unsigned col) const;
  virtual BOOL SetItemI(unsigned row, unsigned col, unsigned value);

  unsigned NumRows() const { return m_nRows; }
  unsigned NumCols() const { return m_nCols; }
  // The older name of NumCols.
  unsigned NumColumns() const;

  // Appends a row when the set grants one and writes the values into it.
  BOOL AddRow(const std::vector<std::string>& values);

  // From the cell (*row, *col) onward in row order, each later row from
  // column 0: the first cell equal to text (case-sensitive) is left in the
  // two values. Both must be non-null.
  BOOL FindItem(const std::string& text, unsigned* row, unsigned* col) const;
  // The first row after afterRow (from row 0 when afterRow is -1) whose cell
  // in column col equals text; -1 when none.
  int FindItem(const std::string& text, unsigned col, unsigned afterRow) const;

  BOOL SetRow(unsigned row, const std::vector<std::string>& values);
  BOOL SetCol(unsigned col, const std::vector<std::string>& values);
  BOOL GetRow(unsigned row, std::vector<std::string>* out) const;
  BOOL GetCol(unsigned col, std::vector<std::string>* out) const;
  BOOL SetRowI(unsigned row, const std::vector<unsigned>& values);
  BOOL SetColI(unsigned col, const std::vector<unsigned>& values);
  BOOL GetRowI(unsigned row, std::vector<unsigned>* out) const;
  BOOL GetColI(unsigned col, std::vector<unsigned>* out) const;

  // Writes the grid to the trace: "No data.\n" without columns, else each
  // row's cells separated by ", " and ended by "\n".
  void DumpToOutput() const;

 protected:
  virtual BOOL AddRow();
  virtual void DumpToOutput(unsigned row, unsigned col, std::string* out) const;
  virtual BOOL AddCol();
  virtual void GetBlockElement(unsigned row, unsigned col, unsigned index, std::vector<std::string>* out) const;

  BOOL InBounds(unsigned row, unsigned col) const { return row < m_nRows && col < m_nCols; }

  // Inclusive bounds, r0 <= r1 and c0 <= c1. Values fill the block row by row.
  BOOL SetBlock(unsigned r0, unsigned r1, unsigned c0, unsigned c1, const std::vector<std::string>& values);
  BOOL GetBlock(unsigned r0, unsigned r1, unsigned c0, unsigned c1, std::vector<std::string>* out) const;
  BOOL SetBlockI(unsigned r0, unsigned r1, unsigned c0, unsigned c1, const std::vector<unsigned>& values);
  BOOL GetBlockI(unsigned r0, unsigned r1, unsigned c0, unsigned c1, std::vector<unsigned>* out) const;
  // Whether a block write needs exactly one value per cell.
  BOOL StrictFitBulkCopy() const { return TRUE; }

  unsigned m_nCols = 0;
  unsigned m_nRows = 0;

 private:
  // The block's cell count; 0 when the block is not a valid one inside the set.
  size_t BlockCells(unsigned r0, unsigned r1, unsigned c0, unsigned c1) const;
};
