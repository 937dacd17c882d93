/*
 * Checks the storage definitions of LOB columns and the list that owns them, down to the exact
 * clause text. The fixture holds one owner, loaded from SALES.ORDERS, and its editable flag
 * decides whether a definition counts as new or existing. New definitions are written through
 * StoreAsClause and existing ones through ModifyLobClause; both stay empty while nothing differs.
 * The owner also supplies the attribute paths and records the change notices the definitions send
 * it.
 */
#include "qvos/qvosident.h"
#include "qvos/qvoslobstorage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "plat/ui/trace.h"
#include "qvostestkinds.h"

namespace {

class QvosLobStorageTest : public DemoTest {
 protected:
  // A definition of a new LOB column of a table being created.
  QvosLobStorage* NewLob(const char* column) {
    // Set before the definition is created, because the tests share owner_ and an earlier helper
    // call may have left the other value. The returned pointer belongs to the caller, who keeps it
    // in a unique_ptr or hands it to a list.
    owner_.editable = 1;
    auto* lob = new QvosLobStorage(&owner_, column);
    lob->Init(column, &ses_, "", 0);
    return lob;
  }
  // A definition of an existing LOB column of SALES.ORDERS.
  QvosLobStorage* ExistingLob(const char* column) {
    owner_.editable = 0;
    auto* lob = new QvosLobStorage(&owner_, column);
    lob->Init(column, &ses_, "", 0);
    return lob;
  }
  void SetUp() override {
    // Comes first because the owner is initialised on ses_, which belongs to the base fixture.
    DemoTest::SetUp();
    ASSERT_TRUE(owner_.Init("SALES.ORDERS", &ses_, 0).Succeeded());
  }
  static std::string StoreAs(QvosLobStorage& lob, int attribute = 0) {
    QvxnString out;
    lob.StoreAsClause(out, attribute);
    return out.str();
  }
  static std::string Modify(QvosLobStorage& lob) {
    QvxnString out;
    lob.ModifyLobClause(out);
    return out.str();
  }
  TestExtent owner_;
};

TEST_F(QvosLobStorageTest, NewLobTexts) {
  struct Case {
    const char* what;
    void (*edit)(QvosLobStorage&);
    const char* text;
  } cases[] = {
      {"no change", [](QvosLobStorage&) {}, ""},
      {"cache only", [](QvosLobStorage& l) { l.SetCache(1); }, " LOB(\"NOTES\") STORE AS (   CACHE )"},
      {"cache on and off",
       [](QvosLobStorage& l) {
         l.SetCache(1);
         l.SetCache(0);
       },
       ""},
      {"logging off", [](QvosLobStorage& l) { l.SetLogging(0); }, " LOB(\"NOTES\") STORE AS (   NOCACHE NOLOGGING )"},
      {"tablespace",
       [](QvosLobStorage& l) {
         l.DataSegment().SetTablespace("USERS");
         // The tablespace was set on the data segment directly, past the setters of the
         // definition, so the definition is told to look for changes itself.
         l.CheckModified();
       },
       " LOB(\"NOTES\") STORE AS (  TABLESPACE \"USERS\"  )"},
      {"everything",
       [](QvosLobStorage& l) {
         l.DataSegment().SetIniExtent("20", QVOS_KILOBYTES);
         l.LobIndex().SetTablespace("SYSTEM");
         l.SetStorageInRow(0);
         l.SetChunk("4096");
         l.SetPctVersion("15");
       },
       " LOB(\"NOTES\") STORE AS (   STORAGE ( INITIAL 20K) DISABLE STORAGE IN ROW CHUNK 4096 PCTVERSION 15"
       " INDEX (  TABLESPACE \"SYSTEM\"  ) )"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<QvosLobStorage> lob(NewLob("NOTES"));
    ASSERT_TRUE(lob->IsNewLob());
    c.edit(*lob);
    EXPECT_EQ(StoreAs(*lob), c.text) << c.what;
    QvosLobStorageList list;
    // The list takes over ownership, hence release(). Without it both the list and the unique_ptr
    // would delete the definition.
    list.AddLobStorage(lob.release());
    EXPECT_EQ(list.AlterClause(), c.text) << c.what;  // a new LOB of an existing table
    EXPECT_EQ(list.StoreAsClause(), c.text) << c.what;
  }
}

TEST_F(QvosLobStorageTest, ExistingLobLoadsAndModifies) {
  std::unique_ptr<QvosLobStorage> lob(ExistingLob("NOTES"));
  ASSERT_FALSE(lob->IsNewLob());
  EXPECT_EQ(lob->GetSegmentName(), "SYS_LOB0000004711C00004$$");
  EXPECT_EQ(lob->GetLobIndexName(), "SYS_IL0000004711C00004$$");
  EXPECT_EQ(lob->GetChunk(), "2048");
  EXPECT_EQ(lob->GetPctVersion(), "10");
  EXPECT_EQ(lob->GetCache(), 0);
  EXPECT_EQ(lob->GetLogging(), 1);
  EXPECT_EQ(lob->GetStorageInRow(), 1);
  EXPECT_EQ(lob->DataSegment().GetTablespace(), "USERS");
  EXPECT_EQ(lob->DataSegment().GetIniExtent(), "20");
  EXPECT_EQ(lob->LobIndex().GetIniTrans(), "2");
  EXPECT_EQ(Modify(*lob), "");

  lob->SetPctVersion("20");
  EXPECT_EQ(Modify(*lob), " MODIFY LOB (\"NOTES\" ) ( PCTVERSION 20 )");
  // The owner hears of both directions: 1 when the definition starts to differ from what was
  // loaded, 0 when the old text is back.
  EXPECT_EQ(owner_.lobChanges.back(), 1);
  lob->SetPctVersion("10");
  EXPECT_EQ(Modify(*lob), "");
  EXPECT_EQ(owner_.lobChanges.back(), 0);

  lob->DataSegment().SetNextExtent("40", QVOS_KILOBYTES);
  lob->LobIndex().SetMaxTrans("100");
  lob->SetCache(1);
  lob->CheckModified();
  // The order of the text is fixed and does not follow the edits: data segment storage first, then
  // CACHE, then the index part in its own brackets.
  EXPECT_EQ(Modify(*lob), " MODIFY LOB (\"NOTES\" ) ( STORAGE ( NEXT 40K) CACHE INDEX (  MAXTRANS 100 ) )");

  std::unique_ptr<QvosLobStorage> scan(ExistingLob("SCAN"));
  EXPECT_EQ(scan->GetCache(), 1);
  EXPECT_EQ(scan->GetStorageInRow(), 0);
  scan->SetCache(0);
  scan->SetLogging(0);
  EXPECT_EQ(Modify(*scan), " MODIFY LOB (\"SCAN\" ) ( NOCACHE NOLOGGING )");
}

TEST_F(QvosLobStorageTest, AttributePathsStandTogether) {
  // The paths come from the owner. The clause combines them with the one definition whose column
  // name is empty; the definition for OTHER adds nothing.
  owner_.lobPaths = {"\"A\"", "\"B\""};
  QvosLobStorageList list;
  EXPECT_EQ(list.AttributeStoreAsClause(), "");
  auto* lob = NewLob("");
  lob->SetCache(1);
  list.AddLobStorage(lob);
  list.AddLobStorage(NewLob("OTHER"));
  EXPECT_EQ(list.AttributeStoreAsClause(), " LOB( \"A\", \"B\") STORE AS (   CACHE )");
  // Only the owner's paths change here, and the next call shows them, so the list keeps no copy of
  // the clause.
  owner_.lobPaths = {"\"DOC\".BODY"};
  EXPECT_EQ(list.AttributeStoreAsClause(), " LOB( \"DOC\".BODY) STORE AS (   CACHE )");
  // A path that is not made of identifiers never reaches the text.
  owner_.lobPaths = {"\"DOC\".BODY) STORE AS (x"};
  EXPECT_EQ(list.AttributeStoreAsClause(), "");
}

TEST_F(QvosLobStorageTest, HostileColumnNamesKeepTheClauseShape) {
  struct Case {
    const char* name;
    const char* text;  // the clause after switching CACHE on; "" when the name is refused
  } cases[] = {
      {"NOTES", " LOB(\"NOTES\") STORE AS (   CACHE )"},
      {"my notes", " LOB(\"my notes\") STORE AS (   CACHE )"},
      {"a;b", " LOB(\"a;b\") STORE AS (   CACHE )"},
      {"x -- y", " LOB(\"x -- y\") STORE AS (   CACHE )"},
      {"x /* y */", " LOB(\"x /* y */\") STORE AS (   CACHE )"},
      {"NOTIZ_ÄÖÜ", " LOB(\"NOTIZ_ÄÖÜ\") STORE AS (   CACHE )"},
      {"\"C\".\"BODY\"", " LOB(\"C\".\"BODY\") STORE AS (   CACHE )"},
      {"X\") STORE AS (TABLESPACE \"SYSTEM", ""},
      {"\"X\"\"; DROP TABLE T", ""},
      {"tab\tname", ""},
  };
  for (const Case& c : cases) {
    std::unique_ptr<QvosLobStorage> lob(NewLob(c.name));
    // A definition without changes gives an empty clause anyway. Switching CACHE on makes sure an
    // empty text can only mean that the name was refused.
    lob->SetCache(1);
    EXPECT_EQ(StoreAs(*lob), c.text) << c.name;
    QvoResult r = lob->Validate();
    // An empty expected text marks a refused name. One already made of quoted parts, such as
    // "C"."BODY", is taken as it stands and not quoted again.
    if (*c.text) {
      EXPECT_TRUE(r.Succeeded()) << c.name;
    } else {
      ASSERT_TRUE(r.Failed()) << c.name;
      EXPECT_EQ(r.GetMessageNumber(), 1000u) << c.name;
    }
  }
}

TEST_F(QvosLobStorageTest, ValidateChecksNumbersInOrder) {
  struct Case {
    void (*edit)(QvosLobStorage&);
    UINT message;
  } cases[] = {
      {[](QvosLobStorage& l) { l.SetChunk("8K"); }, 3473},
      {[](QvosLobStorage& l) { l.SetPctVersion("10; x"); }, 3474},
      {[](QvosLobStorage& l) { l.DataSegment().SetNextExtent("x", QVOS_KILOBYTES); }, 3461},
      {[](QvosLobStorage& l) { l.LobIndex().SetMaxTrans("x"); }, 3468},
      {[](QvosLobStorage& l) {
         l.SetPctVersion("x");
         l.SetChunk("x");
       },
       3473},
  };
  for (const Case& c : cases) {
    QvosLobStorageList list;
    auto* lob = NewLob("NOTES");
    list.AddLobStorage(lob);
    // In the last case PCTVERSION is spoiled before CHUNK, yet 3473 for CHUNK is reported: the
    // order of the checks counts, not that of the edits.
    c.edit(*lob);
    lob->CheckModified();
    QvoResult r = list.Validate();
    ASSERT_TRUE(r.Failed()) << c.message;
    EXPECT_EQ(r.GetMessageNumber(), c.message);
    EXPECT_EQ(r.GetCause(), 1);
    // No statement text is built from them either.
    EXPECT_THROW(list.StoreAsClause(), qvos::RefusedValue);
  }
}

TEST_F(QvosLobStorageTest, ListOwnsItsDefinitions) {
  QvosLobStorageList list;
  list.AddLobStorage(NewLob("A"));
  list.AddLobStorage(NewLob("B"));
  list.AddLobStorage(NewLob("C"));
  // Emptied first, so the assertion line found below must come from removing a null position. That
  // call leaves the three definitions in place.
  plat::ui::ClearTrace();
  list.RemoveLobStorage(nullptr);
  const auto lines = plat::ui::TraceLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Assertion failed: QVOSlob, line 148"), lines.end());
  EXPECT_EQ(list.GetCount(), 3);
  // Positions count from zero, so this removes B and leaves A and C.
  list.RemoveLobStorage(list.FindIndex(1));
  // RemoveHead hands ownership back to the caller, so the result goes into a unique_ptr. On an
  // empty list it returns null.
  std::unique_ptr<QvosLobStorage> head(list.RemoveHead());
  EXPECT_EQ(head->GetColumnName(), "A");
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(static_cast<QvosLobStorage*>(list.GetHead())->GetColumnName(), "C");
  list.RemoveAll();
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.RemoveHead(), nullptr);
}

}  // namespace
