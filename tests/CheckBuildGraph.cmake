# A build folder that was configured before gives the same link lines as a
# fresh one. The folder's cache is the only state a configure carries over, so
# the fresh folder is configured once, every variable the build files keep in
# the cache as INTERNAL is given a stale value (a library no target of the
# build names there), and the folder is configured again: no link line may
# change.
#   -DSOURCE_DIR= -DWORK_DIR= -DNINJA= -DCONFIGURE_OPTIONS=a|b|c
string(REPLACE "|" ";" options "${CONFIGURE_OPTIONS}")
set(folder ${WORK_DIR}/configured-twice)
file(REMOVE_RECURSE ${WORK_DIR})

function(configure)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${folder} -G Ninja -DCMAKE_MAKE_PROGRAM=${NINJA}
            ${options} ${ARGN}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "configure failed:\n${out}")
  endif()
endfunction()

# The link (and archive) commands, one line each, in order.
function(link_lines result)
  execute_process(COMMAND ${NINJA} -C ${folder} -t commands
                  RESULT_VARIABLE status OUTPUT_VARIABLE commands ERROR_VARIABLE error)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "ninja -t commands failed: ${error}")
  endif()
  string(REPLACE ";" "<semicolon>" commands "${commands}")
  string(REGEX MATCHALL "\n: && [^\n]*" lines "\n${commands}")
  list(TRANSFORM lines STRIP)
  list(REMOVE_DUPLICATES lines)
  list(SORT lines)
  set(${result} "${lines}" PARENT_SCOPE)
endfunction()

configure()
link_lines(fresh)
list(LENGTH fresh count)
if(count LESS 10)
  message(FATAL_ERROR "only ${count} link lines found")
endif()

file(GLOB_RECURSE build_files ${SOURCE_DIR}/CMakeLists.txt ${SOURCE_DIR}/cmake/*.cmake
     ${SOURCE_DIR}/src/CMakeLists.txt ${SOURCE_DIR}/src/*/CMakeLists.txt
     ${SOURCE_DIR}/tools/*/CMakeLists.txt ${SOURCE_DIR}/tests/*/CMakeLists.txt)
set(stale "")
foreach(file ${build_files})
  file(READ ${file} text)
  string(REGEX MATCHALL "set\\([A-Za-z0-9_]+[^)]*CACHE[ \t\r\n]+INTERNAL" found "${text}")
  foreach(entry ${found})
    string(REGEX REPLACE "^set\\(([A-Za-z0-9_]+).*" "\\1" name "${entry}")
    list(APPEND stale "-D${name}=kronvel_demogame")
  endforeach()
endforeach()
list(REMOVE_DUPLICATES stale)
configure(${stale})
link_lines(again)

if(NOT fresh STREQUAL again)
  set(only_fresh ${fresh})
  list(REMOVE_ITEM only_fresh ${again})
  set(only_again ${again})
  list(REMOVE_ITEM only_again ${fresh})
  string(REPLACE ";" "\n" only_fresh "${only_fresh}")
  string(REPLACE ";" "\n" only_again "${only_again}")
  message(FATAL_ERROR "The configured-again folder links differently (stale cache: ${stale}).\n"
                      "Fresh only:\n${only_fresh}\nConfigured again only:\n${only_again}")
endif()
message(STATUS "${count} link lines alike; stale cache entries tried: ${stale}")
