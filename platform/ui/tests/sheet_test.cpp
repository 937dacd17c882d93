// Property sheets and wizards: lazy pages, navigation by the ids pages
// return, the button row and Apply.
#include <gtest/gtest.h>

#include <map>

#include "plat/ui/ctreectrl.h"
#include "plat/ui/windows.h"
#include "uitestsupport.h"

namespace {

using plat::ui::testing::CaptureFailures;

// The DIALOG ids are the template ids the pages below are constructed with, and also what
// OnWizardNext and OnWizardBack return. The control ids must match those in the pages'
// DoDataExchange and in the responder scripts, so a change here has to be made in all these
// places.
const char* kPages = R"(DIALOG 201 0 0 200 90 "Name"
CONTROL STATIC -1 7 7 60 10 "Name:"
CONTROL EDIT 2010 70 5 100 12 ""
CONTROL BUTTON 2011 7 25 150 10 "Skip the options page" BS_AUTOCHECKBOX
END
DIALOG 202 0 0 200 90 "Options"
CONTROL EDIT 2020 7 5 100 12 ""
END
DIALOG 203 0 0 200 90 "Summary"
CONTROL STATIC 2030 7 5 180 40 ""
END
)";

using Log = std::vector<std::string>;

// Writes its building, activation and applying to a log shared by the pages of one sheet, each
// entry with the template id, such as "init 201". Counting the entries shows which pages were
// really built.
class Page : public CPropertyPage {
 public:
  Page(UINT id, Log& log) : CPropertyPage(id), log_(log) {}
  BOOL OnInitDialog() override {
    log_.push_back("init " + std::to_string(GetTemplateId()));
    return CPropertyPage::OnInitDialog();
  }
  BOOL OnSetActive() override {
    log_.push_back("set " + std::to_string(GetTemplateId()));
    return CPropertyPage::OnSetActive();
  }
  // The base class is asked first and its refusal is final. refuseLeave is looked at only once the
  // base has agreed to leave.
  BOOL OnKillActive() override {
    if (!CPropertyPage::OnKillActive()) return FALSE;
    return refuseLeave ? FALSE : TRUE;
  }
  BOOL OnApply() override {
    log_.push_back("apply " + std::to_string(GetTemplateId()));
    return CPropertyPage::OnApply();
  }
  bool refuseLeave = false;

 protected:
  // A reference, so the log has to outlive the page.
  Log& log_;
};

class NamePage : public Page {
 public:
  using Page::Page;
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, 2010, name);
    DDX_Check(dx, 2011, skip);
  }
  BOOL OnInitDialog() override {
    BOOL r = Page::OnInitDialog();
    // Typing in the name marks the page as modified, which is what enables the sheet's Apply
    // button.
    plat::ui::OnNotify(this, 2010, EN_CHANGE, [this] { SetModified(TRUE); });
    return r;
  }
  BOOL OnSetActive() override {
    // Only Next is named, so Back and Finish are disabled while this first page is active.
    GetSheet()->SetWizardButtons(PSWIZB_NEXT);
    return Page::OnSetActive();
  }
  // A template id sends the wizard to that page, and 0 to the next one in order. With skip at 1 it
  // goes from 201 to 203; with skip at 0 it goes to 202. The checkbox must have been read into
  // skip by then.
  LRESULT OnWizardNext() override { return skip ? 203 : 0; }
  CString name;
  int skip = 0;
};

class OptionsPage : public Page {
 public:
  using Page::Page;
  void DoDataExchange(CDataExchange* dx) override { DDX_Text(dx, 2020, option); }
  // An empty option keeps the wizard here.
  LRESULT OnWizardNext() override { return option.IsEmpty() ? -1 : 0; }
  // Starts empty, so pressing Next on this page without typing is refused.
  CString option;
};

class SummaryPage : public Page {
 public:
  SummaryPage(UINT id, Log& log, NamePage& first) : Page(id, log), first_(first) {}
  BOOL OnSetActive() override {
    // Written on each activation and not in OnInitDialog, which runs once per page. A name changed
    // after going back therefore shows up when the summary comes round again.
    SetDlgItemText(2030, "Name: " + first_.name);
    return Page::OnSetActive();
  }
  // Mirrors NamePage::OnWizardNext: if the options page was skipped on the way here, Back skips it
  // too and returns to 201. Otherwise 0 goes to the page before, 202.
  LRESULT OnWizardBack() override { return first_.skip ? 201 : 0; }
  BOOL OnWizardFinish() override {
    log_.push_back("finish");
    return TRUE;
  }

 private:
  NamePage& first_;
};

class UiSheets : public plat::ui::testing::UiTest {
 protected:
  // The templates are registered after the base SetUp, because that clears the resource chain and
  // would take them away again.
  void SetUp() override {
    UiTest::SetUp();
    Register(kPages);
  }
  // The order of these members matters: the pages hold references to log, and p3 also refers to
  // p1, so both must be constructed before their users and destroyed after them.
  Log log;
  NamePage p1{201, log};
  OptionsPage p2{202, log};
  SummaryPage p3{203, log, p1};
  // The order gives the page indexes used by SelectPage and SetActivePage: p1 is 0, p2 is 1 and p3
  // is 2. ActiveTemplate, by contrast, answers with template ids.
  void AddPages(CPropertySheet& s) {
    s.AddPage(&p1);
    s.AddPage(&p2);
    s.AddPage(&p3);
  }
  int Count(const std::string& what) const { return int(std::count(log.begin(), log.end(), what)); }
};

TEST_F(UiSheets, WizardWalksForwardAndFinishes) {
  CPropertySheet sheet("Sample wizard");
  sheet.SetWizardMode();
  AddPages(sheet);
  std::vector<int> visited;
  auto here = [&](plat::ui::ModalTarget& t) { visited.push_back(t.ActiveTemplate()); };
  std::string summary;
  // The steps are queued before DoModal, which plays them and returns once the last one closes the
  // sheet. The callbacks read the controls while the sheet is still up.
  responder()
      .ExpectSheet(201)
      .Call(here)
      .SetText(2010, "orders")
      .Press(ID_WIZNEXT)
      .Call(here)
      .SetText(2020, "fast")
      .Press(ID_WIZNEXT)
      .Call(here)
      .Call([&](plat::ui::ModalTarget& t) { summary = t.GetText(2030); })
      .Press(ID_WIZFINISH);
  EXPECT_EQ(sheet.DoModal(), ID_WIZFINISH);
  EXPECT_EQ(visited, (std::vector<int>{201, 202, 203}));
  // "orders" was typed on page 201 and is read on page 203, so it must have passed from the
  // control into p1.name before the summary page was activated.
  EXPECT_EQ(summary, "Name: orders");
  EXPECT_EQ(p2.option, "fast");
  EXPECT_EQ(Count("finish"), 1);
}

TEST_F(UiSheets, BackAndNextFollowTheIdsThePagesReturn) {
  CPropertySheet sheet("Sample wizard");
  sheet.SetWizardMode();
  AddPages(sheet);
  std::vector<int> visited;
  auto here = [&](plat::ui::ModalTarget& t) { visited.push_back(t.ActiveTemplate()); };
  std::string kept;
  responder()
      .ExpectSheet(201)
      .SetText(2010, "skipper")
      .SetCheck(2011, 1)
      .Press(ID_WIZNEXT)  // 201 answers 203: the options page is skipped
      .Call(here)
      .Press(ID_WIZBACK)  // 203 answers 201
      .Call(here)
      .Call([&](plat::ui::ModalTarget& t) { kept = t.GetText(2010); })
      .Press(ID_WIZNEXT)
      .Call(here)
      .Press(IDCANCEL);
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  // The first page is not in the list, because the first recording comes after the first Next.
  EXPECT_EQ(visited, (std::vector<int>{203, 201, 203}));
  EXPECT_EQ(kept, "skipper");
  // Pages are built lazily and once: the skipped page never was.
  EXPECT_EQ(Count("init 201"), 1);
  EXPECT_EQ(Count("init 203"), 1);
  EXPECT_EQ(Count("init 202"), 0);
  // Page 203 was reached twice but built once, so activation is logged per visit and building per
  // page.
  EXPECT_EQ(Count("set 203"), 2);
  EXPECT_EQ(Count("finish"), 0);
}

TEST_F(UiSheets, MinusOneKeepsThePage) {
  CPropertySheet sheet("Sample wizard");
  sheet.SetWizardMode();
  AddPages(sheet);
  int stayed = 0, moved = 0;
  // Page 201 lets the wizard go on with an empty name, so the first Next reaches 202. The second
  // is refused there, and the third passes once the option holds "x".
  responder()
      .ExpectSheet(201)
      .Press(ID_WIZNEXT)
      .Press(ID_WIZNEXT)  // option empty: -1
      .Call([&](plat::ui::ModalTarget& t) { stayed = t.ActiveTemplate(); })
      .SetText(2020, "x")
      .Press(ID_WIZNEXT)
      .Call([&](plat::ui::ModalTarget& t) { moved = t.ActiveTemplate(); })
      .Press(IDCANCEL);
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_EQ(stayed, 202);
  EXPECT_EQ(moved, 203);
}

TEST_F(UiSheets, WizardButtonsFollowSetWizardButtons) {
  CPropertySheet sheet("Sample wizard");
  sheet.SetWizardMode();
  AddPages(sheet);
  // Pressing a disabled button is reported as a failure of the script. The capture collects that
  // message, which would otherwise fail this test.
  CaptureFailures capture;
  // Both start as the opposite of what is expected, so a callback that never ran would make the
  // test fail.
  bool backEnabled = true, finishEnabled = true;
  responder()
      .ExpectSheet(201)
      .Call([&](plat::ui::ModalTarget&) {
        backEnabled = sheet.GetDlgItem(ID_WIZBACK)->IsWindowEnabled();
        finishEnabled = sheet.GetDlgItem(ID_WIZFINISH)->IsWindowEnabled();
      })
      .Press(ID_WIZBACK)
      .Press(IDCANCEL);
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_FALSE(backEnabled);
  EXPECT_FALSE(finishEnabled);
  // Just one message: the press on Back is reported, and the Cancel after it still works and
  // closes the sheet.
  ASSERT_EQ(capture.messages().size(), 1u);
  EXPECT_TRUE(capture.Any("control 12323 is disabled"));
}

TEST_F(UiSheets, ModalSheetAppliesTheCreatedPagesOnOK) {
  CPropertySheet sheet("Sample sheet");
  AddPages(sheet);
  // SelectPage(1) leaves the first page, which stores "t1", and builds page 202 on its first
  // showing. OK then applies both built pages.
  responder().ExpectSheet(201).SetText(2010, "t1").SelectPage(1).SetText(2020, "opt").Press(IDOK);
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(p1.name, "t1");
  EXPECT_EQ(p2.option, "opt");
  EXPECT_EQ(Count("apply 201"), 1);
  EXPECT_EQ(Count("apply 202"), 1);
  EXPECT_EQ(Count("apply 203"), 0);  // never shown, never applied
}

TEST_F(UiSheets, APageThatRefusesToBeLeftStaysActive) {
  CPropertySheet sheet("Sample sheet");
  AddPages(sheet);
  p1.refuseLeave = true;
  int active = 0;
  // OK needs the active page's consent just as a page change does, so the sheet stays open after
  // it. Cancel does not ask the page and is what closes the sheet.
  responder()
      .ExpectSheet(201)
      .SelectPage(2)
      .Call([&](plat::ui::ModalTarget& t) { active = t.ActiveTemplate(); })
      .Press(IDOK)  // refused as well
      .Press(IDCANCEL);
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_EQ(active, 201);
  EXPECT_EQ(Count("apply 201"), 0);
}

TEST_F(UiSheets, ApplyIsEnabledByAModifiedPageAndKeepsTheSheetOpen) {
  CPropertySheet sheet("Sample sheet");
  AddPages(sheet);
  bool before = true, after = false, afterApply = true;
  // Looks the button up anew at each call, so it may only run while the sheet is shown.
  auto apply = [&] { return sheet.GetDlgItem(ID_APPLY_NOW)->IsWindowEnabled() != FALSE; };
  responder()
      .ExpectSheet(201)
      .Call([&](plat::ui::ModalTarget&) { before = apply(); })
      .SetText(2010, "changed")
      .Call([&](plat::ui::ModalTarget&) { after = apply(); })
      .Press(ID_APPLY_NOW)
      .Call([&](plat::ui::ModalTarget&) { afterApply = apply(); })
      .Press(IDCANCEL);
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_FALSE(before);
  EXPECT_TRUE(after);
  EXPECT_FALSE(afterApply);
  EXPECT_EQ(Count("apply 201"), 1);
  // The name was stored by Apply, and the later Cancel does not take it back.
  EXPECT_EQ(p1.name, "changed");
}

TEST_F(UiSheets, HelpIsRecordedForTheActivePage) {
  plat::ui::ClearHelpRequests();
  CPropertySheet sheet("Sample sheet");
  // The flag has to be set before DoModal for the sheet to offer its Help button.
  sheet.m_psh.dwFlags |= PSH_HASHELP;
  AddPages(sheet);
  responder().ExpectSheet(201).Press(IDHELP).Press(IDCANCEL);
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  ASSERT_EQ(plat::ui::HelpRequests().size(), 1u);
  // The request carries the active page's template id plus a fixed offset: 201 + 131072 = 131273.
  EXPECT_EQ(plat::ui::HelpRequests()[0].data, 201u + 0x20000u);
}

TEST_F(UiSheets, ASheetWithAMissingPageTemplateCannotBeShown) {
  CaptureFailures capture;
  // No template 299 is registered. One such page is enough for DoModal to answer -1, even though
  // the first page's template exists.
  Page ghost(299, log);
  CPropertySheet sheet("Broken");
  sheet.AddPage(&p1);
  sheet.AddPage(&ghost);
  responder().ExpectSheet(201).Press(IDOK);
  EXPECT_EQ(sheet.DoModal(), -1);
  EXPECT_TRUE(capture.Any("page template 299"));
}

TEST_F(UiSheets, AModelessSheetBuildsPagesAsTheyAreShown) {
  CPropertySheet sheet("Modeless");
  AddPages(sheet);
  ASSERT_TRUE(sheet.Create());
  EXPECT_TRUE(sheet.IsModelessSheet());
  EXPECT_EQ(sheet.GetActivePage(), &p1);
  EXPECT_EQ(Count("init 202"), 0);
  EXPECT_TRUE(sheet.SetActivePage(1));
  EXPECT_EQ(Count("init 202"), 1);
  // With three pages the valid indexes are 0 to 2, so 7 is refused.
  EXPECT_FALSE(sheet.SetActivePage(7));
  EXPECT_TRUE(sheet.DestroyWindow());
  EXPECT_EQ(sheet.m_hWnd, nullptr);
  // Destroying the sheet's window also clears the handles of its pages, although the page objects
  // live on in the fixture.
  EXPECT_EQ(p2.m_hWnd, nullptr);
}

TEST_F(UiSheets, ASheetInsideAWindowThatWentFirstLosesItsPagesWithoutHarm) {
  CTreeCtrl holder;  // any window that holds the sheet
  ASSERT_TRUE(holder.Create(0, CRect(0, 0, 400, 300), nullptr, 9));
  CPropertySheet sheet("Inner");
  AddPages(sheet);
  ASSERT_TRUE(sheet.Create(&holder));
  // The outer window goes first and takes the inner sheet's widgets along.
  EXPECT_TRUE(holder.DestroyWindow());
  // The sheet object and its page list outlive the widgets. Removing index 0 takes p1 out and
  // moves the others down, so p2 is then found at 0.
  sheet.RemovePage(0);
  EXPECT_EQ(sheet.GetPageCount(), 2);
  EXPECT_EQ(sheet.GetPage(0), &p2);
  sheet.RemovePage(&p3);
  EXPECT_EQ(sheet.GetPageCount(), 1);
}

// A page that refuses to be shown, plainly or after putting another page in its place.
class RefusingPage : public Page {
 public:
  RefusingPage(UINT id, Log& log, CPropertyPage* replacement) : Page(id, log), replacement_(replacement) {}
  // The base call is there for its log entry; its result is dropped and the page refuses in both
  // cases. With a replacement, SetActivePage runs inside the activation that is still under way,
  // so the sheet must keep the replacement active when the outer call then gets FALSE.
  BOOL OnSetActive() override {
    Page::OnSetActive();
    if (replacement_) {
      // Fetched before RemovePage(this), as the two calls after it still need the sheet once this
      // page has left it.
      CPropertySheet* sheet = GetSheet();
      sheet->RemovePage(this);
      sheet->AddPage(replacement_);
      sheet->SetActivePage(replacement_);
    }
    return FALSE;
  }

 private:
  CPropertyPage* replacement_;
};

TEST_F(UiSheets, APageThatRefusesToBeShownLeavesTheActivePageOrItsReplacement) {
  struct Case {
    bool replace;
    int activeTemplate;
    int activeIndex;
  } cases[] = {{false, 201, 0}, {true, 202, 1}};
  // Each case gets its own pages and sheet, because the replacing case changes the page list.
  // There [201, 203] becomes [201, 202], so the count stays 2 and the active index is 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.replace);
    Log local;
    NamePage first{201, local};
    OptionsPage replacement{202, local};
    RefusingPage refusing{203, local, c.replace ? &replacement : nullptr};
    CPropertySheet sheet("Sample sheet");
    sheet.AddPage(&first);
    sheet.AddPage(&refusing);
    int activeTemplate = 0, activeIndex = -1;
    responder()
        .ExpectSheet(201)
        .Call([&](plat::ui::ModalTarget& t) {
          // The selection is reported as failed even when the replacement became active, since the
          // page that was asked for is not the one shown.
          EXPECT_FALSE(t.SelectPage(1));
          activeTemplate = t.ActiveTemplate();
          activeIndex = sheet.GetActiveIndex();
        })
        .Press(IDCANCEL);
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(activeTemplate, c.activeTemplate);
    EXPECT_EQ(activeIndex, c.activeIndex);
    EXPECT_EQ(sheet.GetPageCount(), 2);
  }
}

TEST_F(UiSheets, AnUnexpectedSheetFailsAtOnce) {
  CaptureFailures capture;
  CPropertySheet sheet("Surprise");
  AddPages(sheet);
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_TRUE(capture.Any("unexpected property sheet template 201"));
  // The sheet was turned away before any page was built, as even the first page logged nothing.
  EXPECT_TRUE(log.empty());
}

}  // namespace
