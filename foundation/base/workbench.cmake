# Workbench, clients, settings, object kinds, language context and file services.
target_sources(zkfc PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/src/zkut_lock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/zkut_client.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/zkut_logwriter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/zkut_workbench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/zkut_settings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/zkut_utilities.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/zknlscontext.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/zkfl_fileservices.cpp)
target_link_libraries(zkfc PRIVATE plat_dbclient)

tamber_add_test(zkut_workbench_tests
  SOURCES tests/zkut_workbench_test.cpp tests/zkut_settings_test.cpp
          tests/zkut_utilities_test.cpp tests/zkfl_fileservices_test.cpp
  LIBS zkfc plat_win plat_resources)

# The language context opens when the library loads: its own program sees the first opening.
tamber_add_test(zknl_context_tests
  SOURCES tests/zknlscontext_test.cpp
  LIBS zkfc)
