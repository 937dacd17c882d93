#include "krv_repositorylock.h"

#include <unistd.h>

#include <chrono>
#include <ctime>
#include <exception>
#include <fstream>
#include <sstream>
#include <thread>

#include "krv_repositorymgr.h"
#include "plat/server/services.h"
#include "zkdb_connection.h"
#include "zkdb_txn.h"
#include "zkex_exception.h"
#include "zkli_list.h"
#include "zkmm_message.h"
#include "zkst_arg.h"
#include "zkut_wiprouter.h"
#include "zkut_workbench.h"
#include "zkva_int.h"

namespace {

// The advisory lock's key on PostgreSQL: one for every repository run.
constexpr const char* kAdvisoryKey = "1263686732";

std::string HostName() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return "localhost";
  return name;
}

// The state and the start time (clock ticks since boot) of a process, from
// /proc/<pid>/stat; false when there is no such process.
bool ProcessStat(long pid, char& state, std::string& started) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return false;
  const auto close = line.rfind(')');
  if (close == std::string::npos) return false;
  std::istringstream fields(line.substr(close + 1));
  std::string field;
  // Field 3 is the state, field 22 the start time.
  for (int n = 3; n <= 22 && fields >> field; ++n) {
    if (n == 3) state = field.empty() ? '?' : field[0];
    if (n == 22) {
      started = field;
      return true;
    }
  }
  return false;
}

std::string MyStart() {
  char state = 0;
  std::string started;
  ProcessStat(getpid(), state, started);
  return started;
}

std::string Now() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
  return text;
}

struct Holder {
  ZKST_String host;
  ZKVA_Int pid{0};
  ZKST_String started, taken;
  bool found = false;
  std::string Text() const {
    return host.Text() + " process " + std::to_string(static_cast<long>(pid)) + ", since " + taken.Text() + " UTC";
  }
  // Whether the holder may still run: a process of another host is taken
  // to run; one of this host only while the same process (its start time)
  // runs and has not ended (a zombie has).
  bool Alive(const std::string& me, const std::string& myStart) const {
    if (host.Text() != me) return true;
    if (static_cast<long>(pid) == getpid() && started.Text() == myStart) return false;  // a run of ours that ended
    char state = 0;
    std::string start;
    if (!ProcessStat(static_cast<long>(pid), state, start)) return false;
    return start == started.Text() && state != 'Z' && state != 'X';
  }
};

Holder ReadHolder() {
  Holder h;
  ZKDB_ReadOnlyRepositoryTxn t;
  ZKLI_List out(ZKLI_REFERENCE);
  out.Append(&h.host);
  out.Append(&h.pid);
  out.Append(&h.started);
  out.Append(&h.taken);
  h.found = t.Select(ZKST_String("SELECT HOST, PID, STARTED, TAKEN FROM KRV_LOCK WHERE NAME = 'REPOSITORY'"), nullptr,
                     &out) == 7083;
  t.Commit();
  return h;
}

void Execute(const std::string& text, ZKLI_List* binds = nullptr, long* rows = nullptr) {
  ZKDB_ReadWriteRepositoryTxn t;
  t.ExecuteSql(ZKST_String(text), binds, rows);
  t.Commit();
}

long SelectInt(const std::string& text) {
  ZKVA_Int n(-1);
  ZKDB_ReadOnlyRepositoryTxn t;
  ZKLI_List out(ZKLI_REFERENCE);
  out.Append(&n);
  t.Select(ZKST_String(text), nullptr, &out);
  t.Commit();
  return n;
}

// A statement whose failure means "not now" (a table made at the same
// moment by another run, a write that lost to another run's): its messages
// are dropped, the caller tries again.
template <class F>
bool Quietly(F&& f) {
  ZKMM_Message::Save();
  bool ok = true;
  try {
    f();
  } catch (const ZKEX_Exception&) {
    ok = false;
  }
  ZKMM_Message::Restore();
  return ok;
}

}  // namespace

KRV_RepositoryLock::KRV_RepositoryLock() {
  // The connection is open, so its service is known; should the services
  // file have changed since, the lock row serves.
  try {
    const ZKST_String& service = ZKDB_Connection::Repository().Service();
    postgres_ = plat::srv::ResolveService(service.Text()).kind == plat::srv::Service::Kind::Postgresql;
  } catch (const std::exception&) {
    postgres_ = false;
  }
  const long waitSeconds = ZKUT_Workbench::GetEnvInt(ZKST_String("lock_wait"), 60, 0, 86400);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(waitSeconds);
  bool announced = false;
  for (;;) {
    std::string holder;
    if (TryTake(holder)) return;
    if (std::chrono::steady_clock::now() >= deadline) {
      ZKMM_Message* m = ZKMM_Message::NewMessage(26590);
      m->AddArg(ZKST_String(holder));
      m->Signal();
      throw KRVMGR_K_ERROR;
    }
    if (!announced) ZKUT_WipRouter::WipMessage(26589UL, ZKST_Arg(ZKST_String(holder)));
    announced = true;
    KRV_RepositoryMgr::Refresh();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

KRV_RepositoryLock::~KRV_RepositoryLock() {
  try {
    Release();
  } catch (const ZKEX_Exception&) {
    // The run's own outcome is reported; a lock left behind is taken over by
    // the next run (its holder is this process, or a session that ended).
    ZKMM_Message::Purge();
  }
}

bool KRV_RepositoryLock::TryTake(std::string& holder) {
  const std::string me = HostName(), myStart = MyStart();
  if (!postgres_ && !Quietly([] {
        Execute(
            "CREATE TABLE IF NOT EXISTS KRV_LOCK (NAME VARCHAR2(30), HOST VARCHAR2(255), PID INTEGER, "
            "STARTED VARCHAR2(30), TAKEN VARCHAR2(30))");
      })) {
    holder = "?";
    return false;
  }
  ZKST_String host(me), started(myStart), taken(Now());
  ZKVA_Int pid(static_cast<long>(getpid()));
  ZKLI_List binds(ZKLI_REFERENCE);
  binds.Append(&host);
  binds.Append(&pid);
  binds.Append(&started);
  binds.Append(&taken);
  if (postgres_) {
    if (SelectInt(std::string("SELECT CASE WHEN pg_try_advisory_lock(") + kAdvisoryKey +
                  ") THEN 1 ELSE 0 END FROM DUAL") == 1) {
      advisory_ = true;
      return true;
    }
    ZKVA_Int pid(0);
    ZKST_String since("?");
    Quietly([&] {
      ZKDB_ReadOnlyRepositoryTxn t;
      ZKLI_List out(ZKLI_REFERENCE);
      out.Append(&pid);
      out.Append(&since);
      t.Select(ZKST_String(std::string("SELECT l.pid, TO_CHAR(a.backend_start AT TIME ZONE 'UTC', "
                                       "'YYYY-MM-DD HH24:MI:SS') FROM pg_locks l LEFT JOIN pg_stat_activity a "
                                       "ON a.pid = l.pid WHERE l.locktype = 'advisory' AND l.granted AND l.objid = ") +
                           kAdvisoryKey),
               nullptr, &out);
      t.Commit();
    });
    holder = "server process " + std::to_string(static_cast<long>(pid)) + ", since " + since.Text() + " UTC";
    return false;
  }
  // One statement inserts the row only when there is none: of two runs at
  // the same moment one inserts it, the other's write fails or finds it.
  for (int takeOver = 0; takeOver < 2; ++takeOver) {
    long rows = 0;
    const bool wrote = Quietly([&] {
      Execute(
          "INSERT INTO KRV_LOCK (NAME, HOST, PID, STARTED, TAKEN) SELECT 'REPOSITORY', :1, :2, :3, :4 FROM DUAL "
          "WHERE NOT EXISTS (SELECT 1 FROM KRV_LOCK WHERE NAME = 'REPOSITORY')",
          &binds, &rows);
    });
    if (wrote && rows == 1) {
      row_ = true;
      return true;
    }
    Holder h;
    if (!Quietly([&] { h = ReadHolder(); }) || !h.found) {
      holder = "?";
      return false;
    }
    holder = h.Text();
    if (h.Alive(me, myStart)) return false;
    // The holder ended without giving the lock back: its row goes, if it is
    // still the same one.
    ZKLI_List gone(ZKLI_REFERENCE);
    gone.Append(&h.host);
    gone.Append(&h.pid);
    gone.Append(&h.started);
    if (!Quietly([&] {
          Execute("DELETE FROM KRV_LOCK WHERE NAME = 'REPOSITORY' AND HOST = :1 AND PID = :2 AND STARTED = :3", &gone);
        }))
      return false;
  }
  return false;
}

void KRV_RepositoryLock::Release() {
  if (row_) {
    row_ = false;
    ZKST_String host(HostName()), started(MyStart());
    ZKVA_Int pid(static_cast<long>(getpid()));
    ZKLI_List binds(ZKLI_REFERENCE);
    binds.Append(&host);
    binds.Append(&pid);
    binds.Append(&started);
    Execute("DELETE FROM KRV_LOCK WHERE NAME = 'REPOSITORY' AND HOST = :1 AND PID = :2 AND STARTED = :3", &binds);
  }
  if (advisory_) {
    advisory_ = false;
    SelectInt(std::string("SELECT CASE WHEN pg_advisory_unlock(") + kAdvisoryKey + ") THEN 1 ELSE 0 END FROM DUAL");
  }
}
