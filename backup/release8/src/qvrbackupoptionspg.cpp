/*
 * Collects the tag, the incremental level and two switches for a backup, storing each in the
 * object as soon as its control changes. InitializeDialog adapts the controls to the session, the
 * wizard and the object type, and FillTagList offers tags already known to the database.
 * OnSetActive adjusts the level controls again at each visit, because they also depend on the
 * backup kind.
 */
#include "qvrbackupoptionspg.h"

#include <memory>

#include "plat/admin/qvxnmsgdlg.h"
#include "plat/ole/coledispatchexception.h"
#include "plat/sql/cowubses.h"
#include "qvrdoc.h"

namespace {
enum : int {
  kTag = 7117,
  kLevel = 7174,
  kLevelSpin = 7093,
  kIncludeControlfile = 7099,
  kDeleteInput = 7108,
  kLevelLabel = 7279,
  kLevelNote = 7369,
  kHeading = 7338,
};
const QvoType kDatabase = 16387, kTablespace = 18;
}  // namespace

// Tag and level start from the object, so the first data exchange shows its values instead of
// blanks.
QvrBackupOptionsPg::QvrBackupOptionsPg(QvrObject* object)
    : QvrR8Page(object, object->GetOptionsPageId(), 14063, kHeading),
      tag_(object->GetTag()),
      level_(object->GetIncrementalLevel()) {}

QvrBackupOptionsPg::~QvrBackupOptionsPg() = default;

void QvrBackupOptionsPg::DoDataExchange(CDataExchange* dx) {
  QvrR8Page::DoDataExchange(dx);
  DDX_Control(dx, kLevelSpin, levelSpin_);
  DDX_CBString(dx, kTag, tag_);
  DDV_MaxChars(dx, tag_, 32);
  DDX_Check(dx, kIncludeControlfile, includeControlfile_);
  DDX_Text(dx, kLevel, level_);
  // One character is enough, as the spin control set up in InitializeDialog runs from 0 to 4.
  DDV_MaxChars(dx, level_, 1);
}

// The current document's session takes precedence over the object's own. With neither, the answer
// is FALSE and the level controls stay hidden.
BOOL QvrBackupOptionsPg::IncrementalSupported() const {
  QvrDoc* doc = GetCurrentQvrDoc();
  CoWubSes* s = doc ? doc->GetSession() : Obj()->GetSession();
  return s && s->IsOptionSupported(8) == 1;
}

BOOL QvrBackupOptionsPg::OnInitDialog() {
  const BOOL r = QvrR8Page::OnInitDialog();
  plat::ui::OnNotify(this, kTag, CBN_EDITCHANGE, [this] { StoreTag(); });
  plat::ui::OnNotify(this, kTag, CBN_SELCHANGE, [this] { StoreTag(); });
  plat::ui::OnNotify(this, kTag, CBN_KILLFOCUS, [this] { StoreTag(); });
  plat::ui::OnNotify(this, kLevel, EN_CHANGE, [this] { StoreLevel(); });
  plat::ui::OnNotify(this, kLevel, EN_KILLFOCUS, [this] { StoreLevel(); });
  plat::ui::OnNotify(this, kIncludeControlfile, BN_CLICKED,
                     [this] { Obj()->SetIncludeControlfile(IsDlgButtonChecked(kIncludeControlfile) ? 1 : 0); });
  // Not every template has this control, so it is checked for before a handler is attached.
  if (plat::ui::HasDlgItem(this, kDeleteInput))
    plat::ui::OnNotify(this, kDeleteInput, BN_CLICKED,
                       [this] { Obj()->SetDeleteInput(IsDlgButtonChecked(kDeleteInput) ? 1 : 0); });
  return r;
}

void QvrBackupOptionsPg::StoreTag() {
  // The exchange refreshes all bound members and applies their length checks, not just the tag's;
  // only the tag is then passed on.
  UpdateData(TRUE);
  Obj()->SetTag(tag_);
}

void QvrBackupOptionsPg::StoreLevel() {
  UpdateData(TRUE);
  Obj()->SetIncrementalLevel(level_);
}

void QvrBackupOptionsPg::InitializeDialog() {
  if (!IncrementalSupported()) {
    for (int id : {kLevel, kLevelSpin, kLevelLabel, kLevelNote})
      if (plat::ui::HasDlgItem(this, id)) GetDlgItem(id)->ShowWindow(SW_HIDE);
  }
  if (InWizard()) {
    GetDlgItem(kIncludeControlfile)->ShowWindow(SW_HIDE);
    EnableSheetButton(QVR_IDC_BACK, TRUE);
    EnableSheetButton(QVR_IDC_NEXT, TRUE);
  }
  levelSpin_.SetRange(0, 4);
  // The box takes no more than the tag may hold, so typing never trips the length check.
  static_cast<CComboBox*>(GetDlgItem(kTag))->LimitText(32);
  FillTagList();
  // For a whole database outside the wizard the box is shown checked and cannot be changed.
  if (Obj()->GetType() == kDatabase && !InWizard()) {
    GetDlgItem(kIncludeControlfile)->EnableWindow(FALSE);
    CheckDlgButton(kIncludeControlfile, BST_CHECKED);
  }
}

void QvrBackupOptionsPg::FillTagList() {
  const QvoType type = Obj()->GetType();
  // The query is narrowed to the object's name only outside the wizard and for types other than
  // database and tablespace. A datafile (19) there asks for its own name; a tablespace (18) asks
  // with the wildcard %.
  const CString name = !InWizard() && type != kDatabase && type != kTablespace ? Obj()->GetName() : CString("%");
  CComboBox* box = static_cast<CComboBox*>(GetDlgItem(kTag));
  box->ResetContent();
  CoWubSes* session = Obj()->GetSession();
  int rows = 0;
  if (session) {
    QveParamSet params;
    params.AddItem(name.str());
    QveDataSet* data = nullptr;
    try {
      session->DoDataSQLAction("GetBackupSetTag-nameV$", &data, &params, nullptr);
      // Takes ownership at once, so the result set is freed even if reading a row throws.
      std::unique_ptr<QveDataSet> owned(data);
      for (int i = 0; data && i < data->NumRows(); ++i) box->AddString(CString(data->GetItem(i, 0)));
      rows = data ? data->NumRows() : 0;
    } catch (const COleDispatchException& e) {
      // A failed query is reported but does not stop the page from opening.
      QvxnMsgDlg(e.m_strDescription.c_str()).DoModal();
    }
  }
  // Clearing the box also emptied its edit field. With no rows, whether from no session, a failed
  // query or no tags, the object's own tag is put there.
  if (rows == 0) box->SetWindowText(Obj()->GetTag());
}

BOOL QvrBackupOptionsPg::OnSetActive() {
  if (InWizard()) {
    EnableSheetButton(QVR_IDC_NEXT, TRUE);
    // The test keeps controls hidden by InitializeDialog from being shown again. Where levels are
    // supported, kind 3 hides them and any other kind brings them back.
    if (IncrementalSupported()) {
      const int show = Obj()->GetBackupKind() == 3 ? SW_HIDE : SW_SHOW;
      for (int id : {kLevelNote, kLevelLabel, kLevel, kLevelSpin})
        if (plat::ui::HasDlgItem(this, id)) GetDlgItem(id)->ShowWindow(show);
    }
    LoadHeading("incback.bmp");
  }
  return QvrR8Page::OnSetActive();
}

LRESULT QvrBackupOptionsPg::OnWizardBack() { return GoBack(); }

LRESULT QvrBackupOptionsPg::OnWizardNext() {
  // Version 7 goes to page 30374 next, other versions to 7300.
  return GoNext(Obj()->GetOptionsPageId(), Obj()->IsDBVersion7() ? 30374 : 7300);
}

BOOL QvrBackupOptionsPg::OnWizardFinish() { return InWizard() ? CommitObject() : TRUE; }
