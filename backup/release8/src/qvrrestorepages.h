// The pages of the restore action that the restore wizard shares: the rename
// page (a two-column grid of the selected datafiles and their new names) and
// the restore action's general page (the backups restored from, and whether
// the files are switched to their new names and recovered afterwards).
#pragma once

#include "qvrr8page.h"
#include "qvrtwocolumngrid.h"

class QvrRestoreRenamePg : public QvrR8Page {
 public:
  explicit QvrRestoreRenamePg(QvrObject* object);
  ~QvrRestoreRenamePg() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  LRESULT OnWizardBack() override;
  LRESULT OnWizardNext() override;
  BOOL OnWizardFinish() override;

  // One row per selected datafile entry: its name and its new name.
  void FillGrid();
  // Column 1 of every row becomes the new name of the datafile in column 0.
  void StoreNewNames();
  // The grid's column 0 or 1 was resized to width: the other column takes
  // the change, so the two fill the grid.
  void OnColumnResized(long column, short width);
  // The grid's vertical scroll bar appeared or went.
  void OnScrollBarShown(BOOL shown);

  CMmtx& Grid() { return grid_; }
  short GetColumnWidth(int column) const { return names_.GetColumnWidth(column); }

 private:
  void SetUpGrid();

  QvrTwoColumnGrid names_;
  QvxcSpreadSheet& grid_;
};

class QvrRestoreGeneralPg : public QvrR8Page {
 public:
  explicit QvrRestoreGeneralPg(QvrObject* object);
  ~QvrRestoreGeneralPg() override;

  BOOL OnInitDialog() override;
  // A restore by tag needs its tag (14158): the page stays.
  BOOL OnKillActive() override;

 private:
  void FillTags();
};
