// The wizard framework: a property sheet in wizard mode whose pages may jump
// to any page, whose Back returns to the page actually visited before, whose
// Finish needs every page's consent, and whose buttons are laid out once.
#pragma once

#include "zkgui_api.h"

#include <cstdint>

#include "plat/ui/cpropertypage.h"
#include "plat/ui/cpropertysheet.h"

// The pages visited, oldest first; at most 100.
class ZKGUI_API ZKWIZ_WizardPageStack {
 public:
  ZKWIZ_WizardPageStack() = default;
  ZKWIZ_WizardPageStack(const ZKWIZ_WizardPageStack&) = default;
  ZKWIZ_WizardPageStack& operator=(const ZKWIZ_WizardPageStack&) = default;
  virtual ~ZKWIZ_WizardPageStack() = default;
  // A push beyond 100 entries is dropped.
  void push(int32_t value);
  // The top entry, removed; -1 when empty.
  int32_t pop();
  int32_t size() const { return m_top; }

  static constexpr int32_t kCapacity = 100;

 private:
  int32_t m_top = 0;
  int32_t m_items[kCapacity] = {};
};

class ZKWIZ_WizardPage;

#define ZKWIZ_BACK 12323
#define ZKWIZ_NEXT 12324
#define ZKWIZ_FINISH 12325
#define ZKWIZ_HELP 9

class ZKGUI_API ZKWIZ_WizardSheet : public CPropertySheet {
 public:
  ZKWIZ_WizardSheet(UINT captionId, CWnd* parent = nullptr, UINT firstPage = 0);
  // As above, with -1 at the bottom of the page history.
  ZKWIZ_WizardSheet(LPCTSTR caption, CWnd* parent = nullptr, UINT firstPage = 0);
  ~ZKWIZ_WizardSheet() override;
  ZKWIZ_WizardSheet(const ZKWIZ_WizardSheet&) = delete;
  ZKWIZ_WizardSheet& operator=(const ZKWIZ_WizardSheet&) = delete;

  void AddPreviousPage(int index) { m_pageStack->push(index); }
  int GetPreviousPage() { return m_pageStack->pop(); }
  // The page at the index, or none outside 0 to GetNumberOfPages() - 1.
  ZKWIZ_WizardPage* GetPointerToPage(int index) const;
  int GetNumberOfPages() const { return m_numberOfPages; }
  void SetNumberOfPages(int n) { m_numberOfPages = n; }
  // 1 when every page's FinishPage agrees, asked in order up to the first refusal.
  int WizardFinish();
  // Lays the buttons out once: Cancel and Help at the left, Back and Next in
  // the middle, Finish where Help was. 0 when done before or a button is missing.
  virtual int SetupWizardButtons();
  BOOL OnInitDialog() override;
  const ZKWIZ_WizardPageStack& PageStack() const { return *m_pageStack; }

 private:
  int32_t m_numberOfPages = 1;
  int32_t m_layoutPending = 1;
  ZKWIZ_WizardPageStack* m_pageStack = nullptr;
};

class ZKGUI_API ZKWIZ_WizardPage : public CPropertyPage {
 public:
  ZKWIZ_WizardPage() : ZKWIZ_WizardPage(0) {}
  explicit ZKWIZ_WizardPage(UINT templateId);
  ~ZKWIZ_WizardPage() override = default;

  void SetWizardSheet(ZKWIZ_WizardSheet* sheet) { m_sheet = sheet; }
  ZKWIZ_WizardSheet* GetWizardSheet() const { return m_sheet; }
  int SetupWizardButtons() { return m_sheet ? m_sheet->SetupWizardButtons() : 0; }
  void ShowFinishButton(int flag);
  void EnableFinishButton(int flag);
  void EnableNextButton(int flag);
  void EnableBackButton(int flag);
  void EnableCancelButton(int flag);
  void EnableHelpButton(int flag);
  int ShowFinishButton() const { return m_finishShown; }
  int EnableFinishButton() const { return m_finishEnabled; }
  int EnableNextButton() const { return m_nextEnabled; }
  int EnableBackButton() const { return m_backEnabled; }
  int EnableCancelButton() const { return m_cancelEnabled; }
  int EnableHelpButton() const { return m_helpEnabled; }
  void DefaultNextButton();
  void DefaultBackButton();
  void SetTitle(LPCTSTR text);
  void SetNextPage(int index) { m_nextPage = index; }
  int NextPage() const { return m_nextPage; }
  // Records this page in the history and shows the page at the index; nothing
  // for an index outside the sheet's pages.
  void SetActivePage(int index);
  ZKWIZ_WizardPage* GetPointerToPage(int index) const { return m_sheet ? m_sheet->GetPointerToPage(index) : nullptr; }

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange*) override {}
  LRESULT OnWizardBack() override;
  LRESULT OnWizardNext() override;
  BOOL OnWizardFinish() override;
  // The page's consent to finish; 0 refuses.
  virtual int FinishPage() = 0;

 private:
  int IndexInSheet() const;
  void EnableSheetButton(int id, int flag);

  ZKWIZ_WizardSheet* m_sheet = nullptr;
  int32_t m_nextPage = -1;
  int32_t m_finishShown = 0;
  int32_t m_finishEnabled = 0;
  int32_t m_nextEnabled = 0;
  int32_t m_backEnabled = 0;
  int32_t m_cancelEnabled = 0;
  int32_t m_helpEnabled = 0;
};
