# Fails when a source of the core library includes a Qt header, or a header of
# a layer above the core (the program, the views, the browser, the demo game).
file(GLOB_RECURSE core_files
  ${SOURCE_DIR}/src/core/*.[hc]* ${SOURCE_DIR}/src/map/*.[hc]* ${SOURCE_DIR}/src/pages/*.[hc]*
  ${SOURCE_DIR}/src/route/*.[hc]* ${SOURCE_DIR}/src/settings/*.[hc]*)
file(GLOB net_files ${SOURCE_DIR}/src/net/*.[hc]*)
# The favourites parser lives beside the browser but belongs to the core.
file(GLOB favorites_files ${SOURCE_DIR}/src/browser/Favorites.[hc]*)
set(offenders "")
foreach(file ${core_files} ${net_files} ${favorites_files})
  file(STRINGS ${file} qt_lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](Q[A-Za-z]|qt)")
  file(STRINGS ${file} layer_lines
       REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](app|view|browser|demogame)/")
  list(FILTER layer_lines EXCLUDE REGEX "[<\"]browser/Favorites\\.h[>\"]")
  if(qt_lines OR layer_lines)
    list(APPEND offenders "${file}: ${qt_lines} ${layer_lines}")
  endif()
endforeach()
if(offenders)
  message(FATAL_ERROR "The core library includes Qt or a layer above it:\n${offenders}")
endif()
