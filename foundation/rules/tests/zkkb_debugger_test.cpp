// The source debugger's buffers, breakpoints and host functions, the
// engine's listings and PRINT, and the rule and source traces, run in the
// test process with the listings caught in a dump file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "zkex_exception.h"
#include "zkfl_channel.h"
#include "zkkb_debug.h"
#include "zkkb_engine_fixture.h"
#include "zkkb_runtimeerror.h"

using namespace kbengine;

namespace {

// What the host functions heard.
std::vector<std::string> g_host;

void On_buffer(ZKKB_Debug& b) { g_host.push_back("buffer " + b.Name().Text()); }
void On_line() {
  ZKKB_Debug* b = ZKKB_Engine::m_current_buffer;
  g_host.push_back("line " + std::to_string(b ? b->Current_line() : 0));
}
void On_break(unsigned long line) { g_host.push_back("break " + std::to_string(line)); }
void On_cancel(unsigned long line, int flag) {
  g_host.push_back("cancel " + std::to_string(line) + " " + std::to_string(flag));
}

class Debugger : public EngineEnv {
 protected:
  void SetUp() override {
    settings_["KB_VARIABLE_STACK_SIZE"] = "64";
    settings_["KB_FRAME_STACK_SIZE"] = "8";
    settings_["KB_SOURCE_LIBRARY"] = "";
    settings_["KB_MAXIMUM_DEBUG_BREAKS"] = "3";
    EngineEnv::SetUp();
    // Source files are found from the current folder.
    ASSERT_NE(getcwd(cwd_, sizeof cwd_), nullptr);
    ASSERT_EQ(chdir(dir().c_str()), 0);
    g_host.clear();
    engine_ = std::make_unique<ZKKB_Engine>();
    ZKKB_Engine::Set_buf_cb(&On_buffer);
    ZKKB_Engine::Set_line_cb(&On_line);
    ZKKB_Engine::Set_break_cb(&On_break);
    ZKKB_Engine::Can_break_cb(&On_cancel);
    WriteFile("prog.kvl",
              "procedure twice(n) {\n"
              "  int r = n * 2;\n"
              "  return r;\n"
              "}\n"
              "int x = twice(4);\n");
  }
  void TearDown() override {
    ZKKB_Engine::Set_buf_cb(nullptr);
    ZKKB_Engine::Set_line_cb(nullptr);
    ZKKB_Engine::Set_break_cb(nullptr);
    ZKKB_Engine::Can_break_cb(nullptr);
    engine_.reset();
    EXPECT_EQ(chdir(cwd_), 0);
    EngineEnv::TearDown();
  }
  // Runs the text with the listings caught; the status that ended it (0 when
  // it ran through) and what it printed.
  long Run(const std::string& text, std::string* printed = nullptr) {
    std::FILE* f = std::tmpfile();
    std::FILE* old = ZKFL_Channel::SetDump(f);
    long status = 0;
    ZKMM_Message::Purge();
    try {
      ZKKB_Engine::Execute_buffer(ZKST_String(text));
    } catch (const ZKKBRuntimeError& e) {
      status = e.Status();
    }
    ZKFL_Channel::SetDump(old);
    std::rewind(f);
    std::string out;
    for (int c; (c = std::fgetc(f)) != EOF;) out += static_cast<char>(c);
    std::fclose(f);
    if (printed) *printed = out;
    return status;
  }
  // The pending message of that number (number 0 when there is none).
  static Pending Message(long number) {
    for (long i = ZKMM_Message::Count() - 1; i >= 0; --i) {
      const ZKMM_Message* m = ZKMM_Message::Pending(i);
      if (m->Id() != number) continue;
      Pending p{number, {}};
      for (long k = 0; k < m->InsertCount(); ++k) p.inserts.push_back(m->Insert(static_cast<int>(k)).Text());
      return p;
    }
    return Pending{};
  }
  std::string Printed(const std::string& text) {
    std::string out;
    EXPECT_EQ(Run(text, &out), 0) << text;
    return out;
  }
  std::unique_ptr<ZKKB_Engine> engine_;
  char cwd_[4096] = {};
};

TEST_F(Debugger, BuffersHoldNumberedLinesAndTheHostHearsOfTheCurrentOne) {
  ASSERT_EQ(Run("load_buffer main 'prog';\n"), 0);
  ZKKB_Debug* b = ZKKB_Engine::Find_buffer(ZKST_String("main"));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Line_count(), 5u);
  EXPECT_EQ(std::string(b->Buffer().GetString()).rfind(" [0001]   procedure twice(n) {\r\n [0002]     int r = n * 2;\r\n", 0), 0u);
  EXPECT_EQ(b->Filename(), ZKST_String("prog.kvl"));
  EXPECT_EQ(b->Hash(), ZKST_String("prog.kvl").ComputeHash());
  // Loading does not make it current; the placeholder sits before it.
  EXPECT_EQ(ZKKB_Engine::m_current_buffer, nullptr);
  EXPECT_TRUE(g_host.empty());

  // GOTO shows the buffer at the line, clamped to its last line; without a
  // line at line 1.
  struct Case {
    const char* statement;
    std::vector<std::string> heard;
  };
  const Case cases[] = {
      {"goto main 99999;", {"buffer main", "line 5"}},
      // From now on each statement first takes the marker off ("line 0").
      {"goto 2;", {"line 0", "buffer main", "line 2"}},
      {"goto main;", {"line 0", "buffer main", "line 1"}},
      // Set once: the host hears of it once; again on the same line, nothing.
      {"set break 3;", {"line 0", "break 3"}},
      {"set break main 3;", {"line 0"}},
      {"set break 1;", {"line 0", "break 1"}},
      {"cancel main 3;", {"line 0", "cancel 3 1"}},
      {"cancel 4;", {"line 0"}},
      // Shown again, the buffer brings its breakpoints in their order.
      {"set break 5;\ngoto 4;", {"line 0", "break 5", "line 0", "buffer main", "break 1", "break 5", "line 4"}},
  };
  for (const Case& c : cases) {
    g_host.clear();
    EXPECT_EQ(Run(std::string(c.statement) + "\n"), 0) << c.statement;
    EXPECT_EQ(g_host, c.heard) << c.statement;
  }
  EXPECT_EQ(ZKKB_Engine::m_current_buffer, b);

  // The fourth breakpoint finds no room.
  EXPECT_EQ(Run("set break 2;\n"), 0);
  EXPECT_EQ(Run("set break 4;\n"), 8028);
  EXPECT_EQ(Message(8028), (Pending{8028, {"3"}}));
  EXPECT_EQ(b->Break_count(), 3);

  // Loaded again under its name, the current buffer is replaced: the host
  // shows the placeholder and nothing is current.
  g_host.clear();
  ASSERT_EQ(Run("load_buffer main 'prog';\n"), 0);
  EXPECT_EQ(g_host, (std::vector<std::string>{"line 0", "buffer No Active Source"}));
  EXPECT_EQ(ZKKB_Engine::m_current_buffer, nullptr);
  EXPECT_EQ(ZKKB_Engine::Find_buffer(ZKST_String("main"))->Break_count(), 0);
}

TEST_F(Debugger, MissingBuffersAndFilesAreRefusedAndLeaveNothing) {
  struct Case {
    const char* statement;
    long status;
    const char* insert;
  };
  const Case cases[] = {
      {"set break 10;", 8009, "current"},
      {"goto 3;", 8009, "current"},
      {"cancel nosuch 4;", 8009, "nosuch"},
      {"unload_buffer nosuch;", 8009, "nosuch"},
      {"drop buffers;", 8009, "*"},
      {"load_buffer b 'missing';", 7029, "missing.kvl"},
      // A named buffer that is not there is loaded from the file of that name.
      {"set break absent 2;", 7029, "absent.kvl"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(std::string(c.statement) + "\n"), c.status) << c.statement;
    const Pending p = Message(c.status);
    ASSERT_FALSE(p.inserts.empty()) << c.statement;
    EXPECT_NE(p.inserts.front().find(c.insert), std::string::npos) << c.statement << ": " << p.inserts.front();
    EXPECT_EQ(ZKKB_Engine::Find_buffer(ZKST_String("b")), nullptr);
  }
  // A breakpoint in a buffer named by its file loads it.
  EXPECT_EQ(Run("set break prog 2;\n"), 0);
  ASSERT_NE(ZKKB_Engine::Find_buffer(ZKST_String("prog")), nullptr);
  EXPECT_EQ(ZKKB_Engine::Find_buffer(ZKST_String("prog"))->Is_break(2), 1);
  EXPECT_EQ(Run("load_buffer other 'prog';\nunload_buffer *;\n"), 0);
  EXPECT_EQ(ZKKB_Engine::Find_buffer(ZKST_String("prog")), nullptr);
  EXPECT_EQ(ZKKB_Engine::Find_buffer(ZKST_String("other")), nullptr);
}

TEST_F(Debugger, ABreakpointStopsAPlainEngineOnlyToShowWhereItIs) {
  ASSERT_EQ(Run("set break prog 2;\n"), 0);
  g_host.clear();
  EXPECT_EQ(Run("execute_source_file('prog');\nprintf('%1', x);\n"), 0);
  // Shown with its breakpoints at the line; the next statement takes the marker off.
  EXPECT_EQ(g_host, (std::vector<std::string>{"buffer prog", "break 2", "line 2", "line 0"}));
  // Cancelled, nothing stops; inline DEBUG statements are off afterwards.
  g_host.clear();
  EXPECT_EQ(Run("cancel breaks/all prog;\ndrop rules;\ndrop variables;\nexecute_source_file('prog');\n"), 0);
  // Only the markers taken off before each statement.
  EXPECT_EQ(std::count(g_host.begin(), g_host.end(), "line 0"), static_cast<long>(g_host.size()));
  EXPECT_EQ(ZKKB_Engine::m_ignore_inline_debug, 1);
  EXPECT_EQ(Run("set break/inline;\n"), 0);
  EXPECT_EQ(ZKKB_Engine::m_ignore_inline_debug, 0);
}

TEST_F(Debugger, ShowBuffersAndShowBreaks) {
  EXPECT_EQ(Printed("show buffers;\n"), MessageText(8057) + MessageText(8071));
  ASSERT_EQ(Run("load_buffer one 'prog';\nload_buffer two 'prog';\nset break one 4;\nset break one 2;\ngoto two;\n"), 0);
  EXPECT_EQ(Printed("show buffers;\n"),
            "Source buffers:\n"
            "   one  prog.kvl  (5 lines)\n"
            "   two  prog.kvl  (5 lines)\n"
            "\n"
            "Current buffer: two\n");
  EXPECT_EQ(Printed("show breaks;\n"),
            "Breakpoints of one:\n"
            "   breakpoint at line 4\n"
            "   breakpoint at line 2\n"
            "Breakpoints of two:\n"
            "\n");
}

TEST_F(Debugger, ListingsHaveTheirColumns) {
  ASSERT_EQ(Run("int a_name_of_twenty_eight_xy[3];\n"
                "typedef struct { zk_int_t k; zk_str_t t; } pair_t;\n"
                "pair_t pr;\n"
                "float f;\n"
                "procedure p() { return success; }\n"),
            0);
  const std::string vars = Printed("show variables;\n");
  // Top-level variables here are local to no frame. A name with its
  // dimension of 28 characters or more: the marker follows the two blanks.
  // Members come under their structure, two more blanks in, without a scope.
  EXPECT_NE(vars.find("\n  a_name_of_twenty_eight_xy[3]    zk_int_t                  local\n"), std::string::npos) << vars;
  EXPECT_NE(vars.find("\n  f                               zk_float_t                local\n"), std::string::npos) << vars;
  EXPECT_NE(vars.find("\n  pair_t                        * structure                 local\n    k                             zk_int_t\n    t                             zk_char_t\n  pr                              structure                 local\n    k                             zk_int_t\n    t                             zk_char_t\n"), std::string::npos) << vars;
  EXPECT_NE(vars.find("\n  success                         zk_int_t                  global, permanent\n"), std::string::npos) << vars;
  EXPECT_EQ(vars.rfind(MessageText(8083), 0), 0u);

  const std::string rules = Printed("show rules;\n");
  EXPECT_EQ(rules,
            "Rules and procedures:\n"
            "   p                                        procedure status no_action\n"
            "\n");
  // At the prompt no call runs: the frame index is -1 and there are no frame lines.
  const std::string stack = Printed("show stack;\n");
  EXPECT_EQ(stack.rfind("Call stack:\n   argument stack depth 0, current frame -1\n   next variable identifier ", 0), 0u)
      << stack;
  EXPECT_NE(stack.find("   integer temporaries: 0 of 2 in use\n"
                       "   unsigned temporaries: 0 of 0 in use\n"
                       "   floating temporaries: 0 of 2 in use\n"
                       "   string temporaries: 0 of 2 in use\n"
                       "\n\n"),
            std::string::npos)
      << stack;
  // SHOW ALL: the stack, the rules, the variables, then the packages.
  const std::string all = Printed("show all;\n");
  const size_t s = all.find("Call stack:"), r = all.find("Rules and procedures:"), v = all.find("Variables:"),
               k = all.find(MessageText(8050));
  EXPECT_TRUE(s == 0 && s < r && r < v && v < k) << all;
}

TEST_F(Debugger, PrintShowsNamesElementsAndValues) {
  ASSERT_EQ(Run("float seven = 7.0;\nfloat quarter = 7.25;\nfloat minus = -2.5;\nint arr[3];\narr[2] = 9;\nzk_str_t empty = '';\n"
                "typedef struct { zk_int_t k[2]; zk_str_t t; } rec_t;\nrec_t rec;\nrec.k[0] = 5;\nrec.k[1] = 6;\n"
                "rec.t = 'text';\n"),
            0);
  struct Case {
    const char* statement;
    std::string printed;
  };
  const Case cases[] = {
      {"print seven;", "seven = 7.0\n"},
      {"print quarter;", "quarter = 7.25\n"},
      {"print minus;", "minus = -2.5\n"},
      {"print arr[2];", "arr[2] = 9\n"},
      {"print empty;", "empty = \n"},
      {"print rec;", "rec\n  k[0] = 5\n  k[1] = 6\n  t = text\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Printed(std::string(c.statement) + "\n"), c.printed) << c.statement;
}

TEST_F(Debugger, TheRuleAndSourceTracesFollowTheRun) {
  ASSERT_EQ(Run("procedure leaf() { return 3; }\nprocedure top() { leaf(); }\n"), 0);
  EXPECT_EQ(Printed("set trace;\ntop();\nset notrace;\ntop();\n"),
            "Entering procedure top at frame 0\n"
            "Entering procedure leaf at frame 1\n"
            "Leaving leaf at frame 1 with status 3\n"
            "Leaving top at frame 0 with status no_action\n");
  // The depth line comes with the first traced statement and again only when
  // the depth changed; a statement from no file has no position.
  const std::string traced = Printed("set source_trace;\nint q = 1;\nq = 2;\nset nosource_trace;\n");
  EXPECT_EQ(traced,
            "Argument stack: 0 entries, frame -1\n" + MessageText(8053) + MessageText(8053) + MessageText(8053));
  // Statements of a file move the host's marker.
  g_host.clear();
  EXPECT_EQ(Printed("set source_trace;\nexecute_source_file('prog');\nset nosource_trace;\n").find("Argument stack"), 
            std::string::npos);
  ASSERT_GE(g_host.size(), 2u);
  EXPECT_EQ(g_host.front(), "buffer prog.kvl");
  EXPECT_NE(std::find(g_host.begin(), g_host.end(), "line 2"), g_host.end());
}

TEST_F(Debugger, DumpWritesTheListingsIntoAFile) {
  ASSERT_EQ(Run("int counted = 4;\n"), 0);
  std::FILE* f = std::tmpfile();
  ZKKB_Engine::Dump(f, 0);
  std::rewind(f);
  std::string text;
  for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
  std::fclose(f);
  EXPECT_NE(text.find("Call stack:\n"), std::string::npos);
  EXPECT_NE(text.find("\n  counted                         zk_int_t                  local\n"), std::string::npos)
      << text;
}

}  // namespace
