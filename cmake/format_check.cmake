# Fails when a C++ file of the program (app, core, text, physics, geometry,
# output, transport, montecarlo, python), its tests, its benchmarks or the coefficient generator (tools)
# differs from the repository's .clang-format style. The files are those git
# tracks; outside a git checkout, every .h and .cpp of those folders. Run by
# the format_check test as
#   cmake -DSOURCE_DIR=<repo> -DCLANG_FORMAT=<clang-format> [-DGIT=<git>] -P format_check.cmake
cmake_minimum_required(VERSION 3.20)

set(folders app core text physics geometry output transport montecarlo python tests bench tools)
set(patterns)
set(paths)
foreach(folder IN LISTS folders)
  list(APPEND patterns "${folder}/*.h" "${folder}/*.cpp")
  list(APPEND paths "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
endforeach()

set(status 1)
if(GIT)
  execute_process(
    COMMAND "${GIT}" ls-files -- ${patterns}
    WORKING_DIRECTORY "${SOURCE_DIR}"
    OUTPUT_VARIABLE listed
    RESULT_VARIABLE status
    ERROR_QUIET)
endif()
if(status EQUAL 0)
  string(REPLACE "\n" ";" files "${listed}")
else()
  # Not a git checkout: the folders' files as they are on disk.
  file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" ${paths})
endif()
list(FILTER files EXCLUDE REGEX "^$")
if(NOT files)
  message(FATAL_ERROR "no C++ files found in ${SOURCE_DIR}")
endif()

execute_process(
  COMMAND "${CLANG_FORMAT}" --dry-run --Werror --style=file ${files}
  WORKING_DIRECTORY "${SOURCE_DIR}"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "clang-format: files differ from .clang-format (see above)")
endif()
list(LENGTH files count)
message(STATUS "${count} files match .clang-format")
