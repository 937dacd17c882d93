// The tree control and its image lists.
//
// An item handle is the item itself; TVI_ROOT stands for the invisible root.
// The control's notifications arrive at its virtual On... operations (the
// form in which the window system reflects them to the control); the user's
// clicks, keys, expansions and drags raise the same ones.
#pragma once

#include "plat/api.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "plat/ui/cwnd.h"

typedef struct _TREEITEM TREEITEM;
typedef TREEITEM* HTREEITEM;

#define TVI_ROOT ((HTREEITEM)(intptr_t)(-0x10000))
#define TVI_FIRST ((HTREEITEM)(intptr_t)(-0x0FFFF))
#define TVI_LAST ((HTREEITEM)(intptr_t)(-0x0FFFE))
#define TVI_SORT ((HTREEITEM)(intptr_t)(-0x0FFFD))

#define TVIF_TEXT 0x0001u
#define TVIF_IMAGE 0x0002u
#define TVIF_PARAM 0x0004u
#define TVIF_STATE 0x0008u
#define TVIF_SELECTEDIMAGE 0x0020u

#define TVIS_SELECTED 0x0002u
#define TVIS_CUT 0x0004u
#define TVIS_DROPHILITED 0x0008u
#define TVIS_BOLD 0x0010u
#define TVIS_EXPANDED 0x0020u
#define TVIS_EXPANDEDONCE 0x0040u

#define TVE_COLLAPSE 0x0001u
#define TVE_EXPAND 0x0002u
#define TVE_TOGGLE 0x0003u
#define TVE_COLLAPSERESET 0x8000u

#define TVC_UNKNOWN 0x0000u
#define TVC_BYMOUSE 0x0001u
#define TVC_BYKEYBOARD 0x0002u

#define TVHT_NOWHERE 0x0001u
#define TVHT_ONITEMICON 0x0002u
#define TVHT_ONITEMLABEL 0x0004u
#define TVHT_ONITEMSTATEICON 0x0040u
#define TVHT_ONITEM (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON)

#define TVSIL_NORMAL 0

#define VK_BACK 0x08
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_UP 0x26
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E

#define MK_LBUTTON 0x0001u
#define MK_RBUTTON 0x0002u
#define MK_SHIFT 0x0004u
#define MK_CONTROL 0x0008u

typedef DWORD COLORREF;
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))

// A row of equal-width images.
class PLAT_API CImageList {
 public:
  CImageList();
  virtual ~CImageList();
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;
  // From the bitmap of that resource id cut into images cx wide; pixels of the
  // mask colour become transparent. FALSE when the bitmap is missing.
  BOOL Create(UINT bitmapId, int cx, int grow, COLORREF mask);
  // An empty list of images cx by cy.
  BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
  // Appends the images of a picture file (cut into the list's width; a picture
  // narrower than that is one image). The index of the first, -1 when the file
  // cannot be read.
  int AddFile(const char* path, COLORREF mask = 0xff00ff);
  // Appends the images of a bitmap resource; -1 when it is missing.
  int AddBitmap(UINT bitmapId, COLORREF mask = 0xff00ff);
  int GetImageCount() const;
  int GetImageWidth() const;
  BOOL DeleteImageList();
  struct Impl;
  Impl* plat_impl() const { return p_.get(); }

 private:
  std::unique_ptr<Impl> p_;
};

class PLAT_API CTreeCtrl : public CWnd {
 public:
  CTreeCtrl();
  ~CTreeCtrl() override;

  // Makes the control as a child window of parent (or a top-level window when null).
  virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  BOOL DestroyWindow() override;

  CImageList* SetImageList(CImageList* list, int which);
  CImageList* GetImageList(int which) const;

  HTREEITEM InsertItem(UINT mask, LPCTSTR text, int image, int selectedImage, UINT state, UINT stateMask,
                       LPARAM data, HTREEITEM parent, HTREEITEM after);
  HTREEITEM InsertItem(LPCTSTR text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                       HTREEITEM after = TVI_LAST);
  HTREEITEM InsertItem(LPCTSTR text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
  // Appends one child per text (with its item data) to parent's children
  // in one step, as InsertItem(TVIF_TEXT | TVIF_PARAM, …, TVI_LAST) each
  // would; the new items in order. For filling a container with many rows.
  std::vector<HTREEITEM> plat_AppendItems(HTREEITEM parent, const std::vector<std::pair<std::string, LPARAM>>& items);
  // Deletes the item and its subtree: OnDeleteItem for each, children first
  // and the last child first, while the subtree is still whole; then the
  // items go together.
  BOOL DeleteItem(HTREEITEM item);
  // Deletes the item's children (the item stays) in one step, told of as
  // DeleteItem tells of the item's subtree; FALSE for no item.
  BOOL plat_DeleteChildren(HTREEITEM item);
  BOOL DeleteAllItems();

  HTREEITEM GetRootItem() const;
  HTREEITEM GetChildItem(HTREEITEM item) const;
  HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
  HTREEITEM GetPrevSiblingItem(HTREEITEM item) const;
  HTREEITEM GetParentItem(HTREEITEM item) const;
  HTREEITEM GetNextVisibleItem(HTREEITEM item) const;
  HTREEITEM GetFirstVisibleItem() const;
  // The caret item.
  HTREEITEM GetSelectedItem() const;
  BOOL ItemHasChildren(HTREEITEM item) const;
  UINT GetCount() const;

  CString GetItemText(HTREEITEM item) const;
  BOOL SetItemText(HTREEITEM item, LPCTSTR text);
  DWORD_PTR GetItemData(HTREEITEM item) const;
  BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
  BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
  BOOL SetItemImage(HTREEITEM item, int image, int selectedImage);
  UINT GetItemState(HTREEITEM item, UINT mask) const;
  // TVIS_SELECTED draws the item in the highlight colours.
  BOOL SetItemState(HTREEITEM item, UINT state, UINT mask);

  // Asks OnItemExpanding first; FALSE when it prevented the change.
  BOOL Expand(HTREEITEM item, UINT code);
  // Makes the item the caret (OnSelChanging may prevent it, then OnSelChanged).
  BOOL SelectItem(HTREEITEM item);
  BOOL SortChildren(HTREEITEM item);
  BOOL EnsureVisible(HTREEITEM item);
  BOOL GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const;
  HTREEITEM HitTest(CPoint point, UINT* flags = nullptr) const;
  // Scrolls by whole lines (positive: down); the first visible line after it.
  void ScrollLines(int lines);
  int GetScrollLine() const;

  // The user's actions, as the window system delivers them (tests call them
  // the way a click, key or drag would arrive). Key state from GetKeyState.
  void plat_UserClick(HTREEITEM item);
  void plat_UserDoubleClick(HTREEITEM item);
  void plat_UserKey(UINT vk);
  void plat_UserRightClick(HTREEITEM item);
  void plat_UserBeginDrag(HTREEITEM item);
  void plat_UserToggle(HTREEITEM item);

 protected:
  // Notifications. OnItemExpanding answers TRUE to prevent the change.
  virtual int OnCreate() { return 0; }
  virtual BOOL OnItemExpanding(HTREEITEM item, UINT action);
  virtual void OnItemExpanded(HTREEITEM item, UINT action);
  virtual BOOL OnSelChanging(HTREEITEM oldItem, HTREEITEM newItem, UINT action);
  virtual void OnSelChanged(HTREEITEM oldItem, HTREEITEM newItem, UINT action);
  virtual void OnDeleteItem(HTREEITEM item, DWORD_PTR data);
  virtual void OnKeyDown(UINT vk);
  virtual void OnDblClk(HTREEITEM item);
  virtual void OnRClick(HTREEITEM item, CPoint point);
  virtual void OnBeginDrag(HTREEITEM item, CPoint point);

 private:
  struct Impl;
  std::unique_ptr<Impl> t_;
  friend struct Impl;
};

// The state of a key: the high bit (negative) while it is down.
PLAT_API SHORT GetKeyState(int vk);

namespace plat::ui {
// Holds keys down for GetKeyState while it lives (the user holding Shift or
// Control during a click); the previous state comes back when it ends.
class PLAT_API SimulatedKeys {
 public:
  SimulatedKeys(bool shift, bool control, int otherKey = 0);
  ~SimulatedKeys();
  SimulatedKeys(const SimulatedKeys&) = delete;
  SimulatedKeys& operator=(const SimulatedKeys&) = delete;

 private:
  int prev_[3];
  bool hadPrev_;
};
}  // namespace plat::ui
