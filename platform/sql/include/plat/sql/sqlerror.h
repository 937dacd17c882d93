// Failures of the session library.
//
// A failed action is reported as an automation exception: the description
// is the server's error text, the status code carries facility 3 and the
// server error number in its low 16 bits. Until the automation layer offers
// its exception type, the session throws this one with the same members.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

struct CoWubDispatchException : std::runtime_error {
  CoWubDispatchException(int number, const std::string& text)
      : std::runtime_error(text), m_scError(static_cast<int32_t>(0x80030000u | (number & 0xffff))),
        m_wCode(0), m_strDescription(text) {}
  int32_t m_scError;         // 0x8003 << 16 | server error number
  uint16_t m_wCode;
  std::string m_strDescription;
  int ServerError() const { return m_scError & 0xffff; }
};

// Any other failure (unknown action, wrong parameter count, not connected,
// client-side faults): the framework's plain exception.
struct CoWubFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

namespace plat::sql {
// Turns the current exception (inside a catch) into the session's exceptions.
[[noreturn]] void RethrowAsSessionError();
}  // namespace plat::sql
