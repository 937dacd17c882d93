# Database layer: connections, streams, statements and transactions.
target_sources(zkfc PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/src/zkdb_variable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/zkdb_connection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/zkdb_stream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/zkdb_txn.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/zkdb_logtable.cpp)
target_link_libraries(zkfc PUBLIC plat_dbclient)

# The same tests on the handle interface (default) and on the cursor interface.
set(_zkdb_test_sources
  ${CMAKE_CURRENT_LIST_DIR}/tests/zkdb_database_test.cpp
  ${CMAKE_SOURCE_DIR}/platform/dbclient/tests/pgserver.cpp)
foreach(_variant handles cursors)
  tamber_add_test(zkdb_database_${_variant}_tests
    SOURCES ${_zkdb_test_sources}
    LIBS zkfc plat_dbclient plat_server plat_win plat_resources)
  target_include_directories(zkdb_database_${_variant}_tests PRIVATE ${CMAKE_SOURCE_DIR}/platform/dbclient/tests)
endforeach()
target_compile_definitions(zkdb_database_cursors_tests PRIVATE ZKDB_TEST_CURSOR_INTERFACE)

if(TAMBER_BENCH)
  find_package(benchmark REQUIRED)
  add_executable(zkdb_stream_bench ${CMAKE_CURRENT_LIST_DIR}/bench/zkdb_stream_bench.cpp)
  target_link_libraries(zkdb_stream_bench PRIVATE zkfc plat_dbclient plat_server plat_win benchmark::benchmark)
  set_target_properties(zkdb_stream_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
