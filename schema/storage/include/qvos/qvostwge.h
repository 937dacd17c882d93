// The general page of the table creation wizard (template 19003), so far only
// the schema name of the wizard's table that it holds.
#pragma once

#include "plat/admin/qvopropertypage.h"
#include "qvos/qvos_api.h"

#define IDD_TW_GENERAL 19003

class QVOS_API QvosTWGeneralPage : public QvoPropertyPage {
 public:
  QvosTWGeneralPage();
  ~QvosTWGeneralPage() override;

  // A copy of the schema name of the page's table; empty before it has one.
  CString GetSchemaName() const;
};
