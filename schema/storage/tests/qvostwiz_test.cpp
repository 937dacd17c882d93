// The table creation wizard through the console's schema-manager host on a
// fresh DEMO server: every page written into the table, the checks and
// their messages, the storage estimate page taken out and put back, the
// column order of the final review, the CREATE the server then holds, and
// each page's heading, picture and bitmap buttons.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "plat/admin/qvopropertysheet.h"
#include "plat/console/schemamanager.h"
#include "plat/server/serversession.h"
#include "plat/ui/controls.h"
#include "plat/ui/cpropertysheet.h"
#include "plat/ui/modalresponder.h"
#include "plat/ui/resourcechain.h"
#include "qvos/qvoscolumn.h"
#include "qvos/qvosconstraint.h"
#include "qvos/qvostwcn.h"
#include "qvos/qvostwfr.h"
#include "qvos/qvostwge.h"
#include "qvos/qvostwiz.h"
#include "storagetest.h"

namespace {

using plat::ui::ModalTarget;

// Runs the wizard as the host would, as an object of kind 39. A test queues its messages and
// actions with the responder, and Run then opens the modal sheet and lets the test's body act on
// it.
class TableWizardTest : public StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    // The host keeps the address of ses_, so it is created after the base class has set the
    // session up.
    host_ = std::make_unique<plat::console::SchemaManager>(&ses_);
    host_->RegisterKind(39, [] { return std::unique_ptr<QvoSessObject>(new QvosTableWizard); });
  }
  void TearDown() override {
    // The host goes first, before the base class tears down the session it points to. An
    // expectation still pending means that a message or dialog a test waited for did not appear,
    // and that fails the test here.
    host_.reset();
    EXPECT_EQ(responder().Pending(), 0u);
    StorageTest::TearDown();
  }
  plat::ui::ModalResponder& responder() { return plat::ui::ModalResponder::Instance(); }
  // A new table of the host, marked as being created, in the wizard.
  QvosTableWizard* New(const std::string& schema = "SYSTEM") {
    // The cast gives null if the host returns nothing or an object of another class, so callers
    // check the result before using it.
    return dynamic_cast<QvosTableWizard*>(host_->New(39, schema));
  }
  // Runs the wizard with body on its live sheet; the wizard's answer.
  int Run(QvosTableWizard* w, const std::function<void(ModalTarget&)>& body) {
    // If the sheet did not open, none of the checks in body would run and the test could pass for
    // nothing. The flag turns that into a failure. It is set even when an ASSERT ends body early,
    // since that returns from body alone.
    bool ran = false;
    responder().ExpectSheet(IDD_TW_GENERAL).Call([&](ModalTarget& m) {
      body(m);
      ran = true;
    });
    // The modal loop runs inside this call, so the references captured above stay valid while body
    // is working.
    const int answer = w->Wizard();
    EXPECT_TRUE(ran);
    return answer;
  }
  template <class P>
  static P* Active(ModalTarget& m) {
    // Window() is the page now showing. The result is null when a page of another class is active,
    // and the pointer has to be fetched again after a step to another page.
    return dynamic_cast<P*>(m.Window());
  }
  static int IndexOf(ModalTarget& m, int id, const char* text) {
    auto* box = static_cast<CComboBox*>(m.Window()->GetDlgItem(id));
    // A start of -1 searches from the first entry, and the whole text must match, ignoring case.
    // Without a match the result is CB_ERR, which is -1.
    return box->FindStringExact(-1, text);
  }
  static bool Enabled(ModalTarget& m, int id) { return m.Window()->GetDlgItem(id)->IsWindowEnabled(); }
  // Counts the pages of the live sheet, which can differ from the object's own page count while
  // the estimate page is taken out. It needs the sheet to exist, so it is called from within Run.
  static int Pages(QvosTableWizard* w) { return w->GetPropertySheet()->GetPageCount(); }
  static bool FinishEnabled(QvosTableWizard* w) {
    return (w->GetPropertySheet()->GetWizardButtons() & PSWIZB_FINISH) != 0;
  }
  static V ColumnNames(QvosTableWizard* w) {
    V out;
    // Walks the table's own column list, so the result shows the order that the CREATE statement
    // will use.
    for (POSITION p = w->GetFirstColumnPos(); p;) out.push_back(w->GetNextColumn(p)->GetColumnName().str());
    return out;
  }
  // Types a column on the columns page: name, datatype entry, length.
  static void TypeColumn(ModalTarget& m, const char* name, int type, const char* length) {
    m.SetText(IDC_TWC_NAME, name);
    // The type comes before the length because selecting one can change the length field: a fresh
    // column starts with 10, and choosing RAW empties it. A null length leaves the field as the
    // type set it, whereas an empty string clears it.
    m.Select(IDC_TWC_DATATYPE, type);
    if (length) m.SetText(IDC_TWC_LENGTH, length);
  }
  std::unique_ptr<plat::console::SchemaManager> host_;
};

// The values are the entries' positions in the datatype list, counted from 0, and are passed
// straight to Select. The order here has to follow the list on the page.
enum { kChar, kVarchar2, kLong, kNumber, kRaw, kLongRaw, kDate };

TEST_F(TableWizardTest, ObjectPagesAndFlags) {
  QvosTableWizard w;
  EXPECT_EQ(w.GetNumPages(), 8);
  EXPECT_EQ(w.GetPageAt(8), nullptr);
  // Listed in wizard order. The storage estimate, 1070, sits at index 6 between the check
  // condition page and the review, which is the slot the later tests watch.
  const UINT templates[] = {19003, 19020, 19050, 19070, 19090, 19121, 1070, 19150};
  for (int i = 0; i < 8; ++i) {
    std::unique_ptr<QvoPropertyPage> p(w.GetPageAt(i));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetTemplateId(), templates[i]);
  }
  EXPECT_TRUE(w.IsWizardMode());
  ASSERT_TRUE(w.Init("APP.ORDERS", &ses_, 0).Succeeded());
  EXPECT_EQ(w.GetSchemaName().str(), "APP");
  EXPECT_EQ(w.GetObjectName().str(), "ORDERS");
  EXPECT_EQ(w.GetColumnCount(), 0);
  QvosTableWizard plain;
  ASSERT_TRUE(plain.Init("ORDERS", &ses_, 0).Succeeded());
  // Without a dot the whole name is the object's, and the schema stays empty instead of being
  // filled with a default.
  EXPECT_EQ(plain.GetSchemaName().str(), "");
  EXPECT_EQ(w.ColumnsNeedsInit(), 1);
  w.SetColumnsInit(1);
  // The setter takes 1 for done while the getter answers 1 for still to do, so the two have
  // opposite senses. The check condition page keeps a flag of its own, which stays at 1 here.
  EXPECT_EQ(w.ColumnsNeedsInit(), 0);
  EXPECT_EQ(w.CheckCondNeedsInit(), 1);
  w.SetColumnsInit(0);
  EXPECT_EQ(w.ColumnsNeedsInit(), 1);
  // The primary key constraint is the table's while it is held.
  auto* key = new QvosConstraint;
  key->SetConstraintType("PRIMARY");
  w.SetPrimaryCons(key);
  EXPECT_EQ(w.GetPrimaryCons(), key);
  // Setting the key also enters it in the table's constraint list, and setting null takes it out,
  // so the count goes from 0 to 1 and back.
  EXPECT_EQ(w.GetConstraintCount(), 1);
  w.SetPrimaryCons(nullptr);
  EXPECT_EQ(w.GetPrimaryCons(), nullptr);
  EXPECT_EQ(w.GetConstraintCount(), 0);
  // The number is printed as given, with no offset and no comparison with the column count, which
  // is 0 for this table.
  EXPECT_EQ(w.GetColumnPositionText(2).str(), "2 of 0");
}

TEST_F(TableWizardTest, CreationModeDialogRecordsTheChoice) {
  {
    QvosTabCreDialog d;
    responder().ExpectDialog(IDD_TAB_CREATE).Call([](ModalTarget& m) {
      // The wizard is preselected, so plain OK chooses it.
      EXPECT_EQ(m.GetCheck(IDC_TC_WIZARD), 1);
      EXPECT_EQ(m.GetCheck(IDC_TC_MANUAL), 0);
    }).Press(IDOK);
    EXPECT_EQ(d.DoModal(), IDOK);
    EXPECT_EQ(d.UsingWizard(), 1);
  }
  {
    QvosTabCreDialog d;
    // The choice is recorded at the press of the button, so it can be read back even though the
    // dialog was cancelled.
    responder().ExpectDialog(IDD_TAB_CREATE).Press(IDC_TC_MANUAL).Press(IDCANCEL);
    EXPECT_EQ(d.DoModal(), IDCANCEL);
    EXPECT_EQ(d.UsingWizard(), 0);
  }
}

// A bitmap of the resource library as its file holds it.
QImage BitmapFile(UINT id) {
  const std::string file = plat::ui::FindBitmapFile(int(id));
  EXPECT_FALSE(file.empty()) << id;
  // Everything compared in these tests is brought to the same 32-bit format, because images of
  // different pixel formats would not compare reliably.
  return QImage(QString::fromStdString(file)).convertToFormat(QImage::Format_RGB32);
}

QImage Shown(CWnd* page, int frame) {
  // In this build a window handle is a Qt widget, which lets the picture be read from the label
  // itself. A frame that is not a label, or a label without a picture, gives a null image.
  auto* label = qobject_cast<QLabel*>(static_cast<QWidget*>(page->GetDlgItem(frame)->m_hWnd));
  return label ? label->pixmap().toImage().convertToFormat(QImage::Format_RGB32) : QImage();
}

// What a bitmap button shows in one mode of its icon.
QImage IconImage(CWnd* button, QIcon::Mode mode) {
  auto* b = qobject_cast<QAbstractButton*>(static_cast<QWidget*>(button->m_hWnd));
  // The icon is asked for at the button's own icon size, so the result can be compared pixel by
  // pixel with the bitmap's file.
  return b ? b->icon().pixmap(b->iconSize(), mode).toImage().convertToFormat(QImage::Format_RGB32) : QImage();
}

// Each page's heading and picture, and its step or move buttons with their
// four pictures, on every page in turn; the buttons still step and move.
TEST_F(TableWizardTest, PagesShowTheirHeadingAndPictureAndBitmapButtons) {
  struct Page {
    int templ;
    const char* heading;
    int headingId;
    UINT bitmap;
    int pictureId;
    int back, forward;  // the step (or move) buttons, 0 for none
  };
  // The rows must stay in wizard order: the loop below presses Next after each one and expects the
  // following row's template to be active.
  const Page pages[] = {
      {IDD_TW_GENERAL, "General", IDC_TWG_HEADING, 19950, IDC_TWG_PICTURE, 0, 0},
      {IDD_TW_COLUMNS, "Columns", IDC_TWC_HEADING, 19951, IDC_TWC_PICTURE, IDC_TWC_PREV, IDC_TWC_NEXT},
      {IDD_TW_PRIMARY, "Primary Key", IDC_TWP_HEADING, 19952, IDC_TWP_PICTURE, 0, 0},
      {IDD_TW_NULLUNIQUE, "Nulls and Unique", IDC_TWN_HEADING, 19953, IDC_TWN_PICTURE, IDC_TWN_PREV, IDC_TWN_NEXT},
      {IDD_TW_FOREIGN, "Foreign Key", IDC_TWF_HEADING, 19954, IDC_TWF_PICTURE, IDC_TWF_PREV, IDC_TWF_NEXT},
      {IDD_TW_CHECK, "Check Condition", IDC_TWK_HEADING, 19955, IDC_TWK_PICTURE, IDC_TWK_PREV, IDC_TWK_NEXT},
      {IDD_TW_ESTIMATE, "Storage Estimate", IDC_TWA_HEADING, 1073, IDC_TWA_PICTURE, 0, 0},
      {IDD_TW_REVIEW, "Review", IDC_TWR_HEADING, 19956, IDC_TWR_PICTURE, IDC_TWR_UP, IDC_TWR_DOWN},
  };
  // The pictures differ, so a picture in the wrong frame shows.
  for (const Page& a : pages)
    for (const Page& b : pages)
      if (&a != &b) {
        EXPECT_NE(BitmapFile(a.bitmap), BitmapFile(b.bitmap)) << a.bitmap << " " << b.bitmap;
      }
  // The first index is the direction, 0 for back or up and 1 for forward or down. The second is a
  // CBitmapButton::Picture value, so the four numbers must stand in that enumeration's order.
  const UINT step[2][4] = {{19959, 19957, 19958, 19960}, {19963, 19961, 19962, 19964}};
  const UINT move[2][4] = {{19967, 19965, 19966, 19968}, {19971, 19969, 19970, 19972}};
  QvosTableWizard* w = New();
  ASSERT_NE(w, nullptr);
  Run(w, [&](ModalTarget& m) {
    for (const Page& p : pages) {
      SCOPED_TRACE(p.templ);
      ASSERT_EQ(m.ActiveTemplate(), p.templ);
      CWnd* page = m.Window();
      EXPECT_EQ(m.GetText(p.headingId), p.heading);
      EXPECT_EQ(Shown(page, p.pictureId), BitmapFile(p.bitmap));
      // A paint of the page (here into a picture) draws them again.
      page->SetDlgItemText(p.headingId, "");
      static_cast<CStatic*>(page->GetDlgItem(p.pictureId))->SetBitmap(nullptr);
      // Confirms that the frame was really emptied. Without this the comparison after the repaint
      // could pass on the picture that was there before.
      EXPECT_TRUE(Shown(page, p.pictureId).isNull());
      // The size does not matter, as the image is not compared with anything; rendering into it
      // just makes the page handle a paint.
      QImage drawn(200, 200, QImage::Format_RGB32);
      static_cast<QWidget*>(page->m_hWnd)->render(&drawn);
      EXPECT_EQ(m.GetText(p.headingId), p.heading);
      EXPECT_EQ(Shown(page, p.pictureId), BitmapFile(p.bitmap));
      // The condition on p.back skips the loop for pages without step buttons, whose table entry
      // is 0.
      for (int i = 0; p.back && i < 2; ++i) {
        const int id = i == 0 ? p.back : p.forward;
        SCOPED_TRACE(id);
        auto* button = dynamic_cast<CBitmapButton*>(page->GetDlgItem(id));
        ASSERT_NE(button, nullptr);
        // A reference to the whole array keeps its size of four in the type. The review page moves
        // rows instead of stepping through columns, so it takes the other set.
        const UINT(&ids)[4] = p.templ == IDD_TW_REVIEW ? move[i] : step[i];
        for (int k = 0; k < 4; ++k) EXPECT_EQ(button->GetBitmapId(CBitmapButton::Picture(k)), ids[k]);
        // Three icon modes are compared with their files; the fourth picture is covered by its id
        // alone, in the loop above.
        EXPECT_EQ(IconImage(button, QIcon::Normal), BitmapFile(ids[CBitmapButton::kUp]));
        EXPECT_EQ(IconImage(button, QIcon::Active), BitmapFile(ids[CBitmapButton::kFocus]));
        EXPECT_EQ(IconImage(button, QIcon::Disabled), BitmapFile(ids[CBitmapButton::kDisabled]));
        // Sized to its pictures and their border, not to the template's button.
        CRect r;
        button->GetClientRect(&r);
        EXPECT_EQ(r.Height(), BitmapFile(ids[CBitmapButton::kUp]).height() + 4);
      }
      // Enters what the later pages need to be tested: a table name, and two columns so that
      // stepping and moving have somewhere to go.
      switch (p.templ) {
        case IDD_TW_GENERAL:
          m.SetText(IDC_TWG_NAME, "PICS");
          break;
        case IDD_TW_COLUMNS:
          TypeColumn(m, "A", kNumber, nullptr);
          m.Press(IDC_TWC_ADD);
          // Add is not pressed after B, so B is the last of two columns. Next is disabled there,
          // and one step back reaches A, the first, where Prev is disabled.
          TypeColumn(m, "B", kNumber, nullptr);
          EXPECT_TRUE(Enabled(m, IDC_TWC_PREV));
          EXPECT_FALSE(Enabled(m, IDC_TWC_NEXT));
          m.Press(IDC_TWC_PREV);
          EXPECT_EQ(m.GetText(IDC_TWC_NAME), "A");
          EXPECT_FALSE(Enabled(m, IDC_TWC_PREV));
          break;
        case IDD_TW_NULLUNIQUE:
        case IDD_TW_FOREIGN:
        case IDD_TW_CHECK:
          EXPECT_FALSE(Enabled(m, p.back));
          m.Press(p.forward);
          // The three pages share this code, so the position field is picked by the forward button
          // of the page. From column 1 of 2, one step must show 2 of 2.
          EXPECT_EQ(m.GetText(p.forward == IDC_TWN_NEXT   ? IDC_TWN_POSITION
                              : p.forward == IDC_TWF_NEXT ? IDC_TWF_POSITION
                                                          : IDC_TWK_POSITION),
                    "2 of 2");
          EXPECT_TRUE(Enabled(m, p.back));
          m.Press(p.back);
          EXPECT_FALSE(Enabled(m, p.back));
          break;
        case IDD_TW_REVIEW: {
          // The move buttons need a selected row. The selection travels with the row, which is why
          // Up can follow Down without another click and restore the order A, B.
          Active<QvosTWFinalReviewPage>(m)->GetGrid().plat_Click(0, 0);
          m.Press(IDC_TWR_DOWN);
          EXPECT_EQ(ColumnNames(w), (V{"B", "A"}));
          m.Press(IDC_TWR_UP);
          EXPECT_EQ(ColumnNames(w), (V{"A", "B"}));
          break;
        }
        default:
          break;
      }
      if (p.templ != IDD_TW_REVIEW) m.Press(ID_WIZNEXT);
    }
    m.Press(IDCANCEL);
  });
  EXPECT_TRUE(Statements().empty());
}

// The whole flow: the name, four columns with their checks, the key, NOT
// NULL and UNIQUE, a foreign key, a check condition, the estimate, a
// reorder on the review, and Finish.
TEST_F(TableWizardTest, EveryPageReachesTheCreatedTable) {
  QvosTableWizard* w = New();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->IsCreating());
  const int answer = Run(w, [&](ModalTarget& m) {
    // General page.
    EXPECT_EQ(m.GetText(IDC_TWG_SCHEMA), "SYSTEM");
    EXPECT_EQ(m.GetText(IDC_TWG_TABLESPACE), "SYSTEM");
    EXPECT_EQ(w->GetTablespace().str(), "SYSTEM");
    EXPECT_FALSE(FinishEnabled(w));
    // The message comes up inside the press of Next, so its answer is queued first. The page must
    // then still be active, since a table without a name is not let through.
    responder().ExpectMessage(3452).Answer(IDOK);
    m.Press(ID_WIZNEXT);
    EXPECT_EQ(m.ActiveTemplate(), IDD_TW_GENERAL);
    m.SetText(IDC_TWG_NAME, "WIDGETS");
    m.Press(ID_WIZNEXT);
    // Columns page: a fresh VARCHAR2(10) column without a name.
    ASSERT_EQ(m.ActiveTemplate(), IDD_TW_COLUMNS);
    EXPECT_EQ(m.GetText(IDC_TWC_DATATYPE), "VARCHAR2");
    EXPECT_EQ(m.GetText(IDC_TWC_LENGTH), "10");
    EXPECT_EQ(m.GetText(IDC_TWC_POSITION), "1 of 1");
    EXPECT_FALSE(FinishEnabled(w));
    responder().ExpectMessage(3453).Answer(IDOK);
    m.Press(ID_WIZNEXT);
    EXPECT_EQ(m.ActiveTemplate(), IDD_TW_COLUMNS);
    responder().ExpectMessage(3453).Answer(IDOK);
    m.Press(IDC_TWC_ADD);
    // A refused Add leaves the unnamed column in place and creates no second one.
    EXPECT_EQ(w->GetColumnCount(), 1);
    TypeColumn(m, "ID", kNumber, "6");
    EXPECT_TRUE(FinishEnabled(w));
    EXPECT_TRUE(Enabled(m, IDC_TWC_PRECISION));
    m.Press(IDC_TWC_ADD);
    // Unquoted names are folded to upper case, so id collides with the existing ID. The column
    // being typed already counts, hence 2 both before and after the refusal, and renaming it to
    // NAME is enough to go on.
    TypeColumn(m, "id", kVarchar2, "30");
    responder().ExpectMessageText("The table already has a column named id.").Answer(IDOK);
    m.Press(IDC_TWC_ADD);
    EXPECT_EQ(w->GetColumnCount(), 2);
    m.SetText(IDC_TWC_NAME, "NAME");
    EXPECT_FALSE(Enabled(m, IDC_TWC_PRECISION));
    m.Press(IDC_TWC_ADD);
    TypeColumn(m, "CODE", kRaw, nullptr);
    EXPECT_EQ(m.GetText(IDC_TWC_LENGTH), "");
    responder().ExpectMessageText("The RAW column CODE needs a length.").Answer(IDOK);
    m.Press(IDC_TWC_ADD);
    // Letters cannot stand in a length.
    m.SetText(IDC_TWC_LENGTH, "8x");
    // The digit survives and the letter is dropped. This 8 is the length that turns up as RAW(8)
    // in the statement at the end.
    EXPECT_EQ(m.GetText(IDC_TWC_LENGTH), "8");
    m.Press(IDC_TWC_ADD);
    TypeColumn(m, "CUST_ID", kNumber, nullptr);
    m.Press(IDC_TWC_ADD);  // an extra column left untouched
    EXPECT_EQ(w->GetColumnCount(), 5);
    EXPECT_EQ(m.GetText(IDC_TWC_POSITION), "5 of 5");
    m.Press(ID_WIZNEXT);
    // Leaving the page drops the untouched fifth column without a message, so four names remain.
    EXPECT_EQ(ColumnNames(w), (V{"ID", "NAME", "CODE", "CUST_ID"}));
    // Primary key page.
    ASSERT_EQ(m.ActiveTemplate(), IDD_TW_PRIMARY);
    EXPECT_EQ(m.GetCheck(IDC_TWP_NONE), 1);
    m.Press(IDC_TWP_KEY);
    // The constraint is created as soon as the key option is pressed, still without columns. Next
    // has to refuse it in that state, which is message 3455.
    ASSERT_NE(w->GetPrimaryCons(), nullptr);
    responder().ExpectMessage(3455).Answer(IDOK);
    m.Press(ID_WIZNEXT);
    EXPECT_EQ(m.ActiveTemplate(), IDD_TW_PRIMARY);
    auto* pk = Active<QvosTWPrimaryConsPage>(m);
    ASSERT_NE(pk, nullptr);
    pk->GetGrid().plat_Click(0, 1);  // NAME 1
    pk->GetGrid().plat_Click(0, 0);  // ID 2
    pk->GetGrid().plat_Click(1, 1);  // NAME out, ID 1
    // The arguments are grid column, then row. NAME was clicked first and had position 1, but with
    // it removed ID moves up from 2 to 1.
    EXPECT_EQ(pk->GetGrid().GetCellText(1, 0).str(), "1");
    EXPECT_EQ(pk->GetGrid().GetCellText(1, 1).str(), "");
    EXPECT_EQ(w->GetPrimaryCons()->GetNumOfColumns(), 1);
    m.Press(ID_WIZNEXT);
    // Nulls and unique.
    ASSERT_EQ(m.ActiveTemplate(), IDD_TW_NULLUNIQUE);
    EXPECT_EQ(m.GetText(IDC_TWN_NAME), "ID");
    EXPECT_FALSE(Enabled(m, IDC_TWN_PREV));
    m.Press(IDC_TWN_NEXT);
    EXPECT_EQ(m.GetText(IDC_TWN_NAME), "NAME");
    EXPECT_EQ(m.GetText(IDC_TWN_DATATYPE), "VARCHAR2(30)");
    m.Press(IDC_TWN_NOTNULL);
    m.Press(IDC_TWN_UNIQUE);
    m.Press(ID_WIZNEXT);
    // Foreign key, on the fourth column.
    ASSERT_EQ(m.ActiveTemplate(), IDD_TW_FOREIGN);
    // The page opens on column 1 of 4, so three steps reach CUST_ID, the last one.
    for (int i = 0; i < 3; ++i) m.Press(IDC_TWF_NEXT);
    EXPECT_EQ(m.GetText(IDC_TWF_NAME), "CUST_ID");
    EXPECT_EQ(m.GetText(IDC_TWF_POSITION), "4 of 4");
    EXPECT_FALSE(Enabled(m, IDC_TWF_NEXT));
    EXPECT_FALSE(Enabled(m, IDC_TWF_SCHEMA));
    m.Press(IDC_TWF_REF);
    EXPECT_EQ(m.GetText(IDC_TWF_SCHEMA), "SYSTEM");
    m.Select(IDC_TWF_SCHEMA, IndexOf(m, IDC_TWF_SCHEMA, "SALES"));
    // A reference begun but not finished blocks leaving the column, both by Next, as here, and by
    // the step button further down. The table is asked for first, then the column.
    responder().ExpectMessageText("Choose the table that the foreign key of column CUST_ID refers to.").Answer(IDOK);
    m.Press(ID_WIZNEXT);
    m.Select(IDC_TWF_TABLE, IndexOf(m, IDC_TWF_TABLE, "CUSTOMERS"));
    EXPECT_TRUE(Enabled(m, IDC_TWF_COLUMN));
    responder().ExpectMessageText("Choose the column that the foreign key of column CUST_ID refers to.").Answer(IDOK);
    m.Press(IDC_TWF_PREV);
    EXPECT_EQ(m.GetText(IDC_TWF_NAME), "CUST_ID");
    m.Select(IDC_TWF_COLUMN, IndexOf(m, IDC_TWF_COLUMN, "CUSTOMER_ID"));
    m.Press(ID_WIZNEXT);
    // Check condition, on the first column.
    ASSERT_EQ(m.ActiveTemplate(), IDD_TW_CHECK);
    // The foreign key page was left on the fourth column, yet this page starts at the first: the
    // per-column pages keep separate positions.
    EXPECT_EQ(m.GetText(IDC_TWK_NAME), "ID");
    EXPECT_FALSE(Enabled(m, IDC_TWK_CONDITION));
    m.Press(IDC_TWK_CHECK);
    responder().ExpectMessageText("Enter the check condition of column ID.").Answer(IDOK);
    m.Press(ID_WIZNEXT);
    m.SetText(IDC_TWK_CONDITION, "ID > 0");
    m.Press(ID_WIZNEXT);
    // Storage estimate.
    ASSERT_EQ(m.ActiveTemplate(), IDD_TW_ESTIMATE);
    EXPECT_EQ(w->GetAutoCalc(), 1);
    EXPECT_EQ(m.GetText(1037), "Month");
    m.SetText(1034, "1000");
    m.SetText(1061, "100");
    // The field reaches the table object while typing, before the page is left.
    EXPECT_EQ(w->GetIniNoRows().str(), "1000");
    // This choice sets the free space to 5 percent and disables control 1057. The value returns as
    // PCTFREE 5 in the CREATE statement.
    m.Press(1041);
    EXPECT_EQ(w->GetEstimatedPctFree().str(), "5");
    EXPECT_FALSE(Enabled(m, 1057));
    m.Press(ID_WIZNEXT);
    // Final review: NAME moved above ID.
    ASSERT_EQ(m.ActiveTemplate(), IDD_TW_REVIEW);
    EXPECT_EQ(m.GetText(IDC_TWR_NAME), "WIDGETS");
    EXPECT_EQ(m.GetText(IDC_TWR_TABLESPACE), "SYSTEM");
    auto* review = Active<QvosTWFinalReviewPage>(m);
    ASSERT_NE(review, nullptr);
    QvxcSpreadSheet& g = review->GetGrid();
    ASSERT_EQ(g.GetRowCount(), 4);
    // No row is selected yet, so there is nothing to move in either direction.
    EXPECT_FALSE(Enabled(m, IDC_TWR_UP));
    EXPECT_FALSE(Enabled(m, IDC_TWR_DOWN));
    EXPECT_EQ(g.GetCellText(QvosTWFinalReviewPage::kKey, 0).str(), "1");
    // The column heading is about nulls, so a NOT NULL column shows an empty box there. Row 1 is
    // NAME, which was made NOT NULL and UNIQUE.
    EXPECT_EQ(g.GetCellBitmap(QvosTWFinalReviewPage::kNulls, 1), int(CMmtx::kEmptyBox));
    EXPECT_EQ(g.GetCellBitmap(QvosTWFinalReviewPage::kUnique, 1), int(CMmtx::kCheckMark));
    EXPECT_EQ(g.GetCellText(QvosTWFinalReviewPage::kRefTable, 3).str(), "CUSTOMERS");
    // ID has no foreign key, so its cell for the referenced table takes no input.
    EXPECT_FALSE(g.IsCellEnabled(QvosTWFinalReviewPage::kRefTable, 0));
    EXPECT_EQ(g.GetCellText(QvosTWFinalReviewPage::kCheck, 0).str(), "ID > 0");
    g.plat_Click(0, 0);
    EXPECT_FALSE(Enabled(m, IDC_TWR_UP));
    EXPECT_TRUE(Enabled(m, IDC_TWR_DOWN));
    g.plat_Click(0, 0);  // a second click deselects
    EXPECT_EQ(review->GetSelectedRow(), -1);
    EXPECT_FALSE(Enabled(m, IDC_TWR_DOWN));
    g.plat_Click(0, 1);
    m.Press(IDC_TWR_UP);
    EXPECT_EQ(review->GetSelectedRow(), 0);
    EXPECT_EQ(g.GetCellText(0, 0).str(), "NAME");
    // The key number belongs to the column and not to the row: ID is now in row 1 and still holds
    // position 1 of the key.
    EXPECT_EQ(g.GetCellText(QvosTWFinalReviewPage::kKey, 1).str(), "1");
    EXPECT_EQ(ColumnNames(w), (V{"NAME", "ID", "CODE", "CUST_ID"}));
    m.Press(ID_WIZFINISH);
  });
  EXPECT_EQ(answer, ID_WIZFINISH);
  const V statements = Statements();
  ASSERT_EQ(statements.size(), 1u);
  // The full text is compared, so a change in the clause order, in the spacing or in the sizes
  // worked out by the estimate shows here. NAME comes first because of the move on the review, and
  // CUST_ID is a bare NUMBER because its length was left empty.
  EXPECT_EQ(statements[0],
            "CREATE TABLE \"SYSTEM\".\"WIDGETS\" (\"NAME\" VARCHAR2(30) NOT NULL UNIQUE, \"ID\" NUMBER(6) NULL CHECK (ID > 0), "
            "\"CODE\" RAW(8) NULL, \"CUST_ID\" NUMBER NULL REFERENCES \"SALES\".\"CUSTOMERS\" (\"CUSTOMER_ID\"),  PRIMARY KEY "
            "(\"ID\"))  PCTFREE 5 PCTUSED 60 INITRANS 2 STORAGE ( INITIAL 77824 NEXT 6144 PCTINCREASE 0) TABLESPACE \"SYSTEM\"");
  EXPECT_EQ(Dictionary("ColumnList", {"SYSTEM", "WIDGETS"}), "NAME;ID;CODE;CUST_ID;");
  // The key and the columns' own constraints, each of its column.
  V kinds;
  QveParamSet p;
  p.AddItem("SYSTEM");
  p.AddItem("WIDGETS");
  QveDataSet* raw = nullptr;
  ses_.DoDataSQLAction("ConstraintList", &raw, &p, nullptr);
  // The query hands over a raw data set through its out parameter. The unique_ptr takes charge of
  // it, and the loop tests for null in case the query returned none.
  std::unique_ptr<QveDataSet> rows(raw);
  for (int r = 0; rows && r < rows->NumRows(); ++r)
    kinds.push_back(std::string(rows->GetItem(r, 1)) + " " + rows->GetItem(r, 2) + " " + rows->GetItem(r, 3) + " " +
                    Dictionary("GetConstraintColumns", {"SYSTEM", rows->GetItem(r, 0)}));
  // The rows are sorted because their order does not matter here, and the expected list below is
  // in sorted order.
  std::sort(kinds.begin(), kinds.end());
  // Each entry is the type, the condition, the referenced owner and the columns, joined by spaces,
  // so empty parts leave runs of blanks: P with two empty parts gives three spaces before ID. The
  // NOT NULL of NAME does not appear as a constraint.
  EXPECT_EQ(kinds, (V{"C ID > 0  ID;", "P   ID;", "R  SALES CUST_ID;", "U   NAME;"}));
  // The table stays marked as being created; the host's journal has no commit of its own.
  EXPECT_TRUE(w->IsCreating());
}

TEST_F(TableWizardTest, LongColumnTakesTheEstimatePageOutAndBackIn) {
  QvosTableWizard* w = New();
  ASSERT_NE(w, nullptr);
  const int answer = Run(w, [&](ModalTarget& m) {
    m.SetText(IDC_TWG_NAME, "LOGS");
    m.Press(ID_WIZNEXT);
    EXPECT_EQ(Pages(w), 8);
    m.SetText(IDC_TWC_NAME, "ID");
    m.Select(IDC_TWC_DATATYPE, kNumber);
    m.Press(IDC_TWC_ADD);
    m.SetText(IDC_TWC_NAME, "BODY");
    // Set by hand so that the reset to 0 below is a visible change; the estimate page, which comes
    // later in the wizard, has not been reached yet.
    w->SetAutoCalc(1);
    responder().ExpectMessage(3471).Answer(IDOK);
    m.Select(IDC_TWC_DATATYPE, kLong);
    EXPECT_EQ(Pages(w), 7);
    EXPECT_EQ(w->IsEstimatePagePresent(), 0);
    EXPECT_EQ(w->GetAutoCalc(), 0);
    // With the estimate page gone the review moves down from index 7 to 6.
    EXPECT_EQ(w->GetPropertySheet()->GetPage(6)->GetTemplateId(), UINT(IDD_TW_REVIEW));
    EXPECT_FALSE(Enabled(m, IDC_TWC_LENGTH));
    // Still not estimable: nothing changes, no message.
    m.Select(IDC_TWC_DATATYPE, kLongRaw);
    // The page is already out, so a second type that cannot be estimated must not remove another
    // one.
    EXPECT_EQ(Pages(w), 7);
    m.Select(IDC_TWC_DATATYPE, kDate);
    EXPECT_EQ(Pages(w), 8);
    // The page returns to its old slot in front of the review; added at the end it would come
    // after the final page.
    EXPECT_EQ(w->GetPropertySheet()->GetPage(6)->GetTemplateId(), UINT(IDD_TW_ESTIMATE));
    EXPECT_EQ(w->GetPropertySheet()->GetPage(7)->GetTemplateId(), UINT(IDD_TW_REVIEW));
    responder().ExpectMessage(3471).Answer(IDOK);
    m.Select(IDC_TWC_DATATYPE, kLong);
    // Seven pages: Next from the check condition page reaches the review.
    for (int i = 0; i < 4; ++i) m.Press(ID_WIZNEXT);
    // Counting from the columns page at index 1, four steps pass the primary key, nulls and
    // foreign key pages and end at index 5, the check condition.
    EXPECT_EQ(m.ActiveTemplate(), IDD_TW_CHECK);
    m.Press(ID_WIZNEXT);
    EXPECT_EQ(m.ActiveTemplate(), IDD_TW_REVIEW);
    m.Press(ID_WIZBACK);
    EXPECT_EQ(m.ActiveTemplate(), IDD_TW_CHECK);
    // Finish is pressed on the check condition page, which shows that the review need not be the
    // active page to create the table.
    m.Press(ID_WIZFINISH);
  });
  EXPECT_EQ(answer, ID_WIZFINISH);
  // With the estimate switched off, the statement carries neither free space nor STORAGE settings,
  // just the tablespace.
  EXPECT_EQ(Statements(), (V{"CREATE TABLE \"SYSTEM\".\"LOGS\" (\"ID\" NUMBER NULL, \"BODY\" LONG NULL)  TABLESPACE \"SYSTEM\""}));
}

TEST_F(TableWizardTest, ColumnEditsReachTheKeyAndTheOnlyColumnIsReplaced) {
  QvosTableWizard* w = New();
  ASSERT_NE(w, nullptr);
  Run(w, [&](ModalTarget& m) {
    m.SetText(IDC_TWG_NAME, "T1");
    m.Press(ID_WIZNEXT);
    // Removing the only column leaves a fresh one.
    m.SetText(IDC_TWC_NAME, "GONE");
    m.Select(IDC_TWC_DATATYPE, kNumber);
    m.Press(IDC_TWC_REMOVE);
    // The count stays at 1 because the wizard puts a new VARCHAR2 column of length 10 in place of
    // the removed one; the page needs a column to show.
    EXPECT_EQ(w->GetColumnCount(), 1);
    EXPECT_EQ(m.GetText(IDC_TWC_NAME), "");
    EXPECT_EQ(m.GetText(IDC_TWC_DATATYPE), "VARCHAR2");
    EXPECT_EQ(m.GetText(IDC_TWC_LENGTH), "10");
    // A single untouched column is checked, not removed.
    responder().ExpectMessage(3453).Answer(IDOK);
    m.Press(ID_WIZNEXT);
    // An empty length is accepted for CHAR, while a RAW column without one is refused.
    TypeColumn(m, "A", kChar, "");
    m.Press(IDC_TWC_ADD);
    TypeColumn(m, "B", kNumber, "5");
    m.Press(ID_WIZNEXT);
    m.Press(IDC_TWP_KEY);
    auto* pk = Active<QvosTWPrimaryConsPage>(m);
    ASSERT_NE(pk, nullptr);
    // A gets position 1 and B position 2, so the removal of A further down has to move B up as
    // well as drop A.
    pk->GetGrid().plat_Click(0, 0);
    pk->GetGrid().plat_Click(0, 1);
    m.Press(ID_WIZBACK);
    ASSERT_EQ(m.ActiveTemplate(), IDD_TW_COLUMNS);
    // B is shown; renamed, then A removed: the key follows.
    EXPECT_EQ(m.GetText(IDC_TWC_NAME), "B");
    // The key already contains this column under its old name, so the rename has to be carried
    // into the constraint, or the key would refer to a column that no longer exists.
    m.SetText(IDC_TWC_NAME, "B2");
    m.Press(IDC_TWC_PREV);
    EXPECT_EQ(m.GetText(IDC_TWC_NAME), "A");
    m.Press(IDC_TWC_REMOVE);
    EXPECT_EQ(m.GetText(IDC_TWC_NAME), "B2");
    EXPECT_EQ(m.GetText(IDC_TWC_POSITION), "1 of 1");
    QvosConstraint* key = w->GetPrimaryCons();
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(key->GetNumOfColumns(), 1);
    // The constraint counts from 0, the grid from 1: the same column is index 0 here and shows 1
    // on the primary key page below.
    EXPECT_EQ(key->GetConsColumnIdx("B2"), 0);
    m.Press(ID_WIZNEXT);
    EXPECT_EQ(m.ActiveTemplate(), IDD_TW_PRIMARY);
    EXPECT_EQ(Active<QvosTWPrimaryConsPage>(m)->GetGrid().GetCellText(1, 0).str(), "1");
    // No key deletes the constraint; a key again starts empty.
    m.Press(IDC_TWP_NONE);
    EXPECT_EQ(w->GetPrimaryCons(), nullptr);
    EXPECT_EQ(w->GetConstraintCount(), 0);
    m.Press(IDC_TWP_KEY);
    // The new constraint must not take over B2 from the deleted one.
    EXPECT_EQ(w->GetPrimaryCons()->GetNumOfColumns(), 0);
    m.Press(IDCANCEL);
  });
  EXPECT_TRUE(Statements().empty());
}

// Each hostile table name, typed on the general page: refused with 3452, or
// taken through every page, Back and Next between them, and created exactly.
TEST_F(TableWizardTest, HostileNamesThroughEveryPage) {
  int n = 0;
  for (const HostileName& h : HostileNames()) {
    SCOPED_TRACE(h.typed);
    // The simulated server names unnamed constraints after the column clauses
    // alone: each table gets a default of its own so that they differ.
    const std::string deflt = "it's " + std::to_string(++n);
    plat::srv::ClearStatementLog();
    QvosTableWizard* w = New();
    ASSERT_NE(w, nullptr);
    const int answer = Run(w, [&](ModalTarget& m) {
      m.SetText(IDC_TWG_NAME, h.typed);
      // An empty stored name marks one that must be refused. The return leaves just this body, so
      // Run still gets its flag and the checks after it see the cancelled wizard.
      if (h.stored.empty()) {
        responder().ExpectMessage(3452).Answer(IDOK);
        m.Press(ID_WIZNEXT);
        EXPECT_EQ(m.ActiveTemplate(), IDD_TW_GENERAL);
        m.Press(IDCANCEL);
        return;
      }
      m.Press(ID_WIZNEXT);
      TypeColumn(m, "\"Mixed col\"", kVarchar2, "20");
      // The default is typed without quotes around it. Its apostrophe has to be doubled when the
      // statement is built, so it's 1 becomes 'it''s 1'.
      m.SetText(IDC_TWC_DEFAULT, deflt);
      m.Press(ID_WIZNEXT);
      m.Press(IDC_TWP_KEY);
      Active<QvosTWPrimaryConsPage>(m)->GetGrid().plat_Click(0, 0);
      m.Press(ID_WIZNEXT);
      m.Press(IDC_TWN_NOTNULL);
      // Two steps in a row: from the nulls page to the foreign key page, and on from there without
      // a reference.
      m.Press(ID_WIZNEXT);
      m.Press(ID_WIZNEXT);
      m.Press(IDC_TWK_CHECK);
      // The condition holds a quoted name and a semicolon inside a literal, and has to reach the
      // statement unchanged.
      m.SetText(IDC_TWK_CONDITION, "\"Mixed col\" <> 'x;y'");
      m.Press(ID_WIZNEXT);
      m.SetText(1034, "500");
      m.SetText(1061, "50");
      m.Press(ID_WIZNEXT);
      ASSERT_EQ(m.ActiveTemplate(), IDD_TW_REVIEW);
      // The review shows the name as typed, quotes and case included, not the form in which the
      // server stores it.
      EXPECT_EQ(m.GetText(IDC_TWR_NAME), h.typed);
      // Back to the first page and forward again: every page kept its values.
      for (int i = 0; i < 7; ++i) m.Press(ID_WIZBACK);
      ASSERT_EQ(m.ActiveTemplate(), IDD_TW_GENERAL);
      EXPECT_EQ(m.GetText(IDC_TWG_NAME), h.typed);
      m.Press(ID_WIZNEXT);
      EXPECT_EQ(m.GetText(IDC_TWC_NAME), "\"Mixed col\"");
      EXPECT_EQ(m.GetText(IDC_TWC_LENGTH), "20");
      EXPECT_EQ(m.GetText(IDC_TWC_DEFAULT), deflt);
      m.Press(ID_WIZNEXT);
      EXPECT_EQ(m.GetCheck(IDC_TWP_KEY), 1);
      EXPECT_EQ(Active<QvosTWPrimaryConsPage>(m)->GetGrid().GetCellText(1, 0).str(), "1");
      m.Press(ID_WIZNEXT);
      EXPECT_EQ(m.GetCheck(IDC_TWN_NOTNULL), 1);
      m.Press(ID_WIZNEXT);
      EXPECT_EQ(m.GetCheck(IDC_TWF_NOREF), 1);
      m.Press(ID_WIZNEXT);
      EXPECT_EQ(m.GetText(IDC_TWK_CONDITION), "\"Mixed col\" <> 'x;y'");
      m.Press(ID_WIZNEXT);
      EXPECT_EQ(m.GetText(1034), "500");
      m.Press(ID_WIZNEXT);
      m.Press(ID_WIZFINISH);
    });
    if (h.stored.empty()) {
      EXPECT_EQ(answer, IDCANCEL);
      EXPECT_TRUE(Statements().empty());
      continue;
    }
    EXPECT_EQ(answer, ID_WIZFINISH);
    ASSERT_EQ(Statements().size(), 1u);
    // The table name differs on each turn, so the test searches for the column list instead of
    // comparing the whole statement. The counter n still has the value that went into this table's
    // default.
    EXPECT_NE(Statements()[0].find("(\"Mixed col\" VARCHAR2(20) DEFAULT 'it''s " + std::to_string(n) +
                                   "' NOT NULL CHECK (\"Mixed col\" <> 'x;y'),  PRIMARY KEY (\"Mixed col\"))"),
              std::string::npos)
        << Statements()[0];
    // The lookup uses the stored form of the name, which proves what the server really created.
    // The quotes around the column's name are gone and its case is kept.
    EXPECT_EQ(Dictionary("ColumnList", {"SYSTEM", h.stored}), "Mixed col;");
  }
}

// After a reorder on the review, Back makes the per-column pages show their
// column at its new place; a table in a cluster has no estimate to enter.
TEST_F(TableWizardTest, ReorderMovesThePositionsAndAClusterDisablesTheEstimate) {
  QvosTableWizard* w = New();
  ASSERT_NE(w, nullptr);
  // The cluster is set before the wizard opens, so the estimate page finds it when it is first
  // shown.
  w->SetCluster("CUSTOMER_CLU");
  Run(w, [&](ModalTarget& m) {
    m.SetText(IDC_TWG_NAME, "T2");
    m.Press(ID_WIZNEXT);
    TypeColumn(m, "A", kNumber, nullptr);
    m.Press(IDC_TWC_ADD);
    TypeColumn(m, "B", kNumber, nullptr);
    m.Press(ID_WIZNEXT);
    m.Press(ID_WIZNEXT);
    EXPECT_EQ(m.GetText(IDC_TWN_NAME), "A");
    EXPECT_EQ(m.GetText(IDC_TWN_POSITION), "1 of 2");
    for (int i = 0; i < 3; ++i) m.Press(ID_WIZNEXT);
    // The estimate page stays in the sheet for a clustered table, unlike the case of a LONG
    // column; its controls are disabled instead.
    ASSERT_EQ(m.ActiveTemplate(), IDD_TW_ESTIMATE);
    for (int id : {1034, 1061, 1037, 1039, 1057, 1041, 1044, 1058, 1047}) EXPECT_FALSE(Enabled(m, id)) << id;
    m.Press(ID_WIZNEXT);
    // Without a move, Back clears nothing.
    m.Press(ID_WIZBACK);
    m.Press(ID_WIZNEXT);
    auto* review = Active<QvosTWFinalReviewPage>(m);
    ASSERT_NE(review, nullptr);
    // Visiting the review and leaving it again does not count as a reorder. The flag matters to
    // Back, which resets the earlier pages' positions after a move.
    EXPECT_EQ(review->ColumnsReordered(), 0);
    review->GetGrid().plat_Click(0, 0);
    m.Press(IDC_TWR_DOWN);
    EXPECT_EQ(ColumnNames(w), (V{"B", "A"}));
    // A is now in the last row and still selected, so it can go up but no further down.
    EXPECT_FALSE(Enabled(m, IDC_TWR_DOWN));
    EXPECT_TRUE(Enabled(m, IDC_TWR_UP));
    // Four steps back from the review pass the estimate, check condition and foreign key pages and
    // stop at nulls and unique.
    for (int i = 0; i < 4; ++i) m.Press(ID_WIZBACK);
    ASSERT_EQ(m.ActiveTemplate(), IDD_TW_NULLUNIQUE);
    // The page was left showing A as 1 of 2. It must stay with the column and not with the number,
    // so A now reads 2 of 2 and Next has nowhere to go.
    EXPECT_EQ(m.GetText(IDC_TWN_NAME), "A");
    EXPECT_EQ(m.GetText(IDC_TWN_POSITION), "2 of 2");
    EXPECT_FALSE(Enabled(m, IDC_TWN_NEXT));
    m.Press(IDCANCEL);
  });
}

}  // namespace
