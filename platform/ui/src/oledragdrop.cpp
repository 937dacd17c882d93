// Data objects, data sources, drop targets and the drag loop.
#include "plat/ui/oledragdrop.h"

#include <algorithm>
#include <cstring>

#include "plat/ui/trace.h"

namespace {
// Allocated once and never destroyed, so a drop target with static lifetime can still revoke
// itself while the program exits.
std::map<const CWnd*, COleDropTarget*>& Targets() {
  static auto* m = new std::map<const CWnd*, COleDropTarget*>;
  return *m;
}
plat::ui::DragLoopFn& Loop() {
  static auto* f = new plat::ui::DragLoopFn;
  return *f;
}
plat::ui::SystemDragFn& SystemLoop() {
  static auto* f = new plat::ui::SystemDragFn;
  return *f;
}
// Returns a new block that the caller owns, or null when the source has size 0.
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

// The drop handle is a pointer to a vector of file names. Index 0xFFFFFFFF asks for the count.
// Without a buffer the result is the name's length without its terminator, so a caller needs one
// byte more. With max 4, "a.txt" is cut to "a.t" and 3 is returned.
UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT max) {
  auto* names = static_cast<std::vector<std::string>*>(drop);
  if (!names) return 0;
  if (index == 0xFFFFFFFFu) return UINT(names->size());
  if (index >= names->size()) return 0;
  const std::string& n = (*names)[index];
  if (!buffer || max == 0) return UINT(n.size());
  size_t k = std::min(n.size(), size_t(max - 1));
  std::memcpy(buffer, n.data(), k);
  buffer[k] = 0;
  return UINT(k);
}

// Frees the name list itself, so the handle must not be used or finished again.
void DragFinish(HDROP drop) { delete static_cast<std::vector<std::string>*>(drop); }

// The copied blocks belong to this object. The attached source does not and must outlive its use
// here.
COleDataObject::~COleDataObject() {
  for (auto& [f, h] : copies_) GlobalFree(h);
}

// The moved-from object is emptied so that each block is freed by one owner only.
COleDataObject::COleDataObject(COleDataObject&& o) noexcept : source_(o.source_), copies_(std::move(o.copies_)) {
  o.source_ = nullptr;
  o.copies_.clear();
}

COleDataObject& COleDataObject::operator=(COleDataObject&& o) noexcept {
  // Without this test, self-assignment would free the blocks and then go on using them.
  if (this != &o) {
    for (auto& [f, h] : copies_) GlobalFree(h);
    source_ = o.source_;
    copies_ = std::move(o.copies_);
    o.source_ = nullptr;
    o.copies_.clear();
  }
  return *this;
}

// Replaces what the format held before. Empty bytes therefore remove the format.
void COleDataObject::plat_SetData(UINT format, const std::string& bytes) {
  auto it = copies_.find(format);
  if (it != copies_.end()) {
    GlobalFree(it->second);
    copies_.erase(it);
  }
  if (bytes.empty()) return;  // no block of size 0
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (!h) return;
  std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
  GlobalUnlock(h);
  copies_[format] = h;
}

// Formats of the attached source come first, then own copies that the source did not list, so no
// format appears twice.
std::vector<UINT> COleDataObject::plat_Formats() const {
  std::vector<UINT> out;
  if (source_) out = source_->plat_Formats();
  for (auto& [f, h] : copies_)
    if (std::find(out.begin(), out.end(), f) == out.end()) out.push_back(f);
  return out;
}

BOOL COleDataObject::AttachClipboard() {
  // The old contents go before the clipboard is opened, so a failed open leaves the object empty
  // instead of holding stale data.
  source_ = nullptr;
  for (auto& [f, h] : copies_) GlobalFree(h);
  copies_.clear();
  if (!OpenClipboard(nullptr)) return FALSE;
  // Every registered format from 0xC000 that the clipboard holds.
  for (UINT f = 0xC000; f < 0xC400; ++f)
    if (HGLOBAL h = GetClipboardData(f)) copies_[f] = CopyBlock(h);
  // The blocks were copied because the clipboard keeps ownership of its handles, which may be gone
  // once another program changes it.
  CloseClipboard();
  return TRUE;
}

BOOL COleDataObject::IsDataAvailable(UINT format) const { return GetGlobalData(format) != nullptr; }

// The attached source wins over an own copy of the same format. The handle stays owned by
// whichever held it, so the caller must not free it.
HGLOBAL COleDataObject::GetGlobalData(UINT format) const {
  if (source_)
    if (HGLOBAL h = source_->GetCached(format)) return h;
  auto it = copies_.find(format);
  return it == copies_.end() ? nullptr : it->second;
}

COleDataSource::~COleDataSource() {
  for (auto& [f, h] : blocks_) GlobalFree(h);
}

// Takes ownership of the block. The one it replaces is freed, unless the same handle is cached
// again, which would otherwise leave a freed handle in the map.
void COleDataSource::CacheGlobalData(UINT format, HGLOBAL block) {
  auto it = blocks_.find(format);
  if (it != blocks_.end() && it->second != block) GlobalFree(it->second);
  blocks_[format] = block;
}

HGLOBAL COleDataSource::GetCached(UINT format) const {
  auto it = blocks_.find(format);
  return it == blocks_.end() ? nullptr : it->second;
}

std::vector<UINT> COleDataSource::plat_Formats() const {
  std::vector<UINT> out;
  for (auto& [f, h] : blocks_)
    if (h) out.push_back(f);
  return out;
}

// An installed drag loop takes precedence over the system one, and with neither the drag ends with
// no effect. The data object lives on this stack frame, so a loop must not keep a reference to it
// after returning.
DROPEFFECT COleDataSource::DoDragDrop(DROPEFFECT allowed, LPCRECT startRect) {
  COleDataObject data;
  data.Attach(this);
  if (Loop()) return Loop()(data, allowed);
  if (SystemLoop()) return SystemLoop()(data, allowed, startRect);
  plat::ui::Trace("DoDragDrop: no drag loop, the drag ends at once");
  return DROPEFFECT_NONE;
}

COleDropTarget::~COleDropTarget() { Revoke(); }

BOOL COleDropTarget::Register(CWnd* window) {
  // Refuses a window that already has a target, even this one. The test comes before Revoke, so a
  // refused call leaves the current registration in place.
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

namespace {
// Sites are not owned. Whoever set one must clear it with SetDropSite(window, nullptr) before the
// site is destroyed.
std::map<const CWnd*, plat::ui::DropSite*>& Sites() {
  static auto* m = new std::map<const CWnd*, plat::ui::DropSite*>;
  return *m;
}
plat::ui::DropSite* SiteOf(CWnd* w) {
  auto it = Sites().find(w);
  return it == Sites().end() ? nullptr : it->second;
}
}  // namespace

DROPEFFECT COleDropTarget::OnDragEnter(CWnd* w, COleDataObject* d, DWORD k, CPoint p) {
  if (auto* site = SiteOf(w)) return site->OnDragEnter(d, k, p);
  // Without a site, entering is answered like moving over the window.
  return OnDragOver(w, d, k, p);
}
DROPEFFECT COleDropTarget::OnDragOver(CWnd* w, COleDataObject* d, DWORD k, CPoint p) {
  if (auto* site = SiteOf(w)) return site->OnDragOver(d, k, p);
  return DROPEFFECT_NONE;
}
void COleDropTarget::OnDragLeave(CWnd* w) {
  if (auto* site = SiteOf(w)) site->OnDragLeave();
}
BOOL COleDropTarget::OnDrop(CWnd* w, COleDataObject* d, DROPEFFECT e, CPoint p) {
  if (auto* site = SiteOf(w)) return site->OnDrop(d, e, p);
  return FALSE;
}
DROPEFFECT COleDropTarget::OnDragScroll(CWnd*, DWORD, CPoint) { return DROPEFFECT_NONE; }

namespace plat::ui {

COleDropTarget* FindDropTarget(const CWnd* window) {
  auto it = Targets().find(window);
  return it == Targets().end() ? nullptr : it->second;
}

void SetDragDropHook(std::function<DROPEFFECT(const COleDataObject&, DROPEFFECT)> hook) {
  // An empty hook has to clear the loop. Wrapped in the lambda it would look like a loop to
  // DoDragDrop and throw when called.
  if (!hook) {
    Loop() = nullptr;
    return;
  }
  Loop() = [hook = std::move(hook)](COleDataObject& data, DROPEFFECT allowed) { return hook(data, allowed); };
}

void SetDropSite(const CWnd* window, DropSite* site) {
  if (site)
    Sites()[window] = site;
  else
    Sites().erase(window);
}

void SetSystemDragLoop(SystemDragFn fn) { SystemLoop() = std::move(fn); }

// Holds the previous loop and puts it back on destruction, so nested DragLoop objects must end in
// reverse order.
DragLoop::DragLoop(DragLoopFn fn) : prev_(std::move(Loop())) { Loop() = std::move(fn); }
DragLoop::~DragLoop() { Loop() = std::move(prev_); }

// Asks the target for its effect and then leaves at once, so the target is not left in the middle
// of a drag.
DROPEFFECT DeliverDragOver(CWnd* window, COleDataObject& data, DWORD keyState, CPoint point) {
  COleDropTarget* t = FindDropTarget(window);
  if (!t) return DROPEFFECT_NONE;
  DROPEFFECT e = t->OnDragEnter(window, &data, keyState, point);
  t->OnDragLeave(window);
  return e;
}

// The effect chosen on entry is passed to OnDrop and returned if the drop succeeds. OnDragLeave is
// sent just for a refused drag; otherwise OnDrop ends it.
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
