// The exceptions of the foundation family. Each carries a status, the number
// of the message that explains it; most constructors signal that message.
#pragma once

#include "zkfc_api.h"

#include <atomic>

class ZKST_String;

class ZKFC_API ZKEX_Exception {
 public:
  explicit ZKEX_Exception(long status = 0) : m_status(status) {}
  ZKEX_Exception(const ZKEX_Exception&) = default;
  ZKEX_Exception& operator=(const ZKEX_Exception&) = default;
  virtual ~ZKEX_Exception() = default;

  long Status() const { return m_status; }

  static long SavedStatus() { return m_savedStatus.load(); }
  static void SavedStatus(long status) { m_savedStatus.store(status); }
  static long Internal() { return m_internal.load(); }
  static void Internal(long code) { m_internal.store(code); }
  static int Success() { return m_savedStatus.load() == 7083 ? 1 : 0; }
  static int CtrlCAbort() { return m_savedStatus.load() == 7011 ? 1 : 0; }

 protected:
  long m_status;

 private:
  static inline std::atomic<long> m_savedStatus{7083};
  static inline std::atomic<long> m_internal{0};
};

// Signals the message of a number on the pending list (defined with the messages).
ZKFC_API long zkex_signal(long number);
ZKFC_API long zkex_signal(long number, const ZKST_String& insert);

#define ZKEX_SIGNALLING(name, number)                              \
  class name : public ZKEX_Exception {                             \
   public:                                                         \
    name() : ZKEX_Exception(number) { zkex_signal(number); }       \
  };

ZKEX_SIGNALLING(ZKEX_VirtualMemoryError, 7091)
ZKEX_SIGNALLING(ZKEX_TypeMismatch, 7020)
ZKEX_SIGNALLING(ZKEX_NumberOverflow, 7057)
ZKEX_SIGNALLING(ZKEX_IntegerOverflow, 7034)
ZKEX_SIGNALLING(ZKEX_NumberConversion, 7056)
ZKEX_SIGNALLING(ZKEX_MemoryAllocation, 7125)
ZKEX_SIGNALLING(ZKEX_LostDatabaseConnection, 7135)
ZKEX_SIGNALLING(ZKEX_STBoundsError, 7076)
ZKEX_SIGNALLING(ZKEX_STUnbalancedQuotes, 7078)
ZKEX_SIGNALLING(ZKEX_BFVirtualMemoryError, 7079)
ZKEX_SIGNALLING(ZKEX_BFInvalidWhileLocked, 7080)
ZKEX_SIGNALLING(ZKEX_BFInvalidWhileUnlocked, 7081)
ZKEX_SIGNALLING(ZKEX_BFTruncationError, 7082)
#undef ZKEX_SIGNALLING

class ZKFC_API ZKEX_STDangerousOperation : public ZKEX_Exception {
 public:
  ZKEX_STDangerousOperation() : ZKEX_Exception(7074) {}
  explicit ZKEX_STDangerousOperation(const ZKST_String& what) : ZKEX_Exception(7074) { zkex_signal(7074, what); }
};

class ZKFC_API ZKEX_STInvalidWhileLocked : public ZKEX_Exception {
 public:
  ZKEX_STInvalidWhileLocked() : ZKEX_Exception(7075) {}
  explicit ZKEX_STInvalidWhileLocked(const ZKST_String& what) : ZKEX_Exception(7075) { zkex_signal(7075, what); }
};

// Raised by nothing in the library; kept for callers that catch it.
class ZKFC_API ZKEX_STMarginBoundsError : public ZKEX_Exception {
 public:
  ZKEX_STMarginBoundsError& operator=(const ZKEX_STMarginBoundsError& o) {
    m_status = o.m_status;
    return *this;
  }
};

class ZKFC_API ZKEX_BoundsError : public ZKEX_Exception {
 public:
  ZKEX_BoundsError() : ZKEX_Exception(0) {}
};

class ZKFC_API ZKEX_NoTransaction : public ZKEX_Exception {
 public:
  ZKEX_NoTransaction() : ZKEX_Exception(0) {}
};

// The thrower signals its message first.
#define ZKEX_WITH_STATUS(name)                                       \
  class name : public ZKEX_Exception {                               \
   public:                                                           \
    explicit name(long status) : ZKEX_Exception(status) {}           \
  };

ZKEX_WITH_STATUS(ZKEX_Error)
ZKEX_WITH_STATUS(ZKEX_Warning)
ZKEX_WITH_STATUS(ZKEX_Information)
ZKEX_WITH_STATUS(ZKEX_FileError)
ZKEX_WITH_STATUS(ZKEX_TruncationError)
ZKEX_WITH_STATUS(ZKEX_CollectionAborted)
#undef ZKEX_WITH_STATUS

class ZKFC_API ZKEX_DatabaseException : public ZKEX_Exception {
 public:
  ZKEX_DatabaseException() : ZKEX_Exception(0) {}
  explicit ZKEX_DatabaseException(long status) : ZKEX_Exception(status) {}
  ZKEX_DatabaseException(long status, unsigned long return_code)
      : ZKEX_Exception(status), m_returnCode(return_code), m_haveReturnCode(1) {}
  unsigned long ReturnCode() const { return m_returnCode; }
  long HasReturnCode() const { return m_haveReturnCode; }

 private:
  unsigned long m_returnCode = 0;
  long m_haveReturnCode = 0;
};
