// The last pages of the table creation wizard: the storage estimate
// (template 1070: expected rows, growth and how rows are updated and
// deleted, which switch the table's automatic storage calculation on) and
// the final review (template 19150: the table as it will be created, one
// grid row per column, whose order can still change).
#pragma once

#include "plat/admin/qvopropertypage.h"
#include "plat/admin/qvxcspreadsheet.h"
#include "plat/ui/controls.h"
#include "qvos/qvos_api.h"

class QvosTableWizard;

#define IDD_TW_ESTIMATE 1070
#define IDC_TWA_HEADING 19021
#define IDC_TWA_PICTURE 19022
#define IDD_TW_REVIEW 19150
#define IDC_TWR_HEADING 19151
#define IDC_TWR_PICTURE 19152
#define IDC_TWR_NAME 19153
#define IDC_TWR_SCHEMA 19154
#define IDC_TWR_TABLESPACE 19155
#define IDC_TWR_GRID 19156
#define IDC_TWR_UP 19157
#define IDC_TWR_DOWN 19158

class QVOS_API QvosTWAutoCalcPage : public QvoPropertyPage {
 public:
  QvosTWAutoCalcPage();
  explicit QvosTWAutoCalcPage(QvosTableWizard* wizard);
  ~QvosTWAutoCalcPage() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardBack() override { return 0; }
  LRESULT OnWizardNext() override { return 0; }
  BOOL OnWizardFinish() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  QvosTableWizard* wizard_ = nullptr;
  int filling_ = 0;
};

class QVOS_API QvosTWFinalReviewPage : public QvoPropertyPage {
 public:
  enum Column { kName, kDatatype, kKey, kNulls, kUnique, kRefTable, kRefColumn, kCheck, kDefault };

  QvosTWFinalReviewPage();
  explicit QvosTWFinalReviewPage(QvosTableWizard* wizard);
  ~QvosTWFinalReviewPage() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardBack() override;
  BOOL OnWizardFinish() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  QvxcSpreadSheet& GetGrid() { return grid_; }
  long GetSelectedRow() const { return selected_; }
  int ColumnsReordered() const { return reordered_; }
  // The grid's events.
  void OnRowChanged(long row);
  void OnCellClicked(long column, long row);
  void OnCellDeleteKey(long column, long row);
  void MoveUp();
  void MoveDown();

 private:
  void FillRow(long row);
  void UpdateMoveButtons();
  void Move(int delta);

  QvosTableWizard* wizard_ = nullptr;
  QvxcSpreadSheet grid_;
  long selected_ = -1;
  int reordered_ = 0;
  CBitmapButton upButton_, downButton_;
};
