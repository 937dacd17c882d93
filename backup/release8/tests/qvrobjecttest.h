// The fixtures of the release-8 tests: a console in the process, the
// application with its resources, a document logged on to DEMO, and the
// end-to-end run of a job through tclsh and the tool stand-in.
#pragma once

#include <dirent.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "plat/admin/qvxadbapp.h"
#include "plat/admin/qvxxutility.h"
#include "plat/console/console.h"
#include "plat/console/plov.h"
#include "plat/registry.h"
#include "plat/server/database.h"
#include "plat/server/services.h"
#include "plat/server/simulator.h"
#include "plat/sql/cowubses.h"
#include "plat/ui/trace.h"
#include "qvrapptest.h"
#include "qvrdoc.h"
#include "qvrapp.h"
#include "qvrjob.h"
#include "qvrmainframe.h"
#include "qvrobject.h"
#include "qvrconsolewait.h"
#include "uitestsupport.h"

namespace qvrtest {

namespace fs = std::filesystem;

inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A document whose recovery catalog is in use with a stored logon.
class CatalogDoc : public QvrDoc {
 public:
  BOOL UseRecoveryCatalog() const override { return TRUE; }
  BOOL GetCatalogConnectString(CString& c) override {
    c = "RCAT_OWNER/cat$pw@RCAT";
    return TRUE;
  }
};

class QvrObjectTest : public plat::ui::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    password_ = plat::srv::sim::DemoPassword();
    console_ = qvrtest::StartConsole(host_);
    app_ = std::make_unique<QvrApp>();
    qvrtest::StartApp(*app_, password_);
    // The main window: the objects start its commands, the progress dialogs ask it for the document.
    frame_ = std::make_unique<QvrMainFrame>();
    ASSERT_TRUE(frame_->Create(app_.get(), nullptr));
    app_->m_pMainWnd = frame_.get();
    NewDoc(std::make_unique<QvrDoc>());
  }
  void TearDown() override {
    if (app_) app_->m_pMainWnd = nullptr;
    frame_.reset();
    doc_.reset();
    app_.reset();
    if (console_) console_->Stop();
    console_.reset();
    UiTest::TearDown();
  }
  void NewDoc(std::unique_ptr<QvrDoc> doc) {
    doc_.reset();
    app_->m_bCmdLineLogon = TRUE;
    app_->SetStartPassword(password_.c_str());
    doc_ = std::move(doc);
    if (frame_) frame_->plat_Attach(app_.get(), doc_.get());
    // A release-8 target used for the first time offers the recovery catalog.
    responder().ExpectDialog(63).Press(7375).Press(IDOK);
    ASSERT_TRUE(doc_->OnNewDocument());
  }
  CoWubSes* AddRepository() {
    auto s = std::make_unique<CoWubSes>();
    EXPECT_EQ(s->OpenSession("SYSTEM", password_.c_str(), "REPOSITORY", 0), 0);
    auto c = std::make_unique<QvxaCredential>("SYSTEM", password_.c_str(), "REPOSITORY", QVXA_ROLE_ADMINISTRATOR,
                                              std::move(s), TRUE);
    return doc_->AddCredential(std::move(c))->GetSession();
  }
  // A channel of every target, recorded as the channel pages record it.
  void AddChannel(CoWubSes* rep, const std::vector<std::string>& v) {
    QveParamSet p;
    for (const std::string& s : v) p.AddItem(s);
    p.AddItem("*");
    ASSERT_EQ(rep->DoVoidSQLAction("InsertChannel", &p, nullptr), 0);
  }
  void SetDefault(CoWubSes* rep, const std::string& channel) {
    QveParamSet p;
    p.AddItem(channel);
    p.AddItem(doc_->RetrieveConnectString().str());
    ASSERT_EQ(rep->DoVoidSQLAction("InsertDefaultChannel", &p, nullptr), 0);
  }
  std::unique_ptr<QvrObject> Object(QvoType type, const char* name) {
    auto o = std::make_unique<QvrObject>(type);
    o->SetCheckChannels(0);
    QvoResult r = o->Init(name, doc_->GetSession(), 0);
    EXPECT_TRUE(r.Succeeded()) << r.GetErrorText().str();
    o->SetUniqueJobName("HXK0001");
    return o;
  }

  // Waits for the ends of the jobs the console holds (run on its thread).
  bool WaitForJobs() { return WaitForJobsToEnd(host_, *console_); }

  std::string password_;
  QvrConsoleHost host_;
  std::unique_ptr<plat::console::Console> console_;
  std::unique_ptr<QvrApp> app_;
  std::unique_ptr<QvrDoc> doc_;
  std::unique_ptr<QvrMainFrame> frame_;
};

// End to end: the console runs the job through tclsh and the tool stand-in.
class QvrObjectRun : public QvrObjectTest {
 protected:
  plat::srv::Rows Query(const std::string& sql) {
    plat::console::plov::EnsureTables("DEMO");
    auto db = plat::srv::Database::Open(plat::srv::ResolveService("DEMO"));
    plat::srv::Rows r;
    db->Execute(sql, {}, &r);
    return r;
  }
  void InstallTool(const char* from, const char* as) {
    fs::create_directories(clientHome() + "/bin");
    fs::copy_file(from, clientHome() + "/bin/" + as, fs::copy_options::overwrite_existing);
  }
  // Runs a backup of the tablespace; answers the outputs of the job's states.
  std::string RunBackup(const char* tablespace, bool* succeeded) {
    CoWubSes* rep = AddRepository();
    AddChannel(rep, {"c1", "b_%s_%p", "$TAMBER_HOME\\", "DISK", "", "", "", "", "", ""});
    auto obj = Object(18, tablespace);
    obj->SetJobName("Backup");
    obj->AddChannel("c1");
    CString list, id, backup;
    obj->GetAllocateChannelCommands(list);
    obj->GetSetCommandIdCommand(id, 1, 1);
    obj->GetBackupCommand(backup);
    responder().ExpectMessage(14186);
    QvoResult r = obj->RunScript(list + id + backup);
    EXPECT_TRUE(r.Succeeded()) << r.GetErrorText().str();
    const DWORD job = obj->GetJob().GetJobId();
    EXPECT_TRUE(WaitForJobs());
    const qvrtest::JobRuns runs = qvrtest::RunsOf(*console_, job);
    *succeeded = runs.succeeded;
    return runs.output;
  }
};

}  // namespace qvrtest
