// The database object's pages, sheet, commit and drop; the pages and the
// sheet come from the window half of the library.
#include <mutex>

#include "plat/admin/qvoidatabase.h"

namespace plat::admin {
namespace {
std::mutex& WindowsMu() {
  static std::mutex m;
  return m;
}
DatabaseWindows& Windows() {
  static DatabaseWindows w;
  return w;
}
DatabaseWindows Current() {
  std::lock_guard<std::mutex> g(WindowsMu());
  return Windows();
}
}  // namespace

DatabaseWindows SetDatabaseWindows(DatabaseWindows windows) {
  std::lock_guard<std::mutex> g(WindowsMu());
  DatabaseWindows previous = std::move(Windows());
  Windows() = std::move(windows);
  return previous;
}

}  // namespace plat::admin

QvoPropertyPage* QvoiDatabase::GetPageAt(int index) {
  if (index < 0 || index >= 3) return nullptr;
  plat::admin::DatabaseWindows w = plat::admin::Current();
  return w.page ? w.page(this, index) : nullptr;
}

QvoResult QvoiDatabase::Commit() { return QvoResult::SUCCESS; }

QvoResult QvoiDatabase::LaunchDialog(CWnd* parent) {
  plat::admin::DatabaseWindows w = plat::admin::Current();
  if (w.launch) return w.launch(this, parent);
  QvoResult r;
  r.SetFailure("No window system: the database's dialog cannot be shown.", 3, 0);
  return r;
}

BOOL QvoiDatabase::OnDrop(COleDataObject*, DROPEFFECT) { return FALSE; }
