/*
 * Carries out Windows-style control calls on Qt widgets: edits, buttons, combo and list boxes,
 * spins, sliders, progress bars, labels and bitmap buttons. A call finds the Qt widget behind its
 * CWnd, casts it to the expected class, and falls back to an error code, zero or no action when
 * the cast fails. State that Qt has no place for, such as a progress step or a label's bitmap
 * handle, sits on the widget as a dynamic property with a "plat_" name. Changes to combo boxes,
 * list boxes and sliders run under a guard that counts up a suppress counter on the parent window.
 */
#include "plat/ui/controls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include <algorithm>
#include <cstring>

#include "plat/ui/modalresponder.h"
#include "plat/ui/resourcechain.h"
#include "spinarrows.h"
#include "wndimpl.h"

using plat::ui::Q;
using plat::ui::S;
using plat::ui::W;

namespace {
template <class T>
T* As(const CWnd* w) {
  // qobject_cast gives null for a null widget as well as for one of another class, so a single
  // null test in the caller covers both cases.
  return qobject_cast<T*>(W(w));
}
// Keeps the program's own list changes from raising the user's notifications.
struct Quiet {
  plat::ui::WndImpl* im;
  // The counter belongs to the parent window, and a control without a parent has nothing to
  // suppress. The pointer is taken once here, so the parent must outlive the guard.
  explicit Quiet(const CWnd* w) : im(w->GetParent() ? w->GetParent()->plat_impl() : nullptr) {
    // A count rather than a flag lets guards on siblings or in nested calls overlap; suppression
    // ends when the last one is destroyed.
    if (im) ++im->suppress;
  }
  ~Quiet() {
    if (im) --im->suppress;
  }
};
// A widget that never had the property set yields an invalid QVariant, which reads as false, so
// unsorted is the default.
bool Sorted(QWidget* w) { return w && w->property("plat_sorted").toBool(); }
// Returns the position after any entries that compare equal, so equal texts keep their order of
// arrival. With a, B, c in the list, "b" passes a and B, stops at c and gets position 2. The list
// must already be in case-insensitive order.
int SortedInsertPos(const QStringList& items, const QString& text) {
  int i = 0;
  while (i < items.size() && QString::compare(items[i], text, Qt::CaseInsensitive) <= 0) ++i;
  return i;
}
QStringList Items(QComboBox* c) {
  QStringList l;
  for (int i = 0; i < c->count(); ++i) l << c->itemText(i);
  return l;
}
QStringList Items(QListWidget* c) {
  QStringList l;
  for (int i = 0; i < c->count(); ++i) l << c->item(i)->text();
  return l;
}
// Searches circularly, beginning after start and coming to start itself last. With four items and
// start 1 the order is 2, 3, 0, 1. An empty list skips the loop, so the modulo never sees zero,
// and the result is -1.
int FindIn(const QStringList& items, int start, const char* text, bool exact) {
  QString t = Q(text);
  int n = items.size();
  for (int k = 0; k < n; ++k) {
    int i = (start + 1 + k) % n;
    // A negative start means a plain scan from the top; without this, values below -1 could make
    // the remainder, and so the index, negative.
    if (start < 0) i = k;
    bool hit = exact ? QString::compare(items[i], t, Qt::CaseInsensitive) == 0
                     : items[i].startsWith(t, Qt::CaseInsensitive);
    if (hit) return i;
  }
  return -1;
}
}  // namespace

// ---- CBitmap ----

struct CBitmap::Impl {
  QPixmap pix;
};

CBitmap::CBitmap() : p_(std::make_unique<Impl>()) {}
CBitmap::~CBitmap() = default;

// Returns FALSE when no file is found for the id, and the picture already held stays in place.
BOOL CBitmap::LoadBitmap(UINT id) {
  std::string file = plat::ui::FindBitmapFile(int(id));
  if (file.empty()) return FALSE;
  return LoadFromFile(file.c_str());
}

BOOL CBitmap::LoadFromFile(const char* path) {
  // Loading goes into a local pixmap first, so a failed load leaves the current picture untouched.
  QPixmap p;
  if (!path || !p.load(Q(path))) return FALSE;
  p_->pix = p;
  return TRUE;
}

BOOL CBitmap::IsLoaded() const { return !p_->pix.isNull(); }
CSize CBitmap::GetSize() const { return CSize(p_->pix.width(), p_->pix.height()); }
// The handle is the address of the pixmap inside this object, not a separate resource. It must not
// be used after the CBitmap is gone, and loading another picture changes what an existing handle
// refers to.
CBitmap::operator HBITMAP() const { return IsLoaded() ? reinterpret_cast<HBITMAP>(&p_->pix) : nullptr; }
// The pixmap is emptied in place, so handles given out earlier still point at a live, though null,
// pixmap while this object exists.
void CBitmap::DeleteObject() { p_->pix = QPixmap(); }

// Reverses the cast in CBitmap's HBITMAP operator; a handle from any other source does not point
// at a QPixmap.
static QPixmap* Pix(HBITMAP h) { return reinterpret_cast<QPixmap*>(h); }

// ---- CEdit ----

void CEdit::SetSel(int start, int end, BOOL) {
  if (auto* e = As<QLineEdit>(this)) {
    int len = e->text().size();
    // A start of -1 removes the selection, whatever end is.
    if (start == -1) return e->deselect();
    // A negative or too large end means the end of the text: SetSel(1, -1) on "hello" sets end to
    // 5 and selects 4 characters from position 1.
    if (end < 0 || end > len) end = len;
    e->setSelection(start, end - start);
  } else if (auto* p = As<QPlainTextEdit>(this)) {
    QTextCursor c = p->textCursor();
    int len = p->toPlainText().size();
    // The first setPosition places the anchor and the second, with KeepAnchor, stretches the
    // selection to the caret. Both are clamped because QTextCursor refuses positions outside the
    // document.
    c.setPosition(std::clamp(start, 0, len));
    c.setPosition(end < 0 ? len : std::clamp(end, 0, len), QTextCursor::KeepAnchor);
    // textCursor() hands out a copy, so the selection takes effect in the widget only once the
    // cursor is set back.
    p->setTextCursor(c);
  }
}

void CEdit::GetSel(int& start, int& end) const {
  start = end = 0;
  if (auto* e = As<QLineEdit>(this)) {
    if (e->hasSelectedText()) {
      start = e->selectionStart();
      end = start + int(e->selectedText().size());
    } else {
      // Without a selection both results are the caret position, so start == end means that
      // nothing is selected.
      start = end = e->cursorPosition();
    }
  } else if (auto* p = As<QPlainTextEdit>(this)) {
    start = p->textCursor().selectionStart();
    end = p->textCursor().selectionEnd();
  }
}

// Both Qt calls replace the selected text, or insert at the caret if there is none. In the
// multi-line edit a CRLF pair becomes one newline, so a line break counts as one position, as
// SetSel and GetSel count it.
void CEdit::ReplaceSel(LPCTSTR text, BOOL) {
  if (auto* e = As<QLineEdit>(this)) e->insert(Q(text));
  else if (auto* p = As<QPlainTextEdit>(this)) p->insertPlainText(Q(text).replace("\r\n", "\n"));
}

void CEdit::AppendText(LPCTSTR text) {
  if (auto* e = As<QLineEdit>(this)) {
    // Moving to the end without marking drops any selection first; otherwise insert would
    // overwrite the selected text instead of appending.
    e->end(false);
    e->insert(Q(text));
  } else if (auto* p = As<QPlainTextEdit>(this)) {
    QTextCursor c = p->textCursor();
    // Moving without KeepAnchor collapses the selection in this copy of the cursor, so the
    // insertion replaces nothing.
    c.movePosition(QTextCursor::End);
    c.insertText(Q(text).replace("\r\n", "\n"));
    p->setTextCursor(c);
    p->ensureCursorVisible();
  }
}

void CEdit::SetLimitText(UINT max) {
  // QLineEdit enforces this limit itself and cuts text that is already longer. Zero selects 32767,
  // which is also Qt's default.
  if (auto* e = As<QLineEdit>(this)) e->setMaxLength(max ? int(max) : 32767);
  // A multi-line edit keeps its limit beside it; 0 is the largest the control holds.
  if (auto* p = As<QPlainTextEdit>(this))
    p->setProperty("plat_limit", max && max < plat::ui::kMultiLineEditMaximum ? max : plat::ui::kMultiLineEditMaximum);
}

UINT CEdit::GetLimitText() const {
  if (auto* e = As<QLineEdit>(this)) return UINT(e->maxLength());
  if (auto* p = As<QPlainTextEdit>(this)) return plat::ui::MultiLineEditLimit(p);
  return 0;
}

BOOL CEdit::SetReadOnly(BOOL ro) {
  if (auto* e = As<QLineEdit>(this)) e->setReadOnly(ro);
  else if (auto* p = As<QPlainTextEdit>(this)) p->setReadOnly(ro);
  else return FALSE;
  return TRUE;
}

BOOL CEdit::GetModify() const {
  if (auto* e = As<QLineEdit>(this)) return e->isModified();
  if (auto* p = As<QPlainTextEdit>(this)) return p->document()->isModified();
  return FALSE;
}

void CEdit::SetModify(BOOL m) {
  if (auto* e = As<QLineEdit>(this)) e->setModified(m);
  else if (auto* p = As<QPlainTextEdit>(this)) p->document()->setModified(m);
}

int CEdit::GetLineCount() const {
  // Counts paragraphs, so a long line wrapped on screen is still one, and an empty document has
  // one.
  if (auto* p = As<QPlainTextEdit>(this)) return p->document()->blockCount();
  return W(this) ? 1 : 0;
}

void CEdit::SetPasswordChar(char c) {
  // The character works only as a switch: zero shows the text, and any other value selects Qt's
  // password display with the style's own mask character.
  if (auto* e = As<QLineEdit>(this)) e->setEchoMode(c ? QLineEdit::Password : QLineEdit::Normal);
}

void CEdit::Clear() {
  if (auto* e = As<QLineEdit>(this)) e->del();
  else if (auto* p = As<QPlainTextEdit>(this)) p->textCursor().removeSelectedText();
}
void CEdit::Copy() {
  if (auto* e = As<QLineEdit>(this)) e->copy();
  else if (auto* p = As<QPlainTextEdit>(this)) p->copy();
}
void CEdit::Cut() {
  if (auto* e = As<QLineEdit>(this)) e->cut();
  else if (auto* p = As<QPlainTextEdit>(this)) p->cut();
}
void CEdit::Paste() {
  if (auto* e = As<QLineEdit>(this)) e->paste();
  else if (auto* p = As<QPlainTextEdit>(this)) p->paste();
}
BOOL CEdit::Undo() {
  if (auto* e = As<QLineEdit>(this)) {
    // Read before undoing, because the undo itself may use up the last available step.
    BOOL can = e->isUndoAvailable();
    e->undo();
    return can;
  }
  if (auto* p = As<QPlainTextEdit>(this)) {
    p->undo();
    return TRUE;
  }
  return FALSE;
}

// ---- CButton ----

int CButton::GetCheck() const { return plat::ui::WidgetCheck(W(this)); }
void CButton::SetCheck(int state) { plat::ui::SetWidgetCheck(W(this), state); }
// Combines the check state in the low bits with 0x0004 for pressed and 0x0008 for focus. A check
// state of 1 on a button that is held down and focused gives 1 + 4 + 8 = 13.
UINT CButton::GetState() const {
  auto* b = As<QAbstractButton>(this);
  if (!b) return 0;
  UINT s = UINT(GetCheck());
  if (b->isDown()) s |= 0x0004;
  if (b->hasFocus()) s |= 0x0008;
  return s;
}
void CButton::SetState(BOOL highlight) {
  if (auto* b = As<QAbstractButton>(this)) b->setDown(highlight);
}
HBITMAP CButton::SetBitmap(HBITMAP bitmap) {
  auto* b = As<QAbstractButton>(this);
  if (!b) return nullptr;
  if (bitmap) {
    // The icon takes its own copy of the pixmap, so the button keeps its picture even if the
    // CBitmap behind the handle is later emptied or destroyed.
    b->setIcon(QIcon(*Pix(bitmap)));
    // Without this the picture would be drawn at the style's default icon size.
    b->setIconSize(Pix(bitmap)->size());
  } else {
    b->setIcon(QIcon());
  }
  return nullptr;
}

// ---- CComboBox ----

int CComboBox::AddString(LPCTSTR text) {
  auto* c = As<QComboBox>(this);
  if (!c) return CB_ERR;
  Quiet q(this);
  int at = Sorted(c) ? SortedInsertPos(Items(c), Q(text)) : c->count();
  c->insertItem(at, Q(text));
  // Qt makes the first item of a non-editable combo box current as soon as it is inserted. Undoing
  // that keeps the box without a selection until one is made, and the guard must still be active
  // while it happens.
  if (c->count() == 1 && !c->isEditable()) c->setCurrentIndex(-1);
  return at;
}

int CComboBox::InsertString(int index, LPCTSTR text) {
  auto* c = As<QComboBox>(this);
  if (!c || index > c->count()) return CB_ERR;
  Quiet q(this);
  // A negative index appends. The given position is used even in a sorted box, so this call can
  // break the order that AddString relies on.
  int at = index < 0 ? c->count() : index;
  c->insertItem(at, Q(text));
  if (c->count() == 1 && !c->isEditable()) c->setCurrentIndex(-1);
  return at;
}

int CComboBox::DeleteString(UINT index) {
  auto* c = As<QComboBox>(this);
  if (!c || int(index) >= c->count()) return CB_ERR;
  Quiet q(this);
  // Removing the current item makes Qt move the selection, hence the guard. The result is the
  // number of items left.
  c->removeItem(int(index));
  return c->count();
}

void CComboBox::ResetContent() {
  if (auto* c = As<QComboBox>(this)) {
    Quiet q(this);
    c->clear();
  }
}

int CComboBox::GetCount() const { return As<QComboBox>(this) ? As<QComboBox>(this)->count() : CB_ERR; }
int CComboBox::GetCurSel() const { return As<QComboBox>(this) ? As<QComboBox>(this)->currentIndex() : CB_ERR; }

int CComboBox::SetCurSel(int index) {
  auto* c = As<QComboBox>(this);
  if (!c) return CB_ERR;
  Quiet q(this);
  // An index of -1 is the normal way to clear the selection, and it returns CB_ERR just as an
  // invalid index does, so that result does not mean the box was left unchanged.
  if (index < 0 || index >= c->count()) {
    c->setCurrentIndex(-1);
    return CB_ERR;
  }
  c->setCurrentIndex(index);
  return index;
}

// The caller must provide room for GetLBTextLen() + 1 bytes, since the text is copied together
// with its terminating zero. The returned length leaves the zero out.
int CComboBox::GetLBText(int index, LPTSTR buffer) const {
  auto* c = As<QComboBox>(this);
  if (!c || index < 0 || index >= c->count() || !buffer) return CB_ERR;
  std::string s = S(c->itemText(index));
  std::memcpy(buffer, s.c_str(), s.size() + 1);
  return int(s.size());
}

void CComboBox::GetLBText(int index, CString& text) const {
  auto* c = As<QComboBox>(this);
  text = (c && index >= 0 && index < c->count()) ? S(c->itemText(index)) : std::string();
}

int CComboBox::GetLBTextLen(int index) const {
  auto* c = As<QComboBox>(this);
  if (!c || index < 0 || index >= c->count()) return CB_ERR;
  // Measures the converted string, as GetLBText copies it; the QString's own length can differ for
  // text outside ASCII.
  return int(S(c->itemText(index)).size());
}

int CComboBox::FindString(int start, LPCTSTR text) const {
  auto* c = As<QComboBox>(this);
  return c ? FindIn(Items(c), start, text, false) : CB_ERR;
}

int CComboBox::FindStringExact(int start, LPCTSTR text) const {
  auto* c = As<QComboBox>(this);
  return c ? FindIn(Items(c), start, text, true) : CB_ERR;
}

// Selects by prefix, ignoring case. When nothing matches, the current selection stays as it was.
int CComboBox::SelectString(int start, LPCTSTR text) {
  int i = FindString(start, text);
  if (i >= 0) SetCurSel(i);
  return i;
}

int CComboBox::SetItemData(int index, DWORD_PTR data) {
  auto* c = As<QComboBox>(this);
  if (!c || index < 0 || index >= c->count()) return CB_ERR;
  // The value is widened to 64 bits so that a pointer-sized number survives the trip through
  // QVariant.
  c->setItemData(index, QVariant::fromValue<qulonglong>(data));
  return CB_OKAY;
}

DWORD_PTR CComboBox::GetItemData(int index) const {
  auto* c = As<QComboBox>(this);
  // The error value has all bits set, so it cannot be told apart from stored data of -1. An item
  // whose data was never set gives 0.
  if (!c || index < 0 || index >= c->count()) return DWORD_PTR(CB_ERR);
  return DWORD_PTR(c->itemData(index).toULongLong());
}

BOOL CComboBox::LimitText(int max) {
  auto* c = As<QComboBox>(this);
  // A combo box that is not editable has no line edit, and so no limit to set.
  if (!c || !c->lineEdit()) return FALSE;
  c->lineEdit()->setMaxLength(max ? max : 32767);
  return TRUE;
}

void CComboBox::ShowDropDown(BOOL show) {
  if (auto* c = As<QComboBox>(this)) show ? c->showPopup() : c->hidePopup();
}

BOOL CComboBox::GetDroppedState() const {
  auto* c = As<QComboBox>(this);
  return c && c->view() && c->view()->isVisible();
}

// ---- CListBox ----

int CListBox::AddString(LPCTSTR text) {
  auto* l = As<QListWidget>(this);
  if (!l) return LB_ERR;
  Quiet q(this);
  int at = Sorted(l) ? SortedInsertPos(Items(l), Q(text)) : l->count();
  l->insertItem(at, Q(text));
  return at;
}

int CListBox::InsertString(int index, LPCTSTR text) {
  auto* l = As<QListWidget>(this);
  if (!l || index > l->count()) return LB_ERR;
  Quiet q(this);
  int at = index < 0 ? l->count() : index;
  l->insertItem(at, Q(text));
  return at;
}

int CListBox::DeleteString(UINT index) {
  auto* l = As<QListWidget>(this);
  if (!l || int(index) >= l->count()) return LB_ERR;
  Quiet q(this);
  // takeItem detaches the item and passes its ownership to the caller; without the delete it would
  // leak.
  delete l->takeItem(int(index));
  return l->count();
}

void CListBox::ResetContent() {
  if (auto* l = As<QListWidget>(this)) {
    Quiet q(this);
    l->clear();
  }
}

int CListBox::GetCount() const { return As<QListWidget>(this) ? As<QListWidget>(this)->count() : LB_ERR; }

int CListBox::GetCurSel() const {
  auto* l = As<QListWidget>(this);
  if (!l) return LB_ERR;
  // Qt keeps the current row apart from the selection, so a single-selection list can have a
  // current row with nothing selected. Here the selected item decides; in the other modes the
  // current row is the answer.
  if (l->selectionMode() == QAbstractItemView::SingleSelection) {
    auto sel = l->selectedItems();
    return sel.isEmpty() ? LB_ERR : l->row(sel.first());
  }
  return l->currentRow();
}

int CListBox::SetCurSel(int index) {
  auto* l = As<QListWidget>(this);
  if (!l) return LB_ERR;
  Quiet q(this);
  if (index < 0 || index >= l->count()) {
    // Selection and current row are separate in Qt, so both are reset.
    l->clearSelection();
    l->setCurrentRow(-1);
    // Clearing with -1 counts as success, unlike in the combo box; any other invalid index clears
    // too but reports LB_ERR.
    return index == -1 ? 0 : LB_ERR;
  }
  // ClearAndSelect drops other selected rows, so one row remains selected even in a list that
  // allows several.
  l->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
  return index;
}

int CListBox::GetText(int index, LPTSTR buffer) const {
  auto* l = As<QListWidget>(this);
  if (!l || index < 0 || index >= l->count() || !buffer) return LB_ERR;
  std::string s = S(l->item(index)->text());
  std::memcpy(buffer, s.c_str(), s.size() + 1);
  return int(s.size());
}

void CListBox::GetText(int index, CString& text) const {
  auto* l = As<QListWidget>(this);
  text = (l && index >= 0 && index < l->count()) ? S(l->item(index)->text()) : std::string();
}

int CListBox::GetTextLen(int index) const {
  auto* l = As<QListWidget>(this);
  if (!l || index < 0 || index >= l->count()) return LB_ERR;
  return int(S(l->item(index)->text()).size());
}

int CListBox::FindString(int start, LPCTSTR text) const {
  auto* l = As<QListWidget>(this);
  return l ? FindIn(Items(l), start, text, false) : LB_ERR;
}

int CListBox::FindStringExact(int start, LPCTSTR text) const {
  auto* l = As<QListWidget>(this);
  return l ? FindIn(Items(l), start, text, true) : LB_ERR;
}

int CListBox::SelectString(int start, LPCTSTR text) {
  int i = FindString(start, text);
  if (i >= 0) SetCurSel(i);
  return i;
}

int CListBox::SetItemData(int index, DWORD_PTR data) {
  auto* l = As<QListWidget>(this);
  if (!l || index < 0 || index >= l->count()) return LB_ERR;
  l->item(index)->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(data));
  return LB_OKAY;
}

DWORD_PTR CListBox::GetItemData(int index) const {
  auto* l = As<QListWidget>(this);
  if (!l || index < 0 || index >= l->count()) return DWORD_PTR(LB_ERR);
  return DWORD_PTR(l->item(index)->data(Qt::UserRole).toULongLong());
}

int CListBox::GetSel(int index) const {
  auto* l = As<QListWidget>(this);
  if (!l || index < 0 || index >= l->count()) return LB_ERR;
  return l->item(index)->isSelected() ? 1 : 0;
}

int CListBox::SetSel(int index, BOOL select) {
  auto* l = As<QListWidget>(this);
  if (!l) return LB_ERR;
  Quiet q(this);
  // Here -1 stands for every item, so it has to be handled before the range check rejects negative
  // indexes.
  if (index == -1) {
    for (int i = 0; i < l->count(); ++i) l->item(i)->setSelected(select);
    return LB_OKAY;
  }
  if (index < 0 || index >= l->count()) return LB_ERR;
  l->item(index)->setSelected(select);
  return LB_OKAY;
}

int CListBox::GetSelCount() const {
  auto* l = As<QListWidget>(this);
  return l ? int(l->selectedItems().size()) : LB_ERR;
}

int CListBox::GetSelItems(int max, int* indexes) const {
  auto* l = As<QListWidget>(this);
  if (!l || !indexes) return LB_ERR;
  int n = 0;
  // Rows are visited from the top, so the indexes come out in ascending order. Scanning stops once
  // max are written, and the result is the number written, not the number selected.
  for (int i = 0; i < l->count() && n < max; ++i)
    if (l->item(i)->isSelected()) indexes[n++] = i;
  return n;
}

int CListBox::SelItemRange(BOOL select, int first, int last) {
  auto* l = As<QListWidget>(this);
  if (!l) return LB_ERR;
  Quiet q(this);
  // Both ends are included and clipped to the list: -2 to 3 touches rows 0 to 3. Rows outside the
  // range keep their state, and a first above last changes nothing.
  for (int i = std::max(0, first); i <= last && i < l->count(); ++i) l->item(i)->setSelected(select);
  return LB_OKAY;
}

int CListBox::GetTopIndex() const {
  auto* l = As<QListWidget>(this);
  if (!l) return LB_ERR;
  // The point is relative to the viewport, so this finds the item now at its top left corner,
  // after scrolling.
  QListWidgetItem* it = l->itemAt(0, 0);
  return it ? l->row(it) : 0;
}

int CListBox::SetTopIndex(int index) {
  auto* l = As<QListWidget>(this);
  if (!l || index < 0 || index >= l->count()) return LB_ERR;
  l->scrollToItem(l->item(index), QAbstractItemView::PositionAtTop);
  return LB_OKAY;
}

// ---- spin, slider, progress ----

using plat::ui::SpinArrows;

void CSpinButtonCtrl::SetRange32(int lower, int upper) {
  if (auto* s = dynamic_cast<SpinArrows*>(W(this))) s->SetRange(lower, upper);
}

void CSpinButtonCtrl::GetRange(int& lower, int& upper) const {
  auto* s = dynamic_cast<SpinArrows*>(W(this));
  lower = s ? s->Lower() : 0;
  upper = s ? s->Upper() : 0;
}

int CSpinButtonCtrl::SetPos(int pos) {
  auto* s = dynamic_cast<SpinArrows*>(W(this));
  return s ? s->SetPos(pos) : 0;
}

int CSpinButtonCtrl::GetPos() const {
  auto* s = dynamic_cast<SpinArrows*>(W(this));
  if (!s) return 0;
  // With a buddy, the position is read back from the buddy's text.
  if (s->buddy && s->setBuddyInt) {
    bool ok = false;
    // The text is read in the spin's base, so " 1F " with base 16 gives 31. Text that is not a
    // number falls through to the position held by the control.
    int v = plat::ui::WidgetText(s->buddy, nullptr).trimmed().toInt(&ok, s->base);
    if (ok) return v;
  }
  return s->Pos();
}

int CSpinButtonCtrl::GetPos32(BOOL* error) const {
  if (error) *error = FALSE;
  return GetPos();
}

CWnd* CSpinButtonCtrl::SetBuddy(CWnd* buddy) {
  auto* s = dynamic_cast<SpinArrows*>(W(this));
  if (!s) return nullptr;
  // Must be looked up before the assignment below, which overwrites the only record of the old
  // buddy.
  CWnd* old = GetBuddy();
  s->buddy = W(buddy);
  return old;
}

CWnd* CSpinButtonCtrl::GetBuddy() const {
  auto* s = dynamic_cast<SpinArrows*>(W(this));
  if (!s || !s->buddy || !GetParent()) return nullptr;
  // Only the Qt widget is stored, so the CWnd is found again through its control id in the parent.
  // A buddy that is not in the same parent is therefore not found this way.
  return GetParent()->GetDlgItem(plat::ui::ControlId(s->buddy));
}

int CSpinButtonCtrl::SetBase(int base) {
  auto* s = dynamic_cast<SpinArrows*>(W(this));
  // Other bases are refused with 0 and the current one stays. The base also decides how GetPos
  // reads the buddy's text.
  if (!s || (base != 10 && base != 16)) return 0;
  int old = s->base;
  s->base = base;
  return old;
}

void CSliderCtrl::SetRange(int mn, int mx, BOOL) {
  if (auto* s = As<QSlider>(this)) {
    // A new range can push the current value inside its limits, which makes Qt signal a change;
    // the guard covers that.
    Quiet q(this);
    s->setRange(mn, mx);
  }
}
// Qt raises a maximum that lies below the minimum: a minimum of 50 on a range of 0 to 10 gives 50
// to 50. When both ends move, SetRange avoids such intermediate states.
void CSliderCtrl::SetRangeMin(int mn, BOOL r) { SetRange(mn, GetRangeMax(), r); }
void CSliderCtrl::SetRangeMax(int mx, BOOL r) { SetRange(GetRangeMin(), mx, r); }
int CSliderCtrl::GetRangeMin() const { return As<QSlider>(this) ? As<QSlider>(this)->minimum() : 0; }
int CSliderCtrl::GetRangeMax() const { return As<QSlider>(this) ? As<QSlider>(this)->maximum() : 0; }
void CSliderCtrl::SetPos(int pos) {
  if (auto* s = As<QSlider>(this)) {
    Quiet q(this);
    // QSlider limits the value to its current range, so the range has to be set before a position
    // outside the old one.
    s->setValue(pos);
  }
}
int CSliderCtrl::GetPos() const { return As<QSlider>(this) ? As<QSlider>(this)->value() : 0; }
void CSliderCtrl::SetTicFreq(int f) {
  if (auto* s = As<QSlider>(this)) s->setTickInterval(f);
}
int CSliderCtrl::SetPageSize(int size) {
  auto* s = As<QSlider>(this);
  if (!s) return 0;
  int old = s->pageStep();
  s->setPageStep(size);
  return old;
}
int CSliderCtrl::SetLineSize(int size) {
  auto* s = As<QSlider>(this);
  if (!s) return 0;
  int old = s->singleStep();
  s->setSingleStep(size);
  return old;
}

void CProgressCtrl::SetRange32(int lower, int upper) {
  if (auto* p = As<QProgressBar>(this)) p->setRange(lower, upper);
}
void CProgressCtrl::GetRange(int& lower, int& upper) const {
  auto* p = As<QProgressBar>(this);
  lower = p ? p->minimum() : 0;
  upper = p ? p->maximum() : 0;
}
int CProgressCtrl::SetPos(int pos) {
  auto* p = As<QProgressBar>(this);
  if (!p) return 0;
  // A bar that is new or was reset holds a value one below its minimum, for example -1 on 0 to
  // 100. It is reported as the minimum.
  int old = p->value() < p->minimum() ? p->minimum() : p->value();
  // QProgressBar ignores values outside its range, so 150 on 0 to 100 would leave the bar where it
  // was; clamped, it shows 100.
  p->setValue(std::clamp(pos, p->minimum(), p->maximum()));
  return old;
}
int CProgressCtrl::GetPos() const {
  auto* p = As<QProgressBar>(this);
  return p ? std::max(p->value(), p->minimum()) : 0;
}
int CProgressCtrl::OffsetPos(int delta) { return SetPos(GetPos() + delta); }
int CProgressCtrl::SetStep(int step) {
  QWidget* w = W(this);
  if (!w) return 0;
  // The step is 10 until one has been set; StepIt repeats this default, so the two must agree.
  int old = w->property("plat_step").isValid() ? w->property("plat_step").toInt() : 10;
  w->setProperty("plat_step", step);
  return old;
}
int CProgressCtrl::StepIt() {
  QWidget* w = W(this);
  auto* p = As<QProgressBar>(this);
  if (!p) return 0;
  int step = w->property("plat_step").isValid() ? w->property("plat_step").toInt() : 10;
  int old = GetPos();
  int next = old + step;
  // Stepping past the end starts again from the beginning.
  if (next > p->maximum()) next = p->minimum() + (next - p->maximum());
  // Still needed after the wrap, for a step larger than the whole range or a negative step that
  // goes below the minimum.
  p->setValue(std::clamp(next, p->minimum(), p->maximum()));
  return old;
}
LRESULT CProgressCtrl::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case PBM_SETRANGE: {
      int lo, hi;
      // The old range is fetched before the new one is set, because it is the return value.
      // MAKELONG keeps just the low 16 bits of each limit.
      GetRange(lo, hi);
      // This message packs both limits into lParam, lower in the low word and upper in the high
      // word, so each is between 0 and 65535. PBM_SETRANGE32 passes them separately as full
      // integers.
      SetRange32(LOWORD(lParam), HIWORD(lParam));
      return MAKELONG(lo, hi);
    }
    case PBM_SETRANGE32: {
      int lo, hi;
      GetRange(lo, hi);
      SetRange32(int(wParam), int(lParam));
      return MAKELONG(lo, hi);
    }
    case PBM_SETPOS: return SetPos(int(wParam));
    // The cast to int restores the sign, so a negative delta moves the bar back.
    case PBM_DELTAPOS: return OffsetPos(int(wParam));
    case PBM_SETSTEP: return SetStep(int(wParam));
    case PBM_STEPIT: return StepIt();
    default: return 0;
  }
}

// ---- static, bitmap button ----

HBITMAP CStatic::SetBitmap(HBITMAP bitmap) {
  auto* l = As<QLabel>(this);
  if (!l) return nullptr;
  HBITMAP old = GetBitmap();
  if (bitmap)
    l->setPixmap(*Pix(bitmap));
  else
    l->setPixmap(QPixmap());
  // The label shows its own copy of the pixmap, from which the handle cannot be recovered. The
  // handle is recorded here so that GetBitmap, and the next SetBitmap, can return it.
  l->setProperty("plat_bitmap", QVariant::fromValue<qulonglong>(reinterpret_cast<uintptr_t>(bitmap)));
  return old;
}

HBITMAP CStatic::GetBitmap() const {
  auto* l = As<QLabel>(this);
  if (!l) return nullptr;
  return reinterpret_cast<HBITMAP>(uintptr_t(l->property("plat_bitmap").toULongLong()));
}

namespace {
// Ids of the activity pictures, apart from the system icons'.
constexpr int kWorkingIcon = 0x7F80, kIdleIcon = 0x7F81;
// The style's picture of a system icon; an icon handle is its id.
bool StandardPixmapOf(int id, QStyle::StandardPixmap& sp) {
  // On false sp is left unset, so callers must test the result before they use it.
  switch (id) {
    case IDI_HAND: sp = QStyle::SP_MessageBoxCritical; return true;
    case IDI_QUESTION: sp = QStyle::SP_MessageBoxQuestion; return true;
    case IDI_EXCLAMATION: sp = QStyle::SP_MessageBoxWarning; return true;
    case IDI_ASTERISK: sp = QStyle::SP_MessageBoxInformation; return true;
    case IDI_APPLICATION: sp = QStyle::SP_DesktopIcon; return true;
    case kWorkingIcon: sp = QStyle::SP_BrowserReload; return true;
    case kIdleIcon: sp = QStyle::SP_DialogApplyButton; return true;
    default: return false;
  }
}
}  // namespace

HICON plat::ui::ActivityIcon(bool working) {
  return reinterpret_cast<HICON>(uintptr_t(working ? kWorkingIcon : kIdleIcon));
}

HICON plat::ui::SystemIcon(int id) {
  QStyle::StandardPixmap sp;
  return StandardPixmapOf(id, sp) ? reinterpret_cast<HICON>(uintptr_t(id)) : nullptr;
}

HICON CStatic::SetIcon(HICON icon) {
  auto* l = As<QLabel>(this);
  if (!l) return nullptr;
  HICON old = GetIcon();
  QStyle::StandardPixmap sp;
  // The handle is a number, not a pointer to follow. Null and ids without a standard picture go to
  // the branch that clears the label.
  if (icon && StandardPixmapOf(int(reinterpret_cast<uintptr_t>(icon)), sp)) {
    QStyle* style = l->style() ? l->style() : QApplication::style();
    // The window system's icon size, smaller where the control is smaller.
    int size = style->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, l);
    // A style size of 32 in a label of 20 by 40 gives 20. A label with no size yet is skipped,
    // since it would shrink the icon to nothing.
    if (l->width() > 0 && l->height() > 0) size = std::min({size, l->width(), l->height()});
    l->setScaledContents(false);
    l->setAlignment(Qt::AlignCenter);
    // The text has to be cleared before the pixmap is set: a QLabel holds one content at a time,
    // and setting text afterwards would remove the picture.
    l->setText(QString());
    l->setPixmap(style->standardIcon(sp, nullptr, l).pixmap(size, size));
  } else {
    l->setPixmap(QPixmap());
    // Recording null for an unknown handle keeps GetIcon in step with the empty label.
    icon = nullptr;
  }
  l->setProperty("plat_icon", QVariant::fromValue<qulonglong>(reinterpret_cast<uintptr_t>(icon)));
  return old;
}

HICON CStatic::GetIcon() const {
  auto* l = As<QLabel>(this);
  if (!l) return nullptr;
  return reinterpret_cast<HICON>(uintptr_t(l->property("plat_icon").toULongLong()));
}

namespace {
// The pictures of a bitmap button: the connections that show the down
// picture while it is pressed live and die with this child of the button.
constexpr const char* kBitmapButtonState = "plat_bitmapbutton";
}  // namespace

BOOL CBitmapButton::LoadBitmaps(UINT up, UINT down, UINT focus, UINT disabled) {
  auto* b = As<QAbstractButton>(this);
  // The order must match the values of kUp, kDown, kFocus and kDisabled, which index the loaded
  // pictures below, and the ids that GetBitmapId reads back.
  const UINT ids[4] = {up, down, focus, disabled};
  QPixmap pix[4];
  for (int i = 0; i < 4; ++i) {
    // Id 0 means no picture for the down, focus and disabled states, but the up picture is
    // required.
    if (i > 0 && ids[i] == 0) continue;
    const std::string file = plat::ui::FindBitmapFile(int(ids[i]));
    // The first pass always gets here, so a missing button ends the call before b is used below.
    // The button is changed only after every requested picture has loaded, so a failure leaves its
    // old pictures in place.
    if (!b || file.empty() || !pix[i].load(Q(file))) {
      plat::ui::ReportFrameworkError("CBitmapButton: no bitmap " + std::to_string(ids[i]));
      return FALSE;
    }
  }
  QIcon normal(pix[kUp]);
  if (!pix[kFocus].isNull()) normal.addPixmap(pix[kFocus], QIcon::Active);
  if (!pix[kDisabled].isNull()) normal.addPixmap(pix[kDisabled], QIcon::Disabled);
  // Destroying the old child also cuts its connections; otherwise an earlier load's pictures would
  // come back on the next press or release. On the first load there is no child, and deleting null
  // does nothing.
  delete b->findChild<QObject*>(kBitmapButtonState, Qt::FindDirectChildrenOnly);
  if (!pix[kDown].isNull()) {
    auto* state = new QObject(b);
    state->setObjectName(kBitmapButtonState);
    QIcon pressed(pix[kDown]);
    // Registered for the active mode too, so the down picture is also used when the style asks for
    // an active icon.
    pressed.addPixmap(pix[kDown], QIcon::Active);
    // The icons are captured by value because the local ones end with this call. Using state as
    // the context object ties each connection to its lifetime.
    QObject::connect(b, &QAbstractButton::pressed, state, [b, pressed] { b->setIcon(pressed); });
    QObject::connect(b, &QAbstractButton::released, state, [b, normal] { b->setIcon(normal); });
  }
  b->setIcon(normal);
  b->setIconSize(pix[kUp].size());
  QVariantList loaded;
  for (UINT id : ids) loaded << QVariant::fromValue<uint>(id);
  // Kept for GetBitmapId, as the ids cannot be read back from the icon.
  b->setProperty("plat_bitmaps", loaded);
  return TRUE;
}

UINT CBitmapButton::GetBitmapId(Picture picture) const {
  auto* b = As<QAbstractButton>(this);
  const QVariantList loaded = b ? b->property("plat_bitmaps").toList() : QVariantList();
  const int i = int(picture);
  // Gives 0 for a picture that was not requested, and also when nothing has been loaded yet.
  return i >= 0 && i < loaded.size() ? loaded[i].toUInt() : 0;
}

BOOL CBitmapButton::AutoLoad(UINT id, CWnd* parent) {
  // The control must be attached first, since LoadBitmaps needs its widget. The control id then
  // doubles as the id of the up picture.
  if (!SubclassDlgItem(id, parent)) return FALSE;
  return LoadBitmaps(id);
}

void CBitmapButton::SizeToContent() {
  // Relies on the icon size set by LoadBitmaps, so it belongs after loading. A 32 by 16 picture
  // gives a button of 36 by 20.
  if (auto* b = As<QAbstractButton>(this)) b->resize(b->iconSize() + QSize(4, 4));
}
