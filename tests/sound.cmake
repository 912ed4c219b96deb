# The sound system on the emulated PC.
add_executable(sound_tests sound_tests.cpp)
target_link_libraries(sound_tests PRIVATE skyfare_frame GTest::gtest_main)
gtest_discover_tests(sound_tests)

# The game's sound blocks as compiled, and voices given back by effects.
add_executable(sound_block_table_tests sound_block_table_tests.cpp)
target_link_libraries(sound_block_table_tests PRIVATE skyfare_frame GTest::gtest_main)
gtest_discover_tests(sound_block_table_tests)
