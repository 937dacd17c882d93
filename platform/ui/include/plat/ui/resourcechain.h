// The chain of resource libraries that the framework searches for dialog
// templates, menus and strings, newest registration first.
#pragma once

#include "plat/api.h"

#include <memory>
#include <string>
#include <vector>

namespace plat::res {
struct ResourceLibrary;
struct DialogTemplate;
struct MenuTemplate;
struct ToolbarTemplate;
}  // namespace plat::res

namespace plat::ui {

// Adds the library folder of that name (loaded through plat::res); false when it
// does not exist. A name already in the chain moves to the front.
PLAT_API bool RegisterResourceLibrary(const std::string& name);
// Adds a library held in memory (tests parse one from text).
PLAT_API void RegisterResourceLibrary(std::shared_ptr<const plat::res::ResourceLibrary> lib);
// Removes every registration (tests).
PLAT_API void ClearResourceChain();
// Names of the registered libraries, front first.
PLAT_API std::vector<std::string> ResourceChainNames();

struct PLAT_API FoundDialog {
  const plat::res::DialogTemplate* dialog = nullptr;
  const plat::res::ResourceLibrary* library = nullptr;
};
PLAT_API FoundDialog FindDialogTemplate(int id);
PLAT_API const plat::res::MenuTemplate* FindMenuTemplate(int id);
PLAT_API const plat::res::ToolbarTemplate* FindToolbarTemplate(int id);
PLAT_API const std::string* FindResourceString(int id);
// The bitmap file of that id, or empty.
PLAT_API std::string FindBitmapFile(int id);

}  // namespace plat::ui
