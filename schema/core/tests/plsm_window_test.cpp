// The console's schema-manager window as its user drives it, on a fresh
// DEMO server: the view option of the advanced pages kept in the registry,
// a table made with the creation-mode dialog and the wizard, the context
// menu's grant dialog, the compile errors and the view-query tree reached
// from the tree, what the pages show, and bad input: another user's
// objects, an object dropped meanwhile and names that need quotes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "plat/admin/qvokinds.h"
#include "plat/admin/qvopropertysheet.h"
#include "plat/admin/qvxcrightmenu.h"
#include "plat/console/schemamanager.h"
#include "plat/console/schemamanagerwindow.h"
#include "plat/registry.h"
#include "plat/server/serversession.h"
#include "plat/ui/controls.h"
#include "plat/ui/cpropertysheet.h"
#include "plat/ui/cwnd.h"
#include "plat/ui/modalresponder.h"
#include "plsmtest.h"
#include "qvos/qvosdl.h"
#include "qvos/qvoserms.h"
#include "qvos/qvosgrantprivdlg.h"
#include "qvos/qvosoerm.h"
#include "qvos/qvospq.h"
#include "qvos/qvospqge.h"
#include "qvos/qvosse.h"
#include "qvos/qvossy.h"
#include "qvos/qvostbge.h"
#include "qvos/qvostr.h"
#include "qvos/qvostrpg.h"
#include "qvos/qvostwfr.h"
#include "qvos/qvostwge.h"
#include "qvos/qvostwiz.h"
#include "qvos/qvosviewtree.h"
#include "qvos/qvosvwpg.h"
#include "sheethost.h"

namespace {

using plat::console::SchemaManager;
using plat::console::SchemaManagerWindow;
using plat::ui::ModalTarget;
using plsmtest::Choose;
using plsmtest::Kinds;
using W = SchemaManagerWindow;

// The visible labels of the shown modal window whose text does not fit them.
V CutLabels() {
  // A missing window yields an entry instead of an empty list, so a comparison with V{} can't pass
  // when nothing was measured.
  V out;
  QWidget* top = QApplication::activeModalWidget();
  if (!top) return {"no modal window"};
  for (QLabel* l : top->findChildren<QLabel*>()) {
    if (!l->isVisible() || l->text().isEmpty() || !l->pixmap().isNull()) continue;
    QString text = l->text();
    // The mnemonic mark isn't drawn as a character, so counting its width would report labels that
    // do fit.
    text.remove('&');
    if (l->fontMetrics().horizontalAdvance(text) > l->contentsRect().width()) out.push_back(text.toStdString());
  }
  return out;
}

// The headings and cell texts of the shown modal window's visible grids that
// their columns cut.
V CutGridTexts() {
  V out;
  QWidget* top = QApplication::activeModalWidget();
  if (!top) return {"no modal window"};
  for (QTableWidget* t : top->findChildren<QTableWidget*>()) {
    if (!t->isVisible()) continue;
    for (int c = 0; c < t->columnCount(); ++c) {
      const int width = t->columnWidth(c);
      // The 8 pixels allow for the cell's margins. In a column 100 wide, a heading of 92 passes
      // (92 + 8 = 100) and one of 93 is reported.
      if (QTableWidgetItem* h = t->horizontalHeaderItem(c))
        if (t->horizontalHeader()->fontMetrics().horizontalAdvance(h->text()) + 8 > width)
          out.push_back("heading " + h->text().toStdString());
      for (int r = 0; r < t->rowCount(); ++r)
        if (QTableWidgetItem* it = t->item(r, c))
          if (t->fontMetrics().horizontalAdvance(it->text()) + 8 > width) out.push_back(it->text().toStdString());
    }
  }
  return out;
}

// Shared steps for driving the window. Modal calls don't return until their dialog closes, so each
// test first queues a script with the responder and then makes the call that opens the dialog.
// Results are collected in locals captured by reference and mostly checked after the window has
// closed.
class PlsmWindow : public SheetHostTest {
 protected:
  // Runs the window; body runs while it is shown.
  void WithWindow(W& w, const std::function<void(ModalTarget&)>& body) {
    // The script must be queued before DoModal, which blocks until IDCANCEL ends the window.
    // Whatever body opens is nested inside this dialog.
    responder().ExpectDialog(W::IDD).Call(body).Press(IDCANCEL);
    EXPECT_EQ(w.DoModal(), IDCANCEL);
  }
  // The pages' templates of an object's sheet opened from the tree.
  V PagesOf(W& w, const std::string& kind, const std::string& schema, const std::string& name, int first) {
    V pages;
    EXPECT_TRUE(w.Select(kind, schema, name));
    responder()
        .ExpectSheet(first)
        .Call([&](ModalTarget&) {
          QvoPropertySheet* s = host_->Newest()->GetPropertySheet();
          // Without a sheet the condition on s ends the loop at once and the page list stays
          // empty. A page of another class still adds "?", so the count stays right.
          for (int i = 0; s && i < s->GetPageCount(); ++i) {
            auto* p = dynamic_cast<CPropertyPage*>(s->GetPage(i));
            pages.push_back(p ? p->GetCaption().str() : "?");
          }
        })
        .Press(IDCANCEL);
    // This call runs the script queued above, so pages is filled by the time it returns.
    w.OpenSelected();
    return pages;
  }
  // A sequence of SYSTEM made through the library.
  void MakeSequence(const char* name) {
    QvosSequence s;
    s.SetCreating(TRUE);
    // The schema is given with nothing after its dot, as the object has no name yet; SetSeqName
    // supplies it before the commit. A failed ASSERT leaves this helper alone, not the test that
    // called it.
    ASSERT_TRUE(s.Init("SYSTEM.", &ses_, 0).Succeeded());
    s.SetSeqName(name);
    ASSERT_TRUE(s.Commit().Succeeded()) << s.GetSQLText().str();
  }
};

TEST_F(PlsmWindow, TheAdvancedPagesFollowTheViewOptionKeptInTheRegistry) {
  const auto root = plat::reg::Root::CurrentUser;
  // A value left in the registry would decide the first window's check box and hide the default
  // that this test is after.
  ASSERT_FALSE(plat::reg::QueryDword(root, W::kSettingsKey, W::kAdvancedValue).has_value());
  V advanced, plain, plainAgain;
  int checkedFirst = -1, checkedAgain = -1;
  {
    // The block destroys this window before the next one is built, so the second can't take the
    // choice from the first window object.
    W w(*host_, Kinds());
    WithWindow(w, [&](ModalTarget& m) {
      // An administrator's session: on by default.
      checkedFirst = m.GetCheck(W::IDC_ADVANCED);
      advanced = PagesOf(w, "TABLE", "SALES", "ORDERS", IDD_TB_GENERAL);
      m.Press(W::IDC_ADVANCED);
      // Same object and same window as the call before it; the check box is the one thing changed
      // between them, so any difference in the pages comes from it.
      plain = PagesOf(w, "TABLE", "SALES", "ORDERS", IDD_TB_GENERAL);
    });
  }
  EXPECT_EQ(checkedFirst, BST_CHECKED);
  // Asserted, not just expected, because the next line forms begin() + 3, which needs at least
  // three entries.
  ASSERT_GE(advanced.size(), 5u);
  EXPECT_EQ(V(advanced.begin(), advanced.begin() + 3), (V{"General", "Constraints", "Cluster"}));
  EXPECT_NE(std::find(advanced.begin(), advanced.end(), "Storage"), advanced.end());
  EXPECT_EQ(plain, V{"General"});
  // The optional tells a stored 0 from no value at all. Switching the pages off must write the
  // value, not remove it.
  EXPECT_EQ(plat::reg::QueryDword(root, W::kSettingsKey, W::kAdvancedValue), std::optional<uint32_t>(0));
  {
    // The next window keeps the choice.
    W w(*host_, Kinds());
    WithWindow(w, [&](ModalTarget& m) {
      checkedAgain = m.GetCheck(W::IDC_ADVANCED);
      plainAgain = PagesOf(w, "INDEX", "SALES", "ORDERS_PK", 9275);
    });
  }
  EXPECT_EQ(checkedAgain, BST_UNCHECKED);
  EXPECT_EQ(plainAgain.size(), 1u);
  // Without a choice kept, a user who is no administrator starts without them.
  plat::reg::DeleteValue(root, W::kSettingsKey, W::kAdvancedValue);
  CoWubSes oper;
  ASSERT_EQ(oper.OpenSession("KYBOPER", plat::srv::sim::DemoPassword().c_str(), "DEMO", 0), 0);
  {
    // This host works on the second user's session, while host_ keeps the administrator's. The
    // block ends host and window before that session is closed.
    SchemaManager operHost(&oper);
    W w(operHost, Kinds());
    int checked = -1;
    responder().ExpectDialog(W::IDD).Call([&](ModalTarget& m) { checked = m.GetCheck(W::IDC_ADVANCED); }).Press(IDCANCEL);
    w.DoModal();
    EXPECT_EQ(checked, BST_UNCHECKED);
    // The host has to agree with the check box, not just the window's display.
    EXPECT_FALSE(operHost.AdvancedMode());
  }
  oper.CloseSession();
}

TEST_F(PlsmWindow, NewOnTableAsksHowAndTheWizardMakesTheTable) {
  W w(*host_, Kinds());
  // Neither start value is an expected answer, so a body that never ran would fail the checks
  // below.
  int answer = 0, cancelled = 0;
  bool listed = false;
  V cut;
  WithWindow(w, [&](ModalTarget&) {
    // Cancelled: nothing is made.
    responder().ExpectDialog(IDD_TAB_CREATE).Press(IDCANCEL);
    cancelled = w.NewOfChosenKind();
    // One call of NewOfChosenKind opens the creation-mode dialog and then the wizard, so both
    // scripts are queued before it.
    responder().ExpectDialog(IDD_TAB_CREATE).Press(IDC_TC_WIZARD).Press(IDOK);
    responder()
        .ExpectSheet(IDD_TW_GENERAL)
        .SetText(IDC_TWG_NAME, "WIZARD_MADE")
        .Press(ID_WIZNEXT)
        .SetText(IDC_TWC_NAME, "CUSTOMER_REFERENCE_NUMBER")
        .Call([&](ModalTarget& m) {
          // No storage figures: the server's default storage.
          responder().ExpectMessage(42654).Answer(IDYES);
          // The count limits the loop to 8 presses. If a page refuses to move on, the ASSERT below
          // fails instead of the test hanging.
          for (int i = 0; i < 8 && m.ActiveTemplate() != IDD_TW_REVIEW; ++i) m.Press(ID_WIZNEXT);
          ASSERT_EQ(m.ActiveTemplate(), IDD_TW_REVIEW);
          // The 25-character column name typed earlier gives the review grid a long text to show
          // whole.
          cut = CutGridTexts();
        })
        .Press(ID_WIZFINISH);
    answer = w.NewOfChosenKind();
    // Select succeeds when the tree lists the object, so this also shows that the tree was brought
    // up to date after the wizard finished.
    listed = w.Select("TABLE", "SYSTEM", "WIZARD_MADE");
  });
  EXPECT_EQ(cancelled, IDCANCEL);
  EXPECT_EQ(answer, ID_WIZFINISH);
  EXPECT_TRUE(listed);
  EXPECT_EQ(cut, V{});
  const V journal = host_->Journal();
  // The blank after 39 keeps a longer number such as 390 from matching. Exactly one entry is
  // wanted although the creation dialog opened twice, because the first was cancelled.
  EXPECT_EQ(std::count_if(journal.begin(), journal.end(),
                          [](const std::string& l) { return l.rfind("Wizard 39 ", 0) == 0; }),
            1);
  // Cancelled or finished, no object may stay open in the host once the window is gone.
  EXPECT_EQ(host_->OpenObjects(), 0);
}

TEST_F(PlsmWindow, TheContextMenuOpensTheGrantDialogOfTheObject) {
  W w(*host_, Kinds());
  V shown, dialogObject;
  V seqMenu;
  WithWindow(w, [&](ModalTarget&) {
    ASSERT_TRUE(w.Select("TABLE", "SALES", "CUSTOMERS"));
    // Queued before the right click further down, since the chosen menu command opens this dialog
    // at once.
    responder()
        .ExpectDialog(IDD_GRANT_PRIVILEGES)
        .Call([&](ModalTarget& d) {
          dialogObject = {d.GetText(IDC_GP_KIND), d.GetText(IDC_GP_NAME)};
          auto* dlg = dynamic_cast<QvosGrantPrivDlg*>(d.Window());
          ASSERT_NE(dlg, nullptr);
          auto* box = static_cast<CListBox*>(dlg->GetDlgItem(IDC_GP_PRIVILEGES));
          // With -1 the search covers the list box from its first entry. The exact search keeps a
          // longer privilege name that starts with SELECT from being taken.
          box->SetSel(box->FindStringExact(-1, "SELECT"), TRUE);
          QvxcListWidget& list = dlg->GetGranteeList();
          for (int r = 0; r < list.NumRows(); ++r)
            if (list.GetCellText(r, 0).str() == "KYBOPER") list.SetSelected(r, TRUE);
        })
        .Press(IDOK);
    // The callback stands in for the user at the menu: it gets the menu, notes its texts and
    // returns the command to run. The list is cleared first so that it holds the last menu alone.
    plat::admin::MenuChooser chooser([&](const CMenu& m) -> UINT {
      shown.clear();
      for (const auto& it : m.Items()) shown.push_back(it.text.str());
      return W::IDC_GRANT;
    });
    HTREEITEM item = w.Tree().GetSelectedItem();
    ASSERT_NE(item, nullptr);
    w.Tree().plat_UserRightClick(item);
    // A kind without object privileges offers no grant.
    ASSERT_TRUE(w.Select("TRIGGER", "SALES", "ORDERS_AUDIT"));
    plat::admin::MenuChooser none([&](const CMenu& m) -> UINT {
      for (const auto& it : m.Items()) seqMenu.push_back(it.text.str());
      // Returning 0 chooses no command, so the menu closes and no dialog needs a script. Despite
      // its name, seqMenu receives the menu of a trigger.
      return 0;
    });
    w.Tree().plat_UserRightClick(w.Tree().GetSelectedItem());
  });
  EXPECT_EQ(shown, (V{"&Open", "&Drop", "", "&Grant Privileges..."}));
  EXPECT_EQ(dialogObject, (V{"Table:", "SALES.CUSTOMERS"}));
  plat::srv::Rows r;
  // The grant is read from the server's database, not from the dialog or the tree, so it must
  // really have been carried out.
  plat::srv::Database::Open(plat::srv::ResolveService("DEMO"))
      ->Execute("SELECT grantee || ' ' || privilege FROM sim_tab_privilege WHERE table_name = 'CUSTOMERS'", {}, &r);
  V granted;
  for (size_t i = 0; i < r.count(); ++i) granted.push_back(r.at(i, 0));
  // Searched for rather than compared as a whole list, as the table may carry grants to others.
  EXPECT_NE(std::find(granted.begin(), granted.end(), "KYBOPER SELECT"), granted.end());
  EXPECT_EQ(seqMenu, (V{"&Open", "&Drop"}));
  EXPECT_EQ(host_->OpenObjects(), 0);
}

TEST_F(PlsmWindow, CompileErrorsAndTheViewQueryTreeFromTheTree) {
  W w(*host_, Kinds());
  // Starting at -1 makes a callback that never ran, or stopped at one of its ASSERTs, fail the
  // checks for more than 0.
  int functionErrors = -1, typeErrors = -1;
  V schemas;
  WithWindow(w, [&](ModalTarget&) {
    ASSERT_TRUE(w.Select("FUNCTION", "SALES", "ORDER_TOTAL"));
    responder()
        .ExpectSheet(9483)
        .Press(IDC_PQ_ERRORS)
        .Call([&](ModalTarget& m) {
          auto* page = dynamic_cast<QvosPQGeneralPage*>(m.Window());
          ASSERT_NE(page, nullptr);
          // The button press before this callback creates the error dialog. It doesn't block the
          // sheet: no script is queued for it, and the page hands it out while the sheet goes on.
          ASSERT_NE(page->GetErrorDialog(), nullptr);
          functionErrors = page->GetErrorDialog()->GetList().NumRows();
        })
        .Press(IDCANCEL);
    w.OpenSelected();
    ASSERT_TRUE(w.Select("TYPE", "KYBOPER", "CONTACT_T"));
    responder()
        .ExpectSheet(19500)
        .Press(IDC_OB_SHOWERRORS)
        .Call([&](ModalTarget& m) {
          // The type's page is reached through its base class, which is enough here because
          // GetErrorDialog is available there.
          auto* page = dynamic_cast<QvosObjectsGenPageBase*>(m.Window());
          ASSERT_NE(page, nullptr);
          ASSERT_NE(page->GetErrorDialog(), nullptr);
          typeErrors = page->GetErrorDialog()->GetList().NumRows();
        })
        .Press(IDCANCEL);
    w.OpenSelected();
    ASSERT_TRUE(w.Select("VIEW", "SALES", "RECENT_ORDERS"));
    responder()
        .ExpectSheet(IDD_VW_GENERAL)
        .Call([&](ModalTarget& m) {
          auto* page = dynamic_cast<QvosVWGeneralPage*>(m.Window());
          ASSERT_NE(page, nullptr);
          QvosViewTree& tree = page->GetTree();
          EXPECT_TRUE(tree.IsWindowVisible());
          HTREEITEM root = tree.FindItem(tree.GetRootNode());
          // Walks the direct children of the root, which carry the schema names. Deeper levels
          // aren't visited, so SALES has to be found right below the root.
          for (HTREEITEM c = tree.GetChildItem(root); c; c = tree.GetNextSiblingItem(c))
            schemas.push_back(tree.GetItemText(c).str());
        })
        .Press(IDCANCEL);
    w.OpenSelected();
  });
  EXPECT_GT(functionErrors, 0);
  EXPECT_GT(typeErrors, 0);
  EXPECT_NE(std::find(schemas.begin(), schemas.end(), "SALES"), schemas.end());
}

TEST_F(PlsmWindow, ThePagesShowTheirTextsWholeAndApplyFollowsTheObject) {
  W w(*host_, Kinds());
  V synonymCut, triggerCut, typeCut;
  std::string caption, panelAfterApply, panelBefore;
  // Each flag starts at the opposite of what is expected, so a callback that stops early can't
  // pass by default.
  bool applyBefore = true, applyAfterName = false, applyAfterApply = true;
  V gridCut;
  WithWindow(w, [&](ModalTarget& m) {
    ASSERT_TRUE(w.Select("SYNONYM", "SALES", "BRANCH_ORDERS"));
    responder().ExpectSheet(IDD_SY_GENERAL).Call([&](ModalTarget&) { synonymCut = CutLabels(); }).Press(IDCANCEL);
    w.OpenSelected();
    ASSERT_TRUE(w.Select("TRIGGER", "SALES", "ORDERS_AUDIT"));
    responder().ExpectSheet(IDD_TR_GENERAL).Call([&](ModalTarget&) { triggerCut = CutLabels(); }).Press(IDCANCEL);
    w.OpenSelected();
    // A new table: its kinds' captions and labels, the name cell, Apply and the SQL panel.
    Choose(m, W::IDC_KIND, "TABLE");
    responder().ExpectDialog(IDD_TAB_CREATE).Press(IDC_TC_MANUAL).Press(IDOK);
    responder()
        .ExpectSheet(IDD_TB_GENERAL)
        .Call([&](ModalTarget& t) {
          // Apply belongs to the sheet and not to the page, hence the way through the host's
          // newest sheet. The pointer is used again after each step below.
          CWnd* apply = host_->Newest()->GetPropertySheet()->GetDlgItem(ID_APPLY_NOW);
          applyBefore = apply->IsWindowEnabled();
          t.Press(IDC_TB_FROMQUERY);
          caption = t.GetText(IDC_TB_AREACAPTION);
          t.Press(IDC_TB_OBJECTTABLE);
          typeCut = CutLabels();
          // The test returns to a relational table before typing, since the column grid is filled
          // in that form.
          t.Press(IDC_TB_RELATIONAL);
          t.SetText(IDC_TB_NAME, "APPLIED");
          auto* page = dynamic_cast<QvosTBGeneralPage*>(t.Window());
          ASSERT_NE(page, nullptr);
          auto& g = page->GetColumnGrid();
          // The column is looked up from its logical name instead of a fixed number, so the test
          // doesn't depend on the grid's order.
          const long name = page->GridColumn(QvosTBGeneralPage::kName);
          ASSERT_TRUE(g.plat_TypeText(name, 0, "CUSTOMER_REFERENCE_NUMBER"));
          gridCut = CutGridTexts();
          // Read after the name and one column have been entered, the first point at which the
          // test expects Apply to be enabled.
          applyAfterName = apply->IsWindowEnabled();
          t.Press(QVO_IDC_SQL);
          panelBefore = t.GetText(QVO_IDC_SQLPANEL);
          // Apply commits and leaves the sheet open. The panel, which showed the CREATE TABLE
          // statement, must then be empty and Apply disabled, as no change is pending; the closing
          // IDCANCEL has nothing to discard.
          t.Press(ID_APPLY_NOW);
          panelAfterApply = t.GetText(QVO_IDC_SQLPANEL);
          applyAfterApply = apply->IsWindowEnabled();
        })
        .Press(IDCANCEL);
    w.NewOfChosenKind();
  });
  EXPECT_EQ(synonymCut, V{});
  EXPECT_EQ(triggerCut, V{});
  EXPECT_EQ(typeCut, V{});
  EXPECT_EQ(caption, "Query");
  EXPECT_FALSE(applyBefore);
  EXPECT_TRUE(applyAfterName);
  EXPECT_EQ(gridCut, V{});
  EXPECT_EQ(panelBefore.rfind("CREATE TABLE", 0), 0u) << panelBefore;
  EXPECT_EQ(panelAfterApply, "");
  EXPECT_FALSE(applyAfterApply);
}

TEST_F(PlsmWindow, AnotherUsersObjectIsRefusedWithTheServersMessageAndNothingChanges) {
  {
    // Made in the administrator's session, so SYSTEM owns it. The block ends the object before the
    // other user logs on.
    QvosProcedure p;
    p.SetCreating(TRUE);
    ASSERT_TRUE(p.Init("SYSTEM.", &ses_, 0).Succeeded());
    p.SetPLSQLName("OWNED_PROC");
    p.SetSource("IS BEGIN NULL; END;");
    ASSERT_TRUE(p.Commit().Succeeded()) << p.GetSQLText().str();
  }
  // The user may run it, so it is listed, but not change or drop it.
  QveParamSet grant;
  // The order of the values is privilege, schema, object and grantee: EXECUTE on SYSTEM.OWNED_PROC
  // to KYBOPER.
  for (const char* v : {"EXECUTE", "SYSTEM", "OWNED_PROC", "KYBOPER"}) grant.AddItem(v);
  ses_.DoVoidSQLAction("ObjPrivGrant", &grant, nullptr);
  CoWubSes oper;
  ASSERT_EQ(oper.OpenSession("KYBOPER", plat::srv::sim::DemoPassword().c_str(), "DEMO", 0), 0);
  std::string dropRefused;
  bool listed = false, stillOpen = false, dropped = true;
  {
    SchemaManager operHost(&oper);
    W w(operHost, Kinds());
    responder()
        .ExpectDialog(W::IDD)
        .Call([&](ModalTarget&) {
          listed = w.Select("PROCEDURE", "SYSTEM", "OWNED_PROC");
          if (!listed) return;
          // The refusal is queued ahead of the sheet, although it comes after OK is pressed inside
          // it.
          responder().ExpectMessageText("QMR-01031").Answer(IDOK);
          responder()
              .ExpectSheet(9481)
              .Call([&](ModalTarget& m) {
                auto* page = dynamic_cast<QvosPQGeneralPage*>(m.Window());
                ASSERT_NE(page, nullptr);
                // One typed blank is enough to make the source differ. Without a change, OK would
                // have nothing to send and the server nothing to refuse.
                page->GetSourceEdit().plat_TypeText(" ");
              })
              .Press(IDOK)
              .Call([&](ModalTarget& t) { stillOpen = t.IsOpen(); })
              .Press(IDCANCEL);
          w.OpenSelected();
          responder().ExpectMessageText("OWNED_PROC").Answer(IDYES);
          responder().ExpectMessageText("QMR-01031").Answer(IDOK);
          // Two messages belong to this call: the question, recognised by the object's name and
          // answered with yes, and then the server's refusal.
          dropped = w.DropSelected();
          // Read straight after the drop, because LastResult would give way to the result of a
          // later operation.
          dropRefused = operHost.LastResult().GetErrorText().str();
        })
        .Press(IDCANCEL);
    w.DoModal();
    EXPECT_EQ(operHost.OpenObjects(), 0);
  }
  oper.CloseSession();
  // Checked here and not in the callback, so that the sheet, the window and the session are closed
  // even when the object wasn't listed.
  ASSERT_TRUE(listed);
  EXPECT_TRUE(stillOpen);
  EXPECT_FALSE(dropped);
  EXPECT_NE(dropRefused.find("QMR-01031"), std::string::npos) << dropRefused;
  // Read afresh through the owner's session. The source must lack the blank typed by the other
  // user, which shows that the refused change left no trace.
  QvosProcedure kept;
  ASSERT_TRUE(kept.Init("SYSTEM.OWNED_PROC", &ses_, 0).Succeeded());
  EXPECT_EQ(kept.GetSource(), "IS BEGIN NULL; END;");
}

TEST_F(PlsmWindow, AnObjectDroppedMeanwhileFailsItsApplyClearly) {
  MakeSequence("GONE_SEQ");
  CoWubSes other;
  ASSERT_EQ(other.OpenSession("SYSTEM", plat::srv::sim::DemoPassword().c_str(), "DEMO", 0), 0);
  W w(*host_, Kinds());
  std::string message;
  bool stillOpen = false, listedAfter = true;
  WithWindow(w, [&](ModalTarget&) {
    ASSERT_TRUE(w.Select("SEQUENCE", "SYSTEM", "GONE_SEQ"));
    // This answers the failure of the sheet's OK. The drop inside the callback asks its own
    // question, which is matched by the sequence's name.
    responder().ExpectMessageText("QMR-").Answer(IDOK);
    responder()
        .ExpectSheet(IDD_SE_GENERAL)
        .Call([&](ModalTarget&) {
          // Another session drops it while the sheet is open.
          QvosSequence gone;
          // The second session loads its own copy of the sequence, so the sheet's object isn't
          // told that it has gone.
          ASSERT_TRUE(gone.Init("SYSTEM.GONE_SEQ", &other, 0).Succeeded());
          responder().ExpectMessageText("GONE_SEQ").Answer(IDYES);
          ASSERT_TRUE(gone.Drop().Succeeded());
        })
        .SetText(IDC_SE_INCREMENT, "5")
        .Press(IDOK)
        .Call([&](ModalTarget& t) { stillOpen = t.IsOpen(); })
        .Press(IDCANCEL);
    w.OpenSelected();
    message = host_->LastResult().GetErrorText().str();
    // The tree must no longer offer the sequence after the failed change, even though this window
    // didn't drop it itself.
    listedAfter = w.Select("SEQUENCE", "SYSTEM", "GONE_SEQ");
  });
  other.CloseSession();
  EXPECT_TRUE(stillOpen);
  EXPECT_NE(message.find("QMR-"), std::string::npos) << message;
  EXPECT_FALSE(listedAfter);
  // Nothing came back half made.
  QvosSequence s;
  // Either outcome is accepted: the sequence can't be opened, or it opens without an increment. A
  // sequence recreated by the failed change would have one.
  EXPECT_TRUE(s.Init("SYSTEM.GONE_SEQ", &ses_, 0).Failed() || s.GetInterval().IsEmpty());
}

TEST_F(PlsmWindow, NamesWithQuotesBlanksAndMixedCaseInEveryKindsNew) {
  // Typed, and what the tree then shows: a quoted name exactly, a plain one
  // in capitals, an open quote nowhere. A name with a blank is refused, or
  // (where the kind quotes the name in its canonical form) kept in capitals.
  struct Case {
    std::string kind;
    int page, nameId;
    std::function<void(ModalTarget&)> rest;
    std::string withBlank;
  } kinds[] = {
      {"SEQUENCE", IDD_SE_GENERAL, IDC_SE_NAME, nullptr, "TWO WORDS"},
      {"VIEW", IDD_VW_GENERAL, IDC_VW_NAME,
       [](ModalTarget& m) { m.SetText(IDC_VW_QUERY, "SELECT customer_id FROM sales.customers"); }, ""},
      {"REFRESH GROUP", 9470, 9471, nullptr, ""},
      {"ARRAY TYPE", 19546, 19547,
       [](ModalTarget& m) {
         m.SetText(19549, "4");
         Choose(m, 19552, "NUMBER");
       },
       ""},
  };
  for (const auto& k : kinds) {
    // Each pair gives the typed name and the one to be listed, where an empty second value means
    // refusal. Thus "two words" becomes TWO WORDS for a sequence but is refused for a view, whose
    // withBlank is empty.
    const struct {
      std::string typed, listed;
    } names[] = {{"\"Mixed Case\"", "Mixed Case"},
                 {"mixed_case", "MIXED_CASE"},
                 {"\"a\"\"b\"", ""},
                 {"two words", k.withBlank},
                 {"\"open", ""}};
    for (const auto& n : names) {
      SCOPED_TRACE(k.kind + " " + n.typed);
      // A new window for each name, so its tree is read again and no choice carries over from the
      // round before.
      W w(*host_, Kinds());
      bool listed = false, dropped = false;
      V before, after;
      WithWindow(w, [&](ModalTarget& m) {
        before = w.TreeLines();
        Choose(m, W::IDC_KIND, k.kind);
        // The script is built up through this reference. It has to be complete before
        // NewOfChosenKind runs it, with the kind's remaining fields filled in ahead of OK.
        auto& e = responder().ExpectSheet(k.page).SetText(k.nameId, n.typed);
        if (k.rest) e.Call(k.rest);
        if (n.listed.empty()) {
          responder().ExpectMessageText("").Answer(IDOK);
          // A refused name must leave the sheet open for correction. The test then cancels it, as
          // otherwise NewOfChosenKind would not return.
          e.Press(IDOK).Call([](ModalTarget& t) { EXPECT_TRUE(t.IsOpen()); }).Press(IDCANCEL);
        } else {
          e.Press(IDOK);
        }
        w.NewOfChosenKind();
        after = w.TreeLines();
        if (n.listed.empty()) return;
        listed = w.Select(k.kind, "SYSTEM", n.listed);
        if (!listed) return;
        responder().ExpectMessageText(n.listed).Answer(IDYES);
        // Dropping the object again proves that the name shown in the tree can be used, and leaves
        // nothing behind for the next name.
        dropped = w.DropSelected();
      });
      if (n.listed.empty()) {
        // The whole tree is compared, so an object made under some altered name would show up too.
        EXPECT_EQ(after, before);
      } else {
        EXPECT_TRUE(listed);
        EXPECT_TRUE(dropped);
      }
      // An expectation left unanswered would mean that a message or dialog never came, and it
      // could wrongly answer one in the next round.
      EXPECT_EQ(responder().Pending(), 0u);
    }
  }
}

// Sequences, synonyms, triggers and links of another schema (and the public
// ones) change only with the server's ANY or PUBLIC privileges: an ordinary
// user is refused with 1031 and nothing changes; an administrator may; the
// user's own sequence still changes and drops.
class PlsmRights : public PlsmWindow {
 protected:
  struct Attempt {
    QvoType type;
    std::string name;
    std::function<bool(QvoSessObject*)> change;  // false: the kind is only dropped
  };
  static std::vector<Attempt> Attempts() {
    return {
        {49, "SALES.ORDER_SEQ",
         [](QvoSessObject* o) {
           auto* s = dynamic_cast<QvosSequence*>(o);
           if (!s) return false;
           s->SetInterval("7");
           // Setting the value isn't enough: this brings the modified state up to date, which Try
           // reads through IsModified before it commits.
           s->UpdateModified();
           return true;
         }},
        {53, "SALES.ORDERS_AUDIT",
         [](QvoSessObject* o) {
           auto* t = dynamic_cast<QvosTrigger*>(o);
           if (!t) return false;
           t->SetEnabled(0);
           t->CheckEnabledModified();
           return true;
         }},
        {52, "PUBLIC.ORDERS", nullptr},
        {43, "PUBLIC.HQ", nullptr},
    };
  }
  // Each object as its user tries it through the host: the change applied
  // (its result), then the drop after its question (whether it dropped).
  static std::vector<std::string> Try(SchemaManager& host, bool refused) {
    std::vector<std::string> out;
    // A change adds one line and a drop another. The two objects with a change give 2 + 2 lines
    // and the two without give 1 + 1, six in all.
    for (const auto& a : Attempts()) {
      QvoSessObject* o = host.Open(a.type, a.name);
      if (!o) {
        out.push_back(a.name + " not opened");
        continue;
      }
      if (a.change) {
        // An extra line records a change that had no effect. It breaks both the count of six and
        // the test for refusals.
        if (!a.change(o) || !o->IsModified()) out.push_back(a.name + " unchanged");
        if (refused) ModalResponder().ExpectMessageText("QMR-01031").Answer(IDOK);
        const QvoResult r = host.Commit(o);
        out.push_back(a.name + " change " + (r.Succeeded() ? "ok" : r.GetErrorText().str()));
      }
      // The question is matched by the bare name: SALES.ORDER_SEQ is cut after its dot to
      // ORDER_SEQ.
      ModalResponder().ExpectMessageText(a.name.substr(a.name.find('.') + 1)).Answer(IDYES);
      if (refused) ModalResponder().ExpectMessageText("QMR-01031").Answer(IDOK);
      const QvoResult r = host.Drop(o);
      out.push_back(a.name + " drop " + (r.Succeeded() ? "ok" : r.GetErrorText().str()));
      // A refused drop leaves the object open in the host, so it is closed here. The caller's
      // check for no open objects depends on it.
      if (r.Failed()) host.Close(o);
    }
    return out;
  }
  // Try is static and has no fixture object to ask, so it reaches the one shared responder this
  // way.
  static plat::ui::ModalResponder& ModalResponder() { return plat::ui::ModalResponder::Instance(); }
  static bool Refused(const std::vector<std::string>& lines) {
    // One line without the server's code is enough to fail, including a "not opened" line. An
    // empty list fails as well, since the loop alone would accept it.
    for (const auto& l : lines)
      if (l.find("QMR-01031") == std::string::npos) return false;
    return !lines.empty();
  }
};

TEST_F(PlsmRights, AnOrdinaryUserIsRefusedAnotherSchemasObjectsAndAnAdministratorIsNot) {
  // Never shown. It is built before host_ opens objects by type number, just as operWindow is for
  // the other host.
  W registering(*host_, Kinds());
  CoWubSes oper;
  ASSERT_EQ(oper.OpenSession("KYBOPER", plat::srv::sim::DemoPassword().c_str(), "DEMO", 0), 0);
  std::vector<std::string> operTried;
  {
    SchemaManager operHost(&oper);
    W operWindow(operHost, Kinds());
    operTried = Try(operHost, true);
    EXPECT_EQ(operHost.OpenObjects(), 0);
  }
  EXPECT_EQ(operTried.size(), 6u);
  EXPECT_TRUE(Refused(operTried)) << ::testing::PrintToString(operTried);
  // Nothing changed: the sequence keeps its increment, the trigger stays enabled, all four still exist.
  {
    QvosSequence seq;
    ASSERT_TRUE(seq.Init("SALES.ORDER_SEQ", &ses_, 0).Succeeded());
    // The refused attempt tried to set 7, so reading 1 shows that the value on the server wasn't
    // touched.
    EXPECT_EQ(seq.GetInterval(), "1");
    QvosTrigger trg;
    ASSERT_TRUE(trg.Init("SALES.ORDERS_AUDIT", &ses_, 0).Succeeded());
    EXPECT_EQ(trg.GetEnabled(), 1);
  }
  // The administrator may change and drop them.
  const std::vector<std::string> adminTried = Try(*host_, false);
  EXPECT_EQ(adminTried, (std::vector<std::string>{"SALES.ORDER_SEQ change ok", "SALES.ORDER_SEQ drop ok",
                                                  "SALES.ORDERS_AUDIT change ok", "SALES.ORDERS_AUDIT drop ok",
                                                  "PUBLIC.ORDERS drop ok", "PUBLIC.HQ drop ok"}));
  oper.CloseSession();
}

TEST_F(PlsmRights, AnOrdinaryUsersOwnSequenceStillChangesAndDrops) {
  CoWubSes oper;
  ASSERT_EQ(oper.OpenSession("KYBOPER", plat::srv::sim::DemoPassword().c_str(), "DEMO", 0), 0);
  {
    // Created by the ordinary user in that user's own session and schema. The block ends this
    // object before the host opens the sequence anew.
    QvosSequence made;
    made.SetCreating(TRUE);
    ASSERT_TRUE(made.Init("KYBOPER.", &oper, 0).Succeeded());
    made.SetSeqName("OWN_SEQ");
    const QvoResult r = made.Commit();
    ASSERT_TRUE(r.Succeeded()) << r.GetErrorText().str();
  }
  std::vector<std::string> tried;
  {
    SchemaManager operHost(&oper);
    W operWindow(operHost, Kinds());
    // 49 is the type number that Attempts also uses for its sequence.
    QvoSessObject* o = operHost.Open(49, "KYBOPER.OWN_SEQ");
    ASSERT_NE(o, nullptr);
    auto* s = dynamic_cast<QvosSequence*>(o);
    ASSERT_NE(s, nullptr);
    s->SetInterval("3");
    s->UpdateModified();
    tried.push_back(operHost.Commit(o).Succeeded() ? "change ok" : "change refused");
    ModalResponder().ExpectMessageText("OWN_SEQ").Answer(IDYES);
    // Only the question is queued here. No refusal is expected for the user's own object, unlike
    // in Try with refused set.
    tried.push_back(operHost.Drop(o).Succeeded() ? "drop ok" : "drop refused");
  }
  oper.CloseSession();
  EXPECT_EQ(tried, (std::vector<std::string>{"change ok", "drop ok"}));
}

// The tree shows what its user can reach, as the server's ALL_ views: an
// ordinary user sees the user's own and PUBLIC's objects, and another
// schema's only once granted (to the user or to PUBLIC), an index with its
// table; the administrator sees every schema.
TEST_F(PlsmWindow, TheTreeShowsAnOrdinaryUserOnlyWhatTheUserCanReach) {
  // Picks the lines indented by exactly two blanks: "  SALES" counts, "TABLE" and "    ORDERS"
  // don't. A schema comes up under several kinds, so repeats are dropped and the rest sorted for
  // comparison.
  auto schemasOf = [](const V& tree) {
    V out;
    for (const auto& l : tree)
      if (l.rfind("  ", 0) == 0 && l.rfind("   ", 0) != 0 && std::find(out.begin(), out.end(), l) == out.end())
        out.push_back(l);
    std::sort(out.begin(), out.end());
    return out;
  };
  // Each call builds and shows a new window, so the lines reflect the grants in force at that
  // moment.
  auto treeOf = [&](SchemaManager& host) {
    V tree;
    W w(host, Kinds());
    WithWindow(w, [&](ModalTarget&) { tree = w.TreeLines(); });
    return tree;
  };
  // Follows the indentation to know where it is. "INDEX" sets inKind, "  SALES" then sets
  // inSchema, and only now does "    ORDERS_PK" match. A new kind line resets inSchema, so the
  // same name under another kind or schema isn't taken.
  auto has = [](const V& tree, const std::string& kind, const std::string& schema, const std::string& name) {
    bool inKind = false, inSchema = false;
    for (const auto& l : tree) {
      if (l.rfind(" ", 0) != 0) {
        inKind = l == kind;
        inSchema = false;
      } else if (l.rfind("   ", 0) != 0) {
        inSchema = l == "  " + schema;
      } else if (inKind && inSchema && l == "    " + name) {
        return true;
      }
    }
    return false;
  };
  const V adminTree = treeOf(*host_);
  EXPECT_EQ(schemasOf(adminTree), (V{"  KYBOPER", "  PUBLIC", "  SALES"}));
  CoWubSes oper;
  ASSERT_EQ(oper.OpenSession("KYBOPER", plat::srv::sim::DemoPassword().c_str(), "DEMO", 0), 0);
  V before, afterGrant, afterPublic;
  {
    SchemaManager operHost(&oper);
    before = treeOf(operHost);
    QveParamSet grant;
    for (const char* v : {"SELECT", "SALES", "ORDERS", "KYBOPER"}) grant.AddItem(v);
    // Granted through the administrator's session while the other user stays logged on. The next
    // tree must show it without a new logon.
    ses_.DoVoidSQLAction("ObjPrivGrant", &grant, nullptr);
    afterGrant = treeOf(operHost);
    QveParamSet toPublic;
    for (const char* v : {"SELECT", "SALES", "CUSTOMERS", "PUBLIC"}) toPublic.AddItem(v);
    ses_.DoVoidSQLAction("ObjPrivGrant", &toPublic, nullptr);
    afterPublic = treeOf(operHost);
  }
  oper.CloseSession();
  // Compared exactly, so no other schema may appear before a grant is made.
  EXPECT_EQ(schemasOf(before), (V{"  KYBOPER", "  PUBLIC"}));
  EXPECT_TRUE(has(before, "INDEX", "KYBOPER", "ORDERS_PK"));
  EXPECT_TRUE(has(before, "TABLE TYPE", "KYBOPER", "PHONE_LIST_T"));
  EXPECT_TRUE(has(before, "SYNONYM", "PUBLIC", "ORDERS"));
  // The public synonym of the same name is visible, yet the table behind SALES must not be.
  EXPECT_FALSE(has(before, "TABLE", "SALES", "ORDERS"));
  EXPECT_FALSE(has(before, "INDEX", "SALES", "ORDERS_PK"));
  // Granted to the user: the table and the index on it, no other of the schema.
  EXPECT_TRUE(has(afterGrant, "TABLE", "SALES", "ORDERS"));
  EXPECT_TRUE(has(afterGrant, "INDEX", "SALES", "ORDERS_PK"));
  EXPECT_FALSE(has(afterGrant, "TABLE", "SALES", "CUSTOMERS"));
  // The grant on ORDERS must not open the rest of SALES, so an index outside that table stays
  // hidden.
  EXPECT_FALSE(has(afterGrant, "INDEX", "SALES", "CUSTOMER_CLU_IX"));
  // Granted to PUBLIC.
  EXPECT_TRUE(has(afterPublic, "TABLE", "SALES", "CUSTOMERS"));
  // The earlier grant to the user has to survive the one to PUBLIC.
  EXPECT_TRUE(has(afterPublic, "TABLE", "SALES", "ORDERS"));
  // Even with CUSTOMERS reachable, this index and the queue table below stay hidden.
  EXPECT_FALSE(has(afterPublic, "INDEX", "SALES", "CUSTOMER_CLU_IX"));
  EXPECT_FALSE(has(afterPublic, "QUEUE TABLE", "SALES", "ORDERS_QT"));
  // The administrator's tree is as before.
  EXPECT_EQ(treeOf(*host_), adminTree);
}

}  // namespace
