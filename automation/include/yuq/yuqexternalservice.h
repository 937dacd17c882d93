// Packs two parallel name lists into a data-set variant of two columns.
#pragma once

#include "yuq/yuq_api.h"

#include "plat/ole/variant.h"
#include "plat/ui/collections.h"

class YUQ_API YuqExternalService {
 public:
  // out receives VT_ARRAY | VT_BSTR: column 0 the first list, column 1 the
  // second at the same rows; the caller owns the array. FALSE (out
  // untouched) when the second list is shorter than the first or the array
  // cannot be made.
  static BOOL BuildServiceList(const CStringArray& first, const CStringArray& second, VARIANT* out);
};
