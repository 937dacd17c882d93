# tamber_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest program with the shared test main; its tests are registered with CTest.
function(tamber_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} plat_testmain)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "TAMBER_RESOURCES=${TAMBER_RESOURCE_DIR}")
endfunction()

# tamber_subdirs(<dirs...>): add the folders that hold a CMakeLists.txt.
function(tamber_subdirs)
  foreach(d ${ARGN})
    add_subdirectory(${d})
  endforeach()
endfunction()
