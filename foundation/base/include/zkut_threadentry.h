// One thread of the workbench's thread registry.
#pragma once

#include "zkfc_api.h"

#include <cstdint>

#include "zkel_element.h"
#include "zkst_string.h"

class ZKUT_WinThread;

class ZKFC_API ZKUT_ThreadEntry : public ZKEL_Element {
 public:
  ZKUT_ThreadEntry() = default;
  // The copy keeps the id, the thread object and the name; the cancel state,
  // the system flag and the delete-object flag take their fresh values.
  ZKUT_ThreadEntry(const ZKUT_ThreadEntry& other);
  ZKUT_ThreadEntry& operator=(const ZKUT_ThreadEntry&) = delete;
  ~ZKUT_ThreadEntry() override = default;
  ZKEL_Element* Clone() const override { return new ZKUT_ThreadEntry(*this); }

  uint32_t m_threadId = 0;
  ZKUT_WinThread* m_thread = nullptr;
  ZKST_String m_name;
  int32_t m_cancelled = 0;
  int32_t m_cancelEnable = 1;
  int32_t m_system = 0;
  int32_t m_deleteObject = 1;
};
