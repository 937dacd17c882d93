// QVR's command lines read apart from the program, so that they can be
// checked without starting it: the program's own and the backup command's.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// A logon the program takes: "user@service" with one "@", neither part
// empty, and no blank or control character (a line feed would end a record).
bool QvrIsPlainLogon(const std::string& logon);

// QVR [--window] [--connect USER@SERVICE | USER@SERVICE] [--password-fd N]
// [-Embedding | -Automation].
struct QvrArguments {
  std::string logon;
  int passwordFd = 0;
  bool window = false;
  std::vector<std::string> switches;  // -Embedding, -Automation as given
};

// Reads argv[1..] into a. Answers -1 when the run may go on, else the exit
// status: 0 after the usage went to out for --help, 2 after the complaint
// and the usage went to err.
int QvrReadArguments(int argc, char** argv, QvrArguments& a, std::FILE* out, std::FILE* err);

// QVR --backup KIND [--object NAME]... [--archivelogs] [--channel NAME]...
// --connect USER@SERVICE [--password-fd N].
struct QvrBackupArguments {
  int kind = -1;  // the wizard's backup kind
  std::vector<std::string> objects, channels;
  bool archivedLogs = false;
  std::string logon;
  int passwordFd = 0;
};

// As QvrReadArguments, for the backup command.
int QvrReadBackupArguments(int argc, char** argv, QvrBackupArguments& a, std::FILE* out, std::FILE* err);
