// Temporary files, created exclusively so that no other user can plant or
// predict them: O_CREAT|O_EXCL, mode 0600, a random part between the caller's
// prefix and suffix, a new random part on every clash.
#pragma once

#include "plat/api.h"

#include <string>

namespace plat {

struct PLAT_API TempFile {
  std::string path;
  int fd = -1;  // open for reading and writing when asked to keep it open, else -1
};

// Creates dir/<prefix><random><suffix>. The suffix is appended as given
// (".sql", ".tmp" or ""). A missing dir is created, each new folder user-only
// (0700); an empty dir means $TMPDIR, else /tmp. Throws std::invalid_argument
// when the prefix or suffix holds '/' or NUL, std::system_error (with errno,
// e.g. EACCES) when the file cannot be created.
PLAT_API TempFile CreateTempFile(const std::string& dir, const std::string& prefix, const std::string& suffix = "",
                        bool keepOpen = false);

// The system temp folder: $TMPDIR, else /tmp.
PLAT_API std::string TempDirectory();

}  // namespace plat

// The run-time library's unique temporary name, except that the file is
// created (empty, 0600) before its name is answered. The result is malloc'ed
// (the caller frees it); nullptr with errno set when no file could be made.
PLAT_API char* _tempnam(const char* dir, const char* prefix);
