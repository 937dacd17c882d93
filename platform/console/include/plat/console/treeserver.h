// Stand-in tree servers of the console's navigator: automation objects with
// the sixteen tree-server methods, whose answers a host (or a test) gives as
// functions. A method without a function does not handle the call (answers
// FALSE). Every call is journalled with its method name and context text.
#pragma once

#include "plat/api.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "plat/ole/variant.h"

namespace plat::console {

struct PLAT_API TreeMenuEntry {
  std::string text;
  long id = 0;
};
struct PLAT_API TreeChild {
  std::string name;
  std::string type;
  long image = 0;
};
// One GetChildren answer: the rows, whether more follow, and how many of the
// three columns the data set has (2 leaves the image column out).
struct PLAT_API TreeChildren {
  std::vector<TreeChild> rows;
  bool more = false;
  int columns = 3;
};

// Contexts arrive as their text form.
struct PLAT_API TreeServerAnswers {
  std::function<bool(const std::string& type, std::string* name, std::string* icon)> defaultDisplayInfo;
  std::function<bool(const std::string& type, bool standard, std::vector<TreeMenuEntry>* out)> defaultMenuActions;
  std::function<bool(const std::string& type, bool* drag)> defaultBeginDrag;
  std::function<bool(const std::string& type, bool* dynamic)> hasDynamicChildren;
  std::function<bool(const std::string& ctx, long* offset)> iconOffset;
  std::function<bool(const std::string& ctx, bool standard, std::vector<TreeMenuEntry>* out)> menuActions;
  std::function<bool(const std::string& ctx, bool standard, const std::string& text, long id, long* flags)> updateMenuUI;
  std::function<bool(const std::string& ctx, bool standard, const std::string& text, long id, long* help)> menuHelp;
  std::function<bool(const std::string& ctx, bool standard, const std::string& text, long id)> doMenuAction;
  std::function<bool(const std::string& ctx, bool automatic, bool* allow)> allowExpand;
  std::function<bool(const std::string& ctx, TreeChildren* out)> children;
  // A raw answer of GetChildren (damaged data sets); used instead of children when set.
  std::function<bool(const std::string& ctx, VARIANT* set, long* more)> childrenRaw;
  std::function<bool(const std::string& dragged, const std::string& target, long keys, long x, long y, long* effect)>
      dragOver;
  std::function<bool(const std::string& dragged, const std::string& target, long effect)> drop;
  std::function<bool(const std::string& ctx)> parentCollapsed;
};

class PLAT_API TreeServerJournal {
 public:
  void Add(std::string line);
  std::vector<std::string> Lines() const;
  // How many lines begin with the text.
  int Count(const std::string& prefix) const;
  void Clear();

 private:
  mutable std::mutex mu_;
  std::vector<std::string> lines_;
};

// Registers a tree-server class under the automation name; each object made
// of it answers through the given functions and writes to the journal.
PLAT_API void RegisterTreeServer(const std::string& progId, std::shared_ptr<TreeServerAnswers> answers,
                                 std::shared_ptr<TreeServerJournal> journal);
PLAT_API void UnregisterTreeServer(const std::string& progId);

// The text of a one-cell data-set variant; empty for another variant.
PLAT_API std::string ContextText(const VARIANT& v);
// A data-set variant of rows by columns (column index first), cells as given.
PLAT_API void MakeDataSet(VARIANT* out, const std::vector<std::vector<std::string>>& columns);

}  // namespace plat::console
