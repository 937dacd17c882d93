// The cluster page of a table's sheet (template 9772): while the table is
// being created, the cluster it is to be stored in and, for each key column
// of that cluster, the table column that fills it; the table builds its
// CLUSTER clause from the columns' mapping. An existing table's cluster and
// mapping are only shown.
#pragma once

#include "plat/admin/qvopropertypage.h"
#include "plat/admin/qvxcspreadsheet.h"
#include "plat/admin/qvxnstring.h"
#include "qvos/qvos_api.h"

class QvosTable;

#define IDD_TB_CLUSTER 9772
#define IDC_TBCL_GRID 9519
#define IDC_TBCL_CLUSTER 9522

class QVOS_API QvosTBClusterPage : public QvoPropertyPage {
 public:
  // Columns of the mapping grid.
  enum Column { kTableColumn, kKeyColumn };

  QvosTBClusterPage();
  explicit QvosTBClusterPage(QvosTable* table);
  ~QvosTBClusterPage() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  void FillClusterBox();
  void ShowClusterMapping();
  void RefreshClusterGrid();
  void LoadClusterKeyColumns();
  void FillTableColumnList();
  void ComputeClusterColumnWidths();

  // The grid's events.
  void OnGridTextChanged(long column, long row, CString* oldText, CString* newText);
  void OnGridEditEnded(long column, long row, CString* text);
  void OnGridScrollBar(bool shown);
  void OnGridColumnResized(long column, short width);

  QvxcSpreadSheet& GetGrid() { return grid_; }
  QvosTable* GetTable() const { return table_; }
  const CStringArray& GetClusterKeyColumns() const { return keys_; }
  int GetColumnWidth(int which) const { return which == 0 ? width0_ : width1_; }

 private:
  // Runs a step whose list reads may fail: the server's text is shown.
  template <class F>
  void Guarded(F&& body);

  QvosTable* table_ = nullptr;
  CStringArray keys_;
  QvxcSpreadSheet grid_;
  int width0_ = 0, width1_ = 0;
  int scrollBarWidth_ = 0;
  int scrollBarShown_ = 0;
  int posted_ = 0;  // 0x401 posted by a handler
  int filling_ = 0;
};
