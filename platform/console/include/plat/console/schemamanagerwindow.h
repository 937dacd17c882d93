// The schema manager's window (template 30100 of "plsmr"): the schema
// objects of the session's server in a tree by kind and schema (an index's
// partitions below it), the kinds a new object can be made of, New, Open and
// Drop, a context menu on each object (Open, Drop, Grant Privileges) and the
// view option that shows the objects' advanced pages. Open and New show the
// object's sheet through the host; a table is made after the creation-mode
// dialog, with the wizard or the table's sheet. After a commit or a drop the
// tree is read again. Only kinds the host knows are listed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "plat/admin/qvokinds.h"
#include "plat/admin/qvxcrightmenu.h"
#include "plat/api.h"
#include "plat/console/schemamanager.h"
#include "plat/ui/cdialog.h"

class CTreeCtrl;

namespace plat::console {

class PLAT_API SchemaManagerWindow : public CDialog, public QvxcRightMenu::Client {
 public:
  enum {
    IDD = 30100,
    IDC_TREE = 30101,
    IDC_OPEN = 30102,
    IDC_NEW = 30103,
    IDC_KIND = 30104,
    IDC_DROP = 30105,
    IDC_ADVANCED = 30106,
    IDC_GRANT = 30107,
  };
  // Where the view option is kept (the current user's registry).
  static constexpr const char* kSettingsKey = "Software\\TAMBER\\SchemaManager";
  static constexpr const char* kAdvancedValue = "AdvancedMode";

  struct Entry {
    int type;
    std::string kindName, schema, name;
    // An index partition's index; empty for every other object.
    std::string parent;
  };

  // The kinds (not owned) name the objects the tree shows; each is registered
  // on the host. The view option comes from the registry, else it is on for
  // an administrator's session.
  SchemaManagerWindow(SchemaManager& host, std::vector<plat::admin::SchemaKind> kinds);
  ~SchemaManagerWindow() override;

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT OnRmAddToMenu(WPARAM wParam, LPARAM lParam) override;
  // The tree goes before the window that holds it.
  void OnOK() override;
  void OnCancel() override;

  // Reads the objects again ("SchemaManagerNamedObjectList", "SchemaManagerObjectList")
  // and rebuilds the tree; a failed query is shown and its objects left out.
  void Refresh();
  // The tree as lines: a kind, "  " and a schema, "    " and a name, an
  // index's partitions "      " and their name.
  std::vector<std::string> TreeLines() const;
  const std::vector<Entry>& Entries() const { return entries_; }
  // Selects the object's item (a partition by "index.partition" or with the
  // parent given); false when the tree has none.
  bool Select(const std::string& kindName, const std::string& schema, const std::string& name,
              const std::string& parent = "");
  // The selected object's sheet; its answer, or -1 without a selection.
  int OpenSelected();
  // A new object of the kind chosen in the kind list: for a table the
  // creation-mode dialog first, then the wizard or the empty sheet; the
  // answer, or -1.
  int NewOfChosenKind();
  // Drops the selected object after its question; whether it was dropped.
  bool DropSelected();
  // The grant-privileges dialog of the selected object; its answer, or -1
  // without a selection or for a kind without object privileges.
  int GrantOnSelected();
  // The view option: whether sheets show the advanced pages. Setting it
  // keeps it in the registry.
  bool AdvancedMode() const { return host_.AdvancedMode(); }
  void SetAdvancedMode(bool on);
  CTreeCtrl& Tree();
  // The context menu of an item, as a right click opens it.
  void ShowContextMenu(void* item);

 private:
  class SchemaTree;
  const Entry* SelectedEntry() const;
  const plat::admin::SchemaKind* KindOf(const std::string& objectType) const;
  const plat::admin::SchemaKind* KindOf(int type) const;
  QvoSessObject* OpenEntry(const Entry& e);

  SchemaManager& host_;
  std::vector<plat::admin::SchemaKind> kinds_;
  // The kinds a new object is made of, as the kind list shows them.
  std::vector<const plat::admin::SchemaKind*> creatable_;
  std::unique_ptr<SchemaTree> tree_;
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
