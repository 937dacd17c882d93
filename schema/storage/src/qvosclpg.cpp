/*
 * Runs the property pages and the dialog that show a cluster and take its changes: name and
 * columns, index or hash organization, storage and parallel options. The controls are filled from
 * a QvosCluster; on the general page a handled notification writes its value straight back and
 * then passes the cluster's modified state to the sheet. The filling_ counter tells the page's own
 * writes from the user's: while it is above zero, the general page stores nothing. Whether the
 * cluster is still being created decides much of the enabling, since an existing one keeps its
 * name, schema and organization.
 */
#include "qvos/qvosclpg.h"

#include "plat/admin/qmrtrace.h"
#include "plat/ole/coledispatchexception.h"
#include "plat/sql/cowubses.h"
#include "plat/ui/clistctrl.h"
#include "plat/ui/controls.h"
#include "qvos/qvoscluster.h"
#include "qvos/qvoscoldlg.h"
#include "qvos/qvoscolumn.h"
#include "qvos/qvosquery.h"

namespace {

constexpr const char* kSource = "qvosclpg";
constexpr DWORD kListStyle = 0x10000004;  // visible, single selection
// Pixels kept free at the right of the column list, so that a vertical scroll bar does not cover
// the second column.
constexpr int kScrollBar = 17;
constexpr int kCharPixels = 6;  // a character of the pages' font
constexpr int kKindCluster = 37;

CString Msg(UINT number) {
  QvxnString m;
  m.LoadMessage(number, "QVS", 0);
  return m;
}

// The control is used without a test, so the id must exist in the page's template. Where a
// template may lack it, the callers ask HasDlgItem first.
void Enable(CWnd* w, UINT id, BOOL on) { w->GetDlgItem(int(id))->EnableWindow(on); }
CComboBox* Combo(CWnd* w, UINT id) { return static_cast<CComboBox*>(w->GetDlgItem(int(id))); }
// A button in the indeterminate state counts as not checked.
BOOL Checked(const CWnd* w, UINT id) { return w->IsDlgButtonChecked(int(id)) == BST_CHECKED; }
void Check(CWnd* w, UINT id, BOOL on) { w->CheckDlgButton(int(id), on ? BST_CHECKED : BST_UNCHECKED); }

// Gives 0 without an object, a session or a connection, which callers comparing with a minimum
// version treat as an old server. The three parts are fetched because GetVersion wants them; only
// its combined code is used.
int VersionCode(QvoSessObject* o) {
  CoWubSes* s = o ? o->GetSession() : nullptr;
  if (!s || !s->IsConnected()) return 0;
  short major = 0, minor = 0, patch = 0;
  return s->GetVersion(&major, &minor, &patch);
}

CString Text(const CWnd* w, UINT id) {
  CString t;
  w->GetDlgItemText(int(id), t);
  return t;
}

}  // namespace

// ---- general page ----

QvosCLGeneralPage::QvosCLGeneralPage() : QvoPropertyPage(IDD_CL_GENERAL) {}

QvosCLGeneralPage::QvosCLGeneralPage(QvosCluster* cluster) : QvoPropertyPage(IDD_CL_GENERAL), cluster_(cluster) {}

// The list's window was created by this page and not by the template, so it is destroyed here
// while the list object still exists.
QvosCLGeneralPage::~QvosCLGeneralPage() { columns_.DestroyWindow(); }

// An object of another type leaves cluster_ null; InitializeDialog then returns at once and
// OnCommand hands everything to the base class.
void QvosCLGeneralPage::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  cluster_ = dynamic_cast<QvosCluster*>(object);
}

BOOL QvosCLGeneralPage::OnInitDialog() {
  // The unit group and the list exist before the base fills the page.
  const BOOL creating = cluster_ && cluster_->IsCreating();
  // The columns of an existing cluster are shown but not changed here, so their three buttons
  // disappear.
  if (!creating)
    for (UINT id : {IDC_CL_ADDCOL, IDC_CL_EDITCOL, IDC_CL_REMOVECOL}) GetDlgItem(int(id))->ShowWindow(SW_HIDE);
  if (units_.SubclassDlgItem(IDC_CL_SIZEUNIT, this)) units_.InitParseText();
  CRect rect;
  // The template's control only marks the place: its rectangle is taken, it is hidden, and the
  // real list is created there. GetWindowRect answers in screen coordinates, while Create needs
  // those of the page.
  CWnd* place = GetDlgItem(IDC_CL_COLUMNS);
  place->GetWindowRect(&rect);
  ScreenToClient(&rect);
  place->ShowWindow(SW_HIDE);
  if (!creating) {
    // The list grows over the hidden buttons.
    CRect button;
    GetDlgItem(IDC_CL_ADDCOL)->GetWindowRect(&button);
    ScreenToClient(&button);
    rect.bottom = button.bottom;
  }
  // The list takes over the id of the hidden placeholder, and OnCommand recognizes its
  // notifications by that id.
  columns_.Create(rect, kListStyle, this, IDC_CL_COLUMNS);
  const int width = rect.Width();
  // The space left beside the scroll bar is halved, and the second column takes the odd pixel. A
  // width of 318 gives 150 and 151 pixels; divided by 6, both columns become 25 characters wide.
  const int first = (width - kScrollBar) / 2;
  const int second = width - first - kScrollBar;
  columns_.InsertColumn(Msg(1100), 0, -1, first / kCharPixels);
  columns_.InsertColumn(Msg(1101), 0, -1, second / kCharPixels);
  // Nothing is selected yet; the list's LVN_ITEMCHANGED enables both buttons once exactly one row
  // is.
  Enable(this, IDC_CL_EDITCOL, FALSE);
  Enable(this, IDC_CL_REMOVECOL, FALSE);
  // The wording of the user function button depends on the server: message 1103 from version code
  // 3 on, otherwise 1102, also when there is no connection.
  SetDlgItemText(IDC_CL_HASHUSER, Msg(VersionCode(cluster_) >= 3 ? 1103 : 1102));
  QvoPropertyPage::OnInitDialog();
  return TRUE;
}

// Fills the page from the cluster. The counter raised here is lowered in ShowHashValues, so that
// call has to stay the last step; a return before it would leave OnCommand ignoring the user for
// good.
void QvosCLGeneralPage::InitializeDialog() {
  if (!cluster_) return;
  QvosCluster& c = *cluster_;
  const BOOL creating = c.IsCreating();
  ++filling_;
  SetDlgItemText(IDC_CL_NAME, c.GetObjectName());
  Enable(this, IDC_CL_NAME, creating);
  // The schemas with the columns and the tablespaces are read in separate blocks: a failed query
  // is traced, the other part is still filled, and the code reaches ShowHashValues, which ends the
  // fill.
  try {
    CComboBox* schemas = Combo(this, IDC_CL_SCHEMA);
    schemas->ResetContent();
    auto rows = qvos::Query(c.GetSession(), "UserList", {});
    for (int r = 0; rows && r < rows->NumRows(); ++r) schemas->AddString(rows->GetItem(r, 0).c_str());
    // A new cluster without a schema gets the session's default before the selection, so that the
    // box and the cluster agree from the start.
    if (creating && c.GetSchemaName().IsEmpty()) c.SetClusterSchema(c.GetDefaultSchemaName());
    schemas->SelectString(-1, c.GetSchemaName());
    schemas->EnableWindow(creating);
    columns_.DeleteAllRows();
    for (POSITION pos = c.GetFirstColumnPos(); pos;) {
      auto* row = new QvosColumnRowItem;
      // The row refers to the cluster's own column, which is how OnEditColumn and OnRemoveColumn
      // get from a selected row back to the column.
      row->SetColumn(c.GetNextColumn(pos));
      columns_.InsertRow(-1, row);
    }
  } catch (const COleDispatchException& e) {
    QmrTrace("The cluster's page is filled only in part: %s\n", e.m_strDescription.c_str());
  }
  try {
    CComboBox* spaces = Combo(this, IDC_CL_TABLESPACE);
    spaces->ResetContent();
    // This entry must stay at index 0: OnCommand turns that index into an empty tablespace name
    // for a new cluster.
    spaces->AddString("<Default>");
    auto rows = qvos::Query(c.GetSession(), "TablespaceInfo", {});
    for (int r = 0; rows && r < rows->NumRows(); ++r) spaces->AddString(rows->GetItem(r, 0).c_str());
    spaces->SetCurSel(0);
    if (!c.GetTablespace().IsEmpty()) {
      // A tablespace that is not in the list, for instance after a failed query, leaves <Default>
      // selected.
      const int at = spaces->FindStringExact(-1, c.GetTablespace());
      if (at >= 0) spaces->SetCurSel(at);
    }
  } catch (const COleDispatchException& e) {
    QmrTrace("The cluster's tablespaces are listed only in part: %s\n", e.m_strDescription.c_str());
  }
  SetDlgItemText(IDC_CL_SIZE, c.GetSize());
  // The size is shown with the unit group on its first button, which StoreSize reads as bytes.
  units_.SetSelection(0);
  Check(this, IDC_CL_INDEX, !c.GetHash());
  Check(this, IDC_CL_HASH, c.GetHash());
  Enable(this, IDC_CL_INDEX, creating);
  Enable(this, IDC_CL_HASH, creating);
  ShowHashValues();
}

// Ends a fill begun by the caller: the hash values shown, then their enabling.
void QvosCLGeneralPage::ShowHashValues() {
  QvosCluster& c = *cluster_;
  SetDlgItemText(IDC_CL_HASHKEYS, c.GetHashKeys());
  Check(this, IDC_CL_HASHDEFAULT, c.GetHashDefFun());
  Check(this, IDC_CL_HASHUSER, !c.GetHashDefFun());
  SetDlgItemText(IDC_CL_HASHEXPR, c.GetHashColumn());
  // The fill ends before the enabling, as EnableHashControls changes no value that OnCommand would
  // store. A caller must have raised the counter exactly once for this call.
  --filling_;
  EnableHashControls();
}

// The hash controls need both a new cluster and the hash choice. A new hash cluster with the
// default function gets the key count and both function buttons, but not the expression; for an
// existing hash cluster all of them are disabled.
void QvosCLGeneralPage::EnableHashControls() {
  QvosCluster& c = *cluster_;
  const BOOL creating = c.IsCreating();
  Enable(this, IDC_CL_TABLESPACE_LABEL, creating);
  Enable(this, IDC_CL_TABLESPACE, creating);
  const BOOL hash = creating && c.GetHash();
  for (UINT id : {IDC_CL_HASHKEYS, IDC_CL_HASHDEFAULT, IDC_CL_HASHUSER, IDC_CL_HASHKEYS_LABEL, IDC_CL_HASHFRAME})
    Enable(this, id, hash);
  Enable(this, IDC_CL_HASHEXPR, hash && !c.GetHashDefFun());
}

// Number and unit are stored together, since either one alone changes the size: "2" with button 1
// becomes 2 kilobytes, and with button 2 it becomes 2 megabytes. Any other selection, including
// none, counts as bytes.
void QvosCLGeneralPage::StoreSize() {
  const int button = units_.GetSelection();
  const QvosUnit unit = button == 1 ? QVOS_KILOBYTES : button == 2 ? QVOS_MEGABYTES : QVOS_BYTES;
  cluster_->SetSize(Text(this, IDC_CL_SIZE), unit);
}

void QvosCLGeneralPage::OnAddColumn() {
  // The final argument is 1 for adding and 0 in OnEditColumn; the calls below fit the dialog to a
  // cluster's column, which offers no null, default or cluster choice and no long types.
  QvosColumnDlg dlg(nullptr, this, kKindCluster, 1);
  dlg.HideNullAndDefault();
  dlg.HideClusterColumn();
  dlg.DisallowLongTypes();
  dlg.DoModal();
}

void QvosCLGeneralPage::OnEditColumn() {
  int row = -1;
  // The Edit button is enabled for exactly one selected row, so another count is reported as an
  // internal check with this source and line.
  if (columns_.GetSelectedRows(1, &row) != 1) {
    QmrAssertFailedLine(kSource, __LINE__);
    return;
  }
  auto* item = dynamic_cast<QvosColumnRowItem*>(columns_.GetRowInfo(row));
  QvosColumn* column = item ? item->GetColumn() : nullptr;
  if (!column) return;
  QvosColumnDlg dlg(nullptr, this, kKindCluster, 0);
  dlg.SetColumnName(column->GetColumnName());
  dlg.SetDatatype(column->GetDatatype());
  dlg.SetDefaultValue("");
  // Only a column that is new can still be renamed.
  dlg.SetNameEditable(column->IsNew());
  dlg.HideNullAndDefault();
  dlg.HideClusterColumn();
  dlg.DisallowLongTypes();
  dlg.DoModal();
}

void QvosCLGeneralPage::OnRemoveColumn() {
  int row = -1;
  if (columns_.GetSelectedRows(1, &row) != 1) return;
  auto* item = dynamic_cast<QvosColumnRowItem*>(columns_.GetRowInfo(row));
  QvosColumn* column = item ? item->GetColumn() : nullptr;
  // The row goes first: it reads the column, which the cluster deletes.
  columns_.DeleteRow(row);
  if (column) cluster_->RemoveColumn(column);
  columns_.SelectAll(FALSE);
}

// Takes the page's notifications. Those sent while the page fills itself, or without a cluster, go
// to the base class unread; a handled one falls through to the SetModified at the end, so a new
// branch must not return early.
BOOL QvosCLGeneralPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (!cluster_ || filling_) return QvoPropertyPage::OnCommand(wParam, lParam);
  QvosCluster& c = *cluster_;
  if (code == BN_CLICKED && id == IDC_CL_HASH) {
    c.SetHash(Checked(this, IDC_CL_HASH));
    // ShowHashValues lowers the counter, so it is raised here first. The cluster's stored values
    // come back into the fields that a click on the index choice had emptied or reset.
    ++filling_;
    ShowHashValues();
  } else if (code == BN_CLICKED && id == IDC_CL_INDEX) {
    c.SetHash(!Checked(this, IDC_CL_INDEX));
    // Only the buttons are reset; the cluster keeps its own function setting, and ShowHashValues
    // shows it again when hash is chosen.
    Check(this, IDC_CL_HASHDEFAULT, TRUE);
    Check(this, IDC_CL_HASHUSER, FALSE);
    // The edit's handler stores only for a hash cluster: the keys stay in the cluster.
    SetDlgItemText(IDC_CL_HASHKEYS, "");
    EnableHashControls();
  } else if (code == BN_CLICKED && id == IDC_CL_HASHDEFAULT) {
    c.SetHashDefFun(Checked(this, IDC_CL_HASHDEFAULT));
    // No fill is running here, so the edit's EN_CHANGE comes back into this method and the empty
    // expression is stored in the cluster too, unlike the key count in the branch above.
    SetDlgItemText(IDC_CL_HASHEXPR, "");
    Enable(this, IDC_CL_HASHEXPR, !c.GetHashDefFun());
  } else if (code == BN_CLICKED && id == IDC_CL_HASHUSER) {
    c.SetHashDefFun(!Checked(this, IDC_CL_HASHUSER));
    Enable(this, IDC_CL_HASHEXPR, Checked(this, IDC_CL_HASHUSER));
  } else if ((code == EN_CHANGE && id == IDC_CL_SIZE) || (code == WORD(QVXC_RB_CHANGED) && id == IDC_CL_SIZEUNIT)) {
    // Typing and a change of unit end in the same call, so the stored size matches both controls.
    StoreSize();
  } else if (code == BN_CLICKED && id == IDC_CL_ADDCOL) {
    OnAddColumn();
  } else if (code == BN_CLICKED && id == IDC_CL_EDITCOL) {
    OnEditColumn();
  } else if (code == CListCtrl::kDoubleClicked && id == IDC_CL_COLUMNS) {
    // The Edit button is hidden for an existing cluster, and the double click must not open the
    // dialog in its place.
    if (c.IsCreating()) OnEditColumn();
  } else if (code == BN_CLICKED && id == IDC_CL_REMOVECOL) {
    OnRemoveColumn();
  } else if (code == LVN_ITEMCHANGED && id == IDC_CL_COLUMNS) {
    const BOOL one = columns_.GetSelectedRows(1, nullptr) == 1;
    Enable(this, IDC_CL_EDITCOL, one);
    Enable(this, IDC_CL_REMOVECOL, one);
  } else if (code == EN_CHANGE && id == IDC_CL_HASHEXPR) {
    c.SetHashColumn(Text(this, id));
  } else if (code == EN_CHANGE && id == IDC_CL_NAME) {
    c.SetClusterName(Text(this, id));
  } else if (code == CBN_SELCHANGE && id == IDC_CL_SCHEMA) {
    CString schema;
    CComboBox* box = Combo(this, id);
    // Without a selection GetCurSel is -1 and the schema is stored empty.
    if (box->GetCurSel() >= 0) box->GetLBText(box->GetCurSel(), schema);
    c.SetClusterSchema(schema);
  } else if (code == EN_CHANGE && id == IDC_CL_HASHKEYS) {
    // With 500 keys, choosing index empties the field but skips this store, so choosing hash again
    // shows 500.
    if (c.GetHash()) c.SetHashKeys(Text(this, id));
  } else if (code == CBN_SELCHANGE && id == IDC_CL_TABLESPACE) {
    CComboBox* box = Combo(this, id);
    const int at = box->GetCurSel();
    CString space;
    if (at >= 0) box->GetLBText(at, space);
    // An empty name stands for the default tablespace, matching InitializeDialog, which leaves
    // entry 0 selected for it; the text <Default> must not be stored as a name for a new cluster.
    c.SetTablespace(at == 0 && c.IsCreating() ? CString() : space);
  } else {
    return QvoPropertyPage::OnCommand(wParam, lParam);
  }
  SetModified(c.IsModified());
  return TRUE;
}

// ---- storage page ----

QvosCLStoragePage::QvosCLStoragePage(QvosCluster* cluster) : QvosStoragePage(cluster), cluster_(cluster) {}

QvosCLStoragePage::~QvosCLStoragePage() = default;

BOOL QvosCLStoragePage::OnSetActive() {
  // Calls QvoPropertyPage directly and so passes over the version of QvosStoragePage: the enabling
  // below is the cluster's own.
  if (!QvoPropertyPage::OnSetActive()) return FALSE;
  // The shared storage template keeps its Advanced button hidden for the pages that have none.
  if (CWnd* advanced = GetDlgItem(IDC_ST_ADVANCED)) advanced->ShowWindow(SW_SHOW);
  if (!GetExtentObj()) return TRUE;
  const BOOL creating = GetExtentObj()->IsCreating();
  // These values are chosen when the cluster is created and are locked afterwards.
  for (UINT id : {IDC_ST_INITIAL_LABEL, IDC_ST_INITIAL, IDC_ST_INITIAL_UNIT, IDC_ST_MINEXTENTS_LABEL, IDC_ST_MINEXTENTS,
                  IDC_ST_FLGROUPS_LABEL, IDC_ST_FLGROUPS, IDC_ST_FREELISTS_LABEL, IDC_ST_FREELISTS, IDC_ST_FRAME4})
    Enable(this, id, creating);
  // The unit buttons are switched through their group object as well, in step with the size field
  // they belong to.
  GetIniUnitGroup().EnableButtons(creating);
  // These can still be changed for an existing cluster, so they are enabled in both cases.
  for (UINT id :
       {IDC_ST_NEXT_LABEL, IDC_ST_NEXT, IDC_ST_NEXT_UNIT, IDC_ST_PCTINCREASE_LABEL, IDC_ST_PCTINCREASE,
        IDC_ST_MAXEXTENTS_LABEL, IDC_ST_MAXEXTENTS, IDC_ST_PCTFREE_LABEL, IDC_ST_PCTFREE, IDC_ST_PCTUSED_LABEL,
        IDC_ST_PCTUSED, IDC_ST_INITRANS_LABEL, IDC_ST_INITRANS, IDC_ST_MAXTRANS_LABEL, IDC_ST_MAXTRANS})
    Enable(this, id, TRUE);
  GetNextUnitGroup().EnableButtons(TRUE);
  return TRUE;
}

BOOL QvosCLStoragePage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_ST_ADVANCED && HIWORD(wParam) == BN_CLICKED && GetExtentObj()) {
    QvosCLStorageAdvancedDlg dlg(cluster_, nullptr);
    dlg.DoModal();
    // The dialog works on the same cluster, so its modified state is read again however the dialog
    // was closed.
    SetModified(GetExtentObj()->IsModified());
    return TRUE;
  }
  return QvosStoragePage::OnCommand(wParam, lParam);
}

// ---- advanced storage page ----

QvosCLAdvStoragePage::QvosCLAdvStoragePage(QvosCluster* cluster) : QvosAdvStoragePage(cluster), cluster_(cluster) {}

QvosCLAdvStoragePage::~QvosCLAdvStoragePage() = default;

void QvosCLAdvStoragePage::SetObject(QvoSessObject* object) {
  QvosAdvStoragePage::SetObject(object);
  // The base class and this page each keep a pointer to the object, and both have to follow a
  // change; a different type leaves cluster_ null and OnSetActive shows nothing.
  cluster_ = dynamic_cast<QvosCluster*>(object);
}

BOOL QvosCLAdvStoragePage::OnInitDialog() {
  QvosAdvStoragePage::OnInitDialog();
  // The note may be absent from the template, so its presence is tested before it is fetched.
  if (CWnd* note = plat::ui::HasDlgItem(this, IDC_ST_CLUSTERNOTE) ? GetDlgItem(IDC_ST_CLUSTERNOTE) : nullptr)
    note->ShowWindow(SW_HIDE);
  return TRUE;
}

BOOL QvosCLAdvStoragePage::OnSetActive() {
  if (!QvoPropertyPage::OnSetActive()) return FALSE;
  if (!cluster_) return TRUE;
  QvosCluster& c = *cluster_;
  // The parallel choice p opens two independent groups: q allows the degree and s the instances.
  // With q and p set but s clear, the degree controls are enabled and the instances controls stay
  // disabled.
  const BOOL q = c.GetParallelQueryYN(), s = c.GetParallelServerYN(), p = c.GetParallel();
  ++filling_;
  Check(this, IDC_AS_PARALLEL, p);
  Check(this, IDC_AS_DEGREE_SET, c.GetDegValue());
  Check(this, IDC_AS_DEGREE_DEFAULT, !c.GetDegValue());
  SetDlgItemText(IDC_AS_DEGREE, c.GetDegree());
  Check(this, IDC_AS_INSTANCES_SET, c.GetInstValue());
  Check(this, IDC_AS_INSTANCES_DEFAULT, !c.GetInstValue());
  SetDlgItemText(IDC_AS_INSTANCES, c.GetInstances());
  --filling_;
  // Either capability is enough to offer the main choice.
  Enable(this, IDC_AS_PARALLEL, q || s);
  Enable(this, IDC_AS_DEGREE_LABEL, q && p);
  Enable(this, IDC_AS_DEGREE_SET, q && p);
  Enable(this, IDC_AS_DEGREE_DEFAULT, q && p);
  // The number can be edited only while the button for an explicit value is chosen; with the
  // default chosen it is shown but disabled.
  Enable(this, IDC_AS_DEGREE, q && p && c.GetDegValue());
  Enable(this, IDC_AS_INSTANCES_LABEL, s && p);
  Enable(this, IDC_AS_INSTANCES_SET, s && p);
  Enable(this, IDC_AS_INSTANCES_DEFAULT, s && p);
  Enable(this, IDC_AS_INSTANCES, s && p && c.GetInstValue());
  return TRUE;
}

// ---- advanced storage dialog ----

QvosCLStorageAdvancedDlg::QvosCLStorageAdvancedDlg(QvosCluster* cluster, CWnd* parent)
    : QvosStorageAdvancedDlg(cluster, parent) {}

QvosCLStorageAdvancedDlg::~QvosCLStorageAdvancedDlg() = default;

BOOL QvosCLStorageAdvancedDlg::OnInitDialog() {
  // The base goes first, so that the enabling below has the last word.
  QvosStorageAdvancedDlg::OnInitDialog();
  GetDlgItem(IDC_ST_CLUSTERNOTE)->ShowWindow(SW_HIDE);
  // Without an object this is false, and the values fixed at creation stay disabled.
  const BOOL creating = object_ && object_->IsCreating();
  // Walks the ids as a range, so it relies on their numeric order from the INITRANS label to
  // PCTUSED; HasDlgItem skips numbers for which the dialog has no control.
  for (UINT id = IDC_ST_INITRANS_LABEL; id <= IDC_ST_PCTUSED; ++id)
    if (plat::ui::HasDlgItem(this, int(id))) Enable(this, id, TRUE);
  // Comes after the range loop, so that these four follow the creating state even if the loop has
  // enabled them.
  for (UINT id : {IDC_ST_FLGROUPS_LABEL, IDC_ST_FLGROUPS, IDC_ST_FREELISTS_LABEL, IDC_ST_FREELISTS})
    Enable(this, id, creating);
  if (plat::ui::HasDlgItem(this, IDC_ST_FRAME4)) Enable(this, IDC_ST_FRAME4, creating);
  return TRUE;
}
