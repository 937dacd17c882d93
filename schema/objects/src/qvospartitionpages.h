// What the partition pages do the same way. For the partitioning pages of
// tables and indexes and the partitions' own pages: the control helpers and
// an automation failure shown as a message. For the pages of a table
// partition's and an index partition's sheets: the high-value grid, the
// tablespace box, the enabling of the general page, a typed bound, the
// partition's name taken on leaving, and the block-item dialog's enabling.
#pragma once

#include <functional>
#include <string>

#include "plat/admin/qvxcspreadsheet.h"
#include "plat/admin/qvxnstring.h"
#include "plat/ole/coledispatchexception.h"
#include "plat/ui/controls.h"
#include "qvos/qvospartition.h"

namespace qvos::partpage {

// The grid column that holds the bound.
constexpr long kValueColumn = 2;

CString Msg(UINT number, const char* facility = "QVS");
void Enable(CWnd* w, UINT id, BOOL on);
// The partition list's edit and remove buttons, which follow its selection.
void EnablePartitionButtons(CWnd* page, BOOL on);
// One row of the partition grid, selected alone.
void SelectOnly(QvxcSpreadSheet& grid, long row);
// The partitioning page's chosen row; with none (-1) its edit and remove
// buttons are disabled.
long ChosenPartitionRow(CWnd* page, long row);
void Show(CWnd* w, UINT id, BOOL on);
CComboBox* Combo(CWnd* w, UINT id);
CListBox* List(CWnd* w, UINT id);
CString SelectedText(CComboBox* box);
// A message box with text and OK.
void Tell(const std::string& text);

// Runs body; an automation failure is shown as its description.
template <class F>
void Reported(F&& body) {
  try {
    body();
  } catch (const COleDispatchException& ex) {
    Tell(ex.m_strDescription);
  }
}

// Column, datatype and bound headings, MAXVALUE offered for the bound, the
// grid's font; textChanged is the grid's event of a new cell text.
void SetUpHighValueGrid(CWnd* page, QvxcSpreadSheet& grid,
                        std::function<void(long column, long row, CString* old, CString* now)> textChanged);

// One bound's row: its column and datatype fixed, its value as it stands.
template <class HighValue>
void ShowHighValueRow(QvxcSpreadSheet& grid, long row, HighValue* hv) {
  grid.InsertRow(row);
  grid.SetRowItem(row, reinterpret_cast<intptr_t>(hv));
  grid.SetCellText(0, row, hv->m_column);
  grid.SetCellEditable(0, row, false);
  grid.SetCellText(1, row, hv->m_datatype);
  grid.SetCellEditable(1, row, false);
  grid.SetCellText(kValueColumn, row, hv->m_value);
}

// "<Default>" and the server's tablespaces, the partition's own chosen.
void FillTablespaceBox(CWnd* page, QvosPartition& partition);
// The chosen tablespace into the partition; "<Default>" names none.
void SelectTablespace(CWnd* page, QvosPartition& partition);

// The general page's enabling: bounds editable only while creating or
// splitting, owner and parent chosen only for a partition created on its
// own, the statistics only for an existing one.
void EnableGeneralControls(CWnd* page, QvxcSpreadSheet& grid, const QvosPartition& partition, const QvxnString& owner,
                           const QvxnString& parent);

// A typed bound as it is kept: a character bound one quoted literal
// whatever was typed (each quote inside doubled), any other as typed.
QvxnString TypedBound(const CString& text, bool character);

// The name field's text as the partition's name.
void TakeName(CWnd* page, QvosPartition* partition);

// The block-item dialog of a partition's storage page.
void EnableStorageDialog(CWnd* dialog, const QvosExtentObj* object, int enable);

// The note of a split copy on its general page: the partition it is split from.
void ShowSplitNote(CWnd* page, const QvosPartition& partition, const QvosPartition* splitParent);

}  // namespace qvos::partpage
