# End-to-end tests of the program's spine on the headless host.
add_executable(frame_tests frame_tests.cpp)
target_link_libraries(frame_tests PRIVATE skyfare_headless GTest::gtest_main)
gtest_discover_tests(frame_tests)

add_executable(frontend_tests frontend_tests.cpp)
target_link_libraries(frontend_tests PRIVATE skyfare_frame skyfare_host_common GTest::gtest_main)
gtest_discover_tests(frontend_tests)

add_executable(play_tests play_tests.cpp)
target_link_libraries(play_tests PRIVATE skyfare_frame GTest::gtest_main)
gtest_discover_tests(play_tests)

add_executable(actor_tests actor_tests.cpp)
target_link_libraries(actor_tests PRIVATE skyfare_frame GTest::gtest_main)
gtest_discover_tests(actor_tests)

add_executable(pilot_tests pilot_tests.cpp)
target_link_libraries(pilot_tests PRIVATE skyfare_headless skyfare_pilot skyfare_assetc_lib GTest::gtest_main)
target_compile_definitions(pilot_tests PRIVATE SKYFARE_ASSETS_DIR="${CMAKE_SOURCE_DIR}/assets")
gtest_discover_tests(pilot_tests)

# Its own program: it replaces the global allocation functions to count them.
add_executable(allocation_tests allocation_tests.cpp)
target_link_libraries(allocation_tests PRIVATE skyfare_frame skyfare_host_common GTest::gtest_main)
gtest_discover_tests(allocation_tests)
