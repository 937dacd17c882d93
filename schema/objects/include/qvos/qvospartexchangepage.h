// The dialog that exchanges a table partition with a table (template
// 19271): the table and its schema, INCLUDING INDEXES and WITH VALIDATION.
// Immediate: accepting commits the partition's EXCHANGE at once; otherwise
// accepting only closes and the table's sheet carries the exchange.
#pragma once

#include "plat/admin/qvoresult.h"
#include "plat/admin/qvxnstring.h"
#include "plat/ui/cdialog.h"
#include "qvos/qvos_api.h"

class QvosTablePartition;

#define IDD_PART_EXCHANGE 19271
#define IDC_PX_OWNER 19263
#define IDC_PX_TABLE 19264
#define IDC_PX_INCINDEXES 19265
#define IDC_PX_VALIDATION 19266
#define IDC_PX_OK 19268

class QVOS_API QvosPartExchangePage : public CDialog {
 public:
  explicit QvosPartExchangePage(CWnd* parent = nullptr, QvosTablePartition* partition = nullptr, int immediate = 0);
  explicit QvosPartExchangePage(QvosTablePartition* partition);
  ~QvosPartExchangePage() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  QvoResult FillTablesSchemaList();
  void FillTablesList();
  void OnSelChangeOwner();
  void OnSelChangeTable();
  void OnIncludingIndexes();
  void OnWithValidation();

 private:
  QvosTablePartition* partition_;
  int immediate_;
  QvxnString ownerText_;
};
