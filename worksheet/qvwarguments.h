// QVW's command line read apart from the program, so that it can be checked
// without starting the worksheet.
#pragma once

#include <ostream>
#include <string>
#include <vector>

struct QvwArguments {
  std::string connect = "SYSTEM@DEMO";
  std::string text, script;
  int passwordFd = -1;
  bool window = false;
};

// Reads the arguments after the program's name into a. Answers -1 when the
// run may go on, else the exit status: 0 after the usage went to out for
// --help, 2 after the complaint and the usage went to err.
int QvwReadArguments(const std::vector<std::string>& args, QvwArguments& a, std::ostream& out, std::ostream& err);
