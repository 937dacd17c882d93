// The storage pages of an index: the storage page (template 1072) with the
// choice between manual storage and the automatic calculation from the
// index's rows, the block items dialog it opens, and the advanced storage
// page (template 9760) with the parallel options. An index has no PCTUSED;
// an existing index keeps its INITIAL, MINEXTENTS and FREELISTS.
#pragma once

#include "qvos/qvos_api.h"
#include "qvos/qvosstoragepage.h"

class QvosIndex;

#define IDD_IX_STORAGE 1072
#ifndef IDC_ST_ADVANCED
#define IDC_ST_ADVANCED 1031
#endif

class QVOS_API QvosIXStoragePage : public QvosStoragePage {
 public:
  explicit QvosIXStoragePage(QvosIndex* index);
  ~QvosIXStoragePage() override;

  BOOL OnSetActive() override;
  void InitializeDialog() override;
  void EnableAutoCalcControls(int enable) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  void ShowAutoCalcControls(int show);
  void ShowStorageControls(int show);
  void EnableStorageControls(int enable);

 private:
  QvosIndex* Index() const;
  void SwitchToAutomatic();
  void SwitchToManual();
  void UpdateEstimate();
};

class QVOS_API QvosIXStorageAdvancedDlg : public QvosStorageAdvancedDlg {
 public:
  explicit QvosIXStorageAdvancedDlg(CWnd* parent = nullptr);
  QvosIXStorageAdvancedDlg(QvosIndex* index, CWnd* parent);
  ~QvosIXStorageAdvancedDlg() override;

  BOOL OnInitDialog() override;
  void EnableControls(int enable);
};

class QVOS_API QvosIXAdvStoragePage : public QvosAdvStoragePage {
 public:
  explicit QvosIXAdvStoragePage(QvosIndex* index);
  ~QvosIXAdvStoragePage() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void SetObject(QvoSessObject* object) override;
  void ShowParallelOptions(int show);

 private:
  QvosIndex* index_;
};
