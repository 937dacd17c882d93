#include "plat/registry.h"

#include "plat/filestamp.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

extern char** environ;

#if defined(TAMBER_REGISTRY_WRITE_BEHIND) && !defined(TAMBER_REGISTRY_ONE_PROCESS)
#error "holding changes in memory is sound only for one process that alone writes its files"
#endif

namespace plat::reg {
namespace {

// File format, one item per line:
//   TAMBER-REGISTRY 2                       header (first line of a non-empty file)
//   [HKEY_LOCAL_MACHINE]                    a root
//   [1 "SOFTWARE"]                          a key: its depth below the root and its name;
//   [2 "TAMBER"]                              a child of the last key one level up
//   "NAME"=sz:"text"                        a string value of the key above
//   "Count"=dword:42                        a 32-bit value of the key above
// Blank lines and lines starting with ';' are ignored. In quoted text
// \\ \" \n \r \t and \xHH are escapes, so names and texts may hold any byte.
// Format 1 files (written before) are still read: there a key line holds the
// key's full path, "[HKEY_LOCAL_MACHINE\SOFTWARE\TAMBER]", with unquoted names.
constexpr const char* kHeader = "TAMBER-REGISTRY 2";
constexpr const char* kHeaderV1 = "TAMBER-REGISTRY 1";

char Fold(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

std::string Folded(const std::string& s) {
  std::string out(s);
  for (char& c : out) c = Fold(c);
  return out;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Fold(a[i]) != Fold(b[i])) return false;
  return true;
}

struct Node {
  std::string name;
  std::vector<Value> values;
  std::vector<std::unique_ptr<Node>> children;

  Node() = default;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  // Frees the subtree without recursion, whatever its depth.
  ~Node() {
    std::vector<std::unique_ptr<Node>> pending = std::move(children);
    while (!pending.empty()) {
      std::unique_ptr<Node> n = std::move(pending.back());
      pending.pop_back();
      for (auto& c : n->children) pending.push_back(std::move(c));
      n->children.clear();
    }
  }

  Node* Child(std::string_view n) const {
    for (auto& c : children)
      if (SameName(c->name, n)) return c.get();
    return nullptr;
  }
  Value* FindValue(const std::string& n) {
    for (auto& v : values)
      if (SameName(v.name, n)) return &v;
    return nullptr;
  }
  Node* AddChild(const std::string& n) {
    children.push_back(std::make_unique<Node>());
    children.back()->name = n;
    return children.back().get();
  }
};

struct Tree {
  Node roots[3];
  Node& root(Root r) { return roots[static_cast<int>(r)]; }
};

const char* const kRootNames[3] = {"HKEY_CLASSES_ROOT", "HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER"};

std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : path) {
    if (c == '\\' || c == '/') {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

Node* Find(Tree& t, Root r, const std::string& path) {
  Node* n = &t.root(r);
  // A root without keys (no registry file) has only itself to find.
  if (n->children.empty()) return path.find_first_not_of("\\/") == std::string::npos ? n : nullptr;
  // The names are walked in place: a lookup copies nothing.
  const std::string_view rest(path);
  for (size_t at = 0; at < rest.size();) {
    size_t end = rest.find_first_of("\\/", at);
    if (end == std::string_view::npos) end = rest.size();
    if (end > at) {
      n = n->Child(rest.substr(at, end - at));
      if (!n) return nullptr;
    }
    at = end + 1;
  }
  return n;
}

// ---- text form ----

void AppendQuoted(std::string& out, const std::string& s) {
  out += '"';
  for (unsigned char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02X", c);
          out += buf;
        } else {
          out += char(c);
        }
    }
  }
  out += '"';
}

[[noreturn]] void Fail(const std::string& file, int line, const std::string& what) {
  throw RegistryError("registry file " + file + ", line " + std::to_string(line) + ": " + what);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a quoted string starting at s[pos] == '"'; leaves pos after the closing quote.
std::string Unquote(std::string_view s, size_t& pos, const std::string& file, int line) {
  if (pos >= s.size() || s[pos] != '"') Fail(file, line, "expected '\"'");
  ++pos;
  std::string out;
  while (true) {
    if (pos >= s.size()) Fail(file, line, "unterminated quoted text");
    char c = s[pos++];
    if (c == '"') return out;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (pos >= s.size()) Fail(file, line, "unterminated escape");
    char e = s[pos++];
    switch (e) {
      case '\\': out += '\\'; break;
      case '"': out += '"'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'x': {
        if (pos + 2 > s.size()) Fail(file, line, "short \\x escape");
        int h = HexDigit(s[pos]), l = HexDigit(s[pos + 1]);
        if (h < 0 || l < 0) Fail(file, line, "bad \\x escape");
        out += char(h * 16 + l);
        pos += 2;
        break;
      }
      default: Fail(file, line, std::string("unknown escape \\") + e);
    }
  }
}

std::string DepthError(size_t depth) {
  return "keys nest at most " + std::to_string(kMaxKeyDepth) + " deep (this one is " + std::to_string(depth) +
         " deep)";
}

// Name lookups while reading a file, so that a key with many sub-keys or
// values reads in linear time.
struct ParseIndex {
  std::unordered_map<std::string, Node*> children;  // parent address + folded name
  std::unordered_set<std::string> values;           // key address + folded name

  static std::string Slot(const Node* n, const std::string& name) {
    std::string k(reinterpret_cast<const char*>(&n), sizeof n);
    k += Folded(name);
    return k;
  }
  Node* Child(Node* parent, const std::string& name) {
    auto [it, fresh] = children.try_emplace(Slot(parent, name), nullptr);
    if (fresh) it->second = parent->AddChild(name);
    return it->second;
  }
  bool AddValue(const Node* key, const std::string& name) { return values.insert(Slot(key, name)).second; }
};

int RootIndex(const std::string& name) {
  for (int i = 0; i < 3; ++i)
    if (SameName(name, kRootNames[i])) return i;
  return -1;
}

void Parse(const std::string& text, const std::string& file, Tree& t) {
  ParseIndex index;
  int lineno = 0;
  int version = 0;
  Node* cur = nullptr;
  std::vector<Node*> chain;  // format 2: the current key and its ancestors, root first
  for (size_t at = 0; at < text.size();) {
    size_t nl = text.find('\n', at);
    if (nl == std::string::npos) nl = text.size();
    std::string_view line(text.data() + at, nl - at);
    at = nl + 1;
    ++lineno;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find('\0') != std::string_view::npos) Fail(file, lineno, "NUL byte");
    size_t b = line.find_first_not_of(" \t");
    if (b == std::string_view::npos || line[b] == ';') continue;
    if (!version) {
      if (line == kHeader) version = 2;
      else if (line == kHeaderV1) version = 1;
      else Fail(file, lineno, std::string("missing header \"") + kHeader + "\"");
      continue;
    }
    if (line[b] == '[') {
      size_t e = line.rfind(']');
      if (e == std::string_view::npos || e < b || line.find_first_not_of(" \t", e + 1) != std::string_view::npos)
        Fail(file, lineno, "bad key line");
      std::string_view inner = line.substr(b + 1, e - b - 1);
      if (version == 2 && !inner.empty() && inner[0] >= '0' && inner[0] <= '9') {
        size_t pos = 0, depth = 0;
        while (pos < inner.size() && inner[pos] >= '0' && inner[pos] <= '9') {
          depth = depth * 10 + size_t(inner[pos] - '0');
          if (depth > kMaxKeyDepth) Fail(file, lineno, DepthError(depth));
          ++pos;
        }
        if (pos >= inner.size() || inner[pos] != ' ') Fail(file, lineno, "expected a space after the depth");
        ++pos;
        std::string name = Unquote(inner, pos, file, lineno);
        if (pos != inner.size()) Fail(file, lineno, "text after key name");
        if (name.empty() || name.find_first_of("\\/") != std::string::npos) Fail(file, lineno, "bad key name");
        if (chain.empty()) Fail(file, lineno, "key before any root");
        if (depth == 0 || depth > chain.size()) Fail(file, lineno, "key depth " + std::to_string(depth) + " skips a level");
        chain.resize(depth);
        chain.push_back(index.Child(chain.back(), name));
        cur = chain.back();
        continue;
      }
      auto parts = SplitPath(std::string(inner));
      if (parts.empty()) Fail(file, lineno, "empty key path");
      int r = RootIndex(parts[0]);
      if (r < 0) Fail(file, lineno, "unknown root \"" + parts[0] + "\"");
      if (version == 2 && parts.size() > 1) Fail(file, lineno, "bad key line");
      if (parts.size() - 1 > kMaxKeyDepth) Fail(file, lineno, DepthError(parts.size() - 1));
      Node* n = &t.roots[r];
      for (size_t i = 1; i < parts.size(); ++i) n = index.Child(n, parts[i]);
      cur = n;
      chain.assign(1, n);
      continue;
    }
    if (line[b] == '"') {
      if (!cur) Fail(file, lineno, "value before any key");
      size_t pos = b;
      Value v;
      v.name = Unquote(line, pos, file, lineno);
      if (pos >= line.size() || line[pos] != '=') Fail(file, lineno, "expected '=' after value name");
      ++pos;
      if (line.compare(pos, 3, "sz:") == 0) {
        pos += 3;
        v.type = Type::String;
        v.text = Unquote(line, pos, file, lineno);
      } else if (line.compare(pos, 6, "dword:") == 0) {
        pos += 6;
        size_t start = pos;
        unsigned long long n = 0;
        while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9') {
          n = n * 10 + unsigned(line[pos] - '0');
          if (n > 0xFFFFFFFFull) Fail(file, lineno, "dword out of range");
          ++pos;
        }
        if (pos == start) Fail(file, lineno, "expected a number after dword:");
        v.type = Type::Dword;
        v.dword = uint32_t(n);
      } else {
        Fail(file, lineno, "expected sz: or dword:");
      }
      if (line.find_first_not_of(" \t", pos) != std::string_view::npos) Fail(file, lineno, "text after value");
      if (!index.AddValue(cur, v.name)) Fail(file, lineno, "value \"" + cur->FindValue(v.name)->name + "\" given twice");
      cur->values.push_back(std::move(v));
      continue;
    }
    Fail(file, lineno, "unrecognised line");
  }
}

void WriteValues(const Node& n, std::string& out) {
  for (auto& v : n.values) {
    AppendQuoted(out, v.name);
    if (v.type == Type::Dword) {
      out += "=dword:";
      out += std::to_string(v.dword);
    } else {
      out += "=sz:";
      AppendQuoted(out, v.text);
    }
    out += '\n';
  }
}

// Each key line holds only its depth and its own name, so the text grows
// linearly with what the tree holds however deep it nests. The walk keeps
// its own stack.
std::string Serialize(const Tree& t) {
  std::string out = std::string(kHeader) + "\n";
  for (int i = 0; i < 3; ++i) {
    const Node& r = t.roots[i];
    if (r.values.empty() && r.children.empty()) continue;
    out += '[';
    out += kRootNames[i];
    out += "]\n";
    WriteValues(r, out);
    struct Step {
      const Node* node;
      size_t next;
    };
    std::vector<Step> stack{{&r, 0}};
    while (!stack.empty()) {
      Step& s = stack.back();
      if (s.next == s.node->children.size()) {
        stack.pop_back();
        continue;
      }
      const Node& c = *s.node->children[s.next++];
      out += '[';
      out += std::to_string(stack.size());
      out += ' ';
      AppendQuoted(out, c.name);
      out += "]\n";
      WriteValues(c, out);
      stack.push_back({&c, 0});
    }
  }
  return out;
}

// ---- file access ----

using Stamp = plat::FileStamp;

// The file's last known contents and tree. The tree is parsed again only
// when the file's bytes differ from the ones it was made from.
struct Cache {
  std::string file;
  Stamp stamp;
  bool stampTrusted = false;  // the stamp alone shows that the file is unchanged
  std::string text;
  std::shared_ptr<Tree> tree;
  bool held = false;  // write-behind: the tree holds changes the file does not (text is then stale)
};

std::mutex g_mutex;  // guards the cache and serialises in-process writers
Cache g_cache;
std::atomic<uint64_t> g_parses{0};


std::string ReadAll(const std::string& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw RegistryError("registry file " + file + ": cannot be read: " + std::strerror(errno));
  struct stat st;
  std::string text;
  if (::fstat(fd, &st) == 0 && st.st_size > 0) text.reserve(size_t(st.st_size));
  char buf[16384];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int e = errno;
      ::close(fd);
      throw RegistryError("registry file " + file + ": cannot be read: " + std::strerror(e));
    }
    if (n == 0) break;
    text.append(buf, size_t(n));
  }
  ::close(fd);
  return text;
}

// Whether the stamp alone may stand for the file's bytes. The fuzz build runs
// one process that alone writes its files, so no other writer can hide behind
// a coarse file time there.
bool Trusted(const Stamp& st) {
#ifdef TAMBER_REGISTRY_ONE_PROCESS
  (void)st;
  return true;
#else
  return plat::FileStampTrusted(st);
#endif
}

void Remember(const std::string& file, const Stamp& st, std::string text, std::shared_ptr<Tree> tree) {
  g_cache.file = file;
  g_cache.stamp = st;
  g_cache.stampTrusted = Trusted(st);
  g_cache.text = std::move(text);
  g_cache.tree = std::move(tree);
}

void Forget() {
  g_cache = Cache{};
}

#ifdef TAMBER_REGISTRY_WRITE_BEHIND
Stamp Save(const std::string& file, const std::string& text);

// Saves the held tree to its file and remembers what it wrote (the caller
// holds g_mutex).
void SaveHeld() {
  std::string text = Serialize(*g_cache.tree);
  try {
    Stamp st = Save(g_cache.file, text);
    Remember(g_cache.file, st, std::move(text), g_cache.tree);
  } catch (...) {
    Forget();
    throw;
  }
}
#endif

// The current tree (caller holds g_mutex). A writer passes mustRead, as
// another process may have saved since; it reads the bytes again but parses
// them only when they changed.
std::shared_ptr<Tree> Load(const std::string& file, bool mustRead) {
#ifdef TAMBER_REGISTRY_WRITE_BEHIND
  // Until Flush the tree stands for the file, and held changes are newer than
  // it; another file being asked for, they are saved first.
  if (g_cache.tree && g_cache.file == file) return g_cache.tree;
  if (g_cache.held) SaveHeld();
#endif
  auto st = plat::FileStampOf(file);
  if (!st) {
    Forget();
    return std::make_shared<Tree>();
  }
  bool known = g_cache.tree && g_cache.file == file;
  if (known && !mustRead && g_cache.stampTrusted && g_cache.stamp == *st) return g_cache.tree;
  std::string text = ReadAll(file);
  if (known && text == g_cache.text) {
    g_cache.stamp = *st;
    g_cache.stampTrusted = Trusted(*st);
    return g_cache.tree;
  }
  auto t = std::make_shared<Tree>();
  ++g_parses;
  Parse(text, file, *t);
  Remember(file, *st, std::move(text), t);
  return t;
}

class FileLock {
 public:
  explicit FileLock(const std::string& file) {
    std::string lock = file + ".lock";
    fd_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) throw RegistryError("registry lock " + lock + ": " + std::strerror(errno));
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        ::close(fd_);
        throw RegistryError("registry lock " + lock + ": " + std::strerror(errno));
      }
    }
  }
  ~FileLock() {
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_;
};

// Writers make their temporary file only while they hold the lock, so one
// found by a writer that holds it was left by a writer that died mid-save.
// Writers now use one fixed name that the next writer replaces; the numbered
// names that earlier writers used are swept at every save. The fuzz build's one
// process has no other writer, so it sweeps once a file (the caller holds
// g_mutex).
void RemoveStaleTemporaries(const std::string& file) {
#ifdef TAMBER_REGISTRY_ONE_PROCESS
  static std::unordered_set<std::string> swept;
  if (!swept.insert(file).second) return;
#endif
  std::filesystem::path p(file);
  std::filesystem::path dir = p.has_parent_path() ? p.parent_path() : std::filesystem::path(".");
  const std::string prefix = p.filename().string() + ".tmp.";
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    if (name.find_first_not_of("0123456789", prefix.size()) != std::string::npos) continue;
    std::error_code rec;
    if (it->is_regular_file(rec)) std::filesystem::remove(it->path(), rec);
  }
}

// Saves the text; answers the stamp of the file it made.
Stamp Save(const std::string& file, const std::string& text) {
  RemoveStaleTemporaries(file);
  // A dead writer's half file (or anything else under the name, a link
  // included) goes first; the new one is made afresh, never through a link.
  std::string tmp = file + ".tmp";
  const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::open(tmp.c_str(), flags, 0600);
  if (fd < 0 && errno == EEXIST) {
    ::unlink(tmp.c_str());
    fd = ::open(tmp.c_str(), flags, 0600);
  }
  if (fd < 0) throw RegistryError("registry file " + tmp + ": " + std::strerror(errno));
  size_t done = 0;
  while (done < text.size()) {
    ssize_t w = ::write(fd, text.data() + done, text.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      int e = errno;
      ::close(fd);
      ::unlink(tmp.c_str());
      throw RegistryError("registry file " + tmp + ": " + std::strerror(e));
    }
    done += size_t(w);
  }
#ifdef TAMBER_REGISTRY_NO_SYNC
  const bool synced = true;  // the fuzz build: what is read back is tested, not what survives a crash
#else
  const bool synced = ::fsync(fd) == 0;
#endif
  if (!synced || ::close(fd) != 0) {
    ::unlink(tmp.c_str());
    throw RegistryError("registry file " + tmp + ": cannot be saved");
  }
  if (::rename(tmp.c_str(), file.c_str()) != 0) {
    int e = errno;
    ::unlink(tmp.c_str());
    throw RegistryError("registry file " + file + ": " + std::strerror(e));
  }
  auto st = plat::FileStampOf(file);
  return st ? *st : Stamp{};
}

// Runs a read-only query against the current tree.
// The thread's OneLook: how deep, and the tree its first query found.
struct Look {
  int depth = 0;
  std::string file;
  std::shared_ptr<Tree> tree;
};
thread_local Look t_look;

template <class F>
auto Read(F&& f) {
  std::string file = RegistryFile();
  std::lock_guard<std::mutex> g(g_mutex);
  if (t_look.depth > 0 && t_look.tree && t_look.file == file) return f(*t_look.tree);
  std::shared_ptr<Tree> t = Load(file, false);
  if (t_look.depth > 0) {
    t_look.file = file;
    t_look.tree = t;
  }
  return f(*t);
}

// Runs a change under the file lock against the current tree, and saves it
// when the change reports that it changed something. The tree is changed in
// place; when the change or the save fails, it is dropped and read again
// next time.
template <class F>
bool Change(F&& f) {
  std::string file = RegistryFile();
  std::lock_guard<std::mutex> g(g_mutex);
  // The thread's look is over at its own change: the next query reads the
  // tree the change leaves.
  t_look.tree.reset();
#ifdef TAMBER_REGISTRY_ONE_PROCESS
  // The fuzz build's one process is the only writer: no lock to take, and
  // its own cache is what the file holds while the stamp is unchanged.
  static std::unordered_set<std::string> made;
  const bool known_folder = !made.insert(file).second;
#else
  const bool known_folder = false;
#endif
  std::filesystem::path p(file);
  if (!known_folder && p.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(p.parent_path(), ec);
  }
#ifdef TAMBER_REGISTRY_ONE_PROCESS
  std::shared_ptr<Tree> t = Load(file, false);
#else
  FileLock lock(file);
  std::shared_ptr<Tree> t = Load(file, true);
#endif
  try {
    bool changed = f(*t);
    if (changed) {
#ifdef TAMBER_REGISTRY_WRITE_BEHIND
      // Saved at Flush, or when another file is asked for.
      if (!g_cache.held) {
        Remember(file, Stamp{}, std::string(), t);
        g_cache.held = true;
      }
#else
      std::string text = Serialize(*t);
      Stamp st = Save(file, text);
      Remember(file, st, std::move(text), t);
#endif
    }
    return changed;
  } catch (...) {
    Forget();
    throw;
  }
}

// Refuses a path nested deeper than the limit, before anything is read or changed.
void CheckDepth(Root r, const std::string& path, size_t depth) {
  if (depth > kMaxKeyDepth)
    throw RegistryError(std::string("registry key ") + kRootNames[static_cast<int>(r)] + "\\" +
                        path.substr(0, 64) + "...: " + DepthError(depth));
}

Node* Ensure(Tree& t, Root r, const std::vector<std::string>& parts, bool& created) {
  Node* n = &t.root(r);
  created = false;
  for (auto& p : parts) {
    Node* c = n->Child(p);
    if (!c) {
      c = n->AddChild(p);
      created = true;
    }
    n = c;
  }
  return n;
}

bool SetValue(Root root, const std::string& path, Value v) {
  return Change([&](Tree& t) {
    Node* n = Find(t, root, path);
    if (!n) return false;
    if (Value* old = n->FindValue(v.name)) {
      old->type = v.type;
      old->text = v.text;
      old->dword = v.dword;
    } else {
      n->values.push_back(std::move(v));
    }
    return true;
  });
}

}  // namespace

std::string RegistryFile() {
  // Asked at every query: one walk over the environment finds the three
  // names (each one's first entry, as getenv would) instead of three walks.
  const char *f = nullptr, *x = nullptr, *h = nullptr;
  for (char** e = environ; e && *e; ++e) {
    const char* v = *e;
    if (v[0] == 'T' && !f && std::strncmp(v, "TAMBER_REGISTRY=", 16) == 0)
      f = v + 16;
    else if (v[0] == 'X' && !x && std::strncmp(v, "XDG_CONFIG_HOME=", 16) == 0)
      x = v + 16;
    else if (v[0] == 'H' && !h && std::strncmp(v, "HOME=", 5) == 0)
      h = v + 5;
  }
  if (f && *f) return f;
  if (x && *x) return std::string(x) + "/tamber/registry";
  return std::string(h && *h ? h : "/tmp") + "/.config/tamber/registry";
}

uint64_t FileParses() { return g_parses.load(); }

OneLook::OneLook() { ++t_look.depth; }
OneLook::~OneLook() {
  if (--t_look.depth == 0) {
    t_look.tree.reset();
    t_look.file.clear();
  }
}

#ifdef TAMBER_REGISTRY_WRITE_BEHIND
void Flush() {
  std::lock_guard<std::mutex> g(g_mutex);
  if (g_cache.held) SaveHeld();
  Forget();
}
#endif

const char* RootName(Root root) { return kRootNames[static_cast<int>(root)]; }

std::optional<Root> ParseRoot(const std::string& name) {
  if (SameName(name, "HKEY_CLASSES_ROOT") || SameName(name, "HKCR")) return Root::ClassesRoot;
  if (SameName(name, "HKEY_LOCAL_MACHINE") || SameName(name, "HKLM")) return Root::LocalMachine;
  if (SameName(name, "HKEY_CURRENT_USER") || SameName(name, "HKCU")) return Root::CurrentUser;
  return std::nullopt;
}

bool KeyExists(Root root, const std::string& path) {
  return Read([&](Tree& t) { return Find(t, root, path) != nullptr; });
}

std::optional<Value> QueryValue(Root root, const std::string& path, const std::string& name) {
  return Read([&](Tree& t) -> std::optional<Value> {
    Node* n = Find(t, root, path);
    if (!n) return std::nullopt;
    Value* v = n->FindValue(name);
    if (!v) return std::nullopt;
    return *v;
  });
}

std::optional<std::string> QueryString(Root root, const std::string& path, const std::string& name) {
  auto v = QueryValue(root, path, name);
  if (!v) return std::nullopt;
  if (v->type == Type::Dword) return std::to_string(v->dword);
  return v->text;
}

std::optional<uint32_t> QueryDword(Root root, const std::string& path, const std::string& name) {
  auto v = QueryValue(root, path, name);
  if (!v || v->type != Type::Dword) return std::nullopt;
  return v->dword;
}

std::vector<std::string> EnumSubKeys(Root root, const std::string& path) {
  return Read([&](Tree& t) {
    std::vector<std::string> out;
    if (Node* n = Find(t, root, path))
      for (auto& c : n->children) out.push_back(c->name);
    return out;
  });
}

std::vector<Value> EnumValues(Root root, const std::string& path) {
  return Read([&](Tree& t) {
    Node* n = Find(t, root, path);
    return n ? n->values : std::vector<Value>{};
  });
}

bool CreateKey(Root root, const std::string& path) {
  auto parts = SplitPath(path);
  CheckDepth(root, path, parts.size());
  return Change([&](Tree& t) {
    bool created = false;
    Ensure(t, root, parts, created);
    return created;
  });
}

bool SetString(Root root, const std::string& path, const std::string& name, const std::string& text) {
  Value v;
  v.name = name;
  v.type = Type::String;
  v.text = text;
  return SetValue(root, path, std::move(v));
}

bool SetDword(Root root, const std::string& path, const std::string& name, uint32_t value) {
  Value v;
  v.name = name;
  v.type = Type::Dword;
  v.dword = value;
  return SetValue(root, path, std::move(v));
}

bool DeleteValue(Root root, const std::string& path, const std::string& name) {
  return Change([&](Tree& t) {
    Node* n = Find(t, root, path);
    if (!n) return false;
    for (auto it = n->values.begin(); it != n->values.end(); ++it)
      if (SameName(it->name, name)) {
        n->values.erase(it);
        return true;
      }
    return false;
  });
}

bool DeleteKey(Root root, const std::string& path) {
  auto parts = SplitPath(path);
  if (parts.empty()) return false;  // a root is never deleted
  return Change([&](Tree& t) {
    Node* parent = &t.root(root);
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
      parent = parent->Child(parts[i]);
      if (!parent) return false;
    }
    for (auto it = parent->children.begin(); it != parent->children.end(); ++it)
      if (SameName((*it)->name, parts.back())) {
        parent->children.erase(it);
        return true;
      }
    return false;
  });
}

std::optional<Key> Key::Open(Root root, const std::string& path) {
  if (!KeyExists(root, path)) return std::nullopt;
  return Key(root, path);
}

Key Key::Create(Root root, const std::string& path) {
  CreateKey(root, path);
  return Key(root, path);
}

std::optional<std::string> Key::QueryString(const std::string& name) const { return reg::QueryString(root_, path_, name); }
std::optional<uint32_t> Key::QueryDword(const std::string& name) const { return reg::QueryDword(root_, path_, name); }
bool Key::SetString(const std::string& name, const std::string& text) const { return reg::SetString(root_, path_, name, text); }
bool Key::SetDword(const std::string& name, uint32_t value) const { return reg::SetDword(root_, path_, name, value); }
bool Key::DeleteValue(const std::string& name) const { return reg::DeleteValue(root_, path_, name); }
std::vector<std::string> Key::SubKeys() const { return EnumSubKeys(root_, path_); }
std::vector<Value> Key::Values() const { return EnumValues(root_, path_); }

}  // namespace plat::reg
