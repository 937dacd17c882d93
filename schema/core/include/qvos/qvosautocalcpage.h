// The pages of the automatic storage calculation that take the place of the
// storage page as the last page of a sheet: the expected rows, the growth per
// time unit and, for tables (template 1064) and indexes (template 1067), how
// the rows will be updated. Choosing manual storage puts the object's
// storage page back in the last place.
#pragma once

#include "plat/admin/qvopropertypage.h"
#include "qvos/qvos_api.h"
#include "qvos/qvosstoragepage.h"

class QvosExtentObj;
class QvosTable;

#define IDD_AUTO_TABLE 1064
#define IDD_AUTO_INDEX 1067
// Index page: the PCTFREE estimate and the texts naming the indexed object.
#define IDC_AI_PCTFREE_EST 1052
#define IDC_AI_PCTFREE_LOW 1055
#define IDC_AI_PCTFREE_HIGH 1063
#define IDC_AI_TABLETEXT1 1057
#define IDC_AI_TABLETEXT2 1042

class QVOS_API QvosAutoCalcPage : public QvoPropertyPage {
 public:
  explicit QvosAutoCalcPage(UINT templateId);
  QvosAutoCalcPage(UINT templateId, QvosExtentObj* object);
  ~QvosAutoCalcPage() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  QvosExtentObj* GetExtentObj() const { return object_; }

 protected:
  // Puts the object's manual storage page in place of this one and shows it.
  // This page is deleted on the way: nothing of it may be used afterwards.
  void SwitchToManual();
  // The page numbers of the manual storage page and of its place in the sheet.
  virtual void ManualPage(int& page, int& active) const = 0;
  // Calls UpdateModified when a calculation input has changed.
  void UpdateIfInputsChanged();
  int filling_ = 0;

 private:
  QvosExtentObj* object_ = nullptr;
};

class QVOS_API QvosAutoTablePage : public QvosAutoCalcPage {
 public:
  QvosAutoTablePage();
  explicit QvosAutoTablePage(QvosTable* table);
  ~QvosAutoTablePage() override;

  BOOL OnSetActive() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // Enables or disables every control of the calculation together.
  void EnableCalcControls(int enable);

 protected:
  void ManualPage(int& page, int& active) const override;

 private:
  QvosTable* table_ = nullptr;
};

class QVOS_API QvosAutoIndexPage : public QvosAutoCalcPage {
 public:
  QvosAutoIndexPage();
  explicit QvosAutoIndexPage(QvosExtentObj* index);
  ~QvosAutoIndexPage() override;

  BOOL OnSetActive() override;
  void InitializeDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 protected:
  void ManualPage(int& page, int& active) const override;
};
