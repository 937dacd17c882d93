/*
 * Splits, joins and completes file names, and does the file work that rests on them: finding a
 * scratch directory, creating temporary files, copying, deleting and measuring. ConstructFilename
 * and CopyFilespec cut names into a Spec, fill or replace it part by part, and join it again with
 * forward slashes. Mktemp takes its directory from WorkDirectory, which tests candidates with
 * ValidLocation, and builds each trial name through ConstructFilename. Reported failures are
 * signalled first and then thrown as ZKEX_FileError. FileLock guards the temporary file counter
 * and the table of hashed names.
 */
#include "zkfl_fileservices.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "zkex_exception.h"
#include "zkmm_message.h"
#include "zkst_arg.h"
#include "zkut_workbench.h"

namespace {

bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string Trim(const std::string& s) {
  // The end is trimmed first, so an all-blank string leaves e equal to b and yields an empty
  // result.
  std::size_t b = 0, e = s.size();
  while (e > b && IsWhite(s[e - 1])) --e;
  while (b < e && IsWhite(s[b])) ++b;
  return s.substr(b, e - b);
}

// Converts an errno value to a message number, signals it with the file name, then throws. Callers
// that close a stream first save errno beforehand, because closing can overwrite it.
[[noreturn]] void FileError(int err, const std::string& name) {
  const long number = zkmm_xlate_c_error(static_cast<unsigned long>(err));
  zkex_signal(number, ZKST_String(name));
  throw ZKEX_FileError(number);
}

struct Spec {
  std::string drive, directory, name, extension;
};

// Cuts after the last slash of either kind, then at the last dot behind it, so a dot in a
// directory name never starts an extension. "/a.d/b.c.txt" gives "/a.d/", "b.c" and ".txt";
// ".profile" gives an empty name and the extension ".profile". The drive stays empty. Slash and
// dot stay with their parts, so Join only has to concatenate.
Spec Split(const std::string& s) {
  Spec p;
  const std::size_t slash = s.find_last_of("/\\");
  std::string rest;
  if (slash == std::string::npos) {
    rest = s;
  } else {
    p.directory = s.substr(0, slash + 1);
    rest = s.substr(slash + 1);
  }
  const std::size_t dot = rest.rfind('.');
  if (dot == std::string::npos) {
    p.name = rest;
  } else {
    p.name = rest.substr(0, dot);
    p.extension = rest.substr(dot);
  }
  return p;
}

std::string Join(const Spec& p) { return p.drive + p.directory + p.name + p.extension; }

std::string Slashes(std::string s, char to) {
  for (char& c : s)
    if (c == '/' || c == '\\') c = to;
  return s;
}

// Takes no lock itself; callers must hold FileLock while they use the table.
ZKAR_Array& HashFiles() {
  static ZKAR_Array files;
  return files;
}

}  // namespace

std::recursive_mutex& ZKFL_FileServices::FileLock() {
  // Never freed, so code that runs during static destruction can still lock it. It must be
  // recursive: AddFilename calls Filename_by_hash with the lock already held.
  static auto* m = new std::recursive_mutex;
  return *m;
}

void ZKFL_FileServices::FixSlashes(ZKST_String& text, long forward) {
  // "/" and "\" are single bytes that never occur inside a multibyte character.
  text = Slashes(text.Text(), forward ? '/' : '\\');
}

void ZKFL_FileServices::ParseFilespec(const ZKST_String& full_name, ZKST_String& drive, ZKST_String& directory,
                                      ZKST_String& name, ZKST_String& extension) {
  Spec p = Split(full_name.Text());
  drive = p.drive;
  directory = p.directory;
  name = p.name;
  extension = p.extension;
}

// The parts argument is a bit mask; chosen parts come out in drive, directory, name, extension
// order.
void ZKFL_FileServices::ExtractFilename(ZKST_String& result, const ZKST_String& full_name, long parts) {
  Spec p = Split(full_name.Text());
  std::string r;
  if (parts & PART_DRIVE) r += p.drive;
  if (parts & PART_DIRECTORY) r += p.directory;
  if (parts & PART_NAME) r += p.name;
  if (parts & PART_EXTENSION) r += p.extension;
  result = r;
}

void ZKFL_FileServices::ConstructFilename(ZKST_String& result, const ZKST_String& name, const ZKST_String& default_name,
                                          long no_check) {
  // The exact text "con" passes through untouched, before any default could add a directory or
  // extension to it.
  if (name.Text() == "con") {
    result = name;
    return;
  }
  ZKST_String n(Trim(name.Text())), d(Trim(default_name.Text()));
  // Expansion comes before the split, so a variable's value can supply a directory or extension of
  // its own.
  ZKUT_Workbench::ReplaceEnvironment(n);
  ZKUT_Workbench::ReplaceEnvironment(d);
  Spec pn = Split(n.Text()), pd = Split(d.Text());
  // A wildcard in the default means "no default"; kept, it would end up as a literal star in the
  // result.
  if (pd.name == "*") pd.name.clear();
  if (pd.extension == ".*") pd.extension.clear();
  if (pn.drive.empty()) pn.drive = pd.drive;
  if (pn.directory.empty()) pn.directory = pd.directory;
  if (pn.name.empty()) pn.name = pd.name;
  if (pn.extension.empty()) pn.extension = pd.extension;
  const std::string full = Slashes(Join(pn), '/');
  if (!no_check) {
    struct stat st;
    if (::stat(full.c_str(), &st) != 0) {
      zkex_signal(7029, ZKST_String(full));
      throw ZKEX_FileError(7029);
    }
  }
  result = full;
}

// Parts present in the override win: base "/a/b.txt" with override ".bak" gives "/a/b.bak". Unlike
// ConstructFilename, this neither trims, expands variables nor looks at the disk.
void ZKFL_FileServices::CopyFilespec(ZKST_String& result, const ZKST_String& base, const ZKST_String& override_spec) {
  Spec b = Split(base.Text()), o = Split(override_spec.Text());
  if (!o.drive.empty()) b.drive = o.drive;
  if (!o.directory.empty()) b.directory = o.directory;
  if (!o.name.empty()) b.name = o.name;
  if (!o.extension.empty()) b.extension = o.extension;
  result = Slashes(Join(b), '/');
}

void ZKFL_FileServices::GetDefaultDirectory(ZKST_String& result) {
  ZKST_String dir, full;
  ZKUT_Workbench::Getpath(ZKST_String("default_directory"), dir, ZKST_String("-999"));
  // The check is off, so the directory need not exist; ExtractFilename then drops whatever follows
  // the last slash.
  ConstructFilename(full, dir, ZKST_String(), 1);
  ExtractFilename(result, full, PART_DRIVE | PART_DIRECTORY);
}

void ZKFL_FileServices::PutDefaultDirectory(const ZKST_String& directory) {
  ZKST_String full, dir;
  ConstructFilename(full, directory, ZKST_String(), 1);
  ExtractFilename(dir, full, PART_DRIVE | PART_DIRECTORY);
  ZKUT_Workbench::SetEnv(ZKST_String("default_directory"), dir);
}

// The first candidate that is set and passes ValidLocation wins, so the order of the list is the
// order of preference.
void ZKFL_FileServices::WorkDirectory(ZKST_String& result) {
  for (const char* candidate : {"scratch_path", "HOME", "PATH"}) {
    ZKST_String dir;
    // A candidate that is not set passes on to the next one.
    ZKUT_Workbench::Getpath(ZKST_String(candidate), dir, ZKST_String(""));
    if (!dir.IsNotEmpty()) continue;
    if (ValidLocation(dir)) {
      result = dir;
      return;
    }
  }
  zkex_signal(7004);
  throw ZKEX_FileError(7004);
}

// Trims the caller's string in place, and WorkDirectory hands on that trimmed form. The probe file
// is never created, only asked about.
long ZKFL_FileServices::ValidLocation(ZKST_String& directory) {
  directory.TrimTrailing();
  const std::string probe = directory.Text() + "zktmp.tmp";
  if (::access(probe.c_str(), F_OK | W_OK) == 0) return 1;
  // Only a missing probe leaves the question open; another error, such as a denied permission,
  // rejects the location at once.
  if (errno != ENOENT) return 0;
  // The probe is absent: the directory itself must exist and take new files.
  const std::string dir = directory.IsNotEmpty() ? directory.Text() : std::string(".");
  struct stat st;
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(dir.c_str(), W_OK | X_OK) == 0 ? 1 : 0;
}

// Creates the file, empty, and returns its name, so the name is already taken when the caller gets
// it. The caller has to remove the file.
void ZKFL_FileServices::Mktemp(ZKST_String& result, const ZKST_String& default_name) {
  std::lock_guard<std::recursive_mutex> guard(FileLock());
  ZKST_String work, base, mask;
  WorkDirectory(work);
  ConstructFilename(base, work, default_name, 1);
  ZKUT_Workbench::Getenv(ZKST_String("tempfile_mask"), mask, ZKST_String("-999"));
  if (!mask.IsNotEmpty()) mask = "zktmp%1.tmp";
  for (int attempt = 0;; ++attempt) {
    // The counter moves on with every attempt, so a collision is never retried under the same
    // number. Number 26 is passed to the mask as "1a".
    const uint32_t number = m_mktemp_file_number++;
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", number);
    ZKST_String name, full;
    name.Format(mask, ZKST_Arg(hex));
    ConstructFilename(full, name, base, 1);
    // O_EXCL makes the existence test and the creation one step, so two processes cannot both
    // obtain the same name. Mode 0600 keeps the file to its owner.
    const int fd = ::open(full.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      result = full;
      return;
    }
    // A name that exists is skipped; give up when the mask yields no new names.
    if (errno != EEXIST || attempt >= 100000) FileError(errno, full.Text());
  }
}

void ZKFL_FileServices::CopyFileA(const ZKST_String& destination, const ZKST_String& source, long append) {
  std::FILE* in = std::fopen(source.c_str(), "rb");
  // The source is opened first, so a missing source does not truncate an existing destination.
  if (!in) FileError(errno, source.Text());
  std::FILE* out = std::fopen(destination.c_str(), append ? "ab" : "wb");
  if (!out) {
    const int err = errno;
    std::fclose(in);
    FileError(err, destination.Text());
  }
  char buffer[4096];
  std::size_t n;
  bool failed = false;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
    if (std::fwrite(buffer, 1, n, out) != n) {
      failed = true;
      break;
    }
  const int err = errno;
  const bool read_failed = std::ferror(in) != 0;
  std::fclose(in);
  // Buffered data may reach the disk only on closing, so a failed close counts as a failed write.
  if (std::fclose(out) != 0) failed = true;
  if (read_failed) FileError(err ? err : EIO, source.Text());
  if (failed) FileError(errno ? errno : EIO, destination.Text());
}

void ZKFL_FileServices::DeleteFileA(const ZKST_String& name) {
  // unlink removes files only, never a directory.
  while (::unlink(name.c_str()) == 0) {
  }
}

// Opens the file before measuring it, so it must be readable as well as present; failure throws
// instead of returning 0.
uint64_t ZKFL_FileServices::FileSize(const ZKST_String& name) {
  std::FILE* f = std::fopen(name.c_str(), "rb");
  if (!f) FileError(errno, name.Text());
  struct stat st;
  const int rc = ::fstat(::fileno(f), &st);
  const int err = errno;
  std::fclose(f);
  if (rc != 0) FileError(err, name.Text());
  return static_cast<uint64_t>(st.st_size);
}

// Also returns 1 for a directory; a symbolic link whose target is gone gives 0.
long ZKFL_FileServices::FileExists(const ZKST_String& name) { return ::access(name.c_str(), F_OK) == 0 ? 1 : 0; }

// Dropping every incoming carriage return keeps line ends from doubling: "a\nb" and "a\r\nb" both
// become "a\r\nb". Form feeds are dropped too.
void ZKFL_FileServices::XlateString(ZKST_String& result, const ZKST_String& text) {
  std::string r;
  r.reserve(text.Text().size() + 16);
  for (char c : text.Text()) {
    if (c == '\n')
      r += "\r\n";
    else if (c != '\r' && c != '\f')
      r += c;
  }
  result = r;
}

ZKFL_Hash* ZKFL_FileServices::Filename_by_hash(uint32_t hash) {
  std::lock_guard<std::recursive_mutex> guard(FileLock());
  ZKAR_Array& files = HashFiles();
  for (long i = 0; i < files.Count(); ++i) {
    auto* h = static_cast<ZKFL_Hash*>(files.Element(i));
    if (h->Hash() == hash) return h;
  }
  return nullptr;
}

// Search and insertion happen under one hold of the lock, so two threads adding the same name get
// one entry.
ZKFL_Hash* ZKFL_FileServices::AddFilename(const ZKST_String& full_name) {
  std::lock_guard<std::recursive_mutex> guard(FileLock());
  const uint32_t hash = full_name.ComputeHash();
  if (ZKFL_Hash* h = Filename_by_hash(hash)) return h;
  ZKFL_Hash entry(hash, full_name);
  return static_cast<ZKFL_Hash*>(HashFiles().Insert(&entry, 1));
}

long ZKFL_FileServices::FilenameCount() {
  std::lock_guard<std::recursive_mutex> guard(FileLock());
  return HashFiles().Count();
}
