// The console's copy job stand-in (installed as <client home>/bin/backupts):
// copies the datafiles of the simulated server that its arguments name, as
// the operating-system-copy method's job asks for them.
//
// Command line: backupts =LOGON =DATABASE-STATE =TABLESPACE-STATE =METHOD
// =DESTINATION =FILE... Every argument begins with "=", so that no name can
// be taken for one of the agent's redirections. LOGON is
// "user/password@service"; with TAMBER_ARGS_ON_STDIN set the arguments that
// hold the password come as records "arg <index> <length>" + newline + bytes
// + newline on standard input (ending with "end"), so no password is on the
// command line. METHOD is "CopyFilesToDirectory" (DESTINATION a directory),
// "CopyFilesToTape" (DESTINATION the tape, a file that receives every
// datafile behind a line "<name length> <size>" + newline and the name) or
// "CopyFilesUsingCommand" (DESTINATION the command; "%s" in it stands for
// the file's path on disk, the command's words are run without a shell).
//
// The job logs on to the service, and each FILE must be a datafile of its
// database; the file copied is the datafile's file on disk
// (plat::srv::sim::DatafilePath). A directory or tape must lie inside the
// job's folders: the client home ($TAMBER_HOME) or a folder of
// $TAMBER_COPY_FOLDERS (separated by ":"); a link does not lead out of them.
// Every copy is written under a temporary name in the destination and
// given its name only once all files are copied; a job that fails (a source
// that cannot be read to its end, a destination that fills up, a refused
// destination) removes what it wrote, prints why and "No backup was made."
// and ends with status 1. Nothing outside the destination is written.
#pragma once

#include <string>
#include <vector>

#include "plat/api.h"

namespace plat::console::backupts {

// What a command line asks for: "=LOGON =DATABASE-STATE =TABLESPACE-STATE
// =METHOD =DESTINATION =FILE..." with the "=" taken off, the logon split.
struct PLAT_API Arguments {
  std::string user, password, service, databaseState, tablespaceState, method, destination;
  std::vector<std::string> files;
};
// Reads the command line (argv[0] the program; the "arg N LENGTH" records of
// stdinText replace arguments); a command line that cannot be read throws
// std::runtime_error with the message the job fails with.
PLAT_API Arguments ReadArguments(const std::vector<std::string>& argv, const std::string& stdinText);

// Runs the job: the text it prints goes to out; the answer is the exit status.
PLAT_API int Main(const std::vector<std::string>& argv, const std::string& stdinText, std::string* out);

}  // namespace plat::console::backupts
