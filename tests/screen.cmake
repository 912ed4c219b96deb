# The play screen checked pixel for pixel against an independently composed page.
add_executable(screen_truth_tests screen_truth_tests.cpp)
target_link_libraries(screen_truth_tests PRIVATE skyfare_headless skyfare_pilot GTest::gtest_main)
gtest_discover_tests(screen_truth_tests)
