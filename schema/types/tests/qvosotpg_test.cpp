// The object type's pages and the pages of its members' sheets, driven
// through the console's schema-manager host on a fresh DEMO server.
#include "qvos/qvosotpg.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../core/tests/sheethost.h"
#include "plat/admin/qvopropertysheet.h"
#include "plat/admin/qvxnstring.h"
#include "plat/console/schemamanager.h"
#include "plat/server/serversession.h"
#include "plat/ui/controls.h"
#include "plat/ui/cwnd.h"
#include "plat/ui/modalresponder.h"
#include "plat/ui/trace.h"
#include "qvos/qvosoapg.h"
#include "qvos/qvosomge.h"
#include "qvos/qvosompg.h"
#include "qvos/qvosot.h"
#include "qvos/qvosquery.h"

namespace {

using plat::ui::ModalTarget;
using G = QvosOMGeneralPage;

// The list stores untyped element pointers and the cast is unchecked, so T has to be the class the
// list really holds. GetNext returns the current element and moves p on, which ends the loop when
// p becomes null. The vector only borrows the pointers; an element removed from the list by a page
// must not be used through it afterwards.
template <class T>
std::vector<T*> Members(const CObList& list) {
  std::vector<T*> out;
  for (POSITION p = list.GetHeadPosition(); p;) out.push_back(static_cast<T*>(list.GetNext(p)));
  return out;
}

// The rows of a list as "column 0 | column 1".
V Rows(QvxcListWidget& list) {
  V out;
  for (int r = 0; r < list.NumRows(); ++r)
    out.push_back(list.GetCellText(r, 0).str() + " | " + list.GetCellText(r, 1).str());
  return out;
}

// Packs two answers into one number. With exactly one selected row it is that row's index;
// otherwise it is minus the count minus one, so no selection gives -1 and cannot be mistaken for
// row 0.
int Selected(QvxcListWidget& list) {
  int row = -1;
  return list.GetSelectedRows(1, &row) == 1 ? row : -list.GetSelectedRows(0, nullptr) - 1;
}

// The grid's rows as name | owner | type | reference bitmap | mode, and "-" for a row without a parameter.
V GridRows(CMmtx& g) {
  V out;
  for (long r = 0; r < g.GetRowCount(); ++r) {
    // GetRowItem is null for a row that has no parameter behind it. The blank last row therefore
    // reads "- |||0|": the marker, three empty texts, bitmap 0 and an empty mode.
    std::string row = g.GetRowItem(r) ? "" : "- ";
    for (long c = 0; c < 5; ++c) {
      if (c) row += "|";
      // The reference column carries a picture and not a text, so its bitmap number stands in the
      // string.
      row += c == G::kRef ? std::to_string(g.GetCellBitmap(c, r)) : g.GetCellText(c, r).str();
    }
    out.push_back(row);
  }
  return out;
}

// Writes each parameter as position:name mode owner.type, with the reference text last if there is
// one, as in "2:BOSS IN KYBOPER.STAFF_T REF". A predefined type has an empty owner, which leaves a
// bare dot: "1:UNITNO IN .NUMBER". A method without parameters gives an empty string.
std::string Params(QvosObjectTypeMeth& m) {
  std::string out;
  for (auto* p : Members<QvosOTMethParameter>(m.GetParamList())) {
    if (!out.empty()) out += "; ";
    out += p->m_position.str() + ":" + p->m_name.str() + " " + p->m_mode.str() + " " + p->m_typeSchema.str() + "." +
           p->m_typeName.str() + (p->m_ref.IsEmpty() ? "" : " " + p->m_ref.str());
  }
  return out;
}

std::vector<std::string> Texts(const std::vector<CString>& v) {
  std::vector<std::string> out;
  for (const auto& s : v) out.push_back(s.str());
  return out;
}

// Asks the type class for the names, so the expected drop-down contents below follow the class's
// own list and order and need no second copy here.
V Predefined() {
  CStringArray names;
  QvosObjectType::GetPredefinedTypes(names);
  V out;
  for (int i = 0; i < names.GetSize(); ++i) out.push_back(names[i].str());
  return out;
}

// Chooses the entry of a drop-down list that reads text, as a user would (one selection).
void Choose(ModalTarget& w, int id, const std::string& text) {
  // Reading the text back reports a choice that did not take right here, with the control's id,
  // before later checks fail for a less obvious reason.
  w.SetText(id, text);
  EXPECT_EQ(w.GetText(id), text) << id;
}

template <class P>
P& PageOf(ModalTarget& w) {
  // The result is a reference, so a window of another class cannot be reported as null. Throwing
  // stops the test body before it works on the wrong page.
  auto* p = dynamic_cast<P*>(w.Window());
  if (!p) throw std::runtime_error("not the expected page");
  return *p;
}

class ObjectTypePages : public SheetHostTest {
 protected:
  void SetUp() override {
    SheetHostTest::SetUp();
    // The tests pass the kind number 70 to Open and New as a literal, so the registration has to
    // yield just that number.
    ASSERT_EQ(host_->RegisterKind<QvosObjectType>(), 70);
    // FailedChecks counts lines in the trace. Clearing it last in the set-up keeps lines written
    // by the set-up out of a test's count.
    plat::ui::ClearTrace();
  }

  QvosObjectType* OpenType(const std::string& name) {
    // An object of another class comes back as null here, which is why callers assert the pointer
    // before they use it.
    return dynamic_cast<QvosObjectType*>(host_->Open(70, name));
  }
  // Runs the type's sheet: body works on its general page, then press ends the sheet.
  int WithPage(QvosObjectType* t, const std::function<void(QvosOTGeneralPage&, ModalTarget&)>& body,
               int press = IDCANCEL) {
    // The body runs while the sheet is open, and the call returns only after press has ended it,
    // so the lambda may capture locals by reference. With the default IDCANCEL the type's sheet
    // commits nothing; a test that expects statements passes IDOK and compares the returned value
    // with it.
    return WithSheet(
        t, IDD_OT_GENERAL, [&](ModalTarget& w) { body(PageOf<QvosOTGeneralPage>(w), w); }, press);
  }
  static int FailedChecks() {
    int n = 0;
    // The comparison adds 0 or 1 for a line, so a line counts once at most. Only failed checks
    // whose text goes on with "qvos" are counted, not those reported from other sources.
    for (const std::string& line : plat::ui::TraceLines()) n += line.find("Assertion failed: qvos") != std::string::npos;
    return n;
  }
};

// ---- the type's general page ----

TEST_F(ObjectTypePages, AnExistingTypeShowsItsMembersWithNameAndOwnerFixed) {
  QvosObjectType* t = OpenType("KYBOPER.STAFF_T");
  ASSERT_NE(t, nullptr);
  WithPage(t, [&](QvosOTGeneralPage& p, ModalTarget& w) {
    w.Screenshot("qvos_object_type_sheet");
    EXPECT_EQ(w.GetText(IDC_OT_NAME), "STAFF_T");
    EXPECT_EQ(w.GetText(IDC_OT_SCHEMA), "KYBOPER");
    auto enabled = [&](int id) { return p.GetDlgItem(id)->IsWindowEnabled() != 0; };
    EXPECT_FALSE(enabled(IDC_OT_NAME));
    EXPECT_FALSE(enabled(IDC_OT_SCHEMA));
    for (int id : {IDC_OT_ADDATTR, IDC_OT_ADDMETH}) EXPECT_TRUE(enabled(id)) << id;
    // Nothing is selected when the page opens, so the buttons that need a row start disabled while
    // the two add buttons are ready.
    for (int id : {IDC_OT_EDITATTR, IDC_OT_REMOVEATTR, IDC_OT_EDITMETH, IDC_OT_REMOVEMETH})
      EXPECT_FALSE(enabled(id)) << id;
    EXPECT_EQ(p.GetAttrList().GetColumnHeading(0).str(), Msg(5000));
    EXPECT_EQ(p.GetAttrList().GetColumnHeading(1).str(), Msg(1101));
    EXPECT_EQ(p.GetMethList().GetColumnHeading(1).str(), Msg(6075));
    EXPECT_EQ(Rows(p.GetAttrList()), (V{"SNAME | VARCHAR2(30)", "PAY | NUMBER(8, 2)"}));
    EXPECT_EQ(Rows(p.GetMethList()), (V{"BONUS | FUNCTION", "UNIT | MAP"}));
    // Exactly one selected row enables its edit and remove buttons.
    p.GetMethList().plat_ClickItem(1);
    EXPECT_TRUE(enabled(IDC_OT_EDITMETH));
    EXPECT_TRUE(enabled(IDC_OT_REMOVEMETH));
    EXPECT_FALSE(enabled(IDC_OT_EDITATTR));
    // SetSelected adds row 0 to the clicked row 1. The edit button has to go off again at two
    // rows, which a test for "something is selected" would miss.
    p.GetMethList().SetSelected(0);
    EXPECT_FALSE(enabled(IDC_OT_EDITMETH));  // two rows
    p.GetMethList().SelectAll(FALSE);
    EXPECT_FALSE(enabled(IDC_OT_REMOVEMETH));
    // An edit asked for without one selected row is a failed check and changes nothing.
    p.OnCommand(MAKEWPARAM(IDC_OT_METHLIST, CListCtrl::kDoubleClicked), 0);
    EXPECT_EQ(FailedChecks(), 1);
  });
  // Opening the sheet, selecting rows and the refused edit must leave the type unmodified, and
  // cancelling must send nothing to the server.
  EXPECT_FALSE(t->IsModified());
  EXPECT_TRUE(Actions().empty());
}

TEST_F(ObjectTypePages, ANewTypeTakesItsNameAndOwnerFromThePage) {
  // The name passed to New is the owner the page first proposes, as the check of IDC_OT_SCHEMA
  // below shows. The object's own name is typed on the page.
  auto* t = dynamic_cast<QvosObjectType*>(host_->New(70, "SYSTEM"));
  ASSERT_NE(t, nullptr);
  const int r = WithPage(
      t,
      [&](QvosOTGeneralPage& p, ModalTarget& w) {
        for (int id : {IDC_OT_NAME, IDC_OT_SCHEMA, IDC_OT_ADDATTR, IDC_OT_ADDMETH})
          EXPECT_TRUE(p.GetDlgItem(id)->IsWindowEnabled()) << id;
        for (int id : {IDC_OT_EDITATTR, IDC_OT_REMOVEATTR, IDC_OT_EDITMETH, IDC_OT_REMOVEMETH})
          EXPECT_FALSE(p.GetDlgItem(id)->IsWindowEnabled()) << id;
        EXPECT_EQ(p.GetAttrList().NumRows(), 0);
        EXPECT_EQ(p.GetMethList().NumRows(), 0);
        EXPECT_EQ(w.GetText(IDC_OT_SCHEMA), "SYSTEM");
        w.SetText(IDC_OT_NAME, "draft_t");
        Choose(w, IDC_OT_SCHEMA, "KYBOPER");
        // The object keeps the name as typed, in lower case. Only the statement carries it in
        // upper case and quoted, as the parameter check after the sheet shows: draft_t becomes
        // "DRAFT_T" in quotes.
        EXPECT_EQ(t->GetObjectName().str(), "draft_t");
        EXPECT_EQ(t->GetSchemaName().str(), "KYBOPER");
      },
      IDOK);
  EXPECT_EQ(r, IDOK);
  // A type confirmed without attributes or methods is created by the statement for an incomplete
  // type and not by ObjectTypeCreate.
  ASSERT_EQ(Actions(), V{"IncompleteTypeCreate"});
  for (const auto& e : plat::srv::StatementLog()) {
    // The log also holds the queries the pages ran. Only entries that are not queries must carry
    // the owner and the quoted name.
    if (!e.query) {
      EXPECT_EQ(e.params, (V{"KYBOPER", "\"DRAFT_T\""}));
    }
  }
}

TEST_F(ObjectTypePages, AttributesAreAddedEditedAndRemovedThroughTheirSheet) {
  QvosObjectType* t = OpenType("KYBOPER.STAFF_T");
  ASSERT_NE(t, nullptr);
  const int r = WithPage(
      t,
      [&](QvosOTGeneralPage& p, ModalTarget& w) {
        QvxcListWidget& list = p.GetAttrList();
        // Cancelled: no row.
        responder().ExpectSheet(IDD_OA_GENERAL).SetText(IDC_OA_NAME, "SITE").Press(IDCANCEL);
        // The press runs the attribute's sheet to its end before it returns. The script for that
        // sheet must therefore be queued first, here and at the other presses and double clicks
        // that open a member's sheet.
        w.Press(IDC_OT_ADDATTR);
        EXPECT_EQ(list.NumRows(), 2);
        EXPECT_FALSE(t->IsModified());
        EXPECT_FALSE(p.GetPS()->GetDlgItem(ID_APPLY_NOW)->IsWindowEnabled());
        // Confirmed: appended and selected.
        responder()
            .ExpectSheet(IDD_OA_GENERAL)
            .SetText(IDC_OA_NAME, "SITE")
            .Call([](ModalTarget& a) { Choose(a, IDC_OA_TYPE, "VARCHAR2"); })
            .SetText(IDC_OA_LENGTH, "12")
            .Press(IDOK);
        w.Press(IDC_OT_ADDATTR);
        EXPECT_EQ(Rows(list), (V{"SNAME | VARCHAR2(30)", "PAY | NUMBER(8, 2)", "SITE | VARCHAR2(12)"}));
        // The new row is the third, index 2. Being the single selected row it also enables the
        // edit button, which is checked next.
        EXPECT_EQ(Selected(list), 2);
        EXPECT_TRUE(p.GetDlgItem(IDC_OT_EDITATTR)->IsWindowEnabled());
        EXPECT_TRUE(t->IsModified());
        EXPECT_TRUE(p.GetPS()->GetDlgItem(ID_APPLY_NOW)->IsWindowEnabled());
        // A double click edits the row; confirming redraws it and keeps it selected.
        responder().ExpectSheet(IDD_OA_GENERAL).SetText(IDC_OA_LENGTH, "40").Press(IDOK);
        list.plat_DoubleClickItem(0);
        EXPECT_EQ(Rows(list)[0], "SNAME | VARCHAR2(40)");
        EXPECT_EQ(Selected(list), 0);
        // The edit button, cancelled: nothing changes.
        responder().ExpectSheet(IDD_OA_GENERAL).SetText(IDC_OA_LENGTH, "50").Press(IDCANCEL);
        w.Press(IDC_OT_EDITATTR);
        EXPECT_EQ(Rows(list)[0], "SNAME | VARCHAR2(40)");
        // Removing: the row and the attribute go, and nothing stays selected.
        list.plat_ClickItem(1);
        // Row 1 is PAY. Once it is gone, SITE moves up from row 2 to row 1, which is the row the
        // later double click edits.
        w.Press(IDC_OT_REMOVEATTR);
        EXPECT_EQ(Rows(list), (V{"SNAME | VARCHAR2(40)", "SITE | VARCHAR2(12)"}));
        EXPECT_EQ(Selected(list), -1);
        EXPECT_FALSE(p.GetDlgItem(IDC_OT_REMOVEATTR)->IsWindowEnabled());
        EXPECT_EQ(t->GetAttrList().GetCount(), 2);
        // Applied, the sheet stays open on the same members.
        w.Press(ID_APPLY_NOW);
        // Applying makes the current state the new starting point: the type counts as unmodified
        // and the button goes off until the next edit.
        EXPECT_FALSE(t->IsModified());
        EXPECT_FALSE(p.GetPS()->GetDlgItem(ID_APPLY_NOW)->IsWindowEnabled());
        responder().ExpectSheet(IDD_OA_GENERAL).SetText(IDC_OA_LENGTH, "20").Press(IDOK);
        list.plat_DoubleClickItem(1);
        EXPECT_EQ(Rows(list), (V{"SNAME | VARCHAR2(40)", "SITE | VARCHAR2(20)"}));
      },
      IDOK);
  EXPECT_EQ(r, IDOK);
  // There are two replacements, one from the Apply button and one from OK. The second is sent
  // because the length of SITE was changed to 20 after applying; the edits made before applying
  // share the first.
  EXPECT_EQ(Actions(), (V{"ObjectTypeReplace", "ObjectTypeReplace"}));
  V attrs;
  // A second object read from the server shows what was really stored. The lists of t would only
  // show what the sheet left in memory.
  auto again = std::make_unique<QvosObjectType>();
  ASSERT_TRUE(again->Init("KYBOPER.STAFF_T", &ses_, 0).Succeeded());
  for (auto* a : Members<QvosObjectTypeAttr>(again->GetAttrList()))
    attrs.push_back(a->GetAttrName().str() + " " + a->GetCompleteDatatype().str());
  EXPECT_EQ(attrs, (V{"SNAME VARCHAR2(40)", "SITE VARCHAR2(20)"}));
}

TEST_F(ObjectTypePages, RemovingTheLastAttributeLeavesAnEmptyList) {
  auto* t = dynamic_cast<QvosObjectType*>(host_->New(70, "SYSTEM"));
  ASSERT_NE(t, nullptr);
  WithPage(t, [&](QvosOTGeneralPage& p, ModalTarget& w) {
    responder()
        .ExpectSheet(IDD_OA_GENERAL)
        .SetText(IDC_OA_NAME, "ONLY")
        .Call([](ModalTarget& a) { Choose(a, IDC_OA_TYPE, "DATE"); })
        .Press(IDOK);
    w.Press(IDC_OT_ADDATTR);
    ASSERT_EQ(p.GetAttrList().NumRows(), 1);
    // No click is needed before removing, because the attribute just added is already the selected
    // row.
    w.Press(IDC_OT_REMOVEATTR);
    EXPECT_EQ(p.GetAttrList().NumRows(), 0);
    // The count is asked for directly, since a selection left on a row that no longer exists would
    // keep the edit and remove buttons enabled.
    EXPECT_EQ(p.GetAttrList().GetSelectedRows(0, nullptr), 0);
    EXPECT_TRUE(t->GetAttrList().IsEmpty());
  });
}

// ---- methods through their own sheet ----

TEST_F(ObjectTypePages, AMethodIsEditedAndAddedThroughItsSheet) {
  QvosObjectType* t = OpenType("KYBOPER.STAFF_T");
  ASSERT_NE(t, nullptr);
  const int r = WithPage(
      t,
      [&](QvosOTGeneralPage& p, ModalTarget& w) {
        QvxcListWidget& list = p.GetMethList();
        // Cancelled: the method keeps its values.
        responder().ExpectSheet(IDD_OM_GENERAL).SetText(IDC_OM_NAME, "UNIT2").Press(IDCANCEL);
        list.plat_DoubleClickItem(1);
        EXPECT_EQ(Rows(list)[1], "UNIT | MAP");
        EXPECT_FALSE(t->IsModified());
        // Confirmed: the row shows the new name and kind and stays selected.
        responder()
            .ExpectSheet(IDD_OM_GENERAL)
            .Call([](ModalTarget& m) {
              EXPECT_EQ(m.GetText(IDC_OM_OT_SCHEMA), "KYBOPER");
              EXPECT_EQ(m.GetText(IDC_OM_OT_NAME), "STAFF_T");
              EXPECT_EQ(m.GetText(IDC_OM_NAME), "UNIT");
              EXPECT_EQ(m.GetText(IDC_OM_KIND), "MAP");
              EXPECT_EQ(m.GetText(IDC_OM_RET_TYPE), "NUMBER");
              Choose(m, IDC_OM_KIND, "ORDER");
            })
            .SetText(IDC_OM_NAME, "RANKING")
            .Press(IDOK);
        list.plat_DoubleClickItem(1);
        EXPECT_EQ(Rows(list)[1], "RANKING | ORDER");
        EXPECT_EQ(Selected(list), 1);
        // A new procedure with one parameter typed into the grid: it becomes the selected row.
        list.SelectAll(FALSE);
        // The selection is cleared first, so that the check for row 2 below can only be met by the
        // selection the new method brings.
        responder()
            .ExpectSheet(IDD_OM_GENERAL)
            .SetText(IDC_OM_NAME, "RAISE")
            .Call([](ModalTarget& m) {
              Choose(m, IDC_OM_KIND, "PROCEDURE");
              CMmtx& g = PageOf<G>(m).GetGrid();
              // The grid starts with a blank row that has no parameter. The click turns it into
              // one; only then do its cells take text.
              g.plat_Click(G::kName, 0);
              EXPECT_TRUE(g.plat_TypeText(G::kName, 0, "BY"));
              EXPECT_TRUE(g.plat_TypeText(G::kType, 0, "NUMBER"));
            })
            .Press(IDOK);
        w.Press(IDC_OT_ADDMETH);
        EXPECT_EQ(Rows(list), (V{"BONUS | FUNCTION", "RANKING | ORDER", "RAISE | PROCEDURE"}));
        EXPECT_EQ(Selected(list), 2);
        // Removing a method.
        list.plat_ClickItem(0);
        w.Press(IDC_OT_REMOVEMETH);
        EXPECT_EQ(Rows(list), (V{"RANKING | ORDER", "RAISE | PROCEDURE"}));
        EXPECT_EQ(Selected(list), -1);
      },
      IDOK);
  EXPECT_EQ(r, IDOK);
  // The rename, the new procedure and the removal are gathered in the type and go out as one
  // replacement when the sheet is confirmed.
  EXPECT_EQ(Actions(), V{"ObjectTypeReplace"});
  auto again = std::make_unique<QvosObjectType>();
  ASSERT_TRUE(again->Init("KYBOPER.STAFF_T", &ses_, 0).Succeeded());
  V meths;
  for (auto* m : Members<QvosObjectTypeMeth>(again->GetMethList())) meths.push_back(m->GetMethHeading().str());
  // The mode of BY was never typed, so IN comes from the default of a new row. A method without
  // parameters has no parentheses in its heading.
  EXPECT_EQ(meths, (V{"ORDER MEMBER FUNCTION RANKING RETURN NUMBER IS ", "MEMBER PROCEDURE RAISE (BY IN NUMBER)  IS "}));
}

TEST_F(ObjectTypePages, AMethodSheetThatFailsItsChecksStaysOpen) {
  QvosObjectType* t = OpenType("KYBOPER.STAFF_T");
  ASSERT_NE(t, nullptr);
  WithPage(t, [&](QvosOTGeneralPage& p, ModalTarget& w) {
    // A function without a return type: the message, then the user gives up.
    responder()
        .ExpectSheet(IDD_OM_GENERAL)
        .SetText(IDC_OM_NAME, "F")
        .Call([](ModalTarget& m) { Choose(m, IDC_OM_KIND, "FUNCTION"); })
        .Press(IDOK)
        .Call([](ModalTarget& m) { EXPECT_TRUE(m.IsOpen()); })
        .Press(IDCANCEL);
    // The first OK brings up message 6091 and leaves the sheet open, so the script goes on to
    // check that and then cancels. The answer to the message is queued separately and before the
    // press that starts it all.
    responder().ExpectMessage(6091).Answer(IDOK);
    w.Press(IDC_OT_ADDMETH);
    EXPECT_EQ(p.GetMethList().NumRows(), 2);
    // The refused method must be missing from the type itself as well as from the list on the
    // page.
    EXPECT_EQ(t->GetMethList().GetCount(), 2);
  });
  EXPECT_FALSE(t->IsModified());
}

// ---- the method's general page ----

class MethodPage : public ObjectTypePages {
 protected:
  // Runs the sheet of the type's method n (a scratch copy); body works on its general page.
  void WithMethod(QvosObjectType* t, int n, const std::function<void(G&, ModalTarget&)>& body, int press) {
    // Guards against an empty success: if the double click opened no sheet, the body with its
    // checks would never run and the test would pass unnoticed.
    bool ran = false;
    // The type's sheet is ended by its default, IDCANCEL, and press ends only the method's sheet.
    // With IDOK there, the new values stay in the method of t, where the tests read them although
    // nothing was committed to the server.
    WithPage(t, [&](QvosOTGeneralPage& p, ModalTarget&) {
      responder()
          .ExpectSheet(IDD_OM_GENERAL)
          .Call([&](ModalTarget& m) {
            body(PageOf<G>(m), m);
            ran = true;
          })
          .Press(press);
      // The row number in the list is also the method's position in the type: for STAFF_T, 0 is
      // BONUS and 1 is UNIT.
      p.GetMethList().plat_DoubleClickItem(n);
    });
    EXPECT_TRUE(ran);
  }
};

TEST_F(MethodPage, TheEmptyLastRowStartsTheNextParameter) {
  QvosObjectType* t = OpenType("KYBOPER.STAFF_T");
  ASSERT_NE(t, nullptr);
  // The pointer is taken before the sheet opens and read after it has closed. That works because
  // confirming writes the edited copy back into this same object; replacing the object would leave
  // the pointer dangling.
  auto* unit = Members<QvosObjectTypeMeth>(t->GetMethList())[1];
  WithMethod(
      t, 1,
      [&](G& page, ModalTarget&) {
        CMmtx& g = page.GetGrid();
        EXPECT_EQ(GridRows(g), V{"- |||0|"});
        EXPECT_FALSE(g.IsCellEditable(G::kName, 0));
        V headings;
        for (long c = 0; c < 5; ++c) headings.push_back(g.GetColumnHeading(c).str());
        EXPECT_EQ(headings, (V{Msg(5000), Msg(6074), Msg(3527), Msg(6099), Msg(6076)}));
        EXPECT_EQ(Texts(g.GetColumnList(G::kMode)), (V{"IN  ", "OUT", "IN OUT"}));
        g.plat_Click(G::kType, 0);
        EXPECT_EQ(GridRows(g), (V{"|<none>||0|IN  ", "- |||0|"}));
        EXPECT_EQ(g.GetRowIndicator(0), int(CMmtx::kRowMarked));
        EXPECT_TRUE(g.IsCellEditable(G::kName, 0));
        EXPECT_FALSE(g.IsCellEditable(G::kName, 1));
        // The reference cell stays locked while no type of an owner is chosen.
        EXPECT_FALSE(g.IsCellEnabled(G::kRef, 0));
        EXPECT_TRUE(g.plat_TypeText(G::kName, 0, "FACTOR"));
        EXPECT_TRUE(g.plat_TypeText(G::kType, 0, "NUMBER"));
        // The mode shown "IN  " is stored "IN"; "OUT" as it stands.
        EXPECT_TRUE(g.plat_TypeText(G::kMode, 0, "OUT"));
        g.plat_Click(G::kName, 1);
        EXPECT_TRUE(g.plat_TypeText(G::kName, 1, "SCALE"));
        EXPECT_TRUE(g.plat_TypeText(G::kType, 1, "DATE"));
        EXPECT_TRUE(g.plat_TypeText(G::kMode, 1, "IN OUT"));
        // The mode goes to "IN OUT" and back, so the stored "IN" has to come from converting the
        // shown text with its trailing blanks and cannot be the untouched default.
        EXPECT_TRUE(g.plat_TypeText(G::kMode, 1, "IN  "));
        // Two parameters and the blank row make three.
        EXPECT_EQ(g.GetRowCount(), 3);
      },
      IDOK);
  EXPECT_EQ(Params(*unit), "1:FACTOR OUT .NUMBER; 2:SCALE IN .DATE");
  EXPECT_TRUE(t->IsModified());
}

TEST_F(MethodPage, ParametersOfAnExistingMethodAndTheirChoices) {
  QvosObjectType* t = OpenType("KYBOPER.STAFF_T");
  ASSERT_NE(t, nullptr);
  auto* bonus = Members<QvosObjectTypeMeth>(t->GetMethList())[0];
  V kyboperTypes;
  // The owner's types are read from the server with a query, so the expected lists follow the
  // server's data. At least two are required, since the check needs one besides STAFF_T.
  auto rows = qvos::Query(&ses_, "GetAllUserDefinedTypesBySchema", {CString("KYBOPER")});
  for (int r = 0; r < rows->NumRows(); ++r) kyboperTypes.push_back(rows->GetItem(r, 0));
  ASSERT_GE(kyboperTypes.size(), 2u);
  WithMethod(
      t, 0,
      [&](G& page, ModalTarget& m) {
        CMmtx& g = page.GetGrid();
        m.Screenshot("qvos_method_sheet");
        // UNITNO has a predefined type and shows bitmap 0, while BOSS refers to a type of an owner
        // and shows 2.
        EXPECT_EQ(GridRows(g), (V{"UNITNO|<none>|NUMBER|0|IN  ", "BOSS|KYBOPER|STAFF_T|2|IN  ", "- |||0|"}));
        EXPECT_FALSE(g.IsCellEnabled(G::kRef, 0));
        EXPECT_TRUE(g.IsCellEnabled(G::kRef, 1));
        V expected = Predefined();
        EXPECT_EQ(Texts(g.GetCellList(G::kType, 0)), expected);
        // The order counts: first the predefined types, then the type's own name, then the owner's
        // other types. The loop leaves STAFF_T out because it would otherwise be expected twice.
        expected.push_back("STAFF_T");
        for (const auto& n : kyboperTypes)
          if (n != "STAFF_T") expected.push_back(n);
        EXPECT_EQ(Texts(g.GetCellList(G::kType, 1)), expected);  // BOSS: the types of its owner too
        // Positions 1 and 2: the next is 3.
        g.plat_Click(G::kName, 2);
        EXPECT_EQ(Members<QvosOTMethParameter>(bonus->GetParamList()).size(), 2u);  // the sheet's copy has it
        EXPECT_TRUE(g.plat_TypeText(G::kName, 2, "EXTRA"));
        // The owner of the type's own schema offers the type's own name among that owner's types.
        EXPECT_TRUE(g.plat_TypeText(G::kOwner, 2, "KYBOPER"));
        // The list depends on the owner of its row. With KYBOPER as the owner, the new row offers
        // the same names as the row of BOSS.
        EXPECT_EQ(Texts(g.GetCellList(G::kType, 2)), expected);
        EXPECT_TRUE(g.plat_TypeText(G::kType, 2, "ADDRESS_T"));
        EXPECT_TRUE(g.IsCellEnabled(G::kRef, 2));
        EXPECT_EQ(g.GetCellBitmap(G::kRef, 2), int(CMmtx::kEmptyBox));
        // The reference cell sets and clears REF.
        g.plat_Click(G::kRef, 2);
        EXPECT_EQ(g.GetCellBitmap(G::kRef, 2), int(CMmtx::kCheckMark));
        g.plat_Click(G::kRef, 2);
        EXPECT_EQ(g.GetCellBitmap(G::kRef, 2), int(CMmtx::kEmptyBox));
        g.plat_Click(G::kRef, 2);
        // A predefined type puts the owner back to "<none>" and clears the reference.
        EXPECT_TRUE(g.plat_TypeText(G::kType, 1, "DATE"));
        EXPECT_EQ(GridRows(g)[1], "BOSS|<none>|DATE|4|IN  ");
        EXPECT_FALSE(g.IsCellEnabled(G::kRef, 1));
        g.plat_Click(G::kRef, 1);  // no reference to a predefined type
        EXPECT_EQ(GridRows(g)[1], "BOSS|<none>|DATE|4|IN  ");
        // "<none>" as the owner leaves only the predefined types.
        EXPECT_TRUE(g.plat_TypeText(G::kOwner, 0, "KYBOPER"));
        EXPECT_TRUE(g.plat_TypeText(G::kOwner, 0, "<none>"));
        // Changing the owner also empties the type, as the next check shows, because the earlier
        // choice need not be in the list of the new owner.
        EXPECT_EQ(Texts(g.GetCellList(G::kType, 0)), Predefined());
        EXPECT_EQ(g.GetCellText(G::kType, 0).str(), "");
      },
      IDCANCEL);
  // Cancelled: the method keeps its parameters.
  EXPECT_EQ(Params(*bonus), "1:UNITNO IN .NUMBER; 2:BOSS IN KYBOPER.STAFF_T REF");
  plat::srv::ClearStatementLog();
  // The same edits again, now confirmed. The cancelled run left the method as it was, so the blank
  // row is again at index 2.
  WithMethod(
      t, 0,
      [&](G& page, ModalTarget&) {
        CMmtx& g = page.GetGrid();
        g.plat_Click(G::kName, 2);
        g.plat_TypeText(G::kName, 2, "EXTRA");
        g.plat_TypeText(G::kOwner, 2, "KYBOPER");
        g.plat_TypeText(G::kType, 2, "ADDRESS_T");
        g.plat_Click(G::kRef, 2);
        g.plat_TypeText(G::kType, 1, "DATE");
      },
      IDOK);
  // EXTRA sits in grid row 2 but gets position 3, since positions count from 1. BOSS has lost
  // owner and REF along with its old type.
  EXPECT_EQ(Params(*bonus), "1:UNITNO IN .NUMBER; 2:BOSS IN .DATE; 3:EXTRA IN KYBOPER.ADDRESS_T REF");
}

TEST_F(MethodPage, DeletingARowRemovesItsParameter) {
  QvosObjectType* t = OpenType("KYBOPER.STAFF_T");
  ASSERT_NE(t, nullptr);
  auto* bonus = Members<QvosObjectTypeMeth>(t->GetMethList())[0];
  WithMethod(
      t, 0,
      [&](G& page, ModalTarget&) {
        CMmtx& g = page.GetGrid();
        // The empty last row offers no deletion.
        EXPECT_FALSE(g.plat_ChooseMenuEntry(2, 0));
        EXPECT_FALSE(g.IsMenuEnabled());
        EXPECT_EQ(g.GetRowCount(), 3);
        // After row 0 is deleted, BOSS moves up into its place, so the same call once more deletes
        // the second parameter and leaves only the blank row.
        EXPECT_TRUE(g.plat_ChooseMenuEntry(0, 0));
        EXPECT_EQ(GridRows(g), (V{"BOSS|KYBOPER|STAFF_T|2|IN  ", "- |||0|"}));
        EXPECT_TRUE(g.plat_ChooseMenuEntry(0, 0));
        // The offer is withdrawn before it is made again: one entry.
        const auto entries = g.GetMenuEntries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].first, 0);
        EXPECT_EQ(entries[0].second.str(), Msg(3535));
        EXPECT_EQ(GridRows(g), V{"- |||0|"});
        // Asking on the blank row withdraws the entry left from the deletion before, so the menu
        // ends up empty.
        EXPECT_FALSE(g.plat_ChooseMenuEntry(0, 0));
        EXPECT_TRUE(g.GetMenuEntries().empty());
      },
      IDOK);
  EXPECT_EQ(Params(*bonus), "");
  // Two parameters were deleted and the value is 1, so it marks that something was removed and
  // does not count how many.
  EXPECT_EQ(bonus->GetParamRemoved(), 1);
  EXPECT_FALSE(t->CanAlter());
}

TEST_F(MethodPage, TheKindDecidesTheReturnType) {
  QvosObjectType* t = OpenType("KYBOPER.STAFF_T");
  ASSERT_NE(t, nullptr);
  auto* bonus = Members<QvosObjectTypeMeth>(t->GetMethList())[0];
  WithMethod(
      t, 0,
      [&](G& page, ModalTarget& m) {
        auto enabled = [&](int id) { return page.GetDlgItem(id)->IsWindowEnabled() != 0; };
        EXPECT_EQ(m.GetText(IDC_OM_RET_SCHEMA), "<none>");
        EXPECT_EQ(m.GetText(IDC_OM_RET_TYPE), "NUMBER");
        EXPECT_TRUE(enabled(IDC_OM_RET_SCHEMA));
        EXPECT_FALSE(enabled(IDC_OM_RET_REF));  // a predefined return type
        EXPECT_FALSE(enabled(IDC_OM_OT_SCHEMA));
        EXPECT_FALSE(enabled(IDC_OM_OT_NAME));
        Choose(m, IDC_OM_KIND, "PROCEDURE");
        EXPECT_EQ(bonus->GetRetTypeName().str(), "NUMBER");  // the sheet edits a copy
        for (int id : {IDC_OM_RET_SCHEMA, IDC_OM_RET_TYPE, IDC_OM_RET_REF}) EXPECT_FALSE(enabled(id)) << id;
        EXPECT_EQ(m.GetText(IDC_OM_RET_SCHEMA), "<none>");
        // Switching to PROCEDURE does more than lock the return fields: NUMBER is dropped from the
        // copy, and switching back to FUNCTION below finds the type still empty.
        EXPECT_EQ(m.GetText(IDC_OM_RET_TYPE), "");
        Choose(m, IDC_OM_KIND, "FUNCTION");
        EXPECT_TRUE(enabled(IDC_OM_RET_SCHEMA));
        EXPECT_TRUE(enabled(IDC_OM_RET_TYPE));
        EXPECT_FALSE(enabled(IDC_OM_RET_REF));
        EXPECT_EQ(m.GetText(IDC_OM_RET_TYPE), "");
        Choose(m, IDC_OM_RET_SCHEMA, "KYBOPER");
        // An owner alone is not enough for a reference. The box is enabled only once one of that
        // owner's types is chosen as well.
        EXPECT_FALSE(enabled(IDC_OM_RET_REF));
        Choose(m, IDC_OM_RET_TYPE, "ADDRESS_T");
        EXPECT_TRUE(enabled(IDC_OM_RET_REF));
        m.Press(IDC_OM_RET_REF);
        EXPECT_EQ(m.GetCheck(IDC_OM_RET_REF), BST_CHECKED);
        // A predefined type puts the owner back to "<none>".
        Choose(m, IDC_OM_RET_TYPE, "DATE");
        EXPECT_EQ(m.GetText(IDC_OM_RET_SCHEMA), "<none>");
        EXPECT_EQ(m.GetCheck(IDC_OM_RET_REF), BST_UNCHECKED);
        EXPECT_FALSE(enabled(IDC_OM_RET_REF));
        // Choosing DATE has reset the owner and the reference, so owner, type and box are set
        // anew, in that order, because each step depends on the one before.
        Choose(m, IDC_OM_RET_SCHEMA, "KYBOPER");
        Choose(m, IDC_OM_RET_TYPE, "ADDRESS_T");
        m.Press(IDC_OM_RET_REF);
      },
      IDOK);
  // REF stands in front of the type name in the heading, for the parameter and for the return type
  // alike.
  EXPECT_EQ(bonus->GetMethHeading().str(),
            "MEMBER FUNCTION BONUS (UNITNO IN NUMBER, BOSS IN REF KYBOPER.STAFF_T) RETURN REF KYBOPER.ADDRESS_T  IS ");
}

// ---- the method's body and advanced pages ----

TEST_F(MethodPage, TheBodyEditorKeepsTabsAndWritesIntoTheType) {
  QvosObjectType* t = OpenType("KYBOPER.STAFF_T");
  ASSERT_NE(t, nullptr);
  const std::string before = t->GetTypeBody().str();
  ASSERT_NE(before.find("RETURN PAY;"), std::string::npos);
  WithMethod(
      t, 1,
      [&](G&, ModalTarget& m) {
        // A failed ASSERT inside the lambda leaves only the lambda and not the test, so the checks
        // after the sheet still run.
        ASSERT_TRUE(m.SelectPage(1));
        m.Screenshot("qvos_method_body");
        auto& body = PageOf<QvosOMBodyPage>(m);
        EXPECT_EQ(m.GetText(IDC_OM_BODYHEADING), "TYPE BODY KYBOPER.STAFF_T IS ");
        QvosOMSourceEdit& e = body.GetSourceEdit();
        CString shown;
        e.GetWindowText(shown);
        // The edit control's text may hold carriage returns that the stored body lacks, so they
        // are stripped before the two are compared.
        EXPECT_EQ(QvxnString::StripCR(shown).str(), before);
        EXPECT_FALSE(t->IsModified());
        e.SetSel(0, 0);
        e.plat_TypeText("\t-- x ");
        EXPECT_EQ(t->GetTypeBody().str(), "\t-- x " + before);  // each character stores the whole text
        EXPECT_TRUE(t->IsModified());
        // DLGC_WANTTAB must be set so that the dialog hands the Tab key to the editor and does not
        // move the focus. DLGC_HASSETSEL must be clear, or the dialog would select the whole text
        // when the focus arrives, and the next key typed would replace the body.
        EXPECT_EQ(e.OnGetDlgCode() & (DLGC_WANTTAB | DLGC_HASSETSEL), UINT(DLGC_WANTTAB));
        e.SetSel(0, 0);
        e.plat_Compose("y");
        // A composed character reaches the type in the same way as a typed one. The caret was put
        // at the start, so it stands in front of the earlier text.
        EXPECT_EQ(t->GetTypeBody().str(), "y\t-- x " + before);
        // Tab key presses as the user gives them, with and without Ctrl: both insert a tab.
        e.SetSel(0, 0);
        e.plat_TypeTab(false);
        e.SetSel(0, 0);
        e.plat_TypeTab(true);
        EXPECT_FALSE(e.IsCtrlHeld());  // the keyboard state is given back
        EXPECT_EQ(t->GetTypeBody().str(), "\t\ty\t-- x " + before);
        // The two tabs at the start are selected on purpose. An Escape treated as a character
        // would replace them, so the unchanged body shows that the selection survived too.
        e.SetSel(0, 2);
        e.plat_TypeText("\x1b");  // Escape inserts nothing: the body stays
        EXPECT_EQ(t->GetTypeBody().str(), "\t\ty\t-- x " + before);
      },
      IDCANCEL);
  // The body belongs to the type: it stays although the method's sheet was cancelled.
  EXPECT_EQ(t->GetTypeBody().str(), "\t\ty\t-- x " + before);
  EXPECT_TRUE(t->IsBodyModified());
}

TEST_F(MethodPage, TheAdvancedPageLocksTheRestrictionsWithoutClearingThem) {
  QvosObjectType* t = OpenType("KYBOPER.STAFF_T");
  ASSERT_NE(t, nullptr);
  auto* bonus = Members<QvosObjectTypeMeth>(t->GetMethList())[0];
  // Checks both flags at once: the sum is 11 only if each of them is 1.
  ASSERT_EQ(bonus->GetPragmaWNDS() * 10 + bonus->GetPragmaWNPS(), 11);
  WithMethod(
      t, 0,
      [&](G&, ModalTarget& m) {
        ASSERT_TRUE(m.SelectPage(2));
        auto& page = PageOf<QvosOMAdvancedPage>(m);
        auto enabled = [&](int id) { return page.GetDlgItem(id)->IsWindowEnabled() != 0; };
        EXPECT_EQ(m.GetCheck(IDC_OM_RESTRICT), BST_CHECKED);
        const V checks{std::to_string(m.GetCheck(IDC_OM_WNDS)), std::to_string(m.GetCheck(IDC_OM_WNPS)),
                       std::to_string(m.GetCheck(IDC_OM_RNDS)), std::to_string(m.GetCheck(IDC_OM_RNPS))};
        EXPECT_EQ(checks, (V{"1", "1", "0", "0"}));
        for (int id : {IDC_OM_WNDS, IDC_OM_WNPS, IDC_OM_RNDS, IDC_OM_RNPS}) EXPECT_TRUE(enabled(id)) << id;
        // The flags in the order WNDS, WNPS, RNDS, RNPS go from 1100 to 1000 with the first press
        // and to 1010 with the second. The third press locks the boxes and must leave 1010 in
        // place.
        m.Press(IDC_OM_WNPS);
        m.Press(IDC_OM_RNDS);
        m.Press(IDC_OM_RESTRICT);
        for (int id : {IDC_OM_WNDS, IDC_OM_WNPS, IDC_OM_RNDS, IDC_OM_RNPS}) EXPECT_FALSE(enabled(id)) << id;
      },
      IDOK);
  // Locking the boxes cleared no flag.
  EXPECT_EQ(std::to_string(bonus->GetPragmaWNDS()) + std::to_string(bonus->GetPragmaWNPS()) +
                std::to_string(bonus->GetPragmaRNDS()) + std::to_string(bonus->GetPragmaRNPS()),
            "1010");
  EXPECT_TRUE(t->CanAlter());  // only a pragma changed
  // A method without restrictions: the boxes start locked.
  WithMethod(
      t, 1,
      [&](G&, ModalTarget& m) {
        ASSERT_TRUE(m.SelectPage(2));
        auto& page = PageOf<QvosOMAdvancedPage>(m);
        EXPECT_EQ(m.GetCheck(IDC_OM_RESTRICT), BST_UNCHECKED);
        // The box that unlocks the others has to stay usable itself, or a method without
        // restrictions could never be given one.
        EXPECT_TRUE(page.GetDlgItem(IDC_OM_RESTRICT)->IsWindowEnabled());
        EXPECT_FALSE(page.GetDlgItem(IDC_OM_WNDS)->IsWindowEnabled());
      },
      IDCANCEL);
}

TEST_F(ObjectTypePages, TheTypesAdvancedPageSetsTheDefaultRestrictions) {
  QvosObjectType* t = OpenType("KYBOPER.STAFF_T");
  ASSERT_NE(t, nullptr);
  // The page is shown on a sheet made here and not through the host, so the test drives the
  // controls directly and has no script to queue.
  QvoPropertySheet sheet("Type");
  auto* page = ShowPage<QvosOTAdvancedPage>(sheet, t, 1);
  ASSERT_NE(page, nullptr);
  for (int id : {IDC_OT_WNDS, IDC_OT_WNPS, IDC_OT_RNDS, IDC_OT_RNPS})
    EXPECT_EQ(page->IsDlgButtonChecked(id), BST_UNCHECKED) << id;
  for (int id : {IDC_OT_WNDS, IDC_OT_WNPS, IDC_OT_RNDS, IDC_OT_RNPS})
    EXPECT_TRUE(page->GetDlgItem(id)->IsWindowEnabled()) << id;
  // CheckDlgButton changes the box without notifying the page. The command a real click would send
  // has to follow, or the type would never see the change.
  auto click = [&](int id, int state) {
    page->CheckDlgButton(id, state);
    page->OnCommand(MAKEWPARAM(id, BN_CLICKED), 0);
  };
  click(IDC_OT_WNDS, BST_CHECKED);
  EXPECT_EQ(t->GetDefPragmaWNDS(), 1);
  EXPECT_TRUE(t->IsModified());
  EXPECT_TRUE(t->CanAlter());
  click(IDC_OT_WNDS, BST_UNCHECKED);
  // The modified state comes from comparing with the original values, so setting a flag and
  // clearing it again counts as no change.
  EXPECT_FALSE(t->IsModified());  // back as it was
  t->SetDefPragmaRNPS(1);
  // The flag was set in the type behind the page's back. InitializeDialog brings the boxes in line
  // with the type.
  page->InitializeDialog();
  EXPECT_EQ(page->IsDlgButtonChecked(IDC_OT_RNPS), BST_CHECKED);
  EXPECT_EQ(page->IsDlgButtonChecked(IDC_OT_WNDS), BST_UNCHECKED);
  sheet.DestroyWindow();
  EXPECT_EQ(t->GetPageAt(2), nullptr);
}

// ---- hostile names typed into the pages ----

TEST_F(ObjectTypePages, HostileMemberNamesTypedIntoThePages) {
  int made = 0;
  for (const HostileName& n : HostileNames()) {
    plat::srv::ClearStatementLog();
    // The number grows only for accepted names. A refused name creates nothing, so the next round
    // can use the same type name again.
    const std::string type = "PAGED_" + std::to_string(made);
    auto* t = dynamic_cast<QvosObjectType*>(host_->New(70, "SYSTEM"));
    ASSERT_NE(t, nullptr);
    // An empty stored form marks a name that has to be refused. The script, the expected rows and
    // the way the sheet ends follow from it.
    const bool refused = n.stored.empty();
    const int r = WithPage(
        t,
        [&](QvosOTGeneralPage& p, ModalTarget& w) {
          w.SetText(IDC_OT_NAME, type);
          // The attribute, the method and the parameter named alike.
          auto& attr = responder()
                           .ExpectSheet(IDD_OA_GENERAL)
                           .SetText(IDC_OA_NAME, n.typed)
                           .Call([](ModalTarget& a) { Choose(a, IDC_OA_TYPE, "DATE"); })
                           .Press(IDOK);
          // A refused OK leaves the attribute's sheet open, so its script needs a cancel after it,
          // and the message needs an answer. Both are queued before the press that opens the
          // sheet, as for the two methods below.
          if (refused) attr.Press(IDCANCEL);
          if (refused) responder().ExpectMessage(1000).Answer(IDOK);
          w.Press(IDC_OT_ADDATTR);
          auto& meth = responder()
                           .ExpectSheet(IDD_OM_GENERAL)
                           .SetText(IDC_OM_NAME, n.typed)
                           .Call([](ModalTarget& m) {
                             Choose(m, IDC_OM_KIND, "FUNCTION");
                             Choose(m, IDC_OM_RET_TYPE, "NUMBER");
                           })
                           .Press(IDOK);
          if (refused) meth.Press(IDCANCEL);
          if (refused) responder().ExpectMessage(1000).Answer(IDOK);
          w.Press(IDC_OT_ADDMETH);
          // A valid method name with the parameter named so.
          auto& param = responder()
                            .ExpectSheet(IDD_OM_GENERAL)
                            .SetText(IDC_OM_NAME, "G")
                            .Call([&](ModalTarget& m) {
                              Choose(m, IDC_OM_KIND, "PROCEDURE");
                              CMmtx& g = PageOf<G>(m).GetGrid();
                              g.plat_Click(G::kName, 0);
                              g.plat_TypeText(G::kName, 0, n.typed.c_str());
                              g.plat_TypeText(G::kType, 0, "DATE");
                            })
                            .Press(IDOK);
          if (refused) param.Press(IDCANCEL);
          if (refused) responder().ExpectMessage(1000).Answer(IDOK);
          w.Press(IDC_OT_ADDMETH);
          EXPECT_EQ(p.GetAttrList().NumRows(), refused ? 0 : 1) << n.typed;
          // Two methods are expected for an accepted name: the one that bears it and G, whose
          // parameter bears it.
          EXPECT_EQ(p.GetMethList().NumRows(), refused ? 0 : 2) << n.typed;
        },
        refused ? IDCANCEL : IDOK);
    if (refused) {
      EXPECT_EQ(r, IDCANCEL) << n.typed;
      EXPECT_TRUE(Actions().empty()) << n.typed;
      continue;
    }
    ++made;
    ASSERT_EQ(r, IDOK) << n.typed;
    EXPECT_EQ(Actions(), V{"ObjectTypeCreate"}) << n.typed;
    auto again = std::make_unique<QvosObjectType>();
    ASSERT_TRUE(again->Init(("SYSTEM." + type).c_str(), &ses_, 0).Succeeded());
    V members;
    for (auto* a : Members<QvosObjectTypeAttr>(again->GetAttrList())) members.push_back(a->GetAttrName().str());
    for (auto* m : Members<QvosObjectTypeMeth>(again->GetMethList())) members.push_back(m->GetMethHeading().str());
    // The stored form must come back from the server in three places: as the attribute's name, in
    // the function's heading and in the parameter list of G.
    EXPECT_EQ(members, (V{n.stored, "MEMBER FUNCTION " + n.stored + " RETURN NUMBER IS ",
                          "MEMBER PROCEDURE G (" + n.stored + " IN DATE)  IS "}))
        << n.typed;
  }
  // Pins the number of accepted names. Without it, names wrongly marked as refused would slip
  // through, since a refused round skips the comparison with the server.
  EXPECT_EQ(made, 6);
}

// Values typed into the parameter grid that no statement may carry: the
// method's sheet or the type's commit refuses them with their message.
TEST_F(ObjectTypePages, HostileGridValuesNeverReachAStatement) {
  // Each case names the stage that refuses it. In the first three the method's sheet accepts the
  // value and the type's commit answers with 6094 or 1000; in the last the method's sheet itself
  // refuses the altered predefined type with 6096.
  const struct {
    const char *owner, *type, *mode;
    UINT sheetMessage, commitMessage;  // 0: none
  } cases[] = {
      {"<none>", "DATE", "IN; DROP TYPE X", 0, 6094},
      {"KYBOPER\" --", "T", "IN  ", 0, 1000},
      {"KYBOPER", "T\"; DROP TYPE X --", "IN  ", 0, 1000},
      {"<none>", "DATE) --", "IN  ", 6096, 0},
  };
  int n = 0;
  for (const auto& c : cases) {
    plat::srv::ClearStatementLog();
    auto* t = dynamic_cast<QvosObjectType*>(host_->New(70, "SYSTEM"));
    ASSERT_NE(t, nullptr);
    const std::string name = "GRID_" + std::to_string(n++);
    auto& sheet = responder().ExpectSheet(IDD_OT_GENERAL);
    sheet.SetText(IDC_OT_NAME, name).Call([&](ModalTarget& w) {
      auto& meth = responder()
                       .ExpectSheet(IDD_OM_GENERAL)
                       .SetText(IDC_OM_NAME, "P")
                       .SetText(IDC_OM_KIND, "PROCEDURE")
                       .Call([&](ModalTarget& m) {
                         CMmtx& g = PageOf<G>(m).GetGrid();
                         g.plat_Click(G::kName, 0);
                         EXPECT_TRUE(g.plat_TypeText(G::kName, 0, "X"));
                         // The owner is typed before the type, because a change of owner empties
                         // the type cell.
                         EXPECT_TRUE(g.plat_TypeText(G::kOwner, 0, c.owner));
                         // The grid takes any text typed into these cells, whether or not its list
                         // offers it. The checks of the sheet and of the commit are therefore what
                         // keeps such values out of statements.
                         EXPECT_TRUE(g.plat_TypeText(G::kType, 0, c.type));
                         EXPECT_TRUE(g.plat_TypeText(G::kMode, 0, c.mode));
                       })
                       .Press(IDOK);
      // A refusal here keeps the method out of the type. The commit that follows then has nothing
      // to object to, and the type's sheet ends with IDOK.
      if (c.sheetMessage) {
        meth.Press(IDCANCEL);
        responder().ExpectMessage(c.sheetMessage).Answer(IDOK);
      }
      w.Press(IDC_OT_ADDMETH);
    });
    sheet.Press(IDOK);
    // A refused commit leaves the type's sheet open after OK, so a cancel follows in the script
    // and the message gets its answer.
    if (c.commitMessage) {
      sheet.Press(IDCANCEL);
      responder().ExpectMessage(c.commitMessage).Answer(IDOK);
    }
    // The sheet is shown directly because its script may need that second press, while WithPage
    // ends a sheet with a single one. ShowSheet runs the queued script, so everything above has to
    // be in place first.
    const int r = host_->ShowSheet(t);
    EXPECT_EQ(r, c.commitMessage ? IDCANCEL : IDOK) << c.type;
    // Only a type without the refused method was created.
    EXPECT_EQ(Actions(), c.commitMessage ? V{} : V{"IncompleteTypeCreate"}) << c.type;
  }
}

}  // namespace
