/*
 * Shows a tree of declared containers and fills a container with rows from its proxy when it is
 * first expanded. BuildTree clears the old tree and shows the root with its containers;
 * OnItemExpanding leads to Fetch, which makes an instance node for each row and places containers
 * below it. declared_ owns the declared nodes and shown_ the instances and copies, while items_
 * and fetched_ follow the tree items. OnDeleteItem keeps these maps in step when single items go.
 */
#include "plat/admin/qvxcrtreectrl.h"

#include <algorithm>
#include <exception>
#include <string>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxadoc.h"
#include "plat/admin/qvxnmsgdlg.h"
#include "plat/sql/cowubses.h"
#include "plat/sql/qvedataset.h"

QvxcRtreeCtrl::QvxcRtreeCtrl() = default;

QvxcRtreeCtrl::~QvxcRtreeCtrl() {
  // The items go with the window; the nodes with the tree.
  DeleteEveryItem();
}

void QvxcRtreeCtrl::DeleteEveryItem() {
  if (!GetSafeHwnd()) return;
  // The maps are emptied by the caller at once, not entry by entry as each item goes.
  clearing_ = true;
  DeleteAllItems();
  clearing_ = false;
}

// With null here, BuildTree stops after clearing and returns FALSE.
QvxcRtreeCtrlNode* QvxcRtreeCtrl::BuildNodeList() { return nullptr; }

// The document's session goes before session_. root_ must be set first, or nothing happens.
void QvxcRtreeCtrl::PropogateSessions() {
  if (!root_) return;
  if (doc_)
    root_->SetSession(doc_->GetSession());
  else if (session_)
    root_->SetSession(session_);
}

void QvxcRtreeCtrl::NodeStateCheck() {}

// Takes ownership of the list and of its nodes, so a node must not be listed twice. Null entries
// are skipped, and a null list just drops what was held.
void QvxcRtreeCtrl::InitializeNodelist(CPtrList* list) {
  nodeList_.reset(list);
  declared_.clear();
  if (!list) return;
  for (POSITION p = list->GetHeadPosition(); p;) {
    auto* node = static_cast<QvxcRtreeCtrlNode*>(list->GetNext(p));
    if (node) declared_.emplace_back(node);
  }
}

void QvxcRtreeCtrl::Clear() {
  // The items go first because their data points to nodes that the lines below free.
  DeleteEveryItem();
  shown_.clear();
  items_.clear();
  fetched_.clear();
  menuNode_ = nullptr;
  root_ = nullptr;
  declared_.clear();
  nodeList_.reset();
}

BOOL QvxcRtreeCtrl::BuildTree(QvxaDBDoc* doc, LPCTSTR rootLabel) {
  Clear();
  doc_ = doc;
  QvxcRtreeCtrlNode* root = BuildNodeList();
  if (!root) return FALSE;
  // The root may not have come through the list.
  bool listed = false;
  for (auto& d : declared_) listed = listed || d.get() == root;
  // A root that is already listed has its owner; a second one would delete it twice.
  if (!listed) declared_.emplace_back(root);
  root_ = root;
  PropogateSessions();
  NodeStateCheck();
  if (rootLabel && *rootLabel) root->SetLabel(rootLabel);
  // A context is the chain of tokens from the root down, so the root's must be set before its
  // children's are built from it.
  root->SetContext(QvxctStr::MakeToken(FALSE, root->GetQvoType(), root->GetName()));
  for (QvxcRtreeCtrlNode* c : root->GetChildren())
    c->SetContext(root->GetContext() + QvxctStr::MakeToken(FALSE, c->GetQvoType(), c->GetName()));
  HTREEITEM item = Show(root, TVI_ROOT);
  ShowContainers(root->GetChildren(), root, item);
  Expand(item, TVE_EXPAND);
  return TRUE;
}

// The node's address becomes the item's data, which is where GetNode reads it back.
HTREEITEM QvxcRtreeCtrl::Show(QvxcRtreeCtrlNode* node, HTREEITEM parent) {
  HTREEITEM item = InsertItem(TVIF_TEXT | TVIF_PARAM, node->GetLabel(), 0, 0, 0, 0, LPARAM(node), parent, TVI_LAST);
  Shown(node, item);
  return item;
}

// The expansion mark is a child item with no node, so GetNode gives null for it and FindChild
// passes over it.
void QvxcRtreeCtrl::Shown(QvxcRtreeCtrlNode* node, HTREEITEM item) {
  items_[node] = item;
  // A container that may have rows shows its expansion mark until it is fetched.
  if (!node->IsInstance() && node->GetNodeType() != QvxcRtreeCtrlNode::kRootNode && !node->IsEmptyCont())
    InsertItem(TVIF_TEXT, "", 0, 0, 0, 0, 0, item, TVI_LAST);
}

// Adds one level only. What lies below these containers appears when they are fetched, so
// containers that declare each other do not recurse without end.
void QvxcRtreeCtrl::ShowContainers(const std::vector<QvxcRtreeCtrlNode*>& declared, QvxcRtreeCtrlNode* parent,
                                   HTREEITEM item) {
  std::vector<QvxcRtreeCtrlNode*> order = declared;
  // A copy of the list is sorted, leaving the declared order alone. Labels compare byte by byte,
  // so "Zebra" comes before "apple", and equal labels keep their declared order.
  if (sortNoninst_)
    std::stable_sort(order.begin(), order.end(), [](QvxcRtreeCtrlNode* a, QvxcRtreeCtrlNode* b) {
      return std::string(a->GetLabel().GetString()) < std::string(b->GetLabel().GetString());
    });
  for (QvxcRtreeCtrlNode* d : order) {
    QvxcRtreeCtrlNode* node = d;
    if (parent && parent->IsInstance()) {
      // Below an instance the declared container is shown as a copy of its own.
      CString context = parent->GetContext() + QvxctStr::MakeToken(FALSE, d->GetQvoType(), d->GetName());
      auto copy = std::make_unique<QvxcRtreeCtrlNode>(d->GetName(), d->GetQvoType(), nullptr, parent, nullptr, TRUE,
                                                      context);
      // Each row needs its own node because items_ holds one item per node. The link back lets
      // Fetch find the declared children and TellDocument the declared node type.
      copy->SetDeclaredNode(d);
      copy->SetLabel(d->GetLabel());
      node = copy.get();
      shown_[node] = std::move(copy);
    }
    Show(node, item);
  }
}

// Returns null for no item, for TVI_ROOT and for an expansion mark, so callers must check.
QvxcRtreeCtrlNode* QvxcRtreeCtrl::GetNode(HTREEITEM item) const {
  if (!item || item == TVI_ROOT) return nullptr;
  return reinterpret_cast<QvxcRtreeCtrlNode*>(GetItemData(item));
}

HTREEITEM QvxcRtreeCtrl::FindItem(const QvxcRtreeCtrlNode* node) const {
  auto it = items_.find(node);
  return it == items_.end() ? nullptr : it->second;
}

// A null item searches the top level, and a null text looks for an empty label.
HTREEITEM QvxcRtreeCtrl::FindChild(HTREEITEM item, LPCTSTR text) const {
  for (HTREEITEM c = GetChildItem(item ? item : TVI_ROOT); c; c = GetNextSiblingItem(c))
    if (GetNode(c) && GetItemText(c) == CString(text ? text : "")) return c;
  return nullptr;
}

// A container is unfetched if it has no entry, or if RefreshTree has set its entry to false.
BOOL QvxcRtreeCtrl::IsFetched(HTREEITEM item) const {
  auto it = fetched_.find(item);
  return it != fetched_.end() && it->second;
}

// Packs the arguments into a tree notification for the other overload. A TRUE result refuses the
// expansion.
BOOL QvxcRtreeCtrl::OnItemExpanding(HTREEITEM item, UINT action) {
  NM_TREEVIEW n{};
  n.hdr.hwndFrom = GetSafeHwnd();
  n.hdr.idFrom = UINT_PTR(GetDlgCtrlID());
  n.hdr.code = TVN_ITEMEXPANDING;
  n.action = action;
  n.itemNew.mask = TVIF_PARAM;
  n.itemNew.hItem = item;
  n.itemNew.lParam = LPARAM(GetNode(item));
  LRESULT result = 0;
  // A notification handler is a boundary: what escapes it is reported and the change refused.
  try {
    OnItemExpanding(&n.hdr, &result);
  } catch (const std::exception& e) {
    QvxnMsgDlg(e.what()).DoModal(0);
    result = 1;
  }
  return result != 0;
}

void QvxcRtreeCtrl::OnItemExpanding(NMHDR* notification, LRESULT* result) {
  if (result) *result = 0;
  auto* n = reinterpret_cast<NM_TREEVIEW*>(notification);
  // The mask drops extra flag bits such as TVE_EXPANDPARTIAL; a collapse is let through untouched.
  if (!n || (n->action & 0x3) != TVE_EXPAND) return;
  HTREEITEM item = n->itemNew.hItem;
  QvxcRtreeCtrlNode* node = GetNode(item);
  if (!node || node->IsInstance() || node->GetNodeType() == QvxcRtreeCtrlNode::kRootNode || node->IsEmptyCont())
    return;
  // A container already fetched opens with the rows it has; RefreshTree is what makes it read
  // again.
  if (!IsFetched(item) && !Fetch(item) && result) *result = 1;
}

// Returns false only when the proxy's Fetch throws a standard exception. A missing proxy or a null
// data set counts as a fetched, empty container.
bool QvxcRtreeCtrl::Fetch(HTREEITEM item) {
  QvxcRtreeCtrlNode* node = GetNode(item);
  if (!node) return true;
  // The children shown before (the expansion mark, or the rows of an earlier
  // fetch) go together: one by one, each removal shifted the rest.
  plat_DeleteChildren(item);
  fetched_[item] = true;
  QvxcRtreeProxy* proxy = node->GetProxy();
  if (!proxy) return true;
  QveDataSet* fetched = nullptr;
  // The proxy reports its query's failure itself; rows that did not come
  // make an empty container. A failure it let through is reported here.
  try {
    proxy->Fetch(&fetched, node);
  } catch (const std::exception& e) {
    // The proxy may have handed over a data set before it threw, and no smart pointer owns it yet.
    delete fetched;
    QvxnMsgDlg(e.what()).DoModal(0);
    return false;
  }
  std::unique_ptr<QveDataSet> rows(fetched);
  if (!rows) return true;
  const std::vector<QvxcRtreeCtrlNode*>& children = node->GetDeclaredNode()->GetChildren();
  const int n = rows->NumRows();
  // Room for the rows' nodes and items at once, not a rehash every doubling.
  shown_.reserve(shown_.size() + size_t(n));
  items_.reserve(items_.size() + size_t(n));
  SetRedraw(FALSE);
  // The rows' items go in together, then each row's containers below it.
  std::vector<QvxcRtreeCtrlNode*> made;
  std::vector<std::pair<std::string, LPARAM>> labels;
  made.reserve(size_t(n));
  labels.reserve(size_t(n));
  const std::string& above = node->GetContext().str();
  for (int r = 0; r < n; ++r) {
    const std::string name = rows->GetItem(r, 0);
    // The row's context is its container's with the row's token, made in one buffer.
    std::string context;
    context.reserve(above.size() + name.size() + 24);
    context.append(above);
    QvxctStr::AppendToken(context, TRUE, node->GetQvoType(), name);
    auto inst = std::make_unique<QvxcRtreeCtrlNode>(name.c_str(), node->GetQvoType(), nullptr, node, nullptr, TRUE);
    inst->SetContext(CString(std::move(context)));
    QvxcRtreeCtrlNode* shown = inst.get();
    // shown_ takes ownership before the item is made, so the address stored in the item stays
    // valid.
    shown_[shown] = std::move(inst);
    made.push_back(shown);
    labels.emplace_back(shown->GetLabel().GetString(), LPARAM(shown));
  }
  const std::vector<HTREEITEM> its = plat_AppendItems(item, labels);
  for (size_t r = 0; r < its.size(); ++r) {
    Shown(made[r], its[r]);
    // The containers are shown for every row at once but not fetched: 3 rows with 2 declared
    // containers make 6 copies, whose own rows wait until they are expanded.
    if (!children.empty()) ShowContainers(children, made[r], its[r]);
  }
  SetRedraw(TRUE);
  return true;
}

void QvxcRtreeCtrl::RefreshTree(QvoType type) {
  // The items are collected first because the work below adds to and erases from items_, which
  // must not happen while looping over it. Containers not yet fetched are left out, since they
  // will read current rows anyway.
  std::vector<HTREEITEM> again;
  for (auto& [node, item] : items_)
    if (!node->IsInstance() && node->GetQvoType() == type && IsFetched(item)) again.push_back(item);
  for (HTREEITEM item : again) {
    if (!GetNode(item)) continue;
    const bool open = (GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
    if (open) {
      Fetch(item);
    } else {
      // A closed container goes back to its unfetched state with a new expansion mark, so the
      // query runs only if the user opens it again.
      plat_DeleteChildren(item);
      fetched_[item] = false;
      InsertItem(TVIF_TEXT, "", 0, 0, 0, 0, 0, item, TVI_LAST);
    }
  }
}

// Runs for each item removed outside a full clear. An expansion mark carries no node, so only its
// fetched_ entry is dropped.
void QvxcRtreeCtrl::OnDeleteItem(HTREEITEM item, DWORD_PTR data) {
  if (clearing_) return;
  fetched_.erase(item);
  auto* node = reinterpret_cast<QvxcRtreeCtrlNode*>(data);
  if (!node) return;
  items_.erase(node);
  // An open menu must not be left pointing at a node that is about to be freed.
  if (menuNode_ == node) menuNode_ = nullptr;
  // A shown copy or instance goes with its item; declared nodes stay with the tree.
  auto it = shown_.find(node);
  // This deletes the node, so it has to come after the other uses of it.
  if (it != shown_.end()) shown_.erase(it);
}

// Sends the document a selection built from the node; a null node gives one with only the tree
// focus set. An instance "T1" sends "T1" as focused and selected name; a container labelled
// "Tables" sends an empty focused name and "Tables" as selected; the root sends its label for
// both.
void QvxcRtreeCtrl::TellDocument(QvxcRtreeCtrlNode* node) {
  if (!doc_) return;
  QvxaSelection sel;
  sel.focus = QvxaSelection::kTree;
  if (node) {
    sel.treeNodes.push_back({node->GetQvoType(), node->GetDeclaredNode()->GetNodeType(), node->GetName(),
                             node->GetContext()});
    sel.focusedType = node->GetQvoType();
    sel.containerFocused = !node->IsInstance() && node->GetNodeType() != QvxcRtreeCtrlNode::kRootNode;
    sel.focusedName = node->IsInstance() ? node->GetName() : node->GetNodeType() == QvxcRtreeCtrlNode::kRootNode
                                                                ? node->GetLabel()
                                                                : CString();
    sel.selectedName = node->IsInstance() ? node->GetName() : node->GetLabel();
    CoWubSes* s = node->GetSession();
    if (s && s->IsConnected()) sel.focusedSessionName = CString(s->GetConnectString().c_str());
  }
  doc_->SetSelection(sel);
}

void QvxcRtreeCtrl::OnSelChanged(HTREEITEM, HTREEITEM newItem, UINT) {
  QvxcRtreeCtrlNode* node = GetNode(newItem);
  // The document is told first, so onSelect_ runs with the new selection already in place.
  TellDocument(node);
  if (node && onSelect_) {
    try {
      onSelect_(node);
    } catch (const std::exception& e) {
      QvxnMsgDlg(e.what()).DoModal(0);
    }
  }
}

void QvxcRtreeCtrl::OnDblClk(HTREEITEM item) {
  QvxcRtreeCtrlNode* node = GetNode(item);
  // Only instances open on a double click, and only with a handler set; other items keep the
  // control's own behaviour.
  if (node && node->IsInstance() && onOpen_) {
    try {
      onOpen_(node);
    } catch (const std::exception& e) {
      QvxnMsgDlg(e.what()).DoModal(0);
    }
    return;
  }
  CTreeCtrl::OnDblClk(item);
}

void QvxcRtreeCtrl::OnRClick(HTREEITEM item, CPoint point) {
  QvxcRtreeCtrlNode* node = GetNode(item);
  if (!node) return;
  if (GetSelectedItem() != item) SelectItem(item);
  menuNode_ = node;
  // The menu opens at the item, in screen coordinates.
  CRect at(point.x, point.y, point.x, point.y);
  ClientToScreen(&at);
  // Constructing the menu runs it to the end: it calls OnRmAddToMenu, shows the entries and sends
  // the command. menuNode_ therefore has to be set before this line and is cleared after it.
  QvxcRightMenu menu(0, CPoint(at.left, at.top), this);
  menuNode_ = nullptr;
}

// Adding nothing here, as when no menu node is set, means that no menu is shown.
LRESULT QvxcRtreeCtrl::OnRmAddToMenu(WPARAM wParam, LPARAM) {
  auto* menu = reinterpret_cast<QvxcRightMenu*>(wParam);
  QvxcRtreeCtrlNode* node = menuNode_;
  if (!menu || !node) return 0;
  if (node->IsInstance()) {
    // An instance's entries are its container's.
    QvxcRtreeCtrlNode* container = node->GetParentNode();
    if (QvxcRtreeProxy* p = container ? container->GetProxy() : nullptr)
      p->AddToRightMenuChildInst(container, 0, menu);
  } else if (QvxcRtreeProxy* p = node->GetProxy()) {
    p->BuildRightMenu(node, 0, menu);
  }
  return 0;
}

BOOL QvxcRtreeCtrl::OnCommand(WPARAM wParam, LPARAM lParam) {
  // A command target takes over completely: its answer is returned and the tree's own handling is
  // not tried.
  if (commandTarget_) return commandTarget_->OnCommand(wParam, lParam);
  return CTreeCtrl::OnCommand(wParam, lParam);
}
