// The subscriber pages of a queue's sheet: the plain page (template 1081), a
// grid of subscriber names, and the page of servers from release code 7
// (template 1086), whose grid adds address and database link and whose
// second grid with its fields edits the propagation schedules. Both edit the
// queue's current lists in place and tell the queue after every change.
#pragma once

#include "plat/admin/qvopropertypage.h"
#include "plat/admin/qvxcspreadsheet.h"
#include "plat/admin/qvxnstring.h"
#include "qvos/qvos_api.h"

class QvosAdvQueue;
class QvosAQAgent;
class QvosAQPropagation;

#define IDD_AQ_SUBSCRIBERS 1081
#define IDD_AQ_SUBSCRIBERS_804 1086
#define IDC_AQ_SUBGRID 1199
#define IDC_AQ_SCHEDGRID 1200
#define IDC_AQ_NOPROPAGATE 1203
#define IDC_AQ_DURATION_UNIT 1205
#define IDC_AQ_START 1206
#define IDC_AQ_NEXT 1207
#define IDC_AQ_DURATION 1208
#define IDC_AQ_LATENCY 1209
#define IDC_AQ_LATENCY_UNIT 1210
#define IDC_AQ_PROPAGATE 1222
#define IDC_AQ_DESTLABEL 1223
#define IDC_AQ_FIELDLABEL1 1224
#define IDC_AQ_FIELDLABEL4 1227

class QVOS_API QvosAQSubscriberPage : public QvoPropertyPage {
 public:
  enum { kName = 0, kAddress = 1, kLink = 2 };

  QvosAQSubscriberPage();
  explicit QvosAQSubscriberPage(QvosAdvQueue* queue);
  QvosAQSubscriberPage(QvosAdvQueue* queue, UINT templateId);
  ~QvosAQSubscriberPage() override;

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  virtual void UpdatePropagationSection(long row);

  CMmtx& GetSubscriberGrid() { return grid_; }
  // The selection prompt while shown, else empty; whether Delete removes the selected row.
  const CString& GetPrompt() const { return prompt_; }
  bool IsDeletionAllowed() const { return deletable_; }

 protected:
  virtual void PopulateSpreadSheetCtrl(QvosAQAgent* agent, long& counter);
  void SetRowCells(long row, bool editable, bool setDefaults);
  // Grid 1199 with columns of the given headings and widths, and the font rule.
  void SetUpSubscriberGrid(long columns);
  void ApplyFont(CMmtx& grid);
  // Whether a subscriber name may be typed now.
  bool NameEditAllowed() const;
  void RefreshNameEditing();
  QvosAQAgent* AgentAt(long row) const;

  QvosAdvQueue* queue_ = nullptr;
  QvxcSpreadSheet grid_;
  int promptShown_ = 0;
  int editable_ = 1;
  short nameWidth_ = 28;
  CString prompt_;
  bool deletable_ = false;

 private:
  void OnCellChanged(long column, long row, const CString& oldText, const CString& newText);
  void OnSelectionChanged();
  void OnDeleteKey(long row);
};

class QVOS_API QvosAQ804SubscriberPage : public QvosAQSubscriberPage {
 public:
  QvosAQ804SubscriberPage();
  explicit QvosAQ804SubscriberPage(QvosAdvQueue* queue);
  ~QvosAQ804SubscriberPage() override;

  BOOL OnInitDialog() override;
  void InitializeDialog() override;
  void UpdatePropagationSection(long row) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  CMmtx& GetScheduleGrid() { return schedGrid_; }

 protected:
  void PopulateSpreadSheetCtrl(QvosAQAgent* agent, long& counter) override;
  virtual void PopulateScheduleSpreadSheetCtrl(QvosAQPropagation* schedule, long& counter);

 private:
  void DisplaySchedule(QvosAQPropagation* schedule);
  void ClearScheduleFields();
  void EnableScheduleControls(BOOL on);
  void OnScheduleRowChanged(long row);
  void OnScheduleCellChanged(long row, const CString& oldText, const CString& newText);
  void OnScheduleSelection();
  void OnScheduleDeleteKey(long row);
  void OnPropagate();
  void OnNoPropagate();
  void FillLinkChoices(CStringArray& out);
  QvosAQPropagation* ScheduleAt(long row) const;
  // Seconds of the duration or latency text with its unit list.
  CString FieldSeconds(UINT edit, UINT unitList);

  int initialised_ = 0;
  QvxcSpreadSheet schedGrid_;
  int addressWidth_ = 0, linkWidth_ = 0, nameWidthPx_ = 0;
  int scrollWidth_ = 16;
  int subScrollShown_ = 0;
  int destWidth_ = 0;
  int schedScrollShown_ = 0;
  int filling_ = 0;
  bool schedDeletable_ = false;
};
