// The common controls, reached through their dialog's control of an id.
// GetDlgItem answers with the class of the control's kind (a combo box's
// CWnd is a CComboBox), so a cast of its answer is to what the control is.
#pragma once

#include "plat/api.h"

#include "plat/ui/cwnd.h"


typedef struct HBITMAP__* HBITMAP;
typedef struct HICON__* HICON;

// The system's icons (for plat::ui::SystemIcon).
#define IDI_APPLICATION 32512
#define IDI_HAND 32513
#define IDI_ERROR IDI_HAND
#define IDI_QUESTION 32514
#define IDI_EXCLAMATION 32515
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_ASTERISK 32516
#define IDI_INFORMATION IDI_ASTERISK

// A picture loaded from a file or from a resource library's bitmap table.
class PLAT_API CBitmap : public CObject {
 public:
  CBitmap();
  ~CBitmap() override;
  BOOL LoadBitmap(UINT id);
  BOOL LoadFromFile(const char* path);
  BOOL IsLoaded() const;
  CSize GetSize() const;
  operator HBITMAP() const;
  void DeleteObject();

 private:
  struct Impl;
  std::unique_ptr<Impl> p_;
};

class PLAT_API CEdit : public CWnd {
 public:
  void SetSel(int start, int end, BOOL noScroll = FALSE);
  void GetSel(int& start, int& end) const;
  void ReplaceSel(LPCTSTR text, BOOL canUndo = FALSE);
  // Adds the text at the end and scrolls there, whatever the selection.
  void AppendText(LPCTSTR text);
  void SetLimitText(UINT max);
  void LimitText(int max = 0) { SetLimitText(UINT(max)); }
  UINT GetLimitText() const;
  BOOL SetReadOnly(BOOL readOnly = TRUE);
  BOOL GetModify() const;
  void SetModify(BOOL modified = TRUE);
  int GetLineCount() const;
  void SetPasswordChar(char c);
  void Clear();
  void Copy();
  void Cut();
  void Paste();
  BOOL Undo();
};

class PLAT_API CButton : public CWnd {
 public:
  int GetCheck() const;
  void SetCheck(int state);
  UINT GetState() const;
  void SetState(BOOL highlight);
  HBITMAP SetBitmap(HBITMAP bitmap);
};

class PLAT_API CComboBox : public CWnd {
 public:
  int AddString(LPCTSTR text);
  int InsertString(int index, LPCTSTR text);
  int DeleteString(UINT index);
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int index);
  int GetLBText(int index, LPTSTR buffer) const;
  void GetLBText(int index, CString& text) const;
  int GetLBTextLen(int index) const;
  // The first item after start that begins with text (letter case ignored); CB_ERR when none.
  int FindString(int start, LPCTSTR text) const;
  int FindStringExact(int start, LPCTSTR text) const;
  int SelectString(int start, LPCTSTR text);
  int SetItemData(int index, DWORD_PTR data);
  DWORD_PTR GetItemData(int index) const;
  int SetItemDataPtr(int index, void* data) { return SetItemData(index, DWORD_PTR(data)); }
  void* GetItemDataPtr(int index) const { return reinterpret_cast<void*>(GetItemData(index)); }
  BOOL LimitText(int max);
  void ShowDropDown(BOOL show = TRUE);
  BOOL GetDroppedState() const;
};

class PLAT_API CListBox : public CWnd {
 public:
  int AddString(LPCTSTR text);
  int InsertString(int index, LPCTSTR text);
  int DeleteString(UINT index);
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int index);
  int GetText(int index, LPTSTR buffer) const;
  void GetText(int index, CString& text) const;
  int GetTextLen(int index) const;
  int FindString(int start, LPCTSTR text) const;
  int FindStringExact(int start, LPCTSTR text) const;
  int SelectString(int start, LPCTSTR text);
  int SetItemData(int index, DWORD_PTR data);
  DWORD_PTR GetItemData(int index) const;
  int SetItemDataPtr(int index, void* data) { return SetItemData(index, DWORD_PTR(data)); }
  void* GetItemDataPtr(int index) const { return reinterpret_cast<void*>(GetItemData(index)); }
  // Multiple-selection boxes.
  int GetSel(int index) const;
  int SetSel(int index, BOOL select = TRUE);
  int GetSelCount() const;
  int GetSelItems(int max, int* indexes) const;
  int SelItemRange(BOOL select, int first, int last);
  int GetTopIndex() const;
  int SetTopIndex(int index);
};

class PLAT_API CSpinButtonCtrl : public CWnd {
 public:
  void SetRange(short lower, short upper) { SetRange32(lower, upper); }
  void SetRange32(int lower, int upper);
  void GetRange(int& lower, int& upper) const;
  void GetRange32(int& lower, int& upper) const { GetRange(lower, upper); }
  int SetPos(int pos);
  int GetPos() const;
  int SetPos32(int pos) { return SetPos(pos); }
  int GetPos32(BOOL* error = nullptr) const;
  CWnd* SetBuddy(CWnd* buddy);
  CWnd* GetBuddy() const;
  int SetBase(int base);
};

class PLAT_API CSliderCtrl : public CWnd {
 public:
  void SetRange(int min, int max, BOOL redraw = FALSE);
  void SetRangeMin(int min, BOOL redraw = FALSE);
  void SetRangeMax(int max, BOOL redraw = FALSE);
  int GetRangeMin() const;
  int GetRangeMax() const;
  void SetPos(int pos);
  int GetPos() const;
  void SetTicFreq(int freq);
  int SetPageSize(int size);
  int SetLineSize(int size);
};

#define PBM_SETRANGE 0x0401
#define PBM_SETPOS 0x0402
#define PBM_DELTAPOS 0x0403
#define PBM_SETSTEP 0x0404
#define PBM_STEPIT 0x0405
#define PBM_SETRANGE32 0x0406

class PLAT_API CProgressCtrl : public CWnd {
 public:
  void SetRange(short lower, short upper) { SetRange32(lower, upper); }
  void SetRange32(int lower, int upper);
  void GetRange(int& lower, int& upper) const;
  int SetPos(int pos);
  int GetPos() const;
  int OffsetPos(int delta);
  int SetStep(int step);
  int StepIt();
  // The progress messages by number (range packs lower/upper in LOWORD/HIWORD).
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
};

class PLAT_API CStatic : public CWnd {
 public:
  HBITMAP SetBitmap(HBITMAP bitmap);
  HBITMAP GetBitmap() const;
  // Shows the icon, drawn at the window system's icon size; answers the previous one.
  HICON SetIcon(HICON icon);
  HICON GetIcon() const;
};

namespace plat::ui {
// One of the system's icons (IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION,
// IDI_ASTERISK, IDI_APPLICATION) as the style of the window system draws it;
// null for another id.
PLAT_API HICON SystemIcon(int id);
// The style's pictures for work going on (working) and for none (idle).
PLAT_API HICON ActivityIcon(bool working);
// The most characters a multi-line edit holds (its limit 0). Text set beyond
// a multi-line edit's limit is cut there and the edit sends EN_MAXTEXT.
inline constexpr UINT kMultiLineEditMaximum = 1u << 20;
}  // namespace plat::ui

class PLAT_API CBitmapButton : public CButton {
 public:
  enum Picture { kUp, kDown, kFocus, kDisabled };
  // Pictures by resource id: up, down (while pressed), focused, disabled
  // (0 = none; without one the up picture stands in). FALSE when one that
  // is named does not load; the button then keeps what it showed.
  BOOL LoadBitmaps(UINT up, UINT down = 0, UINT focus = 0, UINT disabled = 0);
  // Attaches to the dialog's button of that id and loads its pictures.
  BOOL AutoLoad(UINT id, CWnd* parent);
  // The up picture's size and a border of 2 pixels around it.
  void SizeToContent();
  // The resource id of the picture loaded for a state (0 = none).
  UINT GetBitmapId(Picture picture) const;
};
