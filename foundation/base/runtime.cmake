# Threads and cancel, dates, channels and preprocessor, progress routing.
target_sources(zkfc PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/src/zkst_string_bytes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/zkdt_date.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/zkut_runtimehooks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/zkut_winthread.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/zkut_threadentry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/zkut_threadregistry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/zkut_wiprouter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/zkwz_wip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/zkwz_indicatorstack.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/zkwz_processing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/zkwz_progress.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/zkpm_uiplatformmgr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/zkfl_channel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/zkfl_buffer_channel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/zkfl_gui_channel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/zkfl_tty_channel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/zkfl_file_channel.cpp)
# Dates are the window framework's dates.
target_link_libraries(zkfc PUBLIC plat_ui_core)

tamber_add_test(zkfc_runtime_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/zkdt_date_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/zkfl_channel_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/zkut_threadregistry_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/zkwz_progress_test.cpp
  LIBS zkfc plat_win plat_resources)

if(TAMBER_BENCH)
  find_package(benchmark REQUIRED)
  add_executable(zkfl_channel_bench ${CMAKE_CURRENT_LIST_DIR}/bench/zkfl_channel_bench.cpp)
  target_link_libraries(zkfl_channel_bench PRIVATE zkfc benchmark::benchmark)
  set_target_properties(zkfl_channel_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
