// The list-view control in report view: columns with headings, rows of
// texts with an image of the list's image list, selection, and column widths
// fitted to their texts. A click on a row sends its parent the command (id,
// BN_CLICKED).
#pragma once

#include "plat/api.h"

#include <memory>

#include "plat/ui/cwnd.h"

#define LVCFMT_LEFT 0
#define LVCFMT_RIGHT 1
#define LVCFMT_CENTER 2

class CImageList;

#define LVSIL_NORMAL 0
#define LVSIL_SMALL 1

class PLAT_API CListCtrl : public CWnd {
 public:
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
  // Test input: a click on a row.
  void plat_ClickItem(int index);

 private:
  struct Impl;
  std::unique_ptr<Impl> l_;
};
