// Packages of external functions: finding and entering a package library,
// registering its functions, and the call of an external function through
// its link.
#include <cstring>

#include "plat/module.h"
#include "zkex_exception.h"
#include "zkkb_control.h"
#include "zkkb_engine_seams.h"
#include "zkkb_evaluate.h"
#include "zkkb_internal.h"
#include "zkkb_link.h"
#include "zkkb_package.h"
#include "zkkb_rule.h"
#include "zkkb_engine.h"
#include "zkkb_var.h"
#include "zksb_symbol.h"
#include "zkst_arg.h"
#include "zkst_string.h"

namespace {

// The limit of actual arguments of any call.
constexpr short kMaxCallArgs = 60;

[[noreturn]] void Fail(long number, std::initializer_list<const ZKST_String*> inserts) {
  zkkb::Signal(number, inserts);
  ZKKB_Engine::Fatal_error(number);
}

const ZKST_String& Empty_name() {
  static const ZKST_String* empty = new ZKST_String();
  return *empty;
}

}  // namespace

// ---- the link ----

ZKKB_Link::ZKKB_Link() : m_return(ZKKB_Engine::m_no_action) {}

const ZKST_String& ZKKB_Link::Name() const { return m_name ? *m_name : Empty_name(); }

void ZKKB_Link::Check_args(long minimum, long maximum) const {
  if (minimum <= m_count && m_count <= maximum) return;
  ZKST_String min_text, max_text;
  min_text.Set(minimum, "%ld");
  max_text.Set(maximum, "%ld");
  if (minimum == maximum) Fail(8025, {&Name(), &min_text});
  Fail(8047, {&Name(), &min_text, &max_text});
}

ZKKB_Var_c* ZKKB_Link::Argument(long i) const {
  if (i < 0 || i >= m_count || !m_arguments) Fail(8023, {&Name()});
  return m_arguments[i].variable;
}

void ZKKB_Link::Set_return(ZKKB_Var_c* v) { m_return = v ? v : ZKKB_Engine::m_no_action; }

// ---- packages ----

ZKKB_Package* ZKKB_Engine::Find_package(const ZKST_String& package) {
  for (ZKKB_Package* p : m_pk_names)
    if (p->package_name.Text() == package.Text()) return p;
  return nullptr;
}

void ZKKB_Engine::Setup_package(const ZKST_String& library, const ZKST_String& package) {
  if (Find_package(package)) Fail(8038, {&package});
  // Only a bare name is looked for, among the modules of the process and
  // then as lib<name>.so in the installation's library folder; a path or
  // ".." is never loaded.
  const char* lib = library.Text().c_str();
  if (!plat::IsValidModuleName(library.Text())) Fail(8003, {&library});
  int32_t loaded = 0;
  HMODULE module = GetModuleHandleA(lib);
  if (!module) {
    module = AfxLoadLibrary(lib);
    if (!module) Fail(8003, {&library});
    loaded = 1;
  }
  FARPROC entry = GetProcAddress(module, package.Text().c_str());
  if (!entry) {
    // A library loaded for nothing is not kept for the rest of the process.
    if (loaded) FreeLibrary(module);
    Fail(8008, {&package});
  }
  auto* record = new ZKKB_Package;
  record->loaded = loaded;
  record->module = module;
  record->package_name = package;
  record->library_name = library;
  record->entry = reinterpret_cast<zkkb_package_entry_fn>(entry);
  m_pk_names.push_back(record);
}

void ZKKB_Engine::Add_package(const ZKST_String& library, const ZKST_String& package) {
  if (package.Text() == "*" || Find_package(package)) return;
  Setup_package(library, package);
}

void ZKKB_Engine::Enable_package(const ZKST_String& package) {
  const bool every = package.Text() == "*";
  bool selected = false;
  // The list is copied: an entry may add packages of its own.
  const std::vector<ZKKB_Package*> list = m_pk_names;
  for (ZKKB_Package* p : list) {
    if (!every && p->package_name.Text() != package.Text()) continue;
    selected = true;
    if (p->entry) p->entry();
  }
  if (!selected && !every) Fail(8039, {&package});
}

void ZKKB_Engine::Disable_package(const ZKST_String& package) {
  const bool every = package.Text() == "*";
  bool selected = false;
  for (ZKKB_Package* p : m_pk_names) {
    if (!every && p->package_name.Text() != package.Text()) continue;
    selected = true;
    ZKST_String pattern(p->package_name.Text() + "::*");
    Drop_rules(0, pattern);
  }
  if (!selected && !every) Fail(8039, {&package});
}

void ZKKB_Engine::Package_support(zkpr_tree* node) {
  if (!node || node->Is_leaf()) return;
  const bool add = node->type == 56;
  if (node->count < (add ? 2 : 1)) return;
  ZKST_String package;
  zkkb::Evaluate_text(node->u.child[add ? 1 : 0], package);
  switch (node->type) {
    case 56: {
      // A name that selects a listed package (or "*" with any listed) adds nothing.
      const bool selected = package.Text() == "*" ? !m_pk_names.empty() : Find_package(package) != nullptr;
      if (selected) return;
      ZKST_String library;
      zkkb::Evaluate_text(node->u.child[0], library);
      Setup_package(library, package);
      break;
    }
    case 57: Enable_package(package); break;
    case 58: Disable_package(package); break;
    default: break;
  }
}

void ZKKB_Engine::Define_linkage(const ZKST_String& name, void (*function)(ZKKB_Link&)) {
  if (Check_rule_name(name, 1)) return;
  auto* r = new rule{};
  r->kind = ZKKB_KIND_EXTERNAL;
  r->external = 1;
  r->function = function;
  r->name = &Rules().Insert(0, 0, name, r);
}

// ---- the external call ----

void ZKKB_Engine::Trace(rule* r, long entry) {
  if (!m_rule_trace || !r) return;
  if (auto f = zkkb_engine_seams().trace) f(r, entry);
}

void ZKKB_Engine::Call_external(rule* callee, const ZKST_String& called_name, zkkb_frame_arg_s* args, short count,
                                int32_t line) {
  if (count > kMaxCallArgs) {
    // The records are the caller's until the frame takes them.
    for (short i = 0; i < count; ++i)
      if (args[i].owned && args[i].variable) {
        args[i].variable->Restore_tmp();
        args[i].variable->Deallocate_tmp();
      }
    delete[] args;
    ZKST_String limit("60");
    Fail(8046, {&limit});
  }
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
  ZKST_String caller_name;
  caller_name = m_proc_name->String(caller_name);
  // Unwinds this call's frame (and any a failed inner call left above it)
  // and makes the caller the running rule again.
  auto leave = [&] {
    while (m_fp >= frame) {
      Dealloc_domain();
      --m_fp;
    }
    m_rule_in_progress = caller;
    m_proc_name->Set(caller_name);
  };

  ZKKB_Var_c* copied = nullptr;
  try {
    if (m_rule_trace) Trace(&copy, 1);
    m_proc_name->Set(called_name);
    ZKKB_Link link;
    link.Set_name(&called_name);
    link.Set_count(count);
    link.Set_arguments(args);
    link.Set_return(m_no_action);
    callee->function(link);

    ZKKB_Var_c* result = link.Return();
    m_call_frames[frame].result = nullptr;
    // A result of the frame (an argument it owns or a local) goes with the
    // frame: the caller gets a copy. A local's name goes with it too.
    if (IsMember(result)) {
      const bool local = !result->Is_hidden_or_temp();
      result = copied = Alloc_tmp_var(result);
      if (local) result->Name_ptr(&ZKKB_Var_c::Expression_name());
    }
    Push_arg(result);
    copied = nullptr;  // the stack has it now
    copy.status = result->Is_int() ? result->Int() : m_success->Int();
    if (m_rule_trace) Trace(&copy, 0);
  } catch (...) {
    if (copied) copied->Deallocate_tmp();
    leave();
    throw;
  }
  leave();
  callee->status = copy.status;
}

ZKKB_Var_c* ZKKB_Engine::Call_function(const ZKST_String& name, ZKKB_Var_c* const* args, short count) {
  rule* r = Find_rule(name);
  if (!r) Fail(8022, {&name});
  if (!r->external || !r->function) {
    // Rules with a definition are run by the interpreter.
    zkkb::Signal(7031, {});
    Fatal_error(7031);
  }
  zkkb_frame_arg_s* records = count > 0 ? new zkkb_frame_arg_s[static_cast<size_t>(count)]() : nullptr;
  for (short i = 0; i < count; ++i) {
    records[i].variable = args[i];
    records[i].saved_name = args[i] ? args[i]->Name_ptr() : nullptr;
  }
  Call_external(r, *r->name, records, count, 0);
  return Pop_arg();
}
