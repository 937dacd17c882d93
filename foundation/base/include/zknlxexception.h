// Failures of the outside language, date, core, message, format and memory
// services. The subclasses derive privately: a handler for the base does not
// catch them; each is caught by its own type.
#pragma once

#include "zkfc_api.h"

#include "zkst_string.h"

class ZKFC_API ZKNLXException {
 public:
  ZKNLXException(const ZKNLXException& other) : m_explanation(other.m_explanation) {}
  ZKNLXException& operator=(const ZKNLXException& other) {
    m_explanation = other.m_explanation;
    return *this;
  }
  virtual long ErrorCode() const = 0;
  virtual ~ZKNLXException() = default;
  const ZKST_String& Explanation() const { return m_explanation; }

 protected:
  explicit ZKNLXException(const char* explanation) : m_explanation(explanation) {}

 private:
  ZKST_String m_explanation;
};

#define ZKNLX_WITH_CODE(name, default_text)                                   \
  class name : private ZKNLXException {                                       \
   public:                                                                    \
    explicit name(long code) : ZKNLXException(default_text), m_code(code) {}  \
    name(const char* text, long code) : ZKNLXException(text), m_code(code) {} \
    long ErrorCode() const override { return m_code; }                        \
    using ZKNLXException::Explanation;                                        \
                                                                              \
   private:                                                                   \
    long m_code;                                                              \
  };

ZKNLX_WITH_CODE(ZKNLX_LDXError, "Date error")
ZKNLX_WITH_CODE(ZKNLX_LMSError, "LMS Error")
ZKNLX_WITH_CODE(ZKNLX_LSFError, "LSF Error")
#undef ZKNLX_WITH_CODE

class ZKFC_API ZKNLX_COREError : private ZKNLXException {
 public:
  explicit ZKNLX_COREError(const char* text) : ZKNLXException(text) {}
  long ErrorCode() const override { return 0; }
  using ZKNLXException::Explanation;
};

class ZKFC_API ZKNLX_NLSError : private ZKNLXException {
 public:
  ZKNLX_NLSError(const char* text, long code) : ZKNLXException(text), m_code(code) {}
  long ErrorCode() const override { return m_code; }
  using ZKNLXException::Explanation;

 private:
  long m_code;
};

class ZKFC_API ZKNLX_LPMError : private ZKNLXException {
 public:
  // A code alone gets the explanation of the message-file service.
  explicit ZKNLX_LPMError(long code) : ZKNLXException("LMS Error"), m_code(code) {}
  explicit ZKNLX_LPMError(const char* text) : ZKNLXException(text), m_code(0) {}
  long ErrorCode() const override { return m_code; }
  using ZKNLXException::Explanation;

 private:
  long m_code;
};
