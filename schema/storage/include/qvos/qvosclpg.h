// The pages of a cluster's sheet: the general page (template 9200: name,
// schema, tablespace, the key columns through the column dialog, index or
// hash cluster, hash keys and function, size), and in advanced mode the
// storage page (9700, whose Advanced button opens the block items dialog)
// and the advanced storage page (9760, PARALLEL). Every edit goes straight
// into the cluster; the cluster checks the entries when the sheet commits.
#pragma once

#include "plat/admin/qvopropertypage.h"
#include "plat/admin/qvxclistwidget.h"
#include "plat/admin/qvxcradiobuttons.h"
#include "qvos/qvos_api.h"
#include "qvos/qvosstoragepage.h"

class QvosCluster;

#define IDD_CL_GENERAL 9200
#define IDC_CL_INDEX 9201
#define IDC_CL_NAME 9202
#define IDC_CL_SCHEMA 9203
#define IDC_CL_ADDCOL 9204
#define IDC_CL_EDITCOL 9205
#define IDC_CL_REMOVECOL 9206
#define IDC_CL_COLUMNS 9207
#define IDC_CL_HASH 9208
#define IDC_CL_SIZEUNIT 9209
#define IDC_CL_SIZE 9210
#define IDC_CL_HASHKEYS 9211
#define IDC_CL_HASHEXPR 9212
#define IDC_CL_HASHDEFAULT 9213
#define IDC_CL_HASHUSER 9214
#define IDC_CL_HASHKEYS_LABEL 9215
#define IDC_CL_HASHFRAME 9216
#define IDC_CL_TABLESPACE_LABEL 9703
#define IDC_CL_TABLESPACE 9704
#ifndef IDC_ST_ADVANCED
#define IDC_ST_ADVANCED 1031
#endif

class QVOS_API QvosCLGeneralPage : public QvoPropertyPage {
 public:
  QvosCLGeneralPage();
  explicit QvosCLGeneralPage(QvosCluster* cluster);
  ~QvosCLGeneralPage() override;

  BOOL OnInitDialog() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  QvosCluster* GetCluster() const { return cluster_; }
  QvxcListWidget& GetColumnList() { return columns_; }
  QvxcRadioButtons& GetUnitGroup() { return units_; }

 private:
  void EnableHashControls();
  void ShowHashValues();
  void StoreSize();
  void OnAddColumn();
  void OnEditColumn();
  void OnRemoveColumn();

  QvosCluster* cluster_ = nullptr;
  QvxcRadioButtons units_;
  QvxcListWidget columns_;
  int filling_ = 0;
};

class QVOS_API QvosCLStoragePage : public QvosStoragePage {
 public:
  explicit QvosCLStoragePage(QvosCluster* cluster);
  ~QvosCLStoragePage() override;
  BOOL OnSetActive() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  QvosCluster* cluster_;
};

class QVOS_API QvosCLAdvStoragePage : public QvosAdvStoragePage {
 public:
  explicit QvosCLAdvStoragePage(QvosCluster* cluster);
  ~QvosCLAdvStoragePage() override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void SetObject(QvoSessObject* object) override;

 private:
  QvosCluster* cluster_;
};

class QVOS_API QvosCLStorageAdvancedDlg : public QvosStorageAdvancedDlg {
 public:
  QvosCLStorageAdvancedDlg(QvosCluster* cluster, CWnd* parent);
  ~QvosCLStorageAdvancedDlg() override;
  BOOL OnInitDialog() override;
};
