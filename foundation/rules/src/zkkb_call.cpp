// The call sequence of rules, procedures and external functions (one routine
// for the interpreter's call nodes, DEPENDS ON and the host), the binding of
// arguments, and the runs of a command text or a source file.
#include <pthread.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <new>
#include <vector>

#include "zkex_cexception.h"
#include "zkex_exception.h"
#include "zkfl_gui_channel.h"
#include "zkfl_tty_channel.h"
#include "zkkb_control.h"
#include "zkkb_debug.h"
#include "zkkb_execute.h"
#include "zkkb_internal.h"
#include "zkkb_link.h"
#include "zkkb_numbers.h"
#include "zkkb_rule.h"
#include "zkkb_str.h"
#include "zkmm_message.h"
#include "zkpr_callbacks.h"
#include "zkpr_exceptions.h"
#include "zkpr_parser.h"
#include "zkpr_parser_kbl.h"
#include "zksb_symbol.h"
#include "zkst_arg.h"
#include "zkut_workbench.h"

using zkkb::Child;
using zkkb::Fail;

long ZKKB_Engine::m_max_call_depth = 1000;
int32_t ZKKB_Engine::m_line = 0;

namespace {

constexpr short kMaxCallArgs = 60;

// Where a run-time error arose: the innermost rule it left and the line.
struct Error_site {
  bool set = false;
  ZKST_String rule;
  int32_t line = 0;
};
Error_site& Site() {
  static Error_site* site = new Error_site();
  return *site;
}

void Note_site(const ZKST_String& rule) {
  Error_site& s = Site();
  if (s.set) return;
  s.set = true;
  s.rule = rule;
  s.line = ZKKB_Engine::m_line;
}

// The lowest address of this thread's stack (0 when unknown).
uintptr_t Stack_low() {
  thread_local uintptr_t low = [] {
    uintptr_t result = 0;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
      void* addr = nullptr;
      size_t size = 0;
      if (pthread_attr_getstack(&attr, &addr, &size) == 0) result = reinterpret_cast<uintptr_t>(addr);
      pthread_attr_destroy(&attr);
    }
    return result;
  }();
  return low;
}

// A call needs this much stack left below it, whatever the depth setting.
constexpr uintptr_t kStackReserve = 512 * 1024;

bool Stack_exhausted() {
  const uintptr_t low = Stack_low();
  char here = 0;
  const auto at = reinterpret_cast<uintptr_t>(&here);
  return low && at > low && at - low < kStackReserve;
}

// Releases argument records a frame has not taken.
void Free_records(zkkb_frame_arg_s* args, short count, bool pooled) {
  for (short i = 0; i < count; ++i)
    if (args[i].owned && args[i].variable) {
      args[i].variable->Restore_tmp();
      args[i].variable->Deallocate_tmp();
    }
  if (pooled)
    zkkb::Give_records(args);
  else
    delete[] args;
}

// The "procedure_name" string of each frame while its call runs; a frame's
// string stays where it is while the table grows.
std::vector<std::unique_ptr<ZKST_String>>* g_frame_names = nullptr;
ZKST_String& Frame_name(int16_t frame) {
  if (!g_frame_names) g_frame_names = new std::vector<std::unique_ptr<ZKST_String>>();
  std::vector<std::unique_ptr<ZKST_String>>& names = *g_frame_names;
  while (names.size() <= static_cast<size_t>(frame)) names.push_back(std::make_unique<ZKST_String>());
  return *names[static_cast<size_t>(frame)];
}

// Whether the string holds what Copy(name) would make of it (a frame's
// "procedure_name" string mostly names the rule it named last time).
// The lock flags are read as Copy reads them, without a virtual call.
bool Holds_copy(const ZKST_String& own, const ZKST_String& name) {
  return own.Text() == name.Text() && !own.ZKST_String::IsLocked() && !name.ZKST_String::IsLocked() &&
         !own.Prefix() && !own.Postfix() && !name.Prefix() && !name.Postfix() &&
         own.IsFormatting() == name.IsFormatting() && own.IsAddingCR() == name.IsAddingCR() &&
         own.LeftMargin() == name.LeftMargin() && own.RightMargin() == name.RightMargin() &&
         own.SpecifiedRightMargin() == name.SpecifiedRightMargin() && own.MinimumWidth() == name.MinimumWidth() &&
         own.RightMarginIncrement() == name.RightMarginIncrement() && own.LineLength() == name.LineLength();
}

// The blocks of argument records not in use; a few are kept, so that a deep
// recursion once does not keep its blocks for ever.
constexpr int kSpareBlocks = 64;
zkkb_frame_arg_s* g_spare_records[kSpareBlocks];
int g_spare_count = 0;

// Runs statements; a RETURN inside pushed a value, which is dropped.
void Run_clause(zkpr_tree* statements) {
  if (!statements) return;
  try {
    ZKKB_Engine::Execute(statements);
  } catch (const ZKKBFunctionExit&) {
    ZKKB_Engine::Pop_arg()->Deallocate_tmp();
  }
}

// A procedure's body runs with RETURN as a flag for its frame (see
// zkkb::g_return_frame); the caller's frame comes back when it ends.
class Fast_return {
 public:
  explicit Fast_return(int16_t frame) : m_saved(zkkb::g_return_frame) { zkkb::g_return_frame = frame; }
  ~Fast_return() {
    zkkb::g_return_frame = m_saved;
    zkkb::g_returning = false;
  }
  Fast_return(const Fast_return&) = delete;
  Fast_return& operator=(const Fast_return&) = delete;
  bool Returned() const { return zkkb::g_returning; }

 private:
  int16_t m_saved;
};

}  // namespace

zkkb_frame_arg_s* zkkb::Take_records(short count) {
  zkkb_frame_arg_s* records =
      g_spare_count > 0 ? g_spare_records[--g_spare_count] : new zkkb_frame_arg_s[kMaxCallArgs];
  std::fill_n(records, count, zkkb_frame_arg_s{});
  return records;
}

void zkkb::Give_records(zkkb_frame_arg_s* records) {
  if (!records) return;
  if (g_spare_count < kSpareBlocks)
    g_spare_records[g_spare_count++] = records;
  else
    delete[] records;
}

// The records come from Take_records: Call is told they are pooled.
zkkb_frame_arg_s* ZKKB_Engine::Process_actual_args(zkpr_tree* list) {
  const short count = list ? static_cast<short>(list->count) : 0;
  if (count == 0) return nullptr;
  if (count > kMaxCallArgs) {
    ZKST_String limit("60");
    Fail(8046, {&limit});
  }
  zkkb_frame_arg_s* args = zkkb::Take_records(count);
  short done = 0;
  try {
    for (; done < count; ++done) {
      zkpr_tree* child = list->u.child[done];
      zkpr_tree* expr = child && !child->Is_leaf() && (child->type == KBN_ARG_REFERENCE || child->type == KBN_ARG_VALUE)
                            ? Child(child, 0)
                            : child;
      ZKKB_Var_c* v = zkkb::Eval(expr);
      zkkb_frame_arg_s& a = args[done];
      const bool by_value = child && child->type != KBN_ARG_REFERENCE && !v->Is_string() && !v->Is_struct();
      if (by_value) {
        a.owned = 1;
        if (!v->Is_temp()) v = Alloc_tmp_var(v);
        v->Hide_tmp();
      } else if (v->Is_temp()) {
        v->Hide_tmp();
        a.owned = 1;
      }
      a.variable = v;
      a.saved_name = v->Name_ptr();
    }
  } catch (...) {
    Free_records(args, done, true);
    throw;
  }
  return args;
}

void ZKKB_Engine::Process_dummy_args(zkpr_tree* list) {
  if (m_fp < 0 || !list) return;
  zkkb_frame_s& f = m_call_frames[m_fp];
  ZKSB_Symbol& table = Variables();
  for (int16_t i = 0; i < f.argument_count && i < list->count; ++i) {
    zkkb_frame_arg_s& a = f.arguments[i];
    if (!a.variable) continue;
    // The name leaf's own text ("" for anything else), bound without a copy.
    const zkpr_tree* leaf = list->u.child[i];
    const std::string_view name = leaf && leaf->Is_leaf() && leaf->count == ZKPR_LEAF_STRING && leaf->u.s
                                      ? std::string_view(*leaf->u.s)
                                      : std::string_view();
    a.saved_name = a.variable->Name_ptr();
    const ZKST_String& stored = table.Insert_text(static_cast<uint32_t>(m_fp), 0, name, a.variable);
    a.variable->Name_ptr(&stored);
    a.bound = 1;
  }
}

void ZKKB_Engine::Call(rule* callee, const ZKST_String& called_name, zkkb_frame_arg_s* args, short count, int32_t line,
                       long keep_result, bool pooled) {
  if (count > kMaxCallArgs) {
    Free_records(args, count, pooled);
    ZKST_String limit("60");
    Fail(8046, {&limit});
  }
  if (m_fp + 1 >= m_max_call_depth || Stack_exhausted()) {
    Free_records(args, count, pooled);
    ZKST_String limit;
    limit.Set(m_max_call_depth, "%ld");
    Fail(8063, {&limit, &called_name});
  }
  ZKUT_Workbench::Refresh();
  // Stepped over, the body runs without stepping; the count goes on after it.
  const long stepping = m_step_in_progress;
  if (m_step_over) m_step_in_progress = 0;

  rule copy = *callee;
  // The callee's record, definition and name stay while this call runs,
  // also when the rule is dropped or replaced meanwhile.
  zkkb::Rule_in_use in_use(callee, &copy);
  const bool own_name = &called_name == callee->name;
  rule* const caller = m_rule_in_progress;
  if (m_fp + 1 >= m_frame_stack_size) IncreaseFrameStack();
  const int16_t frame = ++m_fp;
  zkkb_frame_s& f = m_call_frames[frame];
  f = zkkb_frame_s{};
  f.rule_copy = &copy;
  f.arguments = args;
  f.argument_count = count;
  f.pooled = pooled && args ? 1 : 0;
  f.result = m_no_action;
  copy.status = 2;
  copy.line = line;
  copy.loop_depth = 0;
  m_rule_in_progress = &copy;
  // "procedure_name" names the callee: its variable points at the frame's
  // own string during the call and back at the caller's after it, which is
  // left as it was. A locked string (or a variable of another kind) is moved
  // aside and back instead.
  ZKKB_Str_c* const proc_var = m_proc_name->Is_string() && !m_proc_name->String().IsLocked()
                                   ? static_cast<ZKKB_Str_c*>(m_proc_name)
                                   : nullptr;
  ZKST_String* caller_string = nullptr;  // what proc_var points at again
  std::unique_ptr<ZKST_String> caller_name;
  const int32_t caller_line = m_line;
  // Unwinds this call's frame (and any a failed inner call left above it)
  // and makes the caller the running rule again.
  auto leave = [&] {
    while (m_fp >= frame) {
      Dealloc_domain();
      --m_fp;
    }
    m_rule_in_progress = caller;
    if (caller_string)
      proc_var->Exchange_string(caller_string);
    else if (caller_name)
      m_proc_name->String() = std::move(*caller_name);
    m_line = caller_line;
  };

  ZKKB_Var_c* copied = nullptr;
  try {
    if (proc_var) {
      // The callee's name as a copy into the caller's string would make it.
      ZKST_String& own = Frame_name(frame);
      const ZKST_String& current = proc_var->String();
      if (!Holds_copy(own, called_name)) own.Copy(called_name);
      own.SingleQuoteAction(current.SingleQuoteAction());
      own.DoubleQuoteAction(current.DoubleQuoteAction());
      caller_string = proc_var->Exchange_string(&own);
    } else {
      caller_name.reset(new ZKST_String(std::move(m_proc_name->String())));
      m_proc_name->Set(called_name);
    }
    if (m_rule_trace) Trace(&copy, 1);
    bool returned = false;
    if (callee->external) {
      ZKKB_Link link;
      link.Set_name(&called_name);
      link.Set_count(count);
      link.Set_arguments(args);
      link.Set_return(m_no_action);
      callee->function(link);
      m_call_frames[frame].result = link.Return();
    } else {
      zkpr_tree* definition = callee->definition;
      try {
        ZKSB_Symbol& table = Variables();
        const uint64_t empty = table.Generation(static_cast<uint32_t>(frame));
        if (callee->on_entry) Execute(callee->on_entry);
        zkpr_tree* dummies = Child(definition, 1);
        if (dummies && dummies->count > 0) {
          bool only_dummies = table.Generation(static_cast<uint32_t>(frame)) == empty;
          Process_dummy_args(dummies);
          // Every dummy bound to an argument (a definition reached through
          // DEPENDS ON binds none).
          const zkkb_frame_s& bound = m_call_frames[frame];
          only_dummies = only_dummies && bound.argument_count == dummies->count;
          for (int16_t i = 0; only_dummies && i < bound.argument_count; ++i)
            only_dummies = bound.arguments[i].bound != 0;
          // Bound in an empty frame, the frame is in the same state at every
          // call of this rule: variable references found in it last time
          // hold again (not where the frame shares its generation with the
          // globals, whose state it would then name too).
          if (only_dummies && !ZKSB_Symbol::Same_generation_slot(static_cast<uint32_t>(frame), static_cast<uint32_t>(-1))) {
            if (!callee->bound_generation) callee->bound_generation = ZKSB_Symbol::Fresh_generation();
            table.Set_generation(static_cast<uint32_t>(frame), callee->bound_generation);
          }
        }
        Fast_return body(frame);
        Execute(Child(definition, 2));
        returned = body.Returned();
      } catch (const ZKKBFunctionExit&) {
        returned = true;
      }
    }
    if (!returned) {
      ZKKB_Var_c* result = m_call_frames[frame].result;
      m_call_frames[frame].result = nullptr;
      if (!result) result = m_no_action;
      Push_arg(result);
      copy.status = result->Is_int() ? result->Int() : m_success->Int();
    }
    Run_clause(callee->on_return);
    if (keep_result) {
      // A result of the frame (an argument it owns or a local) goes with the
      // frame: the caller gets a copy. A local's name goes with it too. Any
      // other result stays where it is on the stack.
      if (IsMember(Get_arg())) {
        ZKKB_Var_c* result = Pop_arg();
        const bool local = !result->Is_hidden_or_temp();
        copied = Alloc_tmp_var(result);
        if (local) copied->Name_ptr(&ZKKB_Var_c::Expression_name());
        Push_arg(copied);
        copied = nullptr;  // the stack has it now
      }
    } else {
      ZKKB_Var_c* result = Pop_arg();
      // A frame's own temporaries go with the frame.
      if (!IsMember(result)) result->Deallocate_tmp();
    }
    if (m_call_frames[frame].break_on_return && callee->definition && callee->definition->count > 0)
      Debugger(callee->definition->u.child[callee->definition->count - 1]);
    m_step_in_progress = m_step_in_progress | stepping;
    if (m_rule_trace) Trace(&copy, 0);
  } catch (...) {
    if (copied) copied->Deallocate_tmp();
    Note_site(own_name ? *copy.name : called_name);
    leave();
    throw;
  }
  leave();
  callee->status = copy.status;
  ZKUT_Workbench::Refresh();
}

void ZKKB_Engine::Subroutine(zkpr_tree* node) {
  if (node->type == KBN_FUNCTION_CALL && m_fp < 0 && zkkb::Run_numeric_call(node)) return;
  // The rule a call node found last time, kept while the rule table is
  // unchanged: a call in a loop finds its rule again without a lookup.
  struct Found_rule {
    const zkpr_tree* node = nullptr;
    uint64_t generation = 0;
    rule* callee = nullptr;
  };
  static Found_rule found[256];
  Found_rule& slot = found[(reinterpret_cast<uintptr_t>(node) >> 4) % 256];
  const uint64_t generation = Rules().Generation();
  const zkpr_tree* leaf = Child(node, 0);
  // A hit needs the same node, table and name (a freed node's place may be reused).
  const bool hit = slot.node == node && slot.generation == generation && leaf && leaf->Is_leaf() &&
                   leaf->count == ZKPR_LEAF_STRING && leaf->u.s && slot.callee->name &&
                   *leaf->u.s == slot.callee->name->Text();
  rule* callee = hit ? slot.callee : nullptr;
  if (!hit) {
    ZKST_String looked_up;
    Extract_rule_name(looked_up, leaf);
    callee = Find_rule(looked_up);
    if (!callee) Fail(8022, {&looked_up});
    slot = Found_rule{node, generation, callee};
  }
  // The table's key is the name looked up.
  const ZKST_String& name = *callee->name;
  zkpr_tree* list = Child(node, 1);
  const short given = list ? static_cast<short>(list->count) : 0;
  const bool definition = node->type == KBN_RULE || node->type == KBN_PROCEDURE;
  if (!callee->external && given != callee->declared_args) {
    ZKST_String declared;
    declared.Set(static_cast<long>(callee->declared_args), "%ld");
    Fail(8025, {&name, &declared});
  }
  if (given > kMaxCallArgs) {
    ZKST_String limit("60");
    Fail(8046, {&limit});
  }
  // A definition reached through DEPENDS ON has names, not values, in its list.
  zkkb_frame_arg_s* args = definition ? nullptr : Process_actual_args(list);
  Call(callee, *callee->name, args, definition ? 0 : given, node->line, node->type == KBN_FUNCTION_CALL ? 1 : 0, true);
}

void ZKKB_Engine::Free_rule(rule* r) { (void)r; }

void ZKKB_Engine::Set_external_return(ZKKB_Var_c* value) {
  if (!m_ext_return) return;
  if (m_ext_return->Datatype() != value->Datatype() && !value->Is_struct()) {
    const ZKST_String name("external_return");
    delete m_ext_return;
    m_ext_return = Alloc_var(nullptr, name, ZKKB_SCOPE_BUILTIN, value->Datatype(), 1, 0);
  }
  m_ext_return->Set(value);
}

void ZKKB_Engine::Reset_rules() {
  if (!m_rules) return;
  m_rules->Traverse(
      [](ZKSB_Element_c* e) {
        if (auto* r = static_cast<rule*>(e->Data())) r->status = r->line = 0;
      },
      nullptr);
}

ZKST_String* ZKKB_Engine::Get_error_name(long status) {
  switch (status) {
    case 1: return new ZKST_String("success");
    case 2: return new ZKST_String("no_action");
    case 4: return new ZKST_String("end_of_data");
    case 8: return new ZKST_String("error");
    case 16: return new ZKST_String("not_found");
    default: {
      auto* s = new ZKST_String();
      s->Set(status, "%ld");
      return s;
    }
  }
}

// ---- runs of a text or a file ----

namespace {

// What one run of a text or a file shares with its statements.
struct Run_state {
  std::exception_ptr failure;
  bool top = false;
  long depth = 0;
  // The frame of a file run in a frame of its own: a failure unwinds the
  // frames above it and keeps it (-1: none).
  int16_t floor = -1;
  // The file being run (none: a buffer or the terminal): a failure of one of
  // its own statements is said to be in it.
  const ZKST_String* source = nullptr;
};

// Runs each statement as the parser completes it (the interpreter callback).
// A failure is kept to be raised again as it was when the run stops.
class ZKKB_InterpCallback : public ZKPR_AstCallback {
 public:
  explicit ZKKB_InterpCallback(Run_state* state) : m_state(state) {}
  ZKPR_AstCallback* Clone() const override { return new ZKKB_InterpCallback(*this); }
  void ProcessAst(zkpr_tree* t) override { Run_statement(t, m_state); }
  static void Run_statement(zkpr_tree* t, Run_state* state);
  static void Run_one(zkpr_tree* t, Run_state* state);

 private:
  Run_state* m_state;
};

// The statement's own node type, under its wrapper.
int32_t Statement_type(const zkpr_tree* t) {
  if (t && !t->Is_leaf() && t->type == KBN_STATEMENT && t->count > 0 && t->u.child[0]) t = t->u.child[0];
  return t && !t->Is_leaf() ? t->type : 0;
}

// The host's marker leaves the current buffer's line.
void Clear_line_marker() {
  if (ZKKB_Debug* b = ZKKB_Engine::m_current_buffer) {
    b->Current_line(0);
    b->Display_line_marker();
  }
}

void ZKKB_InterpCallback::Run_statement(zkpr_tree* t, Run_state* state) {
  ZKKB_Engine::m_ctrl_c_pressed = 0;
  // A statement typed at the debugger's prompt runs with no stop possible;
  // GO, STEP and EXIT end the prompt and the stopped program goes on.
  const bool debugging = ZKKB_Engine::m_cli_debug != 0;
  struct Debug_statement {
    bool on;
    explicit Debug_statement(bool d) : on(d) {
      if (on) ZKKB_Engine::m_debug_in_progress = 1;
    }
    ~Debug_statement() {
      if (!on) return;
      ZKKB_Engine::m_debug_in_progress = 0;
      Clear_line_marker();
    }
  } debug_statement(debugging);
  if (!debugging) {
    ZKKB_Engine::m_step_count = ZKKB_Engine::m_step_in_progress = 0;
    Clear_line_marker();
  }
  Run_one(t, state);
  if (debugging) {
    switch (Statement_type(t)) {
      case KBN_GO:
      case KBN_STEP_OVER:
      case KBN_STEP_INTO:
      case KBN_STEP_RETURN: throw ZKPR_End_of_file();
      default: break;
    }
  }
}

void ZKKB_InterpCallback::Run_one(zkpr_tree* t, Run_state* state) {
  zkkb::No_fast_return unwinds;
  // A top-level statement starts with no site: one a failed call of the
  // host's left behind is not this statement's.
  if (state->top) {
    Site() = Error_site{};
    // A statement that sets no line of its own (DROP BUFFERS, COMPILE)
    // fails at the line it was read from, not at an earlier statement's.
    if (t && t->line > 0) ZKKB_Engine::m_line = t->line;
  }
  try {
    ZKKB_Engine::Execute(t);
    // A cancel pressed during the statement fails it, also when nothing in
    // it looked at the flag.
    if (ZKKB_Engine::m_ctrl_c_pressed) {
      zkkb::Signal(7011, {});
      throw ZKEX_Warning(7011);
    }
  } catch (const ZKKBFunctionExit&) {
    // RETURN that left no procedure: the input ends here. The value it
    // pushed has no caller to take it.
    while (ZKKB_Engine::Arg_depth() > state->depth) ZKKB_Engine::Pop_arg()->Deallocate_tmp();
    ZKMM_Message::Purge();
    throw ZKPR_End_of_file();
  } catch (const ZKEX_Exception& e) {
    // What the failed statement left on the argument stack goes with it.
    while (ZKKB_Engine::Arg_depth() > state->depth) ZKKB_Engine::Pop_arg()->Deallocate_tmp();
    if (e.Status() == 7023 && dynamic_cast<const ZKKBRuntimeError*>(&e)) {
      // EXIT, or RETURN at the top of a script: the run ends quietly.
      ZKMM_Message::Purge();
      throw ZKPR_End_of_file();
    }
    if (state->top) {
      Note_site(state->source ? *state->source : ZKKB_Engine::Interactive_name());
      Error_site& s = Site();
      ZKST_String line;
      line.Set(static_cast<long>(s.line), "%ld");
      if (dynamic_cast<const ZKKBRuntimeError*>(&e)) zkkb::Signal(8064, {&s.rule, &line});
      s = Error_site{};
      if (state->floor >= 0) {
        while (ZKKB_Engine::m_fp > state->floor) {
          ZKKB_Engine::Dealloc_domain();
          --ZKKB_Engine::m_fp;
        }
      } else {
        ZKKB_Engine::Reset_stack();
      }
      if (e.Status() == 7011) ZKKB_Engine::m_ctrl_c_pressed = 0;
    }
    state->failure = std::current_exception();
    throw ZKEX_Warning(e.Status() ? e.Status() : 7031);
  }
}

// Prints and clears the pending messages: a window engine shows them through
// its host's error function, the others on the error output.
void Dump_pending() {
  ZKFL_Channel* c = ZKKB_Engine::m_channel;
  if (c && c->Is_gui() && ZKKB_Engine::m_engine && ZKKB_Engine::m_engine->Engine_type() == 1) {
    ZKST_String text;
    ZKMM_Message::DumpMessages(text, 0, 0);
    if (text.IsNotEmpty()) ZKFL_Channel::Error(text);
    return;
  }
  ZKMM_Message::DumpMessages();
}

// After a failed statement: a terminal or window engine (alone) prints the
// messages and goes on; otherwise the run stops.
class ZKKB_ScriptErrorCallback : public ZKPR_ErrorCallback {
 public:
  ZKPR_ErrorCallback* Clone() const override { return new ZKKB_ScriptErrorCallback(*this); }
  long ProcessError(long status, std::string&) override {
    if (status == ZKPR_STATUS_EOF) return status;
    if (status == ZKPR_STATUS_OK) status = 7031;
    if (ZKKB_Engine::m_engine_running > 1) return status;
    if (ZKKB_Engine::m_engine && ZKKB_Engine::m_engine->Dump_messages()) {
      Dump_pending();
      return ZKPR_STATUS_OK;
    }
    return status;
  }
};

// The error callback of the statement loops: print the messages, go on.
class ZKKB_DumpCallback : public ZKPR_ErrorCallback {
 public:
  ZKPR_ErrorCallback* Clone() const override { return new ZKKB_DumpCallback(*this); }
  long ProcessError(long status, std::string&) override {
    if (status == ZKPR_STATUS_EOF) return status;
    Dump_pending();
    return ZKPR_STATUS_OK;
  }
};

// Ends a run that an exception of no family kind stopped: a processor
// exception with its message, no memory with 7091. A host function's own
// exception (a status it throws after signalling why) adds nothing to the
// message it signalled: that message is the run's. With no message pending,
// the run-time library's general message.
[[noreturn]] void Foreign_failure(std::exception_ptr failure) {
  long status = 0;
  try {
    std::rethrow_exception(failure);
  } catch (const ZKEX_CException& e) {
    status = zkmm_xlate_c_error(e.ExceptionCode());
  } catch (const std::bad_alloc&) {
    status = 7091;
  } catch (...) {
    if (const long pending = ZKMM_Message::Count(); pending > 0) ZKKB_Engine::Fatal_error(ZKMM_Message::Pending(pending - 1)->Id());
    status = 7003;
  }
  ZKMM_Message::InitSignal(status, 0);
  ZKKB_Engine::Fatal_error(status);
}

void Run(ZKPR_Parser& p, bool script, bool loop = false, bool own_frame = false, bool debug = false,
         const ZKST_String* source = nullptr) {
  Run_state state;
  state.source = source;
  p.Ast_cb(ZKKB_InterpCallback(&state));
  if (loop)
    p.Error_cb(ZKKB_DumpCallback());
  else
    p.Error_cb(ZKKB_ScriptErrorCallback());

  rule interactive{};
  interactive.name = &ZKKB_Engine::Interactive_name();
  interactive.status = 2;
  rule* const outer = ZKKB_Engine::m_rule_in_progress;
  if (!outer || own_frame) ZKKB_Engine::m_rule_in_progress = &interactive;
  state.top = ZKKB_Engine::m_fp < 0 && !outer;
  state.depth = ZKKB_Engine::Arg_depth();
  if (script) ++ZKKB_Engine::m_script_in_progress;
  // A file in a frame of its own: its declarations are that frame's locals
  // and go with it.
  int16_t pushed = -1;
  if (own_frame) {
    if (ZKKB_Engine::m_fp + 1 >= ZKKB_Engine::m_frame_stack_size) ZKKB_Engine::IncreaseFrameStack();
    pushed = ++ZKKB_Engine::m_fp;
    zkkb_frame_s& f = ZKKB_Engine::m_call_frames[pushed];
    f = zkkb_frame_s{};
    f.rule_copy = &interactive;
    f.result = ZKKB_Engine::m_no_action;
    state.top = true;
    state.floor = pushed;
  }
  ZKKB_Engine::Push_parser(&p);
  struct Restore {
    ZKPR_Parser* parser;
    rule* outer;
    bool script;
    int16_t pushed;
    ~Restore() {
      ZKKB_Engine::Pop_parser(parser);
      if (pushed >= 0) {
        // Frames a failure left above the file's own go with it.
        while (ZKKB_Engine::m_fp >= pushed) {
          ZKKB_Engine::Dealloc_domain();
          --ZKKB_Engine::m_fp;
        }
      }
      if (script) --ZKKB_Engine::m_script_in_progress;
      ZKKB_Engine::m_rule_in_progress = outer;
    }
  } restore{&p, outer, script, pushed};
  struct End_debug {
    bool on;
    ~End_debug() {
      if (on) ZKKB_Engine::m_cli_debug = 0;
    }
  } end_debug{debug};
  if (debug) ZKKB_Engine::m_cli_debug = 1;

  try {
    p.Parse();
  } catch (const ZKEX_Warning& e) {
    // The error callback stopped the run: the failed statement's own error,
    // which reaches the caller as the engine's runtime error.
    if (state.failure) {
      try {
        std::rethrow_exception(state.failure);
      } catch (const ZKKBRuntimeError&) {
        throw;
      } catch (const ZKEX_Exception& f) {
        ZKKB_Engine::Fatal_error(f.Status() ? f.Status() : 7031);
      }
    }
    ZKKB_Engine::Fatal_error(e.Status());
  } catch (const ZKKBRuntimeError&) {
    throw;
  } catch (const ZKEX_Exception& e) {
    // A file that cannot be read ends the run at once.
    ZKKB_Engine::Fatal_error(e.Status() ? e.Status() : 7031);
  } catch (...) {
    // Anything else ends the run as a runtime error; a debugger prompt
    // passes it on to the program it stopped.
    if (debug) throw;
    Foreign_failure(std::current_exception());
  }
}

// The standard set-up; answers the default file name.
std::string Setup(ZKPR_Parser& p) {
  ZKKB_Engine::Setup_grammar(p);
  ZKST_String library, extension;
  ZKUT_Workbench::Getpath(ZKST_String("kb_source_library"), library, ZKST_String("-999"));
  ZKUT_Workbench::Getenv(ZKST_String("kb_source_extension"), extension, ZKST_String("-999"));
  std::string defaults = library.Text() + extension.Text();
  p.Default_file(defaults);
  return defaults;
}

}  // namespace

void ZKKB_Engine::Execute_buffer(const ZKST_String& text) {
  ZKPR_Parser_kbl p(ZKPR_SRC_BUFFER);
  Setup(p);
  p.Input_buffer(text.Text());
  Run(p, false);
}

void ZKKB_Engine::Execute_source_file(const ZKST_String& name, long own_frame) {
  ZKPR_Parser_kbl p(ZKPR_SRC_FILE);
  ZKST_String full;
  zkkb::Source_file(name, ZKST_String(Setup(p)), full);
  p.Input_file(full.Text());
  Run(p, true, false, own_frame != 0, false, &full);
}

void ZKKB_Engine::Interp_callback(zkpr_tree* statement) {
  Run_state state;
  state.top = m_fp < 0 && (!m_rule_in_progress || m_rule_in_progress->name == &Interactive_name());
  state.depth = Arg_depth();
  ZKKB_InterpCallback::Run_statement(statement, &state);
}

// ---- the terminal and window engines ----

ZKKB_TTY_Engine::ZKKB_TTY_Engine() {
  if (m_engine_running == 1 && !m_channel) m_channel = new ZKFL_TTY_Channel();
}

void ZKKB_TTY_Engine::Execute_ui() {
  ZKPR_Parser_kbl p(ZKPR_SRC_TTY);
  Setup(p);
  m_step_count = m_step_in_progress = m_debug_in_progress = m_step_over = 0;
  Run(p, false, true);
}

// The debugger's prompt: keywords may be abbreviated; the default file is
// the compiled one while rules are activated from compiled files.
void Setup_debug(ZKPR_Parser& p) {
  Setup(p);
  if (ZKKB_Engine::m_activate_style == 1) {
    ZKST_String home, extension;
    ZKUT_Workbench::Getpath(ZKST_String("home"), home, ZKST_String("-999"));
    ZKUT_Workbench::Getenv(ZKST_String("kb_binary_extension"), extension, ZKST_String("-999"));
    p.Default_file(home.Text() + extension.Text());
  }
}

void ZKKB_TTY_Engine::Debug() {
  ZKPR_Parser_kbl p(ZKPR_SRC_TTY);
  Setup_debug(p);
  p.Set_abbreviations();
  p.Prompt("kdebug> ");
  Run(p, false, true, false, true);
}

zkfl_read_fn ZKKB_Gui_Engine::m_read_cb = nullptr;
zkfl_write_fn ZKKB_Gui_Engine::m_write_cb = nullptr;
zkfl_write_fn ZKKB_Gui_Engine::m_error_cb = nullptr;

ZKKB_Gui_Engine::ZKKB_Gui_Engine() {
  if (m_engine_running == 1 && !m_channel) m_channel = new ZKFL_Gui_Channel(m_read_cb, m_write_cb, m_error_cb);
}

void ZKKB_Gui_Engine::Execute_ui() {
  ZKPR_Parser_kbl p(ZKPR_SRC_GUI);
  Setup(p);
  p.Read_text_cb(m_read_cb);
  p.Write_text_cb(m_write_cb);
  p.Write_error_cb(m_error_cb);
  m_step_count = m_step_in_progress = m_debug_in_progress = m_step_over = 0;
  p.Prompt("kbl> ");
  Run(p, false, true);
}

void ZKKB_Gui_Engine::Debug() {
  ZKPR_Parser_kbl p(ZKPR_SRC_GUI);
  Setup_debug(p);
  p.Read_text_cb(m_read_cb);
  p.Write_text_cb(m_write_cb);
  p.Write_error_cb(m_error_cb);
  p.Set_abbreviations();
  p.Prompt("kdebug> ");
  Run(p, false, true, false, true);
}

// Stored, and handed to the engine's window channel when the first live
// engine made one.
void ZKKB_Gui_Engine::Read_text_cb(zkfl_read_fn fn) {
  m_read_cb = fn;
  if (m_channel && m_channel->Is_gui()) m_channel->Set_read(fn);
}

void ZKKB_Gui_Engine::Write_text_cb(zkfl_write_fn fn) {
  m_write_cb = fn;
  if (m_channel && m_channel->Is_gui()) m_channel->Set_write(fn);
}

void ZKKB_Gui_Engine::Write_error_cb(zkfl_write_fn fn) {
  m_error_cb = fn;
  if (m_channel && m_channel->Is_gui()) m_channel->Set_error(fn);
}
