// DEPENDS ON clauses: a rule or a condition that the running rule depends
// on, and the statements chosen by its outcome. Also the file-error helper.
#include <cerrno>
#include <cstring>

#include "zkfl_channel.h"
#include "zkkb_control.h"
#include "zkkb_evaluate.h"
#include "zkkb_internal.h"
#include "zkkb_rule.h"
#include "zkkb_engine.h"
#include "zkkb_var.h"
#include "zkst_arg.h"
#include "zkst_string.h"

namespace {

constexpr int32_t kBefore = 110;
constexpr int32_t kAfter = 111;
constexpr int32_t kMatch = 112;
constexpr int32_t kNomatch = 113;

// Runs statements; a RETURN among them unwinds to the call.
void Execute(zkpr_tree* statements) {
  zkkb::No_fast_return unwinds;
  if (statements) ZKKB_Engine::Execute(statements);
}

// The first subclause of the type among the node's children (or their
// children, for a subclause list), from child `from` on.
zkpr_tree* Subclause(zkpr_tree* node, int32_t type, uint16_t from) {
  for (uint16_t i = from; i < node->count; ++i) {
    zkpr_tree* c = node->u.child[i];
    if (!c || c->Is_leaf()) continue;
    if (c->type == type) return c;
    for (uint16_t j = 0; j < c->count; ++j) {
      zkpr_tree* g = c->u.child[j];
      if (g && !g->Is_leaf() && g->type == type) return g;
    }
  }
  return nullptr;
}

// Runs the statements a subclause holds.
void Run_subclause(zkpr_tree* subclause) {
  for (uint16_t i = 0; i < subclause->count; ++i) Execute(subclause->u.child[i]);
}

// The MATCH or NOMATCH statements: the clause's own, else the running rule's;
// with neither on NOMATCH the running rule ends with "no_action".
void Outcome(bool matched, zkpr_tree* match, zkpr_tree* nomatch) {
  rule* running = ZKKB_Engine::m_rule_in_progress;
  if (matched) {
    if (match)
      Run_subclause(match);
    else if (running && running->on_match)
      Execute(running->on_match);
    return;
  }
  if (nomatch) {
    Run_subclause(nomatch);
  } else if (running && running->on_nomatch) {
    Execute(running->on_nomatch);
  } else {
    ZKKB_Engine::Push_arg(ZKKB_Engine::No_action());
    if (running) running->status = 2;
    throw ZKKBFunctionExit();
  }
}

}  // namespace

void ZKKB_Engine::Depends_on_rule(zkpr_tree* node) {
  ZKST_String name;
  if (node->count > 0) Extract_rule_name(name, node->u.child[0]);
  if (zkpr_tree* before = Subclause(node, kBefore, 1)) Run_subclause(before);

  rule* running = m_rule_in_progress;
  const zkkb_depends_s* entry = nullptr;
  if (running)
    for (int16_t i = 0; i < running->depends_count; ++i)
      if (running->depends[i].node == node) entry = &running->depends[i];
  ZKST_String running_name(Rule_in_progress_name());
  if (!entry) {
    // A clause outside a loaded rule has no outcome list to test.
    const ZKST_String what("DEPENDS outside a loaded rule has no outcome list to test.");
    zkkb::Signal(7031, {&what});
    Fatal_error(7031);
  }
  rule* target = Find_rule(name);
  if (!target) {
    zkkb::Signal(8001, {&name, &running_name});
    Fatal_error(8001);
  }
  target->status = 2;
  // Its outcome is read after it ran, also when it dropped itself.
  zkkb::Rule_in_use in_use(target, nullptr);
  if (target->definition) {
    Subroutine(target->definition);
  } else {
    ZKST_String call;
    call.Format(8060UL, ZKST_Arg(name));
    Execute_buffer(call);
  }
  if (zkpr_tree* after = Subclause(node, kAfter, 1)) Run_subclause(after);
  const bool matched = (target->status & entry->outcomes) != 0;
  Outcome(matched, entry->match ? entry->match : Subclause(node, kMatch, 1),
          entry->nomatch ? entry->nomatch : Subclause(node, kNomatch, 1));
}

void ZKKB_Engine::Depends_on_data(zkpr_tree* node) {
  if (zkpr_tree* before = Subclause(node, kBefore, 1)) Run_subclause(before);
  bool truth = false;
  if (node->count > 0) {
    ZKKB_Var_c* v = zkkb::Evaluate(node->u.child[0]);
    try {
      truth = v->Is_true() != 0;
    } catch (...) {
      v->Deallocate_tmp();
      throw;
    }
    v->Deallocate_tmp();
  }
  if (zkpr_tree* after = Subclause(node, kAfter, 1)) Run_subclause(after);
  Outcome(truth, Subclause(node, kMatch, 1), Subclause(node, kNomatch, 1));
}

long ZKKB_Engine::Log_file_error(long flag, const ZKST_String& file_name) {
  ZKST_String text(std::strerror(errno));
  zkkb::Signal(8024, {&text, &file_name});
  if (!flag) Fatal_error(8024);
  return 8024;
}

void ZKKB_Engine::Dump(std::FILE* stream, long flag) {
  if (!Is_running()) return;
  struct Restore {
    std::FILE* previous;
    ~Restore() { ZKFL_Channel::SetDump(previous); }
  } restore{ZKFL_Channel::SetDump(stream)};
  ZKFL_Channel::Printf(8048L);
  Listing(0);
  if (!flag)
    for (int which = 1; which <= 3; ++which) Listing(which);
  ZKFL_Channel::Printf(8061L);
}
