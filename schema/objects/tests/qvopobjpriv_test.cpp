/*
 * Tests which privileges each kind of schema object offers, how a privilege text is split and
 * granted, and how the grant dialog turns choices into grants. Everything runs against a simulated
 * server. The fixture gives each test a session and an empty statement log; results are then read
 * from that log, from the server's privilege table, or by logging in as another user. The dialog
 * tests queue their clicks and expected messages before DoModal, because that call returns only
 * when the dialog has closed.
 */
#include "qvos/qvopobjpriv.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "plat/server/database.h"
#include "plat/server/serversession.h"
#include "plat/server/services.h"
#include "plat/server/simulator.h"
#include "plat/sql/cowubstmt.h"
#include "plat/ui/controls.h"
#include "plat/ui/modalresponder.h"
#include "qvos/qvosdl.h"
#include "qvos/qvosgrantprivdlg.h"
#include "qvos/qvostr.h"
#include "qvos/qvostt.h"
#include "qvostestkinds.h"

namespace {

using V = std::vector<std::string>;

// A schema object of a kind, named as the outside program names it.
class KindObject : public QvoSchemaObject {
 public:
  explicit KindObject(QvoType type) : QvoSchemaObject(type) {}
};

// Keeps the list's order, so the comparisons below check the order as well as the contents.
V Names(const CStringList& list) {
  V out;
  for (POSITION p = list.GetHeadPosition(); p;) out.push_back(list.GetNext(p).str());
  return out;
}

// Expected results are compared in order, so these stay alphabetical, the order in which the
// privilege lists come back. kTableAll differs from kTable only by INDEX and REFERENCES.
const V kTable = {"ALTER", "DELETE", "INSERT", "SELECT", "UPDATE"};
const V kTableAll = {"ALTER", "DELETE", "INDEX", "INSERT", "REFERENCES", "SELECT", "UPDATE"};
const V kView = {"DELETE", "INSERT", "SELECT", "UPDATE"};

class ObjPrivilegeTest : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    // Whatever message the responder hands to this callback fails the test, so a test that
    // provokes a message must announce it first.
    plat::ui::ModalResponder::Instance().Install([](const std::string& m) { ADD_FAILURE() << m; });
    password_ = plat::srv::sim::DemoPassword();
    // Cleared last, so that GrantParams sees only what the test itself runs.
    plat::srv::ClearStatementLog();
  }
  void TearDown() override {
    plat::ui::ModalResponder::Instance().Uninstall();
    DemoTest::TearDown();
  }

  V List(QvoType kind, const char* name, int withIndexAndReferences) {
    KindObject o(kind);
    EXPECT_TRUE(o.Init(name, &ses_, 0).Succeeded());
    CStringList list;
    // The old entry shows that GetPrivList replaces the list's contents; if it only appended,
    // every comparison would fail.
    list.AddTail("left over");
    QvopObjPrivilege::GetPrivList(list, &o, withIndexAndReferences);
    return Names(list);
  }
  // Runs SQL on the simulated server directly, as its set-up would.
  static void Server(const std::string& sql) {
    plat::srv::Database::Open(plat::srv::ResolveService("DEMO"))->ExecScript(sql);
  }
  // Gives lines such as "KYBOPER INSERT", sorted by grantee and then privilege. The order of
  // granting therefore does not show, and the table's owner is not part of the match.
  static V Granted(const std::string& table) {
    plat::srv::Rows r;
    plat::srv::Database::Open(plat::srv::ResolveService("DEMO"))
        ->Execute(
            "SELECT grantee || ' ' || privilege FROM sim_tab_privilege WHERE table_name = :t ORDER BY grantee, "
            "privilege",
            {plat::srv::Bind::Text(":t", table)}, &r);
    V out;
    for (size_t i = 0; i < r.count(); ++i) out.push_back(r.at(i, 0));
    return out;
  }
  // In the order of running. Refused grants are included as well, so this counts attempts and not
  // successes.
  static std::vector<V> GrantParams() {
    std::vector<V> out;
    for (const auto& e : plat::srv::StatementLog())
      if (e.action == "ObjPrivGrant") out.push_back(e.params);
    return out;
  }
  // A table of SYSTEM with one row, to read through grants.
  void MakeProbeTable() {
    CoWubStmt s(&ses_);
    // The final COMMIT matters: ReadAs looks at the table from a session of its own.
    for (const char* sql : {"CREATE TABLE grant_probe (a)", "INSERT INTO grant_probe VALUES (7)", "COMMIT"}) {
      s.SetSQLText(sql);
      // A fatal assertion leaves only this helper; the calling test goes on.
      ASSERT_EQ(s.DoSQL(), 0) << sql;
    }
  }
  // Reads the probe table as the user: 0 it reads, else the server's error number.
  int ReadAs(const char* user) {
    // A new session for each read, so the answer reflects the grants as they stand at the time of
    // the call.
    CoWubSes session;
    EXPECT_EQ(session.OpenSession(user, password_.c_str(), "DEMO", 0), 0) << user;
    CoWubStmt s(&session);
    s.SetSQLText("SELECT p.a FROM system.grant_probe p");
    short code = 0, server = 0;
    std::string text;
    // The server number stays 0 unless the statement failed, and the rows are fetched only while
    // it is 0. An unreadable table thus gives 942, a readable one 0 after its single value 7 has
    // been checked.
    if (s.DoSQL() != 0) s.GetError(&code, &server, &text);
    std::unique_ptr<QveDataSet> rows(server ? nullptr : s.GetData());
    if (!server) {
      EXPECT_TRUE(rows && rows->NumRows() == 1 && rows->GetItem(0, 0) == "7") << user;
    }
    session.CloseSession();
    return server;
  }

  std::string password_;
};

// ---- what each kind offers ----

TEST(ObjPrivilegeList, APrivilegeMaskInBitOrder) {
  CStringList list;
  list.AddTail("left over");
  // 255 has the low eight bits set and yields all eight names. The later call with 0 must also
  // remove the names that the first call left in the list.
  QvopObjPrivilege::CreateObjPrivListFromFilter(list, 255);
  EXPECT_EQ(Names(list), (V{"ALTER", "DELETE", "EXECUTE", "INDEX", "INSERT", "REFERENCES", "SELECT", "UPDATE"}));
  QvopObjPrivilege::CreateObjPrivListFromFilter(list, 0);
  EXPECT_TRUE(Names(list).empty());
}

TEST_F(ObjPrivilegeTest, EachKindOffersItsPrivileges) {
  const struct {
    QvoType kind;
    // Expected lists without and with INDEX and REFERENCES. Only kind 39 gives two different
    // answers; for the others the switch must make no difference.
    V without, with;
  } cases[] = {
      {39, kTable, kTableAll},
      {54, kView, kView},
      {49, {"ALTER", "SELECT"}, {"ALTER", "SELECT"}},
      {50, {"SELECT"}, {"SELECT"}},
      {44, {"EXECUTE"}, {"EXECUTE"}},
      {46, {"EXECUTE"}, {"EXECUTE"}},
      {47, {"EXECUTE"}, {"EXECUTE"}},
      {70, {"EXECUTE"}, {"EXECUTE"}},
      {73, {"EXECUTE"}, {"EXECUTE"}},
      {74, {"EXECUTE"}, {"EXECUTE"}},
      {45, {}, {}},
      {41, {}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(List(c.kind, "SALES.X", 0), c.without) << c.kind;
    EXPECT_EQ(List(c.kind, "SALES.X", 1), c.with) << c.kind;
  }
  // A trigger, a database link and a queue offer nothing.
  QvosTrigger trigger;
  // Trigger and link take their type codes from the real classes, so the test follows those
  // classes if a code changes.
  QvosDBLink link;
  for (QvoType kind : {trigger.GetType(), link.GetType(), QvoType(68)}) EXPECT_TRUE(List(kind, "SALES.X", 1).empty());
}

TEST_F(ObjPrivilegeTest, ASynonymOffersWhatItsTargetOffers) {
  // Four synonyms: one that ends at a view, one at an object offering EXECUTE, one at nothing, and
  // one at PUBLIC.ORDERS, which is itself a synonym.
  Server(
      "INSERT INTO sim_synonym (owner, name, table_owner, table_name) VALUES "
      "('SALES', 'RECENT', 'SALES', 'RECENT_ORDERS'), ('SALES', 'PRICES', 'SALES', 'PRICING'), "
      "('SALES', 'NOWHERE', 'SALES', 'NO_SUCH_THING'), ('SALES', 'AGAIN', 'PUBLIC', 'ORDERS');");
  // The synonym passes on its target's answer, including the difference that the index and
  // references switch makes for a table.
  EXPECT_EQ(List(52, "PUBLIC.ORDERS", 0), kTable);
  EXPECT_EQ(List(52, "PUBLIC.ORDERS", 1), kTableAll);
  EXPECT_EQ(List(52, "SALES.RECENT", 1), kView);
  EXPECT_EQ(List(52, "SALES.PRICES", 0), V{"EXECUTE"});
  // Unknown here (also through a link): SELECT alone; a synonym of a synonym: nothing.
  EXPECT_EQ(List(52, "SALES.NOWHERE", 0), V{"SELECT"});
  EXPECT_EQ(List(52, "SALES.BRANCH_ORDERS", 0), V{"SELECT"});
  EXPECT_TRUE(List(52, "SALES.AGAIN", 0).empty());
}

TEST_F(ObjPrivilegeTest, ASynonymWhoseTargetCannotBeReadGetsNothing) {
  KindObject o(52);
  ASSERT_TRUE(o.Init("PUBLIC.ORDERS", &ses_, 0).Succeeded());
  // The object was initialised while the session was open, so only the lookup of the target fails,
  // not the set-up.
  ses_.CloseSession();  // the query is refused
  plat::ui::ModalResponder::Instance().ExpectMessageText("");
  EXPECT_EQ(QvopObjPrivilege::GetSynonymPrivType(&o), 0);
  // Nothing pending means that the announced message really was shown and not merely allowed.
  EXPECT_EQ(plat::ui::ModalResponder::Instance().Pending(), 0u);
}

// ---- granting ----

TEST(ObjPrivilegeHelper, ThePartsOfThePrivilegeText) {
  // The helper needs no session: it only splits the text into privileges, schema and object.
  QvopHelperObjPriv h;
  h.SetPrivilegeText("SELECT, INSERT ON SALES.ORDERS");
  EXPECT_EQ(h.GetPrivileges().str(), "SELECT, INSERT");
  EXPECT_EQ(h.GetSchema().str(), "SALES");
  EXPECT_EQ(h.GetObject().str(), "ORDERS");
  EXPECT_EQ(h.GetPrivilegeText().str(), "SELECT, INSERT ON SALES.ORDERS");
  EXPECT_EQ(h.GetGrantOption(), 0);
  CString action;
  QveParamSet p;
  // The parameters are compared as a whole below, so this entry would show up if GetRevokeAction
  // did not empty the set first.
  p.AddItem("left over");
  h.GetRevokeAction("KYBOPER", action, p);
  EXPECT_EQ(action.str(), "ObjPrivRevoke");
  EXPECT_EQ(p.items(), (V{"SELECT, INSERT", "SALES", "ORDERS", "KYBOPER"}));
  // A "." inside double quotes belongs to the name.
  h.SetPrivilegeText("EXECUTE ON \"a.b\".\"c.d\"");
  // The quotes stay part of each name, and only the dot between the two quoted parts separates
  // them.
  EXPECT_EQ(h.GetSchema().str(), "\"a.b\"");
  EXPECT_EQ(h.GetObject().str(), "\"c.d\"");

  QvopHelperRole role;
  QvopHelperSysPriv sys;
  // The sum checks both flags at once: 0 before, and 2 only if each of them was set.
  EXPECT_EQ(role.IsNew() + sys.IsNew(), 0);
  role.SetNew(1);
  sys.SetNew(1);
  EXPECT_EQ(role.IsNew() + sys.IsNew(), 2);
}

TEST_F(ObjPrivilegeTest, GrantToRunsOneActionWithFourOrFiveParameters) {
  QvopObjPrivilege priv;
  ASSERT_TRUE(priv.Init("SELECT ON SALES.ORDERS", &ses_, 0).Succeeded());
  EXPECT_EQ(priv.GetName().str(), "SELECT ON SALES.ORDERS");
  EXPECT_EQ(priv.GetType(), 23);
  EXPECT_EQ(priv.GetNumPages(), 0);
  EXPECT_EQ(priv.GetPageAt(0), nullptr);
  // A plain Commit succeeds and grants nothing: the log later holds only the three GrantTo calls.
  EXPECT_TRUE(priv.Commit().Succeeded());
  ASSERT_TRUE(priv.GrantTo("KYBOPER", 1).Succeeded());
  // The test session belongs to SYSTEM. The refused attempt is still logged, so it takes index 1
  // and the INSERT grant is found at index 2.
  ASSERT_EQ(priv.GrantTo("SYSTEM", 0).GetCause(), 12);  // to oneself: the server's refusal
  QvopObjPrivilege insert;
  ASSERT_TRUE(insert.Init("INSERT ON SALES.ORDERS", &ses_, 0).Succeeded());
  ASSERT_TRUE(insert.GrantTo("KYBOPER", 0).Succeeded());
  const auto params = GrantParams();
  ASSERT_EQ(params.size(), 3u);
  // The grant option travels as a fifth parameter with a leading space; without it there are four
  // parameters and no empty fifth.
  EXPECT_EQ(params[0], (V{"SELECT", "SALES", "ORDERS", "KYBOPER", " WITH GRANT OPTION"}));
  EXPECT_EQ(params[2], (V{"INSERT", "SALES", "ORDERS", "KYBOPER"}));
  // INSERT comes first although it was granted last, because Granted sorts by privilege.
  EXPECT_EQ(Granted("ORDERS"), (V{"KYBOPER INSERT", "KYBOPER SELECT"}));

  // A copy has no name until Init gives it one.
  QvopObjPrivilege copy(priv);
  EXPECT_EQ(copy.GetName().str(), "");
  EXPECT_EQ(copy.GetSession(), nullptr);
}

TEST_F(ObjPrivilegeTest, ARefusalGivesCause12AndGrantsNothing) {
  QvopObjPrivilege priv;
  ASSERT_TRUE(priv.Init("SELECT, INSERT ON SALES.ORDERS", &ses_, 0).Succeeded());
  // Both privileges are fine here; the unknown grantee alone makes the server refuse.
  QvoResult r = priv.GrantTo("NOBODY", 0);
  EXPECT_EQ(r.GetCause(), 12);
  EXPECT_EQ(r.GetErrorText().str(), "QMR-01917: user or role \"NOBODY\" does not exist");
  // Refused privilege lists, objects and grantees.
  const struct {
    const char* text;
    const char* grantee;
    // The start of the expected error text; an empty text marks the one case that must succeed.
    const char* error;
  } cases[] = {
      {"SELECT ON SALES.NO_SUCH_TABLE", "KYBOPER", "QMR-00942"},
      {"DROP ON SALES.ORDERS", "KYBOPER", "QMR-00990"},
      {"SELECT,, INSERT ON SALES.ORDERS", "KYBOPER", "QMR-00990"},
      {" ON SALES.ORDERS", "KYBOPER", "QMR-00990"},
      {"SELECT ON SALES.ORDERS TO PUBLIC; DROP ON SALES.ORDERS", "KYBOPER", "QMR-00904"},
      {"SELECT; DROP TABLE SALES.ORDERS -- ON SALES.ORDERS", "KYBOPER", "QMR-00900"},
      {"SELECT ON SALES.ORDERS", "", "QMR-00904"},
      {"SELECT ON SALES.ORDERS", "KYBOPER; DROP", "QMR-00904"},
      {"SELECT ON SALES.ORDERS", "DBA", ""},  // a role: granted
      {"SELECT ON SALES.ORDERS", "SYSTEM", "QMR-01749"},
  };
  for (const auto& c : cases) {
    // Every case gets a fresh object, so no text or result carries over from the one before.
    QvopObjPrivilege p;
    ASSERT_TRUE(p.Init(c.text, &ses_, 0).Succeeded());
    r = p.GrantTo(c.grantee, 0);
    if (!*c.error) {
      EXPECT_TRUE(r.Succeeded()) << c.text << ": " << r.GetErrorText().str();
      continue;
    }
    EXPECT_EQ(r.GetCause(), 12) << c.text;
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix
    // and leaves the rest of the message free.
    EXPECT_EQ(r.GetErrorText().str().rfind(c.error, 0), 0u) << c.text << ": " << r.GetErrorText().str();
  }
  // The only grant that holds is the one to the role. The first attempt with two privileges left
  // no partial grant behind either.
  EXPECT_EQ(Granted("ORDERS"), V{"DBA SELECT"});
  // A role never gets the grant option.
  QvopObjPrivilege p;
  ASSERT_TRUE(p.Init("UPDATE ON SALES.ORDERS", &ses_, 0).Succeeded());
  // DBA took a plain SELECT above, so the refusal here comes from the grant option and not from
  // the grantee.
  EXPECT_EQ(p.GrantTo("DBA", 1).GetErrorText().str().rfind("QMR-01926", 0), 0u);
}

TEST_F(ObjPrivilegeTest, TheServerEnforcesTheGrantsItWasGiven) {
  MakeProbeTable();
  plat::srv::sim::SetUser("DEMO", "READER_A", password_, false);
  plat::srv::sim::SetUser("DEMO", "READER_B", password_, false);
  // Without a grant the table appears not to exist. This first reading shows that the later 0
  // comes from the grant.
  EXPECT_EQ(ReadAs("READER_A"), 942);
  QvopObjPrivilege priv;
  ASSERT_TRUE(priv.Init("SELECT ON SYSTEM.GRANT_PROBE", &ses_, 0).Succeeded());
  ASSERT_TRUE(priv.GrantTo("READER_A", 1).Succeeded());
  EXPECT_EQ(ReadAs("READER_A"), 0);
  // The grant to READER_A must not open the table to anyone else.
  EXPECT_EQ(ReadAs("READER_B"), 942);

  // With the grant option the grantee grants on; without it, it may not.
  CoWubSes a;
  // From here READER_A is the grantor. It grants SELECT on without the option, so READER_B can
  // read but is refused when it tries to pass the privilege further.
  ASSERT_EQ(a.OpenSession("READER_A", password_.c_str(), "DEMO", 0), 0);
  QvopObjPrivilege again;
  ASSERT_TRUE(again.Init("SELECT ON SYSTEM.GRANT_PROBE", &a, 0).Succeeded());
  ASSERT_TRUE(again.GrantTo("READER_B", 0).Succeeded());
  EXPECT_EQ(ReadAs("READER_B"), 0);
  CoWubSes b;
  ASSERT_EQ(b.OpenSession("READER_B", password_.c_str(), "DEMO", 0), 0);
  QvopObjPrivilege third;
  ASSERT_TRUE(third.Init("SELECT ON SYSTEM.GRANT_PROBE", &b, 0).Succeeded());
  EXPECT_EQ(third.GrantTo("KYBOPER", 0).GetErrorText().str(), "QMR-01031: insufficient privileges");
  // What the user holds it may not grant beyond its grant.
  QvopObjPrivilege more;
  ASSERT_TRUE(more.Init("SELECT, DELETE ON SYSTEM.GRANT_PROBE", &a, 0).Succeeded());
  // READER_A may pass on SELECT but was never given DELETE. The two go out as one action, which is
  // refused.
  EXPECT_EQ(more.GrantTo("KYBOPER", 0).GetCause(), 12);
  a.CloseSession();
  b.CloseSession();
}

// ---- the grant dialog ----

class GrantDialogTest : public ObjPrivilegeTest {
 protected:
  // Runs the dialog on the object: choose picks privileges and grantees by
  // their texts, then OK is pressed; the messages expected are answered OK.
  void Run(QvoSchemaObject& object, const V& privileges, const V& grantees, bool grantOption,
           std::function<void(QvosGrantPrivDlg&)> check = nullptr, bool staysOpen = false) {
    // No parent window is given. The object is only referenced, so it has to outlive the dialog,
    // as the callers' local objects do.
    QvosGrantPrivDlg dlg(&object, nullptr);
    auto& e = plat::ui::ModalResponder::Instance().ExpectDialog(IDD_GRANT_PRIVILEGES);
    // The callback captures locals by reference. That works because it runs inside DoModal below,
    // before this function returns.
    e.Call([&](plat::ui::ModalTarget&) {
      auto* box = static_cast<CListBox*>(dlg.GetDlgItem(IDC_GP_PRIVILEGES));
      for (const std::string& p : privileges) {
        const int i = box->FindStringExact(-1, p.c_str());
        // A failed assertion leaves only the callback; the script then still presses OK.
        ASSERT_GE(i, 0) << p;
        box->SetSel(i, TRUE);
      }
      QvxcListWidget& list = dlg.GetGranteeList();
      for (const std::string& g : grantees) {
        int found = -1;
        // The row is found by its text, because the list's order differs from the order in which
        // the tests name the grantees.
        for (int r = 0; r < list.NumRows(); ++r)
          if (list.GetCellText(r, 0).str() == g) found = r;
        ASSERT_GE(found, 0) << g;
        list.SetSelected(found, TRUE);
      }
      dlg.CheckDlgButton(IDC_GP_GRANT_OPTION, grantOption ? BST_CHECKED : BST_UNCHECKED);
      // The extra step comes after all choices are made and before OK, so a test can change the
      // server in between.
      if (check) check(dlg);
    });
    e.Press(IDOK);
    // Used where OK must be rejected: the dialog has to be still open afterwards, and Cancel then
    // ends DoModal.
    if (staysOpen) e.Call([](plat::ui::ModalTarget& t) { EXPECT_TRUE(t.IsOpen()); }).Press(IDCANCEL);
    dlg.DoModal();
  }
  std::string LastMessage() {
    const auto shown = plat::ui::ModalResponder::Instance().Shown();
    // Empty when no message was shown, so a test that expects one fails on the comparison and does
    // not read past the end.
    return shown.empty() ? std::string() : shown.back().text;
  }
};

TEST_F(GrantDialogTest, ShowsTheObjectItsPrivilegesAndEveryUserAndRole) {
  KindObject table(39);
  ASSERT_TRUE(table.Init("SALES.ORDERS", &ses_, 0).Succeeded());
  QvosGrantPrivDlg dlg(&table, nullptr);
  plat::ui::ModalResponder::Instance()
      .ExpectDialog(IDD_GRANT_PRIVILEGES)
      .Call([&](plat::ui::ModalTarget& t) {
        EXPECT_EQ(t.GetText(IDC_GP_KIND), "Table:");
        EXPECT_EQ(t.GetText(IDC_GP_NAME), "SALES.ORDERS");
        auto* box = static_cast<CListBox*>(dlg.GetDlgItem(IDC_GP_PRIVILEGES));
        V privileges;
        for (int i = 0; i < box->GetCount(); ++i) {
          CString s;
          box->GetText(i, s);
          privileges.push_back(s.str());
        }
        // The dialog offers the full table list, INDEX and REFERENCES included.
        EXPECT_EQ(privileges, kTableAll);
        QvxcListWidget& list = dlg.GetGranteeList();
        V rows;
        for (int r = 0; r < list.NumRows(); ++r)
          rows.push_back(list.GetCellText(r, 0).str() + ":" + std::to_string(list.GetItemImage(r)));
        // Users come first with image 27, then roles with image 31, each group sorted by name. The
        // image list checked below has 32 entries, so 31 is its last valid index.
        EXPECT_EQ(rows, (V{"KYBOPER:27", "SALES:27", "SYS:27", "SYSTEM:27", "CONNECT:31", "DBA:31", "RESOURCE:31"}));
        EXPECT_EQ(list.NumColumns(), 1);
        ASSERT_NE(list.GetImageList(LVSIL_SMALL), nullptr);
        EXPECT_EQ(list.GetImageList(LVSIL_SMALL)->GetImageCount(), 32);
        EXPECT_EQ(list.GetImageList(LVSIL_SMALL)->GetImageWidth(), 13);
      })
      .Press(IDCANCEL);
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  // Cancel granted nothing.
  EXPECT_TRUE(GrantParams().empty());

  // A user without administrator rights sees the roles it holds.
  CoWubSes kyb;
  ASSERT_EQ(kyb.OpenSession("KYBOPER", password_.c_str(), "DEMO", 0), 0);
  KindObject view(54);
  ASSERT_TRUE(view.Init("SALES.RECENT_ORDERS", &kyb, 0).Succeeded());
  QvosGrantPrivDlg other(&view, nullptr);
  plat::ui::ModalResponder::Instance()
      .ExpectDialog(IDD_GRANT_PRIVILEGES)
      .Call([&](plat::ui::ModalTarget& t) {
        EXPECT_EQ(t.GetText(IDC_GP_KIND), "View:");
        QvxcListWidget& list = other.GetGranteeList();
        ASSERT_GE(list.NumRows(), 1);
        // Roles follow the users, so the last row is the last role that this user sees.
        EXPECT_EQ(list.GetCellText(list.NumRows() - 1, 0).str(), "CONNECT");
        EXPECT_EQ(list.GetItemImage(list.NumRows() - 1), QvosGrantPrivDlg::kRoleImage);
      })
      .Press(IDCANCEL);
  other.DoModal();
  kyb.CloseSession();
}

TEST_F(GrantDialogTest, TheChoiceIsCheckedBeforeAnythingRuns) {
  KindObject table(39);
  ASSERT_TRUE(table.Init("SALES.ORDERS", &ses_, 0).Succeeded());
  const struct {
    V privileges, grantees;
    bool option;
    // The number of the message that must appear. With nothing chosen it is 4021, so privileges
    // are checked before grantees; INDEX together with REFERENCES for a role gives 4023, so INDEX
    // is checked first.
    UINT message;
  } cases[] = {
      {{}, {"KYBOPER"}, false, 4021},
      {{"SELECT"}, {}, false, 4020},
      {{}, {}, false, 4021},
      {{"SELECT"}, {"KYBOPER", "CONNECT"}, true, 4022},
      {{"SELECT", "INDEX"}, {"CONNECT"}, false, 4023},
      {{"REFERENCES", "SELECT"}, {"KYBOPER", "CONNECT"}, false, 4024},
      {{"INDEX", "REFERENCES"}, {"CONNECT"}, false, 4023},
  };
  for (const auto& c : cases) {
    // The message is answered with OK, after which the dialog must still be open for another
    // choice.
    plat::ui::ModalResponder::Instance().ExpectMessage(c.message).Answer(IDOK);
    Run(table, c.privileges, c.grantees, c.option, nullptr, true);
  }
  EXPECT_TRUE(GrantParams().empty());
  // A role may have every privilege of a view.
  KindObject view(54);
  ASSERT_TRUE(view.Init("SALES.RECENT_ORDERS", &ses_, 0).Succeeded());
  // Nothing in a view's list is barred for a role, as INDEX and REFERENCES are for a table, so the
  // same grantee now passes.
  Run(view, kView, {"CONNECT"}, false);
  EXPECT_EQ(Granted("RECENT_ORDERS"), (V{"CONNECT DELETE", "CONNECT INSERT", "CONNECT SELECT", "CONNECT UPDATE"}));
}

TEST_F(GrantDialogTest, EveryPrivilegeToEveryGranteeGrantee_by_grantee) {
  MakeProbeTable();
  plat::srv::sim::SetUser("DEMO", "READER_A", password_, false);
  plat::srv::sim::SetUser("DEMO", "READER_B", password_, false);
  KindObject table(39);
  ASSERT_TRUE(table.Init("SYSTEM.GRANT_PROBE", &ses_, 0).Succeeded());
  // The grantees are named in another order than the list shows them. The log must follow the
  // list: KYBOPER first, then the two readers, with each grantee's privileges together.
  Run(table, {"INSERT", "SELECT"}, {"READER_A", "READER_B", "KYBOPER"}, true);
  EXPECT_EQ(GrantParams(), (std::vector<V>{{"INSERT", "SYSTEM", "GRANT_PROBE", "KYBOPER", " WITH GRANT OPTION"},
                                           {"SELECT", "SYSTEM", "GRANT_PROBE", "KYBOPER", " WITH GRANT OPTION"},
                                           {"INSERT", "SYSTEM", "GRANT_PROBE", "READER_A", " WITH GRANT OPTION"},
                                           {"SELECT", "SYSTEM", "GRANT_PROBE", "READER_A", " WITH GRANT OPTION"},
                                           {"INSERT", "SYSTEM", "GRANT_PROBE", "READER_B", " WITH GRANT OPTION"},
                                           {"SELECT", "SYSTEM", "GRANT_PROBE", "READER_B", " WITH GRANT OPTION"}}));
  // Being logged is not enough; each user must also be able to read the table.
  for (const char* user : {"READER_A", "READER_B", "KYBOPER"}) EXPECT_EQ(ReadAs(user), 0) << user;
}

TEST_F(GrantDialogTest, SevenFailuresShowFiveAndTheRestAsDots) {
  KindObject table(39);
  ASSERT_TRUE(table.Init("SALES.ORDERS", &ses_, 0).Succeeded());
  // Granting to oneself is refused, each privilege on its own.
  std::string expected;
  for (const char* p : {"ALTER", "DELETE", "INDEX", "INSERT", "REFERENCES"})
    expected +=
        std::string("Granting ") + p + " failed:\nQMR-01749: you may not GRANT/REVOKE privileges to/from yourself\n";
  // The text stops after five failures, and the dots stand for the remaining two, SELECT and
  // UPDATE.
  expected += "...";
  plat::ui::ModalResponder::Instance().ExpectMessageText("Granting ALTER failed:").Answer(IDOK);
  Run(table, kTableAll, {"SYSTEM"}, false);
  EXPECT_EQ(LastMessage(), expected);
  // All seven grants were attempted: a failure does not stop the loop, and only the message is
  // shortened.
  EXPECT_EQ(GrantParams().size(), 7u);
  EXPECT_TRUE(Granted("ORDERS").empty());
}

TEST_F(GrantDialogTest, AGranteeThatIsGoneFailsAloneWithTheServersMessage) {
  // The user must exist when the dialog opens, or it could not be picked from the list.
  plat::srv::sim::SetUser("DEMO", "GHOST", password_, false);
  KindObject table(39);
  ASSERT_TRUE(table.Init("SALES.ORDERS", &ses_, 0).Succeeded());
  plat::ui::ModalResponder::Instance().ExpectMessageText("Granting").Answer(IDOK);
  // The callback removes the user after it has been selected and before OK is pressed, so the
  // server is the first to notice.
  Run(table, {"SELECT", "UPDATE"}, {"GHOST", "KYBOPER"}, false, [](QvosGrantPrivDlg&) {
    // The user goes after the list was filled.
    Server("DELETE FROM sim_role_grant WHERE grantee = 'GHOST'; DELETE FROM sim_user WHERE name = 'GHOST';");
  });
  EXPECT_EQ(LastMessage(),
            "Granting SELECT failed:\nQMR-01917: user or role \"GHOST\" does not exist\n"
            "Granting UPDATE failed:\nQMR-01917: user or role \"GHOST\" does not exist\n");
  // GHOST's two failures did not keep KYBOPER from getting both privileges.
  EXPECT_EQ(Granted("ORDERS"), (V{"KYBOPER SELECT", "KYBOPER UPDATE"}));
}

// Grantee and object names from the hostile-name table reach the server
// exactly: granted to the user and on the object of that name, or refused.
TEST_F(GrantDialogTest, HostileGranteeAndObjectNames) {
  // The names hold a single quote, a semicolon, a comment mark, double quotes, 30 characters and
  // letters outside ASCII.
  const V users = {"O'BRIEN", "A;B", "X -- Y", "SAY \"HI\"", std::string(30, 'N'), "GRüßE"};
  for (const std::string& u : users) plat::srv::sim::SetUser("DEMO", u, password_, false);
  KindObject table(39);
  ASSERT_TRUE(table.Init("SALES.ORDERS", &ses_, 0).Succeeded());
  // A name with a double quote cannot be written: the server refuses it alone.
  plat::ui::ModalResponder::Instance().ExpectMessageText("Granting SELECT failed:").Answer(IDOK);
  Run(table, {"SELECT"}, users, false);
  EXPECT_NE(LastMessage().find("QMR-00904"), std::string::npos) << LastMessage();
  // Five of the six users hold the grant under exactly their own names; the one with double quotes
  // is absent.
  EXPECT_EQ(Granted("ORDERS"),
            (V{"A;B SELECT", "GRüßE SELECT", std::string(30, 'N') + " SELECT", "O'BRIEN SELECT", "X -- Y SELECT"}));

  // Table types of hostile names: EXECUTE on each, to KYBOPER.
  for (const char* typed : {"\"O'Brien\"", "\"a;b\"", "\"x -- y\"", "\"p.q\""}) {
    auto t = std::make_unique<QvosTableType>();
    // Marked as creating before Init, since this object is to be made on the server by the Commit
    // below.
    t->SetCreating(TRUE);
    ASSERT_TRUE(t->Init("", &ses_, 1).Succeeded());
    t->SetTableTypeName(typed);
    t->SetTypeName("DATE");
    ASSERT_TRUE(t->Commit().Succeeded()) << typed;
    // The name as stored, without the quotes it was typed in: the typed "p.q" is kept as p.q.
    const std::string stored = t->GetObjectName().str();
    KindObject type(74);
    // The quotes are put back for the grant, so that in SYSTEM."p.q" only the first dot separates
    // schema and name. Granted then looks up the bare stored name.
    ASSERT_TRUE(type.Init(("SYSTEM.\"" + stored + "\"").c_str(), &ses_, 0).Succeeded()) << typed;
    EXPECT_EQ(type.GetObjectName().str(), "\"" + stored + "\"");
    Run(type, {"EXECUTE"}, {"KYBOPER"}, false);
    EXPECT_EQ(Granted(stored), V{"KYBOPER EXECUTE"}) << typed;
  }
}

}  // namespace
