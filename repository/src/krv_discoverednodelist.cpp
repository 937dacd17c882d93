// The discovered-node list.
#include "krv_discoverednodelist.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "plat/ui/waitcursor.h"
#include "zkdb_connection.h"
#include "zkdb_txn.h"
#include "zkex_exception.h"
#include "zkfl_fileservices.h"
#include "zkli_list.h"
#include "zkmm_message.h"
#include "zkui_dblogininfo.h"
#include "zkut_workbench.h"
#include "zkwr_report_writer.h"

namespace {

// Logs on to the repository, reads the node names selected by this query and writes them one to a
// line to a text file. Both working constructors prepare the logon and hand over to Run, which
// connects, calls GetNodeList and then WriteNodeList, and disconnects. m_node is the buffer that
// each fetched row lands in, while the list passed between the two steps holds copies. Run turns
// repository and file errors into a box and a value in the status argument.
constexpr const char* kNodeQuery = "SELECT RTRIM(NODE) FROM KYB_AD_NODES WHERE DISCOVER_FLAGS = 2";

}  // namespace

KRV_DiscoveredNodeList::KRV_DiscoveredNodeList(const ZKST_String& file, krvmgr_status_t& status,
                                               const ZKST_String& connect, int prompt)
    : m_prompt(prompt) {
  // With the flag clear the given string is not used, since the dialog in Run supplies the logon.
  if (m_prompt) Connect(CString(connect.Text()));
  Run(file, status);
}

KRV_DiscoveredNodeList::KRV_DiscoveredNodeList(const ZKST_String& file, krvmgr_status_t& status,
                                               const ZKST_String& user, const ZKST_String& password,
                                               const ZKST_String& service, int prompt)
    : m_user(user), m_password(password), m_service(service), m_prompt(prompt) {
  if (m_prompt) ZKUT_Workbench::BuildConnectStr(user, password, service, m_connect);
  Run(file, status);
}

void KRV_DiscoveredNodeList::Connect(const CString& connect) {
  m_connect = ZKST_String(connect.str());
  ZKUT_Workbench::SplitConnectStr(m_connect, m_user, m_password, m_service);
}

void KRV_DiscoveredNodeList::Run(const ZKST_String& file, krvmgr_status_t& status) {
  ZKLI_List nodes(ZKLI_CLONE);
  status = KRVMGR_K_OK;
  try {
    if (!m_prompt) {
      ZKUI_DbLoginInfo dialog;
      ZKST_String title;
      title.LoadMessage(26584);
      dialog.SetTitle(title);
      // Locals take the dialog's answers, so Cancel leaves the stored logon as it was.
      ZKST_String user, password, service;
      if (dialog.GetUserConnInfo(user, password, service) != IDOK) {
        status = KRVMGR_K_CANCELLED;
      } else {
        m_user = user;
        m_password = password;
        m_service = service;
        ZKUT_Workbench::BuildConnectStr(user, password, service, m_connect);
      }
    }
    if (status == KRVMGR_K_OK) {
      CWaitCursor wait;
      ZKDB_Connection::ConnectToRepository(m_user, m_password, m_service);
    }
  } catch (const ZKEX_Exception&) {
    KRV_RepositoryMgr::Errors(2, 0, 0);
    status = KRVMGR_K_LOGON;
  }
  // After a cancel or a refused logon Run leaves before the disconnection below, which belongs to
  // a connected run.
  if (status != KRVMGR_K_OK) return;
  // Both handlers pass Errors a clear throw flag and only set the status, so control goes on to
  // the disconnection after a failure too.
  try {
    status = GetNodeList(nodes);
    if (status == KRVMGR_K_OK) status = WriteNodeList(file, nodes);
  } catch (krvmgr_status_t thrown) {
    KRV_RepositoryMgr::Errors(2, 0, 1);
    status = thrown;
  } catch (...) {
    KRV_RepositoryMgr::Errors(2, 0, 0);
    status = KRVMGR_K_ERROR;
  }
  ZKDB_Connection::DisconnectRepository();
}

ZKVA_BaseType* KRV_DiscoveredNodeList::AddrNode() { return &m_node; }

krvmgr_status_t KRV_DiscoveredNodeList::GetNodeList(ZKLI_List& list) {
  ZKDB_ReadOnlyRepositoryTxn txn;
  ZKLI_List outputs;
  // Each Select overwrites m_node, so the loop appends a clone per row. 7083 means a row was
  // fetched; any other result ends the loop.
  outputs.Append(AddrNode());
  txn.OpenStream(ZKST_String(kNodeQuery), nullptr, &outputs);
  while (txn.Select() == 7083) list.Append(&m_node, ZKLI_CLONE);
  txn.CloseStream();
  txn.Commit();
  return KRVMGR_K_OK;
}

krvmgr_status_t KRV_DiscoveredNodeList::WriteNodeList(const ZKST_String& file, ZKLI_List& list) {
  ZKST_String home;
  ZKUT_Workbench::Getpath(ZKST_String("home"), home, ZKST_String("-999"));
  std::string dir = home.Text();
  if (!dir.empty() && dir.back() != '/') dir += '/';
  ZKST_String defaults(dir + "*.TXT");
  ZKST_String path;
  ZKFL_FileServices::ConstructFilename(path, file, defaults, 1);
  // The list is written beside the file and takes its place when it is
  // whole, so a failure half-way leaves the earlier list as it was.
  const std::string target = path.Text();
  // A name of its own, made here, so that nothing planted beside the list is written through.
  std::string partial;
  // With target "/data/nodes.TXT" and process 4711 the first name is "/data/nodes.TXT.new4711_0";
  // if it is taken, EEXIST moves the loop on to "_1". Any other error stops at once, and EEXIST
  // stops at attempt 100.
  for (int attempt = 0; partial.empty(); ++attempt) {
    std::string name = target + ".new" + std::to_string(static_cast<long>(getpid())) + "_" + std::to_string(attempt);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      partial = std::move(name);
    } else if (errno != EEXIST || attempt >= 100) {
      const long number = zkmm_xlate_c_error(static_cast<unsigned long>(errno));
      zkex_signal(number, path);
      throw ZKEX_Exception(number);
    }
  }
  try {
    ZKWR_Report_writer writer(ZKST_String(partial), 0, 80, 0, 2);
    writer.Open();
    for (ZKEL_Element* e = list.First(); e; e = list.Next())
      writer.Write(0, *static_cast<ZKST_String*>(e), 1);
    writer.Close();
  } catch (...) {
    // Unwinding has already destroyed the writer here; the partial file goes and the same
    // exception continues to Run.
    std::remove(partial.c_str());
    throw;
  }
  // Both names are in one directory, so rename replaces the earlier list in a single step.
  if (std::rename(partial.c_str(), target.c_str()) != 0) {
    // Saved first because remove can change errno.
    const int err = errno;
    std::remove(partial.c_str());
    zkex_signal(zkmm_xlate_c_error(static_cast<unsigned long>(err)), path);
    throw ZKEX_Exception(zkmm_xlate_c_error(static_cast<unsigned long>(err)));
  }
  return KRVMGR_K_OK;
}
