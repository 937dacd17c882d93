/*
 * Records success or failure, with a message given directly or loaded by number.
 */
#include "plat/admin/qvoresult.h"

#include "plat/admin/qvxnstring.h"

const QvoResult QvoResult::SUCCESS;

void QvoResult::SetSuccess() { *this = QvoResult(); }

void QvoResult::SetFailure(LPCTSTR text, int cause, long code) {
  failed_ = true;
  text_ = text;
  cause_ = cause;
  code_ = code;
  number_ = 0;
  facility_.Empty();
}

void QvoResult::SetFailure(LPCTSTR facility, UINT number, int cause, long code) {
  QvxnString s;
  s.LoadMessage(number, facility, 1);
  failed_ = true;
  text_ = s;
  cause_ = cause;
  code_ = code;
  number_ = number;
  facility_ = facility;
}

// Cause 2 is never shown, and cause 7 only when it has text; other failures are shown.
BOOL QvoResult::ShouldShow() const {
  if (!failed_) return FALSE;
  if (cause_ == 2) return FALSE;
  if (cause_ == 7 && text_.IsEmpty()) return FALSE;
  return TRUE;
}
