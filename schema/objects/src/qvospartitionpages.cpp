/*
 * Gives the partition pages of tables and indexes one shared behaviour for filling, enabling and
 * reading their controls. Functions get the page and the partition as arguments and keep no state
 * between calls. The tablespace box is filled and read by a pair of functions that both rely on
 * the default entry standing first. The enabling functions derive from the partition's state which
 * controls accept input.
 */
#include "qvospartitionpages.h"

#include <string>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxadbapp.h"
#include "plat/admin/qvxxcoreutility.h"
#include "plat/ui/messagebox.h"
#include "qvos/qvospatg.h"
#include "qvos/qvosquery.h"
#include "qvos/qvostbpa.h"
#include "qvosgridfont.h"

namespace qvos::partpage {

namespace {

constexpr UINT kMsgColumn = 6023, kMsgDatatype = 3509, kMsgHighValue = 6024;
constexpr const char* kDefault = "<Default>";

}  // namespace

CString Msg(UINT number, const char* facility) {
  QvxnString s;
  s.LoadMessage(number, facility, 0);
  return s;
}

// A control the window does not have is skipped, so one list of ids can serve dialogs that differ
// in their controls.
void Enable(CWnd* w, UINT id, BOOL on) {
  if (CWnd* item = w->GetDlgItem(int(id))) item->EnableWindow(on);
}

void EnablePartitionButtons(CWnd* page, BOOL on) {
  Enable(page, IDC_PA_EDITPART, on);
  Enable(page, IDC_PA_REMOVEPART, on);
}

// The old selection is cleared first, as SelectRow alone is not relied on to replace it.
void SelectOnly(QvxcSpreadSheet& grid, long row) {
  grid.ClearSelection();
  grid.SelectRow(row);
}

void Show(CWnd* w, UINT id, BOOL on) {
  if (CWnd* item = w->GetDlgItem(int(id))) item->ShowWindow(on ? SW_SHOW : SW_HIDE);
}

// The cast is unchecked: the id must belong to a combo box.
CComboBox* Combo(CWnd* w, UINT id) { return static_cast<CComboBox*>(w->GetDlgItem(int(id))); }

CListBox* List(CWnd* w, UINT id) { return static_cast<CListBox*>(w->GetDlgItem(int(id))); }

void Tell(const std::string& text) {
  plat::ui::MessageBoxRequest box;
  box.text = text;
  box.style = MB_OK;
  plat::ui::ShowMessageBox(box);
}

CString SelectedText(CComboBox* box) {
  CString text;
  if (box->GetCurSel() >= 0) box->GetLBText(box->GetCurSel(), text);
  return text;
}

// Must run before rows are inserted, since it attaches the grid and creates its three columns. The
// caller's callback is moved into the grid's events and can fire from then on, also for changes
// made by code, so the caller has to tell those apart.
void SetUpHighValueGrid(CWnd* page, QvxcSpreadSheet& g,
                        std::function<void(long column, long row, CString* old, CString* now)> textChanged) {
  g.Attach(page, IDC_PG_GRID);
  g.SetUp(3, 0);
  qvos::detail::ClientFont(g);
  g.SetRowHeaderWidth(20);
  const UINT headings[] = {kMsgColumn, kMsgDatatype, kMsgHighValue};
  for (long c = 0; c < 3; ++c) {
    g.SetColumnKind(c, CMmtx::kText);
    g.SetColumnHeading(c, Msg(headings[c]));
    g.SetColumnWidth(c, 10);
  }
  CStringArray maxvalue;
  maxvalue.Add("MAXVALUE");
  g.SetColumnList(kValueColumn, maxvalue);
  CMmtx::Events e;
  e.textChanged = std::move(textChanged);
  g.SetEvents(e);
}

// The default entry is added before the query, so it is present and selected even if the query
// fails. A tablespace of the partition that is not in the list also leaves the default selected.
void FillTablespaceBox(CWnd* page, QvosPartition& p) {
  CComboBox* ts = Combo(page, IDC_PG_TABLESPACE);
  ts->ResetContent();
  ts->AddString(kDefault);
  try {
    auto rows = qvos::Query(p.GetSession(), "TablespaceInfo", {});
    for (int r = 0; rows && r < rows->NumRows(); ++r) ts->AddString(CString(rows->GetItem(r, 0)));
  } catch (const COleDispatchException& ex) {
    QmrTrace("The tablespace list stays as filled: %s\n", ex.m_strDescription.c_str());
  }
  ts->SetCurSel(0);
  if (!p.GetTablespace().IsEmpty()) {
    const int at = ts->FindStringExact(-1, p.GetTablespace());
    if (at >= 0) ts->SetCurSel(at);
  }
}

void SelectTablespace(CWnd* page, QvosPartition& p) {
  CComboBox* ts = Combo(page, IDC_PG_TABLESPACE);
  const int sel = ts->GetCurSel();
  // Without a selection the partition keeps its tablespace.
  if (sel < 0) return;
  // "<Default>" names no tablespace, for a new partition and an existing one alike.
  p.SetTablespace(sel == 0 ? QvxnString() : QvxnString(SelectedText(ts)));
}

void EnableGeneralControls(CWnd* page, QvxcSpreadSheet& grid, const QvosPartition& p, const QvxnString& owner,
                           const QvxnString& parent) {
  Enable(page, IDC_PG_TSLABEL, TRUE);
  Enable(page, IDC_PG_TABLESPACE, TRUE);
  // A bound can be entered only while the partition does not exist yet or is being split off.
  const bool editable = p.IsCreating() || p.IsSplit() || p.IsNew();
  for (long r = 0; r < grid.GetRowCount(); ++r) {
    grid.SetCellEditable(kValueColumn, r, editable);
    // The value of an existing partition is shown as plain text.
    if (!editable) grid.SetCellPlain(kValueColumn, r);
  }
  const bool creating = p.IsCreating() != FALSE;
  Enable(page, IDC_PG_OWNER, creating && !p.IsPATemporary());
  Enable(page, IDC_PG_OBJECT, creating && !p.IsPATemporary());
  if (creating && p.IsPATemporary()) {
    // A working copy in its owner's sheet names only its own table or index.
    CComboBox* ownerBox = Combo(page, IDC_PG_OWNER);
    ownerBox->ResetContent();
    // AddString returns the index of the new entry, which is then selected; the box holds just
    // this one name.
    ownerBox->SetCurSel(ownerBox->AddString(owner));
    CComboBox* parentBox = Combo(page, IDC_PG_OBJECT);
    parentBox->ResetContent();
    parentBox->SetCurSel(parentBox->AddString(parent));
  }
  for (UINT id : {IDC_PG_STATSLABEL1, IDC_PG_STATSLABEL2, IDC_PG_BLOCKSLABEL, IDC_PG_BLOCKS}) Show(page, id, !creating);
  // The row count field stays visible but disabled during creation, while the labels and the block
  // count are hidden.
  Enable(page, IDC_PG_ROWS, !creating);
}

// Doubles inner quotes and adds outer ones for character columns: A'B becomes 'A''B'. MAXVALUE has
// to stay bare, because in quotes it would be an ordinary string; the comparison is exact, so
// maxvalue in lower case is quoted.
QvxnString TypedBound(const CString& text, bool character) {
  // Any other bound is checked as a literal when the partition commits.
  if (!character || text == "MAXVALUE") return QvxnString(text);
  std::string quoted = "'";
  for (char ch : text.str()) quoted += ch == '\'' ? std::string("''") : std::string(1, ch);
  return QvxnString(quoted + "'");
}

void TakeName(CWnd* page, QvosPartition* partition) {
  if (!partition) return;
  CString name;
  page->GetDlgItemText(IDC_PG_NAME, name);
  partition->SetName(name);
}

void EnableStorageDialog(CWnd* dialog, const QvosExtentObj* object, int e) {
  const BOOL c = object && object->IsCreating();
  // The dialog has no group boxes (9731-9733) to follow.
  for (UINT id : {9709, 9710, 9711, 9712, 9705, 9707, 9708, 9728, 9726}) Enable(dialog, id, e);
  // These three need both the caller's enable flag and an object still being created. Without an
  // object they are disabled.
  for (UINT id : {9706, 9729, 9727}) Enable(dialog, id, e && c);
}

// Does nothing unless the partition is a split copy with a known source. The message text serves
// as the format and receives the source's name.
void ShowSplitNote(CWnd* page, const QvosPartition& partition, const QvosPartition* splitParent) {
  constexpr UINT kMsgSplitFrom = 6056;
  if (!partition.IsSplit() || !splitParent) return;
  CString note;
  note.Format(Msg(kMsgSplitFrom), splitParent->GetPartName().str().c_str());
  page->SetDlgItemText(IDC_PG_SPLITNOTE, note);
}

// Hands the row back unchanged. A row of 0 or more leaves the buttons as they are; enabling them
// is up to the caller.
long ChosenPartitionRow(CWnd* page, long row) {
  if (row < 0) {
    Enable(page, IDC_PA_EDITPART, FALSE);
    Enable(page, IDC_PA_REMOVEPART, FALSE);
  }
  return row;
}

}  // namespace qvos::partpage
