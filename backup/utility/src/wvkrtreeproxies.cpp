/*
 * Supplies the child rows and context-menu items of navigator tree nodes, most of them by running
 * a named query on the node's session. A Fetch that queries first nulls the caller's pointer, then
 * goes through Run, which turns a missing session or a server error into a count of 0. The two
 * datafile proxies differ in the tablespace pattern they hand to a shared base method. The
 * control-file and archived-log proxies answer with an empty set and need no session. A static
 * initializer at the end registers the concrete proxies by name, so the tree can create them from
 * a string.
 */
#include "wvkrtreeproxies.h"

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvosessobject.h"
#include "plat/admin/qvxcrightmenu.h"
#include "plat/admin/qvxnmsgdlg.h"
#include "plat/sql/cowubses.h"
#include "qvrclassfactory.h"
#include "qvrdoc.h"
#include "qvrmessages.h"

namespace {

// Runs the query on the node's session; a server error is shown and gives 0.
short Run(QvxcRtreeCtrlNode* node, const char* action, QveParamSet* params, QveDataSet** rows) {
  // Without a node or session the result is 0 and *rows stays untouched, which is why the querying
  // Fetch methods null it beforehand.
  CoWubSes* session = node ? node->GetSession() : nullptr;
  if (!session) return 0;
  try {
    // An exception of another type than COleDispatchException passes on to the caller.
    return session->DoDataSQLAction(action, rows, params, nullptr);
  } catch (const COleDispatchException& e) {
    QvxnMsgDlg(e.m_strDescription.c_str()).DoModal(MB_OK);
    return 0;
  }
}

// "V$" forms are for a database that is mounted and not open.
bool Mounted(QvrDoc* doc) { return doc->IsDatabaseMounted() != FALSE; }

// Tolerates a null menu, so the AddToRightMenu methods need no check of their own.
void Append(QvxcRightMenu* menu, UINT command, UINT message) {
  if (menu) menu->AppendMenuItem(command, GetAppMessage(message));
}

// Hands out a new, empty data set instead of null. Nothing here keeps the pointer, so releasing it
// falls to the caller.
short Empty(QveDataSet** rows) {
  if (rows) *rows = new QveDataSet;
  return 0;
}

}  // namespace

WvkRtreeProxyTSBackup::~WvkRtreeProxyTSBackup() = default;

short WvkRtreeProxyTSBackup::Fetch(QveDataSet** rows, QvxcRtreeCtrlNode* node) {
  if (rows) *rows = nullptr;
  QmrTrace("WvkRtreeProxyTSBackup::Fetch - get data\n");
  // The document decides which form of the query runs, so without one the fetch ends with 0 and
  // null rows.
  QvrDoc* doc = GetCurrentQvrDoc();
  if (!doc) return 0;
  return Run(node, Mounted(doc) ? "NavTablespacesV$" : "NavTablespaces", nullptr, rows);
}

// The answer depends on the dragged data and the key state alone; the node under the cursor and
// the point play no part.
DROPEFFECT WvkRtreeProxyTSBackup::DragOverInstance(QvxcRtreeCtrlNode*, CWnd*, COleDataObject* data, DWORD keyState,
                                                   CPoint) {
  return QvoSessObject::OnDragOver(data, keyState);
}

WvkRtreeProxyDFBackup::~WvkRtreeProxyDFBackup() = default;

DROPEFFECT WvkRtreeProxyDFBackup::DragOverInstance(QvxcRtreeCtrlNode*, CWnd*, COleDataObject* data, DWORD keyState,
                                                   CPoint) {
  return QvoSessObject::OnDragOver(data, keyState);
}

// Does not clear *rows itself: the derived Fetch methods do so before calling, which keeps the
// early return without a document well defined.
short WvkRtreeProxyDFBackup::FetchDatafiles(QveDataSet** rows, QvxcRtreeCtrlNode* node, const CString& tablespace) {
  QveParamSet params;
  params.AddItem(tablespace.str());
  QvrDoc* doc = GetCurrentQvrDoc();
  if (!doc) return 0;
  return Run(node, Mounted(doc) ? "NavDatafilesV$" : "NavDatafiles", &params, rows);
}

WvkRtreeProxyDF_AllBackup::~WvkRtreeProxyDF_AllBackup() = default;

short WvkRtreeProxyDF_AllBackup::Fetch(QveDataSet** rows, QvxcRtreeCtrlNode* node) {
  if (rows) *rows = nullptr;
  QmrTrace("WvkRtreeProxyDF_AllBackup::Fetch - get data\n");
  // As a pattern, the SQL wildcard % matches any tablespace name, so the same query lists all
  // datafiles.
  return FetchDatafiles(rows, node, "%");
}

WvkRtreeProxyDF_TSBackup::~WvkRtreeProxyDF_TSBackup() = default;

short WvkRtreeProxyDF_TSBackup::Fetch(QveDataSet** rows, QvxcRtreeCtrlNode* node) {
  if (rows) *rows = nullptr;
  QmrTrace("WvkRtreeProxyDF_TSBackup::Fetch - get data\n");
  // The tablespace is the visible parent in the tree, and its name becomes the query parameter.
  // Without a parent a default CString is passed and the query still runs.
  QvxcRtreeCtrlNode* tablespace = node ? node->GetVisibleParentNode() : nullptr;
  return FetchDatafiles(rows, node, tablespace ? tablespace->GetName() : CString());
}

WvkRtreeProxyRDGBackup::~WvkRtreeProxyRDGBackup() = default;

short WvkRtreeProxyRDGBackup::Fetch(QveDataSet** rows, QvxcRtreeCtrlNode* node) {
  if (rows) *rows = nullptr;
  QmrTrace("WvkRtreeProxyRDGBackup::Fetch - get data\n");
  // One query serves both the mounted and the open database, so no document is needed here.
  return Run(node, "NavRedoGroups", nullptr, rows);
}

int WvkRtreeProxyRDGBackup::AddToRightMenu(QvxcRtreeCtrlNode*, UINT, QvxcRightMenu* menu) {
  Append(menu, WVK_CMD_CREATE_REDO_GROUP, 12028);
  return 0;
}

// A single group can be dropped, so its menu has both commands; the container's menu above offers
// just the create command.
int WvkRtreeProxyRDGBackup::AddToRightMenuChildInst(QvxcRtreeCtrlNode*, UINT, QvxcRightMenu* menu) {
  Append(menu, WVK_CMD_CREATE_REDO_GROUP, 12028);
  Append(menu, WVK_CMD_DROP_REDO_GROUP, 12029);
  return 0;
}

WvkRtreeProxyRDMBackup::~WvkRtreeProxyRDMBackup() = default;

short WvkRtreeProxyRDMBackup::Fetch(QveDataSet** rows, QvxcRtreeCtrlNode* node) {
  if (rows) *rows = nullptr;
  QmrTrace("WvkRtreeProxyRDMBackup::Fetch - get data\n");
  QveParamSet params;
  QvxcRtreeCtrlNode* group = node ? node->GetVisibleParentNode() : nullptr;
  params.AddItem(group ? group->GetName().str() : std::string());
  return Run(node, "NavRedoLogfiles", &params, rows);
}

int WvkRtreeProxyRDMBackup::AddToRightMenu(QvxcRtreeCtrlNode*, UINT, QvxcRightMenu* menu) {
  Append(menu, WVK_CMD_CREATE_REDO_MEMBER, 12028);
  return 0;
}

// The menu texts are the same messages as for groups, so the command id is what tells a member
// command from a group command.
int WvkRtreeProxyRDMBackup::AddToRightMenuChildInst(QvxcRtreeCtrlNode*, UINT, QvxcRightMenu* menu) {
  Append(menu, WVK_CMD_CREATE_REDO_MEMBER, 12028);
  Append(menu, WVK_CMD_DROP_REDO_MEMBER, 12029);
  return 0;
}

WvkRtreeProxyArchiveLogBackup::~WvkRtreeProxyArchiveLogBackup() = default;

short WvkRtreeProxyArchiveLogBackup::Fetch(QveDataSet** rows, QvxcRtreeCtrlNode*) { return Empty(rows); }

WvkRtreeProxyCFBackup::~WvkRtreeProxyCFBackup() = default;

short WvkRtreeProxyCFBackup::Fetch(QveDataSet** rows, QvxcRtreeCtrlNode*) {
  QmrTrace("WvkRtreeProxyCFBackup::Fetch - get data\n");
  return Empty(rows);
}

namespace {

// The navigator of the application makes these proxies by name for a
// backup-method-2 tree.
template <typename T>
void RegisterProxy(const char* name) {
  // The lambda makes a new proxy per call, so T needs a default constructor. The name is plain
  // text not tied to T; a misspelling compiles and shows up as a failed lookup.
  QvrClassFactory::RegisterTreeProxy(name, []() -> QvxcRtreeProxy* { return new T; });
}

// Runs during static initialization, before any navigator code asks for a proxy; the bool exists
// just to trigger it. WvkRtreeProxyDFBackup is absent because its Fetch is pure virtual and it
// cannot be instantiated.
[[maybe_unused]] const bool kRegistered = [] {
  RegisterProxy<WvkRtreeProxyCFBackup>("WvkRtreeProxyCFBackup");
  RegisterProxy<WvkRtreeProxyTSBackup>("WvkRtreeProxyTSBackup");
  RegisterProxy<WvkRtreeProxyDF_TSBackup>("WvkRtreeProxyDF_TSBackup");
  RegisterProxy<WvkRtreeProxyDF_AllBackup>("WvkRtreeProxyDF_AllBackup");
  RegisterProxy<WvkRtreeProxyRDGBackup>("WvkRtreeProxyRDGBackup");
  RegisterProxy<WvkRtreeProxyRDMBackup>("WvkRtreeProxyRDMBackup");
  RegisterProxy<WvkRtreeProxyArchiveLogBackup>("WvkRtreeProxyArchiveLogBackup");
  return true;
}();

}  // namespace
