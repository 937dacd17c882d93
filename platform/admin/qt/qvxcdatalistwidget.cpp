/*
 * Shows the result of a query as rows of text and can sort them and express one column as a gauge.
 * Populate turns each row of the data set into a row item that keeps its own copy of the cells, so
 * the data set can go afterwards. ReSort reads those items back, orders the texts and builds the
 * rows anew.
 */
#include "plat/admin/qvxcdatalistwidget.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "plat/sql/qvedataset.h"

namespace {

// A row of texts taken from a data set.
class DataRow : public QvxcRowItem {
 public:
  explicit DataRow(std::vector<std::string> cells) : cells_(std::move(cells)) {}
  CString GetTextData(int column) override {
    return column >= 0 && size_t(column) < cells_.size() ? CString(cells_[size_t(column)].c_str()) : CString();
  }
  const std::vector<std::string>& Cells() const { return cells_; }

 private:
  std::vector<std::string> cells_;
};

// The whole text must be a number: "12" and "1e3" qualify, while "12 MB" and an empty text don't.
bool AsNumber(const std::string& s, double& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  v = std::strtod(s.c_str(), &end);
  return end && *end == '\0';
}

}  // namespace

QvxcDataListWidget::QvxcDataListWidget() = default;
QvxcDataListWidget::~QvxcDataListWidget() = default;

int QvxcDataListWidget::Populate(QveDataSet* rows, QveColumnSet* headings) {
  // The rows belong to this method from here and are freed on return; the headings stay with the
  // caller.
  std::unique_ptr<QveDataSet> owned(rows);
  if (NumColumns() == 0) {
    // Columns are made only while the list has none, so a second call keeps the existing ones.
    // Without headings the count comes from the rows and the titles are blank.
    const int n = headings ? headings->NumColumns() : rows ? rows->NumColumns() : 0;
    for (int c = 0; c < n; ++c) InsertColumn(headings ? headings->GetItem(c).c_str() : "", 1, -1, 8);
  }
  if (!rows) return 0;
  for (int r = 0; r < rows->NumRows(); ++r) {
    std::vector<std::string> cells;
    for (int c = 0; c < rows->NumColumns(); ++c) cells.push_back(rows->GetItem(r, c));
    InsertRow(-1, new DataRow(std::move(cells)));
  }
  return rows->NumRows();
}

void QvxcDataListWidget::SetSortColumn(int column, BOOL ascending) {
  sortColumn_ = column;
  ascending_ = ascending;
}

void QvxcDataListWidget::ReSort() {
  const int n = NumRows();
  if (n < 2 || sortColumn_ < 0 || sortColumn_ >= NumColumns()) return;
  // The texts are copied out because DeleteAllRows below destroys the items that hold them.
  std::vector<std::vector<std::string>> rows;
  for (int r = 0; r < n; ++r) {
    // A row keeps every cell it was given, also those beyond the headings.
    if (auto* data = dynamic_cast<DataRow*>(GetRowInfo(r))) {
      rows.push_back(data->Cells());
      continue;
    }
    std::vector<std::string> cells;
    for (int c = 0; c < NumColumns(); ++c) cells.push_back(GetRowInfo(r)->GetText(c).str());
    rows.push_back(std::move(cells));
  }
  const size_t k = size_t(sortColumn_);
  std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
    double x = 0, y = 0;
    // Two numbers compare by value, so "9" comes before "10"; as text the order would be the
    // reverse.
    const bool less = AsNumber(a[k], x) && AsNumber(b[k], y) ? x < y : a[k] < b[k];
    const bool more = AsNumber(a[k], x) && AsNumber(b[k], y) ? y < x : b[k] < a[k];
    // Descending order has its own comparison instead of a negated one, so rows with equal keys
    // count as equal and keep their order in both directions.
    return ascending_ ? less : more;
  });
  // Pointers obtained earlier from GetRowInfo are invalid from here on.
  DeleteAllRows();
  for (auto& cells : rows) InsertRow(-1, new DataRow(std::move(cells)));
}

void QvxcDataListWidget::GrowPropToFill() {
  grown_ = TRUE;
  FitColumnWidth(-1);
}

void QvxcDataListWidget::SetGauge(int graphColumn, int overColumn) {
  gaugeColumn_ = graphColumn;
  gaugeOverColumn_ = overColumn;
  SetGaugeColumn(graphColumn);
}

CString QvxcDataListWidget::GetGaugeText(int row) const {
  QvxcRowItem* item = GetRowInfo(row);
  if (!item || gaugeColumn_ < 0) return CString();
  double v = 0;
  if (!AsNumber(item->GetText(gaugeColumn_).str(), v)) v = 0;
  // Rounds to a whole percentage within 0 to 100; text that isn't a number counts as 0. A value of
  // 46.5 gives 47, then four filled marks out of ten, since 47 / 10 drops the remainder.
  const int pct = std::clamp(int(v + 0.5), 0, 100);
  const int filled = pct / 10;
  std::string bar =
      "[" + std::string(size_t(filled), '#') + std::string(size_t(10 - filled), ' ') + "] " + std::to_string(pct) + "%";
  return CString(bar.c_str());
}

void QvxcColDrawGauge::SetGraphColumn(QvxcDataListWidget* list, int graphColumn, int, int overColumn, int) {
  if (list) list->SetGauge(graphColumn, overColumn);
}
