// The table partitioning page and the table storage pages in the table's
// sheet, driven through the console's schema-manager host on a fresh DEMO
// server, with the table partition's own pages in the sheets they open.
#include "qvos/qvostbpa.h"

#include <gtest/gtest.h>

#include "qvos/qvospartexchangepage.h"
#include "qvos/qvospatg.h"
#include "qvos/qvostablepartition.h"
#include "qvos/qvostbst.h"
#include "qvostablesheet.h"

namespace {

using plat::ui::ModalTarget;
using P = QvosTBPartitionPage;

// A table in advanced mode with its own page set.
class AdvTable : public QvosTable {
 public:
  // Advanced mode changes the page set. The tests count six pages for a new table and five for an
  // existing one, and their page indices depend on those counts.
  AdvTable() { SetAdvMode(TRUE); }
};

// An existing table whose second page is the partitioning page.
class PartTable : public QvosTable {
 public:
  int GetNumPages() override { return 2; }
  // Index 1 yields a new partitioning page built on this table. Every other index falls through to
  // QvosTable, so page 0 stays the ordinary first page.
  QvoPropertyPage* GetPageAt(int index) override {
    return index == 1 ? new QvosTBPartitionPage(this) : QvosTable::GetPageAt(index);
  }
};

class TablePartitionPage : public TableSheetTest {
 protected:
  // Makes the host build a T for kind 39. Call it before New or Open, because the test's table
  // class has to be registered by the time the host creates the object. The factory returns a
  // fresh instance on each call.
  template <class T>
  void Use() {
    host_->RegisterKind(39, [] { return std::unique_ptr<QvoSessObject>(new T); });
  }
  // Reads column 0 from top to bottom, so comparing the result checks the order of the rows as
  // well as the names.
  static V Names(P& p) {
    V out;
    for (long r = 0; r < p.GetGrid().GetRowCount(); ++r) out.push_back(p.GetGrid().GetCellText(0, r).str());
    return out;
  }
  // Collects the bounds in list order. GetNext returns the current entry and moves pos on, and pos
  // becomes null after the last one. The cast relies on the list holding QvosColHV entries.
  static V Bounds(const QvosTablePartition& p) {
    V out;
    for (POSITION pos = p.GetColHVList().GetHeadPosition(); pos;)
      out.push_back(static_cast<QvosColHV*>(p.GetColHVList().GetNext(pos))->m_value.str());
    return out;
  }
  // A partition's sheet: the name and the bounds typed into its general page, then OK.
  void ExpectPartitionSheet(const std::string& name, const V& bounds) {
    // This only queues the script, so call it before the press or menu entry that opens the sheet.
    // The lambda captures by value because it runs after this function has returned, when
    // references to name and bounds could dangle.
    responder()
        .ExpectSheet(IDD_PART_GENERAL)
        .Call([=](ModalTarget& s) {
          auto* g = dynamic_cast<QvosPaTGenPage*>(s.Window());
          ASSERT_NE(g, nullptr);
          s.SetText(IDC_PG_NAME, name);
          // Column 2 of the general page's grid holds the bounds, with one row per partitioning
          // column, so bounds[r] belongs to the r-th partitioning column.
          for (size_t r = 0; r < bounds.size(); ++r)
            EXPECT_TRUE(g->GetGrid().plat_TypeText(2, long(r), CString(bounds[r]))) << r;
        })
        .Press(IDOK);
  }
};

TEST_F(TablePartitionPage, ANewTableGetsItsColumnsAndPartitionsAndAColumnChangeAsksFirst) {
  Use<AdvTable>();
  QvosTable* t = New("SALES");
  ASSERT_NE(t, nullptr);
  // The later indices rely on this count: page 3 is the partitioning page here.
  ASSERT_EQ(t->GetNumPages(), 6);
  WithSheet(t, [&](ModalTarget& m) {
    m.SetText(IDC_TB_NAME, "REGION_SALES");
    TypeColumns(t, m, {"AREA", "CODE"});
    P* p = Page<P>(t, 3, m);
    ASSERT_NE(p, nullptr);
    CMmtx& g = p->GetGrid();
    EXPECT_EQ(ListItems(p, IDC_PA_AVAILCOLUMNS), (V{"AREA", "CODE"}));
    EXPECT_EQ(ListItems(p, IDC_PA_PARTCOLUMNS), V{});
    // A partition needs a bound for each partitioning column, so Add stays disabled until one has
    // been chosen.
    EXPECT_FALSE(Enabled(p, IDC_PA_ADDPART));
    EXPECT_FALSE(Visible(p, IDC_PA_EXISTGRID));
    EXPECT_EQ(g.GetColumnCount(), 2);
    EXPECT_EQ(g.GetColumnHeading(0), Msg(6025));
    EXPECT_EQ(g.GetColumnHeading(1), Msg(6026));
    // Without partitioning columns the popup menu offers nothing.
    EXPECT_FALSE(g.plat_ChooseMenuEntry(-1, P::kAdd));
    // A first column asks nothing.
    m.Select(IDC_PA_AVAILCOLUMNS, 0);
    m.Press(IDC_PA_ADDCOLUMN);
    EXPECT_EQ(ListItems(p, IDC_PA_PARTCOLUMNS), V{"AREA"});
    EXPECT_EQ(ListItems(p, IDC_PA_AVAILCOLUMNS), V{"CODE"});
    ASSERT_EQ(t->GetPartColumns().GetCount(), 1);
    // The column carries its own mark besides its entry in the table's list. Both have to change
    // together, here and on removal.
    EXPECT_EQ(t->GetColumn("AREA")->IsPartitionedColumn(), 1);
    EXPECT_TRUE(Enabled(p, IDC_PA_ADDPART));
    // Character bounds are quoted by the page, a quote inside doubled; MAXVALUE stays bare.
    ExpectPartitionSheet("P_EAST", {"it's"});
    m.Press(IDC_PA_ADDPART);
    ExpectPartitionSheet("P_REST", {"MAXVALUE"});
    m.Press(IDC_PA_ADDPART);
    EXPECT_EQ(Names(*p), (V{"P_EAST", "P_REST"}));
    EXPECT_EQ(g.GetRowIndicator(1), CMmtx::kRowMarked);
    EXPECT_EQ(g.GetCellText(1, 0), Msg(3542));  // no tablespace
    ASSERT_EQ(t->GetPartitionList().GetCount(), 2);
    // The stored value is already a finished SQL literal: it's becomes 'it''s'. The statement
    // below takes it over unchanged, so quoting it again there would double the quotes twice.
    EXPECT_EQ(Bounds(*static_cast<QvosTablePartition*>(t->GetPartitionList().GetHead())), V{"'it''s'"});
    EXPECT_EQ(Bounds(*static_cast<QvosTablePartition*>(t->GetPartitionList().GetTail())), V{"MAXVALUE"});
    // The whole text is compared, including its double spaces, so any change of spacing in the
    // generator shows up here. No tablespace was chosen, and no TABLESPACE clause appears.
    EXPECT_EQ(t->GetSQLText(),
              "CREATE TABLE \"SALES\".\"REGION_SALES\" (\"AREA\" VARCHAR2(10) NULL, \"CODE\" VARCHAR2(10) NULL)  "
              "PARTITION BY RANGE ( \"AREA\" )  ( PARTITION \"P_EAST\" VALUES LESS THAN ( 'it''s')   , PARTITION "
              "\"P_REST\" VALUES LESS THAN ( MAXVALUE)  ) ");
    // A second column while partitions exist: 6046 first; No keeps everything.
    m.Select(IDC_PA_AVAILCOLUMNS, 0);
    // AREA has left the available list, so index 0 is now CODE. That selection has to survive the
    // No, because the second press below does not select again.
    responder().ExpectMessage(6046).Answer(IDNO);
    m.Press(IDC_PA_ADDCOLUMN);
    EXPECT_EQ(ListItems(p, IDC_PA_PARTCOLUMNS), V{"AREA"});
    EXPECT_EQ(t->GetPartitionList().GetCount(), 2);
    EXPECT_EQ(g.GetRowCount(), 2);
    // Yes gives the partitions up.
    responder().ExpectMessage(6046).Answer(IDYES);
    m.Press(IDC_PA_ADDCOLUMN);
    EXPECT_EQ(ListItems(p, IDC_PA_PARTCOLUMNS), (V{"AREA", "CODE"}));
    // The old partitions have one bound each, while two partitioning columns call for two, so they
    // are dropped from the table and from the grid.
    EXPECT_TRUE(t->GetPartitionList().IsEmpty());
    EXPECT_EQ(g.GetRowCount(), 0);
    // Moving the last column down changes nothing; up swaps the order.
    m.Press(IDC_PA_MOVEDOWN);
    EXPECT_EQ(ListItems(p, IDC_PA_PARTCOLUMNS), (V{"AREA", "CODE"}));
    // Nothing is selected between these presses. They rely on the column just added, CODE, being
    // the current one: at the bottom it cannot go down, and one step up puts it before AREA.
    m.Press(IDC_PA_MOVEUP);
    EXPECT_EQ(ListItems(p, IDC_PA_PARTCOLUMNS), (V{"CODE", "AREA"}));
    EXPECT_EQ(t->GetPartColumns().GetHead(), "CODE");
    // A removed column goes back to the available ones.
    m.Select(IDC_PA_PARTCOLUMNS, 1);
    // After the swap index 1 is AREA, so this removes AREA and leaves CODE as the only
    // partitioning column.
    m.Press(IDC_PA_REMOVECOLUMN);
    EXPECT_EQ(ListItems(p, IDC_PA_PARTCOLUMNS), V{"CODE"});
    EXPECT_EQ(ListItems(p, IDC_PA_AVAILCOLUMNS), V{"AREA"});
    EXPECT_EQ(t->GetColumn("AREA")->IsPartitionedColumn(), 0);
  });
}

TEST_F(TablePartitionPage, AnExistingTableDefersItsOperationsAndASplitRowComesBelow) {
  Use<PartTable>();
  QvosTable* t = Open("SALES.ORDER_HISTORY");
  ASSERT_NE(t, nullptr);
  WithSheet(t, [&](ModalTarget& m) {
    P* p = Page<P>(t, 1, m);
    ASSERT_NE(p, nullptr);
    CMmtx& g = p->GetGrid();
    // An existing table shows four columns where a new one shows two.
    EXPECT_EQ(g.GetColumnCount(), 4);
    EXPECT_EQ(g.GetColumnHeading(3), Msg(6044));
    EXPECT_EQ(Names(*p), (V{"P1995", "P1996", "PMAX"}));
    EXPECT_FALSE(Visible(p, IDC_PA_AVAILCOLUMNS));
    EXPECT_EQ(ListItems(p, IDC_PA_PARTCOLUMNS), (V{"ORDER_YEAR", "REGION"}));
    EXPECT_FALSE(g.IsCellEditable(0, 0));
    // The menu of a loaded partition.
    g.plat_Click(0, 0);
    EXPECT_TRUE(Enabled(p, IDC_PA_EDITPART));
    // Choosing truncate runs nothing yet; it is noted on P1995 and appears in the preview further
    // down. The entries read next are those of the menu for this row.
    ASSERT_TRUE(g.plat_ChooseMenuEntry(0, P::kTruncateDrop));
    std::vector<short> ids;
    for (const auto& e : g.GetMenuEntries()) ids.push_back(e.first);
    // The order counts as well as the set: 9 comes before 8, and the separator stands after the
    // first three entries.
    EXPECT_EQ(ids, (std::vector<short>{0, 1, 2, CMmtx::kSeparator, 3, 4, 5, 6, 9, 8}));
    // The exchange dialog does not commit: the table's ALTER carries it.
    responder().ExpectDialog(IDD_PART_EXCHANGE).Select(IDC_PX_OWNER, 1).Select(IDC_PX_TABLE, 1).Press(IDC_PX_OK);
    g.plat_Click(0, 1);
    ASSERT_TRUE(g.plat_ChooseMenuEntry(1, P::kExchange));
    EXPECT_TRUE(Statements().empty());
    // A loaded partition removed is marked dropped and its row goes.
    g.plat_Click(0, 2);
    // Row 2 is PMAX, made current by the click before the button is pressed.
    m.Press(IDC_PA_REMOVEPART);
    EXPECT_EQ(Names(*p), (V{"P1995", "P1996"}));
    const std::string preview = t->GetSQLText().str();
    const size_t truncate = preview.find("TRUNCATE PARTITION \"P1995\""),
                 exchange = preview.find("EXCHANGE PARTITION \"P1996\" WITH TABLE \"SALES\".\"ORDERS\""),
                 drop = preview.find("DROP PARTITION \"PMAX\"");
    // These three checks must come before the comparisons. npos is the largest size_t, so a
    // missing later clause would still satisfy EXPECT_LT.
    ASSERT_NE(truncate, std::string::npos) << preview;
    ASSERT_NE(exchange, std::string::npos) << preview;
    ASSERT_NE(drop, std::string::npos) << preview;
    EXPECT_LT(truncate, exchange);
    EXPECT_LT(exchange, drop);
    // A split: the copy's row right below; the bound of the number column as typed, the other quoted.
    ExpectPartitionSheet("P1996A", {"1996", "WEST"});
    g.plat_Click(0, 1);
    ASSERT_TRUE(g.plat_ChooseMenuEntry(1, P::kSplit));
    EXPECT_EQ(Names(*p), (V{"P1995", "P1996", "P1996A"}));
    EXPECT_EQ(g.GetRowIndicator(2), CMmtx::kRowMarked);
    // ORDER_YEAR is a number column, so 1996 goes in bare, while REGION's WEST gets quotes. The
    // new partition takes the row after P1996, index 2.
    EXPECT_NE(t->GetSQLText().str().find("SPLIT PARTITION \"P1996\" AT (1996, 'WEST' )"), std::string::npos)
        << t->GetSQLText().str();
    // Already split: no split entry any more.
    g.plat_Click(0, 1);
    EXPECT_FALSE(g.plat_ChooseMenuEntry(1, P::kSplit));
    EXPECT_TRUE(Statements().empty());
  });
}

TEST_F(TablePartitionPage, BadBoundsAreRefusedWithTheirMessagesOrQuotedNeverSpliced) {
  Use<PartTable>();
  QvosTable* t = Open("SALES.ORDER_HISTORY");
  ASSERT_NE(t, nullptr);
  // All cases share one table and one sheet, so the accepted case has to stay last. It splits
  // P1996, after which the menu offers no split for that row and a further case could not start.
  const struct {
    std::string year, region;
    UINT refused;  // 0: accepted
  } cases[] = {
      {"1996) , PARTITION \"X\" VALUES LESS THAN (1", "WEST", 6048},
      {"1,997", "WEST", 6048},
      {"31.12.1996", "WEST", 6048},
      {"", "WEST", 6047},
      {"1996", "EAST', 'X", 0},
  };
  WithSheet(t, [&](ModalTarget& m) {
    P* p = Page<P>(t, 1, m);
    ASSERT_NE(p, nullptr);
    CMmtx& g = p->GetGrid();
    for (const auto& c : cases) {
      SCOPED_TRACE(c.year + " / " + c.region);
      // Set at the end of the callback. A failed ASSERT inside the lambda leaves only the lambda,
      // so this flag shows that the typing was really reached and completed.
      bool typed = false;
      // Capturing by reference works here because the sheet opens inside the menu call below,
      // while c and typed are still alive. The returned script is kept so that each case can add
      // its own key presses.
      auto& sheet = responder().ExpectSheet(IDD_PART_GENERAL).Call([&](ModalTarget& s) {
        auto* gp = dynamic_cast<QvosPaTGenPage*>(s.Window());
        ASSERT_NE(gp, nullptr);
        s.SetText(IDC_PG_NAME, "P1996A");
        EXPECT_TRUE(gp->GetGrid().plat_TypeText(2, 0, CString(c.year)));
        EXPECT_TRUE(gp->GetGrid().plat_TypeText(2, 1, CString(c.region)));
        typed = true;
      });
      if (c.refused) {
        // A refused OK leaves the sheet open, so a Cancel must follow to end it. Without that the
        // modal call would not return.
        sheet.Press(IDOK).Press(IDCANCEL);
        responder().ExpectMessage(c.refused).Answer(IDOK);
      } else {
        sheet.Press(IDOK);
      }
      g.plat_Click(0, 1);
      // True means only that the menu had the entry. Whether the split went through is judged by
      // the rows below, since a refused bound also gives true.
      const bool chosen = g.plat_ChooseMenuEntry(1, P::kSplit);
      EXPECT_TRUE(chosen);
      EXPECT_TRUE(typed);
      if (c.refused) {
        EXPECT_EQ(Names(*p), (V{"P1995", "P1996", "PMAX"}));
      } else {
        EXPECT_EQ(Names(*p), (V{"P1995", "P1996", "P1996A", "PMAX"}));
        // Each quote typed is doubled and one pair is put around the whole: EAST', 'X becomes
        // 'EAST'', ''X'. The comma therefore stays inside a single literal, and AT still receives
        // two values.
        EXPECT_NE(t->GetSQLText().str().find("SPLIT PARTITION \"P1996\" AT (1996, 'EAST'', ''X' )"), std::string::npos)
            << t->GetSQLText().str();
      }
    }
    EXPECT_TRUE(Statements().empty());
  });
}

// ---- storage pages ----

TEST_F(TablePartitionPage, TheStoragePageSwitchesBetweenManualAndAutomaticStorage) {
  Use<AdvTable>();
  QvosTable* n = New("SALES");
  ASSERT_NE(n, nullptr);
  WithSheet(n, [&](ModalTarget& m) {
    m.SetText(IDC_TB_NAME, "NOTES");
    TypeColumns(n, m, {"TEXT"});
    // Index 4, because a new table in advanced mode has the partitioning page at 3.
    auto* s = Page<QvosTBStoragePage>(n, 4, m);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetTemplateId(), UINT(IDD_TB_STORAGE));
    EXPECT_TRUE(Visible(s, IDC_ST_AUTOMATIC));
    EXPECT_EQ(m.GetCheck(IDC_ST_MANUAL), BST_CHECKED);
    EXPECT_TRUE(Enabled(s, IDC_ST_INITIAL));
    EXPECT_TRUE(Enabled(s, IDC_ST_FREELISTS));
    // The manual and the automatic controls share the page, and switching shows one set and hides
    // the other. Each switch is therefore checked from both sides.
    EXPECT_FALSE(Visible(s, IDC_ST_ROWS));
    // A new table: automatic storage without a notice.
    m.Press(IDC_ST_AUTOMATIC);
    EXPECT_EQ(n->GetAutoCalc(), 1);
    EXPECT_TRUE(Visible(s, IDC_ST_ROWS));
    EXPECT_TRUE(Enabled(s, IDC_ST_ROWS));
    EXPECT_FALSE(Visible(s, IDC_ST_INITIAL));
    // The estimates.
    m.Press(IDC_ST_PCTFREE_LOW);
    EXPECT_EQ(n->GetEstimatedPctFree(), "5");
    EXPECT_FALSE(Enabled(s, IDC_ST_PCTFREE_HIGH));
    m.Press(IDC_ST_PCTUSED_FIXED);
    EXPECT_EQ(n->GetEstimatedPctUsed(), "60");
    m.Press(IDC_ST_MANUAL);
    EXPECT_EQ(n->GetAutoCalc(), 0);
    EXPECT_TRUE(Visible(s, IDC_ST_INITIAL));
    EXPECT_FALSE(Visible(s, IDC_ST_ROWS));
    EXPECT_NE(Page<QvosTBAdvStoragePage>(n, 5, m), nullptr);
  });
  QvosTable* e = Open("SALES.CUSTOMERS");
  ASSERT_NE(e, nullptr);
  // One page fewer than for a new table, which moves the storage page to 3 and the advanced one to
  // 4.
  ASSERT_EQ(e->GetNumPages(), 5);
  WithSheet(e, [&](ModalTarget& m) {
    // An existing table has no partitioning page: its storage page comes one earlier.
    auto* s = Page<QvosTBStoragePage>(e, 3, m);
    ASSERT_NE(s, nullptr);
    // The first extent of an existing table is already allocated, so INITIAL is locked, while NEXT
    // still applies to extents to come.
    EXPECT_FALSE(Enabled(s, IDC_ST_INITIAL));
    EXPECT_FALSE(Enabled(s, IDC_ST_FREELISTS));
    EXPECT_TRUE(Enabled(s, IDC_ST_NEXT));
    // The notice of 5026 and 5027 in one box, then automatic storage.
    responder().ExpectMessageText(Msg(5026) + Msg(5027)).Answer(IDOK);
    m.Press(IDC_ST_AUTOMATIC);
    EXPECT_EQ(e->GetAutoCalc(), 1);
    EXPECT_TRUE(Visible(s, IDC_ST_ROWS));
    EXPECT_FALSE(Enabled(s, IDC_ST_ROWS));  // only the growth counts for an existing table
    EXPECT_NE(Page<QvosTBAdvStoragePage>(e, 4, m), nullptr);
  });
  // A table whose columns the calculation cannot use: 3471 and 3472, and manual storage stays.
  QvosTable* o = Open("SALES.ORDERS");
  ASSERT_NE(o, nullptr);
  WithSheet(o, [&](ModalTarget& m) {
    auto* s = Page<QvosTBStoragePage>(o, 3, m);
    ASSERT_NE(s, nullptr);
    responder().ExpectMessageText(Msg(3471) + Msg(3472)).Answer(IDOK);
    m.Press(IDC_ST_AUTOMATIC);
    // Pressing the button selects automatic first, so the page has to put back both radio buttons
    // as well as leave the table's flag at 0.
    EXPECT_EQ(o->GetAutoCalc(), 0);
    EXPECT_EQ(m.GetCheck(IDC_ST_MANUAL), BST_CHECKED);
    EXPECT_EQ(m.GetCheck(IDC_ST_AUTOMATIC), BST_UNCHECKED);
    EXPECT_TRUE(Visible(s, IDC_ST_INITIAL));
  });
}

TEST_F(TablePartitionPage, ATableInAClusterKeepsManualStorageAndTheClustersBlockItems) {
  Use<AdvTable>();
  QvosTable* t = New("SALES");
  ASSERT_NE(t, nullptr);
  WithSheet(t, [&](ModalTarget& m) {
    m.SetText(IDC_TB_NAME, "REGION_NOTES");
    TypeColumns(t, m, {"TEXT"});
    // Set before the storage page is fetched, so the checks below look at a page opened for a
    // table already in a cluster.
    t->SetCluster("REGION_HASH");
    auto* s = Page<QvosTBStoragePage>(t, 4, m);
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(Visible(s, IDC_ST_AUTOMATIC));
    EXPECT_FALSE(Enabled(s, IDC_ST_AUTOMATIC));
    EXPECT_EQ(m.GetText(IDC_ST_NOTE), "The table lies in a cluster: the cluster's storage is the table's.");
    for (int id : {IDC_ST_INITIAL, IDC_ST_NEXT, IDC_ST_PCTFREE, IDC_ST_FREELISTS}) EXPECT_FALSE(Enabled(s, id)) << id;
    // Its block items stay the cluster's in the advanced dialog.
    bool shown = false;
    responder()
        .ExpectDialog(IDD_STORAGE_ADVANCED)
        .Call([&](ModalTarget& d) {
          for (int id : {IDC_ST_PCTFREE, IDC_ST_FREELISTS, IDC_ST_INITRANS})
            EXPECT_FALSE(d.Window()->GetDlgItem(id)->IsWindowEnabled()) << id;
          shown = true;
        })
        .Press(IDCANCEL);
    // The dialog runs modally within this statement, so the script must be queued beforehand. The
    // flag checked afterwards proves that the callback, and with it the checks inside, took place.
    QvosTableStorageAdvancedDlg(t, nullptr).DoModal();
    EXPECT_TRUE(shown);
  });
  // A new table outside a cluster edits FREELISTS and FREELIST GROUPS in the dialog; an existing one does not.
  QvosTable* e = Open("SALES.CUSTOMERS");
  ASSERT_NE(e, nullptr);
  QvosTable* n = New("SALES");
  ASSERT_NE(n, nullptr);
  // The same checks run for both tables, and IsCreating supplies the expected value: FREELISTS and
  // FREELIST GROUPS are enabled for n and disabled for e. PCTFREE stays editable for both.
  for (QvosTable* table : {n, e}) {
    bool shown = false;
    responder()
        .ExpectDialog(IDD_STORAGE_ADVANCED)
        .Call([&](ModalTarget& d) {
          const BOOL creating = table->IsCreating();
          EXPECT_EQ(d.Window()->GetDlgItem(IDC_ST_FREELISTS)->IsWindowEnabled(), creating);
          EXPECT_EQ(d.Window()->GetDlgItem(IDC_ST_FLGROUPS)->IsWindowEnabled(), creating);
          EXPECT_TRUE(d.Window()->GetDlgItem(IDC_ST_PCTFREE)->IsWindowEnabled());
          EXPECT_FALSE(d.Window()->GetDlgItem(IDC_ST_CLUSTERNOTE)->IsWindowVisible());
          shown = true;
        })
        .Press(IDCANCEL);
    QvosTableStorageAdvancedDlg(table, nullptr).DoModal();
    EXPECT_TRUE(shown);
  }
}

TEST_F(TablePartitionPage, APartitionsOwnSheetKeepsLoadedBoundsAndANewOneFollowsItsTable) {
  // A loaded partition: its bounds and its table are fixed, its name can change.
  QvosTablePartition loaded;
  // The partition is opened directly on the session by schema, table and partition name, without
  // the host or a table object, so this test does not register a table class.
  ASSERT_TRUE(loaded.Init("SALES.ORDER_HISTORY.P1995", &ses_, 0).Succeeded());
  responder()
      .ExpectSheet(IDD_PART_GENERAL)
      .Call([&](ModalTarget& s) {
        auto* g = dynamic_cast<QvosPaTGenPage*>(s.Window());
        ASSERT_NE(g, nullptr);
        // Typing into a locked cell reports false, and the text must stay as loaded. P1995 shows
        // 1996 because VALUES LESS THAN excludes the bound itself.
        EXPECT_FALSE(g->GetGrid().plat_TypeText(2, 0, "1"));
        EXPECT_EQ(g->GetGrid().GetCellText(2, 0), "1996");
        EXPECT_FALSE(s.Window()->GetDlgItem(IDC_PG_OWNER)->IsWindowEnabled());
        EXPECT_FALSE(s.Window()->GetDlgItem(IDC_PG_OBJECT)->IsWindowEnabled());
        EXPECT_EQ(s.GetText(IDC_PG_OBJECT), "ORDER_HISTORY");
        EXPECT_EQ(s.GetText(IDC_PG_BLOCKSLABEL), Msg(6044));
        EXPECT_NE(static_cast<CStatic*>(s.Window()->GetDlgItem(IDC_PG_PICTURE))->GetBitmap(), nullptr);
        // The new name reaches the object as it is typed, before any OK, so the statement can be
        // checked while the sheet is open. The loaded name is kept for the left side of RENAME.
        s.SetText(IDC_PG_NAME, "P1995_OLD");
        EXPECT_EQ(loaded.GetPartName(), "P1995_OLD");
        EXPECT_NE(loaded.GetSQLText().str().find("RENAME PARTITION \"P1995\" TO \"P1995_OLD\""), std::string::npos)
            << loaded.GetSQLText().str();
      })
      .Press(IDCANCEL);
  loaded.LaunchDialog();
  EXPECT_TRUE(Statements().empty());

  // A new partition on its own: another schema empties the table and its bounds;
  // the table chosen gives its columns with placeholders; "<Default>" names no tablespace.
  QvosTablePartition fresh;
  // The partition is marked as new before Init, which gets an empty name because nothing exists to
  // load.
  fresh.SetCreating(TRUE);
  fresh.SetNew(1);
  ASSERT_TRUE(fresh.Init("", &ses_, 0).Succeeded());
  fresh.SetPartOwner("SALES");
  fresh.SetParent("ORDER_HISTORY");
  // Owner and parent are set first, since they say whose partitioning columns are fetched.
  // ORDER_HISTORY has two, hence the two grid rows expected below.
  fresh.GetPartitionColumns();
  responder()
      .ExpectSheet(IDD_PART_GENERAL)
      .Call([&](ModalTarget& s) {
        auto* g = dynamic_cast<QvosPaTGenPage*>(s.Window());
        ASSERT_NE(g, nullptr);
        EXPECT_TRUE(s.Window()->GetDlgItem(IDC_PG_OWNER)->IsWindowEnabled());
        EXPECT_EQ(g->GetGrid().GetRowCount(), 2);
        // SALES also holds CUSTOMERS and ORDERS, which other tests open, yet the list offers only
        // ORDER_HISTORY.
        EXPECT_EQ(Items(s.Window(), IDC_PG_OBJECT), V{"ORDER_HISTORY"});
        // Looked up by text, so the test does not depend on the order of the owners.
        s.Select(IDC_PG_OWNER, IndexOf(s.Window(), IDC_PG_OWNER, "SYSTEM"));
        EXPECT_EQ(fresh.GetPartOwner(), "SYSTEM");
        EXPECT_EQ(fresh.GetParent(), "");
        EXPECT_EQ(g->GetGrid().GetRowCount(), 0);
        s.Select(IDC_PG_OWNER, IndexOf(s.Window(), IDC_PG_OWNER, "SALES"));
        s.Select(IDC_PG_OBJECT, 0);
        EXPECT_EQ(fresh.GetParent(), "ORDER_HISTORY");
        ASSERT_EQ(g->GetGrid().GetRowCount(), 2);
        EXPECT_EQ(g->GetGrid().GetCellText(2, 1), Msg(6045));
        // Only the second row is filled in. The first keeps its placeholder, which is why the
        // final list starts with message 6045.
        EXPECT_TRUE(g->GetGrid().plat_TypeText(2, 1, "MAXVALUE"));
        s.Select(IDC_PG_TABLESPACE, IndexOf(s.Window(), IDC_PG_TABLESPACE, "USERS"));
        EXPECT_EQ(fresh.GetTablespace(), "USERS");
        s.Select(IDC_PG_TABLESPACE, 0);
        EXPECT_EQ(fresh.GetTablespace(), "");
      })
      .Press(IDCANCEL);
  fresh.LaunchDialog();
  V bounds;
  for (POSITION pos = fresh.GetColHVList().GetHeadPosition(); pos;)
    bounds.push_back(static_cast<QvosColHV*>(fresh.GetColHVList().GetNext(pos))->m_value.str());
  // The sheet was cancelled, yet the typed MAXVALUE is in the list: the page writes to the
  // partition object directly, and Cancel does not take that back. No statement is sent either
  // way.
  EXPECT_EQ(bounds, (V{Msg(6045), "MAXVALUE"}));
  EXPECT_TRUE(Statements().empty());
}

}  // namespace
