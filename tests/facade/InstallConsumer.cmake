# Installs the build into a fresh prefix, configures the consumer project in tests/facade/consumer
# against it with find_package(Orvix), builds its two hosts and runs each in a working directory
# of its own: the host for the machine without configuration, the host on simulated hardware on the
# installed schema alone and then on the sample configuration.
#   cmake -DBUILD_DIR=... -DCONSUMER_DIR=... -DWORK_DIR=... -DCONFIG_DIR=... -DCXX_FLAGS=...
#         -P InstallConsumer.cmake
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/machine-run" "${WORK_DIR}/simulated-run")

function(step dir)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err
                  WORKING_DIRECTORY "${dir}")
  message("${out}")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "failed (${result}): ${ARGN}\n${err}")
  endif()
endfunction()

step("${WORK_DIR}" ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${WORK_DIR}/prefix")
step("${WORK_DIR}" ${CMAKE_COMMAND} -S "${CONSUMER_DIR}" -B "${WORK_DIR}/build" -G Ninja
     "-DCMAKE_PREFIX_PATH=${WORK_DIR}/prefix" "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
     "-DCMAKE_EXE_LINKER_FLAGS=${CXX_FLAGS}")
step("${WORK_DIR}" ${CMAKE_COMMAND} --build "${WORK_DIR}/build")
# Qt's offscreen platform keeps its screen objects until the process ends; in a sanitizer build
# LeakSanitizer would fail the hosts over them. Only that plugin's allocations are let through.
file(WRITE "${WORK_DIR}/lsan.supp" "leak:libqoffscreen.so\n")
set(ENV{LSAN_OPTIONS} "suppressions=${WORK_DIR}/lsan.supp")
step("${WORK_DIR}/machine-run" "${WORK_DIR}/build/orvix-machine-host")
# The installed package holds the schema a host builds its databases from.
foreach(db AxisConfiguration IOConfiguration CrdConfiguration)
  if(NOT EXISTS "${WORK_DIR}/prefix/share/orvix/schema/${db}.sql")
    message(FATAL_ERROR "not installed: share/orvix/schema/${db}.sql")
  endif()
endforeach()
step("${WORK_DIR}/simulated-run" "${WORK_DIR}/build/orvix-simulated-host" "${WORK_DIR}/prefix/share/orvix/schema"
     "${CONFIG_DIR}")
file(REMOVE_RECURSE "${WORK_DIR}")
