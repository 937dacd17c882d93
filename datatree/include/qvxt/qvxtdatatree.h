// The navigator's tree control: node types from the registry, children from
// the tree servers, multi-selection of siblings of one type, menus from the
// servers' entries, keys for the standard actions, clipboard and drag of tree
// contexts, and refreshing of parts of the tree.
#pragma once

#include "qvxt/qvxt_api.h"

#include <memory>

#include "plat/admin/qvxcrightmenu.h"
#include "plat/admin/qvxnstring.h"
#include "plat/ui/clipboard.h"
#include "plat/ui/cmenu.h"
#include "plat/ui/collections.h"
#include "plat/ui/ctreectrl.h"
#include "yuq/yuqtreecontext.h"

// Forward declarations are enough here because this header uses these types only through pointers;
// the code that opens a node, a type or the drop target has to include their full definitions.
class QvxtNode;
class QvxtProxy;
class QvxttDropTarget;

class QVXT_API QvxtDataTree : public CTreeCtrl, public QvxcRightMenu::Client {
 public:
  QvxtDataTree();
  // Declared without a body because m_dropTarget is a unique_ptr to a type that is incomplete
  // here. An inline or defaulted destructor in this header would have to delete that incomplete
  // type and would not compile.
  ~QvxtDataTree() override;

  void InitMenu(UINT first, UINT last);
  BOOL Init(const QvxnString& baseKey);
  BOOL Init(const QvxnString& structureKey, const QvxnString& rootType);
  BOOL Init2(const QvxtDataTree* other, HTREEITEM item);

  HTREEITEM InsertNode(const QvxnString& type, const QvxnString& displayName, HTREEITEM parent, HTREEITEM after,
                       int imageOffset, const YuqTreeContext* context);
  HTREEITEM InsertNode(QvxtNode* node, HTREEITEM parent, HTREEITEM after, int imageOffset);
  int InsertNodes(const CStringArray& types, const CStringArray& names, const CUIntArray& images, HTREEITEM parent,
                  HTREEITEM after);
  void SetImage(HTREEITEM item, int imageOffset, QvxtNode* node);
  QvxtNode* GetNode(HTREEITEM item) const;
  // Hands out a reference, not a copy: take a copy before any step that may delete the item or
  // change its context.
  const YuqTreeContext& GetNodeContext(HTREEITEM item) const;

  // An overload declared here hides the base class's functions of the same name, so the
  // using-declaration below is needed to keep the control's own GetSelectedItem callable as well.
  HTREEITEM GetSelectedItem(int i) const;
  using CTreeCtrl::GetSelectedItem;
  // Counts the tree's own list m_selected, not a selection state asked of the base control, so the
  // two have to be kept in step.
  int GetNumSelected() const { return m_selected.GetSize(); }
  QvxtNode* GetFirstSelectedNode() const;
  // CObArray holds CObject pointers, which fits because QvxtNode derives from CObject; a caller
  // casts the entries back to nodes.
  void GetSelectedNodes(CObArray* out) const;
  // Returned by value, unlike GetNodeContext(), so the result stays usable after the selection
  // changes or items go.
  YuqTreeContext GetTreeContext() const;
  BOOL GetTreeContext(CPoint point, HTREEITEM* lastItem, YuqTreeContext* ctx) const;
  virtual BOOL AllowMultiSelection(HTREEITEM item, BOOL shift, BOOL control);

  void OnMenuN(UINT commandId);
  void OnUpdateMenuN(CCmdUI* cmdUI);
  BOOL GetMenuHelp(UINT commandId, UINT, long* helpId);
  void OnAddExtMenu(CMenu* menu, UINT position);
  // Does nothing in this class; a split has an effect only in a derived tree that overrides it.
  virtual void DoSplit(const YuqTreeContext&) {}
  virtual void DoFilter(HTREEITEM item);

  void OnCut();
  void OnCopy();
  void OnPaste();
  void OnUpdateCut(CCmdUI* cmdUI);
  // Copy is enabled by the same rule as cut, so a change to OnUpdateCut() changes both commands.
  void OnUpdateCopy(CCmdUI* cmdUI) { OnUpdateCut(cmdUI); }
  void OnUpdatePaste(CCmdUI* cmdUI);
  void NotifyHint(long a, long b) const;

  void RefreshTree();
  void RefreshTree(const QvxnString& type);
  void RefreshTree(const YuqTreeContext& ctx, long action, int* atRoot);

  // Menu commands in the tree's range arrive here.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnRmAddToMenu(WPARAM wParam, LPARAM lParam) override;
  // The drag data of an item (the selection's context when it is selected); null when it may not be dragged.
  HGLOBAL GetDragData(HTREEITEM item) const;
  // The menu state last built: texts and command ids (tests read the menu).
  const CStringArray& GetMenuTexts() const { return m_menuTexts; }
  // Like its neighbours, returns the live member: a reference kept across BuildMenuState() or
  // ClearMenuState() shows the new contents, not the menu it was taken from.
  const CUIntArray& GetMenuCommandIds() const { return m_menuCommands; }
  const CUIntArray& GetMenuIds() const { return m_menuIds; }
  const CUIntArray& GetMenuServers() const { return m_menuServers; }
  int BuildMenuState();
  void ClearMenuState();
  static int LiveTrees();
  // The tree keeps ownership, so the caller must not delete the result, which is null while no
  // drop target is set.
  QvxttDropTarget* GetDropTarget() const { return m_dropTarget.get(); }

 protected:
  int OnCreate() override;
  BOOL OnItemExpanding(HTREEITEM item, UINT action) override;
  BOOL OnSelChanging(HTREEITEM oldItem, HTREEITEM newItem, UINT action) override;
  void OnSelChanged(HTREEITEM oldItem, HTREEITEM newItem, UINT action) override;
  void OnDeleteItem(HTREEITEM item, DWORD_PTR data) override;
  void OnKeyDown(UINT vk) override;
  void OnDblClk(HTREEITEM item) override;
  void OnRClick(HTREEITEM item, CPoint point) override;
  void OnBeginDrag(HTREEITEM item, CPoint point) override;

  void AddDummyChild(HTREEITEM item);
  // Hides the base control's InsertItem overloads, with no using-declaration to bring them back.
  // Since this one is protected, outside code holding a QvxtDataTree adds items through
  // InsertNode() or InsertNodes().
  HTREEITEM InsertItem(LPCTSTR text, int image, QvxtNode* node, HTREEITEM parent, HTREEITEM after);

 private:
  BOOL ExpandStep(HTREEITEM item, UINT action);
  void AutoExpand(HTREEITEM item);
  void DeleteChildren(HTREEITEM item);
  void UpdateFolderImage(HTREEITEM item);
  void RefreshItemFully(HTREEITEM item);
  void ReconcileChildren(HTREEITEM item);
  void SelectOnly(HTREEITEM item);
  void SetSelectedState(HTREEITEM item, BOOL on);
  void ReselectInControl(HTREEITEM item);
  void ApplyAction(HTREEITEM item, long action, int relation);
  BOOL RefreshWalk(HTREEITEM item, const YuqTreeContext& ctx, long action);
  void RefreshTypeWalk(HTREEITEM item, const QvxnString& type);
  BOOL PathExists(const YuqTreeContext& ctx) const;
  void OpenContextMenu(CPoint point);
  BOOL PutOnClipboard(HGLOBAL data);
  int FindMenuEntry(UINT commandId) const;

  UINT m_firstId = 0;
  UINT m_lastId = 0;
  // Menu state.
  const QvxtProxy* m_menuType = nullptr;
  // A bare handle, which does not keep its item alive; the context below is held by value and does
  // not depend on the item.
  HTREEITEM m_menuItem = nullptr;
  YuqTreeContext m_menuContext;
  CStringArray m_menuTexts;
  CUIntArray m_menuIds;
  CUIntArray m_menuServers;
  CUIntArray m_menuCommands;
  int m_menuExtCount = 0;

  std::unique_ptr<QvxttDropTarget> m_dropTarget;
  // Stores untyped pointers and owns nothing they point to, so removing an entry frees nothing and
  // deleting an item does not by itself drop its entry.
  CPtrArray m_selected;
  int m_changingSelection = 0;
  BOOL m_destroying = FALSE;
  BOOL m_dragStarted = FALSE;
};
