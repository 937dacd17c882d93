#include "qvos/qvosatpg.h"

#include "qvos/qvosat.h"
#include "qvoscollectionpage.h"

namespace {

constexpr qvos::detail::CollectionPageIds kIds = {
    IDC_AT_NAME,           IDC_AT_SCHEMA,          IDC_AT_TYPE_SCHEMA,  IDC_AT_TYPE,
    IDC_AT_LENGTH,         IDC_AT_LENGTH_SPIN,     IDC_AT_LENGTH_LABEL, IDC_AT_PRECISION,
    IDC_AT_PRECISION_SPIN, IDC_AT_PRECISION_LABEL, IDC_AT_REF};

using Page = qvos::detail::CollectionPage<QvosArrayType>;

}  // namespace

QvosATGeneralPage::QvosATGeneralPage(QvosArrayType* type) : QvosObjectsGenPageBase(IDD_AT_GENERAL, type), type_(type) {}

QvosATGeneralPage::~QvosATGeneralPage() = default;

void QvosATGeneralPage::SetObject(QvoSessObject* object) {
  QvosObjectsGenPageBase::SetObject(object);
  type_ = dynamic_cast<QvosArrayType*>(object);
}

BOOL QvosATGeneralPage::OnInitDialog() {
  // The ranges first: setting them moves the spin buttons, which must not
  // write into the sizes the page is about to show.
  Page(*this, kIds).SetSpinRanges();
  if (auto* spin = static_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_AT_SIZE_SPIN))) spin->SetRange32(0, 32767);
  QvoPropertyPage::OnInitDialog();
  return TRUE;
}

void QvosATGeneralPage::InitializeDialog() {
  initializing_ = 1;
  if (type_) {
    QvosArrayType& t = *type_;
    Page page(*this, kIds);
    page.ShowName(t);
    if (t.IsCreating() && t.GetSize().IsEmpty()) t.SetSize("1");
    SetDlgItemText(IDC_AT_SIZE, t.GetSize());
    page.Enable(IDC_AT_SIZE, TRUE);
    QvosObjectsGenPageBase::InitializeDialog();
    try {
      page.FillOwnerLists(t);
      page.FillTypeList(t);
      page.UpdateTypeControls(t, t.GetTypeName());
    } catch (const COleDispatchException&) {
      // The lists keep what was added.
    }
  }
  initializing_ = 0;
}

BOOL QvosATGeneralPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (!type_ || initializing_) return QvosObjectsGenPageBase::OnCommand(wParam, lParam);
  QvosArrayType& t = *type_;
  if (code == EN_CHANGE && id == IDC_AT_SIZE) {
    CString text;
    GetDlgItemText(id, text);
    t.SetSize(text);
    return TRUE;
  }
  if (Page(*this, kIds)
          .OnCommand(
              t, initializing_, id, code, [&](const CString& name) { t.SetArrayTypeName(name); },
              [&](const CString& schema) { t.SetArrayTypeSchema(schema); }))
    return TRUE;
  return QvosObjectsGenPageBase::OnCommand(wParam, lParam);
}
