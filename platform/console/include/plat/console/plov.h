// The recovery tool stand-in: reads its command file, acts on the simulated
// server and prints what the tool prints.
//
// Command line: target <logon> [rcvcat <logon>] cmdfile <file> [nocatalog] [debug].
// Literal double quotes around a value are dropped. With TAMBER_ARGS_ON_STDIN
// set, records "arg <index> <length>" + newline + bytes + newline on standard
// input (ending with "end") replace the arguments at those indexes, which is
// how the agent hands over logons.
//
// On the target it keeps, in tables of its own: every run (command line, the
// command file as read), the backup sets and their objects, the copies, and
// one progress session per command id ("id=" and the command id; a backup
// adds its work object by object, with the elapsed days). A row of plov_fault
// makes the command of that name fail; a row of plov_crash makes the tool
// die (killed, nothing more written) in the middle of it.
//
// With a recovery catalog (rcvcat), the catalog's schema must be in the
// catalog's service (sim::CreateRecoveryCatalog); "register database;"
// registers the target there, and every other command but allocate, set and
// setlimit needs that registration; backup sets are recorded in the catalog
// too, and "execute script 'name';" runs the catalog's stored script.
#pragma once

#include "plat/api.h"

#include <string>
#include <vector>

namespace plat::console::plov {

// Runs the tool; the text goes to out, the answer is the exit status.
PLAT_API int Main(const std::vector<std::string>& argv, const std::string& stdinText, std::string* out);

// What a command line asks for (its arguments on standard input applied):
// the logons and the command file as given.
struct PLAT_API Arguments {
  std::string target, rcvcat, cmdfile;
  bool nocatalog = false;
  int debug = 0;  // how often "debug" was given (also before a refused argument)
};
// Reads the command line (argv[0] the program); empty, or the message the
// tool fails with. stdinText: the "arg N LENGTH" records that replace
// arguments (the logons are not shown on the command line).
PLAT_API std::string ReadArguments(const std::vector<std::string>& argv, const std::string& stdinText, Arguments* a);

// The tool's tables on a service (created when missing).
PLAT_API void EnsureTables(const std::string& service);
// Makes every later command of that name ("backup", "copy", ...) fail.
PLAT_API void InjectFailure(const std::string& service, const std::string& command);
// Makes the tool die in the middle of every later command of that name (a
// backup: after its first object); only for the tool run as a program.
PLAT_API void InjectCrash(const std::string& service, const std::string& command);

// A command of the command file: its words, quoted literals as they were written.
struct PLAT_API Command {
  std::vector<std::string> words;  // lower-cased keywords; literals keep "'" around them
  std::string text;                // as written, trimmed
};
// The commands of a command file; a text that does not parse throws
// std::runtime_error naming the line.
PLAT_API std::vector<Command> ParseCommands(const std::string& text);

}  // namespace plat::console::plov
