// The program's one connection to the older backup utility's catalog (a
// database of its own): a session opened with the catalog logon the current
// document stores for the target, the catalog's six named queries, and the
// catalog's version, kept until Clear. And the dialog in which the user gives
// the catalog's logon.
//
// The object never keeps the catalog's user name, password or service: it
// reads the connect string from the document whenever it needs a session. A
// kept session serves only the logon it was opened with; when the document's
// stored logon changes, the next use opens a new session (and forgets the
// version), so no query reaches another catalog than the one stored.
#pragma once

#include <cstddef>
#include <memory>

#include "plat/admin/qvxadlgbasiclogon.h"
#include "plat/ui/cdialog.h"
#include "plat/ui/cstring.h"

class CoWubSes;
class QveParamSet;
class WvkObject;

class WvkCatalog {
 public:
  WvkCatalog() = default;
  virtual ~WvkCatalog();
  WvkCatalog(const WvkCatalog&) = delete;
  WvkCatalog& operator=(const WvkCatalog&) = delete;

  // The connected catalog session, opened when needed; null (shown) when it
  // cannot be opened.
  CoWubSes* OpenSession();
  void Clear();
  unsigned WVKGetVersion();
  void WarnOldVersion();
  bool IsDatabaseRegistered();
  int WVKGetDbid();
  CString WVKGetDbName();
  int WVKGetDbCid();
  int WVKGetTsCid();
  // Column 0 of row 0 of the named query (empty after an error, shown unless quiet).
  CString RunTextQuery(const char* action, QveParamSet& params);
  int RunNumberQuery(const char* action, QveParamSet& params);
  // The datafiles the catalog records for the target, as the job's entries.
  void LoadDatafileEntries(WvkObject& job);
  CString GetConnectString();
  // user "/" password "@" service, blanks around the separators skipped.
  static int SplitConnectString(const CString& text, CString& user, CString& password, CString& service);
  CoWubSes* GetTargetSession();
  CString GetTargetDbName();
  static CString FormatNumber(int n);

  // Suppresses the error box of the next text query.
  void SetQuiet(int on) { quiet_ = on; }
  int IsQuiet() const { return quiet_; }
  int WasVersionWarningShown() const { return versionWarned_; }
  CoWubSes* GetSession() const { return session_.get(); }

 private:
  unsigned version_ = 0;
  int quiet_ = 0;
  int versionWarned_ = 0;
  CoWubSes* target_ = nullptr;
  std::unique_ptr<CoWubSes> session_;
  size_t sessionLogon_ = 0;  // hash of the connect string the session was opened with
  CString dbName_;
};

// The one catalog connection of the program.
WvkCatalog& GetWvkCatalog();

// The utility catalog's logon: the framework's basic logon (template 11099)
// with its caption and without the role box. The password is never preset.
class WvkCatalogLogonDlg : public CDialog, public QvxaDlgBasicLogon {
 public:
  explicit WvkCatalogLogonDlg(CWnd* parent = nullptr);
  ~WvkCatalogLogonDlg() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
};
