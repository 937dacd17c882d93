// The database object of the outside object library: the target instance
// itself (type 16387), bound to a session.
#pragma once

#include "plat/api.h"

#include <functional>

#include "plat/admin/qvosessobject.h"
#include "plat/ui/collections.h"

#define QVO_TYPE_DATABASE 16387

class PLAT_API QvoiDatabase : public QvoSessObject {
 public:
  QvoiDatabase() : QvoSessObject(QVO_TYPE_DATABASE) {}
  // A copy of the source bound to the given session.
  QvoiDatabase(const QvoiDatabase& source, CoWubSes* session);
  QvoiDatabase(const QvoiDatabase&) = default;
  ~QvoiDatabase() override;

  // Reads the instance's status into the object; fails without a session.
  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override;
  QvoResult Reinit(long flags = 0) override;
  // 1 started, 2 mounted, 3 open, 4 down, as last read.
  short GetStatus() const { return status_; }
  // Starts the instance up with its database open, or shuts it down, on the
  // object's session; a failure's text is shown in the message dialog.
  QvoResult DoStartup();
  QvoResult DoShutdown();

  // The library's own pages: 0 general, 1 tablespaces, 2 redo log groups.
  // They only show what the server answers.
  int GetNumPages() override { return 3; }
  // A new page that the caller takes over; nullptr past the last, or when
  // the window half of the library is not linked.
  QvoPropertyPage* GetPageAt(int index) override;
  // The pages change nothing: success.
  QvoResult Commit() override;
  // The object's pages in a QvoiDatabasePropertySheet: success when it was
  // accepted, cause 7 when it was cancelled.
  using QvoSessObject::LaunchDialog;
  QvoResult LaunchDialog(CWnd* parent) override;
  // A database takes no drop.
  BOOL OnDrop(COleDataObject* data, DROPEFFECT effect) override;

 private:
  short status_ = 4;
};

// The redo values of the outside object library: a redo log group with its
// members' file names, and one member of a group.
class PLAT_API QvorRedoLogGroup : public QvoSessObject {
 public:
  QvorRedoLogGroup() : QvoSessObject(9) {}
  QvorRedoLogGroup(const QvorRedoLogGroup&) = default;
  ~QvorRedoLogGroup() override;
  int GetGroupNumber() const { return group_; }
  void SetGroupNumber(int group) { group_ = group; }
  CStringArray& GetMembers() { return members_; }

 private:
  int group_ = 0;
  CStringArray members_;
};

class PLAT_API QvorRedoLogMember : public QvoSessObject {
 public:
  QvorRedoLogMember() : QvoSessObject(10) {}
  QvorRedoLogMember(const QvorRedoLogMember&) = default;
  ~QvorRedoLogMember() override;
  int GetGroupNumber() const { return group_; }
  void SetGroupNumber(int group) { group_ = group; }

 private:
  int group_ = 0;
};

namespace plat::admin {

// What the window half of the library gives the database object: its pages
// and its sheet. Answers the set it replaces.
struct PLAT_API DatabaseWindows {
  std::function<QvoPropertyPage*(QvoiDatabase*, int)> page;
  std::function<QvoResult(QvoiDatabase*, CWnd*)> launch;
};
PLAT_API DatabaseWindows SetDatabaseWindows(DatabaseWindows windows);

}  // namespace plat::admin
