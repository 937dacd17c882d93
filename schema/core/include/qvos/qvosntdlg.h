// The nested-table storage dialog (template 19578): one row per nested-table
// storage entry of a table, the column path read-only and the storage table
// editable for a new entry. A typed name goes into the entry at once, so it
// stays whichever button closes the dialog.
#pragma once

#include "plat/admin/qvxcspreadsheet.h"
#include "plat/ui/cdialog.h"
#include "qvos/qvos_api.h"

class QvosTable;

#define IDD_NESTED_TABLES 19578
#define IDC_NT_GRID 19579
#define IDC_NT_OK 19580
#define IDC_NT_CANCEL 19581
#define IDC_NT_HELP 19606

class QVOS_API QvosNestedTableDialog : public CDialog {
 public:
  QvosNestedTableDialog(CWnd* parent, QvosTable* table);
  ~QvosNestedTableDialog() override;

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void FillGrid();
  // The grid's event 108.
  void OnTextChanged(long column, long row, CString* oldText, CString* newText);

  QvxcSpreadSheet& GetGrid() { return grid_; }

 private:
  QvxcSpreadSheet grid_;
  QvosTable* table_;
};
