// Rule loading: a definition's tree becomes a rule record with its handlers
// and dependency records; ACTIVATE files the matching definitions of a source
// file; the standard set-up of every rule-language parser and its optimiser.
#include <cmath>
#include <string>
#include <vector>

#include "zkex_exception.h"
#include "zkfl_channel.h"
#include "zkkb_evaluate.h"
#include "zkkb_execute.h"
#include "zkkb_internal.h"
#include "zkkb_rule.h"
#include "zkmm_message.h"
#include "zkpr_callbacks.h"
#include "zkpr_exceptions.h"
#include "zkpr_parser.h"
#include "zkpr_parser_kbl.h"
#include "zksb_symbol.h"
#include "zkst_arg.h"
#include "zkut_wiprouter.h"
#include "zkut_workbench.h"

using zkkb::Child;

// ---- filing a definition ----

long ZKKB_Engine::Status(long type) {
  switch (type) {
    case KBN_OUTCOME_SUCCESS: return ZKKB_OUTCOME_SUCCESS;
    case KBN_OUTCOME_ERROR: return ZKKB_OUTCOME_ERROR;
    case KBN_OUTCOME_END_OF_DATA: return ZKKB_OUTCOME_END_OF_DATA;
    case KBN_OUTCOME_NO_ACTION: return ZKKB_OUTCOME_NO_ACTION;
    default: return 0;
  }
}

long ZKKB_Engine::Count_depends(zkpr_tree* tree, long n) {
  if (!tree || tree->Is_leaf()) return n;
  for (uint16_t i = 0; i < tree->count; ++i) {
    zkpr_tree* c = tree->u.child[i];
    if (!c || c->Is_leaf()) continue;
    if (c->type == KBN_DEPENDS_RULE) ++n;
    n = Count_depends(c, n);
  }
  return n;
}

long ZKKB_Engine::Examine_tree(zkpr_tree* tree, rule* record, long index) {
  if (!tree || tree->Is_leaf() || tree->count == 0) return index;
  for (uint16_t i = 0; i < tree->count; ++i) {
    zkpr_tree* c = tree->u.child[i];
    if (!c || c->Is_leaf()) continue;
    switch (c->type) {
      case KBN_ON_NOMATCH: record->on_nomatch = Child(c, 0); index = Examine_tree(c, record, index); break;
      case KBN_ON_MATCH: record->on_match = Child(c, 0); index = Examine_tree(c, record, index); break;
      case KBN_ON_ENTRY: record->on_entry = Child(c, 0); index = Examine_tree(c, record, index); break;
      case KBN_ON_RETURN: record->on_return = Child(c, 0); index = Examine_tree(c, record, index); break;
      case KBN_DEPENDS_RULE: {
        if (index >= record->depends_count) break;  // counted beforehand: never
        zkkb_depends_s& d = record->depends[index++];
        d.used = 1;
        d.node = c;
        for (uint16_t k = 0; k < c->count; ++k) {
          zkpr_tree* part = c->u.child[k];
          if (!part || part->Is_leaf()) continue;
          if (part->type >= KBN_OUTCOME_SUCCESS && part->type <= KBN_OUTCOME_NO_ACTION) {
            d.outcomes = static_cast<uint8_t>(d.outcomes | Status(part->type));
          } else if (part->type == KBN_DEPENDS_MATCH) {
            d.match = Child(part, 0);
            index = Examine_tree(part, record, index);
          } else if (part->type == KBN_DEPENDS_NOMATCH) {
            d.nomatch = Child(part, 0);
            index = Examine_tree(part, record, index);
          }
        }
        break;
      }
      default: index = Examine_tree(c, record, index); break;
    }
  }
  return index;
}

void zkkb::Describe_rule(rule* r, zkpr_tree* definition) {
  long depends = 0;
  int16_t args = 0;
  for (uint16_t i = 0; i < definition->count; ++i) {
    zkpr_tree* c = definition->u.child[i];
    if (!c || c->Is_leaf()) continue;
    if (c->type == KBN_STATEMENT_LIST) depends = ZKKB_Engine::Count_depends(c, depends);
    if (c->type == KBN_DUMMY_ARGS) args = static_cast<int16_t>(c->count);
  }
  if (depends > 0) {
    r->depends = new zkkb_depends_s[static_cast<size_t>(depends)]();
    r->depends_count = static_cast<int16_t>(depends);
  }
  for (uint16_t i = 0; i < definition->count; ++i) {
    zkpr_tree* c = definition->u.child[i];
    if (c && !c->Is_leaf() && c->type == KBN_STATEMENT_LIST) ZKKB_Engine::Examine_tree(c, r, 0);
  }
  r->declared_args = args;
  r->definition = definition;
  r->kind = static_cast<uint8_t>(definition->type & 0xFF);
}

void ZKKB_Engine::Load_rule(zkpr_tree* definition, const ZKST_String& pattern, long replace) {
  if (!definition) return;
  rule* r = nullptr;
  try {
    ZKST_String package, rule_part, name;
    Parse_rule_name(pattern, package, rule_part);
    Extract_rule_name(name, Child(definition, 0));
    if (!Match_rule_name(name, package, rule_part)) {
      ZKPR_Parser::Release_tree(definition);
      return;
    }
    const long exists = Check_rule_name(name, replace);
    if (replace && exists) Drop_rules(0, name);
    r = new rule{};
    zkkb::Describe_rule(r, definition);
    r->status = 2;
    r->name = &Rules().Insert(0, 0, name, r);
  } catch (...) {
    if (r) {
      delete[] r->depends;
      delete r;
    }
    ZKPR_Parser::Release_tree(definition);
    throw;
  }
}

// ---- ACTIVATE ----

namespace {

// Collects the definitions of a file; nothing else of it is run.
class Collect_definitions : public ZKPR_AstCallback {
 public:
  struct Found {
    zkpr_tree* definition;
    long replace;
  };
  explicit Collect_definitions(std::vector<Found>* found) : m_found(found) {}
  ZKPR_AstCallback* Clone() const override { return new Collect_definitions(*this); }
  void ProcessAst(zkpr_tree* t) override {
    zkpr_tree* s = t && !t->Is_leaf() && t->type == KBN_STATEMENT ? Child(t, 0) : t;
    if (!s || s->Is_leaf() || (s->type != KBN_REPLACE && s->type != KBN_DEFINE) || s->count == 0) return;
    m_found->push_back({s->u.child[0], s->type == KBN_REPLACE ? 1 : 0});
    s->u.child[0] = nullptr;
    s->count = 0;
  }

 private:
  std::vector<Found>* m_found;
};

// Any error ends the load.
class Stop_loading : public ZKPR_ErrorCallback {
 public:
  ZKPR_ErrorCallback* Clone() const override { return new Stop_loading(*this); }
  long ProcessError(long status, std::string&) override { return status == ZKPR_STATUS_OK ? 7031 : status; }
};

void Setting(const char* name, ZKST_String& out, bool path) {
  if (path)
    ZKUT_Workbench::Getpath(ZKST_String(name), out, ZKST_String("-999"));
  else
    ZKUT_Workbench::Getenv(ZKST_String(name), out, ZKST_String("-999"));
}

}  // namespace

void ZKKB_Engine::Load_rules(const ZKST_String& file, const ZKST_String& pattern) {
  if (m_activate_style == 1) {
    Load_compiled_rules(file, pattern);
    return;
  }
  ZKST_String library, extension, name;
  Setting("kb_source_library", library, true);
  Setting("kb_source_extension", extension, false);
  zkkb::Source_file(file, ZKST_String(library.Text() + extension.Text()), name);
  ZKUT_WipRouter::WipMessage(8107UL, ZKST_Arg(pattern), ZKST_Arg(name));

  // The whole file is parsed before anything is filed: a file with an error
  // loads nothing.
  std::vector<Collect_definitions::Found> found;
  struct Release_found {
    std::vector<Collect_definitions::Found>& list;
    size_t filed = 0;
    ~Release_found() {
      for (size_t i = filed; i < list.size(); ++i) ZKPR_Parser::Release_tree(list[i].definition);
    }
  } release{found};
  {
    ZKPR_Parser_kbl p(ZKPR_SRC_FILE);
    Setup_grammar(p);
    p.Input_file(name.Text());
    p.Ast_cb(Collect_definitions(&found));
    p.Error_cb(Stop_loading());
    zkkb::Parser_in_use in_use(&p);
    try {
      p.Parse();
    } catch (const ZKEX_Exception& e) {
      Fatal_error(e.Status() ? e.Status() : 7031);
    }
  }
  while (release.filed < found.size()) {
    const Collect_definitions::Found f = found[release.filed++];
    Load_rule(f.definition, pattern, f.replace);
  }
}

// ---- the standard parser set-up ----

namespace {

class Optimize_statement : public ZKPR_OptimizeCallback {
 public:
  ZKPR_OptimizeCallback* Clone() const override { return new Optimize_statement(*this); }
  zkpr_tree* ProcessAst(zkpr_tree* tree) override { return ZKKB_Engine::Optimize(tree); }
};

bool Is_false_constant(const zkpr_tree* t) {
  if (!t || !t->Is_leaf()) return false;
  switch (t->count) {
    case ZKPR_LEAF_LONG: return t->u.l == 0;
    case ZKPR_LEAF_DOUBLE: return t->u.d == 0.0;
    case ZKPR_LEAF_STRING: return !t->u.s || t->u.s->empty();
    default: return false;
  }
}

// Turns the node into a leaf in place (every node has room for a value).
void Become_double(zkpr_tree* n, double value) {
  for (uint16_t i = 0; i < n->count; ++i) ZKPR_Parser::Release_tree(n->u.child[i]);
  n->type = 0;
  n->count = ZKPR_LEAF_DOUBLE;
  n->u.d = value;
}

void Become_string(zkpr_tree* n, const std::string& value) {
  for (uint16_t i = 0; i < n->count; ++i) ZKPR_Parser::Release_tree(n->u.child[i]);
  n->type = 0;
  n->count = ZKPR_LEAF_STRING;
  n->u.s = ZKPR_Parser::New_string(value);
}

// The node's only child takes its place.
zkpr_tree* Lift_child(zkpr_tree* n) {
  zkpr_tree* c = n->u.child[0];
  n->u.child[0] = nullptr;
  n->count = 0;
  ZKPR_Parser::Release_tree(n);
  return c;
}

}  // namespace

void ZKKB_Engine::Setup_grammar(ZKPR_Parser& parser) {
  parser.Terminators("(),[]{}\\`;?@.");
  parser.Operators("!%&*+-/<=>~^|:");
  parser.Optimize_cb(Optimize_statement());
  parser.Prompt("kbl> ");
  ZKST_String extension;
  Setting("kb_source_extension", extension, false);
  parser.Default_file(extension.Text());
  parser.Start_comment("/*");
  parser.End_comment("*/");
  parser.Start_comment2("//");
  parser.End_comment2("");
  parser.Goal("goal");
  parser.Ifdef_cb(&ZKKB_Engine::Ifdef_cb);
  parser.Set_compound_opers();
  parser.Set_xlate_controls();
  if (!m_parse_list.empty() && m_parse_list.front()->Verify()) parser.Set_verify();
}

long ZKKB_Engine::Ifdef_cb(const ZKST_String& name) { return Locate_variable(name, nullptr) ? 1 : 0; }

void ZKKB_Engine::Define_cb(const ZKST_String& name, const ZKST_String& value) {
  ZKST_String text;
  text.Format(ZKST_String("#DEFINE %1 %2"), ZKST_Arg(name), ZKST_Arg(value));
  Execute_buffer(text);
}

long ZKKB_Engine::Check_nodes(zkpr_tree* tree) {
  if (!tree || tree->Is_leaf()) return 1;
  long all = 1;
  for (uint16_t i = 0; i < tree->count; ++i) {
    tree->u.child[i] = Optimize(tree->u.child[i]);
    if (tree->u.child[i] && !tree->u.child[i]->Is_leaf()) all = 0;
  }
  return all;
}

zkpr_tree* ZKKB_Engine::Optimize(zkpr_tree* tree) {
  if (!m_optimize_source || !tree || tree->Is_leaf()) return tree;
  switch (tree->type) {
    case KBN_STATEMENT:
      Check_nodes(tree);
      return tree->count > 0 ? Lift_child(tree) : tree;
    case KBN_PRINT:
    case KBN_DEBUG:
    case KBN_LOAD_BUFFER:
    case KBN_UNLOAD_BUFFER: tree->type = KBN_NULL; return tree;
    case KBN_BLOCK:
      Check_nodes(tree);
      return tree->count == 1 ? Lift_child(tree) : tree;
    case KBN_ASSIGN:
      Check_nodes(tree);
      if (tree->count == 2 && Is_false_constant(tree->Child(1))) {
        ZKPR_Parser::Release_tree(tree->Child(1));
        tree->Child(1) = nullptr;
        tree->count = 1;
        tree->type = KBN_CLEAR;
      }
      return tree;
    case KBN_ADD:
    case KBN_SUBTRACT:
    case KBN_MULTIPLY:
    case KBN_DIVIDE:
      if (Check_nodes(tree) && tree->count > 0) {
        ZKKB_Var_c* v = zkkb::Evaluate(tree);
        const double d = v->Float();
        v->Deallocate_tmp();
        Become_double(tree, d);
      }
      return tree;
    case KBN_NEGATE:
      Check_nodes(tree);
      if (tree->count == 1 && tree->u.child[0]->Is_leaf()) {
        zkpr_tree* c = tree->u.child[0];
        if (c->count == ZKPR_LEAF_LONG && c->u.l != INT32_MIN) {
          c->u.l = -c->u.l;
          return Lift_child(tree);
        }
        if (c->count == ZKPR_LEAF_DOUBLE) {
          c->u.d = -c->u.d;
          return Lift_child(tree);
        }
      }
      return tree;
    case KBN_CONCAT:
      if (Check_nodes(tree) && tree->count > 0) {
        ZKKB_Var_c* v = Concat(tree, 0);
        const std::string s = v->String().Text();
        v->Deallocate_tmp();
        Become_string(tree, s);
        return tree;
      }
      return tree->count == 1 ? Lift_child(tree) : tree;
    default: Check_nodes(tree); return tree;
  }
}
