# orvix_add_test(<name> LABEL <label> SOURCES <files...> LIBS <targets...> [OWN_MAIN])
# OWN_MAIN: the suite brings its own main (GUI suites create their QApplication there).
# One GoogleTest executable per area; every test case runs in its own process, so the
# process-wide singletons start fresh in each.
function(orvix_add_test name)
  cmake_parse_arguments(T "OWN_MAIN" "LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} orvix_test_support GTest::gmock GTest::gtest)
  if(NOT T_OWN_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS "${T_LABEL}" ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
