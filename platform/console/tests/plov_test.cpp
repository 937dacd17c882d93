#include "plat/console/plov.h"

#include <gtest/gtest.h>

namespace {

using plat::console::plov::ParseCommands;

TEST(PlovCommands, TheRunBlockSplitsIntoCommands) {
  auto cmds = ParseCommands(
      "run {  allocate channel c1 type disk format 'd:\\b_%U'; \nset command id to '1:2HXK0007';\n"
      "backup incremental level 0\n   ( tablespace 'USERS', 'O''BRIEN' tag 'T1' );\n} \n");
  ASSERT_EQ(cmds.size(), 3u);
  EXPECT_EQ(cmds[0].words,
            (std::vector<std::string>{"allocate", "channel", "c1", "type", "disk", "format", "'d:\\b_%U'"}));
  EXPECT_EQ(cmds[1].text, "set command id to '1:2HXK0007'");
  EXPECT_EQ(cmds[2].words, (std::vector<std::string>{"backup", "incremental", "level", "0", "(", "tablespace",
                                                     "'USERS'", ",", "'O''BRIEN'", "tag", "'T1'", ")"}));
}

TEST(PlovCommands, MalformedFilesAreRefused) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"run { backup full ( database ) }", "line 1: a command is not ended with \";\""},
      {"run { backup ( tablespace 'USERS );\n}", "line 2: a quote is not closed"},
      {"run { recover database;", "the run block is not closed"},
      {"} ", "line 1: \"}\" without \"run {\""},
  };
  for (const Case& c : cases) {
    try {
      ParseCommands(c.text);
      ADD_FAILURE() << c.text;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.error) << c.text;
    }
  }
}

}  // namespace
