# The high-score table, its file and the name entry.
add_executable(high_score_tests high_score_tests.cpp)
target_link_libraries(high_score_tests PRIVATE skyfare_headless GTest::gtest_main)
gtest_discover_tests(high_score_tests)
