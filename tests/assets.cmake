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

add_executable(level_check_tests level_check_tests.cpp)
target_link_libraries(level_check_tests PRIVATE skyfare_assetc_lib GTest::gtest_main)
target_compile_definitions(level_check_tests PRIVATE SKYFARE_ASSETS_DIR="${CMAKE_SOURCE_DIR}/assets")
gtest_discover_tests(level_check_tests)
