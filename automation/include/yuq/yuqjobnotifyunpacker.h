// The console's job notification: a variant carrying a one-dimensional array
// of ten variants, indexed from 0:
//   0 job id (32-bit)        1 a 32-bit value        2 date (text)
//   3 node (text)            4 job status (32-bit)   5 count n of element 6
//   6 n texts, each followed by one space            7 output (text)
//   8 error (32-bit)         9 a text
// Texts are packed; numbers are the element's 32-bit data.
#pragma once

#include "yuq/yuq_api.h"

#include "plat/ole/variant.h"
#include "plat/ui/collections.h"
#include "plat/ui/cstring.h"

// Reads a notification: 0 after reading, 1 when there is none (a null
// address), in which case no output is touched. Each element is read on its
// own by its type; one that cannot be read (missing, or of another kind)
// gives 0 or an empty text and the others are still read. The list is read
// with the count from element 5 (as many items as the text holds, at most
// that many) and its items are appended to list.
YUQ_API unsigned int JobNotificationVariantToParms(const VARIANT* notification, ULONG& jobId, ULONG& element1,
                                           CString& date, CString& node, ULONG& status, ULONG& count,
                                           CStringArray& list, CString& output, ULONG& error, CString& element9);
YUQ_API unsigned int JobNotificationVariantToParms(const VARIANT& notification, ULONG& jobId, ULONG& element1,
                                           CString& date, CString& node, ULONG& status, ULONG& count,
                                           CStringArray& list, CString& output, ULONG& error, CString& element9);

class YUQ_API YuqJobNotifyUnpacker {
 public:
  // Reads a plain copy of the caller's variant, which stays the caller's.
  explicit YuqJobNotifyUnpacker(VARIANT notification);

  ULONG GetJobID() const { return m_jobId; }
  ULONG GetStatus() const { return m_status; }
  ULONG GetError() const { return m_error; }
  const CString& GetDate() const { return m_date; }
  const CString& GetNode() const { return m_node; }
  const CString& GetOutput() const { return m_output; }

 private:
  ULONG m_jobId = 0;
  ULONG m_status = 0;
  ULONG m_error = 0;
  CString m_date;
  CString m_node;
  CString m_output;
};
