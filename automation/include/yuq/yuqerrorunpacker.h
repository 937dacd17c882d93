// The error description a console object's "GetErrorInfo" returns: VT_EMPTY
// for success, or a one-dimensional array of three variants: error text (wide
// text), cause (32-bit signed, 0 for success) and error data (any variant).
#pragma once

#include "yuq/yuq_api.h"

#include <string>

#include "plat/ole/variant.h"

class YUQ_API YuqErrorUnpacker {
 public:
  // The cause reported for a description of another shape.
  static constexpr LONG kMalformedCause = -1;

  // Takes the description over: its array is destroyed after reading, and
  // the caller lets the variant go without clearing it. A description of
  // another shape (no array, not three variants, an element of another kind)
  // is a failure with cause kMalformedCause and an empty text.
  explicit YuqErrorUnpacker(const VARIANT& description);
  YuqErrorUnpacker(const YuqErrorUnpacker&) = delete;
  YuqErrorUnpacker& operator=(const YuqErrorUnpacker&) = delete;
  ~YuqErrorUnpacker();

  const std::string& GetErrorText() const { return m_errorText; }
  LONG GetErrorCause() const { return m_cause; }
  const VARIANT& GetErrorData() const { return m_errorData; }
  BOOL Success() const { return m_cause == 0; }
  BOOL Failure() const { return m_cause != 0; }

 private:
  std::string m_errorText;
  LONG m_cause = 0;
  VARIANT m_errorData;
};
