// Scripts run as the programs run them: source files with rules and
// procedures, ACTIVATE, REPLACE and DEPENDS records, the optimiser, the
// end of a run, failures under the plain and the terminal engine, packages
// added from a script and their listing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "plat/module.h"
#include "tree_text.h"
#include "zkfl_channel.h"
#include "zkkb_engine_fixture.h"
#include "zkkb_link.h"
#include "zkkb_package.h"
#include "zkkb_rule.h"

using namespace kbengine;

namespace {

// Runs rule-language source text and files through the engine and checks what they leave behind. A
// test starts an engine, runs a text or file, then reads the log the scripts write, the variables,
// the rule table and the pending messages. Much of that state is static in ZKKB_Engine, so a test
// that needs a fresh engine per case drops the old one before the next Start. Statuses are
// compared as numbers: 0 for a run that ended quietly, otherwise the number carried by the runtime
// error. Later tests also feed the terminal loop through standard input and call Main with a
// command line.
class Scripts : public LoggingEngineEnv {
 protected:
  // The setting goes in before the base SetUp runs; placed after that call, the base would do its
  // work without it.
  void SetUp() override {
    settings_["KB_FRAME_STACK_SIZE"] = "8";
    LoggingEngineEnv::SetUp();
  }
  // Turns the outcome of a file run into a number: 0 when it returns, the error's status when it
  // throws ZKKBRuntimeError. An exception of another type is not caught here and fails the test.
  // With own_frame 0 the file's declarations outlive the run; with 1 they go with the file's
  // frame.
  static long Run_file(const std::string& name, long own_frame = 0) {
    try {
      ZKKB_Engine::Execute_source_file(ZKST_String(name), own_frame);
    } catch (const ZKKBRuntimeError& e) {
      return e.Status();
    }
    return 0;
  }
  static std::string Var(const char* name) {
    ZKKB_Var_c* v = ZKKB_Engine::Locate_variable(ZKST_String(name), nullptr);
    return v ? Text(v) : "<none>";
  }
  // Null when the table has no rule of that name, so tests that read fields assert on the pointer
  // first.
  static rule* Rule(const char* name) { return ZKKB_Engine::Find_rule(ZKST_String(name)); }
};

// ---- loading ----

const char* const kLibrary =
    "log('top level ran');\n"
    "int ran = 1;\n"
    "procedure first() { return 1; }\n"
    "procedure second(a, b) { return a; }\n"
    "rule third() { log('third'); }\n"
    "replace procedure first() { return 11; }\n";

// The status must be 0 even when the pattern matches nothing, so an empty list here means a quiet
// activation and not a failed one.
TEST_F(Scripts, ActivateFilesOnlyTheMatchingDefinitionsAndRunsNothing) {
  struct Case {
    const char* pattern;
    std::vector<std::string> filed;
  };
  // The part before '::' is what selects a top-level rule: 'third::*' files third just as 'third'
  // does, while '*::third' files nothing.
  const Case cases[] = {
      {"*::*", {"first", "second", "third"}},
      {"second", {"second"}},
      {"third", {"third"}},
      {"third::*", {"third"}},
      {"*::third", {}},
      {"nosuch", {}},
  };
  WriteFile("lib.kvl", kLibrary);
  for (const Case& c : cases) {
    Start();
    // The path is given without its extension although the file was written as lib.kvl; other
    // tests pass the full name, and both forms must reach the file.
    ASSERT_EQ(Run(std::string("activate('") + c.pattern + "', '" + path("lib") + "');\n"), 0) << c.pattern;
    std::vector<std::string> filed;
    // The names are probed in this fixed order, so the expected lists must keep to it whatever
    // order the table has.
    for (const char* n : {"first", "second", "third"})
      if (Rule(n)) filed.push_back(n);
    EXPECT_EQ(filed, c.filed) << c.pattern;
    // The file's other statements were never run.
    EXPECT_TRUE(log_.empty()) << c.pattern;
    // The library's "int ran = 1;" would have declared this variable had the top level been
    // executed.
    EXPECT_EQ(Var("ran"), "<none>") << c.pattern;
    engine_.reset();
  }
}

TEST_F(Scripts, ActivateKeepsTheReplacingDefinitionAndTheRecordsFields) {
  WriteFile("lib.kvl", kLibrary);
  Start();
  // The library defines first twice, returning 1 and then 11 through REPLACE. The call must give
  // 11, so the later definition is the one left in the table.
  ASSERT_EQ(Run("activate('*::*', '" + path("lib.kvl") + "');\nint got;\ngot = first();\n"), 0);
  EXPECT_EQ(Var("got"), "11");
  rule* second = Rule("second");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->status, 2);
  EXPECT_EQ(second->declared_args, 2);
  // The kind follows the keyword of the definition: second is declared with PROCEDURE and has 49,
  // third with RULE and has 48. The root node of the definition's tree carries the same number as
  // the record.
  EXPECT_EQ(second->kind, 49);
  EXPECT_EQ(second->definition->type, 49);
  EXPECT_EQ(*second->name, ZKST_String("second"));
  rule* third = Rule("third");
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->kind, 48);
  EXPECT_EQ(third->declared_args, 0);
}

// The good procedure stands on the line before the error. It must still be missing afterwards, so
// definitions are not filed one by one as the text is read.
TEST_F(Scripts, ActivateOfAFileWithASyntaxErrorFilesNothing) {
  WriteFile("bad.kvl", "procedure good() { return 1; }\nprocedure bad( { }\n");
  Start();
  EXPECT_NE(Run("activate('*::*', '" + path("bad") + "');\n"), 0);
  EXPECT_EQ(Rule("good"), nullptr);
}

TEST_F(Scripts, ReplaceDropsTheOldDefinitionAndAPlainOneOfATakenNameFails) {
  Start();
  // The two calls sit on either side of the REPLACE in one text, so a keeps the result of the old
  // definition and b gets that of the new one.
  ASSERT_EQ(Run("procedure p() { return 1; }\nint a;\na = p();\nreplace procedure p() { return 2; }\nint b;\nb = p();\n"),
            0);
  EXPECT_EQ(Var("a"), "1");
  EXPECT_EQ(Var("b"), "2");
  // REPLACE of a name not yet taken files it.
  ASSERT_EQ(Run("replace procedure fresh() { return 5; }\nint c;\nc = fresh();\n"), 0);
  EXPECT_EQ(Var("c"), "5");
  // A plain definition of a taken name is refused and the old one stays.
  EXPECT_EQ(Run("procedure p() { return 3; }\n"), 8000);
  ASSERT_GE(ZKMM_Message::Count(), 1);
  EXPECT_EQ(ZKMM_Message::Pending(0)->Id(), 8000);
  EXPECT_EQ(ZKMM_Message::Pending(0)->Insert(0).Text(), "p");
  ASSERT_EQ(Run("int d;\nd = p();\n"), 0);
  EXPECT_EQ(Var("d"), "2");
}

// A rule dropped or replaced while it runs goes on to its end (its record,
// tree and name stay until then); the table has lost it, or holds its
// replacement, at once.
TEST_F(Scripts, ARuleDroppedWhileItRunsEndsItsCallFirst) {
  struct Case {
    const char* text;  // defines p, which ends by setting "after"
    const char* call;  // sets "got"
    const char* got;
    const char* exists;  // procedure_exists('p') after the call
    const char* again;   // what a second call gives, or null
  };
  // In each case "after" is set behind the statement that drops the rule, so it stays unset if the
  // body is cut short. In the recursive case p(3) calls down to p(0), which drops p and returns 0;
  // the three outer calls then add 1 each and give 3. Where p itself is not dropped, as in the
  // package and DEPENDS ON cases, it must still exist at the end.
  const Case cases[] = {
      {"procedure p() { deactivate('p'); after = 1; return 1; }\n", "got = p();\n", "1", "0", nullptr},
      {"procedure p() { execute('replace procedure p() { return 9; }'); after = 1; return 1; }\n", "got = p();\n", "1",
       "1", "9"},
      {"procedure p() { execute('drop procedures;'); after = 1; return 1; }\n", "got = 1 + p();\n", "2", "0",
       nullptr},
      {"add_package('test', 'zkkbtestpkg');\n"
       "procedure test() { disable_package('test'); after = 1; return 1; }\n"
       "procedure p() { return test(); }\n",
       "got = p();\n", "1", "1", nullptr},
      // The inner calls end after the drop; the outer ones still run their tree.
      {"procedure p(n) { if (n > 0) { return p(n - 1) + 1; } deactivate('p'); after = 1; return 0; }\n",
       "got = p(3);\n", "3", "0", nullptr},
      // A rule reached through DEPENDS ON drops itself; its outcome is read after.
      {"rule dep() { deactivate('dep'); after = 1; return success; }\n"
       "rule r() { depends on rule dep(success) { on match got = 7; } }\n"
       "procedure p() { return 1; }\n",
       "r();\n", "7", "1", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Start();
    // Declarations, definitions, the call and the existence check form one text, so the check sees
    // the table during the same run in which the rule was dropped.
    ASSERT_EQ(Run(std::string("int after;\nint got;\nint exists;\n") + c.text + c.call +
                  "exists = procedure_exists('p');\n"),
              0);
    EXPECT_EQ(Var("after"), "1");
    EXPECT_EQ(Var("got"), c.got);
    EXPECT_EQ(Var("exists"), c.exists);
    // Only the replacing case calls p again: the first call returned 1 from the old body, and this
    // one must return 9 from the new.
    if (c.again) {
      ASSERT_EQ(Run("int again;\nagain = p();\n"), 0);
      EXPECT_EQ(Var("again"), c.again);
    }
    engine_.reset();
  }
}

TEST_F(Scripts, DependsClausesGiveRecordsInSourceOrderWithTheirMasksAndHandlers) {
  Start();
  ASSERT_EQ(Run("rule dep() { return success; }\n"
                "rule user() {\n"
                "  on entry log('entry');\n"
                "  on return log('return');\n"
                "  depends on rule dep(success, error) { on match log('m1'); on nomatch log('n1'); }\n"
                "  depends on rule dep(no_action, end_of_data);\n"
                "  if (1) { depends on rule dep(success) { on match log('m3'); } }\n"
                "}\n"),
            0);
  rule* r = Rule("user");
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->depends_count, 3);
  // The outcomes listed in a clause are combined into one number: success alone gives 1, and
  // success with error gives 9, so error adds 8. The pair no_action and end_of_data gives 6.
  const uint8_t masks[] = {9, 6, 1};
  // The third clause is nested in an IF, yet it has its record in the same array, in source order.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(r->depends[i].outcomes, masks[i]) << i;
    EXPECT_EQ(r->depends[i].used, 1) << i;
    ASSERT_NE(r->depends[i].node, nullptr) << i;
    EXPECT_EQ(r->depends[i].node->type, 104) << i;
  }
  EXPECT_NE(r->depends[0].match, nullptr);
  EXPECT_NE(r->depends[0].nomatch, nullptr);
  EXPECT_EQ(r->depends[1].match, nullptr);
  EXPECT_EQ(r->depends[1].nomatch, nullptr);
  EXPECT_NE(r->depends[2].match, nullptr);
  EXPECT_EQ(r->depends[2].nomatch, nullptr);
  EXPECT_NE(r->on_entry, nullptr);
  EXPECT_NE(r->on_return, nullptr);
  // The handlers written inside the clauses belong to the clause records; the rule's own match and
  // nomatch stay null because the rule body declares none.
  EXPECT_EQ(r->on_match, nullptr);
  EXPECT_EQ(r->on_nomatch, nullptr);
  // The outcome of the rule depended on chooses the clause's statements; the
  // second clause does not match and has no NOMATCH: the rule ends there.
  ASSERT_EQ(Run("user();\n"), 0);
  // The missing "m3" shows that the third clause was not reached, while "return" shows that the
  // rule's return handler runs even when a clause ends the rule early.
  EXPECT_EQ(log_, (std::vector<std::string>{"entry", "m1", "return"}));
  // A rule without clauses has a null array as well as a zero count, so code that walks the
  // records has to go by the count.
  EXPECT_EQ(Rule("dep")->depends_count, 0);
  EXPECT_EQ(Rule("dep")->depends, nullptr);
}

// ---- the optimiser ----

TEST_F(Scripts, OptimiserFoldsConstantsClearsFalseAssignmentsAndEmptiesPrint) {
  struct Case {
    const char* body;
    const char* optimised;  // the procedure's statement list
    const char* plain;
  };
  // The trees are written as node numbers with their children in brackets. 6 / 4 * 2 must fold to
  // 3, by way of 1.5; whole-number division would give 2. 0.5 - 0.5 is first folded to zero and
  // then treated like x = 0, which turns node 138 into node 90. In 1 + y nothing can be folded
  // since y is a variable, and only the wrapping node 2 goes.
  const Case cases[] = {
      {"x = 0;", "1(90(128('x')))", "1(2(138(128('x') 0)))"},
      {"x = 0.5 - 0.5;", "1(90(128('x')))", "1(2(138(128('x') 150(0.5d 0.5d))))"},
      {"x = '';", "1(90(128('x')))", "1(2(138(128('x') '')))"},
      {"x = 1;", "1(138(128('x') 1))", "1(2(138(128('x') 1)))"},
      {"x = 1 + 2;", "1(138(128('x') 3d))", "1(2(138(128('x') 149(1 2))))"},
      {"x = 6 / 4 * 2;", "1(138(128('x') 3d))", "1(2(138(128('x') 160(161(6 4) 2))))"},
      {"x = -(5);", "1(138(128('x') -5))", "1(2(138(128('x') 168(5))))"},
      {"x = 'a' 'b';", "1(138(128('x') 'ab'))", "1(2(138(128('x') 179('a' 'b'))))"},
      {"print x;", "1(3(128('x')))", "1(2(69(128('x'))))"},
      {"{ x = 4; }", "1(138(128('x') 4))", "1(2(132(2(138(128('x') 4)))))"},
      {"x = 1 + y;", "1(138(128('x') 149(1 128('y'))))", "1(2(138(128('x') 149(1 128('y')))))"},
  };
  Start();
  for (const Case& c : cases) {
    for (bool optimise : {true, false}) {
      // The switch stands in the same text before the definition, so it is in force when p is
      // built. It is turned off again at the end so that it does not carry over to later texts.
      // REPLACE lets one engine take p for each case in turn.
      ASSERT_EQ(Run(std::string(optimise ? "set optimize\n" : "set nooptimize\n") + "replace procedure p() { " +
                    c.body + " }\nset nooptimize\n"),
                0)
          << c.body;
      rule* r = Rule("p");
      ASSERT_NE(r, nullptr);
      const zkpr_tree* list = nullptr;
      // The statement list is found by its node type 1 among the children of the definition, not
      // by a fixed position; child slots can be null and are tested first.
      for (uint16_t i = 0; i < r->definition->count; ++i)
        if (r->definition->u.child[i] && r->definition->u.child[i]->type == 1) list = r->definition->u.child[i];
      EXPECT_EQ(Tree_text(list), optimise ? c.optimised : c.plain) << c.body << (optimise ? " optimised" : "");
    }
  }
}

// ---- the end of a run ----

TEST_F(Scripts, ExitAndTopLevelReturnEndAFileQuietly) {
  struct Case {
    const char* text;
    std::vector<std::string> logged;
  };
  // A RETURN inside p ends only that call, so "after" is still logged; the RETURN at the top level
  // ends the file. Its value 2 does not become the status, which stays 0.
  const Case cases[] = {
      {"log('a');\nexit\nlog('b');\n", {"a"}},
      {"log('a');\nreturn;\nlog('b');\n", {"a"}},
      {"procedure p() { log('in'); return 1; log('no'); }\np();\nlog('after');\nreturn 2;\nlog('b');\n",
       {"in", "after"}},
  };
  Start();
  for (const Case& c : cases) {
    for (long own_frame : {0L, 1L}) {
      log_.clear();
      // The third case defines p without REPLACE, so a p left from the previous pass would make it
      // fail with 8000. The log function is linked again after the drop, because the file about to
      // run calls it.
      Run("drop procedures\n");
      ZKKB_Engine::Define_linkage(ZKST_String("log"), &Log);
      WriteFile("end.kvl", c.text);
      ZKMM_Message::Purge();
      EXPECT_EQ(Run_file(path("end.kvl"), own_frame), 0) << c.text;
      EXPECT_EQ(log_, c.logged) << c.text;
      EXPECT_EQ(ZKMM_Message::Count(), 0) << c.text;
      // After the run no frame is left open, whichever way the file ended: m_fp is back at -1, and
      // the two in-progress marks are clear.
      EXPECT_EQ(ZKKB_Engine::m_fp, -1) << c.text;
      EXPECT_EQ(ZKKB_Engine::m_script_in_progress, 0);
      EXPECT_EQ(ZKKB_Engine::m_rule_in_progress, nullptr);
    }
  }
}

// The file assigns to a variable declared outside it and declares one of its own. With its own
// frame the assignment must reach the outer variable while the declaration disappears; without
// one, in_file stays readable after the run.
TEST_F(Scripts, OwnFrameKeepsTheFilesDeclarationsToItself) {
  Start();
  WriteFile("decl.kvl", "int in_file = 7;\nshared = in_file;\n");
  ASSERT_EQ(Run("int shared = 0;\n"), 0);
  ASSERT_EQ(Run_file(path("decl.kvl"), 1), 0);
  EXPECT_EQ(Var("shared"), "7");
  EXPECT_EQ(Var("in_file"), "<none>");
  EXPECT_EQ(ZKKB_Engine::m_fp, -1);
  ASSERT_EQ(Run_file(path("decl.kvl"), 0), 0);
  EXPECT_EQ(Var("in_file"), "7");
}

TEST_F(Scripts, OwnFrameRunFromAProcedureLeavesTheCallersFrame) {
  Start();
  WriteFile("inner.kvl", "int tmp = 3;\nlog('inner');\nreturn;\nlog('never');\n");
  // The value of mine is logged after the inner file has ended. Getting "4" shows that closing the
  // file's frame left the procedure's local variable in place and that the procedure went on.
  ASSERT_EQ(Run("procedure p() { int mine = 4; execute_source_file('" + path("inner.kvl") +
                "');\nlog(string(mine)); }\np();\n"),
            0);
  // RETURN ends the file, not the procedure that runs it.
  EXPECT_EQ(log_, (std::vector<std::string>{"inner", "4"}));
  EXPECT_EQ(Var("tmp"), "<none>");
  log_.clear();
  // Run by the host in its own frame, a nested run lands in the file's frame.
  WriteFile("outer.kvl", "int o = 1;\nexecute_source_file('" + path("inner.kvl") + "');\nlog(string(o));\n");
  // The outer file has its own frame here and the inner file is run from inside it. Both tmp and o
  // must be gone once the outer run ends, with no arguments left on the stack.
  ASSERT_EQ(Run_file(path("outer.kvl"), 1), 0);
  EXPECT_EQ(log_, (std::vector<std::string>{"inner", "1"}));
  EXPECT_EQ(Var("tmp"), "<none>");
  EXPECT_EQ(Var("o"), "<none>");
  EXPECT_EQ(ZKKB_Engine::Arg_depth(), 0);
  EXPECT_EQ(ZKKB_Engine::m_fp, -1);
}

// ---- failures ----

TEST_F(Scripts, PlainEngineStopsAtTheFirstFailingStatement) {
  Start();
  WriteFile("fail.kvl", "log('one');\nnosuch();\nlog('two');\n");
  // The thrown status names the failure, 8022, but it need not be the number of the last pending
  // message: the buffer run below throws 8022 and leaves 8064 last.
  const Pending p = RuntimeError([&] { ZKKB_Engine::Execute_source_file(ZKST_String(path("fail.kvl")), 0); }, 8022);
  EXPECT_EQ(log_, std::vector<std::string>{"one"});
  // The failure's messages stay pending for the caller.
  EXPECT_NE(p.number, 0);
  log_.clear();
  EXPECT_EQ(RuntimeError([] { ZKKB_Engine::Execute_buffer(ZKST_String("log('x');\nnosuch();\nlog('y');\n")); }, 8022)
                .number,
            8064);
  EXPECT_EQ(log_, std::vector<std::string>{"x"});
  // An empty text does nothing.
  log_.clear();
  EXPECT_EQ(Run(""), 0);
  EXPECT_TRUE(log_.empty());
}

TEST_F(Scripts, TerminalEngineReportsAFailureAndGoesOnInTextsAndFiles) {
  Start<ZKKB_TTY_Engine>();
  EXPECT_EQ(engine_->Engine_type(), 2);
  // The failure does not reach the caller: Run answers 0, and the only traces are the printed text
  // and the gap in the log. The message is found by its number padded to five digits, and none may
  // remain pending.
  testing::internal::CaptureStderr();
  EXPECT_EQ(Run("log('x');\nnosuch();\nlog('y');\n"), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("08022"), std::string::npos) << err;
  EXPECT_EQ(log_, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(ZKMM_Message::Count(), 0);
  // With a second engine alive the run stops again.
  {
    // This plain engine lives only to the end of the block. While it exists, the same text run
    // under the terminal engine must give 8022 and stop before "y".
    ZKKB_Engine second;
    log_.clear();
    EXPECT_EQ(Run("log('x');\nnosuch();\nlog('y');\n"), 8022);
    EXPECT_EQ(log_, (std::vector<std::string>{"x"}));
  }
}

// Standard input read from a file for the terminal loop.
class Stdin_from {
 public:
  explicit Stdin_from(const std::string& file) {
    // The original descriptor is duplicated first, because putting the file on descriptor 0 closes
    // what was there. The object must live for as long as the loop reads; its destructor puts the
    // old input back.
    saved_ = ::dup(0);
    const int fd = ::open(file.c_str(), O_RDONLY);
    ::dup2(fd, 0);
    ::close(fd);
  }
  ~Stdin_from() {
    ::dup2(saved_, 0);
    ::close(saved_);
  }

 private:
  int saved_ = -1;
};

TEST_F(Scripts, TerminalLoopOnPipedInputPrintsTheErrorAndGoesOn) {
  // The statements after the failing one work on state kept between typed lines: n is declared as
  // 2, multiplied by 3 and logged as "6". EXIT ends the loop, so the last line is never run.
  WriteFile("typed", "log('a');\nnosuch();\nint n = 2;\nn *= 3;\nlog(string(n));\nexit\nlog('after exit');\n");
  Start<ZKKB_TTY_Engine>();
  std::string out, err;
  {
    Stdin_from in(path("typed"));
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    engine_->Execute_ui();
    err = testing::internal::GetCapturedStderr();
    out = testing::internal::GetCapturedStdout();
  }
  EXPECT_EQ(log_, (std::vector<std::string>{"a", "6"}));
  EXPECT_NE(err.find("08022"), std::string::npos) << err;
  EXPECT_NE(err.find("nosuch"), std::string::npos) << err;
  EXPECT_EQ(ZKMM_Message::Count(), 0);
  EXPECT_EQ(ZKKB_Engine::m_fp, -1);

  // The input's end ends the loop too, and the loop may run again.
  WriteFile("typed2", "log('b');\n");
  // This input has no EXIT, so only the end of the file can stop the loop. The log is not cleared
  // in between, hence the entries of both runs.
  Stdin_from in(path("typed2"));
  testing::internal::CaptureStdout();
  engine_->Execute_ui();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(log_, (std::vector<std::string>{"a", "6", "b"}));
}

TEST_F(Scripts, ACancelDuringATypedStatementIsReportedAndTheLoopGoesOn) {
  WriteFile("typed", "press();\nlog('next');\n");
  Start<ZKKB_TTY_Engine>();
  // The host function sets the cancel flag from inside the statement, as if the key were pressed
  // while it runs, so the test does not depend on timing or signals.
  ZKKB_Engine::Define_linkage(ZKST_String("press"), [](ZKKB_Link&) { ZKKB_Engine::Set_ctrl_c(); });
  std::string err;
  {
    Stdin_from in(path("typed"));
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    engine_->Execute_ui();
    err = testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
  }
  EXPECT_NE(err.find("07011"), std::string::npos) << err;
  EXPECT_EQ(log_, std::vector<std::string>{"next"});
  // Reporting the cancel must also reset the flag; left set, it would still stand against the
  // statements typed next.
  EXPECT_EQ(ZKKB_Engine::m_ctrl_c_pressed, 0);
  // Under a plain engine the text ends there.
  engine_.reset();
  Start();
  ZKKB_Engine::Define_linkage(ZKST_String("press"), [](ZKKB_Link&) { ZKKB_Engine::Set_ctrl_c(); });
  log_.clear();
  EXPECT_EQ(Run("press();\nlog('next');\n"), 7011);
  EXPECT_TRUE(log_.empty());
  // The cancelled run must not affect the next one: the flag has been used up, and this text runs
  // to its end.
  EXPECT_EQ(Run("log('again');\n"), 0);
  EXPECT_EQ(log_, std::vector<std::string>{"again"});
}

// A host function that signals its message and throws a status of its own
// ends the run with that message alone, whatever the last system error was.
TEST_F(Scripts, AHostFunctionsOwnThrowKeepsItsMessageAsTheRunsOnly) {
  Start();
  // The thrown 6 is not seen by the caller. With a message signalled the run ends with that
  // message's number, 7058; without one, as below, it ends with 7003. In both cases exactly one
  // message may be pending.
  ZKKB_Engine::Define_linkage(ZKST_String("refuse"), [](ZKKB_Link&) {
    ZKMM_Message* m = ZKMM_Message::NewMessage(7058);
    m->AddArg(ZKST_String("product X"));
    m->Signal();
    errno = ENOENT;  // left behind by a file probe
    throw 6;
  });
  ZKMM_Message::Purge();
  EXPECT_EQ(Run("log('a');\nrefuse();\nlog('b');\n"), 7058);
  EXPECT_EQ(log_, std::vector<std::string>{"a"});
  ASSERT_EQ(ZKMM_Message::Count(), 1) << LastPending();
  EXPECT_EQ(ZKMM_Message::Pending(0)->Id(), 7058);
  // With nothing signalled, the run-time library's general message.
  ZKKB_Engine::Define_linkage(ZKST_String("bare"), [](ZKKB_Link&) {
    errno = ENOENT;
    throw 6;
  });
  ZKMM_Message::Purge();
  EXPECT_EQ(Run("bare();\n"), 7003);
  ASSERT_EQ(ZKMM_Message::Count(), 1) << LastPending();
  EXPECT_EQ(ZKMM_Message::Pending(0)->Id(), 7003);
}

TEST_F(Scripts, AnExceptionOfAnotherKindEndsTheRunAsARuntimeError) {
  Start<ZKKB_TTY_Engine>();
  // A standard library exception is neither a runtime error nor a bare status. It must arrive as
  // ZKKBRuntimeError, and even the terminal engine, which goes on after a failing statement, must
  // not run the rest of the file.
  ZKKB_Engine::Define_linkage(ZKST_String("boom"), [](ZKKB_Link&) { throw std::runtime_error("host"); });
  WriteFile("boom.kvl", "log('a');\nboom();\nlog('b');\n");
  long status = 0;
  try {
    ZKKB_Engine::Execute_source_file(ZKST_String(path("boom.kvl")), 1);
  } catch (const ZKKBRuntimeError& e) {
    status = e.Status();
  }
  EXPECT_NE(status, 0);
  EXPECT_EQ(log_, std::vector<std::string>{"a"});
  EXPECT_GE(ZKMM_Message::Count(), 1);
  // The file ran in its own frame, so this also shows that the frame is closed when the exception
  // passes through.
  EXPECT_EQ(ZKKB_Engine::m_fp, -1);
  EXPECT_EQ(ZKKB_Engine::m_script_in_progress, 0);
  EXPECT_EQ(ZKKB_Engine::m_rule_in_progress, nullptr);
  // Main answers 1.
  const std::string file = path("boom.kvl");
  const char* argv[] = {"kbl", file.c_str()};
  testing::internal::CaptureStderr();
  EXPECT_EQ(engine_->Main(2, argv), 1);
  testing::internal::GetCapturedStderr();
}

TEST_F(Scripts, FrontEndsAnswerTheirKinds) {
  struct Case {
    std::function<ZKKB_Engine*()> make;
    long type, dump, debug;
    const char* ui;
  };
  const Case cases[] = {{[] { return new ZKKB_Engine; }, 0, 0, 0, "NONE"},
                        {[] { return new ZKKB_Gui_Engine; }, 1, 1, 1, "GUI"},
                        {[] { return new ZKKB_TTY_Engine; }, 2, 1, 1, "SHELL"}};
  for (const Case& c : cases) {
    // The new engine is made before reset deletes an old one, so the reset at the end of each pass
    // is needed to avoid two engines alive at once, which changes how the terminal engine treats
    // failures.
    engine_.reset(c.make());
    EXPECT_EQ(engine_->Engine_type(), c.type);
    EXPECT_EQ(engine_->Dump_messages(), c.dump);
    EXPECT_EQ(engine_->Allow_debug(), c.debug);
    ASSERT_EQ(Run("zk_str_t ui;\nui = user_interface();\n"), 0);
    EXPECT_EQ(Var("ui"), c.ui);
    engine_.reset();
  }
}

// ---- packages from a script ----

std::string Read_all(std::FILE* f) {
  std::string s;
  std::rewind(f);
  char buf[256];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  return s;
}

// The second add names a library that does not exist under a package name already listed. It must
// pass without a message and leave one package, so the listed name decides before the library
// matters.
TEST_F(Scripts, ScriptAddsAndEnablesThePackageAndCallsItsFunction) {
  Start();
  WriteFile("pkg.kvl",
            "add_package('test', 'zkkbtestpkg');\n"
            "add_package('test', 'zkkbnosuchlib');\n"  // listed already: silent
            "enable_package('test');\n"
            "int sum;\n"
            "sum = test::add(2, 40);\n");
  ASSERT_EQ(Run_file(path("pkg.kvl")), 0);
  EXPECT_EQ(Var("sum"), "42");
  EXPECT_EQ(ZKKB_Engine::Package_count(), 1);
  EXPECT_EQ(ZKMM_Message::Count(), 0);
  struct Case {
    const char* text;
    Pending expected;
  };
  // The number tells which name was refused, and the insert repeats it: 8003 carries the library
  // name, 8008 the package name. A library given with a path is refused with 8003 even when its
  // last part is the name of a library that loads.
  const Case cases[] = {
      {"enable_package('nosuch');\n", {8039, {"nosuch"}}},
      {"disable_package('nosuch');\n", {8039, {"nosuch"}}},
      {"add_package('other2', 'zkkbnosuchlib');\n", {8003, {"zkkbnosuchlib"}}},
      {"add_package('nosuch', 'zkkbtestpkg');\n", {8008, {"nosuch"}}},
      {"add_package('../test', 'zkkbtestpkg');\n", {8008, {"../test"}}},
      {"add_package('x', '../lib/zkkbtestpkg');\n", {8003, {"../lib/zkkbtestpkg"}}},
      {"add_package('x', '/tmp/zkkbtestpkg');\n", {8003, {"/tmp/zkkbtestpkg"}}},
  };
  for (const Case& c : cases) {
    ZKMM_Message::Purge();
    long status = 0;
    try {
      ZKKB_Engine::Execute_buffer(ZKST_String(c.text));
    } catch (const ZKKBRuntimeError& e) {
      status = e.Status();
    }
    EXPECT_EQ(status, c.expected.number) << c.text;
    bool found = false;
    // All pending messages are searched, since the one that explains the failure need not be the
    // last.
    for (long i = 0; i < ZKMM_Message::Count(); ++i) {
      const ZKMM_Message* m = ZKMM_Message::Pending(i);
      if (m->Id() == c.expected.number && m->InsertCount() > 0 && m->Insert(0).Text() == c.expected.inserts[0])
        found = true;
    }
    EXPECT_TRUE(found) << c.text;
    // A refused add or enable must leave the list as it was, with only the package added at the
    // start.
    EXPECT_EQ(ZKKB_Engine::Package_count(), 1) << c.text;
  }
}

TEST_F(Scripts, ShowPackagesPadsNamesToThirtyCharacters) {
  Start();
  ASSERT_EQ(Run("add_package('test', 'zkkbtestpkg');\nadd_package('other', 'zkkbtestpkg');\n"), 0);
  // Listed by hand: names that the test library does not export.
  auto add = [](const char* name, const char* library) {
    auto* p = new ZKKB_Package;
    p->package_name = ZKST_String(name);
    p->library_name = ZKST_String(library);
    ZKKB_Engine::m_pk_names.push_back(p);
  };
  add("zkcrt_data_access", "zkcrt");
  add("a_package_name_of_35_characters_xyz", "lib35");
  // Padding has to count characters, not bytes: 3 characters take 27 spaces to reach 30, and one
  // more separates the columns. Counting 5 bytes would shift the library two places to the left.
  add("\xc3\xa9t\xc3\xa9", "accents");  // 3 characters in 5 bytes
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  // SetDump answers the stream used before. It is put back before the status is asserted, because
  // a failed assertion leaves the test at once and would otherwise keep the channel on this file.
  // The flush makes the listing readable through Read_all.
  std::FILE* old = ZKFL_Channel::SetDump(f);
  const long status = Run("show packages\n");
  std::fflush(f);
  ZKFL_Channel::SetDump(old);
  const std::string listing = Read_all(f);
  std::fclose(f);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(listing,
            "Package                        Library\n"
            "test                           zkkbtestpkg\n"
            "other                          zkkbtestpkg\n"
            "zkcrt_data_access              zkcrt\n"
            "a_package_name_of_35_characters_xyz lib35\n"
            "\xc3\xa9t\xc3\xa9                            accents\n"
            "\n");
}


// ---- files that cannot be run ----


struct Bad_file {
  const char* name;
  std::string text;  // written unless empty; "" with dir: a directory
  bool directory;
  long status;
};

// The length 41 is given because the text holds a zero byte, at which a plain literal would be
// cut; the three lines have 15, 12 and 14 bytes. In the others, C3 is not followed by a
// continuation byte, ED A0 80 encodes the surrogate D800, and E2 82 lacks its third byte. The
// surrogate sits in a comment, so the check covers the whole file and not only its statements.
const Bad_file kBadFiles[] = {
    {"missing.kvl", "", false, 7029},
    {"folder.kvl", "", true, 8024},
    {"nul.kvl", std::string("log('before');\nlog('a\0b');\nlog('after');\n", 41), false, 7198},
    {"utf8.kvl", "log('before');\nlog('\xC3\x28');\nlog('after');\n", false, 7198},
    {"surrogate.kvl", "log('before');\n// \xED\xA0\x80\nlog('after');\n", false, 7198},
    {"cut.kvl", "log('before');\nlog('after');\n\xE2\x82", false, 7198},
};


TEST_F(Scripts, AFileThatCannotBeReadAsTextRunsNothingAndIsNamed) {
  Start<ZKKB_TTY_Engine>();  // would go on after a failing statement
  for (const Bad_file& b : kBadFiles) {
    // A missing file has an empty text and no directory flag, so neither branch creates anything
    // for it.
    if (b.directory)
      ASSERT_EQ(::mkdir(path(b.name).c_str(), 0755), 0);
    else if (!b.text.empty())
      WriteFile(b.name, b.text);
    const std::string full = path(b.name);
    for (const char* how : {"execute_source_file", "activate"}) {
      // Each file holds a valid log('before') ahead of the bad bytes. An empty log therefore shows
      // that the text is checked as a whole before its first statement runs.
      log_.clear();
      ZKMM_Message::Purge();
      long status = 0;
      try {
        if (std::string(how) == "activate")
          ZKKB_Engine::Load_rules(ZKST_String(full), ZKST_String("*::*"));
        else
          ZKKB_Engine::Execute_source_file(ZKST_String(full), 0);
      } catch (const ZKKBRuntimeError& e) {
        status = e.Status();
      } catch (const ZKEX_Exception& e) {
        // Callers catch ZKKBRuntimeError, so another ZKEX_Exception getting through counts as a
        // failure even if its status is the expected one.
        ADD_FAILURE() << "not a runtime error: " << typeid(e).name() << " " << e.Status();
      }
      EXPECT_EQ(status, b.status) << b.name << " " << how;
      EXPECT_TRUE(log_.empty()) << b.name << " " << how;
      bool named = false;
      for (long i = 0; i < ZKMM_Message::Count(); ++i) {
        const ZKMM_Message* m = ZKMM_Message::Pending(i);
        for (long k = 0; k < m->InsertCount(); ++k)
          if (m->Insert(static_cast<int>(k)).Text().find(b.name) != std::string::npos) named = true;
      }
      EXPECT_TRUE(named) << b.name << " " << how << " " << LastPending();
      if (b.directory) {
        // For a directory the first message also gives the system's reason, in the words of
        // strerror for EISDIR.
        EXPECT_EQ(ZKMM_Message::Pending(0)->Insert(0).Text(), std::strerror(EISDIR));
      }
      EXPECT_EQ(ZKKB_Engine::m_script_in_progress, 0);
      EXPECT_EQ(ZKKB_Engine::m_fp, -1);
    }
  }
}

// Reads a load count from the environment and takes an unset variable as 0. The tests compare it
// before and after a call instead of expecting a fixed value, as earlier tests in the process may
// have raised it.
int Test_library_loads() {
  const char* n = std::getenv("ZKKBTESTPKG_LOADS");
  return n ? std::atoi(n) : 0;
}

TEST_F(Scripts, ACharacterAcrossTheCheckersPiecesIsText) {
  std::string text;
  // Each line has 3 + 96 + 1 = 100 bytes, so 655 lines make 65500, and the 35 bytes added next
  // bring the text to 65535. The two-byte character then has C3 as the last byte of the first
  // 65536 and A9 as the first byte after them.
  for (int i = 0; i < 655; ++i) text += "// " + std::string(96, 'a') + "\n";
  text += "// " + std::string(32, 'a');
  ASSERT_EQ(text.size(), 65535u);
  text += "\xC3\xA9\nlog('big');\n";
  WriteFile("big.kvl", text);
  Start();
  EXPECT_EQ(Run_file(path("big.kvl")), 0);
  EXPECT_EQ(log_, std::vector<std::string>{"big"});
  // Cut after its first byte at the end of the file, it is not.
  WriteFile("big.kvl", text.substr(0, 65536));
  EXPECT_EQ(Run_file(path("big.kvl")), 7198);
  EXPECT_EQ(LastPending(), (Pending{8064, {path("big.kvl"), "656"}}));
}

TEST_F(Scripts, PackageNamesThatAreNoEntryNamesAreRefusedBeforeAnyLoad) {
  Start();
  const int loads = Test_library_loads();
  // Besides paths, the list covers an empty name, a space, a wildcard, a leading digit, a
  // qualified name and a letter outside ASCII. The library itself is a good one, so the refusal
  // can only come from the package name.
  for (const char* name : {"../test", "a/b", "..", "te st", "", "*", "9test", "test::x", "test\xc3\xa9"}) {
    ZKMM_Message::Purge();
    EXPECT_EQ(RuntimeError([&] { ZKKB_Engine::Setup_package(ZKST_String("zkkbtestpkg"), ZKST_String(name)); }, 8008),
              (Pending{8008, {name}}));
    // The library was never brought into the process.
    EXPECT_EQ(GetModuleHandleA("zkkbtestpkg"), nullptr) << name;
    EXPECT_EQ(Test_library_loads(), loads) << name;
  }
  EXPECT_EQ(ZKKB_Engine::Package_count(), 0);
  // A good name loads it once.
  ZKKB_Engine::Setup_package(ZKST_String("zkkbtestpkg"), ZKST_String("test"));
  EXPECT_EQ(Test_library_loads(), loads + 1);
}

// The command line with a script that cannot be run: 1, the file named on
// the error channel, nothing run; under either engine.
TEST_F(Scripts, MainWithAScriptThatCannotBeRunEndsWithOneAndNamesIt) {
  for (const Bad_file& b : kBadFiles) {
    if (b.directory)
      ::mkdir(path(b.name).c_str(), 0755);
    else if (!b.text.empty())
      WriteFile(b.name, b.text);
    const std::string full = path(b.name);
    // The files are written once and each is run under both engines. The terminal engine goes on
    // after a failing statement, but a file that cannot be read must still give 1 there.
    for (bool terminal : {false, true}) {
      if (terminal)
        Start<ZKKB_TTY_Engine>();
      else
        Start();
      log_.clear();
      const char* argv[] = {"kbl", full.c_str()};
      testing::internal::CaptureStderr();
      const long r = engine_->Main(2, argv);
      const std::string err = testing::internal::GetCapturedStderr();
      EXPECT_EQ(r, 1) << b.name;
      EXPECT_TRUE(log_.empty()) << b.name;
      EXPECT_NE(err.find(full), std::string::npos) << b.name << ": " << err;
      char code[16];
      // Messages are printed with their number padded to five digits, so 7029 is looked for as
      // "07029".
      std::snprintf(code, sizeof code, "%05ld", b.status);
      EXPECT_NE(err.find(code), std::string::npos) << b.name << ": " << err;
      // Main prints the messages and must leave none pending for whoever calls the engine next.
      EXPECT_EQ(ZKMM_Message::Count(), 0);
      engine_.reset();
    }
  }
  // A good script under the same command line: 0, and a failing statement
  // in it 1 (plain engine).
  WriteFile("good.kvl", "log('ran');\n");
  WriteFile("fails.kvl", "log('ran');\nnosuch();\nlog('not');\n");
  Start();
  const std::string good = path("good"), fails = path("fails.kvl");
  const char* run_good[] = {"kbl", good.c_str()};
  EXPECT_EQ(engine_->Main(2, run_good), 0);
  const char* run_fails[] = {"kbl", fails.c_str()};
  testing::internal::CaptureStderr();
  EXPECT_EQ(engine_->Main(2, run_fails), 1);
  testing::internal::GetCapturedStderr();
  // One entry comes from each of the two scripts; "not" is missing because the plain engine
  // stopped at the failing statement.
  EXPECT_EQ(log_, (std::vector<std::string>{"ran", "ran"}));
}

}  // namespace
