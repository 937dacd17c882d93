// The storage page bases, the advanced storage page and dialog, the automatic
// storage pages and the table's LOB storage page with its segment dialog,
// driven through the console's schema-manager host on a fresh DEMO server.
#include "qvos/qvosstoragepage.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "plat/admin/qvopropertysheet.h"
#include "plat/console/schemamanager.h"
#include "plat/server/serversession.h"
#include "plat/server/simulator.h"
#include "plat/ui/controls.h"
#include "plat/ui/cwnd.h"
#include "plat/ui/modalresponder.h"
#include "qvos/qvosautocalcpage.h"
#include "qvos/qvosindex.h"
#include "qvos/qvoslobstorage.h"
#include "qvos/qvoslobstoragepage.h"
#include "qvos/qvostable.h"
#include "sheethost.h"

namespace {

using plat::ui::ModalTarget;

// Reads the expected text from the string resources, so the tests compare with what the pages load
// and not with a copy of the wording.
std::string Str(UINT id) {
  CString s;
  s.LoadString(id);
  return s.str();
}

// A storage page of the test's own over the base, counting what it is asked
// to do with the calculation's controls.
class StoragePage : public QvosStoragePage {
 public:
  // The calculation tests pass template 1071, where they type into the rows and growth edits; the
  // default template serves the plain storage tests.
  explicit StoragePage(QvosExtentObj* o, UINT templateId = IDD_STORAGE) : QvosStoragePage(o, templateId) {}
  // Keeps the arguments in order, so {1, 0} means switched on once and then off once, with no
  // repeated calls in between.
  void EnableAutoCalcControls(int enable) override { enables.push_back(enable); }
  std::vector<int> enables;
};

// An advanced page that, as a kind's own page does, fills the PARALLEL
// controls from the object and enables the check box.
class AdvPage : public QvosAdvStoragePage {
 public:
  explicit AdvPage(QvosExtentObj* o) : QvosAdvStoragePage(o) {}
  BOOL OnSetActive() override {
    // The base goes first and may refuse the page; in that case nothing is filled in.
    if (!QvosAdvStoragePage::OnSetActive()) return FALSE;
    QvosExtentObj& o = *GetExtentObj();
    auto check = [&](UINT id, bool on) { CheckDlgButton(int(id), on ? BST_CHECKED : BST_UNCHECKED); };
    // Raised while the controls are filled, so that the page can tell its own writes from the
    // user's. Each raise needs its matching decrement, or later edits would be taken for filling.
    ++filling_;
    check(IDC_AS_PARALLEL, o.GetParallel());
    check(IDC_AS_DEGREE_SET, o.GetDegValue());
    check(IDC_AS_DEGREE_DEFAULT, !o.GetDegValue());
    SetDlgItemText(IDC_AS_DEGREE, o.GetDegree());
    check(IDC_AS_INSTANCES_SET, o.GetInstValue());
    check(IDC_AS_INSTANCES_DEFAULT, !o.GetInstValue());
    SetDlgItemText(IDC_AS_INSTANCES, o.GetInstances());
    --filling_;
    GetDlgItem(IDC_AS_PARALLEL)->EnableWindow(TRUE);
    GetDlgItem(IDC_AS_DEGREE)->EnableWindow(o.GetParallel() && o.GetDegValue());
    return TRUE;
  }
};

// The advanced dialog as a kind that lets FREELISTS be edited opens it.
class FreelistDialog : public QvosStorageAdvancedDlg {
 public:
  FreelistDialog(QvosExtentObj* o) : QvosStorageAdvancedDlg(o, nullptr) {}
  BOOL OnInitDialog() override {
    // The base runs before the two edits are enabled, so its own enabling cannot switch them off
    // again.
    QvosStorageAdvancedDlg::OnInitDialog();
    for (int id : {IDC_ST_FREELISTS, IDC_ST_FLGROUPS}) GetDlgItem(id)->EnableWindow(TRUE);
    return TRUE;
  }
};

using Maker = std::function<QvoPropertyPage*(QvosExtentObj*)>;

// A table or an index whose page set is the test's: `count` pages, each
// built by its maker (a stand-in page where there is none); makers beyond the
// count serve the pages a sheet asks for by number.
template <class Object>
class TestPages : public Object {
 public:
  int GetNumPages() override { return count; }
  // The makers are asked before the range is checked, so with a count of 6 a maker at 7 still
  // answers. An index below the count without a maker gets a plain page on template 9375; anything
  // else gets null. Each call builds a new page.
  QvoPropertyPage* GetPageAt(int index) override {
    auto it = makers.find(index);
    if (it != makers.end()) return it->second(this);
    return index >= 0 && index < count ? new QvoPropertyPage(9375) : nullptr;
  }
  int count = 1;
  std::map<int, Maker> makers;
};
using StorageTable = TestPages<QvosTable>;
using StorageIndex = TestPages<QvosIndex>;

// A table with its own page set, stand-in pages where that set has none yet.
class LobTable : public QvosTable {
 public:
  // Asks the table's real page set first; the plain page only fills a gap within the page count,
  // so a sheet can be built around the page under test.
  QvoPropertyPage* GetPageAt(int index) override {
    if (QvoPropertyPage* p = QvosTable::GetPageAt(index)) return p;
    return index >= 0 && index < GetNumPages() ? new QvoPropertyPage(9375) : nullptr;
  }
};

// The length stays empty for types such as CLOB and LONG, which the tests add without one.
QvosColumn* Column(const char* name, const char* type, const char* length = "") {
  auto* c = new QvosColumn;
  c->SetColumnName(name);
  c->SetDatatype(type);
  c->SetLength(length);
  c->SetNew(1);
  return c;
}

class StoragePages : public SheetHostTest {
 protected:
  void SetUp() override {
    SheetHostTest::SetUp();
    // Must be registered before Open or New, since the host builds its objects through this
    // function. A test that needs another class registers it over this one; with the wrong class
    // the dynamic_cast in Open and New gives null.
    host_->RegisterKind(39, [] { return std::unique_ptr<QvoSessObject>(new StorageTable); });
  }
  StorageTable* Open(const char* name) { return dynamic_cast<StorageTable*>(host_->Open(39, name)); }
  StorageTable* New() {
    auto* t = dynamic_cast<StorageTable*>(host_->New(39, "SYSTEM"));
    if (t) {
      t->SetTableName("STORED");
      t->AddColumn(Column("ID", "NUMBER", "10"));
    }
    return t;
  }
  // Runs the object's sheet; body gets the live sheet; then the sheet is cancelled.
  void WithSheet(QvoSessObject* o, int firstTemplate,
                 const std::function<void(QvoPropertySheet&, ModalTarget&)>& body) {
    // Stays false when the sheet never comes up or the assertion in the script returns early.
    // Without it a test whose body never ran would pass.
    bool ran = false;
    // Queued before ShowSheet, because the sheet is modal and the steps are played while that call
    // is still running.
    responder()
        .ExpectSheet(firstTemplate)
        .Call([&](ModalTarget& m) {
          QvoPropertySheet* sheet = o->GetPropertySheet();
          ASSERT_NE(sheet, nullptr);
          body(*sheet, m);
          ran = true;
        })
        .Press(IDCANCEL);
    // Cancelling the sheet does not take back what the body changed in the object: the tests go on
    // to commit those values.
    host_->ShowSheet(o);
    EXPECT_TRUE(ran);
  }
  template <class P>
  static P& Page(QvoPropertySheet& sheet, int index) {
    auto* p = dynamic_cast<P*>(sheet.GetPage(index));
    // A reference must be returned, and the fatal gtest assertions work only in functions
    // returning void, so a wrong page ends the test by an exception.
    if (!p) throw std::runtime_error("no such page at " + std::to_string(index));
    return *p;
  }
};

// ---- storage page ----

TEST_F(StoragePages, TheStoragePageEnablesByObjectAndRelease) {
  struct Case {
    bool existing;
    int release;
    int maxExtValueYN;
  } cases[] = {{true, 6, 1}, {false, 6, 1}, {false, 6, 0}, {false, 4, 0}, {true, 4, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.existing) + " release " + std::to_string(c.release));
    // Set before the object is opened or created, so that the page meets the intended release from
    // the start.
    plat::srv::sim::SetReleaseCode("DEMO", c.release);
    StorageTable* t = c.existing ? Open("SALES.ORDERS") : New();
    ASSERT_NE(t, nullptr);
    if (!c.existing) {
      // The NoUpd setters prepare the values without marking the table as modified; the check at
      // the end of the body relies on that.
      t->SetIniExtentNoUpd("64", QVOS_MEGABYTES);
      t->SetMaxExtentsNoUpd("300");
      t->SetMaxExtValueYNNoUpd(c.maxExtValueYN);
    }
    t->makers[0] = [](QvosExtentObj* o) { return new StoragePage(o); };
    WithSheet(t, IDD_STORAGE, [&](QvoPropertySheet& sheet, ModalTarget& m) {
      StoragePage& p = Page<StoragePage>(sheet, 0);
      // INITIAL, MINEXTENTS and INITRANS can be given only while the table is being created, so
      // the labels and edits go dim together for an existing one.
      for (int id : {IDC_ST_INITIAL, IDC_ST_INITIAL_LABEL, IDC_ST_MINEXTENTS, IDC_ST_MINEXTENTS_LABEL, IDC_ST_INITRANS,
                     IDC_ST_INITRANS_LABEL})
        EXPECT_EQ(Enabled(p, id), !c.existing) << id;
      for (int id : {IDC_ST_FREELISTS, IDC_ST_FREELISTS_LABEL, IDC_ST_FLGROUPS, IDC_ST_FLGROUPS_LABEL})
        EXPECT_FALSE(Enabled(p, id)) << id;
      for (int id : {IDC_ST_NEXT, IDC_ST_PCTINCREASE, IDC_ST_MAXTRANS, IDC_ST_PCTFREE, IDC_ST_PCTUSED})
        EXPECT_TRUE(Enabled(p, id)) << id;
      // Below code 5 there is no choice between a value and UNLIMITED. The two buttons are dimmed
      // but still show which one applies.
      EXPECT_EQ(Enabled(p, IDC_ST_UNLIMITED), c.release >= 5);
      EXPECT_EQ(Enabled(p, IDC_ST_MAXVALUE), c.release >= 5);
      EXPECT_EQ(m.GetCheck(IDC_ST_MAXVALUE), c.maxExtValueYN ? BST_CHECKED : BST_UNCHECKED);
      EXPECT_EQ(m.GetCheck(IDC_ST_UNLIMITED), c.maxExtValueYN ? BST_UNCHECKED : BST_CHECKED);
      EXPECT_EQ(Enabled(p, IDC_ST_MAXEXTENTS), c.maxExtValueYN != 0);
      for (int id : {IDC_ST_AUTOMATIC, IDC_ST_MANUAL, IDC_ST_NOTE}) EXPECT_FALSE(Visible(p, id)) << id;
      EXPECT_EQ(m.GetCheck(IDC_ST_MANUAL), BST_CHECKED);
      if (c.existing) {
        // Loaded in kilobytes.
        EXPECT_EQ(m.GetText(IDC_ST_INITIAL), "10");
        EXPECT_EQ(m.GetText(IDC_ST_MAXEXTENTS), "121");
        EXPECT_EQ(m.GetText(IDC_ST_PCTFREE), "10");
        EXPECT_EQ(m.GetText(IDC_ST_MAXTRANS), "255");
        EXPECT_EQ(p.GetIniUnitGroup().GetSelection(), 0);
      } else {
        EXPECT_EQ(m.GetText(IDC_ST_INITIAL), "64");
        // The 64 was stored with megabytes, so the second button is selected and the number is not
        // converted to kilobytes.
        EXPECT_EQ(p.GetIniUnitGroup().GetSelection(), 1);  // the unit the value is held in
        // With UNLIMITED the edit is blank although the object still holds 300.
        EXPECT_EQ(m.GetText(IDC_ST_MAXEXTENTS), c.maxExtValueYN ? "300" : "");
      }
      EXPECT_EQ(p.GetNextUnitGroup().GetSelection(), 0);
      EXPECT_FALSE(t->IsModified());  // filling the page changes nothing
    });
    // Closed here so that the next case starts with an object of its own under another release.
    host_->Close(t);
  }
}

TEST_F(StoragePages, EditsOfAnExistingTableReachItsAlter) {
  StorageTable* t = Open("SALES.ORDERS");
  ASSERT_NE(t, nullptr);
  t->makers[0] = [](QvosExtentObj* o) { return new StoragePage(o); };
  const std::string alter = "ALTER TABLE \"SALES\".\"ORDERS\"";
  WithSheet(t, IDD_STORAGE, [&](QvoPropertySheet& sheet, ModalTarget& m) {
    StoragePage& p = Page<StoragePage>(sheet, 0);
    // The page writes each edit to the object at once, without waiting for OK, so the statement
    // can be read while the sheet is still open.
    m.SetText(IDC_ST_NEXT, "20");
    EXPECT_EQ(t->GetNextExtent(), "20");
    EXPECT_EQ(t->GetSQLText(), alter + " STORAGE ( NEXT 20K)");
    p.GetNextUnitGroup().SetSelection(1);
    // SetSelection only moves the button here; the test sends the change notice itself so that the
    // page takes over the unit.
    p.OnCommand(MAKEWPARAM(IDC_ST_NEXT_UNIT, WORD(QVXC_RB_CHANGED)), 0);
    EXPECT_EQ(t->NextUnit(), QVOS_MEGABYTES);
    EXPECT_EQ(t->GetSQLText(), alter + " STORAGE ( NEXT 20M)");
    // UNLIMITED empties the edit and keeps the stored number; the value shows it again.
    m.Press(IDC_ST_UNLIMITED);
    EXPECT_EQ(m.GetText(IDC_ST_MAXEXTENTS), "");
    EXPECT_FALSE(Enabled(p, IDC_ST_MAXEXTENTS));
    EXPECT_EQ(t->GetMaxExtents(), "121");
    EXPECT_EQ(t->GetMaxExtValueYN(), 0);
    EXPECT_EQ(t->GetSQLText(), alter + " STORAGE ( NEXT 20M MAXEXTENTS UNLIMITED)");
    // The number comes back from the object, which kept 121 all along. It equals the loaded value,
    // so MAXEXTENTS drops out of the statement again.
    m.Press(IDC_ST_MAXVALUE);
    EXPECT_EQ(m.GetText(IDC_ST_MAXEXTENTS), "121");
    EXPECT_TRUE(Enabled(p, IDC_ST_MAXEXTENTS));
    EXPECT_EQ(t->GetSQLText(), alter + " STORAGE ( NEXT 20M)");
    m.SetText(IDC_ST_PCTFREE, "15");
    m.SetText(IDC_ST_MAXTRANS, "100");
    m.SetText(IDC_ST_PCTINCREASE, "5");
    EXPECT_EQ(t->GetSQLText(), alter + " PCTFREE 15 MAXTRANS 100 STORAGE ( NEXT 20M PCTINCREASE 5)");
    // Back to the loaded texts: nothing left to alter.
    for (auto [id, v] :
         {std::pair{IDC_ST_PCTFREE, "10"}, {IDC_ST_MAXTRANS, "255"}, {IDC_ST_PCTINCREASE, "0"}, {IDC_ST_NEXT, "10"}}) {
      m.SetText(id, v);
    }
    // The number is 10 again, but the unit is still megabytes, and 10M differs from the loaded
    // 10K. Only with the unit back as well is the table unmodified.
    p.GetNextUnitGroup().SetSelection(0);
    p.OnCommand(MAKEWPARAM(IDC_ST_NEXT_UNIT, WORD(QVXC_RB_CHANGED)), 0);
    EXPECT_FALSE(t->IsModified());
    EXPECT_EQ(t->GetSQLText(), "");
  });
}

TEST_F(StoragePages, BadStorageValuesAreRefusedAndNothingRuns) {
  struct Case {
    int control;
    const char* text;
    UINT message;  // 0: accepted
  } cases[] = {
      {IDC_ST_INITIAL, "10K", 3460},   {IDC_ST_INITIAL, "1,000", 3460},
      {IDC_ST_INITIAL, "-5", 3460},    {IDC_ST_INITIAL, "99999999999", 3460},
      {IDC_ST_INITIAL, "1 0", 3460},   {IDC_ST_NEXT, "+5", 3461},
      {IDC_ST_NEXT, "1.5", 3461},      {IDC_ST_PCTFREE, "ten", 3465},
      {IDC_ST_MAXTRANS, "10 M", 3468}, {IDC_ST_MAXEXTENTS, "5;DROP", 3464},
      {IDC_ST_INITIAL, " 12 ", 0},     {IDC_ST_PCTFREE, "30", 0},
  };
  int n = 0;
  // The bad texts cover a unit, separators, signs, an inner blank, a number too large and words. "
  // 12 " is accepted and written as INITIAL 12K, with the blanks around it cut.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    StorageTable* t = New();
    ASSERT_NE(t, nullptr);
    // A name of its own for each pass, because the accepted cases really run their statement on
    // the simulated server and a second table of the same name could clash.
    t->SetTableName(("STORED" + std::to_string(++n)).c_str());
    t->makers[0] = [](QvosExtentObj* o) { return new StoragePage(o); };
    WithSheet(t, IDD_STORAGE, [&](QvoPropertySheet&, ModalTarget& m) { m.SetText(c.control, c.text); });
    // Emptied just before Commit, so the log holds what Commit sent and nothing from opening the
    // table or its sheet.
    plat::srv::ClearStatementLog();
    const QvoResult r = t->Commit();
    if (c.message) {
      EXPECT_TRUE(r.Failed());
      EXPECT_EQ(r.GetMessageNumber(), c.message);
      // In place of a statement the text is message 1200. The refused value is caught before
      // anything is sent, so the log stays empty.
      EXPECT_EQ(t->GetSQLText(), Msg(1200, "QVX"));  // no statement was built
      EXPECT_EQ(Statements(), V{});
    } else {
      EXPECT_TRUE(r.Succeeded()) << r.GetErrorText().str();
      ASSERT_EQ(Statements().size(), 1u);
      EXPECT_NE(Statements()[0].find(c.control == IDC_ST_INITIAL ? " STORAGE ( INITIAL 12K)" : " PCTFREE 30"),
                std::string::npos)
          << Statements()[0];
    }
    host_->Close(t);
  }
}

TEST_F(StoragePages, CalculationInputsOfANewAndAnExistingObject) {
  StorageTable* n = New();
  ASSERT_NE(n, nullptr);
  n->makers[0] = [](QvosExtentObj* o) { return new StoragePage(o, 1071); };
  WithSheet(n, 1071, [&](QvoPropertySheet& sheet, ModalTarget& m) {
    StoragePage& p = Page<StoragePage>(sheet, 0);
    // A new object: the initial rows drive the calculation.
    m.SetText(IDC_ST_ROWS, "1000");
    EXPECT_EQ(n->GetIniNoRows(), "1000");
    EXPECT_EQ(n->m_calcInputsChanged, 1);
    EXPECT_EQ(n->m_initialRowsChanged, 1);
    m.SetText(IDC_ST_GROWTH, "50");
    EXPECT_EQ(n->GetNextNoRows(), "50");
    EXPECT_EQ(n->m_growthChanged, 1);
    m.SetText(IDC_ST_ROWS, "");
    // The growth of 50 is still there, but without a row count a new object has nothing to
    // calculate from.
    EXPECT_EQ(n->m_calcInputsChanged, 0);
    // Three edits, two calls: typing the growth while the calculation was already on did not
    // switch the controls again.
    EXPECT_EQ(p.enables, (std::vector<int>{1, 0}));
  });
  StorageTable* e = Open("SALES.ORDERS");
  ASSERT_NE(e, nullptr);
  e->makers[0] = [](QvosExtentObj* o) { return new StoragePage(o, 1071); };
  WithSheet(e, 1071, [&](QvoPropertySheet& sheet, ModalTarget& m) {
    StoragePage& p = Page<StoragePage>(sheet, 0);
    // An existing object: only the growth counts, NEXT being all that can change.
    m.SetText(IDC_ST_GROWTH, "500");
    // For an existing object the growth alone raises the flag, with no row count given. For a new
    // one the rows decide.
    EXPECT_EQ(e->m_calcInputsChanged, 1);
    m.SetText(IDC_ST_GROWTH, "");
    EXPECT_EQ(e->m_calcInputsChanged, 0);
    EXPECT_EQ(p.enables, (std::vector<int>{1, 0}));
  });
}

// ---- advanced storage page and dialog ----

TEST_F(StoragePages, TheAdvancedPageResetsParallel) {
  plat::srv::sim::SetParameter("DEMO", "parallel_max_servers", "8");  // parallel query, not parallel server
  StorageTable* t = New();
  ASSERT_NE(t, nullptr);
  t->SetParallel(1);
  t->SetDegValue(1);
  t->SetDegree("4");
  t->SetInstValue(1);
  t->SetInstances("2");
  t->makers[0] = [](QvosExtentObj* o) { return new AdvPage(o); };
  WithSheet(t, IDD_ADV_STORAGE, [&](QvoPropertySheet& sheet, ModalTarget& m) {
    AdvPage& p = Page<AdvPage>(sheet, 0);
    EXPECT_EQ(m.GetCheck(IDC_AS_PARALLEL), BST_CHECKED);
    EXPECT_EQ(m.GetText(IDC_AS_DEGREE), "4");
    m.Press(IDC_AS_PARALLEL);  // off
    // Switching PARALLEL off clears the values in the object and the controls alike, so the 4 and
    // the 2 are gone and do not return when it is switched on again.
    EXPECT_EQ(t->GetParallel(), 0);
    EXPECT_EQ(t->GetDegValue(), 0);
    EXPECT_EQ(t->GetDegree(), "");
    EXPECT_EQ(t->GetInstValue(), 0);
    EXPECT_EQ(t->GetInstances(), "");
    EXPECT_EQ(m.GetText(IDC_AS_DEGREE), "");
    EXPECT_EQ(m.GetText(IDC_AS_INSTANCES), "");
    EXPECT_EQ(m.GetCheck(IDC_AS_DEGREE_DEFAULT), BST_CHECKED);
    EXPECT_EQ(m.GetCheck(IDC_AS_DEGREE_SET), BST_UNCHECKED);
    EXPECT_EQ(m.GetCheck(IDC_AS_INSTANCES_DEFAULT), BST_CHECKED);
    EXPECT_EQ(m.GetCheck(IDC_AS_INSTANCES_SET), BST_UNCHECKED);
    // Walks the control numbers from the first label to the last edit, which works as long as they
    // are consecutive. The PARALLEL box lies within the range and is skipped, since it must stay
    // usable.
    for (int id = IDC_AS_DEGREE_LABEL; id <= IDC_AS_INSTANCES; ++id)
      if (id != IDC_AS_PARALLEL) {
        EXPECT_FALSE(Enabled(p, id)) << id;
      }
    // On again: the choices the server's options allow, the edits still at their defaults.
    m.Press(IDC_AS_PARALLEL);
    EXPECT_EQ(t->GetParallel(), 1);
    // The server's options decide which choices open. DEGREE goes with parallel query and
    // INSTANCES with parallel server.
    const bool q = t->GetParallelQueryYN() != 0, s = t->GetParallelServerYN() != 0;
    EXPECT_EQ(Enabled(p, IDC_AS_DEGREE_SET), q);
    EXPECT_EQ(Enabled(p, IDC_AS_DEGREE_DEFAULT), q);
    EXPECT_EQ(Enabled(p, IDC_AS_INSTANCES_SET), s);
    EXPECT_FALSE(Enabled(p, IDC_AS_DEGREE));
    EXPECT_FALSE(Enabled(p, IDC_AS_INSTANCES));
    // Pins both options down. The comparisons above would hold for any pair of values, and the
    // steps below need DEGREE to be selectable.
    ASSERT_TRUE(q);
    EXPECT_FALSE(s);
    {
      m.Press(IDC_AS_DEGREE_SET);
      EXPECT_TRUE(Enabled(p, IDC_AS_DEGREE));
      m.SetText(IDC_AS_DEGREE, "8");
      EXPECT_EQ(t->GetDegree(), "8");
      EXPECT_EQ(t->GetDegValue(), 1);
      m.SetText(IDC_AS_DEGREE, "8 x");  // refused, no statement built from it
      EXPECT_EQ(t->GetSQLText(), Msg(1200, "QVX"));
    }
  });
}

TEST_F(StoragePages, TheAdvancedDialogWritesOnlyWhatChanged) {
  TestExtent o;
  o.SetCreating(TRUE);
  // The NoUpd setters keep the update counter at 0, so the exact counts below measure the dialog
  // alone.
  o.SetFreelistsNoUpd("1");
  o.SetFreelistGroupsNoUpd("1");
  o.SetPctFreeNoUpd("10");
  o.SetIniTransNoUpd("2");
  {
    FreelistDialog d(&o);
    // The script has to be queued before DoModal, which does not return until a button closes the
    // dialog.
    responder()
        .ExpectDialog(IDD_STORAGE_ADVANCED)
        .Call([&](ModalTarget& m) {
          EXPECT_EQ(m.GetText(IDC_ST_FREELISTS), "1");
          EXPECT_EQ(m.GetText(IDC_ST_INITRANS), "2");
          m.SetText(IDC_ST_FREELISTS, "4");
          EXPECT_EQ(o.GetFreelists(), "1");  // nothing reaches the object before OK
        })
        .Press(IDOK);
    EXPECT_EQ(d.DoModal(), IDOK);
  }
  EXPECT_EQ(o.GetFreelists(), "4");
  EXPECT_EQ(o.GetFreelistGroups(), "1");
  EXPECT_EQ(o.updates, 1);  // one setter ran
  {
    FreelistDialog d(&o);
    responder()
        .ExpectDialog(IDD_STORAGE_ADVANCED)
        .SetText(IDC_ST_FLGROUPS, "3")
        .SetText(IDC_ST_PCTFREE, "20")
        .Press(IDOK);
    EXPECT_EQ(d.DoModal(), IDOK);
  }
  EXPECT_EQ(o.GetFreelists(), "4");
  EXPECT_EQ(o.GetFreelistGroups(), "3");
  EXPECT_EQ(o.GetPctFree(), "20");
  // One update from the first dialog and two from this one, for FREELIST GROUPS and PCTFREE. The
  // untouched edits call no setter, even though OK was pressed.
  EXPECT_EQ(o.updates, 3);
  {
    QvosStorageAdvancedDlg d(&o, nullptr);
    responder().ExpectDialog(IDD_STORAGE_ADVANCED).SetText(IDC_ST_MAXTRANS, "99").Press(IDCANCEL);
    EXPECT_EQ(d.DoModal(), IDCANCEL);
  }
  // The 99 lived only in the dialog's edit. Cancel drops it and the object still has no MAXTRANS.
  EXPECT_EQ(o.GetMaxTrans(), "");
  EXPECT_EQ(o.updates, 3);
  // The base dialog of an existing object: INITRANS, FREELISTS and FREELIST GROUPS stay as they are.
  TestExtent loaded;
  ASSERT_TRUE(loaded.Init("SALES.ORDERS", &ses_, 0).Succeeded());
  QvosStorageAdvancedDlg d(&loaded, nullptr);
  responder()
      .ExpectDialog(IDD_STORAGE_ADVANCED)
      .Call([&](ModalTarget& m) {
        EXPECT_EQ(m.GetText(IDC_ST_INITRANS), "1");
        EXPECT_EQ(m.GetText(IDC_ST_PCTUSED), "40");
        for (int id : {IDC_ST_INITRANS, IDC_ST_FREELISTS, IDC_ST_FLGROUPS}) EXPECT_FALSE(Enabled(d, id)) << id;
        for (int id : {IDC_ST_PCTFREE, IDC_ST_PCTUSED, IDC_ST_MAXTRANS}) EXPECT_TRUE(Enabled(d, id)) << id;
      })
      .Press(IDOK);
  EXPECT_EQ(d.DoModal(), IDOK);
  // OK without an edit must leave a loaded object as it was, or just looking at the dialog would
  // produce an ALTER.
  EXPECT_FALSE(loaded.IsStorageModified());
  EXPECT_EQ(loaded.updates, 0);
}

// ---- automatic storage pages ----

TEST_F(StoragePages, TheTableCalculationPageSetsMonthAndFollowsItsButtons) {
  StorageTable* t = New();
  ASSERT_NE(t, nullptr);
  // Starts from a unit other than month, so that the reset done by the page can be seen.
  t->SetTimeUnit("year");
  t->SetAutoCalc(1);
  // Six pages, the automatic one at index 5. The manual page has number 7, outside the count, and
  // appears only when the sheet asks for it.
  t->count = 6;
  t->makers[5] = [](QvosExtentObj* o) { return new QvosAutoTablePage(static_cast<QvosTable*>(o)); };
  t->makers[7] = [](QvosExtentObj* o) { return new StoragePage(o); };
  WithSheet(t, 9375, [&](QvoPropertySheet& sheet, ModalTarget& m) {
    ASSERT_TRUE(m.SelectPage(5));
    auto& p = Page<QvosAutoTablePage>(sheet, 5);
    EXPECT_EQ(t->GetTimeUnit(), "month");
    EXPECT_EQ(t->GetTimeUnitPrev(), "month");
    auto* units = static_cast<CComboBox*>(p.GetDlgItem(IDC_ST_TIMEUNIT));
    V listed;
    for (int i = 0; i < units->GetCount(); ++i) {
      CString s;
      units->GetLBText(i, s);
      listed.push_back(s.str());
    }
    EXPECT_EQ(listed, (V{"day", "week", "month", "year"}));
    // Index 2 is month, the unit the page has just put in place of year.
    EXPECT_EQ(units->GetCurSel(), 2);
    EXPECT_EQ(m.GetCheck(IDC_ST_AUTOMATIC), BST_CHECKED);
    EXPECT_TRUE(Visible(p, IDC_ST_AUTOMATIC));
    EXPECT_TRUE(Enabled(p, IDC_ST_ROWS));  // a new table
    EXPECT_EQ(m.GetText(IDC_ST_NOTE), "");
    for (int id : {IDC_ST_PCTFREE_EST, IDC_ST_PCTFREE_HIGH, IDC_ST_PCTUSED_EST, IDC_ST_PCTUSED_HIGH})
      EXPECT_EQ(m.GetCheck(id), BST_CHECKED) << id;
    // The steps build on each other. LOW gives a PCTFREE of 5; EST gives 20 because the HIGH box
    // is still checked from the start, and pressing HIGH clears it, leaving 10. For PCTUSED, FIXED
    // and EST both give 60, and clearing HIGH gives 40.
    struct Step {
      int press;
      const char* pctFree;
      const char* pctUsed;
    } steps[] = {{IDC_ST_PCTFREE_LOW, "5", "60"},   {IDC_ST_PCTFREE_EST, "20", "60"},
                 {IDC_ST_PCTFREE_HIGH, "10", "60"}, {IDC_ST_PCTUSED_FIXED, "10", "60"},
                 {IDC_ST_PCTUSED_EST, "10", "60"},  {IDC_ST_PCTUSED_HIGH, "10", "40"}};
    for (const Step& s : steps) {
      m.Press(s.press);
      EXPECT_EQ(t->GetEstimatedPctFree(), s.pctFree) << s.press;
      EXPECT_EQ(t->GetEstimatedPctUsed(), s.pctUsed) << s.press;
    }
    // HIGH refines the estimate, so it is dimmed as soon as the low or fixed choice takes the
    // estimate's place.
    m.Press(IDC_ST_PCTFREE_LOW);
    EXPECT_FALSE(Enabled(p, IDC_ST_PCTFREE_HIGH));
    m.Press(IDC_ST_PCTUSED_FIXED);
    EXPECT_FALSE(Enabled(p, IDC_ST_PCTUSED_HIGH));
    // Choosing percentages does not start a calculation; the rows typed next do.
    EXPECT_EQ(t->m_calcInputsChanged, 0);
    // Rows typed: the calculated storage reaches the preview.
    m.SetText(IDC_ST_ROWS, "1000");
    EXPECT_EQ(t->m_calcInputsChanged, 1);
    // PCTFREE 5 and PCTUSED 60 are the choices made just above. The search stops before the size,
    // so the test does not depend on the calculated number.
    EXPECT_NE(t->GetSQLText().str().find(" PCTFREE 5 PCTUSED 60 INITRANS 2 STORAGE ( INITIAL "), std::string::npos)
        << t->GetSQLText().str();
    m.Select(IDC_ST_TIMEUNIT, 0);
    EXPECT_EQ(t->GetTimeUnit(), "day");
    // The unit used before is kept beside the new one, and the flag tells that they differ.
    EXPECT_EQ(t->GetTimeUnitPrev(), "month");
    EXPECT_EQ(t->m_timeUnitChanged, 1);
    // Manual storage: the last page becomes page 7 of the set (a new table on release 8), shown at index 5.
    m.Press(IDC_ST_MANUAL);
    EXPECT_EQ(t->GetAutoCalc(), 0);
    // The manual page replaces the automatic one, so the count stays at 6 although the page's own
    // number is 7.
    EXPECT_EQ(sheet.GetPageCount(), 6);
    EXPECT_NE(dynamic_cast<StoragePage*>(sheet.GetPage(5)), nullptr);
    EXPECT_EQ(sheet.GetActiveIndex(), 5);
    EXPECT_EQ(m.ActiveTemplate(), IDD_STORAGE);
    // And automatic storage again, as a storage page offers it.
    t->SetAutoCalc(1);
    ASSERT_TRUE(sheet.ReplaceLastPage(5));
    ASSERT_TRUE(m.SelectPage(5));
    EXPECT_EQ(m.ActiveTemplate(), IDD_AUTO_TABLE);
    // The page is built anew, but the row count lives in the object and therefore comes back.
    EXPECT_EQ(m.GetText(IDC_ST_ROWS), "1000");
  });
}

TEST_F(StoragePages, InvalidEntriesSendTheCalculationPageBackToManualStorage) {
  // count is the size of the page set, manual the number of the page that takes over, and active
  // the index where it appears. For the new table page 7 shows at index 5; for the existing one
  // page 6 shows at index 4.
  struct Case {
    bool existing;
    int count, manual, active;
  } cases[] = {{false, 6, 7, 5}, {true, 5, 6, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.existing ? "existing" : "new");
    StorageTable* t = c.existing ? Open("SALES.ORDERS") : New();  // ORDERS has LOB columns
    ASSERT_NE(t, nullptr);
    // The LONG column does for the new table what the LOB columns do for ORDERS: it makes the
    // automatic page refuse.
    if (!c.existing) t->AddColumn(Column("REMARK", "LONG"));
    t->SetAutoCalc(1);
    t->count = c.count;
    t->makers[c.count - 1] = [](QvosExtentObj* o) { return new QvosAutoTablePage(static_cast<QvosTable*>(o)); };
    t->makers[c.manual] = [](QvosExtentObj* o) { return new StoragePage(o); };
    WithSheet(t, 9375, [&](QvoPropertySheet& sheet, ModalTarget& m) {
      // Queued inside the body because the message box comes up while SelectPage is still running.
      // Its text is two messages joined together.
      responder()
          .ExpectMessage(3471)
          .Call([](ModalTarget& box) { EXPECT_EQ(box.GetText(0), Msg(3471) + Msg(3472)); })
          .Answer(IDOK);
      // Returns false because the automatic page does not become active. By then the sheet has
      // already put the manual page in its place.
      EXPECT_FALSE(m.SelectPage(c.count - 1));
      // Nothing left in the queue shows that the message really appeared; otherwise its step would
      // still be waiting.
      EXPECT_EQ(responder().Pending(), 0u);
      EXPECT_EQ(t->GetAutoCalc(), 0);
      EXPECT_EQ(sheet.GetPageCount(), c.count);
      EXPECT_NE(dynamic_cast<StoragePage*>(sheet.GetPage(c.count - 1)), nullptr);
      EXPECT_EQ(sheet.GetActiveIndex(), c.active);
      EXPECT_EQ(m.ActiveTemplate(), IDD_STORAGE);
    });
    host_->Close(t);
  }
}

TEST_F(StoragePages, ATableInAClusterShowsTheNoteAndNoChoice) {
  StorageTable* t = New();
  ASSERT_NE(t, nullptr);
  // Set before the sheet opens, so the page already finds the cluster when it is first shown.
  t->SetCluster("CUSTOMER_CLU");
  t->count = 2;
  t->makers[1] = [](QvosExtentObj* o) { return new QvosAutoTablePage(static_cast<QvosTable*>(o)); };
  WithSheet(t, 9375, [&](QvoPropertySheet& sheet, ModalTarget& m) {
    ASSERT_TRUE(m.SelectPage(1));
    auto& p = Page<QvosAutoTablePage>(sheet, 1);
    EXPECT_EQ(m.GetText(IDC_ST_NOTE), Str(42653));
    EXPECT_FALSE(Visible(p, IDC_ST_AUTOMATIC));
    EXPECT_FALSE(Visible(p, IDC_ST_MANUAL));
    // The calculation controls are dimmed but not hidden, unlike the two buttons that choose
    // between automatic and manual.
    for (int id : {IDC_ST_ROWS_LABEL, IDC_ST_ROWS, IDC_ST_GROWTH, IDC_ST_TIMEUNIT, IDC_ST_PCTFREE_EST,
                   IDC_ST_PCTFREE_HIGH, IDC_ST_PCTFREE_LOW, IDC_ST_PCTUSED_EST, IDC_ST_PCTUSED_HIGH,
                   IDC_ST_PCTUSED_FIXED, IDC_ST_CALC_LABEL1, IDC_ST_CALC_LABEL5})
      EXPECT_FALSE(Enabled(p, id)) << id;
  });
}

TEST_F(StoragePages, TheIndexCalculationPageNamesTheIndexedTable) {
  host_->RegisterKind(41, [] { return std::unique_ptr<QvoSessObject>(new StorageIndex); });
  auto* ix = dynamic_cast<StorageIndex*>(host_->Open(41, "SALES.ORDERS_PK"));
  ASSERT_NE(ix, nullptr);
  // Three pages, the automatic one at index 2. The manual page is number 4 and is reached only by
  // replacement.
  ix->count = 3;
  ix->makers[2] = [](QvosExtentObj* o) { return new QvosAutoIndexPage(o); };
  ix->makers[4] = [](QvosExtentObj* o) { return new StoragePage(o); };
  WithSheet(ix, 9375, [&](QvoPropertySheet& sheet, ModalTarget& m) {
    ASSERT_TRUE(m.SelectPage(2));
    auto& p = Page<QvosAutoIndexPage>(sheet, 2);
    // Both labels are a resource text followed by the table's full name. The index was opened as
    // ORDERS_PK, so the name shown is that of its table.
    EXPECT_EQ(m.GetText(IDC_AI_TABLETEXT1), Str(42651) + "SALES.ORDERS");
    EXPECT_EQ(m.GetText(IDC_AI_TABLETEXT2), Str(42652) + "SALES.ORDERS");
    EXPECT_FALSE(Enabled(p, IDC_ST_ROWS));  // an existing index
    EXPECT_EQ(ix->GetTimeUnit(), "month");
    EXPECT_EQ(m.GetCheck(IDC_AI_PCTFREE_EST), BST_CHECKED);
    m.Press(IDC_AI_PCTFREE_LOW);
    // The figures of an index differ from those of a table: LOW gives 5, EST gives 40, and
    // pressing HIGH after that brings it back to 5.
    EXPECT_EQ(ix->GetEstimatedPctFree(), "5");
    EXPECT_FALSE(Enabled(p, IDC_AI_PCTFREE_HIGH));
    EXPECT_EQ(m.GetCheck(IDC_AI_PCTFREE_EST), BST_UNCHECKED);
    m.Press(IDC_AI_PCTFREE_EST);
    EXPECT_EQ(ix->GetEstimatedPctFree(), "40");
    EXPECT_TRUE(Enabled(p, IDC_AI_PCTFREE_HIGH));
    m.Press(IDC_AI_PCTFREE_HIGH);
    EXPECT_EQ(ix->GetEstimatedPctFree(), "5");
    // Manual storage of an existing index: page 4 of the set, shown at index 2.
    m.Press(IDC_ST_MANUAL);
    EXPECT_EQ(sheet.GetActiveIndex(), 2);
    EXPECT_EQ(m.ActiveTemplate(), IDD_STORAGE);
    EXPECT_EQ(ix->GetAutoCalc(), 0);
  });
}

// ---- LOB storage pages ----

bool ReadOnly(CWnd& page, int id) {
  // Looks at the Qt widget behind the control, because read-only and disabled are different
  // states. The number must belong to a control of the page; one that is not a line edit counts as
  // not read-only.
  auto* e = qobject_cast<QLineEdit*>(static_cast<QWidget*>(page.GetDlgItem(id)->m_hWnd));
  return e && e->isReadOnly();
}

TEST_F(StoragePages, AnExistingTablesLobPageAltersItsLobs) {
  // Takes the place of the class registered in SetUp, so that the table's own page set, with its
  // LOB page, is used.
  host_->RegisterKind(39, [] { return std::unique_ptr<QvoSessObject>(new LobTable); });
  auto* t = dynamic_cast<LobTable*>(host_->Open(39, "SALES.ORDERS"));
  ASSERT_NE(t, nullptr);
  // Set before the pages are counted; the LOB page is then the last of the six.
  t->SetAdvMode(TRUE);
  ASSERT_EQ(t->GetNumPages(), 6);
  WithSheet(t, 9515, [&](QvoPropertySheet& sheet, ModalTarget& m) {
    ASSERT_TRUE(m.SelectPage(5));
    EXPECT_EQ(m.ActiveTemplate(), IDD_LOB_STORAGE_EXISTING);
    auto& p = Page<QvosTBLobStoragePage>(sheet, 5);
    // Begin at -1, a value outside the expected range, so the checks show that GetRange really
    // filled them.
    int lower = -1, upper = -1;
    p.GetChunkSpin().GetRange(lower, upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 32767);
    p.GetPctVersionSpin().GetRange(lower, upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 32767);
    auto* paths = static_cast<CComboBox*>(p.GetDlgItem(IDC_LOB_PATHS));
    ASSERT_EQ(paths->GetCount(), 2);
    EXPECT_EQ(m.GetText(IDC_LOB_PATHS), "NOTES");
    EXPECT_EQ(m.GetCheck(IDC_LOB_COLUMNS), BST_CHECKED);
    EXPECT_FALSE(Enabled(p, IDC_LOB_ATTRIBUTES));
    EXPECT_TRUE(Enabled(p, IDC_LOB_PATHS));
    // An existing LOB keeps its CHUNK, tablespace and storage in row.
    EXPECT_TRUE(ReadOnly(p, IDC_LOB_CHUNK));
    EXPECT_FALSE(Enabled(p, IDC_LOB_TABLESPACE));
    EXPECT_FALSE(Enabled(p, IDC_LOB_INROW));
    EXPECT_EQ(m.GetText(IDC_LOB_CHUNK), "2048");
    EXPECT_EQ(m.GetText(IDC_LOB_PCTVERSION), "10");
    EXPECT_EQ(m.GetText(IDC_LOB_TABLESPACE), "USERS");
    EXPECT_FALSE(t->IsModified());
    m.SetText(IDC_LOB_PCTVERSION, "20");
    EXPECT_EQ(t->GetSQLText(), "ALTER TABLE \"SALES\".\"ORDERS\" MODIFY LOB (\"NOTES\" ) ( PCTVERSION 20 )");
    // SCAN is cached, so LOGGING cannot be chosen until NOCACHE is.
    m.Select(IDC_LOB_PATHS, 1);
    EXPECT_EQ(m.GetText(IDC_LOB_CHUNK), "8192");
    // This is SCAN's own loaded value and not the 20 just typed for NOTES. The statement further
    // down has no PCTVERSION for SCAN, which confirms it.
    EXPECT_EQ(m.GetText(IDC_LOB_PCTVERSION), "20");
    EXPECT_EQ(m.GetCheck(IDC_LOB_CACHE), BST_CHECKED);
    EXPECT_EQ(m.GetCheck(IDC_LOB_INROW), BST_UNCHECKED);
    EXPECT_FALSE(Enabled(p, IDC_LOB_LOGGING));
    m.Press(IDC_LOB_NOCACHE);
    EXPECT_TRUE(Enabled(p, IDC_LOB_LOGGING));
    // The box was checked, so pressing it clears it, and NOLOGGING joins NOCACHE in SCAN's part of
    // the statement. The change to NOTES is still there, each LOB having its own MODIFY.
    m.Press(IDC_LOB_LOGGING);
    EXPECT_EQ(t->GetSQLText(),
              "ALTER TABLE \"SALES\".\"ORDERS\" MODIFY LOB (\"NOTES\" ) ( PCTVERSION 20 ) MODIFY LOB "
              "(\"SCAN\" ) ( NOCACHE NOLOGGING )");
    // LOGGING has to be restored before CACHE, since choosing CACHE dims it again.
    m.Press(IDC_LOB_LOGGING);
    m.Press(IDC_LOB_CACHE);
    EXPECT_FALSE(Enabled(p, IDC_LOB_LOGGING));
    m.Select(IDC_LOB_PATHS, 0);
    EXPECT_EQ(m.GetText(IDC_LOB_PCTVERSION), "20");
    // The last difference goes. SCAN is already back at its loaded state, so the whole table
    // counts as unmodified.
    m.SetText(IDC_LOB_PCTVERSION, "10");
    EXPECT_FALSE(t->IsModified());
  });
}

TEST_F(StoragePages, ANewTablesLobPageAndItsSegmentDialog) {
  host_->RegisterKind(39, [] { return std::unique_ptr<QvoSessObject>(new LobTable); });
  auto* t = dynamic_cast<LobTable*>(host_->New(39, "SYSTEM"));
  ASSERT_NE(t, nullptr);
  t->SetTableName("DOCS");
  t->AddColumn(Column("ID", "NUMBER", "10"));
  t->AddColumn(Column("BODY", "CLOB"));
  t->SetAdvMode(TRUE);
  // Taken from the page count and not written as a number, because the length of the set is the
  // table's own affair; the LOB page is its last one.
  const int last = t->GetNumPages() - 1;
  ASSERT_GE(last, 5);
  WithSheet(t, 9515, [&](QvoPropertySheet& sheet, ModalTarget& m) {
    ASSERT_TRUE(m.SelectPage(last));
    EXPECT_EQ(m.ActiveTemplate(), IDD_LOB_STORAGE);
    auto& p = Page<QvosTBLobStoragePage>(sheet, last);
    EXPECT_EQ(m.GetText(IDC_LOB_PATHS), "BODY");
    EXPECT_FALSE(ReadOnly(p, IDC_LOB_CHUNK));
    EXPECT_TRUE(Enabled(p, IDC_LOB_TABLESPACE));
    // Nothing is chosen yet, so the list shows a message text in place of a tablespace name. A
    // real name is taken from index 1 below, hence the check for more than one entry.
    EXPECT_EQ(m.GetText(IDC_LOB_TABLESPACE), Msg(3542));
    QvosLobStorage* lob = p.CurrentLob();
    ASSERT_NE(lob, nullptr);
    // A tablespace chosen on the page: the data segment's only.
    auto* ts = static_cast<CComboBox*>(p.GetDlgItem(IDC_LOB_TABLESPACE));
    ASSERT_GT(ts->GetCount(), 1);
    CString chosen;
    ts->GetLBText(1, chosen);
    m.Select(IDC_LOB_TABLESPACE, 1);
    EXPECT_EQ(lob->DataSegment().GetTablespace(), chosen);
    EXPECT_EQ(lob->LobIndex().GetTablespace(), "");
    // Ends right after the quoted name, without the closing bracket, so the search also holds when
    // more storage values follow.
    const std::string storeAs = "LOB(\"BODY\") STORE AS (  TABLESPACE \"" + chosen.str() + "\"";
    EXPECT_NE(t->GetSQLText().str().find(storeAs), std::string::npos) << t->GetSQLText().str();
    // The data segment's dialog: INITIAL changed, then Cancel puts it back and keeps the tablespace.
    responder()
        .ExpectDialog(IDD_LOB_SEGMENT)
        .Call([&](ModalTarget& d) {
          EXPECT_EQ(d.GetText(IDC_ST_INITIAL), "");
          EXPECT_TRUE(d.HasControl(IDC_ST_FREELISTS));
          d.SetText(IDC_ST_FREELISTS, "2");  // a new LOB: FREELISTS can be chosen
          // Unlike the advanced dialog, this one writes to the segment while it is open. Cancel
          // therefore has to put the old values back.
          EXPECT_EQ(lob->DataSegment().GetFreelists(), "2");
          d.SetText(IDC_ST_INITIAL, "40");
          EXPECT_EQ(lob->DataSegment().GetIniExtent(), "40");
        })
        .Press(IDCANCEL);
    m.Press(IDC_LOB_SEGMENT);
    EXPECT_EQ(lob->DataSegment().GetIniExtent(), "");
    EXPECT_EQ(lob->DataSegment().GetFreelists(), "");
    // The tablespace was chosen on the page before the dialog opened, so it belongs to the state
    // that Cancel returns to.
    EXPECT_EQ(lob->DataSegment().GetTablespace(), chosen);
    // The LOB index's dialog: accepted.
    responder().ExpectDialog(IDD_LOB_SEGMENT).SetText(IDC_ST_INITIAL, "30").Press(IDOK);
    m.Press(IDC_LOB_INDEX);
    EXPECT_EQ(lob->LobIndex().GetIniExtent(), "30");
    EXPECT_NE(t->GetSQLText().str().find("INITIAL 30K"), std::string::npos) << t->GetSQLText().str();
    // CHUNK with a unit or a separator: refused, no statement built from it.
    for (const char* bad : {"8 K", "8,192", "-1"}) {
      m.SetText(IDC_LOB_CHUNK, bad);
      // The text is kept in the definition exactly as typed. The refusal comes when the statement
      // is built, so the user can still correct the entry.
      EXPECT_EQ(lob->GetChunk(), bad);
      EXPECT_EQ(t->GetSQLText(), Msg(1200, "QVX")) << bad;
    }
    m.SetText(IDC_LOB_CHUNK, "8192");
    EXPECT_NE(t->GetSQLText().str().find("CHUNK 8192"), std::string::npos) << t->GetSQLText().str();
    m.SetText(IDC_LOB_PCTVERSION, "10%");
    EXPECT_EQ(t->GetSQLText(), Msg(1200, "QVX"));
    m.SetText(IDC_LOB_PCTVERSION, "10");
    EXPECT_NE(t->GetSQLText().str().find("PCTVERSION 10"), std::string::npos) << t->GetSQLText().str();
    // Left bad on purpose: the sheet closes with it, and the Commit below must refuse it with 3473
    // before a statement reaches the server.
    m.SetText(IDC_LOB_CHUNK, "8 K");
  });
  plat::srv::ClearStatementLog();
  const QvoResult r = t->Commit();
  EXPECT_TRUE(r.Failed());
  EXPECT_EQ(r.GetMessageNumber(), 3473u);
  EXPECT_EQ(Statements(), V{});
}

TEST_F(StoragePages, AnObjectTablesLobAttributesShareOneDefinitionOrHaveOneEach) {
  host_->RegisterKind(39, [] { return std::unique_ptr<QvoSessObject>(new LobTable); });
  auto* t = dynamic_cast<LobTable*>(host_->New(39, "SYSTEM"));
  ASSERT_NE(t, nullptr);
  t->SetTableName("CASES");
  t->SetIsObjectTable(1);
  t->SetObjectTableTypeSchema("SALES");
  t->SetObjectTableTypeName("CASE_T");
  // Reads the attributes of the type named just above, so the schema and the name of the type have
  // to be set first.
  t->GetObjectTableAttrsFromType();
  t->SetAdvMode(TRUE);
  ASSERT_EQ(t->GetNumPages(), 4);  // general, constraints, storage, LOB storage
  WithSheet(t, 9515, [&](QvoPropertySheet& sheet, ModalTarget& m) {
    ASSERT_TRUE(m.SelectPage(3));
    auto& p = Page<QvosTBLobStoragePage>(sheet, 3);
    EXPECT_TRUE(Enabled(p, IDC_LOB_ATTRIBUTES));  // a table being created
    auto* paths = static_cast<CComboBox*>(p.GetDlgItem(IDC_LOB_PATHS));
    V listed;
    for (int i = 0; i < paths->GetCount(); ++i) {
      CString s;
      paths->GetLBText(i, s);
      listed.push_back(s.str());
    }
    EXPECT_EQ(listed, (V{"SUMMARY", "NOTE", "MAIN.BODY"}));  // breadth-first
    m.Select(IDC_LOB_PATHS, 1);
    // Kept to compare pointers later: switching to the shared definition and back must lead to
    // this same object.
    QvosLobStorage* note = p.CurrentLob();
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetColumnName(), "NOTE");
    // One definition for all LOB attributes: the path list is off and CHUNK goes into the shared one.
    m.Press(IDC_LOB_ATTRIBUTES);
    EXPECT_EQ(t->GetLobAttributeStorage(), 1);
    EXPECT_FALSE(Enabled(p, IDC_LOB_PATHS));
    QvosLobStorage* shared = p.CurrentLob();
    ASSERT_NE(shared, nullptr);
    EXPECT_NE(shared, note);
    // The shared definition belongs to no single column, and its empty name marks it as such.
    EXPECT_EQ(shared->GetColumnName(), "");
    m.SetText(IDC_LOB_CHUNK, "4096");
    EXPECT_EQ(shared->GetChunk(), "4096");
    // The 4096 went into the shared definition only, so the one for NOTE keeps its own empty CHUNK
    // and shows it again after the switch back.
    EXPECT_EQ(note->GetChunk(), "");
    // One definition each again: the list is refreshed and keeps the path chosen before.
    m.Press(IDC_LOB_COLUMNS);
    EXPECT_EQ(t->GetLobAttributeStorage(), 0);
    EXPECT_TRUE(Enabled(p, IDC_LOB_PATHS));
    EXPECT_EQ(m.GetText(IDC_LOB_PATHS), "NOTE");
    EXPECT_EQ(p.CurrentLob(), note);
    EXPECT_EQ(m.GetText(IDC_LOB_CHUNK), "");
  });
}

TEST_F(StoragePages, AnExistingTablesGrowthDrivesItsCalculatedNextExtent) {
  // CUSTOMERS and not ORDERS, whose LOB columns would make the automatic page refuse.
  StorageTable* t = Open("SALES.CUSTOMERS");
  ASSERT_NE(t, nullptr);
  t->SetAutoCalc(1);
  t->count = 5;
  t->makers[4] = [](QvosExtentObj* o) { return new QvosAutoTablePage(static_cast<QvosTable*>(o)); };
  WithSheet(t, 9375, [&](QvoPropertySheet& sheet, ModalTarget& m) {
    ASSERT_TRUE(m.SelectPage(4));
    auto& p = Page<QvosAutoTablePage>(sheet, 4);
    EXPECT_FALSE(Enabled(p, IDC_ST_ROWS));  // only NEXT can still change
    EXPECT_FALSE(t->IsModified());
    m.SetText(IDC_ST_GROWTH, "100");
    EXPECT_EQ(t->m_calcInputsChanged, 1);
    const std::string alter = t->GetSQLText().str();
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // statement begins with the text. It stops at NEXT because the calculated size is left open.
    EXPECT_EQ(alter.rfind("ALTER TABLE \"SALES\".\"CUSTOMERS\" PCTFREE 20 PCTUSED 60 INITRANS 2 STORAGE ( NEXT ", 0),
              0u)
        << alter;
    EXPECT_NE(alter.find(" PCTINCREASE 0)"), std::string::npos) << alter;
    // INITIAL cannot change once the table exists, so the calculation leaves it out here.
    EXPECT_EQ(alter.find("INITIAL"), std::string::npos) << alter;
    // Clearing the growth on this page leaves the calculation's inputs as they were.
    m.SetText(IDC_ST_GROWTH, "");
    EXPECT_EQ(t->m_calcInputsChanged, 1);
  });
}

TEST_F(StoragePages, TheSegmentDialogEnablesByKindOfSegment) {
  auto t = std::make_unique<QvosTable>();
  // Built directly and not through the host: the dialog needs only a loaded segment, no property
  // sheet.
  ASSERT_TRUE(t->Init("SALES.ORDERS", &ses_, 0).Succeeded());
  QvosLobStorage* lob = t->GetLobStorage("NOTES", 0);
  ASSERT_NE(lob, nullptr);
  struct Case {
    bool index;
  } cases[] = {{false}, {true}};
  for (const Case& c : cases) {
    // A reference to the segment inside the definition, so the checks after the dialog look at the
    // same object it edited.
    QvosLobDSIX& s = c.index ? lob->LobIndex() : lob->DataSegment();
    QvosLobDsIxStorageModalPage d(&s, "NOTES");
    responder()
        .ExpectDialog(IDD_LOB_SEGMENT)
        .Call([&](ModalTarget& m) {
          EXPECT_EQ(m.GetText(IDC_ST_INITIAL), c.index ? "10" : "20");  // loaded in kilobytes
          for (int id : {IDC_ST_PCTFREE, IDC_ST_PCTUSED}) EXPECT_FALSE(Enabled(d, id)) << id;
          // INITRANS and MAXTRANS can be edited for the LOB index but not for the data segment.
          for (int id : {IDC_ST_INITRANS, IDC_ST_MAXTRANS}) EXPECT_EQ(Enabled(d, id), c.index) << id;
          for (int id : {IDC_ST_FREELISTS, IDC_ST_FLGROUPS}) EXPECT_FALSE(Enabled(d, id)) << id;  // not a new LOB
          CString caption;
          d.GetWindowText(caption);
          // The caption is put together from a common text, one for the kind of segment and the
          // column name handed to the dialog.
          EXPECT_EQ(caption.str(), Msg(5023) + Msg(c.index ? 5024 : 5025) + "NOTES");
          m.SetText(IDC_ST_NEXT, "99");
        })
        .Press(IDCANCEL);
    EXPECT_EQ(d.DoModal(), IDCANCEL);
    // The 99 typed before Cancel is gone: the index is back at 10 and the data segment at 20, with
    // no change left to alter.
    EXPECT_EQ(s.GetNextExtent(), c.index ? "10" : "20");
    EXPECT_FALSE(s.IsStorageModified());
  }
}

}  // namespace
