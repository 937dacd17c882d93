// Property sheets and wizards: pages built lazily from their templates,
// navigation by the ids the pages return, and the button row.
#pragma once

#include "plat/api.h"

#include <vector>

#include "plat/ui/cpropertypage.h"

#define PSH_DEFAULT 0x00000000
#define PSH_NOAPPLYNOW 0x00000080
#define PSH_WIZARD 0x00000020
#define PSH_HASHELP 0x00000200
#define PSH_MODELESS 0x00000400

#define PSWIZB_BACK 0x00000001
#define PSWIZB_NEXT 0x00000002
#define PSWIZB_FINISH 0x00000004
#define PSWIZB_DISABLEDFINISH 0x00000008

#define PSBTN_BACK 0
#define PSBTN_NEXT 1
#define PSBTN_FINISH 2
#define PSBTN_OK 3
#define PSBTN_APPLYNOW 4
#define PSBTN_CANCEL 5
#define PSBTN_HELP 6

// Button ids of the sheet's row.
#define ID_APPLY_NOW 0x3021
#define ID_WIZBACK 0x3023
#define ID_WIZNEXT 0x3024
#define ID_WIZFINISH 0x3025

struct PLAT_API PROPSHEETHEADER_T {
  DWORD dwSize = 0;
  DWORD dwFlags = PSH_DEFAULT;
};

class PLAT_API CPropertySheet : public CWnd {
 public:
  CPropertySheet();
  explicit CPropertySheet(LPCTSTR caption, CWnd* parent = nullptr, UINT selectPage = 0);
  explicit CPropertySheet(UINT captionId, CWnd* parent = nullptr, UINT selectPage = 0);
  ~CPropertySheet() override;

  void AddPage(CPropertyPage* page);
  void RemovePage(CPropertyPage* page);
  void RemovePage(int index);
  int GetPageCount() const { return int(pages_.size()); }
  CPropertyPage* GetPage(int index) const;
  int GetPageIndex(CPropertyPage* page) const;
  CPropertyPage* GetActivePage() const;
  int GetActiveIndex() const { return active_; }
  BOOL SetActivePage(int index);
  BOOL SetActivePage(CPropertyPage* page);
  void SetTitle(LPCTSTR title, UINT style = 0);
  CString GetTitle() const { return title_; }
  void SetWizardMode() { m_psh.dwFlags |= PSH_WIZARD; }
  BOOL IsWizard() const { return (m_psh.dwFlags & PSH_WIZARD) != 0; }
  void SetWizardButtons(DWORD flags);
  DWORD GetWizardButtons() const { return wizButtons_; }
  void SetFinishText(LPCTSTR text);
  void PressButton(int button);
  void EndDialog(int result);

  // Modal: ID_WIZFINISH or IDCANCEL for a wizard, IDOK or IDCANCEL for a
  // sheet; IDCANCEL when the modal responder did not expect it; -1 when a
  // page cannot be built.
  virtual INT_PTR DoModal();
  // Modeless.
  virtual BOOL Create(CWnd* parent = nullptr, DWORD style = 0, DWORD exStyle = 0);
  BOOL DestroyWindow() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL IsModelessSheet() const { return modeless_; }

  PROPSHEETHEADER_T m_psh;

 protected:
  // After the window and its default buttons exist, before the first page shows.
  virtual BOOL OnInitDialog();
  // Lays out the button row; the base creates the standard buttons.
  virtual void CreateButtonRow();
  // Adds a button to the row (a later layout call places it).
  CWnd* AddRowButton(UINT id, LPCTSTR text, BOOL isDefault = FALSE);
  // Places a row button in sheet client coordinates.
  void PlaceRowButton(UINT id, const CRect& rect);
  // Size of the area below the pages where buttons go.
  CRect GetButtonArea() const;
  // OK and Apply: every created page's OnApply. FALSE keeps the sheet open.
  virtual BOOL ApplyPages();
  // Finish, after the active page accepted it; FALSE keeps the wizard open.
  virtual BOOL FinishPages() { return TRUE; }
  virtual void OnHelp();
  // Whether Apply is offered besides the pages' own modified marks (the
  // base: never); UpdateButtons asks it again.
  virtual bool plat_ApplyPending() const { return false; }

 protected:
  void UpdateButtons();

 private:
  friend class CPropertyPage;
  bool Build();
  bool ShowPage(int index);
  int FindPageByTemplate(UINT id) const;
  void Navigate(bool forward);
  void DoFinish();
  void DoOK(bool close);
  void DoCancel();

  std::vector<CPropertyPage*> pages_;
  int active_ = -1;
  int startPage_ = 0;
  CString title_;
  CWnd* parent_ = nullptr;
  DWORD wizButtons_ = PSWIZB_BACK | PSWIZB_NEXT;
  bool built_ = false;
  bool modeless_ = false;
  bool ended_ = false;
  bool inExec_ = false;
  bool wizButtonsSet_ = false;
  std::vector<UINT> placed_;
  int result_ = IDCANCEL;
  CString finishText_;
};
