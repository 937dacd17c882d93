#include "qvwview.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxnmsgdlg.h"
#include "plat/admin/qvxxutility.h"
#include "plat/ui/cprintinfo.h"
#include "plat/ui/trace.h"
#include "plat/ui/waitcursor.h"
#include "qvwapp.h"
#include "qvwdoc.h"
#include "qvwmfrm.h"

// ---- the bars ----

BOOL QvwDialogBar::CreateBar(CWnd* parent, UINT templateId, UINT style, UINT barId) {
  if (!Create(parent, templateId, style, barId)) return FALSE;
  m_templateId = templateId;
  return TRUE;
}

BOOL QvwDialogBar::OnContextHelp(UINT given) {
  const UINT id = HelpId(given);
  if (!id) return FALSE;
  // The application's help with the context command (1): recorded in the trace.
  QmrTrace("WinHelp context %u command 1\n", id);
  return TRUE;
}

void QvwDialogBar::LayoutButtons(int w1, int h1, int w2, int h2, const std::vector<int>& groups, CRect& large,
                                 CRect& groupFrame, std::vector<CRect>& small) {
  large = CRect(5, 5, w1 + 5, h1 + 5);
  const int x = (w1 - w2 + 6) / 2;
  int y = h1 + 17;
  small.clear();
  int n = 0;
  for (int count : groups) {
    for (int i = 0; i < count; ++i) {
      small.emplace_back(x + 2, y, x + 2 + w2, y + h2);
      y += h2 + 2;
      ++n;
    }
    y += 5;
  }
  const int g = static_cast<int>(groups.size());
  groupFrame = CRect(x, h1 + 15, x + w2 + 4, (h2 + 2) * n + 5 * g + h1 + 12);
}

const QvwBarSpec& QvwDisplayBar::TheSpec() {
  static const QvwBarSpec s{10425, 43998, 10010, 10011, 10014, 10018, 10012, {43008}, {10024}, {1}, true, 0, 1002};
  return s;
}

const QvwBarSpec& QvwEntryBar::TheSpec() {
  static const QvwBarSpec s{10424,
                            43997,
                            10007,
                            10008,
                            10013,
                            10019,
                            10009,
                            {43003, 43004, 43005, 43010, 43014, 43015, 43016},
                            {10017, 10018, 10019, 10020, 10021, 10022, 10023},
                            {3, 4},
                            false,
                            1,
                            1001};
  return s;
}

QvwPaneBar::~QvwPaneBar() {
  edit_.reset();
  small_.clear();
}

BOOL QvwPaneBar::CreateInView(CWnd* parent) {
  if (!CreateBar(parent, spec_.templateId, kStyle, spec_.templateId)) return FALSE;
  focus_.SubclassDlgItem(spec_.focusFrame, this);
  // The buttons take the size of their pictures.
  auto attach = [this](CBitmapButton& b, UINT id) {
    if (!b.AutoLoad(id, this)) return false;
    CBitmap pic;
    if (pic.LoadBitmap(id)) {
      CRect r;
      b.GetWindowRect(&r);
      ScreenToClient(&r);
      b.MoveWindow(int(r.left), int(r.top), int(pic.GetSize().cx), int(pic.GetSize().cy));
    }
    return true;
  };
  attach(large_, spec_.largeButton);
  for (UINT id : spec_.buttons) {
    small_.push_back(std::make_unique<CBitmapButton>());
    attach(*small_.back(), id);
    CString tip;
    if (OnToolTipText(id, tip)) plat::ui::SetToolTip(small_.back().get(), std::string(tip));
  }
  // The text goes over the placeholder.
  CRect place;
  GetDlgItem(int(spec_.placeholder))->GetWindowRect(&place);
  ScreenToClient(&place);
  edit_ = MakeEdit();
  DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
                ES_AUTOHSCROLL | ES_WANTRETURN;
  if (spec_.readOnly) style |= ES_READONLY;
  if (!edit_->Create(style, place, this, spec_.editId)) return FALSE;
  edit_->LimitText(16777215);
  if (doc_ && doc_->App()) edit_->SetFont(doc_->App()->GetFixedPitchFont());
  edit_->BringToTop();
  // The buttons in their column.
  CRect r1, r2;
  large_.GetClientRect(&r1);
  if (!small_.empty()) small_[0]->GetClientRect(&r2);
  CRect lr, gr;
  std::vector<CRect> sr;
  LayoutButtons(r1.Width(), r1.Height(), r2.Width(), r2.Height(), spec_.groups, lr, gr, sr);
  large_.MoveWindow(&lr, TRUE);
  GetDlgItem(int(spec_.groupFrame))->MoveWindow(&gr, TRUE);
  for (size_t i = 0; i < small_.size() && i < sr.size(); ++i) small_[i]->MoveWindow(&sr[i], TRUE);
  AddControlStyle(spec_.focusFrame, WS_CLIPSIBLINGS);
  AddControlStyle(spec_.normalFrame, WS_CLIPSIBLINGS);
  ShowUnfocused();
  CRect client;
  GetClientRect(&client);
  OnSize(0, client.Width(), client.Height());
  return TRUE;
}

BOOL QvwDisplayBar::CreateInView(CWnd* parent) {
  if (!QvwPaneBar::CreateInView(parent)) return FALSE;
  QvxnString banner;
  if (doc_ && doc_->GetSession()) banner = QvxnString::InsertCR(doc_->GetSession()->GetBanner().c_str());
  banner += "\r\n";
  edit_->SetWindowText(banner);
  return TRUE;
}

void QvwPaneBar::ShowUnfocused() {
  focus_.ShowWindow(SW_HIDE);
  GetDlgItem(int(spec_.normalFrame))->ShowWindow(SW_SHOW);
}

void QvwPaneBar::ShowFocused() {
  GetDlgItem(int(spec_.normalFrame))->ShowWindow(SW_HIDE);
  focus_.ShowWindow(SW_SHOW);
}

bool QvwPaneBar::FocusFrameShown() const { return const_cast<QvwFocusFrame&>(focus_).IsWindowVisible(); }

void QvwPaneBar::OnSize(UINT, int, int) {
  if (!large_.GetSafeHwnd() || !focus_.GetSafeHwnd() || !edit_ || !edit_->GetSafeHwnd()) return;
  if (!plat::ui::HasDlgItem(this, int(spec_.normalFrame))) return;
  CRect r, lr;
  GetClientRect(&r);
  large_.GetClientRect(&lr);
  r.left += lr.Width() + 10;
  r.top += 5;
  r.right -= 5;
  r.bottom -= 5;
  GetDlgItem(int(spec_.normalFrame))->MoveWindow(&r, TRUE);
  focus_.MoveWindow(&r, TRUE);
  r.left += 5;
  r.top += 5;
  r.right -= 5;
  r.bottom -= 5;
  edit_->MoveWindow(&r, TRUE);
}

BOOL QvwPaneBar::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == spec_.editId) {
    if (code == EN_SETFOCUS) {
      if (doc_) {
        doc_->m_entryHasFocus = spec_.entryHasFocus;
        ShowFocused();
        doc_->UpdateAllViews(view_, spec_.hint);
      }
      if (frame_) frame_->SetActiveView(view_);
    }
    return TRUE;
  }
  if (code == BN_CLICKED) {
    // The buttons send their commands to the main window, which runs or drops them.
    if (frame_) frame_->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
    return TRUE;
  }
  return CDialogBar::OnCommand(wParam, lParam);
}

BOOL QvwPaneBar::OnToolTipText(UINT id, CString& text) {
  for (size_t i = 0; i < spec_.buttons.size(); ++i) {
    if (spec_.buttons[i] != id) continue;
    QvxnString tip;
    tip.LoadMessage(spec_.tips[i], "QVW", 0);
    text = CString(tip).Left(79);  // the notification's buffer holds 80 characters
    return TRUE;
  }
  return FALSE;
}

// ---- the views ----

CQvwView::~CQvwView() {
  if (doc_ && updateListener_) doc_->RemoveUpdateListener(updateListener_);
  bar_.reset();
}

void CQvwView::Attach(CQvwDoc* doc, CQvwMfrm* frame) {
  if (doc != doc_ && doc_ && updateListener_) doc_->RemoveUpdateListener(updateListener_);
  if (doc != doc_) updateListener_ = 0;
  doc_ = doc;
  frame_ = frame;
}

void CQvwView::FollowDocument() {
  if (!doc_ || updateListener_) return;
  updateListener_ = doc_->AddUpdateListener([this](CView* sender, LPARAM hint, CObject* hintObject) {
    if (sender != this) OnUpdate(sender, hint, hintObject);
  });
}

CRichEditCtrl* CQvwView::Edit() const {
  const_cast<CQvwView*>(this)->Sync();
  return RawEdit();
}

CRichEditCtrl* CQvwView::RawEdit() const {
  CRichEditCtrl* e = bar_ ? bar_->GetEditCtrl() : nullptr;
  return e && e->GetSafeHwnd() ? e : nullptr;
}

BOOL CQvwView::MakeBar(std::unique_ptr<QvwDialogBar> bar) {
  if (bar_ || !doc_ || !doc_->GetSession()) return FALSE;
  bar_ = std::move(bar);
  if (!bar_->CreateInView(this)) QmrAssertFailedLine(__FILE__, __LINE__);
  CRect r;
  GetClientRect(&r);
  bar_->MoveWindow(0, 0, r.Width(), r.Height(), TRUE);
  return TRUE;
}

BOOL QvwDisplayView::EnsureBar() {
  if (!MakeBar(std::make_unique<QvwDisplayBar>(doc_, frame_, this))) return FALSE;
  WatchShow();
  return TRUE;
}
BOOL QvwEntryView::EnsureBar() { return MakeBar(std::make_unique<QvwEntryBar>(doc_, frame_, this)); }

#define NEED_EDIT(e, fallback)                   \
  CRichEditCtrl* e = Edit();                     \
  if (!e) {                                      \
    QmrAssertFailedLine(__FILE__, __LINE__);     \
    return fallback;                             \
  }

void QvwPaneEdit::OnChar(UINT ch, UINT repeat, UINT flags) {
  if (ch == 0x1B) {
    if (frame_) frame_->PostCommand(CQvwMfrm::ID_CANCEL_RUN);
    return;
  }
  CRichEditCtrl::OnChar(ch, repeat, flags);
}

BOOL CQvwView::IsEmpty() const {
  CRichEditCtrl* e = Edit();
  return !e || e->GetTextLength() == 0;
}

BOOL CQvwView::IsModified() const {
  CRichEditCtrl* e = Edit();
  return e ? e->GetModify() : FALSE;
}

BOOL CQvwView::HasSelection() const {
  NEED_EDIT(e, FALSE);
  int s = 0, t = 0;
  e->GetSel(s, t);
  return s != t;
}

void CQvwView::SetModified(BOOL flag) {
  NEED_EDIT(e, );
  e->SetModify(flag);
}

void CQvwView::SetFocusToText() {
  NEED_EDIT(e, );
  e->SetFocus();
}

QvxnString CQvwView::GetText() const {
  NEED_EDIT(e, QvxnString());
  CString t;
  QvxxUtility::GetRichEditText(e, t);
  return QvxnString(t);
}

void CQvwView::SetText(const QvxnString& text) {
  NEED_EDIT(e, );
  const BOOL was = e->GetModify();
  e->SetWindowText(text);
  e->SetModify(text.IsEmpty() ? was : TRUE);
}

void CQvwView::AppendText(const QvxnString& text) {
  NEED_EDIT(e, );
  e->SetFocus();
  MoveCaretToEnd();
  e->ReplaceSel(text);
}

BOOL CQvwView::SaveToFile(CFile& file) {
  NEED_EDIT(e, FALSE);
  CWaitCursor wait;
  QvxnString t = GetText();
  return file.Write(static_cast<const char*>(t), static_cast<UINT>(t.GetLength()));
}

void CQvwView::LoadFromFile(CFile& file) {
  NEED_EDIT(e, );
  CWaitCursor wait;
  const int64_t n = file.GetLength();
  std::string bytes(static_cast<size_t>(n > 0 ? n : 0), '\0');
  UINT got = bytes.empty() ? 0 : file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  bytes.resize(got);
  SetText(QvxnString(bytes.c_str()));
}

void CQvwView::MoveCaretToEnd() {
  NEED_EDIT(e, );
  // Positions count characters, the length counts CR LF: the control keeps the caret inside the text.
  e->SetSel(1 << 30, 1 << 30);
}

void CQvwView::Cut() {
  NEED_EDIT(e, );
  e->Cut();
}
void CQvwView::Copy() {
  NEED_EDIT(e, );
  e->Copy();
}
void CQvwView::Paste() {
  NEED_EDIT(e, );
  e->Paste();
}

void CQvwView::SelectAll() {
  NEED_EDIT(e, );
  e->SetFocus();
  e->SetSel(0, -1);
}

void CQvwView::ClearAll() {
  NEED_EDIT(e, );
  e->SetFocus();
  e->SetSel(0, -1);
  e->Clear();
}

BOOL CQvwView::ClipboardHasText() const { return IsClipboardFormatAvailable(CF_TEXT); }

namespace {

// How long appended output may wait before the control shows it.
constexpr int kShowAfterMs = 500;

// The size of the control's text as it counts it, read without its text: it
// tells whether anything but the view wrote to the control since the view
// last looked.
long ControlSize(CRichEditCtrl* e) { return e->GetTextLengthEx(GTL_NUMCHARS); }

// The control's widget (its window handle).
QWidget* WidgetOf(CRichEditCtrl* e) { return e ? static_cast<QWidget*>(e->GetSafeHwnd()) : nullptr; }

// Text the control holds as it is given: printable characters, tabs and
// line ends in well-formed UTF-8. Left out are the characters it reads in
// its own way or gives back otherwise (the no-break space, the line and
// paragraph separators, its frame marks and the other noncharacters of that
// block, the object mark and the specials, the byte order mark), control
// characters, and bytes that make no character.
bool HeldAsGiven(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    const unsigned c = *p;
    if (c < 0x80) {
      if ((c < 0x20 || c == 0x7F) && c != '\n' && c != '\t') return false;
      ++p;
      continue;
    }
    const int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 ? 1 : -1;
    if (more < 0 || c > 0xF4 || end - p <= more) return false;
    unsigned cp = c & (0x3F >> more);
    for (int i = 1; i <= more; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
      cp = cp << 6 | (p[i] & 0x3Fu);
    }
    const bool shortest = more == 1 || (more == 2 ? cp >= 0x800 : cp >= 0x10000);
    if (!shortest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    if (cp < 0xA1 || cp == 0x2028 || cp == 0x2029 || (cp >= 0xFDD0 && cp <= 0xFDEF) || cp == 0xFEFF ||
        (cp >= 0xFFF0 && cp <= 0xFFFF) || (cp & 0xFFFE) == 0xFFFE)
      return false;
    p += more + 1;
  }
  return true;
}

// Brings the view it reaches up to date when the widget it watches (its
// parent, which deletes it) comes on screen.
class ShowWatch : public QObject {
 public:
  ShowWatch(QWidget* widget, std::shared_ptr<QvwDisplayView*> view) : QObject(widget), view_(std::move(view)) {
    widget->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show && *view_) (*view_)->SyncNow();
    return false;
  }

 private:
  std::shared_ptr<QvwDisplayView*> view_;
};

}  // namespace

QvwDisplayView::QvwDisplayView() : timer_(std::make_unique<QTimer>()) {
  timer_->setSingleShot(true);
  timer_->setInterval(kShowAfterMs);
  QObject::connect(timer_.get(), &QTimer::timeout, [this] { Sync(); });
}

QvwDisplayView::~QvwDisplayView() {
  timer_->stop();
  if (self_) *self_ = nullptr;
}

void QvwDisplayView::WatchShow() {
  QWidget* w = WidgetOf(RawEdit());
  if (!w) return;
  if (!self_) self_ = std::make_shared<QvwDisplayView*>(this);
  new ShowWatch(w, self_);
}

bool QvwDisplayView::OnScreen() const {
  const QWidget* w = WidgetOf(RawEdit());
  return w && w->isVisible();
}

void QvwDisplayView::ShowRunEnd() {
  // A control no one sees would lay out output that may never be looked at:
  // its timer, a read or its showing brings it up to date.
  if (pending_ && !OnScreen()) return;
  MoveCaretToEnd();
}

std::string QvwDisplayView::ShownText() {
  CRichEditCtrl* e = RawEdit();
  // After the window went (an EXIT closed it), what the display held.
  if (!e) return adopted_ ? std::string(QvxnString::InsertCR(CString(text_))) : std::string();
  Adopt();
  if (pending_ && !syncing_) {
    // What Sync would give the control, where the control holds it as given.
    if (rewrite_) {
      if (HeldAsGiven(text_)) return std::string(QvxnString::InsertCR(CString(text_)));
    } else {
      const std::string_view tail = std::string_view(text_).substr(shown_);
      if (HeldAsGiven(tail) && long(tail.size()) <= e->GetLimitText() - ControlSize(e)) {
        CString held;
        QvxxUtility::GetRichEditText(e, held);
        return std::string(held, size_t(held.GetLength())) +
               std::string(QvxnString::InsertCR(CString(std::string(tail))));
      }
    }
  }
  const QvxnString t = GetText();
  return std::string(t, size_t(t.GetLength()));
}

long QvwDisplayView::Units(std::string_view text) {
  // Every byte but those that continue a character, and one more for a
  // character beyond the basic plane (two units).
  long n = long(text.size());
  // Eight bytes at a time while they are plain ASCII, one unit each.
  size_t i = 0;
  for (uint64_t w; i + 8 <= text.size(); i += 8) {
    std::memcpy(&w, text.data() + i, 8);
    if (w & 0x8080808080808080ULL) break;
  }
  for (; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) n += c >= 0xF0 ? 1 : (c < 0xC0 ? -1 : 0);
  }
  return n;
}

void QvwDisplayView::ClearDisplay() {
  NEED_EDIT(e, );
  e->SetReadOnly(FALSE);
  ClearAll();
  e->SetReadOnly(TRUE);
  dropped_ = 0;
  adopted_ = false;
}

void QvwDisplayView::SetLimits(int maxLines, long maxChars) {
  maxLines_ = std::max(maxLines, 100);
  maxChars_ = std::max(maxChars, 1000L);
  if (!Edit()) return;
  Adopt();
  KeepWithinBounds();
  Sync();
}

void QvwDisplayView::Adopt() {
  CRichEditCtrl* e = RawEdit();
  if (!e || (adopted_ && ControlSize(e) == controlSize_)) return;
  // The control's text as it is now (the banner, or what was written to it).
  CString t;
  QvxxUtility::GetRichEditText(e, t);
  text_ = std::string(QvxnString::StripCR(t));
  units_ = Units(text_);
  lines_ = long(std::count(text_.begin(), text_.end(), '\n'));
  shown_ = text_.size();
  controlSize_ = ControlSize(e);
  adopted_ = true;
  pending_ = rewrite_ = false;
}

void QvwDisplayView::AppendOutput(std::string_view text) {
  if (!RawEdit()) return QmrAssertFailedLine(__FILE__, __LINE__);
  Adopt();
  // Appended with its line ends as "\n".
  const size_t before = text_.size();
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    const char* cr = static_cast<const char*>(std::memchr(p, '\r', size_t(end - p)));
    if (!cr) cr = end;
    text_.append(p, size_t(cr - p));
    if (cr < end && !(cr + 1 < end && cr[1] == '\n')) text_ += '\r';
    p = cr + 1;
  }
  const std::string_view t = std::string_view(text_).substr(before);
  units_ += Units(t);
  for (const char *at = t.data(), *e = at + t.size(); (at = static_cast<const char*>(std::memchr(at, '\n', size_t(e - at))));
       ++at)
    ++lines_;
  KeepWithinBounds();
  pending_ = true;
  if (!timer_->isActive()) timer_->start();
}

void QvwDisplayView::Sync() {
  if (syncing_ || !pending_) return;
  CRichEditCtrl* e = RawEdit();
  if (!e) return;
  syncing_ = true;
  timer_->stop();
  if (rewrite_) {
    e->SetWindowText(text_.c_str());
  } else {
    e->SetSel(1 << 30, 1 << 30);
    e->ReplaceSel(text_.c_str() + shown_);
  }
  shown_ = text_.size();
  pending_ = rewrite_ = false;
  controlSize_ = ControlSize(e);
  // The output takes the focus, with the caret after its end.
  e->SetFocus();
  e->SetSel(1 << 30, 1 << 30);
  syncing_ = false;
  if (frame_) frame_->RepaintNow();
}

void QvwDisplayView::KeepWithinBounds() {
  // Lines and characters as the control counts them (a line end is one,
  // the last one not counted).
  const bool endsInLine = !text_.empty() && text_.back() == '\n';
  const long lines = std::max(1L, endsInLine ? lines_ : lines_ + 1);
  const long total = endsInLine ? units_ - 1 : units_;
  if (lines <= maxLines_ && total <= maxChars_) return;
  // Down to three quarters of the bounds, so that a long query does not
  // trim at every page.
  const long keepLines = maxLines_ * 3 / 4;
  const long keepChars = maxChars_ * 3 / 4;
  const long marker = dropped_ > 0 ? 1 : 0;
  // The first line kept: the marker and the kept lines make keepLines, and
  // the kept lines hold at most keepChars (the last line is always kept).
  const bool ascii = units_ == long(text_.size());  // then characters are bytes
  long cut = std::max(marker, lines - keepLines + 1);
  const long last = lines - 1;
  if (cut > last) cut = last;
  size_t cutAt = 0;
  if (ascii) {
    // Line ends are found from the start up to the first line kept, which
    // starts at or after the byte that leaves keepChars.
    const long least = total - keepChars;
    const char* d = text_.data();
    long line = 0;
    while (line < last && (line < cut || long(cutAt) < least)) {
      const void* nl = std::memchr(d + cutAt, '\n', text_.size() - cutAt);
      if (!nl) break;
      cutAt = size_t(static_cast<const char*>(nl) - d) + 1;
      ++line;
    }
    cut = line;
  } else {
    // Where each line starts, in bytes and in characters.
    std::vector<size_t> at{0};
    std::vector<long> unitsAt{0};
    at.reserve(size_t(lines));
    unitsAt.reserve(size_t(lines));
    long u = 0;
    for (size_t i = 0; long(at.size()) < lines;) {
      const void* nl = std::memchr(text_.data() + i, '\n', text_.size() - i);
      if (!nl) break;
      const size_t next = size_t(static_cast<const char*>(nl) - text_.data()) + 1;
      u += Units(std::string_view(text_).substr(i, next - i));
      at.push_back(next);
      unitsAt.push_back(u);
      i = next;
    }
    long lo = cut, hi = last;
    while (lo < hi) {
      const long mid = lo + (hi - lo) / 2;
      if (total - unitsAt[size_t(mid)] > keepChars) lo = mid + 1;
      else hi = mid;
    }
    cut = lo;
    cutAt = at[size_t(cut)];
  }
  dropped_ += cut - marker;
  QvxnString pattern;
  pattern.LoadMessage(10027, "QVW", 0);
  CString head;
  head.Format(pattern, static_cast<int>(dropped_));
  // The marker takes the dropped lines' place in the text itself, which keeps its room.
  std::string& kept = text_;
  const std::string headLine = std::string(head) + "\n";
  kept.replace(0, cutAt, headLine);
  const size_t from = headLine.size();
  // One line longer than the bound keeps only its end.
  const bool endsNow = !kept.empty() && kept.back() == '\n';
  const long keptUnits = ascii ? long(kept.size()) : Units(kept);
  long over = keptUnits - (endsNow ? 1 : 0) - keepChars;
  size_t to = from;
  while (over > 0 && to < kept.size()) {
    const auto c = static_cast<unsigned char>(kept[to]);
    over -= 1 + (c >= 0xF0 ? 1 : 0);
    ++to;
    while (to < kept.size() && (static_cast<unsigned char>(kept[to]) & 0xC0) == 0x80) ++to;
  }
  kept.erase(from, to - from);
  if (to > from) {
    units_ = Units(text_);
    lines_ = long(std::count(text_.begin(), text_.end(), '\n'));
  } else {
    // The marker's line end, and those of the lines after the cut.
    units_ = keptUnits;
    lines_ = lines_ - cut + 1;
  }
  rewrite_ = pending_ = true;
}

void CQvwView::OnInitialUpdate() {
  CView::OnInitialUpdate();
  EnsureBar();
}

void CQvwView::OnUpdate(CView* sender, LPARAM, CObject*) {
  if (sender != this && HasBarWindow()) bar_->ShowUnfocused();
}

void CQvwView::OnSize(UINT type, int cx, int cy) {
  CView::OnSize(type, cx, cy);
  if (HasBarWindow()) bar_->MoveWindow(0, 0, cx, cy, TRUE);
}

void CQvwView::OnDestroy() {
  CView::OnDestroy();
  if (HasBarWindow()) bar_->DestroyWindow();
}

BOOL CQvwView::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == 0 && LOWORD(wParam) == ID_FILE_PRINT) {
    CView::OnFilePrint(ID_FILE_PRINT);
    return TRUE;
  }
  return QvxYorvView::OnCommand(wParam, lParam);
}

// ---- the entry view: drops ----

void QvwEntryView::RegisterDrop() {
  m_dropTarget.Register(this);
  DragAcceptFiles(TRUE);
}

DROPEFFECT QvwEntryView::OnDragEnter(COleDataObject*, DWORD, CPoint) { return DROPEFFECT_COPY; }
DROPEFFECT QvwEntryView::OnDragOver(COleDataObject*, DWORD, CPoint) { return DROPEFFECT_COPY; }

BOOL QvwEntryView::OnDrop(COleDataObject* data, DROPEFFECT, CPoint) {
  try {
    const UINT format = doc_ && doc_->App() ? doc_->App()->GetDragFormat() : 0;
    HGLOBAL h = data && format ? data->GetGlobalData(format) : nullptr;
    if (!h) {
      QvxnMsgDlg box("Nothing to paste!");
      box.DoModal(MB_OK);
      return FALSE;
    }
    const char* p = static_cast<const char*>(GlobalLock(h));
    // The block is the text and its NUL; never read past the block.
    std::string text(p, strnlen(p, GlobalSize(h)));
    GlobalUnlock(h);  // the block stays the data object's
    SetText(QvxnString(text.c_str()));
  } catch (const std::exception& e) {
    QvxnMsgDlg box((std::string("The dragged command could not be read: ") + e.what()).c_str());
    box.DoModal(MB_OK);
  }
  return TRUE;
}

void QvwEntryView::OnDropFiles(HDROP drop) {
  const UINT count = DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0);
  if (count > 1) {
    QvxnString m;
    m.LoadMessage(1000, "QVW", 1);
    QvxnMsgDlg box(m);
    box.DoModal(MB_OK);
  } else if (count == 1) {
    // The whole name, however long (not cut at 260 bytes).
    const UINT len = DragQueryFile(drop, 0, nullptr, 0);
    std::string name(len + 1, '\0');
    DragQueryFile(drop, 0, name.data(), len + 1);
    name.resize(len);
    DragFinish(drop);
    if (frame_) frame_->OpenEntryFile(QvxnString(name.c_str()));
    return;
  }
  DragFinish(drop);
}
