# The rule engine's state, variable lookup, declarations and packages, on the
# parser and the rule variables.
add_library(zkfc_kbengine STATIC
  ${CMAKE_CURRENT_LIST_DIR}/src/zkkb_engine_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/zkkb_engine_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/zkkb_engine_lookup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/zkkb_declare.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/zkkb_package.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/zkkb_depends.cpp)
target_include_directories(zkfc_kbengine PUBLIC ${CMAKE_CURRENT_LIST_DIR}/include)
target_link_libraries(zkfc_kbengine PUBLIC zkfc_kbvars zkfc_rules zkfc plat_win)

# A package library for the tests, loaded by its bare name from the build's lib/ folder.
add_library(zkkbtestpkg MODULE ${CMAKE_CURRENT_LIST_DIR}/tests/zkkb_testpkg.cpp)
target_include_directories(zkkbtestpkg PRIVATE ${CMAKE_CURRENT_LIST_DIR}/include)
target_link_libraries(zkkbtestpkg PRIVATE zkfc)
set_target_properties(zkkbtestpkg PROPERTIES PREFIX "lib" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)

tamber_add_test(zkkb_engine_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/zkkb_engine_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/zkkb_declare_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/zkkb_package_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/zkkb_depends_test.cpp
  LIBS zkfc_kbengine plat_win plat_resources)
add_dependencies(zkkb_engine_test zkkbtestpkg)
set_target_properties(zkkb_engine_test PROPERTIES ENABLE_EXPORTS ON)
