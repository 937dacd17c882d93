// The pages of a snapshot log's sheet: the general page (schema, master
// table, tablespace and the loaded values), the storage page, the storage
// advanced dialog and the advanced storage page.
#pragma once

#include "plat/admin/qvopropertypage.h"
#include "qvos/qvos_api.h"
#include "qvos/qvosstoragepage.h"

// Declares the windows that show and edit one snapshot log. The general page keeps its own pointer
// to the log and can be given another object through SetObject. The storage page, the advanced
// page and the advanced dialog add no fields: they take the log in their constructors and build on
// the shared storage classes, overriding only the set-up and activation steps that differ for a
// log.
class QvosSnapshotLog;

#define IDD_SL_GENERAL 9450
#define IDC_SL_MASTER 9451
#define IDC_SL_SCHEMA 9452
#define IDC_SL_NAMELABEL 9453
#define IDC_SL_NAME 9454
#define IDC_SL_TRIGGERLABEL 9455
#define IDC_SL_TRIGGER 9456
#define IDC_SL_DATESLABEL 9457
#define IDC_SL_DATES 9458
// Control ids need to be unique only within one dialog, so the snapshot's general page can use the
// same two numbers.
#define IDC_SL_TABLESPACE_LABEL 9703
#define IDC_SL_TABLESPACE 9704

class QVOS_API QvosSLGeneralPage : public QvoPropertyPage {
 public:
  explicit QvosSLGeneralPage(QvosSnapshotLog* log = nullptr);
  ~QvosSLGeneralPage() override;

  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  void LoadTableList();

 private:
  QvosSnapshotLog* log_;
  int initialized_ = 0;
};

class QVOS_API QvosSLStoragePage : public QvosStoragePage {
 public:
  explicit QvosSLStoragePage(QvosSnapshotLog* log = nullptr);
  ~QvosSLStoragePage() override;

  BOOL OnInitDialog() override;
  // Runs at each activation of the page, whereas OnInitDialog runs once, so whatever another page
  // may have changed has to be refreshed here.
  BOOL OnSetActive() override;
  void InitializeDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

class QVOS_API QvosSLAdvStoragePage : public QvosAdvStoragePage {
 public:
  explicit QvosSLAdvStoragePage(QvosSnapshotLog* log = nullptr);
  ~QvosSLAdvStoragePage() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
};

class QVOS_API QvosSLStorageAdvancedDlg : public QvosStorageAdvancedDlg {
 public:
  QvosSLStorageAdvancedDlg(QvosSnapshotLog* log, CWnd* parent = nullptr);
  ~QvosSLStorageAdvancedDlg() override;

  BOOL OnInitDialog() override;
};
