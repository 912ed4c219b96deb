# The play screen checked pixel for pixel against an independently composed page.
add_executable(screen_truth_tests screen_truth_tests.cpp)
target_link_libraries(screen_truth_tests PRIVATE skyfare_headless skyfare_pilot GTest::gtest_main)
# Its per-pixel loops are optimised in every build, so that the sanitizer build stays quick too.
set_source_files_properties(screen_truth_tests.cpp PROPERTIES COMPILE_OPTIONS -O2)
gtest_discover_tests(screen_truth_tests)
