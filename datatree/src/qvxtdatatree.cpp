// The navigator's data tree control.
#include "qvxt/qvxtdatatree.h"

#include <set>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxxutility.h"
#include "plat/registry.h"
#include "qvxt/qvxtnode.h"
#include "qvxt/qvxtoledriver.h"
#include "qvxt/qvxtproxy.h"
#include "qvxt/qvxtproxyserver.h"
#include "qvxt/qvxttdroptarget.h"

namespace {
// Keeps a tree control in step with node types whose children, menus and actions come from
// servers. A real item carries a QvxtNode as its item data; if its type is not a leaf it starts
// with a dummy child, and its children are fetched on expansion and dropped on collapse.
// m_selected holds the multiple selection, and entry 0 is the anchor whose context leads. Building
// a menu fills the m_menu arrays, where later command, update and help calls look entries up by
// command id. Refreshing reconciles open items with a fresh answer. The type registry must be
// started before nodes can be made.
int g_liveTrees = 0;
// Set while OnItemExpanding passes an action on to the other selected items, so that their own
// notifications do not pass it on again. It is shared by all trees of the process.
bool g_expandGuard = false;
constexpr const char* kDummy = "Dummy";
// The position in this table fixes the command id, m_firstId + 1 + position, so Create is first +
// 1 and quick edit first + 7. Reordering it moves the command ids.
constexpr unsigned kStdOrder[] = {kQvxtCreate, kQvxtCreateLike, kQvxtRevoke, kQvxtRemove,
                                  kQvxtSplit,  kQvxtFilter,     kQvxtQuickEdit};

bool AutoExpandSetting() {
  // Read once per process on first use, so a later registry change has no effect until restart. A
  // missing value counts as off.
  static const bool on = [] {
    auto v = plat::reg::QueryDword(plat::reg::Root::ClassesRoot, "TamberKybConsole\\Navigator", "AllowAutoExpand");
    return v && *v != 0;
  }();
  return on;
}

const YuqTreeContext& EmptyContext() {
  // Allocated once and not deleted, so the returned reference stays valid even while static
  // objects are being destroyed.
  static const YuqTreeContext* e = new YuqTreeContext;
  return *e;
}
}  // namespace

QvxtDataTree::QvxtDataTree() { ++g_liveTrees; }

// The window is destroyed here, while the members that OnDeleteItem touches still exist; by the
// time the base destructor runs they would be gone. The drivers are released last, because
// deleting items still notifies the types.
QvxtDataTree::~QvxtDataTree() {
  ClearMenuState();
  if (HTREEITEM root = GetRootItem()) {
    Expand(root, TVE_COLLAPSE);
    if (QvxtNode* n = GetNode(root)) n->GetProxy()->NotifyParentCollapsed(n->GetNodeContext(), -1);
  }
  m_dropTarget.reset();
  m_selected.RemoveAll();
  m_destroying = TRUE;
  CTreeCtrl::DestroyWindow();
  if (--g_liveTrees == 0) QvxtOleDriver::StaticEmpty();
}

int QvxtDataTree::LiveTrees() { return g_liveTrees; }

int QvxtDataTree::OnCreate() {
  SetImageList(QvxtProxyServer::GetIconList(), TVSIL_NORMAL);
  m_dropTarget = std::make_unique<QvxttDropTarget>();
  m_dropTarget->Register(this);
  return 0;
}

// Sets the command range for menu entries. While last is 0, OnCommand leaves all commands to the
// base class.
void QvxtDataTree::InitMenu(UINT first, UINT last) {
  m_firstId = first;
  m_lastId = last;
}

BOOL QvxtDataTree::Init(const QvxnString& baseKey) {
  CString root;
  if (!QvxxUtility::GetRegistryStr(baseKey + "\\RootNode", root)) {
    QmrTrace("Warning: Unable to open registry key %s.\n", baseKey.GetString());
    return FALSE;
  }
  return Init(baseKey + "\\Structure", QvxnString(root));
}

BOOL QvxtDataTree::Init(const QvxnString& structureKey, const QvxnString& rootType) {
  if (structureKey.IsEmpty() || structureKey.Right(1) == "\\") {
    QmrAssertFailedLine(__FILE__, __LINE__);
    return FALSE;
  }
  // Has to come before InsertNode, which looks the root type up in this registry.
  QvxtProxyServer::Init(structureKey);
  HTREEITEM root = InsertNode(rootType, QvxnString(), TVI_ROOT, TVI_LAST, 0, nullptr);
  if (!root) {
    QmrTrace("Warning: Unable to create a node for %s.\n", rootType.GetString());
    return FALSE;
  }
  SelectItem(root);
  AutoExpand(root);
  return TRUE;
}

// Opens a second tree on an item of another one. The source node's context is handed over because
// the new root has no parent here to derive its path from, and the image is copied because the
// insertion used offset 0.
BOOL QvxtDataTree::Init2(const QvxtDataTree* other, HTREEITEM item) {
  QvxtNode* n = other ? other->GetNode(item) : nullptr;
  if (!n) return FALSE;
  const YuqTreeContext& ctx = n->GetNodeContext();
  HTREEITEM root = InsertNode(n->GetInternalName(), n->GetDisplayName(), TVI_ROOT, TVI_LAST, 0, &ctx);
  if (!root) return FALSE;
  int image = 0, sel = 0;
  other->GetItemImage(item, image, sel);
  SetItemImage(root, image, sel);
  if (CWnd* parent = GetParent()) parent->SetWindowText(n->GetDisplayName());
  return TRUE;
}

// ---- nodes and items ----

HTREEITEM QvxtDataTree::InsertNode(const QvxnString& type, const QvxnString& displayName, HTREEITEM parent,
                                   HTREEITEM after, int imageOffset, const YuqTreeContext* context) {
  const QvxtProxy* proxy = QvxtProxyServer::GetProxy(type);
  if (!proxy || proxy->IsHiddenNode()) return nullptr;
  auto* node = new QvxtNode;
  node->Init(proxy, GetNode(parent), displayName, context);
  HTREEITEM item = InsertNode(node, parent, after, imageOffset);
  // Once inserted, the node belongs to the item and is deleted by OnDeleteItem; if the insertion
  // fails nobody else holds it.
  if (!item) delete node;
  return item;
}

HTREEITEM QvxtDataTree::InsertNode(QvxtNode* node, HTREEITEM parent, HTREEITEM after, int imageOffset) {
  const QvxtProxy* type = node->GetProxy();
  HTREEITEM item = InsertItem(node->GetDisplayName(), type->GetImage(imageOffset), node, parent, after);
  // Without a child the control shows no expand button; the dummy stands in until the first
  // expansion fetches the real children.
  if (item && !type->IsLeafNode()) AddDummyChild(item);
  return item;
}

int QvxtDataTree::InsertNodes(const CStringArray& types, const CStringArray& names, const CUIntArray& images,
                              HTREEITEM parent, HTREEITEM after) {
  if (types.GetSize() != names.GetSize()) {
    QmrAssertFailedLine(__FILE__, __LINE__);
    return 0;
  }
  int count = 0;
  SetRedraw(FALSE);
  for (int i = 0; i < types.GetSize(); ++i) {
    if (types.GetAt(i).IsEmpty()) continue;
    // Counts an entry before its insertion is tried, so the result is the number of non-empty
    // types, including those for which InsertNode returns null.
    ++count;
    InsertNode(QvxnString(types.GetAt(i)), QvxnString(names.GetAt(i)), parent, after,
               i < images.GetSize() ? int(images.GetAt(i)) : 0, nullptr);
  }
  SetRedraw(TRUE);
  return count;
}

HTREEITEM QvxtDataTree::InsertItem(LPCTSTR text, int image, QvxtNode* node, HTREEITEM parent, HTREEITEM after) {
  return CTreeCtrl::InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE, text, image,
                               image, 0,
                               TVIS_SELECTED | TVIS_CUT | TVIS_DROPHILITED | TVIS_EXPANDED | TVIS_EXPANDEDONCE,
                               LPARAM(node), parent, after);
}

// The dummy carries a null item data. GetNode therefore returns null for it, and callers use that
// to tell it from a real item.
void QvxtDataTree::AddDummyChild(HTREEITEM item) {
  CTreeCtrl::InsertItem(TVIF_TEXT | TVIF_PARAM, kDummy, -1, -1, 0, 0, 0, item, TVI_LAST);
}

void QvxtDataTree::SetImage(HTREEITEM item, int imageOffset, QvxtNode* node) {
  if (!node) return;
  int image = node->GetProxy()->GetImage(imageOffset);
  SetItemImage(item, image, image);
}

QvxtNode* QvxtDataTree::GetNode(HTREEITEM item) const {
  // TVI_ROOT is a marker value and not a real item, so it must not reach GetItemData.
  if (!item || item == TVI_ROOT) return nullptr;
  return reinterpret_cast<QvxtNode*>(GetItemData(item));
}

const YuqTreeContext& QvxtDataTree::GetNodeContext(HTREEITEM item) const {
  QvxtNode* n = GetNode(item);
  if (!n) {
    QmrAssertFailedLine(__FILE__, __LINE__);
    return EmptyContext();
  }
  return n->GetNodeContext();
}

// Fetches the first child anew each round, since a deleted item's handle can no longer be used to
// reach its sibling. Each deletion frees the child's node through OnDeleteItem.
void QvxtDataTree::DeleteChildren(HTREEITEM item) {
  while (HTREEITEM c = GetChildItem(item)) DeleteItem(c);
}

void QvxtDataTree::UpdateFolderImage(HTREEITEM item) {
  QvxtNode* n = GetNode(item);
  if (!n) return;
  int image = 0, sel = 0;
  GetItemImage(item, image, sel);
  int open = (GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) ? 1 : 0;
  // A negative folder image means that the present image stays.
  int folder = n->GetFolderImage(open, image);
  if (folder >= 0) SetItemImage(item, folder, folder);
}

// ---- selection ----

HTREEITEM QvxtDataTree::GetSelectedItem(int i) const {
  if (i < 0 || i >= m_selected.GetSize()) return nullptr;
  return static_cast<HTREEITEM>(m_selected.GetAt(i));
}

QvxtNode* QvxtDataTree::GetFirstSelectedNode() const { return GetNode(GetSelectedItem(0)); }

void QvxtDataTree::GetSelectedNodes(CObArray* out) const {
  for (int i = 0; i < m_selected.GetSize(); ++i)
    if (QvxtNode* n = GetNode(GetSelectedItem(i))) out->Add(n);
}

// The anchor gives the full path and the others add only their display names. That is enough
// because a multiple selection holds siblings of one type: with A, B and C selected the result is
// A's context plus the names B and C.
YuqTreeContext QvxtDataTree::GetTreeContext() const {
  YuqTreeContext ctx;
  QvxtNode* first = GetFirstSelectedNode();
  if (!first) return ctx;
  ctx = first->GetNodeContext();
  for (int i = 1; i < m_selected.GetSize(); ++i)
    if (QvxtNode* n = GetNode(GetSelectedItem(i))) ctx.AddMultiSelectName(n->GetDisplayName());
  return ctx;
}

// The caller keeps lastItem and ctx between calls. While the pointer stays on one item, ctx is
// left as it is, and moving between two selected items also keeps it, because it already describes
// the whole selection.
BOOL QvxtDataTree::GetTreeContext(CPoint point, HTREEITEM* lastItem, YuqTreeContext* ctx) const {
  HTREEITEM item = HitTest(point);
  if (!item || !GetNode(item)) return FALSE;
  if (lastItem && item == *lastItem) return TRUE;
  bool selected = GetItemState(item, TVIS_SELECTED) & TVIS_SELECTED;
  bool lastSelected = lastItem && *lastItem && (GetItemState(*lastItem, TVIS_SELECTED) & TVIS_SELECTED);
  if (!selected)
    *ctx = GetNodeContext(item);
  else if (!lastSelected)
    *ctx = GetTreeContext();
  if (lastItem) *lastItem = item;
  return TRUE;
}

BOOL QvxtDataTree::AllowMultiSelection(HTREEITEM item, BOOL, BOOL) {
  HTREEITEM first = GetSelectedItem(0);
  QvxtNode* a = GetNode(first);
  QvxtNode* b = GetNode(item);
  if (!a || !b) return FALSE;
  // One context must be able to describe the whole selection, hence the same parent and the same
  // type object as the anchor.
  return GetParentItem(item) == GetParentItem(first) && a->GetProxy() == b->GetProxy() &&
         a->GetProxy()->AllowMultiSelect();
}

void QvxtDataTree::SetSelectedState(HTREEITEM item, BOOL on) { SetItemState(item, on ? TVIS_SELECTED : 0, TVIS_SELECTED); }

void QvxtDataTree::SelectOnly(HTREEITEM item) {
  for (int i = 0; i < m_selected.GetSize(); ++i) SetSelectedState(GetSelectedItem(i), FALSE);
  m_selected.RemoveAll();
  if (item) {
    m_selected.Add(item);
    SetSelectedState(item, TRUE);
  }
}

// Moves the control's own selection without touching m_selected: while the counter is above 0,
// both selection handlers return at once.
void QvxtDataTree::ReselectInControl(HTREEITEM item) {
  ++m_changingSelection;
  SelectItem(item);
  --m_changingSelection;
}

// Returning TRUE refuses the change. It matters for Shift moves that leave the anchor's level:
// they are turned into a click on the ancestor at that level, so the range stays among siblings.
BOOL QvxtDataTree::OnSelChanging(HTREEITEM, HTREEITEM newItem, UINT) {
  if (m_changingSelection || GetKeyState(VK_SHIFT) >= 0) return FALSE;
  HTREEITEM first = GetSelectedItem(0);
  if (!first || !newItem) return FALSE;
  HTREEITEM parent = GetParentItem(first);
  if (GetParentItem(newItem) == parent) return FALSE;
  // Climbs from the new item until the parent matches. If the anchor's sibling B is open and the
  // selection lands on B's child, this yields B.
  HTREEITEM a = newItem;
  while (a && GetParentItem(a) != parent) a = GetParentItem(a);
  if (!a) return TRUE;  // nothing of the anchor's level: refused
  // That ancestor is already in the range, so an arrow key has to go one sibling further or the
  // selection would stick at an open item.
  if (GetItemState(a, TVIS_SELECTED) & TVIS_SELECTED) {
    HTREEITEM other = nullptr;
    if (GetKeyState(VK_UP) < 0) other = GetPrevSiblingItem(a);
    if (GetKeyState(VK_DOWN) < 0) other = GetNextSiblingItem(a);
    if (other) a = other;
  }
  plat_UserClick(a);
  return TRUE;
}

void QvxtDataTree::OnSelChanged(HTREEITEM, HTREEITEM item, UINT) {
  if (m_changingSelection || !item) return;
  BOOL shift = GetKeyState(VK_SHIFT) < 0, control = GetKeyState(VK_CONTROL) < 0;
  QvxtNode* first = GetFirstSelectedNode();
  if ((!shift && !control) || !first || !first->GetProxy()->AllowMultiSelect()) {
    SelectOnly(item);
    return;
  }
  if (control) {
    if (AllowMultiSelection(item, shift, control)) {
      int at = -1;
      for (int i = 0; i < m_selected.GetSize(); ++i)
        if (GetSelectedItem(i) == item) at = i;
      if (at < 0) {
        // Goes to the front, so the item last added with Control becomes the anchor and supplies
        // the full context.
        m_selected.InsertAt(0, item);
        SetSelectedState(item, TRUE);
      } else if (m_selected.GetSize() >= 2) {
        m_selected.RemoveAt(at);
        SetSelectedState(item, FALSE);
        ReselectInControl(GetSelectedItem(0));
      }
    } else {
      ReselectInControl(GetSelectedItem(0));
    }
    return;
  }
  // Shift alone: the anchor and every sibling of its type up to the item.
  HTREEITEM anchor = GetSelectedItem(0);
  // Drops the former range first, so a shorter Shift selection also deselects what lies outside
  // it. The anchor was read beforehand because this call rebuilds the list.
  SelectOnly(anchor);
  RECT ra{}, ri{};
  GetItemRect(anchor, &ra, TRUE);
  GetItemRect(item, &ri, TRUE);
  // Siblings can be walked in one direction at a time, so the vertical positions decide which. An
  // anchor at top 40 and an item at top 100 means walking down.
  bool down = ri.top >= ra.top;
  int added = 0;
  const QvxtProxy* type = GetNode(anchor)->GetProxy();
  for (HTREEITEM s = down ? GetNextSiblingItem(anchor) : GetPrevSiblingItem(anchor); s;
       s = down ? GetNextSiblingItem(s) : GetPrevSiblingItem(s)) {
    QvxtNode* n = GetNode(s);
    // Siblings of another type are skipped but do not end the walk.
    if (n && n->GetProxy() == type) {
      m_selected.Add(s);
      SetSelectedState(s, TRUE);
      ++added;
    }
    if (s == item) break;
  }
  if (!added) ReselectInControl(anchor);
}

// ---- expanding ----

void QvxtDataTree::AutoExpand(HTREEITEM item) {
  if (!AutoExpandSetting()) return;
  QvxtNode* n = GetNode(item);
  // TRUE marks the request as automatic, so a type can refuse it and still allow expansion by the
  // user.
  if (!n || !n->GetProxy()->AllowExpand(this, item, TRUE)) return;
  // A type that repeats among its ancestors would expand itself without end.
  for (HTREEITEM p = GetParentItem(item); p; p = GetParentItem(p))
    if (QvxtNode* pn = GetNode(p); pn && pn->GetProxy() == n->GetProxy()) {
      QmrTrace("WARNING: Node type %s repeats among its ancestors; not expanded automatically.\n",
               n->GetInternalName().GetString());
      return;
    }
  Expand(item, TVE_EXPAND);
}

// A non-zero result stops the control from expanding, hence the negation of ExpandStep. If the
// item is part of a multiple selection, the same action is first applied to the others.
BOOL QvxtDataTree::OnItemExpanding(HTREEITEM item, UINT action) {
  if (!g_expandGuard && (GetItemState(item, TVIS_SELECTED) & TVIS_SELECTED) && m_selected.GetSize() > 1) {
    g_expandGuard = true;
    for (int i = 0; i < m_selected.GetSize(); ++i)
      if (GetSelectedItem(i) != item) Expand(GetSelectedItem(i), action);
    g_expandGuard = false;
  }
  return !ExpandStep(item, action);
}

BOOL QvxtDataTree::ExpandStep(HTREEITEM item, UINT action) {
  QvxtNode* n = GetNode(item);
  if (!n) return TRUE;
  int image = 0, sel = 0;
  GetItemImage(item, image, sel);
  int folder = n->GetFolderImage(action == TVE_EXPAND ? 1 : 0, image);
  if (folder >= 0) SetItemImage(item, folder, folder);
  // Collapsing discards the children and puts the dummy back. The expand button stays, and the
  // next expansion asks for the children again.
  if (action != TVE_EXPAND) {
    DeleteChildren(item);
    AddDummyChild(item);
    return TRUE;
  }
  if (!n->GetProxy()->AllowExpand(this, item, FALSE)) return FALSE;
  // Removes the dummy, or leftover children, before the fresh ones are inserted.
  DeleteChildren(item);
  int count = n->GetProxy()->Expand(this, item);
  // An only child is opened as well, so a chain of single children can unfold in one go. With two
  // or more the choice is left to the user.
  if (count == 1)
    if (HTREEITEM child = GetChildItem(item)) AutoExpand(child);
  return TRUE;
}

void QvxtDataTree::OnDblClk(HTREEITEM item) {
  if (ItemHasChildren(item)) {
    Expand(item, TVE_TOGGLE);
    return;
  }
  ExpandStep(item, TVE_EXPAND);
  if (!ItemHasChildren(item)) {
    AddDummyChild(item);
    Expand(item, TVE_TOGGLE);
  }
}

void QvxtDataTree::OnDeleteItem(HTREEITEM item, DWORD_PTR data) {
  // The handle dies with the item, so it must leave the selection and the menu state before
  // anything uses it again.
  for (int i = 0; i < m_selected.GetSize(); ++i)
    if (GetSelectedItem(i) == item) {
      m_selected.RemoveAt(i);
      break;
    }
  if (item == m_menuItem) m_menuItem = nullptr;
  auto* node = reinterpret_cast<QvxtNode*>(data);
  // The dummy has no node, so there is nothing to notify or free.
  if (!node) return;
  // Must precede the delete, because the context passed belongs to the node.
  node->GetProxy()->NotifyParentCollapsed(node->GetNodeContext(), -1);
  delete node;
}

// ---- keys ----

void QvxtDataTree::OnKeyDown(UINT vk) {
  QvxtNode* first = GetFirstSelectedNode();
  if (!first) return;
  const QvxtProxy* type = first->GetProxy();
  BOOL done = TRUE;
  switch (vk) {
    case VK_BACK:
    case VK_DELETE: done = type->TryDeleteItems(this, GetTreeContext()); break;
    case VK_RETURN:
      if (GetKeyState(VK_CONTROL) < 0) {
        RECT r{};
        GetItemRect(GetSelectedItem(0), &r, TRUE);
        RECT client{};
        GetClientRect(&client);
        // The menu opens at the lower right of the label but not beyond the window. With the label
        // ending at 400 and a client width of 250, x is 250.
        OpenContextMenu(CPoint(std::min(r.right, client.right), r.bottom));
        return;
      }
      done = type->TryQuickEditItems(this, GetTreeContext());
      break;
    case VK_INSERT: done = type->TryCreateItems(this, GetTreeContext(), FALSE); break;
    default: return;
  }
  if (!done) MessageBeep(MB_ICONEXCLAMATION);
}

// ---- menus ----

void QvxtDataTree::ClearMenuState() {
  // A null type also marks the state as not built; the command, update and help handlers rebuild
  // it when they find it null.
  m_menuType = nullptr;
  m_menuItem = nullptr;
  m_menuContext.Empty();
  m_menuTexts.RemoveAll();
  m_menuIds.RemoveAll();
  m_menuServers.RemoveAll();
  m_menuCommands.RemoveAll();
  m_menuExtCount = 0;
}

int QvxtDataTree::BuildMenuState() {
  ClearMenuState();
  m_menuItem = GetSelectedItem(0);
  QvxtNode* n = GetNode(m_menuItem);
  if (!n) return 0;
  m_menuType = n->GetProxy();
  m_menuContext = GetTreeContext();
  m_menuType->GetMenuActions(m_menuContext, &m_menuExtCount, &m_menuTexts, &m_menuIds, &m_menuServers);
  // Server entries are numbered downwards from the end of the range while standard ones sit at its
  // start. With the range 100 to 200, Create is 101, quick edit 107, and server entries get 199,
  // 198 and so on down to 108.
  UINT next = m_lastId;
  for (int i = 0; i < m_menuIds.GetSize(); ++i) {
    unsigned id = m_menuIds.GetAt(i);
    UINT cmd = 0;
    if (id == 0) {
      cmd = 0;
    } else if (id > 0xff000000u) {
      for (int k = 0; k < 7; ++k)
        if (kStdOrder[k] == id) cmd = m_firstId + 1 + UINT(k);
    } else {
      cmd = --next;
      if (cmd <= m_firstId + 7) {
        QmrAssertFailedLine(__FILE__, __LINE__);
        cmd = 0;  // the range is too small for this entry
      }
    }
    // Added for every entry, even with command 0, so that this array stays in step with the texts,
    // ids and servers.
    m_menuCommands.Add(cmd);
  }
  return m_menuIds.GetSize();
}

int QvxtDataTree::FindMenuEntry(UINT commandId) const {
  // Command 0 is shared by entries that cannot be chosen, so it must not match any of them.
  if (commandId < m_firstId || commandId > m_lastId || commandId == 0) return -1;
  for (int i = 0; i < m_menuCommands.GetSize(); ++i)
    if (m_menuCommands.GetAt(i) == commandId) return i;
  return -1;
}

LRESULT QvxtDataTree::OnRmAddToMenu(WPARAM wParam, LPARAM) {
  auto* menu = reinterpret_cast<QvxcRightMenu*>(wParam);
  BuildMenuState();
  if (menu) menu->AppendMenuList(m_menuTexts, m_menuCommands);
  return 0;
}

void QvxtDataTree::OpenContextMenu(CPoint point) {
  // Cleared before the menu opens so that its entries are built from the current selection, and
  // again afterwards so that no old entry is kept.
  ClearMenuState();
  QvxcRightMenu menu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point, this);
  ClearMenuState();
}

void QvxtDataTree::OnRClick(HTREEITEM item, CPoint point) {
  if (!IsWindowEnabled() || !item) return;
  // A right click inside the selection keeps it, so the menu applies to all selected items;
  // outside it, the clicked item becomes the only one.
  if (!(GetItemState(item, TVIS_SELECTED) & TVIS_SELECTED)) {
    SelectItem(item);
    SelectOnly(item);
  }
  OpenContextMenu(point);
}

BOOL QvxtDataTree::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT id = LOWORD(wParam);
  if (m_lastId && id >= m_firstId && id <= m_lastId) {
    OnMenuN(id);
    return TRUE;
  }
  return CTreeCtrl::OnCommand(wParam, lParam);
}

void QvxtDataTree::OnMenuN(UINT commandId) {
  if (!m_menuType) BuildMenuState();
  int i = FindMenuEntry(commandId);
  if (i < 0 || !m_menuType) return;
  unsigned id = m_menuIds.GetAt(i);
  // Context and item are copied because the steps below can change the selection or the tree, and
  // with them the members.
  YuqTreeContext ctx = m_menuContext;
  HTREEITEM item = m_menuItem;
  // Split and filter are carried out by the tree itself; other ids go to the type, together with
  // the server that offered the entry.
  if (id == kQvxtSplit) {
    DoSplit(ctx);
  } else if (id == kQvxtFilter) {
    DoFilter(item);
  } else {
    if (item) plat_UserClick(item);
    m_menuType->DoMenuAction(ctx, QvxnString(m_menuTexts.GetAt(i)), id, int(m_menuServers.GetAt(i)));
  }
}

void QvxtDataTree::OnUpdateMenuN(CCmdUI* cmdUI) {
  if (!m_menuType) BuildMenuState();
  int i = FindMenuEntry(cmdUI->m_nID);
  if (i < 0 || !m_menuType) {
    cmdUI->Enable(FALSE);
    return;
  }
  m_menuType->UpdateMenuUI(m_menuContext, QvxnString(m_menuTexts.GetAt(i)), m_menuIds.GetAt(i), cmdUI,
                           int(m_menuServers.GetAt(i)));
}

BOOL QvxtDataTree::GetMenuHelp(UINT commandId, UINT, long* helpId) {
  if (!m_menuType) BuildMenuState();
  int i = FindMenuEntry(commandId);
  if (i < 0 || !m_menuType) return FALSE;
  return m_menuType->GetMenuHelp(m_menuContext, QvxnString(m_menuTexts.GetAt(i)), m_menuIds.GetAt(i), helpId,
                                 int(m_menuServers.GetAt(i)));
}

void QvxtDataTree::OnAddExtMenu(CMenu* menu, UINT position) {
  BuildMenuState();
  if (m_menuExtCount <= 0 || !menu) return;
  CStringArray texts;
  CUIntArray cmds;
  for (int i = 0; i < m_menuExtCount; ++i) {
    texts.Add(m_menuTexts.GetAt(i));
    cmds.Add(m_menuCommands.GetAt(i));
  }
  // An empty text with command 0 closes the inserted block.
  texts.Add(CString());
  cmds.Add(0u);
  QvxcRightMenu::InsertMenuList(menu, position, texts, cmds);
}

void QvxtDataTree::DoFilter(HTREEITEM item) {
  QvxtNode* n = GetNode(item);
  if (!n) return;
  plat_UserClick(item);
  if (n->SetFilter()) RefreshItemFully(item);
}

void QvxtDataTree::NotifyHint(long a, long b) const {
  if (QvxtNode* n = GetFirstSelectedNode()) n->GetProxy()->NotifyHint(a, b);
}

// ---- clipboard and drag ----

HGLOBAL QvxtDataTree::GetDragData(HTREEITEM item) const {
  QvxtNode* n = GetNode(item);
  if (!n) return nullptr;
  // Dragging a selected item takes the whole selection along, while an unselected one travels
  // alone. The returned block belongs to the caller.
  YuqTreeContext ctx = (GetItemState(item, TVIS_SELECTED) & TVIS_SELECTED) ? GetTreeContext() : n->GetNodeContext();
  if (!n->GetProxy()->DoBeginDrag(ctx)) return nullptr;
  HGLOBAL h = nullptr;
  if (!QvxttDropTarget::CvtContextToGlobal(ctx, &h)) return nullptr;
  return h;
}

// On TRUE the system owns the block and it must not be freed; on FALSE it still belongs to the
// caller.
BOOL QvxtDataTree::PutOnClipboard(HGLOBAL data) {
  if (!OpenClipboard(this)) return FALSE;
  EmptyClipboard();
  BOOL ok = SetClipboardData(QvxttDropTarget::GetDdtClipFormat(), data) != nullptr;
  CloseClipboard();
  return ok;
}

void QvxtDataTree::OnCopy() {
  HGLOBAL data = GetDragData(GetSelectedItem(0));
  if (data && !PutOnClipboard(data)) GlobalFree(data);
}

void QvxtDataTree::OnCut() {
  HGLOBAL data = GetDragData(GetSelectedItem(0));
  if (!data) return;
  QvxtNode* n = GetFirstSelectedNode();
  // The block was made before the deletion, while the nodes could still be read. If the deletion
  // is refused, the clipboard is not touched and the block is freed.
  if (!n->GetProxy()->TryDeleteItems(this, GetTreeContext()) || !PutOnClipboard(data)) GlobalFree(data);
}

void QvxtDataTree::OnPaste() {
  QvxtNode* n = GetFirstSelectedNode();
  if (!n) return;
  COleDataObject data;
  data.AttachClipboard();
  YuqTreeContext dragged;
  if (!QvxttDropTarget::CvtGlobalToContext(data.GetGlobalData(QvxttDropTarget::GetDdtClipFormat()), &dragged)) return;
  // Pasting asks for a copy even after a cut, since OnCut has already had the type delete the
  // originals.
  n->GetProxy()->DoDrop(dragged, GetTreeContext(), DROPEFFECT_COPY);
}

void QvxtDataTree::OnUpdateCut(CCmdUI* cmdUI) {
  QvxtNode* n = GetFirstSelectedNode();
  cmdUI->Enable(n && n->GetProxy()->DoBeginDrag(GetTreeContext()));
}

void QvxtDataTree::OnUpdatePaste(CCmdUI* cmdUI) {
  QvxtNode* n = GetFirstSelectedNode();
  BOOL on = FALSE;
  // The cheap format test comes first; only then is the block decoded and the type asked, as for a
  // drag with no keys pressed. Paste is enabled if that yields a non-zero effect.
  if (n && IsClipboardFormatAvailable(QvxttDropTarget::GetDdtClipFormat())) {
    COleDataObject data;
    data.AttachClipboard();
    YuqTreeContext dragged;
    DWORD effect = 0;
    if (QvxttDropTarget::CvtGlobalToContext(data.GetGlobalData(QvxttDropTarget::GetDdtClipFormat()), &dragged))
      on = n->GetProxy()->DoDragOver(dragged, GetTreeContext(), 0, CPoint(0, 0), &effect) && effect != 0;
  }
  cmdUI->Enable(on);
}

void QvxtDataTree::OnBeginDrag(HTREEITEM item, CPoint) {
  if (!IsWindowEnabled()) return;
  HGLOBAL data = GetDragData(item);
  if (!data) return;
  // DoDragDrop returns only when the drag is over, so the flag covers its whole length.
  m_dragStarted = TRUE;
  COleDataSource source;
  source.CacheGlobalData(QvxttDropTarget::GetDdtClipFormat(), data);
  source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
  m_dragStarted = FALSE;
}

// ---- refreshing ----

void QvxtDataTree::RefreshItemFully(HTREEITEM item) {
  QvxtNode* n = GetNode(item);
  if (!n) return;
  SetImage(item, n->GetProxy()->GetImageOffset(n->GetNodeContext()), n);
  UpdateFolderImage(item);
  bool expanded = GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED;
  // A closed item with a dummy gets its children on the next expansion anyway. One with no child
  // at all goes on, so that children which have appeared since can be added.
  if (ItemHasChildren(item) && !expanded) return;
  ReconcileChildren(item);
  if (expanded)
    for (HTREEITEM c = GetChildItem(item); c; c = GetNextSiblingItem(c)) RefreshItemFully(c);
}

// Matches the present children with the fresh list instead of rebuilding, so that surviving items
// keep their open subtrees. With A and X present and A, B and C reported, X is deleted, B and C
// are inserted, and A stays.
void QvxtDataTree::ReconcileChildren(HTREEITEM item) {
  QvxtNode* n = GetNode(item);
  CStringArray types, names;
  CUIntArray images;
  n->GetProxy()->GetAllChildren(n->GetNodeContext(), &types, &names, &images);
  if (types.IsEmpty()) {
    DeleteChildren(item);
    return;
  }
  // Marks reported entries that already have an item, so that two equal entries are not both
  // matched to the same one.
  std::vector<bool> used(size_t(types.GetSize()), false);
  for (HTREEITEM c = GetChildItem(item); c;) {
    // Read first, because c may be deleted below.
    HTREEITEM next = GetNextSiblingItem(c);
    QvxtNode* cn = GetNode(c);
    int found = -1;
    // For a dummy cn is null, so nothing is searched and the dummy is deleted below.
    for (int i = 0; cn && i < types.GetSize() && found < 0; ++i) {
      if (used[size_t(i)] || types.GetAt(i) != cn->GetInternalName()) continue;
      // A label may be reported without a name; its type alone then identifies it.
      if (names.GetAt(i) == cn->GetDisplayName() || (names.GetAt(i).IsEmpty() && cn->GetProxy()->IsLabel()))
        found = i;
    }
    if (found < 0) {
      DeleteItem(c);
    } else {
      used[size_t(found)] = true;
      SetImage(c, found < images.GetSize() ? int(images.GetAt(found)) : 0, cn);
    }
    c = next;
  }
  int inserted = 0;
  for (int i = 0; i < types.GetSize(); ++i)
    if (!used[size_t(i)] && !types.GetAt(i).IsEmpty()) {
      if (InsertNode(QvxnString(types.GetAt(i)), QvxnString(names.GetAt(i)), item, TVI_LAST,
                     i < images.GetSize() ? int(images.GetAt(i)) : 0, nullptr))
        ++inserted;
    }
  if (inserted) SortChildren(item);
}

void QvxtDataTree::RefreshTree() {
  if (HTREEITEM root = GetRootItem()) RefreshItemFully(root);
}

void QvxtDataTree::RefreshTypeWalk(HTREEITEM item, const QvxnString& type) {
  for (; item; item = GetNextSiblingItem(item)) {
    UpdateFolderImage(item);
    QvxtNode* n = GetNode(item);
    if (n && n->GetInternalName() == type) RefreshItemFully(item);
    // Goes down only into open items; closed ones hold no current children.
    if (GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) RefreshTypeWalk(GetChildItem(item), type);
  }
}

void QvxtDataTree::RefreshTree(const QvxnString& type) { RefreshTypeWalk(GetRootItem(), type); }

void QvxtDataTree::ApplyAction(HTREEITEM item, long action, int relation) {
  QvxtNode* n = GetNode(item);
  if (!n) return;
  switch (action) {
    case 0:
      if (relation == 0) SetImage(item, n->GetProxy()->GetImageOffset(n->GetNodeContext()), n);
      break;
    case 1:
      if (relation == 0) {
        // Collapsing drops the children, so the expansion that follows has to fetch them anew.
        Expand(item, TVE_COLLAPSE);
        Expand(item, TVE_EXPAND);
      }
      break;
    case 2: Expand(item, TVE_COLLAPSE); break;
    case 3: RefreshItemFully(item); break;
    case 4: DeleteItem(item); break;
    default: QmrAssertFailedLine(__FILE__, __LINE__); break;
  }
}

// Applies the action to the first item whose relationship is 0 or 1 and then stops the whole walk.
// Only open items are searched below.
BOOL QvxtDataTree::RefreshWalk(HTREEITEM item, const YuqTreeContext& ctx, long action) {
  for (; item;) {
    // Read before the action, since deleting the item would make its handle useless.
    HTREEITEM next = GetNextSiblingItem(item);
    UpdateFolderImage(item);
    if (QvxtNode* n = GetNode(item)) {
      int r = ctx.GetRelationship(n->GetNodeContext());
      if (r == 0 || r == 1) {
        ApplyAction(item, action, r);
        return TRUE;
      }
      if ((GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) && RefreshWalk(GetChildItem(item), ctx, action))
        return TRUE;
    }
    item = next;
  }
  return FALSE;
}

// Checks a path from the top by asking each level's type for the next one. The first level is
// taken as given; an unknown type or a child that is not reported ends the check with FALSE.
BOOL QvxtDataTree::PathExists(const YuqTreeContext& ctx) const {
  if (ctx.GetSize() == 0) return FALSE;
  YuqTreeContext partial;
  partial.AddNodeInfo(ctx.GetInternalName(0), ctx.GetDisplayName(0), int(ctx.IsService(0)), ctx.GetFilter(0));
  for (int i = 1; i < ctx.GetSize(); ++i) {
    const QvxtProxy* above = QvxtProxyServer::GetProxy(QvxnString(ctx.GetInternalName(i - 1)));
    if (!above) return FALSE;
    YuqTreeContext ask = partial;
    CString name = ask.GetDisplayName(-1), type = ask.GetInternalName(-1);
    unsigned svc = ask.IsService(-1);
    ask.PopNodeInfo();
    // Replaces the last level of the copy by one filtered on the wanted child's name. For Root,
    // Tables, T1 the second round asks the type of Tables with the filter T1. partial itself keeps
    // the original filters.
    ask.AddNodeInfo(type, name, int(svc), ctx.GetDisplayName(i));
    CStringArray types, names;
    CUIntArray images;
    above->GetAllChildren(ask, &types, &names, &images);
    bool found = false;
    for (int k = 0; k < types.GetSize() && !found; ++k)
      found = types.GetAt(k) == ctx.GetInternalName(i) &&
              (names.GetAt(k) == ctx.GetDisplayName(i) || names.GetAt(k).IsEmpty());
    if (!found) return FALSE;
    partial.AddNodeInfo(ctx.GetInternalName(i), ctx.GetDisplayName(i), int(ctx.IsService(i)), ctx.GetFilter(i));
  }
  return TRUE;
}

void QvxtDataTree::RefreshTree(const YuqTreeContext& ctx, long action, int* atRoot) {
  if (atRoot) *atRoot = 0;
  HTREEITEM root = GetRootItem();
  QvxtNode* rn = GetNode(root);
  if (!rn) return;
  if (action < 0 || action > 4) {
    QmrAssertFailedLine(__FILE__, __LINE__);
    return;
  }
  int r = ctx.GetRelationship(rn->GetNodeContext());
  // These cases are settled at the root and reported through atRoot. The walk below also starts at
  // the root, but atRoot stays 0 even if it applies the action there, as with action 0 and
  // relationship 0.
  bool apply = (action == 2 && r == 1) || (action == 3 && r == 1 && !PathExists(rn->GetNodeContext())) ||
               (action == 4 && (r == 0 || r == 1));
  if (apply) {
    if (atRoot) *atRoot = 1;
    ApplyAction(root, action, r);
    return;
  }
  RefreshWalk(root, ctx, action);
}
