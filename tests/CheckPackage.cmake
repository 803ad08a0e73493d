cmake_minimum_required(VERSION 3.25)
# Builds the Debian packages twice with scripts/package, from a fresh build
# folder each time, and checks them: identical bytes, no path of the source
# or build folder in any file, lintian clean at --pedantic, each package's
# files and dependencies (the map server's without the browser engine or the
# widgets), the map server's maintainer scripts through deb-systemd-helper,
# the copyright notice and changelog Debian asks for, a valid desktop entry,
# AppStream metainfo and manual pages, and the unit's header.
foreach(required SOURCE_DIR WORK_DIR DPKG_DEB GZIP LINTIAN APPSTREAMCLI DESKTOP_FILE_VALIDATE MAN)
  if(NOT ${required})
    message(FATAL_ERROR "CheckPackage: ${required} not given")
  endif()
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/InstallFiles.cmake)
set(packages kronvel kronvel-mapserver kronvel-tools)

macro(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed (${result}):\n${out}${err}")
  endif()
endmacro()

file(REMOVE_RECURSE ${WORK_DIR})
set(build ${WORK_DIR}/build)
foreach(round first second)
  file(REMOVE_RECURSE ${build})
  run(${CMAKE_COMMAND} -E env KRONVEL_PACKAGE_BUILD=${build} KRONVEL_SKIP_DEPS=1 KRONVEL_JOBS=6
      ${SOURCE_DIR}/scripts/package ${WORK_DIR}/${round})
endforeach()
file(GLOB debs RELATIVE ${WORK_DIR}/first ${WORK_DIR}/first/*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 3)
  message(FATAL_ERROR "scripts/package made ${count} packages: ${debs}")
endif()
foreach(deb ${debs})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK_DIR}/first/${deb}
                  ${WORK_DIR}/second/${deb} RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    message(FATAL_ERROR "two builds of ${deb} differ")
  endif()
endforeach()

file(GLOB first_debs ${WORK_DIR}/first/*.deb)
run(${LINTIAN} --pedantic --fail-on error,warning,info --display-info ${first_debs})
if(out MATCHES "(^|\n)[EWI]: ")
  message(FATAL_ERROR "lintian:\n${out}${err}")
endif()

foreach(package ${packages})
  file(GLOB deb ${WORK_DIR}/first/${package}_*.deb)
  set(root ${WORK_DIR}/unpacked/${package})
  file(MAKE_DIRECTORY ${root})
  run(${DPKG_DEB} -x ${deb} ${root})
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${root}/usr ${root}/usr/*)
  foreach(file ${expected_${package}})
    if(NOT file IN_LIST files)
      message(FATAL_ERROR "${package} lacks /usr/${file}")
    endif()
  endforeach()
  foreach(file ${files})
    if(NOT file IN_LIST expected_${package}
       AND NOT (package STREQUAL kronvel AND file MATCHES "${KRONVEL_MANUAL_PICTURES}"))
      message(FATAL_ERROR "${package} holds an unexpected file: ${file}")
    endif()
  endforeach()
  run(${DPKG_DEB} --field ${deb} Depends)
  set(depends_${package} "${out}")
  run(${DPKG_DEB} --field ${deb} Recommends)
  set(recommends_${package} "${out}")

  # The documents: the licence, and a changelog whose newest entry is the
  # package's version.
  set(doc ${root}/usr/share/doc/${package})
  file(READ ${doc}/copyright copyright)
  foreach(needed "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
                 "\nFiles: \\*\n" "\nCopyright: [0-9]+ The Kronvel developers\n"
                 "\nLicense: GPL-3.0-or-later\n" "/usr/share/common-licenses/GPL-3")
    if(NOT copyright MATCHES "${needed}")
      message(FATAL_ERROR "the copyright file of ${package} lacks ${needed}:\n${copyright}")
    endif()
  endforeach()
  run(${GZIP} -dc ${doc}/changelog.gz)
  set(changelog "${out}")
  run(${DPKG_DEB} --field ${deb} Version)
  string(STRIP "${out}" version)
  if(NOT changelog MATCHES "^kronvel \\(${version}\\) [a-z]+; urgency=")
    message(FATAL_ERROR "the changelog does not begin with version ${version}:\n${changelog}")
  endif()
endforeach()

# Dependencies: those of the libraries, the toolkit's platform plugins for
# the windows, and the desktop's opener for the manual.
foreach(needed libqt6webenginewidgets6 libqt6widgets6 libsodium23 zlib1g qt6-qpa-plugins)
  if(NOT depends_kronvel MATCHES "(^| )${needed}[ ,\n]")
    message(FATAL_ERROR "kronvel does not depend on ${needed}:\n${depends_kronvel}")
  endif()
endforeach()
if(NOT recommends_kronvel MATCHES "xdg-utils")
  message(FATAL_ERROR "kronvel does not recommend xdg-utils: ${recommends_kronvel}")
endif()
foreach(package kronvel-mapserver kronvel-tools)
  if(NOT depends_${package} MATCHES "libqt6core6" OR depends_${package} MATCHES "webengine")
    message(FATAL_ERROR "${package} depends on: ${depends_${package}}")
  endif()
endforeach()
# The map tool's helper paints and speaks to map servers.
foreach(needed libqt6gui6 libqt6network6)
  if(NOT depends_kronvel-tools MATCHES "(^| )${needed}[ ,\n]")
    message(FATAL_ERROR "kronvel-tools does not depend on ${needed}: ${depends_kronvel-tools}")
  endif()
endforeach()
foreach(unneeded widgets gui svg qpa)
  if(depends_kronvel-mapserver MATCHES "${unneeded}")
    message(FATAL_ERROR "kronvel-mapserver depends on ${unneeded}: ${depends_kronvel-mapserver}")
  endif()
endforeach()
# Member keys and their proofs are libsodium's.
if(NOT depends_kronvel-mapserver MATCHES "(^| )libsodium23[ ,\n]")
  message(FATAL_ERROR "kronvel-mapserver does not depend on libsodium23: ${depends_kronvel-mapserver}")
endif()
# Its journal is an SQLite database.
if(NOT depends_kronvel-mapserver MATCHES "(^| )libsqlite3-0[ ,\n]")
  message(FATAL_ERROR "kronvel-mapserver does not depend on libsqlite3-0: ${depends_kronvel-mapserver}")
endif()

# The map server's scripts go through deb-systemd-helper: a purge removes
# the enable link, an upgrade restarts a running server.
file(GLOB deb ${WORK_DIR}/first/kronvel-mapserver_*.deb)
run(${DPKG_DEB} -e ${deb} ${WORK_DIR}/control)
file(READ ${WORK_DIR}/control/postinst postinst)
file(READ ${WORK_DIR}/control/postrm postrm)
if(NOT postinst MATCHES "deb-systemd-invoke try-restart kronvel-mapserver.service"
   OR NOT postrm MATCHES "deb-systemd-helper purge kronvel-mapserver.service")
  message(FATAL_ERROR "the map server's scripts:\n${postinst}\n${postrm}")
endif()

# No path of this machine's source or build folder in any file.
foreach(path ${SOURCE_DIR} ${build})
  execute_process(COMMAND grep -r -l -F ${path} ${WORK_DIR}/unpacked OUTPUT_VARIABLE found)
  if(found)
    message(FATAL_ERROR "${path} is written in:\n${found}")
  endif()
endforeach()

set(usr ${WORK_DIR}/unpacked/kronvel/usr)
run(${DESKTOP_FILE_VALIDATE} ${usr}/share/applications/${app}.desktop)
if(out OR err)
  message(FATAL_ERROR "desktop-file-validate complains:\n${out}${err}")
endif()
run(${APPSTREAMCLI} validate --no-net --pedantic ${usr}/share/metainfo/${app}.metainfo.xml)
if(out MATCHES "(^|\n)[EWIP]: ")
  message(FATAL_ERROR "appstreamcli complains:\n${out}")
endif()
if(APPSTREAM_UTIL)
  run(${APPSTREAM_UTIL} validate --nonet ${usr}/share/metainfo/${app}.metainfo.xml)
endif()
file(GLOB_RECURSE pages ${WORK_DIR}/unpacked/*.1.gz)
list(LENGTH pages count)
if(NOT count EQUAL 4)
  message(FATAL_ERROR "${count} manual pages: ${pages}")
endif()
foreach(page ${pages})
  run(${CMAKE_COMMAND} -E env MANWIDTH=80 LC_ALL=C.UTF-8 ${MAN} --warnings -l ${page})
  if(err OR NOT out MATCHES "SYNOPSIS")
    message(FATAL_ERROR "man -l ${page}:\n${err}")
  endif()
endforeach()

# The unit says where the package keeps it and how to open it to others.
file(READ ${WORK_DIR}/unpacked/kronvel-mapserver/usr/lib/systemd/system/kronvel-mapserver.service unit)
if(unit MATCHES "Copy to" OR NOT unit MATCHES "^# [^\n]*\n# [^\n]*/lib/systemd/system/kronvel-mapserver.service")
  message(FATAL_ERROR "the unit's header does not name where it is installed:\n${unit}")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
