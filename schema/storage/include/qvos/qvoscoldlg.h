// The modal column dialog (template 9650): a name, a datatype of a fixed
// list with its size and precision, a default, NOT NULL and a cluster
// column. Its apply button checks the entries and writes them into a new
// column of the owner (add mode, the dialog stays open) or into the owner
// page's selected column (edit mode, the dialog then closes).
#pragma once

#include "plat/admin/qvxnstring.h"
#include "plat/ui/cdialog.h"
#include "plat/ui/collections.h"
#include "qvos/qvos_api.h"

class QvoPropertyPage;

#define IDD_COLUMN 9650
#define IDC_CD_NAME 9651
#define IDC_CD_DATATYPE 9652
#define IDC_CD_SIZE_LABEL 9653
#define IDC_CD_SIZE 9654
#define IDC_CD_PRECISION_LABEL 9655
#define IDC_CD_PRECISION 9656
#define IDC_CD_VALUES_FRAME 9657
#define IDC_CD_DEFAULT_LABEL 9658
#define IDC_CD_DEFAULT 9659
#define IDC_CD_NOTNULL 9660
#define IDC_CD_CLUSTER_LABEL 9661
#define IDC_CD_CLUSTER 9662
#define IDC_CD_APPLY 9663
#define IDC_CD_CLOSE 9664
#define IDC_CD_HELP 9665

class QVOS_API QvosColumnDlg : public CDialog {
 public:
  // ownerKind: 37 a cluster (the page is its general page), 39 a table.
  QvosColumnDlg(CWnd* parent, QvoPropertyPage* owner, int ownerKind, int addMode);
  ~QvosColumnDlg() override;

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  void SetColumnName(const CString& name) { name_ = name; }
  void SetDatatype(const CString& datatype);
  void SetDefaultValue(const CString& value) { default_ = value; }
  void SetNameEditable(int editable) { nameEditable_ = editable; }
  void HideNullAndDefault() { hideNullDefault_ = 1; }
  void HideClusterColumn() { hideCluster_ = 1; }
  void DisallowLongTypes() { noLongTypes_ = 1; }

  // The datatype text the column gets.
  CString GetDatatype() const;
  void GetClusterColumn(CString& name, int& index) const;
  void OnApply();
  void ShowSizeControls();
  void ResetFields();

  const CString& GetColumnName() const { return name_; }
  int GetDatatypeIndex() const { return typeIndex_; }
  const CString& GetSize() const { return size_; }
  const CString& GetPrecision() const { return precision_; }

 private:
  void OnDatatypeChanged();

  CString name_;
  int typeIndex_ = 0;
  CString size_, precision_, default_;
  int notNull_ = 0;
  int clusterChoice_ = -1;
  CStringArray types_;
  CStringArray clusterColumns_;
  int nameEditable_ = 1, hideNullDefault_ = 0, clusterEnabled_ = 1, hideCluster_ = 0, noLongTypes_ = 0;
  int addMode_;
  QvoPropertyPage* owner_;
  int ownerKind_;
  int filling_ = 0;
};
