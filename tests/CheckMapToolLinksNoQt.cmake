# kronvel-maptool loads no Qt, GL or X11 library: the commands on map files
# start as fast as the file can be read. Those that need Qt run in its
# helper, which is built beside it.
#   -DMAPTOOL= -DHELPER=
cmake_minimum_required(VERSION 3.20)
file(GET_RUNTIME_DEPENDENCIES EXECUTABLES ${MAPTOOL}
     RESOLVED_DEPENDENCIES_VAR resolved UNRESOLVED_DEPENDENCIES_VAR unresolved)
set(loaded ${resolved} ${unresolved})
list(LENGTH loaded count)
if(count LESS 2)
  message(FATAL_ERROR "${MAPTOOL} seems to load nothing: ${loaded}")
endif()
set(offenders ${loaded})
list(FILTER offenders INCLUDE REGEX "libQt|libGL|libEGL|libOpenGL|libX11|libxcb|libglib|libdbus")
if(offenders)
  message(FATAL_ERROR "${MAPTOOL} loads ${offenders}")
endif()
file(GET_RUNTIME_DEPENDENCIES EXECUTABLES ${HELPER} RESOLVED_DEPENDENCIES_VAR helper_loads)
list(FILTER helper_loads INCLUDE REGEX "libQt6Gui|libQt6Network")
list(LENGTH helper_loads qt_count)
if(NOT qt_count EQUAL 2)
  message(FATAL_ERROR "${HELPER} does not load Qt's painting and network: ${helper_loads}")
endif()
message(STATUS "kronvel-maptool loads ${count} libraries, none of Qt")
