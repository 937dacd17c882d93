// The chain of resource libraries that the framework searches for dialog
// templates, menus and strings, newest registration first.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace plat::res {
struct ResourceLibrary;
struct DialogTemplate;
struct MenuTemplate;
}  // namespace plat::res

namespace plat::ui {

// Adds the library folder of that name (loaded through plat::res); false when it
// does not exist. A name already in the chain moves to the front.
bool RegisterResourceLibrary(const std::string& name);
// Adds a library held in memory (tests parse one from text).
void RegisterResourceLibrary(std::shared_ptr<const plat::res::ResourceLibrary> lib);
// Removes every registration (tests).
void ClearResourceChain();
// Names of the registered libraries, front first.
std::vector<std::string> ResourceChainNames();

struct FoundDialog {
  const plat::res::DialogTemplate* dialog = nullptr;
  const plat::res::ResourceLibrary* library = nullptr;
};
FoundDialog FindDialogTemplate(int id);
const plat::res::MenuTemplate* FindMenuTemplate(int id);
const std::string* FindResourceString(int id);
// The bitmap file of that id, or empty.
std::string FindBitmapFile(int id);

}  // namespace plat::ui
