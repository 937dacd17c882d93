// The seven pages of the operating-system-copy recovery wizard: what to
// recover (12560 open, 12564 mounted), complete or incomplete (12561), the
// point to recover to (12563), the tablespaces (12567) and datafiles (12568)
// to recover, the datafiles' new names (12562) and the datafiles to bring
// online (12569). There is no fixed order: each Next records its page in the
// wizard's history and names the next page, each Back returns to the last.
#pragma once

#include "plat/admin/qvopropertypage.h"
#include "plat/admin/qvxcdate.h"
#include "plat/admin/qvxcspreadsheet.h"
#include "plat/ui/controls.h"
#include "qvrtwocolumngrid.h"

class QvbRecoveryWizard;

// What the pages share: the wizard, the sheet's buttons, the heading, Back
// through the history and Finish through the commit.
class QvbRecoveryPage : public QvoPropertyPage {
 public:
  QvbRecoveryPage(QvbRecoveryWizard* wizard, UINT templateId, UINT headingMessage, int headingItem, int pictureItem);
  void SetObject(QvoSessObject* object) override;
  BOOL OnInitDialog() override;
  LRESULT OnWizardBack() override;

 protected:
  QvbRecoveryWizard* Wiz() const { return wizard_; }
  void EnableSheetButton(UINT id, BOOL on);
  LRESULT GoNext(UINT next);
  BOOL CommitWizard();
  void LoadHeading(LPCTSTR bitmapFile);
  void PaintHeading();
  void Enable(int id, BOOL on);

 private:
  QvbRecoveryWizard* wizard_;  // not owned
  UINT headingMessage_;
  int headingItem_;
  int pictureItem_;
};

class QvbRecoveryScopePg : public QvbRecoveryPage {
 public:
  explicit QvbRecoveryScopePg(QvbRecoveryWizard* wizard);
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  LRESULT OnWizardBack() override { return -1; }
  LRESULT OnWizardNext() override;
  void ChooseScope(int scope);
};

class QvbRecoveryCompletePg : public QvbRecoveryPage {
 public:
  explicit QvbRecoveryCompletePg(QvbRecoveryWizard* wizard);
  void InitializeDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  LRESULT OnWizardNext() override;
  BOOL OnWizardFinish() override;

 private:
  void StoreLocation();
};

class QvbRecoveryUntilPg : public QvbRecoveryPage {
 public:
  explicit QvbRecoveryUntilPg(QvbRecoveryWizard* wizard);
  void DoDataExchange(CDataExchange* dx) override;
  void InitializeDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  LRESULT OnWizardNext() override;
  BOOL OnWizardFinish() override;
  void ChooseKind(int kind);
  void OnChangeLeft();
  CSpinButtonCtrl& Spin() { return spin_; }

 private:
  CSpinButtonCtrl spin_;
  CString changeText_;
  QvxcDate date_;
  QvxcTime time_;
};

// The tablespace and datafile pages: one design over two lists.
class QvbRecoveryListPg : public QvbRecoveryPage {
 public:
  struct Kind {
    int available, chosen, scope;
    UINT emptyMessage;
    const char* bitmap;
    const char* source;
  };
  QvbRecoveryListPg(QvbRecoveryWizard* wizard, UINT templateId, UINT heading, int headingItem, const Kind& kind);
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  LRESULT OnWizardNext() override;
  BOOL OnWizardFinish() override;
  void OnAdd();
  void OnRemove();
  BOOL Validate();

 protected:
  virtual void GetNames(CStringList& names) = 0;
  virtual void AddName(const CString& name) = 0;
  virtual void RemoveName(const CString& name) = 0;
  virtual void StoreChoice() = 0;

 private:
  CListBox* Available() { return static_cast<CListBox*>(GetDlgItem(kind_.available)); }
  CListBox* Chosen() { return static_cast<CListBox*>(GetDlgItem(kind_.chosen)); }
  void UpdateFinish();
  Kind kind_;
  CBitmapButton remove_;
  CBitmapButton add_;
};

class QvbRecoveryTablespacePg : public QvbRecoveryListPg {
 public:
  explicit QvbRecoveryTablespacePg(QvbRecoveryWizard* wizard);

 protected:
  void GetNames(CStringList& names) override;
  void AddName(const CString& name) override;
  void RemoveName(const CString& name) override;
  void StoreChoice() override;
};

class QvbRecoveryDatafilePg : public QvbRecoveryListPg {
 public:
  explicit QvbRecoveryDatafilePg(QvbRecoveryWizard* wizard);

 protected:
  void GetNames(CStringList& names) override;
  void AddName(const CString& name) override;
  void RemoveName(const CString& name) override;
  void StoreChoice() override;
};

// The two-column grid of the rename and online pages.
class QvbRecoveryGridPg : public QvbRecoveryPage {
 public:
  QvbRecoveryGridPg(QvbRecoveryWizard* wizard, UINT templateId, UINT heading, int gridId, const char* source);
  BOOL OnInitDialog() override;
  void OnColumnResized(long column, short width);
  void OnScrollBarShown(BOOL shown);
  CMmtx& Grid() { return grid_; }
  short GetColumnWidth(int column) const { return columns_.GetColumnWidth(column); }

 protected:
  virtual void SetUpColumns() = 0;
  virtual void FillGrid() = 0;
  void Refill();
  QvrTwoColumnGrid columns_;
  QvxcSpreadSheet& grid_;
  const char* source_;

 private:
  int gridId_;
};

class QvbRecoveryRenamePg : public QvbRecoveryGridPg {
 public:
  explicit QvbRecoveryRenamePg(QvbRecoveryWizard* wizard);
  void InitializeDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  LRESULT OnWizardNext() override;
  BOOL OnWizardFinish() override;
  // A new name needs a directory and a file name and no line end (shown).
  BOOL ValidateNewNames();
  void StoreNewNames();

 protected:
  void SetUpColumns() override;
  void FillGrid() override;

 private:
  void ApplyButtons();
};

class QvbRecoveryOnlinePg : public QvbRecoveryGridPg {
 public:
  explicit QvbRecoveryOnlinePg(QvbRecoveryWizard* wizard);
  void InitializeDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override { return TRUE; }
  LRESULT OnWizardNext() override;
  BOOL OnWizardFinish() override;
  // A click in the second column turns the row's entry's flag over.
  void OnCellClicked(long column, long row);

 protected:
  void SetUpColumns() override;
  void FillGrid() override;
};
