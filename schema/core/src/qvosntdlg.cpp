/*
 * Lists a table's nested table items in a two-column grid and writes changes of the storage table
 * name back into them. OnInitDialog lays out the grid, connects its text event and fills the rows;
 * each row carries the pointer of its item, and that pointer is how an edit finds the item again.
 * The items stay the property of the table, so the table and its list must outlive the open
 * dialog. An edit reaches the item as soon as the grid reports it, before a button is pressed.
 */
#include "qvos/qvosntdlg.h"

#include "plat/admin/qvxadbapp.h"
#include "plat/admin/qvxnstring.h"
#include "plat/admin/qvxxcoreutility.h"
#include "plat/ui/messagebox.h"
#include "qvos/qvosnestedtableitem.h"
#include "qvos/qvostable.h"
#include "qvosgridfont.h"

namespace {

constexpr UINT kHelpIndex = 3;  // the framework's help index

CString Heading(UINT number) {
  QvxnString s;
  s.LoadMessage(number, "QVS", 0);
  return s;
}

}  // namespace

// The table may be null: the grid then stays empty and the first heading uses message 1100.
QvosNestedTableDialog::QvosNestedTableDialog(CWnd* parent, QvosTable* table)
    : CDialog(IDD_NESTED_TABLES, parent), table_(table) {}

QvosNestedTableDialog::~QvosNestedTableDialog() = default;

BOOL QvosNestedTableDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  grid_.Attach(this, IDC_NT_GRID);
  grid_.SetUp(2, 0);
  qvos::detail::ClientFont(grid_);
  grid_.SetRowHeaderWidth(0);
  grid_.SetColumnKind(0, CMmtx::kText);
  grid_.SetColumnSetting(0, 2, 1);
  grid_.SetColumnHeading(0, Heading(table_ && table_->IsObjectTable() ? 6107 : 1100));
  grid_.SetColumnWidth(0, 11);
  grid_.SetColumnKind(1, CMmtx::kText);
  grid_.SetColumnSetting(1, 2, 1);
  grid_.SetColumnHeading(1, Heading(6106));
  grid_.SetColumnWidth(1, 12);
  CMmtx::Events events;
  // The handler captures this, so the grid may raise the event only while the dialog exists.
  events.textChanged = [this](long c, long r, CString* o, CString* n) { OnTextChanged(c, r, o, n); };
  grid_.SetEvents(events);
  FillGrid();
  return TRUE;
}

// Row r shows the r-th list entry because r advances together with the list position. Old rows go
// first, so a second call does not double them.
void QvosNestedTableDialog::FillGrid() {
  grid_.RemoveAllRows();
  if (!table_) return;
  long r = 0;
  CObList& entries = table_->GetNestedTableList();
  for (POSITION pos = entries.GetHeadPosition(); pos; ++r) {
    auto* entry = static_cast<QvosNestedTableItem*>(entries.GetNext(pos));
    grid_.InsertRow(r);
    // The pointer travels as an integer; OnTextChanged casts it back to the same type.
    grid_.SetRowItem(r, reinterpret_cast<intptr_t>(entry));
    grid_.SetCellText(0, r, entry->m_column);
    grid_.SetCellEditable(0, r, false);
    grid_.SetCellText(1, r, entry->m_storageTable);
    // The storage name can be typed only for an item that is still new; an item the table was
    // loaded with shows it read-only.
    grid_.SetCellEditable(1, r, entry->IsNew() != 0);
  }
}

void QvosNestedTableDialog::OnTextChanged(long column, long row, CString* oldText, CString* newText) {
  // Only column 1 can hold an edit. Equal texts are dropped, so a repeated event writes nothing.
  if (column != 1 || !oldText || !newText || *oldText == *newText) return;
  auto* entry = reinterpret_cast<QvosNestedTableItem*>(grid_.GetRowItem(row));
  if (entry) entry->m_storageTable = *newText;
}

BOOL QvosNestedTableDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (code == BN_CLICKED && id == IDC_NT_OK) {
    OnOK();
    return TRUE;
  }
  if (code == BN_CLICKED && id == IDC_NT_CANCEL) {
    OnCancel();
    return TRUE;
  }
  if (code == BN_CLICKED && id == IDC_NT_HELP) {
    plat::ui::RecordHelpRequest({std::string(), kHelpIndex, 0});
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}
