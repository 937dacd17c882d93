// The list-view control in report view: columns with headings, rows of
// texts, selection, and column widths fitted to their texts. A click on a
// row sends its parent the command (id, BN_CLICKED), a double click
// (id, CListCtrl::kDoubleClicked), and every change of which rows are
// selected, by the user or the program, (id, LVN_ITEMCHANGED).
#pragma once

#include "plat/api.h"

#include <memory>

#include "plat/ui/cwnd.h"

#define LVCFMT_LEFT 0
#define LVCFMT_RIGHT 1
#define LVCFMT_CENTER 2
// The list view's item-changed code (-101) as the 16 bits of a command.
#define LVN_ITEMCHANGED 0xFF9B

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
  // Test input: a click on a row (it becomes the one selected row), and a
  // double click.
  void plat_ClickItem(int index);
  void plat_DoubleClickItem(int index);

 private:
  struct Impl;
  std::unique_ptr<Impl> l_;
};
