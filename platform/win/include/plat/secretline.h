// Reads one secret line (a password handed to a program on a descriptor of
// its own, never on its command line).
#pragma once

#include "plat/api.h"

#include <cstddef>
#include <string>

namespace plat {

// Reads up to a line feed or the end of input, without the line end (a final
// CR too). False on a read error or a line longer than `limit` bytes; `out`
// is then empty.
PLAT_API bool ReadSecretLine(int fd, std::string& out, std::size_t limit = 4096);

}  // namespace plat
