// A database link (kind 43): a connection from this database to another one,
// private or public, as the current user, as the connected user or as a fixed
// user with a password, to a service. A change re-creates the link: the
// stored link is dropped, then created again. The password of a stored link
// is never read: a loaded link shows eight asterisks in its place, and only
// the executed create statement carries a typed password, as a bound value.
#pragma once

#include "plat/admin/qvopropertypage.h"
#include "plat/admin/qvxnstring.h"
#include "qvos/qvos_api.h"
#include "qvos/qvoschemaobject.h"

class CWnd;
class QvosDBLink;

#define IDD_DL_GENERAL 9250
#define IDC_DL_NAME 9251
#define IDC_DL_PUBLIC 9252
#define IDC_DL_USER 9253
#define IDC_DL_PASSWORD 9254
#define IDC_DL_SERVICE 9255
#define IDC_DL_TEST 9256
#define IDC_DL_CREATED 9257
#define IDC_DL_CURRENTUSER 9258
#define IDC_DL_CONNECTEDUSER 9259
#define IDC_DL_FIXEDUSER 9260
#define IDC_DL_USERLABEL 9261
#define IDC_DL_PASSWORDLABEL 9262

class QVOS_API QvosDBLink : public QvoSchemaObject {
 public:
  // The mask a loaded link and the SQL panel show in place of a password.
  static constexpr const char* kPasswordMask = "********";

  QvosDBLink();
  QvosDBLink(const QvosDBLink& other);
  ~QvosDBLink() override;

  QvoResult Reinit(long flags = 0) override;
  QvoResult Commit() override;
  QvoResult Drop() override;
  int GetNumPages() override { return 1; }
  QvoPropertyPage* GetPageAt(int index) override;
  using QvoSchemaObject::Init;
  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override;

  QvoResult SetDBLinkName(LPCTSTR name);

  int GetPrivileged() const { return privileged_; }
  int GetPublic() const { return public_; }
  const QvxnString& GetUsername() const { return user_; }
  const QvxnString& GetPassword() const { return password_; }
  const QvxnString& GetServiceName() const { return service_; }
  const QvxnString& GetCreationDate() const { return created_; }
  void SetPrivileged(int v) { privileged_ = v; }
  void SetPublic(int v) { public_ = v; }
  void SetUsername(const QvxnString& v) { user_ = v; }
  void SetPassword(const QvxnString& v) { password_ = v; }
  void SetServiceName(const QvxnString& v) { service_ = v; }
  void SetCreationDate(const QvxnString& v) { created_ = v; }

  // Compare one value with its loaded copy, keep the outcome and re-evaluate.
  void CheckPrivilegedModified();
  void CheckPublicModified();
  void CheckUsernameModified();
  void CheckPasswordModified();
  void CheckServiceNameModified();

  QvoResult DisplayCreationDate(CWnd* control);
  QvoResult TestTheLink();

  QvxnString PublicClause0();
  QvxnString PublicClause();
  // The connect clause as the SQL panel shows it: the user between double
  // quotes and the mask in place of any password.
  QvxnString ConnectToClause();
  QvxnString UsingClause();

 private:
  QvoResult Load();
  void RestoreLoaded();
  void UpdateModified();
  QvoResult Validate();
  QvoResult Statements(int execute);

  int privileged_ = 0, public_ = 0;
  QvxnString user_, password_, service_, created_;
  int loadedPrivileged_ = 0, loadedPublic_ = 0;
  QvxnString loadedService_, loadedUser_, loadedPassword_, loadedCreated_;
  QvxnString today_;
  int privilegedChanged_ = 0, publicChanged_ = 0, userChanged_ = 0, passwordChanged_ = 0, serviceChanged_ = 0;
};

class QVOS_API QvosDLGeneralPage : public QvoPropertyPage {
 public:
  explicit QvosDLGeneralPage(QvosDBLink* link = nullptr);
  ~QvosDLGeneralPage() override;

  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  QvosDBLink* GetDBLink() const { return link_; }

 private:
  void EnableUser(BOOL enable, BOOL empty);
  void ValueChanged();

  QvosDBLink* link_;
  int initializing_ = 0;
};
