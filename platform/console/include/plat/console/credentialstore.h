// Preferred credentials of the console's objects, kept in the repository.
// Passwords are stored encrypted (authenticated cipher, per-installation key
// in a file of mode 0600); they are decrypted only when asked for.
#pragma once

#include "plat/api.h"

#include <memory>
#include <optional>
#include <string>

namespace plat::srv {
class Database;
}

namespace plat::console {

struct PLAT_API Credential {
  std::string user, password;
};

class PLAT_API CredentialStore {
 public:
  // keyFile is created (0600, random) when missing.
  CredentialStore(std::shared_ptr<plat::srv::Database> db, std::string keyFile);
  void Set(int objectType, const std::string& objectName, const Credential& c);
  // nullopt when none is stored; throws std::runtime_error when the stored
  // password cannot be decrypted (a damaged row or another key).
  std::optional<Credential> Get(int objectType, const std::string& objectName);

  // Encrypts a secret with the installation's key, and back; Unseal throws
  // std::runtime_error for a damaged box or another key.
  std::string Seal(const std::string& secret);
  std::string Unseal(const std::string& box);

  // The default key file: $XDG_CONFIG_HOME/tamber/console.key.
  static std::string DefaultKeyFile();

 private:
  std::string Key();
  std::shared_ptr<plat::srv::Database> db_;
  std::string keyFile_;
};

}  // namespace plat::console
