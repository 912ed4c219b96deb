# The game's effects and jingles, judged by the sound they make.
add_executable(sound_content_tests sound_content_tests.cpp)
target_link_libraries(sound_content_tests PRIVATE skyfare_frame GTest::gtest_main)
gtest_discover_tests(sound_content_tests)
