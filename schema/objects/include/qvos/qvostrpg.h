// The two pages of a trigger's sheet: the general page (name, owner, the
// table or view, replace, enabled, body) and the timing page (before, after
// or instead of, the events, the UPDATE OF columns, row level, correlation
// names and the WHEN condition). Every change goes into the trigger at once.
#pragma once

#include "plat/admin/qvopropertypage.h"
#include "qvos/qvos_api.h"

class QvosTrigger;

#define IDD_TR_TIMING 9601
#define IDD_TR_GENERAL 9606
#define IDC_TR_NAME 9602
#define IDC_TR_OWNER 9603
#define IDC_TR_TABOWNER 9604
#define IDC_TR_TABLE 9605
#define IDC_TR_REPLACE 9606
#define IDC_TR_ENABLED 9607
#define IDC_TR_BODY 9608
#define IDC_TR_ONTABLE 19603
#define IDC_TR_ONVIEW 19604
#define IDC_TR_INSTEADOF 19602
#define IDC_TR_BEFORE 9609
#define IDC_TR_AFTER 9610
#define IDC_TR_INSERT 9611
#define IDC_TR_DELETE 9612
#define IDC_TR_UPDATE 9613
#define IDC_TR_COLUMNS 9614
#define IDC_TR_FOREACHROW 9615
#define IDC_TR_REFOLD 9616
#define IDC_TR_REFNEW 9617
#define IDC_TR_CONDITION 9618

class QVOS_API QvosTRGeneralPage : public QvoPropertyPage {
 public:
  explicit QvosTRGeneralPage(QvosTrigger* trigger = nullptr);
  ~QvosTRGeneralPage() override;

  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  QvosTrigger* GetTrigger() const { return trigger_; }

 private:
  void FillTables();
  void FillUsers(UINT id);

  QvosTrigger* trigger_;
  int initializing_ = 0;
};

class QVOS_API QvosTRTimingPage : public QvoPropertyPage {
 public:
  explicit QvosTRTimingPage(QvosTrigger* trigger = nullptr);
  ~QvosTRTimingPage() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  QvosTrigger* GetTrigger() const { return trigger_; }

 private:
  void ShowTiming();
  void RebuildColumns(bool selectTriggerColumns);
  void ShowRowLevel();

  QvosTrigger* trigger_;
  int initializing_ = 0;
};
