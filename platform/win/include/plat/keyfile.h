// Private key files: random secret bytes kept in a file only its owner can read.
#pragma once

#include "plat/api.h"

#include <cstddef>
#include <stdexcept>
#include <string>

namespace plat {

class PLAT_API KeyFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  // Out of line: one vtable and type, in this library.
  ~KeyFileError() override;
};

// Creates `path` (mode 0600) holding `content`, whole: the bytes are written
// and synced under a temporary name beside it and then linked into place, so
// that a reader sees no file or the whole file, never a part of it. Answers
// false, leaving the file alone, when `path` exists already (another creator
// was first). Throws KeyFileError when the file cannot be made.
PLAT_API bool CreateWholeFile(const std::string& path, const std::string& content);

// Reads the key of `size` bytes from `path`, or creates the file with fresh
// random bytes (whole, mode 0600, missing folders 0700) when it is
// absent. A file that is not a regular file of this user readable by nobody
// else, or that does not hold exactly `size` bytes, is refused and left as it
// is. Throws KeyFileError with the reason.
PLAT_API std::string LoadOrCreateKeyFile(const std::string& path, size_t size);

}  // namespace plat
