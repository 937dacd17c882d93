// The pages of a table partition's sheet: the general page (template 19235:
// name, table, tablespace, the high value of each partitioning column in a
// grid, statistics), the storage page and the advanced storage page
// (PARALLEL) on the storage page bases, and the block-item dialog the
// storage page opens. Every change goes straight into the partition.
#pragma once

#include "plat/admin/qvopropertypage.h"
#include "plat/admin/qvxcspreadsheet.h"
#include "plat/ui/controls.h"
#include "qvos/qvos_api.h"
#include "qvos/qvosstoragepage.h"

class QvosTablePartition;

#define IDD_PART_GENERAL 19235
#define IDC_PG_SPLITNOTE 19249
#define IDC_PG_NAME 19250
#define IDC_PG_GRID 19252
#define IDC_PG_OWNER 19254
#define IDC_PG_OBJECT 19255
#define IDC_PG_ROWS 19256
#define IDC_PG_BLOCKS 19257
#define IDC_PG_BLOCKSLABEL 19258
#define IDC_PG_OBJECTLABEL 19259
#define IDC_PG_STATSLABEL1 19260
#define IDC_PG_STATSLABEL2 19261
#define IDC_PG_PICTURE 19275
#define IDC_PG_TSLABEL 9703
#define IDC_PG_TABLESPACE 9704
#define IDC_ST_ADVANCED 1031

class QVOS_API QvosPaTGenPage : public QvoPropertyPage {
 public:
  QvosPaTGenPage();
  explicit QvosPaTGenPage(QvosTablePartition* partition);
  ~QvosPaTGenPage() override;

  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  void FillHighValueGrid();
  void EnableControls();
  void FillOwnerList();
  void FillTableList();
  void RefreshPartitionColumns();
  void OnSelChangeOwner();
  void OnSelChangeTable();
  void OnSelChangeTablespace();
  // Grid event: the new text of a cell; only the value column counts.
  void OnGridCellChanged(long column, long row, const CString& text);

  QvxcSpreadSheet& GetGrid() { return grid_; }
  // Shows the bitmap in the frame control (the window layer scales it to the frame).
  void InsertPicture(CDC* dc, CStatic* frame, CBitmap* bitmap);

 private:
  QvosTablePartition* partition_ = nullptr;
  QvxcSpreadSheet grid_;
  CBitmap picture_;
  int filling_ = 0;
};

class QVOS_API QvosPaTStPage : public QvosStoragePage {
 public:
  QvosPaTStPage();
  explicit QvosPaTStPage(QvosTablePartition* partition);
  ~QvosPaTStPage() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  void InitializeDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void EnableStorageControls(int enable);
};

class QVOS_API QvosPaTAdvStPage : public QvosAdvStoragePage {
 public:
  QvosPaTAdvStPage();
  explicit QvosPaTAdvStPage(QvosTablePartition* partition);
  ~QvosPaTAdvStPage() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  void SetObject(QvoSessObject* object) override;
  // Fills and enables the PARALLEL controls from the page's object.
  void ShowParallelOptions(int enable);

 private:
  QvosTablePartition* partition_ = nullptr;
};

class QVOS_API QvosPTStorageAdvancedDlg : public QvosStorageAdvancedDlg {
 public:
  QvosPTStorageAdvancedDlg(QvosTablePartition* partition, CWnd* parent);
  ~QvosPTStorageAdvancedDlg() override;

  BOOL OnInitDialog() override;
  void EnableControls(int enable);
};
