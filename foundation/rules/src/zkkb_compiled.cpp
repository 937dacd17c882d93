// Compiled rule files: parse trees written once by COMPILE and read back by
// ACTIVATE (compiled style) and EXECUTE_COMPILED_FILE. Little-endian
// throughout: a 20-byte header ("ZKKB", version 412, entry count, directory
// offset), the trees' node records in pre-order, and the directory (name,
// offset) at the end. One compiled file is open at a time.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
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
#include "zkst_arg.h"
#include "zkut_wiprouter.h"
#include "zkut_workbench.h"

using zkkb::Child;

namespace {

constexpr char kMagic[4] = {'Z', 'K', 'K', 'B'};
constexpr int32_t kVersion = 412;
// Deeper trees than the parser builds are not read back.
constexpr long kMaxDepth = 2000;

struct Entry {
  std::string name;
  int64_t offset;
};

// The compiled file now open, its name and its directory. A file opened for
// reading is read whole at once and its trees are read from memory.
std::FILE* g_file = nullptr;
ZKST_String g_name;
std::vector<Entry> g_directory;
bool g_reading = false;
std::string g_bytes;
size_t g_at = 0;

void Close() {
  if (g_file) std::fclose(g_file);
  g_file = nullptr;
  g_reading = false;
  g_bytes.clear();
  g_bytes.shrink_to_fit();
  g_at = 0;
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

// Reads n bytes: 1, 0 at the end of the file (the position stays there).
int Get(void* p, size_t n) {
  if (n > g_bytes.size() - g_at) {
    g_at = g_bytes.size();
    return 0;
  }
  std::memcpy(p, g_bytes.data() + g_at, n);
  g_at += n;
  return 1;
}
template <class T>
int Get_le(T& v) {
  unsigned char b[sizeof(T)];
  if (!Get(b, sizeof(T))) return 0;
  uint64_t u = 0;
  for (size_t i = 0; i < sizeof(T); ++i) u |= static_cast<uint64_t>(b[i]) << (8 * i);
  std::memcpy(&v, &u, sizeof(T));
  return 1;
}

// Positions are the file's while it is written, the copy's while it is read.
int64_t Tell() {
  if (g_reading) return static_cast<int64_t>(g_at);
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
  g_at = static_cast<uint64_t>(at) > g_bytes.size() ? g_bytes.size() : static_cast<size_t>(at);
}
int64_t Size() {
  if (g_reading) return static_cast<int64_t>(g_bytes.size());
  const int64_t here = Tell();
  if (std::fseek(g_file, 0, SEEK_END) != 0) File_error();
  const int64_t size = Tell();
  Seek(here);
  return size;
}

// Takes the whole file into memory.
void Read_whole_file() {
  g_bytes.clear();
  // A regular file is read in one piece of its size; anything else (or a
  // file that grows meanwhile) in pieces after it.
  struct stat st {};
  size_t have = 0;
  if (fstat(fileno(g_file), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    g_bytes.resize(static_cast<size_t>(st.st_size));
    have = std::fread(g_bytes.data(), 1, g_bytes.size(), g_file);
    g_bytes.resize(have);
  }
  if (!std::ferror(g_file) && (have == 0 || have == static_cast<size_t>(st.st_size))) {
    char piece[65536];
    for (;;) {
      const size_t got = std::fread(piece, 1, sizeof piece, g_file);
      g_bytes.append(piece, got);
      if (got < sizeof piece) break;
    }
  }
  if (std::ferror(g_file)) File_error();
  g_at = 0;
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
int Read_node(zkpr_tree** out, long depth, int64_t size) {
  int32_t line = 0, type = 0;
  if (!Get_le(line)) return 0;
  if (!Get_le(type)) Not_valid();
  uint16_t count = 0;
  if (!Get_le(count)) Not_valid();
  if (type < 0 || depth > kMaxDepth) Not_valid();
  if (type != 0) {
    ZKPR_Parser::Build_node(out, count);
    (*out)->line = line;
    (*out)->type = type;
    for (uint16_t i = 0; i < count; ++i)
      if (!Read_node(&(*out)->u.child[i], depth + 1, size)) Not_valid();
    return 1;
  }
  if (count < ZKPR_LEAF_LONG || count > ZKPR_LEAF_STRING) Not_valid();
  ZKPR_Parser::Build_leaf(out, count);
  (*out)->line = line;
  switch (count) {
    case ZKPR_LEAF_LONG:
      if (!Get_le((*out)->u.l)) Not_valid();
      break;
    case ZKPR_LEAF_DOUBLE:
      if (!Get_le((*out)->u.d)) Not_valid();
      break;
    default: {
      int32_t n = 0;
      if (!Get_le(n)) Not_valid();
      if (n < 0 || n > size - Tell()) Not_valid();
      std::string& s = *(*out)->u.s;
      s.resize(static_cast<size_t>(n));
      if (n > 0 && !Get(s.data(), static_cast<size_t>(n))) Not_valid();
      break;
    }
  }
  return 1;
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

// Runs f with the file open; the file is closed afterwards on every path.
template <class F>
void With_file(const ZKST_String& name, const char* mode, F&& f) {
  ZKKB_Engine::Open_binary(name, ZKST_String(mode));
  struct Closer {
    ~Closer() { Close(); }
  } closer;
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
    return Read_node(out, 0, Size());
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
  // The whole directory's trees are read before anything is filed: a file
  // cut short loads nothing.
  std::vector<zkpr_tree*> trees;
  struct Release_trees {
    std::vector<zkpr_tree*>& list;
    ~Release_trees() {
      for (zkpr_tree* t : list) ZKPR_Parser::Release_tree(t);
    }
  } release{trees};
  With_file(full, "rb", [&] {
    Read_binary_header();
    const std::vector<Entry> directory = g_directory;
    for (const Entry& e : directory) {
      if (e.name == "##" || !Match_rule_name(ZKST_String(e.name), package, rule_part)) continue;
      Seek(e.offset);
      zkpr_tree* tree = nullptr;
      if (!Read_binary(&tree)) break;
      trees.push_back(tree);
      // Only a definition is filed.
      if ((tree->type != KBN_RULE && tree->type != KBN_PROCEDURE) || tree->count < 3 || !Child(tree, 0) ||
          Child(tree, 0)->Is_leaf())
        Not_valid();
    }
  });
  // Filed in order; the table owns each one filed, the rest go with the list.
  for (zkpr_tree*& t : trees) {
    zkpr_tree* filed = t;
    t = nullptr;
    Load_rule(filed, pattern, 0);
  }
}
