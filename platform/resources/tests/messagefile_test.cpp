/*
 * Tests message files from two sides: parsing text held in the test, and loading by symbol and
 * language from a resource root. Parsing cases compare whole results or exact error texts, with
 * file and line. Loading cases use a fixture that points an environment variable at the root,
 * either the shared test data or a folder written by the test, and clears the resource caches
 * before and after, since loaded files are otherwise kept between calls.
 */
#include <gtest/gtest.h>

#include "plat/resources.h"
#include "plat/testing/fixture.h"

using plat::res::MessageFile;
using plat::res::ResourceError;

namespace {

class MessageFileTest : public plat::testing::TempEnv {
 protected:
  void SetUp() override {
    // The base is set up first here and torn down last in TearDown, so the steps of this class run
    // while its environment is in place.
    TempEnv::SetUp();
    SetEnv("TAMBER_RESOURCES", RESOURCE_TEST_DATA);
    // A file cached by an earlier test could otherwise be returned in place of a fresh load.
    plat::res::ClearResourceCaches();
  }
  void TearDown() override {
    plat::res::ClearResourceCaches();
    TempEnv::TearDown();
  }
};

// Returns the error message that text gives when parsed under the name T.msg. Text that parses
// gives "(no error)", which matches no expected message, so such a case fails visibly.
std::string ErrorOf(const std::string& text) {
  try {
    MessageFile::Parse(text, "T.msg");
  } catch (const ResourceError& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(MessageFileParse, ReadsNumbersTextsAndEscapes) {
  // The text has a byte-order mark, blank lines, comments and one CR LF ending, none of which may
  // reach the result. It ends without a line feed, in a comment that looks like message 9.
  MessageFile mf = MessageFile::Parse(
      "\xEF\xBB\xBF# comment\n\n   \n7000\tPlain %1 and %2\n"
      "7001\tEsc: \\n|\\t|\\r|\\\\ end\r\n"
      "7002\ttab\tinside\n0007\tleading zeros\n26500\t\n23024\tZK%05d: %s\n# 9\tnot a message",
      "ZKFC_US.msg");
  EXPECT_EQ(mf.file(), "ZKFC_US.msg");
  // Comparing the whole map also catches extra or lost messages. 0007 becomes 7, the second TAB on
  // the 7002 line belongs to the text, and inserts such as %1 and %05d stay as written.
  std::map<uint32_t, std::string> want = {{7000, "Plain %1 and %2"},
                                          {7001, "Esc: \n|\t|\r|\\ end"},
                                          {7002, "tab\tinside"},
                                          {7, "leading zeros"},
                                          {26500, ""},
                                          {23024, "ZK%05d: %s"}};
  EXPECT_EQ(mf.all(), want);
  EXPECT_EQ(mf.Get(7001), "Esc: \n|\t|\r|\\ end");
  // An empty text is still a message, so 26500 must be found, unlike 9, which stands only in a
  // comment.
  ASSERT_NE(mf.Find(26500), nullptr);
  EXPECT_EQ(mf.Find(9), nullptr);
  EXPECT_TRUE(MessageFile::Parse("", "empty.msg").all().empty());
}

TEST(MessageFileParse, MalformedLinesNameFileAndLine) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"1\tok\n1234 no tab\n", "T.msg:2: no tab between the message number and the text"},
      {"12\n", "T.msg:1: no tab between the message number and the text"},
      {"\ttext\n", "T.msg:1: missing message number before the tab"},
      {"12a\ttext\n", "T.msg:1: bad message number \"12a\""},
      {" 12\ttext\n", "T.msg:1: bad message number \" 12\""},
      {"-1\ttext\n", "T.msg:1: bad message number \"-1\""},
      {"4294967296\ttext\n", "T.msg:1: message number 4294967296 out of range"},
      {"99999999999999999999999\tx\n", "T.msg:1: message number 99999999999999999999999 out of range"},
      {"# c\n\n5\tbad \\q escape\n", "T.msg:3: bad escape \\q"},
      {"5\tquote \\\" is not an escape here\n", "T.msg:1: bad escape \\\""},
      {"5\tends in \\\n", "T.msg:1: backslash at the end of the text"},
      {"5\tbell \x07 inside\n", "T.msg:1: control character 0x07 in text (write it as an escape)"},
      {"5\tlone\rcarriage return\n", "T.msg:1: control character 0x0D in text (write it as an escape)"},
      {"1\ta\n2\tb\n\n1\tagain\n", "T.msg:4: duplicate message number 1 (first on line 1)"},
      {"1\tbad \xC3\x28 UTF-8\n", "T.msg:1: invalid UTF-8"},
      {"1\tok\n2\toverlong \xC0\xAF\n", "T.msg:2: invalid UTF-8"},
      {"1\tsurrogate \xED\xA0\x80\n", "T.msg:1: invalid UTF-8"},
      {"1\ttruncated \xE2\x82", "T.msg:1: invalid UTF-8"},
  };
  // The input is streamed so that a failure shows which case it was.
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.text), c.error) << c.text;
}

// Escapes, control characters and UTF-8 are found wherever they sit in a long
// line, not only at its start.
TEST(MessageFileParse, EscapesAndBadBytesAreFoundAtEveryPlaceInALine) {
  // The text scanners step eight bytes at a time. Offsets 0 to 24 put each sequence at every
  // position of a word, across the edge between two words, and in later words.
  for (size_t at = 0; at <= 24; ++at) {
    // Nineteen letters follow, enough for two more words and a tail of three, so the text after
    // the sequence is tested as well.
    const std::string before(at, 'a'), after(19, 'z');
    // An empty error marks a case that must parse. The bytes sit at the limits: 0x1F is the last
    // refused control character, 0x7F is let through, and 0x80 is a continuation byte with no lead
    // byte before it.
    struct Case {
      std::string raw;   // put at the place
      std::string text;  // the message it gives, when no error
      std::string error;
    } cases[] = {
        {"\\n", "\n", ""},
        {"\\\\", "\\", ""},
        {"\t", "\t", ""},
        {"\x7F", "\x7F", ""},
        {"\xC3\xA9", "\xC3\xA9", ""},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", ""},
        {"\x07", "", "T.msg:1: control character 0x07 in text (write it as an escape)"},
        {"\x1F", "", "T.msg:1: control character 0x1F in text (write it as an escape)"},
        {"\\q", "", "T.msg:1: bad escape \\q"},
        {"\xC3\x28", "", "T.msg:1: invalid UTF-8"},
        {"\x80", "", "T.msg:1: invalid UTF-8"},
    };
    for (const Case& c : cases) {
      const std::string line = "1\t" + before + c.raw + after + "\n";
      if (c.error.empty()) {
        EXPECT_EQ(MessageFile::Parse(line, "T.msg").Get(1), before + c.text + after) << at << " " << c.raw;
      } else {
        EXPECT_EQ(ErrorOf(line), c.error) << at << " " << c.raw;
      }
    }
  }
}

TEST_F(MessageFileTest, LoadsTheLanguageFileAndFallsBackToUS) {
  const MessageFile* fr = MessageFile::Load("TST", "FR");
  ASSERT_NE(fr, nullptr);
  EXPECT_EQ(fr->file(), std::string(RESOURCE_TEST_DATA) + "/messages/TST_FR.msg");
  EXPECT_EQ(fr->Get(1000), "Premier message");
  EXPECT_EQ(fr->Find(1001), nullptr);  // the whole file falls back, not single numbers

  const MessageFile* us = MessageFile::Load("TST", "DE");  // no TST_DE.msg
  ASSERT_NE(us, nullptr);
  EXPECT_EQ(us->file(), std::string(RESOURCE_TEST_DATA) + "/messages/TST_US.msg");
  // The same pointer, not just equal content: the fallback and the default language share one
  // cached file.
  EXPECT_EQ(us, MessageFile::Load("TST"));
  EXPECT_EQ(us->Get(1002), "Line one\nLine two\tTabbed \\ done");
  // The top of the accepted number range, UINT32_MAX.
  EXPECT_EQ(us->Get(4294967295u), "The largest number");

  // Symbols that cannot name a file count as missing.
  EXPECT_EQ(MessageFile::Load("TST", "../messages/TST_FR"), us);
  EXPECT_EQ(MessageFile::Load("TST", ""), us);
  EXPECT_EQ(MessageFile::Load("NOPE", "FR"), nullptr);
  // An unusable language falls back to US, but an unusable first symbol has nothing to fall back
  // to, so the result is null.
  EXPECT_EQ(MessageFile::Load("../messages/TST", "US"), nullptr);
  EXPECT_EQ(MessageFile::Load("", "US"), nullptr);

  EXPECT_EQ(plat::res::LookupMessage("TST", 1000, "FR"), "Premier message");
  EXPECT_EQ(plat::res::LookupMessage("TST", 1001, "XX"), "Two inserts: %s and %d");
  // The US file has 1001, but FR has a file of its own without it, so there is no answer. XX has
  // no file, so the same number is found in the US one above.
  EXPECT_EQ(plat::res::LookupMessage("TST", 1001, "FR"), std::nullopt);
  EXPECT_EQ(plat::res::LookupMessage("NOPE", 1), std::nullopt);
}

TEST_F(MessageFileTest, UnknownNumberIsAClearError) {
  const MessageFile* us = MessageFile::Load("TST");
  ASSERT_NE(us, nullptr);
  try {
    us->Get(99999);
    ADD_FAILURE() << "no error";
  } catch (const ResourceError& e) {
    // The error names the file without a line, since the number is missing from the file as a
    // whole.
    EXPECT_EQ(std::string(e.what()), std::string(RESOURCE_TEST_DATA) + "/messages/TST_US.msg: no message number 99999");
  }
}

TEST_F(MessageFileTest, DamagedLanguageFileIsAnErrorNotAFallback) {
  SetEnv("TAMBER_RESOURCES", path("res"));
  // A good US file stands beside the damaged one, so a wrong fallback would succeed and reach
  // ADD_FAILURE.
  WriteFile("res/messages/QVR_US.msg", "14055\tAlready running\n");
  std::string bad = WriteFile("res/messages/QVR_FR.msg", "14055\tok\nbroken line\n");
  try {
    MessageFile::Load("QVR", "FR");
    ADD_FAILURE() << "no error";
  } catch (const ResourceError& e) {
    EXPECT_EQ(std::string(e.what()), bad + ":2: no tab between the message number and the text");
  }
  // The failure is not cached as a missing file.
  EXPECT_THROW(MessageFile::Load("QVR", "FR"), ResourceError);
  // The damaged FR file must not keep the US file of the same symbol from loading.
  EXPECT_EQ(MessageFile::Load("QVR", "US")->Get(14055), "Already running");
}

TEST_F(MessageFileTest, FilesAreCachedUntilTheCachesAreCleared) {
  SetEnv("TAMBER_RESOURCES", path("res"));
  std::string f = WriteFile("res/messages/QVW_US.msg", "10010\tone\n");
  const MessageFile* first = MessageFile::Load("QVW");
  ASSERT_NE(first, nullptr);
  // The file changes on disk, yet the next Load must hand out the same object with its old text.
  WriteFile("res/messages/QVW_US.msg", "10010\ttwo\n");
  EXPECT_EQ(MessageFile::Load("QVW"), first);
  EXPECT_EQ(first->Get(10010), "one");
  plat::res::ClearResourceCaches();
  // After clearing, the file is read again. The test takes a new pointer here and no longer uses
  // first.
  EXPECT_EQ(MessageFile::Load("QVW")->Get(10010), "two");
  // Another root is another file.
  SetEnv("TAMBER_RESOURCES", RESOURCE_TEST_DATA);
  // QVW loaded a moment ago under the other root, so null here shows that a cached file does not
  // answer for a different root.
  EXPECT_EQ(MessageFile::Load("QVW"), nullptr);
}

}  // namespace
