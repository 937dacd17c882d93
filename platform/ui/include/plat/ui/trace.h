// The trace sink: framework traces, assertion reports and debug output go
// here. Tests read it back; password clauses and the password part of connect
// strings are masked before anything is kept or printed.
#pragma once

#include "plat/api.h"

#include <cstdarg>
#include <string>
#include <vector>

#include "plat/ui/types.h"

namespace plat::ui {

// Records one trace line (masked). Printed to standard error as well when
// TAMBER_TRACE is set in the environment.
PLAT_API void Trace(const std::string& text);
// Records the printf-style text of format and args as one trace line.
PLAT_API void TraceV(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
// Everything recorded since the last clear.
PLAT_API std::vector<std::string> TraceLines();
PLAT_API void ClearTrace();
// Replaces the secrets in a text with "****": the word after IDENTIFIED BY
// (any case), and the password of "user/password@service" connect strings.
PLAT_API std::string MaskSecrets(const std::string& text);

}  // namespace plat::ui

// printf-style framework trace.
PLAT_API void AfxTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
#ifndef TRACE
#define TRACE AfxTrace
#endif
