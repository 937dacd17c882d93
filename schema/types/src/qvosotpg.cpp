#include "qvos/qvosotpg.h"

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxnstring.h"
#include "plat/ole/coledispatchexception.h"
#include "plat/ui/clistctrl.h"
#include "plat/ui/controls.h"
#include "plat/ui/waitcursor.h"
#include "qvos/qvosot.h"
#include "qvos/qvosquery.h"

namespace {

constexpr const char* kSource = "qvosotpg";
constexpr DWORD kListStyle = 0x10000004;  // visible
constexpr int kScrollBar = 17;            // the width the columns leave for the scroll bar
constexpr int kCharPixels = 6;            // a character of the pages' font

CString Msg(UINT number) {
  QvxnString m;
  m.LoadMessage(number, "QVS", 0);
  return m;
}

template <class T>
T* At(const CObList& list, POSITION& p) {
  return static_cast<T*>(list.GetNext(p));
}

}  // namespace

// ---- the general page ----

QvosOTGeneralPage::QvosOTGeneralPage(QvosObjectType* type)
    : QvosObjectsGenPageBase(IDD_OT_GENERAL, type), type_(type) {}

QvosOTGeneralPage::~QvosOTGeneralPage() {
  attrs_.DestroyWindow();
  meths_.DestroyWindow();
}

void QvosOTGeneralPage::SetObject(QvoSessObject* object) {
  QvosObjectsGenPageBase::SetObject(object);
  type_ = dynamic_cast<QvosObjectType*>(object);
}

void QvosOTGeneralPage::CreateList(QvxcListWidget& list, UINT id, UINT secondHeading) {
  CRect rect;
  if (CWnd* place = plat::ui::HasDlgItem(this, int(id)) ? GetDlgItem(int(id)) : nullptr) {
    place->GetWindowRect(&rect);
    ScreenToClient(&rect);
    place->ShowWindow(SW_HIDE);
  }
  list.Create(rect, kListStyle, this, id);
  const int width = rect.Width();
  const int first = (width - kScrollBar) / 2;
  const int second = width - first - kScrollBar;
  list.InsertColumn(Msg(5000), 0, -1, first / kCharPixels);
  list.InsertColumn(Msg(secondHeading), 0, -1, second / kCharPixels);
}

BOOL QvosOTGeneralPage::OnInitDialog() {
  // The lists exist before the base fills the page (InitializeDialog).
  CreateList(attrs_, IDC_OT_ATTRLIST, 1101);
  GetDlgItem(IDC_OT_EDITATTR)->EnableWindow(FALSE);
  GetDlgItem(IDC_OT_REMOVEATTR)->EnableWindow(FALSE);
  CreateList(meths_, IDC_OT_METHLIST, 6075);
  GetDlgItem(IDC_OT_EDITMETH)->EnableWindow(FALSE);
  GetDlgItem(IDC_OT_REMOVEMETH)->EnableWindow(FALSE);
  QvosObjectsGenPageBase::OnInitDialog();
  return TRUE;
}

void QvosOTGeneralPage::InitializeDialog() {
  if (!type_) return;
  QvosObjectType& t = *type_;
  const BOOL creating = t.IsCreating();
  try {
    // The name's change handler passes the same name back to the type.
    SetDlgItemText(IDC_OT_NAME, t.GetObjectName());
    GetDlgItem(IDC_OT_NAME)->EnableWindow(creating);
    auto* owners = static_cast<CComboBox*>(GetDlgItem(IDC_OT_SCHEMA));
    owners->ResetContent();
    QveParamSet none;
    auto rows = qvos::Query(t.GetSession(), "UserList", none);
    for (int r = 0; rows && r < rows->NumRows(); ++r) owners->AddString(rows->GetItem(r, 0).c_str());
    owners->SelectString(-1, t.GetSchemaName());
    owners->EnableWindow(creating);
    QvosObjectsGenPageBase::InitializeDialog();
    attrs_.DeleteAllRows();
    for (POSITION p = t.GetAttrList().GetHeadPosition(); p;) {
      auto* row = new QvosOTAttrRowItem;
      row->SetAttr(At<QvosObjectTypeAttr>(t.GetAttrList(), p));
      attrs_.InsertRow(-1, row);
    }
    meths_.DeleteAllRows();
    for (POSITION p = t.GetMethList().GetHeadPosition(); p;) {
      auto* row = new QvosOTMethRowItem;
      row->SetMeth(At<QvosObjectTypeMeth>(t.GetMethList(), p));
      meths_.InsertRow(-1, row);
    }
  } catch (const COleDispatchException& e) {
    // The page shows what was filled.
    QmrTrace("The object type's page is filled only in part: %s\n", e.m_strDescription.c_str());
  }
}

int QvosOTGeneralPage::SelectedRow(QvxcListWidget& list) {
  int row = -1;
  if (list.GetSelectedRows(1, &row) != 1) {
    QmrAssertFailedLine(kSource, __LINE__);
    return -1;
  }
  return row;
}

void QvosOTGeneralPage::EnablePair(QvxcListWidget& list, UINT edit, UINT remove) {
  const BOOL one = list.GetSelectedRows(1, nullptr) == 1;
  GetDlgItem(int(edit))->EnableWindow(one);
  GetDlgItem(int(remove))->EnableWindow(one);
}

void QvosOTGeneralPage::OnAddAttr() {
  if (QvosObjectTypeAttr* attr = type_->AddNewAttr()) {
    auto* row = new QvosOTAttrRowItem;
    row->SetAttr(attr);
    const int at = attrs_.InsertRow(-1, row);
    if (at != -1) attrs_.SetSelected(at);
  }
}

void QvosOTGeneralPage::OnEditAttr() {
  const int at = SelectedRow(attrs_);
  if (at < 0) return;
  auto* row = static_cast<QvosOTAttrRowItem*>(attrs_.GetRowInfo(at));
  if (!row || !row->GetAttr()) return;
  CWaitCursor wait;
  if (row->GetAttr()->EditAttr()) {
    attrs_.InvalidateRow(at);
    attrs_.SetSelected(at);
  }
}

void QvosOTGeneralPage::OnRemoveAttr() {
  const int at = SelectedRow(attrs_);
  if (at < 0) return;
  auto* row = static_cast<QvosOTAttrRowItem*>(attrs_.GetRowInfo(at));
  if (row && row->GetAttr()) {
    type_->RemoveAttr(row->GetAttr());
    attrs_.DeleteRow(at);
  }
  attrs_.SelectAll(FALSE);
}

void QvosOTGeneralPage::OnAddMeth() {
  if (QvosObjectTypeMeth* meth = type_->AddNewMeth()) {
    auto* row = new QvosOTMethRowItem;
    row->SetMeth(meth);
    const int at = meths_.InsertRow(-1, row);
    if (at != -1) meths_.SetSelected(at);
  }
}

void QvosOTGeneralPage::OnEditMeth() {
  const int at = SelectedRow(meths_);
  if (at < 0) return;
  auto* row = static_cast<QvosOTMethRowItem*>(meths_.GetRowInfo(at));
  if (!row || !row->GetMeth()) return;
  CWaitCursor wait;
  if (row->GetMeth()->EditMeth()) {
    meths_.InvalidateRow(at);
    meths_.SetSelected(at);
  }
}

void QvosOTGeneralPage::OnRemoveMeth() {
  const int at = SelectedRow(meths_);
  if (at < 0) return;
  auto* row = static_cast<QvosOTMethRowItem*>(meths_.GetRowInfo(at));
  if (row && row->GetMeth()) {
    type_->RemoveMeth(row->GetMeth());
    meths_.DeleteRow(at);
  }
  meths_.SelectAll(FALSE);
}

BOOL QvosOTGeneralPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (!type_) return QvosObjectsGenPageBase::OnCommand(wParam, lParam);
  if (id == IDC_OT_NAME && code == EN_CHANGE) {
    CString text;
    GetDlgItemText(IDC_OT_NAME, text);
    type_->SetObjectTypeName(text);
  } else if (id == IDC_OT_SCHEMA && code == CBN_SELCHANGE) {
    auto* owners = static_cast<CComboBox*>(GetDlgItem(IDC_OT_SCHEMA));
    CString owner;
    if (owners->GetCurSel() >= 0) owners->GetLBText(owners->GetCurSel(), owner);
    type_->SetObjectTypeSchema(owner);
  } else if (id == IDC_OT_ADDATTR && code == BN_CLICKED) {
    OnAddAttr();
  } else if ((id == IDC_OT_EDITATTR && code == BN_CLICKED) ||
             (id == IDC_OT_ATTRLIST && code == CListCtrl::kDoubleClicked)) {
    OnEditAttr();
  } else if (id == IDC_OT_REMOVEATTR && code == BN_CLICKED) {
    OnRemoveAttr();
  } else if (id == IDC_OT_ADDMETH && code == BN_CLICKED) {
    OnAddMeth();
  } else if ((id == IDC_OT_EDITMETH && code == BN_CLICKED) ||
             (id == IDC_OT_METHLIST && code == CListCtrl::kDoubleClicked)) {
    OnEditMeth();
  } else if (id == IDC_OT_REMOVEMETH && code == BN_CLICKED) {
    OnRemoveMeth();
  } else if (id == IDC_OT_ATTRLIST && code == LVN_ITEMCHANGED) {
    EnablePair(attrs_, IDC_OT_EDITATTR, IDC_OT_REMOVEATTR);
  } else if (id == IDC_OT_METHLIST && code == LVN_ITEMCHANGED) {
    EnablePair(meths_, IDC_OT_EDITMETH, IDC_OT_REMOVEMETH);
  } else {
    return QvosObjectsGenPageBase::OnCommand(wParam, lParam);
  }
  // The sheet's Apply follows the type's modified state.
  SetModified(type_->IsModified());
  return TRUE;
}

// ---- the advanced page ----

namespace {

struct Flag {
  UINT id;
  int (QvosObjectType::*get)() const;
  void (QvosObjectType::*set)(int);
};

constexpr Flag kFlags[] = {{IDC_OT_WNDS, &QvosObjectType::GetDefPragmaWNDS, &QvosObjectType::SetDefPragmaWNDS},
                           {IDC_OT_WNPS, &QvosObjectType::GetDefPragmaWNPS, &QvosObjectType::SetDefPragmaWNPS},
                           {IDC_OT_RNDS, &QvosObjectType::GetDefPragmaRNDS, &QvosObjectType::SetDefPragmaRNDS},
                           {IDC_OT_RNPS, &QvosObjectType::GetDefPragmaRNPS, &QvosObjectType::SetDefPragmaRNPS}};

}  // namespace

QvosOTAdvancedPage::QvosOTAdvancedPage(QvosObjectType* type) : QvoPropertyPage(IDD_OT_ADVANCED), type_(type) {}

QvosOTAdvancedPage::~QvosOTAdvancedPage() = default;

void QvosOTAdvancedPage::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  type_ = dynamic_cast<QvosObjectType*>(object);
}

BOOL QvosOTAdvancedPage::OnInitDialog() {
  QvoPropertyPage::OnInitDialog();
  return TRUE;
}

BOOL QvosOTAdvancedPage::OnKillActive() { return QvoPropertyPage::OnKillActive(); }

void QvosOTAdvancedPage::InitializeDialog() {
  if (!type_) return;
  for (const Flag& f : kFlags) {
    CheckDlgButton(f.id, (type_->*f.get)() ? BST_CHECKED : BST_UNCHECKED);
    GetDlgItem(int(f.id))->EnableWindow(TRUE);
  }
}

BOOL QvosOTAdvancedPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (type_ && code == BN_CLICKED)
    for (const Flag& f : kFlags)
      if (f.id == id) {
        (type_->*f.set)(IsDlgButtonChecked(id) == BST_CHECKED ? 1 : 0);
        SetModified(type_->IsModified());
        return TRUE;
      }
  return QvoPropertyPage::OnCommand(wParam, lParam);
}
