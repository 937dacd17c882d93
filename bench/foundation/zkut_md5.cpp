// Prints the MD5 digest of a file read in pieces of the given size (in KiB,
// 64 by default) through the foundation's hash: the whole-process side of the
// digest benchmark, run beside md5sum.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "zkut_hash.h"

int main(int argc, char** argv) {
  const long kib = argc == 3 ? std::atol(argv[2]) : 64;
  if ((argc != 2 && argc != 3) || kib <= 0 || kib > (1L << 20)) {
    std::fputs("usage: zkut_md5 FILE [PIECE_KIB]\n", stderr);
    return 2;
  }
  const int fd = ::open(argv[1], O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    std::perror(argv[1]);
    return 1;
  }
  std::vector<unsigned char> buf(static_cast<size_t>(kib) << 10);
  ZKUT_Hash h;
  h.Md5Init();
  for (;;) {
    const ssize_t n = ::read(fd, buf.data(), buf.size());
    if (n == 0) break;
    if (n < 0) {
      std::perror(argv[1]);
      ::close(fd);
      return 1;
    }
    h.Md5Update(buf.data(), static_cast<unsigned long>(n));
  }
  ::close(fd);
  h.Md5Final();
  h.Md5Print();
  std::printf("  %s\n", argv[1]);
  return 0;
}
