// The repository manager's operation: the login, the repository connection,
// the run of the scripts and the mapping of its outcome to a status; the
// error reporter and the prompt that the run's parts and the packages use.
#include "krv_repositorymgr.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "krv_repositorylock.h"
#include "plat/ui/messagebox.h"
#include "plat/ui/qtsupport.h"
#include "plat/ui/waitcursor.h"
#include "zkdb_connection.h"
#include "zkex_exception.h"
#include "zkmm_message.h"
#include "zkst_arg.h"
#include "zkst_string.h"
#include "zkui_dblogininfo.h"
#include "zkui_processing.h"
#include "zkui_wipdialog.h"
#include "zkut_client.h"
#include "zkut_workbench.h"

int KRV_RepositoryMgr::m_active = 0;
KRV_Refresh* KRV_RepositoryMgr::m_refresh = nullptr;

namespace {

// The state one run shares with the error reporter and the script driver.
CString& ProductName() {
  static CString* name = new CString;
  return *name;
}
CString& HomeDir() {
  static CString* home = new CString;
  return *home;
}
// Set when the operator ended the run in an error box: the engine hands a
// package's thrown status on as its own runtime error, whose message must not
// bring a second box after the one just answered.
bool g_endedInBox = false;

ZKST_String Text(long number) {
  ZKST_String s;
  s.Format(static_cast<unsigned long>(number));
  return s;
}

}  // namespace

// ---- refresh ----

KRV_Refresh::~KRV_Refresh() = default;

int KRV_Refresh::Refresh() {
  // The calling thread's queued window work runs (a quit request stays queued for its loop).
  if (plat::ui::OnGuiThread()) plat::ui::PumpPending();
  return 1;
}

long KRV_ClientRefresh::Refresh(void*) { return KRV_RepositoryMgr::Refresh(); }

// ---- the manager object ----

KRV_RepositoryMgr::KRV_RepositoryMgr() {
  ZKUT_Client client;
  client.Name(Text(26533));
  client.Version(ZKST_String("1.5.5"));
  client.Facility(ZKST_String("KRV"));
  client.Subkey(ZKST_String("KRVMGR1.5.5"));
  client.Home(ZKST_String("home"));
  client.SetRefreshCallback(KRV_ClientRefresh());
  try {
    ZKUT_Workbench::Register(client);
  } catch (const ZKEX_Exception&) {
    AfxMessageBox("Can't register KRVMGR client.  It's possible that the installation of the product is invalid.");
    std::exit(-1);
  }
  delete m_refresh;
  m_refresh = new KRV_Refresh;
  KRV_MessageBox::m_title = Text(26533);
  m_active = 1;
}

KRV_RepositoryMgr::KRV_RepositoryMgr(const KRV_RepositoryMgr& o) : KRV_RepositoryMgr() { *this = o; }

KRV_RepositoryMgr& KRV_RepositoryMgr::operator=(const KRV_RepositoryMgr& o) {
  m_batch = o.m_batch;
  m_product = o.m_product;
  m_connect = o.m_connect;
  m_user = o.m_user;
  m_password = o.m_password;
  m_service = o.m_service;
  m_option = o.m_option;
  m_prompt = o.m_prompt;
  return *this;
}

KRV_RepositoryMgr::~KRV_RepositoryMgr() {
  m_active = 0;
  delete m_refresh;
  m_refresh = nullptr;
  try {
    ZKUT_Workbench::UnRegister(Text(26533));
  } catch (const ZKEX_Exception&) {
    // A workbench already released has nothing left to unregister.
    ZKMM_Message::Purge();
  }
}

void KRV_RepositoryMgr::Batch(int flag) {
  m_batch = flag;
  ZKUT_Workbench::SetWipBatch(flag);
  if (flag) ZKUT_Workbench::SetWipWindow(0);
}

void KRV_RepositoryMgr::Option(const CString& text) {
  std::string t = text.str();
  while (!t.empty() && t.back() == ' ') t.pop_back();
  for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  static const struct {
    const char* name;
    krvmgr_opt_t option;
  } names[] = {{"VALIDATE", KRVMGR_OPT_VALIDATE},
               {"CREATE", KRVMGR_OPT_CREATE},
               {"DROP", KRVMGR_OPT_DROP},
               {"DNL", KRVMGR_OPT_DNL}};
  for (const auto& n : names)
    if (t == n.name) {
      m_option = n.option;
      return;
    }
  ZKMM_Message* m = ZKMM_Message::NewMessage(26515);
  m->AddArg(ZKST_String(text.str()));
  m->Signal();
  Errors(2, 1, 0);
  // Every answer of a Cancel-only box ends the run.
  throw KRVMGR_K_ERROR;
}

void KRV_RepositoryMgr::Connect(const CString& connect) {
  ZKST_String user, password, service;
  ZKUT_Workbench::SplitConnectStr(ZKST_String(connect.str()), user, password, service);
  m_connect = connect;
  m_user = CString(user.Text());
  m_password = CString(password.Text());
  m_service = CString(service.Text());
}

void KRV_RepositoryMgr::Connect(const CString& user, const CString& password, const CString& service) {
  ZKST_String connect;
  ZKUT_Workbench::BuildConnectStr(ZKST_String(user.str()), ZKST_String(password.str()), ZKST_String(service.str()),
                                  connect);
  m_connect = CString(connect.Text());
  m_user = user;
  m_password = password;
  m_service = service;
}

int KRV_RepositoryMgr::Refresh() { return m_active && m_refresh ? m_refresh->Refresh() : 0; }

void KRV_RepositoryMgr::SetRefresh(const KRV_Refresh&) {
  delete m_refresh;
  m_refresh = new KRV_Refresh;
}

const CString& KRV_RepositoryMgr::ProductInProgress() { return ProductName(); }
void KRV_RepositoryMgr::ProductInProgress(const CString& name) { ProductName() = name; }
const CString& KRV_RepositoryMgr::Home() { return HomeDir(); }

// ---- errors and prompts ----

void KRV_RepositoryMgr::Errors(int style, int throwFlag, int headerFlag) {
  if (ZKMM_Message::Count() == 0) return;
  if (headerFlag) {
    if (ProductName().IsEmpty()) ProductName() = CString(Text(26533).Text());
    // The header goes first, as plain text: 7031 carrying 26554's text.
    ZKMM_Message header(26554);
    header.AddArg(ZKST_String(ProductName().str()));
    ZKMM_Message* m = ZKMM_Message::NewMessage(7031);
    m->AddArg(ZKST_String(header.Message().Text()));
    m->Signal(1, 1);
  }
  const krvmgr_msgstatus_t answer = KRV_MessageBox::MessageBoxA(Text(26555), style);
  if (answer != KRVMGR_MSG_IGNORE && throwFlag) {
    g_endedInBox = true;
    throw KRVMGR_K_ERROR;
  }
}

krvmgr_msgstatus_t KRV_RepositoryMgr::Prompt(const CString& text, int style) {
  const krvmgr_msgstatus_t answer = KRV_MessageBox::MessageBoxA(ZKST_String(text.str()), style);
  if (answer == KRVMGR_MSG_CANCEL) throw KRVMGR_K_CANCELLED;
  return answer;
}

void KRV_RepositoryMgr::ShellHelp() {
  std::string usage = "\n";
  for (long n = 26560; n <= 26576; ++n) usage += Text(n).Text() + "\n";
  ZKMM_Message* m = ZKMM_Message::NewMessage(7031);
  m->AddArg(ZKST_String(usage));
  m->Signal(1, 0);
  Prompt(CString(Text(26559).Text()), 2);
  throw KRVMGR_K_CANCELLED;
}

// ---- the run ----

krvmgr_status_t KRV_RepositoryMgr::Execute() {
  if (ZKUT_Workbench::IsDebugFlag('D')) return KRVMGR_K_OK;

  const long wasVisible = ZKUI_WipDialog::IsVisible();
  const bool hadThread = ZKUI_WipThread::TheThread() != nullptr;
  const int autoActivate = ZKUI_WipDialog::m_autoActivate;
  const long wasCreated = ZKUI_WipDialog::IsCreated();
  ProductName() = CString();

  ZKUI_Processing* processing = nullptr;
  if (!ZKUT_Workbench::IsWipBatch()) {
    ZKUI_WipDialog::AutoActivate(0);
    processing = new ZKUI_Processing(26533L, 0);
    if (!wasCreated) ZKUI_WipDialog::SetTitle(Text(26534));
  }
  // The window's previous state comes back whatever ends the run.
  struct Restore {
    ZKUI_Processing* processing;
    long wasVisible, wasCreated;
    bool hadThread;
    int autoActivate;
    ~Restore() {
      if (!processing) return;
      processing->Successful();
      delete processing;
      if (!wasVisible) ZKUI_WipDialog::Dismiss();
      ZKUI_WipDialog::AutoActivate(autoActivate);
      if (!wasCreated) ZKUI_WipDialog::Destroy();
      if (!hadThread) ZKUI_WipThread::DeleteTheThread();
    }
  } restore{processing, wasVisible, wasCreated, hadThread, autoActivate};

  ZKST_String home, versionTable;
  ZKUT_Workbench::Getpath(ZKST_String("home"), home, ZKST_String("-999"));
  ZKUT_Workbench::Getenv(ZKST_String("version_table"), versionTable, ZKST_String("-999"));
  std::string h = home.Text();
  if (!h.empty() && h.back() != '/') h += '/';
  HomeDir() = CString(h);

  krvmgr_status_t status;
  for (;;) {
    status = KRVMGR_K_OK;
    try {
      if (m_prompt) {
        // The dialog is modal to the calling thread's active window (the framework has no main-window object).
        ZKUI_DbLoginInfo login(nullptr);
        login.SetTitle(Text(26584));
        login.Username(ZKST_String(m_user.str()));
        login.Password(ZKST_String(m_password.str()));
        login.Service(ZKST_String(m_service.str()));
        ZKST_String user, password, service;
        if (login.GetUserConnInfo(user, password, service) != IDOK) status = KRVMGR_K_CANCELLED;
        Connect(CString(user.Text()), CString(password.Text()), CString(service.Text()));
      }
      if (status == KRVMGR_K_OK) {
        CWaitCursor wait;
        ZKDB_Connection::ConnectToRepository(ZKST_String(m_user.str()), ZKST_String(m_password.str()),
                                             ZKST_String(m_service.str()));
      }
    } catch (const ZKEX_Exception&) {
      Errors(2, 0, 0);
      status = KRVMGR_K_LOGON;
      if (m_prompt) continue;
    }
    break;
  }

  if (status == KRVMGR_K_OK) {
    g_endedInBox = false;
    try {
      {
        // One run at a time changes the repository; the lock is given back
        // before the connection goes.
        KRV_RepositoryLock lock;
        ProcessScripts();
      }
      switch (m_option) {
        case KRVMGR_OPT_CREATE:
          status = KRVMGR_K_CREATED;
          break;
        case KRVMGR_OPT_DROP:
          status = KRVMGR_K_DROPPED;
          break;
        default:
          status = KRVMGR_K_OK;
          break;
      }
    } catch (krvmgr_status_t thrown) {
      Errors(2, 0, 1);
      status = thrown;
    } catch (...) {
      // Whatever else ended the scripts has signalled its messages; they are
      // shown here, unless the operator already ended the run in a box.
      if (g_endedInBox)
        ZKMM_Message::Purge();
      else
        Errors(2, 0, 1);
      status = KRVMGR_K_ERROR;
    }
    g_endedInBox = false;
    ZKDB_Connection::DisconnectRepository();
  }
  ProductName() = CString();
  return status;
}

krvmgr_status_t krv_repository_manager(krvmgr_opt_t option, const CString& product, const CString& connect, int,
                                       int batch, KRV_Refresh* refresh) {
  KRV_RepositoryMgr mgr;
  mgr.Batch(batch);
  mgr.Product(product);
  mgr.Option(option);
  mgr.Connect(connect);
  if (refresh) mgr.SetRefresh(*refresh);
  return mgr.Execute();
}
