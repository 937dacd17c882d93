// The dialog that grants privileges on one schema object to users and roles
// (template 9757): the privileges the object offers, every user and role,
// and the grant option. OK checks the choice and grants each chosen
// privilege to each chosen grantee, reporting the failures together.
#pragma once

#include "plat/admin/qvxclistwidget.h"
#include "plat/ui/cdialog.h"
#include "plat/ui/ctreectrl.h"
#include "qvos/qvos_api.h"

class QvoSchemaObject;

#define IDD_GRANT_PRIVILEGES 9757
#define IDC_GP_PRIVILEGES 9758
#define IDC_GP_KIND 9759
#define IDC_GP_NAME 9760
#define IDC_GP_GRANTEES 9761
#define IDC_GP_GRANT_OPTION 9762
#define IDB_GRANTEES 11500

class QVOS_API QvosGrantPrivDlg : public CDialog {
 public:
  // Images of the grantee list's rows.
  static constexpr int kUserImage = 27, kRoleImage = 31;

  QvosGrantPrivDlg(QvoSchemaObject* object, CWnd* parent);
  ~QvosGrantPrivDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override;

  QvxcListWidget& GetGranteeList() { return grantees_; }

 private:
  void FillGranteeList();

  QvoSchemaObject* object_;
  QvxcListWidget grantees_;
  CImageList images_;
};
