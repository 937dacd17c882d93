// The database object's property sheet: its pages over the library's button
// row. Nothing on the database's own pages becomes a statement, so the SQL
// button is off.
#pragma once

#include "plat/api.h"

#include "plat/admin/qvopropertysheet.h"

class PLAT_API QvoiDatabasePropertySheet : public QvoDBPropertySheet {
 public:
  QvoiDatabasePropertySheet(LPCTSTR caption, CWnd* parent = nullptr, UINT flags = 0);
  ~QvoiDatabasePropertySheet() override;
};
