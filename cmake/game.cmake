# The game's components, one folder per subsystem, built as one library (the subsystems call each
# other: the level flow sets the menu's hand-over flags, the menu sets the level flow's).
add_library(kerb_platform INTERFACE)
foreach(m kerb_core kerb_store kerb_content kerb_physics kerb_vehicle kerb_input kerb_nav kerb_ui kerb_audio
          kerb_render kerb_adsdk kerb_links)
  if(TARGET ${m})
    target_link_libraries(kerb_platform INTERFACE ${m})
  endif()
endforeach()

file(GLOB game_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/game/*/*.cpp)
if(game_srcs)
  add_library(kerb_game STATIC ${game_srcs})
  target_include_directories(kerb_game PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(kerb_game PUBLIC kerb_platform)
  foreach(sub level stops vehicle traffic radar menu ads)
    kerb_tests(test_game_${sub} tests/game/${sub} DEPS kerb_game)
  endforeach()
endif()
