/*
 * Edits, imports, exports, saves and runs a stored script, and lists the catalog's scripts. The
 * editor page keeps the current name and text beside the pair last taken as saved. Comparing the
 * two sets the editor's modify flag, which later decides whether running or importing first asks
 * about unsaved changes. Catalog and job work is passed to the shared script object, so the page
 * refreshes its copies from the controls before it calls it. The list dialog hands a chosen name
 * to that same object, which then opens the editor sheet.
 */
#include "qvrstoredscriptpage.h"

#include <sys/stat.h>

#include "plat/admin/qvopropertysheet.h"
#include "plat/admin/qvxxutility.h"
#include "plat/ui/cfiledialog.h"
#include "qvrdoc.h"
#include "qvrmessages.h"
#include "qvrscheduledlg.h"
#include "qvrstoredscript.h"

namespace {

bool HasLineEnd(const CString& text) { return text.Find('\r') >= 0 || text.Find('\n') >= 0; }

// The editor's CR LF line ends as the command files take them (LF; the
// file gets CR LF when it is written).
CString WithLf(const CString& text) {
  CString out;
  for (size_t i = 0; i < text.str().size(); ++i) {
    const char c = text.str()[i];
    // Only a CR directly before an LF is dropped: "a\r\nb" becomes "a\nb", while a lone CR, even
    // as the last character, is kept.
    if (c == '\r' && i + 1 < text.str().size() && text.str()[i + 1] == '\n') continue;
    out += c;
  }
  return out;
}

}  // namespace

void QvrScriptEditor::OnChar(UINT ch, UINT repeat, UINT flags) {
  // The base runs first so that the page reads a text that already holds the new character.
  CRichEditCtrl::OnChar(ch, repeat, flags);
  if (page_) page_->OnEditorKey();
}

// ---- the editor page ----

QvrStoredScriptPage::QvrStoredScriptPage(QvrStoredScript* script)
    : QvoPropertyPage(QVR_IDD_STORED_SCRIPT), editor_(this), script_(script) {}

QvrStoredScriptPage::~QvrStoredScriptPage() { editor_.DestroyWindow(); }

void QvrStoredScriptPage::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  // An object of another class gives null here, which is why the handlers test script_ before they
  // use it.
  script_ = dynamic_cast<QvrStoredScript*>(object);
}

void QvrStoredScriptPage::ReadEditor() {
  // Before the editor has a window, text_ keeps the value it had.
  if (editor_.GetSafeHwnd()) QvxxUtility::GetRichEditText(&editor_, text_);
}

void QvrStoredScriptPage::SetSheetTitle(const CString& prefix) {
  if (QvoPropertySheet* sheet = GetPS()) sheet->SetTitle(prefix + name_);
}

// The page is set up before the base's initialisation, which marks it saved.
BOOL QvrStoredScriptPage::OnInitDialog() {
  catalog_ = script_ ? script_->GetCatalogSession() : nullptr;
  name_ = script_ ? script_->GetStoredScriptName() : CString();
  SetDlgItemText(QVR_IDC_SCRIPT_NAME, name_);
  savedName_ = name_;
  text_ = script_ ? script_->GetStoredScriptText() : CString();
  // The editor is created once, over the placeholder's rectangle; a repeated initialisation only
  // gives the existing window new text. ES_WANTRETURN lets Enter start a new line instead of
  // pressing the default button.
  if (!editor_.GetSafeHwnd()) {
    CRect rect;
    if (CWnd* placeholder = GetDlgItem(QVR_IDC_SCRIPT_PLACEHOLDER)) {
      placeholder->GetWindowRect(&rect);
      ScreenToClient(&rect);
    }
    editor_.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
                       ES_AUTOHSCROLL | ES_WANTRETURN,
                   rect, this, QVR_IDC_SCRIPT_EDITOR);
  }
  editor_.SetWindowText(text_);
  SetSheetTitle("Plov scripts: -");
  QvoPropertyPage::OnInitDialog();
  return TRUE;
}

void QvrStoredScriptPage::InitializeDialog() { SetScriptModified(FALSE); }

// The modify flag and the button change together, and only when the sheet has that button.
// Clearing also copies text_ and name_ into the saved pair, so both must be up to date before a
// call with FALSE.
void QvrStoredScriptPage::SetScriptModified(BOOL modified) {
  QvoPropertySheet* sheet = GetPS();
  if (sheet) {
    if (CWnd* apply = sheet->GetButtonOnID(40048)) {
      editor_.SetModify(modified);
      apply->EnableWindow(modified);
    }
  }
  if (!modified) {
    savedText_ = text_;
    savedName_ = name_;
    SetSheetTitle(CString(GetAppMessage(14214)));
  }
}

BOOL QvrStoredScriptPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == QVR_IDC_SCRIPT_EDITOR && code == EN_CHANGE) {
    OnScriptChange();
    return TRUE;
  }
  if (id == QVR_IDC_SCRIPT_NAME && code == EN_CHANGE) {
    OnNameChange();
    return TRUE;
  }
  if (id == QVR_IDC_SCRIPT_EXPORT && code == BN_CLICKED) {
    OnExport();
    return TRUE;
  }
  if (id == QVR_IDC_SCRIPT_IMPORT && code == BN_CLICKED) {
    OnImport();
    return TRUE;
  }
  return QvoPropertyPage::OnCommand(wParam, lParam);
}

void QvrStoredScriptPage::OnScriptChange() {
  ReadEditor();
  // Whole texts are compared, so an undone edit counts as none: with "ab" saved, typing c marks
  // the script modified and deleting it clears the mark again.
  SetScriptModified(text_ != savedText_);
}

void QvrStoredScriptPage::OnEditorKey() {
  // The editor has taken the key: what it changed is judged as on its release.
  keyPending_ = TRUE;
  OnScriptChange();
  keyPending_ = FALSE;
}

void QvrStoredScriptPage::OnNameChange() {
  // The text is read although only the name changed, because the last test below compares it and
  // clearing the mark would store it as saved.
  ReadEditor();
  GetDlgItemText(QVR_IDC_SCRIPT_NAME, name_);
  if (name_ != savedName_) SetScriptModified(TRUE);
  if (script_) script_->SetStoredScriptName(name_);
  // Both halves must match: going from "daily" to "daily2" and back clears the mark only if the
  // text is also the saved one.
  if (name_ == savedName_ && savedText_ == text_) SetScriptModified(FALSE);
}

// Besides checking, this brings text_ and name_ up to date for OnApply and OnOK. The text is
// tested first, so when both are empty only the message about the text appears.
BOOL QvrStoredScriptPage::ValidateScript() {
  ReadEditor();
  if (text_.IsEmpty()) {
    AppMessageBox(GetAppMessage(14207), MB_OK, 0);
    return FALSE;
  }
  GetDlgItemText(QVR_IDC_SCRIPT_NAME, name_);
  if (script_) script_->SetStoredScriptName(name_);
  if (name_.IsEmpty()) {
    AppMessageBox(GetAppMessage(14206), MB_OK, 0);
    return FALSE;
  }
  // The name becomes a literal of the tool's commands, where a line end
  // cannot stand.
  if (HasLineEnd(name_)) {
    CString text;
    text.FormatMessage(CString(GetAppMessage(14902)).GetString(), "stored script name", name_.GetString());
    AppMessageBox(text, MB_OK | MB_ICONSTOP, 0, 14902);
    return FALSE;
  }
  return TRUE;
}

BOOL QvrStoredScriptPage::OnApply() {
  if (!ValidateScript() || !script_) return FALSE;
  // The question also comes when a script already in the catalog is saved under its own name;
  // answering No leaves the page marked as modified.
  if (script_->IsScriptInCatalog(name_) && AppMessageBox(GetAppMessage(14208), MB_YESNO, 0) == IDNO) return FALSE;
  if (!script_->SaveScript(name_, &editor_, catalog_)) return FALSE;
  // Reached only after a successful save, so a failed one keeps the mark and the old saved pair.
  SetScriptModified(FALSE);
  return TRUE;
}

void QvrStoredScriptPage::Refuse() {
  // OnOK returns no result, so its refusal travels to the commit through the script object.
  if (script_) script_->RefuseNextCommit();
}

void QvrStoredScriptPage::OnOK() {
  if (!script_ || !ValidateScript()) return Refuse();
  script_->SetUniqueJobName(name_);
  if (editor_.GetModify()) {
    QvrScriptModifiedDlg ask;
    const INT_PTR answer = ask.DoModal();
    if (answer == QVR_IDC_RUN_UNSAVED) {
      // The editor's text itself is run, without a save. It follows "run " directly, so it has to
      // bring its own braces: "{\r\nbackup;\r\n}" becomes "run {\nbackup;\n}".
      const CString commands = "run " + WithLf(text_);
      QvrScriptScheduleDlg schedule(script_);
      // The order matters: files are written only once the schedule is confirmed, and the job is
      // submitted only once they are written.
      if (schedule.DoModal() == IDCANCEL || !script_->WriteScriptFiles(commands) || !script_->SubmitJob())
        return Refuse();
      return;
    }
    if (answer != IDOK) return Refuse();
    if (!OnApply()) return Refuse();
  }
  CString commands;
  // Here the text is unchanged or just saved, so the script object supplies the command and the
  // editor's text is not used.
  script_->GetExecuteScriptCommand(commands);
  QvrScriptScheduleDlg schedule(script_);
  if (schedule.DoModal() == IDCANCEL) return Refuse();
  if (script_->RunScript(commands).Failed()) return Refuse();
}

void QvrStoredScriptPage::OnImport() {
  if (editor_.GetModify()) {
    // Yes with a failed save abandons the import, so the edits stay in the editor; No goes on, and
    // a successful import replaces them.
    if (AppMessageBox(GetAppMessage(14209), MB_YESNO, 0) == IDYES && !OnApply()) return;
  }
  CFileDialog dialog(TRUE, "*.txt", "*.txt", 0, CString(GetAppMessage(14213)), this);
  if (dialog.DoModal() != IDOK || !script_) return;
  name_ = dialog.GetFileName();
  if (!script_->ImportScript(dialog.GetPathName(), name_)) return;
  // The import was given the file name with its extension; the page then takes the title, so
  // "nightly.txt" shows as "nightly".
  name_ = dialog.GetFileTitle();
  text_ = script_->GetStoredScriptText();
  editor_.SetWindowText(text_);
  SetDlgItemText(QVR_IDC_SCRIPT_NAME, name_);
  savedText_ = text_;
  savedName_ = name_;
  // Set explicitly, because the saved pair now equals the imported text and a comparison would
  // find no change. With the flag set, OnOK asks before it runs the import.
  SetScriptModified(TRUE);
  SetSheetTitle(CString(GetAppMessage(14214)));
}

void QvrStoredScriptPage::OnExport() {
  CFileDialog dialog(FALSE, "*.txt", name_ + ".txt", 0, CString(GetAppMessage(14213)), this);
  if (dialog.DoModal() != IDOK || !script_) return;
  const CString path = dialog.GetPathName();
  // An existing file is replaced only when the user says so.
  struct stat st {};
  // lstat looks at a link itself, so even a link whose target is gone counts as existing and
  // brings the question, with No as the default button.
  if (lstat(path.GetString(), &st) == 0) {
    CString text;
    text.FormatMessage(CString(GetAppMessage(14908)).GetString(), path.GetString());
    if (AppMessageBox(text, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2, 0, 14908) != IDYES) return;
  }
  script_->ExportScript(path, &editor_);
}

// ---- the question on OK ----

BOOL QvrScriptModifiedDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == QVR_IDC_RUN_UNSAVED && HIWORD(wParam) == BN_CLICKED) {
    // The button's own id becomes the result of DoModal, which OnOK compares with the same
    // constant.
    EndDialog(QVR_IDC_RUN_UNSAVED);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

// ---- the list of the catalog's scripts ----

QvrStoredScriptListDlg::QvrStoredScriptListDlg(QvrStoredScript* script, CWnd* parent)
    : CDialog(QVR_IDD_STORED_SCRIPT_LIST, parent), script_(script) {}

CListBox* QvrStoredScriptListDlg::List() { return static_cast<CListBox*>(GetDlgItem(QVR_IDC_SCRIPT_LIST)); }

BOOL QvrStoredScriptListDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CStringList names;
  if (script_) script_->ListCatalogScripts(names);
  if (names.IsEmpty()) {
    // With nothing to open or delete, only creating a script or closing the dialog remains.
    GetDlgItem(IDOK)->EnableWindow(FALSE);
    GetDlgItem(QVR_IDC_SCRIPT_DELETE)->EnableWindow(FALSE);
  } else {
    CListBox* list = List();
    list->ResetContent();
    for (POSITION p = names.GetHeadPosition(); p;) list->AddString(names.GetNext(p));
    list->SetCurSel(0);
  }
  return TRUE;
}

BOOL QvrStoredScriptListDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == QVR_IDC_SCRIPT_LIST && code == LBN_DBLCLK) {
    // A double click on an empty list does nothing.
    if (List()->GetCount() > 0) OnOpen();
    return TRUE;
  }
  if (id == QVR_IDC_SCRIPT_NEW && code == BN_CLICKED) {
    OnNew();
    return TRUE;
  }
  if (id == QVR_IDC_SCRIPT_DELETE && code == BN_CLICKED) {
    OnDelete();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void QvrStoredScriptListDlg::OnOK() { OnOpen(); }

void QvrStoredScriptListDlg::OnOpen() {
  CListBox* list = List();
  const int at = list->GetCurSel();
  if (at < 0) return;
  CString name;
  list->GetText(at, name);
  // The name is copied out before the dialog is ended, and the dialog is ended before the editor
  // sheet opens from within this handler.
  EndDialog(IDOK);
  if (!script_) return;
  script_->SetStoredScriptName(name);
  script_->OpenScript();
}

void QvrStoredScriptListDlg::OnNew() {
  EndDialog(IDOK);
  if (script_) script_->NewScript();
}

void QvrStoredScriptListDlg::OnDelete() {
  CListBox* list = List();
  const int at = list->GetCurSel();
  if (at < 0 || !script_) return;
  CString name;
  list->GetText(at, name);
  // A delete that failed (shown by the delete) leaves the entry: the script is still there.
  if (!script_->DeleteScript(name)) return;
  list->DeleteString(UINT(at));
  const int count = list->GetCount();
  if (count == 0) {
    list->SetCurSel(-1);
    GetDlgItem(IDOK)->EnableWindow(FALSE);
    GetDlgItem(QVR_IDC_SCRIPT_DELETE)->EnableWindow(FALSE);
  } else {
    // The selection stays at the same index, or moves to the new last entry: deleting index 4 of 5
    // leaves 4 entries and selects 3.
    list->SetCurSel(at >= count ? count - 1 : at);
  }
  QvrDoc* doc = GetCurrentQvrDoc();
  if (doc && doc->GetFocusedObjType() == 4) doc->UpdateAllViews(nullptr, 1, nullptr);
}
