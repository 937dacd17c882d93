/*
 * Lets the user edit the restore choices kept in the page's object: new datafile names, the backup
 * tag and the switch flag. The rename page loads the selected entries into a grid and writes the
 * names back when it is left. The general page instead writes through its control notifications as
 * soon as a choice is made. InWizard separates the two settings of the rename page, as it decides
 * when the grid is filled and whether Finish commits.
 */
#include "qvrrestorepages.h"

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxnmsgdlg.h"
#include "plat/ole/coledispatchexception.h"
#include "plat/sql/cowubses.h"
#include "plat/ui/cframewnd.h"
#include "plat/ui/controls.h"
#include "qvrmessages.h"

namespace {

const char* const kSource = "qvr_resr";
enum : int { kGrid = 7436, kRenameHeading = 7377 };
enum : int { kMostRecent = 7374, kByTag = 7375, kTag = 7117, kSwitchAfter = 7126 };

}  // namespace

// The rename page

QvrRestoreRenamePg::QvrRestoreRenamePg(QvrObject* object)
    : QvrR8Page(object, object->GetRenamePageId(), 14029, kRenameHeading), names_(kSource), grid_(names_.Sheet()) {}

QvrRestoreRenamePg::~QvrRestoreRenamePg() = default;

BOOL QvrRestoreRenamePg::OnInitDialog() {
  const BOOL r = QvrR8Page::OnInitDialog();
  SetUpGrid();
  // In a wizard the filling is left to OnSetActive, which repeats it on each visit.
  if (!InWizard()) FillGrid();
  return r;
}

void QvrRestoreRenamePg::SetUpGrid() {
  names_.SetUp(this, kGrid, [](CMmtx& grid) {
    grid.SetColumnHeading(0, Msg(14030));
    grid.SetColumnHeading(1, Msg(14031));
  });
}

void QvrRestoreRenamePg::FillGrid() {
  CStringList pairs;
  if (grid_.IsAttached()) Obj()->GetSelectedDatafileRenames(pairs);
  names_.FillRenames(pairs);
}

void QvrRestoreRenamePg::StoreNewNames() {
  // Without an attached grid there are no rows to read, and the names in the object stay as they
  // are.
  if (!grid_.IsAttached()) return;
  const long rows = grid_.GetRowCount();
  for (long row = 0; row < rows; ++row) {
    const CString newName = grid_.GetCellText(1, row);
    const CString datafile = grid_.GetCellText(0, row);
    Obj()->SetDatafileNewName(datafile, newName);
  }
}

void QvrRestoreRenamePg::OnColumnResized(long column, short width) { names_.OnColumnResized(column, width); }

void QvrRestoreRenamePg::OnScrollBarShown(BOOL shown) { names_.OnScrollBarShown(shown); }

BOOL QvrRestoreRenamePg::OnSetActive() {
  if (InWizard()) {
    // The rows are rebuilt from the object, so they follow its current datafile selection. Names
    // typed on an earlier visit come back because OnKillActive stored them in the object.
    grid_.RemoveAllRows();
    FillGrid();
    EnableSheetButton(QVR_IDC_BACK, TRUE);
    EnableSheetButton(QVR_IDC_NEXT, TRUE);
    LoadHeading("setname.bmp");
  }
  return QvrR8Page::OnSetActive();
}

BOOL QvrRestoreRenamePg::OnKillActive() {
  StoreNewNames();
  return QvrR8Page::OnKillActive();
}

LRESULT QvrRestoreRenamePg::OnWizardBack() { return GoBack(); }

LRESULT QvrRestoreRenamePg::OnWizardNext() {
  StoreNewNames();
  UINT next = 7303;
  // Page 7317 comes next only when archive log mode is on and the scope is 0; otherwise it is
  // 7303.
  if (Obj()->IsArchiveLogModeOn() && Obj()->GetRestoreScope() == 0) next = 7317;
  return GoNext(Obj()->GetRenamePageId(), next);
}

BOOL QvrRestoreRenamePg::OnWizardFinish() {
  // Outside a wizard this page neither stores nor commits on Finish.
  if (!InWizard()) return TRUE;
  StoreNewNames();
  return CommitObject();
}

// The general page

QvrRestoreGeneralPg::QvrRestoreGeneralPg(QvrObject* object) : QvrR8Page(object, 7314, 0, 0) {}

QvrRestoreGeneralPg::~QvrRestoreGeneralPg() = default;

BOOL QvrRestoreGeneralPg::OnInitDialog() {
  const BOOL r = QvrR8Page::OnInitDialog();
  FillTags();
  // The page opens on the most recent backups, so the tag list starts disabled to match.
  CheckRadioButton(kMostRecent, kByTag, kMostRecent);
  GetDlgItem(kTag)->EnableWindow(FALSE);
  CheckDlgButton(kSwitchAfter, Obj()->GetSwitchAfterRestore() ? BST_CHECKED : BST_UNCHECKED);
  // A tag chosen earlier stays in the object while the most recent backups are chosen.
  plat::ui::OnNotify(this, kMostRecent, BN_CLICKED, [this] { GetDlgItem(kTag)->EnableWindow(FALSE); });
  plat::ui::OnNotify(this, kByTag, BN_CLICKED, [this] { GetDlgItem(kTag)->EnableWindow(TRUE); });
  plat::ui::OnNotify(this, kTag, CBN_SELCHANGE, [this] {
    auto* box = static_cast<CComboBox*>(GetDlgItem(kTag));
    const int at = box->GetCurSel();
    // GetCurSel gives -1 when nothing is selected, which is no valid index for GetLBText.
    if (at < 0) return;
    CString tag;
    box->GetLBText(at, tag);
    Obj()->SetTag(tag);
  });
  plat::ui::OnNotify(this, kSwitchAfter, BN_CLICKED,
                     [this] { Obj()->SetSwitchAfterRestore(IsDlgButtonChecked(kSwitchAfter) ? 1 : 0); });
  return r;
}

void QvrRestoreGeneralPg::FillTags() {
  auto* box = static_cast<CComboBox*>(GetDlgItem(kTag));
  box->ResetContent();
  CoWubSes* session = Obj()->GetSession();
  if (!session) return;
  // Both queries add to the same list. A failure in one is shown and the loop goes on, so tags
  // from the other can still be offered.
  for (const char* action : {"GetBackupSetTag-nameV$", "GetImageCopyTag-nameV$"}) {
    QveParamSet params;
    params.AddItem("%");
    QveDataSet* rows = nullptr;
    try {
      session->DoDataSQLAction(action, &rows, &params, nullptr);
      for (int i = 0; rows && i < rows->NumRows(); ++i) box->AddString(rows->GetItem(i, 0).c_str());
    } catch (const COleDispatchException& e) {
      QvxnMsgDlg(e.m_strDescription.c_str()).DoModal();
    }
    // Placed after the catch so that the rows are freed whether or not the query threw.
    delete rows;
  }
}

BOOL QvrRestoreGeneralPg::OnKillActive() {
  // The object's tag is tested rather than the list's text, since the selection handler has
  // already stored it there.
  if (Obj()->GetTag().IsEmpty() && IsDlgButtonChecked(kByTag)) {
    AppMessageBox(GetAppMessage(14158), MB_OK, 0, 14158);
    return FALSE;
  }
  return QvrR8Page::OnKillActive();
}
