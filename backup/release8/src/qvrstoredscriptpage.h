// The stored-script windows: the editor page of the stored-script sheet
// (name, text, save, import, export, and OK to run the script as a job), the
// question asked on OK when the text changed since it was saved, and the list
// of the catalog's scripts that opens, creates or deletes one.
#pragma once

#include "plat/admin/qvopropertypage.h"
#include "plat/ui/cdialog.h"
#include "plat/ui/crichedit.h"
#include "plat/ui/cstring.h"

class CoWubSes;
class QvrStoredScript;
class QvrStoredScriptPage;

#define QVR_IDD_STORED_SCRIPT 30372
#define QVR_IDC_SCRIPT_NAME 7556
#define QVR_IDC_SCRIPT_PLACEHOLDER 7551
#define QVR_IDC_SCRIPT_IMPORT 7368
#define QVR_IDC_SCRIPT_EXPORT 7562
#define QVR_IDC_SCRIPT_EDITOR 40068
#define QVR_IDD_SCRIPT_MODIFIED 30373
#define QVR_IDC_RUN_UNSAVED 7561
#define QVR_IDD_STORED_SCRIPT_LIST 64
#define QVR_IDC_SCRIPT_LIST 7554
#define QVR_IDC_SCRIPT_NEW 7368
#define QVR_IDC_SCRIPT_DELETE 7562

// The editor of the page: every character typed reaches the page once the
// editor has taken it, so that typing re-evaluates the modified state.
class QvrScriptEditor : public CRichEditCtrl {
 public:
  explicit QvrScriptEditor(QvrStoredScriptPage* page) : page_(page) {}
  void OnChar(UINT ch, UINT repeat, UINT flags) override;

 private:
  QvrStoredScriptPage* page_;
};

class QvrStoredScriptPage : public QvoPropertyPage {
 public:
  explicit QvrStoredScriptPage(QvrStoredScript* script);
  ~QvrStoredScriptPage() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnApply() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  void SetScriptModified(BOOL modified);
  BOOL ValidateScript();
  void OnScriptChange();
  void OnNameChange();
  void OnImport();
  void OnExport();
  // A key the editor took (a character, Delete): the text may have changed.
  void OnEditorKey();

  CRichEditCtrl& GetEditor() { return editor_; }
  CString GetSavedText() const { return savedText_; }
  CString GetSavedName() const { return savedName_; }

 private:
  void ReadEditor();
  void SetSheetTitle(const CString& prefix);
  void Refuse();

  QvrScriptEditor editor_;
  CString savedText_;
  CString text_;
  QvrStoredScript* script_;
  CString name_;
  CoWubSes* catalog_ = nullptr;
  BOOL keyPending_ = FALSE;
  CString savedName_;
};

// Answers 1 (save, then run), 2 (cancel) or 7 (run the text as it is).
class QvrScriptModifiedDlg : public CDialog {
 public:
  QvrScriptModifiedDlg() : CDialog(QVR_IDD_SCRIPT_MODIFIED, nullptr) {}
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

class QvrStoredScriptListDlg : public CDialog {
 public:
  QvrStoredScriptListDlg(QvrStoredScript* script, CWnd* parent);
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  void OnOpen();
  void OnNew();
  void OnDelete();

 private:
  CListBox* List();
  QvrStoredScript* script_;
};
