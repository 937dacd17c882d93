// Rows of a named query and the headings of its columns.
#pragma once

#include "plat/api.h"

#include <string>
#include <vector>

namespace plat::srv {
struct Rows;
}

// Cells are texts; rows and columns count from 0. A cell outside the set
// reads as "" (callers read row 0 of single-row results without a test).
class PLAT_API QveDataSet {
 public:
  QveDataSet() = default;
  explicit QveDataSet(int columns) : columns_(columns > 0 ? columns : 0) {}
  // Takes the rows of a query without copying them.
  explicit QveDataSet(plat::srv::Rows&& rows);

  int NumRows() const { return columns_ ? static_cast<int>(cells_.size() / columns_) : 0; }
  int NumColumns() const { return columns_; }
  std::string GetItem(int row, int col) const;
  // Changes one cell; false (and no change) outside the set.
  bool SetItem(int row, int col, const std::string& text);
  // Appends a row; a longer row widens the set, a shorter one is padded with "".
  void AddRow(const std::vector<std::string>& row);

 private:
  int columns_ = 0;
  std::vector<std::string> cells_;
};

class PLAT_API QveColumnSet {
 public:
  QveColumnSet() = default;
  explicit QveColumnSet(std::vector<std::string> names) : names_(std::move(names)) {}
  int NumColumns() const { return static_cast<int>(names_.size()); }
  // The heading of a column; "" outside the set.
  std::string GetItem(int col) const { return col >= 0 && col < NumColumns() ? names_[col] : std::string(); }
  void AddItem(const std::string& name) { names_.push_back(name); }

 private:
  std::vector<std::string> names_;
};
