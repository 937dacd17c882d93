/*
 * Sorts a command line into options and values with a small state machine. An argument starting
 * with '-' can set the state, which decides where the next bare value goes; with no option before
 * it, that value is the script. An argument that fits nowhere is kept in bad and ends the reading.
 */
#include "zkkb_arguments.h"

#include <cctype>

#include "zkst_arg.h"

void ZKKB_Arguments::Read(int argc, const char* const* argv) {
  int state = 0;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i] ? argv[i] : "";
    if (arg[0] == '-') {
      const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(arg[1])));
      const bool suffix = arg[1] != '\0' && arg[2] != '\0';
      switch (letter) {
        case 'C':
          state = 1;
          break;
        case 'D':
          state = 3;
          break;
        case 'G':
          break;
        case 'I':
          state = 5;
          init_compiled = suffix;
          break;
        case 'K':
          state = 2;
          script_compiled = suffix;
          break;
        case 'L':
          state = 0;
          break;
        case 'N':
          init.Copy("");
          break;
        case 'P':
          state = 4;
          break;
        default:
          bad.Format(ZKST_String("-%1"), ZKST_Arg(arg + 1));
          refused = true;
          return;
      }
      continue;
    }
    const ZKST_String value(arg);
    switch (state) {
      case 0:
      case 2:
        script = value;
        // State 6 takes no further bare value: in "a b" the b is refused, while "a -P 1 2" is read
        // in full.
        state = 6;
        break;
      case 1:
        command = value;
        state = 6;
        break;
      case 3:
        debug_flags.push_back(value);
        state = 6;
        break;
      case 5:
        init = value;
        init_from_setting = false;
        state = 6;
        break;
      case 4:
        // The state stays 4, so one -P takes several values; a sixth is dropped without refusal.
        if (parameters.size() < 5) parameters.push_back(value);
        break;
      default:
        bad = value;
        refused = true;
        return;
    }
  }
}
