#include "qvrobjectpages.h"

#include <cstdlib>

#include "plat/admin/qvosessobject.h"
#include "plat/ui/controls.h"
#include "qvr_df.h"
#include "qvr_ts.h"
#include "qvrdoc.h"
#include "qvrnavsupport.h"

using qvrnav::Failures;
using qvrnav::Guard;

namespace {

CComboBox* Combo(CWnd* page, UINT id) { return static_cast<CComboBox*>(page->GetDlgItem(int(id))); }

void Show(CWnd* page, UINT id, BOOL show) {
  if (CWnd* w = page->GetDlgItem(int(id))) w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void Enable(CWnd* page, UINT id, BOOL enable) {
  if (CWnd* w = page->GetDlgItem(int(id))) w->EnableWindow(enable);
}

int ActiveBackupMethod() {
  QvrDoc* doc = GetCurrentQvrDoc();
  return doc ? doc->GetBackupMethod() : QVR_METHOD_COPIES;
}

// The first row of a query on the page's object, or the failure (cause 3).
QvoResult FirstRow(QvoSessObject* object, const char* action, const std::vector<std::string>& params,
                   std::unique_ptr<QveDataSet>& rows) {
  return Guard(Failures{3}, [&] { rows = qvrnav::Query(object ? object->GetSession() : nullptr, action, params); });
}

std::string NameOf(QvoSessObject* object) { return object ? object->GetName().str() : std::string(); }

}  // namespace

// Archived log, general

QvrArchivedLogGeneralPg::QvrArchivedLogGeneralPg(QvoSessObject* object, UINT templateId, Ids ids)
    : QvoPropertyPage(templateId), object_(object), ids_(ids) {}
QvrArchivedLogGeneralPg::~QvrArchivedLogGeneralPg() = default;

void QvrArchivedLogGeneralPg::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  object_ = object;
}

void QvrArchivedLogGeneralPg::InitializeDialog() {
  std::unique_ptr<QveDataSet> rows;
  load_ = FirstRow(object_, "ArchivedLogInfo", {NameOf(object_)}, rows);
  if (load_.Failed()) return;
  SetDlgItemText(int(ids_.name), rows->GetItem(0, 0).c_str());
  SetDlgItemText(int(ids_.thread), rows->GetItem(0, 1).c_str());
  SetDlgItemText(int(ids_.sequence), rows->GetItem(0, 2).c_str());
  // Blocks times block size, in kilobytes.
  const unsigned long long bytes =
      std::strtoull(rows->GetItem(0, 7).c_str(), nullptr, 10) * std::strtoull(rows->GetItem(0, 8).c_str(), nullptr, 10);
  SetDlgItemInt(int(ids_.sizeKb), UINT(bytes / 1024), FALSE);
  SetDlgItemText(int(ids_.backedUp), rows->GetItem(0, 9).c_str());
}

// Archived log, detail

QvrArchivedLogDetailPg::QvrArchivedLogDetailPg(QvoSessObject* object, UINT templateId, Ids ids)
    : QvoPropertyPage(templateId), object_(object), ids_(ids) {}
QvrArchivedLogDetailPg::~QvrArchivedLogDetailPg() = default;

void QvrArchivedLogDetailPg::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  object_ = object;
}

void QvrArchivedLogDetailPg::InitializeDialog() {
  std::unique_ptr<QveDataSet> rows;
  load_ = FirstRow(object_, "ArchivedLogInfo", {NameOf(object_)}, rows);
  if (load_.Failed()) return;
  SetDlgItemText(int(ids_.firstChange), rows->GetItem(0, 3).c_str());
  SetDlgItemText(int(ids_.firstTime), rows->GetItem(0, 4).c_str());
  // The last change this log holds: one before the next log's first.
  SetDlgItemInt(int(ids_.lastChange), UINT(std::atoi(rows->GetItem(0, 5).c_str()) - 1), FALSE);
  SetDlgItemText(int(ids_.nextTime), rows->GetItem(0, 6).c_str());
}

// Database, archive

QvrDatabaseArchivePg::QvrDatabaseArchivePg(QvoSessObject* object, UINT templateId, Ids ids)
    : QvoPropertyPage(templateId), object_(object), ids_(ids) {}
QvrDatabaseArchivePg::~QvrDatabaseArchivePg() = default;

void QvrDatabaseArchivePg::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  object_ = object;
}

void QvrDatabaseArchivePg::InitializeDialog() {
  std::unique_ptr<QveDataSet> rows;
  load_ = FirstRow(object_, "DatabasePPInfo", {}, rows);
  if (load_.Failed()) return;
  CheckRadioButton(int(ids_.archiveLog), int(ids_.noArchiveLog),
                   int(rows->GetItem(0, 0) == "ARCHIVELOG" ? ids_.archiveLog : ids_.noArchiveLog));
  SetDlgItemText(int(ids_.change), rows->GetItem(0, 1).c_str());
  CheckRadioButton(int(ids_.started), int(ids_.stopped),
                   int(rows->GetItem(0, 2) == "STARTED" ? ids_.started : ids_.stopped));
  load_ = FirstRow(object_, "GetLogArchiveDest", {}, rows);
  if (load_.Failed()) return;
  SetDlgItemText(int(ids_.dest), rows->GetItem(0, 0).c_str());
  load_ = FirstRow(object_, "GetLogArchiveFormat", {}, rows);
  if (load_.Failed()) return;
  SetDlgItemText(int(ids_.format), rows->GetItem(0, 0).c_str());
}

// List pages

QvrListPage::QvrListPage(QvoSessObject* object, UINT templateId, UINT placeholderId, UINT listId)
    : QvoPropertyPage(templateId), object_(object), placeholderId_(placeholderId), listId_(listId) {}

QvrListPage::~QvrListPage() { list_.DestroyWindow(); }

void QvrListPage::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  object_ = object;
}

// The list is made before the base fills the page (InitializeDialog).
BOOL QvrListPage::OnInitDialog() {
  CreateList();
  return QvoPropertyPage::OnInitDialog();
}

void QvrListPage::CreateList() {
  if (list_.GetSafeHwnd()) return;
  CRect rect;
  if (CWnd* frame = GetDlgItem(int(placeholderId_))) {
    frame->GetWindowRect(&rect);
    ScreenToClient(&rect);
    frame->ShowWindow(SW_HIDE);
  }
  list_.Create(rect, WS_VISIBLE | kQvrListStyle, this, listId_);
}

void QvrListPage::LoadList(const char* action, const std::vector<std::string>& params, BOOL widen, BOOL gauge,
                           int cause) {
  action_ = action;
  QveDataSet* rows = nullptr;
  QveColumnSet* headings = nullptr;
  CreateList();
  load_ = Guard(Failures{cause, 12017, cause}, [&] {
    CoWubSes* s = object_ ? object_->GetSession() : nullptr;
    if (!s) throw CoWubFailure(std::string("no session for ") + action);
    QveParamSet p;
    for (const std::string& v : params) p.AddItem(v);
    s->DoDataSQLAction(action, &rows, &headings, &p, nullptr);
  });
  std::unique_ptr<QveColumnSet> ownedHeadings(headings);
  list_.DeleteAllRows();
  if (load_.Failed()) {
    delete rows;
    return;
  }
  list_.ShowWindow(SW_HIDE);
  list_.Populate(rows, headings);
  list_.SizeToFitAllRows(-1, 1, 0);
  list_.ReSort();
  if (widen) list_.GrowPropToFill();
  if (gauge) QvxcColDrawGauge::SetGraphColumn(&list_, 4, -1, 3, -1);
  list_.ShowWindow(SW_SHOW);
}

QvrControlfileGeneralPg::QvrControlfileGeneralPg(QvoSessObject* object, UINT templateId, UINT placeholderId,
                                                 UINT listId)
    : QvrListPage(object, templateId, placeholderId, listId) {}
QvrControlfileGeneralPg::~QvrControlfileGeneralPg() = default;

void QvrControlfileGeneralPg::InitializeDialog() { LoadList("ControlfileObjectMCW", {}, TRUE, TRUE, 3); }

QvrDatafileBackupPg::QvrDatafileBackupPg(QvoSessObject* object) : QvrListPage(object, 7290, 7277, 40045) {}
QvrDatafileBackupPg::~QvrDatafileBackupPg() = default;

void QvrDatafileBackupPg::InitializeDialog() {
  const std::string name = NameOf(object_);
  LoadList("DatafileBackupPageMCW", {name, name}, TRUE, FALSE, 3);
}

// Datafile, general

QvrDatafileGeneralPg::QvrDatafileGeneralPg(QvrDatafile* object, UINT templateId, Ids ids)
    : QvoPropertyPage(templateId), datafile_(object), ids_(ids) {}
QvrDatafileGeneralPg::~QvrDatafileGeneralPg() = default;

void QvrDatafileGeneralPg::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  datafile_ = dynamic_cast<QvrDatafile*>(object);
}

void QvrDatafileGeneralPg::ShowState() {
  if (!datafile_) return;
  CheckRadioButton(int(ids_.online), int(ids_.offline), int(datafile_->IsOnline() ? ids_.online : ids_.offline));
}

void QvrDatafileGeneralPg::InitializeDialog() {
  if (!datafile_) return;
  filling_ = true;
  SetDlgItemText(int(ids_.name), datafile_->GetName());
  CString size;
  int unit = 0;
  datafile_->GetFileSize(&size, &unit);
  SetDlgItemText(int(ids_.size), size);
  SetDlgItemText(int(ids_.unit), qvrnav::PlainMessage(unit ? 14121 : 14120));
  SetDlgItemText(int(ids_.tablespace), datafile_->GetTablespaceName());
  ShowState();
  filling_ = false;
}

BOOL QvrDatafileGeneralPg::OnSetActive() {
  BOOL r = QvoPropertyPage::OnSetActive();
  ShowState();
  return r;
}

BOOL QvrDatafileGeneralPg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (!datafile_ || filling_) return QvoPropertyPage::OnCommand(wParam, lParam);
  if (id == ids_.name && code == EN_CHANGE) {
    CString text;
    GetDlgItemText(int(id), text);
    datafile_->SetName(text);
  } else if (id == ids_.online && code == BN_CLICKED) {
    datafile_->SetOnline(1);
  } else if (id == ids_.offline && code == BN_CLICKED) {
    datafile_->SetOnline(0);
  } else {
    return QvoPropertyPage::OnCommand(wParam, lParam);
  }
  return TRUE;
}

// Tablespace

QvrTablespaceGeneralPg::QvrTablespaceGeneralPg(QvrTablespace* object, UINT templateId, Ids ids)
    : QvrListPage(object, templateId, ids.list, ids.list), tablespace_(object), ids_(ids) {}
QvrTablespaceGeneralPg::~QvrTablespaceGeneralPg() = default;

void QvrTablespaceGeneralPg::SetObject(QvoSessObject* object) {
  QvrListPage::SetObject(object);
  tablespace_ = dynamic_cast<QvrTablespace*>(object);
}

BOOL QvrTablespaceGeneralPg::OnInitDialog() {
  // Entries in the order normal, temporary, immediate.
  if (CComboBox* modes = Combo(this, ids_.mode)) {
    modes->ResetContent();
    for (UINT m : {7440u, 7441u, 7442u}) {
      CString text;
      text.LoadString(m);
      modes->AddString(text);
    }
  }
  return QvrListPage::OnInitDialog();
}

const char* QvrTablespaceGeneralPg::ListAction() const {
  return ActiveBackupMethod() == QVR_METHOD_COPIES ? "TablespaceObjectMCW" : "DatafileBackupMCWV$PP";
}

void QvrTablespaceGeneralPg::ShowOffline() {
  Show(this, ids_.mode, TRUE);
  Enable(this, ids_.mode, TRUE);
  if (CComboBox* modes = Combo(this, ids_.mode)) modes->SetCurSel(0);
  Enable(this, ids_.readOnly, FALSE);
  CheckDlgButton(int(ids_.readOnly), BST_UNCHECKED);
}

void QvrTablespaceGeneralPg::ShowOnline() {
  Enable(this, ids_.mode, FALSE);
  Show(this, ids_.mode, FALSE);
  Enable(this, ids_.readOnly, TRUE);
  CheckDlgButton(int(ids_.readOnly), tablespace_ && tablespace_->IsReadOnly() ? BST_CHECKED : BST_UNCHECKED);
}

void QvrTablespaceGeneralPg::InitializeDialog() {
  if (!tablespace_) return;
  filling_ = true;
  LoadList(ListAction(), {NameOf(tablespace_)}, FALSE, DrawsGauge(), 17);
  SetDlgItemText(int(ids_.name), tablespace_->GetName());
  const BOOL online = tablespace_->IsOnline();
  CheckRadioButton(int(ids_.online), int(ids_.offline), int(online ? ids_.online : ids_.offline));
  if (online)
    ShowOnline();
  else
    ShowOffline();
  filling_ = false;
}

BOOL QvrTablespaceGeneralPg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (!tablespace_ || filling_) return QvrListPage::OnCommand(wParam, lParam);
  QvrTablespace& t = *tablespace_;
  if (id == ids_.name && code == EN_CHANGE) {
    if (t.IsCreating()) {
      CString text;
      GetDlgItemText(int(id), text);
      t.SetName(text);
    }
  } else if (id == ids_.offline && code == BN_CLICKED) {
    // A read-only tablespace goes read-write on the server first.
    if (t.IsReadOnly()) t.MakeReadWrite();
    t.SetOnline(0, QVR_TS_OFFLINE_NORMAL);
    ShowOffline();
  } else if (id == ids_.online && code == BN_CLICKED) {
    t.SetOnline(1, 0);
    ShowOnline();
  } else if (id == ids_.mode && code == CBN_SELCHANGE) {
    const int sel = Combo(this, ids_.mode) ? Combo(this, ids_.mode)->GetCurSel() : 0;
    t.SetOnline(0, sel == 0 ? QVR_TS_OFFLINE_NORMAL : sel == 1 ? QVR_TS_OFFLINE_TEMPORARY : QVR_TS_OFFLINE_IMMEDIATE);
  } else if (id == ids_.readOnly && code == BN_CLICKED) {
    // A refused request (an older server) leaves the box showing the object.
    if (t.SetReadOnly(IsDlgButtonChecked(int(id)) == BST_CHECKED).Failed())
      CheckDlgButton(int(id), t.IsReadOnly() ? BST_CHECKED : BST_UNCHECKED);
  } else {
    return QvrListPage::OnCommand(wParam, lParam);
  }
  return TRUE;
}
