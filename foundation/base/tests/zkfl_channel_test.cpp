/*
 * Reads lines from files, buffers, terminals and callbacks and compares them with lists of
 * expected lines, then checks where output ends up. On the reading side a line has its trailing
 * white space cut, conditionals and defines are settled through callbacks, and an include
 * continues in another file until that one ends. On the writing side static calls choose among the
 * open channels, a redirect file, a dump stream and the progress route. That choice depends on
 * process-wide state and on the order in which channels were opened, so the order of declarations
 * in a test matters.
 */
#include "zkfl_channel.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <cstdio>
#include <regex>
#include <set>

#include "zkex_exception.h"
#include "zkfc_runtime_test_support.h"
#include "zkfl_buffer_channel.h"
#include "zkfl_file_channel.h"
#include "zkfl_gui_channel.h"
#include "zkfl_tty_channel.h"

namespace {

// Makes ScanDirective public, so that the classification can be tested without reading a line.
class ScanProbe : public ZKFL_Buffer_Channel {
 public:
  using ZKFL_Channel::ScanDirective;
};

// Adds the callbacks for conditionals and defines and a debug_flags setting to the runtime
// fixture. The callbacks are static functions, so the data they use is static too and has to be
// reset in SetUp.
class ChannelTest : public zkfc_runtime_test::Test {
 protected:
  void SetUp() override {
    Test::SetUp();
    defined_ = {"DEBUG"};
    defines_.clear();
    debug_flags_.clear();
    // Answers debug_flags from the fixture and passes other names to the default environment, so
    // values written with SetSetting are still found. debug_flags_ is read at the time of the
    // lookup; tests set it before they open the channel concerned.
    env().findSetting = [](const std::string& name, std::string& value) {
      if (name != "debug_flags") return ZKUT_Environment::Default().FindSetting(name, value);
      value = debug_flags_;
      return true;
    };
  }
  // The channel state is cleared first, while the test's environment is still installed; the base
  // TearDown removes that.
  void TearDown() override {
    ZKFL_Channel::Cancel_redirection();
    ZKFL_Channel::SetDump(nullptr);
    Test::TearDown();
  }

  static long IsDefined(const ZKST_String& name) { return defined_.count(name.Text()) ? 1 : 0; }
  static void Define(const ZKST_String& name, const ZKST_String& value) {
    defines_.push_back(name.Text() + "=" + value.Text());
  }
  static std::vector<std::string> ReadAll(ZKFL_Channel& c, const char* prompt = "") {
    std::vector<std::string> lines;
    ZKST_String line;
    while (c.Read(ZKST_String(prompt), line)) lines.push_back(line.Text());
    return lines;
  }
  // The lines by ReadView, each copied before the next read; with every
  // second line read by Read instead where mixed.
  static std::vector<std::string> ReadAllViews(ZKFL_Channel& c, bool mixed = false) {
    std::vector<std::string> lines;
    std::string_view view;
    ZKST_String line;
    for (;;) {
      if (mixed && lines.size() % 2 == 1) {
        if (!c.Read(ZKST_String(), line)) break;
        lines.push_back(line.Text());
      } else {
        if (!c.ReadView(ZKST_String(), view)) break;
        lines.emplace_back(view);
      }
    }
    return lines;
  }
  // The caller owns the channel. The callbacks are set before the first read because without a
  // conditional callback nothing is skipped.
  ZKFL_File_Channel* OpenFile(const std::string& path) {
    auto* f = new ZKFL_File_Channel();
    f->Input_file(ZKST_String(path));
    f->Set_ifdef(IsDefined);
    f->Set_define(Define);
    return f;
  }

  static inline std::set<std::string> defined_;
  static inline std::vector<std::string> defines_;
  static inline std::string debug_flags_;
};

// Keywords count in either case, and text after the name of a conditional is dropped: "#IFNDEF  X
// rest" gives X. A blank between # and the keyword makes the line ordinary, as does an #if without
// "defined". An #include without quotes is still an include, but with an empty name.
TEST_F(ChannelTest, DirectivesAreClassified) {
  struct Case {
    const char* line;
    zkfl_directive_t result;
    const char* name;
    const char* value;
  } cases[] = {
      {"#ifdef DEBUG", ZKFL_IFDEF, "DEBUG", ""},
      {"  #IFNDEF  X rest", ZKFL_IFNDEF, "X", ""},
      {"#IF DEFINED(DEBUG)", ZKFL_IF_DEFINED, "DEBUG", ""},
      {"#if !defined DEBUG", ZKFL_IF_NOT_DEFINED, "DEBUG", ""},
      {"#if something", ZKFL_ORDINARY, "", ""},
      {"#define LEVEL 2 3", ZKFL_DEFINE, "LEVEL", "2 3"},
      {"#define EMPTY", ZKFL_DEFINE, "EMPTY", ""},
      {"#endif", ZKFL_ENDIF, "", ""},
      {"#include \"util.kbl\"", ZKFL_INCLUDE, "util.kbl", ""},
      {"#include util.kbl", ZKFL_INCLUDE, "", ""},
      {"@@setup;", ZKFL_AT_INCLUDE, "setup", ""},
      {"@sub", ZKFL_AT_INCLUDE, "sub", ""},
      {"# IFDEF X", ZKFL_ORDINARY, "", ""},
      {"#pragma once", ZKFL_ORDINARY, "", ""},
      {"", ZKFL_ORDINARY, "", ""},
      {"plain text", ZKFL_ORDINARY, "", ""},
  };
  ScanProbe probe;
  for (const auto& c : cases) {
    // Fresh strings for each case, so an ordinary line must show empty results and not those of
    // the line before.
    ZKST_String name, value;
    EXPECT_EQ(probe.ScanDirective(ZKST_String(c.line), name, value), c.result) << c.line;
    EXPECT_EQ(name.Text(), c.name) << c.line;
    EXPECT_EQ(value.Text(), c.value) << c.line;
  }
}

// CR LF counts as one line end, so "a\r\nb" gives two lines, while two line feeds in a row give an
// empty line between them. An end after the last line opens no further line, and an empty text
// gives none.
TEST_F(ChannelTest, BufferLinesEndAtLineFeedFormFeedOrCarriageReturn) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\r\nb", {"a", "b"}},
      {"", {}},
      {"x\fy\rz\n", {"x", "y", "z"}},
      {"a  \t\n\nb ", {"a", "", "b"}},
      {"caf\xC3\xA9\n\xE6\x97\xA5", {"caf\xC3\xA9", "\xE6\x97\xA5"}},
  };
  for (const auto& c : cases) {
    ZKFL_Buffer_Channel b{ZKST_String(c.text)};
    EXPECT_EQ(ReadAll(b), c.lines) << c.text;
  }
}

// Directives behind long indentation: the blanks and tabs before them are
// passed in blocks, and the first other byte decides, also a form feed.
TEST_F(ChannelTest, DirectivesBehindLongIndentation) {
  // The widths lie just below, at and above sixteen bytes, so that the first other byte falls at
  // different places in a block.
  const std::string spaces20(20, ' '), tabs17(17, '\t'), mixed(15, ' ');
  const std::string text = spaces20 + "#ifdef NODEBUG\nhidden\n" + tabs17 + "#endif\n" + mixed + "\t\f#define Z 3\n" +
                           std::string(31, ' ') + "x\n" + std::string(16, ' ') + "@\n";
  const std::string file = WriteFile("rules/indent.kbl", text);
  std::unique_ptr<ZKFL_File_Channel> f(OpenFile(file));
  std::vector<std::string> lines;
  ZKST_String line;
  while (f->Read(ZKST_String(), line)) lines.push_back(line.Text());
  // A #define is both carried out and returned as a line, while the #ifdef, its body and the
  // #endif return nothing. The form feed before #define does not keep it from counting, and a lone
  // @ stays text.
  EXPECT_EQ(lines, (std::vector<std::string>{mixed + "\t\f#define Z 3", std::string(31, ' ') + "x",
                                             std::string(16, ' ') + "@"}));
  EXPECT_EQ(defines_, std::vector<std::string>{"Z=3"});
  EXPECT_EQ(f->SkipDepth(), 0);
}

TEST_F(ChannelTest, FileWithEveryDirectiveAndNestedIncludes) {
  // The #ifdef DEBUG inside the skipped block has to be counted although DEBUG is defined;
  // otherwise its #endif would close the outer block and "still hidden" would appear. The second
  // #endif before @sub closes nothing and must leave the depth at 0.
  const std::string main =
      WriteFile("rules/main.kbl",
                "first\n#define X 1\n#ifdef DEBUG\ndebug line\n#endif\n"
                "#ifdef NODEBUG\nhidden\n#define HIDDEN 2\n#ifdef DEBUG\nhidden nested\n#endif\nstill hidden\n#endif\n"
                "#if defined(DEBUG)\nif-defined line\n#endif\n#if !defined DEBUG\nnot shown\n#endif\n"
                "#ifndef NODEBUG\nifndef line\n#endif\n#endif\n"
                "@sub\nafter sub\n#include \"" +
                    path("inc/other.txt") + "\"\nafter other\nlast\n");
  WriteFile("rules/sub.kbl", "in sub\n@@deeper;\nend sub\n");
  WriteFile("rules/deeper.kbl", "in deeper\n");
  WriteFile("inc/other.txt", "in other\n");
  debug_flags_ = "I";
  std::unique_ptr<ZKFL_File_Channel> f(OpenFile(main));
  f->Set_nesting();
  std::vector<std::string> lines;
  std::vector<std::string> files;
  ZKST_String line;
  while (f->Read(ZKST_String(), line)) {
    lines.push_back(line.Text());
    // Current() is the innermost open file, and Line() called on the outer channel gives the line
    // number inside that file. The temporary folder and its slash are cut off the name.
    files.push_back(f->Current()->Open_file().Text().substr(dir().size() + 1) + ":" + std::to_string(f->Line()));
  }
  EXPECT_EQ(lines,
            (std::vector<std::string>{"first", "#define X 1", "debug line", "if-defined line", "ifndef line", "in sub",
                                      "in deeper", "end sub", "after sub", "in other", "after other", "last"}));
  EXPECT_EQ(files, (std::vector<std::string>{"rules/main.kbl:1", "rules/main.kbl:2", "rules/main.kbl:4",
                                             "rules/main.kbl:15", "rules/main.kbl:21", "rules/sub.kbl:1",
                                             "rules/deeper.kbl:1", "rules/sub.kbl:3", "rules/main.kbl:25",
                                             "inc/other.txt:1", "rules/main.kbl:27", "rules/main.kbl:28"}));
  // HIDDEN stands in a skipped block, so its #define never reaches the callback.
  EXPECT_EQ(defines_, std::vector<std::string>{"X=1"});
  EXPECT_EQ(f->SkipDepth(), 0);
  EXPECT_EQ(f->Current(), f.get());
  EXPECT_TRUE(PendingNumbers().empty());
}

TEST_F(ChannelTest, IncludesAreOrdinaryLinesWithoutTheirFlags) {
  const std::string main = WriteFile("m.kbl", "@sub\n#include \"sub.kbl\"\n");
  WriteFile("sub.kbl", "never\n");
  std::unique_ptr<ZKFL_File_Channel> f(OpenFile(main));
  EXPECT_EQ(ReadAll(*f), (std::vector<std::string>{"@sub", "#include \"sub.kbl\""}));
}

TEST_F(ChannelTest, MissingIncludeIsAFileErrorAndReadingGoesOn) {
  const std::string main = WriteFile("rules/main.kbl", "before\n@nothere\nafter\n");
  std::unique_ptr<ZKFL_File_Channel> f(OpenFile(main));
  f->Set_nesting();
  ZKST_String line;
  ASSERT_EQ(f->Read(ZKST_String(), line), 1);
  EXPECT_EQ(line.Text(), "before");
  try {
    // The directive is used up by the failed read and the including file stays current, so the
    // next read goes on with "after" instead of failing again.
    f->Read(ZKST_String(), line);
    ADD_FAILURE() << "missing include read";
  } catch (const ZKEX_FileError& e) {
    EXPECT_EQ(e.Status(), 7029);
  }
  ASSERT_EQ(PendingNumbers(), std::vector<long>{7029});
  // The name is looked up beside the including file and gets its extension: @nothere in
  // rules/main.kbl becomes rules/nothere.kbl.
  EXPECT_EQ(ZKMM_Message::Pending(0)->Insert(0).Text(), path("rules/nothere.kbl"));
  EXPECT_EQ(f->Current(), f.get());
  ASSERT_EQ(f->Read(ZKST_String(), line), 1);
  EXPECT_EQ(line.Text(), "after");
}

TEST_F(ChannelTest, IncludeWithoutQuotesOpensAnEmptyName) {
  const std::string main = WriteFile("m.kbl", "#include sub.kbl\n");
  debug_flags_ = "I";
  std::unique_ptr<ZKFL_File_Channel> f(OpenFile(main));
  ZKST_String line;
  // The unquoted name is not used: the empty one fails to open with 7029.
  EXPECT_THROW(f->Read(ZKST_String(), line), ZKEX_FileError);
  EXPECT_EQ(PendingNumbers(), std::vector<long>{7029});
}

TEST_F(ChannelTest, AFileThatIncludesItselfStopsAtTheDepthLimit) {
  const std::string self = WriteFile("self.kbl", "line\n@self\n");
  std::unique_ptr<ZKFL_File_Channel> f(OpenFile(self));
  f->Set_nesting();
  ZKST_String line;
  long lines = 0;
  try {
    while (f->Read(ZKST_String(), line)) ++lines;
    ADD_FAILURE() << "self include ended";
  } catch (const ZKEX_FileError& e) {
    EXPECT_EQ(e.Status(), 7024);
  }
  // The outer file gives one "line" and so does each include up to the limit, hence the limit plus
  // one. The next @self is refused with 7024.
  EXPECT_EQ(lines, ZKFL_Channel::kMaxIncludeDepth + 1);
  EXPECT_EQ(PendingNumbers(), std::vector<long>{7024});
  // The error closes the whole chain of nested files, so the outermost channel is current again.
  EXPECT_EQ(f->Current(), f.get());
  EXPECT_EQ(line.Text(), "");
}

// Lines of every length from 0 to 300 bytes run across the read buffer's
// edge several times; each ends in LF or CR LF with trailing white space of
// every kind; directives indented by blanks and tabs still count; the last
// line has no line end.
TEST_F(ChannelTest, FileLinesAcrossBufferEdgesWithEveryLineEnd) {
  // Taken in turn by i % 8. The last one holds an x, which is text and must stay, while the
  // ideographic space and the blank after it are cut.
  const char* tails[] = {"", "  ", "\t", "\r", " \r", "\f\v", "\xE3\x80\x80", "x\xE3\x80\x80 "};
  std::string text;
  std::vector<std::string> expect;
  for (int i = 0; i < 3000; ++i) {
    const std::string body = std::to_string(i) + std::string(static_cast<std::size_t>(i % 301), 'a' + i % 26);
    const char* tail = tails[i % 8];
    text += body + tail + "\n";
    expect.push_back(body + (i % 8 == 7 ? "x" : ""));
    // True for 250, 750, 1250, 1750, 2250 and 2750, which makes the six defines counted below.
    if (i % 500 == 250) {
      text += " \t #ifdef NODEBUG\nhidden " + std::to_string(i) + "\n\t#endif  \r\n";
      text += "  #define Y" + std::to_string(i) + " v\r\n";
      expect.push_back("  #define Y" + std::to_string(i) + " v");
    }
  }
  text += "last line without end  ";
  expect.push_back("last line without end");
  // Guards the test itself: in a file that fits into one buffer no line would cross an edge.
  ASSERT_GT(text.size(), 3u * ZKFL_File_Channel::kBufferSize);
  std::unique_ptr<ZKFL_File_Channel> f(OpenFile(WriteFile("edges.txt", text)));
  EXPECT_EQ(ReadAll(*f), expect);
  EXPECT_EQ(defines_.size(), 6u);
  EXPECT_EQ(defines_.front(), "Y250=v");
}

// Trailing white space of any width, also wider than sixteen bytes and
// mixed with ideographic spaces, is cut; control bytes beside '\t' to '\r'
// and bytes above 0x7F are kept.
TEST_F(ChannelTest, TrailingWhiteSpaceOfEveryWidthIsCut) {
  const std::string ideographic = "\xE3\x80\x80";
  // The kept bytes sit close to the white ones: 0x08 and 0x0E are just outside tab to carriage
  // return, 0x1F is just below the blank, and 0x89 is a tab with the top bit set, which a test of
  // the low bits alone would cut. The widths lie around multiples of sixteen.
  const struct {
    std::string line, expect;
  } cases[] = {
      {"word" + std::string(15, ' '), "word"},
      {"word" + std::string(16, ' '), "word"},
      {"word" + std::string(40, '\t'), "word"},
      {std::string(40, ' '), ""},
      {std::string(17, 'x'), std::string(17, 'x')},
      {"abcdefghijklmnop \t\v\f\r", "abcdefghijklmnop"},
      {"value" + std::string(20, ' ') + ideographic + std::string(20, ' '), "value"},
      {"value" + ideographic + std::string(18, ' ') + ideographic, "value"},
      {"keep\x08" + std::string(20, ' '), "keep\x08"},
      {"keep\x0e" + std::string(20, ' '), "keep\x0e"},
      {"keep\x1f" + std::string(20, ' '), "keep\x1f"},
      {"keep\x89" + std::string(20, ' '), "keep\x89"},
      {"keep\xC3\xA9" + std::string(30, '\f'), "keep\xC3\xA9"},
      {"x" + std::string(15, ' ') + "y" + std::string(15, ' '), "x" + std::string(15, ' ') + "y"},
      {"a" + std::string(15, ' '), "a"},
      {"!" + std::string(31, '\r'), "!"},
      {std::string(16, 'z'), std::string(16, 'z')},
  };
  std::string text;
  std::vector<std::string> expect;
  for (int round = 0; round < 2; ++round)  // at different offsets in the buffer
    for (const auto& c : cases) {
      // The second round puts seven letters in front, which moves the white space to another
      // offset. The line of 40 blanks then reads as "ppppppp" and no longer as empty.
      text += std::string(static_cast<std::size_t>(round * 7), 'p') + c.line + "\n";
      expect.push_back(std::string(static_cast<std::size_t>(round * 7), 'p') + c.expect);
    }
  std::unique_ptr<ZKFL_File_Channel> f(OpenFile(WriteFile("tails.txt", text)));
  EXPECT_EQ(ReadAll(*f), expect);
}

// Lines placed on the read buffer's edge: one ending on its last byte, one
// on the first byte after it, a CR LF and a tail of blanks split by it, a
// line across it; then long lines after short ones, cut into pieces of
// whole characters, also where a piece ends on the edge.
TEST_F(ChannelTest, LinesOnTheReadBufferEdgeAndLongLinesAmongShortOnes) {
  const std::size_t edge = ZKFL_File_Channel::kBufferSize;
  const std::string accent = "\xC3\xA9";
  // The offsets place a chosen byte on the edge. "123456789" and its line feed are ten bytes, so
  // starting at edge - 10 the line feed is the buffer's last byte, and one digit more moves it to
  // the next buffer. From edge - 4, "abc" and the CR fill the buffer and the LF follows. From edge
  // - 1024, 1022 letters and the two-byte accent end exactly on the edge, though the piece must
  // end before the accent.
  struct Case {
    const char* name;
    std::size_t before;  // bytes of short lines ("s" and a line feed) first
    std::string lines;
    std::vector<std::string> expect;  // after the short lines
  } cases[] = {
      {"end on the last byte", edge - 10, "123456789\nnext\n", {"123456789", "next"}},
      {"end on the first byte after", edge - 10, "1234567890\nnext\n", {"1234567890", "next"}},
      {"CR LF across", edge - 4, "abc\r\nnext\n", {"abc", "next"}},
      {"blanks across", edge - 16, "xy" + std::string(30, ' ') + "\nnext\n", {"xy", "next"}},
      {"line across", edge - 40, std::string(100, 'q') + "\nnext", {std::string(100, 'q'), "next"}},
      {"long lines",
       4000,
       std::string(1500, 'a') + "\n" + std::string(1022, 'c') + accent + "d\n" + std::string(2100, 'e') + "\nend\n",
       {std::string(1023, 'a'), std::string(477, 'a'), std::string(1022, 'c'), accent + "d", std::string(1023, 'e'),
        std::string(1023, 'e'), std::string(54, 'e'), "end"}},
      {"piece on the edge",
       edge - 1024,
       std::string(1022, 'f') + accent + "g\nnext\n",
       {std::string(1022, 'f'), accent + "g", "next"}},
  };
  for (const auto& c : cases) {
    // A short line takes two bytes, so an odd count could not be met and the case would miss the
    // edge by one.
    ASSERT_EQ(c.before % 2, 0u) << c.name;
    std::string text;
    for (std::size_t i = 0; i < c.before / 2; ++i) text += "s\n";
    text += c.lines;
    std::unique_ptr<ZKFL_File_Channel> f(OpenFile(WriteFile("edge.txt", text)));
    const std::vector<std::string> lines = ReadAll(*f);
    ASSERT_EQ(lines.size(), c.before / 2 + c.expect.size()) << c.name;
    EXPECT_EQ(std::count(lines.begin(), lines.begin() + static_cast<long>(c.before / 2), "s"),
              static_cast<long>(c.before / 2))
        << c.name;
    EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<long>(c.before / 2), lines.end()), c.expect)
        << c.name;
  }
}

// Random files of ordinary, blank, long and directive lines at every offset
// of the buffer's blocks, with indentation and trailing white space of every
// width: what is read equals what each line was made to give, with the
// buffer classed both by the wide and by the narrow vectors.
TEST_F(ChannelTest, RandomLinesReadAsTheyWereMadeWithEitherClassing) {
  // In a file a carriage return or form feed does not end the line, unlike in a buffer channel, so
  // these can be mixed into trailing white space.
  const std::string blanks[] = {" ", "\t", "\r", "\f", "\v", "\xE3\x80\x80"};
  const std::string bodyChars[] = {"a", "Z", "7", " ", "\t", "#", "@", ";", "\xC3\xA9", "\xE6\x97\xA5"};
  // None of these is white space, so the cut must stop right after them. Two are traps for a cut
  // that looks at single bytes: \xD0\x80 ends in the same byte as the ideographic space, and \x89
  // is a tab with the top bit set.
  const std::string lastChars[] = {"x", ";", "\xC3\xA9", "\xD0\x80", "#", "\x89"};
  for (const bool wide : {true, false}) {
    // Switches the way the buffer is classed for channels in general and returns the former
    // choice, which is put back after the seeds.
    const bool before = ZKFL_File_Channel::WideClasses(wide);
    for (unsigned seed = 1; seed <= 3; ++seed) {
      // A fixed seed repeats the same sequence of numbers, and the messages below name it.
      std::mt19937 random(seed);
      const auto pick = [&](unsigned n) { return static_cast<unsigned>(random() % n); };
      // Gives zero to most white characters. With any they come from the whole table, else they
      // are blanks and tabs, the kinds used for indentation.
      const auto white = [&](unsigned most, bool any) {
        std::string w;
        for (unsigned i = pick(most + 1); i > 0; --i) w += any ? blanks[pick(6)] : (pick(2) ? " " : "\t");
        return w;
      };
      const auto body = [&] {
        // Begins with a character that is neither white space nor # or @, so the signs further on
        // cannot turn the line into a directive. At most 299 units of up to three bytes follow,
        // which with 40 bytes of indentation stays below the piece size, so the text is expected
        // back as one line.
        std::string b = pick(3) ? "v" : "\xC3\xA9";
        for (unsigned i = pick(pick(4) ? 90 : 300); i > 0; --i) b += bodyChars[pick(10)];
        return b + lastChars[pick(6)];
      };
      std::string text;
      std::vector<std::string> expect, defines;
      // The larger files take several buffers.
      while (text.size() < (seed == 1 ? 3 : 6) * ZKFL_File_Channel::kBufferSize) {
        const std::string indent = white(pick(8) ? 6 : 40, false);
        switch (pick(10)) {
          case 0:  // white space only
            // However many kinds of white space it holds, the line is returned as one empty line
            // and not left out.
            text += white(30, true) + "\n";
            expect.push_back("");
            break;
          case 1: {  // a skipped block
            text += indent + "#ifdef NODEBUG" + white(3, true) + "\n";
            // These lines get no entry in expect. None of them starts a directive, so the next
            // #endif is the one that closes the block.
            for (unsigned i = pick(3); i > 0; --i) text += body() + "\n";
            text += white(20, false) + "#endif" + white(3, true) + "\n";
            break;
          }
          case 2:  // a block that is read
            text += indent + "#IFDEF DEBUG\n";
            expect.push_back("line in block");
            text += "line in block" + white(20, true) + "\n" + white(40, false) + "#endif\n";
            break;
          case 3: {
            // The number of lines expected so far makes the name unique, because this case adds a
            // line itself.
            const std::string name = "Y" + std::to_string(expect.size());
            text += indent + "#define " + name + " v" + white(4, true) + "\n";
            expect.push_back(indent + "#define " + name + " v");
            defines.push_back(name + "=v");
            break;
          }
          case 4: {  // lines that start like directives but are not
            // OpenFile does not turn on nesting, so a line with @ is plain text here and opens no
            // file.
            const std::string line = indent + (pick(2) ? "@name" : "#other") + body();
            text += line + white(5, true) + "\n";
            expect.push_back(line);
            break;
          }
          case 5: {  // longer than a piece
            const std::size_t size = 1000 + pick(1200);
            text += std::string(size, 'L') + "\n";
            // Splits the line as the channel should: a size of 2199, the largest drawn, gives
            // pieces of 1023, 1023 and 153 bytes, and one up to 1023 stays whole.
            for (std::size_t left = size; left > 0;) {
              const std::size_t piece = left > ZKFL_File_Channel::kPiece ? ZKFL_File_Channel::kPiece : left;
              expect.push_back(std::string(piece, 'L'));
              left -= piece;
            }
            break;
          }
          // Takes the draws 6 to 9, so about four lines in ten are ordinary ones.
          default: {
            const std::string line = indent + body();
            text += line + white(pick(4) ? 3 : 40, true) + "\n";
            expect.push_back(line);
          }
        }
      }
      defines_.clear();
      std::unique_ptr<ZKFL_File_Channel> f(OpenFile(WriteFile("random.txt", text)));
      const std::vector<std::string> lines = ReadAll(*f);
      ASSERT_EQ(lines.size(), expect.size()) << "seed " << seed << (wide ? " wide" : " narrow");
      for (std::size_t i = 0; i < lines.size(); ++i)
        ASSERT_EQ(lines[i], expect[i]) << "line " << i << ", seed " << seed << (wide ? " wide" : " narrow");
      EXPECT_EQ(defines_, defines);
      EXPECT_EQ(f->SkipDepth(), 0);
    }
    ZKFL_File_Channel::WideClasses(before);
  }
}

// A file several buffers long that ends on a buffer's edge, with or
// without a last line end, or that is closed halfway: every line once, the
// end once.
TEST_F(ChannelTest, LargeFilesEndOnABuffersEdgeOrAreClosedHalfway) {
  const std::size_t size = 6 * ZKFL_File_Channel::kBufferSize;
  for (const char* last : {"\n", "z"}) {
    std::string text;
    std::size_t count = 0;
    while (text.size() + 16 <= size) text += "line " + std::to_string(count++) + "   \n";
    // Fills the file to exactly size bytes. With ten bytes left the last line is nine q and a line
    // feed, or nine q and a z that belongs to the line.
    const std::string end = std::string(size - text.size() - 1, 'q') + (*last == 'z' ? "z" : "");
    text += std::string(size - text.size() - 1, 'q') + last;
    ASSERT_EQ(text.size(), size);
    std::unique_ptr<ZKFL_File_Channel> f(OpenFile(WriteFile("edge-ahead.txt", text)));
    const std::vector<std::string> lines = ReadAll(*f);
    // The numbered lines and the filler line. A line feed as the file's very last byte must not
    // add an empty line.
    ASSERT_EQ(lines.size(), count + 1) << last;
    for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(lines[i], "line " + std::to_string(i));
    EXPECT_EQ(lines[count], end);
    ZKST_String line;
    // Asked twice, because the end has to be reported again on a further read.
    EXPECT_EQ(f->Read(ZKST_String(), line), 0);
    EXPECT_EQ(f->Read(ZKST_String(), line), 0);
  }
  std::string big;
  for (int i = 0; big.size() < 10 * ZKFL_File_Channel::kBufferSize; ++i) big += "row " + std::to_string(i) + "\n";
  const std::string file = WriteFile("halfway.txt", big);
  // Closes the file after 0, 9999, 19998, 29997 and 39996 lines: once before any read and then at
  // growing depths.
  for (int lines = 0; lines < 40000; lines += 9999) {
    std::unique_ptr<ZKFL_File_Channel> f(OpenFile(file));
    ZKST_String line;
    for (int i = 0; i < lines; ++i) ASSERT_EQ(f->Read(ZKST_String(), line), 1);
    if (lines > 0) {
      EXPECT_EQ(line.Text(), "row " + std::to_string(lines - 1));
    }
    f->Close();
    // Text that was read ahead into the buffer must not be handed out after Close.
    EXPECT_EQ(f->Read(ZKST_String(), line), 0);
  }
}

TEST_F(ChannelTest, LongLinesArriveInPiecesOfWholeCharacters) {
  const std::string accent = "\xC3\xA9";
  // A piece holds up to 1023 bytes: 1500 letters give 1023 and 477, and exactly 1023 give one
  // piece with no empty one after it. Behind 1022 letters the two-byte accent would be split, so
  // it starts the next piece.
  const std::string file = WriteFile("long.txt", std::string(1500, 'a') + "\n" + std::string(1023, 'b') + "\nnext\n" +
                                                     std::string(1022, 'c') + accent + "d\n");
  std::unique_ptr<ZKFL_File_Channel> f(OpenFile(file));
  EXPECT_EQ(ReadAll(*f),
            (std::vector<std::string>{std::string(1023, 'a'), std::string(477, 'a'), std::string(1023, 'b'), "next",
                                      std::string(1022, 'c'), accent + "d"}));
}

TEST_F(ChannelTest, AnOpenBlockAtTheEndOfAnIncludedFileSkipsTheRestOfTheIncludingFile) {
  // The skip depth goes on from the included file to the including one: the block opened in
  // open.kbl is closed by the #endif in m.kbl, so "skipped" is left out and "shown" is read.
  const std::string main = WriteFile("m.kbl", "one\n@open\nskipped\n#endif\nshown\n");
  WriteFile("open.kbl", "inside\n#ifdef NODEBUG\nhidden\n");
  std::unique_ptr<ZKFL_File_Channel> f(OpenFile(main));
  f->Set_nesting();
  EXPECT_EQ(ReadAll(*f), (std::vector<std::string>{"one", "inside", "shown"}));
  // Another reader starts unskipped.
  const std::string open = path("open.kbl");
  std::unique_ptr<ZKFL_File_Channel> g(OpenFile(open));
  EXPECT_EQ(ReadAll(*g), std::vector<std::string>{"inside"});
  // Nothing closes the block when open.kbl is read by itself, so one level stays open. It belongs
  // to this reader, and the buffer channel below reads freely.
  EXPECT_EQ(g->SkipDepth(), 1);
  ZKFL_Buffer_Channel b{ZKST_String("free")};
  EXPECT_EQ(ReadAll(b), std::vector<std::string>{"free"});
}

TEST_F(ChannelTest, VerifyEchoesEveryBufferLineWithThePrompt) {
  ZKFL_Gui_Channel gui(nullptr, CaptureWrite, CaptureError);
  ZKFL_Buffer_Channel b{ZKST_String("#ifdef NODEF\nskip\n#endif\nshown\n")};
  b.Set_ifdef(IsDefined);
  b.Set_verify();
  EXPECT_EQ(ReadAll(b, "> "), std::vector<std::string>{"shown"});
  // The echo also shows directives and skipped lines, which the reader itself never gets, and the
  // window channel turns line feeds into CR LF.
  EXPECT_EQ(Joined(written_), "> #ifdef NODEF\r\n> skip\r\n> #endif\r\n> shown\r\n");
}

TEST_F(ChannelTest, WithoutAConditionalCallbackNothingIsSkipped) {
  // Both opposite conditions keep their bodies, which a fixed answer of "defined" or "not defined"
  // could not do.
  ZKFL_Buffer_Channel b{ZKST_String("#ifdef X\nkept\n#endif\n#ifndef Y\nalso\n#endif\n")};
  EXPECT_EQ(ReadAll(b), (std::vector<std::string>{"kept", "also"}));
  EXPECT_EQ(b.SkipDepth(), 0);
}

TEST_F(ChannelTest, TheTerminalChannelReadsAndWritesTheConsole) {
  const std::string input = WriteFile("console.txt", "typed  \n" + std::string(1500, 'x') + "\n");
  std::FILE* in = std::fopen(input.c_str(), "r");
  ASSERT_NE(in, nullptr);
  // Descriptor 0 is the file just while the channel is constructed and is then put back. The lines
  // still arrive afterwards, so the channel holds on to the input it found at construction.
  const int saved = ::dup(0);
  ASSERT_GE(saved, 0);
  ::dup2(::fileno(in), 0);
  testing::internal::CaptureStdout();
  auto* tty = new ZKFL_TTY_Channel();
  ::dup2(saved, 0);
  ::close(saved);
  std::fclose(in);
  ZKFL_Buffer_Channel later{ZKST_String("")};
  ZKST_String line;
  std::vector<std::string> lines;
  while (ZKFL_Channel::GetLine(ZKST_String("? "), line)) lines.push_back(line.Text());
  ZKFL_Channel::Write(ZKST_String("out\n"));
  delete tty;
  std::fflush(stdout);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(lines, (std::vector<std::string>{"typed", std::string(1023, 'x'), std::string(477, 'x')}));
  EXPECT_EQ(out, "out\n");  // the prompts go to a terminal only, and the input is a file
  // With the terminal channel gone, the empty buffer channel is left and has no line to give.
  EXPECT_EQ(ZKFL_Channel::GetLine(ZKST_String("? "), line), 0);
}

TEST_F(ChannelTest, TheTerminalChannelPromptsAtATerminal) {
  int master = -1, slave = -1;
  // What is written to the master side arrives at the slave side as typed input, and the slave
  // counts as a terminal, which the file in the test before does not.
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  const std::string typed = "typed\n";
  // Queued before the read, with its line feed: a terminal in its usual mode hands input over by
  // whole lines, so without it the read would wait forever.
  ASSERT_EQ(::write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  const int saved = ::dup(0);
  ::dup2(slave, 0);
  testing::internal::CaptureStdout();
  auto* tty = new ZKFL_TTY_Channel();
  ::dup2(saved, 0);
  ::close(saved);
  ZKST_String line;
  EXPECT_EQ(ZKFL_Channel::GetLine(ZKST_String("? "), line), 1);
  delete tty;
  std::fflush(stdout);
  const std::string out = testing::internal::GetCapturedStdout();
  ::close(slave);
  ::close(master);
  EXPECT_EQ(line.Text(), "typed");
  // The terminal's own echo goes back to the master side, so the prompt stands alone in the
  // captured output.
  EXPECT_EQ(out, "? ");
}

TEST_F(ChannelTest, DebugFlagVSetsVerifyOnNewChannels) {
  debug_flags_ = "V";
  ZKFL_Buffer_Channel b{ZKST_String("x")};
  EXPECT_EQ(b.Verify(), 1);
  // Changed while b is still open; the channel made next takes up the new value.
  debug_flags_ = "";
  ZKFL_Buffer_Channel c{ZKST_String("x")};
  EXPECT_EQ(c.Verify(), 0);
}

TEST_F(ChannelTest, WindowChannelReadsThroughItsCallback) {
  ZKFL_Gui_Channel silent;
  ZKST_String line("unchanged");
  // Without a read callback the channel is at its end from the start.
  EXPECT_EQ(silent.Read(ZKST_String("? "), line), 0);
  static int calls;
  calls = 0;
  ZKFL_Gui_Channel gui(
      [](const ZKST_String& prompt, ZKST_String& out) {
        // The third call throws, and Read turns that into an ordinary end, returning 0 instead of
        // passing the error on.
        if (++calls > 2) throw ZKEX_Error(7023);
        out = prompt.Text() + std::to_string(calls) + "  ";
      },
      nullptr, nullptr);
  gui.Set_verify();
  ASSERT_EQ(gui.Read(ZKST_String("p"), line), 1);
  EXPECT_EQ(line.Text(), "p1");
  EXPECT_EQ(gui.Line(), 1);
  ASSERT_EQ(gui.Read(ZKST_String("p"), line), 1);
  EXPECT_EQ(line.Text(), "p2");
  // Stays at 1 after the second read: this channel does not count up its lines as a file does.
  EXPECT_EQ(gui.Line(), 1);
  EXPECT_EQ(gui.Read(ZKST_String("p"), line), 0);
  EXPECT_TRUE(written_.empty());
}

TEST_F(ChannelTest, OutputGoesToTheOldestChannelThatAcceptsItAndTheRedirectFile) {
  // The oldest channel of the three, but one that takes no output, so the choice passes it over.
  ZKFL_Buffer_Channel first{ZKST_String("")};
  // On the heap so that it can be deleted midway, while the younger channel stays open.
  auto* older = new ZKFL_Gui_Channel(nullptr, CaptureWrite, CaptureError);
  static std::vector<std::string> younger_out;
  younger_out.clear();
  ZKFL_Gui_Channel younger(
      nullptr, [](const ZKST_String& t) { younger_out.push_back(t.Text()); }, nullptr);
  EXPECT_EQ(ZKFL_Channel::IsChannel(), 1);
  ZKFL_Channel::Write(ZKST_String("one\n"));
  const std::string redirect = path("out.txt");
  // From here text goes to the chosen channel and to the file as well. The file keeps plain line
  // feeds, the window channel gets CR LF.
  ZKFL_Channel::Redirect(ZKST_String(redirect), "w");
  ZKFL_Channel::Printf(ZKST_String("%1-%2\n"), ZKST_Arg("two"), ZKST_Arg(2L));
  // The next oldest output channel takes over: "three" goes to younger and the file, "four" after
  // the cancelling to younger alone.
  delete older;
  ZKFL_Channel::Write(ZKST_String("three"));
  ZKFL_Channel::Cancel_redirection();
  ZKFL_Channel::Write(ZKST_String("four"));
  EXPECT_EQ(Joined(written_), "one\r\ntwo-2\r\n");
  EXPECT_EQ(Joined(younger_out), "threefour");
  EXPECT_EQ(ReadFile(redirect), "two-2\nthree");
}

TEST_F(ChannelTest, WithoutOutputChannelsTextGoesToTheRedirectFileOrTheProgressRoute) {
  static std::vector<std::string> logged;
  logged.clear();
  env().printToLog = [](const std::string& line) { logged.push_back(line); };
  ZKFL_Buffer_Channel input{ZKST_String("")};
  // A buffer channel can't take output and does not count; below, a redirect file alone is enough
  // for a 1.
  EXPECT_EQ(ZKFL_Channel::IsChannel(), 0);
  ZKFL_Channel::Write(ZKST_String("dropped\n"));
  // With the progress flags at 0 the text before was dropped. With 4 it reaches the log, without
  // its trailing blank and line feed.
  SetWipFlags(4);
  ZKFL_Channel::Write(ZKST_String("logged \n"));
  const std::string redirect = path("only.txt");
  ZKFL_Channel::Redirect(ZKST_String(redirect), "a");
  EXPECT_EQ(ZKFL_Channel::IsChannel(), 1);
  // The flags are still 4, yet the log gets no second entry: a redirect file takes the place of
  // the progress route.
  ZKFL_Channel::Write(ZKST_String("filed\n"));
  ZKFL_Channel::Cancel_redirection();
  EXPECT_EQ(logged, std::vector<std::string>{"logged"});
  EXPECT_EQ(ReadFile(redirect), "filed\n");
}

TEST_F(ChannelTest, ErrorsWithoutAnOutputChannelGoToStandardError) {
  const std::string redirect = path("err.txt");
  ZKFL_Channel::Redirect(ZKST_String(redirect), "w");
  testing::internal::CaptureStderr();
  // The text goes to standard error and to the redirect file. Once a window channel exists, its
  // error callback takes it instead.
  ZKFL_Channel::Error(ZKST_String("bad thing\n"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "bad thing\n");
  ZKFL_Channel::Cancel_redirection();
  EXPECT_EQ(ReadFile(redirect), "bad thing\n");
  ZKFL_Gui_Channel gui(nullptr, CaptureWrite, CaptureError);
  ZKFL_Channel::Error(ZKST_String("x\ny"));
  EXPECT_EQ(Joined(errors_), "x\r\ny");
}

TEST_F(ChannelTest, TheDumpStreamReplacesTheChannelsForPrintfAndPrintError) {
  static std::vector<std::string> logged;
  logged.clear();
  env().printToLog = [](const std::string& line) { logged.push_back(line); };
  ZKFL_Gui_Channel gui(nullptr, CaptureWrite, CaptureError);
  std::FILE* dump = std::tmpfile();
  // SetDump returns the stream that was set before, here none, so a caller can put it back later.
  EXPECT_EQ(ZKFL_Channel::SetDump(dump), nullptr);
  ZKFL_Channel::Printf(ZKST_String("a%1\n"), ZKST_Arg(1L));
  ZKFL_Channel::PrintError(ZKST_String("e%1\n"), ZKST_Arg("rr"));
  // Print takes no arguments, so the %1 is written as it stands.
  ZKFL_Print().Print(ZKST_String("p%1"));
  EXPECT_EQ(ZKFL_Channel::SetDump(nullptr), dump);
  ZKFL_Channel::Printf(ZKST_String("b\n"));
  // A stream must be repositioned between writing and reading; rewind does this and goes back to
  // the start.
  std::rewind(dump);
  char buf[64] = {};
  const std::size_t n = std::fread(buf, 1, sizeof buf - 1, dump);
  std::fclose(dump);
  EXPECT_EQ(std::string(buf, n), "a1\nerr\np%1");
  EXPECT_EQ(Joined(written_), "b\r\n");
  EXPECT_TRUE(errors_.empty());
  // PrintError sends its text to the log besides the dump stream, while Printf leaves no entry
  // there.
  EXPECT_EQ(logged, std::vector<std::string>{"err\n"});
}

TEST_F(ChannelTest, RedirectRefusesModesThatDoNotWrite) {
  // "wx" is refused although it starts like a writing mode, so more than the first letter is
  // judged.
  for (const char* mode : {"r", "", "wx", "q"}) {
    // Clears the message of the mode before, so that the count of one below belongs to this mode.
    ZKMM_Message::ReleaseLists();
    EXPECT_THROW(ZKFL_Channel::Redirect(ZKST_String(path("x.txt")), mode), ZKEX_FileError) << mode;
    EXPECT_EQ(PendingNumbers().size(), 1u) << mode;
    EXPECT_EQ(ZKFL_Channel::IsChannel(), 0) << mode;
  }
  EXPECT_THROW(ZKFL_Channel::Redirect(ZKST_String(path("no/such/dir/x.txt")), "w"), ZKEX_FileError);
}

TEST_F(ChannelTest, TimingsReportElapsedAndProcessorSeconds) {
  ZKFL_Gui_Channel gui(nullptr, CaptureWrite, CaptureError);
  // ShowStats closes a timing opened by StartStats. With none open it throws, leaves message 7039
  // and writes nothing.
  EXPECT_THROW(ZKFL_Channel::ShowStats(ZKST_String("t")), ZKEX_Error);
  EXPECT_EQ(PendingNumbers(), std::vector<long>{7039});
  EXPECT_TRUE(written_.empty());
  ZKFL_Channel::StartStats(ZKST_String(""));
  ZKFL_Channel::ShowStats(ZKST_String(""));
  EXPECT_TRUE(std::regex_match(Joined(written_), std::regex(R"(Elapsed: \d+\.\d\d   CPU: \d+\.\d\d\r\n)")))
      << Joined(written_);
  written_.clear();
  ZKFL_Channel::StartStats(ZKST_String("Outer"));
  ZKFL_Channel::ShowStats(ZKST_String("Done"));
  EXPECT_TRUE(
      std::regex_match(Joined(written_), std::regex(R"(Outer\r\n\r\nDone\r\nElapsed: \d+\.\d\d   CPU: \d+\.\d\d\r\n)")))
      << Joined(written_);
  // Ten timings can be open at once. The eleventh start throws without taking a place, so ten
  // calls of ShowStats empty the stack and the eleventh throws again.
  for (int i = 0; i < 10; ++i) ZKFL_Channel::StartStats(ZKST_String(""));
  ZKMM_Message::ReleaseLists();
  EXPECT_THROW(ZKFL_Channel::StartStats(ZKST_String("")), ZKEX_Error);
  EXPECT_EQ(PendingNumbers(), std::vector<long>{7039});
  for (int i = 0; i < 10; ++i) ZKFL_Channel::ShowStats(ZKST_String(""));
  EXPECT_THROW(ZKFL_Channel::ShowStats(ZKST_String("")), ZKEX_Error);
}

TEST_F(ChannelTest, FileReadsSendProgressEveryThousandLinesWhenEnabled) {
  SetSetting("FILE_WIP_ENABLED", "1");
  SetWipFlags(1);
  ZKFL_Gui_Channel gui(nullptr, CaptureWrite, CaptureError);
  std::string text;
  for (int i = 1; i <= 2500; ++i) text += "l" + std::to_string(i) + "\n";
  const std::string file = WriteFile("many.txt", text);
  std::unique_ptr<ZKFL_File_Channel> f(OpenFile(file));
  EXPECT_EQ(ZKFL_Channel::WipInterval(), 1000);
  EXPECT_EQ(ReadAll(*f).size(), 2500u);
  // Of 2500 lines the 1000th and the 2000th send a message; the remaining 500 send none at the
  // end.
  EXPECT_EQ(Joined(written_), file + ": line 1000\r\n" + file + ": line 2000\r\n");
  written_.clear();
  SetSetting("FILE_WIP_ENABLED", "0");
  // A second channel on the same file, opened after the setting was changed, must follow the new
  // value.
  std::unique_ptr<ZKFL_File_Channel> g(OpenFile(file));
  EXPECT_EQ(ReadAll(*g).size(), 2500u);
  EXPECT_TRUE(written_.empty());
}

// ReadView takes the lines Read copies, with the same directives, includes,
// progress and line numbers, alone or mixed with Read on one channel.
TEST_F(ChannelTest, ViewsReadTheLinesReadCopies) {
  WriteFile("rules/sub.kbl", "in sub  \n#ifdef NODEBUG\nhidden\n#endif\n@@deeper;\nend sub\n");
  WriteFile("rules/deeper.kbl", "in deeper\n");
  std::string large;
  for (int i = 0; large.size() < 3 * ZKFL_File_Channel::kBufferSize; ++i) {
    large += "line " + std::to_string(i) + (i % 3 ? "  \t\n" : "\n");
    if (i % 50 == 0) large += "#define D" + std::to_string(i) + " " + std::to_string(i) + "\n";
    if (i % 70 == 0) large += "   #ifdef NODEBUG\nskipped " + std::to_string(i) + "\n#endif\n";
    if (i % 90 == 0) large += "#ifdef DEBUG\nshown " + std::to_string(i) + "\xE3\x80\x80\n#endif\n";
    if (i % 400 == 0) large += std::string(1500, 'L') + "\n\n   \n";
    if (i % 777 == 0) large += "@sub\n";
  }
  const std::string file = WriteFile("rules/large.kbl", large);
  SetSetting("FILE_WIP_ENABLED", "1");
  SetWipFlags(1);
  ZKFL_Gui_Channel gui(nullptr, CaptureWrite, CaptureError);
  debug_flags_ = "I";
  const auto open = [&] {
    std::unique_ptr<ZKFL_File_Channel> f(OpenFile(file));
    f->Set_nesting();
    return f;
  };
  written_.clear();
  defines_.clear();
  std::unique_ptr<ZKFL_File_Channel> copies = open();
  const std::vector<std::string> lines = ReadAll(*copies);
  // Copies, because the fixture's own vectors are cleared before the passes with views.
  const std::vector<std::string> progress = written_, defines = defines_;
  const long last = copies->Line();
  // Guards the test itself: the file has to be long enough to yield well over one buffer of lines.
  ASSERT_GT(lines.size(), 10000u);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "in deeper"), lines.end());
  EXPECT_FALSE(progress.empty());
  for (const bool mixed : {false, true}) {
    written_.clear();
    defines_.clear();
    std::unique_ptr<ZKFL_File_Channel> views = open();
    const std::vector<std::string> got = ReadAllViews(*views, mixed);
    ASSERT_EQ(got.size(), lines.size()) << mixed;
    for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], lines[i]) << "line " << i << (mixed ? " mixed" : "");
    EXPECT_EQ(written_, progress) << mixed;
    EXPECT_EQ(defines_, defines) << mixed;
    EXPECT_EQ(views->Line(), last) << mixed;
    // Starts with text, so the check below shows that ReadView empties the view when it reports
    // the end.
    std::string_view view = "left";
    EXPECT_EQ(views->ReadView(ZKST_String(), view), 0);
    EXPECT_TRUE(view.empty());
  }
  // A channel without a file buffer gives its lines as views too.
  ZKFL_Buffer_Channel b{ZKST_String("a  \n#ifdef NODEBUG\nno\n#endif\nb\r\n")};
  b.Set_ifdef(IsDefined);
  EXPECT_EQ(ReadAllViews(b), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
