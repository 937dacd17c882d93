// The sheets of the managed-object library: a modal sheet or a wizard over
// an object's pages, with the library's button row and its SQL panel. The
// sheet owns and deletes the pages it takes from the object.
#pragma once

#include "plat/api.h"

#include <vector>

#include "plat/admin/qvopropertypage.h"
#include "plat/admin/qvoresult.h"
#include "plat/ui/cpropertysheet.h"

class QvoSessObject;
class CView;

// Buttons of the library's row (besides IDOK, IDCANCEL, IDHELP, ID_APPLY_NOW
// and the wizard buttons of the framework).
#define QVO_IDC_REVERT 12326
#define QVO_IDC_SQL 12330
// The read-only panel that shows the object's SQL text.
#define QVO_IDC_SQLPANEL 12331
// Button styles the row's Create*Button take; a default push button becomes
// the sheet's default button.
#ifndef BS_PUSHBUTTON
#define BS_PUSHBUTTON 0x00000000L
#define BS_DEFPUSHBUTTON 0x00000001L
#endif
#ifndef WS_VISIBLE
#define WS_VISIBLE 0x10000000L
#define WS_TABSTOP 0x00010000L
#endif

class PLAT_API QvoPropertySheet : public CPropertySheet {
 public:
  QvoPropertySheet(LPCTSTR caption, CWnd* parent = nullptr, UINT flags = 0);
  explicit QvoPropertySheet(UINT captionId, CWnd* parent = nullptr, UINT flags = 0);
  ~QvoPropertySheet() override;

  // The object's pages as a wizard: ID_WIZFINISH after a successful commit,
  // IDCANCEL, or -1 when the sheet cannot be shown.
  virtual int DoWizard(QvoSessObject* object);
  // The object's pages as a modal sheet: IDOK after a successful commit, IDCANCEL, or -1.
  virtual int DoModal(QvoSessObject* object, CView* view);
  INT_PTR DoModal() override;
  // Pages' values into the object, then the object's Commit; a failure is shown
  // (unless its cause says the user knows) and returned.
  virtual QvoResult Commit();
  // The object re-rendered its statements: Apply is offered while the object
  // is modified, or is new and has a statement, and a shown SQL panel
  // follows the text (empty once a commit has run it).
  void ObjectChanged();
  bool plat_ApplyPending() const override { return pending_; }

  // Appends the object's pages first .. first+count-1; FALSE when the object has fewer.
  BOOL AddNPages(int first, int count);
  void RemoveLastNPages(int count);
  // Puts the object's page of that index in place of the last page.
  BOOL ReplaceLastPage(int index);
  BOOL IsModeless() const { return IsModelessSheet(); }
  QvoSessObject* GetObjectA() const { return object_; }
  void SetObject(QvoSessObject* object) { object_ = object; }
  void DisableSqlButton();
  // nullptr when the sheet has no button of that id.
  CWnd* GetButtonOnID(UINT id) const;

  // Button layout: the first button's rectangle and the gap between buttons.
  void CalcButtonDimensions(int& left, int& top, int& width, int& height, int& gap) const;
  CWnd* CreateOKButton(const CRect& rect, DWORD style);
  CWnd* CreateCancelButton(const CRect& rect, DWORD style);
  CWnd* CreateHelpButton(const CRect& rect, DWORD style);
  CWnd* CreateApplyButton(const CRect& rect, DWORD style);
  CWnd* CreateOneButton(const CRect& rect, DWORD style, LPCTSTR text, UINT id);
  virtual void CreateSheetButtons();
  virtual int GetButtonCount() const;
  virtual DWORD GetSheetStyle() const { return m_psh.dwFlags; }

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 protected:
  void CreateButtonRow() override;
  BOOL ApplyPages() override;
  BOOL FinishPages() override;
  void ShowSql();
  std::vector<CPropertyPage*> owned_;
  QvoSessObject* object_ = nullptr;
  CView* view_ = nullptr;
  BOOL sqlDisabled_ = FALSE;
  bool pending_ = false;
};

class PLAT_API QvoSessPropertySheet : public QvoPropertySheet {
 public:
  QvoSessPropertySheet(LPCTSTR caption, CWnd* parent = nullptr, UINT flags = 0)
      : QvoPropertySheet(caption, parent, flags) {}
};

class PLAT_API QvoDBPropertySheet : public QvoSessPropertySheet {
 public:
  QvoDBPropertySheet(LPCTSTR caption, CWnd* parent = nullptr, UINT flags = 0)
      : QvoSessPropertySheet(caption, parent, flags) {}
  // Revert reloads the object and fills the created pages again.
  CWnd* CreateRevertButton(const CRect& rect, DWORD style);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

class PLAT_API QvoDBNoButtons : public QvoSessPropertySheet {
 public:
  QvoDBNoButtons(LPCTSTR caption, CWnd* parent = nullptr, UINT flags = 0)
      : QvoSessPropertySheet(caption, parent, flags) {}
  void CreateSheetButtons() override {}
  int GetButtonCount() const override { return 0; }
};
