// The list-view control in report view: columns with headings, rows of
// texts with an image of the list's image list, selection, and column widths
// fitted to their texts. A click on a row sends its parent the command (id,
// BN_CLICKED), a double click (id, CListCtrl::kDoubleClicked, also named
// LVN_PLAT_DBLCLK), every change of which rows are selected, by the user or
// the program, (id, LVN_ITEMCHANGED), and a key pressed in the list (id,
// LVN_PLAT_KEYDOWN), whose key GetLastKeyCode names.
#pragma once

#include "plat/api.h"

#include <memory>

#include "plat/ui/cwnd.h"

#define LVCFMT_LEFT 0
#define LVCFMT_RIGHT 1
#define LVCFMT_CENTER 2
// The list view's item-changed code (-101) as the 16 bits of a command.
#define LVN_ITEMCHANGED 0xFF9B

class CImageList;

#define LVSIL_NORMAL 0
#define LVSIL_SMALL 1
#define LVN_PLAT_DBLCLK 515
#define LVN_PLAT_KEYDOWN 256

class PLAT_API CListCtrl : public CWnd {
 public:
  static constexpr UINT kDoubleClicked = 515;

  CListCtrl();
  ~CListCtrl() override;

  // Makes the list as a child of parent over rect (client coordinates).
  virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  BOOL DestroyWindow() override;

  // A column at the end; stretch makes it take the width that is left.
  int InsertColumn(int column, LPCTSTR heading, int format, int widthChars, bool stretch = false);
  int GetColumnCount() const;
  CString GetColumnHeading(int column) const;
  int InsertItem(int index, LPCTSTR text);
  // A row showing image (an index of the image list; -1 none) before its text.
  int InsertItem(int index, LPCTSTR text, int image);
  int GetItemImage(int index) const;
  // The images of the rows (not owned); answers the list it replaces.
  CImageList* SetImageList(CImageList* list, int which);
  CImageList* GetImageList(int which) const;
  BOOL SetItemText(int index, int column, LPCTSTR text);
  CString GetItemText(int index, int column) const;
  BOOL DeleteItem(int index);
  BOOL DeleteAllItems();
  int GetItemCount() const;
  BOOL SetItemSelected(int index, BOOL selected);
  BOOL IsItemSelected(int index) const;
  // Widens a column (-1: every column that does not stretch) to its texts.
  void FitColumnWidth(int column);
  // Grows the control so that every row shows.
  void FitHeightToRows();
  // The virtual key of the last key pressed in the list (VK_DELETE 0x2E,
  // VK_RETURN 0x0D, VK_INSERT 0x2D, VK_BACK 0x08; 0 for any other key).
  UINT GetLastKeyCode() const;
  // Test input: a click on a row (it becomes the one selected row), a double
  // click on a row, a key pressed.
  // Draws the cells of the column as gauges of their numbers, percentages
  // from 0 to 100 (-1: no column drawn so).
  void SetGaugeColumn(int column);
  void plat_ClickItem(int index);
  void plat_DoubleClickItem(int index);
  void plat_KeyDown(UINT virtualKey);

 private:
  struct Impl;
  std::unique_ptr<Impl> l_;
};
