// The grammar compiler: the compiled kbl tables against the published
// figures, and the refusal of a grammar that is not LL(1).
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "plat/testing/fixture.h"
#include "zkpr_parser_kbl.h"

namespace {

const ZKPR_Tables& T() { return zkpr_kbl_tables; }

TEST(KblTables, ConstantsAndSymbols) {
  EXPECT_EQ(T().nt, 254);
  EXPECT_EQ(T().nt1, 255);
  EXPECT_EQ(T().nsy, 522);
  EXPECT_EQ(T().reserved_limit, 21);
  EXPECT_EQ(T().eofile, 50);
  EXPECT_EQ(T().ident, 65);
  EXPECT_EQ(T().intconst, 245);
  EXPECT_EQ(T().strings, 240);
  EXPECT_EQ(T().integer, 0);
  // the class constants agree with the compiled tables
  EXPECT_EQ(ZKPR_Parser_kbl::NT, T().nt);
  EXPECT_EQ(ZKPR_Parser_kbl::NSY, T().nsy);
  EXPECT_EQ(ZKPR_Parser_kbl::Reserved_limit, T().reserved_limit);
  EXPECT_EQ(ZKPR_Parser_kbl::Eofile, T().eofile);
  EXPECT_EQ(ZKPR_Parser_kbl::Strings, T().strings);
  EXPECT_STREQ(T().v[0], "<ERROR: TOKEN = 0>");
  EXPECT_STREQ(T().v[50], "_|_");
  EXPECT_STREQ(T().v[164 - 110], ">>>");
  const uint16_t v_index[] = {1, 26, 50, 65, 84, 114, 148, 171, 190, 211, 221, 232,
                              236, 240, 245, 248, 249, 250, 250, 251, 251, 254, 255, 0};
  ASSERT_EQ(T().v_index_count, std::size(v_index));
  for (size_t k = 0; k < std::size(v_index); ++k) EXPECT_EQ(T().v_index[k], v_index[k]) << k;
  int keywords = 0, semantic = 0;
  for (long t = 1; t <= T().nt; ++t) {
    keywords += T().reserved_words[t];
    semantic += T().is_semantic_token[t];
  }
  EXPECT_EQ(keywords, 198);
  EXPECT_EQ(semantic, 3);
  EXPECT_EQ(T().is_semantic_token[65] + T().is_semantic_token[240] + T().is_semantic_token[245], 3);
}

TEST(KblTables, ProductionsAndNodeTypes) {
  // the placeholder, the 570 reachable productions, the 57 of unreachable
  // nonterminals and the member name built from a qualified name
  EXPECT_EQ(T().productions, 629u);
  std::set<int> types;
  int building = 0;
  for (size_t p = 0; p < T().productions; ++p) {
    if (T().operator_token[p]) {
      ++building;
      types.insert(T().operator_token[p]);
    }
    EXPECT_LE(T().preceding_operands[p], 1);
  }
  EXPECT_EQ(building, 324);
  EXPECT_EQ(types.size(), 284u);
  EXPECT_EQ(*types.begin(), 1);
  EXPECT_EQ(*types.rbegin(), KBN_TYPE_VOID);
  EXPECT_EQ(T().nonempty[0], 0);
}

TEST(KblTables, TableLayout) {
  const long nnt = T().nsy - T().nt;
  EXPECT_EQ(T().entries[0], 0);
  EXPECT_EQ(T().entries[nnt], T().rows);
  std::vector<bool> selected(T().productions, false);
  for (long x = 0; x < nnt; ++x) {
    for (uint16_t r = T().entries[x]; r < T().entries[x + 1]; ++r) {
      EXPECT_LE(T().init[r], T().fin[r]);
      if (r > T().entries[x]) {
        EXPECT_GT(T().init[r], T().fin[r - 1] + 1);  // maximal, sorted runs
      }
      for (uint16_t t = T().init[r]; t <= T().fin[r]; ++t) {
        const uint16_t p = T().prod_num[T().ptr[r] + t - T().init[r]];
        EXPECT_NE(p, 0);
        selected[p] = true;
      }
    }
  }
  size_t cells = 0;
  for (uint16_t r = 0; r < T().rows; ++r) cells += T().fin[r] - T().init[r] + 1u;
  EXPECT_EQ(cells, T().cells);
  // never selected: the placeholder, the member name from a qualified name and
  // the empty alternatives of unreachable nonterminals
  std::vector<size_t> unselected;
  for (size_t p = 0; p < T().productions; ++p)
    if (!selected[p]) unselected.push_back(p);
  ASSERT_EQ(unselected.size(), 10u);
  EXPECT_EQ(unselected[0], 0u);
  int empty = 0, member_name = 0;
  for (size_t p : unselected) {
    empty += T().nonempty[p] == 0;
    member_name += T().operator_token[p] == 24;
  }
  EXPECT_EQ(empty, 9);
  EXPECT_EQ(member_name, 1);
  // the dangling ELSE binds to the nearest IF
  const long else_block = 342 - T().nt1;
  for (uint16_t r = T().entries[else_block]; r < T().entries[else_block + 1]; ++r)
    if (T().init[r] <= 73 && 73 <= T().fin[r]) {
      EXPECT_EQ(T().nonempty[T().prod_num[T().ptr[r] + 73 - T().init[r]]], 1);
    }
}

// The compiled cell table holds each row's productions at their terminals and
// nothing elsewhere.
TEST(KblTables, CellTableIsTheRowsSpread) {
  ASSERT_NE(T().dense, nullptr);
  const long nnt = T().nsy - T().nt;
  const size_t width = static_cast<size_t>(T().nt) + 1;
  std::vector<uint16_t> spread(static_cast<size_t>(nnt) * width, 0);
  for (long x = 0; x < nnt; ++x)
    for (uint16_t r = T().entries[x]; r < T().entries[x + 1]; ++r)
      for (uint16_t t = T().init[r]; t <= T().fin[r]; ++t)
        spread[static_cast<size_t>(x) * width + t] = T().prod_num[T().ptr[r] + t - T().init[r]];
  size_t filled = 0, differing = 0;
  for (size_t k = 0; k < spread.size(); ++k) {
    filled += T().dense[k] != 0;
    differing += T().dense[k] != spread[k];
  }
  EXPECT_EQ(differing, 0u);
  EXPECT_EQ(filled, T().cells);
}

// The compiled through table is the cell table followed through the
// productions that only put one nonterminal in place of another, to the
// first production that does more; a way that ends in no production keeps
// the cell's own.
TEST(KblTables, ThroughTableFollowsTheCellsPastProductionsThatOnlyReplace) {
  ASSERT_NE(T().through, nullptr);
  const long nnt = T().nsy - T().nt;
  const size_t width = static_cast<size_t>(T().nt) + 1;
  auto only_replaces = [](uint16_t p) {
    return p > 0 && T().nonempty[p] && !T().terminal[p] && !T().operator_token[p] && T().pr_length[p] == 1 &&
           T().rhs[T().pr_ptr[p]] > T().nt;
  };
  size_t differing = 0, passed = 0;
  for (long x = 0; x < nnt; ++x)
    for (size_t t = 0; t < width; ++t) {
      const size_t at = static_cast<size_t>(x) * width + t;
      uint16_t p = T().dense[at];
      int steps = 0;
      while (only_replaces(p) && steps++ < nnt) p = T().dense[(T().rhs[T().pr_ptr[p]] - T().nt1) * width + t];
      const uint16_t expected = p ? p : T().dense[at];
      differing += T().through[at] != expected;
      passed += T().through[at] != T().dense[at];
    }
  EXPECT_EQ(differing, 0u);
  EXPECT_GT(passed, 0u);  // the grammar has such chains
}

// The compiled runs: every other cell is the through table's, and a run
// cell's run is what its productions do to a stack holding only its
// nonterminal, applied one by one while they only expand the top.
TEST(KblTables, RunsAreTheProductionsThatOnlyExpandTheTopJoined) {
  ASSERT_NE(T().run_steps, nullptr);
  ASSERT_NE(T().run_start, nullptr);
  ASSERT_NE(T().run_pool, nullptr);
  const size_t nnt = static_cast<size_t>(T().nsy - T().nt), width = static_cast<size_t>(T().nt) + 1;
  const size_t productions = T().productions;
  auto expands = [&](size_t p) {
    return p != 0 && p < productions && T().nonempty[p] && !T().terminal[p] && T().pr_length[p] > 0;
  };
  size_t runs = 0, differing = 0;
  for (size_t x = 0; x < nnt; ++x)
    for (size_t k = 0; k < width; ++k) {
      const size_t at = x * width + k;
      if (T().run_steps[at] < productions) {
        differing += T().run_steps[at] != T().through[at];
        continue;
      }
      ++runs;
      std::vector<uint16_t> stack{static_cast<uint16_t>(x + static_cast<size_t>(T().nt1))}, nodes;
      size_t p = T().through[at], taken = 0;
      while (expands(p) && taken < 64) {
        if (T().operator_token[p])
          nodes.insert(nodes.end(),
                       {T().operator_token[p], T().preceding_operands[p], static_cast<uint16_t>(stack.size() - 1)});
        stack.pop_back();
        const uint16_t* rhs = T().rhs + T().pr_ptr[p];
        for (size_t j = T().pr_length[p]; j-- > 0;) stack.push_back(rhs[j]);
        ++taken;
        const long y = static_cast<long>(stack.back()) - T().nt1;
        p = stack.back() > T().nt && y >= 0 && static_cast<size_t>(y) < nnt
                ? T().through[static_cast<size_t>(y) * width + k]
                : 0;
      }
      EXPECT_GE(taken, 2u) << "cell " << at;
      // the run's symbols from the nonterminal's place up, its nodes at their places
      const uint16_t* run = T().run_pool + T().run_start[T().run_steps[at] - productions];
      ASSERT_EQ(run[0], stack.size()) << "cell " << at;
      ASSERT_EQ(run[1], nodes.size() / 3) << "cell " << at;
      EXPECT_EQ(std::vector<uint16_t>(run + 2, run + 2 + run[0]), stack) << "cell " << at;
      EXPECT_EQ(std::vector<uint16_t>(run + 2 + run[0], run + 2 + run[0] + 3 * run[1]), nodes) << "cell " << at;
    }
  EXPECT_EQ(differing, 0u);
  EXPECT_GT(runs, 0u);  // the grammar has such ways
}

// The compiled keyword index lists, for each length and first character, the
// terminals of that length and first character in terminal order.
TEST(KblTables, KeywordIndexGroupsTheTerminalsByLengthAndFirstCharacter) {
  ASSERT_NE(T().word_order, nullptr);
  ASSERT_NE(T().word_start, nullptr);
  const size_t lengths = T().v_index_count - 1;
  size_t listed = 0;
  for (size_t len = 1; len <= lengths; ++len)
    for (unsigned c = 0; c < 256; ++c) {
      std::vector<uint16_t> expected;
      for (long t = 1; t <= T().nt; ++t)
        if (std::strlen(T().v[t]) == len && static_cast<unsigned char>(T().v[t][0]) == c)
          expected.push_back(static_cast<uint16_t>(t));
      const size_t cell = (len - 1) * 257 + c;
      const std::vector<uint16_t> got(T().word_order + T().word_start[cell], T().word_order + T().word_start[cell + 1]);
      EXPECT_EQ(got, expected) << "length " << len << " first " << c;
      listed += got.size();
    }
  EXPECT_EQ(T().word_start[lengths * 257], listed);
  EXPECT_EQ(listed, static_cast<size_t>(T().nt));
}

TEST(KblTables, NonterminalNamesAndEmptyAlternatives) {
  ZKPR_Parser_kbl p;
  EXPECT_EQ(p.Locate_index("type-spec-tail"), 418);
  EXPECT_EQ(p.Locate_index("type-dim-tail"), 0);
  EXPECT_EQ(p.Locate_index("type-dims-tail"), 0);
  EXPECT_EQ(p.Locate_index("type-specifier-tail"), 0);
  // The one number whose name is not the reference name: 390, a nonterminal
  // without productions there, holds the "+" and "-" of the loosest level.
  EXPECT_EQ(p.Locate_index("additive-term"), 390);
  EXPECT_EQ(p.Locate_index("exec-staement"), 0);
  const long nnt = T().nsy - T().nt;
  int nullable = 0;
  for (long x = 0; x < nnt; ++x) nullable += T().produces_empty[x];
  EXPECT_EQ(nullable, 79);
  // The lists and tails of the unreachable declarations end.
  for (const char* name : {"var-var-list", "opt-arg-list", "dim-exprs-tail", "variable-declarators-tail",
                           "variable-declarator-opt", "field-variable-declaration-opt", "guarding-opt2",
                           "alloc-opt2"})
    EXPECT_EQ(T().produces_empty[p.Locate_index(name) - T().nt1], 1) << name;
  // Every nonterminal with a production derives a string of terminals.
  std::vector<bool> done(static_cast<size_t>(nnt), false);
  for (long x = 0; x < nnt; ++x) done[x] = T().produces_empty[x] != 0;
  for (bool more = true; more;) {
    more = false;
    for (long x = 0; x < nnt; ++x) {
      for (uint16_t k = T().prodn_index[x]; !done[x] && k < T().prodn_index[x + 1]; ++k) {
        const uint16_t prod = T().prodn_to_apply[k];
        bool all = true;
        for (unsigned i = 0; i < T().pr_length[prod]; ++i) {
          const uint16_t s = T().rhs[T().pr_ptr[prod] + i];
          if (s > T().nt && !done[s - T().nt1]) all = false;
        }
        if (all) done[x] = more = true;
      }
    }
  }
  std::vector<std::string> stuck;
  for (long x = 0; x < nnt; ++x)
    if (!done[x]) stuck.push_back(T().v[x + T().nt1]);
  // every nonterminal the grammar names is defined
  EXPECT_EQ(stuck, std::vector<std::string>{});
}

class Gramc : public plat::testing::TempEnv {
 protected:
  int Run(const std::string& grammar, std::string& output) {
    const std::string in = WriteFile("g.grammar", grammar);
    const std::string cmd = std::string(ZKPR_GRAMC) + " " + in + " " + path("g.cpp") + " g_tables 2>" + path("err.txt");
    const int rc = std::system(cmd.c_str());
    output = ReadFile(path("err.txt"));
    return rc;
  }
};

const char* kHeader =
    "%terminals\n\";\"\n\"+\"\n\"IF\"\n\"_|_\"\n<name>\n<string-literal>\n<numeric-literal>\n"
    "%nonterminals\ngoal\nexpr\ntail\n"
    "%goal goal\n%eofile \"_|_\"\n%ident <name>\n%intconst <numeric-literal>\n%strings <string-literal>\n";

TEST_F(Gramc, RefusesAGrammarThatIsNotLL1NamingTheConflict) {
  std::string out;
  const int rc = Run(std::string(kHeader) +
                         "%productions\ngoal -> expr\nexpr -> <name> tail\nexpr -> <name> \"+\"\ntail -> (empty)\n",
                     out);
  EXPECT_NE(rc, 0);
  EXPECT_NE(out.find("the grammar is not LL(1); 1 conflict(s):\n  expr on \"name\": production 2 (line 20: expr -> \"name\" "
                     "tail) and production 3 (line 21: expr -> \"name\" \"+\")"),
            std::string::npos)
      << out;
  EXPECT_FALSE(std::ifstream(path("g.cpp")).good());
}

TEST_F(Gramc, AcceptsADeclaredResolutionAndRejectsBadText) {
  std::string out;
  EXPECT_EQ(Run(std::string(kHeader) + "%prefer-first expr\n%productions\ngoal -> expr\nexpr -> <name> tail\n"
                                       "expr -> <name> \"+\"\ntail -> (empty)\n",
                out),
            0)
      << out;
  EXPECT_TRUE(std::ifstream(path("g.cpp")).good());
  EXPECT_NE(Run(std::string(kHeader) + "%productions\ngoal -> nothing\n", out), 0);
  EXPECT_NE(out.find("g.grammar:19: unknown nonterminal nothing"), std::string::npos) << out;
  EXPECT_NE(Run("%terminals\n\"ab\"\n\"c\"\n%nonterminals\ngoal\n", out), 0);
  EXPECT_NE(out.find("terminals go by name length"), std::string::npos) << out;
}

// %unreserved names keywords that are no reserved words; anything but a
// keyword terminal is refused.
TEST_F(Gramc, UnreservedTakesKeywordsOnly) {
  const std::string productions = "%productions\ngoal -> expr\nexpr -> <name> tail\nexpr -> \"IF\" \";\"\n"
                                  "tail -> (empty)\n";
  std::string out;
  EXPECT_EQ(Run(std::string(kHeader) + "%unreserved \"IF\"\n" + productions, out), 0) << out;
  const std::string tables = ReadFile(path("g.cpp"));
  // per terminal ";" "+" "IF" "_|_" <name> ...: IF is a keyword but not reserved
  EXPECT_NE(tables.find("reserved_words[8] = {\n  0, 0, 0, 0, 0, 0, 0, 0,"), std::string::npos) << tables;
  EXPECT_EQ(Run(std::string(kHeader) + productions, out), 0) << out;
  EXPECT_NE(ReadFile(path("g.cpp")).find("reserved_words[8] = {\n  0, 0, 0, 1, 0, 0, 0, 0,"), std::string::npos);
  for (const char* bad : {"\";\"", "<name>"}) {
    EXPECT_NE(Run(std::string(kHeader) + "%unreserved " + bad + "\n" + productions, out), 0) << bad;
    EXPECT_NE(out.find("g.grammar:18: not a keyword: " + std::string(bad)), std::string::npos) << out;
  }
  EXPECT_NE(Run(std::string(kHeader) + "%unreserved \"ELSE\"\n" + productions, out), 0);
  EXPECT_NE(out.find("g.grammar:18: unknown terminal \"ELSE\""), std::string::npos) << out;
}

TEST_F(Gramc, HelpUnknownOptionsAndMissingArguments) {
  struct Case {
    std::string args;
    int status;
    std::string out, err;
  };
  const Case cases[] = {
      {"--help", 0, "usage: zkpr_gramc GRAMMAR OUTPUT.cpp VARIABLE [--stats]\n", ""},
      {"-h", 0, "usage: zkpr_gramc GRAMMAR OUTPUT.cpp VARIABLE [--stats]\n", ""},
      {"--frobnicate a b c", 2, "",
       "zkpr_gramc: unknown option --frobnicate\nusage: zkpr_gramc GRAMMAR OUTPUT.cpp VARIABLE [--stats]\n"},
      {"a b", 2, "", "usage: zkpr_gramc GRAMMAR OUTPUT.cpp VARIABLE [--stats]\n"},
  };
  for (const Case& c : cases) {
    const std::string cmd =
        std::string(ZKPR_GRAMC) + " " + c.args + " >" + path("out.txt") + " 2>" + path("err.txt");
    const int rc = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(rc)) << c.args;
    EXPECT_EQ(WEXITSTATUS(rc), c.status) << c.args;
    EXPECT_EQ(ReadFile(path("out.txt")), c.out) << c.args;
    EXPECT_EQ(ReadFile(path("err.txt")), c.err) << c.args;
  }
}

}  // namespace
