// Every kind of the schema library through the console's schema-manager
// window as its user drives it, on a fresh DEMO server: a new object made
// through its sheet with the statement shown before it runs, found in the
// tree, opened, changed and applied, then dropped after its question.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "plat/admin/qvokinds.h"
#include "plat/admin/qvopropertysheet.h"
#include "plat/console/schemamanager.h"
#include "plat/console/schemamanagerwindow.h"
#include "plat/registry.h"
#include "plat/server/serversession.h"
#include "plat/ui/controls.h"
#include "plat/ui/cwnd.h"
#include "plat/ui/modalresponder.h"
#include "plsmtest.h"
#include "qvos/qvosaqge.h"
#include "qvos/qvosaqtg.h"
#include "qvos/qvosatpg.h"
#include "qvos/qvosclpg.h"
#include "qvos/qvoscoldlg.h"
#include "qvos/qvosdl.h"
#include "qvos/qvosindexpartition.h"
#include "qvos/qvosixpg.h"
#include "qvos/qvosoa.h"
#include "qvos/qvosoapg.h"
#include "qvos/qvosot.h"
#include "qvos/qvosotpg.h"
#include "qvos/qvospq.h"
#include "qvos/qvospqge.h"
#include "qvos/qvosrg.h"
#include "qvos/qvosse.h"
#include "qvos/qvosslpg.h"
#include "qvos/qvossnpg.h"
#include "qvos/qvosstoragepage.h"
#include "qvos/qvossy.h"
#include "qvos/qvostrpg.h"
#include "qvos/qvosttpg.h"
#include "qvos/qvosvwpg.h"
#include "sheethost.h"

namespace {

using plat::console::SchemaManager;
using plat::console::SchemaManagerWindow;
using plat::ui::ModalTarget;
using plsmtest::Choose;
using plsmtest::Kinds;
using W = SchemaManagerWindow;

// One kind: what its new object's sheet is given, where the object then
// stands, and how its opened sheet changes it.
struct KindCase {
  // Chosen in the window's kind box and used again to find the object in the tree, so it must be
  // spelled as in Kinds().
  std::string kind;
  // The id of the sheet's page that the responder expects, both for the new object and when it is
  // opened again.
  int page;
  // Where the tree must list the object afterwards. This can differ from what was typed: a plain
  // name is listed in upper case, and RunCase replaces the name when a quoted one is in use.
  std::string schema, name;
  // An empty change means the stored object cannot be altered; RunCase then opens the sheet,
  // expects no statement and cancels.
  std::function<void(ModalTarget&)> create, change;
  // Whether the drop asks first (the queue's and the queue table's do not).
  bool dropAsks = true;
};

class PlsmKindList : public SheetHostTest {
 protected:
  // The statements the server ran since the log was cleared.
  static V Ran() {
    V out;
    // Queries and failed statements are left out, so what remains are the statements that took
    // effect on the server.
    for (const auto& e : plat::srv::StatementLog())
      if (!e.query && e.error == 0) out.push_back(e.text);
    return out;
  }
  // Shrinks each run of stars to one, so that masks of different length compare equal: "a****b"
  // and "a**b" both become "a*b". Other characters are kept as they are.
  static std::string OneStar(const std::string& text) {
    std::string out;
    for (char ch : text)
      if (ch != '*' || out.empty() || out.back() != '*') out += ch;
    return out;
  }
  // Each statement that ran was shown in the SQL panel before.
  static void ExpectShownBeforeRun(const std::string& shown, const V& ran, const std::string& what) {
    // Empty text on either side would let the comparison below pass without checking anything, so
    // both must hold something first.
    EXPECT_FALSE(shown.empty()) << what;
    EXPECT_FALSE(ran.empty()) << what;
    // A stored unit's panel stands "<source text>" for its source; the
    // panel and the log mask a password each their own way.
    const size_t source = shown.find("<source text>");
    const std::string masked = OneStar(shown);
    for (const auto& logged : ran) {
      const std::string s = OneStar(logged);
      // With a placeholder in the panel only the text before it can be compared, and the statement
      // must begin with exactly that text. Without one, the whole logged statement must occur
      // somewhere in the panel, which may hold several statements.
      if (source != std::string::npos)
        EXPECT_EQ(s.rfind(shown.substr(0, source), 0), 0u) << what << ": ran\n" << s << "\nshown\n" << shown;
      else
        EXPECT_NE(masked.find(s), std::string::npos) << what << ": ran\n" << s << "\nshown\n" << shown;
    }
  }

  // Creates, opens, changes and drops one object of the kind through the window.
  void RunCase(KindCase c) {
    SCOPED_TRACE(c.kind + " " + typed_);
    // The case is taken by value because its name is overwritten here: a quoted run looks for the
    // unquoted spelling in the tree.
    if (!typed_.empty()) c.name = listed_;
    W w(*host_, Kinds());
    std::string shownNew, shownChange;
    V ranNew, ranChange, treeAfterNew;
    bool listed = false, listedAfterDrop = true, dropped = false;
    int newAnswer = 0, openAnswer = 0;
    // The answers are queued before the window opens, since DoModal blocks until it is closed.
    // Each inner sheet is queued in the same way, just before the call that opens it. The results
    // are kept in locals and mostly checked after the window has gone.
    responder()
        .ExpectDialog(W::IDD)
        .Call([&](ModalTarget& m) {
          Choose(m, W::IDC_KIND, c.kind);
          responder()
              .ExpectSheet(c.page)
              .Call([&](ModalTarget& t) {
                c.create(t);
                // The panel is read while the sheet is still open, before OK runs anything. The
                // log is cleared last, so Ran() later sees only what that OK sent to the server.
                shownNew = host_->SqlText(host_->Newest());
                plat::srv::ClearStatementLog();
              })
              .Press(IDOK);
          newAnswer = w.NewOfChosenKind();
          ranNew = Ran();
          treeAfterNew = w.TreeLines();
          listed = w.Select(c.kind, c.schema, c.name);
          // Nothing can be opened or dropped without a selection. Leaving here lets the window
          // close normally, and the assertion on listed after DoModal reports the failure.
          if (!listed) return;
          responder()
              .ExpectSheet(c.page)
              .Call([&](ModalTarget& t) {
                if (c.change) c.change(t);
                shownChange = host_->SqlText(host_->Newest());
                plat::srv::ClearStatementLog();
              })
              .Press(c.change ? IDOK : IDCANCEL);
          // Blocks until the sheet queued above has been answered, so the log can be read right
          // after it.
          openAnswer = w.OpenSelected();
          ranChange = Ran();
          // Selects the object again, because the drop works on the selection and the opened sheet
          // may have changed the tree.
          EXPECT_TRUE(w.Select(c.kind, c.schema, c.name));
          // The question must mention the object's name. For kinds that drop without asking
          // nothing is queued, so no answer is left over for a later dialog.
          if (c.dropAsks) responder().ExpectMessageText(c.name).Answer(IDYES);
          dropped = w.DropSelected();
          // Select doubles as the search: it must fail now that the object has been dropped.
          listedAfterDrop = w.Select(c.kind, c.schema, c.name);
        })
        .Press(IDCANCEL);
    EXPECT_EQ(w.DoModal(), IDCANCEL);
    EXPECT_EQ(newAnswer, IDOK) << host_->LastResult().GetErrorText().str();
    ExpectShownBeforeRun(shownNew, ranNew, "create");
    // Stops the case here, since the results of opening and dropping mean nothing if the object
    // was never found.
    ASSERT_TRUE(listed) << c.schema << "." << c.name << " is not in the tree";
    if (c.change) {
      EXPECT_EQ(openAnswer, IDOK) << host_->LastResult().GetErrorText().str();
      ExpectShownBeforeRun(shownChange, ranChange, "change");
    } else {
      // A kind whose stored objects are never altered: opened, shown and left.
      EXPECT_EQ(openAnswer, IDCANCEL);
      EXPECT_EQ(shownChange, "");
      EXPECT_TRUE(ranChange.empty());
    }
    EXPECT_TRUE(dropped) << host_->LastResult().GetErrorText().str();
    EXPECT_FALSE(listedAfterDrop);
    // Creating, opening and dropping must have let go of every object they opened, whether the
    // sheet ended with OK or Cancel.
    EXPECT_EQ(host_->OpenObjects(), 0);
  }

  // The name each kind's new object is typed with: its own plain name, or
  // the same quoted name for all (kept exactly, blank and case and all).
  std::string Named(const char* plain) const { return typed_.empty() ? plain : typed_; }

  // The first is what goes into the name field, quotes included; the second is what the tree
  // shows. Both are empty in the plain run, where each case brings its own names.
  std::string typed_, listed_;
};

class PlsmKinds : public PlsmKindList, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    PlsmKindList::SetUp();
    typed_ = GetParam();
    // Cuts off the two quotes: the 12 characters of the quoted name become the 10 of Plsm Mixed,
    // with blank and case kept.
    if (!typed_.empty()) listed_ = typed_.substr(1, typed_.size() - 2);
  }
};

INSTANTIATE_TEST_SUITE_P(Names, PlsmKinds, ::testing::Values("", "\"Plsm Mixed\""),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                           // Looks at the first character of the parameter, which is the
                           // terminating zero for the empty string. GoogleTest accepts only
                           // letters, digits and underscores in such names, so the quoted text
                           // itself could not be used.
                           return std::string(*i.param ? "QuotedMixedCaseWithABlank" : "Plain");
                         });

// The storage page's next extent, a change every object with segment storage takes.
void NextExtent(ModalTarget& m, int page, const char* next) {
  // A failed assertion here leaves only this helper, not the case that called it; the text is then
  // not set.
  ASSERT_TRUE(m.SelectPage(page));
  m.SetText(IDC_ST_NEXT, next);
}

// Compares the full list of kinds, order included, with the kind box and the tree. The box must
// offer exactly the kinds that can be created, so the index partition is missing there but can
// still be opened from below its index.
TEST_F(PlsmKindList, EveryKindIsListedWithNewAndOnlyTheIndexPartitionIsMadeElsewhere) {
  V all, creatable;
  for (const auto& k : Kinds()) {
    all.push_back(k.objectType);
    if (k.canCreate) creatable.push_back(k.objectType);
  }
  const V expected{"TABLE",         "PACKAGE", "PACKAGE BODY",    "PROCEDURE",  "FUNCTION",   "SEQUENCE",
                   "SYNONYM",       "TRIGGER", "DATABASE LINK",   "CLUSTER",    "INDEX",      "INDEX PARTITION",
                   "TYPE",          "ARRAY TYPE", "TABLE TYPE",   "QUEUE",      "QUEUE TABLE", "VIEW",
                   "SNAPSHOT",      "SNAPSHOT LOG", "REFRESH GROUP"};
  EXPECT_EQ(all, expected);
  V withoutPartition = expected;
  withoutPartition.erase(std::find(withoutPartition.begin(), withoutPartition.end(), "INDEX PARTITION"));
  EXPECT_EQ(creatable, withoutPartition);
  W w(*host_, Kinds());
  V tree, kindList;
  std::string partitionName;
  int partitionAnswer = 0;
  responder()
      .ExpectDialog(W::IDD)
      .Call([&](ModalTarget& m) {
        // Copied while the window is up and examined after it has closed.
        tree = w.TreeLines();
        // A partition opens from below its index, as the index partition it is.
        ASSERT_TRUE(w.Select("INDEX PARTITION", "SALES", "ORDER_HISTORY_GIX.GIX_1996"));
        responder()
            .ExpectSheet(19235)
            .Call([&](ModalTarget&) {
              auto* p = dynamic_cast<QvosIndexPartition*>(host_->Newest());
              // An assertion inside a callback ends only the callback. The partition name would
              // then stay empty and fail its own check further down.
              ASSERT_NE(p, nullptr);
              partitionName = p->GetPartName().str();
            })
            .Press(IDCANCEL);
        partitionAnswer = w.OpenSelected();
        auto* box = dynamic_cast<CComboBox*>(m.Window()->GetDlgItem(W::IDC_KIND));
        ASSERT_NE(box, nullptr);
        for (int i = 0; i < box->GetCount(); ++i) {
          CString s;
          box->GetLBText(i, s);
          kindList.push_back(s.str());
        }
      })
      .Press(IDCANCEL);
  w.DoModal();
  EXPECT_EQ(kindList, withoutPartition);
  EXPECT_EQ(partitionAnswer, IDCANCEL);
  EXPECT_EQ(partitionName, "GIX_1996");
  EXPECT_EQ(host_->Journal().front(), "Init 42 \"SALES\".\"ORDER_HISTORY_GIX\".\"GIX_1996\": ok");
  // Cuts one kind's part out of the tree lines. A line without a leading blank is a kind heading
  // and starts or ends the part; indented lines follow the heading above them. The heading must
  // match in full, so "TABLE" does not pick up "TABLE TYPE".
  auto section = [&](const std::string& kind) {
    V out;
    bool in = false;
    for (const auto& l : tree) {
      if (l.rfind(" ", 0) != 0) in = l == kind;
      if (in) out.push_back(l);
    }
    return out;
  };
  EXPECT_EQ(section("INDEX"), (V{"INDEX", "  KYBOPER", "    ORDERS_PK", "  SALES", "    CUSTOMER_CLU_IX", "    ORDERS_PK",
                                 "    ORDER_HISTORY_GIX", "      GIX_1995", "      GIX_1996", "      GIX_MAX"}));
  EXPECT_EQ(section("CLUSTER"), (V{"CLUSTER", "  SALES", "    CUSTOMER_CLU", "    REGION_HASH"}));
  EXPECT_EQ(section("TABLE TYPE"), (V{"TABLE TYPE", "  KYBOPER", "    PHONE_LIST_T"}));
  EXPECT_EQ(section("QUEUE TABLE"), (V{"QUEUE TABLE", "  SALES", "    DOCS_QT", "    ORDERS_QT"}));
  EXPECT_EQ(section("VIEW"), (V{"VIEW", "  SALES", "    CUSTOMER_DOCS", "    CUSTOMER_NAMES", "    RECENT_ORDERS"}));
  EXPECT_EQ(section("SNAPSHOT LOG"), (V{"SNAPSHOT LOG", "  SALES", "    MLOG$_ORDERS"}));
  EXPECT_EQ(section("REFRESH GROUP"), (V{"REFRESH GROUP", "  SALES", "    NIGHTLY"}));
  // Partitions stand below their index, as the INDEX section above shows, and so have no heading
  // of their own.
  EXPECT_EQ(section("INDEX PARTITION"), V{});
  for (const char* k : {"TYPE", "QUEUE", "SNAPSHOT"}) EXPECT_FALSE(section(k).empty()) << k;
}

TEST_P(PlsmKinds, AClusterIsMadeThroughItsSheetAndTheColumnDialog) {
  RunCase({"CLUSTER", IDD_CL_GENERAL, "SYSTEM", "PLSM_CLU",
           [&](ModalTarget& m) {
             // Typed in lower case without quotes, yet looked for as PLSM_CLU, which checks that a
             // plain name is folded to upper case.
             m.SetText(IDC_CL_NAME, Named("plsm_clu"));
             // The column dialog's answers have to be queued before the add button is pressed,
             // because the press opens it modally.
             responder()
                 .ExpectDialog(IDD_COLUMN)
                 .SetText(IDC_CD_NAME, "CODE")
                 .Select(IDC_CD_DATATYPE, 3)
                 .SetText(IDC_CD_SIZE, "6")
                 .Press(IDC_CD_APPLY)
                 .Press(IDC_CD_CLOSE);
             m.Press(IDC_CL_ADDCOL);
           },
           [&](ModalTarget& m) { NextExtent(m, 1, "64"); }});
}

TEST_P(PlsmKinds, AnIndexIsMadeOnAnotherSchemasTable) {
  RunCase({"INDEX", IDD_IX_GENERAL, "SYSTEM", "PLSM_IX",
           [&](ModalTarget& m) {
             m.SetText(IDC_IX_NAME, Named("PLSM_IX"));
             // The schema is chosen before the table, as the table list depends on it. The index
             // itself still belongs to SYSTEM, where the tree is searched for it.
             Choose(m, IDC_IX_BASESCHEMA, "SALES");
             Choose(m, IDC_IX_BASE, "CUSTOMERS");
             auto* p = dynamic_cast<QvosIXGeneralPage*>(m.Window());
             ASSERT_NE(p, nullptr);
             auto& g = p->GetGrid();
             // Finds the column by its name instead of a fixed row, so the order of the table's
             // columns does not matter. The click on the name cell picks it for the index.
             for (long r = 0; r < g.GetRowCount(); ++r)
               if (g.GetCellText(QvosIXGeneralPage::kColumnName, r) == "CUSTOMER_ID") {
                 g.plat_Click(QvosIXGeneralPage::kColumnName, r);
                 break;
               }
           },
           [&](ModalTarget& m) { NextExtent(m, 1, "64"); }});
}

TEST_P(PlsmKinds, AnObjectTypeIsMadeAndGivenAnotherAttribute) {
  auto addAttribute = [&](const char* name) {
    // Captures the attribute name by value, because the returned callback runs long after
    // addAttribute has ended. The same builder serves both steps, with A for the new type and B
    // for the change.
    return [this, name](ModalTarget& m) {
      // The name is empty only on a new type's sheet. When the stored type is opened again the
      // field is already filled and is left alone.
      if (m.GetText(IDC_OT_NAME).empty()) m.SetText(IDC_OT_NAME, Named("PLSM_T"));
      responder()
          .ExpectSheet(IDD_OA_GENERAL)
          .SetText(IDC_OA_NAME, name)
          .Call([](ModalTarget& a) { Choose(a, IDC_OA_TYPE, "NUMBER"); })
          .Press(IDOK);
      m.Press(IDC_OT_ADDATTR);
    };
  };
  RunCase({"TYPE", IDD_OT_GENERAL, "SYSTEM", "PLSM_T", addAttribute("A"), addAttribute("B")});
}

TEST_P(PlsmKinds, AnArrayTypeIsMadeAndResized) {
  RunCase({"ARRAY TYPE", IDD_AT_GENERAL, "SYSTEM", "PLSM_AT",
           [&](ModalTarget& m) {
             m.SetText(IDC_AT_NAME, Named("PLSM_AT"));
             m.SetText(IDC_AT_SIZE, "10");
             Choose(m, IDC_AT_TYPE, "NUMBER");
           },
           [&](ModalTarget& m) { m.SetText(IDC_AT_SIZE, "20"); }});
}

TEST_P(PlsmKinds, ATableTypeIsMadeAndItsElementChanged) {
  RunCase({"TABLE TYPE", IDD_TT_GENERAL, "SYSTEM", "PLSM_TT",
           [&](ModalTarget& m) {
             m.SetText(IDC_TT_NAME, Named("PLSM_TT"));
             Choose(m, IDC_TT_TYPE, "VARCHAR2");
             m.SetText(IDC_TT_LENGTH, "20");
           },
           [&](ModalTarget& m) { m.SetText(IDC_TT_LENGTH, "30"); }});
}

TEST_P(PlsmKinds, AQueueTableIsMadeAndItsStorageChanged) {
  RunCase({"QUEUE TABLE", IDD_AQT_GENERAL, "SYSTEM", "PLSM_QT",
           [&](ModalTarget& m) { m.SetText(IDC_AQT_NAME, Named("PLSM_QT")); },
           [&](ModalTarget& m) { NextExtent(m, 1, "64"); },
           false});
}

TEST_P(PlsmKinds, AQueueIsMadeInTheSchemaOfItsQueueTable) {
  // The queue is looked for under SALES, not SYSTEM, because it goes to the owner chosen on the
  // sheet together with the queue table.
  RunCase({"QUEUE", IDD_AQ_GENERAL, "SALES", "PLSM_Q",
           [&](ModalTarget& m) {
             m.SetText(IDC_AQ_NAME, Named("PLSM_Q"));
             Choose(m, IDC_AQ_OWNER, "SALES");
             Choose(m, IDC_AQ_QTABLE, "ORDERS_QT");
           },
           [&](ModalTarget& m) { m.SetText(IDC_AQ_RETRIES, "3"); },
           false});
}

TEST_P(PlsmKinds, AViewIsMadeAndItsQueryChanged) {
  RunCase({"VIEW", IDD_VW_GENERAL, "SYSTEM", "PLSM_V",
           [&](ModalTarget& m) {
             m.SetText(IDC_VW_NAME, Named("PLSM_V"));
             m.SetText(IDC_VW_QUERY, "SELECT customer_id FROM sales.customers");
           },
           [&](ModalTarget& m) { m.SetText(IDC_VW_QUERY, "SELECT customer_id, name FROM sales.customers"); }});
}

TEST_P(PlsmKinds, ASnapshotIsMadeAndItsStorageChanged) {
  RunCase({"SNAPSHOT", IDD_SN_GENERAL, "SYSTEM", "PLSM_SNAP",
           [&](ModalTarget& m) {
             m.SetText(IDC_SN_NAME, Named("PLSM_SNAP"));
             m.SetText(IDC_SN_QUERY, "SELECT * FROM sales.customers");
           },
           [&](ModalTarget& m) { NextExtent(m, 2, "64"); }});
}

TEST_P(PlsmKinds, ASnapshotLogIsMadeOnATableOfAnotherSchema) {
  // The name comes from the master table and is not typed: CUSTOMERS gives MLOG$_CUSTOMERS. A run
  // with a quoted name would have nothing to enter it into.
  if (!typed_.empty()) GTEST_SKIP() << "a snapshot log is named after its master table";
  RunCase({"SNAPSHOT LOG", IDD_SL_GENERAL, "SALES", "MLOG$_CUSTOMERS",
           [&](ModalTarget& m) {
             Choose(m, IDC_SL_SCHEMA, "SALES");
             Choose(m, IDC_SL_MASTER, "CUSTOMERS");
           },
           [&](ModalTarget& m) { NextExtent(m, 1, "64"); }});
}

TEST_P(PlsmKinds, ARefreshGroupIsMadeAndItsIntervalChanged) {
  RunCase({"REFRESH GROUP", IDD_RG_GENERAL, "SYSTEM", "PLSM_RG",
           [&](ModalTarget& m) {
             m.SetText(IDC_RG_NAME, Named("PLSM_RG"));
             m.SetText(IDC_RG_INTERVAL, "SYSDATE + 1");
           },
           [&](ModalTarget& m) { m.SetText(IDC_RG_INTERVAL, "SYSDATE + 2"); }});
}

TEST_P(PlsmKinds, ASequenceIsMadeAndItsIncrementChanged) {
  RunCase({"SEQUENCE", IDD_SE_GENERAL, "SYSTEM", "PLSM_SEQ",
           [&](ModalTarget& m) { m.SetText(IDC_SE_NAME, Named("PLSM_SEQ")); },
           [&](ModalTarget& m) { m.SetText(IDC_SE_INCREMENT, "2"); }});
}

// The source editor of a stored unit's page.
void TypeSource(ModalTarget& m, const char* text) {
  auto* p = dynamic_cast<QvosPQGeneralPage*>(m.Window());
  ASSERT_NE(p, nullptr);
  // Goes through the editor as typed input instead of setting the unit's source directly, so the
  // page notices the change as it would from a user.
  p->GetSourceEdit().plat_TypeText(text);
}

// The cases run one after another on the same server. RunCase drops its object at the end, which
// is what lets the quoted run use one name for the procedure, the function and the package in
// turn.
TEST_P(PlsmKinds, StoredUnitsOfEveryKindAreMadeAndReplaced) {
  RunCase({"PROCEDURE", 9481, "SYSTEM", "PLSM_P",
           [&](ModalTarget& m) {
             m.SetText(IDC_PQ_NAME, Named("PLSM_P"));
             TypeSource(m, "IS BEGIN NULL; END;");
           },
           [&](ModalTarget& m) { TypeSource(m, " "); }});
  RunCase({"FUNCTION", 9483, "SYSTEM", "PLSM_F",
           [&](ModalTarget& m) {
             m.SetText(IDC_PQ_NAME, Named("PLSM_F"));
             TypeSource(m, "RETURN NUMBER IS BEGIN RETURN 1; END;");
           },
           [&](ModalTarget& m) { TypeSource(m, " "); }});
  RunCase({"PACKAGE", 9300, "SYSTEM", "PLSM_PK",
           [&](ModalTarget& m) {
             m.SetText(IDC_PQ_NAME, Named("PLSM_PK"));
             TypeSource(m, "IS\n  rate NUMBER;\nEND;");
           },
           [&](ModalTarget& m) { TypeSource(m, " "); }});
}

TEST_P(PlsmKinds, APackageBodyIsMadeForItsPackage) {
  // The body needs its package on the server first. It is made directly through the object,
  // without a sheet, so that only the body goes through the window. Both take their name from
  // Named, which keeps them matched in the plain and the quoted run.
  QvosPackage packageSpec;
  packageSpec.SetCreating(TRUE);
  ASSERT_TRUE(packageSpec.Init("SYSTEM.", &ses_, 0).Succeeded());
  packageSpec.SetPLSQLName(Named("PLSM_PB").c_str());
  packageSpec.SetSource("IS\n  PROCEDURE run;\nEND;");
  ASSERT_TRUE(packageSpec.Commit().Succeeded()) << packageSpec.GetSQLText().str();
  RunCase({"PACKAGE BODY", 9485, "SYSTEM", "PLSM_PB",
           [&](ModalTarget& m) {
             m.SetText(IDC_PQ_NAME, Named("PLSM_PB"));
             TypeSource(m, "IS\n  PROCEDURE run IS BEGIN NULL; END;\nEND;");
           },
           [&](ModalTarget& m) { TypeSource(m, " "); }});
}

TEST_P(PlsmKinds, ASynonymIsMadeForAnotherSchemasTable) {
  RunCase({"SYNONYM", IDD_SY_GENERAL, "SYSTEM", "PLSM_SYN",
           [&](ModalTarget& m) {
             m.SetText(IDC_SY_NAME, Named("PLSM_SYN"));
             Choose(m, IDC_SY_TYPE, "TABLE");
             Choose(m, IDC_SY_OBJOWNER, "SALES");
             Choose(m, IDC_SY_OBJNAME, "CUSTOMERS");
           },
           nullptr});
}

TEST_P(PlsmKinds, ADatabaseLinkIsMadeWithItsUser) {
  RunCase({"DATABASE LINK", IDD_DL_GENERAL, "SYSTEM", "PLSM_LINK",
           [&](ModalTarget& m) {
             m.SetText(IDC_DL_NAME, Named("PLSM_LINK"));
             m.Press(IDC_DL_FIXEDUSER);
             m.SetText(IDC_DL_USER, "KYBOPER");
             // The password is masked in both the panel and the log, so this case relies on
             // OneStar to make the two texts comparable.
             m.SetText(IDC_DL_PASSWORD, "link-secret");
             m.SetText(IDC_DL_SERVICE, "BRANCH_DB");
           },
           nullptr});
}

}  // namespace
