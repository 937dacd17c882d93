// Synonyms on a fresh DEMO server: the six create parameters, the checks
// before a commit, a stored synonym that is never altered, the drop and the
// page's local and remote modes.
#include "qvos/qvossy.h"

#include <memory>
#include <string>
#include <vector>

#include "plat/admin/qvopropertysheet.h"
#include "plat/console/schemamanager.h"
#include "plat/server/database.h"
#include "plat/server/services.h"
#include "qvosobjectstest.h"

namespace {

using V = std::vector<std::string>;
using plat::ui::ModalTarget;

// Makes synonyms that are about to be created. Owner and name go in separately, as the tests want
// the name exactly as a user would type it.
class QvosSynonymTest : public ObjectsTest {
 protected:
  std::unique_ptr<QvosSynonym> NewSynonym(const char* owner, const char* name) {
    auto s = std::make_unique<QvosSynonym>();
    s->SetCreating(TRUE);
    // Init gets the owner with a dot and no name, such as "SALES.". The check is an EXPECT because
    // an ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(s->Init((std::string(owner) + ".").c_str(), &ses_, 0).Succeeded());
    s->SetName(name);
    return s;
  }
};

TEST_F(QvosSynonymTest, CreateParametersOfLocalAndRemoteObjects) {
  // The cases differ in how names are written. The typed far_orders is folded to FAR_ORDERS, while
  // "Mixed Syn" in quotes keeps its case and blank. Names of a remote object are sent bare, those
  // of a local one quoted. An object owner of PUBLIC gives no owner prefix at all.
  struct Case {
    const char *owner, *name;
    int local;
    const char *objOwner, *objName, *link;
    // In order: the word PUBLIC, the synonym's owner, its name, the object's owner, the object's
    // name and the link. Owners bring their dot and the link its @, and a part that does not apply
    // is empty, so the six can be joined as they are: "SALES". and "FAR_ORDERS" give
    // "SALES"."FAR_ORDERS".
    V params;
    const char* panel;
  } cases[] = {
      {"PUBLIC",
       "ALL_ORDERS",
       1,
       "SALES",
       "ORDERS",
       "",
       {"PUBLIC ", "", "\"ALL_ORDERS\"", "\"SALES\".", "\"ORDERS\"", ""},
       "CREATE PUBLIC SYNONYM \"ALL_ORDERS\" FOR \"SALES\".\"ORDERS\""},
      {"SALES",
       "far_orders",
       0,
       "KYBOPER",
       "ORDERS",
       "BRANCH",
       {"", "\"SALES\".", "\"FAR_ORDERS\"", "KYBOPER.", "ORDERS", "@BRANCH"},
       "CREATE SYNONYM \"SALES\".\"FAR_ORDERS\" FOR KYBOPER.ORDERS@BRANCH"},
      {"SALES",
       "\"Mixed Syn\"",
       1,
       "PUBLIC",
       "ORDERS",
       "",
       {"", "\"SALES\".", "\"Mixed Syn\"", "", "\"ORDERS\"", ""},
       "CREATE SYNONYM \"SALES\".\"Mixed Syn\" FOR \"ORDERS\""},
  };
  for (const Case& c : cases) {
    auto s = NewSynonym(c.owner, c.name);
    s->SetLocal(c.local);
    s->SetSynObjectSchema(c.objOwner);
    s->SetSynDBLink(c.link);
    s->SetSynObjectName(c.objName);
    // A new synonym does not count as modified even with all its parts set; Commit creates it all
    // the same.
    EXPECT_FALSE(s->IsModified());
    EXPECT_EQ(s->GetSQLText(), c.panel) << c.name;
    EXPECT_EQ(s->CreateParams(), c.params) << c.name;
    ASSERT_TRUE(s->Commit().Succeeded()) << c.name << ": " << s->Commit().GetErrorText();
    EXPECT_EQ(LastParams("CreateSynonym"), c.params) << c.name;
  }
  QvosSynonym mixed;
  // A stored name is given to Init in the server's spelling, without quotes. The drop adds the
  // quotes again, or the blank and the mixed case would be lost.
  ASSERT_TRUE(mixed.Init("SALES.Mixed Syn", &ses_, 0).Succeeded());
  plat::ui::ModalResponder::Instance().ExpectMessage(3201).Answer(IDYES);
  ASSERT_TRUE(mixed.Drop().Succeeded());
  EXPECT_EQ(LastParams("DropSynonym"), (V{"", "\"SALES\".", "\"Mixed Syn\""}));
  QvosSynonym remote;
  ASSERT_TRUE(remote.Init("SALES.FAR_ORDERS", &ses_, 0).Succeeded());
  // The link makes the loaded synonym a remote one, and a remote object has no type to show.
  EXPECT_EQ(remote.IsLocal(), 0);
  EXPECT_EQ(remote.GetSynDBLink(), "BRANCH");
  EXPECT_EQ(remote.GetSynObjectType(), "");
}

TEST_F(QvosSynonymTest, ChecksBeforeTheCreate) {
  // An empty object owner and the list entry (none) both mean that no owner was chosen and give
  // 3202; a missing object name gives 3203. A malformed name gives 1000 wherever it stands: in the
  // synonym, the object, the owner or the link. The remote parts matter most, as they are sent
  // without quotes and a blank or semicolon in them would become part of the statement.
  struct Case {
    const char* name;
    int local;
    const char *objOwner, *objName, *link;
    UINT message;
  } cases[] = {
      {"S1", 1, "", "ORDERS", "", 3202},
      {"S2", 1, "(none)", "ORDERS", "", 3202},
      {"S3", 1, "SALES", "", "", 3203},
      {"x\"y", 1, "SALES", "ORDERS", "", 1000},
      {"S5", 0, "KYBOPER", "ORDERS; DROP TABLE t", "BRANCH", 1000},
      {"S6", 0, "KYBOPER", "ORDERS", "BRANCH --x", 1000},
      {"S7", 0, "a'b", "ORDERS", "BRANCH", 1000},
  };
  for (const Case& c : cases) {
    auto s = NewSynonym("SALES", c.name);
    s->SetLocal(c.local);
    s->SetSynObjectSchema(c.objOwner);
    s->SetSynObjectName(c.objName);
    s->SetSynDBLink(c.link);
    const QvoResult r = s->Commit();
    EXPECT_EQ(r.GetMessageNumber(), c.message) << c.name;
    EXPECT_EQ(r.GetCause(), 11) << c.name;
  }
  // One count at the end covers all the cases, since none of them may reach the server.
  EXPECT_EQ(Runs("CreateSynonym"), 0);
}

TEST_F(QvosSynonymTest, AStoredSynonymIsNeverAlteredAndDropsAfterAYes) {
  QvosSynonym s;
  ASSERT_TRUE(s.Init("PUBLIC.ORDERS", &ses_, 0).Succeeded());
  EXPECT_EQ(s.IsLocal(), 1);
  EXPECT_EQ(s.GetSynObjectType(), "TABLE");
  EXPECT_EQ(s.GetSynObjectSchema(), "SALES");
  // The target can be set on a stored synonym, but this marks no change, gives no SQL text and
  // lets Commit succeed without running anything.
  s.SetSynObjectName("CUSTOMERS");
  EXPECT_FALSE(s.IsModified());
  EXPECT_EQ(s.GetSQLText(), "");
  ASSERT_TRUE(s.Commit().Succeeded());
  EXPECT_EQ(Runs("CreateSynonym"), 0);

  auto& responder = plat::ui::ModalResponder::Instance();
  responder.ExpectMessage(3201).Answer(IDNO);
  EXPECT_EQ(s.Drop().GetCause(), 7);
  EXPECT_EQ(Runs("DropSynonym"), 0);
  responder.ExpectMessage(3201).Answer(IDYES);
  ASSERT_TRUE(s.Drop().Succeeded());
  // A public synonym is dropped with the word PUBLIC and no owner; the private one below has it
  // the other way round.
  EXPECT_EQ(LastParams("DropSynonym"), (V{"PUBLIC ", "", "\"ORDERS\""}));

  QvosSynonym branch;
  ASSERT_TRUE(branch.Init("SALES.BRANCH_ORDERS", &ses_, 0).Succeeded());
  responder.ExpectMessage(3201).Answer(IDYES);
  ASSERT_TRUE(branch.Drop().Succeeded());
  EXPECT_EQ(LastParams("DropSynonym"), (V{"", "\"SALES\".", "\"BRANCH_ORDERS\""}));
}

TEST(QvosSynonymTypes, NumbersAndListsOfTheTypes) {
  // These need neither a session nor the fixture. The second argument chooses between the plain
  // list and the one over all schemas: for TABLE, 0 gives NavSchemaTables and 1 gives
  // NavSchemaAllTables.
  EXPECT_EQ(qvos::SynonymTypeInfo("PACKAGE BODY", 0).number, "11");
  EXPECT_EQ(qvos::SynonymTypeInfo("PACKAGE BODY", 0).listAction, "NavSchemaPackageBodies");
  EXPECT_EQ(qvos::SynonymTypeInfo("TABLE", 0).listAction, "NavSchemaTables");
  EXPECT_EQ(qvos::SynonymTypeInfo("TABLE", 1).listAction, "NavSchemaAllTables");
  EXPECT_EQ(qvos::SynonymTypeInfo("TRIGGER", 1).number, "12");
}

class QvosSynonymPage : public QvosSynonymTest {
 protected:
  void SetUp() override {
    QvosSynonymTest::SetUp();
    // The host takes the session's address, so it is made after the base class has set the session
    // up.
    host_ = std::make_unique<plat::console::SchemaManager>(&ses_);
    host_->RegisterKind<QvosSynonym>();
  }
  void TearDown() override {
    // The host goes first, while the session it points to is still in use by the fixture.
    host_.reset();
    QvosSynonymTest::TearDown();
  }
  std::unique_ptr<plat::console::SchemaManager> host_;
  static CWnd* Item(QvoSessObject* o, int id) { return o->GetPropertySheet()->GetPage(0)->GetDlgItem(id); }
};

// Looks the text up in the combo box as it is filled at that moment and gives -1 when it is not
// there, so a call has to come after the choices that fill the list.
int IndexOf(ModalTarget& t, QvoSessObject* o, int id, const char* text) {
  (void)t;
  return static_cast<CComboBox*>(o->GetPropertySheet()->GetPage(0)->GetDlgItem(id))->FindStringExact(-1, text);
}

TEST_F(QvosSynonymPage, LocalAndRemoteSwitchKeepsEachModesObject) {
  auto* s = dynamic_cast<QvosSynonym*>(host_->New(52, "SALES"));
  ASSERT_NE(s, nullptr);
  std::string type, objOwner, objName, links, remoteName, panel;
  bool linkVisible = true, typeVisible = false, remoteVisible = false;
  plat::ui::ModalResponder::Instance()
      .ExpectSheet(9500)
      .Call([&](ModalTarget& t) {
        type = t.GetText(IDC_SY_TYPE);
        linkVisible = Item(s, IDC_SY_LINK)->IsWindowVisible();
        // The type is chosen before the object: the page starts on FUNCTION, and CUSTOMERS can
        // only be found once the tables are listed.
        t.Select(IDC_SY_TYPE, IndexOf(t, s, IDC_SY_TYPE, "TABLE"));
        t.Select(IDC_SY_OBJNAME, IndexOf(t, s, IDC_SY_OBJNAME, "CUSTOMERS"));
      })
      .SetText(IDC_SY_NAME, "MY_CUSTOMERS")
      .Press(IDC_SY_REMOTE)
      .Call([&](ModalTarget& t) {
        typeVisible = Item(s, IDC_SY_TYPE)->IsWindowVisible();
        remoteVisible = Item(s, IDC_SY_REMOTENAME)->IsWindowVisible();
        auto* l = static_cast<CComboBox*>(Item(s, IDC_SY_LINK));
        // A semicolon after each entry makes one text that checks the number of links and their
        // order together.
        for (int i = 0; i < l->GetCount(); ++i) {
          CString text;
          l->GetLBText(i, text);
          links += text.str() + ";";
        }
        // The list marks a public link by its suffix; the object itself keeps only HQ.
        t.Select(IDC_SY_LINK, l->FindStringExact(-1, "HQ (PUBLIC)"));
      })
      .SetText(IDC_SY_REMOTEOWNER, "KYBOPER")
      .SetText(IDC_SY_REMOTENAME, "LEDGER")
      .Call([&](ModalTarget&) { remoteName = s->GetSynObjectName().str(); })
      .Press(IDC_SY_LOCAL)
      .Call([&](ModalTarget& t) {
        // Back in local mode the page shows the owner and object chosen there before, not the
        // LEDGER typed in remote mode.
        objOwner = t.GetText(IDC_SY_OBJOWNER);
        objName = t.GetText(IDC_SY_OBJNAME);
      })
      .Press(QVO_IDC_SQL)
      .Call([&](ModalTarget& t) { panel = t.GetText(QVO_IDC_SQLPANEL); })
      .Press(IDOK);
  EXPECT_EQ(host_->ShowSheet(s), IDOK);
  EXPECT_EQ(type, "FUNCTION");
  EXPECT_FALSE(linkVisible);
  EXPECT_FALSE(typeVisible);
  EXPECT_TRUE(remoteVisible);
  EXPECT_EQ(links, "ARCHIVE;BRANCH;HQ (PUBLIC);");
  EXPECT_EQ(remoteName, "LEDGER");
  EXPECT_EQ(objOwner, "SALES");
  EXPECT_EQ(objName, "CUSTOMERS");
  // The link stays stored after the switch back, but a local synonym does not use it: the sixth
  // parameter of the create is empty.
  EXPECT_EQ(s->GetSynDBLink(), "HQ");
  EXPECT_EQ(panel, "CREATE SYNONYM \"SALES\".\"MY_CUSTOMERS\" FOR \"SALES\".\"CUSTOMERS\"");
  EXPECT_EQ(LastParams("CreateSynonym"), (V{"", "\"SALES\".", "\"MY_CUSTOMERS\"", "\"SALES\".", "\"CUSTOMERS\"", ""}));
}

TEST_F(QvosSynonymPage, ATypeWithoutOwnersOffersTheNoneEntry) {
  // No schema holds a cluster: the seeded ones go.
  plat::srv::Database::Open(plat::srv::ResolveService("DEMO"))
      ->Execute("DELETE FROM sim_segment WHERE kind = 'CLUSTER'");
  auto* s = dynamic_cast<QvosSynonym*>(host_->New(52, "SALES"));
  std::string owner;
  bool ownerEnabled = true;
  plat::ui::ModalResponder::Instance()
      .ExpectSheet(9500)
      .Call([&](ModalTarget& t) {
        t.Select(IDC_SY_TYPE, IndexOf(t, s, IDC_SY_TYPE, "CLUSTER"));
        // With no schema to offer, the owner list holds (none) and is switched off, so the user
        // cannot leave that state without another type.
        owner = t.GetText(IDC_SY_OBJOWNER);
        ownerEnabled = Item(s, IDC_SY_OBJOWNER)->IsWindowEnabled();
      })
      .SetText(IDC_SY_NAME, "NOTHING")
      .Press(IDCANCEL);
  EXPECT_EQ(host_->ShowSheet(s), IDCANCEL);
  EXPECT_EQ(owner, "(none)");
  EXPECT_FALSE(ownerEnabled);
  // The sheet was cancelled, so this is the first commit. It shows that the page's (none) counts
  // as no owner.
  const QvoResult r = s->Commit();
  EXPECT_EQ(r.GetMessageNumber(), 3202u);
}

TEST_F(QvosSynonymPage, AStoredSynonymShowsEveryInputDisabled) {
  QvoSessObject* o = host_->Open(52, "SALES.BRANCH_ORDERS");
  ASSERT_NE(o, nullptr);
  std::vector<bool> enabled;
  std::string link, remoteOwner;
  bool linkLabel = false, typeLabel = true;
  plat::ui::ModalResponder::Instance()
      .ExpectSheet(9500)
      .Call([&](ModalTarget& t) {
        // Ten controls are asked, of the local and the remote mode alike, which is the length of
        // the vector compared below.
        for (int id : {IDC_SY_NAME, IDC_SY_OWNER, IDC_SY_TYPE, IDC_SY_LOCAL, IDC_SY_REMOTE, IDC_SY_LINK,
                       IDC_SY_OBJOWNER, IDC_SY_OBJNAME, IDC_SY_REMOTEOWNER, IDC_SY_REMOTENAME})
          enabled.push_back(Item(o, id)->IsWindowEnabled());
        link = t.GetText(IDC_SY_LINK);
        remoteOwner = t.GetText(IDC_SY_REMOTEOWNER);
        // The labels do not follow the inputs: for this remote synonym the link's label stays on
        // while the type's label is off.
        linkLabel = Item(o, IDC_SY_LINKLABEL)->IsWindowEnabled();
        typeLabel = Item(o, IDC_SY_TYPELABEL)->IsWindowEnabled();
      })
      .Press(IDOK);
  // OK on an unchanged stored synonym closes the sheet and creates nothing.
  EXPECT_EQ(host_->ShowSheet(o), IDOK);
  EXPECT_EQ(enabled, std::vector<bool>(10, false));
  EXPECT_EQ(link, "BRANCH");
  EXPECT_EQ(remoteOwner, "SALES");
  EXPECT_TRUE(linkLabel);
  EXPECT_FALSE(typeLabel);
  EXPECT_EQ(Runs("CreateSynonym"), 0);
}

}  // namespace
