// Declarations read from parse trees, host declarations, lookup by scope,
// rule names and patterns, dropping, frames and SET VERIFY.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kbl_lexis.h"
#include "zkkb_engine_fixture.h"
#include "zkkb_link.h"
#include "zkkb_rule.h"
#include "zkpr_parser_kbl.h"
#include "zksb_symbol.h"

using namespace kbengine;

namespace {

// Keeps a copy of each statement's tree with the statement wrappers removed.
class Keep_trees : public ZKPR_AstCallback {
 public:
  // The vector is borrowed: it belongs to the caller and has to outlive the parser and every clone
  // made of this callback.
  explicit Keep_trees(std::vector<zkpr_tree*>* into) : m_into(into) {}
  // A clone copies the pointer and not the vector, so trees collected by any clone land in the
  // same place.
  ZKPR_AstCallback* Clone() const override { return new Keep_trees(*this); }
  // The tree is copied because Run declares from it after the parser has gone out of scope. The
  // copy belongs to whoever owns the vector.
  void ProcessAst(zkpr_tree* t) override {
    zkpr_tree* copy = nullptr;
    ZKPR_Parser::Copy_tree(&copy, t);
    m_into->push_back(copy);
  }

 private:
  std::vector<zkpr_tree*>* m_into;
};

// Walks down through nodes with a single child until it meets a declaration, a typedef, a leaf or
// a node with another number of children. A null tree comes back as null. The result points into
// the given tree, so it must not be released on its own.
zkpr_tree* Unwrap(zkpr_tree* t) {
  // The leaf test comes before the child is touched, because a leaf keeps its value in u where a
  // node keeps its children.
  while (t && !t->Is_leaf() && t->type != KBN_DECLARE && t->type != KBN_TYPEDEF && t->count == 1)
    t = t->u.child[0];
  return t;
}

// Declares straight from parse trees, without executing statements, so a test can choose the scope
// and set up call frames by hand. Trees are kept until TearDown, since some tests call Run several
// times and look at the results afterwards.
class Declare : public EngineEnv {
 protected:
  void SetUp() override {
    EngineEnv::SetUp();
    engine_ = new ZKKB_Engine;
  }
  // Undoes SetUp in reverse: the trees go first, then the engine, then the environment it was
  // created in.
  void TearDown() override {
    for (zkpr_tree* t : trees_) ZKPR_Parser::Release_tree(t);
    delete engine_;
    EngineEnv::TearDown();
  }
  // Declares every statement of the text at the scope; "; " ends a line.
  void Run(std::string text, unsigned char scope = ZKKB_SCOPE_GLOBAL) {
    // Turns "a; b;" into "a;\nb;". The search can resume at the same position because the replaced
    // blank no longer matches "; " there, so each pass moves on to a later semicolon.
    for (size_t at = text.find("; "); at != std::string::npos; at = text.find("; ", at)) text[at + 1] = '\n';
    std::vector<zkpr_tree*> got;
    {
      // The inner block ends the parser before anything is declared; from then on just the copies
      // in got are used.
      ZKPR_Parser_kbl p(ZKPR_SRC_BUFFER);
      Kbl_lexis(p);
      // The callback passed here is a temporary that dies with this statement; Clone is what lets
      // a copy live on, still filling got.
      p.Ast_cb(Keep_trees(&got));
      p.Input_buffer(text);
      try {
        p.Parse();
      } catch (const ZKEX_Warning& w) {
        // FAIL and the ASSERT macros leave this function alone; the test that called Run carries
        // on with its next line.
        FAIL() << "parse error " << w.Status() << " in " << text;
      }
    }
    ASSERT_FALSE(got.empty()) << text;
    for (zkpr_tree* t : got) {
      // Stored before the declaration, because the failure tests make that throw and TearDown must
      // still release this tree. The root is stored, not the unwrapped node inside it.
      trees_.push_back(t);
      zkpr_tree* d = Unwrap(t);
      ASSERT_TRUE(d->type == KBN_DECLARE || d->type == KBN_TYPEDEF) << text;
      if (d->type == KBN_DECLARE)
        ZKKB_Engine::Declare_variable(d, nullptr, scope);
      else
        ZKKB_Engine::Declare_typedef(d, nullptr, scope);
    }
  }
  // With a parent the name is looked up among that structure's members, otherwise among the
  // variables visible from the current frame. Null means not found.
  static ZKKB_Var_c* Var(const char* name, ZKKB_Var_c* parent = nullptr) {
    return ZKKB_Engine::Locate_variable(ZKST_String(name), parent);
  }
  // Enters a call frame with no arguments.
  static void Push_frame(rule* r) {
    // With no call running m_fp is -1, so the first call gets frame 0. The slot is reset so that
    // nothing from an earlier call at that depth remains. The rule is held by pointer and has to
    // outlive the frame.
    ++ZKKB_Engine::m_fp;
    ZKKB_Engine::m_call_frames[ZKKB_Engine::m_fp] = zkkb_frame_s{};
    ZKKB_Engine::m_call_frames[ZKKB_Engine::m_fp].rule_copy = r;
  }
  static void Pop_frame() {
    // Dealloc_domain takes no frame number, so it has to run while m_fp still names the frame
    // being left.
    ZKKB_Engine::Dealloc_domain();
    --ZKKB_Engine::m_fp;
  }
  // The grammar writes a size or an initial value; the tree may carry both.
  void Declare_array_with_initial_value(const char* name, int32_t size, int32_t value) {
    // Builds the tree by hand. For ("arr", 3, 7) it is a declaration with two children: the int
    // type, and a declarator holding the name "arr", the size 3 and an initial value node around
    // 7.
    zkpr_tree *decl = nullptr, *type = nullptr, *declarator = nullptr, *initial = nullptr;
    ZKPR_Parser::Build_node(&decl, 2);
    decl->type = KBN_DECLARE;
    ZKPR_Parser::Build_node(&type, 0);
    type->type = KBN_TYPE_INT;
    type->count = 0;
    decl->u.child[0] = type;
    ZKPR_Parser::Build_node(&declarator, 3);
    declarator->type = KBN_DECL_NAME;
    ZKPR_Parser::Build_leaf(&declarator->u.child[0], ZKPR_LEAF_STRING);
    *declarator->u.child[0]->u.s = name;
    ZKPR_Parser::Build_leaf(&declarator->Child(1), ZKPR_LEAF_LONG);
    declarator->Child(1)->u.l = size;
    ZKPR_Parser::Build_node(&initial, 1);
    initial->type = KBN_INITIAL_VALUE;
    ZKPR_Parser::Build_leaf(&initial->u.child[0], ZKPR_LEAF_LONG);
    initial->u.child[0]->u.l = value;
    declarator->Child(2) = initial;
    decl->Child(1) = declarator;
    // Ownership passes to trees_ before the declaration, so the tree is released even if declaring
    // it throws.
    trees_.push_back(decl);
    ZKKB_Engine::Declare_variable(decl, nullptr, ZKKB_SCOPE_GLOBAL);
  }
  // Roots of the trees to release in TearDown, both the parsed ones and those built by hand.
  std::vector<zkpr_tree*> trees_;
  ZKKB_Engine* engine_ = nullptr;
};

TEST_F(Declare, ScalarsArraysInitialValuesAndPointers) {
  // The sizes 0 and -2 are accepted and give one element each, as the rows for z and n check.
  Run("zk_int_t a[3], b = 5; zk_int_t z[0], n[-2]; zk_str_t *p, s = 'x'; "
      "zk_number_t f; zk_uint_t u; zk_date_t d; zk_handle_t h; zk_arrayptr_t ap; zk_rowid_t r; zk_hashid_t hi;");
  struct Case {
    const char* name;
    zkkb_dt_e kind;
    int elements;
    std::string value;  // of element 0
  };
  // An empty value means that the content is not compared, which suits the kinds declared here
  // without an initial value.
  const Case cases[] = {{"a", ZKKB_INT_DT, 3, "0"},     {"b", ZKKB_INT_DT, 1, "5"},
                        {"z", ZKKB_INT_DT, 1, "0"},     {"n", ZKKB_INT_DT, 1, "0"},
                        {"p", ZKKB_PTR_DT, 1, ""},      {"s", ZKKB_STRING_DT, 1, "x"},
                        {"arr", ZKKB_INT_DT, 3, "7"},   {"f", ZKKB_FLOAT_DT, 1, ""},
                        {"u", ZKKB_UINT_DT, 1, ""},     {"d", ZKKB_DATE_DT, 1, ""},
                        {"h", ZKKB_HANDLE_DT, 1, ""},   {"ap", ZKKB_ARRAY_DT, 1, ""},
                        {"r", ZKKB_ROWID_DT, 1, ""},    {"hi", ZKKB_HASHID_DT, 1, ""}};
  // Has to come before the loop, because the table also holds a row for arr.
  Declare_array_with_initial_value("arr", 3, 7);
  for (const Case& c : cases) {
    ZKKB_Var_c* v = Var(c.name);
    ASSERT_NE(v, nullptr) << c.name;
    EXPECT_EQ(v->Datatype(), c.kind) << c.name;
    EXPECT_EQ(v->Array_elements(), c.elements) << c.name;
    // No call is running, so a global variable carries frame -1.
    EXPECT_EQ(v->Fp(), -1) << c.name;
    if (!c.value.empty()) {
      // Element selects the subscript that later reads use, and the choice stays on the variable
      // until it is changed.
      v->Element(0);
      EXPECT_EQ(Text(v), c.value) << c.name;
    }
  }
  // An initial value sets element 0 only.
  ZKKB_Var_c* arr = Var("arr");
  arr->Element(1);
  EXPECT_EQ(arr->Int(), 0);
  ZKKB_Var_c* a = Var("a");
  a->Element(2);
  EXPECT_EQ(a->Int(), 0);
}

TEST_F(Declare, NamedTypesGiveTheirShape) {
  Run("typedef zk_int_t ten[10]; ten t; typedef ten again;");
  ZKKB_Var_c* type = ZKKB_Engine::Locate_typedef(ZKST_String("ten"));
  ASSERT_NE(type, nullptr);
  EXPECT_TRUE(type->Is_typedef());
  // A type describes a shape and has no storage of its own.
  EXPECT_EQ(type->Data(), nullptr);
  EXPECT_EQ(Var("ten"), nullptr);  // a type is no variable
  EXPECT_EQ(Var("t")->Array_elements(), 10);
  EXPECT_FALSE(Var("t")->Is_typedef());
  EXPECT_EQ(ZKKB_Engine::Locate_typedef(ZKST_String("again"))->Array_elements(), 10);
  // The type ten already brings a dimension, so a second one on the declarator is refused, for
  // variables and for further typedefs alike. The message names the declarator.
  EXPECT_EQ(RuntimeError([&] { Run("ten u[2];"); }, 8034), (Pending{8034, {"u"}}));
  EXPECT_EQ(RuntimeError([&] { Run("typedef ten more[3];"); }, 8034), (Pending{8034, {"more"}}));
  // The refused declaration left no variable behind.
  EXPECT_EQ(Var("u"), nullptr);
}

TEST_F(Declare, StructuresByTypeAreAssignableAndSeparateOnesAreNot) {
  // v and w share the subtype of st, while a1 and a2 each form a structure of their own, although
  // their members are written identically.
  Run("typedef struct tag { zk_int_t x; zk_str_t y[2]; } st; st v, w; "
      "struct { zk_int_t x; zk_str_t y[2]; } a1; struct { zk_int_t x; zk_str_t y[2]; } a2;");
  ZKKB_Var_c* v = Var("v");
  ZKKB_Var_c* w = Var("w");
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->Is_struct());
  EXPECT_EQ(v->Member_count(), 2);
  EXPECT_EQ(v->Subtype(), ZKKB_Engine::Locate_typedef(ZKST_String("st"))->Subtype());
  // A member is found in the instance, not in the type.
  ZKKB_Var_c* wx = Var("x", w);
  ASSERT_NE(wx, nullptr);
  EXPECT_EQ(wx->Parent(), w);
  wx->Set(int32_t{9});
  EXPECT_EQ(Var("y", w)->Array_elements(), 2);
  // Assigning a structure carries the members over, so the 9 put into w's x is then read through
  // v.
  v->Set(w);
  EXPECT_EQ(Var("x", v)->Int(), 9);
  ZKKB_Var_c* a1 = Var("a1");
  // A structure declared without a named type uses its own identifier as subtype. Those of a1 and
  // a2 therefore differ, and the assignment is refused with 8020.
  EXPECT_EQ(a1->Subtype(), a1->Id());
  EXPECT_EQ(RuntimeError([&] { a1->Set(Var("a2")); }, 8020).number, 8020);
}

TEST_F(Declare, TypedefsOfOneStructureTypeKeepTheirMembersApart) {
  // Members copied from a structure type are never templates themselves, so
  // a second type made from the same structure does not collide with the first.
  Run("typedef struct { zk_int_t x; } st; typedef st t2; typedef st t3; t3 v;");
  ZKKB_Var_c* t2 = ZKKB_Engine::Locate_typedef(ZKST_String("t2"));
  ZKKB_Var_c* t3 = ZKKB_Engine::Locate_typedef(ZKST_String("t3"));
  ASSERT_NE(t2, nullptr);
  ASSERT_NE(t3, nullptr);
  ZKKB_Var_c* x2 = Var("x", t2);
  ASSERT_NE(x2, nullptr);
  EXPECT_EQ(x2->Parent(), t2);
  EXPECT_FALSE(x2->Is_typedef());
  ZKKB_Var_c* vx = Var("x", Var("v"));
  ASSERT_NE(vx, nullptr);
  // v gets its shape through two typedefs, yet its member hangs under v itself and not under st or
  // t3.
  EXPECT_EQ(vx->Parent(), Var("v"));
}

TEST_F(Declare, FailuresNameWhatFailed) {
  Run("typedef struct { zk_int_t x; } st;");
  // The two lengths sit on either side of the limit: 97 characters are accepted, 98 are refused
  // with 8017.
  const std::string n97(97, 'n');
  const std::string n98(98, 'n');
  Run("zk_int_t " + n97 + ";");
  EXPECT_NE(Var(n97.c_str()), nullptr);
  struct Case {
    std::string text;
    Pending expected;
  };
  // The cases run in order on one engine that already knows st. In "st k; st k;" the second
  // declaration is the one that clashes, and "typedef zk_int_t st;" clashes with the type declared
  // at the top.
  const Case cases[] = {
      {"zk_int_t " + n98 + ";", {8017, {n98}}},
      {"typedef zk_int_t " + n98 + ";", {8017, {n98}}},
      {"nosuch_t q;", {8019, {"nosuch_t", "interactive"}}},
      {"typedef nosuch_t q;", {8019, {"nosuch_t", "interactive"}}},
      {"st k = 1;", {8045, {"structure", "k"}}},
      {"st k; st k;", {8014, {"k", "interactive"}}},
      {"typedef zk_int_t st;", {8013, {"st", "interactive"}}},
  };
  for (const Case& c : cases) {
    Pending p = RuntimeError([&] { Run(c.text); }, c.expected.number);
    EXPECT_EQ(p, c.expected) << c.text;
  }
  // A member name may repeat in another structure; the declarators before a failure stay.
  Run("struct { zk_int_t x; } other;");
  // The declarators are handled from left to right: before is declared, the long name throws, and
  // after is not reached.
  RuntimeError([&] { Run("zk_int_t before, " + n98 + ", after;"); }, 8017);
  EXPECT_NE(Var("before"), nullptr);
  EXPECT_EQ(Var("after"), nullptr);
}

TEST_F(Declare, LocalsHideGlobalsInsideACall) {
  Run("zk_int_t g = 1; typedef zk_int_t tt;", ZKKB_SCOPE_GLOBAL);
  rule r{};
  r.name = &ZKKB_Engine::Interactive_name();
  Push_frame(&r);
  // The same names are accepted again because they belong to frame 0 and not to the global level;
  // at one level a repeat gives 8013 or 8014.
  Run("zk_int_t g = 2; typedef zk_number_t tt;", ZKKB_SCOPE_LOCAL);
  EXPECT_EQ(Var("g")->Int(), 2);
  EXPECT_EQ(Var("g")->Fp(), 0);
  EXPECT_EQ(ZKKB_Engine::Locate_typedef(ZKST_String("tt"))->Datatype(), ZKKB_FLOAT_DT);
  EXPECT_EQ(ZKKB_Engine::IsMember(Var("g")), 1);
  // A host declaration made during the call is global and outlives it.
  ZKKB_Var_c* host = ZKKB_Engine::Declare(ZKST_String("host"), 3L, ZKKB_SCOPE_LOCAL);
  // The call asked for local scope, yet the variable sits at frame -1, which is why leaving the
  // frame does not remove it.
  EXPECT_EQ(host->Fp(), -1);
  EXPECT_EQ(ZKKB_Engine::IsMember(host), 0);
  Pop_frame();
  // With the local g and tt gone, the hidden global ones are found again, their value and type
  // untouched.
  EXPECT_EQ(Var("g")->Int(), 1);
  EXPECT_EQ(ZKKB_Engine::Locate_typedef(ZKST_String("tt"))->Datatype(), ZKKB_INT_DT);
  EXPECT_EQ(Var("host"), host);
}

TEST_F(Declare, FrameArgumentsAreMembersAndGetTheirNamesBack) {
  rule r{};
  const ZKST_String callee("callee");
  r.name = &callee;
  ZKKB_Var_c* caller = ZKKB_Engine::Declare(ZKST_String("caller"), 5L, ZKKB_SCOPE_GLOBAL);
  // The temporary stands for a by-value argument: a separate variable made from caller.
  ZKKB_Var_c* copy = ZKKB_Engine::Alloc_tmp_var(caller);
  copy->Hide_tmp();
  Push_frame(&r);
  // The frame just pushed is number 0, since no call was running before.
  zkkb_frame_s& f = ZKKB_Engine::m_call_frames[0];
  f.arguments = new zkkb_frame_arg_s[2]();
  f.argument_count = 2;
  f.arguments[0] = {0, 0, caller->Name_ptr(), caller};  // by reference
  f.arguments[1] = {0, 1, copy->Name_ptr(), copy};      // by value, owned
  // The by-value argument is bound under its dummy name.
  const ZKST_String& dummy = ZKKB_Engine::Variables().Insert(0, 0, ZKST_String("param"), copy);
  // The name pointer is set to the string Insert returned, not to the temporary passed in, which
  // is gone after that statement. The frame took the earlier pointer above, before this line
  // replaces it.
  copy->Name_ptr(&dummy);
  f.arguments[1].bound = 1;
  EXPECT_EQ(Var("param"), copy);
  EXPECT_EQ(ZKKB_Engine::IsMember(copy), 1);
  // Passing caller by reference does not move it into the frame; it still belongs to the global
  // level.
  EXPECT_EQ(ZKKB_Engine::IsMember(caller), 0);
  // Starts with text so that the checks show it being overwritten, even by the empty name that
  // frame -1 gives.
  ZKST_String running("stale");
  ZKKB_Engine::Get_procedure(0, running);
  EXPECT_EQ(running.Text(), "callee");
  ZKKB_Engine::Get_procedure(-1, running);
  EXPECT_EQ(running.Text(), "");
  Pop_frame();
  EXPECT_EQ(ZKKB_Engine::m_fp, -1);
  EXPECT_EQ(Var("param"), nullptr);
  // Leaving the frame removes the bound name but must not free a variable passed by reference.
  EXPECT_EQ(caller->Int(), 5);
}

TEST_F(Declare, HostDeclarationsKeepTheFirstValue) {
  ZKKB_Var_c* v = ZKKB_Engine::Declare(ZKST_String("VALIDATE"), 1L, ZKKB_SCOPE_BUILTIN);
  // A name that exists already gives back the same variable and the new value is ignored, even
  // when it is of another type, as the next line shows.
  EXPECT_EQ(ZKKB_Engine::Declare(ZKST_String("VALIDATE"), 2L, ZKKB_SCOPE_BUILTIN), v);
  EXPECT_EQ(ZKKB_Engine::Declare(ZKST_String("VALIDATE"), ZKST_String("other"), ZKKB_SCOPE_BUILTIN), v);
  EXPECT_EQ(v->Int(), 1);
  EXPECT_TRUE(v->Is_permanent());
  ZKKB_Var_c* s = ZKKB_Engine::Declare(ZKST_String("NAME"), "text", ZKKB_SCOPE_GLOBAL);
  EXPECT_EQ(Text(s), "text");
  int target = 0;
  ZKKB_Var_c* h = ZKKB_Engine::Declare(ZKST_String("H"), static_cast<void*>(&target), ZKKB_SCOPE_GLOBAL);
  EXPECT_EQ(h->Handle(), &target);
  // Declared without a value, the variable becomes a row identifier that counts as missing.
  ZKKB_Var_c* rid = ZKKB_Engine::Declare(ZKST_String("RID"), ZKKB_SCOPE_GLOBAL);
  EXPECT_TRUE(rid->Is_rowid());
  EXPECT_EQ(rid->Is_missing(), 1);
  ZKKB_Var_c* ptr = ZKKB_Engine::Alloc_var(nullptr, ZKST_String("ptr"), ZKKB_SCOPE_GLOBAL, ZKKB_PTR_DT, 1, 0);
  ZKKB_Var_c* to_s = ZKKB_Engine::Alloc_tmp_ptr(s);
  ptr->Set(to_s);
  // The temporary pointer can go at once: ptr has taken over its target, which p2 then reaches as
  // "text".
  to_s->Deallocate_tmp();
  ZKKB_Var_c* p2 = ZKKB_Engine::Declare(ZKST_String("P2"), ptr, ZKKB_SCOPE_GLOBAL);
  EXPECT_TRUE(p2->Is_ptr());
  EXPECT_EQ(Text(p2->Ptr()), "text");
  // A variable is accepted as the value just when it is a pointer. s is a string, so the call
  // fails with 8015 and P3 is not created.
  EXPECT_EQ(RuntimeError([&] { ZKKB_Engine::Declare(ZKST_String("P3"), s, ZKKB_SCOPE_GLOBAL); }, 8015).number, 8015);
  EXPECT_EQ(Var("P3"), nullptr);
}

TEST_F(Declare, DropVariablesKeepsTheBuiltinsAndLeavesNoFrame) {
  Run("zk_int_t gone; typedef struct { zk_int_t m; } sx; sx inst;");
  ZKKB_Engine::Declare(ZKST_String("kept"), 1L, ZKKB_SCOPE_BUILTIN);
  rule r{};
  // The frame is left in place on purpose: Drop_variables has to unwind it, so there is no
  // Pop_frame in this test.
  Push_frame(&r);
  Run("zk_int_t local;", ZKKB_SCOPE_LOCAL);
  ZKKB_Engine::Drop_variables(0);
  EXPECT_EQ(ZKKB_Engine::m_fp, -1);
  for (const char* name : {"gone", "inst", "local"}) EXPECT_EQ(Var(name), nullptr) << name;
  EXPECT_EQ(ZKKB_Engine::Locate_typedef(ZKST_String("sx")), nullptr);
  // Besides kept, these names were not declared by the test; the engine brings them itself and
  // they have to survive the drop.
  for (const char* name : {"kept", "success", "procedure_name", "gl_master_id"}) EXPECT_NE(Var(name), nullptr) << name;
  // The variable and type deallocation by name.
  Run("zk_int_t one; typedef zk_int_t ty;");
  ZKKB_Engine::Dealloc_var(ZKST_String("one"));
  ZKKB_Engine::Dealloc_typedef(ZKST_String("ty"));
  EXPECT_EQ(Var("one"), nullptr);
  EXPECT_EQ(ZKKB_Engine::Locate_typedef(ZKST_String("ty")), nullptr);
  // These two calls report failure by their returned status instead of throwing: 7083 for an
  // unknown name, 8014 for one that is taken.
  EXPECT_EQ(ZKKB_Engine::Dealloc_variable(ZKST_String("nothing")), 7083);
  ZKKB_Var_c* made = nullptr;
  EXPECT_EQ(ZKKB_Engine::Alloc_variable(nullptr, ZKST_String("kept"), ZKKB_SCOPE_GLOBAL, ZKKB_INT_DT, 1, 0, &made),
            8014);
  EXPECT_EQ(made, nullptr);
}

TEST_F(Declare, ReconstructedNamesShowTheSubscript) {
  Run("zk_int_t one, many[4];");
  ZKST_String s;
  ZKKB_Engine::Reconstruct_variable(Var("one"), s);
  EXPECT_EQ(s.Text(), "one");
  // The subscript shown is the element currently selected, so choosing 3 gives "many[3]". A scalar
  // shows its bare name.
  Var("many")->Element(3);
  ZKKB_Engine::Reconstruct_variable(Var("many"), s);
  EXPECT_EQ(s.Text(), "many[3]");
}

// ---- rule names ----

class Rule_names : public Declare {};

TEST_F(Rule_names, ParseAndMatch) {
  struct Split {
    const char* name;
    const char* package;
    const char* rule;
  };
  // The split is at the first "::", so "a::b::c" gives "a" and "b::c". Without a separator the
  // whole name is the package and the rule part is empty.
  const Split splits[] = {{"db::connect", "db", "connect"}, {"a::b::c", "a", "b::c"}, {"::x", "", "x"},
                          {"plain", "plain", ""},           {"pk::", "pk", ""}};
  for (const Split& s : splits) {
    ZKST_String p, r;
    ZKKB_Engine::Parse_rule_name(ZKST_String(s.name), p, r);
    EXPECT_EQ(p.Text(), s.package) << s.name;
    EXPECT_EQ(r.Text(), s.rule) << s.name;
  }
  EXPECT_EQ(ZKKB_Engine::Match_rule_name(ZKST_String("Db::x"), ZKST_String("db"), ZKST_String("*")), 0);
}

TEST_F(Rule_names, DropByPattern) {
  const char* names[] = {"pk::a", "pk", "pk::", "other::a", "plain", "other::b"};
  struct Case {
    const char* pattern;
    std::vector<std::string> left;
  };
  // Patterns split like names, and an empty rule part matches just names whose rule part is empty
  // too. So "pk" drops "pk" and "pk::" but leaves "pk::a", and "*" leaves every name that has a
  // rule part.
  const Case cases[] = {
      {"pk::*", {"other::a", "plain", "other::b"}},
      {"*", {"pk::a", "other::a", "other::b"}},
      {"*::a", {"pk", "pk::", "plain", "other::b"}},
      {"plain", {"pk::a", "pk", "pk::", "other::a", "other::b"}},
      {"pk", {"pk::a", "other::a", "plain", "other::b"}},
      {"*::*", {}},
      {"none::*", {"pk::a", "pk", "pk::", "other::a", "plain", "other::b"}},
  };
  for (const Case& c : cases) {
    // Each case starts from the full set. The callback does nothing because just the names matter
    // here.
    for (const char* n : names) ZKKB_Engine::Define_linkage(ZKST_String(n), [](ZKKB_Link&) {});
    ZKKB_Engine::Drop_rules(0, ZKST_String(c.pattern));
    std::vector<std::string> left;
    for (const char* n : names)
      if (ZKKB_Engine::Find_rule(ZKST_String(n))) left.push_back(n);
    EXPECT_EQ(left, c.left) << c.pattern;
    // Clears what the pattern left, so that the next case does not define a name that still
    // exists.
    ZKKB_Engine::Drop_rules(1, ZKST_String("*::*"));
    EXPECT_EQ(ZKKB_Engine::Rules().Count(), 0);
  }
}

TEST_F(Rule_names, CheckAndExtract) {
  ZKKB_Engine::Define_linkage(ZKST_String("known"), [](ZKKB_Link&) {});
  // The second argument says whether the name is expected to exist. With 1 the result tells if it
  // does; with 0 an existing name throws 8000, while an unknown one gives 0 either way.
  EXPECT_EQ(ZKKB_Engine::Check_rule_name(ZKST_String("known"), 1), 1);
  EXPECT_EQ(ZKKB_Engine::Check_rule_name(ZKST_String("unknown"), 0), 0);
  EXPECT_EQ(ZKKB_Engine::Check_rule_name(ZKST_String("unknown"), 1), 0);
  EXPECT_EQ(RuntimeError([] { ZKKB_Engine::Check_rule_name(ZKST_String("known"), 0); }, 8000),
            (Pending{8000, {"known"}}));

  zkpr_tree* node = nullptr;
  ZKPR_Parser::Build_node(&node, 2);
  node->type = 47;
  for (int i = 0; i < 2; ++i) {
    ZKPR_Parser::Build_leaf(&node->u.child[i], ZKPR_LEAF_STRING);
    *node->u.child[i]->u.s = i ? "connect" : "db";
  }
  ZKST_String out("unchanged");
  ZKKB_Engine::Extract_rule_name(out, node);
  EXPECT_EQ(out.Text(), "db::connect");
  // A plain string leaf gives its own text, without a package in front.
  ZKKB_Engine::Extract_rule_name(out, node->Child(1));
  EXPECT_EQ(out.Text(), "connect");
  // The same two leaves under this node type give the second one alone, so the type decides
  // whether the package is joined on.
  node->type = 48;
  ZKKB_Engine::Extract_rule_name(out, node);
  EXPECT_EQ(out.Text(), "connect");
  // This tree was built outside trees_, so the test releases it itself.
  ZKPR_Parser::Release_tree(node);
}

TEST_F(Rule_names, VerifyReachesEveryReadingParser) {
  ZKPR_Parser_kbl outer(ZKPR_SRC_BUFFER), inner(ZKPR_SRC_BUFFER);
  ZKKB_Engine::Push_parser(&outer);
  ZKKB_Engine::Push_parser(&inner);
  // The setting goes to both parsers on the list, not just to the one pushed last.
  ZKKB_Engine::Cli_verify(1);
  EXPECT_TRUE(outer.Verify());
  EXPECT_TRUE(inner.Verify());
  // Once taken off the list, inner keeps the value it had, so the next call changes outer alone.
  ZKKB_Engine::Pop_parser(&inner);
  ZKKB_Engine::Cli_verify(0);
  EXPECT_FALSE(outer.Verify());
  EXPECT_TRUE(inner.Verify());
  // The list holds pointers to local parsers, so both have to be taken off before the test
  // returns.
  ZKKB_Engine::Pop_parser(&outer);
  EXPECT_TRUE(ZKKB_Engine::m_parse_list.empty());
}

}  // namespace
