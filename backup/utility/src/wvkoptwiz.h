// The utility's two smaller wizards: the options wizard, which edits the
// further options of a copy of a backup or restore job in a plain property
// sheet (the caller copies them back after OK), and the parameter-file
// wizard, whose register job names the database's initialisation parameter
// files for the utility's catalog.
#pragma once

#include "plat/ui/controls.h"
#include "wvkdatectrl.h"
#include "wvkwiz.h"

#define WVK_IDD_OPT_MUX 30330
#define WVK_IDD_OPT_TIME 30333
#define WVK_IDD_OPT_IO 30338
#define WVK_IDD_OPT_CHECK 30341
#define WVK_IDD_PARAMFILE 30276

class WvkOptionsWizard : public WvkWiz {
 public:
  // A copy of source with the pages its kind edits.
  explicit WvkOptionsWizard(WvkObject* source);
  ~WvkOptionsWizard() override;
  WvkObject* GetSource() const { return source_; }

 private:
  WvkObject* source_;  // not owned
};

// Multiplexed file groups of a backup.
class WvkOptMuxPg : public WvkOptionsPage {
 public:
  explicit WvkOptMuxPg(WvkWiz* wizard);
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;
  void UpdateControls();
  void AddGroupItem(BOOL create);
  void DeleteGroup();
  void ShowGroupFiles();
  void FillLists(BOOL refillGroups);
  void AddFile();
  void RemoveFile();

 private:
  CListBox* List(int id) { return static_cast<CListBox*>(GetDlgItem(id)); }
  void Enable(int id, BOOL on) { GetDlgItem(id)->EnableWindow(on); }
  CBitmapButton remove_;
  CBitmapButton add_;
  int multiplexing_ = 0;
};

// Restore time, backup host and recovery of a restore.
class WvkOptTimePg : public WvkOptionsPage {
 public:
  explicit WvkOptTimePg(WvkWiz* wizard);
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;
  void ApplyChecks();

 private:
  WvkDateCtrl date_;
  WvkTimeCtrl time_;
  int useHost_ = 0, useToTime_ = 0, recover_ = 0;
  CString host_;
};

// Parallelism, I/O and buffer sizes, tape retries and disk priority.
class WvkOptIoPg : public WvkOptionsPage {
 public:
  explicit WvkOptIoPg(WvkWiz* wizard);
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;
  // The step of a size spin at pos: up doubles the value, down halves it.
  static int SizeSpinStep(int pos, BOOL up);

 private:
  CSpinButtonCtrl spins_[7];
  int shown_[7] = {};  // the value each spin showed last
  WvkObject::Options options_;
};

// Checksum and test.
class WvkOptCheckPg : public WvkOptionsPage {
 public:
  explicit WvkOptCheckPg(WvkWiz* wizard);
  void DoDataExchange(CDataExchange* dx) override;

 private:
  int checksum_ = 0, test_ = 0;
};

class WvkParamFileWizard : public WvkWiz {
 public:
  WvkParamFileWizard(int reopened, LPCTSTR jobName);
  ~WvkParamFileWizard() override;
  using WvkWiz::Init;
  QvoResult Init(LPCTSTR name, CoWubSes* session, long flags) override;
  void BuildSummaryText() override;

 protected:
  BOOL SaveAll() override;
};

class WvkParamFilePg : public WvkWizPage {
 public:
  WvkParamFilePg(int index, WvkWiz* wizard);
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;

 private:
  CString files_;
};

// What the main window's parameter-file command does: a new parameter-file
// wizard on the current document's session, run and deleted. Its answer is
// the wizard's (0 when it could not start).
int WvkRunParamFileWizard();
