#include <gtest/gtest.h>

#include "yuq/yuqdatasetole.h"
#include "yuq/yuqtreecontext.h"

namespace {

using Strings = std::vector<std::string>;

// root, node, tablespace folder, tablespace.
YuqTreeContext Tablespace() {
  YuqTreeContext c;
  c.AddNodeInfo("Root", "Network", 0, "");
  c.AddNodeInfo("NODE", "host1", 1, "");
  c.AddNodeInfo("Tablespaces", "Tablespaces", 0, "U%");
  c.AddNodeInfo("Tablespace", "USERS", 0, "");
  return c;
}

TEST(TreeContext, TextFormIsExact) {
  YuqTreeContext empty;
  EXPECT_EQ(empty.GetContextString(), "[\t]");
  YuqTreeContext one;
  one.AddNodeInfo("NODE", "host1", 1, "");
  EXPECT_EQ(one.GetContextString(), "1\tNODE\thost1\t\n[\t]");
  YuqTreeContext c = Tablespace();
  c.AddMultiSelectName("TEMP");
  c.AddMultiSelectName("");
  EXPECT_EQ(c.GetContextString(),
            "0\tRoot\tNetwork\t\n1\tNODE\thost1\t\n0\tTablespaces\tTablespaces\tU%\n0\tTablespace\tUSERS\t\n"
            "[\tTEMP\t\t]");
}

void ExpectSame(const YuqTreeContext& a, const YuqTreeContext& b) {
  ASSERT_EQ(a.GetSize(), b.GetSize());
  for (int i = 0; i < a.GetSize(); ++i) {
    EXPECT_EQ(a.GetInternalName(i), b.GetInternalName(i)) << i;
    EXPECT_EQ(a.GetDisplayName(i), b.GetDisplayName(i)) << i;
    EXPECT_EQ(a.GetFilter(i), b.GetFilter(i)) << i;
    EXPECT_EQ(a.IsService(i), b.IsService(i)) << i;
  }
  ASSERT_EQ(a.GetNumSubContext(), b.GetNumSubContext());
  for (int k = 1; k < a.GetNumSubContext(); ++k) EXPECT_EQ(a.GetDisplayName(-1, k), b.GetDisplayName(-1, k)) << k;
}

TEST(TreeContext, TextFormRoundTrips) {
  const std::string odd[] = {"tab\there", "line\nfeed", "both\t\n", "]leading", "[leading", "esc\x1B" "t", "zero",
                             std::string("nul\0in", 6), "", "trailing]", "\x1B", "C:\\temp\\x"};
  YuqTreeContext c;
  for (const std::string& s : odd) c.AddNodeInfo(s, s + "d", 2, s + "f");
  for (const std::string& s : odd) c.AddMultiSelectName(s);
  YuqTreeContext back;
  back.AddNodeInfo("stale", "stale", 0, "");
  back.InitFromString(c.GetContextString());
  ExpectSame(back, c);
  // Names without separators keep the plain form.
  YuqTreeContext plain;
  plain.AddNodeInfo("NODE", "C:\\db [x]", 1, "A%");
  plain.AddMultiSelectName("b]");
  EXPECT_EQ(plain.GetContextString(), "1\tNODE\tC:\\db [x]\tA%\n[\tb]\t]");
}

TEST(TreeContext, ReadingTruncatedAndOddTexts) {
  struct Case {
    std::string text;
    int size;
    int subContexts;
  } cases[] = {
      {"[\t]", 0, 1},
      {"", 0, 1},
      {"1\tNODE\thost1\t\n[\t]", 1, 1},
      {"1\tNODE\thost1", 0, 1},            // ends inside an entry: dropped
      {"1\tNODE\thost1\t\n0\tX", 1, 1},    // the second entry is dropped
      {"1\tNODE\thost1\t\n[\ta\tb", 1, 3}, // no closing bracket: names up to the end
      {"[\ta\t]\tb\t", 0, 2},              // nothing after the bracket
      {"[", 0, 1},
  };
  for (const Case& c : cases) {
    YuqTreeContext t;
    t.InitFromString(c.text);
    EXPECT_EQ(t.GetSize(), c.size) << c.text;
    EXPECT_EQ(t.GetNumSubContext(), c.subContexts) << c.text;
  }
  YuqTreeContext t;
  t.InitFromString("1\tNODE\thost1\t\n[\t]");
  EXPECT_EQ(t.GetInternalName(0), "NODE");
  EXPECT_EQ(t.GetDisplayName(0), "host1");
  EXPECT_EQ(t.GetFilter(0), "");
  EXPECT_EQ(t.IsService(0), 1u);
}

TEST(TreeContext, VariantFormIsAOneCellDataSet) {
  YuqTreeContext c = Tablespace();
  c.AddMultiSelectName("TEMP");
  VARIANT v;
  c.VariantInit(&v);
  YuqDataSetOLE cell;
  ASSERT_TRUE(cell.SetVariant(v));
  EXPECT_EQ(cell.NumRows(), 1u);
  EXPECT_EQ(cell.NumCols(), 1u);
  CString text;
  ASSERT_TRUE(cell.GetItem(0, 0, &text));
  EXPECT_EQ(text, c.GetContextString());
  YuqTreeContext back;
  back.InitFromVariant(v);
  ExpectSame(back, c);
  // Sub-context 1 names the selected sibling and drops the names.
  YuqTreeContext sub;
  EXPECT_TRUE(sub.InitFromVariant(v, 1));
  EXPECT_EQ(sub.GetDisplayName(-1), "TEMP");
  EXPECT_EQ(sub.GetNumSubContext(), 1);
  EXPECT_TRUE(sub.InitFromVariant(v, 0));
  EXPECT_EQ(sub.GetDisplayName(-1), "USERS");
  EXPECT_FALSE(sub.InitFromVariant(v, 2));
  EXPECT_EQ(sub.GetNumSubContext(), 2);  // holds what was read
  VariantClear(&v);

  VARIANT notASet;
  VariantInit(&notASet);
  notASet.vt = VT_I4;
  back.InitFromVariant(notASet);
  EXPECT_TRUE(back.IsEmpty());
  YuqTreeContext::VariantInit(&v, "0\tA\tB\t\n[\t]");
  back.InitFromVariant(v);
  EXPECT_EQ(back.GetDisplayName(0), "B");
  VariantClear(&v);
}

TEST(TreeContext, ParentSearches) {
  YuqTreeContext c = Tablespace();
  EXPECT_EQ(c.GetParentNode(), "host1");
  int i = 0;
  EXPECT_EQ(c.GetParentOfType("NODE", &i, FALSE), "host1");
  EXPECT_EQ(i, -3);
  i = -1;
  EXPECT_EQ(c.GetParentOfType("Tablespace", &i, TRUE), "Tablespaces");  // from the parent, by prefix
  EXPECT_EQ(i, -2);
  i = 0;
  EXPECT_EQ(c.GetParentOfType("Tablespace", &i, FALSE), "USERS");  // no index: the node itself first
  i = 1;
  EXPECT_EQ(c.GetParentOfType("Tablespace", &i, FALSE), "USERS");  // a positive start walks down
  EXPECT_EQ(i, 3);
  i = 0;
  EXPECT_EQ(c.GetParentOfType("Missing", &i, FALSE), "");
  EXPECT_EQ(i, -5);

  EXPECT_TRUE(c.GetParentInstance(&i, -1));  // parent "Tablespaces" ends in s; "NODE" does not
  EXPECT_EQ(i, -3);
  EXPECT_TRUE(c.GetParentInstance(&i, 0));  // downwards from 1: "NODE"
  EXPECT_EQ(i, 1);
  YuqTreeContext folders;
  folders.AddNodeInfo("Nodes", "Nodes", 0, "");
  folders.AddNodeInfo("Databases", "Databases", 0, "");
  EXPECT_FALSE(folders.GetParentInstance(&i, 0));
  EXPECT_FALSE(folders.GetParentInstance(&i, -1));

  YuqTreeContext g;
  g.AddNodeInfo("NODE", "host1", 1, "");
  g.AddNodeInfo("GroupTypeDatabase", "Production", 0, "");
  g.AddNodeInfo("Databases", "Databases", 0, "");
  g.AddNodeInfo("Database", "DEMO", 1, "");
  CString type;
  EXPECT_EQ(g.GetParentGroupType(&type, &i), "Production");
  EXPECT_EQ(type, "Database");
  EXPECT_EQ(i, -3);
  EXPECT_EQ(c.GetParentGroupType(&type, &i), "");
  EXPECT_EQ(type, "");
  CString name = "GroupTypeNode";
  EXPECT_TRUE(YuqTreeContext::GetGroupTypeType(&name));
  EXPECT_EQ(name, "Node");
  EXPECT_FALSE(YuqTreeContext::GetGroupTypeType(&name));
  EXPECT_EQ(name, "Node");

  EXPECT_EQ(g.GetTopServiceDepth(), 0);
  EXPECT_EQ(g.GetNextServiceDepth(0), 3);
  EXPECT_EQ(g.GetNextServiceDepth(3), -1);
}

TEST(TreeContext, Relationships) {
  YuqTreeContext parent;
  parent.AddNodeInfo("Root", "Network", 0, "");
  parent.AddNodeInfo("NODE", "host1", 1, "");
  YuqTreeContext child = parent;
  child.AddNodeInfo("Databases", "Databases", 0, "");
  YuqTreeContext other;
  other.AddNodeInfo("Root", "Network", 0, "");
  other.AddNodeInfo("NODE", "host2", 1, "");
  other.AddNodeInfo("Databases", "Databases", 0, "");
  YuqTreeContext wildcard;
  wildcard.AddNodeInfo("", "", 0, "");
  wildcard.AddNodeInfo("NODE", "", 0, "");
  YuqTreeContext empty;
  struct Case {
    const YuqTreeContext* self;
    const YuqTreeContext* other;
    int rel;
  } cases[] = {
      {&parent, &child, 1}, {&parent, &parent, 0}, {&parent, &other, -1}, {&child, &parent, -1},
      {&wildcard, &other, 1}, {&empty, &child, 1}, {&empty, &empty, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.self->GetRelationship(*c.other), c.rel);
}

TEST(TreeContext, SizesSubContextsAndPositions) {
  YuqTreeContext c = Tablespace();
  c.AddMultiSelectName("b");
  c.AddMultiSelectName("c");
  c.SetSize(4);
  EXPECT_EQ(c.GetNumSubContext(), 3);  // same size: names kept
  EXPECT_EQ(c.GetDisplayName(-1, 1), "b");
  EXPECT_EQ(c.GetDisplayName(-1, 3), "");
  YuqTreeContext copy;
  copy.CopyContext(c);
  EXPECT_TRUE(copy.ShiftSubContext());
  EXPECT_EQ(copy.GetDisplayName(-1), "c");
  EXPECT_TRUE(copy.ShiftSubContext());
  EXPECT_EQ(copy.GetDisplayName(-1), "b");
  EXPECT_FALSE(copy.ShiftSubContext());
  EXPECT_EQ(c.GetDisplayName(-1), "USERS");  // the copy is independent

  EXPECT_EQ(c.GetDisplayName(-2), "Tablespaces");
  EXPECT_EQ(c.GetDisplayName(-4), "Network");
  EXPECT_EQ(c.GetDisplayName(-5), "");
  EXPECT_EQ(c.GetInternalName(4), "");
  EXPECT_EQ(c.IsService(-3), 1u);
  EXPECT_EQ(c.IsService(9), 0u);
  c.SetSize(5);
  EXPECT_EQ(c.GetNumSubContext(), 1);
  EXPECT_EQ(c.GetInternalName(4), "");
  c.PopNodeInfo();
  c.PopNodeInfo();
  EXPECT_EQ(c.GetSize(), 3);
  c.Empty();
  EXPECT_TRUE(c.IsEmpty());
  c.PopNodeInfo();
  EXPECT_EQ(c.GetSize(), 0);
}

}  // namespace
