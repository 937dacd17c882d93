// The pages of an object type's sheet: the general page (template 19500:
// name, owner and the lists of attributes and methods, whose own sheets add
// and edit them) and the advanced page (template 19511: the four default
// reference restrictions). Neither keeps values of its own; every change
// goes into the object type at once.
#pragma once

#include "plat/admin/qvopropertypage.h"
#include "plat/admin/qvxclistwidget.h"
#include "qvos/qvos_api.h"
#include "qvos/qvosoerm.h"

class QvosObjectType;

#define IDD_OT_GENERAL 19500
#define IDC_OT_NAME 19501
#define IDC_OT_SCHEMA 19502
#define IDC_OT_ATTRLIST 19503
#define IDC_OT_METHLIST 19504
#define IDC_OT_ADDATTR 19505
#define IDC_OT_EDITATTR 19506
#define IDC_OT_REMOVEATTR 19507
#define IDC_OT_ADDMETH 19508
#define IDC_OT_EDITMETH 19509
#define IDC_OT_REMOVEMETH 19510
#define IDD_OT_ADVANCED 19511
#define IDC_OT_WNDS 19512
#define IDC_OT_WNPS 19513
#define IDC_OT_RNDS 19514
#define IDC_OT_RNPS 19515

class QVOS_API QvosOTGeneralPage : public QvosObjectsGenPageBase {
 public:
  explicit QvosOTGeneralPage(QvosObjectType* type);
  ~QvosOTGeneralPage() override;

  BOOL OnInitDialog() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  QvxcListWidget& GetAttrList() { return attrs_; }
  QvxcListWidget& GetMethList() { return meths_; }

 private:
  void CreateList(QvxcListWidget& list, UINT id, UINT secondHeading);
  // The one selected row of a list, or -1 after reporting a failed check.
  int SelectedRow(QvxcListWidget& list);
  void OnAddAttr();
  void OnEditAttr();
  void OnRemoveAttr();
  void OnAddMeth();
  void OnEditMeth();
  void OnRemoveMeth();
  void EnablePair(QvxcListWidget& list, UINT edit, UINT remove);

  QvosObjectType* type_;
  QvxcListWidget attrs_;
  QvxcListWidget meths_;
};

class QVOS_API QvosOTAdvancedPage : public QvoPropertyPage {
 public:
  explicit QvosOTAdvancedPage(QvosObjectType* type);
  ~QvosOTAdvancedPage() override;

  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  QvosObjectType* type_;
};
