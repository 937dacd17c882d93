// The statement log and the error-injection table of the simulator.
#include <atomic>
#include <cctype>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "plat/server/servererror.h"
#include "plat/server/serversession.h"

namespace plat::srv {
namespace {

constexpr size_t kLogLimit = 20000;  // oldest entries are dropped beyond this

struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view v) const noexcept { return std::hash<std::string_view>{}(v); }
};

// An entry as kept: services, users and actions are few and kept once.
struct Stored {
  const std::string* service = nullptr;
  const std::string* user = nullptr;
  const std::string* action = nullptr;
  std::vector<std::string> params;
  std::string text;
  bool query = false;
  int error = -1;
};

// The entries in a ring: once it is full, the oldest entry's place takes
// the next one, its strings' room kept.
struct Log {
  std::mutex mu;
  std::vector<Stored> ring;
  size_t oldest = 0;  // where the oldest entry is in the ring
  size_t count = 0;   // entries kept
  size_t first = 0;   // sequence number of the oldest entry
  Stored& At(size_t i) { return ring[(oldest + i) % ring.size()]; }
  std::unordered_set<std::string, NameHash, std::equal_to<>> names;
  // The name a field took last: a session logs one service, user and action
  // after another, so most names are found without hashing them.
  const std::string* Intern(std::string_view v, const std::string*& last) {
    if (last && *last == v) return last;
    auto it = names.find(v);
    if (it == names.end()) it = names.emplace(v).first;
    return last = &*it;  // a set's elements stay where they are
  }
  const std::string* lastService = nullptr;
  const std::string* lastUser = nullptr;
  const std::string* lastAction = nullptr;
};
Log& TheLog() {
  static Log log;
  return log;
}

struct Injections {
  std::mutex mu;
  struct Item {
    Injection what;
    int seen = 0;
  };
  std::vector<Item> items;
  std::atomic<size_t> count{0};
};
Injections& TheInjections() {
  static Injections inj;
  return inj;
}

bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

size_t FindNoCase(std::string_view hay, std::string_view needle, size_t from) {
  if (needle.empty() || hay.size() < needle.size()) return std::string_view::npos;
  for (size_t i = from; i + needle.size() <= hay.size(); ++i)
    if (SameNoCase(hay.substr(i, needle.size()), needle)) return i;
  return std::string_view::npos;
}

// True when a plain user name stands right before position slash: a run of
// name characters that begins the text or follows a blank, quote or "(".
bool IsUserBefore(const std::string& t, size_t slash) {
  size_t b = slash;
  while (b > 0) {
    unsigned char c = t[b - 1];
    if (!(std::isalnum(c) || c == '_' || c == '$' || c == '#')) break;
    --b;
  }
  if (b == slash) return false;
  return b == 0 || std::isspace(static_cast<unsigned char>(t[b - 1])) || t[b - 1] == '\'' || t[b - 1] == '"' ||
         t[b - 1] == '(' || t[b - 1] == '=';
}

}  // namespace

size_t AppendLog(std::string_view service, std::string_view user, std::string_view action,
                 const std::vector<std::string>* params, std::string_view text, bool query) {
  Log& log = TheLog();
  std::lock_guard<std::mutex> lock(log.mu);
  // Past the limit the oldest entry goes, and its room takes the new one.
  if (log.count == kLogLimit) {
    ++log.first;
    --log.count;
    log.oldest = (log.oldest + 1) % log.ring.size();
  }
  // The ring grows until it holds the limit (until then its oldest entry is
  // at its start).
  if (log.count == log.ring.size()) log.ring.emplace_back();
  Stored& e = log.At(log.count++);
  e.service = log.Intern(service, log.lastService);
  e.user = log.Intern(user, log.lastUser);
  e.action = log.Intern(action, log.lastAction);
  if (params)
    e.params.assign(params->begin(), params->end());
  else
    e.params.clear();
  e.text.assign(text);
  e.query = query;
  e.error = -1;
  return log.first + log.count - 1;
}

void CompleteLog(size_t seq, int error) {
  Log& log = TheLog();
  std::lock_guard<std::mutex> lock(log.mu);
  if (seq >= log.first && seq - log.first < log.count) log.At(seq - log.first).error = error;
}

std::vector<LogEntry> StatementLog() {
  Log& log = TheLog();
  std::lock_guard<std::mutex> lock(log.mu);
  std::vector<LogEntry> out;
  out.reserve(log.count);
  for (size_t i = 0; i < log.count; ++i) {
    const Stored& e = log.At(i);
    out.push_back({*e.service, *e.user, *e.action, e.params, e.text, e.query, e.error});
  }
  return out;
}

std::vector<std::string> LoggedTexts(bool withQueries) {
  Log& log = TheLog();
  std::lock_guard<std::mutex> lock(log.mu);
  std::vector<std::string> out;
  for (size_t i = 0; i < log.count; ++i)
    if (const Stored& e = log.At(i); withQueries || !e.query) out.push_back(e.text);
  return out;
}

void ClearStatementLog() {
  Log& log = TheLog();
  std::lock_guard<std::mutex> lock(log.mu);
  log.first += log.count;
  log.count = 0;
  log.oldest = 0;
}

std::string MaskSecrets(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  // "IDENTIFIED BY secret" and "IDENTIFIED BY "secret"".
  for (size_t at; (at = FindNoCase(text, "IDENTIFIED BY", pos)) != std::string_view::npos;) {
    size_t p = at + 13;
    out.append(text.substr(pos, p - pos));
    while (p < text.size() && (text[p] == ' ' || text[p] == '\t')) out.push_back(text[p++]);
    size_t end = p;
    if (end < text.size() && (text[end] == '"' || text[end] == '\'')) {
      char q = text[end++];
      while (end < text.size() && text[end] != q) ++end;
      if (end < text.size()) ++end;
    } else {
      while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])) && text[end] != ';' &&
             text[end] != ')' && text[end] != ',')
        ++end;
    }
    if (end > p) out.append("******");
    pos = end;
  }
  out.append(text.substr(pos));
  // "user/password@service" inside the text.
  std::string result;
  result.reserve(out.size());
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i] == '/' && IsUserBefore(out, i)) {
      size_t j = i + 1;
      while (j < out.size() && !std::isspace(static_cast<unsigned char>(out[j])) && out[j] != '@' && out[j] != '\'' &&
             out[j] != '"' && out[j] != '/')
        ++j;
      if (j < out.size() && out[j] == '@' && j > i + 1) {
        result.append("/******");
        i = j - 1;
        continue;
      }
    }
    result.push_back(out[i]);
  }
  return result;
}

void InjectError(Injection injection) {
  Injections& inj = TheInjections();
  std::lock_guard<std::mutex> lock(inj.mu);
  inj.items.push_back({std::move(injection), 0});
  inj.count = inj.items.size();
}

void ClearInjections() {
  Injections& inj = TheInjections();
  std::lock_guard<std::mutex> lock(inj.mu);
  inj.items.clear();
  inj.count = 0;
}

// Fails the call when an injection matches it.
void CheckInjection(std::string_view service, std::string_view action, std::string_view text) {
  Injections& inj = TheInjections();
  if (inj.count.load(std::memory_order_relaxed) == 0) return;
  std::unique_lock<std::mutex> lock(inj.mu);
  for (size_t i = 0; i < inj.items.size(); ++i) {
    auto& it = inj.items[i];
    const Injection& w = it.what;
    if (!w.service.empty() && !SameNoCase(w.service, service)) continue;
    if (!w.action.empty() && w.action != action) continue;
    if (!w.pattern.empty() && text.find(w.pattern) == std::string_view::npos) continue;
    ++it.seen;
    if (w.nth != 0 && it.seen != w.nth) continue;
    Injection fire = w;
    if (w.nth != 0) {
      inj.items.erase(inj.items.begin() + static_cast<long>(i));
      inj.count = inj.items.size();
    }
    lock.unlock();
    if (fire.clientFault) throw ClientFault(fire.text.empty() ? "injected client failure" : fire.text);
    if (fire.text.empty()) Raise(fire.number, "injected failure");
    throw ServerError(fire.number, fire.text);
  }
}

}  // namespace plat::srv
