# The engine layer, bottom up. platform/ never depends on game/.
kerb_module(kerb_core src/platform/core DEPS)
kerb_module(kerb_store src/platform/store DEPS kerb_core SQLite::SQLite3 SDL2::SDL2)

# Test support: a GoogleTest main that fails a test when an engine error was logged.
kerb_module(kerb_testsupport tests/support DEPS kerb_core GTest::gtest)
target_include_directories(kerb_testsupport PUBLIC ${CMAKE_SOURCE_DIR}/tests)

kerb_tests(test_core tests/platform/core DEPS kerb_core)
kerb_tests(test_store tests/platform/store DEPS kerb_store)

file(GLOB app_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/app/*.cpp)
add_executable(kerbside ${app_srcs})
target_link_libraries(kerbside PRIVATE kerb_core kerb_store)

file(GLOB bench_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
if(bench_srcs)
  add_executable(kerb_bench ${bench_srcs})
  target_link_libraries(kerb_bench PRIVATE kerb_core benchmark::benchmark_main)
endif()
