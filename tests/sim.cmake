# skyfare-sim and the pilot it flies with.
add_executable(pilot_observer_tests pilot_observer_tests.cpp)
target_link_libraries(pilot_observer_tests PRIVATE skyfare_headless skyfare_pilot GTest::gtest_main)
gtest_discover_tests(pilot_observer_tests)

# Runs the skyfare-sim binary itself.
add_executable(sim_tests sim_tests.cpp)
target_link_libraries(sim_tests PRIVATE GTest::gtest_main)
target_compile_definitions(sim_tests PRIVATE SKYFARE_SIM="$<TARGET_FILE:skyfare-sim>")
add_dependencies(sim_tests skyfare-sim)
gtest_discover_tests(sim_tests)

# The hosts' shared parts.
add_executable(host_common_tests host_common_tests.cpp)
target_link_libraries(host_common_tests PRIVATE skyfare_host_common skyfare_loudness GTest::gtest_main)
gtest_discover_tests(host_common_tests)
