# talmero --monte-carlo on 2 ranks of mpirun (one thread each) writes the
# same report, CSV table and console as one process on 2 threads, case after
# case; a rank
# that cannot read its cross sections ends the run on both ranks with a
# failure status and its reason, without waiting. Run by the
# MonteCarloRanks test as
#   cmake -DPROGRAM=<talmero> -DMPIEXEC=<mpirun or empty> -DSOURCE_DIR=<repo>
#         -DWORK=<folder> -P mpi_ranks_check.cmake
cmake_minimum_required(VERSION 3.20)
if(NOT MPIEXEC OR NOT EXISTS "${MPIEXEC}")
  message(STATUS "mpirun not found: the run on 2 ranks is not tested")
  return()
endif()
# Three cases, one of each geometry (the wall's with a lead shield), with
# concrete walls over the ground: every case is handed to the other rank.
string(CONCAT case "report.txt\n"
  "-\nSilo\n1, 0.0012, 1, 0, 0., 8, 1\n1.25, 1.0\n2., 2., 2., 200.\n"
  "-\nWall with lead\n2, 0.0012, 1, 4, 5., 8, 2\n1.17, 0.5\n1.33, 0.5\n2., -2., 5., 0., 200.\n"
  "-\nBuilding\n3, 0.0012, 1, 0, 0., 8, 1\n0.662, 1.0\n2., -2., 5., 5., 5., 5., 0., 200.\n")
set(arguments --input silo.inp --csv table.csv --monte-carlo 2000 --mc-walls concrete --mc-ground)
set(data --mc-data ${SOURCE_DIR}/data/xs)

# Runs COMMAND... in WORK/<name> (a fresh folder with the case), at most a
# minute: a run that waits for ever fails the test.
function(run name)
  set(folder ${WORK}/${name})
  file(REMOVE_RECURSE ${folder})
  file(MAKE_DIRECTORY ${folder})
  file(WRITE ${folder}/silo.inp "${case}")
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${folder} TIMEOUT 60
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(status "${status}" PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

run(one-process ${PROGRAM} ${arguments} ${data} --mc-threads 2)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the one-process run failed (${status}):\n${err}")
endif()
set(console "${out}")
run(two-ranks ${MPIEXEC} --oversubscribe -n 2 ${PROGRAM} ${arguments} ${data} --mc-threads 1)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the run on 2 ranks failed (${status}):\n${err}")
endif()
if(NOT out STREQUAL console)
  message(FATAL_ERROR "the console on 2 ranks differs:\n${out}\n--- one process:\n${console}")
endif()
foreach(file report.txt table.csv)
  file(READ ${WORK}/one-process/${file} one)
  file(READ ${WORK}/two-ranks/${file} two)
  if(NOT one STREQUAL two)
    message(FATAL_ERROR "${file} on 2 ranks differs:\n${two}\n--- one process:\n${one}")
  endif()
endforeach()
file(READ ${WORK}/two-ranks/report.txt report)
string(REGEX MATCHALL "MONTE CARLO REFERENCE" sections "${report}")
list(LENGTH sections count)
if(NOT count EQUAL 3)
  message(FATAL_ERROR "not 3 Monte Carlo sections in the report:\n${report}")
endif()

# Rank 1 alone is given a folder without cross sections.
run(failing-rank ${MPIEXEC} --oversubscribe -n 1 ${PROGRAM} ${arguments} ${data}
    : -n 1 ${PROGRAM} ${arguments} --mc-data ${WORK}/no-such-folder)
if(status EQUAL 0 OR NOT status MATCHES "^[0-9]+$")
  message(FATAL_ERROR "a rank without its data did not end the run as a failure (${status}):\n${err}")
endif()
if(NOT err MATCHES "Monte Carlo data cannot be used" OR NOT err MATCHES "process 1 of 2: [^\n]*no-such-folder")
  message(FATAL_ERROR "rank 0 does not report the failing rank's reason:\n${err}")
endif()
message(STATUS "2 ranks give the one-process run; a failing rank ends both")
