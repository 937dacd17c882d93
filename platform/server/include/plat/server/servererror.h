// Errors of the simulated database server.
#pragma once

#include "plat/api.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace plat::srv {

// A failure the server reports: its error number and its text ("QMR-%05d: ...").
class PLAT_API ServerError : public std::runtime_error {
 public:
  ServerError(int number, const std::string& text) : std::runtime_error(text), number_(number) {}
  int number() const { return number_; }
  // Out of line: one vtable and type, in this library.
  ~ServerError() override;

 private:
  int number_;
};

// A failure that is not the server's (an injected client-side fault, a broken
// catalogue): callers see it as a plain exception, not as a server error.
class PLAT_API ClientFault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  // Out of line: one vtable and type, in this library.
  ~ClientFault() override;
};

// The error numbers the simulator raises by itself.
namespace err {
inline constexpr int kNameInUse = 955;
inline constexpr int kNoSuchTable = 942;
inline constexpr int kNoSuchTablespace = 959;
inline constexpr int kBadLogon = 1017;
inline constexpr int kInsufficientPrivileges = 1031;
inline constexpr int kStartingOrStopping = 1033;
inline constexpr int kNotAvailable = 1034;
inline constexpr int kNotOpen = 1219;
inline constexpr int kNotMounted = 1507;
inline constexpr int kNoSuchFile = 1516;
inline constexpr int kUnknownService = 12154;
inline constexpr int kSyntax = 900;
inline constexpr int kInvalidIdentifier = 904;
inline constexpr int kGeneric = 600;
inline constexpr int kPropagationExists = 24041;
}  // namespace err

// "QMR-%05d: " followed by detail.
PLAT_API std::string ErrorText(int number, std::string_view detail);
[[noreturn]] PLAT_API void Raise(int number, std::string_view detail);

}  // namespace plat::srv
