#include "zkwiz_wizard.h"

#include "plat/ui/cwnd.h"

// ---- page history ----
void ZKWIZ_WizardPageStack::push(int32_t value) {
  if (m_top < kCapacity) m_items[m_top++] = value;
}

int32_t ZKWIZ_WizardPageStack::pop() { return m_top > 0 ? m_items[--m_top] : -1; }

// ---- sheet ----
ZKWIZ_WizardSheet::ZKWIZ_WizardSheet(UINT captionId, CWnd* parent, UINT firstPage)
    : CPropertySheet(captionId, parent, firstPage), m_pageStack(new ZKWIZ_WizardPageStack) {
  SetWizardMode();
  m_psh.dwFlags |= PSH_HASHELP;
}

ZKWIZ_WizardSheet::ZKWIZ_WizardSheet(LPCTSTR caption, CWnd* parent, UINT firstPage)
    : CPropertySheet(caption, parent, firstPage), m_pageStack(new ZKWIZ_WizardPageStack) {
  SetWizardMode();
  m_psh.dwFlags |= PSH_HASHELP;
  m_pageStack->push(-1);
}

ZKWIZ_WizardSheet::~ZKWIZ_WizardSheet() { delete m_pageStack; }

ZKWIZ_WizardPage* ZKWIZ_WizardSheet::GetPointerToPage(int index) const {
  if (index < 0 || index >= m_numberOfPages || index >= GetPageCount()) return nullptr;
  return dynamic_cast<ZKWIZ_WizardPage*>(GetPage(index));
}

int ZKWIZ_WizardSheet::WizardFinish() {
  for (int i = 0; i < m_numberOfPages && i < GetPageCount(); ++i) {
    auto* page = dynamic_cast<ZKWIZ_WizardPage*>(GetPage(i));
    if (page && !page->FinishPage()) return 0;
  }
  return 1;
}

BOOL ZKWIZ_WizardSheet::OnInitDialog() {
  for (int i = 0; i < m_numberOfPages && i < GetPageCount(); ++i)
    if (auto* page = dynamic_cast<ZKWIZ_WizardPage*>(GetPage(i))) page->SetWizardSheet(this);
  return CPropertySheet::OnInitDialog();
}

int ZKWIZ_WizardSheet::SetupWizardButtons() {
  if (!m_layoutPending) return 0;
  for (int id : {ZKWIZ_HELP, ZKWIZ_FINISH, ZKWIZ_NEXT, ZKWIZ_BACK, IDCANCEL})
    if (!plat::ui::HasDlgItem(this, id)) return 0;
  CWnd* help = GetDlgItem(ZKWIZ_HELP);
  CWnd* finish = GetDlgItem(ZKWIZ_FINISH);
  CWnd* next = GetDlgItem(ZKWIZ_NEXT);
  CWnd* back = GetDlgItem(ZKWIZ_BACK);
  CWnd* cancel = GetDlgItem(IDCANCEL);
  auto clientRect = [this](CWnd* w) {
    CRect r;
    w->GetWindowRect(&r);
    ScreenToClient(&r);
    return r;
  };
  auto screenRect = [](CWnd* w) {
    CRect r;
    w->GetWindowRect(&r);
    return r;
  };
  auto shift = [&](CWnd* w, int dx) {
    CRect r = clientRect(w);
    r.OffsetRect(dx, 0);
    w->MoveWindow(&r, TRUE);
  };
  // Finish where Help was.
  finish->MoveWindow(clientRect(help), TRUE);
  finish->ShowWindow(SW_SHOW);
  // Back and Next end 10 pixels left of Finish.
  const int dx = screenRect(finish).left - screenRect(next).right - 10;
  shift(back, dx);
  shift(next, dx);
  back->ShowWindow(SW_SHOW);
  // Cancel and Help at the left edge.
  CRect sheet;
  GetWindowRect(&sheet);
  const int dx2 = sheet.left + screenRect(next).Width() + 14 - screenRect(cancel).right;
  shift(cancel, dx2);
  shift(help, dx2);
  cancel->ShowWindow(SW_SHOW);
  m_layoutPending = 0;
  return 1;
}

// ---- page ----
ZKWIZ_WizardPage::ZKWIZ_WizardPage(UINT templateId) : CPropertyPage(templateId) {}

int ZKWIZ_WizardPage::IndexInSheet() const {
  return m_sheet ? m_sheet->GetPageIndex(const_cast<ZKWIZ_WizardPage*>(this)) : -1;
}

void ZKWIZ_WizardPage::EnableSheetButton(int id, int flag) {
  if (m_sheet && plat::ui::HasDlgItem(m_sheet, id)) m_sheet->GetDlgItem(id)->EnableWindow(flag ? TRUE : FALSE);
}

void ZKWIZ_WizardPage::ShowFinishButton(int flag) {
  m_finishShown = flag;
  if (m_sheet && plat::ui::HasDlgItem(m_sheet, ZKWIZ_FINISH))
    m_sheet->GetDlgItem(ZKWIZ_FINISH)->ShowWindow(flag ? SW_SHOW : SW_HIDE);
}

void ZKWIZ_WizardPage::EnableFinishButton(int flag) {
  m_finishEnabled = flag;
  EnableSheetButton(ZKWIZ_FINISH, flag);
}
void ZKWIZ_WizardPage::EnableNextButton(int flag) {
  m_nextEnabled = flag;
  EnableSheetButton(ZKWIZ_NEXT, flag);
}
void ZKWIZ_WizardPage::EnableBackButton(int flag) {
  m_backEnabled = flag;
  EnableSheetButton(ZKWIZ_BACK, flag);
}
void ZKWIZ_WizardPage::EnableCancelButton(int flag) {
  m_cancelEnabled = flag;
  EnableSheetButton(IDCANCEL, flag);
}
void ZKWIZ_WizardPage::EnableHelpButton(int flag) {
  m_helpEnabled = flag;
  EnableSheetButton(ZKWIZ_HELP, flag);
}

void ZKWIZ_WizardPage::DefaultNextButton() {
  if (m_sheet) m_sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
  ShowFinishButton(1);
}

void ZKWIZ_WizardPage::DefaultBackButton() {
  if (!m_sheet) return;
  m_sheet->SetWizardButtons(PSWIZB_BACK);
  if (plat::ui::HasDlgItem(m_sheet, ZKWIZ_NEXT)) m_sheet->GetDlgItem(ZKWIZ_NEXT)->ShowWindow(SW_SHOW);
  ShowFinishButton(1);
}

void ZKWIZ_WizardPage::SetTitle(LPCTSTR text) {
  if (m_sheet) m_sheet->SetTitle(text, 0);
}

void ZKWIZ_WizardPage::SetActivePage(int index) {
  if (!m_sheet || index < 0 || index >= m_sheet->GetNumberOfPages() || index >= m_sheet->GetPageCount()) return;
  m_sheet->AddPreviousPage(IndexInSheet());
  m_sheet->SetActivePage(index);
}

BOOL ZKWIZ_WizardPage::OnInitDialog() {
  m_nextPage = -1;
  return CPropertyPage::OnInitDialog();
}

// The framework's answers: 0 goes to the neighbouring page, -1 stays where
// the page has put the wizard (it has already moved it).
LRESULT ZKWIZ_WizardPage::OnWizardNext() {
  if (m_nextPage == -1) {
    if (m_sheet) m_sheet->AddPreviousPage(IndexInSheet());
    return 0;
  }
  SetActivePage(m_nextPage);
  return -1;
}

LRESULT ZKWIZ_WizardPage::OnWizardBack() {
  const int previous = m_sheet ? m_sheet->GetPreviousPage() : -1;
  if (previous < 0 || previous >= (m_sheet ? m_sheet->GetPageCount() : 0)) return -1;
  m_sheet->SetActivePage(previous);
  return -1;
}

BOOL ZKWIZ_WizardPage::OnWizardFinish() { return m_sheet && m_sheet->WizardFinish() ? TRUE : FALSE; }
