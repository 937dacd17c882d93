// A fresh DEMO server per test and a session on it.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "plat/server/serversession.h"
#include "plat/server/simulator.h"
#include "plat/sql/cowubses.h"
#include "plat/testing/fixture.h"

// The server error number of a failed action.
inline int ServerNumber(const COleDispatchException& e) {
  return static_cast<int>(plat::ole::ServerErrorNumber(e.m_scError));
}

class SessionTest : public plat::testing::TempEnv {
 protected:
  void SetUp() override {
    TempEnv::SetUp();
    plat::srv::ClearStatementLog();
    plat::srv::ClearInjections();
    password_ = plat::srv::sim::DemoPassword();
    ASSERT_EQ(ses_.OpenSession("SYSTEM", password_.c_str(), "DEMO", 0), 0);
  }
  void TearDown() override {
    ses_.CloseSession();
    plat::srv::ClearInjections();
    TempEnv::TearDown();
  }

  // Runs a named query and answers its rows (never null).
  std::unique_ptr<QveDataSet> Query(const char* name, std::vector<std::string> params = {}) {
    QveParamSet p;
    for (auto& v : params) p.AddItem(v);
    QveDataSet* rows = nullptr;
    ses_.DoDataSQLAction(name, &rows, &p, nullptr);
    return std::unique_ptr<QveDataSet>(rows);
  }
  void Statement(const char* name, std::vector<std::string> params = {}) {
    QveParamSet p;
    for (auto& v : params) p.AddItem(v);
    ses_.DoVoidSQLAction(name, &p, nullptr);
  }
  std::string Text(const char* name, std::vector<std::string> params = {}) {
    QveParamSet p;
    for (auto& v : params) p.AddItem(v);
    std::string t;
    ses_.DoSQLActionText(name, &t, &p, nullptr);
    return t;
  }
  // Column col of every row.
  static std::vector<std::string> Column(const QveDataSet& d, int col) {
    std::vector<std::string> out;
    for (int r = 0; r < d.NumRows(); ++r) out.push_back(d.GetItem(r, col));
    return out;
  }

  std::string password_;
  CoWubSes ses_;
};
