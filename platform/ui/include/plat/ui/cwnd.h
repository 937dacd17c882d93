// Windows reached by numeric id. A CWnd stands for one widget of the window
// system; dialogs build their controls from templates and hand out CWnd
// objects for them. Control notifications arrive at OnCommand as
// MAKEWPARAM(id, code); plat::ui::OnNotify binds a handler to one of them.
#pragma once

#include "plat/api.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "plat/ui/cobject.h"
#include "plat/ui/cstring.h"
#include "plat/ui/types.h"

typedef void* HWND;

// Notification codes.
#define BN_CLICKED 0
#define BN_DOUBLECLICKED 5
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EN_MAXTEXT 0x0501
#define CBN_SELCHANGE 1
#define CBN_DBLCLK 2
#define CBN_SETFOCUS 3
#define CBN_KILLFOCUS 4
#define CBN_EDITCHANGE 5
#define CBN_EDITUPDATE 6
#define CBN_DROPDOWN 7
#define CBN_CLOSEUP 8
#define CBN_SELENDOK 9
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LB_ERR (-1)
#define CB_ERR (-1)
#define LB_OKAY 0
#define CB_OKAY 0

// ShowWindow commands.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOW 5
#define SW_SHOWNA 8

// Check states.
#define BST_UNCHECKED 0
#define BST_CHECKED 1
#define BST_INDETERMINATE 2

// Scroll codes for OnHScroll/OnVScroll.
#define SB_LINEUP 0
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGEDOWN 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_ENDSCROLL 8

namespace plat::ui {
struct WndImpl;
}

class CWnd;
class CFont;

namespace plat::ui {
// One thing drawn on a device context, as the context keeps it.
struct PLAT_API DrawOp {
  enum class Kind { Text, Rectangle, Picture, Item };
  Kind kind = Kind::Text;
  CRect rect;        // text: its origin and extent; the others: their rectangle
  std::string text;  // text: the text; picture: its name
  // "text 10 20 STAFF", "rectangle 0 0 5 5", "picture 0 0 5 5 qvrtop.bmp", "item 10 10 210 210".
  std::string Describe() const;
};
}  // namespace plat::ui

// A drawing context. Painting goes through the window it belongs to: drawing a
// picture or heading into a control shows it in that control.
class PLAT_API CDC {
 public:
  CDC() = default;
  explicit CDC(CWnd* window) : m_pWnd(window) {}
  virtual ~CDC() = default;
  CWnd* GetWindow() const { return m_pWnd; }
  // Width and height of one line of text in the window's font (count -1: the whole text).
  CSize GetTextExtent(LPCTSTR text, int count = -1) const;
  CWnd* m_pWnd = nullptr;
  // The mapping: its mode (1 text, 3 HIMETRIC, 8 anisotropic) and the
  // window's origin and extent; each setter answers the old value.
  int SetMapMode(int mode) { return std::exchange(mapMode_, mode); }
  int GetMapMode() const { return mapMode_; }
  CPoint SetWindowOrg(int x, int y) { return std::exchange(windowOrg_, CPoint(x, y)); }
  CPoint GetWindowOrg() const { return windowOrg_; }
  CSize SetWindowExt(int cx, int cy) { return std::exchange(windowExt_, CSize(cx, cy)); }
  CSize GetWindowExt() const { return windowExt_; }

  // Drawing. Every call is kept in order (a printed page is what its context
  // kept); on a window's context the controls still paint themselves.
  BOOL TextOut(int x, int y, LPCTSTR text);
  BOOL Rectangle(int x1, int y1, int x2, int y2);
  // A picture of that name over the rectangle.
  void plat_DrawPicture(const CRect& rect, const std::string& name);
  void plat_Record(plat::ui::DrawOp op) { drawn_.push_back(std::move(op)); }
  const std::vector<plat::ui::DrawOp>& plat_Drawn() const { return drawn_; }
  void plat_ClearDrawn() { drawn_.clear(); }
  // A printer's (or a print preview's) context.
  BOOL IsPrinting() const { return m_bPrinting; }
  BOOL m_bPrinting = FALSE;

 private:
  std::vector<plat::ui::DrawOp> drawn_;
  int mapMode_ = 1;
  CPoint windowOrg_{0, 0};
  CSize windowExt_{1, 1};
};
class PLAT_API CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* window) : CDC(window) {}
};
class PLAT_API CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd* window) : CDC(window) {}
};

class CScrollBar;

class PLAT_API CCmdTarget : public CObject {
 public:
  CCmdTarget() = default;
};

class PLAT_API CWnd : public CCmdTarget {
 public:
  CWnd();
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND GetSafeHwnd() const { return m_hWnd; }

  // Attaches this object to the parent's control of that id.
  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  // Detaches from the widget (the widget stays).
  HWND UnsubclassWindow();

  // The control of that id below this window. An id that does not exist is
  // reported (naming the template) and answered with an inert window whose
  // operations do nothing.
  CWnd* GetDlgItem(int id) const;
  int GetDlgCtrlID() const;
  CWnd* GetParent() const;

  void SetWindowText(LPCTSTR text);
  void GetWindowText(CString& text) const;
  int GetWindowText(LPTSTR buffer, int max) const;
  int GetWindowTextLength() const;
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const;
  BOOL ShowWindow(int cmd);
  BOOL IsWindowVisible() const;
  CWnd* SetFocus();
  void MoveWindow(int x, int y, int w, int h, BOOL repaint = TRUE);
  void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
  void GetWindowRect(LPRECT rect) const;
  void GetClientRect(LPRECT rect) const;
  void ScreenToClient(LPRECT rect) const;
  void ClientToScreen(LPRECT rect) const;
  void CenterWindow(CWnd* alternate = nullptr);
  void Invalidate(BOOL erase = TRUE);
  void UpdateWindow();
  void SetRedraw(BOOL redraw = TRUE);
  // The font the window draws its text in (the font object may go after the call).
  void SetFont(CFont* font, BOOL redraw = TRUE);

  void SetDlgItemText(int id, LPCTSTR text);
  int GetDlgItemText(int id, CString& text) const;
  int GetDlgItemText(int id, LPTSTR buffer, int max) const;
  void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
  UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
  void CheckDlgButton(int id, UINT check);
  UINT IsDlgButtonChecked(int id) const;
  void CheckRadioButton(int first, int last, int check);
  int GetCheckedRadioButton(int first, int last) const;

  int MessageBox(LPCTSTR text, LPCTSTR caption = nullptr, UINT type = MB_OK);

  virtual BOOL DestroyWindow();
  // Called after the window is gone; modeless windows may delete themselves here.
  virtual void PostNcDestroy() {}
  // Control notifications: LOWORD = id, HIWORD = code. Answers TRUE when handled.
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  virtual void OnVScroll(UINT code, UINT pos, CScrollBar* bar);

  plat::ui::WndImpl* plat_impl() const { return impl_.get(); }

  HWND m_hWnd = nullptr;

 protected:
  std::unique_ptr<plat::ui::WndImpl> impl_;
  friend struct plat::ui::WndImpl;
};

class CScrollBar : public CWnd {};

namespace plat::ui {
// Calls fn when the control id of this window sends code (after OnCommand
// did not handle it). Several handlers may be bound.
PLAT_API void OnNotify(CWnd* window, UINT id, UINT code, std::function<void()> fn);
// Calls fn each time the window is painted, before its own painting (what it
// draws into controls shows with them). Several handlers may be bound.
PLAT_API void OnPaint(CWnd* window, std::function<void()> fn);
// Screenshot of a window into $TAMBER_SCREENSHOTS/<name>.png; the path, or
// empty when the variable is unset or the window has no widget.
PLAT_API std::string SaveScreenshot(const CWnd* window, const std::string& name);
// Gives the window's control of that id another id (its notifications
// follow); false when there is no such control or the new id is taken.
PLAT_API bool SetDlgItemId(CWnd* window, int id, int newId);
// Whether the window has a control of that id (nothing is reported).
PLAT_API bool HasDlgItem(const CWnd* window, int id);
// Shows a read-only text panel of that id over the window's upper part, or
// hides it when it is showing; its text is read back like any control's.
PLAT_API void ShowTextPanel(CWnd* window, int id, const std::string& text);
// The text of a panel ShowTextPanel made, while it is shown; nothing otherwise.
PLAT_API void RefreshTextPanel(CWnd* window, int id, const std::string& text);
// Shows a control's text in bold (or not).
PLAT_API void SetBold(CWnd* window, bool bold);
// The part of the screen that windows may take (without panels), on the
// window's screen; false (rect untouched) when there is no screen.
PLAT_API bool AvailableScreenRect(const CWnd* window, LPRECT rect);
// Raises the window above the others and makes it the active one.
PLAT_API void BringToTop(CWnd* window);
// Starts the window-system backends of the core (message boxes, wait cursor,
// RunOnUiThread). Idempotent; every window does it.
PLAT_API void InstallQtBackends();
// Whether an application object exists (windows can be shown).
PLAT_API bool HaveWindowSystem();
}  // namespace plat::ui
