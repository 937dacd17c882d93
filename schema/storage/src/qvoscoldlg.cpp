/*
 * Runs the dialog that adds columns to a cluster or table, or edits one that is selected in the
 * owner's list. Control notifications reach OnCommand, which copies the input into members;
 * OnApply checks those members and only then writes them to a QvosColumn. Adding leaves the dialog
 * open with cleared fields for the next column, while a successful edit closes it. SetDatatype and
 * GetDatatype convert between datatype text and the separate type, size and precision values.
 * While filling_ is above zero, OnCommand ignores notifications caused by the dialog's own
 * updates.
 */
#include "qvos/qvoscoldlg.h"

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvopropertypage.h"
#include "plat/admin/qvxclistwidget.h"
#include "plat/ui/controls.h"
#include "plat/ui/messagebox.h"
#include "qvos/qvosclpg.h"
#include "qvos/qvoscluster.h"
#include "qvos/qvoscolumn.h"
#include "qvos/qvostable.h"

namespace {

// The same number QvosCluster passes to its base constructor. OnApply uses it to decide how to
// reach the owner.
constexpr int kKindCluster = 37;
constexpr int kKindTable = 39;
constexpr const char* kTypes[] = {"CHAR", "VARCHAR2", "LONG", "NUMBER", "RAW", "LONG RAW", "DATE", "ROWID", "MLSLABEL"};
// These are positions in kTypes, and also in types_ and the combo box, which are filled in that
// order. Reordering the names without changing the enum would attach sizes to the wrong types. The
// last three types take no size and need no constant.
enum { kChar = 0, kVarchar2 = 1, kLong = 2, kNumber = 3, kRaw = 4, kLongRaw = 5 };

CString Msg(UINT number) {
  QvxnString m;
  m.LoadMessage(number, "QVS", 0);
  return m;
}

void Tell(UINT number) {
  plat::ui::MessageBoxRequest box;
  box.text = Msg(number).str();
  box.style = MB_OK;
  box.messageNumber = number;
  plat::ui::ShowMessageBox(box);
}

void Show(CWnd* w, UINT id, BOOL on) { w->GetDlgItem(int(id))->ShowWindow(on ? SW_SHOW : SW_HIDE); }
CComboBox* Combo(CWnd* w, UINT id) { return static_cast<CComboBox*>(w->GetDlgItem(int(id))); }

CString Upper(const CString& s) {
  QvxnString u(s);
  u.MakeUpper();
  return u;
}

// A whole number without a sign: a signed figure would make the datatype
// text one the column cannot write as a built-in type.
bool IsFigure(const CString& text) {
  int number = 0;
  return QvxnString::ConvertToInteger(text, number) && text.str().find_first_of("+-") == std::string::npos;
}

}  // namespace

QvosColumnDlg::QvosColumnDlg(CWnd* parent, QvoPropertyPage* owner, int ownerKind, int addMode)
    : CDialog(IDD_COLUMN, parent), addMode_(addMode), owner_(owner), ownerKind_(ownerKind) {
  for (const char* t : kTypes) types_.Add(t);
  // Entry 0 stands for no cluster column. Real columns follow it, so their position in this list
  // is one higher than their index.
  clusterColumns_.Add(Msg(3500));
  if (clusterColumns_.GetSize() == 1) clusterChoice_ = 0;
}

QvosColumnDlg::~QvosColumnDlg() = default;

// Splits text such as NUMBER(10,2): the brackets are at 6 and 11 and the comma at 9, giving size
// 10 and precision 2. precision_ therefore holds the figure after the comma. A size or precision
// that is absent from the text leaves the earlier value in place.
void QvosColumnDlg::SetDatatype(const CString& datatype) {
  const std::string text = datatype.str();
  const auto open = text.find('('), comma = text.find(','), close = text.find(')');
  const std::string name = open == std::string::npos ? text : text.substr(0, open);
  // Stays -1 for a name not in the list, in which case GetDatatype returns an empty string.
  typeIndex_ = -1;
  for (int i = 0; i < types_.GetSize(); ++i)
    if (types_.GetAt(i).str() == name) {
      typeIndex_ = i;
      break;
    }
  // Takes the text strictly between two positions. Adjacent or reversed positions give an empty
  // string instead of a wrapped length.
  const auto between = [&](size_t from, size_t to) {
    return to > from ? CString(text.substr(from + 1, to - from - 1).c_str()) : CString();
  };
  switch (typeIndex_) {
    case kChar:
    case kVarchar2:
    case kRaw:
      if (open != std::string::npos && close != std::string::npos) size_ = between(open, close);
      break;
    case kNumber:
      if (open == std::string::npos) break;
      if (comma != std::string::npos) {
        size_ = between(open, comma);
        if (close != std::string::npos) precision_ = between(comma, close);
      } else if (close != std::string::npos) {
        size_ = between(open, close);
      }
      break;
    default:
      break;
  }
}

CString QvosColumnDlg::GetDatatype() const {
  if (typeIndex_ < 0 || typeIndex_ >= types_.GetSize()) return CString();
  std::string out = types_.GetAt(typeIndex_).str();
  switch (typeIndex_) {
    case kChar:
      // CHAR is valid without a length, so the brackets are left out when there is none.
      if (!size_.IsEmpty()) out += "(" + size_.str() + ")";
      break;
    case kVarchar2:
    case kRaw:
      out += "(" + size_.str() + ")";
      break;
    case kNumber:
      // The second figure is written only together with a first: 8 and 2 give NUMBER(8,2), while a
      // precision on its own gives plain NUMBER.
      if (!size_.IsEmpty()) {
        out += "(" + size_.str();
        if (!precision_.IsEmpty()) out += "," + precision_.str();
        out += ")";
      }
      break;
    default:
      break;
  }
  return CString(out.c_str());
}

// Converts the list choice to a column index by removing the leading entry: choice 3 gives index
// 2. Choices 0 and -1, or one past the end, give an empty name and -1.
void QvosColumnDlg::GetClusterColumn(CString& name, int& index) const {
  if (clusterChoice_ != 0 && clusterChoice_ != -1 && clusterChoice_ < clusterColumns_.GetSize()) {
    name = clusterColumns_.GetAt(clusterChoice_);
    index = clusterChoice_ - 1;
  } else {
    name = CString();
    index = -1;
  }
}

void QvosColumnDlg::ShowSizeControls() {
  const bool sized = typeIndex_ == kChar || typeIndex_ == kVarchar2 || typeIndex_ == kRaw;
  const bool number = typeIndex_ == kNumber;
  // Setting an edit control's text sends EN_CHANGE, which OnCommand would otherwise take for
  // typing. A counter rather than a flag lets guarded sections nest.
  ++filling_;
  Show(this, IDC_CD_SIZE_LABEL, sized || number);
  Show(this, IDC_CD_SIZE, sized || number);
  Show(this, IDC_CD_PRECISION_LABEL, number);
  Show(this, IDC_CD_PRECISION, number);
  if (sized || number) SetDlgItemText(IDC_CD_SIZE, size_);
  if (number) SetDlgItemText(IDC_CD_PRECISION, precision_);
  --filling_;
}

// Also called by OnApply to redraw the dialog after a column is added, which is why the combo
// boxes are emptied before they are filled.
BOOL QvosColumnDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  ++filling_;
  static_cast<CEdit*>(GetDlgItem(IDC_CD_NAME))->SetLimitText(30);
  static_cast<CEdit*>(GetDlgItem(IDC_CD_SIZE))->SetLimitText(38);
  static_cast<CEdit*>(GetDlgItem(IDC_CD_PRECISION))->SetLimitText(38);
  SetDlgItemText(IDC_CD_NAME, name_);
  GetDlgItem(IDC_CD_NAME)->EnableWindow(nameEditable_);
  CComboBox* types = Combo(this, IDC_CD_DATATYPE);
  types->ResetContent();
  for (int i = 0; i < types_.GetSize(); ++i) types->AddString(types_.GetAt(i));
  if (typeIndex_ != -1) {
    types->SetCurSel(typeIndex_);
    --filling_;
    ShowSizeControls();
    ++filling_;
  } else {
    types->SetCurSel(0);
  }
  GotoDlgCtrl(GetDlgItem(nameEditable_ ? IDC_CD_NAME : IDC_CD_DATATYPE));
  // Hiding these controls does not clear their members; OnApply still writes default_ and notNull_
  // to the column.
  if (hideNullDefault_) {
    for (UINT id : {IDC_CD_VALUES_FRAME, IDC_CD_DEFAULT_LABEL, IDC_CD_DEFAULT, IDC_CD_NOTNULL}) Show(this, id, FALSE);
  } else {
    SetDlgItemText(IDC_CD_DEFAULT, default_);
    CheckDlgButton(IDC_CD_NOTNULL, notNull_ == 1 ? BST_CHECKED : BST_UNCHECKED);
  }
  if (hideCluster_) {
    Show(this, IDC_CD_CLUSTER_LABEL, FALSE);
    Show(this, IDC_CD_CLUSTER, FALSE);
  } else {
    CComboBox* cluster = Combo(this, IDC_CD_CLUSTER);
    cluster->ResetContent();
    for (int i = 0; i < clusterColumns_.GetSize(); ++i) cluster->AddString(clusterColumns_.GetAt(i));
    // -1 means nothing has been chosen yet and is shown as the leading entry.
    cluster->SetCurSel(clusterChoice_ == -1 ? 0 : clusterChoice_);
    GetDlgItem(IDC_CD_CLUSTER_LABEL)->EnableWindow(clusterEnabled_);
    cluster->EnableWindow(clusterEnabled_);
  }
  SetDlgItemText(IDC_CD_APPLY, Msg(addMode_ ? 3516 : 3517));
  SetDlgItemText(IDC_CD_CLOSE, Msg(addMode_ ? 3518 : 3519));
  --filling_;
  // FALSE tells the framework that the focus has already been set, so it keeps the control chosen
  // above.
  return FALSE;
}

void QvosColumnDlg::OnDatatypeChanged() {
  const int at = Combo(this, IDC_CD_DATATYPE)->GetCurSel();
  if (noLongTypes_ && (at == kLong || at == kLongRaw)) {
    Tell(1003);
    ++filling_;
    // typeIndex_ has not been updated yet, so it still holds the previous type and can restore the
    // selection.
    Combo(this, IDC_CD_DATATYPE)->SetCurSel(typeIndex_);
    --filling_;
    return;
  }
  typeIndex_ = at;
  ShowSizeControls();
}

// The type goes back to 0 rather than -1, so it matches the first entry the combo box shows when
// the dialog is redrawn.
void QvosColumnDlg::ResetFields() {
  name_ = size_ = precision_ = default_ = CString();
  typeIndex_ = 0;
  notNull_ = 0;
  clusterChoice_ = -1;
}

// All checks come before a column is created or changed, so a refused entry leaves the owner as it
// was and the dialog open.
void QvosColumnDlg::OnApply() {
  QvosCluster* cluster = nullptr;
  QvosTable* table = nullptr;
  QvxcListWidget* list = nullptr;
  // A cluster is reached through its general page, which also supplies the column list. A table
  // comes from the owner's object, and list stays null.
  if (ownerKind_ == kKindCluster) {
    auto* page = dynamic_cast<QvosCLGeneralPage*>(owner_);
    if (page) {
      cluster = page->GetCluster();
      list = &page->GetColumnList();
    }
  } else if (ownerKind_ == kKindTable && owner_) {
    table = dynamic_cast<QvosTable*>(owner_->GetQvoObject());
  }
  if (!cluster && !table) {
    QmrAssertFailedLine("qvoscoldlg", __LINE__);
    return;
  }
  QvosColumn* edited = nullptr;
  int row = -1;
  CString previous;
  if (!addMode_) {
    // Editing needs exactly one selected row, because that row's item supplies the column to
    // change.
    if (!list || list->GetSelectedRows(1, &row) != 1) {
      QmrAssertFailedLine("qvoscoldlg", __LINE__);
      return;
    }
    auto* item = dynamic_cast<QvosColumnRowItem*>(list->GetRowInfo(row));
    edited = item ? item->GetColumn() : nullptr;
    if (!edited) return;
    previous = edited->GetColumnName();
  }
  // An edit that keeps the name skips these checks; otherwise the column would be found as a
  // duplicate of itself.
  if (addMode_ || name_ != previous) {
    if (name_.IsEmpty() || !QvxnString::IsValidTamberID(name_)) {
      Tell(4010);
      return;
    }
    // Names are compared in upper case, so Id is refused when ID already exists.
    const CString typed = Upper(name_);
    if (cluster) {
      for (POSITION pos = cluster->GetFirstColumnPos(); pos;)
        if (Upper(cluster->GetNextColumn(pos)->GetColumnName()) == typed) {
          Tell(4011);
          return;
        }
    } else {
      for (POSITION pos = table->GetFirstColumnPos(); pos;)
        if (Upper(table->GetNextColumn(pos)->GetColumnName()) == typed) {
          Tell(4011);
          return;
        }
    }
  }
  if (!size_.IsEmpty() && !IsFigure(size_)) {
    Tell(3450);
    return;
  }
  if (!precision_.IsEmpty() && !IsFigure(precision_)) {
    Tell(3451);
    return;
  }
  QvosColumn* column = edited;
  if (addMode_) {
    column = new QvosColumn;
    // Marks the name as typed by the user, which affects how ColumnsClause quotes it for a
    // cluster.
    column->SetNew(1);
  }
  CString clusterName;
  int clusterIndex = -1;
  GetClusterColumn(clusterName, clusterIndex);
  column->SetColumnName(name_);
  column->SetDatatype(GetDatatype());
  column->SetDefaultValue(default_);
  column->SetNotNull(notNull_);
  column->SetClusterColumnName(clusterName);
  column->SetClusterColumnIdx(clusterIndex);
  if (addMode_) {
    if (cluster) {
      // The owner takes over the column here; the list row created below only points to the same
      // object.
      cluster->AddColumn(column);
    } else {
      table->AddColumn(column);
    }
    if (list) {
      auto* item = new QvosColumnRowItem;
      item->SetColumn(column);
      const int at = list->InsertRow(-1, item);
      // The owner's list holds one selected row at most.
      if (at != -1) {
        list->SelectAll(FALSE);
        list->SetSelected(at);
      }
    }
    ResetFields();
    OnInitDialog();
    return;
  }
  if (cluster) {
    // The column was changed in place through its pointer, so the owner has to be told.
    cluster->ColumnChanged();
  } else {
    table->ColumnChanged();
  }
  list->InvalidateRow(row);
  list->SetSelected(row);
  EndDialog(IDOK);
}

BOOL QvosColumnDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (filling_) return CDialog::OnCommand(wParam, lParam);
  CString text;
  if (code == EN_CHANGE && (id == IDC_CD_NAME || id == IDC_CD_SIZE || id == IDC_CD_PRECISION || id == IDC_CD_DEFAULT)) {
    GetDlgItemText(int(id), text);
    if (id == IDC_CD_NAME) name_ = text;
    // Size text is taken only for types that have a size, so the value is not altered while
    // another type is selected.
    if (id == IDC_CD_SIZE &&
        (typeIndex_ == kChar || typeIndex_ == kVarchar2 || typeIndex_ == kNumber || typeIndex_ == kRaw))
      size_ = text;
    if (id == IDC_CD_PRECISION) precision_ = text;
    if (id == IDC_CD_DEFAULT) default_ = text;
  } else if (code == CBN_SELCHANGE && id == IDC_CD_DATATYPE) {
    OnDatatypeChanged();
  } else if (code == BN_CLICKED && id == IDC_CD_NOTNULL) {
    // The member is toggled rather than read from the check box, so it relies on OnInitDialog
    // having set both to the same state.
    notNull_ = notNull_ ? 0 : 1;
  } else if (code == CBN_SELCHANGE && id == IDC_CD_CLUSTER) {
    clusterChoice_ = Combo(this, IDC_CD_CLUSTER)->GetCurSel();
  } else if (code == BN_CLICKED && id == IDC_CD_APPLY) {
    OnApply();
  } else if (code == BN_CLICKED && id == IDC_CD_CLOSE) {
    EndDialog(IDCANCEL);
  } else {
    return CDialog::OnCommand(wParam, lParam);
  }
  return TRUE;
}
