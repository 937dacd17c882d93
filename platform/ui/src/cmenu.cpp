// Menus as entry lists, and the recorded warning beep.
#include "plat/ui/cmenu.h"

#include <atomic>

#include "plat/ui/trace.h"

BOOL CMenu::CreatePopupMenu() {
  items_.clear();
  return TRUE;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, LPCTSTR text) {
  // The position equals the current size, which InsertMenu treats as past the end, so the entry
  // goes last.
  return InsertMenu(UINT(items_.size()), flags | MF_BYPOSITION, id, text);
}

BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR id, LPCTSTR text) {
  Item it;
  it.flags = flags & ~MF_BYPOSITION;
  // Separators get id 0 and no text, whatever the caller passed.
  it.id = (flags & MF_SEPARATOR) ? 0 : UINT(id);
  it.text = (flags & MF_SEPARATOR) ? "" : (text ? text : "");
  size_t at = items_.size();
  if (flags & MF_BYPOSITION) {
    if (position < items_.size()) at = position;
  } else {
    // Without MF_BYPOSITION, position is a command id and the new entry goes before the match. An
    // id that is not found appends instead of failing.
    int i = Find(position, MF_BYCOMMAND);
    if (i >= 0) at = size_t(i);
  }
  items_.insert(items_.begin() + long(at), it);
  return TRUE;
}

// Turns either form of address into an index, or -1. A position can hit a separator, but a command
// search skips them, so looking up id 0 does not match one by accident.
int CMenu::Find(UINT idOrPosition, UINT flags) const {
  if (flags & MF_BYPOSITION) return idOrPosition < items_.size() ? int(idOrPosition) : -1;
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].id == idOrPosition && !(items_[i].flags & MF_SEPARATOR)) return int(i);
  return -1;
}

BOOL CMenu::DeleteMenu(UINT position, UINT flags) {
  int i = Find(position, flags);
  if (i < 0) return FALSE;
  items_.erase(items_.begin() + i);
  return TRUE;
}

UINT CMenu::GetMenuItemID(int position) const {
  if (position < 0 || size_t(position) >= items_.size()) return UINT(-1);
  return items_[size_t(position)].id;
}

// A missing entry empties text and returns 0, the same result as an entry without text.
int CMenu::GetMenuString(UINT idOrPosition, CString& text, UINT flags) const {
  int i = Find(idOrPosition, flags);
  text = i < 0 ? CString() : items_[size_t(i)].text;
  return text.GetLength();
}

UINT CMenu::GetMenuState(UINT idOrPosition, UINT flags) const {
  int i = Find(idOrPosition, flags);
  // The failure value has all bits set, so compare with UINT(-1) before testing single flags.
  return i < 0 ? UINT(-1) : items_[size_t(i)].flags;
}

namespace {
std::atomic<int> g_beeps{0};
std::atomic<UINT> g_lastBeep{0};
}  // namespace

BOOL MessageBeep(UINT type) {
  ++g_beeps;
  g_lastBeep = type;
  plat::ui::Trace("MessageBeep " + std::to_string(type));
  return TRUE;
}

namespace plat::ui {
int BeepCount() { return g_beeps; }
UINT LastBeep() { return g_lastBeep; }
}  // namespace plat::ui
