// The constraint status page of a table's sheet (template 9563): the status
// of the unique key with its columns, exceptions table and cascade, that of
// the primary key, and a third status item. Every control writes straight
// into the table.
#pragma once

#include "plat/admin/qvopropertypage.h"
#include "plat/admin/qvxnstring.h"
#include "qvos/qvos_api.h"

class QvosTable;
class CComboBox;

#define IDD_TB_STATUS 9563
#define IDC_TBSS_UNIQUE0 9564
#define IDC_TBSS_UNIQUE1 9565
#define IDC_TBSS_UNIQUE2 9566
#define IDC_TBSS_UNIQUE3 9567
#define IDC_TBSS_UNIQUECOLUMNS 9568
#define IDC_TBSS_UNIQUEEXC 9569
#define IDC_TBSS_UNIQUEEXCSCHEMACAPTION 9570
#define IDC_TBSS_UNIQUEEXCSCHEMA 9571
#define IDC_TBSS_UNIQUEEXCTABLECAPTION 9572
#define IDC_TBSS_UNIQUEEXCTABLE 9573
#define IDC_TBSS_UNIQUECASCADE 9574
#define IDC_TBSS_PRIMARY0 9575
#define IDC_TBSS_PRIMARY1 9576
#define IDC_TBSS_PRIMARY2 9577
#define IDC_TBSS_PRIMARY3 9578
#define IDC_TBSS_PRIMARYEXC 9579
#define IDC_TBSS_PRIMARYEXCSCHEMACAPTION 9580
#define IDC_TBSS_PRIMARYEXCTABLECAPTION 9581
#define IDC_TBSS_PRIMARYEXCSCHEMA 9582
#define IDC_TBSS_PRIMARYEXCTABLE 9583
#define IDC_TBSS_PRIMARYCASCADE 9584
#define IDC_TBSS_THIRDGROUP 9585
#define IDC_TBSS_THIRD0 9586
#define IDC_TBSS_THIRD1 9587
#define IDC_TBSS_THIRD2 9588
#define IDC_TBSS_UNIQUECOLUMNSCAPTION 9589
#define IDC_TBSS_UNIQUEGROUP 9593
#define IDC_TBSS_PRIMARYGROUP 9594

class QVOS_API QvosTBStatusPage : public QvoPropertyPage {
 public:
  QvosTBStatusPage();
  explicit QvosTBStatusPage(QvosTable* table);
  ~QvosTBStatusPage() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  void FillUniqueColumnList();
  void FillExceptionTables(CComboBox* box, const QvxnString& schema);
  void EnableStatusControls();

  QvosTable* GetTable() const { return table_; }

 private:
  CString Chosen(int id) const;
  QvosTable* table_ = nullptr;
  int filling_ = 0;
};
