// A fresh DEMO server per test with two sessions on it: an administrator
// (SYSTEM, DBA role) and an ordinary user (KYBOPER, CONNECT role only).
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
    ASSERT_EQ(oper_.OpenSession("KYBOPER", password_.c_str(), "DEMO", 0), 0);
  }
  void TearDown() override {
    ses_.CloseSession();
    oper_.CloseSession();
    plat::srv::ClearInjections();
    TempEnv::TearDown();
  }

  // Runs a named query and answers its rows (never null).
  std::unique_ptr<QveDataSet> Query(const char* name, std::vector<std::string> params = {}) {
    return QueryOn(ses_, name, std::move(params));
  }
  static std::unique_ptr<QveDataSet> QueryOn(CoWubSes& s, const char* name, std::vector<std::string> params = {}) {
    QveParamSet p;
    for (auto& v : params) p.AddItem(v);
    QveDataSet* rows = nullptr;
    s.DoDataSQLAction(name, &rows, &p, nullptr);
    return std::unique_ptr<QveDataSet>(rows);
  }
  void Statement(const char* name, std::vector<std::string> params = {}) { StatementOn(ses_, name, std::move(params)); }
  static void StatementOn(CoWubSes& s, const char* name, std::vector<std::string> params = {}) {
    QveParamSet p;
    for (auto& v : params) p.AddItem(v);
    s.DoVoidSQLAction(name, &p, nullptr);
  }
  // The server error a named statement fails with on the session (0 = it ran).
  static int StatementError(CoWubSes& s, const char* name, std::vector<std::string> params = {},
                            std::string* text = nullptr) {
    try {
      StatementOn(s, name, std::move(params));
      return 0;
    } catch (const COleDispatchException& e) {
      if (text) *text = e.m_strDescription;
      return ServerNumber(e);
    }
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
  CoWubSes ses_;   // administrator
  CoWubSes oper_;  // ordinary user
};
