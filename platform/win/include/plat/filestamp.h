// What tells a changed file from an unchanged one without reading it: its
// identity, size and times. A cache keeps the stamp of what it read.
#pragma once

#include "plat/api.h"

#include <sys/types.h>

#include <optional>
#include <string>

namespace plat {

struct PLAT_API FileStamp {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = -1;
  long long mtime = 0, ctime = 0;  // nanoseconds
  bool operator==(const FileStamp&) const = default;
};

// The file's stamp; nothing when it cannot be read.
PLAT_API std::optional<FileStamp> FileStampOf(const std::string& file);

// A file changed within the last two seconds may change again without its
// stamp showing it (file times are coarse): such a stamp is not trusted, and
// the file is read again and compared.
PLAT_API bool FileStampTrusted(const FileStamp& stamp);

}  // namespace plat
