// The fixture of the cluster, index and index partition tests: a fresh DEMO
// server, the statements the server received, and the names of the table
// tests that cannot stand in a statement or stand there exactly.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plat/server/serversession.h"
#include "plat/server/simulator.h"
#include "plat/ui/modalresponder.h"
#include "qvostestkinds.h"

using V = std::vector<std::string>;

class StorageTest : public DemoTest {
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
  // The statements (not the queries) the server ran, as it ran them.
  static V Statements() {
    V out;
    for (const auto& e : plat::srv::StatementLog())
      if (!e.query) out.push_back(e.text);
    return out;
  }
  // One column of every row of a named query.
  std::string Rows(const char* action, const V& params, int column = 0) {
    QveParamSet p;
    for (const auto& s : params) p.AddItem(s);
    QveDataSet* raw = nullptr;
    ses_.DoDataSQLAction(action, &raw, &p, nullptr);
    std::unique_ptr<QveDataSet> rows(raw);
    std::string out;
    for (int r = 0; rows && r < rows->NumRows(); ++r) out += std::string(rows->GetItem(r, column)) + ";";
    return out;
  }
};

// A name as typed and the name the dictionary then holds ("" when refused).
struct HostileName {
  std::string typed, stored;
};

inline std::vector<HostileName> HostileNames() {
  return {{"O'Brien", ""},
          {"\"O'Brien\"", "O'Brien"},
          {"\"say \"\"hi\"\"\"", ""},
          {"\"a;b\"", "a;b"},
          {"\"x -- y\"", "x -- y"},
          {"\"two\nlines\"", ""},
          {std::string(30, 'N'), std::string(30, 'N')},
          {std::string(31, 'N'), ""},
          {std::string(128, 'N'), ""},
          {"select", "SELECT"},
          {"\"Grüße\"", "Grüße"},
          {"", ""},
          {"a b", ""}};
}
