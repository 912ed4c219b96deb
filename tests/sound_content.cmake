# The game's effects and jingles, judged by the sound they make.
add_executable(sound_content_tests sound_content_tests.cpp)
target_link_libraries(sound_content_tests PRIVATE skyfare_frame skyfare_host_common skyfare_loudness GTest::gtest_main)
gtest_discover_tests(sound_content_tests)

# The sound previews' loudness meter.
add_executable(loudness_tests loudness_tests.cpp)
target_link_libraries(loudness_tests PRIVATE skyfare_loudness GTest::gtest_main)
gtest_discover_tests(loudness_tests)
