// The general page of a table type's sheet (template 19558): the type's name
// and owner and its element datatype. It keeps no values of its own; every
// change goes into the table type at once.
#pragma once

#include "qvos/qvos_api.h"
#include "qvos/qvosoerm.h"

class QvosTableType;

#define IDD_TT_GENERAL 19558
#define IDC_TT_NAME 19559
#define IDC_TT_SCHEMA 19560
#define IDC_TT_TYPE_SCHEMA 19561
#define IDC_TT_TYPE 19562
#define IDC_TT_LENGTH 19563
#define IDC_TT_PRECISION 19564
#define IDC_TT_LENGTH_SPIN 19565
#define IDC_TT_PRECISION_SPIN 19566
#define IDC_TT_REF 19567
#define IDC_TT_LENGTH_LABEL 19575
#define IDC_TT_PRECISION_LABEL 19576

class QVOS_API QvosTTGeneralPage : public QvosObjectsGenPageBase {
 public:
  explicit QvosTTGeneralPage(QvosTableType* type);
  ~QvosTTGeneralPage() override;

  BOOL OnInitDialog() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  QvosTableType* type_;
  int initializing_ = 1;
};
