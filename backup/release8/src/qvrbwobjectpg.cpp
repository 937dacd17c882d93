/*
 * Lets the user pick the backup kind, which decides the page that Next opens and whether Finish is
 * allowed. The kind is an index from 0 to 3 shared by the radio buttons, the heading bitmaps and
 * the table of next pages. OnKind stores it in the object, then refreshes the buttons and the
 * bitmap; OnSetActive does the same refresh, because names and channels may have changed on other
 * pages.
 */
#include "qvrbwobjectpg.h"

#include "qvrbkwiz.h"
#include "qvrscriptconfirmdlg.h"

namespace {
// The position in this array is the backup kind, and kBitmaps and kNext follow the same order; a
// new kind needs an entry in all three.
const int kRadios[] = {7300, 7301, 7302, 7303};
const char* const kBitmaps[] = {"dbdbsel.bmp", "dbtssel.bmp", "dbdfsel.bmp", "dbalsel.bmp"};
const int kHeading = 7390;

UINT ObjectPageId(QvrObject* o) {
  auto* w = dynamic_cast<QvrBackupWizard*>(o);
  return w ? w->GetObjectPageId() : o->GetBackupObjectPageTemplate();
}
}  // namespace

QvrBwObjectPg::QvrBwObjectPg(QvrObject* object) : QvrR8Page(object, ObjectPageId(object), 14014, kHeading) {}

QvrBwObjectPg::~QvrBwObjectPg() = default;

BOOL QvrBwObjectPg::OnInitDialog() {
  QvrR8Page::OnInitDialog();
  const BOOL shown = ShowWizardFinishButton(this);
  EnableSheetButton(QVR_IDC_BACK, FALSE);
  EnableSheetButton(QVR_IDC_NEXT, TRUE);
  if (Obj()->IsChannelListEmpty()) EnableSheetButton(QVR_IDC_FINISH, FALSE);
  // Without archived logs only the whole database can be chosen, so kind 0 also replaces whatever
  // a reopened job had saved.
  if (!Obj()->IsArchiveLogModeOn()) {
    for (int i = 1; i < 4; ++i) GetDlgItem(kRadios[i])->EnableWindow(FALSE);
    CheckRadioButton(7300, 7303, 7300);
    Obj()->SetBackupKind(0);
  } else if (Obj()->IsReopened()) {
    const int kind = Obj()->GetBackupKind();
    if (kind >= 0 && kind < 4) CheckRadioButton(7300, 7303, kRadios[kind]);
  } else {
    CheckRadioButton(7300, 7303, 7300);
    Obj()->SetBackupKind(0);
  }
  for (int i = 0; i < 4; ++i) plat::ui::OnNotify(this, UINT(kRadios[i]), BN_CLICKED, [this, i] { OnKind(i); });
  return shown;
}

void QvrBwObjectPg::OnKind(int kind) {
  Obj()->SetBackupKind(kind);
  // Kind 3 with mode 2 would give Commit neither a main nor a log backup, so the mode moves to all
  // logs.
  if (kind == 3 && Obj()->GetArchiveLogMode() == 2) Obj()->SetArchiveLogMode(0);
  UpdateFinishState();
  LoadKindBitmap();
}

void QvrBwObjectPg::UpdateFinishState() {
  const int kind = Obj()->GetBackupKind();
  CStringList names;
  if (kind == 1) Obj()->GetTablespaces(names);
  if (kind == 2) Obj()->GetDatafiles(names);
  // Tablespace and datafile backups need at least one chosen name before Finish. Kind 1 with no
  // tablespaces keeps it disabled, while kind 0 needs no names; an empty channel list disables it
  // in every case.
  BOOL finish = kind == 0 || kind == 3 || ((kind == 1 || kind == 2) && !names.IsEmpty());
  if (Obj()->IsChannelListEmpty()) finish = FALSE;
  EnableSheetButton(QVR_IDC_FINISH, finish);
  EnableSheetButton(QVR_IDC_BACK, FALSE);
  EnableSheetButton(QVR_IDC_NEXT, TRUE);
}

void QvrBwObjectPg::LoadKindBitmap() {
  const int kind = Obj()->GetBackupKind();
  if (kind >= 0 && kind < 4) LoadHeading(kBitmaps[kind]);
}

BOOL QvrBwObjectPg::OnSetActive() {
  const BOOL r = QvrR8Page::OnSetActive();
  UpdateFinishState();
  LoadKindBitmap();
  PaintHeading();
  return r;
}

BOOL QvrBwObjectPg::OnKillActive() {
  // The test for chosen names belongs to this page alone; when it is left, Finish depends just on
  // there being a channel.
  EnableSheetButton(QVR_IDC_FINISH, !Obj()->IsChannelListEmpty());
  return QvrR8Page::OnKillActive();
}

LRESULT QvrBwObjectPg::OnWizardNext() {
  static const UINT kNext[] = {7294, 7387, 7293, 7294};
  const int kind = Obj()->GetBackupKind();
  // Without archive-log mode the log page is skipped and Next goes straight to the channels.
  // Otherwise kinds 1 and 2 visit their name lists first, and kinds 0 and 3 go to the archived
  // logs.
  const UINT next = !Obj()->IsArchiveLogModeOn() ? 7298 : kind >= 0 && kind < 4 ? kNext[kind] : 7298;
  return GoNext(ObjectPageId(Obj()), next);
}

BOOL QvrBwObjectPg::OnWizardFinish() { return CommitObject(); }
