// File services of the foundation library: completion, splitting and joining
// of file names, the working and default directories, temporary files, and
// small file operations. The channel class derives from this class, so the
// services are also reached as ZKFL_Channel members.
//
// Names use "/"; a name may be given with either slash and with setting
// references ("${name}"). There are no drive letters: the drive part is
// always empty.
#pragma once

#include "zkfc_api.h"

#include <cstdint>
#include <mutex>

#include "zkar_array.h"
#include "zkfl_hash.h"
#include "zkst_string.h"

class ZKFC_API ZKFL_FileServices {
 public:
  // Pieces of a file name for ExtractFilename.
  enum Parts : long { PART_DRIVE = 1, PART_DIRECTORY = 2, PART_NAME = 4, PART_EXTENSION = 8 };

  // Every "/" and "\" becomes "/" (forward non-zero) or "\" (forward zero).
  static void FixSlashes(ZKST_String& text, long forward);
  static void ParseFilespec(const ZKST_String& full_name, ZKST_String& drive, ZKST_String& directory, ZKST_String& name,
                            ZKST_String& extension);
  static void ExtractFilename(ZKST_String& result, const ZKST_String& full_name, long parts);
  // The name completed from the default; with no_check 0 a missing file is
  // message 7029 and ZKEX_FileError.
  static void ConstructFilename(ZKST_String& result, const ZKST_String& name, const ZKST_String& default_name,
                                long no_check);
  static void CopyFilespec(ZKST_String& result, const ZKST_String& base, const ZKST_String& override_spec);
  static void GetDefaultDirectory(ZKST_String& result);
  static void PutDefaultDirectory(const ZKST_String& directory);
  // The first of "scratch_path", "HOME", "PATH" that can hold temporary files.
  static void WorkDirectory(ZKST_String& result);
  static long ValidLocation(ZKST_String& directory);
  // A new temporary file named after "tempfile_mask" (default "zktmp%1.tmp")
  // with a hexadecimal counter, created empty with mode 0600 before its name
  // is answered, so that nobody else can take or plant it.
  static void Mktemp(ZKST_String& result, const ZKST_String& default_name);
  // Copies the source to the destination (appended when append is non-zero).
  // The source is opened first, so a missing source leaves the destination as it was.
  static void CopyFileA(const ZKST_String& destination, const ZKST_String& source, long append);
  static void DeleteFileA(const ZKST_String& name);
  static uint64_t FileSize(const ZKST_String& name);
  static long FileExists(const ZKST_String& name);
  // Line feeds become carriage return and line feed; carriage returns and
  // form feeds are dropped.
  static void XlateString(ZKST_String& result, const ZKST_String& text);

  // The list of source file names, by hash of the full name.
  static ZKFL_Hash* Filename_by_hash(uint32_t hash);
  // Adds the full name unless an entry with its hash exists; answers the entry.
  static ZKFL_Hash* AddFilename(const ZKST_String& full_name);
  static long FilenameCount();

  // Guards the temporary-file counter and the file-name list.
  static std::recursive_mutex& FileLock();

  static inline uint32_t m_mktemp_file_number = 0;
};
