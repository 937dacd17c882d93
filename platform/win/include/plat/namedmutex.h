// Named single-instance lock of the current user.
//
// The lock is a file in $XDG_RUNTIME_DIR (else in a user-only folder
// /tmp/tamber-<uid>) held with flock, so the system frees it when the holding
// process ends, however it ends. A second holder, in this process or another,
// is refused and learns that the mutex already existed.
#pragma once

#include "plat/api.h"

#include <string>

namespace plat {

class PLAT_API NamedMutex {
 public:
  // Creates (or opens) the mutex and tries to take it without waiting.
  // Throws std::invalid_argument for an empty name or one holding '/' or NUL,
  // std::system_error when the lock file cannot be made.
  explicit NamedMutex(const std::string& name);
  ~NamedMutex();
  NamedMutex(const NamedMutex&) = delete;
  NamedMutex& operator=(const NamedMutex&) = delete;
  NamedMutex(NamedMutex&& other) noexcept;
  NamedMutex& operator=(NamedMutex&& other) noexcept;

  // True when someone else holds the mutex; this object then owns nothing.
  bool alreadyExisted() const { return existed_; }
  // True when this object holds the mutex (until it is destroyed or released).
  bool owned() const { return fd_ >= 0; }
  // Gives the mutex up early.
  void Release();

  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }

  // The lock file that stands for the mutex name (no file is made).
  static std::string LockPath(const std::string& name);

 private:
  std::string name_, path_;
  int fd_ = -1;
  bool existed_ = false;
};

}  // namespace plat
