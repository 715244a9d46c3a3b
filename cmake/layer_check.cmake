# Fails when a layer of the program includes a header of a layer above it.
# The layers, lowest first: core, text, physics, loaders (the readers of
# data files), geometry, engine (the calculation without I/O), report (the
# classic report of a computed case), output (the tables and plots, on core
# alone), transport (the photon transport of the generator and the Monte
# Carlo mode, on core alone) and montecarlo (the Monte Carlo reference of a
# case, on transport), then app on top, and the Python module (python)
# beside it, on app and everything below; each may include its own headers
# and those of the layers it builds on. Run by the layer_check test as
#   cmake -DSOURCE_DIR=<repo> -P layer_check.cmake
cmake_minimum_required(VERSION 3.20)

set(allowed_core core)
set(allowed_text text)
set(allowed_physics physics core)
set(allowed_loaders loaders physics core text)
set(allowed_geometry geometry physics core)
set(allowed_engine engine geometry physics core)
set(allowed_report report engine geometry physics core text)
set(allowed_output output core)
set(allowed_transport transport core)
set(allowed_montecarlo montecarlo transport core)
set(allowed_app app output montecarlo report engine geometry loaders physics core text)
set(allowed_python python app output montecarlo report engine geometry loaders physics core text)

set(violations 0)
foreach(layer core text physics loaders geometry engine report output transport montecarlo app python)
  file(GLOB_RECURSE files "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
  foreach(file IN LISTS files)
    file(STRINGS "${file}" includes REGEX "^#include \"[^\"]+\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"([^/\"]+)/.*$" "\\1" folder "${line}")
      if(NOT folder IN_LIST allowed_${layer})
        file(RELATIVE_PATH name "${SOURCE_DIR}" "${file}")
        message(SEND_ERROR "${name}: ${line} is not of the ${layer} layer or one below it")
        math(EXPR violations "${violations} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()
if(violations GREATER 0)
  message(FATAL_ERROR "${violations} includes against the layer order")
endif()
message(STATUS "every layer includes only its own headers and those below")
