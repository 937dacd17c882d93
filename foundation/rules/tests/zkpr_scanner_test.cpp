// The scanner: numbers, strings, escapes, operators, comments, remarks,
// line ends and bad input.
#include <gtest/gtest.h>

#include "parse_helper.h"
#include "zkfl_buffer_channel.h"

namespace {

struct Case {
  const char* source;
  const char* tree;  // "" when the text must fail with 7064
};

void Run_cases(const Case* cases, size_t n) {
  for (size_t k = 0; k < n; ++k) {
    Parse_record r = Parse_kbl(cases[k].source);
    if (*cases[k].tree) {
      ASSERT_EQ(r.trees.size(), 1u) << cases[k].source;
      EXPECT_EQ(r.trees[0], cases[k].tree) << cases[k].source;
      EXPECT_TRUE(r.errors.empty()) << cases[k].source;
    } else {
      EXPECT_TRUE(r.trees.empty()) << cases[k].source;
      EXPECT_EQ(r.errors, std::vector<long>{7064}) << cases[k].source;
    }
  }
}

TEST(Scanner, Numbers) {
  const Case cases[] = {
      {"x = 0x1F;\n", "2(138(128('x') 31))"},
      {"x = 0XfF;\n", "2(138(128('x') 255))"},
      {"x = 017;\n", "2(138(128('x') 17))"},
      {"x = 1.5e3;\n", "2(138(128('x') 1500))"},
      {"x = .25;\n", "2(138(128('x') 0.25d))"},
      {"x = 2147483647;\n", "2(138(128('x') 2147483647))"},
      // up to 4294967295 a whole number is a long holding its 32-bit pattern
      {"x = 2147483648;\n", "2(138(128('x') -2147483648))"},
      {"x = 4294967295;\n", "2(138(128('x') -1))"},
      {"x = 0x80000000;\n", "2(138(128('x') -2147483648))"},
      {"x = 0xFFFFFFFF;\n", "2(138(128('x') -1))"},
      {"x = 0x7FFFFFFF;\n", "2(138(128('x') 2147483647))"},
      // beyond that it stays exact as a double
      {"x = 4294967296;\n", "2(138(128('x') 4.29497e+09d))"},
      {"x = 0x100000000;\n", "2(138(128('x') 128('0x100000000')))"},
      // a signed whole number that fits a 32-bit long is a long too
      {"x = -1;\n", "2(138(128('x') -1))"},
      {"x = -2147483648;\n", "2(138(128('x') -2147483648))"},
      {"x = -2147483649;\n", "2(138(128('x') -2.14748e+09d))"},
      {"x = -2.5;\n", "2(138(128('x') -2.5d))"},
      {"x = a-1;\n", "2(138(128('x') 150(128('a') 1)))"},
      {"x = a - -1;\n", "2(138(128('x') 150(128('a') -1)))"},
      {"x = +2;\n", "2(138(128('x') 2))"},
      {"x = 1e999;\n", "2(138(128('x') 128('1e999')))"},  // not a number: a name
  };
  Run_cases(cases, std::size(cases));
}

TEST(Scanner, NumbersAroundTheShortDigitRun) {
  // Runs of digits read directly and those that need the full conversion
  // (longer runs, fractions, exponents) give the same values.
  const Case cases[] = {
      {"x = 999999999999999;\n", "2(138(128('x') 1e+15d))"},
      {"x = 9999999999999999;\n", "2(138(128('x') 1e+16d))"},
      {"x = 12345678901234567890;\n", "2(138(128('x') 1.23457e+19d))"},
      {"x = 0000000000000000000000007;\n", "2(138(128('x') 7))"},
      {"x = 12.;\n", "2(138(128('x') 12))"},
      {"x = 12E2;\n", "2(138(128('x') 1200))"},
      {"x = 3 + 4;\n", "2(138(128('x') 149(3 4)))"},
      {"x = f(1,2);\n", "2(138(128('x') 262('f' 265(267(1) 267(2)))))"},
      {"x = a - -0;\n", "2(138(128('x') 150(128('a') 0)))"},
      {"x = 7y;\n", ""},
  };
  Run_cases(cases, std::size(cases));
}

TEST(Scanner, StringsAndEscapes) {
  const Case cases[] = {
      {"x = 'it''s';\n", "2(138(128('x') 'it''s'))"},
      {"x = \"say 'hi'\";\n", "2(138(128('x') 'say 'hi''))"},
      {"x = 'a\\nb';\n", "2(138(128('x') 'a\nb'))"},
      {"x = 'a\\qb';\n", "2(138(128('x') 'a\\qb'))"},
      {"x = 'a\\0b\\\\\\'';\n", "2(138(128('x') 'ab\\''))"},
      {"x = 'tab\there';\n", "2(138(128('x') 'tab here'))"},
      // a string may run over a line end; nothing is added for the break
      {"x = 'ab\ncd';\n", "2(138(128('x') 'abcd'))"},
      {"x = 'ab\n", ""},
  };
  Run_cases(cases, std::size(cases));

  // without control translation a backslash stays as written
  Parse_record r;
  {
    Message_capture capture(&r.messages);
    ZKPR_Parser_kbl p(ZKPR_SRC_BUFFER);
    Kbl_lexis(p);
    p.Set_noxlate_controls();
    p.Ast_cb(Record_ast(&r, false));
    p.Input_buffer("x = 'a\\nb';\n");
    p.Parse();
  }
  ASSERT_EQ(r.trees.size(), 1u);
  EXPECT_EQ(r.trees[0], "2(138(128('x') 'a\\nb'))");
}

TEST(Scanner, OperatorsCommentsAndLineEnds) {
  const Case cases[] = {
      {"x = a <= b;\n", "2(138(128('x') 159(128('a') 128('b'))))"},
      {"x = a >>> b;\n", "2(138(128('x') 164(128('a') 128('b'))))"},
      {"x = a <<= b;\n", ""},  // "<<" then "="
      {"x = /* one\n two */ 1; // rest\n", "2(138(128('x') 1))"},
      {"x = 1 /* never closed\n", ""},
      // the statement ends at a line end where it may end, else continues
      {"SHOW rules\n", "2(66())"},
      {"x =\n 2;\n", "2(138(128('x') 2))"},
      {"@   path with blanks.kbl  \n", "2(95('path with blanks.kbl'))"},
  };
  Run_cases(cases, std::size(cases));
}

TEST(Scanner, RemarkLinesAreSkippedWithTheOption) {
  Parse_record r;
  {
    Message_capture capture(&r.messages);
    ZKPR_Parser_kbl p(ZKPR_SRC_BUFFER);
    Kbl_lexis(p);
    p.Set_remarks();
    p.Ast_cb(Record_ast(&r, false));
    p.Input_buffer("rem x = 1;\n  REMARK anything\nremarkable = 2;\n");
    p.Parse();
  }
  ASSERT_EQ(r.trees.size(), 1u);
  EXPECT_EQ(r.trees[0], "2(138(128('remarkable') 2))");
}

// A buffer channel that records the prompts it is asked with.
class Prompt_input : public ZKFL_Buffer_Channel {
 public:
  Prompt_input(const std::string& text, std::vector<std::string>* prompts)
      : ZKFL_Buffer_Channel(ZKST_String(text)), m_prompts(prompts) {}

 protected:
  long Read_next(const ZKST_String& prompt, ZKST_String& line) override {
    m_prompts->push_back(prompt.Text());
    return ZKFL_Buffer_Channel::Read_next(prompt, line);
  }

 private:
  std::vector<std::string>* m_prompts;
};

TEST(Scanner, ContinuationPromptWhileAStatementIsOpen) {
  std::vector<std::string> prompts;
  Parse_record r;
  {
    Message_capture capture(&r.messages);
    ZKPR_Parser_kbl p(ZKPR_SRC_BUFFER);
    Kbl_lexis(p);
    p.Input(std::make_unique<Prompt_input>("x =\n1;\nSHOW ALL\n", &prompts));
    p.Ast_cb(Record_ast(&r, false));
    p.Parse();
  }
  EXPECT_EQ(r.trees.size(), 2u);
  const std::string cont = Message_text(7818);
  EXPECT_EQ(prompts, (std::vector<std::string>{"kbl> ", cont, "kbl> ", "kbl> "}));
}

TEST(Scanner, BadBytesAndLongLinesGiveClearErrors) {
  struct Bad {
    std::string text;
    long status;
    std::vector<std::string> inserts;
  } cases[] = {
      {std::string("x = 'a\0b';\nSHOW ALL\n", 19), 7198, {"1", "7", "0x00"}},
      {"x = '\xC3\x28';\nSHOW ALL\n", 7198, {"1", "6", "0xC3"}},
      {"x = '\xED\xA0\x80';\nSHOW ALL\n", 7198, {"1", "6", "0xED"}},
      {"x = '" + std::string(1 << 20, 'a') + "';\nSHOW ALL\n", 7194, {"1", "65535"}},
  };
  for (const Bad& b : cases) {
    Parse_record r = Parse_kbl(b.text);
    EXPECT_EQ(r.errors, std::vector<long>{b.status});
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0].number, b.status);
    EXPECT_EQ(r.messages[0].inserts, b.inserts);
    // the next line still parses
    EXPECT_EQ(r.trees, std::vector<std::string>{"2(68())"});
  }
  // valid multi-byte text passes and keeps its bytes; columns count characters
  Parse_options o;
  o.positions = true;
  Parse_record r = Parse_kbl("x = 'h\xC3\xA9' + y\xC3\xA9;\n", o);
  ASSERT_EQ(r.trees.size(), 1u);
  EXPECT_EQ(r.trees[0], "2(138(128('x'@1:0)@1:2 149('h\xC3\xA9'@1:4 128('y\xC3\xA9'@1:11)@1:13)@1:9)@1:2)@1:0");
}

}  // namespace

namespace {

TEST(Scanner, AnAtSignWithNothingAfterItIsAnEmptyString) {
  Parse_record r = Parse_kbl("@\nSHOW ALL\n@ \n");
  EXPECT_TRUE(r.errors.empty());
  EXPECT_EQ(r.trees, (std::vector<std::string>{"2(95(''))", "2(68())", "2(95(''))"}));
}

}  // namespace
