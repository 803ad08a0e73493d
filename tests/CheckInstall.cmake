cmake_minimum_required(VERSION 3.25)
# Installs the build into a fresh prefix and checks what an install holds:
# every file in its standard place, a valid desktop entry and AppStream
# metainfo, and installed programs that run from there and read the
# prefix's own language files.
foreach(required BUILD_DIR PREFIX CONFIGURED_BINDIR DESKTOP_FILE_VALIDATE APPSTREAMCLI)
  if(NOT ${required})
    message(FATAL_ERROR "CheckInstall: ${required} not given")
  endif()
endforeach()

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${errors}")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/InstallFiles.cmake)
foreach(file ${expected})
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "the install lacks ${file}")
  endif()
endforeach()
# Nothing but those and the manual's pictures.
file(GLOB_RECURSE installed RELATIVE ${PREFIX} ${PREFIX}/*)
foreach(file ${installed})
  if(NOT file IN_LIST expected AND NOT file MATCHES "${KRONVEL_MANUAL_PICTURES}")
    message(FATAL_ERROR "the install holds an unexpected file: ${file}")
  endif()
endforeach()

# Each PNG icon is a picture of its size.
foreach(size 16 256)
  file(READ ${PREFIX}/share/icons/hicolor/${size}x${size}/apps/${app}.png header
       LIMIT 24 HEX)
  string(SUBSTRING "${header}" 32 16 dimensions)
  math(EXPR width_hex "${size}" OUTPUT_FORMAT HEXADECIMAL)
  string(REPLACE "0x" "" width_hex ${width_hex})
  string(LENGTH ${width_hex} digits)
  math(EXPR padding "8 - ${digits}")
  string(REPEAT "0" ${padding} zeros)
  if(NOT dimensions STREQUAL "${zeros}${width_hex}${zeros}${width_hex}")
    message(FATAL_ERROR "the ${size} px icon is ${dimensions}")
  endif()
endforeach()

macro(expect_success)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed (${result}):\n${out}${err}")
  endif()
endmacro()

expect_success(${DESKTOP_FILE_VALIDATE} ${PREFIX}/share/applications/${app}.desktop)
if(out OR err)
  message(FATAL_ERROR "desktop-file-validate complains:\n${out}${err}")
endif()
expect_success(${APPSTREAMCLI} validate --no-net --pedantic
               ${PREFIX}/share/metainfo/${app}.metainfo.xml)

expect_success(${PREFIX}/bin/kronvel --version)
if(NOT out STREQUAL "kronvel ${VERSION}\n")
  message(FATAL_ERROR "installed kronvel --version said: ${out}")
endif()
expect_success(${PREFIX}/bin/kronvel --help)
if(NOT out MATCHES "Language files: ${PREFIX}/share/kronvel/Lang\n")
  message(FATAL_ERROR "installed kronvel does not read the prefix's language files:\n${out}")
endif()
expect_success(${PREFIX}/bin/kronvel-maptool --help)
if(NOT out MATCHES "render")
  message(FATAL_ERROR "installed kronvel-maptool --help said: ${out}")
endif()
# The installed tool finds its helper in the prefix: it paints.
expect_success(${PREFIX}/bin/kronvel-maptool new --kind lab -o ${PREFIX}/blank.qrx)
expect_success(${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
               ${PREFIX}/bin/kronvel-maptool render --kind lab ${PREFIX}/blank.qrx
               -o ${PREFIX}/blank.png)
if(NOT EXISTS ${PREFIX}/blank.png)
  message(FATAL_ERROR "the installed kronvel-maptool painted nothing:\n${out}${err}")
endif()
expect_success(${PREFIX}/bin/kronvel-mapserver --help)

file(READ ${PREFIX}/lib/systemd/system/kronvel-mapserver.service unit)
foreach(line "ExecStart=${CONFIGURED_BINDIR}/kronvel-mapserver --listen 127.0.0.1 "
             "Documentation=man:kronvel-mapserver(1)" "DynamicUser=yes"
             "StateDirectory=kronvel-mapserver" "ProtectSystem=strict"
             "--data /var/lib/kronvel-mapserver")
  string(FIND "${unit}" "${line}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the installed unit lacks \"${line}\"")
  endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
