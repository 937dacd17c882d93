// plsm's command line, apart from the program so that its fuzz target reads
// command lines without starting the schema manager.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

struct PlsmArguments {
  std::string connect = "SYSTEM@DEMO";
  std::string library;  // the caller's default, unless --library gives one
  int passwordFd = -1;
  bool window = false;
};

// Reads the arguments (without the program's name) into a: -1 when the run
// goes on, else the exit status (the usage to out for --help; the complaint
// and the usage to err). A password in --connect is refused.
int ReadPlsmArguments(const std::vector<std::string>& args, PlsmArguments* a, std::ostream& out, std::ostream& err);
