// The discovered-node list: the names of the network nodes the console has
// discovered (its repository's KYB_AD_NODES rows with discovery flags 2),
// written one to a line to a text file. The whole job is done by the main
// constructor: logon, connection on the calling thread, one query, one file,
// disconnection; its outcome comes back through the status argument.
//
//   krvmgr_status_t status;
//   KRV_DiscoveredNodeList list(ZKST_String("nodes"), status, connect);
//   // status 0: <home>/nodes.TXT written
#pragma once

#include "krvmgr_api.h"

#include <cstdint>

#include "krv_repositorymgr.h"
#include "plat/ui/cstring.h"
#include "zkst_string.h"

class ZKLI_List;
class ZKVA_BaseType;

class KRVMGR_API KRV_DiscoveredNodeList {
 public:
  KRV_DiscoveredNodeList() = default;
  // Writes the list to the file. With the prompt flag set (the default:
  // the caller has collected the logon) the given connect string is used as
  // it stands; with it clear the login dialog asks for one first (Cancel:
  // status 5). A refused logon is one box and status 4, with no second
  // attempt; a query or file error a box and status 6; success 0. A bare
  // file name goes to the repository home directory with ".TXT".
  KRV_DiscoveredNodeList(const ZKST_String& file, krvmgr_status_t& status, const ZKST_String& connect,
                         int prompt = 1);
  // The same with the logon's parts apart (a password may hold "/" or "@").
  KRV_DiscoveredNodeList(const ZKST_String& file, krvmgr_status_t& status, const ZKST_String& user,
                         const ZKST_String& password, const ZKST_String& service, int prompt = 1);
  KRV_DiscoveredNodeList(const KRV_DiscoveredNodeList&) = default;
  KRV_DiscoveredNodeList& operator=(const KRV_DiscoveredNodeList&) = default;
  ~KRV_DiscoveredNodeList() = default;

  int PromptForConnect() const { return m_prompt; }
  void PromptForConnect(int flag) { m_prompt = flag; }
  CString Connect() const { return CString(m_connect.Text().c_str()); }
  void Connect(const CString& connect);
  void Node(const ZKST_String& node) { m_node = node; }
  // The node buffer as the query's result value.
  ZKVA_BaseType* AddrNode();

 private:
  void Run(const ZKST_String& file, krvmgr_status_t& status);
  krvmgr_status_t GetNodeList(ZKLI_List& list);
  krvmgr_status_t WriteNodeList(const ZKST_String& file, ZKLI_List& list);

  ZKST_String m_node;
  ZKST_String m_connect;
  ZKST_String m_user, m_password, m_service;
  int32_t m_prompt = 1;
};
