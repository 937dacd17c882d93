// A table's own storage pages: the storage page (template 1071) with the
// choice between manual and automatic storage, the advanced storage page
// with the table's PARALLEL settings, and the block-item dialog of a table.
// A table in a cluster takes its segment from the cluster: these pages keep
// what the cluster decides disabled and never offer it automatic storage.
#pragma once

#include "qvos/qvos_api.h"
#include "qvos/qvosstoragepage.h"

class QvosTable;
class QvosExtentObj;

#define IDD_TB_STORAGE 1071

namespace qvos {
// Fills and enables the PARALLEL controls of an advanced storage page from the
// object's parallel settings; the PARALLEL box needs enable and a server option.
QVOS_API void ShowParallelOptions(CWnd* page, QvosExtentObj& object, int enable);
}  // namespace qvos

class QVOS_API QvosTBStoragePage : public QvosStoragePage {
 public:
  QvosTBStoragePage();
  explicit QvosTBStoragePage(QvosTable* table);
  ~QvosTBStoragePage() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void InitializeDialog() override;
  void EnableAutoCalcControls(int enable) override;
  void SetObject(QvoSessObject* object) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  void EnableStorageControls(int enable);
  void ShowStorageControls(int show);
  void ShowAutoCalcControls(int show);

 private:
  void InitAutoCalcSection();
  void OnAutomatic();
  void OnManual();
  void OnEstimate(UINT id);
  // Shows the one set of controls and hides the other, redrawing once.
  void ShowMode(int automatic);
  QvosTable* table_ = nullptr;
};

class QVOS_API QvosTBAdvStoragePage : public QvosAdvStoragePage {
 public:
  explicit QvosTBAdvStoragePage(QvosTable* table);
  ~QvosTBAdvStoragePage() override;

  BOOL OnSetActive() override;
  void SetObject(QvoSessObject* object) override;

 private:
  QvosTable* table_ = nullptr;
};

class QVOS_API QvosTableStorageAdvancedDlg : public QvosStorageAdvancedDlg {
 public:
  explicit QvosTableStorageAdvancedDlg(CWnd* parent);
  QvosTableStorageAdvancedDlg(QvosTable* table, CWnd* parent);
  ~QvosTableStorageAdvancedDlg() override;

  BOOL OnInitDialog() override;
  void EnableControls(int enable);

 private:
  QvosTable* table_ = nullptr;
};
