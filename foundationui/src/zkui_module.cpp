/*
 * Connects the GUI library to the foundation and looks up its texts. A static object registers the
 * resource library, the window factories and the message box hook at load time and takes the hooks
 * back at unload. Through the platform items the foundation then obtains processing and progress
 * objects without knowing their classes.
 */
#include "zkui_module.h"

#include <string>

#include "krv_messagebox.h"
#include "plat/resources.h"
#include "plat/ui/extmodule.h"
#include "plat/ui/messagebox.h"
#include "plat/ui/resourcechain.h"
#include "plat/ui/trace.h"
#include "zkfc_hooks.h"
#include "zknlscontext.h"
#include "zkui_processing.h"
#include "zkui_wipdialog.h"

namespace {

// A missing or empty language symbol means US; symbol "DE" gives "ZKGUIDE".
std::string ModuleName() {
  const char* symbol = ZKNLSContext::LanguageSymbol();
  const std::string lang = symbol ? symbol : "";
  return "ZKGUI" + (lang.empty() ? std::string("US") : lang);
}

// Tries the language's library, then the US one. A load that throws is traced and counts as not
// found, so null means neither could be loaded.
const plat::res::ResourceLibrary* Module() {
  for (const std::string& name : {ModuleName(), std::string("ZKGUIUS")}) {
    try {
      if (const plat::res::ResourceLibrary* lib = plat::res::LoadResourceLibrary(name)) return lib;
    } catch (const std::exception& e) {
      plat::ui::Trace(std::string("ZKGUI: ") + e.what());
    }
  }
  return nullptr;
}

// The foundation's message box shown as a framework box (button and icon
// bits of the window system).
int FrameworkBox(const std::string& text, const std::string& title, unsigned style) {
  plat::ui::MessageBoxRequest r;
  r.text = text;
  r.caption = title;
  r.style = style;
  return plat::ui::ShowMessageBox(r);
}

// Everything the library installs, made when it loads and undone when it unloads.
struct Installation {
  AFX_EXTENSION_MODULE state;
  ZKUI_WipFactory factory;
  ZKPM_WinUIPlatformMgr* manager = nullptr;
  CDynLinkLibrary* library = nullptr;
  Installation() {
    AfxInitExtensionModule(state, nullptr);
    library = new CDynLinkLibrary(state);
    zkui::RegisterResources();
    manager = new ZKPM_WinUIPlatformMgr;
    ZKPM_UIPlatformMgr::SetMessageBox(FrameworkBox);
  }
  // The hook goes before the manager. The factory is a member, so it is destroyed after this body
  // and then clears the factory pointer.
  ~Installation() {
    ZKPM_UIPlatformMgr::SetMessageBox(nullptr);
    delete manager;
    delete library;
  }
};
Installation g_installation;

}  // namespace

namespace zkui {

bool RegisterResources() {
  for (const std::string& name : {ModuleName(), std::string("ZKGUIUS")})
    if (plat::ui::RegisterResourceLibrary(name)) return true;
  plat::ui::Trace("ZKGUI: the resource module ZKGUIUS was not found in " + plat::res::ResourceRoot());
  return false;
}

// The foundation's own lookup wins over the resource library; a number unknown to both gives an
// empty text.
ZKST_String Text(unsigned long number) {
  std::string text;
  if (zkfc::LoadString(number, text)) return ZKST_String(text);
  if (const plat::res::ResourceLibrary* lib = Module())
    if (const std::string* s = lib->FindString(static_cast<int>(number))) return ZKST_String(*s);
  return ZKST_String();
}

// Does not throw: an unknown number gives text 23079, a failing lookup an empty text.
ZKST_String TextOrPlaceholder(unsigned long number) {
  try {
    ZKST_String text = Text(number);
    if (!text.IsNotEmpty()) text = Text(23079);
    return text;
  } catch (...) {
    return ZKST_String();
  }
}

}  // namespace zkui

// ---- factories ----

ZKUI_WipFactory::ZKUI_WipFactory() { TheWipFactory(this); }
ZKUI_WipFactory::~ZKUI_WipFactory() { TheWipFactory(nullptr); }
ZKWZ_Wip* ZKUI_WipFactory::CreateWip() { return ZKUI_WipDialog::CreateWip(); }
void ZKUI_WipFactory::DisplayWip() { ZKUI_WipDialog::Display(); }
void ZKUI_WipFactory::DismissWip() { ZKUI_WipDialog::Dismiss(); }
long ZKUI_WipFactory::IsWipCreated() const { return ZKUI_WipDialog::IsCreated(); }
long ZKUI_WipFactory::IsWipVisible() const { return ZKUI_WipDialog::IsVisible(); }

ZKPM_WinUIPlatformMgr::ZKPM_WinUIPlatformMgr() {
  SetProcessingMgr(new ZKPM_UIProcessingItem);
  SetProgressMgr(new ZKPM_UIProgressItem);
}

// The cast to the base comes before the conversion to void*, so that a receiver casting back to
// ZKWZ_Processing* gets the right address.
void* ZKPM_UIProcessingItem::CreateItem() { return static_cast<ZKWZ_Processing*>(new ZKUI_Processing); }
void* ZKPM_UIProgressItem::CreateItem() { return static_cast<ZKWZ_Progress*>(new ZKUI_Progress); }
