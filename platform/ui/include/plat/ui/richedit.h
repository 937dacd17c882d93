// The rich-edit control (plain text with CR LF line ends outside), fonts, the
// clipboard test, global memory blocks, and drag and drop: data sources,
// data objects, drop targets and files dropped from the shell.
#pragma once

#include "plat/api.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "plat/ui/controls.h"
#include "plat/ui/cwnd.h"

#define ES_MULTILINE 0x0004u
#define ES_AUTOVSCROLL 0x0040u
#define ES_AUTOHSCROLL 0x0080u
#define ES_READONLY 0x0800u
#define ES_WANTRETURN 0x1000u

#define DLGC_WANTARROWS 0x0001u
#define DLGC_WANTTAB 0x0002u
#define DLGC_WANTALLKEYS 0x0004u
#define DLGC_HASSETSEL 0x0008u
#define DLGC_WANTCHARS 0x0080u

#define CF_TEXT 1
#define MK_LBUTTON 0x0001u

#define GMEM_MOVEABLE 0x0002u
#define GMEM_SHARE 0x2000u
#define GMEM_DDESHARE GMEM_SHARE

typedef unsigned long DROPEFFECT;
#define DROPEFFECT_NONE 0
#define DROPEFFECT_COPY 1
#define DROPEFFECT_MOVE 2

typedef void* HGLOBAL;
typedef void* HDROP;

class PLAT_API CFont : public CObject {
 public:
  CFont();
  ~CFont() override;
  // The system's fixed-pitch face at that size in tenths of a point.
  BOOL CreateFixedPitchFont(int pointSizeTenths);
  bool IsFixedPitch() const { return fixed_; }
  int PointSizeTenths() const { return size_; }

 private:
  bool fixed_ = false;
  int size_ = 0;
};

class PLAT_API CRichEditCtrl : public CEdit {
 public:
  CRichEditCtrl();
  ~CRichEditCtrl() override;
  // A child control of parent over rect, its notifications (EN_SETFOCUS,
  // EN_CHANGE) sent to parent; reached from parent by id.
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  void LimitText(long max);
  long GetLimitText() const { return limit_; }
  // The text's length in bytes, line ends counted as CR LF.
  long GetTextLength() const;
  void SetFont(CFont* font, BOOL redraw = TRUE);
  // Puts the control on top of its siblings (no move, no size).
  void BringToTop();
  // The dialog code the control answers; with DLGC_WANTTAB, Tab (and
  // Ctrl+Tab) type a tab, otherwise Tab moves the focus.
  virtual UINT OnGetDlgCode();
  // Types a key as the user would (tests): Tab with or without Ctrl, text.
  void plat_TypeTab(bool ctrl);
  bool HasFocusNow() const;

 private:
  long limit_ = 32767;
};

// Global memory blocks (the drag data).
PLAT_API HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
PLAT_API void* GlobalLock(HGLOBAL h);
PLAT_API BOOL GlobalUnlock(HGLOBAL h);
PLAT_API size_t GlobalSize(HGLOBAL h);
PLAT_API HGLOBAL GlobalFree(HGLOBAL h);

// The clipboard offers that format (CF_TEXT: plain text).
PLAT_API BOOL IsClipboardFormatAvailable(UINT format);

// Dropped files: DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0) counts them;
// otherwise copies name i (at most max − 1 bytes) and answers its length.
PLAT_API UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT max);
PLAT_API void DragFinish(HDROP drop);

// What a drop carries: blocks by clipboard format.
class PLAT_API COleDataObject {
 public:
  COleDataObject() = default;
  BOOL IsDataAvailable(UINT format) const { return data_.count(format) != 0; }
  // A new block with the data of that format (free it with GlobalFree); null when there is none.
  HGLOBAL GetGlobalData(UINT format) const;
  std::map<UINT, std::string> data_;
};

class PLAT_API COleDataSource : public CObject {
 public:
  COleDataSource();
  ~COleDataSource() override;
  // Offers the block (the source owns it from now on).
  void CacheGlobalData(UINT format, HGLOBAL block);
  // Runs the drag; it starts only when the mouse leaves startRect (screen
  // coordinates). The effect the target chose, DROPEFFECT_NONE when dropped nowhere.
  DROPEFFECT DoDragDrop(DROPEFFECT allowed = DROPEFFECT_COPY, LPCRECT startRect = nullptr);
  const COleDataObject& Data() const { return data_; }

 private:
  COleDataObject data_;
};

class CView;
class PLAT_API COleDropTarget : public CObject {
 public:
  COleDropTarget();
  ~COleDropTarget() override;
  // The view's OnDragEnter, OnDragOver, OnDragLeave and OnDrop answer drops on it.
  BOOL Register(CView* view);
  void Revoke();
  CView* View() const { return view_; }

 private:
  CView* view_ = nullptr;
};

namespace plat::ui {
// Drag and drop where no user moves a mouse: while a hook is set,
// DoDragDrop hands the data to it and answers its effect.
PLAT_API void SetDragDropHook(std::function<DROPEFFECT(const COleDataObject&, DROPEFFECT)> hook);
// Drops data on a window as the window system does (enter, then drop); the
// effect accepted, DROPEFFECT_NONE when the window takes no drops.
PLAT_API DROPEFFECT DropOn(CWnd* target, const COleDataObject& data);
// Calls fn when the left button goes down (after the control's own handling,
// which selects a list's line) or up on the window.
PLAT_API void OnLeftButton(CWnd* window, std::function<void(bool down, UINT flags, CPoint point)> fn);
// Presses and releases the left button over a list's item (tests).
PLAT_API bool ClickListItem(CWnd* list, int index, bool doubleClick = false);
// Drops files from the shell on a window.
PLAT_API bool DropFilesOn(CWnd* target, const std::vector<std::string>& paths);
}  // namespace plat::ui
