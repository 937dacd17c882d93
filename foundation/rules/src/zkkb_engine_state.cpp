// The engine's process-wide state: set-up by the first live engine, tear-down
// by the last, the built-in variables, the exit hooks, the argument stack and
// the temporaries of the pools.
#include <cstdio>
#include <cctype>
#include <cstring>
#include <string>
#include <exception>
#include <new>

#include "plat/module.h"
#include "plat/registry.h"
#include "zkex_exception.h"
#include "zkfl_channel.h"
#include "zkar_array.h"
#include "zkkb_control.h"
#include "zkkb_internal.h"
#include "zkkb_link.h"
#include "zkkb_package.h"
#include "zkkb_rule.h"
#include "zkkb_cache.h"
#include "zkkb_engine.h"
#include "zkkb_var.h"
#include "zkmm_message.h"
#include "zkpr_parser.h"
#include "zksb_symbol.h"
#include "zkst_arg.h"
#include "zkst_string.h"
#include "zkut_workbench.h"

// The process-wide state, exported with the library.
long ZKKB_Engine::m_engine_running = 0;
// Stays with the engine that ran Set_up; later engines only raise the count.
ZKKB_Engine* ZKKB_Engine::m_engine = nullptr;
// Indexed by m_fp, where -1 means that no call is active. IncreaseFrameStack may replace the
// array, so a frame's address must not be kept across it.
zkkb_frame_s* ZKKB_Engine::m_call_frames = nullptr;
long ZKKB_Engine::m_frame_stack_size = 0;
ZKKB_Var_c** ZKKB_Engine::m_base_stack = nullptr;
// Points at the top entry itself, not past it; empty is one below m_base_stack.
ZKKB_Var_c** ZKKB_Engine::m_arg_stack = nullptr;
long ZKKB_Engine::m_arg_stack_size = 0;
long ZKKB_Engine::m_max_func_args = 0;
ZKSB_Symbol* ZKKB_Engine::m_rules = nullptr;
rule* ZKKB_Engine::m_rule_in_progress = nullptr;
ZKFL_Channel* ZKKB_Engine::m_channel = nullptr;
// Tree executed and then released by Tear_down.
zkpr_tree* ZKKB_Engine::m_exit = nullptr;
long ZKKB_Engine::m_rule_trace = 0;
long ZKKB_Engine::m_activate_style = 2;
unsigned long ZKKB_Engine::m_script_in_progress = 0;
long ZKKB_Engine::m_source_trace = 0;
long ZKKB_Engine::m_optimize_source = 0;
volatile long ZKKB_Engine::m_ctrl_c_pressed = 0;
long ZKKB_Engine::m_debug_in_progress = 0;
long ZKKB_Engine::m_step_count = 0;
long ZKKB_Engine::m_step_in_progress = 0;
long ZKKB_Engine::m_step_over = 0;
long ZKKB_Engine::m_ignore_inline_debug = 0;
long ZKKB_Engine::m_cli_debug = 0;
void (*ZKKB_Engine::m_set_buf_cb)(ZKKB_Debug&) = nullptr;
void (*ZKKB_Engine::m_set_line_cb)() = nullptr;
void (*ZKKB_Engine::m_set_break_cb)(unsigned long) = nullptr;
void (*ZKKB_Engine::m_can_break_cb)(unsigned long, int) = nullptr;
void (*ZKKB_Engine::m_disable_buf_cb)() = nullptr;
ZKKB_Debug* ZKKB_Engine::m_current_buffer = nullptr;
ZKAR_Array* ZKKB_Engine::m_debug_buffers = nullptr;
unsigned char ZKKB_Engine::m_default_scope = 254;
// This pointer and those down to m_parameters are shortcuts to variables held in the table.
// Drop_variables frees the targets, so Tear_down sets them all to null afterwards.
ZKKB_Var_c* ZKKB_Engine::m_proc_name = nullptr;
ZKKB_Var_c* ZKKB_Engine::m_ext_return = nullptr;
ZKKB_Var_c* ZKKB_Engine::m_success = nullptr;
ZKKB_Var_c* ZKKB_Engine::m_error = nullptr;
ZKKB_Var_c* ZKKB_Engine::m_end_of_data = nullptr;
ZKKB_Var_c* ZKKB_Engine::m_no_action = nullptr;
ZKKB_Var_c* ZKKB_Engine::m_not_found = nullptr;
ZKKB_Var_c* ZKKB_Engine::m_master_id = nullptr;
ZKKB_Var_c* ZKKB_Engine::m_parameters = nullptr;
// Parsers are only borrowed: Tear_down clears the list without deleting them, unlike the packages
// in m_pk_names.
std::vector<ZKPR_Parser*> ZKKB_Engine::m_parse_list;
std::vector<ZKKB_Package*> ZKKB_Engine::m_pk_names;
void (*ZKKB_Engine::m_exit_hooks[10])() = {};
long ZKKB_Engine::m_exit_hook_count = 0;

// Set_up registers this with the workbench and Tear_down removes it. It does no more than pass the
// request on to Set_ctrl_c.
void ZKKB_Cancel::Cancel() { ZKKB_Engine::Set_ctrl_c(); }

const ZKST_String& ZKKB_Engine::Interactive_name() {
  // Lives as long as the library: never destroyed before a late engine.
  static const ZKST_String* name = new ZKST_String("interactive");
  return *name;
}

namespace {

// The fallback -999 lies below 1, so the size checks in Set_up replace it with their own defaults.
long Setting(const char* name) { return ZKUT_Workbench::GetEnvInt(ZKST_String(name), -999); }

void Setting(const char* name, ZKST_String& out) {
  ZKUT_Workbench::Getenv(ZKST_String(name), out, ZKST_String("-999"));
}

}  // namespace

const char* ZKKB_Engine::Procedure_name_text() {
  // Without a live engine there is no procedure_name variable, so the name comes from the rule in
  // progress or, failing that, is "interactive".
  if (!m_proc_name) return Rule_in_progress_name();
  return m_proc_name->String().Text().c_str();
}

void ZKKB_Engine::Add_local(ZKKB_Var_c* var) {
  // With no call active the variable is not recorded; as a global it lives until it is deallocated
  // or Drop_variables takes it.
  if (m_fp < 0 || !m_call_frames) return;
  zkkb_frame_s& f = m_call_frames[m_fp];
  // Grows by 20 when full: at 20 of 20 a list of 40 is made, the 20 pointers are copied and the
  // next goes to index 20. The first call starts from a null list with capacity 0.
  if (f.local_count >= f.local_capacity) {
    const int16_t capacity = static_cast<int16_t>(f.local_capacity + 20);
    auto** grown = new ZKKB_Var_c*[static_cast<size_t>(capacity)]();
    if (f.locals) std::memcpy(grown, f.locals, sizeof(ZKKB_Var_c*) * static_cast<size_t>(f.local_count));
    delete[] f.locals;
    f.locals = grown;
    f.local_capacity = capacity;
  }
  f.locals[f.local_count++] = var;
}

namespace {

ZKKB_Var_c* Builtin(const char* name, long value) {
  return ZKKB_Engine::Declare(ZKST_String(name), value, ZKKB_SCOPE_BUILTIN);
}

}  // namespace

const char* ZKKB_Engine::Rule_in_progress_name() {
  if (m_rule_in_progress && m_rule_in_progress->name) return m_rule_in_progress->name->Text().c_str();
  return Interactive_name().Text().c_str();
}

ZKKB_Engine::ZKKB_Engine() {
  // The count goes up only after Set_up has returned, so if it throws, the count stays 0 and the
  // next engine tries again.
  if (m_engine_running == 0) {
    Set_up();
    m_engine = this;
  }
  ++m_engine_running;
}

ZKKB_Engine::~ZKKB_Engine() {
  // Torn down while the count is still 1, so an engine made and ended by an exit hook goes to 2
  // and back to 1 and starts neither a second set-up nor a second tear-down.
  if (m_engine_running == 1) Tear_down();
  --m_engine_running;
}

void ZKKB_Engine::Set_up() {
  // The settings below are one look at the registry: its file is looked for
  // once, not at each setting.
  plat::reg::OneLook settings;
  // Has to be -1 before the built-in variables are made, so that those made through Alloc_var also
  // land in the global domain.
  m_fp = -1;
  m_rule_in_progress = nullptr;
  m_next_id = 1;
  m_exit_hook_count = 0;
  m_channel = nullptr;
  m_exit = nullptr;

  m_rule_trace = Setting("kb_rule_trace");
  ZKST_String style;
  Setting("kb_activate_style", style);
  std::string lower = style.Text();
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Only "binary", in upper or lower case, gives 1; any other text, even an empty one, gives 2.
  m_activate_style = lower == "binary" ? 1 : 2;
  m_script_in_progress = 0;
  m_source_trace = 0;
  m_optimize_source = 0;
  long frames = Setting("kb_frame_stack_size");
  if (frames < 1) frames = 50;
  long stack = Setting("kb_variable_stack_size");
  if (stack < 1) stack = 100;
  m_max_func_args = Setting("kb_maximum_function_arguments");
  if (m_max_func_args < 1) m_max_func_args = 25;
  m_max_call_depth = ZKUT_Workbench::GetEnvInt(ZKST_String("kb_maximum_call_depth"), 1000);
  if (m_max_call_depth < 1) m_max_call_depth = 1000;
  m_ctrl_c_pressed = 0;
  m_debug_in_progress = 0;
  m_step_count = 0;
  m_step_in_progress = 0;
  m_step_over = 0;
  m_ignore_inline_debug = 0;
  const long var_buckets = Setting("kb_variable_hash_table_size");
  const long rule_buckets = Setting("kb_rule_hash_table_size");

  m_frame_stack_size = frames;
  // The trailing parentheses zero the frames, so a frame not yet used has null lists and counts of
  // 0, on which Dealloc_domain and Add_local rely.
  m_call_frames = new zkkb_frame_s[static_cast<size_t>(frames)]();
  m_arg_stack_size = stack;
  m_base_stack = new ZKKB_Var_c*[static_cast<size_t>(stack)]();
  // The first push steps up before writing and so fills slot 0.
  m_arg_stack = m_base_stack - 1;
  // A table made before any engine (by a host's own variables) is kept.
  if (!m_variables) m_variables = new ZKSB_Symbol(ZKST_String("VARIABLES"), var_buckets > 0 ? var_buckets : 1);
  if (!m_rules) m_rules = new ZKSB_Symbol(ZKST_String("RULES"), rule_buckets > 0 ? rule_buckets : 1);
  if (ZKUT_Workbench::Exists() && ZKUT_Workbench::Current()) ZKUT_Workbench::SetCancelCallback(ZKKB_Cancel());

  ZKKB_Var_c::Init_cache();
  // Pairs with Restore_cache below, which must follow the last built-in variable.
  ZKKB_Var_c::Hide_cache();
  ZKKB_Cache::Build_engine_caches();

  m_proc_name = Declare(ZKST_String("procedure_name"), Interactive_name(), ZKKB_SCOPE_BUILTIN);
  ZKKB_Var_c::m_true = Builtin("true", 1);
  Builtin("TRUE", 1);
  ZKKB_Var_c::m_false = Builtin("false", 0);
  Builtin("FALSE", 0);
  m_ext_return = Builtin("external_return", 0);
  m_success = Builtin("success", ZKKB_OUTCOME_SUCCESS);
  m_error = Builtin("error", ZKKB_OUTCOME_ERROR);
  m_end_of_data = Builtin("end_of_data", ZKKB_OUTCOME_END_OF_DATA);
  m_no_action = Builtin("no_action", ZKKB_OUTCOME_NO_ACTION);
  m_not_found = Builtin("not_found", 16);
  Builtin("missing", -999);
  Declare(ZKST_String("missing_str"), ZKST_String("-999"), ZKKB_SCOPE_BUILTIN);
  ZKST_String tbs;
  tbs.Format(7162UL);
  Declare(ZKST_String("tbs"), tbs, ZKKB_SCOPE_BUILTIN);
  long wip = Setting("wip_interval");
  if (wip <= 1) wip = 1;
  Builtin("wip_interval", wip);
  // Ten elements, matching the range 0 to 9 that Id accepts.
  m_master_id = Alloc_var(nullptr, ZKST_String("gl_master_id"), ZKKB_SCOPE_BUILTIN, ZKKB_INT_DT, 10, 0);
  // Five elements, one for each argument of Execute_rules.
  m_parameters = Alloc_var(nullptr, ZKST_String("gl_parameters"), ZKKB_SCOPE_BUILTIN, ZKKB_STRING_DT, 5, 0);
  ZKKB_Var_c::Restore_cache();

  m_set_buf_cb = nullptr;
  m_set_line_cb = nullptr;
  m_set_break_cb = nullptr;
  m_can_break_cb = nullptr;
  m_disable_buf_cb = nullptr;
  m_current_buffer = nullptr;
  m_debug_buffers = new ZKAR_Array();
  m_default_scope = ZKKB_SCOPE_LOCAL;
}

// Runs the exit code first, while rules, variables and stacks still work, and then takes the state
// apart so that a later first engine can call Set_up again.
void ZKKB_Engine::Tear_down() {
  if (m_exit) {
    // A stand-alone record named "interactive" lets the exit tree run as a rule in progress. It
    // lives only in this block, so the previous pointer must be back before the block ends.
    rule exit_rule{};
    exit_rule.name = &Interactive_name();
    exit_rule.definition = m_exit;
    rule* previous = m_rule_in_progress;
    m_rule_in_progress = &exit_rule;
    try {
      Execute(m_exit);
    } catch (const ZKEX_Exception&) {
      // The messages stay pending; the tear-down goes on.
    }
    m_rule_in_progress = previous;
    ZKPR_Parser::Release_tree(m_exit);
    m_exit = nullptr;
  }
  // A hook that fails does not stop the others or the tear-down.
  for (long i = 0; i < m_exit_hook_count; ++i) {
    // Hooks run in the order they were registered. The loop reads the count afresh on each turn,
    // so a hook added by another hook still gets its turn.
    try {
      m_exit_hooks[i]();
    } catch (const ZKEX_Exception&) {
    } catch (const std::exception&) {
    }
  }
  m_exit_hook_count = 0;

  delete m_debug_buffers;
  m_debug_buffers = nullptr;
  m_current_buffer = nullptr;
  delete m_channel;
  m_channel = nullptr;

  Drop_rules(1, ZKST_String("*::*"));
  // Needs the frames and the table still in place: it unwinds open calls, and the locals'
  // destructors take their entries out. The arrays and tables are therefore deleted further down.
  Drop_variables(1);
  // The variables behind these were freed just above; null makes Procedure_name_text fall back
  // instead of reading freed memory.
  ZKKB_Var_c::m_true = ZKKB_Var_c::m_false = nullptr;
  m_proc_name = m_ext_return = m_success = m_error = m_end_of_data = m_no_action = m_not_found = nullptr;
  m_master_id = m_parameters = nullptr;

  delete[] m_call_frames;
  m_call_frames = nullptr;
  m_frame_stack_size = 0;
  delete[] m_base_stack;
  m_base_stack = m_arg_stack = nullptr;
  m_arg_stack_size = 0;
  ZKKB_Cache::Delete_engine_caches();

  if (ZKUT_Workbench::Exists() && ZKUT_Workbench::Current()) ZKUT_Workbench::RemoveCancelCallback();

  delete m_variables;
  m_variables = nullptr;
  delete m_rules;
  m_rules = nullptr;
  ZKKB_Var_c::Release_cache();
  m_parse_list.clear();

  for (ZKKB_Package* p : m_pk_names) {
    // Modules are unloaded near the very end, so hooks and destructors can still call into them.
    // The package record is deleted whether or not its module was loaded.
    if (p->loaded && p->module) FreeLibrary(static_cast<HMODULE>(p->module));
    delete p;
  }
  m_pk_names.clear();
  m_rule_in_progress = nullptr;
  m_fp = -1;
}

// A null or repeated hook is ignored, and ten is the limit. Set_up zeroes the count, so only hooks
// registered while an engine is live will run.
void ZKKB_Engine::Register_at_exit(void (*hook)()) {
  if (!hook) return;
  for (long i = 0; i < m_exit_hook_count; ++i)
    if (m_exit_hooks[i] == hook) return;
  if (m_exit_hook_count >= 10) {
    // The table is full: the hook would be lost without a word.
    std::fprintf(stderr, "ZK: the rule engine's table of exit hooks is full; a hook was not added.\n");
    return;
  }
  m_exit_hooks[m_exit_hook_count++] = hook;
}

void ZKKB_Engine::IncreaseFrameStack() {
  const long capacity = m_frame_stack_size + 50;
  auto* grown = new zkkb_frame_s[static_cast<size_t>(capacity)]();
  if (m_call_frames)
    std::memcpy(static_cast<void*>(grown), m_call_frames, sizeof(zkkb_frame_s) * static_cast<size_t>(m_frame_stack_size));
  delete[] m_call_frames;
  m_call_frames = grown;
  m_frame_stack_size = capacity;
}

// ---- the argument stack ----

namespace {
[[noreturn]] void Stack_fault() {
  const ZKST_String what("The rule engine's argument stack is out of order.");
  zkkb::Signal(7031, {&what});
  ZKKB_Engine::Fatal_error(7031);
}
}  // namespace

// With three entries the top is at base + 2, so 2 + 1 gives 3; when empty, -1 + 1 gives 0. Without
// a stack it is 0 as well, which makes each operation below fail cleanly.
long ZKKB_Engine::Arg_depth() { return m_base_stack ? static_cast<long>(m_arg_stack - m_base_stack + 1) : 0; }

void ZKKB_Engine::Push_arg(ZKKB_Var_c* v) {
  // The stack has a fixed size: with 100 slots, the push at depth 100 is refused.
  if (Arg_depth() >= m_arg_stack_size) Stack_fault();
  *++m_arg_stack = v;
}

ZKKB_Var_c* ZKKB_Engine::Pop_arg() {
  if (Arg_depth() <= 0) Stack_fault();
  // Only the pointer moves down; the variable itself is not freed and passes to the caller.
  return *m_arg_stack--;
}

ZKKB_Var_c* ZKKB_Engine::Get_arg() {
  if (Arg_depth() <= 0) Stack_fault();
  return *m_arg_stack;
}

// Overwrites the top entry without changing the depth or freeing the variable that was there.
void ZKKB_Engine::Put_arg(ZKKB_Var_c* v) {
  if (Arg_depth() <= 0) Stack_fault();
  *m_arg_stack = v;
}

// ---- gl_master_id and external_return ----

long ZKKB_Engine::Id(long i) {
  if (i < 0 || i > 9) {
    ZKST_String nine("9");
    zkkb::Signal(8042, {&nine});
    Fatal_error(8042);
  }
  // Element selects the entry that Int then reads, so nothing else may move the selection in
  // between.
  m_master_id->Element(static_cast<int32_t>(i));
  return m_master_id->Int();
}

long ZKKB_Engine::Id(long i, long value) {
  if (i < 0 || i > 9) {
    ZKST_String nine("9");
    zkkb::Signal(8042, {&nine});
    Fatal_error(8042);
  }
  m_master_id->Element(static_cast<int32_t>(i));
  m_master_id->Set(static_cast<int32_t>(value));
  // Read back from the variable, so the caller gets the value as stored in 32 bits and not the
  // long it passed.
  return m_master_id->Int();
}

void ZKKB_Engine::Get_return(ZKST_String& out) {
  ZKST_String text;
  // The local text may back the result, so it has to live until the assignment is done.
  out = m_ext_return->String(text);
}

void ZKKB_Engine::Get_return(long* out) {
  // Save and Restore bracket the conversion, so one that fails gives 0 and leaves the pending
  // messages as they were. The double form works the same way; the text form lets the exception
  // through.
  ZKMM_Message::Save();
  try {
    *out = m_ext_return->Int();
  } catch (const ZKEX_Exception&) {
    *out = 0;
  }
  ZKMM_Message::Restore();
}

void ZKKB_Engine::Get_return(double* out) {
  ZKMM_Message::Save();
  try {
    *out = m_ext_return->Float();
  } catch (const ZKEX_Exception&) {
    *out = 0.0;
  }
  ZKMM_Message::Restore();
}

// ---- temporaries of the pools ----

ZKKB_Var_c* ZKKB_Engine::Alloc_tmp_int() { return Alloc_tmp_var(ZKKB_INT_DT); }
ZKKB_Var_c* ZKKB_Engine::Alloc_tmp_int(int32_t v) {
  ZKKB_Var_c* t = Alloc_tmp_int();
  // A null from the pool is passed on to the caller; the other typed forms do the same.
  if (t) t->Set(v);
  return t;
}
ZKKB_Var_c* ZKKB_Engine::Alloc_tmp_uint() { return Alloc_tmp_var(ZKKB_UINT_DT); }
ZKKB_Var_c* ZKKB_Engine::Alloc_tmp_uint(uint32_t v) {
  ZKKB_Var_c* t = Alloc_tmp_uint();
  if (t) t->Set(v);
  return t;
}
ZKKB_Var_c* ZKKB_Engine::Alloc_tmp_float() { return Alloc_tmp_var(ZKKB_FLOAT_DT); }
ZKKB_Var_c* ZKKB_Engine::Alloc_tmp_float(double v) {
  ZKKB_Var_c* t = Alloc_tmp_float();
  if (t) t->Set(v);
  return t;
}
ZKKB_Var_c* ZKKB_Engine::Alloc_tmp_string() { return Alloc_tmp_var(ZKKB_STRING_DT); }
ZKKB_Var_c* ZKKB_Engine::Alloc_tmp_string(const ZKST_String& v) {
  ZKKB_Var_c* t = Alloc_tmp_string();
  if (t) t->Set(v);
  return t;
}

// Makes a temporary of the model's datatype that takes over its value and then its name.
ZKKB_Var_c* ZKKB_Engine::Alloc_tmp_var(ZKKB_Var_c* model) {
  ZKKB_Var_c* t = Alloc_tmp_var(model->Datatype());
  if (!t) model->Invalid();
  try {
    t->Set(model);
  } catch (...) {
    // Until it is returned, the temporary belongs to this call alone, so a failed Set must give it
    // back before the exception goes on, or it would be lost to the pool.
    t->Deallocate_tmp();
    throw;
  }
  t->Name_ptr(model->Name_ptr());
  return t;
}
