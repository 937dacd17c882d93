// The general pages of the redo log group and member objects.
#pragma once

#include "plat/admin/qvopropertypage.h"
#include "plat/admin/qvxcradiobuttons.h"

class QvrRedoLogGroup;
class QvrRedoLogMember;

// The control ids of QvrRedoLogGroupGeneralPg.
struct QvrRedoLogGroupGeneralPgIds {
  UINT number = 7053, reuse = 7054, sized = 7055, unit = 7056, members = 7057, newMember = 7058, add = 7059,
       remove = 7060, size = 7062, thread = 7080, threadLabel = 7385, browse = 7005;
};

class QvrRedoLogGroupGeneralPg : public QvoPropertyPage {
 public:
  using Ids = QvrRedoLogGroupGeneralPgIds;
  explicit QvrRedoLogGroupGeneralPg(QvrRedoLogGroup* object, UINT templateId = 7065, Ids ids = {});
  ~QvrRedoLogGroupGeneralPg() override;
  BOOL OnInitDialog() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  QvxcRadioButtons& GetUnits() { return units_; }
  int GetListedAtStart() const { return listed_; }

 private:
  void OnSizeChange();
  QvrRedoLogGroup* group_;
  Ids ids_;
  QvxcRadioButtons units_;
  int listed_ = 0;
  CString asideSize_;
  bool filling_ = false;
};

// The control ids of QvrRedoLogMemberGeneralPg.
struct QvrRedoLogMemberGeneralPgIds {
  UINT reuse = 7054, noReuse = 7055, group = 7063, file = 7064;
};

class QvrRedoLogMemberGeneralPg : public QvoPropertyPage {
 public:
  using Ids = QvrRedoLogMemberGeneralPgIds;
  explicit QvrRedoLogMemberGeneralPg(QvrRedoLogMember* object, UINT templateId = 7066, Ids ids = {});
  ~QvrRedoLogMemberGeneralPg() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // Empties the group list and fills it from "NavRedoGroups"; FALSE (the
  // server's text shown) when that fails.
  BOOL FillGroupList();
  // FALSE when the page could not be filled.
  BOOL IsFilled() const { return filled_; }

 private:
  QvrRedoLogMember* member_;
  Ids ids_;
  bool filling_ = false;
  BOOL filled_ = FALSE;
};
