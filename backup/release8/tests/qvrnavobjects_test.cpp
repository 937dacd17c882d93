// The release-8 navigator objects: datafiles and tablespaces with their
// statements, the redo log groups and members, against the simulated server.
#include <gtest/gtest.h>

#include <memory>

#include "plat/admin/qvopropertypage.h"
#include "qvr_df.h"
#include "qvr_redolog.h"
#include "qvr_ts.h"
#include "qvrclassfactory.h"
#include "qvrinfoobjects.h"
#include "qvrnavtest.h"

using namespace qvrtest;

namespace {

std::string Msg(UINT n) {
  QvxnString s;
  s.LoadMessage(n, "QVR", 1);
  return s.str();
}

class QvrNavObjects : public QvrNavTest {
 protected:
  std::unique_ptr<QvrDatafile> Datafile(const std::string& name) {
    auto d = std::make_unique<QvrDatafile>();
    QvoResult r = d->Init(name.c_str(), Session(), 0);
    EXPECT_TRUE(r.Succeeded()) << r.GetErrorText().str();
    plat::srv::ClearStatementLog();
    return d;
  }
  std::unique_ptr<QvrTablespace> Tablespace(const char* name) {
    auto t = std::make_unique<QvrTablespace>();
    QvoResult r = t->Init(name, Session(), 0);
    EXPECT_TRUE(r.Succeeded()) << r.GetErrorText().str();
    plat::srv::ClearStatementLog();
    return t;
  }
  std::unique_ptr<QvrRedoLogGroup> Group(const char* name, bool creating = false) {
    auto g = std::make_unique<QvrRedoLogGroup>();
    g->SetCreating(creating);
    QvoResult r = g->Init(name, Session(), 0);
    EXPECT_TRUE(r.Succeeded()) << r.GetErrorText().str();
    plat::srv::ClearStatementLog();
    return g;
  }
  std::unique_ptr<QvrRedoLogMember> Member(const std::string& name, bool creating = false) {
    auto m = std::make_unique<QvrRedoLogMember>();
    m->SetCreating(creating);
    QvoResult r = m->Init(name.c_str(), Session(), 0);
    EXPECT_TRUE(r.Succeeded()) << r.GetErrorText().str();
    plat::srv::ClearStatementLog();
    return m;
  }
};

// ---- datafiles ----

TEST_F(QvrNavObjects, DatafileStatusLoadsAsOnlineOnlyForSystemAndOnline) {
  struct Case {
    const char* status;
    int online;
  } cases[] = {{"SYSTEM", 1}, {"ONLINE", 1}, {"OFFLINE", 0}, {"RECOVER", 0}};
  const std::string file = FileOf(3);
  for (const Case& c : cases) {
    Dict(std::string("UPDATE sim_datafile SET status = '") + c.status + "' WHERE file_id = 3");
    auto d = Datafile(file);
    EXPECT_EQ(d->IsOnline(), c.online) << c.status;
    EXPECT_EQ(d->GetTablespaceName(), "USERS");
    EXPECT_FALSE(d->IsModified()) << c.status;
    EXPECT_EQ(d->GetSQLText(), "");
  }
}

TEST_F(QvrNavObjects, DatafileRenameAndOfflineRunRenameFirstAndReachTheDictionary) {
  const std::string file = FileOf(3);
  const std::string moved = "/u03/data/users01.dbf";
  auto d = Datafile(file);
  d->SetName(moved.c_str());
  d->SetOnline(0);
  EXPECT_TRUE(d->IsModified());
  EXPECT_EQ(d->GetName(), file.c_str());
  EXPECT_EQ(d->GetSQLText().str(), "ALTER DATABASE RENAME FILE '" + file + "' TO '" + moved +
                                       "'ALTER DATABASE DATAFILE '" + moved + "' OFFLINE");
  EXPECT_TRUE(Sent().empty());
  QvoResult r = d->Commit();
  ASSERT_TRUE(r.Succeeded()) << r.GetErrorText().str();
  EXPECT_EQ(Sent(),
            (Strings{"RenameDatafile(" + file + "|" + moved + ")", "ChangeDatafileStatus(" + moved + "| OFFLINE)"}));
  EXPECT_EQ(d->GetName(), moved.c_str());
  EXPECT_FALSE(d->IsModified());
  EXPECT_EQ(d->IsCommittedOffline(), 1);
  EXPECT_EQ(One("SELECT status FROM sim_datafile WHERE file_id = 3"), "OFFLINE");
  EXPECT_EQ(FileOf(3), moved);
  // Loaded again from the server, it is the renamed offline file.
  ASSERT_TRUE(d->Reinit().Succeeded());
  EXPECT_EQ(d->IsOnline(), 0);
  EXPECT_FALSE(d->IsModified());
}

TEST_F(QvrNavObjects, DatafileNameSetBackIsUnmodifiedWithNoText) {
  const std::string file = FileOf(4);
  auto d = Datafile(file);
  d->SetName("/elsewhere/users02.dbf");
  EXPECT_TRUE(d->IsModified());
  d->SetName(file.c_str());
  EXPECT_FALSE(d->IsModified());
  EXPECT_EQ(d->GetSQLText(), "");
  d->SetOnline(0);
  d->SetOnline(1);
  EXPECT_FALSE(d->IsModified());
  EXPECT_TRUE(d->Commit().Succeeded());
  EXPECT_TRUE(Sent().empty());
}

TEST_F(QvrNavObjects, DatafileSizeIsBytesBeyondFourGigabytes) {
  struct Case {
    const char* bytes;
    const char* text;
    uint64_t size;
  } cases[] = {{"102400", "100", 102400ull},
               {"4294967296", "4194304", 4294967296ull},
               {"10737418240", "10485760", 10737418240ull}};
  for (const Case& c : cases) {
    Dict(std::string("UPDATE sim_datafile SET bytes = ") + c.bytes + " WHERE file_id = 3");
    auto d = Datafile(FileOf(3));
    CString text;
    int unit = -1;
    EXPECT_EQ(d->GetFileSize(&text, &unit), c.size) << c.bytes;
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(unit, 0);
  }
}

TEST_F(QvrNavObjects, DatafileFailuresCarryTheirCauses) {
  const std::string file = FileOf(3);
  {
    Inject("RenameDatafile", 1511, "QMR-01511: error in renaming log/data files");
    auto d = Datafile(file);
    d->SetName("/u03/x.dbf");
    QvoResult r = d->Commit();
    EXPECT_EQ(r.GetCause(), 22);
    EXPECT_NE(r.GetErrorText().Find("01511"), -1) << r.GetErrorText().str();
    EXPECT_EQ(d->GetSQLText(), "");
    EXPECT_TRUE(d->IsModified());
    EXPECT_EQ(FileOf(3), file);
    plat::srv::ClearInjections();
  }
  {
    // The status change fails after the rename ran: the object keeps the
    // new name, and a second commit sends only the status change.
    Inject("ChangeDatafileStatus", 1113, "QMR-01113: file needs media recovery", false);
    auto d = Datafile(file);
    d->SetName("/u03/y.dbf");
    d->SetOnline(0);
    QvoResult r = d->Commit();
    EXPECT_EQ(r.GetCause(), 19);
    EXPECT_EQ(d->GetName(), "/u03/y.dbf");
    EXPECT_TRUE(d->IsModified());
    EXPECT_EQ(FileOf(3), "/u03/y.dbf");
    plat::srv::ClearInjections();
    plat::srv::ClearStatementLog();
    ASSERT_TRUE(d->Commit().Succeeded());
    EXPECT_EQ(Sent(), (Strings{"ChangeDatafileStatus(/u03/y.dbf| OFFLINE)"}));
    EXPECT_FALSE(d->IsModified());
  }
  {
    Inject("ChangeDatafileStatus", 0, "socket closed", true);
    auto d = Datafile("/u03/y.dbf");
    d->SetOnline(1);
    QvoResult r = d->Commit();
    EXPECT_EQ(r.GetCause(), 19);
    EXPECT_EQ(r.GetMessageNumber(), 12016u);
    plat::srv::ClearInjections();
  }
  {
    Inject("GetDatafileInfo", 1157, "QMR-01157: cannot identify data file");
    auto d = std::make_unique<QvrDatafile>();
    QvoResult r = d->Init(file.c_str(), Session(), 0);
    EXPECT_EQ(r.GetCause(), 3);
    EXPECT_EQ(r.GetErrorText().str(), Msg(12033) + "\nQMR-01157: cannot identify data file");
  }
}

TEST_F(QvrNavObjects, DatafileOfMethodOneHasTwoPagesOthersOne) {
  struct Case {
    int method;
    int pages;
  } cases[] = {{1, 2}, {0, 1}};
  for (const Case& c : cases) {
    UseMethod(c.method);
    std::unique_ptr<QvoSessObject> d(doc_->CreateNewSessObject(QvoType(19)));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetNumPages(), c.pages) << c.method;
    std::unique_ptr<QvoPropertyPage> second(d->GetPageAt(1));
    EXPECT_EQ(second != nullptr, c.pages == 2);
    std::unique_ptr<QvoPropertyPage> third(d->GetPageAt(2));
    EXPECT_EQ(third, nullptr);
  }
}

// ---- tablespaces ----

TEST_F(QvrNavObjects, TablespaceStatusLoads) {
  struct Case {
    const char* status;
    int online, readOnly;
  } cases[] = {{"READ ONLY", 1, 1}, {"OFFLINE", 0, 0}, {"ONLINE", 1, 0}};
  for (const Case& c : cases) {
    Dict(std::string("UPDATE sim_tablespace SET status = '") + c.status + "' WHERE name = 'USERS'");
    auto t = Tablespace("USERS");
    EXPECT_EQ(t->IsOnline(), c.online) << c.status;
    EXPECT_EQ(t->IsReadOnly(), c.readOnly) << c.status;
    EXPECT_FALSE(t->IsModified());
  }
}

TEST_F(QvrNavObjects, TablespaceOfflineModesSendTheirClause) {
  struct Case {
    int mode;
    const char* clause;
  } cases[] = {{1, " OFFLINE NORMAL"}, {2, " OFFLINE IMMEDIATE"}, {3, " OFFLINE TEMPORARY"}};
  for (const Case& c : cases) {
    Dict("UPDATE sim_tablespace SET status = 'ONLINE' WHERE name = 'USERS'");
    Dict("UPDATE sim_datafile SET status = 'ONLINE' WHERE tablespace = 'USERS'");
    auto t = Tablespace("USERS");
    t->SetOnline(0, c.mode);
    EXPECT_TRUE(t->IsModified());
    EXPECT_EQ(t->GetSQLText().str(), std::string("ALTER TABLESPACE \"USERS\"") + c.clause);
    ASSERT_TRUE(t->Commit().Succeeded());
    EXPECT_EQ(Sent(), (Strings{std::string("AlterTablespaceStatus(USERS|") + c.clause + ")"}));
    EXPECT_EQ(One("SELECT status FROM sim_tablespace WHERE name = 'USERS'"), "OFFLINE");
    EXPECT_EQ(One("SELECT count(*) FROM sim_datafile WHERE tablespace = 'USERS' AND status = 'OFFLINE'"), "2");
    EXPECT_FALSE(t->IsModified());
    EXPECT_EQ(t->GetSQLText(), "");
  }
}

TEST_F(QvrNavObjects, TablespaceOfflineThenOnlineBeforeCommitSendsNothing) {
  auto t = Tablespace("USERS");
  t->SetOnline(0, 3);
  t->SetOnline(1, 0);
  EXPECT_FALSE(t->IsModified());
  EXPECT_EQ(t->GetSQLText(), "");
  EXPECT_TRUE(t->Commit().Succeeded());
  EXPECT_TRUE(Sent().empty());
}

TEST_F(QvrNavObjects, TablespaceOfflineAndReadOnlyJoinTheirTexts) {
  auto t = Tablespace("USERS");
  t->SetReadOnly(1);
  EXPECT_EQ(t->GetSQLText(), "ALTER TABLESPACE \"USERS\" READ ONLY");
  ASSERT_TRUE(t->Commit().Succeeded());
  EXPECT_EQ(One("SELECT status FROM sim_tablespace WHERE name = 'USERS'"), "READ ONLY");
  // Read-write at once, with the offline request still waiting for the commit.
  ASSERT_TRUE(t->MakeReadWrite().Succeeded());
  EXPECT_EQ(One("SELECT status FROM sim_tablespace WHERE name = 'USERS'"), "ONLINE");
  EXPECT_FALSE(t->IsReadOnly());
  EXPECT_FALSE(t->IsModified());
}

TEST_F(QvrNavObjects, TablespaceReadOnlyRefusedBelowVersionTwo) {
  auto t = Tablespace("USERS");
  plat::srv::sim::SetReleaseCode("DEMO", 1);
  ASSERT_EQ(t->GetDBVersion(), 1);
  for (QvoResult r : {t->SetReadOnly(1), t->MakeReadWrite()}) {
    EXPECT_TRUE(r.Failed());
    EXPECT_EQ(r.GetMessageNumber(), 12032u);
    EXPECT_EQ(r.GetCause(), 9);
    EXPECT_EQ(r.GetFacility(), "QVR");
  }
  EXPECT_FALSE(t->IsReadOnly());
  EXPECT_FALSE(t->IsModified());
  EXPECT_TRUE(Sent().empty());
  plat::srv::sim::SetReleaseCode("DEMO", 2);
  EXPECT_TRUE(t->SetReadOnly(1).Succeeded());
  EXPECT_TRUE(t->IsReadOnly());
}

TEST_F(QvrNavObjects, TablespaceFailures) {
  {
    Inject("AlterTablespaceStatus", 1539, "QMR-01539: tablespace 'USERS' is not online");
    auto t = Tablespace("USERS");
    t->SetOnline(0, 1);
    QvoResult r = t->Commit();
    EXPECT_EQ(r.GetCause(), 5);
    EXPECT_TRUE(t->IsModified());
    EXPECT_EQ(One("SELECT status FROM sim_tablespace WHERE name = 'USERS'"), "ONLINE");
    plat::srv::ClearInjections();
  }
  {
    // A name the statement cannot carry: the text mode fails with cause 8.
    auto t = std::make_unique<QvrTablespace>();
    t->SetCreating(TRUE);
    ASSERT_TRUE(t->Init("", Session(), 0).Succeeded());
    t->SetName("BAD\"NAME");
    t->SetOnline(0, 1);
    EXPECT_EQ(t->GetSQLText().Find(Msg(12031).c_str()), 0) << t->GetSQLText().str();
    EXPECT_GT(t->GetSQLText().GetLength(), int(Msg(12031).size()));
  }
  {
    Inject("GetTablespaceInfo", 959, "QMR-00959: tablespace 'GONE' does not exist");
    auto t = std::make_unique<QvrTablespace>();
    QvoResult r = t->Init("GONE", Session(), 0);
    EXPECT_EQ(r.GetCause(), 3);
    EXPECT_EQ(r.GetErrorText().str(), Msg(12030) + "\nQMR-00959: tablespace 'GONE' does not exist");
  }
}

// ---- hostile file names ----

const char* const kHostile[] = {"/d/it's.dbf", "/d/my file.dbf", "/d/na\xc3\xafve\xe2\x82\xac.dbf", "/d/'); DROP x; --",
                                "/d/a'',b.dbf"};

std::string Doubled(const std::string& s) {
  std::string out;
  for (char c : s) {
    out.push_back(c);
    if (c == '\'') out.push_back('\'');
  }
  return out;
}

TEST_F(QvrNavObjects, HostileDatafileNamesStayQuotedAndAreStoredAsTyped) {
  std::string current = FileOf(4);
  for (const char* name : kHostile) {
    auto d = Datafile(current);
    d->SetName(name);
    EXPECT_EQ(d->GetSQLText().str(), "ALTER DATABASE RENAME FILE '" + Doubled(current) + "' TO '" + Doubled(name) + "'")
        << name;
    ASSERT_TRUE(d->Commit().Succeeded()) << name;
    EXPECT_EQ(FileOf(4), name);
    EXPECT_EQ(One("SELECT count(*) FROM sim_datafile"), "5");
    current = name;
  }
}

// ---- redo log groups ----

TEST_F(QvrNavObjects, NewGroupBuildsItsStatementAndIsAddedToTheServer) {
  auto g = Group("", true);
  EXPECT_EQ(g->GetName(), "4");
  g->AddMember("a.log");
  g->AddMember("b.log");
  g->SetReuse(0);
  g->SetFileSize(100, 1);
  EXPECT_EQ(g->GetMemberListText(), "('a.log', 'b.log')");
  EXPECT_EQ(g->GetSizeClause(), "SIZE 100M");
  EXPECT_EQ(g->GetStatementParams().items(), (Strings{"4", "('a.log', 'b.log')", "SIZE 100M"}));
  EXPECT_EQ(g->GetSQLText(), "ALTER DATABASE ADD LOGFILE GROUP 4 ('a.log', 'b.log') SIZE 100M");
  ASSERT_TRUE(g->Commit().Succeeded());
  EXPECT_EQ(Sent(), (Strings{"AddRedoLogGroup(4|('a.log', 'b.log')|SIZE 100M)"}));
  EXPECT_EQ(One("SELECT bytes FROM sim_log_group WHERE group_no = 4"), "104857600");
  EXPECT_EQ(One("SELECT group_concat(member, ',') FROM (SELECT member FROM sim_log_member WHERE group_no = 4 "
                "ORDER BY member)"),
            "a.log,b.log");
  EXPECT_FALSE(g->IsModified());
  EXPECT_FALSE(g->IsCreating());
  EXPECT_EQ(g->GetSQLText(), "");
}

TEST_F(QvrNavObjects, NewGroupWithReuseSaysReuseWhateverTheSize) {
  for (int size : {0, 100, 5}) {
    auto g = Group("", true);
    g->SetFileSize(size, 0);
    g->SetReuse(1);
    g->AddMember("r.log");
    EXPECT_EQ(g->GetSizeClause(), "REUSE") << size;
    EXPECT_EQ(g->GetStatementParams().items(), (Strings{"4", "('r.log')", "REUSE"}));
  }
}

TEST_F(QvrNavObjects, ExistingGroupAddsOnlyItsNewMembers) {
  auto g = Group("1");
  EXPECT_EQ(g->GetMemberCount(), 2);
  EXPECT_EQ(g->GetFileSize(), 1024);
  EXPECT_FALSE(g->IsModified());
  for (int reuse : {0, 1}) {
    g->SetReuse(reuse);
    g->AddMember("c.log");
    EXPECT_EQ(g->GetStatementParams().items(), (Strings{"'c.log'", reuse ? "REUSE" : "", "1"}));
    g->RemoveMember("c.log");
    EXPECT_FALSE(g->IsModified());
  }
  g->AddMember("c.log");
  ASSERT_TRUE(g->Commit().Succeeded());
  EXPECT_EQ(Sent(), (Strings{"AddRedoLogMember('c.log'|REUSE|1)"}));
  EXPECT_EQ(One("SELECT group_no FROM sim_log_member WHERE member = 'c.log'"), "1");
  EXPECT_FALSE(g->IsModified());
  EXPECT_EQ(g->GetSavedMemberCount(), 3);
}

TEST_F(QvrNavObjects, MemberListsOfOneManyAndNoneWithHostileNames) {
  struct Case {
    Strings files;
    const char* text;
  } cases[] = {{{"/r/it's.log"}, "('/r/it''s.log')"},
               {{"/r/a b.log", "/r/na\xc3\xafve.log", "/r/x'); DROP y; --"},
                "('/r/a b.log', '/r/na\xc3\xafve.log', '/r/x''); DROP y; --')"},
               {{}, ""}};
  int group = 4;
  for (const Case& c : cases) {
    auto g = Group("", true);
    g->SetFileSize(10, 0);
    for (const std::string& f : c.files) g->AddMember(f.c_str());
    EXPECT_EQ(g->GetMemberListText(), c.text);
    if (!c.files.empty()) {
      EXPECT_EQ(g->GetSQLText().str(),
                "ALTER DATABASE ADD LOGFILE GROUP " + std::to_string(group) + " " + c.text + " SIZE 10K");
    }
    QvoResult r = g->Commit();
    if (c.files.empty()) {
      EXPECT_EQ(r.GetMessageNumber(), 1003u);
      EXPECT_TRUE(g->IsModified());
      continue;
    }
    ASSERT_TRUE(r.Succeeded()) << r.GetErrorText().str();
    for (const std::string& f : c.files) {
      plat::srv::Rows rows;
      auto db = plat::srv::Database::Open(plat::srv::ResolveService("DEMO"));
      db->Execute("SELECT group_no FROM sim_log_member WHERE member = :m", {plat::srv::Bind::Text(":m", f)}, &rows);
      ASSERT_EQ(rows.count(), 1u) << f;
      EXPECT_EQ(rows.at(0, 0), std::to_string(group));
    }
    ++group;
  }
}

TEST_F(QvrNavObjects, AMemberWithALineBreakIsRefusedAndNothingIsAdded) {
  auto g = Group("", true);
  g->SetFileSize(10, 0);
  g->AddMember("/r/a\nb.log");
  QvoResult r = g->Commit();
  EXPECT_TRUE(r.Failed());
  EXPECT_EQ(r.GetCause(), 4);
  EXPECT_TRUE(g->IsModified());
  EXPECT_EQ(One("SELECT count(*) FROM sim_log_group"), "3");
  EXPECT_EQ(One("SELECT count(*) FROM sim_log_member"), "6");
}

TEST_F(QvrNavObjects, NewGroupChecks) {
  struct Case {
    const char* number;
    int reuse, size;
    bool member;
    UINT message;
    int cause;
  } cases[] = {{"", 0, 10, true, 1001, 11},
               {"9", 0, 0, true, 1002, 1},
               {"9", 0, 10, false, 1003, 1},
               {"9", 1, 0, false, 1003, 1}};
  for (const Case& c : cases) {
    auto g = Group("", true);
    g->SetName(c.number);
    g->SetFileSize(c.size, 0);
    g->SetReuse(c.reuse);
    if (c.member) g->AddMember("m.log");
    QvoResult r = g->Commit();
    EXPECT_EQ(r.GetMessageNumber(), c.message) << c.number << c.size;
    EXPECT_EQ(r.GetCause(), c.cause);
    EXPECT_TRUE(g->IsModified());
  }
  EXPECT_TRUE(Sent().empty());
}

TEST_F(QvrNavObjects, GroupDropAsksFirst) {
  auto g = Group("1");
  responder().ExpectMessage(1000).Answer(IDNO);
  QvoResult r = g->Drop();
  EXPECT_EQ(r.GetCause(), 7);
  EXPECT_EQ(r.GetErrorText(), "");
  EXPECT_FALSE(r.ShouldShow());
  EXPECT_TRUE(Sent().empty());
  responder().ExpectMessage(1000).Answer(IDYES);
  ASSERT_TRUE(g->Drop().Succeeded());
  EXPECT_EQ(Sent(), (Strings{"DropRedoLogGroup(1)"}));
  EXPECT_EQ(One("SELECT count(*) FROM sim_log_group WHERE group_no = 1"), "0");
  // The current group cannot go: the server's text, cause 8.
  auto current = Group("3");
  responder().ExpectMessage(1000).Answer(IDYES);
  r = current->Drop();
  EXPECT_EQ(r.GetCause(), 8);
  EXPECT_NE(r.GetErrorText().Find("01623"), -1) << r.GetErrorText().str();
}

TEST_F(QvrNavObjects, GroupFailures) {
  {
    Inject("NavRedoLogfiles", 942, "QMR-00942: table or view does not exist");
    auto g = std::make_unique<QvrRedoLogGroup>();
    QvoResult r = g->Init("1", Session(), 0);
    EXPECT_EQ(r.GetCause(), 3);
    EXPECT_EQ(r.GetErrorText(), "QMR-00942: table or view does not exist");
    EXPECT_EQ(g->GetMemberCount(), 0);
    plat::srv::ClearInjections();
  }
  {
    Inject("NavRedoLogfiles", 0, "lost", true);
    auto g = std::make_unique<QvrRedoLogGroup>();
    QvoResult r = g->Init("1", Session(), 0);
    EXPECT_EQ(r.GetMessageNumber(), 12016u);
    EXPECT_EQ(r.GetCause(), 3);
    plat::srv::ClearInjections();
  }
  for (bool client : {false, true}) {
    Inject("AddRedoLogMember", client ? 0 : 1185, "QMR-01185: logfile group number 1 is invalid", client);
    auto g = Group("1");
    g->AddMember("d.log");
    QvoResult r = g->Commit();
    EXPECT_EQ(r.GetCause(), client ? 1 : 4);
    if (client) {
      EXPECT_EQ(r.GetMessageNumber(), 12016u);
    }
    EXPECT_TRUE(g->IsModified());
    EXPECT_EQ(g->GetSavedMemberCount(), 2);
    plat::srv::ClearInjections();
  }
  {
    // A member list the statement cannot take shows message 1200 of "QVX".
    auto g = Group("", true);
    g->SetName("x");
    QvxnString m;
    m.LoadMessage(1200, "QVX", 1);
    EXPECT_EQ(g->GetSQLText(), m);
  }
}

// ---- redo log members ----

TEST_F(QvrNavObjects, MemberRenameAndBack) {
  const std::string file = One("SELECT member FROM sim_log_member WHERE group_no = 2 ORDER BY member LIMIT 1");
  auto m = Member(file);
  EXPECT_EQ(m->GetGroupNumber(), 2);
  EXPECT_FALSE(m->IsModified());
  m->SetName("x.log");
  EXPECT_TRUE(m->IsModified());
  EXPECT_EQ(m->GetStatementParams().items(), (Strings{file, "x.log"}));
  EXPECT_EQ(m->GetSQLText().str(), "ALTER DATABASE RENAME FILE '" + file + "' TO 'x.log'");
  m->SetName(file.c_str());
  EXPECT_FALSE(m->IsModified());
  EXPECT_EQ(m->GetSQLText(), "");
  // Reinit throws an edit away.
  m->SetName("y.log");
  ASSERT_TRUE(m->Reinit().Succeeded());
  EXPECT_EQ(m->GetName(), file.c_str());
  EXPECT_FALSE(m->IsModified());
  m->SetName("/r/it's here.log");
  EXPECT_EQ(m->GetSQLText().str(), "ALTER DATABASE RENAME FILE '" + file + "' TO '/r/it''s here.log'");
  ASSERT_TRUE(m->Commit().Succeeded());
  EXPECT_EQ(Sent(), (Strings{"RenameRedoLogMember(" + file + "|/r/it's here.log)"}));
  EXPECT_EQ(One("SELECT group_no FROM sim_log_member WHERE member = '/r/it''s here.log'"), "2");
  EXPECT_FALSE(m->IsModified());
}

TEST_F(QvrNavObjects, NewMemberJoinsItsGroup) {
  auto m = Member("", true);
  m->SetName("/r/new'one.log");
  m->SetGroupNumber(1);
  m->SetReuse(1);
  EXPECT_EQ(m->GetStatementParams().items(), (Strings{"'/r/new''one.log'", "REUSE", "1"}));
  EXPECT_EQ(m->GetSQLText(), "ALTER DATABASE ADD LOGFILE MEMBER '/r/new''one.log' REUSE TO GROUP 1");
  ASSERT_TRUE(m->Commit().Succeeded());
  EXPECT_EQ(One("SELECT group_no FROM sim_log_member WHERE member = '/r/new''one.log'"), "1");
  EXPECT_FALSE(m->IsModified());
  EXPECT_FALSE(m->IsCreating());
}

TEST_F(QvrNavObjects, MemberDropAsksFirst) {
  const std::string file = One("SELECT member FROM sim_log_member WHERE group_no = 1 ORDER BY member LIMIT 1");
  auto m = Member(file);
  responder().ExpectMessage(2000).Answer(IDNO);
  EXPECT_EQ(m->Drop().GetCause(), 7);
  EXPECT_TRUE(Sent().empty());
  responder().ExpectMessage(2000).Answer(IDYES);
  ASSERT_TRUE(m->Drop().Succeeded());
  EXPECT_EQ(Sent(), (Strings{"DropRedoLogMember(" + file + ")"}));
  // The last member of a group cannot go.
  const std::string last = One("SELECT member FROM sim_log_member WHERE group_no = 1");
  auto l = Member(last);
  responder().ExpectMessage(2000).Answer(IDYES);
  QvoResult r = l->Drop();
  EXPECT_EQ(r.GetCause(), 8);
}

// ---- the factory ----

TEST_F(QvrNavObjects, FactoryMakesTheReleaseEightClasses) {
  struct Case {
    QvoType type;
    const char* cls;
  } cases[] = {{2, "QvrControlfile"},  {9, "QvrRedoLogGroup"}, {10, "QvrRedoLogMember"},
               {12, "QvrArchivedLog"}, {18, "QvrTablespace"},  {19, "QvrDatafile"}};
  for (const Case& c : cases) {
    std::unique_ptr<QvoSessObject> o(doc_->CreateNewSessObject(c.type));
    ASSERT_NE(o, nullptr) << c.cls;
    EXPECT_EQ(o->GetType(), c.type);
    EXPECT_TRUE(QvrClassFactory::IsRegistered(c.cls));
  }
  auto src = std::make_unique<QvrRedoLogGroup>();
  src->SetFileSize(7, 1);
  src->SetReuse(1);
  src->AddMember("k.log");
  std::unique_ptr<QvoSessObject> copy(doc_->CreateNewSessObject(src.get()));
  auto* g = dynamic_cast<QvrRedoLogGroup*>(copy.get());
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->GetFileSize(), 7);
  EXPECT_EQ(g->IsReuse(), 1);
  EXPECT_EQ(g->GetMemberCount(), 1);
  EXPECT_EQ(g->GetSavedMemberCount(), 0);
  QvoiDatabase db;
  std::unique_ptr<QvoSessObject> d(doc_->CreateNewSessObject(&db));
  EXPECT_NE(dynamic_cast<QvrDatabase*>(d.get()), nullptr);
  EXPECT_EQ(d->GetType(), QVO_TYPE_DATABASE);
  EXPECT_EQ(d->GetNumPages(), 4);
}

}  // namespace
