// The engine's options as ZKKB_Engine::Main reads them, apart from what
// they start, so that command lines can be checked without running rules.
#pragma once

#include <vector>

#include "zkst_string.h"

struct ZKKB_Arguments {
  ZKST_String command;  // -C TEXT
  ZKST_String script;   // a file, or -K FILE
  ZKST_String init;     // the initial file: the setting's, -I FILE, none after -N
  bool init_from_setting = false;
  bool init_compiled = false;            // -I with a suffix
  bool script_compiled = false;          // -K with a suffix
  std::vector<ZKST_String> debug_flags;  // each -D value, in order
  std::vector<ZKST_String> parameters;   // -P values, at most five
  bool refused = false;                  // an argument was not taken; reading stopped there
  ZKST_String bad;                       // that argument ("-x" for an unknown option)

  // Reads argv[1..]; init and init_from_setting hold the setting's initial
  // file before.
  void Read(int argc, const char* const* argv);
};
