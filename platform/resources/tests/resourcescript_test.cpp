/*
 * Runs script texts held in memory through ParseResourceScript and checks the exact error, or the
 * model for a script that is accepted. The name passed beside the text serves as the label at the
 * front of error messages. ErrorOf turns the outcome into a string for the table and nesting
 * tests, while the others call the parser directly. The last test reads the fixture script and
 * damages it systematically, caring about the kind of failure rather than its wording.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "plat/resources.h"

using plat::res::ParseResourceScript;
using plat::res::ResourceError;

namespace {

// Returns the message of the error that stopped the parse, or a fixed marker when the script is
// accepted, so that good and bad scripts fit in one table. An exception of another type passes
// through and fails the calling test.
std::string ErrorOf(const std::string& text) {
  try {
    ParseResourceScript(text, "t.rc");
  } catch (const ResourceError& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(ResourceScriptParse, MalformedScriptsNameFileAndLine) {
  struct Case {
    // A C string, so a script in this table cannot contain a NUL byte; the damaged fixture test
    // covers that.
    const char* text;
    // The complete message, compared for equality, so a change of wording in the parser must be
    // made here as well. File names appear in it after their escapes are decoded: a doubled
    // backslash in the script shows as one.
    const char* error;
  } cases[] = {
      // statements
      {"WIDGET 1\n", "t.rc:1: unknown statement \"WIDGET\""},
      {"dialog 1 0 0 1 1 \"x\"\nEND\n", "t.rc:1: unknown statement \"dialog\""},
      {"42\n", "t.rc:1: expected a statement, found \"42\""},
      {"\"text\"\n", "t.rc:1: expected a statement, found a string"},
      {"END\n", "t.rc:1: END without an open block"},
      {"// only a comment\n\nBITMAP 1\n", "t.rc:3: too few values: expected BITMAP id \"file\""},
      {"BITMAP 1 \"a.bmp\" extra\n", "t.rc:1: unexpected \"extra\": expected BITMAP id \"file\""},
      {"BITMAP x \"a.bmp\"\n", "t.rc:1: expected bitmap id, found \"x\""},
      {"BITMAP -3 \"a.bmp\"\n", "t.rc:1: bitmap id must not be negative"},
      {"BITMAP 1 \"/etc/passwd\"\n", "t.rc:1: file name \"/etc/passwd\" must be relative to the library folder"},
      {"CLIP 1 \"../x.avi\"\n", "t.rc:1: file name \"../x.avi\" must not hold empty, \".\" or \"..\" parts"},
      {"CLIP 1 \"a//b.avi\"\n", "t.rc:1: file name \"a//b.avi\" must not hold empty, \".\" or \"..\" parts"},
      {"CLIP 1 \"a\\\\b.avi\"\n", "t.rc:1: file name \"a\\b.avi\" must use '/' between folders"},
      {"CLIP 1 \"\"\n", "t.rc:1: empty file name"},
      {"BITMAP 1 \"a.bmp\"\nBITMAP 1 \"b.bmp\"\n", "t.rc:2: duplicate bitmap 1 (first on line 1)"},
      // tokens
      {"BITMAP 1 \"open\n", "t.rc:1: unterminated string"},
      {"BITMAP 1 \"a\\qb\"\n", "t.rc:1: bad escape \\q"},
      {"BITMAP 1 \"tab\tinside\"\n", "(no error)"},
      {"BITMAP 1 \"ctl\x01\"\n", "t.rc:1: control character 0x01 in text (write it as an escape)"},
      {"BITMAP 12x \"a\"\n", "t.rc:1: bad number \"12x\""},
      {"BITMAP 2147483648 \"a\"\n", "t.rc:1: number 2147483648 out of range"},
      {"BITMAP 99999999999999999999 \"a\"\n", "t.rc:1: number 99999999999999999999 out of range"},
      {"BITMAP 1 \"a\"\"b\"\n", "t.rc:1: missing blank before '\"'"},
      {"BITMAP 1 @\n", "t.rc:1: unexpected character '@'"},
      {"BITMAP 1 \"\xFF\"\n", "t.rc:1: invalid UTF-8"},
      // dialogs
      {"DIALOG 1 0 0 10 10\n", "t.rc:1: too few values: expected DIALOG id x y w h \"caption\""},
      {"DIALOG 1 0 0 -10 10 \"c\"\n", "t.rc:1: width must be at least 0"},
      {"DIALOG 1 0 0 10 10 caption\n", "t.rc:1: expected caption in quotes, found \"caption\""},
      {"DIALOG 1 0 0 10 10 \"c\"\nCONTROL EDIT 5 0 0 1 1 \"\"\n",
       "t.rc:2: end of file inside DIALOG opened on line 1 (END missing)"},
      {"DIALOG 1 0 0 10 10 \"c\"\nEND\nDIALOG 1 0 0 10 10 \"d\"\nEND\n",
       "t.rc:3: duplicate dialog 1 (first on line 1)"},
      {"DIALOG 1 0 0 10 10 \"c\"\n  CONTROL WIDGET 5 0 0 1 1 \"\"\nEND\n", "t.rc:2: unknown control class \"WIDGET\""},
      {"DIALOG 1 0 0 10 10 \"c\"\n  CONTROL edit 5 0 0 1 1 \"\"\nEND\n", "t.rc:2: unknown control class \"edit\""},
      {"DIALOG 1 0 0 10 10 \"c\"\n  CONTROL EDIT 5 0 0 1 1\nEND\n",
       "t.rc:2: too few values: expected CONTROL class id x y w h \"text\" styles..."},
      {"DIALOG 1 0 0 10 10 \"c\"\n  CONTROL EDIT 5 0 0 1 1 \"\" \"style\"\nEND\n",
       "t.rc:2: expected a style word, found a string"},
      {"DIALOG 1 0 0 10 10 \"c\"\n  CONTROL EDIT 5 0 0 1 1 \"\" WS_TABSTOP|WS_GROUP\nEND\n",
       "t.rc:2: missing blank before '|'"},
      {"DIALOG 1 0 0 10 10 \"c\"\n CONTROL EDIT 5 0 0 1 1 \"\"\n\n CONTROL STATIC 5 0 0 1 1 \"\"\nEND\n",
       "t.rc:4: duplicate control id 5 (first on line 2)"},
      {"DIALOG 1 0 0 10 10 \"c\"\n  FONT 8 \"A\"\n  FONT 9 \"B\"\nEND\n", "t.rc:3: second FONT in DIALOG 1"},
      {"DIALOG 1 0 0 10 10 \"c\"\n  FONT 0 \"A\"\nEND\n", "t.rc:2: font size must be at least 1"},
      {"DIALOG 1 0 0 10 10 \"c\"\n  FONT 8 \"\"\nEND\n", "t.rc:2: empty font name"},
      {"DIALOG 1 0 0 10 10 \"c\"\n  STYLE\nEND\n", "t.rc:2: too few values: expected STYLE words..."},
      {"DIALOG 1 0 0 10 10 \"c\"\n  MENUITEM 1 \"x\"\nEND\n", "t.rc:2: unknown line \"MENUITEM\" in DIALOG 1"},
      {"DIALOG 1 0 0 10 10 \"c\"\nEND now\n", "t.rc:2: unexpected \"now\": expected END"},
      // menus
      {"MENU\n", "t.rc:1: too few values: expected MENU id"},
      {"MENU 1\n  MENUITEM 2 \"a\" BOLD\nEND\n", "t.rc:2: unknown menu flag \"BOLD\""},
      {"MENU 1\n  MENUITEM 2\nEND\n", "t.rc:2: too few values: expected MENUITEM id \"text\" flags..."},
      {"MENU 1\n  MENUITEM \"a\" 2\nEND\n", "t.rc:2: expected menu item id, found a string"},
      {"MENU 1\n  SEPARATOR 3\nEND\n", "t.rc:2: unexpected \"3\": expected SEPARATOR"},
      {"MENU 1\n  POPUP \"a\"\n  END\n", "t.rc:3: end of file inside MENU opened on line 1 (END missing)"},
      {"MENU 1\n  POPUP \"a\"\n", "t.rc:2: end of file inside POPUP opened on line 2 (END missing)"},
      {"MENU 1\n  CONTROL EDIT 1 0 0 1 1 \"\"\nEND\n", "t.rc:2: unknown line \"CONTROL\" in MENU"},
      {"MENU 1\nEND\nMENU 1\nEND\n", "t.rc:3: duplicate menu 1 (first on line 1)"},
      // toolbars
      {"TOOLBAR 1 16\n", "t.rc:1: too few values: expected TOOLBAR id w h"},
      {"TOOLBAR 1 0 15\n", "t.rc:1: button width must be at least 1"},
      {"TOOLBAR 1 16 15\n  5 BUTTON\nEND\n", "t.rc:2: expected a button id, SEPARATOR or END, found \"BUTTON\""},
      {"TOOLBAR 1 16 15\n  -5\nEND\n", "t.rc:2: button id must not be negative"},
      {"TOOLBAR 1 16 15\n  5\n", "t.rc:2: end of file inside TOOLBAR opened on line 1 (END missing)"},
      // string tables
      {"STRINGTABLE\n  5 \"a\"\n  5 \"b\"\nEND\n", "t.rc:3: duplicate string 5 (first on line 2)"},
      {"STRINGTABLE\n  5 \"a\"\nEND\nSTRINGTABLE\n  5 \"b\"\nEND\n", "t.rc:5: duplicate string 5 (first on line 2)"},
      {"STRINGTABLE\n  5\nEND\n", "t.rc:2: too few values: expected id \"text\""},
      {"STRINGTABLE\n  \"a\" 5\nEND\n", "t.rc:2: expected string id, found a string"},
      {"STRINGTABLE 3\nEND\n", "t.rc:1: unexpected \"3\": expected STRINGTABLE"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.text), c.error) << c.text;
}

// The limit counts POPUP blocks inside the MENU: 16 are accepted and the next is refused.
TEST(ResourceScriptParse, MenusNestOnlySoDeep) {
  std::string deep = "MENU 1\n";
  for (int i = 0; i < 16; ++i) deep += "POPUP \"p\"\n";
  std::string ok = deep;
  // One END for each of the 16 popups and one for the MENU itself.
  for (int i = 0; i < 17; ++i) ok += "END\n";
  EXPECT_EQ(ErrorOf(ok), "(no error)");
  deep += "POPUP \"too deep\"\n";
  EXPECT_EQ(ErrorOf(deep), "t.rc:18: menus nested deeper than 16");
}

TEST(ResourceScriptParse, AcceptsCrLfCommentsAndDefaults) {
  // Two slashes inside quotes belong to the caption, while outside they start a comment, even
  // directly after a closing quote where another token would need a blank. The carriage returns
  // must vanish as part of the line ends and not reach the parser as stray characters.
  auto lib = ParseResourceScript(
      "DIALOG 5 1 2 3 4 \"Cap // not a comment\"\r\n"
      "  CONTROL BUTTON 2 0 0 1 1 \"x\"// trailing comment\r\n"
      "END\r\n",
      "crlf.rc");
  // The pointer leads into lib, which therefore has to stay alive for the checks below.
  const auto* d = lib.FindDialog(5);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->caption, "Cap // not a comment");
  // The script has no FONT line, so these are the defaults the parser fills in.
  EXPECT_EQ(d->font, "MS Sans Serif");
  EXPECT_EQ(d->fontSize, 8);
  ASSERT_EQ(d->controls.size(), 1u);
  EXPECT_EQ(d->controls[0].text, "x");
  EXPECT_TRUE(d->controls[0].styles.empty());
  EXPECT_EQ(lib.FindDialog(6), nullptr);
}

// Every prefix and every one-byte change of the fixture script either parses
// or gives an error naming the file: never anything else.
TEST(ResourceScriptParse, DamagedFixtureNeverGivesAnythingButAnError) {
  // Binary mode keeps the bytes as they are on disk, with no translation of line ends.
  std::ifstream f(std::string(RESOURCE_TEST_DATA) + "/testlib/testlib.rc", std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  const std::string good = ss.str();
  // A fixture that is missing or cut short would leave the loops below with little or nothing to
  // test.
  ASSERT_GT(good.size(), 500u);
  int errors = 0;
  // Success and ResourceError are both acceptable; another exception type escapes the lambda and
  // fails the test.
  auto check = [&](const std::string& text) {
    try {
      ParseResourceScript(text, "x.rc");
    } catch (const ResourceError& e) {
      // Searching backwards from position 0 can match only at the start, so this is a prefix test:
      // the message must begin with the file name and a colon.
      EXPECT_EQ(std::string(e.what()).rfind("x.rc:", 0), 0u) << e.what();
      ++errors;
    }
  };
  // Both ends are included: n = 0 gives the empty script and n = good.size() the undamaged one.
  for (size_t n = 0; n <= good.size(); ++n) check(good.substr(0, n));
  // Overwrites one byte at a time with characters that matter to the syntax: a NUL, a line break,
  // a quote, a backslash, a minus sign, a letter, and the lead byte of a two-byte UTF-8 sequence.
  // This makes seven full parses per byte, so the running time grows roughly with the square of
  // the fixture's size.
  for (size_t i = 0; i < good.size(); ++i)
    for (char c : {'\0', '\n', '"', '\\', '-', 'Z', '\xC3'}) {
      // A fresh copy each time, so damage does not add up and a failure comes from a single
      // changed byte.
      std::string bad = good;
      bad[i] = c;
      check(bad);
    }
  // A parser that accepted everything would pass the checks above, so some damage must have been
  // refused.
  EXPECT_GT(errors, 0);
}

}  // namespace
