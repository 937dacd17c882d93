// Fetches the names of the objects of one kind from the console's discovery cache.
#pragma once

#include "yuq/yuq_api.h"

#include "plat/ole/types.h"
#include "plat/ui/collections.h"

class YUQ_API YuqObjectListHelper {
 public:
  YuqObjectListHelper() = default;
  // Asks the running "TamberKybDiscoveryCache"; the names are appended
  // behind those of earlier calls.
  BOOL Init(short objectType);
  CStringArray* GetObjectArray() { return &m_objectNames; }

 private:
  short m_objectType = 0;
  CStringArray m_objectNames;
};
