/*
 * Loads resource libraries by name and compares the data model, or the exact error text, with what
 * the files on disk should give. TAMBER_RESOURCES selects the root folder: the fixture data by
 * default, a temporary folder for tests that write their own files, or unset for the shipped data.
 * Loaded libraries stay in a cache that outlives a single call, so the fixture class clears it
 * around each test. Tests that rewrite files under one library name depend on when that cache is
 * filled and cleared.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "plat/resources.h"
#include "plat/testing/fixture.h"

using namespace plat::res;

namespace {

class ResourceLibraryTest : public plat::testing::TempEnv {
 protected:
  // The cache is cleared after the root is set, so a library cached by an earlier test, perhaps
  // from another root, cannot answer a load in this one.
  void SetUp() override {
    TempEnv::SetUp();
    SetEnv("TAMBER_RESOURCES", RESOURCE_TEST_DATA);
    ClearResourceCaches();
  }
  // Cached libraries are dropped while the test's environment is still in place, before the base
  // class takes it down.
  void TearDown() override {
    ClearResourceCaches();
    TempEnv::TearDown();
  }
};

using Styles = std::vector<std::string>;

// Compares one control with its expected fields. The position and size go into a single vector so
// that a mismatch prints the four numbers together. The styles are compared in order, and line is
// the script line the control stands on.
void ExpectControl(const ControlTemplate& c, const char* cls, int id, int x, int y, int w, int h, const char* text,
                   const Styles& styles, int line) {
  EXPECT_EQ(c.cls, cls);
  EXPECT_EQ(c.id, id);
  EXPECT_EQ((std::vector<int>{c.x, c.y, c.w, c.h}), (std::vector<int>{x, y, w, h})) << id;
  EXPECT_EQ(c.text, text);
  EXPECT_EQ(c.styles, styles);
  EXPECT_EQ(c.line, line);
}

// The expected values mirror the fixture files, so both must change together. The control checks
// include line numbers 7 to 11, so even a blank line added above them in the script fails this
// test. ASSERT is used before a pointer is followed or a vector indexed, EXPECT elsewhere.
TEST_F(ResourceLibraryTest, FixtureLibraryIsReadIntoTheDataModelExactly) {
  const ResourceLibrary* lib = LoadResourceLibrary("testlib");
  ASSERT_NE(lib, nullptr);
  const std::string dir = std::string(RESOURCE_TEST_DATA) + "/testlib";
  EXPECT_EQ(lib->name, "testlib");
  EXPECT_EQ(lib->dir, dir);

  ASSERT_EQ(lib->dialogs.size(), 2u);
  const DialogTemplate* about = lib->FindDialog(7001);
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(about->id, 7001);
  EXPECT_EQ((std::vector<int>{about->x, about->y, about->w, about->h}), (std::vector<int>{0, 0, 220, 120}));
  EXPECT_EQ(about->caption, "About \"Test\"");
  EXPECT_EQ(about->font, "DejaVu Sans");
  EXPECT_EQ(about->fontSize, 9);
  EXPECT_EQ(about->styles, (Styles{"DS_MODALFRAME", "WS_POPUP", "WS_CAPTION"}));
  ASSERT_EQ(about->controls.size(), 5u);
  // The id -1 appears on two controls of this dialog, so it is exempt from the rule that refuses a
  // second control with the same id.
  ExpectControl(about->controls[0], "STATIC", -1, 10, 10, 200, 8, "Version 1.0", {}, 7);
  ExpectControl(about->controls[1], "STATIC", -1, 10, 20, 200, 8, "Line two", {}, 8);
  ExpectControl(about->controls[2], "EDIT", 7067, 10, 32, 150, 12, "", {"ES_AUTOHSCROLL", "WS_TABSTOP"}, 9);
  ExpectControl(about->controls[3], "BUTTON", 1, 60, 100, 50, 14, "&OK", {"BS_DEFPUSHBUTTON", "WS_TABSTOP"}, 10);
  ExpectControl(about->controls[4], "PLACEHOLDER", 7506, 10, 50, 200, 40, "grid", {}, 11);
  // FindControl returns the address of the element inside controls, not a copy, so the pointer is
  // good only while that vector is unchanged.
  EXPECT_EQ(about->FindControl(7067), &about->controls[2]);
  EXPECT_EQ(about->FindControl(7068), nullptr);

  const DialogTemplate* progress = lib->FindDialog(47);
  ASSERT_NE(progress, nullptr);
  // A negative position such as y = -5 is kept as written; a negative width is refused by the
  // script parser.
  EXPECT_EQ((std::vector<int>{progress->x, progress->y, progress->w, progress->h}),
            (std::vector<int>{10, -5, 100, 50}));
  EXPECT_EQ(progress->caption, "Progress");
  EXPECT_EQ(progress->font, "MS Sans Serif");
  EXPECT_EQ(progress->fontSize, 8);
  EXPECT_TRUE(progress->controls.empty());

  ASSERT_EQ(lib->menus.size(), 1u);
  const MenuTemplate* menu = lib->FindMenu(7000);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->id, 7000);
  using K = MenuItem::Kind;
  ASSERT_EQ(menu->items.size(), 2u);
  const MenuItem& file = menu->items[0];
  EXPECT_EQ(file.kind, K::Popup);
  EXPECT_EQ(file.text, "&File");
  // A separator takes a place among the children, so the popup's entries are item, separator,
  // nested popup, item, and the last one has index 3.
  ASSERT_EQ(file.children.size(), 4u);
  EXPECT_EQ(file.children[0].kind, K::Item);
  EXPECT_EQ(file.children[0].id, 57600);
  EXPECT_EQ(file.children[0].text, "&New\tCtrl+N");
  EXPECT_EQ(file.children[1].kind, K::Separator);
  const MenuItem& recent = file.children[2];
  EXPECT_EQ(recent.kind, K::Popup);
  EXPECT_EQ(recent.text, "&Recent");
  ASSERT_EQ(recent.children.size(), 1u);
  EXPECT_EQ(recent.children[0].id, 57616);
  EXPECT_EQ(recent.children[0].text, "1 file");
  EXPECT_EQ(recent.children[0].flags, (Styles{"GRAYED"}));
  EXPECT_EQ(file.children[3].id, 57665);
  EXPECT_EQ(file.children[3].text, "E&xit");
  EXPECT_TRUE(file.children[3].flags.empty());
  EXPECT_EQ(menu->items[1].kind, K::Item);
  EXPECT_EQ(menu->items[1].id, 40110);
  EXPECT_EQ(menu->items[1].flags, (Styles{"CHECKED"}));

  ASSERT_EQ(lib->toolbars.size(), 1u);
  const ToolbarTemplate* tb = lib->FindToolbar(7394);
  ASSERT_NE(tb, nullptr);
  EXPECT_EQ(tb->w, 16);
  EXPECT_EQ(tb->h, 15);
  // The two neighbouring zeros stay two entries, neither merged nor dropped, which keeps the later
  // button at index 5.
  EXPECT_EQ(tb->buttons, (std::vector<int>{57635, 57634, 57637, 0, 0, 57664}));

  // The map is keyed by id, so the order in the files does not matter, and comparing the whole map
  // also catches an unexpected extra string. The texts are in decoded form: string 100 holds a
  // real tab, one quote and one backslash.
  std::map<int, std::string> strings = {{35, "qvr.Document"},
                                        {100, "Tab\there, quote \" and backslash \\"},
                                        {101, "Ü and ß stay UTF-8"},
                                        {30010, "Job %s submitted"},
                                        {30011, "Second"}};
  EXPECT_EQ(lib->AllStrings(), strings);
  ASSERT_NE(lib->FindString(30010), nullptr);
  EXPECT_EQ(lib->FindString(36), nullptr);
  // The model stores the file's path with the library folder in front, although scripts must give
  // names relative to that folder.
  EXPECT_EQ(lib->bitmaps, (std::map<int, std::string>{{7395, dir + "/bitmaps/allocate.bmp"}}));
  EXPECT_EQ(lib->clips, (std::map<int, std::string>{{55, dir + "/clips/backup.avi"}}));

  EXPECT_EQ(LoadResourceLibrary("testlib"), lib);  // cached
}

// An absent library and an unusable name both give null and no exception. "testlib/" would reach
// the existing fixture folder if it were simply joined to the root, so names have to be judged by
// their form as well.
TEST_F(ResourceLibraryTest, MissingOrUnusableNamesGiveNoLibrary) {
  EXPECT_EQ(LoadResourceLibrary("ZKFCXX"), nullptr);
  for (const char* bad : {"", ".", "..", "../data/testlib", "testlib/", "/tmp", "test lib"})
    EXPECT_EQ(LoadResourceLibrary(bad), nullptr) << bad;
}

TEST_F(ResourceLibraryTest, StringsFileAloneAndCollisionsBetweenTheTwoFiles) {
  // Replaces the root chosen in SetUp. Nothing has been loaded yet in this test, so no cached
  // library from the fixture root can interfere.
  SetEnv("TAMBER_RESOURCES", path("res"));
  WriteFile("res/ZKFCUS/strings.msg", "7136\tSetting %1 missing\n");
  const ResourceLibrary* zk = LoadResourceLibrary("ZKFCUS");
  ASSERT_NE(zk, nullptr);
  EXPECT_EQ(zk->AllStrings(), (std::map<int, std::string>{{7136, "Setting %1 missing"}}));
  EXPECT_TRUE(zk->dialogs.empty());

  // The file is there to make the folder exist. A folder with neither a script nor a strings file
  // is an empty library, not a missing one.
  WriteFile("res/empty/.keep", "");
  const ResourceLibrary* empty = LoadResourceLibrary("empty");
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->AllStrings().empty());

  std::string rc = WriteFile("res/qvrr/qvrr.rc", "STRINGTABLE\n  35 \"qvr.Document\"\nEND\n");
  std::string msg = WriteFile("res/qvrr/strings.msg", "# more\n100\tx\n35\tagain\n");
  try {
    LoadResourceLibrary("qvrr");
    // Without this, a load that wrongly succeeds would skip the catch block and let the test pass.
    ADD_FAILURE() << "no error";
  } catch (const ResourceError& e) {
    EXPECT_EQ(std::string(e.what()), msg + ":3: string 35 is also defined in " + rc);
  }
  // The loads of "qvrr" from here on see the rewritten files without a cache clear, so a load that
  // throws must leave nothing cached. 2147483648 is one more than a 32-bit int can hold.
  WriteFile("res/qvrr/strings.msg", "2147483648\tx\n");
  EXPECT_THROW(LoadResourceLibrary("qvrr"), ResourceError);
  WriteFile("res/qvrr/strings.msg", "5\tx\n5\ty\n");
  try {
    LoadResourceLibrary("qvrr");
    ADD_FAILURE() << "no error";
  } catch (const ResourceError& e) {
    EXPECT_EQ(std::string(e.what()), msg + ":2: duplicate message number 5 (first on line 1)");
  }
  WriteFile("res/qvrr/strings.msg", "");
  WriteFile("res/qvrr/qvrr.rc", "DIALOG 1 0 0 1 1 \"x\"\n");
  try {
    LoadResourceLibrary("qvrr");
    ADD_FAILURE() << "no error";
  } catch (const ResourceError& e) {
    EXPECT_EQ(std::string(e.what()), rc + ":1: end of file inside DIALOG opened on line 1 (END missing)");
  }
}

// strings.msg is checked whole when the library loads and its texts decoded
// when asked for: the same texts and the same first error either way.
TEST_F(ResourceLibraryTest, StringsFileTextsAndItsFirstErrorWhateverTheOrder) {
  SetEnv("TAMBER_RESOURCES", path("res"));
  struct Case {
    const char* file;
    std::map<int, std::string> strings;  // when it loads
    const char* error;                   // else the error after "<file>:"
  };
  const Case cases[] = {
      {"9\tnine\n3\tthree \\t tab\n\n# note\n5\t\\n\\r\\\\ and\ttab\n1\t\n",
       {{1, ""}, {3, "three \t tab"}, {5, "\n\r\\ and\ttab"}, {9, "nine"}},
       nullptr},
      {"\xEF\xBB\xBF" "7\tseven, a text of more than eight bytes\r\n8\t\xC3\x9C\r\n", {{7, "seven, a text of more than eight bytes"}, {8, "\xC3\x9C"}}, nullptr},
      {"4\tx\n2\ty\n4\tz\n", {}, "3: duplicate message number 4 (first on line 1)"},
      {"4\tx\n6\ty\n6\tz\n", {}, "3: duplicate message number 6 (first on line 2)"},
      {"4\tx\n2\tbad \\q\n2\ty\n", {}, "2: bad escape \\q"},
      {"5\tx\n3\ty\n5\tz\n1\tbad \\q\n", {}, "3: duplicate message number 5 (first on line 1)"},
      {"5\tx\n3\tbad \\q\n5\tz\n", {}, "2: bad escape \\q"},
      {"2\ta\n1\tb\n2\tc\n2\td\n", {}, "3: duplicate message number 2 (first on line 1)"},
      {"9\ta\n1\tb\n1\tc\n9\td\n", {}, "3: duplicate message number 1 (first on line 2)"},
      {"1\tx\n2\tends in \\\n", {}, "2: backslash at the end of the text"},
      {"1\tx\n2\tbell \x07 here\n", {}, "2: control character 0x07 in text (write it as an escape)"},
      {"1\tx\n3000000000\ty\n", {}, "2: string id 3000000000 out of range"},
      {"1\tx\nseven\ty\n", {}, "2: bad message number \"seven\""},
      {"1\tx\n2 y\n", {}, "2: no tab between the message number and the text"},
      {"1\tx\n2\t\xC3(\n", {}, "2: invalid UTF-8"},
  };
  for (const Case& c : cases) {
    // The cases reuse the library name "more", so without this a case after a successful load
    // would get the earlier library back.
    ClearResourceCaches();
    const std::string msg = WriteFile("res/more/strings.msg", c.file);
    if (!c.error) {
      const ResourceLibrary* lib = LoadResourceLibrary("more");
      ASSERT_NE(lib, nullptr) << c.file;
      EXPECT_EQ(lib->AllStrings(), c.strings) << c.file;
      for (const auto& [id, text] : c.strings) {
        const std::string* s = lib->FindString(id);
        ASSERT_NE(s, nullptr) << id;
        EXPECT_EQ(*s, text);
        EXPECT_EQ(lib->FindString(id), s);  // decoded once, then the same text
      }
      // Neither good case defines 2 or 10. In the first, 2 falls in the gap between 1 and 3 and 10
      // lies past the highest id, 9.
      EXPECT_EQ(lib->FindString(2), nullptr);
      EXPECT_EQ(lib->FindString(10), nullptr);
      continue;
    }
    try {
      LoadResourceLibrary("more");
      ADD_FAILURE() << "no error for " << c.file;
    } catch (const ResourceError& e) {
      EXPECT_EQ(std::string(e.what()), msg + ":" + c.error);
    }
  }
}

TEST_F(ResourceLibraryTest, RootComesFromTheEnvironment) {
  EXPECT_EQ(ResourceRoot(), RESOURCE_TEST_DATA);
  // The second call must notice the change, so the root cannot be fixed at first use. With the
  // variable unset there is still a non-empty fallback.
  UnsetEnv("TAMBER_RESOURCES");
  EXPECT_FALSE(ResourceRoot().empty());
  EXPECT_NE(ResourceRoot(), RESOURCE_TEST_DATA);
}

}  // namespace

namespace {

// The data files shipped in the resource root all parse.
TEST_F(ResourceLibraryTest, EveryShippedLibraryAndMessageFileParses) {
  UnsetEnv("TAMBER_RESOURCES");
  namespace fs = std::filesystem;
  const fs::path root = ResourceRoot();
  int checked = 0;
  for (const auto& entry : fs::directory_iterator(root)) {
    std::string name = entry.path().filename().string();
    if (!entry.is_directory() || name == "include" || name == "src" || name == "tests") continue;
    if (name == "messages") {
      for (const auto& f : fs::directory_iterator(entry.path())) {
        if (f.path().extension() != ".msg") continue;
        std::string stem = f.path().stem().string();
        // Splitting at the last underscore lets the first part contain underscores itself:
        // "A_B_US" gives "A_B" and "US".
        size_t us = stem.rfind('_');
        // This has to stop the test: npos + 1 wraps to 0, so the whole stem would be passed as
        // both parts.
        ASSERT_NE(us, std::string::npos) << f.path() << " is not named <CODE>_<SYM>.msg";
        const MessageFile* mf = nullptr;
        EXPECT_NO_THROW(mf = MessageFile::Load(stem.substr(0, us), stem.substr(us + 1))) << f.path();
        EXPECT_NE(mf, nullptr) << f.path();
        ++checked;
      }
      continue;
    }
    // Starting from null makes a load that throws fail the check below too, while the loop goes on
    // to the remaining folders.
    const ResourceLibrary* lib = nullptr;
    EXPECT_NO_THROW(lib = LoadResourceLibrary(name)) << name;
    EXPECT_NE(lib, nullptr) << name;
    ++checked;
  }
  // Guards against an empty root, where the loop would check nothing and the test would pass.
  EXPECT_GT(checked, 0);
}

}  // namespace
