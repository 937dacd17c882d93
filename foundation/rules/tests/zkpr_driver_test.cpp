// The parse loop, the callback protocol and the syntax-error report.
#include <gtest/gtest.h>

#include <fstream>

#include "parse_helper.h"
#include "plat/testing/fixture.h"

namespace {

// Takes over the trees it is given; whoever owns the vector must release them. It holds a pointer
// so that the parser's clone fills the test's own vector.
class Keep_trees : public ZKPR_AstCallback {
 public:
  explicit Keep_trees(std::vector<zkpr_tree*>* into) : m_into(into) {}
  ZKPR_AstCallback* Clone() const override { return new Keep_trees(*this); }
  void ProcessAst(zkpr_tree* t) override { m_into->push_back(t); }

 private:
  std::vector<zkpr_tree*>* m_into;
};

// Replaces every tree by a leaf holding 42.
class Replace_tree : public ZKPR_OptimizeCallback {
 public:
  ZKPR_OptimizeCallback* Clone() const override { return new Replace_tree(*this); }
  zkpr_tree* ProcessAst(zkpr_tree* t) override {
    // The returned leaf takes the place of the whole tree, so the old one must be released here or
    // its nodes are lost.
    ZKPR_Parser::Release_tree(t);
    zkpr_tree* leaf = nullptr;
    ZKPR_Parser::Build_leaf(&leaf, ZKPR_LEAF_LONG);
    // The value goes into the union member that matches the ZKPR_LEAF_LONG kind asked for above.
    leaf->u.l = 42;
    return leaf;
  }
};

// Counts through a pointer, because the clone is called and a counter inside the object would be
// lost with it.
class Counting_ast : public ZKPR_AstCallback {
 public:
  explicit Counting_ast(int* n) : m_n(n) {}
  ZKPR_AstCallback* Clone() const override { return new Counting_ast(*this); }
  void ProcessAst(zkpr_tree*) override { ++*m_n; }

 private:
  int* m_n;
};

TEST(Driver, SingleLineStopsAfterTheFirstStatement) {
  Parse_record r;
  Message_capture capture(&r.messages);
  ZKPR_Parser_kbl p(ZKPR_SRC_BUFFER);
  Kbl_lexis(p);
  p.Set_single_line();
  p.Ast_cb(Record_ast(&r, false));
  p.Input_buffer("SHOW ALL\nSHOW STACK\n");
  p.Parse();
  EXPECT_EQ(r.trees, std::vector<std::string>{"2(68())"});
}

TEST(Driver, KeptTreesBelongToTheCallback) {
  std::vector<zkpr_tree*> kept;
  const long free_before = ZKPR_Parser::Pool_free();
  {
    ZKPR_Parser_kbl p(ZKPR_SRC_BUFFER);
    Kbl_lexis(p);
    // Must be set before Parse, or the trees in kept would already be released when they are read
    // below.
    p.Set_norelease_tree();
    p.Ast_cb(Keep_trees(&kept));
    p.Input_buffer("x = 1;\nSHOW ALL\n");
    p.Parse();
    // The parser holds no tree of its own after Parse, so the releases below are the only ones.
    EXPECT_EQ(p.Tree(), nullptr);
  }
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(Tree_text(kept[0]), "2(138(128('x') 1))");  // still valid after the parser is gone
  EXPECT_EQ(Tree_text(kept[1]), "2(68())");
  for (zkpr_tree* t : kept) ZKPR_Parser::Release_tree(t);
  // The free count returns to its starting value only after the test has released the kept trees
  // itself.
  EXPECT_EQ(ZKPR_Parser::Pool_free(), free_before);
}

TEST(Driver, OptimizeCallbackTreeReachesTheAstCallback) {
  Parse_record r;
  ZKPR_Parser_kbl p(ZKPR_SRC_BUFFER);
  Kbl_lexis(p);
  p.Optimize_cb(Replace_tree());
  p.Ast_cb(Record_ast(&r, false));
  p.Input_buffer("x = 1;\n");
  p.Parse();
  // The optimize callback runs first and its result is what the AST callback sees. The text is a
  // bare 42 without the usual 2(...) around it, because the root was replaced as well.
  EXPECT_EQ(r.trees, std::vector<std::string>{"42"});
}

TEST(Driver, EmptyInputCallsNoCallback) {
  // Declared outside the loop, so the final check covers the three inputs together.
  int n = 0;
  for (const char* text : {"", "\n\n   \n", "// only a comment\n"}) {
    Parse_record r;
    Message_capture capture(&r.messages);
    ZKPR_Parser_kbl p(ZKPR_SRC_BUFFER);
    Kbl_lexis(p);
    p.Ast_cb(Counting_ast(&n));
    p.Error_cb(Record_error(&r, 7083));
    p.Input_buffer(text);
    p.Parse();
    EXPECT_TRUE(r.errors.empty()) << text;
  }
  // a comment-only line is a statement of its own only when it holds one
  EXPECT_EQ(n, 0);
}

TEST(Driver, ErrorCallbackDecidesWhetherParsingGoesOn) {
  // 7083 goes on with the next line
  Parse_record go_on = Parse_kbl("x = ;\nSHOW ALL\n");
  EXPECT_EQ(go_on.errors, std::vector<long>{7064});
  EXPECT_EQ(go_on.trees, std::vector<std::string>{"2(68())"});
  EXPECT_EQ(go_on.thrown, 0);
  // any other answer ends Parse with a warning of that status
  Parse_options stop;
  stop.error_answer = 8123;
  Parse_record stopped = Parse_kbl("x = ;\nSHOW ALL\n", stop);
  EXPECT_EQ(stopped.thrown, 8123);
  EXPECT_TRUE(stopped.trees.empty());
  // without a callback the first syntax error ends it with 7064
  Parse_options none;
  none.error_cb = false;
  Parse_record bare = Parse_kbl("SHOW ALL\nx = ;\nSHOW ALL\n", none);
  EXPECT_EQ(bare.thrown, 7064);
  // The statement before the error had already been delivered; the one after it is never reached.
  EXPECT_EQ(bare.trees, std::vector<std::string>{"2(68())"});
}

// The inserts are the offending token, its line, its column and the list of what could stand
// there. In "  x = 1 +;" the two leading blanks count, which puts the semicolon at column 10.
TEST(Driver, SyntaxErrorMessageInserts) {
  Parse_record r = Parse_kbl("SHOW ALL\n  x = 1 +;\n");
  ASSERT_EQ(r.messages.size(), 1u);
  const Parse_message& m = r.messages[0];
  EXPECT_EQ(m.number, 7064);
  ASSERT_EQ(m.inserts.size(), 4u);
  EXPECT_EQ(m.inserts[0], ";");
  EXPECT_EQ(m.inserts[1], "2");
  EXPECT_EQ(m.inserts[2], "10");
  EXPECT_EQ(m.inserts[3],
            "  (, *, +, -, &, ~, !, ++, --, LN, MIN, MAX, ABS, LOG, CHR, EXP, POW, name, \n"
            "    SQRT, SLEEP, ERROR, TODAY, VALUE, ARRAY, STRCPY, STRCAT, FORMAT, IS_PTR, \n"
            "    IS_INT, STRING, EXISTS, SUBSTR, LOCATE, CONCAT, GETENV, STRLEN, SUCCESS, \n"
            "    IS_DATE, IS_UINT, MAXTEXT, GETPATH, IS_ARRAY, IS_ROWID, IS_FLOAT, \n"
            "    GET_TEXT, NO_ACTION, IS_HANDLE, IS_HASHID, IS_STRUCT, IS_STRING, \n"
            "    COPYRIGHT, GET_STRING, IS_MISSING, END_OF_DATA, FORMAT_DATE, \n"
            "    OS_PLATFORM, TOKEN_COUNT, PRODUCT_NAME, string-literal, USER_INTERFACE, \n"
            "    numeric-literal, COMPARE_VERSION, PROCEDURE_EXISTS");
  // a name goes to a new line when it would take the line past 75 characters
  for (size_t k = 0; k < m.inserts[3].size();) {
    size_t e = m.inserts[3].find('\n', k);
    if (e == std::string::npos) e = m.inserts[3].size();
    const std::string line = m.inserts[3].substr(k, e - k);
    EXPECT_LE(line.size() - (line.ends_with(", ") ? 2 : 0), 75u) << line;
    k = e + 1;
  }
}

TEST(Driver, SyntaxErrorsInsideExpressionsNameTheTokenAndWhatCouldFollow) {
  // the error is met where the token is, deep in an expression or after it
  struct Case {
    const char* source;
    const char* token;
    const char* column;
    const char* expected;
  } cases[] = {
      {"x = (a + b * c d);\n", "d", "16", "  )"},
      {"x = f(a, b c);\n", "c", "12", "  ,, )"},
      {"IF (a > 1 y = 2;\n", "y", "11", "  )"},
      {"x = a[1 2];\n", "2", "9",
       "  |, ++, --, ||, *, ?, >, <, /, %, &, ^, IN, ==, !=, >=, <=, <<, >>, &&, \n    >>>, =, +, -, ]"},
  };
  for (const Case& c : cases) {
    Parse_record r = Parse_kbl(c.source);
    EXPECT_EQ(r.errors, std::vector<long>{7064}) << c.source;
    ASSERT_EQ(r.messages.size(), 1u) << c.source;
    const Parse_message& m = r.messages[0];
    ASSERT_EQ(m.inserts.size(), 4u) << c.source;
    EXPECT_EQ(m.inserts[0], c.token) << c.source;
    EXPECT_EQ(m.inserts[1], "1") << c.source;
    EXPECT_EQ(m.inserts[2], c.column) << c.source;
    EXPECT_EQ(m.inserts[3], c.expected) << c.source;
  }
}

TEST(Driver, EndOfInputInsideAStatement) {
  Parse_record r = Parse_kbl("x = (1 +\n");
  ASSERT_EQ(r.messages.size(), 1u);
  // There is no token to quote at the end of the input, so message text 7190 takes its place.
  EXPECT_EQ(r.messages[0].inserts[0], Message_text(7190));
  EXPECT_EQ(r.errors, std::vector<long>{7064});
}

TEST(Driver, EndOfInputStandsAtColumnOneOfTheLastLine) {
  // inside a string or a comment begun on an earlier line as after an operator
  struct Case {
    const char* source;
    const char* line;
  } cases[] = {
      {"x =   'abc\ndef\n", "2"},
      {"x =   /* abc\ndef\n", "2"},
      {"x =   'abc\n", "1"},
      {"x = (1 +\n", "1"},
  };
  for (const Case& c : cases) {
    Parse_record r = Parse_kbl(c.source);
    EXPECT_EQ(r.errors, std::vector<long>{7064}) << c.source;
    ASSERT_EQ(r.messages.size(), 1u) << c.source;
    ASSERT_EQ(r.messages[0].inserts.size(), 4u) << c.source;
    EXPECT_EQ(r.messages[0].inserts[0], Message_text(7190)) << c.source;
    EXPECT_EQ(r.messages[0].inserts[1], c.line) << c.source;
    EXPECT_EQ(r.messages[0].inserts[2], "1") << c.source;
  }
}

class DriverFile : public plat::testing::TempEnv {};

TEST_F(DriverFile, LocationNamesTheFile) {
  const std::string file = WriteFile("bad.kbl", "SHOW ALL\nSHOW nothing\n");
  Parse_record r;
  {
    Message_capture capture(&r.messages);
    ZKPR_Parser_kbl p(ZKPR_SRC_FILE);
    Kbl_lexis(p);
    p.Error_cb(Record_error(&r, 7083));
    p.Input_file(file);
    p.Parse();
    // The place and token of the error can still be asked for after Parse has returned.
    EXPECT_EQ(p.Error_line(), 2u);
    EXPECT_EQ(p.Error_token(), "nothing");
  }
  ASSERT_EQ(r.messages.size(), 1u);
  // For a file the insert is the line number, text 7153 and the path; for a buffer it is the
  // number alone.
  EXPECT_EQ(r.messages[0].inserts[1], "2" + Message_text(7153) + file);
  EXPECT_EQ(r.messages[0].inserts[2], "6");
  EXPECT_EQ(r.messages[0].inserts[3],
            "  ALL, RULES, STACK, CALLS, BREAKS, BUFFERS, PACKAGES, VARIABLES, \n    PROCEDURES");
}

TEST_F(DriverFile, AMissingFileIsAFileError) {
  std::vector<Parse_message> messages;
  Message_capture capture(&messages);
  Parse_record r;
  ZKPR_Parser_kbl p(ZKPR_SRC_FILE);
  p.Error_cb(Record_error(&r, 7083));
  // The default supplies what the given name lacks: "absent" has neither directory nor extension
  // and becomes lib/absent.kbl, as the message insert below shows.
  p.Default_file(path("lib/*.kbl"));
  p.Input_file("absent");
  try {
    // The missing file comes to light here and not in Input_file, which stands outside the try
    // block.
    p.Parse();
    FAIL() << "no error";
  } catch (const ZKEX_FileError& e) {
    EXPECT_EQ(e.Status(), 7029);
  }
  // the error callback is not asked: the file error passes on
  EXPECT_TRUE(r.errors.empty());
  // The capture is still alive at this point, so the messages are fetched explicitly before they
  // are checked.
  capture.Take();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].inserts, std::vector<std::string>{path("lib/absent.kbl")});
}

TEST(Repair, KeywordsAndStringsWhereANameIsExpected) {
  Parse_record r = Parse_kbl("x = count + 'q';\nRULE 'r' () { }\n");
  ASSERT_EQ(r.trees.size(), 2u);
  // The word count becomes a name node, 128('count'), while 'q' stays a plain string because an
  // operand may be one. In the rule below, the string 'r' is accepted as the rule's name.
  EXPECT_EQ(r.trees[0], "2(138(128('x') 149(128('count') 'q')))");
  EXPECT_EQ(r.trees[1], "46(48(47('r') 50() 1() 2(51())))");
}

// PACK fits only PACKAGES and VAR only VARIABLES, so both are completed. B fits two keywords and
// gives 7000 with the candidates in the last insert. XYZ fits none and is an ordinary syntax
// error, as is PACK when the option is off.
TEST(Repair, Abbreviations) {
  Parse_options o;
  o.abbreviations = true;
  Parse_record one = Parse_kbl("SHOW PACK\nSHOW VAR\n", o);
  EXPECT_EQ(one.trees, (std::vector<std::string>{"2(62())", "2(65())"}));

  Parse_record two = Parse_kbl("SHOW B\n", o);
  EXPECT_EQ(two.errors, std::vector<long>{7000});
  ASSERT_EQ(two.messages.size(), 1u);
  EXPECT_EQ(two.messages[0].number, 7000);
  EXPECT_EQ(two.messages[0].inserts[0], "B");
  EXPECT_EQ(two.messages[0].inserts[3], "  BREAKS, BUFFERS");

  Parse_record none = Parse_kbl("SHOW XYZ\n", o);
  EXPECT_EQ(none.errors, std::vector<long>{7064});

  Parse_record off = Parse_kbl("SHOW PACK\n");
  EXPECT_EQ(off.errors, std::vector<long>{7064});
}

// Repeats open and close depth times around inner: "-(", "1", ")" and depth 2 give "x = -(-(1));".
// The SHOW ALL after it shows whether the parser finds its way back to the next statement.
std::string Nested(const char* open, const char* inner, const char* close, int depth) {
  std::string s = "x = ";
  for (int k = 0; k < depth; ++k) s += open;
  s += inner;
  for (int k = 0; k < depth; ++k) s += close;
  return s + ";\nSHOW ALL\n";
}

TEST(Limits, TooManyPendingNodesGive7063) {
  struct Case {
    std::string text;
    long status;  // 0: parses
  } cases[] = {
      {Nested("f(", "1", ")", 300), 0},
      {Nested("f(", "1", ")", 10000), 7063},
      {Nested("-(", "1", ")", 10000), 7063},
      {Nested("! ", "a", "", 10000), 7063},
      {Nested("{", "", "}", 1), 7064},
      // parentheses alone build no nodes: deep nesting is only a deep parse stack
      {Nested("(", "1", ")", 10000), 0},
  };
  for (const Case& c : cases) {
    Parse_record r = Parse_kbl(c.text);
    if (c.status == 0) {
      EXPECT_TRUE(r.errors.empty());
      EXPECT_EQ(r.trees.size(), 2u);
    } else {
      EXPECT_EQ(r.errors, std::vector<long>{c.status});
      ASSERT_FALSE(r.messages.empty());
      EXPECT_EQ(r.messages[0].number, c.status);
      // The failed statement delivers nothing, and the parse picks up again at SHOW ALL.
      EXPECT_EQ(r.trees, std::vector<std::string>{"2(68())"});
    }
  }
  // However many nodes the statements took, and whether they parsed or failed, the free count ends
  // at 500.
  EXPECT_EQ(ZKPR_Parser::Pool_free(), 500);
}

TEST(Limits, TreesDeeperThanTheirBoundGive7065) {
  // A chain of operators builds one level for each, none of them pending.
  auto chain = [](const char* op, int terms) {
    std::string s = "x = 1";
    for (int k = 1; k < terms; ++k) s += std::string(" ") + op + " 1";
    return s + ";\nSHOW ALL\n";
  };
  struct Case {
    std::string text;
    long status;  // 0: parses
  } cases[] = {
      {chain("+", 1990), 0},
      {chain("+", 2000), 7065},
      {chain("*", 15000), 7065},
      {chain("&&", 5000), 7065},
  };
  for (const Case& c : cases) {
    Parse_record r = Parse_kbl(c.text);
    if (c.status == 0) {
      EXPECT_TRUE(r.errors.empty());
      EXPECT_EQ(r.trees.size(), 2u);
      continue;
    }
    EXPECT_EQ(r.errors, std::vector<long>{c.status});
    ASSERT_FALSE(r.messages.empty());
    EXPECT_EQ(r.messages[0].number, 7065);
    // The message names the bound itself and not the depth that was reached.
    EXPECT_EQ(r.messages[0].inserts, std::vector<std::string>{"2000"});
    // The next statement is parsed after it.
    EXPECT_EQ(r.trees, std::vector<std::string>{"2(68())"});
  }
  EXPECT_EQ(ZKPR_Parser::Pool_free(), 500);
}

TEST(Limits, InfixTailAdoptsThePrecedingOperand) {
  Parse_record r = Parse_kbl("x = a + b;\n");
  // The operand a is read before the operator is seen, yet it ends up as the first child of the
  // operator's node 149, beside b.
  EXPECT_EQ(r.trees, std::vector<std::string>{"2(138(128('x') 149(128('a') 128('b'))))"});
}

// An unknown symbol gives index 0. Reserved words are matched by case, so WHILE is one and while
// is not, and they can be asked for by text or by symbol number.
TEST(Symbols, LookupAndReservedWords) {
  ZKPR_Parser_kbl p;
  EXPECT_EQ(p.Locate_index("goal"), 257);
  EXPECT_EQ(p.Locate_index("string_blob"), 355);
  EXPECT_EQ(p.Locate_index("field-variable-declaration-opt"), 522);
  EXPECT_EQ(p.Locate_index("no-such-symbol"), 0);
  EXPECT_EQ(p.Is_reserved_word("WHILE"), 1);
  EXPECT_EQ(p.Is_reserved_word("while"), 0);
  EXPECT_EQ(p.Is_reserved_word("TypeSpecifier"), 1);
  EXPECT_EQ(p.Is_reserved_word(std::string("name")), 0);
  EXPECT_EQ(p.Is_reserved_word(102L), 1);
  EXPECT_EQ(p.Is_reserved_word(65L), 0);
  // The vector is indexed by symbol number; 355 is the index of string_blob found above.
  EXPECT_EQ(p.Blob_vector()[355], 1);
  // A parser built without a source has no channel.
  EXPECT_EQ(p.Channel(), nullptr);
}

}  // namespace

namespace {


TEST(Driver, SavedSourceHoldsTheLinesOfTheStatement) {
  std::vector<std::string> saved;
  // Asks the parser for the source while the statement is being handled, so it keeps a plain
  // pointer to the parser, which must outlive the parse.
  class Save : public ZKPR_AstCallback {
   public:
    Save(ZKPR_Parser* p, std::vector<std::string>* out) : m_p(p), m_out(out) {}
    ZKPR_AstCallback* Clone() const override { return new Save(*this); }
    void ProcessAst(zkpr_tree*) override { m_out->push_back(m_p->Saved_source()); }

   private:
    ZKPR_Parser* m_p;
    std::vector<std::string>* m_out;
  };
  ZKPR_Parser_kbl p(ZKPR_SRC_BUFFER);
  Kbl_lexis(p);
  p.Set_save_source();
  p.Ast_cb(Save(&p, &saved));
  p.Input_buffer("x =   \n  1;\nSHOW ALL\n");
  p.Parse();
  // Blanks at the end of a line are dropped and those at its start are kept: "x =   " is saved as
  // "x =" but "  1;" keeps its indent. The lines are joined by a newline, with none after the
  // last.
  EXPECT_EQ(saved, (std::vector<std::string>{"x =\n  1;", "SHOW ALL"}));
  EXPECT_EQ(p.Lines_parsed(), 3u);
}

}  // namespace

namespace {

// Throws only for SHOW ALL, whose first child has type 68, and lets other statements through.
class Throwing_ast : public ZKPR_AstCallback {
 public:
  ZKPR_AstCallback* Clone() const override { return new Throwing_ast(*this); }
  void ProcessAst(zkpr_tree* t) override {
    if (t->u.child[0]->type == 68) throw ZKEX_Exception(8001);
  }
};

TEST(Driver, AFamilyExceptionFromTheAstCallbackGoesToTheErrorCallback) {
  Parse_record r;
  const long free_before = ZKPR_Parser::Pool_free();
  {
    ZKPR_Parser_kbl p(ZKPR_SRC_BUFFER);
    Kbl_lexis(p);
    p.Ast_cb(Throwing_ast());
    p.Error_cb(Record_error(&r, 7083));
    p.Input_buffer("SHOW ALL\nSHOW STACK\nSHOW ALL\n");
    p.Parse();
  }
  // The first and third statements throw and the second does not. The answer 7083 carries the
  // parse on past each exception, where a ZKEX_FileError would have left Parse without asking the
  // callback.
  EXPECT_EQ(r.errors, (std::vector<long>{8001, 8001}));
  EXPECT_EQ(ZKPR_Parser::Pool_free(), free_before);  // the parser released the trees
}

}  // namespace
