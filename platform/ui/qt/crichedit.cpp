// The rich-edit control and fonts.
#include "plat/ui/crichedit.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstring>

#include "wndimpl.h"

using plat::ui::Q;
using plat::ui::S;

namespace {

// The editor widget: every character goes through the owner's OnChar, and
// the end of a composition through OnImeEndComposition.
class RichEditWidget : public QPlainTextEdit {
 public:
  RichEditWidget(CRichEditCtrl* owner, QWidget* parent) : QPlainTextEdit(parent), owner_(owner) {
    setTabChangesFocus(false);
    setAttribute(Qt::WA_InputMethodEnabled, true);
  }
  // Calls the base handler directly, so OnChar can have Qt insert a character without coming back
  // through keyPressEvent and into OnChar again.
  void Default(QKeyEvent* e) { QPlainTextEdit::keyPressEvent(e); }
  void NextFocus() { focusNextChild(); }
  // OnChar reads this to tell Ctrl+Tab, which inserts a tab, from a plain Tab, which moves the
  // focus. The key paths set it just around their OnChar call and clear it after, so it does not
  // leak into the next key.
  bool ctrlHeld = false;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    const QString t = e->text();
    if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) {
      ctrlHeld = (e->modifiers() & Qt::ControlModifier) != 0;
      owner_->OnChar('\t', 1, 0);
      ctrlHeld = false;
      return;
    }
    // The control's own OnChar returns at once for 0x1B, so this call changes no text; what Escape
    // does to the editor comes from the base handler.
    if (e->key() == Qt::Key_Escape) {
      // The character Escape gives; the key goes on to the parent as before.
      owner_->OnChar(0x1B, 1, 0);
      QPlainTextEdit::keyPressEvent(e);
      return;
    }
    // Keys without printable text, such as Backspace or the arrows, miss this branch and are
    // handled by the base editor without an OnChar call.
    if (!t.isEmpty() && t[0].isPrint()) {
      // While this is set, OnChar builds its key event from the real key and modifiers. It must be
      // null again after the loop, because the event dies with this call and later OnChar calls
      // from the program have no key behind them.
      pending_ = e;
      for (QChar c : t) owner_->OnChar(c.unicode(), 1, 0);
      pending_ = nullptr;
      return;
    }
    QPlainTextEdit::keyPressEvent(e);
  }
  void focusInEvent(QFocusEvent* e) override {
    QPlainTextEdit::focusInEvent(e);
    if (CWnd* p = owner_->GetParent()) plat::ui::Notify(p, owner_->GetDlgCtrlID(), EN_SETFOCUS);
  }
  void inputMethodEvent(QInputMethodEvent* e) override {
    QPlainTextEdit::inputMethodEvent(e);
    // Events that only change the text being composed have an empty commit string and are passed
    // over. The base class has already inserted the committed text, so the owner finds it in the
    // document.
    if (!e->commitString().isEmpty()) owner_->OnImeEndComposition();
  }

 public:
  QKeyEvent* pending_ = nullptr;

 private:
  CRichEditCtrl* owner_;
};

}  // namespace

CFont::CFont() = default;
CFont::~CFont() = default;
// The size is in tenths of a point: 95 here becomes 9.5 points in CRichEditCtrl::SetFont.
BOOL CFont::CreateFixedPitchFont(int tenths) {
  fixed_ = true;
  size_ = tenths;
  return TRUE;
}
BOOL CFont::CreateFont(int height, int, int, int, int weight, BYTE italic, BYTE, BYTE, BYTE, BYTE, BYTE, BYTE,
                       BYTE pitchAndFamily, LPCTSTR faceName) {
  // The low two bits hold the pitch and the higher bits the family, so 0x31 gives 1, which is
  // FIXED_PITCH.
  fixed_ = (pitchAndFamily & 0x3) == FIXED_PITCH;
  // The height is not in tenths of a point, so it is kept apart in height_ and the point size is
  // left at zero.
  size_ = 0;
  height_ = height;
  weight_ = weight;
  italic_ = italic != 0;
  face_ = faceName ? faceName : "";
  return TRUE;
}

// The text's and the selection's sizes in characters (a line end counts one),
// without copying the text.
static int TextSize(const QPlainTextEdit* e) { return e->document()->characterCount() - 1; }
// The selection's start is never after its end, whichever way it was dragged, so the result is not
// negative.
static int SelectionSize(const QPlainTextEdit* e) {
  const QTextCursor c = e->textCursor();
  return c.selectionEnd() - c.selectionStart();
}

// The editor pointer is null before Create and after DestroyWindow; the methods test it first and
// then do nothing or return an empty result.
struct CRichEditCtrl::Impl {
  RichEditWidget* edit = nullptr;
  long limit = 32767;
};

CRichEditCtrl::CRichEditCtrl() : r_(std::make_unique<Impl>()) {}
// The parent's tables may still hold this object's address, so the entries have to go before the
// object does.
CRichEditCtrl::~CRichEditCtrl() { DestroyWindow(); }

BOOL CRichEditCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  // One object drives one editor at a time; a second Create fails until DestroyWindow has run.
  if (r_->edit) return FALSE;
  QWidget* pw = plat::ui::W(parent);
  auto* e = new RichEditWidget(this, pw);
  e->setLineWrapMode((style & (ES_AUTOHSCROLL | WS_HSCROLL)) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
  e->setReadOnly((style & ES_READONLY) != 0);
  e->setFrameShape((style & WS_BORDER) ? QFrame::StyledPanel : QFrame::NoFrame);
  e->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  e->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  e->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  r_->edit = e;
  impl_->SetWidget(e, true);
  impl_->id = int(id);
  impl_->parentWnd = parent;
  plat::ui::SetControlId(e, int(id));
  e->document()->setModified(false);
  if (parent && parent->plat_impl()) {
    // The parent reaches the editor by id, as a multi-line edit (CR LF outside).
    auto* pim = parent->plat_impl();
    pim->controls[int(id)] = e;
    plat::ui::ControlInfo ci;
    ci.cls = "RICHEDIT";
    ci.multiline = true;
    pim->info[int(id)] = ci;
    pim->attached[int(id)] = this;
  }
  // Connected after the setup above, so building the editor sends no EN_CHANGE. The lambda holds
  // the parent's plain pointer, so the parent has to live as long as the editor can change.
  QObject::connect(e, &QPlainTextEdit::textChanged, e, [parent, id] {
    if (parent) plat::ui::Notify(parent, int(id), EN_CHANGE);
  });
  if (style & WS_VISIBLE) e->show();
  return TRUE;
}

BOOL CRichEditCtrl::DestroyWindow() {
  if (!r_ || !r_->edit) return FALSE;
  if (CWnd* parent = impl_->parentWnd; parent && parent->plat_impl()) {
    auto* pim = parent->plat_impl();
    auto a = pim->attached.find(impl_->id);
    // Another control may have been registered under the same id since; its entries are then left
    // alone.
    if (a != pim->attached.end() && a->second == this) {
      pim->attached.erase(a);
      pim->controls.erase(impl_->id);
      pim->info.erase(impl_->id);
    }
  }
  // Cleared before the widget goes, so a call that arrives during the teardown finds no editor.
  r_->edit = nullptr;
  impl_->DestroyWidget();
  return TRUE;
}

// The document holds single line feeds while callers use CR LF, so the ends are converted here and
// back in GetWindowText. The limit is not applied to this text.
void CRichEditCtrl::SetWindowText(LPCTSTR text) {
  if (r_->edit) r_->edit->setPlainText(Q(text).replace("\r\n", "\n"));
}

void CRichEditCtrl::GetWindowText(CString& text) const {
  text = r_->edit ? S(r_->edit->toPlainText().replace("\n", "\r\n")).c_str() : "";
}

// Counts the converted text, with two characters for a line end: "a", a line end and "b" give 4
// here but 3 from GetTextLengthEx.
long CRichEditCtrl::GetTextLength() const {
  CString t;
  GetWindowText(t);
  return t.GetLength();
}

long CRichEditCtrl::GetTextLengthEx(DWORD, UINT) const {
  // Every character and paragraph end of the document, less the one it always ends with.
  return r_->edit ? long(r_->edit->document()->characterCount()) - 1 : 0;
}

// Zero or a negative value brings back the default. Text already longer than the new limit is not
// cut; the limit is checked when ReplaceSel or OnChar adds more.
void CRichEditCtrl::LimitText(long max) { r_->limit = max > 0 ? max : 32767; }
long CRichEditCtrl::GetLimitText() const { return r_->limit; }
BOOL CRichEditCtrl::GetModify() const { return r_->edit && r_->edit->document()->isModified(); }
void CRichEditCtrl::SetModify(BOOL m) {
  if (r_->edit) r_->edit->document()->setModified(m);
}
BOOL CRichEditCtrl::SetReadOnly(BOOL ro) {
  if (!r_->edit) return FALSE;
  r_->edit->setReadOnly(ro);
  return TRUE;
}

// A negative end means the end of the text, so (0, -1) selects everything. Other values are
// clamped: with 5 characters, (2, 99) selects 2 to 5. The start becomes the anchor and the end the
// caret.
void CRichEditCtrl::SetSel(long start, long end, BOOL) {
  if (!r_->edit) return;
  QTextCursor c = r_->edit->textCursor();
  const int len = TextSize(r_->edit);
  c.setPosition(std::clamp(int(start), 0, len));
  c.setPosition(end < 0 ? len : std::clamp(int(end), 0, len), QTextCursor::KeepAnchor);
  r_->edit->setTextCursor(c);
}

void CRichEditCtrl::GetSel(long& start, long& end) const {
  start = end = 0;
  if (!r_->edit) return;
  start = r_->edit->textCursor().selectionStart();
  end = r_->edit->textCursor().selectionEnd();
}

void CRichEditCtrl::GetSel(int& start, int& end) const {
  long s = 0, e = 0;
  GetSel(s, e);
  start = int(s);
  end = int(e);
}

void CRichEditCtrl::ReplaceSel(LPCTSTR text, BOOL canUndo) {
  if (!r_->edit) return;
  QString t = Q(text).replace("\r\n", "\n");
  // The selected text is about to go, so it does not count. With a limit of 10, 9 characters and 3
  // of them selected, the room is 10 - 6 = 4, and a longer replacement is cut to 4.
  const long room = r_->limit - long(TextSize(r_->edit) - SelectionSize(r_->edit));
  if (room <= 0) return;
  if (t.size() > room) t.truncate(int(room));
  QTextDocument* d = r_->edit->document();
  // A replacement that cannot be undone empties the undo history, so that
  // text written by the program is not kept a second time.
  const bool record = canUndo && d->isUndoRedoEnabled();
  if (!record) d->setUndoRedoEnabled(false);
  r_->edit->insertPlainText(t);
  if (!record) d->setUndoRedoEnabled(true);
}

void CRichEditCtrl::SetFixedPitchFont() {
  if (r_->edit) r_->edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

// A font that is not fixed pitch starts from the editor's present font, and a size of zero leaves
// the size as it was.
void CRichEditCtrl::SetFont(CFont* font, BOOL) {
  if (!r_->edit || !font) return;
  QFont f = font->IsFixedPitch() ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : r_->edit->font();
  if (font->PointSizeTenths() > 0) f.setPointSizeF(font->PointSizeTenths() / 10.0);
  r_->edit->setFont(f);
}

void CRichEditCtrl::BringToTop() {
  if (r_->edit) r_->edit->raise();
}

// Lines are paragraphs of the document, not rows made by wrapping. "a" and "b", each with a line
// end, make three blocks but count as 2; an empty document counts as 1.
int CRichEditCtrl::GetLineCount() const {
  if (!r_->edit) return 0;
  const QTextDocument* d = r_->edit->document();
  int n = d->blockCount();
  if (n > 1 && d->lastBlock().text().isEmpty()) --n;  // no line after a final line end
  return n;
}

int CRichEditCtrl::LineIndex(int line) const {
  if (!r_->edit) return -1;
  if (line < 0) line = r_->edit->textCursor().blockNumber();
  if (line >= GetLineCount()) return -1;
  return r_->edit->document()->findBlockByNumber(line).position();
}

int CRichEditCtrl::LineFromChar(int index) const {
  if (!r_->edit) return 0;
  if (index < 0) return r_->edit->textCursor().blockNumber();
  const int line = r_->edit->document()->findBlock(index).blockNumber();
  // A position after the final line end lies in the empty block that GetLineCount leaves out, so
  // it is moved back to the last counted line.
  return std::min(std::max(line, 0), GetLineCount() - 1);
}

// The argument is a character position, not a line number; a negative one means the caret's line.
// The line end is not counted.
int CRichEditCtrl::LineLength(int index) const {
  if (!r_->edit) return 0;
  QTextBlock b = index < 0 ? r_->edit->textCursor().block() : r_->edit->document()->findBlock(index);
  return b.isValid() ? int(b.text().size()) : 0;
}

CString CRichEditCtrl::GetLineText(int line) const {
  if (!r_->edit || line < 0 || line >= GetLineCount()) return CString();
  return CString(S(r_->edit->document()->findBlockByNumber(line).text()).c_str());
}

// Copies at most max characters and writes no terminating zero; the caller must use the returned
// count.
int CRichEditCtrl::GetLine(int line, LPTSTR buffer, int max) const {
  if (!buffer || max <= 0) return 0;
  const CString t = GetLineText(line);
  const int n = std::min(max, t.GetLength());
  std::memcpy(buffer, t.GetString(), size_t(n));
  return n;
}

BOOL CRichEditCtrl::IsCtrlHeld() const { return r_->edit && r_->edit->ctrlHeld; }
void CRichEditCtrl::SetCtrlHeld(BOOL held) {
  if (r_->edit) r_->edit->ctrlHeld = held;
}

// Typed keys, tabs and plat_TypeText meet here, where the read-only state and the limit are
// enforced.
void CRichEditCtrl::OnChar(UINT ch, UINT, UINT) {
  auto* e = r_->edit;
  if (!e || e->isReadOnly() || ch == 0x1B) return;
  // OnGetDlgCode below does not report DLGC_WANTTAB, so with that answer a Tab without Ctrl moves
  // the focus and inserts nothing.
  if (ch == '\t' && !e->ctrlHeld && !(OnGetDlgCode() & DLGC_WANTTAB)) {
    e->NextFocus();
    return;
  }
  // A character typed over a selection replaces it, so a full text still accepts one when
  // something is selected.
  if (long(TextSize(e) - SelectionSize(e)) >= r_->limit) return;
  if (e->pending_ && ch != '\t') {
    // The copy carries ch instead of the event's own text, so the character inserted is the one
    // passed to OnChar, and a key with several characters inserts one per call.
    QKeyEvent copy(QEvent::KeyPress, e->pending_->key(), e->pending_->modifiers(), QString(QChar(ch)));
    e->Default(&copy);
  } else {
    e->insertPlainText(QString(QChar(ch)));
  }
}

long CRichEditCtrl::OnImeEndComposition() { return 1; }

UINT CRichEditCtrl::OnGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTALLKEYS; }

// Sends characters straight to OnChar with no key event behind them, so they are inserted as plain
// text under the same limit and read-only checks.
void CRichEditCtrl::plat_TypeText(LPCTSTR text) {
  for (QChar c : Q(text)) {
    if (c == '\t')
      plat_PressTab(false);
    else
      OnChar(c.unicode(), 1, 0);
  }
}

void CRichEditCtrl::plat_PressTab(bool ctrl) {
  if (!r_->edit) return;
  r_->edit->ctrlHeld = ctrl;
  OnChar('\t', 1, 0);
  r_->edit->ctrlHeld = false;
}

// Sends a real key event, so the widget's keyPressEvent runs and sets ctrlHeld itself;
// plat_PressTab skips that step and calls OnChar directly.
void CRichEditCtrl::plat_TypeTab(bool ctrl) {
  if (!r_->edit) return;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, ctrl ? Qt::ControlModifier : Qt::NoModifier, "\t");
  QCoreApplication::sendEvent(r_->edit, &press);
}

bool CRichEditCtrl::HasFocusNow() const { return r_->edit && r_->edit->hasFocus(); }

// The event arrives in the widget's inputMethodEvent, which inserts the text and then calls
// OnImeEndComposition.
void CRichEditCtrl::plat_Compose(LPCTSTR text) {
  if (!r_->edit) return;
  QInputMethodEvent ev;
  ev.setCommitString(Q(text));
  QCoreApplication::sendEvent(r_->edit, &ev);
}
