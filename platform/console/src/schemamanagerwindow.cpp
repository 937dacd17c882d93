#include "plat/console/schemamanagerwindow.h"

#include <dlfcn.h>

#include "plat/admin/qvoobject.h"
#include "plat/admin/qvxxutility.h"
#include "plat/sql/cowubses.h"
#include "plat/ui/controls.h"
#include "plat/ui/crichedit.h"
#include "plat/ui/ctreectrl.h"
#include "plat/ui/messagebox.h"

namespace plat::console {

SchemaManagerWindow::SchemaManagerWindow(SchemaManager& host, std::vector<plat::admin::SchemaKind> kinds)
    : CDialog(IDD, nullptr), host_(host), kinds_(std::move(kinds)), tree_(std::make_unique<CTreeCtrl>()) {
  QvxxUtility::RegisterResource("plsmr");
  for (const auto& k : kinds_) {
    auto make = k.make;
    host_.RegisterKind(QvoType(k.type), [make] { return std::unique_ptr<QvoSessObject>(make()); });
  }
}

SchemaManagerWindow::~SchemaManagerWindow() = default;

BOOL SchemaManagerWindow::OnInitDialog() {
  CDialog::OnInitDialog();
  CRect rect;
  GetDlgItem(IDC_TREE)->GetWindowRect(&rect);
  ScreenToClient(&rect);
  GetDlgItem(IDC_TREE)->ShowWindow(SW_HIDE);
  tree_->Create(WS_CHILD | WS_VISIBLE | WS_BORDER, rect, this, IDC_TREE);
  auto* kinds = static_cast<CComboBox*>(GetDlgItem(IDC_KIND));
  for (const auto& k : kinds_) kinds->AddString(k.objectType);
  kinds->SetCurSel(kinds_.empty() ? -1 : 0);
  Refresh();
  return TRUE;
}

const plat::admin::SchemaKind* SchemaManagerWindow::KindOf(const std::string& objectType) const {
  for (const auto& k : kinds_)
    if (objectType == k.objectType) return &k;
  return nullptr;
}

void SchemaManagerWindow::Refresh() {
  // The object selected before stays selected while it exists.
  const Entry* was = SelectedEntry();
  const Entry keep = was ? *was : Entry{0, "", "", ""};
  entries_.clear();
  tree_->DeleteAllItems();
  CoWubSes* session = host_.Session();
  try {
    QveParamSet none;
    QveDataSet* raw = nullptr;
    session->DoDataSQLAction("SchemaObjectList", &raw, &none, nullptr);
    std::unique_ptr<QveDataSet> rows(raw);
    for (int r = 0; rows && r < rows->NumRows(); ++r) {
      const plat::admin::SchemaKind* k = KindOf(rows->GetItem(r, 0));
      if (!k) continue;
      entries_.push_back({k->type, k->objectType, rows->GetItem(r, 1), rows->GetItem(r, 2)});
    }
  } catch (const COleDispatchException& e) {
    plat::ui::MessageBoxRequest box;
    box.text = e.m_strDescription;
    box.style = MB_OK | MB_ICONEXCLAMATION;
    plat::ui::ShowMessageBox(box);
  }
  // Kinds in the order the library lists them, schemas and names as the server sorts them.
  for (const auto& k : kinds_) {
    HTREEITEM kindItem = nullptr, schemaItem = nullptr;
    std::string schema;
    for (size_t i = 0; i < entries_.size(); ++i) {
      const Entry& e = entries_[i];
      if (e.type != k.type) continue;
      if (!kindItem) kindItem = tree_->InsertItem(k.objectType);
      if (!schemaItem || e.schema != schema) {
        schema = e.schema;
        schemaItem = tree_->InsertItem(schema.c_str(), kindItem);
      }
      HTREEITEM item = tree_->InsertItem(e.name.c_str(), schemaItem);
      tree_->SetItemData(item, DWORD_PTR(i + 1));
    }
  }
  if (!keep.name.empty()) Select(keep.kindName, keep.schema, keep.name);
}

std::vector<std::string> SchemaManagerWindow::TreeLines() const {
  std::vector<std::string> out;
  for (HTREEITEM k = tree_->GetRootItem(); k; k = tree_->GetNextSiblingItem(k)) {
    out.push_back(tree_->GetItemText(k).str());
    for (HTREEITEM s = tree_->GetChildItem(k); s; s = tree_->GetNextSiblingItem(s)) {
      out.push_back("  " + tree_->GetItemText(s).str());
      for (HTREEITEM o = tree_->GetChildItem(s); o; o = tree_->GetNextSiblingItem(o))
        out.push_back("    " + tree_->GetItemText(o).str());
    }
  }
  return out;
}

bool SchemaManagerWindow::Select(const std::string& kindName, const std::string& schema, const std::string& name) {
  for (HTREEITEM k = tree_->GetRootItem(); k; k = tree_->GetNextSiblingItem(k))
    for (HTREEITEM s = tree_->GetChildItem(k); s; s = tree_->GetNextSiblingItem(s))
      for (HTREEITEM o = tree_->GetChildItem(s); o; o = tree_->GetNextSiblingItem(o)) {
        const DWORD_PTR at = tree_->GetItemData(o);
        if (!at) continue;
        const Entry& e = entries_[at - 1];
        if (e.kindName == kindName && e.schema == schema && e.name == name) return tree_->SelectItem(o);
      }
  return false;
}

const SchemaManagerWindow::Entry* SchemaManagerWindow::SelectedEntry() const {
  HTREEITEM item = tree_->GetSelectedItem();
  const DWORD_PTR at = item ? tree_->GetItemData(item) : 0;
  return at && at <= entries_.size() ? &entries_[at - 1] : nullptr;
}

// The qualified name Init takes: the names as the dictionary holds them,
// split at the first "." (the schema's names hold none).
static std::string InitName(const std::string& schema, const std::string& name) { return schema + "." + name; }

int SchemaManagerWindow::OpenSelected() {
  const Entry* e = SelectedEntry();
  if (!e) return -1;
  QvoSessObject* o = host_.Open(QvoType(e->type), InitName(e->schema, e->name));
  if (!o) return -1;
  const int answer = host_.ShowSheet(o);
  host_.Close(o);
  Refresh();
  return answer;
}

int SchemaManagerWindow::NewOfChosenKind() {
  auto* kinds = static_cast<CComboBox*>(GetDlgItem(IDC_KIND));
  const int at = kinds->GetCurSel();
  if (at < 0 || at >= int(kinds_.size())) return -1;
  QvoSessObject* o = host_.New(QvoType(kinds_[size_t(at)].type));
  if (!o) return -1;
  const int answer = host_.ShowSheet(o);
  host_.Close(o);
  Refresh();
  return answer;
}

bool SchemaManagerWindow::DropSelected() {
  const Entry* e = SelectedEntry();
  if (!e) return false;
  QvoSessObject* o = host_.Open(QvoType(e->type), InitName(e->schema, e->name));
  if (!o) return false;
  const bool dropped = host_.Drop(o).Succeeded();
  if (!dropped) host_.Close(o);
  Refresh();
  return dropped;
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
  if (code == BN_CLICKED && id == IDC_OPEN) {
    OpenSelected();
    return TRUE;
  }
  if (code == BN_CLICKED && id == IDC_NEW) {
    NewOfChosenKind();
    return TRUE;
  }
  if (code == BN_CLICKED && id == IDC_DROP) {
    DropSelected();
    return TRUE;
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
