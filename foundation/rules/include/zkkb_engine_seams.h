// Seams to the interpreter, which is built apart from the engine's state:
// the execution entries the command line, the start-up entry, the exit
// clause and the declarations call on. A null field is not available yet:
// the caller signals 7031 and ends the run, except where noted.
#pragma once

#include "zkfc_api.h"

#include "zkpr_tree.h"

class ZKST_String;

struct ZKFC_API ZKKB_EngineSeams {
  // Interprets one node; an expression leaves its value on the argument
  // stack. Constant leaves are evaluated without it.
  void (*execute)(zkpr_tree* node) = nullptr;
  // Runs a command text, a source file (own_frame: in a call frame of its
  // own) and a compiled rule file.
  void (*executeBuffer)(const ZKST_String& text) = nullptr;
  void (*executeSourceFile)(const ZKST_String& name, long own_frame) = nullptr;
  void (*executeCompiledFile)(const ZKST_String& name) = nullptr;
  // The call sequence for a rule's definition node (DEPENDS ON runs rules
  // through it).
  void (*subroutine)(zkpr_tree* definition) = nullptr;
  // ACTIVATE: loads the rules of a file that match the pattern.
  void (*loadRules)(const ZKST_String& file, const ZKST_String& pattern) = nullptr;
  // Frees what the interpreter keeps of a rule besides its tree (null: nothing).
  void (*freeRule)(struct rule* r) = nullptr;
  // The listings of a dump: 0 the call stack, 1 the packages, 2 the rules
  // and procedures, 3 the variables (null: none).
  void (*listing)(int which) = nullptr;
  // The rule trace line of a call's entry (1) or exit (0) (null: none).
  void (*trace)(struct rule* r, long entry) = nullptr;
};
ZKFC_API ZKKB_EngineSeams& zkkb_engine_seams();
