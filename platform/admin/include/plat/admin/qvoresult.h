// The outcome of an operation of the managed-object library: success, or a
// failure with its text, its cause and a code.
#pragma once

#include "plat/api.h"

#include "plat/ui/cstring.h"

class PLAT_API QvoResult {
 public:
  static const QvoResult SUCCESS;

  QvoResult() = default;
  QvoResult(const QvoResult&) = default;
  QvoResult& operator=(const QvoResult&) = default;

  void SetSuccess();
  // A failure with a given text.
  void SetFailure(LPCTSTR text, int cause, long code);
  // A failure whose text is a numbered message of the facility ("QVS", "QVR" ...),
  // loaded as the leading message of a box.
  void SetFailure(LPCTSTR facility, UINT number, int cause, long code);

  BOOL Failed() const { return failed_; }
  BOOL Succeeded() const { return !failed_; }
  int GetCause() const { return cause_; }
  long GetCode() const { return code_; }
  CString GetErrorText() const { return text_; }
  UINT GetMessageNumber() const { return number_; }
  CString GetFacility() const { return facility_; }
  // Whether a sheet shows this failure: not for cause 2 (the user was told
  // already), nor for cause 7 with an empty text (a declined confirmation).
  BOOL ShouldShow() const;

 private:
  bool failed_ = false;
  int cause_ = 0;
  long code_ = 0;
  UINT number_ = 0;
  CString text_, facility_;
};
