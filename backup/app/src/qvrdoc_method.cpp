// The backup method of a connection: the registry pairs per server release
// and the start-up dialog.
#include <cstdio>
#include <optional>

#include "plat/admin/qmrtrace.h"
#include "plat/admin/qvxcdib.h"
#include "plat/admin/qvxxutility.h"
#include "plat/registry.h"
#include "plat/sql/cowubses.h"
#include "plat/ui/cwnd.h"
#include "plat/ui/modalresponder.h"
#include "qvrdoc.h"
#include "qvrmessages.h"
#include "qvrstartupdlg.h"

namespace {

using plat::reg::Key;
using plat::reg::Root;

// What differs between the server releases. show names the registry value that decides on the
// dialog, remembered the one holding the last kept choice; toolMethod is what choice 0 means, and
// preset is the choice the dialog opens with.
struct Release {
  const char* show;
  const char* remembered;
  int toolMethod;
  int preset;
  UINT text;
  const char* picture;
};
const Release kRelease7 = {"ShowStartupDlgVer7", "ShowStartupDlgVer7Value", QVR_METHOD_UTILITY, 1, 14123, "o7.bmp"};
const Release kRelease8 = {"ShowStartupDlgVer8", "ShowStartupDlgVer8Value", QVR_METHOD_PLOV, 0, 14124, "o8.bmp"};

const Release& ReleaseOf(CoWubSes* session) {
  // Version 6 and up takes the kRelease8 row, 5 and below kRelease7. The session is used
  // unchecked, so callers test it first.
  return session->GetVersion(nullptr, nullptr, nullptr) >= 6 ? kRelease8 : kRelease7;
}

std::optional<Key> OpenKey() {
  try {
    return Key::Open(Root::ClassesRoot, kQvrRegistryKey);
  } catch (const std::exception& e) {
    QmrTrace("QvrDoc: the program's key cannot be opened: %s", e.what());
    return std::nullopt;
  }
}

// An empty result means unreadable, which callers must keep apart from a stored 0.
std::optional<uint32_t> Read(const Key& key, const char* name) {
  try {
    return key.QueryDword(name);
  } catch (const std::exception& e) {
    QmrTrace("QvrDoc: %s cannot be read: %s", name, e.what());
    return std::nullopt;
  }
}

void Write(const Key& key, const char* name, uint32_t value) {
  bool ok = false;
  try {
    ok = key.SetDword(name, value);
  } catch (const std::exception& e) {
    QmrTrace("QvrDoc: %s cannot be written: %s", name, e.what());
  }
  // A refused write and a thrown one both end here; callers get no result and carry on.
  if (!ok) QmrAssertFailedLine("QVRDOC", __LINE__);
}

}  // namespace

void QvrDoc::EnsureBackupMethod(CoWubSes* session) {
  if (!m_bMethodChosen) ChooseBackupMethod(session);
}

void QvrDoc::ChooseBackupMethod(CoWubSes* session) {
  // Without a session the release is not known: the next session chooses.
  if (!session || !session->IsConnected()) return;
  const Release& rel = ReleaseOf(session);
  BOOL remember = FALSE;
  std::optional<Key> key = OpenKey();
  bool dialog = true;
  if (key) {
    if (auto show = Read(*key, rel.show)) {
      // 2 is good for one start: it drops to 1 and the dialog opens with the remember box set. 0
      // skips the dialog, but only if the remembered choice can be read; every other outcome, an
      // unopened key included, leads to the dialog step.
      if (*show == 2) {
        Write(*key, rel.show, 1);
        remember = TRUE;
      } else if (*show == 0) {
        if (auto stored = Read(*key, rel.remembered)) {
          method_ = *stored == 0 ? rel.toolMethod : QVR_METHOD_COPIES;
          dialog = false;
        }
      }
    }
  }
  if (dialog) {
    QvrStartupDlg dlg(this, nullptr);
    dlg.m_choice = rel.preset;
    dlg.m_remember = remember;
    dlg.m_optionText = GetAppMessage(rel.text);
    dlg.m_pictureName = rel.picture;
    int answer = IDCANCEL;
    if (!plat::ui::HaveWindowSystem() && !plat::ui::ModalResponder::Instance().Installed()) {
      // No display: the dialog takes its preset choice, as a box takes its default.
      std::fprintf(stderr, "No display for the start-up dialog: %s is taken.\n",
                   rel.preset == 0 ? "the release's tool" : "operating-system copies");
      answer = IDOK;
    } else {
      answer = int(dlg.DoModal());
    }
    // Cancel leaves the method and the registry alone, yet the choice still counts as made, so
    // EnsureBackupMethod does not ask again.
    if (answer == IDOK) {
      uint32_t stored = 0;
      if (dlg.m_choice == 0) {
        method_ = rel.toolMethod;
        stored = 0;
      } else {
        method_ = QVR_METHOD_COPIES;
        stored = 1;
      }
      if (dlg.m_remember && key) {
        // The choice is stored before the dialog is switched off. Choice 1 on the kRelease8 row
        // writes ShowStartupDlgVer8Value = 1, then ShowStartupDlgVer8 = 0, and the next choosing
        // takes QVR_METHOD_COPIES without a dialog.
        Write(*key, rel.remembered, stored);
        Write(*key, rel.show, 0);
      }
    }
  }
  m_bMethodChosen = TRUE;
}

void QvrDoc::SetStartupDialogMode(DWORD newValue, DWORD* oldValue) {
  CoWubSes* session = GetSession();
  if (!session || !session->IsConnected()) return;
  const Release& rel = ReleaseOf(session);
  std::optional<Key> key = OpenKey();
  if (!key) return;
  auto current = Read(*key, rel.show);
  if (!current) return;
  if (oldValue) *oldValue = *current;
  // A dialog that is switched off goes to 2 whatever newValue is, so it returns once with the
  // remember box set; otherwise newValue is stored.
  Write(*key, rel.show, *current == 0 ? 2 : newValue);
}

BOOL QvrDoc::LoadStartupBitmap(LPCTSTR fileName, CWnd* window) {
  if (!fileName || !*fileName) return FALSE;
  CString path = QvxxUtility::GetTamberHome() + "/fenrod/admin/" + fileName;
  auto dib = std::make_unique<QvxcDib>();
  if (!dib->CreateDib(path)) {
    AppMessageBox(GetAppMessage(14103) + path, MB_OK, 0, 14103);
    return FALSE;
  }
  BOOL held = SetStartupBitmap(dib.release(), window);
  if (held && window) {
    window->Invalidate(TRUE);
    window->UpdateWindow();
  }
  return held;
}

BOOL QvrDoc::SetStartupBitmap(QvxcDib* bitmap, CWnd* window) {
  // Takes ownership of bitmap and frees the picture held before; null makes the result FALSE.
  startupBitmap_.reset(bitmap);
  if (bitmap) {
    RealizeStartupPalette(window);
    if (window) window->Invalidate(TRUE);
  }
  return startupBitmap_ != nullptr;
}

void QvrDoc::RealizeStartupPalette(CWnd* window) {
  // Pictures are drawn in true colour: there is no palette to realise.
  if (startupBitmap_ && window) startupBitmap_->RealizePalette(window);
}
