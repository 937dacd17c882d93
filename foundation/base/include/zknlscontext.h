// The process's national-language context: one instance, opened when the
// library loads and closed at exit, read through the static accessors.
#pragma once

#include "zkfc_api.h"

#include <string>

#include "zknlxexception.h"

class ZKFC_API ZKNLSContext {
 public:
  // The first construction opens the context; any further one raises
  // ZKNLX_NLSError "ZKNLSContext: Only one instance allowed".
  ZKNLSContext();
  ~ZKNLSContext();
  ZKNLSContext(const ZKNLSContext&) = delete;
  ZKNLSContext& operator=(const ZKNLSContext&) = delete;

  // Each opens the context first when it is not open.
  static void* GlobalContext();
  static void* LanguageId();
  static const char* LanguageSymbol();
  static const char* NLSLanguage();

  // What the context wrote to the debugger output (kept for inspection;
  // also printed to standard error when TAMBER_TRACE is set).
  static std::string DebugOutput();

 private:
  static void Initialize();
  static bool IsInitialized();
  static void Cleanup();
};
