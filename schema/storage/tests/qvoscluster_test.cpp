// Clusters: the seeded index and hash clusters loaded, the checks before a
// commit in their order, the exact CREATE, ALTER and DROP with the SIZE,
// HASH and PARALLEL cases, the dictionary following them, and names that
// cannot stand in a statement.
#include "qvos/qvoscluster.h"

#include <functional>
#include <memory>

#include "storagetest.h"

namespace {

// Runs clusters against a simulated server and judges them by the exact statements in its log and
// by what a second load reads back from the dictionary. A test gets its object from Open, for a
// cluster that exists, or New, for one to be created; it then calls setters, and either compares
// GetSQLText or lets Commit or Drop send the statement. The log, the dictionary and the simulated
// server parameters are shared by the steps of a test, so the log is emptied wherever an exact
// list is compared after earlier statements.
class QvosClusterTest : public StorageTest {
 protected:
  // The name is the schema and the cluster joined by a dot, without quotes. A failed load is
  // recorded but does not stop the test, so the caller still gets an object.
  std::unique_ptr<QvosCluster> Open(const std::string& name) {
    auto c = std::make_unique<QvosCluster>();
    EXPECT_TRUE(c->Init(name.c_str(), &ses_, 0).Succeeded()) << name;
    return c;
  }
  // SetCreating comes before Init, which is then given an empty name because there is nothing to
  // load. No test sets an owner, yet the statements name SYSTEM, so the schema comes from Init and
  // the session.
  std::unique_ptr<QvosCluster> New(const char* name) {
    auto c = std::make_unique<QvosCluster>();
    c->SetCreating(TRUE);
    EXPECT_TRUE(c->Init("", &ses_, 0).Succeeded());
    c->SetClusterName(name);
    return c;
  }
  // The caller hands the raw pointer to AddColumn and does not delete it. The type is the complete
  // text with its length, such as CHAR(2), since CREATE writes it as it stands.
  static QvosColumn* Column(const std::string& name, const char* type) {
    auto* c = new QvosColumn;
    c->SetColumnName(CString(name));
    c->SetDatatype(type);
    c->SetNew(1);
    return c;
  }
  // Gives "NAME TYPE" strings in list order, so one comparison covers names, types and order.
  // GetNextColumn moves pos on, and the loop ends when pos becomes null.
  static V Columns(const QvosCluster& c) {
    V out;
    for (POSITION pos = c.GetFirstColumnPos(); pos;) {
      QvosColumn* col = c.GetNextColumn(pos);
      out.push_back(col->GetColumnName().str() + " " + col->GetDatatype().str());
    }
    return out;
  }
};

TEST_F(QvosClusterTest, LoadsTheIndexAndTheHashCluster) {
  auto index = Open("SALES.CUSTOMER_CLU");
  EXPECT_EQ(index->GetHash(), 0);
  EXPECT_EQ(index->GetSize(), "2048");
  EXPECT_EQ(Columns(*index), V{"CUSTOMER_ID NUMBER(10)"});
  // Degree 4 is given, DEFAULT instances are not: the cluster is parallel.
  EXPECT_EQ(index->GetParallel(), 1);
  // 1 means a number was given and 0 means DEFAULT; for the instances that 0 is later written as
  // INSTANCES DEFAULT.
  EXPECT_EQ(index->GetDegValue(), 1);
  EXPECT_EQ(index->GetDegree(), "4");
  EXPECT_EQ(index->GetInstValue(), 0);
  EXPECT_EQ(index->GetFreelists(), "2");
  EXPECT_EQ(index->GetIniTrans(), "2");
  // Loading must not count as a change, or opening a cluster and committing it would send an
  // ALTER.
  EXPECT_FALSE(index->IsModified());
  EXPECT_EQ(index->GetSQLText(), "");

  auto hash = Open("SALES.REGION_HASH");
  EXPECT_EQ(hash->GetHash(), 1);
  EXPECT_EQ(hash->GetHashKeys(), "101");
  // 0 means the cluster has its own hash expression, kept in the hash column; a cluster made
  // without HASH IS loads with 1.
  EXPECT_EQ(hash->GetHashDefFun(), 0);
  EXPECT_EQ(hash->GetHashColumn(), "MOD(REGION_NO, 101)");
  EXPECT_EQ(Columns(*hash), (V{"REGION_NO NUMBER", "REGION_CODE VARCHAR2(8)"}));
  EXPECT_EQ(hash->GetParallel(), 0);  // degree and instances "1"
  EXPECT_TRUE(Statements().empty());

  QvosCluster missing;
  EXPECT_EQ(missing.Init("SALES.NO_SUCH_CLUSTER", &ses_, 0).GetMessageNumber(), 3475u);
}

// The length counts for VARCHAR2 and RAW but not for NUMBER or DATE: NUMBER with 22, 10, 2 becomes
// NUMBER(10,2). A scale of 0 is left out, and an empty type gives empty text even when a precision
// is there.
TEST_F(QvosClusterTest, TheDatatypeTextOfALoadedColumn) {
  struct Case {
    const char *type, *length, *precision, *scale, *text;
  } cases[] = {{"", "22", "10", "2", ""},
               {"NUMBER", "22", "10", "2", "NUMBER(10,2)"},
               {"NUMBER", "22", "10", "0", "NUMBER(10)"},
               {"NUMBER", "22", "", "", "NUMBER"},
               {"VARCHAR2", "30", "", "", "VARCHAR2(30)"},
               {"RAW", "16", "", "", "RAW(16)"},
               {"DATE", "7", "", "", "DATE"}};
  for (const Case& c : cases)
    EXPECT_EQ(QvosCluster::FormatDatatype(c.type, c.length, c.precision, c.scale), c.text) << c.type;
}

// A case with two faults shows which check runs first. Hashing without keys plus the size "x" must
// answer 1006, not the 1004 of a bad size, and a cluster without columns whose keys are "x" must
// answer 1007, not 1005.
TEST_F(QvosClusterTest, TheChecksComeInTheirOrder) {
  struct Case {
    const char* what;
    // Applied to a new cluster that already has a name and one column, so the refusal comes from
    // this change alone.
    std::function<void(QvosCluster&)> set;
    UINT message;
    int cause;
  } cases[] = {
      {"name", [](QvosCluster& c) { c.SetClusterName("a b"); }, 1000, 11},
      {"hash keys before size", [](QvosCluster& c) { c.SetHash(1), c.SetSize("x", QVOS_BYTES); }, 1006, 1},
      {"expression", [](QvosCluster& c) { c.SetHash(1), c.SetHashKeys("10"), c.SetHashDefFun(0); }, 1002, 1},
      {"size", [](QvosCluster& c) { c.SetSize("12x", QVOS_KILOBYTES); }, 1004, 1},
      {"negative size", [](QvosCluster& c) { c.SetSize("-5", QVOS_KILOBYTES); }, 1004, 1},
      {"columns before keys", [](QvosCluster& c) { c.RemoveColumn(c.GetColumn("ID")), c.SetHashKeys("x"); }, 1007, 1},
      {"keys", [](QvosCluster& c) { c.SetHashKeys("1x"); }, 1005, 1},
      {"no degree", [](QvosCluster& c) { c.SetParallel(1), c.SetDegValue(1); }, 1604, 11},
      {"degree", [](QvosCluster& c) { c.SetDegree("two"); }, 1602, 1},
      {"signed degree", [](QvosCluster& c) { c.SetDegree("-2"); }, 1602, 1},
      {"no instances", [](QvosCluster& c) { c.SetParallel(1), c.SetInstValue(1); }, 1605, 11},
      {"instances", [](QvosCluster& c) { c.SetInstances("2.5"); }, 1603, 1},
      {"storage", [](QvosCluster& c) { c.SetPctFree("-1"); }, 3465, 1},
      {"expression in pieces",
       [](QvosCluster& c) {
         // The text closes the parenthesis early and starts another statement. It gets the same
         // message as a missing expression, but with cause 11 instead of 1.
         c.SetHash(1), c.SetHashKeys("10"), c.SetHashDefFun(0), c.SetHashColumn("ID); DROP CLUSTER X (");
       },
       1002, 11},
  };
  for (const Case& k : cases) {
    plat::srv::ClearStatementLog();
    auto c = New("CHECKED");
    // Without a column the case "keys" would stop at 1007 and never reach its own check.
    c->AddColumn(Column("ID", "NUMBER(10)"));
    k.set(*c);
    const QvoResult r = c->Commit();
    ExpectRefused(r, k.message, k.cause, k.what);
  }
}

TEST_F(QvosClusterTest, CreatesIndexAndHashClustersExactlyAndTheNextLoadListsThem) {
  auto index = New("CLU_A");
  // An unquoted name is turned to upper case, so "id" is written and stored as "ID".
  index->AddColumn(Column("id", "NUMBER(10)"));
  index->AddColumn(Column("NAME", "VARCHAR2(20)"));
  // No SIZE and no parallel clause: neither was given.
  const std::string create = "CREATE CLUSTER \"SYSTEM\".\"CLU_A\" (\"ID\" NUMBER(10), \"NAME\" VARCHAR2(20)) INDEX";
  // Building the text sends nothing, so the log compared after the commit holds this statement
  // once.
  EXPECT_EQ(index->GetSQLText(), create);
  ASSERT_TRUE(index->Commit().Succeeded());
  EXPECT_EQ(Statements(), V{create});
  auto again = Open("SYSTEM.CLU_A");
  EXPECT_EQ(Columns(*again), (V{"ID NUMBER(10)", "NAME VARCHAR2(20)"}));
  EXPECT_EQ(again->GetHash(), 0);

  plat::srv::ClearStatementLog();
  auto hash = New("CLU_H");
  hash->AddColumn(Column("CODE", "CHAR(2)"));
  hash->SetHash(1);
  hash->SetHashKeys("50");
  // Number and unit are kept apart until the text is built: 2 with kilobytes is written as 2K, and
  // the dictionary returns it in bytes, 2 * 1024 = 2048.
  hash->SetSize("2", QVOS_KILOBYTES);
  hash->SetTablespace("USERS");
  ASSERT_TRUE(hash->Commit().Succeeded());
  EXPECT_EQ(Statements(),
            V{"CREATE CLUSTER \"SYSTEM\".\"CLU_H\" (\"CODE\" CHAR(2)) SIZE 2K TABLESPACE \"USERS\" HASHKEYS 50"});
  auto loaded = Open("SYSTEM.CLU_H");
  EXPECT_EQ(loaded->GetHash(), 1);
  EXPECT_EQ(loaded->GetHashKeys(), "50");
  EXPECT_EQ(loaded->GetHashDefFun(), 1);
  EXPECT_EQ(loaded->GetSize(), "2048");

  plat::srv::ClearStatementLog();
  auto expr = New("CLU_E");
  expr->AddColumn(Column("N", "NUMBER"));
  expr->SetHash(1);
  expr->SetHashKeys("7");
  // With 0 the expression is written as HASH IS, ahead of HASHKEYS; with the default of a new
  // cluster only HASHKEYS appears.
  expr->SetHashDefFun(0);
  expr->SetHashColumn("MOD(N, 7)");
  ASSERT_TRUE(expr->Commit().Succeeded());
  EXPECT_EQ(Statements(), V{"CREATE CLUSTER \"SYSTEM\".\"CLU_E\" (\"N\" NUMBER) HASH IS MOD(N, 7) HASHKEYS 7"});
  EXPECT_EQ(Open("SYSTEM.CLU_E")->GetHashColumn(), "MOD(N, 7)");
}

// The clause is built from the fields as they are, without the checks of Commit, which would
// refuse a hash cluster without keys. Turning hashing off gives INDEX even though the expression
// "ID" is still set.
TEST_F(QvosClusterTest, TheHashClauseHasOnlyThePartsGiven) {
  auto c = New("CLU_X");
  c->SetHash(1);
  c->SetHashKeys("12");
  EXPECT_EQ(c->IndexHashClause(), " HASHKEYS 12");
  c->SetHashKeys("");
  c->SetHashDefFun(0);
  c->SetHashColumn("ID");
  EXPECT_EQ(c->IndexHashClause(), " HASH IS ID");
  c->SetHash(0);
  EXPECT_EQ(c->IndexHashClause(), " INDEX");
}

// DEGREE is written only if parallel_max_servers is above 0, and INSTANCES only if parallel_server
// is TRUE; with neither, a bare PARALLEL remains. For the size, empty text gives SIZE 0, blanks
// around the number are dropped, and -1 in bytes gives no SIZE at all.
TEST_F(QvosClusterTest, TheSizeAndParallelClausesOfAnAlter) {
  struct Case {
    const char* what;
    // pq turns on parallel_max_servers and ps turns on parallel_server.
    bool pq, ps;
    std::function<void(QvosCluster&)> set;
    std::string text;
  } cases[] = {
      {"size cleared", false, false, [](QvosCluster& c) { c.SetSize("", QVOS_BYTES); },
       "ALTER CLUSTER \"SALES\".\"CUSTOMER_CLU\" SIZE 0"},
      {"size in megabytes", false, false, [](QvosCluster& c) { c.SetSize(" 3 ", QVOS_MEGABYTES); },
       "ALTER CLUSTER \"SALES\".\"CUSTOMER_CLU\" SIZE 3M"},
      {"no SIZE", false, false, [](QvosCluster& c) { c.SetSize("-1", QVOS_BYTES); },
       "ALTER CLUSTER \"SALES\".\"CUSTOMER_CLU\""},
      {"parallel off", true, true, [](QvosCluster& c) { c.SetParallel(0); },
       "ALTER CLUSTER \"SALES\".\"CUSTOMER_CLU\" NOPARALLEL"},
      {"no options", false, false, [](QvosCluster& c) { c.SetDegree("8"); },
       "ALTER CLUSTER \"SALES\".\"CUSTOMER_CLU\" PARALLEL"},
      {"both options", true, true, [](QvosCluster& c) { c.SetDegree("8"); },
       "ALTER CLUSTER \"SALES\".\"CUSTOMER_CLU\" PARALLEL ( DEGREE 8 INSTANCES DEFAULT  )"},
      {"query option", true, false, [](QvosCluster& c) { c.SetDegValue(0); },
       "ALTER CLUSTER \"SALES\".\"CUSTOMER_CLU\" PARALLEL ( DEGREE DEFAULT  )"},
      {"server option", false, true, [](QvosCluster& c) { c.SetInstValue(1), c.SetInstances("2"); },
       "ALTER CLUSTER \"SALES\".\"CUSTOMER_CLU\" PARALLEL ( INSTANCES 2 )"},
  };
  for (const Case& k : cases) {
    // Both parameters are set for each case, so none depends on the case before it.
    plat::srv::sim::SetParameter("DEMO", "parallel_max_servers", k.pq ? "8" : "0");
    plat::srv::sim::SetParameter("DEMO", "parallel_server", k.ps ? "TRUE" : "FALSE");
    // Nothing is committed in this loop, so each load starts again from size 2048, degree 4 and
    // default instances.
    auto c = Open("SALES.CUSTOMER_CLU");
    k.set(*c);
    EXPECT_TRUE(c->IsModified()) << k.what;
    EXPECT_EQ(c->GetSQLText(), k.text) << k.what;
  }
  // Run: the dictionary follows, and the committed values are the loaded ones.
  plat::srv::sim::SetParameter("DEMO", "parallel_max_servers", "8");
  plat::srv::sim::SetParameter("DEMO", "parallel_server", "TRUE");
  plat::srv::ClearStatementLog();
  auto c = Open("SALES.CUSTOMER_CLU");
  // The instances are left alone, so the statement repeats them as DEFAULT beside the new degree.
  c->SetSize("4", QVOS_KILOBYTES);
  c->SetDegree("8");
  ASSERT_TRUE(c->Commit().Succeeded());
  EXPECT_EQ(Statements(),
            V{"ALTER CLUSTER \"SALES\".\"CUSTOMER_CLU\" SIZE 4K PARALLEL ( DEGREE 8 INSTANCES DEFAULT  )"});
  // A commit makes the current values the new basis for comparison; otherwise a second commit
  // would send the same ALTER again.
  EXPECT_FALSE(c->IsModified());
  EXPECT_EQ(c->GetSQLText(), "");
  auto again = Open("SALES.CUSTOMER_CLU");
  EXPECT_EQ(again->GetSize(), "4096");
  EXPECT_EQ(again->GetDegree(), "8");
  // Before release 2 no parallel clause is written.
  plat::srv::sim::SetReleaseCode("DEMO", 1);
  auto old = Open("SALES.CUSTOMER_CLU");
  // The same call gives NOPARALLEL on a later release, as in the case "parallel off".
  old->SetParallel(0);
  EXPECT_EQ(old->GetSQLText(), "ALTER CLUSTER \"SALES\".\"CUSTOMER_CLU\"");
}

TEST_F(QvosClusterTest, DropAsksFirst) {
  auto c = Open("SALES.REGION_HASH");
  // The answer must be queued before Drop, which asks its question inside the call.
  plat::ui::ModalResponder::Instance().ExpectMessage(1001).Answer(IDNO);
  const QvoResult no = c->Drop();
  EXPECT_EQ(no.GetCause(), 7);
  EXPECT_TRUE(Statements().empty());
  plat::ui::ModalResponder::Instance().ExpectMessage(1001).Answer(IDYES);
  // A refusal leaves the object usable, so the same one can be dropped after a second question.
  ASSERT_TRUE(c->Drop().Succeeded());
  EXPECT_EQ(Statements(), V{"DROP CLUSTER \"SALES\".\"REGION_HASH\""});
  QvosCluster gone;
  EXPECT_EQ(gone.Init("SALES.REGION_HASH", &ses_, 0).GetMessageNumber(), 3475u);
  EXPECT_EQ(Dictionary("GetColumnDetails", {"SALES", "REGION_HASH"}), "");
}

// An empty stored name marks a typed name that must be refused with 1000. Any other must appear
// between the quotes exactly as stored, through create, alter, load and drop.
TEST_F(QvosClusterTest, HostileClusterNamesAreRefusedOrKeptExactly) {
  for (const HostileName& n : HostileNames()) {
    plat::srv::ClearStatementLog();
    auto c = New(n.typed.c_str());
    c->AddColumn(Column("ID", "NUMBER"));
    const QvoResult r = c->Commit();
    if (n.stored.empty()) {
      EXPECT_EQ(r.GetMessageNumber(), 1000u) << n.typed;
      EXPECT_TRUE(Statements().empty()) << n.typed;
      continue;
    }
    ASSERT_TRUE(r.Succeeded()) << n.typed << ": " << r.GetErrorText().GetString();
    const std::string quoted = "\"SYSTEM\".\"" + n.stored + "\"";
    EXPECT_EQ(Dictionary("GetColumnDetails", {"SYSTEM", n.stored}), "ID;") << n.typed;
    // Altered and dropped under the name it was created with.
    c->SetSize("4", QVOS_KILOBYTES);
    ASSERT_TRUE(c->Commit().Succeeded()) << n.typed;
    // The log still holds the CREATE, so only its last entry is compared.
    EXPECT_EQ(Statements().back(), "ALTER CLUSTER " + quoted + " SIZE 4K") << n.typed;
    EXPECT_EQ(Open("SYSTEM." + n.stored)->GetSize(), "4096") << n.typed;
    plat::ui::ModalResponder::Instance().ExpectMessage(1001).Answer(IDYES);
    ASSERT_TRUE(c->Drop().Succeeded()) << n.typed;
    EXPECT_EQ(Statements().back(), "DROP CLUSTER " + quoted) << n.typed;
    EXPECT_EQ(Dictionary("GetColumnDetails", {"SYSTEM", n.stored}), "") << n.typed;
  }
}

TEST_F(QvosClusterTest, HostileKeyColumnNamesAreRefusedOrKeptExactly) {
  int made = 0;
  for (const HostileName& n : HostileNames()) {
    plat::srv::ClearStatementLog();
    // The number grows only for accepted names; a refused name creates nothing, so its number is
    // free for the next.
    const std::string name = "CLU_COL_" + std::to_string(made);
    auto c = New(name.c_str());
    c->AddColumn(Column(n.typed, "NUMBER"));
    const QvoResult r = c->Commit();
    if (n.stored.empty()) {
      EXPECT_EQ(r.GetMessageNumber(), 1000u) << n.typed;
      EXPECT_TRUE(Statements().empty()) << n.typed;
      continue;
    }
    ++made;
    ASSERT_TRUE(r.Succeeded()) << n.typed << ": " << r.GetErrorText().GetString();
    EXPECT_EQ(Columns(*Open("SYSTEM." + name)), V{n.stored + " NUMBER"}) << n.typed;
  }
}

TEST_F(QvosClusterTest, ANewClusterLikeAnotherIsCreatedWithItsSizeColumnsAndParallelSetting) {
  auto source = Open("SALES.CUSTOMER_CLU");
  QvosCluster copy(*source);
  copy.SetCreating(TRUE);
  // Init with an empty name keeps what was copied, so the new cluster belongs to SALES and not to
  // the session's SYSTEM.
  ASSERT_TRUE(copy.Init("", &ses_, 0).Succeeded());
  copy.SetClusterName("CLU_COPY");
  ASSERT_TRUE(copy.Commit().Succeeded());
  // Stops the test here if nothing was sent, since the next line reads the first entry.
  ASSERT_EQ(Statements().size(), 1u);
  const std::string text = Statements()[0];
  // rfind with position 0 can match only at the start, so this is a test of how the text begins;
  // the storage values after it are not fixed here.
  EXPECT_EQ(text.rfind(
                "CREATE CLUSTER \"SALES\".\"CLU_COPY\" (\"CUSTOMER_ID\" NUMBER(10)) SIZE 2048 TABLESPACE \"USERS\"", 0),
            0u)
      << text;
  // " INDEX PARALLEL" is 15 characters long, so this compares the very end: no DEGREE or INSTANCES
  // may follow.
  EXPECT_EQ(text.substr(text.size() - 15), " INDEX PARALLEL") << text;
  EXPECT_NE(text.find(" INITRANS 2 "), std::string::npos) << text;  // the source's storage
  auto made = Open("SALES.CLU_COPY");  // in the source's schema
  EXPECT_EQ(made->GetSize(), "2048");
  EXPECT_EQ(Columns(*made), V{"CUSTOMER_ID NUMBER(10)"});
}

}  // namespace
