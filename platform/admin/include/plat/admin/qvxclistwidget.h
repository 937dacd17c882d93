// The multi-column list of the tree-and-list library: rows that supply the
// text of each column and their image themselves, owned by the list once
// inserted.
#pragma once

#include "plat/api.h"

#include <memory>
#include <vector>

#include "plat/ui/clistctrl.h"

class QvxcListWidget;

// One row. The list asks it for the text of each column when the row is
// inserted or invalidated.
class PLAT_API QvxcRowItem {
 public:
  // index: the row's place (-1: not yet in a list); state: the initial selection state.
  explicit QvxcRowItem(int index = -1, UINT state = 0) : index_(index), state_(state) {}
  virtual ~QvxcRowItem();
  QvxcRowItem(const QvxcRowItem&) = delete;
  QvxcRowItem& operator=(const QvxcRowItem&) = delete;

  virtual CString GetTextData(int column);
  // The image of the list's image list the row shows (-1: none).
  virtual int GetImageIndex();
  // The text the list shows in a column (GetTextData).
  CString GetText(int column) { return GetTextData(column); }
  int GetIndex() const { return index_; }
  UINT GetState() const { return state_; }

 private:
  friend class QvxcListWidget;
  int index_;
  UINT state_;
};

class PLAT_API QvxcListWidget : public CListCtrl {
 public:
  QvxcListWidget();
  ~QvxcListWidget() override;

  // Makes the list as a child of parent over rect (client coordinates); the
  // list control's own Create stays callable beside it.
  using CListCtrl::Create;
  BOOL Create(const RECT& rect, DWORD style, CWnd* parent, UINT id);

  // A column at the end: heading, alignment (0 left, 1 left, 2 right, 3
  // centre), stretch (0: the column takes what is left; -1: fixed) and width
  // in characters. Answers its index.
  int InsertColumn(LPCTSTR heading, int alignment, int stretch, int widthChars);
  int NumColumns() const { return GetColumnCount(); }
  // Inserts the row before index (-1: at the end) and takes it over; answers its index.
  int InsertRow(int index, QvxcRowItem* row);
  BOOL DeleteRow(int index);
  void DeleteAllRows();
  int NumRows() const { return int(rows_.size()); }
  QvxcRowItem* GetRowInfo(int index) const;
  // The text shown in a cell.
  CString GetCellText(int row, int column) const { return GetItemText(row, column); }
  void InvalidateRow(int index);
  void SetSelected(int index, BOOL selected = TRUE);
  void SelectAll(BOOL select);
  // Up to max selected rows into indexes (may be null); answers how many are selected.
  int GetSelectedRows(int max, int* indexes) const;
  // Widens the columns to their texts (column -1: all), and with fitHeight
  // grows the list to show every row.
  void SizeToFitAllRows(int column, BOOL fitHeight, int reserved);

 private:
  void Renumber(int from);
  std::vector<std::unique_ptr<QvxcRowItem>> rows_;
};
