// The general page of stored code: name and owner, status and dates, the
// source editor, the recompile button and the button that shows or hides the
// compile-error list.
#pragma once

#include "plat/admin/qvopropertypage.h"
#include "plat/ui/crichedit.h"
#include "qvos/qvos_api.h"

class QvosPLSQLObject;
class QvosFunction;
class QvosProcedure;
class QvosPackage;
class QvosPackageBody;
class QvosErrorMessageDialog;
class QvosPQGeneralPage;

// Control ids of the stored-code templates.
#define IDC_PQ_NAME 9310
#define IDC_PQ_OWNER 9311
#define IDC_PQ_STATUS 9313
#define IDC_PQ_CREATED 9315
#define IDC_PQ_CHANGED 9317
#define IDC_PQ_RECOMPILE 9318
#define IDC_PQ_ERRORS 9319
#define IDC_PQ_FIRSTLINE 9320
#define IDC_PQ_SOURCE 9321
#define IDC_PQ_SOURCEFRAME 9322
#define IDD_PQ_ERRORS 9325
#define IDC_PQ_ERRORLIST 9326

// The source editor: Tab inserts a tab, and every character tells the page.
class QVOS_API QovsPLSQLSourceEdit : public CRichEditCtrl {
 public:
  void SetOwnerPage(QvosPQGeneralPage* page) { page_ = page; }
  void OnChar(UINT ch, UINT repeat, UINT flags) override;
  // Tab reaches the editor, and moving the focus into it selects no text.
  UINT OnGetDlgCode() override;
  long OnImeEndComposition() override;

 private:
  QvosPQGeneralPage* page_ = nullptr;
};

class QVOS_API QvosPQGeneralPage : public QvoPropertyPage {
 public:
  QvosPQGeneralPage(QvosPLSQLObject* object, UINT templateId);
  ~QvosPQGeneralPage() override;

  void PostNcDestroy() override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  void DestroyErrorMsgDialog();
  void OnErrorMsgDelete() { errors_ = nullptr; }
  QvosPLSQLObject* GetPLSQLObject() const { return object_; }
  QvosErrorMessageDialog* GetErrorDialog() const { return errors_; }
  QovsPLSQLSourceEdit& GetSourceEdit() { return source_; }

  void OnNameChanged();
  void OnOwnerChanged();
  void OnSourceChanged();
  void OnShowErrors();
  void OnRecompile();

 private:
  QvosPLSQLObject* object_;
  QvosErrorMessageDialog* errors_ = nullptr;
  QovsPLSQLSourceEdit source_;
  int initializing_ = 0;
};

class QVOS_API QvosFNGeneralPage : public QvosPQGeneralPage {
 public:
  explicit QvosFNGeneralPage(QvosFunction* object);
};
class QVOS_API QvosPCGeneralPage : public QvosPQGeneralPage {
 public:
  explicit QvosPCGeneralPage(QvosProcedure* object);
};
class QVOS_API QvosPKGeneralPage : public QvosPQGeneralPage {
 public:
  explicit QvosPKGeneralPage(QvosPackage* object);
};
class QVOS_API QvosPBGeneralPage : public QvosPQGeneralPage {
 public:
  explicit QvosPBGeneralPage(QvosPackageBody* object);
};
