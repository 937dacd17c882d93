/*
 * Parses numbered message files and caches them by path. Load turns a code and symbol into a path,
 * falls back to the US file and returns a pointer into the cache; LookupMessage builds on it and
 * returns a copy of one text. One mutex guards both maps and stays held while a file is read and
 * parsed, so threads cannot load the same file twice. Pointers from Load are valid until
 * ClearMessageCache runs.
 */
#include <memory>
#include <mutex>

#include "plat/resources.h"
#include "textscan.h"

namespace plat::res {
namespace {

struct MessageCache {
  std::mutex mu;
  std::map<std::string, std::unique_ptr<MessageFile>> byPath;  // loaded files
  // These pointers are borrowed from byPath. Several requests can share one file, as when a symbol
  // without a file of its own ends up at the US one.
  std::map<std::string, const MessageFile*> byRequest;         // root|code|symbol -> file after fallback
};

MessageCache& Cache() {
  // Never deleted, so messages remain usable while other static objects are being destroyed.
  static MessageCache* cache = new MessageCache;
  return *cache;
}

// Admitting only letters, digits and underscores keeps separators and dots out of the file name
// built from these parts.
bool IsCodeName(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

// The line of the first definition of number (for the duplicate message).
int FirstLine(std::string_view text, const std::string& file, uint32_t number) {
  int found = 0;
  // Runs only once a duplicate has been found, so normal parsing need not store line numbers. A
  // bad line further on may end this walk early, but the first definition lies before the
  // duplicate and has been seen by then.
  try {
    detail::ParseMessageLines(text, file, [&](uint32_t n, const std::string&, int line) {
      if (n == number && !found) found = line;
    });
  } catch (const ResourceError&) {
  }
  return found;
}

}  // namespace

namespace detail {
void ClearMessageCache() {
  MessageCache& c = Cache();
  std::lock_guard lock(c.mu);
  c.byRequest.clear();
  c.byPath.clear();
}
}  // namespace detail

MessageFile MessageFile::Parse(const std::string& text, const std::string& file) {
  MessageFile mf;
  mf.file_ = file;
  detail::ParseMessageLines(text, file, [&](uint32_t number, const std::string& value, int line) {
    // try_emplace keeps the first text, and added tells a new number from a repeat.
    auto [it, added] = mf.texts_.try_emplace(number, value);
    if (!added)
      detail::Fail(file, line,
                   "duplicate message number " + std::to_string(number) + " (first on line " +
                       std::to_string(FirstLine(text, file, number)) + ")");
  });
  return mf;
}

const MessageFile* MessageFile::Load(const std::string& code, const std::string& symbol) {
  if (!IsCodeName(code)) return nullptr;
  std::string root = ResourceRoot();
  // The root is part of the key, so changing TAMBER_RESOURCES leads to a fresh lookup.
  std::string request = root + '\n' + code + '\n' + symbol;
  MessageCache& c = Cache();
  std::lock_guard lock(c.mu);
  if (auto it = c.byRequest.find(request); it != c.byRequest.end()) return it->second;

  // A symbol that cannot be part of a file name counts as a missing file.
  std::vector<std::string> tries;
  if (IsCodeName(symbol) && symbol != "US") tries.push_back(symbol);
  tries.push_back("US");
  for (const std::string& sym : tries) {
    std::string path = root + "/messages/" + code + "_" + sym + ".msg";
    const MessageFile* found = nullptr;
    if (auto it = c.byPath.find(path); it != c.byPath.end()) {
      found = it->second.get();
    } else {
      std::string text;
      if (!detail::ReadFile(path, text)) continue;
      // If Parse throws, neither map has been touched, and the next call reads the file again.
      auto mf = std::make_unique<MessageFile>(Parse(text, path));
      found = mf.get();
      c.byPath.emplace(path, std::move(mf));
    }
    c.byRequest.emplace(request, found);
    return found;
  }
  // A miss is not cached, so a file created later is found by the next call.
  return nullptr;
}

const std::string* MessageFile::Find(uint32_t number) const {
  auto it = texts_.find(number);
  return it == texts_.end() ? nullptr : &it->second;
}

const std::string& MessageFile::Get(uint32_t number) const {
  if (const std::string* t = Find(number)) return *t;
  throw ResourceError(file_ + ": no message number " + std::to_string(number));
}

std::optional<std::string> LookupMessage(const std::string& code, uint32_t number, const std::string& symbol) {
  const MessageFile* mf = MessageFile::Load(code, symbol);
  if (!mf) return std::nullopt;
  const std::string* t = mf->Find(number);
  return t ? std::optional<std::string>(*t) : std::nullopt;
}

}  // namespace plat::res
