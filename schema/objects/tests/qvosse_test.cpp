// Sequences on a fresh DEMO server: the defaults of a new sequence, alters
// that carry only what changed, the checks of the numbers, hostile names, the
// drop and the general page with its direction and cache choices.
#include "qvos/qvosse.h"

#include <memory>
#include <string>
#include <vector>

#include "plat/admin/qvopropertysheet.h"
#include "plat/console/schemamanager.h"
#include "qvosobjectstest.h"

namespace {

using V = std::vector<std::string>;
using plat::ui::ModalTarget;

class QvosSequenceTest : public ObjectsTest {
 protected:
  std::unique_ptr<QvosSequence> NewSequence(const char* name) {
    auto s = std::make_unique<QvosSequence>();
    s->SetCreating(TRUE);
    EXPECT_TRUE(s->Init("SALES.", &ses_, 0).Succeeded());
    s->SetSeqName(name);
    s->UpdateModified();
    return s;
  }
};

TEST_F(QvosSequenceTest, ANewSequenceAtItsDefaults) {
  auto s = NewSequence("INVOICE_SEQ");
  EXPECT_EQ(s->GetAscending(), 1);
  EXPECT_EQ(s->GetCache(), "20");
  EXPECT_FALSE(s->IsModified());
  EXPECT_EQ(s->GetSQLText(),
            "CREATE SEQUENCE \"SALES\".\"INVOICE_SEQ\" INCREMENT BY 1 NOMAXVALUE NOMINVALUE NOCYCLE CACHE 20 NOORDER");
  ASSERT_TRUE(s->Commit().Succeeded());
  EXPECT_EQ(LastParams("SequenceCreate"), (V{"\"SALES\"", "\"INVOICE_SEQ\"", " INCREMENT BY 1", "", " NOMAXVALUE",
                                             " NOMINVALUE", " NOCYCLE", " CACHE 20", " NOORDER"}));
  QvosSequence stored;
  ASSERT_TRUE(stored.Init("SALES.INVOICE_SEQ", &ses_, 0).Succeeded());
  EXPECT_EQ(stored.GetInterval(), "1");
  EXPECT_EQ(stored.GetCache(), "20");
  EXPECT_EQ(stored.GetCycle(), 0);
}

TEST_F(QvosSequenceTest, CreateClausesOfTheValues) {
  struct Case {
    int ascending;
    const char *increment, *initial, *max, *min, *cache;
    int cycle, order;
    V clauses;  // increment, start, maximum, minimum, cycle, cache, order
  } cases[] = {
      {0,
       "",
       "",
       "",
       "",
       "20",
       0,
       0,
       {" INCREMENT BY -1", "", " NOMAXVALUE", " NOMINVALUE", " NOCYCLE", " CACHE 20", " NOORDER"}},
      {0,
       "-5",
       "100",
       "100",
       "-100",
       "0",
       1,
       1,
       {" INCREMENT BY -5", " START WITH 100", " MAXVALUE 100", " MINVALUE -100", " CYCLE", " NOCACHE", " ORDER"}},
      {1,
       "3",
       "",
       "",
       "",
       " 0 ",
       0,
       0,
       {" INCREMENT BY 3", "", " NOMAXVALUE", " NOMINVALUE", " NOCYCLE", " NOCACHE", " NOORDER"}},
      {1,
       "",
       "",
       "",
       "",
       "50",
       0,
       0,
       {" INCREMENT BY 1", "", " NOMAXVALUE", " NOMINVALUE", " NOCYCLE", " CACHE 50", " NOORDER"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    auto s = NewSequence(("CASE" + std::to_string(++n)).c_str());
    s->SetAscending(c.ascending);
    s->SetInterval(c.increment);
    s->SetInitial(c.initial);
    s->SetMax(c.max);
    s->SetMin(c.min);
    s->SetCache(c.cache);
    s->SetCycle(c.cycle);
    s->SetOrder(c.order);
    ASSERT_TRUE(s->Commit().Succeeded()) << n;
    V got = LastParams("SequenceCreate");
    ASSERT_EQ(got.size(), 9u);
    EXPECT_EQ(V(got.begin() + 2, got.end()), c.clauses) << n;
  }
}

TEST_F(QvosSequenceTest, AnAlterCarriesOnlyWhatChanged) {
  QvosSequence s;
  ASSERT_TRUE(s.Init("SALES.ORDER_SEQ", &ses_, 0).Succeeded());
  EXPECT_EQ(s.GetRecent(), "1041");
  EXPECT_EQ(s.GetMax(), "999999999999999999999999999");
  EXPECT_FALSE(s.IsModified());
  s.SetCycle(1);
  s.UpdateModified();
  EXPECT_TRUE(s.IsModified());
  EXPECT_EQ(s.GetSQLText(), "ALTER SEQUENCE \"SALES\".\"ORDER_SEQ\" CYCLE");
  // The stored maximum is beyond 32 bits: unchanged, it is not checked.
  ASSERT_TRUE(s.Commit().Succeeded());
  EXPECT_EQ(LastParams("SequenceAlter"), (V{"\"SALES\"", "\"ORDER_SEQ\"", "", "", "", " CYCLE", "", ""}));
  EXPECT_FALSE(s.IsModified());
  EXPECT_EQ(s.GetSQLText(), "");
  ASSERT_TRUE(s.Commit().Succeeded());
  EXPECT_EQ(Runs("SequenceAlter"), 1);

  s.SetCache("0");
  s.SetInterval("2");
  s.UpdateModified();
  ASSERT_TRUE(s.Commit().Succeeded());
  EXPECT_EQ(LastParams("SequenceAlter"),
            (V{"\"SALES\"", "\"ORDER_SEQ\"", " INCREMENT BY 2", "", "", "", " NOCACHE", ""}));
  QvosSequence stored;
  ASSERT_TRUE(stored.Init("SALES.ORDER_SEQ", &ses_, 0).Succeeded());
  EXPECT_EQ(stored.GetCycle(), 1);
  EXPECT_EQ(stored.GetCache(), "0");
  EXPECT_EQ(stored.GetInterval(), "2");

  // Changed to a maximum beyond 32 bits, it is checked and refused.
  stored.SetMax("9999999999999");
  stored.UpdateModified();
  const QvoResult r = stored.Commit();
  EXPECT_EQ(r.GetMessageNumber(), 2604u);
  EXPECT_EQ(r.GetCause(), 1);
}

TEST_F(QvosSequenceTest, BadNumbersAreRefusedBeforeAnyStatement) {
  struct Case {
    const char *min, *max, *increment, *initial, *cache;
    UINT message;
  } cases[] = {
      {"x", "", "", "", "20", 2603},    {"", "1e3", "", "", "20", 2604}, {"", "", "1;", "", "20", 2605},
      {"", "", "", "0x10", "20", 2606}, {"", "", "", "", "many", 2607},  {"", "", "", "", "-1", 2608},
      {"", "", "", "", "", 2607},
  };
  for (const Case& c : cases) {
    auto s = NewSequence("BAD_SEQ");
    s->SetMin(c.min);
    s->SetMax(c.max);
    s->SetInterval(c.increment);
    s->SetInitial(c.initial);
    s->SetCache(c.cache);
    const QvoResult r = s->Commit();
    EXPECT_EQ(r.GetMessageNumber(), c.message) << c.message;
    EXPECT_EQ(r.GetCause(), 1);
  }
  EXPECT_EQ(Runs("SequenceCreate"), 0);
}

// A number typed with its sign passes the checks and is written without
// the "+", which the server does not take.
TEST_F(QvosSequenceTest, APlusSignIsWrittenAsTheNumberAlone) {
  auto s = NewSequence("SIGNED_SEQ");
  s->SetInterval("+5");
  s->SetInitial(" +10");
  s->SetMax("+1000");
  s->SetMin("+1");
  s->SetCache("+20");
  const QvoResult r = s->Commit();
  ASSERT_TRUE(r.Succeeded()) << r.GetErrorText().GetString();
  EXPECT_EQ(LastParams("SequenceCreate"), (V{"\"SALES\"", "\"SIGNED_SEQ\"", " INCREMENT BY 5", " START WITH 10",
                                             " MAXVALUE 1000", " MINVALUE 1", " NOCYCLE", " CACHE 20", " NOORDER"}));
  // A sign alone is no number.
  auto bad = NewSequence("SIGN_ONLY_SEQ");
  bad->SetInterval("+");
  EXPECT_EQ(bad->Commit().GetMessageNumber(), 2605u);
  EXPECT_EQ(Runs("SequenceCreate"), 1);
}

TEST_F(QvosSequenceTest, AQuotedNameKeepsItsFormInEveryStatement) {
  // The name goes to the server in its canonical form between double quotes:
  // what a quoted identifier cannot hold is refused, anything else stays one name.
  struct Case {
    const char* typed;
    const char* sent;  // nullptr: refused with message 1000
  } cases[] = {
      {"x\"; DROP TABLE t; --", nullptr},           {"line\nend", nullptr},
      {"A23456789012345678901234567890X", nullptr}, {"", nullptr},
      {"a' OR '1'='1", "\"A' OR '1'='1\""},         {"two words", "\"TWO WORDS\""},
  };
  for (const Case& c : cases) {
    auto s = NewSequence(c.typed);
    const QvoResult r = s->Commit();
    if (!c.sent) {
      EXPECT_EQ(r.GetCause(), 11) << c.typed;
      EXPECT_EQ(r.GetMessageNumber(), 1000u) << c.typed;
      continue;
    }
    ASSERT_TRUE(r.Succeeded()) << c.typed << ": " << r.GetErrorText();
    EXPECT_EQ(LastParams("SequenceCreate").at(1), c.sent);
  }
  EXPECT_EQ(Runs("SequenceCreate"), 2);

  auto s = NewSequence("\"Mixed Seq\"");
  ASSERT_TRUE(s->Commit().Succeeded());
  EXPECT_EQ(LastParams("SequenceCreate").at(1), "\"Mixed Seq\"");
  s->SetCreating(FALSE);
  s->SetOrder(1);
  s->UpdateModified();
  ASSERT_TRUE(s->Commit().Succeeded());
  EXPECT_EQ(LastParams("SequenceAlter").at(1), "\"Mixed Seq\"");
  plat::ui::ModalResponder::Instance().ExpectMessage(2601).Answer(IDYES);
  ASSERT_TRUE(s->Drop().Succeeded());
  EXPECT_EQ(LastParams("SequenceDrop"), (V{"\"SALES\"", "\"Mixed Seq\""}));
}

TEST_F(QvosSequenceTest, ACopyLeavesOutAMaximumOfNines) {
  QvosSequence s;
  ASSERT_TRUE(s.Init("SALES.ORDER_SEQ", &ses_, 0).Succeeded());
  QvosSequence copy(s);
  copy.SetCreating(TRUE);
  copy.SetSeqName("COPY_SEQ");
  EXPECT_EQ(copy.GetMax(), "");
  ASSERT_TRUE(copy.Commit().Succeeded());
  EXPECT_EQ(LastParams("SequenceCreate").at(4), " NOMAXVALUE");
}

TEST_F(QvosSequenceTest, DeclinedDropRunsNothing) {
  QvosSequence s;
  ASSERT_TRUE(s.Init("SALES.ORDER_SEQ", &ses_, 0).Succeeded());
  plat::ui::ModalResponder::Instance().ExpectMessage(2601).Answer(IDNO);
  EXPECT_EQ(s.Drop().GetCause(), 7);
  EXPECT_EQ(Runs("SequenceDrop"), 0);
}

class QvosSequencePage : public QvosSequenceTest {
 protected:
  void SetUp() override {
    QvosSequenceTest::SetUp();
    host_ = std::make_unique<plat::console::SchemaManager>(&ses_);
    host_->RegisterKind<QvosSequence>();
  }
  void TearDown() override {
    host_.reset();
    QvosSequenceTest::TearDown();
  }
  std::unique_ptr<plat::console::SchemaManager> host_;
};

TEST_F(QvosSequencePage, DirectionAndCacheRadiosOfANewSequence) {
  auto* s = dynamic_cast<QvosSequence*>(host_->New(49, "SALES"));
  ASSERT_NE(s, nullptr);
  std::string label, increment, panel, cacheText;
  int defaultChecked = 0;
  bool cacheEnabled = true;
  plat::ui::ModalResponder::Instance()
      .ExpectSheet(9375)
      .Call([&](ModalTarget& t) {
        defaultChecked = t.GetCheck(IDC_SE_CACHEDEFAULT);
        cacheEnabled = s->GetPropertySheet()->GetPage(0)->GetDlgItem(IDC_SE_CACHE)->IsWindowEnabled();
      })
      .SetText(IDC_SE_NAME, "PAGE_SEQ")
      .Press(IDC_SE_DESCENDING)
      .SetText(IDC_SE_INCREMENT, "-7")
      .Call([&](ModalTarget& t) {
        label = t.GetText(IDC_SE_INCLABEL);
        increment = t.GetText(IDC_SE_INCREMENT);
      })
      .Press(IDC_SE_CACHESIZE)
      .SetText(IDC_SE_CACHE, "40")
      .Press(IDC_SE_NOCACHE)
      .Call([&](ModalTarget& t) { cacheText = t.GetText(IDC_SE_CACHE); })
      .Press(IDC_SE_CYCLE)
      .Press(QVO_IDC_SQL)
      .Call([&](ModalTarget& t) { panel = t.GetText(QVO_IDC_SQLPANEL); })
      .Press(IDOK);
  EXPECT_EQ(host_->ShowSheet(s), IDOK);
  EXPECT_EQ(defaultChecked, 1);
  EXPECT_FALSE(cacheEnabled);
  EXPECT_EQ(label, Msg(2701));
  EXPECT_EQ(increment, "7");  // the sign comes from the direction alone
  EXPECT_EQ(cacheText, "");
  EXPECT_EQ(panel,
            "CREATE SEQUENCE \"SALES\".\"PAGE_SEQ\" INCREMENT BY -7 NOMAXVALUE NOMINVALUE CYCLE NOCACHE NOORDER");
  EXPECT_EQ(LastParams("SequenceCreate"), (V{"\"SALES\"", "\"PAGE_SEQ\"", " INCREMENT BY -7", "", " NOMAXVALUE",
                                             " NOMINVALUE", " CYCLE", " NOCACHE", " NOORDER"}));
}

TEST_F(QvosSequencePage, AStoredSequenceShowsItsLastNumberDisabled) {
  QvoSessObject* o = host_->Open(49, "SALES.COUNTDOWN_SEQ");
  ASSERT_NE(o, nullptr);
  std::string label, last, increment, owner;
  int descending = 0, noCache = 0;
  bool startEnabled = true, ownerEnabled = true;
  plat::ui::ModalResponder::Instance()
      .ExpectSheet(9375)
      .Call([&](ModalTarget& t) {
        label = t.GetText(IDC_SE_STARTLABEL);
        last = t.GetText(IDC_SE_START);
        increment = t.GetText(IDC_SE_INCREMENT);
        owner = t.GetText(IDC_SE_OWNER);
        descending = t.GetCheck(IDC_SE_DESCENDING);
        noCache = t.GetCheck(IDC_SE_NOCACHE);
        CWnd* page = o->GetPropertySheet()->GetPage(0);
        startEnabled = page->GetDlgItem(IDC_SE_START)->IsWindowEnabled();
        ownerEnabled = page->GetDlgItem(IDC_SE_OWNER)->IsWindowEnabled();
      })
      .Press(IDCANCEL);
  EXPECT_EQ(host_->ShowSheet(o), IDCANCEL);
  EXPECT_EQ(label, Msg(2704));
  EXPECT_EQ(last, "-35");
  EXPECT_EQ(increment, "5");
  EXPECT_EQ(owner, "SALES");
  EXPECT_EQ(descending, 1);
  EXPECT_EQ(noCache, 1);
  EXPECT_FALSE(startEnabled);
  EXPECT_FALSE(ownerEnabled);
  EXPECT_FALSE(o->IsModified());
  EXPECT_EQ(Runs("SequenceAlter"), 0);
}

}  // namespace
