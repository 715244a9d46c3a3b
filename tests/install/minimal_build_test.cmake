# Configures and builds the program with every optional feature off and the
# optional packages hidden from CMake, as on a machine with only a compiler
# and the standard library, without tests, benchmarks or tools. The program
# built so must give the same console transcript and report on the silo
# example as the program of this build tree run without options, also when it
# is given "--help": without options that is only an unused file name.
#
# -DSOURCE_DIR=<source tree> -DWORK_DIR=<scratch folder>
# -DREFERENCE_PROGRAM=<the talmero of this build tree>

file(REMOVE_RECURSE ${WORK_DIR})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/build
          -DCMAKE_BUILD_TYPE=Release
          -DTALMERO_WITH_CLI=OFF -DTALMERO_WITH_JSON=OFF -DTALMERO_WITH_PLOT=OFF
          -DTALMERO_WITH_TOML=OFF -DCMAKE_DISABLE_FIND_PACKAGE_tomlplusplus=ON
          -DTALMERO_BUILD_TESTS=OFF -DTALMERO_BUILD_BENCH=OFF -DTALMERO_BUILD_TOOLS=OFF
          -DCMAKE_DISABLE_FIND_PACKAGE_CLI11=ON -DCMAKE_DISABLE_FIND_PACKAGE_nlohmann_json=ON
          -DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON
          -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
          -DCMAKE_DISABLE_FIND_PACKAGE_pybind11=ON
          -DTALMERO_WITH_MPI=OFF -DCMAKE_DISABLE_FIND_PACKAGE_MPI=ON
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "configure failed:\n${out}\n${err}")
endif()
if(NOT out MATCHES "TALMERO features: CLI=OFF JSON=OFF PLOT=OFF")
  message(FATAL_ERROR "optional features not off:\n${out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR}/build --target talmero -j2
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "build failed:\n${out}\n${err}")
endif()

# Runs a program with the arguments after <prefix> on the silo example in a
# fresh folder; sets <prefix>_out and <prefix>_report.
function(run_silo_example program folder prefix)
  file(MAKE_DIRECTORY ${folder})
  file(COPY ${SOURCE_DIR}/data/LOWGAM.DAT ${SOURCE_DIR}/data/HIGHGAM.DAT
            ${SOURCE_DIR}/examples/silo.inp DESTINATION ${folder})
  file(WRITE ${folder}/.stdin "2\nsilo.inp\n")
  execute_process(COMMAND ${program} ${ARGN} WORKING_DIRECTORY ${folder} INPUT_FILE ${folder}/.stdin
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${program} failed (${status}):\n${out}\n${err}")
  endif()
  file(READ ${folder}/silo.out report)
  set(${prefix}_out "${out}" PARENT_SCOPE)
  set(${prefix}_report "${report}" PARENT_SCOPE)
endfunction()

run_silo_example(${WORK_DIR}/build/app/talmero ${WORK_DIR}/minimal minimal --help)
run_silo_example(${REFERENCE_PROGRAM} ${WORK_DIR}/reference reference)
if(NOT minimal_out STREQUAL reference_out OR NOT minimal_report STREQUAL reference_report)
  message(FATAL_ERROR "the minimal build's transcript or report differs")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
