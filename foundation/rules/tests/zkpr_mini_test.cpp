// Scanner features that kbl does not use, on a small grammar: hints, the
// integer literal and its repair, "..", quoted names, upper-cased data.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "parse_helper.h"

extern const ZKPR_Tables zkpr_mini_tables;

namespace {

// The mini tables without their compiled cell tables, runs and keyword index: the
// parser makes them itself.
const ZKPR_Tables& Rows_only() {
  static const ZKPR_Tables t = [] {
    ZKPR_Tables copy = zkpr_mini_tables;
    copy.dense = nullptr;
    copy.word_order = nullptr;
    copy.word_start = nullptr;
    copy.through = nullptr;
    copy.run_steps = nullptr;
    copy.run_start = nullptr;
    copy.run_pool = nullptr;
    return copy;
  }();
  return t;
}

class Mini_parser : public ZKPR_Parser {
 public:
  explicit Mini_parser(bool rows_only) : ZKPR_Parser(ZKPR_SRC_BUFFER) {
    Install(rows_only ? Rows_only() : zkpr_mini_tables, m_blob);
    Init_symbols();
  }

 private:
  uint8_t m_blob[64] = {};
};

struct Options {
  bool hints = true, quoted_idents = false, upcase = false, rows_only = false;
};

Parse_record Parse_mini(const std::string& text, Options o = {}) {
  Parse_record r;
  Message_capture capture(&r.messages);
  Mini_parser p(o.rows_only);
  p.Set_compound_opers();
  p.Start_comment("/*");
  p.End_comment("*/");
  p.Start_comment2("--");
  if (o.hints) p.Set_hints();
  if (o.quoted_idents) p.Set_quoted_idents();
  if (o.upcase) p.Set_upcase_data();
  p.Ast_cb(Record_ast(&r, false));
  p.Error_cb(Record_error(&r, ZKPR_STATUS_OK));
  p.Input_buffer(text);
  p.Parse();
  return r;
}

struct Case {
  const char* source;
  Options options;
  const char* tree;
};

const Case kCases[] = {
    {"SHOW a /*+ b ' c */ d\n", {}, "1(5('a') 10('b' 'c') 5('d'))"},
    // a "--+" hint ends with its line, which reads as "--"
    {"SHOW a --+ b c\n", {}, "1(5('a') 11('b' 'c'))"},
    // without the option hint markers open comments
    {"SHOW a /*+ b */ d -- rest\n", {false}, "1(5('a') 5('d'))"},
    {"RANGE 1..5\n", {}, "3(1 5)"},
    // the integer literal where the grammar asks for it, truncated
    {"TABLE 12\n", {}, "2(12)"},
    {"TABLE 2.9\n", {}, "2(2)"},
    // a numeric literal where only the integer literal fits is repaired
    {"LIMIT 7.5\n", {}, "4(7)"},
    {"SHOW 'x' \"y\"\n", {}, "1(6('x') 6('y'))"},
    {"SHOW 'x' \"y\"\n", {true, true}, "1(6('x') 5('y'))"},
    {"show Abc 'def'\n", {true, false, true}, "1(5('ABC') 6('def'))"},
};

TEST(MiniScanner, HintsNumbersAndNames) {
  for (const Case& c : kCases) {
    Parse_record r = Parse_mini(c.source, c.options);
    EXPECT_TRUE(r.errors.empty()) << c.source;
    ASSERT_EQ(r.trees.size(), 1u) << c.source;
    EXPECT_EQ(r.trees[0], c.tree) << c.source;
  }
}

// Tables that bring no cell table and no keyword index parse as those that
// do, and report the same errors.
TEST(MiniScanner, TablesWithoutTheirCompiledIndexesParseAlike) {
  ASSERT_NE(zkpr_mini_tables.dense, nullptr);
  ASSERT_NE(zkpr_mini_tables.word_start, nullptr);
  ASSERT_NE(zkpr_mini_tables.through, nullptr);
  std::vector<std::pair<std::string, Options>> sources;
  for (const Case& c : kCases) sources.emplace_back(c.source, c.options);
  sources.emplace_back("SHOW TABLE\n", Options{});
  sources.emplace_back("RANGE 1 5\nSHOW a\n", Options{});
  sources.emplace_back("show limit Limit 3\nrange 2..4\n", Options{});
  for (auto [source, options] : sources) {
    const Parse_record compiled = Parse_mini(source, options);
    options.rows_only = true;
    const Parse_record spread = Parse_mini(source, options);
    EXPECT_EQ(spread.trees, compiled.trees) << source;
    EXPECT_EQ(spread.errors, compiled.errors) << source;
  }
}

}  // namespace
