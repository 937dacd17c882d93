/*
 * Turns one stat call into a stamp, and judges by the clock whether a stamp is old enough to rely
 * on.
 */
#include "plat/filestamp.h"

#include <sys/stat.h>
#include <time.h>

#include <algorithm>

namespace plat {

std::optional<FileStamp> FileStampOf(const std::string& file) {
  struct stat st;
  if (::stat(file.c_str(), &st) != 0) return std::nullopt;
  FileStamp s;
  s.dev = st.st_dev;
  s.ino = st.st_ino;
  s.size = st.st_size;
  s.mtime = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
  s.ctime = st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec;
  return s;
}

bool FileStampTrusted(const FileStamp& s) {
  struct timespec now;
  ::clock_gettime(CLOCK_REALTIME, &now);
  // A time in the future gives a negative age, so false; ctime still counts when mtime was set
  // back.
  return now.tv_sec * 1000000000LL + now.tv_nsec - std::max(s.mtime, s.ctime) > 2000000000LL;
}

}  // namespace plat
