#include "plat/console/schemamanagerwindow.h"

#include <dlfcn.h>

#include <algorithm>
#include <tuple>

#include "plat/admin/qvoobject.h"
#include "plat/admin/qvxxutility.h"
#include "plat/registry.h"
#include "plat/sql/cowubses.h"
#include "plat/ui/controls.h"
#include "plat/ui/crichedit.h"
#include "plat/ui/ctreectrl.h"
#include "plat/ui/messagebox.h"

namespace plat::console {

// The tree: a double click opens an object, a right click selects the item
// and shows its context menu.
class SchemaManagerWindow::SchemaTree : public CTreeCtrl {
 public:
  explicit SchemaTree(SchemaManagerWindow& w) : w_(w) {}

 protected:
  void OnDblClk(HTREEITEM item) override {
    if (item && GetItemData(item)) {
      SelectItem(item);
      w_.OpenSelected();
      return;
    }
    CTreeCtrl::OnDblClk(item);
  }
  void OnRClick(HTREEITEM item, CPoint) override { w_.ShowContextMenu(item); }

 private:
  SchemaManagerWindow& w_;
};

namespace {

void ShowText(const std::string& text) {
  plat::ui::MessageBoxRequest box;
  box.text = text;
  box.style = MB_OK | MB_ICONEXCLAMATION;
  plat::ui::ShowMessageBox(box);
}

// A name as the object's Init reads it inside a longer qualified name:
// between double quotes, so that its case and any "." stay as they are.
std::string Quoted(const std::string& stored) {
  return stored.find('"') == std::string::npos ? "\"" + stored + "\"" : stored;
}

}  // namespace

SchemaManagerWindow::SchemaManagerWindow(SchemaManager& host, std::vector<plat::admin::SchemaKind> kinds)
    : CDialog(IDD, nullptr), host_(host), kinds_(std::move(kinds)), tree_(std::make_unique<SchemaTree>(*this)) {
  QvxxUtility::RegisterResource("plsmr");
  for (const auto& k : kinds_) {
    auto make = k.make;
    host_.RegisterKind(QvoType(k.type), [make] { return std::unique_ptr<QvoSessObject>(make()); });
  }
  for (const auto& k : kinds_)
    if (k.canCreate) creatable_.push_back(&k);
  bool advanced = host_.Session() && host_.Session()->GetDBA();
  try {
    if (auto v = plat::reg::QueryDword(plat::reg::Root::CurrentUser, kSettingsKey, kAdvancedValue)) advanced = *v != 0;
  } catch (const plat::reg::RegistryError& e) {
    // A damaged registry file keeps the default; it is said so once the window is up.
    ShowText(e.what());
  }
  host_.SetAdvancedMode(advanced);
}

SchemaManagerWindow::~SchemaManagerWindow() = default;

CTreeCtrl& SchemaManagerWindow::Tree() { return *tree_; }

BOOL SchemaManagerWindow::OnInitDialog() {
  CDialog::OnInitDialog();
  CRect rect;
  GetDlgItem(IDC_TREE)->GetWindowRect(&rect);
  ScreenToClient(&rect);
  GetDlgItem(IDC_TREE)->ShowWindow(SW_HIDE);
  tree_->Create(WS_CHILD | WS_VISIBLE | WS_BORDER, rect, this, IDC_TREE);
  auto* kinds = static_cast<CComboBox*>(GetDlgItem(IDC_KIND));
  for (const auto* k : creatable_) kinds->AddString(k->objectType);
  kinds->SetCurSel(creatable_.empty() ? -1 : 0);
  CheckDlgButton(IDC_ADVANCED, host_.AdvancedMode() ? BST_CHECKED : BST_UNCHECKED);
  Refresh();
  return TRUE;
}

const plat::admin::SchemaKind* SchemaManagerWindow::KindOf(const std::string& objectType) const {
  for (const auto& k : kinds_)
    if (objectType == k.objectType) return &k;
  return nullptr;
}

const plat::admin::SchemaKind* SchemaManagerWindow::KindOf(int type) const {
  for (const auto& k : kinds_)
    if (type == k.type) return &k;
  return nullptr;
}

void SchemaManagerWindow::Refresh() {
  // The object selected before stays selected while it exists.
  const Entry* was = SelectedEntry();
  const Entry keep = was ? *was : Entry{0, "", "", "", ""};
  entries_.clear();
  tree_->DeleteAllItems();
  CoWubSes* session = host_.Session();
  for (const char* action : {"SchemaManagerNamedObjectList", "SchemaManagerObjectList"}) {
    try {
      QveParamSet none;
      QveDataSet* raw = nullptr;
      session->DoDataSQLAction(action, &raw, &none, nullptr);
      std::unique_ptr<QveDataSet> rows(raw);
      for (int r = 0; rows && r < rows->NumRows(); ++r) {
        const plat::admin::SchemaKind* k = KindOf(rows->GetItem(r, 0));
        if (!k) continue;
        const std::string parent = rows->NumColumns() > 3 ? rows->GetItem(r, 3) : std::string();
        entries_.push_back({k->type, k->objectType, rows->GetItem(r, 1), rows->GetItem(r, 2), parent});
      }
    } catch (const COleDispatchException& e) {
      ShowText(e.m_strDescription);
    }
  }
  // Kinds in the order the library lists them, schemas and names as the server sorts them (bytes).
  auto order = [&](const Entry& e) {
    const plat::admin::SchemaKind* k = KindOf(e.type);
    return std::make_tuple(k ? k - kinds_.data() : 0, e.schema, e.parent, e.name);
  };
  std::stable_sort(entries_.begin(), entries_.end(),
                   [&](const Entry& a, const Entry& b) { return order(a) < order(b); });
  entries_.erase(std::unique(entries_.begin(), entries_.end(),
                             [&](const Entry& a, const Entry& b) { return order(a) == order(b); }),
                 entries_.end());
  // An object with a parent (an index's partition) goes below the parent's item.
  for (const auto& k : kinds_) {
    HTREEITEM kindItem = nullptr, schemaItem = nullptr;
    std::string schema;
    for (size_t i = 0; i < entries_.size(); ++i) {
      const Entry& e = entries_[i];
      if (e.type != k.type || !e.parent.empty()) continue;
      if (!kindItem) kindItem = tree_->InsertItem(k.objectType);
      if (!schemaItem || e.schema != schema) {
        schema = e.schema;
        schemaItem = tree_->InsertItem(schema.c_str(), kindItem);
      }
      HTREEITEM item = tree_->InsertItem(e.name.c_str(), schemaItem);
      tree_->SetItemData(item, DWORD_PTR(i + 1));
      for (size_t j = 0; j < entries_.size(); ++j) {
        const Entry& p = entries_[j];
        if (p.parent.empty() || p.schema != e.schema || p.parent != e.name) continue;
        tree_->SetItemData(tree_->InsertItem(p.name.c_str(), item), DWORD_PTR(j + 1));
      }
    }
  }
  if (!keep.name.empty()) Select(keep.kindName, keep.schema, keep.name, keep.parent);
}

std::vector<std::string> SchemaManagerWindow::TreeLines() const {
  std::vector<std::string> out;
  for (HTREEITEM k = tree_->GetRootItem(); k; k = tree_->GetNextSiblingItem(k)) {
    out.push_back(tree_->GetItemText(k).str());
    for (HTREEITEM s = tree_->GetChildItem(k); s; s = tree_->GetNextSiblingItem(s)) {
      out.push_back("  " + tree_->GetItemText(s).str());
      for (HTREEITEM o = tree_->GetChildItem(s); o; o = tree_->GetNextSiblingItem(o)) {
        out.push_back("    " + tree_->GetItemText(o).str());
        for (HTREEITEM p = tree_->GetChildItem(o); p; p = tree_->GetNextSiblingItem(p))
          out.push_back("      " + tree_->GetItemText(p).str());
      }
    }
  }
  return out;
}

bool SchemaManagerWindow::Select(const std::string& kindName, const std::string& schema, const std::string& name,
                                 const std::string& parent) {
  std::string index = parent, part = name;
  if (index.empty() && kindName == "INDEX PARTITION" && name.find('.') != std::string::npos)
    index = name.substr(0, name.find('.')), part = name.substr(name.find('.') + 1);
  auto matches = [&](HTREEITEM item) {
    const DWORD_PTR at = tree_->GetItemData(item);
    if (!at || at > entries_.size()) return false;
    const Entry& e = entries_[at - 1];
    return e.kindName == kindName && e.schema == schema && e.name == part && e.parent == index;
  };
  for (HTREEITEM k = tree_->GetRootItem(); k; k = tree_->GetNextSiblingItem(k))
    for (HTREEITEM s = tree_->GetChildItem(k); s; s = tree_->GetNextSiblingItem(s))
      for (HTREEITEM o = tree_->GetChildItem(s); o; o = tree_->GetNextSiblingItem(o)) {
        if (matches(o)) return tree_->SelectItem(o);
        for (HTREEITEM p = tree_->GetChildItem(o); p; p = tree_->GetNextSiblingItem(p))
          if (matches(p)) return tree_->SelectItem(p);
      }
  return false;
}

const SchemaManagerWindow::Entry* SchemaManagerWindow::SelectedEntry() const {
  HTREEITEM item = tree_->GetSelectedItem();
  const DWORD_PTR at = item ? tree_->GetItemData(item) : 0;
  return at && at <= entries_.size() ? &entries_[at - 1] : nullptr;
}

// The qualified name Init takes: the names as the dictionary holds them,
// split at the first "." (the schema's names hold none); a partition's
// three names each between double quotes.
QvoSessObject* SchemaManagerWindow::OpenEntry(const Entry& e) {
  const std::string name = e.parent.empty() ? e.schema + "." + e.name
                                            : Quoted(e.schema) + "." + Quoted(e.parent) + "." + Quoted(e.name);
  return host_.Open(QvoType(e.type), name);
}

int SchemaManagerWindow::OpenSelected() {
  const Entry* e = SelectedEntry();
  if (!e) return -1;
  QvoSessObject* o = OpenEntry(*e);
  if (!o) return -1;
  const int answer = host_.ShowSheet(o);
  host_.Close(o);
  Refresh();
  return answer;
}

int SchemaManagerWindow::NewOfChosenKind() {
  auto* kinds = static_cast<CComboBox*>(GetDlgItem(IDC_KIND));
  const int at = kinds->GetCurSel();
  if (at < 0 || at >= int(creatable_.size())) return -1;
  const plat::admin::SchemaKind& k = *creatable_[size_t(at)];
  int answer = -1;
  const int how = k.chooseCreation ? k.chooseCreation() : 0;
  if (how < 0) return IDCANCEL;
  if (how == 1 && k.makeWizard && k.runWizard) {
    auto make = k.makeWizard;
    QvoSessObject* o = host_.NewFrom([make] { return std::unique_ptr<QvoSessObject>(make()); });
    if (!o) return -1;
    answer = host_.RunWizard(o, k.runWizard);
    host_.Close(o);
  } else {
    QvoSessObject* o = host_.New(QvoType(k.type));
    if (!o) return -1;
    answer = host_.ShowSheet(o);
    host_.Close(o);
  }
  Refresh();
  return answer;
}

bool SchemaManagerWindow::DropSelected() {
  const Entry* e = SelectedEntry();
  if (!e) return false;
  const plat::admin::SchemaKind* k = KindOf(e->type);
  if (k && !k->canDrop) return false;
  QvoSessObject* o = OpenEntry(*e);
  if (!o) return false;
  const bool dropped = host_.Drop(o).Succeeded();
  if (!dropped) host_.Close(o);
  Refresh();
  return dropped;
}

int SchemaManagerWindow::GrantOnSelected() {
  const Entry* e = SelectedEntry();
  if (!e) return -1;
  const plat::admin::SchemaKind* k = KindOf(e->type);
  if (!k || !k->grantPrivileges) return -1;
  QvoSessObject* o = OpenEntry(*e);
  if (!o) return -1;
  const int answer = k->grantPrivileges(o, this);
  host_.Close(o);
  return answer;
}

void SchemaManagerWindow::SetAdvancedMode(bool on) {
  host_.SetAdvancedMode(on);
  if (GetSafeHwnd()) CheckDlgButton(IDC_ADVANCED, on ? BST_CHECKED : BST_UNCHECKED);
  try {
    plat::reg::Key::Create(plat::reg::Root::CurrentUser, kSettingsKey).SetDword(kAdvancedValue, on ? 1 : 0);
  } catch (const plat::reg::RegistryError& e) {
    ShowText(e.what());
  }
}

void SchemaManagerWindow::ShowContextMenu(void* item) {
  auto* at = static_cast<HTREEITEM>(item);
  if (!at || !tree_->GetItemData(at)) return;
  tree_->SelectItem(at);
  RECT r{};
  tree_->GetItemRect(at, &r, TRUE);
  tree_->ClientToScreen(&r);
  QvxcRightMenu menu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, CPoint(r.left + 2, r.bottom), this);
}

LRESULT SchemaManagerWindow::OnRmAddToMenu(WPARAM wParam, LPARAM) {
  auto* menu = reinterpret_cast<QvxcRightMenu*>(wParam);
  const Entry* e = SelectedEntry();
  if (!menu || !e) return 0;
  const plat::admin::SchemaKind* k = KindOf(e->type);
  menu->AppendMenuItem(IDC_OPEN, "&Open");
  if (!k || k->canDrop) menu->AppendMenuItem(IDC_DROP, "&Drop");
  if (k && k->grantPrivileges) {
    menu->AppendSeparator();
    menu->AppendMenuItem(IDC_GRANT, "&Grant Privileges...");
  }
  return 1;
}

void SchemaManagerWindow::OnOK() {
  tree_->DestroyWindow();
  CDialog::OnOK();
}

void SchemaManagerWindow::OnCancel() {
  tree_->DestroyWindow();
  CDialog::OnCancel();
}

BOOL SchemaManagerWindow::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (code == BN_CLICKED) {
    switch (id) {
      case IDC_OPEN:
        OpenSelected();
        return TRUE;
      case IDC_NEW:
        NewOfChosenKind();
        return TRUE;
      case IDC_DROP:
        DropSelected();
        return TRUE;
      case IDC_GRANT:
        GrantOnSelected();
        return TRUE;
      case IDC_ADVANCED:
        SetAdvancedMode(IsDlgButtonChecked(IDC_ADVANCED) == BST_CHECKED);
        return TRUE;
      default:
        break;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

namespace {
void* g_library = nullptr;
}  // namespace

void UnloadSchemaLibrary() {
  if (g_library) dlclose(g_library);
  g_library = nullptr;
}

std::vector<plat::admin::SchemaKind> LoadSchemaKinds(const std::string& library, std::string& error) {
  UnloadSchemaLibrary();
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_GLOBAL);
  if (!handle) {
    error = dlerror();
    return {};
  }
  g_library = handle;
  auto entry = reinterpret_cast<plat::admin::SchemaKindsEntry>(dlsym(handle, plat::admin::kSchemaKindsEntry));
  if (!entry) {
    error = library + " has no " + plat::admin::kSchemaKindsEntry;
    return {};
  }
  const plat::admin::SchemaKind* kinds = nullptr;
  const int n = entry(&kinds);
  return std::vector<plat::admin::SchemaKind>(kinds, kinds + (kinds && n > 0 ? n : 0));
}

}  // namespace plat::console
