// The window framework's exceptions, thrown by value and caught by reference;
// distinct from the automation layer's (COleException, COleDispatchException).
#pragma once

#include "plat/api.h"

#include <stdexcept>

class PLAT_API CException : public std::runtime_error {
 public:
  explicit CException(const char* what);
  ~CException() override;
};

// The framework could not make what it was asked for.
class PLAT_API CMemoryException : public CException {
 public:
  CMemoryException();
  ~CMemoryException() override;
};

[[noreturn]] PLAT_API void AfxThrowMemoryException();
