// The page of an attribute's sheet (template 19516): the attribute's name
// and datatype. It keeps no values of its own; every change goes into the
// attribute at once.
#pragma once

#include "plat/admin/qvopropertypage.h"
#include "qvos/qvos_api.h"

class QvosObjectTypeAttr;

#define IDD_OA_GENERAL 19516
#define IDC_OA_OT_SCHEMA 19517
#define IDC_OA_OT_NAME 19518
#define IDC_OA_NAME 19519
#define IDC_OA_LENGTH 19522
#define IDC_OA_PRECISION 19523
#define IDC_OA_LENGTH_SPIN 19524
#define IDC_OA_PRECISION_SPIN 19525
#define IDC_OA_REF 19526
#define IDC_OA_TYPE_SCHEMA 19568
#define IDC_OA_TYPE 19569
#define IDC_OA_LENGTH_LABEL 19570
#define IDC_OA_PRECISION_LABEL 19571

class QVOS_API QvosOAGeneralPage : public QvoPropertyPage {
 public:
  QvosOAGeneralPage();
  explicit QvosOAGeneralPage(QvosObjectTypeAttr* attr);
  ~QvosOAGeneralPage() override;

  BOOL OnInitDialog() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void FillTypeList();
  void UpdateTypeControls(const CString& typeName);
  void Enable(UINT id, BOOL on);

  QvosObjectTypeAttr* attr_ = nullptr;
  int initializing_ = 1;
};
