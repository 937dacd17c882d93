// The four own pages of the operating-system-copy backup wizard (its fourth
// page, the schedule, is QvbSchedulePg): whether the database and its
// tablespaces stay up (12555), the tablespaces to copy (12556), the copy
// method and its destination (12557), and the job's name, description and
// what happens to it (12559). Each writes into the wizard at once, so Back
// and Next keep what was entered.
#pragma once

#include "plat/admin/qvopropertypage.h"
#include "plat/ui/controls.h"

class CPropertySheet;
class QvbBackupWizard;
class QvrBackupObject;

// Enables or disables one of the sheet's own buttons; in a wizard through its
// wizard buttons, so that the other two keep their state.
void QvbEnableSheetButton(CPropertySheet* sheet, UINT id, BOOL on);
// Shows the page's heading message in its heading item and the wizard's
// heading picture in its picture item (both wizards of the copy path).
void QvbPaintHeading(QvoPropertyPage* page, QvrBackupObject* wizard, UINT headingMessage, int headingItem,
                     int pictureItem);

// What the pages share: the wizard, the sheet's buttons, the heading, Back
// through the wizard's page stack and Finish through its commit.
class QvbWizardPage : public QvoPropertyPage {
 public:
  QvbWizardPage(QvbBackupWizard* wizard, UINT templateId, UINT headingMessage, int headingItem, int pictureItem);
  void SetObject(QvoSessObject* object) override;
  BOOL OnInitDialog() override;

 protected:
  QvbBackupWizard* Wiz() const { return wizard_; }
  void EnableSheetButton(UINT id, BOOL on);
  LRESULT GoBack();
  LRESULT GoNext(UINT next);
  BOOL CommitWizard();
  void LoadHeading(LPCTSTR bitmapFile);
  void PaintHeading();
  void Enable(int id, BOOL on);

 private:
  QvbBackupWizard* wizard_;  // not owned
  UINT headingMessage_;
  int headingItem_;
  int pictureItem_;
};

class QvbBackupScopePg : public QvbWizardPage {
 public:
  explicit QvbBackupScopePg(QvbBackupWizard* wizard);
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardNext() override;
  // Finish is offered here once the last page was seen: it commits as the
  // other pages' Finish does.
  BOOL OnWizardFinish() override;
  void OnDatabaseDown();
  void OnDatabaseUp();
  void OnTablespacesOffline();
  void OnTablespacesOnline();
};

class QvbTablespacePg : public QvbWizardPage {
 public:
  explicit QvbTablespacePg(QvbBackupWizard* wizard);
  void InitializeDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  LRESULT OnWizardBack() override;
  LRESULT OnWizardNext() override;
  BOOL OnWizardFinish() override;
  void OnAdd();
  void OnRemove();
  BOOL Validate();

 private:
  CListBox* Available() { return static_cast<CListBox*>(GetDlgItem(7452)); }
  CListBox* Selected() { return static_cast<CListBox*>(GetDlgItem(7451)); }
  CBitmapButton remove_;
  CBitmapButton add_;
};

class QvbCopyMethodPg : public QvbWizardPage {
 public:
  explicit QvbCopyMethodPg(QvbBackupWizard* wizard);
  void InitializeDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  LRESULT OnWizardBack() override;
  LRESULT OnWizardNext() override;
  BOOL OnWizardFinish() override;
  void OnCopyToTape();
  void OnCopyToDirectory();
  void OnCopyUsingCommand();
  BOOL Validate();

 private:
  void TakeEdits();
};

class QvbSaveSubmitPg : public QvbWizardPage {
 public:
  explicit QvbSaveSubmitPg(QvbBackupWizard* wizard);
  void InitializeDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  LRESULT OnWizardBack() override;
  BOOL OnWizardFinish() override;
  void OnSaveScript();
  void OnBrowse();
  BOOL Validate();
};
