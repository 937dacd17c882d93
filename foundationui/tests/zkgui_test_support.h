// The fixture of the window tests of zkgui: offscreen windows, the resource
// module registered, an environment whose client routes messages to the
// window, and the work-in-progress window ended after each test.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "plat/ui/qtsupport.h"
#include "uitestsupport.h"
#include "zkui_module.h"
#include "zkui_wipdialog.h"
#include "zkut_environment.h"
#include "zkwz_processing.h"
#include "zkwz_progress.h"

class ZkguiEnvironment : public ZKUT_Environment {
 public:
  bool FindSetting(const std::string& name, std::string& value) override {
    auto it = settings.find(name);
    if (it == settings.end()) return false;
    value = it->second;
    return true;
  }
  long WipFlags() override { return flags; }
  std::map<std::string, std::string> settings;
  long flags = 2;
};

class ZkguiTest : public plat::ui::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(zkui::RegisterResources());
    // The history limit is read with the first message of a run of the window.
    ZKUI_WipDialog::m_firstMessage = 1;
    ZKUI_WipDialog::m_cutLinePresent = 0;
    ZKUI_WipDialog::m_nLines = 0;
  }
  void TearDown() override {
    ZKUI_WipDialog::Destroy();
    ZKUI_WipThread::DeleteTheThread();
    ZKUI_WipDialog::AutoActivate(0);
    ZKUI_WipDialog::Destroy();
    ZKUI_WipThread::DeleteTheThread();
    UiTest::TearDown();
  }
  static std::string Pane() {
    CString s;
    if (ZKUI_WipDialog* d = ZKUI_WipDialog::TheDialog()) d->GetDlgItemText(1307, s);
    return s.str();
  }
  static std::string Control(int id) {
    CString s;
    if (ZKUI_WipDialog* d = ZKUI_WipDialog::TheDialog()) d->GetDlgItemText(id, s);
    return s.str();
  }
  ZkguiEnvironment env_;
  ZKUT_ScopedEnvironment scoped_{env_};
};
