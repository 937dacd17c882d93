// Resource libraries and numbered message files.
//
// Everything lives below the resource root ($TAMBER_RESOURCES, else the
// folder the build was configured with):
//   <root>/messages/<CODE>_<SYM>.msg   numbered messages of a product code ("QVR", "QVS", ...)
//   <root>/<LIB>/<LIB>.rc              a resource library: dialogs, menus, toolbars, strings, bitmaps, clips
//   <root>/<LIB>/strings.msg           more numbered strings of that library, in message-file form
// The formats are described in platform/resources/README.md. Every parser
// rejects damaged input with the file name and line number.
#pragma once

#include "plat/api.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace plat::res {

class PLAT_API ResourceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The resource root.
PLAT_API std::string ResourceRoot();

// ---- message files ----

// One parsed message file: number -> text (escapes resolved).
class PLAT_API MessageFile {
 public:
  // Parses text in message-file form; file names the source in errors.
  static MessageFile Parse(const std::string& text, const std::string& file);
  // Loads and caches <root>/messages/<code>_<symbol>.msg, falling back to
  // <code>_US.msg when that file is missing. nullptr when neither exists.
  static const MessageFile* Load(const std::string& code, const std::string& symbol = "US");

  const std::string& file() const { return file_; }
  // nullptr when the number is not in the file.
  const std::string* Find(uint32_t number) const;
  // The text; throws ResourceError naming the file and the number when absent.
  const std::string& Get(uint32_t number) const;
  const std::map<uint32_t, std::string>& all() const { return texts_; }

 private:
  std::string file_;
  std::map<uint32_t, std::string> texts_;
};

// Convenience: the text of a message, nullopt when the file or number is missing.
PLAT_API std::optional<std::string> LookupMessage(const std::string& code, uint32_t number, const std::string& symbol = "US");

// ---- resource scripts ----

struct PLAT_API ControlTemplate {
  std::string cls;  // EDIT, RICHEDIT, STATIC, BUTTON, COMBO, LISTBOX, SPIN, SLIDER, PROGRESS,
                    // ANIMATE, TREE, LISTVIEW, PLACEHOLDER (upper case as written)
  int id = 0;
  int x = 0, y = 0, w = 0, h = 0;  // dialog units
  std::string text;
  std::vector<std::string> styles;  // style words as written, e.g. "BS_AUTOCHECKBOX", "WS_TABSTOP"
  int line = 0;                     // where it was defined
};

struct PLAT_API DialogTemplate {
  int id = 0;
  int x = 0, y = 0, w = 0, h = 0;
  std::string caption;
  std::string font = "MS Sans Serif";
  int fontSize = 8;
  std::vector<std::string> styles;
  std::vector<ControlTemplate> controls;
  const ControlTemplate* FindControl(int id) const;
};

struct PLAT_API MenuItem {
  enum class Kind { Item, Popup, Separator } kind = Kind::Item;
  int id = 0;         // Item only
  std::string text;   // Item and Popup; '&' marks the mnemonic, "\t" the accelerator text
  std::vector<std::string> flags;  // GRAYED, CHECKED, ...
  std::vector<MenuItem> children;  // Popup only
};

struct PLAT_API MenuTemplate {
  int id = 0;
  std::vector<MenuItem> items;
};

struct PLAT_API ToolbarTemplate {
  int id = 0;
  int w = 16, h = 15;          // button image size
  std::vector<int> buttons;    // command ids in order; 0 is a separator
};

namespace detail {
struct StringsFile;  // a library's strings.msg, decoded one string at a time
}

struct PLAT_API ResourceLibrary {
  std::string name;  // folder name, e.g. "qvrr", "ZKFCUS"
  std::string dir;   // its folder
  std::map<int, DialogTemplate> dialogs;
  std::map<int, MenuTemplate> menus;
  std::map<int, ToolbarTemplate> toolbars;
  std::map<int, std::string> strings;  // the script's string tables (strings.msg's are in moreStrings)
  std::map<int, std::string> bitmaps;  // id -> file path (absolute after loading)
  std::map<int, std::string> clips;    // id -> file path (absolute after loading)

  const DialogTemplate* FindDialog(int id) const;
  const MenuTemplate* FindMenu(int id) const;
  const ToolbarTemplate* FindToolbar(int id) const;
  // A string of the script or of strings.msg; the pointer stays valid as long as the library.
  const std::string* FindString(int id) const;
  // Every string of both files.
  std::map<int, std::string> AllStrings() const;

  // strings.msg, checked whole when loaded; a text is decoded when first asked for.
  std::shared_ptr<const detail::StringsFile> moreStrings;
};

// Parses one resource script; file names the source in errors ("file:line: ...").
PLAT_API ResourceLibrary ParseResourceScript(const std::string& text, const std::string& file);

// Loads and caches the library in <root>/<name>/ (its .rc and strings.msg).
// nullptr when the folder does not exist; throws ResourceError when a file is damaged.
PLAT_API const ResourceLibrary* LoadResourceLibrary(const std::string& name);

// Drops every cached message file and library (tests that write their own).
PLAT_API void ClearResourceCaches();

}  // namespace plat::res
