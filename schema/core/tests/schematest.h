// The fixtures the schema library's tests share: a fresh DEMO server whose
// statement log and dictionary a test reads (`SchemaTest`), and an object's
// sheet run in the console's schema-manager host (`SheetHostTest`); the
// hostile-name table the create tests walk.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "plat/admin/qvopropertysheet.h"
#include "plat/admin/qvxnstring.h"
#include "plat/console/schemamanager.h"
#include "plat/server/serversession.h"
#include "plat/server/simulator.h"
#include "plat/ui/controls.h"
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
  // The actions of those statements.
  static V Actions() {
    V out;
    for (const auto& e : plat::srv::StatementLog())
      if (!e.query) out.push_back(e.action);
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
  static std::string Msg(UINT n, const char* catalogue = "QVS") {
    QvxnString m;
    m.LoadMessage(n, catalogue, 0);
    return m.str();
  }
};

// The console's schema-manager host on that server; every expected modal must be shown.
class SheetHostTest : public SchemaTest {
 protected:
  void SetUp() override {
    SchemaTest::SetUp();
    host_ = std::make_unique<plat::console::SchemaManager>(&ses_);
  }
  void TearDown() override {
    host_.reset();
    EXPECT_EQ(responder().Pending(), 0u);
    SchemaTest::TearDown();
  }
  // Page index of the open sheet, shown first.
  template <class P>
  static P* Page(QvoSessObject* o, int index, plat::ui::ModalTarget& m) {
    if (static_cast<UINT>(m.ActiveTemplate()) != o->GetPropertySheet()->GetPage(index)->GetTemplateId())
      m.SelectPage(index);
    return dynamic_cast<P*>(o->GetPropertySheet()->GetPage(index));
  }
  // Runs the object's sheet (first page template first): body on the live sheet, then the button pressed
  // (the sheet's answer).
  int WithSheet(QvoSessObject* o, int first, const std::function<void(plat::ui::ModalTarget&)>& body,
                int press = IDCANCEL) {
    bool ran = false;
    responder()
        .ExpectSheet(first)
        .Call([&](plat::ui::ModalTarget& m) {
          body(m);
          ran = true;
        })
        .Press(press);
    const int answer = host_->ShowSheet(o);
    EXPECT_TRUE(ran);
    return answer;
  }
  // The entries of a page's drop-down list, and the index of one of them.
  static V Items(CWnd* page, int id) {
    auto* box = static_cast<CComboBox*>(page->GetDlgItem(id));
    V out;
    for (int i = 0; i < box->GetCount(); ++i) {
      CString s;
      box->GetLBText(i, s);
      out.push_back(s.str());
    }
    return out;
  }
  static int IndexOf(CWnd* page, int id, const char* text) {
    return static_cast<CComboBox*>(page->GetDlgItem(id))->FindStringExact(-1, text);
  }
  static bool Enabled(CWnd* page, int id) { return page->GetDlgItem(id)->IsWindowEnabled() != FALSE; }
  static bool Visible(CWnd* page, int id) { return page->GetDlgItem(id)->IsWindowVisible() != FALSE; }
  static int IndexOf(CWnd& page, int id, const char* text) { return IndexOf(&page, id, text); }
  static bool Enabled(CWnd& page, int id) { return Enabled(&page, id); }
  static bool Visible(CWnd& page, int id) { return Visible(&page, id); }
  std::unique_ptr<plat::console::SchemaManager> host_;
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
