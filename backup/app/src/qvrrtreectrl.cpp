/*
 * Builds the navigator tree in one of three shapes, picked by the backup method of the main
 * window's document. A short-lived builder makes the container nodes, gives each the proxy that
 * fits the method, collects them in one flat list and then links them under the root. Expanding a
 * node later passes through a check that keeps channels closed while no repository session exists.
 */
#include "qvrrtreectrl.h"

#include "plat/admin/qvoobject.h"
#include "qvrclassfactory.h"
#include "qvrdoc.h"
#include "qvrjob.h"
#include "qvrmainframe.h"
#include "qvrrtreeproxies.h"

namespace {

enum Method { kRecoveryTool, kFileCopy, kUtility };

using Node = QvxcRtreeCtrlNode;

// What one tree builds: its list, the tree and the method.
struct Builder {
  QvxcRtreeCtrl* tree;
  Method method;
  // Null until Build allocates it, so the node makers that call Add can run only from within
  // Build. The builder never deletes it; it goes to the tree through InitializeNodelist.
  CPtrList* list;

  // A node with the label of its object type; the proxy is the method's.
  Node* Make(const char* name, QvoType type, int image, int selectedImage, Node::NodeType kind, int expandable,
             QvxcRtreeProxy* proxy) {
    CString label = QvoObject::QvoTypeToString(type, 1);
    return new Node(name, label, image, selectedImage, -1, kind, type, expandable, proxy, tree);
  }
  Node* Container(const char* name, QvoType type, int image, int selectedImage, QvxcRtreeProxy* proxy) {
    return Make(name, type, image, selectedImage, Node::kContainerNode, 1, proxy);
  }
  // The proxy of the method: the recovery tool's, the file copy's, or the
  // older utility's (made by its path).
  QvxcRtreeProxy* Proxy(QvxcRtreeProxy* recovery, QvxcRtreeProxy* copy, const char* utility) {
    // Callers construct both the recovery and the copy proxy up front, so whichever is not chosen
    // is deleted here. For the utility chosen is null: both candidates go and the class factory
    // makes the proxy from its name. A null candidate is harmless, since deleting null does
    // nothing.
    QvxcRtreeProxy* chosen = method == kRecoveryTool ? recovery : method == kFileCopy ? copy : nullptr;
    if (chosen != recovery) delete recovery;
    if (chosen != copy) delete copy;
    return method == kUtility ? QvrClassFactory::CreateTreeProxy(utility) : chosen;
  }
  Node* Add(Node* node) {
    list->AddTail(node);
    return node;
  }

  Node* ControlFiles() {
    Node* n = Container("controlfiles", 2, 9, 9,
                        Proxy(new QvrRtreeProxyCFBackup, new QvbRtreeProxyCFBackup, "WvkRtreeProxyCFBackup"));
    n->Initialize();
    n->SetEmptyCont(1);
    return Add(n);
  }
  Node* Tablespaces() {
    Node* ts = Container("tablespaces", 18, 0, 26,
                         Proxy(new QvrRtreeProxyTSBackup, new QvbRtreeProxyTSBackup, "WvkRtreeProxyTSBackup"));
    ts->Initialize();
    Add(ts);
    // The nested container is added to the flat list as well as to its parent, so the list holds
    // nodes of every level, not just the top ones.
    Node* df = Container("datafiles_tablespaces", 19, 0, 5,
                         Proxy(new QvrRtreeProxyDF_TSBackup, new QvbRtreeProxyDF_TSBackup, "WvkRtreeProxyDF_TSBackup"));
    if (method == kFileCopy) df->SetHideDuringAutoExpand(1);
    df->Initialize();
    Add(df);
    ts->AddChild(df);
    return ts;
  }
  Node* AllDatafiles() {
    Node* n = Container(
        "datafiles_all", 19, 0, 5,
        Proxy(new QvrRtreeProxyDF_AllBackup, new QvbRtreeProxyDF_AllBackup, "WvkRtreeProxyDF_AllBackup"));
    n->Initialize();
    return Add(n);
  }
  Node* RedoGroups() {
    Node* g = Container("redogroups", 9, 0, 11,
                        Proxy(new QvrRtreeProxyRDGBackup, new QvbRtreeProxyRDGBackup, "WvkRtreeProxyRDGBackup"));
    g->Initialize();
    Add(g);
    Node* m = Container("redomembers", 10, 0, 10,
                        Proxy(new QvrRtreeProxyRDMBackup, new QvbRtreeProxyRDMBackup, "WvkRtreeProxyRDMBackup"));
    m->Initialize();
    Add(m);
    g->AddChild(m);
    return g;
  }
  Node* ArchivedLogs() {
    // There is no file-copy proxy for this container, so with that method the node would get a
    // null proxy; Build therefore leaves it out for file copies.
    Node* n = Container("archivelogs", 12, method == kUtility ? 9 : 0, 83,
                        Proxy(new QvrRtreeProxyArchiveLogBackup, nullptr, "WvkRtreeProxyArchiveLogBackup"));
    n->Initialize();
    if (method == kUtility) n->SetEmptyCont(1);
    return Add(n);
  }
  Node* Channels() {
    Node* n = Container("channels", 3, 0, 82, new QvrRtreeProxyChannelBackup);
    n->Initialize();
    return Add(n);
  }
  Node* Jobs() {
    Node* n = Container("hxkjobs", 4, 91, 91, new QvrRtreeProxyJobsBackup);
    n->Initialize();
    n->SetEmptyCont(1);
    return Add(n);
  }

  // Makes the list, fills it through the node makers, hands it to the tree and only then links the
  // top containers to the root. The recovery tool gets seven of them, the utility six (no
  // channels) and the file copy five (no archived logs or channels either).
  Node* Build() {
    list = new CPtrList;
    QvxcRtreeProxy* rootProxy =
        method == kFileCopy ? new QvxcRtreeProxyGroup : static_cast<QvxcRtreeProxy*>(new QvrRtreeProxyDatabaseBackup);
    const int image = method == kRecoveryTool ? 81 : 57;
    Node* root = Make("database backup", 16387, image, image, Node::kRootNode, 0, rootProxy);
    // Replaces the label that Make derived from the object type.
    root->SetLabel("<database name>");
    root->Initialize();
    root->m_bTopNode = TRUE;
    Add(root);
    std::vector<Node*> top;
    // The order of these calls is the order in which the containers are later added to the root.
    top.push_back(ControlFiles());
    top.push_back(Tablespaces());
    top.push_back(AllDatafiles());
    top.push_back(RedoGroups());
    if (method != kFileCopy) top.push_back(ArchivedLogs());
    if (method == kRecoveryTool) top.push_back(Channels());
    top.push_back(Jobs());
    tree->InitializeNodelist(list);
    for (Node* n : top) root->AddChild(n);
    tree->SetSortNoninstChildren(0);
    return root;
  }
};

}  // namespace

QvrRtreeCtrl::~QvrRtreeCtrl() = default;

QvxcRtreeCtrlNode* QvrRtreeCtrl::BuildNodeList() {
  // The method of the main window's document; without one, the file copies' tree.
  QvrMainFrame* frame = GetQvrMainFrame();
  QvrDoc* doc = frame ? frame->GetActiveDocument() : nullptr;
  // Any method value other than the two tested below also ends in the file-copy tree.
  const int method = doc ? doc->GetBackupMethod() : QVR_METHOD_COPIES;
  if (method == QVR_METHOD_PLOV) return BuildRecoveryToolTree();
  if (method == QVR_METHOD_UTILITY) return BuildUtilityTree();
  return BuildFileCopyTree();
}

QvxcRtreeCtrlNode* QvrRtreeCtrl::BuildRecoveryToolTree() { return Builder{this, kRecoveryTool, nullptr}.Build(); }
QvxcRtreeCtrlNode* QvrRtreeCtrl::BuildFileCopyTree() { return Builder{this, kFileCopy, nullptr}.Build(); }
QvxcRtreeCtrlNode* QvrRtreeCtrl::BuildUtilityTree() { return Builder{this, kUtility, nullptr}.Build(); }

void QvrRtreeCtrl::OnItemExpanding(NMHDR* notification, LRESULT* result) {
  auto* n = reinterpret_cast<NM_TREEVIEW*>(notification);
  auto* node = n ? reinterpret_cast<QvxcRtreeCtrlNode*>(n->itemNew.lParam) : nullptr;
  // The channels live in the repository: without a connection to it the container stays closed.
  if (node && node->GetQvoType() == 3 && (n->action & 0x3) == TVE_EXPAND && !QvrJob::GetRepositorySession()) {
    // A nonzero result tells the tree control to refuse the expansion; the return keeps the base
    // class from handling it.
    if (result) *result = 1;
    return;
  }
  QvxcRtreeCtrl::OnItemExpanding(notification, result);
}
