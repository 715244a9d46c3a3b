# Fails when a git-tracked C++ file of the program (app, core, text, physics,
# geometry, output), its tests or its benchmarks differs from the
# repository's .clang-format style. Run by the
# format_check test as
#   cmake -DSOURCE_DIR=<repo> -DCLANG_FORMAT=<clang-format> -DGIT=<git> -P format_check.cmake
# The coefficient generator under tools/ is not checked.
cmake_minimum_required(VERSION 3.20)

set(folders app core text physics geometry output tests bench)
set(patterns)
foreach(folder IN LISTS folders)
  list(APPEND patterns "${folder}/*.h" "${folder}/*.cpp")
endforeach()

execute_process(
  COMMAND "${GIT}" ls-files -- ${patterns}
  WORKING_DIRECTORY "${SOURCE_DIR}"
  OUTPUT_VARIABLE listed
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "git ls-files failed in ${SOURCE_DIR}")
endif()
string(REPLACE "\n" ";" files "${listed}")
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
