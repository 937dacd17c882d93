/*
 * Checks how the storage values of a table or index are loaded, compared, validated and written as
 * clauses. Init reads the values from the dictionary and they become the state that later edits
 * are compared with; an ALTER then carries the differences, while creating mode writes the values
 * held. ValidateStorage reports the first bad value as a message number, and building a clause
 * from such a value throws instead. Further tests cover the calculated sizes, which are cached
 * behind change flags, and the expansion of an object type into attribute paths.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qvostestkinds.h"

namespace {

using QvosExtentObjTest = DemoTest;

// A mask of the values an object handles. PCTFREE, PCTUSED, INITRANS, MAXTRANS and PCTINCREASE are
// left out, so a clause built under it starts directly with STORAGE.
constexpr unsigned kSegmentOnly = QvosExtentObj::kTablespace | QvosExtentObj::kInitial | QvosExtentObj::kNext |
                                  QvosExtentObj::kMinExtents | QvosExtentObj::kMaxExtents;

TEST_F(QvosExtentObjTest, LoadsStorageInfoOfSalesOrders) {
  TestExtent t;
  ASSERT_TRUE(t.Init("SALES.ORDERS", &ses_, 0).Succeeded());
  EXPECT_EQ(t.GetTablespace(), "USERS");
  EXPECT_EQ(t.GetIniTrans(), "1");
  EXPECT_EQ(t.GetMaxTrans(), "255");
  EXPECT_EQ(t.GetIniExtent(), "10");
  EXPECT_EQ(t.GetNextExtent(), "10");
  EXPECT_EQ(t.GetMinExtents(), "1");
  EXPECT_EQ(t.GetMaxExtents(), "121");
  EXPECT_EQ(t.GetPctIncrease(), "0");
  EXPECT_EQ(t.GetPctFree(), "10");
  EXPECT_EQ(t.GetPctUsed(), "40");
  // 1 means MAXEXTENTS is given as a number, here 121; 0 means UNLIMITED, whatever number is still
  // held.
  EXPECT_EQ(t.GetMaxExtValueYN(), 1);
  EXPECT_EQ(t.IsStorageModified(), 0);
  // Nothing changed: an ALTER carries nothing.
  EXPECT_EQ(t.StorageClause(), "");
  EXPECT_EQ(t.TablespaceClause(), "");
}

TEST_F(QvosExtentObjTest, CreatingLikeTheLoadedTableGivesTheExampleClauses) {
  TestExtent loaded(39, kSegmentOnly);
  ASSERT_TRUE(loaded.Init("SALES.ORDERS", &ses_, 0).Succeeded());
  TestExtent created(loaded);  // current values only; the loaded copy starts afresh
  // Creating mode drops the comparison with the loaded state: values nobody edited are written
  // too. The mask came along with the copy, as the missing PCTFREE shows.
  created.SetCreating(TRUE);
  created.SetMaxExtValueYN(0);
  EXPECT_EQ(created.StorageClause(), " STORAGE ( INITIAL 10K NEXT 10K MINEXTENTS 1 MAXEXTENTS UNLIMITED)");
  EXPECT_EQ(created.TablespaceClause(), " TABLESPACE \"USERS\"");

  TestExtent full;
  ASSERT_TRUE(full.Init("SALES.ORDERS", &ses_, 0).Succeeded());
  // The same steps under the default mask: the percentages and transaction counts go before
  // STORAGE, PCTINCREASE inside its brackets.
  TestExtent all(full);
  all.SetCreating(TRUE);
  EXPECT_EQ(all.StorageClause(),
            " PCTFREE 10 PCTUSED 40 INITRANS 1 MAXTRANS 255"
            " STORAGE ( INITIAL 10K NEXT 10K MINEXTENTS 1 MAXEXTENTS 121 PCTINCREASE 0)");
}

TEST_F(QvosExtentObjTest, AlterCarriesOnlyWhatChanged) {
  TestExtent t;
  ASSERT_TRUE(t.Init("SALES.ORDERS", &ses_, 0).Succeeded());
  t.SetNextExtent("20", QVOS_KILOBYTES);
  EXPECT_EQ(t.StorageClause(), " STORAGE ( NEXT 20K)");
  EXPECT_EQ(t.TablespaceClause(), "");
  EXPECT_EQ(t.IsStorageModified(), 1);
  // Only a lower bound is asked for here; the dialog tests elsewhere count the updates exactly.
  EXPECT_GT(t.updates, 0);
  // Set back to the loaded text: nothing, and the flag is clear again.
  t.SetNextExtent("10", QVOS_KILOBYTES);
  EXPECT_EQ(t.StorageClause(), "");
  EXPECT_EQ(t.IsStorageModified(), 0);
}

TEST_F(QvosExtentObjTest, AlterEdgeCases) {
  // Each edit runs on a freshly loaded SALES.ORDERS, so the texts show its own difference and
  // nothing else. In the first case the number stays 10 and just the unit moves from K to M, which
  // is still a change.
  struct Case {
    const char* what;
    void (*edit)(TestExtent&);
    const char* storage;
    const char* tablespace;
  } cases[] = {
      {"unit only", [](TestExtent& t) { t.SetIniExtent("10", QVOS_MEGABYTES); }, " STORAGE ( INITIAL 10M)", ""},
      {"unlimited", [](TestExtent& t) { t.SetMaxExtValueYN(0); }, " STORAGE ( MAXEXTENTS UNLIMITED)", ""},
      {"unlimited and back",
       [](TestExtent& t) {
         t.SetMaxExtValueYN(0);
         // The number 121 was kept while the value was unlimited, so switching back leaves no
         // difference.
         t.SetMaxExtValueYN(1);
       },
       "", ""},
      {"pctfree and tablespace",
       [](TestExtent& t) {
         t.SetPctFree("20");
         t.SetTablespace("SYSTEM");
       },
       " PCTFREE 20", " TABLESPACE \"SYSTEM\""},
      {"maxtrans and freelists",
       [](TestExtent& t) {
         t.SetMaxTrans("100");
         t.SetFreelists("2");
         t.SetFreelistGroups("3");
       },
       " MAXTRANS 100 STORAGE ( FREELISTS 2 FREELIST GROUPS 3)", ""},
  };
  for (const Case& c : cases) {
    TestExtent t;
    ASSERT_TRUE(t.Init("SALES.ORDERS", &ses_, 0).Succeeded());
    c.edit(t);
    EXPECT_EQ(t.StorageClause(), c.storage) << c.what;
    EXPECT_EQ(t.TablespaceClause(), c.tablespace) << c.what;
  }
}

TEST_F(QvosExtentObjTest, IndexMaskNeverEmitsPctUsedAndSnapshotsSkipTheirDefaultInitrans) {
  // Under this mask PCTUSED is left out in both directions: it is not loaded, and the 50 set below
  // adds nothing to the clause.
  TestExtent index(41, 4079);
  ASSERT_TRUE(index.Init("SALES.ORDERS_PK", &ses_, 0).Succeeded());
  EXPECT_EQ(index.GetPctUsed(), "");  // column 9 is not read for an index
  index.SetPctUsed("50");
  index.SetPctFree("5");
  EXPECT_EQ(index.StorageClause(), " PCTFREE 5");

  // Kinds 50 and 51 leave INITRANS out when it is 1, while 50 with a 2 writes it. Kind 39 writes
  // even the 1, although that equals the saved state, because creating mode does not compare.
  for (auto [kind, initrans, expected] : std::vector<std::tuple<int, const char*, const char*>>{
           {50, "1", ""}, {50, "2", " INITRANS 2"}, {51, "1", ""}, {39, "1", " INITRANS 1"}}) {
    TestExtent s(kind, QvosExtentObj::kIniTrans);
    s.SetIniTransNoUpd("1");
    s.SaveExtentState();
    s.SetCreating(TRUE);
    s.SetIniTrans(initrans);
    EXPECT_EQ(s.StorageClause(), expected) << kind << " " << initrans;
  }
}

TEST(QvosExtentObjValidate, MessagesInTheirOrder) {
  using Set = QvoResult (QvosExtentObj::*)(const QvxnString&);
  // All the setters share one signature, so each can be given the same bad text, 12x; the message
  // number then tells which check refused it.
  struct Case {
    Set set;
    UINT message;
  } cases[] = {
      {&QvosExtentObj::SetPctIncrease, 3462},    {&QvosExtentObj::SetMinExtents, 3463},
      {&QvosExtentObj::SetMaxExtents, 3464},     {&QvosExtentObj::SetPctFree, 3465},
      {&QvosExtentObj::SetPctUsed, 3466},        {&QvosExtentObj::SetIniTrans, 3467},
      {&QvosExtentObj::SetMaxTrans, 3468},       {&QvosExtentObj::SetFreelists, 3469},
      {&QvosExtentObj::SetFreelistGroups, 3470},
  };
  for (const Case& c : cases) {
    TestExtent t;
    (t.*c.set)("12x");
    QvoResult r = t.ValidateStorage();
    ASSERT_TRUE(r.Failed()) << c.message;
    EXPECT_EQ(r.GetMessageNumber(), c.message);
    EXPECT_EQ(r.GetFacility(), "QVS");
    EXPECT_EQ(r.GetCause(), 1);
  }
  // INITIAL before NEXT, and each before every later value.
  TestExtent t;
  // The bad values are set from the last checked to the first. The reported number moves from 3461
  // to 3460 once INITIAL is bad as well, so the order of the checks decides, not the order of the
  // edits.
  t.SetFreelistGroups("x");
  t.SetNextExtent("x", QVOS_KILOBYTES);
  EXPECT_EQ(t.ValidateStorage().GetMessageNumber(), 3461u);
  t.SetIniExtent("x", QVOS_KILOBYTES);
  EXPECT_EQ(t.ValidateStorage().GetMessageNumber(), 3460u);
  // MAXEXTENTS counts only while it is given as a value.
  TestExtent u;
  u.SetMaxExtents("lots");
  EXPECT_EQ(u.ValidateStorage().GetMessageNumber(), 3464u);
  // The text "lots" is still held, but with UNLIMITED it would not be written, so it is not
  // checked either.
  u.SetMaxExtValueYN(0);
  EXPECT_TRUE(u.ValidateStorage().Succeeded());
  // No range is checked, but a sign is no part of a storage value.
  TestExtent v;
  v.SetPctUsed("99");
  EXPECT_TRUE(v.ValidateStorage().Succeeded());
  v.SetPctFree("-5");
  EXPECT_EQ(v.ValidateStorage().GetMessageNumber(), 3465u);
}

// Values are written as digits: blanks around are removed, a sign, a tab
// inside or any other character fails its check, and no clause is built
// from a value that failed.
TEST(QvosExtentObjValidate, ValuesAsTyped) {
  struct Case {
    const char* typed;
    const char* written;  // nullptr: refused
  } cases[] = {
      {"20 ", "20"}, {" 7", "7"}, {"\t1", "1"}, {"1\t", "1"}, {"0", "0"}, {"2147483647", "2147483647"},
      {"+5", nullptr}, {"-3", nullptr}, {"1 2", nullptr}, {"2147483648", nullptr}, {" ", nullptr}, {"5.0", nullptr},
  };
  for (const Case& c : cases) {
    // One typed text goes into a percentage, a size and a count. With "20 " the clause reads
    // PCTFREE 20, NEXT 20M and MINEXTENTS 20: blanks cut, and the unit added to the size alone.
    // The highest number accepted is 2147483647; one more is refused.
    TestExtent t;
    t.SetPctFree(c.typed);
    t.SetNextExtent(c.typed, QVOS_MEGABYTES);
    t.SetMinExtents(c.typed);
    if (c.written) {
      EXPECT_TRUE(t.ValidateStorage().Succeeded()) << c.typed;
      const std::string w = c.written;
      EXPECT_EQ(t.StorageClause(), " PCTFREE " + w + " STORAGE ( NEXT " + w + "M MINEXTENTS " + w + ")") << c.typed;
    } else {
      QvoResult r = t.ValidateStorage();
      // Validation and writing run in different orders. All three values are bad here, yet
      // validation meets NEXT first and reports 3461, while the clause starts with PCTFREE and
      // throws 3465.
      EXPECT_EQ(r.GetMessageNumber(), 3461u) << c.typed;
      EXPECT_EQ(r.GetCause(), 1) << c.typed;
      try {
        t.StorageClause();
        ADD_FAILURE() << "a clause was built from " << c.typed;
      } catch (const qvos::RefusedValue& e) {
        EXPECT_EQ(e.message(), 3465u) << c.typed;  // PCTFREE is written first
      }
    }
  }
}

TEST(QvosExtentObjHostile, ValuesThatAreNoNumberNeverReachTheText) {
  // Each text begins with digits, so a check that stopped at the first non-digit would let it
  // through. Even 10K fails, since the unit is a separate argument and no part of the value.
  for (const char* bad : {"10) TABLESPACE SYSTEM", "10; DROP TABLE X", "10 -- x", "1e3", "0x10", "10K"}) {
    TestExtent t;
    t.SetCreating(TRUE);
    t.SetIniExtent(bad, QVOS_KILOBYTES);
    t.SetPctFree(bad);
    EXPECT_THROW(t.StorageClause(), qvos::RefusedValue) << bad;
    EXPECT_EQ(t.ValidateStorage().GetMessageNumber(), 3460u) << bad;
  }
}

TEST(QvosExtentObjHostile, TablespaceNamesStayOneQuotedName) {
  struct Case {
    const char* name;
    bool usable;
  } cases[] = {
      {"USERS", true},
      {"my ts", true},
      {"a;b", true},
      {"ts -- c", true},
      {"ts /* c */", true},
      {"ÄRGER_ŁÓDŹ", true},
      {"x\" DROP TABLE y", false},
      {"\"", false},
      {"line\nbreak", false},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234", false},
  };
  // Semicolons, comment marks and blanks stay inside the quotes as part of the name. A double
  // quote, a line break or a length of 31 characters makes the name unusable.
  for (const Case& c : cases) {
    TestExtent t;
    t.SetCreating(TRUE);
    t.SetTablespace(c.name);
    if (c.usable) {
      EXPECT_EQ(t.TablespaceClause(), std::string(" TABLESPACE \"") + c.name + "\"") << c.name;
      EXPECT_TRUE(t.ValidateStorage().Succeeded()) << c.name;
    } else {
      // Unlike a bad number, a bad name does not throw here: the clause is simply left empty, and
      // validation is what reports it.
      EXPECT_EQ(t.TablespaceClause(), "") << c.name;
      EXPECT_EQ(t.ValidateStorage().GetMessageNumber(), 1000u) << c.name;
    }
  }
}

TEST_F(QvosExtentObjTest, MissingDictionaryRowIsAnError) {
  // No such table, no such owner, and a quoted lower-case name that is not folded: each finds no
  // row and ends in the same message. Unquoted, as in the success case further down, orders is
  // read as ORDERS.
  for (const char* name : {"SALES.NO_SUCH_TABLE", "NOBODY.ORDERS", "SALES.\"orders\""}) {
    TestExtent t;
    QvoResult r = t.Init(name, &ses_, 0);
    ASSERT_TRUE(r.Failed()) << name;
    EXPECT_EQ(r.GetMessageNumber(), 3475u);
    EXPECT_EQ(r.GetCause(), 8);
  }
  // Quoted and lower-case names are read as the server reads them.
  TestExtent q;
  EXPECT_TRUE(q.Init("\"SALES\".orders", &ses_, 0).Succeeded());
  EXPECT_EQ(q.GetTablespace(), "USERS");
}

TEST_F(QvosExtentObjTest, HostileObjectNamesOnlyEverBindAsValues) {
  // If part of such a name were taken as SQL, the query could find a row or fail with another
  // message. The expected 3475 and the empty tablespace show it was looked up as one plain name
  // that does not exist.
  for (const char* name : {"SALES.ORDERS' OR '1'='1", "SALES.\"X\"\" --\"", "SALES.A;B", "SALES.A/*B*/", "SALES.ÖRDERS",
                           "SALES.\"ORDERS\" UNION SELECT 1"}) {
    TestExtent t;
    QvoResult r = t.Init(name, &ses_, 0);
    EXPECT_TRUE(r.Failed()) << name;
    EXPECT_EQ(r.GetMessageNumber(), 3475u) << name;
    EXPECT_EQ(t.GetTablespace(), "") << name;
  }
}

TEST_F(QvosExtentObjTest, AutomaticCalculationClampsItsSizes) {
  // Replaces the two size estimates with fixed texts, so the test sees what GetAutoCalcStorageSQL
  // makes of them and not the estimate itself.
  class Calc : public TestExtent {
   public:
    void GetAutoCalcInitialValue(QvxnString& out) override { out = initial; }
    void GetAutoCalcNextValue(QvxnString& io) override { io = next; }
    const char* initial = "100";
    const char* next = "600000000";
  };
  Calc c;
  // Calls the base Init by name to get the session and the object name without loading storage
  // values, which would fail with 3475 for a name that has no dictionary row.
  c.QvoSessObject::Init("SALES.NEW_ONE", &ses_, 0);
  c.SetCreating(TRUE);
  c.SetIniNoRows("1000");
  c.SetNextNoRows("10");
  // Raised by hand, in place of the pages that raise them when rows or growth are typed.
  c.m_calcInputsChanged = c.m_initialRowsChanged = c.m_growthChanged = 1;
  EXPECT_EQ(ses_.GetBlockSize(), 2048);
  // The estimate of 100 is lifted to 4096, which is two blocks of 2048, and 600000000 is cut to
  // 500000000. GetCalculatedInitialValue still returns the unclamped 100.
  EXPECT_EQ(c.GetAutoCalcStorageSQL(),
            " PCTFREE 20 PCTUSED 60 INITRANS 2 STORAGE ( INITIAL 4096 NEXT 500000000 PCTINCREASE 0)");
  EXPECT_EQ(c.GetCalculatedInitialValue(), "100");
  // Cached until an input changes again.
  c.initial = "999999";
  EXPECT_EQ(c.GetAutoCalcStorageSQL(),
            " PCTFREE 20 PCTUSED 60 INITRANS 2 STORAGE ( INITIAL 4096 NEXT 500000000 PCTINCREASE 0)");

  TestExtent existing;
  ASSERT_TRUE(existing.Init("SALES.ORDERS", &ses_, 0).Succeeded());
  existing.m_calcInputsChanged = existing.m_growthChanged = 1;
  EXPECT_EQ(existing.GetAutoCalcStorageSQL(), "");  // no growth given
}

TEST(QvosExtentObjEstimate, BaseNextValueScalesTheInitialSizePerRow) {
  struct Case {
    const char* in;
    const char* rows;
    const char* growth;
    const char* unit;
    const char* out;
  } cases[] = {{"1000", "100", "10", "day", "700"},
               {"1000", "100", "10", "week", "100"},
               {"1000", "3", "1", "month", "333"},
               {"1000", "", "1", "day", "0"}};
  // A size of 1000 for 100 rows is 10 per row; 10 new rows a week give 100, and the same growth
  // per day counts sevenfold, 700. With 3 rows the result is cut to 333, and an empty row count
  // gives 0 instead of a division by zero.
  for (const Case& c : cases) {
    TestExtent t;
    t.SetIniNoRows(c.rows);
    t.SetNextNoRows(c.growth);
    t.SetTimeUnit(c.unit);
    QvxnString v(c.in);
    t.GetAutoCalcNextValue(v);
    EXPECT_EQ(v, c.out) << c.rows << " " << c.unit;
  }
}

TEST_F(QvosExtentObjTest, ExpandObjectAttributesIsBreadthFirst) {
  // Attributes of nested types follow the top-level ones, so MAIN.BODY comes after NOTE. Mode 0
  // leaves out MAIN.TITLE, which mode 2 includes. With quote set each part gets its own quotes, an
  // empty prefix adds no leading dot, and firstOnly stops after one path. An unknown type is no
  // error and just gives an empty list.
  struct Case {
    const char* type;
    const char* prefix;
    int mode, quote, firstOnly;
    std::vector<std::string> paths;
  } cases[] = {
      {"SALES.CASE_T", "C", 0, 1, 0, {"\"C\".\"SUMMARY\"", "\"C\".\"NOTE\"", "\"C\".\"MAIN\".\"BODY\""}},
      {"SALES.CASE_T", "C", 0, 1, 1, {"\"C\".\"SUMMARY\""}},
      {"SALES.CASE_T", "", 0, 0, 0, {"SUMMARY", "NOTE", "MAIN.BODY"}},
      {"SALES.CASE_T", "", 2, 0, 0, {"SUMMARY", "NOTE", "MAIN.TITLE", "MAIN.BODY"}},
      {"KYBOPER.CONTACT_T", "C", 1, 1, 0, {"\"C\".\"PHONES\""}},
      {"KYBOPER.CONTACT_T",
       "C",
       2,
       1,
       0,
       {"\"C\".\"NAME\"", "\"C\".\"HOME\".\"STREET\"", "\"C\".\"HOME\".\"CITY\"", "\"C\".\"HOME\".\"ZIP\""}},
      {"KYBOPER.PHONE_LIST_T", "P", 1, 0, 0, {"P"}},
      {"SALES.NO_SUCH_T", "C", 0, 1, 0, {}},
  };
  for (const Case& c : cases) {
    CStringList out;
    QvoResult r = QvosExtentObj::ExpandObjectAttributes(c.type, c.prefix, c.mode, out, &ses_, c.quote, c.firstOnly);
    ASSERT_TRUE(r.Succeeded()) << c.type << " " << r.GetErrorText().GetString();
    std::vector<std::string> got;
    for (POSITION p = out.GetHeadPosition(); p;) got.push_back(out.GetNext(p).str());
    EXPECT_EQ(got, c.paths) << c.type << " mode " << c.mode;
  }
}

TEST_F(QvosExtentObjTest, ExpandObjectAttributesReportsAFailedTypeQuery) {
  plat::srv::InjectError({"", "GetType", "", 0, 942, "QMR-00942: table or view does not exist", false});
  CStringList out;
  QvoResult r = QvosExtentObj::ExpandObjectAttributes("SALES.CASE_T", "C", 0, out, &ses_, 1, 0);
  // Cleared before the first assertion: a failing ASSERT leaves the test at once and the injected
  // error would stay behind for the tests that follow.
  plat::srv::ClearInjections();
  ASSERT_TRUE(r.Failed());
  EXPECT_EQ(r.GetCause(), 8);
  EXPECT_EQ(r.GetErrorText(), "QMR-00942: table or view does not exist");
  EXPECT_TRUE(out.IsEmpty());
}

}  // namespace
