// A cluster's or an index's sheet in the console's schema-manager host on a
// fresh DEMO server, with the steps to reach a page of the open sheet.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "plat/admin/qvopropertysheet.h"
#include "plat/console/schemamanager.h"
#include "plat/server/serversession.h"
#include "plat/ui/controls.h"
#include "plat/ui/modalresponder.h"
#include "qvos/qvoscluster.h"
#include "qvos/qvosindex.h"
#include "storagetest.h"
#include "uitestsupport.h"

class PageHostTest : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    plat::ui::testing::InstallFailingResponder();
    host_ = std::make_unique<plat::console::SchemaManager>(&ses_);
    host_->RegisterKind(37, [this] {
      auto c = std::make_unique<QvosCluster>();
      c->SetAdvMode(advanced_);
      return std::unique_ptr<QvoSessObject>(c.release());
    });
    host_->RegisterKind(41, [this] {
      auto x = std::make_unique<QvosIndex>();
      x->SetAdvMode(advanced_);
      return std::unique_ptr<QvoSessObject>(x.release());
    });
    plat::srv::ClearStatementLog();
  }
  void TearDown() override {
    host_.reset();
    EXPECT_EQ(responder().Pending(), 0u);
    plat::ui::ModalResponder::Instance().Uninstall();
    DemoTest::TearDown();
  }
  plat::ui::ModalResponder& responder() { return plat::ui::ModalResponder::Instance(); }
  template <class T>
  T* Open(QvoType kind, const std::string& name) {
    return dynamic_cast<T*>(host_->Open(kind, name));
  }
  template <class T>
  T* New(QvoType kind, const std::string& schema = "SYSTEM") {
    return dynamic_cast<T*>(host_->New(kind, schema));
  }
  // Page index of the open sheet, shown first.
  template <class P>
  static P* Page(QvoSessObject* o, int index, plat::ui::ModalTarget& m) {
    if (static_cast<UINT>(m.ActiveTemplate()) != o->GetPropertySheet()->GetPage(index)->GetTemplateId())
      m.SelectPage(index);
    return dynamic_cast<P*>(o->GetPropertySheet()->GetPage(index));
  }
  // Runs the object's sheet (first page template first): body on the live sheet, then the button pressed.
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
  static V Statements() {
    V out;
    for (const auto& e : plat::srv::StatementLog())
      if (!e.query) out.push_back(e.text);
    return out;
  }
  // One column of every row of a named query.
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
  static std::string Msg(UINT n) {
    QvxnString m;
    m.LoadMessage(n, "QVS", 0);
    return m.str();
  }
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
  static bool Enabled(CWnd* page, int id) { return page->GetDlgItem(id)->IsWindowEnabled(); }
  static bool Visible(CWnd* page, int id) { return page->GetDlgItem(id)->IsWindowVisible(); }
  std::unique_ptr<plat::console::SchemaManager> host_;
  BOOL advanced_ = FALSE;
};
