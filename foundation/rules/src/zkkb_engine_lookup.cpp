// Variables by name and scope, call-frame unwinding, host declarations, rule
// names and patterns, dropping rules and variables, and SET VERIFY.
#include <cstring>
#include <string_view>

#include "zkex_exception.h"
#include "zkkb_control.h"
#include "zkkb_internal.h"
#include "zkkb_rule.h"
#include "zkkb_engine.h"
#include "zkkb_handle.h"
#include "zkkb_int.h"
#include "zkkb_rowid.h"
#include "zkkb_str.h"
#include "zkkb_var.h"
#include "zkpr_parser.h"
#include "zkpr_parser_kbl.h"
#include "zksb_symbol.h"
#include "zkst_arg.h"
#include "zkst_string.h"

namespace {

// Equals what the frame index -1 becomes when cast to unsigned, 4294967295, so a lookup with this
// key and an entry made while m_fp is -1 meet in the same domain.
constexpr uint32_t kGlobal = static_cast<uint32_t>(-1);

// Takes a variable out of the current frame's locals so that the frame's end
// does not free it a second time.
void Forget_local(ZKKB_Var_c* var) {
  if (ZKKB_Engine::m_fp < 0 || !ZKKB_Engine::m_call_frames) return;
  zkkb_frame_s& f = ZKKB_Engine::m_call_frames[ZKKB_Engine::m_fp];
  // A match is nulled where it stands and the list is not closed up, so the count and the other
  // positions hold; Dealloc_domain later deletes the null entry, which does nothing.
  for (int16_t i = 0; i < f.local_count; ++i)
    if (f.locals[i] == var) f.locals[i] = nullptr;
}

// Made once, out of the way of the lookups that use the table.
[[gnu::noinline]] ZKSB_Symbol* New_rules() { return new ZKSB_Symbol(ZKST_String("RULES"), 127); }

}  // namespace

ZKSB_Symbol& ZKKB_Engine::Rules() {
  // A table made here before the first engine starts is kept by Set_up, and the size from the
  // settings is then not used for it.
  if (!m_rules) m_rules = New_rules();
  return *m_rules;
}

// ---- variables ----

long ZKKB_Engine::Alloc_variable(ZKKB_Var_c* parent, const ZKST_String& name, unsigned char scope, int32_t kind,
                                 int32_t count, int32_t type_template, ZKKB_Var_c** out) {
  // Turns a ZKEX_Exception into its status for callers that work with codes; 7083 is the value
  // Main also counts as success.
  try {
    ZKKB_Var_c* v = Alloc_var(parent, name, scope, kind, count, type_template);
    if (out) *out = v;
    return 7083;
  } catch (const ZKEX_Exception& e) {
    if (out) *out = nullptr;
    return e.Status();
  }
}

// An unknown name is ignored. There is no catch here, so a ZKEX_Exception reaches the caller,
// unlike in the Dealloc_variable forms, which return its status.
void ZKKB_Engine::Dealloc_var(const ZKST_String& name) {
  ZKKB_Var_c* v = Locate_variable(name, nullptr);
  if (!v) return;
  Forget_local(v);
  delete v;
}

long ZKKB_Engine::Dealloc_variable(ZKKB_Var_c* var) {
  // Null counts as already freed and reports success, just as the overload by name does for a name
  // it can't find.
  if (!var) return 7083;
  try {
    Forget_local(var);
    delete var;
    return 7083;
  } catch (const ZKEX_Exception& e) {
    return e.Status();
  }
}

long ZKKB_Engine::Dealloc_variable(const ZKST_String& name) {
  try {
    ZKKB_Var_c* v = Locate_variable(name, nullptr);
    if (v) {
      Forget_local(v);
      delete v;
    }
    return 7083;
  } catch (const ZKEX_Exception& e) {
    return e.Status();
  }
}

void ZKKB_Engine::Dealloc_typedef(const ZKST_String& name) {
  ZKKB_Var_c* t = Locate_typedef(name);
  if (!t) return;
  Forget_local(t);
  delete t;
}

void ZKKB_Engine::Reconstruct_variable(ZKKB_Var_c* var, ZKST_String& out) {
  out.Copy("");
  var->Shown_name(out);
}

void ZKKB_Engine::Get_procedure(long frame, ZKST_String& out) {
  // Cleared first, so every early return below leaves an empty text and not the caller's old one.
  out.Copy("");
  // Only an active frame names its rule: the copy of a finished call is gone.
  if (frame < 0 || frame > m_fp || frame >= m_frame_stack_size || !m_call_frames) return;
  const rule* r = m_call_frames[frame].rule_copy;
  if (r && r->name) out = *r->name;
}

// Empties the current frame in the order arguments, locals, result, but leaves m_fp alone: the
// caller lowers it afterwards, as Reset_stack does. Counts and pointers are reset on the way, so a
// second call on the same frame finds nothing to free.
void ZKKB_Engine::Dealloc_domain() {
  if (m_fp < 0 || !m_call_frames) return;
  zkkb_frame_s& f = m_call_frames[m_fp];
  ZKSB_Symbol& table = Variables();
  for (int16_t i = 0; i < f.argument_count; ++i) {
    zkkb_frame_arg_s& a = f.arguments[i];
    if (!a.variable) continue;
    // A bound argument sits in the table under this frame's index and its present name. The entry
    // has to go before saved_name is put back, because afterwards Name() would give a different
    // key and the entry would stay behind.
    if (a.bound) {
      table.Delete(static_cast<uint32_t>(m_fp), 0, a.variable->Name());
      a.variable->Name_ptr(a.saved_name);
      a.bound = 0;
    }
    // Without this flag the variable is left alive for its other holder; at most its name was put
    // back above.
    if (a.owned) {
      a.variable->Restore_tmp();
      a.variable->Deallocate_tmp();
    }
  }
  // Records taken from the pool go back to it, others came from new[]; the flag must match the
  // source, or memory is handed to the wrong allocator.
  if (f.pooled)
    zkkb::Give_records(f.arguments);
  else
    delete[] f.arguments;
  f.arguments = nullptr;
  f.argument_count = 0;
  f.pooled = 0;
  // A local's destructor takes it out of the table; the entries are taken
  // one by one so that a member freed with its structure is not met again.
  for (int16_t i = 0; i < f.local_count; ++i) {
    ZKKB_Var_c* v = f.locals[i];
    f.locals[i] = nullptr;
    delete v;
  }
  if (f.locals) delete[] f.locals;
  f.locals = nullptr;
  f.local_count = f.local_capacity = 0;
  // The frame lets go of its result before the temporary is given back, so it never points at one
  // already returned.
  if (f.result) {
    ZKKB_Var_c* r = f.result;
    f.result = nullptr;
    r->Deallocate_tmp();
  }
  // The rule copy lives in the call that made the frame, which is ending.
  f.rule_copy = nullptr;
  f.break_on_return = 0;
}

// Looks at the current frame only: 1 if the variable is among its locals or, for a hidden or
// temporary one, among its arguments, otherwise 0.
long ZKKB_Engine::IsMember(ZKKB_Var_c* var) {
  if (m_fp < 0 || !m_call_frames || !var) return 0;
  const zkkb_frame_s& f = m_call_frames[m_fp];
  for (int16_t i = 0; i < f.local_count; ++i)
    if (f.locals[i] == var) return 1;
  // An ordinary named variable passed as an argument is not searched for here, so it gives 0
  // unless it is also a local of this frame.
  if (f.argument_count > 0 && var->Is_hidden_or_temp())
    for (int16_t i = 0; i < f.argument_count; ++i)
      if (f.arguments[i].variable == var) return 1;
  return 0;
}

void ZKKB_Engine::Reset_stack() {
  // Each frame is unwound before its index is given up.
  while (m_fp >= 0) {
    Dealloc_domain();
    --m_fp;
  }
  m_fp = -1;
  // One below the base is the empty position, for which Arg_depth gives 0. The entries are
  // forgotten, not freed.
  if (m_base_stack) m_arg_stack = m_base_stack - 1;
}

namespace {

void Drop_alias(ZKSB_Element_c* e) {
  auto* v = static_cast<ZKKB_Var_c*>(e->Data());
  // A variable with a parent is skipped in all three callbacks, since it is freed together with
  // that parent.
  if (v && v->Is_alias() && !v->Parent()) delete v;
}

void Drop_any(ZKSB_Element_c* e) {
  auto* v = static_cast<ZKKB_Var_c*>(e->Data());
  if (v && !v->Parent()) delete v;
}

void Drop_transient(ZKSB_Element_c* e) {
  auto* v = static_cast<ZKKB_Var_c*>(e->Data());
  if (v && !v->Parent() && !v->Is_permanent()) delete v;
}

}  // namespace

// Unwinds the frames first, because their locals leave the table through their destructors. A
// nonzero argument then drops everything, while zero keeps the permanent variables. The argument
// stack is not reset, in contrast to Reset_stack.
void ZKKB_Engine::Drop_variables(long all) {
  while (m_fp >= 0) {
    Dealloc_domain();
    --m_fp;
  }
  m_fp = -1;
  if (!m_variables) return;
  // Aliases get a pass of their own, so no parentless alias is left when the next pass frees the
  // other variables.
  m_variables->Traverse(&Drop_alias, nullptr);
  if (all) {
    m_variables->Traverse(&Drop_any, nullptr);
    m_variables->Purge();
  } else {
    m_variables->Traverse(&Drop_transient, nullptr);
  }
}

// ---- host declarations ----

namespace {

// The global of that name, or a new one made by make() in the global domain
// whatever frame is running.
template <class Make>
ZKKB_Var_c* Declare_global(const ZKST_String& name, Make&& make) {
  // An existing global is returned untouched and make() is not run, so the value and scope of a
  // repeated declaration are ignored: declaring "true" with 5 after Set_up still gives the
  // variable holding 1.
  if (auto* v = static_cast<ZKKB_Var_c*>(ZKKB_Engine::Variables().Find(kGlobal, 0, name))) return v;
  const int16_t fp = ZKKB_Engine::m_fp;
  // Creation looks at m_fp to choose the domain, so it is -1 just for make() and put back on both
  // ways out; otherwise a failed declaration would leave the running frame out of reach.
  ZKKB_Engine::m_fp = -1;
  try {
    ZKKB_Var_c* v = make();
    ZKKB_Engine::m_fp = fp;
    return v;
  } catch (...) {
    ZKKB_Engine::m_fp = fp;
    throw;
  }
}

}  // namespace

ZKKB_Var_c* ZKKB_Engine::Declare(const ZKST_String& name, const ZKST_String& value, unsigned char scope) {
  return Declare_global(name, [&] {
    ZKKB_Var_c* v = new ZKKB_Str_c(nullptr, name, scope, 1, 0);
    v->Set(value);
    return v;
  });
}

ZKKB_Var_c* ZKKB_Engine::Declare(const ZKST_String& name, const char* value, unsigned char scope) {
  // A null text is declared as an empty string, so the std::string behind it is never built from
  // null.
  return Declare(name, ZKST_String(value ? value : ""), scope);
}

ZKKB_Var_c* ZKKB_Engine::Declare(const ZKST_String& name, long value, unsigned char scope) {
  return Declare_global(name, [&] {
    ZKKB_Var_c* v = new ZKKB_Int_c(nullptr, name, scope, 1, 0);
    // Kept as 32 bits, so a wider long loses its upper part: 4294967297 is stored as 1.
    v->Set(static_cast<int32_t>(value));
    return v;
  });
}

ZKKB_Var_c* ZKKB_Engine::Declare(const ZKST_String& name, void* handle, unsigned char scope) {
  return Declare_global(name, [&] {
    ZKKB_Var_c* v = new ZKKB_Handle_c(nullptr, name, scope, 1, 0);
    v->Set(handle);
    return v;
  });
}

ZKKB_Var_c* ZKKB_Engine::Declare(const ZKST_String& name, ZKKB_Var_c* pointer, unsigned char scope) {
  // Only a pointer variable gives a target; the check comes before anything is made.
  if (auto* v = static_cast<ZKKB_Var_c*>(Variables().Find(kGlobal, 0, name))) return v;
  if (pointer && !pointer->Is_ptr()) pointer->Invalid();
  return Declare_global(name, [&] {
    ZKKB_Var_c* v = new ZKKB_Ptr_c(nullptr, name, scope, 1, 0);
    // A null pointer still makes the variable, but without giving it a target.
    if (pointer) v->Set(pointer);
    return v;
  });
}

ZKKB_Var_c* ZKKB_Engine::Declare(const ZKST_String& name, ZKAR_Array* array, unsigned char scope) {
  return Declare_global(name, [&] {
    ZKKB_Var_c* v = new ZKKB_Array_c(nullptr, name, scope, 1, 0);
    v->Set(array);
    return v;
  });
}

ZKKB_Var_c* ZKKB_Engine::Declare(const ZKST_String& name, unsigned char scope) {
  // The one overload that sets no starting value.
  return Declare_global(name, [&] { return new ZKKB_RowId_c(nullptr, name, scope, 1, 0); });
}

// ---- rule names ----

void ZKKB_Engine::Parse_rule_name(const ZKST_String& name, ZKST_String& package, ZKST_String& rule_part) {
  const std::string& t = name.Text();
  const size_t at = t.find("::");
  // Splits at the first "::" only: "pay::tax" gives "pay" and "tax", "a::b::c" gives "a" and
  // "b::c", and plain "pay" is all package with an empty rule part.
  if (at == std::string::npos) {
    package.Copy(t.c_str());
    rule_part.Copy("");
    return;
  }
  package.Copy(t.substr(0, at).c_str());
  rule_part.Copy(t.substr(at + 2).c_str());
}

long ZKKB_Engine::Match_rule_name(const ZKST_String& name, const ZKST_String& package, const ZKST_String& rule_part) {
  const bool any_package = package.Text() == "*";
  const bool any_rule = rule_part.Text() == "*";
  // The pattern "*::*" fits every name, so the split is skipped.
  if (any_package && any_rule) return 1;
  // The parts as Parse_rule_name splits them (each ends at a NUL as a copied text does), without copies.
  const std::string_view t = name.View();
  const size_t at = t.find("::");
  std::string_view p = at == std::string_view::npos ? t : t.substr(0, at);
  std::string_view r = at == std::string_view::npos ? std::string_view() : t.substr(at + 2);
  // With no NUL, find gives npos and substr keeps the whole view.
  p = p.substr(0, p.find('\0'));
  r = r.substr(0, r.find('\0'));
  // A star works only as the whole part; "ta*" is compared as literal text. The plain name "pay"
  // has an empty rule part, so it fits "pay::*" but not "pay::tax".
  const bool package_ok = any_package || package.View() == p;
  const bool rule_ok = any_rule || rule_part.View() == r;
  return package_ok && rule_ok ? 1 : 0;
}

// Builds the name from a string leaf or from a node of type 47 with one or two children. Any other
// node leaves the output as it was.
void ZKKB_Engine::Extract_rule_name(ZKST_String& out, const zkpr_tree* node) {
  if (!node) return;
  if (node->Is_leaf()) {
    // In a leaf, count holds the kind of leaf and not a number of children, so it must be checked
    // before u.s is read.
    if (node->count == ZKPR_LEAF_STRING && node->u.s) out.Copy(node->u.s->c_str());
    return;
  }
  if (node->type != 47 || node->count < 1) return;
  const zkpr_tree* first = node->u.child[0];
  std::string text = first && first->Is_leaf() && first->count == ZKPR_LEAF_STRING && first->u.s ? *first->u.s : "";
  // The separator is added as soon as there is a second child, even if that is no string: "pay"
  // and "tax" give "pay::tax", "pay" and a non-string give "pay::".
  if (node->count > 1) {
    const zkpr_tree* second = node->Child(1);
    text += "::";
    if (second && second->Is_leaf() && second->count == ZKPR_LEAF_STRING && second->u.s) text += *second->u.s;
  }
  out.Copy(text.c_str());
}

// A rule with an image has its tree read in before it is handed out, so callers needing the
// definition should come through here and not through Rules().Find. An unknown name gives null.
rule* ZKKB_Engine::Find_rule(const ZKST_String& name) {
  auto* r = static_cast<rule*>(Rules().Find(0, 0, name));
  if (r && r->image) zkkb::Read_filed_tree(r);
  return r;
}

long ZKKB_Engine::Check_rule_name(const ZKST_String& name, long allow) {
  // Whether the name is taken; a compiled rule's tree is not needed for that.
  if (!Rules().Find(0, 0, name)) return 0;
  // With allow set, a taken name is just reported as 1; without it, error 8000 is raised and
  // control does not come back.
  if (!allow) {
    zkkb::Signal(8000, {&name});
    Fatal_error(8000);
  }
  return 1;
}

namespace {

// Handed through Traverse as Data2, so the pattern is split once and not for each entry.
struct Drop_walk {
  ZKST_String package, rule_part;
  long all;
};

void Drop_one(ZKSB_Element_c* e) {
  auto* w = static_cast<Drop_walk*>(e->Data2());
  auto* r = static_cast<rule*>(e->Data());
  if (!w->all && !ZKKB_Engine::Match_rule_name(e->Name(), w->package, w->rule_part)) return;
  // A running rule takes its own name before the table's goes; dropping
  // them all, the table is emptied at once afterwards.
  if (w->all) {
    if (r) zkkb::Rule_in_use::Drop(r);
    return;
  }
  // The copy outlives the entry, which Delete removes while it still needs the name to find it.
  const ZKST_String name(e->Name().Text());
  if (r) zkkb::Rule_in_use::Drop(r);
  ZKKB_Engine::Rules().Delete(0, 0, name);
}

}  // namespace

// Does not free the name: it belongs either to the table entry or, for a rule dropped while
// running, to ~Rule_in_use, which deletes it just before calling this.
void zkkb::Free_rule_record(rule* r) {
  ZKKB_Engine::Free_rule(r);
  Release_image(r);
  delete[] r->depends;
  ZKPR_Parser::Release_tree(r->definition);
  delete r;
}

// True means the record is gone and must not be touched again; false means the rule is still
// running and its last activation will free it.
bool zkkb::Rule_in_use::Drop(rule* r) {
  if (r->activations <= 0) {
    Free_rule_record(r);
    return true;
  }
  // A second drop must not replace the name the rule already owns, or that string would be lost.
  if (r->dropped) return false;
  const ZKST_String* key = r->name;
  auto* own = new ZKST_String(key ? key->Text() : std::string());
  // Each activation holds a copy of the record whose name points at the table's key. All copies
  // sharing that pointer are moved to the new string; comparing pointers and not texts leaves
  // copies of other rules alone.
  for (Rule_in_use* u = g_rules_in_use; u; u = u->m_outer)
    if (u->m_copy && u->m_copy->name == key) u->m_copy->name = own;
  r->name = own;
  r->dropped = 1;
  return false;
}

zkkb::Rule_in_use::~Rule_in_use() {
  // The chain is restored by dropping its head, so activations must end in the reverse order of
  // their start.
  g_rules_in_use = m_outer;
  // The count goes down in either case, since it is the left operand. If a rule calls itself once
  // and is dropped inside, the inner end leaves 1 and keeps the record, the outer end reaches 0
  // and frees it.
  if (--m_rule->activations > 0 || !m_rule->dropped) return;
  delete m_rule->name;
  Free_rule_record(m_rule);
}

void ZKKB_Engine::Drop_rules(long all, const ZKST_String& pattern) {
  if (!m_rules) return;
  Drop_walk w;
  Parse_rule_name(pattern, w.package, w.rule_part);
  w.all = all;
  m_rules->Traverse(&Drop_one, &w);
  // Drop_one leaves the entries in place when dropping all, so they are removed here, after the
  // walk.
  if (all) m_rules->Purge();
}

// ---- SET VERIFY ----

void ZKKB_Engine::Push_parser(ZKPR_Parser* parser) { m_parse_list.push_back(parser); }

void ZKKB_Engine::Pop_parser(ZKPR_Parser* parser) {
  // Searched from the back, so a parser pushed twice loses its latest entry and keeps the earlier
  // one. A parser not in the list changes nothing.
  for (auto it = m_parse_list.end(); it != m_parse_list.begin();) {
    --it;
    if (*it == parser) {
      m_parse_list.erase(it);
      return;
    }
  }
}

void ZKKB_Engine::Cli_verify(long on) {
  // Reaches only the parsers on the list at this moment; one pushed later keeps its own setting.
  for (ZKPR_Parser* p : m_parse_list) {
    if (on)
      p->Set_verify();
    else
      p->Set_noverify();
  }
}
