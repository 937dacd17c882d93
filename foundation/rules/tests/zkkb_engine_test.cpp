// The engine's process-wide state: set-up by the first engine, sharing by
// later ones, tear-down with the exit clause and hooks, the command line,
// the built-in variables and the argument stack.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "zkkb_engine_fixture.h"
#include "zkkb_link.h"
#include "zkkb_rule.h"
#include "zkpr_parser.h"
#include "zksb_symbol.h"

using namespace kbengine;

namespace {

// Engines are created and destroyed here, and the static state they share is checked before and
// after. Many tests hold the engine in an inner block, because leaving the block is what runs the
// tear-down whose effects are then examined. Exit hooks leave their numbers in g_hooks, and
// programs run from the command line leave their texts in g_runs. The command-line fixture makes a
// new engine for each run and copies the parameters out before that engine ends. No engine may
// outlive its test, since the base fixture checks for that.
std::vector<int> g_hooks;
// Each N makes a separate plain function, so hooks can be registered by address and still be told
// apart: Hook<3> appends 3.
template <int N>
void Hook() {
  g_hooks.push_back(N);
}
// The -1 is recorded before the throw, so the log shows that the hook ran although it failed.
void Failing_hook() {
  g_hooks.push_back(-1);
  throw ZKKBRuntimeError(8000);
}

class Engine : public EngineEnv {
 protected:
  void SetUp() override {
    EngineEnv::SetUp();
    // Both logs are static and would carry entries over from the previous test.
    g_hooks.clear();
    g_runs.clear();
  }
  static inline std::vector<std::string> g_runs;
};

TEST_F(Engine, FirstEngineDeclaresTheBuiltinsFromItsSettings) {
  {
    ZKKB_Engine e;
    EXPECT_EQ(ZKKB_Engine::Running_count(), 1);
    EXPECT_EQ(ZKKB_Engine::Engine(), &e);
    struct Case {
      const char* name;
      std::string value;
    };
    // Values are compared as text, whatever the kind of the variable. The setting WIP_INTERVAL is
    // "0", yet wip_interval reads 1, which is its floor.
    const Case cases[] = {{"procedure_name", "interactive"}, {"true", "1"},       {"TRUE", "1"},
                          {"false", "0"},                    {"FALSE", "0"},      {"external_return", "0"},
                          {"success", "1"},                  {"error", "8"},      {"end_of_data", "4"},
                          {"no_action", "2"},                {"not_found", "16"}, {"missing", "-999"},
                          {"missing_str", "-999"},           {"tbs", MessageText(7162)},
                          {"wip_interval", "1"}};
    for (const Case& c : cases) {
      ZKKB_Var_c* v = ZKKB_Engine::Locate_variable(ZKST_String(c.name), nullptr);
      ASSERT_NE(v, nullptr) << c.name;
      EXPECT_EQ(Text(v), c.value) << c.name;
      EXPECT_TRUE(v->Is_permanent()) << c.name;
      // Frame -1 means no call frame, the same value as m_fp while no rule is running.
      EXPECT_EQ(v->Fp(), -1) << c.name;
    }
    EXPECT_FALSE(MessageText(7162).empty());
    EXPECT_EQ(ZKKB_Engine::True(), ZKKB_Engine::Locate_variable(ZKST_String("true"), nullptr));
    EXPECT_EQ(ZKKB_Engine::No_action()->Int(), 2);
    EXPECT_EQ(ZKKB_Engine::m_master_id->Array_elements(), 10);
    EXPECT_EQ(ZKKB_Engine::m_parameters->Array_elements(), 5);
    EXPECT_TRUE(ZKKB_Engine::m_parameters->Is_string());
    // Out-of-range settings take their floors; "Source" is not "binary".
    EXPECT_EQ(ZKKB_Engine::m_frame_stack_size, 2);
    // The setting is "0" and becomes 25, while the frame stack's "2" above is taken as it is.
    EXPECT_EQ(ZKKB_Engine::m_max_func_args, 25);
    EXPECT_EQ(ZKKB_Engine::m_activate_style, 2);
    EXPECT_EQ(ZKKB_Engine::m_default_scope, 254);
    EXPECT_EQ(ZKKB_Engine::m_fp, -1);
    // The setting "-3" ends as capacity 0; the int cache beside it keeps its 2.
    EXPECT_EQ(ZKKB_Engine::m_uint_cache->Capacity(), 0);
    EXPECT_EQ(ZKKB_Engine::m_int_cache->Capacity(), 2);
    EXPECT_EQ(ZKKB_Engine::m_rules->Buckets(), 31);
    // The built-ins are not in the register cache.
    EXPECT_FALSE(ZKKB_Var_c::In_register_cache(ZKKB_Engine::Success()));
  }
  // The block has ended and its engine was the only one, so the shared tables must be gone.
  EXPECT_EQ(ZKKB_Engine::m_variables, nullptr);
  EXPECT_EQ(ZKKB_Engine::m_rules, nullptr);
}

TEST_F(Engine, BinaryActivateStyleInAnyCase) {
  settings_["KB_ACTIVATE_STYLE"] = "BiNaRy";
  // Settings are read when an engine is set up, so the change has to be written before the
  // constructor runs.
  WriteSettings();
  ZKKB_Engine e;
  EXPECT_EQ(ZKKB_Engine::m_activate_style, 1);
}

TEST_F(Engine, SecondEngineSharesTheStateAndTheLastTearsDown) {
  // Both engines are on the heap so that the test can delete the older one first, an order that
  // local variables would not allow.
  auto* first = new ZKKB_Engine;
  ZKKB_Var_c* x = ZKKB_Engine::Declare(ZKST_String("x"), 7L, ZKKB_SCOPE_GLOBAL);
  ZKKB_Engine::Register_at_exit(&Hook<1>);
  auto* second = new ZKKB_Engine;
  EXPECT_EQ(ZKKB_Engine::Running_count(), 2);
  EXPECT_EQ(ZKKB_Engine::Engine(), first);
  EXPECT_EQ(ZKKB_Engine::Locate_variable(ZKST_String("x"), nullptr), x);
  delete first;
  // One engine is still alive, so neither the hook nor the variable x may be touched yet.
  EXPECT_TRUE(g_hooks.empty());
  EXPECT_EQ(ZKKB_Engine::Running_count(), 1);
  EXPECT_EQ(ZKKB_Engine::Locate_variable(ZKST_String("x"), nullptr), x);
  EXPECT_EQ(ZKKB_Engine::Engine(), first);  // never cleared
  delete second;
  EXPECT_EQ(g_hooks, std::vector<int>{1});
  EXPECT_EQ(ZKKB_Engine::Is_running(), 0);
}

// Twelve hooks are registered inside the block. The second Hook<0> is ignored as a duplicate, 0 to
// 9 fill the ten places, and Hook<10> finds no room. They run in the order of registration.
TEST_F(Engine, ExitHooksRunOnceInOrderAndAtMostTen) {
  ZKKB_Engine::Register_at_exit(&Hook<99>);  // no engine yet: forgotten at set-up
  {
    ZKKB_Engine e;
    ZKKB_Engine::Register_at_exit(&Hook<0>);
    ZKKB_Engine::Register_at_exit(&Hook<1>);
    ZKKB_Engine::Register_at_exit(&Hook<0>);
    ZKKB_Engine::Register_at_exit(&Hook<2>);
    ZKKB_Engine::Register_at_exit(&Hook<3>);
    ZKKB_Engine::Register_at_exit(&Hook<4>);
    ZKKB_Engine::Register_at_exit(&Hook<5>);
    ZKKB_Engine::Register_at_exit(&Hook<6>);
    ZKKB_Engine::Register_at_exit(&Hook<7>);
    ZKKB_Engine::Register_at_exit(&Hook<8>);
    ZKKB_Engine::Register_at_exit(&Hook<9>);
    ZKKB_Engine::Register_at_exit(&Hook<10>);
  }
  EXPECT_EQ(g_hooks, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(Engine, FailingExitClauseAndHookDoNotStopTheTearDown) {
  // The linkage is a plain function and cannot capture, so the name it sees is kept in a static
  // variable.
  static std::string running;
  {
    ZKKB_Engine e;
    // The exit clause "fail_exit();" calls a function that fails.
    ZKKB_Engine::Define_linkage(ZKST_String("fail_exit"), [](ZKKB_Link&) {
      running = ZKKB_Engine::Rule_in_progress_name();
      // The message is signalled apart from the exception. The exception ends in the tear-down,
      // but the message is still pending for the last check of this test.
      ZKMM_Message::NewMessage(8000)->Signal();
      throw ZKKBRuntimeError(8000);
    });
    // The call needs a name leaf and an argument list; the list is a node without children because
    // nothing is passed.
    zkpr_tree* exit_clause = nullptr;
    ZKPR_Parser::Build_node(&exit_clause, 2);
    exit_clause->type = 137;
    ZKPR_Parser::Build_leaf(&exit_clause->u.child[0], ZKPR_LEAF_STRING);
    *exit_clause->u.child[0]->u.s = "fail_exit";
    ZKPR_Parser::Build_node(&exit_clause->Child(1), 0);
    exit_clause->Child(1)->type = 265;
    // The test does not release this tree: the clause is handed to the engine, whose tear-down
    // leaves m_exit null.
    ZKKB_Engine::m_exit = exit_clause;
    ZKKB_Engine::Register_at_exit(&Failing_hook);
    ZKKB_Engine::Register_at_exit(&Hook<2>);
  }
  EXPECT_EQ(running, "fail_exit");
  // The failing hook was registered first, so the 2 after the -1 shows that the remaining hooks
  // still run.
  EXPECT_EQ(g_hooks, (std::vector<int>{-1, 2}));
  EXPECT_EQ(ZKKB_Engine::m_exit, nullptr);
  EXPECT_EQ(LastPending().number, 8000);  // the clause's message stays pending
}

TEST_F(Engine, SetUpAfterTearDownStartsAfresh) {
  {
    ZKKB_Engine e;
    ZKKB_Engine::Declare(ZKST_String("gone"), 1L, ZKKB_SCOPE_GLOBAL);
    ZKKB_Engine::Register_at_exit(&Hook<5>);
  }
  // The first engine's tear-down has just run Hook<5>, so its entry is removed.
  g_hooks.clear();
  ZKKB_Engine e;
  EXPECT_EQ(ZKKB_Engine::Locate_variable(ZKST_String("gone"), nullptr), nullptr);
  // Id 1 shows that numbering begins again, with procedure_name as the first variable declared.
  EXPECT_EQ(ZKKB_Engine::Locate_variable(ZKST_String("procedure_name"), nullptr)->Id(), 1);
}

TEST_F(Engine, CancelHookOnTheCurrentClientSetsTheFlag) {
  // The count is compared with its value before the engine, so callbacks the client may already
  // have do not matter. Set-up adds one and tear-down takes it away.
  const long before = ZKUT_Workbench::Current()->CancelCallbackCount();
  {
    ZKKB_Engine e;
    EXPECT_EQ(ZKUT_Workbench::Current()->CancelCallbackCount(), before + 1);
    EXPECT_EQ(ZKKB_Engine::m_ctrl_c_pressed, 0);
    ZKUT_Workbench::Current()->Cancel();
    EXPECT_EQ(ZKKB_Engine::m_ctrl_c_pressed, 1);
  }
  EXPECT_EQ(ZKUT_Workbench::Current()->CancelCallbackCount(), before);
}

TEST_F(Engine, IdReadsAndSetsTheMasterIds) {
  ZKKB_Engine e;
  EXPECT_EQ(e.Id(3, 42), 42);
  EXPECT_EQ(e.Id(3), 42);
  EXPECT_EQ(e.Id(9), 0);
  // Valid indexes are 0 to 9. The message's insert is the highest valid index, so it is "9" for -1
  // as well as for 10.
  for (long bad : {-1L, 10L}) {
    Pending p = RuntimeError([&] { e.Id(bad); }, 8042);
    EXPECT_EQ(p, (Pending{8042, {"9"}})) << bad;
  }
}

TEST_F(Engine, GetReturnReadsExternalReturn) {
  ZKKB_Engine e;
  // Starting at -1 makes sure that a later 17 or 0 was really written by Get_return.
  long l = -1;
  double d = -1;
  ZKST_String s;
  ZKKB_Engine::m_ext_return->Set(int32_t{17});
  ZKKB_Engine::Get_return(&l);
  ZKKB_Engine::Get_return(&d);
  ZKKB_Engine::Get_return(s);
  EXPECT_EQ(l, 17);
  EXPECT_EQ(d, 17.0);
  EXPECT_EQ(s.Text(), "17");
  // A text that is not a number reads as 0 and leaves no message behind.
  ZKKB_Var_c* text = ZKKB_Engine::Declare(ZKST_String("ret_text"), ZKST_String("abc"), ZKKB_SCOPE_GLOBAL);
  ZKKB_Var_c* saved = ZKKB_Engine::m_ext_return;
  ZKKB_Engine::m_ext_return = text;
  // Purging here lets the count at the end speak for the two failed conversions alone.
  ZKMM_Message::Purge();
  ZKKB_Engine::Get_return(&l);
  ZKKB_Engine::Get_return(&d);
  // The engine gets its own variable back before it is torn down.
  ZKKB_Engine::m_ext_return = saved;
  EXPECT_EQ(l, 0);
  EXPECT_EQ(d, 0.0);
  EXPECT_EQ(ZKMM_Message::Count(), 0);
}

// The fixture sets the variable stack to 8 places, which fixes the upper bound tested here.
TEST_F(Engine, ArgumentStackChecksItsBounds) {
  ZKKB_Engine e;
  ZKKB_Var_c* t = ZKKB_Engine::True();
  ZKKB_Var_c* f = ZKKB_Engine::False();
  ZKKB_Engine::Push_arg(t);
  ZKKB_Engine::Push_arg(f);
  // Get_arg reads the top without removing it, and Put_arg replaces it. The stack goes from t, f
  // to t, t, so both pops give t.
  EXPECT_EQ(ZKKB_Engine::Get_arg(), f);
  ZKKB_Engine::Put_arg(t);
  EXPECT_EQ(ZKKB_Engine::Pop_arg(), t);
  EXPECT_EQ(ZKKB_Engine::Pop_arg(), t);
  EXPECT_EQ(ZKKB_Engine::Arg_depth(), 0);
  RuntimeError([] { ZKKB_Engine::Pop_arg(); }, 7031);
  for (int i = 0; i < 8; ++i) ZKKB_Engine::Push_arg(t);
  // This is the ninth push. It fails with the same number as a pop from the empty stack, and the
  // depth stays at 8.
  RuntimeError([&] { ZKKB_Engine::Push_arg(t); }, 7031);
  EXPECT_EQ(ZKKB_Engine::Arg_depth(), 8);
  ZKKB_Engine::Reset_stack();
  EXPECT_EQ(ZKKB_Engine::Arg_depth(), 0);
}

TEST_F(Engine, FrameStackGrowsByFiftyKeepingItsFrames) {
  ZKKB_Engine e;
  rule r{};
  // Index 1 is the last of the two original frames, so the pointer must survive the move to the
  // larger stack.
  ZKKB_Engine::m_call_frames[1].rule_copy = &r;
  ZKKB_Engine::IncreaseFrameStack();
  EXPECT_EQ(ZKKB_Engine::m_frame_stack_size, 52);
  EXPECT_EQ(ZKKB_Engine::m_call_frames[1].rule_copy, &r);
  // The size went from 2 to 52, so 51 is the last index, and a new frame must come without a rule.
  EXPECT_EQ(ZKKB_Engine::m_call_frames[51].rule_copy, nullptr);
  // r is declared after e and so is destroyed before it; the tear-down must not find a pointer to
  // it.
  ZKKB_Engine::m_call_frames[1].rule_copy = nullptr;
}

// A value gives a temporary of its own kind holding it; only a data-type
// code selects the kind.
TEST_F(Engine, TemporaryOfAValueHoldsIt) {
  ZKKB_Engine e;
  // Small numbers are tried as well, because a plain value must not be taken for the code of a
  // data type.
  for (int32_t value : {42, 3, 1, 0, -7}) {
    SCOPED_TRACE(value);
    ZKKB_Var_c* v = ZKKB_Engine::Alloc_tmp_var(value);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->Datatype(), ZKKB_INT_DT);
    EXPECT_EQ(v->Int(), value);
    v->Deallocate_tmp();
  }
  ZKKB_Var_c* u = ZKKB_Engine::Alloc_tmp_var(3u);
  EXPECT_EQ(u->Datatype(), ZKKB_UINT_DT);
  EXPECT_EQ(u->Uint(), 3u);
  ZKKB_Var_c* f = ZKKB_Engine::Alloc_tmp_var(2.5);
  EXPECT_EQ(f->Datatype(), ZKKB_FLOAT_DT);
  EXPECT_EQ(f->Float(), 2.5);
  ZKKB_Var_c* s = ZKKB_Engine::Alloc_tmp_var(ZKST_String("text"));
  EXPECT_EQ(s->Datatype(), ZKKB_STRING_DT);
  EXPECT_EQ(s->String().Text(), "text");
  // Here the argument is a data-type code, so the result is an empty float that reads 0.0.
  ZKKB_Var_c* kind = ZKKB_Engine::Alloc_tmp_var(ZKKB_FLOAT_DT);
  EXPECT_EQ(kind->Datatype(), ZKKB_FLOAT_DT);
  EXPECT_EQ(kind->Float(), 0.0);
  for (ZKKB_Var_c* v : {u, f, s, kind}) v->Deallocate_tmp();
}

TEST_F(Engine, TemporaryFromAModelCopiesValueAndName) {
  ZKKB_Engine e;
  ZKKB_Var_c* model = ZKKB_Engine::Declare(ZKST_String("model"), 12L, ZKKB_SCOPE_GLOBAL);
  ZKKB_Var_c* t = ZKKB_Engine::Alloc_tmp_var(model);
  EXPECT_TRUE(t->Is_temp());
  EXPECT_EQ(t->Int(), 12);
  EXPECT_EQ(t->Name().Text(), "model");
  t->Deallocate_tmp();
  // Structures have no temporaries: a structure as the model raises 8015, while the bare type code
  // just returns null.
  ZKKB_Var_c* st = ZKKB_Engine::Alloc_var(nullptr, ZKST_String("st"), ZKKB_SCOPE_GLOBAL, ZKKB_STRUCT_DT, 1, 0);
  EXPECT_EQ(RuntimeError([&] { ZKKB_Engine::Alloc_tmp_var(st); }, 8015).number, 8015);
  EXPECT_EQ(ZKKB_Engine::Alloc_tmp_var(ZKKB_STRUCT_DT), nullptr);
}

// ---- the command line ----

struct Runs {
  static inline std::vector<std::string>* log = nullptr;
};

class Command_line : public Engine {
 protected:
  void SetUp() override {
    Engine::SetUp();
    Runs::log = &g_runs;
  }
  // What the programs run: "log('text');" records the text.
  static void Log(ZKKB_Link& link) {
    ZKST_String t;
    Runs::log->push_back(link.Argument(0)->String(t).Text());
  }
  // The arguments after the program's name (one alone is written Args{...}:
  // a braced single text would pick the command-line text overload).
  using Args = std::vector<const char*>;
  // The list is taken by value, so putting the program's name in front leaves the caller's table
  // alone. A new engine for each call also means that settings changed between two runs take
  // effect.
  long Run(Args args) {
    args.insert(args.begin(), "program");
    ZKKB_Engine e;
    ZKKB_Engine::Define_linkage(ZKST_String("log"), &Log);
    ZKMM_Message::Purge();
    const long r = e.Main(static_cast<int>(args.size()), args.data());
    // The parameters are copied while e still exists, because they go away with the last engine.
    parameters_.clear();
    for (int i = 0; i < 5; ++i) {
      // Element chooses the array element that the next read of the variable returns.
      ZKKB_Engine::m_parameters->Element(i);
      parameters_.push_back(Text(ZKKB_Engine::m_parameters));
    }
    return r;
  }
  // Here the engine splits the text into words by itself, and no program name is put in front.
  long Run(const char* text) {
    ZKKB_Engine e;
    ZKKB_Engine::Define_linkage(ZKST_String("log"), &Log);
    const long r = e.Main(ZKST_String(text));
    parameters_.clear();
    for (int i = 0; i < 5; ++i) {
      ZKKB_Engine::m_parameters->Element(i);
      parameters_.push_back(Text(ZKKB_Engine::m_parameters));
    }
    return r;
  }
  std::vector<std::string> parameters_;
};

// Main dumps the pending messages: the last one is caught on the error channel.
std::string Dumped(const std::string& err, long number) {
  char code[16];
  std::snprintf(code, sizeof code, "%05ld", number);
  return err.find(code) != std::string::npos ? code : "";
}

TEST_F(Command_line, OptionsAndValues) {
  struct Case {
    std::vector<const char*> args;
    long result;
    std::vector<std::string> runs;
    long message;  // dumped on the error channel, 0 for none
  };
  // The table below keeps this string's c_str(), so the string has to live as long as the table.
  const std::string source = WriteFile("s.kvl", "log('source');\n");
  // A command line is checked before its command runs: "-C" with a second value gives 1 and runs
  // nothing. A command that fails halfway keeps what it has done, so "b" is logged before the
  // unknown nosuch() ends the run with 8022.
  const Case cases[] = {
      {{}, 0, {}, 0},
      {{"-x"}, 1, {}, 8004},
      {{"-Cq", "log('buffer');"}, 0, {"buffer"}, 0},
      {{"-C", "log('a');", "more"}, 1, {}, 8004},
      {{"-G", "-c", "log('go');"}, 0, {"go"}, 0},
      // Compiled rule files that are not there.
      {{"-K1", "s.bin"}, 1, {}, 7029},
      {{"-k", "s.kvb"}, 1, {}, 7029},
      {{"-L", source.c_str()}, 0, {"source"}, 0},
      {{"-N", "-C", "log('x');", "-P", "a"}, 0, {"x"}, 0},
      {{"-C", "log('b');\nnosuch();"}, 1, {"b"}, 8022},
      {{"-D", "V", "-D"}, 0, {}, 0},
      {{"-D", "V", "W"}, 1, {}, 8004},
  };
  for (const Case& c : cases) {
    g_runs.clear();
    testing::internal::CaptureStderr();
    const long r = Run(c.args);
    const std::string err = testing::internal::GetCapturedStderr();
    // The arguments are joined into a label, so that a failure names its row.
    std::string shown;
    for (auto* a : c.args) shown += std::string(a) + " ";
    EXPECT_EQ(r, c.result) << shown;
    EXPECT_EQ(g_runs, c.runs) << shown;
    if (c.message) {
      EXPECT_NE(Dumped(err, c.message), "") << shown << err;
    }
  }
}

TEST_F(Command_line, UnknownOptionNamesItselfAndASecondValueNamesTheValue) {
  // Main dumps its messages: they are read on the error channel.
  struct Case {
    std::vector<const char*> args;
    Pending expected;
  };
  const Case cases[] = {{{"-x"}, {8004, {"-x"}}},
                        {{"-Zap"}, {8004, {"-Zap"}}},
                        {{"-C", "a command", "word"}, {8004, {"word"}}},
                        {{"script", "extra"}, {8004, {"extra"}}}};
  for (const Case& c : cases) {
    std::vector<const char*> args = c.args;
    args.insert(args.begin(), "program");
    ZKKB_Engine e;
    ZKMM_Message::Purge();
    testing::internal::CaptureStderr();
    EXPECT_EQ(e.Main(static_cast<int>(args.size()), args.data()), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    // The start of the message and the word it names are searched for separately, since the word
    // is inserted into the text.
    EXPECT_NE(err.find(MessageText(8004).substr(0, 10)), std::string::npos) << err;
    EXPECT_NE(err.find(c.expected.inserts[0]), std::string::npos) << err;
    // Nothing may have run, not even the command that came before the surplus word.
    EXPECT_TRUE(g_runs.empty());
  }
}

TEST_F(Command_line, ParametersTakeFiveValuesAndIgnoreTheRest) {
  // The sixth value, "f", is dropped without an error, and the result is still 0.
  EXPECT_EQ(Run({"-P", "a", "b", "c", "d", "e", "f"}), 0);
  EXPECT_EQ(parameters_, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  EXPECT_TRUE(g_runs.empty());
}

TEST_F(Command_line, ScriptNamesAreCompletedAndCompiledByExtension) {
  WriteFile("script.kvl", "log('script');\n");
  // The name has no extension, so the source extension ".kvl" is added to find the file. The
  // temporary path lives until the end of the whole expression, long enough for the run.
  EXPECT_EQ(Run(Args{path("script").c_str()}), 0);
  EXPECT_EQ(g_runs, std::vector<std::string>{"script"});
  // A compiled file, by its extension in any case (here not there).
  g_runs.clear();
  testing::internal::CaptureStderr();
  EXPECT_EQ(Run(Args{"other.KVB"}), 1);
  EXPECT_NE(Dumped(testing::internal::GetCapturedStderr(), 7029), "");
  // With equal extensions a name without one runs compiled: the source is
  // no compiled rule file.
  settings_["KB_BINARY_EXTENSION"] = ".kvl";
  // The next run creates its own engine, which then reads the changed extension.
  WriteSettings();
  testing::internal::CaptureStderr();
  EXPECT_EQ(Run(Args{path("script").c_str()}), 1);
  EXPECT_NE(Dumped(testing::internal::GetCapturedStderr(), 8031), "");
  EXPECT_TRUE(g_runs.empty());
}

TEST_F(Command_line, InitialFileRunsFirstAndAMissingOneFromTheSettingIsQuiet) {
  const std::string init = path("start");
  // The file carries the extension, while init itself does not, so the engine has to complete the
  // name.
  std::ofstream(init + ".kvl") << "log('init');\n";
  EXPECT_EQ(Run({"-I", init.c_str(), "-C", "log('cmd');"}), 0);
  EXPECT_EQ(g_runs, (std::vector<std::string>{"init", "cmd"}));
  g_runs.clear();
  // Read as compiled it is not valid: reported, and the run goes on.
  testing::internal::CaptureStderr();
  // With "-I1" the same source file is read as a compiled one, and a failing initial file does not
  // change the result of 0.
  EXPECT_EQ(Run({"-I1", init.c_str()}), 0);
  EXPECT_NE(Dumped(testing::internal::GetCapturedStderr(), 8031), "");
  EXPECT_TRUE(g_runs.empty());

  // Named by the setting, it runs before anything else, also with no arguments.
  settings_["KB_INIT_FILE"] = init;
  WriteSettings();
  g_runs.clear();
  EXPECT_EQ(Run(std::vector<const char*>{}), 0);
  EXPECT_EQ(g_runs, (std::vector<std::string>{"init"}));
  g_runs.clear();
  // With "-N" the initial file from the setting is skipped, so "init" is missing from the log.
  EXPECT_EQ(Run({"-N", "-C", "log('cmd');"}), 0);
  EXPECT_EQ(g_runs, std::vector<std::string>{"cmd"});

  settings_["KB_INIT_FILE"] = path("nowhere");
  WriteSettings();
  g_runs.clear();
  testing::internal::CaptureStderr();
  EXPECT_EQ(Run({"-C", "log('cmd');"}), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(g_runs, std::vector<std::string>{"cmd"});
  EXPECT_EQ(err.find("07029"), std::string::npos) << err;
  // Named on the command line, a missing initial file is reported and the run goes on.
  g_runs.clear();
  testing::internal::CaptureStderr();
  EXPECT_EQ(Run({"-I", path("absent").c_str(), "-C", "log('cmd');"}), 0);
  const std::string err2 = testing::internal::GetCapturedStderr();
  EXPECT_EQ(g_runs, std::vector<std::string>{"cmd"});
  EXPECT_NE(err2.find("07029"), std::string::npos) << err2;
}

TEST_F(Command_line, TextIsSplitIntoWordsWithQuotes) {
  // The quotes keep "b c" together as one word and are removed. Parameters that get no value read
  // as empty texts.
  EXPECT_EQ(Run("-P a \"b c\" d"), 0);
  EXPECT_EQ(parameters_, (std::vector<std::string>{"a", "b c", "d", "", ""}));
  // Leading blanks are skipped, and an opening quote starts a new word even without a blank before
  // it: x"y z" gives x and y z.
  EXPECT_EQ(Run("  -P x\"y z\""), 0);
  EXPECT_EQ(parameters_, (std::vector<std::string>{"x", "y z", "", "", ""}));
  // A text that ends in blanks gives an empty last word: a second value.
  testing::internal::CaptureStderr();
  EXPECT_EQ(Run("-C cmd; "), 1);
  testing::internal::GetCapturedStderr();
  // At most nine words are taken.
  EXPECT_EQ(Run("-P 1 2 3 4 5 6 7 8 -x"), 0);
  EXPECT_EQ(parameters_, (std::vector<std::string>{"1", "2", "3", "4", "5"}));
}

TEST_F(Command_line, ACommandRunsThroughTheInterpreter) {
  // 2 times 21 is 42, so the logged text proves that declaration, assignment and conversion all
  // ran.
  EXPECT_EQ(Run({"-C", "int n = 2;\nn *= 21;\nlog(string(n));"}), 0);
  EXPECT_EQ(g_runs, std::vector<std::string>{"42"});
}

TEST_F(Engine, ExecuteRulesLoadsTheBootstrapFileAndRunsTheCommand) {
  settings_["KB_RULE_BOOTSTRAP_FILE"] = "boot";
  settings_["KB_RULE_BOOTSTRAP_COMMAND"] = "start();";
  settings_["KB_SOURCE_LIBRARY"] = "";
  // The bootstrap settings have to be in place before the engine below is created.
  WriteSettings();
  {
    std::FILE* f = std::fopen("boot.kvl", "w");
    ASSERT_NE(f, nullptr);
    // The call to the unknown nosuch() comes last, after both procedures have been declared; they
    // must still be found afterwards.
    std::fputs("procedure start() { return 1; }\nprocedure other() { return 2; }\nnosuch();\n", f);
    // Closing writes out the buffered text, which must be on disk before the engine loads the
    // file.
    std::fclose(f);
  }
  ZKKB_Engine e;
  ZKKB_Engine::Execute_rules(ZKST_Arg("p0"), ZKST_Arg(), ZKST_Arg(), ZKST_Arg(), ZKST_Arg());
  EXPECT_NE(ZKKB_Engine::Find_rule(ZKST_String("start")), nullptr);
  EXPECT_NE(ZKKB_Engine::Find_rule(ZKST_String("other")), nullptr);
}

}  // namespace
