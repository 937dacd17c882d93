// The table general page with its column grid, attribute grid and the
// nested-table storage dialog, driven through the console's schema-manager
// host on a fresh DEMO server.
#include "qvos/qvostbge.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "plat/admin/qvopropertysheet.h"
#include "plat/admin/qvxadbapp.h"
#include "plat/console/schemamanager.h"
#include "plat/console/schemamanagerwindow.h"
#include "plat/server/serversession.h"
#include "plat/ui/controls.h"
#include "plat/ui/cpropertysheet.h"
#include "plat/ui/cwnd.h"
#include "plat/ui/messagebox.h"
#include "plat/ui/modalresponder.h"
#include "plat/ui/trace.h"
#include "qvos/qvosnestedtableitem.h"
#include "qvos/qvosntdlg.h"
#include "qvos/qvosquery.h"
#include "qvos/qvostable.h"
#include "qvos/qvostwiz.h"
#include "sheethost.h"

namespace {

using plat::console::SchemaManager;
using plat::ui::ModalTarget;
using P = QvosTBGeneralPage;

// A table whose sheet has stand-in pages behind the general page, so that
// the page set can be seen growing and shrinking in advanced mode.
class PagedTable : public QvosTable {
 public:
  QvoPropertyPage* GetPageAt(int index) override {
    if (index == 0) return QvosTable::GetPageAt(0);
    if (index < 0 || index >= GetNumPages()) return nullptr;
    return new QvoPropertyPage(9375);
  }
};

// The tests work in one pattern: queue in responder() the windows and messages to come, then make
// the call that opens them. ShowSheet and DoModal return only when the queued presses have ended
// the window, so an expectation queued after such a call would come too late. Checks inside a Call
// run while the window is open.
class TableGeneralPage : public SheetHostTest {
 protected:
  void SetUp() override {
    SheetHostTest::SetUp();
    // 39 is the kind number that the Open and New calls below pass to the host. A failed ASSERT
    // here skips the test body, since without the registration no table could be opened.
    ASSERT_EQ(host_->RegisterKind<QvosTable>(), 39);
  }
  // Gives null both when the object has no sheet and when page 0 is of another type, so a caller
  // must check the result before using it.
  static P* PageOf(QvoSessObject* o) {
    QvoPropertySheet* sheet = o->GetPropertySheet();
    return sheet ? dynamic_cast<P*>(sheet->GetPage(0)) : nullptr;
  }
  // Runs the sheet of the object; body works on its first page, then the sheet is cancelled.
  void WithPage(QvoSessObject* o, const std::function<void(P&, ModalTarget&)>& body, int press = IDCANCEL) {
    // Set only after body has run. A failed ASSERT in the callback leaves just that lambda, so
    // without this flag a sheet that did not open would go unnoticed.
    bool ran = false;
    responder()
        .ExpectSheet(IDD_TB_GENERAL)
        .Call([&](ModalTarget& t) {
          P* page = PageOf(o);
          ASSERT_NE(page, nullptr);
          body(*page, t);
          ran = true;
        })
        .Press(press);
    // The queue above is played inside this call. body is captured by reference, which is sound
    // because the call ends before WithPage returns.
    host_->ShowSheet(o);
    EXPECT_TRUE(ran);
  }
  // The row as name | datatype | size | scale | nulls | default.
  static std::string Row(P& p, long r) {
    // Cells are addressed through GridColumn, which turns a logical column into its place in the
    // grid, so the tests don't depend on the order in which the columns are shown.
    CMmtx& g = p.GetColumnGrid();
    auto cell = [&](P::Logical l) { return g.GetCellText(p.GridColumn(l), r).str(); };
    // The nulls cell is a picture, not text: a check mark reads as "null", an empty box as "not
    // null", and any other bitmap as "-". A full row reads like "ORDER_DATE|DATE|7||null|SYSDATE",
    // where the empty field is the scale.
    const int nulls = g.GetCellBitmap(p.GridColumn(P::kNulls), r);
    return cell(P::kName) + "|" + cell(P::kDatatype) + "|" + cell(P::kSize) + "|" + cell(P::kScale) + "|" +
           (nulls == CMmtx::kCheckMark  ? "null"
            : nulls == CMmtx::kEmptyBox ? "not null"
                                        : "-") +
           "|" + cell(P::kDefault);
  }
};

TEST_F(TableGeneralPage, AnExistingTableShowsItsColumnsWithoutTheKindButtons) {
  auto* t = dynamic_cast<QvosTable*>(host_->Open(39, "SALES.ORDERS"));
  ASSERT_NE(t, nullptr);
  WithPage(t, [&](P& p, ModalTarget& m) {
    for (int id : {IDC_TB_RELATIONAL, IDC_TB_FROMQUERY, IDC_TB_OBJECTTABLE})
      EXPECT_FALSE(p.GetDlgItem(id)->IsWindowVisible()) << id;
    EXPECT_EQ(m.GetText(IDC_TB_AREACAPTION), "Columns");
    EXPECT_TRUE(p.GetDlgItem(IDC_TB_COLUMNGRID)->IsWindowVisible());
    EXPECT_FALSE(p.GetDlgItem(IDC_TB_ATTRGRID)->IsWindowVisible());
    // These fields are disabled for an existing table but still filled, which is what the texts
    // below check.
    for (int id : {IDC_TB_NAME, IDC_TB_SCHEMA, IDC_TB_TABLESPACE})
      EXPECT_FALSE(p.GetDlgItem(id)->IsWindowEnabled()) << id;
    EXPECT_EQ(m.GetText(IDC_TB_NAME), "ORDERS");
    EXPECT_EQ(m.GetText(IDC_TB_SCHEMA), "SALES");
    EXPECT_EQ(m.GetText(IDC_TB_TABLESPACE), "USERS");
    CMmtx& g = p.GetColumnGrid();
    EXPECT_EQ(p.GetGridColumnCount(), 10);  // the server has the objects option
    EXPECT_EQ(g.GetColumnCount(), 10);
    // The headings are compared as one list, so a wrong order fails as well as a wrong text. The
    // expected words are looked up by message number and not spelled out here.
    V headings;
    for (long c = 0; c < g.GetColumnCount(); ++c) headings.push_back(g.GetColumnHeading(c).str());
    EXPECT_EQ(headings, (V{Msg(3508), Msg(6074), Msg(3509), Msg(3521), Msg(3522), Msg(6099), Msg(3511), Msg(3510),
                           Msg(6101), Msg(6102)}));
    // Five columns of ORDERS plus the trailing row in which a new column would be typed, hence
    // rows 0 to 4 for the columns and row 5 for the trailing one.
    ASSERT_EQ(g.GetRowCount(), 6);
    EXPECT_EQ(Row(p, 0), "ORDER_ID|NUMBER|10|0|not null|");
    EXPECT_EQ(Row(p, 2), "ORDER_DATE|DATE|7||null|SYSDATE");
    EXPECT_EQ(Row(p, 5), "||||not null|");                      // the trailing row, formatted without defaults
    EXPECT_FALSE(g.IsCellEditable(p.GridColumn(P::kName), 0));  // an existing column keeps its name
    EXPECT_TRUE(g.IsCellEditable(p.GridColumn(P::kDefault), 0));
    EXPECT_FALSE(g.IsCellEnabled(p.GridColumn(P::kSize), 2));  // DATE has no size
    EXPECT_TRUE(g.IsCellEnabled(p.GridColumn(P::kScale), 0));
    EXPECT_EQ(g.GetCellText(p.GridColumn(P::kDatatypeSchema), 0), "<none>");
    EXPECT_FALSE(g.IsCellEnabled(p.GridColumn(P::kRef), 0));
    // A row carries the address of its QvosColumn as an integer, so it must point at the very
    // object the table holds and not at a copy. The trailing row has no column yet and carries 0.
    EXPECT_EQ(g.GetRowItem(0), reinterpret_cast<intptr_t>(t->GetColumn("ORDER_ID")));
    EXPECT_EQ(g.GetRowItem(5), 0);
  });
}

TEST_F(TableGeneralPage, ANameInTheTrailingRowMakesAColumnAndTheDatatypesFollowTheirRules) {
  auto* t = dynamic_cast<QvosTable*>(host_->New(39, "SYSTEM"));
  ASSERT_NE(t, nullptr);
  std::string panel;
  responder()
      .ExpectSheet(IDD_TB_GENERAL)
      .SetText(IDC_TB_NAME, "PARTS")
      .Call([&](ModalTarget&) {
        P& p = *PageOf(t);
        CMmtx& g = p.GetColumnGrid();
        const long name = p.GridColumn(P::kName), type = p.GridColumn(P::kDatatype), size = p.GridColumn(P::kSize),
                   scale = p.GridColumn(P::kScale), nulls = p.GridColumn(P::kNulls);
        // A new table has no columns, so the grid starts with the trailing row alone.
        ASSERT_EQ(g.GetRowCount(), 1);
        EXPECT_FALSE(g.plat_TypeText(type, 0, "NUMBER"));  // the trailing row takes only a name
        // Typing a name turns the trailing row into a column row and appends a fresh trailing row,
        // so the count goes from 1 to 2 while the table gains one column. The new column starts as
        // a nullable VARCHAR2 of length 10.
        ASSERT_TRUE(g.plat_TypeText(name, 0, "ID"));
        ASSERT_EQ(g.GetRowCount(), 2);
        EXPECT_EQ(Row(p, 0), "ID|VARCHAR2|10||null|");
        EXPECT_EQ(g.GetRowIndicator(0), CMmtx::kRowMarked);
        EXPECT_EQ(g.GetCellSetting14(name, 0), 1);
        EXPECT_EQ(Row(p, 1), "|VARCHAR2|10||not null|");  // the new trailing row, not editable
        EXPECT_FALSE(g.IsCellEditable(type, 1));
        EXPECT_EQ(g.GetCellSetting14(name, 1), 0);
        ASSERT_EQ(t->GetColumnCount(), 1);
        QvosColumn* c = t->GetColumn("ID");
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->GetDatatypeDesc(), "VARCHAR2(10)");
        EXPECT_TRUE(c->IsNew());
        EXPECT_FALSE(c->IsNotNull());

        // The rules of a datatype change: size and scale cells and values.
        struct Case {
          // Per datatype: whether the size and scale cells are enabled, what they then hold, and
          // the value of m_initialRowsChanged after the one change.
          const char* type;
          bool sizeOn, scaleOn;
          const char* size;
          const char* scale;
          int initialRows;
        } cases[] = {{"NUMBER", true, true, "", "", 1},      {"CHAR", true, false, "10", "", 1},
                     {"RAW", true, false, "", "", 1},        {"DATE", false, false, "", "", 1},
                     {"VARCHAR2", true, false, "10", "", 1}, {"BLOB", false, false, "10", "", 0},
                     {"LONG", false, false, "", "", 1}};
        // The cases share one column, so each starts from what the one before left behind. BLOB
        // comes right after VARCHAR2 and still shows 10, though in a disabled cell, while LONG
        // after it shows an empty size. Changing the order may change the expected values.
        for (const Case& k : cases) {
          // Reset before each change, so that the value checked below belongs to this datatype
          // alone: 1 for most of them, 0 for BLOB.
          t->m_initialRowsChanged = 0;
          ASSERT_TRUE(g.plat_TypeText(type, 0, k.type)) << k.type;
          EXPECT_EQ(g.IsCellEnabled(size, 0), k.sizeOn) << k.type;
          EXPECT_EQ(g.IsCellEnabled(scale, 0), k.scaleOn) << k.type;
          EXPECT_EQ(g.GetCellText(size, 0), k.size) << k.type;
          EXPECT_EQ(g.GetCellText(scale, 0), k.scale) << k.type;
          // The column object must follow the grid at once. The page is not applied between the
          // typing and these checks.
          EXPECT_EQ(c->GetDatatype(), k.type);
          EXPECT_EQ(c->GetLength(), k.size) << k.type;
          EXPECT_EQ(t->m_initialRowsChanged, k.initialRows) << k.type;
          // The statement, rendered once after the whole change, shows it.
          EXPECT_NE(t->GetSQLText().str().find("(\"ID\" " + std::string(k.type)), std::string::npos)
              << t->GetSQLText().str();
        }
        // The datatype comes first because changing it resets size and scale, as the NUMBER case
        // above showed. Then 8 and 2 are typed and one click takes the nulls box from checked to
        // empty, which gives NUMBER(8,2) NOT NULL in the statement.
        ASSERT_TRUE(g.plat_TypeText(type, 0, "NUMBER"));
        ASSERT_TRUE(g.plat_TypeText(size, 0, "8"));
        ASSERT_TRUE(g.plat_TypeText(scale, 0, "2"));
        g.plat_Click(nulls, 0);
        EXPECT_TRUE(c->IsNotNull());
        EXPECT_EQ(g.GetCellBitmap(nulls, 0), CMmtx::kEmptyBox);
        // Row 1 is the trailing row at this point, so this makes the second column with the
        // starting VARCHAR2(10). The default is typed as plain n/a, and the quotes around it
        // appear only in the statement.
        ASSERT_TRUE(g.plat_TypeText(name, 1, "LABEL"));
        ASSERT_TRUE(g.plat_TypeText(p.GridColumn(P::kDefault), 1, "n/a"));
        EXPECT_EQ(g.GetRowCount(), 3);
      })
      .Press(QVO_IDC_SQL)
      .Call([&](ModalTarget& m) { panel = m.GetText(QVO_IDC_SQLPANEL); })
      .Press(IDOK);
  // OK commits the table, while the SQL panel was read before that. The same text is therefore
  // compared twice: once as shown, once as sent.
  EXPECT_EQ(host_->ShowSheet(t), IDOK);
  const std::string create =
      "CREATE TABLE \"SYSTEM\".\"PARTS\" (\"ID\" NUMBER(8,2) NOT NULL, \"LABEL\" VARCHAR2(10) DEFAULT 'n/a' NULL) ";
  EXPECT_EQ(panel, create);
  // The log holds queries too. With those left out, the CREATE must be the only statement that was
  // sent.
  V statements;
  for (const auto& e : plat::srv::StatementLog())
    if (!e.query) statements.push_back(e.text);
  EXPECT_EQ(statements, V{create});
  // A second object loads the table by name, so the column count comes from the server and not
  // from the state the page left in t.
  QvosTable again;
  ASSERT_TRUE(again.Init("SYSTEM.PARTS", &ses_, 0).Succeeded());
  EXPECT_EQ(again.GetColumnCount(), 2);
  // rfind with position 0 tests for a prefix: it gives 0 only if the entry starts with this text.
  EXPECT_EQ(host_->Journal().back().rfind("Sheet 39 SYSTEM.", 0), 0u);
  EXPECT_NE(host_->Journal().back().find(": IDOK, committed"), std::string::npos);
}

TEST_F(TableGeneralPage, ClearingANameRemovesOnlyTheLastColumnAndTheMenuFollowsTheRow) {
  auto* t = dynamic_cast<QvosTable*>(host_->Open(39, "SALES.CUSTOMERS"));
  ASSERT_NE(t, nullptr);
  WithPage(t, [&](P& p, ModalTarget&) {
    CMmtx& g = p.GetColumnGrid();
    const long name = p.GridColumn(P::kName);
    // An existing column followed by another: no menu. The last existing one: insert after and nested tables.
    EXPECT_FALSE(g.plat_ChooseMenuEntry(0, 1));
    EXPECT_FALSE(g.IsMenuEnabled());
    // Row 0 has an existing column after it, so no entry is on offer and the mask is empty.
    EXPECT_EQ(p.GetMenuMask(), 0);
    ASSERT_TRUE(g.plat_ChooseMenuEntry(1, 1));  // insert after NAME
    // 0x12 sets bits 1 and 4. Counting the separator as position 2, these are the places of insert
    // after and of nested tables. Insert before and delete stay off for an existing column.
    EXPECT_EQ(p.GetMenuMask(), 0x12);
    // Two existing columns, the inserted one and the trailing row make 4. The inserted column is
    // already in the table while its name is still empty, which is why the count below is 3 before
    // anything is typed.
    ASSERT_EQ(g.GetRowCount(), 4);
    EXPECT_EQ(Row(p, 2), "|VARCHAR2|10||null|");
    ASSERT_EQ(t->GetColumnCount(), 3);
    // This row already has its column, so the name only fills it in. A name typed in the trailing
    // row would have added another.
    ASSERT_TRUE(g.plat_TypeText(name, 2, "CITY"));
    EXPECT_EQ(t->GetColumnCount(), 3);
    // A new column's menu has all four entries and the separator.
    g.plat_SelectRow(2);
    // The new row takes index 2 and CITY moves down to 3, so the name typed next at row 2 goes to
    // the new column.
    ASSERT_TRUE(g.plat_ChooseMenuEntry(2, 0));  // insert before CITY
    std::vector<short> ids;
    for (const auto& e : g.GetMenuEntries()) ids.push_back(e.first);
    EXPECT_EQ(ids, (std::vector<short>{0, 1, CMmtx::kSeparator, 2, 3}));
    ASSERT_EQ(t->GetColumnCount(), 4);
    ASSERT_TRUE(g.plat_TypeText(name, 2, "ZIP"));
    // Entry 2 is delete. With ZIP gone CITY is back at row 2, where the next step expects it.
    ASSERT_TRUE(g.plat_ChooseMenuEntry(2, 2));  // delete ZIP
    EXPECT_EQ(t->GetColumnCount(), 3);
    EXPECT_EQ(t->GetColumn("ZIP"), nullptr);
    // Clearing the name of the last column while it is the active row removes it.
    g.SetActiveRow(2);
    ASSERT_TRUE(g.plat_TypeText(name, 2, ""));
    EXPECT_EQ(t->GetColumnCount(), 2);
    EXPECT_EQ(g.GetRowCount(), 3);
    // Both added columns are gone again, so the table is as it was loaded: nothing to alter and
    // not modified.
    EXPECT_EQ(t->GetSQLText(), "");
    EXPECT_FALSE(t->IsModified());
  });
}

TEST_F(TableGeneralPage, SwitchingKindIsRefusedWithConstraintsAndAsksForTheColumns) {
  auto* t = dynamic_cast<QvosTable*>(host_->New(39, "SYSTEM"));
  ASSERT_NE(t, nullptr);
  WithPage(t, [&](P& p, ModalTarget& m) {
    ASSERT_TRUE(p.GetColumnGrid().plat_TypeText(p.GridColumn(P::kName), 0, "A"));
    // The constraint goes straight into the table, because only its presence matters to the
    // switch. The pointer is kept to take it out again further down.
    auto* k = new QvosConstraint;
    k->SetConstraintName("K1");
    k->SetConstraintType("UNIQUE");
    k->SetNew(1);
    t->AddConstraint(k);
    // The message opens inside the Press below, so its answer has to be waiting before the button
    // is pressed.
    responder().ExpectMessage(6104).Answer(IDOK);
    m.Press(IDC_TB_OBJECTTABLE);
    // After the refusal the page, the radio buttons and the table must all still say relational.
    // The checks cover each of them, since a press alone could have moved the button marks.
    EXPECT_EQ(p.GetTableKind(), P::kRelational);
    EXPECT_EQ(m.GetCheck(IDC_TB_RELATIONAL), BST_CHECKED);
    EXPECT_EQ(m.GetCheck(IDC_TB_OBJECTTABLE), BST_UNCHECKED);
    EXPECT_FALSE(t->IsObjectTable());
    // The constraint has to go before the next press, which is meant to reach the question about
    // the columns and not the refusal.
    t->RemoveConstraint(k);
    // The columns typed so far: a question; No keeps them.
    responder().ExpectMessage(3406).Answer(IDNO);
    m.Press(IDC_TB_FROMQUERY);
    EXPECT_EQ(p.GetTableKind(), P::kRelational);
    EXPECT_EQ(t->GetColumnCount(), 1);
    // The same press answered with Yes: the column is dropped, the grid falls back to its trailing
    // row, and the query field takes the place of the grid.
    responder().ExpectMessage(3406).Answer(IDYES);
    m.Press(IDC_TB_FROMQUERY);
    EXPECT_EQ(p.GetTableKind(), P::kFromQuery);
    EXPECT_EQ(t->GetColumnCount(), 0);
    EXPECT_EQ(p.GetColumnGrid().GetRowCount(), 1);
    EXPECT_TRUE(p.GetDlgItem(IDC_TB_QUERY)->IsWindowVisible());
    EXPECT_FALSE(p.GetDlgItem(IDC_TB_COLUMNGRID)->IsWindowVisible());
    // The text reaches the table as it is set, without an apply, which the next line relies on.
    m.SetText(IDC_TB_QUERY, "SELECT * FROM \"SALES\".\"ORDERS\"");
    EXPECT_EQ(t->GetSubqueryText(), "SELECT * FROM \"SALES\".\"ORDERS\"");
    // From a query with its text: a question; Yes empties the text.
    responder().ExpectMessage(3407).Answer(IDYES);
    m.Press(IDC_TB_RELATIONAL);
    EXPECT_EQ(p.GetTableKind(), P::kRelational);
    EXPECT_EQ(t->GetSubqueryText(), "");
    // Back from an empty query asks nothing.
    m.Press(IDC_TB_FROMQUERY);
    m.Press(IDC_TB_RELATIONAL);
    EXPECT_EQ(p.GetTableKind(), P::kRelational);
  });
}

TEST_F(TableGeneralPage, AdvancedModePageSetsFollowTheKindAndTheLobColumns) {
  host_->RegisterKind(39, [] { return std::unique_ptr<QvoSessObject>(new PagedTable); });
  auto* t = dynamic_cast<QvosTable*>(host_->New(39, "SYSTEM"));
  ASSERT_NE(t, nullptr);
  // Set before the sheet opens, so the first count of 6 already includes the advanced pages.
  t->SetAdvMode(TRUE);
  std::vector<int> counts;
  WithPage(t, [&](P& p, ModalTarget& m) {
    QvoPropertySheet* sheet = t->GetPropertySheet();
    counts.push_back(sheet->GetPageCount());
    // Dropping the earlier lines leaves only the page changes caused by the typing below.
    plat::ui::ClearTrace();
    ASSERT_TRUE(p.GetColumnGrid().plat_TypeText(p.GridColumn(P::kName), 0, "DOC"));
    ASSERT_TRUE(p.GetColumnGrid().plat_TypeText(p.GridColumn(P::kDatatype), 0, "CLOB"));
    counts.push_back(sheet->GetPageCount());  // the LOB storage page joins
    ASSERT_TRUE(p.GetColumnGrid().plat_TypeText(p.GridColumn(P::kDatatype), 0, "DATE"));
    counts.push_back(sheet->GetPageCount());
    V traces;
    for (const auto& l : plat::ui::TraceLines())
      if (l.rfind("CurrNumPages", 0) == 0) traces.push_back(l);
    // CurrNumPages is the count before the change: 6 plus 1 gives 7 for CLOB, 7 minus 1 gives 6
    // for DATE. There are only two lines, so naming the column caused no page change.
    EXPECT_EQ(traces,
              (V{"CurrNumPages: 6  NumToRemove: 0  NumToAdd: 1\n", "CurrNumPages: 7  NumToRemove: 1  NumToAdd: 0\n"}));
    // The DOC column is still there, so the switch asks about it. The way back at the end asks
    // nothing, as no object type has been chosen.
    responder().ExpectMessage(3406).Answer(IDYES);
    m.Press(IDC_TB_OBJECTTABLE);
    counts.push_back(sheet->GetPageCount());
    EXPECT_TRUE(t->IsObjectTable());
    EXPECT_TRUE(p.GetDlgItem(IDC_TB_ATTRGRID)->IsWindowVisible());
    m.Press(IDC_TB_RELATIONAL);
    counts.push_back(sheet->GetPageCount());
  });
  // In order: new table 6, with CLOB 7, with DATE 6, as an object table 3, relational again 6.
  EXPECT_EQ(counts, (std::vector<int>{6, 7, 6, 3, 6}));
}

TEST_F(TableGeneralPage, AnExistingTablesFirstLobColumnAddsTheLobStoragePage) {
  host_->RegisterKind(39, [] { return std::unique_ptr<QvoSessObject>(new PagedTable); });
  auto* t = dynamic_cast<QvosTable*>(host_->Open(39, "SALES.CUSTOMERS"));
  ASSERT_NE(t, nullptr);
  t->SetAdvMode(TRUE);
  std::vector<int> counts;
  WithPage(t, [&](P& p, ModalTarget&) {
    QvoPropertySheet* sheet = t->GetPropertySheet();
    CMmtx& g = p.GetColumnGrid();
    counts.push_back(sheet->GetPageCount());
    ASSERT_TRUE(g.plat_ChooseMenuEntry(1, 1));  // a new column after NAME
    ASSERT_TRUE(g.plat_TypeText(p.GridColumn(P::kName), 2, "PHOTO"));
    ASSERT_TRUE(g.plat_TypeText(p.GridColumn(P::kDatatype), 2, "BLOB"));
    counts.push_back(sheet->GetPageCount());
    ASSERT_TRUE(g.plat_TypeText(p.GridColumn(P::kDatatype), 2, "RAW"));
    counts.push_back(sheet->GetPageCount());
  });
  // 5 for the table as opened, 6 once PHOTO is a BLOB, and 5 again when it becomes RAW, since no
  // LOB column is left then.
  EXPECT_EQ(counts, (std::vector<int>{5, 6, 5}));
}

TEST_F(TableGeneralPage, HostileColumnNamesTypedIntoTheGridAreRefusedOrCreatedExactly) {
  int i = 0;
  for (const HostileName& n : HostileNames()) {
    if (n.typed.empty()) continue;  // an empty cell types no column
    // Every name tried gets its own table, so a table created for one name can't change the result
    // for the next.
    const std::string table = "HOSTILE_" + std::to_string(i++);
    auto* t = dynamic_cast<QvosTable*>(host_->New(39, "SYSTEM"));
    ASSERT_NE(t, nullptr);
    // The sheet is cancelled, but what was typed stays in the table object, and the Commit below
    // works from that.
    WithPage(t, [&](P& p, ModalTarget& m) {
      m.SetText(IDC_TB_NAME, table);
      ASSERT_TRUE(p.GetColumnGrid().plat_TypeText(p.GridColumn(P::kName), 0, CString(n.typed)));
    });
    // Cleared after the page work, so the log holds only what the commit sends.
    plat::srv::ClearStatementLog();
    // An empty stored name marks an input that must be refused. Only then is message 1000
    // expected, and it must be queued before the commit.
    if (n.stored.empty()) responder().ExpectMessage(1000).Answer(IDOK);
    const QvoResult r = host_->Commit(t);
    const std::string columns = Dictionary("GetColumnDetails", {"SYSTEM", table});
    if (n.stored.empty()) {
      EXPECT_EQ(r.GetMessageNumber(), 1000u) << n.typed;
      EXPECT_EQ(columns, "") << n.typed;
      // A refused name may cost queries, but no other statement may have been sent.
      for (const auto& e : plat::srv::StatementLog()) EXPECT_TRUE(e.query) << n.typed << ": " << e.text;
    } else {
      ASSERT_TRUE(r.Succeeded()) << n.typed << ": " << r.GetErrorText().GetString();
      // The dictionary text ends each column with a semicolon, so this equality demands exactly
      // one column, spelled as expected.
      EXPECT_EQ(columns, n.stored + ";") << n.typed;
    }
    host_->Close(t);
  }
}

TEST_F(TableGeneralPage, AnObjectTypeWithNestedTablesOpensTheStorageDialogAndFillsTheAttributeGrid) {
  auto* t = dynamic_cast<QvosTable*>(host_->New(39, "SYSTEM"));
  ASSERT_NE(t, nullptr);
  WithPage(t, [&](P& p, ModalTarget& m) {
    m.Press(IDC_TB_OBJECTTABLE);  // the grid holds only its trailing row: nothing is asked
    ASSERT_EQ(p.GetTableKind(), P::kObjectTable);
    EXPECT_TRUE(t->IsObjectTable());
    EXPECT_FALSE(p.GetDlgItem(IDC_TB_NESTED)->IsWindowEnabled());
    // The schema is chosen before the type because the type is then looked up by its text in the
    // list on the page.
    m.Select(IDC_TB_TYPESCHEMA, IndexOf(p, IDC_TB_TYPESCHEMA, "KYBOPER"));
    EXPECT_EQ(t->GetObjectTableTypeSchema(), "KYBOPER");
    // Choosing CONTACT_T opens the storage dialog from within the Select below, so it must be
    // expected first.
    responder().ExpectDialog(IDD_NESTED_TABLES).Press(IDC_NT_OK);
    m.Select(IDC_TB_OBJECTTYPE, IndexOf(p, IDC_TB_OBJECTTYPE, "CONTACT_T"));
    EXPECT_EQ(t->GetObjectTableTypeName(), "CONTACT_T");
    EXPECT_TRUE(p.GetDlgItem(IDC_TB_NESTED)->IsWindowEnabled());
    CMmtx& a = p.GetAttrGrid();
    // One row per attribute and no trailing row: unlike columns, attributes come from the type and
    // can't be added here.
    ASSERT_EQ(a.GetRowCount(), 4);
    V names;
    for (long r = 0; r < a.GetRowCount(); ++r) names.push_back(a.GetCellText(P::kAttrName, r).str());
    EXPECT_EQ(names, (V{"NAME", "HOME", "PHONES", "REFERRER"}));
    EXPECT_FALSE(a.IsCellEditable(P::kAttrName, 0));
    EXPECT_FALSE(a.IsCellEnabled(P::kAttrScoped, 0));
    EXPECT_TRUE(a.IsCellEnabled(P::kAttrScoped, 3));  // REFERRER is a REF
    EXPECT_FALSE(a.IsCellEnabled(P::kAttrScopeSchema, 3));
    // A click on the scoped box of an attribute without scope checks it; a second keeps it checked.
    a.plat_Click(P::kAttrScoped, 3);
    EXPECT_EQ(a.GetCellBitmap(P::kAttrScoped, 3), CMmtx::kCheckMark);
    EXPECT_TRUE(a.IsCellEnabled(P::kAttrScopeSchema, 3));
    a.plat_Click(P::kAttrScoped, 3);
    EXPECT_EQ(a.GetCellBitmap(P::kAttrScoped, 3), CMmtx::kCheckMark);
    // The box goes from checked to empty, which means NOT NULL, as in the column grid.
    a.plat_Click(P::kAttrNulls, 0);
    EXPECT_EQ(a.GetCellBitmap(P::kAttrNulls, 0), CMmtx::kEmptyBox);
    ASSERT_TRUE(a.plat_TypeText(P::kAttrDefault, 0, "nobody"));
    // Back to relational: the type and its attributes go after a question.
    responder().ExpectMessage(6103).Answer(IDNO);
    m.Press(IDC_TB_RELATIONAL);
    EXPECT_EQ(p.GetTableKind(), P::kObjectTable);
  });
  // The sheet was cancelled, yet the entry and the clause below are there, because the page writes
  // its changes straight into the table object.
  ASSERT_EQ(t->GetNestedTableList().GetCount(), 1);
  auto* entry = static_cast<QvosNestedTableItem*>(t->GetNestedTableList().GetHead());
  EXPECT_EQ(entry->m_column, "\"PHONES\"");
  // Only NAME was given a default and NOT NULL. HOME and PHONES were left alone, and REFERRER was
  // marked as scoped without a scope table, so none of these three appears.
  EXPECT_EQ(t->ObjectTableCreateClause(), " (\"NAME\" DEFAULT 'nobody' NOT NULL) ");
}

TEST_F(TableGeneralPage, AColumnOfAnObjectTypeOffersItsNestedTablesAndItsReference) {
  auto* t = dynamic_cast<QvosTable*>(host_->New(39, "SYSTEM"));
  ASSERT_NE(t, nullptr);
  WithPage(t, [&](P& p, ModalTarget&) {
    CMmtx& g = p.GetColumnGrid();
    const long name = p.GridColumn(P::kName), type = p.GridColumn(P::kDatatype),
               schema = p.GridColumn(P::kDatatypeSchema), ref = p.GridColumn(P::kRef),
               scopeSchema = p.GridColumn(P::kScopeSchema), scopeTable = p.GridColumn(P::kScopeTable);
    // Typed without quotes, the name is found again as typed, but the nested-table path checked
    // below carries it as "CONTACT".
    ASSERT_TRUE(g.plat_TypeText(name, 0, "Contact"));
    QvosColumn* c = t->GetColumn("Contact");
    ASSERT_NE(c, nullptr);
    // A datatype schema empties the datatype and offers that schema's types after the standard list.
    ASSERT_TRUE(g.plat_TypeText(schema, 0, "KYBOPER"));
    EXPECT_EQ(c->GetDatatypeSchema(), "KYBOPER");
    EXPECT_EQ(c->GetDatatype(), "");
    std::vector<std::string> offered;
    for (const CString& s : g.GetCellList(type, 0)) offered.push_back(s.str());
    // 13 standard datatypes plus the 4 types of KYBOPER. The slice from index 13 below picks out
    // exactly the added ones.
    ASSERT_EQ(offered.size(), 17u);
    EXPECT_EQ(offered.front(), "CHAR");
    EXPECT_EQ(V(offered.begin() + 13, offered.end()), (V{"ADDRESS_T", "CONTACT_T", "PHONE_LIST_T", "STAFF_T"}));
    EXPECT_FALSE(g.IsCellEnabled(p.GridColumn(P::kSize), 0));
    responder().ExpectDialog(IDD_NESTED_TABLES).Press(IDC_NT_OK);
    ASSERT_TRUE(g.plat_TypeText(type, 0, "CONTACT_T"));
    ASSERT_EQ(t->GetNestedTableList().GetCount(), 1);
    auto* entry = static_cast<QvosNestedTableItem*>(t->GetNestedTableList().GetHead());
    // The path of the nested table starts with the column's own name, which ties the entry to this
    // column. When the column changes its type below, the entry goes with it.
    EXPECT_EQ(entry->m_column.str().rfind("\"CONTACT\".", 0), 0u) << entry->m_column.str();
    EXPECT_TRUE(g.IsCellEnabled(ref, 0));
    EXPECT_EQ(g.GetCellBitmap(ref, 0), CMmtx::kEmptyBox);
    // REF on a new column enables its scope cells; the scope schema offers that schema's object tables.
    g.plat_Click(ref, 0);
    EXPECT_EQ(c->GetDatatypeRef(), "REF");
    EXPECT_TRUE(g.IsCellEnabled(scopeSchema, 0));
    EXPECT_TRUE(g.IsCellEnabled(scopeTable, 0));
    ASSERT_TRUE(g.plat_TypeText(scopeSchema, 0, "KYBOPER"));
    std::vector<std::string> tables;
    for (const CString& s : g.GetCellList(scopeTable, 0)) tables.push_back(s.str());
    // A plain table of that schema must not be offered, since a reference can be scoped only to an
    // object table.
    EXPECT_EQ(tables, V{"ADDRESS_BOOK"});
    ASSERT_TRUE(g.plat_TypeText(scopeTable, 0, "ADDRESS_BOOK"));
    EXPECT_EQ(c->GetScopeTable(), "ADDRESS_BOOK");
    // REF again: back to the type by value, the scope gone.
    g.plat_Click(ref, 0);
    EXPECT_EQ(c->GetDatatypeRef(), "");
    EXPECT_EQ(c->GetScopeTable(), "");
    EXPECT_FALSE(g.IsCellEnabled(scopeSchema, 0));
    // Back to a built-in type: the object cells reset, the nested tables of the column go.
    ASSERT_TRUE(g.plat_TypeText(type, 0, "NUMBER"));
    EXPECT_EQ(g.GetCellText(schema, 0), "<none>");
    EXPECT_EQ(c->GetDatatypeSchema(), "");
    // Without a datatype schema the list is back to the 13 standard entries.
    EXPECT_EQ(g.GetCellList(type, 0).size(), 13u);
    EXPECT_EQ(t->GetNestedTableList().GetCount(), 0);
  });
}

TEST_F(TableGeneralPage, TheTablespaceFollowsTheClusterAndTheSchemaEmptiesIt) {
  auto* t = dynamic_cast<QvosTable*>(host_->New(39, "SYSTEM"));
  ASSERT_NE(t, nullptr);
  t->SetCluster("ORDERS_CLU");
  // Sets the flag to 0, so that the 1 read at the end can only come from choosing another schema
  // on the page.
  t->SchemaChanged(0);
  WithPage(t, [&](P& p, ModalTarget& m) {
    EXPECT_FALSE(p.GetDlgItem(IDC_TB_TABLESPACE)->IsWindowEnabled());
    EXPECT_FALSE(p.GetDlgItem(IDC_TB_TSCAPTION)->IsWindowEnabled());
    EXPECT_EQ(m.GetText(IDC_TB_TABLESPACE), "<Default>");
    // The new schema empties the cluster, because ORDERS_CLU was chosen for the old one.
    m.Select(IDC_TB_SCHEMA, IndexOf(p, IDC_TB_SCHEMA, "SALES"));
    EXPECT_EQ(t->GetSchemaName(), "SALES");
    EXPECT_EQ(t->GetCluster(), "");
    EXPECT_EQ(t->IsSchemaChanged(), 1);
  });
  auto* n = dynamic_cast<QvosTable*>(host_->New(39, "SYSTEM"));
  ASSERT_NE(n, nullptr);
  WithPage(n, [&](P& p, ModalTarget& m) {
    EXPECT_TRUE(p.GetDlgItem(IDC_TB_TABLESPACE)->IsWindowEnabled());
    m.Select(IDC_TB_TABLESPACE, IndexOf(p, IDC_TB_TABLESPACE, "USERS"));
    EXPECT_EQ(n->GetTablespace(), "USERS");
    // The first entry is a label and not a tablespace name: the table stores it as an empty
    // string.
    m.Select(IDC_TB_TABLESPACE, 0);  // "<Default>"
    EXPECT_EQ(n->GetTablespace(), "");
  });
}

TEST_F(TableGeneralPage, AnExistingObjectTableShowsItsAttributes) {
  {
    // The table is made without the page and committed, and the block ends its object. The Open
    // below therefore has to load DOCS from the server.
    QvosTable t;
    t.SetCreating(TRUE);
    // SetCreating comes before Init, and the name after the dot is left empty: the table's own
    // name is set afterwards.
    ASSERT_TRUE(t.Init("SYSTEM.", &ses_, 0).Succeeded());
    t.SetTableName("DOCS");
    t.SetIsObjectTable(1);
    t.SetObjectTableTypeSchema("SALES");
    t.SetObjectTableTypeName("DOC_T");
    // Called after the type's schema and name are set, as these say which type the attributes are
    // taken from.
    t.GetObjectTableAttrsFromType();
    ASSERT_TRUE(t.Commit().Succeeded());
  }
  auto* t = dynamic_cast<QvosTable*>(host_->Open(39, "SYSTEM.DOCS"));
  ASSERT_NE(t, nullptr);
  ASSERT_TRUE(t->IsObjectTable());
  WithPage(t, [&](P& p, ModalTarget& m) {
    EXPECT_EQ(p.GetTableKind(), P::kObjectTable);
    EXPECT_EQ(m.GetText(IDC_TB_AREACAPTION), "Attributes");
    for (int id : {IDC_TB_RELATIONAL, IDC_TB_FROMQUERY, IDC_TB_OBJECTTABLE, IDC_TB_COLUMNGRID})
      EXPECT_FALSE(p.GetDlgItem(id)->IsWindowVisible()) << id;
    EXPECT_TRUE(p.GetDlgItem(IDC_TB_ATTRGRID)->IsWindowVisible());
    EXPECT_EQ(m.GetText(IDC_TB_TYPESCHEMA), "SALES");
    EXPECT_EQ(m.GetText(IDC_TB_OBJECTTYPE), "DOC_T");
    EXPECT_FALSE(p.GetDlgItem(IDC_TB_OBJECTTYPE)->IsWindowEnabled());
    CMmtx& a = p.GetAttrGrid();
    ASSERT_EQ(a.GetRowCount(), 2);
    EXPECT_EQ(a.GetCellText(P::kAttrName, 1), "BODY");
    EXPECT_EQ(a.GetCellText(P::kAttrDatatype, 1), "CLOB");
    // A NOT NULL set on the page is what the table's ALTER carries.
    a.plat_Click(P::kAttrNulls, 1);
    // Only the changed attribute is in the statement. It is read while the sheet is open, so
    // nothing has been sent yet.
    EXPECT_EQ(t->GetSQLText(), "ALTER TABLE \"SYSTEM\".\"DOCS\" MODIFY(\"BODY\" NOT NULL)");
  });
}

TEST_F(TableGeneralPage, OutsideTheUsTheGridsTakeTheFixedPitchFont) {
  QvxaDBApp app;
  const std::string face = app.GetFixedPitchFontName().str();
  // With an empty face name the German case would expect the same as the American one, and the
  // test would prove nothing.
  ASSERT_FALSE(face.empty());
  struct Case {
    const char* lang;
    std::string font;
  } cases[] = {{"AMERICAN_AMERICA.AL32UTF8", ""}, {"GERMAN_GERMANY.AL32UTF8", face}};
  for (const Case& c : cases) {
    // Set before New, so that the table and its page are made under this language. Each case
    // closes its table before the next one starts.
    SetEnv("NLS_LANG", c.lang);
    auto* t = dynamic_cast<QvosTable*>(host_->New(39, "SYSTEM"));
    ASSERT_NE(t, nullptr);
    WithPage(t, [&](P& p, ModalTarget&) {
      EXPECT_EQ(p.GetColumnGrid().GetFontName(), c.font) << c.lang;
      EXPECT_EQ(p.GetAttrGrid().GetFontName(), c.font) << c.lang;
    });
    host_->Close(t);
  }
}

TEST_F(TableGeneralPage, AnAppliedAlterFillsThePageAgainFromTheCommittedTable) {
  auto* t = dynamic_cast<QvosTable*>(host_->Open(39, "SALES.CUSTOMERS"));
  ASSERT_NE(t, nullptr);
  std::string before, after;
  // Both flags start with the opposite of what is expected, so they fail if the sheet body does
  // not run.
  bool editableBefore = false, editableAfter = true;
  WithPage(t, [&](P& p, ModalTarget& m) {
    CMmtx& g = p.GetColumnGrid();
    const long name = p.GridColumn(P::kName);
    ASSERT_TRUE(g.plat_ChooseMenuEntry(1, 1));  // a new column after NAME
    ASSERT_TRUE(g.plat_TypeText(name, 2, "CITY"));
    before = Row(p, 2);
    editableBefore = g.IsCellEditable(name, 2);
    // Apply commits and leaves the sheet open. The page is filled again, so g is the same grid but
    // row 2 is now a loaded column: same text, name locked, row mark gone.
    m.Press(ID_APPLY_NOW);
    after = Row(p, 2);
    editableAfter = g.IsCellEditable(name, 2);  // now an existing column
    EXPECT_EQ(g.GetRowCount(), 4);
    EXPECT_EQ(g.GetRowIndicator(2), 0);
  });
  EXPECT_EQ(before, "CITY|VARCHAR2|10||null|");
  EXPECT_EQ(after, "CITY|VARCHAR2|10||null|");
  EXPECT_TRUE(editableBefore);
  EXPECT_FALSE(editableAfter);
  QvosTable again;
  ASSERT_TRUE(again.Init("SALES.CUSTOMERS", &ses_, 0).Succeeded());
  EXPECT_EQ(again.GetColumnCount(), 3);
}

TEST_F(TableGeneralPage, TheStorageDialogShowsOneRowPerEntryAndKeepsWhatIsTyped) {
  QvosTable t;
  t.SetCreating(TRUE);
  ASSERT_TRUE(t.Init("SYSTEM.", &ses_, 0).Succeeded());
  t.SetIsObjectTable(1);
  CStringList paths;
  paths.AddTail("\"PHONES\"");
  paths.AddTail("\"HOME\".\"NOTES\"");
  // Adds one entry per path in the order given, with no storage table yet. These are rows 0 and 1,
  // and the loaded item appended below becomes row 2.
  t.AddNestedTableInfo(paths);
  auto* loaded = new QvosNestedTableItem;  // an existing one: read-only
  // Setting each value equal to its loaded counterpart makes the item look as if it came from the
  // server, and the dialog then locks its row.
  loaded->m_column = loaded->m_loadedColumn = "\"OLD\"";
  loaded->m_storageTable = loaded->m_loadedStorageTable = "OLD_STORE";
  t.GetNestedTableList().AddTail(loaded);
  struct Result {
    V rows;
    std::vector<bool> editable;
    std::string heading;
    bool sameIgnored = false, readOnlyRefused = false;
  } seen;
  QvosNestedTableDialog d(nullptr, &t);
  responder()
      .ExpectDialog(IDD_NESTED_TABLES)
      .Call([&](ModalTarget&) {
        CMmtx& g = d.GetGrid();
        seen.heading = g.GetColumnHeading(0).str();
        for (long r = 0; r < g.GetRowCount(); ++r) {
          seen.rows.push_back(g.GetCellText(0, r).str() + "=" + g.GetCellText(1, r).str());
          seen.editable.push_back(g.IsCellEditable(1, r));
        }
        // Two refusals in one: the storage table of the existing entry in row 2, and the path in
        // column 0, which is locked even for a new entry.
        seen.readOnlyRefused = !g.plat_TypeText(1, 2, "ELSEWHERE") && !g.plat_TypeText(0, 0, "X");
        g.plat_TypeText(1, 0, "PHONE_STORE");
        // An emptied name is allowed in a new row: HOME.NOTES simply stays without a storage
        // table.
        g.plat_TypeText(1, 1, "");
        // Leaves only the request that the Help button makes, so the count of 1 below is exact.
        plat::ui::ClearHelpRequests();
      })
      .Press(IDC_NT_HELP)
      .Call([&](ModalTarget& m) {
        // Help must not end the dialog, as the cancel that follows still needs it open.
        EXPECT_TRUE(m.IsOpen());
        ASSERT_EQ(plat::ui::HelpRequests().size(), 1u);
        EXPECT_EQ(plat::ui::HelpRequests()[0].command, 3u);  // the help index
      })
      .Press(IDC_NT_CANCEL);
  EXPECT_EQ(d.DoModal(), IDCANCEL);
  EXPECT_EQ(seen.heading, Msg(6107));
  EXPECT_EQ(seen.rows, (V{"\"PHONES\"=", "\"HOME\".\"NOTES\"=", "\"OLD\"=OLD_STORE"}));
  EXPECT_EQ(seen.editable, (std::vector<bool>{true, true, false}));
  EXPECT_TRUE(seen.readOnlyRefused);
  auto* first = static_cast<QvosNestedTableItem*>(t.GetNestedTableList().GetHead());
  EXPECT_EQ(first->m_storageTable, "PHONE_STORE");  // kept although the dialog was cancelled
  EXPECT_EQ(loaded->m_storageTable, "OLD_STORE");
  // A relational table's first heading is the column's.
  QvosTable r;
  r.SetCreating(TRUE);
  ASSERT_TRUE(r.Init("SYSTEM.", &ses_, 0).Succeeded());
  QvosNestedTableDialog empty(nullptr, &r);
  std::string heading;
  // Starts at -1, so the 0 checked at the end shows that the grid was really read.
  long rows = -1;
  responder()
      .ExpectDialog(IDD_NESTED_TABLES)
      .Call([&](ModalTarget&) {
        heading = empty.GetGrid().GetColumnHeading(0).str();
        rows = empty.GetGrid().GetRowCount();
      })
      .Press(IDC_NT_OK);
  EXPECT_EQ(empty.DoModal(), IDOK);
  EXPECT_EQ(heading, Msg(1100));
  EXPECT_EQ(rows, 0);
}

// Pictures that show something: enough dark pixels for text and frames.
int DarkPixels(const std::string& file) {
  QImage img(QString::fromStdString(file));
  // -1 for a picture that can't be loaded, which fails the same threshold check as an almost blank
  // one.
  if (img.isNull()) return -1;
  int dark = 0;
  // Counts pixels with a gray value below 80 on the scale of 0 to 255, that is dark text and lines
  // but not light backgrounds.
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) dark += qGray(img.pixel(x, y)) < 80;
  return dark;
}

}  // namespace

// Declared between the two unnamed namespaces so that it keeps external linkage and names the
// library's function. It returns the number of kinds and points the argument at the first one.
extern "C" int plat_schema_kinds(const plat::admin::SchemaKind** kinds);

namespace {

// Cuts one kind out of the tree: a line without a two-space indent is a heading and switches the
// copying on or off. From {"TABLE", "  SALES", "SEQUENCE"} the kind TABLE gives the first two
// lines. An unknown kind gives an empty list.
V Section(const V& lines, const std::string& kind) {
  V out;
  bool in = false;
  for (const auto& l : lines) {
    if (l.rfind("  ", 0) != 0) in = l == kind;
    if (in) out.push_back(l);
  }
  return out;
}

TEST_F(TableGeneralPage, TheHostWindowListsTheObjectsAndOpensNewAndDropsTables) {
  const plat::admin::SchemaKind* list = nullptr;
  const int n = plat_schema_kinds(&list);
  ASSERT_GT(n, 0);
  EXPECT_STREQ(list[0].objectType, "TABLE");
  EXPECT_EQ(list[0].type, 39);
  std::vector<plat::admin::SchemaKind> kinds(list, list + n);
  // A manager of its own and not host_ from the fixture, so the journal checked at the end holds
  // only what this window did.
  SchemaManager host(&ses_);
  plat::console::SchemaManagerWindow w(host, kinds);
  const std::string shots = UseScreenshotDir();
  V before, afterNew, afterDrop;
  std::string sheetShot, windowShot, openedName;
  int newAnswer = 0, openAnswer = 0;
  bool dropped = false;
  // The window runs inside DoModal, so everything done with it happens in this callback. The
  // dialogs it opens in turn are queued here step by step, just before the call that opens each.
  responder()
      .ExpectDialog(plat::console::SchemaManagerWindow::IDD)
      .Call([&](ModalTarget& m) {
        before = w.TreeLines();
        EXPECT_EQ(m.GetText(plat::console::SchemaManagerWindow::IDC_KIND), "TABLE");
        // New on TABLE asks first how the table is made: by hand here.
        responder().ExpectDialog(IDD_TAB_CREATE).Press(IDC_TC_MANUAL).Press(IDOK);
        responder()
            .ExpectSheet(IDD_TB_GENERAL)
            .SetText(IDC_TB_NAME, "WIDGETS")
            .Call([&](ModalTarget& t) {
              // The table is created by the window itself, so the test has no pointer to it and
              // asks the host for the newest object.
              P* page = PageOf(host.Newest());
              ASSERT_NE(page, nullptr);
              ASSERT_TRUE(page->GetColumnGrid().plat_TypeText(page->GridColumn(P::kName), 0, "WIDGET_ID"));
              windowShot = plat::ui::SaveScreenshot(&w, "plsm_window_with_sheet");
              sheetShot = t.Screenshot("plsm_table_sheet");
            })
            .Press(IDOK);
        // Runs the creation dialog and then the sheet, in the order in which they were queued
        // above. It returns the sheet's answer.
        newAnswer = w.NewOfChosenKind();
        afterNew = w.TreeLines();
        EXPECT_TRUE(w.Select("TABLE", "SYSTEM", "WIDGETS"));
        responder()
            .ExpectSheet(IDD_TB_GENERAL)
            .Call([&](ModalTarget& t) { openedName = t.GetText(IDC_TB_NAME); })
            .Press(IDCANCEL);
        openAnswer = w.OpenSelected();
        // The drop asks for confirmation first. Without the Yes the table would stay.
        responder().ExpectMessage(3401).Answer(IDYES);
        dropped = w.DropSelected();
        afterDrop = w.TreeLines();
      })
      .Press(IDCANCEL);
  EXPECT_EQ(w.DoModal(), IDCANCEL);
  EXPECT_EQ(Section(before, "TABLE"), (V{"TABLE", "  SALES", "    CUSTOMERS", "    ORDERS", "    ORDER_HISTORY"}));
  EXPECT_EQ(Section(before, "SEQUENCE"), (V{"SEQUENCE", "  SALES", "    COUNTDOWN_SEQ", "    ORDER_SEQ"}));
  EXPECT_EQ(newAnswer, IDOK);
  EXPECT_EQ(Section(afterNew, "TABLE"),
            (V{"TABLE", "  SALES", "    CUSTOMERS", "    ORDERS", "    ORDER_HISTORY", "  SYSTEM", "    WIDGETS"}));
  EXPECT_EQ(openAnswer, IDCANCEL);
  EXPECT_EQ(openedName, "WIDGETS");
  EXPECT_TRUE(dropped);
  // WIDGETS was the only table of SYSTEM in the list, so the schema line must disappear with it
  // for the two sections to be equal.
  EXPECT_EQ(Section(afterDrop, "TABLE"), Section(before, "TABLE"));
  const V journal = host.Journal();
  // The commit is followed by further entries, so it is searched for in the whole journal, while
  // the drop must be the last entry.
  EXPECT_TRUE(std::any_of(journal.begin(), journal.end(),
                          [](const std::string& l) { return l.find(", committed") != std::string::npos; }));
  EXPECT_EQ(journal.back(), "Drop 39 SYSTEM.WIDGETS: ok");
  ASSERT_FALSE(sheetShot.empty());
  EXPECT_GT(DarkPixels(sheetShot), 200);
  ASSERT_FALSE(windowShot.empty());
  EXPECT_GT(DarkPixels(windowShot), 200);
}

TEST_F(TableGeneralPage, TheHostWindowOpensObjectsWhoseNamesNeedQuotes) {
  // Without the C++ escapes the names are "a;b", "Mixed Case", "a.b" and "say ""x""". In the last
  // one a doubled quote stands for a quote inside the name.
  for (const char* typed : {"\"a;b\"", "\"Mixed Case\"", "\"a.b\"", "\"say \"\"x\"\"\""}) {
    QvosTable t;
    t.SetCreating(TRUE);
    ASSERT_TRUE(t.Init("SYSTEM.", &ses_, 0).Succeeded());
    t.SetTableName(typed);
    auto* c = new QvosColumn;
    c->SetColumnName("C");
    c->SetDatatype("NUMBER");
    c->SetNew(1);
    t.AddColumn(c);
    const QvoResult r = t.Commit();
    if (r.Failed()) continue;  // a name the library refuses is not in the dictionary
  }
  const plat::admin::SchemaKind* list = nullptr;
  const int n = plat_schema_kinds(&list);
  SchemaManager host(&ses_);
  plat::console::SchemaManagerWindow w(host, std::vector<plat::admin::SchemaKind>(list, list + n));
  V opened, listed;
  responder()
      .ExpectDialog(plat::console::SchemaManagerWindow::IDD)
      .Call([&](ModalTarget&) {
        for (const auto& e : w.Entries())
          if (e.kindName == "TABLE" && e.schema == "SYSTEM") listed.push_back(e.name);
        // Each name gets its own sheet expectation right before it is opened, so a name that opens
        // another table shows up in opened.
        for (const std::string& name : listed) {
          ASSERT_TRUE(w.Select("TABLE", "SYSTEM", name)) << name;
          responder()
              .ExpectSheet(IDD_TB_GENERAL)
              .Call([&](ModalTarget& t) { opened.push_back(t.GetText(IDC_TB_NAME)); })
              .Press(IDCANCEL);
          EXPECT_EQ(w.OpenSelected(), IDCANCEL) << name;
        }
      })
      .Press(IDCANCEL);
  w.DoModal();
  // Three of the four names are listed, without their outer quotes and in character-code order: M
  // comes before a, and the dot before the semicolon. They were created in another order.
  EXPECT_EQ(listed, (V{"Mixed Case", "a.b", "a;b"}));
  // The sheet must show the same name as the list, so a dot or a semicolon in it was not taken as
  // a separator on the way.
  EXPECT_EQ(opened, listed);
}

}  // namespace
