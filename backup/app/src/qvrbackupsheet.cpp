/*
 * Lays out the button rows of three property sheets and handles the stored-script sheet's two
 * committing buttons. CreateSheetButtons takes its positions from a Row, so the order of the calls
 * is the order on screen. For stored scripts, OnCommand catches OK and the apply button before the
 * library sees them; both let the active page refuse first, and OK also commits and closes.
 */
#include "qvrbackupsheet.h"

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvosessobject.h"
#include "plat/admin/qvxnstring.h"
#include "plat/ui/cpropertypage.h"
#include "qvrmessages.h"

namespace {

const DWORD kStyle = WS_VISIBLE | WS_TABSTOP;

// The row: the first button at the library's position, each next one moved
// right by the width plus the gap.
struct Row {
  explicit Row(const QvoPropertySheet& sheet) {
    int x, y, w, h;
    sheet.CalcButtonDimensions(x, y, w, h, gap);
    rect = CRect(x, y, x + w, y + h);
    width = w;
  }
  // The first call returns the start position unmoved: with x 10, width 75 and gap 6 the left
  // edges run 10, 91, 172. The reference is to the row's own rect, which the following call moves.
  const CRect& Next() {
    if (used++) rect.OffsetRect(width + gap, 0);
    return rect;
  }
  CRect rect;
  int width = 0, gap = 0, used = 0;
};

}  // namespace

QvrBackupSheet::QvrBackupSheet(LPCTSTR caption, CWnd* parent, UINT flags)
    : QvoSessPropertySheet(caption, parent, flags), buttonCount_(3) {}
QvrBackupSheet::~QvrBackupSheet() = default;

void QvrBackupSheet::CreateSheetButtons() {
  Row row(*this);
  if (CWnd* ok = CreateOKButton(row.Next(), kStyle | BS_DEFPUSHBUTTON)) ok->SetWindowText(GetAppMessage(12057));
  CreateCancelButton(row.Next(), kStyle);
  CreateHelpButton(row.Next(), kStyle);
}

BOOL QvrBackupSheet::OnInitDialog() {
  BOOL r = QvoSessPropertySheet::OnInitDialog();
  // Without an object the caption given to the constructor stays.
  if (QvoSessObject* o = GetObjectA()) SetWindowText(o->GetDialogCaption());
  return r;
}

QvrChannelPropertySheet::QvrChannelPropertySheet(LPCTSTR caption, CWnd* parent, UINT flags)
    : QvoDBPropertySheet(caption, parent, flags), buttonCount_(3) {}
QvrChannelPropertySheet::~QvrChannelPropertySheet() = default;

void QvrChannelPropertySheet::CreateSheetButtons() {
  Row row(*this);
  CreateApplyButton(row.Next(), kStyle | BS_DEFPUSHBUTTON);
  if (CWnd* apply = GetButtonOnID(ID_APPLY_NOW)) {
    QvxnString text;
    text.LoadMessage(13005, "QVX", 0);
    apply->SetWindowText(text);
  } else {
    QmrAssertFailedLine("qvrchpst", __LINE__);
  }
  CreateRevertButton(row.Next(), kStyle);
  CreateHelpButton(row.Next(), kStyle);
}

QvrStoredScriptSheet::QvrStoredScriptSheet(LPCTSTR caption, CWnd* parent, UINT flags)
    : QvoSessPropertySheet(caption, parent, flags), buttonCount_(4) {}
QvrStoredScriptSheet::~QvrStoredScriptSheet() = default;

void QvrStoredScriptSheet::CreateSheetButtons() {
  Row row(*this);
  CreateOneButton(row.Next(), kStyle, GetAppMessage(12057), IDOK);
  CreateOneButton(row.Next(), kStyle, GetAppMessage(12058), QVR_ID_SCRIPT_APPLY);
  CreateCancelButton(row.Next(), kStyle);
  CreateHelpButton(row.Next(), kStyle);
}

BOOL QvrStoredScriptSheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  // In wizard mode both ids go on to the base class.
  if (HIWORD(wParam) == BN_CLICKED && !IsWizard()) {
    if (LOWORD(wParam) == QVR_ID_SCRIPT_APPLY) {
      OnApplyScript();
      return TRUE;
    }
    if (LOWORD(wParam) == IDOK) {
      OnOKScript();
      return TRUE;
    }
  }
  return QvoSessPropertySheet::OnCommand(wParam, lParam);
}

void QvrStoredScriptSheet::OnApplyScript() {
  CPropertyPage* active = GetActivePage();
  // A page that refuses to lose activation stops the click before any page is applied.
  if (active && !active->OnKillActive()) return;
  // Pages the user never opened have no window and are skipped.
  for (int i = GetPageCount() - 1; i >= 0; --i)
    if (CPropertyPage* p = GetPage(i); p && p->IsCreated()) p->OnApply();
}

void QvrStoredScriptSheet::OnOKScript() {
  CPropertyPage* active = GetActivePage();
  if (active && !active->OnKillActive()) return;
  for (int i = GetPageCount() - 1; i >= 0; --i)
    if (CPropertyPage* p = GetPage(i); p && p->IsCreated()) p->OnOK();
  // A failed commit leaves the sheet open, although the pages' OnOK has already run.
  if (QvoSessPropertySheet::Commit().Failed()) return;
  // EndDialog ends a modal loop, so a modeless sheet destroys its window instead.
  if (IsModeless())
    DestroyWindow();
  else
    EndDialog(1);
}
