// Dialogs built at run time from their resource-script template, modal or
// modeless, with data exchange between members and controls.
#pragma once

#include "plat/api.h"

#include <stdexcept>

#include "plat/ui/controls.h"
#include "plat/ui/cwnd.h"

class CDataExchange;

// Thrown by CDataExchange::Fail; UpdateData catches it.
class PLAT_API CUserException : public std::exception {
 public:
  const char* what() const noexcept override { return "data exchange failed"; }
};

class PLAT_API CDialog : public CWnd {
 public:
  CDialog();
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);
  ~CDialog() override;

  // Runs the dialog modally: the value given to EndDialog, IDCANCEL when the
  // modal responder did not expect it, or -1 when its template is missing or damaged.
  virtual INT_PTR DoModal();
  // Creates the dialog modeless and shows it; FALSE when its template is missing or damaged.
  BOOL Create(UINT templateId, CWnd* parent = nullptr);
  BOOL DestroyWindow() override;

  virtual BOOL OnInitDialog();
  // The dialog's window is being shown (show TRUE), after the window system's own handling.
  virtual void OnShowWindow(BOOL show, UINT status);
  virtual void OnOK();
  virtual void OnCancel();
  void EndDialog(int result);
  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  virtual void DoDataExchange(CDataExchange* dx);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  void SetDefID(UINT id);
  DWORD GetDefID() const;
  void GotoDlgCtrl(CWnd* control);
  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;

  UINT GetTemplateId() const { return m_nIDTemplate; }
  BOOL IsModal() const { return m_bModal; }

  UINT m_nIDTemplate = 0;
  UINT m_nIDHelp = 0;
  CWnd* m_pParentWnd = nullptr;

 protected:
  // Builds the widgets from the template (once). FALSE after reporting the error.
  BOOL plat_BuildFromTemplate(CWnd* parentForWidget);
  BOOL m_bModal = FALSE;
  friend class CPropertySheet;
  friend class CPropertyPage;
};

class PLAT_API CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}
  // Remembers the control that the next check refers to.
  CWnd* PrepareCtrl(int id);
  CWnd* PrepareEditCtrl(int id);
  // Gives the focus to the prepared control and throws CUserException.
  [[noreturn]] void Fail();

  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
  int m_idLastControl = 0;
  BOOL m_bEditLastControl = FALSE;
};

// Data exchange: with m_bSaveAndValidate the control is read into the member,
// otherwise the member is written to the control.
PLAT_API void DDX_Text(CDataExchange* dx, int id, CString& value);
PLAT_API void DDX_Text(CDataExchange* dx, int id, int& value);
PLAT_API void DDX_Text(CDataExchange* dx, int id, UINT& value);
PLAT_API void DDX_Text(CDataExchange* dx, int id, long& value);
PLAT_API void DDX_Text(CDataExchange* dx, int id, double& value);
PLAT_API void DDX_Check(CDataExchange* dx, int id, int& value);
// The index of the checked button of the group that starts at id; -1 for none.
PLAT_API void DDX_Radio(CDataExchange* dx, int id, int& value);
PLAT_API void DDX_CBIndex(CDataExchange* dx, int id, int& index);
PLAT_API void DDX_CBString(CDataExchange* dx, int id, CString& value);
PLAT_API void DDX_CBStringExact(CDataExchange* dx, int id, CString& value);
PLAT_API void DDX_LBIndex(CDataExchange* dx, int id, int& index);
PLAT_API void DDX_LBString(CDataExchange* dx, int id, CString& value);
PLAT_API void DDX_Slider(CDataExchange* dx, int id, int& value);
PLAT_API void DDX_Control(CDataExchange* dx, int id, CWnd& control);
PLAT_API void DDV_MaxChars(CDataExchange* dx, const CString& value, int max);
PLAT_API void DDV_MinMaxInt(CDataExchange* dx, int value, int min, int max);
PLAT_API void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT min, UINT max);
