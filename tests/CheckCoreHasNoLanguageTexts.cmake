# Fails when the map, page or route core looks a text up in the language
# table: it reports keys or typed reasons, and the window turns them into
# the texts of the language in use.
#   -DSOURCE_DIR=
file(GLOB_RECURSE core_files ${SOURCE_DIR}/src/map/*.[hc]* ${SOURCE_DIR}/src/pages/*.[hc]*
     ${SOURCE_DIR}/src/route/*.[hc]*)
list(LENGTH core_files checked)
if(checked LESS 30)
  message(FATAL_ERROR "only ${checked} sources found under ${SOURCE_DIR}")
endif()
set(offenders "")
foreach(file ${core_files})
  file(STRINGS ${file} lookups REGEX "(^|[^A-Za-z0-9_])(LangText|LangTextOr|LangTable)[ \t]*\\(")
  file(STRINGS ${file} includes
       REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]settings/LanguageFiles\\.h[>\"]")
  if(lookups OR includes)
    string(REPLACE "${SOURCE_DIR}/" "" shown ${file})
    string(APPEND offenders "${shown}: ${lookups} ${includes}\n")
  endif()
endforeach()
if(offenders)
  message(FATAL_ERROR "The core looks texts up in the language table:\n${offenders}")
endif()
