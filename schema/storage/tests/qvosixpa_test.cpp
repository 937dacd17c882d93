// The index partitioning page and the index partition's pages, in sheets
// run through the modal responder on a fresh DEMO server.
#include "qvos/qvosixpa.h"

#include <memory>

#include "plat/admin/qvopropertysheet.h"
#include "plat/ui/controls.h"
#include "qvos/qvosindex.h"
#include "qvos/qvosindexpartition.h"
#include "qvos/qvospaig.h"
#include "sheethost.h"
#include "storagetest.h"

namespace {

using plat::ui::ModalTarget;
using X = QvosIXPartitionPage;

// An index whose first page is a stand-in and whose second is the partitioning page.
class PartIndex : public QvosIndex {
 public:
  int GetNumPages() override { return 2; }
  QvoPropertyPage* GetPageAt(int index) override {
    if (index == 0) return new QvoPropertyPage(9375);
    return index == 1 ? new QvosIXPartitionPage(this) : nullptr;
  }
};

class IndexPartitionPage : public StorageTest, public PageControls {
 protected:
  std::unique_ptr<PartIndex> New(const char* type) {
    auto ix = std::make_unique<PartIndex>();
    ix->SetCreating(TRUE);
    EXPECT_TRUE(ix->Init("", &ses_, 0).Succeeded());
    ix->SetIndexName("IX_PARTS");
    ix->SetTabClusSchema("SALES");
    ix->SetTabClus("ORDER_HISTORY");
    ix->GetIndColumns().AddTail(CString("ORDER_YEAR"));
    ix->GetIndColumns().AddTail(CString("REGION"));
    ix->SetIndexType(type);
    ix->CheckColumnsModified();
    return ix;
  }
  // Runs the index's sheet on its partitioning page, then cancels.
  void WithPage(QvosIndex& ix, const std::function<void(X&, ModalTarget&)>& body) {
    bool ran = false;
    responder()
        .ExpectSheet(9375)
        .SelectPage(1)
        .Call([&](ModalTarget& m) {
          auto* p = dynamic_cast<X*>(m.Window());
          ASSERT_NE(p, nullptr);
          body(*p, m);
          ran = true;
        })
        .Press(IDCANCEL);
    ix.LaunchDialog();
    EXPECT_TRUE(ran);
  }
  static V Names(X& p) {
    V out;
    for (long r = 0; r < p.GetGrid().GetRowCount(); ++r) out.push_back(p.GetGrid().GetCellText(0, r).str());
    return out;
  }
  static V Bounds(const QvosIndexPartition& p) {
    V out;
    for (POSITION pos = p.GetColHVList().GetHeadPosition(); pos;)
      out.push_back(static_cast<QvosColHV1*>(p.GetColHVList().GetNext(pos))->m_value.str());
    return out;
  }
  // A partition's sheet: the name and the bounds typed into its general page, then OK.
  void ExpectPartitionSheet(const std::string& name, const V& bounds, V* datatypes = nullptr) {
    responder()
        .ExpectSheet(IDD_PART_GENERAL)
        .Call([=](ModalTarget& s) {
          auto* g = dynamic_cast<QvosPaIGenPage*>(s.Window());
          ASSERT_NE(g, nullptr);
          s.SetText(IDC_PG_NAME, name);
          for (size_t r = 0; r < bounds.size(); ++r) {
            if (datatypes) datatypes->push_back(g->GetGrid().GetCellText(1, long(r)).str());
            EXPECT_TRUE(g->GetGrid().plat_TypeText(2, long(r), CString(bounds[r]))) << r;
          }
        })
        .Press(IDOK);
  }
};

TEST_F(IndexPartitionPage, ALocalIndexTakesItsTablesPartitioning) {
  auto ix = New("LOCAL");
  WithPage(*ix, [&](X& p, ModalTarget&) {
    EXPECT_EQ(p.SetWindowStatus(), 0);
    for (int id : {IDC_PA_ADDCOLUMN, IDC_PA_REMOVECOLUMN, IDC_PA_PARTCOLUMNS, IDC_PA_AVAILCOLUMNS})
      EXPECT_FALSE(Enabled(&p, id)) << id;
    EXPECT_EQ(ListItems(&p, IDC_PA_PARTCOLUMNS), V{});
    EXPECT_FALSE(Enabled(&p, IDC_PA_ADDPART));
    EXPECT_FALSE(p.GetGrid().plat_ChooseMenuEntry(-1, X::kAdd));
  });
}

TEST_F(IndexPartitionPage, AGlobalIndexGetsColumnsAndPartitionsWithQuotedCharacterBounds) {
  auto ix = New("GLOBAL");
  WithPage(*ix, [&](X& p, ModalTarget& m) {
    EXPECT_EQ(ListItems(&p, IDC_PA_AVAILCOLUMNS), (V{"ORDER_YEAR", "REGION"}));
    EXPECT_EQ(p.GetGrid().GetColumnHeading(1), CString(Msg(6026)));
    m.Select(IDC_PA_AVAILCOLUMNS, 1);
    m.Press(IDC_PA_ADDCOLUMN);
    m.Select(IDC_PA_AVAILCOLUMNS, 0);
    m.Press(IDC_PA_ADDCOLUMN);
    EXPECT_EQ(ListItems(&p, IDC_PA_PARTCOLUMNS), (V{"REGION", "ORDER_YEAR"}));
    // The same column again goes to the end.
    m.Select(IDC_PA_AVAILCOLUMNS, 1);
    m.Press(IDC_PA_ADDCOLUMN);
    EXPECT_EQ(ListItems(&p, IDC_PA_PARTCOLUMNS), (V{"ORDER_YEAR", "REGION"}));
    EXPECT_TRUE(Enabled(&p, IDC_PA_ADDPART));
    // The character bound quoted with its quote doubled, the number as typed.
    V types;
    ExpectPartitionSheet("IX_P1", {"1996", "O'NEIL"}, &types);
    m.Press(IDC_PA_ADDPART);
    EXPECT_EQ(types, (V{"NUMBER", "VARCHAR2"}));
    ASSERT_EQ(ix->GetPartitionList().GetCount(), 1);
    auto* first = static_cast<QvosIndexPartition*>(ix->GetPartitionList().GetHead());
    EXPECT_EQ(Bounds(*first), (V{"1996", "'O''NEIL'"}));
    ExpectPartitionSheet("IX_PMAX", {"MAXVALUE", "MAXVALUE"});
    m.Press(IDC_PA_ADDPART);
    EXPECT_EQ(Names(p), (V{"IX_P1", "IX_PMAX"}));
    EXPECT_EQ(Bounds(*static_cast<QvosIndexPartition*>(ix->GetPartitionList().GetTail())), (V{"MAXVALUE", "MAXVALUE"}));
    // The menu of a partition of an index being created: add, edit, remove.
    p.GetGrid().plat_Click(0, 0);
    EXPECT_FALSE(p.GetGrid().plat_ChooseMenuEntry(0, 99));  // opens the menu, chooses nothing
    EXPECT_EQ(p.GetMenuItems(), 1u | 2u | 4u);
    // A column change with partitions asks 6046; No keeps them.
    m.Select(IDC_PA_PARTCOLUMNS, 0);
    responder().ExpectMessage(6046).Answer(IDNO);
    m.Press(IDC_PA_REMOVECOLUMN);
    EXPECT_EQ(ix->GetPartitionList().GetCount(), 2);
    responder().ExpectMessage(6046).Answer(IDYES);
    m.Press(IDC_PA_REMOVECOLUMN);
    EXPECT_TRUE(ix->GetPartitionList().IsEmpty());
    EXPECT_EQ(ListItems(&p, IDC_PA_PARTCOLUMNS), V{"REGION"});
  });
  EXPECT_TRUE(Statements().empty());
}

TEST_F(IndexPartitionPage, AnExistingGlobalIndexDropsLaterAndSplitsBelow) {
  PartIndex ix;
  ASSERT_TRUE(ix.Init("SALES.ORDER_HISTORY_GIX", &ses_, 0).Succeeded());
  WithPage(ix, [&](X& p, ModalTarget&) {
    CMmtx& g = p.GetGrid();
    EXPECT_EQ(g.GetColumnCount(), 4);
    EXPECT_EQ(Names(p), (V{"GIX_1995", "GIX_1996", "GIX_MAX"}));
    EXPECT_EQ(ListItems(&p, IDC_PA_PARTCOLUMNS), V{"ORDER_YEAR"});
    g.plat_Click(0, 0);
    EXPECT_FALSE(g.plat_ChooseMenuEntry(0, 99));  // opens the menu, chooses nothing
    EXPECT_EQ(p.GetMenuItems(), 2u | 4u | 8u | 32u);
    // A split copy's row comes right below; its sheet edits the bound of the loaded column's copy.
    responder()
        .ExpectSheet(IDD_PART_GENERAL)
        .Call([&](ModalTarget& s) {
          auto* gp = dynamic_cast<QvosPaIGenPage*>(s.Window());
          ASSERT_NE(gp, nullptr);
          EXPECT_EQ(s.GetText(IDC_PG_SPLITNOTE), "Split from partition GIX_1995");
          s.SetText(IDC_PG_NAME, "GIX_1995A");
          EXPECT_TRUE(gp->GetGrid().plat_TypeText(2, 0, "1995"));
        })
        .Press(IDOK);
    ASSERT_TRUE(g.plat_ChooseMenuEntry(0, X::kSplit));
    EXPECT_EQ(Names(p), (V{"GIX_1995", "GIX_1995A", "GIX_1996", "GIX_MAX"}));
    EXPECT_EQ(g.GetRowIndicator(1), CMmtx::kRowMarked);
    // Split already pending: no split entry any more.
    g.plat_Click(0, 0);
    EXPECT_FALSE(g.plat_ChooseMenuEntry(0, X::kSplit));
    // A loaded partition removed only marks it dropped.
    g.plat_Click(0, 3);
    ASSERT_TRUE(g.plat_ChooseMenuEntry(3, X::kRemove));
    EXPECT_EQ(Names(p), (V{"GIX_1995", "GIX_1995A", "GIX_1996"}));
    for (POSITION pos = ix.GetPartitionList().GetHeadPosition(); pos;) {
      auto* each = static_cast<QvosIndexPartition*>(ix.GetPartitionList().GetNext(pos));
      EXPECT_EQ(each->IsDropPartition(), each->GetPartName() == "GIX_MAX" ? 1 : 0) << each->GetPartName().str();
    }
    EXPECT_TRUE(Statements().empty());
  });
}

TEST_F(IndexPartitionPage, AnOpenedPartitionEditShowsModifyOrRebuild) {
  // An existing partition's bound cannot be edited; its name can.
  QvosIndexPartition p;
  ASSERT_TRUE(p.Init("SALES.ORDER_HISTORY_GIX.GIX_1996", &ses_, 0).Succeeded());
  p.SetAdvMode(TRUE);
  std::string sql;
  responder()
      .ExpectSheet(IDD_PART_GENERAL)
      .Call([&](ModalTarget& s) {
        auto* g = dynamic_cast<QvosPaIGenPage*>(s.Window());
        ASSERT_NE(g, nullptr);
        EXPECT_FALSE(g->GetGrid().IsCellEditable(2, 0));
        EXPECT_FALSE(g->GetGrid().plat_TypeText(2, 0, "1"));
        EXPECT_EQ(s.GetText(IDC_PG_OBJECT), "ORDER_HISTORY_GIX");
        EXPECT_NE(static_cast<CStatic*>(s.Window()->GetDlgItem(IDC_PG_PICTURE))->GetBitmap(), nullptr);
        EXPECT_EQ(s.GetText(IDC_PG_BLOCKSLABEL), "Leaf Blocks");
        EXPECT_EQ(s.GetText(IDC_PG_OBJECTLABEL), "Index");
        EXPECT_EQ(s.GetText(IDC_PG_TABLESPACE), p.GetTablespace().IsEmpty() ? "<Default>" : p.GetTablespace().str());
      })
      .SelectPage(1)
      .SetText(IDC_ST_NEXT, "64")
      .Call([&](ModalTarget&) { sql = p.GetSQLText().str(); })
      .Press(IDCANCEL);
  p.LaunchDialog();
  EXPECT_NE(sql.find("MODIFY PARTITION \"GIX_1996\""), std::string::npos) << sql;
  EXPECT_EQ(sql.find("REBUILD"), std::string::npos) << sql;
  // Another tablespace: the partition is rebuilt there.
  QvosIndexPartition q;
  ASSERT_TRUE(q.Init("SALES.ORDER_HISTORY_GIX.GIX_1996", &ses_, 0).Succeeded());
  std::string moved, target;
  responder()
      .ExpectSheet(IDD_PART_GENERAL)
      .Call([&](ModalTarget& s) {
        auto* box = static_cast<CComboBox*>(s.Window()->GetDlgItem(IDC_PG_TABLESPACE));
        for (int i = 1; i < box->GetCount() && target.empty(); ++i) {
          CString text;
          box->GetLBText(i, text);
          if (text != q.GetTablespace()) {
            target = text.str();
            s.Select(IDC_PG_TABLESPACE, i);
          }
        }
        moved = q.GetSQLText().str();
      })
      .Press(IDCANCEL);
  q.LaunchDialog();
  ASSERT_FALSE(target.empty());
  EXPECT_EQ(q.GetTablespace(), target);
  EXPECT_NE(moved.find("REBUILD PARTITION \"GIX_1996\" TABLESPACE \"" + target + "\""), std::string::npos) << moved;
}

}  // namespace
