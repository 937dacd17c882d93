// libFuzzer target for a user's statement text as the simulated server takes
// it: the names resolved into the user's schema and the statement prepared
// (never run) under the user's checks, as an ordinary user and as an
// administrator. A statement is prepared or refused with the server's error;
// the checks end with every statement, and the server's own statements pass
// afterwards.
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "plat/server/database.h"
#include "plat/server/servererror.h"
#include "plat/server/serversession.h"
#include "plat/server/services.h"
#include "plat/server/simulator.h"
#include "plat/server/statementcheck.h"
#include "plat/testing/fuzzscratch.h"

namespace fs = std::filesystem;
using namespace plat::srv;

namespace {

struct Sessions {
  std::unique_ptr<ServerSession> user, admin;
};

Sessions& Get() {
  static Sessions s = [] {
    const std::string& dir = plat::testing::FuzzScratch("stmtfuzz");
    std::ofstream(dir + "/services") << "DEMO = sqlite:demo.db\n";
    setenv("TAMBER_SERVICES", (dir + "/services").c_str(), 1);
    setenv("HOME", dir.c_str(), 1);
    Sessions x;
    x.admin = ServerSession::Logon("SYSTEM", sim::DemoPassword(), "DEMO");
    x.user = ServerSession::Logon("KYBOPER", sim::DemoPassword(), "DEMO");
    return x;
  }();
  return s;
}

void Prepare(ServerSession& s, const std::string& text) {
  Database& db = s.db();
  sqlite3* conn = db.Connection();
  StatementCheck& check = db.Check();
  sqlite3_stmt* st = nullptr;
  {
    StatementCheck::Scope scope(check, s, text);
    const std::string resolved = check.Resolve(text);
    sqlite3_prepare_v2(conn, resolved.data(), int(resolved.size()), &st, nullptr);
  }
  sqlite3_finalize(st);
  if (check.active()) abort();  // the user's checks outlived the statement
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return -1;
  Sessions& s = Get();
  const std::string text(reinterpret_cast<const char*>(data), size);
  Prepare(*s.user, text);
  Prepare(*s.admin, text);
  Rows r;
  s.admin->db().Execute("SELECT count(*) FROM sim_user", {}, &r);  // the server's own statement still runs
  if (r.at(0, 0) == "0") abort();
  return 0;
}
