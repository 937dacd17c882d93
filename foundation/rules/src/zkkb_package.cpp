// Packages of external functions: finding and entering a package library,
// registering its functions, and the call of an external function through
// its link.
#include <cstring>
#include <vector>

#include "plat/module.h"
#include "zkfl_channel.h"
#include "zkex_exception.h"
#include "zkkb_control.h"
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

namespace {

// A package's entry is an exported function of its name: letters, digits
// and underscores, not starting with a digit. Any other name ("../x", "a/b",
// "*") has no entry and loads nothing.
bool Is_entry_name(const std::string& name) {
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
  for (const char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

}  // namespace

void ZKKB_Engine::Setup_package(const ZKST_String& library, const ZKST_String& package) {
  if (Find_package(package)) Fail(8038, {&package});
  if (!Is_entry_name(package.Text())) Fail(8008, {&package});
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
  // The entry comes from the library's own table of packages, never from a
  // lookup of the name: any other exported function of the library (a C++
  // function, whose mangled name is as plain as an entry's) is not called.
  zkkb_package_entry_fn entry = nullptr;
  if (FARPROC table = GetProcAddress(module, kZkkbPackageEntries))
    for (const zkkb_package_decl* d = reinterpret_cast<zkkb_package_entries_fn>(table)(); d && d->name; ++d)
      if (package.Text() == d->name) {
        entry = d->entry;
        break;
      }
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
  record->entry = entry;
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
  if (!node || node->Is_leaf() || node->count < 1) return;
  ZKST_String package;
  zkkb::Evaluate_text(node->u.child[0], package);
  switch (node->type) {
    case 56: {
      // A name that selects a listed package (or "*" with any listed) adds nothing.
      const bool selected = package.Text() == "*" ? !m_pk_names.empty() : Find_package(package) != nullptr;
      if (selected || node->count < 2) return;
      ZKST_String library;
      zkkb::Evaluate_text(node->Child(1), library);
      Setup_package(library, package);
      break;
    }
    case 57: Enable_package(package); break;
    case 58: Disable_package(package); break;
    default: break;
  }
}

void ZKKB_Engine::Dump_packages() {
  ZKFL_Channel::Printf(8050L);
  for (ZKKB_Package* p : m_pk_names) {
    // Padded to 30 characters (not bytes); a longer name stays as it is.
    std::string name = p->package_name.Text();
    size_t chars = 0;
    for (unsigned char c : name)
      if ((c & 0xC0) != 0x80) ++chars;
    if (chars < 30) name.append(30 - chars, ' ');
    ZKFL_Channel::Printf(8062L, ZKST_Arg(name.c_str()), ZKST_Arg(p->library_name));
  }
  ZKFL_Channel::Printf(8061L);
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

void ZKKB_Engine::Call_external(rule* callee, const ZKST_String& called_name, zkkb_frame_arg_s* args, short count,
                                int32_t line) {
  Call(callee, called_name, args, count, line, 1);
}

ZKKB_Var_c* ZKKB_Engine::Call_function(const ZKST_String& name, ZKKB_Var_c* const* args, short count) {
  rule* r = Find_rule(name);
  if (!r) Fail(8022, {&name});
  if (!r->external && count != r->declared_args) {
    ZKST_String declared;
    declared.Set(static_cast<long>(r->declared_args), "%ld");
    Fail(8025, {&name, &declared});
  }
  zkkb_frame_arg_s* records = count > 0 ? new zkkb_frame_arg_s[static_cast<size_t>(count)]() : nullptr;
  // The host's temporaries stay the host's: hidden for the call, so that
  // nothing the callee does releases them.
  std::vector<ZKKB_Var_c*> hidden;
  for (short i = 0; i < count; ++i) {
    records[i].variable = args[i];
    records[i].saved_name = args[i] ? args[i]->Name_ptr() : nullptr;
    if (args[i] && args[i]->Is_temp()) {
      args[i]->Hide_tmp();
      hidden.push_back(args[i]);
    }
  }
  struct Unhide {
    std::vector<ZKKB_Var_c*>& vars;
    ~Unhide() {
      for (ZKKB_Var_c* v : vars) v->Restore_tmp();
    }
  } unhide{hidden};
  Call(r, *r->name, records, count, 0, 1);
  return Pop_arg();
}
