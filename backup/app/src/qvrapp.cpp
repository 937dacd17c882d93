#include "qvrapp.h"

#include <algorithm>
#include <exception>

#include "plat/admin/qmrtrace.h"
#include "plat/registry.h"
#include "plat/ui/messagebox.h"
#include "qvrdatafileerrorsdlg.h"
#include "qvrdoc.h"
#include "qvrmainframe.h"
#include "qvrmessages.h"

BOOL QvrAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CString text;
  GetDlgItemText(QVR_IDC_ABOUT_TEXT, text);
  QvxaDBApp* app = QvxaDBApp::Current();
  SetDlgItemText(QVR_IDC_ABOUT_TEXT, text + "\n" + (app ? app->GetAboutBoxVersion() : CString()));
  QvrMainFrame* frame = GetQvrMainFrame();
  if (QvrDoc* doc = frame ? frame->GetActiveDocument() : nullptr) {
    if (doc->GetBackupMethod() == QVR_METHOD_PLOV) SetDlgItemText(QVR_IDC_ABOUT_METHOD, GetAppMessage(14124));
    if (doc->GetBackupMethod() == QVR_METHOD_UTILITY) SetDlgItemText(QVR_IDC_ABOUT_METHOD, GetAppMessage(14123));
  }
  return TRUE;
}

QvrApp::QvrApp() = default;
QvrApp::~QvrApp() = default;

BOOL QvrApp::InitInstance() {
  try {
    mutex_ = std::make_unique<plat::NamedMutex>(kMutexName);
  } catch (const std::exception& e) {
    // No lock can be taken: the start is refused with the reason.
    AppMessageBox(CString("The start-up lock cannot be taken: ") + e.what(), MB_OK | MB_ICONSTOP, 0);
    return FALSE;
  }
  if (mutex_->alreadyExisted()) {
    alreadyRunning_ = TRUE;
    mutex_.reset();
    AppMessageBox(GetAppMessage(14055), MB_OK | MB_ICONSTOP, 0, 14055);
    return FALSE;
  }
  resources_ = QvxaDBApp::InitInstance("qvrr", "nuv");
  // OLE, 3-D controls and the profile need nothing here.
  m_server.ConnectTemplate(kClsid, this, true);
  if (m_bRunEmbedded || m_bRunAutomated) {
    COleTemplateServer::RegisterAll();
    return TRUE;
  }
  m_server.UpdateRegistry(OAT_INPLACE_SERVER);
  return TRUE;
}

BOOL QvrApp::OnCommand(UINT id) {
  if (id != 57664) return FALSE;
  OnAppAbout();
  return TRUE;
}

void QvrApp::OnAppAbout() {
  QvrAboutDlg dlg;
  dlg.DoModal();
}

BOOL QvrApp::OnIdle(long) {
  auto* main = dynamic_cast<QvrMainFrame*>(m_pMainWnd);
  QvrDoc* doc = main ? main->GetActiveDocument() : nullptr;
  if (!doc) return FALSE;
  doc->RunPendingRegistration();
  if (!doc->IsNewSessionPending()) return FALSE;

  const int method = doc->GetBackupMethod();
  const BOOL embedded = doc->IsEmbedded();
  UINT menuId = 0;
  switch (method) {
    case QVR_METHOD_PLOV:
      menuId = embedded ? 7511 : 7000;
      break;
    case QVR_METHOD_COPIES:
      menuId = embedded ? 7510 : 12000;
      break;
    case QVR_METHOD_UTILITY:
      menuId = embedded ? 7512 : 30001;
      break;
    default:
      break;
  }
  if (menuId && main->LoadMethodMenu(menuId)) {
    main->OnAddCommonMenus(15, 0);
    auto& menu = main->GetMenuModel();
    if (!menu.empty()) {
      auto& items = menu.front().items;
      if (items.size() > 1) items.erase(items.begin() + 1);
      items.insert(items.begin() + long(std::min<size_t>(1, items.size())),
                   {QVR_ID_RECONNECT_DATABASE, std::string(GetAppMessage(14050).str()), false});
    }
    main->RebuildMenuBar();
  }
  main->UpdateToolbarForMethod();

  if (method == QVR_METHOD_PLOV || method == QVR_METHOD_UTILITY) {
    // The datafile errors, only when there are any.
    QvrDatafileErrorsDlg errors(doc->GetSession());
    if (!errors.LoadErrors().Failed()) errors.DoModal();
    doc->RefreshDatabaseStatus();
    const BOOL arch = doc->IsArchiveLogMode();
    UINT first = 0, second = 0;
    if (doc->IsDatabaseOpen() && !arch) {
      first = 14051;
    } else if (doc->IsDatabaseMounted() && !arch) {
      first = 14052;
    } else if (method == QVR_METHOD_PLOV && doc->IsDatabaseStarted()) {
      first = 14053, second = 14168;
    } else if (method == QVR_METHOD_PLOV && doc->IsDatabaseDown()) {
      first = 14054, second = 14169;
    }
    if (first) {
      CString text = GetAppMessage(first);
      if (second) text += GetAppMessage(second);
      AppMessageBox(text, MB_OK | MB_ICONEXCLAMATION, 0, first);
    }
  }
  doc->ClearNewSessionPending();
  return FALSE;
}

QvxnString& QvrApp::GetTmpTableNameForStoredScript(QvxnString& name) {
  if (tmpTableName_.IsEmpty()) {
    try {
      if (auto key = plat::reg::Key::Open(plat::reg::Root::LocalMachine, "SOFTWARE\\TAMBER")) {
        if (auto value = key->QueryString("QMRKYB_TmpTableNameForStoredScript"))
          tmpTableName_ = value->substr(0, 127).c_str();
      }
    } catch (const std::exception& e) {
      QmrTrace("QvrApp: the stored-script table setting cannot be read: %s", e.what());
    }
  }
  name = tmpTableName_;
  return name;
}
