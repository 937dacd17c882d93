/*
 * Drives the property pages and the advanced storage dialog through which a snapshot log is
 * created or viewed. The general page fills its lists from session queries and writes each choice
 * of the user straight into the QvosSnapshotLog, which rebuilds its statement text when the schema
 * or master table changes. The storage classes lean on shared bases and mainly settle which
 * controls are visible or enabled. While the general page fills its controls, initialized_ is
 * zero, so that notifications arriving meanwhile are not taken for user input.
 */
#include "qvos/qvosslpg.h"

#include <exception>

#include "plat/admin/qmrtrace.h"
#include "plat/ole/coledispatchexception.h"
#include "plat/ui/controls.h"
#include "plat/ui/waitcursor.h"
#include "qvos/qvosquery.h"
#include "qvos/qvossnapshotlog.h"
#include "qvos/qvossnpg.h"

namespace {

constexpr const char* kDefaultTablespace = "<Default>";

// The cast is not checked at run time: id must name a combo box that exists on the page, since
// callers use the result without a test.
CComboBox* Combo(CWnd* page, UINT id) { return static_cast<CComboBox*>(page->GetDlgItem(id)); }
// A control the page lacks is skipped, so an id list may name more than one template holds.
void Enable(CWnd* page, UINT id, bool on) {
  if (CWnd* w = page->GetDlgItem(id)) w->EnableWindow(on ? TRUE : FALSE);
}
void Hide(CWnd* page, UINT id) {
  if (CWnd* w = page->GetDlgItem(id)) w->ShowWindow(SW_HIDE);
}
void HideFreeLists(CWnd* page) {
  // Covers each id from the label to the edit, so these resource numbers must stay consecutive; an
  // unrelated control numbered in between would vanish too.
  for (UINT id = IDC_ST_FLGROUPS_LABEL; id <= IDC_ST_FREELISTS; ++id) Hide(page, id);
  Hide(page, IDC_ST_FRAME4);
}

// The selected entry, or the typed text of a box with an edit field.
CString ComboText(CWnd* page, UINT id, UINT code) {
  CComboBox* box = Combo(page, id);
  CString text;
  // During CBN_SELCHANGE the edit field still shows the old text, so the new entry is read from
  // the list. CBN_EDITCHANGE arrives after the field has changed, so there its text is current.
  if (code == CBN_SELCHANGE && box->GetCurSel() >= 0)
    box->GetLBText(box->GetCurSel(), text);
  else
    page->GetDlgItemText(id, text);
  return text;
}

}  // namespace

// ---- general page ----

QvosSLGeneralPage::QvosSLGeneralPage(QvosSnapshotLog* log) : QvoPropertyPage(IDD_SL_GENERAL), log_(log) {}

QvosSLGeneralPage::~QvosSLGeneralPage() = default;

void QvosSLGeneralPage::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  // An object of another kind leaves log_ null, which InitializeDialog and OnCommand test for.
  log_ = dynamic_cast<QvosSnapshotLog*>(object);
}

BOOL QvosSLGeneralPage::OnInitDialog() {
  QvoPropertyPage::OnInitDialog();
  SetModified(FALSE);
  return TRUE;
}

BOOL QvosSLGeneralPage::OnKillActive() { return QvoPropertyPage::OnKillActive(); }

// Needs the schema to be set on the log beforehand, because the query reads it from there. The
// master table is cleared and checked first, so a failed or empty query leaves no table of the
// former schema in the object or its statement.
void QvosSLGeneralPage::LoadTableList() {
  QvosSnapshotLog& l = *log_;
  l.SetMasterTable(QvxnString());
  l.CheckMasterTableChanged();
  CComboBox* tables = Combo(this, IDC_SL_MASTER);
  // The former value is put back at the end instead of 1: InitializeDialog calls this while its
  // own guard is still down, and raising it here would expose its remaining steps.
  const int was = initialized_;
  initialized_ = 0;
  tables->ResetContent();
  try {
    CWaitCursor wait;
    auto rows = qvos::Query(l.GetSession(), "TableList", {l.GetSchemaName(), "*_%", "*"});
    for (int r = 0; rows && r < rows->NumRows(); ++r) tables->AddString(rows->GetItem(r, 0).c_str());
    // No table leaves the master table empty.
    if (rows && rows->NumRows() > 0) {
      // SetCurSel sends no CBN_SELCHANGE, so the log has to be told its table explicitly.
      tables->SetCurSel(0);
      l.SetMasterTable(QvxnString(rows->GetItem(0, 0).c_str()));
    }
    l.CheckMasterTableChanged();
  } catch (const std::exception& e) {
    QmrTrace("The tables of the schema stay unlisted: %s\n", e.what());
  }
  initialized_ = was;
}

// For a new log the schemas and tables are queried and can be chosen. For an existing one each of
// these boxes gets the single value the log holds and is disabled.
void QvosSLGeneralPage::InitializeDialog() {
  if (!log_) return;
  initialized_ = 0;
  QvosSnapshotLog& l = *log_;
  const bool creating = l.IsCreating() != 0;
  CComboBox* schemas = Combo(this, IDC_SL_SCHEMA);
  CComboBox* tables = Combo(this, IDC_SL_MASTER);
  schemas->ResetContent();
  tables->ResetContent();
  if (!creating) {
    schemas->AddString(l.GetSchemaName());
    tables->AddString(l.GetMasterTable());
  } else {
    try {
      CWaitCursor wait;
      auto rows = qvos::Query(l.GetSession(), "UserList", {});
      for (int r = 0; rows && r < rows->NumRows(); ++r) schemas->AddString(rows->GetItem(r, 0).c_str());
      // A log without a schema falls back to the default one. The choice is stored before
      // LoadTableList, which queries with it.
      const CString schema = l.GetSchemaName().IsEmpty() ? l.GetDefaultSchemaName() : l.GetSchemaName();
      schemas->SetCurSel(schemas->FindStringExact(-1, schema));
      l.SetSnapLogSchema(schema);
      LoadTableList();
    } catch (const std::exception& e) {
      QmrTrace("The schemas stay unlisted: %s\n", e.what());
    }
  }
  CComboBox* spaces = Combo(this, IDC_SL_TABLESPACE);
  spaces->ResetContent();
  spaces->AddString(kDefaultTablespace);
  // When this query throws a COleDispatchException, the box still has its default entry and the
  // page goes on filling.
  try {
    auto rows = qvos::Query(l.GetSession(), "TablespaceInfo", {});
    for (int r = 0; rows && r < rows->NumRows(); ++r) spaces->AddString(rows->GetItem(r, 0).c_str());
  } catch (const COleDispatchException&) {
  }
  // SelectString leaves the selection alone when it finds no match, so the default entry stays
  // selected for a tablespace that is not listed.
  spaces->SetCurSel(0);
  if (!l.GetTablespace().IsEmpty()) spaces->SelectString(-1, l.GetTablespace());
  Enable(this, IDC_SL_TABLESPACE_LABEL, creating);
  Enable(this, IDC_SL_TABLESPACE, creating);
  // For a new log this repeats the choice made above; for an existing one it selects the single
  // entry added earlier.
  schemas->SetCurSel(schemas->FindStringExact(-1, l.GetSchemaName()));
  if (!creating) tables->SetCurSel(tables->FindStringExact(-1, l.GetMasterTable()));
  Enable(this, IDC_SL_SCHEMA, creating);
  Enable(this, IDC_SL_MASTER, creating);
  if (!creating) {
    SetDlgItemText(IDC_SL_NAME, l.GetObjectName());
    SetDlgItemText(IDC_SL_TRIGGER, l.GetLogTrigger());
    auto* dates = static_cast<CListBox*>(GetDlgItem(IDC_SL_DATES));
    dates->ResetContent();
    const CStringList& snaps = l.GetCurrSnapList();
    for (POSITION p = snaps.GetHeadPosition(); p;) dates->AddString(snaps.GetNext(p));
  } else {
    Hide(this, IDC_SL_NAME);
    Hide(this, IDC_SL_TRIGGER);
  }
  for (UINT id : {IDC_SL_NAMELABEL, IDC_SL_TRIGGERLABEL, IDC_SL_DATESLABEL, IDC_SL_DATES}) Enable(this, id, !creating);
  initialized_ = 1;
}

BOOL QvosSLGeneralPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  // Until the page is filled, or when it has no log, messages go to the base class untouched.
  if (!log_ || !initialized_) return QvoPropertyPage::OnCommand(wParam, lParam);
  QvosSnapshotLog& l = *log_;
  const bool comboChange = code == CBN_SELCHANGE || code == CBN_EDITCHANGE;
  if (comboChange && id == IDC_SL_SCHEMA) {
    l.SetSnapLogSchema(ComboText(this, id, code));
    LoadTableList();
  } else if (comboChange && id == IDC_SL_MASTER) {
    l.SetMasterTable(QvxnString(ComboText(this, id, code)));
    l.CheckMasterTableChanged();
  } else if (code == CBN_SELCHANGE && id == IDC_SL_TABLESPACE) {
    CComboBox* box = Combo(this, id);
    CString text;
    if (box->GetCurSel() >= 0) box->GetLBText(box->GetCurSel(), text);
    // Entry 0 is the default marker. For a new log it is stored as an empty name, so that the
    // marker text is not taken for a tablespace.
    l.SetTablespace(QvxnString(l.IsCreating() && box->GetCurSel() == 0 ? CString() : text));
  } else {
    return QvoPropertyPage::OnCommand(wParam, lParam);
  }
  return TRUE;
}

// ---- storage page, advanced storage page, storage advanced dialog ----

QvosSLStoragePage::QvosSLStoragePage(QvosSnapshotLog* log) : QvosStoragePage(log) {}

QvosSLStoragePage::~QvosSLStoragePage() = default;

BOOL QvosSLStoragePage::OnInitDialog() {
  QvosStoragePage::OnInitDialog();
  return TRUE;
}

void QvosSLStoragePage::InitializeDialog() {
  QvosStoragePage::InitializeDialog();
  // Hidden after the base has filled the page, so that this step has the last word.
  HideFreeLists(this);
}

BOOL QvosSLStoragePage::OnSetActive() {
  // Calls QvoPropertyPage directly, passing over QvosStoragePage, so the control states are
  // settled here.
  const BOOL base = QvoPropertyPage::OnSetActive();
  if (!base) return base;
  // The shared storage template keeps its Advanced button hidden for the pages that have none.
  if (CWnd* advanced = GetDlgItem(IDC_ST_ADVANCED)) advanced->ShowWindow(SW_SHOW);
  QvosExtentObj* l = GetExtentObj();
  // The initial size and minimum extents are open only for a new log; without an extent object
  // they are disabled as well.
  const bool creating = l && l->IsCreating();
  for (UINT id :
       {IDC_ST_INITIAL_LABEL, IDC_ST_INITIAL, IDC_ST_INITIAL_UNIT, IDC_ST_MINEXTENTS_LABEL, IDC_ST_MINEXTENTS})
    Enable(this, id, creating);
  for (UINT id : {IDC_ST_NEXT_LABEL, IDC_ST_NEXT, IDC_ST_NEXT_UNIT, IDC_ST_MAXEXTENTS_LABEL, IDC_ST_MAXEXTENTS,
                  IDC_ST_PCTINCREASE_LABEL, IDC_ST_PCTINCREASE, IDC_ST_FRAME1, IDC_ST_PCTFREE_LABEL, IDC_ST_PCTFREE,
                  IDC_ST_PCTUSED_LABEL, IDC_ST_PCTUSED, IDC_ST_INITRANS_LABEL, IDC_ST_INITRANS, IDC_ST_MAXTRANS_LABEL,
                  IDC_ST_MAXTRANS, IDC_ST_FRAME2, IDC_ST_FRAME3})
    Enable(this, id, true);
  return TRUE;
}

BOOL QvosSLStoragePage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_ST_ADVANCED && HIWORD(wParam) == BN_CLICKED) {
    // The dialog works on the page's own log object, not on a copy. A click counts as handled even
    // when the object is no snapshot log.
    if (auto* l = dynamic_cast<QvosSnapshotLog*>(GetExtentObj())) {
      QvosSLStorageAdvancedDlg dialog(l, nullptr);
      dialog.DoModal();
    }
    return TRUE;
  }
  return QvosStoragePage::OnCommand(wParam, lParam);
}

QvosSLAdvStoragePage::QvosSLAdvStoragePage(QvosSnapshotLog* log) : QvosAdvStoragePage(log) {}

QvosSLAdvStoragePage::~QvosSLAdvStoragePage() = default;

BOOL QvosSLAdvStoragePage::OnInitDialog() {
  QvosAdvStoragePage::OnInitDialog();
  Hide(this, IDC_ST_CLUSTERNOTE);
  // Both bounds are included, so ten consecutive ids are hidden.
  for (UINT id = 9736; id <= 9745; ++id) Hide(this, id);
  return TRUE;
}

BOOL QvosSLAdvStoragePage::OnSetActive() { return QvoPropertyPage::OnSetActive(); }

QvosSLStorageAdvancedDlg::QvosSLStorageAdvancedDlg(QvosSnapshotLog* log, CWnd* parent)
    : QvosStorageAdvancedDlg(log, parent) {}

QvosSLStorageAdvancedDlg::~QvosSLStorageAdvancedDlg() = default;

BOOL QvosSLStorageAdvancedDlg::OnInitDialog() {
  QvosStorageAdvancedDlg::OnInitDialog();
  Hide(this, IDC_ST_CLUSTERNOTE);
  HideFreeLists(this);
  return TRUE;
}
