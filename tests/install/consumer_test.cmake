# Installs the build tree into a fresh prefix, builds a small program of
# another project against the installed package (find_package(talmero)), runs
# it, and compares its dose table with the installed program's CSV table of
# the same case (examples/silo.inp), digit for digit.
#
# -DBUILD_DIR=<build tree> -DSOURCE_DIR=<repository> -DWORK_DIR=<scratch folder>
# -DWITH_CLI=<ON|OFF> -DGENERATOR=<CMake generator> -DSANITIZE=<ON|OFF>

file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
foreach(installed
    include/talmero/engine/compute_case.h
    include/talmero/core/version.h
    lib/cmake/talmero/talmero-config.cmake
    lib/cmake/talmero/talmero-targets.cmake)
  if(NOT EXISTS ${prefix}/${installed})
    message(FATAL_ERROR "not installed: ${installed}")
  endif()
endforeach()

set(build ${WORK_DIR}/consumer-build)
# A sanitized build installs sanitized libraries: the consumer links the
# sanitizer runtimes too.
set(sanitizer_flags)
if(SANITIZE)
  set(sanitizer_flags -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined)
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/install/consumer -B ${build}
          -G ${GENERATOR} -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=Release ${sanitizer_flags}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the consumer does not configure:\n${out}\n${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${build}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the consumer does not build:\n${out}\n${err}")
endif()
execute_process(COMMAND ${build}/silo_sweep
                RESULT_VARIABLE status OUTPUT_VARIABLE table ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the consumer failed (${status}):\n${table}\n${err}")
endif()
if(NOT table MATCHES "TALMERO [0-9.]+ three-parameter order 8\n$")
  message(FATAL_ERROR "the consumer did not name the model used:\n${table}")
endif()

# The same case by the installed program: distance and dose columns of its CSV.
if(WITH_CLI)
  set(run ${WORK_DIR}/run)
  file(MAKE_DIRECTORY ${run})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=TALMERO_DATA
                          ${prefix}/bin/talmero --quiet --input ${SOURCE_DIR}/examples/silo.inp
                          --csv silo.csv
                  WORKING_DIRECTORY ${run} RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the installed program failed: ${status}")
  endif()
  # subtle: a CSV field may hold ";" (the warnings), CMake's list separator.
  file(READ ${run}/silo.csv csv)
  string(REPLACE ";" "|" csv "${csv}")
  string(REGEX REPLACE "\n$" "" csv "${csv}")
  string(REPLACE "\n" ";" lines "${csv}")
  list(REMOVE_AT lines 0)
  set(expected "")
  foreach(line IN LISTS lines)
    # case,title,geometry,row,x_m,distance_m,mass_distance_g_cm2,dose_rad_per_photon,...
    string(REGEX REPLACE "^[^,]*,\"[^\"]*\",[^,]*,[^,]*,[^,]*,([^,]*),[^,]*,([^,]*),.*$"
                         "\\1,\\2" row "${line}")
    string(APPEND expected "${row}\n")
  endforeach()
  string(REGEX REPLACE "TALMERO[^\n]*\n$" "" rows "${table}")
  if(NOT rows STREQUAL expected)
    message(FATAL_ERROR "the consumer's table differs from the program's:\n${rows}\nexpected\n${expected}")
  endif()
endif()
file(REMOVE_RECURSE ${WORK_DIR})
