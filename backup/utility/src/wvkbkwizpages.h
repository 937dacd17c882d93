// The pages of the utility backup wizard (the tablespace, datafile, archived
// log and filter pages serve the restore wizard too, so they test the job's
// kind). Each page draws its heading text into its heading item and the
// job's heading picture into item 7383.
#pragma once

#include "plat/ui/controls.h"
#include "wvkwiz.h"

// Dialog templates of the pages.
#define WVK_IDD_DBSTATE 30278
#define WVK_IDD_BACKUPSCOPE 30272
#define WVK_IDD_TABLESPACESEL 30273
#define WVK_IDD_DATAFILESEL 30220
#define WVK_IDD_ARCHIVEDLOG 30221
#define WVK_IDD_FILTER 30344
#define WVK_IDD_SAVESUBMIT 30239

// A wizard page with a heading text and picture.
class WvkHeadedWizPage : public WvkWizPage {
 public:
  WvkHeadedWizPage(int index, UINT templateId, WvkWiz* wizard, UINT headingMessage, int headingItem,
                   const char* bitmap);
  BOOL OnInitDialog() override;

 protected:
  WvkWiz* Job() const { return GetWizard(); }
  // The picture into the job object (not in a property sheet).
  void LoadHeading(const char* bitmap = nullptr);
  void Paint();
  void Show(int id, BOOL on);
  void Enable(int id, BOOL on);
  CListBox* List(int id) { return static_cast<CListBox*>(GetDlgItem(id)); }

 private:
  UINT headingMessage_;
  int headingItem_;
  const char* bitmap_;
};

// Whether the database stays open (radio group 30304: 0 online, 1 offline).
class WvkDbStatePg : public WvkHeadedWizPage {
 public:
  WvkDbStatePg(int index, WvkWiz* wizard);
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  UINT GetNextPageId() override { return WVK_IDD_BACKUPSCOPE; }
  void RedrawHeading() override;

 private:
  int offline_ = 0;
};

// What to back up: radios 7300 (database) to 7303 (archived logs only).
class WvkBackupScopePg : public WvkHeadedWizPage {
 public:
  WvkBackupScopePg(int index, WvkWiz* wizard);
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  UINT GetNextPageId() override;
  void RedrawHeading() override;
  void ChooseScope(int scope);
};

// The tablespace and datafile pages: the chosen names and the rest.
class WvkNameSelPg : public WvkHeadedWizPage {
 public:
  struct Items {
    int chosen, available, restoreLabel;
    UINT restoreText, emptyMessage;
    const char* source;
  };
  ~WvkNameSelPg() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  int ValidatePage() override;
  UINT GetNextPageId() override;
  void AddSelected();
  void RemoveSelected();

 protected:
  WvkNameSelPg(int index, UINT templateId, WvkWiz* wizard, UINT heading, int headingItem, const char* bitmap,
               const Items& items);
  virtual void GetAllNames(CStringList& list) = 0;
  virtual void GetChosenNames(CStringList& list) = 0;
  virtual void AddName(LPCTSTR name) = 0;
  virtual void RemoveName(LPCTSTR name) = 0;
  virtual void MarkDatafiles() = 0;

 private:
  Items items_;
  CBitmapButton remove_;
  CBitmapButton add_;
  int controlFile_ = 0, paramFile_ = 0;
};

class WvkTablespaceSelPg : public WvkNameSelPg {
 public:
  WvkTablespaceSelPg(int index, WvkWiz* wizard);

 protected:
  void GetAllNames(CStringList& list) override { Job()->GetTablespaceNames(list); }
  void GetChosenNames(CStringList& list) override { Job()->GetTablespaces(list); }
  void AddName(LPCTSTR name) override { Job()->AddTablespace(name); }
  void RemoveName(LPCTSTR name) override { Job()->RemoveTablespace(name); }
  void MarkDatafiles() override;
};

class WvkDatafileSelPg : public WvkNameSelPg {
 public:
  WvkDatafileSelPg(int index, WvkWiz* wizard);

 protected:
  void GetAllNames(CStringList& list) override { Job()->GetDatafileNames(list); }
  void GetChosenNames(CStringList& list) override { Job()->GetDatafiles(list); }
  void AddName(LPCTSTR name) override { Job()->AddDatafile(name); }
  void RemoveName(LPCTSTR name) override { Job()->RemoveDatafile(name); }
  void MarkDatafiles() override;
};

// Archived logs: in or out, their destinations, deleting them (a backup) or
// the start log sequence (a restore).
class WvkArchivedLogPg : public WvkHeadedWizPage {
 public:
  WvkArchivedLogPg(int index, WvkWiz* wizard);
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  int ValidatePage() override;
  // A restore of the whole database goes on to the point in time.
  UINT GetNextPageId() override;
  void UpdateControls();

 private:
  CString destination_;
  int sequence_ = 0;
};

// The utility's further options, through the options wizard.
class WvkFilterPg : public WvkHeadedWizPage {
 public:
  WvkFilterPg(int index, WvkWiz* wizard);
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  // Runs the options wizard on a copy of the job; OK copies it back.
  int RunOptions();
};

// The job's name and description, and whether it is saved or submitted.
class WvkSaveSubmitPg : public WvkHeadedWizPage {
 public:
  WvkSaveSubmitPg(int index, WvkWiz* wizard);
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  int ValidatePage() override;
};
