// The first page of a table's sheet (template 9515): name, schema, the kind
// of table (relational with its column grid, from a query, or an object
// table of an object type with its attribute grid), the tablespace, and the
// nested-table storage. Every edit goes straight into the table; a change of
// kind, object type or LOB columns asks the sheet for the page set the table
// now has.
#pragma once

#include "plat/admin/qvopropertypage.h"
#include "plat/admin/qvxcspreadsheet.h"
#include "plat/admin/qvxnstring.h"
#include "qvos/qvos_api.h"

class QvosTable;
class QvosColumn;

#define IDD_TB_GENERAL 9515
#define IDC_TB_NAME 9516
#define IDC_TB_SCHEMA 9517
#define IDC_TB_COLUMNGRID 9518
#define IDC_TB_CLUSTER 9522
#define IDC_TB_QUERY 9524
#define IDC_TB_RELATIONAL 9545
#define IDC_TB_FROMQUERY 9546
#define IDC_TB_AREACAPTION 9547
#define IDC_TB_TSCAPTION 9703
#define IDC_TB_TABLESPACE 9704
#define IDC_TB_ATTRGRID 19582
#define IDC_TB_OBJECTTYPE 19583
#define IDC_TB_TYPESCHEMA 19584
#define IDC_TB_OBJECTTABLE 19585
#define IDC_TB_TYPECAPTION 19587
#define IDC_TB_TYPESCHEMACAPTION 19588
#define IDC_TB_NESTED 19589

class QVOS_API QvosTBGeneralPage : public QvoPropertyPage {
 public:
  // Logical columns of the column grid, in the order of the column map.
  enum Logical { kName, kDatatype, kSize, kScale, kNulls, kDefault, kDatatypeSchema, kRef, kScopeSchema, kScopeTable };
  // Columns of the attribute grid.
  enum AttrColumn {
    kAttrName,
    kAttrDatatype,
    kAttrNulls,
    kAttrDefault,
    kAttrScoped,
    kAttrScopeSchema,
    kAttrScopeTable
  };
  enum Kind { kFromQuery = 0, kRelational = 1, kObjectTable = 2 };

  QvosTBGeneralPage();
  explicit QvosTBGeneralPage(QvosTable* table);
  ~QvosTBGeneralPage() override;

  BOOL OnInitDialog() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // Adds or removes sheet pages after a change of kind, object type or LOB columns.
  void UpdatePageSet();
  // The cells of one row of the column grid.
  void FormatColumnRow(long row, int editable, int withDefaults);
  void InitNewColumn(QvosColumn* column);
  static void GetDatatypeList(CStringArray& out);
  void ResetColumnGridMenu();

  // The column grid's events.
  void OnColumnGridMenuOpening();
  void OnColumnGridMenu(short id);
  void OnColumnGridTextChanged(long column, long row, CString* oldText, CString* newText);
  void OnColumnGridActivated(long column, long row);
  void OnColumnGridClicked(long column, long row);
  // The attribute grid's events.
  void OnAttrGridTextChanged(long column, long row, CString* oldText, CString* newText);
  void OnAttrGridActivated(long column, long row);
  void OnAttrGridClicked(long column, long row);

  QvxcSpreadSheet& GetColumnGrid() { return columnGrid_; }
  QvxcSpreadSheet& GetAttrGrid() { return attrGrid_; }
  QvosTable* GetTable() const { return table_; }
  int GetTableKind() const { return kind_; }
  int GetMenuMask() const { return menuMask_; }
  int GetGridColumnCount() const { return columnCount_; }
  // The grid column of a logical column, -1 when the grid has none.
  long GridColumn(Logical logical) const { return map_[logical]; }

 private:
  bool Objects() const;
  bool Creating() const;
  int LogicalOf(long column) const;
  QvosColumn* ColumnAt(long row) const;
  QvosColumn* AttrAt(long row) const;
  void SetUpColumnGrid();
  void SetUpAttrGrid();
  void FillColumnGrid();
  void FillAttrGrid();
  void ApplyVisibility();
  void ShowKind(int kind);
  void SwitchKind(int target, UINT clicked);
  void Revert(UINT clicked);
  void OnTypeSchemaChanged();
  void OnObjectTypeChanged();
  void OfferNestedTables(const QvxnString& typeName, const QvxnString& prefix);
  void ShowNestedTableDialog();
  void SetCheck(QvxcSpreadSheet& grid, long column, long row, bool checked);
  void ResetObjectCells(QvosColumn* column, long row, const QvxnString& datatype);
  void ClearScopeCells(QvosColumn* column, long row, bool enabled);
  void ListFromAction(const char* action, std::initializer_list<CString> params, CStringArray& out,
                      const char* first = nullptr);
  CString ListText(UINT id);
  // The object types of the table's type schema in their box, the table's chosen.
  void FillObjectTypes(QvosTable& t);
  // Runs a grid event, then the grid's deferred operation when the handler posted it.
  template <class F>
  void GridEvent(F&& body);

  int columnCount_ = 6;
  int map_[10] = {0, 1, 2, 3, 4, 5, -1, -1, -1, -1};
  int kind_ = kRelational;
  QvxcSpreadSheet attrGrid_;
  int menuMask_ = 0;
  QvosTable* table_ = nullptr;
  QvxcSpreadSheet columnGrid_;
  int posted_ = 0;  // 0x401 (column grid) or 0x402 (attribute grid) posted by a handler
  int filling_ = 0;
};
