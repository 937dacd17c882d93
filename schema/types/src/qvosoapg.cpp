#include "qvos/qvosoapg.h"

#include "plat/ole/coledispatchexception.h"
#include "plat/ui/controls.h"
#include "plat/ui/waitcursor.h"
#include "qvos/qvosoa.h"
#include "qvos/qvosot.h"
#include "qvos/qvosquery.h"

namespace {
constexpr const char* kNone = "<none>";
}  // namespace

QvosOAGeneralPage::QvosOAGeneralPage() : QvoPropertyPage(IDD_OA_GENERAL) {}

QvosOAGeneralPage::QvosOAGeneralPage(QvosObjectTypeAttr* attr) : QvoPropertyPage(IDD_OA_GENERAL), attr_(attr) {}

QvosOAGeneralPage::~QvosOAGeneralPage() = default;

void QvosOAGeneralPage::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  attr_ = dynamic_cast<QvosObjectTypeAttr*>(object);
}

BOOL QvosOAGeneralPage::OnInitDialog() {
  // The ranges first: setting them moves the spin buttons, which must not
  // write into the length and precision the page is about to show.
  for (UINT id : {IDC_OA_LENGTH_SPIN, IDC_OA_PRECISION_SPIN})
    if (auto* spin = static_cast<CSpinButtonCtrl*>(GetDlgItem(id))) spin->SetRange32(0, 32767);
  QvoPropertyPage::OnInitDialog();
  return TRUE;
}

void QvosOAGeneralPage::Enable(UINT id, BOOL on) {
  if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on);
}

void QvosOAGeneralPage::InitializeDialog() {
  initializing_ = 1;
  if (attr_) {
    QvosObjectTypeAttr& a = *attr_;
    try {
      if (a.GetUsedFromOT() && a.GetOT()) {
        auto fill = [&](UINT id, const CString& text) {
          auto* box = static_cast<CComboBox*>(GetDlgItem(id));
          box->ResetContent();
          box->AddString(text);
          box->SetCurSel(0);
          box->EnableWindow(FALSE);
        };
        fill(IDC_OA_OT_SCHEMA, a.GetOT()->GetSchemaName());
        fill(IDC_OA_OT_NAME, a.GetOT()->GetObjectName());
      }
      SetDlgItemText(IDC_OA_NAME, a.GetAttrName());
      Enable(IDC_OA_NAME, TRUE);
      auto* owners = static_cast<CComboBox*>(GetDlgItem(IDC_OA_TYPE_SCHEMA));
      owners->ResetContent();
      owners->AddString(kNone);
      QveParamSet none;
      auto rows = qvos::Query(a.GetSession(), "UserList", none);
      for (int r = 0; rows && r < rows->NumRows(); ++r) owners->AddString(rows->GetItem(r, 0).c_str());
      owners->SelectString(-1, a.GetTypeSchema().IsEmpty() ? CString(kNone) : CString(a.GetTypeSchema()));
      owners->EnableWindow(TRUE);
      FillTypeList();
      UpdateTypeControls(a.GetTypeName());
    } catch (const COleDispatchException&) {
      // The lists keep what was added.
    }
  }
  initializing_ = 0;
}

void QvosOAGeneralPage::FillTypeList() {
  auto* types = static_cast<CComboBox*>(GetDlgItem(IDC_OA_TYPE));
  types->ResetContent();
  CStringArray names;
  QvosObjectType::GetPredefinedTypes(names);
  for (int i = 0; i < names.GetSize(); ++i) types->AddString(names[i]);
  if (!attr_->GetTypeSchema().IsEmpty()) {
    auto rows = qvos::Query(attr_->GetSession(), "GetAllUserDefinedTypesBySchema", {attr_->GetTypeSchema()});
    for (int r = 0; rows && r < rows->NumRows(); ++r) types->AddString(rows->GetItem(r, 0).c_str());
  }
  // An attribute without a type shows none (an empty text would match the first entry).
  if (attr_->GetTypeName().IsEmpty())
    types->SetCurSel(-1);
  else
    types->SelectString(-1, attr_->GetTypeName());
}

void QvosOAGeneralPage::UpdateTypeControls(const CString& typeName) {
  QvosObjectTypeAttr& a = *attr_;
  const BOOL isRef = a.GetTypeRef() == "REF";
  if (QvosObjectType::IsPredefinedType(typeName)) {
    Enable(IDC_OA_REF, FALSE);
    CheckDlgButton(IDC_OA_REF, isRef ? BST_CHECKED : BST_UNCHECKED);
    if (QvosObjectType::IsLengthType(typeName)) {
      for (UINT id : {IDC_OA_LENGTH_LABEL, IDC_OA_LENGTH_SPIN, IDC_OA_LENGTH}) Enable(id, TRUE);
      SetDlgItemText(IDC_OA_LENGTH, a.GetTypeLength());
      const BOOL precision = QvosObjectType::IsPrecisionType(typeName);
      for (UINT id : {IDC_OA_PRECISION_LABEL, IDC_OA_PRECISION_SPIN, IDC_OA_PRECISION}) Enable(id, precision);
      SetDlgItemText(IDC_OA_PRECISION, precision ? CString(a.GetTypePrecision()) : CString());
      return;
    }
  } else {
    Enable(IDC_OA_REF, !typeName.IsEmpty());
    CheckDlgButton(IDC_OA_REF, isRef ? BST_CHECKED : BST_UNCHECKED);
  }
  for (UINT id : {IDC_OA_LENGTH_LABEL, IDC_OA_LENGTH_SPIN, IDC_OA_PRECISION_LABEL, IDC_OA_PRECISION_SPIN})
    Enable(id, FALSE);
  SetDlgItemText(IDC_OA_LENGTH, "");
  Enable(IDC_OA_LENGTH, FALSE);
  SetDlgItemText(IDC_OA_PRECISION, "");
  Enable(IDC_OA_PRECISION, FALSE);
}

BOOL QvosOAGeneralPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (!attr_ || initializing_) return QvoPropertyPage::OnCommand(wParam, lParam);
  QvosObjectTypeAttr& a = *attr_;
  CString text;
  auto selected = [&](UINT box) {
    auto* b = static_cast<CComboBox*>(GetDlgItem(box));
    CString s;
    if (b->GetCurSel() >= 0) b->GetLBText(b->GetCurSel(), s);
    return s;
  };
  if (code == EN_CHANGE && (id == IDC_OA_NAME || id == IDC_OA_LENGTH || id == IDC_OA_PRECISION)) {
    GetDlgItemText(id, text);
    if (id == IDC_OA_NAME) a.SetAttrName(text);
    if (id == IDC_OA_LENGTH) a.SetTypeLength(text);
    if (id == IDC_OA_PRECISION) a.SetTypePrecision(text);
  } else if (code == CBN_SELCHANGE && id == IDC_OA_TYPE_SCHEMA) {
    CWaitCursor wait;
    const CString owner = selected(IDC_OA_TYPE_SCHEMA);
    a.SetTypeSchema(owner == kNone ? "" : owner.GetString());
    a.SetTypeName("");
    a.SetTypeLength("");
    a.SetTypePrecision("");
    a.SetTypeRef("");
    initializing_ = 1;  // the controls follow the attribute here, not the other way round
    FillTypeList();
    UpdateTypeControls("");
    initializing_ = 0;
  } else if (code == CBN_SELCHANGE && id == IDC_OA_TYPE) {
    const CString type = selected(IDC_OA_TYPE);
    a.SetTypeName(type);
    initializing_ = 1;
    if (QvosObjectType::IsPredefinedType(type)) {
      a.SetTypeSchema("");
      static_cast<CComboBox*>(GetDlgItem(IDC_OA_TYPE_SCHEMA))->SelectString(-1, kNone);
      FillTypeList();
    }
    a.SetTypeLength("");
    a.SetTypePrecision("");
    a.SetTypeRef("");
    UpdateTypeControls(type);
    initializing_ = 0;
  } else if (code == BN_CLICKED && id == IDC_OA_REF) {
    a.SetTypeRef(IsDlgButtonChecked(IDC_OA_REF) == BST_CHECKED ? "REF" : "");
  } else {
    return QvoPropertyPage::OnCommand(wParam, lParam);
  }
  return TRUE;
}
