// The call sequence of rules, procedures and external functions (one routine
// for the interpreter's call nodes, DEPENDS ON and the host), the binding of
// arguments, and the runs of a command text or a source file.
#include <pthread.h>

#include <exception>
#include <memory>

#include "zkex_exception.h"
#include "zkfl_gui_channel.h"
#include "zkfl_tty_channel.h"
#include "zkkb_control.h"
#include "zkkb_execute.h"
#include "zkkb_link.h"
#include "zkkb_rule.h"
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
void Free_records(zkkb_frame_arg_s* args, short count) {
  for (short i = 0; i < count; ++i)
    if (args[i].owned && args[i].variable) {
      args[i].variable->Restore_tmp();
      args[i].variable->Deallocate_tmp();
    }
  delete[] args;
}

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

zkkb_frame_arg_s* ZKKB_Engine::Process_actual_args(zkpr_tree* list) {
  const short count = list ? static_cast<short>(list->count) : 0;
  if (count == 0) return nullptr;
  auto* args = new zkkb_frame_arg_s[static_cast<size_t>(count)]();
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
    Free_records(args, done);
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
    const ZKST_String name = zkkb::Leaf_text(list->u.child[i]);
    a.saved_name = a.variable->Name_ptr();
    const ZKST_String& stored = table.Insert(static_cast<uint32_t>(m_fp), 0, name, a.variable);
    a.variable->Name_ptr(&stored);
    a.bound = 1;
  }
}

void ZKKB_Engine::Call(rule* callee, const ZKST_String& called_name, zkkb_frame_arg_s* args, short count, int32_t line,
                       long keep_result) {
  if (count > kMaxCallArgs) {
    Free_records(args, count);
    ZKST_String limit("60");
    Fail(8046, {&limit});
  }
  if (m_fp + 1 >= m_max_call_depth || Stack_exhausted()) {
    Free_records(args, count);
    ZKST_String limit;
    limit.Set(m_max_call_depth, "%ld");
    Fail(8063, {&limit, &called_name});
  }
  ZKUT_Workbench::Refresh();
  const long stepping = m_step_in_progress;
  if (m_step_over) m_step_in_progress = m_step_count = 0;

  rule copy = *callee;
  rule* const caller = m_rule_in_progress;
  if (m_fp + 1 >= m_frame_stack_size) IncreaseFrameStack();
  const int16_t frame = ++m_fp;
  zkkb_frame_s& f = m_call_frames[frame];
  f = zkkb_frame_s{};
  f.rule_copy = &copy;
  f.arguments = args;
  f.argument_count = count;
  f.result = m_no_action;
  copy.status = 2;
  copy.line = line;
  copy.loop_depth = 0;
  m_rule_in_progress = &copy;
  // The caller's "procedure_name" is moved aside, not copied, and moved back.
  ZKST_String caller_name(std::move(m_proc_name->String()));
  const int32_t caller_line = m_line;
  // Unwinds this call's frame (and any a failed inner call left above it)
  // and makes the caller the running rule again.
  auto leave = [&] {
    while (m_fp >= frame) {
      Dealloc_domain();
      --m_fp;
    }
    m_rule_in_progress = caller;
    m_proc_name->String() = std::move(caller_name);
    m_line = caller_line;
  };

  ZKKB_Var_c* copied = nullptr;
  try {
    if (m_rule_trace) Trace(&copy, 1);
    m_proc_name->Set(called_name);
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
        if (callee->on_entry) Execute(callee->on_entry);
        zkpr_tree* dummies = Child(definition, 1);
        if (dummies && dummies->count > 0) Process_dummy_args(dummies);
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
    ZKKB_Var_c* result = Pop_arg();
    if (keep_result) {
      // A result of the frame (an argument it owns or a local) goes with the
      // frame: the caller gets a copy. A local's name goes with it too.
      if (IsMember(result)) {
        const bool local = !result->Is_hidden_or_temp();
        copied = Alloc_tmp_var(result);
        if (local) copied->Name_ptr(&ZKKB_Var_c::Expression_name());
        result = copied;
      }
      Push_arg(result);
      copied = nullptr;  // the stack has it now
    } else if (!IsMember(result)) {
      // A frame's own temporaries go with the frame.
      result->Deallocate_tmp();
    }
    if (m_call_frames[frame].break_on_return && m_engine) m_engine->Debug();
    m_step_in_progress = m_step_in_progress | stepping;
    if (m_rule_trace) Trace(&copy, 0);
  } catch (...) {
    if (copied) copied->Deallocate_tmp();
    Note_site(called_name);
    leave();
    throw;
  }
  leave();
  callee->status = copy.status;
  ZKUT_Workbench::Refresh();
}

void ZKKB_Engine::Subroutine(zkpr_tree* node) {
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
  ZKST_String looked_up;
  if (!hit) {
    Extract_rule_name(looked_up, leaf);
    callee = Find_rule(looked_up);
    if (!callee) Fail(8022, {&looked_up});
    slot = Found_rule{node, generation, callee};
  }
  const ZKST_String& name = hit ? *callee->name : looked_up;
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
  Call(callee, *callee->name, args, definition ? 0 : given, node->line, node->type == KBN_FUNCTION_CALL ? 1 : 0);
}

// Compiled rule files are not written by this engine yet; running one ends
// the run with 7031.
void ZKKB_Engine::Execute_compiled_file(const ZKST_String& name) {
  (void)name;
  zkkb::Signal(7031, {});
  Fatal_error(7031);
}

void ZKKB_Engine::Compile(const ZKST_String& source, const ZKST_String& target) {
  (void)source, (void)target;
  zkkb::Signal(7031, {});
  Fatal_error(7031);
}

// Listings (the call stack, packages, rules, variables) come with the
// engine's periphery; until then only the packages are listed.
void ZKKB_Engine::Listing(int which) {
  if (which == 1) Dump_packages();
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
};

// Runs each statement as the parser completes it (the interpreter callback).
// A failure is kept to be raised again as it was when the run stops.
class Run_statements : public ZKPR_AstCallback {
 public:
  explicit Run_statements(Run_state* state) : m_state(state) {}
  ZKPR_AstCallback* Clone() const override { return new Run_statements(*this); }
  void ProcessAst(zkpr_tree* t) override { Run_statement(t, m_state); }
  static void Run_statement(zkpr_tree* t, Run_state* state);

 private:
  Run_state* m_state;
};

void Run_statements::Run_statement(zkpr_tree* t, Run_state* state) {
  ZKKB_Engine::m_ctrl_c_pressed = 0;
  zkkb::No_fast_return unwinds;
  try {
    ZKKB_Engine::Execute(t);
  } catch (const ZKKBFunctionExit&) {
    // RETURN that left no procedure: the input ends here.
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
      Note_site(ZKKB_Engine::Interactive_name());
      Error_site& s = Site();
      ZKST_String line;
      line.Set(static_cast<long>(s.line), "%ld");
      if (dynamic_cast<const ZKKBRuntimeError*>(&e)) zkkb::Signal(8064, {&s.rule, &line});
      s = Error_site{};
      ZKKB_Engine::Reset_stack();
      if (e.Status() == 7011) ZKKB_Engine::m_ctrl_c_pressed = 0;
    }
    state->failure = std::current_exception();
    throw ZKEX_Warning(e.Status() ? e.Status() : 7031);
  }
}

// After a failed statement: a terminal or window engine (alone) prints the
// messages and goes on; otherwise the run stops.
class Script_error : public ZKPR_ErrorCallback {
 public:
  ZKPR_ErrorCallback* Clone() const override { return new Script_error(*this); }
  long ProcessError(long status, std::string&) override {
    if (status == ZKPR_STATUS_EOF) return status;
    if (status == ZKPR_STATUS_OK) status = 7031;
    if (ZKKB_Engine::m_engine_running > 1) return status;
    if (ZKKB_Engine::m_engine && ZKKB_Engine::m_engine->Dump_messages()) {
      ZKMM_Message::DumpMessages();
      return ZKPR_STATUS_OK;
    }
    return status;
  }
};

// The error callback of the statement loops: print the messages, go on.
class Dump_error : public ZKPR_ErrorCallback {
 public:
  ZKPR_ErrorCallback* Clone() const override { return new Dump_error(*this); }
  long ProcessError(long status, std::string&) override {
    if (status == ZKPR_STATUS_EOF) return status;
    ZKMM_Message::DumpMessages();
    return ZKPR_STATUS_OK;
  }
};

void Run(ZKPR_Parser& p, bool script, bool loop = false) {
  Run_state state;
  p.Ast_cb(Run_statements(&state));
  if (loop)
    p.Error_cb(Dump_error());
  else
    p.Error_cb(Script_error());

  rule interactive{};
  interactive.name = &ZKKB_Engine::Interactive_name();
  interactive.status = 2;
  rule* const outer = ZKKB_Engine::m_rule_in_progress;
  if (!outer) ZKKB_Engine::m_rule_in_progress = &interactive;
  state.top = ZKKB_Engine::m_fp < 0 && !outer;
  state.depth = ZKKB_Engine::Arg_depth();
  if (script) ++ZKKB_Engine::m_script_in_progress;
  ZKKB_Engine::Push_parser(&p);
  struct Restore {
    ZKPR_Parser* parser;
    rule* outer;
    bool script;
    ~Restore() {
      ZKKB_Engine::Pop_parser(parser);
      if (script) --ZKKB_Engine::m_script_in_progress;
      if (!outer) ZKKB_Engine::m_rule_in_progress = nullptr;
    }
  } restore{&p, outer, script};

  try {
    p.Parse();
  } catch (const ZKEX_Warning& e) {
    // The error callback stopped the run: the failed statement's own error.
    if (state.failure) std::rethrow_exception(state.failure);
    ZKKB_Engine::Fatal_error(e.Status());
  } catch (const ZKKBRuntimeError&) {
    throw;
  } catch (const ZKEX_Exception& e) {
    // A file that cannot be read ends the run at once.
    ZKKB_Engine::Fatal_error(e.Status() ? e.Status() : 7031);
  }
}

void Setup(ZKPR_Parser& p) {
  ZKKB_Engine::Setup_grammar(p);
  ZKST_String library, extension;
  ZKUT_Workbench::Getpath(ZKST_String("kb_source_library"), library, ZKST_String("-999"));
  ZKUT_Workbench::Getenv(ZKST_String("kb_source_extension"), extension, ZKST_String("-999"));
  p.Default_file(library.Text() + extension.Text());
}

}  // namespace

void ZKKB_Engine::Execute_buffer(const ZKST_String& text) {
  ZKPR_Parser_kbl p(ZKPR_SRC_BUFFER);
  Setup(p);
  p.Input_buffer(text.Text());
  Run(p, false);
}

void ZKKB_Engine::Execute_source_file(const ZKST_String& name, long own_frame) {
  (void)own_frame;
  ZKPR_Parser_kbl p(ZKPR_SRC_FILE);
  Setup(p);
  p.Input_file(name.Text());
  Run(p, true);
}

void ZKKB_Engine::Interp_callback(zkpr_tree* statement) {
  Run_state state;
  state.top = m_fp < 0 && (!m_rule_in_progress || m_rule_in_progress->name == &Interactive_name());
  state.depth = Arg_depth();
  Run_statements::Run_statement(statement, &state);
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
