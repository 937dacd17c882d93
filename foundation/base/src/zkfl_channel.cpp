#include "zkfl_channel.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>
#include <vector>

#include "plat/registry.h"
#include "zkex_exception.h"
#include "zkfc_hooks.h"
#include "zkfl_file_channel.h"
#include "zkmm_message.h"
#include "zkut_runtimehooks.h"
#include "zkut_threadregistry.h"
#include "zkut_wiprouter.h"
#include "zkut_workbench.h"

namespace {

// The channel lock and everything it guards. Never destroyed: channels may
// outlive the static objects of the library at exit.
struct ChannelState {
  std::recursive_mutex cs;
  std::vector<ZKFL_Channel*> channels;
  std::FILE* redirect = nullptr;
  std::FILE* dump = nullptr;
  zkfl_stats_t stats[10];
  long statsCount = 0;
  // Serialises the console reads of GetLine.
  std::mutex getLine;
};

ChannelState& State() {
  static auto* s = new ChannelState;
  return *s;
}

using Guard = std::lock_guard<std::recursive_mutex>;

// Lines between progress messages of a file read: written under the channel
// lock, read without it on every line. Outside ChannelState so that a read
// does not look the state up for it.
constinit std::atomic<long> g_wipInterval{1000};

// The white space bytes, looked up rather than compared one by one.
constexpr struct BlankTable {
  bool blank[256] = {};
  constexpr BlankTable() {
    for (unsigned char c : {' ', '\t', '\n', '\r', '\f', '\v'}) blank[c] = true;
  }
} kBlanks;

inline bool IsBlank(char c) { return kBlanks.blank[static_cast<unsigned char>(c)]; }

// Whether the line's first byte after white space can start a directive
// ('#' or '@'): every other line is ordinary without a scan.
inline bool MayBeDirective(std::string_view v) {
  if (v.empty()) return false;
  // Most lines decide on their first byte, most others on the first byte
  // after their indentation of blanks and tabs.
  if (!IsBlank(v[0])) return v[0] == '#' || v[0] == '@';
  std::size_t i = 0;
#if defined(__SSE2__)
  if (v.size() >= 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v.data()));
    const unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
                               _mm_cmpeq_epi8(x, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(x, _mm_set1_epi8('\t'))))) &
                           0xFFFFu;
    if (!other) {
      i = 16;
    } else {
      i = static_cast<std::size_t>(__builtin_ctz(other));
      if (!IsBlank(v[i])) return v[i] == '#' || v[i] == '@';
    }
  }
  // Longer indentation is passed sixteen bytes at a time; the byte-wise
  // loop below then decides from the first byte that is neither.
  const __m128i blank = _mm_set1_epi8(' '), tab = _mm_set1_epi8('\t');
  while (i + 16 <= v.size()) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v.data() + i));
    const unsigned other =
        ~static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, blank), _mm_cmpeq_epi8(x, tab)))) &
        0xFFFFu;
    if (other) {
      i += static_cast<std::size_t>(__builtin_ctz(other));
      break;
    }
    i += 16;
  }
#endif
  for (; i < v.size(); ++i) {
    const char c = v[i];
    if (IsBlank(c)) continue;
    return c == '#' || c == '@';
  }
  return false;
}

// Removes trailing white space (ASCII and the ideographic space).
inline void TrimTrailing(std::string_view& v) {
  while (!v.empty()) {
    const char last = v.back();
    if (IsBlank(last)) {
      v.remove_suffix(1);
    } else if (static_cast<unsigned char>(last) == 0x80 && v.size() >= 3 && v[v.size() - 2] == '\x80' &&
               v[v.size() - 3] == '\xE3') {
      v.remove_suffix(3);
    } else {
      return;
    }
  }
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

std::size_t SkipBlanks(std::string_view v, std::size_t i) {
  while (i < v.size() && IsBlank(v[i])) ++i;
  return i;
}

std::size_t WordEnd(std::string_view v, std::size_t i) {
  while (i < v.size() && !IsBlank(v[i])) ++i;
  return i;
}

}  // namespace

ZKFL_Channel::ZKFL_Channel(ZKFL_Channel* parent) {
  // Settings are read before the channel lock is taken (lock order), all
  // three from one look at the registry file.
  long interval;
  bool verify;
  {
    const plat::reg::OneLook look;
    interval = zkfc::GetEnvInt("wip_interval", -999);
    m_wipEnabled = zkfc::GetEnvInt("file_wip_enabled", -999) != 0;
    verify = zkut::IsDebugFlag('V');
  }
  ChannelState& s = State();
  Guard g(s.cs);
  if (parent) {
    m_ifdef = parent->m_ifdef;
    m_define = parent->m_define;
    m_parent = parent;
    parent->m_nested = this;
  }
  s.channels.push_back(this);
  if (s.channels.size() == 1) g_wipInterval = (interval > 1 ? interval : 1) * 1000;
  if (verify) m_flags |= VERIFY;
}

ZKFL_Channel::~ZKFL_Channel() {
  ChannelState& s = State();
  Guard g(s.cs);
  if (m_parent && m_parent->m_nested == this) m_parent->m_nested = nullptr;
  DestroyNested();
  auto& list = s.channels;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (*it == this) {
      list.erase(it);
      break;
    }
  if (list.empty() && s.redirect) {
    std::fclose(s.redirect);
    s.redirect = nullptr;
  }
}

void ZKFL_Channel::DestroyNested() {
  if (ZKFL_Channel* n = m_nested) {
    m_nested = nullptr;
    n->m_parent = nullptr;
    delete n;
  }
}

long ZKFL_Channel::IncludeDepth() const {
  long depth = 0;
  for (const ZKFL_Channel* c = this; c->m_nested; c = c->m_nested) ++depth;
  return depth;
}

ZKFL_Channel* ZKFL_Channel::Current() {
  ZKFL_Channel* c = this;
  while (c->m_nested) c = c->m_nested;
  return c;
}

long ZKFL_Channel::Line() { return Current()->m_line; }
unsigned long ZKFL_Channel::Hash() { return Current()->m_hash; }

void ZKFL_Channel::Set_flag(long bits) {
  for (ZKFL_Channel* c = this; c; c = c->m_nested) {
    c->m_flags |= static_cast<int32_t>(bits);
    c->m_quick = false;
  }
}

void ZKFL_Channel::Clear_flag(long bits) {
  for (ZKFL_Channel* c = this; c; c = c->m_nested) {
    c->m_flags &= ~static_cast<int32_t>(bits);
    c->m_quick = false;
  }
}

void ZKFL_Channel::FileError(int error_number, const ZKST_String* name) {
  const long number = zkmm_xlate_c_error(static_cast<unsigned long>(error_number == 0 ? EIO : error_number));
  if (name)
    zkex_signal(number, *name);
  else
    zkex_signal(number);
  throw ZKEX_FileError(number);
}

zkfl_directive_t ZKFL_Channel::ScanDirective(const ZKST_String& line, ZKST_String& name, ZKST_String& value) const {
  std::string_view v = line.View();
  std::size_t i = SkipBlanks(v, 0);
  if (i >= v.size()) return ZKFL_ORDINARY;
  if (v[i] == '@') {
    std::size_t start = i + 1;
    if (start < v.size() && v[start] == '@') ++start;
    std::string_view rest = v.substr(start);
    if (!rest.empty() && rest.back() == ';') rest.remove_suffix(1);
    name = std::string(rest);
    return ZKFL_AT_INCLUDE;
  }
  if (v[i] != '#') return ZKFL_ORDINARY;
  name = "";
  value = "";
  const std::size_t kw = i + 1;
  const std::size_t kwEnd = WordEnd(v, kw);
  const std::string_view keyword = v.substr(kw, kwEnd - kw);
  if (EqualNoCase(keyword, "ENDIF")) return ZKFL_ENDIF;
  if (EqualNoCase(keyword, "IFDEF") || EqualNoCase(keyword, "IFNDEF") || EqualNoCase(keyword, "DEFINE")) {
    const std::size_t n = SkipBlanks(v, kwEnd);
    const std::size_t nEnd = WordEnd(v, n);
    name = std::string(v.substr(n, nEnd - n));
    if (EqualNoCase(keyword, "IFDEF")) return ZKFL_IFDEF;
    if (EqualNoCase(keyword, "IFNDEF")) return ZKFL_IFNDEF;
    // The value follows the white space after the name.
    value = std::string(v.substr(SkipBlanks(v, nEnd)));
    return ZKFL_DEFINE;
  }
  if (EqualNoCase(keyword, "INCLUDE")) {
    const std::size_t q = SkipBlanks(v, kwEnd);
    if (q < v.size() && v[q] == '"') {
      const std::size_t close = v.find('"', q + 1);
      name = std::string(v.substr(q + 1, close == std::string_view::npos ? std::string_view::npos : close - q - 1));
    }
    return ZKFL_INCLUDE;
  }
  if (EqualNoCase(keyword, "IF")) {
    const std::size_t w = SkipBlanks(v, kwEnd);
    std::size_t wEnd = w;
    while (wEnd < v.size() && !IsBlank(v[wEnd]) && v[wEnd] != '(') ++wEnd;
    const std::string_view word = v.substr(w, wEnd - w);
    if (wEnd < v.size() && v[wEnd] == '(') ++wEnd;
    zkfl_directive_t result;
    if (EqualNoCase(word, "DEFINED"))
      result = ZKFL_IF_DEFINED;
    else if (EqualNoCase(word, "!DEFINED"))
      result = ZKFL_IF_NOT_DEFINED;
    else
      return ZKFL_ORDINARY;
    const std::size_t n = SkipBlanks(v, wEnd);
    std::size_t nEnd = n;
    while (nEnd < v.size() && !IsBlank(v[nEnd]) && v[nEnd] != ')') ++nEnd;
    name = std::string(v.substr(n, nEnd - n));
    return result;
  }
  return ZKFL_ORDINARY;
}

namespace {

// The rare parts of a read, kept out of the loop every line goes through.
[[gnu::cold, gnu::noinline]] void ReportProgress(const ZKST_String& file, long line) {
  ZKUT_WipRouter::WipMessage(23077, ZKST_Arg(file), ZKST_Arg(line, "%d"));
}

}  // namespace

[[gnu::cold, gnu::noinline]] void ZKFL_Channel::EchoLine(const ZKST_String& prompt, const ZKST_String& line) {
  Write(ZKST_String(std::string(prompt.View()) + std::string(line.View()) + "\n"));
}

[[gnu::cold, gnu::noinline]] void ZKFL_Channel::CancelRead(ZKST_String& line) {
  line = "";
  ZKUT_ThreadRegistry::ClearCancelled(0);
  DestroyNested();
  zkex_signal(7011);
  throw ZKEX_Warning(7011);
}

// The file an include line names, nested below the file that names it; null
// when includes of that kind are off (the line is then an ordinary one).
[[gnu::cold, gnu::noinline]] ZKFL_Channel* ZKFL_Channel::OpenInclude(ZKFL_Channel* c, int kind, const ZKST_String& name,
                                                                     ZKST_String& line) {
  const bool include = kind == ZKFL_INCLUDE ? zkut::IsDebugFlag('I') : Allow_nesting() != 0;
  if (!include) return nullptr;
  if (IncludeDepth() >= kMaxIncludeDepth) {
    // An include that names itself, or a chain too deep to be meant.
    const ZKST_String where = name;
    DestroyNested();
    line = "";
    zkex_signal(7024, where);
    throw ZKEX_FileError(7024);
  }
  auto* f = new ZKFL_File_Channel(c);
  f->Input_file(name);
  if (kind == ZKFL_AT_INCLUDE) f->Default_file(c->m_file);
  return f;
}

long ZKFL_Channel::ReadOut(const ZKST_String& prompt, ZKST_String& line) {
  // Cleared while the read runs (it may open or close an include, skip, or
  // throw), then set from what it left.
  m_quick = false;
  const long got = ReadGeneral(prompt, line);
  m_quick = m_fileLines && !m_nested && !Verify() && m_def_skip == 0 &&
            m_wipInterval == g_wipInterval.load(std::memory_order_relaxed);
  return got;
}

long ZKFL_Channel::ReadGeneral(const ZKST_String& prompt, ZKST_String& line) {
  if (ZKUT_Workbench::Exists() && ZKUT_ThreadRegistry::CancelPressed(0)) CancelRead(line);
  ZKFL_Channel* c = Current();
  const long interval = g_wipInterval.load(std::memory_order_relaxed);
  if (c->m_fileLines) {
    std::string_view text;
    bool plain;
    if (static_cast<ZKFL_File_Channel*>(c)->NextBuffered(text, plain)) {
      line.CopyBytes(text.data(), text.size());
      ++c->m_line;
      if (Take(c, prompt, line, text, interval)) return 1;
    }
  }
  return ReadLines(c, prompt, line, interval);
}

[[gnu::noinline]] long ZKFL_Channel::ReadLines(ZKFL_Channel* c, const ZKST_String& prompt, ZKST_String& line,
                                               long interval) {
  for (;;) {
    long got;
    // Text of the line read: in a file channel's buffer (copied to the
    // line below), else the line itself.
    std::string_view text;
    try {
      if (c->m_fileLines) {
        got = static_cast<ZKFL_File_Channel*>(c)->Next(text);
      } else {
        got = c->Read_next(prompt, line);
        if (got) text = line.View();
      }
    } catch (const ZKEX_FileError&) {
      if (c != this) DestroyNested();
      throw;
    }
    if (got == 0) {
      if (c == this) return 0;
      delete c;
      c = Current();
      continue;
    }
    if (c->m_fileLines) {
      line.CopyBytes(text.data(), text.size());
    } else {
      TrimTrailing(text);
      if (text.size() != line.ByteCount()) line.CopyBytes(text.data(), text.size());
      text = line.View();
    }
    ++c->m_line;
    if (Take(c, prompt, line, text, interval)) return 1;
  }
}

[[gnu::noinline]] bool ZKFL_Channel::Take(ZKFL_Channel*& c, const ZKST_String& prompt, ZKST_String& line,
                                          std::string_view text, long interval) {
  if (!c->Is_tty()) {
    // Progress at every multiple of the interval, without dividing each line.
    if (c->m_wipInterval != interval) {
      c->m_wipInterval = static_cast<int32_t>(interval);
      c->m_nextWip = static_cast<int32_t>((c->m_line + interval - 1) / interval * interval);
    }
    bool progress = false;
    if (c->m_line == c->m_nextWip) {
      progress = true;
      c->m_nextWip += static_cast<int32_t>(interval);
    }
    if (progress && c->m_wipEnabled) [[unlikely]]
      ReportProgress(c->m_file, static_cast<long>(c->m_line));
    if (Verify()) [[unlikely]]
      EchoLine(prompt, line);
  }
  ZKST_String& name = m_scanName;
  ZKST_String& value = m_scanValue;
  const zkfl_directive_t d = MayBeDirective(text) ? ScanDirective(line, name, value) : ZKFL_ORDINARY;
  if (m_def_skip > 0) {
    switch (d) {
      case ZKFL_IFDEF:
      case ZKFL_IFNDEF:
      case ZKFL_IF_DEFINED:
      case ZKFL_IF_NOT_DEFINED:
        ++m_def_skip;
        break;
      case ZKFL_ENDIF:
        --m_def_skip;
        break;
      default:
        break;
    }
    return false;
  }
  switch (d) {
    case ZKFL_ORDINARY:
      return true;
    case ZKFL_IFDEF:
    case ZKFL_IF_DEFINED:
      if (m_ifdef && m_ifdef(name) == 0) ++m_def_skip;
      return false;
    case ZKFL_IFNDEF:
    case ZKFL_IF_NOT_DEFINED:
      if (m_ifdef && m_ifdef(name) != 0) ++m_def_skip;
      return false;
    case ZKFL_DEFINE:
      if (m_define) m_define(name, value);
      return true;
    case ZKFL_ENDIF:
      return false;
    case ZKFL_INCLUDE:
    case ZKFL_AT_INCLUDE: {
      ZKFL_Channel* f = OpenInclude(c, d, name, line);
      if (!f) return true;
      c = f;
      return false;
    }
  }
  return false;
}

void ZKFL_Channel::Write(const ZKST_String& text) {
  ChannelState& s = State();
  bool taken = false;
  bool redirected = false;
  {
    Guard g(s.cs);
    if (s.redirect) {
      std::fputs(text.c_str(), s.redirect);
      redirected = true;
    }
    for (ZKFL_Channel* c : s.channels)
      if (c->Allow_output()) {
        c->Write_text(text);
        taken = true;
        break;
      }
  }
  // The progress route takes the process lock, so it runs after the channel lock is released.
  if (!taken && !redirected && zkut::WipFlags() != 0) {
    std::string_view v = text.View();
    TrimTrailing(v);
    ZKUT_WipRouter::WipMessage(ZKST_String(std::string(v)));
  }
}

void ZKFL_Channel::Error(const ZKST_String& text) {
  zkfc::ProcessLockGuard outer;
  ChannelState& s = State();
  Guard g(s.cs);
  if (s.redirect) std::fputs(text.c_str(), s.redirect);
  for (ZKFL_Channel* c : s.channels)
    if (c->Allow_output()) {
      c->Write_error(text);
      return;
    }
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
}

namespace {
void Emit(const ZKST_String& text) {
  ChannelState& s = State();
  {
    Guard g(s.cs);
    if (s.dump) {
      std::fputs(text.c_str(), s.dump);
      return;
    }
  }
  ZKFL_Channel::Write(text);
}
}  // namespace

void ZKFL_Channel::Printf(const ZKST_String& format, const ZKST_Arg& a1, const ZKST_Arg& a2, const ZKST_Arg& a3,
                          const ZKST_Arg& a4, const ZKST_Arg& a5) {
  ZKST_String text;
  if (format.IsNotEmpty()) text.Format(format, a1, a2, a3, a4, a5);
  Emit(text);
}

void ZKFL_Channel::Printf(long number, const ZKST_Arg& a1, const ZKST_Arg& a2, const ZKST_Arg& a3, const ZKST_Arg& a4,
                          const ZKST_Arg& a5) {
  ZKST_String text;
  text.Format(static_cast<unsigned long>(number), a1, a2, a3, a4, a5);
  Emit(text);
}

void ZKFL_Channel::PrintError(const ZKST_String& format, const ZKST_Arg& a1, const ZKST_Arg& a2, const ZKST_Arg& a3,
                              const ZKST_Arg& a4, const ZKST_Arg& a5) {
  ZKST_String text;
  if (format.IsNotEmpty()) text.Format(format, a1, a2, a3, a4, a5);
  zkut::PrintToLog(text);
  ChannelState& s = State();
  {
    Guard g(s.cs);
    if (s.dump) {
      std::fputs(text.c_str(), s.dump);
      return;
    }
  }
  Error(text);
}

std::FILE* ZKFL_Channel::SetDump(std::FILE* stream) {
  ChannelState& s = State();
  Guard g(s.cs);
  std::FILE* old = s.dump;
  s.dump = stream;
  return old;
}

// A failure is signalled after the channel lock is released: signalling may
// take the process lock, which comes first.
void ZKFL_Channel::Redirect(const ZKST_String& name, const char* mode) {
  ChannelState& s = State();
  int error = 0;
  {
    Guard g(s.cs);
    if (s.redirect) {
      std::fclose(s.redirect);
      s.redirect = nullptr;
    }
    // Only writing modes: the redirect file receives output.
    std::string_view m(mode ? mode : "");
    const bool writing = !m.empty() && (m[0] == 'w' || m[0] == 'a') &&
                         m.substr(1).find_first_not_of("+b") == std::string_view::npos && m.size() <= 3;
    if (!writing) {
      error = EINVAL;
    } else if (std::FILE* f = std::fopen(name.c_str(), mode)) {
      s.redirect = f;
    } else {
      error = errno;
    }
  }
  if (error) FileError(error, &name);
}

void ZKFL_Channel::Cancel_redirection() {
  ChannelState& s = State();
  Guard g(s.cs);
  if (s.redirect) {
    std::fclose(s.redirect);
    s.redirect = nullptr;
  }
}

long ZKFL_Channel::IsChannel() {
  ChannelState& s = State();
  Guard g(s.cs);
  if (s.redirect) return 1;
  for (ZKFL_Channel* c : s.channels)
    if (c->Allow_output()) return 1;
  return 0;
}

// The channel is found under the channel lock, but read without it: a read
// reaches cancel points that take the process lock, which comes first.
long ZKFL_Channel::GetLine(const ZKST_String& prompt, ZKST_String& line) {
  ChannelState& s = State();
  std::lock_guard reader(s.getLine);
  ZKFL_Channel* tty = nullptr;
  {
    Guard g(s.cs);
    for (ZKFL_Channel* c : s.channels)
      if (c->Is_tty()) {
        tty = c;
        break;
      }
  }
  return tty ? tty->Read(prompt, line) : 0;
}

void ZKFL_Channel::Lock() { State().cs.lock(); }
void ZKFL_Channel::Unlock() { State().cs.unlock(); }

// Written under the channel lock; read without it on every line read.
long ZKFL_Channel::WipInterval() { return g_wipInterval.load(std::memory_order_relaxed); }

void ZKFL_Channel::Spawn(const ZKST_String& command) {
  const int ignored = std::system(command.c_str());
  (void)ignored;
}

void ZKFL_Channel::StartStats(const ZKST_String& title) {
  ChannelState& s = State();
  bool full;
  {
    Guard g(s.cs);
    full = s.statsCount >= 10;
    if (!full) {
      s.stats[s.statsCount].start_time = std::time(nullptr);
      s.stats[s.statsCount].start_clock = std::clock();
      ++s.statsCount;
    }
  }
  if (full) {
    zkex_signal(7039);
    throw ZKEX_Error(7039);
  }
  if (title.IsNotEmpty()) Printf(ZKST_String("%1\n"), ZKST_Arg(title));
}

void ZKFL_Channel::ShowStats(const ZKST_String& title) {
  ChannelState& s = State();
  double elapsed = 0, cpu = 0;
  bool empty;
  {
    Guard g(s.cs);
    empty = s.statsCount == 0;
    if (!empty) {
      const zkfl_stats_t st = s.stats[--s.statsCount];
      elapsed = std::difftime(std::time(nullptr), st.start_time);
      // Processor seconds from the clock's own tick rate.
      cpu = static_cast<double>(std::clock() - st.start_clock) / CLOCKS_PER_SEC;
    }
  }
  if (empty) {
    zkex_signal(7039);
    throw ZKEX_Error(7039);
  }
  if (title.IsNotEmpty()) Printf(ZKST_String("\n%1\n"), ZKST_Arg(title));
  Printf(ZKST_String("Elapsed: %1   CPU: %2\n"), ZKST_Arg(elapsed, "%.2f"), ZKST_Arg(cpu, "%.2f"));
}

void ZKFL_Print::Print(const ZKST_String& text) { ZKFL_Channel::Printf(ZKST_String("%1"), ZKST_Arg(text)); }
