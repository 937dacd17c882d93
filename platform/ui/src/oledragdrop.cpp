// Data objects, data sources, drop targets and the drag loop.
#include "plat/ui/oledragdrop.h"

#include <cstring>

#include "plat/ui/trace.h"

namespace {
std::map<const CWnd*, COleDropTarget*>& Targets() {
  static auto* m = new std::map<const CWnd*, COleDropTarget*>;
  return *m;
}
plat::ui::DragLoopFn& Loop() {
  static auto* f = new plat::ui::DragLoopFn;
  return *f;
}
HGLOBAL CopyBlock(HGLOBAL h) {
  size_t n = GlobalSize(h);
  if (!n) return nullptr;
  HGLOBAL c = GlobalAlloc(GHND, n);
  void* d = GlobalLock(c);
  void* s = GlobalLock(h);
  if (d && s) std::memcpy(d, s, n);
  GlobalUnlock(h);
  GlobalUnlock(c);
  return c;
}
}  // namespace

COleDataObject::~COleDataObject() {
  for (auto& [f, h] : copies_) GlobalFree(h);
}

BOOL COleDataObject::AttachClipboard() {
  source_ = nullptr;
  for (auto& [f, h] : copies_) GlobalFree(h);
  copies_.clear();
  if (!OpenClipboard(nullptr)) return FALSE;
  // Every registered format from 0xC000 that the clipboard holds.
  for (UINT f = 0xC000; f < 0xC400; ++f)
    if (HGLOBAL h = GetClipboardData(f)) copies_[f] = CopyBlock(h);
  CloseClipboard();
  return TRUE;
}

BOOL COleDataObject::IsDataAvailable(UINT format) const {
  if (source_) return source_->GetCached(format) != nullptr;
  return copies_.count(format) > 0;
}

HGLOBAL COleDataObject::GetGlobalData(UINT format) {
  if (source_) return source_->GetCached(format);
  auto it = copies_.find(format);
  return it == copies_.end() ? nullptr : it->second;
}

COleDataSource::~COleDataSource() {
  for (auto& [f, h] : blocks_) GlobalFree(h);
}

void COleDataSource::CacheGlobalData(UINT format, HGLOBAL block) {
  auto it = blocks_.find(format);
  if (it != blocks_.end() && it->second != block) GlobalFree(it->second);
  blocks_[format] = block;
}

HGLOBAL COleDataSource::GetCached(UINT format) const {
  auto it = blocks_.find(format);
  return it == blocks_.end() ? nullptr : it->second;
}

DROPEFFECT COleDataSource::DoDragDrop(DROPEFFECT allowed) {
  COleDataObject data;
  data.Attach(this);
  if (!Loop()) {
    plat::ui::Trace("DoDragDrop: no drag loop, the drag ends at once");
    return DROPEFFECT_NONE;
  }
  return Loop()(data, allowed);
}

COleDropTarget::~COleDropTarget() { Revoke(); }

BOOL COleDropTarget::Register(CWnd* window) {
  if (!window || Targets().count(window)) return FALSE;
  Revoke();
  window_ = window;
  Targets()[window] = this;
  return TRUE;
}

void COleDropTarget::Revoke() {
  if (window_) Targets().erase(window_);
  window_ = nullptr;
}

DROPEFFECT COleDropTarget::OnDragEnter(CWnd* w, COleDataObject* d, DWORD k, CPoint p) { return OnDragOver(w, d, k, p); }
DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
void COleDropTarget::OnDragLeave(CWnd*) {}
BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint) { return FALSE; }
DROPEFFECT COleDropTarget::OnDragScroll(CWnd*, DWORD, CPoint) { return DROPEFFECT_NONE; }

namespace plat::ui {

COleDropTarget* FindDropTarget(const CWnd* window) {
  auto it = Targets().find(window);
  return it == Targets().end() ? nullptr : it->second;
}

DragLoop::DragLoop(DragLoopFn fn) : prev_(std::move(Loop())) { Loop() = std::move(fn); }
DragLoop::~DragLoop() { Loop() = std::move(prev_); }

DROPEFFECT DeliverDragOver(CWnd* window, COleDataObject& data, DWORD keyState, CPoint point) {
  COleDropTarget* t = FindDropTarget(window);
  if (!t) return DROPEFFECT_NONE;
  DROPEFFECT e = t->OnDragEnter(window, &data, keyState, point);
  t->OnDragLeave(window);
  return e;
}

DROPEFFECT DeliverDrop(CWnd* window, COleDataObject& data, DWORD keyState, CPoint point) {
  COleDropTarget* t = FindDropTarget(window);
  if (!t) return DROPEFFECT_NONE;
  DROPEFFECT e = t->OnDragEnter(window, &data, keyState, point);
  if (e == DROPEFFECT_NONE) {
    t->OnDragLeave(window);
    return DROPEFFECT_NONE;
  }
  return t->OnDrop(window, &data, e, point) ? e : DROPEFFECT_NONE;
}

}  // namespace plat::ui
