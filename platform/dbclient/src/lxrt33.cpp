/*
 * Serves the runtime's entries from a table of ordinals, with fixed texts in place of language
 * data. A caller goes through 190, 201 and 175 in that order, each checking the handle the one
 * before gave out, and 117 then needs the context that 175 opened. Each entry first passes through
 * Enter, which journals the call and looks up an injected failure. Journal and failures are shared
 * by the whole process under one mutex, while contexts and iterators live in the caller's memory.
 */
#include "plat/lxrt33.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace {

// What the runtime writes into the caller's global context record.
struct ContextHeader {
  uint32_t status;       // 0 when the context is open
  uint32_t magic;        // kMagic while open
  uint32_t single_byte;  // the character-class answer: 0 for UTF-8
};
constexpr uint32_t kMagic = 0x4C585254u;

const char kSymbol[] = "US";
const char kName[] = "AMERICAN";
const char kVersion[] = "Language runtime 3.3.0";

struct State {
  std::mutex m;
  std::vector<int> journal;
  std::map<int, long> failures;
  // Only the addresses matter: lx201 and lx175 compare them to recognise their own handles, and
  // the values are not used.
  int loader = 0, data = 0;  // the objects whose addresses are the handles
};

// TAMBER_LXRT_FAIL="ordinal:code[,ordinal:code...]" makes ordinals fail from
// the start of the process, before any caller could ask for it.
State* MakeState() {
  // Never freed, so entries called while the process shuts down still find the state.
  auto* s = new State;
  if (const char* failures = std::getenv("TAMBER_LXRT_FAIL")) {
    const char* p = failures;
    while (*p) {
      char* end = nullptr;
      const long ordinal = std::strtol(p, &end, 10);
      if (end == p || *end != ':') break;
      p = end + 1;
      const long code = std::strtol(p, &end, 10);
      if (end == p) break;
      // A code of 0 means no failure and is not stored. "190:5,201:0" therefore leaves one entry,
      // 190 with code 5.
      if (code) s->failures[static_cast<int>(ordinal)] = code;
      p = *end == ',' ? end + 1 : end;
      // Anything but a comma after a pair ends the reading; the pairs before it stay in force.
      if (*end != ',' && *end) break;
    }
  }
  return s;
}

State& S() {
  static State* s = MakeState();
  return *s;
}

// Records the call; answers the injected failure code, 0 for none.
long Enter(int ordinal) {
  // Only lx190, lx201, lx175 and lx117 act on the answer; the other entries call this for the
  // journal alone.
  State& s = S();
  std::lock_guard<std::mutex> g(s.m);
  s.journal.push_back(ordinal);
  auto it = s.failures.find(ordinal);
  return it == s.failures.end() ? 0 : it->second;
}

// The buffer needs max_chars + 1 bytes, as the NUL comes on top of the limit. "AMERICAN" with a
// limit of 3 writes "AME" and a NUL and returns 3.
std::size_t CopyText(const char* text, char* buffer, std::size_t max_chars) {
  if (!buffer) return 0;
  std::size_t n = std::strlen(text);
  if (n > max_chars) n = max_chars;
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
  return n;
}

std::size_t Utf8Length(const unsigned char* p, std::size_t left) {
  if (left == 0) return 0;
  unsigned char c = p[0];
  // The lead byte's high bits give the length: 0xE2 >> 4 is 14, so three bytes. A byte that cannot
  // lead counts as one, which keeps an iterator moving through malformed text.
  std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
  if (n > left) return 1;
  for (std::size_t i = 1; i < n; ++i)
    if ((p[i] & 0xC0) != 0x80) return 1;  // a stray byte counts alone
  return n;
}

extern "C" {

void* lx190(void*, void*) {
  if (Enter(190)) return nullptr;
  return &S().loader;
}

void* lx201(void* loader, int, long* error) {
  long code = Enter(201);
  if (code || loader != &S().loader) {
    if (error) *error = code ? code : 1;
    return nullptr;
  }
  if (error) *error = 0;
  return &S().data;
}

void lx175(void* context, void* data, void*, void*) {
  long code = Enter(175);
  if (!context) return;
  auto* h = static_cast<ContextHeader*>(context);
  // On failure only the status is written. The magic stays as the caller zeroed it, so lx117
  // refuses the context.
  if (code || data != &S().data) {
    h->status = static_cast<uint32_t>(code ? code : 1);
    return;
  }
  h->status = 0;
  h->magic = kMagic;
  h->single_byte = 0;
}

void* lx117(void* record, void* context) {
  if (Enter(117) || !record || !context) return nullptr;
  if (static_cast<ContextHeader*>(context)->magic != kMagic) return nullptr;
  std::memset(record, 0, LX_LANGUAGE_ID_SIZE);
  CopyText(kSymbol, static_cast<char*>(record), LX_LANGUAGE_ID_SIZE - 1);
  return record;
}

std::size_t lx130(void* language, int item, char* buffer, std::size_t n, void*) {
  Enter(130);
  if (!language) return 0;
  return CopyText(item == 61 ? kSymbol : "", buffer, n);
}

std::size_t lx127(void* language, char* buffer, std::size_t n, void*) {
  Enter(127);
  if (!language) return 0;
  return CopyText(kName, buffer, n);
}

std::size_t lx293(char* buffer, std::size_t size, void*, void*) {
  Enter(293);
  // Without this test, size - 1 would wrap round to a huge limit.
  if (size == 0) return 0;
  return CopyText(kVersion, buffer, size - 1);
}

void lx203(void* context) {
  Enter(203);
  // Wiping the magic closes the context: lx117 returns null for it from then on.
  if (context) std::memset(context, 0, sizeof(ContextHeader));
}

void lx188(void*) { Enter(188); }

void lx231(const char* text, std::size_t limit, lx_iterator* it, void*, void*, int) {
  Enter(231);
  if (!it) return;
  // The iterator points into the caller's text without copying it, so the text must outlive the
  // iterator.
  it->text = reinterpret_cast<const unsigned char*>(text ? text : "");
  std::size_t n = 0;
  while (n < limit && it->text[n]) ++n;
  it->length = n;
  it->position = 0;
  it->char_length = Utf8Length(it->text, n);
}

void lx224(lx_iterator* it, void*) {
  Enter(224);
  // A length of 0 marks the end, and further calls leave the iterator there.
  if (!it || it->char_length == 0) return;
  it->position += it->char_length;
  it->char_length = Utf8Length(it->text + it->position, it->length - it->position);
}

}  // extern "C"

}  // namespace

namespace plat::lx {

FARPROC Ordinal(int ordinal) {
  switch (ordinal) {
    case 190:
      return reinterpret_cast<FARPROC>(&lx190);
    case 201:
      return reinterpret_cast<FARPROC>(&lx201);
    case 175:
      return reinterpret_cast<FARPROC>(&lx175);
    case 117:
      return reinterpret_cast<FARPROC>(&lx117);
    case 130:
      return reinterpret_cast<FARPROC>(&lx130);
    case 127:
      return reinterpret_cast<FARPROC>(&lx127);
    case 293:
      return reinterpret_cast<FARPROC>(&lx293);
    case 203:
      return reinterpret_cast<FARPROC>(&lx203);
    case 188:
      return reinterpret_cast<FARPROC>(&lx188);
    case 231:
      return reinterpret_cast<FARPROC>(&lx231);
    case 224:
      return reinterpret_cast<FARPROC>(&lx224);
    default:
      return nullptr;
  }
}

bool IsSingleByte(const void* context) {
  // A null context counts as single-byte, whereas one that is closed or was never opened does not.
  if (!context) return true;
  const auto* h = static_cast<const ContextHeader*>(context);
  return h->magic == kMagic && h->single_byte != 0;
}

std::vector<int> Journal() {
  // S() itself takes no lock, so calling it again under the guard cannot deadlock.
  std::lock_guard<std::mutex> g(S().m);
  return S().journal;
}

void ClearJournal() {
  std::lock_guard<std::mutex> g(S().m);
  S().journal.clear();
}

void FailOrdinal(int ordinal, long code) {
  std::lock_guard<std::mutex> g(S().m);
  // The code stays in force for every later call of the ordinal until it is set to 0, since Enter
  // does not use it up.
  if (code)
    S().failures[ordinal] = code;
  else
    S().failures.erase(ordinal);
}

}  // namespace plat::lx
