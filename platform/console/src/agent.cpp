#include "plat/console/agent.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace plat::console {
namespace {

// One record of the prelude's input: "name length\n" then the bytes and "\n".
void Record(std::string* out, const std::string& name, const std::string& value) {
  out->append(name).append(" ").append(std::to_string(value.size())).append("\n").append(value).append("\n");
}

bool PlainName(const std::string& n) {
  if (n.empty()) return false;
  for (char c : n)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

// The keeper's descriptors after it has set itself up.
constexpr int kJobIn = 3, kJobOut = 4, kControl = 5, kStatus = 6;

void CloseFrom(int first) {
#ifdef SYS_close_range
  if (syscall(SYS_close_range, unsigned(first), ~0U, 0) == 0) return;
#endif
  for (int fd = first; fd < 4096; ++fd) close(fd);
}

void WaitFor(pid_t pid, int* wst) {
  while (waitpid(pid, wst, 0) < 0 && errno == EINTR) {
  }
}

// Ends and reaps every remaining child of the keeper: what the job left
// behind comes to the keeper (its subreaper) when its parent ends. Only
// async-signal-safe calls: the keeper is a fork of a threaded process.
void EndDescendants() {
  int idle = 0;
  for (;;) {
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    char buf[4096];
    ssize_t n = -1;
    int fd = open("/proc/thread-self/children", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      n = read(fd, buf, sizeof buf - 1);
      close(fd);
    }
    if (n < 0) return;  // no list of children: nothing more can be done
    bool any = false;
    long pid = 0;
    for (ssize_t i = 0; i < n; ++i) {  // "pid pid ... ": only numbers ended by a space count
      if (buf[i] >= '0' && buf[i] <= '9') {
        pid = pid * 10 + (buf[i] - '0');
      } else {
        if (buf[i] == ' ' && pid > 0) {
          kill(pid_t(-pid), SIGKILL);  // its group, when it leads one
          kill(pid_t(pid), SIGKILL);
          any = true;
        }
        pid = 0;
      }
    }
    if (!any) {
      if (waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD) return;
      if (++idle > 500) return;  // a child that is never listed: give up after about 5 s
      timespec pause{0, 10 * 1000 * 1000};
      nanosleep(&pause, nullptr);
      continue;
    }
    int st = 0;
    if (waitpid(-1, &st, 0) < 0 && errno == ECHILD) return;
  }
}

void WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t w = write(fd, p, size);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w;
    size -= size_t(w);
  }
}

// The keeper: starts tclsh in a process group of its own, waits for its end
// or for the word of the agent (the control pipe closing: the run limit, a
// cancel, or the agent's process ending), then ends whatever is left and
// reports tclsh's wait status on the status pipe: {stopped, status}.
[[noreturn]] void Keeper(int fds[4], const char* file, char* const* argv) {
  for (int i = 0; i < 4; ++i) fds[i] = fcntl(fds[i], F_DUPFD, 64);
  for (int i = 0; i < 4; ++i) dup2(fds[i], kJobIn + i);
  CloseFrom(kStatus + 1);
  signal(SIGPIPE, SIG_IGN);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  int32_t report[2] = {0, 0};
  pid_t job = fork();
  if (job == 0) {
    setpgid(0, 0);  // the run's tools are killed together
    dup2(kJobIn, 0);
    dup2(kJobOut, 1);
    dup2(kJobOut, 2);
    CloseFrom(3);
    signal(SIGPIPE, SIG_DFL);
    execvp(file, argv);
    const char msg[] = "Cannot run the job interpreter.\n";
    (void)!write(2, msg, sizeof msg - 1);
    _exit(127);
  }
  close(kJobIn);
  close(kJobOut);
  if (job < 0) {
    report[0] = 2;
    WriteAll(kStatus, report, sizeof report);
    _exit(1);
  }
  setpgid(job, job);
  int pidfd = int(syscall(SYS_pidfd_open, job, 0));
  int wst = 0;
  for (;;) {
    pollfd p[2] = {{kControl, POLLIN, 0}, {pidfd, POLLIN, 0}};
    int n = poll(p, pidfd >= 0 ? 2 : 1, pidfd >= 0 ? -1 : 20);
    if (n < 0 && errno != EINTR) break;
    if (p[0].revents) {  // the agent's word: end the run
      kill(-job, SIGKILL);
      WaitFor(job, &wst);
      report[0] = 1;
      break;
    }
    if (pidfd >= 0 ? (p[1].revents != 0) : (waitpid(job, &wst, WNOHANG) == job)) {
      if (pidfd >= 0) WaitFor(job, &wst);
      break;
    }
  }
  kill(-job, SIGKILL);
  EndDescendants();
  report[1] = wst;
  WriteAll(kStatus, report, sizeof report);
  _exit(0);
}

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The end of the text without a UTF-8 character that its last bytes begin
// but do not complete.
size_t CompleteEnd(const std::string& text) {
  size_t lead = text.size();
  while (lead > 0 && text.size() - lead < 4 && IsContinuation(text[lead - 1])) --lead;
  if (lead == 0) return text.size();
  const unsigned char c = static_cast<unsigned char>(text[lead - 1]);
  const size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  return text.size() - (lead - 1) < length ? lead - 1 : text.size();
}

// The job output within a bound: the first half as it came, the last half
// in a ring, and a count of what fell between.
class BoundedOutput {
 public:
  explicit BoundedOutput(size_t limit) : headLimit_(limit / 2), ring_(limit - limit / 2) {}
  void Append(const char* p, size_t n) {
    size_t h = std::min(n, headLimit_ - head_.size());
    head_.append(p, h);
    p += h;
    n -= h;
    if (n == 0) return;
    if (ring_.empty()) {
      dropped_ += n;
      return;
    }
    if (n >= ring_.size()) {  // only the end of this piece stays
      dropped_ += filled_ + n - ring_.size();
      p += n - ring_.size();
      n = ring_.size();
      filled_ = 0;
      start_ = 0;
    }
    for (size_t i = 0; i < n; ++i) {
      if (filled_ == ring_.size()) {
        start_ = (start_ + 1) % ring_.size();
        --filled_;
        ++dropped_;
      }
      ring_[(start_ + filled_) % ring_.size()] = p[i];
      ++filled_;
    }
  }
  // The text kept; *cuts gets where it was cut when something was left out.
  // A cut falls between UTF-8 characters: the bytes of a character the cut
  // would split are left out with the rest.
  std::string Text(size_t* omitted, std::vector<size_t>* cuts) const {
    std::string out = head_;
    std::string tail;
    for (size_t i = 0; i < filled_; ++i) tail.push_back(ring_[(start_ + i) % ring_.size()]);
    size_t dropped = dropped_;
    if (dropped > 0) {
      const size_t end = CompleteEnd(out);
      dropped += out.size() - end;
      out.resize(end);
      size_t begin = 0;
      while (begin < tail.size() && begin < 3 && IsContinuation(tail[begin])) ++begin;
      dropped += begin;
      tail.erase(0, begin);
    }
    *omitted = dropped;
    if (dropped > 0) {
      cuts->push_back(out.size());
      if (!out.empty() && out.back() != '\n') out += '\n';
      out += "[... " + std::to_string(dropped) + " bytes of output were left out ...]\n";
      cuts->push_back(out.size());
    }
    return out + tail;
  }

 private:
  size_t headLimit_;
  std::string head_;
  std::vector<char> ring_;
  size_t start_ = 0, filled_ = 0, dropped_ = 0;
};

}  // namespace

Agent::Agent(std::string tclsh, std::string agentDir, std::string jobsDir)
    : tclsh_(std::move(tclsh)), agentDir_(std::move(agentDir)), jobsDir_(std::move(jobsDir)) {}

bool Agent::Input(const AgentJob& job, std::string* input, std::string* error) const {
  input->clear();
  Record(input, "script", job.script);
  Record(input, "home", job.home);
  Record(input, "jobs", jobsDir_);
  for (const std::string& f : job.inputs) Record(input, "input", f);
  for (const auto& [name, value] : job.vars) {
    if (!PlainName(name)) {
      *error = "Job variable name \"" + name + "\" is not a plain name.";
      input->clear();
      return false;
    }
    Record(input, "var." + name, value);
  }
  *input += "end\n";
  return true;
}

AgentResult Agent::Run(const AgentJob& job) const {
  AgentResult res;
  std::string input;
  if (!Input(job, &input, &res.output)) return res;

  // in: the prelude's input; out: the job output; ctl: closed to end the
  // run; st: the keeper's report.
  int in[2] = {-1, -1}, out[2] = {-1, -1}, ctl[2] = {-1, -1}, st[2] = {-1, -1};
  auto closeAll = [&] {
    for (int* p : {in, out, ctl, st})
      for (int i = 0; i < 2; ++i)
        if (p[i] >= 0) close(p[i]);
  };
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(ctl, O_CLOEXEC) != 0 ||
      pipe2(st, O_CLOEXEC) != 0) {
    res.output = std::string("Cannot start the job: ") + std::strerror(errno);
    closeAll();
    return res;
  }
  const std::string prelude = agentDir_ + "/prelude.tcl";
  char* argv[] = {const_cast<char*>(tclsh_.c_str()), const_cast<char*>(prelude.c_str()), nullptr};
  int keeperFds[4] = {in[0], out[1], ctl[0], st[1]};
  pid_t keeper = fork();
  if (keeper == 0) Keeper(keeperFds, tclsh_.c_str(), argv);
  for (int* fd : {&in[0], &out[1], &ctl[0], &st[1]}) {
    close(*fd);
    *fd = -1;
  }
  if (keeper < 0) {
    res.output = std::string("Cannot start the job: ") + std::strerror(errno);
    closeAll();
    return res;
  }
  res.started = true;

  // Writes the input while reading the output, so neither side blocks. A
  // child that exits before reading must not end this process: SIGPIPE is
  // held back on this thread while writing and dropped afterwards.
  sigset_t pipeSet, oldSet;
  sigemptyset(&pipeSet);
  sigaddset(&pipeSet, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSet, &oldSet);
  fcntl(in[1], F_SETFL, O_NONBLOCK);
  size_t written = 0;
  const auto deadline = std::chrono::steady_clock::now() + job.limit;
  // Once the keeper was told to end the run, it has this long to report.
  std::optional<std::chrono::steady_clock::time_point> grace;
  BoundedOutput output(job.outputLimit);
  int32_t report[2] = {0, 0};
  size_t reportGot = 0;
  bool reported = false;
  char buf[8192];
  auto endRun = [&] {
    if (ctl[1] >= 0) close(ctl[1]);
    ctl[1] = -1;
    if (!grace) grace = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  };
  while (out[0] >= 0 || !reported) {
    const auto now = std::chrono::steady_clock::now();
    if (grace && now >= *grace) break;
    if (!grace && now >= deadline) {
      res.timedOut = true;
      endRun();
    } else if (!grace && job.cancel && job.cancel->load()) {
      res.cancelled = true;
      endRun();
    }
    auto until = grace ? *grace : deadline;
    long long wait = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count() + 1;
    wait = std::clamp<long long>(wait, 0, job.cancel ? 100 : 1000);
    pollfd fds[3] = {{out[0], POLLIN, 0}, {st[0], POLLIN, 0}, {in[1], POLLOUT, 0}};
    int n = poll(fds, 3, int(wait));
    if (n < 0 && errno != EINTR) break;
    if (n <= 0) continue;
    if (in[1] >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t w = write(in[1], input.data() + written, input.size() - written);
      if (w > 0) written += size_t(w);
      if (w < 0 && errno != EAGAIN) written = input.size();
      if (written == input.size()) {
        close(in[1]);
        in[1] = -1;
      }
    }
    if (out[0] >= 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
      ssize_t r = read(out[0], buf, sizeof buf);
      if (r > 0) {
        output.Append(buf, size_t(r));
      } else if (r == 0 || errno != EINTR) {
        close(out[0]);
        out[0] = -1;
      }
    }
    if (st[0] >= 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
      ssize_t r = read(st[0], reinterpret_cast<char*>(report) + reportGot, sizeof report - reportGot);
      if (r > 0) reportGot += size_t(r);
      if (r == 0 || (r < 0 && errno != EINTR) || reportGot == sizeof report) {
        close(st[0]);
        st[0] = -1;
        reported = true;
        // tclsh has ended and the keeper has ended what it left: the rest of
        // the output is what the pipe still holds.
        if (out[0] >= 0 && !grace) grace = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      }
    }
  }
  timespec zero{0, 0};
  while (sigtimedwait(&pipeSet, nullptr, &zero) > 0) {
  }
  pthread_sigmask(SIG_SETMASK, &oldSet, nullptr);
  // Overwrites the copy of the secrets that went to the child.
  std::fill(input.begin(), input.end(), '\0');
  closeAll();  // the keeper, if still there, ends the run
  int kst = 0;
  WaitFor(keeper, &kst);
  res.output = output.Text(&res.omitted, &res.cuts);
  const bool complete = reportGot == sizeof report;
  if (res.timedOut) {
    res.output += "\nThe job was stopped at its run time limit of " +
                  std::to_string(std::chrono::duration_cast<std::chrono::seconds>(job.limit).count()) + " seconds.";
  } else if (res.cancelled) {
    res.output += "\nThe job was stopped because the console stopped.";
  } else if (!complete || report[0] == 2) {
    res.output += "\nThe job's interpreter could not be watched to its end.";
  } else if (WIFEXITED(report[1])) {
    res.exitCode = WEXITSTATUS(report[1]);
  }
  return res;
}

}  // namespace plat::console
