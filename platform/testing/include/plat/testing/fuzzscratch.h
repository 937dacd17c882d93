// The scratch folder of a fuzz target: one a process, made at first use in
// /dev/shm when that is writable (memory-backed: the targets that write a
// file for each input pay no disk for it), else in the temporary folder, as
// "tamber-<tag>-<pid>-XXXXXX". It is removed when the process exits; folders
// of the same tag that a run ended without exit left (a crash, a timeout, a
// kill) are removed when the next run makes its own, once their process is
// gone. Header only: the targets link no test library.
#pragma once

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

namespace plat::testing {

namespace fuzzscratch_detail {

inline std::filesystem::path Base() {
  std::error_code ec;
  if (std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0) return "/dev/shm";
  return std::filesystem::temp_directory_path();
}

// The folders of this tag whose process has ended.
inline void RemoveLeftovers(const std::filesystem::path& base, const std::string& prefix) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string rest = name.substr(prefix.size());
    const size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string::npos || rest.find_first_not_of("0123456789") != dash) continue;
    const long pid = std::strtol(rest.c_str(), nullptr, 10);
    if (pid <= 0 || pid == long(::getpid())) continue;
    // Alive, or another user's: left alone.
    if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;
    std::error_code rm;
    std::filesystem::remove_all(it->path(), rm);
  }
}

}  // namespace fuzzscratch_detail

inline const std::string& FuzzScratch(const char* tag) {
  static const std::string dir = [tag] {
    namespace d = fuzzscratch_detail;
    const std::filesystem::path base = d::Base();
    const std::string prefix = std::string("tamber-") + tag + "-";
    d::RemoveLeftovers(base, prefix);
    std::string t = (base / (prefix + std::to_string(::getpid()) + "-XXXXXX")).string();
    if (!::mkdtemp(t.data())) ::abort();
    return t;
  }();
  // Registered after the name is made, so it runs before the name goes.
  static const bool removed = [] {
    ::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    });
    return true;
  }();
  (void)removed;
  return dir;
}

}  // namespace plat::testing
