/*
 * Starts and ends the application, owns its document and keeps track of one temporary file.
 * InitInstance registers the OLE server, then makes the document unless the program was started
 * for embedding or automation. CreateTempFile removes the recorded file before it makes another,
 * and the same removal is reached from ExitInstance, the destructor and the document's completion
 * callback.
 */
#include "qvwapp.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxnmsgdlg.h"
#include "plat/tempfile.h"
#include "plat/ui/clipboard.h"
#include "plat/ui/messagebox.h"

BOOL QvwAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CString text;
  GetDlgItemText(IDC_VERSION, text);
  text += "\n";
  text += version_;
  SetDlgItemText(IDC_VERSION, text);
  return TRUE;
}

CQvwApp::~CQvwApp() { DeleteTempFile(); }

BOOL CQvwApp::InitInstance() {
  if (!QvxaDBApp::InitInstance("qvwr", "nuv")) return FALSE;
  plat::ui::SetAppName("QVW");
  // The temporary names draw on the system's random source (plat::CreateTempFile).
  // OLE, 3-D controls and the profile need nothing here.
  m_dragFormat = RegisterClipboardFormat("QvwDragDropFormat");
  // A failure is reported but start-up goes on, and GetDragFormat then answers 0.
  if (m_dragFormat == 0) {
    QvxnMsgDlg box("Failed to register clipboard format!");
    box.DoModal(MB_OK);
  }
  m_server.ConnectTemplate(kClsid, this, true);
  // An embedded or automated start returns before the document is made, so GetDocument() answers
  // null and callers must test these flags first.
  if (m_bRunEmbedded || m_bRunAutomated) {
    COleTemplateServer::RegisterAll();
    return TRUE;
  }
  m_server.UpdateRegistry(OAT_INPLACE_SERVER);
  COleTemplateServer::UpdateRegistryAll();
  doc_ = std::make_unique<CQvwDoc>(this, panes_);
  doc_->OnNewDocument();
  if (panes_) panes_->SelectEntryAndFocus();
  return TRUE;
}

int CQvwApp::ExitInstance() {
  DeleteTempFile();
  return QvxaDBApp::ExitInstance();
}

BOOL CQvwApp::OnCommand(UINT id) {
  if (id == 57664) {
    QvwAboutDlg dlg(GetAboutBoxVersion());
    dlg.DoModal();
    return TRUE;
  }
  return FALSE;
}

bool CQvwApp::ValidateDirectory(QvxnString& directory) {
  try {
    // The directory is tried out by really making a file in it and removing it at once, which also
    // finds a missing directory or a full disk.
    plat::TempFile probe = plat::CreateTempFile(std::string(directory), "~QVW", "");
    ::unlink(probe.path.c_str());
    return true;
  } catch (const std::system_error& e) {
    const int code = e.code().value();
    if (code == EACCES || code == EPERM) {
      QvxnString head, mid, tail;
      head.LoadMessage(1001, "QVW", 1);
      mid.LoadMessage(8000, "QVW", 0);
      tail.LoadMessage(8001, "QVW", 0);
      CString text;
      text.Format(head, static_cast<const char*>(directory));
      text += "\n";
      text += mid;
      text += "\n";
      text += tail;
      QvxnMsgDlg box(static_cast<LPCTSTR>(text));
      if (box.DoModal(MB_YESNO) != IDYES) return false;
      // The caller's string is changed here, so after a Yes CreateTempFile goes on with the
      // system's directory.
      directory = (plat::TempDirectory() + "/").c_str();
      return true;
    }
    QvxnString m;
    m.LoadMessage(1003, "QVW", 1);
    CString text;
    text.Format(m, code, static_cast<const char*>(directory));
    QvxnMsgDlg box(static_cast<LPCTSTR>(text));
    box.DoModal(MB_OK);
    return false;
  } catch (const std::exception&) {
    return false;
  }
}

int CQvwApp::CreateTempFile(QvxnString directory, QvxnString extension, QvxnString& path) {
  path = "";
  // The old file goes first, even when the new directory is then refused; m_tempFile can name only
  // one file at a time.
  DeleteTempFile();
  if (directory.IsEmpty()) {
    directory = (plat::TempDirectory() + "/").c_str();
  } else if (!ValidateDirectory(directory)) {
    return 0;
  }
  if (extension.IsEmpty()) extension = "sql";
  // Made exclusively, mode 0600, with an unpredictable part after "~QVW".
  plat::TempFile f = plat::CreateTempFile(std::string(directory), "~QVW", "." + std::string(extension));
  path = f.path.c_str();
  m_tempFile = path;
  return 1;
}

void CQvwApp::DeleteTempFile() {
  if (m_tempFile.IsEmpty()) return;
  // Only a regular file is removed (never what a link points at).
  struct stat sb{};
  if (::lstat(m_tempFile, &sb) == 0 && S_ISREG(sb.st_mode)) ::unlink(m_tempFile);
  QmrTrace("Temporary file %s destroyed\n", static_cast<const char*>(m_tempFile));
  // The empty name makes a second call do nothing, which matters because several shutdown paths
  // call this.
  m_tempFile = "";
}
