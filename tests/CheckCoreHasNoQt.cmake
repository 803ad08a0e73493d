# Fails when a source of the core library includes a Qt header.
file(GLOB_RECURSE core_files
  ${SOURCE_DIR}/src/core/*.[hc]* ${SOURCE_DIR}/src/map/*.[hc]* ${SOURCE_DIR}/src/pages/*.[hc]*
  ${SOURCE_DIR}/src/route/*.[hc]* ${SOURCE_DIR}/src/app/settings/*.[hc]*)
file(GLOB net_files ${SOURCE_DIR}/src/net/*.[hc]*)
set(offenders "")
foreach(file ${core_files} ${net_files})
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](Q[A-Za-z]|qt)")
  if(lines)
    list(APPEND offenders "${file}: ${lines}")
  endif()
endforeach()
if(offenders)
  message(FATAL_ERROR "The core library includes Qt:\n${offenders}")
endif()
