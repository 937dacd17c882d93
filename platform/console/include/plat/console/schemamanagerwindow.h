// The schema manager's window (template 30100 of "plsmr"): the schema
// objects of the session's server in a tree by kind and schema, the kinds a
// new object can be made of, and New, Open and Drop. Open and New show the
// object's sheet through the host; after a commit or a drop the tree is read
// again. Only kinds the host knows are listed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "plat/admin/qvokinds.h"
#include "plat/api.h"
#include "plat/console/schemamanager.h"
#include "plat/ui/cdialog.h"

class CTreeCtrl;

namespace plat::console {

class PLAT_API SchemaManagerWindow : public CDialog {
 public:
  enum { IDD = 30100, IDC_TREE = 30101, IDC_OPEN = 30102, IDC_NEW = 30103, IDC_KIND = 30104, IDC_DROP = 30105 };

  struct Entry {
    int type;
    std::string kindName, schema, name;
  };

  // The kinds (not owned) name the objects the tree shows; each is registered on the host.
  SchemaManagerWindow(SchemaManager& host, std::vector<plat::admin::SchemaKind> kinds);
  ~SchemaManagerWindow() override;

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // The tree goes before the window that holds it.
  void OnOK() override;
  void OnCancel() override;

  // Reads the objects again ("SchemaObjectList") and rebuilds the tree; a
  // failed query is shown and leaves the tree empty.
  void Refresh();
  // The tree as lines: a kind, "  " and a schema, "    " and a name.
  std::vector<std::string> TreeLines() const;
  const std::vector<Entry>& Entries() const { return entries_; }
  // Selects the object's item; false when the tree has none.
  bool Select(const std::string& kindName, const std::string& schema, const std::string& name);
  // The selected object's sheet; its answer, or -1 without a selection.
  int OpenSelected();
  // An empty sheet of the kind chosen in the kind list; its answer, or -1.
  int NewOfChosenKind();
  // Drops the selected object after its question; whether it was dropped.
  bool DropSelected();
  CTreeCtrl& Tree() { return *tree_; }

 private:
  const Entry* SelectedEntry() const;
  const plat::admin::SchemaKind* KindOf(const std::string& objectType) const;

  SchemaManager& host_;
  std::vector<plat::admin::SchemaKind> kinds_;
  std::unique_ptr<CTreeCtrl> tree_;
  std::vector<Entry> entries_;
};

// The kinds of a loaded schema library (its kSchemaKindsEntry); empty with
// the reason when the library or its entry is missing.
// The library stays loaded until UnloadSchemaLibrary, which the program calls
// once no object of it is left (its own end then runs while the program's
// services still exist).
PLAT_API std::vector<plat::admin::SchemaKind> LoadSchemaKinds(const std::string& library, std::string& error);
PLAT_API void UnloadSchemaLibrary();

}  // namespace plat::console
