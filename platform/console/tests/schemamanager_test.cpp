// The schema-manager host over a small sample kind with one page.
#include "plat/console/schemamanager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plat/admin/qvopropertypage.h"
#include "plat/admin/qvopropertysheet.h"
#include "plat/ui/windows.h"
#include "uitestsupport.h"

namespace {

using plat::console::SchemaManager;

const char* kScript = R"(DIALOG 961 0 0 200 80 "General"
CONTROL STATIC -1 7 7 50 10 "Name:"
CONTROL EDIT 9611 60 5 120 12 ""
END
)";

int g_alive = 0;

// A schema object of kind 60: records what the host asks of it.
class SampleUnit : public QvoSessObject {
 public:
  SampleUnit() : QvoSessObject(60) { ++g_alive; }
  ~SampleUnit() override { --g_alive; }
  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override {
    QvoResult r = QvoSessObject::Init(name, session, flags);
    if (r.Failed()) return r;
    initName = name;
    initFlags = flags;
    owner = GetDefaultSchemaName();
    SetDialogCaption("Sample Unit");
    if (initName == "S.BROKEN") r.SetFailure("QMR-04043: object S.BROKEN does not exist", 8, 0);
    return r;
  }
  int GetNumPages() override { return 1; }
  QvoPropertyPage* GetPageAt(int index) override;
  QvoResult Commit() override {
    ++commits;
    QvoResult r;
    if (failCause) {
      r.SetFailure(failText.c_str(), failCause, 0);
      return r;
    }
    committedText = text;
    return r;
  }
  QvoResult Drop() override {
    ++drops;
    QvoResult r;
    if (declineDrop) r.SetFailure("", 7, 0);
    return r;
  }
  CString initName, owner;
  long initFlags = -1;
  std::string text, committedText, failText;
  int failCause = 0, commits = 0, drops = 0;
  bool declineDrop = false;
  int pageInits = 0;
};

class SamplePage : public QvoPropertyPage {
 public:
  SamplePage() : QvoPropertyPage(961) {}
  SampleUnit* Unit() const { return static_cast<SampleUnit*>(GetQvoObject()); }
  void InitializeDialog() override {
    ++Unit()->pageInits;
    SetDlgItemText(9611, Unit()->text.c_str());
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (LOWORD(wParam) == 9611 && HIWORD(wParam) == EN_CHANGE) SetModified(TRUE);
    return QvoPropertyPage::OnCommand(wParam, lParam);
  }
  QvoResult UpdateObject() override {
    CString t;
    GetDlgItemText(9611, t);
    Unit()->text = t.str();
    Unit()->SetSQLText(("CREATE SAMPLE " + t.str()).c_str());
    return QvoResult::SUCCESS;
  }
};

QvoPropertyPage* SampleUnit::GetPageAt(int index) { return index == 0 ? new SamplePage : nullptr; }

class SchemaHost : public plat::ui::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Register(kScript);
    g_alive = 0;
  }
  void TearDown() override {
    EXPECT_EQ(g_alive, 0) << "the host must delete its objects";
    UiTest::TearDown();
  }
};

TEST_F(SchemaHost, KindsAreConstructedByTypeAndUnknownKindsRefused) {
  {
    SchemaManager host(nullptr);
    EXPECT_EQ(host.RegisterKind<SampleUnit>(), 60);
    EXPECT_TRUE(host.HasKind(60));
    EXPECT_FALSE(host.HasKind(61));
    QvoSessObject* o = host.Construct(60);
    ASSERT_NE(dynamic_cast<SampleUnit*>(o), nullptr);
    EXPECT_TRUE(host.Owns(o));
    EXPECT_EQ(host.Construct(61), nullptr);
    EXPECT_TRUE(host.LastResult().Failed());
    EXPECT_EQ(host.LastResult().GetCause(), 3);
    responder().ExpectMessageText("object kind 61").Answer(IDOK);
    EXPECT_EQ(host.Open(61, "S.P"), nullptr);
    EXPECT_EQ(host.OpenObjects(), 1);
    host.Close(o);
    EXPECT_EQ(host.OpenObjects(), 0);
    EXPECT_EQ(g_alive, 0);
  }
}

TEST_F(SchemaHost, OpenInitsByQualifiedNameAndNewMarksCreating) {
  SchemaManager host(nullptr);
  host.RegisterKind<SampleUnit>();
  auto* p = static_cast<SampleUnit*>(host.Open(60, "SALES.ADD_ORDER", 4));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->initName, "SALES.ADD_ORDER");
  EXPECT_EQ(p->initFlags, 4);
  EXPECT_FALSE(p->IsCreating());
  auto* n = static_cast<SampleUnit*>(host.New(60, "HR"));
  ASSERT_NE(n, nullptr);
  EXPECT_TRUE(n->IsCreating());
  EXPECT_EQ(n->initName, "HR.");
  // A failed load is shown, and the object goes.
  responder().ExpectMessageText("QMR-04043").Answer(IDOK);
  EXPECT_EQ(host.Open(60, "S.BROKEN"), nullptr);
  EXPECT_EQ(host.LastResult().GetCause(), 8);
  EXPECT_EQ(host.OpenObjects(), 2);
  EXPECT_EQ(host.Journal(),
            (std::vector<std::string>{"Init 60 SALES.ADD_ORDER: ok", "New 60 HR.: ok",
                                      "Init 60 S.BROKEN: failed 8 QMR-04043: object S.BROKEN does not exist"}));
}

TEST_F(SchemaHost, TheSheetShowsTheSqlPanelAndANewObjectContinuesAsExisting) {
  SchemaManager host(nullptr);
  host.RegisterKind<SampleUnit>();
  auto* n = static_cast<SampleUnit*>(host.New(60, "HR"));
  ASSERT_NE(n, nullptr);
  std::string panel;
  bool creatingAfterApply = true;
  int initsAfterApply = 0;
  responder()
      .ExpectSheet(961)
      .SetText(9611, "ONE")
      .Press(QVO_IDC_SQL)
      .Call([&](plat::ui::ModalTarget& t) { panel = t.GetText(QVO_IDC_SQLPANEL); })
      .Press(ID_APPLY_NOW)
      .Call([&](plat::ui::ModalTarget&) {
        creatingAfterApply = n->IsCreating();
        initsAfterApply = n->pageInits;
      })
      .Press(IDCANCEL);
  EXPECT_EQ(host.ShowSheet(n), IDCANCEL);
  EXPECT_EQ(panel, "CREATE SAMPLE ONE");
  EXPECT_EQ(n->committedText, "ONE");
  EXPECT_FALSE(creatingAfterApply);
  EXPECT_EQ(initsAfterApply, 2);  // the page shows the object as it now is
  EXPECT_EQ(n->GetPropertySheet(), nullptr);
  EXPECT_TRUE(host.LastResult().Succeeded());
  EXPECT_EQ(host.Journal().back(), "Sheet 60 HR.: IDCANCEL, committed");
  // OK commits once more; a sheet for an object that is not the host's is refused.
  responder().ExpectSheet(961).SetText(9611, "TWO").Press(IDOK);
  EXPECT_EQ(host.ShowSheet(n), IDOK);
  EXPECT_EQ(n->committedText, "TWO");
  EXPECT_EQ(n->commits, 2);
  SampleUnit stranger;
  EXPECT_EQ(host.ShowSheet(&stranger), -1);
  EXPECT_TRUE(host.Commit(&stranger).Failed());
  EXPECT_EQ(stranger.commits, 0);
}

TEST_F(SchemaHost, CommitAndDropFailuresAreShownByCause) {
  struct Case {
    int cause;
    const char* text;
    bool shown;
  } cases[] = {{8, "QMR-01031: insufficient privileges", true}, {2, "already told", false}, {7, "", false}};
  for (const Case& c : cases) {
    SchemaManager host(nullptr);
    host.RegisterKind<SampleUnit>();
    auto* u = static_cast<SampleUnit*>(host.Open(60, "S.P"));
    ASSERT_NE(u, nullptr);
    u->failCause = c.cause;
    u->failText = c.text;
    if (c.shown) responder().ExpectMessageText(c.text).Answer(IDOK);
    QvoResult r = host.Commit(u);
    EXPECT_EQ(r.GetCause(), c.cause);
    EXPECT_EQ(responder().Pending(), 0u) << c.cause;
    EXPECT_EQ(u->commits, 1);
  }
  SchemaManager host(nullptr);
  host.RegisterKind<SampleUnit>();
  auto* u = static_cast<SampleUnit*>(host.Open(60, "S.P"));
  ASSERT_NE(u, nullptr);
  // Declined: nothing shown, the object stays open; then dropped and gone.
  u->declineDrop = true;
  EXPECT_EQ(host.Drop(u).GetCause(), 7);
  EXPECT_TRUE(host.Owns(u));
  u->declineDrop = false;
  EXPECT_TRUE(host.Drop(u).Succeeded());
  EXPECT_EQ(host.OpenObjects(), 0);
  EXPECT_EQ(host.Journal(), (std::vector<std::string>{"Init 60 S.P: ok", "Drop 60 S.P: failed 7", "Drop 60 S.P: ok"}));
}

}  // namespace
