/*
 * Edits one index in place through a property page: name, schema, tablespace, kind, flags, base
 * table or cluster, and key columns picked in a grid. InitializeDialog copies the index into the
 * controls; OnCommand and the grid events write user changes back and then pass IsModified to
 * SetModified. The lists build on each other, so the base schema must be set before FillBaseList
 * and the base before FillGrid. Key order lives in the index's column list, which the grid mirrors
 * in position cells and row items. The filling_ counter keeps the page's own filling from being
 * taken for user input.
 */
#include "qvos/qvosixpg.h"

#include <algorithm>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxadbapp.h"
#include "plat/admin/qvxxcoreutility.h"
#include "plat/ole/coledispatchexception.h"
#include "plat/sql/cowubses.h"
#include "plat/ui/cframewnd.h"
#include "plat/ui/controls.h"
#include "qvos/qvosindex.h"
#include "qvos/qvosquery.h"
#include "qvosgridfont.h"

namespace {

constexpr const char* kSource = "qvosixpg";
// These strings are both the entries of the kind list and the values stored with SetIndexType, so
// the comparison with GetIndexType relies on them staying equal.
constexpr const char* kGlobal = "GLOBAL";
constexpr const char* kLocal = "LOCAL";

CString Msg(UINT number) {
  QvxnString m;
  m.LoadMessage(number, "QVS", 0);
  return m;
}

void Enable(CWnd* w, UINT id, BOOL on) { w->GetDlgItem(int(id))->EnableWindow(on); }
void Show(CWnd* w, UINT id, BOOL on) { w->GetDlgItem(int(id))->ShowWindow(on ? SW_SHOW : SW_HIDE); }
CComboBox* Combo(CWnd* w, UINT id) { return static_cast<CComboBox*>(w->GetDlgItem(int(id))); }
BOOL Checked(const CWnd* w, UINT id) { return w->IsDlgButtonChecked(int(id)) == BST_CHECKED; }
void Check(CWnd* w, UINT id, BOOL on) { w->CheckDlgButton(int(id), on ? BST_CHECKED : BST_UNCHECKED); }

// With no selection GetCurSel is negative, the text is not fetched and the result is an empty
// string.
CString Selected(CWnd* w, UINT id) {
  CComboBox* box = Combo(w, id);
  CString text;
  if (box->GetCurSel() >= 0) box->GetLBText(box->GetCurSel(), text);
  return text;
}

// Gives 0 for a null object, no session or a closed connection, so each "at least version n" test
// on the page then fails. The three parts are needed for the call but dropped; the tests use the
// return value.
int VersionCode(QvoSessObject* o) {
  CoWubSes* s = o ? o->GetSession() : nullptr;
  if (!s || !s->IsConnected()) return 0;
  short major = 0, minor = 0, patch = 0;
  return s->GetVersion(&major, &minor, &patch);
}

bool Option(QvoSessObject* o, short option) {
  CoWubSes* s = o ? o->GetSession() : nullptr;
  return s && s->IsConnected() && s->IsOptionSupported(option);
}

// 1-based position of name in the list, 0 when absent.
int PositionOf(const CStringList& list, const CString& name) {
  int at = 1;
  // GetNext returns the current entry and moves pos on, so the loop header steps just the counter.
  // For the list A, B, C the name C gives 3; with duplicates the first match wins.
  for (POSITION pos = list.GetHeadPosition(); pos; ++at)
    if (list.GetNext(pos) == name) return at;
  return 0;
}

}  // namespace

QvosIXGeneralPage::QvosIXGeneralPage(QvosIndex* index) : QvoPropertyPage(IDD_IX_GENERAL), index_(index) {}

QvosIXGeneralPage::~QvosIXGeneralPage() = default;

void QvosIXGeneralPage::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  // An object of another type gives null here, which InitializeDialog, OnCommand and OnGridClicked
  // test before they use the index.
  index_ = dynamic_cast<QvosIndex*>(object);
}

BOOL QvosIXGeneralPage::OnKillActive() { return QvoPropertyPage::OnKillActive(); }

BOOL QvosIXGeneralPage::OnInitDialog() {
  // The grid exists before the base fills the page (InitializeDialog).
  if (VersionCode(index_) < 3) {
    Check(this, IDC_IX_UNIQUE, FALSE);
    Check(this, IDC_IX_RECOVERABLE, FALSE);
    // InitializeDialog repeats the version test before it touches the unique and recoverable
    // boxes, so on an older server they stay cleared and disabled.
    for (UINT id : {IDC_IX_UNIQUE, IDC_IX_SORT, IDC_IX_RECOVERABLE}) Enable(this, id, FALSE);
  }
  if (!Option(index_, 4)) {
    Check(this, IDC_IX_BITMAP, FALSE);
    Show(this, IDC_IX_BITMAP, FALSE);
  }
  QvxcSpreadSheet& g = grid_;
  g.Attach(this, IDC_IX_GRID);
  g.SetUp(2, 0);
  qvos::detail::ClientFont(g);
  g.SetRowHeaderWidth(20);
  g.SetGridSetting(6, 0);
  g.SetColumnKind(kColumnName, CMmtx::kText);
  g.SetColumnHeading(kColumnName, Msg(3540));
  g.SetColumnKind(kPosition, CMmtx::kText);
  g.SetColumnHeading(kPosition, Msg(3541));
  g.SetColumnSetting(kPosition, 6, 18);
  width1_ = g.GetColumnPixelWidth(kPosition);
  CRect rect;
  g.GetWindowRect(&rect);
  // The name column gets what the position column and the row header leave over. In a grid 300
  // pixels wide, with 60 for positions and 20 for the header, it gets 220.
  width0_ = rect.Width() - width1_ - g.GetRowHeaderWidth();
  scrollBarWidth_ = GetSystemMetrics(SM_CXVSCROLL);
  g.SetColumnPixelWidth(kColumnName, short(width0_));
  CMmtx::Events e;
  e.clicked = [this](long c, long r) { OnGridClicked(c, r); };
  // Activating a cell is passed on as a click on the name column, so it toggles the row whichever
  // column it happened in.
  e.activated = [this](long, long r) { OnGridClicked(kColumnName, r); };
  e.columnResized = [this](long c, short w) { OnGridColumnResized(c, w); };
  e.scrollBarShown = [this](bool shown) { OnGridScrollBar(shown); };
  g.SetEvents(e);
  QvoPropertyPage::OnInitDialog();
  return TRUE;
}

// Fills the box without selecting an entry; callers do that afterwards. A failed query is traced
// and the entries added so far remain. The index must not be null, which the callers have checked.
void QvosIXGeneralPage::FillSchemaBox(UINT id) {
  CComboBox* box = Combo(this, id);
  box->ResetContent();
  try {
    auto rows = qvos::Query(index_->GetSession(), "UserList", {});
    for (int r = 0; rows && r < rows->NumRows(); ++r) box->AddString(rows->GetItem(r, 0).c_str());
  } catch (const COleDispatchException& e) {
    QmrTrace("The schemas are listed only in part: %s\n", e.m_strDescription.c_str());
  }
}

// Also writes defaults into the index where a value is empty: schema, base schema, kind and,
// through FillBaseList, the base itself. The controls are filled from the index after each default
// is set, so both sides agree.
void QvosIXGeneralPage::InitializeDialog() {
  if (!index_) return;
  QvosIndex& x = *index_;
  const BOOL creating = x.IsCreating();
  // A counter and not a flag, because FillBaseList and KeepOnlyValidIXTypes raise and lower it as
  // well: it goes 1, 2, 1 there, and the rest of this method stays covered.
  ++filling_;
  CComboBox* spaces = Combo(this, IDC_IX_TABLESPACE);
  spaces->ResetContent();
  // This entry must stay at index 0: OnCommand stores an empty tablespace when it is picked for a
  // new index. It also remains selected if the index's tablespace is not in the list.
  spaces->AddString("<Default>");
  try {
    auto rows = qvos::Query(x.GetSession(), "TablespaceInfo", {});
    for (int r = 0; rows && r < rows->NumRows(); ++r) spaces->AddString(rows->GetItem(r, 0).c_str());
  } catch (const COleDispatchException& e) {
    QmrTrace("The tablespaces are listed only in part: %s\n", e.m_strDescription.c_str());
  }
  spaces->SetCurSel(0);
  if (!x.GetTablespace().IsEmpty()) {
    const int at = spaces->FindStringExact(-1, x.GetTablespace());
    if (at >= 0) spaces->SetCurSel(at);
  }
  Enable(this, IDC_IX_TABLESPACE_LABEL, creating);
  Enable(this, IDC_IX_TABLESPACE, creating);
  SetDlgItemText(IDC_IX_NAME, x.GetObjectName());
  Enable(this, IDC_IX_NAME, creating);
  const bool partitioning = Option(index_, 0);
  CComboBox* kinds = Combo(this, IDC_IX_KIND);
  if (partitioning) {
    kinds->ResetContent();
    kinds->AddString(kGlobal);
    kinds->AddString(kLocal);
    kinds->SetCurSel(1);
    Enable(this, IDC_IX_KIND, creating);
    Enable(this, IDC_IX_KIND_LABEL, creating);
  }
  FillSchemaBox(IDC_IX_SCHEMA);
  // Must come before the selection below, or the box would have no schema to look for in a new
  // index.
  if (creating && x.GetSchemaName().IsEmpty()) x.SetIndexSchema(x.GetDefaultSchemaName());
  Combo(this, IDC_IX_SCHEMA)->SelectString(-1, x.GetSchemaName());
  Enable(this, IDC_IX_SCHEMA, creating);
  if (partitioning && (!x.GetIndexType().IsEmpty() || creating)) {
    Show(this, IDC_IX_KIND, TRUE);
    Show(this, IDC_IX_KIND_LABEL, TRUE);
    Enable(this, IDC_IX_KIND_LABEL, TRUE);
    // Has to run before the kind is chosen, as it decides whether a second entry exists. An index
    // marked LOCAL on a table that is not partitioned finds a count of 1 and is set to GLOBAL.
    KeepOnlyValidIXTypes();
    if (x.GetIndexType() == kLocal && kinds->GetCount() > 1) {
      kinds->SetCurSel(1);
      x.SetIndexType(kLocal);
    } else {
      kinds->SetCurSel(0);
      x.SetIndexType(kGlobal);
    }
    try {
      x.GetIndexKind();
    } catch (const COleDispatchException& e) {
      QmrTrace("The index kind is not known: %s\n", e.m_strDescription.c_str());
    }
  } else {
    Enable(this, IDC_IX_KIND, FALSE);
    Enable(this, IDC_IX_KIND_LABEL, FALSE);
  }
  Check(this, IDC_IX_ONTABLE, x.GetOnTable());
  Check(this, IDC_IX_ONCLUSTER, !x.GetOnTable());
  Enable(this, IDC_IX_ONTABLE, creating);
  Enable(this, IDC_IX_ONCLUSTER, creating);
  SetDlgItemText(IDC_IX_BASE_LABEL, Msg(x.GetOnTable() ? 1701 : 1700));
  FillSchemaBox(IDC_IX_BASESCHEMA);
  if (x.GetTabClusSchema().IsEmpty()) x.SetTabClusSchema(x.GetSchemaName());
  Combo(this, IDC_IX_BASESCHEMA)->SelectString(-1, x.GetTabClusSchema());
  Enable(this, IDC_IX_BASESCHEMA, creating);
  FillBaseList();
  Enable(this, IDC_IX_BASE, creating);
  // Positions are read back for an existing index on a table; otherwise each row starts with a
  // blank position and row item 0.
  FillGrid(!creating && x.GetOnTable());
  Check(this, IDC_IX_SORT, x.GetSort());
  Enable(this, IDC_IX_SORT, creating);
  if (creating) Show(this, IDC_IX_SORT, TRUE);
  if (VersionCode(index_) >= 3) {
    Check(this, IDC_IX_UNIQUE, x.GetUnique());
    Check(this, IDC_IX_RECOVERABLE, x.GetRecoverable());
    Enable(this, IDC_IX_UNIQUE, creating);
    Enable(this, IDC_IX_RECOVERABLE, creating);
  }
  if (Option(index_, 4)) {
    Check(this, IDC_IX_BITMAP, x.GetBitmap());
    Show(this, IDC_IX_BITMAP, TRUE);
    Enable(this, IDC_IX_BITMAP, creating);
  }
  --filling_;
}

// Picks the query by GetOnTable and the schema by GetTabClusSchema, so both must be set first. An
// empty base is replaced by the first entry found, while a base already set is kept and looked up.
// With no entries the base is emptied and a blank line stands in for it.
void QvosIXGeneralPage::FillBaseList() {
  QvosIndex& x = *index_;
  CComboBox* box = Combo(this, IDC_IX_BASE);
  box->ResetContent();
  ++filling_;
  try {
    auto rows = x.GetOnTable() ? qvos::Query(x.GetSession(), "TableList", {x.GetTabClusSchema(), "*_%", "*"})
                               : qvos::Query(x.GetSession(), "ClusterList", {x.GetTabClusSchema()});
    for (int r = 0; rows && r < rows->NumRows(); ++r) box->AddString(rows->GetItem(r, 0).c_str());
  } catch (const COleDispatchException& e) {
    QmrTrace("The tables or clusters are listed only in part: %s\n", e.m_strDescription.c_str());
  }
  if (box->GetCount() > 0) {
    if (x.GetTabClus().IsEmpty()) {
      CString first;
      box->GetLBText(0, first);
      x.SetTabClus(first);
    }
    box->SelectString(-1, x.GetTabClus());
  } else {
    x.SetTabClus("");
    box->AddString("");
    box->SetCurSel(0);
  }
  --filling_;
}

void QvosIXGeneralPage::FillGrid(bool withPositions) {
  QvosIndex& x = *index_;
  QvxcSpreadSheet& g = grid_;
  g.RemoveAllRows();
  if (x.GetTabClus().IsEmpty()) return;
  try {
    auto rows = qvos::Query(x.GetSession(), "ColumnList", {x.GetTabClusSchema(), x.GetTabClus()});
    for (int r = 0; rows && r < rows->NumRows(); ++r) {
      const CString name(rows->GetItem(r, 0).c_str());
      g.InsertRow(r);
      g.SetCellText(kColumnName, r, name);
      g.SetCellText(kPosition, r, "");
      g.SetCellEditable(kColumnName, r, false);
      g.SetCellEditable(kPosition, r, false);
      g.SetCellEnabled(kPosition, r, x.GetOnTable() != 0);
      // The row item holds the key position as a number, 0 meaning not a key column.
      // ToggleKeyColumn searches these items when it renumbers.
      g.SetRowItem(r, 0);
      if (!withPositions) continue;
      // Rows follow the order of the query, not that of the key. With the key B, A the row of A
      // shows 2 and the row of B shows 1.
      const int at = PositionOf(x.GetIndColumns(), name);
      if (at) {
        g.SetCellText(kPosition, r, CString(std::to_string(at).c_str()));
        g.SetRowItem(r, at);
      }
    }
  } catch (const COleDispatchException& e) {
    QmrTrace("The columns are listed only in part: %s\n", e.m_strDescription.c_str());
  }
}

// Leaves GLOBAL at index 0 and puts LOCAL at index 1 if the base table is partitioned. OnCommand
// maps these two indexes back to the strings, so the order must hold.
void QvosIXGeneralPage::KeepOnlyValidIXTypes() {
  if (!Option(index_, 0)) return;
  CComboBox* kinds = Combo(this, IDC_IX_KIND);
  ++filling_;
  kinds->SetCurSel(0);
  try {
    index_->GetBaseTableType();
  } catch (const COleDispatchException& e) {
    QmrTrace("The base table's kind is not known: %s\n", e.m_strDescription.c_str());
  }
  // Removing the old entry before a possible insert prevents a second LOCAL when the method runs
  // again.
  if (kinds->GetCount() > 1) kinds->DeleteString(1);
  if (index_->IsItPartitionedTable()) kinds->InsertString(1, kLocal);
  --filling_;
}

// Adds the row's column at the end of the key, or takes it out and closes the gap. With the key A,
// B, C, a click on B moves C from 3 to 2, and a further click on B adds it again as 3. Existing
// indexes, cluster indexes and rows outside the grid are ignored.
void QvosIXGeneralPage::ToggleKeyColumn(long row) {
  QvosIndex& x = *index_;
  if (!x.IsCreating() || !x.GetOnTable() || row < 0 || row >= grid_.GetRowCount()) return;
  QvxcSpreadSheet& g = grid_;
  const CString name = g.GetCellText(kColumnName, row);
  CStringList& keys = x.GetIndColumns();
  // Taken before the list changes: on removal it is the last old position, on adding n + 1 is the
  // new one.
  const int n = int(keys.GetCount());
  const int p = PositionOf(keys, name);
  if (p) {
    // FindIndex counts from 0, while p counts from 1.
    keys.RemoveAt(keys.FindIndex(p - 1));
    g.SetCellText(kPosition, row, "");
    g.SetRowItem(row, 0);
    // Going upwards moves each number into the one just freed. Downwards, a row changed from 4 to
    // 3 could be found again as 3 and lowered twice.
    for (int q = p + 1; q <= n; ++q)
      for (long r = 0; r < g.GetRowCount(); ++r)
        if (g.GetRowItem(r) == q) {
          g.SetRowItem(r, q - 1);
          g.SetCellText(kPosition, r, CString(std::to_string(q - 1).c_str()));
          break;
        }
    x.CheckIfPartitionColsAffected(name);
  } else {
    keys.AddTail(name);
    g.SetCellText(kPosition, row, CString(std::to_string(n + 1).c_str()));
    g.SetRowItem(row, n + 1);
  }
  x.CheckColumnsModified();
  SetModified(x.IsModified());
}

void QvosIXGeneralPage::OnGridClicked(long column, long row) {
  if (!index_ || filling_) return;
  if (column == kColumnName || column == kPosition) ToggleKeyColumn(row);
}

void QvosIXGeneralPage::OnGridColumnResized(long column, short width) {
  if (column == kColumnName) {
    // The other column absorbs the difference, so the sum stays the same, and it must be computed
    // before the old width is overwritten. From 220 and 60, narrowing the name to 200 widens the
    // position to 80.
    width1_ += width0_ - width;
    width0_ = width;
    grid_.SetColumnPixelWidth(kPosition, short(width1_));
  } else if (column == kPosition) {
    width0_ += width1_ - width;
    width1_ = width;
    grid_.SetColumnPixelWidth(kColumnName, short(width0_));
  } else {
    QmrAssertFailedLine(kSource, __LINE__);
  }
}

void QvosIXGeneralPage::OnGridScrollBar(bool shown) {
  // A repeated notification must not shift the widths a second time.
  if (int(shown) == scrollBarShown_) return;
  scrollBarShown_ = shown;
  // Both columns share the width of the scroll bar, and s - h carries the odd pixel. A bar of 17
  // takes 8 from the name and 9 from the position, and hiding it gives the same amounts back.
  const int s = scrollBarWidth_, h = s / 2;
  if (shown) {
    width0_ -= h;
    width1_ -= s - h;
  } else {
    width0_ += h;
    width1_ += s - h;
  }
  grid_.SetColumnPixelWidth(kColumnName, short(width0_));
  grid_.SetColumnPixelWidth(kPosition, short(width1_));
}

// The table or cluster choice is stored first because FillBaseList and FillGrid read it. The base
// schema returns to the index's own schema, and the emptied base lets FillBaseList pick the first
// entry.
void QvosIXGeneralPage::SwitchBase(int onTable) {
  QvosIndex& x = *index_;
  x.SetOnTable(onTable);
  x.CheckOnTableModified();
  x.SetTabClusSchema("");
  ++filling_;
  FillSchemaBox(IDC_IX_BASESCHEMA);
  x.SetTabClusSchema(x.GetSchemaName());
  Combo(this, IDC_IX_BASESCHEMA)->SelectString(-1, x.GetTabClusSchema());
  --filling_;
  x.SetTabClus("");
  FillBaseList();
  x.CheckTabClusModified();
  SetDlgItemText(IDC_IX_BASE_LABEL, Msg(onTable ? 1701 : 1700));
  FillGrid(false);
  x.CheckColumnsModified();
}

BOOL QvosIXGeneralPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  // Without an index, or while the page fills itself, the message goes straight to the base class
  // and nothing is written to the index.
  if (!index_ || filling_) return QvoPropertyPage::OnCommand(wParam, lParam);
  QvosIndex& x = *index_;
  CString text;
  if (code == EN_CHANGE && id == IDC_IX_NAME) {
    GetDlgItemText(int(id), text);
    x.SetIndexName(text);
  } else if (code == CBN_SELCHANGE && id == IDC_IX_SCHEMA) {
    x.SetIndexSchema(Selected(this, id));
  } else if (code == BN_CLICKED && (id == IDC_IX_ONTABLE || id == IDC_IX_ONCLUSTER)) {
    SwitchBase(id == IDC_IX_ONTABLE ? 1 : 0);
  } else if (code == CBN_SELCHANGE && id == IDC_IX_BASESCHEMA) {
    x.SetTabClusSchema(Selected(this, id));
    x.SetTabClus("");
    FillBaseList();
    x.CheckTabClusModified();
    FillGrid(false);
    KeepOnlyValidIXTypes();
    x.CheckColumnsModified();
  } else if (code == CBN_SELCHANGE && id == IDC_IX_BASE) {
    x.SetTabClus(Selected(this, id));
    // The chosen key columns belong to the previous table, so they are dropped before the grid is
    // filled anew without positions.
    x.ClearIndColumns();
    FillGrid(false);
    KeepOnlyValidIXTypes();
    x.CheckColumnsModified();
  } else if (code == BN_CLICKED && id == IDC_IX_UNIQUE) {
    x.SetUnique(Checked(this, id) ? 1 : 0);
    // Unique and bitmap exclude each other, and the box clicked last wins. The other one is
    // cleared in the index and on the page; CheckDlgButton sends no click, so this handler is not
    // entered again.
    if (x.GetUnique() && x.GetBitmap()) {
      if (VersionCode(index_) < 6 || !Checked(this, IDC_IX_BITMAP)) QmrAssertFailedLine(kSource, __LINE__);
      x.SetBitmap(0);
      Check(this, IDC_IX_BITMAP, FALSE);
      x.CheckBitmapModified();
    }
    x.CheckUniqueModified();
  } else if (code == BN_CLICKED && id == IDC_IX_BITMAP) {
    if (VersionCode(index_) < 6) QmrAssertFailedLine(kSource, __LINE__);
    x.SetBitmap(Checked(this, id) ? 1 : 0);
    if (x.GetBitmap() && x.GetUnique()) {
      if (!Checked(this, IDC_IX_UNIQUE)) QmrAssertFailedLine(kSource, __LINE__);
      x.SetUnique(0);
      Check(this, IDC_IX_UNIQUE, FALSE);
      x.CheckUniqueModified();
    }
    x.CheckBitmapModified();
  } else if (code == BN_CLICKED && id == IDC_IX_SORT) {
    x.SetSort(Checked(this, id) ? 1 : 0);
    x.CheckSortModified();
  } else if (code == BN_CLICKED && id == IDC_IX_RECOVERABLE) {
    x.SetRecoverable(Checked(this, id) ? 1 : 0);
    x.CheckRecoverableModified();
  } else if (code == CBN_SELCHANGE && id == IDC_IX_KIND) {
    const int at = Combo(this, id)->GetCurSel();
    x.SetIndexType(at == 0 ? kGlobal : at == 1 ? kLocal : "");
    x.CheckColumnsModified();
  } else if (code == CBN_SELCHANGE && id == IDC_IX_TABLESPACE) {
    const int at = Combo(this, id)->GetCurSel();
    // For a new index the first entry is stored as an empty string, not as its display text.
    x.SetTablespace(x.IsCreating() && at == 0 ? CString() : Selected(this, id));
  } else {
    return QvoPropertyPage::OnCommand(wParam, lParam);
  }
  SetModified(x.IsModified());
  return TRUE;
}
