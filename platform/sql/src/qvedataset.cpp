/*
 * Holds a query result as one flat list of texts, row after row, which GetItem and SetItem index
 * and AddRow extends or widens.
 */
#include "plat/sql/qvedataset.h"

#include "plat/server/database.h"

QveDataSet::QveDataSet(plat::srv::Rows&& rows) : columns_(rows.columns), cells_(std::move(rows.cells)) {}

std::string QveDataSet::GetItem(int row, int col) const {
  if (row < 0 || col < 0 || col >= columns_ || row >= NumRows()) return {};
  // With 3 columns, row 2, column 1 is cell 7.
  return cells_[static_cast<size_t>(row) * columns_ + col];
}

bool QveDataSet::SetItem(int row, int col, const std::string& text) {
  if (row < 0 || col < 0 || col >= columns_ || row >= NumRows()) return false;
  cells_[static_cast<size_t>(row) * columns_ + col] = text;
  return true;
}

void QveDataSet::AddRow(const std::vector<std::string>& row) {
  const int width = static_cast<int>(row.size());
  if (width > columns_) {
    // Widen every existing row.
    const int rows = NumRows();
    // Cells must move because the row length is part of their index: going from 2 to 3 columns
    // takes row 1, column 0 from cell 2 to 3.
    std::vector<std::string> wider(static_cast<size_t>(rows) * width);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns_; ++c) wider[static_cast<size_t>(r) * width + c] = std::move(cells_[r * columns_ + c]);
    cells_ = std::move(wider);
    columns_ = width;
  }
  if (columns_ == 0) return;
  for (int c = 0; c < columns_; ++c) cells_.push_back(c < width ? row[c] : std::string());
}
