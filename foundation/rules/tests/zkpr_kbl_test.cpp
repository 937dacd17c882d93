// Every statement form of kbl parses into its golden tree, from a buffer and
// from a file.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "parse_helper.h"
#include "plat/testing/fixture.h"

namespace {

// One kbl source and the tree text expected for it. A node prints as its number with its children
// in parentheses, so a childless node keeps empty ones: "STEP" gives 229(), while "STEP 3" gives
// 229(3), where the bare 3 is an integer leaf. Names and string constants both print in single
// quotes, and 1.5 prints as 1.5d.
struct Form {
  // Holds no line end; the test adds one after each source in both passes.
  const char* source;
  // Written without positions, so it only matches trees recorded with positions off.
  const char* tree;
};

// Each entry must give exactly one tree and stay on one source line. The file pass joins all
// entries in this order, matches trees to entries by index and expects the parser's line count to
// equal the number of entries. An entry with a line break inside, or one that gives two trees,
// would break that pass even if it parses well alone.
const Form kForms[] = {
    {"RULE r () { x = 1; }", "46(48(47('r') 50() 1(2(138(128('x') 1))) 2(51())))"},
    {"PROCEDURE p (a, b) { RETURN a; }", "46(49(47('p') 50('a' 'b') 1(2(36(128('a')))) 2(51())))"},
    {"REPLACE RULE pk::r () { }", "45(48(47('pk' 'r') 50() 1() 2(51())))"},
    {"COMPILE (src, 'dst.kbc', 1)", "61('src' 'dst.kbc' 1)"},
    {"DROP BUFFERS", "52()"},
    {"DROP PROCEDURES", "53()"},
    {"DROP RULES", "53()"},
    {"DROP VARIABLES", "54()"},
    {"DROP ALL", "55()"},
    {"GO", "227()"},
    {"STEP", "229()"},
    {"STEP 3", "229(3)"},
    {"STEP/INTO", "230()"},
    {"STEP/RETURN", "231()"},
    {"STEP/OVER", "229()"},
    {"RESET", "228()"},
    {"CANCEL 12", "255(12)"},
    {"CANCEL buf 12", "254(258('buf') 12)"},
    {"CANCEL BREAKS/INLINE", "250()"},
    {"CANCEL BREAKS/ALL *", "251(259())"},
    {"EXIT", "260()"},
    {"{ a = 1; b = 2; }", "2(132(2(138(128('a') 1)) 2(138(128('b') 2))))"},
    {";", "2(3())"},
    {"RESUME;", "2(3())"},
    {"ON EXIT PRINT 1;", "2(74(2(69(1))))"},
    {"ON NOMATCH THEN x = 1;", "2(70(2(138(128('x') 1))))"},
    {"ON MATCH x = 1;", "2(71(2(138(128('x') 1))))"},
    {"ON ENTRY x = 1;", "2(72(2(138(128('x') 1))))"},
    {"ON RETURN x = 1;", "2(73(2(138(128('x') 1))))"},
    {"ADD_PACKAGE('zkcrt_krvmgr','zkcrt');", "2(56('zkcrt_krvmgr' 'zkcrt'))"},
    {"ENABLE_PACKAGE('p');", "2(57('p'))"},
    {"DISABLE_PACKAGE('p');", "2(58('p'))"},
    {"ACTIVATE ('*', 'f');", "2(59('*' 'f'))"},
    {"DEACTIVATE ('r');", "2(60('r'))"},
    {"DEBUG;", "2(226())"},
    {"SET OUTPUT 'f' 'a'", "2(232(179('f' 'a')))"},
    {"SET NOOUTPUT", "2(233())"},
    {"SET OPTIMIZE", "2(234())"},
    {"SET NOOPTIMIZE", "2(235())"},
    {"SET DEBUG_FLAGS 'Z'", "2(236('Z'))"},
    {"SET TRACE", "2(237())"},
    {"SET NOTRACE", "2(238())"},
    {"SET SOURCE_TRACE", "2(239())"},
    {"SET NOSOURCE_TRACE", "2(240())"},
    {"SET VERIFY", "2(241())"},
    {"SET NOVERIFY", "2(242())"},
    {"SET BREAK 10", "2(244(10))"},
    {"SET BREAK buf 10", "2(243(258('buf') 10))"},
    {"SET BREAK/INLINE", "2(245())"},
    {"SET SCOPE GLOBAL", "2(246())"},
    {"SET SCOPE LOCAL", "2(247())"},
    {"SET ACTIVATE BINARY", "2(248())"},
    {"SET ACTIVATE SOURCE", "2(249())"},
    {"GOTO buf 5", "2(256(258('buf') 5))"},
    {"GOTO 5", "2(257(5))"},
    {"LOAD_BUFFER buf 'file'", "2(252(258('buf') 'file'))"},
    {"UNLOAD_BUFFER buf", "2(253(258('buf')))"},
    {"SHOW PACKAGES", "2(62())"},
    {"SHOW BUFFERS", "2(63())"},
    {"SHOW BREAKS", "2(64())"},
    {"SHOW VARIABLES", "2(65())"},
    {"SHOW RULES", "2(66())"},
    {"SHOW PROCEDURES", "2(66())"},
    {"SHOW STACK", "2(67())"},
    {"SHOW CALLS", "2(67())"},
    {"SHOW ALL", "2(68())"},
    {"INT i;", "2(136(119(268() 118('i'))))"},
    {"ZK_STR_T s = 'a';", "2(136(119(275() 118('s' 121('a')))))"},
    {"PERMANENT INT k;", "2(133(119(268() 118('k'))))"},
    {"GLOBAL FLOAT f;", "2(134(119(274() 118('f'))))"},
    {"LOCAL CHAR c[10];", "2(135(119(275() 118('c' 10))))"},
    {"TYPEDEF ENUM { A, B = 2 } color;", "2(136(115(99('A') 99('B' 2) 'color')))"},
    {"TYPEDEF INT myint;", "2(136(116(268() 118('myint'))))"},
    {"STRUCT pt { INT x; INT y; } p;", "2(136(119(122('pt' 119(268() 118('x')) 119(268() 118('y'))) 118('p'))))"},
    {"mytype v, *w;", "2(136(119('mytype' 118('v') 120('w'))))"},
    {"x = 1;", "2(138(128('x') 1))"},
    {"x++;", "2(139(128('x')))"},
    {"x--;", "2(141(128('x')))"},
    {"x += 2;", "2(140(128('x') 2))"},
    {"x -= 2;", "2(142(128('x') 2))"},
    {"x *= 2;", "2(143(128('x') 2))"},
    {"x /= 2;", "2(144(128('x') 2))"},
    {"x %= 2;", "2(145(128('x') 2))"},
    {"x |= 2;", "2(146(128('x') 2))"},
    {"x &= 2;", "2(147(128('x') 2))"},
    {"x ^= 2;", "2(148(128('x') 2))"},
    {"*p = 3;", "2(138(263(128('p')) 3))"},
    {"s.f[2] = 1;", "2(138(128('s' 'f' 264(2)) 1))"},
    {"RELEASE VARIABLE x;", "2(100('x'))"},
    {"RELEASE TYPEDEF t;", "2(114('t'))"},
    {"PRINT x;", "2(69(128('x')))"},
    {"PRINTF('%d', x);", "2(101('%d' 128('x')))"},
    {"SPRINTF(s, '%d', x);", "2(102(128('s') '%d' 128('x')))"},
    {"SHELL('ls');", "2(103('ls'))"},
    {"ABORT(1);", "2(75(1))"},
    {"ENABLE_CANCEL();", "2(76())"},
    {"DISABLE_CANCEL();", "2(77())"},
    {"EXECUTE('x=1;');", "2(93('x=1;'))"},
    {"EXECUTE_COMPILED_FILE('f');", "2(94('f'))"},
    {"EXECUTE_SOURCE_FILE('f');", "2(95('f'))"},
    {"EXECUTE_FILE('f', BINARY);", "2(96('f' 98()))"},
    {"@ my file.kbl", "2(95('my file.kbl'))"},
    {"#INCLUDE 'f'", "2(95('f'))"},
    {"#DEFINE N 10", "2(99('N' 10))"},
    {"#UNDEFINE N", "2(100('N'))"},
    {"BREAK;", "2(34())"},
    {"CONTINUE;", "2(35())"},
    {"RETURN x;", "2(36(128('x')))"},
    {"RETURN;", "2(36())"},
    {"THROW e;", "2(37(128('e')))"},
    {"CLEAR(x);", "2(90(128('x')))"},
    {"MEMSET(x, 0, 4);", "2(88(128('x') 0 4))"},
    {"MEMCPY(a, b);", "2(89(128('a') 128('b')))"},
    {"SLEEP(1);", "2(79(84(1)))"},
    {"STRCPY(s, 'a');", "2(79(85(128('s') 'a')))"},
    {"STRCAT(s, 'b');", "2(79(86(128('s') 'b')))"},
    {"FORMAT(s, 'x');", "2(79(87(128('s') 'x')))"},
    {"TOKENIZE(a, s, ',');", "2(78(128('a') 128('s') ','))"},
    {"TRIMLEFT(s);", "2(82(128('s')))"},
    {"TRIMRIGHT(s);", "2(83(128('s')))"},
    {"MAKEUPPER(s);", "2(80(128('s')))"},
    {"MAKELOWER(s);", "2(81(128('s')))"},
    {"START_STATS();", "2(91())"},
    {"STOP_STATS();", "2(92())"},
    {"SET_RETURN(1);", "2(261(1))"},
    {"f(1, &y);", "2(137('f' 265(267(1) 266(128('y')))))"},
    {"pk::f();", "2(137(47('pk' 'f') 265()))"},
    {"IF (a) x = 1; ELSE x = 2;", "2(124(128('a') 2(138(128('x') 1)) 2(138(128('x') 2))))"},
    {"WHILE (i < 10) i++;", "2(129(157(128('i') 10) 2(139(128('i')))))"},
    {"FOR (i = 0; i < 3; i++) PRINT i;", "2(130(138(128('i') 0) 157(128('i') 3) 139(128('i')) 2(69(128('i')))))"},
    {"FOR (; ; ) BREAK;", "2(130(131() 131() 131() 2(34())))"},
    {"SWITCH (x) { CASE 1: y = 1; DEFAULT: y = 2; }", "2(125(128('x') 126(1 1(2(138(128('y') 1)))) 126(127() 1(2(138(128('y') 2))))))"},
    {"DEPENDS ON RULE r (SUCCESS, ERROR) { ON MATCH PRINT 1; ON NOMATCH PRINT 2; BEFORE INFERENCE PRINT 3; AFTER INFERENCE PRINT 4; }", "2(104(47('r') 106() 107() 112(2(69(1))) 113(2(69(2))) 110(2(69(3))) 111(2(69(4)))))"},
    {"INFER RULE r (SUCCESS) ;", "2(104(47('r') 106()))"},
    {"DEPENDS ON DATA x ;", "2(105(128('x')))"},
    {"PACKAGE a.b; IMPORT c.d; CLASS e { }", "2(4('a' 'b') 43(44('c' 'd')) 5(6(20('e' 22()))))"},
    {"IMPORT a.b; CLASS c { }", "2(43(44('a' 'b')) 5(6(20('c' 22()))))"},
    {"PUBLIC CLASS c EXTENDS b IMPLEMENTS i { INT m(); }", "2(5(6(7(11()) 20('c' 'b' 21('i') 22(23(25(24(268() 'm'))))))))"},
    {"INTERFACE i { INT n; }", "2(5(6(33('i' 23(26(24(268() 'n')))))))"},
    {"x = a ? b : c;", "2(138(128('x') 152(128('a') 128('b') 128('c'))))"},
    {"x = a IN (1, 2);", "2(138(128('x') 153(128('a') 1 2)))"},
    {"x = (INT) y;", "2(138(128('x') 180(268() 128('y'))))"},
    {"x = -a + ~b;", "2(138(128('x') 149(168(128('a')) 169(128('b')))))"},
    {"x = !a && b || c;", "2(138(128('x') 166(176(128('a')) 172(128('b') 128('c')))))"},
    {"x = a >>> b;", "2(138(128('x') 164(128('a') 128('b'))))"},
    {"x = a * b / c % d;", "2(138(128('x') 165(161(160(128('a') 128('b')) 128('c')) 128('d'))))"},
    {"x = a << 1 >> 2;", "2(138(128('x') 163(162(128('a') 1) 2)))"},
    {"x = a == b != c;", "2(138(128('x') 155(154(128('a') 128('b')) 128('c'))))"},
    {"x = a > b < c >= d <= e;", "2(138(128('x') 159(158(157(156(128('a') 128('b')) 128('c')) 128('d')) 128('e'))))"},
    {"x = a & b | c ^ d;", "2(138(128('x') 174(167(128('a') 173(128('b') 128('c'))) 128('d'))))"},
    // additive chains nest to the left, as the multiplicative ones do
    {"x = ++a + --b + c++ + d--;", "2(138(128('x') 149(149(149(177(128('a')) 178(128('b'))) 170(128('c'))) 171(128('d')))))"},
    {"x = 10 - 3 - 2;", "2(138(128('x') 150(150(10 3) 2)))"},
    // "=" inside an expression takes the rest of the chain as its value
    {"x = a = b + 1 - c;", "2(138(128('x') 151(128('a') 150(149(128('b') 1) 128('c')))))"},
    {"x = s.f;", "2(138(128('x') 128('s' 'f')))"},
    {"x = 'a' 'b';", "2(138(128('x') 179('a' 'b')))"},
    {"x = CONCAT('a', 'b');", "2(138(128('x') 179('a' 'b')))"},
    {"x = MIN(1, 2) + MAX(3, 4);", "2(138(128('x') 149(194(1 2) 204(3 4))))"},
    {"x = ARRAY::COUNT(a) + ARRAY::ELEMENT(a, 1);", "2(138(128('x') 149(225(128('a')) 224(128('a') 1))))"},
    {"x = SUBSTR(s, 1, 2);", "2(138(128('x') 212(128('s') 1 2)))"},
    {"x = TODAY();", "2(138(128('x') 196()))"},
    {"x = SUCCESS;", "2(138(128('x') 106()))"},
    {"x = 1.5;", "2(138(128('x') 1.5d))"},
};

class KblForms : public plat::testing::TempEnv {};

// The first pass parses each statement in a run of its own, so a failure names the statement at
// fault. The second feeds all of them to one parser, which also shows that nothing left over from
// one statement changes the tree of the next.
TEST_F(KblForms, EveryStatementFormFromABufferAndFromAFile) {
  // Collects the text of the file pass while the first pass runs, so both passes work on the same
  // statements.
  std::string all;
  for (const Form& f : kForms) {
    Parse_record r = Parse_kbl(std::string(f.source) + "\n");
    // An assertion that stops the test, because the next line reads trees[0], which does not exist
    // when the parse gave no tree.
    ASSERT_EQ(r.trees.size(), 1u) << f.source;
    EXPECT_EQ(r.trees[0], f.tree) << f.source;
    EXPECT_TRUE(r.errors.empty()) << f.source;
    all += f.source;
    // Adds the same line end the buffer pass used. It also keeps the last word of one entry apart
    // from the first word of the next, which matters for entries without a semicolon, such as "GO"
    // followed by "STEP".
    all += '\n';
  }
  // the same statements, one after another, from a file
  const std::string path = std::string(dir()) + "/forms.kbl";
  {
    // Binary mode writes each '\n' as it stands on every platform. The enclosing block closes the
    // stream, and so flushes it, before the parser opens the file.
    std::ofstream out(path, std::ios::binary);
    out << all;
  }
  // Declared outside the block below because the capture and the tree callback are both given
  // pointers into it, and because the checks read it after the parser is gone.
  Parse_record r;
  {
    // Set up before the parser, so it is destroyed after it and covers the parser's whole life.
    Message_capture capture(&r.messages);
    ZKPR_Parser_kbl p(ZKPR_SRC_FILE);
    // The parser is set up by hand here, as the source is a file. The lexis and the tree callback
    // are put in place before Parse runs.
    Kbl_lexis(p);
    p.Ast_cb(Record_ast(&r, false));
    p.Input_file(path);
    p.Parse();
    // Holds because each entry is one line plus its line end, so the count grows by one with each
    // entry added to the table.
    EXPECT_EQ(p.Lines_parsed(), std::size(kForms));
  }
  // Stops the test on a wrong count, since the loop below indexes r.trees by table position and
  // would otherwise run past the end or compare shifted pairs.
  ASSERT_EQ(r.trees.size(), std::size(kForms));
  for (size_t k = 0; k < std::size(kForms); ++k) EXPECT_EQ(r.trees[k], kForms[k].tree) << kForms[k].source;
  EXPECT_TRUE(r.messages.empty());
}

// Positions print as @line:column, lines from 1 and columns from 0. Leaves carry the place of
// their own token, nodes often a later one: in "x = a +" the leaf 'x' is at 1:0, but its node 128
// is at 1:2, because "=" was already the current token when that production was chosen.
TEST(KblTrees, PositionsOfLeavesAndNodes) {
  Parse_options o;
  o.positions = true;
  // The operand on a second line and the indented third line show that the line count runs on
  // across statements and that leading blanks count as columns: bb starts at 2:4.
  Parse_record r = Parse_kbl("x = a +\n    bb;\n  SHOW rules\n", o);
  ASSERT_EQ(r.trees.size(), 2u);
  // a node takes the position of the token current when its production was chosen
  EXPECT_EQ(r.trees[0], "2(138(128('x'@1:0)@1:2 149(128('a'@1:4)@1:6 128('bb'@2:4)@2:6)@1:6)@1:2)@1:0");
  // The outer node is chosen at SHOW, column 2, and the inner one at the word after it, column 7.
  EXPECT_EQ(r.trees[1], "2(66()@3:7)@3:2");
}

// The grouping is not that of C. Comparisons, shifts, "&&", "&" and "^" nest strictly left to
// right among themselves, "||" and "|" bind tighter, and "+" and "-" are loosest. So a >= 1 && b
// <= 2 becomes ((a >= 1) && b) <= 2, with node 159 for "<=" outermost.
TEST(KblTrees, OperatorsNestByPrecedenceWithTheirPositions) {
  // Each operator level, prefix and postfix forms, calls and subscripts;
  // columns count characters whether or not the line holds multi-byte text,
  // and blanks at a line's end change nothing.
  struct Case {
    // Carries its own line end, unlike the sources in kForms, because some cases span two lines
    // and one ends in blanks.
    const char* source;
    // Expected tree with positions. For the literal with two accented letters, which starts at
    // column 4 and has five characters with its quotes, the "+" after it is at column 10; counting
    // bytes would give 12.
    const char* tree;
  } cases[] = {
      {"x = a || b && c | d ^ e & f == g < h << i + j * k;\n", "2(138(128('x'@1:0)@1:2 149(162(157(154(167(174(166(172(128('a'@1:4)@1:6 128('b'@1:9)@1:11)@1:6 173(128('c'@1:14)@1:16 128('d'@1:18)@1:20)@1:16)@1:11 128('e'@1:22)@1:24)@1:20 128('f'@1:26)@1:28)@1:24 128('g'@1:31)@1:33)@1:28 128('h'@1:35)@1:37)@1:33 128('i'@1:40)@1:42)@1:37 160(128('j'@1:44)@1:46 128('k'@1:48)@1:49)@1:46)@1:42)@1:2)@1:0"},
      {"y = -a * !b + ~c - (d % e) / f++;\n", "2(138(128('y'@1:0)@1:2 150(149(160(168(128('a'@1:5)@1:7)@1:4 176(128('b'@1:10)@1:12)@1:9)@1:7 169(128('c'@1:15)@1:17)@1:14)@1:12 161(165(128('d'@1:20)@1:22 128('e'@1:24)@1:25)@1:22 170(128('f'@1:29)@1:30)@1:30)@1:27)@1:17)@1:2)@1:0"},
      {"z = f(a[1], g(b, 'q'), c.d) > 2 ? 1 : 0;\n", "2(138(128('z'@1:0)@1:2 152(156(262('f'@1:4 265(267(128('a'@1:6 264(1@1:8)@1:7)@1:7)@1:6 267(262('g'@1:12 265(267(128('b'@1:14)@1:15)@1:14 267('q'@1:17)@1:17)@1:13)@1:13)@1:12 267(128('c'@1:23 'd'@1:25)@1:24)@1:23)@1:5)@1:5 2@1:30)@1:28 1@1:34 0@1:38)@1:32)@1:2)@1:0"},
      {"s = '\xC3\xA9t\xC3\xA9' + t * (u - v);  \t \n", "2(138(128('s'@1:0)@1:2 149('\xC3\xA9t\xC3\xA9'@1:4 160(128('t'@1:12)@1:14 150(128('u'@1:17)@1:19 128('v'@1:21)@1:22)@1:19)@1:14)@1:10)@1:2)@1:0"},
      {"IF (a >= 1 && b <= 2) c += d * 3; ELSE c -= e;\n", "2(124(159(166(158(128('a'@1:4)@1:6 1@1:9)@1:6 128('b'@1:14)@1:16)@1:11 2@1:19)@1:16 2(140(128('c'@1:22)@1:24 160(128('d'@1:27)@1:29 3@1:31)@1:29)@1:24)@1:22 2(142(128('c'@1:39)@1:41 128('e'@1:44)@1:45)@1:41)@1:39)@1:0)@1:0"},
      {"w = a +\n  b * '\xE2\x82\xAC' - c;\n", "2(138(128('w'@1:0)@1:2 150(149(128('a'@1:4)@1:6 160(128('b'@2:2)@2:4 '\xE2\x82\xAC'@2:6)@2:4)@1:6 128('c'@2:12)@2:13)@2:10)@1:2)@1:0"},
  };
  Parse_options o;
  o.positions = true;
  for (const Case& c : cases) {
    Parse_record r = Parse_kbl(c.source, o);
    ASSERT_EQ(r.trees.size(), 1u) << c.source;
    EXPECT_EQ(r.trees[0], c.tree) << c.source;
    EXPECT_TRUE(r.errors.empty()) << c.source;
  }
}

// Keywords match in any case, while names keep the spelling of the source: MyVar stays 'MyVar' in
// the tree.
TEST(KblTrees, KeywordsInAnyCaseAndLongWords) {
  struct Case {
    const char* source;
    // An empty string marks a source that must be refused.
    const char* tree;
  } cases[] = {
      {"while (a) a--;", "2(129(128('a') 2(141(128('a')))))"},
      {"While (a) a--;", "2(129(128('a') 2(141(128('a')))))"},
      {"MyVar = Count;", "2(138(128('MyVar') 128('Count')))"},
      // 21 characters is still looked up; 22 never is
      {"x = EXECUTE_COMPILED_FILE;", "2(138(128('x') 128('EXECUTE_COMPILED_FILE')))"},
      {"variable-declartor-opt = 1;", ""},
      {"abcdefghijklmnopqrstuv = 1;", "2(138(128('abcdefghijklmnopqrstuv') 1))"},
      {"show Procedures", "2(66())"},
  };
  for (const Case& c : cases) {
    Parse_record r = Parse_kbl(std::string(c.source) + "\n");
    // Tells the two kinds of case apart by the first character of the expected tree.
    if (*c.tree) {
      ASSERT_EQ(r.trees.size(), 1u) << c.source;
      EXPECT_EQ(r.trees[0], c.tree) << c.source;
    } else {
      EXPECT_TRUE(r.trees.empty()) << c.source;
      // Comparing the whole list also requires that there is just one error, so a refused
      // statement must not set off further ones.
      EXPECT_EQ(r.errors, std::vector<long>{7064}) << c.source;
    }
  }
}

// One import clause before a class is accepted, as two entries of kForms show. With a second one
// no tree is delivered at all, not even for the class that follows, and a single error is
// reported.
TEST(KblTrees, SecondImportIsASyntaxError) {
  Parse_record r = Parse_kbl("IMPORT a.b; IMPORT c.d; CLASS e { }\n");
  EXPECT_TRUE(r.trees.empty());
  EXPECT_EQ(r.errors, std::vector<long>{7064});
}

}  // namespace
