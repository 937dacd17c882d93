// The console's event notification: a variant of exactly the bare array type
// (VT_ARRAY, no element type) carrying a one-dimensional array of six
// variants: node name, event name, object name, date (wide texts), severity
// (32-bit signed) and final result (wide text).
#pragma once

#include "yuq/yuq_api.h"

#include <string>

#include "plat/ole/variant.h"

class YUQ_API YuqEventNotifyUnpacker {
 public:
  // Reads the caller's variant, which stays the caller's. A variant of
  // another type or an array of another shape is unreadable and leaves every
  // field empty; at the first element of another kind reading stops, keeping
  // the fields read before it.
  explicit YuqEventNotifyUnpacker(VARIANT* notification);

  const std::string& GetNodeName() const { return m_nodeName; }
  const std::string& GetEventName() const { return m_eventName; }
  const std::string& GetObjectName() const { return m_objectName; }
  const std::string& GetDate() const { return m_date; }
  int GetSeverity() const { return m_severity; }
  const std::string& GetFinalResult() const { return m_finalResult; }
  BOOL IsUnreadable() const { return m_unreadable; }

 private:
  std::string m_nodeName;
  std::string m_eventName;
  std::string m_objectName;
  std::string m_date;
  int m_severity = 0;
  std::string m_finalResult;
  BOOL m_unreadable = FALSE;
};
