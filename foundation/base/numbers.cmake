# Decimal numbers, the MD5 digest, the string cipher, the report writer.
target_sources(zkfc PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/src/zknu_ops.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/zk_number.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/zkva_number.cpp)
# The decimal arithmetic is the database client core's.
target_link_libraries(zkfc PRIVATE plat_dbclient)

tamber_add_test(zkfc_numbers_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/zkva_number_test.cpp
  LIBS zkfc plat_win)
