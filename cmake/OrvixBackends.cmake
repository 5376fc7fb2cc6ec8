# One option per back-end chooses the vendor library it calls:
#   ORVIX_<VENDOR>_LIBRARY=sim     our simulator of the library (platform/<vendor>/), the only
#                                  choice that builds on this machine and in CI;
#   ORVIX_<VENDOR>_LIBRARY=vendor  the vendor's own import library, for the Windows build of the
#                                  machine. Give its folder in ORVIX_<VENDOR>_VENDOR_DIR (the
#                                  vendor's header and .lib inside); the DLL ships beside Orvix.dll.
# orvix_link_vendor_library(<target> <VENDOR> <simulator target>) links the chosen one.
foreach(vendor GTS ACS APS)
  set(ORVIX_${vendor}_LIBRARY sim CACHE STRING "Library under the ${vendor} back-end: sim or vendor")
  set_property(CACHE ORVIX_${vendor}_LIBRARY PROPERTY STRINGS sim vendor)
endforeach()

function(orvix_link_vendor_library target vendor simulator)
  set(choice "${ORVIX_${vendor}_LIBRARY}")
  if(choice STREQUAL "sim")
    target_link_libraries(${target} PUBLIC ${simulator})
  elseif(choice STREQUAL "vendor")
    if(NOT WIN32)
      message(FATAL_ERROR "ORVIX_${vendor}_LIBRARY=vendor: the ${vendor} vendor library exists only "
                          "for Windows; build with ORVIX_${vendor}_LIBRARY=sim here.")
    endif()
    message(FATAL_ERROR "ORVIX_${vendor}_LIBRARY=vendor: linking the ${vendor} vendor library is "
                        "not set up in this tree yet; import it from ORVIX_${vendor}_VENDOR_DIR "
                        "(header and import library) in place of ${simulator}.")
  else()
    message(FATAL_ERROR "ORVIX_${vendor}_LIBRARY must be sim or vendor, not '${choice}'.")
  endif()
endfunction()
