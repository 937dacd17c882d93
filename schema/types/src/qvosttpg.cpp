#include "qvos/qvosttpg.h"

#include "qvos/qvoschemaobject.h"
#include "qvos/qvostt.h"
#include "qvos/qvostwge.h"
#include "qvoscollectionpage.h"

namespace {

constexpr qvos::detail::CollectionPageIds kIds = {
    IDC_TT_NAME,           IDC_TT_SCHEMA,          IDC_TT_TYPE_SCHEMA,  IDC_TT_TYPE,
    IDC_TT_LENGTH,         IDC_TT_LENGTH_SPIN,     IDC_TT_LENGTH_LABEL, IDC_TT_PRECISION,
    IDC_TT_PRECISION_SPIN, IDC_TT_PRECISION_LABEL, IDC_TT_REF};

using Page = qvos::detail::CollectionPage<QvosTableType>;

}  // namespace

QvosTTGeneralPage::QvosTTGeneralPage(QvosTableType* type) : QvosObjectsGenPageBase(IDD_TT_GENERAL, type), type_(type) {}

QvosTTGeneralPage::~QvosTTGeneralPage() = default;

void QvosTTGeneralPage::SetObject(QvoSessObject* object) {
  QvosObjectsGenPageBase::SetObject(object);
  type_ = dynamic_cast<QvosTableType*>(object);
}

BOOL QvosTTGeneralPage::OnInitDialog() {
  // The ranges first: setting them moves the spin buttons, which must not
  // write into the sizes the page is about to show.
  Page(*this, kIds).SetSpinRanges();
  QvoPropertyPage::OnInitDialog();
  return TRUE;
}

void QvosTTGeneralPage::InitializeDialog() {
  initializing_ = 1;
  if (type_) {
    QvosTableType& t = *type_;
    Page page(*this, kIds);
    page.ShowName(t);
    try {
      page.FillOwnerLists(t);
    } catch (const COleDispatchException&) {
      // The lists keep what was added.
    }
    QvosObjectsGenPageBase::InitializeDialog();
    try {
      page.FillTypeList(t);
      page.UpdateTypeControls(t, t.GetTypeName());
    } catch (const COleDispatchException&) {
      // The list keeps what was added.
    }
  }
  initializing_ = 0;
}

BOOL QvosTTGeneralPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (!type_ || initializing_) return QvosObjectsGenPageBase::OnCommand(wParam, lParam);
  QvosTableType& t = *type_;
  if (Page(*this, kIds)
          .OnCommand(
              t, initializing_, id, code, [&](const CString& name) { t.SetTableTypeName(name); },
              [&](const CString& schema) { t.SetTableTypeSchema(schema); }))
    return TRUE;
  return QvosObjectsGenPageBase::OnCommand(wParam, lParam);
}

// The table creation wizard's general page shares this unit for its schema name.
CString QvosTWGeneralPage::GetSchemaName() const {
  auto* table = dynamic_cast<QvoSchemaObject*>(GetQvoObject());
  return table ? CString(table->GetSchemaName()) : CString();
}
