// The string cipher of ZKST_String: DES-CBC keyed by a name, printed as
// upper-case hexadecimal behind two clear length fields.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "zkex_exception.h"
#include "zkst_string.h"
#include "zkut_des.h"
#include "zkut_runtimehooks.h"

namespace {

constexpr long kDamaged = 7045;
constexpr long kWrongKey = 7046;

[[noreturn]] void Fail(long number) {
  zkex_signal(number);
  throw ZKEX_Exception(number);
}

// The key: the name (or the setting "cipher_key_name" when it is set) up to
// a "." after its first character, upper-cased, blank-padded to 8 bytes.
void DeriveKey(const ZKST_String& key_name, unsigned char key[8]) {
  std::string name;
  if (!zkut::Getenv("cipher_key_name", "", name) || name.empty()) name = key_name.Text();
  const size_t dot = name.find('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  ZKST_String upper(name);
  upper.UpCase();
  name = upper.Text();
  name.resize(std::max<size_t>(name.size(), 8), ' ');
  std::memcpy(key, name.data(), 8);
  std::fill(name.begin(), name.end(), '\0');
}

struct Context {
  nmid56s* ctx = nullptr;
  explicit Context(const ZKST_String& key_name) {
    unsigned char key[8];
    DeriveKey(key_name, key);
    const int st = zkdes::CreateKeyed(&ctx, key);
    std::memset(key, 0, sizeof key);
    if (st != 0) throw ZKEX_MemoryAllocation();
  }
  ~Context() { zkdes::Free(ctx); }
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
};

void PrintLenDelim(std::vector<unsigned char>& out, long n) {
  char buf[32];
  const int k = std::snprintf(buf, sizeof buf, "%ld!", n);
  out.insert(out.end(), buf, buf + k);
}

// Decimal digits up to "!" (at most 19), from at; -1 when malformed.
long ExtractLength(const std::vector<unsigned char>& bytes, size_t& at) {
  long n = 0;
  size_t digits = 0;
  while (at < bytes.size() && bytes[at] != '!') {
    if (!std::isdigit(bytes[at]) || ++digits > 18) return -1;
    n = n * 10 + (bytes[at] - '0');
    ++at;
  }
  if (at >= bytes.size() || digits == 0) return -1;
  ++at;  // the "!"
  return n;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool HexToRaw(const std::string& hex, std::vector<unsigned char>& out) {
  if (hex.size() % 2 != 0) return false;
  out.resize(hex.size() / 2);
  for (size_t i = 0; i < out.size(); ++i) {
    const int hi = HexValue(hex[2 * i]), lo = HexValue(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    out[i] = static_cast<unsigned char>(hi << 4 | lo);
  }
  return true;
}

}  // namespace

ZKST_String& ZKST_String::Encrypt(const ZKST_String& key_name, const ZKST_String& text) {
  Context c(key_name);
  const long n = static_cast<long>(text.DataSize());
  const long p = (n + 7) / 8 * 8;
  std::vector<unsigned char> bytes;
  bytes.reserve(static_cast<size_t>(p) + 48);
  PrintLenDelim(bytes, n);
  PrintLenDelim(bytes, p);
  const size_t head = bytes.size();
  bytes.insert(bytes.end(), text.Text().begin(), text.Text().end());
  bytes.resize(head + static_cast<size_t>(p), ' ');
  zkdes::ResetEncrypt(c.ctx, bytes.data() + head, p);
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    out += kHex[b >> 4];
    out += kHex[b & 0xf];
  }
  std::fill(bytes.begin(), bytes.end(), 0);
  Copy(out);
  return *this;
}

ZKST_String& ZKST_String::Decrypt(const ZKST_String& key_name, const ZKST_String& encrypted) {
  std::vector<unsigned char> bytes;
  if (!HexToRaw(encrypted.Text(), bytes)) Fail(kDamaged);
  size_t at = 0;
  const long n = ExtractLength(bytes, at);
  const long p = n < 0 ? -1 : ExtractLength(bytes, at);
  if (n < 0 || p < 0 || p != (n + 7) / 8 * 8 || bytes.size() - at != static_cast<size_t>(p)) Fail(kDamaged);
  Context c(key_name);
  unsigned char* body = bytes.data() + at;
  if (zkdes::ResetDecrypt(c.ctx, body, p) != 0) Fail(kDamaged);
  // Only the blanks behind the text are known: the text itself may hold
  // any bytes, so another key shows only where the padding deciphers wrong.
  bool ok = true;
  for (long i = n; ok && i < p; ++i) ok = body[i] == ' ';
  if (!ok) {
    std::fill(bytes.begin(), bytes.end(), 0);
    Fail(kWrongKey);
  }
  // The text: the deciphered bytes up to the first zero byte, at most its length.
  const char* text = reinterpret_cast<const char*>(body);
  Copy(std::string(text, strnlen(text, static_cast<size_t>(n))));
  std::fill(bytes.begin(), bytes.end(), 0);
  return *this;
}
