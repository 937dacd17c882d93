#include "plat/namedmutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace plat {
namespace {

void CheckName(const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\0') != std::string::npos)
    throw std::invalid_argument("invalid mutex name \"" + name + "\"");
}

[[noreturn]] void Fail(const std::string& what, const std::string& path) {
  throw std::system_error(errno, std::generic_category(), what + " " + path);
}

// The folder of the lock files: $XDG_RUNTIME_DIR, else /tmp/tamber-<uid>, which
// must be a real folder of ours that nobody else can write to.
std::string LockDir(bool create) {
  const char* run = std::getenv("XDG_RUNTIME_DIR");
  if (run && *run) return run;
  std::string dir = "/tmp/tamber-" + std::to_string(getuid());
  if (!create) return dir;
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) Fail("cannot create", dir);
  struct stat st;
  if (lstat(dir.c_str(), &st) != 0) Fail("cannot open", dir);
  if (!S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 077) != 0) {
    errno = EPERM;
    Fail("not a private folder of this user:", dir);
  }
  return dir;
}

}  // namespace

std::string NamedMutex::LockPath(const std::string& name) {
  CheckName(name);
  return LockDir(false) + "/tamber-mutex-" + name + ".lock";
}

NamedMutex::NamedMutex(const std::string& name) : name_(name) {
  CheckName(name);
  path_ = LockDir(true) + "/tamber-mutex-" + name + ".lock";
  int fd = open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) Fail("cannot open lock file", path_);
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int e = errno;
    close(fd);
    errno = e;
    if (e == EWOULDBLOCK) {  // held elsewhere
      existed_ = true;
      return;
    }
    Fail("cannot lock", path_);
  }
  fd_ = fd;
}

NamedMutex::~NamedMutex() { Release(); }

NamedMutex::NamedMutex(NamedMutex&& other) noexcept
    : name_(std::move(other.name_)), path_(std::move(other.path_)), fd_(other.fd_), existed_(other.existed_) {
  other.fd_ = -1;
}

NamedMutex& NamedMutex::operator=(NamedMutex&& other) noexcept {
  if (this != &other) {
    Release();
    name_ = std::move(other.name_);
    path_ = std::move(other.path_);
    fd_ = other.fd_;
    existed_ = other.existed_;
    other.fd_ = -1;
  }
  return *this;
}

void NamedMutex::Release() {
  // The file stays: removing it would let a third process lock a new file
  // while a second still waits on the old one.
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

}  // namespace plat
