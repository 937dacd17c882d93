#include "zkst_string.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zkex_exception.h"
#include "zkfc_test_support.h"
#include "zkst_arg.h"
#include "zkst_stringptr.h"
#include "zkva_int.h"

#include <cstring>

namespace {

using StringTest = zkfc_test::Test;

TEST_F(StringTest, Defaults) {
  ZKST_String s;
  EXPECT_EQ(s.LeftMargin(), 0u);
  EXPECT_EQ(s.RightMargin(), 76u);
  EXPECT_EQ(s.SpecifiedRightMargin(), 76u);
  EXPECT_EQ(s.MinimumWidth(), 10u);
  EXPECT_EQ(s.RightMarginIncrement(), 20u);
  EXPECT_EQ(s.IsFormatting(), 0);
  EXPECT_EQ(s.SingleQuoteAction(), 1);
  EXPECT_EQ(s.DoubleQuoteAction(), 2);
  EXPECT_EQ(s.Datatype(), ZKVA_STRING);
  EXPECT_EQ(s.IsMissing(), 0);
  s.SetMissing();
  EXPECT_EQ(s.Text(), "-999");
  ZKST_String shown;
  s.Display(shown);
  EXPECT_EQ(shown.Text(), "(not set)");
  s.Type(ZKVA_USE_DEFAULTED);
  s.Display(shown);
  EXPECT_EQ(shown.Text(), "(default)");
}

TEST_F(StringTest, NeverReadAsANumber) {
  ZKST_String s("12");
  EXPECT_THROW(s.Int(), ZKEX_TypeMismatch);
  EXPECT_THROW(s.Float(), ZKEX_TypeMismatch);
  EXPECT_THROW(s.UChar(), ZKEX_TypeMismatch);
  EXPECT_EQ(PendingNumbers(), (std::vector<long>{7020, 7020, 7020}));
}

TEST_F(StringTest, ComputeHash) {
  EXPECT_EQ(ZKST_String("abc").ComputeHash(), 0x18823u);
  EXPECT_EQ(ZKST_String("").ComputeHash(), 0u);
  // Bytes above 127 are sign-extended before the XOR.
  EXPECT_EQ(ZKST_String::ComputeHash("\xff"), 0xFFFFFFFFu);
  EXPECT_EQ(ZKST_String::ComputeHash("\xff" "a"), ((0xFFFFFFFFu << 5) | (0xFFFFFFFFu >> 27)) ^ 0x61u);
}

TEST_F(StringTest, FormatInsertsGoldenCases) {
  struct Case {
    const char* format;
    int args;
    std::string expect;
    bool missing;
  } cases[] = {
      {"%1", 1, "one", false},
      {"%1-%2: %3", 3, "one-two: three", false},
      {"%5%4%3%2%1", 5, "fivefourthreetwoone", false},
      {"%.%1f", 1, "%.onef", false},
      {"%%.%1f", 1, "%%.onef", false},  // only inserts are replaced
      {"100%% of %1", 1, "100%% of one", false},
      {"%%1", 1, "%%1", false},
      {"100%", 1, "100%", false},
      {"%6 and %0", 5, "%6 and %0", false},
      {"a %1 b %1", 1, "a one b one", false},
      {"", 5, "", false},
      {"%1 %2", 1, "one %2", true},
  };
  const ZKST_Arg a1("one"), a2("two"), a3("three"), a4("four"), a5("five");
  for (const Case& c : cases) {
    ZKMM_Message::Purge();
    ZKST_String s("old");
    ZKST_String f(c.format);
    switch (c.args) {
      case 1: s.Format(f, a1); break;
      case 3: s.Format(f, a1, a2, a3); break;
      default: s.Format(f, a1, a2, a3, a4, a5); break;
    }
    EXPECT_EQ(s.Text(), c.expect) << c.format;
    EXPECT_EQ(PendingNumbers(), c.missing ? std::vector<long>{7088} : std::vector<long>{}) << c.format;
  }
}

TEST_F(StringTest, FormatByMessageNumber) {
  ZKST_String s;
  s.Format(23024, ZKST_Arg("ZK"), ZKST_Arg(7020L, "%05ld"), ZKST_Arg("Type mismatch"));
  EXPECT_EQ(s.Text(), "ZK-07020: Type mismatch");
  EXPECT_EQ(s.Format(4242).Text(), "");  // no such message: empty
  EXPECT_EQ(s.LoadMessage(7158), 1);
  EXPECT_EQ(s.Text(), "True");
  EXPECT_EQ(s.LoadMessage(4242), 0);
}

TEST_F(StringTest, ArgsAndPrintfSets) {
  struct Case {
    ZKST_Arg arg;
    std::string expect;
  } cases[] = {
      {ZKST_Arg(42), "42"},
      {ZKST_Arg(-1L, "%05ld"), "-0001"},
      {ZKST_Arg(255u, "%x"), "ff"},
      {ZKST_Arg(4294967295UL), "4294967295"},
      {ZKST_Arg(short(-3)), "-3"},
      {ZKST_Arg(3.14159, "%.2f"), "3.14"},
      {ZKST_Arg('x'), "x"},
      {ZKST_Arg("text", "[%s]"), "[text]"},
      {ZKST_Arg(7L, "%d items"), "7 items"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.arg.Text(), c.expect);
}

TEST_F(StringTest, BadPrintfFormatsAreRefused) {
  for (const char* f : {"%s", "%d %d", "no conversion", "%", "%n", "%*d"}) {
    ZKMM_Message::Purge();
    ZKST_String s("keep");
    EXPECT_THROW(s.Set(5L, f), ZKEX_Error) << f;
    EXPECT_EQ(PendingNumbers(), std::vector<long>{7089}) << f;
  }
  ZKST_String s;
  EXPECT_THROW(s.Set(1.5, "%d"), ZKEX_Error);
  EXPECT_THROW(s.Set(ZKST_String("x"), "%f"), ZKEX_Error);
}

TEST_F(StringTest, CharactersNotBytes) {
  ZKST_String s("a\xc3\xa9\xe2\x82\xac" "b");  // a é € b
  EXPECT_EQ(s.CharCount(), 4u);
  EXPECT_EQ(s.ByteCount(), 7u);
  EXPECT_EQ(s.ByteOffset(2), 3u);
  EXPECT_EQ(s.CharOffset(6), 3u);
  EXPECT_STREQ(s[2], "\xe2\x82\xac");
  EXPECT_EQ(s.GetAt(1).Code(), 0xE9u);
  EXPECT_EQ(s.Find('b'), 3);
  EXPECT_EQ(s.FindAtByte('b'), 6);
  EXPECT_EQ(s.Find('z'), -1);
  EXPECT_EQ(s.Left(2).Text(), "a\xc3\xa9");
  EXPECT_EQ(s.Mid(1, 2).Text(), "\xc3\xa9\xe2\x82\xac");
  EXPECT_EQ(s.Right(10).Text(), s.Text());
  EXPECT_EQ(s.Right(1).Text(), "b");
  EXPECT_EQ(s.LeftBytes(1).Text(), "a");
  EXPECT_THROW(s.GetAt(4L), ZKEX_STBoundsError);
  EXPECT_THROW(s.GetAt(-1L), ZKEX_STBoundsError);
  ZKST_String up(s);
  up.UpCase();
  EXPECT_EQ(up.Text(), "A\xc3\x89\xe2\x82\xac" "B");
  ZKST_String wide(u"x\u00e9\U0001F600");
  EXPECT_EQ(wide.Text(), "x\xc3\xa9\xf0\x9f\x98\x80");
  EXPECT_EQ(wide.CharCount(), 3u);
}

TEST_F(StringTest, CaseMappingOfEveryKindOfText) {
  struct Case {
    const char* text;
    const char* upper;
    const char* lower;
  } cases[] = {
      {"", "", ""},
      {"SELECT ", "SELECT ", "select "},
      {"staff_1$#", "STAFF_1$#", "staff_1$#"},
      {"MiXeD 42 (x)", "MIXED 42 (X)", "mixed 42 (x)"},
      {"\xc3\xa9t\xc3\xa9", "\xc3\x89T\xc3\x89", "\xc3\xa9t\xc3\xa9"},
      {"\xc3\x89T\xc3\x89", "\xc3\x89T\xc3\x89", "\xc3\xa9t\xc3\xa9"},
      {"A\x80" "b", "A\x80" "B", "a\x80" "b"},  // a stray byte stays
  };
  for (const Case& c : cases) {
    ZKST_String up(c.text), down(c.text);
    EXPECT_EQ(up.UpCase().Text(), c.upper) << c.text;
    EXPECT_EQ(down.DownCase().Text(), c.lower) << c.text;
  }
}

TEST_F(StringTest, CharacterTests) {
  struct Case {
    const char* text;
    int digit, space, printable, doubleByte, upper, hex;
  } cases[] = {
      {"7", 1, 0, 1, 0, 0, 1}, {" ", 0, 1, 1, 0, 0, 0}, {"\t", 0, 1, 0, 0, 0, 0}, {"A", 0, 0, 1, 0, 1, 1},
      {"\xc3\xa9", 0, 0, 1, 1, 0, 0}, {"\xe3\x80\x80", 0, 1, 1, 1, 0, 0}, {"\x7f", 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    ZKST_Char ch(c.text);
    EXPECT_EQ(ch.IsDigit(), c.digit) << c.text;
    EXPECT_EQ(ch.IsSpace(), c.space) << c.text;
    EXPECT_EQ(ch.IsPrintable(), c.printable) << c.text;
    EXPECT_EQ(ch.IsDoubleByte(), c.doubleByte) << c.text;
    EXPECT_EQ(ch.IsUpper(), c.upper) << c.text;
    EXPECT_EQ(ch.IsHexDigit(), c.hex) << c.text;
    EXPECT_STREQ(ch, c.text);
  }
  ZKST_Char e("\xc3\xa9");
  e.ToUpper();
  EXPECT_EQ(e.Code(), 0xC9u);
  EXPECT_STREQ(e, "\xc3\xa9");  // the bytes stay
}

TEST_F(StringTest, Edits) {
  struct Case {
    const char* in;
    long ops;
    const char* out;
  } cases[] = {
      {"  a   b  ", ZKST_String::EDIT_COMPRESS_WHITE, " a b "},
      {"  a   b  ", ZKST_String::EDIT_COMPRESS_WHITE | 2 | 4, "a b"},
      {"x  ''  'a   b'  \"c  d\"", ZKST_String::EDIT_COMPRESS_WHITE, "x '' 'a   b' \"c  d\""},
      {"x  ''  'it''s  ok'  y", ZKST_String::EDIT_REMOVE_WHITE, "x'''it''s  ok'y"},
      {"MiXeD", ZKST_String::EDIT_DOWNCASE, "mixed"},
      {"hello WORLD", ZKST_String::EDIT_CAPITALIZE, "Hello world"},
      {"a\t\xe3\x80\x80" "b", ZKST_String::EDIT_REMOVE_WHITE, "ab"},
      {"a 'open  b", ZKST_String::EDIT_COMPRESS_WHITE, "a 'open  b"},
  };
  for (const Case& c : cases) {
    ZKST_String s(c.in);
    s.Edit(c.ops);
    EXPECT_EQ(s.Text(), c.out) << c.in;
  }
  ZKST_String q("a \"open  b");
  EXPECT_THROW(q.CompressWhite(), ZKEX_STUnbalancedQuotes);
  EXPECT_EQ(q.Text(), "a \"open  b");
  ZKST_String e;
  EXPECT_THROW(e.Capitalize(), ZKEX_STBoundsError);
}

TEST_F(StringTest, QuoteInsertCRAndReplace) {
  ZKST_String s("it's");
  s.Quote('\'');
  EXPECT_EQ(s.Text(), "'it''s'");
  ZKST_String l("a\nb\r\nc");
  l.InsertCR();
  EXPECT_EQ(l.Text(), "a\r\nb\r\nc");  // an existing CR LF is kept as it is
  ZKST_String r("a-b-c\x01\xc3\xa9");
  r.Replace('-', '+');
  EXPECT_EQ(r.Text(), "a+b+c\x01\xc3\xa9");
  r.ReplaceNonPrintable('?');
  EXPECT_EQ(r.Text(), "a+b+c?\xc3\xa9");
  ZKST_String w("a\tb\nc");
  w.ReplaceWhite('_');
  EXPECT_EQ(w.Text(), "a_b_c");
  ZKST_String n("x");
  n.NewLine(1).NewLine(0);
  EXPECT_EQ(n.Text(), "x\r\n\n");
  ZKST_String t("  \t pad \n");
  t.TrimLeading();
  EXPECT_EQ(t.Text(), "pad \n");
  t.TrimTrailing();
  EXPECT_EQ(t.Text(), "pad");
}

TEST_F(StringTest, CheckCharCount) {
  ZKST_String s("\xc3\xa9\xc3\xa9\xc3\xa9");  // three characters, six bytes
  s.CheckCharCount(3);
  try {
    s.CheckCharCount(2);
    FAIL();
  } catch (const ZKEX_Error& e) {
    EXPECT_EQ(e.Status(), 7087);
  }
  ASSERT_EQ(ZKMM_Message::Count(), 1);
  const ZKMM_Message* m = ZKMM_Message::Pending(0);
  EXPECT_EQ(m->Insert(0).Text(), s.Text());
  EXPECT_EQ(m->Insert(1).Text(), "2");
}

TEST_F(StringTest, IdentifierText) {
  zk_rowid_t id = {{0x0001, 0x0002, 0x0003, 0x0004, 0x0005, 0x0006, 0x0007, 0x0008}};
  ZKST_String s;
  s.Set(&id);
  EXPECT_EQ(s.Text(), "000800070006000500040003.0002.0001");
  EXPECT_EQ(s.ByteCount(), 34u);
  zk_hashid_t h = {{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}};
  s.Set(&h);
  EXPECT_EQ(s.Text(), "FFFFFFFFFFFFFFFFFFFFFFFF.FFFF.FFFF");
}

TEST_F(StringTest, CompareAndCopyRules) {
  EXPECT_EQ(ZKST_String("abc").Compare(ZKST_String("abd")), -1);
  EXPECT_EQ(ZKST_String("b").Compare(ZKST_String("a")), 1);
  EXPECT_EQ(ZKST_String("abc").Compare("abz", 2), 0);
  EXPECT_THROW(ZKST_String("1").Compare(ZKVA_Int(1)), ZKEX_TypeMismatch);
}

TEST_F(StringTest, LockLetsWritersFillTheBuffer) {
  ZKST_String s("ab");
  s.ExtendBuffer(64, 0);
  char* p = static_cast<char*>(s.Data());
  EXPECT_EQ(s.IsLocked(), 1);
  std::strcpy(p, "written in place");
  ZKST_String copy(s);
  EXPECT_EQ(copy.Text(), "written in place");
  s.Unlock();
  EXPECT_EQ(s.IsLocked(), 0);
  EXPECT_EQ(s.Text(), "written in place");
  EXPECT_EQ(s.DataSize(), 16u);
}

// Every length through each way a copy can take: over a longer text, over a
// shorter one, and from the string's own bytes.
TEST_F(StringTest, CopyBytesTakesEveryLengthWhole) {
  std::string source;
  for (int i = 0; i < 200; ++i) source += static_cast<char>('!' + i % 90);
  for (std::size_t n = 0; n <= 140; ++n) {
    SCOPED_TRACE(n);
    const std::string want = source.substr(7, n);
    ZKST_String longer(std::string(160, 'x'));
    longer.Lock();
    longer.CopyBytes(source.data() + 7, n);
    EXPECT_EQ(longer.Text(), want);
    EXPECT_EQ(longer.IsLocked(), 0);
    EXPECT_EQ(std::strlen(longer.c_str()), n);
    ZKST_String shorter("ab");
    shorter.CopyBytes(source.data() + 7, n);
    EXPECT_EQ(shorter.Text(), want);
    ZKST_String own(source);
    own.CopyBytes(own.c_str() + 7, n);
    EXPECT_EQ(own.Text(), want);
  }
}

// A text with its end given takes what Copy takes from the same bytes, text
// and line length alike: plain ASCII of every length around the word size
// and the short-copy limit, a zero byte inside, a line end, UTF-8, a string
// with margins, and the string's own bytes.
TEST_F(StringTest, CopyTerminatedTakesWhatCopyTakes) {
  std::vector<std::string> texts;
  for (std::size_t n = 0; n <= 140; ++n) {
    std::string t;
    for (std::size_t i = 0; i < n; ++i) t += static_cast<char>('!' + i % 90);
    texts.push_back(t);
  }
  for (const char* t : {"ab\ncd", "abcdefgh\nij", "\n", "0123456789abcdef\nxy", "gr\xc3\xbc\xc3\x9f",
                        "stra\xc3\x9f" "e 12345", "tab\there"})
    texts.emplace_back(t);
  texts.push_back(std::string("ab\0cd", 5));
  texts.push_back(std::string("0123456789\0abc", 14));
  texts.push_back(std::string("\0xyz", 4));
  for (const std::string& t : texts) {
    SCOPED_TRACE(::testing::PrintToString(t));
    for (const std::string& before : {std::string(), std::string(160, 'x'), std::string("ab")}) {
      ZKST_String want(before), got(before);
      want.Lock();
      got.Lock();
      want.Copy(t.c_str());
      got.CopyTerminated(t.c_str(), t.size());
      EXPECT_EQ(got.Text(), want.Text());
      EXPECT_EQ(got.LineLength(), want.LineLength());
      EXPECT_EQ(got.IsLocked(), 0);
    }
    ZKST_String framed(std::string("xyz") + t), plain(framed);
    framed.CopyTerminated(framed.c_str() + 3, t.size());
    plain.Copy(plain.c_str() + 3);
    EXPECT_EQ(framed.Text(), plain.Text());
  }
  ZKST_String want, got;
  want.EnableFormatting();
  got.EnableFormatting();
  want.RightMargin(10);
  got.RightMargin(10);
  const std::string words = "one two three four five six";
  want.Copy(words.c_str());
  got.CopyTerminated(words.c_str(), words.size());
  EXPECT_EQ(got.Text(), want.Text());
  EXPECT_NE(got.Text(), words);  // the margins took effect
  EXPECT_EQ(got.LineLength(), want.LineLength());
}

TEST_F(StringTest, IteratorAndTokens) {
  ZKST_String s("a\xc3\xa9" "c");
  ZKST_StringPtr p(s);
  EXPECT_EQ(p.CharCount(), 3);
  EXPECT_THROW(--p, ZKEX_STBoundsError);
  EXPECT_EQ(p.NextIndex(), 0);
  ++p;
  EXPECT_STREQ(*p, "\xc3\xa9");
  ZKST_StringPtr q = p + 2L;
  EXPECT_EQ(q - p, 2);
  EXPECT_THROW(q + 1L, ZKEX_STBoundsError);
  EXPECT_EQ((q - 3L).NextIndex(), 0);
  EXPECT_THROW(q - 4L, ZKEX_STBoundsError);
  ZKST_String other("x");
  EXPECT_THROW((void)(ZKST_StringPtr(other) - p), ZKEX_STBoundsError);

  ZKST_String line("  one, two,,three ");
  ZKST_StringPtr at(line);
  ZKST_String tok;
  std::vector<std::string> got;
  while (line.NextToken(" ,", at, tok)) got.push_back(tok.Text());
  EXPECT_EQ(got, (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_THROW(other.NextToken(" ", at, tok), ZKEX_STBoundsError);
}

}  // namespace
