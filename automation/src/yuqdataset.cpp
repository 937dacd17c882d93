#include "yuq/yuqdataset.h"

#include <cstdio>
#include <cstdlib>

#include "yuq/yuqtrace.h"

BOOL YuqDataSet::SetSize(unsigned rows, unsigned cols) {
  m_nRows = rows;
  m_nCols = cols;
  return TRUE;
}

BOOL YuqDataSet::GetItem(unsigned row, unsigned col, CString* out) const {
  if (!out || !InBounds(row, col)) return FALSE;
  *out = GetItem(row, col);
  return TRUE;
}

const char* YuqDataSet::GetItem(unsigned, unsigned) const { return ""; }

BOOL YuqDataSet::SetItem(unsigned row, unsigned col, const CString& text) {
  return SetItem(row, col, text.GetString());
}

BOOL YuqDataSet::SetItem(unsigned row, unsigned col, const char*) { return InBounds(row, col); }

unsigned YuqDataSet::GetItemI(unsigned row, unsigned col) const {
  CString text;
  GetItem(row, col, &text);
  return unsigned(std::atoi(text));
}

BOOL YuqDataSet::SetItemI(unsigned row, unsigned col, unsigned value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d", int(value));
  return SetItem(row, col, static_cast<const char*>(buf));
}

unsigned YuqDataSet::NumColumns() const {
  yuq::Trace("WARNING - NumColumns() is obsolete\n");
  return m_nCols;
}

BOOL YuqDataSet::AddRow() { return FALSE; }
BOOL YuqDataSet::AddCol() { return FALSE; }

BOOL YuqDataSet::AddRow(const CStringArray& values) {
  const unsigned n = m_nRows;
  if (!AddRow()) return FALSE;
  return SetRow(n, values);
}

BOOL YuqDataSet::FindItem(const CString& text, unsigned* row, unsigned* col) const {
  if (!row || !col) return FALSE;
  CString cell;
  for (unsigned r = *row, c = *col; r < m_nRows; ++r, c = 0)
    for (; c < m_nCols; ++c)
      if (GetItem(r, c, &cell) && cell == text) {
        *row = r;
        *col = c;
        return TRUE;
      }
  return FALSE;
}

int YuqDataSet::FindItem(const CString& text, unsigned col, unsigned afterRow) const {
  CString cell;
  for (unsigned r = afterRow + 1; r < m_nRows; ++r)  // -1 + 1 wraps to row 0
    if (GetItem(r, col, &cell) && cell == text) return int(r);
  return -1;
}

size_t YuqDataSet::BlockCells(unsigned r0, unsigned r1, unsigned c0, unsigned c1) const {
  if (r0 > r1 || c0 > c1 || !InBounds(r1, c1)) return 0;
  return size_t(r1 - r0 + 1) * size_t(c1 - c0 + 1);
}

BOOL YuqDataSet::SetBlock(unsigned r0, unsigned r1, unsigned c0, unsigned c1, const CStringArray& values) {
  const size_t cells = BlockCells(r0, r1, c0, c1);
  if (cells == 0) return FALSE;
  if (StrictFitBulkCopy() && size_t(values.GetSize()) != cells) return FALSE;
  size_t i = 0;
  for (unsigned r = r0; r <= r1; ++r)
    for (unsigned c = c0; c <= c1; ++c) {
      if (i == size_t(values.GetSize())) return TRUE;
      SetItem(r, c, values[int(i++)]);
    }
  return TRUE;
}

BOOL YuqDataSet::GetBlock(unsigned r0, unsigned r1, unsigned c0, unsigned c1, CStringArray* out) const {
  const size_t cells = BlockCells(r0, r1, c0, c1);
  if (cells == 0 || !out) return FALSE;
  out->RemoveAll();
  out->SetSize(int(cells));
  unsigned i = 0;
  for (unsigned r = r0; r <= r1; ++r)
    for (unsigned c = c0; c <= c1; ++c) GetBlockElement(r, c, i++, out);
  return TRUE;
}

BOOL YuqDataSet::SetBlockI(unsigned r0, unsigned r1, unsigned c0, unsigned c1, const CUIntArray& values) {
  const size_t cells = BlockCells(r0, r1, c0, c1);
  if (cells == 0) return FALSE;
  if (StrictFitBulkCopy() && size_t(values.GetSize()) != cells) return FALSE;
  size_t i = 0;
  for (unsigned r = r0; r <= r1; ++r)
    for (unsigned c = c0; c <= c1; ++c) {
      if (i == size_t(values.GetSize())) return TRUE;
      SetItemI(r, c, values[int(i++)]);
    }
  return TRUE;
}

BOOL YuqDataSet::GetBlockI(unsigned r0, unsigned r1, unsigned c0, unsigned c1, CUIntArray* out) const {
  const size_t cells = BlockCells(r0, r1, c0, c1);
  if (cells == 0 || !out) return FALSE;
  out->RemoveAll();
  out->SetSize(int(cells));
  size_t i = 0;
  for (unsigned r = r0; r <= r1; ++r)
    for (unsigned c = c0; c <= c1; ++c) (*out)[int(i++)] = GetItemI(r, c);
  return TRUE;
}

void YuqDataSet::GetBlockElement(unsigned row, unsigned col, unsigned index, CStringArray* out) const {
  (*out)[int(index)] = GetItem(row, col);
}

BOOL YuqDataSet::SetRow(unsigned row, const CStringArray& values) {
  return SetBlock(row, row, 0, m_nCols - 1, values);
}
BOOL YuqDataSet::SetCol(unsigned col, const CStringArray& values) {
  return SetBlock(0, m_nRows - 1, col, col, values);
}
BOOL YuqDataSet::GetRow(unsigned row, CStringArray* out) const {
  return GetBlock(row, row, 0, m_nCols - 1, out);
}
BOOL YuqDataSet::GetCol(unsigned col, CStringArray* out) const {
  return GetBlock(0, m_nRows - 1, col, col, out);
}
BOOL YuqDataSet::SetRowI(unsigned row, const CUIntArray& values) {
  return SetBlockI(row, row, 0, m_nCols - 1, values);
}
BOOL YuqDataSet::SetColI(unsigned col, const CUIntArray& values) {
  return SetBlockI(0, m_nRows - 1, col, col, values);
}
BOOL YuqDataSet::GetRowI(unsigned row, CUIntArray* out) const {
  return GetBlockI(row, row, 0, m_nCols - 1, out);
}
BOOL YuqDataSet::GetColI(unsigned col, CUIntArray* out) const {
  return GetBlockI(0, m_nRows - 1, col, col, out);
}

void YuqDataSet::DumpToOutput(unsigned row, unsigned col, CString* out) const {
  CString cell;
  if (GetItem(row, col, &cell)) *out += cell;
}

void YuqDataSet::DumpToOutput() const {
  if (m_nCols == 0) {
    yuq::Trace("No data.\n");
    return;
  }
  CString text;
  for (unsigned r = 0; r < m_nRows; ++r) {
    for (unsigned c = 0; c < m_nCols; ++c) {
      if (c) text += ", ";
      DumpToOutput(r, c, &text);
    }
    text += "\n";
  }
  yuq::Trace(text.str());
}
