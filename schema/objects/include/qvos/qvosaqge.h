// The general page of a queue's sheet (template 1075): name, owner, queue
// table, comment, type, enqueue and dequeue state, maximum retries, retry
// delay and retention with their units. Every change goes into the queue at
// once; a queue table with several subscribers adds the subscriber page.
#pragma once

#include "plat/admin/qvopropertypage.h"
#include "plat/admin/qvxnstring.h"
#include "plat/ui/controls.h"
#include "qvos/qvos_api.h"

class QvosAdvQueue;

#define IDD_AQ_GENERAL 1075
#define IDC_AQ_NAME 1174
#define IDC_AQ_OWNER 1175
#define IDC_AQ_QTABLE 1152
#define IDC_AQ_COMMENT 1176
#define IDC_AQ_NORMAL 1158
#define IDC_AQ_EXCEPTION 1159
#define IDC_AQ_ENQ_ON 1160
#define IDC_AQ_ENQ_OFF 1161
#define IDC_AQ_DEQ_ON 1162
#define IDC_AQ_DEQ_OFF 1163
#define IDC_AQ_RETRIES 1166
#define IDC_AQ_RETRIES_SPIN 1167
#define IDC_AQ_DELAY 1170
#define IDC_AQ_DELAY_SPIN 1171
#define IDC_AQ_DELAY_UNIT 1178
#define IDC_AQ_RETENTION 1172
#define IDC_AQ_RETENTION_SPIN 1173
#define IDC_AQ_RETENTION_UNIT 1157
#define IDC_AQ_TYPE_LABEL 1193
#define IDC_AQ_NAME_LABEL 1194
#define IDC_AQ_OWNER_LABEL 1195
#define IDC_AQ_QTABLE_LABEL 1189
#define IDC_AQ_COMMENT_LABEL 1196
#define IDC_AQ_ENQ_LABEL 1197
#define IDC_AQ_DELAY_LABEL 1229

namespace qvos {
// The seconds of a number typed with a unit list (1, 60, 3600, 86400 by the
// unit's text): empty text gives "0"; a text that is no unsigned number is
// kept as typed, so that the queue's check refuses it.
QVOS_API CString QueueSeconds(const CString& text, const CString& unit);
}  // namespace qvos

class QVOS_API QvosAQGeneralPage : public QvoPropertyPage {
 public:
  QvosAQGeneralPage();
  explicit QvosAQGeneralPage(QvosAdvQueue* queue);
  ~QvosAQGeneralPage() override;

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void FillQueueTableList();
  void OnOwnerChanged();
  void OnQueueTableChanged();
  void AdjustPages();
  int AskMultipleSubscribers(const CString& table);
  CString SecondsFrom(UINT edit, UINT unitList, bool fromEdit, bool& skip);

  QvosAdvQueue* queue_ = nullptr;
  CSpinButtonCtrl retriesSpin_;
  QvxnString retries_;
  CSpinButtonCtrl delaySpin_;
  QvxnString delay_;
  CSpinButtonCtrl retentionSpin_;
  QvxnString retention_;
  int initialised_ = 0;
  int filling_ = 0;
};
