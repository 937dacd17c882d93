#include "qvrchannelpages.h"

#include <cstdlib>

#include "plat/admin/qvopropertysheet.h"
#include "qvrchannel.h"
#include "qvrmessages.h"

namespace {

enum : int {
  kName = 7145,
  kPattern = 7146,
  kDirectory = 7147,
  kDefault = 7280,
  kAllDatabases = 7281,
  kDevice = 7294,
};

struct Limit {
  int check, slider, value, low, high;
  int lo, hi, defaultPos;
};
const Limit kLimits[3] = {
    {7255, 7242, 7245, 7249, 7250, 1, 1000, 5},
    {7256, 7243, 7246, 7252, 7251, 1, 1000, 150},
    {7257, 7247, 7248, 7253, 7254, 1, 100, 10},
};

// The stored text less its last n digits (empty when it has no more).
CString WithoutLast(const CString& text, int n) {
  return text.GetLength() > n ? text.Left(text.GetLength() - n) : CString();
}

}  // namespace

QvrChannelGeneralPg::QvrChannelGeneralPg(QvrChannel* channel)
    : QvrR8Page(channel, kTemplate, 0, -1), channel_(channel) {}

QvrChannelGeneralPg::~QvrChannelGeneralPg() = default;

BOOL QvrChannelGeneralPg::OnInitDialog() {
  const BOOL r = QvrR8Page::OnInitDialog();
  auto text = [this](int id) {
    CString t;
    GetDlgItemText(id, t);
    return t;
  };
  plat::ui::OnNotify(this, kName, EN_CHANGE, [this, text] { channel_->SetChannelName(text(kName)); });
  plat::ui::OnNotify(this, kPattern, EN_CHANGE, [this, text] { channel_->SetFormatPattern(text(kPattern)); });
  plat::ui::OnNotify(this, kDirectory, EN_CHANGE, [this, text] { channel_->SetFormatDirectory(text(kDirectory)); });
  plat::ui::OnNotify(this, kDefault, BN_CLICKED,
                     [this] { channel_->SetDefault(IsDlgButtonChecked(kDefault) ? 1 : 0); });
  plat::ui::OnNotify(this, kAllDatabases, BN_CLICKED,
                     [this] { channel_->SetAllDatabases(IsDlgButtonChecked(kAllDatabases) ? 1 : 0); });
  plat::ui::OnNotify(this, kDevice, CBN_SELCHANGE, [this] { OnDeviceSelected(); });
  return r;
}

void QvrChannelGeneralPg::InitializeDialog() {
  if (GetPS()) GetPS()->DisableSqlButton();
  SetDlgItemText(kName, channel_->GetChannelName());
  SetDlgItemText(kPattern, channel_->GetFormatPattern());
  SetDlgItemText(kDirectory, channel_->GetFormatDirectory());
  CheckDlgButton(kDefault, channel_->IsDefaultChannel() ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kAllDatabases, channel_->GetAllDatabases() ? BST_CHECKED : BST_UNCHECKED);
  auto* box = static_cast<CComboBox*>(GetDlgItem(kDevice));
  box->ResetContent();
  box->AddString(GetAppMessage(14117));
  box->AddString(GetAppMessage(14119));
  const CString device = channel_->GetDevice();
  if (device != "DISK" && !device.IsEmpty()) {
    box->SetCurSel(1);
    GetDlgItem(kDirectory)->EnableWindow(FALSE);
  } else {
    box->SetCurSel(0);
    GetDlgItem(kDirectory)->EnableWindow(TRUE);
    channel_->SetDevice(1);
  }
}

void QvrChannelGeneralPg::OnDeviceSelected() {
  auto* box = static_cast<CComboBox*>(GetDlgItem(kDevice));
  if (box->GetCurSel() == 1) {
    GetDlgItem(kDirectory)->EnableWindow(FALSE);
    channel_->SetUseDeviceName(0);
    channel_->SetDevice(0);
    channel_->SetDeviceNameOrType(1, "SBT_TAPE");
  } else {
    GetDlgItem(kDirectory)->EnableWindow(TRUE);
    channel_->SetDevice(1);
  }
}

QvrChannelLimitsPg::QvrChannelLimitsPg(QvrChannel* channel) : QvrR8Page(channel, kTemplate, 0, -1), channel_(channel) {}

QvrChannelLimitsPg::~QvrChannelLimitsPg() = default;

BOOL QvrChannelLimitsPg::OnInitDialog() {
  const BOOL r = QvrR8Page::OnInitDialog();
  for (int i = 0; i < 3; ++i)
    plat::ui::OnNotify(this, kLimits[i].check, BN_CLICKED, [this, i] {
      EnableLimit(i, IsDlgButtonChecked(kLimits[i].check) ? TRUE : FALSE);
      StoreLimits();
    });
  return r;
}

void QvrChannelLimitsPg::InitializeDialog() {
  const CString stored[3] = {channel_->GetKBytes(), channel_->GetReadRate(), channel_->GetMaxOpenFiles()};
  for (int i = 0; i < 3; ++i) {
    const Limit& l = kLimits[i];
    if (!sliders_[i].GetSafeHwnd()) sliders_[i].SubclassDlgItem(l.slider, this);
    sliders_[i].SetRange(l.lo, l.hi, TRUE);
    SetDlgItemText(l.low, i == 0 ? "100" : "1");
    SetDlgItemText(l.high, i == 0 ? "100000" : i == 1 ? "1000" : "100");
    if (!stored[i].IsEmpty()) {
      const CString pos = i == 0 ? WithoutLast(stored[i], 5) : stored[i];
      sliders_[i].SetPos(std::atoi(pos.str().c_str()));
      SetDlgItemText(l.value, i == 0 ? WithoutLast(stored[i], 3) : stored[i]);
      EnableLimit(i, TRUE);
    } else {
      sliders_[i].SetPos(l.defaultPos);
      CString shown;
      shown.Format("%d", l.defaultPos);
      SetDlgItemText(l.value, i == 0 ? CString("500") : shown);
      EnableLimit(i, FALSE);
    }
  }
}

void QvrChannelLimitsPg::EnableLimit(int limit, BOOL on) {
  const Limit& l = kLimits[limit];
  CheckDlgButton(l.check, on ? BST_CHECKED : BST_UNCHECKED);
  for (int id : {l.slider, l.value, l.low, l.high}) GetDlgItem(id)->EnableWindow(on);
  if (limit == 0) channel_->SetKBytesOn(on ? 1 : 0);
  if (limit == 1) channel_->SetReadRateOn(on ? 1 : 0);
  if (limit == 2) channel_->SetMaxOpenFilesOn(on ? 1 : 0);
}

void QvrChannelLimitsPg::StoreLimits() {
  for (int i = 0; i < 3; ++i) {
    if (!sliders_[i].GetSafeHwnd()) continue;
    CString pos;
    pos.Format("%d", sliders_[i].GetPos());
    if (i == 0) {
      if (pos == WithoutLast(channel_->GetKBytes(), 5)) continue;
      channel_->SetKBytes(pos + "00000");
      SetDlgItemText(kLimits[i].value, pos + "00");
    } else if (i == 1) {
      if (pos == channel_->GetReadRate()) continue;
      channel_->SetReadRate(pos);
      SetDlgItemText(kLimits[i].value, pos);
    } else {
      if (pos == channel_->GetMaxOpenFiles()) continue;
      channel_->SetMaxOpenFiles(pos);
      SetDlgItemText(kLimits[i].value, pos);
    }
  }
}

void QvrChannelLimitsPg::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
  QvrR8Page::OnHScroll(code, pos, bar);
  if (code == SB_THUMBTRACK)
    for (int i = 0; i < 3; ++i)
      if (sliders_[i].GetSafeHwnd() && bar && bar->GetDlgCtrlID() == kLimits[i].slider) sliders_[i].SetPos(int(pos));
  StoreLimits();
}
