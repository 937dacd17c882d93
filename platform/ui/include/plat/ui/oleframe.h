// The framework's pieces of an OLE server that a document application
// carries: the in-place frame with its toolbar and resize bar, the server
// item that draws the document in its container, the container's client
// item, and the device context they draw on. Nothing here talks to another
// process: the container side is the framework's state, kept in the objects.
#pragma once

#include "plat/api.h"

#include <memory>
#include <vector>

#include "plat/ole/dispatch.h"
#include "plat/ole/types.h"
#include "plat/ui/cframewnd.h"
#include "plat/ui/cobject.h"

#define AFX_IDW_TOOLBAR 59392
#define AFX_IDW_RESIZE_BAR 59395
#define CBRS_TOP (CBRS_ALIGN_TOP | 0x0400u)
#define CBRS_ALIGN_LEFT 0x4000u
#define CBRS_ALIGN_RIGHT 0x8000u
#define CBRS_ALIGN_ANY (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM | CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)
#define MM_TEXT 1
#define MM_HIMETRIC 3
#define MM_ANISOTROPIC 8

enum DVASPECT : DWORD { DVASPECT_CONTENT = 1, DVASPECT_THUMBNAIL = 2, DVASPECT_ICON = 4, DVASPECT_DOCPRINT = 8 };

// A toolbar of command buttons, from a toolbar resource (its image size and
// buttons); its buttons send WM_COMMAND to the owner.
class PLAT_API CToolBar : public CWnd {
 public:
  CToolBar();
  ~CToolBar() override;
  // Makes the bar in the parent (a frame's window): FALSE without one.
  BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT id = AFX_IDW_TOOLBAR);
  // The buttons' image strip: FALSE when the resource has no toolbar of that id.
  BOOL LoadBitmap(UINT id);
  // The buttons in order (ID_SEPARATOR is a gap); FALSE before the bar and its image.
  BOOL SetButtons(const UINT* ids, int count);
  int GetCount() const { return int(ids_.size()); }
  UINT GetItemID(int index) const { return index >= 0 && index < GetCount() ? ids_[size_t(index)] : 0; }
  void SetOwner(CWnd* owner) { owner_ = owner; }
  CWnd* GetOwner() const { return owner_; }
  DWORD GetBarStyle() const { return barStyle_; }
  void SetBarStyle(DWORD style) { barStyle_ = style; }
  void EnableDocking(DWORD sides) { docking_ = sides; }
  DWORD GetDocking() const { return docking_; }
  // Clicks a button as the user would: FALSE for a missing button or a gap.
  BOOL plat_Click(UINT id);
  // Enables each button as the target frame answers for its command
  // (IsCommandEnabled); the frame's answer stands for every button.
  void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler);
  // Whether the button of that command is enabled now (FALSE when missing).
  BOOL plat_IsEnabled(UINT id) const;
  // The text the button at that index shows (its command number until then).
  BOOL SetButtonText(int index, LPCTSTR text);

 private:
  std::vector<UINT> ids_;
  CWnd* owner_ = nullptr;
  DWORD barStyle_ = 0, docking_ = 0;
  int bitmap_ = 0;
};

// The bar an in-place frame shows over its item to resize it.
class PLAT_API COleResizeBar : public CWnd {
 public:
  COleResizeBar();
  ~COleResizeBar() override;
  // FALSE when the parent has no window.
  BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE, UINT id = AFX_IDW_RESIZE_BAR);
};

// The frame of a server's document while it is active in place in a
// container's window. The framework makes it (OnCreate), asks it for its
// control bars in the container's frame (OnCreateControlBars) and sends it
// the commands of those bars.
class PLAT_API COleIPFrameWnd : public CFrameWnd {
 public:
  COleIPFrameWnd();
  ~COleIPFrameWnd() override;
  // The framework's creation of the frame's window; -1 when it fails.
  virtual int OnCreate();
  // Makes the frame (OnCreate); FALSE when that fails.
  BOOL Create();
  virtual BOOL OnCreateControlBars(CFrameWnd* frame, CFrameWnd* doc) {
    (void)frame, (void)doc;
    return TRUE;
  }
  // Docking of control bars in a frame (the container's, or this one).
  static void EnableDocking(CFrameWnd* frame, DWORD sides);
  static DWORD DockingOf(const CFrameWnd* frame);
  static void DockControlBar(CFrameWnd* frame, CToolBar* bar);
  // The framework's in-place pieces, as in-place frames make them: the
  // resize bar on this frame (traces "Failed to create resize bar" and
  // answers FALSE when it cannot be made), and a toolbar in the container's
  // frame with its bitmap and buttons, owned by this frame, dockable on every
  // side and docked there, with tool tips and fly-by help (traces "Failed to
  // create toolbar" and answers FALSE when it cannot be made).
  BOOL CreateResizeBar(COleResizeBar& bar, DWORD style);
  BOOL CreateInPlaceToolBar(CFrameWnd* container, CToolBar& bar, DWORD style, UINT bitmap, const UINT* buttons,
                            int count);
  // The framework's help commands: each writes its help request to the trace.
  void OnHelpIndex();
  void OnHelpUsing();
  void OnHelp();
  void OnContextHelp();
};

// The item through which a server's document appears in a container.
class PLAT_API COleServerItem : public CObject {
 public:
  COleServerItem(CObject* document, BOOL autoDelete) : document_(document), autoDelete_(autoDelete) {}
  ~COleServerItem() override;
  CObject* GetDocument() const { return document_; }
  BOOL IsAutoDelete() const { return autoDelete_; }
  // The document's embedded item (not a linked one).
  void SetEmbedded(BOOL embedded) { embedded_ = embedded; }
  BOOL IsEmbedded() const { return embedded_; }
  // The item's size for an aspect in HIMETRIC; the framework's answers FALSE (no size).
  virtual BOOL OnGetExtent(DVASPECT aspect, CSize& size);
  virtual BOOL OnDraw(CDC* dc, CSize& size) = 0;
  virtual void Serialize() {}

 private:
  CObject* document_;
  BOOL autoDelete_;
  BOOL embedded_ = FALSE;
};

// Verbs a container runs on an item.
#define OLEIVERB_PRIMARY 0
#define OLEIVERB_SHOW (-1)
#define OLEIVERB_OPEN (-2)
#define OLEIVERB_HIDE (-3)
#define OLEIVERB_UIACTIVATE (-4)
#define OLEIVERB_INPLACEACTIVATE (-5)

class CView;

// An item of another server embedded in a container document. Its object
// is made from the class registry (plat::ole); while it is active in place
// it shows in a window of its own inside the container's view.
class PLAT_API COleClientItem : public CObject {
 public:
  enum ItemState { emptyState, loadedState, openState, activeState, activeUIState };
  explicit COleClientItem(CObject* container) : container_(container) {}
  ~COleClientItem() override;
  CObject* GetDocument() const { return container_; }
  ItemState GetItemState() const { return state_; }
  // Makes the item's object: a new object of the registered class, the item
  // loaded with it. FALSE, and no object, when no class has that id or its
  // factory makes nothing.
  BOOL CreateNewItem(REFCLSID clsid);
  // The item's object and its class (none before CreateNewItem).
  IUnknown* plat_GetObject() const { return object_; }
  void GetClassID(CLSID* clsid) const;
  // The framework's handling of a change of the item: records it.
  virtual void OnChange(UINT notification, DWORD param);
  UINT LastChange() const { return lastChange_; }
  virtual void OnGetItemPosition(CRect& position) { position = position_; }
  // The framework takes the new position; TRUE.
  virtual BOOL OnChangeItemPosition(const CRect& position);
  CRect ItemPosition() const { return position_; }
  virtual void OnDeactivateUI(BOOL undoable);
  // Ends the activation: the in-place window goes and the item is loaded again.
  void Deactivate();
  virtual BOOL CanActivate() { return TRUE; }
  // Draws the item into the rectangle with an aspect (-1: the item's own);
  // the framework keeps where it last drew it.
  virtual BOOL Draw(CDC* dc, const CRect& bounds, DVASPECT aspect = DVASPECT(-1));
  CRect LastDrawn() const { return lastDrawn_; }
  // Activates the item in place when it may; FALSE when refused.
  BOOL Activate();
  // Runs a verb on the item's object in the view. Show, primary and
  // UI-activate make it active in place with its user interface
  // (activeUIState): its window in the view at the item's rectangles, with
  // the focus; in-place activate makes it active without the user interface
  // (activeState); open, or an activation CanActivate refuses, opens it
  // (openState, no window here); hide ends the activation. FALSE for an item
  // without an object, a view without a window, or another verb.
  virtual BOOL DoVerb(LONG verb, CView* view);
  BOOL IsInPlaceActive() const { return state_ == activeState || state_ == activeUIState; }
  // The view the item is active in, and its window there (null unless active
  // in place; the view null too once the view is gone).
  CView* GetActiveView() const;
  CWnd* GetInPlaceWindow() const;
  // Places the in-place window over the view's other windows: the position
  // (default: OnGetItemPosition) clipped to the clip rectangle (default: the
  // view's client area), both in the view's coordinates. FALSE when the item
  // is not active in place.
  BOOL SetItemRects(LPCRECT position = nullptr, LPCRECT clip = nullptr);
  CRect plat_PositionRect() const { return posRect_; }
  CRect plat_ClipRect() const { return clipRect_; }
  // Ends the activation and lets the object go; the item is empty again.
  void Release();
  // Releases the item and deletes it (autoDelete) as a container does when
  // it removes an item.
  void Delete(BOOL autoDelete = TRUE);
  virtual void Serialize() {}

 private:
  CObject* container_;
  ItemState state_ = loadedState;
  UINT lastChange_ = 0;
  CRect position_;
  CRect lastDrawn_;
  IUnknown* object_ = nullptr;
  CLSID clsid_{};
  CView* view_ = nullptr;
  std::unique_ptr<CWnd> window_;
  CRect posRect_, clipRect_;
};

#define IOF_SELECTCREATENEW 0x00000004u
// The framework's insert-object command.
#define ID_OLE_INSERT_NEW 0xE200

// The framework's insert-object dialog: it offers the insertable classes of
// the class registry (plat::ole::InsertableClasses, the framework's own
// among them) to be made as new objects. Under the modal responder
// (ExpectInsertObject, answered with Choose(ProgID) or Answer(IDCANCEL)) no
// window shows.
class PLAT_API COleInsertDialog {
 public:
  enum Selection { createNewItem = 0, insertFromFile = 1, linkToFile = 2 };
  explicit COleInsertDialog(DWORD flags = IOF_SELECTCREATENEW, CWnd* parent = nullptr);
  virtual ~COleInsertDialog();
  // IDOK with a class chosen; IDCANCEL when cancelled or when the answer
  // names a class that is not offered.
  virtual INT_PTR DoModal();
  UINT GetSelectionType() const { return createNewItem; }
  REFCLSID GetClassID() const { return clsid_; }
  CString GetProgID() const { return progId_; }
  DWORD GetFlags() const { return flags_; }
  // Makes the chosen object in the item (CreateNewItem); FALSE when nothing
  // was chosen or the class cannot make one.
  BOOL CreateItem(COleClientItem* item);

 private:
  DWORD flags_;
  CWnd* parent_;
  CLSID clsid_{};
  CString progId_;
  bool chosen_ = false;
};

namespace plat::ui {
// The framework's own insertable classes ("Tamber.Note", "Tamber.Sketch"):
// registered when the first insert-object dialog is made; again on this call.
PLAT_API void RegisterStandardInsertables();
// Whether the window is where its top-level window's keyboard focus is (or
// goes when that window becomes active).
PLAT_API bool IsFocusWindow(const CWnd* window);
}  // namespace plat::ui
