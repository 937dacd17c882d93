// Global memory and the in-process clipboard.
#include "plat/ui/clipboard.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "plat/ui/cstring.h"

namespace {

struct Block {
  // Sized once in GlobalAlloc and not resized afterwards, so a pointer from GlobalLock holds until
  // the block is freed, whatever the lock count.
  std::vector<unsigned char> bytes;
  int locks = 0;
};

struct State {
  std::mutex mu;
  // Keyed by the address of the Block itself. A handle is looked up here before it is used, so an
  // unknown one is refused rather than dereferenced.
  std::map<HGLOBAL, std::unique_ptr<Block>> blocks;
  std::map<std::string, UINT> formats;
  // A null value means the format was set and its block freed since, so finding the key does not
  // prove that there is data.
  std::map<UINT, HGLOBAL> clip;
  bool open = false;
};

State& St() {
  static State* s = new State;  // lives until the process ends
  return *s;
}

std::string Fold(const char* s) {
  std::string r(s ? s : "");
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return r;
}

// The caller must hold s.mu, which is not recursive. Erasing the entry destroys the Block; an
// absent handle is a no-op.
void FreeLocked(State& s, HGLOBAL h) { s.blocks.erase(h); }

}  // namespace

HGLOBAL GlobalAlloc(UINT, size_t bytes) {
  if (bytes == 0 || bytes > (size_t(1) << 30)) return nullptr;
  auto b = std::make_unique<Block>();
  b->bytes.assign(bytes, 0);  // always zeroed
  State& s = St();
  std::lock_guard<std::mutex> g(s.mu);
  // The handle must be taken before the move below, which leaves b empty.
  HGLOBAL h = reinterpret_cast<HGLOBAL>(b.get());
  s.blocks[h] = std::move(b);
  return h;
}

void* GlobalLock(HGLOBAL h) {
  State& s = St();
  std::lock_guard<std::mutex> g(s.mu);
  auto it = s.blocks.find(h);
  if (it == s.blocks.end()) return nullptr;
  ++it->second->locks;
  return it->second->bytes.data();
}

// FALSE also reports the last successful unlock: after two locks, the first call returns TRUE and
// the second FALSE.
BOOL GlobalUnlock(HGLOBAL h) {
  State& s = St();
  std::lock_guard<std::mutex> g(s.mu);
  auto it = s.blocks.find(h);
  if (it == s.blocks.end() || it->second->locks == 0) return FALSE;
  return --it->second->locks > 0;
}

// Returns null on success and the handle itself when it is unknown.
HGLOBAL GlobalFree(HGLOBAL h) {
  State& s = St();
  std::lock_guard<std::mutex> g(s.mu);
  if (!s.blocks.count(h)) return h;
  for (auto& [f, b] : s.clip)
    if (b == h) b = nullptr;  // never leave the clipboard a freed block
  FreeLocked(s, h);
  return nullptr;
}

size_t GlobalSize(HGLOBAL h) {
  State& s = St();
  std::lock_guard<std::mutex> g(s.mu);
  auto it = s.blocks.find(h);
  return it == s.blocks.end() ? 0 : it->second->bytes.size();
}

UINT RegisterClipboardFormat(LPCTSTR name) {
  if (!name || !*name) return 0;
  State& s = St();
  std::lock_guard<std::mutex> g(s.mu);
  // Names match without regard to ASCII case. The first gets 0xC000, the next 0xC001; for a known
  // name emplace changes nothing and the old id comes back. Entries are not removed, so a
  // size-based id does not repeat.
  auto [it, added] = s.formats.emplace(Fold(name), UINT(0xC000 + s.formats.size()));
  return it->second;
}

BOOL OpenClipboard(CWnd*) {
  State& s = St();
  std::lock_guard<std::mutex> g(s.mu);
  if (s.open) return FALSE;
  s.open = true;
  return TRUE;
}

BOOL CloseClipboard() {
  State& s = St();
  std::lock_guard<std::mutex> g(s.mu);
  if (!s.open) return FALSE;
  s.open = false;
  return TRUE;
}

BOOL EmptyClipboard() {
  State& s = St();
  std::lock_guard<std::mutex> g(s.mu);
  if (!s.open) return FALSE;
  for (auto& [f, b] : s.clip)
    if (b) FreeLocked(s, b);
  s.clip.clear();
  return TRUE;
}

HGLOBAL SetClipboardData(UINT format, HGLOBAL h) {
  State& s = St();
  std::lock_guard<std::mutex> g(s.mu);
  if (!s.open || format == 0 || !s.blocks.count(h)) return nullptr;
  auto it = s.clip.find(format);
  // On success the clipboard owns h and frees the block it replaces. Setting the same handle again
  // must not free it, hence the comparison.
  if (it != s.clip.end() && it->second && it->second != h) FreeLocked(s, it->second);
  s.clip[format] = h;
  return h;
}

HGLOBAL GetClipboardData(UINT format) {
  State& s = St();
  std::lock_guard<std::mutex> g(s.mu);
  if (!s.open) return nullptr;
  auto it = s.clip.find(format);
  return it == s.clip.end() ? nullptr : it->second;
}

namespace {
std::function<bool()>& SystemHasText() {
  static auto* f = new std::function<bool()>;
  return *f;
}
}  // namespace

BOOL IsClipboardFormatAvailable(UINT format) {
  {
    State& s = St();
    std::lock_guard<std::mutex> g(s.mu);
    auto it = s.clip.find(format);
    // The inner scope releases the mutex before the hook runs, so the hook may call clipboard
    // functions without deadlock. The clipboard need not be open.
    if (it != s.clip.end() && it->second != nullptr) return TRUE;
  }
  return format == CF_TEXT && SystemHasText() && SystemHasText()();
}

namespace plat::ui {
void SetSystemClipboardHasText(std::function<bool()> fn) { SystemHasText() = std::move(fn); }

size_t LiveGlobalBlocks() {
  State& s = St();
  std::lock_guard<std::mutex> g(s.mu);
  return s.blocks.size();
}
}  // namespace plat::ui
