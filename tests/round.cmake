# Rounds, the play screen's effects and the status strip, on the program's libraries.
add_executable(round_tests round_tests.cpp)
target_link_libraries(round_tests PRIVATE skyfare_headless skyfare_pilot GTest::gtest_main)
gtest_discover_tests(round_tests)

add_executable(playfield_tests playfield_tests.cpp)
target_link_libraries(playfield_tests PRIVATE skyfare_frame GTest::gtest_main)
gtest_discover_tests(playfield_tests)
