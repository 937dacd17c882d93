// The node pool and the static tree operations.
#include <gtest/gtest.h>

#include <vector>

#include "tree_text.h"
#include "zkpr_parser.h"

namespace {

// Build_leaf hands the leaf back through its pointer argument and the caller sets the value. The
// leaf belongs to the caller until it is hung under a node, whose Release_tree then releases it
// too.
zkpr_tree* Long_leaf(int32_t v) {
  zkpr_tree* t = nullptr;
  ZKPR_Parser::Build_leaf(&t, ZKPR_LEAF_LONG);
  t->u.l = v;
  return t;
}

zkpr_tree* Double_leaf(double v) {
  zkpr_tree* t = nullptr;
  ZKPR_Parser::Build_leaf(&t, ZKPR_LEAF_DOUBLE);
  t->u.d = v;
  return t;
}

// The text is assigned into the string that Build_leaf already made for the leaf, so the pointer
// in u.s stays the leaf's own.
zkpr_tree* String_leaf(const char* v) {
  zkpr_tree* t = nullptr;
  ZKPR_Parser::Build_leaf(&t, ZKPR_LEAF_STRING);
  *t->u.s = v;
  return t;
}

// Counts are compared with the level at the start, so the test does not depend on what else holds
// pool slots.
TEST(NodePool, FiveChildrenFromThePoolSixFromTheHeapEachReleasedHome) {
  const long before = ZKPR_Parser::Pool_free();
  zkpr_tree* five = nullptr;
  zkpr_tree* six = nullptr;
  ZKPR_Parser::Build_node(&five, 5);
  ZKPR_Parser::Build_node(&six, 6);
  EXPECT_TRUE(ZKPR_Parser::In_pool(five));
  EXPECT_FALSE(ZKPR_Parser::In_pool(six));
  EXPECT_EQ(five->count, 5);
  EXPECT_EQ(six->count, 6);
  EXPECT_EQ(ZKPR_Parser::Pool_free(), before - 1);
  // Release_tree goes through the children, so every slot must hold a tree or null before the node
  // is released.
  for (int k = 0; k < 5; ++k) five->u.child[k] = nullptr;
  for (int k = 0; k < 6; ++k) six->u.child[k] = Long_leaf(k);  // leaves come from the pool
  // One slot for the five-child node and six for the leaves make 7; the six-child node itself
  // takes none.
  EXPECT_EQ(ZKPR_Parser::Pool_free(), before - 7);
  // Leaves have type 0, so a nonzero type marks these as nodes with children.
  five->type = six->type = 9;
  // Gives back the six leaf slots, from before - 7 to before - 1, while the node goes back to the
  // heap.
  ZKPR_Parser::Release_tree(six);
  EXPECT_EQ(ZKPR_Parser::Pool_free(), before - 1);
  ZKPR_Parser::Release_tree(five);
  EXPECT_EQ(ZKPR_Parser::Pool_free(), before);
}

TEST(NodePool, ExhaustedPoolFallsBackToTheHeapAndAFreedSlotIsFoundNext) {
  std::vector<zkpr_tree*> pooled;
  while (ZKPR_Parser::Pool_free() > 0) {
    zkpr_tree* t = nullptr;
    ZKPR_Parser::Build_node(&t, 1);
    t->u.child[0] = nullptr;
    t->type = 1;
    ASSERT_TRUE(ZKPR_Parser::In_pool(t));
    pooled.push_back(t);
  }
  ASSERT_GE(pooled.size(), 490u);  // other tests may hold none; the pool has 500
  zkpr_tree* extra = nullptr;
  ZKPR_Parser::Build_node(&extra, 1);
  extra->type = 1;
  extra->u.child[0] = nullptr;
  EXPECT_FALSE(ZKPR_Parser::In_pool(extra));
  // releasing a slot below the hint makes it the next one found
  zkpr_tree* low = pooled[3];
  ZKPR_Parser::Release_tree(low);
  zkpr_tree* again = nullptr;
  ZKPR_Parser::Build_leaf(&again, ZKPR_LEAF_LONG);
  // Only the addresses are compared: low was released above, and its slot now holds the new leaf.
  EXPECT_EQ(again, low);
  ZKPR_Parser::Release_tree(again);
  // This slot was already released through again; left in the list it would be released twice.
  pooled.erase(pooled.begin() + 3);
  for (zkpr_tree* t : pooled) ZKPR_Parser::Release_tree(t);
  ZKPR_Parser::Release_tree(extra);
  // An absolute count, so it also fails if an earlier test in the same process kept a pool slot.
  EXPECT_EQ(ZKPR_Parser::Pool_free(), 500);
}

TEST(TreeOps, NullTreesAndCopies) {
  ZKPR_Parser::Release_tree(nullptr);
  // A non-null start value, never dereferenced, shows that copying a null tree writes null to the
  // target.
  zkpr_tree* out = reinterpret_cast<zkpr_tree*>(1);
  ZKPR_Parser::Copy_tree(&out, nullptr);
  EXPECT_EQ(out, nullptr);

  zkpr_tree* root = nullptr;
  ZKPR_Parser::Build_node(&root, 3);
  root->type = 149;
  root->line = 4;
  root->column = 7;
  root->hash = 99;
  root->u.child[0] = String_leaf("abc");
  root->Child(1) = Double_leaf(2.5);
  root->Child(2) = Long_leaf(-3);
  ZKPR_Parser::Copy_tree(&out, root);
  ASSERT_NE(out, nullptr);
  // Three children would fit a pool slot, yet the copy and its leaves come from the heap.
  EXPECT_FALSE(ZKPR_Parser::In_pool(out));
  EXPECT_FALSE(ZKPR_Parser::In_pool(out->u.child[0]));
  EXPECT_NE(out->u.child[0]->u.s, root->u.child[0]->u.s);  // its own string
  EXPECT_EQ(Tree_text(out, true), "149('abc'@0:0 2.5d@0:0 -3@0:0)@4:7");
  EXPECT_EQ(out->hash, 99u);
  // The original goes first, so the text read next can come only from the copy's own nodes and
  // string.
  ZKPR_Parser::Release_tree(root);
  EXPECT_EQ(Tree_text(out), "149('abc' 2.5d -3)");
  ZKPR_Parser::Release_tree(out);
}

// Both children have type 7, so only a search that goes left first answers a.
TEST(TreeOps, FindOpcodeIsDepthFirstPreOrder) {
  zkpr_tree* root = nullptr;
  zkpr_tree* a = nullptr;
  zkpr_tree* b = nullptr;
  ZKPR_Parser::Build_node(&root, 2);
  ZKPR_Parser::Build_node(&a, 1);
  ZKPR_Parser::Build_node(&b, 1);
  root->type = 2;
  a->type = 7;
  b->type = 7;
  a->u.child[0] = Long_leaf(1);
  b->u.child[0] = Long_leaf(2);
  root->u.child[0] = a;
  root->Child(1) = b;
  EXPECT_EQ(ZKPR_Parser::Find_opcode(root, 2), root);
  EXPECT_EQ(ZKPR_Parser::Find_opcode(root, 7), a);
  // Type 0 matches leaves: the search passes root (2) and a (7) and stops at the leaf below a.
  EXPECT_EQ(ZKPR_Parser::Find_opcode(root, 0), a->u.child[0]);
  EXPECT_EQ(ZKPR_Parser::Find_opcode(root, 8), nullptr);
  EXPECT_EQ(ZKPR_Parser::Find_opcode(a->u.child[0], 7), nullptr);
  ZKPR_Parser::Release_tree(root);
}

TEST(TreeOps, GetLeafConversions) {
  struct Case {
    zkpr_tree* leaf;
    const char* text;
    long as_long;
    double as_double;
  };
  // Doubles become text with two decimals, and conversion to long cuts toward zero, so -2.9 gives
  // -2, not -3.
  Case cases[] = {
      {Double_leaf(2.9), "2.90", 2, 2.9},
      {Double_leaf(-2.9), "-2.90", -2, -2.9},
      {Double_leaf(3), "3.00", 3, 3.0},
      {Long_leaf(7), "7", 7, 7.0},
      {String_leaf("12.75"), "12.75", 12, 12.75},
      {String_leaf(""), "", 0, 0.0},
  };
  for (Case& c : cases) {
    // Junk start values show that each conversion writes its result, even when that is empty or 0.
    std::string s = "junk";
    long l = 99;
    double d = 99;
    ZKPR_Parser::Get_leaf(c.leaf, s);
    ZKPR_Parser::Get_leaf(c.leaf, &l);
    ZKPR_Parser::Get_leaf(c.leaf, &d);
    EXPECT_EQ(s, c.text);
    EXPECT_EQ(l, c.as_long) << c.text;
    EXPECT_DOUBLE_EQ(d, c.as_double) << c.text;
    ZKPR_Parser::Release_tree(c.leaf);
  }
  // A node that is not a leaf converts to empty text and zeros, and its child's 4 is not used.
  zkpr_tree* node = nullptr;
  ZKPR_Parser::Build_node(&node, 1);
  node->type = 5;
  node->u.child[0] = Long_leaf(4);
  std::string s = "junk";
  long l = 99;
  double d = 99;
  ZKPR_Parser::Get_leaf(node, s);
  ZKPR_Parser::Get_leaf(node, &l);
  ZKPR_Parser::Get_leaf(node, &d);
  EXPECT_EQ(s, "");
  EXPECT_EQ(l, 0);
  EXPECT_EQ(d, 0.0);
  ZKPR_Parser::Release_tree(node);
}

TEST(TreeOps, AStringLeafAlwaysHoldsAString) {
  zkpr_tree* t = nullptr;
  ZKPR_Parser::Build_leaf(&t, ZKPR_LEAF_STRING);
  ASSERT_NE(t->u.s, nullptr);
  EXPECT_EQ(*t->u.s, "");
  EXPECT_EQ(t->type, 0);
  ZKPR_Parser::Release_tree(t);
}

}  // namespace
