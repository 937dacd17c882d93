// The table cluster page, driven through the console's schema-manager host
// on a fresh DEMO server.
#include "qvos/qvostbcl.h"

#include <gtest/gtest.h>

#include "qvos/qvoscolumn.h"
#include "qvostablesheet.h"

namespace {

using plat::ui::ModalTarget;
using L = QvosTBClusterPage;

class TableClusterPage : public TableSheetTest {
 protected:
  static L* Cluster(QvosTable* t, ModalTarget& m) { return Page<L>(t, 2, m); }
  // Each mapped column as name:cluster column:index.
  static V Mapping(QvosTable* t) {
    // Unmapped columns are listed too. One that was never mapped has no key name and index -1, so
    // TEXT reads as "TEXT::-1".
    V out;
    for (POSITION pos = t->GetFirstColumnPos(); pos;) {
      QvosColumn* c = t->GetNextColumn(pos);
      out.push_back(c->GetColumnName().str() + ":" + c->GetClusterColumnName().str() + ":" +
                    std::to_string(c->GetClusterColumnIdx()));
    }
    return out;
  }
  // A row as "table column>key column". A key column that has no table column yet begins with ">",
  // as in ">REGION_NO".
  static V Rows(L& p) {
    CMmtx& g = p.GetGrid();
    V out;
    for (long r = 0; r < g.GetRowCount(); ++r)
      out.push_back(g.GetCellText(L::kTableColumn, r).str() + ">" + g.GetCellText(L::kKeyColumn, r).str());
    return out;
  }
};

// The steps share one table and build on each other: each expected mapping depends on what earlier
// steps left in both rows, so they cannot be reordered.
TEST_F(TableClusterPage, TheMappingGridSetsTheClusterIndexesAndYieldsTheClusterClause) {
  QvosTable* t = New("SALES");
  ASSERT_NE(t, nullptr);
  const int answer = WithSheet(
      t,
      [&](ModalTarget& m) {
        m.SetText(IDC_TB_NAME, "REGION_NOTES");
        TypeColumns(t, m, {"NO", "CODE", "TEXT"});
        L* p = Cluster(t, m);
        ASSERT_NE(p, nullptr);
        CMmtx& g = p->GetGrid();
        EXPECT_EQ(g.GetColumnHeading(L::kTableColumn), Msg(3555));
        EXPECT_EQ(g.GetColumnHeading(L::kKeyColumn), Msg(3512));
        // Entry 0 is a message text and not a cluster name; the schema's clusters follow it. Later
        // steps therefore look up their entry by name with IndexOf.
        EXPECT_EQ(Items(p, IDC_TBCL_CLUSTER), (V{Msg(3500), "CUSTOMER_CLU", "REGION_HASH"}));
        EXPECT_EQ(m.GetText(IDC_TBCL_CLUSTER), Msg(3500));
        EXPECT_EQ(g.GetRowCount(), 0);
        // Entry 0 again stores the empty cluster.
        m.Select(IDC_TBCL_CLUSTER, 0);
        EXPECT_EQ(t->GetCluster(), "");
        EXPECT_EQ(g.GetRowCount(), 0);
        // A cluster with two key columns: two rows, the key columns not editable.
        m.Select(IDC_TBCL_CLUSTER, IndexOf(p, IDC_TBCL_CLUSTER, "REGION_HASH"));
        EXPECT_EQ(t->GetCluster(), "REGION_HASH");
        EXPECT_EQ(Rows(*p), (V{">REGION_NO", ">REGION_CODE"}));
        EXPECT_FALSE(g.IsCellEditable(L::kKeyColumn, 0));
        EXPECT_EQ(g.GetRowIndicator(1), CMmtx::kRowMarked);
        // The choices are the columns typed on the general page, which is why TypeColumns runs
        // before the cluster page is opened.
        EXPECT_EQ(g.GetCellList(L::kTableColumn, 1), (std::vector<CString>{"NO", "CODE", "TEXT"}));
        ASSERT_TRUE(g.plat_TypeText(L::kTableColumn, 0, "NO"));
        ASSERT_TRUE(g.plat_TypeText(L::kTableColumn, 1, "CODE"));
        // The grid row gives the index: NO in row 0 gets 0 and CODE in row 1 gets 1.
        EXPECT_EQ(Mapping(t), (V{"NO:REGION_NO:0", "CODE:REGION_CODE:1", "TEXT::-1"}));
        EXPECT_EQ(t->ClusterClause(), " CLUSTER \"SALES\".\"REGION_HASH\" (\"NO\", \"CODE\")");
        // The same table column in both rows: mapped to the later row.
        ASSERT_TRUE(g.plat_TypeText(L::kTableColumn, 0, "CODE"));
        // NO lost its row to CODE, so its index falls to -1, but the name REGION_NO stays behind.
        // The index and not the name tells whether a column is mapped.
        EXPECT_EQ(Mapping(t), (V{"NO:REGION_NO:-1", "CODE:REGION_CODE:1", "TEXT::-1"}));
        // Clearing a row: the column that was mapped there loses its index, keeps its name.
        ASSERT_TRUE(g.plat_TypeText(L::kTableColumn, 1, ""));
        // Row 0 still holds CODE from the step before, so with row 1 empty CODE moves to REGION_NO
        // with index 0. Two columns now carry that key name, and only CODE has an index.
        EXPECT_EQ(Mapping(t), (V{"NO:REGION_NO:-1", "CODE:REGION_NO:0", "TEXT::-1"}));
        // A text that names no column maps nothing.
        ASSERT_TRUE(g.plat_TypeText(L::kTableColumn, 1, "NO SUCH"));
        EXPECT_EQ(Mapping(t), (V{"NO:REGION_NO:-1", "CODE:REGION_NO:0", "TEXT::-1"}));
        ASSERT_TRUE(g.plat_TypeText(L::kTableColumn, 1, "TEXT"));
        g.plat_EndEdit(L::kTableColumn, 1);
        EXPECT_EQ(g.GetGridSetting(82), 1);
        // The clause takes the mapped columns in index order, CODE at 0 and TEXT at 1. NO stays
        // out although it still carries a key name.
        EXPECT_EQ(t->ClusterClause(), " CLUSTER \"SALES\".\"REGION_HASH\" (\"CODE\", \"TEXT\")");
        // Another cluster forgets the mapping.
        m.Select(IDC_TBCL_CLUSTER, IndexOf(p, IDC_TBCL_CLUSTER, "CUSTOMER_CLU"));
        EXPECT_EQ(Rows(*p), V{">CUSTOMER_ID"});
        // A change of cluster clears the key names as well as the indexes, unlike the clearing of
        // a single row.
        EXPECT_EQ(Mapping(t), (V{"NO::-1", "CODE::-1", "TEXT::-1"}));
        ASSERT_TRUE(g.plat_TypeText(L::kTableColumn, 0, "NO"));
      },
      IDOK);
  EXPECT_EQ(answer, IDOK);
  // Only the last cluster and its one mapping reach the server. The cluster clause starts with its
  // own blank, hence the two blanks before CLUSTER.
  EXPECT_EQ(Statements(), V{"CREATE TABLE \"SALES\".\"REGION_NOTES\" (\"NO\" VARCHAR2(10) NULL, \"CODE\" VARCHAR2(10) "
                            "NULL, \"TEXT\" VARCHAR2(10) NULL)  CLUSTER \"SALES\".\"CUSTOMER_CLU\" (\"NO\")"});
}

TEST_F(TableClusterPage, AnExistingTableInNoClusterShowsEntryZeroInADisabledBox) {
  QvosTable* t = Open("SALES.CUSTOMERS");
  ASSERT_NE(t, nullptr);
  WithSheet(t, [&](ModalTarget& m) {
    L* p = Cluster(t, m);
    ASSERT_NE(p, nullptr);
    // SALES does have clusters, as the box of a new table there shows, but an existing table is
    // not offered them.
    EXPECT_EQ(Items(p, IDC_TBCL_CLUSTER), V{Msg(3500)});
    EXPECT_EQ(m.GetText(IDC_TBCL_CLUSTER), Msg(3500));
    EXPECT_FALSE(p->GetDlgItem(IDC_TBCL_CLUSTER)->IsWindowEnabled());
    EXPECT_EQ(p->GetGrid().GetRowCount(), 0);
    // Showing the page must not by itself mark the table as changed.
    EXPECT_FALSE(t->IsModified());
  });
}

TEST_F(TableClusterPage, AnotherSchemaOnTheGeneralPageRefillsTheClusterBox) {
  QvosTable* t = New("SYSTEM");
  ASSERT_NE(t, nullptr);
  WithSheet(t, [&](ModalTarget& m) {
    L* p = Cluster(t, m);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Items(p, IDC_TBCL_CLUSTER), V{Msg(3500)});  // SYSTEM has no clusters
    EXPECT_EQ(t->IsSchemaChanged(), 0);
    auto* g = Page<QvosTBGeneralPage>(t, 0, m);
    m.Select(IDC_TB_SCHEMA, IndexOf(g, IDC_TB_SCHEMA, "SALES"));
    // The box is read only after the cluster page has been reached again from the general page.
    p = Cluster(t, m);
    EXPECT_EQ(Items(p, IDC_TBCL_CLUSTER), (V{Msg(3500), "CUSTOMER_CLU", "REGION_HASH"}));
    EXPECT_EQ(t->IsSchemaChanged(), 0);
  });
}

TEST_F(TableClusterPage, TheWidthsOfTheTwoColumnsFillTheGrid) {
  QvosTable* t = New("SALES");
  ASSERT_NE(t, nullptr);
  WithSheet(t, [&](ModalTarget& m) {
    L* p = Cluster(t, m);
    ASSERT_NE(p, nullptr);
    const int total = p->GetColumnWidth(0) + p->GetColumnWidth(1);
    EXPECT_GT(total, 0);
    // An odd total leaves one pixel over: 301 would split into 151 and 150.
    EXPECT_LE(p->GetColumnWidth(0) - p->GetColumnWidth(1), 1);  // position 1 takes the half, position 0 the rest
    EXPECT_GE(p->GetColumnWidth(0) - p->GetColumnWidth(1), 0);
    p->GetGrid().plat_ResizeColumn(L::kKeyColumn, 50);
    EXPECT_EQ(p->GetColumnWidth(1), 50);
    // The total stays fixed, so a resize of one column gives the remainder to the other.
    EXPECT_EQ(p->GetColumnWidth(0), total - 50);
    EXPECT_EQ(p->GetGrid().GetColumnPixelWidth(L::kTableColumn), total - 50);
  });
}

}  // namespace
