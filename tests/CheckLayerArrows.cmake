# Fails when a source includes a header of a folder its layer may not use.
# The layers, lowest first; each may include its own folder and the folders
# named after it, nothing else (docs/ARCHITECTURE.md draws the same table):
#
#   core                     plain helpers: bytes, files, texts
#   settings    -> core      ini files, colours, language files
#   map         -> settings  the store, its records, its one door
#   pages       -> map       game pages read into changes
#   route       -> map       route search and walking
#   net         -> map       the map server's byte codecs and hub
#   net/client  -> net       the program's link to a map server (Qt)
#   view        -> pages     the map grid and its painter (Qt)
#   browser     -> core      the browser views (Qt)
#   demogame    -> pages     the demo game
#   app/keyring -> settings  the password keyring
#   app         -> every folder
#   tools/...   -> the folders their programs need
#
# An arrow reaches everything below it: map -> settings -> core.
#   -DSOURCE_DIR=
cmake_minimum_required(VERSION 3.20)
set(below_core "")
set(below_settings core)
set(below_map settings core)
set(below_pages map settings core)
set(below_route map settings core)
set(below_net map settings core)
set(below_net/client net map settings core)
set(below_view pages map settings core)
set(below_browser core)
set(below_demogame pages map settings core)
set(below_app/keyring settings core)
set(below_app app/keyring view browser demogame net/client net route pages map settings core)
set(below_tools/maptool net route pages map settings core)
set(below_tools/maptool/qt tools/maptool view net/client net route pages map settings core)
set(below_tools/mapserver net map settings core)
set(below_tools/demogame demogame pages map settings core)
# Longest first, so that net/client is not taken for net.
set(folders app/keyring net/client tools/maptool/qt tools/maptool tools/mapserver tools/demogame core settings
            map pages route net view browser demogame app)

# The folder of a path inside src/, of a path of tools/, or of an include
# path; nothing when it lies in no folder of the table.
function(folder_of path result)
  set(${result} "" PARENT_SCOPE)
  foreach(folder ${folders})
    if(path MATCHES "^${folder}/")
      set(${result} ${folder} PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp
     ${SOURCE_DIR}/tools/*.h ${SOURCE_DIR}/tools/*.cpp)
set(offenders "")
set(checked 0)
foreach(source ${sources})
  string(REGEX REPLACE "^src/" "" inside ${source})
  folder_of(${inside} own)
  if(own STREQUAL "")
    string(APPEND offenders "${source}: lies in no folder of the layer table\n")
    continue()
  endif()
  math(EXPR checked "${checked} + 1")
  file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[A-Za-z]+/")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" included "${line}")
    folder_of(${included} target)
    if(target STREQUAL "")
      continue()
    endif()
    if(NOT target STREQUAL own AND NOT target IN_LIST below_${own})
      string(APPEND offenders "${source}: ${own} may not include ${included}\n")
    endif()
  endforeach()
endforeach()
if(checked LESS 100)
  message(FATAL_ERROR "only ${checked} sources found under ${SOURCE_DIR}")
endif()
# The newcomer's map of the layers names every folder of the table.
file(READ ${SOURCE_DIR}/docs/ARCHITECTURE.md architecture)
foreach(folder ${folders})
  string(FIND "${architecture}" "| `${folder}`" row)
  if(row EQUAL -1)
    string(APPEND offenders "docs/ARCHITECTURE.md: no row for ${folder} in the table of layers\n")
  endif()
endforeach()
if(offenders)
  message(FATAL_ERROR "An include goes against the layer table:\n${offenders}")
endif()
message(STATUS "${checked} sources keep to the layer table")
