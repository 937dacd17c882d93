#include "plat/keyfile.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace plat {

KeyFileError::~KeyFileError() = default;

namespace {

void Wipe(std::string& s) {
  volatile char* p = s.data();
  for (size_t i = 0; i < s.size(); ++i) p[i] = 0;
  s.clear();
}

std::string RandomBytes(size_t size) {
  std::string out(size, '\0');
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::getrandom(out.data() + done, size - done, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw KeyFileError(std::string("no random bytes: ") + std::strerror(errno));
    done += size_t(n);
  }
  return out;
}

// Creates the key file whole; false when it exists already.
bool Create(const std::string& path, std::string& key) {
  try {
    return CreateWholeFile(path, key);
  } catch (const KeyFileError&) {
    Wipe(key);
    throw;
  }
}

// Reads an existing key file; false when it vanished meanwhile.
bool Read(const std::string& path, size_t size, std::string& key) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    if (errno == ENOENT) return false;
    throw KeyFileError("cannot read " + path + ": " + std::strerror(errno));
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw KeyFileError(path + " is not a regular file");
  }
  if (st.st_uid != ::geteuid() || (st.st_mode & 077)) {
    ::close(fd);
    throw KeyFileError(path + " must belong to this user and be readable by nobody else (mode 0600)");
  }
  key.assign(size, '\0');
  ssize_t n = ::read(fd, key.data(), size);
  char extra;
  ssize_t more = ::read(fd, &extra, 1);
  ::close(fd);
  if (n != ssize_t(size) || more != 0) {
    Wipe(key);
    throw KeyFileError(path + " is damaged (it must hold exactly " + std::to_string(size) +
                       " bytes); it was left as it is");
  }
  return true;
}

}  // namespace

bool CreateWholeFile(const std::string& path, const std::string& content) {
  static std::atomic<unsigned> counter{0};
  const std::string tmp = path + ".new." + std::to_string(::getpid()) + "." + std::to_string(counter++);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) throw KeyFileError("cannot create " + tmp + ": " + std::strerror(errno));
  size_t done = 0;
  bool ok = true;
  while (ok && done < content.size()) {
    ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += size_t(n);
  }
  ok = ok && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok) {
    ::unlink(tmp.c_str());
    throw KeyFileError("cannot write " + path);
  }
  // link() never replaces: the first of several creators wins, whole.
  int rc = ::link(tmp.c_str(), path.c_str());
  int e = errno;
  ::unlink(tmp.c_str());
  if (rc == 0) return true;
  if (e == EEXIST) return false;
  throw KeyFileError("cannot create " + path + ": " + std::strerror(e));
}

std::string LoadOrCreateKeyFile(const std::string& path, size_t size) {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(path).parent_path();
  std::error_code ec;
  if (!dir.empty() && !fs::exists(dir, ec)) {
    fs::create_directories(dir, ec);
    if (ec) throw KeyFileError("cannot create " + dir.string() + ": " + ec.message());
    ::chmod(dir.c_str(), 0700);
  }
  std::string key;
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (Read(path, size, key)) return key;
    key = RandomBytes(size);
    if (Create(path, key)) return key;  // else another process made it meanwhile: read that one
    Wipe(key);
  }
  throw KeyFileError("cannot create " + path);
}

}  // namespace plat
