# find_package(Orvix [<version>] [COMPONENTS Simulators]):
#   Orvix::Orvix       the library with its public headers, the windows' among them. The windows
#                      are Qt 5 widgets: a host links Qt 5 Widgets and Concurrent with it.
#   Orvix::Simulators  (component Simulators) the test controls of the simulated vendor libraries,
#                      the clock and the log stand-in, for a host on simulated hardware; linked
#                      beside Orvix::Orvix, never by a host for the machine.
include(CMakeFindDependencyMacro)
find_dependency(Qt5 COMPONENTS Widgets Concurrent)
include("${CMAKE_CURRENT_LIST_DIR}/OrvixTargets.cmake")

foreach(orvix_component IN LISTS Orvix_FIND_COMPONENTS)
  if(orvix_component STREQUAL "Simulators")
    find_dependency(Threads)
    include("${CMAKE_CURRENT_LIST_DIR}/OrvixSimulatorsTargets.cmake")
    set(Orvix_Simulators_FOUND TRUE)
  elseif(Orvix_FIND_REQUIRED_${orvix_component})
    set(Orvix_FOUND FALSE)
    set(Orvix_NOT_FOUND_MESSAGE "Orvix has no component ${orvix_component} (it has: Simulators)")
  endif()
endforeach()
unset(orvix_component)
