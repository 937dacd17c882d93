#include "plat/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

extern char** environ;

namespace plat {

ProcessError::~ProcessError() = default;

namespace {

// argv as the C vector exec wants; the strings stay owned by the caller.
std::vector<char*> CArgv(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) throw ProcessError("cannot start a process: no program given");
  std::vector<char*> v;
  v.reserve(argv.size() + 1);
  for (auto& a : argv) {
    if (a.find('\0') != std::string::npos) throw ProcessError("cannot start \"" + argv[0] + "\": NUL in an argument");
    v.push_back(const_cast<char*>(a.c_str()));
  }
  v.push_back(nullptr);
  return v;
}

std::string StartError(const std::string& program, int err) {
  return "cannot start \"" + program + "\": " + std::strerror(err);
}

class Pipe {
 public:
  Pipe() {
    if (pipe2(fd_, O_CLOEXEC) != 0) throw ProcessError(std::string("cannot create a pipe: ") + std::strerror(errno));
  }
  ~Pipe() {
    Close(0);
    Close(1);
  }
  int operator[](int i) const { return fd_[i]; }
  void Close(int i) {
    if (fd_[i] >= 0) close(fd_[i]);
    fd_[i] = -1;
  }
  // Hands one end over to the caller, who closes it.
  int Take(int i) {
    int fd = fd_[i];
    fd_[i] = -1;
    return fd;
  }

 private:
  int fd_[2] = {-1, -1};
};

// The spawn attributes every child gets: default signal handling and an
// empty signal mask, whatever the caller had.
class SpawnSetup {
 public:
  SpawnSetup() {
    posix_spawnattr_init(&attr_);
    posix_spawn_file_actions_init(&actions_);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr_, &all);
    posix_spawnattr_setsigmask(&attr_, &none);
    posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attr_);
  }
  void Dup(int from, int to) { posix_spawn_file_actions_adddup2(&actions_, from, to); }
  void OpenNull(int to, int flags) { posix_spawn_file_actions_addopen(&actions_, to, "/dev/null", flags, 0); }
  // Every descriptor above the standard three is closed in the child.
  void CloseOthers() { posix_spawn_file_actions_addclosefrom_np(&actions_, 3); }
  // 0 or an errno value.
  int Spawn(pid_t* pid, std::vector<char*>& argv) {
    return posix_spawnp(pid, argv[0], &actions_, &attr_, argv.data(), environ);
  }

 private:
  posix_spawnattr_t attr_;
  posix_spawn_file_actions_t actions_;
};

ProcessResult Wait(pid_t pid, ProcessResult r) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) throw ProcessError(std::string("cannot wait for a process: ") + std::strerror(errno));
  }
  if (WIFEXITED(status)) {
    r.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    r.exitCode = -1;
    r.signal = WTERMSIG(status);
  }
  return r;
}

// Writes input to the child and reads its output and errors until both end,
// all at once so that no pipe fills up and blocks either side.
void Exchange(int in, const std::string* input, int out, int err, ProcessResult& r) {
  // A child that stops reading must not kill us with SIGPIPE: block it on this
  // thread and swallow a pending one afterwards.
  sigset_t pipeSet, old;
  sigemptyset(&pipeSet);
  sigaddset(&pipeSet, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSet, &old);
  size_t written = 0;
  if (in >= 0 && (!input || input->empty())) {
    close(in);
    in = -1;
  }
  char buf[65536];
  while (in >= 0 || out >= 0 || err >= 0) {
    pollfd fds[3];
    int n = 0;
    if (in >= 0) fds[n++] = {in, POLLOUT, 0};
    if (out >= 0) fds[n++] = {out, POLLIN, 0};
    if (err >= 0) fds[n++] = {err, POLLIN, 0};
    if (poll(fds, n, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < n; ++i) {
      if (!fds[i].revents) continue;
      int fd = fds[i].fd;
      if (fd == in) {
        ssize_t w = write(in, input->data() + written, input->size() - written);
        if (w > 0) written += size_t(w);
        if (w < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (w < 0 || written == input->size()) {
          close(in);
          in = -1;
        }
      } else {
        ssize_t got = read(fd, buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
          close(fd);
          (fd == out ? out : err) = -1;
        } else {
          (fd == out ? r.out : r.err).append(buf, size_t(got));
        }
      }
    }
  }
  timespec zero{0, 0};
  while (sigtimedwait(&pipeSet, nullptr, &zero) > 0) {
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

ProcessResult Run(const std::vector<std::string>& argv, const std::optional<std::string>& input, bool capture) {
  std::vector<char*> cargv = CArgv(argv);
  SpawnSetup setup;
  std::optional<Pipe> in, out, err;
  if (capture) {
    if (input && !input->empty()) {
      in.emplace();
      setup.Dup((*in)[0], 0);
    } else {
      setup.OpenNull(0, O_RDONLY);
    }
    out.emplace();
    err.emplace();
    setup.Dup((*out)[1], 1);
    setup.Dup((*err)[1], 2);
  }
  setup.CloseOthers();
  pid_t pid = 0;
  if (int e = setup.Spawn(&pid, cargv)) throw ProcessError(StartError(argv[0], e));
  ProcessResult r;
  if (capture) {
    int inFd = -1;
    if (in) {
      in->Close(0);
      inFd = in->Take(1);
      // Writes must not block, or a child that fills its output while we
      // still write would wait for us as we wait for it.
      fcntl(inFd, F_SETFL, fcntl(inFd, F_GETFL) | O_NONBLOCK);
    }
    out->Close(1);
    err->Close(1);
    Exchange(inFd, input ? &*input : nullptr, out->Take(0), err->Take(0), r);
  }
  return Wait(pid, std::move(r));
}

}  // namespace

pid_t StartProcess(const std::vector<std::string>& argv) {
  std::vector<char*> cargv = CArgv(argv);
  SpawnSetup setup;
  setup.CloseOthers();
  // A short-lived middle process starts the program and ends at once, so the
  // program is adopted by init and never becomes a zombie of ours. It reports
  // the program's pid and the start error through the pipe.
  Pipe report;
  pid_t middle = fork();
  if (middle < 0) throw ProcessError(StartError(argv[0], errno));
  if (middle == 0) {
    pid_t pid = 0;
    int answer[2] = {0, 0};
    answer[1] = setup.Spawn(&pid, cargv);
    answer[0] = static_cast<int>(pid);
    ssize_t w = write(report[1], answer, sizeof answer);
    _exit(w == static_cast<ssize_t>(sizeof answer) ? 0 : 1);
  }
  report.Close(1);
  int answer[2] = {0, 0};
  size_t got = 0;
  while (got < sizeof answer) {
    ssize_t n = read(report[0], reinterpret_cast<char*>(answer) + got, sizeof answer - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += size_t(n);
  }
  Wait(middle, {});
  if (got != sizeof answer) throw ProcessError(StartError(argv[0], EIO));
  if (answer[1] != 0) throw ProcessError(StartError(argv[0], answer[1]));
  return static_cast<pid_t>(answer[0]);
}

ProcessResult RunProcess(const std::vector<std::string>& argv, const std::optional<std::string>& input) {
  return Run(argv, input, true);
}

ProcessResult RunShell(const std::string& command, bool capture) {
  return Run({"/bin/sh", "-c", command}, std::nullopt, capture);
}

}  // namespace plat
