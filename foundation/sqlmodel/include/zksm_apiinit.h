// The statement model as a workbench client of its own, for a program that
// uses the model alone: registered while the object lives.
#pragma once

#include "zkfc_api.h"

class ZKFC_API ZKSM_ApiInit {
 public:
  // Registers the client "ZKSql Api" (version "1.5.5", facility "SQLAPI",
  // registry subkey "ZKSQLAPI1.5.5", home "home").
  ZKSM_ApiInit();
  // Purges the pending messages and unregisters the client.
  ~ZKSM_ApiInit();
  ZKSM_ApiInit(const ZKSM_ApiInit&) = delete;
  ZKSM_ApiInit& operator=(const ZKSM_ApiInit&) { return *this; }
};
