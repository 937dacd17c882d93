// Stored code as the schema manager drives it: objects built by kind, loaded,
// shown in their sheet with the SQL panel, committed, recompiled and dropped,
// on a fresh DEMO server.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <string>
#include <vector>

#include "../../core/tests/sheethost.h"
#include "plat/admin/qvopropertysheet.h"
#include "plat/admin/qvxnstring.h"
#include "plat/console/schemamanager.h"
#include "plat/server/serversession.h"
#include "plat/ui/cwnd.h"
#include "plat/ui/modalresponder.h"
#include "qvos/qvoserms.h"
#include "qvos/qvospq.h"
#include "qvos/qvospqge.h"

namespace {

using plat::console::SchemaManager;
using plat::srv::LogEntry;
using plat::ui::ModalTarget;

// The tests pass these numbers to Open and New, so they must equal what RegisterKind returns.
// SetUp asserts each one. They also show up in the journal, where the procedure's line reads
// "Sheet 46".
constexpr QvoType kFunction = 47, kProcedure = 46, kPackage = 44, kPackageBody = 45;

// Pictures that show something: enough dark pixels for text and frames.
int DarkPixels(const std::string& file) {
  QImage img(QString::fromStdString(file));
  // An unreadable picture gives -1, not 0, so the checks that ask for more than 100 or 200 dark
  // pixels fail for a missing file just as they do for a blank one.
  if (img.isNull()) return -1;
  int dark = 0;
  // A pixel counts when its grey value, from 0 for black to 255 for white, is below 80. Black text
  // and dark frames pass and light backgrounds do not. The comparison yields 0 or 1, which is
  // added directly.
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) dark += qGray(img.pixel(x, y)) < 80;
  return dark;
}

// Fixture for stored code driven through the schema manager. A test queues its answers on
// responder() first and then calls ShowSheet, which runs the queued steps while the sheet is open
// and returns when a button closes it. Values taken inside a step go into locals of the test and
// are checked after ShowSheet.
class StoredCodeHost : public SheetHostTest {
 protected:
  void SetUp() override {
    SheetHostTest::SetUp();
    // The kinds are registered anew for every test, after the base class has set up host_. Without
    // this step Open and New would have no class to build for these numbers.
    ASSERT_EQ(host_->RegisterKind<QvosFunction>(), kFunction);
    ASSERT_EQ(host_->RegisterKind<QvosProcedure>(), kProcedure);
    ASSERT_EQ(host_->RegisterKind<QvosPackage>(), kPackage);
    ASSERT_EQ(host_->RegisterKind<QvosPackageBody>(), kPackageBody);
  }
  void TearDown() override {
    // An injected error that no action used up would otherwise still be waiting when the next test
    // runs, so it is cleared before the base class takes the session down.
    plat::srv::ClearInjections();
    SheetHostTest::TearDown();
  }
  // Actions() includes the queries that load an object, such as GetSource. Statements() leaves
  // them out, so a test can demand that it is empty, or holds one commit, even though the sheet
  // read from the catalogue meanwhile.
  static std::vector<LogEntry> Actions() { return ActionEntries(); }
  static std::vector<LogEntry> Statements() { return ActionEntries(false); }
  // The result is null while the object has no sheet, or when its first page is of another class.
  // Most callers use it unchecked, which holds because they run inside a step of an open sheet.
  static QvosPQGeneralPage* PageOf(QvoSessObject* o) {
    QvoPropertySheet* sheet = o->GetPropertySheet();
    return sheet ? dynamic_cast<QvosPQGeneralPage*>(sheet->GetPage(0)) : nullptr;
  }
  static std::string Text(QvosPQGeneralPage* page, int id) {
    CString t;
    page->GetDlgItemText(id, t);
    return t.str();
  }
};

TEST_F(StoredCodeHost, AProcedureOpenedByKindIsEditedInItsSheetAndCommitted) {
  auto* p = dynamic_cast<QvosProcedure*>(host_->Open(kProcedure, "SALES.ADD_ORDER"));
  ASSERT_NE(p, nullptr);
  // Opening an existing unit costs three queries in a fixed order: its details, whether its source
  // is wrapped, then the source itself.
  auto a = Actions();
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a[0].action, "GetProcedureDetails");
  EXPECT_EQ(a[1].action, "GetIsSourceWrapped");
  EXPECT_EQ(a[2].action, "GetSource");
  CString caption;
  ASSERT_TRUE(caption.LoadString(42302));
  EXPECT_EQ(p->GetDialogCaption(), caption);

  UseScreenshotDir();
  std::string panel, shot, pageShot;
  // Both flags start with the opposite of the expected value. If the step that sets them never
  // runs, the checks after ShowSheet fail instead of passing by accident.
  bool modifiedBefore = true, modifiedAfter = false;
  // The steps are queued now and run later, inside ShowSheet. The lambdas capture by reference, so
  // the locals they fill must be declared before this point and live until ShowSheet has returned.
  responder()
      .ExpectSheet(9481)
      .Call([&](ModalTarget&) {
        QvosPQGeneralPage* page = PageOf(p);
        // A failing ASSERT in a lambda leaves the lambda, not the test. The later steps still run,
        // and the starting values of the flags make the final checks fail too.
        ASSERT_NE(page, nullptr);
        modifiedBefore = p->IsModified();
        // Typing at the end of the first line.
        page->GetSourceEdit().SetSel(22, 22);
        // The first line is "(p_customer NUMBER) IS", which has 22 characters, so a caret at 22
        // stands just before its line break. The typed text therefore lands behind IS, as the
        // parameters of the commit show below.
        page->GetSourceEdit().plat_TypeText(" -- checked");
        modifiedAfter = p->IsModified();
      })
      .Call([&](ModalTarget& t) { pageShot = t.Screenshot("qvos_procedure_sheet"); })
      .Press(QVO_IDC_SQL)
      .Call([&](ModalTarget& t) {
        panel = t.GetText(QVO_IDC_SQLPANEL);
        shot = t.Screenshot("qvos_procedure_sheet_sql");
      })
      .Press(IDOK);
  // Clearing the log after the load and before the sheet leaves the commit as the one statement to
  // be counted.
  plat::srv::ClearStatementLog();
  EXPECT_EQ(host_->ShowSheet(p), IDOK);
  EXPECT_FALSE(modifiedBefore);
  EXPECT_TRUE(modifiedAfter);
  // The panel shows the head of the statement and message 1901 where the source would stand, while
  // the commit below sends the source in full.
  EXPECT_EQ(panel, "CREATE OR REPLACE PROCEDURE \"SALES\".\"ADD_ORDER\" " + Msg(1901));
  ASSERT_FALSE(shot.empty());
  EXPECT_GT(DarkPixels(shot), 200);
  ASSERT_FALSE(pageShot.empty());
  EXPECT_GT(DarkPixels(pageShot), 200);

  auto s = Statements();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].action, "CreatePLSQLObject");
  // The parameters are the replace clause, the kind of unit, the schema, the name and the source.
  // An existing unit is replaced, and its lines are sent with bare line feeds.
  EXPECT_EQ(s[0].params,
            (std::vector<std::string>{" OR REPLACE", "PROCEDURE", "SALES", "ADD_ORDER",
                                      "(p_customer NUMBER) IS -- checked\nBEGIN\n  INSERT INTO orders (order_id, "
                                      "customer_id) VALUES (0, p_customer);\nEND ADD_ORDER;"}));
  // A successful commit makes the edited text the new starting point, so nothing is modified and
  // there is no statement left to show.
  EXPECT_FALSE(p->IsModified());
  EXPECT_EQ(host_->SqlText(p), "");
  EXPECT_EQ(host_->Journal().back(), "Sheet 46 SALES.ADD_ORDER: IDOK, committed");
}

TEST_F(StoredCodeHost, TheErrorsButtonOpensTheModelessListSplitAtLineFeeds) {
  QvoSessObject* f = host_->Open(kFunction, "SALES.ORDER_TOTAL");
  ASSERT_NE(f, nullptr);
  UseScreenshotDir();
  std::string shot, captionOpen, captionHidden;
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> headings;
  bool visible = false, hidden = true;
  // The button works in turns: the first press opens the list, the second hides it and the third
  // shows it again. The sheet is then cancelled with the list still open, which must not disturb
  // closing.
  responder()
      .ExpectSheet(9483)
      .Call([&](ModalTarget&) { EXPECT_TRUE(Enabled(PageOf(f), IDC_PQ_ERRORS)); })  // status "Invalid"
      .Press(IDC_PQ_ERRORS)
      .Call([&](ModalTarget& t) {
        captionOpen = t.GetText(IDC_PQ_ERRORS);
        QvosErrorMessageDialog* d = PageOf(f)->GetErrorDialog();
        ASSERT_NE(d, nullptr);
        visible = d->IsWindowVisible();
        QvxcListWidget& list = d->GetList();
        for (int c = 0; c < 3; ++c) headings.push_back(list.GetColumnHeading(c).str());
        for (int r = 0; r < list.NumRows(); ++r)
          rows.push_back({list.GetCellText(r, 0).str(), list.GetCellText(r, 1).str(), list.GetCellText(r, 2).str()});
        shot = plat::ui::SaveScreenshot(d, "qvos_function_error_list");
      })
      .Press(IDC_PQ_ERRORS)
      .Call([&](ModalTarget& t) {
        captionHidden = t.GetText(IDC_PQ_ERRORS);
        // The dialog is used here without a null check because the second press merely hides it.
        // The page keeps the dialog until it is left or the unit is recompiled.
        hidden = PageOf(f)->GetErrorDialog()->IsWindowVisible();
      })
      .Press(IDC_PQ_ERRORS)
      .Press(IDCANCEL);
  EXPECT_EQ(host_->ShowSheet(f), IDCANCEL);
  EXPECT_EQ(captionOpen, Msg(1904));
  EXPECT_EQ(captionHidden, Msg(1903));
  EXPECT_TRUE(visible);
  EXPECT_FALSE(hidden);
  EXPECT_EQ(headings, (std::vector<std::string>{Msg(6069), Msg(6070), Msg(6071)}));
  // One error of one line, then one of three lines whose empty middle line gives no row.
  const std::vector<std::vector<std::string>> want = {
      {"3", "20", "QMR-00201: identifier 'RATE' must be declared"},
      {"4", "16", "QMR-00103: Encountered the symbol \"end-of-file\" when expecting one of the following:"},
      {"", "", "   ;"}};
  EXPECT_EQ(rows, want);
  ASSERT_FALSE(shot.empty());
  EXPECT_GT(DarkPixels(shot), 100);
  // Nothing was committed by a cancelled sheet.
  EXPECT_TRUE(Statements().empty());
}

TEST_F(StoredCodeHost, RecompileClosesTheListReloadsTheStoredTextAndReportsAFailure) {
  QvoSessObject* f = host_->Open(kFunction, "SALES.ORDER_TOTAL");
  ASSERT_NE(f, nullptr);
  auto* unit = static_cast<QvosFunction*>(f);
  // The text is copied before the sheet opens, because the steps below type into the editor and
  // change what GetSource returns.
  const std::string stored = unit->GetSource().str();
  std::string label, errorsLabel, editorAfter, editorAfterFailure;
  bool listGone = false, enabled = false, modifiedAfter = true, editedSurvives = false;
  std::vector<LogEntry> afterRecompile;
  // This answer belongs to the second recompile, which happens while the sheet is open, so it has
  // to be queued before ShowSheet starts.
  responder().ExpectMessage(1802).Answer(IDOK);
  responder()
      .ExpectSheet(9483)
      .Press(IDC_PQ_ERRORS)
      .Call([&](ModalTarget&) {
        PageOf(f)->GetSourceEdit().SetSel(0, 0);
        PageOf(f)->GetSourceEdit().plat_TypeText("unsaved ");
        ASSERT_TRUE(f->IsModified());
        // Clearing here, after the load and the typing, makes the recompile itself the first entry
        // of the log that the next step copies.
        plat::srv::ClearStatementLog();
      })
      .Press(IDC_PQ_RECOMPILE)
      .Call([&](ModalTarget& t) {
        QvosPQGeneralPage* page = PageOf(f);
        // The log is copied now because the refused recompile further down adds entries of its
        // own.
        afterRecompile = Actions();
        listGone = page->GetErrorDialog() == nullptr;
        errorsLabel = t.GetText(IDC_PQ_ERRORS);
        label = t.GetText(IDC_PQ_RECOMPILE);
        enabled = Enabled(page, IDC_PQ_RECOMPILE);
        CString text;
        page->GetSourceEdit().GetWindowText(text);
        editorAfter = text.str();
        modifiedAfter = f->IsModified();
        // A recompile the server refuses: message 1802, the editor keeps the text.
        page->GetSourceEdit().SetSel(0, 0);
        page->GetSourceEdit().plat_TypeText("kept ");
        // The error is injected after the first recompile has succeeded, so that the same button
        // gives one good and one refused run within a single sheet.
        plat::srv::InjectError({"", "RecompilePLSQLObject", "", 0, 4043, "", false});
      })
      .Press(IDC_PQ_RECOMPILE)
      .Call([&](ModalTarget&) {
        QvosPQGeneralPage* page = PageOf(f);
        CString text;
        page->GetSourceEdit().GetWindowText(text);
        editorAfterFailure = text.str();
        editedSurvives = f->IsModified();
        // After a refusal the button must be usable again and carry its normal caption, or the
        // user could not try a second time.
        EXPECT_TRUE(Enabled(page, IDC_PQ_RECOMPILE));
        EXPECT_EQ(Text(page, IDC_PQ_RECOMPILE), Msg(1905));
      })
      .Press(IDCANCEL);
  EXPECT_EQ(host_->ShowSheet(f), IDCANCEL);
  // At least two entries are needed, the recompile and one reading action after it. The check also
  // guards the access to element 0 below.
  ASSERT_GE(afterRecompile.size(), 2u);
  EXPECT_EQ(afterRecompile[0].action, "RecompilePLSQLObject");
  EXPECT_EQ(afterRecompile[0].params, (std::vector<std::string>{"FUNCTION", "SALES", "ORDER_TOTAL", ""}));
  // The source is read again from the catalogue.
  bool reread = false;
  // GetSource may stand anywhere in the log. The number and order of the other reading actions are
  // left open.
  for (const auto& e : afterRecompile) reread = reread || e.action == "GetSource";
  EXPECT_TRUE(reread);
  EXPECT_TRUE(listGone);
  EXPECT_EQ(errorsLabel, Msg(1903));
  EXPECT_EQ(label, Msg(1905));
  EXPECT_TRUE(enabled);
  // A successful recompile throws the unsaved typing away: "unsaved " is gone and the flag is
  // reset. A refused one keeps it, so the text starts with "kept " and the unit stays modified.
  EXPECT_EQ(editorAfter, stored);
  EXPECT_FALSE(modifiedAfter);
  EXPECT_EQ(editorAfterFailure, "kept " + stored);
  EXPECT_TRUE(editedSurvives);
}

TEST_F(StoredCodeHost, TabAndCtrlTabInsertATabAndMarkTheUnitModified) {
  QvoSessObject* p = host_->Open(kProcedure, "SALES.ADD_ORDER");
  ASSERT_NE(p, nullptr);
  // Both cases type at position 0 of the same text, so the tabs add up. The source starts with
  // "(p": after plain Tab it begins "\t(p", after Ctrl+Tab "\t\t(". Three characters are enough to
  // tell these apart.
  struct Case {
    bool ctrl;
    const char* begins;
  } cases[] = {{false, "\t(p"}, {true, "\t\t("}};
  std::vector<std::string> sources;
  std::vector<int> modified;
  UINT code = 0;
  bool ctrlAfter = true;
  // The reference to the script is kept so that the loop can add one step for each case before the
  // closing button is queued.
  auto& step = responder().ExpectSheet(9481).Call([&](ModalTarget&) {
    code = PageOf(p)->GetSourceEdit().OnGetDlgCode();
    PageOf(p)->GetSourceEdit().SetSel(0, 0);
  });
  for (const Case& c : cases) {
    // The step runs inside ShowSheet, after this loop has ended, so it holds its own copy of c.
    // Everything else it touches outlives the loop and is captured by reference.
    step.Call([&, c](ModalTarget&) {
      QovsPLSQLSourceEdit& edit = PageOf(p)->GetSourceEdit();
      edit.SetSel(0, 0);
      edit.plat_TypeTab(c.ctrl);  // a key press as the user gives it
      ctrlAfter = ctrlAfter && edit.IsCtrlHeld();
      sources.push_back(static_cast<QvosProcedure*>(p)->GetSource().Left(3).str());
      modified.push_back(p->IsModified());
    });
  }
  step.Press(IDCANCEL);
  EXPECT_EQ(host_->ShowSheet(p), IDCANCEL);
  // Tab reaches the editor, and moving the focus into it selects nothing.
  EXPECT_NE(code & DLGC_WANTTAB, 0u);
  EXPECT_EQ(code & DLGC_HASSETSEL, 0u);
  // The count shows that both steps ran, and it must hold before the loop reads sources and
  // modified by index.
  ASSERT_EQ(sources.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(sources[i], cases[i].begins) << i;
    EXPECT_TRUE(modified[i]) << i;
  }
  EXPECT_FALSE(ctrlAfter);  // the keyboard state is given back
}

TEST_F(StoredCodeHost, AWrappedBodyShowsMessage1902InADisabledEditor) {
  QvoSessObject* b = host_->Open(kPackageBody, "SALES.PRICING");
  ASSERT_NE(b, nullptr);
  std::string editor, first, status;
  bool editorEnabled = true, recompileEnabled = false, nameEnabled = true, ownerEnabled = true;
  std::vector<std::string> owners;
  responder()
      .ExpectSheet(9485)
      .Call([&](ModalTarget& t) {
        QvosPQGeneralPage* page = PageOf(b);
        CString text;
        page->GetSourceEdit().GetWindowText(text);
        editor = text.str();
        editorEnabled = page->GetSourceEdit().IsWindowEnabled();
        first = t.GetText(IDC_PQ_FIRSTLINE);
        status = t.GetText(IDC_PQ_STATUS);
        recompileEnabled = Enabled(page, IDC_PQ_RECOMPILE);
        nameEnabled = Enabled(page, IDC_PQ_NAME);
        ownerEnabled = Enabled(page, IDC_PQ_OWNER);
        // The cast is unchecked and relies on the owner control being a combo box in this dialog.
        auto* owner = static_cast<CComboBox*>(page->GetDlgItem(IDC_PQ_OWNER));
        for (int i = 0; i < owner->GetCount(); ++i) {
          CString o;
          owner->GetLBText(i, o);
          owners.push_back(o.str());
        }
      })
      .Press(IDCANCEL);
  EXPECT_EQ(host_->ShowSheet(b), IDCANCEL);
  // The editor holds a message in place of the source, so it has to be disabled: typed text would
  // otherwise be taken for the body. Recompiling needs no source text and stays possible.
  EXPECT_EQ(editor, Msg(1902));
  EXPECT_FALSE(editorEnabled);
  EXPECT_EQ(first, "PACKAGE BODY PRICING");
  EXPECT_EQ(status, "Valid");
  EXPECT_TRUE(recompileEnabled);
  EXPECT_FALSE(nameEnabled);
  EXPECT_FALSE(ownerEnabled);
  EXPECT_EQ(owners, (std::vector<std::string>{"SALES"}));  // an existing unit: its own schema only
}

TEST_F(StoredCodeHost, ANewPackageOffersTheUserListAndIsCreatedInTheChosenSchema) {
  // The action hands back a data set that belongs to the caller, hence the delete once the names
  // are copied.
  QveDataSet* users = nullptr;
  ses_.DoDataSQLAction("UserList", &users, nullptr, nullptr);
  ASSERT_NE(users, nullptr);
  std::vector<std::string> allUsers;
  int sales = -1;
  for (int r = 0; r < users->NumRows(); ++r) {
    allUsers.push_back(users->GetItem(r, 0));
    // The row number is used further down as the index to select in the owner box. That works
    // because the box lists the users in the order of this query, which the comparison of owners
    // with allUsers confirms.
    if (allUsers.back() == "SALES") sales = r;
  }
  delete users;
  // With a single user the box would offer no choice, and choosing SALES instead of the
  // preselected user would prove nothing.
  ASSERT_GT(allUsers.size(), 1u);
  ASSERT_GE(sales, 0);

  QvoSessObject* pk = host_->New(kPackage);
  ASSERT_NE(pk, nullptr);
  EXPECT_TRUE(pk->IsCreating());
  std::vector<std::string> owners;
  std::string selected, name, editor, firstLine;
  bool nameEnabled = false, ownerEnabled = false, statusVisible = true, errorsEnabled = true, recompileEnabled = true,
       editorEnabled = false;
  responder()
      .ExpectSheet(9300)
      .Call([&](ModalTarget& t) {
        QvosPQGeneralPage* page = PageOf(pk);
        auto* owner = static_cast<CComboBox*>(page->GetDlgItem(IDC_PQ_OWNER));
        for (int i = 0; i < owner->GetCount(); ++i) {
          CString o;
          owner->GetLBText(i, o);
          owners.push_back(o.str());
        }
        CString sel;
        // GetCurSel gives -1 when nothing is selected. In that case sel stays empty and the check
        // against SYSTEM fails cleanly.
        if (owner->GetCurSel() >= 0) owner->GetLBText(owner->GetCurSel(), sel);
        selected = sel.str();
        name = t.GetText(IDC_PQ_NAME);
        nameEnabled = Enabled(page, IDC_PQ_NAME);
        ownerEnabled = Enabled(page, IDC_PQ_OWNER);
        statusVisible = Visible(page, IDC_PQ_STATUS);
        errorsEnabled = Enabled(page, IDC_PQ_ERRORS);
        recompileEnabled = Enabled(page, IDC_PQ_RECOMPILE);
        editorEnabled = page->GetSourceEdit().IsWindowEnabled();
        CString text;
        page->GetSourceEdit().GetWindowText(text);
        editor = text.str();
      })
      .SetText(IDC_PQ_NAME, "PRICE_LIST")
      .Select(IDC_PQ_OWNER, sales)
      .Call([&](ModalTarget& t) {
        // This is read after the name was set, so it shows that the line follows the name field. A
        // new unit reads "Package PRICE_LIST", while an existing one has its kind in capitals, as
        // in "PACKAGE BODY PRICING".
        firstLine = t.GetText(IDC_PQ_FIRSTLINE);
        PageOf(pk)->GetSourceEdit().plat_TypeText("IS\n  rate NUMBER;\nEND;");
      })
      .Press(IDOK);
  plat::srv::ClearStatementLog();
  EXPECT_EQ(host_->ShowSheet(pk), IDOK);
  EXPECT_EQ(owners, allUsers);
  EXPECT_EQ(selected, "SYSTEM");  // the session's user
  EXPECT_EQ(name, "");
  EXPECT_TRUE(nameEnabled);
  EXPECT_TRUE(ownerEnabled);
  EXPECT_FALSE(statusVisible);
  EXPECT_FALSE(errorsEnabled);
  EXPECT_FALSE(recompileEnabled);
  EXPECT_TRUE(editorEnabled);
  EXPECT_EQ(editor, "");
  EXPECT_EQ(firstLine, "Package PRICE_LIST");

  auto s = Statements();
  ASSERT_EQ(s.size(), 1u);
  // A new unit is sent without OR REPLACE, and with the schema chosen in the box instead of the
  // session's own user.
  EXPECT_EQ(s[0].params, (std::vector<std::string>{"", "PACKAGE", "SALES", "PRICE_LIST", "IS\n  rate NUMBER;\nEND;"}));
  // Committed, it goes on as an existing unit, and the server has it.
  EXPECT_FALSE(pk->IsCreating());
  // This is a second object for the same unit. pk remains with the host, which is why the two can
  // be dropped separately below.
  QvoSessObject* again = host_->Open(kPackage, "SALES.PRICE_LIST");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(static_cast<QvosPackage*>(again)->GetStatus(), "Valid");
  // The text was typed and sent with bare line feeds. Loading turns each of them into a carriage
  // return and line feed, the form the editor works with.
  EXPECT_EQ(static_cast<QvosPackage*>(again)->GetSource(), "IS\r\n  rate NUMBER;\r\nEND;");
  // Dropped through the host after the object's question.
  responder().ExpectMessageText("PRICE_LIST").Answer(IDYES);
  EXPECT_TRUE(host_->Drop(again).Succeeded());
  EXPECT_FALSE(host_->Owns(again));
  responder().ExpectMessageText("PRICE_LIST").Answer(IDNO);
  QvoResult declined = host_->Drop(pk);
  // Answering no gives cause 7, and the host keeps the object. After a yes the host lets go of it.
  EXPECT_EQ(declined.GetCause(), 7);
  EXPECT_TRUE(host_->Owns(pk));
}

TEST_F(StoredCodeHost, HostileNamesAndSourcesChangeNoStatementsShape) {
  // A quoted name typed for a new unit: 1000 before any statement; the sheet stays open.
  QvoSessObject* f = host_->New(kFunction, "SALES");
  ASSERT_NE(f, nullptr);
  std::string panel;
  bool open = false;
  responder().ExpectMessage(1000).Answer(IDOK);
  responder()
      .ExpectSheet(9483)
      .SetText(IDC_PQ_NAME, "X\" OR 1=1 --")
      .Call([&](ModalTarget&) { PageOf(f)->GetSourceEdit().plat_TypeText("RETURN NUMBER IS BEGIN RETURN 1; END;"); })
      .Press(QVO_IDC_SQL)
      .Call([&](ModalTarget& t) { panel = t.GetText(QVO_IDC_SQLPANEL); })
      .Press(IDOK)
      .Call([&](ModalTarget& t) { open = t.IsOpen(); })
      .Press(IDCANCEL);
  plat::srv::ClearStatementLog();
  EXPECT_EQ(host_->ShowSheet(f), IDCANCEL);
  // The flag is read after OK was pressed. It is true because the refused commit keeps the sheet
  // open, so the script needs a Cancel to end it.
  EXPECT_TRUE(open);
  EXPECT_TRUE(Statements().empty());
  EXPECT_EQ(panel, Msg(1200, "QVX"));  // no statement text can be made for that name
  // This goes through the whole log, queries included, so the typed name must not have reached the
  // text of a lookup either.
  for (const auto& e : plat::srv::StatementLog()) EXPECT_EQ(e.text.find("OR 1=1"), std::string::npos) << e.text;

  // A source holding a NUL byte: the server refuses it with its error, nothing
  // is stored, and the text survives for another try.
  QvoSessObject* n = host_->New(kProcedure, "SALES");
  ASSERT_NE(n, nullptr);
  auto* unit = static_cast<QvosProcedure*>(n);
  unit->SetPLSQLName("NUL_BYTE");
  std::string withNul = "IS BEGIN NULL; END;";
  // The NUL goes in at index 3, between "IS " and "BEGIN", and makes the text 20 characters long
  // instead of 19.
  withNul.insert(3, 1, '\0');
  unit->CopySource(QvxnString(withNul), "NUL_BYTE");
  // If the copy stopped at the NUL, the length would be 3 and the commit below would test a
  // shortened source instead of the whole one.
  ASSERT_EQ(unit->GetSource().GetLength(), int(withNul.size()));
  responder().ExpectMessageText("").Answer(IDOK);
  QvoResult r = host_->Commit(n);
  // Cause 8 stands for a refusal by the server, unlike the name refused above, for which no
  // statement was run.
  EXPECT_EQ(r.GetCause(), 8);
  EXPECT_FALSE(r.GetErrorText().IsEmpty());
  EXPECT_TRUE(n->IsCreating());
  EXPECT_EQ(unit->GetSource().GetLength(), int(withNul.size()));
  QvosProcedure probe;
  // Init also succeeds for a unit the catalogue does not have, so its result proves nothing. The
  // empty status is what shows that nothing was stored.
  ASSERT_TRUE(probe.Init("SALES.NUL_BYTE", &ses_, 0).Succeeded());
  EXPECT_EQ(probe.GetStatus(), "");  // no such unit

  // Ten megabytes of source shown in the editor and committed whole.
  QvoSessObject* big = host_->Open(kProcedure, "SALES.ADD_ORDER");
  ASSERT_NE(big, nullptr);
  // The text is built with carriage return and line feed pairs, as the editor holds it. The loop
  // stops at the first whole line that reaches 10 * 1024 * 1024 = 10485760 characters, so the
  // final size is slightly above that.
  std::string text = "IS BEGIN\r\n";
  while (text.size() < 10u * 1024 * 1024) text += "  NULL; -- padding padding padding padding padding\r\n";
  text += "END;";
  // Setting the source from code counts as a change too; that is why OK sends a statement although
  // nothing is typed in the sheet.
  static_cast<QvosProcedure*>(big)->SetSource(text.c_str());
  long shown = 0;
  responder()
      .ExpectSheet(9481)
      .Call([&](ModalTarget&) { shown = PageOf(big)->GetSourceEdit().GetTextLength(); })
      .Press(IDOK);
  plat::srv::ClearStatementLog();
  EXPECT_EQ(host_->ShowSheet(big), IDOK);
  EXPECT_EQ(shown, long(text.size()));
  auto s = Statements();
  ASSERT_EQ(s.size(), 1u);
  ASSERT_EQ(s[0].params.size(), 5u);
  // Each line break is sent as a line feed alone, so the server gets one character less per line:
  // "IS BEGIN\r\n" has 10 characters here and 9 there. Any other difference in length would mean
  // lost text.
  EXPECT_EQ(s[0].params[4].size(), text.size() - size_t(std::count(text.begin(), text.end(), '\r')));
  QvosProcedure reread;
  ASSERT_TRUE(reread.Init("SALES.ADD_ORDER", &ses_, 0).Succeeded());
  // Loading puts the carriage returns back, so the length equals that of the original text again.
  EXPECT_EQ(reread.GetSource().GetLength(), int(text.size()));
}

}  // namespace
