#include "qvrimagecopypg.h"

#include <memory>

#include "plat/admin/qvxcdatalistwidget.h"
#include "plat/admin/qvxnmsgdlg.h"
#include "plat/ole/coledispatchexception.h"
#include "plat/sql/cowubses.h"
#include "plat/ui/controls.h"
#include "qvrmessages.h"
#include "qvrswitchaction.h"

namespace {

enum : int {
  kByTag = 7115,
  kByCopy = 7116,
  kTag = 7117,
  kCopyPlace = 7118,
  kCopyList = 7069,
  kDestination = 7143,
  kChannel = 7197,
};

// Column 0 of every row of the query on the object's session, added to the box.
// Answers the number of rows; an automation error is shown and answers 0.
int AddTags(CWnd* page, CoWubSes* session, const CString& name) {
  auto* box = static_cast<CComboBox*>(page->GetDlgItem(kTag));
  box->ResetContent();
  if (!session) return 0;
  QveParamSet p;
  p.AddItem(name.str());
  QveDataSet* rows = nullptr;
  int n = 0;
  try {
    session->DoDataSQLAction("GetImageCopyTag-nameV$", &rows, &p, nullptr);
    for (; rows && n < rows->NumRows(); ++n) box->AddString(CString(rows->GetItem(n, 0)));
  } catch (const COleDispatchException& e) {
    QvxnMsgDlg(e.m_strDescription.c_str()).DoModal();
  }
  delete rows;
  return n;
}

}  // namespace

// Switch page

QvrSwitchPg::QvrSwitchPg(QvrSwitchAction* action) : QvrR8Page(action, kTemplate, 0, -1), action_(action) {}

QvrSwitchPg::~QvrSwitchPg() { list_.DestroyWindow(); }

void QvrSwitchPg::DoDataExchange(CDataExchange* dx) {
  QvrR8Page::DoDataExchange(dx);
  DDX_CBString(dx, kTag, tag_);
  DDV_MaxChars(dx, tag_, 32);
}

BOOL QvrSwitchPg::OnInitDialog() {
  if (!list_.GetSafeHwnd()) {
    CRect rect;
    if (CWnd* place = GetDlgItem(kCopyPlace)) {
      place->GetWindowRect(&rect);
      ScreenToClient(&rect);
    }
    list_.Create(rect, 0x10000004, this, kCopyList);
  }
  const BOOL r = QvrR8Page::OnInitDialog();
  static_cast<CComboBox*>(GetDlgItem(kTag))->LimitText(32);
  // Leaving the box stores the tag; so do typing and choosing one.
  plat::ui::OnNotify(this, kTag, CBN_EDITCHANGE, [this] { StoreTag(); });
  plat::ui::OnNotify(this, kTag, CBN_SELCHANGE, [this] { StoreTag(); });
  plat::ui::OnNotify(this, kTag, CBN_KILLFOCUS, [this] { StoreTag(); });
  // The list reports a click on a row.
  plat::ui::OnNotify(this, kCopyList, BN_CLICKED, [this] { StoreSelectedCopy(); });
  plat::ui::OnNotify(this, kByTag, BN_CLICKED, [this] {
    GetDlgItem(kTag)->EnableWindow(TRUE);
    GetDlgItem(kCopyPlace)->EnableWindow(FALSE);
  });
  plat::ui::OnNotify(this, kByCopy, BN_CLICKED, [this] {
    GetDlgItem(kTag)->EnableWindow(FALSE);
    GetDlgItem(kCopyPlace)->EnableWindow(TRUE);
  });
  return r;
}

void QvrSwitchPg::InitializeDialog() {
  CoWubSes* session = action_->GetSession();
  const CString name = action_->GetName();
  QveDataSet* rows = nullptr;
  QveColumnSet* headings = nullptr;
  try {
    if (session) {
      QveParamSet p;
      p.AddItem(name.str());
      session->DoDataSQLAction("DatafileCopyMCWv$-name", &rows, &headings, &p, nullptr);
    }
  } catch (const COleDispatchException& e) {
    QvxnMsgDlg(e.m_strDescription.c_str()).DoModal();
  }
  std::unique_ptr<QveColumnSet> ownedHeadings(headings);
  if (!rows || rows->NumRows() == 0) {
    noCopies_ = TRUE;
    GetDlgItem(kByCopy)->EnableWindow(FALSE);
    GetDlgItem(kCopyPlace)->EnableWindow(FALSE);
  }
  list_.DeleteAllRows();
  list_.ShowWindow(SW_HIDE);
  list_.Populate(rows, headings);  // takes the rows
  list_.SizeToFitAllRows(-1, 1, 0);
  list_.ReSort();
  QvxcColDrawGauge::SetGraphColumn(&list_, 4, -1, 3, -1);
  list_.ShowWindow(SW_SHOW);

  if (AddTags(this, session, name) == 0) {
    noTags_ = TRUE;
    GetDlgItem(kTag)->EnableWindow(FALSE);
    GetDlgItem(kByTag)->EnableWindow(FALSE);
  }
  if (!noTags_) {
    CheckDlgButton(kByTag, BST_CHECKED);
    GetDlgItem(kTag)->EnableWindow(TRUE);
    GetDlgItem(kCopyPlace)->EnableWindow(FALSE);
  } else if (!noCopies_) {
    CheckDlgButton(kByCopy, BST_CHECKED);
    GetDlgItem(kTag)->EnableWindow(FALSE);
    GetDlgItem(kCopyPlace)->EnableWindow(TRUE);
  } else {
    AppMessageBox(GetAppMessage(14089), MB_OK, 0);
    EndDialog(7069);
  }
}

QvoResult QvrSwitchPg::UpdateObject() {
  // OK while the box still shows the tag offered (the focus never left it):
  // the tag shown is the choice, as if the box had been left.
  if (action_->GetSwitchByTag() == 0 && IsDlgButtonChecked(kByTag) == BST_CHECKED && GetDlgItem(kTag)->IsWindowEnabled())
    StoreTag();
  return QvrR8Page::UpdateObject();
}

void QvrSwitchPg::StoreTag() {
  UpdateData(TRUE);
  if (tag_.IsEmpty()) return;
  action_->SetTag(tag_);
  action_->SetSwitchByTag(1);
}

void QvrSwitchPg::StoreSelectedCopy() {
  int first = -1;
  if (list_.GetSelectedRows(1, &first) < 1 || first < 0) return;
  action_->SetSwitchCopyName(list_.GetCellText(first, 2));
  action_->SetSwitchByTag(2);
}

// Image copy page

QvrImageCopyPg::QvrImageCopyPg(QvrImageCopyAction* action) : QvrR8Page(action, kTemplate, 0, -1), action_(action) {}

QvrImageCopyPg::~QvrImageCopyPg() = default;

void QvrImageCopyPg::DoDataExchange(CDataExchange* dx) {
  QvrR8Page::DoDataExchange(dx);
  DDX_CBString(dx, kChannel, channel_);
  DDX_Text(dx, kDestination, destination_);
  DDX_CBString(dx, kTag, tag_);
  DDV_MaxChars(dx, tag_, 32);
}

void QvrImageCopyPg::SetObject(QvoSessObject* object) {
  QvrR8Page::SetObject(object);
  if (auto* a = dynamic_cast<QvrImageCopyAction*>(object)) action_ = a;
}

BOOL QvrImageCopyPg::OnInitDialog() {
  const BOOL r = QvrR8Page::OnInitDialog();
  static_cast<CComboBox*>(GetDlgItem(kTag))->LimitText(32);
  plat::ui::OnNotify(this, kDestination, EN_CHANGE, [this] { OnDestinationChanged(); });
  auto storeTag = [this] {
    UpdateData(TRUE);
    action_->SetTag(tag_);
  };
  plat::ui::OnNotify(this, kTag, CBN_EDITCHANGE, storeTag);
  plat::ui::OnNotify(this, kTag, CBN_SELCHANGE, storeTag);
  plat::ui::OnNotify(this, kTag, CBN_KILLFOCUS, storeTag);
  plat::ui::OnNotify(this, kChannel, CBN_SELCHANGE, [this] { OnChannelChanged(); });
  return r;
}

void QvrImageCopyPg::InitializeDialog() {
  FillChannelBox();
  FillTagBox();
  destination_ = action_->GetDefaultDestination();
  action_->SetCopyDestination(destination_);
  // The page's own write is no edit of the user's.
  const BOOL edited = destinationEdited_;
  UpdateData(FALSE);
  destinationEdited_ = edited;
}

int QvrImageCopyPg::FillChannelBox() {
  CStringList names;
  action_->GetDiskChannelNames(names);
  auto* box = static_cast<CComboBox*>(GetDlgItem(kChannel));
  box->ResetContent();
  if (names.IsEmpty()) {
    AppMessageBox(GetAppMessage(14091), MB_OK, 0);
    return 0;
  }
  for (POSITION p = names.GetHeadPosition(); p;) box->AddString(names.GetNext(p));
  CString def;
  action_->GetDefaultChannel(def);
  box->SetCurSel(-1);
  for (int i = 0; i < box->GetCount(); ++i) {
    CString t;
    box->GetLBText(i, t);
    if (t == def) {
      box->SetCurSel(i);
      break;
    }
  }
  UpdateData(TRUE);
  action_->SetCopyChannel(channel_);
  action_->LoadChannelParams(channel_);
  return 1;
}

void QvrImageCopyPg::FillTagBox() { AddTags(this, action_->GetSession(), action_->GetCopyFileName()); }

void QvrImageCopyPg::OnDestinationChanged() {
  UpdateData(TRUE);
  action_->SetCopyDestination(destination_);
  destinationEdited_ = TRUE;
}

void QvrImageCopyPg::OnChannelChanged() {
  UpdateData(TRUE);
  action_->SetCopyChannel(channel_);
  if (destinationEdited_) return;
  action_->LoadChannelParams(channel_);
  destination_ = action_->GetDefaultDestination();
  // The job copies to what the field shows.
  action_->SetCopyDestination(destination_);
  UpdateData(FALSE);
  // A change notification of the page's own write is not the user's edit.
  destinationEdited_ = FALSE;
}
