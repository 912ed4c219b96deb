# skyfare-sim and the pilot it flies with.
add_executable(pilot_observer_tests pilot_observer_tests.cpp)
target_link_libraries(pilot_observer_tests PRIVATE skyfare_headless skyfare_pilot GTest::gtest_main)
gtest_discover_tests(pilot_observer_tests)
