#include "plat/console/backupts.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <stdexcept>

#include "plat/server/database.h"
#include "plat/server/servererror.h"
#include "plat/server/serversession.h"
#include "plat/server/simulator.h"
#include "toolinput.h"

extern char** environ;

namespace plat::console::backupts {

namespace {

struct Failed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string Errno(int e) { return std::strerror(e); }

std::string RealPath(const std::string& p) {
  char buf[PATH_MAX];
  if (!realpath(p.c_str(), buf)) return {};
  return buf;
}

// The job's folders: the client home and those of $TAMBER_COPY_FOLDERS.
std::vector<std::string> AllowedFolders() {
  std::vector<std::string> roots;
  if (const char* home = std::getenv("TAMBER_HOME"); home && *home) roots.push_back(home);
  if (const char* more = std::getenv("TAMBER_COPY_FOLDERS")) {
    std::string s = more;
    size_t start = 0;
    while (start <= s.size()) {
      const size_t end = std::min(s.find(':', start), s.size());
      if (end > start) roots.push_back(s.substr(start, end - start));
      start = end + 1;
    }
  }
  std::vector<std::string> real;
  for (const std::string& r : roots)
    if (std::string p = RealPath(r); !p.empty()) real.push_back(p);
  return real;
}

// The folder, resolved, when it lies inside one of the job's folders.
std::string ConfinedFolder(const std::string& folder, const char* what) {
  const std::string real = RealPath(folder);
  struct stat st {};
  if (real.empty() || stat(real.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    throw Failed(std::string("the ") + what + " \"" + folder + "\" is not a folder that exists");
  for (const std::string& root : AllowedFolders())
    if (real == root || real.compare(0, root.size() + 1, root + "/") == 0) return real;
  throw Failed(std::string("the ") + what + " \"" + folder + "\" is outside the job's folders");
}

std::string BaseName(const std::string& name) {
  const size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// A source file, open for reading, with its size when opened.
struct Source {
  std::string name, path;
  int fd = -1;
  off_t size = 0;
  ~Source() {
    if (fd >= 0) close(fd);
  }
};

// Copies the whole source to fd; the source must still be there, and of its
// size, at the end.
off_t CopyInto(Source& s, int fd) {
  off_t done = 0;
  std::unique_ptr<char[]> buf;
  bool plain = false;
  while (done < s.size) {
    ssize_t n = -1;
    if (!plain) {
      n = copy_file_range(s.fd, nullptr, fd, nullptr, size_t(std::min<off_t>(s.size - done, 64 << 20)), 0);
      if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
        plain = true;
        continue;
      }
    } else {
      if (!buf) buf.reset(new char[1 << 20]);
      n = read(s.fd, buf.get(), size_t(std::min<off_t>(s.size - done, 1 << 20)));
      if (n > 0) {
        ssize_t off = 0;
        while (off < n) {
          const ssize_t w = write(fd, buf.get() + off, size_t(n - off));
          if (w < 0 && errno == EINTR) continue;
          if (w <= 0) throw Failed("the copy of " + s.name + " could not be written: " + Errno(w < 0 ? errno : ENOSPC));
          off += w;
        }
      }
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw Failed("the copy of " + s.name + " failed: " + Errno(errno));
    if (n == 0) break;
    done += n;
  }
  struct stat st {};
  if (fstat(s.fd, &st) != 0 || st.st_nlink == 0) throw Failed("the file of " + s.name + " disappeared during the copy");
  if (done != s.size || st.st_size != s.size)
    throw Failed("the file of " + s.name + " changed its size during the copy");
  return done;
}

bool WriteAll(int fd, const std::string& bytes) {
  size_t off = 0;
  while (off < bytes.size()) {
    const ssize_t w = write(fd, bytes.data() + off, bytes.size() - off);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    off += size_t(w);
  }
  return true;
}

// The files written so far under temporary names; those left when the job
// ends are removed.
class Written {
 public:
  explicit Written(int dir) : dir_(dir) {}
  ~Written() {
    for (const std::string& t : temps_) unlinkat(dir_, t.c_str(), 0);
  }
  int Create(std::string* name) {
    for (int i = 0; i < 100; ++i) {
      const std::string t =
          ".backupts-" + std::to_string(getpid()) + "-" + std::to_string(temps_.size()) + "-" + std::to_string(i);
      const int fd = openat(dir_, t.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd >= 0) {
        temps_.push_back(t);
        *name = t;
        return fd;
      }
      if (errno != EEXIST) throw Failed("no file can be written in the destination: " + Errno(errno));
    }
    throw Failed("no free temporary name in the destination");
  }
  // Gives every copy its name.
  void Commit(const std::vector<std::string>& finals) {
    for (size_t i = 0; i < temps_.size(); ++i) {
      fchmodat(dir_, temps_[i].c_str(), 0640, 0);
      if (renameat(dir_, temps_[i].c_str(), dir_, finals[i].c_str()) != 0)
        throw Failed("the copy " + finals[i] + " could not be given its name: " + Errno(errno));
    }
    temps_.clear();
    fsync(dir_);
  }

 private:
  int dir_;
  std::vector<std::string> temps_;
};

struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) close(fd);
  }
};

// The copies are left to the system's writing as cp leaves them (a copy the
// system cannot write still fails here, at its close).
void Close(int fd, const std::string& what) {
  if (close(fd) != 0) throw Failed("the copy of " + what + " could not be written: " + Errno(errno));
}

std::string CopyToDirectory(std::vector<std::unique_ptr<Source>>& sources, const std::string& folder) {
  const std::string real = ConfinedFolder(folder, "destination");
  std::vector<std::string> finals;
  std::set<std::string> seen;
  for (const auto& s : sources) {
    const std::string b = BaseName(s->name);
    if (b.empty() || !seen.insert(b).second)
      throw Failed("two datafiles would be copied to the same name " + b + " in the destination");
    finals.push_back(b);
  }
  Fd dir;
  dir.fd = open(real.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir.fd < 0) throw Failed("the destination \"" + folder + "\" cannot be opened: " + Errno(errno));
  Written written(dir.fd);
  std::string report;
  off_t total = 0;
  for (size_t i = 0; i < sources.size(); ++i) {
    std::string temp;
    const int fd = written.Create(&temp);
    off_t n = 0;
    try {
      n = CopyInto(*sources[i], fd);
      Close(fd, sources[i]->name);
    } catch (...) {
      close(fd);
      throw;
    }
    total += n;
    report += "Copied " + sources[i]->name + " to " + real + "/" + finals[i] + " (" + std::to_string(n) + " bytes)\n";
  }
  written.Commit(finals);
  return report + "The backup is complete: " + std::to_string(sources.size()) + " files, " + std::to_string(total) +
         " bytes.\n";
}

std::string CopyToTape(std::vector<std::unique_ptr<Source>>& sources, const std::string& tape) {
  const size_t slash = tape.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : tape.substr(0, slash));
  const std::string file = tape.substr(slash == std::string::npos ? 0 : slash + 1);
  if (file.empty() || file == "." || file == "..") throw Failed("the tape \"" + tape + "\" is not a file name");
  const std::string real = ConfinedFolder(folder, "tape's folder");
  Fd dir;
  dir.fd = open(real.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir.fd < 0) throw Failed("the tape's folder cannot be opened: " + Errno(errno));
  Written written(dir.fd);
  std::string temp;
  const int fd = written.Create(&temp);
  off_t total = 0;
  try {
    for (auto& s : sources) {
      const std::string head = std::to_string(s->name.size()) + " " + std::to_string(s->size) + "\n" + s->name;
      if (!WriteAll(fd, head)) throw Failed("the tape could not be written: " + Errno(errno));
      total += CopyInto(*s, fd);
    }
    Close(fd, "the tape");
  } catch (...) {
    close(fd);
    throw;
  }
  written.Commit({file});
  return "Copied " + std::to_string(sources.size()) + " files (" + std::to_string(total) + " bytes) to the tape " +
         real + "/" + file + "\nThe backup is complete.\n";
}

// The command's words, each "%s" replaced by the path.
std::vector<std::string> CommandWords(const std::string& command, const std::string& path) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < command.size()) {
    while (i < command.size() && (command[i] == ' ' || command[i] == '\t')) ++i;
    if (i >= command.size()) break;
    size_t j = i;
    while (j < command.size() && command[j] != ' ' && command[j] != '\t') ++j;
    std::string w = command.substr(i, j - i);
    for (size_t at = w.find("%s"); at != std::string::npos; at = w.find("%s", at + path.size())) w.replace(at, 2, path);
    words.push_back(w);
    i = j;
  }
  return words;
}

std::string CopyUsingCommand(std::vector<std::unique_ptr<Source>>& sources, const std::string& command) {
  if (command.find("%s") == std::string::npos) throw Failed("the copy command holds no %s");
  std::string report;
  for (auto& s : sources) {
    std::vector<std::string> words = CommandWords(command, s->path);
    if (words.empty()) throw Failed("the copy command is empty");
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    std::fflush(stdout);
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
      throw Failed("the copy command " + words[0] + " cannot be started");
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      throw Failed("the copy command failed for " + s->name + " (status " + std::to_string(status) + ")");
    report += "Copied " + s->name + " with the command\n";
  }
  return report + "The backup is complete: " + std::to_string(sources.size()) + " files.\n";
}

std::string Run(const Arguments& a) {
  const std::string &user = a.user, &password = a.password, &service = a.service;
  std::unique_ptr<plat::srv::ServerSession> session;
  try {
    session = plat::srv::ServerSession::Logon(user, password, service);
  } catch (const std::exception& e) {
    throw Failed(std::string("the logon to ") + service + " was refused: " + e.what());
  }
  const std::string& method = a.method;
  const std::string& destination = a.destination;
  std::vector<std::unique_ptr<Source>> sources;
  for (const std::string& file : a.files) {
    auto s = std::make_unique<Source>();
    s->name = file;
    plat::srv::Rows rows;
    session->db().Execute("SELECT count(*) FROM sim_datafile WHERE name = :n", {plat::srv::Bind::Text(":n", s->name)},
                          &rows);
    if (rows.at(0, 0) == "0") throw Failed(s->name + " is not a datafile of the database " + service);
    try {
      s->path = plat::srv::sim::DatafilePath(service, s->name);
    } catch (const std::exception& e) {
      throw Failed(e.what());
    }
    s->fd = open(s->path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (s->fd < 0 || fstat(s->fd, &st) != 0 || !S_ISREG(st.st_mode))
      throw Failed("the file of " + s->name + " cannot be read: " + (s->fd < 0 ? Errno(errno) : "not a file"));
    s->size = st.st_size;
    sources.push_back(std::move(s));
  }
  if (method == "CopyFilesToDirectory") return CopyToDirectory(sources, destination);
  if (method == "CopyFilesToTape") return CopyToTape(sources, destination);
  if (method == "CopyFilesUsingCommand") return CopyUsingCommand(sources, destination);
  throw Failed("the copy method \"" + method + "\" is not known");
}

}  // namespace

Arguments ReadArguments(const std::vector<std::string>& argv, const std::string& stdinText) {
  std::vector<std::string> args = argv;
  if (!stdinText.empty() && !ApplyStdinArgs(&args, stdinText))
    throw Failed("the arguments on standard input cannot be read");
  if (args.size() < 7)
    throw Failed("usage: backupts =LOGON =DATABASE-STATE =TABLESPACE-STATE =METHOD =DESTINATION =FILE...");
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i].empty() || args[i][0] != '=') throw Failed("argument " + std::to_string(i) + " does not begin with =");
    args[i].erase(0, 1);
  }
  const std::string& logon = args[1];
  const size_t slash = logon.find('/'), at = logon.rfind('@');
  if (slash == std::string::npos || at == std::string::npos || at < slash)
    throw Failed("the logon is not of the form user/password@service");
  Arguments a;
  a.user = logon.substr(0, slash);
  a.password = logon.substr(slash + 1, at - slash - 1);
  a.service = logon.substr(at + 1);
  a.databaseState = args[2];
  a.tablespaceState = args[3];
  a.method = args[4];
  a.destination = args[5];
  a.files.assign(args.begin() + 6, args.end());
  return a;
}

int Main(const std::vector<std::string>& argv, const std::string& stdinText, std::string* out) {
  try {
    *out = Run(ReadArguments(argv, stdinText));
    return 0;
  } catch (const std::exception& e) {
    *out = std::string("backupts: ") + e.what() + "\nNo backup was made.\n";
    return 1;
  }
}

}  // namespace plat::console::backupts
