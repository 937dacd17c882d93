/*
 * Implements a string value that keeps UTF-8 bytes in m_text and offers character-wise editing,
 * checked printf formatting of single values, numbered message inserts and tokenising. AssignRaw
 * and AppendRaw lay new text out within the margins while m_formatting is set and then refresh
 * m_lineLength. Data locks the string, which pads m_text with zero bytes up to its capacity for
 * direct writing; Unlock cuts it back to the first zero. Heap-allocated string objects come from a
 * shared block pool when CacheSize, read from the environment on first use, is above zero.
 */
#include "zkst_string.h"

#include <atomic>
#include <cstdarg>
#include <initializer_list>
#include <type_traits>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <locale.h>

#include "zkex_exception.h"
#include "zkdt_date.h"
#include "zkfc_hooks.h"
#include "zkme_blockcache.h"
#include "zkmm_message.h"
#include "zkst_arg.h"
#include "zkst_stringptr.h"
#include "zkst_utf8.h"

// ---- character tests ----

namespace zkst {
namespace {
// Made once, on the first call, and kept for the life of the process. newlocale returns 0 when it
// fails, so callers test the result before using it.
locale_t Utf8Locale() {
  static locale_t loc = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return l;
  }();
  return loc;
}
}  // namespace

// A single byte is printable only from 0x20 to 0x7E, which also rejects a stray byte of 0x80 or
// more. Without a UTF-8 locale, code points from 0xA0 up count as printable.
bool IsPrintable(const char* p, unsigned n) {
  if (n == 1) {
    unsigned char c = static_cast<unsigned char>(*p);
    return c >= 0x20 && c < 0x7F;
  }
  uint32_t cp = Decode(p, n);
  if (cp < 0xA0) return false;  // C1 controls
  locale_t l = Utf8Locale();
  return l ? iswprint_l(static_cast<wint_t>(cp), l) != 0 : true;
}

// Code points outside ASCII need the UTF-8 locale; without it they come back unchanged.
uint32_t ToUpper(uint32_t cp) {
  if (cp < 0x80) return static_cast<uint32_t>(std::toupper(static_cast<int>(cp)));
  locale_t l = Utf8Locale();
  return l ? static_cast<uint32_t>(towupper_l(static_cast<wint_t>(cp), l)) : cp;
}

uint32_t ToLower(uint32_t cp) {
  if (cp < 0x80) return static_cast<uint32_t>(std::tolower(static_cast<int>(cp)));
  locale_t l = Utf8Locale();
  return l ? static_cast<uint32_t>(towlower_l(static_cast<wint_t>(cp), l)) : cp;
}

}  // namespace zkst

using zkst::CharLen;

namespace {

// Calls each(p, n) for every character of s: its first byte and its length.
template <class F>
void ForEachChar(std::string_view s, F&& each) {
  // The loop ends only if CharLen returns at least 1 and never reaches past end.
  const char* p = s.data();
  const char* end = p + s.size();
  while (p < end) {
    const unsigned n = CharLen(p, end);
    each(p, n);
    p += n;
  }
}

// Maps every character of s through f (code point in, code point out).
template <class F>
std::string MapChars(std::string_view s, F&& f) {
  std::string out;
  out.reserve(s.size());
  ForEachChar(s, [&](const char* p, unsigned n) {
    if (n == 1 && static_cast<unsigned char>(*p) >= 0x80)
      out += *p;  // a stray byte stays as it is
    else
      zkst::Encode(f(zkst::Decode(p, n)), out);
  });
  return out;
}

// Joins surrogate pairs: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. Reading w[1]
// stays within the text, because after the last unit it is the terminating zero, which is no low
// surrogate. A surrogate without its partner becomes U+FFFD.
void AppendUtf16(const char16_t* w, std::string& out) {
  if (!w) return;
  for (; *w; ++w) {
    uint32_t cp = *w;
    if (cp >= 0xD800 && cp < 0xDC00 && w[1] >= 0xDC00 && w[1] < 0xE000) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<uint32_t>(w[1]) - 0xDC00);
      ++w;
    } else if (cp >= 0xD800 && cp < 0xE000) {
      cp = 0xFFFD;
    }
    zkst::Encode(cp, out);
  }
}

// strcmp and compare promise only the sign of their result, so it is reduced to -1, 0 or 1.
int Sign(int c) { return c < 0 ? -1 : c > 0 ? 1 : 0; }

}  // namespace

// ---- ZKST_Char ----

ZKST_Char::ZKST_Char(const char* text) { *this = text; }

// Zeroing the whole array first keeps a terminator behind the byte, which ByteLength depends on.
// The cast keeps m_code between 0 and 255 where char is signed.
ZKST_Char& ZKST_Char::operator=(char c) {
  std::memset(m_bytes, 0, sizeof m_bytes);
  m_bytes[0] = c;
  m_code = static_cast<unsigned char>(c);
  return *this;
}

// Takes the first character of the text and ignores the rest. Null or empty text gives code 0 and
// no bytes.
ZKST_Char& ZKST_Char::operator=(const char* text) {
  std::memset(m_bytes, 0, sizeof m_bytes);
  m_code = 0;
  if (!text || !*text) return *this;
  const char* end = text + std::strlen(text);
  unsigned n = CharLen(text, end);
  std::memcpy(m_bytes, text, n);
  m_code = zkst::Decode(text, n);
  return *this;
}

// The zero character has length 0 here, which is why IsPrintable and IsSpace pass 1 in that case.
unsigned ZKST_Char::ByteLength() const { return static_cast<unsigned>(std::strlen(m_bytes)); }

// Codes below 0x80 go to the narrow test, a single byte above that is in no class, and the rest go
// to the wide test. The wide tests follow the process's current locale, not the one from
// Utf8Locale.
#define ZKST_CTYPE(name, ascii, wide)                                                \
  int ZKST_Char::name() const {                                                      \
    if (m_code < 0x80) return ascii(static_cast<int>(m_code)) ? 1 : 0;              \
    if (IsSingleByte()) return 0;                                                    \
    return wide(static_cast<wint_t>(m_code)) ? 1 : 0;                                \
  }
ZKST_CTYPE(IsAlphaNumeric, std::isalnum, std::iswalnum)
ZKST_CTYPE(IsAlphabetic, std::isalpha, std::iswalpha)
ZKST_CTYPE(IsDigit, std::isdigit, std::iswdigit)
ZKST_CTYPE(IsGraphic, std::isgraph, std::iswgraph)
ZKST_CTYPE(IsLower, std::islower, std::iswlower)
ZKST_CTYPE(IsUpper, std::isupper, std::iswupper)
ZKST_CTYPE(IsPunctuation, std::ispunct, std::iswpunct)
#undef ZKST_CTYPE

int ZKST_Char::IsPrintable() const {
  return zkst::IsPrintable(m_bytes, ByteLength() ? ByteLength() : 1) ? 1 : 0;
}
int ZKST_Char::IsSpace() const { return zkst::IsWhite(m_bytes, ByteLength() ? ByteLength() : 1) ? 1 : 0; }
int ZKST_Char::IsCTRL() const { return IsDoubleByte() ? 0 : (m_code < 0x20 || m_code == 0x7F); }
int ZKST_Char::IsHexDigit() const { return IsDoubleByte() ? 0 : (std::isxdigit(static_cast<int>(m_code)) ? 1 : 0); }
void ZKST_Char::ToUpper() { m_code = zkst::ToUpper(m_code); }
void ZKST_Char::ToLower() { m_code = zkst::ToLower(m_code); }

// ---- allocation cache ----

namespace {
// Here -1 means that the setting has not been looked up yet. A missing setting is stored as -999,
// so the lookup is not repeated for it.
std::atomic<long> g_stringCacheSize{-1};
// Set while this thread runs the lookup in CacheSize, so that strings created inside it do not
// start the lookup again.
thread_local bool t_readingCacheSize = false;
}  // namespace

// A function-local static is built on first use, so strings created by other static initialisers
// find the pool ready.
ZKME_BlockCache& ZKST_String::Pool() {
  static ZKME_BlockCache pool(sizeof(ZKST_String), 0);
  return pool;
}

// Binding this reference calls Pool() during static initialisation, so the pool is built at load
// and not at the first pooled string.
static ZKME_BlockCache& g_stringPoolAtLoad = ZKST_String::Pool();

// After the first lookup this is one atomic read without the lock. A result of zero or less means
// that strings come from the general heap.
long ZKST_String::CacheSize() {
  long v = g_stringCacheSize.load(std::memory_order_acquire);
  if (v != -1) return v;
  if (t_readingCacheSize) return 0;  // strings made by the lookup itself come from the heap
  zkfc::ProcessLockGuard g;
  // Another thread may have finished the lookup while this one waited for the lock, so the value
  // is read again.
  v = g_stringCacheSize.load();
  if (v == -1) {
    t_readingCacheSize = true;
    // If the lookup throws, the flag must be cleared or this thread would go on getting 0. The
    // size stays -1, so the next call tries again.
    try {
      v = zkfc::GetEnvInt("string_cache_size", -999);
    } catch (...) {
      t_readingCacheSize = false;
      throw;
    }
    t_readingCacheSize = false;
    // The block size is set before the release store, so a thread that sees the new size without
    // taking the lock also sees the pool configured.
    if (v > 0) Pool().ItemsPerBlock(static_cast<unsigned>(v));
    g_stringCacheSize.store(v, std::memory_order_release);
  }
  return v;
}

// The pool hands out items of exactly sizeof(ZKST_String); a larger derived object has to go to
// the general heap.
void* ZKST_String::operator new(std::size_t size) {
  if (size == sizeof(ZKST_String) && CacheSize() > 0) return Pool().AllocateItem();
  return ::operator new(size);
}

void ZKST_String::operator delete(void* p, std::size_t size) {
  if (!p) return;
  // A string may have come from the heap although the cache is on, for instance one made during
  // the lookup. When DeallocateItem does not take the pointer, it goes to the global delete.
  if (size == sizeof(ZKST_String) && CacheSize() > 0 && Pool().DeallocateItem(p)) return;
  ::operator delete(p);
}

void ZKST_String::DumpCache() {
  zkfc::ProcessLockGuard g;
  Pool().Dump();
}

// ---- construction ----

ZKST_String::ZKST_String(const char* text) : ZKVA_BaseType(ZKVA_STRING), m_text(text ? text : "") {}
ZKST_String::ZKST_String(const std::string& text) : ZKVA_BaseType(ZKVA_STRING), m_text(text) {}
ZKST_String::ZKST_String(std::string&& text) : ZKVA_BaseType(ZKVA_STRING), m_text(std::move(text)) {}
ZKST_String::ZKST_String(const char16_t* wide) : ZKVA_BaseType(ZKVA_STRING) { AppendUtf16(wide, m_text); }
ZKST_String::ZKST_String(const ZKST_Char& c) : ZKVA_BaseType(ZKVA_STRING), m_text(static_cast<const char*>(c)) {}
ZKST_String::ZKST_String(char c, unsigned long n) : ZKVA_BaseType(ZKVA_STRING), m_text(n, c) {}
// Takes at most n_bytes bytes and stops earlier at a zero byte, so text need not be terminated if
// it is at least that long.
ZKST_String::ZKST_String(const char* text, unsigned long n_bytes) : ZKVA_BaseType(ZKVA_STRING) {
  if (text) m_text.assign(text, strnlen(text, n_bytes));
}
// Only reserves room; the text itself starts out empty.
ZKST_String::ZKST_String(const ZKST_BufferSize& size) : ZKVA_BaseType(ZKVA_STRING) { m_text.reserve(size.Bytes()); }
ZKST_String::ZKST_String(const char* text, const ZKST_BufferSize& size) : ZKVA_BaseType(ZKVA_STRING) {
  m_text.reserve(size.Bytes());
  if (text) m_text = text;
}
ZKST_String::ZKST_String(const unsigned char* text) : ZKST_String(reinterpret_cast<const char*>(text)) {}

// A locked source is copied up to its first zero byte, which leaves out the padding. The lock and
// the cached line end are not carried over. Prefix and postfix are duplicated, because each string
// owns its own pair.
ZKST_String::ZKST_String(const ZKST_String& o)
    : ZKVA_BaseType(ZKVA_STRING),
      m_text(o.m_locked ? std::string(o.m_text.c_str()) : o.m_text),
      m_addCR(o.m_addCR),
      m_formatting(o.m_formatting),
      m_leftMargin(o.m_leftMargin),
      m_rightMargin(o.m_rightMargin),
      m_specifiedRightMargin(o.m_specifiedRightMargin),
      m_minimumWidth(o.m_minimumWidth),
      m_increment(o.m_increment),
      m_lineLength(o.m_lineLength),
      m_prefix(o.m_prefix ? new ZKST_String(*o.m_prefix) : nullptr),
      m_postfix(o.m_postfix ? new ZKST_String(*o.m_postfix) : nullptr),
      m_singleQuote(o.m_singleQuote),
      m_doubleQuote(o.m_doubleQuote) {}

ZKST_String::ZKST_String(ZKST_String&& o) noexcept
    : ZKVA_BaseType(ZKVA_STRING),
      m_text(std::move(o.m_text)),
      m_addCR(o.m_addCR),
      m_formatting(o.m_formatting),
      m_locked(o.m_locked),
      m_leftMargin(o.m_leftMargin),
      m_rightMargin(o.m_rightMargin),
      m_specifiedRightMargin(o.m_specifiedRightMargin),
      m_minimumWidth(o.m_minimumWidth),
      m_increment(o.m_increment),
      m_lineLength(o.m_lineLength),
      m_prefix(o.m_prefix),
      m_postfix(o.m_postfix),
      m_singleQuote(o.m_singleQuote),
      m_doubleQuote(o.m_doubleQuote) {
  // Ownership of prefix and postfix has moved to the new string, so the source must let go of them
  // or both would hold the same objects. The lock moves along with the padded text, and clear()
  // gives the source a definite empty state.
  o.m_prefix = o.m_postfix = nullptr;
  o.m_locked = 0;
  o.m_text.clear();
}

ZKST_String& ZKST_String::operator=(ZKST_String&& o) noexcept {
  if (&o == this) return *this;
  // Copy cuts a locked text at its first zero byte, which a plain move of the buffer would not do;
  // strings with margins take that path too. An exception must not leave this noexcept function,
  // since that would end the program.
  if (o.m_locked || m_formatting || o.m_formatting) {
    try {
      Copy(o);
    } catch (...) {
    }
    return *this;
  }
  m_text = std::move(o.m_text);
  o.m_text.clear();
  m_lineLength = o.m_lineLength;
  m_addCR = o.m_addCR;
  CopyMarginInfo(o);
  return *this;
}

// ---- typed value ----

long ZKST_String::IsMissing() const { return m_text == "-999" ? 1 : 0; }

// A missing value is stored as the ordinary text -999, which is what IsMissing compares with. Real
// text of that content therefore counts as missing too.
long ZKST_String::SetMissing() {
  Copy("-999");
  return 1;
}

void ZKST_String::Display(ZKST_String& text) {
  if (IsMissing())
    text.Format(UseDefaulted() ? 7154 : 7155);
  else
    text.Copy(*this);
}

// Makes room for n bytes, or for n more than the current size if relative is set: 10 bytes held
// and n = 50 ask for 60. The buffer never shrinks. Growth can move it, so a pointer obtained from
// Data earlier must be fetched again.
unsigned long ZKST_String::ExtendBuffer(unsigned long n, long relative) {
  if (relative) n += static_cast<unsigned long>(m_text.size());
  if (m_text.capacity() < n) {
    m_text.reserve(n);
    // A locked text has to span the whole capacity, so the newly gained room is filled with zeros
    // as in Lock.
    if (m_locked) m_text.resize(m_text.capacity(), '\0');
  }
  return m_text.capacity();
}

unsigned long ZKST_String::ExtendString(unsigned long n, long relative) { return ExtendBuffer(2 * n + 2, relative); }

// Stretches the text over its full capacity so that a caller may write anywhere in it. "abc" with
// a capacity of 15 becomes 15 bytes, twelve of them zero. While locked, m_text.size() is not the
// length of the text.
void ZKST_String::Lock() {
  if (m_locked) return;
  m_text.resize(m_text.capacity(), '\0');
  m_locked = 1;
}

// Takes the first zero byte as the end of what the caller wrote. c_str() supplies a terminator
// even if the buffer was filled to its last byte.
void ZKST_String::Unlock() {
  if (!m_locked) return;
  m_text.resize(std::strlen(m_text.c_str()));
  m_locked = 0;
}

// The caller writes through this pointer and then calls Unlock, which works out the new length.
void* ZKST_String::Data() {
  Lock();
  return m_text.data();
}

long ZKST_String::Int() const { Mismatch(); }
unsigned long ZKST_String::UInt() const { Mismatch(); }
short ZKST_String::Short() const { Mismatch(); }
unsigned short ZKST_String::UShort() const { Mismatch(); }
char ZKST_String::Char() const { Mismatch(); }
unsigned char ZKST_String::UChar() const { Mismatch(); }
double ZKST_String::Float() const { Mismatch(); }

void ZKST_String::Date(ZKDT_Date& date) const {
  date.Set(*this);
}

namespace {
// Prints the eight 16-bit words from the highest index down, with dots before the last two. That
// is 24 + 5 + 5 = 34 characters plus the terminator, which fits in buf. A null id gives empty
// text.
template <class Id>
void IdText(const Id* id, std::string& out) {
  char buf[40];
  if (!id) {
    out.clear();
    return;
  }
  const uint16_t* w = id->words;
  std::snprintf(buf, sizeof buf, "%04X%04X%04X%04X%04X%04X.%04X.%04X", unsigned(w[7]), unsigned(w[6]),
                unsigned(w[5]), unsigned(w[4]), unsigned(w[3]), unsigned(w[2]), unsigned(w[1]), unsigned(w[0]));
  out = buf;
}
}  // namespace

void ZKST_String::Set(const zk_hashid_t* id, const char*) {
  std::string t;
  IdText(id, t);
  AssignRaw(std::move(t));
}

void ZKST_String::Set(const zk_rowid_t* id, const char*) {
  std::string t;
  IdText(id, t);
  AssignRaw(std::move(t));
}

void ZKST_String::Set(const ZKDT_Date& date, const char* format) {
  // A mask, else the locale's time-stamp text.
  std::string t = format ? date.OleDate().Format(format).GetString() : date.LocaleTimestampFormat().Text();
  AssignRaw(std::move(t));
}

// printf of one value through a format that must hold exactly one conversion
// of the value's kind; anything else signals 7089 and raises ZKEX_Error.
namespace {

enum class Kind { Signed, Unsigned, Floating, Text, Char };

// The message is signalled before the exception is raised, so it is on record when a caller
// catches ZKEX_Error.
[[noreturn]] void BadFormat(const char* format) {
  ZKMM_Message* m = ZKMM_Message::NewMessage(7089);
  m->AddArg(ZKST_String(format ? format : ""));
  m->Signal();
  throw ZKEX_Error(7089);
}

// The format with its one conversion normalised for the C type used below.
std::string CheckFormat(const char* format, Kind kind, char& conv) {
  // Rebuilds the format piece by piece: for an integer, "%5d pcs" becomes "%5lld pcs" and "%hu"
  // becomes "%llu". Flags, width and precision are kept, while length modifiers given by the
  // caller are dropped. The conversion letter goes back in conv, because the caller picks the
  // argument type by it.
  std::string out;
  int conversions = 0;
  for (const char* p = format; *p; ++p) {
    if (*p != '%') {
      out += *p;
      continue;
    }
    // An escaped percent sign is passed on but not counted, so "100%%" alone is rejected below for
    // having no conversion.
    if (p[1] == '%') {
      out += "%%";
      ++p;
      continue;
    }
    std::string piece = "%";
    ++p;
    while (*p && std::strchr("-+ #0", *p)) piece += *p++;
    while (*p && std::isdigit(static_cast<unsigned char>(*p))) piece += *p++;
    if (*p == '.') {
      piece += *p++;
      while (*p && std::isdigit(static_cast<unsigned char>(*p))) piece += *p++;
    }
    while (*p && std::strchr("hlLqjzt", *p)) ++p;  // length modifiers are chosen below
    // The format ended inside a conversion. This must be caught before the strchr tests below,
    // because strchr also finds the terminating zero and would accept it.
    if (!*p) BadFormat(format);
    char c = *p;
    bool ok = false;
    switch (kind) {
      case Kind::Signed:
      case Kind::Unsigned:
        ok = std::strchr("diouxXc", c) != nullptr;
        break;
      case Kind::Char:
        ok = std::strchr("diouxXc", c) != nullptr;
        break;
      case Kind::Floating:
        ok = std::strchr("fFeEgGaA", c) != nullptr;
        break;
      case Kind::Text:
        ok = c == 's';
        break;
    }
    // A width or precision given as * ends up here as well: it is not a conversion letter, and no
    // argument for it is ever passed.
    if (!ok) BadFormat(format);
    // Integers are passed as long long, so the conversion must say so. The letter c is left out
    // because it takes an int.
    if (std::strchr("diouxX", c)) piece += "ll";
    piece += c;
    conv = c;
    out += piece;
    ++conversions;
  }
  if (conversions != 1) BadFormat(format);
  return out;
}

// Tries a 256-byte stack buffer first, which holds results of up to 255 characters. Longer ones
// are printed a second time into a string of the exact size. The first pass uses a copy of ap,
// since a va_list cannot be read twice. A printf error gives empty text.
std::string VPrintf(const char* fmt, va_list ap) {
  char buf[256];
  va_list copy;
  va_copy(copy, ap);
  int n = std::vsnprintf(buf, sizeof buf, fmt, copy);
  va_end(copy);
  if (n < 0) return std::string();
  if (static_cast<size_t>(n) < sizeof buf) return std::string(buf, static_cast<size_t>(n));
  // The extra byte is for the terminator vsnprintf writes; the resize below removes it again.
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), fmt, ap);
  out.resize(static_cast<size_t>(n));
  return out;
}
std::string Print(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string s = VPrintf(fmt, ap);
  va_end(ap);
  return s;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
// The C++ type decides which conversions are allowed, and the letter found decides how the
// argument is passed. The fallback goes through CheckFormat too, so "%lu" reaches printf as
// "%llu", matching the cast value.
template <class T>
std::string PrintValue(const char* format, T value, const char* fallback) {
  if (!format) format = fallback;
  char conv = 0;
  if constexpr (std::is_floating_point_v<T>) {
    std::string f = CheckFormat(format, Kind::Floating, conv);
    return Print(f.c_str(), static_cast<double>(value));
  } else if constexpr (std::is_same_v<T, const char*>) {
    std::string f = CheckFormat(format, Kind::Text, conv);
    return Print(f.c_str(), value);
  } else {
    std::string f = CheckFormat(format, std::is_signed_v<T> ? Kind::Signed : Kind::Unsigned, conv);
    if (conv == 'c') return Print(f.c_str(), static_cast<int>(value));
    if (conv == 'd' || conv == 'i') return Print(f.c_str(), static_cast<long long>(value));
    // Unsigned conversions read the value's own width.
    using U = std::make_unsigned_t<T>;
    // Going through U first stops sign extension: a short of -1 printed with %x gives ffff, not
    // sixteen f digits.
    return Print(f.c_str(), static_cast<unsigned long long>(static_cast<U>(value)));
  }
}
#pragma GCC diagnostic pop

}  // namespace

// Without a format the margin settings of text come along through Copy. With one, only its
// characters up to the first zero byte are printed, and this string's own margins apply.
void ZKST_String::Set(const ZKST_String& text, const char* format) {
  if (!format) {
    Copy(text);
    return;
  }
  AssignRaw(PrintValue(format, text.c_str(), "%s"));
}

// The last argument is used when format is null: 1.5 then gives 1.500000. Each of these overloads
// ends in AssignRaw, so margins apply to numbers as well.
void ZKST_String::Set(double value, const char* format) { AssignRaw(PrintValue(format, value, "%f")); }
void ZKST_String::Set(unsigned char value, const char* format) { AssignRaw(PrintValue(format, value, "%u")); }
void ZKST_String::Set(char value, const char* format) { AssignRaw(PrintValue(format, value, "%c")); }
void ZKST_String::Set(unsigned short value, const char* format) { AssignRaw(PrintValue(format, value, "%u")); }
void ZKST_String::Set(short value, const char* format) { AssignRaw(PrintValue(format, value, "%d")); }
void ZKST_String::Set(unsigned long value, const char* format) { AssignRaw(PrintValue(format, value, "%lu")); }
void ZKST_String::Set(long value, const char* format) { AssignRaw(PrintValue(format, value, "%ld")); }

long ZKST_String::Compare(const ZKVA_BaseType& other) const {
  // The cast below is valid only for a string, so Mismatch must not return here.
  if (!other.IsString()) Mismatch();
  const auto& o = static_cast<const ZKST_String&>(other);
  // strcmp stops at the first zero byte, so the padding of a locked string does not take part.
  // Byte order in UTF-8 is also code point order.
  return Sign(std::strcmp(c_str(), o.c_str()));
}

// ---- assignment ----

void ZKST_String::AssignRaw(std::string&& text) {
  // The new text carries no padding, so the lock ends here. Margin formatting starts at column 0
  // and writes to a separate string, because its input is m_text itself. The line length is
  // refreshed last, from the text as finally laid out.
  m_text = std::move(text);
  m_locked = 0;
  if (m_formatting) {
    std::string out;
    FormatWithinMargins(m_text, 0, out);
    m_text = std::move(out);
  }
  SetLineLength();
}

// The other text is taken as it stands, together with its margin settings and line length; it is
// not laid out again.
ZKST_String& ZKST_String::Copy(const ZKST_String& other) {
  if (&other == this) return *this;
  // A locked text is taken up to its first zero byte. An unlocked one is
  // assigned, not copied first: the buffer this string has is reused.
  if (other.m_locked)
    m_text = std::string(other.m_text.c_str());
  else
    m_text = other.m_text;
  m_locked = 0;
  CopyMarginInfo(other);
  m_addCR = other.m_addCR;
  m_lineLength = other.m_lineLength;
  return *this;
}

ZKST_String& ZKST_String::Copy(const std::string& text) {
  AssignRaw(std::string(text));
  return *this;
}

ZKST_String& ZKST_String::Copy(const char* text) {
  if (m_formatting) {
    AssignRaw(std::string(text ? text : ""));
    return *this;
  }
  // Without margins the bytes go straight into the text's own buffer. A
  // short text (a column's value) is measured in one pass: its end, its
  // last line end and whether the bytes after it are ASCII.
  const char* t = text ? text : "";
  // n is the number of bytes seen, from the start of the last line, and ascii covers that line
  // alone, so it is reset at each line end. For "ab\ncde" the loop ends with n = 6 and from = 3,
  // which makes a line length of 3.
  std::size_t n = 0, from = 0;
  bool ascii = true;
  for (; n < 32 && t[n]; ++n) {
    if (t[n] == '\n') {
      from = n + 1;
      ascii = true;
    } else {
      ascii &= static_cast<unsigned char>(t[n]) < 0x80;
    }
  }
  m_locked = 0;
  // True for texts of up to 32 bytes. Longer ones are assigned whole and measured by
  // SetLineLength.
  if (t[n] == '\0') {
    m_text.assign(t, n);
    // For ASCII the byte count is the character count; otherwise the characters of the last line
    // have to be counted.
    m_lineLength = static_cast<uint32_t>(ascii ? n - from : zkst::CountChars(std::string_view(t + from, n - from)));
    return *this;
  }
  m_text.assign(t);
  SetLineLength();
  return *this;
}

// n counts characters, not bytes; BytesOf converts it. A text that starts with a two-byte
// character needs 3 bytes for n = 2.
ZKST_String& ZKST_String::Copy(const char* text, unsigned long n) {
  std::string_view v(text ? text : "");
  AssignRaw(std::string(v.substr(0, zkst::BytesOf(v, n))));
  return *this;
}

ZKST_String& ZKST_String::Copy(const char16_t* wide) {
  std::string t;
  AppendUtf16(wide, t);
  AssignRaw(std::move(t));
  return *this;
}

ZKST_String& ZKST_String::Copy(char c) {
  AssignRaw(std::string(1, c));
  return *this;
}

void ZKST_String::CopyMarginInfo(const ZKST_String& o) {
  if (&o == this) return;
  m_formatting = o.m_formatting;
  m_leftMargin = o.m_leftMargin;
  m_rightMargin = o.m_rightMargin;
  m_specifiedRightMargin = o.m_specifiedRightMargin;
  m_minimumWidth = o.m_minimumWidth;
  m_increment = o.m_increment;
  if (o.m_prefix || o.m_postfix || m_prefix || m_postfix) {
    // Both copies are made before the old objects are deleted, so a failed allocation does not
    // leave the members pointing at freed strings.
    ZKST_String* prefix = o.m_prefix ? new ZKST_String(*o.m_prefix) : nullptr;
    ZKST_String* postfix = o.m_postfix ? new ZKST_String(*o.m_postfix) : nullptr;
    delete m_prefix;
    delete m_postfix;
    m_prefix = prefix;
    m_postfix = postfix;
  }
  if (m_endOfLine) DiscardEndOfLine();  // the cached line end would keep the old prefix and margin
}

// ---- concatenation ----

void ZKST_String::AppendRaw(std::string_view text) {
  if (!m_formatting) {
    m_text.append(text);
    return;
  }
  const std::size_t had = m_text.size();
  // True when text points into this string's own buffer. Appending straight to m_text could then
  // move the bytes while they are still being read, so the result is built apart.
  const bool inside = text.data() >= m_text.data() && text.data() < m_text.data() + m_text.size();
  if (inside) {
    std::string out;
    FormatWithinMargins(text, m_lineLength, out);  // may raise: the string stays as it was
    m_text += out;
  } else {
    // Formatted straight onto the end; a raise cuts it back to what it was.
    try {
      FormatWithinMargins(text, m_lineLength, m_text);
    } catch (...) {
      // Removes whatever was appended before the exception, so the caller finds the text
      // unchanged.
      m_text.resize(had);
      throw;
    }
  }
  SetLineLength();
}

ZKST_String& ZKST_String::Concatenate(const ZKST_String& other) {
  if (m_formatting && other.m_formatting && &other != this) {
    // The other text is already laid out within its margins, so it is appended untouched and its
    // settings take over. Running it through AppendRaw would format it twice.
    m_text += other.View();
    CopyMarginInfo(other);
    m_addCR = other.m_addCR;
    SetLineLength();
    return *this;
  }
  if (&other == this) {
    // The copy keeps the source stable while the string grows.
    std::string copy = m_text;
    AppendRaw(copy);
  } else {
    AppendRaw(other.View());
  }
  return *this;
}

ZKST_String& ZKST_String::Concatenate(const char* text) {
  AppendRaw(text ? text : "");
  return *this;
}

ZKST_String& ZKST_String::Concatenate(const char* text, unsigned long n) {
  std::string_view v(text ? text : "");
  AppendRaw(v.substr(0, zkst::BytesOf(v, n)));
  return *this;
}

ZKST_String& ZKST_String::Concatenate(const char16_t* wide) {
  std::string t;
  AppendUtf16(wide, t);
  AppendRaw(t);
  return *this;
}

ZKST_String& ZKST_String::Concatenate(char c) {
  char buf[1] = {c};
  AppendRaw(std::string_view(buf, 1));
  return *this;
}

// Appends the bytes as they are: unlike Concatenate, this applies no margins and does not refresh
// the line length.
ZKST_String& ZKST_String::operator+=(const std::string& text) {
  m_text += text;
  return *this;
}

// The result is a new string built from the bytes alone, so the margin settings of the operands
// are not passed on.
ZKST_String operator+(const ZKST_String& a, const ZKST_String& b) {
  std::string t;
  t.reserve(a.ByteCount() + b.ByteCount());
  t += a.View();
  t += b.View();
  return ZKST_String(std::move(t));
}

ZKST_String operator+(const ZKST_String& a, const char* b) {
  std::string t(a.View());
  if (b) t += b;
  return ZKST_String(std::move(t));
}

ZKST_String operator+(const ZKST_String& a, char b) {
  std::string t(a.View());
  t += b;
  return ZKST_String(std::move(t));
}

// ---- access and search ----

unsigned long ZKST_String::CharCount() const { return zkst::CountChars(m_text); }

// Counterpart of ByteOffset. With a two-byte character first, byte offset 2 is character offset 1.
// An offset past the end counts the whole text.
unsigned long ZKST_String::CharOffset(unsigned long n_bytes) const {
  return zkst::CountChars(std::string_view(m_text).substr(0, n_bytes));
}

unsigned long ZKST_String::ByteOffset(unsigned long n_chars) const { return zkst::BytesOf(m_text, n_chars); }

// Characters vary in length, so the text is walked from the start and the cost grows with i. A
// negative index or one past the last character raises ZKEX_STBoundsError.
ZKST_Char ZKST_String::GetAt(long i) const {
  if (i < 0) throw ZKEX_STBoundsError();
  const char* p = m_text.data();
  const char* end = p + m_text.size();
  for (long k = 0; p < end; ++k) {
    unsigned n = CharLen(p, end);
    if (k == i) {
      // Room for the longest UTF-8 character, four bytes, and its terminator.
      char buf[5] = {0, 0, 0, 0, 0};
      std::memcpy(buf, p, n);
      return ZKST_Char(buf);
    }
    p += n;
  }
  throw ZKEX_STBoundsError();
}

// Returns a byte position, or -1 if nothing is found. In the overload for text, null counts as
// empty and is found at 0.
long ZKST_String::FindAtByte(char c) const {
  auto pos = m_text.find(c);
  return pos == std::string::npos ? -1 : static_cast<long>(pos);
}

long ZKST_String::FindAtByte(const char* text) const {
  auto pos = m_text.find(text ? text : "");
  return pos == std::string::npos ? -1 : static_cast<long>(pos);
}

// Turns the byte position into a character index; -1 has to be kept out of that conversion.
long ZKST_String::Find(char c) const {
  long b = FindAtByte(c);
  return b < 0 ? -1 : static_cast<long>(CharOffset(static_cast<unsigned long>(b)));
}

long ZKST_String::Find(const char* text) const {
  long b = FindAtByte(text);
  return b < 0 ? -1 : static_cast<long>(CharOffset(static_cast<unsigned long>(b)));
}

// Each side is cut to its own first n characters, and then the bytes are compared. If one is a
// prefix of the other, the shorter comes first.
long ZKST_String::Compare(const char* text, unsigned long n) const {
  std::string_view a(m_text), b(text ? text : "");
  a = a.substr(0, zkst::BytesOf(a, n));
  b = b.substr(0, zkst::BytesOf(b, n));
  return Sign(a.compare(b));
}

ZKST_String ZKST_String::Left(unsigned long n) const { return ZKST_String(m_text.substr(0, ByteOffset(n))); }
// The start is counted in characters. substr throws std::out_of_range for a position beyond the
// size, so this relies on BytesOf stopping at the end of the text.
ZKST_String ZKST_String::Mid(unsigned long start) const { return ZKST_String(m_text.substr(ByteOffset(start))); }
ZKST_String ZKST_String::Mid(unsigned long start, unsigned long n) const {
  std::size_t b = ByteOffset(start);
  std::string_view rest = std::string_view(m_text).substr(b);
  return ZKST_String(std::string(rest.substr(0, zkst::BytesOf(rest, n))));
}
ZKST_String ZKST_String::Right(unsigned long n) const {
  // The test also keeps count - n from wrapping around below zero. With five characters and n = 2,
  // the result is Mid(3).
  unsigned long count = CharCount();
  return n >= count ? ZKST_String(m_text) : Mid(count - n);
}
// The byte variants may cut through the middle of a multi-byte character; the caller has to choose
// the boundaries.
ZKST_String ZKST_String::LeftBytes(unsigned long n) const { return ZKST_String(m_text.substr(0, n)); }
ZKST_String ZKST_String::MidBytes(unsigned long start) const {
  // A start at or past the end gives an empty string, where substr would throw for anything past
  // it.
  return start >= m_text.size() ? ZKST_String() : ZKST_String(m_text.substr(start));
}
ZKST_String ZKST_String::MidBytes(unsigned long start, unsigned long n) const {
  return start >= m_text.size() ? ZKST_String() : ZKST_String(m_text.substr(start, n));
}
ZKST_String ZKST_String::RightBytes(unsigned long n) const {
  return n >= m_text.size() ? ZKST_String(m_text) : ZKST_String(m_text.substr(m_text.size() - n));
}

// ---- editing ----

namespace {
// Whether every byte is ASCII and none in [from, to]: the case mapping then
// leaves the text as it is (a keyword or name already in its case).
bool AsciiWithout(std::string_view s, char from, char to) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80 || (c >= from && c <= to)) return false;
  return true;
}
}  // namespace

ZKST_String& ZKST_String::UpCase() {
  if (AsciiWithout(m_text, 'a', 'z')) return *this;
  m_text = MapChars(m_text, zkst::ToUpper);
  return *this;
}

ZKST_String& ZKST_String::DownCase() {
  if (AsciiWithout(m_text, 'A', 'Z')) return *this;
  m_text = MapChars(m_text, zkst::ToLower);
  return *this;
}

// Capitalising lowers the whole text and then raises its first character: "hELLO wORLD" becomes
// "Hello world". An empty text has no first character and raises ZKEX_STBoundsError. Any other
// value of how leaves the text alone.
ZKST_String& ZKST_String::ChangeCase(long how) {
  if (how == EDIT_UPCASE) return UpCase();
  if (how == EDIT_DOWNCASE) return DownCase();
  if (how == EDIT_CAPITALIZE) {
    if (m_text.empty()) throw ZKEX_STBoundsError();
    DownCase();
    ToUpper(0);
  }
  return *this;
}

namespace {
// i counts characters, and an index past the end raises ZKEX_STBoundsError. A stray byte is left
// alone. The mapped character may have a different byte length, hence replace and not an
// overwrite.
void ChangeOne(std::string& text, unsigned long i, uint32_t (*f)(uint32_t)) {
  std::size_t b = zkst::BytesOf(text, i);
  if (b >= text.size()) throw ZKEX_STBoundsError();
  unsigned n = CharLen(text.data() + b, text.data() + text.size());
  if (n == 1 && static_cast<unsigned char>(text[b]) >= 0x80) return;
  std::string mapped;
  zkst::Encode(f(zkst::Decode(text.data() + b, n)), mapped);
  text.replace(b, n, mapped);
}
}  // namespace

void ZKST_String::ToUpper(unsigned long i) { ChangeOne(m_text, i, zkst::ToUpper); }
void ZKST_String::ToLower(unsigned long i) { ChangeOne(m_text, i, zkst::ToLower); }

ZKST_String& ZKST_String::TrimLeading() {
  const char* p = m_text.data();
  const char* end = p + m_text.size();
  while (p < end) {
    unsigned n = CharLen(p, end);
    if (!zkst::IsWhite(p, n)) break;
    p += n;
  }
  m_text.erase(0, static_cast<std::size_t>(p - m_text.data()));
  // The margin formatter starts from m_lineLength when text is appended, so the editing methods
  // measure it again while margins are on.
  if (m_formatting) SetLineLength();
  return *this;
}

ZKST_String& ZKST_String::TrimTrailing() {
  // Walks forward although it trims the end, because character lengths are read from the first
  // byte. keep is the end of the last non-white character: " a b" followed by two blanks gives 4,
  // and a text of white space gives 0.
  const char* p = m_text.data();
  const char* end = p + m_text.size();
  std::size_t keep = 0;
  while (p < end) {
    unsigned n = CharLen(p, end);
    p += n;
    if (!zkst::IsWhite(p - n, n)) keep = static_cast<std::size_t>(p - m_text.data());
  }
  m_text.resize(keep);
  if (m_formatting) SetLineLength();
  return *this;
}

// The operations run in this fixed order, whatever the bits. Capitalising comes after the trims,
// so it meets the first real character, and after the other case changes, so it overrides them.
// With both case bits set, lower case wins. A text that is empty by then raises an error if it is
// to be capitalised.
ZKST_String& ZKST_String::Edit(long ops) {
  if (ops & EDIT_COMPRESS_WHITE) CompressWhite();
  if (ops & EDIT_TRIM_TRAILING) TrimTrailing();
  if (ops & EDIT_TRIM_LEADING) TrimLeading();
  if (ops & EDIT_UPCASE) UpCase();
  if (ops & EDIT_DOWNCASE) DownCase();
  if (ops & EDIT_CAPITALIZE) ChangeCase(EDIT_CAPITALIZE);
  if (ops & EDIT_REMOVE_WHITE) RemoveWhite();
  return *this;
}

namespace {
template <class Pred>
std::string ReplaceChars(std::string_view s, Pred&& match, char with) {
  // A matching character is replaced by one byte however long it was, so the text can get shorter
  // in bytes.
  std::string out;
  out.reserve(s.size());
  ForEachChar(s, [&](const char* p, unsigned n) {
    if (match(p, n))
      out += with;
    else
      out.append(p, n);
  });
  return out;
}
}  // namespace

ZKST_String& ZKST_String::Replace(char from, char to) {
  // The length test keeps from from matching the first byte of a multi-byte character.
  m_text = ReplaceChars(m_text, [from](const char* p, unsigned n) { return n == 1 && *p == from; }, to);
  if (m_formatting) SetLineLength();
  return *this;
}

// Tabs and line ends are below 0x20 and are replaced too, as are stray bytes of 0x80 or more.
ZKST_String& ZKST_String::ReplaceNonPrintable(char with) {
  m_text = ReplaceChars(m_text, [](const char* p, unsigned n) { return !zkst::IsPrintable(p, n); }, with);
  if (m_formatting) SetLineLength();
  return *this;
}

ZKST_String& ZKST_String::ReplaceWhite(char with) {
  m_text = ReplaceChars(m_text, [](const char* p, unsigned n) { return zkst::IsWhite(p, n); }, with);
  if (m_formatting) SetLineLength();
  return *this;
}

// Runs of white space outside quoted literals become what keep_or_replace
// appends for them (one blank, or nothing).
template <class F>
void ZKST_String::EditWhite(F&& run) {
  std::string out;
  out.reserve(m_text.size());
  const char* p = m_text.data();
  const char* end = p + m_text.size();
  while (p < end) {
    char c = *p;
    // The quote settings decide whether a quote character opens a literal. Other characters get 0,
    // which therefore has to equal QUOTE_ORDINARY, or each of them would be taken for an opening
    // quote.
    short action = c == '\'' ? m_singleQuote : c == '"' ? m_doubleQuote : 0;
    if (action != QUOTE_ORDINARY) {
      const char* q = zkst::ClosingQuote(p, end);
      if (!q) {
        // Raised before m_text is replaced, so the string keeps its old content.
        if (action == QUOTE_STRICT) throw ZKEX_STUnbalancedQuotes();
        out.append(p, static_cast<std::size_t>(end - p));  // the rest stays untouched
        break;
      }
      // The literal is copied with both its quotes, so white space inside it survives. With single
      // quotes recognised, compressing a   'b  c'  d gives a 'b  c' d.
      out.append(p, static_cast<std::size_t>(q + 1 - p));
      p = q + 1;
      continue;
    }
    unsigned n = CharLen(p, end);
    if (zkst::IsWhite(p, n)) {
      // Consumes the whole run first, so that run is called once for it, however long it is.
      while (p < end) {
        unsigned k = CharLen(p, end);
        if (!zkst::IsWhite(p, k)) break;
        p += k;
      }
      run(out);
      continue;
    }
    out.append(p, n);
    p += n;
  }
  m_text = std::move(out);
  if (m_formatting) SetLineLength();
}

ZKST_String& ZKST_String::CompressWhite() {
  EditWhite([](std::string& out) { out += ' '; });
  return *this;
}

ZKST_String& ZKST_String::RemoveWhite() {
  EditWhite([](std::string&) {});
  return *this;
}

ZKST_String& ZKST_String::Quote(char quote) {
  std::string out;
  out.reserve(m_text.size() + 2);
  // Quote characters inside the text are doubled: it's in single quotes becomes 'it''s'.
  out += quote;
  for (char c : m_text) {
    out += c;
    if (c == quote) out += quote;
  }
  out += quote;
  m_text = std::move(out);
  if (m_formatting) SetLineLength();
  return *this;
}

ZKST_String& ZKST_String::InsertCR() {
  // Already converted text stays the same, so calling this twice does no harm: "a\nb\r\n" becomes
  // "a\r\nb\r\n" and then remains so.
  std::string out;
  out.reserve(m_text.size() + 8);
  for (std::size_t i = 0; i < m_text.size(); ++i) {
    // A line end that already is CR LF keeps its single CR.
    if (m_text[i] == '\n' && (i == 0 || m_text[i - 1] != '\r')) out += '\r';
    out += m_text[i];
  }
  m_text = std::move(out);
  if (m_formatting) SetLineLength();
  return *this;
}

ZKST_String& ZKST_String::NewLine(long crlf) { return Concatenate(crlf ? "\r\n" : "\n"); }

// ---- message texts ----

long ZKST_String::LoadMessage(unsigned long number) {
  std::string t;
  bool ok = zkfc::LoadString(number, t);
  // The text is replaced even if the lookup fails; only the return value tells the difference.
  // Margins are not applied.
  m_text = std::move(t);
  m_locked = 0;
  return ok ? 1 : 0;
}

// Replaces %1 to %5 by the inserts. With the single insert 3, "%1 of %2" becomes "3 of %2", and
// message 7088 is signalled with 2 and the format. Inserted text is not scanned again, so a %2
// inside an insert stays. The result is built apart, because format may be a view of this string.
ZKST_String& ZKST_String::FormatInserts(std::string_view format, const std::string_view* inserts, int count) {
  std::string out;
  std::size_t need = format.size();
  for (int i = 0; i < count; ++i) need += inserts[i].size();
  out.reserve(need);
  int missing = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c == '%' && i + 1 < format.size()) {
      char d = format[i + 1];
      // Just one digit is read, so "%12" is the first insert followed by the character 2.
      if (d >= '1' && d <= '5') {
        int k = d - '1';
        if (k < count)
          out += inserts[k];
        else {
          out += c;
          out += d;
          // Keeps the first unmatched insert number; later ones are not reported.
          if (!missing) missing = k + 1;
        }
        ++i;
        continue;
      }
      if (d == '%') {  // left as written, for a printf-style writer later
        out += "%%";
        ++i;
        continue;
      }
    }
    out += c;
  }
  // Copied before m_text is replaced, since format may point into it and the message below still
  // needs it.
  std::string fmt_copy = missing ? std::string(format) : std::string();
  m_text = std::move(out);
  m_locked = 0;
  if (missing) {
    ZKMM_Message* m = ZKMM_Message::NewMessage(7088);
    m->AddArg(static_cast<long>(missing));
    m->AddArg(ZKST_String(std::move(fmt_copy)));
    m->Signal();
  }
  return *this;
}

namespace {
ZKST_String& FormatN(ZKST_String& s, std::string_view format, std::initializer_list<const ZKST_Arg*> args) {
  // Five slots match the largest Format overload. The views point into the arguments, which
  // outlive the call.
  std::string_view v[5];
  int n = 0;
  for (const ZKST_Arg* a : args) v[n++] = a->View();
  return s.FormatInserts(format, v, n);
}
std::string Resource(unsigned long number) {
  std::string t;
  zkfc::LoadString(number, t);
  return t;
}
}  // namespace

// The temporary from Resource lives until the end of the full expression, so the view of it stays
// valid throughout FormatN.
ZKST_String& ZKST_String::Format(unsigned long number) { return FormatN(*this, Resource(number), {}); }
ZKST_String& ZKST_String::Format(unsigned long number, const ZKST_Arg& a1) {
  return FormatN(*this, Resource(number), {&a1});
}
ZKST_String& ZKST_String::Format(unsigned long number, const ZKST_Arg& a1, const ZKST_Arg& a2) {
  return FormatN(*this, Resource(number), {&a1, &a2});
}
ZKST_String& ZKST_String::Format(unsigned long number, const ZKST_Arg& a1, const ZKST_Arg& a2, const ZKST_Arg& a3) {
  return FormatN(*this, Resource(number), {&a1, &a2, &a3});
}
ZKST_String& ZKST_String::Format(unsigned long number, const ZKST_Arg& a1, const ZKST_Arg& a2, const ZKST_Arg& a3,
                                 const ZKST_Arg& a4) {
  return FormatN(*this, Resource(number), {&a1, &a2, &a3, &a4});
}
ZKST_String& ZKST_String::Format(unsigned long number, const ZKST_Arg& a1, const ZKST_Arg& a2, const ZKST_Arg& a3,
                                 const ZKST_Arg& a4, const ZKST_Arg& a5) {
  return FormatN(*this, Resource(number), {&a1, &a2, &a3, &a4, &a5});
}
// f may be this very string, since FormatInserts reads the format to its end before replacing
// m_text.
ZKST_String& ZKST_String::Format(const ZKST_String& f) { return FormatN(*this, f.View(), {}); }
ZKST_String& ZKST_String::Format(const ZKST_String& f, const ZKST_Arg& a1) {
  return FormatN(*this, f.View(), {&a1});
}
ZKST_String& ZKST_String::Format(const ZKST_String& f, const ZKST_Arg& a1, const ZKST_Arg& a2) {
  return FormatN(*this, f.View(), {&a1, &a2});
}
ZKST_String& ZKST_String::Format(const ZKST_String& f, const ZKST_Arg& a1, const ZKST_Arg& a2, const ZKST_Arg& a3) {
  return FormatN(*this, f.View(), {&a1, &a2, &a3});
}
ZKST_String& ZKST_String::Format(const ZKST_String& f, const ZKST_Arg& a1, const ZKST_Arg& a2, const ZKST_Arg& a3,
                                 const ZKST_Arg& a4) {
  return FormatN(*this, f.View(), {&a1, &a2, &a3, &a4});
}
ZKST_String& ZKST_String::Format(const ZKST_String& f, const ZKST_Arg& a1, const ZKST_Arg& a2, const ZKST_Arg& a3,
                                 const ZKST_Arg& a4, const ZKST_Arg& a5) {
  return FormatN(*this, f.View(), {&a1, &a2, &a3, &a4, &a5});
}

// ---- other ----

void ZKST_String::CheckCharCount(unsigned long limit) const {
  // The limit counts characters, not bytes, and a text of exactly limit characters passes.
  if (CharCount() <= limit) return;
  ZKMM_Message* m = ZKMM_Message::NewMessage(7087);
  m->AddArg(*this);
  m->AddArg(limit);
  m->Signal();
  throw ZKEX_Error(7087);
}

uint32_t ZKST_String::ComputeHash(std::string_view text) {
  uint32_t h = 0;
  // Rotates left by 5 bits, then XORs in the next byte: "ab" gives 0x61, then 0xC20 ^ 0x62 =
  // 0xC42. The signed char cast fixes the sign extension, so a byte such as 0xC3 enters as
  // 0xFFFFFFC3 whether plain char is signed or not. Empty text gives 0.
  for (char c : text) h = ((h << 5) | (h >> 27)) ^ static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
  return h;
}

// Skips delimiters, then takes characters up to the next one. With "," as delimiter, "a,,b" yields
// a, then b, then 0 with an empty out; empty fields are not returned. Without delimiters the whole
// rest is one token. out must be another string, because the position kept in at points into this
// one's buffer.
long ZKST_String::NextToken(const char* delimiters, ZKST_StringPtr& at, ZKST_String& out) const {
  const char* begin = m_text.data();
  const char* end = begin + m_text.size();
  // The position must belong to this string and lie in its present buffer; the end itself is
  // allowed and yields no token.
  if (at.m_string != this || at.m_position < begin || at.m_position > end) throw ZKEX_STBoundsError();
  std::string_view delims(delimiters ? delimiters : "");
  // Looks for the whole character, so multi-byte delimiters work and a single byte of one does not
  // match.
  auto isDelim = [&](const char* p, unsigned n) { return delims.find(std::string_view(p, n)) != std::string_view::npos; };
  const char* p = at.m_position;
  long index = at.m_index;
  while (p < end) {
    unsigned n = CharLen(p, end);
    if (!isDelim(p, n)) break;
    p += n;
    ++index;
  }
  const char* start = p;
  while (p < end) {
    unsigned n = CharLen(p, end);
    if (isDelim(p, n)) break;
    p += n;
    ++index;
  }
  out.Copy(std::string(start, static_cast<std::size_t>(p - start)));
  // The position is left on the delimiter after the token, and the next call skips it. m_index
  // moves along in characters while m_position moves in bytes.
  at.m_position = p;
  at.m_index = index;
  return p > start ? 1 : 0;
}
