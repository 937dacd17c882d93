#include "plat/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

namespace plat::reg {
namespace {

// File format, one item per line:
//   TAMBER-REGISTRY 1                       header (first line of a non-empty file)
//   [HKEY_LOCAL_MACHINE\SOFTWARE\TAMBER]    a key, by its full path
//   "NAME"=sz:"text"                        a string value of the key above
//   "Count"=dword:42                        a 32-bit value of the key above
// Blank lines and lines starting with ';' are ignored. In quoted text
// \\ \" \n \r \t and \xHH are escapes.
constexpr const char* kHeader = "TAMBER-REGISTRY 1";

char Fold(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Fold(a[i]) != Fold(b[i])) return false;
  return true;
}

struct Node {
  std::string name;
  std::vector<Value> values;
  std::vector<std::unique_ptr<Node>> children;

  Node* Child(const std::string& n) const {
    for (auto& c : children)
      if (SameName(c->name, n)) return c.get();
    return nullptr;
  }
  Value* FindValue(const std::string& n) {
    for (auto& v : values)
      if (SameName(v.name, n)) return &v;
    return nullptr;
  }
  std::unique_ptr<Node> Clone() const {
    auto n = std::make_unique<Node>();
    n->name = name;
    n->values = values;
    for (auto& c : children) n->children.push_back(c->Clone());
    return n;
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
  for (auto& p : SplitPath(path)) {
    n = n->Child(p);
    if (!n) return nullptr;
  }
  return n;
}

// ---- text form ----

std::string Quote(const std::string& s) {
  std::string out = "\"";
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
  return out + "\"";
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
std::string Unquote(const std::string& s, size_t& pos, const std::string& file, int line) {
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

void Parse(const std::string& text, const std::string& file, Tree& t) {
  std::istringstream in(text);
  std::string line;
  int lineno = 0;
  bool header = false;
  Node* cur = nullptr;
  while (std::getline(in, line)) {
    ++lineno;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find('\0') != std::string::npos) Fail(file, lineno, "NUL byte");
    size_t b = line.find_first_not_of(" \t");
    if (b == std::string::npos || line[b] == ';') continue;
    if (!header) {
      if (line != kHeader) Fail(file, lineno, std::string("missing header \"") + kHeader + "\"");
      header = true;
      continue;
    }
    if (line[b] == '[') {
      size_t e = line.rfind(']');
      if (e == std::string::npos || e < b || line.find_first_not_of(" \t", e + 1) != std::string::npos)
        Fail(file, lineno, "bad key line");
      std::string full = line.substr(b + 1, e - b - 1);
      auto parts = SplitPath(full);
      if (parts.empty()) Fail(file, lineno, "empty key path");
      int r = -1;
      for (int i = 0; i < 3; ++i)
        if (SameName(parts[0], kRootNames[i])) r = i;
      if (r < 0) Fail(file, lineno, "unknown root \"" + parts[0] + "\"");
      Node* n = &t.roots[r];
      for (size_t i = 1; i < parts.size(); ++i) {
        Node* c = n->Child(parts[i]);
        if (!c) {
          n->children.push_back(std::make_unique<Node>());
          c = n->children.back().get();
          c->name = parts[i];
        }
        n = c;
      }
      cur = n;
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
      if (line.find_first_not_of(" \t", pos) != std::string::npos) Fail(file, lineno, "text after value");
      if (Value* old = cur->FindValue(v.name)) Fail(file, lineno, "value \"" + old->name + "\" given twice");
      cur->values.push_back(std::move(v));
      continue;
    }
    Fail(file, lineno, "unrecognised line");
  }
}

void Write(const Node& n, const std::string& path, std::string& out) {
  out += "[" + path + "]\n";
  for (auto& v : n.values) {
    out += Quote(v.name);
    if (v.type == Type::Dword)
      out += "=dword:" + std::to_string(v.dword) + "\n";
    else
      out += "=sz:" + Quote(v.text) + "\n";
  }
  for (auto& c : n.children) Write(*c, path + "\\" + c->name, out);
}

std::string Serialize(const Tree& t) {
  std::string out = std::string(kHeader) + "\n";
  for (int i = 0; i < 3; ++i) {
    const Node& r = t.roots[i];
    if (!r.values.empty()) Write(r, kRootNames[i], out);
    else
      for (auto& c : r.children) Write(*c, std::string(kRootNames[i]) + "\\" + c->name, out);
  }
  return out;
}

// ---- file access ----

struct Stamp {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = -1;
  long long mtime = 0, ctime = 0;
  bool operator==(const Stamp&) const = default;
};

std::mutex g_mutex;  // guards the cache and serialises in-process writers
std::string g_cachedFile;
Stamp g_cachedStamp;
bool g_cacheValid = false;
std::shared_ptr<Tree> g_cached;

std::optional<Stamp> StampOf(const std::string& file) {
  struct stat st;
  if (::stat(file.c_str(), &st) != 0) return std::nullopt;
  Stamp s;
  s.dev = st.st_dev;
  s.ino = st.st_ino;
  s.size = st.st_size;
  s.mtime = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
  s.ctime = st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec;
  return s;
}

std::string ReadAll(const std::string& file) {
  std::ifstream f(file, std::ios::binary);
  if (!f) throw RegistryError("registry file " + file + ": cannot be read: " + std::strerror(errno));
  std::ostringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// The current tree (caller holds g_mutex). Re-reads the file when it changed.
std::shared_ptr<Tree> Load(const std::string& file) {
  auto st = StampOf(file);
  if (!st) {
    g_cacheValid = false;
    return std::make_shared<Tree>();
  }
  if (g_cacheValid && g_cachedFile == file && g_cachedStamp == *st) return g_cached;
  auto t = std::make_shared<Tree>();
  Parse(ReadAll(file), file, *t);
  g_cached = t;
  g_cachedFile = file;
  g_cachedStamp = *st;
  g_cacheValid = true;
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

void Save(const std::string& file, const Tree& t) {
  std::string text = Serialize(t);
  std::string tmp = file + ".tmp." + std::to_string(::getpid());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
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
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    ::unlink(tmp.c_str());
    throw RegistryError("registry file " + tmp + ": cannot be saved");
  }
  if (::rename(tmp.c_str(), file.c_str()) != 0) {
    int e = errno;
    ::unlink(tmp.c_str());
    throw RegistryError("registry file " + file + ": " + std::strerror(e));
  }
}

// Runs a read-only query against the current tree.
template <class F>
auto Read(F&& f) {
  std::string file = RegistryFile();
  std::lock_guard<std::mutex> g(g_mutex);
  std::shared_ptr<Tree> t = Load(file);
  return f(*t);
}

// Runs a change under the file lock against a fresh copy, and saves it when
// the change reports that it changed something.
template <class F>
bool Change(F&& f) {
  std::string file = RegistryFile();
  std::lock_guard<std::mutex> g(g_mutex);
  std::filesystem::path p(file);
  if (p.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(p.parent_path(), ec);
  }
  FileLock lock(file);
  g_cacheValid = false;  // another process may have written since
  std::shared_ptr<Tree> cur = Load(file);
  auto t = std::make_shared<Tree>();
  for (int i = 0; i < 3; ++i) {
    t->roots[i].values = cur->roots[i].values;
    for (auto& c : cur->roots[i].children) t->roots[i].children.push_back(c->Clone());
  }
  bool changed = f(*t);
  if (changed) {
    Save(file, *t);
    g_cacheValid = false;
  }
  return changed;
}

Node* Ensure(Tree& t, Root r, const std::string& path, bool& created) {
  Node* n = &t.root(r);
  created = false;
  for (auto& p : SplitPath(path)) {
    Node* c = n->Child(p);
    if (!c) {
      n->children.push_back(std::make_unique<Node>());
      c = n->children.back().get();
      c->name = p;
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
  if (const char* f = std::getenv("TAMBER_REGISTRY"); f && *f) return f;
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return std::string(x) + "/tamber/registry";
  const char* h = std::getenv("HOME");
  return std::string(h && *h ? h : "/tmp") + "/.config/tamber/registry";
}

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
  return Change([&](Tree& t) {
    bool created = false;
    Ensure(t, root, path, created);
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
