# find_package(Orvix): the target Orvix::Orvix, the library with its public headers.
include("${CMAKE_CURRENT_LIST_DIR}/OrvixTargets.cmake")
