// Failures of the session library.
//
// A failed action throws the automation exception COleDispatchException: its
// description is the server's error text, its status code carries facility 3
// and the server error number in the low 16 bits. Any other failure (an
// unknown action, a wrong parameter count, a client-side fault) throws
// CoWubFailure, a plain exception.
#pragma once

#include "plat/api.h"

#include <stdexcept>
#include <string>

#include "plat/ole/coledispatchexception.h"

struct PLAT_API CoWubFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

namespace plat::sql {
// The automation exception of a server error.
PLAT_API COleDispatchException ServerFailure(int number, const std::string& text);
// Turns the current exception (inside a catch) into the session's exceptions.
[[noreturn]] PLAT_API void RethrowAsSessionError();
}  // namespace plat::sql
