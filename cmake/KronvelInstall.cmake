# Where an install puts the program's files: the programs in bin/, the
# read-only data in share/kronvel/, the manual pages, and the desktop entry,
# the icons, the map file types, the AppStream metainfo and the map server's
# systemd unit where the desktop and systemd look for them. Each file belongs
# to the component of the Debian package that holds it (kronvel,
# kronvel-mapserver, kronvel-tools); scripts/package makes the packages from
# an install of each component.
include(GNUInstallDirs)

# Where the project can be found and reached: the package's fields, the
# copyright notice and the AppStream metainfo say the same.
set(KRONVEL_HOMEPAGE https://kronvel.org/)
set(KRONVEL_BUGTRACKER https://kronvel.org/issues)
set(KRONVEL_MAINTAINER "Kronvel developers <developers@kronvel.org>")
set(KRONVEL_PACKAGES kronvel kronvel-mapserver kronvel-tools)

set(KRONVEL_APP_ID org.kronvel.kronvel)
set(KRONVEL_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(KRONVEL_ICON_SIZES 16 22 24 32 48 64 128 256)

install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/Lang ${PROJECT_SOURCE_DIR}/data/help
        DESTINATION ${CMAKE_INSTALL_DATADIR}/kronvel COMPONENT kronvel PATTERN ".*" EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/data/mobs.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/kronvel
        COMPONENT kronvel)

install(FILES ${KRONVEL_PACKAGING_DIR}/${KRONVEL_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT kronvel)
include(${CMAKE_CURRENT_LIST_DIR}/KronvelMetainfo.cmake)
install(FILES ${PROJECT_BINARY_DIR}/packaging/${KRONVEL_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT kronvel)
# The map file types, and their icons.
install(FILES ${KRONVEL_PACKAGING_DIR}/kronvel.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        COMPONENT kronvel)
foreach(type map merge)
  install(FILES ${KRONVEL_PACKAGING_DIR}/${KRONVEL_APP_ID}.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/mimetypes
          RENAME application-x-kronvel-${type}.svg COMPONENT kronvel)
endforeach()

# The icon: the drawing itself, and pictures of it at the usual sizes.
install(FILES ${KRONVEL_PACKAGING_DIR}/${KRONVEL_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT kronvel)
find_program(KRONVEL_RSVG_CONVERT rsvg-convert)
if(KRONVEL_RSVG_CONVERT)
  set(icon_pictures)
  foreach(size ${KRONVEL_ICON_SIZES})
    set(picture ${PROJECT_BINARY_DIR}/packaging/icons/${size}/${KRONVEL_APP_ID}.png)
    add_custom_command(OUTPUT ${picture}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging/icons/${size}
      COMMAND ${KRONVEL_RSVG_CONVERT} -w ${size} -h ${size}
              ${KRONVEL_PACKAGING_DIR}/${KRONVEL_APP_ID}.svg -o ${picture}
      DEPENDS ${KRONVEL_PACKAGING_DIR}/${KRONVEL_APP_ID}.svg
      COMMENT "Icon at ${size} px" VERBATIM)
    list(APPEND icon_pictures ${picture})
    install(FILES ${picture}
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT kronvel)
  endforeach()
  add_custom_target(kronvel_icons ALL DEPENDS ${icon_pictures})
else()
  message(WARNING "rsvg-convert not found (librsvg2-bin): no PNG icons are installed")
endif()

# The map server's service, pointing at the installed program, its header
# telling where the install keeps it and how to open it to other computers
# without editing it (the README says the same).
set(KRONVEL_UNIT_DIR lib/systemd/system)
file(READ ${PROJECT_SOURCE_DIR}/tools/mapserver/kronvel-mapserver.service service_text)
string(REPLACE "/usr/bin/kronvel-mapserver" "${CMAKE_INSTALL_FULL_BINDIR}/kronvel-mapserver"
       service_text "${service_text}")
string(FIND "${service_text}" "[Unit]" unit_start)
string(SUBSTRING "${service_text}" ${unit_start} -1 service_text)
string(CONCAT service_text
  "# The map server as a system service, installed with Kronvel as\n"
  "# ${CMAKE_INSTALL_PREFIX}/${KRONVEL_UNIT_DIR}/kronvel-mapserver.service.\n"
  "# It listens on 127.0.0.1 only, like the program itself. Leave this file as\n"
  "# it is (an upgrade replaces it): to serve a LAN or the internet, make a\n"
  "# drop-in with systemctl edit kronvel-mapserver that sets the address again:\n"
  "#   [Service]\n"
  "#   ExecStart=\n"
  "#   ExecStart=${CMAKE_INSTALL_FULL_BINDIR}/kronvel-mapserver --listen 0.0.0.0 --port 55550 --data /var/lib/kronvel-mapserver\n"
  "# then: systemctl enable --now kronvel-mapserver\n"
  "${service_text}")
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/packaging/kronvel-mapserver.service
     CONTENT "${service_text}")
install(FILES ${PROJECT_BINARY_DIR}/packaging/kronvel-mapserver.service
        DESTINATION ${KRONVEL_UNIT_DIR} COMPONENT kronvel-mapserver)

# The manual pages, compressed as Debian wants them: at most, without name
# or time.
find_program(KRONVEL_GZIP gzip REQUIRED)
set(KRONVEL_MANUAL_PAGES kronvel kronvel-demogame kronvel-mapserver kronvel-maptool)
set(manual_pages)
foreach(page ${KRONVEL_MANUAL_PAGES})
  set(source ${KRONVEL_PACKAGING_DIR}/man/${page}.1)
  set(filled ${PROJECT_BINARY_DIR}/packaging/man/${page}.1)
  configure_file(${source} ${filled} @ONLY)
  add_custom_command(OUTPUT ${filled}.gz
    COMMAND ${KRONVEL_GZIP} -9nkf ${filled}
    DEPENDS ${filled} COMMENT "Manual page ${page}(1)" VERBATIM)
  list(APPEND manual_pages ${filled}.gz)
endforeach()
add_custom_target(kronvel_manual_pages ALL DEPENDS ${manual_pages})
install(FILES ${PROJECT_BINARY_DIR}/packaging/man/kronvel.1.gz
              ${PROJECT_BINARY_DIR}/packaging/man/kronvel-demogame.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT kronvel)
install(FILES ${PROJECT_BINARY_DIR}/packaging/man/kronvel-mapserver.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT kronvel-mapserver)
install(FILES ${PROJECT_BINARY_DIR}/packaging/man/kronvel-maptool.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT kronvel-tools)

# Each package's copyright notice and changelog, where Debian keeps a
# package's; the changelog of a native package is changelog.gz, compressed
# without name or time.
configure_file(${KRONVEL_PACKAGING_DIR}/deb/changelog ${PROJECT_BINARY_DIR}/packaging/changelog
               COPYONLY)
execute_process(COMMAND ${KRONVEL_GZIP} -9nkf ${PROJECT_BINARY_DIR}/packaging/changelog
                RESULT_VARIABLE gzip_result)
if(NOT gzip_result EQUAL 0)
  message(FATAL_ERROR "gzip of the changelog failed: ${gzip_result}")
endif()
foreach(package ${KRONVEL_PACKAGES})
  install(FILES ${KRONVEL_PACKAGING_DIR}/deb/copyright ${PROJECT_BINARY_DIR}/packaging/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${package})
endforeach()
# What lintian says of a package on purpose, each with its reason.
foreach(package kronvel kronvel-mapserver)
  install(FILES ${KRONVEL_PACKAGING_DIR}/deb/${package}.lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${package}
          COMPONENT ${package})
endforeach()
