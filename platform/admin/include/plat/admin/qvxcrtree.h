// The tree library's nodes and their proxies: a node knows its name, kind,
// session and the node above it; a proxy answers the tree for a node (its
// children as rows of a named query, drag-and-drop tests, context-menu
// entries). The tree asks the proxy of a node; the rows a proxy fetches
// become the node's children.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

class QvxcRtreeCtrl;

class PLAT_API QvxcRtreeCtrlNode {
 public:
  // The kinds of node: an instance made from a fetched row, the root, a container.
  enum NodeType { kInstanceNode = 0, kRootNode = 9990, kContainerNode = 9991 };

  // An instance node of the given name and kind on a session, below parent
  // (null: a root); it takes the proxy over. A hidden node is skipped by
  // GetVisibleParentNode.
  QvxcRtreeCtrlNode(LPCTSTR name, QvoType type, CoWubSes* session, QvxcRtreeCtrlNode* parent, QvxcRtreeProxy* proxy,
                    BOOL visible = TRUE, LPCTSTR context = "");
  // A declared node of a tree's node list: its internal name (a container's
  // list id too), its label, its picture, its picture when selected and its
  // overlay (-1: none), its kind, its object type, whether it shows an
  // expansion mark, its proxy (taken over) and the tree it belongs to.
  QvxcRtreeCtrlNode(LPCTSTR name, LPCTSTR label, int image, int selectedImage, int overlay, NodeType kind,
                    QvoType type, int expandable, QvxcRtreeProxy* proxy, QvxcRtreeCtrl* tree);
  ~QvxcRtreeCtrlNode();
  QvxcRtreeCtrlNode(const QvxcRtreeCtrlNode&) = delete;
  QvxcRtreeCtrlNode& operator=(const QvxcRtreeCtrlNode&) = delete;

  // Completes a declared node once its settings are made.
  void Initialize() { initialized_ = TRUE; }
  BOOL IsInitialized() const { return initialized_; }
  // A child container: shown below the node itself when the node is the
  // root, else below each instance fetched for the node.
  void AddChild(QvxcRtreeCtrlNode* child);
  const std::vector<QvxcRtreeCtrlNode*>& GetChildren() const { return children_; }
  // An empty container shows no expansion mark and is never fetched.
  void SetEmptyCont(int empty) { emptyCont_ = empty != 0; }
  BOOL IsEmptyCont() const { return emptyCont_; }
  // Left closed when the tree expands a whole branch.
  void SetHideDuringAutoExpand(int hide) { hideDuringAutoExpand_ = hide != 0; }
  BOOL IsHiddenDuringAutoExpand() const { return hideDuringAutoExpand_; }

  const CString& GetName() const { return name_; }
  // The text the tree shows (the name when the node has no label of its own).
  const CString& GetLabel() const { return label_.IsEmpty() ? name_ : label_; }
  void SetLabel(LPCTSTR label) { label_ = label ? label : ""; }
  CString GetListId() const { return name_; }
  QvoType GetQvoType() const { return type_; }
  // A shown copy of a declared node has that node's kind.
  int GetNodeType() const { return declared_ ? declared_->kind_ : kind_; }
  BOOL IsInstance() const { return GetNodeType() == kInstanceNode; }
  int GetImage() const { return image_; }
  int GetSelectedImage() const { return selectedImage_; }
  int GetOverlay() const { return overlay_; }
  int GetExpandable() const { return expandable_; }
  QvxcRtreeCtrl* GetTreeCtrl() const { return tree_; }
  // The node's session; a node without one uses its parent's.
  CoWubSes* GetSession() const;
  void SetSession(CoWubSes* session) { session_ = session; }
  // The node's place as a context text: one token per shown node from the
  // root down to this one (QvxctStr reads it).
  const CString& GetContext() const { return context_; }
  void SetContext(CString context) { context_ = std::move(context); }
  BOOL IsVisible() const { return visible_; }
  QvxcRtreeCtrlNode* GetParentNode() const { return parent_; }
  // The nearest node above that is shown (null at the top).
  QvxcRtreeCtrlNode* GetVisibleParentNode() const;
  // The node's own proxy, else that of the declared node it stands for.
  QvxcRtreeProxy* GetProxy() const;
  // A shown copy of a declared child container stands for it.
  void SetDeclaredNode(QvxcRtreeCtrlNode* declared) { declared_ = declared; }
  QvxcRtreeCtrlNode* GetDeclaredNode() const { return declared_ ? declared_ : const_cast<QvxcRtreeCtrlNode*>(this); }

  // The root's mark.
  BOOL m_bTopNode = FALSE;

 private:
  CString name_;
  CString label_;
  QvoType type_;
  CoWubSes* session_;
  QvxcRtreeCtrlNode* parent_;
  std::unique_ptr<QvxcRtreeProxy> proxy_;
  BOOL visible_;
  CString context_;
  int kind_ = kInstanceNode;
  int image_ = -1, selectedImage_ = -1, overlay_ = -1;
  int expandable_ = 0;
  QvxcRtreeCtrl* tree_ = nullptr;
  QvxcRtreeCtrlNode* declared_ = nullptr;
  std::vector<QvxcRtreeCtrlNode*> children_;
  BOOL initialized_ = FALSE;
  BOOL emptyCont_ = FALSE;
  BOOL hideDuringAutoExpand_ = FALSE;
};

// One token of a context text: a shown node's kind, object type and name.
class PLAT_API QvxctTok {
 public:
  QvxctTok(BOOL instance, QvoType type, CString value) : instance_(instance), type_(type), value_(std::move(value)) {}
  BOOL IsInstance() const { return instance_; }
  QvoType GetQvoType() const { return type_; }
  CString GetValue() const { return value_; }

 private:
  BOOL instance_;
  QvoType type_;
  CString value_;
};

// A context text read into its tokens (the root's first, the node's own last).
class PLAT_API QvxctStr {
 public:
  // The token a node adds to its parent's context.
  static CString MakeToken(BOOL instance, QvoType type, LPCTSTR value);
  // The same token appended to text (a parent's context becoming its child's).
  static void AppendToken(std::string& text, BOOL instance, QvoType type, std::string_view value);
  // FALSE (and no tokens) when the text is not a context text.
  BOOL ParseContextStr(LPCTSTR text);
  int GetCount() const { return int(tokens_.size()); }
  const QvxctTok* GetAt(int index) const;
  // The nearest instance token of that type above the node's own token,
  // after skipping `skip` such tokens; null when there is none.
  const QvxctTok* GetFirstAncestorInstToken(QvoType type, int skip) const;

 private:
  std::vector<QvxctTok> tokens_;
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

// A group node's proxy (the root): its children are the declared containers
// below it, so it fetches nothing.
class PLAT_API QvxcRtreeProxyGroup : public QvxcRtreeProxy {
 public:
  ~QvxcRtreeProxyGroup() override;
  short Fetch(QveDataSet** rows, QvxcRtreeCtrlNode* node) override;
};
