// A table's sheet in the console's schema-manager host on a fresh DEMO
// server: the table kinds whose page sets hold the pages under test, and
// the steps to reach a page of the open sheet.
#pragma once

#include <memory>
#include <string>

#include "qvos/qvostable.h"
#include "qvos/qvostbge.h"
#include "qvos/qvostbss.h"
#include "sheethost.h"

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

class TableSheetTest : public SheetHostTest {
 protected:
  void SetUp() override {
    SheetHostTest::SetUp();
    host_->RegisterKind(39, [] { return std::unique_ptr<QvoSessObject>(new SheetTable); });
  }
  QvosTable* Open(const std::string& name) { return dynamic_cast<QvosTable*>(host_->Open(39, name)); }
  QvosTable* New(const std::string& schema = "SYSTEM") { return dynamic_cast<QvosTable*>(host_->New(39, schema)); }
  // Runs the table's sheet from its general page.
  int WithSheet(QvosTable* t, const std::function<void(plat::ui::ModalTarget&)>& body, int press = IDCANCEL) {
    return SheetHostTest::WithSheet(t, IDD_TB_GENERAL, body, press);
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
};
