// Compiled rule files: the bytes COMPILE writes, ACTIVATE in the compiled
// style, EXECUTE_COMPILED_FILE, and files that are not valid.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tree_text.h"
#include "zkkb_engine_fixture.h"
#include "zkkb_link.h"
#include "zkkb_rule.h"
#include "zksb_symbol.h"

using namespace kbengine;

namespace {

// Little-endian pieces of an expected file.
std::string I32(int32_t v) {
  // The value goes through uint32_t first, so the shifts work on its plain bit pattern for a
  // negative number too. I32(412), 412 being 0x19C, gives the bytes 9C 01 00 00.
  std::string s;
  for (int i = 0; i < 4; ++i) s += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
  return s;
}
// A 16-bit value shifted right by 8 is at most 0xFF, so the high byte needs no mask.
std::string I16(uint16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
// The low half comes first, which keeps all eight bytes little-endian. The cast of v to int32_t
// keeps its low 32 bits.
std::string I64(int64_t v) { return I32(static_cast<int32_t>(v)) + I32(static_cast<int32_t>(v >> 32)); }
// An interior node takes 10 bytes: line at 0, type at 4, child count at 8. Its children follow in
// order with no offsets between them. The damage tests below rely on these positions.
std::string Node(int32_t line, int32_t type, uint16_t count) { return I32(line) + I32(type) + I16(count); }
// A leaf has type 0, and its count field holds the kind of leaf instead of a number of children: 1
// here, for a long. The value follows, 14 bytes in all.
std::string Long_leaf(int32_t line, int32_t v) { return I32(line) + I32(0) + I16(1) + I32(v); }
std::string Text_leaf(int32_t line, const std::string& t) {
  // Kind 3 is text: the length sits at byte 10 of the leaf and the characters at byte 14, with no
  // terminator, so a leaf takes 14 bytes plus the length of its text.
  return I32(line) + I32(0) + I16(3) + I32(static_cast<int32_t>(t.size())) + t;
}

// The directory of a compiled file's bytes: (name, offset).
std::vector<std::pair<std::string, int64_t>> Directory(const std::string& bytes) {
  auto i32 = [&](size_t at) {
    // Each byte passes through unsigned char, since a plain char of 0x80 or more could be
    // sign-extended and set the bits above it. The caller sees to it that four bytes exist at the
    // given place.
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return static_cast<int32_t>(v);
  };
  auto i64 = [&](size_t at) {
    // The low half is made unsigned before it is widened. A low half with its top bit set would
    // otherwise extend its sign over the high half.
    return static_cast<int64_t>(static_cast<uint32_t>(i32(at))) | (static_cast<int64_t>(i32(at + 4)) << 32);
  };
  std::vector<std::pair<std::string, int64_t>> out;
  // The header is 20 bytes: the four letters, the version at 4, the entry count at 8 and the
  // directory's offset at 12. Anything shorter yields an empty list.
  if (bytes.size() < 20) return out;
  const int32_t count = i32(8);
  size_t at = static_cast<size_t>(i64(12));
  // The walk stops at the header's count, or earlier when fewer than four bytes are left for the
  // next length.
  for (int32_t k = 0; k < count && at + 4 <= bytes.size(); ++k) {
    const int32_t n = i32(at);
    const std::string name = bytes.substr(at + 4, static_cast<size_t>(n));
    out.emplace_back(name, i64(at + 4 + static_cast<size_t>(n)));
    // An entry is a length, the name and an 8-byte offset, so "first" moves the walk on by 4 + 5 +
    // 8 = 17 bytes.
    at += 4 + static_cast<size_t>(n) + 8;
  }
  return out;
}

class Compiled : public LoggingEngineEnv {
 protected:
  // HOME is put into the settings and written out before Start, so that it is already there when
  // the engine starts.
  void SetUp() override {
    LoggingEngineEnv::SetUp();
    settings_["HOME"] = path("");
    WriteSettings();
    Start();
  }
  // Compiles the source text into name.kvb; the status of the run.
  long Compile(const std::string& source, const std::string& name, bool all = false) {
    // The source is named with its extension and the target without one; the tests then read
    // name.kvb. With all set, a third argument of 1 makes COMPILE write every statement instead of
    // the definitions alone.
    WriteFile(name + ".kvl", source);
    return Run("compile('" + path(name + ".kvl") + "', '" + path(name) + "'" + (all ? ", 1" : "") + ");\n");
  }
  static std::string Var(const char* name) {
    ZKKB_Var_c* v = ZKKB_Engine::Locate_variable(ZKST_String(name), nullptr);
    return v ? Text(v) : "<none>";
  }
};

TEST_F(Compiled, CompileWritesHeaderTreesAndDirectoryByteForByte) {
  ASSERT_EQ(Compile("procedure a() { return 1; }\n", "one"), 0);
  // The optimiser ran: the statement and end wrappers are gone.
  const std::string tree = Node(1, 49, 4) + Node(1, 47, 1) + Text_leaf(1, "a") + Node(1, 50, 0) + Node(1, 1, 1) +
                           Node(1, 36, 1) + Long_leaf(1, 1) + Node(1, 51, 0);
  // The directory follows the trees, so its offset is 20 plus their size. Here the tree takes 89
  // bytes: the directory starts at 109, its single entry takes 4 + 1 + 8 = 13, and the file ends
  // at 122. The entry's own offset is 20, where the tree begins.
  const std::string expected = std::string("ZKKB") + I32(412) + I32(1) + I64(20 + static_cast<int64_t>(tree.size())) +
                               tree + I32(1) + "a" + I64(20);
  EXPECT_EQ(ReadFile(path("one.kvb")), expected);
  // The temporary file is gone.
  struct stat st;
  EXPECT_NE(::stat(path("one.%1").c_str(), &st), 0);

  // An empty text is its length 0 and no bytes.
  ASSERT_EQ(Compile("rule e() { log(''); }\n", "empty"), 0);
  // A rule differs from a procedure in its root type, 48 instead of 49. Both have four children,
  // the first being the node that holds the name, and ACTIVATE depends on that start to file a
  // definition without reading the rest.
  const std::string rule = Node(1, 48, 4) + Node(1, 47, 1) + Text_leaf(1, "e") + Node(1, 50, 0) + Node(1, 1, 1) +
                           Node(1, 137, 2) + Text_leaf(1, "log") + Node(1, 265, 1) + Node(1, 267, 1) +
                           Text_leaf(1, "") + Node(1, 51, 0);
  EXPECT_EQ(ReadFile(path("empty.kvb")), std::string("ZKKB") + I32(412) + I32(1) +
                                             I64(20 + static_cast<int64_t>(rule.size())) + rule + I32(1) + "e" +
                                             I64(20));
}

TEST_F(Compiled, AFileWhoseDirectoryNamesNoTreeRunsAndLoadsNothing) {
  ASSERT_EQ(Compile("replace procedure r() { return 1; }\nlog('top');\n", "none"), 0);
  // Neither a REPLACE definition nor a plain statement gets an entry here, so the file is the bare
  // header, and its directory offset of 20 is also the end of the file. Such a file is valid.
  EXPECT_EQ(ReadFile(path("none.kvb")), std::string("ZKKB") + I32(412) + I32(0) + I64(20));
  ASSERT_EQ(Run("execute_compiled_file('" + path("none") + "');\n"), 0);
  ASSERT_EQ(Run("set activate binary\nactivate('*::*', '" + path("none") + "');\nset activate source\n"), 0);
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(ZKKB_Engine::Find_rule(ZKST_String("r")), nullptr);
}

// Two plain definitions, one REPLACE definition and one declaration: enough to tell the two ways
// of compiling apart, with two entries for the definitions and four for every statement.
const char* const kSource =
    "procedure first() { return 1; }\n"
    "replace procedure second() { return 2; }\n"
    "int x = 3;\n"
    "rule third() { log(''); log('third'); }\n";

TEST_F(Compiled, DirectoryNamesTheDefinitionsOrEveryStatement) {
  ASSERT_EQ(Compile(kSource, "defs"), 0);
  const auto defs = Directory(ReadFile(path("defs.kvb")));
  ASSERT_EQ(defs.size(), 2u);
  EXPECT_EQ(defs[0].first, "first");
  EXPECT_EQ(defs[1].first, "third");
  EXPECT_EQ(defs[0].second, 20);
  EXPECT_LT(defs[0].second, defs[1].second);
  ASSERT_EQ(Compile(kSource, "all", true), 0);
  const auto all = Directory(ReadFile(path("all.kvb")));
  ASSERT_EQ(all.size(), 4u);
  // When every statement is written, the name is "##" for definitions as well, so ACTIVATE finds
  // nothing to file in such a file.
  for (const auto& e : all) EXPECT_EQ(e.first, "##");
  // Compiling runs nothing of the source.
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(Var("x"), "<none>");
  EXPECT_EQ(ZKKB_Engine::Find_rule(ZKST_String("first")), nullptr);
}

TEST_F(Compiled, ActivateInTheCompiledStyleFilesWhatTheSourceWouldFile) {
  ASSERT_EQ(Compile(kSource, "defs"), 0);
  // The same definitions from the source, optimised, as the reference.
  WriteFile("ref.kvl", kSource);
  // The reference is built with the optimiser on because COMPILE writes optimised trees; without
  // it the wrapper nodes would make the texts differ.
  ASSERT_EQ(Run("set optimize\nactivate('*::*', '" + path("ref.kvl") + "');\nset nooptimize\n"), 0);
  std::vector<std::string> reference;
  // The trees are kept as text because the records go with the drop that follows. Positions are
  // left out, since a tree read back has no columns.
  for (const char* n : {"first", "third"}) reference.push_back(Tree_text(ZKKB_Engine::Find_rule(ZKST_String(n))->definition));
  ASSERT_EQ(Run("drop procedures\n"), 0);
  // DROP PROCEDURES takes the linked log function away with the rules, so it must be linked again
  // before a rule that calls it runs.
  ZKKB_Engine::Define_linkage(ZKST_String("log"), &Log);

  ASSERT_EQ(Run("set activate binary\nactivate('third', '" + path("defs") + "');\n"), 0);
  EXPECT_EQ(ZKKB_Engine::Find_rule(ZKST_String("first")), nullptr);
  ASSERT_NE(ZKKB_Engine::Find_rule(ZKST_String("third")), nullptr);
  ASSERT_EQ(Run("activate('*::*', '" + path("defs") + "');\nset activate source\n"), 8000);  // third is there
  // This run sets the style itself rather than counting on the one before it, which ended with an
  // error. After the drop no name is taken and both definitions are filed.
  ASSERT_EQ(Run("drop procedures\nset activate binary\nactivate('*::*', '" + path("defs") + "');\nset activate source\n"),
            0);
  ZKKB_Engine::Define_linkage(ZKST_String("log"), &Log);
  for (int i = 0; i < 2; ++i) {
    rule* r = ZKKB_Engine::Find_rule(ZKST_String(i == 0 ? "first" : "third"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Tree_text(r->definition), reference[static_cast<size_t>(i)]);
    // Read back without columns or hashes.
    EXPECT_EQ(r->definition->column, 0);
    EXPECT_EQ(r->definition->hash, 0u);
  }
  EXPECT_EQ(ZKKB_Engine::Find_rule(ZKST_String("second")), nullptr);  // REPLACE is not compiled
  ASSERT_EQ(Run("int got;\ngot = first();\nthird();\n"), 0);
  EXPECT_EQ(Var("got"), "1");
  EXPECT_EQ(log_, (std::vector<std::string>{"", "third"}));
}

TEST_F(Compiled, ExecuteCompiledFileRunsEveryStatementAndEndsQuietlyAtExit) {
  // The file is compiled with every statement, as the declaration, the assignment and the calls
  // would otherwise be left out. EXIT stops before the last log, yet the run gives status 0 and
  // leaves no message.
  ASSERT_EQ(Compile("procedure twice(n) { return n * 2; }\nint y;\ny = twice(21);\nlog('ran');\nexit\nlog('no');\n",
                    "run", true),
            0);
  ASSERT_EQ(Run("execute_compiled_file('" + path("run") + "');\n"), 0);
  EXPECT_EQ(Var("y"), "42");
  EXPECT_EQ(log_, std::vector<std::string>{"ran"});
  EXPECT_EQ(ZKMM_Message::Count(), 0);
  EXPECT_EQ(ZKKB_Engine::m_script_in_progress, 0);
  // A failing statement ends the run with its error.
  ASSERT_EQ(Compile("log('a');\nnosuch();\nlog('b');\n", "fails", true), 0);
  log_.clear();
  EXPECT_EQ(Run("execute_compiled_file('" + path("fails") + "');\n"), 8022);
  EXPECT_EQ(log_, std::vector<std::string>{"a"});
  EXPECT_EQ(ZKKB_Engine::m_fp, -1);
  // EXECUTE_FILE runs it too when the style is compiled.
  ASSERT_EQ(Compile("log('via execute_file');\n", "via", true), 0);
  // With the source removed, a successful run can come from the compiled file alone.
  ASSERT_EQ(std::remove(path("via.kvl").c_str()), 0);
  log_.clear();
  ASSERT_EQ(Run("set activate binary\nexecute_file('" + path("via") + "');\nset activate source\n"), 0);
  EXPECT_EQ(log_, std::vector<std::string>{"via execute_file"});
}

TEST_F(Compiled, AReturnInAFileRunFromAProcedureEndsTheFileNotTheProcedure) {
  // The value 5 is dropped with the end of the file. The calling procedure goes on to its own log
  // and returns 7, which is what got receives.
  ASSERT_EQ(Compile("log('before');\nreturn 5;\nlog('after');\n", "ret", true), 0);
  ASSERT_EQ(Run("procedure runs() {\nexecute_compiled_file('" + path("ret") + "');\nlog('caller');\nreturn 7;\n}\n"
                "int got;\ngot = runs();\n"),
            0);
  EXPECT_EQ(log_, (std::vector<std::string>{"before", "caller"}));
  EXPECT_EQ(Var("got"), "7");
}

TEST_F(Compiled, FilesThatAreNotValidAreRefusedAndRunNothing) {
  ASSERT_EQ(Compile("log('a');\nlog('b');\n", "good", true), 0);
  const std::string good = ReadFile(path("good.kvb"));
  struct Case {
    const char* name;
    std::string bytes;
    long status;
    long activate_status;  // ACTIVATE reads no unnamed trees
  };
  std::string version411 = good, version413 = good, magic = good, count = good, length = good;
  // The replacements are as long as the fields they cover, version at 4 and count at 8, so
  // everything behind them stays in place. Versions one below and one above 412 are both refused:
  // the match must be exact.
  version411.replace(4, 4, I32(411));
  version413.replace(4, 4, I32(413));
  magic[0] = 'X';
  count.replace(8, 4, I32(0x7FFFFFFF));
  // The first tree's first leaf ('log') claims a huge length.
  const size_t leaf = good.find(std::string("log"));
  ASSERT_NE(leaf, std::string::npos);
  // The length field is the four bytes just before the text. 0x7FFFFFF0 is close to the largest
  // int32_t, so a reader that adds it to a position in 32 bits would overflow instead of seeing
  // that it passes the end.
  length.replace(leaf - 4, 4, I32(0x7FFFFFF0));
  // "short" ends where the directory offset should begin. "cut" keeps 40 bytes and the last 25, 65
  // in all, while its header still gives the old directory offset, which lies beyond that.
  // "length" has a sound directory, so the two statements treat it differently.
  const Case cases[] = {
      {"v411", version411, 8031, 8031},
      {"v413", version413, 8031, 8031},
      {"magic", magic, 8031, 8031},
      {"count", count, 8031, 8031},
      {"length", length, 8031, 0},
      {"short", good.substr(0, 12), 8031, 8031},
      {"cut", good.substr(0, 40) + good.substr(good.size() - 25), 8031, 8031},
      {"empty", "", 8031, 8031},
  };
  for (const Case& c : cases) {
    WriteFile(std::string(c.name) + ".kvb", c.bytes);
    log_.clear();
    ZKMM_Message::Purge();
    EXPECT_EQ(Run("execute_compiled_file('" + path(c.name) + "');\n"), c.status) << c.name;
    EXPECT_TRUE(log_.empty()) << c.name;
    EXPECT_EQ(ZKKB_Engine::m_script_in_progress, 0);
    ZKMM_Message::Purge();
    EXPECT_EQ(Run("set activate binary\nactivate('*::*', '" + path(c.name) + "');\n"), c.activate_status) << c.name;
    // The style is put back in a run of its own, so that it happens whatever the failed run did
    // with the statements after ACTIVATE.
    ASSERT_EQ(Run("set activate source\n"), 0);
    // The next file opens: the failed one was closed.
    ZKMM_Message::Purge();
  }
  // The undamaged bytes run after all the refusals, which shows both that the refusals came from
  // the changes and that no failure left the reader unusable.
  ASSERT_EQ(Run("execute_compiled_file('" + path("good") + "');\n"), 0);
  EXPECT_EQ(log_, (std::vector<std::string>{"a", "b"}));
  // A missing file is named.
  ZKMM_Message::Purge();
  EXPECT_EQ(Run("execute_compiled_file('" + path("nowhere") + "');\n"), 7029);
  bool named = false;
  for (long i = 0; i < ZKMM_Message::Count(); ++i)
    for (long k = 0; k < ZKMM_Message::Pending(i)->InsertCount(); ++k)
      if (ZKMM_Message::Pending(i)->Insert(static_cast<int>(k)).Text().find("nowhere") != std::string::npos)
        named = true;
  EXPECT_TRUE(named);
}

// The table's own record as ACTIVATE left it: Find_rule reads a compiled tree.
rule* Filed(const char* name) { return static_cast<rule*>(ZKKB_Engine::Rules().Find(0, 0, ZKST_String(name))); }

// What a record holds beside its tree.
std::string Shape(const rule* r) {
  // Pointers are reduced to present or absent, so that records made at different times from
  // different sources can be compared as text.
  std::ostringstream o;
  o << "kind " << int(r->kind) << " args " << r->declared_args << " entry " << (r->on_entry != nullptr) << " return "
    << (r->on_return != nullptr) << " match " << (r->on_match != nullptr) << " nomatch " << (r->on_nomatch != nullptr);
  for (int16_t i = 0; i < r->depends_count; ++i) {
    const zkkb_depends_s& d = r->depends[i];
    // A dependency prints its outcomes, its used flag, the type of its node (0 when it has none)
    // and whether it has match and nomatch parts.
    o << " [" << int(d.outcomes) << ' ' << int(d.used) << ' ' << (d.node ? d.node->type : 0) << ' '
      << (d.match != nullptr) << ' ' << (d.nomatch != nullptr) << ']';
  }
  return o.str();
}

const char* const kLibrary =
    "rule user() {\n"
    "  on entry log('entry');\n"
    "  on return log('return');\n"
    "  depends on rule dep(success, error) { on match log('m1'); on nomatch log('n1'); }\n"
    "  depends on rule dep(no_action, end_of_data);\n"
    "}\n"
    "procedure twice(n) { return n * 2; }\n";

TEST_F(Compiled, ActivateFilesDefinitionsWhoseTreesAreReadAtFirstUse) {
  // The records the source gives, optimised, as the reference.
  WriteFile("lib_ref.kvl", kLibrary);
  ASSERT_EQ(Run("set optimize\nactivate('*::*', '" + path("lib_ref.kvl") + "');\nset nooptimize\n"), 0);
  // The shapes are taken as strings before the drop, because the records they describe do not
  // outlive it.
  const std::string user = Shape(ZKKB_Engine::Find_rule(ZKST_String("user")));
  const std::string twice = Shape(ZKKB_Engine::Find_rule(ZKST_String("twice")));
  // The outcomes are sets of bits: success with error gives 9, no_action with end_of_data gives 6,
  // and the two share no bit. The second dependency has no ON parts, hence its closing 0 0.
  EXPECT_EQ(user, "kind 48 args 0 entry 1 return 1 match 0 nomatch 0 [9 1 104 1 1] [6 1 104 0 0]");
  EXPECT_EQ(twice, "kind 49 args 1 entry 0 return 0 match 0 nomatch 0");
  ASSERT_EQ(Run("drop procedures\n"), 0);
  ZKKB_Engine::Define_linkage(ZKST_String("log"), &Log);

  ASSERT_EQ(Compile(kLibrary, "lib"), 0);
  ASSERT_EQ(Run("set activate binary\nactivate('*::*', '" + path("lib") + "');\nset activate source\n"), 0);
  // The rules keep the file open: it may go.
  ASSERT_EQ(std::remove(path("lib.kvb").c_str()), 0);
  for (const char* n : {"user", "twice"}) {
    ASSERT_NE(Filed(n), nullptr) << n;
    // Until its first use a rule has an image, from which its tree can be read, and no definition.
    // Reading swaps the two: the definition is set and the image is let go.
    EXPECT_EQ(Filed(n)->definition, nullptr) << n;
    EXPECT_NE(Filed(n)->image, nullptr) << n;
    EXPECT_EQ(Filed(n)->status, 2) << n;
  }
  // The kind is known before the tree is read, so code that needs no more than the kind or the
  // existence of a rule does not have to load it.
  EXPECT_EQ(Filed("user")->kind, 48);
  EXPECT_EQ(Filed("twice")->kind, 49);
  // Asking whether it exists reads no tree.
  ASSERT_EQ(Run("int e;\ne = procedure_exists('twice');\n"), 0);
  EXPECT_EQ(Var("e"), "1");
  EXPECT_EQ(Filed("twice")->definition, nullptr);
  // The first call reads it, and the record is the one the source gives.
  ASSERT_EQ(Run("int got;\ngot = twice(21);\n"), 0);
  EXPECT_EQ(Var("got"), "42");
  ASSERT_NE(Filed("twice")->definition, nullptr);
  EXPECT_EQ(Filed("twice")->image, nullptr);
  EXPECT_EQ(Shape(Filed("twice")), twice);
  // Rules of one file are read one by one: the call of twice leaves user unread.
  EXPECT_EQ(Filed("user")->definition, nullptr);
  // Find_rule reads the tree as a side effect, which is why the checks on unread rules go through
  // Filed instead.
  rule* r = ZKKB_Engine::Find_rule(ZKST_String("user"));
  ASSERT_NE(r->definition, nullptr);
  EXPECT_EQ(Shape(r), user);
  // Line numbers survive compiling: the first dependency stands on the fourth line of kLibrary.
  EXPECT_EQ(r->depends[0].node->line, 4);
}

TEST_F(Compiled, ARuleReadAtFirstUseRunsWhileAnotherCompiledFileIsRead) {
  ASSERT_EQ(Compile("procedure twice(n) { log('twice'); return n * 2; }\nprocedure unused() { return 0; }\n", "lib"),
            0);
  ASSERT_EQ(Compile("int y;\ny = twice(4);\nlog('after');\n", "main", true), 0);
  ASSERT_EQ(Run("set activate binary\nactivate('*::*', '" + path("lib") + "');\nset activate source\n"), 0);
  // The first call of twice happens in the middle of main, so its tree is read from lib while main
  // is still being run. The log of "after" shows that main then continues at the right statement.
  ASSERT_EQ(Run("execute_compiled_file('" + path("main") + "');\n"), 0);
  EXPECT_EQ(Var("y"), "8");
  EXPECT_EQ(log_, (std::vector<std::string>{"twice", "after"}));
  // A rule never read is dropped with its hold on the bytes.
  ASSERT_NE(Filed("unused"), nullptr);
  EXPECT_EQ(Filed("unused")->definition, nullptr);
  ASSERT_EQ(Run("drop procedures\n"), 0);
  EXPECT_EQ(Filed("unused"), nullptr);
  EXPECT_EQ(Filed("twice"), nullptr);
  // Filed again from the same file: a name taken is refused as from the source.
  ASSERT_EQ(Run("set activate binary\nactivate('unused', '" + path("lib") + "');\nset activate source\n"), 0);
  EXPECT_EQ(Filed("twice"), nullptr);
  // The name unused is already filed, so taking the whole file fails. The record filed earlier
  // stays usable, as the lookup below shows by reading its tree.
  EXPECT_EQ(Run("set activate binary\nactivate('*::*', '" + path("lib") + "');\n"), 8000);
  ASSERT_EQ(Run("set activate source\n"), 0);
  ASSERT_NE(ZKKB_Engine::Find_rule(ZKST_String("unused")), nullptr);
  EXPECT_NE(Filed("unused")->definition, nullptr);
}

// A compiled file used while another one is read (run or activated by one of
// its statements) is read on its own; the outer file then goes on.
TEST_F(Compiled, ACompiledFileRunOrActivatedFromAnotherOneNests) {
  ASSERT_EQ(Compile("log('inner');\nint z;\nz = 5;\n", "inner", true), 0);
  ASSERT_EQ(Compile("procedure thrice(n) { return n * 3; }\n", "lib"), 0);
  // z is declared by the inner file and used here, so w = thrice(5) = 15 depends on the inner run
  // having finished, on its variable still being there, and on lib being filed in time.
  ASSERT_EQ(Compile("log('outer 1');\nexecute_compiled_file('" + path("inner") +
                        "');\nlog('outer 2');\nset activate binary\nactivate('*::*', '" + path("lib") +
                        "');\nset activate source\nint w;\nw = thrice(z);\nlog('outer 3');\n",
                    "outer", true),
            0);
  ASSERT_EQ(Run("execute_compiled_file('" + path("outer") + "');\n"), 0);
  EXPECT_EQ(log_, (std::vector<std::string>{"outer 1", "inner", "outer 2", "outer 3"}));
  EXPECT_EQ(Var("w"), "15");
  EXPECT_EQ(ZKMM_Message::Count(), 0);
  EXPECT_EQ(ZKKB_Engine::m_script_in_progress, 0);
  // A file that runs itself nests as deep as the calls go, and the file is
  // still usable afterwards.
  log_.clear();
  // The counter is declared outside the file so that all the nested runs share it. The runs raise
  // it to 1, 2 and 3, the third starts no other, and each logs once on its way out, giving three
  // entries.
  ASSERT_EQ(Run("int depth = 0;\n"), 0);
  ASSERT_EQ(Compile("depth++;\nif (depth < 3) execute_compiled_file('" + path("self") + "');\nlog('self');\n", "self",
                    true),
            0);
  ASSERT_EQ(Run("execute_compiled_file('" + path("self") + "');\n"), 0);
  EXPECT_EQ(log_, (std::vector<std::string>{"self", "self", "self"}));
  // A damaged inner file is still refused as damaged, naming that file.
  WriteFile("bad.kvb", "ZKKB");
  ASSERT_EQ(Compile("log('before');\nexecute_compiled_file('" + path("bad") + "');\nlog('after');\n", "calls_bad",
                    true),
            0);
  log_.clear();
  // The error of the inner file also ends the outer one: "after" is not logged.
  EXPECT_EQ(Run("execute_compiled_file('" + path("calls_bad") + "');\n"), 8031);
  EXPECT_EQ(log_, std::vector<std::string>{"before"});
  ASSERT_EQ(Compile("log('again');\n", "again", true), 0);
  log_.clear();
  ASSERT_EQ(Run("execute_compiled_file('" + path("again") + "');\n"), 0);
  EXPECT_EQ(log_, std::vector<std::string>{"again"});
}

// A definition whose start or name is bad loads nothing of the file; one
// whose body is bad is filed and fails at its first use.
TEST_F(Compiled, ADefinitionThatIsNotValidIsRefusedAtActivateOrAtFirstUse) {
  ASSERT_EQ(Compile("procedure a() { return 1; }\nprocedure b() { return 'bb'; }\n", "two"), 0);
  const std::string good = ReadFile(path("two.kvb"));
  const auto entries = Directory(good);
  ASSERT_EQ(entries.size(), 2u);
  const size_t second = static_cast<size_t>(entries[1].second);
  // The search starts at b's tree, so the match is the text that b returns.
  const size_t text = good.find("bb", second);
  ASSERT_NE(text, std::string::npos);
  struct Case {
    const char* name;
    size_t at;
    std::string bytes;
    long activate_status;
  };
  // The places count from b's root: type at 4, child count at 8, the name node at 10, the name's
  // leaf at 20 and so the name's length at 30. In the returned text's leaf the kind is 6 bytes and
  // the length 4 bytes before the text. The last 8 bytes of the file are the offset in b's entry.
  const Case cases[] = {
      {"not_a_definition", second + 4, I32(36), 8031},  // b's root is a RETURN node
      {"name_too_long", second + 30, I32(0x7FFFFFF0), 8031},
      {"into_a", good.size() - 8, I64(entries[0].second + 10), 8031},  // b's entry names a's name node
      {"leaf_kind", text - 6, I16(4), 0},
      {"children", second + 8, I16(0xFFFF), 0},  // more than there are bytes
      {"string_length", text - 4, I32(0x7FFFFFF0), 0},
  };
  ASSERT_EQ(Run("int got;\n"), 0);
  for (const Case& c : cases) {
    std::string bytes = good;
    // Each change replaces as many bytes as it writes, so all other offsets in the file stay
    // right.
    bytes.replace(c.at, c.bytes.size(), c.bytes);
    WriteFile(std::string(c.name) + ".kvb", bytes);
    ZKMM_Message::Purge();
    EXPECT_EQ(Run("set activate binary\nactivate('*::*', '" + path(c.name) + "');\n"), c.activate_status) << c.name;
    ASSERT_EQ(Run("set activate source\n"), 0);
    if (c.activate_status != 0) {
      // a is sound and comes first, yet it is not filed either: the starts and names of all the
      // chosen definitions are checked before any is filed.
      EXPECT_EQ(Filed("a"), nullptr) << c.name;
      EXPECT_EQ(Filed("b"), nullptr) << c.name;
      continue;
    }
    EXPECT_EQ(Run("got = a();\n"), 0) << c.name;
    EXPECT_EQ(Var("got"), "1") << c.name;
    ZKMM_Message::Purge();
    EXPECT_EQ(Run("got = b();\n"), 8031) << c.name;
    ASSERT_NE(Filed("b"), nullptr) << c.name;
    EXPECT_EQ(Filed("b")->definition, nullptr) << c.name;
    // The next case uses the same two names, which would give 8000 if these records stayed.
    ASSERT_EQ(Run("drop procedures\n"), 0);
    ZKKB_Engine::Define_linkage(ZKST_String("log"), &Log);
  }
  ZKMM_Message::Purge();
  log_.clear();
  ASSERT_EQ(Run("set activate binary\nactivate('*::*', '" + path("two") + "');\nset activate source\nlog(b());\n"), 0);
  EXPECT_EQ(log_, std::vector<std::string>{"bb"});
}

TEST_F(Compiled, ARuleWhoseFileChangedSinceActivateFailsAtFirstUse) {
  ASSERT_EQ(Compile("procedure a() { return 1; }\nprocedure b() { return 2; }\nprocedure c() { return 3; }\n", "lib"),
            0);
  const std::string good = ReadFile(path("lib.kvb"));
  const auto entries = Directory(good);
  ASSERT_EQ(entries.size(), 3u);
  ASSERT_EQ(Run("set activate binary\nactivate('*::*', '" + path("lib") + "');\nset activate source\n"), 0);
  // Rewritten in place: a's tree is cut, b's place holds c's tree.
  std::string changed = good;
  // a's root type becomes 36, which is not a definition, while its size and the rest of the file
  // stay the same.
  changed.replace(static_cast<size_t>(entries[0].second) + 4, 4, I32(36));
  // The three trees have the same shape with one-letter names, so each takes 89 bytes: they start
  // at 20, 109 and 198. c's tree fits exactly over b's and is well formed, so it is the name found
  // there that gives b away.
  const size_t b_at = static_cast<size_t>(entries[1].second), length = static_cast<size_t>(entries[2].second) - b_at;
  changed.replace(b_at, length, good.substr(static_cast<size_t>(entries[2].second), length));
  {
    // Opening for both input and output keeps the existing file rather than emptying it or making
    // a new one, so the rules already filed see the change. The block closes the stream, and so
    // writes out its buffer, before any rule is called.
    std::fstream f(path("lib.kvb"), std::ios::in | std::ios::out | std::ios::binary);
    ASSERT_TRUE(f.good());
    f.write(changed.data(), static_cast<std::streamsize>(changed.size()));
  }
  struct Case {
    const char* rule;
    long status;
  };
  // a twice: a rule that failed stays as it was filed.
  const Case cases[] = {{"a", 8031}, {"a", 8031}, {"b", 8031}, {"c", 0}};
  ASSERT_EQ(Run("int got;\n"), 0);
  // c still gives 3 because each rule is checked by its own bytes, not by the state of the whole
  // file. A failed rule keeps its image and stays without a definition, so a later call tries the
  // read again.
  for (const Case& k : cases) {
    ZKMM_Message::Purge();
    EXPECT_EQ(Run(std::string("got = ") + k.rule + "();\n"), k.status) << k.rule;
    if (k.status == 0) continue;
    bool named = false;  // the message names the file
    for (long i = 0; i < ZKMM_Message::Count(); ++i)
      for (long m = 0; m < ZKMM_Message::Pending(i)->InsertCount(); ++m)
        if (ZKMM_Message::Pending(i)->Insert(static_cast<int>(m)).Text() == path("lib.kvb")) named = true;
    EXPECT_TRUE(named) << k.rule;
    ASSERT_NE(Filed(k.rule), nullptr) << k.rule;
    EXPECT_EQ(Filed(k.rule)->definition, nullptr) << k.rule;
    EXPECT_NE(Filed(k.rule)->image, nullptr) << k.rule;
  }
  EXPECT_EQ(Var("got"), "3");
  ASSERT_EQ(Run("drop procedures\n"), 0);
  EXPECT_EQ(Filed("a"), nullptr);
}

TEST_F(Compiled, AFileThatNamesARuleTwiceFilesTheFirstAndStopsAtTheSecond) {
  ASSERT_EQ(Compile("procedure d() { return 1; }\nprocedure e() { return 2; }\nprocedure d() { return 3; }\n"
                    "procedure f() { return 4; }\n",
                    "twice"),
            0);
  // COMPILE accepts a repeated name and writes an entry for each; the clash shows at ACTIVATE.
  ASSERT_EQ(Directory(ReadFile(path("twice.kvb"))).size(), 4u);
  ASSERT_EQ(ZKKB_Engine::Rules().Count(), 1);  // log
  ASSERT_EQ(Run("drop procedures\n"), 0);
  ASSERT_EQ(ZKKB_Engine::Rules().Count(), 0);
  EXPECT_EQ(Run("set activate binary\nactivate('*::*', '" + path("twice") + "');\n"), 8000);
  ASSERT_EQ(Run("set activate source\nint got;\ngot = d();\n"), 0);
  EXPECT_EQ(Var("got"), "1");
  EXPECT_NE(Filed("e"), nullptr);
  EXPECT_EQ(Filed("f"), nullptr);
  // d and e were filed before the second d stopped the work, and they stay. log is not counted, as
  // the drop above removed it.
  EXPECT_EQ(ZKKB_Engine::Rules().Count(), 2);
}

TEST_F(Compiled, RulesOfOneFileActivatedOneByOneShareItUntilItIsCompiledAgain) {
  const std::string source = "procedure d() { return 1; }\nprocedure e() { return 2; }\nprocedure f() { return 3; }\n";
  ASSERT_EQ(Compile(source, "lib"), 0);
  const std::string activate = "set activate binary\nactivate('%', '" + path("lib") + "');\nset activate source\n";
  auto Activate = [&](const char* rule) {
    std::string text = activate;
    // The first % is the rule's place and stands before the path, so a % in the path would be left
    // alone. Each call changes a copy of the text.
    text.replace(text.find('%'), 1, rule);
    return Run(text);
  };
  ASSERT_EQ(Activate("d"), 0);
  ASSERT_EQ(Activate("e"), 0);
  ASSERT_NE(Filed("d"), nullptr);
  ASSERT_NE(Filed("e"), nullptr);
  EXPECT_EQ(Filed("d")->image, Filed("e")->image);
  // A new file in its place is another file.
  ASSERT_EQ(Compile(source, "lib"), 0);
  ASSERT_EQ(Activate("f"), 0);
  ASSERT_NE(Filed("f"), nullptr);
  EXPECT_NE(Filed("f")->image, Filed("d")->image);
  // None of the three was read before this run, so d and e get their trees through the image of
  // the earlier file although its name now belongs to the new one: 1 + 2 * 10 + 3 * 100 = 321.
  ASSERT_EQ(Run("int got;\ngot = d() + e() * 10 + f() * 100;\n"), 0);
  EXPECT_EQ(Var("got"), "321");
}

TEST_F(Compiled, AFailedCompileLeavesTheTargetAsItWas) {
  ASSERT_EQ(Compile("procedure a() { return 1; }\n", "keep"), 0);
  const std::string before = ReadFile(path("keep.kvb"));
  // The first procedure is sound and the second is not, so the failure comes after part of the
  // source was accepted. The target must still be the old file byte for byte, with no temporary
  // file left beside it.
  EXPECT_NE(Compile("procedure a() { return 1; }\nprocedure b( { }\n", "keep"), 0);
  EXPECT_EQ(ReadFile(path("keep.kvb")), before);
  struct stat st;
  EXPECT_NE(::stat(path("keep.%1").c_str(), &st), 0);
  // A source that is not text compiles nothing.
  WriteFile("bad.kvl", std::string("log('a\0');\n", 11));
  // The source was written with an explicit length of 11, so the zero byte inside the quotes is in
  // the file instead of ending the string there.
  EXPECT_EQ(Run("compile('" + path("bad.kvl") + "', '" + path("keep") + "');\n"), 7198);
  EXPECT_EQ(ReadFile(path("keep.kvb")), before);
  // The optimiser is off again after both.
  EXPECT_EQ(ZKKB_Engine::m_optimize_source, 0);
}

}  // namespace
