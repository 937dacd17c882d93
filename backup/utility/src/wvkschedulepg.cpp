#include "wvkschedulepg.h"

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxcdib.h"
#include "plat/admin/qvxnmsgdlg.h"
#include "plat/admin/qvxxcoreutility.h"
#include "plat/ui/waitcursor.h"
#include "qvrdoc.h"
#include "qvrgmtoffset.h"
#include "qvrmessages.h"
#include "qvrschedulehost.h"

namespace {
const char* const kSource = "wvkschpg";
enum : int { kHeading = 7331, kPicture = 7383, kHeadingMessage = 14159 };
}  // namespace

WvkSchedulePg::WvkSchedulePg(WvkObject* object, int index)
    : WvkWizPage(index, WVK_IDD_SCHEDULE, dynamic_cast<WvkWiz*>(object)), object_(object) {}

WvkSchedulePg::~WvkSchedulePg() = default;

BOOL WvkSchedulePg::GetGMTOffsetText(CString& text) { return QvrGetGmtOffsetText(text, kSource); }

UINT WvkSchedulePg::GetScheduleErrorMessage(SCODE code) {
  if (code == 0) {
    QmrAssertFailedLine(kSource, __LINE__);
    return 0;
  }
  return QvrScheduleHost::ScheduleErrorMessage(code);
}

void WvkSchedulePg::DoDataExchange(CDataExchange* dx) {
  WvkWizPage::DoDataExchange(dx);
  DDX_Control(dx, WVK_IDC_SCHEDULE_CONTROL, control_);
}

BOOL WvkSchedulePg::OnInitDialog() {
  CWaitCursor wait;
  const BOOL result = WvkWizPage::OnInitDialog();
  plat::ui::OnPaint(this, [this] { Paint(); });
  control_.SetTextProperty(MMDX32_DISPID_NLSLANG, QvxxCoreUtility::GetNLSLang());
  CString offset;
  if (!GetGMTOffsetText(offset)) QmrTrace("WvkSchedulePg::OnInitDialog - Could not determine GMT offset.\n");
  control_.SetTextProperty(MMDX32_DISPID_GMTOFFSET, offset);
  control_.SetFlagProperty(MMDX32_DISPID_OFFERGMT, TRUE);
  control_.SetFlagProperty(MMDX32_DISPID_READONLY, FALSE);
  return result;
}

void WvkSchedulePg::InitializeDialog() {
  WvkWizPage::InitializeDialog();
  LoadSchedule();
  control_.EnableWindow(TRUE);
}

BOOL WvkSchedulePg::TransferSchedule(BOOL toControl) {
  if (toControl) return object_ ? control_.PutSchedule(object_->GetSchedule()) : FALSE;
  BSTR text = nullptr;
  const BOOL ok = control_.GetSchedule(&text);
  if (!ok) return ok;
  const std::string schedule = plat::ole::ToUtf8(text);
  SysFreeString(text);
  if (QvrDoc* doc = GetCurrentQvrDoc(); doc && doc->GetDebugMode() && schedule != "/R=I") {
    QvxnMsgDlg(GetAppMessage(13007)).DoModal(0);
    return 0;
  }
  if (object_) object_->SetSchedule(schedule.c_str());
  return ok;
}

void WvkSchedulePg::LoadSchedule() {
  if (TransferSchedule(TRUE)) return;
  ShowScheduleError(TRUE);
  control_.PutSchedule("/R=I");
}

int WvkSchedulePg::ShowScheduleError(BOOL loading) {
  const SCODE code = control_.GetLastErrorCode();
  const UINT m = code ? GetScheduleErrorMessage(code) : 0;
  const CString detail = m ? CString(GetAppMessage(m)) : CString();
  CString text = GetAppMessage(8509);
  const int at = text.Find("%s");
  if (at >= 0) text = text.Left(at) + detail + text.Mid(at + 2);
  text += "\r\n";
  text += GetAppMessage(loading ? 8510 : 8511);
  const int answer = loading ? AppMessageBox(text, MB_OK, 0, 8509)
                             : AppMessageBox(text, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, 0, 8509);
  if (answer == IDYES) {
    if (loading) QmrAssertFailedLine(kSource, __LINE__);
    LoadSchedule();
    return 1;
  }
  if (answer == IDOK) {
    if (!loading) QmrAssertFailedLine(kSource, __LINE__);
    return 1;
  }
  return 0;
}

BOOL WvkSchedulePg::OnKillActive() {
  if (!TransferSchedule(FALSE)) {
    ShowScheduleError(FALSE);
    return 0;
  }
  return WvkWizPage::OnKillActive();
}

BOOL WvkSchedulePg::OnSetActive() {
  WvkWizPage::OnSetActive();
  if (object_ && !object_->IsPropertySheetMode()) object_->LoadHeadingBitmap("schedule.bmp", GetDlgItem(kPicture));
  return 1;
}

void WvkSchedulePg::Paint() {
  if (!object_ || object_->IsPropertySheetMode()) return;
  DrawHeading(nullptr, GetDlgItem(kHeading), CString(GetAppMessage(kHeadingMessage)));
  if (QvxcDib* dib = object_->GetHeadingBitmap()) {
    CWnd* area = GetDlgItem(kPicture);
    CClientDC dc(area);
    CRect rect;
    area->GetClientRect(&rect);
    dib->DrawBitmap(&dc, &rect);
  }
}
