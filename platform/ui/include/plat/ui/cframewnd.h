// Frames, views, splitters, status bars and dialog bars: a main window with a
// menu bar whose popups are filled from the frame's menu model each time they
// open, commands delivered as WM_COMMAND to OnCommand, and the screen metrics.
#pragma once

#include "plat/api.h"

#include <string>
#include <vector>

#include "plat/ui/cdialog.h"
#include "plat/ui/cprintinfo.h"
#include "plat/ui/cwnd.h"
#include "plat/ui/oledragdrop.h"

#define WM_COMMAND 0x0111
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_USER 0x0400

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2

#ifndef WS_CHILD
#define WS_CHILD 0x40000000u
#define WS_BORDER 0x00800000u
#define WS_VSCROLL 0x00200000u
#define WS_HSCROLL 0x00100000u
#endif
#ifndef WS_VISIBLE
#define WS_VISIBLE 0x10000000u
#endif
#define WS_CLIPSIBLINGS 0x04000000u
#define CBRS_ALIGN_TOP 0x1000u
#define CBRS_ALIGN_BOTTOM 0x2000u
#define CBRS_BORDER_BOTTOM 0x0800u
#define CBRS_TOOLTIPS 0x0010u
#define CBRS_FLYBY 0x0020u
#define CBRS_BOTTOM (CBRS_ALIGN_BOTTOM | 0x0200u)

#define ID_SEPARATOR 0
#define ID_INDICATOR_CAPS 59137
#define ID_INDICATOR_NUM 59138
#define ID_INDICATOR_SCRL 59139
#define AFX_IDW_STATUS_BAR 59393
#define AFX_IDW_PANE_FIRST 59648

// The active screen's width or height (SM_CXSCREEN, SM_CYSCREEN; tests may
// set the answer with plat::ui::SetScreenSizeForTesting), or the width of a
// vertical scroll bar (SM_CXVSCROLL).
PLAT_API int GetSystemMetrics(int index);

class CView;

// One popup of a frame's menu bar.
struct PLAT_API CMenuPopup {
  struct Item {
    UINT id = 0;  // 0: a separator
    std::string text;
    bool checked = false;  // shows a check mark
  };
  std::string text;
  std::vector<Item> items;
};

class PLAT_API CFrameWnd : public CWnd {
 public:
  CFrameWnd();
  ~CFrameWnd() override;

  // Makes the main window (not shown) with the title.
  BOOL CreateFrame(LPCTSTR title);
  // The menu bar from a resource menu template; FALSE when there is none.
  BOOL LoadMenuBar(UINT menuId);
  // Builds the menu bar's popups again from the menu model.
  void RebuildMenuBar();
  // The popups the menu bar shows; the frame reads them again whenever a
  // popup opens, so changes show at once.
  virtual std::vector<CMenuPopup>& GetMenuModel() { return menu_; }
  // Whether a command is enabled now (menus ask before they open).
  virtual BOOL IsCommandEnabled(UINT id) { (void)id; return TRUE; }

  // WM_COMMAND goes to OnCommand; other messages to WindowProc.
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  // Delivered later, from the event loop.
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

  // Called when the window becomes active.
  virtual void OnActivate(UINT state, CWnd* other, BOOL minimized);

  // The view that commands the frame does not handle itself go to: the view
  // whose window (or a window inside it) last took the focus, or the one set
  // here. With notify, the view going and the view coming hear
  // OnActivateView. A view that goes stops being the active view.
  virtual void SetActiveView(CView* view, BOOL notify = TRUE);
  CView* GetActiveView() const { return activeView_; }
  // The user closed the window: destroys it.
  virtual void OnClose();

  void SetWindowPos(int x, int y, int w, int h);
  void SetTitle(LPCTSTR title);
  CString GetTitle() const;
  void ShowFrame();

  // The central area (a splitter) and the status bar are children of the frame.
  std::vector<CMenuPopup> menu_;

 private:
  friend class CView;
  CView* activeView_ = nullptr;
};

// A child window of a frame or splitter that shows part of a document.
class PLAT_API CView : public CWnd, public plat::ui::DropSite {
 public:
  CView();
  ~CView() override;
  // Makes the view's window in parent (a frame, a splitter or any window).
  BOOL CreateView(CWnd* parent, UINT id, int width, int height);
  virtual void OnInitialUpdate() {}
  virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) {
    (void)sender, (void)hint, (void)hintObject;
  }
  virtual void OnSize(UINT type, int cx, int cy) { (void)type, (void)cx, (void)cy; }
  // The view's own window took the keyboard focus (from the window that had it, when known).
  virtual void OnSetFocus(CWnd* oldWnd) { (void)oldWnd; }
  virtual void OnDraw(CDC* dc) { (void)dc; }
  // The frame made this view its active view (activate) or another one.
  virtual void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) {
    (void)activate, (void)activateView, (void)deactiveView;
  }
  // The frame of the view's window (null when it has no window or no frame).
  CFrameWnd* GetParentFrame() const;

  // Printing. OnFilePrint (ID_FILE_PRINT, or ID_FILE_PRINT_DIRECT without the
  // print dialog) and OnFilePrintPreview run one print of the view:
  // OnPreparePrinting (which shows the print dialog through
  // DoPreparePrinting; FALSE, as when the dialog is cancelled, ends it with
  // nothing printed), OnBeginPrinting, then for each page OnPrepareDC and,
  // while m_bContinuePrinting holds, OnPrint (by default OnDraw) on the
  // printer's context, and OnEndPrinting. The job is recorded with what each
  // page drew (plat::ui::PrintJobs). A derived view's command handling sends
  // the commands here.
  void OnFilePrint(UINT command = ID_FILE_PRINT);
  void OnFilePrintPreview();
  virtual BOOL OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }
  // A preview or a direct print asks nothing; a print asks the print dialog.
  BOOL DoPreparePrinting(CPrintInfo* info);
  virtual void OnBeginPrinting(CDC* dc, CPrintInfo* info) { (void)dc, (void)info; }
  // Without a known last page only the first page prints.
  virtual void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr);
  virtual void OnPrint(CDC* dc, CPrintInfo* info) {
    (void)info;
    OnDraw(dc);
  }
  virtual void OnEndPrinting(CDC* dc, CPrintInfo* info) { (void)dc, (void)info; }

  // The view's window is going; the view's children still exist.
  virtual void OnDestroy() {}
  BOOL DestroyWindow() override;

  // Files dropped from the shell reach OnDropFiles once accepted.
  void DragAcceptFiles(BOOL accept = TRUE);
  virtual void OnDropFiles(HDROP hDrop) { DragFinish(hDrop); }
  // Drags over a view with a registered COleDropTarget reach the view's
  // OnDragEnter, OnDragOver, OnDragLeave and OnDrop (plat::ui::DropSite).
  bool plat_acceptFiles = false;

 private:
  friend class CFrameWnd;
  void RunPrint(CPrintInfo& info);
  CFrameWnd* activeIn_ = nullptr;  // the frame whose active view this is
};

// A splitter of fixed rows and columns (only one column is laid out).
class PLAT_API CSplitterWnd : public CWnd {
 public:
  CSplitterWnd();
  ~CSplitterWnd() override;
  BOOL CreateStatic(CWnd* parent, int rows, int cols, DWORD style = WS_CHILD | WS_VISIBLE,
                    UINT id = AFX_IDW_PANE_FIRST);
  // Puts the view in the pane and makes its window (width × height).
  BOOL CreateView(int row, int col, CView* view, CSize size);
  void SetRowInfo(int row, int ideal, int min);
  void GetRowInfo(int row, int& current, int& min) const;
  void RecalcLayout();
  CWnd* GetPane(int row, int col) const;
  int GetRowCount() const { return rows_; }

 private:
  int rows_ = 0, cols_ = 0;
  std::vector<CView*> panes_;
  std::vector<int> ideal_, min_;
};

class PLAT_API CStatusBar : public CWnd {
 public:
  CStatusBar();
  ~CStatusBar() override;
  BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT id = AFX_IDW_STATUS_BAR);
  BOOL SetIndicators(const UINT* ids, int count);
  BOOL SetPaneText(int index, LPCTSTR text);
  CString GetPaneText(int index) const;
  int GetCount() const { return int(ids_.size()); }
  UINT GetItemID(int index) const { return index >= 0 && index < GetCount() ? ids_[size_t(index)] : 0; }

 private:
  std::vector<UINT> ids_;
};

// A bar built from a dialog template inside its parent window. Its buttons'
// clicks and its controls' notifications arrive at OnCommand; OnSize follows
// the bar's size.
class PLAT_API CDialogBar : public CDialog {
 public:
  CDialogBar();
  ~CDialogBar() override;
  BOOL Create(CWnd* parent, UINT templateId, UINT style, UINT id);
  virtual void OnSize(UINT type, int cx, int cy) { (void)type, (void)cx, (void)cy; }
  // The tool tip of a control of the bar; FALSE when it has none.
  virtual BOOL OnToolTipText(UINT id, CString& text) { (void)id, (void)text; return FALSE; }
  // Adds the style bits to a control's style (WS_CLIPSIBLINGS keeps siblings apart).
  void AddStyle(UINT id, DWORD bits);
  DWORD GetStyleOf(UINT id) const;
  UINT m_nBarId = 0;
  DWORD m_dwBarStyle = 0;
};

namespace plat::ui {
PLAT_API void SetScreenSizeForTesting(int width, int height);  // 0, 0: the real screen
// A control's tool tip.
PLAT_API void SetToolTip(CWnd* window, const std::string& text);
PLAT_API std::string ToolTipOf(const CWnd* window);  // 0, 0: the real screen
// Triggers the menu bar's item of that id as a click would: false when the
// item is missing or disabled.
PLAT_API bool TriggerMenuItem(CFrameWnd* frame, UINT id);
// The items the menu bar's popup index shows now (id, enabled).
PLAT_API std::vector<std::pair<UINT, bool>> MenuItemsShown(CFrameWnd* frame, int popup);
// Delivers the posted messages waiting in the event loop.
PLAT_API void ProcessPostedMessages();
}  // namespace plat::ui
