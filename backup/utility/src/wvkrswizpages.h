// The restore wizard's own pages: what to restore, the datafiles' new names
// (a grid of the selected datafiles) and the point in time to recover to.
// The tablespace, datafile, archived-log and filter pages are the backup
// wizard's.
#pragma once

#include "qvrtwocolumngrid.h"
#include "wvkbkwizpages.h"
#include "wvkdatectrl.h"

#define WVK_IDD_RESTORESCOPE_OPEN 30253
#define WVK_IDD_RESTORESCOPE_ARCHIVING 30225
#define WVK_IDD_RESTORESCOPE_NOARCHIVING 30252
#define WVK_IDD_RESTORERENAME 30248
#define WVK_IDD_UNTIL 30247

class WvkRestoreWizard;

// What to restore: radios 7340 (the whole database), 7341 (tablespaces), 7342 (datafiles).
class WvkRestoreScopePg : public WvkHeadedWizPage {
 public:
  WvkRestoreScopePg(int index, WvkRestoreWizard* wizard);
  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;
  UINT GetNextPageId() override;
  void RedrawHeading() override;
  void ChooseScope(int scope);
};

// The selected datafiles (column 0) and their new names (column 1).
class WvkRestoreRenamePg : public WvkHeadedWizPage {
 public:
  WvkRestoreRenamePg(int index, WvkWiz* wizard);
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardBack() override;
  // A new name without a directory, or one that names only a directory, is
  // refused with 13055.
  int ValidatePage() override;

  void FillGrid();
  // Column 1 of every row (trailing blanks removed) becomes the new name of
  // the datafile in column 0. A new name turns recovery off when the utility
  // catalog is older than version 6 (13057-13060).
  void StoreNewNames();
  void OnColumnResized(long column, short width);
  void OnScrollBarShown(BOOL shown);

  CMmtx& Grid() { return grid_; }
  short GetColumnWidth(int column) const { return names_.GetColumnWidth(column); }

 private:
  void SetUpGrid();

  QvrTwoColumnGrid names_;
  QvxcSpreadSheet& grid_;
};

// The point in time to recover to: check box 30098, the date 30109 and time 30104.
class WvkUntilPg : public WvkHeadedWizPage {
 public:
  WvkUntilPg(int index, WvkWiz* wizard);
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  // A time in the future is refused with 13010, one the entries cannot read
  // with the entries' formats.
  BOOL OnKillActive() override;
  int ValidatePage() override { return OnKillActive(); }

 private:
  void ChooseMode(int mode);
  WvkDateCtrl date_;
  WvkTimeCtrl time_;
};
