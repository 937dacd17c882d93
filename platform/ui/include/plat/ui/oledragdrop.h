// Drag and drop of clipboard-format data, and files dropped from the shell.
//
// A data source holds global blocks by format and owns them. DoDragDrop runs
// the drag loop: one a test installs (plat::ui::DragLoop, SetDragDropHook),
// else the window system's, which delivers the drag to a window's drop target.
// A drop target registered for a window with a DropSite (every view) hands
// the drag to the window's own OnDragEnter, OnDragOver, OnDragLeave, OnDrop.
#pragma once

#include "plat/api.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "plat/ui/clipboard.h"
#include "plat/ui/cwnd.h"

typedef DWORD DROPEFFECT;
#define DROPEFFECT_NONE 0u
#define DROPEFFECT_COPY 1u
#define DROPEFFECT_MOVE 2u
#define DROPEFFECT_LINK 4u
#define DROPEFFECT_SCROLL 0x80000000u

class COleDataSource;
typedef void* HDROP;

// Dropped files: DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0) counts them;
// otherwise copies name i (at most max - 1 bytes and a NUL) and answers its
// length (the whole length when buffer is null).
PLAT_API UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT max);
PLAT_API void DragFinish(HDROP drop);

// The data of a drag or of the clipboard as the receiver sees it.
class PLAT_API COleDataObject {
 public:
  COleDataObject() = default;
  COleDataObject(COleDataObject&& other) noexcept;
  COleDataObject& operator=(COleDataObject&& other) noexcept;
  COleDataObject(const COleDataObject&) = delete;
  COleDataObject& operator=(const COleDataObject&) = delete;
  void Attach(COleDataSource* source) { source_ = source; }
  // Reads the clipboard's blocks (a copy of each, owned by this object).
  BOOL AttachClipboard();
  ~COleDataObject();
  BOOL IsDataAvailable(UINT format) const;
  // A block the object keeps owning; null when the format is not there.
  HGLOBAL GetGlobalData(UINT format) const;
  // Data that came from outside (a drop of the window system, tests): a copy
  // of the bytes in a block of that format owned by this object.
  void plat_SetData(UINT format, const std::string& bytes);
  // The formats the object offers.
  std::vector<UINT> plat_Formats() const;

 private:
  COleDataSource* source_ = nullptr;
  std::map<UINT, HGLOBAL> copies_;
};

class PLAT_API COleDataSource {
 public:
  COleDataSource() = default;
  virtual ~COleDataSource();
  COleDataSource(const COleDataSource&) = delete;
  COleDataSource& operator=(const COleDataSource&) = delete;
  // Takes the block (a block of that format given before is freed).
  void CacheGlobalData(UINT format, HGLOBAL block);
  HGLOBAL GetCached(UINT format) const;
  std::vector<UINT> plat_Formats() const;
  // Runs the drag; with the window system's loop it starts only when the
  // mouse leaves startRect (screen coordinates). The effect the target chose,
  // DROPEFFECT_NONE when dropped nowhere.
  DROPEFFECT DoDragDrop(DROPEFFECT allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK,
                        LPCRECT startRect = nullptr);

 private:
  std::map<UINT, HGLOBAL> blocks_;
};

class PLAT_API COleDropTarget {
 public:
  COleDropTarget() = default;
  virtual ~COleDropTarget();
  COleDropTarget(const COleDropTarget&) = delete;
  COleDropTarget& operator=(const COleDropTarget&) = delete;
  BOOL Register(CWnd* window);
  void Revoke();
  CWnd* GetWindow() const { return window_; }

  // The framework's enter asks OnDragOver. On a DropSite window the drag
  // goes to the window's handlers; elsewhere nothing is accepted.
  virtual DROPEFFECT OnDragEnter(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point);
  virtual DROPEFFECT OnDragOver(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point);
  virtual void OnDragLeave(CWnd* window);
  virtual BOOL OnDrop(CWnd* window, COleDataObject* data, DROPEFFECT effect, CPoint point);
  virtual DROPEFFECT OnDragScroll(CWnd* window, DWORD keyState, CPoint point);

 private:
  CWnd* window_ = nullptr;
};

namespace plat::ui {
// A window that answers drags itself once a COleDropTarget is registered for it.
class PLAT_API DropSite {
 public:
  virtual ~DropSite() = default;
  virtual DROPEFFECT OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point) {
    (void)data, (void)keyState, (void)point;
    return DROPEFFECT_NONE;
  }
  virtual DROPEFFECT OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) {
    return OnDragEnter(data, keyState, point);
  }
  virtual void OnDragLeave() {}
  virtual BOOL OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point) {
    (void)data, (void)effect, (void)point;
    return FALSE;
  }
};

// Names the DropSite of a window (null: none); views name themselves.
PLAT_API void SetDropSite(const CWnd* window, DropSite* site);

// The drop target registered for a window, or null.
PLAT_API COleDropTarget* FindDropTarget(const CWnd* window);
// What the drag loop is asked to do: run the drag of data with the effects allowed.
using DragLoopFn = std::function<DROPEFFECT(COleDataObject& data, DROPEFFECT allowed)>;
// Installs a drag loop while it lives (the previous one comes back).
class PLAT_API DragLoop {
 public:
  explicit DragLoop(DragLoopFn fn);
  ~DragLoop();
  DragLoop(const DragLoop&) = delete;
  DragLoop& operator=(const DragLoop&) = delete;

 private:
  DragLoopFn prev_;
};
// Carries a drag over a window at a point and drops it there (when the drop
// target offered an effect): the effect dropped, DROPEFFECT_NONE when refused.
PLAT_API DROPEFFECT DeliverDrop(CWnd* window, COleDataObject& data, DWORD keyState, CPoint point);
// Only the drag-over answer (nothing is dropped).
PLAT_API DROPEFFECT DeliverDragOver(CWnd* window, COleDataObject& data, DWORD keyState, CPoint point);

// A drag loop as a hook (null removes it): while set, DoDragDrop hands the
// data to it and answers its effect.
PLAT_API void SetDragDropHook(std::function<DROPEFFECT(const COleDataObject&, DROPEFFECT)> hook);
// The window system's drag loop (the window layer installs it).
using SystemDragFn = std::function<DROPEFFECT(COleDataObject& data, DROPEFFECT allowed, LPCRECT startRect)>;
PLAT_API void SetSystemDragLoop(SystemDragFn fn);

// The window layer's: drops data on a window as the window system does
// (enter, then drop); the effect accepted, DROPEFFECT_NONE when refused.
PLAT_API DROPEFFECT DropOn(CWnd* target, const COleDataObject& data);
// Drops files from the shell on a window; whether it took them.
PLAT_API bool DropFilesOn(CWnd* target, const std::vector<std::string>& paths);
// Calls fn when the left button goes down (after the control's own handling,
// which selects a list's line) or up on the window.
PLAT_API void OnLeftButton(CWnd* window, std::function<void(bool down, UINT flags, CPoint point)> fn);
// Presses and releases the left button over a list's item (tests).
PLAT_API bool ClickListItem(CWnd* list, int index, bool doubleClick = false);
}  // namespace plat::ui
