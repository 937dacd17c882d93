#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "zkex_exception.h"
#include "zkfc_test_support.h"
#include "zkst_string.h"

namespace {

using MarginTest = zkfc_test::Test;

std::vector<std::string> Lines(const std::string& s) {
  std::vector<std::string> out;
  std::string line;
  std::istringstream in(s);
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

ZKST_String Formatted(unsigned long right) {
  ZKST_String s;
  s.EnableFormatting();
  s.RightMargin(static_cast<long>(right));
  return s;
}

TEST_F(MarginTest, GoldenCases) {
  struct Case {
    const char* name;
    unsigned long right;
    std::string in, out;
    unsigned long lineEnds;
  } cases[] = {
      {"operator pair stays whole", 20, "aaaaaaaaaaaaaaaaa <> b", "aaaaaaaaaaaaaaaaa \n<> b", 1},
      {"not-equals stays whole", 20, "aaaaaaaaaaaaaaaaa != b", "aaaaaaaaaaaaaaaaa \n!= b", 1},
      {"concatenation bars", 20, "aaaaaaaaaaaaaaaaa || b", "aaaaaaaaaaaaaaaaa \n|| b", 1},
      {"literal with doubled quote", 20, "x 'it''s a long one' y", "x \n'it''s a long one' \ny", 2},
      {"break after a comma", 20, "aaaaaaaaaaaaaaaa,bbbb", "aaaaaaaaaaaaaaaa,\nbbbb", 1},
      {"break after a parenthesis", 20, "f(aaaaaaaaaaaaaaa)bbbb", "f(aaaaaaaaaaaaaaa)\nbbbb", 1},
      {"CR LF becomes the line end and indentation survives", 76, "ab\r\n  cd", "ab\n  cd", 1},
      {"form feed ends a line", 76, "ab\fcd", "ab\ncd", 1},
      {"comment runs to the line end", 20, "x -- a comment that is long\ny",
       "x \n-- a comment that is long\ny", 2},
      {"blank run dropped at the break", 20, "aaaaaaaaaaaaaaaaaaa     bb", "aaaaaaaaaaaaaaaaaaa\nbb", 1},
      {"number dot is no break", 20, "aaaaaaaaaaaaaaaa 1.5e3", "aaaaaaaaaaaaaaaa \n1.5e3", 1},
      {"no right margin", 0, std::string(200, 'a') + " b", std::string(200, 'a') + " b", 0},
      {"unclosed single quote is ordinary", 76, "it's", "it's", 0},
  };
  for (const Case& c : cases) {
    ZKST_String s = Formatted(c.right);
    if (c.right == 0) s.RightMargin(0);
    std::string out;
    unsigned long n = s.FormatWithinMargins(c.in, 0, out);
    EXPECT_EQ(out, c.out) << c.name;
    EXPECT_EQ(n, c.lineEnds) << c.name;
  }
}

TEST_F(MarginTest, ATextThatEndsBeforeTheLimitIsWrittenAsItIs) {
  // A right margin of 20 and a left margin of 2: a text ending at column 19
  // stays whole, one ending at 20 breaks before its last token.
  struct Case {
    std::string in;
    unsigned long start;
    std::string out;
    unsigned long lineEnds;
  } cases[] = {
      {"SELECT A FROM TTT", 0, "  SELECT A FROM TTT", 0},
      {"SELECT A FROM TTT", 2, "SELECT A FROM TTT", 0},
      {"SELECT A FROM TTT", 3, "SELECT A FROM \n  TTT", 1},
      {"SELECT A FROM TTTT", 0, "  SELECT A FROM \n  TTTT", 1},
      {"SELECT A FROM TTTT", 2, "SELECT A FROM \n  TTTT", 1},
      {"a\tb<>c;d%e", 3, "a\tb<>c;d%e", 0},
      {"a\tb<>c;d%e", 0, "  a\tb<>c;d%e", 0},
      {"x 'y", 0, "  x 'y", 0},
      {"x\ny", 0, "  x\n  y", 1},
  };
  for (const Case& c : cases) {
    ZKST_String s = Formatted(20);
    s.LeftMargin(2);
    std::string out;
    EXPECT_EQ(s.FormatWithinMargins(c.in, c.start, out), c.lineEnds) << c.in << " from " << c.start;
    EXPECT_EQ(out, c.out) << c.in << " from " << c.start;
  }
}

TEST_F(MarginTest, LongIdentifierIsCutBehindThePendingText) {
  ZKST_String s = Formatted(76);
  std::string out;
  s.FormatWithinMargins("xy " + std::string(100, 'a'), 0, out);
  EXPECT_EQ(out, "xy " + std::string(76, 'a') + "\n" + std::string(24, 'a'));
}

TEST_F(MarginTest, SentenceOfShortWords) {
  std::string sentence;
  for (int i = 0; sentence.size() < 200; ++i) sentence += (i ? " " : "") + std::string("w") + std::to_string(i % 10) + "x";
  ZKST_String s;
  s.EnableFormatting();
  std::string out;
  unsigned long n = s.FormatWithinMargins(sentence, 0, out);
  auto lines = Lines(out);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(n, lines.size() - 1);
  for (const auto& l : lines) {
    EXPECT_LE(l.size(), 75u) << l;
    EXPECT_NE(l.front(), ' ') << l;
  }
  EXPECT_NE(out.back(), '\n');
  s.Copy(sentence.c_str());  // assigned text is formatted from column 0
  EXPECT_EQ(s.Text(), out);
  EXPECT_EQ(s.LineLength(), lines.back().size());
}

TEST_F(MarginTest, MarginPrefixAndPostfix) {
  ZKST_String s;
  s.EnableFormatting();
  s.LeftMargin(4);
  s.Prefix("> ");
  s.Postfix(" \\");
  s.RightMargin(30);
  std::string text;
  for (int i = 0; i < 12; ++i) text += "word ";
  text += "end";
  std::string out;
  s.FormatWithinMargins(text, 0, out);
  auto lines = Lines(out);
  ASSERT_GE(lines.size(), 2u);
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].substr(0, 6), "    > ") << lines[i];
    EXPECT_LE(lines[i].size(), 29u);
    bool last = i + 1 == lines.size();
    EXPECT_EQ(lines[i].size() >= 2 && lines[i].substr(lines[i].size() - 2) == " \\", !last) << lines[i];
  }
  EXPECT_EQ(out, "    > word word word word  \\\n    > word word word word  \\\n    > word word word word  \\\n    > end");
}

TEST_F(MarginTest, AddCRAndConcatenation) {
  ZKST_String s = Formatted(20);
  s.EnableAddCR();
  s.Concatenate("aaaaaaaaaaaaaaaa");
  EXPECT_EQ(s.LineLength(), 16u);
  s.Concatenate(" bbbbbb");  // continues at column 16
  EXPECT_EQ(s.Text(), "aaaaaaaaaaaaaaaa \r\nbbbbbb");
  EXPECT_EQ(s.LineLength(), 6u);
  ZKST_String plain("x");
  plain += "  y";
  EXPECT_EQ(plain.Text(), "x  y");
}

TEST_F(MarginTest, QuoteErrorsLeaveTheStringAsItWas) {
  ZKST_String s = Formatted(76);
  s.Concatenate("keep");
  EXPECT_THROW(s.Concatenate(" \"open"), ZKEX_STUnbalancedQuotes);
  EXPECT_EQ(s.Text(), "keep");
  s.DoubleQuoteAction(1);
  s.Concatenate(" \"open");
  EXPECT_EQ(s.Text(), "keep \"open");
  s.DoubleQuoteAction(0);
  s.SingleQuoteAction(2);
  EXPECT_THROW(s.Concatenate(" 'x"), ZKEX_STUnbalancedQuotes);
}

// A formatted string given a piece of its own text appends what the piece
// said before the append, as it does a copy.
TEST_F(MarginTest, AppendingItsOwnTextAppendsACopy) {
  ZKST_String s = Formatted(76), copy = Formatted(76);
  s.Concatenate("select a, b");
  copy.Concatenate("select a, b");
  s.Concatenate(s.c_str() + 6);
  copy.Concatenate(" a, b");
  EXPECT_EQ(s.Text(), "select a, b a, b");
  EXPECT_EQ(s.Text(), copy.Text());
  EXPECT_EQ(s.LineLength(), copy.LineLength());
}

TEST_F(MarginTest, MarginRules) {
  ZKST_String s;
  EXPECT_EQ(s.LeftMargin(70), 0u);
  EXPECT_EQ(s.RightMargin(), 96u);
  s.LeftMargin(0);
  EXPECT_EQ(s.RightMargin(), 76u);
  EXPECT_EQ(s.RightMargin(5), 76u);  // refused
  EXPECT_EQ(s.RightMargin(), 76u);
  s.RightMargin(-1);
  EXPECT_EQ(s.RightMargin(), 76u);
  s.RightMargin(0);
  EXPECT_EQ(s.RightMargin(), 0u);
  s.EnableFormatting();  // a right margin of 0 resets the settings
  EXPECT_EQ(s.RightMargin(), 76u);
  s.RightMargin(40);
  EXPECT_EQ(s.SpecifiedRightMargin(), 40u);
  s.IncrRightMargin(5);
  EXPECT_EQ(s.RightMargin(), 45u);
  s.RestoreOriginalRightMargin();
  EXPECT_EQ(s.RightMargin(), 40u);
  s.DecrRightMargin(50);
  EXPECT_EQ(s.RightMargin(), 40u);
  s.IncrLeftMargin(3);
  s.DecrLeftMargin(5);
  EXPECT_EQ(s.LeftMargin(), 3u);
  s.DecrLeftMargin(3);
  EXPECT_EQ(s.LeftMargin(), 0u);
  EXPECT_EQ(s.MinimumWidth(50), 10u);
  EXPECT_EQ(s.MinimumWidth(), 10u);
  s.RightMarginIncrement(0);
  EXPECT_EQ(s.RightMarginIncrement(), 20u);
}

TEST_F(MarginTest, CopyKeepsFormattingSettings) {
  ZKST_String a = Formatted(30);
  a.LeftMargin(2);
  a.Prefix("* ");
  ZKST_String b;
  b.Copy(a);
  EXPECT_EQ(b.IsFormatting(), 1);
  EXPECT_EQ(b.LeftMargin(), 2u);
  ASSERT_NE(b.Prefix(), nullptr);
  EXPECT_EQ(b.Prefix()->Text(), "* ");
  b.Copy("one two");
  EXPECT_EQ(b.Text(), "  * one two");
}

// A copied text's line length counts the characters after its last line
// end, for short texts and long ones alike: a byte that starts no valid
// character counts as one.
TEST_F(MarginTest, ACopiedTextsLineLengthCountsTheCharactersOfItsLastLine) {
  const struct {
    std::string text;
    unsigned long length;
  } cases[] = {
      {"", 0},
      {"name 42", 7},
      {"ab\ncdef", 4},
      {"ends\n", 0},
      {"caf\xC3\xA9", 4},
      {"x\n\xC3\xA9\xC3\xA9", 2},
      {"\xC3\xA9\nab", 2},
      {"\xFF\xFE", 2},
      {std::string(32, 'a'), 32},
      {std::string(33, 'a'), 33},
      {std::string(30, 'a') + "\n" + std::string(5, 'b'), 5},
      {std::string(40, 'a') + "\n\xC3\xA9z", 2},
      {"abcdefgh", 8},
      {"SYMBOL_123456", 13},
      {"abcdefghij\nxyz", 3},
      {"abcdefgh\n", 0},
      {"\nabcdefghijklmnop", 16},
      {"h\xC3\xA9llo w\xC3\xB6rld", 11},
      {"abcdefgh\xC3\xA9", 9},
      {std::string(20, 'a') + "\n" + std::string(12, 'b'), 12},
  };
  // From a terminated text and from a string's bytes (another path).
  for (const auto& c : cases) {
    ZKST_String s;
    s.Copy(c.text.c_str());
    EXPECT_EQ(s.LineLength(), c.length) << c.text;
    ZKST_String t;
    t.Copy(c.text);
    EXPECT_EQ(t.LineLength(), c.length) << c.text;
  }
  ZKST_String z;
  z.Copy(std::string("abc\0defghij", 11));
  EXPECT_EQ(z.LineLength(), 11u);
}

}  // namespace
