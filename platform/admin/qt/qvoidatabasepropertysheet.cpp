/*
 * Makes a database property sheet whose SQL button is disabled from construction on.
 */
#include "plat/admin/qvoidatabasepropertysheet.h"

QvoiDatabasePropertySheet::QvoiDatabasePropertySheet(LPCTSTR caption, CWnd* parent, UINT flags)
    : QvoDBPropertySheet(caption, parent, flags) {
  DisableSqlButton();
}

QvoiDatabasePropertySheet::~QvoiDatabasePropertySheet() = default;
