# The sound system on the emulated PC.
add_executable(sound_tests sound_tests.cpp)
target_link_libraries(sound_tests PRIVATE skyfare_frame GTest::gtest_main)
gtest_discover_tests(sound_tests)
