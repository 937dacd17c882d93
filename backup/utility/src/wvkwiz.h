// The older utility's wizard framework. A wizard is a utility job object
// that owns a fixed list of pages, the history of the pages left with Next
// and a summary text; its commit confirms the summary and only then writes
// and submits the job. The pages' base manages the wizard buttons (Back,
// Next and Finish at once on every page) and the Next, Back and Finish steps.
//
// Pages: the sheet owns and deletes what GetPageAt gives, so the wizard keeps
// how to make each page and hands out a new page on every call.
#pragma once

#include <functional>
#include <vector>

#include "plat/admin/qvopropertypage.h"
#include "plat/admin/qvopropertysheet.h"
#include "plat/ui/cdialog.h"
#include "wvkobject.h"

class WvkWiz;

// The wizard sheet's buttons.
#define WVK_ID_WIZBACK 12323
#define WVK_ID_WIZNEXT 12324
#define WVK_ID_WIZFINISH 12325
// The confirmation of the summary.
#define WVK_IDD_SCRIPT_CONFIRM 30275
#define WVK_IDC_SCRIPT_SUMMARY 7370

class WvkWiz : public WvkObject {
 public:
  // Makes a new page of the wizard (the caller owns it).
  using PageMaker = std::function<QvoPropertyPage*()>;

  WvkWiz();
  explicit WvkWiz(WvkObject* source);
  WvkWiz(int reopened, LPCTSTR jobName);
  ~WvkWiz() override;

  void AddPage(PageMaker make);
  int GetNumPages() override { return pageCount_; }
  QvoPropertyPage* GetPageAt(int index) override;
  using WvkObject::Init;
  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override;
  QvoResult Commit() override;

  void PushVisitedPage(UINT id) override;
  void GetSummaryText(QvxnString& text) override { text = summary_; }
  virtual void BuildSummaryText();
  virtual void PopVisitedPage();
  virtual int DoWizard();
  virtual int DoModal();
  UINT GetPreviousPage();
  size_t GetVisitedPageCount() const { return history_ ? history_->size() : 0; }
  int RunPropertySheet(UINT captionId);
  int IsDirectCommit() const { return directCommit_; }

 protected:
  BOOL SaveAll() override;
  BOOL RestoreAll() override;
  void SetSummaryText(const CString& text) { summary_ = text; }
  // Init for a job on a registered database: where the database is not in
  // the utility catalog, the parameter-file wizard is offered (30015) and
  // the wizard does not open (cause 2).
  QvoResult InitRegistered(LPCTSTR name, CoWubSes* session, long flags);
  // The summary's first lines: the job's name, description and what is done
  // with it.
  CString GetJobSummaryLines();

 private:
  QvxnString summary_;
  std::vector<PageMaker> pages_;
  std::unique_ptr<std::vector<UINT>> history_;
  int pageCount_ = 0;
  int directCommit_ = 0;
};

class WvkWizPage : public QvoPropertyPage {
 public:
  WvkWizPage(int index, UINT templateId, WvkWiz* wizard);

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardBack() override;
  LRESULT OnWizardNext() override;
  BOOL OnWizardFinish() override;
  void InitializeDialog() override {}
  void SetObject(QvoSessObject* object) override;

  // The dialog id Next goes to (0: the next page of the list).
  virtual UINT GetNextPageId() { return 0; }
  virtual void RedrawHeading();
  virtual void UpdateWizardButtons();
  // Nonzero when the page may be left forward.
  virtual int ValidatePage() { return OnKillActive(); }

  // Moves Back and Next to make room for Finish (the first page of a wizard).
  BOOL LayoutWizardButtons();
  int GetPageIndex() const { return index_; }
  WvkWiz* GetWizard() const { return wizard_; }

 private:
  UINT templateId_;
  int index_;
  WvkWiz* wizard_;
};

// A page of the options wizard: a plain property-sheet page.
class WvkOptionsPage : public QvoPropertyPage {
 public:
  WvkOptionsPage(UINT templateId, WvkWiz* wizard) : QvoPropertyPage(templateId), wizard_(wizard) {}
  BOOL OnInitDialog() override {
    QvoPropertyPage::OnInitDialog();
    return TRUE;
  }
  WvkWiz* GetWizard() const { return wizard_; }

 private:
  WvkWiz* wizard_;  // not owned
};

// The summary before anything is written (template 30275); IDOK goes on.
class WvkScriptConfirmDlg : public CDialog {
 public:
  explicit WvkScriptConfirmDlg(WvkWiz* wizard) : CDialog(WVK_IDD_SCRIPT_CONFIRM, nullptr), wizard_(wizard) {}
  BOOL OnInitDialog() override;

 private:
  WvkWiz* wizard_;
};

// The sheet through which a job object shows itself: its own OK, Cancel and
// Help buttons (no Apply), its title the object's caption.
class WvkPropertySheet : public QvoSessPropertySheet {
 public:
  WvkPropertySheet(LPCTSTR caption, CWnd* parent, UINT selectedPage);
  void CreateSheetButtons() override;
  int GetButtonCount() const override { return 3; }
  DWORD GetSheetStyle() const override { return style_; }
  void SetTitle(LPCTSTR title, UINT style = 0);
  // Its wizard's pages commit on Finish themselves.
  BOOL FinishPages() override;

 private:
  DWORD style_ = 3;
};
