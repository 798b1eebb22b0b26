# The three kinds of test program of the editor's areas (tests/<area>/CMakeLists.txt):
#   vorsint_editor_tests(name SOURCES ...)             a headless Vorsint editor
#   vorsint_editor_concurrency_tests(name SOURCES ...) threads on one instance, also run under
#                                                      ThreadSanitizer (label "concurrency")
#   vorsint_editor_window_tests(name SOURCES ... [LIBRARIES ...])
#                                                      the built Vorsint.so as a host loads it,
#                                                      its editor on a private Xvfb
# Each writes its pictures next to itself (VORSINT_TEST_OUTPUT_DIR).

# cairo's toy font faces keep fontconfig data until exit; LeakSanitizer is told so.
set(vorsint_editor_test_env "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/x11/lsan.supp")

function(vorsint_editor_tests name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE vorsint_plugin ${T_LIBRARIES} GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE VORSINT_TEST_OUTPUT_DIR="${CMAKE_CURRENT_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "${vorsint_editor_test_env}")
endfunction()

function(vorsint_editor_concurrency_tests name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE vorsint_plugin ${T_LIBRARIES} GTest::gtest_main Threads::Threads)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS concurrency ENVIRONMENT "${vorsint_editor_test_env}")
endfunction()

# cairo stays linked into the host program, as a host toolkit would have it: otherwise the
# plug-in's dlclose unloads cairo too, and LeakSanitizer reports its static caches.
function(vorsint_editor_window_tests name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE x11_test_host PkgConfig::CAIRO ${T_LIBRARIES} GTest::gtest_main)
  target_link_options(${name} PRIVATE -Wl,--no-as-needed)
  target_compile_definitions(${name} PRIVATE
    VORSINT_PLUGIN_PATH="$<TARGET_FILE:Vorsint>"
    PLUGHOST_PATH="$<TARGET_FILE:plughost>"
    VORSINT_TEST_OUTPUT_DIR="${CMAKE_CURRENT_BINARY_DIR}")
  add_dependencies(${name} Vorsint plughost)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "${vorsint_editor_test_env}")
endfunction()
