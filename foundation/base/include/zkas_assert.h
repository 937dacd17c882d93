// The assertion handler: shows "Assertion Failure" with Yes (continue) and
// No (end the process with exit code 1).
#pragma once

// The text shown; error_code is the system's last error number.
// At most 1024 bytes.
const char* zkas_assert_text(char* buffer, const char* expression, const char* file, unsigned long line,
                             const char* origin, unsigned long error_code);

void zkas_assert(const char* expression, const char* file, unsigned long line, const char* origin = nullptr);

#define ZKAS_ASSERT(e) ((e) ? (void)0 : zkas_assert(#e, __FILE__, __LINE__))
