// The rich-edit control: a multi-line plain-text editor made as a child of a
// dialog, page or view (CR LF line ends outside), with the modify flag,
// selection, text limit, fonts, the dialog code and the line API. Lines are
// counted as the text shows them: an empty line after a final line end is not
// a line of its own.
#pragma once

#include "plat/api.h"

#include <functional>
#include <string>

#include "plat/ui/controls.h"
#include "plat/ui/cwnd.h"

// Styles Create takes (others are accepted and ignored).
#ifndef ES_MULTILINE
#define ES_MULTILINE 0x0004L
#define ES_AUTOVSCROLL 0x0040L
#define ES_AUTOHSCROLL 0x0080L
#define ES_WANTRETURN 0x1000L
#endif
#ifndef ES_READONLY
#define ES_READONLY 0x0800L
#endif
#ifndef DLGC_WANTARROWS
#define DLGC_WANTARROWS 0x0001u
#define DLGC_WANTTAB 0x0002u
#define DLGC_WANTALLKEYS 0x0004u
#define DLGC_HASSETSEL 0x0008u
#define DLGC_WANTCHARS 0x0080u
#endif
#ifndef WS_CHILD
#define WS_CHILD 0x40000000L
#define WS_BORDER 0x00800000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#endif
#ifndef WS_VISIBLE
#define WS_VISIBLE 0x10000000L
#endif

class PLAT_API CFont : public CObject {
 public:
  CFont();
  ~CFont() override;
  // The system's fixed-pitch face at that size in tenths of a point.
  BOOL CreateFixedPitchFont(int pointSizeTenths);
  // A font by its logical description: height in pixels (a negative height is
  // the characters' height), weight (400 normal, 700 bold) and face name; a
  // fixed pitch in the pitch bits (FIXED_PITCH) falls back on the system's
  // fixed-pitch face when the named face is not installed. The other values
  // are taken as the window system draws them.
  BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                  BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                  BYTE pitchAndFamily, LPCTSTR faceName);
  bool IsFixedPitch() const { return fixed_; }
  int PointSizeTenths() const { return size_; }
  int PixelHeight() const { return height_; }
  int Weight() const { return weight_; }
  bool IsItalic() const { return italic_; }
  const std::string& FaceName() const { return face_; }

 private:
  bool fixed_ = false;
  int size_ = 0;
  int height_ = 0;
  int weight_ = 0;
  bool italic_ = false;
  std::string face_;
};

// Pitch, quality and character-set values of CFont::CreateFont.
#ifndef FIXED_PITCH
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_MODERN 0x30
#define DEFAULT_QUALITY 0
#define PROOF_QUALITY 2
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define FW_NORMAL 400
#define FW_BOLD 700
#endif

#define GTL_DEFAULT 0
#define GTL_NUMCHARS 8

class PLAT_API CRichEditCtrl : public CEdit {
 public:
  CRichEditCtrl();
  ~CRichEditCtrl() override;

  // Makes the editor as a child of parent over rect (client coordinates); its
  // notifications (EN_SETFOCUS, EN_CHANGE) go to parent, which reaches it by id.
  virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  BOOL DestroyWindow() override;

  void SetWindowText(LPCTSTR text);  // CR LF or LF line ends; read back with CR LF
  void GetWindowText(CString& text) const;
  // The text's length in bytes, line ends counted as CR LF.
  long GetTextLength() const;
  // The number of characters, a line end counted as one, without reading
  // the text (the flags are the framework's; every flag counts characters).
  long GetTextLengthEx(DWORD flags = GTL_DEFAULT, UINT codePage = UINT(-1)) const;
  void LimitText(long max);
  long GetLimitText() const;
  BOOL GetModify() const;
  void SetModify(BOOL modified = TRUE);
  BOOL SetReadOnly(BOOL readOnly = TRUE);
  void SetSel(long start, long end, BOOL noScroll = FALSE);
  void GetSel(long& start, long& end) const;
  void GetSel(int& start, int& end) const;
  // Without canUndo the replacement cannot be undone and the undo history is emptied.
  void ReplaceSel(LPCTSTR text, BOOL canUndo = FALSE);
  // The editor's text in a fixed-pitch font.
  void SetFixedPitchFont();
  void SetFont(CFont* font, BOOL redraw = TRUE);
  // Brings the editor above its sibling windows (no move, no size).
  void BringToTop();

  // The line API: lines counted without an empty line after a final line end
  // (an empty text has one line); LineIndex(-1) is the caret's line.
  int GetLineCount() const;
  int LineIndex(int line = -1) const;
  int LineFromChar(int index = -1) const;
  int LineLength(int index = -1) const;
  // Copies line into buffer (at most max bytes, no terminator); answers the bytes copied.
  int GetLine(int line, LPTSTR buffer, int max) const;
  CString GetLineText(int line) const;

  // Keyboard hooks of the control, for classes that take the keys: OnChar
  // runs for every character typed; OnImeEndComposition when an input-method
  // composition ends (the base answers 1). The base OnChar is the control's
  // own processing: a character is inserted (Escape, 0x1B, is not); Tab inserts a tab while the
  // keyboard state shows Ctrl held or the dialog code has DLGC_WANTTAB, else
  // the focus moves on.
  virtual void OnChar(UINT ch, UINT repeat, UINT flags);
  // The dialog code the control answers (without DLGC_WANTTAB by default).
  virtual UINT OnGetDlgCode();
  virtual long OnImeEndComposition();
  // The keyboard state's Ctrl key, as the control reads it.
  BOOL IsCtrlHeld() const;
  void SetCtrlHeld(BOOL held);
  // Test and program input: types text as keystrokes (each character through
  // OnChar), or ends a composition with text.
  void plat_TypeText(LPCTSTR text);
  void plat_PressTab(bool ctrl);
  // Sends a Tab key press (with or without Ctrl) to the editor's window.
  void plat_TypeTab(bool ctrl);
  void plat_Compose(LPCTSTR text);
  bool HasFocusNow() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> r_;
};
