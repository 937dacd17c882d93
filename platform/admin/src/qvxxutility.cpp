/*
 * Gives the admin code registry lookups, resource registration, and encryption of texts with a key
 * kept in a file. InitializeEncryption must succeed first: it loads the key and context into the
 * one process-wide Cipher, and EncryptString and DecryptString use them under its mutex, failing
 * until then. A text can be decrypted only with the key and context it was encrypted with.
 */
#include "plat/admin/qvxxutility.h"

#include "plat/clienthome.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

#include "plat/keyfile.h"
#include "plat/registry.h"
#include "plat/ui/resourcechain.h"
#include "plat/ui/trace.h"

namespace {
constexpr size_t kKeyBytes = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
constexpr size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr size_t kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;

struct Cipher {
  std::mutex mu;
  bool ready = false;
  unsigned char key[kKeyBytes];
  std::string context;
};
Cipher& TheCipher() {
  static Cipher c;
  return c;
}

std::string ConfigDir() {
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return std::string(x) + "/tamber";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.config/tamber";
  return "/tmp/tamber";
}

bool Fail(const std::string& why) {
  plat::ui::Trace("QvxxUtility::InitializeEncryption: " + why);
  return false;
}

// Reads the key file, or creates it (exclusively, mode 0600) when it is absent.
bool LoadOrCreateKey(const std::string& path, unsigned char* key) {
  try {
    std::string bytes = plat::LoadOrCreateKeyFile(path, kKeyBytes);
    std::memcpy(key, bytes.data(), kKeyBytes);
    sodium_memzero(bytes.data(), bytes.size());
    return true;
  } catch (const plat::KeyFileError& e) {
    return Fail(e.what());
  }
}
}  // namespace

BOOL QvxxUtility::GetRegistryStr(LPCTSTR wholePath, CString& value) {
  value.Empty();
  if (!wholePath) return FALSE;
  std::string path(wholePath);
  plat::reg::Root root = plat::reg::Root::ClassesRoot;
  size_t slash = path.find('\\');
  if (slash != std::string::npos) {
    // A first part that names no known root stays in the path, which is then looked up under
    // ClassesRoot.
    if (auto r = plat::reg::ParseRoot(path.substr(0, slash))) {
      root = *r;
      path = path.substr(slash + 1);
    }
  }
  try {
    // The last part is tried as a value name first, then as a key with a default value: for "A\B"
    // that is value B of key A, then the default value of key A\B.
    size_t last = path.rfind('\\');
    if (last != std::string::npos) {
      if (auto v = plat::reg::QueryString(root, path.substr(0, last), path.substr(last + 1))) {
        value = *v;
        return TRUE;
      }
    }
    if (auto v = plat::reg::QueryString(root, path, "")) {
      value = *v;
      return TRUE;
    }
  } catch (const std::exception& e) {
    plat::ui::Trace(std::string("QvxxUtility::GetRegistryStr: ") + e.what());
  }
  return FALSE;
}

CString QvxxUtility::GetTamberHome() { return CString(plat::ClientHome()); }

BOOL QvxxUtility::RegisterResource(LPCTSTR libraryName) {
  if (!libraryName) return FALSE;
  try {
    if (plat::ui::RegisterResourceLibrary(libraryName)) return TRUE;
    plat::ui::Trace(std::string("QvxxUtility::RegisterResource: no resource library \"") + libraryName + "\"");
  } catch (const std::exception& e) {
    plat::ui::Trace(std::string("QvxxUtility::RegisterResource: ") + e.what());
  }
  return FALSE;
}

std::string QvxxUtility::KeyFilePath() {
  try {
    if (auto v = plat::reg::QueryString(plat::reg::Root::LocalMachine, "SOFTWARE\\TAMBER", "PASSWORD_KEY_FILE");
        v && !v->empty())
      return *v;
  } catch (const std::exception&) {
  }
  return ConfigDir() + "/password.key";
}

BOOL QvxxUtility::InitializeEncryption(LPCTSTR context) {
  if (sodium_init() < 0) return Fail("the cipher library cannot start");
  Cipher& c = TheCipher();
  std::lock_guard<std::mutex> g(c.mu);
  // Cleared first, so a failed repeat call leaves the cipher off rather than running on the old
  // key.
  c.ready = false;
  unsigned char key[kKeyBytes];
  if (!LoadOrCreateKey(KeyFilePath(), key)) return FALSE;
  std::memcpy(c.key, key, kKeyBytes);
  sodium_memzero(key, kKeyBytes);
  c.context = context ? context : "";
  c.ready = true;
  return TRUE;
}

BYTE* QvxxUtility::EncryptString(LPCTSTR text, int& length) {
  length = 0;
  Cipher& c = TheCipher();
  std::lock_guard<std::mutex> g(c.mu);
  if (!c.ready) return nullptr;
  size_t n = text ? std::strlen(text) : 0;
  // The layout is nonce, ciphertext, tag: 8 bytes of text take 24 + 8 + 16 = 48. The array comes
  // from new[], so the caller frees it with delete[].
  size_t total = kNonceBytes + n + kTagBytes;
  BYTE* out = new BYTE[total];
  // Each text gets a fresh nonce, as reusing one under the same key would break the cipher; it is
  // not secret and is stored in front for decryption.
  randombytes_buf(out, kNonceBytes);
  unsigned long long clen = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(out + kNonceBytes, &clen, reinterpret_cast<const unsigned char*>(text ? text : ""),
                                             n, reinterpret_cast<const unsigned char*>(c.context.data()),
                                             c.context.size(), nullptr, out, c.key);
  length = int(kNonceBytes + clen);
  return out;
}

BOOL QvxxUtility::DecryptString(const BYTE* bytes, int length, CString& text) {
  text.Empty();
  Cipher& c = TheCipher();
  std::lock_guard<std::mutex> g(c.mu);
  // Anything shorter than nonce plus tag, 40 bytes, cannot be a message; exactly 40 is an empty
  // text.
  if (!c.ready || !bytes || length < int(kNonceBytes + kTagBytes)) return FALSE;
  size_t clen = size_t(length) - kNonceBytes;
  std::vector<unsigned char> plain(clen);
  unsigned long long plen = 0;
  // Fails if a byte was altered or the key or context differs, and text then stays empty. plain is
  // longer than the result by the tag, so plen gives the real length.
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(plain.data(), &plen, nullptr, bytes + kNonceBytes, clen,
                                                 reinterpret_cast<const unsigned char*>(c.context.data()),
                                                 c.context.size(), bytes, c.key) != 0)
    return FALSE;
  text = CString(reinterpret_cast<const char*>(plain.data()), int(plen));
  sodium_memzero(plain.data(), plain.size());
  return TRUE;
}

// Reads the leading number and ignores what follows: "12abc" gives 12, and no digits give 0. A
// caller therefore cannot tell a zero from bad input; QvxnString::ConvertToInteger reports the
// difference.
int QvxxUtility::TStrToInt(LPCTSTR text) {
  if (!text) return 0;
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  bool neg = false;
  if (*p == '+' || *p == '-') neg = *p++ == '-';
  long long v = 0;
  while (*p >= '0' && *p <= '9') {
    v = v * 10 + (*p++ - '0');
    // The limit is one above the largest int so that "-2147483648" passes; the same digits without
    // a minus return 0 below.
    if (v > 2147483648LL) return 0;  // out of range counts as no number
  }
  v = neg ? -v : v;
  if (v > 2147483647LL) return 0;
  return int(v);
}
