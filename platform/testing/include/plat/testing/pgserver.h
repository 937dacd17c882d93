// A private PostgreSQL server for the tests: initialised into a temporary
// folder, listening only on a Unix socket there, stopped and removed when the
// test program ends.
#pragma once

#include <string>

namespace plat::testing {

// Writes text into a new file of mode 0600 (owned by uid:gid when uid >= 0);
// false, and nothing left behind, when the name exists or a write fails.
bool WritePrivateFile(const std::string& path, const std::string& text, int uid = -1, int gid = -1);

class PgServer {
 public:
  // The server of this test program, started on first use; null when this
  // machine cannot run one (why() says why).
  static PgServer* Get();
  static const std::string& why();

  // "host=... port=... dbname=postgres" (no user, no password).
  std::string ConnInfo() const;
  const std::string& user() const { return user_; }
  const std::string& password() const { return password_; }

  bool Start();
  bool Stop();  // immediate shutdown: sessions lose their connection

  ~PgServer();

 private:
  PgServer() = default;
  bool Init();
  int Run(const std::string& command) const;

  std::string bin_, dir_, user_ = "tamber", password_;
  bool asOther_ = false;
  int port_ = 0;
};

}  // namespace plat::testing
