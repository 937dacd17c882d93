// The partitions page of a table's sheet (template 19210). A table being
// created gets its range-partitioning columns from the two column lists and
// its partitions in a grid of names and tablespaces; an existing
// partitioned table lists its partitions with their statistics and offers
// the maintenance operations, each deferred to the table's ALTER.
#pragma once

#include <cstdint>

#include "plat/admin/qvopropertypage.h"
#include "plat/admin/qvxcspreadsheet.h"
#include "plat/ui/controls.h"
#include "qvos/qvos_api.h"

class QvosTable;
class QvosTablePartition;

#define IDD_TB_PARTITION 19210
#define IDC_PA_PARTCOLUMNS 19211
#define IDC_PA_AVAILCOLUMNS 19212
#define IDC_PA_ADDCOLUMN 19213
#define IDC_PA_REMOVECOLUMN 19214
#define IDC_PA_MOVEDOWN 19215
#define IDC_PA_MOVEUP 19216
#define IDC_PA_NEWGRID 19217
#define IDC_PA_AVAILLABEL 19219
#define IDC_PA_PARTLABEL 19220
#define IDC_PA_EXISTGRID 19221
#define IDC_PA_EXISTLABEL 19222
#define IDC_PA_NEWLABEL 19223
#define IDC_PA_NOTE 19262
#define IDC_PA_ADDPART 19272
#define IDC_PA_EDITPART 19273
#define IDC_PA_REMOVEPART 19274

class QVOS_API QvosTBPartitionPage : public QvoPropertyPage {
 public:
  // The popup menu's entries.
  enum MenuItem : short {
    kAdd = 0,
    kEdit = 1,
    kRemove = 2,
    kTruncateDrop = 3,
    kTruncateReuse = 4,
    kMakeUnusable = 5,
    kRebuildUnusable = 6,
    kSplit = 8,
    kExchange = 9
  };

  QvosTBPartitionPage();
  explicit QvosTBPartitionPage(QvosTable* table);
  ~QvosTBPartitionPage() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  void LoadPartitionedColumns();
  void ShowPartitionedColumns();
  void ShowLoadedPartitions();
  void UpdateRowOnTBPartitionPage(QvosTablePartition* partition, long row);

  void OnSelChangeAvailColumns();
  void OnSelChangePartColumns();
  void OnAddColumn();
  void OnRemoveColumn();
  void OnMoveUp();
  void OnMoveDown();
  void OnAddPartition();
  void OnEditPartition();
  void OnRemovePartition();
  void OnSplitPartition();
  void OnExchangePartition();

  void OnGridClick(long column, long row);
  void OnGridEditCell(long column, long row);
  void OnGridEditRow(long row);
  void OnGridMenuOpen();
  void OnGridMenuCommand(short item);

  QvxcSpreadSheet& GetGrid() { return grid_; }
  QvosTable* GetTable() const { return table_; }

 private:
  bool Creating() const;
  QvosTablePartition* PartitionAt(long row) const;
  long SelectedRow() const;
  // Asks before the partitions are given up (6046); false on No.
  bool ConfirmColumnChange();
  void AfterColumnChange();
  void MoveSelected(int by);
  void PartColumnsFromList();
  void Deferred(short item);
  void AddMenu(short id, UINT message);
  void LoadButtons();

  QvosTable* table_ = nullptr;
  QvxcSpreadSheet grid_;
  CBitmapButton addButton_, removeButton_, upButton_, downButton_;
  uint32_t menuItems_ = 0;
  int filling_ = 0;
};
