/*
 * Drives the report writer through whole reports and compares the text it produces, often byte for
 * byte. Many cases go through one helper that builds a writer, lets the case define styles and
 * print, closes the writer and reads the file back. As a rule styles, fields and headers are set
 * up first, then comes Open, then rows and lines. Other cases hold the writer themselves because
 * they look at it before Close, after a failed call or without a file. Some of the later cases
 * compare complete reports with stored golden files.
 */
#include "zkwr_report_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "zkex_exception.h"
#include "zkwr_report_log.h"
#include "zkwr_report_test_support.h"

namespace {

using W = ZKWR_Report_writer;

class ReportTest : public zkwr_test::Test {
 protected:
  // The report text after Close.
  std::string Run(const std::string& name, long length, long width, long spacing, long options,
                  const std::function<void(W&)>& body) {
    // The body has to call Open itself; nothing is opened here. The file is read through
    // Filename() because the given name may lack an extension, as "cont" does, which becomes
    // "cont.lis". If the body throws, Close is skipped and only the writer's destructor runs.
    W w(ZKST_String(Path(name)), length, width, spacing, options);
    body(w);
    w.Close();
    return Read(w.Filename().Text());
  }
  // A line feed ends a line rather than separating two, so "a\nb\n" gives two entries and no empty
  // third one. Empty lines in between are kept, and a form feed stays as text in its line.
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
      size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      out.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    return out;
  }
  // Gives 0 when the call returns normally, so comparing with a message number also proves that it
  // raised. Only ZKEX_Exception and types derived from it are turned into a number; other
  // exceptions reach the test framework.
  static long Status(const std::function<void()>& op) {
    try {
      op();
    } catch (const ZKEX_Exception& e) {
      return e.Status();
    }
    return 0;
  }
};

// A data style of one text field of the given width at the current line.
void TextStyle(W& w, zkwr_style_name_t style, long width, long attributes = 0, long fill = 0, long indent = 0) {
  // Style and field must be defined in this order, since a field in a missing style is an error.
  // Line -1 means the current line, which lets the same style print row after row.
  w.Define_style(style, ZKWR_DATA);
  w.Define_field(style, 1, ZKWR_STRING, -1, 1, width, indent, fill, ZKWR_LEFT, ZKWR_JUST_NONE, attributes);
}

TEST_F(ReportTest, PageGeometryIsClamped) {
  // Length 0 selects 60 and 100 is cut to 66, while 20 stays as given. A width of 200 is cut to
  // 132. Other tests pass length 0 and rely on the 60 lines it gives.
  struct Case {
    long length, width, expect_length, expect_width;
  } cases[] = {{0, 80, 60, 80}, {100, 80, 66, 80}, {20, 200, 20, 132}, {66, 132, 66, 132}};
  for (const auto& c : cases) {
    W w(ZKST_String("x"), c.length, c.width, 0, 0);
    EXPECT_EQ(w.Page_length(), c.expect_length);
    EXPECT_EQ(w.Page_width(), c.expect_width);
    EXPECT_EQ(w.IsOpen(), 0);
    EXPECT_EQ(w.Page_no(), 0);
  }
}

TEST_F(ReportTest, FileNames) {
  const std::string cwd = Path("work");
  ASSERT_EQ(std::system(("mkdir -p " + cwd).c_str()), 0);
  struct Case {
    // An empty name becomes "report.lis", a name without an extension gets ".lis", and one that
    // has an extension is kept. The names are relative, so the test moves into a folder of its own
    // to keep the files out of the starting directory.
    std::string given, expected;
  } cases[] = {{"", "report.lis"}, {"log", "log.lis"}, {"out.txt", "out.txt"}};
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir(cwd.c_str()), 0);
  for (const auto& c : cases) {
    W w(ZKST_String(c.given), 0, 80, 0, 0);
    w.Open();
    w.Writeln(ZKST_String("x"));
    w.Close();
    EXPECT_EQ(w.Filename().Text(), c.expected) << c.given;
    EXPECT_EQ(Read(c.expected), "x\n") << c.given;
  }
  // The working directory belongs to the whole process, so it has to be put back or later tests
  // would run in this test's folder.
  ASSERT_EQ(chdir(old), 0);
}

TEST_F(ReportTest, AppendContinuesAndContentsReplaces) {
  const std::string file = Path("cont.lis");
  WriteFile("cont.lis", "old\n");
  // "cont" resolves to the "cont.lis" written just before, so the option finds existing text to
  // continue.
  Run("cont", 0, 80, 0, W::OPT_APPEND, [](W& w) {
    w.Open();
    w.Writeln(ZKST_String("new"));
  });
  EXPECT_EQ(Read(file), "old\nnew\n");
  // With contents requested as well, the old file is replaced instead of continued: neither "old"
  // nor the first run's text may come before the new report.
  Run("cont", 0, 80, 0, W::OPT_APPEND | W::OPT_CONTENTS, [](W& w) {
    w.Standard_header(7901, 0, ZKST_String(), 0, ZKST_String(), 0, ZKST_String(), 0, ZKST_String(), 0);
    w.Open();
    w.Writeln(ZKST_String("body"));
  });
  const std::string text = Read(file);
  EXPECT_EQ(text.find("old"), std::string::npos);
  EXPECT_NE(text.find("body"), std::string::npos);
}

TEST_F(ReportTest, DataRowsUseLinesOneToFiftyNine) {
  // Length 0 gives a page of 60 lines, and a data row may not take the last one. Of 61 rows, 59
  // fill the first page, and rows 60 and 61 follow the break, which is a form feed and a line
  // feed.
  const std::string text = Run("rows", 0, 40, 0, 0, [](W& w) {
    TextStyle(w, 1, 10);
    w.Open();
    for (int i = 1; i <= 61; ++i) {
      w.Set(1, 1, ZKST_String("row " + std::to_string(i)));
      w.Write(1L);
    }
  });
  const size_t ff = text.find("\f\n");
  ASSERT_NE(ff, std::string::npos);
  const auto page1 = Lines(text.substr(0, ff));
  ASSERT_EQ(page1.size(), 59u);
  EXPECT_EQ(page1.back(), "row 59");
  // The break is two characters long, so the second page starts at ff + 2.
  EXPECT_EQ(Lines(text.substr(ff + 2)), (std::vector<std::string>{"row 60", "row 61"}));

  // An empty line may take line 60; the 61st line opens the next page.
  const std::string blanks = Run("blanks", 0, 40, 0, 0, [](W& w) {
    w.Open();
    for (int i = 0; i < 59; ++i) w.Writeln(ZKST_String("t"));
    w.Blank_line();
    w.Blank_line();
    w.Writeln(ZKST_String("next"));
  });
  EXPECT_EQ(blanks, std::string(59 * 2, ' ').replace(0, 118, [] {
    std::string s;
    for (int i = 0; i < 59; ++i) s += "t\n";
    return s;
  }()) + "\n\f\nnext\n");
}

TEST_F(ReportTest, FieldLinesAndPlacement) {
  const std::string text = Run("lines", 10, 40, 0, 0, [](W& w) {
    // The first justification of a field places the text inside the field, the second places the
    // field on the page. Fields 5 and 6 name column 1 but are moved by the second value.
    w.Define_style(1, ZKWR_DATA);
    w.Define_field(1, 1, ZKWR_STRING, 0, 1, 10, 0, 0, ZKWR_LEFT, ZKWR_JUST_NONE, 0);    // current line
    w.Define_field(1, 2, ZKWR_STRING, 100, 1, 10, 0, 0, ZKWR_LEFT, ZKWR_JUST_NONE, 0);  // last line
    w.Define_field(1, 3, ZKWR_STRING, 5, 1, 10, 0, 0, ZKWR_LEFT, ZKWR_JUST_NONE, 0);    // absolute line 5
    w.Define_field(1, 4, ZKWR_STRING, -1, 12, 6, 0, 0, ZKWR_RIGHT, ZKWR_JUST_NONE, 0);
    w.Define_field(1, 5, ZKWR_STRING, -1, 1, 6, 0, 0, ZKWR_CENTRE, ZKWR_CENTRE, 0);
    w.Define_field(1, 6, ZKWR_STRING, -1, 1, 5, 0, 0, ZKWR_LEFT, ZKWR_RIGHT, 0);
    // The line number is normalised when the field is defined: 0 becomes -1, the current line, and
    // 100 is cut to the page length of 10.
    EXPECT_EQ(w.Find_style(1, 1)->Find_field(1, 1)->Line(), -1);
    EXPECT_EQ(w.Find_style(1, 1)->Find_field(2, 1)->Line(), 10);
    w.Set(1, 1, "now");
    w.Set(1, 2, "bottom");
    w.Set(1, 3, "five");
    w.Set(1, 4, "ab");
    w.Set(1, 5, "mid");
    w.Set(1, 6, "edge");
    w.Open();
    for (int i = 0; i < 6; ++i) w.Writeln(ZKST_String("x"));
    w.Write(1L);  // current line 7: field 3 (line 5) is not printed
  });
  // Rows never use the last line of a page: the field of line 10 opens the next one.
  std::string expected;
  for (int i = 0; i < 6; ++i) expected += "x\n";
  expected += "now" + std::string(12, ' ') + "ab  mid" + std::string(13, ' ') + "edge\n\n\n\f\nbottom\n";
  EXPECT_EQ(text, expected);
}

TEST_F(ReportTest, WrappingAndFillLeaders) {
  // Lines break at a space or after a comma or period, and a word wider than the field is cut at
  // its width. Indent applies from the second line on. With sticky spaces punctuation is
  // preferred: "a b,c d e f g h" at width 6 breaks after "a b," although "a b,c" would fit. A
  // leader follows one space and fills the last line only: "title" becomes "title ----" at width
  // 10, while "title here" already has 10 characters and gets none.
  struct Case {
    const char* text;
    long width, attributes, indent, fill;
    const char* expected;
  } cases[] = {
      {"Intro", 10, 0, 0, '.', "Intro ...."},
      {"Intro ", 10, 0, 0, '.', "Intro ...."},
      {"alpha beta gamma delta", 11, 0, 0, 0, "alpha beta\ngamma delta"},
      {"one,two.three four", 9, 0, 0, 0, "one,two.\nthree\nfour"},
      {"one,two.three four", 9, 0, 2, 0, "one,two.\n  three\n  four"},
      {"alpha beta gamma delta", 11, ZKWR_STICKY_SPACE, 0, 0, "alpha beta\ngamma delta"},
      {"a b,c d e f g h", 6, ZKWR_STICKY_SPACE, 0, 0, "a b,\nc d e\nf g h"},
      {"abcdefghijkl", 5, 0, 0, 0, "abcde\nfghij\nkl"},
      {"line one\nline two is long", 10, 0, 0, 0, "line one\nline two\nis long"},
      {"tab\there\f\r", 20, 0, 0, 0, "tab here"},
      {"wrapped title here", 10, 0, 0, '-', "wrapped\ntitle here"},
      {"wrapped title", 10, 0, 0, '-', "wrapped\ntitle ----"},
  };
  for (const auto& c : cases) {
    const std::string text = Run("wrap", 20, 40, 0, 0, [&](W& w) {
      TextStyle(w, 1, c.width, c.attributes, c.fill, c.indent);
      w.Set(1, 1, c.text);
      w.Open();
      w.Write(1L);
    });
    std::string expected = c.expected;
    expected += '\n';
    EXPECT_EQ(text, expected) << c.text;
  }
}

TEST_F(ReportTest, ColumnHeaderIsAlignedOnItsLastLine) {
  const std::string text = Run("colhdr", 20, 40, 0, W::OPT_COLUMN_HEADER, [](W& w) {
    // The style is never written by hand: opening the first page prints it, because the report was
    // created with the column header option. "Quantity on hand" wraps to two lines at width 8, and
    // the one-line "Item" is set beside the lower one. The underscore attribute adds a rule as
    // wide as the field, 6 and 8 dashes here.
    w.Define_style(1, ZKWR_DEFAULT_COL_HEADER);
    w.Define_field(1, 1, ZKWR_STRING, -1, 1, 6, 0, 0, ZKWR_LEFT, ZKWR_JUST_NONE, ZKWR_UNDERSCORE);
    w.Define_field(1, 2, ZKWR_STRING, -1, 10, 8, 0, 0, ZKWR_RIGHT, ZKWR_JUST_NONE, ZKWR_UNDERSCORE);
    w.Set(1, 1, "Item");
    w.Set(1, 2, "Quantity on hand");
    w.Open();
    w.Writeln(ZKST_String("first"));
  });
  EXPECT_EQ(text,
            "\n         Quantity\n"
            "Item      on hand\n"
            "------   --------\n"
            "first\n");
}

TEST_F(ReportTest, SectionsAndResets) {
  // Prints five rows at levels 0, 1, 1, 0, 1. A new row at level 0 does not restart the counter
  // below it, so the last row is "2.3" unless level 1 is reset just before it, which gives "2.1".
  auto numbers = [&](bool reset) {
    std::vector<std::string> out;
    const std::string text = Run("sect", 0, 40, 0, 0, [&](W& w) {
      w.Define_style(1, ZKWR_DATA);
      w.Define_field(1, 1, ZKWR_SECTION, -1, 1, 10, 0, 0, ZKWR_LEFT, ZKWR_JUST_NONE, 0);
      w.Open();
      int i = 0;
      for (long level : {0, 1, 1, 0, 1}) {
        if (reset && i == 4) w.Reset_level(1);
        w.Set_level(1, 1, level);
        w.Write(1L);
        ++i;
      }
      // Levels outside the counters are accepted without an error. The calls come after the last
      // row, so they cannot change the numbers compared below.
      w.Reset_level(20);
      w.Reset_level(-1);
    });
    for (const auto& l : Lines(text)) out.push_back(l);
    return out;
  };
  EXPECT_EQ(numbers(false), (std::vector<std::string>{"1", "1.1", "1.2", "2", "2.3"}));
  EXPECT_EQ(numbers(true), (std::vector<std::string>{"1", "1.1", "1.2", "2", "2.1"}));
}

TEST_F(ReportTest, PrintfRepeatAndBanner) {
  const std::string text = Run("printf", 20, 30, 0, 0, [](W& w) {
    w.Open();
    // A percent sign that is not followed by a digit stays as text, so "100% of" comes out
    // unchanged. The two line feeds inside the text are counted, which moves the page line from 1
    // to 3.
    w.Printf(ZKST_String("100% of %1\nand %2\n"), ZKST_Arg("rows"), ZKST_Arg(7L));
    EXPECT_EQ(w.Page_line(), 3);
    w.Repeat(ZKST_String("ab"), 3, 1);
    // A banner is framed by an empty line above and below. Its rules are filled up to the page
    // width of 30 including the prefix, and the text is set in by two spaces after the prefix. The
    // second call gives a message number instead of a text, and 7903 is looked up as "Site".
    w.Print_banner(ZKST_String("-- "), ZKST_String("Done"));
    w.Print_banner(ZKST_String(""), 7903L);
  });
  EXPECT_EQ(text,
            "100% of rows\nand 7\nababab\n"
            "\n-- ---------------------------\n--   Done\n-- ---------------------------\n\n"
            "\n------------------------------\n  Site\n------------------------------\n\n");
}

TEST_F(ReportTest, ContinuousReport) {
  // The page length of 5 is passed without a form feed or a second header. HEAD and l1 to l4 take
  // five lines; the empty line and l6 simply follow.
  const std::string text = Run("cont2", 5, 30, 0, W::OPT_CONTINUOUS, [](W& w) {
    w.Define_style(1, ZKWR_PAGE_HEADER);
    w.Define_field(1, 1, ZKWR_STRING, 1, 1, 10, 0, 0, ZKWR_LEFT, ZKWR_JUST_NONE, 0);
    w.Set(1, 1, "HEAD");
    w.Open();
    for (int i = 1; i <= 4; ++i) w.Writeln(ZKST_String("l" + std::to_string(i)));
    w.Blank_line();  // meets the page break and is still written
    w.Writeln(ZKST_String("l6"));
  });
  EXPECT_EQ(text, "HEAD\nl1\nl2\nl3\nl4\n\nl6\n");
}

// Output is gathered and written in blocks: Flush puts everything written so far
// in the file, and lines longer than a block keep their place among the others.
TEST_F(ReportTest, FlushAndLinesLongerThanABlockKeepTheOrder) {
  W w(ZKST_String(Path("blocks")), 0, 132, 0, W::OPT_CONTINUOUS);
  w.Open();
  w.Writeln(ZKST_String("one"));
  w.Writeln(ZKST_String("two"));
  w.Flush();
  // The file is read while the writer is still open, so the two lines can only be there because
  // Flush wrote them.
  EXPECT_EQ(Read(w.Filename().Text()), "one\ntwo\n");
  std::string expected = "one\ntwo\n";
  // Long and short lines alternate so that a long one overtaking gathered text would show up. The
  // 65535 line reaches 65536 characters with its line feed. The letter depends on the size, for
  // example 100 % 26 is 22, giving 'w', which helps to tell the lines apart. They are wider than
  // the page in most cases and still kept whole.
  for (const size_t size : {size_t{70000}, size_t{100}, size_t{65535}, size_t{65536}, size_t{3}, size_t{200000}}) {
    const std::string line(size, static_cast<char>('a' + size % 26));
    w.Writeln(ZKST_String(line));
    expected += line + "\n";
  }
  w.Close();
  EXPECT_EQ(Read(w.Filename().Text()), expected);
}

TEST_F(ReportTest, LongLinesAreWrittenWholeWithAStatus) {
  const std::string text = Run("long", 20, 10, 0, 0, [](W& w) {
    w.Open();
    // Exactly 10 characters fit a page of width 10 and give 0; the eleventh gives 1, but nothing
    // is cut off.
    EXPECT_EQ(w.Writeln(ZKST_String("0123456789")), 0);
    EXPECT_EQ(w.Writeln(ZKST_String("0123456789A")), 1);
    // The first argument is the number of spaces before the text, and it counts towards the width:
    // 2 + 9 is 11 and too wide, 1 + 9 is 10 and fits. Width is counted in characters, since nine
    // of these letters take 18 bytes in UTF-8.
    EXPECT_EQ(w.Write(2, ZKST_String("ééééééééé"), 1), 1);
    EXPECT_EQ(w.Write(1, ZKST_String("ééééééééé"), 1), 0);
  });
  EXPECT_EQ(text, "0123456789\n0123456789A\n  ééééééééé\n ééééééééé\n");
}

TEST_F(ReportTest, LayoutErrors) {
  W w(ZKST_String(Path("err")), 0, 80, 0, 0);
  w.Define_style(1, ZKWR_PAGE_HEADER);
  w.Define_style(2, ZKWR_DATA);
  w.Define_field(2, 4, ZKWR_INT, -1, 1, 4, 0, 0, ZKWR_JUST_NONE, ZKWR_JUST_NONE, 0);
  // A number field defined without a justification for its data is set to the right.
  EXPECT_EQ(w.Find_style(2, 1)->Find_field(4, 1)->Data_just(), ZKWR_RIGHT);
  // Each operation must raise 7058 and leave one pending message whose insert names the style or
  // field with two digits, so 9 appears as "style 09". Style 1 is already a page header, which is
  // why defining style 3 as another one fails.
  struct Case {
    const char* what;
    std::function<void()> op;
    const char* insert;
  } cases[] = {
      {"missing style", [&] { w.Find_style(9, 1); }, "style 09"},
      {"style defined twice", [&] { w.Define_style(2, ZKWR_DATA); }, "style 02"},
      {"second first-page header", [&] { w.Define_style(3, ZKWR_PAGE_HEADER); }, "style 03"},
      {"field defined twice", [&] { w.Define_field(2, 4, ZKWR_INT, -1, 1, 4, 0, 0, ZKWR_LEFT, ZKWR_LEFT, 0); },
       "field 04"},
      {"field in a missing style", [&] { w.Define_field(7, 1, ZKWR_INT, -1, 1, 4, 0, 0, ZKWR_LEFT, ZKWR_LEFT, 0); },
       "style 07"},
      {"set a missing field", [&] { w.Set(2, 5, 1L); }, "field 05"},
      {"delete a missing style", [&] { w.Delete_style(8); }, "style 08"},
      {"subtitle without the header", [&] { w.Set_subtitle(ZKST_String("x")); }, "style 17"},
  };
  for (const auto& c : cases) {
    // Pending messages add up, so the list is emptied first; otherwise the second case would find
    // two of them.
    ZKMM_Message::ReleaseLists();
    EXPECT_EQ(Status(c.op), 7058) << c.what;
    ASSERT_EQ(PendingNumbers(), std::vector<long>{7058}) << c.what;
    EXPECT_EQ(ZKMM_Message::Pending(0)->Insert(0).Text(), c.insert) << c.what;
  }
  // A second argument of 0 asks quietly and gives a null pointer, where 1 raised the error in the
  // table above.
  EXPECT_EQ(w.Find_style(9, 0), nullptr);
  w.Delete_field(2, 4);
  EXPECT_EQ(w.Find_style(2, 1)->Field_count(), 0);
  w.Delete_style(2);
  EXPECT_EQ(w.Find_style(2, 0), nullptr);
}

TEST_F(ReportTest, ContentsWithoutTheStandardHeaderFailsAndKeepsTheBody) {
  {
    // Destroyed without the header: the error stays a pending message.
    W dropped(ZKST_String(Path("dropped")), 0, 80, 0, W::OPT_CONTENTS);
    dropped.Open();
    dropped.Writeln(ZKST_String("text"));
  }
  EXPECT_EQ(PendingNumbers(), std::vector<long>{7058});
  W w(ZKST_String(Path("nohdr")), 0, 80, 0, W::OPT_CONTENTS);
  w.Open();
  w.Writeln(ZKST_String("precious"));
  // Close cannot build the contents without the standard header, and it leaves the writer open.
  // That makes it possible to add the header afterwards and call Close again without losing the
  // text already written.
  EXPECT_EQ(Status([&] { w.Close(); }), 7058);
  EXPECT_EQ(w.IsOpen(), 1);
  w.Standard_header(7901, 0, ZKST_String(), 0, ZKST_String(), 0, ZKST_String(), 0, ZKST_String(), 0);
  w.Close();
  EXPECT_NE(Read(w.Filename().Text()).find("precious"), std::string::npos);
}

TEST_F(ReportTest, FileErrors) {
  W missing(ZKST_String(Path("no/such/dir/r.lis")), 0, 80, 0, 0);
  EXPECT_NE(Status([&] { missing.Open(); }), 0);
  EXPECT_EQ(missing.IsOpen(), 0);

  const std::string device = Path("full.lis");
  // On Linux, opening /dev/full succeeds but writing to it fails with "no space left". The link
  // gives the device a name in the test's folder that already has an extension.
  ASSERT_EQ(symlink("/dev/full", device.c_str()), 0);
  W full(ZKST_String(device), 0, 80, 0, 0);
  full.Open();
  full.Writeln(ZKST_String("first"));  // the page opens; the stream buffers
  long status = 0;
  long line_before = 0;
  try {
    // The error appears only when buffered text is really written, so the loop prints up to 100000
    // lines of 51 bytes, about 5 MB, and expects to be stopped long before the end.
    for (int i = 0; i < 100000; ++i) {
      line_before = full.Page_line();
      full.Writeln(ZKST_String(std::string(50, 'x')));
    }
  } catch (const ZKEX_FileError& e) {
    status = e.Status();
  }
  EXPECT_NE(status, 0);
  // The line whose write failed must not be counted, so the page line is still the value noted
  // just before that call.
  EXPECT_EQ(full.Page_line(), line_before);
  // Formatted text is checked too.
  status = 0;
  try {
    for (int i = 0; i < 100000; ++i) full.Printf(ZKST_String("%1\n"), ZKST_Arg(std::string(50, 'y')));
  } catch (const ZKEX_FileError& e) {
    status = e.Status();
  }
  EXPECT_NE(status, 0);
}

TEST_F(ReportTest, SectionLevelsBeyondTheCountersAreHeldAtTheDeepest) {
  const std::string text = Run("deep", 0, 80, 0, 0, [](W& w) {
    w.Define_style(1, ZKWR_DATA);
    w.Define_field(1, 1, ZKWR_SECTION, -1, 1, 70, 0, 0, ZKWR_LEFT, ZKWR_JUST_NONE, 0);
    w.Open();
    // Level 25 is held at the deepest counter, the twentieth, and the counters above it are still
    // 0, so the number is "0", eighteen times ".0" and ".1". Level -3 is taken as 0 and gives "1".
    for (long level : {25L, -3L}) {
      w.Set_level(1, 1, level);
      w.Write(1L);
    }
  });
  std::string deepest = "0";
  for (int i = 0; i < 18; ++i) deepest += ".0";
  EXPECT_EQ(text, deepest + ".1\n1\n");
}

TEST_F(ReportTest, AppendFile) {
  const std::string part = WriteFile("part.txt", "one   \ntwo\n");
  const std::string text = Run("append", 0, 40, 0, 0, [&](W& w) {
    w.Open();
    w.Writeln(ZKST_String("head"));
    // Into an open report the file goes line by line, and blanks at the end of a line are dropped:
    // "one   " becomes "one".
    w.Append_file(ZKST_String(part));
    w.Writeln(ZKST_String("tail"));
  });
  EXPECT_EQ(text, "head\none\ntwo\ntail\n");
  W closed(ZKST_String(Path("append.lis")), 0, 40, 0, 0);
  closed.Open();
  closed.Close();
  WriteFile("append.lis", "kept\n");
  // After Close the text is added to the end of the file itself and keeps its trailing blanks.
  // "kept" was written after Close, so finding it shows that the file is extended and not
  // replaced.
  closed.Append_file(ZKST_String(part));
  EXPECT_EQ(Read(Path("append.lis")), "kept\none   \ntwo\n");
}

TEST_F(ReportTest, BufferMode) {
  W w(ZKST_String(Path("buf")), 10, 40, 0, W::OPT_CONTENTS);
  // The report goes to memory instead of a file, so this is chosen before Open. The buffer starts
  // with the body and the contents follow it, there are no form feeds, and "buf.lis" is never
  // created.
  w.WriteBuffer(1);
  w.Standard_header(7901, 0, ZKST_String(), 0, ZKST_String(), 0, ZKST_String(), 0, ZKST_String(), 0);
  w.Define_style(1, ZKWR_DATA);
  w.Define_field(1, 1, ZKWR_SECTION, -1, 1, 12, 0, 0, ZKWR_LEFT, ZKWR_JUST_NONE, 0);
  w.Open();
  w.Writeln(ZKST_String("text"));
  w.Blank_line();
  // This Set gives the section its level and its title in one call; the title also becomes the
  // contents entry.
  w.Find_style(1, 1)->Find_field(1, 1)->Set(0L, ZKST_String("Start"));
  w.Write(1L);
  w.Close();
  ZKST_String out;
  w.ReportBuffer(out);
  EXPECT_EQ(out.Text().substr(0, 17), "text\n\n1  Start\n\n\n");
  EXPECT_NE(out.Text().find("\n   1            Start ...........     1\n"), std::string::npos) << out.Text();
  EXPECT_EQ(out.Text().find('\f'), std::string::npos);
  EXPECT_FALSE(std::ifstream(Path("buf.lis")).good());
}

TEST_F(ReportTest, ContentsOverTwoPagesHaveNoPadding) {
  const std::string text = Run("toc2", 20, 60, 0, W::OPT_CONTENTS, [](W& w) {
    w.Standard_header(7901, 0, ZKST_String(), 0, ZKST_String(), 0, ZKST_String(), 0, ZKST_String(), 0);
    w.Define_style(1, ZKWR_DATA);
    w.Define_field(1, 1, ZKWR_SECTION, -1, 1, 8, 0, 0, ZKWR_LEFT, ZKWR_JUST_NONE, 0);
    w.Open();
    for (int i = 0; i < 12; ++i) {
      w.Find_style(1, 1)->Find_field(1, 1)->Set(0L, ZKST_String("Part " + std::to_string(i + 1)));
      w.Write(1L);
    }
  });
  // Contents pages are numbered in roman numerals and the body starts again at 1, so the first
  // "Page 1" marks where the body begins. The line feed in the search text keeps "Page i" from
  // matching "Page ii" below.
  const size_t body = text.find("Page 1\n");
  ASSERT_NE(body, std::string::npos);
  const std::string contents = text.substr(0, body);
  EXPECT_NE(contents.find("Page i\n"), std::string::npos);
  EXPECT_NE(contents.find("Page ii\n"), std::string::npos);
  EXPECT_EQ(contents.find("Page iii"), std::string::npos);
  // Two contents pages: a single form feed and a line feed end them.
  const size_t end = text.rfind('\f', body);
  ASSERT_NE(end, std::string::npos);
  EXPECT_EQ(text[end + 1], '\n');
  EXPECT_NE(text[end - 1], '\f');
}

// ---- golden reports ----
TEST_F(ReportTest, GoldenStyledReport) {
  const std::string text = Run("styled", 14, 40, 0, W::OPT_COLUMN_HEADER, [](W& w) {
    w.Define_style(1, ZKWR_PAGE_HEADER);
    w.Define_field(1, 1, ZKWR_STRING, 1, 1, 20, 0, 0, ZKWR_CENTRE, ZKWR_CENTRE, 0);
    w.Define_field(1, 2, ZKWR_PAGENUMBER, 1, 1, 10, 0, 0, ZKWR_JUST_NONE, ZKWR_RIGHT, 0);
    w.Set(1, 1, "Stock list");
    w.Define_style(5, ZKWR_NEXT_PAGE_HEADER);
    w.Define_field(5, 1, ZKWR_STRING, 1, 1, 20, 0, 0, ZKWR_LEFT, ZKWR_LEFT, 0);
    w.Define_field(5, 2, ZKWR_PAGENUMBER, 1, 1, 10, 0, 0, ZKWR_JUST_NONE, ZKWR_RIGHT, 0);
    w.Set(5, 1, "Stock list (cont.)");
    w.Define_style(2, ZKWR_DEFAULT_COL_HEADER);
    w.Define_field(2, 1, ZKWR_STRING, -1, 1, 18, 0, 0, ZKWR_LEFT, ZKWR_JUST_NONE, ZKWR_UNDERSCORE);
    w.Define_field(2, 2, ZKWR_STRING, -1, 20, 8, 0, 0, ZKWR_RIGHT, ZKWR_JUST_NONE, ZKWR_UNDERSCORE);
    w.Define_field(2, 3, ZKWR_STRING, -1, 30, 10, 0, 0, ZKWR_RIGHT, ZKWR_JUST_NONE, ZKWR_UNDERSCORE);
    w.Set(2, 1, "Item");
    w.Set(2, 2, "Quantity on hand");
    w.Set(2, 3, "Price");
    w.Define_style(3, ZKWR_DATA);
    w.Define_field(3, 1, ZKWR_STRING, -1, 1, 18, 2, 0, ZKWR_LEFT, ZKWR_JUST_NONE, 0);
    w.Define_field(3, 2, ZKWR_INT, -1, 20, 8, 0, 0, ZKWR_JUST_NONE, ZKWR_JUST_NONE, 0);
    w.Define_field(3, 3, ZKWR_FLOAT, -1, 30, 10, 0, 0, ZKWR_JUST_NONE, ZKWR_JUST_NONE, 0);
    w.Open();
    // The rows are chosen for their edges: long names that wrap at 18 columns with an indent of 2,
    // periods inside a name, and a quantity of nine digits in a field of eight.
    const struct {
      const char* item;
      long quantity;
      double price;
    } rows[] = {{"Bolts, hex, zinc plated, M8 x 40", 1200, 0.15},
                {"Washers", 5000, 0.02},
                {"Nuts. Self-locking. M8", 950, 0.09},
                {"Brackets, angle, galvanised steel, 40 mm", 75, 1.2},
                {"Screws", 123456789, 0.01},
                {"Hinges, brass", 40, 3.5},
                {"Rivets", 10000, 0.04}};
    for (const auto& r : rows) {
      w.Set(3, 1, r.item);
      w.Set(3, 2, r.quantity);
      w.Set(3, 3, r.price);
      w.Write(3L);
    }
    w.Blank_line();
    w.Writeln(ZKST_String("End of list."));
  });
  ExpectGolden(text, "styled.lis");
}

TEST_F(ReportTest, GoldenLeadersAndSections) {
  const std::string text = Run("leaders", 0, 50, 1, 0, [](W& w) {
    w.Define_style(1, ZKWR_DATA);
    w.Define_field(1, 1, ZKWR_SECTION, -1, 1, 10, 0, 0, ZKWR_LEFT, ZKWR_JUST_NONE, 0);
    w.Define_field(1, 2, ZKWR_STRING, -1, 24, 20, 0, '.', ZKWR_LEFT, ZKWR_JUST_NONE, 0);
    w.Define_field(1, 3, ZKWR_INT, -1, 45, 6, 0, 0, ZKWR_JUST_NONE, ZKWR_JUST_NONE, 0);
    w.Open();
    const struct {
      // "A longer leader text" is exactly 20 characters, the width of its field, so there is no
      // room for dots. One row has an empty leader text.
      long level;
      const char* title;
      const char* leader;
      long value;
    } rows[] = {{0, "Scope", "Intro", 1},
                {1, "Terms", "Names", 2},
                {1, "Units", "Metric units", 3},
                {2, "Length", "", 4},
                {0, "Method", "A longer leader text", 5},
                {1, "Tools", "Hammer", 6},
                {2, "Care", "Oil", 7}};
    for (const auto& r : rows) {
      // A new main section restarts the levels below it, so "Tools" is 2.1 and "Care" 2.1.1
      // instead of going on from 1.2 and 1.2.1. The first row needs no reset.
      if (r.level == 0 && r.value > 1) {
        w.Reset_level(1);
        w.Reset_level(2);
      }
      w.Find_style(1, 1)->Find_field(1, 1)->Set(r.level, ZKST_String(r.title));
      w.Set(1, 2, r.leader);
      w.Set(1, 3, r.value);
      w.Write(1L);
    }
  });
  ExpectGolden(text, "leaders.lis");
}

TEST_F(ReportTest, GoldenContentsAndBanner) {
  const std::string text = Run("contents", 0, 80, 0, W::OPT_CONTENTS | W::OPT_BANNER, [](W& w) {
    // The header takes message numbers, some paired with a text: 7903 is the label "Site" and
    // stands with "Main depot".
    w.Standard_header(7901, 7902, ZKST_String(), 7903, ZKST_String("Main depot"), 7904, ZKST_String("J. Smith"), 0,
                      ZKST_String(), 0);
    w.Define_style(1, ZKWR_DATA);
    w.Define_field(1, 1, ZKWR_SECTION, -1, 1, 12, 0, 0, ZKWR_LEFT, ZKWR_JUST_NONE, 0);
    w.Open();
    auto section = [&](long level, const char* title) {
      w.Find_style(1, 1)->Find_field(1, 1)->Set(level, ZKST_String(title));
      w.Write(1L);
    };
    section(0, "Overview");
    w.Writeln(ZKST_String("Stock is counted every month."));
    section(1, "Sites");
    // Sixty lines do not fit on the page already begun, so "Totals" falls on a later page than
    // "Overview" and the contents show different page numbers.
    for (int i = 0; i < 60; ++i) w.Writeln(ZKST_String("Site line " + std::to_string(i + 1)));
    section(0, "Totals");
    w.Reset_level(1);
    section(1, "By site");
    w.Writeln(ZKST_String("Main depot: 1200 items."));
  });
  ExpectGolden(text, "contents.lis");
}

TEST_F(ReportTest, GoldenClientLogHeader) {
  const std::string file = Path("zklib.log");
  {
    // The braces matter: with parentheses this line would declare a function that takes a
    // parameter named file.
    ZKWR_ReportLog log{ZKST_String(file)};
    const ZKUT_LogWriter::Pair pairs[3] = {{ZKST_String("Computer"), ZKST_String("host1")},
                                           {ZKST_String("Log file"), ZKST_String("zklib.log")},
                                           {ZKST_String(), ZKST_String()}};
    log.StandardHeader(ZKST_String("Workbench log"), ZKST_String(), ZKST_String("ZK"), pairs, ZKST_String("="));
    log.Open();
    log.Write(ZKST_String());
    log.Write(ZKST_String("Client KRVMGR registered."));
    EXPECT_EQ(log.FileName().Text(), file);
    // Every line reaches the file at once.
    EXPECT_NE(Read(file).find("KRVMGR"), std::string::npos);
    log.Close();
  }
  ExpectGolden(Read(file), "clientlog.lis");
}

TEST_F(ReportTest, CHeaderFramesTheHeader) {
  const std::string text = Run("chdr", 0, 40, 0, W::OPT_CONTINUOUS, [](W& w) {
    w.Set_c_header();
    w.Standard_header(7901, 0, ZKST_String(" *"), 0, ZKST_String(), 0, ZKST_String(), 0, ZKST_String(), 0);
    w.Open();
    w.Writeln(ZKST_String("int x;"));
  });
  const auto lines = Lines(text);
  // Checked first because the lines up to index 5 are read below and the code line must still
  // follow the frame.
  ASSERT_GE(lines.size(), 7u);
  // The frame is a C comment as wide as the page: a slash and 39 stars open it, 39 stars and a
  // slash close it, and the " *" prefix given to the header starts the lines between.
  EXPECT_EQ(lines[0], "/" + std::string(39, '*'));
  EXPECT_EQ(lines[5], std::string(39, '*') + "/");
  for (int i = 1; i < 5; ++i) EXPECT_EQ(lines[i].substr(0, 2), " *") << i;
}

}  // namespace
