// The worksheet's application object: start-up, the one temporary file, the
// drag format, the about box and the OLE server registration.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "plat/admin/qvxnstring.h"
#include "plat/ui/cdialog.h"
#include "qvwdoc.h"
#include "qvwpanes.h"
#include "plat/admin/qvxadbapp.h"
#include "plat/ui/oletemplateserver.h"

class QvwAboutDlg : public CDialog {
 public:
  enum { IDD = 10421, IDC_VERSION = 10016 };
  explicit QvwAboutDlg(const CString& version) : CDialog(IDD), version_(version) {}
  BOOL OnInitDialog() override;

 private:
  CString version_;
};

class CQvwApp : public QvxaDBApp {
 public:
  static constexpr const char* kClsid = "{97C5789C-DD0D-11CE-AA7E-08002BB0042F}";

  // The panes the document writes to (the main frame's, or plain text).
  explicit CQvwApp(QvwPanes* panes) : panes_(panes) {}
  ~CQvwApp() override;

  BOOL InitInstance() override;
  int ExitInstance() override;
  using QvxaDBApp::InitInstance;

  // Makes a new, empty temporary file in directory (the system's temporary
  // directory when empty) with the extension ("sql" when empty) and records it.
  int CreateTempFile(QvxnString directory, QvxnString extension, QvxnString& path);
  void DeleteTempFile();
  const QvxnString& TempFile() const { return m_tempFile; }
  UINT GetDragFormat() const { return m_dragFormat; }

  // The command map (the about box).
  BOOL OnCommand(UINT id) override;

  CQvwDoc* GetDocument() const { return doc_.get(); }

  COleTemplateServer m_server;
  QvxnString m_tempFile;
  UINT m_dragFormat = 0;

 private:
  bool ValidateDirectory(QvxnString& directory);
  QvwPanes* panes_;
  std::unique_ptr<CQvwDoc> doc_;
};
