// The general page of an index (template 9275): its name and schema, the
// table or cluster it is built on, the key columns in their order on a
// two-column grid, the unique, bitmap, sort and recoverable options, the
// partitioning kind (GLOBAL or LOCAL) and the tablespace. Every change goes
// into the index at once and is followed by the index's change check.
#pragma once

#include "plat/admin/qvopropertypage.h"
#include "plat/admin/qvxcspreadsheet.h"
#include "qvos/qvos_api.h"

class QvosIndex;

#define IDD_IX_GENERAL 9275
#define IDC_IX_NAME 9276
#define IDC_IX_SCHEMA 9277
#define IDC_IX_BASESCHEMA 9279
#define IDC_IX_BASE_LABEL 9280
#define IDC_IX_BASE 9281
#define IDC_IX_GRID 9282
#define IDC_IX_UNIQUE 9283
#define IDC_IX_SORT 9284
#define IDC_IX_RECOVERABLE 9285
#define IDC_IX_BITMAP 9286
#define IDC_IX_ONTABLE 9843
#define IDC_IX_ONCLUSTER 9844
#define IDC_IX_KIND 44650
#define IDC_IX_KIND_LABEL 44651
#define IDC_IX_TABLESPACE_LABEL 9703
#define IDC_IX_TABLESPACE 9704

class QVOS_API QvosIXGeneralPage : public QvoPropertyPage {
 public:
  enum Column { kColumnName, kPosition };

  explicit QvosIXGeneralPage(QvosIndex* index);
  ~QvosIXGeneralPage() override;

  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // Limits the partitioning kinds to those the base table allows.
  void KeepOnlyValidIXTypes();

  // The grid's events.
  void OnGridClicked(long column, long row);
  void OnGridColumnResized(long column, short width);
  void OnGridScrollBar(bool shown);

  QvxcSpreadSheet& GetGrid() { return grid_; }
  int GetColumnWidth(int which) const { return which == 0 ? width0_ : width1_; }

 private:
  void FillBaseList();
  void FillGrid(bool withPositions);
  void FillSchemaBox(UINT id);
  void SwitchBase(int onTable);
  void ToggleKeyColumn(long row);

  QvosIndex* index_ = nullptr;
  QvxcSpreadSheet grid_;
  int width0_ = 0, width1_ = 0;
  int scrollBarWidth_ = 0;
  int scrollBarShown_ = 0;
  int filling_ = 0;
};
