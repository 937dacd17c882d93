// Test support for window tests: the shared QApplication, the modal
// responder installed around every test, and a fixture that registers
// resource scripts written in the test.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "plat/resources.h"
#include "plat/testing/fixture.h"
#include "plat/ui/modalresponder.h"

namespace plat::ui::testing {

// Collects responder failures instead of failing the test (for tests of the
// failure path itself); restores the test-failing handler when destroyed.
class CaptureFailures {
 public:
  CaptureFailures();
  ~CaptureFailures();
  const std::vector<std::string>& messages() const { return *messages_; }
  bool Any(const std::string& contains) const;

 private:
  std::shared_ptr<std::vector<std::string>> messages_;
};

// Installs the test-failing responder.
void InstallFailingResponder();

class UiTest : public plat::testing::TempEnv {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Parses the script (file name "<test>.rc") and puts it first in the resource chain.
  std::shared_ptr<const plat::res::ResourceLibrary> Register(const std::string& script, const std::string& name = "test");
  ModalResponder& responder() { return ModalResponder::Instance(); }
};

}  // namespace plat::ui::testing
