# tamber_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest program with the shared test main; its tests are registered with CTest.
function(tamber_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} plat_testmain)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # A parameterised case is named by its suite's name generator, never by
  # the printed parameter (bytes and addresses that change between builds).
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    NO_PRETTY_VALUES
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "TAMBER_RESOURCES=${TAMBER_RESOURCE_DIR}")
endfunction()

# tamber_subdirs(<dirs...>): add the folders that hold a CMakeLists.txt.
function(tamber_subdirs)
  foreach(d ${ARGN})
    add_subdirectory(${d})
  endforeach()
endfunction()

# tamber_add_fuzzer(<name> SOURCES <files...> [INCLUDES <dirs...>] [LIBS <targets...>]
#                   [DEFINES <defs...>] [ARGS <fuzzer options...>])
# A libFuzzer target (clang, TAMBER_FUZZ=ON) under AddressSanitizer and
# UndefinedBehaviorSanitizer, and its 60-second run in the long mode
# (ctest -L long). The code under test is listed in SOURCES, so that it
# carries the fuzzer's coverage. New inputs go to build/fuzz/<name>, and a
# crash's input to build/fuzz/<name>-crash-...; the seeds in the source
# folder's fuzz-seeds/<name> (every target has them) are only read. A later
# option in ARGS (-timeout=10) takes the place of the default.
function(tamber_add_fuzzer name)
  cmake_parse_arguments(F "" "" "SOURCES;INCLUDES;LIBS;DEFINES;ARGS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  # plat/api.h: the export marks of the headers the code under test includes;
  # plat/testing/fuzzscratch.h: the targets' scratch folder.
  target_include_directories(${name} PRIVATE ${F_INCLUDES} ${CMAKE_SOURCE_DIR}/platform/win/include
                             ${CMAKE_SOURCE_DIR}/platform/testing/include)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_compile_definitions(${name} PRIVATE ${F_DEFINES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
                         -fno-omit-frame-pointer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set_property(GLOBAL APPEND PROPERTY TAMBER_FUZZ_TARGETS ${name})
  set(corpus ${CMAKE_BINARY_DIR}/fuzz/${name})
  file(MAKE_DIRECTORY ${corpus})
  # Every target starts from real inputs of its kind.
  set(seeds ${CMAKE_CURRENT_SOURCE_DIR}/fuzz-seeds/${name})
  if(NOT IS_DIRECTORY ${seeds})
    message(FATAL_ERROR "fuzz target ${name} has no seeds in ${seeds}")
  endif()
  add_test(NAME ${name}
    COMMAND ${name} -max_total_time=60 -timeout=20 -artifact_prefix=${CMAKE_BINARY_DIR}/fuzz/${name}- -rss_limit_mb=2048 -print_final_stats=1 ${F_ARGS} ${corpus} ${seeds})
  set_tests_properties(${name} PROPERTIES LABELS long TIMEOUT 300)
endfunction()

# tamber_fuzz_instrument(<targets...>): in the long mode's build (TAMBER_FUZZ=ON),
# compiles these libraries with the fuzzer's coverage and the sanitizers, so
# that the targets linking them are guided through their code and check it.
function(tamber_fuzz_instrument)
  if(TAMBER_FUZZ)
    foreach(t ${ARGN})
      target_compile_options(${t} PRIVATE -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                             -fno-omit-frame-pointer)
      target_link_options(${t} PUBLIC -fsanitize=address,undefined)
    endforeach()
  endif()
endfunction()
