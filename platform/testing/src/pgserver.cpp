/*
 * Runs one private PostgreSQL server for the whole test program. The first Get calls Init, which
 * finds the programs, makes the folder and runs initdb, and then Start; the server is kept only if
 * both succeed, otherwise g_why holds the reason. Each server command passes through Run, which
 * switches to the postgres account when the tests run as root.
 */
#include "plat/testing/pgserver.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

namespace fs = std::filesystem;

namespace plat::testing {
namespace {

std::string g_why;
std::unique_ptr<PgServer> g_server;
// Stays true after a failure too, so later calls of Get answer null at once instead of trying
// again.
bool g_tried = false;

std::string RandomHex(int n) {
  std::random_device rd;
  static const char hex[] = "0123456789abcdef";
  std::string s;
  for (int i = 0; i < n; ++i) s.push_back(hex[rd() % 16]);
  return s;
}

}  // namespace

bool WritePrivateFile(const std::string& path, const std::string& text, int uid, int gid) {
  // O_EXCL: never write through a name someone else made (a link placed there).
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // The umask can take bits away from the mode given to open, so it is set again on the
  // descriptor. A negative uid leaves the owner as it is.
  bool ok = ::fchmod(fd, 0600) == 0 && (uid < 0 || ::fchown(fd, uid_t(uid), gid_t(gid)) == 0);
  // write may accept only part of the text; the loop goes on from there.
  for (size_t done = 0; ok && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) ok = false;
    else done += size_t(n);
  }
  // close comes first in the expression so that it runs even when ok is already false.
  ok = ::close(fd) == 0 && ok;
  if (!ok) ::unlink(path.c_str());
  return ok;
}

const std::string& PgServer::why() { return g_why; }

PgServer* PgServer::Get() {
  if (!g_tried) {
    g_tried = true;
    std::unique_ptr<PgServer> s(new PgServer);
    if (s->Init() && s->Start()) g_server = std::move(s);
  }
  return g_server.get();
}

// Only the command itself runs as postgres; the log is opened by the calling user's shell. The
// text is not quoted here, so its parts must suit the shell as they are.
int PgServer::Run(const std::string& command) const {
  std::string cmd = asOther_ ? "runuser -u postgres -- " + command : command;
  cmd += " >>" + dir_ + "/commands.log 2>&1";
  return std::system(cmd.c_str());
}

bool PgServer::Init() {
  // The first version with both programs wins: with 14 and 16 installed, 16 is taken.
  for (const char* v : {"15", "16", "14", "13"}) {
    std::string b = std::string("/usr/lib/postgresql/") + v + "/bin";
    if (fs::exists(b + "/initdb") && fs::exists(b + "/pg_ctl")) {
      bin_ = b;
      break;
    }
  }
  if (bin_.empty()) {
    g_why = "the PostgreSQL server programs (initdb, pg_ctl) are not installed";
    return false;
  }
  char tmpl[] = "/tmp/tamber-pg-XXXXXX";
  if (!mkdtemp(tmpl)) {
    g_why = "cannot make a temporary folder for the PostgreSQL server";
    return false;
  }
  dir_ = tmpl;
  ::chmod(dir_.c_str(), 0755);
  if (::geteuid() == 0) {
    // The server refuses to run as root: it runs as the postgres account.
    struct passwd* pw = ::getpwnam("postgres");
    if (!pw) {
      g_why = "running as root and there is no postgres account to run the server";
      return false;
    }
    // initdb creates the data folder in here as postgres, so that account must own it.
    if (::chown(dir_.c_str(), pw->pw_uid, pw->pw_gid) != 0) {
      g_why = "cannot hand the server folder to the postgres account";
      return false;
    }
    asOther_ = true;
  }
  password_ = RandomHex(24);
  // Readable by the server's account alone, for as long as initdb needs it.
  int uid = -1, gid = -1;
  if (asOther_) {
    struct passwd* pw = ::getpwnam("postgres");
    uid = int(pw->pw_uid), gid = int(pw->pw_gid);
  }
  if (!WritePrivateFile(dir_ + "/pwfile", password_ + "\n", uid, gid)) {
    g_why = "cannot write the server's password file";
    return false;
  }
  // Gives 20000 to 39999; pid 45678 gives 25678. Without TCP the number only names the socket file
  // inside dir_.
  port_ = 20000 + static_cast<int>(::getpid() % 20000);
  std::string init = bin_ + "/initdb -D " + dir_ + "/data -U " + user_ + " -A scram-sha-256 --pwfile=" + dir_ +
                     "/pwfile -E UTF8 --locale=C";
  if (Run(init) != 0) {
    g_why = "initdb failed (see " + dir_ + "/commands.log)";
    return false;
  }
  fs::remove(dir_ + "/pwfile");
  return true;
}

// -w waits up to 60 seconds for the server to be ready. Data folder and port outlast Stop, so a
// server started again has the same ConnInfo.
bool PgServer::Start() {
  std::string cmd = bin_ + "/pg_ctl -D " + dir_ + "/data -w -t 60 -l " + dir_ + "/server.log -o \"-k " + dir_ +
                    " -c listen_addresses='' -p " + std::to_string(port_) + "\" start";
  if (Run(cmd) != 0) {
    g_why = "the PostgreSQL server did not start (see " + dir_ + "/server.log)";
    return false;
  }
  return true;
}

bool PgServer::Stop() { return Run(bin_ + "/pg_ctl -D " + dir_ + "/data -m immediate -w -t 60 stop") == 0; }

std::string PgServer::ConnInfo() const {
  return "host=" + dir_ + " port=" + std::to_string(port_) + " dbname=postgres";
}

// The server has to end before its files are removed; the error code keeps remove_all from
// throwing out of a destructor.
PgServer::~PgServer() {
  Stop();
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

namespace {
// Stops the server when the program ends.
struct Reaper {
  // g_reaper is defined after g_server and so destroyed before it, which means the pointer is
  // still valid here.
  ~Reaper() { g_server.reset(); }
} g_reaper;
}  // namespace

}  // namespace plat::testing
