# The MPI Monte Carlo check on 2 ranks (one thread each) writes the same table
# as one process on 2 threads. Run by the montecarlo_rank_count test as
#   cmake -DCHECK=<talmero-mc-check> -DCHECK_MPI=<talmero-mc-check-mpi>
#         -DMPIEXEC=<mpirun> -DSOURCE_DIR=<repo> -DWORK=<folder> -P rank_count_check.cmake
cmake_minimum_required(VERSION 3.20)
set(arguments --data ${SOURCE_DIR}/data/xs --line-beam
    ${SOURCE_DIR}/data/validation/montecarlo/S1-1.25-line-beam.csv --energy 1.25 --hd 2
    --histories 2000 --chunk 250 --stable)
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${CHECK} ${arguments} --threads 2
  OUTPUT_FILE ${WORK}/one-process.txt RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the one-process check failed: ${status}")
endif()
execute_process(COMMAND ${MPIEXEC} --oversubscribe -n 2 ${CHECK_MPI} ${arguments} --threads 1
  OUTPUT_FILE ${WORK}/two-ranks.txt RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the check on 2 ranks failed: ${status}")
endif()
file(READ ${WORK}/one-process.txt one)
file(READ ${WORK}/two-ranks.txt two)
if(NOT one STREQUAL two)
  message(FATAL_ERROR "2 ranks differ from one process:\n${one}\n--- 2 ranks:\n${two}")
endif()
message(STATUS "2 ranks give the one-process table")
