// Processor exceptions (on Linux: synchronous signals) as C++ exceptions.
// Not a ZKEX_Exception: handlers that must see it catch it by its own type.
#pragma once

#include "zkfc_api.h"

#include <cstdint>
#include <functional>

#include "zkst_string.h"

inline constexpr unsigned ZKEX_ACCESS_VIOLATION = 0xC0000005u;
inline constexpr unsigned ZKEX_STACK_OVERFLOW = 0xC00000FDu;

class ZKFC_API ZKEX_CException {
 public:
  ZKEX_CException() = default;
  explicit ZKEX_CException(unsigned code) : m_code(code) {}
  ZKEX_CException(unsigned code, long write, uintptr_t address) : m_code(code), m_write(write), m_address(address) {}
  ZKEX_CException(const ZKEX_CException& o) : m_code(o.m_code), m_write(o.m_write), m_address(o.m_address) {}
  ZKEX_CException& operator=(const ZKEX_CException& o);
  ~ZKEX_CException() { delete m_text; }

  unsigned ExceptionCode() const { return m_code; }
  long AccvioWrite() const { return m_write; }
  long AccvioRead() const { return m_write ? 0 : 1; }
  uintptr_t AccvioAddress() const { return m_address; }
  void AccvioAddress(uintptr_t address) { m_address = address; }
  void AccvioFlag(long write) { m_write = write; }
  const ZKST_String& Message();

  // Records the code; raises ZKEX_CException except for a stack overflow.
  // info: the write flag and the faulting address (access violations only).
  static void Translator(unsigned code, const uintptr_t* info);

  // Runs fn with the synchronous signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
  // SIGTRAP) of this thread translated: a fault inside fn unwinds to here and
  // is raised as ZKEX_CException through Translator. The objects of the
  // frames between the fault and here are not destroyed. A stack overflow is
  // not translated and ends the process as the signal would.
  static void Protect(const std::function<void()>& fn);

 private:
  unsigned m_code = 0;
  ZKST_String* m_text = nullptr;
  long m_write = 0;
  uintptr_t m_address = 0;
};
