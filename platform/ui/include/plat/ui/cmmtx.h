// The spreadsheet grid control: columns with headings, kinds, widths and
// drop-down lists; rows with an item value and an indicator bitmap; cells
// with their text, editable and enabled states, a check bitmap in check
// columns, a drop-down list of their own and an integer setting; a popup
// menu whose entries the owner adds and removes; and the events the owner
// hears. The operations are named; the control's dispatch numbers map to
// them as follows:
//
//   grid    150 SetUp, -512 SetFontName, 35 SetRowHeaderWidth, 113 RemoveAllRows,
//           107 InsertRow, 93 GetRowCount, 94 Get/SetActiveRow, 97 SetActiveColumn,
//           108 AddMenuEntry, 109 RemoveMenuEntry, 16 EnableMenu, 154 HasSelection,
//           157 GetSelectedRows, 101 ClearSelection, 123 SelectRow, 164 RunDeferred,
//           6, 37, 82 SetGridSetting
//   column  35 SetColumnKind, 36 SetColumnList, 11 SetColumnHeading, 29 SetColumnWidth,
//           3 Set/GetColumnPixelWidth,
//           2, 6, 8 SetColumnSetting
//   row     18 Set/GetRowItem, 20 DeleteRow
//   cell    1 Set/GetCellText, 4 Set/IsCellEditable, 7 Set/IsCellEnabled,
//           14 Set/GetCellSetting14, 21 SetCellList (kind 2) and SetCellPlain (kind 1),
//           23 BeginEdit
//   events  1 menu entry chosen, 6 menu about to open, 11 cell activated,
//           49 cell clicked, 108 cell text changed, 23 column resized by the user,
//           126 vertical scroll bar shown or hidden, 31 another row became current,
//           35 the Delete key on a row, 41 a cell's edit ended, 53 the Delete key on a cell
//
// Columns and rows count from 0. A user's edit of an editable, enabled
// cell reports event 108 with the old and the new text; a click reports 49
// (a check column's bitmap is the owner's to change).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "plat/api.h"
#include "plat/ui/collections.h"
#include "plat/ui/cwnd.h"

class PLAT_API CMmtx : public CWnd {
 public:
  enum ColumnKind { kText = 1, kNumeric = 4 };
  enum Bitmap { kNoBitmap = 0, kRowMarked = 1, kCheckMark = 2, kEmptyBox = 4 };
  static constexpr short kSeparator = 32767;

  struct Events {
    std::function<void(short id)> menuEntry;                                             // 1
    std::function<void()> menuOpening;                                                   // 6
    std::function<void(long column, long row)> activated;                                // 11
    std::function<void(long column, long row)> clicked;                                  // 49
    std::function<void(long column, long row, CString* old, CString* now)> textChanged;  // 108
    std::function<void(long column, short width)> columnResized;                         // 23
    std::function<void(bool shown)> scrollBarShown;                                      // 126
    std::function<void(long row)> rowChanged;                                            // 31
    std::function<void(long row)> rowDeleteKey;                                          // 35
    std::function<void(long column, long row, CString* text)> editEnded;                 // 41
    std::function<void(long column, long row)> cellDeleteKey;                            // 53
  };

  CMmtx();
  ~CMmtx() override;

  // While a Changes lives, the cells its owner changes are shown once each,
  // as they stand when the last Changes of the grid ends: a row formatted
  // cell by cell reaches the view as one change per cell. The grid answers
  // from what it holds at once; what needs the view (an edit begun, a row
  // made current or selected, a row inserted or deleted, a column's width)
  // shows the changed cells first.
  class PLAT_API Changes {
   public:
    explicit Changes(CMmtx& grid);
    ~Changes();
    Changes(const Changes&) = delete;
    Changes& operator=(const Changes&) = delete;

   private:
    CMmtx& grid_;
  };

  // Makes the grid as a child of parent over rect; it answers GetDlgItem(id).
  virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  BOOL DestroyWindow() override;
  void SetEvents(Events events);

  // Grid.
  void SetUp(long columns, long rows);
  void SetFontName(const CString& name);
  CString GetFontName() const;
  // The height of the grid's font in pixels; 0 while the grid has no window.
  short GetFontHeight() const;
  void SetRowHeaderWidth(short width);
  short GetRowHeaderWidth() const;
  void RemoveAllRows();
  void InsertRow(long row);
  long GetRowCount() const;
  long GetColumnCount() const;
  long GetActiveRow() const;
  void SetActiveRow(long row);
  long GetActiveColumn() const;
  void SetActiveColumn(long column);
  void AddMenuEntry(const CString& text, short id);
  void RemoveMenuEntry(short id);
  void EnableMenu(bool on);
  bool IsMenuEnabled() const;
  std::vector<std::pair<short, CString>> GetMenuEntries() const;
  long HasSelection() const;
  std::vector<long> GetSelectedRows() const;
  void ClearSelection();
  // Selects the row as the only one (reports nothing).
  void SelectRow(long row);
  // Grid-wide settings by number (6, 37, 82): kept for the owner to read back.
  void SetGridSetting(int setting, long value);
  long GetGridSetting(int setting) const;
  // Shows the model again as it stands (ends an edit in progress).
  void RunDeferred();

  // Columns.
  void SetColumnKind(long column, long kind);
  long GetColumnKind(long column) const;
  void SetColumnList(long column, const CStringArray& list);
  std::vector<CString> GetColumnList(long column) const;
  void SetColumnHeading(long column, const CString& heading);
  CString GetColumnHeading(long column) const;
  void SetColumnWidth(long column, short width);
  // A column's width in pixels (the width SetColumnWidth gives is in characters).
  void SetColumnPixelWidth(long column, short pixels);
  short GetColumnPixelWidth(long column) const;
  // The width the columns share: the grid's less its frame and row header.
  short GetCellAreaWidth() const;
  void SetColumnSetting(long column, int setting, long value);
  long GetColumnSetting(long column, int setting) const;
  // A check column shows each cell's check bitmap.
  void SetColumnCheck(long column);
  bool IsCheckColumn(long column) const;

  // Rows.
  void SetRowItem(long row, intptr_t value);
  intptr_t GetRowItem(long row) const;
  void DeleteRow(long row);
  void SetRowIndicator(long row, int bitmap);
  int GetRowIndicator(long row) const;

  // Cells.
  void SetCellText(long column, long row, const CString& text);
  CString GetCellText(long column, long row) const;
  void SetCellEditable(long column, long row, bool on);
  bool IsCellEditable(long column, long row) const;
  void SetCellEnabled(long column, long row, bool on);
  bool IsCellEnabled(long column, long row) const;
  void SetCellSetting14(long column, long row, long value);
  long GetCellSetting14(long column, long row) const;
  // A cell's own drop-down list, in place of its column's.
  void SetCellList(long column, long row, const CStringArray& list);
  // A plain text cell: no drop-down list, not even its column's.
  void SetCellPlain(long column, long row);
  // The list the cell offers: its own, else its column's.
  std::vector<CString> GetCellList(long column, long row) const;
  BOOL SetCellBitmap(long column, long row, int bitmap);
  int GetCellBitmap(long column, long row) const;
  void BeginEdit(long column, long row);

  // Test input, as a user gives it: typing into a cell (only an editable,
  // enabled one; answers whether it was taken), a click, activating a cell,
  // selecting a row (it becomes the current row: event 31), pressing Delete
  // on a row or a cell, ending the edit of a cell (event 41 with its text),
  // and choosing an entry of the popup menu opened on a row (false when the
  // menu is off or has no such entry).
  bool plat_TypeText(long column, long row, const CString& text);
  void plat_Click(long column, long row);
  void plat_Activate(long column, long row);
  void plat_SelectRow(long row);
  void plat_DeleteKeyOnRow(long row);
  void plat_DeleteKeyOnCell(long column, long row);
  void plat_EndEdit(long column, long row);
  bool plat_ChooseMenuEntry(long row, short id);
  // Dragging a column's edge to a width in pixels.
  void plat_ResizeColumn(long column, short pixels);

 private:
  struct Impl;
  std::unique_ptr<Impl> g_;
};
