// krvwiz's command line read apart from the program, so that it can be
// checked without starting the wizard or a batch run.
#pragma once

#include <ostream>
#include <string>
#include <vector>

struct KRVUI_Arguments {
  bool batch = false;  // --batch: one operation without windows
  std::string operation, file, product = "ALL", connect;
  int passwordFd = -1;
};

// Reads the arguments after the program's name into a. Answers -1 when the
// run may go on (the wizard, or the batch operation a.batch names), else
// the exit status: 0 after the usage went to out for --help, 2 after the
// complaint and the usage went to err.
int KRVUI_ReadArguments(const std::vector<std::string>& args, KRVUI_Arguments& a, std::ostream& out, std::ostream& err);
