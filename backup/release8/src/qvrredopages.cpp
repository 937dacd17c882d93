#include "qvrredopages.h"

#include <cstdlib>

#include "plat/admin/qvxnmsgdlg.h"
#include "plat/admin/qvxxutility.h"
#include "plat/ui/cfiledialog.h"
#include "plat/ui/controls.h"
#include "qvr_redolog.h"
#include "qvrnavsupport.h"

using qvrnav::Failures;
using qvrnav::Guard;

namespace {
CListBox* List(CWnd* page, UINT id) { return static_cast<CListBox*>(page->GetDlgItem(int(id))); }
CComboBox* Combo(CWnd* page, UINT id) { return static_cast<CComboBox*>(page->GetDlgItem(int(id))); }
void Show(CWnd* page, UINT id, BOOL show) {
  if (CWnd* w = page->GetDlgItem(int(id))) w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}
void Enable(CWnd* page, UINT id, BOOL enable) {
  if (CWnd* w = page->GetDlgItem(int(id))) w->EnableWindow(enable);
}
CString Text(CWnd* page, UINT id) {
  CString t;
  page->GetDlgItemText(int(id), t);
  return t;
}
}  // namespace

// Group

QvrRedoLogGroupGeneralPg::QvrRedoLogGroupGeneralPg(QvrRedoLogGroup* object, UINT templateId, Ids ids)
    : QvoPropertyPage(templateId), group_(object), ids_(ids) {}
QvrRedoLogGroupGeneralPg::~QvrRedoLogGroupGeneralPg() = default;

void QvrRedoLogGroupGeneralPg::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  group_ = dynamic_cast<QvrRedoLogGroup*>(object);
}

BOOL QvrRedoLogGroupGeneralPg::OnInitDialog() {
  // The unit buttons exist before the base fills the page.
  if (units_.SubclassDlgItem(ids_.unit, this)) units_.InitParseText();
  return QvoPropertyPage::OnInitDialog();
}

void QvrRedoLogGroupGeneralPg::InitializeDialog() {
  if (!group_) return;
  QvrRedoLogGroup& g = *group_;
  filling_ = true;
  SetDlgItemText(int(ids_.number), g.GetName());
  CheckRadioButton(int(ids_.reuse), int(ids_.sized), int(g.IsReuse() ? ids_.reuse : ids_.sized));
  Enable(this, ids_.add, FALSE);
  Enable(this, ids_.remove, FALSE);
  if (g.IsCreating()) {
    listed_ = 0;
    Show(this, ids_.thread, FALSE);
    Show(this, ids_.threadLabel, FALSE);
  } else {
    Enable(this, ids_.number, FALSE);
    SetDlgItemText(int(ids_.size), std::to_string(g.GetFileSize()).c_str());
    Enable(this, ids_.size, FALSE);
    units_.EnableButtons(FALSE);
    Enable(this, ids_.unit, FALSE);
    CListBox* list = List(this, ids_.members);
    list->ResetContent();
    int pos = 0;
    listed_ = 0;
    while (pos < g.GetMemberCount()) {
      list->AddString(g.GetNextMember(pos));
      ++listed_;
    }
    std::unique_ptr<QveDataSet> rows;
    QvoResult r =
        Guard(Failures{3}, [&] { rows = qvrnav::Query(g.GetSession(), "GetRedoLogThreadInfo", {g.GetName().str()}); });
    if (r.Succeeded()) SetDlgItemText(int(ids_.thread), rows->GetItem(0, 0).c_str());
  }
  filling_ = false;
}

void QvrRedoLogGroupGeneralPg::OnSizeChange() {
  const int unit = units_.GetSelection() > 0 ? 1 : 0;
  group_->SetFileSize(QvxxUtility::TStrToInt(Text(this, ids_.size)), unit);
}

BOOL QvrRedoLogGroupGeneralPg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (!group_ || filling_) return QvoPropertyPage::OnCommand(wParam, lParam);
  QvrRedoLogGroup& g = *group_;
  CListBox* list = List(this, ids_.members);
  if (id == ids_.number && code == EN_CHANGE) {
    g.SetName(Text(this, id));
  } else if (id == ids_.newMember && code == EN_CHANGE) {
    Enable(this, ids_.add, !Text(this, id).IsEmpty());
  } else if (id == ids_.browse && code == BN_CLICKED) {
    CFileDialog dlg(TRUE, "dbf", "*.dbf", OFN_HIDEREADONLY, qvrnav::PlainMessage(12014), this);
    // The whole path: the member is made where the user chose it.
    if (dlg.DoModal() == IDOK) SetDlgItemText(int(ids_.newMember), dlg.GetPathName());
  } else if (id == ids_.add && code == BN_CLICKED) {
    const CString file = Text(this, ids_.newMember);
    list->AddString(file);
    g.AddMember(file);
    SetDlgItemText(int(ids_.newMember), "");
    if (CWnd* w = GetDlgItem(int(ids_.newMember))) w->SetFocus();
  } else if (id == ids_.members && code == LBN_SELCHANGE) {
    Enable(this, ids_.remove, list->GetCurSel() >= listed_);
  } else if (id == ids_.remove && code == BN_CLICKED) {
    const int sel = list->GetCurSel();
    if (sel >= listed_) {
      CString file;
      list->GetText(sel, file);
      list->DeleteString(UINT(sel));
      Enable(this, ids_.remove, FALSE);
      g.RemoveMember(file);
    }
  } else if (id == ids_.reuse && code == BN_CLICKED) {
    g.SetReuse(1);
    if (g.IsCreating()) {
      const CString size = Text(this, ids_.size);
      if (!size.IsEmpty()) {
        asideSize_ = size;
        filling_ = true;
        SetDlgItemText(int(ids_.size), "");
        filling_ = false;
      }
      Enable(this, ids_.size, FALSE);
      units_.EnableButtons(FALSE);
    }
  } else if (id == ids_.sized && code == BN_CLICKED) {
    g.SetReuse(0);
    if (g.IsCreating()) {
      filling_ = true;
      if (Text(this, ids_.size).IsEmpty()) SetDlgItemText(int(ids_.size), asideSize_);
      filling_ = false;
      asideSize_.Empty();
      Enable(this, ids_.size, TRUE);
      units_.EnableButtons(TRUE);
    }
    OnSizeChange();
  } else if ((id == ids_.size && code == EN_CHANGE) || (id == ids_.unit && code == WORD(QVXC_RB_CHANGED))) {
    OnSizeChange();
  } else {
    return QvoPropertyPage::OnCommand(wParam, lParam);
  }
  return TRUE;
}

// Member

QvrRedoLogMemberGeneralPg::QvrRedoLogMemberGeneralPg(QvrRedoLogMember* object, UINT templateId, Ids ids)
    : QvoPropertyPage(templateId), member_(object), ids_(ids) {}
QvrRedoLogMemberGeneralPg::~QvrRedoLogMemberGeneralPg() = default;

void QvrRedoLogMemberGeneralPg::SetObject(QvoSessObject* object) {
  QvoPropertyPage::SetObject(object);
  member_ = dynamic_cast<QvrRedoLogMember*>(object);
}

BOOL QvrRedoLogMemberGeneralPg::FillGroupList() {
  CComboBox* groups = Combo(this, ids_.group);
  groups->ResetContent();
  std::unique_ptr<QveDataSet> rows;
  std::string server;
  QvoResult r = Guard(
      Failures{3}, [&] { rows = qvrnav::Query(member_->GetSession(), "NavRedoGroups", {}); }, &server);
  if (r.Failed()) {
    QvxnMsgDlg(r.GetErrorText().GetString()).DoModal(MB_OK);
    return FALSE;
  }
  for (int i = 0; i < rows->NumRows(); ++i) groups->AddString(rows->GetItem(i, 0).c_str());
  return TRUE;
}

void QvrRedoLogMemberGeneralPg::InitializeDialog() {
  if (!member_) return;
  QvrRedoLogMember& m = *member_;
  filling_ = true;
  filled_ = TRUE;
  CComboBox* groups = Combo(this, ids_.group);
  if (m.IsCreating()) {
    if (!FillGroupList()) {
      filled_ = FALSE;
      filling_ = false;
      return;
    }
    if (!m.IsGroupPreset() && groups->GetCount() > 0) {
      CString first;
      groups->GetLBText(0, first);
      m.SetGroupNumber(std::atoi(first.GetString()));
    }
    CheckRadioButton(int(ids_.reuse), int(ids_.noReuse), int(m.IsReuse() ? ids_.reuse : ids_.noReuse));
  } else {
    SetDlgItemText(int(ids_.file), m.GetName());
    groups->ResetContent();
    groups->AddString(std::to_string(m.GetGroupNumber()).c_str());
    groups->EnableWindow(FALSE);
    Show(this, ids_.reuse, FALSE);
    Show(this, ids_.noReuse, FALSE);
  }
  // The entry of the member's group (group numbers may have gaps).
  int index = 0;
  if (m.IsGroupPreset()) {
    index = groups->FindStringExact(-1, std::to_string(m.GetGroupNumber()).c_str());
    if (index < 0) index = 0;
  }
  groups->SetCurSel(index);
  filling_ = false;
}

BOOL QvrRedoLogMemberGeneralPg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (!member_ || filling_) return QvoPropertyPage::OnCommand(wParam, lParam);
  QvrRedoLogMember& m = *member_;
  if (id == ids_.reuse && code == BN_CLICKED) {
    m.SetReuse(1);
  } else if (id == ids_.noReuse && code == BN_CLICKED) {
    m.SetReuse(0);
  } else if (id == ids_.file && code == EN_CHANGE) {
    m.SetName(Text(this, id));
  } else if (id == ids_.group && code == CBN_SELCHANGE) {
    CComboBox* groups = Combo(this, id);
    CString text;
    if (groups->GetCurSel() >= 0) groups->GetLBText(groups->GetCurSel(), text);
    m.SetGroupNumber(std::atoi(text.GetString()));
  } else {
    return QvoPropertyPage::OnCommand(wParam, lParam);
  }
  return TRUE;
}
