# Installs the build tree into a fresh prefix, checks that the program, the
# coefficient files, the examples and the documentation are there, and runs
# the silo example from an empty folder: the installed program must find its
# installed coefficient files by itself.
#
# Where the program has the Monte Carlo mode, its cross sections and
# conversion tables are installed beside them and found the same way.
#
# -DBUILD_DIR=<build tree> -DWORK_DIR=<scratch folder> -DWITH_CLI=<ON|OFF>
# -DWITH_MONTE_CARLO=<1|0>

file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()

foreach(installed
    bin/talmero
    share/talmero/LOWGAM.DAT
    share/talmero/HIGHGAM.DAT
    share/talmero/accuracy.txt
    share/talmero/LBRF-TABLE.BIN
    share/talmero/h10/LBRF-TABLE.BIN
    share/talmero/effective-ap/LBRF-TABLE.BIN
    share/talmero/effective-iso/LBRF-TABLE.BIN
    share/man/man1/talmero.1
    share/doc/talmero/README.md
    share/doc/talmero/behaviour.md
    share/doc/talmero/examples/silo.inp)
  if(NOT EXISTS ${prefix}/${installed})
    message(FATAL_ERROR "not installed: ${installed}")
  endif()
endforeach()

set(empty ${WORK_DIR}/empty)
file(MAKE_DIRECTORY ${empty})
set(example ${prefix}/share/doc/talmero/examples/silo.inp)
if(WITH_CLI)
  set(arguments --input ${example})
  file(WRITE ${WORK_DIR}/stdin "")
else()
  set(arguments)
  file(WRITE ${WORK_DIR}/stdin "2\n${example}\n")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=TALMERO_DATA
                        ${prefix}/bin/talmero ${arguments}
                WORKING_DIRECTORY ${empty}
                INPUT_FILE ${WORK_DIR}/stdin
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the installed program failed (${status}):\n${out}\n${err}")
endif()
file(READ ${empty}/silo.out report)
if(NOT report MATCHES "SKYSHINE DOSES")
  message(FATAL_ERROR "no dose table in the report:\n${report}")
endif()
file(GLOB left RELATIVE ${empty} ${empty}/*)
if(NOT left STREQUAL "silo.out")
  message(FATAL_ERROR "the run left other files than the report: ${left}")
endif()
# Table mode finds the installed tabulated set beside the coefficient files.
if(WITH_CLI)
  file(REMOVE ${empty}/silo.out)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=TALMERO_DATA
                          ${prefix}/bin/talmero ${arguments} --response table
                  WORKING_DIRECTORY ${empty}
                  INPUT_FILE ${WORK_DIR}/stdin
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  file(READ ${empty}/silo.out report)
  if(NOT status EQUAL 0 OR NOT report MATCHES "Tabulated LBRF used")
    message(FATAL_ERROR "the installed program in table mode failed (${status}):\n${out}\n${err}")
  endif()
endif()
# The Monte Carlo mode finds its installed data from the empty folder too:
# the cross sections and, for H*(10), the conversion tables.
if(WITH_MONTE_CARLO)
  foreach(installed share/talmero/xs/MDATX3.008 share/talmero/xs/air_muen.txt
                    share/talmero/conversion/icrp74_h10_photons.txt)
    if(NOT EXISTS ${prefix}/${installed})
      message(FATAL_ERROR "not installed: ${installed}")
    endif()
  endforeach()
  file(REMOVE ${empty}/silo.out)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=TALMERO_DATA
                          ${prefix}/bin/talmero ${arguments} --monte-carlo 100 --quantity h10
                  WORKING_DIRECTORY ${empty}
                  INPUT_FILE ${WORK_DIR}/stdin
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  file(READ ${empty}/silo.out report)
  if(NOT status EQUAL 0 OR NOT report MATCHES "MONTE CARLO REFERENCE")
    message(FATAL_ERROR "the installed program's Monte Carlo failed (${status}):\n${out}\n${err}")
  endif()
endif()
file(REMOVE_RECURSE ${WORK_DIR})
