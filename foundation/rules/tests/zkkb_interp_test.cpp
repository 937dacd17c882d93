// The interpreter: small kbl programs parsed from text and run, their
// variables and errors compared; the call sequence; the built-in functions.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "zkkb_engine_fixture.h"
#include "zkkb_link.h"
#include "zkkb_rule.h"
#include "zksb_symbol.h"

using namespace kbengine;

namespace {

// Runs kbl program text through a fresh engine and compares what is left behind: variable texts,
// error status, pending messages and rule status. Run turns a program into one status number, and
// Var reads a variable back as text. Variables and procedures outlive a Run, so a test can define
// procedures in one run, call them in the next and look at globals afterwards. Many tests run one
// piece of code twice, in the compact form and through the general path, and require equal
// results. The engine's counters are static, so those tests read them before and after instead of
// expecting fixed values.
class Interp : public EngineEnv {
 protected:
  // The order matters: the stack setting goes into the map first, the base set-up runs next, and
  // the engine is constructed last, when its whole environment is in place.
  void SetUp() override {
    settings_["KB_VARIABLE_STACK_SIZE"] = "64";
    EngineEnv::SetUp();
    engine_ = std::make_unique<ZKKB_Engine>();
  }
  // Undoes SetUp in reverse, so the engine is destroyed while the environment it was built in
  // still stands.
  void TearDown() override {
    engine_.reset();
    EngineEnv::TearDown();
  }
  // Runs the program; answers the status of the error that ended it (0 when
  // it ran through).
  long Run(const std::string& program) {
    // Messages outlive the run that raised them. Purging first means that whatever Count,
    // Pending_has or LastPending see afterwards belongs to this run, which is also what lets the
    // EXIT test expect a count of 0.
    ZKMM_Message::Purge();
    try {
      ZKKB_Engine::Execute_buffer(ZKST_String(program));
    } catch (const ZKEX_Exception& e) {
      // An exception that carries status 0 would look like a run without errors, so it is answered
      // as -1. Exceptions outside the ZKEX_Exception family are not caught here and fail the test
      // through gtest.
      return e.Status() ? e.Status() : -1;
    }
    return 0;
  }
  // The text of a variable after a run ("<none>" when there is none).
  static std::string Var(const char* name) {
    ZKKB_Var_c* v = ZKKB_Engine::Locate_variable(ZKST_String(name), nullptr);
    return v ? Text(v) : "<none>";
  }
  // Searches the whole list and not just its end, because the message with the error's own number
  // need not be the last one: a site message, 8064, can follow it.
  static bool Pending_has(long number) {
    for (long i = 0; i < ZKMM_Message::Count(); ++i)
      if (ZKMM_Message::Pending(i)->Id() == number) return true;
    return false;
  }
  // The tests mostly work through static members of ZKKB_Engine. This pointer is what keeps an
  // engine alive while they do so.
  std::unique_ptr<ZKKB_Engine> engine_;
};

// A program, the variable it leaves and that variable's text.
struct Program {
  // Becomes the last part of the gtest name, so within one table it must be unique and made of
  // letters, digits and underscores.
  const char* name;
  const char* text;
  // Looked up after the program has ended, so it must be a variable that outlives the run: one
  // declared at the top, or one of the g_ globals that the called procedures change.
  const char* variable;
  // The text depends on the variable's kind as well as on its value. A float prints with two
  // decimals, so the same sum reads "2.00" in a float and "2" in an int.
  const char* expect;
};

// The procedures some programs call.
const char* const kProcedures =
    "procedure twice(n)\n{\nreturn n * 2;\n}\n"
    "procedure bump(n)\n{\nn = n + 1;\n}\n"
    "procedure addto(x)\n{\nx = x + 1;\nreturn x;\n}\n"
    "procedure append(s)\n{\nstrcat(s, '!');\n}\n"
    "procedure depth(n)\n{\nif (n == 0) return 0;\nreturn depth(n - 1) + 1;\n}\n"
    "procedure nothing()\n{\nint k = 1;\n}\n"
    "procedure local_result()\n{\nint k = 41;\nk++;\nreturn k;\n}\n"
    "procedure set_then_end()\n{\nset_return(7);\n}\n"
    "procedure set_then_return()\n{\nset_return(7);\nreturn 8;\n}\n"
    "procedure breaks()\n{\nbreak;\nreturn 1;\n}\n"
    "procedure guarded()\n{\non entry g_entry = g_entry + 1;\non return g_ret = 5;\nreturn 3;\n}\n"
    "procedure echo_arg(x)\n{\nreturn concat(x, '');\n}\n"
    // RETURN from inside loops, SWITCH and blocks ends the procedure there.
    "procedure in_while(n)\n{\nint i = 0;\nwhile (i < 10) { i++; if (i == n) { return i * 10; } g_after = i; }\n"
    "g_after = -1;\nreturn -1;\n}\n"
    "procedure in_for()\n{\nint i = 0;\nfor (; i < 10; g_steps++) { i++; if (i == 3) return i; }\nreturn -1;\n}\n"
    "procedure in_switch(k)\n{\nswitch (k) { case 1: g_after = 1; return 11; case 2: g_after = 2; }\n"
    "g_after = 99;\nreturn 0;\n}\n"
    "procedure in_blocks()\n{\n{ { g_after = 3; return 5; } g_after = 7; }\ng_after = 8;\n}\n"
    "procedure in_text()\n{\nexecute(concat('g_after = 1;', chr(10), 'return 4;', chr(10), 'g_after = 2;'));\ng_after = g_after + 10;\n"
    "return 6;\n}\n";

class Programs : public Interp, public testing::WithParamInterface<Program> {};

// Three runs build on each other: the globals, then the procedures that use them, then the program
// under test. A failure in any of them ends the test at once, since the variable compared at the
// end would mean nothing.
TEST_P(Programs, RunAndLeaveTheirResult) {
  const Program& p = GetParam();
  // These globals record which statements of a procedure ran. In in_for, i reaches 1 and 2 with a
  // step after each, then 3 returns before its step, so g_steps ends at 2. In in_while(3), g_after
  // is set to 1 and 2, and the return in the third pass leaves it at 2.
  ASSERT_EQ(Run("int g_entry = 0;\nint g_ret = 0;\nint g_after = 0;\nint g_steps = 0;\n"), 0);
  ASSERT_EQ(Run(kProcedures), 0);
  ASSERT_EQ(Run(p.text), 0) << p.name;
  EXPECT_EQ(Var(p.variable), p.expect) << p.name;
}

// Some rows traced. "for_break_continue" skips 2 and stops at 5, so s is 0+1+3+4 = 8.
// "switch_fallthrough" enters at case 1 and runs through the default into case 2: 1+10+100 = 111.
// "comparison_binds_tighter" is 1 + (2 == 2) = 2. In "an_argument_found_again_is_each_calls_own",
// v is passed by value and gives 6 three times, so r is 18 and v stays 5, while w is passed by
// reference and climbs from 5 to 8.
const Program kPrograms[] = {
    {"assign", "int x;\nx = 3;\n", "x", "3"},
    {"plus_gives_float", "float f;\nint i = 1;\nf = i + 1;\n", "f", "2.00"},
    {"int_from_float_sum", "int x;\nx = 1 + 2;\n", "x", "3"},
    {"additive_left_to_right", "int x;\nx = 10 - 3 - 2;\n", "x", "5"},
    {"multiplicative_left_to_right", "int x;\nx = 100 / 10 / 5;\n", "x", "2"},
    {"mixed_chain", "int x;\nx = 10 - 2 * 3 + 1;\n", "x", "5"},
    {"parenthesised", "int x;\nx = 10 - (3 - 2);\n", "x", "9"},
    {"comparison_binds_tighter", "int x;\nx = 1 + 2 == 2;\n", "x", "2"},
    {"mul_assign", "int x = 6;\nx *= 7;\n", "x", "42"},
    {"div_assign", "float x = 7;\nx /= 2;\n", "x", "3.50"},
    {"add_sub_assign", "int x = 6;\nx += 4;\nx -= 1;\n", "x", "9"},
    {"if_else", "int x;\nif (2 > 1) x = 1; else x = 2;\n", "x", "1"},
    {"else_branch", "int x;\nif (2 < 1) x = 1; else x = 2;\n", "x", "2"},
    {"while", "int i = 0;\nwhile (i < 10) i++;\n", "i", "10"},
    {"for_break_continue",
     "int s = 0;\nint i;\nfor (i = 0; i < 10; i++) { if (i == 2) continue; if (i == 5) break; s += i; }\n", "s", "8"},
    {"for_omitted_parts", "int i = 0;\nfor (;;) { i++; if (i == 4) break; }\n", "i", "4"},
    {"switch_fallthrough", "int x = 0;\nswitch (1) { case 1: x += 1; default: x += 10; case 2: x += 100; }\n", "x",
     "111"},
    {"switch_default_only", "int x = 0;\nswitch (3) { case 1: x += 1; default: x += 10; case 2: x += 100; }\n", "x",
     "10"},
    {"switch_break", "int x = 0;\nswitch (2) { case 2: x = 2; break; default: x = 9; }\n", "x", "2"},
    {"switch_string", "int x = 0;\nswitch ('b') { case 'a': x = 1; break; case 'b': x = 2; break; }\n", "x", "2"},
    {"break_outside_loop_does_nothing", "int x = 1;\nbreak;\nx = 2;\n", "x", "2"},
    {"conditional", "int x;\nx = 0 ? 5 : 6;\n", "x", "6"},
    {"and_short_circuit", "int x = 0;\nint y;\ny = 0 && (x = 1);\n", "x", "0"},
    {"or_short_circuit", "int x = 0;\nint y;\ny = 1 || (x = 1);\n", "x", "0"},
    {"post_increment_value", "int x = 5;\nint y;\ny = x++;\n", "y", "5"},
    {"post_increment_effect", "int x = 5;\nint y;\ny = x++;\n", "x", "6"},
    {"pre_decrement", "int x = 5;\nint y;\ny = --x;\n", "y", "4"},
    {"negate", "int x = 5;\nint y;\ny = -x;\n", "y", "-5"},
    {"not", "int y;\ny = !0;\n", "y", "1"},
    {"cast_int", "int y;\nzk_str_t s = '12';\ny = (int) s + 1;\n", "y", "13"},
    {"elements_compared_apart", "int a[2];\na[0] = 1;\na[1] = 2;\nint y;\ny = a[0] == a[1];\n", "y", "0"},
    {"elements_ordered_apart", "int a[2];\na[0] = 1;\na[1] = 2;\nint y;\ny = a[0] < a[1];\n", "y", "1"},
    {"element_from_element", "int a[2];\na[1] = 7;\na[0] = a[1];\nint y;\ny = a[0];\n", "y", "7"},
    {"self_assignment", "int a = 4;\na = a;\n", "a", "4"},
    {"call_by_value", "int x = 1;\nbump(x);\n", "x", "1"},
    {"call_by_reference", "int x = 1;\nbump(&x);\n", "x", "2"},
    {"string_always_by_reference", "zk_str_t s = 'hi';\nappend(s);\n", "s", "hi!"},
    {"function_result", "int y;\ny = twice(21);\n", "y", "42"},
    {"recursion_past_fifty_frames", "int y;\ny = depth(120);\n", "y", "120"},
    {"local_result_copied", "int y;\ny = local_result();\n", "y", "42"},
    {"set_return_then_end", "int y;\ny = set_then_end();\n", "y", "7"},
    {"set_return_then_return", "int y;\ny = set_then_return();\n", "y", "8"},
    {"callee_break_does_not_end_caller_loop",
     "int i = 0;\nwhile (i < 3) { breaks(); i++; }\n", "i", "3"},
    {"return_in_while_value", "int y;\ny = in_while(3);\n", "y", "30"},
    {"return_in_while_ends_the_loop", "int y;\ny = in_while(3);\n", "g_after", "2"},
    {"return_in_caller_loop_leaves_the_loop_going", "int i = 0;\nwhile (i < 3) { in_while(2); i++; }\n", "i", "3"},
    {"return_in_for_value", "int y;\ny = in_for();\n", "y", "3"},
    {"return_in_for_skips_the_step", "int y;\ny = in_for();\n", "g_steps", "2"},
    {"return_in_switch_value", "int y;\ny = in_switch(1);\n", "y", "11"},
    {"return_in_switch_ends_the_fall_through", "int y;\ny = in_switch(1);\n", "g_after", "1"},
    {"switch_without_return_goes_on", "int y;\ny = in_switch(2);\n", "g_after", "99"},
    {"return_in_nested_blocks_value", "int y;\ny = in_blocks();\n", "y", "5"},
    {"return_in_nested_blocks_ends_them", "int y;\ny = in_blocks();\n", "g_after", "3"},
    {"return_in_executed_text_ends_the_text", "int y;\ny = in_text();\n", "g_after", "11"},
    {"return_in_executed_text_leaves_the_procedure_going", "int y;\ny = in_text();\n", "y", "6"},
    {"concat_onto_itself", "zk_str_t s = 'ab';\nint i = 7;\nfloat f = 2.5;\nzk_str_t o = 'o';\n"
     "s = concat(s, '-', i, f, o);\n", "s", "ab-72.50o"},
    {"concat_itself_twice", "zk_str_t s = 'ab';\ns = concat(s, s);\n", "s", "abab"},
    {"concat_onto_itself_in_a_loop", "zk_str_t s = '';\nint i = 0;\nwhile (i < 5) { s = concat(s, i); i++; }\n", "s",
     "01234"},
    {"concat_onto_itself_as_a_value", "zk_str_t s = 'a';\nzk_str_t t;\nt = (s = concat(s, 'b'));\n", "t", "ab"},
    {"concat_of_another_first", "zk_str_t s = 'a';\nzk_str_t t = 'b';\nt = concat(s, t);\n", "t", "ab"},
    {"concat_onto_an_integer", "int k = 1;\nk = concat(k, 2);\n", "k", "12"},
    {"a_released_variable_is_found_again_as_declared_anew",
     "int x = 1;\nint n = 0;\nzk_str_t seen = '';\n"
     "while (n < 2) { seen = concat(seen, x, ','); release variable x;\nfloat x = 2.5;\nn++; }\n",
     "seen", "1,2.50,"},
    {"an_argument_hides_the_global_of_its_name_in_every_call",
     "int x = 5;\nzk_str_t r = '';\nint j = 0;\nwhile (j < 3) { r = concat(r, x, echo_arg(j)); j++; }\n", "r",
     "505152"},
    {"a_local_declared_in_a_loop_hides_the_global_from_then_on",
     "int x = 5;\nprocedure shadow()\n{\nint i = 0;\nzk_str_t r = '';\n"
     "while (i < 2) { r = concat(r, x);\nif (i == 0) { int x = 9; }\ni++; }\nreturn r;\n}\n"
     "zk_str_t y = shadow();\n",
     "y", "59"},
    {"a_call_in_a_loop_finds_the_procedure_that_replaced_it",
     "procedure changing()\n{\nreturn 1;\n}\nint s = 0;\nint i = 0;\n"
     "while (i < 3) { s = s * 10 + changing();\n"
     "execute(concat('replace procedure changing()', chr(10), '{', chr(10), 'return ', i + 2, ';', chr(10), '}'));\n"
     "i++; }\n",
     "s", "123"},
    {"an_argument_found_again_is_each_calls_own",
     "int v = 5;\nint w = 5;\nint r = 0;\nint k = 0;\nwhile (k < 3) { r = r + addto(v); addto(&w); k++; }\n"
     "zk_str_t out;\nout = concat(v, ' ', w, ' ', r);\n",
     "out", "5 8 18"},
    {"each_argument_found_again_in_its_own_place",
     "procedure minus(a, b)\n{\nreturn a - b;\n}\nint s = 0;\nint k = 0;\nwhile (k < 3) { s = s + minus(k, 10); k++; }\n",
     "s", "-27"},
    {"a_global_declared_anew_is_found_at_every_depth",
     "procedure down(n)\n{\nif (n == 0) return g;\nreturn down(n - 1);\n}\nint g = 1;\nzk_str_t seen = '';\n"
     // the globals share their state's number with frame 63's
     "int deeper = down(64);\nint bottom = down(63);\nrelease variable g;\nint filler = 7;\nzk_str_t g = 'new';\n"
     "seen = down(63);\n",
     "seen", "new"},
    {"a_procedure_reached_through_depends_on_and_then_called_finds_its_argument",
     "int x = 100;\nzk_str_t seen = '';\nprocedure dep(x)\n{\nseen = concat(seen, x, ',');\nreturn success;\n}\n"
     "rule user()\n{\ndepends on procedure dep(success);\n}\nrule caller()\n{\ndep(1);\n}\n"
     "user();\ncaller();\nuser();\ncaller();\n",
     "seen", "100,1,100,1,"},
    {"a_replaced_procedure_binds_its_new_order_of_dummies",
     "procedure pair(a, b)\n{\nreturn a - b;\n}\nzk_str_t seen = '';\nint k = 0;\n"
     "while (k < 2) { seen = concat(seen, pair(10, 3), ',');\n"
     "execute(concat('replace procedure pair(b, a)', chr(10), '{', chr(10), 'return a - b;', chr(10), '}'));\n"
     "k++; }\n",
     "seen", "7.00,-7.00,"},
    {"on_entry_runs", "int y;\ny = guarded();\n", "g_entry", "1"},
    {"on_return_runs", "int y;\ny = guarded();\n", "g_ret", "5"},
    {"no_action_result", "int y;\ny = nothing();\n", "y", "2"},
    {"define", "#define LIMIT 3\n", "LIMIT", "3"},
    {"sprintf_inserts", "zk_str_t s;\nsprintf(s, 'a %1 b %2', 3, 7);\n", "s", "a 3 b 7"},
    {"sprintf_float_two_decimals", "zk_str_t s;\nsprintf(s, '%1', 2.5);\n", "s", "2.50"},
    {"sprintf_seventh_replaces_fifth", "zk_str_t s;\nsprintf(s, '%1%2%3%4%5', 1, 2, 3, 4, 5, 6, 7);\n", "s", "12347"},
    {"sprintf_message_number", "zk_str_t s;\nsprintf(s, 8025, 'p', 2);\n", "s", "p takes 2 arguments."},
};
// The generator turns each row's name into the test's suffix, so a failure names the program and
// not an index. gtest refuses duplicate names, which makes a copied row with an unchanged name
// show up at once.
INSTANTIATE_TEST_SUITE_P(Kbl, Programs, testing::ValuesIn(kPrograms),
                         [](const testing::TestParamInfo<Program>& i) { return std::string(i.param.name); });

// Loops over numbers alone run in a compact form of their own; the same loop
// with a call in its body runs through the general path. Both must leave the
// same values.
struct Loop {
  const char* name;
  // Run on its own before the loop. Declarations and procedures belong here, so that the loop text
  // holds nothing but the loop.
  const char* setup;
  // Pasted between "while (" and ")", so it is an expression without outer parentheses of its own.
  const char* condition;
  // Pasted between braces. Its last statement must end with a semicolon or a closing brace,
  // because the general run appends " nothing();" straight after it.
  const char* body;
  const char* variable;
  const char* expect;
};

class NumericLoops : public Interp, public testing::WithParamInterface<Loop> {};

// Runs the row twice from the same start. The first pass must go through the compact form. The
// second has a call statement added, which sends the loop to the general path. Both are held to
// the one expected text, so the two ways cannot drift apart unnoticed.
TEST_P(NumericLoops, LeaveWhatTheGeneralPathLeaves) {
  const Loop& l = GetParam();
  for (const bool general : {false, true}) {
    SCOPED_TRACE(general ? "general path" : "compact form");
    // Defined on both passes, though the first does not call it, so that the two start with the
    // same procedures. Each pass ends with "drop all", which is why it has to be defined again.
    ASSERT_EQ(Run("procedure nothing()\n{\n}\n"), 0);
    ASSERT_EQ(Run(l.setup), 0) << l.name;
    const std::string loop = std::string("while (") + l.condition + ") { " + l.body + (general ? " nothing();" : "") + " }\n";
    // The counter belongs to the class and keeps rising from test to test, so its value before the
    // loop is kept and a rise is looked for.
    const uint64_t compact_loops = ZKKB_Engine::m_compact_loops;
    ASSERT_EQ(Run(loop), 0) << l.name;
    // (The general run's loop may still hold a compact one.)
    if (!general) {
      // Without this check a loop that silently fell back to the general path would still give the
      // right value, and the row would no longer test the compact form.
      EXPECT_GT(ZKKB_Engine::m_compact_loops, compact_loops) << l.name;
    }
    EXPECT_EQ(Var(l.variable), l.expect) << l.name;
    ASSERT_EQ(Run("drop all;\n"), 0);
  }
}

// Some rows traced. In "integer_wraps_in_32_bits", 2147483000 + 1000 wraps to -2147483296, and the
// next 1000 gives -2147482296. "integer_left_compares_a_float_truncated" compares i with 2 and
// stops after two passes, while "float_left_compares_in_floating_point" goes on at 2.00 and ends
// at 3.00. "integer_from_a_float_product" truncates at each store: 7, 10, 15.
// "remainder_of_an_integer" adds 0 to 6 twice and then 0 to 5: 42 + 15 = 57.
// "compound_multiply_wraps" reaches 3 times 2 to the 32nd, whose low 32 bits are 0.
const Loop kLoops[] = {
    {"integer_sum", "int i = 0;\nint s = 0;\n", "i < 1000", "s = s + 3; i = i + 1;", "s", "3000"},
    {"integer_wraps_in_32_bits", "int x = 2147483000;\nint k = 0;\n", "k < 2", "x = x + 1000; k++;", "x",
     "-2147482296"},
    {"unsigned_wraps_below_zero", "zk_uint_t u = 1;\nint k = 0;\n", "k < 2", "u = u - 1; k++;", "u", "4294967295"},
    {"integer_left_compares_a_float_truncated", "int i = 0;\nint c = 0;\n", "i < 2.5", "i++; c++;", "c", "2"},
    {"float_left_compares_in_floating_point", "float f = 0;\n", "f < 2.5", "f = f + 1;", "f", "3.00"},
    {"integer_from_a_float_product", "int x = 7;\nint k = 0;\n", "k < 2", "x = x * 1.5; k++;", "x", "15"},
    {"negative_float_truncates_toward_zero", "int x = 0;\nint k = 0;\n", "k < 1", "x = k - 2.7; k++;", "x", "-2"},
    {"division_in_floating_point", "float f = 8;\nint k = 0;\n", "k < 3", "f = f / 2; k++;", "f", "1.00"},
    {"integer_division_truncates", "int x = 100;\nint k = 0;\n", "k < 2", "x = x / 3; k++;", "x", "11"},
    {"compound_multiply_wraps", "int x = 3;\nint k = 0;\n", "k < 2", "x *= 65536; k++;", "x", "0"},
    {"compound_add_and_subtract", "int x = 0;\nfloat f = 0.5;\nint k = 0;\n", "k < 4", "x += 5; x -= 2; f += x; k++;",
     "f", "30.50"},
    {"compound_add_of_a_float_to_an_integer", "int x = 0;\nint k = 0;\n", "k < 4", "x += 1.9; k++;", "x", "4"},
    {"decrement_and_not_equal", "int i = 10;\nint s = 0;\n", "i != 0", "i--; s = s + i;", "s", "45"},
    {"if_and_else_in_the_body", "int i = 0;\nint a = 0;\n", "i < 10", "i++; if (i > 5) a += 2; else a -= 1;", "a",
     "5"},
    {"if_without_else", "int i = 0;\nint a = 0;\n", "i <= 9", "i++; if (i >= 8) { a = a + i; }", "a", "27"},
    {"unsigned_left_compares_unsigned", "zk_uint_t u = 4294967295;\nint k = 0;\n", "u > 1", "u = 0; k++;",
     "k", "1"},
    {"float_counter", "float f = 0;\nfloat g = 1;\n", "f <= 1", "f = f + 0.25; g = g * 2;", "g", "32.00"},
    {"right_operand_an_expression", "int i = 0;\nint n = 5;\n", "i < (n * 2 - 1)", "i = i + 1;", "i", "9"},
    {"a_variable_set_from_another_of_another_kind", "float f = -2.75;\nzk_uint_t u = 0;\nint x = 0;\nint k = 0;\n",
     "k < 1", "x = f; u = x; f = u; k++;", "f", "4294967294.00"},
    {"a_variable_set_from_itself", "int x = 5;\nint k = 0;\n", "k < 2", "x = x; k++;", "x", "5"},
    {"an_element_and_a_member_in_place",
     "typedef struct { int calls; float length; } tally_t;\ntally_t tally;\nint seen[3];\nint i = 0;\nint r = 0;\n", "i < 5",
     "seen[2] = seen[2] + i; tally.length += 0.5; i++; r = tally.length * 4 + seen[2];", "r", "20"},
    {"a_loop_within", "int i = 0;\nint j = 0;\nint s = 0;\n", "i < 5", "i++; j = 0; while (j < i) { s = s + j; j++; }",
     "s", "20"},    {"remainder_of_an_integer", "int i = 0;\nint s = 0;\n", "i < 20", "s = s + i % 7; i++;", "s", "57"},
    {"remainder_of_a_negative_integer", "int i = -10;\nint s = 0;\n", "i < 0", "s = s + i % 3; i++;", "s", "-10"},
    {"remainder_by_minus_one", "int i = 0;\nint m = -1;\nint s = 5;\n", "i < 3", "s = s + i % m; i++;", "s", "5"},
    {"remainder_of_an_unsigned", "zk_uint_t u = 4294967295;\nzk_uint_t r = 0;\nint k = 0;\n", "k < 1",
     "r = u % 10; k++;", "r", "5"},
    {"remainder_by_a_float_truncated", "int i = 17;\nint r = 0;\nint k = 0;\n", "k < 1", "r = i % 5.9; k++;", "r",
     "2"},
    {"remainder_in_a_condition", "int i = 0;\nint s = 0;\n", "i < 12", "if (i % 4 == 0) { s++; } i++;", "s", "3"},
    {"an_element_chosen_by_a_remainder", "int a[10];\nint i = 0;\nint s = 0;\n", "i < 25",
     "a[i % 10] = a[i % 10] + i; s = a[3]; i++;", "s", "39"},
    // A place set to itself plus or minus an operand, which may choose
    // another element of the same array or wrap.
    {"an_element_plus_another_of_its_array", "int a[3];\na[2] = 5;\nint i = 0;\nint s = 0;\n", "i < 4",
     "a[1] = a[1] + a[2]; a[2] = a[2] - 1; s = a[1] * 10 + a[2]; i++;", "s", "141"},
    {"an_unsigned_element_and_member_wrap_in_place",
     "typedef struct { zk_uint_t n; int m; } cell_t;\ncell_t c;\nzk_uint_t u[2];\nint i = 0;\nint r = 0;\n", "i < 3",
     "u[1] = u[1] - 2; c.n = c.n - i; c.m = c.m - u[1]; r = c.m + c.n; i++;", "r", "9"},
    {"a_variable_plus_an_element_chosen_by_a_remainder", "int a[3];\na[0] = 1;\na[1] = 10;\na[2] = 100;\nint i = 0;\n"
     "int x = 0;\n",
     "i < 7", "x = x + a[i % 3]; x = x - i; i++;", "x", "202"},
    {"an_element_chosen_by_a_variable", "int a[5];\nint i = 0;\nint j = 0;\nint s = 0;\n", "i < 12",
     "j = i % 5; a[j] += i; s = s + a[j]; i++;", "s", "88"},
    {"a_member_and_a_call_taking_a_string",
     "typedef struct { int x; int y; } pair_t;\npair_t r;\nprocedure f(w, k)\n{\nreturn k + 1;\n}\n"
     "zk_str_t w = 'abc';\nint i = 0;\nint s = 0;\n",
     "i < 10", "r.x = r.x + f(w, i % 7); s = r.x; i++;", "s", "34"},
    // The procedure's argument hides the array of its name.
    {"an_argument_shadows_an_array", "int k[4];\nprocedure h(k)\n{\nreturn k % 3;\n}\nint i = 0;\nint s = 0;\n",
     "i < 6", "k[i % 4] = h(i); s = s + k[i % 4]; i++;", "s", "6"},
    {"a_recursive_call_of_a_remainder",
     "procedure fib(n)\n{\nif (n < 2) return n;\nreturn fib(n - 1) + fib(n - 2);\n}\nint i = 0;\nint s = 0;\n",
     "i < 10", "s = s + fib(i % 5); i++;", "s", "14"},
};
INSTANTIATE_TEST_SUITE_P(Kbl, NumericLoops, testing::ValuesIn(kLoops),
                         [](const testing::TestParamInfo<Loop>& i) { return std::string(i.param.name); });

// Numeric loops that call procedures: each run as it is and with a call
// statement in the body (which the general path takes); both must leave the
// variable, "external_return" and the procedure's status as stated.
struct Calls {
  const char* name;
  const char* setup;
  const char* condition;
  const char* body;
  const char* variable;
  const char* expect;
  // The text of the last value returned during the loop, as "external_return" holds it. It shows
  // the kind of that value too: "300.00" when the return computed with "+", "4" when it passed an
  // integer argument through.
  const char* external_return;
  // The procedure whose status is checked. With nested calls it may be the inner one: in
  // "references_passed_on_to_another_procedure" it is "inner", whose last result is 6 while
  // "outer" returned 7.00.
  const char* procedure;
  // The last result of that procedure as a 32-bit integer. A fraction is cut off, so 19.50 gives
  // 19. In the "scale" row 4294967297.25 does not fit, and 1 is what remains above 4294967296.
  int32_t status;
  // False for a row whose procedure must stay out of the compact form. Such a row still has to
  // give the same values on both passes, and the counter must then not move on either.
  bool compact = true;  // its calls run in the compact form
  // Needed because the appended call statement keeps just the outer loop on the general path. A
  // loop inside the body may still run compact and raise the counter on the general pass.
  bool inner_loop = false;  // a loop of its own in the body, compact on the general run too
};

class NumericCalls : public Interp, public testing::WithParamInterface<Calls> {};

// Compares more than the variable: a compact call skips the call sequence, so the side effects of
// a return, "external_return" and the rule's status, have to be checked apart. The counter shows
// which way the calls really went.
TEST_P(NumericCalls, GiveWhatTheCallSequenceGives) {
  const Calls& c = GetParam();
  for (const bool general : {false, true}) {
    SCOPED_TRACE(general ? "general path" : "compact form");
    ASSERT_EQ(Run("procedure nothing()\n{\n}\n"), 0);
    ASSERT_EQ(Run(c.setup), 0) << c.name;
    const std::string loop =
        std::string("while (") + c.condition + ") { " + c.body + (general ? " nothing();" : "") + " }\n";
    // Raised around this one run. The status is kept in a variable and asserted after the counter
    // is lowered again, because a failing ASSERT leaves the test at once and would otherwise leave
    // the counter raised for later tests.
    ++ZKKB_Engine::m_script_in_progress;  // as in a script file: returns set "external_return"
    const uint64_t compact_calls = ZKKB_Engine::m_compact_calls;
    const long status = Run(loop);
    --ZKKB_Engine::m_script_in_progress;
    ASSERT_EQ(status, 0) << c.name;
    // Which way the calls went: the general path's run makes none in the
    // compact form, and neither does a procedure it cannot take.
    EXPECT_EQ(ZKKB_Engine::m_compact_calls > compact_calls, (!general || c.inner_loop) && c.compact) << c.name;
    EXPECT_EQ(Var(c.variable), c.expect) << c.name;
    EXPECT_EQ(Var("external_return"), c.external_return) << c.name;
    // Looked up before "drop all", which takes the procedures away. The null check has to be an
    // ASSERT, as the next line reads through the pointer.
    const rule* r = ZKKB_Engine::Find_rule(ZKST_String(c.procedure));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->status, c.status) << c.name;
    ASSERT_EQ(Run("drop all;\n"), 0);
  }
}

// Its returns are an integer (x) or a float (x / 2).
// It counts its calls in the global g.
#define KBL_TICK "procedure tick(n)\n{\ng = g + 1;\nif (n <= 0) return 0;\nreturn tick(n - 1);\n}\nint g = 0;\n"
// A type definition that is joined to the front of a setup by literal concatenation. It must come
// before the procedures and variables of the row that use the type.
#define KBL_TALLY "typedef struct { int calls; float length; } tally_t;\n"
// The kind of the result depends on the argument: half(30) is 15.00, a float, and half(9) is 9, an
// integer. Callers therefore cannot fix the kind of the result before the call, which is what the
// three rows using it try out.
#define KBL_HALF "procedure half(x)\n{\nif (x > 10) return x / 2;\nreturn x;\n}\n"

// Some rows traced. In "returns_of_two_kinds_into_an_unsigned", u goes 1000, 501, 251, 126, 64,
// 33, 17, 9, 10, cut off at each store. The KBL_TICK rows count calls: tick(60), tick(120) and
// tick(180) make 61 + 121 + 181 = 363, and a statement begun in the compact form and run again
// without undoing g would give more. In "a_call_that_changes_the_target_of_a_compound_assignment"
// the call runs first: g becomes 10, then 11, then 21, then 22.
const Calls kCalls[] = {
    {"a_small_procedure_by_value", "procedure next(x)\n{\nreturn x + 3;\n}\nint i = 0;\nint s = 0;\n", "i < 100",
     "s = next(s); i = i + 1;", "s", "300", "300.00", "next", 300},
    {"an_argument_changed_in_the_procedure_only",
     "procedure bump(x)\n{\nx = x + 100;\nx++;\nreturn x;\n}\nint i = 0;\nint s = 0;\nint t = 0;\n", "i < 10",
     "t = t + bump(s); s = s + 1; i++;", "t", "1055", "110", "bump", 110},
    {"returns_of_two_kinds_on_the_left_of_a_comparison_as_integers", KBL_HALF "int k = 0;\n", "half(k) < 4.5", "k = k + 1;",
     "k", "4", "4", "half", 4},
    {"returns_of_two_kinds_on_the_left_of_a_comparison_as_floats", KBL_HALF "int k = 30;\n", "half(k) > 4", "k = k - 3;", "k",
     "3", "3", "half", 3},
    {"returns_of_two_kinds_into_an_unsigned", KBL_HALF "zk_uint_t u = 1000;\nint k = 0;\n", "k < 8", "u = half(u) + 1; k++;",
     "u", "10", "9", "half", 9},
    {"recursion", "procedure fib(n)\n{\nif (n < 2) return n;\nreturn fib(n - 1) + fib(n - 2);\n}\nint k = 0;\nfloat t = 0;\n",
     "k < 12", "t = t + fib(k); k++;", "t", "232.00", "89.00", "fib", 89},
    {"deeper_than_the_compact_form_goes",
     "procedure down(n)\n{\nif (n == 0) return 0;\nreturn down(n - 1) + 1;\n}\nint k = 0;\nint r = 0;\n", "k < 2",
     "k++; r = r + down(150);", "r", "300", "150.00", "down", 150},
    {"calls_as_arguments",
     "procedure add(a, b)\n{\nreturn a + b;\n}\nprocedure next(x)\n{\nreturn x + 3;\n}\nint i = 0;\nfloat s = 0;\n",
     "i < 5", "s = add(next(s), i); i++;", "s", "25.00", "25.00", "next", 21},
    {"a_call_in_an_if", "procedure big(x)\n{\nif (x > 5) return 1;\nreturn 0;\n}\nint i = 0;\nint c = 0;\n", "i < 10",
     "i++; if (big(i) == 1) c = c + i; else c = c - 1;", "c", "35", "1", "big", 1},
    {"float_and_unsigned_arguments",
     "procedure scale(f, u)\n{\nf = f * 1.5;\nreturn f + u;\n}\nfloat g = 1;\nzk_uint_t w = 4294967295;\nint k = 0;\n",
     "k < 2", "g = scale(g, w) - w; k++;", "g", "2.25", "4294967297.25", "scale", 1},
    {"a_loop_in_the_procedure",
     "procedure gcd(a, b)\n{\nwhile (a != b) {\nif (a > b) a = a - b; else b = b - a;\n}\nreturn a;\n}\nint k = 0;\nint s = 0;\n",
     "k < 12", "k++; s = s + gcd(k, 12);", "s", "40", "12", "gcd", 12},
    {"a_procedure_with_a_statement_only_the_general_path_runs",
     "procedure noisy(x)\n{\nif (x > 100) {\nprintf(\"big\\n\");\n}\nreturn x + 1;\n}\nint i = 0;\nint s = 0;\n", "i < 5",
     "s = noisy(s); i++;", "s", "5", "5.00", "noisy", 5, false},
    {"locals_of_the_procedure",
     "procedure next(x)\n{\nint y = x + 3;\nfloat h = y / 2;\nzk_uint_t u;\nu = u + y;\nreturn u + h;\n}\n"
     "int i = 0;\nint s = 0;\n",
     "i < 3", "s = next(s); i++;", "s", "19", "19.50", "next", 19},
    {"a_local_named_as_a_global_is_the_global_until_declared",
     "procedure shade(x)\n{\nint before = g;\nint g = g + 100;\nreturn before + g + x;\n}\n"
     "int g = 5;\nint i = 0;\nint s = 0;\n",
     "i < 2", "s = shade(i); i++;", "s", "111", "111.00", "shade", 111},
    {"calls_on_both_sides_of_a_comparison_run_left_first",
     "procedure id(x)\n{\nreturn x;\n}\nint k = 0;\nint c = 0;\n", "k < 3",
     "if (id(k + 2) < id(k * 7)) c++; k++;", "c", "2", "14.00", "id", 14},
    {"a_call_that_changes_the_target_of_a_compound_assignment",
     "procedure bump_g(x)\n{\ng = g + x;\nreturn 1;\n}\nint g = 0;\nint k = 0;\n", "k < 2",
     "g += bump_g(10); k++;", "g", "22", "1", "bump_g", 1},
    // A procedure that changes a global and goes deeper than the compact
    // form: the general path's run must change it as often as the calls do.
    {"a_global_changed_deeper_than_the_compact_form_goes", KBL_TICK "int k = 0;\nint s = 0;\n", "k < 3",
     "k++; s = s + tick(k * 60);", "g", "363", "0", "tick", 0},
    {"a_global_changed_deeper_than_the_compact_form_goes_in_the_condition", KBL_TICK "int k = 0;\n",
     "(tick(k * 60) + k) < 3", "k++;", "g", "364", "0", "tick", 0},
    {"a_global_changed_deeper_than_the_compact_form_goes_in_an_inner_condition", KBL_TICK "int k = 0;\nint j = 0;\n",
     "k < 1", "j = 0; while ((tick(j * 70) + j) < 2) { j++; } k++;", "g", "213", "0", "tick", 0, true, true},
    {"a_procedure_without_arguments", "procedure seven()\n{\nreturn 7;\n}\nint i = 0;\nint s = 0;\n", "i < 6",
     "s = s + seven(); i++;", "s", "42", "7", "seven", 7},
    {"a_procedure_that_changes_a_global",
     "procedure count_up(x)\n{\ng = g + x;\nreturn g;\n}\nint g = 0;\nint i = 0;\nint s = 0;\n", "i < 4",
     "i++; s = count_up(i) * 2;", "s", "20", "10", "count_up", 10},
    {"a_procedure_that_reads_a_global", "procedure plus_g(x)\n{\nreturn x + g;\n}\nint g = 10;\nint i = 0;\nint s = 0;\n",
     "i < 3", "s = plus_g(s); i++;", "s", "30", "30.00", "plus_g", 30},
    {"a_structure_member_and_an_array_element_by_reference",
     KBL_TALLY "procedure note(s, t, a, k)\n{\nt.calls = t.calls + 1;\nt.length += 0.5;\na[1] = a[1] + 2;\nreturn k + 1;\n}\n"
     "tally_t tally;\nint seen[3];\nint i = 0;\nfloat r = 0;\n",
     "i < 10", "i = note(\"abc\", tally, &seen, i); r = tally.calls * 1000 + seen[1] + tally.length;", "r", "10025.00",
     "10.00", "note", 10},
    {"a_number_by_reference_changed_before_the_caller_reads_it",
     "procedure add_to(x, d)\n{\nx = x + d;\nreturn x;\n}\nint total = 0;\nint i = 0;\nint s = 0;\n", "i < 5",
     "i++; s = add_to(&total, i) + total;", "s", "30", "15", "add_to", 15},
    {"an_element_of_an_array_in_a_structure",
     "typedef struct { int hits[4]; } board_t;\nprocedure mark(b, k)\n{\nb.hits[2] = b.hits[2] + k;\nreturn b.hits[2];\n}\n"
     "board_t board;\nint i = 0;\nint s = 0;\n",
     "i < 4", "i++; s = s + mark(board, i);", "s", "20", "10", "mark", 10},
    {"references_passed_on_to_another_procedure",
     KBL_TALLY "procedure inner(u, a)\n{\nu.calls++;\na[2] += u.calls;\nreturn a[2];\n}\n"
     "procedure outer(t, a)\n{\nreturn inner(t, &a) + 1;\n}\ntally_t tally;\nint seen[3];\nint i = 0;\nfloat s = 0;\n",
     "i < 3", "i++; s = outer(tally, &seen);", "s", "7.00", "7.00", "inner", 6},
    {"a_structure_changed_deeper_than_the_compact_form_goes",
     KBL_TALLY "procedure deep(t, n)\n{\nt.calls = t.calls + 1;\nif (n <= 0) return 0;\nreturn deep(t, n - 1);\n}\n"
     "tally_t tally;\nint k = 0;\nint s = 0;\n",
     "k < 2", "k++; s = s + deep(tally, 150) + tally.calls;", "s", "453", "0", "deep", 0},
    {"an_array_of_structures_by_reference",
     KBL_TALLY "procedure note(t, k)\n{\nt.calls = t.calls + 1;\nreturn k + 1;\n}\ntally_t many[2];\nint i = 0;\n"
     "int r = 0;\n",
     "i < 4", "i = note(many, i); r = many[0].calls;", "r", "4", "4.00", "note", 4, false},
    {"an_array_passed_on_by_value",
     "procedure first(a)\n{\nreturn a + 1;\n}\nprocedure outer(a)\n{\nreturn first(a);\n}\nint seen[3];\nint i = 0;\n"
     "float s = 0;\n",
     "i < 3", "i++; seen[0] = i * 2; s = outer(&seen);", "s", "7.00", "7.00", "outer", 7, false},
    {"a_string_argument_the_procedure_reads",
     "procedure tag(s, k)\n{\nif (s == \"abc\") return k + 2;\nreturn k + 1;\n}\nint i = 0;\n", "i < 6",
     "i = tag(\"abc\", i);", "i", "6", "6.00", "tag", 6, false},
    {"a_subscript_out_of_the_array_left_to_the_general_path_until_it_runs",
     "procedure pick(a, k)\n{\nif (k > 100) return a[7];\nreturn a[1] + k;\n}\nint seen[3];\nint i = 0;\n"
     "int s = 0;\n",
     "i < 3", "i++; s = pick(&seen, i);", "s", "3", "3.00", "pick", 3, false},
    {"integer_arguments_that_wrap_and_compare_by_their_kinds",
     "procedure wrap(x, u)\n{\nx = x + 2147483647;\nif (x < 0) x = x - 1;\nif (u > 1) return x;\nreturn 0 - x;\n}\n"
     "int i = 0;\nint s = 0;\nzk_uint_t big = 4294967295;\n",
     "i < 3", "i++; s = wrap(i, big);", "s", "-2147483647", "-2147483647", "wrap", -2147483647},
    {"floating_arguments_compared_in_floating_point",
     "procedure under(x)\n{\nif (x < 2.5) return 1;\nif (x * 2 >= 6) return 3;\nreturn 2;\n}\nint i = 0;\nint s = 0;\n",
     "i < 6", "i++; s = s + under(i / 2);", "s", "9", "3", "under", 3},
    // Bodies of a guarded return and a return, one for each comparison in
    // floating point: of a floating argument with a constant, a constant
    // with it, it with an integer argument, and arithmetic with a constant.
    {"guarded_returns_of_equality_and_a_constant_on_the_left",
     "procedure on_eq(x)\n{\nif (x == 1.5) return 1;\nreturn 0;\n}\nprocedure on_ne(x)\n{\nif (x != 1.5) return 2;\nreturn 0;\n}\n"
     "procedure on_gt(x)\n{\nif (2.5 > x) return 4;\nreturn 0;\n}\nint i = 0;\nint s = 0;\n",
     "i < 5", "s += on_eq(i / 2); s += on_ne(i / 2); s += on_gt(i / 2); i++;", "s", "29", "4", "on_gt", 4},
    {"guarded_returns_of_an_integer_argument_and_arithmetic",
     "procedure on_lt(x, n)\n{\nif (x < n) return 8;\nreturn 0;\n}\nprocedure on_ge(x)\n{\nif (x >= 1.5) return 16;\nreturn 0;\n}\n"
     "procedure on_le(x)\n{\nif (x * 2 <= 3) return 32;\nreturn 0;\n}\nint i = 0;\nint s = 0;\n",
     "i < 5", "s += on_lt(i / 2, i); s += on_ge(i / 2); s += on_le(i / 2); i++;", "s", "192", "0", "on_ge", 16},
    {"arithmetic_over_arguments_of_each_kind",
     "procedure mix(f, n, u)\n{\nreturn (10 - n) * f + n * 3 - u + f * f;\n}\nzk_uint_t w = 7;\nint i = 0;\nfloat t = 0;\n",
     "i < 4", "t = t + mix(i / 2, i, w); i++;", "t", "16.50", "14.75", "mix", 14},
    {"a_guarded_return_whose_condition_calls",
     "procedure sq(x)\n{\nreturn x * x;\n}\nprocedure steps(n)\n{\nif (sq(n) > 10) return steps(n - 2) + 1;\nreturn n;\n}\n"
     "int i = 0;\nint s = 0;\n",
     "i < 6", "s = s + steps(i); i++;", "s", "13", "4.00", "steps", 4},
};
#undef KBL_HALF
#undef KBL_TICK
#undef KBL_TALLY
// The two defaulted fields at the end of Calls let most rows leave them out. The suffix of the
// test is again the row's name.
INSTANTIATE_TEST_SUITE_P(Kbl, NumericCalls, testing::ValuesIn(kCalls),
                         [](const testing::TestParamInfo<Calls>& i) { return std::string(i.param.name); });

// A call made by a statement at the top, outside any loop, takes the compact
// form when its procedure qualifies: run so and, for comparison, in a loop that
// runs once and holds a statement only the general path runs. Both must leave
// the same variable, "external_return", status and pending message.
TEST_F(Interp, ACallAtTheTopGivesWhatTheCallSequenceGives) {
  struct Case {
    const char* setup;
    const char* statement;
    const char* variable;
    const char* expect;
    // Rows that end in an error matter here: after 8011 the variable must keep its earlier value.
    // z stays 3 when inv(0) fails, as the assignment was not reached.
    long status;  // of the run
    bool compact;
  };
  const char* const fib = "procedure fib(n)\n{\nif (n < 2) return n;\nreturn fib(n - 1) + fib(n - 2);\n}\n";
  const std::string tick = "procedure tick(n)\n{\ng = g + 1;\nif (n <= 0) return 0;\nreturn tick(n - 1);\n}\nint g = 0;\n";
  // In the third row half(21) is 10.50 and is compared with 10.6 as a float, giving 1; cut to
  // integers it would be 10 < 10 and give 0. tick(150) calls itself down to 0, which is 151 calls,
  // so g must be exactly 151 even though the compact form gives up on the way.
  const Case cases[] = {
      {fib, "float t = fib(12);\n", "t", "144.00", 0, true},
      {fib, "int t = fib(1) + 5;\n", "t", "6", 0, true},
      {"procedure half(x)\n{\nif (x > 10) return x / 2;\nreturn x;\n}\nint a = 0;\n", "a = half(21) < 10.6;\n", "a", "1", 0,
       true},
      {"procedure inv(x)\n{\nreturn 10 / x;\n}\nint z = 3;\n", "z = inv(0);\n", "z", "3", 8011, true},
      // The global the procedure changed before its division by zero is changed once.
      {"procedure bad(x)\n{\ng = g + 1;\nreturn 10 / x;\n}\nint g = 0;\nint z = 3;\n", "z = bad(0);\n", "g", "1",
       8011, true},
      // Deeper than the compact form goes: the global is changed once a call.
      {tick.c_str(), "int r = tick(150);\n", "g", "151", 0, true},
      {"procedure up(x)\n{\nzk_str_t s = \"a\";\nreturn x + 1;\n}\n", "int u = up(4);\n", "u", "5", 0, false},
  };
  for (const Case& c : cases) {
    // Gets one entry from each pass, compact first, so index 0 is the compact run's last message
    // and index 1 the general run's.
    std::vector<Pending> pending;
    // Gets two entries from each pass, "external_return" and then the rule's status. Entries 0 and
    // 1 are the compact run's, 2 and 3 the general run's, which explains the pairs compared below.
    std::vector<std::string> seen;
    for (const bool general : {false, true}) {
      SCOPED_TRACE(general ? "general path" : "compact form");
      ASSERT_EQ(Run(c.setup), 0) << c.statement;
      // The string assignment is what keeps the wrapping loop out of the compact form. The
      // statement moves to a later line by this, but the messages can still be equal, since in the
      // failing rows the site named is the line inside the procedure. When the statement fails,
      // "once = 0" is not reached and the error ends the loop.
      const std::string program =
          general ? std::string("int once = 1;\nzk_str_t other;\nwhile (once == 1) {\nother = \"b\";\n") + c.statement +
                        "once = 0;\n}\n"
                  : std::string(c.statement);
      ++ZKKB_Engine::m_script_in_progress;  // returns set "external_return"
      const uint64_t compact_calls = ZKKB_Engine::m_compact_calls;
      EXPECT_EQ(Run(program), c.status) << c.statement;
      --ZKKB_Engine::m_script_in_progress;
      // The counter may rise even when the run fails, so it is checked for the rows with status
      // 8011 as well.
      EXPECT_EQ(ZKKB_Engine::m_compact_calls > compact_calls, c.compact && !general) << c.statement;
      pending.push_back(LastPending());
      EXPECT_EQ(Var(c.variable), c.expect) << c.statement;
      // -1 means that no procedure frame is left. This has to hold after a failed call too, where
      // the frames are unwound by the exception.
      EXPECT_EQ(ZKKB_Engine::m_fp, -1);
      seen.push_back(Var("external_return"));
      // "procedure " is 10 characters long, so the name runs from there to the first parenthesis:
      // in "procedure fib(n)" the parenthesis is at 13, and 3 characters give "fib". Every setup
      // in this table must therefore begin with the procedure to be checked.
      const std::string procedure = std::string(c.setup).substr(10, std::string(c.setup).find('(') - 10);
      const rule* r = ZKKB_Engine::Find_rule(ZKST_String(procedure));
      ASSERT_NE(r, nullptr) << procedure;
      seen.push_back(std::to_string(r->status));
      ASSERT_EQ(Run("drop all;\n"), 0);
    }
    EXPECT_EQ(pending[0], pending[1]) << c.statement;
    EXPECT_EQ(seen[0], seen[2]) << c.statement;
    EXPECT_EQ(seen[1], seen[3]) << c.statement;
  }
}

// A subscript outside the array or a remainder by zero in the compact form
// gives the statement to the general path, which reports it: the same
// message, with the loop stopped at the same pass (the general run has a
// call statement in its body).
TEST_F(Interp, ACompactSubscriptOrRemainderErrorIsTheGeneralPathsMessage) {
  struct Case {
    const char* setup;
    const char* body;
    long status;
  };
  // Where the rows stop: with a[i % 7] over five elements, i = 5 is the first bad subscript, after
  // s has gathered 0+1+2+3+4 = 10. In the second row "s = s + 1" has already run in the failing
  // pass, so s is 6 there and running it again would make 7. In the third, -7 % 1 is 0 and is
  // accepted, then -7 % 2 is -1, a subscript below the array.
  const Case cases[] = {
      {"int a[5];\nint i = 0;\nint s = 0;\n", "a[i % 7] = i; s = s + i;", 8006},
      {"int a[5];\nint i = 0;\nint s = 0;\n", "s = s + 1; s = s + a[i % 6];", 8006},
      {"int a[5];\nint m = -7;\nint i = 0;\nint s = 0;\n", "s = s + a[m % (i + 1)]; s = s + 1;", 8006},
      {"int z = 0;\nint i = 0;\nint s = 0;\n", "s = s + i; s = s + i % (z * i);", 8011},
      {"int z = 0;\nint i = 0;\nint s = 0;\n", "s = s + i; if (i % z == 1) { s++; }", 8011},
  };
  for (const Case& c : cases) {
    std::vector<Pending> pending;
    std::vector<std::string> seen;
    for (const bool general : {false, true}) {
      SCOPED_TRACE(std::string(c.body) + (general ? " (general path)" : " (compact form)"));
      ASSERT_EQ(Run(std::string("procedure nothing()\n{\n}\n") + c.setup), 0);
      ZKMM_Message::Purge();
      const uint64_t compact_loops = ZKKB_Engine::m_compact_loops;
      EXPECT_EQ(Run(std::string("while (i < 9) { ") + c.body + (general ? " nothing();" : "") + " i++; }\n"), c.status);
      // The compact loop is counted although it ends in an error, which shows that the error was
      // met there and that the loop was not on the general path from the start.
      EXPECT_EQ(ZKKB_Engine::m_compact_loops > compact_loops, !general);
      pending.push_back(LastPending());
      // The numbered message is among those the run left.
      std::string numbers;
      // Joins the numbers of the pending messages in order. Comparing this text between the passes
      // checks their count and order as well, not just the last message.
      for (long k = 0; k < ZKMM_Message::Count(); ++k) numbers += std::to_string(ZKMM_Message::Pending(k)->Id()) + ",";
      // One string for the messages, i and s together, so a single comparison covers the pass at
      // which the loop stopped and what its statements had done by then.
      seen.push_back(numbers + Var("i") + "," + Var("s"));
      EXPECT_NE(numbers.find(std::to_string(c.status)), std::string::npos) << numbers;
      ASSERT_EQ(Run("drop all;\n"), 0);
    }
    EXPECT_EQ(pending[0], pending[1]);
    EXPECT_EQ(seen[0], seen[1]);
  }
}

// A procedure replaced between two runs of a loop: the second run calls the
// new one (a loop's compact form finds its procedures each time it starts).
TEST_F(Interp, AProcedureReplacedAfterALoopRanIsTheOneTheNextRunCalls) {
  ASSERT_EQ(Run("procedure f(w, k)\n{\nreturn k + 1;\n}\nzk_str_t w = 'abc';\nint a[4];\nint i = 0;\nint s = 0;\n"), 0);
  // Starts by setting i back to 0, since the same text is run twice and i is 8 after the first
  // run. s is left alone on purpose of the sum: it carries on from 15.
  const std::string loop = "i = 0;\nwhile (i < 8) { a[i % 4] = f(w, i % 3); s = s + a[i % 4]; i++; }\n";
  const uint64_t compact_calls = ZKKB_Engine::m_compact_calls;
  ASSERT_EQ(Run(loop), 0);
  EXPECT_EQ(Var("s"), "15");
  ASSERT_EQ(Run("replace procedure f(w, k)\n{\nreturn k * 10;\n}\n"), 0);
  ASSERT_EQ(Run(loop), 0);
  EXPECT_EQ(Var("s"), "85");
  // Eight calls in each of two runs make 16. This shows that the second run also took the compact
  // form and did not just fall back after the replacement.
  EXPECT_GE(ZKKB_Engine::m_compact_calls, compact_calls + 16);
}

// An array keeps the element its last reference selected (passing it by
// reference selects element 0), in the compact form as in the general path.
TEST_F(Interp, AnArrayKeepsTheElementItsLastReferenceSelected) {
  struct Case {
    const char* body;
    uint16_t element;
  };
  // In the first row passing selects 0 and the procedure's a[1] then selects 1. In the third the
  // read of seen[2] comes after the call and wins. In the last the order is turned round: seen[2]
  // is read first and the call on its right selects 0.
  const Case cases[] = {
      {"i = touch(&seen, i);", 1},
      {"i = pass(&seen, i);", 0},
      {"i = touch(&seen, i); r = seen[2];", 2},
      {"r = seen[2] + pass(&seen, i); i++;", 0},
  };
  for (const Case& c : cases) {
    for (const bool general : {false, true}) {
      SCOPED_TRACE(std::string(c.body) + (general ? " (general path)" : " (compact form)"));
      ASSERT_EQ(Run("procedure nothing()\n{\n}\nprocedure touch(a, k)\n{\na[1] = a[1] + 1;\nreturn k + 1;\n}\n"
                    "procedure pass(a, k)\n{\nreturn k + 1;\n}\nint seen[3];\nint i = 0;\nint r = seen[2];\n"),
                0);
      // Fetched after the setup on each pass, because "drop all" releases the variable. Within a
      // pass the pointer is kept across the loop, which must work on this variable and not replace
      // it.
      ZKKB_Var_c* seen = ZKKB_Engine::Locate_variable(ZKST_String("seen"), nullptr);
      ASSERT_NE(seen, nullptr);
      // The last initialiser of the setup reads seen[2], so the selection starts at 2. Rows that
      // expect 0 or 1 thus show a real change made by the loop.
      ASSERT_EQ(seen->Element(), 2);
      const uint64_t compact_calls = ZKKB_Engine::m_compact_calls;
      ASSERT_EQ(Run(std::string("while (i < 3) { ") + c.body + (general ? " nothing();" : "") + " }\n"), 0);
      EXPECT_EQ(ZKKB_Engine::m_compact_calls > compact_calls, !general);
      EXPECT_EQ(seen->Element(), c.element);
      // The selection is held in two ways that must agree: the element number and the data
      // pointer. The pointer must lie that many element lengths past the start of the storage, so
      // element 2 is at Permanent() plus twice Len().
      EXPECT_EQ(seen->Data(), seen->Permanent() + c.element * seen->Len());
      ASSERT_EQ(Run("drop all;\n"), 0);
    }
  }
}

// FOR loops in the compact form: the start once, then the condition, the
// body and the step in turn.
TEST_F(Interp, NumericForLoopsLeaveWhatTheGeneralPathLeaves) {
  struct Case {
    const char* setup;
    const char* loop;  // "%" is where the general run puts a call statement
    const char* variable;
    const char* expect;
  };
  // Traced: with i = 5, 3, 1, next(s) * i gives 3 * 5 = 15, then 18 * 3 = 54, then 57 * 1 = 57,
  // and i = -1 ends the loop. In the last row the step of 1.5 is cut off as it is stored in the
  // integer: i goes 0, 1, 2, 3, 4, which is four passes and not three.
  const Case cases[] = {
      {"int i = 0;\nint s = 0;\n", "for (i = 0; i < 10; i++) { s = s + i; % }\n", "s", "45"},
      {"int i = 0;\nint s = 0;\n", "for (i = 0; i < 10; i++) { s = s + i; % }\n", "i", "10"},
      {"procedure next(x)\n{\nreturn x + 3;\n}\nint i = 0;\nint s = 0;\n",
       "for (i = 5; i > 0; i = i - 2) { s = next(s) * i; % }\n", "s", "57"},
      {"float f = 0;\nint k = 0;\n", "for (; f < 1; f = f + 0.25) { k++; % }\n", "k", "4"},
      {"int i = 0;\nint s = 0;\n", "for (i = 0; i < 4; i += 1.5) { s++; % }\n", "s", "4"},
  };
  for (const Case& c : cases) {
    for (const bool general : {false, true}) {
      SCOPED_TRACE(std::string(c.loop) + (general ? " (general path)" : " (compact form)"));
      ASSERT_EQ(Run("procedure nothing()\n{\n}\n"), 0);
      ASSERT_EQ(Run(c.setup), 0);
      std::string loop = c.loop;
      // Replaces the one "%" of the row, so a loop in this table must contain exactly one and
      // cannot use the remainder operator. Without any, find answers npos and replace throws.
      loop.replace(loop.find('%'), 1, general ? "nothing();" : "");
      const uint64_t compact_loops = ZKKB_Engine::m_compact_loops;
      ASSERT_EQ(Run(loop), 0);
      EXPECT_EQ(ZKKB_Engine::m_compact_loops > compact_loops, !general);
      EXPECT_EQ(Var(c.variable), c.expect);
      ASSERT_EQ(Run("drop all;\n"), 0);
    }
  }
}

// A local of a procedure takes the next variable identifier, as the
// declaration does in the call sequence (a statement that never runs keeps
// the second procedure out of the compact form).
TEST_F(Interp, ALocalOfACompactProcedureTakesAnIdentifierAsTheDeclarationDoes) {
  // Holds how many identifiers each pass used up. Differences are kept because m_next_id itself
  // goes on rising from pass to pass.
  std::vector<int32_t> taken;
  // The added IF is false for every argument used here, so the values stay equal. Just its
  // presence in the procedure changes which way the calls go.
  for (const char* extra : {"", "if (x > 100000) {\nprintf(\"never\\n\");\n}\n"}) {
    ASSERT_EQ(Run(std::string("procedure twice(x)\n{\n") + extra + "int a = x * 2, b;\nreturn a + b;\n}\n" +
                  "int i = 0;\nint s = 0;\n"),
              0);
    const uint64_t compact_calls = ZKKB_Engine::m_compact_calls;
    const int32_t before = ZKKB_Engine::m_next_id;
    ASSERT_EQ(Run("while (i < 5) { s = s + twice(i); i++; }\n"), 0);
    taken.push_back(ZKKB_Engine::m_next_id - before);
    EXPECT_EQ(Var("s"), "20");
    // The empty addition is the compact pass. For the other the counter must stay where it was, or
    // the comparison of identifiers would set the compact form against itself.
    EXPECT_EQ(ZKKB_Engine::m_compact_calls > compact_calls, *extra == '\0');
    ASSERT_EQ(Run("drop all;\n"), 0);
  }
  // Two locals in each of five calls take at least 10 identifiers. The lower bound is there
  // because two equal counts alone would also be met if neither pass took any.
  EXPECT_GE(taken[0], 10);
  EXPECT_EQ(taken[0], taken[1]);
  // Deeper than the compact form goes, the general path runs the statement
  // again from the identifier it started with.
  taken.clear();
  for (const bool general : {false, true}) {
    ASSERT_EQ(Run("procedure nothing()\n{\n}\nprocedure deep(n)\n{\nint a = n;\nif (n <= 0) return 0;\nreturn deep(n - 1);\n}\n"
                  "int i = 0;\nint s = 0;\n"),
              0);
    const int32_t before = ZKKB_Engine::m_next_id;
    ASSERT_EQ(Run(std::string("while (i < 2) { s = s + deep(150); i++; ") + (general ? "nothing(); " : "") + "}\n"), 0);
    taken.push_back(ZKKB_Engine::m_next_id - before);
    ASSERT_EQ(Run("drop all;\n"), 0);
  }
  // deep(150) makes 151 calls with one local each, and the loop calls it twice: 302. If the
  // identifiers taken before the compact form gave up were not returned, the first count would be
  // larger than the second.
  EXPECT_GE(taken[0], 302);
  EXPECT_EQ(taken[0], taken[1]);
}

// A procedure sees the globals, not the locals of the frame whose loop calls it.
TEST_F(Interp, AProcedureCalledFromALoopInAFrameReadsTheGlobal) {
  ASSERT_EQ(Run("procedure plus_g(x)\n{\nreturn x + g;\n}\n"
                "procedure outer()\n{\nint g = 100;\nint i = 0;\nint s = 0;\n"
                "while (i < 3) { s = plus_g(s); i++; }\nresult = s;\n}\n"
                "int g = 10;\nint result = 0;\nouter();\n"),
            0);
  EXPECT_EQ(Var("result"), "30");
}

// A failure inside a called procedure is the call sequence's: the same
// error, site, values and depth whichever way the loop runs.
TEST_F(Interp, ACalledProceduresErrorInANumericLoopIsReportedAsTheCallSequenceReportsIt) {
  struct Case {
    const char* setup;
    const char* loop;
    long status;
    const char* variable;
    const char* expect;
  };
  // In the first case inv(-1) gives -10, then inv(0) divides by zero with k at 2. In the second,
  // down(5) needs 6 frames and fits under the limit of 8, so r is 5, while down(10) would need 11
  // and ends with 8063. The variable keeps the value from the pass before.
  const Case cases[] = {
      {"procedure inv(x)\n{\nreturn 10 / x;\n}\nint k = 0;\nint z = 0;\n", "while (k < 3) {\nk++;\nz = inv(k - 2);\n}\n",
       8011, "z", "-10"},
      {"procedure down(n)\n{\nif (n == 0) return 0;\nreturn down(n - 1) + 1;\n}\nint k = 0;\nint r = 0;\n",
       "while (k < 2) {\nk++;\nr = down(5 * k);\n}\n", 8063, "r", "5"},
  };
  // The limit is a static member shared with later tests, so the old value is kept here and put
  // back after the loop.
  const long depth = ZKKB_Engine::m_max_call_depth;
  ZKKB_Engine::m_max_call_depth = 8;
  for (const Case& c : cases) {
    std::vector<Pending> pending;
    for (const bool general : {false, true}) {
      SCOPED_TRACE(general ? "general path" : "compact form");
      ASSERT_EQ(Run("procedure nothing()\n{\n}\n"), 0);
      ASSERT_EQ(Run(c.setup), 0);
      std::string loop = c.loop;
      // Goes in before the last closing brace, after the failing statement. The lines in front of
      // it do not move, so the line reported for the error can be compared between the passes.
      if (general) loop.insert(loop.rfind('}'), "nothing();\n");
      EXPECT_EQ(Run(loop), c.status) << c.setup;
      pending.push_back(LastPending());
      EXPECT_EQ(Var("k"), "2");
      EXPECT_EQ(Var(c.variable), c.expect);
      EXPECT_EQ(ZKKB_Engine::m_fp, -1);
      EXPECT_EQ(Run("int after = 5;\n"), 0);
      EXPECT_EQ(Var("after"), "5");
      ASSERT_EQ(Run("drop all;\n"), 0);
    }
    EXPECT_EQ(pending[0], pending[1]) << c.setup;
  }
  ZKKB_Engine::m_max_call_depth = depth;
  // Where the site is: the procedure and its line.
  ASSERT_EQ(Run(cases[0].setup), 0);
  EXPECT_EQ(Run(cases[0].loop), 8011);
  EXPECT_EQ(LastPending(), (Pending{8064, {"inv", "3"}}));
}

// Statements that set no line of their own fail at the line they were read
// from: the first line of a typed text, not line 0 or an earlier statement's.
TEST_F(Interp, DropBuffersAndCompileFailAtTheirOwnLine) {
  struct Case {
    const char* text;
    long status;
    const char* line;
  } cases[] = {
      {"drop buffers;\n", 8009, "1"},
      {"int a = 1;\n\ndrop buffers;\n", 8009, "3"},
      {"compile('no-such-source.kvl', 'no-such-output.kvc');\n", 7029, "1"},
      {"int b = 1;\ncompile('no-such-source.kvl', 'no-such-output.kvc');\n", 7029, "2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.text), c.status) << c.text;
    EXPECT_EQ(LastPending(), (Pending{8064, {"interactive", c.line}})) << c.text;
    ASSERT_EQ(Run("drop variables;\n"), 0);
  }
}

// k is raised before the division: the first pass gives 10 / -1 = -10, the second divides by zero
// with k at 2. Both values must remain as the failing statement found them, and the engine must
// take another program.
TEST_F(Interp, ADivisionByZeroInANumericLoopIs8011OnItsLine) {
  ASSERT_EQ(Run("int k = 0;\nint z = 0;\n"), 0);
  EXPECT_EQ(Run("while (k < 3) {\nk++;\nz = 10 / (k - 2);\n}\n"), 8011);
  EXPECT_EQ(LastPending(), (Pending{8064, {"interactive", "3"}}));
  EXPECT_EQ(Var("k"), "2");
  EXPECT_EQ(Var("z"), "-10");
  EXPECT_EQ(Run("int after = 5;\n"), 0);
  EXPECT_EQ(Var("after"), "5");
}

// The first statement of a braced body names its own line, not the loop's.
TEST_F(Interp, AnErrorInTheFirstStatementOfANumericLoopsBodyIsOnThatStatementsLine) {
  for (const bool general : {false, true}) {
    SCOPED_TRACE(general ? "general path" : "compact form");
    ASSERT_EQ(Run("procedure nothing()\n{\n}\nint k = 0;\nint z = 0;\n"), 0);
    const std::string loop = std::string("while (k < 3) {\nz = 10 / (k - 1);\nk++;\n") + (general ? "nothing();\n" : "") + "}\n";
    EXPECT_EQ(Run(loop), 8011);
    EXPECT_EQ(LastPending(), (Pending{8064, {"interactive", "2"}}));
    ASSERT_EQ(Run("drop all;\n"), 0);
  }
}

// A numeric loop makes no calls that could notice the flag, so the compact form has to look at it
// by itself. If it did not, this test would hang and not fail.
TEST_F(Interp, ANumericLoopThatNeverEndsStopsWhenCancelIsPressed) {
  ASSERT_EQ(Run("int k = 0;\n"), 0);
  // Read by the second thread while this one writes it, so it has to be atomic.
  std::atomic<bool> done{false};
  // Pressed again and again: each statement starts with the flag cleared.
  std::thread presser([&done] {
    while (!done) {
      ZKKB_Engine::Set_ctrl_c();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  // At the top, and inside a procedure a numeric loop calls.
  for (const char* program : {"while (1 < 2) k++;\n",
                              "procedure spin(x)\n{\nwhile (1 < 2) x++;\nreturn x;\n}\nint m = 0;\nwhile (m < 1) m = spin(m);\n"}) {
    // The status is tested with EXPECT on purpose of what follows: an ASSERT would leave the
    // function with the thread still joinable, and destroying such a std::thread ends the whole
    // program.
    const long status = Run(program);
    EXPECT_EQ(status, 7011) << program;
    EXPECT_EQ(ZKKB_Engine::m_fp, -1);
  }
  // Must come before the join, which otherwise waits for a loop that has no other way to end.
  done = true;
  presser.join();
  // The last press may have come after the last run had ended. The flag is cleared here, after the
  // join, when nothing can set it again.
  ZKKB_Engine::m_ctrl_c_pressed = 0;
  EXPECT_EQ(Run("int after = 5;\n"), 0);
  EXPECT_EQ(Var("after"), "5");
}

// Built-in functions: an expression and its value's text.
struct Builtin {
  const char* name;
  // Pasted to the right of "r = ", so it must be a single expression. It may use what the test
  // declares in front of it: the array a, the neg variables and the unsigned big.
  const char* expr;
  const char* expect;
};

class Builtins : public Interp, public testing::WithParamInterface<Builtin> {};

TEST_P(Builtins, GiveTheirValue) {
  const Builtin& b = GetParam();
  // r is a string, so whatever kind the expression has arrives as its text. The neg variables give
  // the rows named integers below zero. big holds the top bit in an unsigned variable, so big >>
  // 31 is 1 and not -1 as with a signed shift.
  const std::string program = std::string("zk_str_t r;\nint a[4];\nint neg7 = 0 - 7;\nint neg8 = 0 - 8;\nint neg5 = 0 - 5;\nint neg3 = 0 - 3;\nzk_uint_t big;\nbig = 1 << 31;\nr = ") + b.expr + ";\n";
  ASSERT_EQ(Run(program), 0) << b.name;
  EXPECT_EQ(Var("r"), b.expect) << b.name;
}

// Some rows traced. Positions count from 0, so substr('abcdef', 2, 3) starts at "c". A shift count
// of 33 is taken as 1, giving 2. pow(2, 0.5) is 1.41 and is cut to 1. compare_version takes the
// parts as numbers, 2 below 10, where a text comparison would put "1.2" last. maxtext gives 40,
// the length of the text shown in the "get_text" row, placeholder included.
const Builtin kBuiltins[] = {
    {"substr_middle", "substr('abcdef', 2, 3)", "cde"},
    {"substr_past_end", "substr('abcdef', 4, 10)", "ef"},
    {"substr_at_end", "substr('abcdef', 6, 1)", ""},
    {"substr_negative_start", "substr('abcdef', -1, 2)", ""},
    {"locate_found", "locate('abcdef', 'cd')", "2"},
    {"locate_missing", "locate('abcdef', 'x')", "-1"},
    {"locate_empty_pattern", "locate('abcdef', '')", "0"},
    {"token_count", "token_count('a,b,c', ',')", "3"},
    {"token_count_empty_text", "token_count('', ',')", "1"},
    {"token_count_trailing_separator", "token_count('a,', ',')", "2"},
    {"token_count_long_separator", "token_count('ab--c', '--')", "2"},
    {"token_count_separator_anywhere", "token_count('a--b', '--')", "2"},
    {"is_string", "is_string('x')", "1"},
    {"is_array_of_int_array", "is_array(a)", "0"},
    {"is_int", "is_int(3)", "1"},
    {"in_found", "3 in (1, 2, 3)", "1"},
    {"in_exact_case", "'abc' in ('ABC')", "0"},
    {"mod_sign_of_dividend", "neg7 % 2", "-1"},
    {"shift_right_arithmetic", "neg8 >> 1", "-4"},
    {"shift_count_modulo_32", "1 << 33", "2"},
    {"unsigned_shift", "big >> 31", "1"},
    {"pow", "pow(2, 10)", "1024"},
    {"pow_fraction_truncates", "pow(2, 0.5)", "1"},
    {"pow_negative", "pow(2, -1)", "0"},
    {"abs_gives_float", "abs(-3)", "3.00"},
    {"sqrt", "sqrt(16)", "4.00"},
    {"max_ints", "max(neg5, neg3)", "-3"},
    {"min_ints", "min(neg5, neg3)", "-5"},
    {"min_strings", "min('b', 'a')", "a"},
    {"max_converts_to_first_kind", "max(2, '10')", "10"},
    {"concat", "concat('a', 1, 'b')", "a1b"},
    {"string_continuation", "'ab' 'cd'", "abcd"},
    {"bit_or", "5 | 2", "7"},
    {"bit_and", "6 & 3", "2"},
    {"bit_xor", "6 ^ 3", "5"},
    {"strlen", "strlen('abc')", "3"},
    {"chr", "chr(65)", "A"},
    {"exists_declared", "exists(r)", "1"},
    {"exists_undeclared", "exists(nosuch)", "0"},
    {"procedure_exists_not", "procedure_exists(nosuch)", "0"},
    {"get_text", "get_text(8022)", "The rule or procedure %1 is not defined."},
    {"maxtext", "maxtext(7023, 8022)", "40"},
    {"os_platform", "os_platform()", "WIN32"},
    {"user_interface", "user_interface()", "NONE"},
    {"compare_version", "compare_version('1.2', '1.10')", "-1"},
    {"format", "format(42, '%05d')", "00042"},
    {"string_of_int", "string(12)", "12"},
};
// Without the name generator the tests would be numbered, and a new row in the middle would rename
// those after it.
INSTANTIATE_TEST_SUITE_P(Kbl, Builtins, testing::ValuesIn(kBuiltins),
                         [](const testing::TestParamInfo<Builtin>& i) { return std::string(i.param.name); });

// A whole-number literal is an integer temporary, a negative one included:
// "~" negates it as an integer, "%", MIN and MAX take it as an integer.
TEST_F(Interp, IntegerLiteralsAreIntegersWithTheirSign) {
  struct Case {
    const char* expr;
    const char* text;
  };
  // The boundaries are 32-bit ones. 4294967295 still fits the pattern and reads as -1, 2147483648
  // reads as -2147483648, and 4294967296 no longer fits and becomes a float. Below zero,
  // -2147483648 is the last integer and -2147483649 is a float.
  const Case cases[] = {
      {"~0", "-1"},
      {"~5", "-6"},
      {"IS_UINT(~0)", "0"},
      {"IS_INT(~0)", "1"},
      {"~x", "4294967295"},  // a named integer: through an unsigned copy
      {"IS_INT(-7)", "1"},
      {"-7 % 2", "-1"},
      {"7 % -2", "1"},
      {"MAX(-5, -3)", "-3"},
      {"MIN(-5, -3)", "-5"},
      {"IS_INT(MAX(-5, -3))", "1"},
      {"-2147483648", "-2147483648"},
      {"IS_FLOAT(-2147483649)", "1"},
      {"IS_FLOAT(-2.5)", "1"},
      {"-2.5", "-2.50"},
      // up to 4294967295 a literal is an integer holding its 32-bit pattern
      {"4294967295", "-1"},
      {"IS_INT(4294967295)", "1"},
      {"0xFFFFFFFF", "-1"},
      {"2147483648", "-2147483648"},
      {"IS_INT(0x80000000)", "1"},
      {"IS_FLOAT(4294967296)", "1"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Run(std::string("int x = 0;\nzk_str_t y;\ny = string(") + c.expr + ");\n"), 0) << c.expr;
    EXPECT_EQ(Var("y"), c.text) << c.expr;
    // x and y are declared again by the next case, so they are released here.
    ASSERT_EQ(Run("drop variables;\n"), 0);
  }
}

// The two arrays cover both mismatches: t has more elements than there are tokens and gets empty
// strings in the rest, u has fewer and keeps just the first token without an error.
TEST_F(Interp, TokenizeFillsTheArrayAndEmptiesTheRest) {
  ASSERT_EQ(Run("zk_str_t t[4];\nzk_str_t u[1];\ntokenize(t, 'a,b', ',');\ntokenize(u, 'a,b', ',');\n"), 0);
  std::vector<std::string> got;
  ZKKB_Var_c* t = ZKKB_Engine::Locate_variable(ZKST_String("t"), nullptr);
  for (int i = 0; i < 4; ++i) {
    // Selects the element that Text then reads. Without it the same element would be read four
    // times.
    t->Element(i);
    got.push_back(Text(t));
  }
  EXPECT_EQ(got, (std::vector<std::string>{"a", "b", "", ""}));
  EXPECT_EQ(Var("u"), "a");
}

// -1 has every bit set, so -1 | 1 must stay -1, and any detour that loses the sign or the upper
// bits would show. 10 % 3 leaves 1. The argument depth of 0 shows that the operands were taken off
// again.
TEST_F(Interp, CompoundBitAssignmentKeepsAllBitsOfAnInteger) {
  ASSERT_EQ(Run("int x = -1;\nx |= 1;\nint y = 10;\ny %= 3;\n"), 0);
  EXPECT_EQ(Var("x"), "-1");
  EXPECT_EQ(Var("y"), "1");
  EXPECT_EQ(ZKKB_Engine::Arg_depth(), 0);
}

// Programs that end with an error: the status and the message.
struct Failure {
  const char* name;
  const char* text;
  // Serves twice: as the status of the exception that ended the run and as the number of a message
  // that must be pending.
  long status;
};

class Failures : public Interp, public testing::WithParamInterface<Failure> {};

// The error itself is half of the test. The other half is that nothing of the failed run is left:
// no frame, no argument, "interactive" as the running rule and as procedure_name, and a next
// program that runs.
TEST_P(Failures, EndWithAClearErrorAndLeaveTheEngineUsable) {
  const Failure& f = GetParam();
  // The helpers are defined in a run that must succeed, so that a failure afterwards comes from
  // the row. "two" is there for a wrong argument count, "forever" for endless recursion, and
  // "outer" for an error one call further down.
  ASSERT_EQ(Run("procedure two(a, b)\n{\nreturn a;\n}\n"
                "procedure forever(n)\n{\nreturn forever(n + 1);\n}\n"
                "procedure inner()\n{\nint z;\nz = 1 / 0;\n}\n"
                "procedure outer()\n{\ninner();\n}\n"),
            0);
  EXPECT_EQ(Run(f.text), f.status) << f.name;
  EXPECT_TRUE(Pending_has(f.status)) << f.name;
  EXPECT_EQ(ZKKB_Engine::m_fp, -1) << f.name;
  EXPECT_EQ(ZKKB_Engine::Arg_depth(), 0) << f.name;
  EXPECT_STREQ(ZKKB_Engine::Rule_in_progress_name(), "interactive") << f.name;
  EXPECT_EQ(Var("procedure_name"), "interactive") << f.name;
  // The engine runs the next program.
  EXPECT_EQ(Run("int after = 5;\n"), 0) << f.name;
  EXPECT_EQ(Var("after"), "5") << f.name;
}

// Two rows fail in their second pass: "procedure_dropped_in_a_loop" calls gone() once, drops the
// rules and then finds no procedure, and "variable_released_in_a_loop" does the same with x. They
// show that a name found in an earlier pass is not used after it is gone. In "subscript_past_end"
// an array of 2 ends at element 1, so 2 is already outside.
const Failure kFailures[] = {
    {"division_by_zero", "float x;\nx = 1 / 0;\n", 8011},
    {"procedure_dropped_in_a_loop",
     "procedure gone()\n{\nreturn 1;\n}\nint s = 0;\nint i = 0;\n"
     "while (i < 2) { s = s + gone();\nexecute('DROP RULES');\ni++; }\n",
     8022},
    {"variable_released_in_a_loop", "int x = 1;\nint n = 0;\nwhile (n < 2) { n = n + x; release variable x; }\n", 8007},
    {"div_assign_by_zero", "float x = 1;\nx /= 0;\n", 8011},
    {"mod_by_zero", "int x;\nx = 7 % 0;\n", 8011},
    {"mod_of_float", "int x;\nx = 7.5 % 2;\n", 8015},
    {"in_of_date", "int x;\nx = today() in (1);\n", 8015},
    {"unknown_rule", "nosuch();\n", 8022},
    {"wrong_argument_count", "two(1, 2, 3);\n", 8025},
    {"unknown_variable", "x = nosuch + 1;\n", 8007},
    {"subscript_past_end", "int a[2];\na[2] = 1;\n", 8006},
    {"runaway_recursion", "forever(0);\n", 8063},
    {"nested_call_error", "outer();\n", 8011},
    {"sprintf_into_integer", "int x;\nsprintf(x, 'a');\n", 8012},
    {"substr_of_number", "zk_str_t s;\ns = substr(5, 0, 1);\n", 8012},
    {"empty_separator", "int n;\nn = token_count('a', '');\n", 8110},
    {"release_builtin", "release variable success;\n", 8111},
    {"unsigned_shift_right_zero", "int x;\nx = 1 >>> 1;\n", 7031},
    {"abort", "abort('stop here');\n", 7031},
};
INSTANTIATE_TEST_SUITE_P(Kbl, Failures, testing::ValuesIn(kFailures),
                         [](const testing::TestParamInfo<Failure>& i) { return std::string(i.param.name); });

// "%" over constants and plain numeric variables is taken in the left
// operand's kind wherever it stands: alone, in arithmetic, in a comparison,
// as a subscript or an argument; what it cannot take fails as before.
TEST_F(Interp, ARemainderGivesItsValueAndItsErrorsWhereverItStands) {
  ASSERT_EQ(Run("zk_str_t r;\nint x;\nint a[4];\nint k = 6;\nint z = 0;\nint m1 = 0 - 1;\n"
                "int low = 0 - 2147483647 - 1;\nint neg9 = 0 - 9;\nfloat f = 7.5;\nfloat two = 2.9;\n"
                "zk_uint_t big;\nbig = 1 << 31;\nzk_uint_t u3 = 3;\n"
                "procedure id(v)\n{\nreturn v;\n}\n"),
            0);
  struct Case {
    const char* statement;  // run after "x = 3;"
    const char* variable;
    const char* text;
    long status;
  };
  // Traced with k = 6: k % 4 is 2 and k % 5 is 1, so their product is 2.00 and 2 < 1 is 0. low %
  // m1 is the smallest integer by -1, whose quotient does not fit in 32 bits; the remainder must
  // still be 0. big is 2147483648, which leaves 2 when divided by 7.
  const Case cases[] = {
      {"r = k % 4;\n", "r", "2", 0},
      {"r = neg9 % 4;\n", "r", "-1", 0},
      {"r = IS_INT(k % 4);\n", "r", "1", 0},
      {"r = low % m1;\n", "r", "0", 0},
      {"r = big % 7;\n", "r", "2", 0},
      {"r = IS_UINT(big % 7);\n", "r", "1", 0},
      {"r = k % two;\n", "r", "0", 0},  // the divisor taken as an integer: 6 % 2
      {"r = k % u3;\n", "r", "0", 0},
      {"r = (k % 4) + 1;\n", "r", "3.00", 0},
      {"r = (k % 4) * (k % 5);\n", "r", "2.00", 0},
      {"r = k % 4 == 2;\n", "r", "1", 0},
      {"r = 2 < (k % 5);\n", "r", "0", 0},
      {"a[k % 4] = 9;\nr = a[2];\n", "r", "9", 0},
      {"a[3] = 5;\nr = a[k % 4 + 1];\n", "r", "5", 0},
      {"r = id(k % 4);\n", "r", "2", 0},
      {"x = k % 4;\n", "x", "2", 0},
      {"x = k % z;\n", "x", "3", 8011},
      {"x = (k % z) + 1;\n", "x", "3", 8011},
      {"x = f % 2;\n", "x", "3", 8015},
      {"x = k % 0.5;\n", "x", "3", 8011},  // 0.5 as an integer is 0
      {"x = nosuch % 2;\n", "x", "3", 8007},
  };
  for (const Case& c : cases) {
    // Sets x back before each case. The failing cases expect 3, which shows that an assignment
    // whose right side fails does not touch its target.
    ASSERT_EQ(Run("x = 3;\n"), 0);
    EXPECT_EQ(Run(c.statement), c.status) << c.statement;
    EXPECT_EQ(Var(c.variable), c.text) << c.statement;
  }
}

// Appending in place would have added "b" by the time the unknown name is met. The string must
// still be "a", so the failure may not leave a half-built value.
TEST_F(Interp, AFailedConcatOntoItselfLeavesTheStringAsItWas) {
  ASSERT_EQ(Run("zk_str_t s = 'a';\n"), 0);
  EXPECT_EQ(Run("s = concat(s, 'b', nosuch);\n"), 8007);
  EXPECT_EQ(Var("s"), "a");
}

// Two checks are kept apart here: the limit on arguments and the argument count of the procedure.
// The same 61 arguments give 8046 for an external function and 8025 for a procedure that declares
// one.
TEST_F(Interp, SixtyOneArgumentsAre8046) {
  std::string call = "nosuch(";
  for (int i = 0; i < 61; ++i) call += (i ? ", " : "") + std::to_string(i);
  call += ");\n";
  ASSERT_EQ(Run("procedure nosuch(a)\n{\nreturn a;\n}\n"), 0);
  // The argument count of a procedure is checked first: an external function takes any count.
  ZKKB_Engine::Define_linkage(ZKST_String("ext::any"), [](ZKKB_Link&) {});
  std::string ext = "ext::any(";
  for (int i = 0; i < 61; ++i) ext += (i ? ", " : "") + std::to_string(i);
  ext += ");\n";
  EXPECT_EQ(Run(ext), 8046);
  ASSERT_GE(ZKMM_Message::Count(), 2);
  // The last message is the site, so the error itself is the one before it. Its insert names the
  // limit, 60, and not the 61 that were passed. The count is asserted first to keep the index from
  // going below 0.
  const ZKMM_Message* m = ZKMM_Message::Pending(ZKMM_Message::Count() - 2);
  EXPECT_EQ(m->Id(), 8046);
  EXPECT_EQ(m->Insert(0).Text(), "60");
  EXPECT_EQ(Run(call), 8025);
  EXPECT_EQ(LastPending().number, 8064);
}

// The site belongs to the innermost procedure: "z = 1 / 0;" is the fourth line of inner's text.
// The frames unwound above it must not replace the site with outer's.
TEST_F(Interp, AnErrorInANestedCallNamesTheRuleAndLine) {
  ASSERT_EQ(Run("procedure inner()\n{\nint z;\nz = 1 / 0;\n}\nprocedure outer()\n{\ninner();\n}\n"), 0);
  EXPECT_EQ(Run("outer();\n"), 8011);
  EXPECT_EQ(LastPending(), (Pending{8064, {"inner", "4"}}));
}

TEST_F(Interp, CallsAfterAnErrorUnwoundSeveralFramesBindTheirOwnArguments) {
  // deep() fails six frames down with three by-value arguments in each frame;
  // the calls after it bind fewer arguments, by reference and by value, at
  // the same depths.
  ASSERT_EQ(Run("procedure deep(n, a, b)\n{\nint k = a + b;\nif (n == 0) k = 1 / 0;\ndeep(n - 1, a + 1, b);\n}\n"
                "procedure bump(v)\n{\nv = v + 1;\n}\n"
                "procedure nest(n, r)\n{\nif (n == 0) { bump(&r); return r; }\nreturn nest(n - 1, &r);\n}\n"
                "procedure sum(x, y)\n{\nreturn x + y;\n}\n"
                "procedure chain(n, x)\n{\nif (n == 0) return x;\nreturn chain(n - 1, sum(x, n));\n}\n"),
            0);
  // n runs from 5 down to 0, which is six frames, and the last one divides by zero. Those frames
  // are left by the exception and not by a return, so their argument slots are what the next calls
  // could wrongly pick up.
  EXPECT_EQ(Run("deep(5, 1, 2);\n"), 8011);
  EXPECT_EQ(ZKKB_Engine::m_fp, -1);
  // nest hands the reference down five frames and bump raises g itself, from 10 to 11, which is
  // also what comes back. chain adds 6, 5, 4, 3, 2 and 1 to 100, which gives 121. A stale argument
  // in any slot would change one of these.
  EXPECT_EQ(Run("int g = 10;\nint got;\ngot = nest(4, &g);\nint total;\ntotal = chain(6, 100);\n"), 0);
  EXPECT_EQ(Var("g"), "11");
  EXPECT_EQ(Var("got"), "11");
  EXPECT_EQ(Var("total"), "121");
  // The names are arguments and locals of the procedures above, so after the run none of them may
  // be found from the top.
  for (const char* name : {"a", "b", "n", "k", "r", "v", "x", "y"}) EXPECT_EQ(Var(name), "<none>") << name;
  EXPECT_EQ(Var("procedure_name"), "interactive");
}

// Checks that the name belongs to the running call: inner changes its own and outer still finds
// "outer" after it. The procedures copy the name through concat into globals, since it has changed
// back by the time the test can look.
TEST_F(Interp, ProcedureNameNamesTheRunningCallAndComesBackAfterIt) {
  ASSERT_EQ(Run("zk_str_t g_in;\nzk_str_t g_before;\nzk_str_t g_after;\nzk_str_t g_seen;\nzk_str_t g_back;\n"
                "procedure inner()\n{\ng_in = concat(procedure_name, '');\nprocedure_name = 'changed';\n"
                "g_seen = concat(procedure_name, '');\n}\n"
                "procedure outer()\n{\ng_before = concat(procedure_name, '');\ninner();\n"
                "g_after = concat(procedure_name, '');\n}\n"
                "procedure down(n)\n{\nif (n > 0) down(n - 1);\ng_back = concat(g_back, procedure_name, ' ');\n}\n"
                "procedure named()\n{\nreturn concat(procedure_name, '!');\n}\n"),
            0);
  EXPECT_EQ(Run("outer();\ndown(3);\nzk_str_t r;\nr = named();\n"), 0);
  EXPECT_EQ(Var("g_before"), "outer");
  EXPECT_EQ(Var("g_in"), "inner");
  EXPECT_EQ(Var("g_seen"), "changed");
  EXPECT_EQ(Var("g_after"), "outer");
  // down(3) makes four calls, each adding its name after the deeper one has returned. A name that
  // was not restored on return would show in the later entries.
  EXPECT_EQ(Var("g_back"), "down down down down ");
  EXPECT_EQ(Var("r"), "named!");
  EXPECT_EQ(Var("procedure_name"), "interactive");
  // Set at the top, it stays so across calls.
  EXPECT_EQ(Run("procedure_name = 'top';\nouter();\n"), 0);
  EXPECT_EQ(Var("g_before"), "outer");  // its frame's string last named "named"
  EXPECT_EQ(Var("g_in"), "inner");
  EXPECT_EQ(Var("procedure_name"), "top");
}

// The first pass gives p(5) = 6. Then p is replaced by one whose argument is called b, and the
// second pass gives 600 + 6 * 3 = 618. If the call still bound the value under the old name a, the
// procedure would return -1 and s would be 599.
TEST_F(Interp, ACallNodeBindsTheDummyNamesOfTheProcedureDefinedNow) {
  ASSERT_EQ(Run("procedure p(a)\n{\nreturn a + 1;\n}\n"), 0);
  EXPECT_EQ(Run("int s = 0;\nint i = 0;\nwhile (i < 2) {\ns = s * 100 + p(i + 5);\n"
                "if (i == 0) { execute('DROP RULES');\n"
                "execute('procedure p(b) { if (exists(a)) return -1; return b * 3; }'); }\ni++;\n}\n"),
            0);
  EXPECT_EQ(Var("s"), "618");
}

// down(60) needs 61 frames. From 2 the stack grows to 52 and then to 102, the size checked at the
// end. Each frame compares its local with its argument after the deeper calls, so contents lost
// while growing would be counted in g_bad.
TEST_F(Interp, FramesGrowByFiftyAndKeepTheirContents) {
  // The fixture starts with a frame stack of 2.
  ASSERT_EQ(Run("procedure down(n)\n{\nint mine = n;\nif (n > 0) down(n - 1);\n"
                "if (mine != n) g_bad = g_bad + 1;\n}\nint g_bad = 0;\ndown(60);\n"),
            0);
  EXPECT_EQ(Var("g_bad"), "0");
  EXPECT_EQ(ZKKB_Engine::m_frame_stack_size, 102);
}

// Covers the two results that are not a returned number: a string leaves 0 in the rule's status,
// and a procedure that ends without a return leaves 2, the value the "no_action_result" row also
// gets.
TEST_F(Interp, StatusOfTheLastCallIsWrittenBack) {
  ASSERT_EQ(Run("procedure s()\n{\nzk_str_t v = 'x';\nreturn v;\n}\nprocedure n()\n{\n}\ns();\nn();\n"), 0);
  EXPECT_EQ(ZKKB_Engine::Find_rule(ZKST_String("s"))->status, 0);  // a string result is not numeric
  EXPECT_EQ(ZKKB_Engine::Find_rule(ZKST_String("n"))->status, 2);
}

TEST_F(Interp, AFailedHostCallLeavesNoSiteForTheNextScriptsError) {
  ASSERT_EQ(Run("procedure bad()\n{\nint z;\nz = 1 / 0;\n}\n"), 0);
  EXPECT_THROW(ZKKB_Engine::Call_function(ZKST_String("bad"), nullptr, 0), ZKEX_Exception);
  EXPECT_EQ(Run("int k = 0;\nk = 1 / 0;\n"), 8011);
  EXPECT_EQ(LastPending(), (Pending{8064, {"interactive", "2"}}));
}

// Call_function takes an array of argument pointers and its length; with one argument the address
// of the pointer serves as the array. The caller gives back both temporaries here, the result as
// well as the argument.
TEST_F(Interp, TheHostCallsAProcedureThroughTheSameSequence) {
  ASSERT_EQ(Run("procedure twice(n)\n{\nreturn n * 2;\n}\n"), 0);
  ZKKB_Var_c* arg = ZKKB_Engine::Alloc_tmp_int(21);
  ZKKB_Var_c* r = ZKKB_Engine::Call_function(ZKST_String("twice"), &arg, 1);
  EXPECT_EQ(r->Int(), 42);
  r->Deallocate_tmp();
  arg->Deallocate_tmp();
  EXPECT_EQ(ZKKB_Engine::m_fp, -1);
}

namespace {
// Kept outside the test because the linked function is a lambda without captures and cannot reach
// the test's own variables.
int g_rounds = 0;
}

TEST_F(Interp, ALoopThatNeverEndsStopsWhenCancelIsPressed) {
  // Set back in the test itself, so that running it repeatedly in one process starts from 0 again.
  g_rounds = 0;
  ZKKB_Engine::Define_linkage(ZKST_String("press_cancel"), [](ZKKB_Link&) {
    // The loop cancels itself from inside at a known round, so no second thread is needed and the
    // count can be exact: the flag is noticed before a 101st call.
    if (++g_rounds == 100) ZKKB_Engine::Set_ctrl_c();
  });
  EXPECT_EQ(Run("while (1) press_cancel();\n"), 7011);
  EXPECT_EQ(g_rounds, 100);
  // The flag is cleared when the run ends, so the next program runs.
  EXPECT_EQ(Run("int after = 1;\n"), 0);
}

// EXIT is not an error for the caller: the status is 0 and no message is pending, yet the
// statement after it has not run, so x stays 1.
TEST_F(Interp, ExitEndsTheTextQuietly) {
  EXPECT_EQ(Run("int x = 1;\nexit\nx = 2;\n"), 0);
  EXPECT_EQ(Var("x"), "1");
  EXPECT_EQ(ZKMM_Message::Count(), 0);
}

// The second value is itself "%1" and must come out as it stands: inserted text is not searched
// for placeholders again. Output is switched back before the file is read.
TEST_F(Interp, PrintfWritesTheFormattedTextOnly) {
  const std::string file = path("printed");
  ASSERT_EQ(Run("set output '" + file + "'\nprintf('%1 and %2\\n', 3, '%1');\nset nooutput\n"), 0);
  EXPECT_EQ(ReadFile(file), "3 and %1\n");
}

// The redirection works because a shell interprets the command. The file is read as soon as the
// run returns, so the statement has to wait for its command to finish.
TEST_F(Interp, ShellRunsItsCommandThroughTheShell) {
  const std::string marker = path("shell-ran");
  ASSERT_EQ(Run("shell('echo done > " + marker + "');\n"), 0);
  std::ifstream in(marker);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "done");
}

// g starts at 5, so the 0 must come from exists(b) after the release. The other local, a, stays
// declared, so the release has to take out just the one named.
TEST_F(Interp, ReleaseOfALocalTakesItOutOfTheFrame) {
  ASSERT_EQ(Run("procedure p()\n{\nint a = 1;\nint b = 2;\nrelease variable b;\ng = exists(b);\n}\nint g = 5;\np();\n"),
            0);
  EXPECT_EQ(Var("g"), "0");
}

// The return in the middle ends the file: from_file keeps 3 and the assignment of 9 is not
// reached. The value goes into "external_return", as there is no calling expression to take it.
TEST_F(Interp, SourceFileRunsAndReturnsItsValue) {
  const std::string file = path("script.kvl");
  WriteFile("script.kvl", "int from_file = 3;\nreturn from_file + 1;\nfrom_file = 9;\n");
  ASSERT_EQ(Run("execute_source_file('" + file + "');\n"), 0);
  EXPECT_EQ(Var("from_file"), "3");
  EXPECT_EQ(Var("external_return"), "4.00");  // "+" computes in floating point
}

}  // namespace
