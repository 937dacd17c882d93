/*
 * The Fetch methods trace their class name and end either in Run, which sends a named query to a
 * session, or in Empty, which answers a new data set without a query. Query parameters come from
 * the visible parent node, a fixed pattern or the session's connect string, and in the
 * recovery-tool tree the active document's mounted state picks between two queries. Menus are
 * filled by Append from the command and message pairs below. The macros write the drop and menu
 * overrides, so the containers differ mainly in their queries and entry lists.
 */
#include "qvrrtreeproxies.h"

#include <string>
#include <vector>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvosessobject.h"
#include "plat/admin/qvxcrightmenu.h"
#include "plat/admin/qvxnmsgdlg.h"
#include "plat/admin/qvxnstring.h"
#include "plat/sql/cowubses.h"
#include "plat/sql/qvedataset.h"
#include "plat/sql/qveparamset.h"
#include "qvrdoc.h"
#include "qvrjob.h"
#include "qvrmainframe.h"

namespace {

// The class name is typed by hand at each call, so renaming a proxy means changing its string as
// well.
void Trace(const char* className) { QmrTrace("%s::Fetch - get data\n", className); }

// The active document of the main window (null without either).
QvrDoc* ActiveDocument() {
  QvrMainFrame* frame = GetQvrMainFrame();
  return frame ? frame->GetActiveDocument() : nullptr;
}

// Runs the named query on the session; a server error is shown and gives 0.
short Run(CoWubSes* session, const char* action, const std::vector<std::string>& params, QveDataSet** rows) {
  // Without a session *rows stays as the caller left it, which is why every Fetch that leads here
  // sets it to null first.
  if (!session) return 0;
  QveParamSet p;
  for (const std::string& v : params) p.AddItem(v);
  try {
    // A query without parameters gets a null pointer, not an empty set: NavRedoGroups is called
    // this way.
    return session->DoDataSQLAction(action, rows, params.empty() ? nullptr : &p, nullptr);
  } catch (const COleDispatchException& e) {
    // The action may have filled *rows before it threw. Deleting it needs the pointer to be null
    // or a live data set on entry, and setting it to null keeps the caller from using or deleting
    // it again.
    if (rows) {
      delete *rows;
      *rows = nullptr;
    }
    // Only dispatch exceptions end here; others pass on to the caller of Fetch. The rows are
    // released before the modal box opens.
    QvxnMsgDlg(e.m_strDescription.c_str()).DoModal(0);
    return 0;
  }
}

// A null node becomes a null session, which Run answers with 0.
CoWubSes* SessionOf(QvxcRtreeCtrlNode* node) { return node ? node->GetSession() : nullptr; }

// The name of the instance the container stands under.
std::string ParentName(QvxcRtreeCtrlNode* node) {
  // Without a node or a visible parent the name is empty, and the queries that use it still run,
  // with an empty string as their parameter.
  QvxcRtreeCtrlNode* parent = node ? node->GetVisibleParentNode() : nullptr;
  return parent ? parent->GetName().str() : std::string();
}

// Unlike a Run that fails, this leaves the caller a data set to read and delete, though both
// return 0.
short Empty(QveDataSet** rows) {
  if (rows) *rows = new QveDataSet;
  return 0;
}

// Menu entries: a command with its text from "QVR", or a bar (command 0).
void Append(QvxcRightMenu* menu, std::initializer_list<std::pair<UINT, UINT>> items) {
  if (!menu) return;
  for (const auto& [command, message] : items) {
    // Only the command decides what is a bar; the message of such a pair is not looked at.
    if (!command) {
      menu->AppendSeparator();
      continue;
    }
    QvxnString text;
    text.LoadMessage(message, "QVR", 0);
    menu->AppendMenuItem(command, text);
  }
}

// Each pair is the command first, then the number of its text.
constexpr std::pair<UINT, UINT> kBar{0, 0};
constexpr std::pair<UINT, UINT> kBackup{40033, 12023}, kRestore{40036, 12024}, kRecover{40035, 12025},
    kImageCopy{40032, 12026}, kSwitch{40034, 12027}, kControlFileToTrace{40071, 14234};
// Groups and members share the texts 12028 and 12029, so only the command tells them apart: 40019
// creates a group, 40022 a member.
constexpr std::pair<UINT, UINT> kCreateGroup{40019, 12028}, kDropGroup{40020, 12029}, kCreateMember{40022, 12028},
    kDropMember{40023, 12029};
constexpr std::pair<UINT, UINT> kCreateChannel{40041, 12021}, kCreateLikeChannel{40051, 12061},
    kDropChannel{40042, 12022};
// The recover entry of the file-copy tree shows the same text as kRecover (12025) but sends 40064
// instead of 40035, so the two trees reach different handlers.
constexpr std::pair<UINT, UINT> kCopyControlFile{45011, 14174}, kCopyBackup{45005, 14175}, kCopyRecover{40064, 12025};

}  // namespace

// 0 is DROPEFFECT_NONE: nothing can be dropped on the instances of these containers.
#define QVR_NO_DROP(name) \
  DROPEFFECT name::DragOverChildInst(QvxcRtreeCtrlNode*, CWnd*, COleDataObject*, DWORD, CPoint) { return 0; }
// The node, window and point play no part; the dragged data and the key state alone decide the
// effect.
#define QVR_OBJECT_DROP(name)                                                                               \
  DROPEFFECT name::DragOverChildInst(QvxcRtreeCtrlNode*, CWnd*, COleDataObject* data, DWORD keyState, CPoint) { \
    return QvoSessObject::OnDragOver(data, keyState);                                                      \
  }
// Writes both menu overrides from two braced lists, the container's own entries first and its
// instances' second. Both overrides return 0 whatever was appended.
#define QVR_MENUS(name, container, instance)                                    \
  int name::AddToRightMenu(QvxcRtreeCtrlNode*, UINT, QvxcRightMenu* menu) {     \
    Append(menu, container);                                                    \
    return 0;                                                                   \
  }                                                                             \
  int name::AddToRightMenuChildInst(QvxcRtreeCtrlNode*, UINT, QvxcRightMenu* menu) { \
    Append(menu, instance);                                                     \
    return 0;                                                                   \
  }
#define QVR_NONE {}
// Braces do not protect commas in macro arguments, but the parentheses of this call do, so a list
// of several entries reaches QVR_MENUS as one argument.
#define QVR_LIST(...) {__VA_ARGS__}

// ---- the root ----

QvrRtreeProxyDatabaseBackup::~QvrRtreeProxyDatabaseBackup() = default;
QVR_NO_DROP(QvrRtreeProxyDatabaseBackup)

int QvrRtreeProxyDatabaseBackup::AddToRightMenu(QvxcRtreeCtrlNode*, UINT, QvxcRightMenu* menu) {
  QvrDoc* doc = ActiveDocument();
  // Only a document known to use the utility method loses the entries; with no active document the
  // menu is still filled.
  if (doc && doc->GetBackupMethod() == QVR_METHOD_UTILITY) return 0;
  Append(menu, {kBackup, kBar, kRestore, kRecover});
  return 0;
}

// The root adds nothing to the menus of its instances.
int QvrRtreeProxyDatabaseBackup::AddToRightMenuChildInst(QvxcRtreeCtrlNode*, UINT, QvxcRightMenu*) { return 0; }

// ---- recovery-tool tree ----

QvrRtreeProxyTSBackup::~QvrRtreeProxyTSBackup() = default;

short QvrRtreeProxyTSBackup::Fetch(QveDataSet** rows, QvxcRtreeCtrlNode* node) {
  // Cleared before the early return below, so a missing document gives 0 and null rows, not a
  // stale pointer.
  if (rows) *rows = nullptr;
  Trace("QvrRtreeProxyTSBackup");
  QvrDoc* doc = ActiveDocument();
  if (!doc) return 0;
  // The mounted state is asked on every fetch, so a database mounted or closed in between changes
  // the query at the next one.
  return Run(SessionOf(node), doc->IsDatabaseMounted() ? "NavTablespacesV$" : "NavTablespaces", {}, rows);
}

QVR_OBJECT_DROP(QvrRtreeProxyTSBackup)
QVR_MENUS(QvrRtreeProxyTSBackup, QVR_NONE, QVR_LIST(kBackup, kBar, kRestore, kRecover))

QvrRtreeProxyDFBackup::~QvrRtreeProxyDFBackup() = default;

// Common body of the two datafile proxies below: they differ only in the pattern, the query's
// single parameter, and in the name they trace.
short QvrRtreeProxyDFBackup::FetchDatafiles(const char* className, QveDataSet** rows, QvxcRtreeCtrlNode* node,
                                            const CString& pattern) {
  if (rows) *rows = nullptr;
  Trace(className);
  QvrDoc* doc = ActiveDocument();
  if (!doc) return 0;
  return Run(SessionOf(node), doc->IsDatabaseMounted() ? "NavDatafilesV$" : "NavDatafiles", {pattern.str()}, rows);
}

QVR_OBJECT_DROP(QvrRtreeProxyDFBackup)
QVR_MENUS(QvrRtreeProxyDFBackup, QVR_NONE, QVR_LIST(kBackup, kImageCopy, kBar, kRestore, kSwitch, kRecover))

QvrRtreeProxyDF_AllBackup::~QvrRtreeProxyDF_AllBackup() = default;

short QvrRtreeProxyDF_AllBackup::Fetch(QveDataSet** rows, QvxcRtreeCtrlNode* node) {
  // "%" is SQL's match-anything pattern, sent where the tablespace variant sends its parent's
  // name.
  return FetchDatafiles("QvrRtreeProxyDF_AllBackup", rows, node, "%");
}

QvrRtreeProxyDF_TSBackup::~QvrRtreeProxyDF_TSBackup() = default;

short QvrRtreeProxyDF_TSBackup::Fetch(QveDataSet** rows, QvxcRtreeCtrlNode* node) {
  // The temporary string lives until the whole call ends, so its c_str() stays valid while the
  // pattern is built from it.
  return FetchDatafiles("QvrRtreeProxyDF_TSBackup", rows, node, ParentName(node).c_str());
}

QvrRtreeProxyRDGBackup::~QvrRtreeProxyRDGBackup() = default;

short QvrRtreeProxyRDGBackup::Fetch(QveDataSet** rows, QvxcRtreeCtrlNode* node) {
  if (rows) *rows = nullptr;
  Trace("QvrRtreeProxyRDGBackup");
  return Run(SessionOf(node), "NavRedoGroups", {}, rows);
}

QVR_NO_DROP(QvrRtreeProxyRDGBackup)
QVR_MENUS(QvrRtreeProxyRDGBackup, QVR_LIST(kCreateGroup), QVR_LIST(kCreateGroup, kDropGroup))

QvrRtreeProxyRDMBackup::~QvrRtreeProxyRDMBackup() = default;

short QvrRtreeProxyRDMBackup::Fetch(QveDataSet** rows, QvxcRtreeCtrlNode* node) {
  if (rows) *rows = nullptr;
  Trace("QvrRtreeProxyRDMBackup");
  // The instance this container stands under is the redo group, and its name is the query's
  // parameter.
  return Run(SessionOf(node), "NavRedoLogfiles", {ParentName(node)}, rows);
}

QVR_NO_DROP(QvrRtreeProxyRDMBackup)
QVR_MENUS(QvrRtreeProxyRDMBackup, QVR_LIST(kCreateMember), QVR_LIST(kCreateMember, kDropMember))

QvrRtreeProxyArchiveLogBackup::~QvrRtreeProxyArchiveLogBackup() = default;

short QvrRtreeProxyArchiveLogBackup::Fetch(QveDataSet** rows, QvxcRtreeCtrlNode* node) {
  if (rows) *rows = nullptr;
  Trace("QvrRtreeProxyArchiveLogBackup");
  return Run(SessionOf(node), "NavArchiveLogs", {}, rows);
}

QVR_NO_DROP(QvrRtreeProxyArchiveLogBackup)
QVR_MENUS(QvrRtreeProxyArchiveLogBackup, QVR_LIST(kBackup, kBar, kRestore), QVR_NONE)

QvrRtreeProxyCFBackup::~QvrRtreeProxyCFBackup() = default;

// No query runs, so the node and its session are not needed; the commands hang on the container
// itself, as its instances have none.
short QvrRtreeProxyCFBackup::Fetch(QveDataSet** rows, QvxcRtreeCtrlNode*) {
  Trace("QvrRtreeProxyCFBackup");
  return Empty(rows);
}

QVR_NO_DROP(QvrRtreeProxyCFBackup)
QVR_MENUS(QvrRtreeProxyCFBackup, QVR_LIST(kBackup, kImageCopy, kControlFileToTrace, kBar, kRestore), QVR_NONE)

QvrRtreeProxyChannelBackup::~QvrRtreeProxyChannelBackup() = default;

short QvrRtreeProxyChannelBackup::Fetch(QveDataSet** rows, QvxcRtreeCtrlNode* node) {
  if (rows) *rows = nullptr;
  Trace("QvrRtreeProxyChannelBackup");
  // The channels are read through the repository's session, not the node's. Without a repository
  // the answer is 0 with null rows.
  CoWubSes* repository = QvrJob::GetRepositorySession();
  if (!repository) return 0;
  CoWubSes* session = SessionOf(node);
  std::string connect = session ? session->GetConnectString() : std::string();
  // The node's session only supplies the key. If it is missing or has an empty connect string, the
  // text of message 10108 stands in, so the query then looks for channels under that text.
  if (connect.empty()) {
    QvxnString text;
    text.LoadMessage(10108, "QVX", 0);
    connect = text.str();
  }
  return Run(repository, "NavChannels", {connect}, rows);
}

QVR_NO_DROP(QvrRtreeProxyChannelBackup)
QVR_MENUS(QvrRtreeProxyChannelBackup, QVR_LIST(kCreateChannel),
          QVR_LIST(kCreateChannel, kCreateLikeChannel, kDropChannel))

QvrRtreeProxyJobsBackup::~QvrRtreeProxyJobsBackup() = default;

// The container answers an empty set and has no menu entries, for itself or for instances.
short QvrRtreeProxyJobsBackup::Fetch(QveDataSet** rows, QvxcRtreeCtrlNode*) {
  Trace("QvrRtreeProxyJobsBackup");
  return Empty(rows);
}

QVR_NO_DROP(QvrRtreeProxyJobsBackup)
QVR_MENUS(QvrRtreeProxyJobsBackup, QVR_NONE, QVR_NONE)

// ---- file-copy tree ----

QvbRtreeProxyCFBackup::~QvbRtreeProxyCFBackup() = default;

short QvbRtreeProxyCFBackup::Fetch(QveDataSet** rows, QvxcRtreeCtrlNode*) {
  Trace("QvbRtreeProxyCFBackup");
  return Empty(rows);
}

QVR_NO_DROP(QvbRtreeProxyCFBackup)
QVR_MENUS(QvbRtreeProxyCFBackup, QVR_LIST(kCopyControlFile), QVR_NONE)

QvbRtreeProxyTSBackup::~QvbRtreeProxyTSBackup() = default;

short QvbRtreeProxyTSBackup::Fetch(QveDataSet** rows, QvxcRtreeCtrlNode* node) {
  if (rows) *rows = nullptr;
  Trace("QvbRtreeProxyTSBackup");
  // The recovery-tool proxy chooses by the mounted state; this one uses the same query in either
  // state and needs no active document.
  return Run(SessionOf(node), "NavTablespaces", {}, rows);
}

QVR_OBJECT_DROP(QvbRtreeProxyTSBackup)
QVR_MENUS(QvbRtreeProxyTSBackup, QVR_NONE, QVR_LIST(kCopyBackup, kBar, kCopyRecover))

QvbRtreeProxyDFBackup::~QvbRtreeProxyDFBackup() = default;

// The drop test and menu are shared by both datafile proxies below, which add only their Fetch.
QVR_OBJECT_DROP(QvbRtreeProxyDFBackup)
QVR_MENUS(QvbRtreeProxyDFBackup, QVR_NONE, QVR_LIST(kCopyRecover))

QvbRtreeProxyDF_AllBackup::~QvbRtreeProxyDF_AllBackup() = default;

short QvbRtreeProxyDF_AllBackup::Fetch(QveDataSet** rows, QvxcRtreeCtrlNode* node) {
  if (rows) *rows = nullptr;
  Trace("QvbRtreeProxyDF_AllBackup");
  // The full list has its own query without parameters here, instead of the "%" pattern of the
  // recovery-tool tree.
  return Run(SessionOf(node), "NavDatafilesAllV$", {}, rows);
}

QvbRtreeProxyDF_TSBackup::~QvbRtreeProxyDF_TSBackup() = default;

short QvbRtreeProxyDF_TSBackup::Fetch(QveDataSet** rows, QvxcRtreeCtrlNode* node) {
  if (rows) *rows = nullptr;
  Trace("QvbRtreeProxyDF_TSBackup");
  return Run(SessionOf(node), "NavDatafiles", {ParentName(node)}, rows);
}

QvbRtreeProxyRDGBackup::~QvbRtreeProxyRDGBackup() = default;

short QvbRtreeProxyRDGBackup::Fetch(QveDataSet** rows, QvxcRtreeCtrlNode* node) {
  if (rows) *rows = nullptr;
  Trace("QvbRtreeProxyRDGBackup");
  return Run(SessionOf(node), "NavRedoGroups", {}, rows);
}

// Redo groups, like their members below, are for display only in this tree: no menu entries and no
// drops.
QVR_NO_DROP(QvbRtreeProxyRDGBackup)
QVR_MENUS(QvbRtreeProxyRDGBackup, QVR_NONE, QVR_NONE)

QvbRtreeProxyRDMBackup::~QvbRtreeProxyRDMBackup() = default;

short QvbRtreeProxyRDMBackup::Fetch(QveDataSet** rows, QvxcRtreeCtrlNode* node) {
  if (rows) *rows = nullptr;
  Trace("QvbRtreeProxyRDMBackup");
  return Run(SessionOf(node), "NavRedoLogfiles", {ParentName(node)}, rows);
}

QVR_NO_DROP(QvbRtreeProxyRDMBackup)
QVR_MENUS(QvbRtreeProxyRDMBackup, QVR_NONE, QVR_NONE)
