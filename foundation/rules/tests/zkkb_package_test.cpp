// Packages of external functions: the test library found by its bare name,
// its entry registering functions, calls through the link with their
// argument checks, and the names that are never loaded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kbl_lexis.h"
#include "plat/module.h"
#include "zkpr_parser_kbl.h"
#include "zkkb_engine_fixture.h"
#include "zkkb_link.h"
#include "zkkb_package.h"
#include "zkkb_rule.h"

using namespace kbengine;

namespace {

// The bare name, with no directory and no suffix, is what Setup_package and Add_package take as
// the library. The package name selects an entry inside that library, and here it is also the
// prefix of the functions, as in test::add.
const ZKST_String kLib("zkkbtestpkg");
const ZKST_String kPkg("test");

// Engine state is reached through static members, so the tests hardly touch engine_ itself. The
// object is there for its lifetime: a new engine for each test, so packages, rules and variables
// do not carry over from one test to the next.
class Package : public EngineEnv {
 protected:
  void SetUp() override {
    EngineEnv::SetUp();
    // The engine comes up after the base environment and goes down before it, so the environment
    // is there for the engine's whole life, tear-down included.
    engine_ = new ZKKB_Engine;
  }
  void TearDown() override {
    delete engine_;
    EngineEnv::TearDown();
  }
  // Setup_package records the package and loads its library; Enable_package then makes its
  // functions known as rules. The order matters: enabling a name that was not added raises 8039.
  void Enable_test() {
    ZKKB_Engine::Setup_package(kLib, kPkg);
    ZKKB_Engine::Enable_package(kPkg);
  }
  ZKKB_Var_c* Int(const char* name, int32_t v) {
    // Declare also takes a string value, as the argument checks below use it; the cast to long
    // picks the integer form.
    ZKKB_Var_c* var = ZKKB_Engine::Declare(ZKST_String(name), static_cast<long>(v), ZKKB_SCOPE_GLOBAL);
    return var;
  }
  ZKKB_Engine* engine_ = nullptr;
};

TEST_F(Package, EntryRegistersFunctionsThatTheHostCalls) {
  Enable_test();
  ASSERT_EQ(ZKKB_Engine::Package_count(), 1);
  const ZKKB_Package* p = ZKKB_Engine::Package(0);
  EXPECT_EQ(p->loaded, 1);
  EXPECT_EQ(p->library_name.Text(), "zkkbtestpkg");
  EXPECT_EQ(p->package_name.Text(), "test");
  rule* add = ZKKB_Engine::Find_rule(ZKST_String("test::add"));
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add->kind, 49);
  EXPECT_EQ(add->external, 1);
  // The status is 0 until the first call and then holds that call's outcome, which is 42 at the
  // end of this test.
  EXPECT_EQ(add->status, 0);
  EXPECT_EQ(add->definition, nullptr);

  ZKKB_Var_c* args[] = {Int("a", 2), Int("b", 40)};
  ZKKB_Var_c* r = ZKKB_Engine::Call_function(ZKST_String("test::add"), args, 2);
  // The sum 2 + 40 comes back in a temporary that belongs to the caller, so each test that gets
  // such a result must end with Deallocate_tmp.
  EXPECT_TRUE(r->Is_temp());
  EXPECT_EQ(r->Int(), 42);
  r->Deallocate_tmp();
  // The call's outcome is the integer result; the call left nothing behind.
  EXPECT_EQ(add->status, 42);
  // An m_fp of -1 means that no call frame is active; the first call runs in frame 0.
  EXPECT_EQ(ZKKB_Engine::m_fp, -1);
  EXPECT_EQ(ZKKB_Engine::Arg_depth(), 0);
  EXPECT_EQ(Text(ZKKB_Engine::m_proc_name), "interactive");
  EXPECT_EQ(ZKKB_Engine::m_rule_in_progress, nullptr);
}

// The argument is the declared variable itself and not a copy of its value, so the function's
// change from 5 to 6 shows in x after the call.
TEST_F(Package, FunctionSeesItsNameAndChangesTheCallersVariable) {
  Enable_test();
  ZKKB_Var_c* x = Int("x", 5);
  ZKKB_Var_c* args[] = {x};
  ZKKB_Var_c* r = ZKKB_Engine::Call_function(ZKST_String("test::bump"), args, 1);
  EXPECT_EQ(r, ZKKB_Engine::Success());
  r->Deallocate_tmp();  // a permanent result is left alone
  EXPECT_EQ(x->Int(), 6);
  // Success() is one shared object. Its value is read again to show that Deallocate_tmp did not
  // harm it for later users.
  EXPECT_EQ(ZKKB_Engine::Success()->Int(), 1);
}

// A function that returns null still gives the caller a usable object, No_action(), and the rule's
// status becomes 2. A call without arguments may pass a null array with count 0.
TEST_F(Package, NullResultIsNoAction) {
  Enable_test();
  ZKKB_Var_c* r = ZKKB_Engine::Call_function(ZKST_String("test::none"), nullptr, 0);
  EXPECT_EQ(r, ZKKB_Engine::No_action());
  EXPECT_EQ(ZKKB_Engine::Find_rule(ZKST_String("test::none"))->status, 2);
}

TEST_F(Package, ArgumentCountAndTypeChecks) {
  Enable_test();
  ZKKB_Var_c* one = Int("one", 1);
  ZKKB_Var_c* s = ZKKB_Engine::Declare(ZKST_String("s"), ZKST_String("text"), ZKKB_SCOPE_GLOBAL);
  struct Case {
    const char* name;
    std::vector<ZKKB_Var_c*> args;
    // The message number together with its parameters. A wrong count gives 8025 with the name and
    // the exact count, or 8047 with the name, the minimum and the maximum; a wrong type gives 8015
    // with the name of the variable.
    Pending expected;
  };
  const Case cases[] = {
      {"test::add", {one}, {8025, {"test::add", "2"}}},
      {"test::add", {one, one, one}, {8025, {"test::add", "2"}}},
      {"test::span", {}, {8047, {"test::span", "1", "3"}}},
      {"test::span", {one, one, one, one}, {8047, {"test::span", "1", "3"}}},
      {"test::add", {s, one}, {8015, {"s"}}},
      {"test::nothing", {}, {8022, {"test::nothing"}}},
  };
  // The cases share one engine, so a frame or rule left over by one failed call would also show up
  // in the cases after it.
  for (const Case& c : cases) {
    const long number = c.expected.number;
    Pending p = RuntimeError(
        [&] {
          ZKKB_Engine::Call_function(ZKST_String(c.name), c.args.data(), static_cast<short>(c.args.size()));
        },
        number);
    EXPECT_EQ(p, c.expected) << c.name << " " << c.args.size();
    // The failed call gave everything back; nothing needs resetting.
    EXPECT_EQ(ZKKB_Engine::m_fp, -1) << c.name;
    EXPECT_EQ(ZKKB_Engine::m_rule_in_progress, nullptr) << c.name;
    EXPECT_EQ(Text(ZKKB_Engine::m_proc_name), "interactive") << c.name;
    EXPECT_EQ(ZKKB_Engine::Arg_depth(), 0) << c.name;
  }
  ZKKB_Var_c* three[] = {one, one, one};
  // Three arguments is the upper end of the range 1 to 3 that 8047 reported for four. The call
  // also shows that the engine still works after all the failures above.
  ZKKB_Var_c* r = ZKKB_Engine::Call_function(ZKST_String("test::span"), three, 3);
  EXPECT_EQ(r->Int(), 3);
  r->Deallocate_tmp();
}

// What a function that calls another one saw after the inner call failed.
struct Seen {
  // Starts at -2, which is neither the idle value -1 nor a frame index, so a function that never
  // ran cannot pass for one that did.
  long fp = -2;
  std::string rule, procedure, frame;
};
// Define_linkage is given plain functions and lambdas without captures, so what a function saw has
// to leave it through a global. The test resets it before the call.
Seen g_seen;

// Passes one argument to test::add, which wants two, and swallows the error so that the outer
// function goes on. The engine's state is read only after the catch, when the inner call has been
// unwound, and must describe the outer call again.
void Call_failing_add(ZKKB_Link& link) {
  ZKKB_Var_c* one[] = {ZKKB_Engine::True()};
  try {
    ZKKB_Engine::Call_function(ZKST_String("test::add"), one, 1);
  } catch (const ZKKBRuntimeError&) {
  }
  g_seen.fp = ZKKB_Engine::m_fp;
  g_seen.rule = ZKKB_Engine::Rule_in_progress_name();
  g_seen.procedure = Text(ZKKB_Engine::m_proc_name);
  ZKST_String running;
  ZKKB_Engine::Get_procedure(ZKKB_Engine::m_fp, running);
  g_seen.frame = running.Text();
  link.Set_return(ZKKB_Engine::Success());
}

TEST_F(Package, FailedCallGivesBackTheRunningRuleFrameAndProcedureName) {
  Enable_test();
  ZKKB_Var_c* one[] = {Int("one", 1)};
  // The same failure from the top level: here the state to return to is no frame, no rule and the
  // name interactive.
  RuntimeError([&] { ZKKB_Engine::Call_function(ZKST_String("test::add"), one, 1); }, 8025);
  EXPECT_EQ(ZKKB_Engine::m_fp, -1);
  EXPECT_EQ(ZKKB_Engine::m_rule_in_progress, nullptr);
  EXPECT_EQ(Text(ZKKB_Engine::m_proc_name), "interactive");
  // The next message that names the running rule names the top level.
  const ZKST_String twice("twice");
  // The first allocation succeeds. The second one of the same name and scope raises 8014, whose
  // second parameter is the running rule's name, so a rule left over from the failed call would
  // appear there instead of interactive.
  ZKKB_Engine::Alloc_var(nullptr, twice, ZKKB_SCOPE_GLOBAL, ZKKB_INT_DT, 1, 0);
  EXPECT_EQ(RuntimeError([&] { ZKKB_Engine::Alloc_var(nullptr, twice, ZKKB_SCOPE_GLOBAL, ZKKB_INT_DT, 1, 0); }, 8014),
            (Pending{8014, {"twice", "interactive"}}));

  // A function whose own inner call fails goes on as itself.
  ZKKB_Engine::Define_linkage(ZKST_String("host::outer"), &Call_failing_add);
  g_seen = Seen{};
  ZKKB_Var_c* r = ZKKB_Engine::Call_function(ZKST_String("host::outer"), nullptr, 0);
  EXPECT_EQ(r, ZKKB_Engine::Success());
  // The outer function holds frame 0 and the inner call went above it, so a frame that was not
  // given back would leave a value above 0 here.
  EXPECT_EQ(g_seen.fp, 0);
  EXPECT_EQ(g_seen.rule, "host::outer");
  EXPECT_EQ(g_seen.procedure, "host::outer");
  EXPECT_EQ(g_seen.frame, "host::outer");
  EXPECT_EQ(ZKKB_Engine::m_fp, -1);
  EXPECT_EQ(Text(ZKKB_Engine::m_proc_name), "interactive");
}

// A finished call leaves no rule in its frame slot; a slot above the current
// frame names nothing.
TEST_F(Package, FinishedCallLeavesNoRuleInItsFrame) {
  ZKKB_Engine::Define_linkage(ZKST_String("host::where"), [](ZKKB_Link& link) {
    ZKST_String running;
    ZKKB_Engine::Get_procedure(ZKKB_Engine::m_fp, running);
    link.Set_return(ZKKB_Engine::Alloc_tmp_string(running));
    // The variable still holds the function's own name from the first query, so it ends up empty
    // only if Get_procedure clears it for a slot above the current frame. Otherwise the result is
    // replaced by Error() and the text comparison in the test fails.
    ZKKB_Engine::Get_procedure(ZKKB_Engine::m_fp + 1, running);
    if (!running.Text().empty()) link.Set_return(ZKKB_Engine::Error());
  });
  ZKKB_Var_c* r = ZKKB_Engine::Call_function(ZKST_String("host::where"), nullptr, 0);
  EXPECT_EQ(Text(r), "host::where");
  r->Deallocate_tmp();
  // The preset text shows that Get_procedure empties its output for frame 0 when no call is
  // active, rather than leaving it as it was.
  ZKST_String running("stale");
  ZKKB_Engine::Get_procedure(0, running);
  EXPECT_EQ(running.Text(), "");
  EXPECT_EQ(ZKKB_Engine::m_call_frames[0].rule_copy, nullptr);
}

// A result that belongs to the called function's frame (an argument it owns
// or a local) is handed back as a copy that outlives the frame.
TEST_F(Package, ResultOfTheCalleesFrameIsCopied) {
  ZKKB_Engine::Define_linkage(ZKST_String("host::echo"), [](ZKKB_Link& link) { link.Set_return(link.Argument(0)); });
  ZKKB_Engine::Define_linkage(ZKST_String("host::local"), [](ZKKB_Link& link) {
    // The local lives in the frame of host::local, so returning it directly would give the caller
    // a variable that goes away with the frame.
    ZKKB_Var_c* v = ZKKB_Engine::Alloc_var(nullptr, ZKST_String("mine"), ZKKB_SCOPE_LOCAL, ZKKB_INT_DT, 1, 0);
    v->Set(int32_t{9});
    link.Set_return(v);
  });
  // For echo the expected 7 is the value of the argument passed below; for local it is the 9 that
  // the function sets itself.
  struct Case {
    const char* name;
    int32_t expected;
  };
  for (const Case c : {Case{"host::echo", 7}, Case{"host::local", 9}}) {
    SCOPED_TRACE(c.name);
    // A by-value argument as the call sequence passes it: a hidden
    // temporary owned by the frame.
    ZKKB_Var_c* arg = ZKKB_Engine::Alloc_tmp_int(7);
    arg->Hide_tmp();
    // The frame's argument record is built by hand, since Call_function passes the caller's
    // variables and would not give the frame an argument of its own. The trailing parentheses zero
    // the record.
    auto* records = new zkkb_frame_arg_s[1]();
    records[0] = {0, 1, arg->Name_ptr(), arg};
    const ZKST_String name(c.name);
    // Unlike Call_function, Call_external leaves its result on the argument stack. The depth is
    // therefore 1 until Pop_arg takes the result off.
    ZKKB_Engine::Call_external(ZKKB_Engine::Find_rule(name), name, records, 1, 0);
    ASSERT_EQ(ZKKB_Engine::Arg_depth(), 1);
    ZKKB_Var_c* r = ZKKB_Engine::Pop_arg();
    // Only the pointers are compared. The argument went with its frame and must not be read any
    // more; the value is checked on the copy.
    EXPECT_NE(r, arg);
    EXPECT_TRUE(r->Is_temp());
    EXPECT_EQ(r->Int(), c.expected);
    EXPECT_EQ(r->Name().Text(), "<expression>");
    r->Deallocate_tmp();
    // The local must be gone by name as well, or the copy would not be the only thing that
    // survived the frame.
    EXPECT_EQ(ZKKB_Engine::Locate_variable(ZKST_String("mine"), nullptr), nullptr);
    EXPECT_EQ(ZKKB_Engine::m_fp, -1);
  }
}

// Drives a link by hand, without a call, to check the rules that functions rely on: a result that
// is never set or set to null reads as No_action(), and Argument accepts only indexes below the
// count.
TEST_F(Package, LinkGuardsItsArgumentsAndResult) {
  ZKST_String name("host::f");
  zkkb_frame_arg_s records[1] = {};
  records[0].variable = ZKKB_Engine::True();
  ZKKB_Link link;
  EXPECT_EQ(link.Return(), ZKKB_Engine::No_action());
  link.Set_name(&name);
  link.Set_count(1);
  link.Set_arguments(records);
  EXPECT_EQ(link.Argument(0), ZKKB_Engine::True());
  // With a count of 1 the only valid index is 0, so -1 and 1 are the nearest values on each side.
  // Both raise 8023 with the function's name.
  for (long bad : {-1L, 1L})
    EXPECT_EQ(RuntimeError([&] { link.Argument(bad); }, 8023), (Pending{8023, {"host::f"}})) << bad;
  link.Set_return(ZKKB_Engine::False());
  EXPECT_EQ(link.Return(), ZKKB_Engine::False());
  link.Set_return(nullptr);
  EXPECT_EQ(link.Return(), ZKKB_Engine::No_action());
  // One argument against a minimum and maximum of 1 passes: no error is raised.
  link.Check_args(1, 1);
  ZKKB_Link copy;
  copy = link;
  EXPECT_EQ(copy.Name().Text(), "host::f");
  EXPECT_EQ(copy.Arg_count(), 1);
}

TEST_F(Package, MoreThanSixtyArgumentsAreRefused) {
  Enable_test();
  // One more than the limit of 60. The function's own maximum is 3, yet the error is 8046 and not
  // 8047, so the general limit is tested before the function's range.
  std::vector<ZKKB_Var_c*> args(61, ZKKB_Engine::True());
  EXPECT_EQ(RuntimeError([&] { ZKKB_Engine::Call_function(ZKST_String("test::span"), args.data(), 61); }, 8046),
            (Pending{8046, {"60"}}));
}

TEST_F(Package, NamesWithAPathAreNeverLoaded) {
  struct Case {
    const char* library;
    const char* package;
    // 8003 names the library, when it is refused or not found; 8008 names the package, when the
    // library is there but declares no such entry. The comparison below picks the expected
    // parameter by this number.
    long number;
  };
  const Case cases[] = {
      {"../lib/zkkbtestpkg", "test", 8003}, {"lib/zkkbtestpkg", "test", 8003},
      {"/tmp/libzkkbtestpkg.so", "test", 8003}, {"..", "test", 8003},
      {"zkkbnosuchlib", "test", 8003},       {"zkkbtestpkg", "nosuch", 8008},
      // Functions of the libraries it depends on are not its entries.
      {"zkkbtestpkg", "abort", 8008},        {"zkkbtestpkg", "malloc", 8008},
      // Nor are its own functions that its table does not declare, nor the table itself.
      {"zkkbtestpkg", "test_exits", 8008},   {"zkkbtestpkg", "zkkb_package_entries", 8008},
      // A library without a table has no package: not even its C++ functions are called.
      {"plat_win", "_ZN4plat3reg9DeleteKeyENS0_4RootERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE", 8008},
  };
  for (const Case& c : cases) {
    Pending p = RuntimeError([&] { ZKKB_Engine::Setup_package(ZKST_String(c.library), ZKST_String(c.package)); },
                             c.number);
    EXPECT_EQ(p, (Pending{c.number, {c.number == 8003 ? c.library : c.package}})) << c.library;
    // A failed Setup_package leaves no record behind, so each case starts again from zero
    // packages.
    EXPECT_EQ(ZKKB_Engine::Package_count(), 0) << c.library;
  }
  // The library loaded for the missing entry was given back.
  EXPECT_EQ(GetModuleHandleA("zkkbtestpkg"), nullptr);
}

TEST_F(Package, AddingTwiceAndSelectingByName) {
  ZKKB_Engine::Add_package(kLib, kPkg);
  ZKKB_Engine::Add_package(kLib, kPkg);  // ignored
  EXPECT_EQ(ZKKB_Engine::Package_count(), 1);
  // Add_package ignores a package that is already known, while Setup_package reports it as 8038.
  EXPECT_EQ(RuntimeError([] { ZKKB_Engine::Setup_package(kLib, kPkg); }, 8038), (Pending{8038, {"test"}}));
  EXPECT_EQ(RuntimeError([] { ZKKB_Engine::Enable_package(ZKST_String("nope")); }, 8039), (Pending{8039, {"nope"}}));
  EXPECT_EQ(RuntimeError([] { ZKKB_Engine::Disable_package(ZKST_String("nope")); }, 8039),
            (Pending{8039, {"nope"}}));
  ZKKB_Engine::Enable_package(ZKST_String("*"));
  ZKKB_Engine::Enable_package(kPkg);  // a second time changes nothing
  EXPECT_NE(ZKKB_Engine::Find_rule(ZKST_String("test::add")), nullptr);
  // A plain rule named after the package is dropped with it; others stay.
  ZKKB_Engine::Define_linkage(ZKST_String("test"), [](ZKKB_Link&) {});
  // It shares the function name add with test::add, so it stays only if the rules are dropped by
  // package name and not by function name.
  ZKKB_Engine::Define_linkage(ZKST_String("keep::add"), [](ZKKB_Link&) {});
  ZKKB_Engine::Disable_package(kPkg);
  EXPECT_EQ(ZKKB_Engine::Find_rule(ZKST_String("test::add")), nullptr);
  EXPECT_EQ(ZKKB_Engine::Find_rule(ZKST_String("test")), nullptr);
  EXPECT_NE(ZKKB_Engine::Find_rule(ZKST_String("keep::add")), nullptr);
  EXPECT_EQ(ZKKB_Engine::Package_count(), 1);  // the record stays
  // The kept record is enough to register the functions again without another Add_package.
  ZKKB_Engine::Enable_package(kPkg);
  EXPECT_NE(ZKKB_Engine::Find_rule(ZKST_String("test::add")), nullptr);
}

// The star stands for every package and accepts an empty list without a message, unlike a named
// package, which raises 8039 when it is unknown.
TEST_F(Package, EnableEveryPackageWithNoneAddedDoesNothing) {
  ZKKB_Engine::Enable_package(ZKST_String("*"));
  ZKKB_Engine::Disable_package(ZKST_String("*"));
  EXPECT_EQ(ZKMM_Message::Count(), 0);
}

TEST_F(Package, FirstRegistrationOfANameIsKept) {
  Enable_test();
  // A second package from the same library. After it is enabled, test::add must still give 1 + 2 =
  // 3, as the first package registered it.
  ZKKB_Engine::Setup_package(kLib, ZKST_String("other"));
  ZKKB_Engine::Enable_package(ZKST_String("other"));
  ZKKB_Var_c* args[] = {Int("a", 1), Int("b", 2)};
  ZKKB_Var_c* r = ZKKB_Engine::Call_function(ZKST_String("test::add"), args, 2);
  EXPECT_EQ(r->Int(), 3);
  r->Deallocate_tmp();
}

// The package statements as the parser gives them.
zkpr_tree* Parse_statement(const std::string& text) {
  // The callback is cloned, so it holds the address of the caller's pointer: whichever clone runs,
  // the tree arrives in the same variable.
  struct Keep : ZKPR_AstCallback {
    zkpr_tree** into;
    explicit Keep(zkpr_tree** i) : into(i) {}
    ZKPR_AstCallback* Clone() const override { return new Keep(*this); }
    void ProcessAst(zkpr_tree* t) override { ZKPR_Parser::Copy_tree(into, t); }
  };
  zkpr_tree* tree = nullptr;
  ZKPR_Parser_kbl p(ZKPR_SRC_BUFFER);
  // The lexis, the callback and the input all have to be in place before Parse, which delivers the
  // tree through the callback.
  Kbl_lexis(p);
  p.Ast_cb(Keep(&tree));
  p.Input_buffer(text);
  p.Parse();
  return tree;
}

TEST_F(Package, StatementsAddEnableAndDisable) {
  struct Step {
    const char* text;
    long error;  // 0: none
    long packages;
    bool add_known;
  };
  // The steps run in order on one engine, and each count builds on the steps before. The statement
  // names the package first and the library second, the reverse of Setup_package. Adding '*'
  // succeeds without a new record even though its library has a path, while the path in the last
  // step raises 8003 and leaves the count at 1.
  const Step steps[] = {
      {"enable_package('*');", 0, 0, false},
      {"enable_package('test');", 8039, 0, false},
      {"add_package('test', 'zkkbtestpkg');", 0, 1, false},
      {"add_package('test', 'zkkbtestpkg');", 0, 1, false},
      {"add_package('*', '../zkkbtestpkg');", 0, 1, false},
      {"enable_package('test');", 0, 1, true},
      {"disable_package('*');", 0, 1, false},
      {"add_package('other', 'zkkb/testpkg');", 8003, 1, false},
  };
  for (const Step& s : steps) {
    zkpr_tree* t = Parse_statement(s.text);
    ASSERT_NE(t, nullptr) << s.text;
    // A node of type 2 wraps the statement as its first child; other trees are the statement
    // themselves.
    zkpr_tree* statement = t->type == 2 ? t->u.child[0] : t;
    if (s.error)
      RuntimeError([&] { ZKKB_Engine::Package_support(statement); }, s.error);
    else
      ZKKB_Engine::Package_support(statement);
    // The statement may point into the tree, so the release comes after Package_support and takes
    // the root t.
    ZKPR_Parser::Release_tree(t);
    EXPECT_EQ(ZKKB_Engine::Package_count(), s.packages) << s.text;
    EXPECT_EQ(ZKKB_Engine::Find_rule(ZKST_String("test::add")) != nullptr, s.add_known) << s.text;
  }
}

// The tear-down frees only the libraries that the engine loaded.
class Package_teardown : public EngineEnv {};

TEST_F(Package_teardown, LoadedLibraryIsFreedAndItsExitHookRunsOnce) {
  // A reference of our own keeps the library readable after the tear-down.
  HMODULE mine = plat::LoadModule("zkkbtestpkg");
  ASSERT_NE(mine, nullptr) << plat::ModuleError();
  {
    // The fixture creates no engine, so the end of this block is the tear-down under test and the
    // checks after it see its effect.
    ZKKB_Engine e;
    ZKKB_Engine::Setup_package(kLib, kPkg);
    EXPECT_EQ(ZKKB_Engine::Package(0)->loaded, 0);  // already in the process
    ZKKB_Engine::Enable_package(kPkg);
    ZKKB_Engine::Enable_package(kPkg);
  }
  auto exits = reinterpret_cast<int (*)()>(GetProcAddress(mine, "test_exits"));
  ASSERT_NE(exits, nullptr);
  // The package was enabled twice, yet its exit hook ran once. The counter is read through our own
  // reference, after the engine is gone.
  EXPECT_EQ(exits(), 1);
  EXPECT_NE(GetModuleHandleA("zkkbtestpkg"), nullptr);  // not freed: the engine did not load it
  // Ours must be the last reference: the module disappears with it, so the engine left none of its
  // own.
  EXPECT_TRUE(plat::ReleaseModule(mine));
  EXPECT_EQ(GetModuleHandleA("zkkbtestpkg"), nullptr);

  {
    // With no earlier reference in the process the engine loads the library itself, records loaded
    // as 1 and frees it at the end of the block.
    ZKKB_Engine e;
    ZKKB_Engine::Setup_package(kLib, kPkg);
    EXPECT_EQ(ZKKB_Engine::Package(0)->loaded, 1);
    EXPECT_NE(GetModuleHandleA("zkkbtestpkg"), nullptr);
  }
  EXPECT_EQ(GetModuleHandleA("zkkbtestpkg"), nullptr);
}

// Plays the same part as an entry in a package library: it runs when the package is enabled and
// registers the functions.
void Host_entry() {
  ZKKB_Engine::Define_linkage(ZKST_String("host::one"), [](ZKKB_Link& l) {
    l.Set_return(ZKKB_Engine::Alloc_tmp_int(1));
  });
}

const zkkb_package_decl* Host_entries() {
  // A pair of null pointers ends the table. It is static because the caller gets a pointer to it
  // that must stay valid after the return.
  static const zkkb_package_decl table[] = {{"host", &Host_entry}, {nullptr, nullptr}};
  return table;
}

TEST_F(Package_teardown, ModuleLinkedIntoTheProgramIsFoundAndKept) {
  // Registers a module under a name, with the table function as its export, so Setup_package can
  // find it by bare name like a library. It is already in the process, hence loaded stays 0 and
  // the tear-down leaves it in place.
  plat::RegisterModule("kbhostpkg", {{kZkkbPackageEntries, reinterpret_cast<FARPROC>(&Host_entries)}});
  {
    ZKKB_Engine e;
    ZKKB_Engine::Setup_package(ZKST_String("kbhostpkg"), ZKST_String("host"));
    EXPECT_EQ(ZKKB_Engine::Package(0)->loaded, 0);
    ZKKB_Engine::Enable_package(ZKST_String("host"));
    ZKKB_Var_c* r = ZKKB_Engine::Call_function(ZKST_String("host::one"), nullptr, 0);
    EXPECT_EQ(r->Int(), 1);
    r->Deallocate_tmp();
  }
  EXPECT_NE(GetModuleHandleA("kbhostpkg"), nullptr);
  // The engine does not remove the module, so the test does, or the name would stay known to later
  // tests in the same process.
  plat::UnregisterModule("kbhostpkg");
}

}  // namespace
