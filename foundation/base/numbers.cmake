# Decimal numbers, the MD5 digest, the string cipher, the report writer.
target_sources(zkfc PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/src/zknu_ops.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/zk_number.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/zkva_number.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/zkut_hash.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/zkut_des.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/zkst_string_cipher.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/zkwr_field.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/zkwr_style.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/zkwr_report_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/zkwr_report_log.cpp)
# The decimal arithmetic is the database client core's.
target_link_libraries(zkfc PRIVATE plat_dbclient)

tamber_add_test(zkfc_numbers_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/zkva_number_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/zkut_hash_cipher_test.cpp
  LIBS zkfc plat_win)

tamber_add_test(zkfc_report_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/zkwr_field_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/zkwr_report_writer_test.cpp
  LIBS zkfc plat_win)
target_compile_definitions(zkfc_report_tests PRIVATE ZKWR_GOLDEN_DIR="${CMAKE_CURRENT_LIST_DIR}/tests/data/zkwr")

if(TAMBER_BENCH)
  find_package(benchmark REQUIRED)
  add_executable(zkfc_numbers_bench ${CMAKE_CURRENT_LIST_DIR}/bench/zkfc_numbers_bench.cpp)
  target_link_libraries(zkfc_numbers_bench PRIVATE zkfc benchmark::benchmark)
  set_target_properties(zkfc_numbers_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
