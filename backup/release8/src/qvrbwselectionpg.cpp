/*
 * Moves names between an available and a chosen list and records each move in the object. The base
 * page does the list and button work, and the tablespace and datafile pages supply the names and
 * the calls that store them. Names are stored as they move, so leaving the page has nothing to
 * save for a backup; for a matching restore scope it also rebuilds the datafile marks. Next and
 * Finish require at least one chosen name.
 */
#include "qvrbwselectionpg.h"

#include "plat/admin/qmrtrace.h"
#include "qvrmessages.h"
#include "qvrnamelists.h"

#ifndef LBN_SELCANCEL
#define LBN_SELCANCEL 3
#endif

namespace {
enum : int { kIncludeControlfile = 7099, kRemove = 7081, kAdd = 7121 };
}

QvrBwSelectionPg::QvrBwSelectionPg(QvrObject* object, UINT templateId, UINT heading, int headingItem,
                                   const Items& items)
    : QvrR8Page(object, templateId, heading, headingItem), items_(items) {}

QvrBwSelectionPg::~QvrBwSelectionPg() = default;

BOOL QvrBwSelectionPg::OnInitDialog() {
  QvrR8Page::OnInitDialog();
  remove_.SubclassDlgItem(kRemove, this);
  // A missing bitmap is reported with the page's own source name, and the setup goes on.
  if (!remove_.LoadBitmaps(7404, 7402, 7403, 7405)) QmrAssertFailedLine(items_.source, __LINE__);
  remove_.SizeToContent();
  add_.SubclassDlgItem(kAdd, this);
  if (!add_.LoadBitmaps(7408, 7406, 7407, 7409)) QmrAssertFailedLine(items_.source, __LINE__);
  add_.SizeToContent();
  plat::ui::OnNotify(this, kIncludeControlfile, BN_CLICKED,
                     [this] { Obj()->SetIncludeControlfile(IsDlgButtonChecked(kIncludeControlfile) ? 1 : 0); });
  // Selecting in one list clears the selection in the other, so the enabled button matches the
  // list that holds the current name. Both lists need this pair of handlers.
  plat::ui::OnNotify(this, UINT(items_.selected), LBN_SELCHANGE, [this] {
    GetDlgItem(kRemove)->EnableWindow(TRUE);
    Available()->SetCurSel(-1);
    GetDlgItem(kAdd)->EnableWindow(FALSE);
  });
  plat::ui::OnNotify(this, UINT(items_.available), LBN_SELCHANGE, [this] {
    GetDlgItem(kAdd)->EnableWindow(TRUE);
    Selected()->SetCurSel(-1);
    GetDlgItem(kRemove)->EnableWindow(FALSE);
  });
  plat::ui::OnNotify(this, UINT(items_.selected), LBN_SELCANCEL, [this] { GetDlgItem(kRemove)->EnableWindow(FALSE); });
  plat::ui::OnNotify(this, UINT(items_.available), LBN_SELCANCEL, [this] { GetDlgItem(kAdd)->EnableWindow(FALSE); });
  plat::ui::OnNotify(this, kAdd, BN_CLICKED, [this] { AddSelected(); });
  plat::ui::OnNotify(this, UINT(items_.available), LBN_DBLCLK, [this] { AddSelected(); });
  plat::ui::OnNotify(this, kRemove, BN_CLICKED, [this] { RemoveSelected(); });
  plat::ui::OnNotify(this, UINT(items_.selected), LBN_DBLCLK, [this] { RemoveSelected(); });

  EnableSheetButton(QVR_IDC_NEXT, TRUE);
  EnableSheetButton(QVR_IDC_BACK, TRUE);
  GetDlgItem(kAdd)->EnableWindow(FALSE);
  GetDlgItem(kRemove)->EnableWindow(FALSE);
  CStringList available, selected;
  GetAvailableNames(available);
  GetSelectedNames(selected);
  // With nothing available the setup ends here, and both buttons stay disabled.
  if (available.IsEmpty()) return TRUE;
  const BOOL reopened = Obj()->IsReopened();
  CListBox* list = Available();
  list->ResetContent();
  for (POSITION p = available.GetHeadPosition(); p;) {
    const CString name = available.GetNext(p);
    // A reopened job's chosen names go into the other list below, so they are left out here;
    // otherwise a name would appear on both sides.
    if (reopened && selected.Find(name)) continue;
    list->AddString(name);
  }
  if (list->GetCount() > 0) GetDlgItem(kAdd)->EnableWindow(TRUE);
  list->SetCurSel(0);
  if (reopened) {
    CListBox* chosen = Selected();
    chosen->ResetContent();
    for (POSITION p = selected.GetHeadPosition(); p;) chosen->AddString(selected.GetNext(p));
    GetDlgItem(kRemove)->EnableWindow(TRUE);
    CheckDlgButton(kIncludeControlfile, Obj()->GetIncludeControlfile() ? BST_CHECKED : BST_UNCHECKED);
  }
  return TRUE;
}

void QvrBwSelectionPg::AddSelected() {
  CString name;
  // The helper moves the current name and hands it back through name. When it returns false the
  // object must stay untouched, or it would no longer match the lists.
  if (!QvrAddCurrentName(Available(), Selected(), name)) return;
  AddName(name);
  GetDlgItem(kAdd)->EnableWindow(FALSE);
  GetDlgItem(kRemove)->EnableWindow(TRUE);
}

void QvrBwSelectionPg::RemoveSelected() {
  CString name;
  if (!QvrRemoveCurrentName(Selected(), Available(), name)) return;
  RemoveName(name);
  GetDlgItem(kRemove)->EnableWindow(FALSE);
  GetDlgItem(kAdd)->EnableWindow(TRUE);
}

BOOL QvrBwSelectionPg::Validate() {
  // Counts the entries in the chosen list box, not the names in the object.
  if (Selected()->GetCount() > 0) return TRUE;
  AppMessageBox(GetAppMessage(items_.emptyMessage), MB_OK, 0);
  return FALSE;
}

BOOL QvrBwSelectionPg::OnSetActive() {
  EnableSheetButton(QVR_IDC_BACK, TRUE);
  EnableSheetButton(QVR_IDC_NEXT, TRUE);
  LoadHeading(items_.bitmap);
  return QvrR8Page::OnSetActive();
}

BOOL QvrBwSelectionPg::OnKillActive() {
  if (Obj()->GetRestoreScope() == items_.restoreScope) {
    // Marks are cleared and rebuilt on each exit, so a name removed since the last visit does not
    // leave its datafiles marked. The scope test keeps the tablespace page (1) and the datafile
    // page (2) from wiping each other's marks.
    Obj()->ClearDatafileSelection();
    CStringList selected;
    GetSelectedNames(selected);
    if (!selected.IsEmpty()) MarkDatafiles(selected);
  }
  return QvrR8Page::OnKillActive();
}

LRESULT QvrBwSelectionPg::OnWizardBack() { return GoBack(); }

LRESULT QvrBwSelectionPg::OnWizardNext() {
  if (!Validate()) return -1;
  // The backup wizard sets sheet mode 1 in its Init and continues to the archived-log page; with
  // sheet mode 0 the next page is 7319.
  return GoNext(GetTemplateId(), Obj()->GetSheetMode() ? 7294 : 7319);
}

BOOL QvrBwSelectionPg::OnWizardFinish() {
  if (!Validate()) return FALSE;
  return CommitObject();
}

namespace {
UINT TablespaceHeading = 14017, DatafileHeading = 14023;
}

QvrBwTablespacePg::QvrBwTablespacePg(QvrObject* object)
    : QvrBwSelectionPg(object, object->GetTablespacePageId(), TablespaceHeading, 7324,
                       {7302, 7303, 14018, 1, "tbsel.bmp", "qvrbwts"}) {}

void QvrBwTablespacePg::GetAvailableNames(CStringList& list) { Obj()->QueryTablespaces(list); }

void QvrBwTablespacePg::MarkDatafiles(const CStringList& selected) {
  // One tablespace name can mark several datafiles, so the object looks them up; the datafile page
  // marks its names directly.
  for (POSITION p = selected.GetHeadPosition(); p;) Obj()->SelectDatafilesOfTablespace(selected.GetNext(p));
}

QvrBwDatafilePg::QvrBwDatafilePg(QvrObject* object)
    : QvrBwSelectionPg(object, object->GetDatafilePageId(), DatafileHeading, 7325,
                       {7309, 7310, 14022, 2, "dfsel.bmp", "qvrbwdf"}) {}

void QvrBwDatafilePg::MarkDatafiles(const CStringList& selected) {
  for (POSITION p = selected.GetHeadPosition(); p;) Obj()->SelectDatafile(selected.GetNext(p));
}
