/*
 * Ties the modal responder to Google Test, so that an unexpected or unanswered dialog becomes a
 * test failure. Qt is started once per process through a start hook, while each test gets a
 * cleared resource chain and a newly installed responder. CaptureFailures swaps the failure
 * handler for a while, so a test can check the messages itself.
 */
#include "uitestsupport.h"

#include <QApplication>

#include "plat/ui/cwnd.h"
#include "plat/ui/resourcechain.h"

namespace plat::ui::testing {
namespace {

void FailTest(const std::string& m) { ADD_FAILURE() << "modal responder: " << m; }

struct StartQt {
  // Runs during static initialization, so the QApplication is only made later, inside the hook,
  // once argc and argv are at hand. It must exist before the Qt backends are installed.
  StartQt() {
    plat::testing::AddStartHook([](int& argc, char** argv) {
      static QApplication* app = new QApplication(argc, argv);
      (void)app;
      plat::ui::InstallQtBackends();
    });
  }
} g_startQt;

}  // namespace

void InstallFailingResponder() { ModalResponder::Instance().Install(FailTest); }

CaptureFailures::CaptureFailures() : messages_(std::make_shared<std::vector<std::string>>()) {
  // The handler shares ownership of the list, so it does not depend on this object's lifetime.
  auto m = messages_;
  auto pending = ModalResponder::Instance().PendingDescriptions();
  (void)pending;
  // Keep the queued expectations: swap only the handler.
  ModalResponder::Instance().SetFailureHandler([m](const std::string& s) { m->push_back(s); });
}

CaptureFailures::~CaptureFailures() { ModalResponder::Instance().SetFailureHandler(FailTest); }

bool CaptureFailures::Any(const std::string& contains) const {
  for (auto& s : *messages_)
    if (s.find(contains) != std::string::npos) return true;
  return false;
}

void UiTest::SetUp() {
  TempEnv::SetUp();
  ClearResourceChain();
  plat::res::ClearResourceCaches();
  InstallFailingResponder();
}

void UiTest::TearDown() {
  // Expectations left over mean that a dialog the test waited for never came. They are read before
  // Uninstall.
  for (auto& d : ModalResponder::Instance().PendingDescriptions()) ADD_FAILURE() << "never shown: " << d;
  ModalResponder::Instance().Uninstall();
  ClearResourceChain();
  TempEnv::TearDown();
}

std::shared_ptr<const plat::res::ResourceLibrary> UiTest::Register(const std::string& script, const std::string& name) {
  auto lib = std::make_shared<plat::res::ResourceLibrary>(plat::res::ParseResourceScript(script, name + ".rc"));
  lib->name = name;
  RegisterResourceLibrary(lib);
  return lib;
}

}  // namespace plat::ui::testing
