// Prints the MD5 digest of a file read in pieces of the given size (in KiB,
// 64 by default) through the foundation's hash: the whole-process side of the
// digest benchmark, run beside md5sum. Pieces larger than the processor's
// own cache are read by a second thread into the other of two buffers while
// this one digests the last: the system's copy into a buffer that has left
// the cache then costs no time of the digest's.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "zkut_hash.h"

namespace {

// The largest piece read and digested by one thread: it stays in the
// processor's cache between the two.
constexpr size_t kCachedPiece = 64 << 10;

// One read of at most n bytes: the bytes read, 0 at the end, -errno.
ssize_t ReadPiece(int fd, unsigned char* to, size_t n) {
  for (;;) {
    const ssize_t got = ::read(fd, to, n);
    if (got >= 0 || errno != EINTR) return got < 0 ? -errno : got;
  }
}

// The file read piece by piece and digested: 0, or the read's errno.
int Digest(int fd, size_t piece, ZKUT_Hash& h) {
  std::vector<unsigned char> buf(piece);
  for (;;) {
    const ssize_t n = ReadPiece(fd, buf.data(), buf.size());
    if (n <= 0) return static_cast<int>(-n);
    h.Md5Update(buf.data(), static_cast<unsigned long>(n));
  }
}

// Digest with a reading thread that fills one buffer while the other is
// digested; they change hands at each piece.
int DigestReadAhead(int fd, size_t piece, ZKUT_Hash& h) {
  std::vector<unsigned char> bufs[2] = {std::vector<unsigned char>(piece), std::vector<unsigned char>(piece)};
  ssize_t got[2] = {0, 0};
  bool full[2] = {false, false};
  std::mutex m;
  std::condition_variable cv;
  std::thread reader([&] {
    for (int k = 0;; k ^= 1) {
      {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return !full[k]; });
      }
      const ssize_t n = ReadPiece(fd, bufs[k].data(), piece);
      {
        std::lock_guard lock(m);
        got[k] = n;
        full[k] = true;
      }
      cv.notify_all();
      if (n <= 0) return;
    }
  });
  int error = 0;
  for (int k = 0;; k ^= 1) {
    ssize_t n;
    {
      std::unique_lock lock(m);
      cv.wait(lock, [&] { return full[k]; });
      n = got[k];
    }
    if (n <= 0) {
      error = static_cast<int>(-n);
      break;
    }
    h.Md5Update(bufs[k].data(), static_cast<unsigned long>(n));
    {
      std::lock_guard lock(m);
      full[k] = false;
    }
    cv.notify_all();
  }
  reader.join();
  return error;
}

}  // namespace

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
  const size_t piece = static_cast<size_t>(kib) << 10;
  ZKUT_Hash h;
  h.Md5Init();
  const int error = piece > kCachedPiece ? DigestReadAhead(fd, piece, h) : Digest(fd, piece, h);
  ::close(fd);
  if (error) {
    errno = error;
    std::perror(argv[1]);
    return 1;
  }
  h.Md5Final();
  h.Md5Print();
  std::printf("  %s\n", argv[1]);
  return 0;
}
