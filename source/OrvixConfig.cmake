# find_package(Orvix): the target Orvix::Orvix, the library with its public headers. The windows
# inside the library are Qt 5 widgets: a host links Qt 5 Widgets and Concurrent with it.
include(CMakeFindDependencyMacro)
find_dependency(Qt5 COMPONENTS Widgets Concurrent)
include("${CMAKE_CURRENT_LIST_DIR}/OrvixTargets.cmake")
