// The pages of a view's sheet: the general page (name, owner, query, status,
// and the tree of the schemas' objects beside the query),
// the advanced page (replace, force, the restriction clause and the object
// view with the grid of its identifier's attributes) and the column-aliases
// page. Each page writes straight into the view and runs the view's change
// check of the value it wrote.
#pragma once

#include "plat/admin/qvopropertypage.h"
#include "plat/admin/qvxcspreadsheet.h"
#include "qvos/qvos_api.h"
#include "qvos/qvosviewtree.h"

class QvosView;

#define IDD_VW_GENERAL 9625
#define IDD_VW_ALIASES 9626
#define IDD_VW_ADVANCED 9761
#define IDC_VW_NAME 9627
#define IDC_VW_OWNER 9628
#define IDC_VW_REPLACE 9629
#define IDC_VW_FORCE 9630
#define IDC_VW_QUERY 9631
#define IDC_VW_CONSTRAINT 9632
#define IDC_VW_CHECKOPTION 9633
#define IDC_VW_STATUS 9634
#define IDC_VW_ALIASES 9635
#define IDC_VW_READONLY 9636
#define IDC_VW_TREE 9637
#define IDC_VW_OBJECTVIEW 19590
#define IDC_VW_TYPEOWNER 19591
#define IDC_VW_TYPE 19592
#define IDC_VW_WITHOID 19593
#define IDC_VW_OIDDEFAULT 19594
#define IDC_VW_OIDATTRS 19595
#define IDC_VW_ATTRGRID 19596
#define IDC_VW_TYPEOWNERLABEL 19597
#define IDC_VW_TYPELABEL 19598

class QVOS_API QvosVWGeneralPage : public QvoPropertyPage {
 public:
  explicit QvosVWGeneralPage(QvosView* view = nullptr);
  ~QvosVWGeneralPage() override;

  BOOL OnInitDialog() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  BOOL OnKillActive() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // The tree of schemas, tables, columns and views beside the query.
  QvosViewTree& GetTree() { return tree_; }

 private:
  QvosView* view_;
  int initialized_ = 0;
  QvosViewTree tree_;
};

class QVOS_API QvosVWAliasesPage : public QvoPropertyPage {
 public:
  explicit QvosVWAliasesPage(QvosView* view = nullptr);
  ~QvosVWAliasesPage() override;

  BOOL OnInitDialog() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  BOOL OnKillActive() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  QvosView* view_;
  int initialized_ = 0;
};

class QVOS_API QvosVWAdvancedPage : public QvoPropertyPage {
 public:
  // The grid's columns: attribute names and their places in the identifier.
  enum { kAttrColumn = 0, kPlaceColumn = 1 };

  explicit QvosVWAdvancedPage(QvosView* view = nullptr);
  ~QvosVWAdvancedPage() override;

  BOOL OnInitDialog() override;
  void InitializeDialog() override;
  void SetObject(QvoSessObject* object) override;
  BOOL OnKillActive() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  CMmtx& GetGrid() { return grid_; }
  // The grid's two events: a click on a cell, and a row chosen.
  void OnGridClick(long column, long row);
  void OnGridRow(long row);

 private:
  void OnCheckOption();
  void OnReadOnly();
  void OnObjectView();
  void OnTypeOwner();
  void OnType();
  void OnWithOID();
  void OnOIDDefault();
  void OnOIDAttributes();
  void ShowObjectView();
  void FillTypes();
  void ResetIdentifier();
  void FillGrid(bool showPlaces);
  void ShowPlaces();
  void EmptyGrid(bool enable);
  int ObjectsOption();

  QvxcSpreadSheet grid_;
  QvosView* view_;
  int initialized_ = 0;
};
