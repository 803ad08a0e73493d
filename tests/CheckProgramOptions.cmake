# Runs every program with --help and --version. Each prints to standard output
# and ends with status 0 at once, without a display to open a window on (the
# Qt platform is X11 and there is no X server), and the help names every
# option of the program.
set(programs KRONVEL MAPTOOL MAPSERVER DEMOGAME)
set(KRONVEL_OPTIONS --demo --settings --help --version)
set(MAPTOOL_OPTIONS --help --version --kind -o info merge render route fetch share --key-file)
set(MAPSERVER_OPTIONS --listen --port --data --max-clients --max-total-queue-mb --ipv6-prefix
  --list-interval-ms --record-interval-ms --refusal-lines --members-only --private --server-name --tls-cert --tls-key
  --journal-days journal revert --summary --help --version)
set(DEMOGAME_OPTIONS --seed --port --dump-truth --no-serve --help --version)

set(failures "")
foreach(program ${programs})
  foreach(option --help --version)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb
              ${${program}} ${option}
      RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
    get_filename_component(name ${${program}} NAME)
    if(NOT status STREQUAL "0")
      string(APPEND failures "${name} ${option}: status ${status}\n${out}${err}\n")
      continue()
    endif()
    if(option STREQUAL "--version")
      set(expected "${VERSION}")
    else()
      set(expected ${${program}_OPTIONS})
    endif()
    foreach(text ${expected})
      string(FIND "${out}" "${text}" found)
      if(found EQUAL -1)
        string(APPEND failures "${name} ${option}: \"${text}\" not in its output:\n${out}\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
