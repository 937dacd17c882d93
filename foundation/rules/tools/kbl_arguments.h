// The kbl program's check of its command line, apart from the program so
// that its fuzz target reads command lines without running the engine.
#pragma once

#include <cstdio>

// The engine's options are one letter after "-" (with a suffix for -I and
// -K); those that take a value must be followed by one. Answers the exit
// status of a bad command line (the usage to out for --help, the complaint
// and the usage to err otherwise), or -1 when the run may go on.
int Kbl_check_arguments(int argc, char** argv, std::FILE* out, std::FILE* err);
