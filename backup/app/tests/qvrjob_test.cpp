// The backup object base and the console job: the "hxkr" command file, the
// call sequence of a submission, the recorded temporary files and the
// notifications that come back, through the stand-in console.
#include <gtest/gtest.h>

#include <QPointer>
#include <QWidget>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "plat/admin/qvxadbapp.h"
#include "plat/admin/qvxxutility.h"
#include "plat/registry.h"
#include "plat/console/console.h"
#include "plat/ole/bstr.h"
#include "plat/ole/dispatchobject.h"
#include "plat/ole/objectregistry.h"
#include "plat/ole/safearray.h"
#include "plat/server/simulator.h"
#include "plat/sql/cowubses.h"
#include "plat/sql/cowubstmt.h"
#include "plat/tempfile.h"
#include "plat/ui/trace.h"
#include "qvrapptest.h"
#include "qvrbackupobject.h"
#include "qvrdoc.h"
#include "qvrmainframe.h"
#include "qvrjob.h"
#include "qvrjobprogressdlg.h"
#include "qvrmessages.h"
#include "qvrconsolewait.h"
#include "uitestsupport.h"

namespace {

namespace fs = std::filesystem;
using plat::ui::ModalKind;

// A backup object as the release-8 objects are: it writes a job script
// beside the command file and submits the job under its unique name.
class TestBackupObject : public QvrBackupObject {
 public:
  // The default is a script of one line that can run. An empty text makes WriteJobScript answer
  // FALSE, which is how a test gets an object without a script.
  explicit TestBackupObject(std::string tcl = "puts done\n") : QvrBackupObject(QvoType(18)), tcl_(std::move(tcl)) {}
  BOOL WriteJobScript() override {
    if (tcl_.empty()) return FALSE;
    plat::TempFile f = plat::CreateTempFile(std::string(QvxxUtility::GetTamberHome().str()) + "/fenrod/temp", "hxkt");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the job learns its path and can be submitted.
    std::ofstream(f.path, std::ios::binary) << tcl_;
    GetJob().SetScriptFile(f.path.c_str());
    return TRUE;
  }
  // TRUE passes the input files on to the script, here the command file. The layout tests below
  // show what FALSE sends instead.
  BOOL SubmitJob() override { return GetJob().Submit(GetUniqueJobName(), TRUE); }
  // Counts calls that arrive through the virtual Commit, so that a test can tell them from a
  // commit the base does by itself.
  int commits = 0;
  QvoResult Commit() override {
    ++commits;
    return QvrBackupObject::Commit();
  }

 private:
  std::string tcl_;
};

// An open job progress dialog.
struct ProgressRecorder : QvrJobProgressListener {
  std::vector<std::pair<LPARAM, DWORD>> got;
  // The id is copied at once, because the document's job hint can be set to another id later. A
  // null job is recorded as 0.
  void OnJobUpdate(LPARAM hint, QvrJobHint* job) override { got.push_back({hint, job ? job->jobId : 0}); }
};

// Binary mode keeps "\r\n" as it is on disk, which the byte-for-byte checks need. A file that
// cannot be opened gives an empty string, so comparing with a text that is not empty also shows
// that the file exists.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A job notification in the console's layout.
VARIANT JobNotice(LONG jobId, LONG status) {
  // Ten elements: index 0 holds the job id and index 4 the status. The others are filler of the
  // right kind, text or number, so that a notice made here differs from a real one in content and
  // not in shape.
  SAFEARRAY* a = SafeArrayCreateVector(VT_VARIANT, 0, 10);
  for (LONG i = 0; i < 10; ++i) {
    VARIANT v;
    VariantInit(&v);
    if (i == 2 || i == 3 || i == 6 || i == 7 || i == 9) {
      v.vt = VT_BSTR;
      // The literal "x" is exactly two bytes long with its terminating zero, so the copy stays
      // within it and makes one 16-bit character.
      v.bstrVal = SysAllocStringByteLen("x", 2);
    } else {
      v.vt = VT_I4;
      v.lVal = i == 0 ? jobId : i == 4 ? status : 0;
    }
    // SafeArrayPutElement stores a copy, so the element is cleared on each pass. Without that the
    // strings would leak.
    SafeArrayPutElement(a, &i, &v);
    VariantClear(&v);
  }
  // The returned VARIANT owns the array. The caller must pass it to VariantClear.
  VARIANT n;
  VariantInit(&n);
  n.vt = VT_ARRAY | VT_VARIANT;
  n.parray = a;
  return n;
}

class QvrJobTest : public plat::ui::testing::UiTest {
 protected:
  // Order matters here: the console runs before the application and the document start, and the
  // frame is the main window before the new document opens its dialogs. The answer to dialog 63 is
  // set up ahead of OnNewDocument because that call shows the dialog and does not return until it
  // is closed.
  void SetUp() override {
    UiTest::SetUp();
    password_ = plat::srv::sim::DemoPassword();
    console_ = qvrtest::StartConsole(host_);
    app_ = std::make_unique<QvxaDBApp>();
    qvrtest::StartApp(*app_, password_);
    doc_ = std::make_unique<QvrDoc>();
    // The main window of the document (the progress dialogs ask it for the document).
    frame_ = std::make_unique<QvrMainFrame>();
    ASSERT_TRUE(frame_->Create(app_.get(), doc_.get()));
    app_->m_pMainWnd = frame_.get();
    // A release-8 target used for the first time offers the recovery catalog.
    responder().ExpectDialog(63).Press(7375).Press(IDOK);
    ASSERT_TRUE(doc_->OnNewDocument());
    // The notices of a job come in through this object, so a test without it would wait or compare
    // for nothing.
    ASSERT_TRUE(doc_->GetNotificationObject() && doc_->GetNotificationObject()->IsRegistered());
    temp_ = clientHome() + "/fenrod/temp";
  }
  // Takes things down against the order of SetUp. The main window pointer is cleared first so that
  // the application does not keep the address of a destroyed frame. The null checks matter because
  // a failed ASSERT in SetUp leaves early, with later members still empty.
  void TearDown() override {
    if (app_) app_->m_pMainWnd = nullptr;
    frame_.reset();
    doc_.reset();
    app_.reset();
    if (console_) console_->Stop();
    console_.reset();
    UiTest::TearDown();
  }
  // A repository logon for the document (saved jobs, unique ids, temp records).
  CoWubSes* AddRepository() {
    // The session moves into the credential and the credential into the document, so the pointer
    // handed back is borrowed and must not be deleted or used after the document is gone.
    auto s = std::make_unique<CoWubSes>();
    EXPECT_EQ(s->OpenSession("SYSTEM", password_.c_str(), "REPOSITORY", 0), 0);
    auto c = std::make_unique<QvxaCredential>("SYSTEM", password_.c_str(), "REPOSITORY", QVXA_ROLE_ADMINISTRATOR,
                                              std::move(s), TRUE);
    return doc_->AddCredential(std::move(c))->GetSession();
  }
  // The names are sorted because a directory iterator promises no order. With the error code, a
  // folder that cannot be opened gives an empty list instead of an exception.
  std::vector<std::string> TempFiles() const {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(temp_, ec)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  // Counts the rows that the job has in the table of temporary files. The data set belongs to the
  // caller, and a missing one counts as 0.
  size_t Recorded(CoWubSes* rep, DWORD job) {
    CoWubStmt st(rep);
    st.SetSQLText("SELECT COUNT(*) FROM KYB_HXK_TEMP_SCRIPTS WHERE job_id = " + std::to_string(job));
    EXPECT_EQ(st.DoSQL(), 0);
    std::unique_ptr<QveDataSet> rows(st.GetData());
    return rows ? size_t(std::stoul(rows->GetItem(0, 0))) : 0;
  }
  // Takes the late-bound way into the document: look up the id of "JobNotification" by its name,
  // then invoke it with one argument.
  void Notify(const VARIANT& v) {
    IDispatch* d = doc_->GetNotificationObject()->GetIDispatch(FALSE);
    LPOLESTR names[1] = {const_cast<LPOLESTR>(u"JobNotification")};
    DISPID id = 0;
    ASSERT_EQ(d->GetIDsOfNames(IID_NULL, names, 1, 2048, &id), S_OK);
    // A plain struct copy that shares the array with v. It must not be cleared here, since the
    // caller still owns the contents and clears them.
    VARIANT arg = v;
    DISPPARAMS p{&arg, nullptr, 1, 0};
    ASSERT_EQ(d->Invoke(id, IID_NULL, 2048, DISPATCH_METHOD, &p, nullptr, nullptr, nullptr), S_OK);
  }

  std::string password_, temp_;
  // Waits for the ends of the jobs the console holds (run on its thread).
  bool WaitForJobs() { return qvrtest::WaitForJobsToEnd(host_, *console_); }
  // Members are destroyed in reverse order, so the host, declared before the console that was
  // started with it, goes after it.
  QvrConsoleHost host_;
  std::unique_ptr<plat::console::Console> console_;
  std::unique_ptr<QvxaDBApp> app_;
  std::unique_ptr<QvrDoc> doc_;
  std::unique_ptr<QvrMainFrame> frame_;
};

TEST_F(QvrJobTest, RunScriptWritesTheCommandFileByteForByteAndSubmitsInTheConsolesOrder) {
  // The number in the job name comes from the repository. Without a logon the name would stay
  // "Backup".
  AddRepository();
  TestBackupObject obj;
  obj.SetJobName("Backup");
  ASSERT_EQ(obj.GetUniqueJobName(), "Backup0001");
  // Drops the calls made so far, because the journal is compared as a whole below.
  console_->ClearCallJournal();
  responder().ExpectMessage(14186);
  QvoResult r = obj.RunScript("backup incremental level 0\n   ( tablespace 'USERS' );");
  ASSERT_TRUE(r.Succeeded()) << r.GetErrorText().str();
  EXPECT_EQ(obj.commits, 0);  // the base's own commit, not the slot
  const QvrJob& job = obj.GetJob();
  ASSERT_EQ(job.GetInputFiles().GetCount(), 1);
  const std::string cmd = job.GetInputFiles().GetHead().str();
  EXPECT_EQ(fs::path(cmd).parent_path(), fs::path(temp_));
  // rfind with position 0 can match at the start alone, so this tests for the prefix.
  EXPECT_EQ(fs::path(cmd).filename().string().rfind("hxkr", 0), 0u);
  // The block is wrapped in "run {" and a closing brace, and the single "\n" of the input becomes
  // "\r\n". The blanks after both braces are part of the expected bytes.
  EXPECT_EQ(Slurp(cmd), "run {  \r\nbackup incremental level 0\r\n   ( tablespace 'USERS' );\r\n} ");
  struct stat st;
  ASSERT_EQ(stat(cmd.c_str(), &st), 0);
  // Masking with 0777 drops the file type bits. What remains must be read and write for the owner
  // and nothing for group or others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const std::string id = std::to_string(job.GetJobId());
  // The whole journal is compared, so an added, missing or reordered call fails. The password has
  // to show as asterisks, and the id given to Commit must be the one the job kept.
  EXPECT_EQ(console_->CallJournal(),
            (std::vector<std::string>{"Initialize(0, TRUE, FALSE)", "GetObjectList(16387, , TRUE, FALSE)",
                                      "SetDestinations(16387, DEMO, SYSTEM/********@DEMO)",
                                      "SetScript(" + job.GetScriptFile().str() + ", [" + cmd + "])",
                                      "SetJobName(Backup0001)", "SetSchedule(/R=I)",
                                      "SetNotificationObjectProgID(qvr.Document)", "Commit(" + id + ")"}));
  auto shown = responder().Shown();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back().text, GetAppMessage(14186).str() + "\n" + GetAppMessage(14185).str());
  for (const std::string& line : plat::ui::TraceLines()) EXPECT_EQ(line.find(password_), std::string::npos);
}

TEST_F(QvrJobTest, TheCommandFileOfOneLineEndsWithTheBraceAndABlank) {
  TestBackupObject obj;
  ASSERT_TRUE(obj.WriteRunBlock("backup database;"));
  EXPECT_EQ(Slurp(obj.GetJob().GetInputFiles().GetHead().str()), "run {  \r\nbackup database;\r\n} ");
  // The delete flags run parallel to the input files, one flag for one file. The command file is
  // marked with 1, to be deleted.
  EXPECT_EQ(obj.GetJob().GetDeleteFlags().GetSize(), 1);
  EXPECT_EQ(obj.GetJob().GetDeleteFlags()[0], 1);
}

// A "TamberKybJob" that keeps the raw arguments and can refuse one method.
class RecordingJob : public plat::ole::DispatchObject {
 public:
  // Kept outside the job object so that the test can read it after the submission has released
  // that object. Arguments are appended under the method's name, so a second submission without
  // ClearLog adds behind the first.
  struct Log {
    std::vector<std::string> calls;
    std::map<std::string, std::vector<VARIANT>> args;  // copies, cleared by the test
    std::set<std::string> refuse;
  };
  // The eight methods share one handler. It captures the name by value because the loop variable
  // is gone when the call comes.
  explicit RecordingJob(Log* log) {
    for (const char* m : {"Initialize", "SetDestinations", "SetCatalogLogon", "SetScript", "SetJobName", "SetSchedule",
                          "SetNotificationObjectProgID", "Commit"}) {
      std::string name = m;
      AddMethod(name, [log, name](plat::ole::DispArgs& a, VARIANT* result, EXCEPINFO*) {
        // Logged before the refusal is decided, so a refused call counts in the calls too.
        log->calls.push_back(name);
        for (UINT i = 0; i < a.Count(); ++i) {
          // The arguments end with the call, so deep copies are kept. One that cannot be fetched
          // is stored as an empty VARIANT, which keeps the later indexes right. For a by-reference
          // argument just the pointer is copied: its type may be checked afterwards, but it must
          // not be followed.
          VARIANT c;
          VariantInit(&c);
          const VARIANT* v = nullptr;
          if (SUCCEEDED(a.GetVariant(i, &v)) && v) VariantCopy(&c, v);
          log->args[name].push_back(c);
        }
        if (name == "Commit") a.SetLong(0, 77);
        // A refusal is a FALSE result with S_OK, not a failing HRESULT, so the caller has to look
        // at the result.
        plat::ole::SetBoolResult(result, !log->refuse.count(name));
        return S_OK;
      });
    }
    AddMethod("GetErrorInfo", [](plat::ole::DispArgs&, VARIANT* result, EXCEPINFO*) {
      // Element 0 is the text and element 1 the number 42; element 2 stays empty. This method does
      // not log itself, so asking for the error does not change the call counts.
      SAFEARRAY* s = SafeArrayCreateVector(VT_VARIANT, 0, 3);
      VARIANT v;
      VariantInit(&v);
      v.vt = VT_BSTR;
      v.bstrVal = plat::ole::AllocWide("refused by the test");
      LONG i = 0;
      SafeArrayPutElement(s, &i, &v);
      VariantClear(&v);
      v.vt = VT_I4;
      v.lVal = 42;
      i = 1;
      SafeArrayPutElement(s, &i, &v);
      VariantInit(result);
      result->vt = VT_ARRAY | VT_VARIANT;
      result->parray = s;
      return S_OK;
    });
  }
};

class QvrSubmitLayout : public QvrJobTest {
 protected:
  void SetUp() override {
    QvrJobTest::SetUp();
    // Done after the base SetUp, so that the jobs created in these tests are RecordingJob objects.
    // The factory uses log_ through this and may run as long as the fixture exists.
    plat::ole::RegisterClass("TamberKybJob", [this]() -> IUnknown* { return new RecordingJob(&log_); });
  }
  void TearDown() override {
    ClearLog();
    QvrJobTest::TearDown();
  }
  // A VARIANT frees nothing by itself, so the copies are cleared before the log is emptied. The
  // reset also empties the refuse set, so a test must fill it after this call.
  void ClearLog() {
    for (auto& [name, list] : log_.args)
      for (VARIANT& v : list) VariantClear(&v);
    log_ = {};
  }
  RecordingJob::Log log_;
};

// The wide text of a BSTR element with its length in characters.
std::u16string Element(SAFEARRAY* a, std::initializer_list<LONG> at) {
  // One index for each dimension. SafeArrayGetElement hands out its own copy of the BSTR, which is
  // freed once the text has been copied with its full length, counted zeros included.
  std::vector<LONG> idx(at);
  BSTR b = nullptr;
  EXPECT_EQ(SafeArrayGetElement(a, idx.data(), &b), S_OK);
  std::u16string s(plat::ole::View(b));
  SysFreeString(b);
  return s;
}

TEST_F(QvrSubmitLayout, TheArgumentsHaveTheConsolesLayoutsWithTheTerminatingZeroCounted) {
  QvrJob job;
  job.SetScriptFile("/t/hxktA");
  job.AddInputFile("/t/in1", FALSE);
  job.AddInputFile("/t/in2", TRUE);
  responder().ExpectMessage(14186);
  ASSERT_TRUE(job.Submit("HXK0001", TRUE));
  EXPECT_EQ(log_.calls, (std::vector<std::string>{"Initialize", "SetDestinations", "SetScript", "SetJobName",
                                                  "SetSchedule", "SetNotificationObjectProgID", "Commit"}));
  // The number that RecordingJob writes into the by-reference argument of Commit.
  EXPECT_EQ(job.GetJobId(), 77u);
  auto& init = log_.args["Initialize"];
  ASSERT_EQ(init.size(), 3u);
  EXPECT_EQ(init[1].vt, VT_BOOL);
  EXPECT_EQ(init[2].vt, VT_BOOL);
  // COM's true is -1, so the check is for not zero rather than for 1.
  EXPECT_NE(init[1].boolVal, 0);
  EXPECT_EQ(init[2].boolVal, 0);
  auto& dest = log_.args["SetDestinations"];
  ASSERT_EQ(dest.size(), 2u);
  EXPECT_EQ(dest[0].vt, VT_I2);
  EXPECT_EQ(dest[0].iVal, 16387);
  ASSERT_EQ(dest[1].vt, VT_ARRAY | VT_BSTR);
  // Two elements in the first dimension and one in the second: {0, 0} is the database name and {1,
  // 0} the logon that belongs to it.
  ASSERT_EQ(SafeArrayGetDim(dest[1].parray), 2u);
  EXPECT_EQ(plat::ole::ElementCount(dest[1].parray, 1), 2u);
  EXPECT_EQ(plat::ole::ElementCount(dest[1].parray, 2), 1u);
  // The length is given because a literal without it would stop at the zero. Four letters and the
  // counted zero make 5; in the same way "/t/in1" makes 7 below.
  EXPECT_EQ(Element(dest[1].parray, {0, 0}), std::u16string(u"DEMO\0", 5));
  const std::string logon = "SYSTEM/" + password_ + "@DEMO";
  std::u16string wideLogon(logon.begin(), logon.end());
  wideLogon.push_back(u'\0');
  EXPECT_EQ(Element(dest[1].parray, {1, 0}), wideLogon);
  auto& script = log_.args["SetScript"];
  ASSERT_EQ(script.size(), 2u);
  EXPECT_EQ(plat::ole::ToUtf8(script[0].bstrVal), "/t/hxktA");
  ASSERT_EQ(script[1].vt, VT_ARRAY | VT_BSTR);
  ASSERT_EQ(SafeArrayGetDim(script[1].parray), 1u);
  ASSERT_EQ(plat::ole::ElementCount(script[1].parray, 1), 2u);
  EXPECT_EQ(Element(script[1].parray, {0}), std::u16string(u"/t/in1\0", 7));
  EXPECT_EQ(Element(script[1].parray, {1}), std::u16string(u"/t/in2\0", 7));
  EXPECT_EQ(plat::ole::ToUtf8(log_.args["SetSchedule"][0].bstrVal), "/R=I");
  EXPECT_EQ(plat::ole::ToUtf8(log_.args["SetNotificationObjectProgID"][0].bstrVal), "qvr.Document");
  EXPECT_EQ(log_.args["Commit"][0].vt, VT_BYREF | VT_I4);
}

TEST_F(QvrSubmitLayout, WithoutInputFilesOnlyTheFirstElementIsSetEmpty) {
  QvrJob job;
  job.SetScriptFile("/t/s");
  responder().ExpectMessage(14186);
  // With no input file the array is still passed, but with no elements.
  ASSERT_TRUE(job.Submit("QVB0001", FALSE));
  EXPECT_EQ(plat::ole::ElementCount(log_.args["SetScript"][1].parray, 1), 0u);
  QvrJob two;
  two.SetScriptFile("/t/s");
  two.AddInputFile("/t/a", TRUE);
  two.AddInputFile("/t/b", TRUE);
  // The arguments of a second submission are appended, so without this index 1 of SetScript would
  // still be the first job's array.
  ClearLog();
  responder().ExpectMessage(14186);
  ASSERT_TRUE(two.Submit("QVB0002", FALSE));
  SAFEARRAY* in = log_.args["SetScript"][1].parray;
  ASSERT_EQ(plat::ole::ElementCount(in, 1), 2u);
  // FALSE keeps the array at the size of the file list but sends no names: the first element is a
  // lone counted zero, the second has no text at all.
  EXPECT_EQ(Element(in, {0}), std::u16string(u"\0", 1));
  EXPECT_EQ(Element(in, {1}), std::u16string());
}

TEST_F(QvrSubmitLayout, TheFirstRefusedCallEndsTheSequenceButARefusedInitializeDoesNot) {
  // The count includes the refused call itself: SetSchedule comes fifth, so refusing it gives 5. A
  // refused Initialize lets all seven run and the job is submitted.
  const struct {
    const char* refuse;
    size_t calls;
    bool submitted;
  } cases[] = {{"Initialize", 7, true}, {"SetDestinations", 2, false}, {"SetScript", 3, false},
               {"SetJobName", 4, false}, {"SetSchedule", 5, false},   {"SetNotificationObjectProgID", 6, false},
               {"Commit", 7, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refuse);
    ClearLog();
    // Must follow ClearLog, which empties this set as well.
    log_.refuse = {c.refuse};
    QvrJob job;
    job.SetScriptFile("/t/s");
    job.SetInputFile("/t/in");
    // The list of shown boxes grows over the whole loop, so its size now is the index of the first
    // box of this case.
    const size_t before = responder().Shown().size();
    responder().ExpectMessageText("refused by the test");
    // A refused Initialize shows two boxes: its error first, then the message of a submitted job.
    if (c.submitted) responder().ExpectMessage(14186);
    EXPECT_EQ(job.Submit("HXK0002", TRUE), c.submitted ? TRUE : FALSE);
    EXPECT_EQ(log_.calls.size(), c.calls);
    // The job has its name from the fourth call on, even when SetJobName is the call refused. With
    // 2 or 3 calls the name is not set.
    EXPECT_EQ(job.GetJobName() == "HXK0002", c.calls >= 4);
    auto shown = responder().Shown();
    ASSERT_GT(shown.size(), before);
    EXPECT_NE(shown[before].text.find("42"), std::string::npos);
  }
}

TEST_F(QvrSubmitLayout, ARecoveryCatalogLogonFollowsTheDestinations) {
  // Answers the two catalog questions with fixed values, which is enough to make the submission
  // send a catalog logon.
  class CatalogDoc : public QvrDoc {
   public:
    BOOL UseRecoveryCatalog() const override { return TRUE; }
    BOOL GetCatalogConnectString(CString& c) override {
      c = "RCAT_OWNER/cat$pw@RCAT";
      return TRUE;
    }
  };
  doc_.reset();
  app_->m_bCmdLineLogon = TRUE;
  doc_ = std::make_unique<CatalogDoc>();
  // The frame still refers to the document destroyed above, so it has to be attached to the new
  // one before that one opens.
  frame_->plat_Attach(app_.get(), doc_.get());
  responder().ExpectDialog(63).Press(7375).Press(IDOK);
  ASSERT_TRUE(doc_->OnNewDocument());
  QvrJob job;
  job.SetScriptFile("/t/s");
  responder().ExpectMessage(14186);
  ASSERT_TRUE(job.Submit("HXK0003", TRUE));
  ASSERT_GE(log_.calls.size(), 3u);
  EXPECT_EQ(log_.calls[1], "SetDestinations");
  EXPECT_EQ(log_.calls[2], "SetCatalogLogon");
  EXPECT_EQ(plat::ole::ToUtf8(log_.args["SetCatalogLogon"][0].bstrVal), "RCAT_OWNER/cat$pw@RCAT");
}

TEST_F(QvrJobTest, ASubmittedTclJobRunsAndItsFinalNotificationDeletesTheRecordedFiles) {
  CoWubSes* rep = AddRepository();
  ProgressRecorder progress;
  doc_->AddProgressDialog(&progress);
  // With 4 as the focused type the views get their hints. The status code test below shows that 18
  // keeps them from the views.
  doc_->SetFocusedObjType(4);
  std::vector<LPARAM> hints;
  doc_->AddUpdateListener([&](CView*, LPARAM hint, CObject*) { hints.push_back(hint); });
  TestBackupObject obj(
      "set f [open [lindex $qmrmsg(qmrinput) 0] rb]\nputs \"read [string length [read $f]] bytes\"\nclose $f\n");
  obj.SetJobName("Backup");
  responder().ExpectMessage(14186);
  ASSERT_TRUE(obj.RunScript("backup database;").Succeeded());
  const DWORD id = obj.GetJob().GetJobId();
  // The command file and the job script, and both are recorded for the job.
  EXPECT_EQ(TempFiles().size(), 2u);
  EXPECT_EQ(Recorded(rep, id), 2u);
  EXPECT_TRUE(WaitForJobs());
  EXPECT_EQ(doc_->GetLastNotifiedJob()->jobId, id);
  EXPECT_TRUE(TempFiles().empty());
  EXPECT_EQ(Recorded(rep, id), 0u);
  EXPECT_EQ(progress.got, (std::vector<std::pair<LPARAM, DWORD>>{{3, id}}));
  EXPECT_EQ(hints, (std::vector<LPARAM>{1, 1, 3, 1}));  // submitted, started, run succeeded, completed
  auto states = console_->jobs().States(id);
  ASSERT_FALSE(states.empty());
  bool ran = false;
  // The script reads the command file in binary and prints its length: 9 bytes for "run {  " and
  // its line end, 16 for the statement, 4 for the last line end, the brace and a blank, 29 in all.
  for (auto& s : states) ran = ran || s.output.find("read 29 bytes") != std::string::npos;
  EXPECT_TRUE(ran);
  // The recorder is a local and the document holds its address, so it must be taken off before the
  // test returns.
  doc_->RemoveProgressDialog(&progress);
}

TEST_F(QvrJobTest, AForeignOrDamagedNotificationChangesNothing) {
  CoWubSes* rep = AddRepository();
  TestBackupObject obj;
  obj.SetJobName("Backup");
  responder().ExpectMessage(14186);
  ASSERT_TRUE(obj.RunScript("backup database;").Succeeded());
  const DWORD id = obj.GetJob().GetJobId();
  const auto files = TempFiles();
  ASSERT_EQ(files.size(), 2u);
  // Reset to 0 so that a 0 at the end shows that none of the notices was taken. The job's own
  // notices may have set it before.
  doc_->SetLastNotifiedJob(0);
  plat::ui::ClearTrace();

  // The right layout, but an id that this job does not have.
  VARIANT foreign = JobNotice(LONG(id + 100), 2);
  Notify(foreign);
  VariantClear(&foreign);
  // The right id as a bare number instead of an array. It holds no memory, so it needs no
  // VariantClear.
  VARIANT number;
  VariantInit(&number);
  number.vt = VT_I4;
  number.lVal = LONG(id);
  Notify(number);
  VARIANT shortArray;
  VariantInit(&shortArray);
  shortArray.vt = VT_ARRAY | VT_VARIANT;
  // An array of the right type with 3 elements instead of 10.
  shortArray.parray = SafeArrayCreateVector(VT_VARIANT, 0, 3);
  Notify(shortArray);
  VariantClear(&shortArray);
  // The hardest one to notice: the right id and length, but the status at index 4 is the text "2"
  // instead of a number.
  VARIANT textStatus = JobNotice(LONG(id), 2);
  LONG four = 4;
  VARIANT t;
  VariantInit(&t);
  t.vt = VT_BSTR;
  t.bstrVal = plat::ole::AllocWide("2");
  SafeArrayPutElement(textStatus.parray, &four, &t);
  VariantClear(&t);
  Notify(textStatus);
  VariantClear(&textStatus);

  EXPECT_EQ(TempFiles(), files);
  EXPECT_EQ(Recorded(rep, id), 2u);
  EXPECT_EQ(doc_->GetLastNotifiedJob()->jobId, 0u);
  int refused = 0;
  for (const std::string& line : plat::ui::TraceLines())
    refused += line.find("refused") != std::string::npos;
  // One trace line for each of the four notices, so none is dropped in silence.
  EXPECT_EQ(refused, 4);
}

TEST_F(QvrJobTest, StatusCodesRouteToViewsAndProgressDialogs) {
  TestBackupObject obj;
  responder().ExpectMessage(14186);
  ASSERT_TRUE(obj.RunScript("backup database;").Succeeded());
  const DWORD id = obj.GetJob().GetJobId();
  ProgressRecorder progress;
  doc_->AddProgressDialog(&progress);
  std::vector<LPARAM> hints;
  doc_->AddUpdateListener([&](CView*, LPARAM hint, CObject* o) {
    // The views receive the document's own job hint, so it must be up to date before they are
    // called.
    EXPECT_EQ(o, doc_->GetLastNotifiedJob());
    hints.push_back(hint);
  });
  // Codes 0, 1, 3 and 7 reach the views as hint 1 and the dialogs not at all. Code 5 gives hint 4
  // and code 6 hint 3 to both. With 18 focused the views hear nothing, but code 6 still reaches
  // the dialogs. Code 9 reaches neither and leaves a trace line, though the job is still noted as
  // the last notified one.
  const struct {
    LONG status;
    QvoType focused;
    std::vector<LPARAM> views;
    std::vector<LPARAM> dialogs;
    bool asserts;
  } cases[] = {
      {0, 4, {1}, {}, false}, {1, 4, {1}, {}, false}, {3, 4, {1}, {}, false}, {7, 4, {1}, {}, false},
      {5, 4, {4}, {4}, false}, {6, 4, {3}, {3}, false}, {6, 18, {}, {3}, false}, {1, 18, {}, {}, false},
      {9, 4, {}, {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    hints.clear();
    progress.got.clear();
    plat::ui::ClearTrace();
    doc_->SetFocusedObjType(c.focused);
    doc_->SetLastNotifiedJob(0);
    VARIANT n = JobNotice(LONG(id), c.status);
    Notify(n);
    VariantClear(&n);
    EXPECT_EQ(doc_->GetLastNotifiedJob()->jobId, id);
    EXPECT_EQ(hints, c.views);
    std::vector<LPARAM> got;
    for (auto& [h, j] : progress.got) got.push_back(h);
    EXPECT_EQ(got, c.dialogs);
    bool asserted = false;
    for (const std::string& line : plat::ui::TraceLines()) asserted = asserted || line.find("qvrjob") != std::string::npos;
    EXPECT_EQ(asserted, c.asserts);
  }
  EXPECT_EQ(TempFiles().size(), 2u);  // none of these is final
  doc_->RemoveProgressDialog(&progress);
}

TEST_F(QvrJobTest, WithDeleteScriptFilesOffNothingIsRecordedOrDeleted) {
  // Set before the script runs, so that it covers the recording at submission as well as the
  // deletion when the notice comes.
  plat::reg::SetDword(plat::reg::Root::ClassesRoot, kQvrRegistryKey, "DeleteScriptFiles", 0);
  CoWubSes* rep = AddRepository();
  TestBackupObject obj;
  responder().ExpectMessage(14186);
  ASSERT_TRUE(obj.RunScript("backup database;").Succeeded());
  const DWORD id = obj.GetJob().GetJobId();
  EXPECT_EQ(Recorded(rep, id), 0u);
  VARIANT n = JobNotice(LONG(id), 4);
  Notify(n);
  VariantClear(&n);
  EXPECT_EQ(TempFiles().size(), 2u);
}

TEST_F(QvrJobTest, RecordedPathsOutsideTheTempFolderAreNeverDeleted) {
  CoWubSes* rep = AddRepository();
  // Three entries, each failing in one way: this one has the right prefix in another folder, the
  // next lies in the temp folder without the prefix, and the link has both but points outside.
  const std::string outside = WriteFile("keep/hxkrOUTSIDE", "precious");
  const std::string foreignName = WriteFile("tamber/fenrod/temp/notes.txt", "mine");
  fs::create_symlink(outside, temp_ + "/hxktLINK");
  QveParamSet p;
  // The first item is the job id and the rest are its paths. No job has this number: the rows are
  // written by hand and DeleteTempFiles is called directly.
  p.AddItem("4242");
  p.AddItem(outside);
  p.AddItem(foreignName);
  rep->DoVoidSQLAction("InsertHXKTempScripts", &p, nullptr);
  QvrJob::DeleteTempFiles(4242);
  QveParamSet q;
  q.AddItem("4243");
  q.AddItem(temp_ + "/hxktLINK");
  // The ".." leads back into the temp folder, so the path resolves to a fitting place, but no such
  // file exists.
  q.AddItem(temp_ + "/../fenrod/temp/hxkrMISSING");
  rep->DoVoidSQLAction("InsertHXKTempScripts", &q, nullptr);
  QvrJob::DeleteTempFiles(4243);
  EXPECT_EQ(Slurp(outside), "precious");
  EXPECT_EQ(Slurp(foreignName), "mine");
  EXPECT_TRUE(fs::is_symlink(temp_ + "/hxktLINK"));
  // The rows go even though their files were left alone.
  EXPECT_EQ(Recorded(rep, 4242), 0u);
}

TEST_F(QvrJobTest, ARefusedJobLeavesNoFileBehind) {
  TestBackupObject obj;
  obj.SetSchedule("/R=nonsense");
  responder().ExpectMessageText("/R=nonsense");
  QvoResult r = obj.RunScript("backup database;");
  EXPECT_TRUE(r.Failed());
  EXPECT_EQ(r.GetCause(), 2);
  // By this time both the command file and the job script had been written, so the refusal has to
  // remove the two of them.
  EXPECT_TRUE(TempFiles().empty());
}

TEST_F(QvrJobTest, ATempFolderThatCannotTakeFilesIsAClearErrorAndLeavesNoFile) {
  // A file where the folder should be (this fails for every user, root too).
  fs::remove_all(temp_);
  std::ofstream(temp_, std::ios::binary) << "not a folder";
  TestBackupObject obj;
  // Names are free; the command file cannot be created: 10006 (14013 is for no free name).
  responder().ExpectMessage(10006);
  EXPECT_FALSE(obj.WriteRunBlock("backup database;"));
  // The failed attempt must not overwrite or remove what stands in the folder's place.
  EXPECT_EQ(Slurp(temp_), "not a folder");
  fs::remove(temp_);
  if (geteuid() == 0) return;  // root writes into any folder
  fs::create_directories(temp_);
  // Read and execute let names be looked up in the folder, but no file can be created in it.
  fs::permissions(temp_, fs::perms::owner_read | fs::perms::owner_exec);
  responder().ExpectMessage(10006);
  EXPECT_TRUE(obj.RunScript("backup database;").Failed());
  // Given back before the folder is listed, and so that it can be removed later.
  fs::permissions(temp_, fs::perms::owner_all);
  EXPECT_TRUE(TempFiles().empty());
}

TEST_F(QvrJobTest, ANoScriptObjectSubmitsNothingAndDeletesItsCommandFile) {
  TestBackupObject obj("");
  // WriteRunBlock writes the command file and then asks for the job script. When that fails it
  // must take its own file away again.
  EXPECT_FALSE(obj.WriteRunBlock("backup database;"));
  EXPECT_TRUE(TempFiles().empty());
}

TEST_F(QvrJobTest, ProgressDialogsHearTheirJobAndCloseWithTheDocument) {
  QvrJobProgressDlg prepared;
  prepared.SetJob(7, "Backup0007", "Backup");
  doc_->OpenProgressDialog(prepared);
  // The prepared dialog serves as a pattern: each opening makes a dialog of its own, so a new job
  // set here does not change the one already open for job 7.
  prepared.SetJob(9, "Backup0009", "Backup");
  doc_->OpenProgressDialog(prepared);
  EXPECT_TRUE(doc_->IsProgressDialogOpen(7));
  EXPECT_TRUE(doc_->IsProgressDialogOpen(9));
  EXPECT_FALSE(doc_->IsProgressDialogOpen(8));
  auto open = doc_->GetProgressDialogs();
  ASSERT_EQ(open.size(), 2u);
  auto* first = dynamic_cast<QvrJobProgressDlg*>(open[0]);
  auto* second = dynamic_cast<QvrJobProgressDlg*>(open[1]);
  ASSERT_TRUE(first && second);
  ASSERT_NE(first, &prepared);
  EXPECT_TRUE(first->IsWindowVisible());
  CString title, text;
  first->GetWindowText(title);
  EXPECT_EQ(title, "Job Progress - Backup0007");
  first->GetDlgItemText(QVR_IDC_WAITING_JOB_NAME, text);
  EXPECT_EQ(text, "Backup0007");
  first->GetDlgItemText(QVR_IDC_PROGRESS_MESSAGE, text);
  EXPECT_EQ(text, GetAppMessage(14126).str());

  // A notification reaches the dialog of its job only.
  QvrJobHint other, seven, nine;
  other.jobId = 8;
  seven.jobId = 7;
  nine.jobId = 9;
  // No dialog is open for job 8, so the first dialog must keep its opening message.
  doc_->NotifyProgressDialogs(3, &other);
  first->GetDlgItemText(QVR_IDC_PROGRESS_MESSAGE, text);
  EXPECT_EQ(text, GetAppMessage(14126).str());
  // Hint 3 turns a dialog to its done state and hint 4 to its failed state. Each goes to one job,
  // so a dialog that took the other's notice would show the wrong text.
  doc_->NotifyProgressDialogs(3, &seven);
  doc_->NotifyProgressDialogs(4, &nine);
  first->GetDlgItemText(QVR_IDC_PROGRESS_MESSAGE, text);
  EXPECT_EQ(text, GetAppMessage(14134).str());
  EXPECT_TRUE(first->GetDlgItem(QVR_IDC_PROGRESS_DONE)->IsWindowVisible());
  EXPECT_FALSE(first->GetDlgItem(QVR_IDC_PROGRESS_FAILED)->IsWindowVisible());
  second->GetDlgItemText(QVR_IDC_PROGRESS_MESSAGE, text);
  EXPECT_EQ(text, GetAppMessage(14135).str());
  EXPECT_TRUE(second->GetDlgItem(QVR_IDC_PROGRESS_FAILED)->IsWindowVisible());

  // OK takes a dialog off the list; closing the document closes the rest.
  first->OnOK();
  EXPECT_FALSE(doc_->IsProgressDialogOpen(7));
  // A QPointer turns null when its widget is destroyed. It is taken before the document closes,
  // because the dialog pointer itself cannot be used to check afterwards.
  QPointer<QWidget> window(static_cast<QWidget*>(second->GetSafeHwnd()));
  ASSERT_FALSE(window.isNull());
  doc_->OnCloseDocument();
  EXPECT_TRUE(doc_->GetProgressDialogs().empty());
  EXPECT_TRUE(window.isNull());
}

TEST_F(QvrJobTest, EventNotificationShowsItsTextExactly) {
  // Severity 0 stands for a value without a text: the line then ends after "severity ", and the
  // blank stays.
  const struct {
    int severity;
    const char* text;
  } cases[] = {{-1, "Clear"}, {1, "Warning"}, {2, "Alert"}, {0, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.severity);
    const size_t before = responder().Shown().size();
    responder().ExpectMessageText("Got event notification");
    ASSERT_TRUE(console_->SendEvent("qvr.Document", "host1", "Tablespace Full", "USERS", "27-DEC-2026 15:00",
                                    c.severity, "72% used"));
    auto shown = responder().Shown();
    ASSERT_EQ(shown.size(), before + 1);
    EXPECT_EQ(shown[before].text, std::string("Got event notification for event name Tablespace Full\non node host1\n"
                                         "with object name USERS\ntime 27-DEC-2026 15:00\nseverity ") +
                                 c.text + "\nresult 72% used");
  }
}

TEST_F(QvrJobTest, UniqueJobNamesTakeFourDigits) {
  // Without a repository the name is the base name.
  TestBackupObject bare;
  bare.SetJobName("Backup");
  EXPECT_EQ(bare.GetUniqueJobName(), "Backup");
  CoWubSes* rep = AddRepository();
  // Four digits are a minimum width: 7 is filled up to 0007, while 12345 keeps its five digits.
  // The base name stays as it was, without a number.
  for (auto [next, name] : {std::pair{7, "Backup0007"}, std::pair{12345, "Backup12345"}}) {
    CoWubStmt st(rep);
    st.SetSQLText("UPDATE KYB_UNIQUE_ID SET next_value = " + std::to_string(next) + " WHERE id = 1");
    ASSERT_EQ(st.DoSQL(), 0);
    TestBackupObject obj;
    obj.SetJobName("Backup");
    EXPECT_EQ(obj.GetUniqueJobName(), name);
    EXPECT_EQ(obj.GetJobBaseName(), "Backup");
  }
}

TEST_F(QvrJobTest, LongTextsAreReadAndAMissingOneFails) {
  CoWubSes* rep = AddRepository();
  CoWubStmt st(rep);
  // The length column counts both characters of the line end: 5 + 2 + 5 = 12.
  st.SetSQLText("INSERT INTO KYB_LONG_TEXT (ID, LEN, DATA) VALUES (5, 12, 'hello\r\nthere')");
  ASSERT_EQ(st.DoSQL(), 0);
  TestBackupObject obj;
  EXPECT_TRUE(obj.LoadLongText("5").Succeeded());
  CString text;
  obj.GetLongText(text);
  EXPECT_EQ(text, "hello\r\nthere");
  QvoResult missing = obj.LoadLongText("6");
  EXPECT_TRUE(missing.Failed());
  EXPECT_EQ(missing.GetMessageNumber(), 14101u);
  // A failed load also drops the text of the one before, so nobody can take the old text for the
  // new.
  obj.GetLongText(text);
  EXPECT_TRUE(text.IsEmpty());
}

}  // namespace

namespace {

class QvrSelections : public plat::ui::testing::UiTest {};

// GetNext returns the entry at p and moves p on. It becomes null after the last entry, and an
// empty list starts with null.
std::vector<std::string> Items(const CStringList& l) {
  std::vector<std::string> out;
  for (POSITION p = l.GetHeadPosition(); p;) out.push_back(l.GetNext(p).str());
  return out;
}

TEST_F(QvrSelections, SelectionsAndTheirTextForms) {
  TestBackupObject o;
  CString text;
  o.GetTablespaceListText(text);
  EXPECT_EQ(text, "");
  // The second "A" and the empty name are dropped, and the rest keep the order of their first
  // adding.
  for (const char* n : {"A", "B", "A", "", "C"}) o.AddTablespace(n);
  CStringList got;
  o.GetTablespaces(got);
  EXPECT_EQ(Items(got), (std::vector<std::string>{"A", "B", "C"}));
  // The forms end differently: the quoted list has no closing quote after its last name, the
  // joined one ends with a blank, and the form with lines puts a line end and a tab after each
  // name, the last included.
  const struct {
    std::function<void(CString&)> fn;
    const char* want;
  } cases[] = {
      {[&](CString& t) { o.GetTablespaceListText(t); }, "'A', 'B', 'C"},
      {[&](CString& t) { o.GetTablespaceNamesJoined(t); }, "A, B, C "},
      {[&](CString& t) { o.GetTablespaceLinesText(t); }, "A\r\n\tB\r\n\tC\r\n\t"},
  };
  for (const auto& c : cases) {
    CString t;
    c.fn(t);
    EXPECT_EQ(t, c.want);
  }
  // Adding a name that is already there does nothing, so a single removal is enough to get rid of
  // it.
  o.AddTablespace("B");
  o.RemoveTablespace("B");
  got.RemoveAll();
  o.GetTablespaces(got);
  EXPECT_EQ(Items(got), (std::vector<std::string>{"A", "C"}));
  o.AddDatafile("/d/1");
  o.AddDatafile("/d/1");
  CString one;
  o.GetDatafileListText(one);
  EXPECT_EQ(one, "'/d/1");
}

TEST_F(QvrSelections, DatafileEntriesAndClosedLists) {
  TestBackupObject o;
  o.AddDatafileEntryWithStatus("/d/sys", "SYSTEM", "SYSTEM");
  o.AddDatafileEntryWithStatus("/d/u1", "USERS", "ONLINE");
  o.AddDatafileEntryWithStatus("/d/u2", "USERS", "online");
  o.AddDatafileEntry("/d/t1", "TEMP");
  EXPECT_EQ(o.CountDatafilesOfTablespace("USERS"), 2);
  o.SelectDatafilesOfTablespace("USERS");
  o.SetDatafileNewName("/d/u2", "/n/u2");
  // This file is renamed but not selected, which separates the lists below: the rename texts leave
  // it out, while the pairs and the online list include it.
  o.SetDatafileNewName("/d/t1", "/n/t1");
  CString oldText, newText, online, selected, renamedNames;
  o.GetRenameListsText(oldText, newText);
  EXPECT_EQ(oldText, "'/d/u2' ");
  EXPECT_EQ(newText, "'/n/u2' ");
  o.GetSelectedDatafileListText(selected);
  // A selected file appears under its new name once it has one.
  EXPECT_EQ(selected, "'/d/u1', '/n/u2' ");
  o.GetOnlineDatafileListText(online);
  EXPECT_EQ(online, "'/d/sys', '/d/u1', '/n/u2', '/n/t1' ");
  CStringList pairs, renames, bring;
  o.GetRenamedDatafilePairs(pairs);
  // The pairs come as new name, then old, for renamed files whether selected or not. The renames
  // below come as old, then new, for selected files, with an empty text where there is no new
  // name.
  EXPECT_EQ(Items(pairs), (std::vector<std::string>{"/n/u2", "/d/u2", "/n/t1", "/d/t1"}));
  o.GetSelectedDatafileRenames(renames);
  EXPECT_EQ(Items(renames), (std::vector<std::string>{"/d/u1", "", "/d/u2", "/n/u2"}));
  o.GetDatafilesToBringOnline(bring);
  EXPECT_EQ(Items(bring), (std::vector<std::string>{"/n/u2", "/n/t1"}));  // "online" is not "ONLINE"
  CObList offline;
  o.GetSelectedOfflineEntries(offline);
  // The status is compared exactly, so the file with "online" counts as offline. The one with
  // "ONLINE" is selected too but is left out.
  ASSERT_EQ(offline.GetCount(), 1);
  EXPECT_EQ(static_cast<QvrDatafileEntry*>(offline.GetHead())->GetDatafileName(), "/d/u2");
  // An empty new name takes the renaming back, and the list shows the old name again.
  o.SetDatafileNewName("/d/u2", "");
  CString cleared;
  o.GetSelectedDatafileListText(cleared);
  EXPECT_EQ(cleared, "'/d/u1', '/d/u2' ");
  o.ClearDatafileSelection();
  CString none;
  o.GetSelectedDatafileListText(none);
  EXPECT_EQ(none, "");
  o.RemoveAllDatafileEntries();
  EXPECT_EQ(o.GetDatafileEntries().GetCount(), 0);
}

TEST_F(QvrSelections, SummaryLinesAndJobKindTexts) {
  QvrBackupSummary s;
  s.includeControlfile = TRUE;
  s.incrementalSupported = TRUE;
  s.incrementalLevel = 1;
  s.deleteInput = TRUE;
  s.filesPerSetOn = TRUE;
  s.filesPerSet = 4;
  s.tag = "weekly";
  CString t;
  QvrAppendBackupSummary(s, t);
  EXPECT_EQ(t, "\r\n      Controlfiles are included\r\n\r\n      The Incremental level is:\t1\r\n"
               "\r\n      Delete the archive logs after they have been backed up\r\n"
               "\r\n      Maximum files per set are:4\r\n\r\n      The tag is:\t\tweekly\r\n");
  // The size line appears with version code 7 and is left out with 6, although the size is the
  // same.
  QvrBackupSummary sized;
  sized.versionCode = 7;
  sized.setSizeKB = 2048;
  CString u;
  QvrAppendBackupSummary(sized, u);
  EXPECT_EQ(u, "Maximum size of a backupset is:2048KB");
  sized.versionCode = 6;
  CString v;
  QvrAppendBackupSummary(sized, v);
  EXPECT_EQ(v, "");
  CString r;
  QvrAppendRestoreSummary(TRUE, "2026-12-27 12:00", r);
  EXPECT_EQ(r, "\r\n      Restore database until time: 2026-12-27 12:00");
  // Codes 7 and 9 share one text. The codes in the next loop have none and must leave the caller's
  // string as it was, which the preset "unchanged" makes visible.
  for (auto [code, number] : {std::pair{0, 12050}, {1, 12051}, {2, 12052}, {3, 12054}, {6, 12053}, {7, 12062},
                              {9, 12062}, {8, 12063}, {10, 14100}}) {
    CString text = "unchanged";
    GetJobTypeText(code, text);
    EXPECT_EQ(text, GetAppMessage(UINT(number)).str()) << code;
  }
  for (int code : {4, 5, 11, 12, 99}) {
    CString text = "unchanged";
    GetJobTypeText(code, text);
    EXPECT_EQ(text, "unchanged") << code;
  }
}

TEST_F(QvrSelections, BackupWithAnUnknownModeShowsNothing) {
  TestBackupObject o;
  plat::ui::ClearTrace();
  // The value 2 is none of the modes Backup handles. It must answer 0 and leave a trace line
  // without opening a dialog, and the test sets up no answer for one.
  EXPECT_EQ(o.Backup(QvrDialogDisplayMode(2)), 0);
  auto lines = plat::ui::TraceLines();
  bool traced = false;
  for (auto& l : lines) traced = traced || l.find("unknown QvrDialogDisplayMode") != std::string::npos;
  EXPECT_TRUE(traced);
}

}  // namespace

namespace {

// TestBackupObject is fixed to type 18; this one lets the test choose the type.
struct PlainObject : QvrBackupObject {
  explicit PlainObject(QvoType t) : QvrBackupObject(t) {}
};

TEST_F(QvrJobTest, InitSetsCaptionsAndTheDatabaseState) {
  // A datafile caption keeps what follows the last slash or backslash, so both path styles work,
  // and a name without either is used whole. Type 2 takes its caption from a message, 16387 adds
  // the connect string instead of the name, and type 3 gets no caption.
  const struct {
    QvoType type;
    const char* name;
    std::string caption;
  } cases[] = {{19, "/u01/data/users01.dbf", "Datafile - users01.dbf"},
               {19, "C:\\DATA\\USERS01.DBF", "Datafile - USERS01.DBF"},
               {19, "plain", "Datafile - plain"},
               {18, "USERS", "Tablespace - USERS"},
               {2, "", GetAppMessage(14099).str()},
               {16387, "DEMO", GetAppMessage(14097).str() + "SYSTEM@DEMO"},
               {3, "c1", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlainObject o(c.type);
    ASSERT_TRUE(o.Init(c.name, doc_->GetSession(), 0).Succeeded());
    EXPECT_EQ(o.GetDialogCaption(), c.caption.c_str());
    // The connect string comes from the session given to Init and is the same for all types. It
    // carries no password.
    EXPECT_EQ(o.GetConnectString(), "SYSTEM@DEMO");
    EXPECT_TRUE(o.IsDatabaseOpen());
  }
}

}  // namespace
