// An object's sheet run in the console's schema-manager host on the schema
// tests' DEMO server, with the steps to reach its pages and read their controls.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "plat/admin/qvopropertysheet.h"
#include "plat/console/schemamanager.h"
#include "plat/ui/controls.h"
#include "plat/ui/modalresponder.h"
#include "schematest.h"

// What a test reads off the pages of an open sheet.
struct PageControls {
  // A page of the object's open sheet, and a control on it.
  static CWnd* PageWnd(QvoSessObject* o, int page) { return o->GetPropertySheet()->GetPage(page); }
  static CWnd* Item(QvoSessObject* o, int page, int id) { return PageWnd(o, page)->GetDlgItem(id); }
  static bool Enabled(QvoSessObject* o, int page, int id) { return Item(o, page, id)->IsWindowEnabled() != FALSE; }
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
  // The entries of a page's list box.
  static V ListItems(CWnd* page, int id) {
    auto* box = static_cast<CListBox*>(page->GetDlgItem(id));
    V out;
    for (int i = 0; i < box->GetCount(); ++i) {
      CString s;
      box->GetText(i, s);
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
};

// The console's schema-manager host on that server; every expected modal must be shown.
class SheetHostTest : public SchemaTest, public PageControls {
 protected:
  void SetUp() override {
    SchemaTest::SetUp();
    host_ = std::make_unique<plat::console::SchemaManager>(&ses_);
  }
  void TearDown() override {
    host_.reset();
    EXPECT_EQ(responder().Pending(), 0u) << (responder().Pending() ? responder().PendingDescriptions().front() : "");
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
  std::unique_ptr<plat::console::SchemaManager> host_;
};
