// The cluster's pages and the column dialog, driven through the console's
// schema-manager host on a fresh DEMO server.
#include "qvos/qvosclpg.h"

#include <gtest/gtest.h>

#include "pagehost.h"
#include "qvos/qvoscoldlg.h"
#include "qvos/qvoscolumn.h"

namespace {

using plat::ui::ModalTarget;

// Scripts the cluster pages. Answers for dialogs and messages are queued with responder() before
// the press that opens them, because the press returns only after the dialog has closed.
class ClusterPages : public PageHostTest {
 protected:
  // Reads the key columns from the cluster object as "NAME TYPE". Rows gives the same form from
  // the list on the page, so a test can compare both with one expected value and notice when page
  // and object disagree.
  static V Columns(const QvosCluster& c) {
    V out;
    for (POSITION pos = c.GetFirstColumnPos(); pos;) {
      QvosColumn* col = c.GetNextColumn(pos);
      out.push_back(col->GetColumnName().str() + " " + col->GetDatatype().str());
    }
    return out;
  }
  static V Rows(QvxcListWidget& list) {
    V out;
    for (int r = 0; r < list.NumRows(); ++r)
      out.push_back(list.GetCellText(r, 0).str() + " " + list.GetCellText(r, 1).str());
    return out;
  }
  // The column dialog's steps: a name, a datatype position and a size, applied.
  static void Type(ModalTarget& d, const std::string& name, int type, const std::string& size) {
    // An empty size leaves the size field untouched; it does not clear it.
    d.SetText(IDC_CD_NAME, name);
    d.Select(IDC_CD_DATATYPE, type);
    if (!size.empty()) d.SetText(IDC_CD_SIZE, size);
  }
  // Reads the cluster into a separate object through the session, so a test sees what the server
  // stored and not what the page's object remembers. EXPECT is used because a function that
  // returns a value cannot contain ASSERT.
  std::unique_ptr<QvosCluster> Load(const std::string& name) {
    auto c = std::make_unique<QvosCluster>();
    EXPECT_TRUE(c->Init(name.c_str(), &ses_, 0).Succeeded()) << name;
    return c;
  }
};

// Follows a new cluster from an empty sheet to the statement and back from the server. The
// dialog's refusals are tried along the way, and none of them may leave a trace in the final two
// columns.
TEST_F(ClusterPages, ANewClusterIsCreatedThroughItsSheetWithTheColumnDialog) {
  auto* c = New<QvosCluster>(37, "SALES");
  ASSERT_NE(c, nullptr);
  const int answer = WithSheet(
      c, IDD_CL_GENERAL,
      [&](ModalTarget& m) {
        auto* p = Page<QvosCLGeneralPage>(c, 0, m);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(Items(p, IDC_CL_TABLESPACE).front(), "<Default>");
        EXPECT_EQ(m.GetText(IDC_CL_SCHEMA), "SALES");
        EXPECT_FALSE(Enabled(p, IDC_CL_EDITCOL));
        EXPECT_FALSE(Enabled(p, IDC_CL_HASHKEYS));
        m.SetText(IDC_CL_NAME, "ORDER_CLU");
        // The dialog's whole script is set up here but runs only when the add button is pressed
        // further down.
        responder()
            .ExpectDialog(IDD_COLUMN)
            .Call([&](ModalTarget& d) {
              EXPECT_EQ(d.GetText(IDC_CD_APPLY), Msg(3516));
              EXPECT_EQ(d.GetText(IDC_CD_CLOSE), Msg(3518));
              EXPECT_EQ(d.GetText(IDC_CD_DATATYPE), "CHAR");
              // No name, or one that is no identifier: 4010.
              responder().ExpectMessage(4010).Answer(IDOK);
              // The name field is still empty at this point, which gives the first of the two
              // refusals.
              d.Press(IDC_CD_APPLY);
              responder().ExpectMessage(4010).Answer(IDOK);
              Type(d, "order no", 3, "10");
              d.Press(IDC_CD_APPLY);
              // Position 3 is NUMBER. Size 10 and precision 2 become the single datatype text
              // NUMBER(10,2) that is expected in the list, the cluster and the statement.
              Type(d, "ORDER_NO", 3, "10");
              d.SetText(IDC_CD_PRECISION, "2");
              d.Press(IDC_CD_APPLY);
              // Applied: the fields are empty again, CHAR chosen.
              EXPECT_EQ(d.GetText(IDC_CD_NAME), "");
              EXPECT_EQ(d.GetText(IDC_CD_DATATYPE), "CHAR");
              // The same name in another case: 4011.
              responder().ExpectMessage(4011).Answer(IDOK);
              // The earlier entry was taken as ORDER_NO, so only the case differs here; VARCHAR2
              // and another size do not make the name a new one.
              Type(d, "order_no", 1, "8");
              d.Press(IDC_CD_APPLY);
              // A size or precision that is no number: 3450, 3451.
              responder().ExpectMessage(3450).Answer(IDOK);
              Type(d, "CODE", 1, "8x");
              d.Press(IDC_CD_APPLY);
              responder().ExpectMessage(3451).Answer(IDOK);
              // The size is valid this time, so that the refusal can come only from the precision
              // "two".
              Type(d, "CODE", 3, "8");
              d.SetText(IDC_CD_PRECISION, "two");
              d.Press(IDC_CD_APPLY);
              // Emptied again, or the bad precision would still be in the field for the steps that
              // follow.
              d.SetText(IDC_CD_PRECISION, "");
              // LONG is refused here: the datatype chosen before stays.
              responder().ExpectMessage(1003).Answer(IDOK);
              // The attempt before had chosen position 3, therefore NUMBER is what must still be
              // shown after the refusal.
              d.Select(IDC_CD_DATATYPE, 2);
              EXPECT_EQ(d.GetText(IDC_CD_DATATYPE), "NUMBER");
              Type(d, "CODE", 1, "8");
              d.Press(IDC_CD_APPLY);
              d.Press(IDC_CD_CLOSE);
            })
            .Answer(IDCANCEL);
        m.Press(IDC_CL_ADDCOL);
        // List and cluster are compared separately: the dialog must have updated both, in the
        // order in which the columns were applied.
        EXPECT_EQ(Rows(p->GetColumnList()), (V{"ORDER_NO NUMBER(10,2)", "CODE VARCHAR2(8)"}));
        EXPECT_EQ(Columns(*c), (V{"ORDER_NO NUMBER(10,2)", "CODE VARCHAR2(8)"}));
        // The last added row is selected: edit and remove are enabled.
        EXPECT_EQ(p->GetColumnList().GetSelectedRows(0, nullptr), 1);
        EXPECT_TRUE(Enabled(p, IDC_CL_EDITCOL));
        m.SetText(IDC_CL_SIZE, "2");
        p->GetUnitGroup().SetSelection(1);
        // The change of the unit group is delivered by hand, with the control in the low word and
        // the notification in the high word. Together with the typed 2 it yields SIZE 2K in the
        // statement.
        p->OnCommand(MAKEWPARAM(IDC_CL_SIZEUNIT, WORD(QVXC_RB_CHANGED)), 0);
        EXPECT_EQ(c->GetSize(), "2");
        EXPECT_EQ(c->GetSizeUnit(), QVOS_KILOBYTES);
      },
      IDOK);
  EXPECT_EQ(answer, IDOK);
  EXPECT_EQ(Statements(), V{"CREATE CLUSTER \"SALES\".\"ORDER_CLU\" (\"ORDER_NO\" NUMBER(10,2), \"CODE\" VARCHAR2(8)) "
                            "SIZE 2K INDEX"});
  // Checks the stored definition too, since a correct statement text alone would not show what
  // arrived in the dictionary.
  EXPECT_EQ(Columns(*Load("SALES.ORDER_CLU")), (V{"ORDER_NO NUMBER(10,2)", "CODE VARCHAR2(8)"}));
}

// Starts from two columns added directly to the cluster, so the add dialog plays no part. Double
// click, edit button and remove button are then tried on the same list.
TEST_F(ClusterPages, EditingAndRemovingKeyColumns) {
  auto* c = New<QvosCluster>(37, "SALES");
  ASSERT_NE(c, nullptr);
  // The columns are handed to the cluster with AddColumn and not deleted here.
  auto* a = new QvosColumn;
  a->SetColumnName("A");
  a->SetDatatype("NUMBER(7)");
  a->SetNew(1);
  c->AddColumn(a);
  auto* b = new QvosColumn;
  b->SetColumnName("B");
  b->SetDatatype("RAW(4)");
  b->SetNew(1);
  c->AddColumn(b);
  WithSheet(c, IDD_CL_GENERAL, [&](ModalTarget& m) {
    auto* p = Page<QvosCLGeneralPage>(c, 0, m);
    ASSERT_NE(p, nullptr);
    QvxcListWidget& list = p->GetColumnList();
    ASSERT_EQ(Rows(list), (V{"A NUMBER(7)", "B RAW(4)"}));
    // The edit dialog shows the column; the same name needs no check, a new one does.
    responder().ExpectDialog(IDD_COLUMN).Call([&](ModalTarget& d) {
      EXPECT_EQ(d.GetText(IDC_CD_NAME), "B");
      EXPECT_EQ(d.GetText(IDC_CD_DATATYPE), "RAW");
      EXPECT_EQ(d.GetText(IDC_CD_SIZE), "4");
      EXPECT_EQ(d.GetText(IDC_CD_APPLY), Msg(3517));
      EXPECT_EQ(d.GetText(IDC_CD_CLOSE), Msg(3519));
      // Queued for the name "a", which collides with column A in another case. The dialog must
      // stay open after it, since the steps below go on typing into it.
      responder().ExpectMessage(4011).Answer(IDOK);
      d.SetText(IDC_CD_NAME, "a");
      d.Press(IDC_CD_APPLY);
      d.SetText(IDC_CD_NAME, "B2");
      d.SetText(IDC_CD_SIZE, "16");
      d.Press(IDC_CD_APPLY);
      // After an accepted change the edit dialog closes by itself. The add dialog in the test
      // above stays open after Apply to take another column.
      EXPECT_FALSE(d.IsOpen());
    });
    list.plat_DoubleClickItem(1);
    EXPECT_EQ(Rows(list), (V{"A NUMBER(7)", "B2 RAW(16)"}));
    // Cancel leaves the column as it was.
    responder().ExpectDialog(IDD_COLUMN).SetText(IDC_CD_SIZE, "99").Press(IDC_CD_CLOSE);
    // Selects A first, because the edit button works on the selected row. The typed 99 must reach
    // neither the list nor the cluster.
    list.plat_ClickItem(0);
    m.Press(IDC_CL_EDITCOL);
    EXPECT_EQ(Columns(*c), (V{"A NUMBER(7)", "B2 RAW(16)"}));
    list.plat_ClickItem(0);
    m.Press(IDC_CL_REMOVECOL);
    EXPECT_EQ(Rows(list), (V{"B2 RAW(16)"}));
    EXPECT_EQ(Columns(*c), (V{"B2 RAW(16)"}));
    // One row is left but none is selected after the removal, so there is nothing for the button
    // to edit.
    EXPECT_FALSE(Enabled(p, IDC_CL_EDITCOL));
  });
}

// SetDatatype takes a text apart into list position, size and precision, and GetDatatype puts it
// together again. NUMBER(10,2) gives 3, "10" and "2" and comes back unchanged. An unknown type
// gives -1 and empty texts, and the unfinished RAW( comes back as RAW().
TEST_F(ClusterPages, TheDatatypeTextsOfTheDialog) {
  struct Case {
    const char* given;
    int index;
    const char *size, *precision, *text;
  } cases[] = {{"NUMBER(10,2)", 3, "10", "2", "NUMBER(10,2)"},
               {"NUMBER(7)", 3, "7", "", "NUMBER(7)"},
               {"NUMBER", 3, "", "", "NUMBER"},
               {"DATE", 6, "", "", "DATE"},
               {"VARCHAR2(30)", 1, "30", "", "VARCHAR2(30)"},
               {"CHAR", 0, "", "", "CHAR"},
               {"RAW(", 4, "", "", "RAW()"},
               {"NO SUCH(3)", -1, "", "", ""}};
  for (const Case& k : cases) {
    // The dialog is never opened; the values are read from the object alone. 37 is the kind under
    // which the test host registers clusters.
    QvosColumnDlg d(nullptr, nullptr, 37, 1);
    d.SetDatatype(k.given);
    EXPECT_EQ(d.GetDatatypeIndex(), k.index) << k.given;
    EXPECT_EQ(d.GetSize(), k.size) << k.given;
    EXPECT_EQ(d.GetPrecision(), k.precision) << k.given;
    EXPECT_EQ(d.GetDatatype(), k.text) << k.given;
  }
  // A precision without a size is not written.
  QvosColumnDlg d(nullptr, nullptr, 37, 1);
  // The precision is still kept as "4" inside the dialog; only the written text leaves it out.
  d.SetDatatype("NUMBER(,4)");
  EXPECT_EQ(d.GetPrecision(), "4");
  EXPECT_EQ(d.GetDatatype(), "NUMBER");
  // Only the entry of no cluster column: an empty name and -1.
  CString name = "x";
  // Starting values other than the expected ones show that the call really writes both results.
  int index = 5;
  d.GetClusterColumn(name, index);
  EXPECT_EQ(name, "");
  EXPECT_EQ(index, -1);
}

TEST_F(ClusterPages, SizesTypedIntoTheDialog) {
  // A size or precision is a whole number without a sign; blanks around it are dropped when written.
  struct Case {
    // The position in the datatype list: 1 is VARCHAR2 and 3 is NUMBER. A refused of 0 means the
    // entry is accepted and clause is compared; otherwise it is the number of the expected message
    // and clause is not used.
    int type;
    const char *size, *precision;
    UINT refused;
    const char* clause;
  } cases[] = {{1, "-5", "", 3450, ""},
               {1, "+3", "", 3450, ""},
               {1, "99999999999", "", 3450, ""},
               {1, "1;2", "", 3450, ""},
               {3, "10", "-2", 3451, ""},
               {1, " 7", "", 0, "(\"K\" VARCHAR2(7))"},
               {3, "10", "2", 0, "(\"K\" NUMBER(10,2))"},
               {3, "", "", 0, "(\"K\" NUMBER)"}};
  for (const Case& k : cases) {
    // Each case gets its own new cluster, so a column accepted in one cannot show up in the next.
    auto* c = New<QvosCluster>(37, "SALES");
    ASSERT_NE(c, nullptr);
    responder()
        .ExpectSheet(IDD_CL_GENERAL)
        .Call([&](ModalTarget& m) {
          m.SetText(IDC_CL_NAME, "SIZED");
          responder().ExpectDialog(IDD_COLUMN).Call([&](ModalTarget& d) {
            Type(d, "K", k.type, k.size);
            // Skipped when empty, so the precision field is touched only where a case is about it.
            if (*k.precision) d.SetText(IDC_CD_PRECISION, k.precision);
            // Expected only for refused entries, and queued before Apply because that press raises
            // it.
            if (k.refused) responder().ExpectMessage(k.refused).Answer(IDOK);
            d.Press(IDC_CD_APPLY);
            d.Press(IDC_CD_CLOSE);
          });
          m.Press(IDC_CL_ADDCOL);
          // A refusal must leave the cluster without any column, even though the dialog was closed
          // normally afterwards. An accepted entry is checked in the whole statement text, where "
          // 7" has become VARCHAR2(7).
          if (k.refused) {
            EXPECT_TRUE(c->IsColumnListEmpty()) << k.size << "," << k.precision;
          } else {
            EXPECT_EQ(c->GetSQLText(), std::string("CREATE CLUSTER \"SALES\".\"SIZED\" ") + k.clause + " INDEX")
                << k.size;
          }
        })
        .Press(IDCANCEL);
    // The script above runs inside this call, and its last step cancels the sheet.
    host_->ShowSheet(c);
  }
  // Each sheet was cancelled, so none of the cases may have sent a statement, whether its entry
  // was accepted or not.
  EXPECT_TRUE(Statements().empty());
}

// An existing hash cluster is shown but its definition cannot be changed here: the fields are
// filled and disabled, and the column buttons are not visible at all.
TEST_F(ClusterPages, AnExistingHashClusterShowsItsValuesDisabled) {
  auto* c = Open<QvosCluster>(37, "SALES.REGION_HASH");
  ASSERT_NE(c, nullptr);
  WithSheet(c, IDD_CL_GENERAL, [&](ModalTarget& m) {
    auto* p = Page<QvosCLGeneralPage>(c, 0, m);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(m.GetText(IDC_CL_NAME), "REGION_HASH");
    EXPECT_EQ(m.GetCheck(IDC_CL_HASH), BST_CHECKED);
    EXPECT_EQ(m.GetText(IDC_CL_HASHKEYS), "101");
    EXPECT_EQ(m.GetCheck(IDC_CL_HASHUSER), BST_CHECKED);
    EXPECT_EQ(m.GetText(IDC_CL_HASHEXPR), "MOD(REGION_NO, 101)");
    EXPECT_EQ(m.GetText(IDC_CL_HASHUSER), Msg(1103));
    for (int id : {IDC_CL_NAME, IDC_CL_SCHEMA, IDC_CL_TABLESPACE, IDC_CL_INDEX, IDC_CL_HASH, IDC_CL_HASHKEYS,
                   IDC_CL_HASHDEFAULT, IDC_CL_HASHUSER, IDC_CL_HASHEXPR})
      EXPECT_FALSE(Enabled(p, id)) << id;
    for (int id : {IDC_CL_ADDCOL, IDC_CL_EDITCOL, IDC_CL_REMOVECOL}) EXPECT_FALSE(Visible(p, id)) << id;
    EXPECT_EQ(Rows(p->GetColumnList()), (V{"REGION_NO NUMBER", "REGION_CODE VARCHAR2(8)"}));
    // No dialog opens on a double click.
    p->GetColumnList().plat_DoubleClickItem(0);
    // Filling the controls must not run back into the cluster as a change, or merely opening the
    // sheet would mark it as modified.
    EXPECT_FALSE(c->IsModified());
  });
}

// Walks through the choices that enable or empty one another. After each press both the controls
// and the cluster are checked, since a field can be blank while the cluster still holds its value.
TEST_F(ClusterPages, SwitchingKindsAndTheDefaultTablespace) {
  auto* c = New<QvosCluster>(37, "SALES");
  ASSERT_NE(c, nullptr);
  WithSheet(c, IDD_CL_GENERAL, [&](ModalTarget& m) {
    auto* p = Page<QvosCLGeneralPage>(c, 0, m);
    ASSERT_NE(p, nullptr);
    m.Press(IDC_CL_HASH);
    EXPECT_EQ(c->GetHash(), 1);
    EXPECT_TRUE(Enabled(p, IDC_CL_HASHKEYS));
    // A hash cluster starts with the server's own function, so there is no expression to type yet.
    EXPECT_FALSE(Enabled(p, IDC_CL_HASHEXPR));
    m.SetText(IDC_CL_HASHKEYS, "77");
    m.Press(IDC_CL_HASHUSER);
    EXPECT_EQ(c->GetHashDefFun(), 0);
    EXPECT_TRUE(Enabled(p, IDC_CL_HASHEXPR));
    m.SetText(IDC_CL_HASHEXPR, "MOD(ID, 77)");
    EXPECT_EQ(c->GetHashColumn(), "MOD(ID, 77)");
    // Back to an index cluster: the field is emptied, the cluster keeps its keys.
    m.Press(IDC_CL_INDEX);
    EXPECT_EQ(c->GetHash(), 0);
    EXPECT_EQ(m.GetText(IDC_CL_HASHKEYS), "");
    // The page shows a blank but the object still has 77. That is why the value can return to the
    // field when hash is chosen again.
    EXPECT_EQ(c->GetHashKeys(), "77");
    EXPECT_FALSE(Enabled(p, IDC_CL_HASHKEYS));
    m.Press(IDC_CL_HASH);
    EXPECT_EQ(m.GetText(IDC_CL_HASHKEYS), "77");
    // The server's function again empties the expression.
    m.Press(IDC_CL_HASHDEFAULT);
    EXPECT_EQ(c->GetHashColumn(), "");
    const int users = IndexOf(p, IDC_CL_TABLESPACE, "USERS");
    // Position 0 is the default entry, so USERS must be found after it. The check also catches a
    // name that is not in the list.
    ASSERT_GT(users, 0);
    m.Select(IDC_CL_TABLESPACE, users);
    EXPECT_EQ(c->GetTablespace(), "USERS");
    // Choosing the default entry stores an empty tablespace name and not the text shown in the
    // list.
    m.Select(IDC_CL_TABLESPACE, 0);
    EXPECT_EQ(c->GetTablespace(), "");
  });
}

TEST_F(ClusterPages, TheStoragePagesOfANewAndAnExistingCluster) {
  // Must be set before Open and New, because the host's factories read it when they create the
  // object. With it the cluster has three pages, and the pages at index 1 and 2 can be asked for.
  advanced_ = TRUE;
  auto* existing = Open<QvosCluster>(37, "SALES.CUSTOMER_CLU");
  ASSERT_NE(existing, nullptr);
  EXPECT_EQ(existing->GetNumPages(), 3);
  WithSheet(existing, IDD_CL_GENERAL, [&](ModalTarget& m) {
    auto* s = Page<QvosCLStoragePage>(existing, 1, m);
    ASSERT_NE(s, nullptr);
    // These values can be given only when the cluster is created; the second half of the test
    // finds the same four enabled on a new cluster. The group after it stays open to change.
    for (int id : {IDC_ST_INITIAL, IDC_ST_MINEXTENTS, IDC_ST_FREELISTS, IDC_ST_FLGROUPS})
      EXPECT_FALSE(Enabled(s, id)) << id;
    for (int id : {IDC_ST_NEXT, IDC_ST_PCTINCREASE, IDC_ST_PCTFREE, IDC_ST_PCTUSED, IDC_ST_INITRANS, IDC_ST_MAXTRANS})
      EXPECT_TRUE(Enabled(s, id)) << id;
    // The block items dialog: the free lists only while creating.
    responder()
        .ExpectDialog(IDD_STORAGE_ADVANCED)
        .Call([&](ModalTarget& d) {
          // The dialog follows the same division as the page: the free lists are locked for an
          // existing cluster while the transaction fields are not.
          EXPECT_FALSE(d.Window()->GetDlgItem(IDC_ST_FREELISTS)->IsWindowEnabled());
          EXPECT_TRUE(d.Window()->GetDlgItem(IDC_ST_INITRANS)->IsWindowEnabled());
          EXPECT_FALSE(d.Window()->GetDlgItem(IDC_ST_CLUSTERNOTE)->IsWindowVisible());
          d.SetText(IDC_ST_MAXTRANS, "40");
        })
        .Press(IDOK);
    m.Press(IDC_ST_ADVANCED);
    // Shows that OK in the inner dialog has already written the value into the cluster, before the
    // sheet itself is closed.
    EXPECT_EQ(existing->GetMaxTrans(), "40");
    auto* a = Page<QvosCLAdvStoragePage>(existing, 2, m);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(m.GetCheck(IDC_AS_PARALLEL), BST_CHECKED);
    EXPECT_EQ(m.GetText(IDC_AS_DEGREE), "4");
  });
  auto* fresh = New<QvosCluster>(37, "SALES");
  ASSERT_NE(fresh, nullptr);
  WithSheet(fresh, IDD_CL_GENERAL, [&](ModalTarget& m) {
    auto* s = Page<QvosCLStoragePage>(fresh, 1, m);
    ASSERT_NE(s, nullptr);
    for (int id : {IDC_ST_INITIAL, IDC_ST_MINEXTENTS, IDC_ST_FREELISTS, IDC_ST_FLGROUPS})
      EXPECT_TRUE(Enabled(s, id)) << id;
  });
}

// Each entry pairs the typed text with the name expected in the dictionary; an empty second text
// means refusal. An unquoted select is stored as SELECT, while a quoted name keeps its exact
// characters without the quotes.
TEST_F(ClusterPages, HostileColumnNamesTypedIntoTheDialog) {
  // The dialog takes only names the system's identifier check accepts; the
  // cluster then creates them exactly.
  const std::vector<HostileName> names = {{"O'Brien", ""},
                                          {"\"O'Brien\"", "O'Brien"},
                                          {"\"say \"\"hi\"\"\"", ""},
                                          {"\"a;b\"", "a;b"},
                                          {"\"x -- y\"", "x -- y"},
                                          {"\"two\nlines\"", ""},
                                          {std::string(30, 'N'), std::string(30, 'N')},
                                          // The name field holds 30 characters.
                                          {std::string(128, 'N'), std::string(30, 'N')},
                                          {"select", "SELECT"},
                                          {"\"Grüße\"", "Grüße"},
                                          {"", ""},
                                          {"a b", ""}};
  // Counts the accepted names and also numbers the clusters, HOSTILE_0 to HOSTILE_6. It stands
  // still after a refusal, because no cluster was created then.
  int made = 0;
  for (const HostileName& n : names) {
    // Emptied for each name, so that the check for no statements speaks about this name only.
    plat::srv::ClearStatementLog();
    auto* c = New<QvosCluster>(37, "SALES");
    ASSERT_NE(c, nullptr);
    const std::string cluster = "HOSTILE_" + std::to_string(made);
    WithSheet(
        c, IDD_CL_GENERAL,
        [&](ModalTarget& m) {
          m.SetText(IDC_CL_NAME, cluster);
          responder()
              .ExpectDialog(IDD_COLUMN)
              .Call([&](ModalTarget& d) {
                if (n.stored.empty()) responder().ExpectMessage(4010).Answer(IDOK);
                // NUMBER without a size, so nothing but the name can cause a refusal, and the
                // stored column reads as the name followed by NUMBER.
                Type(d, n.typed, 3, "");
                d.Press(IDC_CD_APPLY);
                d.Press(IDC_CD_CLOSE);
              })
              .Answer(IDCANCEL);
          m.Press(IDC_CL_ADDCOL);
        },
        n.stored.empty() ? IDCANCEL : IDOK);
    // After a refusal the sheet was cancelled, and neither a column nor a statement may exist.
    if (n.stored.empty()) {
      EXPECT_TRUE(c->IsColumnListEmpty()) << n.typed;
      EXPECT_TRUE(Statements().empty()) << n.typed;
      continue;
    }
    ++made;
    EXPECT_EQ(Columns(*Load("SALES." + cluster)), V{n.stored + " NUMBER"}) << n.typed;
  }
  // Of the twelve names five are refused. The count keeps the loop from passing when names are
  // turned away that should have been created.
  EXPECT_EQ(made, 7);
}

TEST_F(ClusterPages, HostileClusterNamesTypedIntoThePage) {
  for (const HostileName& n : HostileNames()) {
    plat::srv::ClearStatementLog();
    auto* c = New<QvosCluster>(37, "SALES");
    ASSERT_NE(c, nullptr);
    // The cluster has a valid key column from the start, so the typed cluster name is the only
    // thing that can be refused.
    auto* key = new QvosColumn;
    key->SetColumnName("ID");
    key->SetDatatype("NUMBER");
    key->SetNew(1);
    c->AddColumn(key);
    // A refused name keeps the sheet open after the message.
    auto& sheet = responder().ExpectSheet(IDD_CL_GENERAL).SetText(IDC_CL_NAME, n.typed).Press(IDOK);
    if (n.stored.empty()) {
      responder().ExpectMessage(1000).Answer(IDOK);
      // Adds a step to the sheet's script before it runs. The first OK leads to the message, and
      // only this Cancel then ends the sheet.
      sheet.Press(IDCANCEL);
    }
    host_->ShowSheet(c);
    if (n.stored.empty()) {
      EXPECT_TRUE(Statements().empty()) << n.typed;
      continue;
    }
    // Exactly one statement: a name with a semicolon or a comment sign in it must not break the
    // creation into several.
    EXPECT_EQ(Statements().size(), 1u) << n.typed;
    // Looks the cluster up under the expected stored name. Finding its single column ID proves
    // that it was created under just that name.
    EXPECT_EQ(Dictionary("GetColumnDetails", {"SALES", n.stored}), "ID;") << n.typed;
  }
}

}  // namespace
