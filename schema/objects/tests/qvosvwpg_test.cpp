// The view's pages through the console's schema-manager host.
#include "qvos/qvosvwpg.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../../core/tests/sheethost.h"
#include "plat/admin/qvopropertysheet.h"
#include "plat/console/schemamanager.h"
#include "plat/server/database.h"
#include "plat/server/simulator.h"
#include "plat/ui/controls.h"
#include "qvos/qvosview.h"
#include "qvosobjectstest.h"

namespace {

using plat::ui::ModalTarget;

// A view in advanced mode, whose sheet has the advanced page.
class AdvancedView : public QvosView {
 public:
  // The base class starts as an ordinary view; setting the flag in the constructor means it is on
  // before anything asks for a page, so index 1 exists for each view made this way.
  AdvancedView() { SetAdvMode(TRUE); }
};

// Each test scripts the modal sheet through responder() first and then calls ShowSheet, which
// plays the script and returns once IDOK or IDCANCEL is pressed. Controls are read inside the
// callbacks, while the sheet is up, and the results go into locals captured by reference that are
// checked afterwards.
class ViewPages : public SheetHostTest {
 protected:
  void SetUp() override {
    SheetHostTest::SetUp();
    // Kind 54 now yields an AdvancedView from host_->Open and host_->New. With a plain QvosView,
    // GetPageAt(1) gives null and the helpers for page 1 would have nothing to work on.
    host_->RegisterKind(54, [] { return std::unique_ptr<QvoSessObject>(new AdvancedView); });
  }
  // Index 0 is the general page and index 1 the advanced page. A page of another type gives null
  // here, and Item calls through the result unchecked, so callers must pass an index that exists.
  static QvoPropertyPage* PageOf(QvoSessObject* o, int index) {
    return dynamic_cast<QvoPropertyPage*>(o->GetPropertySheet()->GetPage(index));
  }
  static CWnd* Item(QvoSessObject* o, int index, int id) { return PageOf(o, index)->GetDlgItem(id); }
  // The control must exist on that page, as its pointer is used without a test. Where a control
  // may be absent, call Item and check it first, as the old server's test does.
  static bool Enabled(QvoSessObject* o, int index, int id) { return Item(o, index, id)->IsWindowEnabled(); }
  // The search starts at -1, so it covers the whole list from its first entry and wants the full
  // text, not a prefix. Text that is not listed gives CB_ERR (-1), which the caller would pass on
  // to Select.
  static int IndexOf(QvoSessObject* o, int index, int id, const char* text) {
    return static_cast<CComboBox*>(Item(o, index, id))->FindStringExact(-1, text);
  }
  static CMmtx& Grid(QvoSessObject* o) { return dynamic_cast<QvosVWAdvancedPage*>(PageOf(o, 1))->GetGrid(); }
  // Collects one column from top to bottom; an empty grid gives an empty list. GetCellText takes
  // the column before the row.
  static V GridColumn(QvoSessObject* o, long column) {
    V out;
    CMmtx& g = Grid(o);
    for (long r = 0; r < g.GetRowCount(); ++r) out.push_back(g.GetCellText(column, r).str());
    return out;
  }
  // An object type of three attributes A, B and C in SALES.
  static void SeedTypeABC() {
    // Writes straight into the simulator's dictionary tables, so a test calls this before it opens
    // the sheet and picks ABC_T.
    auto db = plat::srv::Database::Open(plat::srv::ResolveService("DEMO"));
    db->Execute("INSERT INTO sim_type (owner, name, typecode) VALUES ('SALES', 'ABC_T', 'OBJECT')");
    // The positions 1, 2 and 3 fix the order A, B, C in which the grid is expected to list the
    // attributes.
    db->Execute(
        "INSERT INTO sim_type_attr (owner, type_name, position, name, attr_type_owner, attr_type_name) VALUES "
        "('SALES', 'ABC_T', 1, 'A', '', 'NUMBER'), ('SALES', 'ABC_T', 2, 'B', '', 'NUMBER'), "
        "('SALES', 'ABC_T', 3, 'C', '', 'NUMBER')");
  }
};

TEST_F(ViewPages, TheViewHandsOutTheGeneralAndInAdvancedModeTheAdvancedPage) {
  QvosView plain;
  // The caller owns the pages handed out. Declared after the view, they are also destroyed before
  // it. An index past the last page gives null, not an error.
  std::unique_ptr<QvoPropertyPage> general(plain.GetPageAt(0)), second(plain.GetPageAt(1));
  EXPECT_NE(dynamic_cast<QvosVWGeneralPage*>(general.get()), nullptr);
  EXPECT_EQ(second, nullptr);
  AdvancedView adv;
  std::unique_ptr<QvoPropertyPage> advanced(adv.GetPageAt(1)), third(adv.GetPageAt(2));
  EXPECT_NE(dynamic_cast<QvosVWAdvancedPage*>(advanced.get()), nullptr);
  EXPECT_EQ(third, nullptr);
}

// The general page puts the tree of the session's schemas beside the query; it opens into the server's objects.
TEST_F(ViewPages, TheGeneralPageShowsTheSchemaTreeBesideTheQuery) {
  QvoSessObject* o = host_->Open(54, "SALES.RECENT_ORDERS");
  ASSERT_NE(o, nullptr);
  // Each flag starts at the opposite of what is expected, so the test also fails when the callback
  // never runs.
  bool treeShown = false, placeholderShown = true, besideQuery = false;
  CoWubSes* treeSession = nullptr;
  V schemas, salesViews;
  responder()
      .ExpectSheet(IDD_VW_GENERAL)
      .Call([&](ModalTarget&) {
        QvosViewTree& tree = dynamic_cast<QvosVWGeneralPage*>(PageOf(o, 0))->GetTree();
        treeShown = tree.IsWindowVisible();
        // IDC_VW_TREE only marks a place in the template: it must be hidden once the real tree is
        // shown.
        placeholderShown = Item(o, 0, IDC_VW_TREE)->IsWindowVisible();
        CRect query, at;
        Item(o, 0, IDC_VW_QUERY)->GetWindowRect(&query);
        tree.GetWindowRect(&at);
        // Beside means level at the top and not overlapping: with the query's right edge at 200, a
        // tree starting at 200 passes and one starting at 199 fails.
        besideQuery = at.left >= query.right && at.top == query.top;
        treeSession = tree.GetRootNode()->GetSession();
        HTREEITEM root = tree.FindItem(tree.GetRootNode());
        for (HTREEITEM c = tree.GetChildItem(root); c; c = tree.GetNextSiblingItem(c))
          schemas.push_back(tree.GetItemText(c).str());
        HTREEITEM views = tree.FindChild(tree.FindChild(root, "SALES"), "Views");
        // The branch is expanded before its children are walked, so the list holds what opening it
        // brings.
        tree.Expand(views, TVE_EXPAND);
        for (HTREEITEM c = tree.GetChildItem(views); c; c = tree.GetNextSiblingItem(c))
          salesViews.push_back(tree.GetItemText(c).str());
      })
      .Press(IDCANCEL);
  host_->ShowSheet(o);
  EXPECT_TRUE(treeShown);
  EXPECT_FALSE(placeholderShown);
  EXPECT_TRUE(besideQuery);
  EXPECT_EQ(treeSession, &ses_);
  // Looks for one entry instead of comparing whole lists, so further schemas or views in the
  // simulator do no harm.
  EXPECT_NE(std::find(schemas.begin(), schemas.end(), "SALES"), schemas.end());
  EXPECT_NE(std::find(salesViews.begin(), salesViews.end(), "RECENT_ORDERS"), salesViews.end());
}

TEST_F(ViewPages, AnExistingViewKeepsItsNameOwnerAndReplaceAndClearsItsConstraint) {
  QvoSessObject* o = host_->Open(54, "SALES.RECENT_ORDERS");
  auto* v = dynamic_cast<QvosView*>(o);
  ASSERT_NE(v, nullptr);
  std::string name, owner, query, constraint, afterConstraint;
  bool nameOn = true, ownerOn = true, replaceOn = true, readOnlyShown = false, readOnlyOn = true, constraintOn = false,
       modifiedBefore = true, modifiedAfter = false, constraintOnAfter = true, readOnlyOnAfter = false;
  int replace = 0, check = 0;
  responder()
      .ExpectSheet(IDD_VW_GENERAL)
      .Call([&](ModalTarget& t) {
        name = t.GetText(IDC_VW_NAME);
        owner = t.GetText(IDC_VW_OWNER);
        query = t.GetText(IDC_VW_QUERY);
        nameOn = Enabled(o, 0, IDC_VW_NAME);
        ownerOn = Enabled(o, 0, IDC_VW_OWNER);
        t.SelectPage(1);
        replace = t.GetCheck(IDC_VW_REPLACE);
        replaceOn = Enabled(o, 1, IDC_VW_REPLACE);
        readOnlyShown = Item(o, 1, IDC_VW_READONLY)->IsWindowVisible();
        readOnlyOn = Enabled(o, 1, IDC_VW_READONLY);
        check = t.GetCheck(IDC_VW_CHECKOPTION);
        constraint = t.GetText(IDC_VW_CONSTRAINT);
        constraintOn = Enabled(o, 1, IDC_VW_CONSTRAINT);
        // Read before the check option is pressed: filling and showing both pages must not mark
        // the view as modified.
        modifiedBefore = v->IsModified();
      })
      .Press(IDC_VW_CHECKOPTION)
      .Call([&](ModalTarget& t) {
        // The press before this callback unticked the check option, which empties and disables the
        // constraint and lets read-only be chosen again.
        afterConstraint = t.GetText(IDC_VW_CONSTRAINT);
        constraintOnAfter = Enabled(o, 1, IDC_VW_CONSTRAINT);
        readOnlyOnAfter = Enabled(o, 1, IDC_VW_READONLY);
        modifiedAfter = v->IsModified();
      })
      .Press(IDCANCEL);
  host_->ShowSheet(o);
  EXPECT_EQ(name, "RECENT_ORDERS");
  EXPECT_EQ(owner, "SALES");
  // The word WITH inside the literal belongs to the query and must not be taken for the start of
  // the view's own WITH clause.
  EXPECT_EQ(query, "SELECT order_id, order_date FROM orders WHERE notes <> ' WITH ' ");
  EXPECT_FALSE(nameOn);
  EXPECT_FALSE(ownerOn);
  EXPECT_EQ(replace, BST_CHECKED);
  EXPECT_FALSE(replaceOn);
  EXPECT_TRUE(readOnlyShown);
  EXPECT_FALSE(readOnlyOn);
  EXPECT_EQ(check, BST_CHECKED);
  EXPECT_EQ(constraint, "RECENT_ORDERS_CK");
  EXPECT_TRUE(constraintOn);
  EXPECT_FALSE(modifiedBefore);
  EXPECT_EQ(afterConstraint, "");
  EXPECT_FALSE(constraintOnAfter);
  EXPECT_TRUE(readOnlyOnAfter);
  EXPECT_TRUE(modifiedAfter);
  // Asked of the view after IDCANCEL: the page writes edits into the object at once, and
  // cancelling the sheet does not bring the old constraint back.
  EXPECT_EQ(v->GetConstraint(), "");
}

TEST_F(ViewPages, ReadOnlyAndCheckOptionExcludeEachOther) {
  QvoSessObject* o = host_->New(54, "SALES");
  auto* v = dynamic_cast<QvosView*>(o);
  ASSERT_NE(v, nullptr);
  bool checkOn = true, readOnlyOn = false, constraintOn = false;
  // -1 is no button state, so a value that was never read cannot pass for BST_UNCHECKED, which is
  // 0.
  int checkState = -1, readOnly = -1;
  responder()
      .ExpectSheet(IDD_VW_GENERAL)
      .SelectPage(1)
      .Press(IDC_VW_READONLY)
      .Call([&](ModalTarget& t) {
        // First direction: read-only is ticked, so the check option must be clear and disabled.
        // The next press unticks read-only again, which frees the check option for the opposite
        // case.
        checkState = t.GetCheck(IDC_VW_CHECKOPTION);
        checkOn = Enabled(o, 1, IDC_VW_CHECKOPTION);
      })
      .Press(IDC_VW_READONLY)
      .Press(IDC_VW_CHECKOPTION)
      .Call([&](ModalTarget& t) {
        readOnly = t.GetCheck(IDC_VW_READONLY);
        readOnlyOn = Enabled(o, 1, IDC_VW_READONLY);
        constraintOn = Enabled(o, 1, IDC_VW_CONSTRAINT);
      })
      .Press(IDCANCEL);
  host_->ShowSheet(o);
  EXPECT_EQ(checkState, BST_UNCHECKED);
  EXPECT_FALSE(checkOn);
  EXPECT_EQ(readOnly, BST_UNCHECKED);
  EXPECT_FALSE(readOnlyOn);
  EXPECT_TRUE(constraintOn);
  // The view itself holds the last choice even though the sheet was cancelled.
  EXPECT_EQ(v->GetWithCheckOption(), 1);
  EXPECT_EQ(v->GetReadOnly(), 0);
}

TEST_F(ViewPages, AttributesClickedInOrderMakeTheObjectIdentifier) {
  SeedTypeABC();
  QvoSessObject* o = host_->New(54, "SALES");
  auto* v = dynamic_cast<QvosView*>(o);
  ASSERT_NE(v, nullptr);
  V attrs, places, placesAfter;
  int defaultChecked = -1;
  bool withOidOn = false, gridOnBefore = true, attrsOn = false, typeOnBefore = true;
  responder()
      .ExpectSheet(IDD_VW_GENERAL)
      .SetText(IDC_VW_NAME, "ABC_V")
      .SetText(IDC_VW_QUERY, "SELECT 1 a, 2 b, 3 c FROM orders")
      .SelectPage(1)
      .Call([&](ModalTarget&) {
        // Nothing is ticked yet, so the type list and the grid must still be disabled; the
        // following steps unlock them one after another.
        typeOnBefore = Enabled(o, 1, IDC_VW_TYPE);
        gridOnBefore = Grid(o).IsWindowEnabled();
      })
      .Press(IDC_VW_OBJECTVIEW)
      .Call([&](ModalTarget& t) { t.Select(IDC_VW_TYPEOWNER, IndexOf(o, 1, IDC_VW_TYPEOWNER, "SALES")); })
      .Call([&](ModalTarget& t) { t.Select(IDC_VW_TYPE, IndexOf(o, 1, IDC_VW_TYPE, "ABC_T")); })
      .Call([&](ModalTarget&) { withOidOn = Enabled(o, 1, IDC_VW_WITHOID); })
      .Press(IDC_VW_WITHOID)
      .Call([&](ModalTarget& t) {
        // Ticking the identifier option selects the default identifier first; the attribute choice
        // is only enabled and has to be pressed before the grid is clicked.
        defaultChecked = t.GetCheck(IDC_VW_OIDDEFAULT);
        attrsOn = Enabled(o, 1, IDC_VW_OIDATTRS);
      })
      .Press(IDC_VW_OIDATTRS)
      .Call([&](ModalTarget&) {
        attrs = GridColumn(o, QvosVWAdvancedPage::kAttrColumn);
        CMmtx& g = Grid(o);
        // A click in either column picks the row's attribute, and the place is the order of the
        // clicks: A gets 1, B gets 2, C gets 3.
        g.plat_Click(QvosVWAdvancedPage::kAttrColumn, 0);
        g.plat_Click(QvosVWAdvancedPage::kPlaceColumn, 1);
        g.plat_Click(QvosVWAdvancedPage::kAttrColumn, 2);
        places = GridColumn(o, QvosVWAdvancedPage::kPlaceColumn);
        // A second click on B takes it out, and the places close up: C moves from 3 to 2, giving
        // "1", "", "2".
        g.plat_Click(QvosVWAdvancedPage::kAttrColumn, 1);
        g.plat_Click(2, 0);  // no such column: nothing changes
        placesAfter = GridColumn(o, QvosVWAdvancedPage::kPlaceColumn);
      })
      .Press(IDOK);
  EXPECT_EQ(host_->ShowSheet(o), IDOK);
  EXPECT_FALSE(typeOnBefore);
  EXPECT_FALSE(gridOnBefore);
  EXPECT_TRUE(withOidOn);
  EXPECT_EQ(defaultChecked, BST_CHECKED);
  EXPECT_TRUE(attrsOn);
  EXPECT_EQ(attrs, (V{"A", "B", "C"}));
  EXPECT_EQ(places, (V{"1", "2", "3"}));
  EXPECT_EQ(placesAfter, (V{"1", "", "2"}));
  EXPECT_EQ(v->AsObjectClause(), " OF SALES.ABC_T WITH OBJECT OID (A, C)");
  const V p = LastParams("CreateView");
  // Stops the test before p[3] to p[6] are read from a shorter list.
  ASSERT_GE(p.size(), 7u);
  EXPECT_EQ(p[3], "ABC_V");
  // The object clause travels as a parameter of its own, apart from the query in p[6].
  EXPECT_EQ(p[5], " OF SALES.ABC_T WITH OBJECT OID (A, C)");
  EXPECT_EQ(p[6], "SELECT 1 a, 2 b, 3 c FROM orders");
}

TEST_F(ViewPages, AnotherTypeOwnerEmptiesTheTypeAndTheIdentifier) {
  SeedTypeABC();
  QvoSessObject* o = host_->Open(54, "SALES.CUSTOMER_DOCS");
  auto* v = dynamic_cast<QvosView*>(o);
  ASSERT_NE(v, nullptr);
  V before;
  std::string type;
  int withOid = -1;
  long rowsAfter = -1;
  bool gridOn = true;
  responder()
      .ExpectSheet(IDD_VW_GENERAL)
      .SelectPage(1)
      .Call([&](ModalTarget& t) {
        before = GridColumn(o, QvosVWAdvancedPage::kPlaceColumn);
        // The values below are read right after the selection in the same callback, so the page
        // must have reacted before Select returns.
        t.Select(IDC_VW_TYPEOWNER, IndexOf(o, 1, IDC_VW_TYPEOWNER, "KYBOPER"));
        type = t.GetText(IDC_VW_TYPE);
        withOid = t.GetCheck(IDC_VW_WITHOID);
        gridOn = Grid(o).IsWindowEnabled();
        rowsAfter = Grid(o).GetRowCount();
      })
      .Press(IDCANCEL);
  host_->ShowSheet(o);
  // Shows that the view started with two identifier attributes, without which the empty result
  // afterwards would prove nothing.
  EXPECT_EQ(before, (V{"1", "2"}));
  EXPECT_EQ(type, "");
  EXPECT_EQ(withOid, BST_UNCHECKED);
  EXPECT_FALSE(gridOn);
  EXPECT_EQ(rowsAfter, 0);
  EXPECT_TRUE(v->GetObjectIDAttrList().IsEmpty());
  EXPECT_EQ(v->GetObjectTypeName(), "");
}

TEST_F(ViewPages, AnOldServerShowsNeitherReadOnlyNorTheObjectView) {
  // The release and the option are set before the view is created, so that view and sheet both
  // meet the older server.
  plat::srv::sim::SetReleaseCode("DEMO", 2);
  plat::srv::sim::SetOption("DEMO", 1, false);
  QvoSessObject* o = host_->New(54, "SALES");
  std::vector<bool> shown;
  responder()
      .ExpectSheet(IDD_VW_GENERAL)
      .SelectPage(1)
      .Call([&](ModalTarget&) {
        // The order matches the expected list below: ten controls that must not show, then the
        // check option, which must. A control that is absent counts as not shown, just like a
        // hidden one.
        for (int id : {IDC_VW_READONLY, IDC_VW_OBJECTVIEW, IDC_VW_TYPEOWNER, IDC_VW_TYPE, IDC_VW_WITHOID,
                       IDC_VW_OIDDEFAULT, IDC_VW_OIDATTRS, IDC_VW_ATTRGRID, 19599, 19601})
          shown.push_back(Item(o, 1, id) && Item(o, 1, id)->IsWindowVisible());
        shown.push_back(Item(o, 1, IDC_VW_CHECKOPTION)->IsWindowVisible());
      })
      .Press(IDCANCEL);
  host_->ShowSheet(o);
  EXPECT_EQ(shown, (std::vector<bool>{false, false, false, false, false, false, false, false, false, false, true}));
}

// A query with quotes, comments and ";" inside literals reaches the server whole;
// hostile view names are refused or created exactly.
TEST_F(ViewPages, QueriesAreKeptWholeAndHostileNamesRefused) {
  // The \n is a real line break that ends the "--" comment. If line breaks were folded into
  // spaces, the WHERE clause would become part of the comment.
  const std::string query = "SELECT 'a;b' x, 'it''s' y /* ; DROP TABLE orders */ FROM orders -- ;\n WHERE notes <> ';'";
  QvoSessObject* o = host_->New(54, "SALES");
  auto* v = dynamic_cast<QvosView*>(o);
  responder().ExpectSheet(IDD_VW_GENERAL).SetText(IDC_VW_NAME, "QUOTED_V").SetText(IDC_VW_QUERY, query).Press(IDOK);
  EXPECT_EQ(host_->ShowSheet(o), IDOK);
  const V p = LastParams("CreateView");
  ASSERT_GE(p.size(), 7u);
  EXPECT_EQ(p[6], query);
  EXPECT_EQ(Runs("CreateView"), 1);
  plat::srv::Rows rows;
  // Reads the dictionary as well, so the view must exist under exactly the name typed, not merely
  // have been sent.
  plat::srv::Database::Open(plat::srv::ResolveService("DEMO"))
      ->Execute("SELECT count(*) FROM sim_view WHERE owner = 'SALES' AND name = 'QUOTED_V'", {}, &rows);
  ASSERT_EQ(rows.count(), 1u);
  EXPECT_EQ(rows.at(0, 0), "1");
  (void)v;

  // The names cover a double quote, a second statement, a single quote, a closing parenthesis with
  // a comment mark, and no name at all.
  for (const char* bad : {"A\"B", "X; DROP VIEW SALES.RECENT_ORDERS", "V'1", "V)--", ""}) {
    QvoSessObject* n = host_->New(54, "SALES");
    responder()
        .ExpectSheet(IDD_VW_GENERAL)
        .SetText(IDC_VW_NAME, bad)
        .SetText(IDC_VW_QUERY, "SELECT 1 x FROM orders")
        .Press(IDCANCEL);
    host_->ShowSheet(n);
    EXPECT_EQ(dynamic_cast<QvosView*>(n)->GetObjectName(), bad);
    // The sheet was cancelled but the view keeps the name typed, so Commit is called directly to
    // get the refusal's message number.
    const QvoResult r = n->Commit();
    EXPECT_EQ(r.GetMessageNumber(), 1000u) << bad;
  }
  // Still the one run for QUOTED_V: the refused names never got as far as the statement.
  EXPECT_EQ(Runs("CreateView"), 1);
}

}  // namespace
