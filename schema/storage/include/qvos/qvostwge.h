// The first two pages of the table creation wizard: the general page
// (template 19003: the table's name, schema and tablespace) and the columns
// page (template 19020: one column at a time, its name, datatype, sizes and
// default, with buttons to add, remove and step through the columns).
#pragma once

#include "plat/admin/qvopropertypage.h"
#include "plat/ui/controls.h"
#include "qvos/qvos_api.h"

class QvosTableWizard;
class QvosColumn;

#define IDD_TW_GENERAL 19003
#define IDC_TWG_HEADING 19004
#define IDC_TWG_PICTURE 19005
#define IDC_TWG_NAME 19006
#define IDC_TWG_SCHEMA 19007
#define IDC_TWG_TABLESPACE 19008

#define IDD_TW_COLUMNS 19020
#define IDC_TWC_HEADING 19021
#define IDC_TWC_PICTURE 19022
#define IDC_TWC_ADD 19023
#define IDC_TWC_REMOVE 19024
#define IDC_TWC_NAME 19025
#define IDC_TWC_DATATYPE 19026
#define IDC_TWC_LENGTHCAPTION 19027
#define IDC_TWC_LENGTH 19028
#define IDC_TWC_LENGTHSPIN 19029
#define IDC_TWC_PRECCAPTION 19030
#define IDC_TWC_PRECISION 19031
#define IDC_TWC_PRECSPIN 19032
#define IDC_TWC_DEFAULT 19033
#define IDC_TWC_POSITION 19034
#define IDC_TWC_PREV 19035
#define IDC_TWC_NEXT 19036

class QVOS_API QvosTWGeneralPage : public QvoPropertyPage {
 public:
  QvosTWGeneralPage();
  explicit QvosTWGeneralPage(QvosTableWizard* wizard);
  ~QvosTWGeneralPage() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardNext() override;
  BOOL OnWizardFinish() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // A copy of the schema name of the page's table; empty before it has one.
  CString GetSchemaName() const;

 private:
  void SchemaChanged();
  void TablespaceChanged();
  // The table's name must be a valid identifier (3452).
  BOOL CheckTableName();

  QvosTableWizard* wizard_ = nullptr;
  int filling_ = 0;
};

// A length or precision: digits and backspace only, anything else beeps.
class QVOS_API QvosTWColNumberEdit : public CEdit {
 public:
  ~QvosTWColNumberEdit() override;
  // A typed character: TRUE when the control takes it.
  BOOL OnChar(UINT ch);
  // Takes out of the control's text what could not have been typed into it;
  // FALSE (after the beep) when something was taken out.
  BOOL Filter();
};

class QVOS_API QvosTWColumnsPage : public QvoPropertyPage {
 public:
  QvosTWColumnsPage();
  explicit QvosTWColumnsPage(QvosTableWizard* wizard);
  ~QvosTWColumnsPage() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardBack() override;
  LRESULT OnWizardNext() override;
  BOOL OnWizardFinish() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  QvosColumn* GetCurrentColumn() const { return column_; }
  int GetPosition() const { return position_; }

 private:
  void AddColumn();
  void RemoveCurrentColumn();
  void ShowColumn();
  void SetSizeControls();
  void Rename();
  void DatatypeChanged();
  void Step(int delta);
  BOOL CheckColumn();
  BOOL CheckWhenNeeded();
  void RemoveUntouched();

  QvosTableWizard* wizard_ = nullptr;
  int position_ = 0;
  QvosColumn* column_ = nullptr;
  QvosTWColNumberEdit length_, precision_;
  CBitmapButton prevButton_, nextButton_;
  int filling_ = 0;
};
