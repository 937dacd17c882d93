// The compile-error list of the user-defined types (a modeless dialog on
// template 9325 over a three-column list), and the base of the types'
// general pages, whose errors button opens, hides and shows it.
#pragma once

#include "plat/admin/qvopropertypage.h"
#include "plat/admin/qvxclistwidget.h"
#include "plat/ui/cdialog.h"
#include "qvos/qvos_api.h"

class QvosObjectBase;
class QvosObjectsGenPageBase;

#define IDD_OB_ERRORS 9325
#define IDC_OB_ERRORLIST 9326
#define IDC_OB_SHOWERRORS 19577

class QVOS_API QvosObjectsErrMsgDlg : public CDialog {
 public:
  explicit QvosObjectsErrMsgDlg(QvosObjectsGenPageBase* owner);
  ~QvosObjectsErrMsgDlg() override;

  // Makes the window modeless from template 9325, without a parent.
  BOOL Create();
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void PostNcDestroy() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  QvxcListWidget& GetList() { return list_; }

 private:
  void Fill();

  QvosObjectsGenPageBase* owner_;
  QvxcListWidget list_;
};

class QVOS_API QvosObjectsGenPageBase : public QvoPropertyPage {
 public:
  QvosObjectsGenPageBase(UINT templateId, QvosObjectBase* object);
  ~QvosObjectsGenPageBase() override;

  void PostNcDestroy() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  // Enables the errors button when the type has errors of either unit.
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  void CommitFailed(const QvoResult& result) override;
  void CommitSucceeded() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  QvosObjectBase* GetSchemaObject() const { return object_; }
  QvosObjectsErrMsgDlg* GetErrorDialog() const { return errors_; }

  void DestroyErrorMsgDialog();
  void OnErrorMsgOK() { DestroyErrorMsgDialog(); }
  void OnErrorMsgCancel() { DestroyErrorMsgDialog(); }
  void OnErrorMsgDelete() { errors_ = nullptr; }
  void OnShowErrors();

 private:
  void EnableErrorsButton();

  QvosObjectBase* object_;
  QvosObjectsErrMsgDlg* errors_ = nullptr;
};
