// The context menu: built by asking its window for entries, then shown; the
// chosen entry arrives at the window as a command (OnCommand with its id).
#pragma once

#include "plat/api.h"

#include <functional>

#include "plat/ui/cmenu.h"
#include "plat/ui/collections.h"
#include "plat/ui/cwnd.h"

class PLAT_API QvxcRightMenu {
 public:
  // A window that adds entries when its context menu is built answers the
  // registered message RM_ADD_TO_MENU (wParam: the QvxcRightMenu*).
  class PLAT_API Client {
   public:
    virtual ~Client() = default;
    virtual LRESULT OnRmAddToMenu(WPARAM wParam, LPARAM lParam) = 0;
  };
  static const UINT RM_ADD_TO_MENU;

  // Builds the menu for the window and shows it at the point (screen
  // coordinates); the chosen command goes to the window.
  QvxcRightMenu(UINT flags, CPoint point, CWnd* window);
  virtual ~QvxcRightMenu() = default;

  void AppendMenuItem(UINT id, LPCTSTR text);
  void AppendSeparator();
  // Appends the entries (id 0: a separator).
  void AppendMenuList(const CStringArray& texts, const CUIntArray& ids);
  // Inserts the entries into a menu before the position.
  static void InsertMenuList(CMenu* menu, UINT position, const CStringArray& texts, const CUIntArray& ids);
  CMenu* GetMenu() { return &menu_; }
  UINT GetChosen() const { return chosen_; }

 private:
  CMenu menu_;
  UINT chosen_ = 0;
};

namespace plat::admin {
// Chooses from context menus while it lives (tests): given the built menu,
// answers the command id chosen, 0 for none.
class PLAT_API MenuChooser {
 public:
  explicit MenuChooser(std::function<UINT(const CMenu&)> fn);
  ~MenuChooser();
  MenuChooser(const MenuChooser&) = delete;
  MenuChooser& operator=(const MenuChooser&) = delete;

 private:
  std::function<UINT(const CMenu&)> prev_;
};
}  // namespace plat::admin
