/*
 * Keeps a grid of rows, columns and cells as its own model and shows it in a QTableWidget that may
 * be missing: without a view the model calls still work. Setters change the model first and then
 * have the cell shown, at once or, while a Changes object lives, when the last of them ends. User
 * input travels the other way, from Qt's signals into the model and on to the owner's event
 * callbacks. A counter marks changes the code makes to the view itself, so that these are not
 * taken for user input. Held cells are recorded by position, so they must be shown or dropped
 * before rows move.
 */
#include "plat/ui/cmmtx.h"

#include <QComboBox>
#include <QFont>
#include <QFontInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <algorithm>
#include <map>
#include <string>
#include <unordered_map>

#include "wndimpl.h"

using plat::ui::Q;
using plat::ui::S;

namespace {

// A cell of the model, together with a record of what its view item was last given.
struct Cell {
  CString text;
  bool editable = true, enabled = true, hasList = false;  // a plain cell has an empty list of its own
  long setting14 = 0;
  int bitmap = 0;
  std::vector<CString> list;
  // The width the text shown needs, measured in the view's font of that
  // generation (0: not measured).
  int width = 0;
  unsigned widthFont = 0;
  // The text the cell's item was last given, while no user typed into it since.
  CString shownText;
  bool shownKept = false;
  bool pending = false;  // changed while the grid holds its changes
};

// A row's cells, one per column; item is a value the owner keeps with the row and the grid does
// not interpret.
struct Row {
  intptr_t item = 0;
  int indicator = 0;
  std::vector<Cell> cells;
};

// A column's settings. A pixel width above zero takes precedence over the width in characters.
struct Column {
  long kind = CMmtx::kText;
  CString heading;
  short width = 0;
  short pixels = 0;  // a width in pixels, when one was given
  bool check = false;
  std::vector<CString> list;
  std::map<int, long> settings;
};

}  // namespace

// The model, the view and the traffic between them. Columns come before rows in its arguments,
// while Qt's table calls take the row first.
struct CMmtx::Impl {
  CMmtx* self = nullptr;
  QPointer<QTableWidget> view;  // goes with its parent window
  std::vector<Column> columns;
  std::vector<Row> rows;
  std::vector<std::pair<short, CString>> menu;
  bool menuOn = false;
  // An activeRow of -1 stands for no active row.
  long activeRow = -1, activeColumn = 0;
  std::vector<long> selected;
  CString fontName;
  short rowHeaderWidth = 0;
  // Above zero while the code itself changes the view; the signal handlers for edits, widths, the
  // current cell and the selection then do nothing. It is a counter because such changes nest.
  int syncing = 0;
  bool scrollBarShown = false;
  std::map<int, long> settings;
  Events events;
  // The view's font the cells' widths were measured in, and its generation.
  QFont measuredFont;
  // Starts at 1, so a new cell, whose widthFont is 0, counts as not measured.
  unsigned fontGeneration = 1;
  // Texts measured in that font, and how many are kept before they are measured afresh.
  std::unordered_map<std::string, int> widths;
  static constexpr size_t kWidthsKept = 4096;

  // The gate for positions from outside: At returns null where this is false.
  bool Valid(long c, long r) const { return c >= 0 && r >= 0 && c < long(columns.size()) && r < long(rows.size()); }
  Cell* At(long c, long r) { return Valid(c, r) ? &rows[size_t(r)].cells[size_t(c)] : nullptr; }
  const Cell* At(long c, long r) const { return Valid(c, r) ? &rows[size_t(r)].cells[size_t(c)] : nullptr; }

  // Changes alive, and the cells changed meanwhile.
  int holding = 0;
  // Positions, not pointers, since inserting rows may move the cells in memory.
  std::vector<std::pair<long, long>> pendingCells;

  // The view of one cell as the model holds it, now or as the last Changes ends.
  void Show(long c, long r) {
    if (!view || !Valid(c, r)) return;
    if (holding) {
      Cell& cell = rows[size_t(r)].cells[size_t(c)];
      // The flag keeps a cell in the list once, however often it changes while held.
      if (!cell.pending) {
        cell.pending = true;
        pendingCells.emplace_back(c, r);
      }
      return;
    }
    ShowNow(c, r);
  }
  // Shows the cells changed while the grid held its changes (before the rows move, or the view is asked).
  void ShowPending() {
    std::vector<std::pair<long, long>> cells;
    // The list is emptied before the work starts, so a cell held again meanwhile goes into a fresh
    // list.
    cells.swap(pendingCells);
    // Looked up again by position: a cell no longer in the grid is skipped.
    for (const auto& [c, r] : cells)
      if (Cell* cell = At(c, r); cell && cell->pending) {
        cell->pending = false;
        ShowNow(c, r);
      }
  }
  // The cells held are gone or shown whole.
  void DropPending() {
    // The flags have to be reset too; a cell left marked as pending would not be queued the next
    // time it changes.
    for (const auto& [c, r] : pendingCells)
      if (Cell* cell = At(c, r)) cell->pending = false;
    pendingCells.clear();
  }
  // A cell without an item gets one made whole before it joins the view: the
  // view hears of it once.
  void ShowNow(long c, long r) {
    if (!view || !Valid(c, r)) return;
    ++syncing;
    Cell& cell = rows[size_t(r)].cells[size_t(c)];
    const Column& col = columns[size_t(c)];
    QTableWidgetItem* it = view->item(int(r), int(c));
    const bool fresh = it == nullptr;
    if (fresh) it = new QTableWidgetItem;
    Qt::ItemFlags f = Qt::ItemIsSelectable;
    if (cell.enabled) f |= Qt::ItemIsEnabled;
    // A check column gets no editable flag, and no cell gets a user-checkable one: a click there
    // is reported to the owner, who sets the mark with SetCellBitmap.
    if (cell.enabled && cell.editable && !col.check) f |= Qt::ItemIsEditable;
    // Each change the item is told of reaches the view's listeners.
    if (it->flags() != f) it->setFlags(f);
    if (col.check) {
      it->setText(QString());
      // Only kCheckMark shows as checked; another bitmap value shows an empty box.
      it->setData(Qt::CheckStateRole, cell.bitmap == kCheckMark ? Qt::Checked : Qt::Unchecked);
    } else {
      // The text shown is measured again only when it or the font changed.
      CheckFont();
      // What this item was last given still stands unless a user typed into it.
      if (fresh || !cell.shownKept || cell.widthFont != fontGeneration || cell.shownText != cell.text) {
        const QString text = Q(cell.text.GetString());
        // The item may already hold the right text, for instance after a user typed what the model
        // then kept; setting it again would be one more change for the view.
        if (fresh || cell.widthFont != fontGeneration || it->text() != text) {
          it->setText(text);
          cell.width = WidthOf(cell.text, text);
          cell.widthFont = fontGeneration;
        }
        cell.shownText = cell.text;
        cell.shownKept = true;
      }
    }
    if (col.kind == kNumeric) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Put into the table once its flags, text and alignment are set.
    if (fresh) view->setItem(int(r), int(c), it);
    // A column sized in characters grows to show its texts whole.
    if (!col.check && col.pixels <= 0 && col.width > 0 && cell.width > view->columnWidth(int(c)))
      view->setColumnWidth(int(c), cell.width);
    --syncing;
  }
  // A new font of the view makes the widths measured before stale.
  void CheckFont() {
    if (view->font() == measuredFont) return;
    measuredFont = view->font();
    // Cells measured under an older generation are measured again as they are next shown.
    ++fontGeneration;
    widths.clear();
  }
  // The width a cell's text needs, with the cell's margins.
  int TextWidth(const QString& text) const { return view->fontMetrics().horizontalAdvance(text) + 12; }
  // The same, from the texts measured in the view's font (the same texts recur in a column).
  int WidthOf(const CString& key, const QString& text) {
    // An entry of 0 is added for a new text and filled in below.
    auto [at, added] = widths.try_emplace(key.str(), 0);
    if (added) {
      if (widths.size() > kWidthsKept) {
        // The cache is emptied whole when the 4097th text arrives. That also removes the entry
        // just added and ends the iterator to it, so the entry is made again.
        widths.clear();
        at = widths.try_emplace(key.str(), 0).first;
      }
      at->second = TextWidth(text);
    }
    return at->second;
  }
  // The width a column sized in characters takes: its characters, or its
  // heading and cell texts where they are wider.
  int FittedWidth(long c) {
    const Column& col = columns[size_t(c)];
    // A width of 10 with characters averaging 6 pixels gives 10 * 6 * 3 / 2 + 8 = 98 pixels,
    // before the heading and the texts are considered.
    int w = col.width * view->fontMetrics().averageCharWidth() * 3 / 2 + 8;
    w = std::max(w, view->horizontalHeader()->fontMetrics().horizontalAdvance(Q(col.heading.GetString())) + 16);
    // Must come before WidthOf, which would otherwise return widths measured in the previous font.
    CheckFont();
    if (!col.check)
      for (const auto& row : rows)
        if (size_t(c) < row.cells.size()) {
          const CString& text = row.cells[size_t(c)].text;
          w = std::max(w, WidthOf(text, Q(text.GetString())));
        }
    return w;
  }
  // A row's mark in its header. The header of a row just inserted has laid
  // out and repainted its section: its item goes in unheard, since the header
  // would work out the position of every section again for it (each row
  // inserted would cost as much as the grid's rows).
  void ShowRowHeader(long r, bool inserted = false) {
    if (!view) return;
    const QString mark = rows[size_t(r)].indicator == kRowMarked ? QStringLiteral("\u270E") : QString();
    // A header item set anew lays the whole header out again.
    if (QTableWidgetItem* h = view->verticalHeaderItem(int(r)); h && h->text() == mark) return;
    ++syncing;
    if (inserted) {
      const QSignalBlocker unheard(view->model());
      view->setVerticalHeaderItem(int(r), new QTableWidgetItem(mark));
    } else {
      view->setVerticalHeaderItem(int(r), new QTableWidgetItem(mark));
    }
    --syncing;
  }
  // Builds the view anew from the model. Cells still held need no showing of their own, since the
  // whole grid is shown here even while Changes are alive.
  void ShowAll() {
    DropPending();
    if (!view) return;
    ++syncing;
    view->clear();
    view->setColumnCount(int(columns.size()));
    view->setRowCount(int(rows.size()));
    // Columns come before cells: a cell's text may widen its column, and setting the column's
    // width afterwards would undo that.
    for (size_t c = 0; c < columns.size(); ++c) ShowColumn(long(c));
    for (size_t r = 0; r < rows.size(); ++r) {
      ShowRowHeader(long(r));
      for (size_t c = 0; c < columns.size(); ++c) ShowNow(long(c), long(r));
    }
    --syncing;
  }
  void ShowColumn(long c) {
    if (!view) return;
    // Cells still held are brought up to date before the column is sized.
    ShowPending();
    ++syncing;
    view->setHorizontalHeaderItem(int(c), new QTableWidgetItem(Q(columns[size_t(c)].heading.GetString())));
    // A pixel width is used as it stands, else a width in characters is fitted to the contents.
    // With neither, the column keeps the width it has.
    if (columns[size_t(c)].pixels > 0)
      view->setColumnWidth(int(c), columns[size_t(c)].pixels);
    else if (columns[size_t(c)].width > 0)
      view->setColumnWidth(int(c), FittedWidth(c));
    --syncing;
  }

  // A user's text for a cell: kept, then reported with the old text.
  void TextTyped(long c, long r, const CString& now) {
    // The report was queued, so the row may have been deleted since; the text is then dropped.
    Cell* cell = At(c, r);
    if (!cell) return;
    // The handler is given local copies, because it may insert or delete rows, after which the
    // cell pointer is no longer valid.
    CString old = cell->text, typed = now;
    cell->text = now;
    activeRow = r;
    activeColumn = c;
    if (events.textChanged) events.textChanged(c, r, &old, &typed);
  }
};

namespace {

// Editors of cells with a list: a drop-down of the cell's choices.
class ListDelegate : public QStyledItemDelegate {
 public:
  explicit ListDelegate(const CMmtx* grid, QObject* parent) : QStyledItemDelegate(parent), grid_(grid) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const std::vector<CString> list = grid_->GetCellList(index.column(), index.row());
    // A cell without choices gets the plain text editor; setEditorData and setModelData tell the
    // two apart by the editor's type.
    if (list.empty()) return QStyledItemDelegate::createEditor(parent, option, index);
    auto* box = new QComboBox(parent);
    // The list offers choices but does not bind the user: other text can be typed.
    box->setEditable(true);
    for (const CString& s : list) box->addItem(Q(s.GetString()));
    return box;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
      box->setCurrentText(index.data().toString());
      return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
      // Writing to the model raises itemChanged, and from there the text takes the same way as one
      // typed in a plain editor.
      model->setData(index, box->currentText());
      return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
  }

 private:
  const CMmtx* grid_;
};

// The Delete key outside an edit: on the current cell, or on a row chosen by its header.
class DeleteKeyFilter : public QObject {
 public:
  DeleteKeyFilter(CMmtx* grid, QTableWidget* view) : QObject(view), grid_(grid), view_(view) {}
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched != view_ || e->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(e)->key() != Qt::Key_Delete)
      return false;
    const int r = view_->currentRow(), c = view_->currentColumn();
    if (r < 0) return false;
    // The table selects whole rows, so a click on a cell selects its row as well; the focus in the
    // row header is what tells a row chosen there from a current cell.
    const QModelIndexList rows = view_->selectionModel()->selectedRows();
    if (!rows.isEmpty() && view_->verticalHeader()->hasFocus())
      grid_->plat_DeleteKeyOnRow(r);
    else if (c >= 0)
      grid_->plat_DeleteKeyOnCell(c, r);
    // The key ends here and does not reach the table.
    return true;
  }

 private:
  CMmtx* grid_;
  QTableWidget* view_;
};

}  // namespace

CMmtx::CMmtx() : g_(std::make_unique<Impl>()) { g_->self = this; }

// Holds back the showing of cells for as long as it lives. These objects may nest: the last one to
// end shows what changed. The grid must outlive them.
CMmtx::Changes::Changes(CMmtx& grid) : grid_(grid) { ++grid_.g_->holding; }
CMmtx::Changes::~Changes() {
  if (--grid_.g_->holding == 0) grid_.g_->ShowPending();
}
CMmtx::~CMmtx() { DestroyWindow(); }

// Makes the view and connects it to the model. Columns and rows set up earlier appear at once. A
// second call is refused while a view exists.
BOOL CMmtx::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (g_->view) return FALSE;
  auto* t = new QTableWidget(plat::ui::W(parent));
  t->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  t->setSelectionBehavior(QAbstractItemView::SelectRows);
  t->setSelectionMode(QAbstractItemView::SingleSelection);
  // Starting an edit takes a double click, the edit key or typing.
  t->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                     QAbstractItemView::AnyKeyPressed);
  t->setContextMenuPolicy(Qt::CustomContextMenu);
  t->setItemDelegate(new ListDelegate(this, t));
  t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 6);
  g_->view = t;
  impl_->SetWidget(t, true);
  impl_->id = int(id);
  impl_->parentWnd = parent;
  plat::ui::SetControlId(t, int(id));
  if (parent && parent->plat_impl()) {
    auto* pim = parent->plat_impl();
    // The grid takes the place of a control the parent has under this id: the old one is hidden,
    // and the parent's tables then lead to the grid.
    if (QWidget* old = pim->Control(int(id)); old && old != t) old->hide();
    pim->controls[int(id)] = t;
    plat::ui::ControlInfo ci;
    ci.cls = "GRID";
    pim->info[int(id)] = ci;
    pim->attached[int(id)] = this;
  }
  Impl* g = g_.get();
  QObject::connect(t, &QTableWidget::itemChanged, t, [g](QTableWidgetItem* it) {
    // Texts the code sets itself raise this signal too and must not be reported as typed.
    if (g->syncing || !it) return;
    // The position and the text are read now, since the item may be gone when the queued report
    // runs.
    const long r = it->row(), c = it->column();
    if (Cell* cell = g->At(c, r)) cell->shownKept = false;  // the item shows what was typed
    const CString now(S(it->text()).c_str());
    // Reported after Qt has finished with the edit: the owner may insert rows.
    QMetaObject::invokeMethod(
        g->view.data(), [g, c, r, now] { g->TextTyped(c, r, now); }, Qt::QueuedConnection);
  });
  QObject::connect(t->horizontalHeader(), &QHeaderView::sectionResized, t, [g](int c, int, int now) {
    if (g->syncing || c < 0 || c >= int(g->columns.size())) return;
    // A width the user drags becomes the column's pixel width, so later texts no longer widen the
    // column.
    g->columns[size_t(c)].pixels = short(now);
    if (g->events.columnResized) g->events.columnResized(c, short(now));
  });
  QObject::connect(t->verticalScrollBar(), &QScrollBar::rangeChanged, t, [g](int low, int high) {
    const bool shown = high > low;
    // The range changes often as rows come and go; the owner hears just of the bar appearing or
    // disappearing.
    if (shown == g->scrollBarShown) return;
    g->scrollBarShown = shown;
    if (g->events.scrollBarShown) g->events.scrollBarShown(shown);
  });
  QObject::connect(t, &QTableWidget::cellClicked, t, [g](int r, int c) {
    g->activeRow = r;
    g->activeColumn = c;
    // Qt gives the row first; the owner's events take the column first.
    if (g->events.clicked) g->events.clicked(c, r);
  });
  QObject::connect(t, &QTableWidget::currentCellChanged, t, [g](int r, int c, int before, int) {
    if (g->syncing || r < 0 || c < 0) return;
    g->activeRow = r;
    g->activeColumn = c;
    if (g->events.activated) g->events.activated(c, r);
    // Moving within a row activates a cell but does not count as a change of row.
    if (r != before && g->events.rowChanged) g->events.rowChanged(r);
  });
  // The end of an edit is reported after the edited text. The editor also
  // closes while the table is destroyed (by its parent window): the report
  // goes through the delegate, which is whole until then and takes the
  // pending report with it, never through the table half destroyed.
  QAbstractItemDelegate* delegate = t->itemDelegate();
  QObject::connect(delegate, &QAbstractItemDelegate::closeEditor, delegate, [g, delegate](QWidget*) {
    // The position is taken as the editor closes, before a queued handler can move the active
    // cell.
    const long r = g->activeRow, c = g->activeColumn;
    QMetaObject::invokeMethod(
        delegate, [g, c, r] { g->self->plat_EndEdit(c, r); }, Qt::QueuedConnection);
  });
  t->installEventFilter(new DeleteKeyFilter(g->self, t));
  // Mirrors the user's selection into the model, so it can be asked for without the view.
  QObject::connect(t, &QTableWidget::itemSelectionChanged, t, [g] {
    if (g->syncing) return;
    g->selected.clear();
    for (const QModelIndex& i : g->view->selectionModel()->selectedRows()) g->selected.push_back(i.row());
  });
  QObject::connect(t, &QWidget::customContextMenuRequested, t, [g](const QPoint& at) {
    const int r = g->view->rowAt(at.y());
    // The row under the pointer is selected before the owner is told, so menuOpening finds the row
    // the menu is for.
    if (r >= 0) g->self->plat_SelectRow(r);
    if (g->events.menuOpening) g->events.menuOpening();
    // Tested after menuOpening, in which the owner may still change the entries or switch the menu
    // on or off.
    if (!g->menuOn || g->menu.empty()) return;
    QMenu m(g->view);
    for (const auto& [id, text] : g->menu) {
      if (id == kSeparator) {
        m.addSeparator();
        continue;
      }
      QAction* a = m.addAction(Q(text.GetString()));
      QObject::connect(a, &QAction::triggered, g->view, [g, id = id] {
        if (g->events.menuEntry) g->events.menuEntry(id);
      });
    }
    // Waits until the menu closes, so the menu may live on the stack.
    m.exec(g->view->viewport()->mapToGlobal(at));
  });
  // Shows a model that was filled before the window existed.
  g_->ShowAll();
  if (style & 0x10000000L) t->show();  // WS_VISIBLE
  return TRUE;
}

BOOL CMmtx::DestroyWindow() {
  if (!g_ || !g_->view) return FALSE;
  g_->DropPending();
  // Cleared before the widget goes, so a call made meanwhile touches the model alone. The model
  // survives, and Create can show it again.
  g_->view = nullptr;
  impl_->DestroyWidget();
  return TRUE;
}

void CMmtx::SetEvents(Events events) { g_->events = std::move(events); }

// Starts over with empty cells: former contents, column settings, selection and active row are
// lost. Negative counts give none.
void CMmtx::SetUp(long columns, long rows) {
  g_->columns.assign(size_t(std::max(0L, columns)), Column());
  g_->rows.clear();
  for (long r = 0; r < rows; ++r) g_->rows.push_back(Row{0, 0, std::vector<Cell>(g_->columns.size())});
  g_->activeRow = -1;
  g_->selected.clear();
  g_->ShowAll();
}

void CMmtx::SetFontName(const CString& name) {
  g_->fontName = name;
  if (g_->view && !name.IsEmpty()) {
    QFont f = g_->view->font();
    f.setFamily(Q(name.GetString()));
    // The next cell shown or column fitted notices the new font in CheckFont and drops the old
    // measurements.
    g_->view->setFont(f);
  }
}
CString CMmtx::GetFontName() const { return g_->fontName; }
short CMmtx::GetFontHeight() const { return g_->view ? short(QFontInfo(g_->view->font()).pixelSize()) : short(0); }

// A width of zero or less hides the row header; the value is remembered even without a view.
void CMmtx::SetRowHeaderWidth(short width) {
  g_->rowHeaderWidth = width;
  if (!g_->view) return;
  if (width <= 0) {
    g_->view->verticalHeader()->hide();
  } else {
    g_->view->verticalHeader()->show();
    g_->view->verticalHeader()->setFixedWidth(width);
  }
}
short CMmtx::GetRowHeaderWidth() const { return g_->rowHeaderWidth; }

void CMmtx::RemoveAllRows() {
  // Dropped, not shown: the cells they belong to go away next.
  g_->DropPending();
  g_->rows.clear();
  g_->selected.clear();
  g_->activeRow = -1;
  if (g_->view) {
    ++g_->syncing;
    g_->view->setRowCount(0);
    --g_->syncing;
  }
}

void CMmtx::InsertRow(long row) {
  g_->ShowPending();  // before the rows below move
  // A position beyond the end appends: InsertRow(9) in a grid of 3 rows inserts at 3.
  row = std::clamp(row, 0L, long(g_->rows.size()));
  g_->rows.insert(g_->rows.begin() + row, Row{0, 0, std::vector<Cell>(g_->columns.size())});
  // Selected rows at or below the new one move down: with row 2 selected, inserting at 1 makes it
  // row 3.
  for (long& s : g_->selected)
    if (s >= row) ++s;
  if (g_->view) {
    ++g_->syncing;
    g_->view->insertRow(int(row));
    g_->ShowRowHeader(row, true);
    // While Changes are alive this merely queues the new cells, so a row filled right afterwards
    // is shown once.
    for (size_t c = 0; c < g_->columns.size(); ++c) g_->Show(long(c), row);
    --g_->syncing;
  }
}

long CMmtx::GetRowCount() const { return long(g_->rows.size()); }
long CMmtx::GetColumnCount() const { return long(g_->columns.size()); }
long CMmtx::GetActiveRow() const { return g_->activeRow; }

// Moves the current cell without telling the owner: the syncing count keeps activated and
// rowChanged quiet. The row is stored as given, while the view follows when the row exists.
void CMmtx::SetActiveRow(long row) {
  g_->ShowPending();
  g_->activeRow = row;
  if (g_->view && row >= 0 && row < GetRowCount()) {
    ++g_->syncing;
    g_->view->setCurrentCell(int(row), int(std::max(0L, g_->activeColumn)));
    --g_->syncing;
  }
}

long CMmtx::GetActiveColumn() const { return g_->activeColumn; }
void CMmtx::SetActiveColumn(long column) { g_->activeColumn = column; }

void CMmtx::AddMenuEntry(const CString& text, short id) { g_->menu.emplace_back(id, text); }

// Removes the first entry with this id; an unknown id changes nothing.
void CMmtx::RemoveMenuEntry(short id) {
  auto& m = g_->menu;
  auto it = std::find_if(m.begin(), m.end(), [id](const auto& e) { return e.first == id; });
  if (it != m.end()) m.erase(it);
}

void CMmtx::EnableMenu(bool on) { g_->menuOn = on; }
bool CMmtx::IsMenuEnabled() const { return g_->menuOn; }
std::vector<std::pair<short, CString>> CMmtx::GetMenuEntries() const { return g_->menu; }
void CMmtx::ClearSelection() {
  g_->ShowPending();
  g_->selected.clear();
  if (g_->view) {
    ++g_->syncing;
    g_->view->clearSelection();
    --g_->syncing;
  }
}

// Selects without a report and leaves the active row alone, unlike plat_SelectRow. A row outside
// the grid just empties the model's selection.
void CMmtx::SelectRow(long row) {
  g_->ShowPending();
  g_->selected.clear();
  if (row < 0 || row >= GetRowCount()) return;
  g_->selected.push_back(row);
  if (g_->view) {
    ++g_->syncing;
    g_->view->selectRow(int(row));
    --g_->syncing;
  }
}

void CMmtx::SetGridSetting(int setting, long value) { g_->settings[setting] = value; }
// A setting that was not stored reads as 0.
long CMmtx::GetGridSetting(int setting) const {
  auto it = g_->settings.find(setting);
  return it == g_->settings.end() ? 0 : it->second;
}

long CMmtx::HasSelection() const { return g_->selected.empty() ? 0 : 1; }
std::vector<long> CMmtx::GetSelectedRows() const { return g_->selected; }

// Finishes an open edit and shows the grid again from the model, even while Changes are alive.
void CMmtx::RunDeferred() {
  if (!g_->view) return;
  // Taking the focus from an open editor makes it hand in its text and close.
  if (QWidget* editor = g_->view->focusWidget(); editor && editor != g_->view) g_->view->setFocus();
  g_->DropPending();
  for (size_t r = 0; r < g_->rows.size(); ++r)
    for (size_t c = 0; c < g_->columns.size(); ++c) g_->ShowNow(long(c), long(r));
}

// Alters the model alone; cells take the alignment of the new kind as they are next shown.
void CMmtx::SetColumnKind(long column, long kind) {
  if (column >= 0 && column < GetColumnCount()) g_->columns[size_t(column)].kind = kind;
}
long CMmtx::GetColumnKind(long column) const {
  return column >= 0 && column < GetColumnCount() ? g_->columns[size_t(column)].kind : 0;
}

void CMmtx::SetColumnList(long column, const CStringArray& list) {
  if (column < 0 || column >= GetColumnCount()) return;
  auto& l = g_->columns[size_t(column)].list;
  l.clear();
  for (int i = 0; i < list.GetSize(); ++i) l.push_back(list.GetAt(i));
}
std::vector<CString> CMmtx::GetColumnList(long column) const {
  return column >= 0 && column < GetColumnCount() ? g_->columns[size_t(column)].list : std::vector<CString>();
}

void CMmtx::SetColumnHeading(long column, const CString& heading) {
  if (column < 0 || column >= GetColumnCount()) return;
  g_->columns[size_t(column)].heading = heading;
  g_->ShowColumn(column);
}
CString CMmtx::GetColumnHeading(long column) const {
  return column >= 0 && column < GetColumnCount() ? g_->columns[size_t(column)].heading : CString();
}

// Sets the width in characters. It shows only while no pixel width is set.
void CMmtx::SetColumnWidth(long column, short width) {
  if (column < 0 || column >= GetColumnCount()) return;
  g_->columns[size_t(column)].width = width;
  g_->ShowColumn(column);
}

// A value of 0 hands the column back to its width in characters; negative values are ignored.
void CMmtx::SetColumnPixelWidth(long column, short pixels) {
  if (column < 0 || column >= GetColumnCount() || pixels < 0) return;
  g_->columns[size_t(column)].pixels = pixels;
  g_->ShowColumn(column);
}

short CMmtx::GetColumnPixelWidth(long column) const {
  if (column < 0 || column >= GetColumnCount()) return 0;
  g_->ShowPending();  // a cell shown may widen its column
  // The view's width is the real one, including growth for long texts; without a view the stored
  // pixel width is returned, which may be 0.
  if (g_->view) return short(g_->view->columnWidth(int(column)));
  return g_->columns[size_t(column)].pixels;
}

// The space left for cells: a grid 400 wide with a frame of 1 and a row header of 30 has 400 - 2 -
// 30 = 368.
short CMmtx::GetCellAreaWidth() const {
  if (!g_->view) return 0;
  const QHeaderView* rows = g_->view->verticalHeader();
  // Asks isHidden, not isVisible, so the header counts even while the grid itself is not on
  // screen.
  const int header = rows->isHidden() ? 0 : rows->width();
  return short(std::max(0, g_->view->width() - 2 * g_->view->frameWidth() - header));
}

void CMmtx::plat_ResizeColumn(long column, short pixels) {
  if (column < 0 || column >= GetColumnCount()) return;
  g_->ShowPending();
  if (g_->view) {
    // The resize raises sectionResized, whose handler stores and reports the width. Without a view
    // both are done by hand below.
    g_->view->horizontalHeader()->resizeSection(int(column), pixels);
    return;
  }
  g_->columns[size_t(column)].pixels = pixels;
  if (g_->events.columnResized) g_->events.columnResized(column, pixels);
}

void CMmtx::SetColumnSetting(long column, int setting, long value) {
  if (column >= 0 && column < GetColumnCount()) g_->columns[size_t(column)].settings[setting] = value;
}
long CMmtx::GetColumnSetting(long column, int setting) const {
  if (column < 0 || column >= GetColumnCount()) return 0;
  auto& s = g_->columns[size_t(column)].settings;
  auto it = s.find(setting);
  return it == s.end() ? 0 : it->second;
}

// Turns the column into check boxes and shows its cells again; texts stay in the model but are no
// longer displayed.
void CMmtx::SetColumnCheck(long column) {
  if (column < 0 || column >= GetColumnCount()) return;
  g_->columns[size_t(column)].check = true;
  for (size_t r = 0; r < g_->rows.size(); ++r) g_->Show(column, long(r));
}
bool CMmtx::IsCheckColumn(long column) const {
  return column >= 0 && column < GetColumnCount() && g_->columns[size_t(column)].check;
}

void CMmtx::SetRowItem(long row, intptr_t value) {
  if (row >= 0 && row < GetRowCount()) g_->rows[size_t(row)].item = value;
}
intptr_t CMmtx::GetRowItem(long row) const { return row >= 0 && row < GetRowCount() ? g_->rows[size_t(row)].item : 0; }

void CMmtx::DeleteRow(long row) {
  if (row < 0 || row >= GetRowCount()) return;
  g_->ShowPending();  // before the rows below move
  g_->rows.erase(g_->rows.begin() + row);
  // With rows 1 and 3 selected, deleting row 1 leaves one selected row: the former row 3, now row
  // 2.
  g_->selected.erase(std::remove(g_->selected.begin(), g_->selected.end(), row), g_->selected.end());
  for (long& s : g_->selected)
    if (s > row) --s;
  // An active row past the end moves to the last row, or to -1 when the grid has become empty.
  if (g_->activeRow >= GetRowCount()) g_->activeRow = GetRowCount() - 1;
  if (g_->view) {
    ++g_->syncing;
    g_->view->removeRow(int(row));
    --g_->syncing;
  }
}

void CMmtx::SetRowIndicator(long row, int bitmap) {
  if (row < 0 || row >= GetRowCount()) return;
  g_->rows[size_t(row)].indicator = bitmap;
  g_->ShowRowHeader(row);
}
int CMmtx::GetRowIndicator(long row) const {
  return row >= 0 && row < GetRowCount() ? g_->rows[size_t(row)].indicator : 0;
}

// Changes a text on the owner's behalf, without a textChanged report. A position outside the grid
// is ignored.
void CMmtx::SetCellText(long column, long row, const CString& text) {
  if (Cell* c = g_->At(column, row)) {
    c->text = text;
    g_->Show(column, row);
  }
}
CString CMmtx::GetCellText(long column, long row) const {
  const Cell* c = g_->At(column, row);
  return c ? c->text : CString();
}

void CMmtx::SetCellEditable(long column, long row, bool on) {
  if (Cell* c = g_->At(column, row)) {
    c->editable = on;
    g_->Show(column, row);
  }
}
bool CMmtx::IsCellEditable(long column, long row) const {
  const Cell* c = g_->At(column, row);
  return c && c->editable;
}

void CMmtx::SetCellEnabled(long column, long row, bool on) {
  if (Cell* c = g_->At(column, row)) {
    c->enabled = on;
    g_->Show(column, row);
  }
}
bool CMmtx::IsCellEnabled(long column, long row) const {
  const Cell* c = g_->At(column, row);
  return c && c->enabled;
}

void CMmtx::SetCellSetting14(long column, long row, long value) {
  if (Cell* c = g_->At(column, row)) c->setting14 = value;
}
long CMmtx::GetCellSetting14(long column, long row) const {
  const Cell* c = g_->At(column, row);
  return c ? c->setting14 : 0;
}

// Gives the cell its own choices in place of its column's. An empty list counts too and leaves the
// cell without choices.
void CMmtx::SetCellList(long column, long row, const CStringArray& list) {
  Cell* c = g_->At(column, row);
  if (!c) return;
  c->hasList = true;
  c->list.clear();
  for (int i = 0; i < list.GetSize(); ++i) c->list.push_back(list.GetAt(i));
}
// Takes the choices away from one cell while the rest of the column keeps the shared list.
void CMmtx::SetCellPlain(long column, long row) {
  Cell* c = g_->At(column, row);
  if (!c) return;
  c->hasList = true;
  c->list.clear();
}

std::vector<CString> CMmtx::GetCellList(long column, long row) const {
  const Cell* c = g_->At(column, row);
  if (!c) return {};
  // The column's list applies until the cell has been given its own, even an empty one.
  return c->hasList ? c->list : g_->columns[size_t(column)].list;
}

// Works in check columns only; elsewhere it returns FALSE and changes nothing.
BOOL CMmtx::SetCellBitmap(long column, long row, int bitmap) {
  Cell* c = g_->At(column, row);
  if (!c || !IsCheckColumn(column)) return FALSE;
  c->bitmap = bitmap;
  g_->Show(column, row);
  return TRUE;
}
int CMmtx::GetCellBitmap(long column, long row) const {
  const Cell* c = g_->At(column, row);
  return c ? c->bitmap : 0;
}

// Makes the cell active and opens its editor if the grid is on screen; a hidden grid just records
// the position.
void CMmtx::BeginEdit(long column, long row) {
  g_->ShowPending();
  g_->activeRow = row;
  g_->activeColumn = column;
  if (g_->view && g_->Valid(column, row) && g_->view->isVisible())
    if (QTableWidgetItem* it = g_->view->item(int(row), int(column))) g_->view->editItem(it);
}

// Types a text as a user would, with the same report to the owner. Refused for cells that are
// disabled or not editable and in check columns.
bool CMmtx::plat_TypeText(long column, long row, const CString& text) {
  g_->ShowPending();
  const Cell* c = g_->At(column, row);
  if (!c || !c->editable || !c->enabled || IsCheckColumn(column)) return false;
  g_->TextTyped(column, row, text);
  // The handler may have moved rows or replaced the text, so the cell is looked up again and shown
  // here only if it still holds the typed text.
  if (Cell* after = g_->At(column, row); after && after->text == text) g_->Show(column, row);
  return true;
}

// Has the effect of a mouse click on the cell: it becomes active, then the owner is told.
void CMmtx::plat_Click(long column, long row) {
  g_->ShowPending();
  if (!g_->Valid(column, row)) return;
  g_->activeRow = row;
  g_->activeColumn = column;
  if (g_->events.clicked) g_->events.clicked(column, row);
}

void CMmtx::plat_Activate(long column, long row) {
  g_->ShowPending();
  if (!g_->Valid(column, row)) return;
  g_->activeRow = row;
  g_->activeColumn = column;
  if (g_->events.activated) g_->events.activated(column, row);
}

// Selects a row on the user's behalf: unlike SelectRow it also makes the row active and reports
// rowChanged, which it does even if that row was active before.
void CMmtx::plat_SelectRow(long row) {
  g_->ShowPending();
  g_->selected.clear();
  if (row >= 0 && row < GetRowCount()) g_->selected.push_back(row);
  g_->activeRow = row;
  if (g_->view && row >= 0 && row < GetRowCount()) {
    ++g_->syncing;
    g_->view->selectRow(int(row));
    --g_->syncing;
  }
  if (row >= 0 && row < GetRowCount() && g_->events.rowChanged) g_->events.rowChanged(row);
}

void CMmtx::plat_DeleteKeyOnRow(long row) {
  g_->ShowPending();
  // The grid deletes nothing by itself; the owner decides what the key does.
  if (row >= 0 && row < GetRowCount() && g_->events.rowDeleteKey) g_->events.rowDeleteKey(row);
}

void CMmtx::plat_DeleteKeyOnCell(long column, long row) {
  g_->ShowPending();
  if (g_->Valid(column, row) && g_->events.cellDeleteKey) g_->events.cellDeleteKey(column, row);
}

void CMmtx::plat_EndEdit(long column, long row) {
  g_->ShowPending();
  // The call may have been queued, so the cell is checked again before its text is read.
  if (!g_->Valid(column, row) || !g_->events.editEnded) return;
  // A copy, so the handler may change the grid while it uses the text.
  CString text = g_->At(column, row)->text;
  g_->events.editEnded(column, row, &text);
}

// Follows the steps of the context menu in the same order: select the row, tell the owner that the
// menu opens, then choose. Returns false when the menu is off or has no such entry.
bool CMmtx::plat_ChooseMenuEntry(long row, short id) {
  plat_SelectRow(row);
  if (g_->events.menuOpening) g_->events.menuOpening();
  if (!g_->menuOn) return false;
  auto& m = g_->menu;
  // Looked up after menuOpening, which may have changed the entries. A separator cannot be chosen.
  if (id == kSeparator || std::none_of(m.begin(), m.end(), [id](const auto& e) { return e.first == id; })) return false;
  if (g_->events.menuEntry) g_->events.menuEntry(id);
  return true;
}
