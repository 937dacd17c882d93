// The general page of a method's sheet (template 19527): the type it belongs
// to, its name and kind, the return type, and its parameters in a grid whose
// empty last row starts a new parameter. Every change goes into the method
// or one of its parameters at once.
#pragma once

#include "plat/admin/qvopropertypage.h"
#include "plat/admin/qvxcspreadsheet.h"
#include "qvos/qvos_api.h"

class QvosObjectTypeMeth;
class QvosOTMethParameter;

#define IDD_OM_GENERAL 19527
#define IDC_OM_OT_SCHEMA 19528
#define IDC_OM_OT_NAME 19529
#define IDC_OM_NAME 19530
#define IDC_OM_KIND 19531
#define IDC_OM_PARAMGRID 19532
#define IDC_OM_RET_SCHEMA 19533
#define IDC_OM_RET_TYPE 19534
#define IDC_OM_RET_REF 19535

class QVOS_API QvosOMGeneralPage : public QvoPropertyPage {
 public:
  // The grid's columns.
  enum { kName = 0, kOwner = 1, kType = 2, kRef = 3, kMode = 4 };

  QvosOMGeneralPage();
  explicit QvosOMGeneralPage(QvosObjectTypeMeth* meth);
  ~QvosOMGeneralPage() override;

  BOOL OnInitDialog() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  CMmtx& GetGrid() { return grid_; }

 private:
  QvosOTMethParameter* ParamAt(long row) const;
  void SetUpGrid();
  void SetupParamRow(long row, bool enabled, bool defaults);
  void FillReturnTypeList();
  // The predefined types, the type's own name for its own owner, then that owner's types.
  void TypeChoices(const CString& owner, CStringArray& choices);
  // Runs a grid event, then the update it deferred.
  template <class F>
  void GridEvent(F&& body);
  void OnGridCellChanged(long column, long row, const CString& oldText, const CString& newText);
  void OnGridCellClicked(long column, long row);
  void OnGridSelChange();
  void OnGridDeleteRow(short id);
  void ResetDeleteOffer();
  void SetRefBitmap(long row, int bitmap);

  int deleteOffer_ = 0;
  QvosObjectTypeMeth* meth_ = nullptr;
  QvxcSpreadSheet grid_;
  int initializing_ = 1;
  bool deferred_ = false;
};
