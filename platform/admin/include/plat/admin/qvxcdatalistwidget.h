// The multi-column list filled from a named query's rows and headings, with
// sorting, columns widened to the list, and a column drawn as a gauge.
#pragma once

#include <string>
#include <vector>

#include "plat/admin/qvxclistwidget.h"
#include "plat/api.h"

class QveDataSet;
class QveColumnSet;

class PLAT_API QvxcDataListWidget : public QvxcListWidget {
 public:
  QvxcDataListWidget();
  ~QvxcDataListWidget() override;

  // Takes the rows (deleted here, null allowed): a column per heading when
  // the list has no columns yet, then one row per data row. Answers the
  // number of rows added.
  int Populate(QveDataSet* rows, QveColumnSet* headings);
  // Sorts the rows by the sort column (numbers by value, texts by their bytes).
  void ReSort();
  void SetSortColumn(int column, BOOL ascending = TRUE);
  int GetSortColumn() const { return sortColumn_; }
  // Widens the columns in proportion so that they fill the list's width.
  void GrowPropToFill();
  BOOL IsGrownToFill() const { return grown_; }
  // graphColumn holds a percentage that is drawn as a gauge over the cell of
  // overColumn (-1: no gauge).
  void SetGauge(int graphColumn, int overColumn);
  int GetGaugeColumn() const { return gaugeColumn_; }
  int GetGaugeOverColumn() const { return gaugeOverColumn_; }
  // The gauge of a row as text: "[#####     ] 50%" (empty without a gauge).
  CString GetGaugeText(int row) const;

 private:
  int sortColumn_ = 0;
  BOOL ascending_ = TRUE;
  BOOL grown_ = FALSE;
  int gaugeColumn_ = -1;
  int gaugeOverColumn_ = -1;
};

// Draws a list column as a gauge of another column's value.
class PLAT_API QvxcColDrawGauge {
 public:
  // graphColumn's percentage is drawn as a gauge over overColumn; the colour
  // and the maximum (-1: the defaults, 100) are the list's.
  static void SetGraphColumn(QvxcDataListWidget* list, int graphColumn, int colour, int overColumn, int maximum);
};
