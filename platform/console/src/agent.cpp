#include "plat/console/agent.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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

}  // namespace

Agent::Agent(std::string tclsh, std::string agentDir, std::string jobsDir)
    : tclsh_(std::move(tclsh)), agentDir_(std::move(agentDir)), jobsDir_(std::move(jobsDir)) {}

AgentResult Agent::Run(const AgentJob& job) const {
  AgentResult res;
  std::string input;
  Record(&input, "script", job.script);
  Record(&input, "home", job.home);
  Record(&input, "jobs", jobsDir_);
  for (const std::string& f : job.inputs) Record(&input, "input", f);
  for (const auto& [name, value] : job.vars) {
    if (!PlainName(name)) {
      res.output = "Job variable name \"" + name + "\" is not a plain name.";
      return res;
    }
    Record(&input, "var." + name, value);
  }
  input += "end\n";

  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0) {
    res.output = std::string("Cannot start the job: ") + std::strerror(errno);
    return res;
  }
  if (pipe2(out, O_CLOEXEC) != 0) {
    res.output = std::string("Cannot start the job: ") + std::strerror(errno);
    close(in[0]);
    close(in[1]);
    return res;
  }
  const std::string prelude = agentDir_ + "/prelude.tcl";
  pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);  // the whole run (tclsh and its tools) is killed together
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(out[1], 2);
    signal(SIGPIPE, SIG_DFL);
    execlp(tclsh_.c_str(), tclsh_.c_str(), prelude.c_str(), static_cast<char*>(nullptr));
    const char msg[] = "Cannot run the job interpreter.\n";
    (void)!write(2, msg, sizeof msg - 1);
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  if (pid < 0) {
    close(in[1]);
    close(out[0]);
    res.output = std::string("Cannot start the job: ") + std::strerror(errno);
    return res;
  }
  setpgid(pid, pid);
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
  int inFd = in[1];
  const auto deadline = std::chrono::steady_clock::now() + job.limit;
  char buf[8192];
  int outFd = out[0];
  while (outFd >= 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      res.timedOut = true;
      break;
    }
    pollfd fds[2] = {{outFd, POLLIN, 0}, {inFd, POLLOUT, 0}};
    int n = poll(fds, inFd >= 0 ? 2 : 1, int(std::min<long long>(left.count(), 1000)));
    if (n < 0 && errno != EINTR) break;
    if (inFd >= 0 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t w = write(inFd, input.data() + written, input.size() - written);
      if (w > 0) written += size_t(w);
      if (w < 0 && errno != EAGAIN) written = input.size();
      if (written == input.size()) {
        close(inFd);
        inFd = -1;
      }
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      ssize_t r = read(outFd, buf, sizeof buf);
      if (r > 0) {
        res.output.append(buf, size_t(r));
      } else if (r == 0 || errno != EINTR) {
        close(outFd);
        outFd = -1;
      }
    }
  }
  if (inFd >= 0) close(inFd);
  timespec zero{0, 0};
  while (sigtimedwait(&pipeSet, nullptr, &zero) > 0) {
  }
  pthread_sigmask(SIG_SETMASK, &oldSet, nullptr);
  // Overwrites the copy of the secrets that went to the child.
  std::fill(input.begin(), input.end(), '\0');
  if (res.timedOut) kill(-pid, SIGKILL);
  if (outFd >= 0) close(outFd);
  int wst = 0;
  while (waitpid(pid, &wst, 0) < 0 && errno == EINTR) {
  }
  if (!res.timedOut) kill(-pid, SIGKILL);  // tools the script left behind
  if (res.timedOut) {
    res.output += "\nThe job was stopped at its run time limit of " +
                  std::to_string(std::chrono::duration_cast<std::chrono::seconds>(job.limit).count()) + " seconds.";
  } else if (WIFEXITED(wst)) {
    res.exitCode = WEXITSTATUS(wst);
  }
  return res;
}

}  // namespace plat::console
