// The client home: the environment, the setting, then the user's own data
// folder, never a path outside the user's folders.
#include "plat/clienthome.h"

#include <string>

#include "plat/registry.h"
#include "plat/testing/fixture.h"

namespace {

class ClientHome : public plat::testing::TempEnv {
 protected:
  void SetUp() override {
    TempEnv::SetUp();
    UnsetEnv("TAMBER_HOME");
    UnsetEnv("XDG_DATA_HOME");
    // The fixture's registry holds a "HOME" setting; a fresh installation has none.
    plat::reg::DeleteValue(plat::reg::Root::LocalMachine, plat::testing::kSettingsRoot, "HOME");
  }
};

TEST_F(ClientHome, EachPlaceInTurn) {
  // Nothing set: the user's data folder below the home folder.
  EXPECT_EQ(plat::ClientHome(), dir() + "/home/.local/share/tamber");
  EXPECT_EQ(plat::DefaultClientHome(), plat::ClientHome());
  // A data folder of the user's own choice; a relative one is no folder of the user's.
  SetEnv("XDG_DATA_HOME", path("data"));
  EXPECT_EQ(plat::ClientHome(), dir() + "/data/tamber");
  SetEnv("XDG_DATA_HOME", "relative/data");
  EXPECT_EQ(plat::ClientHome(), dir() + "/home/.local/share/tamber");
  // The setting comes before the default, the environment before both.
  plat::reg::SetString(plat::reg::Root::LocalMachine, plat::testing::kSettingsRoot, "HOME", path("set"));
  EXPECT_EQ(plat::ClientHome(), path("set"));
  EXPECT_EQ(plat::DefaultClientHome(), dir() + "/home/.local/share/tamber");
  SetEnv("TAMBER_HOME", path("env"));
  EXPECT_EQ(plat::ClientHome(), path("env"));
}

TEST_F(ClientHome, WithoutAHomeVariableTheUsersFolderComesFromTheUserDatabase) {
  UnsetEnv("HOME");
  const std::string home = plat::ClientHome();
  // Wherever the user database puts the user, never the root or the working folder.
  ASSERT_FALSE(home.empty());
  EXPECT_EQ(home.front(), '/');
  EXPECT_NE(home.rfind("/.local/share/tamber"), std::string::npos) << home;
  EXPECT_NE(home, "/.local/share/tamber");
}

}  // namespace
