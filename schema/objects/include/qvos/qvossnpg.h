// The pages of a snapshot's sheet: the general page (name, schema, query,
// refresh and dates, tablespace, the loaded values), the cluster page (the
// cluster and the snapshot's columns that map onto its key, in order), the
// storage page, the storage advanced dialog and the advanced storage page.
#pragma once

#include "plat/admin/qvopropertypage.h"
#include "qvos/qvos_api.h"
#include "qvos/qvosstoragepage.h"

// Declares the windows that edit one snapshot. The general and cluster pages each keep a pointer
// to the snapshot and accept another through SetObject, so both can work on the same object and
// see each other's changes. The storage page, the advanced page and the advanced dialog add no
// fields and rely on the shared storage classes for theirs.
class QvosSnapshot;
// Used here only through pointers, so the declaration is enough; code that creates or deletes the
// buttons needs the full class.
class CBitmapButton;

#define IDD_SN_GENERAL 9400
#define IDC_SN_NAME 9401
#define IDC_SN_SCHEMA 9402
#define IDC_SN_QUERY 9403
#define IDC_SN_REFRESH 9404
#define IDC_SN_START 9405
#define IDC_SN_NEXT 9406
#define IDC_SN_MASOWNER 9407
#define IDC_SN_MASTABLE 9408
#define IDC_SN_MASLINK 9409
#define IDC_SN_LASTREFRESHED 9411
#define IDC_SN_REFRESHGROUP 9412
#define IDC_SN_UPDTRIGGER 9413
#define IDC_SN_UPDLOG 9414
#define IDC_SN_CANLOG 9415
#define IDC_SN_QUERYLABEL 9424
#define IDC_SN_TABLESPACE_LABEL 9703
#define IDC_SN_TABLESPACE 9704
#define IDD_SN_CLUSTER 9435
#define IDC_SN_CLUSTER 9436
#define IDC_SN_COLNAME 9437
#define IDC_SN_ADD 9438
#define IDC_SN_COLUMNS 9439
#define IDC_SN_UP 9440
#define IDC_SN_DOWN 9441
#define IDC_SN_REMOVE 9442
// Should another header in the same translation unit define this macro too, its value must be
// identical there.
#define IDC_ST_ADVANCED 1031

class QVOS_API QvosSNGeneralPage : public QvoPropertyPage {
 public:
  explicit QvosSNGeneralPage(QvosSnapshot* snapshot = nullptr);
  ~QvosSNGeneralPage() override;

  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;
  void InitializeDialog() override;
  // An MFC property page gets its window only when it is first shown, so this can be called while
  // there are no controls to fill.
  void SetObject(QvoSessObject* object) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  int Version();
  void EnableControls();

  QvosSnapshot* snapshot_;
  int initialized_ = 0;
};

class QVOS_API QvosSNClusterPage : public QvoPropertyPage {
 public:
  explicit QvosSNClusterPage(QvosSnapshot* snapshot = nullptr);
  ~QvosSNClusterPage() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  // In MFC a zero return keeps the user on this page, which makes this the point where a bad entry
  // can block the switch.
  BOOL OnKillActive() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void FillClusters();
  void OnAdd();
  void OnRemove();
  void OnClusterSelected();
  // Position carries meaning: with a cluster key (A, B) and columns X, Y, X maps onto A; moving Y
  // up one place maps Y onto A instead.
  void OnMove(int by);
  void OnColumnSelected();
  void RebuildColumns();

  QvosSnapshot* snapshot_;
  // Neither pointer has an initializer, so the constructor must set both before anything reads or
  // deletes them.
  CBitmapButton* up_;
  CBitmapButton* down_;
  int initialized_ = 0;
};

class QVOS_API QvosSNStoragePage : public QvosStoragePage {
 public:
  explicit QvosSNStoragePage(QvosSnapshot* snapshot = nullptr);
  ~QvosSNStoragePage() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void InitializeDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

class QVOS_API QvosSNAdvStoragePage : public QvosAdvStoragePage {
 public:
  explicit QvosSNAdvStoragePage(QvosSnapshot* snapshot = nullptr);
  ~QvosSNAdvStoragePage() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
};

class QVOS_API QvosSNStorageAdvancedDlg : public QvosStorageAdvancedDlg {
 public:
  QvosSNStorageAdvancedDlg(QvosSnapshot* snapshot, CWnd* parent = nullptr);
  ~QvosSNStorageAdvancedDlg() override;

  BOOL OnInitDialog() override;
};
