// The console's job notification: a variant carrying a one-dimensional array
// of ten variants, indexed from 0:
//   0 job id (32-bit)        1 a 32-bit value        2 date (text)
//   3 node (text)            4 job status (32-bit)   5 count n of element 6
//   6 n texts, each followed by one space            7 output (text)
//   8 error (32-bit)         9 a text
// Texts are packed; numbers are VT_I4 or VT_UI4.
#pragma once

#include "yuq/yuq_api.h"

#include <string>
#include <vector>

#include "plat/ole/variant.h"

// Reads a notification. 0 after reading; 1 when there is no notification or
// it has another shape (not ten variants, an element of another kind, a list
// holding fewer items than its count), in which case no output is touched.
// The list's items are appended to list.
YUQ_API unsigned int JobNotificationVariantToParms(const VARIANT* notification, ULONG& jobId, ULONG& element1,
                                           std::string& date, std::string& node, ULONG& status, ULONG& count,
                                           std::vector<std::string>& list, std::string& output, ULONG& error,
                                           std::string& element9);
YUQ_API unsigned int JobNotificationVariantToParms(const VARIANT& notification, ULONG& jobId, ULONG& element1,
                                           std::string& date, std::string& node, ULONG& status, ULONG& count,
                                           std::vector<std::string>& list, std::string& output, ULONG& error,
                                           std::string& element9);

class YUQ_API YuqJobNotifyUnpacker {
 public:
  // Reads a plain copy of the caller's variant, which stays the caller's.
  explicit YuqJobNotifyUnpacker(VARIANT notification);

  ULONG GetJobID() const { return m_jobId; }
  ULONG GetStatus() const { return m_status; }
  ULONG GetError() const { return m_error; }
  const std::string& GetDate() const { return m_date; }
  const std::string& GetNode() const { return m_node; }
  const std::string& GetOutput() const { return m_output; }

 private:
  ULONG m_jobId = 0;
  ULONG m_status = 0;
  ULONG m_error = 0;
  std::string m_date;
  std::string m_node;
  std::string m_output;
};
