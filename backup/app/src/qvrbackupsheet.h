// The backup program's sheets: they differ from the library's only in their
// row of buttons and, for stored scripts, in how those buttons commit.
//   QvrBackupSheet           OK (default), Cancel, Help; titled with the object's caption
//   QvrChannelPropertySheet  Apply (default), Revert, Help
//   QvrStoredScriptSheet     OK, Save (40048), Cancel, Help
#pragma once

#include "plat/admin/qvopropertysheet.h"

// The stored-script sheet's second button: apply the pages, commit nothing.
#define QVR_ID_SCRIPT_APPLY 40048

class QvrBackupSheet : public QvoSessPropertySheet {
 public:
  QvrBackupSheet(LPCTSTR caption, CWnd* parent = nullptr, UINT flags = 0);
  ~QvrBackupSheet() override;
  void CreateSheetButtons() override;
  int GetButtonCount() const override { return buttonCount_; }

 protected:
  BOOL OnInitDialog() override;

 private:
  int buttonCount_;
};

class QvrChannelPropertySheet : public QvoDBPropertySheet {
 public:
  QvrChannelPropertySheet(LPCTSTR caption, CWnd* parent = nullptr, UINT flags = 0);
  ~QvrChannelPropertySheet() override;
  void CreateSheetButtons() override;
  int GetButtonCount() const override { return buttonCount_; }

 private:
  int buttonCount_;
};

class QvrStoredScriptSheet : public QvoSessPropertySheet {
 public:
  QvrStoredScriptSheet(LPCTSTR caption, CWnd* parent = nullptr, UINT flags = 0);
  ~QvrStoredScriptSheet() override;
  void CreateSheetButtons() override;
  int GetButtonCount() const override { return buttonCount_; }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void OnApplyScript();
  void OnOKScript();
  int buttonCount_;
};
