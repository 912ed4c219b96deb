# The scene engine and the credits pages on the headless machine.
add_executable(scene_tests scene_tests.cpp)
target_link_libraries(scene_tests PRIVATE skyfare_frame skyfare_host_common GTest::gtest_main)
gtest_discover_tests(scene_tests)
