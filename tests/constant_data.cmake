# Packed blocks (decoder and packer) and sound blocks.
add_executable(ice_tests ice_tests.cpp ${CMAKE_SOURCE_DIR}/tools/compilers/assetc/ice_pack.cpp)
target_include_directories(ice_tests PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(ice_tests PRIVATE skyfare_codec GTest::gtest_main)
gtest_discover_tests(ice_tests DISCOVERY_TIMEOUT 30)

add_executable(sound_block_tests sound_block_tests.cpp)
target_link_libraries(sound_block_tests PRIVATE skyfare_sound GTest::gtest_main)
gtest_discover_tests(sound_block_tests)
