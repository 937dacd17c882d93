// The library's load-time installation: its resource module "ZKGUI" and the
// factories it installs into zkfc (the work-in-progress factory, the
// platform manager with its processing and progress items, the message box).
#pragma once

#include "zkgui_api.h"

#include "zkpm_uiplatformmgr.h"
#include "zkst_string.h"
#include "zkwz_wip.h"

class ZKGUI_API ZKUI_WipFactory : public ZKWZ_WipFactory {
 public:
  ZKUI_WipFactory();
  ~ZKUI_WipFactory() override;
  ZKWZ_Wip* CreateWip() override;
  void DisplayWip() override;
  void DismissWip() override;
  long IsWipCreated() const override;
  long IsWipVisible() const override;
};

class ZKGUI_API ZKPM_UIProcessingItem : public ZKPM_UIMgrItem {
 public:
  void* CreateItem() override;
};

class ZKGUI_API ZKPM_UIProgressItem : public ZKPM_UIMgrItem {
 public:
  void* CreateItem() override;
};

class ZKGUI_API ZKPM_WinUIPlatformMgr : public ZKPM_UIPlatformMgr {
 public:
  ZKPM_WinUIPlatformMgr();
  ZKPM_WinUIPlatformMgr(const ZKPM_WinUIPlatformMgr&) : ZKPM_WinUIPlatformMgr() {}
  ZKPM_WinUIPlatformMgr& operator=(const ZKPM_WinUIPlatformMgr&) { return *this; }
};

namespace zkui {
// Puts the resource module "ZKGUI" + language (else "ZKGUIUS") into the
// window framework's resource chain; false when neither exists.
ZKGUI_API bool RegisterResources();
// A message text: the foundation's message texts, then the resource
// module's strings; empty when neither has the number.
ZKGUI_API ZKST_String Text(unsigned long number);
// The text of a message, or of message 23079 when it has none; exceptions
// while loading give an empty text.
ZKGUI_API ZKST_String TextOrPlaceholder(unsigned long number);
}  // namespace zkui
