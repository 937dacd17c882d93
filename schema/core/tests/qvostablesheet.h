// A table's sheet in the console's schema-manager host on a fresh DEMO
// server: the table kinds whose page sets hold the pages under test, and
// the steps to reach a page of the open sheet.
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
#include "qvos/qvostable.h"
#include "qvos/qvostbge.h"
#include "qvos/qvostbss.h"
#include "qvostestkinds.h"
#include "uitestsupport.h"

// A table in advanced mode whose pages past the cluster page are stand-ins.
class SheetTable : public QvosTable {
 public:
  SheetTable() { SetAdvMode(TRUE); }
  QvoPropertyPage* GetPageAt(int index) override {
    if (index <= 1 || (index == 2 && !IsObjectTable()) || index >= GetNumPages()) return QvosTable::GetPageAt(index);
    return new QvoPropertyPage(9375);
  }
};

// A table whose second page is the constraint status page.
class StatusTable : public QvosTable {
 public:
  int GetNumPages() override { return 2; }
  QvoPropertyPage* GetPageAt(int index) override {
    return index == 1 ? new QvosTBStatusPage(this) : QvosTable::GetPageAt(index);
  }
};

class TableSheetTest : public DemoTest {
 protected:
  using V = std::vector<std::string>;
  void SetUp() override {
    DemoTest::SetUp();
    plat::ui::testing::InstallFailingResponder();
    host_ = std::make_unique<plat::console::SchemaManager>(&ses_);
    host_->RegisterKind(39, [] { return std::unique_ptr<QvoSessObject>(new SheetTable); });
    plat::srv::ClearStatementLog();
  }
  void TearDown() override {
    host_.reset();
    EXPECT_EQ(responder().Pending(), 0u);
    plat::ui::ModalResponder::Instance().Uninstall();
    DemoTest::TearDown();
  }
  plat::ui::ModalResponder& responder() { return plat::ui::ModalResponder::Instance(); }
  QvosTable* Open(const std::string& name) { return dynamic_cast<QvosTable*>(host_->Open(39, name)); }
  QvosTable* New(const std::string& schema = "SYSTEM") { return dynamic_cast<QvosTable*>(host_->New(39, schema)); }
  // Page index of the open sheet of the table, shown first.
  template <class P>
  static P* Page(QvosTable* t, int index, plat::ui::ModalTarget& m) {
    if (static_cast<UINT>(m.ActiveTemplate()) != t->GetPropertySheet()->GetPage(index)->GetTemplateId()) m.SelectPage(index);
    return dynamic_cast<P*>(t->GetPropertySheet()->GetPage(index));
  }
  // Runs the table's sheet: body on the live sheet, then the button pressed (the sheet's answer).
  int WithSheet(QvosTable* t, const std::function<void(plat::ui::ModalTarget&)>& body, int press = IDCANCEL) {
    bool ran = false;
    responder()
        .ExpectSheet(IDD_TB_GENERAL)
        .Call([&](plat::ui::ModalTarget& m) {
          body(m);
          ran = true;
        })
        .Press(press);
    const int answer = host_->ShowSheet(t);
    EXPECT_TRUE(ran);
    return answer;
  }
  // Column names typed into the general page's trailing rows (VARCHAR2(10) columns).
  static void TypeColumns(QvosTable* t, plat::ui::ModalTarget& m, const V& names) {
    auto* g = Page<QvosTBGeneralPage>(t, 0, m);
    ASSERT_NE(g, nullptr);
    for (const auto& n : names) {
      CMmtx& grid = g->GetColumnGrid();
      ASSERT_TRUE(grid.plat_TypeText(g->GridColumn(QvosTBGeneralPage::kName), grid.GetRowCount() - 1, CString(n)));
    }
  }
  // The statements run (not the queries).
  static V Statements() {
    V out;
    for (const auto& e : plat::srv::StatementLog())
      if (!e.query) out.push_back(e.text);
    return out;
  }
  static std::string Msg(UINT n) {
    QvxnString m;
    m.LoadMessage(n, "QVS", 0);
    return m.str();
  }
  static int IndexOf(CWnd* page, int id, const char* text) {
    return static_cast<CComboBox*>(page->GetDlgItem(id))->FindStringExact(-1, text);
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
  std::unique_ptr<plat::console::SchemaManager> host_;
};
