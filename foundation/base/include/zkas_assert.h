// The assertion handler: shows "Assertion Failure" with Yes (continue) and
// No (end the process with exit code 1).
#pragma once

#include "zkfc_api.h"

// The text shown; error_code is the system's last error number.
// At most 1024 bytes.
ZKFC_API const char* zkas_assert_text(char* buffer, const char* expression, const char* file, unsigned long line,
                             const char* origin, unsigned long error_code);

ZKFC_API void zkas_assert(const char* expression, const char* file, unsigned long line, const char* origin = nullptr);

#define ZKAS_ASSERT(e) ((e) ? (void)0 : zkas_assert(#e, __FILE__, __LINE__))
