// The repository manager: one repository operation (validate, create, drop,
// upgrade, or the discovered-node list) run against the console repository.
//
// A caller fills in the product code, the connect string ("user/password@
// service") and the operation, and calls Execute, which logs on (through the
// login dialog when PromptForConnect is set), connects the calling thread's
// repository connection, runs the repository scripts and answers a
// krvmgr_status_t. While a manager object exists (Active), the packages of
// zkcrt report statement failures through Errors in a message box.
//
//   KRV_RepositoryMgr mgr;
//   mgr.Product(CString("ALL"));
//   mgr.Connect(CString("system/secret@REPOSITORY"));
//   mgr.Option(KRVMGR_OPT_VALIDATE);
//   krvmgr_status_t status = mgr.Execute();
#pragma once

#include <cstdint>

#include "krv_messagebox.h"
#include "krvmgr_api.h"
#include "plat/ui/cstring.h"
#include "zkut_callbacks.h"

// The operation of a run (the names the scripts and the text form of Option use).
enum krvmgr_opt_t : int32_t {
  KRVMGR_OPT_VALIDATE = 1,  // "VALIDATE": validate, and create or upgrade what the check asks for
  KRVMGR_OPT_CREATE = 2,    // "CREATE": drop, then create
  KRVMGR_OPT_DROP = 3,      // "DROP"
  KRVMGR_OPT_UPGRADE = 4,   // "UPGRADE" (scripts only; runs like validate)
  KRVMGR_OPT_DNL = 5,       // "DNL": write the discovered-node list
};

// The result of a version check and of a run. Thrown as a value by the run's
// parts (Errors, Prompt, the script driver) to end a run with that status.
enum krvmgr_status_t : int32_t {
  KRVMGR_K_OK = 0,            // up to date; a validate, upgrade or node list succeeded
  KRVMGR_K_NOT_FOUND = 1,     // the product's schema was not found
  KRVMGR_K_UPGRADE = 2,       // the schema must be upgraded
  KRVMGR_K_INCOMPATIBLE = 3,  // the schema is incompatible; the run stops
  KRVMGR_K_LOGON = 4,         // the logon or the repository connection failed
  KRVMGR_K_CANCELLED = 5,     // the operator cancelled (login dialog or a prompt)
  KRVMGR_K_ERROR = 6,         // any other error, a cancel in the work-in-progress window included
  KRVMGR_K_DROPPED = 8,       // a drop succeeded
  KRVMGR_K_CREATED = 9,       // a create succeeded
  KRVMGR_K_NOT_SELECTED = 11  // (product records only) not selected by the product code
};

// The manager's refresh object: called before each work-in-progress message
// while a run goes on. The default pumps the calling thread's window messages.
class KRVMGR_API KRV_Refresh {
 public:
  KRV_Refresh() = default;
  KRV_Refresh(const KRV_Refresh&) = default;
  KRV_Refresh& operator=(const KRV_Refresh&) = default;
  virtual ~KRV_Refresh();
  virtual int Refresh();
};

// The hook handed to the workbench with the manager's client.
class KRVMGR_API KRV_ClientRefresh : public ZKUT_Refresh {
 public:
  ~KRV_ClientRefresh() override = default;
  ZKEL_Element* Clone() const override { return new KRV_ClientRefresh(*this); }
  long Refresh(void*) override;
};

class KRVMGR_API KRV_RepositoryMgr {
 public:
  // Registers the manager's workbench client (name: message 26533, facility
  // "KRV", subkey "KRVMGR1.5.5", home setting "home"), installs the default
  // refresh object, sets the message-box caption and Active.
  KRV_RepositoryMgr();
  KRV_RepositoryMgr(const KRV_RepositoryMgr& other);
  KRV_RepositoryMgr& operator=(const KRV_RepositoryMgr& other);
  // Clears Active, frees the refresh object, unregisters the client.
  ~KRV_RepositoryMgr();

  int Batch() const { return m_batch; }
  // Also routes work-in-progress output to the batch channel (non-zero: not to the window).
  void Batch(int flag);
  const CString& Product() const { return m_product; }
  void Product(const CString& code) { m_product = code; }
  // The logon as "user/password@service" (a password holding "/" or "@"
  // cannot be written so: give the parts apart).
  const CString& Connect() const { return m_connect; }
  void Connect(const CString& connect);
  void Connect(const CString& user, const CString& password, const CString& service);
  int PromptForConnect() const { return m_prompt; }
  void PromptForConnect(int flag) { m_prompt = flag; }
  krvmgr_opt_t Option() const { return m_option; }
  void Option(krvmgr_opt_t option) { m_option = option; }
  // "VALIDATE", "CREATE", "DROP" or "DNL" in any case with trailing blanks;
  // any other text shows message 26515 and throws KRVMGR_K_ERROR.
  void Option(const CString& text);

  // One run. 0 at once with the debug letter "D"; 4 after one box for a
  // logon refused without the prompt flag (with it the login dialog comes
  // again); 5 when the login dialog is cancelled; otherwise the status of
  // the scripts: 0 validate/upgrade/node list, 9 create, 8 drop, or the
  // status a part of the run threw (3, 5, 6). The repository connection is
  // released after a connected run whatever its outcome.
  krvmgr_status_t Execute();

  // Shows the pending messages in one box (none pending: nothing); with the
  // header flag under message 26554 naming the product being processed.
  // With the throw flag every answer but Ignore throws KRVMGR_K_ERROR.
  static void Errors(int style, int throwFlag, int headerFlag);
  // A box with the text; Cancel throws KRVMGR_K_CANCELLED, any other answer is returned.
  static krvmgr_msgstatus_t Prompt(const CString& text, int style);
  // The usage text in a box with Cancel only; always throws KRVMGR_K_CANCELLED.
  [[noreturn]] static void ShellHelp();
  static int Active() { return m_active; }
  // The refresh object's answer while a manager exists, else 0.
  static int Refresh();
  // Installs a new default refresh object (the caller's is not kept).
  void SetRefresh(const KRV_Refresh& refresh);

  // The name of the product being processed (empty between runs).
  static const CString& ProductInProgress();
  static void ProductInProgress(const CString& name);
  // The repository home directory of the run, ending in "/".
  static const CString& Home();

  // The script driver: runs the repository scripts on the connected
  // repository. Exceptions (a thrown krvmgr_status_t among them) pass to Execute.
  void ProcessScripts();

  static int m_active;
  static KRV_Refresh* m_refresh;

 private:
  int32_t m_batch = 0;
  CString m_product;
  CString m_connect;
  CString m_user, m_password, m_service;  // the logon's parts, used for the logon
  krvmgr_opt_t m_option = KRVMGR_OPT_VALIDATE;
  int32_t m_prompt = 0;
};

// One whole run: a manager with the batch flag, product, operation and
// connect string, and its Execute. The int argument has no effect.
KRVMGR_API krvmgr_status_t krv_repository_manager(krvmgr_opt_t option, const CString& product, const CString& connect,
                                                  int unused, int batch, KRV_Refresh* refresh);
