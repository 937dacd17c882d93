// Saved jobs of the release-8 objects: the job library rows, the blob of
// type 11 in its two layouts byte for byte, reopening, dropping, and the
// backup-set record of a submitted job.
#include "plat/server/serversession.h"
#include "plat/sql/cowubstmt.h"
#include "qvrmessages.h"
#include "qvrobjecttest.h"

namespace {

using namespace qvrtest;

// The blob's items as the layout tables give them.
class Bytes {
 public:
  // Four bytes, lowest first, whatever the byte order of the machine: 258 becomes 02 01 00 00. The
  // cast to unsigned lets negative values be shifted and masked bit by bit.
  Bytes& Int(int32_t v) {
    for (int i = 0; i < 4; ++i) b_ += char((uint32_t(v) >> (8 * i)) & 0xff);
    return *this;
  }
  // The length comes first and no terminator follows: "T1" becomes 02 00 00 00 and the two
  // letters. An empty string is just four zero bytes.
  Bytes& Str(const std::string& s) {
    Int(int32_t(s.size()));
    b_ += s;
    return *this;
  }
  // The number of entries, then each entry as a string with its own length; an empty list is a
  // single zero item.
  Bytes& List(const std::vector<std::string>& l) {
    Int(int32_t(l.size()));
    for (const std::string& s : l) Str(s);
    return *this;
  }
  // Six items, 24 bytes in all, in local time, with the full year and the month counted from 1.
  // March 15 1998, 10:20:30 is written as 1998, 3, 15, 10, 20, 30.
  Bytes& Time(time_t t) {
    struct tm tm {};
    localtime_r(&t, &tm);
    return Int(tm.tm_year + 1900).Int(tm.tm_mon + 1).Int(tm.tm_mday).Int(tm.tm_hour).Int(tm.tm_min).Int(tm.tm_sec);
  }
  const std::string& str() const { return b_; }

 private:
  std::string b_;
};

// The inverse of Bytes::Time, with the year in full and the month from 1, so the tests can name a
// moment without depending on the time zone.
time_t LocalTime(int y, int mo, int d, int h, int mi, int s) {
  struct tm tm {};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  // Lets mktime find out whether summer time applies. With 0, a summer date such as the June one
  // below could come out an hour off in zones that have it.
  tm.tm_isdst = -1;
  return mktime(&tm);
}

// The fixture of the saved jobs: a repository with one channel, one fully filled request, and the
// bytes that request must turn into. Request() and BackupLayout() belong together, and a value
// changed in one must be changed in the other.
class QvrSavedJob : public QvrObjectTest {
 protected:
  void SetUp() override {
    QvrObjectTest::SetUp();
    // Drops what the base set-up logged. The statements of the two calls below are still logged,
    // which is one reason why Actions() filters by prefix.
    plat::srv::ClearStatementLog();
    rep_ = AddRepository();
    // The request names only the channel c1, yet the layout expects this pattern and directory in
    // the blob, so both must stay equal to the ones in BackupLayout().
    AddChannel(rep_, {"c1", "b_%s_%p", "$TAMBER_HOME\\", "DISK", "", "", "", "", "", ""});
  }
  // A backup request with every saved field set.
  std::unique_ptr<QvrObject> Request() {
    auto o = Object(18, "USERS");
    o->SetUniqueJobName("Nightly0007");
    o->SetJobBaseName("Nightly");
    o->SetJobDescription("every night");
    o->SetJobType(0);
    o->SetBackupKind(3);
    o->AddTablespace("USERS");
    // The quote in the name shows that the blob holds it as it is, neither doubled nor escaped.
    o->AddTablespace("O'X");
    o->AddDatafile("/d/users01.dbf");
    o->SetIncludeControlfile(1);
    o->AddChannel("c1");
    o->SetArchiveLogMode(2);
    o->SetArchiveLogFromEnabled(1);
    o->SetArchiveLogFromTime(LocalTime(1998, 3, 15, 10, 20, 30));
    o->SetArchiveLogUntilTime(LocalTime(1998, 12, 1, 0, 0, 0));
    o->SetWizardDeleteInput(1);
    o->SetTag("T1");
    o->SetIncrementalLevel("2");
    o->SetFilesPerSetEnabled(1);
    o->SetFilesPerSet("8");
    o->SetSchedule("D 1 10:00");
    return o;
  }
  // The expected bytes of Request() in the order they are stored. The datafiles come before the
  // tablespaces although the request adds them the other way round, and the level and the files
  // per set are strings, not numbers.
  Bytes BackupLayout(const std::string& connect) {
    Bytes b;
    b.Str("c1").Int(0).Str("Nightly0007@" + connect).Int(3).List({"/d/users01.dbf"}).List({"USERS", "O'X"});
    b.Int(1).Int(0).List({"c1"}).Int(2).Int(1).Time(LocalTime(1998, 3, 15, 10, 20, 30));
    b.Time(LocalTime(1998, 12, 1, 0, 0, 0)).Int(1).Str("T1").Str("2").Int(1).Str("8").Str("b_%s_%p");
    // The last item comes from the document and not from the request, so it is asked for here
    // instead of being written as a constant.
    b.Str("$TAMBER_HOME\\").Str("D 1 10:00").Int(doc_->IsArchiveLogMode() ? 1 : 0);
    return b;
  }
  std::string Blob(const char* name) {
    long size = 0;
    unsigned char* bytes = nullptr;
    if (!CoWubStmt::LoadBlob(11, &size, &bytes, rep_, name)) return "<none>";
    std::string s(reinterpret_cast<char*>(bytes), size_t(size));
    free(bytes);
    return s;
  }
  // The logged actions that start with the prefix, in the order they ran. Comparing rfind from
  // position 0 with 0 is a test for the start of the string only.
  std::vector<std::string> Actions(const std::string& prefix) {
    std::vector<std::string> out;
    for (const plat::srv::LogEntry& e : plat::srv::StatementLog())
      if (e.action.rfind(prefix, 0) == 0) out.push_back(e.action);
    return out;
  }
  CoWubSes* rep_ = nullptr;
};

TEST_F(QvrSavedJob, TheBackupLayoutIsWrittenByteForByteAndSavedTwiceUpdates) {
  auto o = Request();
  const std::string connect = doc_->RetrieveConnectString().str();
  QvoResult r;
  ASSERT_TRUE(o->SaveJob(r)) << r.GetErrorText().str();
  // The blob is stored under the job name, an at sign and the connect string, not under the job
  // name alone.
  const std::string name = "Nightly0007@" + connect;
  EXPECT_EQ(Blob(name.c_str()), BackupLayout(connect).str());
  o->SetTag("T2");
  ASSERT_TRUE(o->SaveJob(r)) << r.GetErrorText().str();
  // Each save looks the job up first. The first finds no row and inserts one, the second finds it
  // and updates, so saving twice leaves one row.
  EXPECT_EQ(Actions("HXK"), (std::vector<std::string>{"HXKGetJobLibInfo", "HXKInsertSavedJobs", "HXKGetJobLibInfo",
                                                      "HXKUpdateSavedJobs"}));
  // The count 6 covers the four length bytes and the two letters; without it the search text would
  // end at its first zero byte.
  EXPECT_NE(Blob(name.c_str()).find("\x02\0\0\0T2", 0, 6), std::string::npos);  // the blob was replaced
}

// A saved job whose times are no times of the calendar is refused whole.
TEST_F(QvrSavedJob, ABlobWithAnImpossibleTimeIsRefused) {
  const std::string connect = doc_->RetrieveConnectString().str();
  // Builds the backup layout with the start time as six bare numbers. Bytes::Time cannot be used
  // for that, since it only writes times that a time_t can hold. The rest stays valid, so a
  // refusal can only come from the start time.
  auto with = [&](std::vector<int32_t> from) {
    Bytes b;
    b.Str("c1").Int(0).Str("Nightly0007@" + connect).Int(3).List({"/d/users01.dbf"}).List({"USERS", "O'X"});
    b.Int(1).Int(0).List({"c1"}).Int(2).Int(1);
    for (int32_t v : from) b.Int(v);
    b.Time(LocalTime(1998, 12, 1, 0, 0, 0)).Int(1).Str("T1").Str("2").Int(1).Str("8").Str("b_%s_%p");
    b.Str("$TAMBER_HOME\\").Str("D 1 10:00").Int(doc_->IsArchiveLogMode() ? 1 : 0);
    return b.str();
  };
  // The first row is the valid control. The smallest int as year or month would overflow when 1900
  // or 1 is taken off it. The other rows are values mktime would quietly carry over, February 31
  // 1998 to March 3 and hour 24 to the next day, so converting them is not enough to notice them.
  struct Case {
    std::vector<int32_t> time;
    BOOL read;
  } cases[] = {{{1998, 3, 15, 10, 20, 30}, TRUE},    {{INT32_MIN, 3, 15, 10, 20, 30}, FALSE},
               {{1998, INT32_MIN, 15, 0, 0, 0}, FALSE}, {{1998, 2, 31, 0, 0, 0}, FALSE},
               {{1998, 13, 1, 0, 0, 0}, FALSE},       {{1998, 3, 15, 24, 0, 0}, FALSE}};
  for (const Case& c : cases) {
    // Kept in a named variable, so that the bytes handed over by pointer still exist while
    // DoRestoreAll reads them.
    const std::string blob = with(c.time);
    QvrObject o;
    o.SetBuf(reinterpret_cast<const BYTE*>(blob.data()), int(blob.size()));
    EXPECT_EQ(o.DoRestoreAll(), c.read) << c.time[0] << "-" << c.time[1] << "-" << c.time[2];
  }
}

TEST_F(QvrSavedJob, AVersion7ServerAddsTheSixSetSizeItems) {
  // The release is set before the request is made, so the object meets a version 7 server from the
  // start.
  plat::srv::sim::SetReleaseCode("DEMO", 7);
  auto o = Request();
  o->SetSetSizeEnabled(1);
  o->SetSetSize("500", 0);
  o->SetArchiveLogSetSize("2", 1);
  ASSERT_TRUE(o->StoreJobBlob());
  const std::string connect = doc_->RetrieveConnectString().str();
  Bytes b = BackupLayout(connect);
  // The six items follow the usual layout, which itself does not change. The two sizes "500" and
  // "2" stand next to each other, and their second arguments 0 and 1 come after both.
  b.Int(0).Int(1).Str("500").Str("2").Int(0).Int(1);
  EXPECT_EQ(Blob(("Nightly0007@" + connect).c_str()), b.str());
}

TEST_F(QvrSavedJob, AReopenedRequestGetsItsFieldsBackAndADuplicateNameOnce) {
  const std::string connect = doc_->RetrieveConnectString().str();
  Bytes b;
  // The bytes are put together by hand, since the list holds one file twice and an empty name.
  // Only one "/d/a.dbf" may be left after loading, and the same goes for the channel named twice.
  b.Str("c1").Int(0).Str("Nightly0007@" + connect).Int(3).List({"/d/a.dbf", "/d/a.dbf", ""}).List({"USERS"});
  b.Int(1).Int(0).List({"c1", "c1"}).Int(2).Int(1).Time(LocalTime(1998, 3, 15, 10, 20, 30));
  b.Time(LocalTime(1998, 12, 1, 0, 0, 0)).Int(1).Str("T1").Str("2").Int(1).Str("8").Str("p_%s");
  b.Str("/dir/").Str("D 1 10:00").Int(1);
  const std::string& s = b.str();
  ASSERT_TRUE(CoWubStmt::StoreBlob(11, long(s.size()), reinterpret_cast<const unsigned char*>(s.data()), rep_,
                                   ("Nightly0007@" + connect).c_str()));
  QvrObject o(18);
  o.SetCheckChannels(0);
  ASSERT_EQ(o.Init("USERS", doc_->GetSession(), 0).Failed(), FALSE);
  ASSERT_TRUE(o.LoadJobBlob(("Nightly0007@" + connect).c_str()));
  // The connect string is taken off again: the object gets the bare job name, not the name the
  // blob is stored under.
  EXPECT_EQ(o.GetUniqueJobName(), "Nightly0007");
  CStringList files, channels;
  o.GetDatafiles(files);
  ASSERT_EQ(files.GetCount(), 1);
  EXPECT_EQ(files.GetHead(), "/d/a.dbf");
  EXPECT_EQ(o.GetChannels().GetCount(), 1);
  EXPECT_EQ(o.GetTag(), "T1");
  // The pattern and directory come from the blob, which differs on purpose from the "b_%s_%p" of
  // the channel c1 in the repository.
  EXPECT_EQ(o.GetFormatPattern(), "p_%s");
  EXPECT_EQ(o.GetFormatDirectory(), "/dir/");
  EXPECT_EQ(o.GetSchedule(), "D 1 10:00");
  EXPECT_EQ(o.GetArchiveLogFromTime(), LocalTime(1998, 3, 15, 10, 20, 30));
  EXPECT_EQ(o.GetArchiveLogUntilTime(), LocalTime(1998, 12, 1, 0, 0, 0));
  // A cut blob is refused; a missing one too.
  const std::string cut = s.substr(0, s.size() - 2);
  ASSERT_TRUE(
      CoWubStmt::StoreBlob(11, long(cut.size()), reinterpret_cast<const unsigned char*>(cut.data()), rep_, "cut"));
  QvrObject other(18);
  other.SetCheckChannels(0);
  other.Init("USERS", doc_->GetSession(), 0);
  responder().ExpectMessageText("\"cut\" is damaged");
  EXPECT_FALSE(other.LoadJobBlob("cut"));
  responder().ExpectMessageText("\"missing\" cannot be read");
  EXPECT_FALSE(other.LoadJobBlob("missing"));
}

TEST_F(QvrSavedJob, AStoredRequestReopensWithEveryFieldAsItWas) {
  auto o = Request();
  ASSERT_TRUE(o->StoreJobBlob());
  // Read back into a new object (Init of a reopened job would then set the
  // range times to now, as every release-8 initialisation does).
  QvrObject r(18);
  r.SetCheckChannels(0);
  ASSERT_TRUE(r.Init("USERS", doc_->GetSession(), 0).Succeeded());
  ASSERT_TRUE(r.LoadJobBlob(("Nightly0007@" + std::string(doc_->RetrieveConnectString().str())).c_str()));
  // Copies the names into a vector, so that the comparison below covers their order as well as
  // their number.
  auto list = [](const QvrObject& x, bool tablespaces) {
    CStringList l;
    if (tablespaces)
      x.GetTablespaces(l);
    else
      x.GetDatafiles(l);
    std::vector<std::string> v;
    for (POSITION p = l.GetHeadPosition(); p;) v.push_back(l.GetNext(p).str());
    return v;
  };
  EXPECT_EQ(r.GetUniqueJobName(), o->GetUniqueJobName());
  EXPECT_EQ(r.GetJobType(), o->GetJobType());
  EXPECT_EQ(r.GetBackupKind(), o->GetBackupKind());
  EXPECT_EQ(list(r, true), list(*o, true));
  EXPECT_EQ(list(r, false), list(*o, false));
  EXPECT_EQ(r.GetIncludeControlfile(), o->GetIncludeControlfile());
  EXPECT_EQ(r.IsTapeChannel(), o->IsTapeChannel());
  EXPECT_EQ(r.GetChannels().GetCount(), 1);
  EXPECT_EQ(r.GetChannels().GetHead(), "c1");
  EXPECT_EQ(r.GetArchiveLogMode(), o->GetArchiveLogMode());
  EXPECT_EQ(r.GetArchiveLogFromEnabled(), o->GetArchiveLogFromEnabled());
  EXPECT_EQ(r.GetArchiveLogFromTime(), o->GetArchiveLogFromTime());
  EXPECT_EQ(r.GetArchiveLogUntilTime(), o->GetArchiveLogUntilTime());
  EXPECT_EQ(r.GetWizardDeleteInput(), o->GetWizardDeleteInput());
  EXPECT_EQ(r.GetTag(), o->GetTag());
  EXPECT_EQ(r.GetIncrementalLevel(), o->GetIncrementalLevel());
  EXPECT_EQ(r.GetFilesPerSetEnabled(), o->GetFilesPerSetEnabled());
  EXPECT_EQ(r.GetFilesPerSet(), o->GetFilesPerSet());
  EXPECT_EQ(r.GetFormatPattern(), o->GetFormatPattern());
  EXPECT_EQ(r.GetFormatDirectory(), o->GetFormatDirectory());
  EXPECT_EQ(r.GetSchedule(), o->GetSchedule());
  EXPECT_EQ(r.IsArchiveLogModeOn(), o->IsArchiveLogModeOn());
  // Storing it again gives the same bytes.
  ASSERT_TRUE(r.StoreJobBlob());
  EXPECT_EQ(Blob(("Nightly0007@" + std::string(doc_->RetrieveConnectString().str())).c_str()),
            BackupLayout(doc_->RetrieveConnectString().str()).str());
}

TEST_F(QvrSavedJob, ADamagedOrForeignBlobIsRefusedAndChangesNothing) {
  const std::string connect = doc_->RetrieveConnectString().str();
  const std::string good = BackupLayout(connect).str();
  struct Case {
    const char* what;
    short type;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"cut short", 11, good.substr(0, good.size() - 3), "is damaged"},
      {"cut inside a string", 11, good.substr(0, 9), "is damaged"},
      {"too long", 11, good + std::string("\x01\0\0\0", 4), "is damaged"},
      {"of another type", 12, good, "cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "Nightly0007@" + connect;
    // Both types are cleared in each round. Otherwise the type 11 blob of the round before would
    // still be found in the last case, which stores its bytes under type 12 only.
    CoWubStmt::DeleteBlob(11, rep_, name.c_str());
    CoWubStmt::DeleteBlob(12, rep_, name.c_str());
    ASSERT_TRUE(CoWubStmt::StoreBlob(c.type, long(c.bytes.size()),
                                     reinterpret_cast<const unsigned char*>(c.bytes.data()), rep_, name.c_str()));
    // This constructor names a saved job, and Init then tries to load it. A blob that cannot be
    // used brings up the message, but Init itself still succeeds.
    QvrObject o(TRUE, "Nightly0007");
    o.SetCheckChannels(0);
    responder().ExpectMessageText(c.message);
    EXPECT_TRUE(o.Init("USERS", doc_->GetSession(), 0).Succeeded());
    // Every field as a new object has it.
    QvrObject fresh(18);
    CStringList a, b;
    o.GetTablespaces(a);
    o.GetDatafiles(b);
    EXPECT_EQ(a.GetCount(), 0);
    EXPECT_EQ(b.GetCount(), 0);
    EXPECT_TRUE(o.IsChannelListEmpty());
    // The name given to the constructor is kept, although nothing was taken over from the blob.
    EXPECT_EQ(o.GetUniqueJobName(), "Nightly0007");
    EXPECT_EQ(o.GetBackupKind(), fresh.GetBackupKind());
    EXPECT_EQ(o.GetTag(), fresh.GetTag());
    EXPECT_EQ(o.GetSchedule(), fresh.GetSchedule());
    EXPECT_EQ(o.GetFormatPattern(), fresh.GetFormatPattern());
    EXPECT_EQ(o.GetIncludeControlfile(), fresh.GetIncludeControlfile());
    EXPECT_EQ(o.GetArchiveLogMode(), fresh.GetArchiveLogMode());
    // The stored bytes stay as they were.
    long size = 0;
    unsigned char* bytes = nullptr;
    // Loaded by the type it was stored under, since Blob() looks at type 11 only and would miss
    // the last case.
    ASSERT_TRUE(CoWubStmt::LoadBlob(c.type, &size, &bytes, rep_, name.c_str()));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), size_t(size)), c.bytes);
    free(bytes);
  }
}

TEST_F(QvrSavedJob, TheReportLayoutIsReadOnlyUnderTheReportBaseName) {
  auto o = Request();
  // The base name selects the layout, both for storing and for loading. The rest of the request is
  // a normal backup request whose files and tablespaces go into the report layout too.
  o->SetJobBaseName(GetAppMessage(14218));
  o->SetReportType(2);
  o->SetReportObjectKind(1);
  o->SetReportCriteria(1, 1);
  o->SetReportDays(4);
  o->SetReportIncremental(3);
  o->SetReportRedundancy(2);
  o->SetReportPointInTime(1);
  o->SetReportKinds(1, 2);
  // Four different numbers, so that two exchanged items would show: until scn 11, until log
  // sequence 12, at scn 13 and at log sequence 14.
  o->SetReportNumbers(11, 12, 13, 14);
  o->SetReportUntilTime(LocalTime(1999, 1, 2, 3, 4, 5));
  o->SetReportAtTime(LocalTime(1999, 6, 7, 8, 9, 10));
  ASSERT_TRUE(o->StoreJobBlob());
  const std::string connect = doc_->RetrieveConnectString().str();
  Bytes b;
  // The report layout starts with the job name, with no channel before it, and goes on with type 2
  // and object kind 1. Further on, the days 4 come before the incremental 3, and the at items
  // follow the until items.
  b.Str("Nightly0007@" + connect).Int(2).Int(1).List({"/d/users01.dbf"}).List({"USERS", "O'X"});
  b.Int(1).Int(4).Int(3).Int(1).Int(2).Int(1).Int(1).Int(11).Int(12).Time(LocalTime(1999, 1, 2, 3, 4, 5));
  b.Int(2).Int(13).Int(14).Time(LocalTime(1999, 6, 7, 8, 9, 10));
  const std::string name = "Nightly0007@" + connect;
  EXPECT_EQ(Blob(name.c_str()), b.str());

  QvrObject report(18), backup(18);
  for (QvrObject* x : {&report, &backup}) {
    x->SetCheckChannels(0);
    x->Init("USERS", doc_->GetSession(), 0);
  }
  // Must be set before LoadJobBlob, because the bytes themselves do not say which layout they
  // have.
  report.SetJobBaseName(GetAppMessage(14218));
  ASSERT_TRUE(report.LoadJobBlob(name.c_str()));
  EXPECT_EQ(report.GetReportType(), 2);
  EXPECT_EQ(report.GetReportRedundancy(), 2);
  EXPECT_EQ(report.GetReportAtLogSeq(), 14);
  EXPECT_EQ(report.GetReportAtTime(), LocalTime(1999, 6, 7, 8, 9, 10));
  // In the backup layout the job name would stand in the channel's place, 2 would be the number
  // after it, and the object kind 1 would be taken as the length of the job name. From there on
  // the items are out of step.
  responder().ExpectMessageText("is damaged");
  EXPECT_FALSE(backup.LoadJobBlob(name.c_str()));  // read in the backup layout, the bytes do not fit
}

TEST_F(QvrSavedJob, DroppingDeletesTheRowAndTheBlob) {
  auto o = Request();
  QvoResult r;
  ASSERT_TRUE(o->SaveJob(r));
  // With a row for this name present, GetJobLibInfo asks before the job is replaced. Cancel comes
  // back as a failure with cause 2, which sets it apart from the cause 3 of a missing repository.
  responder().ExpectMessage(14084).Answer(IDCANCEL);
  QvoResult asked = o->GetJobLibInfo();
  EXPECT_TRUE(asked.Failed());
  EXPECT_EQ(asked.GetCause(), 2);
  // DropJob takes the bare job name, while the blob it removes is stored under the name with the
  // connect string.
  ASSERT_TRUE(o->DropJob("Nightly0007"));
  const std::string name = "Nightly0007@" + std::string(doc_->RetrieveConnectString().str());
  EXPECT_EQ(Blob(name.c_str()), "<none>");
  EXPECT_TRUE(o->GetJobLibInfo().Succeeded());  // no row left: nothing asked
}

TEST_F(QvrSavedJob, ASubmittedJobIsRecordedInTheBackupSetDataAndSavedWhenAsked) {
  auto o = Request();
  o->SetJobName("Weekly");
  o->SetSchedule("/R=I");  // run now
  o->SetSaveInLibrary(1);
  // The script is put together from two parts, and the channels must be allocated before the
  // backup command that uses them.
  CString list, backup;
  o->GetAllocateChannelCommands(list);
  o->GetBackupCommand(backup);
  responder().ExpectMessage(14186);
  QvoResult r = o->RunScript(list + backup);
  ASSERT_TRUE(r.Succeeded()) << r.GetErrorText().str();
  plat::srv::Rows rows;
  // The row is read over a connection of its own to the repository's service, so the test sees
  // what was stored there and not what the object believes.
  auto db = plat::srv::Database::Open(plat::srv::ResolveService("REPOSITORY"));
  db->Execute("SELECT job_id, job_name, kind_text FROM KYB_BACKUPSET_DATA", {}, &rows);
  ASSERT_EQ(rows.count(), 1u);
  EXPECT_EQ(rows.at(0, 0), std::to_string(o->GetJob().GetJobId()));
  // The name is asked from the object and not written out, so the check follows whatever name the
  // job was submitted under.
  EXPECT_EQ(rows.at(0, 1), o->GetUniqueJobName().str());
  EXPECT_EQ(rows.at(0, 2), GetAppMessage(12050).str());
  EXPECT_NE(Blob((o->GetUniqueJobName() + "@" + doc_->RetrieveConnectString()).GetString()), "<none>");
}

// Uses the base fixture, because the set-up of QvrSavedJob would add a repository. Recording a
// backup set then succeeds without doing anything, so a job can still run, while saving to and
// looking into the job library fail.
TEST_F(QvrObjectTest, WithoutARepositoryTheJobLibraryFailsAndNothingIsRecorded) {
  QvrObject o(18);
  EXPECT_TRUE(o.InsertBackupsetData().Succeeded());
  QvoResult a = o.SaveJobLibInfo(), b = o.GetJobLibInfo();
  EXPECT_TRUE(a.Failed());
  EXPECT_TRUE(b.Failed());
  // Cause 3 together with the text of message 12059 tells the missing repository from other
  // failures.
  EXPECT_EQ(a.GetCause(), 3);
  EXPECT_NE(a.GetErrorText().Find(GetAppMessage(12059)), -1) << a.GetErrorText().str();
}

}  // namespace
