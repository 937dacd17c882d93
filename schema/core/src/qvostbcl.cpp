/*
 * Runs the property page that ties a table to a cluster: a combo box names the cluster, and a
 * two-column grid pairs the cluster's key columns with columns of the table. For a table being
 * created, choosing a cluster stores it in the table and reloads the key columns into keys_; edits
 * in the grid then write the pairing into the table's columns. For an existing table the box is
 * disabled and the grid shows the stored pairing, not editable. The counter filling_ is raised
 * while the page fills itself, so that those changes do not count as the user's.
 */
#include "qvos/qvostbcl.h"

#include <exception>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxadbapp.h"
#include "plat/admin/qvxxcoreutility.h"
#include "plat/sql/cowubses.h"
#include "plat/ui/cframewnd.h"
#include "plat/ui/controls.h"
#include "plat/ui/messagebox.h"
#include "qvos/qvoscolumn.h"
#include "qvos/qvosquery.h"
#include "qvos/qvostable.h"
#include "qvosgridfont.h"
#include "qvospagesupport.h"

using qvos::pagesupport::Msg;
using qvos::pagesupport::ShowText;

namespace {

// Goes into QmrAssertFailedLine with a number that differs at each call in this source, so the
// pair identifies the check that failed.
constexpr const char* kSource = "QVOSTBCL";

}  // namespace

QvosTBClusterPage::QvosTBClusterPage() : QvoPropertyPage(IDD_TB_CLUSTER) {}

QvosTBClusterPage::QvosTBClusterPage(QvosTable* table) : QvoPropertyPage(IDD_TB_CLUSTER), table_(table) {}

QvosTBClusterPage::~QvosTBClusterPage() = default;

void QvosTBClusterPage::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  // Becomes null when the object is not a QvosTable, which is why the entry points test table_
  // before using it.
  table_ = dynamic_cast<QvosTable*>(object);
}

// Runs the body and keeps the two handled kinds of exception on this page: a dispatch error is
// shown to the user, a standard exception is traced and asserted. Whatever the body did before the
// throw stays done.
template <class F>
void QvosTBClusterPage::Guarded(F&& body) {
  try {
    body();
  } catch (const COleDispatchException& e) {
    ShowText(e.m_strDescription);
  } catch (const std::exception& e) {
    QmrTrace("The cluster page: %s\n", e.what());
    QmrAssertFailedLine(kSource, 1);
  }
}

// Splits the width beside the row header between the columns; the table column takes the odd
// pixel. With 301 pixels the key column gets 150 and the table column 151.
void QvosTBClusterPage::ComputeClusterColumnWidths() {
  CRect rect;
  grid_.GetWindowRect(&rect);
  const int w = rect.Width() - grid_.GetRowHeaderWidth();
  width1_ = w / 2;
  width0_ = w - width1_;
  scrollBarWidth_ = GetSystemMetrics(SM_CXVSCROLL);
}

BOOL QvosTBClusterPage::OnInitDialog() {
  // The grid exists before the base fills the page (InitializeDialog).
  ++filling_;
  QvxcSpreadSheet& g = grid_;
  g.Attach(this, IDC_TBCL_GRID);
  g.SetUp(2, 1);
  qvos::detail::ClientFont(g);
  g.SetRowHeaderWidth(20);
  g.SetGridSetting(6, 0);
  ComputeClusterColumnWidths();
  g.SetColumnKind(kKeyColumn, CMmtx::kText);
  g.SetColumnHeading(kKeyColumn, Msg(3512));
  g.SetColumnPixelWidth(kKeyColumn, short(width1_));
  if (table_ && !table_->GetCluster().IsEmpty()) {
    LoadClusterKeyColumns();
    for (long i = 0; i < keys_.GetSize(); ++i) {
      // Rows the grid already has are reused. With one row present, three keys insert rows 1 and
      // 2.
      if (i >= g.GetRowCount()) g.InsertRow(i);
      g.SetCellText(kKeyColumn, i, keys_.GetAt(int(i)));
      g.SetCellEditable(kKeyColumn, i, false);
    }
  }
  g.SetColumnKind(kTableColumn, CMmtx::kText);
  g.SetColumnHeading(kTableColumn, Msg(3555));
  g.SetColumnSetting(kTableColumn, 2, 1);
  if (table_) FillTableColumnList();
  g.SetColumnPixelWidth(kTableColumn, short(width0_));
  CMmtx::Events e;
  e.textChanged = [this](long c, long r, CString* o, CString* n) {
    OnGridTextChanged(c, r, o, n);
    // OnGridTextChanged sets posted_; the deferred grid work runs here, after the handler has
    // finished reading the cells.
    if (posted_) grid_.RunDeferred();
    posted_ = 0;
    if (table_ && !filling_) SetModified(table_->IsModified());
  };
  e.editEnded = [this](long c, long r, CString* t) { OnGridEditEnded(c, r, t); };
  e.scrollBarShown = [this](bool shown) { OnGridScrollBar(shown); };
  e.columnResized = [this](long c, short w) { OnGridColumnResized(c, w); };
  g.SetEvents(e);
  --filling_;
  QvoPropertyPage::OnInitDialog();
  return TRUE;
}

void QvosTBClusterPage::InitializeDialog() {
  if (!table_) return;
  // A counter rather than a flag, so that nested fills do not end the outer one early.
  ++filling_;
  Guarded([&] { FillClusterBox(); });
  --filling_;
}

BOOL QvosTBClusterPage::OnSetActive() {
  if (!QvoPropertyPage::OnSetActive()) return FALSE;
  if (!table_ || !table_->IsSchemaChanged()) return TRUE;
  // The flag is cleared for an existing table too, although just a table being created has its
  // cluster list and grid reloaded.
  table_->SchemaChanged(0);
  if (table_->IsCreating()) {
    ++filling_;
    Guarded([&] { FillClusterBox(); });
    RefreshClusterGrid();
    --filling_;
  }
  return TRUE;
}

// Fills the box in one of two ways. A table being created gets the "no cluster" entry at index 0
// followed by the schema's clusters; OnCommand relies on that index 0. An existing table gets a
// single entry in a disabled box.
void QvosTBClusterPage::FillClusterBox() {
  QvosTable& t = *table_;
  auto* box = static_cast<CComboBox*>(GetDlgItem(IDC_TBCL_CLUSTER));
  box->ResetContent();
  if (t.IsCreating()) {
    box->AddString(Msg(3500));
    auto rows = qvos::Query(t.GetSession(), "ClusterList", {t.GetSchemaName()});
    for (int r = 0; rows && r < rows->NumRows(); ++r) box->AddString(rows->GetItem(r, 0).c_str());
    if (!t.GetCluster().IsEmpty()) {
      // A cluster that is missing from the list gives -1, which leaves the box without a
      // selection.
      box->SetCurSel(box->FindStringExact(-1, t.GetCluster()));
    } else {
      grid_.RemoveAllRows();
      keys_.RemoveAll();
      box->SetCurSel(0);
    }
    return;
  }
  box->AddString(t.GetCluster().IsEmpty() ? Msg(3500) : CString(t.GetCluster()));
  box->SetCurSel(0);
  box->EnableWindow(FALSE);
  ShowClusterMapping();
}

// Lists the stored pairs in the order of the table's columns. The row number advances just for
// columns that have a cluster column: if the first and third of three are paired, they fill rows 0
// and 1.
void QvosTBClusterPage::ShowClusterMapping() {
  QvxcSpreadSheet& g = grid_;
  g.RemoveAllRows();
  if (table_->GetCluster().IsEmpty()) return;
  long r = 0;
  for (POSITION pos = table_->GetFirstColumnPos(); pos;) {
    QvosColumn* c = table_->GetNextColumn(pos);
    if (c->GetClusterColumnName().IsEmpty()) continue;
    g.InsertRow(r);
    g.SetCellText(kKeyColumn, r, c->GetClusterColumnName());
    g.SetCellPlain(kTableColumn, r);
    g.SetCellText(kTableColumn, r, c->GetColumnName());
    g.SetCellEditable(kKeyColumn, r, false);
    g.SetCellEditable(kTableColumn, r, false);
    if (!QvxcSpread::SetRowIndicatorBitmapByIndex(g, r, CMmtx::kRowMarked)) QmrAssertFailedLine(kSource, 2);
    ++r;
  }
}

void QvosTBClusterPage::RefreshClusterGrid() {
  QvxcSpreadSheet& g = grid_;
  g.RemoveAllRows();
  keys_.RemoveAll();
  if (!table_->GetCluster().IsEmpty()) LoadClusterKeyColumns();
  for (long r = 0; r < keys_.GetSize(); ++r) {
    g.InsertRow(r);
    g.SetCellText(kKeyColumn, r, keys_.GetAt(int(r)));
    g.SetCellEditable(kKeyColumn, r, false);
    if (!QvxcSpread::SetRowIndicatorBitmapByIndex(g, r, CMmtx::kRowMarked)) QmrAssertFailedLine(kSource, 3);
  }
  FillTableColumnList();
}

// Reads the key column names in the order the query returns them, which becomes the row order and
// the cluster column index. The old names go first, so a failed query cannot leave another
// cluster's keys behind. A null session selects the "2M" action.
void QvosTBClusterPage::LoadClusterKeyColumns() {
  keys_.RemoveAll();
  CoWubSes* session = table_->GetSession();
  Guarded([&] {
    auto rows = qvos::Query(session, session && session->GetDBA() ? "GetClusterColumnList" : "GetClusterColumnList2M",
                            {table_->GetSchemaName(), table_->GetCluster()});
    for (int r = 0; rows && r < rows->NumRows(); ++r) keys_.Add(CString(rows->GetItem(r, 0)));
  });
}

void QvosTBClusterPage::FillTableColumnList() {
  CStringArray names;
  for (POSITION pos = table_->GetFirstColumnPos(); pos;)
    names.Add(CString(table_->GetNextColumn(pos)->GetColumnName()));
  grid_.SetColumnList(kTableColumn, names);
}

BOOL QvosTBClusterPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (!table_ || filling_ || id != IDC_TBCL_CLUSTER || code != CBN_SELCHANGE)
    return QvoPropertyPage::OnCommand(wParam, lParam);
  auto* box = static_cast<CComboBox*>(GetDlgItem(IDC_TBCL_CLUSTER));
  const int at = box->GetCurSel();
  CString name;
  // Index 0 and "no selection" (-1) both leave the name empty, which takes the table out of its
  // cluster.
  if (at > 0) box->GetLBText(at, name);
  table_->SetCluster(name);
  RefreshClusterGrid();
  SetModified(table_->IsModified());
  return TRUE;
}

// ---- the grid's events ----

void QvosTBClusterPage::OnGridTextChanged(long column, long row, CString* oldText, CString* newText) {
  if (column != kTableColumn || !oldText || !newText) return;
  posted_ = 1;
  if (*oldText == *newText) return;
  QvosTable& t = *table_;
  // The whole pairing is rebuilt on each change: every column loses its index, then each row
  // assigns its own. With keys K1 and K2 beside columns A and B, A gets index 0 and B index 1.
  // Rows that name no column of the table are skipped, and a column named twice keeps the later
  // row.
  for (POSITION pos = t.GetFirstColumnPos(); pos;) t.GetNextColumn(pos)->SetClusterColumnIdx(-1);
  for (long r = 0; r < keys_.GetSize() && r < grid_.GetRowCount(); ++r) {
    QvosColumn* c = t.GetColumn(grid_.GetCellText(kTableColumn, r));
    if (!c) continue;
    c->SetClusterColumnName(grid_.GetCellText(kKeyColumn, r));
    c->SetClusterColumnIdx(int(r));
  }
  (void)row;
  t.ColumnChanged();
}

void QvosTBClusterPage::OnGridEditEnded(long column, long row, CString* text) {
  if (column == kTableColumn && row == grid_.GetRowCount() - 1 && text && !text->IsEmpty()) grid_.SetGridSetting(82, 1);
}

void QvosTBClusterPage::OnGridScrollBar(bool shown) {
  // A repeated notice must be ignored, or the widths would shrink or grow a second time. For a
  // 17-pixel bar the key column gives up 8 and the table column 9, and hiding the bar returns the
  // same amounts.
  if (int(shown) == scrollBarShown_) return;
  scrollBarShown_ = shown;
  const int b = scrollBarWidth_, h = b / 2;
  if (shown) {
    width1_ -= h;
    width0_ -= b - h;
  } else {
    width1_ += h;
    width0_ += b - h;
  }
  grid_.SetColumnPixelWidth(kTableColumn, short(width0_));
  grid_.SetColumnPixelWidth(kKeyColumn, short(width1_));
}

void QvosTBClusterPage::OnGridColumnResized(long column, short width) {
  if (column == kKeyColumn) {
    // The other column takes up the difference, so the sum stays the same; it must be computed
    // before the old width is overwritten. Dragging the key column from 150 to 100 turns 151 into
    // 201.
    width0_ += width1_ - width;
    width1_ = width;
    grid_.SetColumnPixelWidth(kTableColumn, short(width0_));
  } else if (column == kTableColumn) {
    width1_ += width0_ - width;
    width0_ = width;
    grid_.SetColumnPixelWidth(kKeyColumn, short(width1_));
  } else {
    QmrAssertFailedLine(kSource, 4);
  }
}
