# Database layer: connections, streams, statements and transactions.
target_sources(zkfc PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/src/zkdb_variable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/zkdb_connection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/zkdb_stream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/zkdb_txn.cpp)
target_link_libraries(zkfc PUBLIC plat_dbclient)

tamber_add_test(zkdb_database_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/zkdb_database_test.cpp
  LIBS zkfc plat_dbclient plat_server plat_win plat_resources)
