// The packages of zkcrt, the only ones the rule engine sets up from it.
#include "zkcrt_api.h"
#include "zkkb_package.h"

extern "C" {
ZKCRT_API void zkcrt_data_access();
ZKCRT_API void zkcrt_krvmgr();
ZKCRT_API void zkcrt_wip();

ZKCRT_API const zkkb_package_decl* zkkb_package_entries() {
  static const zkkb_package_decl table[] = {{"zkcrt_data_access", &zkcrt_data_access},
                                            {"zkcrt_krvmgr", &zkcrt_krvmgr},
                                            {"zkcrt_wip", &zkcrt_wip},
                                            {nullptr, nullptr}};
  return table;
}
}
