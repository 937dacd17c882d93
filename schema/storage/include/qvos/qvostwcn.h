// The constraint pages of the table creation wizard: the primary key
// (template 19050, its columns chosen in order on a grid) and, one column at
// a time, NOT NULL and UNIQUE (19070), a reference to a column of another
// table (19090) and a check condition (19121).
#pragma once

#include "plat/admin/qvopropertypage.h"
#include "plat/admin/qvxcspreadsheet.h"
#include "plat/ui/controls.h"
#include "qvos/qvos_api.h"

// Forward declarations are enough here, as the pages hold and pass the wizard and the column only
// as pointers; code that looks inside either must include its header.
class QvosTableWizard;
class QvosColumn;

// The template's id comes first and its controls follow. The numbers must agree with the dialog
// template in the resources, so a renumbering has to be made in both places.
#define IDD_TW_PRIMARY 19050
#define IDC_TWP_HEADING 19051
#define IDC_TWP_PICTURE 19052
#define IDC_TWP_NONE 19053
#define IDC_TWP_KEY 19055
#define IDC_TWP_GRIDCAPTION 19056
#define IDC_TWP_GRID 19057

#define IDD_TW_NULLUNIQUE 19070
#define IDC_TWN_HEADING 19071
#define IDC_TWN_PICTURE 19072
#define IDC_TWN_NAME 19073
#define IDC_TWN_DATATYPE 19074
#define IDC_TWN_NULL 19075
#define IDC_TWN_NOTNULL 19076
#define IDC_TWN_UNIQUE 19077
#define IDC_TWN_NOTUNIQUE 19078
// In each of the three one-column templates the position text has the lowest of the three stepping
// ids, followed by Previous and Next: 19079, 19080 and 19081 here.
#define IDC_TWN_POSITION 19079
#define IDC_TWN_PREV 19080
#define IDC_TWN_NEXT 19081

#define IDD_TW_FOREIGN 19090
#define IDC_TWF_HEADING 19091
#define IDC_TWF_PICTURE 19092
#define IDC_TWF_NAME 19093
#define IDC_TWF_DATATYPE 19094
#define IDC_TWF_NOREF 19095
#define IDC_TWF_REF 19097
#define IDC_TWF_GROUP1 19098
#define IDC_TWF_GROUP2 19099
#define IDC_TWF_SCHEMA 19100
#define IDC_TWF_GROUP3 19101
#define IDC_TWF_TABLE 19102
#define IDC_TWF_COLCAPTION 19103
#define IDC_TWF_COLUMN 19104
#define IDC_TWF_POSITION 19105
#define IDC_TWF_PREV 19106
#define IDC_TWF_NEXT 19107

#define IDD_TW_CHECK 19121
#define IDC_TWK_HEADING 19122
#define IDC_TWK_PICTURE 19123
#define IDC_TWK_NAME 19124
#define IDC_TWK_DATATYPE 19125
#define IDC_TWK_NONE 19126
#define IDC_TWK_CHECK 19128
#define IDC_TWK_CONDITION 19130
#define IDC_TWK_POSITION 19135
#define IDC_TWK_PREV 19136
#define IDC_TWK_NEXT 19137

// The key is chosen as a whole, so this page has no current column and no step buttons, and it
// derives from QvoPropertyPage directly instead of from the column page base.
class QVOS_API QvosTWPrimaryConsPage : public QvoPropertyPage {
 public:
  QvosTWPrimaryConsPage();
  explicit QvosTWPrimaryConsPage(QvosTableWizard* wizard);
  ~QvosTWPrimaryConsPage() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardBack() override;
  LRESULT OnWizardNext() override;
  BOOL OnWizardFinish() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  QvxcSpreadSheet& GetGrid() { return grid_; }
  // The grid's events.
  void OnGridClicked(long column, long row);
  void OnColumnResized(long column, short width);
  void OnScrollBarShown(bool shown);
  int GetFirstWidth() const { return width0_; }
  int GetSecondWidth() const { return width1_; }

 private:
  void FillGrid(BOOL withKey);
  BOOL CheckKey();

  QvosTableWizard* wizard_ = nullptr;
  QvxcSpreadSheet grid_;
  // The widths of the grid's two columns, zero until the page sets them; the getters above read
  // them.
  int width0_ = 0, width1_ = 0;
  int scrollWidth_ = 16;
  int scrollShown_ = 0;
};

// The base of the three pages that show one column at a time.
class QVOS_API QvosTWColumnPageBase : public QvoPropertyPage {
 public:
  // The ids let one base serve three templates with different numbers. The order is previous,
  // next, position, while the ids themselves count position, previous, next: the foreign key page
  // needs 19106, 19107, 19105. As the three are plain UINTs, a swapped pair still compiles.
  QvosTWColumnPageBase(UINT templateId, QvosTableWizard* wizard, UINT prev, UINT next, UINT position);
  ~QvosTWColumnPageBase() override;

  // OnInitDialog is missing from this base on purpose of use: each derived page declares its own,
  // the point where its window exists and AttachStepButtons can be called.
  BOOL OnSetActive() override;
  LRESULT OnWizardBack() override;
  LRESULT OnWizardNext() override;
  BOOL OnWizardFinish() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // Null until a column has been shown, so a caller has to test it.
  QvosColumn* GetCurrentColumn() const { return column_; }
  int GetPosition() const { return position_; }

 protected:
  // Each page answers for its own flag, which is why both are pure virtual. The wizard keeps such
  // flags as bits with the opposite sense: SetNullUniqueInit(1) sets bit 3, after which
  // NullUniqueNeedsInit returns 0.
  virtual int NeedsInit() const = 0;
  virtual void SetInit(int on) = 0;
  virtual void ShowColumn() = 0;
  // The page's check before leaving the column (the base: none).
  virtual BOOL CheckColumn() { return TRUE; }
  // The step buttons with their pictures, once the page's window exists.
  void AttachStepButtons();
  // Position text and the enabling of the step buttons.
  void ShowPosition();
  // The delta is signed, so one method serves both step buttons.
  void Step(int delta);

  QvosTableWizard* wizard_ = nullptr;
  int position_ = 0;
  QvosColumn* column_ = nullptr;
  // A counter and not a flag, so that fills can nest; zero means that no fill is running.
  int filling_ = 0;

 private:
  UINT prev_, next_, positionId_;
  // Private to the base: a derived page reaches the buttons through AttachStepButtons and
  // ShowPosition.
  CBitmapButton prevButton_, nextButton_;
};

// CheckColumn is not overridden here, so the base's TRUE applies and leaving a column is never
// refused by that check. The foreign key and check condition pages supply their own.
class QVOS_API QvosTWNullUniqueConsPage : public QvosTWColumnPageBase {
 public:
  QvosTWNullUniqueConsPage();
  explicit QvosTWNullUniqueConsPage(QvosTableWizard* wizard);
  ~QvosTWNullUniqueConsPage() override;
  BOOL OnInitDialog() override;
  // Replaces the base's handling of Back entirely; 0 lets the sheet go to the previous page, as in
  // MFC, where -1 would keep it on this one.
  LRESULT OnWizardBack() override { return 0; }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 protected:
  int NeedsInit() const override;
  void SetInit(int on) override;
  void ShowColumn() override;
};

class QVOS_API QvosTWForeignConsPage : public QvosTWColumnPageBase {
 public:
  QvosTWForeignConsPage();
  explicit QvosTWForeignConsPage(QvosTableWizard* wizard);
  ~QvosTWForeignConsPage() override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 protected:
  int NeedsInit() const override;
  void SetInit(int on) override;
  void ShowColumn() override;
  BOOL CheckColumn() override;

 private:
  void ReferenceMode(BOOL on);
  // A table belongs to a schema and a column to a table, so the three lists depend on each other
  // in this order.
  void FillSchemas();
  void FillTables();
  void FillColumns();
};

class QVOS_API QvosTWCheckCondPage : public QvosTWColumnPageBase {
 public:
  QvosTWCheckCondPage();
  explicit QvosTWCheckCondPage(QvosTableWizard* wizard);
  ~QvosTWCheckCondPage() override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 protected:
  int NeedsInit() const override;
  void SetInit(int on) override;
  void ShowColumn() override;
  BOOL CheckColumn() override;

 private:
  void ConditionMode(BOOL on);
};
