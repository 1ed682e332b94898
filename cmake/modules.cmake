# The engine layer, bottom up. platform/ never depends on game/.
kerb_module(kerb_core src/platform/core DEPS)
kerb_module(kerb_store src/platform/store DEPS kerb_core SQLite::SQLite3 SDL2::SDL2)

# Test support: a GoogleTest main that fails a test when an engine error was logged.
if(KERB_WITH_TESTS)
  kerb_module(kerb_testsupport tests/support DEPS kerb_core GTest::gtest)
  target_include_directories(kerb_testsupport PUBLIC ${CMAKE_SOURCE_DIR}/tests)
endif()

kerb_tests(test_core tests/platform/core DEPS kerb_core)
kerb_tests(test_store tests/platform/store DEPS kerb_store)


file(GLOB bench_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
if(bench_srcs AND KERB_WITH_TESTS)
  add_executable(kerb_bench ${bench_srcs})
  target_link_libraries(kerb_bench PRIVATE kerb_core kerb_store kerb_content benchmark::benchmark_main)
  target_compile_definitions(kerb_bench PRIVATE KERB_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()

# Opening addresses (browser, store, mail) without a shell; device and system names; URL escaping.
kerb_module(kerb_links src/platform/links DEPS kerb_core)
kerb_tests(test_links tests/platform/links DEPS kerb_links)
# In-process stand-ins for the three advertising SDKs, with the on-screen ad model.
kerb_module(kerb_adsdk src/platform/ads DEPS kerb_core kerb_content nlohmann_json::nlohmann_json)
kerb_tests(test_adsdk tests/platform/ads DEPS kerb_adsdk)
# Interface widgets, layout and pointer input; audio sources, clips and listener; render data components.
kerb_module(kerb_ui src/platform/ui DEPS kerb_core kerb_input)
kerb_module(kerb_audio src/platform/audio DEPS kerb_core SDL2::SDL2 PkgConfig::SDL2_MIXER)
kerb_module(kerb_render src/platform/render DEPS kerb_core kerb_ui kerb_adsdk kerb_content PkgConfig::EPOXY SDL2::SDL2)
# The shaders are files in src/platform/render/shaders/, built into the program as one table.
file(GLOB shader_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/render/shaders/*)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/generated/shader_files.cpp
                   COMMAND ${CMAKE_COMMAND} -DDIR=${CMAKE_SOURCE_DIR}/src/platform/render/shaders
                           -DOUT=${CMAKE_BINARY_DIR}/generated/shader_files.cpp -P ${CMAKE_SOURCE_DIR}/cmake/embed_shaders.cmake
                   DEPENDS ${shader_files} ${CMAKE_SOURCE_DIR}/cmake/embed_shaders.cmake VERBATIM)
target_sources(kerb_render PRIVATE ${CMAKE_BINARY_DIR}/generated/shader_files.cpp)
kerb_tests(test_ui tests/platform/ui DEPS kerb_ui)
kerb_tests(test_audio tests/platform/audio DEPS kerb_audio)
kerb_tests(test_render tests/platform/render DEPS kerb_render)
# Scene and template files through the field registry, the settings, the content check.
kerb_module(kerb_content src/platform/content DEPS kerb_core kerb_links nlohmann_json::nlohmann_json)
kerb_tests(test_content tests/platform/content DEPS kerb_content)
if(KERB_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  # The scene loader under libFuzzer; CTest runs a bounded number of inputs from the seed corpus, writing
  # what it finds into the build tree.
  target_compile_options(kerb_content PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
  target_link_options(kerb_content INTERFACE -fsanitize=address,undefined)  # what links it needs the runtimes
  add_executable(fuzz_scene_loader ${CMAKE_SOURCE_DIR}/tests/fuzz/scene_loader_fuzz.cpp)
  target_include_directories(fuzz_scene_loader PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(fuzz_scene_loader PRIVATE KERB_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  target_compile_options(fuzz_scene_loader PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(fuzz_scene_loader PRIVATE kerb_content -fsanitize=fuzzer,address,undefined)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz_scene_loader_corpus)
  add_test(NAME fuzz_scene_loader
           COMMAND fuzz_scene_loader -runs=20000 -max_len=4096 -dict=${CMAKE_SOURCE_DIR}/tests/fuzz/scene.dict
                   -artifact_prefix=${CMAKE_BINARY_DIR}/
                   ${CMAKE_BINARY_DIR}/fuzz_scene_loader_corpus ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus)
endif()
# The renderer's single-file libraries (font rasteriser, image reader and writer) from Debian's libstb-dev.
find_path(STB_INCLUDE_DIR stb_truetype.h PATH_SUFFIXES stb REQUIRED)
target_include_directories(kerb_render SYSTEM PUBLIC ${STB_INCLUDE_DIR})
if(TARGET kerb_bench)
  target_link_libraries(kerb_bench PRIVATE kerb_render)
endif()
# Bodies, colliders, trigger volumes, rays, constraints and wheel colliders on Bullet.
kerb_module(kerb_physics src/platform/physics DEPS kerb_core ${BULLET_LIBRARIES})
target_include_directories(kerb_physics SYSTEM PUBLIC ${BULLET_INCLUDE_DIRS})
kerb_tests(test_physics tests/platform/physics DEPS kerb_physics)
# Walkable surfaces and navigation agents on Debian's Recast/Detour (librecast-dev).
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIBRARY Recast REQUIRED)
find_library(DETOUR_LIBRARY Detour REQUIRED)
kerb_module(kerb_nav src/platform/nav DEPS kerb_core ${RECAST_LIBRARY} ${DETOUR_LIBRARY})
target_include_directories(kerb_nav SYSTEM PRIVATE ${RECAST_INCLUDE_DIR})
kerb_tests(test_nav tests/platform/nav DEPS kerb_nav)
# Named axes and buttons from keys, gamepad, touch, tilt, on-screen controls and scripts.
kerb_module(kerb_input src/platform/input DEPS kerb_core SDL2::SDL2)
kerb_tests(test_input tests/platform/input DEPS kerb_input)
# The vehicle package: bus controller, chase camera, gear button, on-screen driving controls.
kerb_module(kerb_vehicle src/platform/vehicle DEPS kerb_physics kerb_input kerb_ui kerb_core)
# The vehicle tests drive the game's own buses (src/game/vehicle/bus_template).
kerb_tests(test_vehicle tests/platform/vehicle DEPS kerb_vehicle kerb_game)
if(TARGET kerb_bench)
  target_link_libraries(kerb_bench PRIVATE kerb_physics kerb_vehicle kerb_input)
endif()
# The traffic benchmarks run the game's spawner and navigation scripts on the navigation mesh.
if(TARGET kerb_bench)
  target_link_libraries(kerb_bench PRIVATE kerb_nav kerb_game)
endif()
# The vehicle test track: every bus through the same runs, printed as a table (build/kerb_vehicle_track).
add_executable(kerb_vehicle_track ${CMAKE_SOURCE_DIR}/bench/track/vehicle_track_main.cpp)
target_link_libraries(kerb_vehicle_track PRIVATE kerb_vehicle kerb_game)  # the garage's buses
