/*
 * Holds the table wizard object, the small dialog that asks how to create a table, and helpers
 * shared by the wizard's pages. Wizard() runs a sheet whose pages come from GetPageAt; each page
 * works on this one object, which carries the table being built. A page that finishes calls
 * FinishCommit, which creates the table and reports a failure, and the sheet then merely closes.
 * The helpers set buttons, fill lists from server queries, and draw headings and pictures.
 */
#include "qvos/qvostwiz.h"

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvopropertysheet.h"
#include "plat/admin/qvxnmsgdlg.h"
#include "plat/admin/qvxnstring.h"
#include "plat/ole/coledispatchexception.h"
#include "plat/ui/controls.h"
#include "plat/ui/waitcursor.h"
#include "qvos/qvosconstraint.h"
#include "qvos/qvosquery.h"
#include "qvos/qvostwcn.h"
#include "qvos/qvostwfr.h"
#include "qvos/qvostwge.h"

namespace {

constexpr const char* kSource = "qvostwiz";
constexpr UINT kMsgPosition = 3539;

// The wizard's pages commit the table themselves on Finish; the sheet then
// only closes, so the table is not created a second time.
class WizardSheet : public QvoSessPropertySheet {
 public:
  WizardSheet() : QvoSessPropertySheet("", nullptr, 0) {}

 protected:
  BOOL FinishPages() override { return TRUE; }
};

}  // namespace

// ---- the wizard ----

QvosTableWizard::QvosTableWizard() { SetWizardMode(1); }

QvosTableWizard::~QvosTableWizard() = default;

QvoResult QvosTableWizard::Init(LPCTSTR name, CoWubSes* session, long flags) {
  // Names QvoSchemaObject explicitly, so an override of Init in a class between the two would not
  // run.
  return QvoSchemaObject::Init(name, session, flags);
}

QvoResult QvosTableWizard::Commit() {
  // Shows the wait cursor until this method returns, so it is already gone when FinishCommit opens
  // an error box.
  CWaitCursor wait;
  return QvosTable::Commit();
}

// Makes a new page at every call and keeps no pointer to it; the caller takes it over. An index
// outside the list gives null.
QvoPropertyPage* QvosTableWizard::GetPageAt(int index) {
  switch (index) {
    case kGeneral: return new QvosTWGeneralPage(this);
    case kColumns: return new QvosTWColumnsPage(this);
    case kPrimaryKey: return new QvosTWPrimaryConsPage(this);
    case kNullUnique: return new QvosTWNullUniqueConsPage(this);
    case kForeignKey: return new QvosTWForeignConsPage(this);
    case kCheckCond: return new QvosTWCheckCondPage(this);
    case kEstimate: return new QvosTWAutoCalcPage(this);
    case kFinalReview: return new QvosTWFinalReviewPage(this);
    default: return nullptr;
  }
}

int QvosTableWizard::Wizard() {
  WizardSheet sheet;
  const int result = sheet.DoWizard(this);
  // The sheet is a local object and ends with this call, so the pointer to it must not stay behind
  // in the wizard.
  SetPropertySheet(nullptr);
  return result;
}

// Sets the primary key, or drops it when given null. The calls are expected to alternate: setting
// a key while one is held, or dropping one when none is held, is reported as an assertion. The
// constraint list and primary_ change together here.
void QvosTableWizard::SetPrimaryCons(QvosConstraint* constraint) {
  if (constraint) {
    if (primary_) QmrAssertFailedLine(kSource, 1);
    AddConstraint(constraint);
    primary_ = constraint;
  } else {
    if (!primary_) {
      QmrAssertFailedLine(kSource, 2);
      return;
    }
    QvosConstraint* held = primary_;
    // Cleared before the removal, so that code reached from RemoveConstraint does not find a
    // primary key that is just leaving.
    primary_ = nullptr;
    RemoveConstraint(held);
  }
}

CString QvosTableWizard::GetColumnPositionText(int position) const {
  QvxnString format;
  format.LoadMessage(kMsgPosition, "QVS", 0);
  CString out;
  // The message text is the format and takes two integers, the 1-based position and then the
  // column count, for example 2 and 3.
  out.Format(format.GetString(), position, GetColumnCount());
  return out;
}

// Returns 1 or 0, which the pages pass on as the answer of OnWizardFinish. On failure the error
// text is shown first, and the 0 leaves the wizard open for another try.
int QvosTableWizard::FinishCommit() {
  const QvoResult r = Commit();
  if (r.Failed()) {
    const CString text = r.GetErrorText();
    QvxnMsgDlg box(text.GetString());
    box.DoModal(MB_OK);
    return 0;
  }
  return 1;
}

// ---- the creation-mode dialog ----

QvosTabCreDialog::QvosTabCreDialog(CWnd* parent) : CDialog(IDD_TAB_CREATE, parent) {}

QvosTabCreDialog::~QvosTabCreDialog() = default;

INT_PTR QvosTabCreDialog::DoModal() { return CDialog::DoModal(); }

BOOL QvosTabCreDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  CheckDlgButton(IDC_TC_WIZARD, BST_CHECKED);
  CheckDlgButton(IDC_TC_MANUAL, BST_UNCHECKED);
  // Set by hand because CheckDlgButton sends no click, and useWizard_ must agree with the button
  // shown as chosen.
  useWizard_ = 1;
  return TRUE;
}

// useWizard_ follows the two buttons at each click. Cancel does not reset it, so it means
// something only together with the result of DoModal.
BOOL QvosTabCreDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (code == BN_CLICKED && id == IDC_TC_WIZARD) {
    useWizard_ = 1;
    return TRUE;
  }
  if (code == BN_CLICKED && id == IDC_TC_MANUAL) {
    useWizard_ = 0;
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void QvosTabCreDialog::OnOK() { CDialog::OnOK(); }

void QvosTabCreDialog::OnCancel() { CDialog::OnCancel(); }

// ---- helpers of the pages ----

namespace qvos::wizard {

void ShowMessage(UINT number, const CString& argument) {
  QvxnString text;
  text.LoadMessage(number, "QVS", 1);
  // In place, so the text keeps its number; the argument is not scanned again.
  text.Replace("%s", argument.GetString());
  QvxnMsgDlg box(text);
  box.DoModal(MB_OK);
}

// Replaces the whole button set, unlike a change of Finish alone. Back and Next without Finish
// give 1 + 2 + 8 = 11. A page without a sheet is passed over.
void EnableButtons(CWnd* page, BOOL back, BOOL next, BOOL finish) {
  auto* p = dynamic_cast<QvoPropertyPage*>(page);
  QvoPropertySheet* sheet = p ? p->GetPS() : nullptr;
  if (!sheet) return;
  DWORD flags = 0;
  if (back) flags |= PSWIZB_BACK;
  if (next) flags |= PSWIZB_NEXT;
  flags |= finish ? PSWIZB_FINISH : PSWIZB_DISABLEDFINISH;
  sheet->SetWizardButtons(flags);
}

// Appends the first field of each row and does not clear the list, so callers empty it beforehand.
// A query without rows still counts as success; only a dispatch exception shows its text and
// returns FALSE.
BOOL FillList(CoWubSes* session, const char* action, std::initializer_list<CString> params, CWnd* box) {
  auto* list = static_cast<CComboBox*>(box);
  try {
    auto rows = qvos::Query(session, action, params);
    for (int r = 0; rows && r < rows->NumRows(); ++r) list->AddString(CString(rows->GetItem(r, 0)));
  } catch (const COleDispatchException& e) {
    QvxnMsgDlg shown(e.m_strDescription.c_str());
    shown.DoModal(MB_OK);
    return FALSE;
  }
  return TRUE;
}

CString Heading(UINT number) {
  QvxnString text;
  text.LoadMessage(number, "QVS", 0);
  return text;
}

void PaintHeading(QvoPropertyPage* page, UINT message, int heading, UINT bitmap, int picture) {
  if (plat::ui::HasDlgItem(page, heading)) {
    CWnd* frame = page->GetDlgItem(heading);
    CString shown;
    frame->GetWindowText(shown);
    const CString text = Heading(message);
    // Drawn again only when it changed: a drawing must not ask for another paint.
    if (shown != text) page->DrawHeading(nullptr, frame, text);
  }
  if (!plat::ui::HasDlgItem(page, picture)) return;
  CBitmap pic;
  // A bitmap that does not load leaves the frame as it is.
  if (pic.LoadBitmap(bitmap)) page->DrawPicture(nullptr, page->GetDlgItem(picture), pic);
}

void BindHeading(QvoPropertyPage* page, UINT message, int heading, UINT bitmap, int picture) {
  // The lambda copies its values, since it runs at later paints, long after this call has
  // returned. It holds the bare page pointer, so the page must live as long as the binding.
  plat::ui::OnPaint(page, [=] { PaintHeading(page, message, heading, bitmap, picture); });
  // Drawn once right away, without waiting for the first paint.
  PaintHeading(page, message, heading, bitmap, picture);
}

// The four bitmaps are in the order of LoadBitmaps: normal, pressed, focused, disabled. A control
// that cannot be subclassed is passed over silently, while bitmaps that fail to load are reported
// under the caller's source and marker number.
void AttachBitmapButton(CBitmapButton& button, CWnd* page, int id, const UINT (&bitmaps)[4], const char* source,
                        int line) {
  if (!button.SubclassDlgItem(UINT(id), page)) return;
  if (button.LoadBitmaps(bitmaps[0], bitmaps[1], bitmaps[2], bitmaps[3]))
    button.SizeToContent();
  else
    QmrAssertFailedLine(source, line);
}

}  // namespace qvos::wizard
