// The context menu.
#include "plat/admin/qvxcrightmenu.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>

#include "plat/ui/clipboard.h"
#include "plat/ui/modalresponder.h"
#include "plat/ui/trace.h"

namespace {
// The function object is never freed, so it stays usable while other statics are being destroyed
// at exit.
std::function<UINT(const CMenu&)>& Chooser() {
  static auto* f = new std::function<UINT(const CMenu&)>;
  return *f;
}

// Returns the chosen id, or 0 for no choice. An installed chooser comes first; with a modal
// responder but no chooser the call is reported as a failure, and without a QApplication no menu
// can be made.
UINT ShowMenu(const CMenu& menu, CPoint point) {
  if (Chooser()) return Chooser()(menu);
  if (plat::ui::ModalResponder::Instance().Installed()) {
    plat::ui::ModalResponder::Instance().Fail("a context menu was shown with no chooser");
    return 0;
  }
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return 0;
  QMenu q;
  for (const auto& it : menu.Items()) {
    if (it.flags & MF_SEPARATOR) {
      q.addSeparator();
      continue;
    }
    QAction* a = q.addAction(QString::fromUtf8(it.text.GetString()));
    a->setData(it.id);
    a->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
  }
  QAction* chosen = q.exec(QPoint(point.x, point.y));
  return chosen ? chosen->data().toUInt() : 0;
}
}  // namespace

const UINT QvxcRightMenu::RM_ADD_TO_MENU = RegisterClipboardFormat("QvxcRightMenu RM_ADD_TO_MENU");

// The constructor does the whole job: the window adds its entries, the menu is shown, and the
// choice is sent to the window before the constructor returns. If nothing was added, no menu
// appears.
QvxcRightMenu::QvxcRightMenu(UINT, CPoint point, CWnd* window) {
  menu_.CreatePopupMenu();
  if (auto* c = dynamic_cast<Client*>(window)) c->OnRmAddToMenu(WPARAM(this), 0);
  if (!menu_.GetMenuItemCount()) return;
  chosen_ = ShowMenu(menu_, point);
  if (chosen_ && window) window->OnCommand(MAKEWPARAM(chosen_, 0), 0);
}

void QvxcRightMenu::AppendMenuItem(UINT id, LPCTSTR text) { menu_.AppendMenu(MF_STRING, id, text); }
void QvxcRightMenu::AppendSeparator() { menu_.AppendMenu(MF_SEPARATOR); }

void QvxcRightMenu::AppendMenuList(const CStringArray& texts, const CUIntArray& ids) {
  InsertMenuList(&menu_, UINT(menu_.GetMenuItemCount()), texts, ids);
}

// The ids set the count; an id of 0 makes a separator and a missing text is left empty. Ids 5, 0,
// 7 at position 2 put item 5 at 2, a separator at 3 and item 7 at 4.
void QvxcRightMenu::InsertMenuList(CMenu* menu, UINT position, const CStringArray& texts, const CUIntArray& ids) {
  if (!menu) return;
  int n = ids.GetSize();
  for (int i = 0; i < n; ++i) {
    UINT id = ids.GetAt(i);
    CString text = i < texts.GetSize() ? texts.GetAt(i) : CString();
    if (id == 0)
      menu->InsertMenu(position + UINT(i), MF_BYPOSITION | MF_SEPARATOR);
    else
      menu->InsertMenu(position + UINT(i), MF_BYPOSITION | MF_STRING, id, text);
  }
}

namespace plat::admin {
// The earlier chooser is kept and put back by the destructor, so nested choosers must end in
// reverse order.
MenuChooser::MenuChooser(std::function<UINT(const CMenu&)> fn) : prev_(std::move(Chooser())) {
  Chooser() = std::move(fn);
}
MenuChooser::~MenuChooser() { Chooser() = std::move(prev_); }
}  // namespace plat::admin
