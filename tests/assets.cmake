# Sprites, text and the program's constant data.
add_executable(sprite_text_tests sprite_text_tests.cpp)
target_link_libraries(sprite_text_tests PRIVATE skyfare_frame GTest::gtest_main)
gtest_discover_tests(sprite_text_tests)

add_executable(level_data_tests level_data_tests.cpp)
target_link_libraries(level_data_tests PRIVATE skyfare_levels skyfare_sound GTest::gtest_main)
gtest_discover_tests(level_data_tests)

add_executable(assetc_tests assetc_tests.cpp)
target_link_libraries(assetc_tests PRIVATE skyfare_assetc_lib GTest::gtest_main)
gtest_discover_tests(assetc_tests)

add_executable(scene_notation_tests scene_notation_tests.cpp)
target_link_libraries(scene_notation_tests PRIVATE skyfare_assetc_lib GTest::gtest_main)
target_compile_definitions(scene_notation_tests PRIVATE SKYFARE_ASSETS_DIR="${CMAKE_SOURCE_DIR}/assets")
gtest_discover_tests(scene_notation_tests)

add_executable(level_check_tests level_check_tests.cpp)
target_link_libraries(level_check_tests PRIVATE skyfare_assetc_lib skyfare_pilot GTest::gtest_main)
target_compile_definitions(level_check_tests PRIVATE SKYFARE_ASSETS_DIR="${CMAKE_SOURCE_DIR}/assets"
                                                 SKYFARE_GENERATED_ART="${SKYFARE_ART}")
add_dependencies(level_check_tests skyfare-art)
gtest_discover_tests(level_check_tests)

# The level checker on its own, beside the asset compiler; it flies the levels
# only where a flight takes a moment (not under the sanitizers).
if(SKYFARE_PILOT_SAMPLE)
  set(SKYFARE_LEVELCHECK_FLY "")
else()
  set(SKYFARE_LEVELCHECK_FLY fly)
endif()
add_test(NAME levelcheck_check
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/levelcheck_check.sh $<TARGET_FILE:skyfare-assetc>
          $<TARGET_FILE:skyfare-levelcheck> ${CMAKE_SOURCE_DIR}/assets ${SKYFARE_ART}
          ${CMAKE_CURRENT_BINARY_DIR}/levelcheck_check ${SKYFARE_LEVELCHECK_FLY})

# The map drawings as the art generators read them, and what generate.py writes.
add_test(NAME art_generator_tests COMMAND Python3::Interpreter -B ${CMAKE_CURRENT_SOURCE_DIR}/art_generator_tests.py)

# The example level of assets/README.md compiles beside the game's levels, at the next free places.
add_test(NAME readme_level_check
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/readme_level_check.sh $<TARGET_FILE:skyfare-assetc>
          $<TARGET_FILE:skyfare-levelcheck> $<TARGET_FILE:Python3::Interpreter> ${CMAKE_SOURCE_DIR}
          ${CMAKE_CURRENT_BINARY_DIR}/readme_level_check)

# What the program reads of the constant data against the sources the asset compiler made it from.
add_executable(data_contract_tests data_contract_tests.cpp)
target_link_libraries(data_contract_tests PRIVATE skyfare_assetc_lib skyfare_frame GTest::gtest_main)
target_compile_definitions(data_contract_tests PRIVATE SKYFARE_ASSETS_DIR="${CMAKE_SOURCE_DIR}/assets"
                                                   SKYFARE_GENERATED_ART="${SKYFARE_ART}")
add_dependencies(data_contract_tests skyfare-art)
gtest_discover_tests(data_contract_tests)

# The compiler prints a script's timeline: each actor's sections and frames.
add_test(NAME assetc_scene_timeline
  COMMAND skyfare-assetc --scene-timeline ${CMAKE_SOURCE_DIR}/assets/scenes/logo_scene.txt)
set_tests_properties(assetc_scene_timeline PROPERTIES
  PASS_REGULAR_EXPRESSION "^logo_scene.txt: 2 actors, every one finished at frame [0-9]+\n\nactor 1 logo .*[0-9]+  finished\n")
