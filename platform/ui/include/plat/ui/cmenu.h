// Menus as lists of entries, and the command-update object of a menu entry.
#pragma once

#include "plat/api.h"

#include <string>
#include <vector>

#include "plat/ui/cstring.h"
#include "plat/ui/types.h"

#define MF_STRING 0x0000u
#define MF_GRAYED 0x0001u
#define MF_DISABLED 0x0002u
#define MF_CHECKED 0x0008u
#define MF_POPUP 0x0010u
#define MF_SEPARATOR 0x0800u
#define MF_BYCOMMAND 0x0000u
#define MF_BYPOSITION 0x0400u
#define TPM_LEFTALIGN 0x0000u
#define TPM_RIGHTBUTTON 0x0002u

class PLAT_API CMenu {
 public:
  struct Item {
    UINT flags = 0;
    UINT id = 0;
    CString text;
  };
  CMenu() = default;
  virtual ~CMenu() = default;
  BOOL CreatePopupMenu();
  BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCTSTR text = nullptr);
  // Inserts before the entry at that position (MF_BYPOSITION); at the end when past it.
  BOOL InsertMenu(UINT position, UINT flags, UINT_PTR id = 0, LPCTSTR text = nullptr);
  BOOL DeleteMenu(UINT position, UINT flags);
  int GetMenuItemCount() const { return int(items_.size()); }
  // 0 for a separator, -1 outside.
  UINT GetMenuItemID(int position) const;
  int GetMenuString(UINT idOrPosition, CString& text, UINT flags) const;
  UINT GetMenuState(UINT idOrPosition, UINT flags) const;
  const std::vector<Item>& Items() const { return items_; }

 private:
  int Find(UINT idOrPosition, UINT flags) const;
  std::vector<Item> items_;
};

// What a command's update handler sets; this one records it.
class PLAT_API CCmdUI {
 public:
  CCmdUI() = default;
  explicit CCmdUI(UINT id) : m_nID(id) {}
  virtual ~CCmdUI() = default;
  virtual void Enable(BOOL on = TRUE) { enabled = on; }
  virtual void SetCheck(int check = 1) { checked = check; }
  virtual void SetRadio(BOOL on = TRUE) { radio = on; }
  virtual void SetText(LPCTSTR text) { this->text = text; }
  UINT m_nID = 0;
  BOOL enabled = TRUE;
  int checked = 0;
  BOOL radio = FALSE;
  CString text;
};

// Sounds the warning beep (recorded: plat::ui::BeepCount).
PLAT_API BOOL MessageBeep(UINT type);

namespace plat::ui {
PLAT_API int BeepCount();
PLAT_API UINT LastBeep();
}  // namespace plat::ui
