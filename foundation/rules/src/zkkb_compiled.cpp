// Compiled rule files: parse trees written once by COMPILE and read back by
// ACTIVATE (compiled style) and EXECUTE_COMPILED_FILE. Little-endian
// throughout: a 20-byte header ("ZKKB", version 412, entry count, directory
// offset), the trees' node records in pre-order, and the directory (name,
// offset) at the end. One compiled file is open at a time. ACTIVATE files
// definitions by their names and reads their trees only at first use, from
// the file itself, which the rules keep open.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zkex_exception.h"
#include "zkfl_fileservices.h"
#include "zkkb_control.h"
#include "zkkb_evaluate.h"
#include "zkkb_execute.h"
#include "zkkb_internal.h"
#include "zkkb_rule.h"
#include "zkmm_message.h"
#include "zkpr_callbacks.h"
#include "zkpr_exceptions.h"
#include "zkpr_parser.h"
#include "zkpr_parser_kbl.h"
#include "zksb_symbol.h"
#include "zkst_arg.h"
#include "zkut_wiprouter.h"
#include "zkut_workbench.h"

using zkkb::Child;

namespace {

// Bytes of a file, not cleared before they are read into.
struct Bytes {
  std::unique_ptr<char[]> data;
  size_t size = 0;
  size_t capacity = 0;

  void Reserve(size_t n) {
    if (n <= capacity) return;
    std::unique_ptr<char[]> more(new char[n]);
    if (size) std::memcpy(more.get(), data.get(), size);
    data = std::move(more);
    capacity = n;
  }
  void Append(const char* p, size_t n) {
    if (n > capacity - size) Reserve(size + (n > size ? n : size));
    if (n) std::memcpy(data.get() + size, p, n);
    size += n;
  }
  void Clear() { *this = Bytes{}; }
};

}  // namespace

// A compiled file kept open for the rules filed from it until their trees
// are read or the rules go.
struct zkkb_image_s {
  int fd = -1;
  ZKST_String name;
  std::atomic<long> holds{0};
  // The file as it was opened: a later ACTIVATE of the same file, unchanged,
  // shares this one.
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  struct timespec modified {};

  bool Same(const struct stat& st) const {
    return device == st.st_dev && inode == st.st_ino && size == st.st_size &&
           modified.tv_sec == st.st_mtim.tv_sec && modified.tv_nsec == st.st_mtim.tv_nsec;
  }

  ~zkkb_image_s() {
    if (fd >= 0) ::close(fd);
  }
};

namespace {

constexpr char kMagic[4] = {'Z', 'K', 'K', 'B'};
constexpr int32_t kVersion = 412;
// Deeper trees than the parser builds are not read back.
constexpr long kMaxDepth = 2000;

struct Entry {
  std::string name;
  int64_t offset;
};

// A position in bytes held in memory: the compiled file being read, or the
// bytes of a tree read at first use.
struct Reader {
  const char* data = nullptr;
  size_t size = 0;
  size_t at = 0;

  // Reads n bytes: 1, 0 at the end (the position stays there).
  int Get(void* p, size_t n) {
    if (n > size - at) {
      at = size;
      return 0;
    }
    std::memcpy(p, data + at, n);
    at += n;
    return 1;
  }
  template <class T>
  int Get_le(T& v) {
    if (sizeof(T) > size - at) {
      at = size;
      return 0;
    }
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&v, data + at, sizeof(T));
    } else {
      uint64_t u = 0;
      for (size_t i = 0; i < sizeof(T); ++i)
        u |= static_cast<uint64_t>(static_cast<unsigned char>(data[at + i])) << (8 * i);
      std::memcpy(&v, &u, sizeof(T));
    }
    at += sizeof(T);
    return 1;
  }
};

// Thrown by the tree readers at bytes that are not a tree; the caller
// reports it with the file's name.
struct Not_a_tree {};

// The compiled file now open, its name and its directory. A file opened for
// reading is read whole at once and its trees are read from memory.
std::FILE* g_file = nullptr;
ZKST_String g_name;
std::vector<Entry> g_directory;
bool g_reading = false;
Bytes g_bytes;
Reader g_in;
// ACTIVATE maps the file instead of reading it: nothing runs while it is
// mapped, and only what it checks is read.
bool g_map_wanted = false;
void* g_map = nullptr;
size_t g_map_size = 0;

void Close() {
  if (g_file) std::fclose(g_file);
  g_file = nullptr;
  g_reading = false;
  g_bytes.Clear();
  if (g_map) ::munmap(g_map, g_map_size);
  g_map = nullptr;
  g_map_size = 0;
  g_in = Reader{};
}

[[noreturn]] void File_error() {
  const int error = errno;
  Close();
  errno = error;
  ZKKB_Engine::Log_file_error(0, g_name);
  ZKKB_Engine::Fatal_error(8024);  // not reached
}

[[noreturn]] void Not_valid() {
  Close();
  zkkb::Signal(8031, {&g_name});
  ZKKB_Engine::Fatal_error(8031);
}

void Put(const void* p, size_t n) {
  if (std::fwrite(p, 1, n, g_file) != n || std::ferror(g_file)) File_error();
}
template <class T>
void Put_le(T v) {
  unsigned char b[sizeof(T)];
  uint64_t u = 0;
  std::memcpy(&u, &v, sizeof(T));
  for (size_t i = 0; i < sizeof(T); ++i) b[i] = static_cast<unsigned char>(u >> (8 * i));
  Put(b, sizeof(T));
}

// Reads of the file being read: 1, 0 at its end.
int Get(void* p, size_t n) { return g_in.Get(p, n); }
template <class T>
int Get_le(T& v) {
  return g_in.Get_le(v);
}

// Positions are the file's while it is written, the copy's while it is read.
int64_t Tell() {
  if (g_reading) return static_cast<int64_t>(g_in.at);
  const long at = std::ftell(g_file);
  if (at < 0) File_error();
  return at;
}
// Read, beyond the end is the end: the next read finds nothing.
void Seek(int64_t at) {
  if (!g_reading) {
    if (at < 0 || std::fseek(g_file, static_cast<long>(at), SEEK_SET) != 0) File_error();
    return;
  }
  if (at < 0) Not_valid();
  g_in.at = static_cast<uint64_t>(at) > g_in.size ? g_in.size : static_cast<size_t>(at);
}
int64_t Size() {
  if (g_reading) return static_cast<int64_t>(g_in.size);
  const int64_t here = Tell();
  if (std::fseek(g_file, 0, SEEK_END) != 0) File_error();
  const int64_t size = Tell();
  Seek(here);
  return size;
}

// Takes the whole file into memory.
void Read_whole_file() {
  g_bytes.Clear();
  // A regular file is read in one piece of its size; anything else (or a
  // file that grows meanwhile) in pieces after it.
  struct stat st {};
  size_t have = 0;
  if (g_map_wanted && fstat(fileno(g_file), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    int flags = MAP_PRIVATE;
#ifdef MAP_POPULATE
    flags |= MAP_POPULATE;
#endif
    void* map = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, flags, fileno(g_file), 0);
    if (map != MAP_FAILED) {
      g_map = map;
      g_map_size = static_cast<size_t>(st.st_size);
      g_in = Reader{static_cast<const char*>(map), g_map_size, 0};
      g_reading = true;
      return;
    }
  }
  if (fstat(fileno(g_file), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    g_bytes.Reserve(static_cast<size_t>(st.st_size));
    have = std::fread(g_bytes.data.get(), 1, g_bytes.capacity, g_file);
    g_bytes.size = have;
  }
  if (!std::ferror(g_file) && (have == 0 || have == static_cast<size_t>(st.st_size))) {
    char piece[65536];
    for (;;) {
      const size_t got = std::fread(piece, 1, sizeof piece, g_file);
      g_bytes.Append(piece, got);
      if (got < sizeof piece) break;
    }
  }
  if (std::ferror(g_file)) File_error();
  g_in = Reader{g_bytes.data.get(), g_bytes.size, 0};
  g_reading = true;
}

// A setting with no default ("-999": a setting found nowhere ends the process).
void Setting(const char* name, ZKST_String& out, bool path) {
  if (path)
    ZKUT_Workbench::Getpath(ZKST_String(name), out, ZKST_String("-999"));
  else
    ZKUT_Workbench::Getenv(ZKST_String(name), out, ZKST_String("-999"));
}

// The name completed from the directory of "home" and the compiled extension.
void Binary_name(ZKST_String& full, const ZKST_String& name, bool must_exist) {
  ZKST_String home, extension;
  Setting("home", home, true);
  Setting("kb_binary_extension", extension, false);
  ZKFL_FileServices::ConstructFilename(full, name, ZKST_String(home.Text() + extension.Text()), 1);
  if (!must_exist) return;
  struct stat st;
  if (::stat(full.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) {
    const int error = ::stat(full.c_str(), &st) != 0 ? errno : EISDIR;
    if (error != EISDIR) zkkb::Signal(zkmm_xlate_c_error(static_cast<unsigned long>(error)), {&full});
    errno = error;
    ZKKB_Engine::Log_file_error(1, full);
    ZKKB_Engine::Fatal_error(error == EISDIR ? 8024 : zkmm_xlate_c_error(static_cast<unsigned long>(error)));
  }
}

// Reads one node and its children; 0 when nothing at all could be read.
int Read_node(Reader& in, zkpr_tree** out, long depth) {
  int32_t line = 0, type = 0;
  if (!in.Get_le(line)) return 0;
  uint16_t count = 0;
  if (!in.Get_le(type) || !in.Get_le(count)) throw Not_a_tree{};
  if (type < 0 || depth > kMaxDepth) throw Not_a_tree{};
  if (type != 0) {
    ZKPR_Parser::Build_node(out, count);
    (*out)->line = line;
    (*out)->type = type;
    for (uint16_t i = 0; i < count; ++i)
      if (!Read_node(in, &(*out)->u.child[i], depth + 1)) throw Not_a_tree{};
    return 1;
  }
  if (count < ZKPR_LEAF_LONG || count > ZKPR_LEAF_STRING) throw Not_a_tree{};
  ZKPR_Parser::Build_leaf(out, count);
  (*out)->line = line;
  switch (count) {
    case ZKPR_LEAF_LONG:
      if (!in.Get_le((*out)->u.l)) throw Not_a_tree{};
      break;
    case ZKPR_LEAF_DOUBLE:
      if (!in.Get_le((*out)->u.d)) throw Not_a_tree{};
      break;
    default: {
      int32_t n = 0;
      if (!in.Get_le(n) || n < 0 || static_cast<size_t>(n) > in.size - in.at) throw Not_a_tree{};
      std::string& s = *(*out)->u.s;
      s.assign(in.data + in.at, static_cast<size_t>(n));
      in.at += static_cast<size_t>(n);
      break;
    }
  }
  return 1;
}

// A little-endian number at p.
template <class T>
T Load_le(const char* p) {
  T v;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&v, p, sizeof(T));
  } else {
    uint64_t u = 0;
    for (size_t i = 0; i < sizeof(T); ++i) u |= static_cast<uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    std::memcpy(&v, &u, sizeof(T));
  }
  return v;
}

// Checks one node and its descendants as Read_node reads them, building
// nothing; 0 when nothing at all could be read.
int Skim_node(Reader& in, long depth) {
  if (in.size - in.at < 4) {
    in.at = in.size;
    return 0;
  }
  // Children still to pass at each open level, the node itself at the
  // first; a level opens only below a node no deeper than kMaxDepth.
  uint32_t open[kMaxDepth + 2];
  long top = 0;
  open[0] = 1;
  while (top >= 0) {
    if (open[top] == 0) {
      --top;
      continue;
    }
    --open[top];
    const long level = depth + top;
    // line, type and child count or leaf kind
    if (in.size - in.at < 10) throw Not_a_tree{};
    const int32_t type = Load_le<int32_t>(in.data + in.at + 4);
    const uint16_t count = Load_le<uint16_t>(in.data + in.at + 8);
    in.at += 10;
    if (type < 0 || level > kMaxDepth) throw Not_a_tree{};
    if (type != 0) {
      if (count) open[++top] = count;
      continue;
    }
    size_t value = 0;
    switch (count) {
      case ZKPR_LEAF_LONG: value = 4; break;
      case ZKPR_LEAF_DOUBLE: value = 8; break;
      case ZKPR_LEAF_STRING: {
        if (in.size - in.at < 4) throw Not_a_tree{};
        const int32_t n = Load_le<int32_t>(in.data + in.at);
        in.at += 4;
        if (n < 0) throw Not_a_tree{};
        value = static_cast<size_t>(n);
        break;
      }
      default: throw Not_a_tree{};
    }
    if (value > in.size - in.at) throw Not_a_tree{};
    in.at += value;
  }
  return 1;
}

// Only a RULE or PROCEDURE node with its name node, arguments and statements is filed.
bool Is_definition(const zkpr_tree* t) {
  return t && (t->type == KBN_RULE || t->type == KBN_PROCEDURE) && t->count >= 3 && Child(t, 0) &&
         !Child(t, 0)->Is_leaf();
}

// A definition of a compiled file, checked and named but not built.
struct Filed {
  std::string name;
  uint8_t kind = 0;
  size_t at = 0;
  size_t end = 0;
};

// A string leaf's text at the reader's position, which it then passes;
// false, the position unchanged, for anything else.
bool Leaf_text(Reader& in, std::string_view& text) {
  if (in.size - in.at < 14) return false;
  const char* p = in.data + in.at;
  if (Load_le<int32_t>(p + 4) != 0 || Load_le<uint16_t>(p + 8) != ZKPR_LEAF_STRING) return false;
  const int32_t n = Load_le<int32_t>(p + 10);
  if (n < 0 || static_cast<size_t>(n) > in.size - in.at - 14) return false;
  text = std::string_view(p + 14, static_cast<size_t>(n));
  in.at += 14 + static_cast<size_t>(n);
  return true;
}

// Checks a definition's name node and takes the rule's name from it as
// Extract_rule_name takes it from the node built.
void Skim_name(Reader& in, std::string& out) {
  constexpr int32_t kName = 47;
  if (in.size - in.at < 10) throw Not_a_tree{};
  const int32_t type = Load_le<int32_t>(in.data + in.at + 4);
  const uint16_t count = Load_le<uint16_t>(in.data + in.at + 8);
  if (type <= 0) throw Not_a_tree{};  // a leaf is no name node
  if (type != kName || count < 1) {
    if (!Skim_node(in, 1)) throw Not_a_tree{};
    return;
  }
  in.at += 10;
  std::string text;
  for (uint16_t i = 0; i < count; ++i) {
    std::string_view part;
    if (!(i < 2 && Leaf_text(in, part)) && !Skim_node(in, 2)) throw Not_a_tree{};
    if (i == 0) text.assign(part);
    if (i == 1) text.append("::").append(part);
  }
  // A copied text ends at a NUL.
  const size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  out = std::move(text);
}

// Checks that a definition starts at the reader's position and takes its
// name from its name node, building nothing and reading no further; 0 when
// nothing at all could be read.
int Name_definition(Reader& in, Filed& f) {
  f.at = in.at;
  int32_t line = 0, type = 0;
  if (!in.Get_le(line)) return 0;
  uint16_t count = 0;
  if (!in.Get_le(type) || !in.Get_le(count)) throw Not_a_tree{};
  if ((type != KBN_RULE && type != KBN_PROCEDURE) || count < 3) throw Not_a_tree{};
  Skim_name(in, f.name);
  f.kind = static_cast<uint8_t>(type & 0xFF);
  return 1;
}

// The compiled files the rules keep open now.
std::vector<zkkb_image_s*> g_images;

void Let_go(zkkb_image_s* image) {
  if (!image || --image->holds != 0) return;
  g_images.erase(std::remove(g_images.begin(), g_images.end(), image), g_images.end());
  delete image;
}

// Writes the statement trees the parser completes: with all every statement
// (entry "##"), else only definitions without REPLACE, named after the rule.
class Compile_statements : public ZKPR_AstCallback {
 public:
  explicit Compile_statements(long all) : m_all(all) {}
  ZKPR_AstCallback* Clone() const override { return new Compile_statements(*this); }
  void ProcessAst(zkpr_tree* t) override {
    if (!t) return;
    if (m_all) {
      const int64_t at = Tell();
      ZKKB_Engine::Write_binary(t);
      g_directory.push_back({"##", at});
      return;
    }
    zkpr_tree* s = !t->Is_leaf() && t->type == KBN_STATEMENT ? Child(t, 0) : t;
    if (!s || s->Is_leaf() || s->type != KBN_DEFINE || !Child(s, 0)) return;
    ZKST_String name;
    ZKKB_Engine::Extract_rule_name(name, Child(Child(s, 0), 0));
    const int64_t at = Tell();
    ZKKB_Engine::Write_binary(Child(s, 0));
    g_directory.push_back({name.Text(), at});
  }

 private:
  long m_all;
};

// Any error ends the compile.
class Stop_compiling : public ZKPR_ErrorCallback {
 public:
  ZKPR_ErrorCallback* Clone() const override { return new Stop_compiling(*this); }
  long ProcessError(long status, std::string&) override { return status == ZKPR_STATUS_OK ? 7031 : status; }
};

// The state of the compiled file now open, set aside while another one is
// used (a statement of one file runs or activates another) and put back
// when that one is closed.
struct Open_state {
  std::FILE* file = nullptr;
  ZKST_String name;
  std::vector<Entry> directory;
  bool reading = false;
  Bytes bytes;
  Reader in;
  void* map = nullptr;
  size_t map_size = 0;
};

Open_state Take_open_state() {
  Open_state s;
  s.file = std::exchange(g_file, nullptr);
  s.name = g_name;
  g_name = ZKST_String();
  s.directory = std::move(g_directory);
  g_directory.clear();
  s.reading = std::exchange(g_reading, false);
  s.bytes = std::move(g_bytes);
  g_bytes.Clear();
  s.in = std::exchange(g_in, Reader{});
  s.map = std::exchange(g_map, nullptr);
  s.map_size = std::exchange(g_map_size, 0);
  return s;
}

void Put_back_open_state(Open_state& s) {
  g_file = s.file;
  g_name = s.name;
  g_directory = std::move(s.directory);
  g_reading = s.reading;
  g_bytes = std::move(s.bytes);
  g_in = s.in;
  g_map = s.map;
  g_map_size = s.map_size;
}

// Runs f with the file open; the file is closed afterwards on every path, and
// a file that was open before is current again.
template <class F>
void With_file(const ZKST_String& name, const char* mode, F&& f) {
  struct Closer {
    Open_state outer = Take_open_state();
    ~Closer() {
      Close();
      g_directory.clear();
      Put_back_open_state(outer);
    }
  } closer;
  ZKKB_Engine::Open_binary(name, ZKST_String(mode));
  f();
}

}  // namespace

void ZKKB_Engine::Open_binary(const ZKST_String& name, const ZKST_String& mode) {
  if (g_file) {
    // One compiled file at a time.
    zkkb::Signal(8031, {&name});
    Fatal_error(8031);
  }
  g_name = name;
  g_directory.clear();
  g_file = std::fopen(name.c_str(), mode.c_str());
  if (!g_file) {
    Log_file_error(0, name);
  }
  if (mode.Text().find('r') != std::string::npos) Read_whole_file();
}

void ZKKB_Engine::Write_binary_header() {
  Put(kMagic, 4);
  Put_le<int32_t>(kVersion);
  Put_le<int32_t>(0);
  Put_le<int64_t>(0);
}

void ZKKB_Engine::Write_binary(zkpr_tree* tree) {
  if (!tree) return;
  Put_le<int32_t>(tree->line);
  Put_le<int32_t>(tree->type);
  Put_le<uint16_t>(tree->count);
  if (!tree->Is_leaf()) {
    for (uint16_t i = 0; i < tree->count; ++i) {
      zkpr_tree* c = tree->u.child[i];
      if (c) {
        Write_binary(c);
      } else {
        // A slot left empty reads back as an empty statement.
        zkpr_tree empty{};
        empty.line = tree->line;
        empty.type = KBN_NULL;
        Write_binary(&empty);
      }
    }
    return;
  }
  switch (tree->count) {
    case ZKPR_LEAF_LONG: Put_le<int32_t>(tree->u.l); break;
    case ZKPR_LEAF_DOUBLE: Put_le<double>(tree->u.d); break;
    default: {
      const std::string empty;
      const std::string& s = tree->u.s ? *tree->u.s : empty;
      Put_le<int32_t>(static_cast<int32_t>(s.size()));
      if (!s.empty()) Put(s.data(), s.size());
    }
  }
}

void ZKKB_Engine::Write_library() {
  const int64_t at = Tell();
  Seek(8);
  Put_le<int32_t>(static_cast<int32_t>(g_directory.size()));
  Put_le<int64_t>(at);
  Seek(at);
  for (const Entry& e : g_directory) {
    Put_le<int32_t>(static_cast<int32_t>(e.name.size()));
    if (!e.name.empty()) Put(e.name.data(), e.name.size());
    Put_le<int64_t>(e.offset);
  }
  if (std::fflush(g_file) != 0) File_error();
}

void ZKKB_Engine::Read_binary_header() {
  char magic[4] = {};
  int32_t version = 0;
  if (!Get(magic, 4) || !Get_le(version) || std::memcmp(magic, kMagic, 4) != 0 || version != kVersion) Not_valid();
  int32_t count = 0;
  int64_t at = 0;
  if (!Get_le(count) || !Get_le(at)) Not_valid();
  const int64_t size = Size();
  // Each entry takes at least 12 bytes after the directory's offset.
  if (count < 0 || at < 20 || at > size || count > (size - at) / 12) Not_valid();
  Seek(at);
  g_directory.clear();
  g_directory.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    int32_t n = 0;
    if (!Get_le(n) || n < 0 || n > size - Tell()) Not_valid();
    Entry e;
    e.name.resize(static_cast<size_t>(n));
    if ((n > 0 && !Get(e.name.data(), static_cast<size_t>(n))) || !Get_le(e.offset)) Not_valid();
    if (e.offset < 20 || e.offset > size) Not_valid();
    g_directory.push_back(std::move(e));
  }
}

long ZKKB_Engine::Read_binary(zkpr_tree** out) {
  *out = nullptr;
  try {
    return Read_node(g_in, out, 0);
  } catch (const Not_a_tree&) {
    ZKPR_Parser::Release_tree(*out);
    *out = nullptr;
    Not_valid();
  } catch (...) {
    ZKPR_Parser::Release_tree(*out);
    *out = nullptr;
    throw;
  }
}

void ZKKB_Engine::Compile(const ZKST_String& source, const ZKST_String& target, long all) {
  ZKST_String library, extension, source_name, target_name, temporary;
  Setting("kb_source_library", library, true);
  Setting("kb_source_extension", extension, false);
  zkkb::Source_file(source, ZKST_String(library.Text() + extension.Text()), source_name);
  Binary_name(target_name, target, false);
  // Written beside the target under the extension ".%1", which replaces the
  // target only when it is complete.
  ZKFL_FileServices::CopyFilespec(temporary, target_name, ZKST_String(".%1"));
  ++m_optimize_source;
  struct Restore {
    ~Restore() { --ZKKB_Engine::m_optimize_source; }
  } restore;
  long entries = 0;
  try {
    With_file(temporary, "wb", [&] {
      Write_binary_header();
      ZKPR_Parser_kbl p(ZKPR_SRC_FILE);
      Setup_grammar(p);
      p.Input_file(source_name.Text());
      p.Define_cb(&ZKKB_Engine::Define_cb);
      p.Ast_cb(Compile_statements(all));
      p.Error_cb(Stop_compiling());
      zkkb::Parser_in_use in_use(&p);
      try {
        p.Parse();
      } catch (const ZKKBRuntimeError&) {
        throw;
      } catch (const ZKEX_Exception& e) {
        Fatal_error(e.Status() ? e.Status() : 7031);
      }
      entries = static_cast<long>(g_directory.size());
      Write_library();
    });
  } catch (...) {
    // Nothing half-written is left behind; the target stays as it was.
    entries = static_cast<long>(g_directory.size());
    g_directory.clear();
    ZKFL_FileServices::DeleteFileA(temporary);
    ZKST_String n;
    n.Set(entries, "%ld");
    ZKUT_WipRouter::WipMessage(8068UL, ZKST_Arg(n));
    throw;
  }
  g_directory.clear();
  ZKST_String n;
  n.Set(entries, "%ld");
  ZKUT_WipRouter::WipMessage(8068UL, ZKST_Arg(n));
  ZKFL_FileServices::DeleteFileA(target_name);
  if (std::rename(temporary.c_str(), target_name.c_str()) != 0) {
    Log_file_error(0, target_name);
  }
}

void ZKKB_Engine::Execute_compiled_file(const ZKST_String& name) {
  ZKST_String full;
  Binary_name(full, name, true);
  const long depth = Arg_depth();
  const int16_t fp = m_fp;
  long status = 7083;
  std::vector<Entry> directory;
  With_file(full, "rb", [&] {
    ++m_script_in_progress;
    struct Count {
      ~Count() { --ZKKB_Engine::m_script_in_progress; }
    } count;
    Read_binary_header();
    directory = g_directory;
    // A RETURN among the file's statements ends the file, not a procedure that runs it.
    zkkb::No_fast_return unwinds;
    for (const Entry& e : directory) {
      Seek(e.offset);
      zkpr_tree* tree = nullptr;
      if (!Read_binary(&tree)) break;
      struct Release {
        zkpr_tree* t;
        ~Release() { ZKPR_Parser::Release_tree(t); }
      } release{tree};
      try {
        Execute(tree);
      } catch (const ZKKBFunctionExit&) {
        break;
      } catch (const ZKEX_Exception& e) {
        status = e.Status() ? e.Status() : 7031;
        break;
      }
    }
  });
  // What a failed or ended statement left behind goes with the run.
  while (Arg_depth() > depth) Pop_arg()->Deallocate_tmp();
  while (m_fp > fp) {
    Dealloc_domain();
    --m_fp;
  }
  // EXIT, or RETURN outside any procedure, ends the file as it ends a
  // source file: quietly.
  if (status == 7023) {
    ZKMM_Message::Purge();
    status = 7083;
  }
  if (status != 7083) Fatal_error(status);
}

void ZKKB_Engine::Load_compiled_rules(const ZKST_String& file, const ZKST_String& pattern) {
  ZKST_String full, package, rule_part;
  Binary_name(full, file, true);
  Parse_rule_name(pattern, package, rule_part);
  // Every matching definition's start and name are checked before anything
  // is filed. The rules keep the file open and read their trees from it at
  // first use, each up to where the next tree or the directory starts.
  std::vector<Filed> found;
  auto image = std::make_unique<zkkb_image_s>();
  zkkb_image_s* shared = nullptr;
  g_map_wanted = true;
  struct Unwanted {
    ~Unwanted() { g_map_wanted = false; }
  } unwanted;
  const bool any = package.Text() == "*" && rule_part.Text() == "*";
  With_file(full, "rb", [&] {
    g_map_wanted = false;
    Read_binary_header();
    found.reserve(g_directory.size());
    for (const Entry& e : g_directory) {
      if (e.name == "##" || (!any && !Match_rule_name(ZKST_String(e.name), package, rule_part))) continue;
      Seek(e.offset);
      Filed f;
      try {
        if (!Name_definition(g_in, f)) break;
      } catch (const Not_a_tree&) {
        Not_valid();
      }
      found.push_back(std::move(f));
    }
    if (found.empty()) return;
    std::vector<size_t> starts;
    starts.reserve(g_directory.size() + 1);
    for (const Entry& e : g_directory) starts.push_back(static_cast<size_t>(e.offset));
    starts.push_back(static_cast<size_t>(Load_le<int64_t>(g_in.data + 12)));  // the directory
    if (!std::is_sorted(starts.begin(), starts.end())) std::sort(starts.begin(), starts.end());
    for (Filed& f : found) {
      const auto next = std::upper_bound(starts.begin(), starts.end(), f.at);
      f.end = next == starts.end() ? g_in.size : *next;
    }
    struct stat st {};
    if (::fstat(fileno(g_file), &st) != 0) File_error();
    for (zkkb_image_s* i : g_images)
      if (i->Same(st)) shared = i;
    if (shared) return;
    image->fd = ::fcntl(fileno(g_file), F_DUPFD_CLOEXEC, 0);
    if (image->fd < 0) File_error();
    image->name = g_name;
    image->device = st.st_dev;
    image->inode = st.st_ino;
    image->size = st.st_size;
    image->modified = st.st_mtim;
  });
  if (found.empty()) return;
  // Filed in order, each with a hold on the file; this load's own hold goes at the end.
  zkkb_image_s* held = shared;
  if (!held) {
    g_images.push_back(image.get());
    held = image.release();
  }
  ++held->holds;
  struct Release {
    zkkb_image_s* image;
    ~Release() { Let_go(image); }
  } release{held};
  // A name is taken when the table holds it or the file named it before; an
  // empty table holds none, so then only the names the file repeats are
  // looked up (found in a set of the file's names).
  std::vector<char> look_up(found.size(), 1);
  if (Rules().Count() == 0) {
    size_t slots = 16;
    while (slots < 2 * found.size()) slots *= 2;
    std::vector<size_t> set(slots, SIZE_MAX);  // indexes into found
    const std::hash<std::string_view> hash;
    for (size_t i = 0; i < found.size(); ++i) {
      size_t k = hash(found[i].name) & (slots - 1);
      while (set[k] != SIZE_MAX && found[set[k]].name != found[i].name) k = (k + 1) & (slots - 1);
      if (set[k] == SIZE_MAX) {
        set[k] = i;
        look_up[i] = 0;
      }
    }
  }
  for (size_t i = 0; i < found.size(); ++i) {
    const Filed& f = found[i];
    if (!any || look_up[i]) {
      const ZKST_String name(f.name);
      if (!any && !Match_rule_name(name, package, rule_part)) continue;
      if (look_up[i]) Check_rule_name(name, 0);
    }
    auto* r = new rule{};
    r->status = 2;
    r->kind = f.kind;
    r->image = held;
    r->image_at = static_cast<int64_t>(f.at);
    r->image_end = static_cast<int64_t>(f.end);
    ++held->holds;
    try {
      r->name = &Rules().Insert_text(0, 0, f.name, r);
    } catch (...) {
      Let_go(held);
      delete r;
      throw;
    }
  }
}

void zkkb::Read_filed_tree(rule* r) {
  zkkb_image_s* image = r->image;
  if (!image) return;
  zkpr_tree* tree = nullptr;
  try {
    // The tree's bytes, up to where the next one starts: they must be this
    // rule's definition (a file damaged, or changed since, may hold others).
    const int64_t length = r->image_end - r->image_at;
    if (r->image_at < 0 || length <= 0 || length > INT32_MAX) throw Not_a_tree{};
    std::unique_ptr<char[]> bytes(new char[static_cast<size_t>(length)]);
    size_t have = 0;
    while (have < static_cast<size_t>(length)) {
      const ssize_t got = ::pread(image->fd, bytes.get() + have, static_cast<size_t>(length) - have,
                                  static_cast<off_t>(r->image_at) + static_cast<off_t>(have));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) throw Not_a_tree{};
      if (got == 0) break;  // a file cut since: the tree must end before
      have += static_cast<size_t>(got);
    }
    Reader in{bytes.get(), have, 0};
    if (!Read_node(in, &tree, 0) || !Is_definition(tree) || static_cast<uint8_t>(tree->type & 0xFF) != r->kind)
      throw Not_a_tree{};
    ZKST_String name;
    ZKKB_Engine::Extract_rule_name(name, Child(tree, 0));
    if (!r->name || name.Text() != r->name->Text()) throw Not_a_tree{};
    Describe_rule(r, tree);
  } catch (const Not_a_tree&) {
    ZKPR_Parser::Release_tree(tree);
    Signal(8031, {&image->name});
    ZKKB_Engine::Fatal_error(8031);
  } catch (...) {
    ZKPR_Parser::Release_tree(tree);
    throw;
  }
  r->image = nullptr;
  r->image_at = r->image_end = 0;
  Let_go(image);
}

void zkkb::Release_image(rule* r) {
  Let_go(r->image);
  r->image = nullptr;
}
