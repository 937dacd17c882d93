// Index partitions: one opened on its own (its statements run at once:
// MODIFY or REBUILD, rename, drop, merge as a DROP and a REBUILD), and the
// partitions of an index's sheet, whose pending changes the index's ALTER
// carries out in their fixed order.
#include "qvos/qvosindexpartition.h"

#include <functional>
#include <memory>

#include "plat/admin/qvosessobject.h"
#include "qvos/qvosident.h"
#include "qvos/qvosindex.h"
#include "storagetest.h"

namespace {

constexpr const char* kGix = "ALTER INDEX \"SALES\".\"ORDER_HISTORY_GIX\"";

class QvosIndexPartitionTest : public StorageTest {
 protected:
  std::unique_ptr<QvosIndexPartition> Open(const std::string& name) {
    auto p = std::make_unique<QvosIndexPartition>();
    EXPECT_TRUE(p->Init(name.c_str(), &ses_, 0).Succeeded()) << name;
    return p;
  }
  std::unique_ptr<QvosIndex> Index() {
    auto ix = std::make_unique<QvosIndex>();
    EXPECT_TRUE(ix->Init("SALES.ORDER_HISTORY_GIX", &ses_, 0).Succeeded());
    ix->GetIndexKind();
    ix->LoadPartitions();
    return ix;
  }
  static QvosIndexPartition* At(QvosIndex& ix, int i) {
    return static_cast<QvosIndexPartition*>(ix.GetPartitionList().GetAt(ix.GetPartitionList().FindIndex(i)));
  }
  std::string Names() { return Dictionary("GetIPartitionDetails0", {"SALES", "ORDER_HISTORY_GIX"}); }
  static V List(const CStringList& l) {
    V out;
    for (POSITION pos = l.GetHeadPosition(); pos;) out.push_back(l.GetNext(pos).str());
    return out;
  }
};

// Shows an object's sheet as the test says, and puts the window layer's back.
class ScopedLauncher {
 public:
  explicit ScopedLauncher(std::function<QvoResult(QvosIndexPartition&)> sheet)
      : previous_(plat::admin::SetDialogLauncher([this, sheet](QvoSessObject* o, CWnd*) {
          ++shown;
          return sheet(*dynamic_cast<QvosIndexPartition*>(o));
        })) {}
  ~ScopedLauncher() { plat::admin::SetDialogLauncher(std::move(previous_)); }
  int shown = 0;

 private:
  plat::admin::DialogLauncher previous_;
};

TEST_F(QvosIndexPartitionTest, OpenedOnItsOwnItLoadsItsIndexAndBound) {
  auto p = Open("SALES.ORDER_HISTORY_GIX.GIX_1995");
  EXPECT_EQ(p->GetPartOwner(), "SALES");
  EXPECT_EQ(p->GetParent(), "ORDER_HISTORY_GIX");
  EXPECT_EQ(p->GetPartName(), "GIX_1995");
  EXPECT_EQ(p->GetIndexTableName(), "ORDER_HISTORY");
  EXPECT_EQ(p->GetIndexType(), "GLOBAL");
  ASSERT_EQ(p->GetColHVList().GetCount(), 1);
  auto* hv = static_cast<QvosColHV1*>(p->GetColHVList().GetHead());
  EXPECT_EQ(hv->m_column + " " + hv->m_datatype + " " + hv->m_value, "ORDER_YEAR NUMBER 1996");
  EXPECT_EQ(p->GetNumOfRows(), "1200");
  EXPECT_EQ(p->GetLeafBlocks(), "7");
  EXPECT_EQ(p->GetIniExtent(), "20");
  EXPECT_FALSE(p->IsModified());
  EXPECT_EQ(Open("SALES.ORDER_HISTORY_GIX.GIX_1996")->GetNumOfRows(), "0");
  QvosIndexPartition missing;
  EXPECT_EQ(missing.Init("SALES.ORDER_HISTORY_GIX.NO_SUCH", &ses_, 0).GetMessageNumber(), 3475u);
}

// Each partition the index loads keeps its own statistics, not the first
// partition's.
TEST_F(QvosIndexPartitionTest, PartitionsLoadedByTheIndexKeepTheirOwnStatistics) {
  auto ix = Index();
  ASSERT_EQ(ix->GetPartitionList().GetCount(), 3);
  std::vector<std::string> loaded;
  for (int i = 0; i < 3; ++i) {
    const QvosIndexPartition* p = At(*ix, i);
    loaded.push_back(std::string(p->GetPartName().str()) + " " + p->GetNumOfRows().str() + " " +
                     p->GetLeafBlocks().str());
    auto alone = Open("SALES.ORDER_HISTORY_GIX." + std::string(p->GetPartName().str()));
    EXPECT_EQ(alone->GetNumOfRows(), p->GetNumOfRows()) << loaded.back();
    EXPECT_EQ(alone->GetLeafBlocks(), p->GetLeafBlocks()) << loaded.back();
  }
  EXPECT_EQ(loaded[0], "GIX_1995 1200 7");
  EXPECT_EQ(loaded[1], "GIX_1996 0 0");
}

TEST_F(QvosIndexPartitionTest, RebuildForANewTablespaceModifyOtherwiseThenTheRename) {
  plat::srv::sim::SetParameter("DEMO", "parallel_max_servers", "8");
  struct Case {
    const char* what;
    std::function<void(QvosIndexPartition&)> set;
    std::string text;
  } cases[] = {
      {"storage", [](QvosIndexPartition& p) { p.SetPctFree("20"); },
       std::string(kGix) + " MODIFY PARTITION \"GIX_1995\"  PCTFREE 20"},
      {"tablespace", [](QvosIndexPartition& p) { p.SetTablespace("TOOLS"); },
       std::string(kGix) + " REBUILD PARTITION \"GIX_1995\" TABLESPACE \"TOOLS\" "},
      {"tablespace and parallel",
       [](QvosIndexPartition& p) { p.SetTablespace("TOOLS"), p.SetLogging(1), p.SetParallel(1); },
       std::string(kGix) +
           " REBUILD PARTITION \"GIX_1995\" TABLESPACE \"TOOLS\"  LOGGING PARALLEL ( DEGREE DEFAULT  INSTANCES "
           "DEFAULT  )"},
      {"rename", [](QvosIndexPartition& p) { p.SetPartName("gix_old"); },
       std::string(kGix) + " RENAME PARTITION \"GIX_1995\" TO \"GIX_OLD\""},
      {"storage, then rename", [](QvosIndexPartition& p) { p.SetPartName("\"Old\""), p.SetIniTrans("4"); },
       std::string(kGix) + " MODIFY PARTITION \"GIX_1995\"  INITRANS 4" + kGix +
           " RENAME PARTITION \"GIX_1995\" TO \"Old\""},
  };
  for (const Case& k : cases) {
    auto p = Open("SALES.ORDER_HISTORY_GIX.GIX_1995");
    k.set(*p);
    EXPECT_EQ(p->GetSQLText(), k.text) << k.what;
  }
  // Run: the dictionary follows.
  auto p = Open("SALES.ORDER_HISTORY_GIX.GIX_1995");
  p->SetTablespace("TOOLS");
  p->SetPartName("GIX_OLD");
  ASSERT_TRUE(p->Commit().Succeeded());
  EXPECT_EQ(Statements(), (V{std::string(kGix) + " REBUILD PARTITION \"GIX_1995\" TABLESPACE \"TOOLS\" ",
                             std::string(kGix) + " RENAME PARTITION \"GIX_1995\" TO \"GIX_OLD\""}));
  EXPECT_FALSE(p->IsModified());
  EXPECT_EQ(Open("SALES.ORDER_HISTORY_GIX.GIX_OLD")->GetTablespace(), "TOOLS");
  ASSERT_TRUE(p->Reinit().Succeeded());
  EXPECT_EQ(p->GetPartName(), "GIX_OLD");
}

TEST_F(QvosIndexPartitionTest, DropAndMergeAskFirstAndMergeIsADropAndARebuild) {
  auto p = Open("SALES.ORDER_HISTORY_GIX.GIX_1995");
  EXPECT_EQ(p->PreMergeCheck(), "GIX_1996");
  EXPECT_EQ(Open("SALES.ORDER_HISTORY_GIX.GIX_MAX")->PreMergeCheck(), "");
  plat::ui::ModalResponder::Instance().ExpectMessage(6036).Answer(IDNO);
  EXPECT_EQ(p->MergePartition("GIX_1996", 1).GetCause(), 7);
  plat::ui::ModalResponder::Instance().ExpectMessage(6027).Answer(IDNO);
  EXPECT_EQ(p->Drop().GetCause(), 7);
  EXPECT_TRUE(Statements().empty());

  plat::ui::ModalResponder::Instance().ExpectMessage(6036).Answer(IDYES);
  ASSERT_TRUE(p->MergePartition("GIX_1996", 1).Succeeded());
  EXPECT_EQ(Statements(), (V{std::string(kGix) + " DROP PARTITION \"GIX_1995\"",
                             std::string(kGix) + " REBUILD PARTITION \"GIX_1996\""}));
  EXPECT_EQ(Names(), "GIX_1996;GIX_MAX;");

  plat::srv::ClearStatementLog();
  auto last = Open("SALES.ORDER_HISTORY_GIX.GIX_MAX");
  plat::ui::ModalResponder::Instance().ExpectMessage(6027).Answer(IDYES);
  ASSERT_TRUE(last->Drop().Succeeded());
  EXPECT_EQ(Statements(), V{std::string(kGix) + " DROP PARTITION \"GIX_MAX\""});
  EXPECT_EQ(Names(), "GIX_1996;");
}

TEST_F(QvosIndexPartitionTest, PartitionsOfALocalIndexAreNotMerged) {
  auto p = Open("SALES.ORDER_HISTORY_GIX.GIX_1995");
  p->SetIndexType("LOCAL");
  plat::ui::ModalResponder::Instance().ExpectMessage(6039).Answer(IDOK);
  EXPECT_EQ(p->PreMergeCheck(), "");
}

TEST_F(QvosIndexPartitionTest, TheIndexAlterCarriesThePendingWorkInItsOrder) {
  auto ix = Index();
  ASSERT_EQ(ix->GetPartitionList().GetCount(), 3);
  QvosIndexPartition* first = At(*ix, 0);
  QvosIndexPartition* second = At(*ix, 1);
  QvosIndexPartition* last = At(*ix, 2);
  first->SetAdjacentPartName("GIX_1996");
  ASSERT_TRUE(first->MergePartition("GIX_1996", 0).Succeeded());
  EXPECT_TRUE(ix->IsModified());
  // Renamed and given new storage: modified under its old name first.
  second->SetPctFree("15");
  second->SetPartName("GIX_MID");
  ix->DropIndexPartition(last);
  // Partitions in list order; within one: storage, merge, split, rename, drop.
  const V expected = {std::string(kGix) + " DROP PARTITION \"GIX_1995\"",
                      std::string(kGix) + " REBUILD PARTITION \"GIX_1996\"",
                      std::string(kGix) + " MODIFY PARTITION \"GIX_1996\"  PCTFREE 15",
                      std::string(kGix) + " RENAME PARTITION \"GIX_1996\" TO \"GIX_MID\"",
                      std::string(kGix) + " DROP PARTITION \"GIX_MAX\""};
  // The preview joins them without separator.
  std::string joined;
  for (const auto& s : expected) joined += s;
  EXPECT_EQ(ix->GetSQLText(), joined);
  ASSERT_TRUE(ix->Commit().Succeeded());
  EXPECT_EQ(Statements(), expected);
  EXPECT_EQ(Names(), "GIX_MID;");
  EXPECT_FALSE(ix->IsModified());
  EXPECT_EQ(ix->GetPartitionList().GetCount(), 1);
  EXPECT_EQ(At(*ix, 0)->GetOldPartName(), "GIX_MID");
}

// Renamed and marked for drop in one sheet: the drop names the partition as
// the server knows it after the rename, and the model holds that name.
TEST_F(QvosIndexPartitionTest, APartitionRenamedAndDroppedIsDroppedUnderItsNewName) {
  auto ix = Index();
  QvosIndexPartition* second = At(*ix, 1);
  second->SetPartName("gix_gone");
  ix->DropIndexPartition(second);
  const V expected = {std::string(kGix) + " RENAME PARTITION \"GIX_1996\" TO \"GIX_GONE\"",
                      std::string(kGix) + " DROP PARTITION \"GIX_GONE\""};
  EXPECT_EQ(ix->GetSQLText(), expected[0] + expected[1]);
  const QvoResult r = ix->Commit();
  ASSERT_TRUE(r.Succeeded()) << r.GetErrorText().GetString();
  EXPECT_EQ(Statements(), expected);
  EXPECT_EQ(Names(), "GIX_1995;GIX_MAX;");
  EXPECT_EQ(ix->GetPartitionList().GetCount(), 2);
  // The next commit starts from what the server holds.
  EXPECT_FALSE(ix->IsModified());
  At(*ix, 0)->SetPartName("GIX_FIRST");
  ix->UpdateModified();
  plat::srv::ClearStatementLog();
  ASSERT_TRUE(ix->Commit().Succeeded());
  EXPECT_EQ(Statements(), V{std::string(kGix) + " RENAME PARTITION \"GIX_1995\" TO \"GIX_FIRST\""});
}

TEST_F(QvosIndexPartitionTest, ASplitInTheIndexSheetIsCarriedByTheAlter) {
  auto ix = Index();
  QvosIndexPartition* top = At(*ix, 2);
  {
    ScopedLauncher sheet([](QvosIndexPartition&) {
      QvoResult r;
      r.SetFailure("", 7, 0);
      return r;
    });
    EXPECT_EQ(top->SplitPartition(), nullptr);
    EXPECT_EQ(top->GetPendingSplit(), nullptr);
    EXPECT_EQ(top->IsItSplitted(), 0);
  }
  ScopedLauncher sheet([](QvosIndexPartition& c) {
    c.SetPartName("gix_1997");
    static_cast<QvosColHV1*>(c.GetColHVList().GetHead())->m_value = "1998";
    return QvoResult::SUCCESS;
  });
  QvosIndexPartition* copy = top->SplitPartition();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(sheet.shown, 1);
  const std::string split =
      std::string(kGix) +
      " SPLIT PARTITION \"GIX_MAX\" AT (1998 ) INTO ( PARTITION \"GIX_MAX\" , PARTITION \"GIX_1997\" )";
  EXPECT_EQ(ix->GetSQLText(), split);
  ASSERT_TRUE(ix->Commit().Succeeded());
  EXPECT_EQ(Statements(), V{split});
  EXPECT_EQ(Names(), "GIX_1995;GIX_1996;GIX_MAX;GIX_1997;");
  EXPECT_EQ(Dictionary("GetIPartitionDetails0", {"SALES", "ORDER_HISTORY_GIX"}, 1), "1996;1997;1998;MAXVALUE;");
  EXPECT_FALSE(ix->IsModified());
  // The new partition is named as the dictionary holds it in the next statements.
  EXPECT_EQ(copy->GetOldPartName(), "GIX_1997");
  EXPECT_EQ(copy->IsSplit(), 0);
  EXPECT_EQ(top->GetPendingSplit(), nullptr);

  // A split copy removed before the ALTER gives the split up.
  auto again = Index();
  QvosIndexPartition* p = At(*again, 0);
  QvosIndexPartition* c = p->SplitPartition();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(again->RemovePartition(c), 1);
  EXPECT_EQ(p->IsItSplitted(), 0);
  EXPECT_FALSE(again->IsModified());
}

TEST_F(QvosIndexPartitionTest, HostilePartitionNamesAreRefusedOrRenamedExactly) {
  auto ix = Index();
  QvosIndexPartition* p = At(*ix, 0);
  std::string current = "GIX_1995";
  for (const HostileName& n : HostileNames()) {
    plat::srv::ClearStatementLog();
    p->SetPartName(CString(n.typed));
    ix->UpdateModified();
    const QvoResult r = ix->Commit();
    if (n.stored.empty()) {
      EXPECT_EQ(r.GetMessageNumber(), 1000u) << n.typed;
      EXPECT_TRUE(Statements().empty()) << n.typed;
      p->SetPartName(CString(current));
      ix->UpdateModified();
      continue;
    }
    ASSERT_TRUE(r.Succeeded()) << n.typed << ": " << r.GetErrorText().GetString();
    EXPECT_EQ(Statements(), V{std::string(kGix) + " RENAME PARTITION \"" + current + "\" TO \"" + n.stored + "\""})
        << n.typed;
    current = n.stored;
    EXPECT_EQ(p->GetOldPartName(), CString(current)) << n.typed;
    EXPECT_EQ(Names().substr(0, current.size() + 1), current + ";") << n.typed;
    // Rebuilt under the name it now has.
    plat::srv::ClearStatementLog();
    p->SetTablespace(p->GetTablespace() == "TOOLS" ? "USERS" : "TOOLS");
    ix->UpdateModified();
    ASSERT_TRUE(ix->Commit().Succeeded()) << n.typed;
    EXPECT_EQ(Statements().size(), 1u) << n.typed;
    EXPECT_NE(Statements().back().find("REBUILD PARTITION \"" + current + "\""), std::string::npos) << n.typed;
  }
}

TEST_F(QvosIndexPartitionTest, ASplitFromTheTreeRunsWhenItsSheetIsAccepted) {
  auto p = Open("SALES.ORDER_HISTORY_GIX.GIX_MAX");
  {
    ScopedLauncher sheet([](QvosIndexPartition&) {
      QvoResult r;
      r.SetFailure("", 7, 0);
      return r;
    });
    ASSERT_TRUE(p->SplitPartitionFromTree().Succeeded());
    EXPECT_EQ(sheet.shown, 1);
  }
  EXPECT_TRUE(Statements().empty());
  EXPECT_EQ(p->GetPendingSplit(), nullptr);
  // The sheet commits the copy, which runs the SPLIT at once.
  ScopedLauncher sheet([](QvosIndexPartition& c) {
    c.SetPartName("GIX_2000");
    static_cast<QvosColHV1*>(c.GetColHVList().GetHead())->m_value = "2001";
    c.UpdateModified();
    return c.Commit();
  });
  ASSERT_TRUE(p->SplitPartitionFromTree().Succeeded());
  EXPECT_EQ(Statements(),
            V{std::string(kGix) + " SPLIT PARTITION \"GIX_MAX\" AT (2001 ) INTO ( PARTITION \"GIX_MAX\" , PARTITION "
                                  "\"GIX_2000\" )"});
  EXPECT_EQ(Names(), "GIX_1995;GIX_1996;GIX_MAX;GIX_2000;");
  EXPECT_EQ(p->IsItSplitted(), 0);
}

TEST_F(QvosIndexPartitionTest, ANewPartitionIsKeptOnlyWhenItsSheetIsAccepted) {
  auto ix = Index();
  CStringList columns;
  columns.AddTail("ORDER_YEAR");
  {
    ScopedLauncher sheet([](QvosIndexPartition&) {
      QvoResult r;
      r.SetFailure("", 7, 0);
      return r;
    });
    EXPECT_EQ(ix->AddNewPartition(columns), nullptr);
  }
  EXPECT_EQ(ix->GetPartitionList().GetCount(), 3);
  ScopedLauncher sheet([](QvosIndexPartition& c) {
    c.SetPartName("GIX_NEW");
    c.SetTablespace("TOOLS");
    return QvoResult::SUCCESS;
  });
  QvosIndexPartition* made = ix->AddNewPartition(columns);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(ix->GetPartitionList().GetCount(), 4);
  EXPECT_EQ(made->IsNew(), 1);
  EXPECT_EQ(made->GetTsName(), "TOOLS");
  EXPECT_EQ(made->GetParent(), "ORDER_HISTORY_GIX");
  EXPECT_EQ(List(made->GetPartitionColumnNames()), V{"ORDER_YEAR"});
}

TEST_F(QvosIndexPartitionTest, ParallelValuesAreDigitsOnly) {
  auto p = Open("SALES.ORDER_HISTORY_GIX.GIX_1995");
  p->SetTablespace("TOOLS");
  p->SetParallel(1);
  p->SetDegValue(1);
  p->SetDegree("-3");
  EXPECT_EQ(p->Commit().GetMessageNumber(), 1602u);
  p->SetDegree("3");
  p->SetInstValue(1);
  p->SetInstances("2 OR 1");
  EXPECT_EQ(p->Commit().GetMessageNumber(), 1603u);
  EXPECT_TRUE(Statements().empty());
}

TEST_F(QvosIndexPartitionTest, WithoutASessionACommitFailsAndRunsNothing) {
  QvosIndexPartition p;
  p.SetPartOwner("SALES");
  p.SetParent("ORDER_HISTORY_GIX");
  p.SetOldName("GIX_1995");
  p.SetPartName("GIX_X");
  ASSERT_TRUE(p.IsModified());
  const QvoResult r = p.Commit();
  EXPECT_EQ(r.GetMessageNumber(), 4001u);
  EXPECT_TRUE(p.IsModified());
  EXPECT_TRUE(Statements().empty());
}

}  // namespace

// The one check of a partition bound that table and index partitions share:
// only a literal may stand between the parentheses of a bound.
TEST(QvosPartitionBound, OnlyLiteralsStandAsBounds) {
  struct Case {
    const char* bound;
    bool accepted;
  } cases[] = {
      {"MAXVALUE", true},
      {" maxvalue ", true},
      {"1996", true},
      {"-1.5", true},
      {"1E5", true},
      {"2.5e-3", true},
      {"'EAST'", true},
      {"'O''NEIL'", true},
      {"TO_DATE('01-01-1997', 'DD-MM-YYYY')", true},
      {"", false},
      {"1E", false},
      {"E5", false},
      {"1,997", false},
      {"'EA'ST'", false},
      {"'EAST", false},
      {"'A\nB'", false},
      {"1996) TABLESPACE \"SYSTEM\" --", false},
      {"TO_DATE(SYSDATE)", false},
      {"TO_DATE('1', '2', '3', '4')", false},
      {"TO_DATE('1') || 'X'", false},
  };
  for (const Case& c : cases) EXPECT_EQ(qvos::IsBoundLiteral(c.bound), c.accepted) << c.bound;
  EXPECT_EQ(qvos::SplitTopLevel("1996, 'A,B', TO_DATE('1', '2') "),
            (std::vector<std::string>{"1996", "'A,B'", "TO_DATE('1', '2')"}));
}
