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
  SOURCES tests/zkut_workbench_test.cpp
  LIBS zkfc plat_win plat_resources)
