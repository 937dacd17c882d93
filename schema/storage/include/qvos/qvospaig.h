// The pages of an index partition's sheet: the general page (template
// 19235: name, owner and index, the high value of each partitioning column,
// tablespace, statistics), the storage page with the index partition's
// enabling rule, the advanced storage page (PARALLEL), and the block-item
// dialog the storage page opens. Every change goes straight into the partition.
#pragma once

#include "plat/admin/qvopropertypage.h"
#include "plat/admin/qvxcspreadsheet.h"
#include "plat/ui/controls.h"
#include "qvos/qvos_api.h"
#include "qvos/qvospatg.h"
#include "qvos/qvosstoragepage.h"

class QvosIndexPartition;

class QVOS_API QvosPaIGenPage : public QvoPropertyPage {
 public:
  QvosPaIGenPage();
  explicit QvosPaIGenPage(QvosIndexPartition* partition);
  ~QvosPaIGenPage() override;

  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  void FillHighValueGrid();
  void EnableControls();
  // Grid event: the new text of a cell; only the value column counts.
  void OnGridCellChanged(long column, long row, const CString& text);

  QvxcSpreadSheet& GetGrid() { return grid_; }
  // Shows the bitmap in the frame control (the window layer scales it to the frame).
  void InsertPicture(CDC* dc, CStatic* frame, CBitmap* bitmap);

 private:
  QvosIndexPartition* partition_ = nullptr;
  QvxcSpreadSheet grid_;
  CBitmap picture_;
  int filling_ = 0;
};

class QVOS_API QvosPaIStPage : public QvosStoragePage {
 public:
  QvosPaIStPage();
  explicit QvosPaIStPage(QvosIndexPartition* partition);
  ~QvosPaIStPage() override;

  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  void InitializeDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void EnableStorageControls(int enable);
};

class QVOS_API QvosPaIAdvStPage : public QvosAdvStoragePage {
 public:
  QvosPaIAdvStPage();
  explicit QvosPaIAdvStPage(QvosIndexPartition* partition);
  ~QvosPaIAdvStPage() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  void SetObject(QvoSessObject* object) override;

 private:
  QvosIndexPartition* partition_ = nullptr;
};

class QVOS_API QvosPIStorageAdvancedDlg : public QvosStorageAdvancedDlg {
 public:
  QvosPIStorageAdvancedDlg(QvosIndexPartition* partition, CWnd* parent);
  ~QvosPIStorageAdvancedDlg() override;

  BOOL OnInitDialog() override;
  void EnableControls(int enable);
};
