/*
 * Scans and decodes text for the resource parsers and reads files into memory. Text is split into
 * lines that are checked as UTF-8 on the way, and escapes are decoded in a second step, on the
 * piece a parser has picked out. The long loops step eight bytes at a time over plain text and
 * drop to single bytes near a byte that needs attention or at the tail. Errors are thrown with
 * their place, except that the decoder returns its reason and leaves the caller to add file and
 * line.
 */
#include "textscan.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "plat/module.h"

namespace plat::res::detail {
namespace {

// Length of the UTF-8 sequence at s[i], 0 when it is not valid UTF-8
// (overlong forms, surrogates and code points above U+10FFFF refused).
size_t Utf8Length(std::string_view s, size_t i) {
  auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  if (c < 0x80) return 1;
  size_t n;
  uint32_t cp;
  // C0 and C1 could only start overlong forms and 80 to BF are continuation bytes, so none of them
  // is accepted as a first byte.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    cp = c & 0x07;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  // The first byte does not rule out everything: E0 80 AF would give U+002F in three bytes, ED A0
  // 80 gives the surrogate U+D800, and F4 90 80 80 gives U+110000.
  if ((n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

// Words of eight bytes: whether any byte has its top bit, and whether any is
// a backslash or below 0x20 (the bytes the text scanners stop at).
constexpr uint64_t kOnes = 0x0101010101010101ULL, kHighs = 0x8080808080808080ULL;

uint64_t Load8(const char* p) {
  uint64_t w;
  // memcpy because p may be unaligned. Eight bytes must be readable at p, which the callers' i + 8
  // tests ensure.
  std::memcpy(&w, p, sizeof w);
  return w;
}

bool AnyNonAscii(uint64_t w) { return (w & kHighs) != 0; }

// Subtracting 0x20 from a smaller byte sets its top bit, and ~w drops bytes that had the bit
// already: 07 gives E7 and is flagged, 'A' gives 21 and is not. XOR turns a backslash into 0,
// which subtracting 1 finds in the same way. A borrow can also mark the byte above a real hit, so
// the result tells whether there is one, not where. TAB counts as a hit.
bool AnyEscapeOrControl(uint64_t w) {
  const uint64_t below_space = (w - kOnes * 0x20) & ~w & kHighs;
  const uint64_t x = w ^ (kOnes * '\\');
  const uint64_t backslash = (x - kOnes) & ~x & kHighs;
  return (below_space | backslash) != 0;
}

}  // namespace

void Fail(const std::string& file, int line, const std::string& what) {
  throw ResourceError(file + ":" + std::to_string(line) + ": " + what);
}

LineReader::LineReader(std::string_view text, const std::string& file) : text_(text), file_(file) {
  if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
}

bool LineReader::Next(std::string_view& line) {
  if (pos_ >= text_.size()) return false;
  size_t end = text_.find('\n', pos_);
  if (end == std::string_view::npos) end = text_.size();
  line = text_.substr(pos_, end - pos_);
  // One past the line feed, or past the end of the text when the last line has none. A text that
  // ends in a line feed yields no extra empty line.
  pos_ = end + 1;
  ++line_;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  for (size_t i = 0; i < line.size();) {
    while (i + 8 <= line.size() && !AnyNonAscii(Load8(line.data() + i))) i += 8;
    if (i == line.size()) break;
    if (static_cast<unsigned char>(line[i]) < 0x80) {
      ++i;
      continue;
    }
    size_t n = Utf8Length(line, i);
    if (n == 0) Fail(file_, line_, "invalid UTF-8");
    i += n;
  }
  return true;
}

bool NeedsUnescape(std::string_view raw) {
  size_t i = 0;
  while (i + 8 <= raw.size() && !AnyEscapeOrControl(Load8(raw.data() + i))) i += 8;
  // Single bytes settle what the word test cannot: a TAB stops the word loop too but needs no
  // decoding.
  for (; i < raw.size(); ++i)
    if (raw[i] == '\\' || (static_cast<unsigned char>(raw[i]) < 0x20 && raw[i] != '\t')) return true;
  return false;
}

std::string ShowChar(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  if (u >= 0x21 && u < 0x7F) return std::string("'") + c + "'";
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", u);
  return buf;
}

bool Unescape(std::string_view raw, bool quoteEscape, std::string& out, std::string& err) {
  size_t i = 0;
  while (i < raw.size()) {
    // Finds the run up to the next backslash or refused control character and copies it in one
    // append. The byte loop passes over TAB, at which the word loop stops.
    size_t next = i;
    while (next + 8 <= raw.size() && !AnyEscapeOrControl(Load8(raw.data() + next))) next += 8;
    while (next < raw.size() && raw[next] != '\\' &&
           (static_cast<unsigned char>(raw[next]) >= 0x20 || raw[next] == '\t'))
      ++next;
    out.append(raw.data() + i, next - i);
    i = next;
    if (i == raw.size()) break;
    if (raw[i] != '\\') {
      err = "control character " + ShowChar(raw[i]) + " in text (write it as an escape)";
      return false;
    }
    if (i + 1 == raw.size()) {
      err = "backslash at the end of the text";
      return false;
    }
    char e = raw[i + 1];
    switch (e) {
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case '\\':
        out += '\\';
        break;
      case '"':
        // Without quoteEscape this falls through to the error, so \" is refused in message files.
        if (quoteEscape) {
          out += '"';
          break;
        }
        [[fallthrough]];
      default:
        err = std::string("bad escape \\") + (static_cast<unsigned char>(e) >= 0x20 ? std::string(1, e) : ShowChar(e));
        return false;
    }
    i += 2;
  }
  return true;
}

// The same names as a module's (the window layer's rule).
bool IsBareName(std::string_view name) { return plat::IsValidModuleName(name); }

bool ReadFile(const std::string& path, std::string& out) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // A path that leads through something other than a directory counts as missing too. out is
    // left unchanged in this case.
    if (errno == ENOENT || errno == ENOTDIR) return false;
    throw ResourceError("cannot read " + path + ": " + std::strerror(errno));
  }
  out.clear();
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    // A signal interrupted the read before any data came, so it is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // close may change errno, so the read's error is saved first.
      int e = errno;
      close(fd);
      throw ResourceError("cannot read " + path + ": " + std::strerror(e));
    }
    if (n == 0) break;
    out.append(buf, size_t(n));
  }
  close(fd);
  return true;
}

uint32_t ParseMessageNumber(std::string_view line, size_t& tab, const std::string& file, int lineNo) {
  tab = line.find('\t');
  if (tab == std::string_view::npos) Fail(file, lineNo, "no tab between the message number and the text");
  std::string_view digits = line.substr(0, tab);
  if (digits.empty()) Fail(file, lineNo, "missing message number before the tab");
  uint64_t n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') Fail(file, lineNo, "bad message number \"" + std::string(digits) + "\"");
    n = n * 10 + uint64_t(c - '0');
    // Tested after each digit, so n is at most 4294967295 before the next step, and ten times that
    // plus nine fits easily in 64 bits. Leading zeros are accepted: 0007 gives 7.
    if (n > UINT32_MAX) Fail(file, lineNo, "message number " + std::string(digits) + " out of range");
  }
  return static_cast<uint32_t>(n);
}

}  // namespace plat::res::detail
