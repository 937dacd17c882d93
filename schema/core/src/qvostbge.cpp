/*
 * Runs the general page of a table's property sheet: it loads a QvosTable into the dialog's
 * controls and two grids and writes user edits straight back to that table. Grid events pass
 * through GridEvent and control messages through OnCommand; both end by matching the page's
 * modified state to the table's. Grid rows carry raw QvosColumn pointers, so a grid and its column
 * list must change together. filling_ keeps the page's own loading from being taken for user
 * edits, and kind_ records which of three ways defines the table. The grids must be set up before
 * the base class's OnInitDialog fills the page.
 */
#include "qvos/qvostbge.h"

#include <vector>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvopropertysheet.h"
#include "plat/admin/qvxadbapp.h"
#include "plat/admin/qvxnstring.h"
#include "plat/admin/qvxxcoreutility.h"
#include "plat/sql/cowubses.h"
#include "plat/ui/controls.h"
#include "plat/ui/messagebox.h"
#include "plat/ui/waitcursor.h"
#include "qvos/qvoscolumn.h"
#include "qvos/qvosnestedtableitem.h"
#include "qvos/qvosntdlg.h"
#include "qvos/qvosquery.h"
#include "qvos/qvostable.h"
#include "qvosgridfont.h"

namespace {

constexpr const char* kSource = "qvostbge";
// These are bits, so one event can ask for deferred work on both grids: 1 | 2 gives 3, and
// GridEvent tests each bit separately.
constexpr int kPostColumnGrid = 1, kPostAttrGrid = 2;  // the page's messages 0x401 and 0x402

CString Msg(UINT number) {
  QvxnString s;
  s.LoadMessage(number, "QVS", 0);
  return s;
}

int Ask(UINT number, UINT style) {
  plat::ui::MessageBoxRequest box;
  box.text = Msg(number).str();
  box.style = style;
  box.messageNumber = number;
  return plat::ui::ShowMessageBox(box);
}

void ShowText(const std::string& text) {
  plat::ui::MessageBoxRequest box;
  box.text = text;
  box.style = MB_OK;
  plat::ui::ShowMessageBox(box);
}

const char* const kDatatypes[] = {"CHAR",  "VARCHAR2", "LONG", "NUMBER", "RAW",   "LONG RAW", "DATE",
                                  "ROWID", "MLSLABEL", "BLOB", "CLOB",   "NCLOB", "BFILE"};

// A kind other than query or object table falls through to the relational button.
UINT KindButton(int kind) {
  return kind == QvosTBGeneralPage::kFromQuery     ? IDC_TB_FROMQUERY
         : kind == QvosTBGeneralPage::kObjectTable ? IDC_TB_OBJECTTABLE
                                                   : IDC_TB_RELATIONAL;
}

// These controls make sense only for an object table, so ApplyVisibility and ShowKind show or hide
// them as one group.
const UINT kObjectControls[] = {IDC_TB_ATTRGRID,   IDC_TB_TYPESCHEMA,  IDC_TB_TYPESCHEMACAPTION,
                                IDC_TB_OBJECTTYPE, IDC_TB_TYPECAPTION, IDC_TB_NESTED};

}  // namespace

QvosTBGeneralPage::QvosTBGeneralPage() : QvoPropertyPage(IDD_TB_GENERAL) {}

QvosTBGeneralPage::QvosTBGeneralPage(QvosTable* table) : QvoPropertyPage(IDD_TB_GENERAL), table_(table) {}

QvosTBGeneralPage::~QvosTBGeneralPage() = default;

// The cast gives null when the object is not a QvosTable, and table_ then stays null. Objects,
// Creating, InitializeDialog and OnCommand test for that.
void QvosTBGeneralPage::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  table_ = dynamic_cast<QvosTable*>(object);
}

// Decides whether the page offers object features at all. It is false without a table or a
// session, and it must give the same answer throughout the page's life because the grid's column
// count and map_ are fixed from it once, in OnInitDialog.
bool QvosTBGeneralPage::Objects() const {
  return table_ && table_->GetSession() && table_->GetSession()->IsOptionSupported(1);
}

bool QvosTBGeneralPage::Creating() const { return table_ && table_->IsCreating(); }

// Reverses map_: event handlers receive a grid column and need the logical one. With the wide
// layout set in OnInitDialog, grid column 2 gives logical 1 and grid column 1 gives logical 6. A
// column that is not in the map gives -1, which matches no case in the handlers.
int QvosTBGeneralPage::LogicalOf(long column) const {
  for (int l = 0; l < 10; ++l)
    if (map_[l] == column) return l;
  return -1;
}

// The row item is the pointer stored by SetRowItem. The blank trailing row has none, so callers
// treat null as "no column here yet".
QvosColumn* QvosTBGeneralPage::ColumnAt(long row) const {
  return reinterpret_cast<QvosColumn*>(columnGrid_.GetRowItem(row));
}

QvosColumn* QvosTBGeneralPage::AttrAt(long row) const {
  return reinterpret_cast<QvosColumn*>(attrGrid_.GetRowItem(row));
}

// Rebuilds the type list for the table's current type schema, so the schema must be set on the
// table first. With no schema the list stays empty. A type name that is not found gives -1, and
// SetCurSel(-1) then leaves nothing selected.
void QvosTBGeneralPage::FillObjectTypes(QvosTable& t) {
  auto* type = static_cast<CComboBox*>(GetDlgItem(IDC_TB_OBJECTTYPE));
  type->ResetContent();
  if (!t.GetObjectTableTypeSchema().IsEmpty()) {
    CStringArray types;
    ListFromAction("GetUserDefinedObjectTypesBySchema", {t.GetObjectTableTypeSchema()}, types);
    for (int i = 0; i < types.GetSize(); ++i) type->AddString(types.GetAt(i));
  }
  type->SetCurSel(type->FindStringExact(-1, t.GetObjectTableTypeName()));
}

// Wraps every grid handler. The handler may rebuild lists and cells of the grid that raised the
// event, so work that has to wait until it has returned is only noted in posted_ and run here
// afterwards.
template <class F>
void QvosTBGeneralPage::GridEvent(F&& body) {
  body();
  // The bits are copied and cleared before RunDeferred, so an event raised while the deferred work
  // runs starts with its own empty set and cannot repeat this one.
  const int posted = posted_;
  posted_ = 0;
  if (posted & kPostColumnGrid) columnGrid_.RunDeferred();
  if (posted & kPostAttrGrid) attrGrid_.RunDeferred();
  // The sheet's Apply follows the table's modified state.
  if (table_ && !filling_) SetModified(table_->IsModified());
}

// Appends the first field of each result row to the list without clearing it. Callers rely on
// that: the data type list is filled with the built-in types first and a schema's own types are
// added after them. A null result adds nothing.
void QvosTBGeneralPage::ListFromAction(const char* action, std::initializer_list<CString> params, CStringArray& out,
                                       const char* first) {
  if (first) out.Add(first);
  auto rows = qvos::Query(table_->GetSession(), action, params);
  for (int r = 0; rows && r < rows->NumRows(); ++r) out.Add(CString(rows->GetItem(r, 0)));
}

// Reads the entry through its index and not through the window text, because during CBN_SELCHANGE
// a combo box may still show the previous text. No selection gives an empty string.
CString QvosTBGeneralPage::ListText(UINT id) {
  auto* box = static_cast<CComboBox*>(GetDlgItem(int(id)));
  CString text;
  if (box->GetCurSel() >= 0) box->GetLBText(box->GetCurSel(), text);
  return text;
}

// ---- set-up and fill ----

BOOL QvosTBGeneralPage::OnInitDialog() {
  // The grids exist before the base fills the page (InitializeDialog).
  ++filling_;
  // Both values must be in place before SetUpColumnGrid, which sizes the grid from columnCount_
  // and places every heading through map_. The array is indexed by logical column and holds the
  // grid column, so the object columns can sit between the plain ones without the handlers
  // knowing.
  if (Objects()) {
    columnCount_ = 10;
    const int wide[10] = {0, 2, 3, 4, 6, 7, 1, 5, 8, 9};
    for (int l = 0; l < 10; ++l) map_[l] = wide[l];
  }
  SetUpColumnGrid();
  SetUpAttrGrid();
  --filling_;
  QvoPropertyPage::OnInitDialog();
  return TRUE;
}

// Defines the columns of the relational grid, addressing them by logical column so that the narrow
// and wide layouts share one set of calls. Without object support it stops after the default value
// column.
void QvosTBGeneralPage::SetUpColumnGrid() {
  QvxcSpreadSheet& g = columnGrid_;
  g.Attach(this, IDC_TB_COLUMNGRID);
  g.SetUp(columnCount_, 0);
  qvos::detail::ClientFont(g);
  g.SetRowHeaderWidth(20);
  auto text = [&](Logical l, UINT heading, short width) {
    g.SetColumnKind(map_[l], CMmtx::kText);
    g.SetColumnHeading(map_[l], Msg(heading));
    g.SetColumnWidth(map_[l], width);
  };
  auto check = [&](Logical l, UINT heading, short width) {
    QvxcSpread::SetColumnBitmapByIndex(g, map_[l], CMmtx::kCheckMark);
    g.SetColumnHeading(map_[l], Msg(heading));
    g.SetColumnWidth(map_[l], width);
    g.SetColumnSetting(map_[l], 6, 18);
  };
  text(kName, 3508, 5);
  g.SetColumnSetting(map_[kName], 2, 1);
  g.SetColumnSetting(map_[kName], 8, 1);
  text(kDatatype, 3509, 8);
  CStringArray types;
  GetDatatypeList(types);
  g.SetColumnList(map_[kDatatype], types);
  text(kSize, 3521, 4);
  // The text helper has just set the kind to kText, so the numeric kind has to be set after it.
  // The same holds for the scale column.
  g.SetColumnKind(map_[kSize], CMmtx::kNumeric);
  g.SetColumnSetting(map_[kSize], 6, 20);
  text(kScale, 3522, 5);
  g.SetColumnKind(map_[kScale], CMmtx::kNumeric);
  g.SetColumnSetting(map_[kScale], 6, 20);
  check(kNulls, 3511, 4);
  text(kDefault, 3510, 7);
  if (!Objects()) return;
  CStringArray schemas, withNone;
  try {
    ListFromAction("UserList", {}, schemas);
  } catch (const COleDispatchException& e) {
    QmrTrace("The schema lists stay empty: %s\n", e.m_strDescription.c_str());
  }
  withNone.Add("<none>");
  for (int i = 0; i < schemas.GetSize(); ++i) withNone.Add(schemas.GetAt(i));
  text(kDatatypeSchema, 6074, 7);
  g.SetColumnList(map_[kDatatypeSchema], withNone);
  check(kRef, 6099, 3);
  text(kScopeSchema, 6101, 7);
  g.SetColumnList(map_[kScopeSchema], schemas);
  text(kScopeTable, 6102, 8);
  // The table list starts empty because it depends on the row's scope schema;
  // OnColumnGridTextChanged gives the single cell its list once a schema is chosen.
  g.SetColumnList(map_[kScopeTable], CStringArray());
}

// Defines the attribute grid, whose columns have fixed positions and need no map, and then
// connects the events of both grids.
void QvosTBGeneralPage::SetUpAttrGrid() {
  QvxcSpreadSheet& g = attrGrid_;
  g.Attach(this, IDC_TB_ATTRGRID);
  g.SetUp(7, 0);
  qvos::detail::ClientFont(g);
  g.SetRowHeaderWidth(20);
  auto text = [&](long c, UINT heading, short width) {
    g.SetColumnKind(c, CMmtx::kText);
    g.SetColumnHeading(c, Msg(heading));
    g.SetColumnWidth(c, width);
  };
  auto check = [&](long c, UINT heading, short width) {
    QvxcSpread::SetColumnBitmapByIndex(g, c, CMmtx::kCheckMark);
    g.SetColumnHeading(c, Msg(heading));
    g.SetColumnWidth(c, width);
    g.SetColumnSetting(c, 6, 18);
  };
  text(kAttrName, 3508, 5);
  g.SetColumnSetting(kAttrName, 2, 0);
  g.SetColumnSetting(kAttrName, 8, 1);
  text(kAttrDatatype, 3509, 10);
  g.SetColumnSetting(kAttrDatatype, 2, 0);
  g.SetColumnSetting(kAttrDatatype, 8, 1);
  check(kAttrNulls, 3511, 4);
  text(kAttrDefault, 3510, 7);
  check(kAttrScoped, 6100, 4);
  text(kAttrScopeSchema, 6074, 6);
  CStringArray schemas;
  try {
    ListFromAction("UserList", {}, schemas);
  } catch (const COleDispatchException& e) {
    QmrTrace("The scope schemas stay empty: %s\n", e.m_strDescription.c_str());
  }
  g.SetColumnList(kAttrScopeSchema, schemas);
  text(kAttrScopeTable, 1701, 8);

  // The column grid is connected here and not in SetUpColumnGrid, which returns early when object
  // features are absent. The handlers capture this page and go through GridEvent, so a new event
  // should be wrapped the same way or its posted work will not run.
  CMmtx::Events column;
  column.menuOpening = [this] { GridEvent([&] { OnColumnGridMenuOpening(); }); };
  column.menuEntry = [this](short id) { GridEvent([&] { OnColumnGridMenu(id); }); };
  column.textChanged = [this](long c, long r, CString* o, CString* n) {
    GridEvent([&] { OnColumnGridTextChanged(c, r, o, n); });
  };
  column.activated = [this](long c, long r) { GridEvent([&] { OnColumnGridActivated(c, r); }); };
  column.clicked = [this](long c, long r) { GridEvent([&] { OnColumnGridClicked(c, r); }); };
  columnGrid_.SetEvents(column);
  CMmtx::Events attr;
  attr.textChanged = [this](long c, long r, CString* o, CString* n) {
    GridEvent([&] { OnAttrGridTextChanged(c, r, o, n); });
  };
  attr.activated = [this](long c, long r) { GridEvent([&] { OnAttrGridActivated(c, r); }); };
  attr.clicked = [this](long c, long r) { GridEvent([&] { OnAttrGridClicked(c, r); }); };
  attrGrid_.SetEvents(attr);
}

// Loads the whole page from the table and can be run again, since it empties each list and grid
// before filling it. Setting the text of an edit control raises EN_CHANGE, so filling_ is held
// above zero to stop OnCommand from writing the loaded values back to the table.
void QvosTBGeneralPage::InitializeDialog() {
  if (!table_) return;
  ++filling_;
  QvosTable& t = *table_;
  const BOOL creating = t.IsCreating();
  auto* ts = static_cast<CComboBox*>(GetDlgItem(IDC_TB_TABLESPACE));
  ts->ResetContent();
  ts->AddString("<Default>");
  try {
    auto rows = qvos::Query(t.GetSession(), "TablespaceInfo", {});
    for (int r = 0; rows && r < rows->NumRows(); ++r) ts->AddString(rows->GetItem(r, 0).c_str());
    // "<Default>" is chosen first and replaced only if the table names a tablespace that the list
    // contains. An empty or unknown name therefore leaves the default showing.
    ts->SetCurSel(0);
    const int at = ts->FindStringExact(-1, t.GetTablespace());
    if (!t.GetTablespace().IsEmpty() && at >= 0) ts->SetCurSel(at);
  } catch (const COleDispatchException&) {
    // The list stays as far as it was filled.
  }
  // The tablespace can be picked only while the table is being created and belongs to no cluster.
  const BOOL tsOn = t.GetCluster().IsEmpty() && creating;
  GetDlgItem(IDC_TB_TSCAPTION)->EnableWindow(tsOn);
  GetDlgItem(IDC_TB_TABLESPACE)->EnableWindow(tsOn);

  // A table is loaded as relational or object only. The query kind is reached solely by the user's
  // click in SwitchKind.
  kind_ = t.IsObjectTable() ? kObjectTable : kRelational;
  CheckDlgButton(IDC_TB_FROMQUERY, BST_UNCHECKED);
  CheckDlgButton(IDC_TB_RELATIONAL, kind_ == kRelational ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_TB_OBJECTTABLE, kind_ == kObjectTable ? BST_CHECKED : BST_UNCHECKED);
  columnGrid_.RemoveAllRows();
  attrGrid_.RemoveAllRows();
  try {
    SetDlgItemText(IDC_TB_NAME, t.GetObjectName());
    GetDlgItem(IDC_TB_NAME)->EnableWindow(creating);
    auto* schema = static_cast<CComboBox*>(GetDlgItem(IDC_TB_SCHEMA));
    schema->ResetContent();
    CStringArray users;
    ListFromAction("UserList", {}, users);
    for (int i = 0; i < users.GetSize(); ++i) schema->AddString(users.GetAt(i));
    schema->SetCurSel(schema->FindStringExact(-1, t.GetSchemaName()));
    schema->EnableWindow(creating);
    FillColumnGrid();
    auto* typeSchema = static_cast<CComboBox*>(GetDlgItem(IDC_TB_TYPESCHEMA));
    typeSchema->ResetContent();
    for (int i = 0; i < users.GetSize(); ++i) typeSchema->AddString(users.GetAt(i));
    typeSchema->SetCurSel(typeSchema->FindStringExact(-1, t.GetObjectTableTypeSchema()));
    GetDlgItem(IDC_TB_TYPESCHEMA)->EnableWindow(creating);
    GetDlgItem(IDC_TB_TYPESCHEMACAPTION)->EnableWindow(creating);
    FillObjectTypes(t);
    GetDlgItem(IDC_TB_OBJECTTYPE)->EnableWindow(creating);
    GetDlgItem(IDC_TB_TYPECAPTION)->EnableWindow(creating);
    GetDlgItem(IDC_TB_NESTED)->EnableWindow(!t.GetNestedTableList().IsEmpty());
    FillAttrGrid();
  } catch (const COleDispatchException& e) {
    ShowText(e.m_strDescription);
  }
  // This stands after the handler so that a failed load still leaves a consistent set of visible
  // controls, and the filling_ count is brought back down in that case too.
  ApplyVisibility();
  --filling_;
}

// Chooses the visible controls from the loaded table, while ShowKind does so from the kind the
// user clicks. An existing table cannot change kind, so its three kind buttons are hidden and the
// area caption names the contents instead.
void QvosTBGeneralPage::ApplyVisibility() {
  const BOOL creating = Creating();
  auto show = [&](UINT id, bool on) { GetDlgItem(int(id))->ShowWindow(on ? SW_SHOW : SW_HIDE); };
  if (table_->IsObjectTable()) {
    if (!Objects()) QmrAssertFailedLine(kSource, 1);
    show(IDC_TB_FROMQUERY, creating);
    show(IDC_TB_RELATIONAL, creating);
    show(IDC_TB_OBJECTTABLE, creating);
    if (!creating) SetDlgItemText(IDC_TB_AREACAPTION, "Attributes");
    show(IDC_TB_COLUMNGRID, false);
    show(IDC_TB_QUERY, false);
    for (UINT id : kObjectControls) show(id, true);
  } else {
    show(IDC_TB_FROMQUERY, creating);
    show(IDC_TB_RELATIONAL, creating);
    show(IDC_TB_OBJECTTABLE, creating && Objects());
    if (!creating) SetDlgItemText(IDC_TB_AREACAPTION, "Columns");
    show(IDC_TB_COLUMNGRID, true);
    show(IDC_TB_QUERY, false);
    for (UINT id : kObjectControls) show(id, false);
  }
}

// Adds one row per column in list order, so a row number is also the column's position in the
// table; the insert commands in OnColumnGridMenu depend on that. It does not clear the grid, so
// the caller must have removed the old rows.
void QvosTBGeneralPage::FillColumnGrid() {
  QvxcSpreadSheet& g = columnGrid_;
  const bool objects = Objects();
  long r = 0;
  for (POSITION pos = table_->GetFirstColumnPos(); pos; ++r) {
    QvosColumn* c = table_->GetNextColumn(pos);
    g.InsertRow(r);
    g.SetRowItem(r, reinterpret_cast<intptr_t>(c));
    const bool isNew = c->IsNew() != 0;
    const CString type = c->GetDatatype();
    g.SetCellText(map_[kName], r, c->GetColumnName());
    // An existing column cannot be renamed here; only one that is new in this session has an
    // editable name.
    g.SetCellEditable(map_[kName], r, isNew);
    g.SetCellText(map_[kDatatype], r, type);
    g.SetCellText(map_[kSize], r, c->GetLength());
    // Size applies to four built-in types and scale to NUMBER alone. The data type case in
    // OnColumnGridTextChanged applies the same rule, so the two must be kept in step.
    g.SetCellEnabled(map_[kSize], r, type == "CHAR" || type == "VARCHAR2" || type == "NUMBER" || type == "RAW");
    g.SetCellText(map_[kScale], r, c->GetPrecision());
    g.SetCellEnabled(map_[kScale], r, type == "NUMBER");
    // The box means "nulls allowed" while the column stores "not null", hence the negation here
    // and in the click handlers.
    SetCheck(g, map_[kNulls], r, !c->IsNotNull());
    g.SetCellText(map_[kDefault], r, c->GetDefaultValue());
    if (!objects) continue;
    g.SetCellText(map_[kDatatypeSchema], r,
                  c->GetDatatypeSchema().IsEmpty() ? CString("<none>") : CString(c->GetDatatypeSchema()));
    const bool predefined = QvosColumn::IsPredefinedType(c->GetDatatype()) != 0;
    const bool isRef = c->GetDatatypeRef() == "REF";
    if (isRef) {
      if (predefined) QmrAssertFailedLine(kSource, 2);
      g.SetCellEnabled(map_[kRef], r, true);
      SetCheck(g, map_[kRef], r, true);
      g.SetCellEditable(map_[kRef], r, isNew);
    } else if (!predefined) {
      g.SetCellEnabled(map_[kRef], r, true);
      SetCheck(g, map_[kRef], r, false);
      g.SetCellEditable(map_[kRef], r, isNew);
    } else {
      g.SetCellEnabled(map_[kRef], r, false);
    }
    // The scope cells have a meaning only for a reference, and they can be edited only if the
    // column is new as well.
    for (Logical l : {kScopeSchema, kScopeTable}) {
      g.SetCellEnabled(map_[l], r, isRef);
      g.SetCellEditable(map_[l], r, isRef && isNew);
    }
    if (isRef) {
      g.SetCellText(map_[kScopeSchema], r, c->GetScopeSchema());
      g.SetCellText(map_[kScopeTable], r, c->GetScopeTable());
    }
  }
  // The grid ends with one blank row that has no column behind it; typing a name there creates
  // one. With three columns, rows 0 to 2 hold them and row 3 is the blank one.
  g.InsertRow(r);
  FormatColumnRow(r, 0, 0);
}

// Shows the attributes that come from the object type. Names and data types are therefore fixed,
// while nulls, default and scope stay editable, and there is no blank trailing row. The caller
// must empty the grid first.
void QvosTBGeneralPage::FillAttrGrid() {
  QvxcSpreadSheet& g = attrGrid_;
  long r = 0;
  QvosColumnList& attrs = table_->GetObjectTableAttrList();
  for (POSITION pos = attrs.GetHeadPosition(); pos; ++r) {
    auto* a = static_cast<QvosColumn*>(attrs.GetNext(pos));
    g.InsertRow(r);
    g.SetRowItem(r, reinterpret_cast<intptr_t>(a));
    g.SetCellText(kAttrName, r, a->GetColumnName());
    g.SetCellEditable(kAttrName, r, false);
    g.SetCellText(kAttrDatatype, r, a->GetDatatypeDesc());
    g.SetCellEditable(kAttrDatatype, r, false);
    SetCheck(g, kAttrNulls, r, !a->IsNotNull());
    g.SetCellEditable(kAttrNulls, r, true);
    g.SetCellText(kAttrDefault, r, a->GetDefaultValue());
    g.SetCellEditable(kAttrDefault, r, true);
    if (a->GetDatatypeRef() == "REF") {
      if (QvosColumn::IsPredefinedType(a->GetDatatype())) QmrAssertFailedLine(kSource, 3);
      g.SetCellEnabled(kAttrScoped, r, true);
      g.SetCellEditable(kAttrScoped, r, true);
      // Either part is enough to count as scoped, so a reference with a schema but no table yet
      // still has its box checked and both cells enabled.
      const bool scoped = !a->GetScopeSchema().IsEmpty() || !a->GetScopeTable().IsEmpty();
      SetCheck(g, kAttrScoped, r, scoped);
      g.SetCellEnabled(kAttrScopeSchema, r, scoped);
      g.SetCellEnabled(kAttrScopeTable, r, scoped);
      g.SetCellEditable(kAttrScopeSchema, r, true);
      g.SetCellEditable(kAttrScopeTable, r, true);
      g.SetCellText(kAttrScopeSchema, r, a->GetScopeSchema());
      g.SetCellText(kAttrScopeTable, r, a->GetScopeTable());
    } else {
      for (long c : {long(kAttrScoped), long(kAttrScopeSchema), long(kAttrScopeTable)}) g.SetCellEnabled(c, r, false);
    }
  }
}

void QvosTBGeneralPage::SetCheck(QvxcSpreadSheet& grid, long column, long row, bool checked) {
  if (!QvxcSpread::SetCellBitmapByColIndexRowIndex(grid, column, row, checked ? CMmtx::kCheckMark : CMmtx::kEmptyBox))
    QmrAssertFailedLine(kSource, 4);
}

// Puts a row into one of three states: (0, 0) is blank and locked, (0, 1) shows the defaults but
// stays locked, and (1, 1) is a new column ready for editing. The defaults shown must match those
// InitNewColumn stores, or the grid and the column would disagree.
void QvosTBGeneralPage::FormatColumnRow(long row, int editable, int withDefaults) {
  QvxcSpreadSheet& g = columnGrid_;
  const long last = g.GetRowCount() - 1;
  const bool e = editable != 0, d = withDefaults != 0;
  // The last row never gets this setting. A row formatted while it is still the last one has to be
  // given it again once another row follows, as OnColumnGridTextChanged does.
  g.SetCellSetting14(map_[kName], row, e && row != last ? 1 : 0);
  g.SetCellText(map_[kDatatype], row, d ? "VARCHAR2" : "");
  g.SetCellEditable(map_[kDatatype], row, e);
  g.SetCellText(map_[kSize], row, d ? "10" : "");
  g.SetCellEditable(map_[kSize], row, e);
  g.SetCellEditable(map_[kScale], row, e);
  // The default type is VARCHAR2, which has no scale, so a row that becomes editable with defaults
  // has its scale cell disabled.
  g.SetCellEnabled(map_[kScale], row, !(e && d));
  g.SetCellEditable(map_[kNulls], row, e);
  SetCheck(g, map_[kNulls], row, e && d);
  g.SetCellEditable(map_[kDefault], row, e);
  if (!Objects()) return;
  g.SetCellText(map_[kDatatypeSchema], row, d ? "<none>" : "");
  g.SetCellEditable(map_[kDatatypeSchema], row, e);
  for (Logical l : {kRef, kScopeSchema, kScopeTable}) g.SetCellEnabled(map_[l], row, false);
}

// Stores the values that FormatColumnRow(row, 1, 1) displays: VARCHAR2, length 10, nulls allowed,
// no type schema, no reference and no scope. It leaves the name alone, so the name may be set
// before or after.
void QvosTBGeneralPage::InitNewColumn(QvosColumn* column) {
  column->SetNew(1);
  column->SetDatatype("VARCHAR2");
  column->SetLength("10");
  column->SetNotNull(0);
  if (!Objects()) return;
  column->SetDatatypeSchema("");
  column->SetDatatypeRef("");
  column->SetScopeSchema("");
  column->SetScopeTable("");
}

void QvosTBGeneralPage::GetDatatypeList(CStringArray& out) {
  for (const char* t : kDatatypes) out.Add(t);
}

// Takes out just the entries that the last opening added, as recorded in menuMask_. A mask of
// 0x12, for example, removes the entries with ids 1 and 3 and ends at 0. Skipping this would add
// the entries again on each opening.
void QvosTBGeneralPage::ResetColumnGridMenu() {
  const struct {
    int bit;
    short id;
  } entries[] = {{0x1, 0}, {0x2, 1}, {0x4, CMmtx::kSeparator}, {0x8, 2}, {0x10, 3}};
  for (const auto& e : entries) {
    if (!(menuMask_ & e.bit)) continue;
    if (e.id != 3 || Objects()) columnGrid_.RemoveMenuEntry(e.id);
    menuMask_ &= ~e.bit;
  }
}

// ---- the column grid's events ----

void QvosTBGeneralPage::OnColumnGridMenuOpening() {
  // Builds the menu afresh for the first selected row. Entry 0 inserts before the row, 1 inserts
  // after it, 2 removes the column and 3 opens the nested table dialog. The bits set in menuMask_
  // must match the entries added, since ResetColumnGridMenu removes by them.
  QvxcSpreadSheet& g = columnGrid_;
  ResetColumnGridMenu();
  if (!g.HasSelection()) {
    g.EnableMenu(false);
    return;
  }
  const std::vector<long> rows = g.GetSelectedRows();
  if (rows.empty()) {
    QmrAssertFailedLine(kSource, 5);
    return;
  }
  const long r = rows[0];
  QvosColumn* c = ColumnAt(r);
  if (!c) {
    menuMask_ = 0;
    g.EnableMenu(false);
    return;
  }
  // A new column may be removed and may have neighbours inserted on either side.
  if (c->IsNew()) {
    g.AddMenuEntry(Msg(3524), 0);
    g.AddMenuEntry(Msg(3525), 1);
    g.AddMenuEntry("", CMmtx::kSeparator);
    g.AddMenuEntry(Msg(3526), 2);
    menuMask_ = 0xF;
    if (Objects()) {
      g.AddMenuEntry(Msg(6105), 3);
      menuMask_ |= 0x10;
    }
    g.EnableMenu(true);
    return;
  }
  // New columns can only follow the existing ones, so an existing column gets a menu only when the
  // next row is new or blank. With existing A and B and new C, A has no menu, B offers "insert
  // after", and C has the full set. The next row is there to ask for, because a row with a column
  // is never the trailing one.
  QvosColumn* next = ColumnAt(r + 1);
  if (!next || next->IsNew()) {
    g.AddMenuEntry(Msg(3525), 1);
    menuMask_ = 0x2;
    if (Objects()) {
      g.AddMenuEntry(Msg(6105), 3);
      menuMask_ |= 0x10;
    }
    g.EnableMenu(true);
  } else {
    menuMask_ = 0;
    g.EnableMenu(false);
  }
}

void QvosTBGeneralPage::OnColumnGridMenu(short id) {
  QvxcSpreadSheet& g = columnGrid_;
  // The nested table dialog works on the whole table, so it needs a selection but not the selected
  // row.
  if (id == 3) {
    if (!Objects() || !g.HasSelection()) return;
    ShowNestedTableDialog();
    return;
  }
  if (id < 0 || id > 2) return;
  const std::vector<long> rows = g.GetSelectedRows();
  if (!g.HasSelection() || rows.empty()) {
    QmrAssertFailedLine(kSource, 6);
    return;
  }
  const long r = rows[0];
  if (id == 2) {
    QvosColumn* c = ColumnAt(r);
    if (!c) return;
    // The LOB storage goes first because it is looked up by the column's name. The row is deleted
    // last, and c must not be used after the column has been removed.
    table_->RemoveLobStoragesOfColumn(c->GetColumnName());
    table_->RemoveColumn(c);
    g.DeleteRow(r);
    return;
  }
  // Inserting before row 2 puts the new row at 2, and inserting after it puts the row at 3. The
  // table call below takes the selected row r in both cases, which keeps rows and column positions
  // equal.
  const long at = id == 0 ? r : r + 1;
  g.InsertRow(at);
  g.SetActiveColumn(map_[kName]);
  g.SetActiveRow(at);
  auto* c = new QvosColumn;
  g.SetRowItem(at, reinterpret_cast<intptr_t>(c));
  QvxcSpread::SetRowIndicatorBitmapByIndex(g, at, CMmtx::kRowMarked);
  InitNewColumn(c);
  if (id == 0)
    table_->InsertColumnBefore(int(r), c);
  else
    table_->InsertColumnAfter(int(r), c);
  FormatColumnRow(at, 1, 1);
  g.BeginEdit(map_[kName], at);
  table_->ColumnChanged();
}

// Entering the name cell of the blank row previews the default type and length. The other cells
// stay locked, because no column exists until a name is typed.
void QvosTBGeneralPage::OnColumnGridActivated(long column, long row) {
  if (column == map_[kName] && !ColumnAt(row) && row == columnGrid_.GetRowCount() - 1) FormatColumnRow(row, 0, 1);
}

void QvosTBGeneralPage::OnColumnGridClicked(long column, long row) {
  QvosColumn* c = ColumnAt(row);
  if (!c) return;
  QvxcSpreadSheet& g = columnGrid_;
  const int logical = LogicalOf(column);
  // The stored flag decides the new state, not the bitmap in the cell: a "not null" column becomes
  // nullable and its box gets the check mark, and the reverse.
  if (logical == kNulls) {
    if (c->IsNotNull()) {
      c->SetNotNull(0);
      SetCheck(g, column, row, true);
    } else {
      c->SetNotNull(1);
      SetCheck(g, column, row, false);
    }
    table_->ColumnChanged();
  } else if (logical == kRef) {
    if (!Objects()) QmrAssertFailedLine(kSource, 7);
    // Switching the reference either way empties the scope, and the scope cells open only when it
    // is switched on for a new column. The column's nested table entries are dropped in both
    // cases.
    if (c->GetDatatypeRef() == "REF") {
      c->SetDatatypeRef("");
      SetCheck(g, column, row, false);
      ClearScopeCells(c, row, false);
    } else {
      c->SetDatatypeRef("REF");
      SetCheck(g, column, row, true);
      ClearScopeCells(c, row, c->IsNew() != 0);
    }
    table_->ColumnChanged();
    table_->RemoveNestedTableInfo(c);
  }
}

// Clears the scope in the column and in its cells together, so the two cannot drift apart; enabled
// says whether the user may fill the cells in again.
void QvosTBGeneralPage::ClearScopeCells(QvosColumn* c, long row, bool enabled) {
  QvxcSpreadSheet& g = columnGrid_;
  c->SetScopeSchema("");
  c->SetScopeTable("");
  for (Logical l : {kScopeSchema, kScopeTable}) {
    g.SetCellEnabled(map_[l], row, enabled);
    g.SetCellText(map_[l], row, "");
  }
}

// Takes a row back to a built-in type. The cell's list may still hold the types of a user schema,
// so the built-in list is put back first and the chosen type is then written into the cell.
void QvosTBGeneralPage::ResetObjectCells(QvosColumn* c, long row, const QvxnString& datatype) {
  if (!Objects()) return;
  QvxcSpreadSheet& g = columnGrid_;
  c->SetDatatypeSchema("");
  g.SetCellText(map_[kDatatypeSchema], row, "<none>");
  CStringArray types;
  GetDatatypeList(types);
  g.SetCellList(map_[kDatatype], row, types);
  g.SetCellText(map_[kDatatype], row, datatype);
  g.SetCellEnabled(map_[kRef], row, false);
  c->SetDatatypeRef("");
  SetCheck(g, map_[kRef], row, false);
  ClearScopeCells(c, row, false);
}

// Writes a changed cell into the row's column. The name is handled first because it is the one
// cell that may be edited without a column, in which case the column is created. The remaining
// cells branch by logical column.
void QvosTBGeneralPage::OnColumnGridTextChanged(long column, long row, CString* oldText, CString* newText) {
  if (!oldText || !newText) return;
  QvxcSpreadSheet& g = columnGrid_;
  QvosTable& t = *table_;
  QvosColumn* c = ColumnAt(row);
  const CString before = *oldText, now = *newText;
  const int logical = LogicalOf(column);
  if (logical == kName) {
    if (now.IsEmpty()) {
      // An emptied name removes the column only if the active row lies directly above the blank
      // one: with four rows, the active row must be 2. Otherwise nothing changes, and the column
      // keeps its previous name behind the empty cell.
      if (c && g.GetActiveRow() + 1 == g.GetRowCount() - 1) {
        {
          QvosTable::UpdateHold once(t);
          t.RemoveLobStoragesOfColumn(c->GetColumnName());
          t.RemoveColumn(c);
          g.DeleteRow(row);
          t.ColumnChanged();
        }
        t.m_initialRowsChanged = 1;
      }
      return;
    }
    if (!c) {
      // Typing in the blank row turns it into a real column row and adds a new blank row below it,
      // so the grid again ends with one.
      c = new QvosColumn;
      {
        // The row typed into and the new trailing row reach the view once each, formatted.
        CMmtx::Changes shown(g);
        g.SetRowItem(row, reinterpret_cast<intptr_t>(c));
        FormatColumnRow(row, 1, 1);
        g.InsertRow(row + 1);
        QvxcSpread::SetRowIndicatorBitmapByIndex(g, row, CMmtx::kRowMarked);
        // When FormatColumnRow ran for this row it was still the last one and so did not get this
        // setting. Now that a row follows it, the setting is applied directly.
        g.SetCellSetting14(map_[kName], row, 1);
        FormatColumnRow(row + 1, 0, 1);
      }
      c->SetColumnName(now);
      InitNewColumn(c);
      {
        QvosTable::UpdateHold once(t);
        t.AddColumn(c);
        c->SetOldColumnName(before);
        t.UpdatePartitionColList();
        t.ColumnChanged();
      }
      t.m_initialRowsChanged = 1;
      return;
    }
    {
      QvosTable::UpdateHold once(t);
      // An empty previous text means the cell was cleared earlier while the column kept its name.
      // If A was cleared and B is typed now, the old name has to be taken from the column before
      // SetColumnName overwrites it; otherwise the previous cell text serves, two lines below.
      if (before.IsEmpty()) c->SetOldColumnName(c->GetColumnName());
      c->SetColumnName(now);
      t.RenameLobColumn(before, now);
      if (!before.IsEmpty()) c->SetOldColumnName(before);
      t.UpdatePartitionColList();
      t.RemoveNestedTableInfo(c);
      t.ColumnChanged();
    }
    t.m_initialRowsChanged = 1;
    return;
  }
  // The trailing row holds no column: its other cells are not editable.
  if (!c) return;
  switch (logical) {
    case kDatatype: {
      // The request is posted before the comparison, so the grid's deferred work runs even when
      // the same type is picked again.
      posted_ |= kPostColumnGrid;
      if (now == before) return;
      const bool lob = now == "BLOB" || now == "CLOB" || now == "NCLOB";
      const bool builtIn = QvosColumn::IsPredefinedType(now) != 0;
      if (!builtIn) {
        if (!Objects()) QmrAssertFailedLine(kSource, 8);
        t.RemoveLobStoragesOfColumn(c->GetColumnName());
      }
      if (!lob) {
        const bool charLike = now == "CHAR" || now == "VARCHAR2";
        const bool sized = builtIn && (charLike || now == "NUMBER" || now == "RAW");
        g.SetCellEnabled(map_[kSize], row, sized);
        g.SetCellEnabled(map_[kScale], row, builtIn && now == "NUMBER");
        // Only CHAR and VARCHAR2 start with a length. Changing to NUMBER leaves the size cell
        // enabled but empty, and changing to DATE leaves it empty and disabled.
        c->SetLength(charLike ? "10" : "");
        c->SetPrecision("");
      } else {
        g.SetCellEnabled(map_[kSize], row, false);
        g.SetCellEnabled(map_[kScale], row, false);
      }
      g.SetCellText(map_[kSize], row, c->GetLength());
      g.SetCellText(map_[kScale], row, c->GetPrecision());
      if (builtIn) {
        ResetObjectCells(c, row, now);
      } else {
        // A user type may be used as a reference, so the box opens for a new column but starts
        // unchecked, with its scope empty and locked.
        g.SetCellEnabled(map_[kRef], row, true);
        g.SetCellEditable(map_[kRef], row, c->IsNew() != 0);
        c->SetDatatypeRef("");
        SetCheck(g, map_[kRef], row, false);
        ClearScopeCells(c, row, false);
      }
      {
        QvosTable::UpdateHold once(t);
        c->SetDatatype(now);
        t.ColumnChanged();
        if (!lob) t.m_initialRowsChanged = 1;
        c->SetOldDatatype(before);
        if (!lob) t.UpdatePartitionColList();
        t.RemoveNestedTableInfo(c);
      }
      // The new type may have added the table's first LOB column or removed its last, which
      // decides whether the LOB page is wanted. The type must already be stored by now.
      UpdatePageSet();
      // Only a new column can bring in nested tables. The column's name is passed as the prefix
      // for the attribute paths found in the type.
      if (!builtIn && c->IsNew())
        OfferNestedTables(c->GetDatatypeSchema() + "." + now, QvxnString::GetTamberId(c->GetColumnName()));
      return;
    }
    case kSize:
      c->SetLength(now);
      t.ColumnChanged();
      t.m_initialRowsChanged = 1;
      return;
    case kScale:
      c->SetPrecision(now);
      t.ColumnChanged();
      return;
    case kDefault:
      c->SetDefaultValue(now);
      t.ColumnChanged();
      return;
    case kDatatypeSchema: {
      if (!Objects()) QmrAssertFailedLine(kSource, 9);
      posted_ |= kPostColumnGrid;
      if (now == before) return;
      c->SetDatatypeSchema(now == "<none>" ? CString() : now);
      t.RemoveLobStoragesOfColumn(c->GetColumnName());
      for (Logical l : {kSize, kScale}) g.SetCellEnabled(map_[l], row, false);
      c->SetLength("");
      c->SetPrecision("");
      g.SetCellText(map_[kSize], row, "");
      g.SetCellText(map_[kScale], row, "");
      g.SetCellEnabled(map_[kRef], row, false);
      c->SetDatatypeRef("");
      SetCheck(g, map_[kRef], row, false);
      ClearScopeCells(c, row, false);
      CStringArray types;
      GetDatatypeList(types);
      // The built-in types stay in the list, and a real schema's own types are added after them,
      // so the user can go back to a built-in type without resetting the schema.
      if (now != "<none>") {
        CWaitCursor wait;
        ListFromAction("GetAllUserDefinedTypesBySchema", {now}, types);
      }
      g.SetCellList(map_[kDatatype], row, types);
      // The old type may not belong to the new schema, so it is cleared and the user has to choose
      // again. Size, scale, reference and scope were cleared above for the same reason.
      c->SetDatatype("");
      g.SetCellText(map_[kDatatype], row, "");
      t.ColumnChanged();
      t.m_initialRowsChanged = 1;
      t.UpdatePartitionColList();
      t.RemoveNestedTableInfo(c);
      UpdatePageSet();
      return;
    }
    case kScopeSchema: {
      if (!Objects()) QmrAssertFailedLine(kSource, 10);
      posted_ |= kPostColumnGrid;
      if (now == before) return;
      c->SetScopeSchema(now);
      CStringArray tables;
      {
        CWaitCursor wait;
        ListFromAction("GetObjectTablesBySchema", {now}, tables);
      }
      g.SetCellList(map_[kScopeTable], row, tables);
      // A table name belongs to the schema just replaced, so it is emptied in the column and in
      // the cell after the new list is in place.
      c->SetScopeTable("");
      g.SetCellText(map_[kScopeTable], row, "");
      t.ColumnChanged();
      return;
    }
    case kScopeTable:
      if (!Objects()) QmrAssertFailedLine(kSource, 11);
      posted_ |= kPostColumnGrid;
      if (now == before) return;
      c->SetScopeTable(now);
      t.ColumnChanged();
      return;
    default:
      return;
  }
}

// ---- the attribute grid's events ----

void QvosTBGeneralPage::OnAttrGridTextChanged(long column, long row, CString* oldText, CString* newText) {
  // Attributes report through AttrListChanged, not ColumnChanged. Their rows always come from the
  // object type, so no attribute is created or removed here, and names and types have no branch.
  if (!Objects() || !table_->IsObjectTable()) QmrAssertFailedLine(kSource, 12);
  QvosColumn* a = AttrAt(row);
  if (!a || !oldText || !newText) return;
  const CString before = *oldText, now = *newText;
  if (column == kAttrDefault) {
    a->SetDefaultValue(now);
    table_->AttrListChanged();
  } else if (column == kAttrScopeSchema) {
    // As in the column grid, the deferred work is posted before the check for an unchanged text.
    posted_ |= kPostAttrGrid;
    if (now == before) return;
    a->SetScopeSchema(now);
    CStringArray tables;
    ListFromAction("GetObjectTablesBySchema", {now}, tables);
    attrGrid_.SetCellList(kAttrScopeTable, row, tables);
    a->SetScopeTable("");
    attrGrid_.SetCellText(kAttrScopeTable, row, "");
    table_->AttrListChanged();
  } else if (column == kAttrScopeTable) {
    posted_ |= kPostAttrGrid;
    if (now == before) return;
    a->SetScopeTable(now);
    table_->AttrListChanged();
  }
}

void QvosTBGeneralPage::OnAttrGridActivated(long, long) {
  if (!Objects() || !table_->IsObjectTable()) QmrAssertFailedLine(kSource, 13);
}

void QvosTBGeneralPage::OnAttrGridClicked(long column, long row) {
  if (!Objects() || !table_->IsObjectTable()) QmrAssertFailedLine(kSource, 14);
  QvosColumn* a = AttrAt(row);
  if (!a) return;
  QvxcSpreadSheet& g = attrGrid_;
  if (column == kAttrNulls) {
    if (a->IsNotNull()) {
      a->SetNotNull(0);
      SetCheck(g, column, row, true);
    } else {
      a->SetNotNull(1);
      SetCheck(g, column, row, false);
    }
    table_->AttrListChanged();
  } else if (column == kAttrScoped) {
    if (a->GetDatatypeRef() != "REF") QmrAssertFailedLine(kSource, 15);
    // This has to be read before the two fields are cleared below. An attribute with a scope
    // schema gives false, so its box is emptied and both cells are disabled; one without a scope
    // gives true, so the box is checked and the cells open for input.
    const bool unscoped = a->GetScopeSchema().IsEmpty() && a->GetScopeTable().IsEmpty();
    SetCheck(g, column, row, unscoped);
    g.SetCellEnabled(kAttrScopeSchema, row, unscoped);
    g.SetCellEnabled(kAttrScopeTable, row, unscoped);
    a->SetScopeSchema("");
    a->SetScopeTable("");
    g.SetCellText(kAttrScopeSchema, row, "");
    g.SetCellText(kAttrScopeTable, row, "");
    table_->AttrListChanged();
  }
}

// ---- kinds, object types and page sets ----

void QvosTBGeneralPage::Revert(UINT clicked) {
  // A click has already moved the mark by the time SwitchKind refuses. kind_ still holds the
  // previous kind because it is assigned last, so it tells which button to mark again.
  CheckDlgButton(int(clicked), BST_UNCHECKED);
  CheckDlgButton(int(KindButton(kind_)), BST_CHECKED);
}

void QvosTBGeneralPage::ShowKind(int kind) {
  auto show = [&](UINT id, bool on) { GetDlgItem(int(id))->ShowWindow(on ? SW_SHOW : SW_HIDE); };
  show(IDC_TB_COLUMNGRID, kind == kRelational);
  show(IDC_TB_QUERY, kind == kFromQuery);
  for (UINT id : kObjectControls) show(id, kind == kObjectTable);
  // The caption names what the area below it holds.
  SetDlgItemText(IDC_TB_AREACAPTION, kind == kFromQuery ? "Query" : kind == kObjectTable ? "Attributes" : "Columns");
}

// Moves the page to another way of defining the table. Each branch leaves the old kind: it refuses
// if dependent settings exist, asks before discarding what was entered, clears it, and sets the
// object flag. Only then are the controls, kind_ and the page set changed, so an early return
// leaves the old kind intact once Revert has run.
void QvosTBGeneralPage::SwitchKind(int target, UINT clicked) {
  if (!IsDlgButtonChecked(int(clicked)) || target == kind_) return;
  QvosTable& t = *table_;
  bool update = target == kObjectTable;
  if (kind_ == kRelational) {
    if (t.ConstraintInfoDefined() || t.ClusterInfoDefined() || t.PartitionInfoDefined() || t.StorageInfoDefined() ||
        t.OptionInfoDefined() || t.LobsInfoDefined()) {
      Ask(6104, MB_OK | MB_ICONINFORMATION);
      Revert(clicked);
      return;
    }
    // The blank trailing row counts as one, so more than one row means at least one column would
    // be lost.
    if (columnGrid_.GetRowCount() > 1) {
      if (Ask(3406, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        Revert(clicked);
        return;
      }
      CWaitCursor wait;
      columnGrid_.RemoveAllRows();
      // The grid needs its blank row again, or there would be nowhere to type a first column if
      // the user returns to this kind.
      columnGrid_.InsertRow(0);
      FormatColumnRow(0, 0, 0);
      t.RemoveTableColumns();
      t.RemoveAllNestedTableInfo();
      // The removed columns may have included LOB columns, so the page set must be checked even
      // when the target is the query kind.
      update = true;
    }
    if (target == kObjectTable) t.SetIsObjectTable(1);
  } else if (kind_ == kFromQuery) {
    CString query;
    GetDlgItemText(IDC_TB_QUERY, query);
    if (!query.IsEmpty()) {
      if (Ask(3407, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        Revert(clicked);
        return;
      }
      CWaitCursor wait;
      // Clearing the edit control raises EN_CHANGE. The count keeps OnCommand from acting on it,
      // and the table's query text is cleared by the explicit call that follows.
      ++filling_;
      SetDlgItemText(IDC_TB_QUERY, "");
      --filling_;
      t.SetSubqueryText("");
    }
    if (target == kObjectTable) t.SetIsObjectTable(1);
    // Moving from a query to plain columns changes neither the object flag nor the LOB columns, so
    // the page set can stay as it is.
    update = target == kObjectTable;
  } else {
    if (!Objects() || !Creating()) QmrAssertFailedLine(kSource, 16);
    if (t.ConstraintInfoDefined() || t.StorageInfoDefined() || t.LobsInfoDefined()) {
      Ask(6104, MB_OK | MB_ICONINFORMATION);
      Revert(clicked);
      return;
    }
    if (t.ObjectTableInfoDefined()) {
      if (Ask(6103, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        Revert(clicked);
        return;
      }
      CWaitCursor wait;
      auto* schema = static_cast<CComboBox*>(GetDlgItem(IDC_TB_TYPESCHEMA));
      schema->SetCurSel(-1);
      t.SetObjectTableTypeSchema("");
      auto* type = static_cast<CComboBox*>(GetDlgItem(IDC_TB_OBJECTTYPE));
      type->ResetContent();
      t.SetObjectTableTypeName("");
      attrGrid_.RemoveAllRows();
      t.RemoveObjectTableAttrs();
      t.SetIsObjectTable(0);
      t.RemoveAllNestedTableInfo();
    } else {
      t.SetIsObjectTable(0);
    }
    // The object flag has been cleared in both branches above, and UpdatePageSet reads it to see
    // that the object layout is no longer wanted.
    update = true;
  }
  ShowKind(target);
  kind_ = target;
  if (update) UpdatePageSet();
}

void QvosTBGeneralPage::OnTypeSchemaChanged() {
  if (!Objects() || !Creating()) QmrAssertFailedLine(kSource, 17);
  QvosTable& t = *table_;
  t.RemoveAllLobStorages();
  if (t.ConstraintInfoDefined()) {
    Ask(6104, MB_OK | MB_ICONINFORMATION);
    auto* box = static_cast<CComboBox*>(GetDlgItem(IDC_TB_TYPESCHEMA));
    // The combo box already shows the new choice, so the stored schema is selected again.
    // SetCurSel does not send CBN_SELCHANGE, so this does not start the handler over.
    box->SetCurSel(box->FindStringExact(-1, t.GetObjectTableTypeSchema()));
    return;
  }
  t.SetObjectTableTypeSchema(ListText(IDC_TB_TYPESCHEMA));
  // A type name has no meaning in another schema, so it is cleared before FillObjectTypes looks
  // for it. The result is a fresh list with nothing selected and an empty attribute grid.
  t.SetObjectTableTypeName("");
  FillObjectTypes(t);
  attrGrid_.RemoveAllRows();
  t.RemoveObjectTableAttrs();
  t.RemoveAllNestedTableInfo();
  UpdatePageSet();
  GetDlgItem(IDC_TB_NESTED)->EnableWindow(!t.GetNestedTableList().IsEmpty());
}

void QvosTBGeneralPage::OnObjectTypeChanged() {
  if (!Objects() || !Creating()) QmrAssertFailedLine(kSource, 18);
  QvosTable& t = *table_;
  t.RemoveAllLobStorages();
  if (t.ConstraintInfoDefined()) {
    Ask(6104, MB_OK | MB_ICONINFORMATION);
    auto* box = static_cast<CComboBox*>(GetDlgItem(IDC_TB_OBJECTTYPE));
    box->SetCurSel(box->FindStringExact(-1, t.GetObjectTableTypeName()));
    return;
  }
  t.SetObjectTableTypeName(ListText(IDC_TB_OBJECTTYPE));
  // The rows hold pointers to the attributes, so they are removed before the attributes
  // themselves.
  attrGrid_.RemoveAllRows();
  t.RemoveObjectTableAttrs();
  t.RemoveAllNestedTableInfo();
  // Reads the attributes of the type named just above, so the name must be set first and the old
  // attributes must be gone.
  t.GetObjectTableAttrsFromType();
  FillAttrGrid();
  UpdatePageSet();
  OfferNestedTables(t.GetObjectTableTypeSchema() + "." + t.GetObjectTableTypeName(), "");
  // This comes after the offer because OfferNestedTables may have just added the entries that the
  // button depends on.
  GetDlgItem(IDC_TB_NESTED)->EnableWindow(!t.GetNestedTableList().IsEmpty());
}

// Looks up the attribute paths within a type and opens the dialog only if some are found. The
// prefix is the column's name for a relational column and empty for an object table, whose
// attributes sit at the top level.
void QvosTBGeneralPage::OfferNestedTables(const QvxnString& typeName, const QvxnString& prefix) {
  CStringList paths;
  {
    // The inner block ends the wait cursor before the modal dialog opens.
    CWaitCursor wait;
    QvosExtentObj::ExpandObjectAttributes(typeName, prefix, 1, paths, table_->GetSession(), 1, 0);
  }
  if (paths.IsEmpty()) return;
  table_->AddNestedTableInfo(paths);
  ShowNestedTableDialog();
}

void QvosTBGeneralPage::ShowNestedTableDialog() {
  QvosNestedTableDialog dialog(nullptr, table_);
  dialog.DoModal();
  table_->NestedTableInfoChanged();
}

// Compares the pages now in the sheet with those the table needs and swaps only the tail, leaving
// the earlier pages alone. The current layout is worked out from the page count alone, so adding a
// page to the sheet elsewhere would break the numbers used here.
void QvosTBGeneralPage::UpdatePageSet() {
  QvosTable& t = *table_;
  if (!t.IsAdvMode() || !t.IsRelease8()) return;
  QvoPropertySheet* sheet = GetPS();
  if (!sheet) return;
  const int n = sheet->GetPageCount();
  const bool creating = t.IsCreating() != 0;
  const bool partitioning = t.GetSession()->IsOptionSupported(0) != 0;
  // An object table has 3 pages, or 4 with the LOB page. Other tables have 6 or 7 when being
  // created with partitioning, and otherwise 5 or 6.
  const bool objShown = n == 3 || n == 4;
  const bool lobShown = n == 4 || (creating && partitioning ? n == 7 : n == 6);
  const bool objWanted = t.IsObjectTable() != 0;
  const bool lobWanted = t.AreLobColumns() > 0;
  int remove = -1, add = -1;
  // The kind already fits, so at most the last page comes or goes. An object table with 3 pages
  // that gains a LOB column adds one and ends with 4.
  if (objShown == objWanted) {
    remove = lobShown && !lobWanted ? 1 : 0;
    add = !lobShown && lobWanted ? 1 : 0;
  } else if (creating && !lobWanted) {
    if (!objShown) {
      // Relational to object: with partitioning and no LOB page, 6 - 4 + 1 = 3 pages. With the LOB
      // page shown it is 7 - 5 + 1 = 3.
      remove = (lobShown ? 4 : 3) + (partitioning ? 1 : 0);
      add = 1;
    } else {
      // Object to relational: from 4 pages with partitioning, 4 - 2 + 4 = 6. From 3 pages without
      // it, 3 - 1 + 3 = 5.
      remove = lobShown ? 2 : 1;
      add = 3 + (partitioning ? 1 : 0);
    }
  }
  QmrTrace("CurrNumPages: %d  NumToRemove: %d  NumToAdd: %d\n", n, remove, add);
  // Both counts are still -1 when the kind has changed but the table is not being created or has
  // LOB columns; the sheet is then left as it is.
  if (remove < 0 || add < 0) return;
  if (remove > 0) sheet->RemoveLastNPages(remove);
  // The first argument is the number of pages left after the removal, so it is also the index at
  // which the new ones begin. The removal must therefore come first.
  if (add > 0) sheet->AddNPages(n - remove, add);
}

// ---- the page's own controls ----

BOOL QvosTBGeneralPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  // While the page is filling itself, or has no table, messages go straight to the base class and
  // nothing is written to the table.
  if (!table_ || filling_) return QvoPropertyPage::OnCommand(wParam, lParam);
  QvosTable& t = *table_;
  CString text;
  if (code == EN_CHANGE && id == IDC_TB_NAME) {
    GetDlgItemText(IDC_TB_NAME, text);
    t.SetTableName(text);
  } else if (code == CBN_SELCHANGE && id == IDC_TB_SCHEMA) {
    t.SetTableSchema(ListText(IDC_TB_SCHEMA));
    // A cluster chosen under the old schema is dropped when the schema changes.
    if (!t.GetCluster().IsEmpty()) t.SetCluster("");
    t.SchemaChanged(1);
  } else if (code == CBN_SELCHANGE && id == IDC_TB_CLUSTER) {
    auto* box = static_cast<CComboBox*>(GetDlgItem(IDC_TB_CLUSTER));
    // Entry 0 stands for no cluster, so only an index above 0 yields a name; no selection also
    // gives an empty one.
    t.SetCluster(box->GetCurSel() > 0 ? ListText(IDC_TB_CLUSTER) : CString());
  } else if (code == EN_CHANGE && id == IDC_TB_QUERY) {
    GetDlgItemText(IDC_TB_QUERY, text);
    t.SetSubqueryText(text);
  } else if (code == CBN_SELCHANGE && id == IDC_TB_TABLESPACE) {
    auto* box = static_cast<CComboBox*>(GetDlgItem(IDC_TB_TABLESPACE));
    // The first entry is the text "<Default>", which must not be stored as a name. While creating,
    // index 0 becomes an empty tablespace.
    t.SetTablespace(t.IsCreating() && box->GetCurSel() == 0 ? CString() : ListText(IDC_TB_TABLESPACE));
  } else if (code == BN_CLICKED && id == IDC_TB_RELATIONAL) {
    SwitchKind(kRelational, id);
  } else if (code == BN_CLICKED && id == IDC_TB_FROMQUERY) {
    SwitchKind(kFromQuery, id);
  } else if (code == BN_CLICKED && id == IDC_TB_OBJECTTABLE) {
    SwitchKind(kObjectTable, id);
  } else if (code == CBN_SELCHANGE && id == IDC_TB_TYPESCHEMA) {
    OnTypeSchemaChanged();
  } else if (code == CBN_SELCHANGE && id == IDC_TB_OBJECTTYPE) {
    OnObjectTypeChanged();
  } else if (code == BN_CLICKED && id == IDC_TB_NESTED) {
    if (!Objects()) QmrAssertFailedLine(kSource, 19);
    ShowNestedTableDialog();
  } else {
    return QvoPropertyPage::OnCommand(wParam, lParam);
  }
  // Reached only by messages handled above. SwitchKind and the type handlers may have refused the
  // change, so the table is asked for its state instead of assuming a modification.
  SetModified(t.IsModified());
  return TRUE;
}
