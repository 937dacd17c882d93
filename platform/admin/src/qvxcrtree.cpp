#include "plat/admin/qvxcrtree.h"

#include "plat/admin/qvosessobject.h"

QvxcRtreeCtrlNode::QvxcRtreeCtrlNode(LPCTSTR name, QvoType type, CoWubSes* session, QvxcRtreeCtrlNode* parent,
                                     QvxcRtreeProxy* proxy, BOOL visible, LPCTSTR context)
    : name_(name ? name : ""),
      type_(type),
      session_(session),
      parent_(parent),
      proxy_(proxy),
      visible_(visible),
      context_(context ? context : "") {}

QvxcRtreeCtrlNode::~QvxcRtreeCtrlNode() = default;

CoWubSes* QvxcRtreeCtrlNode::GetSession() const {
  for (const QvxcRtreeCtrlNode* n = this; n; n = n->parent_)
    if (n->session_) return n->session_;
  return nullptr;
}

QvxcRtreeCtrlNode* QvxcRtreeCtrlNode::GetVisibleParentNode() const {
  QvxcRtreeCtrlNode* n = parent_;
  while (n && !n->visible_) n = n->parent_;
  return n;
}

QvxcRtreeProxy::~QvxcRtreeProxy() = default;

short QvxcRtreeProxy::Fetch(QveDataSet** rows, QvxcRtreeCtrlNode*) {
  if (rows) *rows = nullptr;
  return 0;
}

CoWubSes* QvxcRtreeProxy::CreateSession(QvxcRtreeCtrlNode* node) { return node ? node->GetSession() : nullptr; }

DROPEFFECT QvxcRtreeProxy::DragOver(QvxcRtreeCtrlNode*, CWnd*, COleDataObject*, DWORD, CPoint) {
  return DROPEFFECT_NONE;
}
DROPEFFECT QvxcRtreeProxy::DragOverInstance(QvxcRtreeCtrlNode*, CWnd*, COleDataObject*, DWORD, CPoint) {
  return DROPEFFECT_NONE;
}
DROPEFFECT QvxcRtreeProxy::DragOverChildInst(QvxcRtreeCtrlNode*, CWnd*, COleDataObject*, DWORD, CPoint) {
  return DROPEFFECT_NONE;
}
BOOL QvxcRtreeProxy::OnDrop(QvxcRtreeCtrlNode*, CWnd*, COleDataObject*, DROPEFFECT, CPoint) { return FALSE; }
int QvxcRtreeProxy::AddToRightMenu(QvxcRtreeCtrlNode*, UINT, QvxcRightMenu*) { return 0; }
int QvxcRtreeProxy::AddToRightMenuChildInst(QvxcRtreeCtrlNode*, UINT, QvxcRightMenu*) { return 0; }
int QvxcRtreeProxy::BuildMenuArraysForRelTools(QvxcRtreeCtrlNode*, UINT) { return 0; }
int QvxcRtreeProxy::BuildRightMenu(QvxcRtreeCtrlNode* node, UINT commandBase, QvxcRightMenu* menu) {
  return AddToRightMenu(node, commandBase, menu);
}

QvxcRtreeProxyCont::~QvxcRtreeProxyCont() = default;

DROPEFFECT QvxcRtreeProxyCont::DragOver(QvxcRtreeCtrlNode* node, CWnd* window, COleDataObject* data, DWORD keyState,
                                        CPoint point) {
  return DragOverInstance(node, window, data, keyState, point);
}
