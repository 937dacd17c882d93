// The dialogs of the recovery-catalog connection: the catalog logon, the two
// choices (use a catalog; log on again or go on without one) and the five
// notices of what the logon met.
#pragma once

#include "plat/admin/qvxadlgbasiclogon.h"
#include "plat/ui/cdialog.h"

class QvrDoc;

// The framework's basic logon template and its controls.
#define QVR_IDD_BASIC_LOGON 11099
#define QVR_IDC_LOGON_USER 11100
#define QVR_IDC_LOGON_PASSWORD 11101
#define QVR_IDC_LOGON_SERVICE 11102
#define QVR_IDC_LOGON_ROLE 11104

#define QVR_IDD_USE_CATALOG 63
#define QVR_IDC_USE_CATALOG 7374
#define QVR_IDC_NO_CATALOG 7375
#define QVR_IDD_CATALOG_CANCEL 30369
#define QVR_IDC_LOGON_AGAIN 7375
#define QVR_IDC_GO_ON_WITHOUT 7548
#define QVR_IDD_CATALOG_BAD_LOGON 30366
#define QVR_IDD_MULTIPLE_REGISTRATION 30367
#define QVR_IDD_REGISTER_DATABASE 30368
#define QVR_IDD_CATALOG_UNAVAILABLE 30370
#define QVR_IDD_NO_CATALOG 30371

// The catalog logon: OK closes it only once the catalog connection holds.
class QvrCatalogLogonDlg : public CDialog, public QvxaDlgBasicLogon {
 public:
  QvrCatalogLogonDlg(QvrDoc* doc, CWnd* parent);
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  QvrDoc* doc_;
};

// A choice between two radios; the first is preset.
class QvrCatalogChoiceDlg : public CDialog {
 public:
  QvrCatalogChoiceDlg(UINT templateId, int presetId, int otherId);
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  int m_choice = 1;  // 1 the preset radio, 0 the other

 private:
  int presetId_, otherId_;
};

class QvrUseCatalogDlg : public QvrCatalogChoiceDlg {
 public:
  QvrUseCatalogDlg() : QvrCatalogChoiceDlg(QVR_IDD_USE_CATALOG, QVR_IDC_USE_CATALOG, QVR_IDC_NO_CATALOG) {}
};

class QvrCatalogCancelDlg : public QvrCatalogChoiceDlg {
 public:
  QvrCatalogCancelDlg() : QvrCatalogChoiceDlg(QVR_IDD_CATALOG_CANCEL, QVR_IDC_LOGON_AGAIN, QVR_IDC_GO_ON_WITHOUT) {}
};

// A notice without fields.
class QvrCatalogNoticeDlg : public CDialog {
 public:
  explicit QvrCatalogNoticeDlg(UINT templateId) : CDialog(templateId, nullptr) {}
  BOOL OnInitDialog() override { return TRUE; }
};

class QvrCatalogBadLogonDlg : public QvrCatalogNoticeDlg {
 public:
  QvrCatalogBadLogonDlg() : QvrCatalogNoticeDlg(QVR_IDD_CATALOG_BAD_LOGON) {}
};
class QvrMultipleRegistrationDlg : public QvrCatalogNoticeDlg {
 public:
  QvrMultipleRegistrationDlg() : QvrCatalogNoticeDlg(QVR_IDD_MULTIPLE_REGISTRATION) {}
};
class QvrRegisterDatabaseDlg : public QvrCatalogNoticeDlg {
 public:
  QvrRegisterDatabaseDlg() : QvrCatalogNoticeDlg(QVR_IDD_REGISTER_DATABASE) {}
};
class QvrCatalogUnavailableDlg : public QvrCatalogNoticeDlg {
 public:
  QvrCatalogUnavailableDlg() : QvrCatalogNoticeDlg(QVR_IDD_CATALOG_UNAVAILABLE) {}
};
class QvrNoCatalogDlg : public QvrCatalogNoticeDlg {
 public:
  QvrNoCatalogDlg() : QvrCatalogNoticeDlg(QVR_IDD_NO_CATALOG) {}
};
