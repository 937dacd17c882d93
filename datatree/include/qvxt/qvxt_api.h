// Export mark of the navigator tree library QVXT.
#pragma once

#define QVXT_API __attribute__((visibility("default")))
