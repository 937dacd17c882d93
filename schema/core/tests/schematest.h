// The fixture the schema library's tests share: a fresh DEMO server whose
// statement log and dictionary a test reads (`SchemaTest`; its sheet host is
// `SheetHostTest` in sheethost.h), and the hostile-name table the create
// tests walk.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "plat/admin/qvopropertysheet.h"
#include "plat/admin/qvxnstring.h"
#include "plat/server/serversession.h"
#include "plat/server/simulator.h"
#include "plat/ui/modalresponder.h"
#include "qvostestkinds.h"
#include "uitestsupport.h"

using V = std::vector<std::string>;

// A fresh DEMO server, an unexpected modal failing the test, an empty statement log.
class SchemaTest : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    plat::ui::testing::InstallFailingResponder();
    plat::srv::ClearStatementLog();
  }
  void TearDown() override {
    plat::ui::ModalResponder::Instance().Uninstall();
    DemoTest::TearDown();
  }
  plat::ui::ModalResponder& responder() { return plat::ui::ModalResponder::Instance(); }

  // The statements (not the queries) the server ran, as it ran them.
  static V Statements() {
    V out;
    for (const auto& e : plat::srv::StatementLog())
      if (!e.query) out.push_back(e.text);
    return out;
  }
  // The result refused with that message and cause before any statement ran.
  static void ExpectRefused(const QvoResult& r, UINT message, int cause, const std::string& what) {
    EXPECT_EQ(r.GetMessageNumber(), message) << what;
    EXPECT_EQ(r.GetCause(), cause) << what;
    EXPECT_TRUE(Statements().empty()) << what;
  }
  // The statements run (with the queries when asked), by action name, in order.
  static V Actions(bool withQueries = false) {
    V out;
    for (const auto& e : plat::srv::StatementLog())
      if (withQueries || !e.query) out.push_back(e.action);
    return out;
  }
  // The log's entries that ran a named action, with the queries or without.
  static std::vector<plat::srv::LogEntry> ActionEntries(bool withQueries = true) {
    std::vector<plat::srv::LogEntry> out;
    for (auto& e : plat::srv::StatementLog())
      if (!e.action.empty() && (withQueries || !e.query)) out.push_back(e);
    return out;
  }
  // The parameters of the last statement that ran the action.
  static V LastParams(const std::string& action) {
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
  // One column of every row of a named query, each followed by ";".
  std::string Dictionary(const char* action, const V& params, int column = 0) {
    QveParamSet p;
    for (const auto& s : params) p.AddItem(s);
    QveDataSet* raw = nullptr;
    ses_.DoDataSQLAction(action, &raw, &p, nullptr);
    std::unique_ptr<QveDataSet> rows(raw);
    std::string out;
    for (int r = 0; rows && r < rows->NumRows(); ++r) out += std::string(rows->GetItem(r, column)) + ";";
    return out;
  }
  // The object's page `first` alone on a sheet the test holds, made and shown (null when a step fails).
  template <class P>
  static P* ShowPage(QvoPropertySheet& sheet, QvoSessObject* o, int first = 0) {
    sheet.SetObject(o);
    const bool added = sheet.AddNPages(first, 1), made = added && sheet.Create(nullptr);
    EXPECT_TRUE(added) << "pages from " << first;
    EXPECT_TRUE(made) << "sheet window";
    if (!made) return nullptr;
    sheet.SetActivePage(0);
    return dynamic_cast<P*>(sheet.GetPage(0));
  }
  static std::string Msg(UINT n, const char* catalogue = "QVS") {
    QvxnString m;
    m.LoadMessage(n, catalogue, 0);
    return m.str();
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

// That table with the names an object's own conversion stores instead (typed, stored).
inline std::vector<HostileName> HostileNamesStoredAs(const std::vector<HostileName>& changes) {
  std::vector<HostileName> names = HostileNames();
  for (HostileName& n : names)
    for (const HostileName& c : changes)
      if (c.typed == n.typed) n.stored = c.stored;
  return names;
}
