// The control-flow exceptions of the rule language and the engine's cancel
// hook. BREAK, CONTINUE and RETURN travel as exceptions with status 0.
#pragma once

#include "zkfc_api.h"

#include "zkex_exception.h"
#include "zkkb_runtimeerror.h"
#include "zkut_callbacks.h"

class ZKFC_API ZKKBBreak : public ZKEX_Exception {
 public:
  ZKKBBreak() : ZKEX_Exception(0) {}
};
class ZKFC_API ZKKBContinue : public ZKEX_Exception {
 public:
  ZKKBContinue() : ZKEX_Exception(0) {}
};
class ZKFC_API ZKKBFunctionExit : public ZKEX_Exception {
 public:
  ZKKBFunctionExit() : ZKEX_Exception(0) {}
};

// A workbench cancel hook that only raises the engine's cancel flag.
class ZKFC_API ZKKB_Cancel : public ZKUT_Cancel {
 public:
  ZKEL_Element* Clone() const override { return new ZKKB_Cancel(*this); }
  void Cancel() override;
};
