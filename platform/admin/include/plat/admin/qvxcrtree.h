// The tree library's nodes and their proxies: a node knows its name, kind,
// session and the node above it; a proxy answers the tree for a node (its
// children as rows of a named query, drag-and-drop tests, context-menu
// entries). The tree asks the proxy of a node; the rows a proxy fetches
// become the node's children.
#pragma once

#include <memory>

#include "plat/admin/qvoobject.h"
#include "plat/api.h"
#include "plat/ui/cstring.h"
#include "plat/ui/types.h"

class CoWubSes;
class CWnd;
class COleDataObject;
class QveDataSet;
class QvxcRightMenu;
class QvxcRtreeProxy;
typedef DWORD DROPEFFECT;

class PLAT_API QvxcRtreeCtrlNode {
 public:
  // A node of the given name and kind on a session, below parent (null: a
  // root); it takes the proxy over. A hidden node is skipped by
  // GetVisibleParentNode.
  QvxcRtreeCtrlNode(LPCTSTR name, QvoType type, CoWubSes* session, QvxcRtreeCtrlNode* parent, QvxcRtreeProxy* proxy,
                    BOOL visible = TRUE, LPCTSTR context = "");
  ~QvxcRtreeCtrlNode();
  QvxcRtreeCtrlNode(const QvxcRtreeCtrlNode&) = delete;
  QvxcRtreeCtrlNode& operator=(const QvxcRtreeCtrlNode&) = delete;

  CString GetName() const { return name_; }
  QvoType GetQvoType() const { return type_; }
  // The node's session; a node without one uses its parent's.
  CoWubSes* GetSession() const;
  CString GetContext() const { return context_; }
  BOOL IsVisible() const { return visible_; }
  QvxcRtreeCtrlNode* GetParentNode() const { return parent_; }
  // The nearest node above that is shown (null at the top).
  QvxcRtreeCtrlNode* GetVisibleParentNode() const;
  QvxcRtreeProxy* GetProxy() const { return proxy_.get(); }

 private:
  CString name_;
  QvoType type_;
  CoWubSes* session_;
  QvxcRtreeCtrlNode* parent_;
  std::unique_ptr<QvxcRtreeProxy> proxy_;
  BOOL visible_;
  CString context_;
};

// The proxy interface, in its fixed order of virtual operations.
class PLAT_API QvxcRtreeProxy {
 public:
  QvxcRtreeProxy() = default;
  virtual ~QvxcRtreeProxy();
  QvxcRtreeProxy(const QvxcRtreeProxy&) = delete;
  QvxcRtreeProxy& operator=(const QvxcRtreeProxy&) = delete;

  // The node's children as a new data set that the caller deletes; answers
  // the query's status (0: done). The base fetches nothing.
  virtual short Fetch(QveDataSet** rows, QvxcRtreeCtrlNode* node);
  // The session for a node's children (the base: the node's own).
  virtual CoWubSes* CreateSession(QvxcRtreeCtrlNode* node);
  virtual DROPEFFECT DragOver(QvxcRtreeCtrlNode* node, CWnd* window, COleDataObject* data, DWORD keyState,
                              CPoint point);
  virtual DROPEFFECT DragOverInstance(QvxcRtreeCtrlNode* node, CWnd* window, COleDataObject* data, DWORD keyState,
                                      CPoint point);
  virtual DROPEFFECT DragOverChildInst(QvxcRtreeCtrlNode* node, CWnd* window, COleDataObject* data, DWORD keyState,
                                       CPoint point);
  virtual BOOL OnDrop(QvxcRtreeCtrlNode* node, CWnd* window, COleDataObject* data, DROPEFFECT effect, CPoint point);
  // Entries of the context menu of the node itself and of an instance below
  // it; command ids are the proxy's own (base: the first free id). Answer 0.
  virtual int AddToRightMenu(QvxcRtreeCtrlNode* node, UINT commandBase, QvxcRightMenu* menu);
  virtual int AddToRightMenuChildInst(QvxcRtreeCtrlNode* node, UINT commandBase, QvxcRightMenu* menu);
  virtual int BuildMenuArraysForRelTools(QvxcRtreeCtrlNode* node, UINT commandBase);
  virtual int BuildRightMenu(QvxcRtreeCtrlNode* node, UINT commandBase, QvxcRightMenu* menu);
};

// A container node's proxy: a drag over the container asks the instance test.
class PLAT_API QvxcRtreeProxyCont : public QvxcRtreeProxy {
 public:
  ~QvxcRtreeProxyCont() override;
  DROPEFFECT DragOver(QvxcRtreeCtrlNode* node, CWnd* window, COleDataObject* data, DWORD keyState,
                      CPoint point) override;
};
