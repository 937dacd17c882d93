// What the schema manager's tests share: the library's kind list as plsm
// reads it, and finding and choosing an entry of a live page's box.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plat/admin/qvokinds.h"
#include "plat/ui/controls.h"
#include "plat/ui/modalresponder.h"

extern "C" int plat_schema_kinds(const plat::admin::SchemaKind** kinds);

namespace plsmtest {

inline std::vector<plat::admin::SchemaKind> Kinds() {
  const plat::admin::SchemaKind* list = nullptr;
  const int n = plat_schema_kinds(&list);
  return std::vector<plat::admin::SchemaKind>(list, list + n);
}

// The entry of a combo box or list box of the live page that reads exactly so.
inline int IndexOf(plat::ui::ModalTarget& m, int id, const std::string& text) {
  CWnd* item = m.Window() ? m.Window()->GetDlgItem(id) : nullptr;
  if (auto* box = dynamic_cast<CComboBox*>(item)) return box->FindStringExact(-1, text.c_str());
  if (auto* list = dynamic_cast<CListBox*>(item)) return list->FindStringExact(-1, text.c_str());
  return -1;
}

// Selects that entry, failing the test when the box has none.
inline void Choose(plat::ui::ModalTarget& m, int id, const std::string& text) {
  const int at = IndexOf(m, id, text);
  ASSERT_GE(at, 0) << id << " " << text;
  m.Select(id, at);
}

}  // namespace plsmtest
