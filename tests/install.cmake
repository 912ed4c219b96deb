# The icons, and the installed tree: programs, launcher, desktop entry,
# metainfo, icons and manual pages, installed into a temporary prefix.
add_executable(icon_tests icon_tests.cpp)
target_link_libraries(icon_tests PRIVATE skyfare_icon_art GTest::gtest_main)
target_compile_definitions(icon_tests PRIVATE SKYFARE_GENERATED_ART="${SKYFARE_ART}")
add_dependencies(icon_tests skyfare-art)
gtest_discover_tests(icon_tests)

add_test(NAME install_tree
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/install/install_check.sh ${CMAKE_BINARY_DIR}
          ${CMAKE_CURRENT_BINARY_DIR}/install_tree ${CMAKE_SOURCE_DIR}/docs/screenshots $<BOOL:${SKYFARE_SDL}>)
set_tests_properties(install_tree PROPERTIES TIMEOUT 120)
