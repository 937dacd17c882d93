// The base pages and dialog that edit the segment storage of any extent
// object: the storage page (template 9700, or a subclass's own with the same
// ids) with the segment sizes, the block items and the inputs of the
// automatic calculation; the advanced storage page (template 9760) with the
// PARALLEL settings; and the modal dialog of the block items (template 1069).
// Every edit goes straight into the object through its re-evaluating setters;
// the object keeps the loaded copy and checks the numbers when it commits.
#pragma once

#include "plat/admin/qvopropertypage.h"
#include "plat/admin/qvxcradiobuttons.h"
#include "plat/admin/qvxnstring.h"
#include "plat/ui/cdialog.h"
#include "qvos/qvos_api.h"

class QvosExtentObj;

#define IDD_STORAGE 9700
#define IDD_ADV_STORAGE 9760
#define IDD_STORAGE_ADVANCED 1069

// Storage page: segment sizes (each edit with its label).
#define IDC_ST_INITIAL_LABEL 9713
#define IDC_ST_INITIAL 9714
#define IDC_ST_INITIAL_UNIT 9715
#define IDC_ST_NEXT_LABEL 9716
#define IDC_ST_NEXT 9717
#define IDC_ST_NEXT_UNIT 9718
#define IDC_ST_PCTINCREASE_LABEL 9719
#define IDC_ST_PCTINCREASE 9720
#define IDC_ST_MINEXTENTS_LABEL 9722
#define IDC_ST_MINEXTENTS 9723
#define IDC_ST_MAXEXTENTS_LABEL 9724
#define IDC_ST_MAXEXTENTS 9725
#define IDC_ST_UNLIMITED 9734
#define IDC_ST_MAXVALUE 9735
// Block items.
#define IDC_ST_INITRANS_LABEL 9705
#define IDC_ST_INITRANS 9706
#define IDC_ST_MAXTRANS_LABEL 9707
#define IDC_ST_MAXTRANS 9708
#define IDC_ST_PCTFREE_LABEL 9709
#define IDC_ST_PCTFREE 9710
#define IDC_ST_PCTUSED_LABEL 9711
#define IDC_ST_PCTUSED 9712
#define IDC_ST_FREELISTS_LABEL 9728
#define IDC_ST_FREELISTS 9729
#define IDC_ST_FLGROUPS_LABEL 9726
#define IDC_ST_FLGROUPS 9727
#define IDC_ST_FRAME1 9730
#define IDC_ST_FRAME2 9731
#define IDC_ST_FRAME3 9732
#define IDC_ST_FRAME4 9733
// The note of the advanced dialog for a table in a cluster.
#define IDC_ST_CLUSTERNOTE 9701
// Automatic calculation.
#define IDC_ST_AUTOMATIC 1029
#define IDC_ST_MANUAL 1030
#define IDC_ST_NOTE 1050
#define IDC_ST_ROWS_LABEL 1032
#define IDC_ST_ROWS 1034
#define IDC_ST_GROWTH 1061
#define IDC_ST_TIMEUNIT 1037
#define IDC_ST_PCTFREE_EST 1039
#define IDC_ST_PCTFREE_LOW 1041
#define IDC_ST_PCTFREE_HIGH 1057
#define IDC_ST_PCTUSED_EST 1044
#define IDC_ST_PCTUSED_FIXED 1047
#define IDC_ST_PCTUSED_HIGH 1058
#define IDC_ST_CALC_LABEL1 1036
#define IDC_ST_CALC_LABEL2 1038
#define IDC_ST_CALC_LABEL3 1042
#define IDC_ST_CALC_LABEL4 1055
#define IDC_ST_CALC_LABEL5 1056
// Advanced storage page: PARALLEL.
#define IDC_AS_DEGREE_LABEL 9737
#define IDC_AS_INSTANCES_LABEL 9738
#define IDC_AS_PARALLEL 9739
#define IDC_AS_DEGREE_SET 9740
#define IDC_AS_DEGREE_DEFAULT 9741
#define IDC_AS_DEGREE 9742
#define IDC_AS_INSTANCES_SET 9743
#define IDC_AS_INSTANCES_DEFAULT 9744
#define IDC_AS_INSTANCES 9745

class QVOS_API QvosStoragePage : public QvoPropertyPage {
 public:
  ~QvosStoragePage() override;

  BOOL OnInitDialog() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  // Enables or disables the calculation's controls (the base: nothing).
  virtual void EnableAutoCalcControls(int enable);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  QvosExtentObj* GetExtentObj() const { return object_; }
  QvxcRadioButtons& GetIniUnitGroup() { return iniUnits_; }
  QvxcRadioButtons& GetNextUnitGroup() { return nextUnits_; }

 protected:
  QvosStoragePage();
  explicit QvosStoragePage(QvosExtentObj* object);
  QvosStoragePage(QvosExtentObj* object, UINT templateId);

  // Enables or shows an edit together with its label.
  void EnableField(UINT edit, UINT label, BOOL enable);
  // Programmatic writes raise the controls' change notifications; while this
  // is above 0 the handlers leave the object alone.
  int filling_ = 0;

 private:
  void OnRowsChanged();
  void OnGrowthChanged();
  void OnTimeUnitChanged();
  QvosExtentObj* object_ = nullptr;
  QvxcRadioButtons iniUnits_;
  QvxcRadioButtons nextUnits_;
};

class QVOS_API QvosAdvStoragePage : public QvoPropertyPage {
 public:
  ~QvosAdvStoragePage() override;

  BOOL OnInitDialog() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  QvosExtentObj* GetExtentObj() const { return object_; }

 protected:
  QvosAdvStoragePage();
  explicit QvosAdvStoragePage(QvosExtentObj* object);

  // PARALLEL checked or unchecked: resets degree and instances when it goes
  // off, enables the controls the object's options allow, stores the setting.
  void OnParallelClicked();
  int filling_ = 0;

 private:
  QvosExtentObj* object_ = nullptr;
};

class QVOS_API QvosStorageAdvancedDlg : public CDialog {
 public:
  explicit QvosStorageAdvancedDlg(CWnd* parent);
  QvosStorageAdvancedDlg(QvosExtentObj* object, CWnd* parent);
  ~QvosStorageAdvancedDlg() override;

  BOOL OnInitDialog() override;
  // The values that changed go into the object, then the dialog closes.
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  QvosExtentObj* GetExtentObj() const { return object_; }

 protected:
  QvosExtentObj* object_ = nullptr;
  // As edited in the dialog, and the object's values when it opened.
  QvxnString freelists_, freelistGroups_, pctFree_, pctUsed_, iniTrans_, maxTrans_;
  QvxnString openFreelists_, openFreelistGroups_, openPctFree_, openPctUsed_, openIniTrans_, openMaxTrans_;
  int filling_ = 0;
};
