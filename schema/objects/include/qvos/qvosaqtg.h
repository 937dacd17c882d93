// The pages of a queue table's sheet: the general page (template 1074: name,
// schema, payload, sort keys in a two-row grid, recipients, grouping,
// comment, tablespace), which adds and removes the LOB storage page as the
// payload changes, and the storage page (template 9700).
#pragma once

#include "plat/admin/qvopropertypage.h"
#include "plat/admin/qvxcspreadsheet.h"
#include "qvos/qvos_api.h"
#include "qvos/qvosstoragepage.h"

class QvosAdvQueueTable;

#define IDD_AQT_GENERAL 1074
#define IDC_AQT_NAME 1150
#define IDC_AQT_SCHEMA 1151
#define IDC_AQT_RAW 1179
#define IDC_AQT_OBJECT 1181
#define IDC_AQT_TYPE_OWNER 1177
#define IDC_AQT_TYPE 1154
#define IDC_AQT_TYPE_OWNER_LABEL 1185
#define IDC_AQT_TYPE_LABEL 1186
#define IDC_AQT_SORTGRID 1184
#define IDC_AQT_MULTIPLE 1152
#define IDC_AQT_GROUPING 1153
#define IDC_AQT_COMMENT 1176
#define IDC_AQT_TABLESPACE_LABEL 9703
#define IDC_AQT_TABLESPACE 9704

class QVOS_API QvosAQTGeneralPage : public QvoPropertyPage {
 public:
  enum { kEnqueueRow = 0, kPriorityRow = 1 };

  QvosAQTGeneralPage();
  explicit QvosAQTGeneralPage(QvosAdvQueueTable* table);
  ~QvosAQTGeneralPage() override;

  BOOL OnInitDialog() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  CMmtx& GetSortGrid() { return grid_; }
  // "ENQ_TIME" or "PRIORITY" for a row's label.
  static CString SortKeyOfText(const CString& text);

 private:
  void FillSchemaList();
  void FillObjectTypeLists();
  void InitSortGrid();
  void DisableForExisting();
  void ShowSortOrder(bool rebuild);
  void ApplyGroupingToSortGrid(int grouping);
  void RemoveSortKey(long row);
  void OnSortGridClick(long column, long row);
  void EnableObjectTypeControls(BOOL enable);
  void OnPayload(const char* payload);
  void OnSelChangeObjectType();
  void OnSelChangeTypeOwner();
  void OnMultipleRecipients();
  void OnMessageGrouping();
  void OnSelChangeTablespace();
  void UpdateLobPage();

  QvosAdvQueueTable* table_ = nullptr;
  QvxcSpreadSheet grid_;
  bool enqueueSelectable_ = true;
  int filling_ = 0;
};

class QVOS_API QvosAQTStoragePage : public QvosStoragePage {
 public:
  QvosAQTStoragePage();
  explicit QvosAQTStoragePage(QvosAdvQueueTable* table);
  ~QvosAQTStoragePage() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;

 private:
  void EnableStorageControls();
};
