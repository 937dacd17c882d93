/*
 * Reads one line a byte at a time, so that whatever follows the newline stays in the descriptor
 * for later readers.
 */
#include "plat/secretline.h"

#include <unistd.h>

#include <cerrno>

namespace plat {

bool ReadSecretLine(int fd, std::string& out, std::size_t limit) {
  out.clear();
  char c;
  while (true) {
    const ssize_t n = ::read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || out.size() >= limit) {
      out.assign(out.size(), '\0');
      out.clear();
      return false;
    }
    // End of input finishes the line just as a newline does.
    if (n == 0 || c == '\n') break;
    out += c;
  }
  if (!out.empty() && out.back() == '\r') out.pop_back();
  return true;
}

}  // namespace plat
