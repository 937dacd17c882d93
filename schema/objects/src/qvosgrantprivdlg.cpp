#include "qvos/qvosgrantprivdlg.h"

#include <cctype>
#include <memory>
#include <vector>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxnmsgdlg.h"
#include "plat/admin/qvxnstring.h"
#include "plat/ole/coledispatchexception.h"
#include "plat/sql/cowubses.h"
#include "plat/ui/controls.h"
#include "plat/ui/waitcursor.h"
#include "qvos/qvopobjpriv.h"
#include "qvos/qvoschemaobject.h"
#include "qvos/qvosident.h"
#include "qvos/qvosquery.h"

namespace {

constexpr const char* kSource = "qvosgrantprivdlg";
constexpr DWORD kVisible = 0x10000000;  // the window style bit of a visible window
constexpr UINT kMsgNoGrantee = 4020, kMsgNoPrivilege = 4021, kMsgRoleGrantOption = 4022, kMsgRoleIndex = 4023,
               kMsgRoleReferences = 4024, kMsgGrantFailed = 4025;
constexpr int kShownFailures = 5;

// A user or a role of the grantee list.
class GranteeRow : public QvxcRowItem {
 public:
  GranteeRow(const CString& name, int image) : name_(name), image_(image) {}
  CString GetTextData(int column) override { return column == 0 ? name_ : CString(); }
  int GetImageIndex() override { return image_; }

 private:
  CString name_;
  int image_;
};

void ShowMessage(UINT number) {
  QvxnString text;
  text.LoadMessage(number, "QVS", 0);
  QvxnMsgDlg box(text);
  box.DoModal(MB_OK);
}

// A name the dictionary holds as a statement names it: a plain upper-case
// name as it stands, any other between double quotes.
CString WrittenName(const CString& stored) {
  const std::string& s = stored.str();
  bool plain = !s.empty() && s.size() <= 30 && std::isupper(static_cast<unsigned char>(s[0]));
  for (unsigned char c : s) plain = plain && (std::isupper(c) || std::isdigit(c) || c == '_' || c == '$' || c == '#');
  if (plain) return stored;
  CString quoted;
  return qvos::QuoteStoredName(stored, quoted) ? quoted : stored;
}

}  // namespace

QvosGrantPrivDlg::QvosGrantPrivDlg(QvoSchemaObject* object, CWnd* parent)
    : CDialog(IDD_GRANT_PRIVILEGES, parent), object_(object) {}

QvosGrantPrivDlg::~QvosGrantPrivDlg() { grantees_.DestroyWindow(); }

BOOL QvosGrantPrivDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!object_) return TRUE;
  SetDlgItemText(IDC_GP_KIND, QvoObject::QvoTypeToString(object_->GetType(), 0) + ":");
  SetDlgItemText(IDC_GP_NAME, object_->GetName());

  CStringList privileges;
  QvopObjPrivilege::GetPrivList(privileges, object_, 1);
  auto* box = static_cast<CListBox*>(GetDlgItem(IDC_GP_PRIVILEGES));
  for (POSITION p = privileges.GetHeadPosition(); p;) box->AddString(privileges.GetNext(p));

  // The list takes the placeholder's place.
  CRect rect;
  if (CWnd* frame = GetDlgItem(IDC_GP_GRANTEES)) {
    frame->GetWindowRect(&rect);
    ScreenToClient(&rect);
    frame->ShowWindow(SW_HIDE);
  }
  if (!images_.Create(IDB_GRANTEES, 13, 0, RGB(255, 0, 255))) QmrTrace("The grantee images are missing.\n");
  grantees_.SetImageList(&images_, LVSIL_SMALL);
  grantees_.Create(rect, kVisible, this, IDC_GP_GRANTEES);
  grantees_.InsertColumn("", 0, -1, (rect.Width() - 17) / 6);
  FillGranteeList();
  return TRUE;
}

void QvosGrantPrivDlg::FillGranteeList() {
  grantees_.DeleteAllRows();
  CoWubSes* session = object_->GetSession();
  try {
    auto rows = qvos::Query(session, "UserList", {});
    for (int r = 0; rows && r < rows->NumRows(); ++r)
      grantees_.InsertRow(-1, new GranteeRow(rows->GetItem(r, 0).c_str(), kUserImage));
    rows = qvos::Query(session, session && session->GetDBA() ? "RoleList" : "RoleList2M", {});
    for (int r = 0; rows && r < rows->NumRows(); ++r)
      grantees_.InsertRow(-1, new GranteeRow(rows->GetItem(r, 0).c_str(), kRoleImage));
  } catch (const COleDispatchException& e) {
    // The list keeps the rows added so far.
    QvxnMsgDlg box(e.m_strDescription.c_str());
    box.DoModal(MB_OK);
  } catch (const std::exception&) {
    QmrAssertFailedLine(kSource, __LINE__);
  }
}

void QvosGrantPrivDlg::OnOK() {
  auto* box = static_cast<CListBox*>(GetDlgItem(IDC_GP_PRIVILEGES));
  std::vector<CString> privileges;
  for (int i = 0; box && i < box->GetCount(); ++i)
    if (box->GetSel(i) > 0) {
      CString name;
      box->GetText(i, name);
      privileges.push_back(name);
    }
  std::vector<int> chosen(size_t(std::max(grantees_.NumRows(), 1)));
  chosen.resize(size_t(grantees_.GetSelectedRows(grantees_.NumRows(), chosen.data())));
  const BOOL grantOption = IsDlgButtonChecked(IDC_GP_GRANT_OPTION) == BST_CHECKED;

  if (privileges.empty()) return ShowMessage(kMsgNoPrivilege);
  if (chosen.empty()) return ShowMessage(kMsgNoGrantee);
  bool role = false;
  for (int row : chosen) role = role || grantees_.GetItemImage(row) == kRoleImage;
  if (role) {
    if (grantOption) return ShowMessage(kMsgRoleGrantOption);
    if (object_->GetType() == 39)
      for (const CString& p : privileges) {
        if (p == "INDEX") return ShowMessage(kMsgRoleIndex);
        if (p == "REFERENCES") return ShowMessage(kMsgRoleReferences);
      }
  }

  {
    CWaitCursor wait;
    // The object as a statement names it, whatever its names hold.
    const CString on = " ON " + WrittenName(object_->GetSchemaName()) + "." + WrittenName(object_->GetObjectName());
    CString report;
    int failures = 0;
    for (int row : chosen) {
      const CString grantee = WrittenName(grantees_.GetCellText(row, 0));
      for (const CString& p : privileges) {
        auto privilege = std::make_unique<QvopObjPrivilege>();
        QvoResult r = privilege->Init(p + on, object_->GetSession(), 0);
        if (r.Succeeded()) r = privilege->GrantTo(grantee, grantOption);
        if (r.Succeeded()) continue;
        // The first five in full, then "..." once for the rest.
        if (++failures <= kShownFailures) {
          QvxnString line;
          line.LoadMessage(kMsgGrantFailed, "QVS", 0);
          const CString format = line;
          line.Format(format.GetString(), p.GetString());
          report += line + "\n" + r.GetErrorText() + "\n";
        } else if (failures == kShownFailures + 1) {
          report += "...";
        }
      }
    }
    if (failures) {
      QvxnMsgDlg reportBox(report.GetString());
      reportBox.DoModal(MB_OK);
    }
  }
  CDialog::OnOK();
}
