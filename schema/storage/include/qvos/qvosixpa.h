// The partitions page of an index's sheet (template 19210). An index being
// created gets its partitioning columns from its key columns and its
// partitions in a grid of names and tablespaces (a LOCAL index takes its
// table's partitioning: the column lists stay disabled); an existing index
// lists its loaded partitions, which can be edited, dropped and split, each
// carried out by the index's ALTER.
#pragma once

#include <cstdint>

#include "plat/admin/qvopropertypage.h"
#include "plat/admin/qvxcspreadsheet.h"
#include "plat/ui/controls.h"
#include "qvos/qvos_api.h"
#include "qvos/qvostbpa.h"

class QvosIndex;
class QvosIndexPartition;

class QVOS_API QvosIXPartitionPage : public QvoPropertyPage {
 public:
  enum MenuItem : short { kAdd = 0, kEdit = 1, kRemove = 2, kSplit = 4 };

  QvosIXPartitionPage();
  explicit QvosIXPartitionPage(QvosIndex* index);
  ~QvosIXPartitionPage() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  int SetWindowStatus();
  void ShowPartitionedColumns();
  void ShowLoadedPartitions();
  void LoadPartitionedColumns();
  void UpdateRowOnIXPartitionPage(QvosIndexPartition* partition, long row);

  void OnAddColumn();
  void OnRemoveColumn();
  void OnAddPartition();
  void OnEditPartition();
  void OnRemovePartition();
  void OnSplitPartition();
  void OnGridClick(long column, long row);
  void OnGridEditCell(long row);
  void OnGridMenuOpen();
  void OnGridMenuCommand(short item);

  QvxcSpreadSheet& GetGrid() { return grid_; }
  // The menu entries shown now (bit 1 Add, 2 Edit, 4 Remove, 8 the separator, 32 Split).
  uint32_t GetMenuItems() const { return menuItems_; }

 private:
  bool Creating() const;
  bool Global() const;
  QvosIndexPartition* PartitionAt(long row) const;
  long SelectedRow() const;
  bool ConfirmColumnChange();
  void AfterColumnChange();
  void AddMenu(short id, UINT message, uint32_t bit);

  uint32_t menuItems_ = 0;
  QvosIndex* index_ = nullptr;
  int keyListRefilled_ = 0;
  QvxcSpreadSheet grid_;
  CBitmapButton addButton_, removeButton_;
  int filling_ = 0;
};
