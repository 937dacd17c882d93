#include "qvos/qvostwge.h"

QvosTWGeneralPage::QvosTWGeneralPage() : QvoPropertyPage(IDD_TW_GENERAL) {}

QvosTWGeneralPage::~QvosTWGeneralPage() = default;

// GetSchemaName is in the unit of the table type's general page.
