// The index's general page and its storage pages, driven through the
// console's schema-manager host on a fresh DEMO server.
#include "qvos/qvosixpg.h"

#include <gtest/gtest.h>

#include "pagehost.h"
#include "qvos/qvosautocalcpage.h"
#include "qvos/qvosclpg.h"
#include "qvos/qvosixst.h"

namespace {

using plat::ui::ModalTarget;
using G = QvosIXGeneralPage;

// An index whose partitioning page is a stand-in of the test's own.
class SheetIndex : public QvosIndex {
 public:
  // Advanced mode is on from construction, because without it an index reports a single page, the
  // general one, and the storage pages these tests need would be absent from the sheet.
  SheetIndex() { SetAdvMode(TRUE); }
  QvoPropertyPage* GetPageAt(int index) override {
    // The page count decides what slot 1 means. With four pages it is the partitioning page,
    // replaced here by a bare page of template 9375; with three pages slot 1 is the storage page
    // and must come from the base class.
    if (index == 1 && GetNumPages() == 4) return new QvoPropertyPage(9375);
    return QvosIndex::GetPageAt(index);
  }
};

class IndexPages : public PageHostTest {
 protected:
  // Replaces the factory of kind 41, so it has to run before New or Open creates the index; an
  // object made earlier would keep its class and its simple mode.
  void Advanced() {
    host_->RegisterKind(41, [] { return std::unique_ptr<QvoSessObject>(new SheetIndex); });
  }
  static V Keys(QvosIndex& x) {
    V out;
    // GetNext returns the column at pos and moves pos on, leaving it null after the last one. An
    // index without key columns therefore yields an empty vector.
    for (POSITION pos = x.GetIndColumns().GetHeadPosition(); pos;) out.push_back(x.GetIndColumns().GetNext(pos).str());
    return out;
  }
  // Every grid row as name:position.
  static V Grid(G& p) {
    V out;
    CMmtx& g = p.GetGrid();
    for (long r = 0; r < g.GetRowCount(); ++r)
      out.push_back(g.GetCellText(G::kColumnName, r).str() + ":" + g.GetCellText(G::kPosition, r).str());
    return out;
  }
  // Searches by the exact column name, so tests don't depend on the order in which the grid lists
  // the columns. Row 0 is a valid hit; -1 means the name is absent.
  static long RowOf(G& p, const char* name) {
    CMmtx& g = p.GetGrid();
    for (long r = 0; r < g.GetRowCount(); ++r)
      if (g.GetCellText(G::kColumnName, r) == name) return r;
    return -1;
  }
  // Select takes an entry's index, so the text is looked up first. The function returns void
  // because ASSERT_GE needs that; a failed lookup leaves this helper but not the test that called
  // it.
  static void Choose(ModalTarget& m, CWnd* page, int id, const char* text) {
    const int at = IndexOf(page, id, text);
    ASSERT_GE(at, 0) << text;
    m.Select(id, at);
  }
};

TEST_F(IndexPages, ANewIndexGetsItsKeyOrderAndIsCreated) {
  auto* x = New<QvosIndex>(41, "SALES");
  ASSERT_NE(x, nullptr);
  const int answer = WithSheet(
      x, IDD_IX_GENERAL,
      [&](ModalTarget& m) {
        auto* p = Page<G>(x, 0, m);
        // An ASSERT inside the lambda returns from the lambda alone, so the checks after WithSheet
        // still run when one of these fails.
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(m.GetText(IDC_IX_SCHEMA), "SALES");
        EXPECT_EQ(m.GetText(IDC_IX_BASESCHEMA), "SALES");
        EXPECT_EQ(m.GetText(IDC_IX_BASE_LABEL), Msg(1701));
        EXPECT_EQ(m.GetCheck(IDC_IX_ONTABLE), BST_CHECKED);
        EXPECT_EQ(p->GetGrid().GetColumnHeading(G::kColumnName), Msg(3540));
        EXPECT_EQ(p->GetGrid().GetColumnHeading(G::kPosition), Msg(3541));
        m.SetText(IDC_IX_NAME, "ORDERS_IX3");
        Choose(m, p, IDC_IX_BASE, "ORDERS");
        EXPECT_EQ(x->GetTabClus(), "ORDERS");
        ASSERT_GE(p->GetGrid().GetRowCount(), 3);
        // Not partitioned: GLOBAL only.
        EXPECT_EQ(Items(p, IDC_IX_KIND), V{"GLOBAL"});
        const long a = RowOf(*p, "ORDER_ID"), b = RowOf(*p, "CUSTOMER_ID"), c = RowOf(*p, "ORDER_DATE");
        ASSERT_GE(a, 0);
        ASSERT_GE(b, 0);
        ASSERT_GE(c, 0);
        // The clicks go to two different grid columns on purpose: the name cell and the position
        // cell both add a column to the key. The key order follows the clicks, not the rows,
        // giving ORDER_DATE 1, ORDER_ID 2, CUSTOMER_ID 3.
        p->GetGrid().plat_Click(G::kColumnName, c);
        p->GetGrid().plat_Click(G::kPosition, a);
        p->GetGrid().plat_Click(G::kColumnName, b);
        EXPECT_EQ(Keys(*x), (V{"ORDER_DATE", "ORDER_ID", "CUSTOMER_ID"}));
        EXPECT_EQ(p->GetGrid().GetCellText(G::kPosition, c), "1");
        EXPECT_EQ(p->GetGrid().GetCellText(G::kPosition, a), "2");
        EXPECT_EQ(p->GetGrid().GetCellText(G::kPosition, b), "3");
        // Removing the second renumbers the third.
        p->GetGrid().plat_Click(G::kColumnName, a);
        EXPECT_EQ(Keys(*x), (V{"ORDER_DATE", "CUSTOMER_ID"}));
        EXPECT_EQ(p->GetGrid().GetCellText(G::kPosition, a), "");
        EXPECT_EQ(p->GetGrid().GetCellText(G::kPosition, c), "1");
        EXPECT_EQ(p->GetGrid().GetCellText(G::kPosition, b), "2");
        // The row item carries the key position as a number next to the displayed text. For
        // CUSTOMER_ID it has gone from 3 to 2 with the removal of ORDER_ID.
        EXPECT_EQ(p->GetGrid().GetRowItem(b), 2);
        // Unique and bitmap exclude each other.
        m.Press(IDC_IX_UNIQUE);
        EXPECT_EQ(x->GetUnique(), 1);
        // The DEMO server has bitmap indexes.
        ASSERT_TRUE(ses_.IsOptionSupported(4));
        EXPECT_TRUE(Visible(p, IDC_IX_BITMAP));
        {
          m.Press(IDC_IX_BITMAP);
          // The index object is updated by the press itself, before OK. Both the stored flag and
          // the other check box have to change, or the page and the object would disagree.
          EXPECT_EQ(x->GetBitmap(), 1);
          EXPECT_EQ(x->GetUnique(), 0);
          EXPECT_EQ(m.GetCheck(IDC_IX_UNIQUE), BST_UNCHECKED);
          m.Press(IDC_IX_UNIQUE);
          EXPECT_EQ(x->GetUnique(), 1);
          EXPECT_EQ(x->GetBitmap(), 0);
          EXPECT_EQ(m.GetCheck(IDC_IX_BITMAP), BST_UNCHECKED);
        }
        // The tablespace, and "<Default>" for none.
        Choose(m, p, IDC_IX_TABLESPACE, "USERS");
        EXPECT_EQ(x->GetTablespace(), "USERS");
        m.Select(IDC_IX_TABLESPACE, 0);
        EXPECT_EQ(x->GetTablespace(), "");
        // The tablespace is chosen again after the test of entry 0, so that the statement checked
        // below has a TABLESPACE clause.
        Choose(m, p, IDC_IX_TABLESPACE, "USERS");
      },
      IDOK);
  EXPECT_EQ(answer, IDOK);
  ASSERT_EQ(Statements().size(), 1u);
  // rfind with start 0 can match at the beginning only, so this is a prefix test and whatever
  // follows the tablespace is left open. UNIQUE comes from the last press of that box, and
  // ORDER_ID is missing because it was clicked out of the key.
  EXPECT_EQ(Statements()[0].rfind("CREATE UNIQUE INDEX \"SALES\".\"ORDERS_IX3\" ON \"SALES\".\"ORDERS\" "
                                  "(\"ORDER_DATE\", \"CUSTOMER_ID\")  TABLESPACE \"USERS\"",
                                  0),
            0u)
      << Statements()[0];
  // Reads the key back from the server's dictionary, which proves that the statement was executed
  // and not merely logged. The helper ends each value with a semicolon.
  EXPECT_EQ(Dictionary("GetIndColumns", {"SALES", "ORDERS_IX3", "SALES", "ORDERS"}), "ORDER_DATE;CUSTOMER_ID;");
}

TEST_F(IndexPages, APartitionedBaseTableOffersLocalAndTheKindIsStored) {
  auto* x = New<QvosIndex>(41, "SALES");
  ASSERT_NE(x, nullptr);
  WithSheet(x, IDD_IX_GENERAL, [&](ModalTarget& m) {
    auto* p = Page<G>(x, 0, m);
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(ses_.IsOptionSupported(0));
    EXPECT_TRUE(Enabled(p, IDC_IX_KIND));
    Choose(m, p, IDC_IX_BASE, "ORDER_HISTORY");
    EXPECT_EQ(Items(p, IDC_IX_KIND), (V{"GLOBAL", "LOCAL"}));
    m.Select(IDC_IX_KIND, 1);
    EXPECT_EQ(x->GetIndexType(), "LOCAL");
    m.Select(IDC_IX_KIND, 0);
    EXPECT_EQ(x->GetIndexType(), "GLOBAL");
    // Going back to the unpartitioned table must rebuild the list; a LOCAL entry left over from
    // ORDER_HISTORY would offer a kind that ORDERS cannot have.
    Choose(m, p, IDC_IX_BASE, "ORDERS");
    EXPECT_EQ(Items(p, IDC_IX_KIND), V{"GLOBAL"});
  });
}

TEST_F(IndexPages, AnExistingIndexIsShownAndClicksChangeNothing) {
  auto* x = Open<QvosIndex>(41, "SALES.ORDERS_PK");
  ASSERT_NE(x, nullptr);
  // The key is copied before the sheet opens, as the reference for the comparison after the click.
  // It must not be empty, since keys[0] is used below.
  const V keys = Keys(*x);
  ASSERT_FALSE(keys.empty());
  WithSheet(x, IDD_IX_GENERAL, [&](ModalTarget& m) {
    auto* p = Page<G>(x, 0, m);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(m.GetText(IDC_IX_NAME), "ORDERS_PK");
    EXPECT_EQ(m.GetText(IDC_IX_BASE), "ORDERS");
    for (int id : {IDC_IX_NAME, IDC_IX_SCHEMA, IDC_IX_ONTABLE, IDC_IX_ONCLUSTER, IDC_IX_BASESCHEMA, IDC_IX_BASE,
                   IDC_IX_UNIQUE, IDC_IX_SORT, IDC_IX_RECOVERABLE, IDC_IX_TABLESPACE})
      EXPECT_FALSE(Enabled(p, id)) << id;
    const long first = RowOf(*p, keys[0].c_str());
    ASSERT_GE(first, 0);
    EXPECT_EQ(p->GetGrid().GetCellText(G::kPosition, first), "1");
    // On a new index this click would take the column out of the key. Here the key, the position
    // shown and the modified flag must all stay as they were.
    p->GetGrid().plat_Click(G::kColumnName, first);
    EXPECT_EQ(Keys(*x), keys);
    EXPECT_EQ(p->GetGrid().GetCellText(G::kPosition, first), "1");
    EXPECT_FALSE(x->IsModified());
  });
}

TEST_F(IndexPages, AnIndexOnAClusterListsClustersAndTakesNoColumns) {
  auto* x = New<QvosIndex>(41, "SALES");
  ASSERT_NE(x, nullptr);
  WithSheet(x, IDD_IX_GENERAL, [&](ModalTarget& m) {
    auto* p = Page<G>(x, 0, m);
    ASSERT_NE(p, nullptr);
    m.Press(IDC_IX_ONCLUSTER);
    EXPECT_EQ(x->GetOnTable(), 0);
    EXPECT_EQ(m.GetText(IDC_IX_BASE_LABEL), Msg(1700));
    EXPECT_EQ(Items(p, IDC_IX_BASE), (V{"CUSTOMER_CLU", "REGION_HASH"}));
    // No cluster was picked by the test: switching to clusters fills the list and takes its first
    // entry as the base.
    EXPECT_EQ(x->GetTabClus(), "CUSTOMER_CLU");
    // A row must exist, or the click on row 0 would prove nothing about columns being refused for
    // a cluster index.
    ASSERT_GT(p->GetGrid().GetRowCount(), 0);
    p->GetGrid().plat_Click(G::kColumnName, 0);
    EXPECT_TRUE(Keys(*x).empty());
    // A schema without tables: an empty entry and no base name.
    Choose(m, p, IDC_IX_BASESCHEMA, "SYSTEM");
    m.Press(IDC_IX_ONTABLE);
    EXPECT_EQ(x->GetOnTable(), 1);
  });
}

TEST_F(IndexPages, TheStoragePageSwitchesBetweenManualAndAutomaticStorage) {
  Advanced();
  auto* x = New<QvosIndex>(41, "SALES");
  ASSERT_NE(x, nullptr);
  // A partitioning page in slot 1 pushes the storage page from 1 to 2, so its index is derived
  // from the page count.
  const int storage = x->GetNumPages() == 4 ? 2 : 1;
  WithSheet(x, IDD_IX_GENERAL, [&](ModalTarget& m) {
    auto* s = Page<QvosIXStoragePage>(x, storage, m);
    ASSERT_NE(s, nullptr);
    // PCTUSED does not apply to an index, so it is checked to be hidden in manual mode, in
    // automatic mode and after the switch back.
    EXPECT_FALSE(Visible(s, IDC_ST_PCTUSED));
    EXPECT_EQ(m.GetCheck(IDC_ST_MANUAL), BST_CHECKED);
    EXPECT_TRUE(Enabled(s, IDC_ST_INITIAL));
    // A key column the estimate cannot size: automatic storage is refused.
    auto* g = Page<G>(x, 0, m);
    ASSERT_NE(g, nullptr);
    Choose(m, g, IDC_IX_BASE, "ORDERS");
    g->GetGrid().plat_Click(G::kColumnName, RowOf(*g, "NOTES"));
    s = Page<QvosIXStoragePage>(x, storage, m);
    // The message box is modal and comes up inside Press, so its answer has to be queued before
    // the button is pressed.
    responder().ExpectMessage(3471).Answer(IDOK);
    m.Press(IDC_ST_AUTOMATIC);
    EXPECT_EQ(x->GetAutoCalc(), 0);
    // After the refusal the radio buttons must be put back as well as the flag, because the press
    // had already moved the selection to automatic.
    EXPECT_EQ(m.GetCheck(IDC_ST_MANUAL), BST_CHECKED);
    EXPECT_EQ(m.GetCheck(IDC_ST_AUTOMATIC), BST_UNCHECKED);
    EXPECT_TRUE(Visible(s, IDC_ST_INITIAL));
    // With a key column of a sized type it switches.
    g = Page<G>(x, 0, m);
    // The second click on NOTES removes it from the key. ORDER_DATE alone remains, and the
    // estimate can size that.
    g->GetGrid().plat_Click(G::kColumnName, RowOf(*g, "NOTES"));
    g->GetGrid().plat_Click(G::kColumnName, RowOf(*g, "ORDER_DATE"));
    s = Page<QvosIXStoragePage>(x, storage, m);
    m.Press(IDC_ST_AUTOMATIC);
    EXPECT_EQ(x->GetAutoCalc(), 1);
    EXPECT_FALSE(Visible(s, IDC_ST_INITIAL));
    EXPECT_TRUE(Visible(s, IDC_ST_ROWS));
    EXPECT_FALSE(Visible(s, IDC_ST_PCTUSED));
    CString text;
    s->GetDlgItemText(IDC_AI_TABLETEXT1, text);
    CString start;
    start.LoadString(42651);
    EXPECT_EQ(text.str(), start.str() + "SALES.ORDERS");
    // The lambda is called on the spot to load string 42658, so the default time unit is compared
    // with the resource text rather than a literal.
    EXPECT_EQ(m.GetText(IDC_ST_TIMEUNIT), [] {
      CString u;
      u.LoadString(42658);
      return u.str();
    }());
    // The low choice stores 5 and disables the HIGH control. EST then stores 40, and HIGH pressed
    // after it brings the value to 5 again, so the last check shows a real change from 40.
    m.Press(IDC_AI_PCTFREE_LOW);
    EXPECT_EQ(x->GetEstimatedPctFree(), "5");
    EXPECT_FALSE(Enabled(s, IDC_AI_PCTFREE_HIGH));
    m.Press(IDC_AI_PCTFREE_EST);
    EXPECT_EQ(x->GetEstimatedPctFree(), "40");
    m.Press(IDC_AI_PCTFREE_HIGH);
    EXPECT_EQ(x->GetEstimatedPctFree(), "5");
    // Back to manual storage.
    m.Press(IDC_ST_MANUAL);
    EXPECT_EQ(x->GetAutoCalc(), 0);
    EXPECT_TRUE(Visible(s, IDC_ST_INITIAL));
    EXPECT_FALSE(Visible(s, IDC_ST_ROWS));
    EXPECT_FALSE(Visible(s, IDC_ST_PCTUSED));
  });
}

TEST_F(IndexPages, AnExistingIndexKeepsItsFirstExtentAndWarnsBeforeAutomaticStorage) {
  Advanced();
  auto* x = Open<QvosIndex>(41, "SALES.ORDERS_PK");
  ASSERT_NE(x, nullptr);
  // An existing index has no partitioning page even in advanced mode. That fixes the storage page
  // at 1 and the advanced storage page at 2 below.
  ASSERT_EQ(x->GetNumPages(), 3);
  WithSheet(x, IDD_IX_GENERAL, [&](ModalTarget& m) {
    auto* s = Page<QvosIXStoragePage>(x, 1, m);
    ASSERT_NE(s, nullptr);
    for (int id : {IDC_ST_INITIAL, IDC_ST_MINEXTENTS, IDC_ST_FREELISTS, IDC_ST_FLGROUPS})
      EXPECT_FALSE(Enabled(s, id)) << id;
    for (int id : {IDC_ST_NEXT, IDC_ST_PCTINCREASE, IDC_ST_PCTFREE, IDC_ST_INITRANS, IDC_ST_MAXTRANS})
      EXPECT_TRUE(Enabled(s, id)) << id;
    // The nested dialog runs inside the press of IDC_ST_ADVANCED, so its whole script is queued
    // first. In it, d is the dialog while m remains the sheet underneath.
    responder()
        .ExpectDialog(IDD_STORAGE_ADVANCED)
        .Call([&](ModalTarget& d) {
          EXPECT_TRUE(d.Window()->GetDlgItem(IDC_ST_INITRANS)->IsWindowEnabled());
          EXPECT_FALSE(d.Window()->GetDlgItem(IDC_ST_FREELISTS)->IsWindowEnabled());
          EXPECT_FALSE(d.Window()->GetDlgItem(IDC_ST_PCTUSED)->IsWindowVisible());
          d.SetText(IDC_ST_INITRANS, "6");
        })
        .Press(IDOK);
    m.Press(IDC_ST_ADVANCED);
    EXPECT_EQ(x->GetIniTrans(), "6");
    // Message 5026 is a warning: once it is answered the switch goes ahead. That differs from
    // 3471, after which the page stays in manual mode.
    responder().ExpectMessage(5026).Answer(IDOK);
    m.Press(IDC_ST_AUTOMATIC);
    EXPECT_EQ(x->GetAutoCalc(), 1);
    EXPECT_FALSE(Enabled(s, IDC_ST_ROWS));
    auto* a = Page<QvosIXAdvStoragePage>(x, 2, m);
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(Enabled(a, IDC_AS_PARALLEL));
  });
}

TEST_F(IndexPages, HostileIndexNamesTypedIntoThePage) {
  // Each pair is the text typed and the name stored, with an empty second part for a refusal.
  // Unquoted input is folded to upper case, so a b becomes A B, while quoted input keeps its case.
  // An inner double quote, a line break and 31 letters are refused.
  const std::vector<HostileName> names = {
      {"O'Brien", "O'BRIEN"}, {"\"O'Brien\"", "O'Brien"}, {"\"say \"\"hi\"\"\"", ""}, {"\"a;b\"", "a;b"},
      {"\"two\nlines\"", ""}, {std::string(31, 'N'), ""}, {"select", "SELECT"},       {"a b", "A B"}};
  for (const HostileName& n : names) {
    // The log is emptied on each turn so that a refused name can be checked against an empty list,
    // whatever the names before it created.
    plat::srv::ClearStatementLog();
    auto* x = New<QvosIndex>(41, "SALES");
    ASSERT_NE(x, nullptr);
    auto& sheet = responder()
                      .ExpectSheet(IDD_IX_GENERAL)
                      .Call([&](ModalTarget& m) {
                        auto* p = Page<G>(x, 0, m);
                        m.SetText(IDC_IX_NAME, n.typed);
                        Choose(m, p, IDC_IX_BASE, "ORDERS");
                        p->GetGrid().plat_Click(G::kColumnName, RowOf(*p, "ORDER_DATE"));
                      })
                      .Press(IDOK);
    // A refused name keeps the sheet open after OK. The message needs an answer, and a second
    // press, Cancel, is added to the same script to close the sheet.
    if (n.stored.empty()) {
      responder().ExpectMessage(1000).Answer(IDOK);
      sheet.Press(IDCANCEL);
    }
    // Everything above has merely been queued; the sheet opens here and the script runs before
    // ShowSheet returns, while the captured x and n are still alive.
    host_->ShowSheet(x);
    if (n.stored.empty()) {
      EXPECT_TRUE(Statements().empty()) << n.typed;
      continue;
    }
    EXPECT_EQ(Dictionary("GetIndColumns", {"SALES", n.stored, "SALES", "ORDERS"}), "ORDER_DATE;") << n.typed;
  }
}

}  // namespace

namespace {

TEST_F(IndexPages, ThePageSetsOfClustersAndIndexes) {
  auto types = [](QvoSessObject& o) {
    std::vector<std::string> out;
    // The loop goes one past the last page on purpose: GetPageAt must return null there, which
    // shows as the closing dash. The unique_ptr frees each page that was made.
    for (int i = 0; i <= o.GetNumPages(); ++i) {
      std::unique_ptr<QvoPropertyPage> p(o.GetPageAt(i));
      // Null is tested first because every dynamic_cast of a null pointer fails too, and a missing
      // page would then be reported as other.
      out.push_back(!p                                             ? "-"
                    : dynamic_cast<QvosIXGeneralPage*>(p.get())    ? "IXGeneral"
                    : dynamic_cast<QvosIXStoragePage*>(p.get())    ? "IXStorage"
                    : dynamic_cast<QvosIXAdvStoragePage*>(p.get()) ? "IXAdvStorage"
                    : dynamic_cast<QvosCLGeneralPage*>(p.get())    ? "CLGeneral"
                    : dynamic_cast<QvosCLStoragePage*>(p.get())    ? "CLStorage"
                    : dynamic_cast<QvosCLAdvStoragePage*>(p.get()) ? "CLAdvStorage"
                                                                   : "other");
    }
    return out;
  };
  QvosCluster cluster;
  ASSERT_TRUE(cluster.Init("SALES.CUSTOMER_CLU", &ses_, 0).Succeeded());
  // The sheet asks only for the pages GetNumPages gives; a cluster's set does not change by mode.
  EXPECT_EQ(cluster.GetNumPages(), 1);
  cluster.SetAdvMode(TRUE);
  EXPECT_EQ(types(cluster), (V{"CLGeneral", "CLStorage", "CLAdvStorage", "-"}));
  QvosIndex existing;
  ASSERT_TRUE(existing.Init("SALES.ORDERS_PK", &ses_, 0).Succeeded());
  // In simple mode the count is 1, and slot 1 is already empty. For an index the mode changes what
  // GetPageAt returns, not just the count.
  EXPECT_EQ(types(existing), (V{"IXGeneral", "-"}));
  existing.SetAdvMode(TRUE);
  EXPECT_EQ(types(existing), (V{"IXGeneral", "IXStorage", "IXAdvStorage", "-"}));
  // A new index on a server with partitioning: the partitioning page comes second.
  QvosIndex fresh;
  fresh.SetCreating(TRUE);
  ASSERT_TRUE(fresh.Init("", &ses_, 0).Succeeded());
  fresh.SetAdvMode(TRUE);
  ASSERT_EQ(fresh.GetNumPages(), 4);
  // Four pages give five entries, 0 to 4, so set[4] is the empty slot past the end. The ASSERT on
  // the count above keeps these subscripts in range.
  const V set = types(fresh);
  EXPECT_EQ(set[0], "IXGeneral");
  EXPECT_EQ(set[2], "IXStorage");
  EXPECT_EQ(set[3], "IXAdvStorage");
  EXPECT_EQ(set[4], "-");
}

}  // namespace
