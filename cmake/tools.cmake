# Content generators. The world generator builds the menu and gameplay scenes and the bus, passenger,
# traffic and pedestrian templates from the city plan in tools/worldgen, with the game's own component
# classes, and writes them under content/ (see tools/worldgen/README.md).
file(GLOB worldgen_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/worldgen/*.cpp)
list(FILTER worldgen_srcs EXCLUDE REGEX "/main\\.cpp$")
add_library(kerb_worldgen STATIC ${worldgen_srcs})
target_include_directories(kerb_worldgen PUBLIC ${CMAKE_SOURCE_DIR}/tools)
target_link_libraries(kerb_worldgen PUBLIC kerb_game)

add_executable(worldgen ${CMAKE_SOURCE_DIR}/tools/worldgen/main.cpp)
target_link_libraries(worldgen PRIVATE kerb_worldgen)

# `cmake --build <dir> --target regenerate_content` rewrites the generated files in the source tree.
add_custom_target(regenerate_content
                  COMMAND worldgen --content ${CMAKE_SOURCE_DIR}/content --out ${CMAKE_SOURCE_DIR}/content
                  DEPENDS worldgen
                  COMMENT "Generating the scenes and templates under content/")

kerb_tests(test_content_world tests/content DEPS kerb_game kerb_worldgen)

# The desktop icons (PNG and SVG), drawn by the code that draws the window's icon.
add_executable(make_icons ${CMAKE_SOURCE_DIR}/tools/icons/main.cpp)
target_link_libraries(make_icons PRIVATE kerb_render)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/icons/kerbside.png ${CMAKE_BINARY_DIR}/icons/kerbside.svg
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons
                   COMMAND make_icons ${CMAKE_BINARY_DIR}/icons
                   DEPENDS make_icons
                   COMMENT "Drawing the desktop icons")
add_custom_target(desktop_icons ALL DEPENDS ${CMAKE_BINARY_DIR}/icons/kerbside.png ${CMAKE_BINARY_DIR}/icons/kerbside.svg)
# A player's build (the game target alone) then holds everything `cmake --install` installs.
add_dependencies(kerbside desktop_icons)

# The content pack: one data file with every file of content/, read in place of the folder.
add_executable(pack_content ${CMAKE_SOURCE_DIR}/tools/pack/main.cpp)
target_link_libraries(pack_content PRIVATE kerb_core)
