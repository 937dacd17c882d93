// A DEMO session and the statement log, for the view and snapshot tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../core/tests/qvostestkinds.h"
#include "plat/server/serversession.h"
#include "plat/ui/modalresponder.h"

class ObjectsTest : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    plat::ui::ModalResponder::Instance().Install([](const std::string& m) { ADD_FAILURE() << m; });
    plat::srv::ClearStatementLog();
  }
  void TearDown() override {
    plat::ui::ModalResponder::Instance().Uninstall();
    DemoTest::TearDown();
  }
  // The parameters of the last statement that ran the action.
  static std::vector<std::string> LastParams(const std::string& action) {
    const auto log = plat::srv::StatementLog();
    for (auto it = log.rbegin(); it != log.rend(); ++it)
      if (it->action == action && !it->query) return it->params;
    return {"<" + action + " did not run>"};
  }
  static int Runs(const std::string& action) {
    int n = 0;
    for (const auto& e : plat::srv::StatementLog()) n += e.action == action && !e.query;
    return n;
  }
};
