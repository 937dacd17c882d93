// Drag and drop of clipboard-format data between windows of this process.
//
// A data source holds global blocks by format and owns them. DoDragDrop runs
// the drag loop: the window system's, or the one a test installs with
// plat::ui::DragLoop, which delivers the drag to a window's drop target.
#pragma once

#include "plat/api.h"

#include <functional>
#include <map>

#include "plat/ui/clipboard.h"
#include "plat/ui/cwnd.h"

typedef DWORD DROPEFFECT;
#define DROPEFFECT_NONE 0u
#define DROPEFFECT_COPY 1u
#define DROPEFFECT_MOVE 2u
#define DROPEFFECT_LINK 4u
#define DROPEFFECT_SCROLL 0x80000000u

class COleDataSource;

// The data of a drag or of the clipboard as the receiver sees it.
class PLAT_API COleDataObject {
 public:
  COleDataObject() = default;
  void Attach(COleDataSource* source) { source_ = source; }
  // Reads the clipboard's blocks (a copy of each, owned by this object).
  BOOL AttachClipboard();
  ~COleDataObject();
  BOOL IsDataAvailable(UINT format) const;
  // A block the object keeps owning; null when the format is not there.
  HGLOBAL GetGlobalData(UINT format);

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
  DROPEFFECT DoDragDrop(DROPEFFECT allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);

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

  // The framework's enter asks OnDragOver.
  virtual DROPEFFECT OnDragEnter(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point);
  virtual DROPEFFECT OnDragOver(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point);
  virtual void OnDragLeave(CWnd* window);
  virtual BOOL OnDrop(CWnd* window, COleDataObject* data, DROPEFFECT effect, CPoint point);
  virtual DROPEFFECT OnDragScroll(CWnd* window, DWORD keyState, CPoint point);

 private:
  CWnd* window_ = nullptr;
};

namespace plat::ui {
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
}  // namespace plat::ui
