// The general page of an array type's sheet (template 19546): the type's name
// and owner, its size, and its element datatype. It keeps no values of its
// own; every change goes into the array type at once.
#pragma once

#include "qvos/qvos_api.h"
#include "qvos/qvosoerm.h"

class QvosArrayType;

#define IDD_AT_GENERAL 19546
#define IDC_AT_NAME 19547
#define IDC_AT_SCHEMA 19548
#define IDC_AT_SIZE 19549
#define IDC_AT_SIZE_SPIN 19550
#define IDC_AT_TYPE_SCHEMA 19551
#define IDC_AT_TYPE 19552
#define IDC_AT_LENGTH 19553
#define IDC_AT_PRECISION 19554
#define IDC_AT_LENGTH_SPIN 19555
#define IDC_AT_PRECISION_SPIN 19556
#define IDC_AT_REF 19557
#define IDC_AT_LENGTH_LABEL 19573
#define IDC_AT_PRECISION_LABEL 19574

class QVOS_API QvosATGeneralPage : public QvosObjectsGenPageBase {
 public:
  explicit QvosATGeneralPage(QvosArrayType* type);
  ~QvosATGeneralPage() override;

  BOOL OnInitDialog() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  QvosArrayType* type_;
  int initializing_ = 1;
};
