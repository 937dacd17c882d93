// Test fixtures shared by every test program.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace plat::testing {

// Gives each test a fresh temporary directory and points everything the
// system reads from the environment into it:
//   dir()/registry     TAMBER_REGISTRY (preset with the foundation's settings)
//   dir()/services     TAMBER_SERVICES
//   dir()/home         HOME, with XDG_CONFIG_HOME = home/.config
//   dir()/run          XDG_RUNTIME_DIR (named mutexes)
//   dir()/tamber       TAMBER_HOME, the client software's home, with fenrod/temp
// The previous environment is restored and the directory removed afterwards.
class TempEnv : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  const std::string& dir() const { return dir_; }
  std::string path(const std::string& rel) const { return dir_ + "/" + rel; }
  const std::string& registryFile() const { return registry_; }
  const std::string& servicesFile() const { return services_; }
  const std::string& clientHome() const { return clientHome_; }

  // The folder screenshots go to: the one TAMBER_SCREENSHOTS names when the
  // run set it (it is kept), else dir()/shots for this test only.
  std::string UseScreenshotDir();

  // Sets an environment variable for this test only.
  void SetEnv(const std::string& name, const std::string& value);
  void UnsetEnv(const std::string& name);

  // Writes a file below dir() (creating folders), answers its path.
  std::string WriteFile(const std::string& rel, const std::string& content) const;
  static std::string ReadFile(const std::string& path);

  // Ends a death test's child at once (std::_Exit, no exit handlers), first
  // removing the directory the child made for itself, if it made one.
  [[noreturn]] static void ExitChild(int code);

 private:
  void SaveEnv(const std::string& name);
  std::string dir_, registry_, services_, clientHome_;
  std::map<std::string, std::optional<std::string>> saved_;
};

// The registry key under HKEY_LOCAL_MACHINE below which the foundation's settings live.
inline constexpr const char* kSettingsRoot = "SOFTWARE\\TAMBER";

// Client subkeys created by the fixture below kSettingsRoot.
inline constexpr const char* kClientKeys[] = {"ZKLIB1.5.5", "KRVMGR1.5.5", "ZKSQLAPI1.5.5"};

// The settings without a default that the fixture presets (upper-case value
// names under kSettingsRoot). Values naming paths use "${TEST_DIR}" for the
// test's directory. Extend the table when a Part adds a setting without default.
const std::map<std::string, std::string>& PresetSettings();

// Process-wide hooks run by the shared test main before the tests
// (for example to create the Qt application object).
void AddStartHook(std::function<void(int& argc, char** argv)> hook);
void RunStartHooks(int& argc, char** argv);

}  // namespace plat::testing
