/*
 * Runs the dialog pages of the backup wizard on top of a small shared base class. A page fills its
 * controls from the wizard object, hooks control notifications to lambdas that store the choices
 * there, and sets the sheet's buttons again when it becomes active. Next runs the page's check
 * where it has one, then records the page's template ID in the wizard and returns the ID of the
 * page to show; Back takes the recorded ID off again. Finish goes through one shared helper that
 * commits the wizard, except on the copy method page in property sheet mode, where it just lets
 * the sheet close.
 */
#include "qvbbkwizpages.h"

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxcdib.h"
#include "plat/admin/qvxnmsgdlg.h"
#include "plat/admin/qvxxutility.h"
#include "plat/ui/cfiledialog.h"
#include "plat/ui/cpropertysheet.h"
#include "qvbbkwiz.h"
#include "qvrmessages.h"
#include "qvrnamelists.h"
#include "qvrscriptconfirmdlg.h"

#ifndef LBN_SELCANCEL
// Notification code of the Windows list box, supplied here when the UI headers in use do not
// define it.
#define LBN_SELCANCEL 3
#endif

namespace {
// Goes with the line number into the assertion raised when a button bitmap of the tablespace page
// cannot be loaded.
const char* const kTablespaceSource = "qvbbwts";
enum : UINT { kBack = QVR_ID_WIZBACK, kNext = QVR_ID_WIZNEXT, kFinish = QVR_ID_WIZFINISH };
}  // namespace

// ---- what the pages share ----

QvbWizardPage::QvbWizardPage(QvbBackupWizard* wizard, UINT templateId, UINT headingMessage, int headingItem,
                             int pictureItem)
    : QvoPropertyPage(templateId),
      wizard_(wizard),
      headingMessage_(headingMessage),
      headingItem_(headingItem),
      pictureItem_(pictureItem) {}

// An object of another class leaves wizard_ as the constructor set it, because dynamic_cast then
// gives null. The base class receives the object in either case.
void QvbWizardPage::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  if (auto* w = dynamic_cast<QvbBackupWizard*>(object)) wizard_ = w;
}

BOOL QvbWizardPage::OnInitDialog() {
  const BOOL r = QvoPropertyPage::OnInitDialog();
  // The heading is painted along with the dialog; PaintHeading decides on each call whether there
  // is a heading to show.
  plat::ui::OnPaint(this, [this] { PaintHeading(); });
  return r;
}

// An ID that the dialog does not have is ignored, so callers can run through lists of IDs without
// testing each one.
void QvbWizardPage::Enable(int id, BOOL on) {
  if (plat::ui::HasDlgItem(this, id)) GetDlgItem(id)->EnableWindow(on);
}

void QvbEnableSheetButton(CPropertySheet* sheet, UINT id, BOOL on) {
  if (!sheet || !plat::ui::HasDlgItem(sheet, int(id))) return;
  // Outside a wizard the button is an ordinary child window and can be switched alone.
  if (!sheet->IsWizard()) {
    sheet->GetDlgItem(int(id))->EnableWindow(on);
    return;
  }
  // SetWizardButtons sets Back, Next and Finish in a single call, so the state of the buttons not
  // named is read from their windows first; one that does not exist counts as disabled. With Back
  // enabled, Finish disabled and Next being switched on, the flags become PSWIZB_BACK, PSWIZB_NEXT
  // and PSWIZB_DISABLEDFINISH.
  auto state = [&](UINT button) {
    if (button == id) return on != FALSE;
    return plat::ui::HasDlgItem(sheet, int(button)) && sheet->GetDlgItem(int(button))->IsWindowEnabled() != FALSE;
  };
  // PSWIZB_DISABLEDFINISH keeps a greyed Finish button in view; leaving out both Finish flags
  // would not show it.
  sheet->SetWizardButtons((state(kBack) ? PSWIZB_BACK : 0u) | (state(kNext) ? PSWIZB_NEXT : 0u) |
                          (state(kFinish) ? PSWIZB_FINISH : PSWIZB_DISABLEDFINISH));
}

void QvbPaintHeading(QvoPropertyPage* page, QvrBackupObject* wizard, UINT headingMessage, int headingItem,
                     int pictureItem) {
  if (plat::ui::HasDlgItem(page, headingItem)) {
    CWnd* heading = page->GetDlgItem(headingItem);
    CString shown;
    heading->GetWindowText(shown);
    const CString text(GetAppMessage(headingMessage));
    // This runs from the paint hook as well, so the heading is drawn only while the item's text
    // differs from the message.
    if (shown != text) page->DrawHeading(nullptr, heading, text);
  }
  if (QvxcDib* dib = wizard->GetHeadingBitmap()) {
    if (plat::ui::HasDlgItem(page, pictureItem)) QvrDrawHeadingPicture(dib, page->GetDlgItem(pictureItem));
  }
}

void QvbWizardPage::EnableSheetButton(UINT id, BOOL on) { QvbEnableSheetButton(GetSheet(), id, on); }

// The previous page is read before the stack is popped, as the pop changes what counts as
// previous. UINT(-1) stands for no previous page and is turned into a signed -1, which keeps the
// sheet where it is; a plain cast to a 64-bit LRESULT would give 4294967295 instead.
LRESULT QvbWizardPage::GoBack() {
  const UINT previous = wizard_->GetPreviousPage();
  wizard_->PopVisitedPage();
  return previous == UINT(-1) ? -1 : LRESULT(previous);
}

// Call this only once the page's input has been accepted: the push happens at once, and a refused
// move would leave an extra entry for Back to return to.
LRESULT QvbWizardPage::GoNext(UINT next) {
  wizard_->PushVisitedPage(GetTemplateId());
  return LRESULT(next);
}

// FALSE keeps the sheet open, so the user can correct the input and press Finish again. A failure
// with cause 2 is passed over without a message; other failures show their text.
BOOL QvbWizardPage::CommitWizard() {
  QvoResult r = wizard_->Commit();
  if (r.Succeeded()) return TRUE;
  if (r.GetCause() != 2) QvxnMsgDlg(r.GetErrorText().GetString()).DoModal();
  return FALSE;
}

// The bitmap is held by the wizard and not by the page, so a page loads its own when it becomes
// active, and the heading is painted after that.
void QvbWizardPage::LoadHeading(LPCTSTR bitmapFile) {
  wizard_->LoadHeadingBitmap(bitmapFile, GetDlgItem(pictureItem_));
  PaintHeading();
}

// In property sheet mode the pages have no heading, so neither the text nor the picture is drawn.
void QvbWizardPage::PaintHeading() {
  if (!wizard_ || wizard_->IsPropertySheetMode()) return;
  QvbPaintHeading(this, wizard_, headingMessage_, headingItem_, pictureItem_);
}

// ---- scope ----

QvbBackupScopePg::QvbBackupScopePg(QvbBackupWizard* wizard) : QvbWizardPage(wizard, 12555, 14014, 7447, 7448) {}

BOOL QvbBackupScopePg::OnInitDialog() {
  QvbWizardPage::OnInitDialog();
  plat::ui::OnNotify(this, 12511, BN_CLICKED, [this] { OnDatabaseDown(); });
  plat::ui::OnNotify(this, 12512, BN_CLICKED, [this] { OnDatabaseUp(); });
  plat::ui::OnNotify(this, 12513, BN_CLICKED, [this] { OnTablespacesOffline(); });
  plat::ui::OnNotify(this, 12514, BN_CLICKED, [this] { OnTablespacesOnline(); });
  const BOOL shown = ShowWizardFinishButton(this);
  EnableSheetButton(kBack, FALSE);
  EnableSheetButton(kFinish, FALSE);
  EnableSheetButton(kNext, TRUE);
  // With the database down, the tablespace choices 12513 and 12514 are greyed, yet the stored
  // choice is still checked in them below.
  if (Wiz()->GetDatabaseUp()) {
    CheckDlgButton(12512, BST_CHECKED);
    CheckDlgButton(12511, BST_UNCHECKED);
  } else {
    CheckDlgButton(12511, BST_CHECKED);
    CheckDlgButton(12512, BST_UNCHECKED);
    Enable(12513, FALSE);
    Enable(12514, FALSE);
  }
  CheckDlgButton(12514, Wiz()->GetTablespacesOnline() ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(12513, Wiz()->GetTablespacesOnline() ? BST_UNCHECKED : BST_CHECKED);
  return shown;
}

BOOL QvbBackupScopePg::OnSetActive() {
  QvoPropertyPage::OnSetActive();
  // The other pages switch Back on in the same sheet, so the first page has to switch it off each
  // time it is shown.
  EnableSheetButton(kBack, FALSE);
  LoadHeading("dbtssel.bmp");
  return TRUE;
}

// The stored tablespace choice is left alone, so switching to down and up again brings back the
// same choice.
void QvbBackupScopePg::OnDatabaseDown() {
  Wiz()->SetDatabaseUp(0);
  Enable(12513, FALSE);
  Enable(12514, FALSE);
}

void QvbBackupScopePg::OnDatabaseUp() {
  Wiz()->SetDatabaseUp(1);
  Enable(12513, TRUE);
  Enable(12514, TRUE);
}

void QvbBackupScopePg::OnTablespacesOffline() { Wiz()->SetTablespacesOnline(0); }
void QvbBackupScopePg::OnTablespacesOnline() { Wiz()->SetTablespacesOnline(1); }

// There is no input to check here, since both pairs of buttons start with one choice set.
LRESULT QvbBackupScopePg::OnWizardNext() { return GoNext(12556); }

BOOL QvbBackupScopePg::OnWizardFinish() { return CommitWizard(); }

// ---- tablespaces ----

QvbTablespacePg::QvbTablespacePg(QvbBackupWizard* wizard) : QvbWizardPage(wizard, 12556, 14017, 7453, 7454) {}

void QvbTablespacePg::InitializeDialog() {
  // The controls are subclassed first, so that the bitmaps and the size apply to a real button
  // window. LoadBitmaps takes its IDs in the order normal, selected, focused and disabled.
  remove_.SubclassDlgItem(7081, this);
  if (!remove_.LoadBitmaps(7404, 7402, 7403, 7405)) QmrAssertFailedLine(kTablespaceSource, __LINE__);
  remove_.SizeToContent();
  add_.SubclassDlgItem(7121, this);
  if (!add_.LoadBitmaps(7408, 7406, 7407, 7409)) QmrAssertFailedLine(kTablespaceSource, __LINE__);
  add_.SizeToContent();
  // A selection in one list clears the other, so that only the button that fits the selection is
  // enabled. SetCurSel called from code sends no LBN_SELCHANGE, so the two handlers do not set
  // each other off.
  plat::ui::OnNotify(this, 7452, LBN_SELCHANGE, [this] {
    Enable(7121, TRUE);
    Selected()->SetCurSel(-1);
    Enable(7081, FALSE);
  });
  plat::ui::OnNotify(this, 7451, LBN_SELCHANGE, [this] {
    Enable(7081, TRUE);
    Available()->SetCurSel(-1);
    Enable(7121, FALSE);
  });
  plat::ui::OnNotify(this, 7452, LBN_SELCANCEL, [this] { Enable(7121, FALSE); });
  plat::ui::OnNotify(this, 7451, LBN_SELCANCEL, [this] { Enable(7081, FALSE); });
  plat::ui::OnNotify(this, 7452, LBN_DBLCLK, [this] { OnAdd(); });
  plat::ui::OnNotify(this, 7451, LBN_DBLCLK, [this] { OnRemove(); });
  plat::ui::OnNotify(this, 7121, BN_CLICKED, [this] { OnAdd(); });
  plat::ui::OnNotify(this, 7081, BN_CLICKED, [this] { OnRemove(); });

  EnableSheetButton(kNext, TRUE);
  EnableSheetButton(kBack, TRUE);
  EnableSheetButton(kFinish, FALSE);
  CStringList names, selected;
  Wiz()->GetTablespaceNames(names);
  Wiz()->GetTablespaces(selected);
  if (names.IsEmpty()) return;
  const BOOL reopened = Wiz()->IsReopened();
  CListBox* list = Available();
  list->ResetContent();
  for (POSITION p = names.GetHeadPosition(); p;) {
    const CString name = names.GetNext(p);
    // A reopened job's tablespaces go into the selected list below and are left out here, so a
    // name does not show on both sides. With names A, B and C and B already chosen, A and C are
    // available and B is selected.
    if (reopened && selected.Find(name)) continue;
    list->AddString(name);
    Enable(7121, list->GetCount() > 0);
  }
  list->SetCurSel(0);
  if (reopened) {
    CListBox* chosen = Selected();
    chosen->ResetContent();
    for (POSITION p = selected.GetHeadPosition(); p;) chosen->AddString(selected.GetNext(p));
    Enable(7081, TRUE);
  }
}

// The wizard's list changes only after the helper has reported success and handed back the name,
// which keeps it in step with the list boxes. With nothing to add, neither side changes.
void QvbTablespacePg::OnAdd() {
  CString name;
  if (!QvrAddCurrentName(Available(), Selected(), name)) return;
  Wiz()->AddTablespace(name);
  Enable(7121, FALSE);
  Enable(7081, TRUE);
}

// Works the other way round from OnAdd: the list boxes come first, then the wizard drops the name
// the helper returned.
void QvbTablespacePg::OnRemove() {
  CString name;
  if (!QvrRemoveCurrentName(Selected(), Available(), name)) return;
  Wiz()->RemoveTablespace(name);
  Enable(7081, FALSE);
  const int next = Selected()->FindString(-1, name);
  if (next >= 0) Selected()->SetCurSel(next);
  Enable(7121, TRUE);
}

// A copy needs at least one tablespace. Next and Finish ask for this but Back does not, so the
// user can leave backwards with an empty selection.
BOOL QvbTablespacePg::Validate() {
  if (Selected()->GetCount() > 0) return TRUE;
  AppMessageBox(GetAppMessage(14018), MB_OK, 0);
  return FALSE;
}

BOOL QvbTablespacePg::OnSetActive() {
  QvoPropertyPage::OnSetActive();
  EnableSheetButton(kBack, TRUE);
  EnableSheetButton(kNext, TRUE);
  LoadHeading("tbsel.bmp");
  return TRUE;
}

BOOL QvbTablespacePg::OnKillActive() {
  QvoPropertyPage::OnKillActive();
  return TRUE;
}

LRESULT QvbTablespacePg::OnWizardBack() { return GoBack(); }

LRESULT QvbTablespacePg::OnWizardNext() {
  // The check has to come before GoNext, which records the page as visited; -1 keeps the sheet on
  // this page.
  if (!Validate()) return -1;
  return GoNext(12557);
}

BOOL QvbTablespacePg::OnWizardFinish() {
  if (!Validate()) return FALSE;
  return CommitWizard();
}

// ---- copy method ----

QvbCopyMethodPg::QvbCopyMethodPg(QvbBackupWizard* wizard) : QvbWizardPage(wizard, 12557, 14015, 7455, 7454) {}

void QvbCopyMethodPg::InitializeDialog() {
  plat::ui::OnNotify(this, 12501, BN_CLICKED, [this] { OnCopyToTape(); });
  plat::ui::OnNotify(this, 12502, BN_CLICKED, [this] { OnCopyToDirectory(); });
  plat::ui::OnNotify(this, 12503, BN_CLICKED, [this] { OnCopyUsingCommand(); });
  // Ties an edit control to its setter in the wizard. The ID and the setter are captured by value
  // because the handler runs long after this method has returned.
  auto take = [this](int id, void (QvbObject::*set)(LPCTSTR)) {
    plat::ui::OnNotify(this, UINT(id), EN_KILLFOCUS, [this, id, set] {
      CString text;
      GetDlgItemText(id, text);
      (Wiz()->*set)(text);
    });
  };
  take(12507, &QvbObject::SetTapeDevice);
  take(12506, &QvbObject::SetDirectory);
  take(12505, &QvbObject::SetCopyCommand);
  const int method = Wiz()->GetCopyMethod();
  for (auto [m, id] : {std::pair{0, 12501}, std::pair{1, 12502}, std::pair{2, 12503}})
    CheckDlgButton(id, m == method ? BST_CHECKED : BST_UNCHECKED);
  // Checking a button from code sends no BN_CLICKED, so the handler is called directly to enable
  // the controls of the stored method and grey the rest. Another value leaves all three buttons
  // unchecked and the controls as they are.
  switch (method) {
    case 0:
      OnCopyToTape();
      break;
    case 1:
      OnCopyToDirectory();
      break;
    case 2:
      OnCopyUsingCommand();
      break;
    default:
      break;
  }
  // All three destinations are filled in, not just the chosen one, so changing the method shows
  // what the wizard holds for it.
  SetDlgItemText(12506, Wiz()->GetDirectory());
  SetDlgItemText(12507, Wiz()->GetTapeDevice());
  SetDlgItemText(12505, Wiz()->GetCopyCommand());
  EnableSheetButton(kFinish, FALSE);
}

// The order matters here and in the two methods below: a disabled window cannot take the focus, so
// the edit is enabled first, and the focus moves before the other edits are greyed, so that none
// is disabled while it holds the focus.
void QvbCopyMethodPg::OnCopyToTape() {
  for (int id : {12516, 12507}) Enable(id, TRUE);
  GetDlgItem(12507)->SetFocus();
  for (int id : {12518, 12506, 12600, 12522, 12505}) Enable(id, FALSE);
  Wiz()->SetCopyMethod(0);
}

void QvbCopyMethodPg::OnCopyToDirectory() {
  for (int id : {12518, 12506}) Enable(id, TRUE);
  GetDlgItem(12506)->SetFocus();
  for (int id : {12516, 12507, 12600, 12522, 12505}) Enable(id, FALSE);
  Wiz()->SetCopyMethod(1);
}

void QvbCopyMethodPg::OnCopyUsingCommand() {
  for (int id : {12600, 12522, 12505}) Enable(id, TRUE);
  GetDlgItem(12505)->SetFocus();
  for (int id : {12518, 12506, 12516, 12507}) Enable(id, FALSE);
  Wiz()->SetCopyMethod(2);
}

void QvbCopyMethodPg::TakeEdits() {
  // The edit of the chosen method gives its text up when it loses the focus;
  // a button pressed at once takes the focus too, so its text is read here
  // as well.
  CString text;
  // Only the chosen method's edit is read; the destinations of the other two stay as stored.
  switch (Wiz()->GetCopyMethod()) {
    case 0:
      GetDlgItemText(12507, text), Wiz()->SetTapeDevice(text);
      break;
    case 1:
      GetDlgItemText(12506, text), Wiz()->SetDirectory(text);
      break;
    case 2:
      GetDlgItemText(12505, text), Wiz()->SetCopyCommand(text);
      break;
    default:
      break;
  }
}

BOOL QvbCopyMethodPg::Validate() {
  // Without this the checks below would look at the value from before the last typing.
  TakeEdits();
  switch (Wiz()->GetCopyMethod()) {
    case 0:
      if (Wiz()->GetTapeDevice().IsEmpty()) {
        QvbBackupWizard::ShowMessage(10002);
        return FALSE;
      }
      break;
    case 1:
      if (Wiz()->GetDirectory().IsEmpty()) {
        QvbBackupWizard::ShowMessage(10003);
        return FALSE;
      }
      break;
    case 2:
      // The command must contain the placeholder %s. For "cp %s /bak" Find gives 3 and the page
      // goes on; for "cp /bak" it gives -1 and message 10004 keeps the user here.
      if (Wiz()->GetCopyCommand().IsEmpty() || Wiz()->GetCopyCommand().Find("%s") < 0) {
        QvbBackupWizard::ShowMessage(10004);
        return FALSE;
      }
      break;
    default:
      break;
  }
  return TRUE;
}

BOOL QvbCopyMethodPg::OnSetActive() {
  QvoPropertyPage::OnSetActive();
  EnableSheetButton(kBack, TRUE);
  EnableSheetButton(kNext, TRUE);
  LoadHeading("filter.bmp");
  return TRUE;
}

// Stores the text without checking it, so an unfinished entry survives a move to another page; the
// checks belong to Next and Finish.
BOOL QvbCopyMethodPg::OnKillActive() {
  TakeEdits();
  QvoPropertyPage::OnKillActive();
  return TRUE;
}

LRESULT QvbCopyMethodPg::OnWizardBack() { return GoBack(); }

LRESULT QvbCopyMethodPg::OnWizardNext() {
  if (!Validate()) return -1;
  // The schedule page is not one of the pages built here, so its ID is asked of the wizard.
  return GoNext(Wiz()->GetSchedulePageId());
}

BOOL QvbCopyMethodPg::OnWizardFinish() {
  // As a property sheet the page neither checks nor commits on Finish.
  if (Wiz()->IsPropertySheetMode()) return TRUE;
  if (!Validate()) return FALSE;
  return CommitWizard();
}

// ---- save and submit ----

QvbSaveSubmitPg::QvbSaveSubmitPg(QvbBackupWizard* wizard) : QvbWizardPage(wizard, 12559, 14016, 7456, 7454) {}

void QvbSaveSubmitPg::InitializeDialog() {
  SetDlgItemText(12524, Wiz()->GetDefinitionFile());
  EnableSheetButton(kFinish, TRUE);
  EnableSheetButton(kBack, TRUE);
  EnableSheetButton(kNext, FALSE);
  CheckDlgButton(7306, Wiz()->GetSaveInLibrary() ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(7307, Wiz()->GetSubmitJob() ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(7308, Wiz()->GetSaveScript() ? BST_CHECKED : BST_UNCHECKED);
  // The file name, the browse button and the item that goes with them follow the script check box;
  // OnSaveScript does the same on a click.
  for (int id : {12524, 12527, 12523}) Enable(id, Wiz()->GetSaveScript());
  SetDlgItemText(7367, Wiz()->GetUniqueJobName());
  SetDlgItemText(7368, Wiz()->GetJobDescription());
  plat::ui::OnNotify(this, 7306, BN_CLICKED, [this] { Wiz()->SetSaveInLibrary(IsDlgButtonChecked(7306) ? 1 : 0); });
  plat::ui::OnNotify(this, 7307, BN_CLICKED, [this] { Wiz()->SetSubmitJob(IsDlgButtonChecked(7307) ? 1 : 0); });
  plat::ui::OnNotify(this, 7308, BN_CLICKED, [this] { OnSaveScript(); });
  plat::ui::OnNotify(this, 12527, BN_CLICKED, [this] { OnBrowse(); });
  // These edits are stored on each change and not when the focus leaves. The handlers are attached
  // after the fields were filled, because setting the text raises EN_CHANGE too and would write
  // the values straight back.
  auto take = [this](int id, void (QvrBackupObject::*set)(LPCTSTR)) {
    plat::ui::OnNotify(this, UINT(id), EN_CHANGE, [this, id, set] {
      CString text;
      GetDlgItemText(id, text);
      (Wiz()->*set)(text);
    });
  };
  take(7367, &QvrBackupObject::SetUniqueJobName);
  take(7368, &QvrBackupObject::SetJobDescription);
  plat::ui::OnNotify(this, 12524, EN_CHANGE, [this] {
    CString text;
    GetDlgItemText(12524, text);
    Wiz()->SetDefinitionFile(text);
  });
}

BOOL QvbSaveSubmitPg::OnSetActive() {
  QvoPropertyPage::OnSetActive();
  EnableSheetButton(kBack, TRUE);
  // This is the last page, so only Back and Finish lead away from it.
  EnableSheetButton(kNext, FALSE);
  LoadHeading("savsub.bmp");
  return TRUE;
}

BOOL QvbSaveSubmitPg::OnKillActive() {
  QvoPropertyPage::OnKillActive();
  return TRUE;
}

void QvbSaveSubmitPg::OnSaveScript() {
  const BOOL on = IsDlgButtonChecked(7308) ? TRUE : FALSE;
  Wiz()->SetSaveScript(on);
  for (int id : {12524, 12527, 12523}) Enable(id, on);
}

void QvbSaveSubmitPg::OnBrowse() {
  CFileDialog dlg(FALSE, "bdf", "*.bdf", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, GetAppMessage(12013), this);
  // lpstrInitialDir keeps only the pointer, so the string has to live in a local variable until
  // DoModal has returned.
  const CString folder = QvxxUtility::GetTamberHome() + "/fenrod/scripts";
  dlg.m_ofn.lpstrInitialDir = folder.GetString();
  if (dlg.DoModal() != IDOK) return;
  Wiz()->SetDefinitionFile(dlg.GetPathName());
  SetDlgItemText(12524, dlg.GetPathName());
  // Set last, since SetDlgItemText raises EN_CHANGE and its handler stores the path once more. The
  // file dialog itself has already asked about overwriting an existing file.
  Wiz()->SetDefinitionFileConfirmed(TRUE);
}

BOOL QvbSaveSubmitPg::Validate() {
  CString name;
  GetDlgItemText(7367, name);
  // An @ is refused because the saved job's key is the name, an @ and the connect string, and
  // restoring cuts the key at the first @: a job named a@b would come back as a.
  if (name.Find('@') >= 0 || name.IsEmpty()) {
    AppMessageBox(GetAppMessage(name.IsEmpty() ? 14020 : 14019), MB_OK, 0);
    GetDlgItem(7367)->SetFocus();
    return FALSE;
  }
  // At least one of submitting, saving in the library and saving the script must be chosen, or
  // Finish would have nothing to do.
  if (!IsDlgButtonChecked(7307) && !IsDlgButtonChecked(7306) && !IsDlgButtonChecked(7308)) {
    AppMessageBox(GetAppMessage(14021), MB_OK, 0);
    return FALSE;
  }
  // Without a script the file name does not matter and is not checked.
  if (!Wiz()->GetSaveScript()) return TRUE;
  if (Wiz()->GetDefinitionFile().IsEmpty()) {
    QvbBackupWizard::ShowMessage(10005);
    return FALSE;
  }
  if (Wiz()->CheckScriptFile()) {
    // The edit is filled again from the wizard, so it shows the name the wizard holds after the
    // check.
    SetDlgItemText(12524, Wiz()->GetDefinitionFile());
    return TRUE;
  }
  auto* edit = static_cast<CEdit*>(GetDlgItem(12524));
  edit->SetFocus();
  // Selects the whole name, so that typing replaces it.
  edit->SetSel(0, -1);
  return FALSE;
}

LRESULT QvbSaveSubmitPg::OnWizardBack() { return GoBack(); }

BOOL QvbSaveSubmitPg::OnWizardFinish() {
  if (!Validate()) return FALSE;
  return CommitWizard();
}
