cmake_minimum_required(VERSION 3.25)
# Makes the Debian package of the build with its CPack rules, from an install
# of the build under /usr, and checks the package: every file of an install
# below /usr and nothing else, the dependencies found from the shared
# libraries, the scripts that tell systemd of the map server's unit, the
# copyright notice and changelog Debian asks for, and the unit's header.
foreach(required BUILD_DIR WORK_DIR DPKG_DEB GZIP)
  if(NOT ${required})
    message(FATAL_ERROR "CheckPackage: ${required} not given")
  endif()
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/InstallFiles.cmake)

file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/stage/usr
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${errors}")
endif()
execute_process(
  COMMAND cpack --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK_DIR}/out
          -D CPACK_INSTALL_CMAKE_PROJECTS= -D "CPACK_INSTALLED_DIRECTORIES=${WORK_DIR}/stage;/"
          -D CPACK_PACKAGING_INSTALL_PREFIX=/
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE errors)
file(GLOB packages ${WORK_DIR}/out/kronvel_*.deb)
list(LENGTH packages count)
if(NOT result EQUAL 0 OR NOT count EQUAL 1)
  message(FATAL_ERROR "cpack failed (${result}):\n${out}${errors}")
endif()

execute_process(COMMAND ${DPKG_DEB} --fsys-tarfile ${packages}
                COMMAND tar -t
                OUTPUT_VARIABLE listing RESULT_VARIABLE result)
string(REPLACE "\n" ";" listing "${listing}")
set(files)
foreach(entry ${listing})
  if(NOT entry MATCHES "/$")
    string(REGEX REPLACE "^\\./usr/" "" file "${entry}")
    list(APPEND files ${file})
  endif()
endforeach()
foreach(file ${expected})
  if(NOT file IN_LIST files)
    message(FATAL_ERROR "the package lacks /usr/${file}")
  endif()
endforeach()
foreach(file ${files})
  if(NOT file IN_LIST expected AND NOT file MATCHES "${KRONVEL_MANUAL_PICTURES}")
    message(FATAL_ERROR "the package holds an unexpected file: ${file}")
  endif()
endforeach()

execute_process(COMMAND ${DPKG_DEB} --field ${packages} Package Depends
                OUTPUT_VARIABLE control)
foreach(needed "Package: kronvel" "libqt6webenginewidgets6" "libqt6widgets6" "libsodium23"
               "zlib1g" "qt6-qpa-plugins")
  string(FIND "${control}" "${needed}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the package's control lacks ${needed}:\n${control}")
  endif()
endforeach()
execute_process(COMMAND ${DPKG_DEB} --info ${packages} OUTPUT_VARIABLE info)
foreach(script postinst prerm postrm)
  if(NOT info MATCHES " ${script} ")
    message(FATAL_ERROR "the package has no ${script}:\n${info}")
  endif()
endforeach()

# The documents: a machine-readable copyright notice that grants nothing it
# was not given, and a changelog whose newest entry is the package's version.
execute_process(COMMAND ${DPKG_DEB} -x ${packages} ${WORK_DIR}/unpacked RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -x failed")
endif()
set(doc ${WORK_DIR}/unpacked/usr/share/doc/kronvel)
file(READ ${doc}/copyright copyright)
foreach(needed "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
               "\nFiles: \\*\n" "\nCopyright: [0-9]+ The Kronvel developers\n"
               "\nLicense: other\n [^\n]*no licence has been granted")
  if(NOT copyright MATCHES "${needed}")
    message(FATAL_ERROR "the copyright file lacks ${needed}:\n${copyright}")
  endif()
endforeach()
execute_process(COMMAND ${GZIP} -dc ${doc}/changelog.Debian.gz OUTPUT_VARIABLE changelog
                RESULT_VARIABLE result)
execute_process(COMMAND ${DPKG_DEB} --field ${packages} Version OUTPUT_VARIABLE version
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT result EQUAL 0 OR NOT changelog MATCHES "^kronvel \\(${version}\\) [a-z]+; urgency=")
  message(FATAL_ERROR "the changelog does not begin with version ${version}:\n${changelog}")
endif()
# The unit says where the package keeps it, not to copy it anywhere.
file(READ ${WORK_DIR}/unpacked/usr/lib/systemd/system/kronvel-mapserver.service unit)
if(unit MATCHES "Copy to" OR NOT unit MATCHES "^# [^\n]*\n# [^\n]*/lib/systemd/system/kronvel-mapserver.service")
  message(FATAL_ERROR "the unit's header does not name where it is installed:\n${unit}")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
