/*
 * Runs a property sheet or wizard over one QvoSessObject. The object supplies the pages, and the
 * sheet owns those it takes from it. ApplyPages and FinishPages go through Commit, which lets each
 * created page update the object before the object itself commits. While a sheet is modal, a
 * change listener keeps its buttons and SQL panel in step with the object. The object is set by
 * DoModal(object, view) or DoWizard, and pages cannot be added before that.
 */
#include "plat/admin/qvopropertysheet.h"

#include <algorithm>

#include "plat/admin/qvosessobject.h"
#include "plat/admin/qvxnmsgdlg.h"
#include "plat/ui/messagebox.h"
#include "plat/ui/modalresponder.h"

namespace {
const int kGap = 6;
void ShowFailure(const QvoResult& r) {
  if (r.ShouldShow()) {
    plat::ui::MessageBoxRequest m;
    m.text = r.GetErrorText().str();
    m.style = MB_OK | MB_ICONEXCLAMATION;
    m.messageNumber = r.GetMessageNumber();
    plat::ui::ShowMessageBox(m);
  }
}
}  // namespace

QvoPropertySheet::QvoPropertySheet(LPCTSTR caption, CWnd* parent, UINT flags) : CPropertySheet(caption, parent) {
  m_psh.dwFlags = flags;
}

QvoPropertySheet::QvoPropertySheet(UINT captionId, CWnd* parent, UINT flags) : CPropertySheet(captionId, parent) {
  m_psh.dwFlags = flags;
}

QvoPropertySheet::~QvoPropertySheet() {
  for (auto* p : owned_) {
    // Taken out before deletion, so the base class keeps no pointer to a freed page.
    RemovePage(p);
    delete p;
  }
  owned_.clear();
  // Cleared only if it still names this sheet; another sheet may have taken the object over.
  if (object_ && object_->GetPropertySheet() == this) object_->SetPropertySheet(nullptr);
}

// Takes the pages first to first + count - 1: with 2 and 3 it asks for 2, 3 and 4. When one is
// missing, those already added stay and are freed by the destructor.
BOOL QvoPropertySheet::AddNPages(int first, int count) {
  if (!object_) return FALSE;
  for (int i = first; i < first + count; ++i) {
    QvoPropertyPage* p = object_->GetPageAt(i);
    if (!p) {
      plat::ui::ReportFrameworkError("property sheet \"" + GetTitle().str() + "\": the object has no page " +
                                     std::to_string(i));
      return FALSE;
    }
    // The object goes in before the page joins the sheet, because filling the page reads it.
    p->SetObject(object_);
    owned_.push_back(p);
    AddPage(p);
  }
  return TRUE;
}

void QvoPropertySheet::RemoveLastNPages(int count) {
  for (int k = 0; k < count && GetPageCount() > 0; ++k) {
    CPropertyPage* p = GetPage(GetPageCount() - 1);
    RemovePage(p);
    auto it = std::find(owned_.begin(), owned_.end(), p);
    // Pages that did not come from the object are removed but not deleted, as they belong to
    // someone else.
    if (it != owned_.end()) {
      owned_.erase(it);
      delete p;
    }
  }
}

// The new page is fetched before the old one is dropped, so a missing index leaves the sheet
// unchanged.
BOOL QvoPropertySheet::ReplaceLastPage(int index) {
  if (!object_) return FALSE;
  QvoPropertyPage* p = object_->GetPageAt(index);
  if (!p) {
    plat::ui::ReportFrameworkError("property sheet \"" + GetTitle().str() + "\": the object has no page " +
                                   std::to_string(index));
    return FALSE;
  }
  RemoveLastNPages(1);
  p->SetObject(object_);
  owned_.push_back(p);
  AddPage(p);
  return TRUE;
}

int QvoPropertySheet::DoWizard(QvoSessObject* object) {
  object_ = object;
  if (!object_) return -1;
  object_->SetPropertySheet(this);
  SetWizardMode();
  // Pages are taken from the object only when the sheet has none yet.
  if (GetPageCount() == 0 && !AddNPages(0, object_->GetNumPages())) return -1;
  if (GetTitle().IsEmpty()) SetTitle(object_->GetDialogCaption());
  return int(CPropertySheet::DoModal());
}

int QvoPropertySheet::DoModal(QvoSessObject* object, CView* view) {
  object_ = object;
  view_ = view;
  if (!object_) return -1;
  object_->SetPropertySheet(this);
  if (GetPageCount() == 0 && !AddNPages(0, object_->GetNumPages())) return -1;
  if (GetTitle().IsEmpty()) SetTitle(object_->GetDialogCaption());
  // Kept apart from object_, so the listener is taken off the same object it was set on.
  QvoSessObject* shown = object_;
  shown->SetChangeListener([this] { ObjectChanged(); });
  // The listener ends with the sheet, however it ends.
  struct EndListener {
    QvoSessObject* o;
    ~EndListener() { o->SetChangeListener(nullptr); }
  } end{shown};
  pending_ = false;
  return int(CPropertySheet::DoModal());
}

void QvoPropertySheet::ObjectChanged() {
  if (!object_ || IsWizard()) return;
  // A new object counts as pending as soon as it yields any SQL, even if it is not marked as
  // modified.
  pending_ = object_->IsModified() || (object_->IsCreating() && !object_->GetSQLText().IsEmpty());
  UpdateButtons();
  plat::ui::RefreshTextPanel(this, QVO_IDC_SQLPANEL, object_->GetSQLText().str());
}

// The plain form neither sets an object nor adds pages or a listener.
INT_PTR QvoPropertySheet::DoModal() { return CPropertySheet::DoModal(); }

QvoResult QvoPropertySheet::Commit() {
  QvoResult r;
  if (!object_) {
    r.SetFailure("The sheet has no object.", 3, 0);
    return r;
  }
  for (int i = 0; i < GetPageCount(); ++i) {
    auto* p = dynamic_cast<QvoPropertyPage*>(GetPage(i));
    // A page that was never created has no controls to read, so it has nothing to add.
    if (!p || !p->IsCreated()) continue;
    r = p->UpdateObject();
    if (r.Failed()) {
      ShowFailure(r);
      // Stops before the object commits and brings up the page at fault. Earlier pages have
      // already updated the object by then.
      SetActivePage(i);
      return r;
    }
  }
  // Created pages hear the outcome before any failure box is shown.
  r = object_->Commit();
  for (int i = 0; i < GetPageCount(); ++i) {
    auto* p = dynamic_cast<QvoPropertyPage*>(GetPage(i));
    if (!p || !p->IsCreated()) continue;
    if (r.Failed())
      p->CommitFailed(r);
    else
      p->CommitSucceeded();
  }
  if (r.Failed()) ShowFailure(r);
  ObjectChanged();
  return r;
}

BOOL QvoPropertySheet::ApplyPages() {
  // A failed commit keeps the base class from applying the pages.
  if (Commit().Failed()) return FALSE;
  return CPropertySheet::ApplyPages();
}

BOOL QvoPropertySheet::FinishPages() { return Commit().Succeeded(); }

void QvoPropertySheet::DisableSqlButton() {
  sqlDisabled_ = TRUE;
  // The button may not exist yet, as when a constructor calls this; CreateSheetButtons then reads
  // the flag.
  if (CWnd* b = GetButtonOnID(QVO_IDC_SQL)) b->EnableWindow(FALSE);
}

CWnd* QvoPropertySheet::GetButtonOnID(UINT id) const {
  return plat_impl() && plat::ui::HasDlgItem(this, int(id)) ? GetDlgItem(int(id)) : nullptr;
}

void QvoPropertySheet::CalcButtonDimensions(int& left, int& top, int& width, int& height, int& gap) const {
  CRect area = GetButtonArea();
  int n = std::max(1, GetButtonCount());
  width = 82;
  height = area.Height();
  gap = kGap;
  // Aligns the row to the right, but never starts left of the area. Four buttons take 4 * 82 + 3 *
  // 6 = 346, so in an area from 0 to 600 the first starts at 254.
  left = std::max(int(area.left), int(area.right - n * width - (n - 1) * gap));
  top = area.top;
}

CWnd* QvoPropertySheet::CreateOneButton(const CRect& rect, DWORD style, LPCTSTR text, UINT id) {
  CWnd* b = AddRowButton(id, text, id == IDOK || (style & BS_DEFPUSHBUTTON) != 0);
  PlaceRowButton(id, rect);
  return b;
}

CWnd* QvoPropertySheet::CreateOKButton(const CRect& r, DWORD s) { return CreateOneButton(r, s, "OK", IDOK); }
CWnd* QvoPropertySheet::CreateCancelButton(const CRect& r, DWORD s) { return CreateOneButton(r, s, "Cancel", IDCANCEL); }
CWnd* QvoPropertySheet::CreateHelpButton(const CRect& r, DWORD s) { return CreateOneButton(r, s, "Help", IDHELP); }
CWnd* QvoPropertySheet::CreateApplyButton(const CRect& r, DWORD s) {
  CWnd* b = CreateOneButton(r, s, "&Apply", ID_APPLY_NOW);
  // Disabled at first, since nothing has changed yet.
  b->EnableWindow(FALSE);
  return b;
}

int QvoPropertySheet::GetButtonCount() const {
  if (IsWizard()) return 4 + ((m_psh.dwFlags & PSH_HASHELP) ? 1 : 0);
  return 4 + ((m_psh.dwFlags & PSH_HASHELP) ? 1 : 0);
}

void QvoPropertySheet::CreateSheetButtons() {
  int x, y, w, h, gap;
  CalcButtonDimensions(x, y, w, h, gap);
  CRect r(x, y, x + w, y + h);
  // Each step is width plus gap, 82 + 6 = 88: starting at 254, the buttons stand at 254, 342, 430
  // and 518.
  auto next = [&] { r.OffsetRect(w + gap, 0); };
  CreateOKButton(r, 0), next();
  CreateCancelButton(r, 0), next();
  CreateApplyButton(r, 0), next();
  CreateOneButton(r, 0, "&SQL", QVO_IDC_SQL), next();
  if (sqlDisabled_) GetDlgItem(QVO_IDC_SQL)->EnableWindow(FALSE);
  // Help comes last, so leaving it out opens no hole in the row; GetButtonCount counts it under
  // the same flag.
  if (m_psh.dwFlags & PSH_HASHELP) CreateHelpButton(r, 0);
}

void QvoPropertySheet::CreateButtonRow() {
  if (IsWizard()) {
    CPropertySheet::CreateButtonRow();
    return;
  }
  CreateSheetButtons();
}

// Updates the object from the created pages as Commit does, but commits nothing. The first failure
// ends it before the panel is shown.
void QvoPropertySheet::ShowSql() {
  if (!object_) return;
  // The active page's controls first, as leaving it would.
  if (CPropertyPage* active = GetActivePage(); active && !active->UpdateData(TRUE)) return;
  for (int i = 0; i < GetPageCount(); ++i) {
    auto* p = dynamic_cast<QvoPropertyPage*>(GetPage(i));
    if (p && p->IsCreated()) {
      QvoResult r = p->UpdateObject();
      if (r.Failed()) {
        ShowFailure(r);
        return;
      }
    }
  }
  plat::ui::ShowTextPanel(this, QVO_IDC_SQLPANEL, object_->GetSQLText().str());
}

BOOL QvoPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == QVO_IDC_SQL && HIWORD(wParam) == BN_CLICKED) {
    ShowSql();
    return TRUE;
  }
  return CPropertySheet::OnCommand(wParam, lParam);
}

CWnd* QvoDBPropertySheet::CreateRevertButton(const CRect& rect, DWORD style) {
  return CreateOneButton(rect, style, "&Revert", QVO_IDC_REVERT);
}

BOOL QvoDBPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == QVO_IDC_REVERT && HIWORD(wParam) == BN_CLICKED) {
    if (QvoSessObject* o = GetObjectA()) {
      QvoResult r = o->Reinit(0);
      if (r.Failed()) {
        ShowFailure(r);
        return TRUE;
      }
      // Only created pages are refilled; the others read the restored object when they are first
      // initialised.
      for (int i = 0; i < GetPageCount(); ++i)
        if (auto* p = dynamic_cast<QvoPropertyPage*>(GetPage(i)); p && p->IsCreated()) p->InitializeDialog();
    }
    return TRUE;
  }
  return QvoSessPropertySheet::OnCommand(wParam, lParam);
}
