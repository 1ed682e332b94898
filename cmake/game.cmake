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
if(EMSCRIPTEN)
  # The browser build: kerbside.html + .js + .wasm, and kerbside.data holding the content pack (written
  # by the host's pack_content, KERB_PACK_CONTENT), mounted by the program as its content.
  set(kerb_pack ${CMAKE_BINARY_DIR}/kerbside.pack)
  file(GLOB_RECURSE content_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
  add_custom_command(OUTPUT ${kerb_pack} COMMAND ${KERB_PACK_CONTENT} ${CMAKE_SOURCE_DIR}/content ${kerb_pack}
                     DEPENDS ${content_files} COMMENT "Packing the content")
  add_custom_target(content_pack DEPENDS ${kerb_pack})
  add_dependencies(kerbside content_pack)
  set_target_properties(kerbside PROPERTIES SUFFIX ".html")
  set_property(TARGET kerbside APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/src/app/web/shell.html
                                                            ${CMAKE_SOURCE_DIR}/src/app/web/pre.js ${kerb_pack})
  target_link_options(kerbside PRIVATE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1
                      -sINITIAL_MEMORY=134217728 -sEXIT_RUNTIME=0 -sMINIFY_HTML=0 -lidbfs.js
                      -sEXPORTED_RUNTIME_METHODS=FS "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[$autoResumeAudioContext,$dynCall]"
                      --shell-file ${CMAKE_SOURCE_DIR}/src/app/web/shell.html
                      --pre-js ${CMAKE_SOURCE_DIR}/src/app/web/pre.js --preload-file ${kerb_pack}@/kerbside.pack)
else()
  # The crash note's backtrace names the game's functions (they are in the dynamic symbol table).
  set_target_properties(kerbside PROPERTIES ENABLE_EXPORTS ON)
endif()
kerb_tests(test_app tests/app DEPS kerb_app)
