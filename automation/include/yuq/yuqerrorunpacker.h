// The error description a console object's "GetErrorInfo" returns: VT_EMPTY
// for success, or a one-dimensional array of three variants: error text (wide
// text), cause (32-bit signed, 0 for success) and error data (any variant).
#pragma once

#include "yuq/yuq_api.h"

#include "plat/ole/variant.h"
#include "plat/ui/cstring.h"

class YUQ_API YuqErrorUnpacker {
 public:
  // The cause reported for a description that is neither empty nor an array.
  static constexpr LONG kMalformedCause = -1;

  // Takes the description over: its array is destroyed after reading, and
  // the caller lets the variant go without clearing it. Each element is read
  // on its own: a text or cause that cannot be read (missing, or of another
  // kind) stays empty or 0, missing error data stays VT_EMPTY. A description
  // that carries no array is a failure with cause kMalformedCause.
  explicit YuqErrorUnpacker(const VARIANT& description);
  YuqErrorUnpacker(const YuqErrorUnpacker&) = delete;
  YuqErrorUnpacker& operator=(const YuqErrorUnpacker&) = delete;
  ~YuqErrorUnpacker();

  const CString& GetErrorText() const { return m_errorText; }
  LONG GetErrorCause() const { return m_cause; }
  const VARIANT& GetErrorData() const { return m_errorData; }
  BOOL Success() const { return m_cause == 0; }
  BOOL Failure() const { return m_cause != 0; }

 private:
  CString m_errorText;
  LONG m_cause = 0;
  VARIANT m_errorData;
};
