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
};

// Reads the key of `size` bytes from `path`, or creates the file with fresh
// random bytes (exclusively, mode 0600, missing folders 0700) when it is
// absent. A file that is not a regular file of this user readable by nobody
// else, or that does not hold exactly `size` bytes, is refused and left as it
// is. Throws KeyFileError with the reason.
PLAT_API std::string LoadOrCreateKeyFile(const std::string& path, size_t size);

}  // namespace plat
