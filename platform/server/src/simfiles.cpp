/*
 * Gives SQL statements one small real file per datafile, kept in a folder tree beside the database
 * file. The SQL callbacks take the database file's path from their user data, turn the datafile's
 * name into a path with PlaceOf and answer 1 or 0. A refused name becomes an empty path, which the
 * file helpers count as absent or failed, so it answers 0 and raises nothing.
 */
#include "simfiles.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "plat/server/servererror.h"

namespace fs = std::filesystem;

namespace plat::srv::simfiles {

namespace {

// A datafile's file holds its name and is no bigger than this on disk: the
// copy jobs copy it whole.
constexpr int64_t kFileSize = 8192;

const std::string& FileOf(sqlite3_context* ctx) {
  return *static_cast<const std::string*>(sqlite3_user_data(ctx));
}

// NULL reads as an empty name, which PathOf refuses. The length is asked for after the text, so it
// counts the bytes of the converted text.
std::string Text(sqlite3_value* v) {
  if (sqlite3_value_type(v) == SQLITE_NULL) return std::string();
  const unsigned char* t = sqlite3_value_text(v);
  return t ? std::string(reinterpret_cast<const char*>(t), size_t(sqlite3_value_bytes(v))) : std::string();
}

bool Present(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Make(const std::string& path, std::string_view name, int64_t bytes) {
  if (path.empty() || Present(path)) return false;
  return Put(path, name, bytes);
}

void MakeFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const std::string name = Text(argv[0]);
  sqlite3_result_int(ctx, Make(PlaceOf(FileOf(ctx), name), name, sqlite3_value_int64(argv[1])) ? 1 : 0);
}

void MoveFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const std::string from = PlaceOf(FileOf(ctx), Text(argv[0]));
  const std::string name = Text(argv[1]);
  const std::string to = PlaceOf(FileOf(ctx), name);
  int done = 0;
  // A rename would silently replace a file at the target, so an occupied target answers 0.
  if (!to.empty() && !Present(to)) {
    std::error_code ec;
    if (Present(from)) {
      // An error here needs no check: without the folder the rename fails too and sets ec.
      fs::create_directories(fs::path(to).parent_path(), ec);
      fs::rename(from, to, ec);
      done = ec ? 0 : 1;
    }
  }
  sqlite3_result_int(ctx, done);
}

void PutFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const std::string name = Text(argv[0]);
  sqlite3_result_int(ctx, Put(PlaceOf(FileOf(ctx), name), name, sqlite3_value_int64(argv[1])) ? 1 : 0);
}

void PresentFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  sqlite3_result_int(ctx, Present(PlaceOf(FileOf(ctx), Text(argv[0]))) ? 1 : 0);
}

void RemoveFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const std::string path = PlaceOf(FileOf(ctx), Text(argv[0]));
  sqlite3_result_int(ctx, Present(path) && ::unlink(path.c_str()) == 0 ? 1 : 0);
}

}  // namespace

std::string PathOf(const std::string& databaseFile, std::string_view name) {
  const std::string n(name);
  // A NUL is refused because c_str() would end the path there and reach another file.
  if (n.empty() || n[0] != '/' || n.find('\0') != std::string::npos)
    Raise(err::kGeneric, "the datafile name is not an absolute path: " + n);
  // Compares whole parts, so "a..b" passes: "/u01/a.dbf" gives "u01" (1 to 4), then "a.dbf" (5 to
  // 10), and start 11 ends the loop.
  size_t start = 1;
  while (start <= n.size()) {
    const size_t end = std::min(n.find('/', start), n.size());
    const std::string part = n.substr(start, end - start);
    if (part == "." || part == "..") Raise(err::kGeneric, "the datafile name leaves its folder: " + n);
    start = end + 1;
  }
  return databaseFile + ".files" + n;
}

// Keeps the exception from passing through SQLite's C code when a callback is running.
std::string PlaceOf(const std::string& databaseFile, std::string_view name) {
  try {
    return PathOf(databaseFile, name);
  } catch (const ServerError&) {
    return std::string();
  }
}

bool Put(const std::string& path, std::string_view name, int64_t bytes) {
  if (path.empty()) return false;
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  const std::string tmp = path + ".put." + std::to_string(::getpid());
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const std::string head = "simulated datafile " + std::string(name) + "\n";
  bool ok = ::write(fd, head.data(), head.size()) == ssize_t(head.size());
  // The size never cuts the heading: for "/u01/a.dbf" it is 30 bytes, so 0 gives 30, 4096 stays,
  // and a megabyte gives 8192.
  const int64_t size = std::clamp<int64_t>(bytes, int64_t(head.size()), kFileSize);
  ok = ok && ::ftruncate(fd, off_t(size)) == 0;
  // close comes first in the expression so that the descriptor is released after a failed write
  // too.
  ok = ::close(fd) == 0 && ok;
  // Made whole beside and moved into place: a copy never reads half a file.
  if (ok) ok = ::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}

// SQLite keeps only the pointer, so the string must outlive the registered functions.
void Register(sqlite3* db, const std::string* databaseFile) {
  void* file = const_cast<std::string*>(databaseFile);
  sqlite3_create_function(db, "sim_datafile_make", 2, SQLITE_UTF8, file, MakeFn, nullptr, nullptr);
  sqlite3_create_function(db, "sim_datafile_move", 2, SQLITE_UTF8, file, MoveFn, nullptr, nullptr);
  sqlite3_create_function(db, "sim_datafile_put", 2, SQLITE_UTF8, file, PutFn, nullptr, nullptr);
  sqlite3_create_function(db, "sim_datafile_present", 1, SQLITE_UTF8, file, PresentFn, nullptr, nullptr);
  sqlite3_create_function(db, "sim_datafile_remove", 1, SQLITE_UTF8, file, RemoveFn, nullptr, nullptr);
}

}  // namespace plat::srv::simfiles
