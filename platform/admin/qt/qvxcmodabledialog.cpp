/*
 * Lets one dialog class run modally or modeless, and keeps a process-wide list of the open
 * modeless ones so that Find can look them up by class. CreateModeless lists a dialog once its
 * window exists; DestroyWindow and the destructor both take it off, so the list holds no deleted
 * dialog.
 */
#include "plat/admin/qvxcmodabledialog.h"

#include <algorithm>
#include <vector>

namespace {
std::vector<QvxcModableDialog*>& Open() {
  static std::vector<QvxcModableDialog*> open;
  return open;
}
void Forget(QvxcModableDialog* d) {
  auto& o = Open();
  o.erase(std::remove(o.begin(), o.end(), d), o.end());
}
}  // namespace

QvxcModableDialog::QvxcModableDialog() = default;
QvxcModableDialog::QvxcModableDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}
QvxcModableDialog::~QvxcModableDialog() { Forget(this); }

BOOL QvxcModableDialog::CreateModeless(UINT templateId, CWnd* parent) {
  if (!Create(templateId, parent)) return FALSE;
  Open().push_back(this);
  return TRUE;
}

BOOL QvxcModableDialog::DestroyWindow() {
  Forget(this);
  return CDialog::DestroyWindow();
}

// A modeless dialog closes by destroying its window.
void QvxcModableDialog::OnCancel() {
  if (IsModal()) return CDialog::OnCancel();
  DestroyWindow();
}

void QvxcModableDialog::OnOK() {
  if (IsModal()) return CDialog::OnOK();
  // UpdateData fails when a field does not validate; the dialog then stays open.
  if (UpdateData(TRUE)) DestroyWindow();
}

// The exact dynamic type must match, so a derived dialog is not found; among several, the one
// opened first wins.
QvxcModableDialog* QvxcModableDialog::Find(const std::type_info& cls) {
  for (QvxcModableDialog* d : Open())
    if (typeid(*d) == cls) return d;
  return nullptr;
}
