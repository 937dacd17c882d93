// The console's event notification: a variant of exactly the bare array type
// (VT_ARRAY, no element type) carrying a one-dimensional array of six
// variants: node name, event name, object name, date (wide texts), severity
// (32-bit signed) and final result (wide text).
#pragma once

#include "yuq/yuq_api.h"

#include "plat/ole/variant.h"
#include "plat/ui/cstring.h"

class YUQ_API YuqEventNotifyUnpacker {
 public:
  // Reads the caller's variant, which stays the caller's. A variant of
  // another type is unreadable and leaves every field empty. Elements are
  // read in order; at the first that cannot be read (missing, or not of its
  // kind) the notification is unreadable and reading stops, keeping the
  // fields read before it.
  explicit YuqEventNotifyUnpacker(VARIANT* notification);

  const CString& GetNodeName() const { return m_nodeName; }
  const CString& GetEventName() const { return m_eventName; }
  const CString& GetObjectName() const { return m_objectName; }
  const CString& GetDate() const { return m_date; }
  int GetSeverity() const { return m_severity; }
  const CString& GetFinalResult() const { return m_finalResult; }
  BOOL IsUnreadable() const { return m_unreadable; }

 private:
  CString m_nodeName;
  CString m_eventName;
  CString m_objectName;
  CString m_date;
  int m_severity = 0;
  CString m_finalResult;
  BOOL m_unreadable = FALSE;
};
