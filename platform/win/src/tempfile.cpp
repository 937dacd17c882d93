/*
 * Creates uniquely named files that only their owner can read or write, and reports failures as
 * exceptions. CreateTempFile checks the name parts, settles the folder, creates it if missing and
 * then tries random names until one is new. A C-style wrapper at the end runs the same path and
 * turns exceptions into errno and a null result.
 */
#include "plat/tempfile.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>
#include <stdexcept>
#include <system_error>

namespace plat {
namespace {

void CheckPart(const std::string& part, const char* what) {
  // A slash would move the file into another folder, and a NUL would cut the path short once it
  // becomes a C string.
  if (part.find('/') != std::string::npos || part.find('\0') != std::string::npos)
    throw std::invalid_argument(std::string("invalid temporary file ") + what + " \"" + part + "\"");
}

// Creates every missing folder of dir, each one user-only.
void MakeDirs(const std::string& dir) {
  struct stat st;
  if (stat(dir.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return;
    throw std::system_error(ENOTDIR, std::generic_category(), "not a folder: " + dir);
  }
  // Starting at 1 skips the leading slash: "/a/b" gives "/a", then "/a/b" when find returns npos.
  for (size_t pos = 1;; ++pos) {
    pos = dir.find('/', pos);
    std::string part = dir.substr(0, pos);
    if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
      throw std::system_error(errno, std::generic_category(), "cannot create folder " + part);
    if (pos == std::string::npos) break;
  }
}

// 8 characters from [a-z0-9], from the kernel's random source.
std::string RandomPart() {
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[8];
  if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    std::random_device rd;
    for (auto& b : bytes) b = static_cast<unsigned char>(rd());
  }
  std::string out(sizeof bytes, 'x');
  for (size_t i = 0; i < sizeof bytes; ++i) out[i] = kChars[bytes[i] % 36];
  return out;
}

}  // namespace

std::string TempDirectory() {
  const char* t = std::getenv("TMPDIR");
  return t && *t ? std::string(t) : std::string("/tmp");
}

TempFile CreateTempFile(const std::string& dir, const std::string& prefix, const std::string& suffix, bool keepOpen) {
  CheckPart(prefix, "prefix");
  CheckPart(suffix, "suffix");
  std::string base = dir.empty() ? TempDirectory() : dir;
  if (base.find('\0') != std::string::npos) throw std::invalid_argument("invalid temporary folder");
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  MakeDirs(base);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string path = base + "/" + prefix + RandomPart() + suffix;
    // O_EXCL makes the existence check and the creation one step, so a name already taken, even by
    // a symbolic link, fails with EEXIST and a new one is drawn.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      throw std::system_error(errno, std::generic_category(), "cannot create temporary file " + path);
    }
    if (!keepOpen) {
      close(fd);
      fd = -1;
    }
    return {path, fd};
  }
  throw std::system_error(EEXIST, std::generic_category(), "no free temporary file name in " + base);
}

}  // namespace plat

char* _tempnam(const char* dir, const char* prefix) {
  try {
    plat::TempFile f = plat::CreateTempFile(dir ? dir : "", prefix ? prefix : "");
    return strdup(f.path.c_str());
  } catch (const std::system_error& e) {
    // system_error is also a std::exception, so this handler must stand first; a prefix like "a/b"
    // reaches the other one and gives EINVAL.
    errno = e.code().value();
  } catch (const std::exception&) {
    errno = EINVAL;
  }
  return nullptr;
}
