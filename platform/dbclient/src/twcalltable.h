// The call interface of qmr804.h as the module plat_dbclient_tw hands it
// out: plat_dbclient's functions forward to it, loading the module (and with
// it the server layer and the SQLite library) on the first call, so that a
// program that never logs on loads neither.
#pragma once

#include "plat/qmr804.h"

namespace plat::tw {

#define TW_CALLS(X)                                                                                                 \
  X(twpinit) X(twlog) X(twlogof) X(twcon) X(twrol) X(twbreak) X(twopen) X(twparse) X(twbndrv) X(twbndrn) X(twdescr) \
  X(twdefin) X(twexec) X(twexfet) X(twfen) X(twflng) X(twclose) X(twerhms) X(TCXInitialize) X(TCXEnvInit)          \
  X(TCXHandleAlloc) X(TCXHandleFree) X(TCXServerAttach) X(TCXServerDetach) X(TCXAttrSet) X(TCXSessionBegin)         \
  X(TCXSessionEnd) X(TCXSvcCtxToLda) X(TCXTransCommit) X(TCXTransRollback) X(TCXErrorGet)

struct CallTable {
#define TW_CALL_MEMBER(name) decltype(&::name) name;
  TW_CALLS(TW_CALL_MEMBER)
#undef TW_CALL_MEMBER
};

inline constexpr const char* kCallModule = "plat_dbclient_tw";
inline constexpr const char* kCallTableEntry = "tw_call_table";
using CallTableFn = const CallTable* (*)();

}  // namespace plat::tw
