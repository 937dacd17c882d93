// Helpers shared by the variable kinds: messages, text conversions, the
// block pools' sizes.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "zkkb_engine.h"
#include "zkkb_rule.h"
#include "zkkb_var.h"
#include "zkst_string.h"

namespace zkkb {

// Bytes of one register-cache block: every variable class has the base's size.
inline constexpr std::size_t kVarBlock = sizeof(ZKKB_Var_c);

// Signals message number with the inserts.
void Signal(long number, std::initializer_list<const ZKST_String*> inserts);
// The full name of a rule source file, its missing parts from the default
// name, checked as a whole before it is read: a file that is missing, a
// directory or not text (a NUL byte, invalid UTF-8) ends the run with a
// message naming it.
void Source_file(const ZKST_String& name, const ZKST_String& default_name, ZKST_String& full);
// The running rule's name and the value of "procedure_name".
const char* Rule_name();
const char* Procedure_name();

// Whole-text conversions: leading blanks skipped, trailing blanks trimmed,
// an empty text is 0; anything else signals 7038 (integers) or 7037
// (floating) with the text and throws.
int32_t AtoL(const ZKST_String& text);
double AtoF(const ZKST_String& text);

// m_true or m_false.
inline ZKKB_Var_c* Truth(bool b) { return b ? ZKKB_Var_c::m_true : ZKKB_Var_c::m_false; }

// Integer faults raised as the processor would, without the fault.
[[noreturn]] void Divide_by_zero();
[[noreturn]] void Integer_overflow();

// RETURN without an exception: a RETURN in the body of the procedure of
// frame `g_return_frame` pushes its value and sets `g_returning`; the
// statement lists, loops and SWITCH it is in end at once, and the call that
// runs the body takes the value. Any other runner of statements (a text or
// file run, DEPENDS) hides the frame with No_fast_return, so that RETURN
// there unwinds as ZKKBFunctionExit.
inline int16_t g_return_frame = -1;
inline bool g_returning = false;

class No_fast_return {
 public:
  No_fast_return() : m_saved(g_return_frame) { g_return_frame = -1; }
  ~No_fast_return() { g_return_frame = m_saved; }
  No_fast_return(const No_fast_return&) = delete;
  No_fast_return& operator=(const No_fast_return&) = delete;

 private:
  int16_t m_saved;
};

// Argument records of the call sequence: a zeroed block of at least count
// records (count at most 60), taken back for reuse by Give_records, so that
// calls in the steady state allocate none.
zkkb_frame_arg_s* Take_records(short count);
void Give_records(zkkb_frame_arg_s* records);

// A hold on a rule while it runs: a rule dropped (DROP, DEACTIVATE,
// DISABLE_PACKAGE, REPLACE) while held is freed when its last hold ends.
// The call sequence's hold names the call's copy of the record, whose name
// then follows the rule's own copy of its name.
class Rule_in_use {
 public:
  Rule_in_use(rule* r, rule* copy) : m_rule(r), m_copy(copy), m_outer(g_rules_in_use) {
    ++r->activations;
    g_rules_in_use = this;
  }
  ~Rule_in_use();
  Rule_in_use(const Rule_in_use&) = delete;
  Rule_in_use& operator=(const Rule_in_use&) = delete;

  // Whether any call runs now.
  static bool Any() { return g_rules_in_use != nullptr; }
  // Takes a rule out of use by the table: it keeps a name of its own, and is
  // freed at once when nothing holds it (then answers true).
  static bool Drop(rule* r);

 private:
  static inline Rule_in_use* g_rules_in_use = nullptr;
  rule* m_rule;
  rule* m_copy;
  Rule_in_use* m_outer;
};

// Frees a rule record with its DEPENDS clauses and definition tree (or its
// hold on the compiled file's bytes when its tree was never read).
void Free_rule_record(rule* r);

// Fills a rule record from its definition, which it then owns: the dummy
// argument count, the handlers and the DEPENDS clauses' records, the kind.
void Describe_rule(rule* r, zkpr_tree* definition);

// Reads the tree of a rule filed from a compiled rule file and describes the
// rule by it; bytes that are not that rule's definition (the file damaged,
// or changed since) signal 8031 with the file's name and end with that fatal
// error, leaving the rule as it was.
void Read_filed_tree(rule* r);
// Lets go of the compiled file a rule holds open.
void Release_image(rule* r);

// A parser on the engine's list of parsers reading input while it lives.
class Parser_in_use {
 public:
  explicit Parser_in_use(ZKPR_Parser* p) : m_parser(p) { ZKKB_Engine::Push_parser(p); }
  ~Parser_in_use() { ZKKB_Engine::Pop_parser(m_parser); }
  Parser_in_use(const Parser_in_use&) = delete;
  Parser_in_use& operator=(const Parser_in_use&) = delete;

 private:
  ZKPR_Parser* m_parser;
};

}  // namespace zkkb
