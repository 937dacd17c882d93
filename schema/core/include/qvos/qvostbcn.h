// The constraints page of a table's sheet (template 9531): one grid row per
// constraint of the table and a trailing row that starts a new one, and the
// columns of the chosen constraint in a second grid. Every edit goes
// straight into the table's constraints; the table's ALTER then adds, drops,
// enables and disables them.
#pragma once

#include "plat/admin/qvopropertypage.h"
#include "plat/admin/qvxcspreadsheet.h"
#include "plat/admin/qvxnstring.h"
#include "qvos/qvos_api.h"

class QvosTable;
class QvosConstraint;

#define IDD_TB_CONSTRAINTS 9531
#define IDC_TBCN_CONSTRAINTS 9541
#define IDC_TBCN_COLUMNS 9543
#define IDC_TBCN_CAPTION 9544

class QVOS_API QvosTBConstraintPage : public QvoPropertyPage {
 public:
  // Columns of the constraint grid and of the column grid.
  enum Column { kName, kType, kDisabled, kRefdSchema, kRefdTable, kCascade, kCheck };
  enum ColumnsColumn { kConsColumn, kRefdColumn };

  QvosTBConstraintPage();
  explicit QvosTBConstraintPage(QvosTable* table);
  ~QvosTBConstraintPage() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;

  void FormatConstraintRow(long row, int editable, int withDefaults);
  void InitNewConstraint(QvosConstraint* constraint);
  void ShowConstraintColumns(QvosConstraint* constraint);
  void ClearConstraintColumns();
  void SelectConstraintRow(long row);
  void ResetConstraintMenu();
  void ResetColumnMenu();
  double ComputeGridSettingHeight();
  void ComputeColumnWidths();

  // The constraint grid's events.
  void OnConstraintMenuOpening();
  void OnConstraintMenu(short id);
  void OnConstraintTextChanged(long column, long row, CString* oldText, CString* newText);
  void OnConstraintClicked(long column, long row);
  void OnConstraintDeleteKey(long column, long row);
  void OnConstraintRowDeleteKey(long row);
  void OnConstraintEditEnded(long column, long row, CString* text);
  // The column grid's events.
  void OnColumnMenuOpening();
  void OnColumnMenu(short id);
  void OnColumnTextChanged(long column, long row, CString* oldText, CString* newText);
  void OnColumnScrollBar(bool shown);
  void OnColumnResized(long column, short width);

  QvxcSpreadSheet& GetConstraintGrid() { return constraintGrid_; }
  QvxcSpreadSheet& GetColumnGrid() { return columnGrid_; }
  QvosTable* GetTable() const { return table_; }
  QvosConstraint* GetCurrentConstraint() const { return current_; }
  int GetConstraintMenuState() const { return constraintMenu_; }
  int GetColumnMenuState() const { return columnMenu_; }
  short GetGridSetting37() const { return setting37_; }
  int GetColumnWidth(int which) const { return which == 0 ? width0_ : width1_; }

 private:
  QvosConstraint* ConstraintAt(long row) const;
  void SetCheck(QvxcSpreadSheet& grid, long column, long row, bool checked);
  void ShowCaption(const QvxnString& name);
  void ListFromAction(const char* action, std::initializer_list<CString> params, CStringArray& out);
  // The referenced table's columns as the column grid's second list (a failed read keeps the old list).
  void LoadReferencedColumns(const QvxnString& schema, const QvxnString& table);
  void Drop(short id);
  // Runs a grid event, then the deferred operation the handler posted.
  template <class F>
  void GridEvent(F&& body);

  int constraintMenu_ = 0;
  int columnMenu_ = 0;
  QvosConstraint* current_ = nullptr;
  QvosTable* table_ = nullptr;
  QvxcSpreadSheet constraintGrid_;
  QvxcSpreadSheet columnGrid_;
  short setting37_ = 0;
  int width0_ = 0, width1_ = 0;
  int scrollBarWidth_ = 0;
  int scrollBarShown_ = 0;
  int posted_ = 0;  // 0x401 (constraint grid) or 0x402 (column grid) posted by a handler
  int filling_ = 0;
};
