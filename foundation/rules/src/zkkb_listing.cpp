// The engine's listings (call stack, variables, rules and procedures), PRINT,
// and the rule trace. Every line goes through the channel's Printf, so a dump
// file takes them when one is set.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "zkfl_channel.h"
#include "zkkb_cache.h"
#include "zkkb_engine.h"
#include "zkkb_execute.h"
#include "zkkb_internal.h"
#include "zkkb_rule.h"
#include "zkmm_message.h"
#include "zkpr_parser_kbl.h"
#include "zksb_symbol.h"

namespace {

// What a traversal collects: the callbacks reach it through this pointer.
std::vector<ZKSB_Element_c*>* g_collected = nullptr;

struct Collecting {
  std::vector<ZKSB_Element_c*> elements;
  explicit Collecting(ZKSB_Symbol* table, ZKSB_Callback callback) {
    g_collected = &elements;
    struct Reset {
      ~Reset() { g_collected = nullptr; }
    } reset;
    if (table) table->Traverse(callback, nullptr);
    std::stable_sort(elements.begin(), elements.end(), [](ZKSB_Element_c* a, ZKSB_Element_c* b) {
      return std::strcmp(a->Name().c_str(), b->Name().c_str()) < 0;
    });
  }
};

const char* Type_name(int32_t kind) {
  switch (kind) {
    case ZKKB_INT_DT: return "zk_int_t";
    case ZKKB_UINT_DT: return "zk_uns_t";
    case ZKKB_FLOAT_DT: return "zk_float_t";
    case ZKKB_DATE_DT: return "zk_date_t";
    case ZKKB_PTR_DT: return "zk_ptr_t";
    case ZKKB_HANDLE_DT: return "zk_handle_t";
    case ZKKB_ARRAY_DT: return "zk_arrayptr_t";
    case ZKKB_STRING_DT: return "zk_char_t";
    case ZKKB_ROWID_DT: return "zk_rowid_t";
    case ZKKB_HASHID_DT: return "zk_hashid_t";
    case ZKKB_STRUCT_DT: return "structure";
    default: return "";
  }
}

// The text of a message with its inserts, as a listing line builds it.
std::string Message_text(unsigned long number, const ZKST_Arg& a1 = ZKST_Arg()) {
  ZKST_String text;
  text.Format(number, a1);
  return text.Text();
}

void Pad_to(std::string& line, size_t width) {
  if (line.size() < width) line.append(width - line.size(), ' ');
}

void Pool_line(unsigned long number, const ZKKB_Cache* pool) {
  const int32_t size = pool ? pool->Capacity() : 0;
  const int32_t free = pool ? pool->Available() : 0;
  ZKFL_Channel::Printf(static_cast<long>(number), ZKST_Arg(static_cast<long>(size - free)), ZKST_Arg(static_cast<long>(size)));
}

// A floating value as the listings show it: one decimal for a whole value,
// else without trailing zeros.
std::string Float_text(double v) {
  char buf[64];
  if (std::isfinite(v) && v == std::trunc(v)) {
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
  }
  std::snprintf(buf, sizeof buf, "%f", v);
  std::string s = buf;
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  return s;
}

}  // namespace

void ZKKB_Engine::Dump_variable_cb(ZKSB_Element_c* e) {
  auto* v = static_cast<ZKKB_Var_c*>(e->Data());
  if (g_collected && v && !v->Parent()) g_collected->push_back(e);
}

void ZKKB_Engine::Dump_proc_cb(ZKSB_Element_c* e) {
  if (g_collected && e->Data()) g_collected->push_back(e);
}

void ZKKB_Engine::Dump_stack() {
  ZKFL_Channel::Printf(8075L);
  ZKFL_Channel::Printf(8076L, ZKST_Arg(static_cast<int>(Arg_depth())), ZKST_Arg(static_cast<int>(m_fp)));
  ZKFL_Channel::Printf(8077L, ZKST_Arg(static_cast<long>(m_next_id)));
  Pool_line(8103, m_int_cache);
  Pool_line(8104, m_uint_cache);
  Pool_line(8105, m_float_cache);
  Pool_line(8106, m_string_cache);
  ZKFL_Channel::Printf(ZKST_String("\n"));
  for (int16_t f = m_fp; f >= 0 && m_call_frames; --f) {
    const rule* r = m_call_frames[f].rule_copy;
    if (!r) continue;
    ZKFL_Channel::Printf(8079L, ZKST_Arg(r->name ? *r->name : ZKST_String(), "%-40s"));
    ZKFL_Channel::Printf(r->kind == KBN_RULE ? 8080L : 8081L);
    ZKFL_Channel::Printf(8082L, ZKST_Arg(static_cast<unsigned long>(r->line)));
  }
  ZKFL_Channel::Printf(8061L);
}

void ZKKB_Engine::Dump_variables() {
  ZKFL_Channel::Printf(8083L);
  Collecting c(m_variables, Dump_variable_cb);
  for (ZKSB_Element_c* e : c.elements) Dump_variable(static_cast<ZKKB_Var_c*>(e->Data()), 1);
  ZKFL_Channel::Printf(8061L);
}

void ZKKB_Engine::Dump_variable(ZKKB_Var_c* v, long depth) {
  std::string line(static_cast<size_t>(2 * depth), ' ');
  line += v->Name().Text();
  if (v->Array_elements() > 1)
    line += Message_text(8085, ZKST_Arg(static_cast<unsigned int>(v->Array_elements())));
  line += "  ";
  Pad_to(line, 32);
  line += v->Is_typedef() ? "* " : "  ";
  line += Type_name(v->Datatype());
  if (!v->Parent()) {
    Pad_to(line, 60);
    switch (v->Scope()) {
      case ZKKB_SCOPE_GLOBAL: line += Message_text(v->Is_permanent() ? 8097 : 8094); break;
      case ZKKB_SCOPE_LOCAL:
      case ZKKB_SCOPE_TEMP:
        if (v->Fp() < 0 || !m_call_frames || v->Fp() > m_fp || !m_call_frames[v->Fp()].rule_copy)
          line += Message_text(8096);
        else
          line += Message_text(8095, ZKST_Arg(*m_call_frames[v->Fp()].rule_copy->name));
        break;
      default: break;
    }
  }
  ZKFL_Channel::Printf(ZKST_String(line), ZKST_Arg(), ZKST_Arg(), ZKST_Arg(), ZKST_Arg(), ZKST_Arg());
  ZKFL_Channel::Printf(8061L);
  if (v->Is_struct())
    for (int32_t i = 0; i < v->Member_count(); ++i)
      if (ZKKB_Var_c* m = v->Fields(i)) Dump_variable(m, depth + 1);
}

void ZKKB_Engine::Print_data(ZKKB_Var_c* v, long names, long depth) {
  if (names) {
    const std::string indent(static_cast<size_t>(2 * depth), ' ');
    ZKFL_Channel::Printf(8084L, ZKST_Arg(indent.c_str()), ZKST_Arg(v->Name()));
    if (v->Array_elements() > 1) ZKFL_Channel::Printf(8085L, ZKST_Arg(static_cast<unsigned int>(v->Element())));
    ZKFL_Channel::Printf(v->Is_struct() ? 8061L : 8086L);
  }
  const ZKST_String one("%1");
  switch (v->Datatype()) {
    case ZKKB_INT_DT: ZKFL_Channel::Printf(one, ZKST_Arg(static_cast<long>(v->Int()))); break;
    case ZKKB_UINT_DT: ZKFL_Channel::Printf(one, ZKST_Arg(static_cast<unsigned long>(v->Uint()))); break;
    case ZKKB_FLOAT_DT: ZKFL_Channel::Printf(one, ZKST_Arg(Float_text(v->Float()))); break;
    case ZKKB_DATE_DT:
    case ZKKB_ROWID_DT:
    case ZKKB_HASHID_DT: {
      ZKST_String text;
      ZKFL_Channel::Printf(one, ZKST_Arg(ZKST_String(v->String(text))));
      break;
    }
    case ZKKB_PTR_DT:
      ZKFL_Channel::Printf(one, ZKST_Arg(static_cast<unsigned long>(reinterpret_cast<uintptr_t>(v->Ptr()))));
      break;
    case ZKKB_HANDLE_DT:
      ZKFL_Channel::Printf(one, ZKST_Arg(static_cast<unsigned long>(reinterpret_cast<uintptr_t>(v->Handle()))));
      break;
    case ZKKB_ARRAY_DT:
      ZKFL_Channel::Printf(one, ZKST_Arg(static_cast<unsigned long>(reinterpret_cast<uintptr_t>(v->Array()))));
      break;
    case ZKKB_STRING_DT: {
      const ZKST_String& s = v->String();
      if (s.IsNotEmpty()) ZKFL_Channel::Printf(one, ZKST_Arg(s));
      break;
    }
    case ZKKB_STRUCT_DT:
      for (int32_t i = 0; i < v->Member_count(); ++i) {
        ZKKB_Var_c* m = v->Fields(i);
        if (!m) continue;
        for (int32_t e = 0; e < m->Array_elements(); ++e) {
          m->Element(e);
          Print_data(m, names, depth + 1);
        }
      }
      return;
    default: break;
  }
  if (names) ZKFL_Channel::Printf(8087L);
}

void ZKKB_Engine::Examine(zkpr_tree* n) {
  {
    zkkb::Held v(zkkb::Eval(zkkb::Child(n, 0)));
    Print_data(v.get(), 1, 0);
  }
  ZKMM_Message::DumpMessages();
}

void ZKKB_Engine::Dump_procs() {
  ZKFL_Channel::Printf(8088L);
  Collecting c(m_rules, Dump_proc_cb);
  for (ZKSB_Element_c* e : c.elements) {
    const rule* r = static_cast<const rule*>(e->Data());
    std::string name = e->Name().Text();
    Pad_to(name, 40);
    ZKFL_Channel::Printf(8093L, ZKST_Arg(name.c_str()));
    if (r->external)
      ZKFL_Channel::Printf(8089L, ZKST_Arg(static_cast<unsigned long>(reinterpret_cast<uintptr_t>(r->function)), "%lx"));
    else if (r->kind != KBN_PROCEDURE)
      ZKFL_Channel::Printf(8091L);
    else
      ZKFL_Channel::Printf(8090L);
    std::unique_ptr<ZKST_String> status(Get_error_name(r->status));
    ZKFL_Channel::Printf(8092L, ZKST_Arg(*status));
  }
  ZKFL_Channel::Printf(8061L);
}

void ZKKB_Engine::Trace(rule* r, long entry) {
  if (!m_rule_trace || !r) return;
  const ZKST_String name = r->name ? *r->name : ZKST_String();
  if (entry) {
    ZKST_String text;
    if (r->kind == KBN_RULE)
      text.Format(8100UL, ZKST_Arg(name), ZKST_Arg(static_cast<int>(m_fp)));
    else if (r->kind == KBN_PROCEDURE)
      text.Format(8101UL, ZKST_Arg(name), ZKST_Arg(static_cast<int>(m_fp)));
    ZKFL_Channel::Printf(text, ZKST_Arg(), ZKST_Arg(), ZKST_Arg(), ZKST_Arg(), ZKST_Arg());
    return;
  }
  std::unique_ptr<ZKST_String> status(Get_error_name(r->status));
  ZKFL_Channel::Printf(8102L, ZKST_Arg(name), ZKST_Arg(static_cast<int>(m_fp)), ZKST_Arg(*status));
}

// The listings of SHOW and of a dump: 0 the call stack, 1 the packages,
// 2 the rules and procedures, 3 the variables.
void ZKKB_Engine::Listing(int which) {
  switch (which) {
    case 0: Dump_stack(); return;
    case 1: Dump_packages(); return;
    case 2: Dump_procs(); return;
    case 3: Dump_variables(); return;
    default: return;
  }
}
