// DEPENDS ON clauses on hand-made trees run by the interpreter: the
// dependency runs between the BEFORE and AFTER statements, and its outcome
// chooses the statements. Each statement calls an external function that
// records its text.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "zkkb_engine_fixture.h"
#include "zkkb_link.h"
#include "zkkb_rule.h"
#include "zkfl_channel.h"
#include "zkpr_parser.h"
#include "zkst_arg.h"

using namespace kbengine;

namespace {

// Parse trees are put together from string leaves and typed nodes and handed to the engine's
// static dependency functions, and the order of the texts in g_log shows which statements ran. The
// fixture loads one rule whose result is the global variable g_out, so a test picks the outcome by
// setting that variable. The rule tests also need a running rule: Build sets it up, with its
// DEPENDS table, before Depends_on_rule is called. Two further tests use the same engine for file
// errors and for the dump.
std::vector<std::string> g_log;
int32_t g_outcome = 1;

zkpr_tree* Text_leaf(const char* text) {
  zkpr_tree* t = nullptr;
  ZKPR_Parser::Build_leaf(&t, ZKPR_LEAF_STRING);
  *t->u.s = text;
  return t;
}

// The children are linked by pointer, not copied, so a subtree belongs to one parent. An empty
// list gives a node without children, as for types 50 and 51 below.
zkpr_tree* Node(int32_t type, std::vector<zkpr_tree*> children) {
  zkpr_tree* n = nullptr;
  ZKPR_Parser::Build_node(&n, static_cast<long>(children.size()));
  n->type = type;
  for (size_t i = 0; i < children.size(); ++i) n->u.child[i] = children[i];
  return n;
}

// The statement "log('text');".
zkpr_tree* Log_statement(const char* text) {
  // For "a" the shape is 137 [ "log", 265 [ 267 [ "a" ] ] ]: the function's name first, then the
  // argument list with one wrapper for each argument.
  return Node(137, {Text_leaf("log"), Node(265, {Node(267, {Text_leaf(text)})})});
}

void Log(ZKKB_Link& link) {
  ZKST_String t;
  g_log.push_back(link.Argument(0)->String(t).Text());
}

// A subclause node of the type holding one statement that logs the text.
zkpr_tree* Subclause(int32_t type, const char* statement) { return Node(type, {Log_statement(statement)}); }

class Depends : public EngineEnv {
 protected:
  void SetUp() override {
    EngineEnv::SetUp();
    engine_ = new ZKKB_Engine;
    // The log is shared by the whole process, so texts from an earlier test would otherwise still
    // be in it.
    g_log.clear();
    ZKKB_Engine::Define_linkage(ZKST_String("log"), &Log);
    // The rule depended on: "procedure dep() { log('call'); return g_out; }".
    out_ = ZKKB_Engine::Declare(ZKST_String("g_out"), 1L, ZKKB_SCOPE_GLOBAL);
    // Logging "call" before the return makes the moment of the dependency's run visible among the
    // other texts.
    zkpr_tree* body = Node(1, {Node(2, {Log_statement("call")}), Node(2, {Node(36, {Node(128, {Text_leaf("g_out")})})})});
    definition_ = Node(49, {Node(47, {Text_leaf("dep")}), Node(50, {}), body, Node(2, {Node(51, {})})});
    ZKKB_Engine::Load_rule(definition_, 0);
    // The running rule's name turns up again as the second insert of message 8001.
    running_.name = &name_;
  }
  void TearDown() override {
    // The engine must let go of running_ first: it is a member of this fixture, and its table
    // entry points at the tree released next.
    ZKKB_Engine::m_rule_in_progress = nullptr;
    // This is null when a test never called Build or has already released its tree.
    ZKPR_Parser::Release_tree(node_);
    for (zkpr_tree* t : owned_) ZKPR_Parser::Release_tree(t);
    delete engine_;  // drops "dep" and its definition
    EngineEnv::TearDown();
  }
  // DEPENDS ON RULE dep with the subclauses, in a running rule whose DEPENDS
  // table has the node with the mask.
  void Build(uint8_t mask, std::vector<zkpr_tree*> subclauses) {
    ZKPR_Parser::Build_node(&list_, static_cast<long>(subclauses.size()));
    for (size_t i = 0; i < subclauses.size(); ++i) list_->u.child[i] = subclauses[i];
    list_->type = 300;
    ZKPR_Parser::Build_node(&node_, 2);
    node_->type = 104;
    node_->u.child[0] = Text_leaf("dep");
    // As child 1 the list hangs under node_, so the tests release node_ alone and not the
    // subclauses.
    node_->Child(1) = list_;
    entry_ = {mask, 0, node_, nullptr, nullptr};
    // The table is the single member entry_, hence the count of 1; each Build overwrites it.
    running_.depends = &entry_;
    running_.depends_count = 1;
    ZKKB_Engine::m_rule_in_progress = &running_;
  }
  ZKKB_Engine* engine_ = nullptr;
  ZKKB_Var_c* out_ = nullptr;
  zkpr_tree* definition_ = nullptr;
  zkpr_tree* node_ = nullptr;
  zkpr_tree* list_ = nullptr;
  std::vector<zkpr_tree*> owned_;
  zkkb_depends_s entry_{};
  rule running_{};
  ZKST_String name_{"runner"};
};

TEST_F(Depends, OutcomeChoosesTheStatements) {
  struct Case {
    int32_t outcome;
    bool clause_match, clause_nomatch, rule_match, rule_nomatch;
    std::vector<std::string> log;
    bool exits;
  };
  // The mask takes success and no action, so outcome 1 matches while 8 and 4 do not. A subclause
  // is preferred to the rule's own statement, which runs only where the subclause is absent. A
  // match with no statement just goes on; a mismatch with none leaves the running rule. In the
  // last row a match subclause exists, but outcome 4 is a mismatch, so it stays silent and the
  // rule is left.
  const Case cases[] = {
      {1, true, true, true, true, {"before", "call", "after", "clause match"}, false},
      {8, true, true, true, true, {"before", "call", "after", "clause nomatch"}, false},
      {1, false, false, true, true, {"before", "call", "after", "rule match"}, false},
      {8, false, false, true, true, {"before", "call", "after", "rule nomatch"}, false},
      {1, false, false, false, false, {"before", "call", "after"}, false},
      {8, false, false, false, false, {"before", "call", "after"}, true},
      {4, true, false, false, false, {"before", "call", "after"}, true},
  };
  for (const Case& c : cases) {
    g_log.clear();
    g_outcome = c.outcome;
    // "dep" returns this variable, so it has to be set before the dependency runs.
    out_->Set(g_outcome);
    std::vector<zkpr_tree*> subs = {Subclause(110, "before"), Subclause(111, "after")};
    if (c.clause_match) subs.push_back(Subclause(112, "clause match"));
    if (c.clause_nomatch) subs.push_back(Subclause(113, "clause nomatch"));
    Build(ZKKB_OUTCOME_SUCCESS | ZKKB_OUTCOME_NO_ACTION, subs);
    zkpr_tree* rm = c.rule_match ? Log_statement("rule match") : nullptr;
    zkpr_tree* rn = c.rule_nomatch ? Log_statement("rule nomatch") : nullptr;
    running_.on_match = rm;
    running_.on_nomatch = rn;
    // Resetting the status makes the 2 checked below the work of this run and not of an earlier
    // row.
    running_.status = 0;
    bool exited = false;
    try {
      ZKKB_Engine::Depends_on_rule(node_);
    } catch (const ZKKBFunctionExit&) {
      exited = true;
    }
    EXPECT_EQ(g_log, c.log) << c.outcome;
    EXPECT_EQ(exited, c.exits) << c.outcome;
    if (c.exits) {
      EXPECT_EQ(running_.status, 2);
      // Leaving the rule puts its result on the argument stack; popping it here is what brings the
      // depth back to 0 for the next check.
      EXPECT_EQ(ZKKB_Engine::Pop_arg(), ZKKB_Engine::No_action());
    }
    EXPECT_EQ(ZKKB_Engine::Arg_depth(), 0);
    // These two trees hang on running_ and not on node_, so they are released on their own.
    ZKPR_Parser::Release_tree(rm);
    ZKPR_Parser::Release_tree(rn);
    ZKPR_Parser::Release_tree(node_);
    // Without this, TearDown would release the same tree again.
    node_ = nullptr;
  }
}

TEST_F(Depends, ExternalFunctionRunsAsACallStatementAndUnknownRulesFail) {
  // The rule has to go first, so that the name "dep" leads to the external function.
  ZKKB_Engine::Drop_rules(0, ZKST_String("dep"));
  ZKKB_Engine::Define_linkage(ZKST_String("dep"), [](ZKKB_Link&) { g_log.push_back("external dep"); });
  Build(ZKKB_OUTCOME_NO_ACTION, {});
  // There are no statements to choose from, so a mismatch would throw ZKKBFunctionExit and fail
  // the test; a plain return shows the match.
  ZKKB_Engine::Depends_on_rule(node_);  // status 2 matches NO_ACTION
  EXPECT_EQ(g_log, std::vector<std::string>{"external dep"});

  *node_->u.child[0]->u.s = "missing";
  EXPECT_EQ(RuntimeError([&] { ZKKB_Engine::Depends_on_rule(node_); }, 8001),
            (Pending{8001, {"missing", "runner"}}));
}

// The condition is child 0, the match branch child 1 and the other branch child 2. Value 1 must
// log "match" alone and value 0 "nomatch" alone. No running rule is set up here.
TEST_F(Depends, DataConditionChoosesTheStatements) {
  for (int32_t value : {1, 0}) {
    g_log.clear();
    zkpr_tree* cond = nullptr;
    ZKPR_Parser::Build_leaf(&cond, ZKPR_LEAF_LONG);
    cond->u.l = value;
    ZKPR_Parser::Build_node(&node_, 3);
    node_->type = 105;
    node_->u.child[0] = cond;
    node_->Child(1) = Subclause(112, "match");
    node_->Child(2) = Subclause(113, "nomatch");
    ZKKB_Engine::Depends_on_data(node_);
    EXPECT_EQ(g_log, std::vector<std::string>{value ? "match" : "nomatch"});
    ZKPR_Parser::Release_tree(node_);
    node_ = nullptr;
  }
}

TEST_F(Depends, FileErrorReturnsOrEnds) {
  // The message text comes from errno, so it is set right before the call. A first argument of 1
  // returns the number and leaves the message pending; 0 raises a runtime error.
  errno = ENOENT;
  EXPECT_EQ(ZKKB_Engine::Log_file_error(1, ZKST_String("rules.kvb")), 8024);
  EXPECT_EQ(LastPending(), (Pending{8024, {std::strerror(ENOENT), "rules.kvb"}}));
  errno = EACCES;
  EXPECT_EQ(RuntimeError([] { ZKKB_Engine::Log_file_error(0, ZKST_String("x")); }, 8024).inserts.at(0),
            std::strerror(EACCES));
}

TEST_F(Depends, DumpPrintsTheListingsBetweenItsBanners) {
  for (long flag : {0L, 1L}) {
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    ZKKB_Engine::Dump(f, flag);
    // The stream has just been written, and C requires repositioning before it is read; reading
    // also has to start at the beginning.
    std::rewind(f);
    std::string text;
    for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
    std::fclose(f);
    // The call stack always; with flag 0 the packages, rules and variables too.
    EXPECT_EQ(text.rfind(MessageText(8048) + MessageText(8075), 0), 0u) << text;
    for (long heading : {8050L, 8088L, 8083L})
      EXPECT_EQ(text.find(MessageText(heading)) != std::string::npos, flag == 0) << heading << " " << flag;
    EXPECT_EQ(text.find("\n  success ") != std::string::npos, flag == 0) << flag;
    // The closing banner is expected twice in a row at the very end, whatever the flag.
    EXPECT_EQ(text.substr(text.size() - 2 * MessageText(8061).size()), MessageText(8061) + MessageText(8061)) << flag;
  }
  EXPECT_EQ(ZKFL_Channel::SetDump(nullptr), nullptr);  // the previous stream is back
}

}  // namespace
