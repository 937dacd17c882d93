/*
 * Collects the choices for the database commands and leaves them in the dialogs' public members
 * for the caller to read after DoModal. The constructors store the texts, OnInitDialog puts them
 * into the controls, and the button handlers carry later choices into the members. The log list
 * dialog takes no input and merely shows its text in a font of its own.
 */
#include "qvrdbcommanddlgs.h"

#include "plat/ui/cfiledialog.h"
#include "plat/ui/crichedit.h"
#include "plat/ui/messagebox.h"
#include "qvrmessages.h"

BOOL QvrBrowseControlFile(CWnd* parent, CString& path) {
  CFileDialog dlg(TRUE, "ctl", "*.ctl", 0, GetAppMessage(12010), parent);
  // path is written only on OK, so a cancelled browse leaves the caller's value alone.
  if (dlg.DoModal() != IDOK) return FALSE;
  path = dlg.GetPathName();
  return TRUE;
}

// ---- the control file's backup ----

QvbBackupControlfileDlg::QvbBackupControlfileDlg(LPCTSTR title, LPCTSTR prompt, LPCTSTR fileName, CWnd* parent)
    : CDialog(QVR_IDD_BACKUP_CONTROLFILE, parent), m_fileName(fileName), m_title(title), m_prompt(prompt) {}

void QvbBackupControlfileDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, QVR_IDC_CTL_FILE, m_fileName);
}

BOOL QvbBackupControlfileDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(QVR_IDC_CTL_PROMPT, m_prompt);
  // The checked button has to agree with m_mode, which starts as "FILE"; the RESETLOGS box is
  // disabled because it goes with a trace only.
  CheckRadioButton(QVR_IDC_CTL_TO_FILE, QVR_IDC_CTL_TO_TRACE, QVR_IDC_CTL_TO_FILE);
  CheckDlgButton(QVR_IDC_CTL_RESETLOGS, 0);
  if (CWnd* box = GetDlgItem(QVR_IDC_CTL_RESETLOGS)) box->EnableWindow(FALSE);
  SetWindowText(m_title);
  return TRUE;
}

// Sets the mode and enables the controls that go with it: the file fields for a file, the
// RESETLOGS box for a trace. Neither the typed name nor m_logOption is cleared, so both survive
// switching back and forth.
void QvbBackupControlfileDlg::ChooseFile(bool trace) {
  m_mode = trace ? "TRACE" : "FILE";
  for (int id : {QVR_IDC_CTL_FILE_FRAME, QVR_IDC_CTL_PROMPT, QVR_IDC_CTL_FILE})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(!trace);
  if (CWnd* box = GetDlgItem(QVR_IDC_CTL_RESETLOGS)) box->EnableWindow(trace);
}

void QvbBackupControlfileDlg::Browse() {
  CString path;
  if (!QvrBrowseControlFile(this, path)) return;
  m_fileName = path;
  UpdateData(FALSE);
}

BOOL QvbBackupControlfileDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case QVR_IDC_CTL_TO_FILE:
        ChooseFile(false);
        return TRUE;
      case QVR_IDC_CTL_TO_TRACE:
        ChooseFile(true);
        return TRUE;
      case QVR_IDC_CTL_RESETLOGS:
        m_logOption = IsDlgButtonChecked(QVR_IDC_CTL_RESETLOGS) ? "RESETLOGS" : "NORESETLOGS";
        return TRUE;
      case QVR_IDC_CTL_BROWSE:
        Browse();
        return TRUE;
      default:
        break;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

void QvbBackupControlfileDlg::OnOK() {
  CString file;
  // The field is read directly, as m_fileName gets the typed text only in CDialog::OnOK. A trace
  // needs no file name and passes with an empty field.
  GetDlgItemText(QVR_IDC_CTL_FILE, file);
  if (IsDlgButtonChecked(QVR_IDC_CTL_TO_FILE) && file.IsEmpty()) {
    AfxMessageBox(GetAppMessage(14216), MB_OK, 0);
    if (CWnd* field = GetDlgItem(QVR_IDC_CTL_FILE)) GotoDlgCtrl(field);
    return;
  }
  CDialog::OnOK();
}

// ---- the archive destination ----

QvrArchiveDestDlg::QvrArchiveDestDlg(LPCTSTR title, LPCTSTR prompt, LPCTSTR destination, CWnd* parent)
    : CDialog(QVR_IDD_ARCHIVE_DEST, parent), m_destination(destination), m_title(title), m_prompt(prompt) {}

void QvrArchiveDestDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, QVR_IDC_DEST, m_destination);
}

BOOL QvrArchiveDestDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(QVR_IDC_DEST_PROMPT, m_prompt);
  SetWindowText(m_title);
  return TRUE;
}

BOOL QvrArchiveDestDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == QVR_IDC_DEST_BROWSE) {
    CString path;
    if (QvrBrowseControlFile(this, path)) {
      m_destination = path;
      UpdateData(FALSE);
    }
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

// ---- the archive log list ----

QvbArchiveLogListDlg::QvbArchiveLogListDlg(LPCTSTR text, CWnd* parent)
    : CDialog(QVR_IDD_ARCHIVE_LOG_LIST, parent), text_(text) {}

QvbArchiveLogListDlg::~QvbArchiveLogListDlg() = default;

BOOL QvbArchiveLogListDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // A control does not own the font it is given, so the dialog keeps it as a member while the list
  // may draw with it. If the font cannot be made, the list keeps its current one.
  font_ = std::make_unique<CFont>();
  if (CWnd* list = GetDlgItem(QVR_IDC_ARCHIVE_LOG_LIST)) {
    // The face of message 12076 (as long as a face name may be), fixed pitch
    // of the modern family, at the dialog's size.
    const std::string face = CString(GetAppMessage(12076)).str().substr(0, 31);
    if (font_->CreateFont(-12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0x31, face.c_str())) list->SetFont(font_.get());
    list->SetWindowText(text_);
  }
  return TRUE;
}
