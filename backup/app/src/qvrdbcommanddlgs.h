// The dialogs of the document's database commands: the control file backed
// up to a file or to a trace (template 12002), the destination of archived
// logs (template 7002) and the server's archive log list (template 12003).
#pragma once

#include <memory>

#include "plat/admin/qvxnstring.h"
#include "plat/ui/cdialog.h"

class CFont;

#define QVR_IDD_BACKUP_CONTROLFILE 12002
#define QVR_IDC_CTL_TO_FILE 7374
#define QVR_IDC_CTL_TO_TRACE 7375
#define QVR_IDC_CTL_FILE 12004
#define QVR_IDC_CTL_BROWSE 12005
#define QVR_IDC_CTL_PROMPT 12006
#define QVR_IDC_CTL_FILE_FRAME 7517
#define QVR_IDC_CTL_RESETLOGS 7306

#define QVR_IDD_ARCHIVE_DEST 7002
#define QVR_IDC_DEST 7004
#define QVR_IDC_DEST_BROWSE 7005
#define QVR_IDC_DEST_PROMPT 7006

#define QVR_IDD_ARCHIVE_LOG_LIST 12003
#define QVR_IDC_ARCHIVE_LOG_LIST 12007

class QvbBackupControlfileDlg : public CDialog {
 public:
  QvbBackupControlfileDlg(LPCTSTR title, LPCTSTR prompt, LPCTSTR fileName, CWnd* parent);
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;

  QvxnString m_fileName;
  QvxnString m_mode = "FILE";
  QvxnString m_logOption = "NORESETLOGS";
  QvxnString m_title, m_prompt;

 private:
  void ChooseFile(bool trace);
  void Browse();
};

class QvrArchiveDestDlg : public CDialog {
 public:
  QvrArchiveDestDlg(LPCTSTR title, LPCTSTR prompt, LPCTSTR destination, CWnd* parent);
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* dx) override;

  QvxnString m_destination, m_title, m_prompt;
};

class QvbArchiveLogListDlg : public CDialog {
 public:
  QvbArchiveLogListDlg(LPCTSTR text, CWnd* parent);
  ~QvbArchiveLogListDlg() override;
  BOOL OnInitDialog() override;
  CString GetText() const { return text_; }
  // The list's font, made when the dialog opens.
  const CFont* GetListFont() const { return font_.get(); }

 private:
  CString text_;
  std::unique_ptr<CFont> font_;
};

// The file-open dialog of both browse buttons: extension "ctl", the name
// "*.ctl" and the filter of message 12010. FALSE when it was cancelled.
BOOL QvrBrowseControlFile(CWnd* parent, CString& path);
