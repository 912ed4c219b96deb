# The sound card and what the hosts make of it.
add_executable(pc_sound_tests pc_sound_tests.cpp)
target_link_libraries(pc_sound_tests PRIVATE skyfare_headless GTest::gtest_main)
gtest_discover_tests(pc_sound_tests)
