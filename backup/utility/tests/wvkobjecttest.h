// The fixture of the older utility's tests: a console in the process, the
// application with its resources, a document logged on to DEMO with a
// repository logon, and the utility's catalog in the service UCAT.
#pragma once

#include <dirent.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "plat/admin/qvxadbapp.h"
#include "plat/admin/qvxxutility.h"
#include "plat/console/console.h"
#include "plat/console/wvk.h"
#include "plat/registry.h"
#include "plat/server/database.h"
#include "plat/server/services.h"
#include "plat/server/simulator.h"
#include "plat/sql/cowubses.h"
#include "plat/sql/qveparamset.h"
#include "qvrapptest.h"
#include "qvrconsolewait.h"
#include "qvrdoc.h"
#include "qvrjob.h"
#include "qvrmainframe.h"
#include "qvrtestfiles.h"
#include "uitestsupport.h"
#include "wvkcatalog.h"
#include "wvkobject.h"

namespace wvktest {

namespace fs = std::filesystem;

// The utility catalog's owner and password (no quoting may change it; a blank,
// "/" or "@" would end it in the stored connect string).
inline const char kCatalogPassword[] = "Uc_pw;'[exit3]\"$x";

inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A document whose stored catalog logon is the test's (none when empty).
class UtilityDoc : public QvrDoc {
 public:
  BOOL GetCatalogConnectString(CString& c) override {
    if (connect.empty()) return FALSE;
    c = connect.c_str();
    return TRUE;
  }
  std::string connect = std::string("UCATOWNER/") + kCatalogPassword + "@UCAT";
};

class WvkTest : public plat::ui::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    password_ = plat::srv::sim::DemoPassword();
    std::ofstream(servicesFile(), std::ios::app) << "UCAT = sqlite:ucat.db\n";
    plat::srv::sim::SetUser("UCAT", "UCATOWNER", kCatalogPassword, false);
    plat::srv::sim::CreateUtilityCatalog("UCAT", 5);
    GetWvkCatalog().Clear();
    console_ = qvrtest::StartConsole(host_);
    app_ = std::make_unique<QvxaDBApp>();
    qvrtest::StartApp(*app_, password_);
    app_->m_bCmdLineLogon = TRUE;
    doc_ = std::make_unique<UtilityDoc>();
    // A release-8 target used for the first time offers the recovery catalog.
    responder().ExpectDialog(63).Press(7375).Press(IDOK);
    ASSERT_TRUE(doc_->OnNewDocument());
    auto s = std::make_unique<CoWubSes>();
    ASSERT_EQ(s->OpenSession("SYSTEM", password_.c_str(), "REPOSITORY", 0), 0);
    auto c = std::make_unique<QvxaCredential>("SYSTEM", password_.c_str(), "REPOSITORY", QVXA_ROLE_ADMINISTRATOR,
                                              std::move(s), TRUE);
    repository_ = doc_->AddCredential(std::move(c))->GetSession();
  }
  void TearDown() override {
    GetWvkCatalog().Clear();
    doc_.reset();
    app_.reset();
    if (console_) console_->Stop();
    console_.reset();
    UiTest::TearDown();
  }
  // An initialised job object of that kind (the catalog of version 5).
  template <typename T = WvkObject>
  std::unique_ptr<T> Job(int kind) {
    auto o = std::make_unique<T>();
    o->SetJobKind(kind);
    QvoResult r = o->Init("", doc_->GetSession(), 0);
    EXPECT_TRUE(r.Succeeded()) << r.GetErrorText().str();
    return o;
  }
  plat::srv::Rows On(const std::string& service, const std::string& sql) {
    auto db = plat::srv::Database::Open(plat::srv::ResolveService(service));
    plat::srv::Rows r;
    db->Execute(sql, {}, &r);
    return r;
  }
  // The files of the program's temporary folder.
  std::vector<std::string> TempFiles() { return qvrtest::TempFiles(QvxxUtility::GetTamberHome().str()); }
  std::string Golden(const std::string& name) { return Slurp(std::string(TAMBER_WVK_TEST_DATA) + "/" + name); }

  std::string password_;
  // Waits for the ends of the jobs the console holds (run on its thread).
  bool WaitForJobs() { return qvrtest::WaitForJobsToEnd(host_, *console_); }
  QvrConsoleHost host_;
  std::unique_ptr<plat::console::Console> console_;
  std::unique_ptr<QvxaDBApp> app_;
  std::unique_ptr<UtilityDoc> doc_;
  CoWubSes* repository_ = nullptr;
};

// The utility's wizards started from the program's main window: their
// heading pictures in place, the frame made when a test asks, injected
// server errors cleared at the end.
class QvbWizardTest : public WvkTest {
 protected:
  void TearDown() override {
    plat::srv::ClearInjections();
    if (frame_) {
      app_->m_pMainWnd = nullptr;
      frame_.reset();
    }
    WvkTest::TearDown();
  }
  static void InstallPictures(std::initializer_list<const char*> names) {
    const fs::path admin = fs::path(QvxxUtility::GetTamberHome().str()) / "fenrod" / "admin";
    fs::create_directories(admin);
    for (const char* b : names)
      fs::copy_file(std::string(TAMBER_QVR_DATA_DIR) + "/" + b, admin / b, fs::copy_options::overwrite_existing);
  }
  void MakeFrame() {
    frame_ = std::make_unique<QvrMainFrame>();
    ASSERT_TRUE(frame_->Create(app_.get(), nullptr));
    app_->m_pMainWnd = frame_.get();
    frame_->plat_Attach(app_.get(), doc_.get());
  }
  std::unique_ptr<QvrMainFrame> frame_;
};

}  // namespace wvktest
