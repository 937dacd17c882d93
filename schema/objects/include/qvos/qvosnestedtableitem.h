// The storage table of one nested-table column or attribute path of a
// table, with the values as loaded; the table's list owns the entries.
#pragma once

#include "plat/admin/qvxnstring.h"
#include "qvos/qvos_api.h"

class QVOS_API QvosNestedTableItem : public CObject {
 public:
  QvosNestedTableItem();
  ~QvosNestedTableItem() override;

  // New (and its storage table editable) when either value differs from
  // the one loaded.
  int IsNew() const { return m_storageTable != m_loadedStorageTable || m_column != m_loadedColumn ? 1 : 0; }

  QvxnString m_storageTable;
  QvxnString m_column;
  QvxnString m_loadedStorageTable;
  QvxnString m_loadedColumn;
};
