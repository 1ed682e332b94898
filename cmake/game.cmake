# The game's components, one folder per subsystem, built as one library. What the subsystems hand each
# other (the menu's and the level flow's flags) lives in the one game session (src/game/session).
add_library(kerb_platform INTERFACE)
target_link_libraries(kerb_platform INTERFACE kerb_core kerb_store kerb_content kerb_physics kerb_vehicle kerb_input
                      kerb_nav kerb_ui kerb_audio kerb_render kerb_adsdk kerb_links)

file(GLOB game_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/game/*/*.cpp)
add_library(kerb_game STATIC ${game_srcs})
target_include_directories(kerb_game PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(kerb_game PUBLIC kerb_platform)
foreach(sub level stops vehicle traffic radar menu ads)
  kerb_tests(test_game_${sub} tests/game/${sub} DEPS kerb_game)
endforeach()

# The program: command line, frame loop, autopilot, scripted sessions.
file(GLOB app_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/app/*.cpp)
list(FILTER app_srcs EXCLUDE REGEX "/main\\.cpp$")
add_library(kerb_app STATIC ${app_srcs})
target_include_directories(kerb_app PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(kerb_app PUBLIC kerb_game)
# The program finds its content at run time (see src/app/content_folder.h): installed, the content is
# this path away from the program's folder; in a build folder, content/ links to the source tree's.
file(RELATIVE_PATH kerb_data_from_bin ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/kerbside)
if(NOT CMAKE_BINARY_DIR STREQUAL CMAKE_SOURCE_DIR)
  file(RELATIVE_PATH kerb_content_from_build ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR}/content)
  file(CREATE_LINK ${kerb_content_from_build} ${CMAKE_BINARY_DIR}/content SYMBOLIC)
endif()
target_compile_definitions(kerb_app PRIVATE KERB_DATA_FROM_BIN="${kerb_data_from_bin}"
                                   PUBLIC KERB_VERSION="${PROJECT_VERSION}")
find_package(CLI11 CONFIG QUIET)
add_executable(kerbside ${CMAKE_SOURCE_DIR}/src/app/main.cpp)
target_link_libraries(kerbside PRIVATE kerb_app)
# The crash note's backtrace names the game's functions (they are in the dynamic symbol table).
set_target_properties(kerbside PROPERTIES ENABLE_EXPORTS ON)
kerb_tests(test_app tests/app DEPS kerb_app)
