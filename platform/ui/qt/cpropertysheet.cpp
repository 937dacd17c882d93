/*
 * Runs tabbed property sheets and wizards whose pages are dialog templates shown one at a time.
 * DoModal and Create both call Build for the window and button row, then ShowPage, which builds a
 * page on its first visit. Button commands arrive in OnCommand, which hands them to DoOK,
 * DoCancel, Navigate or DoFinish; these ask the pages for consent before EndDialog closes the
 * sheet. The tab bar and page area live in a side table keyed by sheet, and built_, active_ and
 * each page's created_ must be reset together with the widgets.
 */
#include "plat/ui/cpropertysheet.h"

#include <QAbstractButton>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

#include <algorithm>

#include "plat/resources.h"
#include "plat/ui/messagebox.h"
#include "plat/ui/modalresponder.h"
#include "plat/ui/qtsupport.h"
#include "plat/ui/runonuithread.h"
#include "plat/ui/waitcursor.h"
#include "plat/ui/resourcechain.h"
#include "wndimpl.h"

using plat::ui::Q;
using plat::ui::W;

namespace plat::ui {
class DialogWidget;
}

namespace {
const int kMargin = 7, kButtonW = 82, kButtonH = 26, kGap = 6, kTabH = 28;

// The sheet as the responder's steps see it: its own buttons and the
// controls of the active page.
class SheetTarget : public plat::ui::ModalTarget {
 public:
  SheetTarget(CPropertySheet* s, std::function<bool()> open) : s_(s), open_(std::move(open)) {}
  bool HasControl(int id) override {
    // OK and Cancel are reported even when no such button exists, because For() gives the sheet's
    // target a key handler that turns them into commands.
    return Own(id) || (Page() && Page()->plat_impl()->Control(id)) || id == IDOK || id == IDCANCEL;
  }
  std::string GetText(int id) override { return For(id)->GetText(id); }
  void SetText(int id, const std::string& t) override { For(id)->SetText(id, t); }
  int GetCheck(int id) override { return For(id)->GetCheck(id); }
  void SetCheck(int id, int st) override { For(id)->SetCheck(id, st); }
  void Select(int id, int i) override { For(id)->Select(id, i); }
  void Press(int id) override { For(id)->Press(id); }
  void Spin(int id, int delta) override { For(id)->Spin(id, delta); }
  bool IsOpen() override { return open_(); }
  int ActiveTemplate() override { return Page() ? int(Page()->GetTemplateId()) : 0; }
  std::string Screenshot(const std::string& name) override { return plat::ui::SaveScreenshot(s_, name); }
  CWnd* Window() override { return Page(); }
  bool SelectPage(int index) override {
    if (s_->IsWizard() || index < 0 || index >= s_->GetPageCount()) return false;
    // As a tab click: the active page must agree to be left.
    CPropertyPage* p = Page();
    // A refusal by the active page still returns true: the tab could be clicked, the page just did
    // not change. False is kept for wizards, bad indexes and pages that fail to show.
    if (p && index != s_->GetActiveIndex() && !p->OnKillActive()) return true;
    return s_->SetActivePage(index) != FALSE;
  }

 private:
  bool Own(int id) { return s_->plat_impl()->Control(id) != nullptr; }
  CPropertyPage* Page() { return s_->GetActivePage(); }
  // Picks the window that owns the control; the sheet's own buttons win over a page control with
  // the same ID. Each call replaces current_, so the returned pointer lasts only until the next
  // call.
  plat::ui::ModalTarget* For(int id) {
    bool onPage = !Own(id) && Page() && Page()->plat_impl()->Control(id);
    CWnd* c = onPage ? static_cast<CWnd*>(Page()) : static_cast<CWnd*>(s_);
    // Without an OK or Cancel button, Enter and Escape still reach the sheet.
    std::function<void(int)> keys;
    if (!onPage) keys = [s = s_](int key) { s->OnCommand(MAKEWPARAM(key, BN_CLICKED), 0); };
    current_ = plat::ui::MakeDialogTarget(c, open_, keys);
    return current_.get();
  }
  CPropertySheet* s_;
  std::function<bool()> open_;
  std::unique_ptr<plat::ui::ModalTarget> current_;
};

struct SheetWidgets {
  // Null once the tab bar is gone, also when a window the sheet is inside
  // took it along.
  QPointer<QTabBar> tabs;
  QRect pageArea;
  int shows = 0;  // counts ShowPage calls, so a nested one can be recognised
};
// Looking up a sheet with [] creates an empty entry, so code that tears a sheet down erases its
// entry to start the next build from scratch.
std::unordered_map<const CPropertySheet*, SheetWidgets>& Widgets() {
  static std::unordered_map<const CPropertySheet*, SheetWidgets> w;
  return w;
}
}  // namespace

namespace plat::ui {
// Creates the dialog window of a sheet (defined with the dialog code).
QWidget* NewDialogWidget(CWnd* owner, QWidget* parent);
void FinishDialogWidget(QWidget* w, int result);
void ExecDialogWidget(QWidget* w);
}  // namespace plat::ui

CPropertySheet::CPropertySheet() = default;

CPropertySheet::CPropertySheet(LPCTSTR caption, CWnd* parent, UINT selectPage)
    : startPage_(int(selectPage)), title_(caption), parent_(parent) {}

CPropertySheet::CPropertySheet(UINT captionId, CWnd* parent, UINT selectPage)
    : startPage_(int(selectPage)), parent_(parent) {
  title_.LoadString(captionId);
}

// The sheet does not own its pages. It destroys their widgets but leaves the objects alive, and
// clearing sheet_ keeps a page destroyed later from calling back into a dead sheet.
CPropertySheet::~CPropertySheet() {
  for (auto* p : pages_) {
    p->plat_impl()->DestroyWidget();
    p->plat_impl()->parentWnd = nullptr;
    p->sheet_ = nullptr;
    p->created_ = FALSE;
  }
  Widgets().erase(this);
}

void CPropertySheet::AddPage(CPropertyPage* page) {
  if (!page) return;
  page->sheet_ = this;
  page->plat_impl()->parentWnd = this;
  pages_.push_back(page);
  // Before Build only the list grows, and Build makes the tabs from it. Afterwards the tab is
  // appended here, so tab and page indexes stay equal.
  if (built_) {
    if (QTabBar* t = Widgets()[this].tabs) t->addTab(Q(page->GetCaption().GetString()));
    UpdateButtons();
  }
}

void CPropertySheet::RemovePage(CPropertyPage* page) {
  int i = GetPageIndex(page);
  if (i >= 0) RemovePage(i);
}

void CPropertySheet::RemovePage(int index) {
  if (index < 0 || index >= int(pages_.size())) return;
  CPropertyPage* p = pages_[size_t(index)];
  bool wasActive = index == active_;
  p->plat_impl()->DestroyWidget();
  p->created_ = FALSE;
  p->visited_ = FALSE;
  p->sheet_ = nullptr;
  p->plat_impl()->parentWnd = nullptr;
  pages_.erase(pages_.begin() + index);
  if (QTabBar* t = built_ ? Widgets()[this].tabs.data() : nullptr) t->removeTab(index);
  // Keeps active_ on the same page after the erase: with page 2 active, removing page 0 makes it
  // page 1.
  if (index < active_) --active_;
  if (wasActive) {
    // The removed page must not count as the old page in ShowPage, so active_ is cleared first.
    // The page that moved into the gap is shown, or the new last one: removing page 2 of three
    // shows min(2, 1) = 1.
    active_ = -1;
    if (built_ && !pages_.empty()) ShowPage(std::min(index, int(pages_.size()) - 1));
  }
  if (built_) UpdateButtons();
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
  return index >= 0 && index < int(pages_.size()) ? pages_[size_t(index)] : nullptr;
}

int CPropertySheet::GetPageIndex(CPropertyPage* page) const {
  auto it = std::find(pages_.begin(), pages_.end(), page);
  return it == pages_.end() ? -1 : int(it - pages_.begin());
}

CPropertyPage* CPropertySheet::GetActivePage() const { return GetPage(active_); }

// Does not ask the current page for OnKillActive; callers that need its consent, such as the tab
// click, ask beforehand. Before the sheet is built the index is only remembered as the start page.
BOOL CPropertySheet::SetActivePage(int index) {
  if (index < 0 || index >= int(pages_.size())) return FALSE;
  if (!built_) {
    startPage_ = index;
    return TRUE;
  }
  return ShowPage(index) ? TRUE : FALSE;
}

// A page that is not in the sheet has index -1, which yields FALSE.
BOOL CPropertySheet::SetActivePage(CPropertyPage* page) { return SetActivePage(GetPageIndex(page)); }

void CPropertySheet::SetTitle(LPCTSTR title, UINT) {
  title_ = title;
  if (QWidget* w = W(this)) w->setWindowTitle(Q(title));
}

// The flags hold until the next ShowPage, which drops them just before OnSetActive. A page that
// wants its own button states therefore sets them in OnSetActive on every visit.
void CPropertySheet::SetWizardButtons(DWORD flags) {
  wizButtons_ = flags;
  wizButtonsSet_ = true;
  UpdateButtons();
}

void CPropertySheet::SetFinishText(LPCTSTR text) {
  finishText_ = text;
  if (plat_impl()->Control(ID_WIZFINISH)) GetDlgItem(ID_WIZFINISH)->SetWindowText(text);
}

// The argument is a position in this table, so 3 sends IDOK. The command goes straight to
// OnCommand, whether or not the button exists or is enabled.
void CPropertySheet::PressButton(int button) {
  static const UINT ids[] = {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH, IDOK, ID_APPLY_NOW, IDCANCEL, IDHELP};
  if (button >= 0 && button < 7) OnCommand(MAKEWPARAM(ids[button], BN_CLICKED), 0);
}

// Can run before the modal loop starts, for example from a page's OnSetActive. There is no loop to
// finish then, so the window is only hidden and ended_ tells DoModal to skip the loop.
void CPropertySheet::EndDialog(int result) {
  result_ = result;
  ended_ = true;
  if (QWidget* w = W(this)) {
    if (inExec_)
      plat::ui::FinishDialogWidget(w, result);
    else
      w->hide();
  }
}

CWnd* CPropertySheet::AddRowButton(UINT id, LPCTSTR text, BOOL isDefault) {
  QWidget* sheet = W(this);
  auto* b = new QPushButton(Q(text), sheet);
  // With auto-default on, a focused button in a QDialog would take over Enter from the button
  // chosen by isDefault.
  b->setAutoDefault(false);
  b->setDefault(isDefault != 0);
  b->resize(kButtonW, kButtonH);
  plat::ui::SetControlId(b, int(id));
  plat_impl()->controls[int(id)] = b;
  QObject::connect(b, &QAbstractButton::clicked, sheet, [this, id] { plat::ui::Notify(this, int(id), BN_CLICKED); });
  return GetDlgItem(int(id));
}

void CPropertySheet::PlaceRowButton(UINT id, const CRect& r) {
  if (QWidget* b = plat_impl()->Control(int(id))) {
    b->setGeometry(r.left, r.top, r.Width(), r.Height());
    // Build lays out by itself only the buttons missing from this list; an ID without a button is
    // ignored.
    placed_.push_back(id);
  }
}

CRect CPropertySheet::GetButtonArea() const {
  auto& sw = Widgets()[this];
  // QRect::bottom() and right() name the last pixel inside, hence the + 1. A page area starting at
  // y 35 and 200 high has bottom 234, so the row starts at 234 + 1 + 7 = 242.
  int top = sw.pageArea.bottom() + 1 + kMargin;
  return CRect(kMargin, top, sw.pageArea.right() + 1, top + kButtonH);
}

void CPropertySheet::CreateButtonRow() {
  if (IsWizard()) {
    AddRowButton(ID_WIZBACK, "< &Back");
    AddRowButton(ID_WIZNEXT, "&Next >", TRUE);
    AddRowButton(ID_WIZFINISH, finishText_.IsEmpty() ? "Finish" : finishText_.GetString());
    AddRowButton(IDCANCEL, "Cancel");
  } else {
    AddRowButton(IDOK, "OK", TRUE);
    AddRowButton(IDCANCEL, "Cancel");
    // Apply starts disabled; UpdateButtons enables it once something is pending.
    if (!(m_psh.dwFlags & PSH_NOAPPLYNOW)) AddRowButton(ID_APPLY_NOW, "&Apply")->EnableWindow(FALSE);
  }
  if (m_psh.dwFlags & PSH_HASHELP) AddRowButton(IDHELP, "Help");
}

// Every failure is found before the window is created, so a false return leaves no new widget
// behind. Calling it on a built sheet does nothing.
bool CPropertySheet::Build() {
  if (built_) return true;
  if (!plat::ui::HaveWindowSystem()) {
    plat::ui::ReportFrameworkError("property sheet \"" + title_.str() + "\": no application object");
    return false;
  }
  if (pages_.empty()) {
    plat::ui::ReportFrameworkError("property sheet \"" + title_.str() + "\" has no pages");
    return false;
  }
  // The page area fits the largest page.
  int pw = 0, ph = 0;
  for (auto* p : pages_) {
    auto found = plat::ui::FindDialogTemplate(int(p->GetTemplateId()));
    if (!found.dialog) {
      plat::ui::ReportFrameworkError("property sheet \"" + title_.str() + "\": page template " +
                                     std::to_string(p->GetTemplateId()) + " is in no registered resource library");
      return false;
    }
    auto sc = plat::ui::ScaleFor(*found.dialog);
    // Template units are scaled to pixels and rounded to the nearest one.
    pw = std::max(pw, int(found.dialog->w * sc.x + 0.5));
    ph = std::max(ph, int(found.dialog->h * sc.y + 0.5));
    // A caption set by the page itself wins over the template's. It must be filled in before the
    // tabs are made below.
    if (p->GetCaption().IsEmpty()) p->caption_ = found.dialog->caption;
  }
  QWidget* w = plat::ui::NewDialogWidget(this, W(parent_));
  w->setWindowTitle(Q(title_.GetString()));
  plat_impl()->SetWidget(w, true);
  plat_impl()->templateFile = "property sheet \"" + title_.str() + "\"";
  auto& sw = Widgets()[this];
  int top = kMargin;
  sw.tabs = nullptr;
  if (!IsWizard()) {
    sw.tabs = new QTabBar(w);
    for (auto* p : pages_) sw.tabs->addTab(Q(p->GetCaption().GetString()));
    sw.tabs->setGeometry(kMargin, kMargin, pw, kTabH);
    // tabBarClicked comes from the mouse only, so setCurrentIndex calls in ShowPage do not
    // re-enter this handler. A click beside the tabs reports -1.
    QObject::connect(sw.tabs, &QTabBar::tabBarClicked, w, [this](int i) {
      if (i < 0 || i == active_) return;
      CPropertyPage* p = GetActivePage();
      if (p && !p->OnKillActive()) {
        Widgets()[this].tabs->setCurrentIndex(active_);
        return;
      }
      SetActivePage(i);
    });
    top += kTabH;
  }
  // At least four button slots wide, 4 * (82 + 6) = 352, even for narrow pages. It has to be set
  // before the button row is created, because GetButtonArea derives the row's position from it.
  sw.pageArea = QRect(kMargin, top, std::max(pw, 4 * (kButtonW + kGap)), ph);
  built_ = true;
  placed_.clear();
  CreateButtonRow();
  // Buttons the row did not place go right-aligned, in creation order.
  CRect area = GetButtonArea();
  std::vector<QWidget*> unplaced;
  for (auto* child : w->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
    int id = plat::ui::ControlId(child);
    if (std::find(placed_.begin(), placed_.end(), UINT(id)) == placed_.end()) unplaced.push_back(child);
  }
  // The last gap is added back so that the final button ends at the area's right edge. With right
  // edge 359 and three buttons, x starts at 359 - 3 * 88 + 6 = 101, and the last button spans 277
  // to 359.
  int x = area.right - int(unplaced.size()) * (kButtonW + kGap) + kGap;
  for (auto* b : unplaced) {
    b->setGeometry(x, area.top, kButtonW, kButtonH);
    x += kButtonW + kGap;
  }
  // A row wider than the pages moves right and widens the sheet.
  auto rowButtons = w->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly);
  int leftmost = kMargin;
  for (auto* b : rowButtons) leftmost = std::min(leftmost, b->geometry().left());
  // Five buttons in an area ending at 359 would start at -75. All of them move right by 7 + 75 =
  // 82, so the row ends at 441 and the window becomes 448 wide.
  if (leftmost < kMargin)
    for (auto* b : rowButtons) b->move(b->x() + (kMargin - leftmost), b->y());
  int bottom = area.bottom, right = sw.pageArea.right() + 1;
  for (auto* b : rowButtons) {
    bottom = std::max(bottom, b->geometry().bottom() + 1);
    right = std::max(right, b->geometry().right() + 1);
  }
  if (sw.tabs) sw.tabs->resize(right - kMargin, kTabH);
  w->setFixedSize(right + kMargin, bottom + kMargin);
  return true;
}

// The first match wins if several pages share a template.
int CPropertySheet::FindPageByTemplate(UINT id) const {
  for (size_t i = 0; i < pages_.size(); ++i)
    if (pages_[i]->GetTemplateId() == id) return int(i);
  return -1;
}

bool CPropertySheet::ShowPage(int index) {
  CPropertyPage* p = GetPage(index);
  if (!p) return false;
  auto& sw = Widgets()[this];
  // Pages are built on their first visit, so OnInitDialog runs once per built window. The widget
  // stays hidden until OnSetActive has agreed.
  if (!p->created_) {
    if (!p->plat_BuildFromTemplate(this)) return false;
    QWidget* pw = W(p);
    pw->setGeometry(sw.pageArea.x(), sw.pageArea.y(), pw->width(), pw->height());
    pw->hide();
    p->plat_impl()->parentWnd = this;
    p->created_ = TRUE;
    p->OnInitDialog();
  }
  CPropertyPage* old = GetActivePage();
  int oldIndex = active_;
  // Set before OnSetActive so that the page already sees itself as active, and calls it makes to
  // the sheet, such as SetWizardButtons, apply to it.
  active_ = index;
  wizButtonsSet_ = false;
  const int show = ++sw.shows;
  if (!p->OnSetActive()) {
    // A page that refuses after changing the page set and showing another
    // page (it may be gone itself) leaves that page active.
    if (Widgets()[this].shows == show) active_ = oldIndex;
    return false;
  }
  // The old page is hidden only after the new one has accepted, so a refusal leaves the visible
  // page untouched.
  if (old && old != p && W(old)) W(old)->hide();
  if (QWidget* pw = W(p)) pw->show();
  if (sw.tabs) sw.tabs->setCurrentIndex(index);
  UpdateButtons();
  return true;
}

void CPropertySheet::UpdateButtons() {
  if (!built_) return;
  auto* im = plat_impl();
  if (IsWizard()) {
    const int last = int(pages_.size()) - 1;
    bool back, next, finish;
    if (wizButtonsSet_) {
      back = wizButtons_ & PSWIZB_BACK;
      next = wizButtons_ & PSWIZB_NEXT;
      // On the last page Finish is enabled even without PSWIZB_FINISH, unless
      // PSWIZB_DISABLEDFINISH is given.
      finish = (wizButtons_ & PSWIZB_FINISH) || (!(wizButtons_ & PSWIZB_DISABLEDFINISH) && active_ == last);
    } else {
      // Defaults follow the position: on the last of three pages Back and Finish are enabled and
      // Next is not.
      back = active_ > 0;
      next = active_ < last;
      finish = active_ == last;
    }
    if (auto* b = im->Control(ID_WIZBACK)) b->setEnabled(back);
    if (auto* b = im->Control(ID_WIZNEXT)) b->setEnabled(next);
    if (auto* b = im->Control(ID_WIZFINISH)) b->setEnabled(finish);
  } else if (auto* apply = im->Control(ID_APPLY_NOW)) {
    bool any = plat_ApplyPending();
    for (auto* p : pages_) any = any || p->modified_;
    apply->setEnabled(any);
  }
}

void CPropertySheet::Navigate(bool forward) {
  CPropertyPage* p = GetActivePage();
  if (!p) return;
  // Leaving forward must pass the page's check; going back keeps what was typed.
  if (forward && !p->OnKillActive()) return;
  if (!forward) p->UpdateData(TRUE);
  LRESULT r = forward ? p->OnWizardNext() : p->OnWizardBack();
  if (r == -1) return;
  // With page 1 active, a result of 0 leads to page 2 going forward or page 0 going back. Other
  // values are looked up as template IDs, and an unknown one gives -1, which is reported below
  // while the page stays.
  int target = r == 0 ? active_ + (forward ? 1 : -1) : FindPageByTemplate(UINT(r));
  if (target < 0 || target >= int(pages_.size())) {
    plat::ui::ReportFrameworkError("wizard \"" + title_.str() + "\": page " + std::to_string(p->GetTemplateId()) +
                                   " asked for " + (r == 0 ? std::string(forward ? "the next page" : "the previous page")
                                                           : "page template " + std::to_string(r)) +
                                   ", which the wizard does not have");
    return;
  }
  ShowPage(target);
}

// The active page's data check, its OnWizardFinish and FinishPages must all agree, in that order;
// a refusal keeps the wizard open. Success ends with ID_WIZFINISH, not IDOK, so callers of DoModal
// must compare against that.
void CPropertySheet::DoFinish() {
  CPropertyPage* p = GetActivePage();
  if (!p || !p->OnKillActive()) return;
  if (!p->OnWizardFinish()) return;
  if (!FinishPages()) return;
  EndDialog(ID_WIZFINISH);
}

BOOL CPropertySheet::ApplyPages() {
  for (size_t i = 0; i < pages_.size(); ++i) {
    CPropertyPage* p = pages_[i];
    // Pages never visited have no controls and are skipped. The first page to refuse is brought up
    // and stops the loop, but pages before it have already been applied.
    if (p->created_ && !p->OnApply()) {
      ShowPage(int(i));
      return FALSE;
    }
  }
  return TRUE;
}

void CPropertySheet::DoOK(bool close) {
  CPropertyPage* p = GetActivePage();
  // Comes before ApplyPages because the default OnKillActive copies the active page's controls
  // into its members, which OnApply may then use.
  if (p && !p->OnKillActive()) return;
  if (!ApplyPages()) return;
  // An overridden OnApply may not clear the flag itself, so it is cleared for all pages once each
  // has accepted.
  for (auto* pg : pages_) pg->modified_ = FALSE;
  if (close)
    EndDialog(IDOK);
  else
    UpdateButtons();
}

void CPropertySheet::DoCancel() {
  CPropertyPage* p = GetActivePage();
  // Only the active page can veto the cancel; after that every page that was built gets OnReset.
  if (p && !p->OnQueryCancel()) return;
  for (auto* pg : pages_)
    if (pg->created_) pg->OnReset();
  EndDialog(IDCANCEL);
}

void CPropertySheet::OnHelp() {
  CPropertyPage* p = GetActivePage();
  plat::ui::RecordHelpRequest({"", 1, DWORD(p ? p->m_nIDHelp + 0x20000 : 0)});
}

BOOL CPropertySheet::OnInitDialog() { return TRUE; }

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  // A command handled here never reaches the standard button actions below.
  if (CWnd::OnCommand(wParam, lParam)) return TRUE;
  UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (code != BN_CLICKED) return FALSE;
  switch (id) {
    case IDOK: DoOK(true); return TRUE;
    case IDCANCEL: DoCancel(); return TRUE;
    case ID_APPLY_NOW: DoOK(false); return TRUE;
    case ID_WIZBACK: Navigate(false); return TRUE;
    case ID_WIZNEXT: Navigate(true); return TRUE;
    case ID_WIZFINISH: DoFinish(); return TRUE;
    case IDHELP: OnHelp(); return TRUE;
    default: return FALSE;
  }
}

// Blocks until the sheet ends and returns the EndDialog result, or -1 if the window or start page
// could not be set up. With a responder installed but no entry for this sheet, it returns IDCANCEL
// without building anything.
INT_PTR CPropertySheet::DoModal() {
  if (plat::ui::HaveWindowSystem() && !plat::ui::OnGuiThread())
    return plat::ui::RunOnUiThread([this] { return DoModal(); });
  auto& responder = plat::ui::ModalResponder::Instance();
  plat::ui::ModalInfo info;
  info.kind = plat::ui::ModalKind::Sheet;
  info.templateId = pages_.empty() ? 0 : int(pages_.front()->GetTemplateId());
  info.text = title_.str();
  std::optional<plat::ui::Expectation> script;
  if (responder.Installed()) {
    script = responder.Take(info);
    if (!script) return IDCANCEL;
  }
  ended_ = false;
  result_ = IDCANCEL;
  modeless_ = false;
  // Puts the sheet back into its unbuilt state, so the same object can run DoModal again. The
  // pages stay in the list and keep their members.
  auto teardown = [this] {
    for (auto* p : pages_) {
      p->plat_impl()->DestroyWidget();
      p->created_ = FALSE;
      p->visited_ = FALSE;
    }
    plat_impl()->DestroyWidget();
    Widgets().erase(this);
    built_ = false;
    active_ = -1;
  };
  if (!Build()) {
    teardown();
    return -1;
  }
  OnInitDialog();
  if (!ShowPage(std::clamp(startPage_, 0, int(pages_.size()) - 1))) {
    teardown();
    return -1;
  }
  // OnInitDialog or the first page may already have called EndDialog; entering the loop then would
  // wait for an end that has passed.
  if (!ended_) {
    QWidget* w = W(this);
    if (script) {
      // The zero timer fires once the event loop below is running, so the steps act on an open
      // sheet. Capturing script by reference works because DoModal stays on the stack meanwhile.
      QTimer::singleShot(0, w, [this, &script, info] {
        SheetTarget target(this, [this] { return !ended_; });
        plat::ui::ModalResponder::Instance().RunSteps(*script, target, info);
        // A script that leaves the sheet open is recorded as a failure and the sheet is closed,
        // since otherwise the loop would keep running.
        if (!ended_) {
          plat::ui::ModalResponder::Instance().Fail(info.Describe() + ": refused to close; ended with IDCANCEL");
          EndDialog(IDCANCEL);
        }
      });
    }
    inExec_ = true;
    plat::ui::ExecDialogWidget(w);
    inExec_ = false;
  }
  int r = result_;
  teardown();
  return r;
}

// Returns at once with the sheet shown. No modal loop runs, so EndDialog only hides the window,
// and its widgets remain until DestroyWindow or the destructor.
BOOL CPropertySheet::Create(CWnd* parent, DWORD, DWORD) {
  if (parent) parent_ = parent;
  modeless_ = true;
  ended_ = false;
  if (!Build()) return FALSE;
  OnInitDialog();
  if (!ShowPage(std::clamp(startPage_, 0, int(pages_.size()) - 1))) return FALSE;
  W(this)->show();
  return TRUE;
}

// Resets the same state as the teardown in DoModal. The pages stay attached, so a later Create can
// build the sheet again.
BOOL CPropertySheet::DestroyWindow() {
  for (auto* p : pages_) {
    p->plat_impl()->DestroyWidget();
    p->created_ = FALSE;
    p->visited_ = FALSE;
  }
  Widgets().erase(this);
  built_ = false;
  active_ = -1;
  return CWnd::DestroyWindow();
}
