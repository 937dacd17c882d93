// The front ends: the debugger's source buffer, the window engine's host
// functions and channel, and the debugger prompt of both engines.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "zkex_exception.h"
#include "zkkb_debug.h"
#include "zkkb_engine_fixture.h"
#include "zkkb_link.h"

using namespace kbengine;

namespace {

// ---- the source buffer ----

class Buffer : public EngineEnv {};

std::vector<unsigned long> Breaks(const ZKKB_Debug& b) {
  std::vector<unsigned long> out;
  for (long i = 0; i < b.Break_count(); ++i) out.push_back(b.Break_line(i));
  return out;
}

TEST_F(Buffer, RoomForBreakpointsComesFromTheSetting) {
  struct Case {
    const char* setting;
    long room;
  };
  for (const Case c : {Case{"0", 10}, Case{"-4", 10}, Case{"3", 3}, Case{"25", 25}}) {
    settings_["KB_MAXIMUM_DEBUG_BREAKS"] = c.setting;
    WriteSettings();
    ZKKB_Debug b;
    EXPECT_EQ(b.Max_breaks(), c.room) << c.setting;
    EXPECT_EQ(b.Break_count(), 0);
    EXPECT_EQ(b.Line_count(), 0u);
    EXPECT_EQ(b.Current_line(), 0u);
    EXPECT_EQ(b.Hash(), 0u);
    EXPECT_FALSE(b.Name().IsNotEmpty());
    EXPECT_FALSE(b.Filename().IsNotEmpty());
    EXPECT_EQ(b.Buffer(), CString());
  }
}

TEST_F(Buffer, LinesBreakpointsAndTheCurrentLine) {
  settings_["KB_MAXIMUM_DEBUG_BREAKS"] = "3";
  WriteSettings();
  ZKKB_Debug b;
  b.Name(ZKST_String("main"));
  b.Filename(ZKST_String("/x/main.kvl"));
  EXPECT_EQ(b.Hash(77), 77u);
  b.Add_line(CString(" [0001]   int a;\r\n"));
  b.Add_line(CString(" [0002]   a = 1;\r\n"));
  EXPECT_EQ(b.Line_count(), 2u);
  EXPECT_EQ(b.Buffer(), CString(" [0001]   int a;\r\n [0002]   a = 1;\r\n"));
  // Beyond the line count the current line is the last line.
  EXPECT_EQ(b.Current_line(9), 2u);
  EXPECT_EQ(b.Current_line(), 2u);
  EXPECT_EQ(b.Current_line(1), 1u);

  b.Set_break(5);
  b.Set_break(2);
  b.Set_break(5);  // once
  b.Set_break(7);
  try {
    b.Set_break(8);  // no room
    ADD_FAILURE() << "a fourth breakpoint was taken";
  } catch (const ZKEX_Exception& e) {
    EXPECT_EQ(e.Status(), 8028);
  }
  EXPECT_EQ(Breaks(b), (std::vector<unsigned long>{5, 2, 7}));
  EXPECT_EQ(b.Is_break(2), 1);
  EXPECT_EQ(b.Is_break(8), 0);
  b.Cancel_break(5);
  b.Cancel_break(4);  // none there
  EXPECT_EQ(Breaks(b), (std::vector<unsigned long>{2, 7}));
  EXPECT_EQ(b.Break_line(-1), 0u);
  EXPECT_EQ(b.Break_line(3), 0u);
  b.Cancel_all_breaks();
  EXPECT_EQ(b.Break_count(), 0);
  EXPECT_EQ(b.Is_break(2), 0);
}

TEST_F(Buffer, CopiesHaveBreakpointsOfTheirOwn) {
  settings_["KB_MAXIMUM_DEBUG_BREAKS"] = "4";
  WriteSettings();
  auto original = std::make_unique<ZKKB_Debug>();
  original->Name(ZKST_String("one"));
  original->Add_line(CString("line\r\n"));
  original->Set_break(1);
  original->Set_break(3);
  settings_["KB_MAXIMUM_DEBUG_BREAKS"] = "2";
  WriteSettings();
  ZKKB_Debug assigned;
  EXPECT_EQ(assigned.Max_breaks(), 2);
  assigned = *original;
  std::unique_ptr<ZKEL_Element> cloned(original->Clone());
  auto* clone = static_cast<ZKKB_Debug*>(cloned.get());
  original->Cancel_break(1);
  original.reset();
  for (ZKKB_Debug* b : {&assigned, clone}) {
    EXPECT_EQ(b->Max_breaks(), 4);
    EXPECT_EQ(Breaks(*b), (std::vector<unsigned long>{1, 3}));
    EXPECT_EQ(b->Name(), ZKST_String("one"));
    EXPECT_EQ(b->Line_count(), 1u);
    EXPECT_EQ(b->Buffer(), CString("line\r\n"));
    b->Set_break(4);
    b->Set_break(2);
    EXPECT_EQ(b->Break_count(), 4);
  }
}

// ---- the window engine's host functions ----

std::vector<std::string> g_input;
std::vector<std::string> g_prompts;
std::string g_written, g_errors;

void Read_line(const ZKST_String& prompt, ZKST_String& line) {
  g_prompts.push_back(prompt.Text());
  if (g_input.empty()) throw ZKEX_Warning(7023);
  line = ZKST_String(g_input.front());
  g_input.erase(g_input.begin());
}
void Write_text(const ZKST_String& text) { g_written += text.Text(); }
void Write_error(const ZKST_String& text) { g_errors += text.Text(); }

class Front_end : public LoggingEngineEnv {
 protected:
  void SetUp() override {
    LoggingEngineEnv::SetUp();
    g_input.clear();
    g_prompts.clear();
    g_written.clear();
    g_errors.clear();
  }
  void TearDown() override {
    engine_.reset();
    ZKKB_Gui_Engine::Read_text_cb(nullptr);
    ZKKB_Gui_Engine::Write_text_cb(nullptr);
    ZKKB_Gui_Engine::Write_error_cb(nullptr);
    LoggingEngineEnv::TearDown();
  }
};

TEST_F(Front_end, WindowFunctionsReachTheEnginesWindowChannel) {
  Start<ZKKB_Gui_Engine>();
  ZKKB_Gui_Engine::Write_text_cb(&Write_text);
  ZKKB_Gui_Engine::Write_error_cb(&Write_error);
  EXPECT_EQ(ZKKB_Gui_Engine::m_write_cb, &Write_text);
  // The engine's output goes to the host's write function.
  ASSERT_EQ(Run("show packages\n"), 0);
  // The window channel ends its lines with a carriage return and a line feed.
  EXPECT_EQ(g_written, "Package                        Library\r\n\r\n");
  // A failing statement's messages go to its error function, and the run goes on.
  ASSERT_EQ(Run("nosuch();\nlog('next');\n"), 0);
  EXPECT_NE(g_errors.find("08022"), std::string::npos) << g_errors;
  EXPECT_EQ(log_, std::vector<std::string>{"next"});
}

TEST_F(Front_end, AWindowEngineThatIsNotTheFirstMakesNoChannelButKeepsTheFunctions) {
  Start<ZKKB_Engine>();
  {
    ZKKB_Gui_Engine second;
    EXPECT_EQ(ZKKB_Engine::m_channel, nullptr);
    ZKKB_Gui_Engine::Write_text_cb(&Write_text);
    EXPECT_EQ(ZKKB_Gui_Engine::m_write_cb, &Write_text);
  }
}

TEST_F(Front_end, WindowLoopReadsThroughTheHostUntilItsInputEnds) {
  Start<ZKKB_Gui_Engine>();
  ZKKB_Gui_Engine::Read_text_cb(&Read_line);
  ZKKB_Gui_Engine::Write_text_cb(&Write_text);
  ZKKB_Gui_Engine::Write_error_cb(&Write_error);
  g_input = {"log('a');", "nosuch();", "log('b');"};
  engine_->Execute_ui();
  EXPECT_EQ(log_, (std::vector<std::string>{"a", "b"}));
  EXPECT_NE(g_errors.find("08022"), std::string::npos) << g_errors;
  ASSERT_FALSE(g_prompts.empty());
  EXPECT_EQ(g_prompts.front(), "kbl> ");
  // EXIT ends it too, before the rest is read.
  g_input = {"log('c');", "exit", "log('d');"};
  engine_->Execute_ui();
  EXPECT_EQ(log_, (std::vector<std::string>{"a", "b", "c"}));
}

// ---- the debugger's prompt ----

const char* const kStops =
    "procedure p() {\n"
    "  int here = 5;\n"
    "  debug;\n"
    "  log(concat('after ', string(here)));\n"
    "}\n";

TEST_F(Front_end, WindowDebugPromptRunsStatementsInTheStoppedFrameUntilGo) {
  struct Case {
    std::vector<std::string> typed;
    std::vector<std::string> logged;
  };
  const Case cases[] = {
      // A failing statement is reported and the prompt goes on.
      {{"log(string(here));", "here = 6;", "nosuch();", "go", "log('never');"}, {"5", "after 6"}},
      {{"exit", "log('never');"}, {"after 5"}},
      // STEP stops again at the next statement, where the next typed line runs.
      {{"step", "log('now');"}, {"now", "after 5"}},
      // The end of the input ends the prompt too.
      {{"here = 7;"}, {"after 7"}},
      // DEBUG typed at the prompt does not stop again.
      {{"debug;", "go"}, {"after 5"}},
  };
  Start<ZKKB_Gui_Engine>();
  ZKKB_Gui_Engine::Read_text_cb(&Read_line);
  ZKKB_Gui_Engine::Write_text_cb(&Write_text);
  ZKKB_Gui_Engine::Write_error_cb(&Write_error);
  ASSERT_EQ(Run(kStops), 0);
  for (const Case& c : cases) {
    g_input = c.typed;
    g_prompts.clear();
    log_.clear();
    ASSERT_EQ(Run("p();\n"), 0);
    EXPECT_EQ(log_, c.logged) << c.typed.front();
    ASSERT_FALSE(g_prompts.empty());
    EXPECT_EQ(g_prompts.front(), "kdebug> ");
    EXPECT_EQ(ZKKB_Engine::m_cli_debug, 0);
    EXPECT_EQ(ZKKB_Engine::m_debug_in_progress, 0);
    EXPECT_EQ(ZKKB_Engine::m_fp, -1);
  }
  // Keywords may be abbreviated at the prompt.
  g_input = {"show pack", "go"};
  g_errors.clear();
  g_written.clear();
  ASSERT_EQ(Run("p();\n"), 0);
  EXPECT_EQ(g_errors, "");
  // The stop shows where it is: this text came from no file.
  EXPECT_EQ(g_written,
            "The statement was not read from a source file: there is no source to show.\r\n"
            "Package                        Library\r\n\r\n");
  // Not at the statement prompt.
  g_input = {"show pack"};
  g_errors.clear();
  engine_->Execute_ui();
  EXPECT_NE(g_errors.find("07064"), std::string::npos) << g_errors;
  // With DEBUG statements cancelled nothing stops.
  g_input = {"go"};
  g_prompts.clear();
  log_.clear();
  ASSERT_EQ(Run("cancel breaks/inline\np();\nset break/inline\n"), 0);
  EXPECT_TRUE(g_prompts.empty());
  EXPECT_EQ(log_, std::vector<std::string>{"after 5"});
}

TEST_F(Front_end, TerminalDebugPromptReadsThePipedInput) {
  WriteFile("typed", "log(string(here));\nhere = 9;\nnosuch();\ngo\n");
  Start<ZKKB_TTY_Engine>();
  ASSERT_EQ(Run(kStops), 0);
  const int saved = ::dup(0);
  const int fd = ::open(path("typed").c_str(), O_RDONLY);
  ::dup2(fd, 0);
  ::close(fd);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const long status = Run("p();\n");
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string out = testing::internal::GetCapturedStdout();
  ::dup2(saved, 0);
  ::close(saved);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(log_, (std::vector<std::string>{"5", "after 9"}));
  EXPECT_EQ(out.find("kdebug> "), std::string::npos) << "no prompt when the input is not a terminal: " << out;
  EXPECT_NE(err.find("08022"), std::string::npos) << err;
  // A plain engine does not stop.
  engine_.reset();
  Start<ZKKB_Engine>();
  ASSERT_EQ(Run(kStops), 0);
  log_.clear();
  ASSERT_EQ(Run("p();\n"), 0);
  EXPECT_EQ(log_, std::vector<std::string>{"after 5"});
}

}  // namespace
