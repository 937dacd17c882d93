// The rule engine's runtime error: a numbered message has been signalled and
// the current execution ends with its number as the status.
#pragma once

#include "zkfc_api.h"

#include "zkex_exception.h"

class ZKFC_API ZKKBRuntimeError : public ZKEX_Exception {
 public:
  explicit ZKKBRuntimeError(long status = 7031) : ZKEX_Exception(status) {}
};
