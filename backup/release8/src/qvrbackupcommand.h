// QVR's backup without windows: the backup wizard's object filled from the
// command line, its summary printed as the confirmation, the job submitted to
// the console in the process and followed to its end.
//
//   QVR --backup database|tablespace|datafile|archivelogs [--object NAME]...
//       [--archivelogs] [--channel NAME]... --connect USER@SERVICE
//       [--password-fd N | --password-fd=N]
#pragma once

// Whether the arguments ask for the backup command.
bool QvrIsBackupCommand(int argc, char** argv);
// Runs it: the job's final console status is the exit code (2 completed,
// 4 ended failed, 3 cancelled); 1 when no job could be submitted or followed,
// 2 for arguments it cannot use.
int QvrBackupMain(int argc, char** argv);
