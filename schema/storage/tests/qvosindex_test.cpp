// Indexes: the seeded indexes loaded, the exact CREATE with its parameters
// (quoted columns, LOCAL, GLOBAL partitions), the storage estimate, the ALTER
// that carries a parallel or recoverable change, the checks before a commit,
// the drop, and names that cannot stand in a statement.
#include "qvos/qvosindex.h"

#include <functional>
#include <memory>

#include "plat/server/database.h"
#include "plat/server/services.h"
#include "qvos/qvosindexpartition.h"
#include "storagetest.h"

namespace {

// Runs indexes against the same kind of simulated server, comparing the statements they produce
// and what the dictionary holds afterwards. Open loads an existing index and New prepares one to
// be created; the tests then change it and call GetSQLText, Commit or Drop. For flags such as
// parallel and recoverable a setter is not enough: the matching Check...Modified call must follow
// it, because that call records the change the statement is built from. Partitions are read in a
// separate step, GetIndexKind and then LoadPartitions.
class QvosIndexTest : public StorageTest {
 protected:
  // A failed load is recorded but the test goes on, so the caller gets an object in either case.
  std::unique_ptr<QvosIndex> Open(const std::string& name) {
    auto ix = std::make_unique<QvosIndex>();
    EXPECT_TRUE(ix->Init(name.c_str(), &ses_, 0).Succeeded()) << name;
    return ix;
  }
  // A new index of SYSTEM on a table of SALES with the key columns given.
  std::unique_ptr<QvosIndex> New(const std::string& name, const char* table, V columns) {
    // SetCreating precedes Init, as there is no index to load. The table's schema is set apart
    // from the owner of the index, which stays SYSTEM from the session.
    auto ix = std::make_unique<QvosIndex>();
    ix->SetCreating(TRUE);
    EXPECT_TRUE(ix->Init("", &ses_, 0).Succeeded());
    ix->SetIndexName(CString(name));
    ix->SetTabClusSchema("SALES");
    ix->SetTabClus(table);
    // The names go straight into the index's own list, past any setter, so CheckColumnsModified
    // has to follow once the list is filled.
    for (const auto& c : columns) ix->GetIndColumns().AddTail(CString(c));
    ix->CheckColumnsModified();
    return ix;
  }
  // Copies the list in order, because the order of key columns is part of an index.
  static V List(const CStringList& l) {
    V out;
    for (POSITION pos = l.GetHeadPosition(); pos;) out.push_back(l.GetNext(pos).str());
    return out;
  }
  // Gives one string for each partition, the name and then its column=bound pairs, as in "GIX_1995
  // < ORDER_YEAR=1996 >". The casts rely on the lists holding just these two types.
  static V Partitions(QvosIndex& ix) {
    V out;
    for (POSITION pos = ix.GetPartitionList().GetHeadPosition(); pos;) {
      auto* p = static_cast<QvosIndexPartition*>(ix.GetPartitionList().GetNext(pos));
      std::string s = p->GetPartName().str() + " <";
      for (POSITION h = p->GetColHVList().GetHeadPosition(); h;) {
        auto* hv = static_cast<QvosColHV1*>(p->GetColHVList().GetNext(h));
        s += " " + hv->m_column.str() + "=" + hv->m_value.str();
      }
      out.push_back(s + " >");
    }
    return out;
  }
};

TEST_F(QvosIndexTest, LoadsIndexesOfTablesAndClusters) {
  auto pk = Open("SALES.ORDERS_PK");
  EXPECT_EQ(pk->GetOnTable(), 1);
  EXPECT_EQ(pk->GetTabClusSchema(), "SALES");
  EXPECT_EQ(pk->GetTabClus(), "ORDERS");
  EXPECT_EQ(List(pk->GetIndColumns()), V{"ORDER_ID"});
  EXPECT_EQ(pk->GetUnique(), 1);
  EXPECT_EQ(pk->GetBitmap(), 0);
  EXPECT_EQ(pk->GetStatus(), "VALID");
  // Empty means not partitioned; the other values used here are LOCAL and GLOBAL.
  EXPECT_EQ(pk->GetIndexType(), "");
  EXPECT_EQ(pk->GetIniTrans(), "2");
  EXPECT_FALSE(pk->IsModified());
  // An index that was only loaded has no statement to send.
  EXPECT_EQ(pk->GetSQLText(), "");

  // The key columns of a cluster's index are asked with the cluster's names.
  auto clu = Open("SALES.CUSTOMER_CLU_IX");
  EXPECT_EQ(clu->GetOnTable(), 0);
  EXPECT_EQ(clu->GetTabClus(), "CUSTOMER_CLU");
  EXPECT_EQ(List(clu->GetIndColumns()), V{"CUSTOMER_ID"});

  auto global = Open("SALES.ORDER_HISTORY_GIX");
  EXPECT_EQ(global->GetIndexType(), "GLOBAL");
  // Called for its effect before LoadPartitions; the kind decides whether there are partitions to
  // load, as the primary key with kind "NO" shows further down.
  global->GetIndexKind();
  global->LoadPartitions();
  EXPECT_EQ(Partitions(*global),
            (V{"GIX_1995 < ORDER_YEAR=1996 >", "GIX_1996 < ORDER_YEAR=1997 >", "GIX_MAX < ORDER_YEAR=MAXVALUE >"}));
  // Called for its effect as well, ahead of the question whether the table is partitioned.
  global->GetBaseTableType();
  EXPECT_TRUE(global->IsItPartitionedTable());
  // A key column that is no partitioning column leaves the partitions; one that is takes them.
  global->CheckIfPartitionColsAffected("REGION");
  EXPECT_EQ(global->GetPartitionList().GetCount(), 3);
  // Losing the partitions is announced by message 6055 during the next call, so the answer must be
  // ready. The call for REGION above shows no message.
  plat::ui::ModalResponder::Instance().ExpectMessage(6055).Answer(IDOK);
  global->CheckIfPartitionColsAffected("ORDER_YEAR");
  EXPECT_TRUE(global->GetPartitionList().IsEmpty());
  // The partitioning columns go together with the partitions, so neither is left without the
  // other.
  EXPECT_TRUE(global->GetPartColumns().IsEmpty());
  // An index that is not partitioned gets no partitions.
  pk->GetIndexKind();
  EXPECT_EQ(pk->GetIndexKindText(), "NO");
  pk->LoadPartitions();
  EXPECT_TRUE(pk->GetPartitionList().IsEmpty());
  EXPECT_TRUE(Statements().empty());

  QvosIndex missing;
  EXPECT_EQ(missing.Init("SALES.NO_SUCH_INDEX", &ses_, 0).GetMessageNumber(), 3475u);
}

// The name typed in lower case is stored as IX_DATE. The statement ends in a blank after the
// column list, where the parameters would follow; with all defaults none do.
TEST_F(QvosIndexTest, ANewIndexKeepsTheDefaultsAndItsCreateHasEmptyParameters) {
  auto ix = New("ix_date", "ORDERS", {"ORDER_DATE", "CUSTOMER_ID"});
  EXPECT_EQ(ix->GetSort(), 1);
  EXPECT_EQ(ix->GetRecoverable(), 0);
  EXPECT_EQ(ix->GetParallel(), 0);
  // Both flags are added up, so 0 proves that neither counts as changed.
  EXPECT_EQ(ix->IsRecoverableChanged() + ix->IsParallelChanged(), 0);
  const std::string create =
      "CREATE INDEX \"SYSTEM\".\"IX_DATE\" ON \"SALES\".\"ORDERS\" (\"ORDER_DATE\", \"CUSTOMER_ID\") ";
  EXPECT_EQ(ix->GetSQLText(), create);
  ASSERT_TRUE(ix->Commit().Succeeded());
  EXPECT_EQ(Statements(), V{create});
  // An index created is listed by the next load.
  auto again = Open("SYSTEM.IX_DATE");
  EXPECT_EQ(again->GetTabClus(), "ORDERS");
  EXPECT_EQ(List(again->GetIndColumns()), (V{"ORDER_DATE", "CUSTOMER_ID"}));
  EXPECT_EQ(again->GetUnique(), 0);
}

// The blank that ends the column list and the blank that begins a clause both stay, hence two
// blanks in ")  NOSORT". A GLOBAL index with no partitions in its list gets no clause at all.
TEST_F(QvosIndexTest, TheParametersOfACreate) {
  plat::srv::sim::SetParameter("DEMO", "parallel_max_servers", "8");
  plat::srv::sim::SetParameter("DEMO", "parallel_server", "TRUE");
  struct Case {
    const char* what;
    std::function<void(QvosIndex&)> set;
    // Holds the complete statement, not just its end.
    std::string tail;
  } cases[] = {
      {"unique, nosort", [](QvosIndex& ix) { ix.SetUnique(1), ix.SetSort(0), ix.CheckSortModified(); },
       "CREATE UNIQUE INDEX \"SYSTEM\".\"IX_P\" ON \"SALES\".\"ORDER_HISTORY\" (\"AMOUNT\")  NOSORT"},
      {"bitmap", [](QvosIndex& ix) { ix.SetBitmap(1), ix.CheckBitmapModified(); },
       "CREATE BITMAP INDEX \"SYSTEM\".\"IX_P\" ON \"SALES\".\"ORDER_HISTORY\" (\"AMOUNT\") "},
      // A flag that was never changed gives no clause, whatever its value.
      {"recoverable unchanged", [](QvosIndex& ix) { ix.SetRecoverable(1), ix.SetParallel(1); },
       "CREATE INDEX \"SYSTEM\".\"IX_P\" ON \"SALES\".\"ORDER_HISTORY\" (\"AMOUNT\") "},
      {"recoverable and parallel",
       [](QvosIndex& ix) {
         // The check comes after the setter, since it looks at the value that is set by then. Only
         // the degree is given, so the instances appear as DEFAULT.
         ix.SetRecoverable(1), ix.CheckRecoverableModified(), ix.SetDegValue(1), ix.SetDegree("2");
         // Parallel goes through the same pair of calls; without the check the clause would be
         // missing, as in the case before this one.
         ix.SetParallel(1), ix.CheckParallelModified();
       },
       "CREATE INDEX \"SYSTEM\".\"IX_P\" ON \"SALES\".\"ORDER_HISTORY\" (\"AMOUNT\")  RECOVERABLE PARALLEL ( DEGREE 2 "
       "INSTANCES DEFAULT  )"},
      {"tablespace and storage", [](QvosIndex& ix) { ix.SetTablespace("USERS"), ix.SetPctFree("5"); },
       "CREATE INDEX \"SYSTEM\".\"IX_P\" ON \"SALES\".\"ORDER_HISTORY\" (\"AMOUNT\")  TABLESPACE \"USERS\" PCTFREE 5"},
      {"local", [](QvosIndex& ix) { ix.SetIndexType("LOCAL"), ix.CheckColumnsModified(); },
       "CREATE INDEX \"SYSTEM\".\"IX_P\" ON \"SALES\".\"ORDER_HISTORY\" (\"AMOUNT\")  LOCAL"},
      {"global without partitions", [](QvosIndex& ix) { ix.SetIndexType("GLOBAL"), ix.CheckColumnsModified(); },
       "CREATE INDEX \"SYSTEM\".\"IX_P\" ON \"SALES\".\"ORDER_HISTORY\" (\"AMOUNT\") "},
  };
  for (const Case& k : cases) {
    auto ix = New("IX_P", "ORDER_HISTORY", {"AMOUNT"});
    k.set(*ix);
    EXPECT_EQ(ix->GetSQLText(), k.tail) << k.what;
  }
  // A cluster's index names the cluster and no columns.
  auto clu = New("IX_CLU", "CUSTOMER_CLU", {});
  // New prepares an index on a table, so the switch to a cluster is made and recorded afterwards.
  // The CUSTOMER_CLU given as table name is then written as the cluster.
  clu->SetOnTable(0);
  clu->CheckOnTableModified();
  EXPECT_EQ(clu->GetSQLText(), "CREATE INDEX \"SYSTEM\".\"IX_CLU\" ON CLUSTER \"SALES\".\"CUSTOMER_CLU\"");
  ASSERT_TRUE(clu->Commit().Succeeded());
  auto loaded = Open("SYSTEM.IX_CLU");
  EXPECT_EQ(loaded->GetOnTable(), 0);
  // No column was given; the key comes from the cluster.
  EXPECT_EQ(List(loaded->GetIndColumns()), V{"CUSTOMER_ID"});
}

TEST_F(QvosIndexTest, LocalAndGlobalPartitionedIndexesAreCreatedAndLoadedWithTheirPartitions) {
  // No partition is listed: a LOCAL index takes over those of its table.
  auto local = New("IX_LOCAL", "ORDER_HISTORY", {"REGION"});
  local->SetIndexType("LOCAL");
  ASSERT_TRUE(local->Commit().Succeeded());
  auto l = Open("SYSTEM.IX_LOCAL");
  EXPECT_EQ(l->GetIndexType(), "LOCAL");
  l->GetIndexKind();
  l->LoadPartitions();
  // The index covers only REGION, yet each partition shows a bound for ORDER_YEAR and for REGION,
  // because the bounds are those of the table's partitioning columns.
  EXPECT_EQ(Partitions(*l), (V{"P1995 < ORDER_YEAR=1996 REGION='EAST' >", "P1996 < ORDER_YEAR=1997 REGION='EAST' >",
                               "PMAX < ORDER_YEAR=MAXVALUE REGION=MAXVALUE >"}));

  plat::srv::ClearStatementLog();
  auto global = New("IX_GLOBAL", "ORDER_HISTORY", {"ORDER_YEAR"});
  global->SetIndexType("GLOBAL");
  for (const auto& [name, bound] :
       std::vector<std::pair<const char*, const char*>>{{"p_low", "2000"}, {"\"P Top\"", "MAXVALUE"}}) {
    // The partition is handed to the index's list below and is not deleted by the test.
    auto* p = new QvosIndexPartition(global.get());
    p->SetCreating(TRUE);
    ASSERT_TRUE(p->Init("", &ses_, 1).Succeeded());
    p->SetNew(1);
    // Partition names follow the same rule as index names: p_low is stored as P_LOW, while a name
    // typed in quotes keeps its case and its blank.
    p->SetPartName(name);
    p->AddColHV(new QvosColHV1("ORDER_YEAR", "NUMBER", bound));
    global->GetPartitionList().AddTail(p);
  }
  // Set on the first partition only, so the text shows that LOGGING stands after that partition's
  // own bound and does not spread to the second.
  static_cast<QvosIndexPartition*>(global->GetPartitionList().GetHead())->SetLogging(1);
  global->CheckColumnsModified();
  const std::string create =
      "CREATE INDEX \"SYSTEM\".\"IX_GLOBAL\" ON \"SALES\".\"ORDER_HISTORY\" (\"ORDER_YEAR\")  GLOBAL PARTITION BY "
      "RANGE ( \"ORDER_YEAR\" )  ( PARTITION \"P_LOW\" VALUES LESS THAN ( 2000)   LOGGING , PARTITION \"P Top\" VALUES "
      "LESS THAN ( MAXVALUE)  ) ";
  EXPECT_EQ(global->GetSQLText(), create);
  ASSERT_TRUE(global->Commit().Succeeded());
  EXPECT_EQ(Statements(), V{create});
  auto g = Open("SYSTEM.IX_GLOBAL");
  // The new object knows nothing of the partitions until these two calls, in this order.
  g->GetIndexKind();
  g->LoadPartitions();
  EXPECT_EQ(Partitions(*g), (V{"P_LOW < ORDER_YEAR=2000 >", "P Top < ORDER_YEAR=MAXVALUE >"}));
  // A bound that is not a literal never reaches the statement.
  auto bad = New("IX_BAD", "ORDER_HISTORY", {"ORDER_YEAR"});
  auto* p = new QvosIndexPartition(bad.get());
  p->SetCreating(TRUE);
  ASSERT_TRUE(p->Init("", &ses_, 1).Succeeded());
  p->SetPartName("P1");
  p->AddColHV(new QvosColHV1("ORDER_YEAR", "NUMBER", "1) TABLESPACE SYSTEM (1"));
  bad->GetPartitionList().AddTail(p);
  // The CREATE of IX_GLOBAL is still in the log and would hide whether the refused index sent
  // anything.
  plat::srv::ClearStatementLog();
  EXPECT_EQ(bad->Commit().GetMessageNumber(), 6048u);
  EXPECT_TRUE(Statements().empty());
}

// The estimate is the number of blocks times 2048. Each division drops its fraction: 1887/32 gives
// 58 entries to a block, 1100/58 gives 18 blocks, and 18 * 2048 = 36864. An entry larger than the
// usable space is counted in blocks per entry instead, and the result is never below one block in
// these cases.
TEST_F(QvosIndexTest, TheStorageEstimate) {
  struct Case {
    const char* table;
    const char* column;
    const char* rows;
    const char* bytes;
  } cases[] = {
      // A = 2048 - 2*24 - 113 = 1887 = U; E = 22+1+1+8 = 32; 1100 / (1887/32 = 58) = 18 blocks.
      {"ORDERS", "ORDER_ID", "1000", "36864"},
      // E = 4000+2+3+8 = 4013 > U: (4013/1887 = 2) * 10 * 1.1 = 22 blocks.
      {"ORDERS", "NOTES", "10", "45056"},
      // Rows that are not a number read as 0: one block.
      {"ORDERS", "ORDER_ID", "many", "2048"},
  };
  for (const Case& c : cases) {
    auto ix = New("IX_EST", c.table, {c.column});
    // Each of the 2 transaction entries takes 24 bytes from the block, the 2*24 in the sums above.
    ix->SetIniTrans("2");
    ix->SetPctFree("10");
    // Set to a value that cannot be the result, so the 10 expected afterwards proves that the
    // calculation stored the PCTFREE it worked with.
    ix->SetEstimatedPctFree("-1");
    QvxnString out;
    ix->GetAutoCalcValue(out, c.rows);
    EXPECT_EQ(out, c.bytes) << c.column << " " << c.rows;
    EXPECT_EQ(ix->GetEstimatedPctFree(), "10");
  }
  // Growth per week on a release-8 server counts as it is; per day times 7.
  auto ix = New("IX_EST", "ORDERS", {"ORDER_ID"});
  ix->SetIniTrans("2");
  ix->SetPctFree("10");
  // The growth is a number of rows for one time unit and is worked out as the first estimate is,
  // so 1000 a week gives the same 36864.
  ix->SetNextNoRows("1000");
  ix->SetTimeUnit("Week");
  QvxnString week;
  ix->GetAutoCalcNextValue(week);
  EXPECT_EQ(week, "36864");
  // 1000 rows a day are 7000 a week, and 7000 * 1.1 = 7700.
  ix->SetTimeUnit("Day");
  QvxnString day;
  ix->GetAutoCalcNextValue(day);
  EXPECT_EQ(day, "270336");  // 7700 / 58 = 132 blocks
  EXPECT_EQ(ix->AreValidEntries(), 1);
  auto lob = New("IX_LOB", "ORDERS", {"ORDER_ID", "NOTES"});
  // ORDER_ID passes alone, so adding NOTES is what makes the entries invalid.
  EXPECT_EQ(lob->AreValidEntries(), 0);
}

TEST_F(QvosIndexTest, AParallelOrRecoverableChangeAloneReachesTheServer) {
  // parallel_server is not set here, and the clause has DEGREE but no INSTANCES.
  plat::srv::sim::SetParameter("DEMO", "parallel_max_servers", "8");
  auto ix = Open("SALES.ORDERS_PK");
  // Only the parallel flag counts: a degree alone changes nothing.
  ix->SetDegValue(1);
  ix->SetDegree("4");
  EXPECT_FALSE(ix->IsModified());
  // Now the flag itself changes, and the degree set before it goes into the clause.
  ix->SetParallel(1);
  ix->CheckParallelModified();
  ASSERT_TRUE(ix->IsModified());
  const std::string parallel = "ALTER INDEX \"SALES\".\"ORDERS_PK\" PARALLEL ( DEGREE 4 )";
  EXPECT_EQ(ix->GetSQLText(), parallel);
  ASSERT_TRUE(ix->Commit().Succeeded());
  EXPECT_EQ(Statements(), V{parallel});
  // The committed values are now the basis for comparison, so the next statement will not repeat
  // PARALLEL.
  EXPECT_FALSE(ix->IsModified());
  plat::srv::Rows kept;
  // none
  plat::srv::Database::Open(plat::srv::ResolveService("DEMO"))
      ->Execute("SELECT degree || ' ' || recoverable FROM sim_index WHERE owner = 'SALES' AND name = 'ORDERS_PK'", {},
                &kept);
  // Read from the simulation's own table, so this shows that the ALTER took effect and was not
  // merely logged; the recoverable column still says YES.
  EXPECT_EQ(kept.at(0, 0), "4 YES");

  plat::srv::ClearStatementLog();
  ix->SetRecoverable(1);
  ix->CheckRecoverableModified();
  ASSERT_TRUE(ix->Commit().Succeeded());
  // RECOVERABLE stands alone because the parallel change was already committed.
  EXPECT_EQ(Statements(), V{"ALTER INDEX \"SALES\".\"ORDERS_PK\" RECOVERABLE"});
  // Before release 3 an index has neither clause.
  plat::srv::sim::SetReleaseCode("DEMO", 2);
  auto old = Open("SALES.ORDERS_PK");
  old->SetPctFree("30");
  // For an existing index the storage change is recorded by this call before the text is built.
  old->CheckStorageModified();
  EXPECT_EQ(old->GetSQLText(), "ALTER INDEX \"SALES\".\"ORDERS_PK\" PCTFREE 30");
}

// Clearing the columns and also asking for a degree without giving one must answer 1606, not 1604,
// so the columns are checked first. A degree must consist of digits alone: "+4" is refused like
// "4a".
TEST_F(QvosIndexTest, TheChecksComeInTheirOrder) {
  struct Case {
    const char* what;
    std::function<void(QvosIndex&)> set;
    UINT message;
    int cause;
  } cases[] = {
      {"name", [](QvosIndex& ix) { ix.SetIndexName("\"a\"b\""); }, 1000, 11},
      {"columns", [](QvosIndex& ix) { ix.ClearIndColumns(), ix.SetDegValue(1); }, 1606, 11},
      {"no degree", [](QvosIndex& ix) { ix.SetDegValue(1); }, 1604, 11},
      {"degree", [](QvosIndex& ix) { ix.SetDegree("4a"); }, 1602, 1},
      {"signed degree", [](QvosIndex& ix) { ix.SetDegree("+4"); }, 1602, 1},
      {"no instances", [](QvosIndex& ix) { ix.SetInstValue(1); }, 1605, 11},
      {"instances", [](QvosIndex& ix) { ix.SetInstances("x"); }, 1603, 1},
      {"storage", [](QvosIndex& ix) { ix.SetIniTrans("2;"); }, 3467, 1},
  };
  // Each case starts from a new index that would otherwise be valid, and from an empty log.
  for (const Case& k : cases) {
    plat::srv::ClearStatementLog();
    auto ix = New("IX_CHECKED", "ORDERS", {"ORDER_DATE"});
    k.set(*ix);
    const QvoResult r = ix->Commit();
    ExpectRefused(r, k.message, k.cause, k.what);
  }
}

TEST_F(QvosIndexTest, DropAsksFirst) {
  auto ix = Open("SALES.ORDER_HISTORY_GIX");
  // Indexes ask with their own message, 1601; the answer is queued first because Drop asks during
  // the call.
  plat::ui::ModalResponder::Instance().ExpectMessage(1601).Answer(IDNO);
  EXPECT_EQ(ix->Drop().GetCause(), 7);
  EXPECT_TRUE(Statements().empty());
  plat::ui::ModalResponder::Instance().ExpectMessage(1601).Answer(IDYES);
  ASSERT_TRUE(ix->Drop().Succeeded());
  EXPECT_EQ(Statements(), V{"DROP INDEX \"SALES\".\"ORDER_HISTORY_GIX\""});
  // The partitions have to leave the dictionary along with the index.
  EXPECT_EQ(Dictionary("GetIPartitionDetails0", {"SALES", "ORDER_HISTORY_GIX"}), "");
  QvosIndex gone;
  EXPECT_EQ(gone.Init("SALES.ORDER_HISTORY_GIX", &ses_, 0).GetMessageNumber(), 3475u);
}

TEST_F(QvosIndexTest, HostileIndexNamesAreRefusedOrKeptExactly) {
  // A new index's name is converted (unquoted in upper case) and quoted: only
  // a name that cannot stand between double quotes is refused.
  const std::vector<HostileName> names = HostileNamesStoredAs({{"O'Brien", "O'BRIEN"}, {"a b", "A B"}});
  // Two names are stored differently from the shared list: an index accepts "a b" as "A B", while
  // a cluster refuses the same name.
  for (const HostileName& n : names) {
    plat::srv::ClearStatementLog();
    auto ix = New(n.typed, "ORDERS", {"ORDER_DATE"});
    const QvoResult r = ix->Commit();
    if (n.stored.empty()) {
      EXPECT_EQ(r.GetMessageNumber(), 1000u) << n.typed;
      EXPECT_TRUE(Statements().empty()) << n.typed;
      continue;
    }
    ASSERT_TRUE(r.Succeeded()) << n.typed << ": " << r.GetErrorText().GetString();
    const std::string quoted = "\"SYSTEM\".\"" + n.stored + "\"";
    // The dictionary finds key columns by index and table together, so all four names are needed.
    EXPECT_EQ(Dictionary("GetIndColumns", {"SYSTEM", n.stored, "SALES", "ORDERS"}), "ORDER_DATE;") << n.typed;
    // Committing the same object again gives an ALTER, since the first commit ended its creation.
    ix->SetPctFree("20");
    ix->CheckStorageModified();
    ASSERT_TRUE(ix->Commit().Succeeded()) << n.typed;
    EXPECT_EQ(Statements().back(), "ALTER INDEX " + quoted + " PCTFREE 20") << n.typed;
    plat::ui::ModalResponder::Instance().ExpectMessage(1601).Answer(IDYES);
    ASSERT_TRUE(ix->Drop().Succeeded()) << n.typed;
    EXPECT_EQ(Statements().back(), "DROP INDEX " + quoted) << n.typed;
    EXPECT_EQ(Dictionary("GetIndColumns", {"SYSTEM", n.stored, "SALES", "ORDERS"}), "") << n.typed;
  }
}

TEST_F(QvosIndexTest, HostileKeyColumnNamesAreRefusedOrIndexedExactly) {
  int made = 0;
  for (const HostileName& n : HostileNames()) {
    plat::srv::ClearStatementLog();
    const std::string table = "IX_COLS_" + std::to_string(made);
    // The key columns are the table's as the dictionary holds them.
    const std::string column = n.stored.empty() ? n.typed : n.stored;
    // An index needs a table with that column, so one is made for each name that can be stored. It
    // goes through the session directly with names quoted by hand, and its own statement is then
    // cleared from the log.
    if (!n.stored.empty()) {
      QveParamSet p;
      p.AddItem("\"SYSTEM\"");
      p.AddItem("\"" + table + "\"");
      p.AddItem(" (\"" + n.stored + "\" NUMBER)");
      ses_.DoVoidSQLAction("TableCreate", &p, nullptr);
      plat::srv::ClearStatementLog();
    }
    auto ix = New("IX_" + table, table.c_str(), {column});
    // New sets SALES, but the table was made in SYSTEM.
    ix->SetTabClusSchema("SYSTEM");
    const QvoResult r = ix->Commit();
    // A stored name is quoted as it is: only one that cannot stand between
    // double quotes is refused.
    CString quoted;
    // The expected outcome depends on whether the name can be quoted, not on whether it is stored:
    // key columns are taken as the dictionary has them and are not converted.
    if (!qvos::QuoteStoredName(CString(column), quoted)) {
      EXPECT_EQ(r.GetMessageNumber(), 1000u) << n.typed;
      EXPECT_TRUE(Statements().empty()) << n.typed;
      continue;
    }
    // Such a name passes the quoting but has no table behind it, so the result of the commit is
    // left open.
    if (n.stored.empty()) continue;  // a name no table of the dictionary holds
    ++made;
    ASSERT_TRUE(r.Succeeded()) << n.typed << ": " << r.GetErrorText().GetString();
    EXPECT_EQ(Statements(),
              V{"CREATE INDEX \"SYSTEM\".\"IX_" + table + "\" ON \"SYSTEM\".\"" + table + "\" (\"" + n.stored + "\") "})
        << n.typed;
    EXPECT_EQ(List(Open("SYSTEM.IX_" + table)->GetIndColumns()), V{n.stored}) << n.typed;
  }
  // Guards against a loop that skips everything: exactly six names must have been stored and
  // indexed.
  EXPECT_EQ(made, 6);
}

TEST_F(QvosIndexTest, ATableDroppedTakesItsIndexes) {
  // The index belongs to SYSTEM and the table to SALES, so its removal must follow the table and
  // not the owner.
  auto ix = New("IX_GONE", "CUSTOMERS", {"NAME"});
  ASSERT_TRUE(ix->Commit().Succeeded());
  QveParamSet p;
  p.AddItem("\"SALES\"");
  p.AddItem("\"CUSTOMERS\"");
  // The table is dropped through the session, without any index object taking part.
  ses_.DoVoidSQLAction("TableDrop", &p, nullptr);
  QvosIndex gone;
  EXPECT_EQ(gone.Init("SYSTEM.IX_GONE", &ses_, 0).GetMessageNumber(), 3475u);
  EXPECT_EQ(Dictionary("GetIndColumns", {"SYSTEM", "IX_GONE", "SALES", "CUSTOMERS"}), "");
  EXPECT_EQ(Open("SALES.ORDERS_PK")->GetTabClus(), "ORDERS");  // another table's stays
}

}  // namespace
