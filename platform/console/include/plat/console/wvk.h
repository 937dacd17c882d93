// The older backup utility stand-in: reads its parameter file (the first
// argument), acts on the simulated server and prints what the utility prints.
//
// Command line: wvk <parameter file>. The logons are "user/password@service"
// texts: the target's in WPD_DB_LOGIN, the utility catalog's in
// WPD_CAT_LOGIN. With TAMBER_ARGS_ON_STDIN set they come instead as records
// "env <name> <length>" + newline + bytes + newline on standard input (ending
// with "end"), which is how the agent hands them over: neither the command
// line nor the environment of the process holds a password.
//
// The parameter file is lines of keywords and values; values are names
// between double quotes (lists joined by commas, groups in brackets, pairs
// joined by "to"). A keyword given twice, an unknown keyword, a quote that
// is not closed on its line and a database name other than the target's are
// refused before anything is done.
//
// The utility's catalog lives in a service of its own
// (plat::srv::sim::CreateUtilityCatalog):
// "register" enters the target there with its datafiles, "backup" and
// "restore" need that registration and are recorded there. Each run is
// recorded on the target (wvk_run): the parameter file as read and the
// command lines and environments of the process and its parent.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "plat/api.h"

namespace plat::console::wvk {

// Runs the utility; the text goes to out, the answer is the exit status.
// env holds the variables the process was started with (WPD_*_LOGIN).
PLAT_API int Main(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                  const std::string& stdinText, std::string* out);

// A logon, user "/" password "@" service (the password runs to the last
// "@"); the password is wiped when it goes.
struct PLAT_API Logon {
  std::string user, password, service;
  ~Logon();
};
// Reads the command line (argv[0] the program, argv[1] the parameter file)
// and the logons of WPD_DB_LOGIN and WPD_CAT_LOGIN in env, which the "env
// NAME LENGTH" records of stdinText replace: empty, or the message the
// utility fails with. The copies of the variables are wiped.
PLAT_API std::string ReadArguments(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                                   const std::string& stdinText, Logon* target, Logon* catalog);

// One keyword of a parameter file with its values.
struct PLAT_API Value {
  std::string text;                // a quoted name or a word
  std::string to;                  // a remap pair's new name
  std::vector<std::string> group;  // a bracketed group
  bool isGroup = false;
  bool isPair = false;
};
struct PLAT_API Entry {
  std::string key;  // lower-cased
  bool hasValue = false;
  std::vector<Value> values;
};
// The entries of a parameter file in order; a text that does not parse
// throws std::runtime_error naming the line.
PLAT_API std::vector<Entry> ParseParameterFile(const std::string& text);

}  // namespace plat::console::wvk
