/*
 * Moves channel names between an available and an allocated list and mirrors each move in the
 * object behind the page, so lists and object have to change together. SelectDefaultChannel fills
 * the available list and allocates the default channel. After that, buttons, double clicks and the
 * device box drive AllocateChannel, ReleaseChannel and OnDeviceChange, each ending its successful
 * path in UpdateFinish. The wizard handlers pass through RequireChannel, so neither Next nor
 * Finish goes on with an empty allocated list.
 */
#include "qvrallocchannelpg.h"

#include "plat/admin/qmrtrace.h"
#include "plat/sql/cowubses.h"
#include "qvrdoc.h"
#include "qvrmessages.h"

#ifndef LBN_SELCANCEL
#define LBN_SELCANCEL 3
#endif

namespace {
// The header's Available(), Allocated() and Device() repeat 7167, 7091 and 7282 as literals, so
// those ids have to be changed in both places.
enum : int {
  kDevice = 7282,
  kAvailable = 7167,
  kAllocated = 7091,
  kAllocate = 7121,
  kRelease = 7081,
  kHeading = 7329,
};
const char* const kSource = "qvralchp";
const int kRecoverJob = 6, kBackupWizardJob = 7;

void Show(UINT n) { AppMessageBox(GetAppMessage(n), MB_OK, 0); }
}  // namespace

QvrAllocChannelPg::QvrAllocChannelPg(QvrObject* object)
    : QvrR8Page(object, object->GetChannelsPageId(), 14094, kHeading) {}

QvrAllocChannelPg::~QvrAllocChannelPg() = default;

BOOL QvrAllocChannelPg::OnInitDialog() {
  const BOOL r = QvrR8Page::OnInitDialog();
  plat::ui::OnNotify(this, kDevice, CBN_SELCHANGE, [this] { OnDeviceChange(); });
  // Selecting in one list clears the other and swaps the enabled button, so the buttons never
  // offer a move for a list without a selection.
  plat::ui::OnNotify(this, kAvailable, LBN_SELCHANGE, [this] {
    GetDlgItem(kAllocate)->EnableWindow(TRUE);
    Allocated()->SetCurSel(-1);
    GetDlgItem(kRelease)->EnableWindow(FALSE);
  });
  plat::ui::OnNotify(this, kAllocated, LBN_SELCHANGE, [this] {
    GetDlgItem(kRelease)->EnableWindow(TRUE);
    Available()->SetCurSel(-1);
    GetDlgItem(kAllocate)->EnableWindow(FALSE);
  });
  plat::ui::OnNotify(this, kAvailable, LBN_SELCANCEL, [this] { GetDlgItem(kAllocate)->EnableWindow(FALSE); });
  plat::ui::OnNotify(this, kAllocated, LBN_SELCANCEL, [this] { GetDlgItem(kRelease)->EnableWindow(FALSE); });
  plat::ui::OnNotify(this, kAvailable, LBN_DBLCLK, [this] { AllocateChannel(); });
  plat::ui::OnNotify(this, kAllocated, LBN_DBLCLK, [this] { ReleaseChannel(); });
  plat::ui::OnNotify(this, kAllocate, BN_CLICKED, [this] { AllocateChannel(); });
  plat::ui::OnNotify(this, kRelease, BN_CLICKED, [this] { ReleaseChannel(); });
  return r;
}

void QvrAllocChannelPg::InitializeDialog() {
  // Each button is attached to its control before its bitmaps are loaded, and sized last because
  // the size comes from the bitmap. A failed load is only traced.
  allocate_.SubclassDlgItem(kAllocate, this);
  if (!allocate_.LoadBitmaps(7396, 7410, 7395, 7397)) QmrAssertFailedLine(kSource, __LINE__);
  allocate_.SizeToContent();
  release_.SubclassDlgItem(kRelease, this);
  if (!release_.LoadBitmaps(7400, 7398, 7399, 7401)) QmrAssertFailedLine(kSource, __LINE__);
  release_.SizeToContent();
  if (InWizard()) {
    EnableSheetButton(QVR_IDC_BACK, TRUE);
    EnableSheetButton(QVR_IDC_NEXT, Obj()->GetSheetMode() ? TRUE : FALSE);
  }
  CComboBox* device = Device();
  device->ResetContent();
  // The positions matter: OnDeviceChange and SelectDefaultChannel take index 0 as disk and 1 as
  // tape.
  device->InsertString(0, "Disk");
  device->InsertString(1, "Tape");
  GetDlgItem(kAllocate)->EnableWindow(FALSE);
  GetDlgItem(kRelease)->EnableWindow(FALSE);
  // Runs last because it needs the two device entries and may enable the buttons that were just
  // disabled.
  SelectDefaultChannel();
}

void QvrAllocChannelPg::SelectDefaultChannel() {
  CString device;
  Obj()->GetDefaultChannelDevice(device);
  BOOL selected = FALSE;
  // Only the exact text DISK leads to the disk channels; every other value, an empty one included,
  // tries tape.
  if (device == "DISK") {
    selected = FillAvailableChannels(FALSE);
    if (selected) Device()->SetCurSel(0);
  } else {
    selected = FillAvailableChannels(TRUE);
    if (selected) Device()->SetCurSel(1);
  }
  if (selected) {
    CString name;
    Obj()->GetDefaultChannel(name);
    // An empty or unlisted default name leaves nothing selected, so AllocateChannel then moves
    // nothing and only refreshes Finish.
    Available()->SetCurSel(name.IsEmpty() ? -1 : Available()->FindStringExact(-1, name));
    AllocateChannel();
    return;
  }
  // Reached when the default device has no channels. Disk is tried before tape, and the first
  // channel found is highlighted but not allocated.
  if (FillAvailableChannels(FALSE)) {
    Device()->SetCurSel(0);
  } else if (FillAvailableChannels(TRUE)) {
    Device()->SetCurSel(1);
  } else {
    Show(14061);
  }
}

BOOL QvrAllocChannelPg::FillAvailableChannels(BOOL tape) {
  CStringList names;
  if (tape)
    Obj()->GetTapeChannelNames(names);
  else
    Obj()->GetDiskChannelNames(names);
  // Returning before ResetContent is what keeps the old list when the device has no channels;
  // OnDeviceChange relies on it to go back.
  if (names.IsEmpty()) return FALSE;
  CListBox* list = Available();
  list->ResetContent();
  for (POSITION p = names.GetHeadPosition(); p;) list->AddString(names.GetNext(p));
  GetDlgItem(kAllocate)->EnableWindow(TRUE);
  list->SetCurSel(0);
  return TRUE;
}

// Outside recover jobs, a second channel needs option 10 on the session. Without a session the
// option counts as missing, so with one channel allocated the next attempt shows the message and
// changes nothing.
void QvrAllocChannelPg::AllocateChannel() {
  if (Obj()->GetJobType() != kRecoverJob) {
    QvrDoc* doc = GetCurrentQvrDoc();
    CoWubSes* s = doc ? doc->GetSession() : Obj()->GetSession();
    const BOOL several = s && s->IsOptionSupported(10) == 1;
    if (!several && Allocated()->GetCount() >= 1) {
      AppMessageBox(CString(GetAppMessage(14202)) + CString(GetAppMessage(14203)), MB_OK, 0, 14202);
      return;
    }
  }
  CListBox* available = Available();
  const int at = available->GetCurSel();
  if (at >= 0) {
    CString name;
    available->GetText(at, name);
    CListBox* allocated = Allocated();
    // The index returned by AddString is kept because a sorted list need not put the name at the
    // end.
    const int added = allocated->AddString(name);
    available->SetCurSel(-1);
    Obj()->AddChannel(name);
    GetDlgItem(kAllocate)->EnableWindow(FALSE);
    GetDlgItem(kRelease)->EnableWindow(TRUE);
    allocated->SetCurSel(added);
    // The name was read through this index earlier; once the entry is deleted, the index refers to
    // another entry or none.
    available->DeleteString(UINT(at));
  }
  UpdateFinish();
}

void QvrAllocChannelPg::ReleaseChannel() {
  CListBox* allocated = Allocated();
  const int at = allocated->GetCurSel();
  if (at >= 0) {
    CString name;
    allocated->GetText(at, name);
    allocated->DeleteString(UINT(at));
    Obj()->RemoveChannel(name);
    GetDlgItem(kRelease)->EnableWindow(FALSE);
    CListBox* available = Available();
    // The released name goes back selected with Allocate enabled, so one click can undo the
    // release.
    available->SetCurSel(available->AddString(name));
    GetDlgItem(kAllocate)->EnableWindow(TRUE);
  }
  UpdateFinish();
}

void QvrAllocChannelPg::UpdateFinish() {
  if (InWizard()) EnableSheetButton(QVR_IDC_FINISH, Allocated()->GetCount() >= 1);
}

void QvrAllocChannelPg::OnDeviceChange() {
  const BOOL tape = Device()->GetCurSel() == 1;
  // When the new device has no channels, the box returns to the other device and the allocations
  // stay. Choosing tape with none recorded shows 14092 and selects index 0 again.
  if (!FillAvailableChannels(tape)) {
    Show(tape ? 14092 : 14091);
    Device()->SetCurSel(tape ? 0 : 1);
    return;
  }
  // A job's channels belong to one device here, so a successful switch empties both the allocated
  // list and the object's channels.
  Allocated()->ResetContent();
  Obj()->RemoveAllChannels();
  GetDlgItem(kRelease)->EnableWindow(FALSE);
  UpdateFinish();
}

BOOL QvrAllocChannelPg::OnSetActive() {
  if (InWizard()) {
    EnableSheetButton(QVR_IDC_BACK, TRUE);
    EnableSheetButton(QVR_IDC_NEXT, Obj()->GetSheetMode() ? TRUE : FALSE);
    LoadHeading(Obj()->GetJobType() == kBackupWizardJob ? "backchan.bmp" : "restchan.bmp");
  }
  return QvrR8Page::OnSetActive();
}

BOOL QvrAllocChannelPg::RequireChannel() {
  if (Allocated()->GetCount() >= 1) return TRUE;
  Show(14061);
  return FALSE;
}

LRESULT QvrAllocChannelPg::OnWizardBack() { return GoBack(); }

LRESULT QvrAllocChannelPg::OnWizardNext() {
  // Returning -1 keeps the wizard on this page.
  if (!RequireChannel()) return -1;
  // Kind 3 skips page 7299: it goes to 7301 on version 7 and to 7300 otherwise. Kind 1, for
  // example, goes to 7299 on either version.
  const UINT next = Obj()->GetBackupKind() != 3 ? 7299 : Obj()->IsDBVersion7() ? 7301 : 7300;
  return GoNext(Obj()->GetChannelsPageId(), next);
}

// Outside a wizard the page accepts without committing anything itself.
BOOL QvrAllocChannelPg::OnWizardFinish() {
  if (!InWizard()) return TRUE;
  if (!RequireChannel()) return FALSE;
  return CommitObject();
}
