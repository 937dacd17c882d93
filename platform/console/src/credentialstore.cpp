#include "plat/console/credentialstore.h"

#include <plat/keyfile.h>
#include <plat/server/database.h>
#include <sodium.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace plat::console {

using plat::srv::Bind;
using plat::srv::Rows;

CredentialStore::CredentialStore(std::shared_ptr<plat::srv::Database> db, std::string keyFile)
    : db_(std::move(db)), keyFile_(std::move(keyFile)) {
  if (sodium_init() < 0) throw std::runtime_error("the cipher library cannot be initialised");
  db_->Execute(
      "CREATE TABLE IF NOT EXISTS KYB_PREFERRED_CREDENTIALS ("
      " object_type INTEGER NOT NULL, object_name TEXT NOT NULL, username TEXT NOT NULL,"
      " password BLOB NOT NULL, PRIMARY KEY (object_type, object_name))");
}

std::string CredentialStore::DefaultKeyFile() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  std::string base = xdg && *xdg ? xdg : std::string(home ? home : ".") + "/.config";
  return base + "/tamber/console.key";
}

std::string CredentialStore::Key() {
  try {
    return plat::LoadOrCreateKeyFile(keyFile_, crypto_secretbox_KEYBYTES);
  } catch (const plat::KeyFileError& e) {
    throw std::runtime_error(std::string("the console key cannot be used: ") + e.what());
  }
}

std::string CredentialStore::Seal(const std::string& secret) {
  std::string key = Key();
  std::string box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + secret.size(), '\0');
  auto* nonce = reinterpret_cast<unsigned char*>(box.data());
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(secret.data()),
                        secret.size(), nonce, reinterpret_cast<const unsigned char*>(key.data()));
  sodium_memzero(key.data(), key.size());
  return box;
}

std::string CredentialStore::Unseal(const std::string& box) {
  if (box.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
    throw std::runtime_error("the stored credential is damaged");
  std::string key = Key();
  std::string plain(box.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
  const auto* nonce = reinterpret_cast<const unsigned char*>(box.data());
  int rc = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                      nonce + crypto_secretbox_NONCEBYTES, box.size() - crypto_secretbox_NONCEBYTES,
                                      nonce, reinterpret_cast<const unsigned char*>(key.data()));
  sodium_memzero(key.data(), key.size());
  if (rc != 0) throw std::runtime_error("the stored credential cannot be decrypted");
  return plain;
}

void CredentialStore::Set(int type, const std::string& name, const Credential& c) {
  std::string box = Seal(c.password);
  db_->Execute(
      "INSERT OR REPLACE INTO KYB_PREFERRED_CREDENTIALS (object_type, object_name, username, password)"
      " VALUES (:t, :n, :u, :p)",
      {Bind::Int(":t", type), Bind::Text(":n", name), Bind::Text(":u", c.user), Bind::Blob(":p", box)});
}

std::optional<Credential> CredentialStore::Get(int type, const std::string& name) {
  Rows r;
  db_->Execute("SELECT username, password FROM KYB_PREFERRED_CREDENTIALS WHERE object_type = :t AND object_name = :n",
               {Bind::Int(":t", type), Bind::Text(":n", name)}, &r);
  if (r.count() == 0) return std::nullopt;
  return Credential{r.at(0, 0), Unseal(r.at(0, 1))};
}

}  // namespace plat::console
