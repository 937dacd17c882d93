// The rule engine's process-wide state that the variables and temporaries
// use: the current frame, the identifier counter, the variable table, the
// temporaries caches, the fatal error and the temporaries of the kinds
// without a cache. The engine's lifecycle, frames, lookup by scope and the
// interpreter extend this class.
#pragma once

#include "zkfc_api.h"

#include <cstdint>
#include <cstdio>

#include "zkfl_channel.h"
#include "zkkb_var.h"
#include "zkst_string.h"

#include <vector>

class ZKSB_Symbol;
class ZKKB_Cache;
class ZKDT_Date;
class ZKAR_Array;
class ZKKB_Package;
class ZKKB_Debug;
class ZKSB_Element_c;
class ZKFL_Channel;
class ZKKB_Cancel;
class ZKPR_Parser;
class ZKST_Arg;
struct rule;
struct zkkb_frame_s;
struct zkkb_frame_arg_s;
class ZKKB_Link;
struct zkpr_tree;

class ZKFC_API ZKKB_Engine {
 public:
  // The current call frame; -1 at top level.
  static int16_t m_fp;
  // The identifier of the next named variable; starts at 1.
  static int32_t m_next_id;
  // The symbol table "VARIABLES", keyed by (domain, parent key, name).
  // Made on first use when the engine has not set it.
  static ZKSB_Symbol* m_variables;
  static ZKSB_Symbol& Variables();
  // The temporaries caches (null: every temporary is made and deleted).
  static ZKKB_Cache* m_int_cache;
  static ZKKB_Cache* m_uint_cache;
  static ZKKB_Cache* m_float_cache;
  static ZKKB_Cache* m_string_cache;

  // Ends the current execution with the status; never returns.
  [[noreturn]] static void Fatal_error(long status);

  // With a parent, its member of that name (for an alias parent, the
  // alias's own member at that member's position); without, the variable
  // of that name in the current frame's domain, else the global one.
  static ZKKB_Var_c* Locate_variable(const ZKST_String& name, ZKKB_Var_c* parent);
  // A new named variable of the kind under the parent.
  static ZKKB_Var_c* Alloc_var(ZKKB_Var_c* parent, const ZKST_String& name, unsigned char scope, int32_t kind,
                               int32_t count, int32_t type_template);
  // A copy of the model's declaration (and with the copy flag its values)
  // under the parent.
  static ZKKB_Var_c* Duplicate_variable(ZKKB_Var_c* model, ZKKB_Var_c* parent, const ZKST_String& name,
                                        unsigned char scope, int32_t count, int32_t copy, int32_t type_template);

  // New temporaries of the kinds without a cache; none when no memory was had.
  static ZKKB_Var_c* Alloc_tmp_date();
  static ZKKB_Var_c* Alloc_tmp_date(const ZKDT_Date& date);
  static ZKKB_Var_c* Alloc_tmp_handle(void* handle = nullptr);
  static ZKKB_Var_c* Alloc_tmp_ptr(ZKKB_Var_c* target = nullptr);
  static ZKKB_Var_c* Alloc_tmp_array(ZKAR_Array* array = nullptr);
  static ZKKB_Var_c* Alloc_tmp_rowid(const zk_rowid_t* id = nullptr);
  static ZKKB_Var_c* Alloc_tmp_hashid(const zk_hashid_t* id = nullptr);
  // A new temporary of any kind 1 to 10 (the cached kinds from their cache);
  // none for another code. Only a data-type code selects the kind: a plain
  // integer is a value (Alloc_tmp_var(int32_t) below).
  static ZKKB_Var_c* Alloc_tmp_var(zkkb_dt_e kind);
  // ======== lifecycle and process-wide state ========
  // The first live engine sets the state up from the "kb_" settings; later
  // ones only count. The last one runs the exit clause and the exit hooks and
  // frees everything.
  ZKKB_Engine();
  virtual ~ZKKB_Engine();
  // Engines carry no data: copies copy nothing.
  ZKKB_Engine(const ZKKB_Engine&) : ZKKB_Engine() {}
  ZKKB_Engine& operator=(const ZKKB_Engine&) { return *this; }

  virtual long Dump_messages() { return 0; }
  virtual long Allow_debug() { return 0; }
  virtual void Debug(const ZKST_String& text) { (void)text; }
  virtual void Debug() {}
  virtual long Engine_type() { return 0; }
  virtual void Execute_ui() {}

  // Runs a command line; 0 when everything ran, 1 when an error ended it.
  long Main(int argc, const char* const* argv);
  // The text split into at most 9 words (double quotes group blanks).
  long Main(const ZKST_String& text);
  // Loads the bootstrap rule file and runs the bootstrap command.
  static void Execute_rules(const ZKST_Arg& a1, const ZKST_Arg& a2, const ZKST_Arg& a3, const ZKST_Arg& a4,
                            const ZKST_Arg& a5);
  // Element i (0 to 9) of "gl_master_id"; the second form sets it first.
  long Id(long i);
  long Id(long i, long value);
  // "external_return" as text, integer or floating value.
  static void Get_return(ZKST_String& out);
  static void Get_return(long* out);
  static void Get_return(double* out);
  // Adds an exit hook (a function already there, or an eleventh, is not added).
  static void Register_at_exit(void (*hook)());
  static void IncreaseFrameStack();
  static void Set_ctrl_c() { m_ctrl_c_pressed = 1; }

  static ZKKB_Engine* Engine() { return m_engine; }
  static long Is_running() { return m_engine_running > 0 ? 1 : 0; }
  static long Running_count() { return m_engine_running; }
  static const ZKST_String& Interactive_name();
  static ZKKB_Var_c* True() { return ZKKB_Var_c::m_true; }
  static ZKKB_Var_c* False() { return ZKKB_Var_c::m_false; }
  static ZKKB_Var_c* Error() { return m_error; }
  static ZKKB_Var_c* Success() { return m_success; }
  static ZKKB_Var_c* No_action() { return m_no_action; }
  static ZKKB_Var_c* End_of_data() { return m_end_of_data; }
  static ZKKB_Var_c* Not_found() { return m_not_found; }

  // The argument stack; its depth is checked against "kb_variable_stack_size"
  // (7031 on overflow or underflow).
  static void Push_arg(ZKKB_Var_c* v);
  static ZKKB_Var_c* Pop_arg();
  static ZKKB_Var_c* Get_arg();
  static void Put_arg(ZKKB_Var_c* v);
  static long Arg_depth();

  // Debugger hooks of a window front end.
  static void Set_buf_cb(void (*cb)(ZKKB_Debug&)) { m_set_buf_cb = cb; }
  static void Set_line_cb(void (*cb)()) { m_set_line_cb = cb; }
  static void Set_break_cb(void (*cb)(unsigned long)) { m_set_break_cb = cb; }
  static void Can_break_cb(void (*cb)(unsigned long, int)) { m_can_break_cb = cb; }
  static void Disable_buf_cb(void (*cb)()) { m_disable_buf_cb = cb; }
  static void Disable_buffer() {
    if (m_disable_buf_cb) m_disable_buf_cb();
  }

  // Temporaries taken from the pools, set to the value.
  static ZKKB_Var_c* Alloc_tmp_var(ZKKB_Var_c* model);
  static ZKKB_Var_c* Alloc_tmp_var(int32_t v) { return Alloc_tmp_int(v); }
  static ZKKB_Var_c* Alloc_tmp_var(uint32_t v) { return Alloc_tmp_uint(v); }
  static ZKKB_Var_c* Alloc_tmp_var(double v) { return Alloc_tmp_float(v); }
  static ZKKB_Var_c* Alloc_tmp_var(const ZKST_String& v) { return Alloc_tmp_string(v); }
  static ZKKB_Var_c* Alloc_tmp_int();
  static ZKKB_Var_c* Alloc_tmp_int(int32_t v);
  static ZKKB_Var_c* Alloc_tmp_uint();
  static ZKKB_Var_c* Alloc_tmp_uint(uint32_t v);
  static ZKKB_Var_c* Alloc_tmp_float();
  static ZKKB_Var_c* Alloc_tmp_float(double v);
  static ZKKB_Var_c* Alloc_tmp_string();
  static ZKKB_Var_c* Alloc_tmp_string(const ZKST_String& v);

  // ======== variables by name and scope ========
  // The status forms answer 7083 or the status of the error raised.
  static long Alloc_variable(ZKKB_Var_c* parent, const ZKST_String& name, unsigned char scope, int32_t kind,
                             int32_t count, int32_t type_template, ZKKB_Var_c** out = nullptr);
  static void Dealloc_var(const ZKST_String& name);
  static long Dealloc_variable(ZKKB_Var_c* var);
  static long Dealloc_variable(const ZKST_String& name);
  static void Dealloc_typedef(const ZKST_String& name);
  static void Reconstruct_variable(ZKKB_Var_c* var, ZKST_String& out);
  static void Reset_stack();
  static void Get_procedure(long frame, ZKST_String& out);
  static void Dealloc_domain();
  static long IsMember(ZKKB_Var_c* var);
  static void Drop_variables(long all);

  // ======== host declarations (the first declaration of a name wins) ========
  static ZKKB_Var_c* Declare(const ZKST_String& name, const ZKST_String& value, unsigned char scope);
  static ZKKB_Var_c* Declare(const ZKST_String& name, const char* value, unsigned char scope);
  static ZKKB_Var_c* Declare(const ZKST_String& name, long value, unsigned char scope);
  static ZKKB_Var_c* Declare(const ZKST_String& name, int value, unsigned char scope) {
    return Declare(name, static_cast<long>(value), scope);
  }
  static ZKKB_Var_c* Declare(const ZKST_String& name, void* handle, unsigned char scope);
  static ZKKB_Var_c* Declare(const ZKST_String& name, ZKKB_Var_c* pointer, unsigned char scope);
  static ZKKB_Var_c* Declare(const ZKST_String& name, ZKAR_Array* array, unsigned char scope);
  static ZKKB_Var_c* Declare(const ZKST_String& name, unsigned char scope);

  // ======== declaration statements ========
  static void Declare_variable(zkpr_tree* tree, ZKKB_Var_c* parent, unsigned char scope);
  static void Declare_typedef(zkpr_tree* tree, ZKKB_Var_c* parent, unsigned char scope);
  static ZKKB_Var_c* Locate_typedef(const ZKST_String& name);

  // ======== rule names ========
  static void Parse_rule_name(const ZKST_String& name, ZKST_String& package, ZKST_String& rule_part);
  static long Match_rule_name(const ZKST_String& name, const ZKST_String& package, const ZKST_String& rule_part);
  static void Extract_rule_name(ZKST_String& out, const zkpr_tree* node);
  static long Check_rule_name(const ZKST_String& name, long allow);
  static long Is_defined(const ZKST_String& name) { (void)name; return 1; }
  static void Drop_rules(long all, const ZKST_String& pattern);
  static rule* Find_rule(const ZKST_String& name);
  static ZKSB_Symbol& Rules();
  // SET VERIFY (1) and SET NOVERIFY (0) on every parser reading now.
  static void Cli_verify(long on);
  static void Push_parser(ZKPR_Parser* parser);
  static void Pop_parser(ZKPR_Parser* parser);

  // ======== packages and external functions ========
  static void Setup_package(const ZKST_String& library, const ZKST_String& package);
  static void Define_linkage(const ZKST_String& name, void (*function)(ZKKB_Link&));
  // ENABLE_PACKAGE and DISABLE_PACKAGE: "*" selects every package; a name
  // that selects nothing is 8039. ADD_PACKAGE of a listed name does nothing.
  static void Add_package(const ZKST_String& library, const ZKST_String& package);
  static void Enable_package(const ZKST_String& package);
  static void Disable_package(const ZKST_String& package);
  // The statements ADD_PACKAGE (node type 56: library, package),
  // ENABLE_PACKAGE (57) and DISABLE_PACKAGE (58) with their expressions.
  static void Package_support(zkpr_tree* node);
  static ZKKB_Package* Find_package(const ZKST_String& package);
  // The package listing on the engine's output (SHOW PACKAGES).
  static void Dump_packages();
  static long Package_count() { return static_cast<long>(m_pk_names.size()); }
  static ZKKB_Package* Package(long i) {
    return i >= 0 && i < Package_count() ? m_pk_names[static_cast<size_t>(i)] : nullptr;
  }
  // The call of an external function: a frame for the call, the link filled
  // from the arguments, the function run, its result pushed on the argument
  // stack and the rule's status set from it. The frame owns the records.
  static void Call_external(rule* callee, const ZKST_String& called_name, zkkb_frame_arg_s* args, short count,
                            int32_t line);
  // For a host: calls the function with the variables (passed as they are)
  // and answers its result, which the caller releases with Deallocate_tmp.
  static ZKKB_Var_c* Call_function(const ZKST_String& name, ZKKB_Var_c* const* args, short count);
  // Rule tracing of a call's entry (1) and exit (0).
  static void Trace(rule* r, long entry);

  // DEPENDS ON RULE or PROCEDURE (node type 104) and DEPENDS ON DATA (105):
  // the dependency runs, then the clause's or the rule's MATCH or NOMATCH
  // statements; with neither, the running rule ends with "no_action".
  static void Depends_on_rule(zkpr_tree* node);
  static void Depends_on_data(zkpr_tree* node);
  // With an engine live, prints the dump into the stream: the call stack,
  // and with flag 0 the packages, the rules and the variables.
  static void Dump(std::FILE* stream, long flag);
  // Signals 8024 with the system's text for errno and the file name; with
  // flag 0 the run ends, else 8024 is answered.
  static long Log_file_error(long flag, const ZKST_String& file_name);

  // The running rule's name ("interactive" when nothing runs).
  static const char* Rule_in_progress_name();
  // The value of the built-in variable "procedure_name" (the running rule's
  // name before the engine declared it).
  static const char* Procedure_name_text();
  // Appends a variable declared without a parent to the current call frame's
  // locals (nothing at top level or before the frames exist).
  static void Add_local(ZKKB_Var_c* var);

  // ======== the interpreter ========
  // Evaluates one node: an expression leaves its value on the argument stack.
  static void Execute(zkpr_tree* node);
  // Every node kind that Execute does not take itself.
  static void Execute_node(zkpr_tree* node);
  // Executes the node and answers the popped value (the caller releases it).
  static ZKKB_Var_c* Evaluate_expression(zkpr_tree* node);
  // Executes the node and answers its truth, integer or floating value.
  static long Boolean(zkpr_tree* node);
  static long Integer(zkpr_tree* node);
  static double Float(zkpr_tree* node);
  // Runs a command text, a source file and a compiled rule file. Under a
  // plain engine, or with more than one engine live, the first failing
  // statement ends the run with ZKKBRuntimeError; under a terminal or window
  // engine its messages are printed and the run goes on. EXIT, and RETURN
  // outside any procedure, end a run quietly. With own_frame the file runs
  // in a call frame of its own.
  static void Execute_buffer(const ZKST_String& text);
  static void Execute_source_file(const ZKST_String& name, long own_frame);
  static void Execute_compiled_file(const ZKST_String& name);
  // ACTIVATE: files the definitions of a source file (or, in the compiled
  // style, of a compiled rule file) whose names match the pattern.
  static void Load_rules(const ZKST_String& file, const ZKST_String& pattern);
  static void Load_compiled_rules(const ZKST_String& file, const ZKST_String& pattern);
  // COMPILE: writes the definitions without REPLACE of a source file (with
  // all, every statement) as a compiled rule file.
  static void Compile(const ZKST_String& source, const ZKST_String& target, long all = 0);
  // The compiled rule file now open (one at a time): open, write the header,
  // a tree and the directory; read the header and directory, and a tree
  // (1, or 0 when nothing could be read).
  static void Open_binary(const ZKST_String& name, const ZKST_String& mode);
  static void Write_binary_header();
  static void Write_binary(zkpr_tree* tree);
  static void Write_library();
  static void Read_binary_header();
  static long Read_binary(zkpr_tree** out);
  // Files a RULE or PROCEDURE node whose name matches the pattern in
  // "RULES" (the table then owns it); one that does not match is released.
  // With replace, a rule of the same name is dropped first.
  static void Load_rule(zkpr_tree* definition, const ZKST_String& pattern, long replace);
  static void Load_rule(zkpr_tree* definition, long replace) { Load_rule(definition, ZKST_String("*::*"), replace); }
  // n plus the DEPENDS clauses below the tree.
  static long Count_depends(zkpr_tree* tree, long n);
  // Fills the handlers and dependency records from the subtree; answers the
  // next free dependency index.
  static long Examine_tree(zkpr_tree* tree, rule* record, long index);
  // The outcome bit of an outcome node type (0 for another type).
  static long Status(long type);
  // The set-up of every rule-language parser, its optimiser and its
  // preprocessor hooks.
  static void Setup_grammar(ZKPR_Parser& parser);
  static zkpr_tree* Optimize(zkpr_tree* tree);
  static long Check_nodes(zkpr_tree* tree);
  static long Ifdef_cb(const ZKST_String& name);
  static void Define_cb(const ZKST_String& name, const ZKST_String& value);
  // Runs one statement completed by a front end's parser.
  static void Interp_callback(zkpr_tree* statement);
  // Frees what the interpreter keeps of a rule besides its tree.
  static void Free_rule(rule* r);
  // The listings of a dump: 0 the call stack, 1 the packages, 2 the rules
  // and procedures, 3 the variables.
  static void Listing(int which);
  // SHOW STACK, SHOW VARIABLES, SHOW RULES: the call stack with the
  // temporaries pools, every variable by name (members under their
  // structure), every rule and procedure by name. PRINT: Examine.
  static void Dump_stack();
  static void Dump_variables();
  static void Dump_variable(ZKKB_Var_c* var, long depth);
  static void Print_data(ZKKB_Var_c* var, long names, long depth);
  static void Examine(zkpr_tree* node);
  static void Dump_procs();
  static void Dump_variable_cb(ZKSB_Element_c* element);
  static void Dump_proc_cb(ZKSB_Element_c* element);

  // ======== the source debugger ========
  // Stops at the statement: shows its position and runs the engine's Debug
  // loop (not while a statement typed in that loop runs).
  static void Debugger(zkpr_tree* node);
  // The stop test: the end of a step count, else a breakpoint on the
  // statement's line in the buffer of its file.
  static void Check_line_break(zkpr_tree* node);
  // The stop test, then the source trace.
  static void Check_debug(zkpr_tree* node);
  // Whether anything can stop or trace a statement now (the statement
  // wrapper asks before it runs the check).
  static bool Debug_watch() {
    return (m_step_in_progress | m_source_trace) != 0 || (m_debug_buffers && m_debug_buffers->Count() > 1);
  }
  // Moves the host's marker to the node's position, loading its file into a
  // buffer when none holds it (8053 for a statement from no file).
  static void Trace_line(zkpr_tree* node);
  // SET BREAK, CANCEL, CANCEL BREAKS/ALL, GOTO and LOAD_BUFFER with their
  // statement nodes.
  static void Set_break(zkpr_tree* node);
  static void Cancel_break(zkpr_tree* node);
  static void Cancel_all_breaks(zkpr_tree* node);
  static void Goto_line(zkpr_tree* node);
  static void Load_buffer_statement(zkpr_tree* node);
  // A new buffer of that name holding the file (completed from
  // "kb_source_library" and "kb_source_extension"); a buffer of the name is
  // replaced. A file that cannot be read leaves no buffer.
  static ZKKB_Debug* Load_buffer(const ZKST_String& name, const ZKST_String& file);
  // "*" drops every named buffer; nothing dropped is 8009.
  static void Drop_buffer(const ZKST_String& name);
  static ZKKB_Debug* Find_buffer(const ZKST_String& name);
  static void Show_buffers();
  static void Show_breaks();
  // A host's request to stop at the next statement.
  static void Set_debug_break();

  // ======== the call sequence ========
  // A call or definition node: finds the callee, binds the arguments, runs it.
  static void Subroutine(zkpr_tree* node);
  static zkkb_frame_arg_s* Process_actual_args(zkpr_tree* list);
  static void Process_dummy_args(zkpr_tree* list);
  // One call of a rule, procedure or external function with its argument
  // records (the frame takes them: new[] ones, or with pooled those of
  // Process_actual_args); with keep_result its value stays on the argument
  // stack. An error that escapes restores the caller's rule, frame and
  // "procedure_name".
  static void Call(rule* callee, const ZKST_String& called_name, zkkb_frame_arg_s* args, short count, int32_t line,
                   long keep_result, bool pooled = false);
  static void Set_external_return(ZKKB_Var_c* value);
  static void Reset_rules();
  // A new text naming a status ("success", "error" ... or the number).
  static ZKST_String* Get_error_name(long status);

  // ======== built-in functions (each takes its node) ========
  static void Get_text(zkpr_tree* n);
  static void Substring(zkpr_tree* n);
  static void Locate(zkpr_tree* n);
  static void Token_count(zkpr_tree* n);
  static void Tokenize(zkpr_tree* n);
  static void Get_string(zkpr_tree* n);
  static void IsMissing(zkpr_tree* n);
  static void Is_statement(zkpr_tree* n, long kind);
  static void Sleep(zkpr_tree* n);
  static void Bit_operation(zkpr_tree* n);
  static void Release(zkpr_tree* n);
  static void In_clause(zkpr_tree* n);
  static void Mod(zkpr_tree* n);
  static void Shift_left(zkpr_tree* n);
  static void Shift_right(zkpr_tree* n);
  static void Power(zkpr_tree* n);
  static void Math_operations(zkpr_tree* n);
  static ZKKB_Var_c* Concat(zkpr_tree* n, long from);
  static void Min_max(zkpr_tree* n);
  static void MaxText(zkpr_tree* n);
  static void Format_date(zkpr_tree* n);
  static void Variable_exists(zkpr_tree* n);
  static void Procedure_exists(zkpr_tree* n);
  static void Getenv(zkpr_tree* n, long path);
  static void Printf_emul(zkpr_tree* n);
  static void Shell(zkpr_tree* n);

  // ---- process-wide state ----
  static long m_engine_running;
  static ZKKB_Engine* m_engine;
  static zkkb_frame_s* m_call_frames;
  static long m_frame_stack_size;
  static ZKKB_Var_c** m_base_stack;
  static ZKKB_Var_c** m_arg_stack;
  static long m_arg_stack_size;
  static long m_max_func_args;
  // The most calls active at once ("kb_maximum_call_depth", 1000 when unset).
  static long m_max_call_depth;
  // The line of the statement running.
  static int32_t m_line;
  static ZKSB_Symbol* m_rules;
  static rule* m_rule_in_progress;
  static ZKFL_Channel* m_channel;
  static zkpr_tree* m_exit;
  static long m_rule_trace;
  static long m_activate_style;
  static unsigned long m_script_in_progress;
  static long m_source_trace;
  static long m_optimize_source;
  static volatile long m_ctrl_c_pressed;
  // Loops, and calls of procedures, run in the compact form of numeric code
  // so far.
  static uint64_t m_compact_loops;
  static uint64_t m_compact_calls;
  static long m_debug_in_progress;
  static long m_step_count;
  static long m_step_in_progress;
  static long m_step_over;
  static long m_ignore_inline_debug;
  static long m_cli_debug;
  static void (*m_set_buf_cb)(ZKKB_Debug&);
  static void (*m_set_line_cb)();
  static void (*m_set_break_cb)(unsigned long);
  static void (*m_can_break_cb)(unsigned long, int);
  static void (*m_disable_buf_cb)();
  static ZKKB_Debug* m_current_buffer;
  static ZKAR_Array* m_debug_buffers;
  static unsigned char m_default_scope;
  static ZKKB_Var_c* m_proc_name;
  static ZKKB_Var_c* m_ext_return;
  static ZKKB_Var_c* m_success;
  static ZKKB_Var_c* m_error;
  static ZKKB_Var_c* m_end_of_data;
  static ZKKB_Var_c* m_no_action;
  static ZKKB_Var_c* m_not_found;
  static ZKKB_Var_c* m_master_id;
  static ZKKB_Var_c* m_parameters;
  static std::vector<ZKPR_Parser*> m_parse_list;
  static std::vector<ZKKB_Package*> m_pk_names;
  // The exit hooks, at most 10.
  static void (*m_exit_hooks[10])();
  static long m_exit_hook_count;

 private:
  static void Set_up();
  static void Tear_down();
};

// The terminal front end: statements typed on the terminal (or piped in).
// The first live one makes the engine's channel a terminal channel.
class ZKFC_API ZKKB_TTY_Engine : public ZKKB_Engine {
 public:
  ZKKB_TTY_Engine();
  long Dump_messages() override { return 1; }
  long Allow_debug() override { return 1; }
  long Engine_type() override { return 2; }
  void Execute_ui() override;
  // The debugger's prompt "kdebug> " on the terminal, until GO, STEP, EXIT
  // or the end of the input.
  using ZKKB_Engine::Debug;
  void Debug() override;
};

// The window front end: statements read through the host's read function,
// output and errors shown through its write functions.
class ZKFC_API ZKKB_Gui_Engine : public ZKKB_Engine {
 public:
  ZKKB_Gui_Engine();
  long Dump_messages() override { return 1; }
  long Allow_debug() override { return 1; }
  long Engine_type() override { return 1; }
  void Execute_ui() override;
  // The debugger's prompt "kdebug> " through the host's functions.
  using ZKKB_Engine::Debug;
  void Debug() override;
  // The host's functions: kept for the loops and handed to the engine's
  // window channel (when the first live engine made one).
  static void Read_text_cb(zkfl_read_fn fn);
  static void Write_text_cb(zkfl_write_fn fn);
  static void Write_error_cb(zkfl_write_fn fn);
  static zkfl_read_fn m_read_cb;
  static zkfl_write_fn m_write_cb;
  static zkfl_write_fn m_error_cb;
};
