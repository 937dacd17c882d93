// The navigator tree: the program hands it a list of declared nodes (the
// root and its containers); it shows the root with its containers, asks a
// container's proxy for its rows when the container is expanded and shows
// one instance node per row (the first column is its name), with the
// container's declared child containers below each instance. Selecting a
// node tells the document and the selection handler; the right button
// builds the menu from the proxies and sends the chosen command on.
#pragma once

#include "plat/api.h"

#include <functional>
#include <memory>
#include <unordered_map>

#include "plat/admin/qvxcrightmenu.h"
#include "plat/admin/qvxcrtree.h"
#include "plat/ui/collections.h"
#include "plat/ui/ctreectrl.h"

class QvxaDBDoc;

#ifndef TVN_ITEMEXPANDING
struct NMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
};
struct TVITEM {
  UINT mask;
  HTREEITEM hItem;
  UINT state;
  UINT stateMask;
  LPCTSTR pszText;
  int cchTextMax;
  int iImage;
  int iSelectedImage;
  int cChildren;
  LPARAM lParam;
};
// The tree's item notification: the action and the item before and after.
struct NM_TREEVIEW {
  NMHDR hdr;
  UINT action;
  TVITEM itemOld;
  TVITEM itemNew;
  CPoint ptDrag;
};
#define TVN_ITEMEXPANDING (0u - 405u)
#endif

class PLAT_API QvxcRtreeCtrl : public CTreeCtrl, public QvxcRightMenu::Client {
 public:
  QvxcRtreeCtrl();
  ~QvxcRtreeCtrl() override;

  // The node list: the root (answered) and the containers, handed over with
  // InitializeNodelist. The base builds none.
  virtual QvxcRtreeCtrlNode* BuildNodeList();
  // The root takes the document's target session (its nodes use it), or the
  // tree's own session when it has no document.
  virtual void PropogateSessions();
  // Brings the nodes' states up to date before they are shown (the base has none).
  virtual void NodeStateCheck();
  // The tree's item-expanding notification: *result 1 refuses the change.
  // The base fetches a container's rows when it is expanded the first time.
  virtual void OnItemExpanding(NMHDR* notification, LRESULT* result);

  // Takes the declared nodes (the tree deletes them and the list).
  void InitializeNodelist(CPtrList* list);
  const CPtrList* GetNodeList() const { return nodeList_.get(); }
  // Whether the children that are not instances are sorted by their labels (default 1).
  void SetSortNoninstChildren(int sort) { sortNoninst_ = sort != 0; }
  BOOL GetSortNoninstChildren() const { return sortNoninst_; }
  // Fetches again every shown container of that object type (an expanded
  // one at once, a closed one when it is next expanded).
  void RefreshTree(QvoType type);

  // Makes the tree again for the document: the node list, the sessions, the
  // states, then the root (labelled rootLabel when it is not empty) and its
  // containers. FALSE when there is no root.
  BOOL BuildTree(QvxaDBDoc* doc, LPCTSTR rootLabel);
  QvxaDBDoc* GetDocument() const { return doc_; }
  // The session of a tree without a document (one placed on a page); not owned.
  void SetSession(CoWubSes* session) { session_ = session; }
  CoWubSes* GetSession() const { return session_; }
  QvxcRtreeCtrlNode* GetRootNode() const { return root_; }
  QvxcRtreeCtrlNode* GetNode(HTREEITEM item) const;
  HTREEITEM FindItem(const QvxcRtreeCtrlNode* node) const;
  // The shown child of item whose label is text (null when none).
  HTREEITEM FindChild(HTREEITEM item, LPCTSTR text) const;
  QvxcRtreeCtrlNode* GetSelectedNode() const { return GetNode(GetSelectedItem()); }
  // Whether the container's rows were fetched.
  BOOL IsFetched(HTREEITEM item) const;
  // How many nodes have a shown item, and how many of them are the tree's
  // own (rows and copies of declared containers); what each item's deletion undoes.
  size_t GetShownItemCount() const { return items_.size(); }
  size_t GetOwnNodeCount() const { return shown_.size(); }

  // Where a selection, a double click and a chosen command go: the view
  // sets them (a command goes to the window's OnCommand).
  void SetSelectionHandler(std::function<void(QvxcRtreeCtrlNode*)> handler) { onSelect_ = std::move(handler); }
  void SetOpenHandler(std::function<void(QvxcRtreeCtrlNode*)> handler) { onOpen_ = std::move(handler); }
  void SetCommandTarget(CWnd* target) { commandTarget_ = target; }

  LRESULT OnRmAddToMenu(WPARAM wParam, LPARAM lParam) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 protected:
  using CTreeCtrl::OnItemExpanding;
  BOOL OnItemExpanding(HTREEITEM item, UINT action) override;
  void OnSelChanged(HTREEITEM oldItem, HTREEITEM newItem, UINT action) override;
  void OnDeleteItem(HTREEITEM item, DWORD_PTR data) override;
  void OnDblClk(HTREEITEM item) override;
  void OnRClick(HTREEITEM item, CPoint point) override;

 private:
  HTREEITEM Show(QvxcRtreeCtrlNode* node, HTREEITEM parent);
  // Records a node's item and gives a container its expansion mark.
  void Shown(QvxcRtreeCtrlNode* node, HTREEITEM item);
  void ShowContainers(const std::vector<QvxcRtreeCtrlNode*>& declared, QvxcRtreeCtrlNode* parent, HTREEITEM item);
  // FALSE when the proxy failed (reported; the container stays empty).
  bool Fetch(HTREEITEM item);
  void Clear();
  // DeleteAllItems without the per-item bookkeeping of OnDeleteItem (the caller empties the maps).
  void DeleteEveryItem();
  void TellDocument(QvxcRtreeCtrlNode* node);

  QvxaDBDoc* doc_ = nullptr;
  CoWubSes* session_ = nullptr;
  std::unique_ptr<CPtrList> nodeList_;
  std::vector<std::unique_ptr<QvxcRtreeCtrlNode>> declared_;
  std::unordered_map<const QvxcRtreeCtrlNode*, std::unique_ptr<QvxcRtreeCtrlNode>> shown_;
  std::unordered_map<const QvxcRtreeCtrlNode*, HTREEITEM> items_;
  std::unordered_map<HTREEITEM, bool> fetched_;
  QvxcRtreeCtrlNode* root_ = nullptr;
  BOOL sortNoninst_ = TRUE;
  std::function<void(QvxcRtreeCtrlNode*)> onSelect_, onOpen_;
  CWnd* commandTarget_ = nullptr;
  QvxcRtreeCtrlNode* menuNode_ = nullptr;
  bool clearing_ = false;  // every item is going (DeleteEveryItem)
};
