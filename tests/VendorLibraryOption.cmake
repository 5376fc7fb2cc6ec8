# Configures the tree once per vendor with ORVIX_<VENDOR>_LIBRARY=vendor: each configure must stop
# with the vendor's own message, so that no back-end builds its simulator in place of the vendor
# library it was asked for.
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... -P VendorLibraryOption.cmake
foreach(vendor GTS ACS APS)
  file(REMOVE_RECURSE "${WORK_DIR}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${WORK_DIR}" -G Ninja -DORVIX_BUILD_TESTS=OFF
            -DORVIX_${vendor}_LIBRARY=vendor
    RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE err)
  string(REGEX REPLACE "[ \n]+" " " err "${err}")
  set(expected "ORVIX_${vendor}_LIBRARY=vendor: the ${vendor} vendor library exists only for Windows; build with ORVIX_${vendor}_LIBRARY=sim here.")
  if(result EQUAL 0 OR NOT err MATCHES "${expected}")
    message(FATAL_ERROR "ORVIX_${vendor}_LIBRARY=vendor: configure gave ${result}, expected the message\n"
                        "  ${expected}\n" "got:\n${err}")
  endif()
  message("ORVIX_${vendor}_LIBRARY=vendor stops: ${expected}")
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}")
